#pragma once
// Independent measures of the yacht-hull generator's geometry: curves sampled finely through
// their own evaluation, sections closed and clipped at the waterline by a plain half-plane clip and
// measured by the shoelace formula, volumes by a Simpson sum written here, and the displaced volume
// of the generated surface integrated over its own parameter grid. None of it goes through the
// hydrostatics engine or the generator's own sums.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "hullgen/parametric/Marlune.h"
#include "kernel/BSpline.h"

namespace hulvane::marlune_testing {

struct TYZ {
  double Y, Z;
};

// Samples + 1 points of the curve at evenly spaced parameters.
inline std::vector<TMVector> SampleCurve(TBSpline& ACurve, int Samples = 400) {
  std::vector<TMVector> Result;
  const double T0 = ACurve.MinT(), T1 = ACurve.MaxT();
  for (int I = 0; I <= Samples; ++I) {
    std::unique_ptr<TRPoint> P = ACurve.Ft(T0 + (T1 - T0) * I / Samples);
    Result.push_back({P->X, P->Y, P->Z});
  }
  return Result;
}

// The Z of the sampled curve where it passes X (linear between samples); NaN when it never does.
inline double ZAtX(const std::vector<TMVector>& Samples, double X) {
  for (const TMVector* End : {&Samples.front(), &Samples.back()})
    if (std::fabs(End->X - X) < 1e-9)
      return End->Z;
  for (size_t I = 1; I < Samples.size(); ++I) {
    const TMVector& A = Samples[I - 1];
    const TMVector& B = Samples[I];
    if ((A.X - X) * (B.X - X) <= 0 && A.X != B.X)
      return A.Z + (B.Z - A.Z) * (X - A.X) / (B.X - A.X);
  }
  return std::numeric_limits<double>::quiet_NaN();
}

inline double MaxY(const std::vector<TMVector>& Samples) {
  double M = -std::numeric_limits<double>::max();
  for (const TMVector& P : Samples)
    M = std::max(M, P.Y);
  return M;
}

// The polygon (closed implicitly) clipped to Z <= Level.
inline std::vector<TYZ> ClipBelow(const std::vector<TYZ>& Polygon, double Level) {
  std::vector<TYZ> Out;
  const size_t N = Polygon.size();
  for (size_t I = 0; I < N; ++I) {
    const TYZ& A = Polygon[I];
    const TYZ& B = Polygon[(I + 1) % N];
    const bool AIn = A.Z <= Level, BIn = B.Z <= Level;
    if (AIn)
      Out.push_back(A);
    if (AIn != BIn) {
      const double T = (Level - A.Z) / (B.Z - A.Z);
      Out.push_back({A.Y + T * (B.Y - A.Y), Level});
    }
  }
  return Out;
}

inline double ShoelaceArea(const std::vector<TYZ>& Polygon) {
  double S = 0;
  for (size_t I = 0; I < Polygon.size(); ++I) {
    const TYZ& A = Polygon[I];
    const TYZ& B = Polygon[(I + 1) % Polygon.size()];
    S += A.Y * B.Z - B.Y * A.Z;
  }
  return std::fabs(S) / 2;
}

// The area below Z = Level of the section curve and its mirror image (both sides).
inline double SectionAreaBelow(TBSpline& ACurve, double Level, int Samples = 400) {
  std::vector<TMVector> Half = SampleCurve(ACurve, Samples);
  std::vector<TYZ> Full;
  for (auto It = Half.rbegin(); It != Half.rend(); ++It)
    Full.push_back({It->Y, It->Z});
  for (const TMVector& P : Half)
    Full.push_back({-P.Y, P.Z});
  return ShoelaceArea(ClipBelow(Full, Level));
}

// Simpson's rule over equally spaced ordinates (an even number of intervals).
inline double Simpson(const std::vector<double>& F, double H) {
  double S = F.front() + F.back();
  for (size_t I = 1; I + 1 < F.size(); ++I)
    S += (I % 2 == 1 ? 4 : 2) * F[I];
  return S * H / 3;
}

struct TVolumeAndCentre {
  double Volume = 0, X = 0;
};

// Volume and centre of the generator's 21 sections, each measured here below Z = Tc.
inline TVolumeAndCentre SectionVolume(const TMarlune& M) {
  std::vector<double> Areas, Moments;
  for (int I = 0; I < M.SectionCount(); ++I) {
    const double A = SectionAreaBelow(M.GetSection(I).Curve(), M.Tc());
    Areas.push_back(A);
    Moments.push_back(A * M.GetSection(I).SectionX());
  }
  const double H = M.Lwl() / 20;
  TVolumeAndCentre R;
  R.Volume = Simpson(Areas, H);
  R.X = Simpson(Moments, H) / R.Volume;
  return R;
}

// The displaced volume below Z = Level of the generated surface and its mirror image: the half hull
// seen from the side is a single-valued half-breadth over the centre plane, so the volume is twice
// the integral of Y over the surface's projection onto the X-Z plane, summed over a fine parameter
// grid (each cell split into two triangles, clipped at the level by its centroid).
inline TVolumeAndCentre SurfaceVolume(TMarlune& M, double Level, int N = 200) {
  const double U0 = M.MinU(), U1 = M.MaxU(), V0 = M.MinV(), V1 = M.MaxV();
  std::vector<std::vector<TMVector>> G(N + 1, std::vector<TMVector>(N + 1));
  for (int I = 0; I <= N; ++I)
    for (int J = 0; J <= N; ++J)
      G[I][J] = M.Fuv(U0 + (U1 - U0) * I / N, V0 + (V1 - V0) * J / N);
  TVolumeAndCentre R;
  double Moment = 0;
  auto Triangle = [&](const TMVector& A, const TMVector& B, const TMVector& C) {
    const double Zc = (A.Z + B.Z + C.Z) / 3;
    if (Zc > Level)
      return;
    const double Area = std::fabs((B.X - A.X) * (C.Z - A.Z) - (C.X - A.X) * (B.Z - A.Z)) / 2;
    const double Y = (A.Y + B.Y + C.Y) / 3;
    const double Xc = (A.X + B.X + C.X) / 3;
    R.Volume += 2 * Area * Y;
    Moment += 2 * Area * Y * Xc;
  };
  for (int I = 0; I < N; ++I)
    for (int J = 0; J < N; ++J) {
      Triangle(G[I][J], G[I + 1][J], G[I + 1][J + 1]);
      Triangle(G[I][J], G[I + 1][J + 1], G[I][J + 1]);
    }
  R.X = Moment / R.Volume;
  return R;
}

} // namespace hulvane::marlune_testing
