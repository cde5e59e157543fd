#pragma once
// How a deviation analysis is coloured, as plain functions: the colour models a measure and a
// shading allow, the small two-row texture (one texel per band, row 0 opaque, row 1 the same
// colours transparent) and each analysis point's texture coordinates (s picks the band, t is 1
// where the point caught nothing, so that area shows transparent).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pointcloud/analysis/SurfaceFitAnalysis.h"

namespace hulvane {

// The names shown in lists, in ordinal order.
const std::array<std::string, 6>& SurfaceFitMeasureNames();
const std::array<std::string, 5>& SurfaceFitColorModelNames();

bool IsSidedMeasure(TSurfaceFitAnalysisMeasure AMeasure);
bool IsWithinCloudMeasure(TSurfaceFitAnalysisMeasure AMeasure);

// One bit per colour model (1 << model).
uint32_t AllowedColorModels(TSurfaceFitAnalysisMeasure AMeasure, TSurfaceFitAnalysisShading AShading);
// The model when allowed, otherwise acTwoColor under an absolute measure and acRYB under a sided one.
TSurfaceFitAnalysisColor ValidColorModel(TSurfaceFitAnalysisMeasure AMeasure, TSurfaceFitAnalysisShading AShading,
                                         TSurfaceFitAnalysisColor AModel);

struct TSurfaceFitTexture {
  int Size = 0; // texels in a row
  // 2 x Size texels of R, G, B, A bytes: row 0 with A = 255, then row 1 with A = 0.
  std::vector<uint8_t> Texels;
  // The colour of texel I in row 0 as $00BBGGRR.
  uint32_t Color(int I) const;
};

TSurfaceFitTexture SurfaceFitTexels(TSurfaceFitAnalysisMeasure AMeasure, TSurfaceFitAnalysisShading AShading,
                                    TSurfaceFitAnalysisColor AModel, int ABandCount, uint32_t AColor1,
                                    uint32_t AColor2);

struct TSurfaceFitSettings {
  TSurfaceFitAnalysisMeasure Measure = amAbsoluteDistance;
  TSurfaceFitAnalysisShading Shading = asSingleTolerance;
  float Tolerance = 0.02f;
  int BandCount = 13;
  int TextureSize = 2;
};

// (s, t) of a point. A quotient by a zero deviation or tolerance counts as 0 for a zero mean (the
// middle band) and as far beyond every band otherwise (the outermost band on the mean's side).
std::array<float, 2> SurfaceFitTextureCoordinate(const TSurfaceFitSettings& ASettings,
                                                 const TSurfaceFitAnalysisPoint& APoint);

// The texel nearest sampling picks for s (clamped) in a row of ASize texels.
int NearestTexel(float S, int ASize);

} // namespace hulvane
