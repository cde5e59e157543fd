/*
 * Checks the operations that mirror, offset, cut, clip, close, thin out and measure section
 * polylines, mostly in the Y-Z plane at X = 0. The tests build small shapes whose results can be
 * worked out by hand, and share no state. Some operations return a new polyline, or null when a
 * cut leaves nothing, while others change their argument in place. Results are compared point by
 * point in order through ExpectPoints, or by area where the start point and order do not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/KernelFixtures.h"
#include "kernel/SectionPolylines.h"
#include "kernel/Welds.h"

using namespace hulvane;
using hulvane::testing::At;
using hulvane::testing::MakePolyline;

namespace {

// Compares order as well as position, so a result that runs the other way or starts elsewhere
// fails. The ASSERT on the count leaves only this helper: it prevents reading past the shorter
// list, but the calling test carries on.
void ExpectPoints(const TPolyline& Line, const std::vector<TMVector>& Expected) {
  ASSERT_EQ(Line.Count(), static_cast<int>(Expected.size()));
  for (size_t i = 0; i < Expected.size(); ++i) {
    const TMVector P = At(Line, static_cast<int>(i));
    EXPECT_NEAR(P.X, Expected[i].X, 1e-9) << "point " << i;
    EXPECT_NEAR(P.Y, Expected[i].Y, 1e-9) << "point " << i;
    EXPECT_NEAR(P.Z, Expected[i].Z, 1e-9) << "point " << i;
  }
}

// The square is closed by repeating its first point, so it has five points for four corners.
// Reversed changes only the direction of travel.
std::unique_ptr<TPolyline> UnitSquareYZ(bool Reversed) {
  auto S = MakePolyline({{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {0, 0, 0}});
  if (Reversed) S->ReversePointOrder();
  return S;
}

} // namespace

TEST(SectionPolylines, FullSectionFromHalfRunsThroughTheCentreline) {
  auto Half = MakePolyline({{0, 0, 0}, {0, 1, 1}, {0, 1, 2}});
  // Three points become five, not six, because the point at Y = 0 is shared by both sides. The
  // order runs down the given side and up the mirrored one.
  ExpectPoints(*FullSectionFromHalf(*Half), {{0, 1, 2}, {0, 1, 1}, {0, 0, 0}, {0, -1, 1}, {0, -1, 2}});
  EXPECT_EQ(FullSectionFromHalf(TPolyline())->Count(), 0);
}

TEST(SectionPolylines, OffsetMovesSidewaysAndMeetsAtCorners) {
  auto Vertical = MakePolyline({{0, 1, 0}, {0, 1, 2}});
  OffsetSectionPolyline(*Vertical, 0.5);
  // A positive distance moves the line to the right of its direction of travel, with Y to the
  // right and Z up: a line going up moves to +Y.
  ExpectPoints(*Vertical, {{0, 1.5, 0}, {0, 1.5, 2}});

  // An L: along the bottom, then up the side; the corner goes to the crossing of the offsets.
  auto L = MakePolyline({{0, 0, 0}, {0, 2, 0}, {0, 2, 2}});
  OffsetSectionPolyline(*L, 0.5);
  // The offset bottom lies on Z = -0.5 and the offset side on Y = 2.5, so the corner (2, 0)
  // becomes (2.5, -0.5). The free ends move only square to their own segment.
  ExpectPoints(*L, {{0, 0, -0.5}, {0, 2.5, -0.5}, {0, 2.5, 2}});

  // One point has no direction to offset along, so it stays where it is.
  auto Single = MakePolyline({{0, 1, 1}});
  OffsetSectionPolyline(*Single, 1);
  ExpectPoints(*Single, {{0, 1, 1}});
}

TEST(SectionPolylines, CutAtHeightKeepsTheWantedSide) {
  auto S = MakePolyline({{0, 0, 0}, {0, 2, 2}});
  // The second argument picks the side: -1 keeps what is below the height, 1 what is above. The
  // cut point (1, 1) is interpolated and belongs to either result.
  ExpectPoints(*CutPolylineAtHeight(*S, -1, false, 1), {{0, 0, 0}, {0, 1, 1}});
  ExpectPoints(*CutPolylineAtHeight(*S, 1, false, 1), {{0, 1, 1}, {0, 2, 2}});
  // Zero names no side, so even a height that crosses the section gives null.
  EXPECT_EQ(CutPolylineAtHeight(*S, 0, false, 1), nullptr);
  EXPECT_EQ(CutPolylineAtHeight(*S, -1, false, -1), nullptr); // nothing below
  EXPECT_EQ(CutPolylineAtHeight(TPolyline(), -1, false, 1), nullptr);

  // A downward section is turned first; a closed section stays closed when asked.
  auto Square = UnitSquareYZ(false);
  auto Lower = CutPolylineAtHeight(*Square, -1, true, 0.5);
  ASSERT_NE(Lower, nullptr);
  EXPECT_TRUE(Lower->Closed());
  for (const TRPoint* P : *Lower) EXPECT_LE(P->Z, 0.5);
  EXPECT_NEAR(SectionAreaYZ(*Lower), 0.5, 1e-9);
}

TEST(SectionPolylines, ClipClosedPolylineKeepsTheNegativeHalf) {
  auto Square = MakePolyline({{0, 0, 0}, {0, 2, 0}, {0, 2, 2}, {0, 0, 2}, {0, 0, 0}});
  // The normal is +Z with offset 1, so the negative half is Z up to 1.
  const TMPlane Plane{{0, 0, 1}, 1};
  ClipClosedPolylineByPlane(*Square, Plane);
  EXPECT_TRUE(Square->Closed());
  int OnPlane = 0;
  for (const TRPoint* P : *Square) {
    EXPECT_LE(P->Z, 1 + 1e-12);
    EXPECT_EQ(P->N, 0);
    OnPlane += P->Z == 1;
  }
  // The two crossings, at Y = 0 and Y = 2. The closing point repeats the first, so a start on the
  // plane would be counted twice and give 3.
  EXPECT_EQ(OnPlane, 2);
  EXPECT_NEAR(SectionAreaYZ(*Square), 2, 1e-9);

  auto Above = MakePolyline({{0, 0, 3}, {0, 1, 3}, {0, 1, 4}, {0, 0, 3}});
  ClipClosedPolylineByPlane(*Above, Plane);
  // The shape is clipped in place, so a polygon wholly on the positive side ends up empty.
  EXPECT_EQ(Above->Count(), 0);
}

TEST(SectionPolylines, ClipRemovesTheSpikeLeftByACutNeedle) {
  // A needle rising through the plane from the bottom edge: clipped, it would double back.
  auto Shape = MakePolyline({{0, 0, 0}, {0, 1, 0}, {0, 1, 2}, {0, 1, 0}, {0, 2, 0}, {0, 2, 0.5}, {0, 0, 0.5}, {0, 0, 0}});
  ClipClosedPolylineByPlane(*Shape, TMPlane{{0, 0, 1}, 1});
  EXPECT_TRUE(Shape->Closed());
  // Strictly below 1, since a crossing left behind at (1, 1) would lie exactly on the plane. What
  // remains is the 2 by 0.5 base, area 1.
  for (const TRPoint* P : *Shape) EXPECT_LT(P->Z, 1); // the needle is gone, crossings and all
  EXPECT_NEAR(SectionAreaYZ(*Shape), 1, 1e-9);
  // The needle's foot (1, 0) occurs before and after it; once the needle goes, the two must merge
  // into one point.
  for (int i = 1; i < Shape->Count(); ++i)
    EXPECT_FALSE(PointsEqual(*Shape->GetPoint(i - 1), *Shape->GetPoint(i), 1e-9)) << i;
}

TEST(SectionPolylines, DefineStartPointStartsLowestNearestTheCentreline) {
  // A downward half section on the positive side.
  auto S = MakePolyline({{0, 2, 3}, {0, 2, 1}, {0, 1, 0}, {0, 0, 0}});
  EXPECT_EQ(DefineSectionStartPoint(*S), 4);
  ExpectPoints(*S, {{0, 0, 0}, {0, 1, 0}, {0, 2, 1}, {0, 2, 3}});

  auto Closed = UnitSquareYZ(false);
  // The first and last points must move together, or the polyline would no longer be closed.
  Closed->GetPoint(0)->Y = Closed->GetPoint(4)->Y = 0.5;
  Closed->GetPoint(0)->Z = Closed->GetPoint(4)->Z = 0.5; // a corner cut off
  RotatePolylineStart(*Closed, 2);
  EXPECT_TRUE(Closed->Closed());
  DefineSectionStartPoint(*Closed);
  EXPECT_TRUE(Closed->Closed());
  // Y + Z is 1 at (0.5, 0.5), (1, 0) and (0, 1) but 2 at (1, 1), so the sum tells the far corner
  // from the other three.
  EXPECT_NEAR(Closed->First()->Y + Closed->First()->Z, 1, 1e-12);
}

TEST(SectionPolylines, CloseSectionMirrorsWithoutRepeatingTheCentrelinePoint) {
  auto Half = MakePolyline({{0, 0, 0}, {0, 1, 0}, {0, 1, 1}});
  CloseSection(Half.get(), true);
  // The mirrored points follow in reverse order, and the point at Y = 0 returns only once, as the
  // closing point: 3 + 2 + 1 = 6.
  ExpectPoints(*Half, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, -1, 1}, {0, -1, 0}, {0, 0, 0}});

  auto Plain = MakePolyline({{0, 0, 0}, {0, 1, 0}, {0, 1, 1}});
  CloseSection(Plain.get(), false);
  ExpectPoints(*Plain, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 0}});

  CloseSection(nullptr, true); // nothing to do
  auto Again = Plain->Copy();
  CloseSection(Again.get(), true); // already closed: unchanged
  EXPECT_EQ(Again->Count(), 4);

  auto OffCentre = MakePolyline({{0, 1, 0}, {0, 2, 0}, {0, 2, 1}});
  // The extents run from Y = 1 to Y = 2, so only the closing point is added.
  CloseSectionForExtents(OffCentre.get(), MakeMaxMin(0, 1, 0, 0, 2, 1));
  EXPECT_EQ(OffCentre->Count(), 4); // the body lies off the centreline: not mirrored
}

TEST(SectionPolylines, RemoveCloseSectionPointsKeepsTheEnds) {
  // The welds' name for the same clean-up must behave alike.
  for (auto Remove : {&RemoveCloseSectionPoints, &RemoveNearSectionPoints}) {
    auto S = MakePolyline({{0, 0, 0}, {0, 0.001, 0}, {0, 1, 0}, {0, 1, 1}, {0, 1, 1.001}});
    Remove(*S);
    // The second point goes because it is 0.001 from the first. The last two are just as close,
    // yet both stay.
    ExpectPoints(*S, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 1, 1.001}});
  }
}

TEST(SectionPolylines, ReduceSectionPointsBelowAndAboveTheWaterline) {
  // A half section: a flat bottom of 41 points from the keel, then a side of 41 points.
  auto Make = [] {
    auto S = std::make_unique<TPolyline>();
    for (int i = 0; i <= 40; ++i) S->Add(0, i * 0.1, 0);
    // Starts at 1 because the corner (4, 0) already ends the bottom run, which gives 41 + 40 = 81
    // points in all.
    for (int i = 1; i <= 40; ++i) S->Add(0, 4, i * 0.1);
    return S;
  };
  auto S = Make();
  ReduceSectionPoints(12, 5, false, *S, 0.5, 1);
  EXPECT_LT(S->Count(), 20);
  EXPECT_NEAR(S->First()->Y, 0, 1e-9);
  EXPECT_NEAR(S->Last()->Z, 4, 1e-9);
  bool Corner = false, Waterline = false;
  for (const TRPoint* P : *S) {
    EXPECT_NEAR(P->X, 0, 1e-12);
    Corner = Corner || (std::abs(P->Y - 4) < 1e-9 && std::abs(P->Z) < 1e-9);
    Waterline = Waterline || std::abs(P->Z - 1) < 1e-9;
  }
  EXPECT_TRUE(Corner);    // the knuckle stays
  EXPECT_TRUE(Waterline); // and so does the point at the waterline

  // A height at the keel leaves no part below: the section is reduced as a whole, not lost.
  auto AtKeel = Make();
  ReduceSectionPoints(12, 5, false, *AtKeel, 0.5, 0);
  EXPECT_LT(AtKeel->Count(), 81);
  EXPECT_GE(AtKeel->Count(), 3);
  auto Tiny = MakePolyline({{0, 0, 0}});
  ReduceSectionPoints(12, 5, false, *Tiny, 0.5, 0);
  EXPECT_EQ(Tiny->Count(), 1);
}

TEST(SectionPolylines, AreaAndCentroidOfPlanePolygons) {
  EXPECT_NEAR(SectionAreaYZ(*UnitSquareYZ(false)), 1, 1e-12);
  // The area does not depend on the direction of travel: the reversed square gives 1, not -1.
  EXPECT_NEAR(SectionAreaYZ(*UnitSquareYZ(true)), 1, 1e-12);
  EXPECT_EQ(SectionAreaYZ(TPolyline()), 0);

  auto Square = MakePolyline({{0, 0, 3}, {1, 0, 3}, {1, 1, 3}, {0, 1, 3}, {0, 0, 3}});
  EXPECT_TRUE(IsPlanarPolygon(*Square));
  TAreaSummary Summary;
  PolygonAreaSummary(*Square, Summary);
  EXPECT_NEAR(Summary.Area, 1, 1e-9);
  EXPECT_NEAR(Summary.X, 0.5, 1e-9);
  EXPECT_NEAR(Summary.Y, 0.5, 1e-9);
  EXPECT_NEAR(Summary.Z, 3, 1e-9);

  // Closed, but points on one line enclose no area and define no plane.
  auto Collinear = MakePolyline({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}});
  EXPECT_FALSE(IsPlanarPolygon(*Collinear));
  TAreaSummary Straight;
  // A marker value, to show that the centroid is not written when there is no area to divide by.
  Straight.X = 7;
  PolygonAreaSummary(*Collinear, Straight);
  EXPECT_EQ(Straight.Area, 0);
  EXPECT_EQ(Straight.X, 7); // left as it was

  // The corner (1, 1, 1) is lifted out of the plane Z = 0 that holds the other points.
  auto Twisted = MakePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}, {0, 0, 0}});
  EXPECT_FALSE(IsPlanarPolygon(*Twisted));
  // Three points always share a plane, so this one fails only because it is not closed.
  auto Open = MakePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  EXPECT_FALSE(IsPlanarPolygon(*Open));
}
