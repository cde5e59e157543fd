#pragma once
// The side panels of every entity library, installed once when the program starts with windows;
// a batch run installs none, so entities there have no frame. Also the dialogs the core asks
// through the controls' hooks (the export selection question).

namespace hulvane {

void RegisterAllEntityFrames();

} // namespace hulvane
