/*
 * Checks how a list of polygons becomes the vertex, normal and index arrays of a body for OpenGL.
 * Corners pass through a list of point and normal pairs, which returns the index of an equal pair
 * or appends a new one, so sharing depends on both values. The tests run without a context, so the
 * arrays are examined in memory and no buffers are made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/TestSupport.h"
#include "support/RecordingGraphics.h"
#include "view3d/OpenGLBRep.h"

namespace hulvane {
namespace {

// An owning face list for the tests.
class TFaces : public TPolygons {
public:
  // The list owns the polygons created in Add; they are deleted here and nowhere else in the
  // tests.
  ~TFaces() override {
    for (TPolygon* P : FList) delete P;
  }
  TPolygon& Add(std::initializer_list<TMVector> Corners) {
    // Four corners make a quadrilateral; other counts are taken as a triangle, so callers pass
    // three or four.
    auto* P = new TPolygon(Corners.size() == 4 ? ptQuad : ptTri);
    int I = 0;
    for (const TMVector& C : Corners) {
      P->GetPoint(I)->X = C.X;
      P->GetPoint(I)->Y = C.Y;
      P->GetPoint(I)->Z = C.Z;
      ++I;
    }
    TPolygons::Add(P);
    return *P;
  }
};

void SetNormals(TPolygon& P, const TMVector& N) {
  const TRPoint Normal(N);
  // Sets the normals of three corners, enough for the triangles it is used on.
  for (int K = 0; K < 3; ++K) P.SetNormal(K, Normal);
}

TEST(OpenGLBRep, TrianglesSharingAnEdgeShareVerticesOnlyWithTheSameNormals) {
  TFaces Smooth;
  SetNormals(Smooth.Add({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), {0, 0, 1});
  SetNormals(Smooth.Add({{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}), {0, 0, 1});
  const TOpenGLBRep Merged(Smooth, false, false);
  // Six corners, of which the two on the common diagonal coincide in point and normal, leave four
  // vertices.
  EXPECT_EQ(Merged.VertexSize(), 4);
  EXPECT_EQ(Merged.IndexSize(), 6);

  TFaces Folded; // flat normals of different direction along the shared edge
  Folded.Add({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  Folded.Add({{0, 0, 0}, {1, 1, 0}, {0, 1, 1}});
  const TOpenGLBRep Apart(Folded, false, false);
  EXPECT_EQ(Apart.VertexSize(), 6);
  EXPECT_EQ(Apart.NormalSize(), 6);
}

TEST(OpenGLBRep, QuadrilateralsAreSplitIntoTwoTriangles) {
  TFaces Faces;
  Faces.Add({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
  Faces.Add({{5, 5, 5}, {6, 5, 5}, {6, 6, 5}});
  TOpenGLBRep Body(Faces, true, false);
  EXPECT_EQ(Body.IndexSize(), 9);
  EXPECT_EQ(Body.VertexSize(), 7);
  // The quadrilateral's corners 0 to 3 are fanned from corner 0; the triangle shares no point with
  // it and follows with 4 to 6.
  const std::vector<uint32_t> Expected{0, 1, 2, 0, 2, 3, 4, 5, 6};
  EXPECT_EQ(Body.IndexArray(), Expected);
  EXPECT_EQ(Body.Size().MaxX, 6);
  EXPECT_EQ(Body.Size().MinY, 0);
  // Every index stays inside the vertex array.
  for (uint32_t I : Body.IndexArray()) EXPECT_LT(I, uint32_t(Body.VertexSize()));
  EXPECT_TRUE(Body.TwoSided());
  EXPECT_FALSE(Body.UsingARB()); // no context, no buffers
}

TEST(OpenGLBRep, EmptyListGivesAnEmptyBody) {
  TFaces None;
  TOpenGLBRep Body(None, false, true);
  EXPECT_EQ(Body.IndexSize(), 0);
  EXPECT_TRUE(Body.Size().Unassigned());
  testing::RecordingGraphics View;
  View.Draw(Body); // renders nothing, raises nothing
  EXPECT_EQ(View.Count(testing::RecordingGraphics::kRender), 1);
}

TEST(OpenGLBRep, PointNormalsMatchExactlyOrAppend) {
  TPointNormals List;
  EXPECT_EQ(List.Add({1, 2, 3}, {0, 0, 1}), 0);
  EXPECT_EQ(List.Add({1, 2, 3}, {0, 0, 1}), 0);
  // Points are compared without a tolerance, so even a difference of 1e-12 makes a new entry.
  EXPECT_EQ(List.Add({1, 2, 3 + 1e-12}, {0, 0, 1}), 1);
  EXPECT_EQ(List.Add({1, 2, 3}, {0, 1, 0}), 2);
  EXPECT_EQ(List.Add({-0.0, 2, 3}, {0, 0, 1}), 3);
  EXPECT_EQ(List.Add({0.0, 2, 3}, {0, 0, 1}), 3); // -0 equals 0
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  // NaN is unequal even to itself, so the same values are appended a second time.
  EXPECT_EQ(List.Add({NaN, 0, 0}, {0, 0, 1}), 4);
  EXPECT_EQ(List.Add({NaN, 0, 0}, {0, 0, 1}), 5); // equal to nothing
  EXPECT_EQ(List.Count(), 6);
  ExpectVector({0, 1, 0}, List.GetPoint(2).Normal, 0);
  EXPECT_THROW(List.GetPoint(6), Exception);
  List.Clear();
  EXPECT_EQ(List.Count(), 0);
  // Numbering starts again at 0, so Clear must also forget what the search for equal pairs knew.
  EXPECT_EQ(List.Add({1, 2, 3}, {0, 0, 1}), 0);
}

} // namespace
} // namespace hulvane
