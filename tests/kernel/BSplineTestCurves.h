#pragma once
// Builders of B-spline curves shared by the B-spline tests (with the kernel fixtures).
#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

#include "kernel/BSpline.h"
#include "kernel/KernelFixtures.h"

namespace hulvane::testing {

inline std::unique_ptr<TBSpline> MakeBSpline(int Order, std::initializer_list<TMVector> Points) {
  auto Curve = std::make_unique<TBSpline>(Order);
  for (const auto& P : Points) Curve->Add(P);
  Curve->CalcKnot();
  return Curve;
}

// The cubic Bezier arch (0,0,0), (1,2,0), (2,2,0), (3,0,0).
inline std::unique_ptr<TBSpline> MakeArch() {
  return MakeBSpline(4, {{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}});
}

// An open curve of NumPoints random control points in a unit-ish box; with NonUniform the knots
// get random interior values too.
inline std::unique_ptr<TBSpline> MakeRandomBSpline(unsigned Seed, int Order, int NumPoints, bool NonUniform) {
  std::mt19937 Random(Seed);
  std::uniform_real_distribution<double> Coord(-1.0, 1.0);
  auto Curve = std::make_unique<TBSpline>(Order);
  for (int i = 0; i < NumPoints; ++i) Curve->Add(i + 0.3 * Coord(Random), Coord(Random), Coord(Random));
  Curve->CalcKnot();
  if (NonUniform) {
    // Interior knots moved randomly inside their neighbours keep the vector ascending; steps of
    // 1/16 keep them exact through the six-decimal knot text.
    std::vector<double> K = Curve->Knots();
    std::uniform_int_distribution<int> Shift(-7, 7);
    for (int j = Order; j < NumPoints; ++j) K[static_cast<size_t>(j)] += Shift(Random) / 16.0;
    Curve->SetKnots(K);
    Curve->SetKnotType(ktNonUniform);
  }
  return Curve;
}

// The Count + Order knots that the curve uses.
inline std::vector<double> UsedKnots(const TBSpline& Curve) {
  return std::vector<double>(Curve.Knots().begin(), Curve.Knots().begin() + Curve.Count() + Curve.Order());
}

inline TMVector CurvePoint(TBSpline& Curve, double T) { return PointToVector(*Curve.Ft(T)); }

} // namespace hulvane::testing
