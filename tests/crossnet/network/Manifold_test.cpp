// The half-edge manifold: objects from the factories, containers, adding, splitting and joining
// edges, face subdivision, struts, deleting and contracting edges, searches, normals, drawing.
#include "crossnet/network/Manifold.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "crossnet/network/ManifoldFixture.h"
#include "foundation/InOutError.h"
#include "foundation/TestSupport.h"
#include "support/RecordingGraphics.h"

namespace hulvane::testing {
namespace {

// Exercises the half-edge manifold on small shapes whose counts and links can be worked out by
// hand. An edge has two fins, one at each end, and a face is a closed loop of fins joined by Next
// and Last, where a fin stands at the vertex its loop walks to. Tests build shapes with the
// fixture, make one change, then check counts, loop order and the fin conventions. Refused
// operations are mostly bracketed by link snapshots or counts, to show that the error came before
// the change. The square's corners run counter-clockwise about +Z, which fixes the expected signs
// of normals.
const std::vector<TMVector> ManifoldUnitSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// Two triangles A B C and A C D over the unit square, with the boundary face around them.
struct TManifoldTwoTriangles {
  // The manifold holds the objects behind these pointers, so a pointer must not be followed once a
  // test has deleted its vertex, edge or face.
  TManifold M;
  TVertex *A, *B, *C, *D;
  TFace *T1, *T2, *Outside;
  TManifoldTwoTriangles() {
    A = M.AddVertex(0, 0, 0);
    B = M.AddVertex(1, 0, 0);
    C = M.AddVertex(1, 1, 0);
    D = M.AddVertex(0, 1, 0);
    // This triangle makes the diagonal from C to A, with Fin1 at C and Fin2 at A. T1 walks to A
    // and so takes Fin2; T2 reuses the edge, walks to C and takes Fin1. The edge deletion test
    // relies on this.
    T1 = AddManifoldPolygon(M, {A, B, C});
    T2 = AddManifoldPolygon(M, {A, C, D});
    // The reversed loop takes the four fins on the rim that the triangles left free, so that
    // afterwards both sides of the five edges lie in a face.
    Outside = AddManifoldBoundary(M, {A, B, C, D});
  }
};

TEST(Manifold, CoincidentVerticesStayTwoAndLocationFindsTheFirstWithinTolerance) {
  TManifold M;
  TVertex* First = M.AddVertex(0, 0, 0);
  TVertex* Second = M.AddVertex(0, 0, 0);
  EXPECT_EQ(2, M.Vertices().Count());
  EXPECT_NE(First, Second);
  struct Case {
    TMVector Point;
    bool Found;
  };
  // The tolerance is strict and applies to each axis on its own: a difference of 0.005 fails,
  // while (0.004, 0.004, 0.004) is found although it lies about 0.0069 away.
  const Case Cases[] = {{{0.0049, 0, 0}, true},  {{0, -0.0049, 0}, true}, {{0, 0, 0.0049}, true},
                        {{0.005, 0, 0}, false},  {{0, 0.005, 0}, false},  {{0, 0, -0.005}, false},
                        {{0.004, 0.004, 0.004}, true}};
  for (const Case& C : Cases) {
    // Both vertices qualify equally, so the answer must be the one that comes first in the list.
    EXPECT_EQ(C.Found ? First : nullptr, M.Vertices().GetVertexByLocation(C.Point)) << VectorToString(C.Point);
    EXPECT_EQ(C.Found ? First : nullptr, M.FindVertex(C.Point, 0.005)) << VectorToString(C.Point);
  }
}

// The locator answers as the list's own search does: the first vertex within the tolerance, for
// places on both sides of its cells' borders, in clusters where several vertices qualify, and for
// places it cannot give a cell (those it hands to the list's search).
TEST(Manifold, TheVertexLocatorFindsWhatTheListsOwnSearchFinds) {
  TManifold M;
  TVertexLocator Locator(M.Vertices());
  // The fixed seed repeats the same sequence of places on each run, so that a failure can be
  // reproduced.
  std::mt19937 Random(7);
  std::uniform_real_distribution<double> Coordinate(-0.05, 0.05), Near(-0.006, 0.006);
  std::vector<TMVector> Asked;
  // Both searches run before anything is added, so they see the same list. A vertex is made only
  // where none was found, and it must be handed to the locator as well, since the manifold and the
  // locator are filled separately here.
  const auto Ask = [&](const TMVector& P) {
    Asked.push_back(P);
    TVertex* V = Locator.Find(P);
    EXPECT_EQ(M.Vertices().GetVertexByLocation(P), V) << VectorToString(P);
    if (V == nullptr) Locator.Add(M.AddVertex(P));
  };
  // Dense enough that most places have several vertices within reach, and each added vertex is
  // asked again from just inside and just outside the tolerance along each axis.
  for (int I = 0; I < 3000; ++I) {
    const TMVector P{Coordinate(Random), Coordinate(Random), Coordinate(Random)};
    Ask(P);
    Ask({P.X + Near(Random), P.Y + Near(Random), P.Z + Near(Random)});
    for (double D : {0.0049999, 0.005, -0.0049999, -0.005}) {
      Ask({P.X + D, P.Y, P.Z});
      Ask({P.X, P.Y + D, P.Z});
      Ask({P.X, P.Y, P.Z + D});
    }
  }
  // Exactly on cell borders (multiples of twice the tolerance), and places without a cell.
  for (double X : {0.0, 0.01, -0.01, 0.005, 0.015})
    for (double D : {0.0, 1e-12, -1e-12}) Ask({X + D, 0.01 - D, -0.01 + D});
  // The first call finds nothing and adds the vertex; the second must then find it, even though a
  // place this far out has no cell.
  Ask({1e300, 0, 0});
  Ask({1e300, 0, 0});
  Ask({std::numeric_limits<double>::quiet_NaN(), 0, 0});
  EXPECT_GT(M.Vertices().Count(), 100);
  // The loops ask 3000 x 14 + 15 + 3 = 42018 places, so the count must stay below 10504. With the
  // lower bound this shows that both hits and misses occurred often enough to make the comparison
  // worth something.
  EXPECT_LT(M.Vertices().Count(), static_cast<int>(Asked.size()) / 4);
  // A locator made over a list it did not build finds the same.
  TVertexLocator Later(M.Vertices());
  // The list is complete now, so places that found nothing when first asked may have a match. The
  // answers are therefore compared with a new list search, not with the earlier results.
  for (const TMVector& P : Asked) EXPECT_EQ(M.Vertices().GetVertexByLocation(P), Later.Find(P)) << VectorToString(P);
}

TEST(Manifold, AddEdgePutsFin1OnTheFirstVertexAndListsTheEdgeAtBoth) {
  TManifold M;
  TVertex* A = M.AddVertex(0, 0, 0);
  TVertex* B = M.AddVertex(3, 4, 0);
  TEdge* E = M.AddEdge(A, B);
  EXPECT_EQ(A, E->Fin1()->Vertex());
  EXPECT_EQ(B, E->Fin2()->Vertex());
  EXPECT_TRUE(A->Contains(E));
  EXPECT_TRUE(B->Contains(E));
  EXPECT_EQ(nullptr, E->Fin1()->Next());
  EXPECT_EQ(nullptr, E->Fin1()->Face());
  EXPECT_DOUBLE_EQ(5, E->Length());
  // The tangent is the unit vector from the fin's own vertex towards the other end: (3, 4, 0) / 5
  // for Fin1 and its opposite for Fin2.
  ExpectVector({0.6, 0.8, 0}, E->Fin1()->Tangent());
  ExpectVector({-0.6, -0.8, 0}, E->Fin2()->Tangent());
  EXPECT_EQ(B, E->OtherVertex(A));
  // An unknown vertex gives null here, whereas GetFin and GetFinbyIndex raise, so callers must
  // handle the two differently.
  EXPECT_EQ(nullptr, E->OtherVertex(nullptr));
  EXPECT_EQ(E->Fin2(), E->OtherFin(E->Fin1()));
  EXPECT_EQ(E->Fin2(), E->GetFinbyIndex(1));
  ExpectMessage("TEdge.GetFin - End for vertex index not found", [&] { E->GetFinbyIndex(2); });
  TVertex* Elsewhere = M.AddVertex(9, 9, 9);
  ExpectMessage("TEdge.GetFin - End for vertex not found, edge not connected to vertex", [&] { E->GetFin(Elsewhere); });
  // The search ignores direction: the edge was made from A to B and is found from B to A.
  EXPECT_EQ(E, M.FindEdge(B, A));
  EXPECT_EQ(nullptr, M.FindEdge(A, Elsewhere));
}

TEST(Manifold, AddFaceOfATriangleListsItsFinsFromNext) {
  TManifold M;
  TVertex* A = M.AddVertex(0, 0, 0);
  TVertex* B = M.AddVertex(1, 0, 0);
  TVertex* C = M.AddVertex(0, 1, 0);
  // Fin2 stands at the second vertex given, so F, G and H stand at A, B and C. Linked in that
  // order they walk the triangle counter-clockwise.
  TFin* F = M.AddEdge(C, A)->Fin2();
  TFin* G = M.AddEdge(A, B)->Fin2();
  TFin* H = M.AddEdge(B, C)->Fin2();
  for (auto [X, Y] : {std::pair{F, G}, std::pair{G, H}, std::pair{H, F}}) {
    X->SetNext(Y);
    Y->SetLast(X);
  }
  TFace* Face = M.AddFace(F);
  ASSERT_EQ(3, Face->Count());
  // The face lists the fin after the given one first, so starting from F gives G, H, F.
  EXPECT_EQ(G, Face->GetFin(0));
  EXPECT_EQ(H, Face->GetFin(1));
  EXPECT_EQ(F, Face->GetFin(2));
  ExpectManifoldConventions(M);
  // G already belongs to the first face. The count below shows that the refused call leaves no
  // second face behind.
  ExpectMessage("TManiFold.AddFace - Partial Empty Fin Cycle Found", [&] { M.AddFace(G); });
  EXPECT_EQ(1, M.Faces().Count());
}

TEST(Manifold, AddFaceOfVerticesStartsAtTheSecondVertexAndRefusesWhatItCannotLink) {
  TManifold M;
  TManifoldPolygon P = AddManifoldPolygonWithBoundary(M, ManifoldUnitSquare);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 0}), ManifoldLoopIndices(*P.Face));
  EXPECT_EQ((std::vector<int>{2, 1, 0, 3}), ManifoldLoopIndices(*P.Outside));
  ExpectManifoldConventions(M);
  // The four edges exist already, so nothing is added, but their fins in this direction belong to
  // P.Face and cannot be taken again.
  ExpectMessage("TManiFold.AddFace - Partial Empty Fin Cycle Found", [&] { AddManifoldPolygon(M, P.Vertices); });

  // Vertices that no edge joins are refused before any fin is relinked.
  TVertex* Loose = M.AddVertex(5, 5, 0);
  const TManifoldLinkSnapshot Before = ManifoldLinks(M);
  // The numbers in the message are places in this list, not vertex indices: 2 is Loose, whose
  // index is 4. Loose is not joined to its predecessor either, but the closing pair from last to
  // first is the one reported.
  std::vector<TVertex*> Open = {P.Vertices[0], P.Vertices[1], Loose};
  ExpectMessage("TManifold.AddFace - No edge joins vertices 2 and 0 of the list",
                [&] { M.AddFace(std::span<TVertex* const>(Open.data(), Open.size())); });
  ExpectMessage("TManifold.AddFace - No vertices given", [&] { M.AddFace(std::span<TVertex* const>()); });
  EXPECT_EQ(Before, ManifoldLinks(M));
}

TEST(Manifold, AddFaceOfAnOpenChainRaisesInsteadOfWalkingOffIt) {
  TManifold M;
  TVertex* A = M.AddVertex(0, 0, 0);
  TVertex* B = M.AddVertex(1, 0, 0);
  TVertex* C = M.AddVertex(2, 0, 0);
  TFin* F = M.AddEdge(A, B)->Fin2();
  TFin* G = M.AddEdge(B, C)->Fin2();
  F->SetNext(G);
  // F leads to G and G leads nowhere, so the walk has to stop at a null Next before it gets back
  // to F.
  ExpectMessage("TManifold.AddFace - Fin loop is not closed", [&] { M.AddFace(F); });
  // A walk that runs into a cycle without its start.
  G->SetNext(G);
  // Now the walk goes F, G, G, G and never meets F again. Waiting only for the start or for null
  // would loop forever.
  ExpectMessage("TManifold.AddFace - Fin loop is not closed", [&] { M.AddFace(F); });
  EXPECT_EQ(0, M.Faces().Count());
}

TEST(Manifold, SplittingAnEdgeOfAFourEdgeLoopGivesFiveEdgesInTheSameValidFace) {
  TManifold M;
  TManifoldPolygon P = AddManifoldPolygonWithBoundary(M, ManifoldUnitSquare);
  // The edge was made from corner 0 to corner 1, so its Fin2 lies in P.Face and its Fin1 in the
  // boundary face.
  TEdge* E = M.FindEdge(P.Vertices[0], P.Vertices[1]);
  const TEdgeSubDivisionResult R = E->SubDivide({0.5, 0, 0});
  EXPECT_EQ(E, R.OldEdge);
  EXPECT_EQ(5, M.Vertices().Count());
  EXPECT_EQ(5, M.Edges().Count());
  EXPECT_EQ(2, M.Faces().Count());
  // The split edge borders both faces, so each loop gains one fin and grows from 4 to 5.
  EXPECT_EQ(5, P.Face->Count());
  EXPECT_EQ(5, P.Outside->Count());
  // The old edge keeps its Fin1 end and gives up its Fin2 end: it now runs from corner 0 to the
  // new vertex, and the new edge covers the rest up to corner 1.
  EXPECT_EQ(P.Vertices[0], E->Fin1()->Vertex());
  EXPECT_EQ(R.NewVertex, E->Fin2()->Vertex());
  EXPECT_EQ(R.NewVertex, R.NewEdge->Fin1()->Vertex());
  EXPECT_EQ(P.Vertices[1], R.NewEdge->Fin2()->Vertex());
  EXPECT_FALSE(P.Vertices[1]->Contains(E));
  // The new vertex lies between the old ends in the loop (the walk starts at the split fin).
  EXPECT_EQ((std::vector<int>{4, 1, 2, 3, 0}), ManifoldLoopIndices(*P.Face));
  EXPECT_NO_THROW(P.Face->Validate());
  ExpectManifoldConventions(M);

  // Joining at the new vertex undoes the split.
  E->JoinToNext(E->Fin2());
  EXPECT_EQ(4, M.Vertices().Count());
  EXPECT_EQ(4, M.Edges().Count());
  // The fin passed to the join names the end that is dissolved. The old edge survives and reaches
  // corner 1 again, while R.NewEdge and R.NewVertex have left the manifold and must not be used.
  EXPECT_EQ(P.Vertices[1], E->Fin2()->Vertex());
  EXPECT_EQ(4, P.Face->Count());
  ExpectManifoldConventions(M);
}

TEST(Manifold, SplittingAFreeEdgeLinksNothing) {
  TManifold M;
  TVertex* A = M.AddVertex(0, 0, 0);
  TVertex* B = M.AddVertex(2, 0, 0);
  TEdge* E = M.AddEdge(A, B);
  const TEdgeSubDivisionResult R = E->SubDivide({1, 0, 0});
  EXPECT_EQ(3, M.Vertices().Count());
  // The old fins had no Next, Last or face, so there is no loop to insert the new fins into and
  // the two halves meet only through their shared vertex.
  EXPECT_EQ(nullptr, R.NewEdge->Fin1()->Next());
  EXPECT_EQ(nullptr, E->Fin2()->Next());
  EXPECT_EQ(R.NewEdge, M.FindEdge(R.NewVertex, B));
}

TEST(Manifold, JoinToNextRefusesAVertexOfThreeEdgesAndChangesNothing) {
  TManifold M;
  AddManifoldGrid(M, 2);
  // With N = 2 the index is 3j + i, so 1 is the middle of the bottom side. Its edges go to (0, 0),
  // (2, 0) and (1, 1), and dissolving it would leave the third edge without an end.
  TVertex* V = M.Vertices().GetVertex(1); // (1, 0): three edges
  ASSERT_EQ(3, V->Count());
  TEdge* E = V->FirstEdge();
  const TManifoldLinkSnapshot Before = ManifoldLinks(M);
  ExpectMessage("TEdge.JoinToNext - Can only join to next edge if there is only two edges at the next vertex",
                [&] { E->JoinToNext(E->GetFin(V)); });
  EXPECT_EQ(Before, ManifoldLinks(M));
}

TEST(Manifold, JoinToNextRefusesBrokenLinksBeforeChangingAnything) {
  TManifold M;
  TVertex* A = M.AddVertex(0, 0, 0);
  TVertex* B = M.AddVertex(1, 0, 0);
  TVertex* C = M.AddVertex(2, 0, 0);
  TEdge* E = M.AddEdge(A, B);
  M.AddEdge(B, C);
  const TManifoldLinkSnapshot Before = ManifoldLinks(M);
  // B has exactly two edges, so the check on their number passes. The fins were never linked into
  // loops, and that is what must stop the join.
  ExpectMessage("TEdge.JoinToNext - Fin loops beyond the next edge are not closed", [&] { E->JoinToNext(E->Fin2()); });
  ExpectMessage("TEdge.JoinToNext - Fin does not belong to this edge", [&] { E->JoinToNext(nullptr); });
  EXPECT_EQ(Before, ManifoldLinks(M));
}

TEST(Manifold, SubdividingAQuadrilateralBetweenOppositeCornersGivesTwoTrianglesWithTheOldBoundaryFlag) {
  for (bool Boundary : {false, true}) {
    TManifold M;
    TManifoldPolygon P = AddManifoldPolygonWithBoundary(M, ManifoldUnitSquare);
    // The flag is set by hand so that both values are tried; the new face must copy it from the
    // face it was cut from.
    P.Face->SetBoundary(Boundary);
    const TFaceSubdivisionResult R = P.Face->Subdivide(P.Vertices[0], P.Vertices[2]);
    EXPECT_EQ(P.Face, R.OldFace);
    // The four old fins and the two of the new edge make six, three for each face.
    EXPECT_EQ(3, R.OldFace->Count());
    EXPECT_EQ(3, R.NewFace->Count());
    EXPECT_EQ(Boundary, R.NewFace->Boundary());
    EXPECT_EQ(3, M.Faces().Count());
    EXPECT_EQ(5, M.Edges().Count());
    EXPECT_EQ(P.Vertices[0], R.NewEdge->Fin1()->Vertex());
    EXPECT_EQ(P.Vertices[2], R.NewEdge->Fin2()->Vertex());
    // The new edge's Fin2 stands at corner 2, so its loop arrives from corner 0. The fin before it
    // is therefore the one standing at corner 0, which the result reports as Fin1.
    EXPECT_EQ(R.Fin1, R.NewEdge->Fin2()->Last());
    ExpectManifoldConventions(M);
  }
}

TEST(Manifold, SubdivisionRefusesVerticesAndFinsOutsideTheFace) {
  TManifold M;
  TManifoldPolygon P = AddManifoldPolygonWithBoundary(M, ManifoldUnitSquare);
  TVertex* Loose = M.AddVertex(5, 5, 0);
  ExpectMessage("TFace.SubDivide - Vertex1 is not part of face", [&] { P.Face->Subdivide(Loose, P.Vertices[2]); });
  ExpectMessage("TFace.SubDivide - Vertex2 is not part of face", [&] { P.Face->Subdivide(P.Vertices[0], Loose); });
  TFin* Outer = P.Outside->First();
  // This is the form that takes fins. The outer fin is valid but lies in the boundary's loop, and
  // cutting between two different loops would not divide a face.
  ExpectMessage("TFace.SubDivide - Fin1 is not part of face", [&] { P.Face->Subdivide(Outer, P.Face->First()); });
  EXPECT_EQ(2, M.Faces().Count());
  EXPECT_EQ(4, M.Edges().Count());
}

TEST(Manifold, DeleteEdgeKeepsTheOrdinaryFaceAgainstABoundaryAndFin1sFaceBetweenOrdinaryOnes) {
  {
    TManifoldTwoTriangles S;
    TEdge* Diagonal = S.M.FindEdge(S.A, S.C);
    ASSERT_EQ(S.T2, Diagonal->Fin1()->Face());
    S.M.DeleteEdge(Diagonal);
    ASSERT_EQ(2, S.M.Faces().Count());
    EXPECT_TRUE(S.M.Faces().Contains(S.T2));
    EXPECT_TRUE(S.M.Faces().Contains(S.Outside));
    // Each triangle loses its fin on the diagonal: 3 + 3 - 2 = 4.
    EXPECT_EQ(4, S.T2->Count());
    EXPECT_EQ(4, S.M.Edges().Count());
    ExpectManifoldConventions(S.M);
  }
  {
    TManifoldTwoTriangles S;
    // Fin1 of this edge stands at A and lies in the boundary face. Keeping Fin1's face would
    // therefore keep the boundary, so the ordinary face has to take precedence.
    S.M.DeleteEdge(S.M.FindEdge(S.A, S.B));
    ASSERT_EQ(2, S.M.Faces().Count());
    EXPECT_TRUE(S.M.Faces().Contains(S.T1));
    EXPECT_TRUE(S.M.Faces().Contains(S.T2));
    // The ordinary face takes in the boundary face's other fins.
    EXPECT_EQ(5, S.T1->Count());
    ExpectManifoldConventions(S.M);
  }
}

TEST(Manifold, DeleteEdgeWithAFaceOnOneSideOnlyDeletesThatFaceAndLeftoverVertices) {
  TManifold M;
  TManifoldPolygon P = AddManifoldPolygonWithBoundary(M, ManifoldUnitSquare);
  M.Faces().Delete(P.Outside);
  // Deleting a face frees its fins but leaves the edges in place, so Fin1, which lay in the
  // boundary, now has no face.
  EXPECT_EQ(nullptr, M.FindEdge(P.Vertices[0], P.Vertices[1])->Fin1()->Face());
  M.DeleteEdge(M.FindEdge(P.Vertices[0], P.Vertices[1]));
  EXPECT_EQ(0, M.Faces().Count());
  EXPECT_EQ(3, M.Edges().Count());
  // The corners at the ends of the deleted edge still have one edge each, so no vertex is left
  // over yet.
  EXPECT_EQ(4, M.Vertices().Count());
  M.DeleteEdgesWithoutFaces();
  EXPECT_EQ(0, M.Edges().Count());
  EXPECT_EQ(0, M.Vertices().Count());
}

TEST(Manifold, DeleteStrutsRemovesAHangingChainOverSeveralPasses) {
  TManifold M;
  TManifoldPolygon P = AddManifoldPolygonWithBoundary(M, ManifoldUnitSquare);
  // Made from the far end inwards, so that each pass from the last vertex frees only one.
  TVertex* P3 = M.AddVertex(-3, 0, 0);
  TVertex* P2 = M.AddVertex(-2, 0, 0);
  TVertex* P1 = M.AddVertex(-1, 0, 0);
  // At first only P3 hangs on a single edge. Removing it leaves P2 with one, and then P1. Corner 0
  // drops from three edges to two, which ends the chain and keeps the square.
  M.AddEdge(P.Vertices[0], P1);
  M.AddEdge(P1, P2);
  M.AddEdge(P2, P3);
  M.DeleteStruts();
  EXPECT_EQ(4, M.Vertices().Count());
  EXPECT_EQ(4, M.Edges().Count());
  EXPECT_EQ(2, M.Faces().Count());
  ExpectManifoldConventions(M);
}

TEST(Manifold, StrutsRunOutToAnEmptyVertexAndBack) {
  TManifold M;
  TManifoldPolygon P = AddManifoldPolygonWithBoundary(M, ManifoldUnitSquare);
  TVertex* Inside = M.AddVertex(0.5, 0.5, 0);
  ExpectMessage("TFace.AddStrut - Strut can only be made to an empty vertex",
                [&] { P.Face->AddStrut(P.Vertices[1], P.Vertices[0]); });
  // Inside has no edges and passes the first check, so it is the fin from the other face that is
  // refused.
  ExpectMessage("TFace.AddStrut - Fin does not belong to this face",
                [&] { P.Face->AddStrut(Inside, P.Outside->First()); });
  // Inside is empty, as the far end must be, but it is not yet on the loop and so cannot be the
  // starting vertex as well.
  ExpectMessage("TFace.AddStrut - Edge Vertex was not found in the face loop",
                [&] { P.Face->AddStrut(Inside, Inside); });
  TEdge* E = P.Face->AddStrut(Inside, P.Vertices[0]);
  EXPECT_EQ(Inside, E->Fin1()->Vertex());
  // The strut's Fin1 is at the tip, and the loop turns round there: out along the edge to Inside,
  // then straight back on Fin2.
  EXPECT_EQ(E->Fin2(), E->Fin1()->Next());
  // Both fins of the strut lie in the same face, so the count grows by two, from 4 to 6.
  EXPECT_EQ(6, P.Face->Count());
  ExpectManifoldConventions(M);
  // A strut from the strut's tip without a face only links.
  TVertex* Tip = M.AddVertex(0.7, 0.7, 0);
  TFin* Free = M.AddEdge(Tip, M.AddVertex(2, 2, 0))->Fin1();
  // Free has neither a face nor a Next. The new edge is hung in after it, and its returning fin
  // has nothing to lead on to.
  TEdge* Loose = M.MakeStruct(M.AddVertex(3, 3, 0), Free);
  EXPECT_EQ(Free, Loose->Fin1()->Last());
  EXPECT_EQ(nullptr, Loose->Fin2()->Next());
}

TEST(Manifold, CommonFacesOfEdgesAndVertices) {
  TManifoldTwoTriangles S;
  TEdge* AB = S.M.FindEdge(S.A, S.B);
  TEdge* BC = S.M.FindEdge(S.B, S.C);
  TEdge* CA = S.M.FindEdge(S.C, S.A);
  TEdge* CD = S.M.FindEdge(S.C, S.D);
  // The starting value differs from the first expected answer, so the check fails if the call does
  // not set it.
  TEdgeFaceQueryExtendedInfo Info = efqTwoCommonFaces;
  // AB borders T1 and the boundary, CA borders T1 and T2, which leaves T1 as the one face in
  // common.
  EXPECT_EQ(S.T1, S.M.FindCommonFace(AB, CA, Info));
  EXPECT_EQ(efqFaceFound, Info);
  // Both edges border T1 and the boundary. With two candidates the result is null, so only Info
  // tells this apart from having no common face.
  EXPECT_EQ(nullptr, S.M.FindCommonFace(AB, BC, Info));
  EXPECT_EQ(efqTwoCommonFaces, Info);
  EXPECT_EQ(S.T2, S.M.FindCommonFace(CA, CD));
  TEdge* Free = S.M.AddEdge(S.M.AddVertex(5, 5, 0), S.M.AddVertex(6, 5, 0));
  EXPECT_EQ(nullptr, S.M.FindCommonFace(AB, Free, Info));
  EXPECT_EQ(efqNoCommonFace, Info);

  // D touches T2 and the boundary, AB borders T1 and the boundary. A boundary face counts as a
  // common face like an ordinary one.
  EXPECT_EQ(S.Outside, S.M.FindCommonFace(S.D, AB, Info));
  EXPECT_EQ(efqFaceFound, Info);
  EXPECT_EQ(nullptr, S.M.FindCommonFace(S.C, AB, Info));
  EXPECT_EQ(efqTwoCommonFaces, Info);
  EXPECT_EQ(nullptr, S.M.FindCommonFace(S.A, Free, Info));
  EXPECT_EQ(efqNoCommonFace, Info);
  // A is an end of AB, so it would share both of the edge's faces; such a pair is refused instead
  // of answered.
  ExpectMessage("TManifold.FindCommonFace(Vertex, Edge) - Vertex cannot associated with the edge",
                [&] { S.M.FindCommonFace(S.A, AB); });

  // The faces of the edges' second fins: T1 twice at B, T2 twice at D, each once.
  const std::unique_ptr<TFaces> Faces = S.M.FindCommonFaces(S.B, S.D);
  ASSERT_EQ(2, Faces->Count());
  EXPECT_EQ(S.T1, Faces->GetFace(0));
  EXPECT_EQ(S.T2, Faces->GetFace(1));
}

TEST(Manifold, NewellNormalFollowsTheLoopAndFlipsWithEdgeOrientation) {
  TManifold M;
  TManifoldPolygon P = AddManifoldPolygonWithBoundary(M, {{0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}});
  P.Face->CalculateFaceNormalandCentre();
  // The loop runs counter-clockwise seen from +Z, which gives an upward unit normal whatever the
  // size of the face. The boundary walks the same corners backwards and points down.
  ExpectVector({0, 0, 1}, P.Face->Normal());
  ExpectVector({1, 1, 1}, P.Face->FaceCentre());
  P.Outside->CalculateFaceNormalandCentre();
  ExpectVector({0, 0, -1}, P.Outside->Normal());

  const TManifoldLinkSnapshot Before = ManifoldLinks(M);
  M.ReverseEdgeOrientation();
  P.Face->CalculateFaceNormalandCentre();
  ExpectVector({0, 0, -1}, P.Face->Normal());
  ExpectManifoldConventions(M);
  M.ReverseEdgeOrientation();
  // The snapshot holds fin addresses as well as indices, so two reversals must restore the very
  // same links and not just an equal shape.
  EXPECT_EQ(Before, ManifoldLinks(M));

  // A loop without area keeps a zero normal.
  TManifold Flat;
  TManifoldPolygon Line = AddManifoldPolygonWithBoundary(Flat, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  Line.Face->CalculateFaceNormalandCentre();
  // The corners lie on one line, so the sum has no length to divide by and must stay zero.
  ExpectVector({0, 0, 0}, Line.Face->Normal());
}

TEST(Manifold, VertexNormalsPointAgainstTheFaces) {
  TManifold M;
  AddManifoldGrid(M, 2);
  // The middle, an edge vertex and a corner (two edges, whose sign is taken from a face).
  for (int I : {4, 1, 0, 8}) {
    TVertex* V = M.Vertices().GetVertex(I);
    // UpdateNormal stores its result in the vertex, while CalculateNormal, used for the tip below,
    // returns it.
    V->UpdateNormal();
    SCOPED_TRACE(I);
    ExpectVector({0, 0, -1}, V->Normal());
  }
  TVertex* Tip = M.AddVertex(-1, 0, 0);
  M.AddEdge(M.Vertices().GetVertex(0), Tip);
  // A single edge spans no plane, so the result is the zero vector instead of an error.
  ExpectVector({0, 0, 0}, Tip->CalculateNormal());
}

TEST(Manifold, VertexNormalReportsAMissingFaceOnTheConsoleAndAMissingNextAsAnError) {
  TManifold M;
  TManifoldPolygon P = AddManifoldPolygonWithBoundary(M, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  const TMVector WithFaces = P.Vertices[0]->CalculateNormal();
  M.Faces().Delete(P.Outside);
  // The capture has to exist before the second calculation, since the report about the missing
  // face is a console line and not an exception.
  TConsoleLines Console;
  const TMVector Without = P.Vertices[0]->CalculateNormal();
  EXPECT_EQ((std::vector<std::string>{"TVertex.CalculateNormal - AFin1.Face not assigned in normal vector calculation"}),
            Console.Lines);
  // Two edges fix the line of the normal but not its sign, which comes from a face. With one face
  // gone only the size of Z is checked.
  EXPECT_EQ(1, std::abs(Without.Z));
  EXPECT_EQ(1, std::abs(WithFaces.Z));

  TManifold Open;
  TVertex* A = Open.AddVertex(0, 0, 0);
  Open.AddEdge(A, Open.AddVertex(1, 0, 0));
  Open.AddEdge(A, Open.AddVertex(0, 1, 0));
  // A has two edges, but their fins were never linked, so the walk around the vertex cannot get
  // from one to the other.
  ExpectMessage("TVertex.CalculateNormal - Fin loop around the vertex is not closed", [&] { A->CalculateNormal(); });
}

TEST(Manifold, ValidateFindsABrokenLoop) {
  TManifold M;
  TManifoldPolygon P = AddManifoldPolygonWithBoundary(M, ManifoldUnitSquare);
  TFin* F = P.Face->First();
  TFin* Next = F->Next();
  F->SetNext(nullptr);
  ExpectMessage("TFace.Validate - Error in Fin Loop Integrity", [&] { P.Face->Validate(); });
  // The walk over a broken loop ends at the break.
  EXPECT_EQ(1u, ManifoldLoopIndices(*P.Face).size());
  // The loop closes again but jumps from the first fin to the last, passing over two of the four.
  // A check for null links alone would miss this.
  F->SetNext(P.Face->Last());
  ExpectMessage("TFace.Validate - Error in Fin Loop Integrity", [&] { P.Face->Validate(); });
  // The saved pointer puts the one changed link back, after which the face is valid again.
  F->SetNext(Next);
  EXPECT_NO_THROW(P.Face->Validate());
}

TEST(Manifold, ContractingAnInnerEdgeCollapsesItsTwoTriangles) {
  TManifold M;
  TVertex* A = M.AddVertex(0, 0, 0);
  TVertex* B = M.AddVertex(1, 0, 0);
  TVertex* C = M.AddVertex(1, 1, 0);
  TVertex* D = M.AddVertex(0, 1, 0);
  TVertex* O = M.AddVertex(0.5, 0.5, 0);
  // Fin2 on the middle vertex, so that the middle merges into the corner.
  TEdge* E = M.AddEdge(A, O);
  // The edge from A to O already exists, so the first triangle reuses it. Otherwise it would make
  // that edge from O to A and put Fin2 on the corner.
  for (auto Corners : {std::vector<TVertex*>{A, B, O}, {B, C, O}, {C, D, O}, {D, A, O}})
    AddManifoldPolygon(M, Corners);
  TFace* Outside = AddManifoldBoundary(M, {A, B, C, D});
  M.ContractEdge(E);
  EXPECT_EQ(4, M.Vertices().Count());
  // Of 5 vertices, 8 edges and 5 faces, the contraction takes O, the edge itself, one edge of each
  // collapsed triangle, and the two triangles, leaving 4, 5 and 3.
  EXPECT_EQ(5, M.Edges().Count());
  EXPECT_EQ(3, M.Faces().Count());
  EXPECT_TRUE(M.Faces().Contains(Outside));
  EXPECT_TRUE(Outside->Boundary());
  EXPECT_EQ(4, Outside->Count());
  ExpectManifoldConventions(M);
}

TEST(Manifold, ContractEdgeRefusesFinsWithoutFacesAndChangesNothing) {
  TManifold M;
  TVertex* A = M.AddVertex(0, 0, 0);
  TVertex* B = M.AddVertex(1, 0, 0);
  TEdge* E = M.AddEdge(A, B);
  const TManifoldLinkSnapshot Before = ManifoldLinks(M);
  ExpectMessage("TManifold.ContractEdge - Both fins must lie in face loops", [&] { M.ContractEdge(E); });
  EXPECT_EQ(Before, ManifoldLinks(M));
}

TEST(Manifold, FactoriesMakeEveryObjectAndUnboundOnesRaise) {
  struct Case {
    const char* Message;
    // Unbind removes one factory and Make calls for an object that needs it. The null vertices
    // given to AddEdge do not matter, because the missing factory raises first.
    std::function<void(TManifold&)> Unbind, Make;
  };
  const Case Cases[] = {
      {"TManifold.CreateVertex - Vertex Factory not assigned", [](TManifold& M) { M.SetVertexFactory(nullptr); },
       [](TManifold& M) { M.AddVertex(0, 0, 0); }},
      {"TManifold.CreateEdge - Edge Factory not assigned", [](TManifold& M) { M.SetEdgeFactory(nullptr); },
       [](TManifold& M) { M.AddEdge(nullptr, nullptr); }},
      {"TManifold.CreateFin - Fin Factory not assigned", [](TManifold& M) { M.SetFinFactory(nullptr); },
       [](TManifold& M) { M.AddEdge(nullptr, nullptr); }},
      {"TManifold.CreateFace - Face Factory not assigned", [](TManifold& M) { M.SetFaceFactory(nullptr); },
       [](TManifold& M) { M.CreateFace(); }},
  };
  for (const Case& C : Cases) {
    TManifold M;
    C.Unbind(M);
    ExpectMessage(C.Message, [&] { C.Make(M); });
    // Nothing half made may stay listed. This matters most for the fin case, where the edge
    // factory is still bound.
    EXPECT_EQ(0, M.Vertices().Count() + M.Edges().Count() + M.Faces().Count());
  }

  // Another object may rebind a factory: the manifold then makes that object's classes.
  class TManifoldMarkedFace : public TFace {
  public:
    using TFace::TFace;
  };
  TManifold M;
  // The factory is replaced before the polygon is built, because it affects only faces made
  // afterwards. It receives the manifold, so that the new object knows where it belongs.
  M.SetFaceFactory([](TManifold* AManifold) { return std::make_unique<TManifoldMarkedFace>(AManifold); });
  TManifoldPolygon P = AddManifoldPolygonWithBoundary(M, ManifoldUnitSquare);
  EXPECT_NE(nullptr, dynamic_cast<TManifoldMarkedFace*>(P.Face));
  EXPECT_EQ(&M, P.Face->Manifold());
}

TEST(Manifold, ContainersFreeOnlyTheirOwnManifoldsObjects) {
  TManifold Home;
  TVertex* V = Home.AddVertex(1, 2, 3);
  {
    TManifold Other;
    Other.Vertices().Add(V);
    // Owner names the list the vertex was last added to, even though that list belongs to another
    // manifold.
    EXPECT_EQ(&Other.Vertices(), V->Owner());
    EXPECT_EQ(0, V->Index());
    Other.Clear();
    EXPECT_EQ(nullptr, V->Owner());
  }
  // The other manifold has been cleared and destroyed by now. Reading the position works only
  // because neither step freed a vertex that belongs to Home.
  ExpectVector({1, 2, 3}, V->Position());
  EXPECT_EQ(1, Home.Vertices().Count());
  EXPECT_TRUE(Home.Vertices().Contains(V));

  TEdges List;
  TManifoldPolygon P = AddManifoldPolygonWithBoundary(Home, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // Corner 0 of the triangle has two edges. This list belongs to no manifold, so clearing it drops
  // the entries and leaves the three edges in Home.
  List.AddFromVertex(*P.Vertices[0]);
  EXPECT_EQ(2, List.Count());
  List.Clear();
  EXPECT_EQ(3, Home.Edges().Count());
  EXPECT_THROW(Home.Edges().Delete(7), EListError);
}

TEST(Manifold, IteratorsWalkListsVertexEdgesAndFaceLoops) {
  TManifold M;
  TManifoldPolygon P = AddManifoldPolygonWithBoundary(M, ManifoldUnitSquare);
  int N = 0;
  // An iterator starts before the first element, so MoveNext has to be called before Current.
  for (TVertexIterator It = M.Vertices().GetEnumerator(); It.MoveNext();) EXPECT_EQ(M.Vertices().GetVertex(N++), It.Current());
  EXPECT_EQ(4, N);
  N = 0;
  for (TVertexEdgeIterator It = P.Vertices[0]->GetEnumerator(); It.MoveNext(); ++N) EXPECT_TRUE(It.Current()->OtherVertex(P.Vertices[0]));
  EXPECT_EQ(2, N);
  N = 0;
  for (TFaceFinIterator It = P.Face->GetEnumerator(); It.MoveNext();) ++N;
  EXPECT_EQ(4, N);
  TFace Empty(&M);
  // The face has no first fin, so the walk must end at once instead of following a null pointer.
  EXPECT_FALSE(TFaceFinIterator(Empty).MoveNext());
  const TMaxMin Box = M.Vertices().Size();
  EXPECT_EQ(1, Box.MaxX);
  EXPECT_EQ(0, Box.MinY);
}

TEST(Manifold, DrawingShowsVerticesEdgesAndOrdinaryFacesOnly) {
  TManifold M;
  AddManifoldPolygonWithBoundary(M, ManifoldUnitSquare);
  RecordingGraphics G;
  M.Draw(G);
  EXPECT_EQ(4, G.Count(RecordingGraphics::kHandle));
  EXPECT_EQ(4, G.Count(RecordingGraphics::kText));
  // Each edge is drawn once, although both of its fins lie in a face.
  EXPECT_EQ(4, G.Count(RecordingGraphics::kLine));
  // The quadrilateral as two filled triangles with their outlines and the shrunk loop; the
  // boundary face draws nothing.
  EXPECT_EQ(2, G.Count(RecordingGraphics::kPolygon));
  EXPECT_EQ(1, G.Count(RecordingGraphics::kPolyline));
  EXPECT_EQ(2, G.Count(RecordingGraphics::kStrip));
  EXPECT_EQ(TColor(0xFFFFFF), G.GetLineColor());
  // The loop starts at corner (1, 0), drawn 5% of the way towards the centre (0.5, 0.5): 1 - 0.05
  // x 0.5 = 0.975 and 0 + 0.05 x 0.5 = 0.025.
  for (const auto& Item : G.Items)
    if (Item.What == RecordingGraphics::kPolyline) ExpectVector({0.975, 0.025, 0}, Item.Points.front());
  // Drawing must not leave a line begun and unfinished for whoever uses the graphics next.
  EXPECT_FALSE(G.LineOpen());
}

} // namespace
} // namespace hulvane::testing
