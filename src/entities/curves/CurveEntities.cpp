#include "entities/curves/CurveEntities.h"

#include "entities/curves/GeoFrames.h"

namespace hulvane {

void RegisterCurveEntityClasses() {
  RegisterGeoFramesClass();
}

} // namespace hulvane
