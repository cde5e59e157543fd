// The constraint-driven curve's text block (name, surface operation, constraints, B-spline), read,
// evaluated, written and read back.
#include "FuzzSupport.h"
#include "hullgen/parametric/WiroCurve.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::Answer([&] {
    TWiroCurve Curve;
    std::istringstream In(fuzz::InputText(Data, Size));
    Curve.ReadDataFromFile(In);
    Curve.Update();
    std::ostringstream Out;
    Curve.WriteDataToFile(Out);
    TWiroCurve Again;
    std::istringstream Back(Out.str());
    Again.ReadDataFromFile(Back);
  });
  return 0;
}
