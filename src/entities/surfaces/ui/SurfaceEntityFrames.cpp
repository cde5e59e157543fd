#include "entities/surfaces/ui/SurfaceEntityFrames.h"

#include "entities/surfaces/ui/MeshFrame.h"

namespace hulvane {

void RegisterSurfaceEntityFrames() { RegisterMeshFrame(); }

} // namespace hulvane
