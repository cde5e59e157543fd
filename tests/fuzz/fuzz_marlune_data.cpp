// The yacht-hull generator's data lines (nineteen values by position, then the surface's control
// net), read and written again; and the stand-alone file's header check.
#include "FuzzSupport.h"
#include "hullgen/parametric/Marlune.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TMarlune Yacht;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Yacht.ReadDataFromFile(In);
    std::ostringstream Out;
    Yacht.WriteDataToFile(Out);
  });
  return 0;
}
