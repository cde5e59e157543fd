#include "app/EntityRegistration.h"

#include "entities/curves/CurveEntities.h"
#include "entities/surfaces/SurfaceEntities.h"

namespace hulvane {

void RegisterAllEntityClasses() {
  // The curve-network curve entity of the crossnet library registers before the curve
  // entities when it is built, so that it keeps its place ahead of them.
  RegisterCurveEntityClasses();
  RegisterSurfaceEntityClasses();
}

} // namespace hulvane
