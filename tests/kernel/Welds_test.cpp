/*
 * Checks the welding of loose polylines and B-splines into longer curves, and the section sets
 * built on it: merging, orienting, respacing, mirroring and refining. The tests build small lists
 * whose result can be worked out by hand, then compare counts, end points, knots or volumes. Some
 * functions return a new list and others change the list they are given, so a test that needs its
 * input again works on a copy. The sections for calculations come from a callback that maps X to a
 * section and may return null. One test measures time, and one captures the console.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "foundation/Console.h"
#include "kernel/KernelFixtures.h"
#include "kernel/SectionFixtures.h"
#include "kernel/Welds.h"

using namespace hulvane;
using hulvane::testing::At;
using hulvane::testing::BoxHull;
using hulvane::testing::BoxSection;
using hulvane::testing::HalfBoxSection;
using hulvane::testing::MakePolyline;
using hulvane::testing::Near;

namespace {

// Captures the console lines written while it lives.
class ConsoleCapture {
public:
  // The installed lambda holds this object's address, so the object must stay in place until its
  // destructor has run.
  ConsoleCapture() {
    FSaved = GlobalConsole->WritelnProc();
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Lines.push_back(S); });
  }
  // Restoring in the destructor also covers a test that leaves early through a failed ASSERT, so
  // the console never keeps a lambda that points to a dead object.
  ~ConsoleCapture() { GlobalConsole->SetWritelnProc(FSaved); }
  std::vector<std::string> Lines;

private:
  TConsoleProcedure FSaved;
};

} // namespace

// The pieces are out of order and the first and third run backwards. Three pieces have 6 end
// points, and two joints each merge a pair, which leaves 4.
TEST(Welds, ShuffledCollinearSegmentsWeldEndToEnd) {
  TPolylineList List;
  List.Add(MakePolyline({{3, 0, 0}, {2, 0, 0}}));
  List.Add(MakePolyline({{0, 0, 0}, {1, 0, 0}}));
  List.Add(MakePolyline({{2, 0, 0}, {1, 0, 0}}));
  auto Welded = WeldPolylineList(List);
  ASSERT_EQ(Welded->Count(), 1);
  const TPolyline& Line = *Welded->GetPolyline(0);
  ASSERT_EQ(Line.Count(), 4);
  // The welded line may run either way, so its direction is taken from its ends: 3 or -3, with
  // steps of 1 or -1.
  const double Direction = At(Line, 3).X - At(Line, 0).X;
  EXPECT_EQ(std::abs(Direction), 3);
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(At(Line, i).X - At(Line, i - 1).X, Direction / 3, 1e-12);
  EXPECT_EQ(List.Count(), 3); // the input is left alone
}

TEST(Welds, GapBecomesASegmentOrMovesToTheMidpoint) {
  TPolylineList List;
  List.Add(MakePolyline({{0, 0, 0}, {1, 0, 0}}));
  List.Add(MakePolyline({{1.5, 0, 0}, {3, 0, 0}}));
  auto Joined = List.Copy();
  // The two calls differ in their second argument. With -1 both ends of the gap, 1 and 1.5, are
  // kept and a segment joins them, which gives 2 + 2 = 4 points.
  WeldPolylinePlaneCurves(*Joined, -1, 1); // both lie in Y = 0 and Z = 0
  ASSERT_EQ(Joined->Count(), 1);
  EXPECT_EQ(Joined->GetPolyline(0)->Count(), 4);

  auto Merged = List.Copy();
  // With 1 the gap of 0.5 is small enough to close: both ends become one point at (1 + 1.5) / 2 =
  // 1.25, which leaves 3 points.
  WeldPolylinePlaneCurves(*Merged, 1, 1);
  ASSERT_EQ(Merged->Count(), 1);
  const TPolyline& Line = *Merged->GetPolyline(0);
  ASSERT_EQ(Line.Count(), 3);
  EXPECT_TRUE(Near(At(Line, 1), {1.25, 0, 0}));

  // The tolerance of 0.4 is below the gap of 0.5.
  auto Apart = WeldPolylineListWithTolerance(List, 0.4); // the gap is not a candidate
  EXPECT_EQ(Apart->Count(), 2);
}

TEST(Welds, SquareOfFourPiecesIsNotClosedIntoALoop) {
  TPolylineList List;
  List.Add(MakePolyline({{0, 1, 0}, {0, 1, 1}}));
  List.Add(MakePolyline({{0, 0, 0}, {0, 1, 0}}));
  List.Add(MakePolyline({{0, 0, 1}, {0, 0, 0}}));
  List.Add(MakePolyline({{0, 1, 1}, {0, 0, 1}}));
  auto Welded = WeldPolylineList(List);
  ASSERT_EQ(Welded->Count(), 1);
  const TPolyline& Line = *Welded->GetPolyline(0);
  ASSERT_EQ(Line.Count(), 5);
  EXPECT_TRUE(Near(At(Line, 0), At(Line, 4)));
  // This compares pointers: the two ends share a position but are separate point objects.
  EXPECT_NE(Line.First(), Line.Last());
  for (int i = 1; i < 5; ++i) EXPECT_NEAR(DistanceBetweenPoints(At(Line, i - 1), At(Line, i)), 1, 1e-12);
}

TEST(Welds, BSplinesOfDifferentOrdersWeldIntoOneNonUniformCurve) {
  auto Quadratic = std::make_unique<TBSpline>(3);
  for (const TMVector& P : {TMVector{0, 0, 0}, TMVector{1, 1, 0}, TMVector{2, 0, 0}}) Quadratic->Add(P);
  auto Cubic = std::make_unique<TBSpline>(4);
  for (const TMVector& P : {TMVector{2, 0, 0}, TMVector{3, -1, 0}, TMVector{4, 0, 0}, TMVector{5, 1, 0}, TMVector{6, 0, 0}})
    Cubic->Add(P);
  // The list takes ownership of both curves, so copies are kept to compare the shape with later.
  auto Reference1 = Quadratic->Copy();
  auto Reference2 = Cubic->Copy();
  TBSplineList List;
  List.Add(std::move(Quadratic));
  List.Add(std::move(Cubic));

  auto Welded = WeldBSplineListWithTolerance(List, 0.01);
  ASSERT_EQ(Welded->Count(), 1);
  TBSpline* Curve = Welded->GetBSpline(0);
  ASSERT_NE(Curve, nullptr);
  // The quadratic curve is raised to the higher order, which turns its 3 points into 4. Joined to
  // the 5 points of the cubic with one shared point, that makes 4 + 5 - 1 = 8.
  EXPECT_EQ(Curve->Order(), 4);
  EXPECT_EQ(Curve->KnotType(), ktNonUniform);
  ASSERT_EQ(Curve->Count(), 8);
  // There are 8 points + order 4 = 12 knots. The first curve takes 0 to 1 and the second 1 to 2,
  // so the cubic's own middle knot lands on 1.5. The triple knot at 1 lets the curve keep a corner
  // at the joint.
  const std::vector<double> Expected{0, 0, 0, 0, 1, 1, 1, 1.5, 2, 2, 2, 2};
  for (size_t i = 0; i < Expected.size(); ++i) EXPECT_NEAR(Curve->Knot(static_cast<int>(i)), Expected[i], 1e-9) << i;

  // The shape is that of the two curves, one after the other.
  Reference1->CalcKnot();
  Reference2->CalcKnot();
  for (double t : {0.0, 0.3, 0.5, 0.8, 1.0}) {
    auto A = Curve->Ft(t);
    // The parameter t runs from 0 to 1 and is mapped to the reference curve's own knot range. With
    // t = 1 here and t = 0 in the second half, the joint is checked from both sides.
    auto B = Reference1->Ft(Reference1->MinT() + t * (Reference1->MaxT() - Reference1->MinT()));
    EXPECT_TRUE(Near(PointToVector(*A), PointToVector(*B))) << t;
    auto C = Curve->Ft(1 + t);
    auto D = Reference2->Ft(Reference2->MinT() + t * (Reference2->MaxT() - Reference2->MinT()));
    EXPECT_TRUE(Near(PointToVector(*C), PointToVector(*D))) << 1 + t;
  }
}

namespace {

// The pieces of one zig-zag chain of N segments, shuffled and each turned at random.
std::unique_ptr<TPolylineList> ShuffledChain(int N, std::mt19937& Random) {
  std::vector<std::unique_ptr<TPolyline>> Pieces;
  for (int i = 0; i < N; ++i) {
    // Piece i ends exactly where piece i + 1 starts, and Y alternates between 0 and 1, so the
    // right order can be read back from X alone.
    auto P = MakePolyline({{double(i), double(i % 2), 0}, {double(i + 1), double((i + 1) % 2), 0}});
    if (Random() % 2) P->ReversePointOrder();
    Pieces.push_back(std::move(P));
  }
  std::shuffle(Pieces.begin(), Pieces.end(), Random);
  auto List = std::make_unique<TPolylineList>();
  for (auto& P : Pieces) List->Add(std::move(P));
  return List;
}

// Returns the wall time of one weld and hands its result to the caller through Welded. If Welded
// already holds a list, freeing that list is part of the measured time.
double SecondsToWeld(const TPolylineList& List, std::unique_ptr<TPolylineList>& Welded) {
  const auto Start = std::chrono::steady_clock::now();
  Welded = WeldPolylineListWithTolerance(List, 1e-3);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

} // namespace

// Imported wire bodies come as thousands of loose edges: eight times the pieces must cost about
// eight times the time (somewhat more: chains join in random order), never sixty-four.
TEST(Welds, ManyLoosePiecesWeldInTimeThatGrowsWithTheirNumber) {
  // The fixed seed gives the same chains in each run of the same build.
  std::mt19937 Random(7);
  auto Small = ShuffledChain(4000, Random);
  auto Large = ShuffledChain(32000, Random);
  std::unique_ptr<TPolylineList> WeldedSmall, WeldedLarge;
  double SmallTime = SecondsToWeld(*Small, WeldedSmall);
  SmallTime = std::min(SmallTime, SecondsToWeld(*Small, WeldedSmall)); // the first run warms the allocator
  double LargeTime = SecondsToWeld(*Large, WeldedLarge);
  LargeTime = std::min(LargeTime, SecondsToWeld(*Large, WeldedLarge)); // runs on a busy machine vary

  ASSERT_EQ(WeldedLarge->Count(), 1);
  const TPolyline& Line = *WeldedLarge->GetPolyline(0);
  ASSERT_EQ(Line.Count(), 32001);
  const double Step = At(Line, 1).X - At(Line, 0).X;
  ASSERT_EQ(std::abs(Step), 1);
  // The coordinates are whole numbers that a double holds exactly, so the comparisons need no
  // tolerance. A piece out of place or a moved joint would break the constant step or the
  // alternation of Y.
  for (int i = 1; i < Line.Count(); ++i) {
    ASSERT_EQ(At(Line, i).X - At(Line, i - 1).X, Step) << i;
    ASSERT_EQ(At(Line, i).Y, std::fmod(At(Line, i).X, 2)) << i;
  }
  // The factor 36 lies midway between 8 for linear and 64 for quadratic growth, and 0.05 s absorbs
  // timer noise. With 0.01 s for the small list the limit is 0.41 s, where linear growth takes
  // about 0.08 s and quadratic 0.64 s.
  EXPECT_LT(LargeTime, 36 * SmallTime + 0.05) << SmallTime << " s for 4000 pieces, " << LargeTime << " s for 32000";
}

// For an empty list, functions that return a single curve give null, while those that return a
// list give an empty list. The transverse test holds because there is no polyline to break it.
TEST(Welds, EmptyListsGiveEmptyResults) {
  TPolylineList Empty;
  EXPECT_EQ(WeldToSinglePolyline(Empty), nullptr);
  MergeSectionPieces(Empty);
  EXPECT_EQ(Empty.Count(), 0);
  EXPECT_EQ(WeldPolylineList(Empty)->Count(), 0);
  MergeClosedPolylines(Empty);
  EXPECT_EQ(InterpolateSectionAtX(Empty, 1), nullptr);
  EXPECT_TRUE(AllPolylinesTransverse(Empty));
  EXPECT_EQ(PrepareCalculationSections(Empty)->Count(), 0);
}

TEST(Welds, MergeClosedPolylinesBridgesLoopsIntoTheOpenCurve) {
  TPolylineList List;
  List.Add(MakePolyline({{0, 0, 0}, {0, 4, 0}, {0, 4, 4}}));
  List.Add(MakePolyline({{0, 1, 1}, {0, 2, 1}, {0, 2, 2}, {0, 1, 2}, {0, 1, 1}}));
  MergeClosedPolylines(List);
  ASSERT_EQ(List.Count(), 1);
  // The open curve has 3 points and the loop 4 distinct ones. The result must have more than 7,
  // because the bridge into the loop and back passes some positions twice.
  EXPECT_GT(List.GetPolyline(0)->Count(), 3 + 4);

  // Without an open curve to join, the loops are bridged to each other.
  TPolylineList Loops;
  Loops.Add(MakePolyline({{0, 1, 1}, {0, 2, 1}, {0, 2, 2}, {0, 1, 2}, {0, 1, 1}}));
  Loops.Add(MakePolyline({{0, 5, 1}, {0, 6, 1}, {0, 6, 2}, {0, 5, 2}, {0, 5, 1}}));
  Loops.Add(MakePolyline({{0, 9, 1}, {0, 10, 1}, {0, 10, 2}, {0, 9, 2}, {0, 9, 1}}));
  MergeClosedPolylines(Loops);
  EXPECT_EQ(Loops.Count(), 1);
}

TEST(Welds, MergeSectionPiecesGivesOneOrientedSectionPerStation) {
  TPolylineList List;
  List.Add(MakePolyline({{1, 3, 3}, {1, 3, 1}}));          // the side, downwards
  List.Add(MakePolyline({{0, 0, 0}, {0, 3, 0}}));          // another station
  List.Add(MakePolyline({{1, 0, 0}, {1, 2, 0}, {1, 3, 1}})); // the bottom
  MergeSectionPieces(List);
  ASSERT_EQ(List.Count(), 2);
  EXPECT_EQ(List.GetPolyline(0)->X(), 0);
  // The side and the bottom share the point (1, 3, 1), so 2 + 3 - 1 = 4 points remain. The section
  // at X = 0 now comes first, although it was added second.
  const TPolyline& Section = *List.GetPolyline(1);
  ASSERT_EQ(Section.Count(), 4);
  EXPECT_TRUE(Near(At(Section, 0), {1, 0, 0})); // starts low at the centreline
  EXPECT_TRUE(Near(At(Section, 3), {1, 3, 3}));
}

TEST(Welds, SectionSetsAreTestedOrientedAndInterpolated) {
  TPolylineList List;
  List.Add(MakePolyline({{0, 0, 2}, {0, 1, 0}}));
  List.Add(MakePolyline({{2, 0, 0}, {2, 3, 2}}));
  EXPECT_TRUE(AllPolylinesTransverse(List));
  // The first line runs from Z = 2 down to 0 and has to be turned, so that interpolation pairs
  // points of matching height.
  OrientPolylinesUpward(List);
  EXPECT_EQ(List.GetPolyline(0)->First()->Z, 0);
  auto Mid = InterpolateSectionAtX(List, 1);
  ASSERT_NE(Mid, nullptr);
  EXPECT_NEAR(Mid->X(), 1, 1e-12);
  // At half way between X = 0 and 2 the upper ends at Y = 0 and 3 average to 1.5. Without the turn
  // above, the ends at Y = 1 and 3 would have given 2.
  EXPECT_NEAR(Mid->Last()->Y, 1.5, 1e-9);
  EXPECT_EQ(InterpolateSectionAtX(List, 5), nullptr);

  // This line runs from X = 4 to 4.5, so it does not lie in a plane of constant X.
  List.Add(MakePolyline({{4, 0, 0}, {4.5, 1, 0}}));
  EXPECT_FALSE(AllPolylinesTransverse(List));
  List.Add(std::make_unique<TPolyline>());
  EXPECT_FALSE(AllPolylinesTransverse(List));
}

TEST(Welds, RespacingSectionsByCountAndSpacing) {
  auto Hull = BoxHull(3); // stations 0, 15, 30
  // Four stations over a length of 30 leave three intervals of 10.
  RespaceSectionsByCount(4, *Hull);
  ASSERT_EQ(Hull->Count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(Hull->GetPolyline(i)->X(), 10 * i, 1e-9);

  // A spacing of 7.5 divides 30 into 4 intervals, which needs 5 stations.
  RespaceSectionsBySpacing(*Hull, 7.5);
  ASSERT_EQ(Hull->Count(), 5);
  EXPECT_NEAR(Hull->GetPolyline(4)->X(), 30, 1e-9);

  // One station asked for, one section given, or no spacing: nothing is divided by zero.
  RespaceSectionsByCount(1, *Hull);
  ASSERT_EQ(Hull->Count(), 1);
  EXPECT_NEAR(Hull->GetPolyline(0)->X(), 0, 1e-9);
  // A single section spans no length to spread three stations over, so the list stays as it is.
  RespaceSectionsByCount(3, *Hull);
  EXPECT_EQ(Hull->Count(), 1);
  auto Other = BoxHull(3);
  RespaceSectionsBySpacing(*Other, 0);
  EXPECT_EQ(Other->Count(), 3);
  RespaceSectionsByCount(0, *Other);
  EXPECT_EQ(Other->Count(), 0);
}

TEST(Welds, HalfSectionsAreMirroredAndFloatAsTheBox) {
  TPolylineList Halves;
  // The halves are added from X = 30 down to 0, so the ascending stations below also show that the
  // result is sorted.
  for (int i = 0; i < 5; ++i) Halves.Add(HalfBoxSection(30.0 * (4 - i) / 4, 5, 0, 10));
  auto Full = PrepareCalculationSections(Halves);
  ASSERT_EQ(Full->Count(), 5);
  for (int i = 0; i < 5; ++i) {
    const TPolyline& S = *Full->GetPolyline(i);
    EXPECT_NEAR(S.X(), 7.5 * i, 1e-12);
    EXPECT_TRUE(S.Closed());
    EXPECT_EQ(S.Count(), 7);
    EXPECT_TRUE(Near(At(S, 0), {S.X(), 0, 10})); // the mirror of the last point
    EXPECT_TRUE(Near(At(S, 1), {S.X(), -5, 10}));
  }
  // The water plane lies at Z = 4, so the immersed part is a box of length 30, beam 10 and draught
  // 4 with its centre at half the draught.
  const THydrostaticsSummary H = Full->EvaluateHydrostatics(TMPlane{{0, 0, 1}, 4});
  EXPECT_NEAR(H.Volume, 30 * 10 * 4, 1e-6);
  EXPECT_NEAR(H.X, 15, 1e-6);
  EXPECT_NEAR(H.Y, 0, 1e-6);
  EXPECT_NEAR(H.Z, 2, 1e-6);
  EXPECT_NEAR(H.Bwl, 10, 1e-6);

  // Closed sections are only closed and sorted.
  auto Hull = BoxHull(3);
  // This open section of 3 points is added last. Sorting brings it between the stations at 0 and
  // 15, and closing it adds a fourth point.
  Hull->Add(MakePolyline({{10, -1, 1}, {10, 1, 1}, {10, 1, 2}}));
  auto Same = PrepareCalculationSections(*Hull);
  EXPECT_EQ(Same->GetPolyline(1)->Count(), 4);
  EXPECT_TRUE(Same->GetPolyline(1)->Closed());
}

TEST(Welds, CalculationSectionCountFollowsTheSlenderness) {
  // The length is set against a cross dimension of 10: 30 / 10 = 3 here and 50 / 10 = 5 below.
  // Short or zero lengths still give 2, the least that can bound a body.
  EXPECT_EQ(CalculationSectionCount(MakeMaxMin(0, -5, 0, 30, 5, 10)), 10); // r = 3
  EXPECT_EQ(CalculationSectionCount(MakeMaxMin(0, 0, 0, 50, 5, 10)), 18);  // r = 5
  EXPECT_EQ(CalculationSectionCount(MakeMaxMin(0, 0, 0, 1, 5, 10)), 2);
  EXPECT_EQ(CalculationSectionCount(MakeMaxMin(0, 0, 0, 30, 0, 0)), 1000); // no width or depth
  EXPECT_EQ(CalculationSectionCount(MakeMaxMin(0, 0, 0, 0, 0, 0)), 2);
}

TEST(Welds, BoxCalculationSectionsAskElevenStations) {
  std::vector<double> Asked;
  const TSectionFunction Box = [&](double X) {
    Asked.push_back(X);
    return BoxSection(X, 5, 0, 10);
  };
  auto Sections = GenerateCalculationSections(MakeMaxMin(0, -5, 0, 30, 5, 10), Box);
  ASSERT_EQ(Sections->Count(), 11);
  // The end stations are asked 0.001 inside the box, where the body still has a section, yet the
  // sections returned lie at exactly 0 and 30 within the tolerance below.
  EXPECT_NEAR(Asked.front(), 0.001, 1e-12);
  // The eleven stations are asked first and in order, so index 10 is the last of them; requests
  // for midpoints follow.
  EXPECT_NEAR(Asked[10], 29.999, 1e-12);
  for (int i = 0; i < 11; ++i) EXPECT_NEAR(Sections->GetPolyline(i)->X(), 3 * i, 1e-9);
  // The box's area and girth are constant: the midpoints asked for are not kept.
  EXPECT_NEAR(Sections->EvaluateVolume(TMPlane{{0, 0, 1}, 4}).Volume, 1200, 1e-6);

  // A half box (on the centreline) is taken whole: the same count.
  Asked.clear();
  auto Half = GenerateCalculationSections(MakeMaxMin(0, 0, 0, 30, 5, 10), Box);
  EXPECT_EQ(Half->Count(), 11);
}

// A body whose section function answers only from X 1.3 to 28.4 inside a box from 0 to 30 (a
// hull ending in a point or an edge at either end of its box): the stretches between its ends and
// the first and last stations (3 and 27) are kept, so the volume is the body's.
TEST(Welds, CalculationSectionsReachABodyThatEndsInsideItsBox) {
  // With stations 3 apart, the ones at 0 and 30 get null and the nine from 3 to 27 get a section.
  // The two ends of the body bring the count to at least 11.
  const TSectionFunction Inside = [](double X) -> std::unique_ptr<TPolyline> {
    if (X < 1.3 || X > 28.4) return nullptr;
    return BoxSection(X, 5, 0, 10);
  };
  auto Sections = GenerateCalculationSections(MakeMaxMin(0, -5, 0, 30, 5, 10), Inside);
  ASSERT_GE(Sections->Count(), 11);
  EXPECT_NEAR(Sections->GetPolyline(0)->X(), 1.3, 2e-3);
  EXPECT_NEAR(Sections->GetPolyline(Sections->Count() - 1)->X(), 28.4, 2e-3);
  // The immersed area is 10 * 4 = 40, so the volume is 27.1 * 40 = 1084. Stopping at the stations
  // 3 and 27 would give 960, far outside the tolerance.
  EXPECT_NEAR(Sections->EvaluateVolume(TMPlane{{0, 0, 1}, 4}).Volume, (28.4 - 1.3) * 40, 0.1);
}

TEST(Welds, RefinementAddsSectionsWhereTheAreaChangesFast) {
  // A beam growing with the square root of X: the area curve bends hardest at the bow.
  const TSectionFunction Bulb = [](double X) { return BoxSection(X, 0.1 + 5 * std::sqrt(X / 30), 0, 10); };
  auto Sections = GenerateCalculationSections(MakeMaxMin(0, -5.1, 0, 30, 5.1, 10), Bulb);
  EXPECT_GT(Sections->Count(), 11);
  // Strictly rising X shows that added sections go in at their place and that no station appears
  // twice.
  for (int i = 1; i < Sections->Count(); ++i)
    EXPECT_GT(Sections->GetPolyline(i)->X(), Sections->GetPolyline(i - 1)->X());
  EXPECT_LT(Sections->GetPolyline(1)->X(), 3); // refined between the first stations

  // A triple closer than five minimum spacings is never refined.
  int Calls = 0;
  const TSectionFunction Counting = [&](double X) {
    ++Calls;
    return Bulb(X);
  };
  // The triple spans 0.04, less than 5 * 0.01 = 0.05, so the function must not be called even
  // once.
  TPolylineList Close;
  for (double X : {0.0, 0.02, 0.04}) Close.Add(Bulb(X));
  CheckandGenerateSections(0, Close, 0.01, Counting);
  EXPECT_EQ(Calls, 0);
  EXPECT_EQ(Close.Count(), 3);
}

TEST(Welds, FailedRefinementSectionIsReportedOnTheConsole) {
  TPolylineList List;
  // The half beams 1, 2 and 5 grow unevenly, so the triple calls for refinement at its midpoints.
  for (double X : {0.0, 1.0, 2.0}) List.Add(BoxSection(X, 1 + X * X, 0, 1));
  ConsoleCapture Console;
  // The midpoint at 0.5 gets null while the one at 1.5 gets a section. The list must still keep
  // its 3 sections, so a half-refined triple is not accepted.
  const TSectionFunction Missing = [](double X) { return X < 1 ? nullptr : BoxSection(X, 1, 0, 1); };
  CheckandGenerateSections(0, List, 0.01, Missing);
  EXPECT_EQ(List.Count(), 3);
  ASSERT_EQ(Console.Lines.size(), 1u);
  EXPECT_EQ(Console.Lines[0], "CheckandGenerateSections - Calculation Section at 0.500 failed");
}

TEST(Welds, ReduceSectionPointsAtWaterlineKeepsStations) {
  TPolylineList List;
  for (double X : {0.0, 10.0}) {
    auto S = std::make_unique<TPolyline>();
    // The bottom gives 41 points and the side 40, as the second loop starts at 1 to avoid a double
    // corner. Each section thus begins with 81 points, 0.1 apart.
    for (int i = 0; i <= 40; ++i) S->Add(X, i * 0.1, 0);
    for (int i = 1; i <= 40; ++i) S->Add(X, 4, i * 0.1);
    List.Add(std::move(S));
  }
  ReduceSectionPointsAtWaterline(List, 5, 12, false, 0.5, 0, 1);
  ASSERT_EQ(List.Count(), 2);
  for (int k = 0; k < 2; ++k) {
    const TPolyline& S = *List.GetPolyline(k);
    EXPECT_LT(S.Count(), 20);
    // Reducing may drop points but must not move a section off its station.
    for (const TRPoint* P : S) EXPECT_NEAR(P->X, 10 * k, 1e-9);
  }
}

TEST(Welds, BSplinesTooShortForTheirOrderAreJoinedThroughTheirPoints) {
  TBSplineList List;
  for (double X : {0.0, 1.0}) {
    // A curve of order 4 needs at least 4 points, and these have 2. They are joined as polylines
    // instead, and the shared point at X = 1 leaves 2 + 2 - 1 = 3 points.
    auto S = std::make_unique<TBSpline>(4);
    S->Add(X, 0, 0);
    S->Add(X + 1, 0, 0);
    List.Add(std::move(S));
  }
  auto Welded = WeldBSplineListWithTolerance(List, 0.01);
  ASSERT_EQ(Welded->Count(), 1);
  EXPECT_EQ(Welded->GetPolyline(0)->Count(), 3);
}

TEST(Welds, CoordinatesThatAreNotNumbersNeitherWeldNorBreakTheSorts) {
  TPolylineList List;
  // Two of three lines get X values that are not numbers, 26 of the 40. These stay single, so the
  // weld leaves 26 + 1 = 27 lines.
  for (int i = 0; i < 40; ++i)
    List.Add(MakePolyline({{i % 3 ? std::nan("") : double(i), 0, 0}, {i % 3 ? std::nan("") : double(i), 1, 0}}));
  auto Welded = WeldPolylineList(List);
  EXPECT_EQ(Welded->Count(), 40 - 13); // the 14 numeric lines, 1 apart, weld into one
  // Comparisons with NaN are false, which breaks the strict ordering std::sort relies on if X
  // values are compared directly. The check is that no line gets lost; where the NaN lines end up
  // is left open.
  List.XSort();
  EXPECT_EQ(List.Count(), 40);
  MergeSectionPieces(List);
  EXPECT_GE(List.Count(), 1);
}
