#pragma once
// A reference for the balance's searches: the position of a body held at a heel and free in
// trim, found by bracketing alone (the Illinois variant of false position, on the sinkage inside
// the trim) and run until the residuals are at the level of rounding.
#include "hydrostatics/HydrostaticsBalance.h"
#include "hydrostatics/ZtHydro.h"

#include <cmath>
#include <functional>
#include <stdexcept>

namespace hulvane::hydrotest {

// The root of F between A and B, where F changes sign, to |F| <= Tolerance or a bracket
// of rounding width.
inline double IllinoisRoot(double A, double B, double Tolerance, const std::function<double(double)>& F) {
  // The last call of F is at the root returned.
  double FA = F(A);
  if (FA == 0) return A;
  double FB = F(B);
  if (FB == 0) return B;
  if ((FA < 0) == (FB < 0)) throw std::runtime_error("IllinoisRoot: no sign change");
  int Side = 0;
  double C = A;
  for (int I = 0; I < 400; ++I) {
    C = (FA * B - FB * A) / (FA - FB);
    const double FC = F(C);
    if (std::fabs(FC) <= Tolerance || std::fabs(B - A) <= 1e-15 * (1 + std::fabs(C))) return C;
    if ((FC < 0) == (FB < 0)) {
      B = C, FB = FC;
      if (Side == -1) FA /= 2;
      Side = -1;
    } else {
      A = C, FA = FC;
      if (Side == 1) FB /= 2;
      Side = 1;
    }
  }
  return C;
}

struct TReferencePosition {
  double Trim = 0; // of the waterplane found, as TrimOfWaterplane measures it
  double GZ = 0;
};

// The body held at Heel (radians) and free in trim, for a weight Displacement at G: the trim
// lever within 1e-9 and the displacement within 1e-12 of the weight.
inline TReferencePosition ReferenceFreeTrim(IHydrostatics& Body, const TMVector& G, double Displacement,
                                            double Heel) {
  const TMaxMin Box = Body.Size();
  TMPlane Plane;
  THydrostaticsSummary At;
  auto Sink = [&](double Trim) {
    const TMPlane Centre = WaterplaneThroughBoxCentre(Box, Trim, Heel, 0);
    const TImmersionLimits Limits = Body.EvaluateImmersionLimits(Centre);
    const double Tolerance = 1e-12 * Displacement;
    IllinoisRoot(Limits.Min - Centre.Offset, Limits.Max - Centre.Offset, Tolerance, [&](double Distance) {
      Plane = WaterplaneThroughBoxCentre(Box, Trim, Heel, Distance);
      const TVolumeSummary V = Body.EvaluateVolume(Plane);
      At = THydrostaticsSummary{};
      At.X = V.X, At.Y = V.Y, At.Z = V.Z;
      At.XG = G.X, At.YG = G.Y, At.ZG = G.Z;
      At.Waterplane = Plane;
      return VolumeToDisplacement(V.Volume) - Displacement;
    });
    return BalanceLever(At, 2);
  };
  constexpr double Window = 0.05; // about three degrees either side of level
  IllinoisRoot(-Window, Window, 1e-9, Sink);
  const THydrostaticsSummary H = Body.EvaluateHydrostatics(Plane);
  At.X = H.X, At.Y = H.Y, At.Z = H.Z;
  return {TrimOfWaterplane(Plane), RightingLever(At)};
}

} // namespace hulvane::hydrotest
