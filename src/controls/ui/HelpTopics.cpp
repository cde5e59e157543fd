#include "controls/ui/HelpTopics.h"

#include <utility>

namespace hulvane {

namespace {

THelpTopicHandler& Handler() {
  static THelpTopicHandler Value;
  return Value;
}

} // namespace

void SetHelpTopicHandler(THelpTopicHandler AHandler) { Handler() = std::move(AHandler); }

bool ShowHelpTopic(int AContext) {
  // A copy: the handler may replace itself while it runs.
  const THelpTopicHandler Current = Handler();
  return Current ? Current(AContext) : false;
}

} // namespace hulvane
