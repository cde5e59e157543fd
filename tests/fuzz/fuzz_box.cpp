// The box's text block, read and written.
#include "FuzzSupport.h"
#include "kernel/Box.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TBox Box;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Box.ReadDataFromFile(In);
    std::ostringstream Out;
    Box.WriteDataToFile(Out);
  });
  return 0;
}
