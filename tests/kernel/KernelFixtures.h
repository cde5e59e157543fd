#pragma once
// Small builders shared by the kernel tests.
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "kernel/Curve.h"
#include "kernel/Surface.h"

namespace hulvane::testing {

inline std::unique_ptr<TPolyline> MakePolyline(std::initializer_list<TMVector> Points) {
  auto Line = std::make_unique<TPolyline>();
  for (const auto& P : Points) Line->Add(P);
  return Line;
}

inline TMVector At(const TPolyline& Line, int Index) {
  const TRPoint& P = *Line.GetPoint(Index);
  return {P.X, P.Y, P.Z};
}

// Whether two positions are the same within 1e-9.
inline bool Near(const TMVector& A, const TMVector& B) { return DistanceBetweenPoints(A, B) < 1e-9; }

inline void ExpectNearVector(const TMVector& Actual, const TMVector& Expected, double Tolerance = 1e-12) {
  EXPECT_NEAR(Actual.X, Expected.X, Tolerance);
  EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance);
  EXPECT_NEAR(Actual.Z, Expected.Z, Tolerance);
}

// The same check with the looser default that computed curve and plane quantities need.
inline void ExpectCloseVector(const TMVector& Actual, const TMVector& Expected, double Tolerance = 1e-9) {
  ExpectNearVector(Actual, Expected, Tolerance);
}

// The mesh point (I, J) is P within the tolerance; a failure names the point.
inline void ExpectAt(const TMesh& Mesh, int I, int J, const TMVector& P, double Tolerance = 1e-12) {
  const TMVector Q = Mesh.VectorAt(I, J);
  EXPECT_NEAR(Q.X, P.X, Tolerance) << I << "," << J;
  EXPECT_NEAR(Q.Y, P.Y, Tolerance) << I << "," << J;
  EXPECT_NEAR(Q.Z, P.Z, Tolerance) << I << "," << J;
}

// The message of the exception F raises, or "" when it raises none. Another kind of exception
// than Caught passes through and fails the test.
template <typename Caught = std::exception>
std::string MessageOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const Caught& E) {
    return E.what();
  }
  return {};
}

// A curve whose points are evaluated exactly (not on its digitised line): the parabola
// y = x^2 for x from 0 to 2, parameter t = x. Ft stores the parameter in the point's T, as the
// B-spline curve does. Its ResultLine is a coarse digitisation of NumSamples points.
class ParabolaCurve : public TPolyline {
public:
  static constexpr TClassDescriptor ClassInfo{"ParabolaCurve", &TPolyline::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  int NumSamples = 5;
  int Evaluations = 0;

  double MinT() const override { return 0; }
  double MaxT() const override { return 2; }
  std::unique_ptr<TRPoint> Ft(double T) override {
    ++Evaluations;
    if (!(T >= 0 && T <= 2)) return nullptr;
    auto P = std::make_unique<TRPoint>(TMVector{T, T * T, 0});
    P->T = T;
    return P;
  }
  std::unique_ptr<TPolyline> ResultLine() const override {
    auto Line = std::make_unique<TPolyline>();
    for (int i = 0; i < NumSamples; ++i) {
      const double T = 2.0 * i / (NumSamples - 1);
      Line->Add(T, T * T, 0)->T = T;
    }
    return Line;
  }
};

} // namespace hulvane::testing
