#pragma once
// Builders shared by the Crossnet surface tests: B-spline curves from control points, patch edges
// filled by hand, and vector checks.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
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


// A bicubic Bezier net: Q[I][J] with I along U and J along V.
using TBezierNet = std::array<std::array<TMVector, 4>, 4>;

inline std::array<double, 4> Bernstein(double t) {
  const double s = 1 - t;
  return {s * s * s, 3 * t * s * s, 3 * t * t * s, t * t * t};
}

inline TMVector NetPoint(const TBezierNet& Q, double u, double v) {
  const auto Bu = Bernstein(u), Bv = Bernstein(v);
  TMVector R;
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J) R = VAdd(R, VMul(Bu[I] * Bv[J], Q[I][J]));
  return R;
}

// A smooth, twisted net over roughly [0, 9] x [0, 6].
inline TBezierNet SampleNet() {
  TBezierNet Q;
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J)
      Q[I][J] = {3.0 * I + 0.25 * J * J, 2.0 * J + 0.5 * (I == 2) - 0.25 * I * J, 0.5 * I * J - (I == 1) * (J == 2) + 0.75 * J};
  return Q;
}

// The four patch edges of the net's surface S: positions are its border rows, cross derivatives
// its derivatives across them pointing into the patch (3 (Q[1] - Q[0]) along a border), each a
// single cubic Bezier span. Every cross derivative meets the neighbouring edges' end tangents.
inline void FillPatchEdges(TCNPatchEdges& Edges, const TBezierNet& Q) {
  std::vector<TMVector> P0, C0, P1, C1, P2, C2, P3, C3;
  for (int k = 0; k < 4; ++k) {
    P0.push_back(Q[k][0]);
    C0.push_back(VMul(3, VSub(Q[k][1], Q[k][0])));
    P2.push_back(Q[k][3]);
    C2.push_back(VMul(3, VSub(Q[k][2], Q[k][3])));
    P1.push_back(Q[0][k]);
    C1.push_back(VMul(3, VSub(Q[1][k], Q[0][k])));
    P3.push_back(Q[3][k]);
    C3.push_back(VMul(3, VSub(Q[2][k], Q[3][k])));
  }
  const std::vector<TMVector>* Positions[4] = {&P0, &P1, &P2, &P3};
  const std::vector<TMVector>* Crosses[4] = {&C0, &C1, &C2, &C3};
  for (int e = 0; e < 4; ++e) {
    TCNPatchEdge& Edge = Edges.GetEdgeGeometry(e);
    FillCurve(Edge.Position(), 4, *Positions[e]);
    FillCurve(Edge.CrossDerivative(), 4, *Crosses[e]);
    Edge.Position().NormaliseKnotVector();
    Edge.CrossDerivative().NormaliseKnotVector();
  }
}

// Replaces every cross derivative by the straight order-2 curve between its end values: the ends
// still meet the neighbours' tangents, but the twists no longer agree at the corners.
inline void LineariseCrossDerivatives(TCNPatchEdges& Edges) {
  for (int e = 0; e < 4; ++e) {
    TBSpline& C = Edges.GetEdgeGeometry(e).CrossDerivative();
    const TMVector A = ControlPoint(C, 0), B = ControlPoint(C, C.Count() - 1);
    FillCurve(C, 2, {A, B});
    C.NormaliseKnotVector();
  }
}

} // namespace hulvane::surfacetest
