#include "app/EntityRegistration.h"

#include "entities/curves/CurveEntities.h"

namespace hulvane {

void RegisterAllEntityClasses() {
  RegisterCurveEntityClasses();
}

} // namespace hulvane
