/*
 * Checks B-spline interpolation and least-squares fitting of point lists, along with the text form
 * of end conditions and continuities. Most tests build a small polyline, pass it to one of the
 * routines, and evaluate the resulting curve at the parameter where a data point must lie, or
 * inspect its control points directly. That parameter depends on the kind of interpolation: a
 * whole number, a knot, an average of knots or a share of the chord length. Degenerate data are
 * covered too: interpolation raises an exception for a singular system, while the least-squares
 * fit returns null.
 */
#include "kernel/BSplineInterpolation.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Exception.h"
#include "kernel/BSplineOperations.h"
#include "kernel/BSplineTestCurves.h"
#include "kernel/KernelFixtures.h"

namespace hulvane {
namespace {

using testing::At;
using testing::CurvePoint;
using testing::ExpectNearVector;
using testing::UsedKnots;
using testing::MakePolyline;

// Distance from P to the infinite line through A and B, as the length of the cross product of the
// unit direction and the vector from A to P. VectorSubtract(A, B) gives B - A. For the line from
// (0, 0, 0) to (3, 0, 0) and P = (1, 2, 0), the product of (1, 0, 0) and (1, 2, 0) is (0, 0, 2),
// so the distance is 2. A and B must differ, or there is no direction.
double DistanceToLine(const TMVector& P, const TMVector& A, const TMVector& B) {
  const TMVector D = NormaliseVector(VectorSubtract(A, B));
  const TMVector V = VectorSubtract(A, P);
  return VectorLength(CrossProduct(D, V));
}

// An uneven, non-planar set of points.
std::unique_ptr<TPolyline> Wave() {
  return MakePolyline({{0, 0, 0}, {1, 0.8, 0.1}, {2.5, 1.0, 0.3}, {3, 0.2, 0.2}, {4.2, -0.5, 0}, {5, 0, -0.2}});
}

constexpr TEndCondition Natural{ecNatural, {}};
constexpr TEndCondition Bessel{ecBessel, {}};

TEST(InterpolateBSpline, FourCollinearPointsFirstOrderBesselGiveAStraightCubic) {
  auto Points = MakePolyline({{0, 0, 0}, {1, 2, 2}, {3, 6, 6}, {3.5, 7, 7}});
  auto Curve = InterpolateBSpline(*Points, icFirstOrder, Bessel, Bessel, false);
  // Four points give three cubic Bezier segments sharing their joints: 3 * 3 + 1 = 10 control
  // points. The knots number 10 + 4 = 14, with each inner one tripled.
  ASSERT_EQ(Curve->Count(), 10);
  EXPECT_EQ(Curve->Order(), 4);
  EXPECT_EQ(Curve->KnotType(), ktNonUniform);
  EXPECT_EQ(UsedKnots(*Curve), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3}));
  for (const TRPoint* P : *Curve) EXPECT_LT(DistanceToLine(PointToVector(*P), {0, 0, 0}, {1, 2, 2}), 1e-12);
  for (int i = 0; i <= 30; ++i)
    EXPECT_LT(DistanceToLine(CurvePoint(*Curve, i / 10.0), {0, 0, 0}, {1, 2, 2}), 1e-12);
  for (int i = 0; i < 4; ++i) ExpectNearVector(CurvePoint(*Curve, i), At(*Points, i), 1e-12);
}

// Every kind of interpolation passes through every data point at the parameter the kind gives it.
TEST(InterpolateBSpline, PassesThroughEveryPoint) {
  for (const auto& Points : {Wave(), MakePolyline({{0, 0, 0}, {1, 2, 0}, {3, 1, 1}})}) {
  const int N = Points->Count();
  const TEndCondition Clamped{ecClamped, {1, 0.5, 0}};
  const TEndCondition ClampedEnd{ecClamped, {-1, 0, 0.2}};
  const TEndCondition Starts[] = {Natural, Bessel, Clamped};
  const TEndCondition Ends[] = {Natural, Bessel, ClampedEnd};
  for (auto Continuity : {icFirstOrder, icSecondOrder, icSecondOrderPiecewise})
    for (bool Chord : {false, true})
      for (const auto& S : Starts)
        for (const auto& E : Ends) {
          SCOPED_TRACE(::testing::Message() << "continuity " << int(Continuity) << " chord " << Chord << " ends "
                                          << int(S.Kind) << int(E.Kind));
          // The chord option moves the knots of the icSecondOrder curve, which is why its
          // parameter is read from the curve. For the two Bezier kinds point i stays at parameter
          // i with or without it.
          auto Curve = InterpolateBSpline(*Points, Continuity, S, E, Chord);
          for (int i = 0; i < N; ++i) {
            // Bezier segments meet at the knots; the curvature-continuous cubic has its point i on
            // Knot[i + 3].
            const double T = Continuity == icSecondOrder ? Curve->Knot(i + 3) : i;
            ExpectNearVector(CurvePoint(*Curve, T), At(*Points, i), 1e-9);
          }
        }
  auto Greville = InterpolateBSpline(*Points, icGrevilleAbscissae, Natural, Natural, false);
  // A cubic needs four points; three give the quadratic through them.
  const int Order = std::min(N, 4);
  EXPECT_EQ(Greville->Order(), Order);
  auto Chord = InterpolateBSplineChordLength(Order, *Points);
  double Length = Points->Length(), Run = 0;
  for (int i = 0; i < N; ++i) {
    double g = 0;
    // Point i lies at its Greville abscissa, the average of the Order - 1 knots after knot i.
    // Three points give order 3 and knots 0, 0, 0, 1, 1, 1, so the averages are 0, 1/2 and 1.
    for (int j = i + 1; j <= i + Order - 1; ++j) g += Greville->Knot(j);
    ExpectNearVector(CurvePoint(*Greville, g / (Order - 1)), At(*Points, i), 1e-9);
    // The chord-length curve has each point at its share of the polyline's length. For the
    // three-point set the chords are 2.236 and 2.449, so the middle point lies at 0.477 of MaxT.
    if (i > 0) Run += DistanceBetweenPoints(At(*Points, i - 1), At(*Points, i));
    ExpectNearVector(CurvePoint(*Chord, Run / Length * Chord->MaxT()), At(*Points, i), 1e-9);
  }
  }
}

// Two points have no neighbours to shape the ends: a free end gives the straight segment.
TEST(InterpolateBSpline, TwoPointsWithFreeEndsGiveTheStraightSegment) {
  auto Points = MakePolyline({{1, 1, 0}, {4, 5, 0}});
  for (auto Continuity : {icFirstOrder, icSecondOrder, icSecondOrderPiecewise, icGrevilleAbscissae})
    for (const auto& Ends : {Natural, Bessel})
      for (bool Chord : {false, true}) {
        auto Curve = InterpolateBSpline(*Points, Continuity, Ends, Ends, Chord);
        for (int i = 0; i <= 10; ++i) {
          const TMVector P = CurvePoint(*Curve, Curve->MinT() + Curve->dT() * i / 10);
          EXPECT_LT(DistanceToLine(P, {1, 1, 0}, {4, 5, 0}), 1e-12) << int(Continuity);
        }
        // A curve stuck at its first point would also have no distance to the line, so reaching
        // the second point is checked separately.
        ExpectNearVector(CurvePoint(*Curve, Curve->MaxT()), {4, 5, 0}, 1e-12);
      }
}

TEST(InterpolateBSpline, GrevilleIgnoresEndConditionsAndIsAlwaysCubic) {
  auto Points = Wave();
  auto A = InterpolateBSpline(*Points, icGrevilleAbscissae, {ecClamped, {5, 5, 5}}, Bessel, true);
  auto B = InterpolateBSplineGreville(*Points, 4);
  EXPECT_EQ(A->Order(), 4);
  EXPECT_EQ(A->KnotType(), ktOpen);
  EXPECT_TRUE(SameBSpline(*A, *B));
  // Fewer points than the order: a Bezier curve of the points' count.
  auto Short = InterpolateBSplineGreville(*MakePolyline({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), 4);
  EXPECT_EQ(Short->Order(), 3);
  // The curve passes through the middle point, which is therefore not its control point: 0.5 * y =
  // 1 puts that at (1, 2, 0).
  ExpectNearVector(CurvePoint(*Short, 0.5), {1, 1, 0}, 1e-12);
}

TEST(InterpolateBSpline, SecondOrderOnTwoPoints) {
  auto Points = MakePolyline({{0, 0, 0}, {3, 0, 0}});
  auto Line = InterpolateBSplineSecondOrder(*Points, Natural, Natural, false);
  EXPECT_EQ(Line->Order(), 2);
  EXPECT_EQ(Line->Count(), 2);
  const TEndCondition S{ecClamped, {1, 1, 0}}, E{ecClamped, {-1, 1, 0}};
  // With clamped ends the two points become a cubic Bezier whose inner control points are the end
  // points plus the vectors: (0, 0, 0) + (1, 1, 0) and (3, 0, 0) + (-1, 1, 0). The vectors are
  // offsets from the ends, so the second points back into the curve.
  auto Bezier = InterpolateBSplineSecondOrder(*Points, S, E, false);
  ASSERT_EQ(Bezier->Count(), 4);
  EXPECT_EQ(Bezier->KnotType(), ktOpen);
  ExpectNearVector(At(*Bezier, 1), {1, 1, 0}, 0);
  ExpectNearVector(At(*Bezier, 2), {2, 1, 0}, 0);
  auto Half = InterpolateBSplineSecondOrder(*Points, S, Natural, false);
  // A natural end has no second derivative, which puts this control point halfway between its
  // neighbours: ((1, 1, 0) + (3, 0, 0)) / 2 = (2, 0.5, 0).
  ExpectNearVector(At(*Half, 2), {2, 0.5, 0}, 1e-15);
}

TEST(InterpolateBSpline, SecondOrderThreePointsClampedSolvesTheMiddleDirectly) {
  auto Points = MakePolyline({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  const TEndCondition S{ecClamped, {0.3, 0.3, 0}}, E{ecClamped, {-0.3, 0.3, 0}};
  auto Curve = InterpolateBSplineSecondOrder(*Points, S, E, false);
  ASSERT_EQ(Curve->Count(), 5);
  ExpectNearVector(At(*Curve, 1), {0.3, 0.3, 0}, 1e-15);
  ExpectNearVector(At(*Curve, 3), {1.7, 0.3, 0}, 1e-15);
  // The clamps fix all control points but the middle one. At the inner knot the curve is a quarter
  // of each neighbour plus half the middle: 0.25 * 0.3 + 0.5 * y + 0.25 * 0.3 = 1 gives y = 1.7.
  ExpectNearVector(CurvePoint(*Curve, 1), {1, 1, 0}, 1e-12);
  // Symmetric data give a symmetric curve.
  EXPECT_NEAR(At(*Curve, 2).X, 1, 1e-12);
}

TEST(InterpolateBSpline, PiecewiseChordOptionOnEvenSpacingChangesNothing) {
  auto Points = MakePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}});
  auto A = InterpolateBSplinePiecewise(*Points, Natural, Bessel, false);
  auto B = InterpolateBSplinePiecewise(*Points, Natural, Bessel, true);
  // Four segments with four control points each, not the 13 that shared joints would give.
  EXPECT_EQ(A->Count(), 16);
  EXPECT_TRUE(SameBSpline(*A, *B));
}

TEST(InterpolateBSpline, PiecewiseIsCurvatureContinuousWithNaturalEnds) {
  auto Points = Wave();
  auto Curve = InterpolateBSplinePiecewise(*Points, Natural, Natural, true);
  ExpectNearVector(Curve->Derivatives(0).Qdd, {0, 0, 0}, 1e-9);
  ExpectNearVector(Curve->Derivatives(Curve->MaxT()).Qdd, {0, 0, 0}, 1e-9);
  // Across each joint the tangent direction and the curvature agree.
  for (int k = 1; k < Points->Count() - 1; ++k) {
    // Sampling just before and just after the joint compares the two segments themselves.
    // Direction and curvature are compared, not raw derivatives: each segment spans one unit of
    // parameter whatever its chord length, so derivatives may jump where the shape is smooth.
    const TFrenetFrame Before = Curve->Frenet(k - 1e-9), After = Curve->Frenet(k + 1e-9);
    ExpectNearVector(Before.Tangent, After.Tangent, 1e-6);
    EXPECT_NEAR(Before.Curvature, After.Curvature, 1e-5);
  }
}

TEST(InterpolateBSpline, ClampedEndVectorsSetTheEndTangents) {
  auto Points = Wave();
  const TEndCondition S{ecClamped, {0, 1, 0}}, E{ecClamped, {0, 0, 1}};
  auto First = InterpolateBSplineFirstOrder(*Points, S, E, false);
  ExpectNearVector(NormaliseVector(First->DerivativeFirst()), {0, 1, 0}, 1e-12);
  // The end vector leads from the last point to the control point before it, so the curve arrives
  // in the opposite direction.
  ExpectNearVector(NormaliseVector(First->DerivativeLast()), {0, 0, -1}, 1e-12);
  auto Second = InterpolateBSplineSecondOrder(*Points, S, E, false);
  ExpectNearVector(At(*Second, 1), {0, 1, 0}, 0);
  ExpectNearVector(At(*Second, Second->Count() - 2), VectorAdd(At(*Points, 5), {0, 0, 1}), 0);
}

TEST(InterpolateBSpline, SingularSystemsRaiseInsteadOfGivingNaNGeometry) {
  // With the chord option a repeated point gives an empty knot span.
  auto Repeated = MakePolyline({{0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
  EXPECT_THROW(InterpolateBSplineSecondOrder(*Repeated, Natural, Natural, true), Exception);
  EXPECT_THROW(InterpolateBSplinePiecewise(*Repeated, Natural, Natural, true), Exception);
  auto Same = MakePolyline({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  try {
    InterpolateBSplineSecondOrder(*Same, Bessel, Natural, true);
    FAIL() << "coincident points were interpolated";
  } catch (const Exception& E) {
    EXPECT_NE(std::string(E.what()).find("Zero pivot"), std::string::npos) << E.what();
  }
  // The second row is twice the first, so elimination leaves a zero pivot whichever row is taken
  // first. The matrix is stored in full, not packed by bands.
  std::vector<double> A{1, 2, 2, 4};
  std::vector<TMVector> B{{1, 0, 0}, {2, 0, 0}};
  EXPECT_THROW(SolveBandedSystem(A, 2, 1, 1, B, "Test"), Exception);
  EXPECT_THROW(InterpolateBSpline(*MakePolyline({{0, 0, 0}}), icSecondOrder, Natural, Natural, false), Exception);
}

TEST(InterpolateBSpline, BandedSolverPivots) {
  // A zero on the diagonal needs a row exchange.
  std::vector<double> A{0, 1, 0, 1, 0, 1, 0, 1, 1};
  std::vector<TMVector> B{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  // The solver overwrites B with the solution, one vector per unknown.
  SolveBandedSystem(A, 3, 1, 1, B, "Test");
  // x1 = 1, x0 + x2 = 2, x1 + x2 = 3 -> x2 = 2, x0 = 0.
  EXPECT_NEAR(B[0].X, 0, 1e-15);
  EXPECT_NEAR(B[1].X, 1, 1e-15);
  EXPECT_NEAR(B[2].X, 2, 1e-15);
}

TEST(EndConditionText, ClampedVectorsAreWrittenWithPointsAndReadBack) {
  // Copied into a string because a later setlocale call may overwrite the text its result points
  // to.
  const std::string Saved = std::setlocale(LC_ALL, nullptr);
  const bool Comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  const std::string Text = EndConditionToString({ecClamped, {1.5, 0, -0.25}});
  TEndCondition C;
  StringToEndCondition(Text, C);
  std::setlocale(LC_ALL, Saved.c_str());
  EXPECT_EQ(Text, "Clamped [1.5, 0, -0.25]");
  EXPECT_EQ(C.Kind, ecClamped);
  ExpectNearVector(C.Vector, {1.5, 0, -0.25}, 0);
  // The checks have already run by now, in the unchanged locale; the skip only reports that the
  // decimal comma was not tried.
  if (!Comma) GTEST_SKIP() << "de_DE.UTF-8 locale not installed; checked in the C locale only";
}

TEST(EndConditionText, KindsAndContinuities) {
  EXPECT_EQ(EndConditionToString(Natural), "Natural");
  EXPECT_EQ(EndConditionToString(Bessel), "Bessel");
  TEndCondition C{ecClamped, {1, 2, 3}};
  StringToEndCondition("start is NaTuRaL", C);
  EXPECT_EQ(C.Kind, ecNatural);
  StringToEndCondition("bessel", C);
  EXPECT_EQ(C.Kind, ecBessel);
  ExpectNearVector(C.Vector, {1, 2, 3}, 0); // kept for non-clamped kinds
  EXPECT_THROW(StringToEndCondition("Clamped [1, x, 2]", C), Exception);

  EXPECT_EQ(ContinuityToString(icGrevilleAbscissae), "GrevilleAbscissae");
  EXPECT_EQ(StringToContinuity("Continuity=GrevilleAbscissae"), icGrevilleAbscissae);
  EXPECT_EQ(ContinuityToString(icSecondOrderPiecewise), "SecondOrderPiecewise");
  EXPECT_EQ(StringToContinuity("Continuity=FirstOrder"), icFirstOrder);
  EXPECT_EQ(StringToContinuity("secondorderpiecewise"), icSecondOrderPiecewise);
  EXPECT_EQ(StringToContinuity("anything"), icSecondOrder);
}

// Points on a straight line, unevenly spaced.
std::unique_ptr<TPolyline> LinePoints(int N) {
  auto Line = std::make_unique<TPolyline>();
  for (int i = 0; i < N; ++i) {
    // The sine varies the spacing but never reverses it: neighbouring values of s differ by at
    // least 0.7.
    const double s = i + 0.3 * std::sin(i);
    Line->Add(s, 2 * s, 0);
  }
  return Line;
}

TEST(LeastSquaresBSpline, FitsFixedEndsAndLimitsTheControlPoints) {
  auto Points = LinePoints(12);
  auto Fit = LeastSquaresBSpline(6, 4, *Points);
  ASSERT_TRUE(Fit);
  EXPECT_EQ(Fit->Count(), 6);
  ExpectNearVector(At(*Fit, 0), At(*Points, 0), 0);
  ExpectNearVector(At(*Fit, 5), At(*Points, 11), 0);
  for (const TRPoint* P : *Fit) EXPECT_LT(DistanceToLine(PointToVector(*P), {0, 0, 0}, {1, 2, 0}), 1e-9);
  auto Small = LeastSquaresBSpline(20, 3, *LinePoints(5));
  ASSERT_TRUE(Small);
  EXPECT_EQ(Small->Count(), 5);
  // Points that do not move give a singular system.
  auto Same = MakePolyline({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}});
  // Unlike the interpolation routines, the fit reports a singular system by returning null, so
  // callers must test the result.
  EXPECT_EQ(LeastSquaresBSpline(4, 3, *Same), nullptr);
}

TEST(LeastSquaresBSpline, EndVectorsFixTheSecondControlPoints) {
  auto Points = Wave();
  auto Fit = LeastSquaresBSplineWithEndVectors(5, 4, *Points, {0, 3, 0}, {0, 0, 3});
  ASSERT_TRUE(Fit);
  // The end vectors act as derivatives: for this cubic the first control leg is a third of the
  // vector, (0, 3, 0) / 3 = (0, 1, 0).
  ExpectNearVector(At(*Fit, 1), {0, 1, 0}, 1e-15);
  ExpectNearVector(At(*Fit, 3), VectorAdd(At(*Points, 5), {0, 0, 1}), 1e-15);
}

TEST(LeastSquaresBSpline, FairingPullsTheControlPolygonStraight) {
  auto Points = Wave();
  auto Plain = LeastSquaresBSpline(6, 4, *Points);
  auto Zero = FairedLeastSquaresBSpline(6, 4, *Points, 0);
  EXPECT_TRUE(SameBSpline(*Plain, *Zero));
  auto Faired = FairedLeastSquaresBSpline(6, 4, *Points, 0.999);
  ASSERT_TRUE(Faired);
  const TMVector A = At(*Points, 0), B = At(*Points, 5);
  for (int i = 1; i < 5; ++i) {
    EXPECT_LT(DistanceToLine(At(*Faired, i), A, B), 0.05);
    // The plain fit has to be clearly off the line at the same control points, or the check on the
    // faired one would prove nothing.
    EXPECT_GT(DistanceToLine(At(*Plain, i), A, B), 0.05);
  }
}

TEST(LeastSquaresBSpline, EndTangentsAreImposed) {
  auto Points = Wave();
  auto Plain = LeastSquaresBSpline(6, 4, *Points);
  auto None = LeastSquaresBSplineWithEndTangents(6, 4, *Points, {1, 0, 0}, {0, 1, 0}, {});
  EXPECT_TRUE(SameBSpline(*Plain, *None));
  for (double Weight : {0.0, 0.2}) {
    auto Fit = Weight == 0
                   ? LeastSquaresBSplineWithEndTangents(6, 4, *Points, {1, 0, 0}, {0, 1, 0}, {fetStart, fetEnd})
                   : FairedLeastSquaresBSplineWithEndTangents(6, 4, *Points, {1, 0, 0}, {0, 1, 0},
                                                               {fetStart, fetEnd}, Weight);
    ASSERT_TRUE(Fit);
    ExpectNearVector(NormaliseVector(VectorSubtract(At(*Fit, 0), At(*Fit, 1))), {1, 0, 0}, 1e-12);
    // The start tangent points forward along the curve, but the end tangent points back from the
    // last control point to the one before it.
    ExpectNearVector(NormaliseVector(VectorSubtract(At(*Fit, 5), At(*Fit, 4))), {0, 1, 0}, 1e-12);
    ExpectNearVector(At(*Fit, 0), At(*Points, 0), 0);
  }
}

// The parabola with its derivatives, for the end tangents.
class Parabola : public testing::ParabolaCurve {
public:
  TCurveDerivatives Derivatives(double T) override { return {{T, T * T, 0}, {1, 2 * T, 0}, {0, 2, 0}, {}}; }
};

TEST(LeastSquaresBSpline, FitsPointsResampledFromACurveKeepingItsEndTangents) {
  Parabola Parabola;
  auto Fit = LeastSquaresFitPoints(7, 4, Parabola, 30, true, true);
  ASSERT_TRUE(Fit);
  ExpectNearVector(At(*Fit, 0), {0, 0, 0}, 1e-9);
  ExpectNearVector(At(*Fit, 6), {2, 4, 0}, 1e-9);
  // y = x^2 starts along X and ends along (1, 4).
  ExpectNearVector(NormaliseVector(VectorSubtract(At(*Fit, 0), At(*Fit, 1))), {1, 0, 0}, 1e-9);
  ExpectNearVector(NormaliseVector(VectorSubtract(At(*Fit, 6), At(*Fit, 5))), NormaliseVector({-1, -4, 0}), 1e-9);
  for (int i = 0; i <= 10; ++i) {
    const TMVector P = CurvePoint(*Fit, Fit->MaxT() * i / 10);
    // Comparing Y with the square of X tests the shape alone, so the fit may run along the
    // parabola at a different pace.
    EXPECT_NEAR(P.Y, P.X * P.X, 0.05);
  }
}

TEST(BSplineFitDeviation, MeasuresSegmentMidpointsAgainstTheCurve) {
  auto Points = MakePolyline({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  auto Line = std::make_unique<TBSpline>(2);
  Line->Add(0, 0, 0);
  Line->Add(2, 0, 0);
  Line->CalcKnot();
  const TFitDeviation D = BSplineFitDeviation(*Points, *Line);
  EXPECT_NEAR(D.MaxDeviation, 0.5, 1e-9);
  // Both segment midpoints, (0.5, 0.5) and (1.5, 0.5), lie 0.5 from the line. The sum of 1 is
  // divided by the three points, not the two segments.
  EXPECT_NEAR(D.MeanDeviation, 1.0 / 3, 1e-9); // the sum over the number of points
  Line->GetPoint(1)->X = 2.1;
  const TFitDeviation Apart = BSplineFitDeviation(*Points, *Line);
  // The curve no longer ends at the last data point, and the result is then zero although the
  // midpoints are as far off as before. Zero here does not mean a perfect fit.
  EXPECT_EQ(Apart.MaxDeviation, 0);
  EXPECT_EQ(Apart.MeanDeviation, 0);
}

} // namespace
} // namespace hulvane
