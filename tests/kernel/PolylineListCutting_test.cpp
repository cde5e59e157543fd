/*
 * Runs the cutting, splitting and picking functions on small shapes whose results can be worked
 * out by hand. The side argument -1 keeps the part below the plane or height, and 0 in the
 * B-spline split keeps both sides. The results come back as new lists, and several functions
 * return a null pointer instead of an empty list, so the tests check for null before they look at
 * pieces. The tests share no state; the file round trip cleans up its own temporary file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "foundation/Exception.h"
#include "kernel/KernelFixtures.h"
#include "kernel/PolylineListCutting.h"
#include "kernel/SectionFixtures.h"
#include "support/RecordingGraphics.h"

using namespace hulvane;
using hulvane::testing::At;
using hulvane::testing::HalfBoxSection;
using hulvane::testing::MakePolyline;
using hulvane::testing::Near;
using hulvane::testing::RecordingGraphics;

namespace {

// A square in the X-Z plane starting at its lower left corner.
std::unique_ptr<TPolyline> Square() { return MakePolyline({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}, {0, 0, 0}}); }

// Builds a curve of order 4 with 4 + Interior points, which leaves Interior knots between the
// ends. Y alternates between -1 and 1 and Z grows with the square of the index, so neighbouring
// spans differ in shape. The knots are not calculated here.
std::unique_ptr<TBSpline> CubicWithInteriorKnots(int Interior) {
  auto Curve = std::make_unique<TBSpline>(4);
  for (int i = 0; i < 4 + Interior; ++i) Curve->Add(i, (i % 2) * 2.0 - 1, 0.1 * i * i);
  return Curve;
}

} // namespace

// The plane Z = 1 cuts the right side at (2, 0, 1) and the left side at (0, 0, 1). The last
// argument decides whether those two cut points are connected into a closed outline or left as
// open ends.
TEST(PolylineListCutting, SquareSplitByAPlaneKeepsTheLowerHalf) {
  const TMPlane Middle{{0, 0, 1}, 1};
  auto Together = SplitPolylineByPlane(*Square(), -1, Middle, false, true);
  ASSERT_EQ(Together->Count(), 1);
  const TPolyline& Closed = *Together->GetPolyline(0);
  EXPECT_TRUE(Closed.Closed());
  ASSERT_EQ(Closed.Count(), 5);
  EXPECT_TRUE(Near(At(Closed, 2), {2, 0, 1}));
  EXPECT_TRUE(Near(At(Closed, 3), {0, 0, 1})); // closed along the cut

  // The square starts at a lower corner, so its lower half falls into two pieces that meet there.
  // One part with four points shows that they were joined into a single run from cut to cut.
  auto Apart = SplitPolylineByPlane(*Square(), -1, Middle, false, false);
  ASSERT_EQ(Apart->Count(), 1);
  const TPolyline& Open = *Apart->GetPolyline(0);
  EXPECT_FALSE(Open.Closed());
  ASSERT_EQ(Open.Count(), 4);
  // The direction of the joined run is not prescribed, so both orders of the ends are accepted.
  const TMVector Ends[2] = {At(Open, 0), At(Open, 3)};
  EXPECT_TRUE((Near(Ends[0], {0, 0, 1}) && Near(Ends[1], {2, 0, 1})) ||
              (Near(Ends[0], {2, 0, 1}) && Near(Ends[1], {0, 0, 1})));
  for (const TRPoint* P : Open) EXPECT_LE(P->Z, 1);

  TPolylineList Two;
  Two.Add(Square());
  Two.Add(MakePolyline({{5, 0, 3}, {6, 0, 4}}));
  auto Parts = SplitPolylinesByPlane(Two, -1, Middle, true, false);
  ASSERT_NE(Parts, nullptr);
  EXPECT_EQ(Parts->Count(), 1); // the line above has no part below
  // Nothing lies below Z = -5, and the list version reports that with null, not with an empty
  // list.
  EXPECT_EQ(SplitPolylinesByPlane(Two, -1, TMPlane{{0, 0, 1}, -5}, true, false), nullptr);
}

TEST(PolylineListCutting, CutsAtHeightInTheChosenFrame) {
  TPolylineList List;
  List.Add(MakePolyline({{0, 0, 0}, {0, 2, 2}}));
  List.Add(MakePolyline({{1, 5, 5}, {1, 6, 6}}));
  // The first line climbs from Z = 0 to Z = 2 and is shortened to end at (0, 1, 1). The second
  // starts at Z = 5 and drops out.
  auto Below = CutPolylinesAtHeight(List, -1, false, 1);
  ASSERT_NE(Below, nullptr);
  ASSERT_EQ(Below->Count(), 1);
  EXPECT_TRUE(Near(At(*Below->GetPolyline(0), 1), {0, 1, 1}));
  EXPECT_EQ(CutPolylinesAtHeight(List, -1, false, -1), nullptr);

  // Here the height is measured along Y. The limit 1 lies a quarter of the way from Y = 0 to Y =
  // 4, so Z at the cut is 0.25.
  TPolylineList Sideways;
  Sideways.Add(MakePolyline({{0, 0, 0}, {0, 4, 1}}));
  auto ByY = CutPolylinesAtHeightInPlane(Sideways, -1, 2, false, 1); // below Y = 1
  ASSERT_NE(ByY, nullptr);
  const TPolyline& Part = *ByY->GetPolyline(0);
  ASSERT_EQ(Part.Count(), 2);
  EXPECT_TRUE(Near(At(Part, 0), {0, 0, 0}));
  EXPECT_TRUE(Near(At(Part, 1), {0, 1, 0.25}));
  EXPECT_EQ(Sideways.GetPolyline(0)->Last()->Y, 4); // the input is left alone
}

// The zigzag passes Y = 0 halfway along its first and last segments, at X = 2.5 and X = 7.5. That
// gives the pieces 0 to 2.5, 2.5 to 7.5 and 7.5 to 10.
TEST(PolylineListCutting, SplitAtCrossingsGivesPiecesWithoutZeroLengthOnes) {
  const auto Line = MakePolyline({{0, 0, 0}, {10, 0, 0}});
  const auto Zigzag = MakePolyline({{2, -1, 0}, {3, 1, 0}, {7, 1, 0}, {8, -1, 0}});
  auto Pieces = SplitPolylineAtCrossings(*Line, *Zigzag, XYPlane);
  ASSERT_EQ(Pieces->Count(), 3);
  EXPECT_TRUE(Near(At(*Pieces->GetPolyline(0), 1), {2.5, 0, 0}));
  EXPECT_TRUE(Near(At(*Pieces->GetPolyline(2), 0), {7.5, 0, 0}));

  // The crossing falls on the vertex that both segments of the line share. Splitting once per
  // segment would leave an extra piece of length zero between the two halves of length 5.
  const auto Kinked = MakePolyline({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
  const auto Through = MakePolyline({{5, -1, 0}, {5, 1, 0}});
  auto AtVertex = SplitPolylineAtCrossings(*Kinked, *Through, XYPlane);
  ASSERT_EQ(AtVertex->Count(), 2);
  for (const auto& P : *AtVertex) EXPECT_NEAR(P->Length(), 5, 1e-12);

  // Parallel segments have no crossing. The start value 0 differs from -1, which proves that the
  // call itself sets t on failure.
  double t = 0;
  EXPECT_FALSE(SegmentCrossingParameter({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, XYPlane, t));
  EXPECT_EQ(t, -1);
  // Seen in the plane Z = 0 the segments cross although they pass at different heights.
  EXPECT_TRUE(SegmentCrossingParameter({0, 0, 0}, {2, 0, 0}, {1, -1, 5}, {1, 1, 5}, XYPlane, t));
  EXPECT_NEAR(t, 0.5, 1e-12);
}

// The middle line stops at Z = 0.5 and adds no point, and the other two give theirs in list order
// whichever way they run. A plane that meets no line gives null.
TEST(PolylineListCutting, PlaneIntersectionsOfAList) {
  TPolylineList List;
  List.Add(MakePolyline({{0, 0, 0}, {0, 0, 2}}));
  List.Add(MakePolyline({{1, 0, 0}, {1, 0, 0.5}}));
  List.Add(MakePolyline({{2, 0, 2}, {2, 0, 0}}));
  auto Points = PolylineListPlaneIntersections(TMPlane{{0, 0, 1}, 1}, List);
  ASSERT_NE(Points, nullptr);
  ASSERT_EQ(Points->Count(), 2);
  EXPECT_TRUE(Near(At(*Points, 0), {0, 0, 1}));
  EXPECT_TRUE(Near(At(*Points, 1), {2, 0, 1}));
  EXPECT_EQ(PolylineListPlaneIntersections(TMPlane{{0, 0, 1}, 9}, List), nullptr);
}

TEST(PolylineListCutting, BSplineSplitByPlane) {
  // Taken as a single Bezier span, Z is 6t(1 - t). The arch then peaks at 1.5, below its control
  // points at Z = 2, and crosses Z = 1 twice.
  auto Arch = std::make_unique<TBSpline>(4);
  for (const TMVector& P : {TMVector{0, 0, 0}, TMVector{1, 0, 2}, TMVector{3, 0, 2}, TMVector{4, 0, 0}}) Arch->Add(P);
  // Null means here that the plane does not cut the curve, although the whole arch lies on the
  // side asked for. Callers must not read it as an empty result.
  EXPECT_EQ(SplitBSplineByPlane(*Arch, -1, TMPlane{{0, 0, 1}, 5}), nullptr);

  auto Below = SplitBSplineByPlane(*Arch, -1, TMPlane{{0, 0, 1}, 1});
  ASSERT_NE(Below, nullptr);
  ASSERT_EQ(Below->Count(), 2); // the two legs
  // A leg has one end on the plane itself, so the strict comparison is made at the middle of the
  // piece's own parameter range.
  for (const auto& Piece : *Below) {
    auto Mid = Piece->Ft((Piece->MinT() + Piece->MaxT()) / 2);
    EXPECT_LT(Mid->Z, 1);
  }
  // Side 0 returns the two legs and the top between them.
  auto All = SplitBSplineByPlane(*Arch, 0, TMPlane{{0, 0, 1}, 1});
  EXPECT_EQ(All->Count(), 3);
}

TEST(PolylineListCutting, BezierSegmentsReproduceTheCurve) {
  auto Curve = CubicWithInteriorKnots(4); // 8 points: 4 distinct interior knots
  Curve->CalcKnot();
  TBSplineList Segments;
  BSplineToBezierSegments(*Curve, Segments);
  // Four interior knots divide the parameter range into five spans, with one segment for each.
  ASSERT_EQ(Segments.Count(), 5);
  for (int s = 0; s < 5; ++s) {
    TBSpline& Segment = *Segments.GetBSpline(s);
    EXPECT_EQ(Segment.Count(), 4);
    EXPECT_EQ(Segment.KnotType(), ktBezier);
    Segment.CalcKnot();
    // Segment s is compared with the fifth of the curve's range that runs from s/5 to (s + 1)/5,
    // which relies on evenly spaced interior knots. The fraction f maps the segment's own range
    // onto that part.
    const double U0 = Curve->MinT() + s * (Curve->MaxT() - Curve->MinT()) / 5;
    const double U1 = Curve->MinT() + (s + 1) * (Curve->MaxT() - Curve->MinT()) / 5;
    for (double f : {0.0, 0.25, 0.5, 1.0}) {
      auto A = Segment.Ft(Segment.MinT() + f * (Segment.MaxT() - Segment.MinT()));
      auto B = Curve->Ft(U0 + f * (U1 - U0));
      EXPECT_TRUE(Near(PointToVector(*A), PointToVector(*B))) << s << " " << f;
    }
  }
  // One point is too few for order 4; the conversion then adds no segments and raises no error.
  TBSplineList None;
  auto Short = std::make_unique<TBSpline>(4);
  Short->Add(0, 0, 0);
  BSplineToBezierSegments(*Short, None);
  EXPECT_EQ(None.Count(), 0);
}

// The two curves have 5 and 7 points, so a block read into the wrong curve shows up in the counts.
TEST(PolylineListCutting, LoadBSplinesReadsWhatTheListWrote) {
  TBSplineList List;
  List.Add(CubicWithInteriorKnots(1));
  List.Add(CubicWithInteriorKnots(3));
  const std::string Name = ::testing::TempDir() + "bsplines_roundtrip.txt";
  List.SaveToFile(Name);
  auto Read = LoadBSplinesFromFile(Name);
  ASSERT_EQ(Read->Count(), 2);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(Read->GetBSpline(i)->Count(), List.GetBSpline(i)->Count());
    EXPECT_TRUE(Near(At(*Read->GetBSpline(i), 2), At(*List.GetBSpline(i), 2)));
  }

  {
    // The same file is overwritten with a polyline list. It opens and can be read, so the error
    // must come from finding no B-spline in it.
    std::ofstream F(Name, std::ios::trunc);
    F << "NumPolylines=0\n[TPolyline]\n";
  }
  try {
    LoadBSplinesFromFile(Name);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "File does not contain any BSplines");
  }
  // With the file gone, the same call must throw and not return an empty list.
  std::remove(Name.c_str());
  EXPECT_THROW(LoadBSplinesFromFile(Name), Exception);
}

TEST(PolylineListCutting, CompartmentOutlineLinksTheKnuckles) {
  TPolylineList Sections;
  // The second argument grows from 4 to 5 along X, so the sections differ while their knuckles
  // still match up.
  for (double X : {0.0, 5.0, 10.0}) Sections.Add(HalfBoxSection(X, 4 + X / 10, 0, 3));
  auto Outline = SectionsCompartmentOutline(Sections, false);
  // The two end sections, then a line through each pair of matching knuckles and ends.
  ASSERT_GE(Outline->Count(), 3);
  EXPECT_EQ(Outline->GetPolyline(0)->X(), 0);
  EXPECT_EQ(Outline->GetPolyline(1)->X(), 10);
  // The middle section is not in the outline itself but supplies the middle point of each chain,
  // which runs from X = 0 to X = 10.
  for (int i = 2; i < Outline->Count(); ++i) {
    const TPolyline& Chain = *Outline->GetPolyline(i);
    ASSERT_EQ(Chain.Count(), 3);
    EXPECT_EQ(Chain.First()->X, 0);
    EXPECT_EQ(Chain.Last()->X, 10);
  }
  auto Mirrored = SectionsCompartmentOutline(Sections, true);
  // The chains are doubled, but the two end sections stay single and are extended to the other
  // side: 2(n - 2) + 2 = 2n - 2. The negative MinY of the first polyline shows that extension.
  EXPECT_EQ(Mirrored->Count(), 2 * Outline->Count() - 2);
  EXPECT_LT(Mirrored->GetPolyline(0)->Size().MinY, -3);

  // A single section has no partner to link to and is refused with an exception.
  TPolylineList One;
  One.Add(HalfBoxSection(0, 4, 0, 3));
  EXPECT_THROW(SectionsCompartmentOutline(One, false), Exception);
}

TEST(PolylineListCutting, PickingMeasuresProjectedPoints) {
  // The point (1, 1) projects to pixel (10, -10), 20 pixels from (10, 10). With the last argument
  // true its mirror image (1, -1) counts too and lands exactly on (10, 10), which is also inside
  // the rectangle.
  RecordingGraphics View; // pixel = (10 x, -10 y)
  TPolylineList List;
  EXPECT_EQ(PolylineListScreenDistance({0, 0}, List, View, false), 1e33);
  List.Add(MakePolyline({{1, 1, 0}, {2, 1, 0}}));
  EXPECT_NEAR(PolylineListScreenDistance({10, -10}, List, View, false), 0, 1e-12);
  EXPECT_NEAR(PolylineListScreenDistance({10, 10}, List, View, false), 20, 1e-12);
  EXPECT_NEAR(PolylineListScreenDistance({10, 10}, List, View, true), 0, 1e-12);
  EXPECT_FALSE(PolylineListPointInRect({5, 5, 15, 15}, List, View, false));
  EXPECT_TRUE(PolylineListPointInRect({5, 5, 15, 15}, List, View, true));
}
