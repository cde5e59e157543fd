/*
 * Forwards each call to the object that PlatformServices() returns at that moment; nothing is
 * cached here.
 */
#include "model/PlatformAccess.h"

#include "foundation/PlatformServices.h"

namespace hulvane {

std::string PlatformClipboardText() { return PlatformServices().ClipboardText(); }

void PlatformSetClipboardText(const std::string& AText) { PlatformServices().SetClipboardText(AText); }

void PlatformBeep() { PlatformServices().Beep(); }

} // namespace hulvane
