/*
 * Checks the vector, plane, line, unit and 4x4 matrix routines against values small enough to work
 * out by hand. The tests share no state and can run in any order; what they share is a set of
 * conventions. A plane holds the points where Normal · P equals Offset, a line is a base plus a
 * multiple of its direction, and a matrix acts on a point written as a column. Results are
 * compared with a tolerance where rounding may enter and exactly where the value itself is part of
 * the contract. Failures are pinned down either as an exact exception message or as a defined
 * fallback value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "foundation/ZtMaths.h"

using namespace hulvane;

namespace {


} // namespace

TEST(ZtMathsVectors, ArgumentOrdersOfSubtractAndCrossAreReversed) {
  // The result is the second argument minus the first: 3 - 1 = 2. Code that reads the call as
  // "first minus second" gets the opposite sign.
  ExpectVector({2, 0, 0}, VectorSubtract({1, 0, 0}, {3, 0, 0}));
  // The ordinary product X x Y is +Z, so the swapped operands give -Z here and +Z on the next
  // line.
  ExpectVector({0, 0, -1}, CrossProduct(XAxis, YAxis));
  ExpectVector({0, 0, 1}, CrossProduct(YAxis, XAxis));
  // The component formula as written out: B x A.
  ExpectVector({3, -6, 3}, CrossProduct({1, 2, 3}, {4, 5, 6}));
}

TEST(ZtMathsVectors, Arithmetic) {
  const TMVector A{1, 2, 3}, B{4, 5, 6};
  ExpectVector({5, 7, 9}, VectorAdd(A, B));
  ExpectVector({6, 9, 12}, AddThreeVectors(A, B, A));
  ExpectVector({10, 14, 18}, AddFourVectors(A, B, A, B));
  ExpectVector({2, 4, 6}, VectorScale(A, 2));
  ExpectVector({-1, -2, -3}, VectorNegate(A));
  ExpectVector({-1, -2, -3}, -A);
  ExpectVector({2.5, 3.5, 4.5}, VectorMidPoint(A, B));
  // Each component is the mean of three: (1 + 4 + 1) / 3 = 2 for x.
  ExpectVector({2, 3, 4}, TriangleCentroid(A, B, {1, 2, 3}));
  EXPECT_DOUBLE_EQ(32, DotProduct(A, B));
  EXPECT_DOUBLE_EQ(5, VectorLength({3, 4, 0}));
  EXPECT_DOUBLE_EQ(5, (TMVector{0, 3, 4}.Length()));
  EXPECT_DOUBLE_EQ(std::sqrt(27.0), DistanceBetweenPoints(A, B));
  // The last argument is the fraction of the way from the first vector to the second: 1 + 0.25 *
  // (4 - 1) = 1.75.
  ExpectVector({1.75, 2.75, 3.75}, InterpolateVectors(A, B, 0.25));
  EXPECT_DOUBLE_EQ(0.5, TriangleArea({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  ExpectVector({0, 0.6, 0.8}, NormaliseVector({0, 3, 4}));
  ExpectVector({0, 0.6, 0.8}, TMVector{0, 3, 4}.Normalised());
  // The plane normal comes first and the vector second. Only the part along the normal, here z =
  // 3, is removed.
  ExpectVector({1, 2, 0}, ProjectVectorOntoPlane(ZAxis, {1, 2, 3}));
}

TEST(ZtMathsVectors, DegenerateVectorsGiveDefinedResults) {
  // A zero vector has no direction, and dividing by its length would give NaN, so it comes back as
  // zero.
  ExpectVector(ZeroVector, NormaliseVector(ZeroVector));
  // Slerp between parallel vectors has no arc: the first vector comes back.
  ExpectVector({2, 0, 0}, SlerpVectors({2, 0, 0}, {5, 0, 0}, 0.5));
  EXPECT_DOUBLE_EQ(Pi / 2, AngleBetweenVectors(XAxis, {0, 7, 0}));
  EXPECT_DOUBLE_EQ(Pi, AngleBetweenVectors(XAxis, {-3, 0, 0}));
  // Rounding past 1 in the dot product must not give NaN.
  EXPECT_NEAR(0, AngleBetweenVectors({0.1, 0.2, 0.3}, {0.1, 0.2, 0.3}), 1e-7);
  // The lower end needs the same care, since acos of a value below -1 is NaN too. The tolerance is
  // wide because acos is steep at both ends: an error of 1e-16 in the cosine becomes about 1.5e-8
  // in the angle.
  EXPECT_NEAR(Pi, AngleBetweenVectors({0.1, 0.2, 0.3}, {-0.1, -0.2, -0.3}), 1e-7);
}

TEST(ZtMathsVectors, SlerpTurnsAlongTheArc) {
  const double H = std::sqrt(0.5);
  // Halfway along a quarter turn is 45 degrees, so both components are sqrt(0.5), about 0.707, and
  // the length stays 1. A straight interpolation would give (0.5, 0.5, 0).
  ExpectVector({H, H, 0}, SlerpVectors(XAxis, YAxis, 0.5));
  ExpectVector(XAxis, SlerpVectors(XAxis, YAxis, 0));
  ExpectVector(YAxis, SlerpVectors(XAxis, YAxis, 1));
}

TEST(ZtMathsVectors, SignedAngleFollowsTheAxis) {
  // The angle is positive when the turn from the first vector to the second is anticlockwise as
  // seen with the axis pointing at the viewer. Reversing the axis or swapping the vectors flips
  // the sign, as the next two lines show.
  EXPECT_NEAR(Pi / 2, SignedAngleBetweenVectors(XAxis, YAxis, ZAxis), 1e-12);
  EXPECT_NEAR(-Pi / 2, SignedAngleBetweenVectors(XAxis, YAxis, {0, 0, -1}), 1e-12);
  EXPECT_NEAR(-Pi / 2, SignedAngleBetweenVectors(YAxis, XAxis, ZAxis), 1e-12);
  // Components along the axis are projected away first.
  EXPECT_NEAR(Pi / 4, SignedAngleBetweenVectors({1, 0, 5}, {1, 1, -3}, ZAxis), 1e-12);
  EXPECT_NEAR(0, SignedAngleBetweenVectors(XAxis, {2, 0, 0}, ZAxis), 1e-12);
}

TEST(ZtMathsVectors, DominantAxisPrefersXThenYOnTies) {
  struct Case {
    TMVector V, Axis;
  };
  // Components are compared by magnitude and the positive axis is returned, so -4 in y still gives
  // +Y. NaN compares false with everything, which is why the last case ends at Z and not at X.
  const Case Cases[] = {{{3, -1, 2}, XAxis}, {{1, -4, 2}, YAxis}, {{1, 1, -2}, ZAxis},
                        {{1, 1, 1}, XAxis},  {{0, 2, 2}, YAxis},  {{NaN, 0, 0}, ZAxis}};
  for (const Case& C : Cases) ExpectVector(C.Axis, DominantAxis(C.V));
}

TEST(ZtMathsComparisons, TolerancesAreStrict) {
  // The x components differ by 9e-5, just inside the 1e-4 tolerance.
  EXPECT_TRUE(SameVector({1, 2, 3}, {1.00009, 2, 3}));
  // A difference of exactly 1e-4 in a component (0 and 1e-4 differ by exactly the tolerance).
  EXPECT_FALSE(SameVector({0, 0, 0}, {0, 1e-4, 0}));
  // The two differences, 5e-11 and 2e-10, lie on either side of the much tighter limit that
  // IdenticalVectors uses.
  EXPECT_TRUE(IdenticalVectors({1, 2, 3}, {1, 2, 3 + 5e-11}));
  EXPECT_FALSE(IdenticalVectors({1, 2, 3}, {1, 2, 3 + 2e-10}));
  // NaN is not equal even to itself, and no tolerance, however large, changes that.
  EXPECT_FALSE(VectorsEqual({NaN, 0, 0}, {NaN, 0, 0}, 1));
}

TEST(ZtMathsComparisons, PlanesEqualAcceptsTheReversedPlane) {
  const TMPlane P{{0, 0, 1}, 2};
  // Negating both the normal and the offset describes the same points: -z = -2 is z = 2.
  EXPECT_TRUE(PlanesEqual(P, {{0, 0, -1}, -2}, 1e-6));
  EXPECT_TRUE(SamePlane(P, {{0, 0, 1}, 2.00001}));
  // Here only the normal is reversed, so the plane is z = -2 and differs from P.
  EXPECT_FALSE(SamePlane(P, {{0, 0, -1}, 2}));
  EXPECT_FALSE(SamePlane(P, {{0, 1, 0}, 2}));
}

TEST(ZtMathsUnits, NamesAndFallbacks) {
  const char* Lengths[] = {"m", "cm", "mm", "ft", "in"};
  // The enum value is used as the index into the name table, so the table must keep the order in
  // which the units are declared.
  for (int U = duMetres; U <= duInches; ++U)
    EXPECT_EQ(Lengths[U], DesignUnitsToString(static_cast<TDesignUnits>(U)));
  // A value outside the enum falls back to the name of the first unit instead of raising; the mass
  // units do the same.
  EXPECT_EQ("m", DesignUnitsToString(static_cast<TDesignUnits>(9)));
  const char* Masses[] = {"Tonnes", "kg", "tons", "lbs"};
  for (int U = duTonnes; U <= duLbs; ++U)
    EXPECT_EQ(Masses[U], DesignMassUnitsToString(static_cast<TDesignMassUnits>(U)));
  EXPECT_EQ("Tonnes", DesignMassUnitsToString(static_cast<TDesignMassUnits>(7)));
}

TEST(ZtMathsUnits, FactorsAreTheStoredOnesNotTheTextbookOnes) {
  // The factors to metres are the reciprocals of the stored 3.2808399 and 39.3700788. Putting
  // 0.3048 here would make feet to metres and back about 1.0000000015, and the exact round trip
  // checked below would fail.
  EXPECT_EQ(0.304799999536704, DesignUnitsFactor(duFeet, duMetres));
  EXPECT_NE(0.3048, DesignUnitsFactor(duFeet, duMetres));
  EXPECT_EQ(0.025399999961392, DesignUnitsFactor(duInches, duMetres));
  EXPECT_EQ(3.2808399, DesignUnitsFactor(duMetres, duFeet));
  EXPECT_EQ(39.3700788, DesignUnitsFactor(duMetres, duInches));
  // Inches to millimetres is the product of the inch-to-metre factor and 1000. That carries the
  // stored inch value along, giving 25.399999961392 and not 25.4.
  EXPECT_EQ(0.025399999961392 * 1000, DesignUnitsFactor(duInches, duMilliMetres));
  EXPECT_NE(25.4, DesignUnitsFactor(duInches, duMilliMetres));
  EXPECT_EQ(100, DesignUnitsFactor(duMetres, duCentimetres));
  EXPECT_EQ(0.001, DesignUnitsFactor(duMilliMetres, duMetres));
  // There and back is exactly 1 for every unit.
  for (int U = duMetres; U <= duInches; ++U) {
    const auto Unit = static_cast<TDesignUnits>(U);
    EXPECT_EQ(1.0, DesignUnitsFactor(Unit, duMetres) * DesignUnitsFactor(duMetres, Unit)) << U;
    EXPECT_EQ(1.0, DesignUnitsFactor(Unit, Unit)) << U;
  }
}

TEST(ZtMathsConstruction, LinesSegmentsAndText) {
  const TMVectorLine L = LineThroughTwoPoints({0, 0, 0}, {2, 0, 0}, true);
  ExpectVector(ZeroVector, L.Base);
  // The direction is the first point minus the second, so it points away from the second point.
  // The flag decides whether it is made unit; without it the full length 2 is kept.
  ExpectVector({-1, 0, 0}, L.Direction);
  ExpectVector({-2, 0, 0}, LineThroughTwoPoints({0, 0, 0}, {2, 0, 0}, false).Direction);
  const TMSegment S = MakeSegment(1, 1, 1, 1, 4, 5);
  EXPECT_DOUBLE_EQ(5, S.Length());
  // A segment converts implicitly to a line based at its first point, with a unit direction. The
  // step between the ends is (0, 3, 4) with length 5, and the direction runs backwards along it:
  // (0, -0.6, -0.8).
  const TMVectorLine FromSegment = S;
  ExpectVector({1, 1, 1}, FromSegment.Base);
  ExpectVector({0, -0.6, -0.8}, FromSegment.Direction);
  // The direction is the first argument here and the base the second, the reverse of the member
  // order in TMVectorLine. Both are vectors, so the compiler cannot catch a swap.
  const TMVectorLine Swapped = VectorLineFromDirection(XAxis, {1, 2, 3});
  ExpectVector({1, 2, 3}, Swapped.Base);
  ExpectVector(XAxis, Swapped.Direction);
  // Large exponents are written with a capital E and no plus sign, and fractions stop at 15
  // significant digits, as 1/3 shows on the next line.
  EXPECT_EQ("[1, -2.5, 1E20]", VectorToString({1, -2.5, 1e20}));
  EXPECT_EQ("[0.1, 0, 0.333333333333333]", VectorToString({0.1, 0, 1.0 / 3}));
}

TEST(ZtMathsConstruction, SummariesClearAndConvertToTheirCentroid) {
  TVolumeSummary V{5, 1, 2, 3};
  // The summary converts implicitly to a vector made of its last three values; the volume or area
  // in front is left out.
  ExpectVector({1, 2, 3}, V);
  V.Clear();
  EXPECT_EQ(0, V.Volume);
  ExpectVector(ZeroVector, V);
  TAreaSummary A{2, 4, 5, 6};
  ExpectVector({4, 5, 6}, A);
  A.Clear();
  EXPECT_EQ(0, A.Area);
}

TEST(ZtMathsPlanes, OrthogonalPlanes) {
  struct Case {
    TOrthogonalPlane Kind;
    TMVector Normal;
  };
  // Each plane can be named in two ways, by the axes it contains or by its normal: opXY and opZn
  // both give a Z normal.
  const Case Cases[] = {{opXY, ZAxis}, {opZn, ZAxis}, {opYZ, XAxis},
                        {opXn, XAxis}, {opZX, YAxis}, {opYn, YAxis}};
  for (const Case& C : Cases) {
    const TMPlane P = MPlane(C.Kind, 2.5);
    ExpectVector(C.Normal, P.Normal);
    EXPECT_EQ(2.5, P.Offset);
    // Given a point instead of an offset, MPlane finds the offset as Normal · point. For the Z
    // planes and (1, 2, 3) that is 3.
    EXPECT_EQ(DotProduct(C.Normal, {1, 2, 3}), MPlane(C.Kind, TMVector{1, 2, 3}).Offset);
  }
  // opXYZ names no single plane, so both overloads raise, with the same message.
  ExpectMessage("MPlane: Bad Plane Direction Requested (opXYZ)", [] { MPlane(opXYZ, 0.0); });
  ExpectMessage("MPlane: Bad Plane Direction Requested (opXYZ)",
                [] { MPlane(opXYZ, TMVector{1, 2, 3}); });
}

TEST(ZtMathsPlanes, ConstructionFromPointsAndNormals) {
  TMPlane P = PlaneThroughThreePoints({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // The normal follows the reversed cross product. The edges from the first point run along X and
  // Y, whose ordinary product is +Z, and the result is -Z. Listing the last two points the other
  // way round, as in the triangle below, turns the normal over.
  ExpectVector({0, 0, -1}, P.Normal);
  EXPECT_EQ(0, P.Offset);
  P = PlaneThroughThreePoints(TMTriangle{{0, 0, 2}, {0, 1, 2}, {1, 0, 2}});
  ExpectVector({0, 0, 1}, P.Normal);
  EXPECT_DOUBLE_EQ(2, P.Offset);
  P = PlaneFromNormalAndPoint({0, 0, 5}, {1, 1, 3});
  // The normal is made unit before the offset is taken, so the offset is 1 * 3 = 3 and not 5 * 3 =
  // 15.
  ExpectVector(ZAxis, P.Normal);
  EXPECT_DOUBLE_EQ(3, P.Offset);
  // A zero normal does not raise. The result is an all-zero plane, which a caller has to recognise
  // for itself.
  P = PlaneFromNormalAndPoint(ZeroVector, {1, 1, 3});
  ExpectVector(ZeroVector, P.Normal);
  EXPECT_EQ(0, P.Offset);
  // unit((P2 - P1) x D)
  P = PlaneThroughPointsAndDirection({0, 0, 1}, {1, 0, 1}, {0, 1, 0});
  ExpectVector(ZAxis, P.Normal);
  EXPECT_DOUBLE_EQ(1, P.Offset);
}

TEST(ZtMathsPlanes, OrientPlaneMakesZThenYPositive) {
  TMPlane P{{0, 0, -1}, 3};
  OrientPlane(P);
  ExpectVector(ZAxis, P.Normal);
  // The offset must change sign with the normal, or the plane would move: -z = 3 is the same set
  // of points as z = -3.
  EXPECT_EQ(-3, P.Offset);
  // With z at zero the sign of y decides.
  P = {{1, -1, 0}, 2};
  OrientPlane(P);
  ExpectVector({-1, 1, 0}, P.Normal);
  // With z and y both zero the plane is left alone, even though x is negative. Two opposite planes
  // along X therefore stay different after orienting.
  P = {{-1, 0, 0}, 2};
  OrientPlane(P);
  ExpectVector({-1, 0, 0}, P.Normal);
}

TEST(ZtMathsPlanes, SideOfPlaneTolerance) {
  const TMPlane P{ZAxis, 1};
  // A point exactly on the plane gives 0 even when the tolerance is 0. With a non-zero tolerance,
  // a distance equal to it already counts as off the plane: 1.5 - 1 = 0.5 gives 1 below, while 0.4
  // gives 0.
  EXPECT_EQ(0, SideOfPlane(P, {5, 5, 1}, 0));
  EXPECT_EQ(1, SideOfPlane(P, {0, 0, 1.5}, 0.5));
  EXPECT_EQ(-1, SideOfPlane(P, {0, 0, 0.5}, 0.5));
  EXPECT_EQ(0, SideOfPlane(P, {0, 0, 1.4}, 0.5));
  // No hidden tolerance is added: 1 + 1e-15 is a few representable steps above 1, and that is
  // enough to be on the positive side.
  EXPECT_EQ(1, SideOfPlane(P, {0, 0, 1 + 1e-15}, 0));
}

TEST(ZtMathsPlanes, DistancesAndProjections) {
  const TMPlane P{{0, 0, 2}, 4}; // z = 2, normal not unit
  // The distance is divided by the length of the normal: (2 * 5 - 4) / 2 = 3. Without the division
  // it would be 6.
  EXPECT_DOUBLE_EQ(3, DistanceFromPointToPlane(P, {7, 1, 5}));
  ExpectVector({7, 1, 2}, ProjectPointOntoPlane(P, {7, 1, 5}));
}

TEST(ZtMathsPlanes, NearestOrthogonalPlaneAndAxes) {
  EXPECT_EQ(opYZ, NearestOrthogonalPlane({-5, 1, 1}));
  EXPECT_EQ(opZX, NearestOrthogonalPlane({1, 5, 1}));
  EXPECT_EQ(opXY, NearestOrthogonalPlane({1, 1, -5}));
  // NaN in x leaves no nearest plane, and the answer is opXYZ. MPlane raises for that value, so
  // the result needs a check before it is passed on.
  EXPECT_EQ(opXYZ, NearestOrthogonalPlane({NaN, 1, 1}));
  TMVector U, V;
  PlaneAxes(ZAxis, U, V);
  ExpectVector(XAxis, U);
  ExpectVector(YAxis, V);
  // The normals include non-unit ones and one pointing along a negative axis. U and V must still
  // come out unit, perpendicular to the normal and in the right order.
  for (const TMVector N : {TMVector{1, 2, 3}, TMVector{-3, 1, 0}, TMVector{0, -1, 0}}) {
    PlaneAxes(N, U, V);
    EXPECT_NEAR(1, VectorLength(U), 1e-12);
    EXPECT_NEAR(1, VectorLength(V), 1e-12);
    EXPECT_NEAR(0, DotProduct(U, N), 1e-12);
    EXPECT_NEAR(0, DotProduct(V, N), 1e-12);
    // U x V (ordinary) along the normal: CrossProduct(V, U) = U x V.
    EXPECT_GT(DotProduct(CrossProduct(V, U), N), 0);
  }
  // The extents are given as left, bottom, right, top in the plane's own axes. For a Z normal
  // these are X and Y, and the plane offset becomes z = 2 at every corner.
  const TMVectorRectangle R =
      PlaneExtentsToRectangle({ZAxis, 2}, MakePlaneExtents(-1, -2, 3, 4));
  ExpectVector({-1, -2, 2}, R.LeftBottom);
  ExpectVector({-1, 4, 2}, R.LeftTop);
  ExpectVector({3, 4, 2}, R.RightTop);
  ExpectVector({3, -2, 2}, R.RightBottom);
}

TEST(ZtMathsLines, LineAndPlane) {
  const TMPlane P{ZAxis, 2};
  const TLinePlaneIntersection Hit = LinePlaneIntersection({{1, 1, 0}, {0, 0, 0.5}}, P);
  EXPECT_FALSE(Hit.Parallel);
  // T counts multiples of the direction as given, not distance: 0 + 4 * 0.5 = 2. The distance
  // travelled is 2.
  EXPECT_DOUBLE_EQ(4, Hit.T);
  ExpectVector({1, 1, 2}, Hit.Point);
  ExpectVector({1, 1, 2}, IntersectionOfLineAndPlane({{1, 1, 0}, {0, 0, 0.5}}, P));
  const TMVectorLine Parallel{{0, 0, 0}, {1, 1, 0}};
  // This routine reports a parallel line in a flag, while the two that return only a point raise
  // an exception, since they have no other way to say it.
  EXPECT_TRUE(LinePlaneIntersection(Parallel, P).Parallel);
  ExpectMessage("ZtMaths - IntersectionOfLineAndPlane: Intersection attempted with a line "
                "parallel to plane",
                [&] { IntersectionOfLineAndPlane(Parallel, P); });
  ExpectVector({2, 2, 2}, IntersectionOfPointsAndPlane({0, 0, 0}, {4, 4, 4}, P));
  ExpectMessage("ZtMaths - IntersectionOfPointsAndPlane: Intersection attempted with a line "
                "parallel to plane",
                [&] { IntersectionOfPointsAndPlane({0, 0, 0}, {1, 0, 0}, P); });
  // Two equal points give a zero direction, which is reported as parallel as well, even though no
  // line was defined.
  ExpectMessage("ZtMaths - IntersectionOfPointsAndPlane: Intersection attempted with a line "
                "parallel to plane",
                [&] { IntersectionOfPointsAndPlane({1, 1, 1}, {1, 1, 1}, P); });
  ExpectVector({1, 2, 3}, PointOnLine({{1, 0, 3}, {0, 1, 0}}, 2));
}

TEST(ZtMathsLines, FeetAndDistances) {
  const TMVectorLine L{{0, 0, 0}, {2, 0, 0}};
  ExpectVector({3, 0, 0}, PointOnLineClosestToPoint(L, {3, 4, 0}));
  double T = 0;
  ExpectVector({3, 0, 0}, PointOnLineClosestToPoint(L, {3, 4, 0}, T));
  // T is again in multiples of the direction, whose length is 2: the foot at x = 3 is 1.5
  // directions from the base.
  EXPECT_DOUBLE_EQ(1.5, T);
  EXPECT_DOUBLE_EQ(4, DistanceFromPointToLine({3, 4, 0}, L));
  const TMVectorLine Zero{{1, 1, 1}, ZeroVector};
  ExpectMessage("ZtMaths.PointOnLineClosestToPoint - Line has zero magnitude direction vector",
                [&] { PointOnLineClosestToPoint(Zero, {1, 2, 3}); });
  ExpectMessage("ZtMaths.PointOnLineClosestToPoint - Line has zero magnitude direction vector",
                [&] { PointOnLineClosestToPoint(Zero, {1, 2, 3}, T); });
  ExpectMessage("ZtMaths.DistanceFromPointToLine - Line has zero magnitude direction vector",
                [&] { DistanceFromPointToLine({1, 2, 3}, Zero); });
  // A direction too short for the parallel test but not zero: no foot, a clear error.
  EXPECT_THROW(PointOnLineClosestToPoint({ZeroVector, {1e-6, 0, 0}}, {1, 2, 3}, T), Exception);
}

TEST(ZtMathsLines, DistanceFromPointToSegmentClampsToTheEnds) {
  const TMSegment S{{0, 0, 0}, {2, 0, 0}};
  EXPECT_DOUBLE_EQ(3, DistanceFromPointToLineSegment(S, {1, 3, 0}));
  // The nearest point is held at the end (2, 0, 0), so the distance is the length of (3, 4, 0),
  // which is 5. The infinite line would give 4.
  EXPECT_DOUBLE_EQ(5, DistanceFromPointToLineSegment(S, {5, 4, 0}));  // beyond P2
  EXPECT_DOUBLE_EQ(5, DistanceFromPointToLineSegment(S, {-3, 0, 4})); // before P1
  // A segment whose ends coincide raises; it is not treated as a single point.
  ExpectMessage("ZtMaths.DistanceFromPointToLineSegment - Line has zero magnitude direction vector",
                [] { DistanceFromPointToLineSegment({{1, 1, 1}, {1, 1, 1}}, {0, 0, 0}); });
}

TEST(ZtMathsMatrices, LayoutTranslationAndProducts) {
  const TMMatrix T = TranslationMatrix({1, 2, 3});
  // Elements are stored row by row, so the translation sits at the end of the first three rows.
  EXPECT_EQ(1, T[3]);
  EXPECT_EQ(2, T[7]);
  EXPECT_EQ(3, T[11]);
  ExpectVector({2, 3, 4}, TransformPoint(T, {1, 1, 1}));
  // A B applies B first: scale, then translate.
  const TMMatrix M = MatrixMultiply(T, ScaleMatrix(2));
  // Scaling first gives 1 * 2 + 1 = 3 in x; the opposite order below gives (1 + 1) * 2 = 4.
  ExpectVector({3, 4, 5}, TransformPoint(M, {1, 1, 1}));
  ExpectVector({4, 6, 8}, TransformPoint(MatrixMultiply(ScaleMatrix(2), T), {1, 1, 1}));
  ExpectVector({2, 3, 4}, TransformPoint(ScaleMatrix(2, 3, 4), {1, 1, 1}));
  // These matrices do not all commute, so a product taken in the wrong order would move P
  // somewhere else.
  const TMMatrix A = RotationMatrix(0.3, 0.2, 0.1), B = TranslationMatrix(1, 0, 2),
                 C = ScaleMatrix(1, 2, 3), D = AxisRotationMatrix({1, 1, 0}, 0.7);
  const TMVector P{0.3, -1, 2};
  ExpectVector(TransformPoint(A, TransformPoint(B, TransformPoint(C, P))),
               TransformPoint(MatrixMultiply3(A, B, C), P));
  ExpectVector(TransformPoint(A, TransformPoint(B, TransformPoint(C, TransformPoint(D, P)))),
               TransformPoint(MatrixMultiply4(A, B, C, D), P));
  const TMMatrix Sum = MatrixAdd(IdentityMatrix, IdentityMatrix);
  EXPECT_EQ(MatrixScale(IdentityMatrix, 2), Sum);
  EXPECT_EQ(IdentityMatrix, MatrixSubtract(Sum, IdentityMatrix));
  const TMMatrix Tr = MatrixTranspose(T);
  EXPECT_EQ(1, Tr[12]);
  EXPECT_EQ(3, Tr[14]);
}

TEST(ZtMathsMatrices, InverseUsesTheFirstUsablePivot) {
  const TMMatrix M = MatrixMultiply(TranslationMatrix(1, 2, 3), RotationMatrix(0.3, -0.4, 1.1));
  const TMMatrix I = MatrixMultiply(M, MatrixInverse(M));
  for (int K = 0; K < 16; ++K) EXPECT_NEAR(IdentityMatrix[K], I[K], 1e-12) << K;
  // Element 0 is zero but the matrix is regular: rows are exchanged.
  const TMMatrix Swap{0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(Swap, MatrixInverse(Swap));
  TMMatrix Singular = IdentityMatrix;
  Singular[5] = 0; // column 1 is zero
  // A singular matrix does not raise: the inverse comes back as all zeros, and so it does for NaN.
  // A caller that skips the check would send every point to the origin.
  EXPECT_EQ(ZeroMatrix, MatrixInverse(Singular));
  TMMatrix NotANumber = IdentityMatrix;
  NotANumber[0] = NaN;
  EXPECT_EQ(ZeroMatrix, MatrixInverse(NotANumber));
}

TEST(ZtMathsMatrices, Inverse2D) {
  TMMatrix M = IdentityMatrix;
  // The upper left block {2, 1; 1, 1} has determinant 1 and inverse {1, -1; -1, 2}. Elements 10
  // and 3 are set to show that they are ignored: the result has 1 and 0 there.
  M[0] = 2, M[1] = 1, M[4] = 1, M[5] = 1, M[10] = 7, M[3] = 9;
  const TMMatrix R = Matrix2DInverse(M);
  EXPECT_DOUBLE_EQ(1, R[0]);
  EXPECT_DOUBLE_EQ(-1, R[1]);
  EXPECT_DOUBLE_EQ(-1, R[4]);
  EXPECT_DOUBLE_EQ(2, R[5]);
  EXPECT_EQ(1, R[10]);
  EXPECT_EQ(0, R[3]);
}

TEST(ZtMathsMatrices, PlanesAndLinesTransform) {
  const TMMatrix T = TranslationMatrix(0, 0, 3);
  const TMPlane P = TransformPlane(T, {ZAxis, 1});
  ExpectVector(ZAxis, P.Normal);
  EXPECT_DOUBLE_EQ(4, P.Offset);
  // The base is scaled and then moved, giving (2, 0, 3). The direction must not pick up the
  // translation, and it is made unit afterwards.
  const TMVectorLine L = TransformLine(MatrixMultiply(T, ScaleMatrix(2)), {{1, 0, 0}, {0, 5, 0}});
  ExpectVector({2, 0, 3}, L.Base);
  ExpectVector(YAxis, L.Direction);
}

TEST(ZtMathsMatrices, AxesAndColumns) {
  const TMMatrix M = MatrixFromAxes({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12});
  // Columns are counted from 1, and column 4 is the origin passed as the last argument. Indices 0
  // and 5 are therefore both out of range.
  ExpectVector({1, 2, 3}, VectorFromMatrixColumn(M, 1));
  ExpectVector({10, 11, 12}, VectorFromMatrixColumn(M, 4));
  EXPECT_EQ(0, M[12]);
  EXPECT_EQ(1, M[15]);
  for (const int Bad : {0, 5, -1})
    ExpectMessage("ZtMaths.VectorFromMatrixColumn - Column Index out of bounds",
                  [&] { VectorFromMatrixColumn(M, Bad); });
}

TEST(ZtMathsMatrices, RotationsTurnOppositeWays) {
  // For the same positive angle RotationMatrix takes X to -Y and AxisRotationMatrix takes it to
  // +Y. Replacing one by the other needs the angle negated.
  ExpectVector({0, -1, 0}, TransformPoint(RotationMatrix(0, 0, Pi / 2), XAxis));
  ExpectVector({0, 1, 0}, TransformPoint(AxisRotationMatrix(ZAxis, Pi / 2), XAxis));
  ExpectVector({0, 0, -1}, TransformPoint(RotationMatrix(Pi / 2, 0, 0), YAxis));
  ExpectVector({0, 0, 1}, TransformPoint(RotationMatrix(0, Pi / 2, 0), XAxis));
  // Rz Ry Rx: X rotation first.
  const TMVector P{0.2, 0.5, -0.7};
  ExpectVector(
      TransformPoint(RotationMatrix(0, 0, 0.4),
                     TransformPoint(RotationMatrix(0, 0.3, 0),
                                    TransformPoint(RotationMatrix(0.2, 0, 0), P))),
      TransformPoint(RotationMatrix(0.2, 0.3, 0.4), P));
  // A non-unit axis is made unit.
  ExpectVector({0, 0, 1}, TransformPoint(AxisRotationMatrix({5, 0, 0}, Pi / 2), YAxis));
  EXPECT_EQ(IdentityMatrix, RotationMatrix(0, 0, 0));
}

TEST(ZtMathsMatrices, RotationBetweenVectors) {
  // Only the directions of the two vectors count. The lengths 2 and 1 do not scale the result, so
  // a point at distance 3 stays at distance 3.
  ExpectVector({0, 3, 0}, TransformPoint(RotationBetweenVectors({2, 0, 0}, YAxis), {3, 0, 0}));
  const TMVector From{1, 2, 3}, To{-2, 0.5, 1};
  ExpectVector(NormaliseVector(To),
               NormaliseVector(TransformPoint(RotationBetweenVectors(From, To), From)));
  // Parallel vectors have a zero cross product and so give no axis to turn about; the exact
  // identity is expected.
  EXPECT_EQ(IdentityMatrix, RotationBetweenVectors(XAxis, {4, 0, 0}));
  const TMMatrix Opposite = RotationBetweenVectors(XAxis, {-4, 0, 0});
  for (int K = 0; K < 16; ++K)
    EXPECT_EQ((K == 0 || K == 5 || K == 10) ? -1.0 : (K == 15 ? 1.0 : 0.0), Opposite[K]) << K;
  // A zero vector has no direction: no rotation, not a matrix that collapses every point.
  EXPECT_EQ(IdentityMatrix, RotationBetweenVectors(ZeroVector, YAxis));
  EXPECT_EQ(IdentityMatrix, RotationBetweenVectors(XAxis, ZeroVector));
}

TEST(ZtMathsMatrices, MirrorsInOrthogonalPlanes) {
  // A mirrored coordinate is twice the offset minus the old value: 2 * 2 - 0 = 4.
  ExpectVector({1, 1, 4}, TransformPoint(MirrorMatrix(opXY, 2), {1, 1, 0}));
  ExpectVector({-1, 1, 0}, TransformPoint(MirrorMatrix(opYZ, 0), {1, 1, 0}));
  ExpectVector({1, 5, 2}, TransformPoint(MirrorMatrix(opZX, 3), {1, 1, 2}));
  // MPlane accepts opXn, but here it gives the identity, as opXYZ does. Neither raises, so the
  // point simply stays where it was.
  EXPECT_EQ(IdentityMatrix, MirrorMatrix(opXn, 2));
  EXPECT_EQ(IdentityMatrix, MirrorMatrix(opXYZ, 0));
}

TEST(ZtMathsMatrices, MirrorInAnyPlane) {
  EXPECT_EQ(MirrorXMatrix, PlaneMirrorMatrix(YZPlane));
  ExpectVector({1, -2, 3}, TransformPoint(PlaneMirrorMatrix({YAxis, 0}), {1, 2, 3}));
  ExpectVector({1, 2, 1}, TransformPoint(PlaneMirrorMatrix({ZAxis, 2}), {1, 2, 3}));
  const double H = std::sqrt(0.5);
  const TMPlane Diagonal{{H, H, 0}, H}; // x + y = 1
  // The origin of the xy plane lies H below the plane along the normal, so it moves by 2H along
  // (H, H, 0), which is (1, 1, 0). z is not touched.
  ExpectVector({1, 1, 5}, TransformPoint(PlaneMirrorMatrix(Diagonal), {0, 0, 5}));
  ExpectVector({0.5, 0.5, 2}, TransformPoint(PlaneMirrorMatrix(Diagonal), {0.5, 0.5, 2}));
}
