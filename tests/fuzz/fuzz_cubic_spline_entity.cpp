// The interpolating cubic B-spline entity's ".geo" block after its header line: the four setting
// lines read by position, the points, then the key lines; read, regenerated, written back. The
// same text also goes to the cubic spline entity, whose block is the plain point block.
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
  TGeoCSpline Plain;
  std::istringstream Again(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Plain.Load(Again);
    TPolyline Line;
    Plain.AsPolyline(Line);
    std::ostringstream Out;
    Plain.Save(Out);
  });
  return 0;
}
