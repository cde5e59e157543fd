// A bitmap file read as a picture; what reads is written again, read back and turned into image maps.
// Sizes the file claims beyond its bytes or the picture limit must be refused, not allocated.
#include "FuzzSupport.h"
#include "images/ImageMaps.h"
#include "images/PictureFiles.h"

using namespace hulvane;
using namespace hulvane::images;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::Answer([&] {
    const TBitmap Picture = ReadBmp(std::span<const uint8_t>(Data, Size));
    TImageIntensityMap Grey;
    Grey.Assign(Picture);
    TImageColorMap Colour;
    Colour.Assign(Picture);
    fuzz::Answer([&] { ReadBmp(WriteBmp(Picture)); });
  });
  return 0;
}
