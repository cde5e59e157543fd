// The yacht-hull generator's project file: nineteen values by position whatever the keys. What
// was imported is then generated, as the import does for the user, so that values no hull can be
// built from end in an error or a defined hull, never in a crash or a search without end.
#include "FuzzSupport.h"
#include "hullgen/parametric/Marlune.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TMarlune Yacht;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Yacht.ReadMarluneProject(In);
    Yacht.Update();
  });
  return 0;
}
