/*
 * Exercises the operations that change a B-spline's knots: single and multiple insertion, breaks,
 * subdivision, sub-curves, reparameterisation, reversal and knuckles. The common pattern is to
 * copy a curve, change the copy and compare both, through ExpectSameShape or at chosen parameters,
 * since inserting a knot must add a control point without moving the curve. Knot vectors are
 * compared as text, and refused operations by their message and by the curve staying as it was.
 * The last test feeds extreme values and indices to many kinds of curve, including an empty one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "foundation/Exception.h"
#include "foundation/ValueLists.h"
#include "kernel/BSplineTestCurves.h"

namespace hulvane {
namespace {

using testing::CurvePoint;
using testing::ExpectNearVector;
using testing::MakeArch;
using testing::MakeBSpline;
using testing::MakeRandomBSpline;
using testing::MessageOf;

std::vector<TMVector> PointsOf(const TBSpline& Curve) {
  std::vector<TMVector> Result;
  for (int i = 0; i < Curve.Count(); ++i) Result.push_back(PointToVector(*Curve.GetPoint(i)));
  return Result;
}

// Original and changed curve agree at Samples parameters spread over the original's range (mapped
// linearly onto the changed curve's range).
void ExpectSameShape(TBSpline& Original, TBSpline& Changed, int Samples, double Tolerance) {
  for (int i = 0; i < Samples; ++i) {
    // Samples must be at least 2, or this divides zero by zero. With f running from 0 to 1 on both
    // curves, a copy whose knots were rescaled can still be compared with its original.
    const double f = static_cast<double>(i) / (Samples - 1);
    const double T = Original.MinT() + f * Original.dT();
    const double U = Changed.MinT() + f * Changed.dT();
    ExpectNearVector(CurvePoint(Changed, U), CurvePoint(Original, T), Tolerance);
  }
}

TEST(KnotInsertion, BoehmInsertionIntoABezierArch) {
  auto Arch = MakeArch();
  auto Original = Arch->Copy();
  Arch->InsertKnot(0.5);
  ASSERT_EQ(Arch->Count(), 5);
  // At 0.5 the three blending ratios are all (0.5 - 0) / (1 - 0) = 0.5, so each new inner point is
  // the midpoint of two old neighbours: (0.5, 1) lies halfway between (0, 0) and (1, 2). The end
  // points stay.
  const std::vector<TMVector> Expected = {{0, 0, 0}, {0.5, 1, 0}, {1.5, 2, 0}, {2.5, 1, 0}, {3, 0, 0}};
  for (int i = 0; i < 5; ++i) ExpectNearVector(PointsOf(*Arch)[static_cast<size_t>(i)], Expected[static_cast<size_t>(i)]);
  EXPECT_EQ(Arch->KnotAsString(), "[0 0 0 0 0.5 1 1 1 1]");
  EXPECT_EQ(Arch->KnotType(), ktNonUniform);
  ExpectSameShape(*Original, *Arch, 50, 1e-12);
}

TEST(KnotInsertion, ValuesAtOrBeyondTheEndsChangeNothing) {
  // NaN belongs in this list because it compares false with any bound, so a test written as "below
  // the start or above the end" would let it through. The unchanged ktOpen shows that the call
  // returns before it touches the knot type.
  for (double U : {0.0, 1.0, -0.5, 2.0, std::nan("")}) {
    auto Arch = MakeArch();
    Arch->InsertKnot(U);
    EXPECT_EQ(Arch->Count(), 4) << U;
    EXPECT_EQ(Arch->KnotType(), ktOpen) << U;
  }
}

TEST(KnotInsertion, SingleInsertionBelowAnUnclampedRangeIsRefused) {
  auto Curve = MakeBSpline(3, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}});
  Curve->SetKnotType(ktPeriodic);
  Curve->CalcKnot();
  // An unclamped curve has knots before the start of its range, and a span there lacks the full
  // set of control points that an insertion blends. The value is therefore refused with an
  // exception, where the clamped arch above ignores one that is too low.
  EXPECT_EQ(MessageOf([&] { Curve->InsertKnot(0.5); }),
            "TBSpline.InsertKnot - Unable to insert Knot, Index outside of range was accessed");
  EXPECT_EQ(Curve->Count(), 5);
}

// A knot of multiplicity above the order breaks the curve apart and makes the blends divide by
// empty spans; the insertion is refused and the curve kept as it was.
TEST(KnotInsertion, AMultiplicityAboveTheOrderIsRefused) {
  auto Cubic = MakeBSpline(4, {{0, 0, 0}, {1, 2, 0}, {2, -1, 0}, {3, 1, 0}, {4, 0, 0}, {5, 1, 0}});
  const std::string Knots = Cubic->KnotAsString(); // [0 0 0 0 1 2 3 3 3 3]
  struct TCase {
    std::function<void(TBSpline&)> Insert;
    const char* Message;
  };
  // The multiplicity counts knots already present. In the second case 1 is there once, so four
  // more make 5, and the valid 0.5 does not save the call. In the third the first call reaches
  // exactly 4, which is allowed, and the single insertion after it is the one refused.
  const TCase Cases[] = {
      {[](TBSpline& C) { C.InsertKnots({1.5, 1.5, 1.5, 1.5, 1.5}); },
       "TBSpline.InsertKnots - Unable to insert Knot 1.5: its multiplicity 5 would exceed the order 4"},
      {[](TBSpline& C) { C.InsertKnots({0.5, 1, 1, 1, 1}); },
       "TBSpline.InsertKnots - Unable to insert Knot 1: its multiplicity 5 would exceed the order 4"},
      {[](TBSpline& C) {
         C.InsertKnots({2, 2, 2});
         C.InsertKnot(2);
       },
       "TBSpline.InsertKnot - Unable to insert Knot 2: its multiplicity 5 would exceed the order 4"},
  };
  for (const TCase& C : Cases) {
    auto Curve = Cubic->Copy();
    EXPECT_EQ(MessageOf([&] { C.Insert(*Curve); }), C.Message);
  }
  // Up to the order is allowed: a curve cut apart at 1.5 keeps its shape.
  auto Full = Cubic->Copy();
  Full->InsertKnots({1.5, 1.5, 1.5, 1.5});
  EXPECT_EQ(Full->Count(), 10);
  ExpectSameShape(*Cubic, *Full, 40, 1e-12);
  auto Refused = Cubic->Copy();
  // The check has to come before any change: both the knots and the points must be as they were
  // after the exception.
  EXPECT_NE(MessageOf([&] { Refused->InsertKnots({1, 1, 1, 1}); }), "");
  EXPECT_EQ(Refused->KnotAsString(), Knots);
  EXPECT_EQ(Refused->Count(), 6);
}

TEST(KnotInsertion, RefinementMatchesRepeatedSingleInsertionOnRandomCurves) {
  for (unsigned Seed = 21; Seed <= 28; ++Seed) {
    // Seeds 21 to 28 give the orders 3, 4, 5, 2 and then the same again, so orders 2 to 5 are each
    // tried with two different curves.
    const int Order = 2 + static_cast<int>(Seed % 4);
    auto Curve = MakeRandomBSpline(Seed, Order, 7, Seed % 2 == 0);
    SCOPED_TRACE(::testing::Message() << "seed " << Seed << ", order " << Order);
    const double Lo = Curve->MinT(), Range = Curve->dT();
    // Values given out of order, one of them twice and one on an existing knot.
    const std::vector<double> Values = {Lo + 0.7 * Range, Lo + 0.2 * Range, Lo + 0.2 * Range, Lo + 0.45 * Range,
                                        Curve->Knot(Order + 1)};
    auto Refined = Curve->Copy();
    Refined->InsertKnots(std::span<const double>(Values));
    auto Single = Curve->Copy();
    std::vector<double> Sorted = Values;
    std::sort(Sorted.begin(), Sorted.end());
    for (double V : Sorted) Single->InsertKnot(V);
    // Five values give five new points. The one that lies on an existing knot raises its
    // multiplicity and is not skipped as a duplicate.
    ASSERT_EQ(Refined->Count(), Curve->Count() + 5);
    ASSERT_EQ(Single->Count(), Refined->Count());
    EXPECT_EQ(Refined->KnotAsString(), Single->KnotAsString());
    for (int i = 0; i < Refined->Count(); ++i)
      ExpectNearVector(PointsOf(*Refined)[static_cast<size_t>(i)], PointsOf(*Single)[static_cast<size_t>(i)], 1e-12);
    ExpectSameShape(*Curve, *Refined, 40, 1e-12);
  }
}

TEST(KnotInsertion, RowsRefinedTogetherComeOutAsEachCurveRefinedAlone) {
  // The rows of a surface net share their knots; refined together they must give, to the last
  // bit and in every copied field, what TBSpline::InsertKnots gives each row as a curve.
  struct Case {
    const char* Name;
    int Order;
    std::vector<double> Knots; // count + order of them
    std::vector<double> New;
  };
  // The number of points follows from the lists, 8 knots at order 4 giving 4 points. The unclamped
  // case has the range 0 to 3, from Knots[2] to Knots[5], and its new values lie inside it. At
  // order one a point governs a single span, the smallest case the blending loop can meet.
  const Case Cases[] = {
      {"cubic Bezier, two knots", 4, {0, 0, 0, 0, 1, 1, 1, 1}, {0.25, 0.6}},
      {"cubic, unsorted, repeated and existing", 4, {0, 0, 0, 0, 0.4, 1, 1, 1, 1}, {0.7, 0.4, 0.2, 0.2}},
      {"quadratic, uneven", 3, {0, 0, 0, 0.3, 0.5, 2, 2, 2}, {1, 0.1, 1.5}},
      {"linear", 2, {0, 0, 1, 2, 2}, {0.5, 1.5}},
      {"order one", 1, {0, 1, 2, 3}, {0.5, 2.5}},
      {"unclamped", 3, {-2, -1, 0, 1, 2, 3, 4, 5}, {0.5, 1.25}},
  };
  std::mt19937 Random(11);
  std::uniform_real_distribution<double> Coord(-2.0, 2.0);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const int Count = static_cast<int>(C.Knots.size()) - C.Order;
    std::vector<std::vector<TPointValues>> Rows(4);
    std::vector<std::unique_ptr<TBSpline>> Alone;
    for (auto& Row : Rows) {
      auto Curve = std::make_unique<TBSpline>(C.Order);
      Curve->SetKnotType(ktNonUniform);
      for (int i = 0; i < Count; ++i) {
        // N is i + 3 and not i, so that a result filled with indices would not pass for a copied
        // field. R lies between -1 and 3 and may be negative, which does no harm because no curve
        // is evaluated here.
        const TPointValues P{Coord(Random), Coord(Random), Coord(Random), 1 + Coord(Random), Coord(Random), i + 3};
        Row.push_back(P);
        TRPoint Point({P.X, P.Y, P.Z});
        Point.R = P.R;
        Point.T = P.T;
        Point.N = P.N;
        Curve->SetPoint(i, Point);
      }
      // The points go in first, so that the number of knots already matches the count plus the
      // order when the list is set.
      Curve->SetKnots(C.Knots);
      Curve->InsertKnots(C.New);
      Alone.push_back(std::move(Curve));
    }
    std::vector<double> Knots = C.Knots;
    // Knots and Rows are changed in place, which is why the case's own knots were copied first.
    // The knots are passed once for all four rows.
    InsertKnotsIntoRows(C.Order, Knots, Rows, C.New);
    // One curve is enough for this comparison: the rows share their old knots and new values, and
    // the resulting knots do not depend on the points.
    EXPECT_EQ(Knots, Alone.front()->Knots());
    for (size_t v = 0; v < Rows.size(); ++v) {
      ASSERT_EQ(static_cast<int>(Rows[v].size()), Alone[v]->Count());
      for (int i = 0; i < Alone[v]->Count(); ++i) {
        const TRPoint& E = *Alone[v]->GetPoint(i);
        const TPointValues& G = Rows[v][static_cast<size_t>(i)];
        // Plain equality is intended. The shared routine must do the same arithmetic in the same
        // order as the curve's own, so a tolerance would hide a difference between them.
        EXPECT_TRUE(G.X == E.X && G.Y == E.Y && G.Z == E.Z && G.R == E.R && G.T == E.T && G.N == E.N)
            << "row " << v << " point " << i;
      }
    }
  }
  // A multiplicity above the order is refused with the curve's message, and nothing changes.
  std::vector<double> Knots = {0, 0, 0, 1, 1, 1};
  std::vector<std::vector<TPointValues>> Rows(2, std::vector<TPointValues>(3));
  TBSpline Curve(3);
  Curve.SetKnotType(ktNonUniform);
  for (int i = 0; i < 3; ++i) Curve.SetPoint(i, TRPoint(TMVector{double(i), 0, 0}));
  Curve.SetKnots(Knots);
  // Four copies of 0.5 mean a multiplicity of 4, one above the order 3.
  const std::vector<double> Triple = {0.5, 0.5, 0.5, 0.5};
  EXPECT_EQ(MessageOf([&] { InsertKnotsIntoRows(3, Knots, Rows, Triple); }), MessageOf([&] { Curve.InsertKnots(Triple); }));
  EXPECT_EQ(Knots, (std::vector<double>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(Rows.front().size(), 3u);
}

TEST(KnotInsertion, TheOtherInsertionFormsGiveTheSameRefinement) {
  auto Arch = MakeArch();
  auto FromList = Arch->Copy();
  FromList->InsertKnots({0.25, 0.5, 0.5});
  auto FromArray = Arch->Copy();
  FromArray->InsertKnots(TArray{0.25, 0.5, 0.5});
  auto FromVector = Arch->Copy();
  TKnotVector Knots;
  Knots.Add(0.25, 1);
  // A knot vector entry carries its multiplicity, so this stands for the two separate 0.5 values
  // of the other forms.
  Knots.Add(0.5, 2);
  FromVector->InsertKnots(Knots);
  EXPECT_EQ(FromList->KnotAsString(), "[0 0 0 0 0.25 0.5 0.5 1 1 1 1]");
  EXPECT_EQ(FromArray->KnotAsString(), FromList->KnotAsString());
  EXPECT_EQ(FromVector->KnotAsString(), FromList->KnotAsString());
  auto Empty = Arch->Copy();
  Empty->InsertKnots(TArray{});
  EXPECT_EQ(Empty->Count(), 4);
  EXPECT_EQ(Empty->KnotType(), ktOpen);
}

TEST(KnotInsertion, ManyInsertionsGrowTheKnotsWithoutLimit) {
  auto Arch = MakeArch();
  auto Original = Arch->Copy();
  std::vector<double> Values;
  for (int i = 1; i < 600; ++i) Values.push_back(i / 600.0);
  Arch->InsertKnots(std::span<const double>(Values));
  // The 599 new values turn 4 points into 603, and with the order 4 that makes 607 knots. The 40
  // later values lie at 7.5, 22.5 and so on in units of 1/600, so none of them meets an existing
  // knot.
  EXPECT_EQ(Arch->Count(), 603);
  EXPECT_EQ(Arch->Knots().size(), 607u);
  for (int i = 0; i < 40; ++i) Arch->InsertKnot((i + 0.5) / 40.0);
  EXPECT_EQ(Arch->Count(), 643);
  ExpectSameShape(*Original, *Arch, 50, 1e-12);
}

TEST(KnotInsertion, VertexIndexInsertsTheMiddleOfItsSpan) {
  auto Curve = MakeBSpline(4, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}, {5, 1, 0}});
  Curve->InsertKnotVertexIndex(2); // (Knot[3] + Knot[4]) / 2
  EXPECT_EQ(Curve->KnotAsString(), "[0 0 0 0 0.5 1 2 3 3 3 3]");
}

TEST(KnotInsertion, BreaksSnapNearbyKnotsAndRaiseThemToFullMultiplicity) {
  auto Curve = MakeBSpline(4, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}});
  Curve->NormaliseKnotVector(); // 0 0 0 0 0.5 1 1 1 1
  // The existing 0.5 lies close enough to the requested break to count as the same knot. It takes
  // over the requested value exactly, as Knot(4) shows, and three more copies raise it to the
  // order 4, so 5 points become 8. Without the snap two nearly equal knots would remain side by
  // side.
  Curve->InsertKnotBreaks(std::vector<double>{0.5 + 1e-12});
  EXPECT_EQ(Curve->KnotAsString(), "[0 0 0 0 0.5 0.5 0.5 0.5 1 1 1 1]");
  EXPECT_EQ(Curve->Knot(4), 0.5 + 1e-12);
  EXPECT_EQ(Curve->Count(), 8);
  auto Again = Curve->Copy();
  Again->InsertKnotBreaks(TArray{0.5 + 1e-12});
  EXPECT_EQ(Again->Count(), 8);
}

TEST(KnotInsertion, SubdivisionSplitsAtTheParameter) {
  auto Arch = MakeArch();
  std::unique_ptr<TBSpline> A, B;
  Arch->Subdivide(0.5, A, B);
  ASSERT_EQ(A->Count(), 4);
  ASSERT_EQ(B->Count(), 4);
  EXPECT_EQ(A->KnotAsString(), "[0 0 0 0 1 1 1 1]");
  EXPECT_EQ(B->KnotAsString(), "[0 0 0 0 1 1 1 1]");
  EXPECT_EQ(A->KnotType(), ktNonUniform);
  ExpectNearVector(PointToVector(*A->Last()), CurvePoint(*Arch, 0.5));
  ExpectNearVector(PointToVector(*B->First()), CurvePoint(*Arch, 0.5));
  // Both halves are rescaled to the range 0 to 1, so U on the first half corresponds to U / 2 on
  // the arch and U on the second to 0.5 + U / 2.
  for (double U : {0.0, 0.3, 0.8, 1.0}) {
    ExpectNearVector(CurvePoint(*A, U), CurvePoint(*Arch, U / 2));
    ExpectNearVector(CurvePoint(*B, U), CurvePoint(*Arch, 0.5 + U / 2));
  }
  EXPECT_EQ(Arch->Count(), 4);

  // At a knot of full multiplicity nothing is inserted.
  auto Joined = MakeArch();
  Joined->InsertKnots({0.5, 0.5, 0.5, 0.5});
  Joined->Subdivide(0.5, A, B);
  // The knot at 0.5 already has multiplicity 4, so the 8 points are simply shared out between the
  // halves. A and B still hold the earlier halves at the call and are replaced.
  EXPECT_EQ(A->Count() + B->Count(), Joined->Count());
  EXPECT_EQ(MessageOf([&] { Arch->Subdivide(1.5, A, B); }),
            "TBSpline.Subdivide - Trying to subdivide BSpline outside of its parameter range");
}

TEST(KnotInsertion, SubCurveTracesThePartBetweenTwoParameters) {
  auto Curve = MakeRandomBSpline(5, 4, 7, false);
  // Normalising first makes the bounds below fractions of the whole range. The part cut out is
  // again given the range 0 to 1, so U on Middle maps to 0.25 + U / 2.
  Curve->NormaliseKnotVector();
  const auto Whole = Curve->SubCurve(0, 1);
  EXPECT_EQ(Whole->KnotAsString(), Curve->KnotAsString());
  EXPECT_EQ(Whole->Count(), Curve->Count());

  const auto Middle = Curve->SubCurve(0.25, 0.75);
  EXPECT_EQ(Middle->MinT(), 0);
  EXPECT_EQ(Middle->MaxT(), 1);
  for (double U : {0.0, 0.1, 0.5, 0.9, 1.0})
    ExpectNearVector(CurvePoint(*Middle, U), CurvePoint(*Curve, 0.25 + U / 2), 1e-12);
  const auto Start = Curve->SubCurve(0, 0.4);
  for (double U : {0.0, 0.5, 1.0}) ExpectNearVector(CurvePoint(*Start, U), CurvePoint(*Curve, 0.4 * U), 1e-12);

  EXPECT_EQ(MessageOf([&] { Curve->SubCurve(0.6, 0.2); }), "TBSpline.SubCurve - UpperT is less than LowerT");
  EXPECT_EQ(MessageOf([&] { Curve->SubCurve(-0.5, 0.5); }), "TBSpline.SubCurve - Bound is not a knot of the curve");
}

TEST(KnotInsertion, ReparameterisationMapsTheKnotsLinearly) {
  auto Curve = MakeBSpline(3, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
  Curve->SetKnotType(ktNonUniform);
  Curve->SetKnotAsString("[2 2 2 5 8 8 8]");
  auto Original = Curve->Copy();
  Curve->NormaliseKnotVector();
  // The inner knot becomes (5 - 2) / (8 - 2) = 0.5. Mapped to 10..20 below, it lands at 10 + 0.5 *
  // 10 = 15.
  EXPECT_EQ(Curve->KnotAsString(), "[0 0 0 0.5 1 1 1]");
  ExpectSameShape(*Original, *Curve, 20, 1e-12);
  Curve->SetKnotAsString("[2 2 2 5 8 8 8]");
  Curve->ReparameteriseKnotVector(10, 20);
  EXPECT_EQ(Curve->KnotAsString(), "[10 10 10 15 20 20 20]");
  // A range of zero length has no linear map: the knots stay.
  auto Flat = MakeBSpline(2, {{0, 0, 0}, {1, 1, 0}});
  Flat->SetKnotType(ktNonUniform);
  Flat->SetKnotAsString("[3 3 3 3]");
  Flat->NormaliseKnotVector();
  EXPECT_EQ(Flat->KnotAsString(), "[3 3 3 3]");
}

TEST(KnotInsertion, ReversalMirrorsOwnedKnots) {
  auto Curve = MakeBSpline(3, {{0, 0, 0}, {1, 2, 0}, {2, 0, 1}, {3, 1, 0}});
  Curve->SetKnotType(ktNonUniform);
  Curve->SetKnotAsString("[0 0 0 0.2 1 1 1]");
  auto Original = Curve->Copy();
  Curve->ReversePointOrder();
  // Turning the points round is not enough on uneven knots: each knot t must become 0 + 1 - t, so
  // 0.2 turns into 0.8. Otherwise the curve would change shape.
  EXPECT_EQ(Curve->KnotAsString(), "[0 0 0 0.8 1 1 1]");
  for (double T : {0.0, 0.1, 0.5, 0.9, 1.0}) ExpectNearVector(CurvePoint(*Curve, T), CurvePoint(*Original, 1 - T), 1e-12);
  auto Open = MakeArch();
  Open->ReversePointOrder();
  EXPECT_EQ(Open->KnotAsString(), "[0 0 0 0 1 1 1 1]");
  ExpectNearVector(PointToVector(*Open->First()), {3, 0, 0});
}

TEST(KnotInsertion, KnucklesOnOpenCurves) {
  auto Curve = MakeBSpline(4, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}});
  EXPECT_FALSE(Curve->GetCanKnuckle(0));
  EXPECT_TRUE(Curve->GetCanKnuckle(2));
  EXPECT_FALSE(Curve->GetCanKnuckle(4));
  EXPECT_FALSE(Curve->GetKnuckle(2));
  // A knuckle on a cubic is a vertex repeated order - 1 = 3 times, so two copies are added and 5
  // points become 7. Asking at index 2, 3 or 4 then finds the same run.
  Curve->SetKnuckle(2, true);
  ASSERT_EQ(Curve->Count(), 7);
  for (int i = 2; i <= 4; ++i) ExpectNearVector(PointToVector(*Curve->GetPoint(i)), {2, 0, 0});
  EXPECT_TRUE(Curve->GetKnuckle(2));
  EXPECT_TRUE(Curve->GetKnuckle(4));
  const TKnuckleRun Run = FindKnuckle(*Curve, 3);
  EXPECT_TRUE(Run.Found);
  EXPECT_EQ(Run.First, 2);
  EXPECT_EQ(Run.Last, 4);
  // The curve passes through the knuckle point.
  Curve->CalcKnot();
  // With 7 points the open knots are [0 0 0 0 1 2 3 4 4 4 4]. At the knot 2 just the points 2, 3
  // and 4 have influence, and these coincide, so the curve must go through them.
  ExpectNearVector(CurvePoint(*Curve, 2), {2, 0, 0}, 1e-12);
  Curve->SetKnuckle(2, true); // already one: nothing changes
  EXPECT_EQ(Curve->Count(), 7);
  Curve->SetKnuckle(2, false);
  EXPECT_EQ(Curve->Count(), 5);
  EXPECT_FALSE(Curve->GetKnuckle(2));

  Curve->SetKnotType(ktNonUniform);
  EXPECT_FALSE(Curve->GetCanKnuckle(2));
  // On a non-uniform curve the request is ignored without an exception, and the count stays at 5.
  Curve->SetKnuckle(2, true);
  EXPECT_EQ(Curve->Count(), 5);
  // At order 2 the curve passes through its vertices anyway, so a doubled point does not count as
  // a knuckle.
  auto Linear = MakeBSpline(2, {{0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {2, 0, 0}});
  EXPECT_FALSE(FindKnuckle(*Linear, 1).Found);
}

} // namespace
} // namespace hulvane

namespace hulvane {
namespace {

// Every knot operation on every kind of curve, at the ends of its range, outside it and with
// values that are not numbers, either gives a curve or raises the program's exception.
TEST(KnotInsertion, EdgeValuesGiveACurveOrAClearError) {
  const double NaN = std::nan("");
  std::vector<std::unique_ptr<TBSpline>> Curves;
  Curves.push_back(MakeArch());
  Curves.push_back(MakeRandomBSpline(41, 3, 6, true));
  Curves.push_back(MakeRandomBSpline(42, 2, 3, false));
  auto Periodic = MakeRandomBSpline(43, 3, 6, false);
  Periodic->SetKnotType(ktPeriodic);
  Periodic->CalcKnot();
  Curves.push_back(std::move(Periodic));
  // An empty curve, followed by one with two points where order 4 needs four: neither has a usable
  // parameter range to rely on.
  Curves.push_back(std::make_unique<TBSpline>(4));
  Curves.push_back(MakeBSpline(4, {{0, 0, 0}, {1, 1, 1}}));

  for (const auto& Curve : Curves) {
    const double Lo = Curve->MinT(), Hi = Curve->MaxT();
    const double Values[] = {Lo, Hi, Lo - 1, Hi + 1, (Lo + Hi) / 2, NaN};
    for (double V : Values) {
      SCOPED_TRACE(::testing::Message() << Curve->Count() << " points, type " << int(Curve->KnotType()) << ", value " << V);
      // Each operation gets a fresh copy, so one failure cannot affect the next. Just the
      // program's own Exception is caught; any other kind escapes and fails the test. A curve that
      // survives must not contain a null point.
      auto Attempt = [&](const std::function<void(TBSpline&)>& Operation) {
        auto C = Curve->Copy();
        try {
          Operation(*C);
          for (int i = 0; i < C->Count(); ++i) ASSERT_NE(C->GetPoint(i), nullptr);
        } catch (const Exception&) {
        }
      };
      Attempt([&](TBSpline& C) { C.InsertKnot(V); });
      Attempt([&](TBSpline& C) { C.InsertKnots({V}); });
      Attempt([&](TBSpline& C) { C.InsertKnots({Lo, V, V}); });
      Attempt([&](TBSpline& C) { C.InsertKnotBreaks(std::vector<double>{V}); });
      Attempt([&](TBSpline& C) {
        std::unique_ptr<TBSpline> A, B;
        C.Subdivide(V, A, B);
      });
      Attempt([&](TBSpline& C) { C.SubCurve(Lo, V); });
      Attempt([&](TBSpline& C) { C.SubCurve(V, Hi); });
      Attempt([&](TBSpline& C) { C.ReparameteriseKnotVector(V, 1); });
      Attempt([&](TBSpline& C) { C.ReversePointOrder(); });
      Attempt([&](TBSpline& C) { C.SetKnuckle(1, true); });
      Attempt([&](TBSpline& C) { C.Ft(V); });
      Attempt([&](TBSpline& C) { C.Derivatives(V); });
    }
    // The two integer limits are included because index arithmetic such as Index + 1 would
    // overflow there unless the range is checked first.
    for (int Index : {std::numeric_limits<int>::min(), -1, 0, 1, 5, 1000, std::numeric_limits<int>::max()}) {
      auto C = Curve->Copy();
      const int Before = C->Count();
      try {
        C->InsertKnotVertexIndex(Index);
        C->SetKnuckle(Index, true);
        C->SetKnuckle(Index, false);
      } catch (const Exception&) {
      }
      // The vertex insertion adds at most one point, and a knuckle at the highest order used here,
      // 4, adds two. Three is thus the most that can remain, even if an exception prevents the
      // knuckle's removal.
      EXPECT_LE(C->Count(), Before + 3);
    }
  }
}

} // namespace
} // namespace hulvane
