// The Gregory patch's text block of twenty points, read and written.
#include "FuzzSupport.h"
#include "kernel/GregorySurface.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TGregorySurface Patch;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Patch.ReadDataFromFile(In);
    std::ostringstream Out;
    Patch.WriteDataToFile(Out);
  });
  return 0;
}
