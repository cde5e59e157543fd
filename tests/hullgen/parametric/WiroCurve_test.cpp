// The constraint-driven curve with stand-in constraint kinds: point messages and dependent curves
// following them, constraint order and visibility, the update against an independent evaluation
// of the B-spline, the sorts, the reference lists with deletion, and the text block.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/InOutError.h"
#include "hullgen/parametric/WiroCurve.h"
#include "kernel/BSpline.h"
#include "ParametricTestNodes.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::ConstrainLog;
using testing::NameManager;
using testing::StubKinds;
using testing::StubOffsetConstraint;
using testing::StubRangeConstraint;
using testing::TestNode;
using hulvane::testing::RecordingGraphics;

TMVector At(const TWiroCurve& C, int I) { return PointToVector(*C.GetPoint(I)); }

// The checks don't stop the test, so a wrong point reports each coordinate that is off. Callers
// assert the count first, since a missing index would fail inside At instead of giving a readable
// failure.
void ExpectPoint(const TWiroCurve& C, int I, const TMVector& Expected, double Tol = 1e-12) {
  const TMVector P = At(C, I);
  EXPECT_NEAR(P.X, Expected.X, Tol) << "point " << I;
  EXPECT_NEAR(P.Y, Expected.Y, Tol) << "point " << I;
  EXPECT_NEAR(P.Z, Expected.Z, Tol) << "point " << I;
}

// Points go in through Add, which sends an insert message for each one. The tests therefore fill
// their curves before linking them with MakeDependent; otherwise a dependent would gain points of
// its own while its ancestor is being filled.
void AddPoints(TWiroCurve& C, std::initializer_list<TMVector> Points) {
  for (const TMVector& P : Points) C.Add(P);
}

// A curve B whose offset stand-in references A, so that B follows A's point messages.
StubOffsetConstraint* MakeDependent(TWiroCurve& B, TWiroCurve& A) {
  // The cast below holds only while a StubKinds object is alive. Without it the factory would make
  // the built-in kind under the same name, which is a different type.
  auto Offset = CreateConstraint("TOffsetConstraint", &B);
  auto* Raw = static_cast<StubOffsetConstraint*>(Offset.get());
  // The raw pointer is taken before the move into B's list, which owns the constraint from then
  // on. Linking A here makes it an ancestor of B.
  Raw->Reference().SetNode(&A);
  B.Constraints()->Add(std::move(Offset));
  return Raw;
}

TEST(WiroCurve, AppendingAndInsertingSendMessagesWithTheNewIndex) {
  std::vector<std::pair<std::string, int>> Seen;
  TWiroCurve C;
  C.SetOnMessage([&](TNodeMessage& M) {
    if (!M.InheritsFrom(TWiroCurveInsertDeletePointMessage::ClassInfo)) return;
    auto& P = static_cast<TWiroCurveInsertDeletePointMessage&>(M);
    Seen.emplace_back(M.ClassName(), P.Index);
    // The handler looks at the curve while the message is being sent: the Point carried must be
    // the very object the curve holds at Index at that moment, not a copy of it.
    EXPECT_EQ(P.Point, C.Count() > P.Index ? C.GetPoint(P.Index) : nullptr);
  });
  C.Add(0, 0, 0);
  C.Add(TMVector{1, 0, 0});
  C.Add(MakePoint(2, 0, 0));
  // Insert places the new point before the one now at index 1, so the message carries 1 and the
  // later points move up. Deleting index 0 afterwards leaves 0.5, 1 and 2.
  C.Insert(1, 0.5, 0, 0);
  C.Delete(0);
  EXPECT_EQ(Seen, (std::vector<std::pair<std::string, int>>{{"TWiroCurveInsertPointMessage", 0},
                                                              {"TWiroCurveInsertPointMessage", 1},
                                                              {"TWiroCurveInsertPointMessage", 2},
                                                              {"TWiroCurveInsertPointMessage", 1},
                                                              {"TWiroCurveDeletePointMessage", 0}}));
  EXPECT_EQ(C.Count(), 3);
  // Three points remain, so index 3 is one past the last, and 5 lies beyond even the end position.
  // Both must raise rather than be clamped.
  EXPECT_THROW(C.Delete(3), EListError);
  EXPECT_THROW(C.Insert(5, 0, 0, 0), EListError);
  // Clearing sends no point messages.
  Seen.clear();
  C.Clear();
  EXPECT_TRUE(Seen.empty());
  EXPECT_EQ(C.Count(), 0);
  EXPECT_THROW(C.First(), EListError);
}

TEST(WiroCurve, DependentCurveFollowsInsertsAndDeletesOfItsAncestor) {
  StubKinds Kinds;
  TWiroCurve A, B, C;
  AddPoints(A, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
  AddPoints(B, {{0, 5, 1}, {2, 5, 1}, {3, 7, 2}});
  AddPoints(C, {{0, 9, 0}, {1, 9, 0}, {2, 9, 3}});
  // The links form a chain from A to B to C. C has no reference to A, so whatever C does must come
  // from the messages B sends for its own insertions and deletions.
  MakeDependent(B, A);
  MakeDependent(C, B);

  // At the front: the first leg of B extended backwards, 2 P0 - P1.
  A.Insert(0, -1, 0, 0);
  // B began (0,5,1), (2,5,1), so its new front point is 2*0 - 2 = -2 in X, with Y and Z unchanged.
  // The count is asserted first because the point check reads by index.
  ASSERT_EQ(B.Count(), 4);
  ExpectPoint(B, 0, {-2, 5, 1});
  // B's own insertion went on to C.
  ASSERT_EQ(C.Count(), 4);
  ExpectPoint(C, 0, {-1, 9, 0});

  // At the end: the last leg extended, 2 Plast - Pprev.
  A.Add(3, 1, 0);
  ASSERT_EQ(B.Count(), 5);
  // B ended (2,5,1), (3,7,2), which gives 2*3 - 2 = 4, 2*7 - 5 = 9 and 2*2 - 1 = 3. The position A
  // received plays no part: each curve extends its own last leg.
  ExpectPoint(B, 4, {4, 9, 3});
  ExpectPoint(C, 4, {3, 9, 6});

  // Between points: the midpoint of the neighbours.
  A.Insert(2, 0.5, 0, 0);
  ASSERT_EQ(B.Count(), 6);
  ExpectPoint(B, 2, {1, 5, 1});
  ExpectPoint(C, 2, {0.5, 9, 0});

  // B loses its own point 1, which was (0,5,1). The midpoint (1,5,1) inserted just before
  // therefore moves from index 2 to index 1.
  A.Delete(1);
  EXPECT_EQ(A.Count(), 5);
  EXPECT_EQ(B.Count(), 5);
  EXPECT_EQ(C.Count(), 5);
  ExpectPoint(B, 1, {1, 5, 1});
}

// InsertPointAt works out a position from neighbouring points, so short curves are its edge cases.
// An empty curve stays empty, a single point is duplicated, and an index past the end is ignored
// without an exception, unlike Insert.
TEST(WiroCurve, InsertPointAtDefinesShortCurves) {
  TWiroCurve Empty, One;
  Empty.InsertPointAt(0);
  EXPECT_EQ(Empty.Count(), 0);
  One.Add(1, 2, 3);
  One.InsertPointAt(1);
  ASSERT_EQ(One.Count(), 2);
  ExpectPoint(One, 1, {1, 2, 3});
  One.InsertPointAt(7);
  EXPECT_EQ(One.Count(), 2);
}

TEST(WiroCurve, DependentWithFewerPointsLetsItsAncestorDeleteBeyondThem) {
  StubKinds Kinds;
  TWiroCurve A, B;
  AddPoints(A, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  AddPoints(B, {{0, 1, 0}, {1, 1, 0}});
  MakeDependent(B, A);
  // B has indices 0 and 1 only, so a deletion at 3 must pass it by instead of raising a list error
  // out of A's Delete. The deletion at 0 lies within both curves and shortens both.
  A.Delete(3);
  EXPECT_EQ(A.Count(), 3);
  EXPECT_EQ(B.Count(), 2);
  A.Delete(0);
  EXPECT_EQ(B.Count(), 1);
}

TEST(WiroCurve, DeletingTheReferencedCurveRemovesTheConstraintThatHeldIt) {
  StubKinds Kinds;
  // A lives on the heap so that it can be destroyed while B is still alive.
  auto A = std::make_unique<TWiroCurve>();
  TWiroCurve B;
  AddPoints(*A, {{0, 0, 0}, {1, 0, 0}});
  AddPoints(B, {{0, 1, 0}, {1, 1, 0}});
  MakeDependent(B, *A);
  // B is brought up to date first, so that Updated() being false later shows that losing the
  // constraint invalidated it.
  B.Update();
  ASSERT_TRUE(B.Constraints()->HasOffsetConstraint());
  A.reset();
  EXPECT_EQ(B.Constraints()->Count(), 0);
  EXPECT_EQ(B.Ancestors().Count(), 0);
  EXPECT_FALSE(B.Updated());
  // There is nothing to compare here: an update that still reached for the deleted curve or
  // constraint could show up as an exception, which fails the test.
  B.Update();
}

TEST(WiroCurve, ConstraintsApplyByWeightAndHideRangeInteriors) {
  StubKinds Kinds;
  TWiroCurve C;
  AddPoints(C, {{0, 0, 5}, {1, 3, 5}, {2, -1, 5}, {3, 0, 5}, {4, 2, 5}});
  auto Straight = CreateConstraint("TStraightConstraint", &C);
  static_cast<StubRangeConstraint&>(*Straight).First = 0;
  static_cast<StubRangeConstraint&>(*Straight).Last = 3;
  C.Constraints()->Add(std::move(Straight));
  C.Constraints()->Add(CreateConstraint("TPlaneConstraint", &C));
  EXPECT_EQ(C.Constraints()->Constraint(0)->ClassName(), "TPlaneConstraint");
  EXPECT_TRUE(C.Constraints()->HasPlaneConstraint());
  EXPECT_FALSE(C.Constraints()->HasProjectionConstraint());
  EXPECT_EQ(C.Constraints()->Constraint(0)->Curve(), &C);
  // The range 0 to 3 hides points 1 and 2. Its end points stay visible because they define the
  // chord, and point 4 lies outside the range.
  EXPECT_FALSE(C.GetPointVisible(1));
  EXPECT_FALSE(C.GetPointVisible(2));
  EXPECT_TRUE(C.GetPointVisible(0));
  EXPECT_TRUE(C.GetPointVisible(3));
  EXPECT_TRUE(C.GetPointVisible(4));

  ConstrainLog().clear();
  C.Update();
  // The order has to be read from the log, as the coordinates would be the same either way: the
  // chord drawn at Z = 5 and then flattened also ends at Z = 0.
  EXPECT_EQ(ConstrainLog(), (std::vector<std::string>{"TPlaneConstraint", "TStraightConstraint"}));
  // The chord runs from (0,0) to (3,0), so point 1 at a third of it lands on (1,0) and its old Y
  // of 3 is lost. Point 4 is outside the range and loses only its Z.
  ExpectPoint(C, 1, {1, 0, 0});
  ExpectPoint(C, 2, {2, 0, 0});
  ExpectPoint(C, 4, {4, 2, 0});

  // A range ending before an appended point is unchanged; one after an insertion shifts.
  auto* Range = static_cast<StubRangeConstraint*>(C.Constraints()->Constraint(1));
  // The new point gets index 5, beyond Last = 3, so neither bound moves. The insertion at 0 is not
  // after either bound, so both go up by one and the range still spans the same points.
  C.Add(5, 0, 0);
  EXPECT_EQ(Range->First, 0);
  EXPECT_EQ(Range->Last, 3);
  C.Insert(0, -1, 0, 0);
  EXPECT_EQ(Range->First, 1);
  EXPECT_EQ(Range->Last, 4);
}

TEST(WiroCurve, UpdateEvaluatesTheConstrainedSplineIntoTheRepresentation) {
  // Four control points of order 4 make a cubic Bezier segment: checked by de Casteljau.
  const TMVector P[4] = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 1}};
  int Updates = 0;
  TWiroCurve C;
  for (const TMVector& V : P) C.Add(V);
  C.SetOnUpdate([&](TNode*) { ++Updates; });
  RecordingGraphics G;
  // Drawing updates a curve that is out of date. That is why this test never calls Update itself
  // and counts the updates through the callback instead.
  C.Draw(G);
  EXPECT_EQ(Updates, 1);
  const TPolyline& R = C.Representation();
  ASSERT_GT(R.Count(), 10);
  EXPECT_NEAR(R.First()->X, 0, 1e-12);
  EXPECT_NEAR(R.Last()->X, 4, 1e-12);
  // The open knots of four points run over 0..1: the samples' parameters are the Bezier's.
  for (int I = 0; I < R.Count(); ++I) {
    const double t = R.GetPoint(I)->T;
    // Q is a fresh copy for each sample because the reduction overwrites it in place. K runs
    // upwards so that Q[K + 1] still belongs to the previous level. At t = 0.5 the X values 0, 1,
    // 3, 4 become 0.5, 2, 3.5, then 1.25, 2.75, then 2.
    TMVector Q[4] = {P[0], P[1], P[2], P[3]};
    for (int Level = 3; Level > 0; --Level)
      for (int K = 0; K < Level; ++K)
        Q[K] = {Q[K].X + t * (Q[K + 1].X - Q[K].X), Q[K].Y + t * (Q[K + 1].Y - Q[K].Y),
                Q[K].Z + t * (Q[K + 1].Z - Q[K].Z)};
    EXPECT_NEAR(R.GetPoint(I)->X, Q[0].X, 1e-9);
    EXPECT_NEAR(R.GetPoint(I)->Y, Q[0].Y, 1e-9);
    EXPECT_NEAR(R.GetPoint(I)->Z, Q[0].Z, 1e-9);
  }
  C.Draw(G);
  EXPECT_EQ(Updates, 1);
  // The coordinate is written straight into the point, so the curve has to be told through
  // Invalidate. Without that the next Draw would reuse the old representation, as the second one
  // above does.
  C.GetPoint(1)->Y = 3;
  C.Invalidate(false);
  C.Draw(G);
  EXPECT_EQ(Updates, 2);
}

// A point of the clamped uniform cubic B-spline over the control points, by de Boor's algorithm
// on the knots 0,0,0,0, 1/(n-3), ..., 1,1,1,1 (parameters scaled to 0..1).
TMVector DeBoor(const std::vector<TMVector>& P, double t) {
  // At least four points are needed. Five points give two spans and the knots 0,0,0,0,0.5,1,1,1,1;
  // seven points give four spans with inner knots at 0.25, 0.5 and 0.75.
  const int n = static_cast<int>(P.size()), p = 3, Spans = n - p;
  std::vector<double> U;
  for (int I = 0; I <= p; ++I) U.push_back(0);
  for (int I = 1; I < Spans; ++I) U.push_back(double(I) / Spans);
  for (int I = 0; I <= p; ++I) U.push_back(1);
  // k becomes the knot span that holds t, with U[k] <= t < U[k + 1]. The bound n - 1 keeps t = 1
  // in the last span of non-zero length instead of running on through the repeated end knots.
  int k = p;
  while (k < n - 1 && t >= U[k + 1]) ++k;
  // Only these four control points affect the span. With five points, t = 0.25 gives k = 3 and
  // uses points 0 to 3, while t = 0.5 gives k = 4 and uses points 1 to 4.
  std::vector<TMVector> D(P.begin() + (k - p), P.begin() + k + 1);
  // j runs downwards so that D[j - 1] still holds the value of the previous round when D[j] is
  // overwritten.
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      const int i = j + k - p;
      // The denominator cannot be zero, since the interval from U[i] to U[i + p - r + 1] contains
      // the non-empty span k. For five points, t = 0.25, r = 1 and j = 1, it is 0.25 / (0.5 - 0) =
      // 0.5.
      const double a = (t - U[i]) / (U[i + p - r + 1] - U[i]);
      D[j] = {(1 - a) * D[j - 1].X + a * D[j].X, (1 - a) * D[j - 1].Y + a * D[j].Y, (1 - a) * D[j - 1].Z + a * D[j].Z};
    }
  return D[p];
}

TEST(WiroCurve, UpdateAppliesConstraintsBeforeEvaluatingLongerCurves) {
  StubKinds Kinds;
  // Both sizes have inner knots, which the single Bezier segment of the previous test lacks, so
  // the curve's knot spacing is checked too.
  for (int N : {5, 7}) {
    std::vector<TMVector> P;
    TWiroCurve C;
    for (int I = 0; I < N; ++I) {
      // Z starts away from zero at every point. Samples at Z = 0 can then come only from
      // constraints applied before the evaluation.
      P.push_back({double(I), std::sin(I * 0.7) * 3, 1.0 + I});
      C.Add(P.back());
    }
    C.Constraints()->Add(CreateConstraint("TPlaneConstraint", &C));
    for (TMVector& V : P) V.Z = 0; // what the plane stand-in does before the evaluation
    C.Update();
    const TPolyline& R = C.Representation();
    ASSERT_GT(R.Count(), N);
    // The curve's parameters need not run over 0 to 1, so they are scaled by their first and last
    // values to match DeBoor.
    const double T0 = R.First()->T, T1 = R.Last()->T;
    for (int I = 0; I < R.Count(); ++I) {
      const TMVector Q = DeBoor(P, (R.GetPoint(I)->T - T0) / (T1 - T0));
      EXPECT_NEAR(R.GetPoint(I)->X, Q.X, 1e-9) << N << " points, sample " << I;
      EXPECT_NEAR(R.GetPoint(I)->Y, Q.Y, 1e-9) << N << " points, sample " << I;
      EXPECT_NEAR(R.GetPoint(I)->Z, 0, 1e-12);
    }
  }
}

TEST(WiroCurve, DrawsItsControlPolygonAndItsDescendantCurves) {
  StubKinds Kinds;
  TWiroCurve A, B;
  AddPoints(A, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  AddPoints(B, {{0, 2, 0}, {1, 3, 0}, {2, 2, 0}});
  MakeDependent(B, A);
  RecordingGraphics G;
  A.DrawPolygon(G);
  ASSERT_EQ(G.Count(RecordingGraphics::kStrip), 1);
  EXPECT_EQ(G.Items[0].Points.size(), 3u);
  RecordingGraphics D;
  // B has not been updated so far, so drawing A's descendants must bring it up to date first. A
  // separate recorder keeps the strip of A's polygon out of the result.
  A.DrawDescendantCurves(D);
  EXPECT_TRUE(B.Updated());
  EXPECT_FALSE(D.Items.empty());
}

TEST(WiroCurve, AssignCopiesConstraintsPointsAndOperationButNotTheName) {
  StubKinds Kinds;
  TWiroCurve Source, Copy;
  Source.SetName("Source");
  Source.SetSurfaceOperation(soPanelBreak);
  AddPoints(Source, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}});
  auto Blend = CreateConstraint("TBlendConstraint", &Source);
  static_cast<StubRangeConstraint&>(*Blend).First = 1;
  static_cast<StubRangeConstraint&>(*Blend).Last = 3;
  Source.Constraints()->Add(std::move(Blend));
  Copy.SetName("Copy");
  Copy.Assign(Source);
  EXPECT_EQ(Copy.Name(), "Copy");
  EXPECT_EQ(Copy.SurfaceOperation(), soPanelBreak);
  ASSERT_EQ(Copy.Count(), 4);
  ExpectPoint(Copy, 3, {3, 1, 0});
  ASSERT_EQ(Copy.Constraints()->Count(), 1);
  auto* Range = static_cast<StubRangeConstraint*>(Copy.Constraints()->Constraint(0));
  EXPECT_NE(Range, Source.Constraints()->Constraint(0));
  EXPECT_EQ(Range->Curve(), &Copy);
  // The indices must arrive unshifted. If the copied range followed the points as they were added
  // to the copy, the insertion at index 0 alone would turn 1 and 3 into 2 and 4.
  EXPECT_EQ(Range->First, 1);
  EXPECT_EQ(Range->Last, 3);
  // The points are copied as objects of their own, so moving a point of one curve leaves the other
  // alone.
  EXPECT_NE(Copy.GetPoint(0), Source.GetPoint(0));
}

TEST(ConstraintFactory, CurrentAndEarlierNamesCaseIgnored) {
  StubKinds Kinds;
  TWiroCurve C;
  const std::pair<const char*, const char*> Cases[] = {
      {"TStraightConstraint", "TStraightConstraint"}, {"tblendconstraint", "TBlendConstraint"},
      {"TKNUCKLECONSTRAINT", "TKnuckleConstraint"},   {"TOffsetConstraint", "TOffsetConstraint"},
      {"TPlaneConstraint", "TPlaneConstraint"},       {"TStraightModifier", "TStraightConstraint"},
      {"TCurveModifier", "TBlendConstraint"},         {"TKnuckleModifier", "TKnuckleConstraint"},
      {"toffsetmodifier", "TOffsetConstraint"},       {"tplanemodifier", "TPlaneConstraint"},
  };
  for (const auto& [Name, Class] : Cases) {
    auto Made = CreateConstraint(Name, &C);
    ASSERT_NE(Made, nullptr) << Name;
    // The class name is compared in its current spelling, whichever case or earlier name was asked
    // for.
    EXPECT_EQ(Made->ClassName(), Class) << Name;
  }
  EXPECT_EQ(CreateConstraint("TCurveConstraint", &C), nullptr);
  EXPECT_EQ(CreateConstraint("", &C), nullptr);
  EXPECT_EQ(CreateConstraint("TModifier", &C), nullptr);
  // The class-level questions answer their defaults for a kind that does not override them.
  const auto* Plane = static_cast<const TCurveConstraintClass*>(FindConstraintKind("TPlaneConstraint"));
  ASSERT_NE(Plane, nullptr);
  EXPECT_EQ(Plane->StatusQuery(C), csqAlready);
}

TEST(ConstraintFactory, RegisteredKindsReplaceTheBuiltInOnesForTheirLifetime) {
  TWiroCurve C;
  // Both kinds carry the same name, so they are told apart by the address of their descriptor. The
  // reference outlives the temporary constraint, as it refers to the descriptor and not to the
  // constraint.
  const TClassDescriptor& BuiltIn = CreateConstraint("TPlaneConstraint", &C)->ClassType();
  {
    StubKinds Kinds;
    EXPECT_EQ(&CreateConstraint("TPlaneConstraint", &C)->ClassType(), &testing::StubPlaneInfo);
  }
  EXPECT_EQ(&CreateConstraint("TPlaneConstraint", &C)->ClassType(), &BuiltIn);
  EXPECT_NE(&BuiltIn, &testing::StubPlaneInfo);
  EXPECT_EQ(CreateConstraint("TBogusConstraint", &C), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Sorting

std::unique_ptr<TWiroCurve> Curve(const std::string& Name, std::initializer_list<TMVector> Points) {
  auto C = std::make_unique<TWiroCurve>();
  C->SetName(Name);
  AddPoints(*C, Points);
  return C;
}

std::vector<std::string> Names(const TWiroCurves& L) {
  std::vector<std::string> Out;
  for (int I = 0; I < L.Count(); ++I) Out.push_back(L.GetName(I));
  return Out;
}

TEST(WiroCurves, SortPutsLargerFirstXFirstAndTurnsCurvesUpwards) {
  StubKinds Kinds;
  TWiroCurvesContainer L;
  L.Add(Curve("x0", {{0, 0, 0}, {0, 1, 1}}));
  L.Add(Curve("x5", {{5, 0, 0}, {5, 1, 1}}));
  TWiroCurve* Down = L.Add(Curve("x10", {{10, 1, 2}, {10, 1, 1}, {10, 0, 0}}));
  auto Range = CreateConstraint("TStraightConstraint", Down);
  static_cast<StubRangeConstraint&>(*Range).First = 0;
  static_cast<StubRangeConstraint&>(*Range).Last = 1;
  // Add hands back the constraint now owned by the list, which allows the range to be inspected
  // after the sort.
  auto* RangeRaw = static_cast<StubRangeConstraint*>(Down->Constraints()->Add(std::move(Range)));
  L.Sort();
  EXPECT_EQ(Names(L), (std::vector<std::string>{"x10", "x5", "x0"}));
  ExpectPoint(*Down, 0, {10, 0, 0});
  ExpectPoint(*Down, 2, {10, 1, 2});
  // Turning the curve has to carry its constraints along. With three points the range 0 to 1
  // becomes 3 - 1 - 1 = 1 to 3 - 1 - 0 = 2, so it still covers the same two points.
  EXPECT_EQ(RangeRaw->First, 1);
  EXPECT_EQ(RangeRaw->Last, 2);
  EXPECT_EQ(L.GetCurveByName("X5"), L.GetCurve(1));
}

TEST(WiroCurves, CompareIsAStrictOrderingAndEqualEndsKeepTheirOrder) {
  // Box X extent 0..10, so half of it is 5.
  auto A = Curve("A", {{10, 0, 0}, {4, 1, 1}});
  auto B = Curve("B", {{10, 0, 0}, {4, 3, 1}});
  auto C = Curve("C", {{10, 0, 0}, {8, 2, 1}});
  auto D = Curve("D", {{10, 0, 0}, {8, 5, 1}});
  auto E = Curve("E", {{0, 0, 0}, {8, 5, 1}});
  auto F = Curve("F", {{10, 9, 0}, {4, 1, 1}}); // same ends' X and last Y as A
  TMaxMin Box;
  Box.Clear();
  for (auto* X : {A.get(), B.get(), C.get(), D.get(), E.get(), F.get()}) Box.Add(X->Size());
  const TWiroCurve* All[] = {A.get(), B.get(), C.get(), D.get(), E.get(), F.get()};
  for (const TWiroCurve* X : All)
    for (const TWiroCurve* Y : All) {
      // Swapping the arguments must flip the sign. Comparing a curve with itself is included, and
      // there only 0 satisfies the check.
      EXPECT_EQ(CompareCurves(*X, *Y, Box), -CompareCurves(*Y, *X, Box)) << X->Name() << " " << Y->Name();
    }
  // A and F differ only in the Y of their first point, 0 against 9, which the comparison does not
  // look at. That makes them the tied pair for the stability check below.
  EXPECT_EQ(CompareCurves(*A, *F, Box), 0);
  // Last X 4 lies below half the extent: the higher last point comes first; above it, the lower.
  EXPECT_LT(CompareCurves(*B, *A, Box), 0);
  EXPECT_LT(CompareCurves(*C, *D, Box), 0);
  // In either list order the tied pair keeps its order.
  for (bool FFirst : {false, true}) {
    // This list is filled with plain pointers to curves the test owns, so both passes can sort the
    // same objects.
    TWiroCurves L;
    for (auto* X : {E.get(), B.get()}) L.Add(X);
    L.Add(FFirst ? F.get() : A.get());
    L.Add(FFirst ? A.get() : F.get());
    L.Add(D.get());
    L.Add(C.get());
    L.Sort();
    // E comes last for its first X of 0. Among those starting at 10, the last X of 8 goes before
    // 4, then last Y decides: C (2) before D (5), but B (3) before A and F (1).
    const std::vector<std::string> Expected = FFirst ? std::vector<std::string>{"C", "D", "B", "F", "A", "E"}
                                                     : std::vector<std::string>{"C", "D", "B", "A", "F", "E"};
    EXPECT_EQ(Names(L), Expected);
  }
}

TEST(WiroCurves, EmptyAndNonFiniteCurvesSortLast) {
  TWiroCurvesContainer L;
  L.Add(Curve("empty", {}));
  // Ordered comparisons with NaN are false, so sorting on it directly would give no consistent
  // order. Such a curve goes last, beside the empty one, which has no first point to compare.
  L.Add(Curve("nan", {{std::nan(""), 0, 0}, {1, 1, 1}}));
  L.Add(Curve("x1", {{1, 0, 0}, {1, 1, 1}}));
  L.Add(Curve("x9", {{9, 0, 0}, {9, 1, 1}}));
  L.Sort();
  EXPECT_EQ(Names(L), (std::vector<std::string>{"x9", "x1", "empty", "nan"}));
}

TEST(WiroCurves, ContainerFreesItsCurvesAndReferenceListsLetGo) {
  StubKinds Kinds;
  TestNode Surface("Surface");
  // The reference list is declared outside the container's scope so that it outlives the curves
  // and has to let go of them as they are destroyed.
  TWiroReferenceCurves Refs(&Surface);
  {
    TWiroCurvesContainer L;
    TWiroCurve* A = L.Add(Curve("A", {{0, 0, 0}, {0, 1, 1}}));
    TWiroCurve* B = L.Add(Curve("B", {{1, 0, 0}, {1, 1, 1}}));
    Refs.Add(A);
    Refs.Add(B);
    ASSERT_EQ(Refs.Count(), 2);
    L.Delete(A);
    EXPECT_EQ(L.Count(), 1);
    EXPECT_EQ(Refs.Count(), 1);
    EXPECT_EQ(Refs.GetCurve(0), B);
  }
  EXPECT_EQ(Refs.Count(), 0);
  EXPECT_EQ(Surface.Ancestors().Count(), 0);
}

// ---------------------------------------------------------------------------------------------
// Reference lists

TEST(WiroReferenceCurves, AddRefusesCyclesAndDuplicatesAndResolvesNamesLater) {
  NameManager M;
  TWiroCurve Owner, A, B, Dependent;
  Owner.SetName("Owner");
  A.SetName("Alpha");
  B.SetName("Beta");
  // The hook makes Dependent depend on Owner, so a reference from Owner back to Dependent would
  // close a cycle.
  TNodeReference Hook(&Dependent);
  Hook.SetNode(&Owner);
  TWiroReferenceCurves Refs(&Owner);
  EXPECT_FALSE(Refs.CanAdd(&Owner));
  EXPECT_FALSE(Refs.CanAdd(&Dependent));
  EXPECT_TRUE(Refs.CanAdd(&A));
  Refs.Add(&A);
  EXPECT_FALSE(Refs.CanAdd(&A));
  EXPECT_TRUE(Refs.Contains(&A));
  // No manager is set yet, so the name cannot be resolved and is kept as it is. The lookup gives
  // null until the manager can find the node, and case does not matter then either.
  Refs.Add("beta");
  EXPECT_EQ(Refs.GetCurveByName("BETA"), nullptr);
  M.Nodes = {&A, &B};
  Owner.SetManager(&M);
  EXPECT_EQ(Refs.GetCurveByName("BETA"), &B);
  EXPECT_TRUE(Owner.IsDirectAncestor(&B));
  Refs.Remove("ALPHA");
  EXPECT_EQ(Refs.Count(), 1);
  EXPECT_FALSE(Owner.IsDirectAncestor(&A));
  Refs.Remove(&B);
  EXPECT_EQ(Refs.Count(), 0);
  EXPECT_EQ(Owner.Ancestors().Count(), 0);
}

TEST(WiroReferenceCurves, SortOrdersTheReferencedCurvesWithoutTurningThem) {
  TestNode Surface("Surface");
  TWiroReferenceCurves Refs(&Surface);
  auto A = Curve("A", {{0, 0, 1}, {0, 1, 0}});
  auto B = Curve("B", {{7, 0, 0}, {7, 1, 1}});
  Refs.Add(A.get());
  Refs.Add(B.get());
  Refs.Sort();
  EXPECT_EQ(Refs.GetCurve(0), B.get());
  // A runs downwards from Z = 1, and the container's sort would have turned it. A reference list
  // does not own its curves and changes only their order.
  ExpectPoint(*A, 0, {0, 0, 1});
}

// ---------------------------------------------------------------------------------------------
// Text block

const char* const CurveBlock = "Name=Stem line\n"
                               "SurfaceOperation=Tangent\n"
                               "NumConstraints=3\n"
                               "TOffsetConstraint\n"
                               " Curve=Keel\n"
                               "TPlaneConstraint\n"
                               "TStraightConstraint\n"
                               " FirstIndex=1\n"
                               " LastIndex=3\n";

TEST(WiroCurveBlock, RoundTripsThroughWriteAndRead) {
  StubKinds Kinds;
  NameManager M;
  TWiroCurve Keel;
  Keel.SetName("Keel");
  // Keel must be known to the manager before the block is read, so that the offset constraint's
  // curve name resolves to an ancestor.
  M.Nodes = {&Keel};
  TWiroCurve C;
  C.SetManager(&M);
  std::istringstream In(std::string(CurveBlock) + "Order=4\nNumPoints=4\n0 0 0\n1 0.5 0\n2 1 0.25\n3 1.5 0.5\n");
  C.ReadDataFromFile(In);
  EXPECT_EQ(C.Name(), "Stem line");
  EXPECT_EQ(C.SurfaceOperation(), soTangent);
  ASSERT_EQ(C.Constraints()->Count(), 3);
  EXPECT_TRUE(C.Constraints()->HasProjectionConstraint());
  EXPECT_TRUE(C.IsDirectAncestor(&Keel));
  ASSERT_EQ(C.Count(), 4);
  ExpectPoint(C, 3, {3, 1.5, 0.5});

  std::ostringstream First;
  C.WriteDataToFile(First);
  TWiroCurve Again;
  Again.SetManager(&M);
  std::istringstream Back(First.str());
  Again.ReadDataFromFile(Back);
  std::ostringstream Second;
  Again.WriteDataToFile(Second);
  // The two written texts are compared with each other rather than with the input, whose point
  // lines may be formatted differently.
  EXPECT_EQ(First.str(), Second.str());
  // Searching backwards from position 0 can match only at the start, so this tests the prefix. It
  // also shows that the range 1 to 3, read before the points, is not shifted as they are loaded.
  EXPECT_EQ(First.str().rfind(CurveBlock, 0), 0u) << First.str();
  for (int I = 0; I < 4; ++I) ExpectPoint(Again, I, At(C, I));
}

TEST(WiroCurveBlock, ReadsOperationsAndEarlierConstraintNamesLoosely) {
  StubKinds Kinds;
  const std::pair<const char*, TSurfaceOperation> Ops[] = {
      {"tangent curve", soTangent}, {"", soControl}, {"panelbreak", soPanelBreak}, {"Control", soControl}};
  for (const auto& [Text, Op] : Ops) {
    TWiroCurve C;
    std::istringstream In(std::string("Name=A\nSurfaceOperation=") + Text +
                          "\nNumConstraints=1\ntplanemodifier\nOrder=4\nNumPoints=0\n");
    C.ReadDataFromFile(In);
    EXPECT_EQ(C.SurfaceOperation(), Op) << Text;
    EXPECT_TRUE(C.Constraints()->HasPlaneConstraint());
  }
}

TEST(WiroCurveBlock, BadCountsAndUnknownConstraintsFailNamingThem) {
  StubKinds Kinds;
  const std::pair<const char*, const char*> Cases[] = {
      {"Name=A\nSurfaceOperation=Control\nNumConstraints=1\nTBogusConstraint\n", "TBogusConstraint"},
      {"Name=A\nSurfaceOperation=Control\nNumConstraints=two\n", "NumConstraints"},
      {"Name=A\nSurfaceOperation=Control\nNumConstraints=99999999\n", "Unknown constraint"},
      {"Name=A\n", "NumConstraints"},
  };
  // A huge count must fail at the first constraint line that is missing, and a block that ends
  // after its name is reported by the count it lacks.
  for (const auto& [Text, Named] : Cases) {
    TWiroCurve C;
    std::istringstream In(Text);
    // The exception is caught by hand because its text has to be checked. Another exception type
    // is not caught here and fails the test.
    try {
      C.ReadDataFromFile(In);
      ADD_FAILURE() << "read without error: " << Text;
    } catch (const EReadError& E) {
      EXPECT_NE(std::string(E.what()).find(Named), std::string::npos) << E.what();
    }
  }
}

TEST(WiroCurveBlock, SavesBlocksHeadedByTheClassName) {
  const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "hulvane_wiro_curve_save";
  std::filesystem::create_directories(Folder);
  TWiroCurvesContainer L;
  L.Add(Curve("One", {{0, 0, 0}, {1, 1, 1}}));
  L.Add(Curve("Two", {{2, 0, 0}, {3, 1, 1}}));
  const std::string Path = (Folder / "curves.txt").string();
  L.SaveToFile(Path);
  std::ifstream In(Path);
  std::string Line;
  // The header line is consumed here because ReadDataFromFile starts at the Name line.
  std::getline(In, Line);
  EXPECT_EQ(Line, "[TWiroCurve]");
  TWiroCurve Read;
  Read.ReadDataFromFile(In);
  EXPECT_EQ(Read.Name(), "One");
  ASSERT_EQ(Read.Count(), 2);
  // Reading must stop right after the last point line. The next line is then the blank one between
  // blocks, followed by the second header.
  std::getline(In, Line);
  EXPECT_EQ(Line, "");
  std::getline(In, Line);
  EXPECT_EQ(Line, "[TWiroCurve]");
  std::filesystem::remove_all(Folder);
  // The parent folder does not exist, so the file cannot be created and saving has to raise
  // instead of losing the data silently.
  EXPECT_THROW(L.GetCurve(0)->SaveToFile((Folder / "missing" / "x.txt").string()), Exception);
}

} // namespace
} // namespace hulvane
