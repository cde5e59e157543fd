#pragma once
// Installs the curve entities' frames and dialogs with the core: the point-grid frame with the
// frame registry, the vertex dialogs with their hooks. The windowed program calls it once.
namespace hulvane {

void RegisterCurveEntityFrames();

} // namespace hulvane
