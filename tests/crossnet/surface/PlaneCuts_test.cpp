/*
 * Builds curves across a small network from a plane, a drawn polyline or a screen pick, and checks
 * their points, ties, names and plane constraints. The fixture lays its curves at Y = Z = 0, 1 and
 * 2, so Y alone tells which curve a cut point belongs to. Most tests build a fresh network, cut
 * it, then inspect the curve that comes back; a null result means that too few points were found.
 * The pick test instead reads its answer from two output arguments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurveFixture.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/surface/PlaneCuts.h"
#include "foundation/TestSupport.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddCurve;
using hulvane::testing::CrossnetFakeManager;

// Three curves running along X; the middle one passes through a vertex 0.003 past X = 5.
struct CutNetwork {
  // Declared before Nodes, so it is destroyed after the list that refers to curves made through
  // it.
  CrossnetFakeManager Manager;
  TCNNodeList Nodes;
  TCNCurve *L1, *L2, *L3;
  CutNetwork() {
    L1 = CrossnetAddCurve(Manager, "L1", {{0, 0, 0}, {10, 0, 0}});
    L2 = CrossnetAddCurve(Manager, "L2", {{0, 1, 1}, {5.003, 1, 1}, {10, 1, 1}});
    L3 = CrossnetAddCurve(Manager, "L3", {{0, 2, 2}, {10, 2, 2}});
    // Index 1 is the vertex at X = 5.003. The first test expects the cut at X = 5 to refer to this
    // index.
    TCNInterpolateConstraint::Class().AddConstraint(*L2, 1, true);
    for (TCNCurve* C : {L1, L2, L3}) {
      C->Update();
      Nodes.Add(C);
    }
  }
};

TEST(PlaneCutsTest, AStationAcrossThreeCurvesMakesANamedTiedCurve) {
  CutNetwork N;
  // Unit normal, then the distance along it: the points with X = 5.
  const TMPlane Station{{1, 0, 0}, 5};
  EXPECT_TRUE(PlaneIntersectsTopology(N.Nodes, Station));
  std::unique_ptr<TCNCurve> Curve = GenerateCurveFromPlane(N.Nodes, Station);
  ASSERT_NE(nullptr, Curve);
  EXPECT_EQ("CNCurve X=5.0", Curve->Name());
  ASSERT_NE(nullptr, Curve->Constraints().Plane());
  EXPECT_EQ(ptX, Curve->Constraints().Plane()->PlaneType());
  ASSERT_EQ(3, Curve->Count());
  auto* First = dynamic_cast<TCNBead*>(Curve->GetPoint(0));
  ASSERT_NE(nullptr, First);
  EXPECT_EQ(N.L1, First->ReferencedCurve());
  // The cut at X = 5 is 0.003 from L2's vertex, so the new point is tied to that vertex by index.
  // L1 and L3 have no vertex nearby and get beads instead.
  auto* Middle = dynamic_cast<TCNPointIndexReference*>(Curve->GetPoint(1));
  ASSERT_NE(nullptr, Middle);
  EXPECT_EQ(N.L2, Middle->ReferencedCurve());
  EXPECT_EQ(1, Middle->PointIndex());
  auto* Last = dynamic_cast<TCNBead*>(Curve->GetPoint(2));
  ASSERT_NE(nullptr, Last);
  EXPECT_EQ(N.L3, Last->ReferencedCurve());
  ExpectVector({5, 2, 2}, Last->Position(), 1e-3);
}

TEST(PlaneCutsTest, PlanesThatCutTooLittleMakeNoCurve) {
  CutNetwork N;
  // The curves end at X = 10, so a plane at X = 20 misses them all.
  const TMPlane Missing{{1, 0, 0}, 20};
  EXPECT_FALSE(PlaneIntersectsTopology(N.Nodes, Missing));
  EXPECT_EQ(nullptr, PlaneCutPoints(N.Nodes, Missing));
  EXPECT_EQ(nullptr, GenerateCurveFromPlane(N.Nodes, Missing));
  TCNNodeList One;
  One.Add(N.L1);
  const TMPlane Station{{1, 0, 0}, 5};
  std::unique_ptr<TPolyline> Points = PlaneCutPoints(One, Station);
  ASSERT_NE(nullptr, Points);
  EXPECT_EQ(1, Points->Count());
  // One cut point is a valid polyline but too little for a curve, which takes at least two.
  EXPECT_EQ(nullptr, GenerateCurveFromPlane(One, Station));
  std::unique_ptr<TPolyline> OnSpline = IntersectCurveWithPlane(*N.L1, Station);
  ASSERT_NE(nullptr, OnSpline);
  ASSERT_EQ(1, OnSpline->Count());
  EXPECT_NEAR(5, OnSpline->GetPoint(0)->X, 1e-9);
}

TEST(PlaneCutsTest, AnObliquePlaneGivesNeitherConstraintNorName) {
  CutNetwork N;
  // 0.6 X + 0.8 Y = 3 meets L1 at X = 5, L2 at about 3.67 and L3 at about 2.33, hence three points
  // below.
  const TMPlane Oblique{{0.6, 0.8, 0}, 3};
  std::unique_ptr<TCNCurve> Curve = GenerateCurveFromPlane(N.Nodes, Oblique);
  ASSERT_NE(nullptr, Curve);
  EXPECT_EQ("", Curve->Name());
  EXPECT_EQ(nullptr, Curve->Constraints().Plane());
  EXPECT_EQ(3, Curve->Count());
}

TEST(PlaneCutsTest, DrawnPolylinesAreNamedByTheirPlane) {
  CutNetwork N;
  // X runs 3, 3, 4, 3 and neither Y nor Z is constant, so no axis plane fits and the name is a
  // number instead of a station.
  TPolyline Skew;
  Skew.Add(3, -1, 0);
  Skew.Add(3, 0, 0);
  Skew.Add(4, 1, 1);
  Skew.Add(3, 2, 3);
  std::unique_ptr<TCNCurve> Curve = GenerateCurveFromPolyline(N.Nodes, Skew);
  ASSERT_NE(nullptr, Curve);
  EXPECT_EQ("CNCurve1", Curve->Name());
  EXPECT_EQ(nullptr, Curve->Constraints().Plane());
  // (3, 0, 0) lies on L1: a bead there.
  auto* OnL1 = dynamic_cast<TCNBead*>(Curve->GetPoint(1));
  ASSERT_NE(nullptr, OnL1);
  EXPECT_EQ(N.L1, OnL1->ReferencedCurve());

  TPolyline Station;
  Station.Add(7, -1, 0);
  // Off the station by 0.00004, which still counts as lying in the plane X = 7.
  Station.Add(7.00004, 1, 1);
  Station.Add(7, 2, 2);
  // The assignment destroys the skew curve, so OnL1 dangles from here on.
  Curve = GenerateCurveFromPolyline(N.Nodes, Station);
  ASSERT_NE(nullptr, Curve);
  EXPECT_EQ("CNCurve X=7.0", Curve->Name());
  ASSERT_NE(nullptr, Curve->Constraints().Plane());
  EXPECT_EQ(ptX, Curve->Constraints().Plane()->PlaneType());

  TPolyline Single;
  Single.Add(1, 1, 1);
  EXPECT_EQ(nullptr, GenerateCurveFromPolyline(N.Nodes, Single));
}

TEST(PlaneCutsTest, CurvesMeetingAtTheCutGiveOnePoint) {
  CutNetwork N;
  TCNCurve* Cross = CrossnetAddCurve(N.Manager, "X", {{5, 0, 0}, {5, -3, 0}});
  Cross->Update();
  // Cross ends on L1 at the cut: both give the point (5, 0, 0), one of them goes.
  TCNNodeList Nodes;
  Nodes.Add(N.L1);
  Nodes.Add(N.L3);
  Nodes.Add(Cross);
  std::unique_ptr<TCNCurve> Curve = GenerateCurveFromPlane(Nodes, TMPlane{{1, 0, 0}, 5});
  ASSERT_NE(nullptr, Curve);
  int AtOrigin = 0;
  // Each match adds 1 to the sum. L3's point at Y = Z = 2 is left out, so a duplicate at the
  // junction would give 2.
  for (int I = 0; I < Curve->Count(); ++I) AtOrigin += std::fabs(Curve->GetPoint(I)->Y()) < 1e-3 && std::fabs(Curve->GetPoint(I)->Z()) < 1e-3;
  EXPECT_EQ(1, AtOrigin);
}

TEST(PlaneCutsTest, AScreenPickGoesIntoTheNearestSegment) {
  CutNetwork N;
  hulvane::testing::RecordingGraphics View;
  TCNCurve* Flat = CrossnetAddCurve(N.Manager, "F", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
  Flat->Update();
  // Start values that no pick here would give, so an untouched output shows.
  int Index = -7;
  TMVector Position{9, 9, 9};
  // Pixel (150, -3) is over the second segment, 0.3 units off it.
  FindPointInsertPosition(*Flat, {150, -3}, View, false, Index, Position);
  // X = 15 lies between points 1 and 2, and the index is that of the segment's first point.
  // Position keeps the 0.3 offset: it is the picked place, not its projection onto the curve.
  EXPECT_EQ(1, Index);
  EXPECT_NEAR(15, Position.X, 1e-9);
  EXPECT_NEAR(0.3, Position.Y, 1e-9);
  // A curve of one point has no segment: nothing changes.
  TCNCurve* Dot = CrossnetAddCurve(N.Manager, "D", {{0, 0, 0}});
  // Set again because the first pick left 1 here.
  Index = -7;
  FindPointInsertPosition(*Dot, {150, -3}, View, false, Index, Position);
  EXPECT_EQ(-7, Index);
}

} // namespace
