#pragma once
// Builders shared by the Crossnet surface tests: B-spline curves from control points, patch edges
// filled by hand, and vector checks.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "crossnet/surface/CNPatchEdges.h"
#include "foundation/ZtMaths.h"
#include "kernel/BSpline.h"
#include "kernel/Surface.h"

namespace hulvane::surfacetest {

inline TMVector VAdd(const TMVector& A, const TMVector& B) { return {A.X + B.X, A.Y + B.Y, A.Z + B.Z}; }
inline TMVector VSub(const TMVector& A, const TMVector& B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
inline TMVector VMul(double S, const TMVector& A) { return {S * A.X, S * A.Y, S * A.Z}; }
inline double VDist(const TMVector& A, const TMVector& B) { return VSub(A, B).Length(); }

// An open B-spline of the given order through (not interpolating) the control points.
inline std::unique_ptr<TBSpline> MakeCurve(int Order, std::initializer_list<TMVector> Points) {
  auto Curve = std::make_unique<TBSpline>(Order);
  for (const auto& P : Points) Curve->Add(P);
  Curve->CalcKnot();
  return Curve;
}

inline void FillCurve(TBSpline& Curve, int Order, const std::vector<TMVector>& Points) {
  Curve.Clear();
  Curve.SetKnotType(ktOpen);
  Curve.SetOrder(Order);
  for (const auto& P : Points) Curve.Add(P);
  Curve.CalcKnot();
}

// The curve point at the fraction T of its parameter range.
inline TMVector CurveAt(TBSpline& Curve, double T) {
  const double Lo = Curve.MinT(), Hi = Curve.MaxT();
  const auto P = Curve.Ft(Lo + T * (Hi - Lo));
  return {P->X, P->Y, P->Z};
}

inline void ExpectNear(const TMVector& Actual, const TMVector& Expected, double Tolerance, const char* What = "") {
  EXPECT_NEAR(Actual.X, Expected.X, Tolerance) << What;
  EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance) << What;
  EXPECT_NEAR(Actual.Z, Expected.Z, Tolerance) << What;
}

inline bool Finite(const TMVector& V) { return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z); }

// A cubic Hermite curve as a single cubic Bezier span: from P0 with derivative D0 to P1 with D1.
inline std::vector<TMVector> HermiteBezier(const TMVector& P0, const TMVector& D0, const TMVector& P1,
                                           const TMVector& D1) {
  return {P0, VAdd(P0, VMul(1.0 / 3, D0)), VSub(P1, VMul(1.0 / 3, D1)), P1};
}

} // namespace hulvane::surfacetest
