/*
 * Tests two layers that turn hull curves into a manifold of vertices, edges and faces. The first
 * layer is an ordered list of addresses (segment index plus parameter T) on one curve. The second
 * builds a manifold from a list of curves, or adds one more curve to an existing manifold,
 * splitting a face. Fixtures create curves through a fake manager and tie their end points
 * together, then the tests compare edge, vertex and interior face counts. Inserting needs a
 * manifold that was built successfully first, so those tests assert the build before going on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/CrossnetSegments.h"
#include "crossnet/network/Manifold.h"
#include "foundation/TestSupport.h"
#include "hullgen/monohull/CurveManifold.h"
#include "hullgen/monohull/MonohullTopology.h"
#include "hullgen/monohull/ShipNetworkFixture.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddCurve;
using hulvane::testing::CrossnetFakeManager;
using hulvane::testing::ShipTieToPoint;

// Edges and fins of the network classes, as the generator's manifold makes them.
struct ManifoldOfCurves : TManifold {
  // The factories must be set before anything is built, because the tests cast edges to TCNEdge to
  // read their curve and bead addresses.
  ManifoldOfCurves() {
    SetEdgeFactory([](TManifold* M) -> std::unique_ptr<TEdge> { return std::make_unique<TCNEdge>(M); });
    SetFinFactory([](TManifold* M, TEdge* E) -> std::unique_ptr<TFin> { return std::make_unique<TCNFin>(M, E); });
  }
};

// Five points with tangent points at 1, 2 and 3: four segments.
TCNCurve* ManifoldFourSegmentCurve(CrossnetFakeManager& AManager) {
  TCNCurve* Curve = CrossnetAddCurve(AManager, "C4", {{0, 0, 0}, {1, 0.5, 0}, {2, 0.5, 0}, {3, 0, 0}, {4, 0.5, 0}});
  for (int I = 1; I <= 3; ++I) TCNTangentConstraint::AddConstraint(*Curve, I, tcX);
  Curve->Update();
  return Curve;
}

// Flattens the list to plain pairs in stored order, so one comparison checks values, order and
// absence of repeats together.
std::vector<std::pair<int, double>> ManifoldAddresses(const TCNCurveVertexPoints& APoints) {
  std::vector<std::pair<int, double>> R;
  for (int I = 0; I < APoints.Count(); ++I)
    R.emplace_back(APoints.GetPoint(I)->BeadAddress().SegmentIndex, APoints.GetPoint(I)->BeadAddress().T);
  return R;
}

TEST(CurveVertexPointsTest, AddressesAtSegmentJointsBracketTheirEdges) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = ManifoldFourSegmentCurve(Manager);
  ASSERT_EQ(4, Curve->Segments().Count());
  TCNSegment* S0 = Curve->Segments().GetSegment(0);
  TCNSegment* S2 = Curve->Segments().GetSegment(2);
  TCNSegment* S3 = Curve->Segments().GetSegment(3);
  TCNCurveVertexPoints Points(Curve);
  // The later address goes in first, so finding it through Last() below also proves that the list
  // sorts itself.
  Points.Add(2, S2->MaxT());
  Points.Add(0, S0->MinT());
  ASSERT_EQ(2, Points.Count());
  TCNCurveVertexPoint* EndOf2 = Points.Last();
  // One joint has two addresses: the start of segment 3 and the end of segment 2. An edge leaving
  // the joint begins at the low address and an edge arriving there ends at the high one, so both
  // stay within a single segment.
  EXPECT_EQ(3, EndOf2->LowBeadAddress().SegmentIndex);
  EXPECT_EQ(S3->MinT(), EndOf2->LowBeadAddress().T);
  EXPECT_EQ(2, EndOf2->HighBeadAddress().SegmentIndex);
  EXPECT_EQ(S2->MaxT(), EndOf2->HighBeadAddress().T);
  ExpectVector(Curve->F(MakeBeadAddress(2, S2->MaxT())), EndOf2->Position(), 1e-12);
  ExpectVector({3, 0, 0}, EndOf2->Position(), 1e-9);
  // The curve's very start keeps its address both ways.
  TCNCurveVertexPoint* Start = Points.First();
  EXPECT_TRUE(SameBeadAddress(MakeBeadAddress(0, S0->MinT()), Start->HighBeadAddress()));
  EXPECT_TRUE(SameBeadAddress(MakeBeadAddress(0, S0->MinT()), Start->LowBeadAddress()));
  // The points were never matched to a manifold, so no vertex is attached.
  EXPECT_EQ(nullptr, Start->Vertex());
}

TEST(CurveVertexPointsTest, AddressesComeOutIncreasingAndOnce) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = ManifoldFourSegmentCurve(Manager);
  TCNCurveVertexPoints Points(Curve);
  const std::vector<std::pair<int, double>> Decreasing{{3, 0.9},  {3, 0.2}, {2, 0.5}, {1, 0.75},
                                                       {1, 0.25}, {0, 0.5}, {0, 0.1}};
  for (const auto& [S, T] : Decreasing) Points.Add(S, T);
  std::vector<std::pair<int, double>> Increasing(Decreasing.rbegin(), Decreasing.rend());
  EXPECT_EQ(Increasing, ManifoldAddresses(Points));
  // Repeats, at the ends and inside, are ignored; new addresses land in place.
  for (const auto& [S, T] : Decreasing) Points.Add(MakeBeadAddress(S, T));
  Points.Add(1, 0.5);
  Points.Add(2, 0.25);
  // Index 3 lies between (1, 0.25) and (1, 0.75). The next insertion's index 5 already counts this
  // new entry and lands just before (2, 0.5).
  Increasing.insert(Increasing.begin() + 3, {1, 0.5});
  Increasing.insert(Increasing.begin() + 5, {2, 0.25});
  EXPECT_EQ(Increasing, ManifoldAddresses(Points));
}

// A square of four straight curves tied at the corners, with an optional tail from one corner.
struct ManifoldSquare {
  CrossnetFakeManager Manager;
  TCNNodeList Nodes;
  TCNCurve *Bottom, *Right, *Top, *Left;
  ManifoldSquare() {
    Bottom = Add("Bottom", {{0, 0, 0}, {10, 0, 0}});
    Right = Add("Right", {{10, 0, 0}, {10, 10, 0}});
    // Arguments read as curve, its point index, target curve, target point index: the start of
    // Right goes onto the end of Bottom. The target must exist before the tie is made.
    ShipTieToPoint(*Right, 0, *Bottom, 1);
    Top = Add("Top", {{10, 10, 0}, {0, 10, 0}});
    ShipTieToPoint(*Top, 0, *Right, 1);
    Left = Add("Left", {{0, 10, 0}, {0, 0, 0}});
    ShipTieToPoint(*Left, 0, *Top, 1);
    // This second tie on Left closes the loop. An open chain has free ends and would be pruned
    // away entirely.
    ShipTieToPoint(*Left, 1, *Bottom, 0);
  }
  // Passing false for AInList keeps the curve out of Nodes, so a build does not see it and a test
  // can insert it afterwards.
  TCNCurve* Add(const std::string& AName, std::initializer_list<TMVector> APoints, bool AInList = true) {
    TCNCurve* C = CrossnetAddCurve(Manager, AName, APoints);
    if (AInList) Nodes.Add(C);
    return C;
  }
};

// Leaves out faces flagged as boundary, so a plain square counts as 1.
int ManifoldInteriorFaces(TManifold& M) {
  int N = 0;
  for (int I = 0; I < M.Faces().Count(); ++I)
    if (!M.Faces().GetFace(I)->Boundary()) ++N;
  return N;
}

TEST(CurveManifoldTest, ASquareOfCurvesGivesOneFaceAndDanglingPiecesArePruned) {
  ManifoldSquare Square;
  // The far end at (15, 15) meets no other curve. Five curves go in, but the tail's edge and its
  // free vertex must both disappear, leaving four of each.
  TCNCurve* Tail = Square.Add("Tail", {{10, 10, 0}, {15, 15, 0}});
  ShipTieToPoint(*Tail, 0, *Square.Right, 1);
  ManifoldOfCurves M;
  ASSERT_TRUE(BuildCurveManifold(Square.Nodes, M));
  EXPECT_EQ(4, M.Vertices().Count());
  ASSERT_EQ(4, M.Edges().Count());
  for (int I = 0; I < M.Edges().Count(); ++I) {
    auto* E = dynamic_cast<TCNEdge*>(M.Edges().GetEdge(I));
    ASSERT_NE(nullptr, E);
    EXPECT_NE(Tail, E->CNCurve());
    ASSERT_NE(nullptr, E->CNCurve());
    // Each edge spans its whole (one-segment) curve.
    EXPECT_TRUE(IsValidBeadAddress(E->Bead1()));
    EXPECT_TRUE(BeadAddressLess(E->Bead1(), E->Bead2()));
  }
  EXPECT_EQ(1, ManifoldInteriorFaces(M));
}

TEST(CurveManifoldTest, CurvesTouchingOnlyAtAnEndLeaveNothing) {
  CrossnetFakeManager Manager;
  TCNNodeList Nodes;
  TCNCurve* A = CrossnetAddCurve(Manager, "A", {{0, 0, 0}, {1, 0, 0}});
  TCNCurve* B = CrossnetAddCurve(Manager, "B", {{1, 0, 0}, {1, 1, 0}});
  ShipTieToPoint(*B, 0, *A, 1);
  Nodes.Add(A);
  Nodes.Add(B);
  ManifoldOfCurves M;
  // Both outer ends are free, so pruning removes both edges. The build reports false and leaves
  // the manifold empty.
  EXPECT_FALSE(BuildCurveManifold(Nodes, M));
  EXPECT_EQ(0, M.Edges().Count());
  EXPECT_EQ(0, M.Vertices().Count());
  // A triangle is the least that holds: three edges.
  TCNCurve* C = CrossnetAddCurve(Manager, "C", {{1, 1, 0}, {0, 0, 0}});
  ShipTieToPoint(*C, 0, *B, 1);
  ShipTieToPoint(*C, 1, *A, 0);
  Nodes.Add(C);
  // A fresh manifold is used for the second build, while Nodes still holds A and B and now also C.
  ManifoldOfCurves N;
  EXPECT_TRUE(BuildCurveManifold(Nodes, N));
  EXPECT_EQ(3, N.Edges().Count());
}

TEST(CurveManifoldTest, InsertingADiagonalSplitsTheFace) {
  ManifoldSquare Square;
  ManifoldOfCurves M;
  ASSERT_TRUE(BuildCurveManifold(Square.Nodes, M));
  // The middle point has no tangent constraint, so the curve stays one segment and adds one edge:
  // 4 + 1 = 5.
  TCNCurve* Diagonal = Square.Add("Diagonal", {{0, 0, 0}, {5, 4, 0}, {10, 10, 0}}, false);
  ShipTieToPoint(*Diagonal, 0, *Square.Bottom, 0);
  ShipTieToPoint(*Diagonal, 2, *Square.Right, 1);
  Diagonal->Update();
  ASSERT_TRUE(InsertCurveIntoManifold(*Diagonal, nullptr, M));
  ASSERT_EQ(5, M.Edges().Count());
  EXPECT_EQ(2, ManifoldInteriorFaces(M));
  TCNEdge* New = nullptr;
  for (int I = 0; I < M.Edges().Count(); ++I)
    if (auto* E = dynamic_cast<TCNEdge*>(M.Edges().GetEdge(I)); E != nullptr && E->CNCurve() == Diagonal) New = E;
  ASSERT_NE(nullptr, New);
  EXPECT_TRUE(BeadAddressLess(New->Bead1(), New->Bead2()));

  // The diagonal's two corners now share two interior faces: a second curve between them has no
  // single face to split.
  TCNCurve* Second = Square.Add("Second", {{0, 0, 0}, {4, 5, 0}, {10, 10, 0}}, false);
  ShipTieToPoint(*Second, 0, *Square.Bottom, 0);
  ShipTieToPoint(*Second, 2, *Square.Right, 1);
  Second->Update();
  // A refused insertion must also leave the manifold unchanged, hence the edge count check after
  // it.
  EXPECT_FALSE(InsertCurveIntoManifold(*Second, nullptr, M));
  EXPECT_EQ(5, M.Edges().Count());
}

TEST(CurveManifoldTest, ACurveStartingOffEveryVertexIsNotInserted) {
  ManifoldSquare Square;
  ManifoldOfCurves M;
  ASSERT_TRUE(BuildCurveManifold(Square.Nodes, M));
  // 0.01 from the corner: beyond the 0.005 tolerance.
  TCNCurve* Off = Square.Add("Off", {{0.01, 0, 0}, {5, 4, 0}, {10, 10, 0}}, false);
  ShipTieToPoint(*Off, 2, *Square.Right, 1);
  Off->Update();
  EXPECT_FALSE(InsertCurveIntoManifold(*Off, nullptr, M));
  EXPECT_EQ(4, M.Edges().Count());
  // Within the tolerance it is found.
  TCNCurve* Near = Square.Add("Near", {{0.004, 0, 0}, {5, 4, 0}, {10, 10, 0}}, false);
  ShipTieToPoint(*Near, 2, *Square.Right, 1);
  Near->Update();
  // The start is untied and 0.004 from the corner, so it is matched by position alone. The count
  // goes from 4 to 5 because the refused curve added nothing.
  EXPECT_TRUE(InsertCurveIntoManifold(*Near, nullptr, M));
  EXPECT_EQ(5, M.Edges().Count());
  // Both ends on one vertex: nothing to split, nothing added.
  TCNCurve* Tiny = Square.Add("Tiny", {{0, 10, 0}, {0.002, 10.001, 0}, {0.003, 10, 0}}, false);
  Tiny->Update();
  // The ends lie 0 and 0.003 from the corner (0, 10), both within tolerance. A true result
  // therefore does not imply that an edge was added.
  EXPECT_TRUE(InsertCurveIntoManifold(*Tiny, nullptr, M));
  EXPECT_EQ(5, M.Edges().Count());
}

} // namespace

namespace {

TEST(CurveManifoldTest, PointsBetweenVerticesSplitTheNewEdge) {
  ManifoldSquare Square;
  ManifoldOfCurves M;
  ASSERT_TRUE(BuildCurveManifold(Square.Nodes, M));
  // Two segments: the joint at (5, 4) lies on no vertex and splits the inserted edge.
  TCNCurve* Diagonal = Square.Add("Diagonal", {{0, 0, 0}, {5, 4, 0}, {10, 10, 0}}, false);
  ShipTieToPoint(*Diagonal, 0, *Square.Bottom, 0);
  ShipTieToPoint(*Diagonal, 2, *Square.Right, 1);
  // The constraint at point 1 turns the curve into two segments. Without it the same points give a
  // single edge, as in the diagonal test above.
  TCNTangentConstraint::AddConstraint(*Diagonal, 1, tcX);
  Diagonal->Update();
  ASSERT_EQ(2, Diagonal->Segments().Count());
  ASSERT_TRUE(InsertCurveIntoManifold(*Diagonal, nullptr, M));
  // Two new edges give 4 + 2 = 6 and the joint gives 4 + 1 = 5 vertices, yet the pair forms one
  // dividing line, so there are still only two interior faces.
  EXPECT_EQ(6, M.Edges().Count());
  EXPECT_EQ(5, M.Vertices().Count());
  EXPECT_NE(nullptr, M.FindVertex({5, 4, 0}, 1e-9));
  EXPECT_EQ(2, ManifoldInteriorFaces(M));
}

TEST(CurveManifoldTest, TheShipsTopologyCurvesFormAManifold) {
  hulvane::testing::ShipNetwork Ship;
  // Topology is given a pointer to the fixture's node list, so Ship is declared first and outlives
  // it.
  TCNMonohullTopology Topology(&Ship.Nodes);
  ManifoldOfCurves M;
  ASSERT_TRUE(BuildCurveManifold(Topology.TopologyCurves(), M));
  // These are lower bounds, since the exact counts depend on the curves in the ship fixture.
  EXPECT_GE(M.Edges().Count(), 9);
  EXPECT_GE(ManifoldInteriorFaces(M), 2);
  for (int I = 0; I < M.Edges().Count(); ++I) {
    auto* E = dynamic_cast<TCNEdge*>(M.Edges().GetEdge(I));
    ASSERT_NE(nullptr, E);
    // Every edge must trace back to a curve that the topology itself recognises.
    EXPECT_TRUE(Topology.IsTopology(E->CNCurve()));
  }
}

} // namespace
