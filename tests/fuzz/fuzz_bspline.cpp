// The B-spline curve's text block (order, knots, parameter range, control points), read and written.
#include "FuzzSupport.h"
#include "kernel/BSpline.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TBSpline Curve;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Curve.ReadDataFromFile(In);
    std::ostringstream Out;
    Curve.WriteDataToFile(Out);
  });
  return 0;
}
