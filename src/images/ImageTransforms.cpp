// Value transforms of the pixel containers and the intensity map's neighbourhood filters.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/ZtWinTools.h"
#include "images/ImageMaps.h"

namespace hulvane::images {

namespace {

// The threshold rule on a pixel's intensity.
inline uint8_t ThresholdOf(int AIntensity, uint8_t AValue, bool AInvert) {
  // The two directions are exact opposites: with a value of 100, intensity 100 gives 0 and 101
  // gives 255; inverted, 100 gives 255 and 101 gives 0.
  return (AInvert ? AIntensity <= AValue : AIntensity > AValue) ? 255 : 0;
}

// The automatic threshold: the majority brightness goes to 0 and the minority to 255.
struct TAutoThreshold {
  uint8_t Value;
  bool Invert;
};
// The threshold lies halfway between the mean and the far end of the range. A mean of 100 gives
// 177, and pixels above it turn 255; a mean of 200 gives 100 with the direction inverted, so
// pixels up to 100 turn 255.
TAutoThreshold AutoThresholdOf(uint8_t AMean) {
  if (AMean <= 128)
    return {uint8_t((AMean + 255) / 2), false};
  return {uint8_t(AMean / 2), true};
}

inline uint8_t AdjustedByte(uint8_t AValue, float ABrightness, float AContrast) {
  const float x = float(AValue) / 255.0f;
  float y = (x - 0.5f) * (1.0f + AContrast) + ABrightness + 0.5f;
  // The negated test also sends a NaN to 1, so the conversion to an integer never meets one.
  if (!(y <= 1.0f))
    y = 1.0f;
  else if (y < 0.0f)
    y = 0.0f;
  return static_cast<uint8_t>(RoundToInteger(y * 255.0f));
}

inline uint8_t ClampToByte(int64_t V) { return static_cast<uint8_t>(std::clamp<int64_t>(V, 0, 255)); }

// N is the number of bytes per pixel; the first three are inverted and a fourth keeps its value.
template <int N>
void InvertPixels(uint8_t* AData, size_t ACount) {
  for (size_t k = 0; k < ACount; ++k)
    for (int c = 0; c < 3; ++c)
      AData[N * k + c] = uint8_t(255 - AData[N * k + c]);
}

template <int N>
void ThresholdPixels(uint8_t* AData, size_t ACount, uint8_t AValue, bool AInvert) {
  for (size_t k = 0; k < ACount; ++k) {
    uint8_t* P = AData + N * k;
    P[0] = P[1] = P[2] = ThresholdOf(Intensity(P[0], P[1], P[2]), AValue, AInvert);
  }
}

template <int N>
void ReplacePixels(uint8_t* AData, size_t ACount, const uint8_t AIn[3], const uint8_t AOut[3]) {
  for (size_t k = 0; k < ACount; ++k) {
    uint8_t* P = AData + N * k;
    if (P[0] == AIn[0] && P[1] == AIn[1] && P[2] == AIn[2]) {
      std::memcpy(P, AOut, 3);
      // A replaced pixel of a four-byte array becomes opaque whatever its alpha was; pixels that
      // do not match keep theirs.
      if constexpr (N == 4)
        P[3] = 255;
    }
  }
}

// Every colour byte of a map's pixels through a table (padding left alone).
void MapBytes(TImageGraphic& AMap, const uint8_t ATable[256]) {
  const size_t Bytes = size_t(AMap.Width()) * (AMap.BitsPerPixel() / 8);
  for (int j = 0; j < AMap.Height(); ++j)
    for (uint8_t* P = AMap.Row(j); P < AMap.Row(j) + Bytes; ++P)
      *P = ATable[*P];
}

void InvertBytes(TImageGraphic& AMap) {
  uint8_t Table[256];
  for (int v = 0; v < 256; ++v)
    Table[v] = uint8_t(255 - v);
  MapBytes(AMap, Table);
}

// The table limits the floating-point formula to 256 evaluations, however large the map is.
void AdjustBytes(TImageGraphic& AMap, float ABrightness, float AContrast) {
  uint8_t Table[256];
  for (int v = 0; v < 256; ++v)
    Table[v] = AdjustedByte(uint8_t(v), ABrightness, AContrast);
  MapBytes(AMap, Table);
}

template <typename TMap>
uint8_t ThresholdByMean(TMap& AMap) {
  if (AMap.Empty())
    return 0; // no mean without pixels
  // The mean must be taken first, as Threshold overwrites the pixels it comes from. The returned
  // value does not tell the direction: means of 0 and 255 both give 127, the second one inverted.
  const TAutoThreshold T = AutoThresholdOf(AMap.AveragePixelIntensity());
  AMap.Threshold(T.Value, T.Invert);
  return T.Value;
}

} // namespace

// ---- plain arrays ----

template <int N>
void TPixelArray<N>::Invert() {
  // Widening the width before the multiplication keeps the pixel count from being computed in int.
  InvertPixels<N>(FData.data(), size_t(FWidth) * FHeight);
}
template <int N>
void TPixelArray<N>::Threshold(uint8_t AValue, bool AInvert) {
  ThresholdPixels<N>(FData.data(), size_t(FWidth) * FHeight, AValue, AInvert);
}
template <int N>
void TPixelArray<N>::ReplaceColor(uint8_t AInRed, uint8_t AInGreen, uint8_t AInBlue, uint8_t AOutRed,
                                  uint8_t AOutGreen, uint8_t AOutBlue) {
  const uint8_t In[3] = {AInRed, AInGreen, AInBlue}, Out[3] = {AOutRed, AOutGreen, AOutBlue};
  ReplacePixels<N>(FData.data(), size_t(FWidth) * FHeight, In, Out);
}
template <int N>
void TPixelArray<N>::ReplaceColor(TColor AFindColor, TColor ANewColor) {
  const TColor F = ColorToRGB(AFindColor), C = ColorToRGB(ANewColor);
  ReplaceColor(uint8_t(RedOf(F)), uint8_t(GreenOf(F)), uint8_t(BlueOf(F)), uint8_t(RedOf(C)), uint8_t(GreenOf(C)),
               uint8_t(BlueOf(C)));
}
// The template bodies are in this source file, so other files can link only to what is
// instantiated here. A further pixel size or a new template method needs its own line.
template void TPixelArray<3>::Invert();
template void TPixelArray<4>::Invert();
template void TPixelArray<3>::Threshold(uint8_t, bool);
template void TPixelArray<4>::Threshold(uint8_t, bool);
template void TPixelArray<3>::ReplaceColor(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t);
template void TPixelArray<4>::ReplaceColor(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t);
template void TPixelArray<3>::ReplaceColor(TColor, TColor);
template void TPixelArray<4>::ReplaceColor(TColor, TColor);

void TRGBAArray::TransparencyThreshold(uint8_t AValue, bool AInvert) {
  for (size_t k = 0; k < size_t(FWidth) * FHeight; ++k) {
    uint8_t* P = FData.data() + 4 * k;
    const bool Above = Intensity(P[0], P[1], P[2]) > AValue;
    // An intensity equal to the value counts as not above it, so it becomes transparent, or opaque
    // when inverted. The colour bytes stay as they are.
    P[3] = (Above != AInvert) ? 255 : 0;
  }
}
void TRGBAArray::TransparencyAutoThreshold() {
  if (Empty())
    return; // no mean without pixels
  const TAutoThreshold T = AutoThresholdOf(AveragePixelIntensity());
  TransparencyThreshold(T.Value, T.Invert);
}
void TRGBAArray::TransparencyColor(uint8_t ARed, uint8_t AGreen, uint8_t ABlue) {
  for (size_t k = 0; k < size_t(FWidth) * FHeight; ++k) {
    uint8_t* P = FData.data() + 4 * k;
    // Alpha is written for every pixel, so earlier transparency is lost and not merged.
    P[3] = (P[0] == ARed && P[1] == AGreen && P[2] == ABlue) ? 0 : 255;
  }
}
void TRGBAArray::TransparencyColor(TColor AColor) {
  const TColor C = ColorToRGB(AColor);
  TransparencyColor(uint8_t(RedOf(C)), uint8_t(GreenOf(C)), uint8_t(BlueOf(C)));
}
// ---- intensity map: values ----

void TImageIntensityMap::Invert() { InvertBytes(*this); }
uint8_t TImageIntensityMap::ThresholdAuto() { return ThresholdByMean(*this); }
void TImageIntensityMap::BrightnessContrast(float ABrightness, float AContrast) {
  AdjustBytes(*this, ABrightness, AContrast);
}


void TImageIntensityMap::Threshold(uint8_t AValue, bool AInvert) {
  for (int j = 0; j < FHeight; ++j)
    for (uint8_t* P = Row(j); P < Row(j) + FWidth; ++P)
      *P = ThresholdOf(*P, AValue, AInvert);
}



// ---- colour map: values ----

void TImageColorMap::Invert() { InvertBytes(*this); }
uint8_t TImageColorMap::ThresholdAuto() { return ThresholdByMean(*this); }
void TImageColorMap::BrightnessContrast(float ABrightness, float AContrast) {
  AdjustBytes(*this, ABrightness, AContrast);
}


// The rows hold blue, green, red, which is why P[2] is passed to Intensity as the red part.
void TImageColorMap::Threshold(uint8_t AValue, bool AInvert) {
  for (int j = 0; j < FHeight; ++j)
    for (uint8_t* P = Row(j); P < Row(j) + 3 * size_t(FWidth); P += 3)
      P[0] = P[1] = P[2] = ThresholdOf(Intensity(P[2], P[1], P[0]), AValue, AInvert);
}

// The work is done on a copy because this map must stay unchanged. After the threshold the copy's
// three channels are equal, each 0 or 255.
void TImageColorMap::Threshold(uint8_t AValue, bool AInvert, TImageIntensityMap& AThresholdedImage) const {
  TImageColorMap Copy(*this);
  Copy.Threshold(AValue, AInvert);
  AThresholdedImage.Assign(Copy);
}



// ---- intensity map: neighbourhood filters ----

namespace {

// Runs AValue(copy, x, y) over the interior pixels of AMap, reading from a copy.
template <typename F>
void FilterInterior(TImageIntensityMap& AMap, F AValue) {
  // Without an interior there is nothing to filter and the map stays as it is. In larger maps the
  // outermost rows and columns keep their values.
  if (AMap.Width() < 3 || AMap.Height() < 3)
    return;
  // Reading from the map itself would mix in neighbours to the left and in the row before that
  // have already been filtered.
  const TImageIntensityMap Source(AMap);
  for (int y = 1; y <= AMap.Height() - 2; ++y)
    for (int x = 1; x <= AMap.Width() - 2; ++x)
      AMap.Row(y)[x] = AValue(Source, x, y);
}

inline int At(const TImageIntensityMap& M, int x, int y) { return M.Row(y)[x]; }

// The weights are applied unflipped: Weights[0][0] belongs to the pixel at x - 1, y - 1. The
// divisor must not be 0.
struct TKernel {
  int Weights[3][3]; // [dy + 1][dx + 1]
  int Divisor;
};

void Convolve(TImageIntensityMap& AMap, const TKernel& AKernel) {
  const int W = AMap.Width(), H = AMap.Height();
  if (W < 1 || H < 1)
    return;
  // All sums are finished before the first pixel is written, so the map can be read and changed in
  // place without a copy.
  std::vector<int32_t> Sums(size_t(W) * H, 0);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      int32_t Sum = 0;
      // Coordinates are clamped, so a border pixel sees the edge repeated: at x = 0 the left
      // neighbour is column 0 again. Unlike FilterInterior, this also changes the border.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          Sum += AKernel.Weights[dy + 1][dx + 1] *
                 At(AMap, std::clamp(x + dx, 0, W - 1), std::clamp(y + dy, 0, H - 1));
      Sums[size_t(y) * W + x] = Sum;
    }
  // The division drops the fraction, and sums that are negative or too large end at 0 or 255.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      AMap.Row(y)[x] = ClampToByte(Sums[size_t(y) * W + x] / AKernel.Divisor);
}

// Erosion and dilation: AAll asks for every neighbour set, else for one.
void Morphology(TImageIntensityMap& AMap, bool ACross, bool AAll) {
  const int W = AMap.Width(), H = AMap.Height();
  // Only pixels that pass are written below, so the others depend on the new map starting at 0. A
  // separate result also keeps the tests on the old pixels.
  TImageIntensityMap Result(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      bool All = true, Any = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          // The cross leaves out the four diagonal neighbours, so at most five pixels are tested,
          // the centre included.
          if (ACross && dx != 0 && dy != 0)
            continue;
          // Neighbours outside the map are skipped: they neither erode a shape at the edge nor
          // make one grow.
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || nx >= W || ny < 0 || ny >= H)
            continue;
          // Only the lowest bit counts. 255 is set and 0 is not, but 254 would be unset too, so
          // the map should be thresholded first.
          const bool Set = AMap.GetPixel(nx, ny) & 1;
          All = All && Set;
          Any = Any || Set;
        }
      if (AAll ? All : Any)
        Result.SetPixel(x, y, 255);
    }
  AMap.Assign(Result);
}

} // namespace

void TImageIntensityMap::MeanFilter() {
  FilterInterior(*this, [](const TImageIntensityMap& S, int x, int y) {
    int Sum = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        Sum += At(S, x + dx, y + dy);
    return uint8_t(Sum / 9);
  });
}

void TImageIntensityMap::MedianFilter() {
  FilterInterior(*this, [](const TImageIntensityMap& S, int x, int y) {
    uint8_t V[9];
    int k = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        V[k++] = uint8_t(At(S, x + dx, y + dy));
    // A partial sort is enough: it puts the fifth smallest of the nine values at index 4.
    std::nth_element(V, V + 4, V + 9);
    return V[4];
  });
}

void TImageIntensityMap::SobelFilter() {
  FilterInterior(*this, [](const TImageIntensityMap& S, int x, int y) {
    auto p = [&](int dx, int dy) { return At(S, x + dx, y + dy); };
    // Opposite signs of the gradients do not matter, as both are squared. A vertical edge from 0
    // to 50 gives Gx = -200 and Gy = 0, thus 200; stronger edges are clamped to 255.
    const int Gy = p(-1, -1) + 2 * p(0, -1) + p(1, -1) - p(-1, 1) - 2 * p(0, 1) - p(1, 1);
    const int Gx = p(-1, -1) + 2 * p(-1, 0) + p(-1, 1) - p(1, -1) - 2 * p(1, 0) - p(1, 1);
    return ClampToByte(RoundToInteger(std::sqrt(float(Gx * Gx + Gy * Gy))));
  });
}

void TImageIntensityMap::GaussianFilter(int ASize) {
  // An even size acts like the next odd one: 4 gives Half 2 and five weights. Sizes 0 and 1 change
  // nothing.
  const int Half = ASize / 2;
  if (ASize < 0 || Half == 0 || Empty())
    return; // a negative size has no kernel
  const int N = 2 * Half + 1;
  const double Sigma = N / 3.0;
  std::vector<double> Weights(N);
  double Total = 0;
  for (int i = -Half; i <= Half; ++i)
    Total += Weights[i + Half] = std::exp(-double(i) * i / (2 * Sigma * Sigma));
  // Weights that add up to 1 keep flat areas at their brightness. For size 3, sigma is 1 and the
  // weights come to about 0.27, 0.45 and 0.27.
  for (double& w : Weights)
    w /= Total;
  const int W = FWidth, H = FHeight;
  // The two-dimensional filter is split into a pass along the rows and one along the columns. The
  // first pass is kept in double, so rounding happens once, and the map is not written until that
  // pass is complete.
  std::vector<double> Across(size_t(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      double Sum = 0;
      for (int i = -Half; i <= Half; ++i)
        Sum += Weights[i + Half] * GetPixel(std::clamp(x + i, 0, W - 1), y);
      Across[size_t(y) * W + x] = Sum;
    }
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      double Sum = 0;
      for (int i = -Half; i <= Half; ++i)
        Sum += Weights[i + Half] * Across[size_t(std::clamp(y + i, 0, H - 1)) * W + x];
      SetPixel(x, y, ClampToByte(RoundToInteger(float(Sum))));
    }
}

// From here to EmbossFilter the weights add up to the divisor, so a flat area keeps its value; for
// SharpenFilter, 28 - 12 = 16.
void TImageIntensityMap::AntiAliasFilter() { Convolve(*this, {{{0, 0, 0}, {0, 1, 1}, {0, 1, 1}}, 4}); }
void TImageIntensityMap::BlurFilter() { Convolve(*this, {{{1, 2, 1}, {2, 20, 2}, {1, 2, 1}}, 32}); }
void TImageIntensityMap::SharpenFilter() { Convolve(*this, {{{-1, -2, -1}, {-2, 28, -2}, {-1, -2, -1}}, 16}); }
void TImageIntensityMap::SharpenMoreFilter() { Convolve(*this, {{{0, -1, 0}, {-1, 6, -1}, {0, -1, 0}}, 2}); }
void TImageIntensityMap::LithographyFilter() { Convolve(*this, {{{-5, -5, -5}, {-5, 42, -5}, {-5, -5, -5}}, 2}); }
void TImageIntensityMap::HiPassFilter() { Convolve(*this, {{{-1, -1, -1}, {-1, 9, -1}, {-1, -1, -1}}, 1}); }
void TImageIntensityMap::EmbossFilter() { Convolve(*this, {{{0, -1, 0}, {-1, 1, 1}, {0, 1, 0}}, 1}); }
// From here on the weights add up to 0, or to -1 in EdgesFilter, so a flat area turns 0 and only
// differences between neighbours remain.
void TImageIntensityMap::EngraveFilter() { Convolve(*this, {{{-2, 0, 0}, {0, 2, 0}, {0, 0, 0}}, 1}); }
void TImageIntensityMap::LinesFilter() { Convolve(*this, {{{1, 1, 1}, {1, -8, 1}, {1, 1, 1}}, 1}); }
void TImageIntensityMap::EdgesFilter() { Convolve(*this, {{{4, 4, 4}, {4, -33, 4}, {4, 4, 4}}, 1}); }
void TImageIntensityMap::SculptureFilter() { Convolve(*this, {{{0, 0, 0}, {-1, 2, 0}, {-1, 0, 0}}, 1}); }

void TImageIntensityMap::Erode() { Morphology(*this, false, true); }
void TImageIntensityMap::Dilate() { Morphology(*this, false, false); }
void TImageIntensityMap::ErodeCross() { Morphology(*this, true, true); }
void TImageIntensityMap::DilateCross() { Morphology(*this, true, false); }

// ---- thinning ----

namespace {

// One sub-iteration of Guo and Hall's thinning: ASecond picks the second pass's condition.
void ThinningPass(const TImageIntensityMap& ASource, TImageIntensityMap& ADest, bool ASecond) {
  // The full copy gives the border, and maps too small to thin, their values. Tests read ASource
  // while pixels are cleared in ADest, so the order of the scan has no influence.
  ADest.Assign(ASource);
  const int W = ASource.Width(), H = ASource.Height();
  if (W < 3 || H < 3)
    return;
  for (int y = 1; y <= H - 2; ++y)
    for (int x = 1; x <= W - 2; ++x) {
      if (!ASource.Row(y)[x])
        continue;
      auto p = [&](int dx, int dy) { return int(ASource.Row(y + dy)[x + dx] & 1); };
      const int NW = p(-1, -1), N = p(0, -1), NE = p(1, -1), E = p(1, 0), SE = p(1, 1), S = p(0, 1), SW = p(-1, 1),
                Wn = p(-1, 0);
      // C counts the separate groups of set neighbours around the pixel. Inside a horizontal line,
      // with only E and Wn set, it is 2, and clearing the pixel would break the line.
      const int C = (!Wn && (SW || S)) + (!S && (SE || E)) + (!E && (NE || N)) + (!N && (NW || Wn));
      if (C != 1)
        continue;
      // The neighbours are paired in two ways and the smaller count decides. The end of a line,
      // with one neighbour, gives 1 and is kept, so lines do not shrink from their ends.
      const int N1 = (NW || Wn) + (SW || S) + (SE || E) + (NE || N);
      const int N2 = (Wn || SW) + (S || SE) + (E || NE) + (N || NW);
      const int Nmin = std::min(N1, N2);
      if (Nmin < 2 || Nmin > 3)
        continue;
      // The second condition is the first turned by 180 degrees, so the passes work from opposite
      // sides. A horizontal bar two pixels thick loses its lower row in the first pass, where S is
      // clear.
      const int M = ASecond ? ((E || NE || !NW) && N) : ((Wn || SW || !SE) && S);
      if (M != 0)
        continue;
      ADest.Row(y)[x] = 0;
    }
}

} // namespace

void TImageIntensityMap::ThinningPass1(TImageIntensityMap& ADest) const { ThinningPass(*this, ADest, false); }
void TImageIntensityMap::ThinningPass2(TImageIntensityMap& ADest) const { ThinningPass(*this, ADest, true); }

void TImageIntensityMap::Thinning_Guo() {
  const int Pixels = FWidth * FHeight;
  if (Count(0) + Count(255) != Pixels)
    ThresholdAuto();
  // Thinning wears away the non-zero pixels, so the rarer value has to be 255. The inversion is
  // undone at the end.
  const bool Inverted = Count(255) > Count(0);
  if (Inverted)
    Invert();
  // The frame of one pixel turns the picture's own edge into interior, which ThinningPass would
  // otherwise skip.
  TImageIntensityMap Working(FWidth + 2, FHeight + 2), First, Second, Comparison;
  Working.Insert(1, 1, *this);
  for (;;) {
    Working.ThinningPass1(First);
    First.ThinningPass2(Second);
    ImageOperation(Working, Second, 3, Comparison);
    // The loop ends once both passes together leave the map as it was. It must end, as a pass only
    // ever clears pixels.
    const bool Unchanged = Comparison.CountNonZero() == Working.PixelCount();
    Working.Assign(Second);
    if (Unchanged)
      break;
  }
  Working.Copy(TRect{1, 1, FWidth + 1, FHeight + 1}, *this);
  if (Inverted)
    Invert();
}

} // namespace hulvane::images
