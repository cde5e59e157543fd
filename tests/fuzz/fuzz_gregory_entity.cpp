// The Gregory patch entity's ".geo" block after its header line: the 20 points, then the key
// lines up to the first line without a key; read, then written back.
#include "FuzzSupport.h"
#include "entities/surfaces/GeoGregorySurface.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TGeoGregorySurface Patch;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Patch.Load(In);
    std::ostringstream Out;
    Patch.Save(Out);
  });
  return 0;
}
