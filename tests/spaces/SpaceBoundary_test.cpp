/*
 * Checks planar boundaries, which hold vertices and the edges that link them into open or closed
 * chains. Boundaries are filled from rings, lines, polylines, plane extents or loose segments,
 * then edited, reversed, copied, converted and drawn. After most edits a consistency check
 * confirms the links between edges, and the signed area, positive for counter-clockwise rings,
 * shows whether shape and direction survived. Sequences are a view of the chains taken from the
 * boundary's current edges, so the tests fetch them after the edits they are meant to reflect. The
 * sequence list works the other way round and builds chains in a boundary one segment at a time.
 */
#include "spaces/SpaceBoundary.h"

#include <cmath>

#include <gtest/gtest.h>

#include "kernel/PolygonList.h"
#include "spaces/SpaceFixtures.h"
#include "spaces/SpaceTessellation.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::AddLine;
using testing::AddRing;
using testing::BoundaryArea;
using testing::ExpectConsistent;
using testing::MakeRing;
using testing::MessageOf;
using testing::Rectangle;

// Passes the points on in the given order without filtering, so repeated and coincident points
// reach the boundary code under test.
std::unique_ptr<TPolyline> Line(std::initializer_list<TMVector> Points) {
  auto L = std::make_unique<TPolyline>();
  for (const TMVector& P : Points) L->Add(P);
  return L;
}

TEST(SpacePoint2D, ArithmeticAndNormalising) {
  const TSpacePoint2D A{3, 4}, B{1, -2};
  EXPECT_DOUBLE_EQ(Cross2D(A, B), 3 * -2 - 4 * 1);
  EXPECT_DOUBLE_EQ(Length2D(A), 5);
  const TSpacePoint2D N = Normalise2D(A);
  EXPECT_DOUBLE_EQ(N.U, 0.6);
  EXPECT_DOUBLE_EQ(N.V, 0.8);
  // A vector without length has no direction; the result is zero instead of the NaN that dividing
  // by the length would give.
  const TSpacePoint2D Zero = Normalise2D({0, 0});
  EXPECT_EQ(Zero.U, 0);
  EXPECT_EQ(Zero.V, 0);
  // Worked through: 2 * A is (6, 8), B / 2 is (0.5, -1) and -A is (-3, -4), so S is (2.5, 5).
  const TSpacePoint2D S = 2 * A - B / 2 + (-A) * 1;
  EXPECT_DOUBLE_EQ(S.U, 3 - 0.5);
  EXPECT_DOUBLE_EQ(S.V, 4 + 1);
}

TEST(SpaceBoundary, AddingEdgesHeadToTailLinksThemIntoAChain) {
  TSpaceBoundary B;
  AddRing(B, Rectangle(0, 0, 1, 1));
  ExpectConsistent(B);
  EXPECT_TRUE(B.Closed());
  // The modulo wraps the last edge round to the first, which is what makes the chain closed.
  for (int I = 0; I < 4; ++I) EXPECT_EQ(B.Edges().GetEdge(I)->NextEdge(), B.Edges().GetEdge((I + 1) % 4));
  TSpaceEdge* E0 = B.Edges().GetEdge(0);
  // Next takes the edge one came from and gives the edge at the other end, so a walk can run
  // either way: coming from edge 3 it leads to edge 1, and coming from edge 1 it leads to edge 3.
  EXPECT_EQ(E0->Next(B.Edges().GetEdge(3)), B.Edges().GetEdge(1));
  EXPECT_EQ(E0->Next(B.Edges().GetEdge(1)), B.Edges().GetEdge(3));
  EXPECT_EQ(E0->Next(B.Edges().GetEdge(2)), nullptr) << "an edge that shares no end";
  EXPECT_EQ(E0->OtherVertex(E0->Vertex1()), E0->Vertex2());
  EXPECT_EQ(E0->OtherVertex(B.Edges().GetEdge(2)->Vertex2()), nullptr);
}

TEST(SpaceBoundary, SubdividingKeepsTheChainLinked) {
  TSpaceBoundary B;
  AddRing(B, Rectangle(0, 0, 2, 1));
  TSpaceEdge* Bottom = B.Edges().GetEdge(0);
  TSpaceEdge* Right = B.Edges().GetEdge(1);
  TSpaceVertex* Mid = B.AddVertex(1, 0, 0);
  // The existing edge keeps the first half, (0, 0) to (1, 0), and the returned edge covers Mid to
  // (2, 0). The new edge has to be linked in between Bottom and Right, or the ring would come
  // apart there.
  TSpaceEdge* Added = Bottom->Subdivide(Mid);
  ExpectConsistent(B);
  EXPECT_EQ(Bottom->Vertex2(), Mid);
  EXPECT_EQ(Added->Vertex1(), Mid);
  EXPECT_EQ(Bottom->NextEdge(), Added);
  EXPECT_EQ(Added->NextEdge(), Right);
  EXPECT_TRUE(B.Closed());
  // Mid lies on the old edge, so the 2 by 1 area must not change.
  EXPECT_NEAR(BoundaryArea(B), 2, 1e-12);
}

TEST(SpaceBoundary, PolylineEndingNearItsStartMakesAClosedBoundaryWithOneVertexFewer) {
  struct Case {
    const char* Name;
    TMVector LastPoint;
    bool Closed;
  };
  // The second point is about 0.0069 from the start in a straight line yet still closes the
  // boundary, while 0.0051 along one axis does not. The tolerance therefore applies to each
  // coordinate, not to the distance.
  const Case Cases[] = {{"on the start", {0, 0, 0}, true},
                        {"within the tolerance", {0.004, -0.004, 0.004}, true},
                        {"just beyond it", {0.0051, 0, 0}, false}};
  for (const Case& C : Cases) {
    const auto L = Line({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, C.LastPoint});
    TSpaceBoundary B(TMPlane{{0, 0, 1}, 0}, *L, nullptr);
    EXPECT_EQ(B.Closed(), C.Closed) << C.Name;
    // When the last point falls on the start, the final edge ends at the first vertex and no fifth
    // one is made. There are four edges either way.
    EXPECT_EQ(B.Vertices().Count(), C.Closed ? 4 : 5) << C.Name;
    EXPECT_EQ(B.Edges().Count(), 4) << C.Name;
    ExpectConsistent(B);
  }
}

TEST(SpaceBoundary, DegeneratePolylinesGiveDefinedBoundaries) {
  TSpaceBoundary B;
  // Assigning a polyline replaces the previous contents, so one boundary can serve all these cases
  // in turn.
  B.Assign(*Line({}), 0.005);
  EXPECT_EQ(B.Edges().Count(), 0);
  B.Assign(*Line({{1, 2, 3}}), 0.005);
  EXPECT_EQ(B.Vertices().Count(), 0) << "one point makes no boundary";
  // Repeated points make zero-length edges; nothing is rejected and the chain stays whole.
  B.Assign(*Line({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}), 0.005);
  ExpectConsistent(B);
  EXPECT_TRUE(B.Closed());
  // Without the repeated point the outline is the triangle (0, 0), (1, 0), (1, 1), whose area is
  // 0.5.
  EXPECT_NEAR(BoundaryArea(B), 0.5, 1e-12);
  EXPECT_EQ(B.Sequences()->Count(), 1);
  // Two coincident points: one vertex with an edge to itself, a closed chain of no area.
  B.Assign(*Line({{0, 0, 0}, {0.001, 0, 0}}), 0.005);
  ExpectConsistent(B);
  EXPECT_EQ(B.Vertices().Count(), 1);
  ASSERT_EQ(B.Sequences()->Count(), 1);
  EXPECT_TRUE(B.Sequences()->GetSequence(0)->Closed());
  EXPECT_EQ(B.Polygons()->Count(), 0);
  // Both ends of this edge are the same vertex, so the deletion has to release that vertex once,
  // not once for each end.
  B.DeleteEdge(B.Edges().GetEdge(0));
  EXPECT_EQ(B.Vertices().Count(), 0);
}

TEST(SpaceBoundary, SequencesListOpenChainsFirst) {
  TSpaceBoundary B;
  AddRing(B, Rectangle(0, 0, 1, 1));
  AddLine(B, {{2, 0}, {3, 0}, {3, 1}});
  const auto S = B.Sequences();
  ASSERT_EQ(S->Count(), 2);
  EXPECT_FALSE(S->GetSequence(0)->Closed());
  // The ring was added first and took edges 0 to 3, so the line has edges 4 and 5, although its
  // chain is listed before the ring's.
  EXPECT_EQ(S->GetSequence(0)->FirstEdge(), B.Edges().GetEdge(4));
  EXPECT_EQ(S->GetSequence(0)->LastEdge(), B.Edges().GetEdge(5));
  EXPECT_TRUE(S->GetSequence(1)->Closed());
  EXPECT_EQ(S->GetSequence(1)->Chain().size(), 4u);
  TSpaceBoundary Empty;
  // An empty boundary gives null, not an empty list, so callers must test the result before using
  // it.
  EXPECT_EQ(Empty.Sequences(), nullptr);
  EXPECT_EQ(Empty.AsPolylineList(), nullptr);
}

TEST(SpaceBoundary, DeletingAnEdgeFreesAnEndLeftWithoutEdges) {
  TSpaceBoundary B;
  AddLine(B, {{0, 0}, {1, 0}, {2, 0}});
  // Edge 1 runs from (1, 0) to (2, 0). The vertex at (1, 0) is still used by edge 0 and has to
  // stay.
  B.DeleteEdge(B.Edges().GetEdge(1));
  EXPECT_EQ(B.Edges().Count(), 1);
  EXPECT_EQ(B.Vertices().Count(), 2) << "the far end went with its only edge";
  ExpectConsistent(B);
  // The remaining edge must drop its link to the deleted one, or a later walk along the chain
  // would follow a dangling pointer.
  EXPECT_EQ(B.Edges().GetEdge(0)->NextEdge(), nullptr);

  TSpaceBoundary Square;
  AddRing(Square, Rectangle(0, 0, 1, 1));
  Square.DeleteEdge(Square.Edges().GetEdge(0));
  EXPECT_EQ(Square.Vertices().Count(), 4) << "both ends keep an edge";
  EXPECT_FALSE(Square.Closed());
  ExpectConsistent(Square);
  // Closing the single open chain joins its loose ends again.
  Square.Close();
  EXPECT_TRUE(Square.Closed());
  ExpectConsistent(Square);
  // Only the size of the area is checked here, so the direction of the closed chain is left open.
  EXPECT_NEAR(std::fabs(BoundaryArea(Square)), 1, 1e-12);

  // A vertex takes the edges that meet at it along: of four vertices and four edges, three
  // vertices and two edges remain.
  Square.DeleteVertex(Square.Vertices().GetVertex(0));
  EXPECT_EQ(Square.Vertices().Count(), 3);
  EXPECT_EQ(Square.Edges().Count(), 2);
  ExpectConsistent(Square);
  const auto Seqs = Square.Sequences();
  // The two remaining edges form a single open chain, so deleting its edges empties the boundary,
  // vertices included.
  Square.DeleteSequenceEdges(*Seqs->GetSequence(0));
  EXPECT_EQ(Square.Edges().Count(), 0);
  EXPECT_EQ(Square.Vertices().Count(), 0);
}

TEST(SpaceBoundary, CollectionsReportOutOfRangeAndMissingElements) {
  TSpaceBoundary B;
  AddLine(B, {{0, 0}, {1, 0}});
  // This list only refers to an edge that belongs to B, unlike B's own collection, where deleting
  // an edge also releases vertices.
  TSpaceEdges Plain;
  Plain.Add(B.Edges().GetEdge(0));
  EXPECT_EQ(MessageOf([&] { Plain.Delete(3); }),
            "TSpaceBoundaryElements.Delete - Attempting to delete out of range index 3");
  EXPECT_EQ(MessageOf([&] { Plain.Delete(B.Vertices().GetVertex(0)); }),
            "TSpaceBoundaryElements.Delete - Element not found in the container");
  Plain.Delete(B.Edges().GetEdge(0));
  EXPECT_EQ(Plain.Count(), 0);
  EXPECT_EQ(B.Edges().Count(), 1) << "a plain list frees nothing";
  // The enumerator starts before the first element, so MoveNext has to come before each use of
  // Current.
  auto It = B.Vertices().GetEnumerator();
  int Seen = 0;
  while (It->MoveNext()) EXPECT_EQ(It->Current(), B.Vertices().GetVertex(Seen++));
  EXPECT_EQ(Seen, 2);
}

TEST(SpaceBoundary, OrientLimitPutsTheSideVectorOnTheLeftOfOpenChains) {
  TSpaceBoundary B;
  AddLine(B, {{0, -1}, {0, 2}});
  // The line runs upwards, with (-1, 0) on its left. To have (1, 0) on the left it must run
  // downwards, so the same edge gets its ends swapped.
  B.OrientLimit({1, 0, 0});
  TSpaceEdge* E = B.Edges().GetEdge(0);
  EXPECT_DOUBLE_EQ(E->Vertex1()->Position2D().V, 2) << "the chain runs downwards";
  EXPECT_DOUBLE_EQ(E->Vertex2()->Position2D().V, -1);
  B.OrientLimit({1, 0, 0});
  EXPECT_DOUBLE_EQ(E->Vertex1()->Position2D().V, 2) << "already oriented";
  B.OrientLimit({-1, 0, 0});
  EXPECT_DOUBLE_EQ(E->Vertex1()->Position2D().V, -1);

  TSpaceBoundary Empty;
  Empty.OrientLimit({1, 0, 0});
  EXPECT_EQ(Empty.Edges().Count(), 0);
  TSpaceBoundary Square;
  AddRing(Square, Rectangle(0, 0, 1, 1));
  // The ring has to keep its counter-clockwise direction, and with it a positive area, whatever
  // side vector is given.
  Square.OrientLimit({-1, 0, 0});
  EXPECT_GT(BoundaryArea(Square), 0) << "closed chains are left alone";
}

TEST(SpaceBoundary, WindingOfChainsAndBoundaries) {
  TSpaceBoundary B;
  AddRing(B, Rectangle(0, 0, 1, 1));
  EXPECT_FALSE(B.ClockwiseWinding());
  EXPECT_FALSE(B.Sequences()->GetSequence(0)->ClockwiseWinding());
  // The winding number counts counter-clockwise turns round the point: 1 inside this ring, 0
  // outside it, and -1 inside once the edges are reversed.
  EXPECT_EQ(B.WindingNumber({0.5, 0.5}), 1);
  EXPECT_EQ(B.WindingNumber({1.5, 0.5}), 0);
  B.ReverseEdges();
  EXPECT_TRUE(B.ClockwiseWinding());
  EXPECT_TRUE(B.Sequences()->GetSequence(0)->ClockwiseWinding());
  EXPECT_EQ(B.WindingNumber({0.5, 0.5}), -1);
  EXPECT_NEAR(BoundaryArea(B), -1, 1e-12);
  ExpectConsistent(B);
  // Reversing one chain in place turns it and keeps the links mutual.
  const auto S = B.Sequences();
  S->GetSequence(0)->ReverseSequence();
  EXPECT_FALSE(S->GetSequence(0)->ClockwiseWinding());
  ExpectConsistent(B);
}

TEST(SpaceBoundary, InsideTestsOfSequences) {
  TSpaceBoundary B;
  AddRing(B, Rectangle(0, 0, 4, 4));
  AddRing(B, Rectangle(1, 1, 2, 2));
  AddRing(B, Rectangle(3, 3, 5, 5));
  const auto S = B.Sequences();
  TSpaceEdgeSequence& Outer = *S->GetSequence(0);
  // The second ring lies wholly within the first, while of the third only the corner (3, 3) does.
  // The answer depends on which sequence is asked: seen from the small ring, the outer one is all
  // outside.
  EXPECT_EQ(Outer.Inside(*S->GetSequence(1)), siAllInside);
  EXPECT_EQ(Outer.Inside(*S->GetSequence(2)), siSomeInside);
  EXPECT_EQ(S->GetSequence(1)->Inside(Outer), siAllOutside);
  // The point is projected into the boundary's plane first, so its height of 7 makes no
  // difference.
  EXPECT_TRUE(Outer.Inside(TMVector{3.5, 0.5, 7}));
  EXPECT_FALSE(Outer.Inside(TMVector{4.5, 0.5, 0}));
  TSpaceBoundary Open;
  // An open chain encloses nothing. The point (5, 1) would be inside the triangle if the chain
  // were closed, and still counts as outside.
  AddLine(Open, {{0, 0}, {9, 0}, {9, 9}});
  const auto SO = Open.Sequences();
  EXPECT_EQ(SO->GetSequence(0)->Inside(*S->GetSequence(1)), siAllOutside);
  EXPECT_FALSE(SO->GetSequence(0)->WindingInside({5, 1}));
}

TEST(SpaceBoundary, MakeAscendTurnsTheSingleOpenChain) {
  struct Case {
    void (TSpaceBoundary::*Make)();
    double StartU, StartV;
  };
  // The chain as added goes from (3, 1) to (0, 5), with U falling and V rising. Making U descend
  // or V ascend leaves it alone; the other two turn it, so that it starts at (0, 5).
  const Case Cases[] = {{&TSpaceBoundary::MakeUAscend, 0, 5},
                        {&TSpaceBoundary::MakeUDescend, 3, 1},
                        {&TSpaceBoundary::MakeVAscend, 3, 1},
                        {&TSpaceBoundary::MakeVDescend, 0, 5}};
  for (const Case& C : Cases) {
    TSpaceBoundary B;
    AddLine(B, {{3, 1}, {2, 2}, {0, 5}});
    (B.*C.Make)();
    const auto S = B.Sequences();
    const TSpacePoint2D& Start = S->GetSequence(0)->FirstVertex()->Position2D();
    EXPECT_DOUBLE_EQ(Start.U, C.StartU);
    EXPECT_DOUBLE_EQ(Start.V, C.StartV);
  }
  TSpaceBoundary Two;
  // Both lines run from U 3 to U 0, so either would be turned if it were the only open chain.
  AddLine(Two, {{3, 0}, {0, 0}});
  AddLine(Two, {{3, 1}, {0, 1}});
  Two.MakeUAscend();
  EXPECT_DOUBLE_EQ(Two.Edges().GetEdge(0)->Vertex1()->Position2D().U, 3) << "two open chains: nothing";
}

TEST(SpaceEdgeSequenceList, FourSegmentsRoundASquareMakeOneClosedSequence) {
  const TMVector P1{0, 0, 0}, P2{1, 0, 0}, P3{1, 1, 0}, P4{0, 1, 0};
  TSpaceBoundary B;
  TSpaceEdgeSequenceList L(&B);
  L.AddSegment(P1, P2);
  L.AddSegment(P2, P3);
  L.AddSegment(P3, P4);
  EXPECT_EQ(L.Count(), 1);
  // The last segment meets both ends of the same chain, so it closes that chain instead of joining
  // two.
  L.AddSegment(P4, P1);
  ASSERT_EQ(L.Count(), 1);
  EXPECT_TRUE(L.GetSequence(0)->Closed());
  EXPECT_EQ(L.GetSequence(0)->Chain().size(), 4u);
  EXPECT_EQ(B.Vertices().Count(), 4);
  ExpectConsistent(B);
  EXPECT_NEAR(BoundaryArea(B), 1, 1e-12);
  // A closed chain has no free end to grow from, so both ends refuse a new point.
  EXPECT_EQ(MessageOf([&] { L.GetSequence(0)->AddEdgeToFirstEnd(TMVector{5, 5, 0}); }),
            "TSpaceEdgeSequence.AddEdgeToFirstEnd - Sequence is closed");
  EXPECT_EQ(MessageOf([&] { L.GetSequence(0)->AddEdgeToLastEnd(TMVector{5, 5, 0}); }),
            "TSpaceEdgeSequence.AddEdgeToFirstEnd - Sequence is closed");
}

TEST(SpaceEdgeSequenceList, SegmentsInAnyOrderAndDirectionChainIntoOneLoop) {
  // The sides of a hexagon, shuffled and some reversed, as a plane cut delivers them.
  const TMVector H[6] = {{2, 0, 0}, {1, 1.7, 0}, {-1, 1.7, 0}, {-2, 0, 0}, {-1, -1.7, 0}, {1, -1.7, 0}};
  // The first three segments share no corner and start three chains. {2, 1} joins the first two,
  // {3, 4} joins the third, and {0, 5} closes the loop.
  const int Order[6][2] = {{0, 1}, {3, 2}, {4, 5}, {2, 1}, {3, 4}, {0, 5}};
  TSpaceBoundary B;
  TSpaceEdgeSequenceList L(&B);
  for (const auto& S : Order) L.AddSegment(H[S[0]], H[S[1]]);
  ASSERT_EQ(L.Count(), 1);
  EXPECT_TRUE(L.GetSequence(0)->Closed());
  ExpectConsistent(B);
  double Expected = 0;
  // The cross products of successive corners add up to twice the area, here 20.4, hence the
  // division by two below.
  for (int I = 0; I < 6; ++I) Expected += H[I].X * H[(I + 1) % 6].Y - H[(I + 1) % 6].X * H[I].Y;
  EXPECT_NEAR(std::fabs(BoundaryArea(B)), Expected / 2, 1e-12);
}

TEST(SpaceEdgeSequenceList, JoiningTwoOpenChainsLeavesOneSequenceFewer) {
  TSpaceBoundary B;
  TSpaceEdgeSequenceList L(&B);
  L.AddSegment(TMVector{0, 0, 0}, TMVector{1, 0, 0});
  L.AddSegment(TMVector{2, 0, 0}, TMVector{3, 0, 0});
  ASSERT_EQ(L.Count(), 2);
  // The new segment starts where the first chain ends and ends where the second starts. The merged
  // chain runs from X 0 to X 3 with three edges, and one of the two sequences leaves the list.
  L.AddSegment(TMVector{1, 0, 0}, TMVector{2, 0, 0});
  ASSERT_EQ(L.Count(), 1);
  EXPECT_DOUBLE_EQ(L.GetSequence(0)->FirstVertex()->Position().X, 0);
  EXPECT_DOUBLE_EQ(L.GetSequence(0)->LastVertex()->Position().X, 3);
  EXPECT_EQ(L.GetSequence(0)->Chain().size(), 3u);
  ExpectConsistent(B);
}

TEST(SpaceEdgeSequenceList, ADoubleEndedVertexRefusesASegmentToANewPoint) {
  TSpaceBoundary B;
  TSpaceEdgeSequenceList L(&B);
  L.AddSegment(TMVector{0, 0, 0}, TMVector{1, 0, 0}); // (1,0) ends this one
  L.AddSegment(TMVector{1, 0, 0}, TMVector{2, 5, 0}); // grows it: still one sequence
  L.AddSegment(TMVector{5, 5, 0}, TMVector{6, 6, 0});
  L.AddSegment(TMVector{7, 7, 0}, TMVector{5, 5, 0}); // (5,5) now starts the second one
  ASSERT_EQ(L.Count(), 2);
  // Make a vertex that starts one open chain and ends another.
  TSpaceBoundary C;
  TSpaceEdgeSequenceList M(&C);
  M.AddSegment(TMVector{0, 0, 0}, TMVector{1, 0, 0});
  // The edge is added by hand because AddSegment would have joined it to the existing chain. The
  // vertex at the origin now ends this sequence and starts the first one, so the segment below has
  // two chains it could extend.
  M.Add(new TSpaceEdgeSequence(&C, C.AddEdge(C.AddVertex(1, 5, 0), C.Vertices().GetVertex(0))));
  EXPECT_EQ(MessageOf([&] { M.AddSegment(TMVector{0, 0, 0}, TMVector{9, 9, 0}); }),
            "TSpaceEdgeSequenceList.AddSegment - Double End Sequence Connection");
}

TEST(SpaceEdgeSequenceList, ASegmentShorterThanTheToleranceChangesNothing) {
  TSpaceBoundary B;
  TSpaceEdgeSequenceList L(&B);
  L.AddSegment(TMVector{0, 0, 0}, TMVector{1, 0, 0});
  L.AddSegment(TMVector{1, 0, 0}, TMVector{1, 1, 0});
  L.AddSegment(TMVector{0, 0, 0}, TMVector{0.001, 0, 0}); // would close the chain at its start
  // This one lies away from the existing chain and must not leave a sequence or an edge behind
  // either.
  L.AddSegment(TMVector{4, 4, 0}, TMVector{4, 4.001, 0});
  ASSERT_EQ(L.Count(), 1);
  EXPECT_FALSE(L.GetSequence(0)->Closed());
  EXPECT_EQ(B.Edges().Count(), 2);
  ExpectConsistent(B);
}

TEST(SpaceBoundary, PlaneFrameMapsPointsIntoThePlaneAndBack) {
  const TMPlane Planes[] = {{{0, 0, 1}, 0}, {{1, 0, 0}, 12.5}, {{0, 1, 0}, -3}, {{0.6, 0, 0.8}, 2}, {{0, 0, -1}, 4}};
  for (const TMPlane& Plane : Planes) {
    TSpaceBoundary B(Plane);
    const TSpacePoint2D Q{1.25, -7.5};
    const TMVector P = B.Transform2Dto3D(Q);
    // The normals have unit length, so a point lies in the plane exactly when its dot product with
    // the normal equals the offset.
    EXPECT_NEAR(P.X * Plane.Normal.X + P.Y * Plane.Normal.Y + P.Z * Plane.Normal.Z, Plane.Offset, 1e-12);
    const TSpacePoint2D Back = B.Transform3Dto2D(P);
    EXPECT_NEAR(Back.U, Q.U, 1e-12);
    EXPECT_NEAR(Back.V, Q.V, 1e-12);
  }
  // A vertex follows a change of plane; a plane equal within 1e-4 changes nothing.
  TSpaceBoundary B;
  TSpaceVertex* V = B.AddVertex(0, 3, 4);
  EXPECT_DOUBLE_EQ(V->Position2D().U, 0);
  B.SetPlane({{1, 0, 0}, 0});
  // In the plane X = 0 both Y and Z lie in the plane, so (0, 3, 4) is 5 from the origin.
  EXPECT_NEAR(Length2D(V->Position2D()), 5, 1e-12);
  const TMMatrix Before = B.Projection();
  // The normal differs by only 0.00001, so the projection must stay exactly the same, not merely
  // close.
  B.SetPlane({{1, 0, 0.00001}, 0});
  EXPECT_EQ(B.Projection(), Before);
}

TEST(SpaceBoundary, ExtentsMakeACounterClockwiseRectangleInTheNearestPlane) {
  TMaxMin Box;
  Box.Add(-1, 2, 3);
  Box.Add(4, 6, 5);
  struct Case {
    TMPlane Plane;
    double Area; // of the rectangle in the plane
  };
  // The box spans 5 in X, 4 in Y and 2 in Z, and each area is the product of the two spans across
  // the normal. The plane Z = 1 lies below the box, which starts at Z 3, yet the rectangle has to
  // lie in the plane.
  const Case Cases[] = {{{{0, 0, 1}, 1}, 5 * 4}, {{{1, 0, 0}, 2}, 4 * 2}, {{{0, 1, 0}, 3}, 5 * 2}};
  for (const Case& C : Cases) {
    TSpaceModellingDebug Debug;
    TSpaceBoundary B(C.Plane, Box, &Debug);
    ASSERT_EQ(B.Edges().Count(), 4);
    EXPECT_FALSE(B.ClockwiseWinding());
    for (int I = 0; I < B.Vertices().Count(); ++I) {
      const TMVector& P = B.Vertices().GetVertex(I)->Position();
      EXPECT_NEAR(P.X * C.Plane.Normal.X + P.Y * C.Plane.Normal.Y + P.Z * C.Plane.Normal.Z, C.Plane.Offset, 1e-12);
    }
    EXPECT_NEAR(std::fabs(BoundaryArea(B)), C.Area, 1e-9);
    ASSERT_EQ(Debug.Count(), 1);
    EXPECT_NE(Debug.GetStage(0)->Result(), nullptr);
  }
}

TEST(SpaceBoundary, CopiesKeepLinksAndPlane) {
  const TMPlane Plane{{1, 0, 0}, 7};
  auto Source = MakeRing(Rectangle(0, 0, 2, 1), &Plane);
  AddLine(*Source, {{5, 5}, {6, 5}});
  TSpaceBoundary Copy;
  Copy.Assign(*Source);
  ExpectConsistent(Copy);
  EXPECT_EQ(Copy.Edges().Count(), Source->Edges().Count());
  EXPECT_EQ(Copy.Plane().Offset, 7);
  EXPECT_NEAR(BoundaryArea(Copy), BoundaryArea(*Source), 1e-12);
  EXPECT_EQ(Copy.Sequences()->Count(), 2);
  for (int I = 0; I < Copy.Edges().Count(); ++I) {
    // The copy must have edges of its own that name it as their boundary; shared edges would tie
    // the two boundaries' lifetimes together.
    EXPECT_NE(Copy.Edges().GetEdge(I), Source->Edges().GetEdge(I));
    EXPECT_EQ(Copy.Edges().GetEdge(I)->Boundary(), &Copy);
  }
  // Assigning a boundary adds to what is there, unlike assigning a polyline. The ring and the line
  // make five edges, so copying has to stop after those five and not run on into the new ones.
  Source->Assign(*Source);
  EXPECT_EQ(Source->Edges().Count(), 10) << "a boundary copied into itself doubles";
  ExpectConsistent(*Source);
}

TEST(SpaceBoundary, PolylinesFollowTheChains) {
  TSpaceBoundary B;
  AddLine(B, {{0, 0}, {1, 0}, {1, 1}});
  AddRing(B, Rectangle(2, 0, 3, 1));
  const auto L = B.AsPolylineList();
  ASSERT_EQ(L->Count(), 2);
  EXPECT_EQ(L->GetPolyline(0)->Count(), 3);
  EXPECT_FALSE(L->GetPolyline(0)->Closed());
  EXPECT_EQ(L->GetPolyline(1)->Count(), 5) << "a closed chain repeats its first point";
  EXPECT_TRUE(L->GetPolyline(1)->Closed());
}

TEST(SpaceBoundary, DrawsHandlesThenEdgesWithArrows) {
  TSpaceBoundary B;
  AddLine(B, {{0, 0}, {1, 0}});
  // The side value selects the handle's icon: the untouched vertex is drawn as a cross, this one
  // as a circle.
  B.Vertices().GetVertex(1)->SetSide(-1);
  testing::RecordingGraphics G;
  B.Draw2D(G);
  ASSERT_EQ(G.Count(testing::RecordingGraphics::kHandle), 2);
  EXPECT_EQ(G.Items[0].Icon, eiCross);
  EXPECT_EQ(G.Items[1].Icon, eiCircle);
  EXPECT_EQ(G.Items[2].What, testing::RecordingGraphics::kLine);
  testing::RecordingGraphics G3;
  B.Draw3D(G3);
  EXPECT_EQ(G3.Count(testing::RecordingGraphics::kHandle), 2);
  EXPECT_GE(G3.Count(testing::RecordingGraphics::kLine), 1);
}

} // namespace
} // namespace hulvane
