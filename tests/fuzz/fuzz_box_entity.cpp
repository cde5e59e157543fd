// The box entity's ".geo" block after its header line: eight corner lines, then the key lines;
// read, measured, written back.
#include "FuzzSupport.h"
#include "entities/curves/GeoBox.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TGeoBox Box;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Box.Load(In);
    (void)Box.Length();
    (void)Box.Box().Volume();
    std::ostringstream Out;
    Box.Save(Out);
  });
  return 0;
}
