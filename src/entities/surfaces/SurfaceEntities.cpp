#include "entities/surfaces/SurfaceEntities.h"

#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoExtrudedSurface.h"
#include "entities/surfaces/GeoLoftedSurface.h"
#include "entities/surfaces/GeoRuledSurface.h"
#include "entities/surfaces/GeoMesh.h"
#include "model/GeometryClasses.h"

namespace hulvane {

void RegisterSurfaceEntityClasses() {
  RegisterGeometryClass(GeoBSurfClass());
  RegisterGeometryClass(GeoMeshClass());
  // The surfaces that follow referenced curves, in the order they are offered commands.
  RegisterGeometryClass(GeoExtrudedSurfaceClass());
  RegisterGeometryClass(GeoLoftedSurfaceClass());
  RegisterGeometryClass(GeoRuledSurfaceClass());
}

} // namespace hulvane
