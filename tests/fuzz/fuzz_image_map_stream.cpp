// The raw form of an image map (width, height, rows) read into both map classes; what reads is
// written again and read back. Negative sizes, sizes beyond 32-bit byte counts and sizes the
// stream does not back must be refused before their memory is claimed.
#include "FuzzSupport.h"
#include "images/ImageMaps.h"

using namespace hulvane;
using namespace hulvane::images;

namespace {

template <typename TMap>
void ReadMap(const std::string& AText) {
  fuzz::Answer([&] {
    std::istringstream In(AText);
    TMap Map;
    Map.LoadFromStream(In);
    std::stringstream Again;
    Map.SaveToStream(Again);
    TMap Back;
    Back.LoadFromStream(Again);
    Back.FlipHorizontal();
    Back.RotateClockwise();
  });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  ReadMap<TImageIntensityMap>(Text);
  ReadMap<TImageColorMap>(Text);
  return 0;
}
