#pragma once
// Clouds made at known distances from a plane: the offsets a comparison with the plane must find.
#include <cmath>
#include <vector>

#include "../PcdbFiles.h"

namespace hulvane::test {

// Points over [0, AWidth] x [0, 1] of z = Slope x, each lifted along the unit normal by every
// offset (the same lateral positions for every offset).
inline std::vector<TStoredPoint> OffsetCloud(double Slope, const std::vector<double>& AOffsets, double AWidth = 1,
                                             double AStep = 0.02) {
  const double Len = std::sqrt(1 + Slope * Slope);
  const double NX = -Slope / Len, NZ = 1 / Len;
  std::vector<TStoredPoint> Points;
  const int NI = static_cast<int>(std::lround(AWidth / AStep)), NJ = static_cast<int>(std::lround(1 / AStep));
  for (double D : AOffsets)
    for (int I = 0; I <= NI; ++I)
      for (int J = 0; J <= NJ; ++J) {
        const double X = I * AStep, Y = J * AStep;
        Points.push_back({static_cast<float>(X + D * NX), static_cast<float>(Y), static_cast<float>(Slope * X + D * NZ)});
      }
  return Points;
}

// The mean of the offsets: what every analysis point of a covered plane measures.
inline double MeanOffset(const std::vector<double>& AOffsets) {
  double Mean = 0;
  for (double D : AOffsets) Mean += D / AOffsets.size();
  return Mean;
}

} // namespace hulvane::test
