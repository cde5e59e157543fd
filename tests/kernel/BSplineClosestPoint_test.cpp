#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kernel/BSplineClosestPoint.h"
#include "kernel/BSplineTestCurves.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::CurvePoint;
using testing::ExpectNearVector;
using testing::MakeArch;
using testing::MakeBSpline;
using testing::MakeRandomBSpline;
using testing::RecordingGraphics;

double Distance(const TMVector& A, const TMVector& B) { return DistanceBetweenPoints(A, B); }

TEST(BSplineClosestPoint, APointOnTheCurveGivesItselfAndItsParameter) {
  auto Curve = MakeBSpline(4, {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 1, 0}, {4, 0, 0}, {5, 1, 1}});
  for (double T0 : {0.0, 0.37, 1.5, 2.2, 3.0}) {
    const TMVector P = CurvePoint(*Curve, T0);
    double T = -1;
    const TMVector Q = BSplineClosestPoint(*Curve, P, T);
    ExpectNearVector(Q, P, 1e-6);
    EXPECT_NEAR(T, T0, 1e-5) << T0;
  }
}

TEST(BSplineClosestPoint, APointBeyondTheEndGivesTheEndPoint) {
  auto Arch = MakeArch();
  double T = -1;
  ExpectNearVector(BSplineClosestPoint(*Arch, {5, -1, 0}, T), {3, 0, 0});
  EXPECT_EQ(T, 1);
  ExpectNearVector(BSplineClosestPoint(*Arch, {-2, -1, 0}, T), {0, 0, 0});
  EXPECT_EQ(T, 0);
  ExpectNearVector(BSplineClosestPoint(*Arch, {1.5, 10, 0}), CurvePoint(*Arch, 0.5), 1e-9);
}

TEST(BSplineClosestPoint, AgreesWithDenseSamplingOnRandomCurves) {
  for (unsigned Seed = 31; Seed <= 40; ++Seed) {
    const int Order = 3 + static_cast<int>(Seed % 3);
    auto Curve = MakeRandomBSpline(Seed, Order, 6, Seed % 2 == 0);
    SCOPED_TRACE(::testing::Message() << "seed " << Seed << ", order " << Order);
    std::mt19937 Random(Seed);
    std::uniform_real_distribution<double> Coord(-1.5, 1.5);
    for (int k = 0; k < 4; ++k) {
      const TMVector P{2.5 + 2 * Coord(Random), Coord(Random), Coord(Random)};
      double T = 0;
      const TMVector Q = BSplineClosestPoint(*Curve, P, T);
      ExpectNearVector(Q, CurvePoint(*Curve, T), 1e-12);
      double Dense = std::numeric_limits<double>::max();
      for (int i = 0; i <= 1500; ++i)
        Dense = std::min(Dense, Distance(P, CurvePoint(*Curve, Curve->MinT() + Curve->dT() * i / 1500)));
      // Newton refines within the best sample's window: it may find a local minimum there, but
      // never one worse than the dense sampling by more than the sampling's own error.
      EXPECT_LE(Distance(P, Q), Dense + 1e-6);
    }
  }
}

// Newton from the best sample may head for a farther point (the squared distance is not convex
// there); a step is kept only when it comes closer, so the answer is never worse than that sample.
TEST(BSplineClosestPoint, NeverFartherThanTheBestSampleEndsIncluded) {
  struct TCase {
    std::vector<TMVector> Points;
    TMVector P;
    double Distance, T; // the true minimum
  };
  const TCase Cases[] = {
      {{{-1, 3, 0}, {-2, 1, 0}, {1, 1, 0}, {2, 0, 0}, {1, -1, 0}}, {-1, -3, 0}, std::sqrt(8.0), 2},
      {{{0, 1, 0}, {-1, -1, 0}, {2, -1, 0}, {-1, -3, 0}, {1, -2, 0}}, {3, 2, 0}, std::sqrt(10.0), 0},
  };
  for (const TCase& C : Cases) {
    TBSpline Curve(4);
    for (const TMVector& Q : C.Points) Curve.Add(Q);
    Curve.CalcKnot();
    double Dense = std::numeric_limits<double>::max();
    for (int i = 0; i <= 4000; ++i)
      Dense = std::min(Dense, Distance(C.P, CurvePoint(Curve, Curve.MinT() + Curve.dT() * i / 4000)));
    ASSERT_NEAR(Dense, C.Distance, 1e-9);
    double T = -1;
    const TMVector Q = BSplineClosestPoint(Curve, C.P, T);
    EXPECT_NEAR(Distance(Q, C.P), C.Distance, 1e-9);
    EXPECT_NEAR(T, C.T, 1e-9);
    ExpectNearVector(Q, CurvePoint(Curve, T), 1e-12);
  }
}

TEST(BSplineClosestPoint, ToALineAndToTheMouseRay) {
  auto Arch = MakeArch(); // top at (1.5, 1.5, 0)
  const TMVectorLine Line{{-10, 3, 2}, {4, 0, 0}};
  double T = 0;
  ExpectNearVector(BSplineClosestPointToLine(*Arch, Line, T), {1.5, 1.5, 0}, 1e-6);
  EXPECT_NEAR(T, 0.5, 1e-6);
  // The arch is x = 3t, y = 6t(1 - t): a vertical ray through (1, 4/3) meets it at t = 1/3.
  const TMVectorLine Ray{{1, 4.0 / 3, 50}, {0, 0, -3}};
  ExpectNearVector(BSplineClosestPointToLine(*Arch, Ray, T), {1, 4.0 / 3, 0}, 1e-6);
  EXPECT_NEAR(T, 1.0 / 3, 1e-6);

  RecordingGraphics View; // at scale 3, pixel (3, -4) is (1, 4/3) seen along -Z
  View.Scale = 3;
  const TMVector M = BSplineClosestPointToMouse(TPoint{3, -4}, *Arch, View, T);
  ExpectNearVector(M, {1, 4.0 / 3, 0}, 1e-6);
  ExpectNearVector(M, CurvePoint(*Arch, T), 1e-12);
}

TEST(BSplineClosestPoint, DegenerateCurvesAnswerWithoutFailing) {
  TBSpline Empty(4);
  double T = 5;
  ExpectNearVector(BSplineClosestPoint(Empty, {1, 1, 1}, T), {0, 0, 0});
  EXPECT_EQ(T, 0);
  auto Short = MakeBSpline(4, {{1, 1, 1}, {2, 2, 2}});
  ExpectNearVector(BSplineClosestPointToLine(*Short, TMVectorLine{{0, 0, 0}, {1, 0, 0}}), {0, 0, 0});
  EXPECT_EQ(BSplinePlaneIntersections(TMPlane{{1, 0, 0}, 1.5}, *Short), nullptr);
  // A point of the curve itself, reached from a zero-length line direction.
  auto Arch = MakeArch();
  const TMVector Q = BSplineClosestPointToLine(*Arch, TMVectorLine{{3, 0, 0}, {0, 0, 0}}, T);
  ExpectNearVector(Q, {3, 0, 0}, 1e-6);

  // An unclamped curve: the Greville abscissae of its last points lie beyond its range.
  auto Periodic = MakeBSpline(3, {{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 1, 0}, {4, -1, 0}});
  Periodic->SetKnotType(ktPeriodic);
  const auto Points = BSplinePlaneIntersections(TMPlane{{1, 0, 0}, 3.2}, *Periodic);
  ASSERT_NE(Points, nullptr);
  ASSERT_EQ(Points->Count(), 1);
  EXPECT_NEAR(Points->First()->X, 3.2, 1e-6);
  EXPECT_LE(Points->First()->T, Periodic->MaxT());
  ExpectNearVector(BSplineClosestPoint(*Periodic, {9, 0, 0}, T), CurvePoint(*Periodic, 5));
  EXPECT_EQ(T, 5);
}

// ---------------------------------------------------------------------------------------------
// Plane crossings

TEST(BSplinePlaneIntersections, ASingleCrossingLiesInItsSpan) {
  auto Curve = MakeBSpline(4, {{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 1, 0}, {4, 0, 0}, {5, 2, 0}});
  const TMPlane Plane{{1, 0, 0}, 2.3};
  const auto Points = BSplinePlaneIntersections(Plane, *Curve);
  ASSERT_NE(Points, nullptr);
  ASSERT_EQ(Points->Count(), 1);
  const TRPoint& P = *Points->First();
  EXPECT_NEAR(P.X, 2.3, 1e-6);
  ExpectNearVector(PointToVector(P), CurvePoint(*Curve, P.T), 1e-12);
  // X runs monotonically from 0 to 5 over [0, 3]: 2.3 lies in the span [1, 2].
  EXPECT_GT(P.T, 1);
  EXPECT_LT(P.T, 2);
}

TEST(BSplinePlaneIntersections, AllCrossingsOfAWavyCurveInOrder) {
  auto Curve = MakeBSpline(4, {{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 1, 0}, {4, -1, 0}, {5, 1, 0}, {6, 0, 0}});
  const auto Points = BSplinePlaneIntersections(TMPlane{{0, 1, 0}, 0}, *Curve);
  ASSERT_NE(Points, nullptr);
  // Dense sampling counts the sign changes of Y.
  int Changes = 0;
  double Previous = CurvePoint(*Curve, 1e-9).Y;
  for (int i = 1; i <= 4000; ++i) {
    const double Y = CurvePoint(*Curve, Curve->MaxT() * i / 4000).Y;
    if ((Y > 0) != (Previous > 0) && std::fabs(Y) > 1e-12) ++Changes;
    if (std::fabs(Y) > 1e-12) Previous = Y;
  }
  // Both ends lie on the plane as well.
  ASSERT_EQ(Points->Count(), Changes + 2);
  for (int i = 0; i < Points->Count(); ++i) {
    EXPECT_NEAR(Points->GetPoint(i)->Y, 0, 1e-6);
    if (i > 0) {
      EXPECT_GT(Points->GetPoint(i)->T, Points->GetPoint(i - 1)->T);
    }
  }
}

TEST(BSplinePlaneIntersections, ACrossingOnAHalfBoundaryIsReportedOnce) {
  // A straight line through evenly spaced control points: Greville abscissae 0, 1/3, 1, 2, 8/3, 3
  // map to x = 0, 1, 3, 6, 8, 9; the first half boundary after 1/3 lies at t = 2/3, x = 2.
  auto Curve = MakeBSpline(4, {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {6, 0, 0}, {8, 0, 0}, {9, 0, 0}});
  ExpectNearVector(CurvePoint(*Curve, 2.0 / 3), {2, 0, 0}, 1e-12);
  const auto Points = BSplinePlaneIntersections(TMPlane{{1, 0, 0}, 2}, *Curve);
  ASSERT_NE(Points, nullptr);
  EXPECT_EQ(Points->Count(), 1);
  EXPECT_NEAR(Points->First()->T, 2.0 / 3, 1e-9);
}

TEST(BSplinePlaneIntersections, MissingTouchingAndTurningBack) {
  auto Arch = MakeArch(); // y from 0 up to 1.5 and back
  EXPECT_EQ(BSplinePlaneIntersections(TMPlane{{0, 1, 0}, 2}, *Arch), nullptr);
  EXPECT_EQ(BSplinePlaneIntersections(TMPlane{{0, 0, 1}, 1}, *Arch), nullptr);

  // Crossing twice, in two different halves.
  const auto Twice = BSplinePlaneIntersections(TMPlane{{0, 1, 0}, 1.2}, *Arch);
  ASSERT_NE(Twice, nullptr);
  ASSERT_EQ(Twice->Count(), 2);
  EXPECT_NEAR(Twice->GetPoint(0)->Y, 1.2, 1e-6);
  EXPECT_NEAR(Twice->GetPoint(1)->Y, 1.2, 1e-6);
  EXPECT_NEAR(Twice->GetPoint(0)->X + Twice->GetPoint(1)->X, 3, 1e-6);
}

TEST(BSplinePlaneIntersections, ACurveTurningBackWithinOneHalf) {
  // x = 3t, y = 9t(1 - t)^2 + 3t^2(1 - t): the top lies at t = (30 - sqrt(252)) / 36, inside the
  // half [1/3, 1/2] between two Greville abscissae, where both ends lie below any plane near it.
  auto Curve = MakeBSpline(4, {{0, 0, 0}, {1, 3, 0}, {2, 1, 0}, {3, 0, 0}});
  const double TopT = (30 - std::sqrt(252.0)) / 36;
  const double Top = CurvePoint(*Curve, TopT).Y;

  const auto Twice = BSplinePlaneIntersections(TMPlane{{0, 1, 0}, Top - 0.01}, *Curve);
  ASSERT_NE(Twice, nullptr);
  ASSERT_EQ(Twice->Count(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(Twice->GetPoint(i)->Y, Top - 0.01, 1e-6);
  EXPECT_LT(Twice->GetPoint(0)->T, TopT);
  EXPECT_GT(Twice->GetPoint(1)->T, TopT);

  // Touching: Newton creeps towards the double root from both sides and stops once |f| <= 1e-6,
  // so the points found lie on the plane and close to the top.
  const auto Touch = BSplinePlaneIntersections(TMPlane{{0, 1, 0}, Top}, *Curve);
  ASSERT_NE(Touch, nullptr);
  ASSERT_GE(Touch->Count(), 1);
  ASSERT_LE(Touch->Count(), 2);
  for (int i = 0; i < Touch->Count(); ++i) {
    EXPECT_NEAR(Touch->GetPoint(i)->Y, Top, 1e-6);
    EXPECT_NEAR(Touch->GetPoint(i)->T, TopT, 1e-3);
  }
  EXPECT_EQ(BSplinePlaneIntersections(TMPlane{{0, 1, 0}, Top + 0.01}, *Curve), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Greville abscissae

TEST(GrevilleAbscissae, OfTheOpenCubicOfSixPoints) {
  const std::vector<double> K = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
  const auto G = GrevilleAbscissae(6, 4, K);
  const std::vector<double> Expected = {0, 1.0 / 3, 1, 2, 8.0 / 3, 3};
  ASSERT_EQ(G->Count(), 6);
  for (size_t j = 0; j < Expected.size(); ++j) EXPECT_NEAR(G->Values()[j], Expected[j], 1e-15);

  auto Curve = MakeBSpline(4, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}});
  EXPECT_EQ(BSplineGrevilleAbscissae(*Curve)->Values(), G->Values());
  // Order 1 has no interior knots to average: the middle of each span.
  EXPECT_EQ(GrevilleAbscissae(2, 1, std::vector<double>{0, 1, 2})->Values(), (std::vector<double>{0.5, 1.5}));
}

} // namespace
} // namespace hulvane
