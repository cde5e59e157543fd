// The surface list's text block: a count, then each surface's block.
#include "FuzzSupport.h"
#include "kernel/SurfaceList.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TBSplineSurfaceList List;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    List.ReadDataFromFile(In);
    std::ostringstream Out;
    List.WriteDataToFile(Out);
  });
  return 0;
}
