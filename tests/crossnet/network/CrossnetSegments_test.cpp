/*
 * Follows a curve from its points and constraints to the segments built from them, and from there
 * to evaluation, display and drawing. Constraints decide where a curve is split and whether a
 * segment passes through a point or takes it as a control point. A bead address then names a place
 * by segment index and that segment's own parameter. F turns a point index or a position into such
 * an address and an address into a position, so many tests make the round trip. The last tests
 * cover input that cannot be solved, older curve versions and drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetCurveFixture.h"
#include "crossnet/network/CrossnetSegments.h"
#include "foundation/TestSupport.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddCurve;
using hulvane::testing::CrossnetAddRowCurve;
using hulvane::testing::CrossnetFakeManager;

// A curve of four points with tangent points at 1 and 2: three segments.
TCNCurve* SegmentsThreeSpanCurve(CrossnetFakeManager& AManager) {
  // The positions lie on a symmetric arch, and the tangent points split it into the segments 0 to
  // 1, 1 to 2 and 2 to 3. Tests that use this curve rely on the last segment having index 2.
  TCNCurve* Curve = CrossnetAddCurve(AManager, "C1", {{0, 0, 0}, {1, 0.5, 0}, {2, 0.5, 0}, {3, 0, 0}});
  TCNTangentConstraint::AddConstraint(*Curve, 1, tcX);
  TCNTangentConstraint::AddConstraint(*Curve, 2, tcX);
  Curve->Update();
  return Curve;
}

// The address of the curve's point I by looking it up in each segment in turn: the first
// segment that holds the point gives it.
TCNBeadAddress SegmentsAddressByLookup(TCNCurve& ACurve, int I) {
  for (int S = 0; S < ACurve.Segments().Count(); ++S) {
    TCNSegment* Segment = ACurve.Segments().GetSegment(S);
    // The segment is asked with the index of the point in the curve, not with its place in the
    // segment. At a joint both neighbours hold the point, and returning here picks the earlier
    // one.
    if (Segment->IndexOf(ACurve.GetPoint(I)) >= 0) return Segment->F(I);
  }
  // Reached for a point that no segment holds, such as a duplicate that was left out.
  return NullBeadAddress;
}

TEST(CrossnetSegmentsTest, TwoPointsWithDirectionTangentsGetArcLikeHandles) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {1, 1, 0}});
  TCNTangentConstraint::AddConstraint(*Curve, 0, tcX);
  TCNTangentConstraint::AddConstraint(*Curve, 1, tcX);
  Curve->Update();
  ASSERT_EQ(1, Curve->Segments().Count());
  TCNBSpline& S = Curve->Segments().GetSegment(0)->BSpline();
  ASSERT_EQ(4, S.Count());
  // The handle length is the chord, here the square root of 2, times a factor: about 0.552. The
  // inner control points are therefore near (0.552, 0) and (0.448, 1), both handles running along
  // X.
  const double L = std::sqrt(2.0) * 0.390322943;
  ExpectVector({0, 0, 0}, S.GetPoint(0));
  ExpectVector({L, 0, 0}, S.GetPoint(1), 1e-9);
  ExpectVector({1 - L, 1, 0}, S.GetPoint(2), 1e-9);
  ExpectVector({1, 1, 0}, S.GetPoint(3));
}

TEST(CrossnetSegmentsTest, TwoFreePointsMakeAStraightLineOfOrderTwo) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {2, 1, 0}});
  Curve->Update();
  ASSERT_EQ(1, Curve->Segments().Count());
  TCNSegment* Segment = Curve->Segments().GetSegment(0);
  EXPECT_EQ(2, Segment->BSpline().Count());
  EXPECT_EQ(2, Segment->BSpline().Order());
  EXPECT_TRUE(Segment->IsStraight());
  // The parameter range of a segment need not be 0 to 1, so the middle is expressed through MaxT.
  ExpectVector({1, 0.5, 0}, Curve->F(MakeBeadAddress(0, 0.5 * Segment->MaxT())), 1e-9);
}

TEST(CrossnetSegmentsTest, AnInterpolatedMiddlePointLiesOnTheCurve) {
  for (bool Chord : {true, false}) {
    CrossnetFakeManager Manager;
    TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {1, 2, 0}, {4, 0, 0}});
    // An empty option set switches off the chord-length knots that the curve otherwise uses. The
    // point has to be met with either spacing.
    if (!Chord) Curve->SetCurveOptions({});
    TCNInterpolateConstraint::Class().AddConstraint(*Curve, 1);
    // No explicit update is needed before this: asking for the address of a point brings the
    // segments up to date.
    const TCNBeadAddress A = Curve->F(1);
    ASSERT_EQ(0, A.SegmentIndex);
    ExpectVector({1, 2, 0}, Curve->F(A), 1e-9);
    // Natural ends add two midpoints: five control points, three of them solved.
    EXPECT_EQ(5, Curve->Segments().GetSegment(0)->BSpline().Count());
  }
}

TEST(CrossnetSegmentsTest, DirectionStartShiftsTheKnotOfAnInterpolatedPoint) {
  struct Case {
    bool DirectionStart;
    int KnotOffset; // the point's knot is Knot[k + offset]
  };
  // A direction at the start adds a condition there and moves the knot of the interpolated point
  // one place on: Knot(Order + 1) in place of Knot(Order).
  for (const Case& C : std::vector<Case>{{true, 1}, {false, 0}}) {
    CrossnetFakeManager Manager;
    TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {1, 1, 0}, {2, 1.5, 0}, {4, 0, 0}});
    if (C.DirectionStart) TCNTangentConstraint::AddConstraint(*Curve, 0, tcX);
    TCNInterpolateConstraint::Class().AddConstraint(*Curve, 2);
    const TCNBeadAddress A = Curve->F(2);
    TCNSegment* Segment = Curve->Segments().GetSegment(0);
    const TBSpline& S = Segment->BSpline().BSpline();
    ASSERT_EQ(0, A.SegmentIndex);
    // The expected value is read from the knot vector itself, so the test ties the address to the
    // right knot without repeating the spacing formula.
    EXPECT_DOUBLE_EQ(S.Knot(S.Order() + C.KnotOffset), A.T) << C.DirectionStart;
    ExpectVector({2, 1.5, 0}, Curve->F(A), 1e-9);
  }
}

TEST(CrossnetSegmentsTest, EvaluationAtTheEndAndOutOfBounds) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = SegmentsThreeSpanCurve(Manager);
  ASSERT_EQ(3, Curve->Segments().Count());
  // With three segments, 3:0 is one past the last index but is accepted as the end of the curve.
  // The same index with T above zero is an error, as the next check shows.
  ExpectVector({3, 0, 0}, Curve->F(MakeBeadAddress(3, 0)), 1e-9);
  ExpectVector({3, 0, 0}, Curve->Frenet(MakeBeadAddress(3, 0)).Point, 1e-9);
  ExpectMessage("TCNCurve.F(ABeadAddress) - SegmentIndex out of bounds [C1;3:0.500000]",
                [&] { Curve->F(MakeBeadAddress(3, 0.5)); });
  ExpectMessage("TCNCurve.Frenet(ABeadAddress) - SegmentIndex out of bounds [C1;-1:0.000000]",
                [&] { Curve->Frenet(NullBeadAddress); });
  ExpectMessage("TCNCurve.Derivatives(ABeadAddress) - SegmentIndex out of bounds [C1;4:0.000000]",
                [&] { Curve->Derivatives(MakeBeadAddress(4, 0)); });
  EXPECT_EQ(Curve->Segments().Last(), Curve->Segments().BeadAddressSegment(MakeBeadAddress(3, 0)));
  // The segment lookup signals a bad address with null and does not throw as F, Frenet and
  // Derivatives do, so callers have to test the result.
  EXPECT_EQ(nullptr, Curve->Segments().BeadAddressSegment(MakeBeadAddress(3, 0.5)));
}

TEST(CrossnetSegmentsTest, BeadAddressRangingAndValidity) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = SegmentsThreeSpanCurve(Manager);
  const double MaxT0 = Curve->Segments().GetSegment(0)->MaxT();
  TCNBeadAddress A = MakeBeadAddress(0, MaxT0);
  // The end of segment 0 and the start of segment 1 are the same place. Ranging rewrites 0:MaxT as
  // 1:0, so that equal places can be compared as equal addresses; an address inside a segment is
  // left as it is.
  Curve->RangeBeadAddress(A);
  EXPECT_TRUE(SameBeadAddress(MakeBeadAddress(1, 0.0), A));
  TCNBeadAddress Inside = MakeBeadAddress(0, 0.5 * MaxT0);
  Curve->RangeBeadAddress(Inside);
  EXPECT_EQ(0, Inside.SegmentIndex);
  EXPECT_TRUE(Curve->ValidBeadAddress(MakeBeadAddress(3, 0)));
  EXPECT_FALSE(Curve->ValidBeadAddress(MakeBeadAddress(3, 0.5)));
  // T is checked against the range of its own segment; a value past the end does not run over into
  // the next one.
  EXPECT_FALSE(Curve->ValidBeadAddress(MakeBeadAddress(0, MaxT0 + 0.1)));
  EXPECT_TRUE(Curve->ValidBeadAddress(MakeBeadAddress(2, 0)));
}

TEST(CrossnetSegmentsTest, PointsAndTheJoinedBSplineFollowTheSegments) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = SegmentsThreeSpanCurve(Manager);
  for (int I = 0; I < Curve->Count(); ++I) {
    const TCNBeadAddress A = Curve->F(I);
    ASSERT_TRUE(IsValidBeadAddress(A)) << I;
    // The round trip from index to address to position must return every point, because the ends
    // and tangent points of this curve lie on it.
    ExpectVector(Curve->GetPoint(I)->Position(), Curve->F(A), 1e-9);
    // A point where two segments meet is the end of the first.
    EXPECT_TRUE(SameBeadAddress(SegmentsAddressByLookup(*Curve, I), A)) << I;
  }
  TCNBSpline& Joined = Curve->BSpline();
  EXPECT_EQ(4, Joined.Order());
  EXPECT_EQ(300, Joined.BSpline().Segments());
  ExpectVector({0, 0, 0}, Joined.Ft(Joined.MinT()), 1e-9);
  ExpectVector({3, 0, 0}, Joined.Ft(Joined.MaxT()), 1e-9);
  // The given position lies slightly above the middle of the arch, so the nearest place must fall
  // in segment 1, between x = 1 and x = 2.
  const TCNBeadAddress Near = Curve->F(TMVector{1.5, 0.6, 0});
  EXPECT_EQ(1, Near.SegmentIndex);
  // The display polyline carries the segment index and the segment's own parameter.
  const TPolyline& Line = Curve->Representation();
  ASSERT_GT(Line.Count(), 3);
  // The last display point belongs to the last of the three segments, which has index 2.
  EXPECT_EQ(2, Line.GetPoint(Line.Count() - 1)->N);
}

TEST(CrossnetSegmentsTest, StraightSegmentsTakeTheirFramesFromTheirNeighbours) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  TCNPolylineConstraint::Class().AddConstraint(*Curve);
  Curve->Update();
  ASSERT_EQ(3, Curve->Segments().Count());
  // Segment 1 runs from x = 1 to x = 2, so half its parameter range gives x = 1.5. It has straight
  // neighbours too, so no main normal can be found and the frame has a zero vector there.
  const TFrenetFrame Frame = Curve->Frenet(MakeBeadAddress(1, 0.5 * Curve->Segments().GetSegment(1)->MaxT()));
  ExpectVector({1.5, 0, 0}, Frame.Point, 1e-9);
  ExpectVector({1, 0, 0}, Frame.Tangent, 1e-9);
  ExpectVector({0, 0, 0}, Frame.MainNormal, 1e-9);
  EXPECT_EQ(0, Frame.Curvature);
}

TEST(CrossnetSegmentsTest, DuplicatePositionsAreLeftOutOfVersionTwoSegments) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {2, 0, 0}});
  Curve->Update();
  ASSERT_EQ(1, Curve->Segments().Count());
  // Two of the four points share the position (1, 1, 0), and one of them is skipped, so a
  // segment's count can be smaller than the number of curve points it spans.
  EXPECT_EQ(3, Curve->Segments().GetSegment(0)->Count());
  // The point left out has no address; the others keep theirs, the last one too (past the count
  // of the segment that holds it).
  int Unaddressed = 0;
  for (int I = 0; I < Curve->Count(); ++I) {
    // Point 3 is the case to watch: the segment holds three points, so a bounds check of the curve
    // index against that count would wrongly refuse it.
    EXPECT_TRUE(SameBeadAddress(SegmentsAddressByLookup(*Curve, I), Curve->F(I))) << I;
    Unaddressed += IsValidBeadAddress(Curve->F(I)) ? 0 : 1;
  }
  EXPECT_EQ(1, Unaddressed);
  ASSERT_EQ(1u, Manager.Infos.size());
  EXPECT_EQ("Curve contains duplicated point positions", Manager.Infos[0].Message.Caption);
}

TEST(CrossnetSegmentsTest, ZeroPivotRaisesRatherThanGivingUndefinedPoints) {
  TCNSplineSegment Segment;
  TPolyline Points;
  Points.Add(0, 0, 0);
  Points.Add(1, 1, 0)->N = 1;
  Points.Add(2, 0, 0);
  TEndCondition Natural, Bessel;
  Bessel.Kind = ecBessel;
  ExpectMessage("TCNSplineSegment.GenerateCurve - Zero pivot, the points cannot be interpolated",
                [&] { Segment.GenerateCurve(Points, Natural, Bessel); });
  // The same points solve with both ends left as constructed, so the failure above comes from the
  // Bessel end and not from the positions. The five control points are the three given ones and
  // one more for each end.
  const std::unique_ptr<TBSpline> Fine = Segment.GenerateCurve(Points, Natural, Natural);
  EXPECT_EQ(5, Fine->Count());
}

TEST(CrossnetSegmentsTest, AnUnsolvableSegmentFallsBackToItsControlPolygonWithAMessage) {
  // Chord lengths of these positions overflow, so the chord-length knots are undefined.
  CrossnetFakeManager Manager;
  // The two spans add up to about 3e308, beyond the largest double of about 1.8e308, and squaring
  // the coordinates overflows even sooner.
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{-1.5e308, 0, 0}, {0, 1, 0}, {1.5e308, 0, 0}});
  TCNInterpolateConstraint::Class().AddConstraint(*Curve, 1);
  Curve->Update();
  TCNBSpline& S = Curve->Segments().GetSegment(0)->BSpline();
  // Three control points, and not the five of a solved segment, show that the original points were
  // used directly.
  ASSERT_EQ(3, S.Count());
  ExpectVector({-1.5e308, 0, 0}, S.GetPoint(0));
  ExpectVector({0, 1, 0}, S.GetPoint(1));
  ExpectVector({1.5e308, 0, 0}, S.GetPoint(2));
  ASSERT_EQ(1u, Manager.Infos.size());
  EXPECT_EQ("Curve segment cannot pass through its interpolated points: its control polygon is used",
            Manager.Infos[0].Message.Caption);
  // The fallback counts as a finished update: the trouble is reported through the message and does
  // not leave the curve in an unsettled state.
  EXPECT_EQ(csUpdated, Curve->Status());
}


TEST(CrossnetSegmentsTest, AFixedNextTangentBuildsTheFollowingSegmentFirst) {
  // A relaxed-out tangent at point 2: its next handle is fixed along the chord, its last handle
  // follows the B-spline of the segment after it.
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 3, 0}, {4, 0, 0}});
  TCNTangentConstraint::AddConstraint(*Curve, 2, tcRelaxedOut);
  Curve->Update();
  // The constraint splits the five points at index 2, so the segments cover points 0 to 2 and 2 to
  // 4 and share point 2.
  ASSERT_EQ(2, Curve->Segments().Count());
  TCNPoint* Shared = Curve->GetPoint(2);
  EXPECT_EQ(tsDirection, Shared->LastTangent().State());
  EXPECT_EQ(tsFixed, Shared->NextTangent().State());
  TCNBSpline& After = Curve->Segments().GetSegment(1)->BSpline();
  // The first leg of the second segment's control polygon gives the direction at the joint. It is
  // known once that segment is built, which is why the first segment has to wait for it.
  const TMVector Back = NormaliseVector(VectorSubtract(After.GetPoint(1), After.GetPoint(0)));
  ExpectVector(Back, Shared->LastTangent().Vector(), 1e-12);
  // The first segment arrives along that direction.
  TCNBSpline& Before = Curve->Segments().GetSegment(0)->BSpline();
  const int M = Before.Count();
  // The last leg of the first segment must have the same direction, so the curve passes the joint
  // without a corner.
  const TMVector Arrive = NormaliseVector(VectorSubtract(Before.GetPoint(M - 1), Before.GetPoint(M - 2)));
  ExpectVector(Back, Arrive, 1e-9);
}

TEST(CrossnetSegmentsTest, VersionOneCurvesKeepTheirOlderSegmentKinds) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {1, 1, 0}, {2, 1.5, 0}, {3, 1, 0}, {4, 0, 0}});
  Curve->SetVersion(1);
  TCNInterpolateConstraint::Class().AddConstraint(*Curve, 2);
  Curve->Update();
  // An interpolated point between free points becomes a tangent point with the parabola's handles.
  TCNPoint* P = Curve->GetPoint(2);
  EXPECT_EQ(psTangent, P->State());
  EXPECT_EQ(tsVector, P->NextTangent().State());
  // The neighbours (1, 1, 0) and (3, 1, 0) are 2 apart along X, and the handle is a quarter of
  // that.
  ExpectVector({0.5, 0, 0}, P->NextTangent().Vector(), 1e-12);
  ASSERT_EQ(2, Curve->Segments().Count());
  EXPECT_TRUE(Curve->Segments().GetSegment(0)->InheritsFrom(TCNBSplineSegment::ClassInfo));
  // This is the handle taken back from the point: (2, 1.5, 0) less (0.5, 0, 0).
  ExpectVector({1.5, 1.5, 0}, Curve->Segments().GetSegment(0)->BSpline().GetPoint(2), 1e-12);

  TCNCurve* Spline = CrossnetAddCurve(Manager, "C2", {{0, 0, 0}, {1, 1, 0}, {2, 1.5, 0}, {3, 1, 0}, {4, 0, 0}});
  Spline->SetVersion(1);
  TCNCubicSplineConstraint::Class().AddConstraint(*Spline);
  Spline->Update();
  ASSERT_EQ(1, Spline->Segments().Count());
  EXPECT_TRUE(Spline->Segments().GetSegment(0)->InheritsFrom(TCNCSplineSegment::ClassInfo));
  // The inner call finds the address of the point and the outer one evaluates it, so the single
  // spline segment is shown to pass through all five points.
  for (int I = 0; I < Spline->Count(); ++I) ExpectVector(Spline->GetPoint(I)->Position(), Spline->F(Spline->F(I)), 1e-9);
}


TEST(CrossnetSegmentsTest, WithoutInterpolatedPointsASegmentIsItsControlPolygon) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}});
  Curve->Update();
  TCNBSpline& S = Curve->Segments().GetSegment(0)->BSpline();
  ASSERT_EQ(4, S.Count());
  // Without an interpolated point nothing is solved and no end points are added, so the control
  // points are the curve points in the same order.
  for (int I = 0; I < 4; ++I) ExpectVector(Curve->GetPoint(I)->Position(), S.GetPoint(I));
}

TEST(CrossnetSegmentsTest, ChordLengthKnotsFollowAnInterpolatedPoint) {
  // The knot of the middle point, with the point near its left neighbour and then near its right.
  auto MiddleKnot = [](bool AChord, double AX) {
    CrossnetFakeManager Manager;
    TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {AX, 1, 0}, {4, 0, 0}});
    // Without the chord option the knots do not depend on the positions, which the last check of
    // this test relies on.
    if (!AChord) Curve->SetCurveOptions({});
    TCNInterpolateConstraint::Class().AddConstraint(*Curve, 1);
    const TCNBeadAddress A = Curve->F(1);
    ExpectVector({AX, 1, 0}, Curve->F(A), 1e-9);
    // Dividing by MaxT makes the result a share of the whole range, so curves with different
    // parameter lengths can be compared.
    return A.T / Curve->Segments().GetSegment(0)->MaxT();
  };
  // With the point at x = 0.5 the left chord is about 1.12 and the right one about 3.64; at x =
  // 3.5 they are swapped. The knot must move to the right with it.
  EXPECT_LT(MiddleKnot(true, 0.5), MiddleKnot(true, 3.5));
  EXPECT_DOUBLE_EQ(MiddleKnot(false, 0.5), MiddleKnot(false, 3.5));
}

TEST(CrossnetSegmentsTest, DrawingPointsAndSplinePolygons) {
  using hulvane::testing::RecordingGraphics;
  CrossnetFakeManager Manager;
  TCNCurve* Single = CrossnetAddCurve(Manager, "C0", {{0, 0, 0}});
  RecordingGraphics Nothing;
  // One point gives no line to draw, so the strip is skipped entirely and not sent with a single
  // point.
  Single->Points().Draw(Nothing);
  EXPECT_TRUE(Nothing.Items.empty());

  TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
  TCNInterpolateConstraint::Class().AddConstraint(*Curve, 1);
  Curve->Update();
  RecordingGraphics View;
  Curve->Segments().DrawPolygon(View);
  // Only the spans with a free point: 1-2 and 2-3; 0-1 joins an end and an interpolated point.
  EXPECT_EQ(2, View.Count(RecordingGraphics::kLine));
  RecordingGraphics Strip;
  Curve->Points().Draw(Strip);
  // The count is asserted because the next line reads the first recorded item, which must be this
  // strip with all four curve points.
  ASSERT_EQ(1, Strip.Count(RecordingGraphics::kStrip));
  EXPECT_EQ(4u, Strip.Items[0].Points.size());
}

} // namespace
