// The circle and arc entities' ".geo" blocks after their header lines: the kernel lines, then the
// key lines with the centre mark; read, drawn as a polyline and a B-spline, written back.
#include "FuzzSupport.h"
#include "entities/curves/GeoCircle.h"
#include "kernel/BSpline.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  {
    TGeoCircle Circle;
    std::istringstream In(fuzz::InputText(Data, Size));
    fuzz::Answer([&] {
      Circle.Load(In);
      TPolyline Line;
      Circle.AsPolyline(Line);
      TBSpline Curve;
      Circle.AsBSpline(Curve);
      std::ostringstream Out;
      Circle.Save(Out);
    });
  }
  {
    TGeoArc Arc;
    std::istringstream In(fuzz::InputText(Data, Size));
    fuzz::Answer([&] {
      Arc.Load(In);
      TPolyline Line;
      Arc.AsPolyline(Line);
      TBSpline Curve;
      Arc.AsBSpline(Curve);
      std::ostringstream Out;
      Arc.Save(Out);
    });
  }
  return 0;
}
