// The plane's text block, read and written.
#include "FuzzSupport.h"
#include "kernel/Plane.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TPlane Plane;
  std::istringstream In(fuzz::InputText(Data, Size));
  // Reading and writing share one call, so text that throws while being read is never written.
  fuzz::Answer([&] {
    Plane.ReadDataFromFile(In);
    std::ostringstream Out;
    Plane.WriteDataToFile(Out);
  });
  return 0;
}
