// The polyline text block and the interpolated B-spline curve's block on top of it, read, measured and written.
#include "FuzzSupport.h"
#include "kernel/Curve.h"
#include "kernel/GeneratedCurve.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  {
    TPolyline Line;
    std::istringstream In(Text);
    fuzz::Answer([&] {
      Line.ReadDataFromFile(In);
      Line.Size();
      std::ostringstream Out;
      Line.WriteDataToFile(Out);
    });
  }
  {
    TCBSpline Curve;
    std::istringstream In(Text);
    fuzz::Answer([&] {
      Curve.ReadDataFromFile(In);
      std::ostringstream Out;
      Curve.WriteDataToFile(Out);
    });
  }
  return 0;
}
