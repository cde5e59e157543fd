#pragma once
// What the picture file targets share: a reader run on the input; what reads is turned into both
// image maps, written again and read back.
#include "FuzzSupport.h"
#include "images/ImageMaps.h"
#include "images/PictureFiles.h"

namespace hulvane::fuzz {

template <typename TRead, typename TWrite>
int ReadPicture(const uint8_t* Data, size_t Size, TRead ARead, TWrite AWrite) {
  Answer([&] {
    const images::TBitmap Picture = ARead(std::span<const uint8_t>(Data, Size));
    // A run-length or deflated picture of millions of blank pixels is a few bytes of input and a
    // legal picture: its maps and its copy run the same code as a small one's, only for seconds.
    if (int64_t(Picture.Width()) * Picture.Height() > (int64_t(1) << 20)) return;
    images::TImageIntensityMap Grey;
    Grey.Assign(Picture);
    images::TImageColorMap Colour;
    Colour.Assign(Picture);
    Answer([&] { ARead(AWrite(Picture)); });
  });
  return 0;
}

} // namespace hulvane::fuzz
