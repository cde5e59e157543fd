#include "kernel/MeshConstruction.h"
#include "foundation/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>

#include "foundation/Exception.h"
#include "kernel/BSpline.h"
#include "kernel/KernelFixtures.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"

namespace hulvane {
namespace {

using testing::ExpectAt;
using testing::MakePolyline;
using testing::MessageOf;


TEST(MeshConstruction, ExtrudesAlongAUnitDirection) {
  auto Curve = MakePolyline({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
  auto Mesh = ExtrudedMesh(*Curve, {0, 0, 5}, 0, 0, 2);
  ASSERT_EQ(Mesh->NumU(), 3);
  ASSERT_EQ(Mesh->NumV(), 2);
  EXPECT_TRUE(Mesh->IsPlainMesh());
  ExpectAt(*Mesh, 2, 0, {2, 1, 0});
  ExpectAt(*Mesh, 2, 1, {2, 1, 2});

  auto Steps = ExtrudedMesh(*Curve, {0, 3, 4}, 4, -1, 1);
  ASSERT_EQ(Steps->NumV(), 5);
  ExpectAt(*Steps, 0, 0, {0, -0.6, -0.8});
  ExpectAt(*Steps, 0, 2, {0, 0, 0});

  // The curve's own plane is Z = 0: its (oriented) normal is +Z.
  auto Normal = ExtrudedMeshAlongNormal(*Curve, 1, 0, 3);
  ExpectAt(*Normal, 1, 1, {1, 0, 3});
  // A direction without length leaves every row on the curve.
  auto Flat = ExtrudedMesh(*Curve, ZeroVector, 2, 0, 1);
  ExpectAt(*Flat, 2, 2, {2, 1, 0});
}

TEST(MeshConstruction, BilinearPatchPutsTheCornersInOrder) {
  const TMVector P1{0, 0, 0}, P2{4, 0, 1}, P3{4, 2, 3}, P4{0, 2, 0};
  auto Mesh = BilinearMesh(P1, P2, P3, P4, 2, 2);
  ExpectAt(*Mesh, 0, 0, P1);
  ExpectAt(*Mesh, 1, 0, P2);
  ExpectAt(*Mesh, 1, 1, P3);
  ExpectAt(*Mesh, 0, 1, P4);
  auto Fine = BilinearMesh(P1, P2, P3, P4, 5, 3);
  ExpectAt(*Fine, 2, 1, {2, 1, 1});
  // One row: the row at the first corner, not a division by zero.
  auto Row = BilinearMesh(P1, P2, P3, P4, 3, 1);
  ASSERT_EQ(Row->NumV(), 1);
  ExpectAt(*Row, 1, 0, {2, 0, 0.5});
}

TEST(MeshConstruction, RuledMeshMatchesCountsAndDirections) {
  auto Short = MakePolyline({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
  auto Long = MakePolyline({{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}});
  auto Mesh = RuledMesh(*Short, *Long, 3, 0.5);
  ASSERT_EQ(Mesh->NumU(), 5);
  ASSERT_EQ(Mesh->NumV(), 3);
  ExpectAt(*Mesh, 1, 0, {1, 0, 0}, 1e-9);
  ExpectAt(*Mesh, 1, 1, {1, 0, 0.5}, 1e-9);
  ExpectAt(*Mesh, 4, 2, {4, 0, 1});

  // The second curve runs the other way: it is turned so that its row starts near the first curve's
  // start.
  auto Backwards = MakePolyline({{4, 0, 1}, {0, 0, 1}});
  auto Base = MakePolyline({{0, 0, 0}, {4, 0, 0}});
  auto Turned = RuledMesh(*Base, *Backwards, 2, 0.5);
  ExpectAt(*Turned, 0, 1, {0, 0, 1});
  ExpectAt(*Turned, 1, 1, {4, 0, 1});
  EXPECT_EQ(RuledMesh(*Base, *Backwards, 1, 0.5)->NumV(), 1);
  EXPECT_EQ(RuledMesh(*Base, TPolyline(), 3, 0.5)->NumU(), 0);
}

TEST(MeshConstruction, LoftingChecksItsInputAndOrdersTheRows) {
  TPolylineList One;
  One.Add(MakePolyline({{0, 0, 0}, {1, 0, 0}}));
  EXPECT_EQ(MessageOf<Exception>([&] { LoftedMesh(One); }), "LoftedMesh - Need at least two polylines to create a mesh");
  TPolylineList Uneven;
  Uneven.Add(MakePolyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
  Uneven.Add(MakePolyline({{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}}));
  EXPECT_EQ(MessageOf<Exception>([&] { LoftedMesh(Uneven); }), "LoftedMesh - All polylines need to have the same number of points");

  // Sections at X = 0, 2, 1 (out of order), the middle one drawn the other way round.
  TPolylineList Sections;
  Sections.Add(MakePolyline({{0, 0, 0}, {0, 1, 1}, {0, 2, 0}}));
  Sections.Add(MakePolyline({{2, 0, 0}, {2, 1, 1}, {2, 2, 0}}));
  Sections.Add(MakePolyline({{1, 2, 0}, {1, 1, 1}, {1, 0, 0}}));
  for (int k = 0; k < 3; ++k) Sections.GetPolyline(k)->ParameteriseZeroToOne();
  auto Mesh = LoftedMesh(Sections);
  ASSERT_EQ(Mesh->NumU(), 3);
  ASSERT_EQ(Mesh->NumV(), 3);
  const double FirstX = Mesh->VectorAt(0, 0).X;
  EXPECT_TRUE(FirstX == 0 || FirstX == 2);
  EXPECT_EQ(Mesh->VectorAt(1, 0).X, 1);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Mesh->VectorAt(k, 0).Y, Mesh->VectorAt(0, 0).Y) << k;
  EXPECT_EQ(Sections.GetPolyline(2)->First()->Y, 2); // the input is left as it was
}

TEST(MeshConstruction, BreaksAtAnInnerRow) {
  TMesh Mesh(5, 3);
  for (int I = 0; I < 5; ++I)
    for (int J = 0; J < 3; ++J) Mesh.GetPoint(I, J)->XYZ(I, J, 0);
  std::unique_ptr<TMesh> A, B;
  BreakMesh(Mesh, ttU, 2, A, B);
  ASSERT_EQ(A->NumU(), 3);
  ASSERT_EQ(B->NumU(), 3);
  ExpectAt(*A, 2, 1, {2, 1, 0});
  ExpectAt(*B, 0, 1, {2, 1, 0});
  ExpectAt(*B, 2, 2, {4, 2, 0});
  BreakMesh(Mesh, ttV, 1, A, B);
  EXPECT_EQ(A->NumV(), 2);
  EXPECT_EQ(B->NumV(), 2);
  ExpectAt(*B, 4, 1, {4, 2, 0});

  std::unique_ptr<TMesh> C, D;
  EXPECT_EQ(MessageOf<Exception>([&] { BreakMesh(Mesh, ttU, 0, C, D); }), "Mesh.BreakMesh - U Index is not an internal row of points");
  EXPECT_EQ(MessageOf<Exception>([&] { BreakMesh(Mesh, ttU, 4, C, D); }), "Mesh.BreakMesh - U Index is not an internal row of points");
  EXPECT_EQ(MessageOf<Exception>([&] { BreakMesh(Mesh, ttV, 2, C, D); }), "Mesh.BreakMesh - V Index is not an internal row of points");
  EXPECT_EQ(MessageOf<Exception>([&] { BreakMesh(Mesh, ttT, 1, C, D); }), "Mesh.BreakMesh - Invalid Mesh direction");
  EXPECT_EQ(C, nullptr);
}

TEST(MeshConstruction, NearestBoundaryEdgeOfARay) {
  TMesh Mesh(3, 3);
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 3; ++J) Mesh.GetPoint(I, J)->XYZ(I, J, 0);
  // Straight down onto the edge V = 2 between U = 1 and 2, a quarter of the way along.
  TMeshBoundaryEdgeHit Hit = NearestMeshBoundaryEdge(Mesh, {{1.25, 2.1, 5}, {0, 0, -1}});
  ASSERT_TRUE(Hit.Found);
  EXPECT_EQ(Hit.Edge, seVMax);
  EXPECT_EQ(Hit.Index, 1);
  EXPECT_NEAR(Hit.T, 0.25, 1e-12);
  EXPECT_NEAR(Hit.Distance, 0.1, 1e-12);

  // Parallel to the row V = 0 and closest to it: the first segment found, at its middle.
  Hit = NearestMeshBoundaryEdge(Mesh, {{0, -0.5, 0}, {1, 0, 0}});
  ASSERT_TRUE(Hit.Found);
  EXPECT_EQ(Hit.Edge, seVMin);
  EXPECT_EQ(Hit.Index, 0);
  EXPECT_EQ(Hit.T, 0.5);
  EXPECT_NEAR(Hit.Point.X, 0.5, 1e-12);
  EXPECT_NEAR(Hit.Distance, 0.5, 1e-12);

  EXPECT_FALSE(NearestMeshBoundaryEdge(TMesh(0, 0), {{0, 0, 0}, {0, 0, 1}}).Found);
  EXPECT_FALSE(NearestMeshBoundaryEdge(Mesh, {{0, 0, 0}, {0, 0, 0}}).Found);
}

TEST(MeshConstruction, RevolvesInEqualSteps) {
  auto Curve = MakePolyline({{0, 1, 0}, {1, 2, 0}});
  auto Quarter = PartialRevolutionMesh(*Curve, XAxisLine, 2, Pi / 2);
  ASSERT_EQ(Quarter->NumV(), 3);
  const double c = std::cos(Pi / 4);
  ExpectAt(*Quarter, 0, 0, {0, 1, 0});
  ExpectAt(*Quarter, 0, 1, {0, c, c});
  ExpectAt(*Quarter, 1, 2, {1, 0, 2});

  // A full turn about an axis off the origin ends on its first row.
  auto Full = RevolutionMesh(*Curve, {{0, 0, 1}, {2, 0, 0}}, 6);
  ASSERT_EQ(Full->NumV(), 7);
  for (int j = 0; j < 2; ++j) ExpectAt(*Full, j, 6, Full->VectorAt(j, 0), 1e-12);
  ExpectAt(*Full, 0, 3, {0, -1, 2}); // half a turn about the line Y = 0, Z = 1

  EXPECT_EQ(RevolutionMesh(*Curve, XAxisLine, 0)->NumV(), 2);
  EXPECT_EQ(MessageOf<Exception>([&] { RevolutionMesh(*Curve, {{0, 0, 0}, ZeroVector}, 4); }),
            "RevolutionMesh - The axis has no direction");
}

// The step count of a row-by-row routine comes from the user: the largest int has no row count
// (one more than the steps), so it is refused instead of overflowing and counting rows forever.
TEST(MeshConstruction, RefusesAStepCountWithoutARowCount) {
  const int MaxSteps = std::numeric_limits<int>::max();
  const std::string TooMany = "TMesh.DefineSurface - The mesh has too many points";
  TPolyline Empty;
  auto Curve = MakePolyline({{0, 1, 0}, {1, 2, 0}});
  for (const TPolyline* C : {&Empty, Curve.get()}) {
    EXPECT_EQ(MessageOf<Exception>([&] { ExtrudedMesh(*C, {0, 0, 1}, MaxSteps, 0, 1); }), TooMany);
    EXPECT_EQ(MessageOf<Exception>([&] { RevolutionMesh(*C, XAxisLine, MaxSteps); }), TooMany);
    EXPECT_EQ(MessageOf<Exception>([&] { PartialRevolutionMesh(*C, XAxisLine, MaxSteps, Pi); }), TooMany);
  }
}

TEST(MeshConstruction, ClosedBodyOfRevolutionFloatsWithItsVolume) {
  // A half circle of radius 2 in the X-Z plane turned about the X axis: a faceted sphere.
  const double R = 2;
  auto Profile = std::make_unique<TPolyline>();
  for (int k = 0; k <= 48; ++k) {
    const double a = Pi * k / 48;
    Profile->Add(-R * std::cos(a), 0, R * std::sin(a));
  }
  auto Sphere = RevolutionMesh(*Profile, XAxisLine, 64);
  auto Faces = Sphere->Polygons();
  // The poles collapse to points: their degenerate triangles are left out.
  EXPECT_LT(Faces->Count(), 2 * 48 * 64);
  const double Volume = 4.0 / 3 * Pi * R * R * R;
  const TVolumeSummary Whole = Faces->EvaluateVolume({{0, 0, 1}, 10});
  EXPECT_NEAR(std::fabs(Whole.Volume), Volume, 0.01 * Volume);
  const TVolumeSummary Half = Faces->EvaluateVolume({{0, 0, 1}, 0});
  EXPECT_NEAR(std::fabs(Half.Volume), Volume / 2, 0.01 * Volume / 2);
  EXPECT_NEAR(Half.Z, -3 * R / 8, 0.02 * R);
  EXPECT_NEAR(Half.X, 0, 1e-6);
}

TEST(MeshConstruction, VertexFramesOfAPath) {
  auto Path = MakePolyline({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0}});
  TPolylineVertexFrame F = PolylineVertexFrame(*Path, 1);
  EXPECT_NEAR(F.Angle, Pi / 2, 1e-12);
  const double s = std::sqrt(0.5);
  EXPECT_NEAR(F.Tangent.X, s, 1e-12);
  EXPECT_NEAR(F.Tangent.Y, s, 1e-12);
  EXPECT_NEAR(F.Normal.Z, -1, 1e-12); // c x b of a left turn
  F = PolylineVertexFrame(*Path, 0);
  EXPECT_NEAR(F.Tangent.X, 1, 1e-12);
  F = PolylineVertexFrame(*Path, 3); // the path turns back on itself
  EXPECT_EQ(VectorLength(F.Tangent), 0);
  EXPECT_NEAR(F.Angle, Pi, 1e-12);
}

TEST(MeshConstruction, ExtrudesAShapeAlongAPath) {
  auto Shape = MakePolyline({{0, -1, 0}, {0, 1, 0}, {0, 1, 1}});
  auto Path = MakePolyline({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
  auto Mesh = ExtrudedMeshAlongPath(*Shape, *Path, {});
  ASSERT_EQ(Mesh->NumU(), 3);
  ASSERT_EQ(Mesh->NumV(), 3);
  ExpectAt(*Mesh, 2, 2, {4, 1, 1});

  // Turning with a right-angle path: the last section is turned a quarter about Z.
  auto Corner = MakePolyline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
  auto Turned = ExtrudedMeshAlongPath(*Shape, *Corner, {eoRotateWithPath});
  ExpectAt(*Turned, 0, 2, {3, 2, 0});
  ExpectAt(*Turned, 2, 2, {1, 2, 1});

  // A B-spline shape is swept by its control points.
  TBSpline Spline(3);
  for (const TMVector& P : {TMVector{0, 0, 0}, TMVector{0, 1, 2}, TMVector{0, 2, 0}}) Spline.Add(P);
  auto Swept = ExtrudedMeshAlongPath(Spline, *Path, {eoCentreWithPath});
  ASSERT_EQ(Swept->NumU(), 3);
  ExpectAt(*Swept, 1, 0, {0, 0, 1});
  ExpectAt(*Swept, 1, 2, {4, 0, 1});
  EXPECT_EQ(ExtrudedMeshAlongPath(*Shape, TPolyline(), {})->NumV(), 0);

  // Where the path turns back on itself there is no tangent to turn to: the section keeps its turn.
  auto Back = MakePolyline({{0, 0, 0}, {2, 0, 0}, {0, 0, 0}});
  auto Folded = ExtrudedMeshAlongPath(*Shape, *Back, {eoRotateWithPath, eoScaleShape});
  ExpectAt(*Folded, 2, 1, {2, 1, 1});
}

TEST(MeshConstruction, StraightensAndSpacesSelectedRowPoints) {
  auto Make = [] {
    auto Mesh = std::make_unique<TMesh>(5, 3);
    for (int I = 0; I < 5; ++I)
      for (int J = 0; J < 3; ++J) Mesh->GetPoint(I, J)->XYZ(I * I * 0.25, J, (I % 2) * 0.5);
    return Mesh;
  };
  {
    auto Mesh = Make();
    for (int I : {0, 1, 4}) Mesh->GetPoint(I, 1)->Selected = true;
    const TMeshSelectionQuery Q = Mesh->SelectionQuery();
    ASSERT_EQ(Q.Status, mssMultiU);
    StraightenSelectedMeshPoints(*Mesh, Q);
    ExpectAt(*Mesh, 1, 1, {0.25, 1, 0});
    ExpectAt(*Mesh, 3, 1, {2.25, 1, 0.5}); // not selected
    const TMVector Before = Mesh->VectorAt(2, 1);
    SpaceSelectedMeshPointsEvenly(*Mesh, Q); // a scattered selection along U stays
    ExpectAt(*Mesh, 2, 1, Before);
  }
  {
    auto Mesh = Make();
    for (int I = 0; I < 5; ++I) Mesh->GetPoint(I, 0)->Selected = true;
    const TMeshSelectionQuery Q = Mesh->SelectionQuery();
    ASSERT_EQ(Q.Status, mssContiguousU);
    SpaceSelectedMeshPointsEvenly(*Mesh, Q);
    for (int I = 0; I < 5; ++I) ExpectAt(*Mesh, I, 0, {double(I), 0, 0});
  }
  {
    auto Mesh = Make();
    Mesh->GetPoint(1, 0)->XYZ(0.25, 0, 3);
    Mesh->GetPoint(1, 0)->Selected = true;
    Mesh->GetPoint(1, 2)->Selected = true;
    const TMeshSelectionQuery Q = Mesh->SelectionQuery();
    ASSERT_EQ(Q.Status, mssMultiV);
    SpaceSelectedMeshPointsEvenly(*Mesh, Q); // moves the unselected middle point too
    ExpectAt(*Mesh, 1, 1, {0.25, 1, 1.75});
  }
  {
    auto Mesh = Make();
    Mesh->GetPoint(4, 1)->XYZ(0, 1, 0);
    for (int I : {0, 2, 4}) Mesh->GetPoint(I, 1)->Selected = true;
    EXPECT_EQ(MessageOf<Exception>([&] { StraightenSelectedMeshPoints(*Mesh, Mesh->SelectionQuery()); }),
              "ZtMaths.PointOnLineClosestToPoint - Line has zero magnitude direction vector");
  }
}

} // namespace
} // namespace hulvane
