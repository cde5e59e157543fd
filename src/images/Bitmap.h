#pragma once
// The program's own bitmap: a picture of 8-bit palette indices or 24-bit colours kept in the row
// layout of a top-down device-independent bitmap (rows padded to 4 bytes, 24-bit pixels stored
// blue, green, red), so that every image algorithm runs without a window system. The transfers
// between bitmaps (copy, stretch, parallelogram) are nearest-pixel routines of ours.
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/ScreenGeometry.h"
#include "foundation/ZtColors.h"

namespace hulvane::images {

enum class TPixelFormat { pf8bit, pf24bit };

// The largest picture a file or stream may describe: larger sizes are refused before anything
// is allocated, so that a damaged or hostile header cannot claim the machine's memory.
inline constexpr int64_t MaxPictureSide = 65535;
inline constexpr int64_t MaxPicturePixels = int64_t(64) * 1024 * 1024;

// Raises "<AWhat> - ..." when a picture of this size may not be read (negative, too wide, too
// many pixels).
void CheckPictureSize(int64_t AWidth, int64_t AHeight, const char* AWhat);

// Bytes of one padded row of a device-independent bitmap.
inline int64_t DibRowBytes(int64_t AWidth, int ABitsPerPixel) { return ((AWidth * ABitsPerPixel + 31) / 32) * 4; }

// Whether ARows rows of APerRow bytes need more than AMost bytes (asked without overflowing).
inline bool BytesExceed(int64_t APerRow, int64_t ARows, int64_t AMost) { return ARows > 0 && APerRow > AMost / ARows; }

// Intensity of a colour: (30 R + 59 G + 11 B) div 100.
inline uint8_t Intensity(int R, int G, int B) { return static_cast<uint8_t>((30 * R + 59 * G + 11 * B) / 100); }
inline uint8_t ColorIntensity(TColor C) { return Intensity(RedOf(C), GreenOf(C), BlueOf(C)); }

class TBitmap {
public:
  TBitmap() { SetGreyPalette(); }
  TBitmap(int AWidth, int AHeight, TPixelFormat AFormat = TPixelFormat::pf24bit);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return FWidth < 1 || FHeight < 1; }
  TPixelFormat PixelFormat() const { return FFormat; }
  int BitsPerPixel() const { return FFormat == TPixelFormat::pf8bit ? 8 : 24; }
  int RowBytes() const { return FRowBytes; }

  // New size; the pixels become 0 (black, or palette entry 0). Negative sizes and pictures whose
  // bytes pass 32 bits raise.
  void SetSize(int AWidth, int AHeight);
  // Changes the format keeping the picture: 8 to 24 bits through the palette; 24 to 8 bits gives
  // a grey picture over the grey table (entry i is grey i), each pixel its colour's intensity.
  void SetPixelFormat(TPixelFormat AFormat);

  // Row 0 is the top row.
  uint8_t* ScanLine(int ARow) { return FData.data() + static_cast<size_t>(ARow) * FRowBytes; }
  const uint8_t* ScanLine(int ARow) const { return FData.data() + static_cast<size_t>(ARow) * FRowBytes; }

  // The 8-bit format's colour table (256 entries; a new bitmap holds the grey table).
  std::array<TColor, 256>& Palette() {
    FGreyState = -1;
    return FPalette;
  }
  const std::array<TColor, 256>& Palette() const { return FPalette; }
  void SetGreyPalette();
  bool HasGreyPalette() const;

  // The colour of a pixel (through the palette for 8 bits); unchecked.
  TColor PixelColor(int X, int Y) const;
  // Sets a pixel's colour; an 8-bit bitmap takes its palette's nearest entry. Unchecked.
  void SetPixelColor(int X, int Y, TColor AColor);
  uint8_t NearestPaletteIndex(TColor AColor) const;

  // Every pixel has red = green = blue.
  bool IsGrayscale() const;
  // Fills the picture with one colour.
  void Fill(TColor AColor);

private:
  int FWidth = 0;
  int FHeight = 0;
  int FRowBytes = 0;
  TPixelFormat FFormat = TPixelFormat::pf24bit;
  std::vector<uint8_t> FData;
  std::array<TColor, 256> FPalette{};
  mutable int FGreyState = -1; // whether the palette is the grey table: -1 not known yet
  void Reallocate();
};

// Copies AWidth × AHeight pixels from (XSrc, YSrc) of ASource to (X, Y) of ADest, clipped to
// both pictures.
void BitBlt(TBitmap& ADest, int X, int Y, int AWidth, int AHeight, const TBitmap& ASource, int XSrc, int YSrc);
// Copies ASourceRect of ASource into ADestRect of ADest, each destination pixel taking the
// nearest source pixel (the colour-on-colour stretch). Rectangles without area copy nothing.
void StretchBlt(TBitmap& ADest, const TRect& ADestRect, const TBitmap& ASource, const TRect& ASourceRect);
// Copies ASourceRect of ASource onto the parallelogram whose corners APoints[0], [1] and [2] take
// the rectangle's top-left, top-right and bottom-left corners. Each destination pixel takes the
// source pixel its centre falls on through the inverse affine map; pixels outside the source
// rectangle are left alone. A parallelogram without area copies nothing.
void PlgBlt(TBitmap& ADest, const TPoint APoints[3], const TBitmap& ASource, const TRect& ASourceRect);

} // namespace hulvane::images
