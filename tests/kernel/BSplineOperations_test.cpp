/*
 * Checks the functions that build or change B-spline curves: circle and arc conversion, degree
 * raising, sum and product, derivative, joining, fairing, breaking, refining and matching two
 * curves. Many tests sample the input and the result at matching parameters and compare the
 * points, so the shape is tested apart from the control points. Where a result has another
 * parameter range than its input, AtFraction takes the same share of the input's range. Point
 * counts, orders and exact knot lists are checked beside the shape, and refused input is
 * recognised by its full error text.
 */
#include "kernel/BSplineOperations.h"

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Exception.h"
#include "kernel/BSplineTestCurves.h"

namespace hulvane {
namespace {

using testing::CurvePoint;
using testing::ExpectNearVector;
using testing::MakeArch;
using testing::MakeBSpline;
using testing::MakeRandomBSpline;
using testing::MessageOf;
using testing::UsedKnots;

// Reads a control point, not a point on the curve. The index must lie in 0..Count() - 1, because
// the pointer from GetPoint is dereferenced at once.
TMVector At(const TBSpline& Curve, int Index) { return PointToVector(*Curve.GetPoint(Index)); }

// The point at the fraction s of the curve's range.
TMVector AtFraction(TBSpline& Curve, double s) { return CurvePoint(Curve, Curve.MinT() + s * Curve.dT()); }

// A periodic (unclamped) curve, to check that operations keep its shape too.
std::unique_ptr<TBSpline> MakePeriodic() {
  // CalcKnot runs after the type is set, so the knots are those of the periodic type. An unclamped
  // curve does not in general start or end at its outer control points, so the tests compare it by
  // sampled points.
  auto Curve = MakeBSpline(3, {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 1, 0}, {4, 0, 2}});
  Curve->SetKnotType(ktPeriodic);
  Curve->CalcKnot();
  return Curve;
}

// Largest distance by which the curve leaves the circle, inwards or outwards alike, over 401
// evenly spaced samples with both ends included. As a sampled maximum it can lie slightly below
// the true one.
double MaxRadialError(TBSpline& Curve, const TMVector& Centre, double Radius) {
  double Worst = 0;
  for (int i = 0; i <= 400; ++i)
    Worst = std::max(Worst, std::abs(DistanceBetweenPoints(AtFraction(Curve, i / 400.0), Centre) - Radius));
  return Worst;
}

TEST(CircleToBSpline, UnitCircleIsFourCubicQuarters) {
  TMCircle Circle;
  Circle.Centre = {0, 0, 0};
  Circle.U = {1, 0, 0};
  Circle.V = {0, 1, 0};
  Circle.Normal = {0, 0, 1};
  Circle.Radius = 1;
  auto Curve = CircleToBSpline(Circle);
  // Four quarters share their end points: 4 * 3 + 1 = 13. With order 4 that needs 13 + 4 = 17
  // knots. Each inner knot stands three times, so every quarter is a Bezier piece of its own and
  // the curve passes through points 0, 3, 6, 9 and 12.
  ASSERT_EQ(Curve->Count(), 13);
  EXPECT_EQ(Curve->Order(), 4);
  EXPECT_EQ(Curve->KnotType(), ktNonUniform);
  EXPECT_EQ(UsedKnots(*Curve), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4}));
  // The curve starts at -U and goes through -V and +U back to -U. A change of start point or
  // direction would show here although the shape stayed the same.
  ExpectNearVector(At(*Curve, 0), {-1, 0, 0});
  ExpectNearVector(At(*Curve, 3), {0, -1, 0});
  ExpectNearVector(At(*Curve, 6), {1, 0, 0});
  ExpectNearVector(At(*Curve, 12), {-1, 0, 0});
  // The handle factor for 90 degrees: 4/3 tan(22.5) less the correction term, 0.5519150.
  ExpectNearVector(At(*Curve, 1), {-1, -0.5519150, 0}, 1e-7);
  // With that factor a quarter deviates from the circle by at most 1.96e-4 of the radius (the
  // plain 4/3 tan(22.5) = 0.5522847 would give 2.7e-4 outwards only).
  const double Worst = MaxRadialError(*Curve, {0, 0, 0}, 1);
  EXPECT_LT(Worst, 1.97e-4);
  // The lower bound shows that the samples really reach the peak of the error; the upper bound
  // alone would also pass for a sampling that missed it.
  EXPECT_GT(Worst, 1.9e-4);
  // Scaled and moved, the error scales with the radius.
  Circle.Centre = {5, -2, 1};
  Circle.Radius = 10;
  auto Big = CircleToBSpline(Circle);
  EXPECT_LT(MaxRadialError(*Big, Circle.Centre, 10), 1.97e-3);
}

TEST(ArcToBSpline, SegmentsOfAtMostNinetyDegreesTurningAgainstTheNormal) {
  TMArc Arc;
  Arc.U = {1, 0, 0};
  Arc.V = {0, -1, 0};
  Arc.Normal = {0, 0, 1};
  Arc.Radius = 1;
  // Each started 90 degrees gives one cubic, so Points = 3 * ceil(Degrees / 90) + 1: 100 degrees
  // needs two segments and 7 points, 359 degrees four segments and 13 points.
  struct Case {
    double Degrees;
    int Points;
  } Cases[] = {{90, 4}, {100, 7}, {180, 7}, {270, 10}, {359, 13}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Degrees);
    Arc.EndAngle = C.Degrees * M_PI / 180;
    auto Curve = ArcToBSpline(Arc);
    ASSERT_EQ(Curve->Count(), C.Points);
    // One unit of parameter per segment: 13 points give (13 - 1) / 3 = 4. The integer division
    // leaves no remainder, as the counts have the form 3n + 1.
    EXPECT_EQ(Curve->MaxT(), (C.Points - 1) / 3);
    ExpectNearVector(At(*Curve, 0), {1, 0, 0});
    const double End = -Arc.EndAngle; // clockwise about +Z
    ExpectNearVector(At(*Curve, C.Points - 1), {std::cos(End), std::sin(End), 0});
    EXPECT_LT(MaxRadialError(*Curve, {0, 0, 0}, 1), 1.97e-4);
  }
  Arc.EndAngle = M_PI / 2;
  auto Quarter = ArcToBSpline(Arc);
  ExpectNearVector(At(*Quarter, 3), {0, -1, 0});
  // Only the difference of the angles counts.
  Arc.StartAngle = 1;
  // The sweep is again 90 degrees and the arc still begins at U: StartAngle does not turn the
  // start point, so all four points equal those of Quarter.
  Arc.EndAngle = 1 + M_PI / 2;
  auto Shifted = ArcToBSpline(Arc);
  for (int i = 0; i < 4; ++i) ExpectNearVector(At(*Shifted, i), At(*Quarter, i));
  // A sweep of 0 gives a single point at U rather than a curve without points.
  Arc.EndAngle = 1;
  auto Empty = ArcToBSpline(Arc);
  ASSERT_EQ(Empty->Count(), 1);
  ExpectNearVector(At(*Empty, 0), {1, 0, 0});
  // A NaN angle ends in a one-point curve too, without an exception.
  Arc.EndAngle = std::nan("");
  EXPECT_EQ(ArcToBSpline(Arc)->Count(), 1);
  // About 6.4e11 quarter turns with three points each; this is refused with an exception instead
  // of being built.
  Arc.EndAngle = 1e12;
  EXPECT_EQ(MessageOf([&] { ArcToBSpline(Arc); }), "ArcToBSpline - The arc turns too often to be a curve");
}

TEST(BSplineRaiseDegree, KeepsTheShapeAndRaisesEveryMultiplicity) {
  // Orders 2, 3 and 4 and one periodic curve: straight pieces and unclamped ends are cases that a
  // method made for clamped cubics alone would get wrong.
  std::vector<std::unique_ptr<TBSpline>> Curves;
  Curves.push_back(MakeArch());
  Curves.push_back(MakeRandomBSpline(7, 4, 9, true));
  Curves.push_back(MakeRandomBSpline(11, 3, 6, false));
  Curves.push_back(MakeRandomBSpline(13, 2, 5, true));
  Curves.push_back(MakePeriodic());
  for (auto& Curve : Curves)
    for (int Rise : {1, 2}) {
      SCOPED_TRACE(::testing::Message() << "order " << Curve->Order() << " rise " << Rise);
      auto Raised = BSplineRaiseDegree(*Curve, Curve->Order() + Rise);
      EXPECT_EQ(Raised->Order(), Curve->Order() + Rise);
      EXPECT_EQ(Raised->KnotType(), ktNonUniform);
      // The parameter range stays that of the input, so both curves are compared below at the same
      // T without rescaling; i / 49 takes in both ends.
      EXPECT_NEAR(Raised->MinT(), Curve->MinT(), 1e-15);
      EXPECT_NEAR(Raised->MaxT(), Curve->MaxT(), 1e-15);
      for (int i = 0; i < 50; ++i) {
        const double T = Curve->MinT() + Curve->dT() * i / 49;
        ExpectNearVector(CurvePoint(*Raised, T), CurvePoint(*Curve, T), 1e-12);
      }
      // The continuity at a knot is kept when its multiplicity grows with the degree: a simple
      // knot of a cubic (C2) becomes a double knot of the quartic (still C2). TKnotVector groups
      // equal knots, so the number of distinct knots must not change. The periodic curve is left
      // out here and checked by its shape alone.
      if (Curve->KnotType() != ktPeriodic) {
        TKnotVector Before(UsedKnots(*Curve)), After(UsedKnots(*Raised));
        ASSERT_EQ(After.Count(), Before.Count());
        for (int k = 0; k < Before.Count(); ++k) EXPECT_EQ(After.GetKnot(k).Count, Before.GetKnot(k).Count + Rise);
      }
    }
  auto Arch = MakeArch();
  // The arch is a single cubic Bezier piece with 4 points, so order 5 needs 5. Asking for the
  // order it already has is refused, since the new order must be strictly greater.
  EXPECT_EQ(BSplineRaiseDegree(*Arch, 5)->Count(), 5);
  EXPECT_EQ(MessageOf([&] { BSplineRaiseDegree(*Arch, 4); }),
            "BSplineRaiseDegree - Order must be greater than existing BSpline curve");
}

TEST(BSplineRaiseDegreeRows, EveryRowComesOutAsBSplineRaiseDegreeRaisesItAlone) {
  // The rows of a surface net share their knots; raised together they must give, to the last
  // bit, what raising each row as a curve of its own gives.
  struct Case {
    const char* Name;
    int Order, Rise;
    std::vector<double> Knots; // count + order of them
  };
  const Case Cases[] = {
      {"cubic Bezier", 4, 1, {0, 0, 0, 0, 1, 1, 1, 1}},
      {"cubic, uneven spans", 4, 2, {0, 0, 0, 0, 0.4, 1, 1, 1, 1}},
      {"cubic, a double knot", 4, 1, {0, 0, 0, 0, 0.3, 0.3, 0.7, 1, 1, 1, 1}},
      {"quadratic", 3, 1, {0, 0, 0, 0.25, 0.5, 1, 1, 1}},
      {"linear", 2, 2, {0, 0, 0.5, 1, 1}},
      {"unclamped", 3, 1, {-2, -1, 0, 1, 2, 3, 4, 5}},
  };
  // The fixed seed repeats the same sequence in each run, and the braces below draw X, Y and Z
  // strictly from left to right, so a failure can be reproduced.
  std::mt19937 Random(7);
  std::uniform_real_distribution<double> Coord(-2.0, 2.0);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The knots number count + order, so the count follows from them: 9 knots of order 4 give 5
    // points, 5 knots of order 2 give 3.
    const int Count = static_cast<int>(C.Knots.size()) - C.Order;
    std::vector<std::vector<TMVector>> Rows(5);
    for (auto& Row : Rows)
      for (int i = 0; i < Count; ++i) Row.push_back({Coord(Random), Coord(Random), Coord(Random)});
    // The reference: each row becomes a curve of its own with the same knots and is raised
    // separately. This must happen before the joint call, which replaces the rows in place.
    std::vector<std::unique_ptr<TBSpline>> Alone;
    for (const auto& Row : Rows) {
      TBSpline Curve(C.Order);
      Curve.SetKnotType(ktNonUniform);
      for (int i = 0; i < Count; ++i) Curve.SetPoint(i, TRPoint(Row[size_t(i)]));
      Curve.SetKnots(C.Knots);
      Alone.push_back(BSplineRaiseDegree(Curve, C.Order + C.Rise));
    }
    std::vector<double> Knots = C.Knots;
    ASSERT_TRUE(BSplineRaiseDegreeRows(C.Order + C.Rise, C.Order, Knots, Rows));
    // Compared without a tolerance, here and for the points below. Even a reordered sum in only
    // one of the two functions, harmless in size, can make this fail.
    EXPECT_EQ(Knots, Alone.front()->Knots());
    ASSERT_EQ(Rows.size(), Alone.size());
    for (size_t v = 0; v < Rows.size(); ++v) {
      ASSERT_EQ(static_cast<int>(Rows[v].size()), Alone[v]->Count());
      for (int i = 0; i < Alone[v]->Count(); ++i) {
        const TMVector Expected = At(*Alone[v], i);
        EXPECT_EQ(Rows[v][size_t(i)].X, Expected.X) << "row " << v << " point " << i;
        EXPECT_EQ(Rows[v][size_t(i)].Y, Expected.Y) << "row " << v << " point " << i;
        EXPECT_EQ(Rows[v][size_t(i)].Z, Expected.Z) << "row " << v << " point " << i;
      }
    }
  }
  // Where no curve would be fitted, or the rows do not fit together, nothing changes.
  auto Refused = [](int AOrder, int AOldOrder, std::vector<double> AKnots, std::vector<std::vector<TMVector>> ARows) {
    // The arguments come in by value, so each case works on copies of its own. The state saved
    // here is what the call must leave behind when it returns false: equal knots and the same
    // number of rows.
    const auto Knots = AKnots;
    const auto Rows = ARows;
    const bool Done = BSplineRaiseDegreeRows(AOrder, AOldOrder, AKnots, ARows);
    return !Done && AKnots == Knots && ARows.size() == Rows.size();
  };
  const std::vector<TMVector> Three = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  // In the first three cases the knot count does fit the points: 3 points have 7 knots at order 4,
  // 4 at order 1 and 6 at order 3. The refusal must therefore come from the cause named beside
  // each.
  EXPECT_TRUE(Refused(5, 4, {0, 0, 0, 0, 1, 1, 1}, {Three}));             // fewer points than the order
  EXPECT_TRUE(Refused(3, 1, {0, 1, 2, 3}, {Three}));                       // order 1
  EXPECT_TRUE(Refused(3, 3, {0, 0, 0, 1, 1, 1}, {Three}));                 // no rise
  EXPECT_TRUE(Refused(4, 3, {0, 0, 0, 1, 1, 1}, {Three, {{0, 0, 0}}}));    // rows of different counts
  EXPECT_TRUE(Refused(4, 3, {0, 0, 0, 1, 1}, {Three}));                    // a knot short
  EXPECT_TRUE(Refused(4, 3, {0, 0, 0, 1, 1, 1}, {}));                      // no rows
}

TEST(BSplineArithmetic, SumAndProductMatchThePointwiseValues) {
  auto A = MakeRandomBSpline(3, 4, 8, true);
  auto B = MakeRandomBSpline(5, 3, 6, true);
  auto Periodic = MakePeriodic();
  // Unequal orders in both sequences, a curve with itself, and a clamped curve with a periodic
  // one: the operands need not agree in order or knots.
  struct Pair {
    TBSpline* R;
    TBSpline* S;
  } Pairs[] = {{A.get(), B.get()}, {B.get(), A.get()}, {A.get(), A.get()}, {A.get(), Periodic.get()}};
  for (const auto& P : Pairs) {
    auto Sum = AddBSplines(*P.R, *P.S);
    auto Product = MultiplyBSplines(*P.R, *P.S);
    // Degrees add up and the order is the degree + 1: orders 4 and 3 are degrees 3 and 2, so the
    // product has degree 5 and order 4 + 3 - 1 = 6. The results run over 0..1, so s serves them
    // directly as parameter, while the operands take it as a fraction of their own ranges.
    EXPECT_EQ(Product->Order(), P.R->Order() + P.S->Order() - 1);
    EXPECT_NEAR(Sum->MinT(), 0, 1e-15);
    EXPECT_NEAR(Product->MaxT(), 1, 1e-15);
    for (int i = 0; i <= 50; ++i) {
      const double s = i / 50.0;
      const TMVector r = AtFraction(*P.R, s), q = AtFraction(*P.S, s);
      ExpectNearVector(CurvePoint(*Sum, s), VectorAdd(r, q), 1e-12);
      ExpectNearVector(CurvePoint(*Product, s), {r.X * q.X, r.Y * q.Y, r.Z * q.Z}, 1e-12);
    }
  }
  // Both operands have the same knots, so bringing them together adds none and the points are
  // simply doubled.
  auto Doubled = AddBSplines(*A, *A);
  ASSERT_EQ(Doubled->Count(), A->Count());
  for (int i = 0; i < A->Count(); ++i) ExpectNearVector(At(*Doubled, i), VectorScale(At(*A, i), 2));

  auto L1 = MakeBSpline(2, {{0, 1, 2}, {2, 3, 4}});
  auto L2 = MakeBSpline(2, {{1, -1, 0}, {3, 1, 1}});
  // At clamped ends the end points multiply coordinate by coordinate: the first is (0 * 1, 1 * -1,
  // 2 * 0) = (0, -1, 0), the last (2 * 3, 3 * 1, 4 * 1) = (6, 3, 4).
  auto Parabola = MultiplyBSplines(*L1, *L2);
  EXPECT_EQ(Parabola->Order(), 3);
  EXPECT_EQ(Parabola->Count(), 3);
  ExpectNearVector(At(*Parabola, 0), {0, -1, 0});
  ExpectNearVector(At(*Parabola, 2), {6, 3, 4});

  // A breakpoint of only one factor keeps the continuity of that factor: a cubic with a simple
  // knot times a line gives a quartic with that knot twice.
  auto Cubic = MakeBSpline(4, {{0, 1, 0}, {1, 2, 1}, {2, 0, 1}, {3, 1, 0}, {4, 2, 2}});
  // Five points of order 4 leave 5 - 4 = 1 inner knot, at 0.5 once the range is 0..1. The cubic is
  // C2 there, and degree 4 less multiplicity 2 gives the same C2.
  auto Product = MultiplyBSplines(*Cubic, *L1);
  EXPECT_EQ(UsedKnots(*Product), (std::vector<double>{0, 0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1, 1}));
  // Both with the knot: the larger of p + mS and q + mR.
  auto Quadratic = MakeBSpline(3, {{1, 0, 0}, {0, 1, 2}, {2, 1, 0}});
  // The quadratic is brought to 0..1 before 0.5 is inserted, so that its knot meets that of the
  // cubic. With p = 3, q = 2 and one knot in each, the product needs max(3 + 1, 2 + 1) = 4 knots
  // at 0.5. Degree 5 less 4 leaves C1, the continuity of the quadratic.
  Quadratic->NormaliseKnotVector();
  Quadratic->InsertKnots({0.5});
  auto Both = MultiplyBSplines(*Cubic, *Quadratic);
  EXPECT_EQ(UsedKnots(*Both), (std::vector<double>{0, 0, 0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1, 1, 1}));
}

TEST(BSplineDerivativeCurve, IsTheDerivativeOfTheCurve) {
  auto Arch = MakeArch();
  auto D = BSplineDerivativeCurve(*Arch);
  ASSERT_EQ(D->Count(), 3);
  EXPECT_EQ(D->Order(), 3);
  // For one cubic Bezier piece on a unit range the derivative has the points 3 * (P[i + 1] -
  // P[i]), one fewer than the curve. VectorSubtract is given the earlier point first.
  for (int i = 0; i < 3; ++i) ExpectNearVector(At(*D, i), VectorScale(VectorSubtract(At(*Arch, i), At(*Arch, i + 1)), 3));
  std::vector<std::unique_ptr<TBSpline>> Curves;
  Curves.push_back(MakeRandomBSpline(17, 4, 9, true));
  Curves.push_back(MakeRandomBSpline(19, 3, 7, false));
  Curves.push_back(MakePeriodic());
  for (auto& Curve : Curves) {
    auto Derivative = BSplineDerivativeCurve(*Curve);
    for (int i = 0; i <= 20; ++i) {
      // The derivative curve keeps the parameter range of its source, so T needs no mapping and no
      // scale factor enters the comparison.
      const double T = Curve->MinT() + Curve->dT() * i / 20;
      ExpectNearVector(CurvePoint(*Derivative, T), Curve->Derivatives(T).Qd, 1e-10);
    }
  }
}

TEST(JoinBSplineCurves, JoinsEndToEnd) {
  auto A = MakeBSpline(4, {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
  auto B = MakeBSpline(4, {{3, 0, 0}, {4, -1, 0}, {5, -1, 0}, {6, 0, 0}, {7, 1, 0}});
  auto Joined = JoinBSplineCurves(*A, *B, true);
  ASSERT_TRUE(Joined);
  // The end of A and the start of B, both (3, 0, 0), become one point: 4 + 5 - 1 = 8.
  EXPECT_EQ(Joined->Count(), 8);
  EXPECT_EQ(Joined->KnotType(), ktNonUniform);
  EXPECT_NEAR(Joined->MinT(), 0, 1e-15);
  EXPECT_NEAR(Joined->MaxT(), 2, 1e-15);
  ExpectNearVector(CurvePoint(*Joined, 1), {3, 0, 0});
  // Each curve fills one unit of the joined range, A 0..1 and B 1..2, whatever its own range was.
  // Parameter 1 is checked from both sides.
  for (int i = 0; i <= 10; ++i) {
    ExpectNearVector(CurvePoint(*Joined, i / 10.0), AtFraction(*A, i / 10.0));
    ExpectNearVector(CurvePoint(*Joined, 1 + i / 10.0), AtFraction(*B, i / 10.0));
  }
  // B given backwards, and A of lower order: B is reversed and A raised.
  auto Reversed = B->Copy();
  // Reversed now begins at (7, 1, 0) and ends at (3, 0, 0), so its last point is the one that
  // meets the quadratic. The join has to turn it round, and the result then ends at (7, 1, 0).
  Reversed->ReversePointOrder();
  auto Quadratic = MakeBSpline(3, {{0, 0, 0}, {1.5, 2, 0}, {3, 0, 0}});
  auto Mixed = JoinBSplineCurves(*Quadratic, *Reversed, true);
  EXPECT_EQ(Mixed->Order(), 4);
  ExpectNearVector(CurvePoint(*Mixed, 0.5), AtFraction(*Quadratic, 0.5));
  ExpectNearVector(CurvePoint(*Mixed, 2), {7, 1, 0});

  // With false the result has open knots; only its order, knot type and end points are checked,
  // not that it follows the two curves.
  auto Polygon = JoinBSplineCurves(*Quadratic, *B, false);
  ASSERT_TRUE(Polygon);
  EXPECT_EQ(Polygon->Order(), 4);
  EXPECT_EQ(Polygon->KnotType(), ktOpen);
  ExpectNearVector(At(*Polygon, 0), {0, 0, 0});
  ExpectNearVector(At(*Polygon, Polygon->Count() - 1), {7, 1, 0});
}

TEST(FairBSplineWithKnots, LeavesACubicPolynomialUnchanged) {
  auto Curve = MakeBSpline(4, {{0, 0, 0}, {1, 3, 1}, {2, -1, 0}, {3, 2, 2}});
  // Inserting three knots keeps the shape and gives 4 + 3 = 7 points, all belonging to one cubic
  // polynomial. The third derivative then has no jump at any inner knot, so the fairing has
  // nothing to smooth.
  Curve->InsertKnots({0.2, 0.45, 0.7});
  ASSERT_EQ(Curve->Count(), 7);
  auto Before = Curve->Copy();
  FairBSplineWithKnots(*Curve, false);
  for (int i = 0; i < 7; ++i) ExpectNearVector(At(*Curve, i), At(*Before, i), 1e-12);
  // A bent control point is pulled back.
  Curve->GetPoint(3)->Y += 1;
  // Only point 3, the middle one of seven, was moved and is selected. The other six still belong
  // to the old cubic, so fairing the selected point must find its old place again.
  Curve->GetPoint(3)->Selected = true;
  FairBSplineWithKnots(*Curve, true);
  ExpectNearVector(At(*Curve, 3), At(*Before, 3), 1e-12);
  auto Quadratic = MakeRandomBSpline(1, 3, 6, false);
  EXPECT_EQ(MessageOf([&] { FairBSplineWithKnots(*Quadratic, false); }),
            "BSpline.FairBSplineWithKnots - Local fairing can only be applied to cubic curves");
}

TEST(BSplineOperations, BreakCompareRefineAndEndTangentBezier) {
  auto Curve = MakeBSpline(4, {{0, 0, 0}, {1, 2, 0}, {2, 2, 1}, {3, 0, 0}, {4, 1, 0}});
  std::unique_ptr<TBSpline> C1, C2;
  // The break point goes into both parts: points 0..1 and 1..4 make 2 + 4 = 5 + 1. The order is
  // limited by the number of points, so the two-point part drops from order 4 to 2.
  BreakBSpline(*Curve, 1, C1, C2);
  EXPECT_EQ(C1->Count(), 2);
  EXPECT_EQ(C1->Order(), 2);
  EXPECT_EQ(C2->Count(), 4);
  EXPECT_EQ(C2->Order(), 4);
  for (int Index : {0, 4})
    EXPECT_EQ(MessageOf([&] { BreakBSpline(*Curve, Index, C1, C2); }),
              "BSpline.BreakBSpline - Break Index point does not refer to an internal control point");

  auto Copy = Curve->Copy();
  EXPECT_TRUE(SameBSpline(*Curve, *Copy));
  // A shift of 1e-8 already counts as a difference. The copy must own its points, or the change
  // would reach Curve too and the two would still be equal.
  Copy->GetPoint(2)->Z += 1e-8;
  EXPECT_FALSE(SameBSpline(*Curve, *Copy));

  auto Refined = RefineBSplineKnots(*Curve);
  // Five points of order 4 have two spans, and one new knot in each gives 7 points. The range
  // doubles as well: parameter 2t of the refined curve is t of the old one, hence i / 10 against i
  // / 20.
  EXPECT_EQ(Refined->Count(), 7);
  EXPECT_NEAR(Refined->MaxT(), 2 * Curve->MaxT(), 1e-15);
  for (int i = 0; i <= 20; ++i) ExpectNearVector(CurvePoint(*Refined, i / 10.0), CurvePoint(*Curve, i / 20.0), 1e-12);

  auto Bezier = BSplineEndTangentBezier(*Curve);
  ASSERT_EQ(Bezier->Count(), 4);
  // The Bezier runs over 0..1 and the curve over a length of dT, so by the chain rule the end
  // derivatives are dT times those of the curve.
  ExpectNearVector(Bezier->Derivatives(0).Qd, VectorScale(Curve->Derivatives(0).Qd, Curve->dT()), 1e-12);
  ExpectNearVector(Bezier->Derivatives(1).Qd, VectorScale(Curve->Derivatives(Curve->MaxT()).Qd, Curve->dT()), 1e-12);
}

TEST(MakeBSplinesCompatible, SameOrderAndKnotsWithTheShapesKept) {
  auto A = MakeRandomBSpline(23, 3, 6, true);
  auto B = MakeRandomBSpline(29, 4, 7, false);
  // The call rewrites both curves, so their shapes are saved first. The originals are read by
  // fraction, as the results run over 0..1.
  auto OldA = A->Copy(), OldB = B->Copy();
  A->SetDrawColor(0x0000FF);
  MakeBSplinesCompatible(*A, *B, 5);
  EXPECT_EQ(A->DrawColor(), 0x0000FF); // the curve is changed in place
  EXPECT_EQ(A->Order(), 5);
  EXPECT_EQ(B->Order(), 5);
  ASSERT_EQ(A->Count(), B->Count());
  // A curve of order 5 has Count + 5 knots. The counts are asserted equal first, because one index
  // reads both curves.
  for (int j = 0; j < A->Count() + 5; ++j) EXPECT_NEAR(A->Knot(j), B->Knot(j), 1e-8);
  for (int i = 0; i <= 20; ++i) {
    ExpectNearVector(CurvePoint(*A, i / 20.0), AtFraction(*OldA, i / 20.0), 1e-12);
    ExpectNearVector(CurvePoint(*B, i / 20.0), AtFraction(*OldB, i / 20.0), 1e-12);
  }
  // A periodic curve is clamped to its range first; a curve of the same order keeps its points.
  auto P = MakePeriodic(), C = MakeRandomBSpline(31, 3, 5, false);
  auto OldP = P->Copy();
  // The pointer is compared, not the coordinates: C already has the common order, so a pointer
  // taken before the call must still be that of its first point.
  const TRPoint* First = C->GetPoint(0);
  MakeBSplinesCompatible(*P, *C);
  EXPECT_EQ(C->GetPoint(0), First);
  for (int j = 0; j < P->Count() + 3; ++j) EXPECT_NEAR(P->Knot(j), C->Knot(j), 1e-8);
  for (int i = 0; i <= 20; ++i) ExpectNearVector(CurvePoint(*P, i / 20.0), AtFraction(*OldP, i / 20.0), 1e-12);
}

} // namespace
} // namespace hulvane
