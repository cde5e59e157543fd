// The polyline list entity's ".geo" block after its header line: the list's block, then the key
// lines up to the empty line; read, then written back.
#include "FuzzSupport.h"
#include "entities/curves/GeoPList.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TGeoPList List;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    List.Load(In);
    std::ostringstream Out;
    List.Save(Out);
  });
  return 0;
}
