#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "foundation/ZtMaths.h"

using namespace hulvane;

namespace {


} // namespace

TEST(ZtMathsPlaneIntersections, TwoPlanes) {
  const TMVectorLine L = IntersectionOfTwoPlanes({XAxis, 1}, {YAxis, 2});
  ExpectVector({1, 2, 0}, L.Base);
  ExpectVector({0, 0, -1}, L.Direction);
  // Non-unit, non-orthogonal normals: the base lies on both planes.
  const TMPlane P{{1, 1, 0}, 3}, Q{{0, 2, 1}, -1};
  const TMVectorLine M = IntersectionOfTwoPlanes(P, Q);
  EXPECT_NEAR(P.Offset, DotProduct(P.Normal, M.Base), 1e-12);
  EXPECT_NEAR(Q.Offset, DotProduct(Q.Normal, M.Base), 1e-12);
  EXPECT_NEAR(0, DotProduct(P.Normal, M.Direction), 1e-12);
  // Parallel planes: a zero direction.
  ExpectVector(ZeroVector, IntersectionOfTwoPlanes({ZAxis, 1}, {{0, 0, -2}, 3}).Direction);
}

TEST(ZtMathsPlaneIntersections, ThreePlanes) {
  ExpectVector({1, 2, 3}, IntersectionOfThreePlanes({XAxis, 1}, {YAxis, 2}, {ZAxis, 3}));
  ExpectVector({1, 2, 3},
               IntersectionOfThreePlanes({{1, 1, 0}, 3}, {{0, 1, 1}, 5}, {{1, 0, 1}, 4}));
  for (const TMPlane& R : {TMPlane{XAxis, 5}, TMPlane{{NaN, 0, 0}, 1}})
    ExpectMessage("ZtMaths.IntersectionOfThreePlanes - Two/Three planes are parallel",
                  [&] { IntersectionOfThreePlanes({XAxis, 1}, {YAxis, 2}, R); });
}

TEST(ZtMathsClosestPoints, TwoInfiniteLines) {
  const TMVectorLine L1{{0, 0, 0}, {1, 0, 0}}, L2{{2, -1, 3}, {0, 2, 0}};
  TClosestApproach R = ClosestPointsOfTwoLines(L1, L2);
  EXPECT_EQ(2, R.Kind);
  EXPECT_DOUBLE_EQ(2, R.T1);
  EXPECT_DOUBLE_EQ(0.5, R.T2);
  ExpectVector({2, 0, 0}, R.Point1);
  ExpectVector({2, 0, 3}, R.Point2);
  ExpectVector({0, 0, -1}, R.Join.Direction); // from Point2 towards Point1
  ExpectVector({2, 0, 1.5}, PointBetweenTwoLines(L1, L2));
  double T = 0;
  ExpectVector({2, 0, 0}, PointOnLineClosestToLine(L1, L2, T));
  EXPECT_DOUBLE_EQ(2, T);

  R = ClosestPointsOfTwoLines(L1, {{2, -1, 0}, {0, 1, 0}});
  EXPECT_EQ(1, R.Kind);

  const TMVectorLine Parallel{{0, 1, 0}, {-3, 0, 0}};
  R = ClosestPointsOfTwoLines(L1, Parallel);
  EXPECT_EQ(0, R.Kind);
  EXPECT_EQ(0, R.Determinant);
  ExpectVector(ZeroVector, R.Point1);
  ExpectMessage("ZtMaths - PointOnLineClosestToLine: attempted with parallel lines",
                [&] { PointOnLineClosestToLine(L1, Parallel); });
  ExpectMessage("ZtMaths - PointBetweenTwoLines: attempted with parallel lines",
                [&] { PointBetweenTwoLines(L1, Parallel); });
}

TEST(ZtMathsClosestPoints, Segments) {
  struct Case {
    TMVectorLine S1, S2;
    double Distance, T1, T2;
  };
  const Case Cases[] = {
      // Crossing in their interiors.
      {{{0, 0, 0}, {2, 0, 0}}, {{1, -1, 1}, {0, 2, 0}}, 1, 0.5, 0.5},
      // Nearest points at ends: the second starts beyond the first's end.
      {{{0, 0, 0}, {1, 0, 0}}, {{3, 0, 0}, {0, 1, 0}}, 2, 1, 0},
      // Collinear and overlapping: distance 0.
      {{{0, 0, 0}, {2, 0, 0}}, {{1, 0, 0}, {2, 0, 0}}, 0, 0.5, 0},
      // Parallel, offset sideways.
      {{{0, 0, 0}, {2, 0, 0}}, {{0, 3, 0}, {2, 0, 0}}, 3, 0, 0},
  };
  for (const Case& C : Cases) {
    const TClosestApproach R = ClosestPointsBetweenSegments(C.S1, C.S2);
    EXPECT_NEAR(C.Distance, VectorLength(R.Join.Direction), 1e-12);
    EXPECT_NEAR(C.T1, R.T1, 1e-12);
    EXPECT_NEAR(C.T2, R.T2, 1e-12);
    ExpectVector(R.Point1, R.Join.Base);
  }
  // Zero-length segments: the distance between the points.
  const TClosestApproach R = ClosestPointsBetweenSegments({{0, 0, 0}, ZeroVector}, {{3, 4, 0}, ZeroVector});
  EXPECT_DOUBLE_EQ(5, VectorLength(R.Join.Direction));
}

TEST(ZtMathsClosestPoints, LineAndSegment) {
  const TMVectorLine Line{{0, 0, 1}, {1, 0, 0}};
  const TMSegment Across{{1, -1, 0}, {1, 1, 0}};
  double T = -1;
  ExpectVector({1, 0, 0}, PointOnSegmentClosestToLine(Line, Across, T));
  EXPECT_DOUBLE_EQ(0.5, T);
  ExpectVector({1, 0, 1}, PointOnLineClosestToSegment(Line, Across));
  EXPECT_DOUBLE_EQ(1, DistanceFromLineToSegment(Line, Across));

  // The segment's nearest point is beyond P2: clamped, the line point is the foot of P2.
  const TMSegment Short{{2, 1, 0}, {2, 3, 0}};
  ExpectVector({2, 1, 0}, PointOnSegmentClosestToLine(Line, Short, T));
  EXPECT_DOUBLE_EQ(-0.5, T);
  ExpectVector({2, 0, 1}, PointOnLineClosestToSegment(Line, Short));
  EXPECT_DOUBLE_EQ(std::sqrt(2.0), DistanceFromLineToSegment(Line, Short));
  const TMSegment Reversed{{2, 3, 0}, {2, 1, 0}};
  ExpectVector({2, 1, 0}, PointOnSegmentClosestToLine(Line, Reversed));
  ExpectVector({2, 0, 1}, PointOnLineClosestToSegment(Line, Reversed));

  // Parallel: the segment's midpoint and the line point across from it.
  const TMSegment Parallel{{4, 2, 1}, {6, 2, 1}};
  T = -7;
  ExpectVector({5, 2, 1}, PointOnSegmentClosestToLine(Line, Parallel, T));
  EXPECT_EQ(-7, T);
  ExpectVector({5, 0, 1}, PointOnLineClosestToSegment(Line, Parallel));
  EXPECT_DOUBLE_EQ(2, DistanceFromLineToSegment(Line, Parallel));
}

TEST(ZtMathsTriangles, LineThroughTriangle) {
  const TMVector P1{0, 0, 0}, P2{2, 0, 0}, P3{0, 2, 0};
  TMVector Point;
  double T = 0;
  EXPECT_TRUE(IntersectionOfLineAndTriangle({{0.5, 0.5, 3}, {0, 0, -2}}, P1, P2, P3, Point, T));
  EXPECT_DOUBLE_EQ(1.5, T);
  ExpectVector({0.5, 0.5, 0}, Point);
  // The whole line counts, behind its base too.
  EXPECT_TRUE(LineIntersectsTriangle({{0.5, 0.5, 3}, {0, 0, 2}}, P1, P2, P3));
  // Corners and edges are inside.
  EXPECT_TRUE(LineIntersectsTriangle({{0, 0, 1}, {0, 0, 1}}, P1, P2, P3));
  EXPECT_TRUE(LineIntersectsTriangle({{1, 1, 1}, {0, 0, 1}}, P1, P2, P3));
  EXPECT_FALSE(LineIntersectsTriangle({{1.5, 1.5, 1}, {0, 0, 1}}, P1, P2, P3));
  // A line in the triangle's plane never passes through it.
  EXPECT_FALSE(LineIntersectsTriangle({{-1, 0.5, 0}, {1, 0, 0}}, P1, P2, P3));
  // Degenerate and not-a-number input: simply no hit.
  EXPECT_FALSE(LineIntersectsTriangle({{0, 0, 1}, {0, 0, 1}}, P1, P1, P1));
  EXPECT_FALSE(LineIntersectsTriangle({{NaN, 0, 1}, {0, 0, 1}}, P1, P2, P3));
}

TEST(ZtMathsTriangles, PlaneCutsTriangle) {
  const TMPlane P{ZAxis, 1};
  EXPECT_FALSE(PlaneCutsTriangle(P, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  EXPECT_TRUE(PlaneCutsTriangle(P, {0, 0, 0}, {1, 0, 2}, {0, 1, 0}));
  EXPECT_TRUE(PlaneCutsTriangle(P, TMTriangle{{0, 0, 1}, {1, 0, 2}, {0, 1, 2}}));
}

TEST(ZtMathsTriangles, AxisAlignedPlaneCutsAreExact) {
  const TMPlane P = MPlane(opXY, 1); // z = 1
  TMSegment S;
  // One corner on the plane, the others on the same side: code 1 at that corner.
  EXPECT_EQ(1, TrianglePlaneIntersection(P, {0, 0, 1}, {1, 0, 2}, {0, 1, 3}, S));
  ExpectVector({0, 0, 1}, S.P1);
  ExpectVector({0, 0, 1}, S.P2);
  // One corner on the plane, the others on opposite sides: the corner and the edge point.
  EXPECT_EQ(3, TrianglePlaneIntersection(P, {0, 0, 1}, {2, 0, 0}, {0, 2, 2}, S));
  ExpectVector({0, 0, 1}, S.P1);
  ExpectVector({1, 1, 1}, S.P2);
  // A proper crossing is reported with code 3 by an axis-aligned plane.
  EXPECT_EQ(3, TrianglePlaneIntersection(P, {0, 0, 0}, {2, 0, 2}, {0, 2, 2}, S));
  ExpectVector({1, 0, 1}, S.P1);
  ExpectVector({0, 1, 1}, S.P2);
  // The triangle in the plane: code 4 only for the exact coordinate.
  EXPECT_EQ(4, TrianglePlaneIntersection(P, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, S));
  ExpectVector(ZeroVector, S.P1);
  EXPECT_EQ(0, TrianglePlaneIntersection(P, {0, 0, 1 + 1e-15}, {1, 0, 1 + 1e-15},
                                         {0, 1, 1 + 1e-15}, S));
  // A reversed normal compares against Normal.z * Offset.
  EXPECT_EQ(4, TrianglePlaneIntersection({{0, 0, -1}, -1}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, S));
  // A normal that is not unit still cuts at the plane's own coordinate (2z = 2).
  EXPECT_EQ(4, TrianglePlaneIntersection({{0, 0, 2}, 2}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, S));
  // Two corners on the plane: their edge.
  EXPECT_EQ(3, TrianglePlaneIntersection(P, {0, 0, 5}, {1, 0, 1}, {0, 1, 1}, S));
  ExpectVector({1, 0, 1}, S.P1);
  ExpectVector({0, 1, 1}, S.P2);
  EXPECT_EQ(0, TrianglePlaneIntersection(P, {0, 0, 2}, {1, 0, 3}, {0, 1, 4}, S));
  ExpectVector(ZeroVector, S.P2);
}

TEST(ZtMathsTriangles, GeneralPlaneCuts) {
  const double H = std::sqrt(0.5);
  const TMPlane P{{H, 0, H}, 0}; // x + z = 0
  TMSegment S;
  // Lone corner P1 above, the others below: cuts of P2-P1 and P3-P1.
  EXPECT_EQ(2, TrianglePlaneIntersection(P, {1, 0, 1}, {-1, 0, -1}, {-1, 2, -1}, S));
  ExpectVector({0, 0, 0}, S.P1);
  ExpectVector({0, 1, 0}, S.P2);
  // One corner in the plane and the others on opposite sides.
  EXPECT_EQ(2, TrianglePlaneIntersection(P, {1, 0, 1}, {0, 5, 0}, {-1, 2, -1}, S));
  ExpectVector({0, 5, 0}, S.P1);
  ExpectVector({0, 1, 0}, S.P2);
  // One corner in the plane, the others on one side.
  EXPECT_EQ(1, TrianglePlaneIntersection(P, {1, 0, 1}, {0, 5, 0}, {1, 2, 1}, S));
  ExpectVector({0, 5, 0}, S.P1);
  ExpectVector({0, 5, 0}, S.P2);
  // Two corners in the plane.
  EXPECT_EQ(3, TrianglePlaneIntersection(P, {1, 0, -1}, {0, 5, 0}, {1, 2, 1}, S));
  ExpectVector({1, 0, -1}, S.P1);
  ExpectVector({0, 5, 0}, S.P2);
  EXPECT_EQ(4, IntersectionOfTriangleAndPlane(P, {{1, 0, -1}, {0, 5, 0}, {2, 1, -2}}, S));
  EXPECT_EQ(0, IntersectionOfTriangleAndPlane(P, {{1, 0, 1}, {0, 5, 1}, {2, 1, 2}}, S));
}

TEST(ZtMathsTriangles, TwoTriangles) {
  const TMTriangle Flat{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
  const TMTriangle Upright{{1, 1, -1}, {1, 1, 1}, {3, 1, 0}};
  TMSegment S;
  ASSERT_TRUE(IntersectionOfTwoTriangles(Flat, Upright, S));
  EXPECT_NEAR(0, S.P1.Z, 1e-12);
  EXPECT_NEAR(0, S.P2.Z, 1e-12);
  EXPECT_NEAR(1, S.P1.Y, 1e-12);
  // The upright triangle's cut runs from x = 1 to 3, the flat one's from 0 to 3.
  EXPECT_NEAR(1, std::min(S.P1.X, S.P2.X), 1e-12);
  EXPECT_NEAR(3, std::max(S.P1.X, S.P2.X), 1e-12);
  // Apart, coplanar, or with only one crossing the other's plane: nothing.
  EXPECT_FALSE(IntersectionOfTwoTriangles(Flat, {{9, 1, -1}, {9, 1, 1}, {11, 1, 0}}, S));
  ExpectVector(ZeroVector, S.P1);
  EXPECT_FALSE(IntersectionOfTwoTriangles(Flat, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, S));
  EXPECT_FALSE(IntersectionOfTwoTriangles(Flat, {{1, 1, 1}, {1, 1, 2}, {3, 1, 1}}, S));
}

TEST(ZtMathsCircles, MakeCircleOrientation) {
  const TMCircle C = MakeCircle({1, 2, 3}, {0, 0, 4}, 2);
  ExpectVector(ZAxis, C.Normal);
  ExpectVector({-1, 0, 0}, C.U);
  ExpectVector({0, -1, 0}, C.V);
  ExpectVector(ZAxis, MakeCircle(ZeroVector, ZeroVector, 1).Normal);
  const TMCircle D = MakeCircle(ZeroVector, {3, 1, 1}, 1);
  // U x V = Normal, i.e. CrossProduct(V, U).
  ExpectVector(D.Normal, CrossProduct(D.V, D.U));
}

TEST(ZtMathsCircles, ThroughThreePointsAndAboutACentre) {
  const TMCircle C = CircleThroughThreePoints({3, 0, 1}, {1, 2, 1}, {-1, 0, 1});
  ExpectVector({1, 0, 1}, C.Centre);
  EXPECT_DOUBLE_EQ(2, C.Radius);
  ExpectVector({0, 0, -1}, C.Normal);
  const TMCircle Collinear = CircleThroughThreePoints({1, 1, 1}, {2, 2, 2}, {3, 3, 3});
  ExpectVector({1, 1, 1}, Collinear.Centre);
  EXPECT_EQ(0, Collinear.Radius);
  ExpectVector(ZAxis, Collinear.Normal);
  ExpectVector(ZeroVector, Collinear.U);
  EXPECT_EQ(0, CircleThroughThreePoints({1, 1, 1}, {1, 1, 1}, {NaN, 0, 0}).Radius);
  const TMCircle About = CircleFromCentreAndTwoPoints({2, 0, 0}, {0, 4, 0}, ZeroVector);
  EXPECT_DOUBLE_EQ(3, About.Radius);
  ExpectVector({0, 0, -1}, About.Normal);
}

TEST(ZtMathsArcs, ThroughThreePoints) {
  TMArc A = ArcThroughThreePoints({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
  ExpectVector(ZeroVector, A.Centre);
  EXPECT_DOUBLE_EQ(1, A.Radius);
  ExpectVector({0, 0, -1}, A.Normal);
  ExpectVector(XAxis, A.U);
  ExpectVector(YAxis, A.V);
  EXPECT_EQ(0, A.StartAngle);
  EXPECT_DOUBLE_EQ(Pi, A.EndAngle);
  ExpectVector({0, 1, 0}, PointOnArc(A, 0.5));
  ExpectVector({-1, 0, 0}, PointOnArc(A, 1));

  A = ArcThroughThreePoints({1, 0, 0}, {0, 1, 0}, {0, -1, 0});
  EXPECT_NEAR(3 * Pi / 2, A.EndAngle, 1e-12);
  ExpectVector({0, -1, 0}, PointOnArc(A, 1));
  A = ArcThroughThreePoints({1, 0, 0}, {0, 1, 0}, {-std::sqrt(0.5), std::sqrt(0.5), 0});
  EXPECT_NEAR(3 * Pi / 4, A.EndAngle, 1e-12);

  const TMArc Degenerate = ArcThroughThreePoints({1, 2, 3}, {1, 2, 3}, {4, 4, 4});
  ExpectVector({1, 2, 3}, Degenerate.Centre);
  EXPECT_EQ(0, Degenerate.Radius);
  EXPECT_EQ(0, Degenerate.EndAngle);
  ExpectVector({1, 2, 3}, PointOnArc(Degenerate, 0.5));
}

TEST(ZtMathsArcs, AboutACentre) {
  TMArc A = ArcFromCentreAndTwoPoints({1, 0, 0}, {0, 3, 0}, ZeroVector);
  EXPECT_DOUBLE_EQ(2, A.Radius);
  EXPECT_DOUBLE_EQ(Pi / 2, A.EndAngle);
  ExpectVector({0, 0, -1}, A.Normal);
  ExpectVector({0, 2, 0}, PointOnArc(A, 1));

  // With a normal that asks for the other way round: the long way, three quarters.
  A = ArcFromCentreTwoPointsAndNormal({1, 0, 0}, {0, 1, 0}, ZeroVector, ZAxis);
  ExpectVector(ZAxis, A.Normal);
  EXPECT_NEAR(3 * Pi / 2, A.EndAngle, 1e-12);
  ExpectVector({0, 1, 0}, PointOnArc(A, 1));
  A = ArcFromCentreTwoPointsAndNormal({1, 0, 0}, {0, 1, 0}, ZeroVector, {0, 0, -1});
  EXPECT_NEAR(Pi / 2, A.EndAngle, 1e-12);
  ExpectVector({0, 1, 0}, PointOnArc(A, 1));
  // Opposite points: the given normal decides.
  A = ArcFromCentreTwoPointsAndNormal({1, 0, 0}, {-1, 0, 0}, ZeroVector, ZAxis);
  ExpectVector(ZAxis, A.Normal);
  ExpectVector({0, -1, 0}, PointOnArc(A, 0.5));
}

TEST(ZtMathsArcs, FromAngles) {
  const TMArc A = ArcFromAngles({1, 1, 0}, {0, 0, -1}, 2, Pi / 2, Pi);
  ExpectVector({0, 1, 0}, A.U);
  ExpectVector({-1, 0, 0}, A.V);
  EXPECT_EQ(0, A.StartAngle);
  EXPECT_DOUBLE_EQ(Pi / 2, A.EndAngle);
  ExpectVector({-1, 1, 0}, PointOnArc(A, 1));
}

TEST(ZtMathsCircles, PlaneCuts) {
  const TMCircle C = MakeCircle(ZeroVector, ZAxis, 2);
  TPlaneCircleIntersection R = IntersectionOfPlaneAndCircle({XAxis, 0}, C);
  EXPECT_EQ(2, R.Count);
  EXPECT_NEAR(2, std::fabs(R.P1.Y), 1e-12);
  EXPECT_NEAR(-R.P1.Y, R.P2.Y, 1e-12);
  EXPECT_EQ(0, IntersectionOfPlaneAndCircle({ZAxis, 0}, C).Count);
  EXPECT_EQ(0, IntersectionOfPlaneAndCircle({XAxis, 3}, C).Count);
  R = IntersectionOfPlaneAndCircle({XAxis, 2}, C);
  EXPECT_EQ(1, R.Count);
  ExpectVector({2, 0, 0}, R.P1, 1e-9);
  // A short normal parallel to the circle's slips past the first test; still no cut.
  EXPECT_EQ(0, IntersectionOfPlaneAndCircle({{0, 0, 0.5}, 0}, C).Count);
  EXPECT_EQ(0, IntersectionOfPlaneAndCircle({{NaN, 0, 0}, 0}, C).Count);
}

TEST(ZtMathsArcs, PlaneCutsKeepOnlyPointsOnTheArc) {
  // The upper half circle from (1, 0, 0) over (0, 1, 0) to (-1, 0, 0).
  const TMArc A = ArcThroughThreePoints({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
  TPlaneCircleIntersection R = IntersectionOfPlaneAndArc({XAxis, 0.5}, A);
  EXPECT_EQ(1, R.Count);
  ExpectVector({0.5, std::sqrt(0.75), 0}, R.P1, 1e-12);
  EXPECT_EQ(0, IntersectionOfPlaneAndArc({YAxis, -0.5}, A).Count);
  R = IntersectionOfPlaneAndArc({YAxis, 0.5}, A);
  EXPECT_EQ(2, R.Count);
}

TEST(ZtMathsCircles, NearestPointToALine) {
  const TMCircle C = MakeCircle(ZeroVector, ZAxis, 2);
  TCircleLineClosestPoint R = PointOnCircleClosestToLine(C, {{3, 4, 5}, {0, 0, 1}});
  EXPECT_FALSE(R.Parallel);
  ExpectVector({1.2, 1.6, 0}, R.Point);
  EXPECT_TRUE(PointOnCircleClosestToLine(C, {{3, 4, 5}, {1, 0, 0}}).Parallel);
  // Through the centre: the centre.
  ExpectVector(ZeroVector, PointOnCircleClosestToLine(C, {{0, 0, 5}, ZAxis}).Point);

  const TMArc A = ArcThroughThreePoints({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
  ExpectVector({0, 1, 0}, PointOnArcClosestToLine(A, {{0, 3, 1}, ZAxis}).Point);
  // Below the chord: the nearer arc end.
  ExpectVector({1, 0, 0}, PointOnArcClosestToLine(A, {{0.5, -3, 1}, ZAxis}).Point);
  ExpectVector({-1, 0, 0}, PointOnArcClosestToLine(A, {{-0.5, -3, 1}, ZAxis}).Point);
}

TEST(ZtMathsEllipse, PointWhereAPlaneCutsIt) {
  // Semi-axes 2 along X and 1 along Y (through B = (0, 1, 0)); cut by the plane x = y.
  const double H = std::sqrt(0.5);
  const TMVector P = PointOnEllipseInPlane({2, 0, 0}, {0, 1, 0}, {{H, -H, 0}, 0});
  EXPECT_NEAR(P.X, P.Y, 1e-12);
  EXPECT_NEAR(1, P.X * P.X / 4 + P.Y * P.Y, 1e-12);
  // B given beyond A's reach: the semi-axis runs along B instead.
  const TMVector Q = PointOnEllipseInPlane({1, 0, 0}, {0, 3, 0}, {XAxis, 0});
  EXPECT_NEAR(0, Q.X, 1e-12);
  EXPECT_NEAR(3, std::fabs(Q.Y), 1e-12);
}

TEST(ZtMathsFrustum, ClipsALine) {
  // The unit cube as a view volume, normals outwards.
  TCameraFrustum F;
  F.NearClip = {{0, 0, -1}, 0};
  F.FarClip = {ZAxis, 1};
  F.LeftClip = {{-1, 0, 0}, 0};
  F.RightClip = {XAxis, 1};
  F.BottomClip = {{0, -1, 0}, 0};
  F.TopClip = {YAxis, 1};
  TMSegment S;
  ASSERT_TRUE(F.Intersection({{-5, 0.5, 0.5}, {1, 0, 0}}, S));
  ExpectVector({0, 0.5, 0.5}, S.P1);
  ExpectVector({1, 0.5, 0.5}, S.P2);
  ASSERT_TRUE(F.Intersection({{0.5, 0.5, 0.5}, {-1, -1, -1}}, S));
  ExpectVector({1, 1, 1}, S.P1);
  ExpectVector({0, 0, 0}, S.P2);
  // Parallel to a clip plane and outside it; and a line that passes by.
  EXPECT_FALSE(F.Intersection({{-5, 2, 0.5}, {1, 0, 0}}, S));
  EXPECT_FALSE(F.Intersection({{-5, 0, 3}, {1, 1, 0}}, S));
  EXPECT_FALSE(F.Intersection({{NaN, 0.5, 0.5}, {1, 0, 0}}, S));
}

TEST(ZtMathsPlanarSolve, LinearDecomposition) {
  double A = 0, B = 0;
  EXPECT_FALSE(Solve3DLinearEquation(XAxis, YAxis, {2, 3, 0}, A, B, true));
  EXPECT_DOUBLE_EQ(2, A);
  EXPECT_DOUBLE_EQ(3, B);
  // Vectors in the YZ plane need the YZ pair.
  EXPECT_FALSE(Solve3DLinearEquation({0, 1, 1}, {0, 1, -1}, {0, 4, 2}, A, B, true));
  EXPECT_DOUBLE_EQ(3, A);
  EXPECT_DOUBLE_EQ(1, B);
  // Parallel vectors have no usable pair.
  A = B = 7;
  ExpectMessage("Solve3DLinearEquation",
                [&] { Solve3DLinearEquation(XAxis, {2, 0, 0}, {1, 0, 0}, A, B, true); });
  TConsoleLines Console;
  EXPECT_TRUE(Solve3DLinearEquation(XAxis, {2, 0, 0}, {1, 0, 0}, A, B, false));
  EXPECT_EQ(std::vector<std::string>{"Solve3DLinearEquation failed"}, Console.Lines);
  EXPECT_EQ(7, A);
  EXPECT_EQ(7, B);
}

TEST(ZtMathsPlanarSolve, PlaneEquationAcceptsAZeroVector) {
  double A = 5, B = 5;
  EXPECT_FALSE(Solve3DPlaneEquation(ZeroVector, YAxis, {0, 3, 0}, A, B, true));
  EXPECT_EQ(0, A);
  EXPECT_EQ(3, B);
  EXPECT_FALSE(Solve3DPlaneEquation({0, 0, 2}, ZeroVector, {0, 0, 3}, A, B, true));
  EXPECT_EQ(1.5, A);
  EXPECT_EQ(0, B);
  ExpectMessage("Solve3DPlaneEquation - Vectors not planar",
                [&] { Solve3DPlaneEquation(ZeroVector, YAxis, {1, 3, 0}, A, B, true); });
  TConsoleLines Console;
  EXPECT_TRUE(Solve3DPlaneEquation(ZeroVector, YAxis, {1, 3, 0}, A, B, false));
  EXPECT_EQ(std::vector<std::string>{"Solve3DPlaneEquation failed - Vectors not planar"},
            Console.Lines);
  EXPECT_FALSE(Solve3DPlaneEquation(XAxis, YAxis, {2, 3, 0}, A, B, true));
  EXPECT_EQ(2, A);
}
