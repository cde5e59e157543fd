// Points and derivatives of B-spline surfaces against a textbook evaluation written here: the
// Cox-de Boor recursion over the whole knot vector, summed over every control point. The surface
// keeps the basis of the last parameter of each direction and builds its knots only when they
// are out of date; the sequences below repeat parameters, sit on knots and ends, and change the
// net, knots and orders between calls, so a stale cache shows as a wrong point.
#include "kernel/BSplineSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "foundation/Exception.h"

namespace hulvane {
namespace {

// The basis functions of one direction and their first two derivatives at u, by the recursion
// over the span that holds u: the half-open span [K[j], K[j + 1]) of the range Order - 1 <= j <
// N, the last non-empty one at the upper end (so an unclamped end is the limit from inside).
struct TReferenceBasis {
  std::vector<double> N, D1, D2;

  TReferenceBasis(const std::vector<double>& K, int Count, int Order, double u) {
    int Span = -1;
    for (int j = Order - 1; j < Count; ++j)
      if (K[j] < K[j + 1] && (K[j] <= u || j == Order - 1)) Span = j;
    const int Total = Count + Order;
    // Rows by degree; entry i is the function starting at knot i.
    std::vector<std::vector<double>> B(Order, std::vector<double>(Total, 0.0)), B1 = B, B2 = B;
    B[0][Span] = 1;
    auto Ratio = [](double A, double D) { return D == 0 ? 0.0 : A / D; };
    for (int d = 1; d < Order; ++d)
      for (int i = 0; i + d + 1 < Total; ++i) {
        const double L = K[i + d] - K[i], R = K[i + d + 1] - K[i + 1];
        B[d][i] = Ratio(u - K[i], L) * B[d - 1][i] + Ratio(K[i + d + 1] - u, R) * B[d - 1][i + 1];
        B1[d][i] = d * (Ratio(B[d - 1][i], L) - Ratio(B[d - 1][i + 1], R));
        B2[d][i] = d * (Ratio(B1[d - 1][i], L) - Ratio(B1[d - 1][i + 1], R));
      }
    N.assign(B[Order - 1].begin(), B[Order - 1].begin() + Count);
    D1.assign(B1[Order - 1].begin(), B1[Order - 1].begin() + Count);
    D2.assign(B2[Order - 1].begin(), B2[Order - 1].begin() + Count);
  }
};

std::vector<double> Knots(const TBSplineSurface& S, bool U) {
  const int Total = U ? S.NumU() + S.OrderU() : S.NumV() + S.OrderV();
  std::vector<double> K(Total);
  for (int j = 0; j < Total; ++j) K[j] = U ? S.KnotU(j) : S.KnotV(j);
  return K;
}

TSurfaceDerivatives Reference(const TBSplineSurface& S, double u, double v) {
  const TReferenceBasis Bu(Knots(S, true), S.NumU(), S.OrderU(), u);
  const TReferenceBasis Bv(Knots(S, false), S.NumV(), S.OrderV(), v);
  TSurfaceDerivatives R;
  auto Add = [](TMVector& Out, double W, const TMVector& P) {
    Out.X += W * P.X;
    Out.Y += W * P.Y;
    Out.Z += W * P.Z;
  };
  for (int i = 0; i < S.NumU(); ++i)
    for (int j = 0; j < S.NumV(); ++j) {
      const TMVector P = S.VectorAt(i, j);
      Add(R.Q, Bu.N[i] * Bv.N[j], P);
      Add(R.Qu, Bu.D1[i] * Bv.N[j], P);
      Add(R.Qv, Bu.N[i] * Bv.D1[j], P);
      Add(R.Quu, Bu.D2[i] * Bv.N[j], P);
      Add(R.Qvv, Bu.N[i] * Bv.D2[j], P);
      Add(R.Quv, Bu.D1[i] * Bv.D1[j], P);
    }
  return R;
}

// Relative to the size of the value (derivatives over short spans grow large) and of the net (second
// derivatives are differences of control points).
void ExpectClose(const TMVector& A, const TMVector& B, double NetSize, const std::string& Where) {
  const double Scale = 1 + NetSize + std::max({std::abs(B.X), std::abs(B.Y), std::abs(B.Z)});
  EXPECT_NEAR(A.X, B.X, 1e-13 * Scale) << Where;
  EXPECT_NEAR(A.Y, B.Y, 1e-13 * Scale) << Where;
  EXPECT_NEAR(A.Z, B.Z, 1e-13 * Scale) << Where;
}

void ExpectSurfaceAt(TBSplineSurface& S, double u, double v, const std::string& Name) {
  const std::string Where = Name + " at (" + std::to_string(u) + ", " + std::to_string(v) + ")";
  const TSurfaceDerivatives R = Reference(S, u, v);
  const TMaxMin Box = S.Size();
  const double Size = std::max({Box.MaxX - Box.MinX, Box.MaxY - Box.MinY, Box.MaxZ - Box.MinZ});
  ExpectClose(S.Fuv(u, v), R.Q, Size, Where + " Fuv");
  const TSurfaceDerivatives D = S.Derivatives(u, v);
  ExpectClose(D.Q, R.Q, Size, Where + " Q");
  ExpectClose(D.Qu, R.Qu, Size, Where + " Qu");
  ExpectClose(D.Qv, R.Qv, Size, Where + " Qv");
  ExpectClose(D.Quu, R.Quu, Size, Where + " Quu");
  ExpectClose(D.Qvv, R.Qvv, Size, Where + " Qvv");
  ExpectClose(D.Quv, R.Quv, Size, Where + " Quv");
}

// A wavy net with weights that are not 1 (a rational surface's weights are kept, not applied).
void FillNet(TBSplineSurface& S, unsigned Seed) {
  std::mt19937 Random(Seed);
  std::uniform_real_distribution<double> Jitter(-0.3, 0.3), Weight(0.5, 2);
  for (int i = 0; i < S.NumU(); ++i)
    for (int j = 0; j < S.NumV(); ++j) {
      TRPoint* P = S.GetPoint(i, j);
      P->XYZ(i + Jitter(Random), j + Jitter(Random), std::sin(0.3 * i) * std::cos(0.2 * j) + Jitter(Random));
      P->R = Weight(Random);
    }
}

// Ascending knots with the ends clamped (or not) and some inner knots doubled.
std::vector<double> NonUniformKnots(int Count, int Order, bool Clamped, unsigned Seed) {
  std::mt19937 Random(Seed);
  std::uniform_real_distribution<double> Step(0.2, 1.7);
  std::vector<double> K(Count + Order);
  K[0] = Clamped ? 0 : -1.3;
  for (size_t j = 1; j < K.size(); ++j) {
    const bool End = static_cast<int>(j) < Order || static_cast<int>(j) > Count;
    const bool Repeat = j % 7 == 0 && static_cast<int>(j) > Order && static_cast<int>(j) < Count - 1;
    K[j] = K[j - 1] + ((Clamped && End) || Repeat ? 0 : Step(Random));
  }
  return K;
}

struct TNetCase {
  const char* Name;
  int NumU, NumV, OrderU, OrderV;
  TKnotType Type;
  bool Clamped; // for non-uniform knots
  bool Rational;
};

// The parameters a surface is asked for: parameter lines (one U for many V, as shading meshes and
// sections sample), every knot inside the range, both ends, and scattered pairs.
std::vector<std::pair<double, double>> Parameters(TBSplineSurface& S) {
  const double u0 = S.MinU(), u1 = S.MaxU(), v0 = S.MinV(), v1 = S.MaxV();
  std::vector<std::pair<double, double>> P;
  for (int a = 0; a <= 6; ++a)
    for (int b = 0; b <= 9; ++b) P.emplace_back(u0 + (u1 - u0) * a / 6, v0 + (v1 - v0) * b / 9);
  for (int b = 0; b <= 9; ++b)
    for (int a = 0; a <= 6; ++a) P.emplace_back(u0 + (u1 - u0) * a / 6, v0 + (v1 - v0) * b / 9);
  for (int j = 0; j < S.NumU() + S.OrderU(); ++j)
    if (S.KnotU(j) >= u0 && S.KnotU(j) <= u1) P.emplace_back(S.KnotU(j), v0 + 0.37 * (v1 - v0));
  for (int j = 0; j < S.NumV() + S.OrderV(); ++j)
    if (S.KnotV(j) >= v0 && S.KnotV(j) <= v1) P.emplace_back(u1, S.KnotV(j));
  for (const double u : {u0, u1})
    for (const double v : {v0, v1}) P.emplace_back(u, v);
  std::mt19937 Random(7);
  std::uniform_real_distribution<double> F(0, 1);
  for (int k = 0; k < 40; ++k) P.emplace_back(u0 + (u1 - u0) * F(Random), v0 + (v1 - v0) * F(Random));
  return P;
}

TEST(BSplineSurfaceEvaluation, PointsAndDerivativesMatchTheRecursionOnEveryKindOfNet) {
  const TNetCase Cases[] = {
      {"open bicubic 50x40", 50, 40, 4, 4, ktOpen, true, false},
      {"open bicubic 50x40, rational", 50, 40, 4, 4, ktOpen, true, true},
      {"periodic linear x quadratic 50x40", 50, 40, 2, 3, ktPeriodic, false, false},
      {"non-uniform clamped quintic x cubic", 23, 17, 6, 4, ktNonUniform, true, false},
      {"non-uniform unclamped cubic x quadratic, rational", 19, 21, 4, 3, ktNonUniform, false, true},
      {"Bezier 6x5", 6, 5, 6, 5, ktBezier, true, false},
      {"open bicubic 240x180", 240, 180, 4, 4, ktOpen, true, false},
  };
  for (const TNetCase& C : Cases) {
    TBSplineSurface S(C.NumU, C.NumV);
    FillNet(S, static_cast<unsigned>(C.NumU * 31 + C.OrderU));
    S.SetKnotType(C.Type);
    if (C.Type != ktBezier) {
      S.SetOrderU(C.OrderU);
      S.SetOrderV(C.OrderV);
    }
    if (C.Type == ktNonUniform) {
      S.SetKnotsU(NonUniformKnots(C.NumU, C.OrderU, C.Clamped, 1));
      S.SetKnotsV(NonUniformKnots(C.NumV, C.OrderV, C.Clamped, 2));
    }
    S.SetNURBS(C.Rational);
    S.CalcKnots();
    for (const auto& [u, v] : Parameters(S)) ExpectSurfaceAt(S, u, v, C.Name);
  }
}

TEST(BSplineSurfaceEvaluation, ChangesBetweenCallsAtTheSameParameterAreSeen) {
  TBSplineSurface S(8, 7);
  FillNet(S, 3);
  S.CalcKnots();
  const double u = 0.4 * S.MaxU(), v = 0.7 * S.MaxV();
  ExpectSurfaceAt(S, u, v, "first");

  // Each step keeps the parameters and changes what they evaluate to.
  struct TStep {
    const char* Name;
    std::function<void()> Change;
    bool Rebuild; // Fuv reads the knots as they are: the caller rebuilds after a change
  } Steps[] = {
      {"moved point", [&] { S.GetPoint(3, 4)->Z += 2.5; }, false},
      {"order", [&] { S.SetOrderU(3); }, true},
      {"knot type", [&] { S.SetKnotType(ktPeriodic); }, true},
      {"knots", [&] {
         S.SetKnotType(ktNonUniform);
         S.SetKnotsU(NonUniformKnots(S.NumU(), S.OrderU(), true, 9));
       }, false},
      {"one knot", [&] { S.SetKnotV(5, 0.5 * (S.KnotV(4) + S.KnotV(6))); }, false},
      {"removed row", [&] { S.RemoveU(1); }, true},
      {"flipped", [&] { S.FlipUV(); }, true},
  };
  for (TStep& Step : Steps) {
    Step.Change();
    if (Step.Rebuild) S.CalcKnots();
    // Still inside the range after the change.
    const double su = std::clamp(u, S.MinU(), S.MaxU()), sv = std::clamp(v, S.MinV(), S.MaxV());
    ExpectSurfaceAt(S, su, sv, Step.Name);
  }
}

TEST(BSplineSurfaceEvaluation, AParameterOutsideTheKnotsStillRaisesAndLeavesNothingBehind) {
  TBSplineSurface S(6, 5);
  FillNet(S, 5);
  S.CalcKnots();
  const double u = 0.5 * S.MaxU(), v = 0.25 * S.MaxV();
  ExpectSurfaceAt(S, u, v, "before");
  EXPECT_THROW(S.Fuv(S.MaxU() + 1, v), Exception);
  EXPECT_THROW(S.Derivatives(u, S.MinV() - 1), Exception);
  EXPECT_THROW(S.Fuv(std::nan(""), v), Exception);
  ExpectSurfaceAt(S, u, v, "after");
  ExpectSurfaceAt(S, S.MaxU(), v, "end");
}

} // namespace
} // namespace hulvane
