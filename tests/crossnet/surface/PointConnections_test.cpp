/*
 * Exercises point connection infos: trees that link a curve's point to the point it follows and to
 * the points that follow it. Two fixtures build small networks, one a chain of vertex references,
 * the other a bead with two followers. Each test builds a fresh network, reads the tree from a
 * chosen root, and in some cases calls Detach or Attach on it. Those calls change the curves as
 * well as the tree, so the tests check both and fetch points from the curves again afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurveFixture.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/surface/PointConnections.h"
#include "foundation/TestSupport.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddCurve;
using hulvane::testing::CrossnetFakeManager;

// Swaps the point at AIndex for a reference to vertex AVertex of AHost and returns it as a
// non-owning pointer, since the curve takes the object. AVertex must exist on AHost, whose current
// position there is copied.
TCNPointIndexReference* ConnAddVertexRef(TCNCurve& ACurve, int AIndex, TCNCurve& AHost, int AVertex) {
  auto Vertex = std::make_unique<TCNPointIndexReference>(&ACurve);
  Vertex->SetReferencedCurve(&AHost);
  Vertex->SetPointIndex(AVertex);
  Vertex->SetPosition(AHost.GetPoint(AVertex)->Position());
  // The old point moves up one place on insertion and is then deleted there. With AIndex 1 on a
  // two-point curve, the reference lands at 1, the old point at 2, and Delete(2) brings the count
  // back to two.
  auto* Raw = static_cast<TCNPointIndexReference*>(ACurve.Insert(AIndex, std::move(Vertex)));
  ACurve.Delete(AIndex + 1);
  return Raw;
}

// Same swap as ConnAddVertexRef, but a bead is given a position on its host instead of a vertex
// index, so the caller passes a point that lies on AHost.
TCNBead* ConnAddBead(TCNCurve& ACurve, int AIndex, TCNCurve& AHost, const TMVector& APosition) {
  auto Bead = std::make_unique<TCNBead>(&ACurve);
  Bead->SetReferencedCurve(&AHost);
  Bead->SetPosition(APosition);
  auto* Raw = static_cast<TCNBead*>(ACurve.Insert(AIndex, std::move(Bead)));
  ACurve.Delete(AIndex + 1);
  return Raw;
}

// B's first point follows A's vertex 1 and C's last point follows B's; F stands apart.
struct ConnChain {
  CrossnetFakeManager Manager;
  TCNCurve *A, *B, *C, *F;
  ConnChain() {
    A = CrossnetAddCurve(Manager, "A", {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
    // (9, 9, 9) is only a placeholder: the next call replaces that point with one at A's vertex 1,
    // (1, 0, 0).
    B = CrossnetAddCurve(Manager, "B", {{9, 9, 9}, {1, 2, 0}});
    ConnAddVertexRef(*B, 0, *A, 1);
    C = CrossnetAddCurve(Manager, "C", {{1, 0, 5}, {9, 9, 9}});
    // Must come after B's own reference is in place, or the position copied here would be B's
    // placeholder.
    ConnAddVertexRef(*C, 1, *B, 0);
    F = CrossnetAddCurve(Manager, "F", {{5, 5, 5}, {6, 5, 5}});
    // Hosts are updated before the curves that follow them.
    for (TCNCurve* K : {A, B, C, F}) K->Update();
  }
};

TEST(PointConnectionsTest, APointNobodyFollowsStandsAlone) {
  ConnChain N;
  TCNPointConnectionInfo Info(N.F->GetPoint(0));
  EXPECT_EQ(ctNormal, Info.PointType());
  EXPECT_EQ(nullptr, Info.Ancestor());
  EXPECT_EQ(0, Info.Descendants().Count());
  EXPECT_EQ(0, Info.Owned().Count());
  // Connections counts the info itself, while Points, Owned and Curves leave it out.
  EXPECT_EQ(1, Info.Connections().Count());
  EXPECT_EQ(0, Info.Points().Count());
  EXPECT_EQ(0, Info.Curves().Count());
  ExpectVector({5, 5, 5}, Info.Position(), 0);
}

TEST(PointConnectionsTest, AChainOfVertexReferencesFormsOneTree) {
  ConnChain N;
  TCNPoint* BPoint = N.B->GetPoint(0);
  TCNPointConnectionInfo Info(BPoint);
  EXPECT_EQ(ctPointReference, Info.PointType());
  ASSERT_NE(nullptr, Info.Ancestor());
  EXPECT_EQ(N.A->GetPoint(1), Info.Ancestor()->Point());
  EXPECT_EQ(nullptr, Info.Ancestor()->Ancestor());
  ASSERT_EQ(1, Info.Ancestor()->Descendants().Count());
  // The root info is itself a node of the tree, so its ancestor lists that very object and not a
  // copy.
  EXPECT_EQ(&Info, Info.Ancestor()->Descendants().First());
  ASSERT_EQ(1, Info.Descendants().Count());
  EXPECT_EQ(N.C->GetPoint(1), Info.Descendants().First()->Point());
  EXPECT_EQ(2, Info.Owned().Count());
  ASSERT_EQ(2, Info.Points().Count());
  EXPECT_EQ(N.A->GetPoint(1), Info.Points().GetPoint(0));
  EXPECT_EQ(N.C->GetPoint(1), Info.Points().GetPoint(1));
  ASSERT_EQ(2, Info.Curves().Count());
  EXPECT_EQ(N.A, Info.Curves().GetNode(0));
  EXPECT_EQ(N.C, Info.Curves().GetNode(1));
  EXPECT_EQ(N.C, Info.Descendants().GetPointOnCurve(N.C)->Curve());
  // Built from C's end, the same tree.
  TCNPointConnectionInfo FromEnd(N.C->GetPoint(1));
  EXPECT_EQ(N.A->GetPoint(1), FromEnd.Ancestor()->Ancestor()->Point());
}

TEST(PointConnectionsTest, DetachingTheMiddleOfAChainTiesTheRestToTheTop) {
  ConnChain N;
  // Copied by value before Detach, which replaces B's point object.
  const TMVector Where = N.B->GetPoint(0)->Position();
  TCNPointConnectionInfo Info(N.B->GetPoint(0));
  Info.Detach(N.B->GetPoint(0));
  auto* CPoint = dynamic_cast<TCNPointIndexReference*>(N.C->GetPoint(1));
  ASSERT_NE(nullptr, CPoint);
  EXPECT_EQ(N.A, CPoint->ReferencedCurve());
  EXPECT_EQ(1, CPoint->PointIndex());
  // Comparing class addresses demands exactly a plain point; a cast to TCNPoint would also accept
  // a reference.
  EXPECT_EQ(&TCNPoint::ClassInfo, &N.B->GetPoint(0)->ClassType());
  ExpectVector(Where, N.B->GetPoint(0)->Position(), 0);
  // The tree follows: C's point now hangs from A's vertex, B's is cut loose.
  EXPECT_EQ(0, Info.Descendants().Count());
  TCNPointConnection* Top = Info.Ancestor();
  ASSERT_NE(nullptr, Top);
  ASSERT_EQ(1, Top->Descendants().Count());
  EXPECT_EQ(CPoint, Top->Descendants().First()->Point());
  N.A->Update();
  N.C->Update();
  ExpectVector(N.A->GetPoint(1)->Position(), N.C->GetPoint(1)->Position(), 1e-12);
}

TEST(PointConnectionsTest, ThePointsListNeverHoldsPointsTheCurvesReplaced) {
  ConnChain N;
  TCNPointConnectionInfo Info(N.A->GetPoint(1));
  ASSERT_EQ(2, Info.Points().Count());
  // Detaching B's point replaces C's point (now following A) and B's (now plain): a kept list
  // would name freed points.
  Info.Detach(N.B->GetPoint(0));
  // P is only compared with the curves' present points and never dereferenced, so a stale entry
  // shows up as a failed expectation.
  for (int I = 0; I < Info.Points().Count(); ++I) {
    TCNPoint* P = Info.Points().GetPoint(I);
    EXPECT_TRUE(P == N.C->GetPoint(1) || P == N.B->GetPoint(0)) << I;
  }
  ASSERT_EQ(1, Info.Points().Count());
  EXPECT_EQ(N.C->GetPoint(1), Info.Points().GetPoint(0));
  Info.Attach(N.F->GetPoint(0));
  ASSERT_EQ(2, Info.Points().Count());
  EXPECT_EQ(N.F->GetPoint(0), Info.Points().GetPoint(1));
}

TEST(PointConnectionsTest, AttachingRefusesCircularLinks) {
  ConnChain N;
  TCNPointConnectionInfo Info(N.C->GetPoint(1));
  // C depends on A: tying a point of A to C's point would close a loop.
  EXPECT_FALSE(Info.CanAttach(N.A->GetPoint(0)));
  EXPECT_FALSE(Info.CanAttach(N.C->GetPoint(0)));
  EXPECT_TRUE(Info.CanAttach(N.F->GetPoint(0)));
  Info.Attach(N.F->GetPoint(0));
  auto* FPoint = dynamic_cast<TCNPointIndexReference*>(N.F->GetPoint(0));
  ASSERT_NE(nullptr, FPoint);
  // The new follower refers to C, the curve of the info's own point, and not to A at the top of
  // the chain.
  EXPECT_EQ(N.C, FPoint->ReferencedCurve());
  EXPECT_EQ(1, FPoint->PointIndex());
  ASSERT_EQ(1, Info.Descendants().Count());
  EXPECT_EQ(FPoint, Info.Descendants().First()->Point());
  // A parametric-free root without a curve has nothing to attach to.
  TCNPointConnectionInfo Empty(nullptr);
  EXPECT_FALSE(Empty.CanAttach(N.F->GetPoint(1)));
}

// V's first point is a bead on the two-point host H; W1 and W2 follow that bead.
struct ConnBeads {
  CrossnetFakeManager Manager;
  TCNCurve *H, *V, *W1, *W2;
  ConnBeads() {
    H = CrossnetAddCurve(Manager, "H", {{0, 0, 0}, {10, 0, 0}});
    H->Update();
    V = CrossnetAddCurve(Manager, "V", {{9, 9, 9}, {4, 0, 5}});
    ConnAddBead(*V, 0, *H, {4, 0, 0});
    // V is brought up to date before W1 and W2 copy the position of its bead.
    V->Update();
    W1 = CrossnetAddCurve(Manager, "W1", {{9, 9, 9}, {4, 5, 0}});
    ConnAddVertexRef(*W1, 0, *V, 0);
    W2 = CrossnetAddCurve(Manager, "W2", {{4, -5, 0}, {9, 9, 9}});
    ConnAddVertexRef(*W2, 1, *V, 0);
    W1->Update();
    W2->Update();
  }
};

TEST(PointConnectionsTest, ACurveListsItsPointsAndBeadsAlongItself) {
  ConnBeads N;
  TCNCurveConnectionInfo Info(N.H);
  ASSERT_EQ(3, Info.Count());
  EXPECT_EQ(N.H->First(), Info.First()->Point());
  EXPECT_EQ(ctBeadReference, Info.GetPoint(1)->PointType());
  // The middle entry stands for a place on H where H has no point of its own, hence a curve and a
  // position but a null point.
  EXPECT_EQ(nullptr, Info.GetPoint(1)->Point());
  EXPECT_EQ(N.H, Info.GetPoint(1)->Curve());
  ExpectVector({4, 0, 0}, Info.GetPoint(1)->Position(), 1e-9);
  EXPECT_EQ(N.H->Last(), Info.Last()->Point());
  ASSERT_EQ(3, Info.Curves().Count());
  EXPECT_EQ(N.V, Info.Curves().GetNode(0));
  ExpectMessage("List index out of bounds (3)", [&] { Info.GetPoint(3); });

  // W2 touches H only through V's bead, yet naming W2 is enough to find the connection. The caller
  // owns the result.
  std::unique_ptr<TCNPointConnectionInfo> Taken = ExtractPointConnection(N.H, N.W2);
  ASSERT_NE(nullptr, Taken);
  EXPECT_EQ(ctBeadReference, Taken->PointType());
  EXPECT_EQ(nullptr, ExtractPointConnection(N.H, N.H));
}

TEST(PointConnectionsTest, DetachingABeadHandsItsPlaceToAFollower) {
  ConnBeads N;
  std::unique_ptr<TCNPointConnectionInfo> Info = ExtractPointConnection(N.H, N.V);
  ASSERT_NE(nullptr, Info);
  ASSERT_EQ(1, Info->Descendants().Count());
  TCNPointConnection* BeadConnection = Info->Descendants().First();
  EXPECT_EQ(2, BeadConnection->Descendants().Count());
  Info->Detach(N.V->GetPoint(0));
  EXPECT_EQ(&TCNPoint::ClassInfo, &N.V->GetPoint(0)->ClassType());
  // The first follower takes over as the bead on H and the second is tied to it. In a chain of
  // vertex references, the follower goes to the ancestor's vertex instead.
  auto* First = dynamic_cast<TCNBead*>(N.W1->GetPoint(0));
  ASSERT_NE(nullptr, First);
  EXPECT_EQ(N.H, First->ReferencedCurve());
  auto* Second = dynamic_cast<TCNPointIndexReference*>(N.W2->GetPoint(1));
  ASSERT_NE(nullptr, Second);
  EXPECT_EQ(N.W1, Second->ReferencedCurve());
  EXPECT_EQ(0, Second->PointIndex());
  ASSERT_EQ(1, Info->Descendants().Count());
  EXPECT_EQ(First, Info->Descendants().First()->Point());
  // Recomputes the new bead from H, showing that it kept the old place at x = 4.
  N.W1->Update();
  ExpectVector({4, 0, 0}, First->Position(), 1e-9);
}

} // namespace
