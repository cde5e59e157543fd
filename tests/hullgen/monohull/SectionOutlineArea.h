#pragma once
// A section's underwater area measured without the program's calculation sections: the outline
// of a half section from the centreline up to the draught and back down the centreline, by the
// shoelace rule, for both sides.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"
#include "kernel/Curve.h"
#include "kernel/SectionPolylines.h"

namespace hulvane::testing {

// AOutline runs from the centreline outwards (either way up). 0 when it ends below the draught.
inline double OutlineAreaBelow(std::vector<TMVector> AOutline, double ADraught) {
  if (AOutline.size() < 2) return 0;
  if (AOutline.front().Z > AOutline.back().Z) std::reverse(AOutline.begin(), AOutline.end());
  std::vector<std::pair<double, double>> Polygon{{0, AOutline.front().Z}};
  for (size_t I = 0; I < AOutline.size(); ++I) {
    const TMVector& P = AOutline[I];
    if (P.Z <= ADraught) {
      Polygon.push_back({P.Y, P.Z});
      continue;
    }
    if (I > 0 && AOutline[I - 1].Z < ADraught) {
      const TMVector& Q = AOutline[I - 1];
      const double T = (ADraught - Q.Z) / (P.Z - Q.Z);
      Polygon.push_back({Q.Y + T * (P.Y - Q.Y), ADraught});
    }
    break;
  }
  if (Polygon.back().second < ADraught - 1e-9) return 0;
  Polygon.push_back({0, ADraught});
  double A = 0;
  for (size_t I = 0; I < Polygon.size(); ++I) {
    const auto& P = Polygon[I];
    const auto& Q = Polygon[(I + 1) % Polygon.size()];
    A += P.first * Q.second - Q.first * P.second;
  }
  return std::fabs(A);
}

// The area below the draught of a closed section outline (both sides, as a generator's calculation
// section gives it), by the shoelace rule over the outline clipped at the waterplane.
inline double ClosedSectionAreaBelow(TPolyline& ASection, double ADraught) {
  if (ASection.Count() < 3) return 0;
  ClipClosedPolylineByPlane(ASection, TMPlane{{0, 0, 1}, ADraught});
  const int N = ASection.Count();
  double A = 0;
  for (int I = 0; I < N; ++I) {
    const TRPoint* P = ASection.GetPoint(I);
    const TRPoint* Q = ASection.GetPoint((I + 1) % N);
    A += P->Y * Q->Z - Q->Y * P->Z;
  }
  return std::fabs(A) / 2;
}

} // namespace hulvane::testing
