/*
 * Stores a picture as zero-padded rows in one byte buffer, reads and writes its pixels as colours,
 * and transfers pixels between bitmaps. SetSize is the gate for dimensions and hands over to
 * Reallocate, which derives the row length from the current format, so the format has to be in
 * place first. The three transfers differ in how they find the source pixel, but all end in
 * CopyPixel, after SameStorage has decided once per call whether stored bytes may be copied or
 * colours must be converted. Pixel access does no bounds check; the transfers clip before they
 * call it.
 */
#include "images/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "foundation/Exception.h"

namespace hulvane::images {

// Both sides are tested before the product is formed, so the multiplication sees at most 65535 x
// 65535 and cannot overflow 64 bits. The limits themselves are accepted: 8192 x 8192 is exactly
// MaxPicturePixels and passes, 8193 x 8192 raises.
void CheckPictureSize(int64_t AWidth, int64_t AHeight, const char* AWhat) {
  if (AWidth < 0 || AHeight < 0)
    throw Exception(std::string(AWhat) + " - Negative picture size " + std::to_string(AWidth) + " x " +
                    std::to_string(AHeight));
  if (AWidth > MaxPictureSide || AHeight > MaxPictureSide || AWidth * AHeight > MaxPicturePixels)
    throw Exception(std::string(AWhat) + " - Picture of " + std::to_string(AWidth) + " x " + std::to_string(AHeight) +
                    " pixels is too large to read");
}

// FFormat is set in the initialiser list because SetSize reaches Reallocate, which computes the
// row length from it.
TBitmap::TBitmap(int AWidth, int AHeight, TPixelFormat AFormat) : FFormat(AFormat) {
  SetGreyPalette();
  SetSize(AWidth, AHeight);
}

// The assign discards the old pixels even when the size stays the same. A row of 5 pixels takes 16
// bytes at 24 bits (15 used) and 8 bytes at 8 bits (5 used).
void TBitmap::Reallocate() {
  const int64_t Row = DibRowBytes(FWidth, BitsPerPixel());
  FRowBytes = static_cast<int>(Row);
  FData.assign(static_cast<size_t>(Row * FHeight), 0);
}

void TBitmap::SetSize(int AWidth, int AHeight) {
  if (AWidth < 0 || AHeight < 0)
    throw Exception("TBitmap.SetSize - Negative picture size " + std::to_string(AWidth) + " x " +
                    std::to_string(AHeight));
  // Measured at 24 bits whatever the current format, so an 8-bit picture that was accepted here
  // also passes when SetPixelFormat widens it. The members change only after both checks, so a
  // refused size leaves the bitmap as it was.
  if (BytesExceed(DibRowBytes(AWidth, 24), AHeight, std::numeric_limits<int32_t>::max()))
    throw Exception("TBitmap.SetSize - Picture of " + std::to_string(AWidth) + " x " + std::to_string(AHeight) +
                    " pixels is too large");
  FWidth = AWidth;
  FHeight = AHeight;
  Reallocate();
}

void TBitmap::SetGreyPalette() {
  for (int i = 0; i < 256; ++i)
    FPalette[i] = RGBColor(i, i, i);
  FGreyState = 1;
}

// Scans the palette only while FGreyState is -1, the value the non-const Palette() sets, and keeps
// the answer. Entries written through a reference held from before the scan do not reset it; call
// Palette() again for later writes.
bool TBitmap::HasGreyPalette() const {
  if (FGreyState < 0) {
    FGreyState = 1;
    for (int i = 0; i < 256; ++i)
      if ((FPalette[i] & 0xFFFFFF) != RGBColor(i, i, i))
        FGreyState = 0;
  }
  return FGreyState == 1;
}

void TBitmap::SetPixelFormat(TPixelFormat AFormat) {
  // An 8-bit bitmap asked for 8 bits keeps its own palette and indices; it is not turned into a
  // grey picture.
  if (AFormat == FFormat)
    return;
  // The old picture moves aside with its size, row length and palette, because its pixels must
  // still be read in the old layout while the new buffer is filled.
  TBitmap Old = std::move(*this);
  *this = TBitmap();
  FFormat = AFormat;
  if (AFormat == TPixelFormat::pf8bit)
    SetGreyPalette();
  else
    FPalette = Old.FPalette;
  SetSize(Old.FWidth, Old.FHeight);
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) {
      const TColor C = Old.PixelColor(x, y);
      // The intensity is stored directly as the index, which fits because entry i is grey i.
      // SetPixelColor would give another result: for red 10, green 20, blue 30 the intensity is
      // 1810 / 100 = 18, while the nearest grey entry is 20.
      if (AFormat == TPixelFormat::pf8bit)
        ScanLine(y)[x] = ColorIntensity(C);
      else
        SetPixelColor(x, y, C);
    }
}

TColor TBitmap::PixelColor(int X, int Y) const {
  const uint8_t* Row = ScanLine(Y);
  if (FFormat == TPixelFormat::pf8bit)
    return FPalette[Row[X]] & 0xFFFFFF;
  const uint8_t* P = Row + 3 * X;
  return RGBColor(P[2], P[1], P[0]);
}

// Smallest squared distance over red, green and blue. The strict comparison lets the lowest index
// win a tie, and an exact match ends the search. With the grey table a grey colour is its own
// index, which saves the scan.
uint8_t TBitmap::NearestPaletteIndex(TColor AColor) const {
  const int R = RedOf(AColor), G = GreenOf(AColor), B = BlueOf(AColor);
  if (HasGreyPalette() && R == G && G == B)
    return static_cast<uint8_t>(R);
  int Best = 0;
  long BestDistance = std::numeric_limits<long>::max();
  for (int i = 0; i < 256; ++i) {
    const long dR = RedOf(FPalette[i]) - R, dG = GreenOf(FPalette[i]) - G, dB = BlueOf(FPalette[i]) - B;
    const long Distance = dR * dR + dG * dG + dB * dB;
    if (Distance < BestDistance) {
      BestDistance = Distance;
      Best = i;
      if (Distance == 0)
        break;
    }
  }
  return static_cast<uint8_t>(Best);
}

void TBitmap::SetPixelColor(int X, int Y, TColor AColor) {
  uint8_t* Row = ScanLine(Y);
  if (FFormat == TPixelFormat::pf8bit) {
    Row[X] = NearestPaletteIndex(AColor);
    return;
  }
  uint8_t* P = Row + 3 * X;
  P[0] = static_cast<uint8_t>(BlueOf(AColor));
  P[1] = static_cast<uint8_t>(GreenOf(AColor));
  P[2] = static_cast<uint8_t>(RedOf(AColor));
}

// Judges the colours the pixels show, so an 8-bit picture with coloured palette entries still
// passes when no pixel uses them. An empty picture gives true.
bool TBitmap::IsGrayscale() const {
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) {
      const TColor C = PixelColor(x, y);
      if (RedOf(C) != GreenOf(C) || GreenOf(C) != BlueOf(C))
        return false;
    }
  return true;
}

void TBitmap::Fill(TColor AColor) {
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x)
      SetPixelColor(x, y, AColor);
}

namespace {

// Copies one pixel; the same formats copy the stored bytes (an index, or three bytes).
void CopyPixel(TBitmap& ADest, int X, int Y, const TBitmap& ASource, int XSrc, int YSrc, bool ASameFormat) {
  if (ASameFormat) {
    if (ADest.PixelFormat() == TPixelFormat::pf8bit)
      ADest.ScanLine(Y)[X] = ASource.ScanLine(YSrc)[XSrc];
    else
      std::memcpy(ADest.ScanLine(Y) + 3 * X, ASource.ScanLine(YSrc) + 3 * XSrc, 3);
  } else
    ADest.SetPixelColor(X, Y, ASource.PixelColor(XSrc, YSrc));
}

// Indices mean the same colour only under equal palettes; 24-bit pixels do not depend on the
// palette, so it is not compared. The const references pick the const Palette(), which leaves the
// kept grey state alone.
bool SameStorage(const TBitmap& A, const TBitmap& B) {
  return A.PixelFormat() == B.PixelFormat() && (A.PixelFormat() == TPixelFormat::pf24bit || A.Palette() == B.Palette());
}

} // namespace

void BitBlt(TBitmap& ADest, int X, int Y, int AWidth, int AHeight, const TBitmap& ASource, int XSrc, int YSrc) {
  // Source and destination may overlap, so the pixels are read from a copy that the writes cannot
  // reach. The nested call sees two different objects and goes straight on.
  if (&ADest == &ASource) {
    const TBitmap Copy = ASource;
    BitBlt(ADest, X, Y, AWidth, AHeight, Copy, XSrc, YSrc);
    return;
  }
  const bool Same = SameStorage(ADest, ASource);
  for (int j = 0; j < AHeight; ++j) {
    // 64-bit sums keep offsets near the int limits from overflowing. A skipped pixel does not
    // shift the rest: with X = -2 and XSrc = 0, source column 2 lands in destination column 0.
    const int64_t yd = int64_t(Y) + j, ys = int64_t(YSrc) + j;
    if (yd < 0 || yd >= ADest.Height() || ys < 0 || ys >= ASource.Height())
      continue;
    for (int i = 0; i < AWidth; ++i) {
      const int64_t xd = int64_t(X) + i, xs = int64_t(XSrc) + i;
      if (xd < 0 || xd >= ADest.Width() || xs < 0 || xs >= ASource.Width())
        continue;
      CopyPixel(ADest, int(xd), int(yd), ASource, int(xs), int(ys), Same);
    }
  }
}

void StretchBlt(TBitmap& ADest, const TRect& ADestRect, const TBitmap& ASource, const TRect& ASourceRect) {
  const int64_t DW = ADestRect.Width(), DH = ADestRect.Height();
  const int64_t SW = ASourceRect.Width(), SH = ASourceRect.Height();
  if (DW <= 0 || DH <= 0 || SW <= 0 || SH <= 0)
    return;
  if (&ADest == &ASource) {
    const TBitmap Copy = ASource;
    StretchBlt(ADest, ADestRect, Copy, ASourceRect);
    return;
  }
  const bool Same = SameStorage(ADest, ASource);
  // Only the loop range is clipped. The scale below still uses the full rectangles, so a partly
  // visible stretch shows the same pixels as the whole one would.
  const int64_t y0 = std::max<int64_t>(ADestRect.Top, 0), y1 = std::min<int64_t>(ADestRect.Bottom, ADest.Height());
  const int64_t x0 = std::max<int64_t>(ADestRect.Left, 0), x1 = std::min<int64_t>(ADestRect.Right, ADest.Width());
  for (int64_t y = y0; y < y1; ++y) {
    // The source row under the destination row's centre.
    const int64_t ys = ASourceRect.Top + ((2 * (y - ADestRect.Top) + 1) * SH) / (2 * DH);
    if (ys < 0 || ys >= ASource.Height())
      continue;
    for (int64_t x = x0; x < x1; ++x) {
      // The centre (x + 0.5) * SW / DW in whole numbers, with both sides doubled to avoid the
      // half. Shrinking 4 columns to 2 takes offsets 4 / 4 = 1 and 12 / 4 = 3.
      const int64_t xs = ASourceRect.Left + ((2 * (x - ADestRect.Left) + 1) * SW) / (2 * DW);
      if (xs < 0 || xs >= ASource.Width())
        continue;
      CopyPixel(ADest, int(x), int(y), ASource, int(xs), int(ys), Same);
    }
  }
}

void PlgBlt(TBitmap& ADest, const TPoint APoints[3], const TBitmap& ASource, const TRect& ASourceRect) {
  const double SW = ASourceRect.Width(), SH = ASourceRect.Height();
  if (SW <= 0 || SH <= 0)
    return;
  // Destination = P0 + u·(P1 − P0) + v·(P2 − P0) for u, v in [0, 1] over the source rectangle.
  const double ax = APoints[1].X - APoints[0].X, ay = APoints[1].Y - APoints[0].Y;
  const double bx = APoints[2].X - APoints[0].X, by = APoints[2].Y - APoints[0].Y;
  // Signed area of the parallelogram and divisor of the inverse map. A negative value is a
  // mirrored corner order and works too, since the numerators of u and v change sign with it.
  const double Det = ax * by - ay * bx;
  if (std::fabs(Det) < 1e-12)
    return;
  if (&ADest == &ASource) {
    const TBitmap Copy = ASource;
    PlgBlt(ADest, APoints, Copy, ASourceRect);
    return;
  }
  const bool Same = SameStorage(ADest, ASource);
  // The fourth corner, P1 + P2 - P0, is needed for the bounding box that limits the scan.
  const double P3x = APoints[1].X + bx, P3y = APoints[1].Y + by;
  const double MinX = std::min({double(APoints[0].X), double(APoints[1].X), double(APoints[2].X), P3x});
  const double MaxX = std::max({double(APoints[0].X), double(APoints[1].X), double(APoints[2].X), P3x});
  const double MinY = std::min({double(APoints[0].Y), double(APoints[1].Y), double(APoints[2].Y), P3y});
  const double MaxY = std::max({double(APoints[0].Y), double(APoints[1].Y), double(APoints[2].Y), P3y});
  const int x0 = int(std::max(0.0, std::floor(MinX))), x1 = int(std::min<double>(ADest.Width(), std::ceil(MaxX)));
  const int y0 = int(std::max(0.0, std::floor(MinY))), y1 = int(std::min<double>(ADest.Height(), std::ceil(MaxY)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const double dx = x + 0.5 - APoints[0].X, dy = y + 0.5 - APoints[0].Y;
      // Solves the corner equation for the pixel centre. With corners (0,0), (4,0), (0,2) and a 2
      // x 2 source, Det is 8; pixel (3,0) gives u = 3.5 * 2 / 8 = 0.875 and v = 4 * 0.5 / 8 =
      // 0.25, so source column 1, row 0.
      const double u = (dx * by - dy * bx) / Det, v = (ax * dy - ay * dx) / Det;
      // The upper bounds are exclusive, which keeps the column below SW and the row below SH.
      if (u < 0 || u >= 1 || v < 0 || v >= 1)
        continue;
      const int xs = ASourceRect.Left + int(std::floor(u * SW)), ys = ASourceRect.Top + int(std::floor(v * SH));
      if (xs < 0 || xs >= ASource.Width() || ys < 0 || ys >= ASource.Height())
        continue;
      CopyPixel(ADest, x, y, ASource, xs, ys, Same);
    }
}

} // namespace hulvane::images
