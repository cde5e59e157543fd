/*
 * Checks B-spline curves, their knot vectors and their text form against values worked out by
 * hand, finite differences and second ways of computing the same thing. A typical test builds a
 * curve from control points, lets CalcKnot build the knots, changes the type, knots or range, and
 * then evaluates, samples, draws or saves it. The type has to be set before CalcKnot, because the
 * knots depend on it. The free knot functions and the multiplicity list are also tested directly
 * on plain arrays. Tests share no curve, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

#include "foundation/Exception.h"
#include "kernel/BSplineTestCurves.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::CurvePoint;
using testing::ExpectNearVector;
using testing::MakeArch;
using testing::MakeBSpline;
using testing::MakeRandomBSpline;
using testing::MessageOf;
using testing::RecordingGraphics;

// The control points lie on the parabola y = x * x / 2, not on a straight line. Since each point
// has its own height, an evaluation that ends on the wrong point shows up: with six points the
// last one is (5, 12.5, 0).
std::unique_ptr<TBSpline> MakeLine(int Order, int NumPoints) {
  auto Curve = std::make_unique<TBSpline>(Order);
  for (int i = 0; i < NumPoints; ++i) Curve->Add(i, 0.5 * i * i, 0);
  Curve->CalcKnot();
  return Curve;
}

// Reads the knots one at a time through Knot and stops at Count + Order, the number the curve
// uses. Order is read from the curve, so a Bezier type that has raised it yields a longer list.
std::vector<double> FirstKnots(const TBSpline& Curve) {
  std::vector<double> K;
  for (int j = 0; j < Curve.Count() + Curve.Order(); ++j) K.push_back(Curve.Knot(j));
  return K;
}

// ---------------------------------------------------------------------------------------------
// Knot vectors and ranges

TEST(BSplineKnots, EachKnotTypeBuildsItsVectorAndRange) {
  struct Case {
    TKnotType Type;
    int Order, NumPoints;
    std::vector<double> Knots;
    double MinT, MaxT;
  };
  // Open vectors repeat each end Order times and count up between them to NumPoints - Order + 1,
  // so 6 points of order 4 end at 3. Periodic ones are plain integers whose usable range is Order
  // - 1 to NumPoints, here 2 to 5. The Bezier case asks for order 2 but has 5 points, so its order
  // becomes 5 and it needs ten knots.
  const Case Cases[] = {
      {ktOpen, 4, 4, {0, 0, 0, 0, 1, 1, 1, 1}, 0, 1},
      {ktOpen, 4, 6, {0, 0, 0, 0, 1, 2, 3, 3, 3, 3}, 0, 3},
      {ktOpen, 2, 3, {0, 0, 1, 2, 2}, 0, 2},
      {ktPeriodic, 3, 5, {0, 1, 2, 3, 4, 5, 6, 7}, 2, 5},
      {ktBezier, 2, 5, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}, 0, 1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(::testing::Message() << "type " << int(C.Type) << ", " << C.NumPoints << " points");
    auto Curve = MakeLine(C.Order, C.NumPoints);
    Curve->SetKnotType(C.Type);
    // MakeLine has already built knots before the type was changed, so they are built again here
    // for the type under test.
    Curve->CalcKnot();
    EXPECT_EQ(FirstKnots(*Curve), C.Knots);
    EXPECT_EQ(Curve->MinT(), C.MinT);
    EXPECT_EQ(Curve->MaxT(), C.MaxT);
  }
}

TEST(BSplineKnots, OpenCurvePassesThroughItsEndPoints) {
  auto Curve = MakeLine(4, 6);
  EXPECT_EQ(Curve->KnotAsString(), "[0 0 0 0 1 2 3 3 3 3]");
  ExpectNearVector(CurvePoint(*Curve, 0), {0, 0, 0});
  // The upper end of the range is 6 - 4 + 1 = 3, where the curve must meet point 5 at (5, 0.5 *
  // 25).
  ExpectNearVector(CurvePoint(*Curve, 3), {5, 12.5, 0});
  const auto P = Curve->Ft(1.5);
  EXPECT_EQ(P->T, 1.5);
  EXPECT_EQ(P->R, 1);
}

TEST(BSplineKnots, PeriodicCurveEvaluatesItsUpperEndWithoutAddingPoints) {
  auto Curve = MakeLine(3, 5);
  Curve->SetKnotType(ktPeriodic);
  Curve->CalcKnot();
  // Evaluate first and count afterwards: the count check would catch an evaluation that appends
  // wrapped points to the curve and leaves them there.
  const TMVector End = CurvePoint(*Curve, 5);
  EXPECT_EQ(Curve->Count(), 5);
  // The uniform quadratic ends halfway between its last two control points.
  ExpectNearVector(End, {3.5, 0.5 * (4.5 + 8), 0});
  // The lower end is the middle of the first two control points, (0, 0) and (1, 0.5).
  ExpectNearVector(CurvePoint(*Curve, 2), {0.5, 0.25, 0});
}

TEST(BSplineKnots, BezierTypeFollowsThePointCountUntilTheOrderIsSet) {
  auto Curve = MakeLine(4, 5);
  // Choosing the Bezier type raises the order from 4 to the point count, 5. Setting an order
  // afterwards leaves Bezier mode, and the type goes back to open.
  Curve->SetKnotType(ktBezier);
  EXPECT_EQ(Curve->Order(), 5);
  EXPECT_TRUE(Curve->IsBezierMode());
  EXPECT_TRUE(Curve->IsBezierCurve());
  Curve->SetOrder(3);
  EXPECT_EQ(Curve->KnotType(), ktOpen);
  EXPECT_EQ(Curve->Order(), 3);
}

TEST(BSplineKnots, CustomRangeLiesJustInsideTheCustomBounds) {
  auto Curve = MakeLine(3, 4);
  Curve->SetKnotAsString("[0 0 0 0.5 1 1 1]");
  Curve->SetKnotType(ktCustom);
  Curve->SetMinT(0.2);
  Curve->SetMaxT(0.8);
  // The range is pulled in by a margin of 1e-6 at each side, so bounds of 0.2 and 0.8 give
  // 0.200001 and 0.799999.
  EXPECT_DOUBLE_EQ(Curve->MinT(), 0.2 + 1e-6);
  EXPECT_DOUBLE_EQ(Curve->MaxT(), 0.8 - 1e-6);
  // Outside the custom bounds the knots still limit the range.
  Curve->SetMinT(-5);
  Curve->SetMaxT(5);
  // Limits that come from the knots are exact and carry no margin, hence plain equality here.
  EXPECT_EQ(Curve->MinT(), 0);
  EXPECT_EQ(Curve->MaxT(), 1);
}

TEST(BSplineKnots, OwnedKnotsAreOnlyRepairedWhereTheyDecrease) {
  auto Curve = MakeLine(3, 4);
  Curve->SetKnotType(ktNonUniform);
  // Two places fall. The 0.5 near the start is lowered to the 0 after it, and the 0.625 near the
  // end is raised to the 0.75 before it. The other knots must stay as given, since a non-uniform
  // curve owns its knots and they are not rebuilt.
  Curve->SetKnotAsString("[0 0.5 0 0.25 0.75 0.625 1]");
  Curve->CalcKnot();
  EXPECT_EQ(Curve->KnotAsString(), "[0 0 0 0.25 0.75 0.75 1]");
}

// The knot routines that curves and surfaces share: building, text and type names.
TEST(BSplineKnots, SharedKnotVectorRoutines) {
  std::vector<double> K;
  // The arguments are the point count and then the order: 4 points of order 3 need 7 knots and end
  // at 4 - 3 + 1 = 2.
  BuildKnotVector(ktOpen, 4, 3, K);
  EXPECT_EQ(K, (std::vector<double>{0, 0, 0, 1, 2, 2, 2}));
  // K still holds the seven entries of the call before. Two points of order 2 need only four, so
  // the last three 2s are left over from that call.
  BuildKnotVector(ktPeriodic, 2, 2, K);
  EXPECT_EQ(K, (std::vector<double>{0, 1, 2, 3, 2, 2, 2})) << "only the first N + k knots are built";
  K = {0.5, 0.25, 1, 0.75};
  // A custom vector is repaired in place, not rebuilt: the first knot drops to its follower, 0.25,
  // and the last rises to its predecessor, 1.
  BuildKnotVector(ktCustom, 2, 2, K);
  EXPECT_EQ(K, (std::vector<double>{0.25, 0.25, 1, 1}));
  K.clear();
  BuildKnotVector(ktOpen, 0, 0, K);
  EXPECT_TRUE(K.empty());
  // More knots than an int can index would overflow the count.
  EXPECT_EQ(MessageOf([&] { BuildKnotVector(ktOpen, 2147483647, 3, K); }),
            "BuildKnotVector - The knot vector would hold more knots than an index can reach");
  // The refusal must come before the vector is resized, so K is still as empty as it was.
  EXPECT_TRUE(K.empty());

  // Three knots are asked for and the array has two; the missing one is written as 0 instead of
  // being read past the end.
  EXPECT_EQ(KnotVectorText(std::vector<double>{0, 0.5}, 3), "[0 0.5 0]");
  EXPECT_EQ(KnotVectorText({}, 0), "[]");

  for (const TKnotType Type : {ktOpen, ktBezier, ktPeriodic, ktNonUniform, ktCustom}) {
    // Start from a type other than the expected one, so that the comparison fails if the function
    // returns true without storing its result.
    TKnotType Read = Type == ktOpen ? ktCustom : ktOpen;
    EXPECT_TRUE(KnotTypeFromText("KnotType=" + KnotTypeName(Type), Read)) << KnotTypeName(Type);
    EXPECT_EQ(Read, Type);
  }
  TKnotType Unchanged = ktPeriodic;
  EXPECT_FALSE(KnotTypeFromText("KnotType=Spline", Unchanged));
  EXPECT_EQ(Unchanged, ktPeriodic);
}

TEST(BSplineKnots, KnotVectorValidity) {
  const std::vector<double> K = {0, 0, 0, 0.5, 1, 1, 1};
  EXPECT_TRUE(IsValidKnotVector(4, 3, K, 0, 1));
  // A range may stick out of the knots by a rounding error: 1e-10 at both ends is accepted, while
  // 1e-8 in the next check is not.
  EXPECT_TRUE(IsValidKnotVector(4, 3, K, -1e-10, 1 + 1e-10));
  EXPECT_FALSE(IsValidKnotVector(4, 3, K, -1e-8, 1));
  // The range lies inside the knots, but a width of 5e-5 is too narrow to count as a usable one.
  EXPECT_FALSE(IsValidKnotVector(4, 3, K, 0.5, 0.50005));
  const std::vector<double> Falling = {0, 0, 0, 0.5, 0.4, 1, 1};
  EXPECT_FALSE(IsValidKnotVector(4, 3, Falling, 0, 1));
  // Too few knots for the curve is not a valid vector (and reads nothing beyond the array).
  EXPECT_FALSE(IsValidKnotVector(5, 3, K, 0, 1));
}

TEST(BSplineKnots, FindSpanClampsWithinAFineToleranceAndRaisesBeyond) {
  const std::vector<double> K = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
  // The second argument here is the degree, whereas IsValidKnotVector takes the order: 6 points of
  // degree 3 use 6 + 3 + 1 = 10 knots. The result counts spans from one, so a value between K[3] =
  // 0 and K[4] = 1 gives 4.
  EXPECT_EQ(FindSpan(6, 3, K, -1e-10), 4);
  EXPECT_EQ(FindSpan(6, 3, K, 0.5), 4);
  // A value on an inner knot belongs to the span that starts there, so 1 gives 5 and not 4.
  EXPECT_EQ(FindSpan(6, 3, K, 1), 5);
  EXPECT_EQ(FindSpan(6, 3, K, 2.999), 6);
  // The upper end has no span starting at it, so it is counted in the last span that has a width,
  // from 2 to 3.
  EXPECT_EQ(FindSpan(6, 3, K, 3), 6);
  EXPECT_EQ(FindSpan(6, 3, K, 3 + 1e-10), 6);
  const std::string Outside = "BSpline.FindSpan - Knot Value outside the range of the Knot Vector";
  EXPECT_EQ(MessageOf([&] { FindSpan(6, 3, K, -1e-8); }), Outside);
  EXPECT_EQ(MessageOf([&] { FindSpan(6, 3, K, 3.1); }), Outside);
  // Comparisons with NaN are false, so a test for being below or above the range would let it
  // through; it has to be refused as well.
  EXPECT_EQ(MessageOf([&] { FindSpan(6, 3, K, std::nan("")); }), Outside);
  // A vector shorter than the curve needs is an error, not a read past its end.
  EXPECT_NE(MessageOf([&] { FindSpan(9, 3, K, 1); }), "");
}

// ---------------------------------------------------------------------------------------------
// Basis functions and derivatives

TEST(BSplineBasis, PartitionOfUnityAndAgreementOfBothSchemes) {
  for (unsigned Seed = 1; Seed <= 8; ++Seed) {
    // The remainder runs through 0 to 3, so the eight seeds cover orders 2 to 5 twice. Even seeds
    // use non-uniform knots.
    const int Order = 2 + static_cast<int>(Seed % 4);
    auto Curve = MakeRandomBSpline(Seed, Order, 9, Seed % 2 == 0);
    SCOPED_TRACE(::testing::Message() << "seed " << Seed << ", order " << Order);
    const int N = Curve->Count();
    for (int i = 0; i <= 20; ++i) {
      // The offset of 0.37 keeps the factor between about 0.018 and 0.97, so neither end is
      // sampled in this loop. The upper end has its own check after it.
      const double T = Curve->MinT() + Curve->dT() * (i + 0.37) / 21;
      const int s = std::min(FindSpan(N, Order - 1, Curve->Knots(), T), N);
      std::vector<double> Values(static_cast<size_t>(Order));
      // FindSpan counts from one and BasisFunctions from zero, hence s - 1. It fills Order values,
      // the only ones that can be non-zero at T.
      BasisFunctions(s - 1, Order - 1, Curve->Knots(), Values, T);
      double Sum = 0;
      for (double V : Values) {
        // Basis values are never negative in exact arithmetic; the small allowance is for
        // rounding.
        EXPECT_GE(V, -1e-15);
        Sum += V;
      }
      EXPECT_NEAR(Sum, 1, 1e-12);
      // The recursion over the whole vector gives the same non-zero values.
      Curve->CalcBasis(T);
      double Whole = 0;
      for (int j = 0; j < N; ++j) Whole += Curve->Basis()[static_cast<size_t>(j)];
      EXPECT_NEAR(Whole, 1, 1e-12);
      // Values[r] belongs to control point s - Order + r. With order 4 and s = 5 the four values
      // go with points 1 to 4.
      for (int r = 0; r < Order; ++r)
        EXPECT_NEAR(Curve->Basis()[static_cast<size_t>(s - Order + r)], Values[static_cast<size_t>(r)], 1e-12);
    }
    // An open curve ends on its last control point, so at MaxT the last function carries the whole
    // weight and is exactly 1.
    Curve->CalcBasis(Curve->MaxT());
    EXPECT_EQ(Curve->Basis().back(), 1);
  }
}

TEST(BSplineBasis, DerivativesAgreeWithFiniteDifferences) {
  const double h = 1e-5;
  for (unsigned Seed = 11; Seed <= 18; ++Seed) {
    // Seeds 11 to 18 give orders 3 to 5. Where the order is 3 the third derivative is zero, and
    // the differences must agree with that too.
    const int Order = 3 + static_cast<int>(Seed % 3);
    auto Curve = MakeRandomBSpline(Seed, Order, 8, Seed % 2 == 1);
    SCOPED_TRACE(::testing::Message() << "seed " << Seed << ", order " << Order);
    // Repeated knots are dropped, so the end knots give no span of zero width. Random shifts reach
    // 7/16 at most, which leaves neighbours at least 2/16 apart, so a span's middle is at least
    // 0.0625 from a knot, far more than h.
    std::vector<double> Distinct;
    for (double K : Curve->Knots())
      if (Distinct.empty() || K > Distinct.back()) Distinct.push_back(K);
    // Middles of the knot spans keep the differences inside one polynomial piece.
    for (size_t w = 1; w < Distinct.size(); ++w) {
      const double T = (Distinct[w - 1] + Distinct[w]) / 2;
      const TCurveDerivatives D = Curve->Derivatives(T);
      const TCurveDerivatives Dm = Curve->Derivatives(T - h), Dp = Curve->Derivatives(T + h);
      ExpectNearVector(D.Q, CurvePoint(*Curve, T), 1e-12);
      auto Central = [&](const TMVector& A, const TMVector& B) {
        return TMVector{(B.X - A.X) / (2 * h), (B.Y - A.Y) / (2 * h), (B.Z - A.Z) / (2 * h)};
      };
      // Each derivative is compared with the difference of the one below it, starting from points
      // that were checked against Ft. A mistake therefore shows at the first order where it
      // occurs.
      ExpectNearVector(D.Qd, Central(Dm.Q, Dp.Q), 1e-5);
      ExpectNearVector(D.Qdd, Central(Dm.Qd, Dp.Qd), 1e-5);
      ExpectNearVector(D.Qddd, Central(Dm.Qdd, Dp.Qdd), 1e-4);
    }
  }
}

TEST(BSplineBasis, HighOrdersEvaluateLikeLowOnes) {
  // An order-20 Bezier of points on a line reproduces the line (linear precision).
  auto Curve = std::make_unique<TBSpline>(4);
  for (int i = 0; i < 20; ++i) Curve->Add(i, 2.0 * i, -i);
  // The curve was created with order 4; the Bezier type raises it to the 20 points added so far,
  // so the points have to come first.
  Curve->SetKnotType(ktBezier);
  Curve->CalcKnot();
  EXPECT_EQ(Curve->Order(), 20);
  // Evenly spaced control points make the position linear in T: at 0.3 the point is (5.7, 11.4,
  // -5.7).
  for (double T : {0.0, 0.3, 0.77, 1.0}) ExpectNearVector(CurvePoint(*Curve, T), {19 * T, 38 * T, -19 * T}, 1e-9);
}

TEST(BSplineBasis, DerivativesAboveTheDegreeAreZero) {
  const std::vector<double> K = {0, 0, 1, 1};
  // The table is filled with 9 so that rows the function does not write would be noticed. It needs
  // one row for the value and one for each of the three derivatives.
  TBSplineDerivatives Ders(4, std::vector<double>(2, 9.0));
  BasisFunctionDerivatives(1, 1, 3, Ders, K, 0.25);
  // On the knots 0 0 1 1 the two functions are 1 - T and T, so at 0.25 the first is 0.75 and the
  // slopes are -1 and 1.
  EXPECT_DOUBLE_EQ(Ders[0][0], 0.75);
  EXPECT_DOUBLE_EQ(Ders[1][0], -1);
  EXPECT_DOUBLE_EQ(Ders[1][1], 1);
  for (int k = 2; k <= 3; ++k) {
    EXPECT_EQ(Ders[static_cast<size_t>(k)][0], 0);
    EXPECT_EQ(Ders[static_cast<size_t>(k)][1], 0);
  }
}

TEST(BSplineBasis, FrenetFrameOfAStraightAndACurvedPiece) {
  auto Straight = MakeBSpline(4, {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}});
  const TFrenetFrame F = Straight->Frenet(0.3);
  // A straight piece has no normal direction. Both normals are zero vectors, which avoids dividing
  // by a zero length and returning NaN.
  EXPECT_EQ(F.Curvature, 0);
  ExpectNearVector(F.MainNormal, {0, 0, 0});
  ExpectNearVector(F.BiNormal, {0, 0, 0});
  ExpectNearVector(F.Tangent, {std::sqrt(0.5), std::sqrt(0.5), 0});

  // The quadratic Bezier (-1,1), (0,-1), (1,1) is the parabola y = x^2: curvature 2 at its
  // vertex, normal towards +Y, binormal +Z for a tangent along +X.
  auto Parabola = MakeBSpline(3, {{-1, 1, 0}, {0, -1, 0}, {1, 1, 0}});
  // With x = 2T - 1 and y = x * x, the first derivative at T = 0.5 is (2, 0) and the second is (0,
  // 8), so the curvature is 2 * 8 / 2^3 = 2.
  const TFrenetFrame V = Parabola->Frenet(0.5);
  ExpectNearVector(V.Point, {0, 0, 0}, 1e-12);
  EXPECT_NEAR(V.Curvature, 2, 1e-12);
  ExpectNearVector(V.Tangent, {1, 0, 0});
  ExpectNearVector(V.MainNormal, {0, 1, 0});
  ExpectNearVector(V.BiNormal, {0, 0, 1});
}

TEST(BSplineBasis, EndDerivativesAndTangentsComeFromTheControlPolygon) {
  auto Arch = MakeArch();
  // For the cubic arch the first derivative is three times the first leg of the polygon: 3 * (1,
  // 2, 0) = (3, 6, 0).
  ExpectNearVector(Arch->DerivativeFirst(), Arch->Derivatives(0).Qd);
  ExpectNearVector(Arch->DerivativeLast(), Arch->Derivatives(1).Qd);
  ExpectNearVector(Arch->TangentFirst(), TMVector{1, 2, 0}.Normalised());
  // Pointing back into the curve.
  ExpectNearVector(Arch->TangentLast(), TMVector{-1, 2, 0}.Normalised());
  TBSpline Single(4);
  Single.Add(1, 1, 1);
  // One point has no leg to take a direction from, so the result is zero instead of a normalised
  // zero vector.
  ExpectNearVector(Single.DerivativeFirst(), {0, 0, 0});
  ExpectNearVector(Single.TangentLast(), {0, 0, 0});
}

TEST(BSplineBasis, DegenerateCurvesGiveTheOriginAndZeroDerivatives) {
  TBSpline Empty(4);
  ExpectNearVector(CurvePoint(Empty, 0.5), {0, 0, 0});
  EXPECT_EQ(Empty.Count(), 0);
  // Two points cannot carry a curve of order 4, so evaluation gives the origin and must not pad
  // the curve with points; the count is checked afterwards.
  auto Short = MakeBSpline(4, {{1, 1, 1}, {2, 2, 2}});
  ExpectNearVector(CurvePoint(*Short, 0.5), {0, 0, 0});
  const TCurveDerivatives D = Short->Derivatives(0.5);
  ExpectNearVector(D.Qd, {0, 0, 0});
  EXPECT_EQ(Short->Count(), 2);
  // Order 1 has enough points by count but is treated as degenerate too.
  auto Order1 = MakeBSpline(1, {{1, 1, 1}, {2, 2, 2}});
  ExpectNearVector(CurvePoint(*Order1, 0.5), {0, 0, 0});
}

// ---------------------------------------------------------------------------------------------
// Inverse evaluation

TEST(BSplineInverse, CoordinateSearchFindsReachedValuesOnly) {
  auto Arch = MakeArch();
  // On this arch x = 3T, so 1.2 is reached near T = 0.4. The search stops within a tolerance, so X
  // is only compared to 1e-4, while the point itself must agree with the curve at the T it
  // reports.
  const auto P = Arch->Fx(1.2);
  ASSERT_NE(P, nullptr);
  EXPECT_NEAR(P->X, 1.2, 1e-4);
  ExpectNearVector(PointToVector(*P), CurvePoint(*Arch, P->T));
  // Here y = 6T(1 - T), which equals 0.75 twice, near T = 0.146 and T = 0.854. The first one is
  // expected, with x about 0.44.
  const auto Q = Arch->Fy(0.75);
  ASSERT_NE(Q, nullptr);
  EXPECT_NEAR(Q->Y, 0.75, 1e-4);
  EXPECT_LT(Q->X, 1.5); // the first half of the arch brackets it first
  // A value the curve does not reach gives a null pointer, not the nearest point, so callers must
  // test the result. The arch ends at x = 3 and lies in the plane z = 0.
  EXPECT_EQ(Arch->Fx(5), nullptr);
  EXPECT_EQ(Arch->Fz(1), nullptr);
  EXPECT_EQ(Arch->Fx(std::nan("")), nullptr);
}

TEST(BSplineInverse, ZeroAccuracyEndsAfterABoundedSearch) {
  auto Arch = MakeArch();
  Arch->SetAccuracy(0);
  // The root of 2 is irrational, so the search may never hit it exactly. With an accuracy of 0 it
  // needs a limit of its own to end, and must still return its last, very close point.
  const auto P = Arch->Fx(std::sqrt(2.0));
  ASSERT_NE(P, nullptr);
  EXPECT_NEAR(P->X, std::sqrt(2.0), 1e-12);
}

// ---------------------------------------------------------------------------------------------
// Sampling and drawing

TEST(BSplineSampling, SamplesPerKnotSpanForDrawingAndDigitisation) {
  auto Ten = MakeLine(4, 10);
  const auto Line = Ten->ResultLine();
  // Ten points of order 4 have 7 spans; 15 samples in each and the closing end make 7 * 15 + 1 =
  // 106. Sample 15 therefore falls on the knot at 1.
  ASSERT_EQ(Line->Count(), 106);
  EXPECT_EQ(Line->GetPoint(0)->T, 0);
  EXPECT_EQ(Line->GetPoint(15)->T, 1);
  EXPECT_EQ(Line->Last()->T, 7);
  ExpectNearVector(PointToVector(*Line->Last()), {9, 40.5, 0});

  auto Forty = MakeLine(4, 40);
  TDigitisationParameters Parameters;
  Forty->Digitisation(bspNonUniform, Parameters);
  // Forty points have 37 spans, and eight samples in each give 37 * 8 + 1 = 297. Uniform sampling
  // ignores the spans and gives a round 400.
  EXPECT_EQ(Parameters.size(), 297u);
  EXPECT_EQ(Parameters.back(), 37);
  Forty->Digitisation(bspUniform, Parameters);
  EXPECT_EQ(Parameters.size(), 400u);
  EXPECT_EQ(Parameters.back(), 37);
}

TEST(BSplineSampling, FallsBackToUniformSamplingWhenTooFewFitPerSpan) {
  const std::vector<double> K = {0, 0, 0, 1, 2, 2, 2};
  std::vector<double> Parameters;
  // At most 5 samples over two spans leaves two a span, below the minimum of four, so the five
  // values are spread evenly with a step of 2 / 4 = 0.5.
  ParameterisationArray(4, 3, 100, 5, 0, 2, K, bspNonUniform, Parameters);
  EXPECT_EQ(Parameters, (std::vector<double>{0, 0.5, 1, 1.5, 2}));
  // Values outside the range are limited to it.
  ParameterisationArray(4, 3, 3, 300, 0.5, 1.5, K, bspUniform, Parameters);
  EXPECT_EQ(Parameters, (std::vector<double>{0.5, 1, 1.5}));
  // Equal knots leave no span of any width, so there is nothing to sample and an error is raised.
  const std::vector<double> Flat = {1, 1, 1, 1};
  EXPECT_EQ(MessageOf([&] { ParameterisationArray(2, 2, 10, 300, 1, 1, Flat, bspUniform, Parameters); }),
            "Bspline.ParameterisationArray - Not enough Knots to parameterise with");
}

// Along a direction of order 2 (straight between its knots) a request of fewer than four samples a
// span keeps its count: spans x per + 1 values at the spans' fractions, every knot among them. A
// curved direction asked for so few, and any request the limit cuts below four a span, is sampled
// uniformly at the limit. Sampling every small request at the limit made a list of many bilinear
// patches, each asked for a few points, tessellate each at 100 x 100.
TEST(BSplineSampling, StraightDirectionsKeepSmallRequestsAndCurvedOnesFallBackToTheLimit) {
  const std::vector<double> OneSpan = {0, 0, 1, 1};            // linear, one span
  const std::vector<double> TwoLinear = {0, 0, 1, 2, 2};       // linear, three points, two spans
  const std::vector<double> TwoSpans = {0, 0, 0, 1, 2, 2, 2};  // quadratic, four points
  const std::vector<double> Cubic = {0, 0, 0, 0, 1, 1, 1, 1}; // cubic Bezier, one span
  // The vector is 0 0 1 2 ... 49 50 50: 53 knots, which is 51 points plus order 2.
  const std::vector<double> FiftySpans = [] {
    std::vector<double> K = {0, 0};
    for (int i = 1; i < 50; ++i) K.push_back(i);
    K.insert(K.end(), {50, 50});
    return K;
  }();
  struct TCase {
    const char* Name;
    // Only a reference is held, so the knot vectors above must stay alive as long as the table
    // does.
    const std::vector<double>& Knots;
    int NumPoints, Order, NumSamples, MaxSamples;
    std::vector<double> Expected; // empty: only the count and ends are checked
    size_t Count;
  };
  // The count per span is rounded up: sixty samples over fifty spans become two a span, and 50 * 2
  // + 1 = 101. With 200 asked and a limit of 100, it is the limit that forces two a span, so even
  // a linear curve falls back to uniform sampling.
  const TCase Cases[] = {
      {"linear, one span, two asked", OneSpan, 2, 2, 2, 100, {0, 0.5, 1}, 3},
      {"linear, one span, one asked (at least two)", OneSpan, 2, 2, 1, 100, {0, 0.5, 1}, 3},
      {"linear, two spans, three asked: the inner knot is a sample", TwoLinear, 3, 2, 3, 100, {0, 0.5, 1, 1.5, 2}, 5},
      {"linear, fifty spans, sixty asked: two a span", FiftySpans, 51, 2, 60, 300, {}, 101},
      {"linear, fifty spans, limit 100 cuts below four: uniform at the limit", FiftySpans, 51, 2, 200, 100, {}, 100},
      {"quadratic, two spans, three asked: uniform at the limit", TwoSpans, 4, 3, 3, 100, {}, 100},
      {"cubic, one span, two asked: uniform at the limit", Cubic, 4, 4, 2, 100, {}, 100},
      {"quadratic, two spans, eight asked: four a span", TwoSpans, 4, 3, 8, 100, {0, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2}, 9},
      {"quadratic, limit 5 cuts below four: uniform at the limit", TwoSpans, 4, 3, 100, 5, {0, 0.5, 1, 1.5, 2}, 5},
  };
  for (const TCase& C : Cases) {
    std::vector<double> Parameters;
    const double Last = C.Knots.back();
    ParameterisationArray(C.NumPoints, C.Order, C.NumSamples, C.MaxSamples, 0, Last, C.Knots, bspNonUniform,
                          Parameters);
    // The size has to be asserted, not just expected, because front and back below are undefined
    // on an empty vector.
    ASSERT_EQ(Parameters.size(), C.Count) << C.Name;
    if (!C.Expected.empty()) {
      EXPECT_EQ(Parameters, C.Expected) << C.Name;
    }
    EXPECT_EQ(Parameters.front(), 0) << C.Name;
    EXPECT_EQ(Parameters.back(), Last) << C.Name;
    // Strictly rising values show that a knot shared by two spans is not sampled twice.
    for (size_t i = 1; i < Parameters.size(); ++i) EXPECT_GT(Parameters[i], Parameters[i - 1]) << C.Name;
  }
}

TEST(BSplineSampling, DigitisationPointCount) {
  // The samples per point fall from 10 to 4 as the curve grows, so the total does not always rise:
  // 19 points give 19 * 5 = 95 but 20 give 20 * 4 = 80.
  const std::pair<int, int> Cases[] = {{1, 10}, {4, 40}, {5, 45}, {7, 63}, {10, 80}, {19, 95}, {20, 80}, {50, 200}};
  for (const auto& [n, Expected] : Cases) EXPECT_EQ(DigitisationPointCount(n), Expected) << "n = " << n;
  // Counts beyond the range of int are held at its ends instead of overflowing.
  EXPECT_EQ(DigitisationPointCount(std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
  EXPECT_EQ(DigitisationPointCount(std::numeric_limits<int>::min()), std::numeric_limits<int>::min());
}

TEST(BSplineSampling, DrawsOneLineThroughTheSamplesOrTheControlPolygon) {
  auto Ten = MakeLine(4, 10);
  RecordingGraphics View;
  Ten->Draw(View);
  ASSERT_EQ(View.Items.size(), 1u);
  EXPECT_EQ(View.Items[0].What, RecordingGraphics::kStrip);
  EXPECT_EQ(View.Items[0].Points.size(), 106u);
  // Drawing must close the strip it opens, or the next item drawn to the view would join on to it.
  EXPECT_FALSE(View.LineOpen());

  // Three reasons to draw the control polygon instead of samples: order 2, where the curve is the
  // polygon; 3 points, too few for order 4; and 201 points, too many to sample.
  const std::unique_ptr<TBSpline> Degenerate[] = {MakeLine(2, 10), MakeLine(4, 3), MakeLine(4, 201)};
  for (const auto& Curve : Degenerate) {
    // A new recorder for each curve, so that the single item counted below comes from that curve
    // alone.
    RecordingGraphics Polygon;
    Curve->Draw(Polygon);
    ASSERT_EQ(Polygon.Items.size(), 1u);
    EXPECT_EQ(Polygon.Items[0].What, RecordingGraphics::kPolyline);
    EXPECT_EQ(Polygon.Items[0].Points.size(), static_cast<size_t>(Curve->Count()));
  }
}

TEST(BSplineSampling, StaleOpenKnotsFollowTheCurrentPoints) {
  auto Curve = MakeLine(4, 4);
  Curve->Add(4, 8, 0); // the knots were built for four points
  const auto Line = Curve->ResultLine();
  // Five points of order 4 end at 5 - 4 + 1 = 2. Knots left from four points would have ended at 1
  // and missed the new point.
  EXPECT_EQ(Line->Last()->T, 2);
  ExpectNearVector(PointToVector(*Line->Last()), {4, 8, 0});
  EXPECT_EQ(Curve->Count(), 5);
  ExpectNearVector(CurvePoint(*Curve, 2), {4, 8, 0});
  // Removing the added point must shrink the range back to 1 as well, so evaluation there lands on
  // point 3 at (3, 4.5).
  Curve->Delete(4);
  ExpectNearVector(CurvePoint(*Curve, 1), {3, 4.5, 0});
  EXPECT_EQ(Curve->KnotAsString(), "[0 0 0 0 1 1 1 1]");
}

// ---------------------------------------------------------------------------------------------
// Multiplicity lists

std::vector<std::pair<double, int>> KnotsOf(const TKnotVector& V) {
  std::vector<std::pair<double, int>> Result;
  for (int i = 0; i < V.Count(); ++i) Result.emplace_back(V.GetKnot(i).Value, V.GetKnot(i).Count);
  return Result;
}

using KnotList = std::vector<std::pair<double, int>>;

TEST(KnotVector, ReadsAnArrayUpToItsFirstDescent) {
  // The zeros after the 1s stand for the unused tail of a fixed-size array. Reading stops where
  // the values fall, so they do not become knots.
  const std::vector<double> Basis = {0, 0, 0, 0, 0.5, 1, 1, 1, 1, 0, 0};
  TKnotVector V(Basis);
  EXPECT_EQ(KnotsOf(V), (KnotList{{0, 4}, {0.5, 1}, {1, 4}}));
  EXPECT_EQ(V.Basis(), (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
  EXPECT_EQ(V.AsString(), "0 0 0 0 0.5 1 1 1 1 ");
  // A vector ending at 0 takes the trailing zeros as knots.
  TKnotVector Zeros(std::vector<double>{-1, 0, 0, 0});
  EXPECT_EQ(KnotsOf(Zeros), (KnotList{{-1, 1}, {0, 3}}));
  V.GenerateUniform(6, 4);
  // Six points of order 4 give 4 + 1 + 1 + 4 = 10 knots, with the ends repeated as in an open
  // curve.
  EXPECT_EQ(KnotsOf(V), (KnotList{{0, 4}, {1, 1}, {2, 1}, {3, 4}}));
  V.GenerateUniform(2, 4);
  // Two points are fewer than the order, so the list is emptied instead of keeping the knots of
  // the call before.
  EXPECT_EQ(V.Count(), 0);
}

TEST(KnotVector, AddsWithinTheKnotTolerance) {
  TKnotVector V;
  V.Add(2, 1);
  // 2.00005 is close enough to count as the knot 2: the multiplicities add up to 3 and the stored
  // value stays 2.
  V.Add(2 + 5e-5, 2);
  EXPECT_EQ(KnotsOf(V), (KnotList{{2, 3}}));
  V.Add(4, 1);
  // Added after 4 but placed before it, so the list stays sorted whatever the order of the calls
  // above its first knot.
  V.Add(3, 2);
  V.Add(1, 1); // below the first knot: not added
  EXPECT_EQ(KnotsOf(V), (KnotList{{2, 3}, {3, 2}, {4, 1}}));
  EXPECT_TRUE(V.Contains(3.00005));
  EXPECT_EQ(V.IndexOf(4), 2);
  EXPECT_EQ(V.IndexOf(3.5), -1);
  EXPECT_EQ(MessageOf([&] { V.GetKnot(3); }), "List index out of bounds (3)");
}

TEST(KnotVector, MergeAndDifferences) {
  TKnotVector A(std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1});
  const TKnotVector B(std::vector<double>{0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1});
  A.Merge(B);
  // Merging keeps the larger multiplicity of each knot and does not add them up: 0 stays at 4
  // instead of becoming 8, and 0.5 comes in with its 2.
  EXPECT_EQ(KnotsOf(A), (KnotList{{0, 4}, {0.5, 2}, {1, 4}}));
  // Differences lists what this vector has beyond the passed one, which is what would have to be
  // inserted there to make both alike.
  const auto D = A.Differences(std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1});
  EXPECT_EQ(KnotsOf(*D), (KnotList{{0.5, 2}}));
  TKnotVector Empty;
  Empty.Merge(B);
  EXPECT_EQ(KnotsOf(Empty), KnotsOf(B));

  const std::string NotMerged = "TKnotVector.Differences - Unable to generate differences, passed knot vector "
                                "does not appear to have been properly merged";
  const TKnotVector Plain(std::vector<double>{0, 0, 1, 1});
  // The passed vector must be contained in this one. Here it has a knot at 0.5 that this one
  // lacks, and in the next check a third 0 where this one has two.
  EXPECT_EQ(MessageOf([&] { Plain.Differences(std::vector<double>{0, 0, 0.5, 1, 1}); }), NotMerged);
  EXPECT_EQ(MessageOf([&] { Plain.Differences(std::vector<double>{0, 0, 0, 1, 1}); }), NotMerged);
  // A knot beyond the last one of this vector runs off its end: a clear error, not a crash.
  TKnotVector Short(std::vector<double>{0, 0, 1, 1});
  EXPECT_NE(MessageOf([&] { Short.Merge(TKnotVector(std::vector<double>{0, 0, 2, 2})); }), "");
}

TEST(KnotVector, InsertSortedBasisValueKeepsTheArrayAscending) {
  struct Case {
    double Value;
    std::vector<double> Expected;
  };
  // Trailing zeros are free places, and the array keeps its size: an inserted value uses one up. A
  // value equal to an inner entry is inserted again, while one equal to the first entry leaves the
  // array unchanged.
  const Case Cases[] = {
      {0.5, {0.5, 1, 2, 3, 0}}, {2.5, {1, 2, 2.5, 3, 0}}, {2, {1, 2, 2, 3, 0}},
      {5, {1, 2, 3, 5, 0}},     {1, {1, 2, 3, 0, 0}},
  };
  for (const auto& C : Cases) {
    std::vector<double> Values = {1, 2, 3, 0, 0};
    InsertSortedBasisValue(Values, C.Value);
    EXPECT_EQ(Values, C.Expected) << "value " << C.Value;
  }
  // The fixed array starts out as zeros, so entry 497 is 0 and moves into 498 when the values
  // shift up by one, pushing out the 7.
  TBasis Fixed{};
  Fixed[0] = 1;
  Fixed[498] = 7;
  InsertSortedBasisValue(Fixed, 0.5);
  EXPECT_EQ(Fixed[0], 0.5);
  EXPECT_EQ(Fixed[1], 1);
  EXPECT_EQ(Fixed[498], 0); // the last entry is lost
}

// ---------------------------------------------------------------------------------------------
// Text forms and the text block

TEST(BSplineText, KnotTypeNames) {
  TBSpline Curve(3);
  // The type name is found anywhere in the text and in any case, so a prefix such as KnotType= may
  // be there or not.
  const std::pair<const char*, TKnotType> Cases[] = {
      {"KnotType=Bezier", ktBezier}, {"periodic", ktPeriodic}, {"KnotType=NonUniform", ktNonUniform},
      {"xCUSTOMx", ktCustom},        {"Open", ktOpen}};
  for (const auto& [Text, Type] : Cases) {
    Curve.SetKnotTypeAsString(Text);
    EXPECT_EQ(Curve.KnotType(), Type) << Text;
  }
  EXPECT_EQ(Curve.Order(), 3); // the order is not touched
  Curve.SetKnotType(ktNonUniform);
  EXPECT_EQ(Curve.KnotTypeAsString(), "NonUniform");
  EXPECT_EQ(MessageOf([&] { Curve.SetKnotTypeAsString("KnotType=Closed"); }),
            "TBSpline.KnotTypeByString - Unknown knotType");
}

TEST(BSplineText, KnotTextGoesThroughSinglePrecisionAndSixDecimals) {
  struct Case {
    const char* Text;
    double Expected;
  };
  // Decimals are cut off, not rounded. 0.9 is stored in single precision as about 0.89999998 and
  // so becomes 0.899999, while 0.5 and -0.25 are exact in binary and come through unchanged.
  const Case Cases[] = {
      {"0", 0},          {"0.5", 0.5},           {"1", 1},          {"2", 2}, {"3", 3},
      {"0.1234567", 0.123456}, {"3.141593", 3.141592}, {"12345.123456", 12345.122816},
      {"0.9", 0.899999}, {"-0.25", -0.25},
  };
  for (const auto& C : Cases) {
    TBSpline Curve(2);
    Curve.SetKnotAsString(std::string("[") + C.Text + "]");
    EXPECT_NEAR(Curve.Knot(0), C.Expected, 1e-12) << C.Text;
  }
  // Entries after the last word keep their values; "," is read as ".".
  TBSpline Curve(2);
  Curve.SetKnotAsString("[7 8 9]");
  Curve.SetKnotAsString("Knot=[1,5 2]");
  EXPECT_EQ(Curve.Knot(0), 1.5);
  EXPECT_EQ(Curve.Knot(1), 2);
  EXPECT_EQ(Curve.Knot(2), 9);
}

TEST(BSplineText, CustomCurveRoundTripsWithItsKnotText) {
  auto Curve = MakeBSpline(3, {{0, 0, 0}, {1, 2, 0.5}, {2.25, -1, 0}, {3, 0, 1}});
  Curve->SetKnotAsString("[0 0 0 0.25 1 1 1]");
  Curve->SetKnotType(ktCustom);
  Curve->SetMinT(0.2);
  Curve->SetMaxT(0.8);
  std::ostringstream Out;
  Curve->WriteDataToFile(Out);
  EXPECT_EQ(Out.str(),
            "KnotType=Custom\n"
            "Knot=[0 0 0 0.25 1 1 1]\n"
            "MinTParameter=0.200001\n"
            "MaxTParameter=0.799999\n"
            "Order=3\n"
            "NumPoints=4\n"
            "  0.000000   0.000000   0.000000\n"
            "  1.000000   2.000000   0.500000\n"
            "  2.250000  -1.000000   0.000000\n"
            "  3.000000   0.000000   1.000000\n");
  std::istringstream In(Out.str());
  // The reading curve starts with order 4, so the order 3 checked below can only come from the
  // text.
  TBSpline Read(4);
  Read.ReadDataFromFile(In);
  EXPECT_EQ(Read.KnotType(), ktCustom);
  EXPECT_EQ(Read.Order(), 3);
  EXPECT_EQ(Read.KnotAsString(), Curve->KnotAsString());
  // The file holds the effective range; the fields come back one margin outside it.
  EXPECT_NEAR(Read.CustomMinT(), 0.2, 1e-12);
  EXPECT_NEAR(Read.CustomMaxT(), 0.8, 1e-12);
  EXPECT_DOUBLE_EQ(Read.MinT(), Curve->MinT());
  EXPECT_DOUBLE_EQ(Read.MaxT(), Curve->MaxT());
  ASSERT_EQ(Read.Count(), 4);
  // These parameters lie inside the custom range of both curves, so the points compared are not
  // affected by its limits.
  for (double T : {0.3, 0.5, 0.7}) ExpectNearVector(CurvePoint(Read, T), CurvePoint(*Curve, T), 1e-12);
}

// Reading once undid only the truncation, not the margin, so every save and load narrowed the
// range again (0.9 -> 0.899999 -> 0.899998 ...).
TEST(BSplineText, ACustomRangeSurvivesRepeatedSaveAndLoad) {
  // The third pair has more than six decimals, so a text cut at six would fail the comparison. The
  // last pair lies outside the knots, so there the range in the text is that of the knots, 0 to 1.
  for (const auto& [Min, Max] : {std::pair{0.2, 0.8}, std::pair{0.1, 0.9}, std::pair{0.123456789, 0.987654321},
                                 std::pair{-0.5, 2.0}}) {
    auto Curve = MakeBSpline(3, {{0, 0, 0}, {1, 2, 0.5}, {2.25, -1, 0}, {3, 0, 1}});
    Curve->SetKnotAsString("[0 0 0 0.25 1 1 1]");
    Curve->SetKnotType(ktCustom);
    Curve->SetMinT(Min);
    Curve->SetMaxT(Max);
    // Taken before the first save, so each cycle is measured against the original range and not
    // against the previous cycle.
    const double MinT = Curve->MinT(), MaxT = Curve->MaxT();
    std::ostringstream First;
    Curve->WriteDataToFile(First);
    std::string Text = First.str();
    for (int Cycle = 1; Cycle <= 5; ++Cycle) {
      std::istringstream In(Text);
      TBSpline Read(4);
      Read.ReadDataFromFile(In);
      SCOPED_TRACE(::testing::Message() << Min << ".." << Max << ", cycle " << Cycle);
      EXPECT_DOUBLE_EQ(Read.MinT(), MinT);
      EXPECT_DOUBLE_EQ(Read.MaxT(), MaxT);
      std::ostringstream Again;
      Read.WriteDataToFile(Again);
      EXPECT_EQ(Again.str(), Text);
      // The next cycle reads what this one wrote, so even a tiny change per save would add up.
      Text = Again.str();
    }
  }
}

TEST(BSplineText, ReadsTheOptionalLinesOfTheBlock) {
  // The lines end in carriage return and line feed, which must not end up in the type name or the
  // numbers.
  std::istringstream Custom("KnotType=Custom\r\nKnot=[0 0 0 0.25 1 1 1]\r\nMinTParameter=0.1\r\n"
                            "MaxTParameter=0.9\r\nOrder=3\r\nNumPoints=4\r\n0 0 0\r\n1 1 0\r\n2 1 0\r\n3 0 0\r\n");
  TBSpline A(4);
  A.ReadDataFromFile(Custom);
  EXPECT_EQ(A.KnotType(), ktCustom);
  EXPECT_EQ(A.KnotAsString(), "[0 0 0 0.25 1 1 1]");
  // The lines are the effective range itself; the fields lie one margin outside it.
  EXPECT_EQ(A.MinT(), 0.1);
  EXPECT_EQ(A.MaxT(), 0.9);
  EXPECT_NEAR(A.CustomMinT(), 0.099999, 1e-12);
  EXPECT_NEAR(A.CustomMaxT(), 0.900001, 1e-12);
  EXPECT_EQ(A.Count(), 4);

  std::istringstream Plain("Order=3\nNumPoints=2\n0 0 0\n1 0 0\n");
  TBSpline B(4);
  B.ReadDataFromFile(Plain);
  // A block without a type line is an open curve, and its knots follow from the order and the
  // point count.
  EXPECT_EQ(B.KnotType(), ktOpen);
  EXPECT_EQ(B.Order(), 3);
  EXPECT_EQ(B.Count(), 2);

  // This line stands in place of a KnotType line and selects the Bezier type.
  std::istringstream Forced("ForcedBezier\nOrder=3\nNumPoints=3\n0 0 0\n1 1 0\n2 0 0\n");
  TBSpline C(4);
  C.ReadDataFromFile(Forced);
  EXPECT_EQ(C.KnotType(), ktBezier);

  // Periodic and Bezier blocks carry no knot lines.
  std::istringstream Periodic("KnotType=Periodic\nOrder=3\nNumPoints=0\n");
  TBSpline D(4);
  D.ReadDataFromFile(Periodic);
  EXPECT_EQ(D.KnotType(), ktPeriodic);
  EXPECT_EQ(D.Order(), 3);
}

TEST(BSplineText, ReaderErrorsNameTheField) {
  struct Case {
    const char* Block;
    const char* Message;
  };
  // Fields are read in the order of the block, so an empty text fails at Order. An order has to be
  // a whole number that fits an int, which rules out 2.5 and 99999999999. Knots in the messages
  // are counted from one: in 0 0 0 2 1 the fourth is 2 and the fifth is 1.
  const Case Cases[] = {
      {"KnotType=NonUniform\nKnot=[0 0 1 1]\nMinTParameter=abc\nMaxTParameter=1\nOrder=2\nNumPoints=0\n",
       "TBSpline.ReadDataFromFile - Error in field MinTParameter"},
      {"KnotType=NonUniform\nKnot=[0 0 1 1]\nMinTParameter=0\nMaxTParameter=\nOrder=2\nNumPoints=0\n",
       "TBSpline.ReadDataFromFile - Error in field MaxTParameter"},
      {"Order=three\nNumPoints=0\n", "Error in field BSpline.Order"},
      {"Order=2.5\nNumPoints=0\n", "Error in field BSpline.Order"},
      {"Order=99999999999\nNumPoints=0\n", "Error in field BSpline.Order"},
      {"", "Error in field BSpline.Order"},
      {"Order=3\nNumPoints=x\n", "Error in field Polyline.NumPoints"},
      // Knots that would only show later as NaN points.
      {"KnotType=NonUniform\nKnot=[0 0 0 2 1 3 3 3]\nMinTParameter=0\nMaxTParameter=3\nOrder=3\nNumPoints=5\n"
       "0 0 0\n1 0 0\n2 1 0\n3 0 0\n4 0 0\n",
       "TBSpline.ReadDataFromFile - Error in field Knot: knot 5 is less than knot 4"},
      {"KnotType=Custom\nKnot=[0 0 0 1 1]\nMinTParameter=0\nMaxTParameter=1\nOrder=3\nNumPoints=3\n"
       "0 0 0\n1 0 0\n2 1 0\n",
       "TBSpline.ReadDataFromFile - Error in field Knot: 5 knots given, NumPoints + Order = 6"},
  };
  for (const auto& C : Cases) {
    std::istringstream In(C.Block);
    TBSpline Curve(4);
    EXPECT_EQ(MessageOf([&] { Curve.ReadDataFromFile(In); }), C.Message) << C.Block;
  }
}

TEST(BSplineText, LongKnotVectorsAndManyPointsRoundTrip) {
  // Far more knots than a fixed array of 499 entries could hold.
  auto Curve = MakeRandomBSpline(7, 4, 700, true);
  // Once normalised, the knots are no longer multiples of 1/16, so the six-decimal text cuts them
  // and the values read back need a tolerance.
  Curve->NormaliseKnotVector();
  ASSERT_EQ(Curve->Knots().size(), 704u);
  std::ostringstream Out;
  Curve->WriteDataToFile(Out);
  std::istringstream In(Out.str());
  TBSpline Read(4);
  Read.ReadDataFromFile(In);
  ASSERT_EQ(Read.Count(), 700);
  // Knots come back to six decimals.
  for (int j = 0; j < 704; ++j) EXPECT_NEAR(Read.Knot(j), Curve->Knot(j), 1.1e-6) << "knot " << j;
  // The small knot errors also move the curve slightly, so the points are compared far more
  // loosely than in the short round trip.
  for (double T : {0.001, 0.5, 0.999}) ExpectNearVector(CurvePoint(Read, T), CurvePoint(*Curve, T), 1e-2);
}

TEST(BSplineText, LoadsAFileWithItsHeader) {
  const auto Folder = std::filesystem::temp_directory_path();
  const auto Good = Folder / "hulvane_bspline_load_test.txt";
  const auto Bad = Folder / "hulvane_bspline_load_bad.txt";
  auto Curve = MakeLine(3, 5);
  Curve->SaveToFile(Good.string());
  const auto Loaded = LoadBSplineFromFile(Good.string());
  EXPECT_EQ(Loaded->Order(), 3);
  ASSERT_EQ(Loaded->Count(), 5);
  EXPECT_EQ(Loaded->KnotAsString(), Curve->KnotAsString());
  {
    // The inner block closes the stream before the load, so the text is certain to be on disk when
    // it is read.
    std::ofstream F(Bad);
    F << "[TPolyline]\nNumPoints=0\n";
  }
  // The header decides the kind of file: a polyline block is refused by its first line.
  EXPECT_EQ(MessageOf([&] { LoadBSplineFromFile(Bad.string()); }), "File does not contain a BSpline");
  std::filesystem::remove(Good);
  std::filesystem::remove(Bad);
}

TEST(BSplineText, CopyAndAssignCarryTheOwnedKnots) {
  // Non-uniform knots cannot be rebuilt from the order and the point count, so a copy that left
  // them out would show in the knot text.
  auto Curve = MakeRandomBSpline(3, 3, 6, true);
  Curve->SetSegments(40);
  Curve->SetAccuracy(1e-6);
  const auto Copy = Curve->Copy();
  EXPECT_EQ(Copy->KnotType(), ktNonUniform);
  EXPECT_EQ(Copy->Order(), 3);
  EXPECT_EQ(Copy->Segments(), 40);
  EXPECT_EQ(Copy->Accuracy(), 1e-6);
  EXPECT_EQ(Copy->KnotAsString(), Curve->KnotAsString());
  // Clear drops the points and zeroes the knots but keeps the type. Knot 3 is the first inner
  // knot, between 1 - 7/16 and 1 + 7/16 until now, so reading 0 there proves the reset.
  Curve->Clear();
  EXPECT_EQ(Curve->Count(), 0);
  EXPECT_EQ(Curve->Knot(3), 0);
  EXPECT_EQ(Curve->KnotType(), ktNonUniform);
}

} // namespace
} // namespace hulvane
