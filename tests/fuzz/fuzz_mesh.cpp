// The point mesh's text block, read, measured and written.
#include "FuzzSupport.h"
#include "kernel/Surface.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TMesh Mesh(0, 0);
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Mesh.ReadDataFromFile(In);
    Mesh.Size();
    std::ostringstream Out;
    Mesh.WriteDataToFile(Out);
  });
  return 0;
}
