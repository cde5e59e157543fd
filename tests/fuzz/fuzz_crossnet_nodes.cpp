// The curve network's parameter and topology-point blocks, read, evaluated and written again.
#include "FuzzSupport.h"
#include "crossnet/network/CrossnetParameters.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  // The parameter and the point each parse the whole text from a fresh stream, so how far the
  // first reader gets does not affect the second.
  fuzz::Answer([&] {
    TCNParameter Parameter;
    std::istringstream In(Text);
    Parameter.ReadDataFromFile(In);
    std::ostringstream Out;
    Parameter.WriteDataToFile(Out);
  });
  fuzz::Answer([&] {
    TCNTopologyPoint Point;
    std::istringstream In(Text);
    Point.ReadDataFromFile(In);
    std::ostringstream Out;
    Point.WriteDataToFile(Out);
    // Evaluated after writing, so the output precedes any evaluation here.
    Point.Position();
  });
  return 0;
}
