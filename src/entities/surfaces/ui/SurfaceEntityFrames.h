#pragma once
// The side panels of the surface entities, installed with the core's frame registry.

namespace hulvane {

void RegisterSurfaceEntityFrames();

} // namespace hulvane
