// The text blocks of the circle and of the arc; each input is read by both.
#include "FuzzSupport.h"
#include "kernel/CircleArc.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  {
    TCircle Circle;
    std::istringstream In(Text);
    fuzz::Answer([&] {
      Circle.ReadDataFromFile(In);
      std::ostringstream Out;
      Circle.WriteDataToFile(Out);
    });
  }
  {
    TArc Arc;
    std::istringstream In(Text);
    fuzz::Answer([&] {
      Arc.ReadDataFromFile(In);
      std::ostringstream Out;
      Arc.WriteDataToFile(Out);
    });
  }
  return 0;
}
