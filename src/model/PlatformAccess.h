#pragma once
// The platform services that interactive operations use, reachable from units that also see the
// view's cursor numbers: the platform services and the view name their cursors alike (crDefault,
// crCross, ...), so one unit cannot include both.
#include <string>

namespace hulvane {

// The clipboard's text; empty when it holds none.
std::string PlatformClipboardText();
void PlatformSetClipboardText(const std::string& AText);
// The default message beep.
void PlatformBeep();

} // namespace hulvane
