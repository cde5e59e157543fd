/*
 * Checks how vertex normals are averaged over the faces that meet at a point. A TSmoothingList
 * gathers polygons into one entry per position, and Smooth then writes normals back into the
 * faces, either averaged over all of them or only within groups bounded by a crease angle. The
 * Faces helper owns the triangles, which have to outlive the lists that point to them. Normals
 * follow the order of the corners, so changing that order in a test flips the expected signs.
 */
#include "foundation/Smoothing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace hulvane {
namespace {

// The null check ends only this helper, not the calling test, and keeps the comparisons below from
// dereferencing null.
void ExpectNormal(const TRPoint* N, const TMVector& Expected) {
  ASSERT_NE(N, nullptr);
  EXPECT_NEAR(N->X, Expected.X, 1e-9);
  EXPECT_NEAR(N->Y, Expected.Y, 1e-9);
  EXPECT_NEAR(N->Z, Expected.Z, 1e-9);
}

// Owns the faces of a test and lists them for the smoothing.
struct Faces {
  // The polygons live on the heap, so the raw pointers in List and those returned by Tri stay
  // valid while this vector grows.
  std::vector<std::unique_ptr<TPolygon>> Owned;
  TPolygons List;
  TPolygon* Tri(const TMVector& A, const TMVector& B, const TMVector& C) {
    Owned.push_back(MakeTriangle(A, B, C));
    List.Add(Owned.back().get());
    return Owned.back().get();
  }
  // The vertex normal of a face at a corner position.
  static const TRPoint* NormalAt(const TPolygon& F, const TMVector& P) {
    TRPoint Corner(P);
    return F.GetNormal(F.PointIndex(Corner));
  }
};

// The component of a unit normal tilted by 45 degrees: (0, -1, 1) has length sqrt(2), so each part
// becomes sqrt(1/2).
const double H = std::sqrt(0.5);

TEST(Smoothing, CoplanarTrianglesShareTheirNormalWithOrWithoutAngle) {
  for (const bool WithAngle : {false, true}) {
    Faces F;
    F.Tri({0, 0, 0}, {1, 0, 0}, {1, 1, 0});
    F.Tri({0, 0, 0}, {1, 1, 0}, {0, 1, 0});
    TSmoothingList List;
    List.AddPolygons(F.List);
    // Two triangles have six corners, but they share (0, 0, 0) and (1, 1, 0), which leaves four
    // entries.
    EXPECT_EQ(List.Count(), 4);
    if (WithAngle)
      List.Smooth(0.5);
    else
      List.Smooth();
    for (const auto& Face : F.Owned)
      for (int i = 0; i < 3; ++i) ExpectNormal(Face->GetNormal(i), {0, 0, 1});
  }
}

TEST(Smoothing, BoxCornerKeepsEachFaceNormal) {
  Faces F;
  TPolygon* Z = F.Tri({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
  TPolygon* X = F.Tri({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
  TPolygon* Y = F.Tri({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
  // The faces stand at right angles, about 1.57 radians, which is well above the crease angle of
  // 0.5, so none are averaged.
  SmoothPolygonNormals(F.List, 0.5);
  ExpectNormal(Faces::NormalAt(*Z, {0, 0, 0}), PointToVector(*Z->Normal()));
  ExpectNormal(Faces::NormalAt(*X, {0, 0, 0}), PointToVector(*X->Normal()));
  ExpectNormal(Faces::NormalAt(*Y, {0, 0, 0}), PointToVector(*Y->Normal()));
  // Without a crease angle the corner gets the average.
  TSmoothingList List;
  List.AddPolygons(F.List);
  List.Smooth();
  // The face normals point along -X, -Y and -Z; their sum (-1, -1, -1) has length sqrt(3).
  const double T = 1 / std::sqrt(3.0);
  ExpectNormal(Faces::NormalAt(*Z, {0, 0, 0}), {-T, -T, -T});
}

TEST(Smoothing, RidgeSplitsTheFacesAtACreaseIntoTwoGroups) {
  // Four faces around a point of a ridge along X: two on each slope, walked round in order.
  const TMVector V{0, 0, 0}, Front{1, 0, 0}, Back{-1, 0, 0}, Left{0, -1, -1}, Right{0, 1, -1};
  Faces F;
  TPolygon* LeftFront = F.Tri(V, Left, Front);
  TPolygon* LeftBack = F.Tri(V, Back, Left);
  TPolygon* RightBack = F.Tri(V, Right, Back);
  TPolygon* RightFront = F.Tri(V, Front, Right);
  // Normals within a slope are equal, while those of the two slopes are perpendicular, so 0.5
  // separates the slopes but not the faces on one side.
  SmoothPolygonNormals(F.List, 0.5);
  ExpectNormal(Faces::NormalAt(*LeftFront, V), {0, -H, H});
  ExpectNormal(Faces::NormalAt(*LeftBack, V), {0, -H, H});
  ExpectNormal(Faces::NormalAt(*RightBack, V), {0, H, H});
  ExpectNormal(Faces::NormalAt(*RightFront, V), {0, H, H});
  // Along the ridge the two slopes meet too: each keeps its own side there.
  ExpectNormal(Faces::NormalAt(*LeftFront, Front), {0, -H, H});
  ExpectNormal(Faces::NormalAt(*RightFront, Front), {0, H, H});
  // A wide angle smooths the crease away.
  SmoothPolygonNormals(F.List, 2.0);
  ExpectNormal(Faces::NormalAt(*LeftFront, V), {0, 0, 1});
}

TEST(Smoothing, PositionsWithinTheToleranceShareAnEntry) {
  TSmoothingList List;
  TVertexPolygons* A = List.Add(TRPoint(TMVector{1, 2, 3}));
  EXPECT_EQ(List.Add(TRPoint(TMVector{1 + 5e-5, 2 + 5e-5, 3 + 5e-5})), A);
  EXPECT_EQ(List.Count(), 1);
  TVertexPolygons* B = List.Add(TRPoint(TMVector{1 + 2e-4, 2, 3}));
  EXPECT_NE(B, A);
  EXPECT_EQ(List.Count(), 2);
}

TEST(Smoothing, EntriesStaySortedByPosition) {
  TSmoothingList List;
  const TMVector Points[] = {{3, 0, 0}, {1, 0, 0}, {2, 5, 0}, {2, 1, 0}, {0, 0, 0}, {2, 1, -1}, {5, 0, 0}, {2, 1, 0}};
  for (const auto& P : Points) List.Add(TRPoint(P));
  // Eight points go in, but (2, 1, 0) occurs twice and shares an entry.
  ASSERT_EQ(List.Count(), 7);
  for (int i = 1; i < List.Count(); ++i)
    EXPECT_LT(ComparePoints(List.GetVertex(i - 1)->Vertex(), List.GetVertex(i)->Vertex()), 0) << i;
  EXPECT_EQ(List.First()->Vertex().X, 0);
  EXPECT_EQ(List.Last()->Vertex().X, 5);
}

TEST(Smoothing, QuadrilateralTakesPartThroughItsFirstThreeCorners) {
  auto Quad = MakeQuad(TMVector{0, 0, 0}, TMVector{1, 0, 0}, TMVector{1, 1, 0}, TMVector{0, 1, 0});
  TSmoothingList List;
  List.AddPolygon(*Quad);
  EXPECT_EQ(List.Count(), 3);
  List.Smooth(0.5);
  for (int i = 0; i < 3; ++i) ExpectNormal(Quad->GetNormal(i), {0, 0, 1});
  // The fourth corner gets no entry in the list, so smoothing leaves it without a normal.
  EXPECT_EQ(Quad->GetNormal(3), nullptr);
  const TVertexPolygons& Entry = *List.First();
  EXPECT_EQ(Entry.Count(), 1);
  EXPECT_NEAR(Entry.Area(), 1, 1e-12);
}

TEST(Smoothing, EmptyInputChangesNothing) {
  TPolygons None;
  TSmoothingList List;
  List.AddPolygons(None);
  EXPECT_EQ(List.Count(), 0);
  EXPECT_EQ(List.First(), nullptr);
  EXPECT_EQ(List.Last(), nullptr);
  List.Smooth();
  List.Smooth(0.5);
  SmoothPolygonNormals(None, 0.5);
  TVertexPolygons Lonely(TRPoint(TMVector{1, 1, 1}));
  Lonely.Smooth(0.5);
  Lonely.PolygonSort();
  // With no faces to average, the normal is the zero vector; a division by its zero length would
  // give NaN and fail here.
  ExpectNormal(Lonely.Normal().get(), {0, 0, 0});
}

TEST(Smoothing, PolygonSortOrdersFacesAroundTheVertex) {
  // Four faces of a flat fan, added out of order.
  const TMVector V{0, 0, 0};
  Faces F;
  TPolygon* East = F.Tri(V, {1, -0.5, 0}, {1, 0.5, 0});
  TPolygon* West = F.Tri(V, {-1, 0.5, 0}, {-1, -0.5, 0});
  TPolygon* North = F.Tri(V, {0.5, 1, 0}, {-0.5, 1, 0});
  TPolygon* South = F.Tri(V, {-0.5, -1, 0}, {0.5, -1, 0});
  TSmoothingList List;
  List.AddPolygons(F.List);
  // Adding a position that is already present returns its existing entry, so this call serves as a
  // lookup.
  TVertexPolygons& Entry = *List.Add(TRPoint(V));
  Entry.PolygonSort();
  ASSERT_EQ(Entry.Count(), 4);
  // PolygonSort stores each face's angle in R and orders the entry by falling angle.
  for (int i = 1; i < 4; ++i) EXPECT_GE(Entry.GetPolygon(i - 1)->R, Entry.GetPolygon(i)->R);
  // East is the reference (angle 0); West lies at pi, North and South at a quarter turn either way.
  EXPECT_NEAR(East->R, 0, 1e-12);
  // West lies exactly opposite, where pi and -pi mean the same direction, so only the size of the
  // angle is checked.
  EXPECT_NEAR(std::fabs(West->R), std::acos(-1.0), 1e-12);
  EXPECT_NEAR(std::fabs(North->R), std::acos(-1.0) / 2, 1e-12);
  // North and South must differ in sign, but the test leaves open which of them is positive.
  EXPECT_NEAR(North->R, -South->R, 1e-12);
}

} // namespace
} // namespace hulvane
