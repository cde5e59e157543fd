#include "entities/curves/CurveEntities.h"

#include "entities/curves/GeoFrames.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "model/GeometryClasses.h"

namespace hulvane {

void RegisterCurveEntityClasses() {
  RegisterGeometryClass(GeoPlineClass());
  RegisterGeoFramesClass();
  RegisterGeometryClass(GeoPListClass());
}

} // namespace hulvane
