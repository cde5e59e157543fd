#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "foundation/Exception.h"
#include "kernel/KernelFixtures.h"
#include "kernel/PolylineAlgorithms.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::At;
using testing::ExpectNearVector;
using testing::MakePolyline;
using testing::MessageOf;
using testing::RecordingGraphics;

// ---------------------------------------------------------------------------------------------
// Picking. RecordingGraphics projects along -Z at 10 pixels per unit, Y upwards in the world.

TEST(Picking, PolygonScreenDistanceInsideIsNegativeOutsideIsVertexDistance) {
  auto Triangle = MakePolyline({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}});
  RecordingGraphics G; // the ray starts at Z = 1000 and runs along -Z
  EXPECT_DOUBLE_EQ(PolygonScreenDistance({20, -20}, *Triangle, G), -1000);
  // Outside: the pixel distance to the nearest projected vertex, (100, 0) from (130, 40).
  EXPECT_DOUBLE_EQ(PolygonScreenDistance({130, -40}, *Triangle, G), 50);
  // A closed polyline (last point repeating the first) gives the same answer.
  Triangle->SetClosed(true);
  EXPECT_DOUBLE_EQ(PolygonScreenDistance({20, -20}, *Triangle, G), -1000);
  TPolyline Empty;
  EXPECT_EQ(PolygonScreenDistance({0, 0}, Empty, G), 1e33);
}

TEST(Picking, ARayParallelToThePolygonCountsAsOutside) {
  auto Triangle = MakePolyline({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}});
  RecordingGraphics G;
  G.RayDirection = {1, 0, 0}; // along the polygon's plane
  // Inside on the screen, but the ray never meets the plane: the vertex distance, no error.
  EXPECT_NEAR(PolygonScreenDistance({20, -20}, *Triangle, G), std::hypot(20.0, 20.0), 1e-12);
}

TEST(Picking, PolylinePointAtMouseTakesTheNearestSegmentPoint) {
  auto L = MakePolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  L->GetPoint(1)->T = 1;
  L->GetPoint(2)->T = 3;
  RecordingGraphics G;
  auto P = PolylinePointAtMouse({103, -50}, *L, G); // beside the second segment
  ExpectNearVector({P->X, P->Y, P->Z}, {10, 5, 0}, 1e-9);
  EXPECT_EQ(P->N, 2);
  EXPECT_DOUBLE_EQ(P->T, 2);
  P = PolylinePointAtMouse({-30, 10}, *L, G); // beyond the start: clamped to the first point
  ExpectNearVector({P->X, P->Y, P->Z}, {0, 0, 0}, 1e-9);
  EXPECT_EQ(P->N, 1);
  P = PolylinePointAtMouse({1, 1}, *MakePolyline({{5, 5, 5}}), G);
  ExpectNearVector({P->X, P->Y, P->Z}, {0, 0, 0}, 1e-9);
}

TEST(Picking, PolygonInScreenRect) {
  auto Square = MakePolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  RecordingGraphics G; // the square covers pixels 0..100 and -100..0
  EXPECT_TRUE(PolygonInScreenRect({40, -60, 60, -40}, *Square, G)); // rectangle inside polygon
  EXPECT_TRUE(PolygonInScreenRect({95, -5, 105, 5}, *Square, G));   // a vertex in the rectangle
  EXPECT_FALSE(PolygonInScreenRect({200, 200, 300, 300}, *Square, G));
  EXPECT_FALSE(PolygonInScreenRect({100, 0, 110, 10}, *MakePolyline({{20, 0, 0}}), G));
  // Right and bottom lie outside the rectangle.
  EXPECT_FALSE(PolygonInScreenRect({0, 0, 10, 10}, *MakePolyline({{1, 0, 0}}), G));
  TPolyline Empty;
  EXPECT_FALSE(PolygonInScreenRect({0, 0, 10, 10}, Empty, G));
}

TEST(Picking, NearestPointAndNearestToARay) {
  auto L = MakePolyline({{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {4, 0, 0}});
  EXPECT_EQ(NearestPointIndex(TRPoint(TMVector{2.1, 0, 0}), *L), 1); // first of equals
  EXPECT_EQ(NearestPointIndex(TRPoint(), TPolyline()), 0);
  TMVector P{9, 9, 9};
  PolylinePointNearestRay({{3, 5, 1}, {0, 0, -1}}, *L, P);
  ExpectNearVector(P, {3, 0, 0}, 1e-9);
  PolylinePointNearestRay({{9, 5, 1}, {0, 0, -1}}, *L, P); // beyond the end: the end point
  ExpectNearVector(P, {4, 0, 0}, 1e-9);
  PolylinePointNearestRay({{0, 5, 1}, {1, 0, 0}}, *L, P); // parallel: a segment's midpoint
  ExpectNearVector(P, {1, 0, 0}, 1e-9);
  PolylinePointNearestRay({{0, 5, 1}, {1, 0, 0}}, *MakePolyline({{1, 1, 1}}), P);
  ExpectNearVector(P, {0, 0, 0}, 1e-9);
}

// ---------------------------------------------------------------------------------------------
// Cleaning points

TEST(Cleaning, RemoveCoincidentPointsKeepsOneOfEachRun) {
  auto L = MakePolyline({{1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  EXPECT_EQ(RemoveCoincidentPoints(*L), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(L->GetPoint(i)->X, i + 1);
  auto Near = MakePolyline({{1, 0, 0}, {1 + 1e-12, 0, 0}});
  EXPECT_EQ(RemoveCoincidentPoints(*Near), 2);
  EXPECT_EQ(RemoveNearPoints(*Near, 1e-9), 1);
}

TEST(Cleaning, RemoveColinearPointsLeavesTheEndsOfAStraightLine) {
  TPolyline L;
  for (int i = 0; i < 10; ++i) L.Add(i, 2 * i, 0);
  RemoveColinearPoints(L);
  ASSERT_EQ(L.Count(), 2);
  ExpectNearVector(At(L, 1), {9, 18, 0}, 1e-9);
  auto Corner = MakePolyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}});
  RemoveColinearPoints(*Corner);
  EXPECT_EQ(Corner->Count(), 3);
  // Neighbours that coincide define no line: the point between them stays.
  auto Back = MakePolyline({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}});
  RemoveColinearPoints(*Back);
  EXPECT_EQ(Back->Count(), 3);
}

TEST(Cleaning, StraightRuns) {
  auto L = MakePolyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}});
  EXPECT_TRUE(IsStraightRun(0, 2, *L));
  EXPECT_FALSE(IsStraightRun(0, 3, *L));
  EXPECT_FALSE(IsStraightRun(0, 1, *L)); // fewer than 3 points
  EXPECT_FALSE(IsStraightRun(2, 9, *L));
  auto Loop = MakePolyline({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  EXPECT_TRUE(IsStraightRun(0, 2, *Loop));
}

TEST(Cleaning, RoundingGoesThroughSinglePrecisionHalvesToEven) {
  auto L = MakePolyline({{1.0005, 1.0015, -2.3456789}, {std::nan(""), 1e300, 0}});
  RoundPolylineCoordinates(*L);
  EXPECT_DOUBLE_EQ(L->GetPoint(0)->X, 1.0);
  EXPECT_DOUBLE_EQ(L->GetPoint(0)->Y, 1.002);
  EXPECT_DOUBLE_EQ(L->GetPoint(0)->Z, -2.346);
  EXPECT_TRUE(std::isnan(L->GetPoint(1)->X)); // not a number and huge values stay as they were
  EXPECT_EQ(L->GetPoint(1)->Y, 1e300);
}

// ---------------------------------------------------------------------------------------------
// Joining and bridging

TEST(Joining, JoinsAtTheNearestEnds) {
  struct Case {
    const char* Name;
    std::initializer_list<TMVector> A, B;
    std::vector<double> X; // the joined points' X in order
  } Cases[] = {
      {"first-first", {{1, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {-1, 0, 0}}, {1, 0, -1}},
      {"last-first", {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {2, 0, 0}}, {0, 1, 2}},
      {"first-last", {{1, 0, 0}, {2, 0, 0}}, {{-1, 0, 0}, {1, 0, 0}}, {-1, 1, 2}},
      {"last-last", {{0, 0, 0}, {1, 0, 0}}, {{3, 0, 0}, {1, 0, 0}}, {3, 1, 0}},
      {"gap", {{0, 0, 0}, {1, 0, 0}}, {{1.001, 0, 0}, {2, 0, 0}}, {0, 1, 1.001, 2}},
  };
  for (const auto& C : Cases) {
    auto A = MakePolyline(C.A), B = MakePolyline(C.B);
    auto J = JoinPolylines(*A, *B);
    ASSERT_TRUE(J) << C.Name;
    ASSERT_EQ(J->Count(), static_cast<int>(C.X.size())) << C.Name;
    for (int i = 0; i < J->Count(); ++i) EXPECT_EQ(J->GetPoint(i)->X, C.X[i]) << C.Name;
  }
  EXPECT_FALSE(JoinPolylines(TPolyline(), *MakePolyline({{0, 0, 0}})));
  EXPECT_FALSE(JoinPolylines(*MakePolyline({{std::nan(""), 0, 0}}), *MakePolyline({{0, 0, 0}})));
}

TEST(Joining, ClockwiseInTheYZPlane) {
  // Seen in Y-Z with Y to the right and Z up.
  auto Anti = MakePolyline({{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}});
  auto Clock = MakePolyline({{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}});
  EXPECT_FALSE(IsClockwiseYZ(*Anti));
  EXPECT_TRUE(IsClockwiseYZ(*Clock));
  Clock->SetClosed(true);
  EXPECT_TRUE(IsClockwiseYZ(*Clock));
  EXPECT_FALSE(IsClockwiseYZ(TPolyline()));
}

TEST(Joining, BridgeMergesTheLoopAlongTheClosestSegments) {
  // An open host from Y = 0 to Y = 10 at Z = 0 and a small closed loop just above its middle.
  auto Host = MakePolyline({{0, 0, 0}, {0, 10, 0}});
  auto Loop = MakePolyline({{0, 4, 1}, {0, 6, 1}, {0, 6, 2}, {0, 4, 2}, {0, 4, 1}});
  auto B = BridgePolylines(*Loop, *Host);
  // Host start, the bridge down to the loop, around it, back, host end.
  ASSERT_GE(B->Count(), 8);
  ExpectNearVector(At(*B, 0), {0, 0, 0}, 1e-9);
  ExpectNearVector(At(*B, B->Count() - 1), {0, 10, 0}, 1e-9);
  const TMVector H = At(*B, 1), L = At(*B, 2);
  EXPECT_EQ(H.Z, 0);
  EXPECT_EQ(L.Z, 1);
  EXPECT_DOUBLE_EQ(L.Y, H.Y); // the bridge is the shortest connection
  ExpectNearVector(At(*B, B->Count() - 2), H, 1e-9);
  EXPECT_EQ(MessageOf([&] { BridgePolylines(*Host, *MakePolyline({{0, 0, 0}})); }),
            "BridgePolylines - Both polylines need at least 2 points");
}

// ---------------------------------------------------------------------------------------------
// Crossings and plane intersections

TEST(Crossings, SquareAndLineInPrincipalPlanes) {
  auto Square = MakePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
  auto Line = MakePolyline({{-1, 1.0 / 3, 5}, {2, 1.0 / 3, 5}});
  auto C = PolylineCrossings(*Square, *Line, opXY);
  ASSERT_EQ(C->Count(), 2);
  ExpectNearVector(At(*C, 0), {1, 0.333, 0}, 1e-12); // rounded to three decimals, Z along Square
  ExpectNearVector(At(*C, 1), {0, 0.333, 0}, 1e-12);
  // The same shapes laid in the Y-Z plane are compared by their Y and Z.
  auto SquareYZ = MakePolyline({{7, 0, 0}, {7, 1, 0}, {7, 1, 1}, {7, 0, 1}, {7, 0, 0}});
  auto LineYZ = MakePolyline({{3, -1, 0.5}, {3, 2, 0.5}});
  C = PolylineCrossings(*SquareYZ, *LineYZ, opYZ);
  ASSERT_EQ(C->Count(), 2);
  ExpectNearVector(At(*C, 0), {7, 1, 0.5}, 1e-12);
  EXPECT_EQ(PolylineCrossings(*SquareYZ, *LineYZ, opXY)->Count(), 0); // seen from above: apart
  EXPECT_EQ(MessageOf([&] { PolylineCrossings(*Square, *Line, opXYZ); }),
            "PolylineCrossings - Plane must be opXY, opYZ or opZX");
}

TEST(Crossings, ASinglePointCrossesWhenItLiesOnTheOther) {
  auto Point = MakePolyline({{0.5, 2, 9}});
  auto Line = MakePolyline({{0, 1.5, 0}, {1, 2.5, 0}});
  auto C = PolylineCrossings(*Point, *Line, opXY);
  ASSERT_EQ(C->Count(), 1);
  ExpectNearVector(At(*C, 0), {0.5, 2, 9}, 1e-9);
  EXPECT_EQ(PolylineCrossings(*MakePolyline({{0.5, 2.1, 0}}), *Line, opXY)->Count(), 0);
}

TEST(PlaneIntersections, AVertexOnThePlaneIsFoundOnceAndTIsInterpolated) {
  auto L = MakePolyline({{0, -1, 0}, {1, 0, 0}, {2, 1, 0}, {3, 3, 0}});
  const TMPlane Plane{{0, 1, 0}, 0}; // Y = 0 holds the vertex (1, 0, 0)
  auto I = PolylinePlaneIntersections(Plane, *L);
  ASSERT_TRUE(I);
  ASSERT_EQ(I->Count(), 1); // found from both segments, merged
  ExpectNearVector(At(*I, 0), {1, 0, 0}, 1e-9);
  EXPECT_EQ(I->GetPoint(0)->N, 0);
  EXPECT_NEAR(I->GetPoint(0)->T, L->GetPoint(1)->T, 1e-12); // the polyline was parameterised
  auto J = PolylinePlaneIntersections(TMPlane{{0, 1, 0}, 2}, *L);
  ASSERT_EQ(J->Count(), 1);
  ExpectNearVector(At(*J, 0), {2.5, 2, 0}, 1e-9);
  EXPECT_EQ(J->GetPoint(0)->N, 2);
  EXPECT_NEAR(J->GetPoint(0)->T, (L->GetPoint(2)->T + L->GetPoint(3)->T) / 2, 1e-12);
  EXPECT_FALSE(PolylinePlaneIntersections(TMPlane{{0, 1, 0}, 10}, *L));
}

TEST(PlaneIntersections, ACurveIsIntersectedOnTheCurveItself) {
  testing::ParabolaCurve C; // y = x^2, digitised coarsely (0, 0.25, 1, 2.25, 4)
  auto I = CurvePlaneIntersections(TMPlane{{0, 1, 0}, 2}, C);
  ASSERT_TRUE(I);
  ASSERT_EQ(I->Count(), 1);
  EXPECT_NEAR(I->GetPoint(0)->X, std::sqrt(2.0), 1e-4); // the digitised line would give 1.4
  EXPECT_NEAR(I->GetPoint(0)->Y, 2, 3e-4);
  EXPECT_FALSE(CurvePlaneIntersections(TMPlane{{0, 1, 0}, 9}, C));
  // A plain polyline goes the polyline way (N carries the segment).
  auto L = MakePolyline({{0, 0, 0}, {0, 4, 0}});
  I = CurvePlaneIntersections(TMPlane{{0, 1, 0}, 2}, *L);
  ASSERT_TRUE(I);
  EXPECT_EQ(I->GetPoint(0)->N, 0);
  EXPECT_DOUBLE_EQ(I->GetPoint(0)->T, 0.5);
}

TEST(PlaneIntersections, SegmentWhereTwoPlanesMeetInABox) {
  const TMaxMin Box = MakeMaxMin(-1, -1, -1, 1, 1, 1);
  EXPECT_FALSE(PlanePlaneIntersectionSegment({{0, 0, 1}, 0}, {{0, 0, 1}, 0.5}, Box));
  EXPECT_FALSE(PlanePlaneIntersectionSegment({{0, 0, 0}, 0}, {{0, 1, 0}, 0}, Box));
  auto S = PlanePlaneIntersectionSegment({{0, 0, 1}, 0}, {{0, 1, 0}, 0}, Box);
  ASSERT_TRUE(S);
  ASSERT_EQ(S->Count(), 2);
  // Along the X axis, clipped to the box.
  EXPECT_NEAR(std::fabs(S->GetPoint(0)->X), 1, 1e-9);
  EXPECT_NEAR(S->GetPoint(0)->X, -S->GetPoint(1)->X, 1e-9);
  EXPECT_NEAR(S->GetPoint(0)->Y, 0, 1e-9);
  EXPECT_NEAR(S->GetPoint(0)->Z, 0, 1e-9);
}

TEST(Breaking, BreakPolylineSharesTheBreakPoint) {
  auto L = MakePolyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  std::unique_ptr<TPolyline> A, B;
  for (int Bad : {0, 2, -1, 5})
    EXPECT_EQ(MessageOf([&] { BreakPolyline(*L, Bad, A, B); }),
              "Polyline.BreakPolyline - Point Index is not an internal point");
  EXPECT_FALSE(A);
  BreakPolyline(*L, 1, A, B);
  ASSERT_EQ(A->Count(), 2);
  ASSERT_EQ(B->Count(), 2);
  ExpectNearVector(At(*A, 1), {1, 0, 0}, 1e-9);
  ExpectNearVector(At(*B, 0), {1, 0, 0}, 1e-9);
  EXPECT_NE(A->GetPoint(1), L->GetPoint(1));
}

TEST(Proximity, ClosestSegmentsOfTwoCurves) {
  auto A = MakePolyline({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
  auto B = MakePolyline({{0, 5, 1}, {3, 5, 1}, {3, 0, 1}});
  TCurveProximity P;
  ClosestSegmentsOfCurves(*A, *B, P);
  EXPECT_EQ(P.Curve1, A.get());
  ExpectNearVector(P.Point1, {3, 0, 0}, 1e-9);
  ExpectNearVector(P.Point2, {3, 0, 1}, 1e-9);
  EXPECT_DOUBLE_EQ(P.Length1, 3);
  EXPECT_DOUBLE_EQ(P.Length2, 8);
  EXPECT_DOUBLE_EQ(P.Distance, 1);
  EXPECT_FALSE(P.Touching);
  TCurveProximity Untouched;
  Untouched.Distance = 42;
  ClosestSegmentsOfCurves(*A, *MakePolyline({{0, 0, 0}}), Untouched);
  EXPECT_EQ(Untouched.Distance, 42);
}

TEST(FloatingPoint, MaskedExceptionsGiveInfinities) {
  MaskFloatingPointExceptions();
  volatile double Zero = 0;
  EXPECT_TRUE(std::isinf(1.0 / Zero));
}

} // namespace
} // namespace hulvane
