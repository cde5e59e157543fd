/*
 * Checks plane constraints, ribbon tangents, conversion to B-splines and position queries on
 * network curves. A test builds curves in a fake manager, adds constraints or beads that tie one
 * curve to a host, and calls Update before it reads segments or tangents. The ribbon type of the
 * host decides the tangents and state of a bead on the crossing curve, so the host is set up
 * first. Pointers to curves, beads and segments are borrowed from the manager or the curve that
 * holds them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurveFixture.h"
#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/network/CrossnetSegments.h"
#include "foundation/TestSupport.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSplineClosestPoint.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddCurve;
using hulvane::testing::CrossnetFakeManager;

// The curve owns the constraint, and the returned reference is good only while the curve keeps it.
// The type can be set only after AddConstraint has created the constraint.
TCNPlaneConstraint& PlaneOf(TCNCurve& ACurve, TCNPlaneType AType) {
  TCNPlaneConstraint::AddConstraint(ACurve);
  TCNPlaneConstraint& Plane = *ACurve.Constraints().Plane();
  Plane.SetPlaneType(AType);
  return Plane;
}

// Insert takes over the bead, so the returned pointer must not be deleted. AIndex is the place the
// bead gets in the curve: 1 puts it between the two points of a straight curve.
TCNBead* PlaneRibbonBead(TCNCurve& ACurve, int AIndex, TCNCurve& AHost, const TMVector& APosition) {
  auto Bead = std::make_unique<TCNBead>(&ACurve);
  Bead->SetReferencedCurve(&AHost);
  Bead->SetPosition(APosition);
  return static_cast<TCNBead*>(ACurve.Insert(AIndex, std::move(Bead)));
}

TEST(CrossnetPlaneConstraintTest, AnAxisPlaneMovesEveryPointToTheConstrainingPoint) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{2.5, 0, 0}, {3, 1, 0}, {1, 2, 1}});
  TCNPlaneConstraint& Plane = PlaneOf(*Curve, ptX);
  EXPECT_EQ(csqAlready, TCNPlaneConstraint::StatusQuery(*Curve));
  Curve->Update();
  // The points start at X 2.5, 3 and 1. The first one constrains the plane, so the other two move
  // to 2.5.
  for (int I = 0; I < Curve->Count(); ++I) EXPECT_DOUBLE_EQ(2.5, Curve->GetPoint(I)->X());
  EXPECT_DOUBLE_EQ(2.5, Plane.Parameter());
  EXPECT_EQ("X", Plane.ParameterLabel());
}

TEST(CrossnetPlaneConstraintTest, ARollPlaneOnAChordAlongXFallsBackToZZero) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {1, 1, 1}, {2, 0, 0}});
  TCNPlaneConstraint& Plane = PlaneOf(*Curve, ptRoll);
  // The chord runs from (0, 0, 0) to (2, 0, 0), parallel to X, and the plane becomes Z = 0. The
  // middle point (1, 1, 1) is then dropped straight onto it: Z goes to 0 while Y stays 1.
  const TMPlane P = Plane.Plane();
  ExpectVector({0, 0, 1}, P.Normal);
  EXPECT_EQ(0, P.Offset);
  Curve->Update();
  EXPECT_NEAR(0, Curve->GetPoint(1)->Z(), 1e-12);
  EXPECT_NEAR(1, Curve->GetPoint(1)->Y(), 1e-12);
}

TEST(CrossnetPlaneConstraintTest, ABeadLimitsTheOffsetToTheRangeOfItsHost) {
  CrossnetFakeManager Manager;
  TCNCurve* Host = CrossnetAddCurve(Manager, "Host", {{2, 1, 0}, {2, 3, 0}});
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{0, 2, 0}, {4, 2, 1}});
  PlaneRibbonBead(*Curve, 1, *Host, {2, 2, 0});
  TCNPlaneConstraint& Plane = PlaneOf(*Curve, ptY);
  // The returned plane is not used; the call works out the plane before its limits are read.
  Plane.Plane();
  // The host runs from Y = 1 to Y = 3 at X = 2. The bead cannot leave it, so the plane through the
  // bead has to stay within those offsets.
  EXPECT_DOUBLE_EQ(1, Plane.MinOffset());
  EXPECT_DOUBLE_EQ(3, Plane.MaxOffset());
  // 5 lies above the upper limit of 3, so the plane stops at 3 and the curve's points follow it
  // there.
  Plane.SetParameter(5);
  EXPECT_DOUBLE_EQ(3, Curve->GetPoint(0)->Y());
}

TEST(CrossnetPlaneConstraintTest, AParameterWriteOnAPlaneFollowingAVertexChangesNothing) {
  CrossnetFakeManager Manager;
  TCNCurve* Host = CrossnetAddCurve(Manager, "Host", {{2, 1, 0}, {2, 3, 0}});
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{0, 2, 0}, {4, 2, 1}});
  auto Vertex = std::make_unique<TCNPointIndexReference>(Curve);
  Vertex->SetReferencedCurve(Host);
  Vertex->SetPointIndex(1);
  Curve->Insert(1, std::move(Vertex));
  TCNPlaneConstraint& Plane = PlaneOf(*Curve, ptY);
  // The inserted reference sits at index 1 and takes over as the constraining point from the first
  // point of the curve.
  EXPECT_EQ(1, Plane.ConstrainingPointIndex());
  Curve->Update();
  const TMVector Before = Curve->GetPoint(1)->Position();
  // Vertex 1 of the host is at Y = 3, and the plane has to pass through it. An offset of 2.5 is
  // therefore ignored, without even marking the curve for an update.
  Plane.SetParameter(2.5);
  ExpectVector(Before, Curve->GetPoint(1)->Position());
  EXPECT_EQ(csUpdated, Curve->Status());
}

TEST(CrossnetRibbonTangentTest, AnAxisRibbonOnACurveAlongZ) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}});
  Curve->SetRibbonTangentType(rtcX);
  Curve->Update();
  // Segments exist only after Update, and the next line needs the first one.
  ASSERT_EQ(1, Curve->Segments().Count());
  const TCNRibbonTangent R = Curve->RibbonTangent(MakeBeadAddress(0, Curve->Segments().First()->MinT()));
  EXPECT_EQ(rtkCurveTangent, R.Kind);
  ExpectVector({1, 0, 0}, R.Tangent);
  // The normal is the ribbon tangent crossed with the curve direction: (1, 0, 0) x (0, 0, 1) = (0,
  // -1, 0). Swapping the factors would flip the sign.
  ExpectVector({0, -1, 0}, R.Plane.Normal, 1e-9);
}

TEST(CrossnetRibbonTangentTest, TheAbsoluteOptionMakesASurfaceTangentButNotOfAKnuckle) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  Curve->SetCurveOptions({coFitChordLength, coAbsoluteSurfaceTangent});
  struct Case {
    TCNRibbonTangentType Type;
    TCNRibbonTangentKind Kind;
  };
  // Only the first two types turn into surface tangents under the absolute option. Knuckle and
  // relaxed keep their own kinds, and a tangent to the junction gives none, just like rtcNone.
  const Case Cases[] = {{rtcNormalToCurve, rtkSurfaceTangent}, {rtcTangentialToCurve, rtkSurfaceTangent},
                        {rtcKnuckle, rtkKnuckle},              {rtcRelaxedYout, rtkRelaxedYout},
                        {rtcTangentialToJunction, rtkNone},    {rtcNone, rtkNone}};
  for (const Case& C : Cases) {
    Curve->SetRibbonTangentType(C.Type);
    EXPECT_EQ(C.Kind, Curve->RibbonTangent(MakeBeadAddress(0, 0.3)).Kind) << int(C.Type);
  }
}

// A host along X at Z = 0 and a curve crossing it along Y with a bead in the middle.
struct RibbonCrossing {
  // The bead starts at (2, 0, 0.3), which is the middle point of the host, so it lies on the host
  // from the beginning. The crossing curve runs from Y = -2 to Y = 2 with the bead as its point 1.
  RibbonCrossing() {
    Host = CrossnetAddCurve(Manager, "Host", {{0, 0, 0}, {2, 0, 0.3}, {4, 0, 0}});
    Curve = CrossnetAddCurve(Manager, "Cross", {{1.5, -2, 1}, {2.5, 2, 1.5}});
    Bead = PlaneRibbonBead(*Curve, 1, *Host, {2, 0, 0.3});
  }
  // Holds both curves, so the pointers below are valid only as long as this object lives.
  CrossnetFakeManager Manager;
  TCNCurve* Host;
  TCNCurve* Curve;
  TCNBead* Bead;
};

TEST(CrossnetRibbonTangentTest, ABeadOnAKnuckleHostIsAKnuckle) {
  RibbonCrossing C;
  C.Host->SetRibbonTangentType(rtcKnuckle);
  C.Curve->Update();
  // The state is derived again from the present ribbon of the host. The same two calls after the
  // change to rtcZ bring the bead back from knuckle to interpolated.
  C.Bead->ResetTangents();
  EXPECT_EQ(psKnuckle, C.Bead->State());
  C.Host->SetRibbonTangentType(rtcZ);
  C.Curve->Update();
  C.Bead->ResetTangents();
  EXPECT_EQ(psInterpolated, C.Bead->State());
}

TEST(CrossnetRibbonTangentTest, AnOverrideAtTheBeadLeavesTheConstraintsTangents) {
  RibbonCrossing C;
  C.Host->SetRibbonTangentType(rtcZ);
  // Index 1 is the bead. The override cuts it off from the ribbon of the host, so it reports no
  // ribbon although the host has one.
  TCNOverrideSurfaceTangentConstraint::Class().AddConstraint(*C.Curve, 1, true);
  TCNTangentConstraint::AddConstraint(*C.Curve, 1, tcX);
  C.Curve->Update();
  EXPECT_FALSE(C.Bead->HasRibbonTangent());
  EXPECT_EQ(rtcNone, C.Bead->RibbonTangentType());
  const TMVector Next = C.Bead->NextTangent().Vector();
  // A second pass must not touch the tangent fixed by the X constraint, because there is no ribbon
  // to apply.
  C.Bead->ConstrainTangents();
  ExpectVector(Next, C.Bead->NextTangent().Vector());
  // The sign is left open, as the tangent may point either way along X.
  EXPECT_NEAR(1, std::fabs(Next.X), 1e-9);
}

TEST(CrossnetRibbonTangentTest, ConstrainingNeverTurnsATangentByMoreThanARightAngle) {
  const TCNRibbonTangentType Types[] = {rtcX, rtcY, rtcZ, rtcNormalToCurve, rtcTangentialToCurve};
  for (TCNRibbonTangentType Type : Types) {
    for (bool Reversed : {false, true}) {
      RibbonCrossing C;
      C.Host->SetRibbonTangentType(Type);
      // Reversing the points flips the direction of the host. The tangents at the bead must still
      // follow the crossing curve and not the host.
      if (Reversed) C.Host->ReversePoints();
      C.Curve->Update();
      // From (1.5, -2, 1) to (2.5, 2, 1.5) this is (1, 4, 0.5), the overall direction of the
      // crossing curve.
      const TMVector Chord = vecmath::Sub(C.Curve->Last()->Position(), C.Curve->First()->Position());
      const TMVector Next = C.Bead->NextTangent().Vector();
      EXPECT_GE(vecmath::Dot(Next, Chord), 0) << int(Type) << " " << Reversed;
      // The last tangent points back towards the start of the curve, hence the opposite sign.
      EXPECT_LE(vecmath::Dot(C.Bead->LastTangent().Vector(), Chord), 0) << int(Type) << " " << Reversed;
      // A zero vector would pass both dot product checks, so the length is checked as well.
      EXPECT_GT(vecmath::Len(Next), 1e-6);
    }
  }
}

TEST(CrossnetRibbonTangentTest, AHostlessCurveReferencePointHasNoRibbonAndKeepsItsState) {
  // The curve has no manager and the bead no host, so there is no ribbon to take a tangent from.
  // Both tangent calls have to cope with that and leave the state free.
  TCNCurve Curve;
  Curve.Add(0, 0, 0);
  auto Bead = std::make_unique<TCNBead>(&Curve);
  // Add takes over the bead; Raw only borrows it and is valid while the curve lives.
  TCNBead* Raw = static_cast<TCNBead*>(Curve.Add(std::move(Bead)));
  Curve.Add(2, 0, 0);
  Raw->ResetTangents();
  EXPECT_EQ(psFree, Raw->State());
  EXPECT_FALSE(Raw->HasRibbonTangent());
  EXPECT_EQ(rtcNone, Raw->RibbonTangentType());
  Raw->ConstrainTangents();
  EXPECT_EQ(psFree, Raw->State());
  EXPECT_EQ(tsFree, Raw->NextTangent().State());
}

TEST(CrossnetRibbonTangentTest, ARelaxedRibbonPicksTheIncomingSide) {
  RibbonCrossing C;
  C.Host->SetRibbonTangentType(rtcRelaxedYin);
  C.Curve->Update();
  // The relaxed type treats the two sides differently: the incoming tangent is fixed, while the
  // outgoing one has only its direction given.
  EXPECT_EQ(tsFixed, C.Bead->LastTangent().State());
  EXPECT_EQ(tsDirection, C.Bead->NextTangent().State());
  // Points from the bead back to the first point. With the bead at (2, 0, 0.3) that is (-0.5, -2,
  // 0.7) before it is scaled to unit length.
  const TMVector Expected = vecmath::Unit(vecmath::Sub(C.Curve->First()->Position(), C.Bead->Position()));
  ExpectVector(Expected, C.Bead->LastTangent().Vector(), 1e-9);
}

TEST(CrossnetCurveConversionTest, ABeadInsideACubicSplineSegmentStopsTheConversion) {
  CrossnetFakeManager Manager;
  TCNCurve* Host = CrossnetAddCurve(Manager, "Host", {{2, -1, 0}, {2, 1, 0}});
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {1, 0.5, 0}, {3, 0.5, 0}, {4, 0, 0}});
  // Older curves build cubic-spline segments under the constraint.
  Curve->SetVersion(1);
  // The bead goes between the second and third points, and the host passes through (2, 0.5, 0), so
  // it lies inside the segment and not at an end.
  PlaneRibbonBead(*Curve, 2, *Host, {2, 0.5, 0});
  TCNCubicSplineConstraint::Class().AddConstraint(*Curve);
  Curve->Update();
  // Makes sure the segment is of the cubic spline kind; otherwise the refusal below could have
  // another cause.
  ASSERT_TRUE(Curve->Segments().First()->InheritsFrom(TCNCSplineSegment::ClassInfo));
  // A refused conversion must leave the curve as it was, so the point count, the constraint and
  // the status are compared afterwards.
  const int Count = Curve->Count();
  EXPECT_FALSE(Curve->CanConvertToBSpline());
  EXPECT_FALSE(Curve->ConvertToBSpline());
  EXPECT_EQ(Count, Curve->Count());
  EXPECT_TRUE(Curve->Constraints().IsCubicSpline());
  EXPECT_EQ(csUpdated, Curve->Status());

  TCNCurve* Plain = CrossnetAddCurve(Manager, "C2", {{0, 0, 0}, {1, 0.5, 0}, {3, 0.5, 0}, {4, 0, 0}});
  Plain->SetVersion(1);
  TCNCubicSplineConstraint::Class().AddConstraint(*Plain);
  Plain->Update();
  ASSERT_EQ(1, Plain->Segments().Count());
  // Taken before the conversion, because the address belongs to the segments that the conversion
  // replaces.
  const TMVector Middle = Plain->F(MakeBeadAddress(0, 0.5 * (Plain->Segments().First()->MinT() + Plain->Segments().First()->MaxT())));
  EXPECT_TRUE(Plain->ConvertToBSpline());
  EXPECT_FALSE(Plain->Constraints().IsCubicSpline());
  Plain->Update();
  // A cubic spline through n points has n + 2 control points when written as a B-spline, so the 4
  // points become 6.
  EXPECT_EQ(6, Plain->Count());
  // The inner call finds the place on the converted curve that belongs to the old middle point,
  // and the outer call turns it back into a position. The shape may shift slightly, but by less
  // than 0.05.
  const TMVector Near = Plain->F(Plain->F(Middle));
  EXPECT_LT(vecmath::Len(vecmath::Sub(Middle, Near)), 0.05) << VectorToString(Near);
}

} // namespace

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddCurve;
using hulvane::testing::CrossnetFakeManager;

// Collects what a curve reports as vertex positions.
struct VertexLog : IBeadCollector {
  // Both overloads append to the same list, so the addresses stay in the order in which the curve
  // reports them.
  void Add(int ASegmentIndex, double AParameter) override { Addresses.push_back(MakeBeadAddress(ASegmentIndex, AParameter)); }
  void Add(const TCNBeadAddress& A) override { Addresses.push_back(A); }
  std::vector<TCNBeadAddress> Addresses;
};

TEST(CrossnetCurveQueryTest, VertexPointsReportSegmentEndsOnceAndBeadsStrictlyInside) {
  CrossnetFakeManager Manager;
  TCNCurve* Host = CrossnetAddCurve(Manager, "Host", {{0, 0, 0}, {2, 1, 0}, {4, 1, 0}, {6, 0, 0}});
  // The knuckle at point 2, (4, 1, 0), splits the host into two segments. The bead of AtEnd sits
  // exactly on it, while the bead of Inside lies within the first segment.
  TCNKnuckleConstraint::Class().AddConstraint(*Host, 2);
  TCNCurve* Inside = CrossnetAddCurve(Manager, "Inside", {{1, -2, 1}, {1, 2, 1}});
  PlaneRibbonBead(*Inside, 1, *Host, {1.1, 0.7, 0});
  TCNCurve* AtEnd = CrossnetAddCurve(Manager, "AtEnd", {{4, -2, 1}, {4, 2, 1}});
  PlaneRibbonBead(*AtEnd, 1, *Host, {4, 1, 0});
  // The host goes first, since the beads of the other two curves are placed on its segments.
  Host->Update();
  Inside->Update();
  AtEnd->Update();
  ASSERT_EQ(2, Host->Segments().Count());
  TCNCurves Set;
  Set.Add(Inside);
  Set.Add(AtEnd);
  VertexLog Log;
  Host->VertexPoints(Log, Set);
  // One bead and three segment ends. The bead at the knuckle adds nothing, and the knuckle itself
  // appears once, as the end of segment 0 and not again as the start of segment 1.
  ASSERT_EQ(4u, Log.Addresses.size());
  EXPECT_EQ(0, Log.Addresses[0].SegmentIndex);
  EXPECT_GT(Log.Addresses[0].T, Host->Segments().GetSegment(0)->MinT());
  EXPECT_TRUE(SameBeadAddress(MakeBeadAddress(0, Host->Segments().GetSegment(0)->MinT()), Log.Addresses[1]));
  EXPECT_TRUE(SameBeadAddress(MakeBeadAddress(0, Host->Segments().GetSegment(0)->MaxT()), Log.Addresses[2]));
  EXPECT_TRUE(SameBeadAddress(MakeBeadAddress(1, Host->Segments().GetSegment(1)->MaxT()), Log.Addresses[3]));
}

TEST(CrossnetCurveQueryTest, SubCurvesWithinOneSegmentAndAcrossSegments) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, -1, 0}, {5, 0, 0}});
  // Knuckles at points 2 and 4 divide the six points into three segments: 0 to 2, 2 to 4 and 4 to
  // 5.
  TCNKnuckleConstraint::Class().AddConstraint(*Curve, 2);
  TCNKnuckleConstraint::Class().AddConstraint(*Curve, 4);
  Curve->Update();
  ASSERT_EQ(3, Curve->Segments().Count());
  // Looks the segment up at each call and halves its parameter range, so no test value depends on
  // how the segments are parametrised.
  auto Mid = [&](int I) {
    TCNSegment* S = Curve->Segments().GetSegment(I);
    return MakeBeadAddress(I, 0.5 * (S->MinT() + S->MaxT()));
  };
  auto Quarter = [&](int I) {
    TCNSegment* S = Curve->Segments().GetSegment(I);
    return MakeBeadAddress(I, S->MinT() + 0.25 * (S->MaxT() - S->MinT()));
  };
  // Both addresses lie in segment 1, so no joint is involved. The ends are read at the piece's own
  // parameter limits, not at those of the curve.
  std::unique_ptr<TCNBSpline> One = Curve->SubCurve(Quarter(1), Mid(1));
  ExpectVector(Curve->F(Quarter(1)), One->Ft(One->MinT()), 1e-9);
  ExpectVector(Curve->F(Mid(1)), One->Ft(One->MaxT()), 1e-9);
  // Covers the second half of segment 0, all of segment 1 and the first half of segment 2, so
  // pieces must be joined at both knuckles.
  std::unique_ptr<TCNBSpline> Across = Curve->SubCurve(Mid(0), Mid(2));
  ExpectVector(Curve->F(Mid(0)), Across->Ft(Across->MinT()), 1e-9);
  ExpectVector(Curve->F(Mid(2)), Across->Ft(Across->MaxT()), 1e-9);
  // The joined piece passes through both knuckles.
  for (const TMVector& Knuckle : {TMVector{2, 1, 0}, TMVector{4, -1, 0}})
    EXPECT_LT(vecmath::Len(vecmath::Sub(Knuckle, BSplineClosestPoint(Across->BSpline(), Knuckle))), 1e-6);
  // The curve has three segments, so index 7 is out of range. The message carries the curve name,
  // the index and the parameter with six decimals.
  ExpectMessage("TCNCurve.SubCurve(ABeadAddress) - SegmentIndex out of bounds [C1;7:0.000000]",
                [&] { Curve->SubCurve(Mid(0), MakeBeadAddress(7, 0)); });
}

TEST(CrossnetCurveQueryTest, APlaneCrossingNearAnEstimate) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
  Curve->Update();
  // The plane X = 1.5, given as a normal and an offset.
  const TMPlane Plane{{1, 0, 0}, 1.5};
  TMVector Position{1.4, 3, 0};
  TCNBeadAddress Address = NullBeadAddress;
  // The result is false when a crossing is found and true when there is none. Position goes in as
  // the estimate and comes out as the point on the curve; the address is filled to match.
  EXPECT_FALSE(Curve->F(Plane, Position, Address));
  EXPECT_NEAR(1.5, Position.X, 1e-4);
  ExpectVector(Position, Curve->F(Address), 1e-9);
  // A valid address already on the plane is kept without searching.
  TMVector Far{9, 9, 9};
  TCNBeadAddress Kept = Address;
  EXPECT_FALSE(Curve->F(Plane, Far, Kept));
  EXPECT_TRUE(SameBeadAddress(Address, Kept));
  TMVector Nowhere{1, 1, 0};
  TCNBeadAddress None = NullBeadAddress;
  // The curve ends at X = 3, so the plane X = 7 is never reached, and the estimate comes back
  // unchanged.
  EXPECT_TRUE(Curve->F(TMPlane{{1, 0, 0}, 7}, Nowhere, None));
  ExpectVector({1, 1, 0}, Nowhere);
}

TEST(CrossnetCurveQueryTest, TheCurvatureAnalysisOutlivesNothingItNeeds) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
  // Declared after the manager and so destroyed before it, which keeps the curve alive for as long
  // as the analysis may go back to it.
  TCurveAnalysis Analysis;
  Curve->Analyse(Analysis);
  EXPECT_GT(Analysis.Count(), 0);
  // Switching the scaling analyses the same curve again.
  Analysis.SetAbsolute(!Analysis.Absolute());
  EXPECT_GT(Analysis.Count(), 0);
  TCNKnuckleConstraint::Class().AddConstraint(*Curve, 1);
  // The new knuckle at point 1 changes the segments only on this update, and the analysis built
  // next holds one entry for each segment.
  Curve->Update();
  TCNCurveAnalysis PerSegment(*Curve);
  EXPECT_EQ(Curve->Segments().Count(), PerSegment.Count());
}

} // namespace
