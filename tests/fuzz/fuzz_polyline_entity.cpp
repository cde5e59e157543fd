// The polyline entity's ".geo" block after its header line: the point block, then the key lines
// up to the first line without a key; read, then written back.
#include "FuzzSupport.h"
#include "entities/curves/GeoPline.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TGeoPline Pline;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Pline.Load(In);
    std::ostringstream Out;
    Pline.Save(Out);
  });
  return 0;
}
