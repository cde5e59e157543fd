// The B-spline entity's ".geo" block after its header line: knot type, knots and range, order,
// the control points, then the key lines; read, drawn into nothing, written back.
#include "FuzzSupport.h"
#include "entities/curves/GeoBSpline.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TGeoBSpline Curve;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Curve.Load(In);
    TPolyline Line;
    Curve.AsPolyline(Line);
    std::ostringstream Out;
    Curve.Save(Out);
  });
  return 0;
}
