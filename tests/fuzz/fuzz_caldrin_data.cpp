// The ship-hull generator's data block (27 values by position, then the surface's control net),
// read, written again and, when the read values make a net of modest size, generated.
#include "FuzzSupport.h"
#include "hullgen/parametric/Caldrin.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TCaldrin Ship;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Ship.ReadDataFromFile(In);
    std::ostringstream Out;
    Ship.WriteDataToFile(Out);
    if (Ship.NumColumns() > 0 && Ship.NumColumns() <= 60)
      Ship.Calc();
  });
  return 0;
}
