// The hydrostatic reference values' text block, read and written.
#include "FuzzSupport.h"
#include "hydrostatics/HydrostaticsReferences.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  THydrostaticsReferences References;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    References.ReadDataFromFile(In);
    std::ostringstream Out;
    References.WriteDataToFile(Out);
  });
  return 0;
}
