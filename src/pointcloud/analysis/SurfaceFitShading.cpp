/*
 * Turns a deviation measure into colours in two halves that must agree. SurfaceFitTexels lays out
 * a row of band colours for the measure, shading and model, and SurfaceFitTextureCoordinate scales
 * each point's mean offset so that it falls on the right texel of that row. ValidColorModel comes
 * first, because a model that doesn't suit the measure leaves the texture plain white. For sided
 * bands the Size of the finished texture has to be handed on as TextureSize in the settings, or
 * the bands no longer match the tolerance.
 */
#include "pointcloud/analysis/SurfaceFitShading.h"

#include <algorithm>
#include <cmath>

#include "foundation/ZtColors.h"

namespace hulvane {

const std::array<std::string, 6>& SurfaceFitMeasureNames() {
  static const std::array<std::string, 6> Names{"Absolute Distance",
                                                "Sided Distance",
                                                "Absolute Standard Deviation",
                                                "Sided Standard Deviation",
                                                "Within Cloud (Absolute)",
                                                "Within Cloud (Sided)"};
  return Names;
}

const std::array<std::string, 5>& SurfaceFitColorModelNames() {
  static const std::array<std::string, 5> Names{"Hue / Luminance / Saturation", "Red / Green / Blue",
                                                "Red / Yellow / Blue", "Constrasting Colours", "Two Colour"};
  return Names;
}

bool IsSidedMeasure(TSurfaceFitAnalysisMeasure AMeasure) {
  return AMeasure == amSidedDistance || AMeasure == amSidedStandardDeviation || AMeasure == amSidedWithinCloud;
}

bool IsWithinCloudMeasure(TSurfaceFitAnalysisMeasure AMeasure) {
  return AMeasure == amAbsoluteWithinCloud || AMeasure == amSidedWithinCloud;
}

namespace {

constexpr uint32_t Bit(TSurfaceFitAnalysisColor A) { return 1u << A; }
constexpr uint32_t White = 0xFFFFFF;

} // namespace

// A within-cloud measure has the same choice of models as a single tolerance whatever the shading,
// since it has no bands to show.
uint32_t AllowedColorModels(TSurfaceFitAnalysisMeasure AMeasure, TSurfaceFitAnalysisShading AShading) {
  const bool Sided = IsSidedMeasure(AMeasure);
  if (AShading == asSingleTolerance || IsWithinCloudMeasure(AMeasure))
    return Sided ? Bit(acHLS) | Bit(acRGB) | Bit(acRYB) : Bit(acTwoColor);
  return Sided ? Bit(acHLS) | Bit(acRGB) | Bit(acRYB) | Bit(acContrasting) : Bit(acContrasting) | Bit(acTwoColor);
}

TSurfaceFitAnalysisColor ValidColorModel(TSurfaceFitAnalysisMeasure AMeasure, TSurfaceFitAnalysisShading AShading,
                                         TSurfaceFitAnalysisColor AModel) {
  if (AllowedColorModels(AMeasure, AShading) & Bit(AModel)) return AModel;
  // Both fallbacks are in every mask AllowedColorModels builds for their kind of measure, so the
  // result is allowed under either shading.
  return IsSidedMeasure(AMeasure) ? acRYB : acTwoColor;
}

uint32_t TSurfaceFitTexture::Color(int I) const {
  const uint8_t* T = &Texels[4 * size_t(I)];
  return uint32_t(T[0]) | uint32_t(T[1]) << 8 | uint32_t(T[2]) << 16;
}

namespace {

// acTwoColor has no palette of its own and gives an empty list, so callers that index the result
// must rule it out first.
std::vector<uint32_t> ModelPalette(TSurfaceFitAnalysisColor AModel, int ACount) {
  std::vector<TColor> P;
  switch (AModel) {
  case acHLS: P = MakeHuePalette(ACount); break;
  case acRGB: P = MakeRGBPalette(ACount); break;
  case acRYB: P = MakeRYBPalette(ACount); break;
  case acContrasting: P = MakeRainbowPalette(ACount); break;
  case acTwoColor: break;
  }
  return {P.begin(), P.end()};
}

} // namespace

TSurfaceFitTexture SurfaceFitTexels(TSurfaceFitAnalysisMeasure AMeasure, TSurfaceFitAnalysisShading AShading,
                                    TSurfaceFitAnalysisColor AModel, int ABandCount, uint32_t AColor1,
                                    uint32_t AColor2) {
  // Two white texels stay in place for a model that doesn't suit the measure, so the texture is
  // never empty.
  std::vector<uint32_t> Colors{White, White};
  const bool Sided = IsSidedMeasure(AMeasure);
  const bool Bands = AShading == asMultiBand && !IsWithinCloudMeasure(AMeasure);
  const int Count = std::max(ABandCount, 1);
  if (!Sided && !Bands) {
    if (AModel == acTwoColor) Colors = {AColor1, AColor2};
  } else if (!Sided) {
    if (AModel == acContrasting) Colors = ModelPalette(acContrasting, Count);
    else if (AModel == acTwoColor) {
      const auto G = MakeGradientPalette(Count, static_cast<TColor>(AColor1), static_cast<TColor>(AColor2));
      Colors.assign(G.begin(), G.end());
    }
  } else if (!Bands) {
    if (AModel != acContrasting && AModel != acTwoColor) {
      const auto P = ModelPalette(AModel, 3);
      // The middle colour fills the two centre texels. The coordinate A / 4 + 0.5 maps -1..1 to
      // 0.25..0.75, exactly those two, and values out of tolerance fall on the outer ones.
      Colors = {P[0], P[1], P[1], P[2]};
    }
  } else if (AModel != acTwoColor) {
    // An even number of texels: the middle colour takes the two either side of the centre, so the
    // bands shown are always odd in number.
    const int N = Count + (Count % 2);
    // One colour fewer than texels. A count of 13 gives N = 14, 13 colours and H = 6: texels 0 to
    // 6 take colours 0 to 6 and texels 7 to 13 take colours 6 to 12, so colour 6 appears twice.
    const auto P = ModelPalette(AModel, std::max(N - 1, 1));
    const int H = (N - 2) / 2;
    Colors.assign(N, 0);
    for (int I = 0; I < N; ++I) Colors[I] = P[std::clamp(I <= H ? I : I - 1, 0, static_cast<int>(P.size()) - 1)];
  }
  TSurfaceFitTexture T;
  T.Size = static_cast<int>(Colors.size());
  // Eight bytes per colour: two rows of four-byte texels. Both rows carry the same colours so that
  // blending towards the transparent row changes the alpha alone.
  T.Texels.resize(8 * Colors.size());
  for (int Row = 0; Row < 2; ++Row)
    for (int I = 0; I < T.Size; ++I) {
      uint8_t* P = &T.Texels[4 * (size_t(Row) * T.Size + I)];
      P[0] = Colors[I] & 0xFF;
      P[1] = (Colors[I] >> 8) & 0xFF;
      P[2] = (Colors[I] >> 16) & 0xFF;
      P[3] = Row == 0 ? 255 : 0;
    }
  return T;
}

namespace {

// Far beyond the last band yet finite, so that halving or dividing it never gives NaN.
constexpr double Beyond = 1e30;

double Quotient(double AValue, double ADivisor) {
  if (ADivisor != 0) return AValue / ADivisor;
  return AValue == 0 ? 0 : (AValue > 0 ? Beyond : -Beyond);
}

} // namespace

std::array<float, 2> SurfaceFitTextureCoordinate(const TSurfaceFitSettings& ASettings,
                                                 const TSurfaceFitAnalysisPoint& APoint) {
  const double Mean = APoint.MeanOffset();
  double A = 0;
  switch (ASettings.Measure) {
  case amAbsoluteDistance:
  case amSidedDistance: A = Quotient(Mean, ASettings.Tolerance); break;
  case amAbsoluteStandardDeviation:
  case amSidedStandardDeviation: A = Quotient(Mean, APoint.StandardDeviationOffset()); break;
  case amAbsoluteWithinCloud: A = APoint.MinimumOffset() < 0 && 0 < APoint.MaximumOffset() ? 0 : 1; break;
  case amSidedWithinCloud:
    A = APoint.MinimumOffset() > 0 ? 0 : (APoint.MaximumOffset() < 0 ? 1 : 0.5);
    break;
  }
  const bool Within = IsWithinCloudMeasure(ASettings.Measure);
  const bool Sided = IsSidedMeasure(ASettings.Measure);
  double S;
  if (ASettings.Shading == asSingleTolerance || Within) {
    if (Within) S = ASettings.Shading == asSingleTolerance ? A : 0.5;
    else S = Sided ? A / 4 + 0.5 : std::abs(A) / 2;
  } else {
    // One band is one tolerance or deviation wide. With 13 absolute bands, a mean of 0.05 and a
    // tolerance of 0.02, A is 2.5 and S is 0.192, which is texel 2. Sided with 14 texels, S is
    // 0.679, which is texel 9.
    S = Sided ? A / std::max(ASettings.TextureSize, 1) + 0.5 : std::abs(A) / std::max(ASettings.BandCount, 1);
  }
  // Values beyond the last band, including the huge ones Quotient returns for a zero divisor, end
  // on the outermost texel.
  S = std::clamp(S, 0.0, 1.0);
  return {static_cast<float>(S), APoint.HasStatistics() ? 0.0f : 1.0f};
}

int NearestTexel(float S, int ASize) {
  const int I = static_cast<int>(std::floor(std::clamp(S, 0.0f, 1.0f) * ASize));
  // S = 1 gives ASize before this clamp, one past the end: with 4 texels 0.5 picks texel 2 and 1.0
  // picks 3 instead of 4. ASize must be at least 1.
  return std::clamp(I, 0, ASize - 1);
}

} // namespace hulvane
