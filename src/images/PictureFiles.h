#pragma once
// Picture files, chosen by the file's extension: bitmaps and icons of our own, PNG, JPEG and GIF
// through their libraries, and further formats through codecs a host registers (the window
// library adds TIFF). Every reader refuses what it cannot read with a message naming the problem
// and refuses pictures larger than MaxPicturePixels before allocating them.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "images/Bitmap.h"

namespace hulvane::images {

using TPictureBytes = std::vector<uint8_t>;

// Uncompressed 1-, 4-, 8-, 16-, 24- and 32-bit bitmaps (palette pictures stay 8-bit with their
// palette). Written 8-bit over the grey table for a grey picture, else 24-bit.
TBitmap ReadBmp(std::span<const uint8_t> AData);
TPictureBytes WriteBmp(const TBitmap& APicture);
// The picture in its own pixel format: 8-bit with its colour table, else 24-bit; reading it back
// gives the same format, palette and pixels.
TPictureBytes WriteBmpAsStored(const TBitmap& APicture);

// Grey files give 8-bit grey pictures, others 24-bit ones; transparency is laid over white.
TBitmap ReadPng(std::span<const uint8_t> AData);
TPictureBytes WritePng(const TBitmap& APicture);

TBitmap ReadJpeg(std::span<const uint8_t> AData);
TPictureBytes WriteJpeg(const TBitmap& APicture, int AQuality = 90);

// The first image of the file as an 8-bit picture with its colour table. Writing keeps up to
// 256 colours exactly; more colours go through a fixed palette of 6 × 6 × 6 levels.
TBitmap ReadGif(std::span<const uint8_t> AData);
TPictureBytes WriteGif(const TBitmap& APicture);

// One colour-and-mask icon of the picture's size (at most 256 × 256): the bottom-left pixel's
// colour is transparent, and every other pixel of that colour is stored black under the mask.
// Reading takes the directory's largest image (bitmap or PNG); a transparent pixel reads as the
// bottom-left pixel's colour when that pixel is transparent too, else white.
TBitmap ReadIco(std::span<const uint8_t> AData);
TPictureBytes WriteIco(const TBitmap& APicture);

// An icon's two pictures: the colour picture and the mask (white where the icon is transparent,
// black where it shows), of the same size.
struct TIconImage {
  TBitmap Colour;
  TBitmap Mask;
};
// The bottom-left pixel's colour becomes transparent: those pixels get a white mask and, except
// the bottom-left pixel itself, turn black in the colour picture; all others show. Raises
// "TForm1.BitmapToIcon - Bitmap is not 24 bit colour" for any other pixel format.
void BitmapToIcon(const TBitmap& ABitmap, TIconImage& AIcon);
// The icon file of one colour-and-mask image; at most 256 x 256 pixels.
TPictureBytes WriteIco(const TIconImage& AIcon);

struct TPictureCodec {
  std::function<TBitmap(std::span<const uint8_t>)> Read;
  std::function<TPictureBytes(const TBitmap&)> Write;
};
// Adds (or replaces) the codec of a file extension such as ".tif".
void RegisterPictureCodec(const std::string& AExtension, TPictureCodec ACodec);

// The extension in lower case with its dot ("" when the name has none).
std::string PictureExtension(const std::string& AFileName);
// Reads or writes a picture file by its extension. Metafiles and unknown extensions are refused.
void LoadPictureFile(const std::string& AFileName, TBitmap& APicture);
// The bytes of the picture in the format of the file name's extension.
TPictureBytes EncodePictureFile(const std::string& AFileName, const TBitmap& APicture);
void SavePictureFile(const std::string& AFileName, const TBitmap& APicture);

} // namespace hulvane::images
