#include "images/BitmapProcedures.h"
#include "images/ImageMaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace hulvane;
using namespace hulvane::images;

namespace {

TBitmap Pattern(int W, int H, bool AGrey) {
  TBitmap Picture(W, H, AGrey ? TPixelFormat::pf8bit : TPixelFormat::pf24bit);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (AGrey)
        Picture.ScanLine(y)[x] = uint8_t((x * 7 + y * 3) & 255);
      else
        Picture.SetPixelColor(x, y, RGBColor(x * 8, y * 8, 100));
    }
  return Picture;
}

bool Same(const TBitmap& A, const TBitmap& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height())
    return false;
  for (int y = 0; y < A.Height(); ++y)
    for (int x = 0; x < A.Width(); ++x)
      if (A.PixelColor(x, y) != B.PixelColor(x, y))
        return false;
  return true;
}

// A white picture with a black line of 3 pixels' width drawn from P1 to P2.
TBitmap WithLine(int W, int H, TImagePointF P1, TImagePointF P2) {
  TBitmap Picture(W, H);
  Picture.Fill(clWhite);
  const int Steps = 400;
  for (int k = 0; k <= Steps; ++k) {
    const float x = P1.X + (P2.X - P1.X) * k / Steps, y = P1.Y + (P2.Y - P1.Y) * k / Steps;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int px = int(std::lround(x)) + dx, py = int(std::lround(y)) + dy;
        if (px >= 0 && py >= 0 && px < W && py < H)
          Picture.SetPixelColor(px, py, clBlack);
      }
  }
  return Picture;
}

// The spread of the black pixels' rows and columns.
struct TSpread {
  int Black = 0, MinX = 1 << 30, MaxX = -1, MinY = 1 << 30, MaxY = -1;
};
TSpread SpreadOf(const TBitmap& A) {
  TSpread S;
  for (int y = 0; y < A.Height(); ++y)
    for (int x = 0; x < A.Width(); ++x)
      if (A.PixelColor(x, y) == clBlack) {
        ++S.Black;
        S.MinX = std::min(S.MinX, x);
        S.MaxX = std::max(S.MaxX, x);
        S.MinY = std::min(S.MinY, y);
        S.MaxY = std::max(S.MaxY, y);
      }
  return S;
}

} // namespace

TEST(BitmapProcedures, QuarterTurnsAndFlipsRestoreThePicture) {
  for (bool Grey : {false, true}) {
    SCOPED_TRACE(Grey ? "grey" : "colour");
    const TBitmap Original = Pattern(30, 20, Grey);
    TBitmap Picture = Original;
    RotateBitmapClockwise90(Picture);
    EXPECT_EQ(Picture.Width(), 20);
    EXPECT_EQ(Picture.Height(), 30);
    // Clockwise: the old top-left pixel is now the top-right one.
    EXPECT_EQ(Picture.PixelColor(19, 0), Original.PixelColor(0, 0));
    EXPECT_EQ(Picture.PixelColor(0, 29), Original.PixelColor(29, 19));
    for (int k = 0; k < 3; ++k)
      RotateBitmapClockwise90(Picture);
    EXPECT_TRUE(Same(Picture, Original));
    EXPECT_EQ(Picture.PixelFormat(), Grey ? TPixelFormat::pf8bit : TPixelFormat::pf24bit);
    RotateBitmapAntiClockwise90(Picture);
    EXPECT_EQ(Picture.PixelColor(0, 29), Original.PixelColor(0, 0));
    RotateBitmapClockwise90(Picture);
    FlipBitmapVertical(Picture);
    EXPECT_EQ(Picture.PixelColor(3, 0), Original.PixelColor(3, 19));
    FlipBitmapVertical(Picture);
    FlipBitmapHorizontal(Picture);
    EXPECT_EQ(Picture.PixelColor(0, 5), Original.PixelColor(29, 5));
    FlipBitmapHorizontal(Picture);
    EXPECT_TRUE(Same(Picture, Original));
  }
}

TEST(BitmapProcedures, MapRoutesKeepTheFormatOfTheirMap) {
  TBitmap Colour = Pattern(4, 3, false), Grey = Pattern(4, 3, true);
  const TColor Before = Colour.PixelColor(2, 1);
  InvertBitmap(Colour);
  InvertBitmap(Grey);
  EXPECT_EQ(Colour.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(Grey.PixelFormat(), TPixelFormat::pf8bit);
  EXPECT_EQ(Colour.PixelColor(2, 1), RGBColor(255 - RedOf(Before), 255 - GreenOf(Before), 255 - BlueOf(Before)));
  TBitmap G = Pattern(4, 3, false);
  GrayscaleBitmap(G);
  EXPECT_EQ(G.PixelFormat(), TPixelFormat::pf8bit);
  EXPECT_EQ(RedOf(G.PixelColor(2, 1)), ColorIntensity(Before));
  TBitmap T = Pattern(4, 3, true);
  ThresholdBitmap(T, 10, false);
  EXPECT_EQ(T.PixelColor(0, 0), clBlack);  // value 0
  EXPECT_EQ(T.PixelColor(2, 0), clWhite);  // value 14
  TBitmap B = Pattern(4, 3, false);
  BrightnessContrastBitmap(B, 1, 0);
  EXPECT_EQ(B.PixelColor(3, 2), clWhite);
  EXPECT_TRUE(BitmapIsGrayscale(Pattern(2, 2, true)));
  EXPECT_FALSE(BitmapIsGrayscale(Pattern(2, 2, false)));
  // Thinning a thick black stroke leaves a thin one.
  TBitmap Stroke(20, 9);
  Stroke.Fill(clWhite);
  for (int y = 2; y < 7; ++y)
    for (int x = 2; x < 18; ++x)
      Stroke.SetPixelColor(x, y, clBlack);
  ThinBitmap(Stroke);
  EXPECT_EQ(Stroke.PixelFormat(), TPixelFormat::pf8bit);
  const TSpread S = SpreadOf(Stroke);
  EXPECT_EQ(S.MinY, S.MaxY);
}

TEST(BitmapProcedures, RotationByAnyAngle) {
  TBitmap Picture(100, 50);
  Picture.Fill(clRed);
  Picture.SetPixelColor(0, 0, clBlue); // the top-left corner
  TBitmap Resized = Picture;
  RotateBitmap(Resized, true, M_PI / 2);
  EXPECT_EQ(Resized.Width(), 50);
  EXPECT_EQ(Resized.Height(), 100);
  // A positive angle turns clockwise on the screen: the top-left corner goes to the top right.
  EXPECT_EQ(Resized.PixelColor(49, 0), clBlue);
  EXPECT_EQ(Resized.PixelColor(25, 50), clRed);
  TBitmap Cut = Picture;
  RotateBitmap(Cut, false, M_PI / 2);
  EXPECT_EQ(Cut.Width(), 100);
  EXPECT_EQ(Cut.Height(), 50);
  EXPECT_EQ(Cut.PixelColor(5, 25), clWhite); // uncovered: white
  EXPECT_EQ(Cut.PixelColor(50, 25), clRed);
  TBitmap Still = Pattern(30, 20, false);
  const TBitmap Original = Still;
  RotateBitmap(Still, true, 0);
  EXPECT_TRUE(Same(Still, Original));
  // A small angle: the canvas is the turned picture's bounding box.
  TBitmap Small = Pattern(40, 20, false);
  RotateBitmap(Small, true, 0.3);
  EXPECT_EQ(Small.Width(), int(std::lround(40 * std::cos(0.3) + 20 * std::sin(0.3))));
  EXPECT_EQ(Small.Height(), int(std::lround(40 * std::sin(0.3) + 20 * std::cos(0.3))));
}

TEST(BitmapProcedures, StraighteningMakesTheLineLevel) {
  struct {
    const char* Name;
    TImagePointF P1, P2;
    bool Horizontal;
  } Cases[] = {{"nearly horizontal", {10, 20}, {110, 30}, true},
               {"backwards", {110, 30}, {10, 20}, true},
               {"nearly vertical", {20, 10}, {30, 110}, false}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TBitmap Picture = WithLine(130, 130, Case.P1, Case.P2);
    StraightenBitmap(Picture, Case.P1, Case.P2);
    EXPECT_GT(Picture.Width(), 130); // the canvas grows
    const TSpread S = SpreadOf(Picture);
    // The 3-pixel-wide line is now level: its spread across is its width, not its slope's 10 pixels.
    if (Case.Horizontal)
      EXPECT_LE(S.MaxY - S.MinY, 4);
    else
      EXPECT_LE(S.MaxX - S.MinX, 4);
  }
  // (0, 0)–(100, 10) turns the picture counter-clockwise by atan(0.1), about 5.7 degrees: a
  // level line of the picture comes out rising to the right with slope −0.1, measured by a
  // least-squares fit of its pixels.
  TBitmap Plain = WithLine(100, 50, {10, 25}, {90, 25});
  StraightenBitmap(Plain, {0, 0}, {100, 10});
  const double a = std::atan(0.1);
  EXPECT_EQ(Plain.Width(), int(std::lround(100 * std::cos(a) + 50 * std::sin(a))));
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int y = 0; y < Plain.Height(); ++y)
    for (int x = 0; x < Plain.Width(); ++x)
      if (Plain.PixelColor(x, y) == clBlack) {
        n += 1;
        sx += x;
        sy += y;
        sxx += double(x) * x;
        sxy += double(x) * y;
      }
  const double Slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  EXPECT_NEAR(std::atan(Slope) * 180 / M_PI, -5.71, 0.3);

  // Four points: one line horizontal, the other vertical after a turn and a shear.
  const TImagePointF A1{10, 20}, A2{110, 30}, B1{20, 10}, B2{40, 110};
  TBitmap Both = WithLine(130, 130, A1, A2);
  const TBitmap Second = WithLine(130, 130, B1, B2);
  TBitmap Vertical = Second;
  StraightenBitmap(Both, A1, A2, B1, B2);
  StraightenBitmap(Vertical, A1, A2, B1, B2);
  EXPECT_LE(SpreadOf(Both).MaxY - SpreadOf(Both).MinY, 4);
  EXPECT_LE(SpreadOf(Vertical).MaxX - SpreadOf(Vertical).MinX, 4);
}

TEST(BitmapProcedures, StraighteningThatCannotWorkChangesNothing) {
  const TBitmap Original = Pattern(30, 20, false);
  TBitmap Picture = Original;
  StraightenBitmap(Picture, {5, 5}, {5, 5});
  EXPECT_TRUE(Same(Picture, Original));
  StraightenBitmap(Picture, {0, 0}, {100, 2}, {0, 10}, {100, 13}); // both nearly horizontal
  EXPECT_TRUE(Same(Picture, Original));
  StraightenBitmap(Picture, {0, 0}, {0, 0}, {0, 10}, {1, 40});
  EXPECT_TRUE(Same(Picture, Original));
  StraightenBitmap(Picture, {0, 0}, {100, 2}, {3, 3}, {3, 3});
  EXPECT_TRUE(Same(Picture, Original));
}

namespace {

// The way every point operation and quarter turn used to go, and the result it must still give:
// the whole picture into an intensity map (grey pictures) or a colour map, and back.
template <typename F>
TBitmap ThroughTheMaps(TBitmap Picture, F AOperation) {
  if (Picture.IsGrayscale()) {
    TImageIntensityMap Map;
    Map.Assign(Picture);
    AOperation(Map);
    Map.AssignTo(Picture);
  } else {
    TImageColorMap Map;
    Map.Assign(Picture);
    AOperation(Map);
    Map.AssignTo(Picture);
  }
  return Picture;
}

bool SameBytes(const TBitmap& A, const TBitmap& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height() || A.PixelFormat() != B.PixelFormat())
    return false;
  for (int k = 0; k < 256 && A.PixelFormat() == TPixelFormat::pf8bit; ++k)
    if (A.Palette()[k] != B.Palette()[k])
      return false;
  const size_t Bytes = size_t(A.Width()) * (A.BitsPerPixel() / 8);
  for (int y = 0; y < A.Height(); ++y)
    if (!std::equal(A.ScanLine(y), A.ScanLine(y) + Bytes, B.ScanLine(y)))
      return false;
  return true;
}

} // namespace

// Done in place on the scanlines, each operation gives byte for byte what the maps gave, on
// colour, grey 24-bit (which becomes 8-bit), grey 8-bit and palette pictures, odd sizes included.
TEST(BitmapProcedures, PointOperationsAndQuarterTurnsMatchTheMapRoute) {
  std::vector<TBitmap> Pictures;
  for (int Kind = 0; Kind < 4; ++Kind) {
    TBitmap P(37, 23, Kind >= 2 ? TPixelFormat::pf8bit : TPixelFormat::pf24bit);
    if (Kind == 3)
      for (int k = 0; k < 256; ++k)
        P.Palette()[k] = RGBColor(k, 255 - k, (k * 5) & 255);
    for (int y = 0; y < P.Height(); ++y)
      for (int x = 0; x < P.Width(); ++x) {
        const int v = (x * 37 + y * 101 + x * y) & 255;
        if (Kind == 0)
          P.SetPixelColor(x, y, RGBColor(v, (v * 3) & 255, (x * 11) & 255));
        else if (Kind == 1)
          P.SetPixelColor(x, y, RGBColor(v, v, v));
        else
          P.ScanLine(y)[x] = uint8_t(v);
      }
    Pictures.push_back(P);
  }
  Pictures.push_back(TBitmap(0, 5, TPixelFormat::pf24bit));
  for (size_t i = 0; i < Pictures.size(); ++i) {
    SCOPED_TRACE(i);
    const TBitmap& P = Pictures[i];
    TBitmap A = P;
    InvertBitmap(A);
    EXPECT_TRUE(SameBytes(A, ThroughTheMaps(P, [](auto& M) { M.Invert(); })));
    for (bool Invert : {false, true}) {
      TBitmap T = P;
      ThresholdBitmap(T, 97, Invert);
      EXPECT_TRUE(SameBytes(T, ThroughTheMaps(P, [&](auto& M) { M.Threshold(97, Invert); })));
    }
    for (float Brightness : {-0.3f, 0.2f})
      for (float Contrast : {-0.5f, 0.7f}) {
        TBitmap B = P;
        BrightnessContrastBitmap(B, Brightness, Contrast);
        EXPECT_TRUE(SameBytes(B, ThroughTheMaps(P, [&](auto& M) { M.BrightnessContrast(Brightness, Contrast); })));
      }
    TBitmap C = P;
    RotateBitmapClockwise90(C);
    EXPECT_TRUE(SameBytes(C, ThroughTheMaps(P, [](TImageGraphic& M) { M.RotateClockwise(); })));
    TBitmap W = P;
    RotateBitmapAntiClockwise90(W);
    EXPECT_TRUE(SameBytes(W, ThroughTheMaps(P, [](TImageGraphic& M) { M.RotateCounterClockwise(); })));
  }
}
