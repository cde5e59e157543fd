// Boxes, orientated boxes, point objects, point lists and the free routines on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/Geom.h"
#include "foundation/InOutError.h"
#include "foundation/TestSupport.h"

namespace hulvane {
namespace {


// The tolerance is an absolute bound on each component. Passing 0 turns the check into exact
// equality, which the orthogonal fit test uses to show that a plane was left untouched.
void ExpectVector(const TMVector& V, double X, double Y, double Z, double Tolerance = Tol) {
  EXPECT_NEAR(V.X, X, Tolerance);
  EXPECT_NEAR(V.Y, Y, Tolerance);
  EXPECT_NEAR(V.Z, Z, Tolerance);
}

// The list takes ownership of each point as it is added, so the caller holds a single pointer, and
// raw pointers read from the list last no longer than the list or the point's place in it.
std::unique_ptr<TRPoints> PointsOf(std::initializer_list<TMVector> Vectors) {
  auto Result = std::make_unique<TRPoints>();
  for (const auto& V : Vectors) Result->Add(std::make_unique<TRPoint>(V));
  return Result;
}

// ---------------------------------------------------------------------------------------------
// TMaxMin

TEST(MaxMin, ClearedBoxIsUnassignedUntilAPointIsAdded) {
  // A new box holds its bounds the wrong way round, maxima at -MaxDouble and minima at MaxDouble,
  // so the first point added replaces all six of them.
  TMaxMin B;
  EXPECT_TRUE(B.Unassigned());
  EXPECT_EQ(B.MaxX, -MaxDouble);
  EXPECT_EQ(B.MinZ, MaxDouble);
  B.Add(1, 2, 3);
  EXPECT_FALSE(B.Unassigned());
  EXPECT_TRUE(MaxMinEqual(B, MakeMaxMin(1, 2, 3, 1, 2, 3)));
  // An assigned box may have no size at all: a single point gives zero volume, so volume cannot be
  // used to tell whether a box is unassigned.
  EXPECT_EQ(B.Volume(), 0);

  TMaxMin Cleared;
  // Merging in a cleared box must not let its reversed bounds through, so unions can start from,
  // or include, a box that has no points yet.
  B.Add(Cleared);
  EXPECT_TRUE(MaxMinEqual(B, MakeMaxMin(1, 2, 3, 1, 2, 3)));
  B.Clear();
  EXPECT_TRUE(B.Unassigned());
}

TEST(MaxMin, NaNCoordinatesLeaveTheBoxAsItWas) {
  TMaxMin B = MakeMaxMin(0, 0, 0, 1, 1, 1);
  // Comparisons with NaN are false, so no X bound is replaced. Y and Z are 0.5, already inside the
  // box, so a change here could come from the NaN alone.
  B.Add(std::numeric_limits<double>::quiet_NaN(), 0.5, 0.5);
  EXPECT_TRUE(MaxMinEqual(B, MakeMaxMin(0, 0, 0, 1, 1, 1)));
}

TEST(MaxMin, MakeMaxMinTakesMinimaFirstAndStoresMaximaFirst) {
  const TMaxMin B = MakeMaxMin(1, 2, 3, 4, 6, 9);
  EXPECT_EQ(B.MaxX, 4);
  EXPECT_EQ(B.MaxY, 6);
  EXPECT_EQ(B.MaxZ, 9);
  EXPECT_EQ(B.MinX, 1);
  EXPECT_EQ(B.MinY, 2);
  EXPECT_EQ(B.MinZ, 3);
  EXPECT_EQ(B.Length(), 3);
  EXPECT_EQ(B.Width(), 4);
  EXPECT_EQ(B.Height(), 6);
  EXPECT_EQ(B.Volume(), 72);
  // The three face areas are 3 * 4 = 12, 3 * 6 = 18 and 4 * 6 = 24, and each face occurs twice,
  // giving 108.
  EXPECT_EQ(B.Area(), 2 * (12 + 18 + 24));
  ExpectVector(B.Centre(), 2.5, 4, 6);
  ExpectVector(B.Extents(), 3, 4, 6);
  EXPECT_EQ(MaxMinSmallestSize(B), 3);
  EXPECT_EQ(MaxMinLargestSize(B), 6);
}

TEST(MaxMin, BoxesSharingAFaceOverlapInAFlatBox) {
  // The boxes meet in the plane x = 1. The bounds are closed, so this counts as overlap, and the
  // common box has MinX = MaxX = 1 with zero thickness.
  const TMaxMin A = MakeMaxMin(0, 0, 0, 1, 1, 1), B = MakeMaxMin(1, 0, 0, 2, 1, 1);
  EXPECT_TRUE(MaxMinOverlap(A, B));
  TMaxMin Common;
  ASSERT_TRUE(MaxMinIntersection(A, B, Common));
  EXPECT_TRUE(MaxMinEqual(Common, MakeMaxMin(1, 0, 0, 1, 1, 1)));

  const TMaxMin Apart = MakeMaxMin(1.5, 0, 0, 2, 1, 1);
  EXPECT_FALSE(MaxMinOverlap(A, Apart));
  // Common still holds the flat box from the successful call. A failed intersection has to clear
  // it, or a caller that looked at the box and not at the result would read stale bounds.
  EXPECT_FALSE(MaxMinIntersection(A, Apart, Common));
  EXPECT_TRUE(Common.Unassigned());
}

TEST(MaxMin, PointTestsIncludeTheBounds) {
  const TMaxMin B = MakeMaxMin(0, 0, 0, 1, 1, 1);
  EXPECT_TRUE(InMaxMin(B, 1, 0, 1));
  EXPECT_TRUE(VectorInMaxMin({0.5, 0.5, 0.5}, B));
  // The point tests take no tolerance: a coordinate exactly on the bound is inside, and one 1e-7
  // beyond it is outside.
  EXPECT_FALSE(InMaxMin(B, 1.0000001, 0, 0));
  TRPoint P;
  P.XYZ(0, 1, 0);
  EXPECT_TRUE(PointInMaxMin(P, B));
}

TEST(MaxMin, LineThroughBox) {
  const TMaxMin B = MakeMaxMin(0, 0, 0, 2, 2, 2);
  struct Case {
    const char* Name;
    TMVectorLine Line;
    bool Hits;
  };
  const Case Cases[] = {
      {"along X through the middle", {{-5, 1, 1}, {1, 0, 0}}, true},
      {"parallel to X outside", {{-5, 3, 1}, {1, 0, 0}}, false},
      {"diagonal", {{-1, -1, -1}, {1, 1, 1}}, true},
      {"touching an edge only", {{3, 1, 1}, {1, 1, 0}}, false},
      {"along a face, inside its slab", {{-5, 2, 1}, {1, 0, 0}}, true},
  };
  // Lines are endless both ways. The edge case passes the box at (2, 0, 1), where its X and Y
  // ranges share one parameter value, and that is no hit. The face line has no Y movement and lies
  // on the bound y = 2, which counts as inside that slab.
  for (const auto& C : Cases) EXPECT_EQ(LineIntersectsMaxMin(C.Line, B), C.Hits) << C.Name;
}

TEST(MaxMin, IntersectionOfLineAndMaxMinMeasuresAlongTheUnitDirection) {
  const TMaxMin B = MakeMaxMin(0, 0, 0, 2, 2, 2);
  TMSegment S;
  // The direction has length 2. The distances to the box are 5 and 7 along the unit direction,
  // giving x = 0 and x = 2; applying them to the raw direction would give 5 and 9 instead.
  ASSERT_TRUE(IntersectionOfLineAndMaxMin({{-5, 1, 1}, {2, 0, 0}}, B, S));
  ExpectVector(S.P1, 0, 1, 1);
  ExpectVector(S.P2, 2, 1, 1);
}

TEST(MaxMin, PlaneTouchingAFaceIntersects) {
  const TMaxMin B = MakeMaxMin(0, 0, 0, 1, 1, 1);
  // A plane is the set of points whose dot product with the normal equals the offset, so this one
  // is z = 1 and touches the top face. Touching counts as intersecting even at zero tolerance.
  EXPECT_TRUE(PlaneIntersectsMaxMin({{0, 0, 1}, 1}, B, 0));
  EXPECT_TRUE(PlaneIntersectsMaxMin({{0, 0, 1}, 0.5}, B, 0));
  EXPECT_FALSE(PlaneIntersectsMaxMin({{0, 0, 1}, 1.5}, B, 0));
  // Within the tolerance, the corners count as on the plane.
  EXPECT_TRUE(PlaneIntersectsMaxMin({{0, 0, 1}, 1.05}, B, 0.1));
}

TEST(MaxMin, ScaleInflateAndTransform) {
  TMaxMin B = MakeMaxMin(0, 0, 0, 2, 4, 6);
  // Scaling works about the centre, not the origin. The centre is (1, 2, 3) and the half sizes 1,
  // 2, 3 become 2, 4, 6, so X runs from 1 - 2 = -1 to 1 + 2 = 3.
  ScaleMaxMin(B, 2);
  EXPECT_TRUE(SameMaxMin(B, MakeMaxMin(-1, -2, -3, 3, 6, 9)));
  // The amount is added on every side, so each dimension grows by twice as much: X goes from a
  // length of 4 to 6.
  InflateMaxMin(B, 1);
  EXPECT_TRUE(SameMaxMin(B, MakeMaxMin(-2, -3, -4, 4, 7, 10)));

  TMaxMin T = MakeMaxMin(0, 0, 0, 1, 2, 3);
  TransformMaxMin(T, TranslationMatrix(10, 0, 0));
  EXPECT_TRUE(SameMaxMin(T, MakeMaxMin(10, 0, 0, 11, 2, 3)));
  // A quarter turn about Z takes (x, y) to (-y, x). The Y range 0 to 2 becomes X from -2 to 0, and
  // the X range 10 to 11 becomes Y. The comparison has a tolerance because the cosine of M_PI / 2
  // is not exactly zero.
  TransformMaxMin(T, AxisRotationMatrix(ZAxis, M_PI / 2));
  EXPECT_TRUE(SameMaxMin(T, MakeMaxMin(-2, 10, 0, 0, 11, 3)));

  TMaxMin Cleared;
  // A cleared box has no corners to move. Its marker bounds must come through unchanged, or later
  // code would take the result for a real box.
  TransformMaxMin(Cleared, TranslationMatrix(1, 1, 1));
  EXPECT_TRUE(Cleared.Unassigned());
  EXPECT_EQ(Cleared.MaxX, -MaxDouble);
}

TEST(MaxMin, ComparisonsAndDimensions) {
  const TMaxMin A = MakeMaxMin(0, 0, 0, 1, 1, 1);
  // The boxes differ by 5e-5 in MaxZ. That is within the built-in tolerance of SameMaxMin, more
  // than the 1e-5 passed to MaxMinEqualWithin, and a difference for the exact MaxMinEqual.
  const TMaxMin B = MakeMaxMin(0, 0, 0, 1, 1, 1 + 5e-5);
  EXPECT_TRUE(SameMaxMin(A, B));
  EXPECT_FALSE(MaxMinEqual(A, B));
  EXPECT_FALSE(MaxMinEqualWithin(A, B, 1e-5));
  // A flat sheet has two dimensions with a size and passes, a segment has one and fails. A cleared
  // box fails too, although its bounds lie far apart.
  EXPECT_TRUE(MaxMinHasTwoDimensions(MakeMaxMin(0, 0, 0, 1, 1, 0)));
  EXPECT_FALSE(MaxMinHasTwoDimensions(MakeMaxMin(0, 0, 0, 1, 0, 0)));
  EXPECT_FALSE(MaxMinHasTwoDimensions(TMaxMin{}));
  // The last argument is the full edge length, so the box reaches 1 to each side of the point: X
  // runs from 0 to 2, not from -1 to 3.
  EXPECT_TRUE(SameMaxMin(MaxMinAroundXYZ(1, 2, 3, 2), MakeMaxMin(0, 1, 2, 2, 3, 4)));
  // The minimum and maximum are taken per coordinate, so neither point needs to be the lower
  // corner. Here X takes its minimum from the second point and Y from the first.
  EXPECT_TRUE(SameMaxMin(MaxMinOfTwoPoints({3, 0, 1}, {1, 2, -1}), MakeMaxMin(1, 0, -1, 3, 2, 1)));
  EXPECT_TRUE(SameMaxMin(MaxMinUnion(A, MakeMaxMin(2, 2, 2, 3, 3, 3)), MakeMaxMin(0, 0, 0, 3, 3, 3)));
  EXPECT_TRUE(EmptyMaxMin.Unassigned());
  // The marker value is 1e33, far below the largest double, so a comparison with the limits of the
  // type would not recognise an empty box.
  EXPECT_EQ(EmptyMaxMin.MaxX, -1e33);
}

TEST(MaxMin, PlaneExtentsOfABoxOnThePlane) {
  const TMaxMin B = MakeMaxMin(-1, -2, 0, 3, 4, 5);
  // On a plane with its normal along Z, U follows X and V follows Y, so the extents repeat the X
  // and Y bounds of the box.
  const TMPlaneExtents E = PlaneExtents({{0, 0, 1}, 2}, B);
  EXPECT_NEAR(E.MinU, -1, Tol);
  EXPECT_NEAR(E.MaxU, 3, Tol);
  EXPECT_NEAR(E.MinV, -2, Tol);
  EXPECT_NEAR(E.MaxV, 4, Tol);
  // The rectangle gives the same corners as points in space, so they carry z = 2 from the plane
  // and not a Z bound of the box.
  const TMVectorRectangle R = PlaneRectangle({{0, 0, 1}, 2}, B);
  ExpectVector(R.LeftBottom, -1, -2, 2);
  ExpectVector(R.RightTop, 3, 4, 2);
  // A zero normal gives no direction to project along. The error speaks of a line, so code that
  // matches on the text has to expect that wording.
  EXPECT_EQ(MessageOf([&] { PlaneExtents({{0, 0, 0}, 0}, B); }),
            "Geom.PlaneExtents.LineT - Line has zero magnitude direction vector");
}

// ---------------------------------------------------------------------------------------------
// TOrientatedBox

TEST(OrientatedBox, FromAxisBoxGivesTheSameBoxBack) {
  const TMaxMin B = MakeMaxMin(-1, 2, 3, 4, 6, 9);
  const TOrientatedBox O(B);
  EXPECT_TRUE(SameMaxMin(O.Size(), B));
  EXPECT_TRUE(O.Contains(4, 6, 9)); // a corner, bounds included
  EXPECT_TRUE(O.Contains(TMVector{-1, 2, 3}));
  EXPECT_FALSE(O.Contains(4.001, 6, 9));
}

TEST(OrientatedBox, PrincipalAxesOfARotatedCuboidGiveItsDimensions) {
  // The right-hand matrix acts first: the cuboid is turned about X, then about the slanted axis,
  // and moved last. As it was centred on the origin, its centre ends at exactly the translation.
  const TMMatrix M = MatrixMultiply(TranslationMatrix(5, -3, 2),
                                    MatrixMultiply(AxisRotationMatrix(NormaliseVector({1, 2, 3}), 0.7),
                                                   AxisRotationMatrix(XAxis, 0.3)));
  TRPoints Corners;
  for (double X : {-2.0, 2.0})
    for (double Y : {-1.0, 1.0})
      for (double Z : {-0.5, 0.5}) Corners.Add(MakePointFromVector(TransformPoint(M, {X, Y, Z})));
  // The extents are full lengths sorted from longest to shortest, so half sizes 2, 1 and 0.5 give
  // 4, 2 and 1.
  const TOrientatedBox O(Corners);
  EXPECT_NEAR(O.Extent1, 4, 1e-9);
  EXPECT_NEAR(O.Extent2, 2, 1e-9);
  EXPECT_NEAR(O.Extent3, 1, 1e-9);
  ExpectVector(O.Centre, 5, -3, 2);
  // The first axis is the cuboid's long edge, turned by M.
  const TMVector LongEdge = NormaliseVector(VectorSubtract(TransformPoint(M, {-2, 0, 0}), TransformPoint(M, {2, 0, 0})));
  // A principal axis may point either way along its edge, so the absolute value of the dot product
  // is compared.
  EXPECT_NEAR(std::abs(DotProduct(O.Axis1, LongEdge)), 1, 1e-9);
  TOrientatedBox Inflated = O;
  // The corners lie on the surface of the fitted box, where rounding can put them slightly
  // outside. The small inflation absorbs that before the inclusive test.
  Inflated.Inflate(1e-9);
  for (int I = 0; I < Corners.Count(); ++I) EXPECT_TRUE(Inflated.Contains(PointToVector(*Corners[I])));
}

TEST(OrientatedBox, EmptyPointListGivesAnUndefinedBox) {
  TRPoints None;
  const TOrientatedBox O(None);
  // With no points there is no centre or direction to work out, and the first extent is NaN.
  // Contains must still answer false, even for the origin.
  EXPECT_TRUE(std::isnan(O.Extent1));
  EXPECT_FALSE(O.Contains(0, 0, 0));
}

TEST(OrientatedBox, SeparatingAxes) {
  const TOrientatedBox A(MakeMaxMin(0, 0, 0, 1, 1, 1));
  EXPECT_TRUE(A.Intersects(TOrientatedBox(MakeMaxMin(1, 0, 0, 2, 1, 1)))) << "touching along a face";
  EXPECT_FALSE(A.Intersects(TOrientatedBox(MakeMaxMin(1.01, 0, 0, 2, 1, 1))));
  // This overload takes an axis-aligned box directly, so the caller need not build an orientated
  // one first.
  EXPECT_TRUE(A.Intersects(MakeMaxMin(0.5, 0.5, 0.5, 3, 3, 3)));

  // A unit cube turned 45 degrees about Z reaches 0.707 from its centre along X.
  TOrientatedBox Turned(MakeMaxMin(-0.5, -0.5, -0.5, 0.5, 0.5, 0.5));
  Turned.Transform(AxisRotationMatrix(ZAxis, M_PI / 4));
  // The turn comes before the move, since a turn about the origin would otherwise swing the centre
  // away. The cube now reaches down to x = 1.65 - 0.707 = 0.943, inside the first box.
  Turned.Transform(TranslationMatrix(1.65, 0.5, 0.5));
  EXPECT_TRUE(A.Intersects(Turned));
  // Transforms add up, so the centre is now at x = 1.75 and the nearest edge at 1.043, beyond the
  // first box's bound of 1.
  Turned.Transform(TranslationMatrix(0.1, 0, 0));
  EXPECT_FALSE(A.Intersects(Turned)) << "apart along the first box's X axis";
  // Boxes apart only along a cross-product axis: two long edges skewed above each other.
  TOrientatedBox Rod1(MakeMaxMin(-5, -0.1, -0.1, 5, 0.1, 0.1));
  Rod1.Transform(AxisRotationMatrix(XAxis, M_PI / 4));
  TOrientatedBox Rod2(MakeMaxMin(-0.1, -5, -0.1, 0.1, 5, 0.1));
  Rod2.Transform(AxisRotationMatrix(YAxis, M_PI / 4));
  // Each rod now stands on an edge and reaches 0.1 * sqrt(2) = 0.141 along Z, so centres 0.5 apart
  // leave a gap of about 0.217. Along the face normals of either rod the projections overlap; Z,
  // the cross product of the two long axes, shows the gap.
  Rod2.Transform(TranslationMatrix(0, 0, 0.5));
  EXPECT_FALSE(Rod1.Intersects(Rod2));
  // This moves the rod back to 0.1 above the other, less than the combined reach of 0.283, so no
  // separating axis is left.
  Rod2.Transform(TranslationMatrix(0, 0, -0.4));
  EXPECT_TRUE(Rod1.Intersects(Rod2));
}

TEST(OrientatedBox, TransformKeepsExtentsUnderRotation) {
  TOrientatedBox O(MakeMaxMin(0, 0, 0, 4, 2, 1));
  // The centre (2, 1, 0.5) turns to (-1, 2, 0.5) and then moves to (0, 3, 1.5). The extents stay
  // tied to their own axes: the length 4 remains Extent1, while Axis1 now points along Y.
  O.Transform(MatrixMultiply(TranslationMatrix(1, 1, 1), AxisRotationMatrix(ZAxis, M_PI / 2)));
  EXPECT_NEAR(O.Extent1, 4, Tol);
  EXPECT_NEAR(O.Extent2, 2, Tol);
  EXPECT_NEAR(O.Extent3, 1, Tol);
  ExpectVector(O.Centre, 0, 3, 1.5);
  ExpectVector(O.Axis1, 0, 1, 0);
  EXPECT_TRUE(SameMaxMin(O.Size(), MakeMaxMin(-1, 1, 1, 1, 5, 2)));
}

TEST(OrientatedBox, LinesAndPlanes) {
  TOrientatedBox O(MakeMaxMin(-1, -1, -1, 1, 1, 1));
  O.Transform(AxisRotationMatrix(ZAxis, M_PI / 4));
  TMSegment S;
  // The turned square has its corners on the X axis, sqrt(2) from the centre. The direction has
  // length 3, which must not affect the points found.
  ASSERT_TRUE(O.Intersects({{-5, 0, 0}, {3, 0, 0}}, S));
  ExpectVector(S.P1, -std::sqrt(2.0), 0, 0);
  ExpectVector(S.P2, std::sqrt(2.0), 0, 0);
  // The corner on the Y axis reaches 1.414, so a line at y = 1.5 misses. Naming the type picks the
  // line overload of Intersects.
  EXPECT_FALSE(O.Intersects(TMVectorLine{{-5, 1.5, 0}, {1, 0, 0}}));
  EXPECT_FALSE(O.Intersects(TMVectorLine{{0, 0, 5}, {1, 0, 0}})) << "parallel to a face, outside";
  EXPECT_TRUE(O.Intersects(TMPlane{{0, 0, 1}, 1}, 0));
  EXPECT_FALSE(O.Intersects(TMPlane{{0, 0, 1}, 1.2}, 0));
  // The plane lies 0.2 above the top face, so it misses with zero tolerance and counts as touching
  // with 0.3.
  EXPECT_TRUE(O.Intersects(TMPlane{{0, 0, 1}, 1.2}, 0.3));
}

// ---------------------------------------------------------------------------------------------
// Points

TEST(RPoint, NewPointHasWeightOneAndCopyDropsNameAndSelection) {
  TRPoint P;
  EXPECT_EQ(P.R, 1);
  EXPECT_EQ(P.X + P.Y + P.Z + P.T, 0);
  EXPECT_EQ(P.N, 0);
  EXPECT_FALSE(P.Selected);
  EXPECT_TRUE(P.Name.empty());

  // The values set here differ from those of a new point, so a field that Copy failed to carry
  // over would show up as its default.
  P.Name = "Stem";
  P.Selected = true;
  P.XYZ(1, 2, 3);
  P.R = 4;
  P.T = 0.5;
  P.N = 7;
  const auto C = P.Copy();
  EXPECT_TRUE(C->Name.empty());
  EXPECT_FALSE(C->Selected);
  EXPECT_EQ(C->X, 1);
  EXPECT_EQ(C->Z, 3);
  EXPECT_EQ(C->R, 4);
  EXPECT_EQ(C->T, 0.5);
  EXPECT_EQ(C->N, 7);
}

TEST(RPoint, CoordReadsAndWritesByComponent) {
  TRPoint P;
  P.SetCoord(ccX, 1);
  P.SetCoord(ccY, 2);
  P.SetCoord(ccZ, 3);
  P.SetCoord(ccR, 4);
  // Writing to ccNone is ignored and reading it gives 0, so the checks below also show that the 9
  // landed in none of the real coordinates.
  P.SetCoord(ccNone, 9);
  EXPECT_EQ(P.GetCoord(ccX), 1);
  EXPECT_EQ(P.GetCoord(ccY), 2);
  EXPECT_EQ(P.GetCoord(ccZ), 3);
  EXPECT_EQ(P.GetCoord(ccR), 4);
  EXPECT_EQ(P.GetCoord(ccNone), 0);
}

TEST(RPoint, ComparePointsDecidesOnTheFirstCoordinateApart) {
  struct Case {
    TMVector P, Q;
    int Expected;
  };
  const Case Cases[] = {
      {{1, 2, 3}, {1 + 5e-5, 0, 0}, 1}, // X counts as equal, Y decides
      {{1, 2, 3}, {2, 0, 0}, -1},
      {{1, 2, 3}, {1, 2, 3.5}, -1},
      {{1, 2, 3}, {1 + 5e-5, 2 - 5e-5, 3 + 9e-5}, 0},
  };
  // In the first row Q has the larger X, but by only 5e-5, so X is passed over and Y, 2 against 0,
  // gives 1. In the last row each coordinate is within the tolerance, so the points compare as
  // equal.
  for (const auto& C : Cases) {
    const TRPoint P(C.P), Q(C.Q);
    EXPECT_EQ(ComparePoints(P, Q), C.Expected);
  }
}

TEST(RPoint, InterpolatePointsAt) {
  TRPoint P({0, 0, 0}), Q({2, 4, 8});
  // Z = 2 lies 2 / 8 = 0.25 of the way from P to Q, and the same fraction is applied to the other
  // coordinates, giving (0.5, 1, 2).
  const auto M = InterpolatePointsAt(P, Q, ccZ, 2);
  ASSERT_TRUE(M);
  ExpectVector(PointToVector(*M), 0.5, 1, 2);
  // A component other than X, Y or Z gives null, while a value outside the ends throws, so callers
  // have two kinds of failure to handle.
  EXPECT_EQ(InterpolatePointsAt(P, Q, ccR, 1), nullptr);
  EXPECT_EQ(InterpolatePointsAt(P, Q, ccNone, 1), nullptr);
  EXPECT_EQ(MessageOf([&] { InterpolatePointsAt(P, Q, ccZ, 9); }), "Interpolation of TRPoints out of Range");
  // Both ends have z = 0, so the wanted value matches but fixes no position between them. That is
  // reported as out of range, avoiding a division by zero.
  TRPoint Flat({5, 4, 0});
  EXPECT_EQ(MessageOf([&] { InterpolatePointsAt(P, Flat, ccZ, 0); }), "Interpolation of TRPoints out of Range");
  EXPECT_TRUE(InterpolatePointsAt(P, Q, ccX, 2)) << "the end itself is in range";
}

TEST(RPoint, PointArithmetic) {
  TRPoint P({1, 0, 0}), Q({0, 1, 0});
  EXPECT_NEAR(PointDistance(P, Q), std::sqrt(2.0), Tol);
  ExpectVector(PointToVector(*PointSubtract(P, Q)), 1, -1, 0);
  ExpectVector(PointToVector(*PointAdd(P, Q)), 1, 1, 0);
  ExpectVector(PointToVector(*PointMidPoint(P, Q)), 0.5, 0.5, 0);
  // The operands are taken in reverse: X x Y would point along +Z, and the result points along -Z.
  // Code that relies on the direction of this product depends on that order.
  ExpectVector(PointToVector(*PointCrossProduct(P, Q)), 0, 0, -1); // Q x P
  EXPECT_EQ(PointDotProduct(P, Q), 0);
  TRPoint L({3, 0, 4});
  NormalisePoint(L);
  ExpectVector(PointToVector(L), 0.6, 0, 0.8);
  TRPoint Zero;
  // A point at the origin has no direction. It stays as it is, where dividing by its zero length
  // would give NaN.
  NormalisePoint(Zero);
  ExpectVector(PointToVector(Zero), 0, 0, 0);
  EXPECT_NEAR(PointTriangleArea(TRPoint({0, 0, 0}), P, Q), 0.5, Tol);
  // The corners are given in order round the 2 by 1 rectangle.
  EXPECT_NEAR(PointQuadArea(TRPoint({0, 0, 0}), TRPoint({2, 0, 0}), TRPoint({2, 1, 0}), TRPoint({0, 1, 0})), 2, Tol);
  EXPECT_TRUE(SamePoint(P, TRPoint({1 + 9e-5, 0, 0})));
  EXPECT_FALSE(PointsEqual(P, TRPoint({1 + 9e-5, 0, 0}), 1e-5));
}

TEST(RPoint, SignedAngleBetweenPoints) {
  const TRPoint X({2, 0, 0}), Y({0, 3, 0}), Up({0, 0, 1}), Down({0, 0, -1}), MinusX({-1, 0, 0});
  EXPECT_NEAR(SignedAngleBetweenPoints(X, Y, Down), M_PI / 2, Tol); // Y x X points down
  EXPECT_NEAR(SignedAngleBetweenPoints(X, Y, Up), -M_PI / 2, Tol);
  // Opposite directions have a zero cross product, which gives no sign to compare with the
  // reference vector. The result is then +pi.
  EXPECT_NEAR(SignedAngleBetweenPoints(X, MinusX, Up), M_PI, Tol);
  EXPECT_EQ(SignedAngleBetweenPoints(X, X, Up), 0);
  EXPECT_EQ(X.X, 2) << "the arguments are not normalised in place";
}

TEST(RPoint, IntersectionOfLinesInProjections) {
  const TRPoint P1({0, 0, 0}), P2({2, 2, 4}), P3({0, 2, 9}), P4({2, 0, 9});
  // The lines cross as seen along Z, at (1, 1). They do not meet in space: the Z comes from the
  // first line, halfway between 0 and 4, and not from the second, which lies at 9.
  const auto XY = IntersectionOfLinesXY(P1, P2, P3, P4);
  ASSERT_TRUE(XY);
  ExpectVector(PointToVector(*XY), 1, 1, 2);
  const TRPoint Q1({4, 0, 0}), Q2({8, 2, 2}), Q3({0, 0, 2}), Q4({0, 2, 0});
  // In the YZ view the lines cross at y = 1, z = 1. X is again read from the first line, halfway
  // between 4 and 8.
  const auto YZ = IntersectionOfLinesYZ(Q1, Q2, Q3, Q4);
  ASSERT_TRUE(YZ);
  ExpectVector(PointToVector(*YZ), 6, 1, 1);
  EXPECT_EQ(IntersectionOfLinesXY(P1, P2, TRPoint({1, 0, 0}), TRPoint({3, 2, 0})), nullptr) << "parallel";
  EXPECT_EQ(IntersectionOfLinesXY(P1, TRPoint({0, 0, 5}), P3, P4), nullptr) << "a line seen end-on";
}

TEST(RPoint, ProjectPointsOntoPlane) {
  auto Points = PointsOf({{1, 2, 3}, {-1, 0, 5}});
  // Projecting in Z keeps X and Y and replaces Z by the height of the plane there, 1 for both
  // points.
  ProjectPointsOntoPlane(*Points, {{0, 0, 1}, 1}, ppProjectInZ);
  ExpectVector(PointToVector(*(*Points)[0]), 1, 2, 1);
  ExpectVector(PointToVector(*(*Points)[1]), -1, 0, 1);
  const TMPlane Slope{NormaliseVector({1, 0, 1}), 0};
  // The points move along the normal, starting from the result of the first projection. (1, 2, 1)
  // goes to (0, 2, 0), and (-1, 0, 1) already lies on x + z = 0.
  ProjectPointsOntoPlane(*Points, Slope, ppProjectClosest);
  for (int I = 0; I < Points->Count(); ++I)
    EXPECT_NEAR(DistanceFromPointToPlane(Slope, PointToVector(*(*Points)[I])), 0, Tol);
  // The plane z = 0 runs along X, so moving a point in X cannot bring it onto the plane.
  EXPECT_EQ(MessageOf([&] { ProjectPointsOntoPlane(*Points, {{0, 0, 1}, 0}, ppProjectInX); }),
            "Geom.ProjectPointsOntoPlane - Projection is Parallel to Plane");
}

TEST(LeastSquaresPlane, FitZOnAnInclinedPlane) {
  auto Points = PointsOf({{0, 0, 1}, {1, 0, 3}, {0, 1, 1}, {1, 1, 3}});
  TMPlane Plane{};
  LeastSquaresPlane(*Points, fitZ, Plane);
  // The points satisfy z = 2x + 1, that is -2x + z = 1. Dividing by the length sqrt(4 + 1) gives
  // the unit normal and the offset, with the normal's Z component positive.
  const double S5 = std::sqrt(5.0);
  ExpectVector(Plane.Normal, -2 / S5, 0, 1 / S5);
  EXPECT_NEAR(Plane.Offset, 1 / S5, Tol);
}

TEST(LeastSquaresPlane, FitXAndFitY) {
  // x = 0.5 y + 2 and y = -z + 1
  auto ForX = PointsOf({{2, 0, 0}, {2.5, 1, 0}, {2, 0, 1}, {3, 2, 5}});
  TMPlane Plane{};
  LeastSquaresPlane(*ForX, fitX, Plane);
  // Written as x - 0.5y = 2, the normal has length sqrt(1 + 0.25), and the offset is divided by it
  // as well.
  const double V = std::sqrt(1.25);
  ExpectVector(Plane.Normal, 1 / V, -0.5 / V, 0);
  EXPECT_NEAR(Plane.Offset, 2 / V, Tol);

  auto ForY = PointsOf({{0, 1, 0}, {3, 0, 1}, {1, -1, 2}, {5, 2, -1}});
  LeastSquaresPlane(*ForY, fitY, Plane);
  ExpectVector(Plane.Normal, 0, 1 / std::sqrt(2.0), 1 / std::sqrt(2.0));
  EXPECT_NEAR(Plane.Offset, 1 / std::sqrt(2.0), Tol);
}

TEST(LeastSquaresPlane, SingularSystemFitsTheZeroPlane) {
  auto Points = PointsOf({{1, 1, 5}, {1, 1, 7}}); // one x, y position: no fit of z over x, y
  // The plane starts out different from the expected result, to show that a failed fit in Z
  // overwrites it with z = 0. The orthogonal fit below leaves the plane alone instead.
  TMPlane Plane{{1, 0, 0}, 3};
  LeastSquaresPlane(*Points, fitZ, Plane);
  ExpectVector(Plane.Normal, 0, 0, 1);
  EXPECT_EQ(Plane.Offset, 0);
}

TEST(LeastSquaresPlane, OrthogonalFit) {
  auto Points = PointsOf({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}, {0.5, 0.3, 1}});
  TMPlane Plane{};
  LeastSquaresPlane(*Points, fitOrthogonal, Plane);
  EXPECT_NEAR(std::abs(Plane.Normal.Z), 1, Tol);
  // The normal may point up or down, and the offset changes sign with it. Their product is 1 in
  // both cases.
  EXPECT_NEAR(Plane.Offset * Plane.Normal.Z, 1, Tol);

  // Points on one line have no strictly smallest spread: the plane stays as it was (also when
  // rounding leaves the two zero spreads a few ulps apart).
  auto Line = PointsOf({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
  const TMPlane Before{{0.6, 0, 0.8}, 7};
  Plane = Before;
  LeastSquaresPlane(*Line, fitOrthogonal, Plane);
  ExpectVector(Plane.Normal, 0.6, 0, 0.8, 0);
  EXPECT_EQ(Plane.Offset, 7);

  // Here the spreads in Y and Z are both exactly zero, so the tie occurs without rounding.
  auto AlongX = PointsOf({{0, 0, 0}, {1, 0, 0}, {5, 0, 0}});
  LeastSquaresPlane(*AlongX, fitOrthogonal, Plane);
  EXPECT_EQ(Plane.Offset, 7);
  auto CubeCorners = PointsOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}});
  LeastSquaresPlane(*CubeCorners, fitOrthogonal, Plane);
  EXPECT_EQ(Plane.Offset, 7) << "equal spreads in every direction";
  TRPoints Empty;
  LeastSquaresPlane(Empty, fitOrthogonal, Plane);
  EXPECT_EQ(Plane.Offset, 7);
}

// ---------------------------------------------------------------------------------------------
// Point pairs

TEST(RLine, SortPutsTheLowerPointFirst) {
  // The order is decided on X first, so (0, 5, 0) is the lower point in spite of its larger Y.
  TRLine L(MakePoint(1, 0, 0), MakePoint(0, 5, 0));
  TRPoint* A = L.P1();
  L.Sort();
  // Since the objects change places, a pointer kept from before Sort still leads to the same
  // coordinates, but at the other end.
  EXPECT_EQ(L.P2(), A) << "the point objects are exchanged";
  EXPECT_EQ(L.P1()->Y, 5);

  // The second point has the smaller X, but both differences are 5e-5 and count as equal, so
  // nothing is exchanged.
  TRLine Close(MakePoint(1, 0, 0), MakePoint(1 - 5e-5, 5e-5, 0));
  TRPoint* First = Close.P1();
  Close.Sort();
  EXPECT_EQ(Close.P1(), First);

  const auto C = L.Copy();
  EXPECT_NE(C->P1(), L.P1());
  EXPECT_EQ(C->P1()->Y, 5);
  TRPoint V({7, 8, 9});
  L.SetP1(V);
  EXPECT_EQ(L.P1()->Z, 9);
  // The line takes over the values of V and not the object, which remains the caller's.
  EXPECT_NE(L.P1(), &V);
}

TEST(RPointVector, TranslationMovesThePointAndKeepsTheVector) {
  TRPointVector PV({1, 2, 3}, {0, 0, 1});
  // The matrix applies in full to the point, but a vector is a direction, so just the turning part
  // affects it.
  PV.Transform(TranslationMatrix(10, 20, 30));
  ExpectVector(PointToVector(*PV.Point()), 11, 22, 33);
  ExpectVector(PointToVector(*PV.Vector()), 0, 0, 1);
  PV.Transform(AxisRotationMatrix(XAxis, M_PI / 2));
  ExpectVector(PointToVector(*PV.Vector()), 0, -1, 0);
  const auto C = PV.Copy();
  ExpectVector(PointToVector(*C->Vector()), 0, -1, 0);
}

// ---------------------------------------------------------------------------------------------
// TRPoints

// A list class of its own, as the curves are.
class TTestCurve : public TRPoints {
public:
  static constexpr TClassDescriptor ClassInfo{"TTestCurve", &TRPoints::ClassInfo};
  // ClassName follows this override, so a list class without one would report the name of its base
  // class.
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

TEST(RPoints, NewListHasZeroColoursAndClearSetsTheDefaults) {
  TRPoints L;
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.FillColor(), 0);
  EXPECT_EQ(L.DrawColor(), 0);
  L.Clear();
  EXPECT_EQ(L.FillColor(), 0x1FFFFFFF);
  EXPECT_EQ(L.DrawColor(), 0xFFFFFF);
  L.SetDrawColor(0xFFFFFF);
  // The flag is raised by a change of colour, not by the call. Clear has already set this value,
  // so the list still counts as uncoloured.
  EXPECT_FALSE(L.Colored()) << "setting the colour it already has";
  L.SetDrawColor(0xFF);
  EXPECT_TRUE(L.Colored());
  L.SetFillColor(0xFF00);
  EXPECT_TRUE(L.Filled());
  // Removing the colours does not restore the state after Clear: the fill colour becomes 0, not
  // 0x1FFFFFFF.
  L.RemoveColor();
  EXPECT_FALSE(L.Colored());
  EXPECT_FALSE(L.Filled());
  EXPECT_EQ(L.FillColor(), 0);
  EXPECT_EQ(L.DrawColor(), 0xFFFFFF);
}

TEST(RPoints, IndexErrorsComeFromTheList) {
  auto L = PointsOf({{0, 0, 0}, {1, 0, 0}});
  EXPECT_THROW(L->GetPoint(2), EListError);
  EXPECT_EQ(MessageOf([&] { L->GetPoint(-1); }), "List index out of bounds (-1)");
  EXPECT_EQ(MessageOf([&] { L->Delete(5); }), "List index out of bounds (5)");
  TRPoints Empty;
  EXPECT_THROW(Empty.First(), EListError);
  EXPECT_THROW(Empty.Last(), EListError);
}

TEST(RPoints, OwnershipMovesWithAddRemoveAndTransfer) {
  auto L = PointsOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  TRPoint* Middle = (*L)[1];
  std::unique_ptr<TRPoint> Taken = L->Remove(Middle);
  EXPECT_EQ(Taken.get(), Middle);
  EXPECT_EQ(L->Count(), 2);
  // Middle still points to a live object, as Taken owns it. Removing a point that the list does
  // not hold gives null and leaves the list alone.
  EXPECT_EQ(L->Remove(Middle), nullptr) << "no longer in the list";

  TRPoints Target;
  Target.Add(std::move(Taken));
  // Transfer appends the points in their order and leaves the source empty, so Target now holds
  // the X values 1, 0, 2.
  Target.Transfer(*L);
  EXPECT_EQ(L->Count(), 0);
  ASSERT_EQ(Target.Count(), 3);
  EXPECT_EQ(Target[0], Middle);
  EXPECT_EQ(Target.Last()->X, 2);
  Target.Insert(0, MakePoint(-1, 0, 0));
  EXPECT_EQ(Target.First()->X, -1);
  // After the insertion the X values are -1, 1, 0, 2. Exchanging the ends gives 2, 1, 0, -1, and
  // Delete then destroys the point with 2.
  Target.Exchange(0, 3);
  EXPECT_EQ(Target.First()->X, 2);
  Target.Delete(0);
  EXPECT_EQ(Target.Count(), 3);
}

TEST(RPoints, ReversePointOrder) {
  TRPoints Empty;
  Empty.ReversePointOrder();
  auto One = PointsOf({{1, 0, 0}});
  One->ReversePointOrder();
  EXPECT_EQ((*One)[0]->X, 1);
  auto Five = PointsOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  TRPoint* Mid = (*Five)[2];
  Five->ReversePointOrder();
  for (int I = 0; I < 5; ++I) EXPECT_EQ((*Five)[I]->X, 4 - I);
  // With an odd count the middle point has no partner and stays in place as the same object.
  EXPECT_EQ((*Five)[2], Mid);
}

TEST(RPoints, CopyOfACurveIsAPlainListWithItsColours) {
  TTestCurve Curve;
  Curve.Add(MakePoint(1, 2, 3));
  Curve.SetDrawColor(0xFF);
  Curve.SetTag(5);
  // The copy takes the points, colours and tag but not the class, so anything a derived list adds
  // is lost through this call.
  const auto C = Curve.Copy();
  EXPECT_EQ(C->ClassName(), "TRPoints");
  EXPECT_EQ(Curve.ClassName(), "TTestCurve");
  ASSERT_EQ(C->Count(), 1);
  EXPECT_NE((*C)[0], Curve[0]);
  EXPECT_EQ((*C)[0]->Z, 3);
  EXPECT_TRUE(C->Colored());
  EXPECT_EQ(C->DrawColor(), 0xFF);
  EXPECT_EQ(C->Tag(), 5);
}

TEST(RPoints, SelectionQuery) {
  struct Case {
    std::vector<int> Selected;
    TSelectionState Status;
    int Start, End;
  };
  const Case Cases[] = {
      {{}, pssNone, -1, -1},
      {{3}, pssSingle, 3, 3},
      {{2, 3, 4}, pssContiguous, 2, 4},
      {{2, 5}, pssMulti, 2, 5},
      {{0, 1, 3, 4}, pssMulti, 0, 4},
  };
  for (const auto& C : Cases) {
    TRPoints L;
    for (int I = 0; I < 7; ++I) L.Add(MakePoint(I, 0, 0));
    for (int I : C.Selected) L[I]->Selected = true;
    const TSelectionQuery Q = L.SelectionQuery();
    // A selection is contiguous when the span from first to last equals the number selected: 2 to
    // 4 spans three points for three selected, while 0 to 4 spans five for four. The two indices
    // mark the outermost selected points even where there are gaps.
    EXPECT_EQ(Q.Status, C.Status);
    EXPECT_EQ(Q.StartIndex, C.Start);
    EXPECT_EQ(Q.EndIndex, C.End);
  }
}

TEST(RPoints, IteratorStaysAtTheLastPoint) {
  auto L = PointsOf({{1, 0, 0}, {2, 0, 0}});
  auto It = L->Iterator();
  ExpectVector(It->First(), 1, 0, 0);
  EXPECT_FALSE(It->Done());
  ExpectVector(It->Next(), 2, 0, 0);
  // Done is already true while standing on the last point, before it has been passed. A loop has
  // to use the vector from First or Next before it tests Done, or it misses the last one.
  EXPECT_TRUE(It->Done());
  ExpectVector(It->Next(), 2, 0, 0);
  EXPECT_TRUE(It->Done());
  ExpectVector(It->Current(), 2, 0, 0);

  TRPoints Empty;
  // An iterator over no points would have nothing to return from First, so creating one throws.
  EXPECT_EQ(MessageOf([&] { Empty.Iterator(); }), "TRPointsIterator.Create - no points");
}

TEST(RPoints, EnumeratorAndRangeForVisitEveryPoint) {
  auto L = PointsOf({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  double Sum = 0;
  for (TRPoint* P : *L) Sum += P->X;
  EXPECT_EQ(Sum, 6);
  // Unlike the iterator above, the enumerator starts before the first point, so MoveNext has to be
  // called before Current is read.
  TRPointsEnumerator E = L->GetEnumerator();
  int N = 0;
  while (E.MoveNext()) EXPECT_EQ(E.Current()->X, ++N);
  EXPECT_EQ(N, 3);
}

TEST(RPoints, TransformAndTwoPointConstructor) {
  TRPoints L({1, 0, 0}, {0, 1, 0});
  L.Transform(TranslationMatrix(0, 0, 2));
  ExpectVector(PointToVector(*L[1]), 0, 1, 2);
  // This overload passes each point's position through a function. It works on the result of the
  // translation, so (1, 0, 2) becomes (2, 0, 4).
  L.Transform([](const TMVector& V) { return VectorScale(V, 2); });
  ExpectVector(PointToVector(*L[0]), 2, 0, 4);
  TMaxMin B;
  for (TRPoint* P : L) UpdateMaxMin(*P, B);
  EXPECT_TRUE(SameMaxMin(B, MakeMaxMin(0, 0, 4, 2, 2, 4)));
}

} // namespace
} // namespace hulvane

namespace hulvane {
namespace {

// A list of Count points whose values, names and selection all differ with Seed.
void FillPoints(TRPoints& List, int Count, double Seed) {
  for (int I = 0; I < Count; ++I) {
    // The list owns the new point, and Add hands back a plain pointer for filling it in.
    TRPoint* P = List.Add(std::make_unique<TRPoint>());
    P->X = Seed + I;
    P->Y = -Seed * I;
    P->Z = 1.0 / (3 + I);
    P->R = Seed * 0.5;
    P->T = I * 0.25;
    P->N = 7 * I;
    P->Name = "point " + std::to_string(I) + " of a rather long name that needs the heap";
    P->Selected = I % 2 == 0;
  }
}

// Assigning into a list that already holds points (more, as many, fewer or none) leaves exactly
// what a fresh copy holds: the source's values, no names, nothing selected, the source's colours
// and tag, and no point beyond the source's count.
TEST(RPoints, AssignOverHeldPointsGivesExactlyAFreshCopy) {
  struct TCase {
    int Held, Source;
  };
  for (const TCase C : {TCase{0, 3}, TCase{3, 3}, TCase{5, 2}, TCase{2, 5}, TCase{4, 0}}) {
    SCOPED_TRACE(std::to_string(C.Held) + " held, " + std::to_string(C.Source) + " assigned");
    TRPoints Source, Target;
    FillPoints(Source, C.Source, 2.5);
    // The source has a fill colour and the target a draw colour, so a draw colour left over from
    // the target would show in the comparison with the fresh copy.
    Source.SetFillColor(clRed);
    Source.SetTag(11);
    FillPoints(Target, C.Held, -9.0);
    Target.SetDrawColor(clBlue);
    Target.SetTag(3);
    Target.Assign(Source);
    const std::unique_ptr<TRPoints> Fresh = Source.Copy();
    // The loop below indexes by the source count, so the test stops here if a count is wrong.
    ASSERT_EQ(Target.Count(), C.Source);
    ASSERT_EQ(Fresh->Count(), C.Source);
    for (int I = 0; I < C.Source; ++I) {
      const TRPoint& P = *Target.GetPoint(I);
      const TRPoint& F = *Fresh->GetPoint(I);
      const TRPoint& S = *Source.GetPoint(I);
      EXPECT_EQ(P.X, S.X);
      EXPECT_EQ(P.Y, S.Y);
      EXPECT_EQ(P.Z, S.Z);
      EXPECT_EQ(P.R, S.R);
      EXPECT_EQ(P.T, S.T);
      EXPECT_EQ(P.N, S.N);
      EXPECT_EQ(P.Name, F.Name);
      EXPECT_TRUE(P.Name.empty());
      EXPECT_EQ(P.Selected, F.Selected);
      EXPECT_FALSE(P.Selected);
    }
    EXPECT_EQ(Target.Filled(), Fresh->Filled());
    EXPECT_EQ(Target.FillColor(), clRed);
    EXPECT_EQ(Target.Colored(), Fresh->Colored());
    EXPECT_EQ(Target.DrawColor(), Fresh->DrawColor());
    EXPECT_EQ(Target.Tag(), 11);
  }
}

// Trading points leaves each list as the other would make it: this one as assigning the other
// gives (keeping its own point objects where assigning keeps them, and any it has beyond the other's
// count going over), the other as a fresh copy of this one; colours and tag trade too.
TEST(RPoints, ExchangeLeavesOneAsAssignedAndTheOtherAsACopy) {
  struct TCase {
    int Mine, Theirs;
  };
  // The comparison is exact for the numbers and covers names and selection as well, so the lists
  // must agree completely and not just within a tolerance.
  auto SamePoints = [](const TRPoints& A, const TRPoints& B) {
    ASSERT_EQ(A.Count(), B.Count());
    for (int I = 0; I < A.Count(); ++I) {
      const TRPoint &P = *A.GetPoint(I), &Q = *B.GetPoint(I);
      EXPECT_EQ(std::make_tuple(P.X, P.Y, P.Z, P.R, P.T, P.N, P.Name, P.Selected),
                std::make_tuple(Q.X, Q.Y, Q.Z, Q.R, Q.T, Q.N, Q.Name, Q.Selected))
          << "point " << I;
    }
    EXPECT_EQ(std::make_tuple(A.Filled(), A.FillColor(), A.Colored(), A.DrawColor(), A.Tag()),
              std::make_tuple(B.Filled(), B.FillColor(), B.Colored(), B.DrawColor(), B.Tag()));
  };
  for (const TCase C : {TCase{2, 2}, TCase{3, 1}, TCase{1, 4}, TCase{0, 2}, TCase{3, 0}}) {
    SCOPED_TRACE(std::to_string(C.Mine) + " traded for " + std::to_string(C.Theirs));
    TRPoints Mine, Theirs;
    FillPoints(Mine, C.Mine, 1.0 / 3);
    Mine.SetDrawColor(clBlue);
    Mine.SetTag(3);
    FillPoints(Theirs, C.Theirs, -2.75);
    Theirs.SetFillColor(clRed);
    Theirs.SetTag(11);
    // Both expected results are built before the trade, while the two lists still hold their first
    // contents. AsAssigned is filled like Mine, so Assign meets the same held points.
    TRPoints AsAssigned;
    FillPoints(AsAssigned, C.Mine, 1.0 / 3);
    AsAssigned.Assign(Theirs);
    const std::unique_ptr<TRPoints> AsCopied = Mine.Copy();
    std::vector<const TRPoint*> Kept;
    // Only the positions present in both lists keep their point objects. With 3 traded for 1, that
    // is just the first.
    for (int I = 0; I < std::min(C.Mine, C.Theirs); ++I) Kept.push_back(Mine.GetPoint(I));

    Mine.ExchangePoints(Theirs);
    SamePoints(Mine, AsAssigned);
    SamePoints(Theirs, *AsCopied);
    for (size_t I = 0; I < Kept.size(); ++I) EXPECT_EQ(Mine.GetPoint(static_cast<int>(I)), Kept[I]) << I;
    // Traded back, each holds its first values again (as copies: no names, nothing selected).
    Mine.ExchangePoints(Theirs);
    // Names and selection were dropped on the way over, so the comparison is with the copy made
    // before the first trade and not with the first contents.
    SamePoints(Mine, *AsCopied);
    EXPECT_EQ(Theirs.Count(), C.Theirs);
    EXPECT_EQ(Theirs.Tag(), 11);
  }
}

} // namespace
} // namespace hulvane
