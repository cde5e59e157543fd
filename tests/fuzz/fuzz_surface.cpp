// The B-spline surface's text block (orders, knots, parameter ranges, its mesh), read and written.
#include "FuzzSupport.h"
#include "kernel/BSplineSurface.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TBSplineSurface Surface(0, 0);
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Surface.ReadDataFromFile(In);
    std::ostringstream Out;
    Surface.WriteDataToFile(Out);
  });
  return 0;
}
