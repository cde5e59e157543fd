#pragma once
// A panel's "?" button asks for the help page of its topic number. The program's main window
// answers by opening its help window on that page; a panel shown without it (no handler) gets
// false and shows its short description instead.
#include <functional>

namespace hulvane {

using THelpTopicHandler = std::function<bool(int AContext)>;

// Replaces the handler (an empty one removes it).
void SetHelpTopicHandler(THelpTopicHandler AHandler);
// True when a handler showed the topic.
bool ShowHelpTopic(int AContext);

} // namespace hulvane
