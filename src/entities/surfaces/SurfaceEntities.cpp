#include "entities/surfaces/SurfaceEntities.h"

#include "entities/surfaces/GeoMesh.h"
#include "model/GeometryClasses.h"

namespace hulvane {

void RegisterSurfaceEntityClasses() { RegisterGeometryClass(GeoMeshClass()); }

} // namespace hulvane
