// The interpolating cubic B-spline entity's ".geo" block after its header line: the four setting
// lines read by position, the points, then the key lines; read, regenerated, written back.
#include "FuzzSupport.h"
#include "entities/curves/GeoCSpline.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TGeoCBSpline Curve;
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
