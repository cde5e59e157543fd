// A icon file read as a picture. Sizes the file claims beyond its bytes or the picture limit must be
// refused, not allocated.
#include "FuzzPictures.h"

using namespace hulvane::images;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  return hulvane::fuzz::ReadPicture(Data, Size, ReadIco, [](const TBitmap& APicture) { return WriteIco(APicture); });
}
