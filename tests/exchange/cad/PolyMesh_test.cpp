/*
 * Builds small polygon meshes and checks how TPolyMesh keeps vertices and faces together. Vertices
 * are addressed by id, faces refer to them by id, and the tests follow that link through merging,
 * automatic numbering, deletion, moves and the text format. The ids are often chosen to differ
 * from list positions, so that confusing the two would show. Failing calls are checked for their
 * message and for what the mesh still holds afterwards.
 */
#include "exchange/cad/PolyMesh.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/Geom.h"
#include "kernel/PolygonList.h"

namespace {

using namespace hulvane;

// Gives the ids in the order the mesh stores its vertices, without sorting, so the tests also fix
// that order.
std::vector<int> Ids(const TPolyMesh& AMesh) {
  std::vector<int> Result;
  for (int I = 0; I < AMesh.Vertices().Count(); ++I) Result.push_back(AMesh.Vertices().GetVertex(I)->Id());
  return Result;
}

std::vector<int> FaceIds(const TPolyMeshFace& AFace) {
  std::vector<int> Result;
  for (int I = 0; I < AFace.Count(); ++I) Result.push_back(AFace.GetVertex(I)->Id());
  return Result;
}

// Returns a visible "no error" when nothing is raised, so a call that wrongly succeeds shows up
// plainly in the failed comparison.
std::string ErrorOf(const std::function<void()>& ACall) {
  try {
    ACall();
  } catch (const Exception& E) {
    return E.Message();
  }
  return "no error";
}

// Six corners become four vertices. Ids are given at first appearance, so the second triangle
// reuses 0 and 2 and brings in only 3.
TEST(PolyMesh, TwoTrianglesSharingAnEdgeShareTheirTwoVertices) {
  TPolygonList Polygons;
  Polygons.Add(MakeTriangle(TMVector{0, 0, 0}, TMVector{1, 0, 0}, TMVector{1, 1, 0}));
  // The second triangle's corners differ from the first's by less than 1e-10 where they meet.
  Polygons.Add(MakeTriangle(TMVector{0, 0, 1e-12}, TMVector{1, 1, 0}, TMVector{0, 1, 0}));
  TPolyMesh Mesh;
  Mesh.Assign(Polygons);
  EXPECT_EQ(Ids(Mesh), (std::vector<int>{0, 1, 2, 3}));
  ASSERT_EQ(Mesh.Faces().Count(), 2);
  EXPECT_EQ(FaceIds(*Mesh.Faces().GetFace(0)), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(FaceIds(*Mesh.Faces().GetFace(1)), (std::vector<int>{0, 2, 3}));
  // Back to polygons: the same corners in face order.
  TPolygonList Back;
  // Converts the shared vertices back into separate polygons; the second one's third corner must
  // be vertex 3 at (0, 1, 0).
  Mesh.AssignTo(Back);
  ASSERT_EQ(Back.Count(), 2);
  EXPECT_DOUBLE_EQ(Back.GetPolygon(1)->P3()->Y, 1);
  EXPECT_DOUBLE_EQ(Back.GetPolygon(1)->P3()->X, 0);
}

// In these cases a gap between ids is filled just below its upper end, taking the last gap: {0, 4,
// 9} gives 8, not 3. Without a gap the new id is the vertex count if free, so {5} gives 1;
// otherwise it is one above the largest.
TEST(PolyMesh, AutomaticIds) {
  const struct {
    std::vector<int> Taken;
    int Expected;
  } Cases[] = {
      {{}, 0},
      {{0, 1, 2}, 3},
      {{0, 1, 5}, 4},
      {{0, 4, 9}, 8},
      // No gap and the count is taken: the next id above the largest.
      {{1, 2, 3}, 4},
      {{5}, 1},
      {{-3, -2, -1}, 3},
  };
  for (const auto& Case : Cases) {
    TPolyMesh Mesh;
    for (int Id : Case.Taken) Mesh.AddVertex(Id);
    // Three doubles select the overload that chooses the id itself; the single int in the loop
    // above sets the id.
    EXPECT_EQ(Mesh.AddVertex(1.0, 2.0, 3.0)->Id(), Case.Expected) << ::testing::PrintToString(Case.Taken);
    EXPECT_EQ(Mesh.Vertices().Count(), static_cast<int>(Case.Taken.size()) + 1);
  }
}

TEST(PolyMesh, TakenIdsAndUnknownIdsRaiseAndLeaveTheMeshAsItWas) {
  TPolyMesh Mesh;
  // With four arguments the id comes first and the coordinates follow.
  Mesh.AddVertex(5, 1, 1, 1);
  EXPECT_EQ(ErrorOf([&] { Mesh.AddVertex(5); }), "TPolyMesh.AddVertex - PolyMesh already contains Vertex Id 5");
  EXPECT_EQ(Mesh.Vertices().Count(), 1);
  // The refused second add would have had no coordinates, so X still being 1 shows that the stored
  // vertex was not replaced.
  EXPECT_DOUBLE_EQ(Mesh.Vertices().GetVertexById(5)->X(), 1);
  TPolyMeshFace* Face = Mesh.AddFace();
  Face->Add(5);
  EXPECT_EQ(ErrorOf([&] { Face->Add(7); }), "TPolyMeshFace.Add - PolyMesh does not contain Vertex Id 7");
  EXPECT_EQ(FaceIds(*Face), (std::vector<int>{5}));
}

TEST(PolyMesh, OnlyTrianglesAndQuadrilateralsBecomePolygons) {
  TPolyMesh Mesh;
  // Y is the square of the id, so a corner's height tells which vertex it came from: 16 can only
  // be vertex 4.
  for (int I = 0; I < 5; ++I) Mesh.AddVertex(I, I, I * I, 0);
  const std::vector<std::vector<int>> Faces = {{0, 1, 2, 3, 4}, {0, 1}, {0, 1, 2}, {1, 2, 3, 4}};
  for (const auto& F : Faces) {
    TPolyMeshFace* Face = Mesh.AddFace();
    for (int Id : F) Face->Add(Id);
  }
  TPolygonList Polygons;
  // An unrelated triangle put in beforehand, to prove that AssignTo replaces the list's content
  // rather than adding to it.
  Polygons.Add(MakeTriangle(TMVector{9, 9, 9}, TMVector{8, 8, 8}, TMVector{7, 7, 7}));
  Mesh.AssignTo(Polygons);
  // The list was cleared; the five-corner and the two-corner face are left out.
  ASSERT_EQ(Polygons.Count(), 2);
  EXPECT_EQ(Polygons.GetPolygon(0)->Count(), 3);
  EXPECT_EQ(Polygons.GetPolygon(1)->Count(), 4);
  EXPECT_DOUBLE_EQ(Polygons.GetPolygon(1)->P4()->Y, 16);
  // The conversion leaves the mesh alone: the two faces that cannot become polygons are still in
  // it.
  EXPECT_EQ(Mesh.Faces().Count(), 4);
}

TEST(PolyMesh, DeletingAVertexTakesEveryFaceUsingIt) {
  TPolyMesh Mesh;
  // Ids are ten times the position, so deleting by position instead of by id would give a
  // different result.
  for (int I = 0; I < 5; ++I) Mesh.AddVertex(I * 10, I, 0, 0);
  const std::vector<std::vector<int>> Faces = {{0, 10, 20}, {10, 20, 30}, {20, 30, 40}, {0, 30, 40}};
  for (const auto& F : Faces) {
    TPolyMeshFace* Face = Mesh.AddFace();
    for (int Id : F) Face->Add(Id);
  }
  // Three of the four faces use vertex 20 and go with it; the remaining face keeps its ids.
  Mesh.DeleteVertex(20);
  EXPECT_EQ(Ids(Mesh), (std::vector<int>{0, 10, 30, 40}));
  ASSERT_EQ(Mesh.Faces().Count(), 1);
  EXPECT_EQ(FaceIds(*Mesh.Faces().GetFace(0)), (std::vector<int>{0, 30, 40}));
  // An unknown id is ignored without an error.
  Mesh.DeleteVertex(99);
  EXPECT_EQ(Mesh.Vertices().Count(), 4);
}

TEST(PolyMesh, LocationLookupFollowsMovesAndTransforms) {
  TPolyMesh Mesh;
  TPolyMeshVertex* A = Mesh.AddVertex(0.0, 0.0, 0.0);
  Mesh.AddVertex(1.0, 0.0, 0.0);
  Mesh.AddVertex(1.0, 1.0, 0.0);
  EXPECT_EQ(Mesh.Vertices().GetVertexByLocation({1, 1, 0})->Id(), 2);
  EXPECT_EQ(Mesh.Vertices().GetVertexByLocation({5, 5, 5}), nullptr);
  // Moving the vertex must change what the lookup finds: its old place is empty and its new one
  // returns the same object.
  A->SetX(3);
  EXPECT_EQ(Mesh.Vertices().GetVertexByLocation({0, 0, 0}), nullptr);
  EXPECT_EQ(Mesh.Vertices().GetVertexByLocation({3, 0, 0}), A);
  TMMatrix Shift{};
  Shift[0] = Shift[5] = Shift[10] = Shift[15] = 1;
  // Index 11 is row 2, column 3 in row-major order, the Z translation, so (1, 1, 0) moves to (1,
  // 1, 2).
  Shift[11] = 2;
  Mesh.Transform(Shift);
  EXPECT_EQ(Mesh.Vertices().GetVertexByLocation({1, 1, 2})->Id(), 2);
  EXPECT_EQ(Mesh.Vertices().GetVertexByLocation({1, 1, 0}), nullptr);
}

TEST(PolyMesh, TheTextBlockRoundTrips) {
  TPolyMesh Mesh;
  Mesh.AddVertex(3, 1.25, -2.5, 1.0 / 3);
  Mesh.AddVertex(7, 0, 0, 0);
  Mesh.AddVertex(11, 4, 5, 6);
  TPolyMeshFace* Face = Mesh.AddFace();
  for (int Id : {3, 7, 11}) Face->Add(Id);
  Mesh.AddFace()->Add(11);
  std::stringstream Text;
  Mesh.WriteDataToFile(Text);
  // Coordinates have six decimals and each face line ends in a blank. The face with a single
  // vertex is written too, although it could not become a polygon.
  EXPECT_EQ(Text.str(),
            "NumVertices=3\nNumPolygons=2\n3 1.250000 -2.500000 0.333333\n7 0.000000 0.000000 0.000000\n"
            "11 4.000000 5.000000 6.000000\n3 7 11 \n11 \n");
  TPolyMesh Back;
  // A vertex present before reading; its absence afterwards shows that reading replaces the mesh.
  Back.AddVertex(99);
  Back.ReadDataFromFile(Text);
  EXPECT_EQ(Ids(Back), (std::vector<int>{3, 7, 11}));
  // One third was written as 0.333333, which is off by about 3.3e-7 and so lies within the
  // tolerance.
  EXPECT_NEAR(Back.Vertices().GetVertexById(3)->Z(), 1.0 / 3, 1e-6);
  ASSERT_EQ(Back.Faces().Count(), 2);
  EXPECT_EQ(FaceIds(*Back.Faces().GetFace(0)), (std::vector<int>{3, 7, 11}));
  EXPECT_EQ(FaceIds(*Back.Faces().GetFace(1)), (std::vector<int>{11}));
}

// An item counts as kept once its own line has been read whole. The first case announces two
// vertices but has one, which stays; the last fails in the middle of its vertex line and keeps
// none.
TEST(PolyMesh, ABrokenTextBlockRaisesAndKeepsWhatWasRead) {
  const struct {
    const char* Text;
    const char* Error;
    int VerticesKept;
  } Cases[] = {
      {"NumVertices=2\nNumPolygons=0\n0 1 2 3\n", "Read beyond end of file", 1},
      {"NumVertices=x\n", "'x' is not a valid integer value", 0},
      {"NumVertices=1\nNumPolygons=1\n0 1 2 3\n0 4\n", "TPolyMeshFace.Add - PolyMesh does not contain Vertex Id 4", 1},
      {"NumVertices=1\nNumPolygons=0\n0 1 two 3\n", "Unable to convert string to number (two)", 0},
  };
  for (const auto& Case : Cases) {
    std::stringstream Text(Case.Text);
    TPolyMesh Mesh;
    EXPECT_EQ(ErrorOf([&] { Mesh.ReadDataFromFile(Text); }), Case.Error) << Case.Text;
    EXPECT_EQ(Mesh.Vertices().Count(), Case.VerticesKept) << Case.Text;
  }
}

} // namespace
