#include "entities/surfaces/SurfaceEntities.h"

#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoMesh.h"
#include "model/GeometryClasses.h"

namespace hulvane {

void RegisterSurfaceEntityClasses() {
  RegisterGeometryClass(GeoBSurfClass());
  RegisterGeometryClass(GeoMeshClass());
}

} // namespace hulvane
