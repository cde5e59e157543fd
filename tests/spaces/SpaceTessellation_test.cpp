/*
 * Checks that a boundary is divided into triangles that cover its region exactly, and that the
 * copies kept for debugging stay independent of their source. Rings are built in several planes,
 * tessellated through Polygons, and measured by ExpectTiles against the shoelace area and ray
 * casting, which do not use the tessellator. The triangle manager is also fed primitives by hand,
 * without a boundary's own tessellation. The last test follows one modelling stage from filling
 * it, through changing the source, to drawing and clearing.
 */
#include "spaces/SpaceTessellation.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "kernel/PolygonList.h"
#include "spaces/SpaceFixtures.h"
#include "support/RecordingGraphics.h"
#include "view3d/OpenGLBRep.h"

namespace hulvane {
namespace {

using testing::AddRing;
using testing::BoundaryArea;
using testing::Circle;
using testing::InsideRing;
using testing::MakeRing;
using testing::P2;
using testing::Rectangle;
using testing::Ring;
using testing::ShoelaceArea;

TMVector Corner(const TRPoint* P) { return {P->X, P->Y, P->Z}; }

// Takes half the cross product of two sides, measured along N, which must have unit length. The
// result is positive when the corners turn counter-clockwise seen against N: (0,0,0), (3,0,0),
// (3,3,0) about Z give 9 / 2 = 4.5.
double TriangleArea(const TPolygon& T, const TMVector& N) {
  const TMVector A = Corner(T.P1()), B = Corner(T.P2()), C = Corner(T.P3());
  const TMVector U{B.X - A.X, B.Y - A.Y, B.Z - A.Z}, V{C.X - A.X, C.Y - A.Y, C.Z - A.Z};
  const TMVector X{U.Y * V.Z - U.Z * V.Y, U.Z * V.X - U.X * V.Z, U.X * V.Y - U.Y * V.X};
  return (X.X * N.X + X.Y * N.Y + X.Z * N.Z) / 2;
}

bool IsVertexOf(const TSpaceBoundary& B, const TRPoint* P) {
  for (int I = 0; I < B.Vertices().Count(); ++I) {
    const TMVector& Q = B.Vertices().GetVertex(I)->Position();
    // The comparison is exact on purpose: a corner has to carry the position of a vertex
    // unchanged, and a recalculated point would fail.
    if (Q.X == P->X && Q.Y == P->Y && Q.Z == P->Z) return true;
  }
  return false;
}

// The triangles cover the region exactly: their areas add up to the shoelace area, each lies
// inside the region (its centroid, by ray casting in the plane frame), each corner is a vertex of
// the boundary, and none is turned over.
void ExpectTiles(const TSpaceBoundary& B, const Ring& Region, const std::string& Name) {
  const auto Triangles = B.Polygons();
  const TMVector N = B.Plane().Normal.Normalised();
  double Sum = 0;
  for (const TPolygon* T : *Triangles) {
    ASSERT_EQ(T->PolygonType(), ptTri);
    const double A = TriangleArea(*T, N);
    // Absolute values are added, so a turned-over triangle cannot cancel the area of one that
    // overlaps it.
    Sum += std::fabs(A);
    // The small allowance lets a triangle of almost no area pass in spite of rounding.
    EXPECT_GE(A, -1e-12) << Name << ": a counter-clockwise region gives counter-clockwise triangles";
    const TMVector C{(T->P1()->X + T->P2()->X + T->P3()->X) / 3, (T->P1()->Y + T->P2()->Y + T->P3()->Y) / 3,
                     (T->P1()->Z + T->P2()->Z + T->P3()->Z) / 3};
    // The centroid lies within its triangle and away from the edges, where ray casting could fall
    // either way.
    const TSpacePoint2D C2 = B.Transform3Dto2D(C);
    EXPECT_TRUE(InsideRing(Region, {C2.U, C2.V})) << Name;
    for (int K = 0; K < 3; ++K) EXPECT_TRUE(IsVertexOf(B, T->GetPoint(K))) << Name;
  }
  // Region must be counter-clockwise, or its shoelace area would be negative. The tolerance grows
  // with the area above 1 and stays at 1e-9 below that.
  EXPECT_NEAR(Sum, ShoelaceArea(Region), 1e-9 * std::max(1.0, ShoelaceArea(Region))) << Name;
}

TEST(SpaceTessellation, ABoundaryWithoutEdgesGivesNoTriangle) {
  TSpaceBoundary B;
  EXPECT_EQ(B.Polygons()->Count(), 0);
  // A lone vertex forms no chain, so the result is still an empty list and not null.
  B.AddVertex(1, 2, 3);
  EXPECT_EQ(B.Polygons()->Count(), 0);
}

TEST(SpaceTessellation, ACounterClockwiseSquareGivesTwoTrianglesOnItsCorners) {
  // The normal points along Y, so the offset of 2.5 is the Y of every corner.
  const TMPlane Plane{{0, 1, 0}, 2.5};
  auto Square = MakeRing(Rectangle(0, 0, 3, 3), &Plane);
  const auto Triangles = Square->Polygons();
  ASSERT_EQ(Triangles->Count(), 2);
  for (const TPolygon* T : *Triangles)
    for (int K = 0; K < 3; ++K) {
      EXPECT_TRUE(IsVertexOf(*Square, T->GetPoint(K)));
      EXPECT_NEAR(T->GetPoint(K)->Y, 2.5, 1e-12);
    }
  ExpectTiles(*Square, Rectangle(0, 0, 3, 3), "square");
}

TEST(SpaceTessellation, RegionsOfSeveralShapesAndPlanesAreCoveredExactly) {
  struct Case {
    const char* Name;
    Ring Region;
    TMPlane Plane;
  };
  // The L and the comb are concave, so triangles fanned out from one corner could leave the
  // region. The comb measures 5 for its back and 2 for each of three teeth, 11 in all.
  const Case Cases[] = {
      {"circle in a deck plane", Circle(2, 1, 3, 48), {{0, 0, 1}, 7}},
      {"L shape in a bulkhead plane", Ring{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 5}, {0, 5}}, {{1, 0, 0}, 30}},
      {"comb in a sloping plane", Ring{{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
       {{0, 0.6, 0.8}, -2}},
      {"half section of a hull", Ring{{0, 0}, {1, 0.05}, {2, 0.3}, {2.6, 0.9}, {2.9, 1.8}, {3, 3}, {0, 3}}, {{1, 0, 0}, 12}},
  };
  for (const Case& C : Cases) {
    auto B = MakeRing(C.Region, &C.Plane);
    // The boundary itself is measured first, so that a badly built ring is not taken for a fault
    // of the tessellation.
    EXPECT_NEAR(BoundaryArea(*B), ShoelaceArea(C.Region), 1e-9) << C.Name;
    ExpectTiles(*B, C.Region, C.Name);
  }
}

TEST(SpaceTessellation, NestedLoopsAreShadedAsTwoFullRegions) {
  TSpaceBoundary B;
  AddRing(B, Rectangle(0, 0, 4, 4));
  AddRing(B, Rectangle(1, 1, 2, 2));
  const auto Triangles = B.Polygons();
  double Sum = 0;
  for (const TPolygon* T : *Triangles) Sum += std::fabs(TriangleArea(*T, {0, 0, 1}));
  // The areas add up to 17; a hole would have given 16 - 1 = 15.
  EXPECT_NEAR(Sum, 16 + 1, 1e-12) << "the inner loop is no hole";
}

// The tessellator's primitives fed directly: strips alternate their winding, fans turn about the
// first vertex, plain triangles come in threes.
TEST(SpaceTessellation, StripsFansAndTrianglesBecomeTriangles) {
  TSpaceBoundary B;
  TSpaceVertex* V[6];
  // X equals the index, so the X of a corner tells which vertex it is. Y is the square of it, so
  // no three vertices lie on one line.
  for (int I = 0; I < 6; ++I) V[I] = B.AddVertex(I, I * I, 0);
  struct Case {
    const char* Name;
    uint32_t Mode;
    std::vector<int> Fed;
    std::vector<std::array<int, 3>> Expected;
  };
  // The second strip triangle takes vertices 1, 2, 3 as 1, 3, 2 to keep the winding of the first.
  // A fan that returns to vertex 0 would end with 0, 3, 0, which is dropped, so five vertices give
  // two triangles.
  const Case Cases[] = {
      {"strip", GLTriangleStrip, {0, 1, 2, 3, 4}, {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}}},
      {"fan", GLTriangleFan, {0, 1, 2, 3, 4}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}},
      {"fan closing on its first vertex", GLTriangleFan, {0, 1, 2, 3, 0}, {{0, 1, 2}, {0, 2, 3}}},
      {"triangles", GLTriangles, {0, 1, 2, 3, 4, 5}, {{0, 1, 2}, {3, 4, 5}}},
      {"another primitive", 7, {0, 1, 2, 3}, {}},
  };
  for (const Case& C : Cases) {
    TPolygonList List;
    // The manager writes its triangles into List, which is declared first and so outlives it.
    TTessalationManager M(List);
    M.BeginPrimitive(C.Mode);
    for (int I : C.Fed) M.AddVertex(V[I]);
    M.EndPrimitive();
    ASSERT_EQ(List.Count(), static_cast<int>(C.Expected.size())) << C.Name;
    for (size_t T = 0; T < C.Expected.size(); ++T)
      for (int K = 0; K < 3; ++K)
        EXPECT_DOUBLE_EQ(List.GetPolygon(static_cast<int>(T))->GetPoint(K)->X, C.Expected[T][K]) << C.Name << " " << T;
  }
}

TEST(SpaceModellingStage, KeepsCopiesOfWhatItWasGiven) {
  auto B = MakeRing(Rectangle(0, 0, 2, 1));
  TSpaceModellingDebug Debug;
  TSpaceModellingStage* Stage = Debug.Add();
  EXPECT_EQ(Stage->Original(), nullptr);
  Stage->AddOriginal(*B);
  Stage->AddTool(*B);
  Stage->AddResult(*B);
  // The source is changed after copying. The counts below reveal a shared edge list, since
  // BoundaryArea closes an open chain and would still give 2 with one edge gone.
  B->DeleteEdge(B->Edges().GetEdge(0));
  B->AddVertex(9, 9, 9);
  EXPECT_EQ(Stage->Original()->Edges().Count(), 4);
  EXPECT_EQ(Stage->Original()->Vertices().Count(), 4);
  EXPECT_NEAR(BoundaryArea(*Stage->Original()), 2, 1e-12);
  EXPECT_NEAR(BoundaryArea(*Stage->Tool()), 2, 1e-12);
  EXPECT_NEAR(BoundaryArea(*Stage->Result()), 2, 1e-12);
  ASSERT_NE(Stage->ResultRepresentation(), nullptr);
  // Two triangles of three indices each cover the rectangle.
  EXPECT_EQ(Stage->ResultRepresentation()->IndexSize(), 6);
  // Drawing without a context is harmless; a missing copy draws nothing.
  testing::RecordingGraphics G;
  Stage->DrawResult(G);
  EXPECT_EQ(G.Count(testing::RecordingGraphics::kHandle), 4);
  TSpaceModellingStage Empty;
  Empty.DrawOriginal(G);
  Empty.DrawTool(G);
  Empty.DrawResult(G);
  // The count is still the four handles drawn for the rectangle, so the empty stage added none.
  EXPECT_EQ(G.Count(testing::RecordingGraphics::kHandle), 4);
  EXPECT_EQ(Debug.Count(), 1);
  Debug.Clear();
  EXPECT_EQ(Debug.Count(), 0);
}

} // namespace
} // namespace hulvane
