#include "entities/curves/CurveEntities.h"

#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoCSpline.h"
#include "entities/curves/GeoFrames.h"
#include "entities/curves/GeoPline.h"
#include "model/GeometryClasses.h"

namespace hulvane {

void RegisterCurveEntityClasses() {
  RegisterGeometryClass(GeoBSplineClass());
  RegisterGeometryClass(GeoCSplineClass());
  RegisterGeometryClass(GeoCBSplineClass());
  RegisterGeometryClass(GeoPlineClass());
  RegisterGeoFramesClass();
}

} // namespace hulvane
