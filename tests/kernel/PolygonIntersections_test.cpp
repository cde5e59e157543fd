/*
 * Checks how meshes are cut by planes and by each other, and how the cut pieces are joined into
 * contours. Intersect, AddEdge and AddEdges fill a graph of vertices and edges; GenerateContours
 * then chains the edges into loops and returns them as polylines. SetSort(true) comes before the
 * edges are added, because it makes coinciding ends share one vertex as they arrive. Most expected
 * values are plain geometry, such as the perimeter of a box section, so they do not depend on
 * where a contour starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "foundation/Exception.h"
#include "kernel/KernelFixtures.h"
#include "kernel/MeshFixtures.h"
#include "kernel/PolygonIntersections.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"

namespace hulvane {
namespace {

using testing::At;
using testing::MakeBoxMesh;
using testing::MakePolyline;
using testing::MakeUnitCube;

// The unit cube has its corners at Z = 0 and Z = 1, so this plane crosses faces and edges but
// passes through no corner.
constexpr TMPlane HalfHeightPlane{{0, 0, 1}, 0.5};

// The cut of the unit cube (Y from -0.5 to 0.5) at half height: the square around it.
void ExpectSquareContour(const TPolyline& P) {
  // A closed square has four corners and repeats the first, so fewer than five points cannot be
  // right. A failed ASSERT leaves just this helper; the calling test goes on.
  ASSERT_GE(P.Count(), 5);
  EXPECT_TRUE(SameVector(At(P, 0), At(P, P.Count() - 1)));
  EXPECT_NEAR(P.Length(), 4, 1e-9);
  for (int I = 0; I < P.Count(); ++I) {
    const TMVector V = At(P, I);
    EXPECT_NEAR(V.Z, 0.5, 1e-12);
    // Each point must lie on one of the four sides. Together with the length of 4 this pins down
    // the outline without fixing the start or the direction.
    EXPECT_TRUE(std::abs(V.X) < 1e-9 || std::abs(V.X - 1) < 1e-9 || std::abs(std::abs(V.Y) - 0.5) < 1e-9);
  }
}

TEST(PolygonIntersections, CubeCutByAPlaneGivesOneClosedContour) {
  auto Cube = MakeUnitCube();
  const auto Contours = PlaneMeshContours(HalfHeightPlane, *Cube);
  ASSERT_NE(Contours, nullptr);
  ASSERT_EQ(Contours->Count(), 1);
  ExpectSquareContour(*Contours->GetPolyline(0));
  // The corners, collinear points removed; the start may lie inside a side.
  EXPECT_LE(Contours->GetPolyline(0)->Count(), 6);

  // Without vertex sharing the contour is built by matching end positions.
  TPolygonIntersections Unsorted;
  Unsorted.Intersect(HalfHeightPlane, *Cube);
  const auto ByEnds = Unsorted.GenerateContours(false);
  ASSERT_NE(ByEnds, nullptr);
  ASSERT_EQ(ByEnds->Count(), 1);
  ExpectSquareContour(*ByEnds->GetPolyline(0));

  // Quads are cut as their two triangles.
  TPolygonList Quads;
  // MakeBoxMesh adds the two triangles of a side one after the other, as corners 0 1 2 and 0 2 3.
  // Corner 3 of the quad is therefore the third point of the second triangle. An inward-turning
  // box orders its triangles differently and could not be paired this way.
  for (int I = 0; I < Cube->Count(); I += 2)
    Quads.Add(MakeQuad(*Cube->GetPolygon(I)->P1(), *Cube->GetPolygon(I)->P2(), *Cube->GetPolygon(I)->P3(),
                       *Cube->GetPolygon(I + 1)->P3()));
  const auto FromQuads = PlaneMeshContours(HalfHeightPlane, Quads);
  ASSERT_NE(FromQuads, nullptr);
  ASSERT_EQ(FromQuads->Count(), 1);
  ExpectSquareContour(*FromQuads->GetPolyline(0));
}

TEST(PolygonIntersections, APlaneThatMissesGivesNothing) {
  auto Cube = MakeUnitCube();
  // With nothing cut the result is a null pointer, not an empty list, so callers have to test it
  // before use.
  EXPECT_EQ(PlaneMeshContours({{0, 0, 1}, 5}, *Cube), nullptr);
  TPolygonIntersections I;
  EXPECT_EQ(I.GenerateContours(true), nullptr);
  EXPECT_EQ(I.AllLinks(), nullptr);
  TPolygonList Empty;
  EXPECT_EQ(PlaneMeshContours(HalfHeightPlane, Empty), nullptr);
}

TEST(PolygonIntersections, ReflectedCutsOnlyTheMirrorImage) {
  auto Half = MakeBoxMesh(0, 0.2, 0, 1, 1, 1);
  TPolygonIntersections I;
  I.SetSort(true);
  // The box spans Y = 0.2 to 1 and its mirror image Y = -1 to -0.2. Without ioAsDefined the box
  // itself is left uncut.
  I.Intersect(HalfHeightPlane, *Half, TIntersectionOptions{ioReflected});
  const auto Contours = I.GenerateContours(true);
  ASSERT_NE(Contours, nullptr);
  ASSERT_EQ(Contours->Count(), 1);
  for (const TRPoint* P : *Contours->GetPolyline(0)) EXPECT_LE(P->Y, -0.2 + 1e-12);

  TPolygonIntersections Both;
  Both.SetSort(true);
  Both.Intersect(HalfHeightPlane, *Half, TIntersectionOptions{ioAsDefined, ioReflected});
  // The two bodies are 0.4 apart at the centreline, so their sections stay two separate contours.
  EXPECT_EQ(Both.GenerateContours(true)->Count(), 2);
}

TEST(PolygonIntersections, EdgeSortRemovesReversedDuplicatesAndPoints) {
  TPolygonIntersections I;
  I.AddEdge(TMVector{1, 0, 0}, TMVector{0, 0, 0});
  I.AddEdge(TMVector{0, 0, 0}, TMVector{1, 0, 0});
  I.AddEdge(TMVector{2, 0, 0}, TMVector{2, 0.00005, 0});
  // Sorting on arrival is off here, so the reversed duplicate and the tiny edge are both kept
  // until Sort is called.
  ASSERT_EQ(I.Edges().Count(), 3);
  I.Edges().Sort();
  // The first two edges join the same points, and the third is only 0.00005 long, which counts as
  // a point. The edge that is left runs from the smaller X to the larger.
  ASSERT_EQ(I.Edges().Count(), 1);
  EXPECT_EQ(I.Edges().GetEdge(0)->FVertex1->FPosition.X, 0);
  EXPECT_EQ(I.Edges().GetEdge(0)->FVertex2->FPosition.X, 1);
}

TEST(PolygonIntersections, SharedVerticesAndEdgeErrors) {
  TPolygonIntersections I;
  I.SetSort(true);
  I.AddEdge(TMSegment{{0, 0, 0}, {1, 0, 0}});
  I.AddEdge(TMSegment{{1, 0.00001, 0}, {0, 0, 0}}); // the same two vertices: not added
  EXPECT_EQ(I.Vertices().Count(), 2);
  EXPECT_EQ(I.Edges().Count(), 1);

  TIntersectionEdge* E = I.Edges().GetEdge(0);
  TIntersectionVertex Stranger({5, 5, 5});
  try {
    // The call has to throw; if it returns, FAIL ends the test.
    E->OtherVertex(&Stranger);
    FAIL();
  } catch (const Exception& X) {
    EXPECT_STREQ(X.what(), "TIntersectionEdge.OtherVertex - Edge do not connect to specified vertex");
  }
  EXPECT_EQ(E->OtherVertex(E->FVertex1), E->FVertex2);

  // This is the existing edge run backwards. AddEdge passes over such a repeat without an error,
  // but AddEdges raises.
  const auto Path = MakePolyline({{1, 0, 0}, {0, 0, 0}});
  try {
    I.AddEdges(*Path);
    FAIL();
  } catch (const Exception& X) {
    EXPECT_STREQ(X.what(), "TPolygonIntersections.AddEdges - Common Edge already between polyline segment");
  }
}

TEST(PolygonIntersections, OpenChainEndingOnAnotherLoopIsThreadedIntoIt) {
  TPolygonIntersections I;
  I.SetSort(true);
  I.AddEdges(*MakePolyline({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}, {8, 0, 0}, {10, 0, 0}}));
  // Starts 0.01 from the edge 4-6, well within a twentieth of its length.
  I.AddEdges(*MakePolyline({{5, 0.01, 0}, {5, 1, 0}, {5, 2, 0}, {5, 3, 0}}));
  // The edge from 4 to 6 is 2 long, so a twentieth of it is 0.1 and the chain start at 0.01 is
  // near enough. The edge is then replaced by a detour through the chain.
  const auto Contours = I.GenerateContours(false);
  ASSERT_NE(Contours, nullptr);
  ASSERT_EQ(Contours->Count(), 1);
  EXPECT_EQ(I.Loops().Count(), 1);
  const TPolyline& P = *Contours->GetPolyline(0);
  // Six points of the line and four of the chain, with none dropped: the chain fills places 3 to 6
  // and the line goes on at 7.
  ASSERT_EQ(P.Count(), 10);
  EXPECT_TRUE(SameVector(At(P, 0), {0, 0, 0}));
  EXPECT_TRUE(SameVector(At(P, 3), {5, 0.01, 0}));
  EXPECT_TRUE(SameVector(At(P, 6), {5, 3, 0}));
  EXPECT_TRUE(SameVector(At(P, 7), {6, 0, 0}));
  EXPECT_TRUE(SameVector(At(P, 9), {10, 0, 0}));
}

// The chain runs against the loop's direction and starts on its last edge: the pieces of the split
// last edge must stay in the loop up to its end.
TEST(PolygonIntersections, ChainThreadedBackwardsIntoTheLastEdgeKeepsTheLoopEnd) {
  TPolygonIntersections I;
  I.SetSort(true);
  I.AddEdges(*MakePolyline({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}, {8, 0, 0}, {10, 0, 0}}));
  // The chain starts beside the middle of the edge from 8 to 10. Entered at its far end (8, 0.5)
  // it leaves gaps of 0.5 and about 1; entered at its start the gaps would be about 1 and 2.1.
  I.AddEdges(*MakePolyline({{9, 0.01, 0}, {8.5, 0.3, 0}, {8, 0.5, 0}}));
  const auto Contours = I.GenerateContours(false);
  ASSERT_NE(Contours, nullptr);
  ASSERT_EQ(Contours->Count(), 1);
  const TPolyline& P = *Contours->GetPolyline(0);
  ASSERT_EQ(P.Count(), 9);
  const TMVector Expected[] = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}, {8, 0, 0},
                               {8, 0.5, 0}, {8.5, 0.3, 0}, {9, 0.01, 0}, {10, 0, 0}};
  for (int K = 0; K < 9; ++K) EXPECT_TRUE(SameVector(At(P, K), Expected[K])) << K;
}

TEST(PolygonIntersections, RepeatedContoursRebuildTheSameLoops) {
  auto Cube = MakeUnitCube();
  TPolygonIntersections I;
  I.SetSort(true);
  I.Intersect(HalfHeightPlane, *Cube);
  const auto First = I.GenerateContours(true);
  const auto Second = I.GenerateContours(true);
  ASSERT_NE(Second, nullptr);
  ASSERT_EQ(Second->Count(), 1);
  // The second call must replace the loops of the first; adding to them would leave two here.
  EXPECT_EQ(I.Loops().Count(), 1);
  EXPECT_NEAR(Second->GetPolyline(0)->Length(), First->GetPolyline(0)->Length(), 1e-12);
}

TEST(PolygonIntersections, ChainsFarFromOtherLoopsStaySeparate) {
  TPolygonIntersections I;
  I.SetSort(true);
  I.AddEdges(*MakePolyline({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}));
  // The start is 0.5 from the edge between 0 and 2, five times the 0.1 that a twentieth of that
  // edge allows.
  I.AddEdges(*MakePolyline({{1, 0.5, 0}, {1, 2, 0}}));
  const auto Contours = I.GenerateContours(false);
  ASSERT_NE(Contours, nullptr);
  EXPECT_EQ(Contours->Count(), 2);
}

TEST(PolygonIntersections, ContoursShorterThanAMillimetreAreDropped) {
  TPolygonIntersections I;
  I.SetSort(true);
  I.AddEdge(TMVector{0, 0, 0}, TMVector{0.0005, 0, 0});
  const auto Contours = I.GenerateContours(true);
  // The graph does hold an edge, so the result is an empty list here and not null as for a cut
  // that misses.
  ASSERT_NE(Contours, nullptr);
  EXPECT_EQ(Contours->Count(), 0);
}

TEST(PolygonIntersections, TrianglesMeetInASegment) {
  const auto A = MakeTriangle(TMVector{0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  // This triangle stands in the plane Y = 0.5 and crosses Z = 0 from X = 0.5 to 1.5. The first
  // triangle reaches X = 1.5 at that Y, so the whole length of 1 is shared, ending exactly on its
  // slanting side.
  const auto B = MakeTriangle(TMVector{0.5, 0.5, -1}, {0.5, 0.5, 1}, {1.5, 0.5, 0});
  const auto S = TriangleIntersectionSegment(*A, *B);
  ASSERT_NE(S, nullptr);
  ASSERT_EQ(S->Count(), 2);
  EXPECT_NEAR(S->Length(), 1, 1e-9);
  // The quad crosses the triangle in the same place, yet gives null: the function handles two
  // triangles and does not split quads.
  const auto Q = MakeQuad(TMVector{0.5, 0.5, -1}, {0.5, 0.5, 1}, {1.5, 0.5, 1}, {1.5, 0.5, -1});
  EXPECT_EQ(TriangleIntersectionSegment(*A, *Q), nullptr);
  const auto Far = MakeTriangle(TMVector{10, 0, -1}, {10, 0, 1}, {11, 0, 0});
  EXPECT_EQ(TriangleIntersectionSegment(*A, *Far), nullptr);
}

// The slab's faces are far larger than the overlap of the two meshes: none has a corner in it.
TEST(PolygonIntersections, TwoMeshesCutEachOtherInClosedLoops) {
  auto Cube = MakeUnitCube();
  auto Slab = MakeBoxMesh(-1, -1, 0.4, 2, 1, 0.6);
  TPolygonIntersections I;
  I.SetSort(true);
  // The slab's top and bottom cut the cube at Z = 0.6 and 0.4, while its side walls lie outside
  // the cube. That leaves two squares of perimeter 4.
  I.Intersect(*Cube, *Slab);
  const auto Contours = I.GenerateContours(true);
  ASSERT_NE(Contours, nullptr);
  ASSERT_EQ(Contours->Count(), 2);
  for (int K = 0; K < 2; ++K) {
    const TPolyline& P = *Contours->GetPolyline(K);
    EXPECT_TRUE(P.Closed());
    EXPECT_NEAR(P.Length(), 4, 1e-9);
  }
  auto Apart = MakeBoxMesh(5, 5, 5, 6, 6, 6);
  TPolygonIntersections None;
  None.Intersect(*Cube, *Apart);
  EXPECT_EQ(None.Edges().Count(), 0);
}

TEST(PolygonIntersections, AllLinksListsEachSortedEdgeOnce) {
  auto Cube = MakeUnitCube();
  TPolygonIntersections I;
  I.SetSort(true);
  I.Intersect(HalfHeightPlane, *Cube);
  const auto Links = I.AllLinks();
  ASSERT_NE(Links, nullptr);
  // Each of the four upright sides is cut across both of its triangles, giving eight links of 0.5.
  // A link listed twice would push the total above 4.
  double Total = 0;
  for (const auto& P : *Links) {
    EXPECT_EQ(P->Count(), 2);
    Total += P->Length();
  }
  EXPECT_NEAR(Total, 4, 1e-9);
}

TEST(PolygonIntersections, GraphFilesListVerticesAndEdges) {
  TPolygonIntersections I;
  I.SetSort(true);
  I.AddEdge(TMVector{0, 0, 0}, TMVector{1, 2, 3});
  // This edge starts where the first one ends, so the graph holds three vertices and not four.
  I.AddEdge(TMVector{1, 2, 3}, TMVector{1, 2, 4});
  const auto Folder = std::filesystem::temp_directory_path();
  auto FirstLine = [](const std::filesystem::path& Path) {
    std::ifstream In(Path);
    std::string Line;
    std::getline(In, Line);
    return Line;
  };
  I.Vertices().SaveToFile((Folder / "hulvane_vertices.txt").string());
  // The number in brackets counts from 1, while GetVertex and GetEdge count from 0.
  EXPECT_EQ(FirstLine(Folder / "hulvane_vertices.txt"), "0.0000000000000000 0.0000000000000000 0.0000000000000000 (1)");
  I.Edges().SaveToFile((Folder / "hulvane_edges.txt").string());
  EXPECT_EQ(FirstLine(Folder / "hulvane_edges.txt"),
            "      0.00000000       0.00000000       0.00000000 (1) -       1.00000000       2.00000000       3.00000000 (2)");
  I.Edges().SaveAsPolylines((Folder / "hulvane_edge_lines.txt").string());
  EXPECT_EQ(FirstLine(Folder / "hulvane_edge_lines.txt"), "[TPolylineList]");
  for (const char* Name : {"hulvane_vertices.txt", "hulvane_edges.txt", "hulvane_edge_lines.txt"})
    std::filesystem::remove(Folder / Name);

  EXPECT_EQ(CompareIntersectionVertices(I.Vertices().GetVertex(0), I.Vertices().GetVertex(1)), -1);
  EXPECT_EQ(CompareIntersectionEdges(I.Edges().GetEdge(1), I.Edges().GetEdge(0)), 1);
  // Differences of 0.00005 in a coordinate still count as equal.
  EXPECT_EQ(CompareIntersectionPoints({1, 2, 3}, {1.00005, 2, 2.99995}), 0);
  // X ties and Y decides, as 2 is less than 2.5; the larger Z of the first point is not looked at.
  EXPECT_EQ(CompareIntersectionPoints({1, 2, 3}, {1, 2.5, 0}), -1);
}

TEST(PolygonIntersections, CalculationSectionOfAMesh) {
  auto Box = MakeBoxMesh(0, -1, 0, 4, 1, 2);
  // The cut at X = 2 is a rectangle 2 wide and 2 high, hence the perimeter of 8. X = 7 lies beyond
  // the box and gives null.
  const auto Section = Box->GenerateCalculationSection(2);
  ASSERT_NE(Section, nullptr);
  EXPECT_TRUE(Section->Closed());
  for (const TRPoint* P : *Section) EXPECT_NEAR(P->X, 2, 1e-12);
  EXPECT_NEAR(Section->Length(), 8, 1e-9);
  EXPECT_EQ(Box->GenerateCalculationSection(7), nullptr);
}

} // namespace
} // namespace hulvane
