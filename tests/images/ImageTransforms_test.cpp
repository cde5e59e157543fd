/*
 * Checks thresholds, colour and alpha replacement, brightness and contrast, smoothing and edge
 * filters, 3 x 3 kernels, and erosion and dilation on the image maps. The operations mostly change
 * a map in place, so a test keeps the source, runs the operation on a copy and compares the two
 * pixel by pixel. Simple operations are checked against fixed values, and filters against a slower
 * sum written out from their definition. Seeded random maps supply varied input, flat maps show
 * that weights add up, and empty or narrow maps cover the edge cases. The tests share no state
 * beyond the helper functions, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "ImageTestSupport.h"
#include "images/ImageMaps.h"

using namespace hulvane;
using namespace hulvane::images;
using hulvane::images::testing::Filled;
using hulvane::images::testing::MessageOf;

namespace {

// The C++ standard fixes the sequence of mt19937 for a given seed, so a failure repeats with the
// same pixels on every platform. Changing the loop order would give another picture for the same
// seed.
TImageIntensityMap RandomMap(int W, int H, unsigned ASeed) {
  std::mt19937 Random(ASeed);
  TImageIntensityMap Map(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      Map.SetPixel(x, y, uint8_t(Random() & 255));
  return Map;
}

// Sizes are compared first, so the loops read B only at coordinates it has. Two maps of the same
// size but without pixels count as equal.
bool SamePixels(const TImageIntensityMap& A, const TImageIntensityMap& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height())
    return false;
  for (int y = 0; y < A.Height(); ++y)
    for (int x = 0; x < A.Width(); ++x)
      if (A.GetPixel(x, y) != B.GetPixel(x, y))
        return false;
  return true;
}

// A white page with two black lines: a row and a column.
TImageIntensityMap PageWithLines(uint8_t APage, uint8_t ALines) {
  TImageIntensityMap Map = Filled(20, 12, APage);
  for (int x = 0; x < 20; ++x)
    Map.SetPixel(x, 4, ALines);
  // The column crosses the row at (9, 4), and that pixel is counted once: 20 + 12 - 1 = 31 line
  // pixels out of 240.
  for (int y = 0; y < 12; ++y)
    Map.SetPixel(9, y, ALines);
  return Map;
}

} // namespace

TEST(ImageTransforms, ThresholdSplitsAtTheValue) {
  TImageIntensityMap Map(3, 1);
  // 128 and 129 lie on either side of the limit. A value equal to the threshold belongs to the
  // dark side, so only 129 turns white, and inverting swaps the results without moving the limit.
  Map.SetPixel(0, 0, 128);
  Map.SetPixel(1, 0, 129);
  Map.SetPixel(2, 0, 0);
  TImageIntensityMap Plain = Map, Inverted = Map;
  Plain.Threshold(128, false);
  Inverted.Threshold(128, true);
  EXPECT_EQ(Plain.GetPixel(0, 0), 0);
  EXPECT_EQ(Plain.GetPixel(1, 0), 255);
  EXPECT_EQ(Inverted.GetPixel(0, 0), 255);
  EXPECT_EQ(Inverted.GetPixel(1, 0), 0);
  EXPECT_EQ(Inverted.GetPixel(2, 0), 255);

  // Colour containers threshold by the pixel's intensity: pure green (150) is above 128, red (76) not.
  TRGBAArray Alpha(2, 1);
  Alpha.SetPixel(0, 0, clLime);
  Alpha.SetPixel(1, 0, clRed);
  // An alpha unlike 0 and 255 shows that thresholding rewrites the colour but keeps the alpha.
  Alpha.SetAlpha(0, 0, 17);
  Alpha.Threshold(128, false);
  EXPECT_EQ(Alpha.GetPixel(0, 0), clWhite);
  EXPECT_EQ(Alpha.GetPixel(1, 0), clBlack);
  EXPECT_EQ(Alpha.GetAlpha(0, 0), 17);
  TImageColorMap Colour(2, 1);
  Colour.SetPixel(0, 0, clLime);
  Colour.SetPixel(1, 0, clRed);
  TImageIntensityMap Out;
  // This overload writes to a separate intensity map and leaves the colours alone. Out is empty on
  // entry, so the call has to give it the size of the source.
  Colour.Threshold(128, false, Out);
  EXPECT_EQ(Out.GetPixel(0, 0), 255);
  EXPECT_EQ(Out.GetPixel(1, 0), 0);
  EXPECT_EQ(Colour.GetPixel(0, 0), clLime); // unchanged
}

TEST(ImageTransforms, AutomaticThresholdTurnsTheLinesWhite) {
  struct {
    uint8_t Page, Lines;
  } Cases[] = {{255, 0}, {230, 40}, {0, 255}, {20, 200}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(int(Case.Page));
    TImageIntensityMap Map = PageWithLines(Case.Page, Case.Lines);
    // The mean by hand: 31 line pixels of 240.
    const int Mean = (209 * Case.Page + 31 * Case.Lines) / 240;
    const int Expected = Mean <= 128 ? (Mean + 255) / 2 : Mean / 2;
    EXPECT_EQ(Map.ThresholdAuto(), Expected);
    EXPECT_EQ(Map.GetPixel(9, 0), 255); // a line pixel
    EXPECT_EQ(Map.GetPixel(0, 0), 0);   // the page
    EXPECT_EQ(Map.Count(255), 31);
  }
  // An empty map is left alone.
  TImageIntensityMap Empty;
  EXPECT_EQ(Empty.ThresholdAuto(), 0);
  TRGBAArray EmptyAlpha;
  // Nothing is returned to compare; the step passes if the call copes with having no pixels to
  // average.
  EmptyAlpha.TransparencyAutoThreshold();
  TImageColorMap EmptyColour;
  EXPECT_EQ(EmptyColour.ThresholdAuto(), 0);
}

TEST(ImageTransforms, TransparencyAndColourReplacement) {
  // The steps below work on one array and build on each other's result, so their order matters.
  // TransparencyColor needs an exact match: the near-white 250 stays opaque.
  TRGBAArray A(3, 1);
  A.SetPixel(0, 0, clWhite);
  A.SetPixel(1, 0, clRed);
  A.SetPixel(2, 0, RGBColor(250, 250, 250));
  A.TransparencyColor(clWhite);
  EXPECT_EQ(A.GetAlpha(0, 0), 0);
  EXPECT_EQ(A.GetAlpha(1, 0), 255);
  EXPECT_EQ(A.GetAlpha(2, 0), 255);
  // Here the intensity decides the alpha: white (255) is above 100 and becomes opaque, red (76) is
  // not and becomes transparent. The inverted call then swaps them.
  A.TransparencyThreshold(100, false);
  EXPECT_EQ(A.GetAlpha(0, 0), 255);
  EXPECT_EQ(A.GetAlpha(1, 0), 0);
  A.TransparencyThreshold(100, true);
  EXPECT_EQ(A.GetAlpha(1, 0), 255);
  // A white page: the page becomes transparent, the dark pixel stays.
  A.TransparencyAutoThreshold();
  EXPECT_EQ(A.GetAlpha(0, 0), 0);
  EXPECT_EQ(A.GetAlpha(1, 0), 255);
  A.Invert();
  EXPECT_EQ(A.GetPixel(1, 0), RGBColor(0, 255, 255));
  EXPECT_EQ(A.GetAlpha(0, 0), 0); // alpha untouched
  // The alpha of 3 makes it visible that a replaced pixel also becomes opaque again.
  A.SetAlpha(1, 0, 3);
  A.ReplaceColor(RGBColor(0, 255, 255), clNavy);
  EXPECT_EQ(A.GetPixel(1, 0), clNavy);
  EXPECT_EQ(A.GetAlpha(1, 0), 255);
  TRGBArray R(2, 1);
  R.SetPixel(0, 0, clRed);
  R.ReplaceColor(255, 0, 0, 1, 2, 3);
  EXPECT_EQ(R.GetPixel(0, 0), RGBColor(1, 2, 3));
  EXPECT_EQ(R.GetPixel(1, 0), clBlack);
}

TEST(ImageTransforms, BrightnessAndContrast) {
  TImageIntensityMap All(256, 1);
  // Each pixel holds its own x, so after the filter the pixel at v is the result for input v, and
  // one row covers all 256 values.
  for (int v = 0; v < 256; ++v)
    All.SetPixel(v, 0, uint8_t(v));
  struct {
    float Brightness, Contrast;
  } Cases[] = {{0, 0}, {1, 0}, {-1, 0}, {0, -1}, {0.2f, 0.5f}, {-0.1f, -0.3f}, {0.5f, 3}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.Brightness) + " " + std::to_string(Case.Contrast));
    TImageIntensityMap Map = All;
    Map.BrightnessContrast(Case.Brightness, Case.Contrast);
    for (int v = 0; v < 256; ++v) {
      // The straight formula in double precision; single precision may move a value by one
      // only where the product lies within a hair of a half.
      const double y = std::clamp((v / 255.0 - 0.5) * (1 + Case.Contrast) + Case.Brightness + 0.5, 0.0, 1.0) * 255;
      const int Got = Map.GetPixel(v, 0);
      // Example: v = 100 with brightness 0.2 and contrast 0.5 gives 137.25, away from a half, so
      // exactly 137 is wanted. With contrast -1 each value gives 127.5, where rounding could go
      // either way, so only the distance is checked.
      if (std::fabs(y - std::floor(y) - 0.5) > 1e-3)
        EXPECT_EQ(Got, int(std::lround(y))) << v;
      else
        EXPECT_LE(std::abs(Got - y), 0.51) << v;
    }
  }
  TImageIntensityMap Map = All;
  Map.BrightnessContrast(0, 0);
  EXPECT_TRUE(SamePixels(Map, All));
  Map.BrightnessContrast(0, -1);
  // Contrast -1 multiplies the distance from the middle by zero, which leaves 127.5 everywhere,
  // rounded up to 128.
  EXPECT_EQ(Map.Count(128), 256);
  TImageColorMap Colour(1, 1);
  Colour.SetPixel(0, 0, RGBColor(10, 100, 200));
  Colour.BrightnessContrast(1, 0);
  EXPECT_EQ(Colour.GetPixel(0, 0), clWhite);
}

TEST(ImageTransforms, NeighbourhoodFiltersMatchADirectComputation) {
  const TImageIntensityMap Source = RandomMap(7, 6, 5);
  auto p = [&](int x, int y) { return int(Source.GetPixel(x, y)); };
  TImageIntensityMap Mean = Source, Median = Source, Sobel = Source;
  // The expected values come from the untouched Source, so a filter that read neighbours it had
  // already overwritten would fail.
  Mean.MeanFilter();
  Median.MedianFilter();
  Sobel.SobelFilter();
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 7; ++x) {
      // These three filters need all eight neighbours and leave the outermost rows and columns as
      // they were, unlike the Gaussian and kernel filters below, which repeat the edge pixels.
      const bool Border = x == 0 || y == 0 || x == 6 || y == 5;
      if (Border) {
        EXPECT_EQ(Mean.GetPixel(x, y), p(x, y));
        EXPECT_EQ(Median.GetPixel(x, y), p(x, y));
        EXPECT_EQ(Sobel.GetPixel(x, y), p(x, y));
        continue;
      }
      std::vector<int> Around;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          Around.push_back(p(x + dx, y + dy));
      int Sum = 0;
      for (int v : Around)
        Sum += v;
      std::sort(Around.begin(), Around.end());
      // The mean is cut off, not rounded: a sum of 1000 gives 111. The median is the fifth of the
      // nine sorted values.
      EXPECT_EQ(Mean.GetPixel(x, y), Sum / 9);
      EXPECT_EQ(Median.GetPixel(x, y), Around[4]);
      const int Gx = (p(x - 1, y - 1) + 2 * p(x - 1, y) + p(x - 1, y + 1)) - (p(x + 1, y - 1) + 2 * p(x + 1, y) + p(x + 1, y + 1));
      const int Gy = (p(x - 1, y - 1) + 2 * p(x, y - 1) + p(x + 1, y - 1)) - (p(x - 1, y + 1) + 2 * p(x, y + 1) + p(x + 1, y + 1));
      // The gradient length is capped at 255, and the tolerance leaves room for rounding to the
      // nearest whole number. The signs of Gx and Gy don't matter, since both are squared.
      EXPECT_NEAR(Sobel.GetPixel(x, y), std::min(255.0, std::hypot(Gx, Gy)), 0.5001);
    }
  // Too narrow for an interior: unchanged.
  const TImageIntensityMap Narrow = RandomMap(2, 5, 9);
  TImageIntensityMap N = Narrow;
  N.MeanFilter();
  N.MedianFilter();
  N.SobelFilter();
  EXPECT_TRUE(SamePixels(N, Narrow));
}

TEST(ImageTransforms, GaussianFilterIsAClampedTwoDimensionalBlur) {
  for (int Size : {2, 4, 5}) {
    SCOPED_TRACE(Size);
    const TImageIntensityMap Source = RandomMap(9, 7, unsigned(Size));
    TImageIntensityMap Map = Source;
    Map.GaussianFilter(Size);
    // An even size is widened to the next odd one: 2 gives three weights with sigma 1, while 4 and
    // 5 both give five weights with sigma 5/3.
    const int Half = Size / 2, N = 2 * Half + 1;
    const double Sigma = N / 3.0;
    double Total = 0;
    for (int i = -Half; i <= Half; ++i)
      Total += std::exp(-i * i / (2 * Sigma * Sigma));
    // The full two-dimensional sum with the outer product of the weights.
    int Differences = 0;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) {
        double Sum = 0;
        for (int j = -Half; j <= Half; ++j)
          for (int i = -Half; i <= Half; ++i)
            Sum += std::exp(-(i * i + j * j) / (2 * Sigma * Sigma)) / (Total * Total) *
                   Source.GetPixel(std::clamp(x + i, 0, 8), std::clamp(y + j, 0, 6));
        // The tolerance covers one rounding at the end. A filter working in two passes must not
        // round to whole values in between.
        EXPECT_NEAR(Map.GetPixel(x, y), Sum, 0.5001);
        Differences += Map.GetPixel(x, y) != Source.GetPixel(x, y);
      }
    EXPECT_GT(Differences, 0);
  }
  TImageIntensityMap Flat = Filled(6, 4, 77);
  Flat.GaussianFilter(4);
  // A flat picture keeps its value in all 6 x 4 = 24 pixels, corners included, only if the weights
  // still add up to one at the edges.
  EXPECT_EQ(Flat.Count(77), 24);
  const TImageIntensityMap Source = RandomMap(5, 5, 3);
  for (int Size : {-3, 0, 1}) {
    TImageIntensityMap Same = Source;
    Same.GaussianFilter(Size);
    EXPECT_TRUE(SamePixels(Same, Source)) << Size;
  }
}

TEST(ImageTransforms, ThreeByThreeKernels) {
  struct {
    const char* Name;
    void (TImageIntensityMap::*Filter)();
    // Weights run row by row from the top left, so index k stands for the offset (k % 3 - 1, k / 3
    // - 1) and index 4 is the pixel itself.
    int Weights[9];
    int Divisor;
  } Kernels[] = {
      {"AntiAlias", &TImageIntensityMap::AntiAliasFilter, {0, 0, 0, 0, 1, 1, 0, 1, 1}, 4},
      {"Blur", &TImageIntensityMap::BlurFilter, {1, 2, 1, 2, 20, 2, 1, 2, 1}, 32},
      {"Sharpen", &TImageIntensityMap::SharpenFilter, {-1, -2, -1, -2, 28, -2, -1, -2, -1}, 16},
      {"SharpenMore", &TImageIntensityMap::SharpenMoreFilter, {0, -1, 0, -1, 6, -1, 0, -1, 0}, 2},
      {"Lithography", &TImageIntensityMap::LithographyFilter, {-5, -5, -5, -5, 42, -5, -5, -5, -5}, 2},
      {"HiPass", &TImageIntensityMap::HiPassFilter, {-1, -1, -1, -1, 9, -1, -1, -1, -1}, 1},
      {"Emboss", &TImageIntensityMap::EmbossFilter, {0, -1, 0, -1, 1, 1, 0, 1, 0}, 1},
      {"Engrave", &TImageIntensityMap::EngraveFilter, {-2, 0, 0, 0, 2, 0, 0, 0, 0}, 1},
      {"Lines", &TImageIntensityMap::LinesFilter, {1, 1, 1, 1, -8, 1, 1, 1, 1}, 1},
      {"Edges", &TImageIntensityMap::EdgesFilter, {4, 4, 4, 4, -33, 4, 4, 4, 4}, 1},
      {"Sculpture", &TImageIntensityMap::SculptureFilter, {0, 0, 0, -1, 2, 0, -1, 0, 0}, 1},
  };
  const TImageIntensityMap Source = RandomMap(6, 5, 11);
  for (const auto& K : Kernels) {
    SCOPED_TRACE(K.Name);
    TImageIntensityMap Map = Source;
    (Map.*K.Filter)();
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) {
        int Sum = 0;
        for (int k = 0; k < 9; ++k)
          Sum += K.Weights[k] * Source.GetPixel(std::clamp(x + k % 3 - 1, 0, 5), std::clamp(y + k / 3 - 1, 0, 4));
        // The integer division drops the fraction towards zero before the clamp: with divisor 32,
        // a sum of 1000 gives 31. Negative sums end at 0.
        EXPECT_EQ(Map.GetPixel(x, y), std::clamp(Sum / K.Divisor, 0, 255)) << x << "," << y;
      }
  }
  // The sharpening weights add up to their divisor, 28 - 12 = 16, so a flat picture is unchanged.
  // The line weights add up to 0, which turns it black.
  TImageIntensityMap Flat = Filled(4, 4, 90);
  Flat.SharpenFilter();
  EXPECT_EQ(Flat.Count(90), 16);
  Flat.LinesFilter();
  EXPECT_EQ(Flat.Count(0), 16);
}

TEST(ImageTransforms, ErosionAndDilation) {
  // One position has all its neighbours inside the map; the other two are opposite corners, where
  // part of the neighbourhood falls outside.
  for (const auto& [x, y] : {std::pair{3, 2}, std::pair{0, 0}, std::pair{5, 4}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    TImageIntensityMap Lone(6, 5);
    Lone.SetPixel(x, y, 255);
    TImageIntensityMap Eroded = Lone, Dilated = Lone, Cross = Lone;
    Eroded.Erode();
    EXPECT_EQ(Eroded.CountNonZero(), 0);
    Dilated.Dilate();
    Cross.DilateCross();
    int Square = 0, Plus = 0;
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 6; ++i) {
        // The square includes the diagonals and the cross doesn't: 9 and 5 pixels at (3, 2), but 4
        // and 3 in a corner.
        const bool InSquare = std::abs(i - x) <= 1 && std::abs(j - y) <= 1;
        const bool InPlus = std::abs(i - x) + std::abs(j - y) <= 1;
        EXPECT_EQ(Dilated.GetPixel(i, j), InSquare ? 255 : 0);
        EXPECT_EQ(Cross.GetPixel(i, j), InPlus ? 255 : 0);
        Square += InSquare;
        Plus += InPlus;
      }
    EXPECT_EQ(Dilated.CountNonZero(), Square);
    // Eroding the dilated square gives back the pixel (neighbours outside are ignored).
    Dilated.Erode();
    EXPECT_EQ(Dilated.GetPixel(x, y), 255);
    // The cross must be eroded with its own shape. At (3, 2) the diagonal neighbours are black, so
    // the square Erode would clear the centre too.
    Cross.ErodeCross();
    EXPECT_EQ(Cross.GetPixel(x, y), 255);
  }
}
