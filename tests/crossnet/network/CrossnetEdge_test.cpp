/*
 * Checks that an edge lying on a network curve keeps its beads, cached geometry and tangent curves
 * consistent when it is split, joined, copied or drawn. Two bead addresses, each a segment index
 * and a parameter, tell which stretch of the curve the edge covers; Position() builds the geometry
 * from that stretch, and each fin holds a tangent curve that runs in the edge's direction. Splits
 * divide all of these at one place and joins put them together again. The helpers build small
 * curves and manifolds whose numbers make a swapped side or a reversed direction visible in the
 * results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "crossnet/network/CrossnetBSpline.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurveFixture.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/CrossnetSegments.h"
#include "crossnet/network/ManifoldFixture.h"
#include "foundation/TestSupport.h"
#include "foundation/VectorArithmetic.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using hulvane::testing::AddManifoldBoundary;
using hulvane::testing::AddManifoldPolygon;
using hulvane::testing::CrossnetAddCurve;
using hulvane::testing::CrossnetFakeManager;
using hulvane::testing::ExpectManifoldConventions;
using hulvane::testing::RecordingGraphics;

// A manifold whose edges and fins are the network classes, as a generated surface binds them.
struct CrossnetEdgeManifold : TManifold {
  // The factories are installed before an edge can be added, because the tests cast the manifold's
  // edges and fins to TCNEdge and TCNFin without checking.
  CrossnetEdgeManifold() {
    SetEdgeFactory([](TManifold* M) -> std::unique_ptr<TEdge> { return std::make_unique<TCNEdge>(M); });
    SetFinFactory([](TManifold* M, TEdge* E) -> std::unique_ptr<TFin> { return std::make_unique<TCNFin>(M, E); });
  }
};

// Four points with tangent points at 1 and 2: three segments of one cubic piece each.
TCNCurve* CrossnetEdgeThreeSpanCurve(CrossnetFakeManager& AManager) {
  TCNCurve* Curve = CrossnetAddCurve(AManager, "C1", {{0, 0, 0}, {1, 0.5, 0}, {2, 0.5, 0}, {3, 0, 0}});
  TCNTangentConstraint::AddConstraint(*Curve, 1, tcX);
  TCNTangentConstraint::AddConstraint(*Curve, 2, tcX);
  // The update comes after the constraints because callers read the segments straight away, and a
  // segment's parameter range is part of the addresses they build.
  Curve->Update();
  return Curve;
}

// An edge of the manifold between the curve's points at the two addresses.
TCNEdge* CrossnetEdgeOnCurve(TManifold& M, TCNCurve& ACurve, const TCNBeadAddress& A, const TCNBeadAddress& B) {
  // The vertices are placed by evaluating the curve at the beads, so the edge's ends and its
  // addresses agree from the start; A belongs to the first vertex and B to the second.
  auto* E = static_cast<TCNEdge*>(M.AddEdge(M.AddVertex(ACurve.F(A)), M.AddVertex(ACurve.F(B))));
  E->SetCNCurve(&ACurve);
  E->SetBead1(A);
  E->SetBead2(B);
  return E;
}

// A straight tangent curve of four control points from AFrom to ATo over [0, 1].
void CrossnetEdgeSetLine(TFin* AFin, const TMVector& AFrom, const TMVector& ATo) {
  TCNBSpline& C = static_cast<TCNFin*>(AFin)->TangentCurve();
  C.Clear();
  // The control points stand at 0, 1/3, 2/3 and 1 of the way. This even spacing makes the cubic
  // linear in its parameter, so halfway from (0, 1, 0) to (0, 3, 0) is exactly (0, 2, 0). Equal
  // ends give a constant vector.
  for (int I = 0; I < 4; ++I) C.Add(vecmath::Add(AFrom, vecmath::Mul(vecmath::Sub(ATo, AFrom), I / 3.0)));
}

TMVector CrossnetEdgeStart(TFin* AFin) {
  TCNBSpline& C = static_cast<TCNFin*>(AFin)->TangentCurve();
  return C.Ft(C.MinT());
}

TMVector CrossnetEdgeEnd(TFin* AFin) {
  TCNBSpline& C = static_cast<TCNFin*>(AFin)->TangentCurve();
  return C.Ft(C.MaxT());
}

void CrossnetEdgeExpectBead(const TCNBeadAddress& Expected, const TCNBeadAddress& Actual) {
  // The index must match exactly: the end of one segment and the start of the next are the same
  // point on the curve but different addresses.
  EXPECT_EQ(Expected.SegmentIndex, Actual.SegmentIndex);
  EXPECT_NEAR(Expected.T, Actual.T, 1e-12);
}

TEST(CrossnetEdgeTest, NewEdgeHasNoCurveNoGeometryAndEmptyTangentCurves) {
  CrossnetEdgeManifold M;
  auto* E = static_cast<TCNEdge*>(M.AddEdge(M.AddVertex(0, 0, 0), M.AddVertex(1, 0, 0)));
  EXPECT_EQ(nullptr, E->CNCurve());
  // Asking for Curve() does not build the geometry; it stays null until Position() has been
  // called, as the end of this test shows.
  EXPECT_EQ(nullptr, E->Curve());
  EXPECT_FALSE(E->BezierEdgeShape());
  for (TFin* F : {E->Fin1(), E->Fin2()}) {
    ASSERT_NE(nullptr, dynamic_cast<TCNFin*>(F));
    EXPECT_EQ(0, static_cast<TCNFin*>(F)->TangentCurve().Count());
  }
  // Without a curve the cached geometry is empty, but it is there.
  EXPECT_EQ(0, E->Position().Count());
  EXPECT_EQ(&E->Position().BSpline(), E->Curve());
  EXPECT_EQ(nullptr, E->LastCurveEdge());
  EXPECT_EQ(nullptr, E->NextCurveEdge());
}

TEST(CrossnetEdgeTest, SubCurveWithinOneSegmentAcrossSegmentsAndBackwards) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetEdgeThreeSpanCurve(Manager);
  ASSERT_EQ(3, Curve->Segments().Count());
  TCNSegment* S0 = Curve->Segments().GetSegment(0);
  TCNSegment* S2 = Curve->Segments().GetSegment(2);
  const double M0 = 0.5 * (S0->MinT() + S0->MaxT());
  const double M2 = 0.5 * (S2->MinT() + S2->MaxT());

  std::unique_ptr<TCNBSpline> One = CrossnetCurveSubCurve(*Curve, MakeBeadAddress(0, S0->MinT()), MakeBeadAddress(0, M0));
  // Cutting a segment's piece short keeps its number of control points; only their positions
  // change.
  EXPECT_EQ(S0->BSpline().Count(), One->Count());
  ExpectVector(Curve->F(MakeBeadAddress(0, M0)), One->Last(), 1e-9);

  std::unique_ptr<TCNBSpline> Three = CrossnetCurveSubCurve(*Curve, MakeBeadAddress(0, M0), MakeBeadAddress(2, M2));
  ExpectVector(Curve->F(MakeBeadAddress(0, M0)), Three->First(), 1e-9);
  ExpectVector(Curve->F(MakeBeadAddress(2, M2)), Three->Last(), 1e-9);
  // The middle of the whole piece runs through the middle segment's points.
  ExpectVector({1.5, 0.5, 0}, Three->Ft(0.5 * (Three->MinT() + Three->MaxT())), 0.05);
  // The end address is the end of the last segment.
  std::unique_ptr<TCNBSpline> ToEnd = CrossnetCurveSubCurve(*Curve, MakeBeadAddress(0, 0), MakeBeadAddress(3, 0));
  // The curve has segments 0 to 2, so index 3 with parameter 0 is accepted as its very end. Index
  // 4 is one beyond that and raises.
  ExpectVector({0, 0, 0}, ToEnd->First(), 1e-9);
  ExpectVector({3, 0, 0}, ToEnd->Last(), 1e-9);
  // A range ending before its start segment gives only the start segment's piece to its end.
  std::unique_ptr<TCNBSpline> Back = CrossnetCurveSubCurve(*Curve, MakeBeadAddress(2, M2), MakeBeadAddress(0, M0));
  ExpectVector(Curve->F(MakeBeadAddress(2, M2)), Back->First(), 1e-9);
  ExpectVector({3, 0, 0}, Back->Last(), 1e-9);
  ExpectMessage("TCNEdge.SubCurve - Bead address out of bounds [C1;4:0.000000]",
                [&] { CrossnetCurveSubCurve(*Curve, MakeBeadAddress(0, 0), MakeBeadAddress(4, 0)); });
}

TEST(CrossnetEdgeTest, SplitAtTheEndOfASegmentPutsEachBeadOnItsOwnSide) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetEdgeThreeSpanCurve(Manager);
  CrossnetEdgeManifold M;
  TCNEdge* E = CrossnetEdgeOnCurve(M, *Curve, MakeBeadAddress(0, 0.0), MakeBeadAddress(2, 0.5));
  TCNSegment* S0 = Curve->Segments().GetSegment(0);
  TCNSegment* S1 = Curve->Segments().GetSegment(1);
  // This point can be written as the end of segment 0 or as the start of segment 1. The old edge
  // must keep the first form and the new edge take the second, otherwise one of them would cover
  // an empty stretch of the neighbouring segment.
  const TEdgeSubDivisionResult R = E->SubDivide(MakeBeadAddress(0, S0->MaxT()));
  auto* New = dynamic_cast<TCNEdge*>(R.NewEdge);
  ASSERT_NE(nullptr, New);
  EXPECT_EQ(E, R.OldEdge);
  CrossnetEdgeExpectBead(MakeBeadAddress(1, S1->MinT()), New->Bead1());
  CrossnetEdgeExpectBead(MakeBeadAddress(2, 0.5), New->Bead2());
  CrossnetEdgeExpectBead(MakeBeadAddress(0, 0.0), E->Bead1());
  CrossnetEdgeExpectBead(MakeBeadAddress(0, S0->MaxT()), E->Bead2());
  EXPECT_EQ(Curve, New->CNCurve());
  ExpectVector({1, 0.5, 0}, R.NewVertex->Position(), 1e-9);
  // Both edges rebuilt their geometry between their own ends.
  ExpectVector(E->Fin2()->Position(), E->Position().Last(), 1e-9);
  ExpectVector(New->Fin1()->Position(), New->Position().First(), 1e-9);
  ExpectVector(New->Fin2()->Position(), New->Position().Last(), 1e-9);

  // A bead at the start of a later segment: the old edge ends at the end of the segment before.
  TCNSegment* S2 = Curve->Segments().GetSegment(2);
  // The new edge now runs from segment 1 into segment 2. Given the start of segment 2, it has to
  // pull its own end back to the end of segment 1, the mirror image of the split above.
  const TEdgeSubDivisionResult R2 = New->SubDivide(MakeBeadAddress(2, S2->MinT()));
  CrossnetEdgeExpectBead(MakeBeadAddress(1, S1->MaxT()), New->Bead2());
  CrossnetEdgeExpectBead(MakeBeadAddress(2, S2->MinT()), static_cast<TCNEdge*>(R2.NewEdge)->Bead1());
  ExpectVector({2, 0.5, 0}, R2.NewVertex->Position(), 1e-9);
}

TEST(CrossnetEdgeTest, BezierShapedEdgeCachesFourPointsAsTheyAreAndLongerPiecesAsACubic) {
  CrossnetFakeManager Manager;
  TCNCurve* Four = CrossnetAddCurve(Manager, "F", {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
  TCNCurve* Six = CrossnetAddCurve(Manager, "S", {{0, 0, 0}, {1, 1, 0}, {2, 1.5, 0}, {3, 1, 0}, {4, 0.5, 0}, {5, 0, 0}});
  CrossnetEdgeManifold M;
  struct Case {
    TCNCurve* Curve;
    bool Bezier;
    int Count; // of the cached geometry; 0: as many as the piece has
  };
  for (const Case& C : {Case{Four, true, 4}, Case{Six, true, 4}, Case{Six, false, 0}}) {
    ASSERT_EQ(C.Curve == Four ? 4 : 6, C.Curve->BSpline().Count());
    const TCNBeadAddress Start = C.Curve->F(0);
    const TCNBeadAddress End = C.Curve->F(C.Curve->Count() - 1);
    TCNEdge* E = CrossnetEdgeOnCurve(M, *C.Curve, Start, End);
    E->SetBezierEdgeShape(C.Bezier);
    std::unique_ptr<TCNBSpline> Piece = CrossnetCurveSubCurve(*C.Curve, Start, End);
    TCNBSpline& G = E->Position();
    // A Bezier-shaped edge has four control points here whatever its piece has, so the six-point
    // piece is reduced; with the flag off the piece keeps all six.
    EXPECT_EQ(C.Count ? C.Count : Piece->Count(), G.Count());
    ExpectVector(Piece->First(), G.First(), 1e-9);
    ExpectVector(Piece->Last(), G.Last(), 1e-9);
    // The same end derivatives, measured over each curve's own parameter range.
    const double Scale = (Piece->MaxT() - Piece->MinT()) / (G.MaxT() - G.MinT());
    ExpectVector(vecmath::Mul(Piece->DerivativeFirst(), Scale), G.DerivativeFirst(), 1e-9);
    ExpectVector(vecmath::Mul(Piece->DerivativeLast(), Scale), G.DerivativeLast(), 1e-9);
    // The reduced six-point piece has a different count and is compared at its ends alone; the
    // other two cases must agree point for point.
    if (Piece->Count() == G.Count())
      for (int I = 0; I < G.Count(); ++I) ExpectVector(Piece->GetPoint(I), G.GetPoint(I), 1e-12);
  }
}

TEST(CrossnetEdgeTest, EndTangentsPointIntoTheEdgeFromEachEnd) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "S", {{1, 1, 0}, {4, 5, 0}});
  Curve->Update();
  CrossnetEdgeManifold M;
  // From (1, 1, 0) to (4, 5, 0) is (3, 4, 0) with length 5, which gives the unit vector (0.6, 0.8,
  // 0).
  const TMVector AB{0.6, 0.8, 0};
  const TMVector BA{-0.6, -0.8, 0};
  for (bool Bezier : {false, true}) {
    TCNEdge* E = CrossnetEdgeOnCurve(M, *Curve, Curve->F(0), Curve->F(1));
    E->SetBezierEdgeShape(Bezier);
    ExpectVector(AB, E->EndTangent(0), 1e-9);
    ExpectVector(BA, E->EndTangent(1), 1e-9);
    // An end other than 0 or 1 answers with the zero vector and does not raise.
    ExpectVector({}, E->EndTangent(2));
    ExpectVector({}, E->EndTangent(-1));
  }
  // Geometry without a curve: the control polygon's end directions.
  TCNEdge* Source = CrossnetEdgeOnCurve(M, *Curve, Curve->F(0), Curve->F(1));
  auto* Copy = static_cast<TCNEdge*>(M.AddEdge(M.AddVertex(0, 0, 0), M.AddVertex(0, 0, 7)));
  // The copy's own vertices lie along Z, so a tangent in the XY plane can come from the copied
  // geometry but not from its chord.
  Copy->Assign(*Source);
  Copy->SetCNCurve(nullptr);
  ExpectVector(AB, Copy->EndTangent(0), 1e-9);
  ExpectVector(BA, Copy->EndTangent(1), 1e-9);
  // Neither curve nor geometry: the chord.
  auto* Plain = static_cast<TCNEdge*>(M.AddEdge(M.AddVertex(0, 0, 0), M.AddVertex(0, 0, 7)));
  ExpectVector({0, 0, 1}, Plain->EndTangent(0));
  ExpectVector({0, 0, -1}, Plain->EndTangent(1));
}

// The unit direction of the curve at the address, from points a little along it (one-sided at
// the curve's ends), independent of the curve's derivatives.
TMVector CrossnetEdgeDifferenceTangent(TCNCurve& ACurve, const TCNBeadAddress& A) {
  TCNSegment* Segment = ACurve.Segments().GetSegment(A.SegmentIndex);
  // The step is a millionth of the segment's range. Both ends are clamped to that range because a
  // parameter has meaning only within its own segment; at MinT the difference therefore looks
  // forward, at MaxT backward.
  const double H = 1e-6 * (Segment->MaxT() - Segment->MinT());
  const double T0 = std::max(Segment->MinT(), A.T - H), T1 = std::min(Segment->MaxT(), A.T + H);
  return vecmath::Unit(vecmath::Sub(ACurve.F(MakeBeadAddress(A.SegmentIndex, T1)), ACurve.F(MakeBeadAddress(A.SegmentIndex, T0))));
}

TEST(CrossnetEdgeTest, EndTangentsFollowTheCurveTheBeadsAndAnotherCurve) {
  // Surface generation asks an edge for its end tangents many times; what it gets must still
  // follow every change of the curve's shape, of the beads and of the curve itself.
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetEdgeThreeSpanCurve(Manager);
  CrossnetEdgeManifold M;
  const TCNBeadAddress A = MakeBeadAddress(0, 0.5 * (Curve->Segments().GetSegment(0)->MinT() + Curve->Segments().GetSegment(0)->MaxT()));
  const TCNBeadAddress B = MakeBeadAddress(1, Curve->Segments().GetSegment(1)->MaxT());
  TCNEdge* E = CrossnetEdgeOnCurve(M, *Curve, A, B);
  auto Expect = [&](TCNCurve& C, const TCNBeadAddress& From, const TCNBeadAddress& To, const char* AStep) {
    // Asking twice checks a repeated answer as well as the first one after a change.
    for (int Repeat = 0; Repeat < 2; ++Repeat) {
      const TMVector T0 = E->EndTangent(0), T1 = E->EndTangent(1);
      EXPECT_LT(vecmath::Len(vecmath::Sub(T0, CrossnetEdgeDifferenceTangent(C, From))), 1e-5) << AStep;
      // The tangent at the second end points back into the edge, against the curve's direction, so
      // the two must cancel: they are added here where the first end subtracts.
      EXPECT_LT(vecmath::Len(vecmath::Add(T1, CrossnetEdgeDifferenceTangent(C, To))), 1e-5) << AStep;
      // These comparisons are exact: the edge must hand out the very value of the curve's own
      // frame, not one that is merely close.
      EXPECT_EQ(T0.X, C.Frenet(From).Tangent.X) << AStep;
      EXPECT_EQ(T0.Y, C.Frenet(From).Tangent.Y) << AStep;
    }
  };
  Expect(*Curve, A, B, "as built");
  const TMVector Before = E->EndTangent(0);
  // The shape changes: the curve's second point rises.
  Curve->GetPoint(1)->SetPosition({1, 1.5, 0.5});
  // The curve is not updated by hand after the move; the edge is asked first and must already
  // answer for the new shape.
  Expect(*Curve, A, B, "point moved");
  // Without this the step above could pass on a move that left the tangent as it was.
  EXPECT_GT(vecmath::Len(vecmath::Sub(Before, E->EndTangent(0))), 0.01);
  // The beads move.
  const TCNBeadAddress C0 = MakeBeadAddress(0, Curve->Segments().GetSegment(0)->MinT());
  const TCNBeadAddress C1 = MakeBeadAddress(2, 0.5 * (Curve->Segments().GetSegment(2)->MinT() + Curve->Segments().GetSegment(2)->MaxT()));
  E->SetBead1(C0);
  E->SetBead2(C1);
  Expect(*Curve, C0, C1, "beads moved");
  // Another curve.
  TCNCurve* Other = CrossnetAddCurve(Manager, "C2", {{0, 0, 0}, {0, 2, 1}, {1, 3, 3}});
  Other->SetVersion(1);
  TCNCubicSplineConstraint::Class().AddConstraint(*Other);
  Other->Update();
  // The existing beads are addresses on the first curve, so both have to be replaced before the
  // edge is asked again.
  E->SetCNCurve(Other);
  const TCNBeadAddress O0 = MakeBeadAddress(0, Other->Segments().GetSegment(0)->MinT());
  const TCNBeadAddress O1 = MakeBeadAddress(0, Other->Segments().GetSegment(0)->MaxT());
  E->SetBead1(O0);
  E->SetBead2(O1);
  Expect(*Other, O0, O1, "another curve");
}

TEST(CrossnetEdgeTest, FinDerivativeFromGeometryOrChordAndZeroForAStrayFin) {
  CrossnetEdgeManifold M;
  auto* Plain = static_cast<TCNEdge*>(M.AddEdge(M.AddVertex(1, 2, 3), M.AddVertex(4, 6, 3)));
  // A - B for Fin2, not normalised; B - A for Fin1.
  ExpectVector({-3, -4, 0}, static_cast<TCNFin*>(Plain->Fin2())->Derivative());
  ExpectVector({3, 4, 0}, static_cast<TCNFin*>(Plain->Fin1())->Derivative());
  // The stray fin names the edge as its own, yet the edge holds it neither as Fin1 nor as Fin2, so
  // there is no end to measure from and the result is zero.
  TCNFin Stray(&M, Plain);
  ExpectVector({}, Stray.Derivative());

  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetEdgeThreeSpanCurve(Manager);
  TCNEdge* E = CrossnetEdgeOnCurve(M, *Curve, MakeBeadAddress(0, 0), MakeBeadAddress(3, 0));
  TCNBSpline& G = E->Position();
  ExpectVector(G.DerivativeFirst(), static_cast<TCNFin*>(E->Fin1())->Derivative(), 1e-12);
  // The geometry's last derivative points out of the edge at the far end; the sign is turned so
  // that this fin also looks into the edge.
  ExpectVector(vecmath::Mul(G.DerivativeLast(), -1), static_cast<TCNFin*>(E->Fin2())->Derivative(), 1e-12);
}

TEST(CrossnetEdgeTest, SplitAtTheChordMiddleSplitsBothTangentCurvesAtTheirMiddle) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "S", {{0, 0, 0}, {2, 0, 0}});
  Curve->Update();
  CrossnetEdgeManifold M;
  TCNEdge* E = CrossnetEdgeOnCurve(M, *Curve, Curve->F(0), Curve->F(1));
  CrossnetEdgeSetLine(E->Fin1(), {0, 1, 0}, {0, 3, 0});
  CrossnetEdgeSetLine(E->Fin2(), {0, 0, 2}, {0, 0, 6});
  // The point lies off the curve and is brought to the nearest place on it, (1, 0, 0). That is
  // half the edge, so the tangent curves are cut halfway too: Fin1 at (0, 2, 0) and Fin2 at (0, 0,
  // 4).
  const TEdgeSubDivisionResult R = E->SubDivide(TMVector{1, 0.3, 0});
  ExpectVector({1, 0, 0}, R.NewVertex->Position(), 1e-9);
  ExpectVector({0, 1, 0}, CrossnetEdgeStart(E->Fin1()), 1e-9);
  ExpectVector({0, 2, 0}, CrossnetEdgeEnd(E->Fin1()), 1e-9);
  ExpectVector({0, 2, 0}, CrossnetEdgeStart(R.NewEdge->Fin1()), 1e-9);
  ExpectVector({0, 3, 0}, CrossnetEdgeEnd(R.NewEdge->Fin1()), 1e-9);
  ExpectVector({0, 0, 4}, CrossnetEdgeEnd(E->Fin2()), 1e-9);
  // Fin2's tangent curve is stored in the edge's direction like Fin1's, so the new edge takes the
  // later half on both sides.
  ExpectVector({0, 0, 4}, CrossnetEdgeStart(R.NewEdge->Fin2()), 1e-9);
  ExpectVector({0, 0, 6}, CrossnetEdgeEnd(R.NewEdge->Fin2()), 1e-9);
}

TEST(CrossnetEdgeTest, EdgeOnNoCurveSplitsAsAPlainEdgeAndRefusesBeadsAndParameters) {
  CrossnetEdgeManifold M;
  auto* E = static_cast<TCNEdge*>(M.AddEdge(M.AddVertex(0, 0, 0), M.AddVertex(4, 0, 0)));
  CrossnetEdgeSetLine(E->Fin1(), {0, 1, 0}, {0, 5, 0});
  ExpectMessage("TCNEdge.SubDivide(Bead) - Edge is not on a curve", [&] { E->SubDivide(MakeBeadAddress(0, 0.5)); });
  // With the flag set the next refusal cannot be about the kind of edge; what remains is the
  // missing curve.
  E->SetBezierEdgeShape(true);
  ExpectMessage("TCNEdge.SubDivide(T) - Edge is not on a curve", [&] { E->SubDivide(0.5); });
  EXPECT_EQ(1, M.Edges().Count());
  // The split lies at 1 of 4 along the chord, a quarter. The tangent curve from Y = 1 to Y = 5 is
  // therefore cut at 1 + 0.25 * 4 = 2.
  const TEdgeSubDivisionResult R = E->SubDivide(TMVector{1, 0, 0});
  ExpectVector({1, 0, 0}, R.NewVertex->Position());
  auto* New = static_cast<TCNEdge*>(R.NewEdge);
  EXPECT_EQ(nullptr, New->CNCurve());
  ExpectVector({0, 2, 0}, CrossnetEdgeEnd(E->Fin1()), 1e-9);
  ExpectVector({0, 2, 0}, CrossnetEdgeStart(New->Fin1()), 1e-9);
  ExpectVector({0, 5, 0}, CrossnetEdgeEnd(New->Fin1()), 1e-9);
}

TEST(CrossnetEdgeTest, SplitInsideALoopKeepsTheFaces) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "S", {{0, 0, 0}, {2, 0, 0}});
  Curve->Update();
  CrossnetEdgeManifold M;
  TVertex* A = M.AddVertex(0, 0, 0);
  TVertex* B = M.AddVertex(2, 0, 0);
  TVertex* C = M.AddVertex(1, 1, 0);
  // The triangle needs both its face and the outer boundary, so that the edge being split has a
  // loop on either side and both must take in the new vertex.
  AddManifoldPolygon(M, {A, B, C});
  AddManifoldBoundary(M, {A, B, C});
  auto* E = static_cast<TCNEdge*>(M.FindEdge(A, B));
  E->SetCNCurve(Curve);
  E->SetBead1(Curve->F(0));
  E->SetBead2(Curve->F(1));
  const TEdgeSubDivisionResult R = E->SubDivide(TMVector{0.5, 0, 0});
  EXPECT_EQ(4, M.Edges().Count());
  // The split turns the three-sided face into a four-sided one without adding a face.
  EXPECT_EQ(4, M.Faces().GetFace(0)->Count());
  ExpectManifoldConventions(M);
  ExpectVector({0.5, 0, 0}, R.NewVertex->Position(), 1e-9);
}

TEST(CrossnetEdgeTest, BezierEdgesSplitByParameterAndRefuseTheOtherKind) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetEdgeThreeSpanCurve(Manager);
  CrossnetEdgeManifold M;
  TCNEdge* Bezier = CrossnetEdgeOnCurve(M, *Curve, MakeBeadAddress(0, 0), MakeBeadAddress(3, 0));
  Bezier->SetBezierEdgeShape(true);
  TCNEdge* Exact = CrossnetEdgeOnCurve(M, *Curve, MakeBeadAddress(0, 0), MakeBeadAddress(3, 0));
  ExpectMessage("TCNEdge.SubDivide(Bead) - Attempting to subdivide a bezier edge with a bead",
                [&] { Bezier->SubDivide(MakeBeadAddress(1, 0.5)); });
  ExpectMessage("TCNEdge.SubDivide(T) - Attempting to subdivide a non bezier edge with T",
                [&] { Exact->SubDivide(0.5); });
  // The counts are taken before the failing call, so a vertex added ahead of the range check would
  // show up.
  const int Edges = M.Edges().Count();
  const int Vertices = M.Vertices().Count();
  // A parameter outside the geometry is refused before the manifold changes.
  EXPECT_THROW(Bezier->SubDivide(Bezier->Position().MaxT() + 1), Exception);
  EXPECT_EQ(Edges, M.Edges().Count());
  EXPECT_EQ(Vertices, M.Vertices().Count());

  // A copy is needed because the split replaces the edge's geometry with its first half, while the
  // checks below still compare with the whole cubic.
  std::unique_ptr<TCNBSpline> Whole = Bezier->Position().Copy();
  const double T = 0.5 * (Whole->MinT() + Whole->MaxT());
  const TMVector Middle = Whole->Ft(T);
  const TEdgeSubDivisionResult R = Bezier->SubDivide(T);
  auto* New = static_cast<TCNEdge*>(R.NewEdge);
  ExpectVector(Middle, R.NewVertex->Position(), 1e-12);
  EXPECT_TRUE(New->BezierEdgeShape());
  // The halves are the two parts of the one cubic, not new pieces of the curve.
  EXPECT_EQ(4, Bezier->Position().Count());
  EXPECT_EQ(4, New->Position().Count());
  ExpectVector(Whole->First(), Bezier->Position().First(), 1e-12);
  ExpectVector(Middle, Bezier->Position().Last(), 1e-9);
  ExpectVector(Middle, New->Position().First(), 1e-9);
  ExpectVector(Whole->Last(), New->Position().Last(), 1e-12);
  // The new edge also gets a bead on the curve for the split point: the middle of the cubic
  // belongs to segment 1, between X = 1 and X = 2. Its far bead stays the curve's end.
  EXPECT_EQ(1, New->Bead1().SegmentIndex);
  CrossnetEdgeExpectBead(MakeBeadAddress(3, 0), New->Bead2());
  // By point, a Bezier edge splits at the nearest point of its cubic.
  const TEdgeSubDivisionResult R2 = New->SubDivide(TMVector{2.5, 1, 0});
  EXPECT_NEAR(0, R2.NewVertex->Position().Z, 1e-12);
  EXPECT_EQ(4, static_cast<TCNEdge*>(R2.NewEdge)->Position().Count());
}

TEST(CrossnetEdgeTest, PlaneSplitOnlyInsideTheBeadRange) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetEdgeThreeSpanCurve(Manager);
  CrossnetEdgeManifold M;
  TCNSegment* S0 = Curve->Segments().GetSegment(0);
  TCNSegment* S2 = Curve->Segments().GetSegment(2);
  // The edge starts late in segment 0 and ends early in segment 2, so a crossing in the middle
  // segment has a parameter below the start bead's: the range is judged along the curve.
  TCNEdge* E = CrossnetEdgeOnCurve(M, *Curve, MakeBeadAddress(0, S0->MinT() + 0.8 * (S0->MaxT() - S0->MinT())),
                                   MakeBeadAddress(2, S2->MinT() + 0.2 * (S2->MaxT() - S2->MinT())));
  // This plane does cross the curve, but in the last part of segment 2, after the edge's end bead.
  // The plane at X = 7 misses the curve altogether, and both get the same message.
  const TMPlane Outside{{1, 0, 0}, 2.9};
  ExpectMessage("TCNEdge.SubDivide - Edge does not intersect with subdivision plane", [&] { E->SubDivide(Outside); });
  const TMPlane Missing{{1, 0, 0}, 7};
  ExpectMessage("TCNEdge.SubDivide - Edge does not intersect with subdivision plane", [&] { E->SubDivide(Missing); });
  EXPECT_EQ(1, M.Edges().Count());
  const TEdgeSubDivisionResult R = E->SubDivide(TMPlane{{1, 0, 0}, 1.5});
  EXPECT_EQ(1, static_cast<TCNEdge*>(R.NewEdge)->Bead1().SegmentIndex);
  EXPECT_NEAR(1.5, R.NewVertex->Position().X, 1e-3);
  // An edge on no curve meets no plane.
  auto* Plain = static_cast<TCNEdge*>(M.AddEdge(M.AddVertex(0, 0, 0), M.AddVertex(3, 0, 0)));
  // The chord from X = 0 to X = 3 does cross this plane; it is refused all the same, because
  // crossings are sought on the curve.
  ExpectMessage("TCNEdge.SubDivide - Edge does not intersect with subdivision plane",
                [&] { Plain->SubDivide(TMPlane{{1, 0, 0}, 1.5}); });
}

// A, V and B on one straight curve, closed over C into a face with its boundary; each edge of
// the chain carries tangent curves tagged by its own Z range.
struct CrossnetEdgeChain {
  // Members are destroyed in reverse order, so the manifold with the edges that point at the curve
  // goes before the manager that made the curve.
  CrossnetFakeManager Manager;
  TCNCurve* Curve = nullptr;
  CrossnetEdgeManifold M;
  TVertex *A = nullptr, *V = nullptr, *B = nullptr, *C = nullptr;
  TCNEdge *E1 = nullptr, *E2 = nullptr;

  CrossnetEdgeChain() {
    Curve = CrossnetAddCurve(Manager, "S", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    Curve->Update();
    A = M.AddVertex(0, 0, 0);
    V = M.AddVertex(1, 0, 0);
    B = M.AddVertex(2, 0, 0);
    C = M.AddVertex(1, 1, 0);
    AddManifoldPolygon(M, {A, V, B, C});
    AddManifoldBoundary(M, {A, V, B, C});
    E1 = static_cast<TCNEdge*>(M.FindEdge(A, V));
    E2 = static_cast<TCNEdge*>(M.FindEdge(V, B));
    for (TCNEdge* E : {E1, E2}) E->SetCNCurve(Curve);
    // Both edges use the address of point 1 at V, so E1's end bead and E2's start bead meet
    // without a gap.
    E1->SetBead1(Curve->F(0));
    E1->SetBead2(Curve->F(1));
    E2->SetBead1(Curve->F(1));
    E2->SetBead2(Curve->F(2));
    // Tangent curves in curve order: X runs with the edge, Y tells the side.
    CrossnetEdgeSetLine(E1->Fin1(), {0, 1, 0}, {1, 1, 0});
    CrossnetEdgeSetLine(E1->Fin2(), {0, 2, 0}, {1, 2, 0});
    CrossnetEdgeSetLine(SameSide(E1->Fin1()), {1, 1, 0}, {2, 1, 0});
    CrossnetEdgeSetLine(SameSide(E1->Fin2()), {1, 2, 0}, {2, 2, 0});
  }
  // E2's fin in the loop of E1's fin.
  TFin* SameSide(TFin* AFin) const {
    // On one side the loop leaves E1 over V, and the next fin is E2's. On the other side it leaves
    // over A towards C, so E2's fin is the one before. Testing the edge tells the two apart
    // without knowing which fin was passed.
    TFin* F = AFin->Next();
    return F->Edge() == E2 ? F : AFin->Last();
  }
};

TEST(CrossnetEdgeTest, JoinAtFin2LeavesOneEdgeToTheFarBeadWithTangentCurvesInCurveOrder) {
  CrossnetEdgeChain Chain;
  // The neighbours are found through the shared curve: E1 has none before it, although the edge
  // from C also meets it at A, since that edge is on no curve.
  ASSERT_EQ(Chain.E2, Chain.E1->NextCurveEdge());
  ASSERT_EQ(Chain.E1, Chain.E2->LastCurveEdge());
  EXPECT_EQ(nullptr, Chain.E1->LastCurveEdge());
  // The geometry is built here on purpose, so that the null Curve() after the join proves the old
  // cache was thrown away.
  Chain.E1->Position();
  Chain.E1->JoinToNext(Chain.E1->Fin2());
  EXPECT_EQ(3, Chain.M.Edges().Count());
  ExpectManifoldConventions(Chain.M);
  // The joined edge keeps its own start and takes over the far bead of the edge it swallowed.
  CrossnetEdgeExpectBead(Chain.Curve->F(2), Chain.E1->Bead2());
  EXPECT_EQ(Chain.B, Chain.E1->Fin2()->Vertex());
  EXPECT_EQ(nullptr, Chain.E1->Curve()); // the cache was discarded
  ExpectVector({2, 0, 0}, Chain.E1->Position().Last(), 1e-9);
  for (TFin* F : {Chain.E1->Fin1(), Chain.E1->Fin2()}) {
    // Y tells the sides apart, 1 for Fin1 and 2 for Fin2, so tangent curves joined across the edge
    // would fail.
    const double Y = F == Chain.E1->Fin1() ? 1 : 2;
    TCNBSpline& C = static_cast<TCNFin*>(F)->TangentCurve();
    EXPECT_DOUBLE_EQ(0, C.MinT());
    EXPECT_DOUBLE_EQ(1, C.MaxT());
    ExpectVector({0, Y, 0}, C.Ft(0), 1e-9);
    // The joined tangent curve is scaled back to [0, 1] with the seam at 0.5: E1's part covers X
    // from 0 to 1 and E2's part X from 1 to 2.
    ExpectVector({1, Y, 0}, C.Ft(0.5), 1e-9);
    ExpectVector({2, Y, 0}, C.Ft(1), 1e-9);
  }
}

TEST(CrossnetEdgeTest, JoinAtFin1TakesTheNextEdgesTangentCurvesFirst) {
  CrossnetEdgeChain Chain;
  // E2 joins back over V to A: its Fin1 stands on V.
  CrossnetEdgeSetLine(Chain.E2->Fin1(), {1, 1, 0}, {2, 1, 0});
  CrossnetEdgeSetLine(Chain.E2->Fin2(), {1, 2, 0}, {2, 2, 0});
  // Seen from E2, its Fin1 is followed by E1's fin over V, while on the other side E1's fin comes
  // before Fin2. The asserts below confirm this before the tangent curves are set.
  TFin* Side1 = Chain.E2->Fin1()->Next();
  TFin* Side2 = Chain.E2->Fin2()->Last();
  ASSERT_EQ(Chain.E1, Side1->Edge());
  ASSERT_EQ(Chain.E1, Side2->Edge());
  CrossnetEdgeSetLine(Side1, {0, 1, 0}, {1, 1, 0});
  CrossnetEdgeSetLine(Side2, {0, 2, 0}, {1, 2, 0});
  Chain.E2->JoinToNext(Chain.E2->Fin1());
  ExpectManifoldConventions(Chain.M);
  CrossnetEdgeExpectBead(Chain.Curve->F(0), Chain.E2->Bead1());
  for (TFin* F : {Chain.E2->Fin1(), Chain.E2->Fin2()}) {
    const double Y = F == Chain.E2->Fin1() ? 1 : 2;
    // E1's part has to go in front, as E2 grows backwards. Appended behind instead, the result
    // would start at X = 1 and not at 0.
    ExpectVector({0, Y, 0}, CrossnetEdgeStart(F), 1e-9);
    ExpectVector({2, Y, 0}, CrossnetEdgeEnd(F), 1e-9);
  }
}

TEST(CrossnetEdgeTest, RefusedJoinChangesNothing) {
  CrossnetEdgeChain Chain;
  CrossnetFakeManager Other;
  TCNCurve* Elsewhere = CrossnetAddCurve(Other, "T", {{0, 0, 0}, {1, 0, 0}});
  // The edges still meet at V, so the different curve alone is the reason for this refusal.
  Chain.E2->SetCNCurve(Elsewhere);
  ExpectMessage("TCNEdge.JoinToNext - Can only join to an edge on the same curve",
                [&] { Chain.E1->JoinToNext(Chain.E1->Fin2()); });
  // The curve is put back so that the next refusal comes from the third edge at V and not from the
  // curve check.
  Chain.E2->SetCNCurve(Chain.Curve);
  // A third edge at V: the manifold refuses, and beads and tangent curves stay as they were.
  Chain.M.AddEdge(Chain.V, Chain.M.AddVertex(1, -1, 0));
  ExpectMessage("TEdge.JoinToNext - Can only join to next edge if there is only two edges at the next vertex",
                [&] { Chain.E1->JoinToNext(Chain.E1->Fin2()); });
  CrossnetEdgeExpectBead(Chain.Curve->F(1), Chain.E1->Bead2());
  ExpectVector({0, 1, 0}, CrossnetEdgeStart(Chain.E1->Fin1()), 1e-12);
  ExpectVector({1, 1, 0}, CrossnetEdgeEnd(Chain.E1->Fin1()), 1e-12);
  // The chain has four edges and the one added at V makes five; neither refused join removed any.
  EXPECT_EQ(5, Chain.M.Edges().Count());
}

TEST(CrossnetEdgeTest, FacesKeepTheirTangentCurvesAfterReversingFaceOrientation) {
  CrossnetEdgeManifold M;
  hulvane::testing::AddManifoldGrid(M, 2);
  // Every fin carries the index of its face.
  for (TFace* F : M.Faces())
    for (TFin* Fin : F->Fins()) CrossnetEdgeSetLine(Fin, {static_cast<double>(F->Index()), 0, 0}, {0, 0, 0});
  // Reversing the faces rearranges fins, and the tangent curves must move with their faces. One
  // left on the wrong side of an edge would carry the neighbouring face's index in X.
  M.ReverseFaceOrientation();
  ExpectManifoldConventions(M);
  for (TFace* F : M.Faces()) {
    // The grid has two by two faces of four sides each, and its outline of eight edges forms the
    // boundary face.
    ASSERT_EQ(F->Boundary() ? 8 : 4, F->Count());
    for (TFin* Fin : F->Fins()) EXPECT_DOUBLE_EQ(F->Index(), CrossnetEdgeStart(Fin).X);
  }
}

TEST(CrossnetEdgeTest, AssignCopiesFlagCurveBeadsGeometryAndTangentCurves) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetEdgeThreeSpanCurve(Manager);
  CrossnetEdgeManifold M;
  TCNEdge* Source = CrossnetEdgeOnCurve(M, *Curve, MakeBeadAddress(0, 0.25), MakeBeadAddress(2, 0.5));
  Source->SetBezierEdgeShape(true);
  CrossnetEdgeSetLine(Source->Fin1(), {0, 0, 1}, {0, 0, 2});
  auto* Target = static_cast<TCNEdge*>(M.AddEdge(M.AddVertex(9, 9, 9), M.AddVertex(8, 8, 8)));
  Target->Assign(*Source);
  EXPECT_TRUE(Target->BezierEdgeShape());
  EXPECT_EQ(Curve, Target->CNCurve());
  CrossnetEdgeExpectBead(MakeBeadAddress(0, 0.25), Target->Bead1());
  CrossnetEdgeExpectBead(MakeBeadAddress(2, 0.5), Target->Bead2());
  ASSERT_NE(nullptr, Target->Curve());
  // The target owns a geometry object of its own, so rebuilding or splitting one edge cannot
  // disturb the other.
  EXPECT_NE(Source->Curve(), Target->Curve());
  EXPECT_EQ(Source->Position().Count(), Target->Position().Count());
  // The target's vertices lie elsewhere, at (9, 9, 9) and (8, 8, 8); the geometry follows the
  // copied curve and beads and not those vertices.
  ExpectVector(Source->Position().Last(), Target->Position().Last(), 1e-12);
  // The fin's own Assign copies the tangent curve's points into the target's existing object,
  // which is why the addresses differ below.
  Target->Fin1()->Assign(*Source->Fin1());
  ExpectVector({0, 0, 2}, CrossnetEdgeEnd(Target->Fin1()), 1e-12);
  EXPECT_NE(&static_cast<TCNFin*>(Source->Fin1())->TangentCurve(),
            &static_cast<TCNFin*>(Target->Fin1())->TangentCurve());
}

TEST(CrossnetEdgeTest, DrawingWithOptionsDrawsTheChosenIndicators) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "S", {{0, 0, 0}, {2, 0, 0}});
  Curve->Update();
  CrossnetEdgeManifold M;
  TCNEdge* E = CrossnetEdgeOnCurve(M, *Curve, Curve->F(0), Curve->F(1));
  // Equal ends make each tangent vector constant along the edge, so the expected tips need no
  // interpolation.
  CrossnetEdgeSetLine(E->Fin1(), {0, 2, 0}, {0, 2, 0});
  CrossnetEdgeSetLine(E->Fin2(), {0, 0, 4}, {0, 0, 4});
  {
    RecordingGraphics View;
    E->DrawWithOptions(View, TCNSurfaceDrawOptions{sdoEdgeSurfaceTangents}, 3);
    // Per fin 101 spokes and 100 links between their tips.
    ASSERT_EQ(402, View.Count(RecordingGraphics::kLine));
    ExpectVector({0, 0, 0}, View.Items[0].Points[0], 1e-9);
    ExpectVector({0, 3, 0}, View.Items[0].Points[1], 1e-9); // P + V L / 2
    ExpectVector({0, 3, 0}, View.Items[2].Points[0], 1e-9); // previous tip to this tip
    TCNBSpline& G = E->Position();
    // The 101 spokes are spaced by one hundredth of the parameter range. Item 0 is the first
    // spoke, item 1 the second, and item 2 the link between their tips.
    const TMVector P1 = G.Ft(G.MinT() + 0.01 * (G.MaxT() - G.MinT()));
    ExpectVector(vecmath::Add(P1, {0, 3, 0}), View.Items[2].Points[1], 1e-9);
    // Fin2's lines start at item 201, and its last spoke is item 400, followed by the last link.
    // It stands at (2, 0, 0) and reaches 4 * 3 / 2 = 6 along Z.
    ExpectVector({2, 0, 6}, View.Items[400].Points[1], 1e-9);
  }
  {
    RecordingGraphics View;
    E->DrawWithOptions(View, TCNSurfaceDrawOptions{sdoEdgeSurfaceNormals}, 3);
    ASSERT_EQ(402, View.Count(RecordingGraphics::kLine));
    // Fin1: unit(V) x -unit(D) = (0,1,0) x (-1,0,0); Fin2: (0,0,1) x (1,0,0).
    ExpectVector({0, 0, 3}, View.Items[0].Points[1], 1e-9);
    // Normals are drawn at the full length 3, since they are built from unit vectors; the
    // tangents' own length and the halving play no part.
    ExpectVector({0, 3, 0}, View.Items[201].Points[1], 1e-9);
  }
  {
    RecordingGraphics View;
    E->DrawWithOptions(View, TCNSurfaceDrawOptions{sdoEdgeTangents}, 3);
    // One arrow for each end of the edge, and no spokes, because neither of the surface indicators
    // was chosen.
    EXPECT_EQ(2, View.Count(RecordingGraphics::kVector));
    EXPECT_EQ(0, View.Count(RecordingGraphics::kLine));
  }
  {
    // Indicators need a tangent curve: Fin2's empty one draws nothing.
    static_cast<TCNFin*>(E->Fin2())->TangentCurve().Clear();
    RecordingGraphics View;
    E->Draw(View);
    // These are the 101 spokes and 100 links of Fin1 alone. The geometry is recorded as another
    // kind of item, so it does not add to the line count.
    EXPECT_EQ(201, View.Count(RecordingGraphics::kLine));
    EXPECT_GE(static_cast<int>(View.Items.size()), 202); // the geometry came first
    // The last item is a spoke's link at the far end: its tip is (2, 0, 0) plus half of (0, 2, 0).
    ExpectVector({2, 1, 0}, View.Items.back().Points[1], 1e-9); // length 1: P + V / 2 at the end
  }
}

} // namespace

