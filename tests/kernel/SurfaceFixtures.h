#pragma once
// B-spline surfaces and curves for the surface construction, knot, list and patch tests, and the
// checks they share: the message of a failing call, vector closeness, and "same surface" over a
// grid of samples.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "kernel/BSplineSurface.h"
#include "kernel/KernelFixtures.h"

namespace hulvane::testing {

inline std::string FailureText(const std::function<void()>& F) { return MessageOf<Exception>(F); }

inline void ExpectSameVector(const TMVector& A, const TMVector& B, double Tolerance, const std::string& What = "") {
  SCOPED_TRACE(What);
  ExpectNearVector(A, B, Tolerance);
}

// A doubly curved net: X along U, Y along V, Z a bump that differs in every point.
inline void FillCurvedNet(TBSplineSurface& S) {
  for (int I = 0; I < S.NumU(); ++I)
    for (int J = 0; J < S.NumV(); ++J)
      S.GetPoint(I, J)->XYZ(I + 0.1 * J * J, J - 0.05 * I * J, 0.3 * I * J - 0.2 * I * I + 0.1 * ((I * 7 + J * 3) % 5));
}

// An open surface of the given size and orders on the curved net, knots current.
inline std::unique_ptr<TBSplineSurface> MakeOpenSurface(int NumU, int NumV, int OrderU = 4, int OrderV = 4) {
  auto S = std::make_unique<TBSplineSurface>(NumU, NumV);
  S->SetOrderU(OrderU);
  S->SetOrderV(OrderV);
  FillCurvedNet(*S);
  S->CalcKnots();
  return S;
}

// A non-uniform surface with the given knot vectors (orders from their lengths).
inline std::unique_ptr<TBSplineSurface> MakeNonUniformSurface(int NumU, int NumV, std::vector<double> KnotU,
                                                              std::vector<double> KnotV) {
  auto S = std::make_unique<TBSplineSurface>(NumU, NumV);
  S->SetKnotType(ktNonUniform);
  S->SetOrderU(static_cast<int>(KnotU.size()) - NumU);
  S->SetOrderV(static_cast<int>(KnotV.size()) - NumV);
  S->SetKnotsU(std::move(KnotU));
  S->SetKnotsV(std::move(KnotV));
  FillCurvedNet(*S);
  return S;
}

// Expects A(u, v) = B(MapU(u), MapV(v)) on an N x N grid over A's range.
inline void ExpectSameSurface(TBSplineSurface& A, TBSplineSurface& B, double Tolerance,
                              const std::function<double(double)>& MapU = [](double u) { return u; },
                              const std::function<double(double)>& MapV = [](double v) { return v; }, int N = 7) {
  A.CalcKnots();
  for (int i = 0; i <= N; ++i)
    for (int j = 0; j <= N; ++j) {
      const double u = A.MinU() + A.dU() * i / N, v = A.MinV() + A.dV() * j / N;
      ExpectSameVector(A.Fuv(u, v), B.Fuv(MapU(u), MapV(v)), Tolerance,
                       "at (" + std::to_string(u) + ", " + std::to_string(v) + ")");
    }
}

inline std::vector<double> KnotsOf(const TBSplineSurface& S, TTType Direction) {
  const int Count = Direction == ttU ? S.NumU() + S.OrderU() : S.NumV() + S.OrderV();
  std::vector<double> Result;
  for (int i = 0; i < Count; ++i) Result.push_back(Direction == ttU ? S.KnotU(i) : S.KnotV(i));
  return Result;
}

inline void ExpectKnots(const TBSplineSurface& S, TTType Direction, const std::vector<double>& Expected) {
  const std::vector<double> Actual = KnotsOf(S, Direction);
  ASSERT_EQ(Actual.size(), Expected.size());
  for (size_t i = 0; i < Expected.size(); ++i) EXPECT_NEAR(Actual[i], Expected[i], 1e-12) << "knot " << i;
}

} // namespace hulvane::testing
