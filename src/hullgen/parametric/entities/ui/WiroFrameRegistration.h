#pragma once
// Installs the side panels of the constraint-driven curve and surface (kept apart from their
// classes, so that the program's frame registration need not see the curves' declarations).

namespace hulvane {

void RegisterWiroFrames();

} // namespace hulvane
