#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurveFixture.h"
#include "crossnet/network/CrossnetParameters.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/network/CrossnetSnapQuery.h"
#include "foundation/TestSupport.h"
#include "support/RecordingGraphics.h"
#include "view3d/ViewCursors.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddCurve;
using hulvane::testing::CrossnetFakeManager;
using hulvane::testing::CrossnetSelect;
using hulvane::testing::RecordingGraphics;

TCNPointIndexReference* SnapAddVertexRef(TCNCurve& ACurve, int AIndex, TCNCurve& AHost, int AVertex) {
  auto Vertex = std::make_unique<TCNPointIndexReference>(&ACurve);
  Vertex->SetReferencedCurve(&AHost);
  Vertex->SetPointIndex(AVertex);
  Vertex->SetPosition(AHost.GetPoint(AVertex)->Position());
  auto* Raw = static_cast<TCNPointIndexReference*>(ACurve.Insert(AIndex, std::move(Vertex)));
  ACurve.Delete(AIndex + 1);
  return Raw;
}

TCNBead* SnapAddBead(TCNCurve& ACurve, int AIndex, TCNCurve& AHost, const TMVector& APosition) {
  auto Bead = std::make_unique<TCNBead>(&ACurve);
  Bead->SetReferencedCurve(&AHost);
  Bead->SetPosition(APosition);
  auto* Raw = static_cast<TCNBead*>(ACurve.Insert(AIndex, std::move(Bead)));
  ACurve.Delete(AIndex + 1);
  return Raw;
}

// The edited curve A lies far off in Z = 5 at the left; B runs from (10, 0) to (20, 0) with a vertex in
// the middle. The view has 10 pixels per unit, so B's vertices are at pixels (100, 0), (150, 0) and
// (200, 0).
struct SnapNetwork {
  CrossnetFakeManager Manager;
  RecordingGraphics View;
  TCNCurve* A;
  TCNCurve* B;
  SnapNetwork() {
    A = CrossnetAddCurve(Manager, "A", {{-20, 30, 5}, {-10, 30, 5}, {-5, 35, 5}});
    B = CrossnetAddCurve(Manager, "B", {{10, 0, 0}, {15, 1, 0}, {20, 0, 0}});
    TCNInterpolateConstraint::Class().AddConstraint(*B, 1, true);
    A->Update();
    B->Update();
  }
  TCNRelationshipQuery Ask(TCNSnapQuery& Q, TPoint S) { return Q.SnapQuery(S, View.ScreenToWorld(S)); }
};

TEST(CrossnetSnapQueryTest, AVertexSnapsWithinThirtyPixelsOnly) {
  SnapNetwork N;
  CrossnetSelect(*N.A, {1});
  TCNSnapQuery Q(N.A, &N.View, {stoPoint});
  ExpectVector({-10, 30, 5}, Q.SelectedPointInitialPosition(), 0);
  // B's last vertex is at pixel (200, 0); 29 pixels below it still snaps.
  TCNRelationshipQuery R = N.Ask(Q, {200, 29});
  EXPECT_EQ(rtqPoint, R.RelationshipType);
  EXPECT_EQ(N.B, R.Node);
  EXPECT_EQ(2, R.PointIndex);
  EXPECT_EQ(N.A->GetPoint(1), R.Point);
  EXPECT_DOUBLE_EQ(29, R.ScreenDistance);
  EXPECT_EQ(crLink, Q.Cursor());
  R = N.Ask(Q, {200, 30});
  EXPECT_EQ(rtqNone, R.RelationshipType);
  EXPECT_EQ(crDefault, Q.Cursor());
}

TEST(CrossnetSnapQueryTest, TheOptionsDecideWhichRelationshipsCanArise) {
  struct Case {
    TCNSnapTypeOptions Options;
    TPoint Screen;
    TCNRelationshipTypeQuery Expected;
  };
  // (125, -5) is near B between its vertices (25 pixels from the nearest); (150, -12) is 2 pixels from
  // the middle vertex.
  const std::vector<Case> Cases = {
      {{stoPoint, stoBead}, {150, -12}, rtqPoint}, {{stoBead}, {150, -12}, rtqBead},
      {{stoPoint}, {150, -12}, rtqPoint},          {{stoPoint, stoBead}, {125, -5}, rtqPoint},
      {{stoBead}, {125, -5}, rtqBead},             {{}, {150, -12}, rtqNone},
      {{stoBead}, {125, -80}, rtqNone},
  };
  for (const Case& C : Cases) {
    SnapNetwork N;
    TCNSnapQuery Q(N.A, &N.View, C.Options);
    EXPECT_EQ(C.Expected, N.Ask(Q, C.Screen).RelationshipType) << C.Screen.X << "," << C.Screen.Y;
  }
}

TEST(CrossnetSnapQueryTest, VerticesSortBeforeBeadsWhateverTheDistance) {
  TCNRelationshipQuery Vertex, Bead, Near, Far;
  Vertex.RelationshipType = rtqPoint;
  Vertex.WorldDistance = 10;
  Bead.RelationshipType = rtqBead;
  Bead.WorldDistance = 1;
  Near.RelationshipType = rtqNone;
  Near.WorldDistance = 0.5;
  Far.RelationshipType = rtqParametricPoint;
  Far.WorldDistance = 20;
  TCNRelationshipQueries List;
  List.Add(Far);
  List.Add(Bead);
  List.Add(Vertex);
  List.Add(Near);
  List.Sort();
  ASSERT_EQ(4, List.Count());
  // The vertex beats the bead; the others are placed by distance alone.
  EXPECT_EQ(rtqNone, List.GetQuery(0).RelationshipType);
  EXPECT_EQ(rtqPoint, List.GetQuery(1).RelationshipType);
  EXPECT_EQ(rtqBead, List.GetQuery(2).RelationshipType);
  EXPECT_EQ(rtqParametricPoint, List.GetQuery(3).RelationshipType);
  EXPECT_LT(CompareRelationshipQueries(Vertex, Bead), 0);
  EXPECT_GT(CompareRelationshipQueries(Bead, Vertex), 0);
  EXPECT_EQ(0, CompareRelationshipQueries(Bead, Bead));
  EXPECT_EQ(rtqNone, List.First().RelationshipType);
}

TEST(CrossnetSnapQueryTest, TheFirstOfAnEmptyListIsAFreshEmptyRecord) {
  TCNRelationshipQueries List;
  TCNRelationshipQuery Q = List.First();
  EXPECT_EQ(rtqNone, Q.RelationshipType);
  EXPECT_EQ(nullptr, Q.Node);
  EXPECT_EQ(nullptr, Q.Point);
  EXPECT_FALSE(IsValidBeadAddress(Q.BeadAddress));
  EXPECT_EQ(-1, Q.PointIndex);
  ExpectMessage("List index out of bounds (0)", [&] { List.GetQuery(0); });
}

TEST(CrossnetSnapQueryTest, TwoSelectedPointsNeverSnap) {
  SnapNetwork N;
  CrossnetSelect(*N.A, {0, 1});
  TCNSnapQuery Q(N.A, &N.View, {stoPoint, stoBead});
  EXPECT_EQ(-1, Q.SelectedPointIndex());
  EXPECT_EQ(nullptr, Q.SelectedPoint());
  for (TPoint S : {TPoint{150, -10}, TPoint{200, 0}, TPoint{125, -5}}) {
    EXPECT_EQ(rtqNone, N.Ask(Q, S).RelationshipType);
    EXPECT_EQ(crDefault, Q.Cursor());
  }
}

TEST(CrossnetSnapQueryTest, DraggingABeadAwayUnlinksIt) {
  SnapNetwork N;
  TCNBead* Bead = SnapAddBead(*N.A, 1, *N.B, {12, 0.5, 0});
  N.A->Update();
  CrossnetSelect(*N.A, {1});
  TCNSnapQuery Q(N.A, &N.View, {stoPoint, stoBead});
  const TPoint S{-300, 400};
  TCNRelationshipQuery R = N.Ask(Q, S);
  EXPECT_EQ(rtqUnlink, R.RelationshipType);
  EXPECT_EQ(Bead, R.Point);
  EXPECT_EQ(S, R.ScreenPoint);
  ExpectVector(N.View.ScreenToWorld(S), R.WorldPoint, 0);
  EXPECT_EQ(25, Q.Cursor());
  // Back over its own host the bead is already where it belongs: nothing to do, default cursor.
  R = N.Ask(Q, N.View.WorldToScreen(Bead->Position()));
  EXPECT_EQ(rtqNone, R.RelationshipType);
  EXPECT_EQ(Bead, R.Point);
  EXPECT_EQ(crDefault, Q.Cursor());
  // Applying the unlink leaves a plain point where the cursor is.
  R = N.Ask(Q, S);
  TCNPoint* Plain = ChangeRelationship(*N.A, R);
  ASSERT_NE(nullptr, Plain);
  EXPECT_EQ(&TCNPoint::ClassInfo, &Plain->ClassType());
  ExpectVector(R.WorldPoint, Plain->Position(), 0);
  EXPECT_EQ(csUpdateSegments, N.A->Status());
}

TEST(CrossnetSnapQueryTest, TheEditedCurveAndItsDependantsAreNoCandidates) {
  SnapNetwork N;
  TCNCurve* C = CrossnetAddCurve(N.Manager, "C", {{0, 0, 0}, {1, 1, 0}});
  SnapAddVertexRef(*C, 0, *N.A, 0);
  TCNCurve* D = CrossnetAddCurve(N.Manager, "D", {{0, 0, 0}, {1, 2, 0}});
  SnapAddVertexRef(*D, 0, *C, 0);
  TCNTopologyPoint* T = N.Manager.Add<TCNTopologyPoint>("T");
  T->SetPosition({40, 40, 0});
  TCNSnapQuery Q(N.A, &N.View, {stoPoint, stoBead});
  N.Ask(Q, {0, 0});
  std::vector<TCNNode*> Nodes;
  for (int I = 0; I < Q.Count(); ++I) Nodes.push_back(Q.GetQuery(I)->Node);
  EXPECT_EQ(2, Q.Count());
  EXPECT_NE(Nodes.end(), std::find(Nodes.begin(), Nodes.end(), N.B));
  EXPECT_NE(Nodes.end(), std::find(Nodes.begin(), Nodes.end(), T));
  // A handler can refuse a node.
  Q.SetOnValidateSnap([&](TObject*, TCNNode* Node, bool& Allow) { Allow = Node != N.B; });
  N.Ask(Q, {0, 0});
  ASSERT_EQ(1, Q.Count());
  EXPECT_EQ(T, Q.GetQuery(0)->Node);
}

TEST(CrossnetSnapQueryTest, ATopologyPointGivesAParametricReference) {
  SnapNetwork N;
  TCNTopologyPoint* T = N.Manager.Add<TCNTopologyPoint>("T");
  T->SetPosition({40, 40, 0});
  CrossnetSelect(*N.A, {2});
  TCNSnapQuery Q(N.A, &N.View, {stoPoint});
  TCNRelationshipQuery R = N.Ask(Q, {405, -395});
  ASSERT_EQ(rtqParametricPoint, R.RelationshipType);
  EXPECT_EQ(T, R.Node);
  TCNPoint* P = ChangeRelationship(*N.A, R);
  ASSERT_NE(nullptr, P);
  EXPECT_TRUE(P->InheritsFrom(TCNParametricReferencePoint::ClassInfo));
  ExpectVector({40, 40, 0}, P->Position(), 1e-12);
}

TEST(CrossnetSnapQueryTest, SnappingOntoACurveThatDependsOnTheEditedOneIsRefused) {
  SnapNetwork N;
  // C follows A's first vertex, so C depends on A; C also follows B's middle vertex. Snapping A's
  // last point onto B's middle vertex is redirected to C's reference, which would close a loop.
  TCNCurve* C = CrossnetAddCurve(N.Manager, "C", {{0, 0, 0}, {1, 1, 0}});
  SnapAddVertexRef(*C, 0, *N.A, 0);
  SnapAddVertexRef(*C, 1, *N.B, 1);
  C->Update();
  CrossnetSelect(*N.A, {2});
  TCNSnapQuery Q(N.A, &N.View, {stoPoint, stoBead});
  TCNRelationshipQuery R = N.Ask(Q, {151, -10});
  EXPECT_EQ(rtqHeirarchyViolation, R.RelationshipType);
  EXPECT_EQ(C, R.Node);
  EXPECT_EQ(1, R.PointIndex);
  EXPECT_EQ(crDefault, Q.Cursor());
  EXPECT_EQ(nullptr, ChangeRelationship(*N.A, R));
}

TEST(CrossnetSnapQueryTest, ResolvingRedirectsToTheFollowerAndClimbsReferenceChains) {
  SnapNetwork N;
  // C follows B's vertex 1; D follows C's reference. A new link to B's vertex goes through C; a
  // link to D's reference goes one step up, to C's.
  TCNCurve* C = CrossnetAddCurve(N.Manager, "C", {{0, 0, 0}, {1, 1, 0}});
  SnapAddVertexRef(*C, 1, *N.B, 1);
  TCNCurve* D = CrossnetAddCurve(N.Manager, "D", {{0, 0, 0}, {3, 1, 0}});
  SnapAddVertexRef(*D, 0, *C, 1);
  TCNRelationshipQuery Q;
  Q.RelationshipType = rtqPoint;
  Q.Node = N.B;
  Q.PointIndex = 1;
  TCNSnapQuery::ResolvePointReferenceHierarchy(N.A, Q);
  EXPECT_EQ(rtqPoint, Q.RelationshipType);
  EXPECT_EQ(C, Q.Node);
  EXPECT_EQ(1, Q.PointIndex);
  TCNCurve* E = CrossnetAddCurve(N.Manager, "E", {{0, 0, 0}, {3, 4, 0}});
  SnapAddVertexRef(*E, 1, *D, 0);
  Q.Node = E;
  Q.PointIndex = 1;
  TCNSnapQuery::ResolvePointReferenceHierarchy(N.A, Q);
  EXPECT_EQ(C, Q.Node);
  EXPECT_EQ(1, Q.PointIndex);
  // Against C itself the same link is circular.
  Q.Node = N.B;
  Q.PointIndex = 1;
  TCNSnapQuery::ResolvePointReferenceHierarchy(C, Q);
  EXPECT_EQ(rtqHeirarchyViolation, Q.RelationshipType);
}

} // namespace
