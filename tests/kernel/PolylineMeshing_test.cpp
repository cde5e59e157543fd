#include <gtest/gtest.h>

#include <cmath>

#include "kernel/KernelFixtures.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/PolylineMeshing.h"

namespace hulvane {
namespace {

using testing::MakePolyline;

TMVector NormalOf(const TPolygon& P) {
  const auto N = P.Normal();
  return {N->X, N->Y, N->Z};
}

double TotalArea(const TPolygonList& L) { return L.Area().Area; }

// Whether a point lies inside the L made of [0,2]x[0,1] and [0,1]x[1,2].
bool InsideL(double X, double Y) {
  return (X > 0 && X < 2 && Y > 0 && Y < 1) || (X > 0 && X < 1 && Y > 0 && Y < 2);
}

TEST(MeshPolyline, ClosedOutlinesByDiagonals) {
  const auto Square = MeshPolyline(*MakePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}));
  EXPECT_EQ(Square->Count(), 2);
  EXPECT_NEAR(TotalArea(*Square), 1, 1e-12);

  auto Hexagon = std::make_unique<TPolyline>();
  for (int I = 0; I < 6; ++I) Hexagon->Add(std::cos(I * M_PI / 3), std::sin(I * M_PI / 3), 2);
  const auto H = MeshPolyline(*Hexagon);
  EXPECT_EQ(H->Count(), 4);
  EXPECT_NEAR(TotalArea(*H), 3 * std::sqrt(3.0) / 2, 1e-12);

  EXPECT_EQ(MeshPolyline(*MakePolyline({{0, 0, 0}, {1, 0, 0}}))->Count(), 0);
  EXPECT_EQ(MeshPolyline(TPolyline())->Count(), 0);
  EXPECT_EQ(MeshPolyline(*MakePolyline({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}))->Count(), 0);
}

TEST(MeshPolyline, ReflexCornerKeepsTrianglesInsideTheL) {
  for (bool Reversed : {false, true}) {
    auto L = MakePolyline({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}});
    if (Reversed) L->ReversePointOrder();
    const auto Mesh = MeshPolyline(*L);
    EXPECT_EQ(Mesh->Count(), 4);
    EXPECT_NEAR(TotalArea(*Mesh), 3, 1e-12);
    for (const TPolygon* T : *Mesh) EXPECT_TRUE(InsideL(T->X(pCentre), T->Y(pCentre))) << Reversed;
  }
}

TEST(MeshBetweenPolylines, QuadsForMatchingPointsAndTurnedTrianglesForAFan) {
  TPolygonList Strip;
  MeshBetweenPolylines(*MakePolyline({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}), *MakePolyline({{1, 0, 0}, {1, 1, 0}, {1, 2, 0}}),
                       Strip);
  ASSERT_EQ(Strip.Count(), 2);
  for (const TPolygon* P : Strip) EXPECT_EQ(P->PolygonType(), ptQuad);
  const TMVector Up = NormalOf(*Strip.GetPolygon(0));

  TPolygonList Fan;
  MeshBetweenPolylines(*MakePolyline({{0, 0, 0}, {0, 2, 0}}),
                       *MakePolyline({{1, 0, 0}, {1, 0.5, 0}, {1, 1, 0}, {1, 1.5, 0}, {1, 2, 0}}), Fan);
  int Triangles = 0;
  for (const TPolygon* P : Fan) {
    Triangles += P->PolygonType() == ptTri;
    EXPECT_GT(DotProduct(NormalOf(*P), Up), 0.99);
  }
  EXPECT_GE(Triangles, 2);
  EXPECT_NEAR(TotalArea(Fan), 2, 1e-12);

  TPolylineList Sections;
  for (double X : {0.0, 1.0, 3.0}) Sections.Add(MakePolyline({{X, 0, 0}, {X, 1, 1}, {X, 2, 1}}));
  const auto Mesh = MeshPolylineList(Sections);
  EXPECT_EQ(Mesh->Count(), 4);
  const auto Redistributed = MeshRedistributedPolylines(Sections, 0.5, 0.5);
  EXPECT_GT(Redistributed->Count(), 4);
  EXPECT_NEAR(TotalArea(*Redistributed), TotalArea(*Mesh), 1e-9);
  EXPECT_EQ(MeshPolylineList(TPolylineList())->Count(), 0);

  // Sections without points add no faces; a one-point section is the apex of a triangle.
  TPolylineList Odd;
  Odd.Add(std::make_unique<TPolyline>());
  Odd.Add(MakePolyline({{1, 0, 0}}));
  Odd.Add(MakePolyline({{2, 0, 0}, {2, 1, 0}}));
  Odd.Add(std::make_unique<TPolyline>());
  const auto OddMesh = MeshPolylineList(Odd);
  ASSERT_EQ(OddMesh->Count(), 1);
  EXPECT_NEAR(TotalArea(*OddMesh), 0.5, 1e-12);
}

TEST(MeshPolyline, PointsThatAreNotNumbersGiveNoTriangles) {
  const auto Mesh = MeshPolyline(*MakePolyline({{0, 0, 0}, {NAN, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
  for (const TPolygon* P : *Mesh) EXPECT_EQ(P->PolygonType(), ptTri);
}

TEST(PlateStripMesh, FourSidesPerSegmentAsTriangles) {
  const auto Section = MakePolyline({{5, 0, 0}, {5, 1, 0}, {5, 1, 0}, {5, 2, 1}});
  const auto Plate = PlateStripMesh(*Section, 0.4, 0.1);
  ASSERT_EQ(Plate->Count(), 2 * 4 * 2); // coincident point removed: two segments
  for (const TPolygon* P : *Plate) {
    EXPECT_EQ(P->PolygonType(), ptTri);
    for (int I = 0; I < 3; ++I) EXPECT_NEAR(std::abs(P->GetPoint(I)->X - 5), 0.2, 1e-12);
  }
  EXPECT_EQ(PlateStripMesh(*MakePolyline({{0, 0, 0}}), 1, 1)->Count(), 0);

  TPolylineList Sections;
  Sections.Add(MakePolyline({{0, 0, 0}, {0, 1, 0}}));
  Sections.Add(MakePolyline({{1, 0, 0}, {1, 1, 0}}));
  EXPECT_EQ(SectionPlatesMesh(Sections, 0.2, 0.01)->Count(), 16);
}

TEST(FaceUtilities, SubdivideTrianglesAndQuads) {
  const auto Rectangle = MakeQuad(TMVector{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {0, 1, 0});
  const auto Halves = SubdividePolygon(*Rectangle);
  ASSERT_EQ(Halves->Count(), 2);
  for (const TPolygon* P : *Halves) {
    EXPECT_EQ(P->PolygonType(), ptQuad);
    const TMaxMin B = P->MaxMin();
    EXPECT_NEAR(B.MaxX - B.MinX, 2, 1e-12);
    EXPECT_NEAR(B.MaxY - B.MinY, 1, 1e-12);
  }
  const auto Triangle = MakeTriangle(TMVector{0, 0, 0}, {3, 0, 0}, {0, 3, 0});
  const auto Thirds = SubdividePolygon(*Triangle);
  ASSERT_EQ(Thirds->Count(), 3);
  for (const TPolygon* P : *Thirds) EXPECT_NEAR(P->Area(), 1.5, 1e-12);

  TPolygons Both;
  Both.Add(Rectangle.get());
  Both.Add(Triangle.get());
  EXPECT_EQ(SubdividePolygons(Both)->Count(), 5);
}

TEST(FaceUtilities, SharedEdgesAndMerging) {
  const auto A = MakeTriangle(TMVector{0, 0, 0}, {1, 1, 0}, {0, 1, 0});
  auto B = MakeTriangle(TMVector{1, 1, 0}, {0, 0, 0}, {1, 0, 0});
  EXPECT_TRUE(SameEdge(*A->P1(), *A->P2(), *B->P2(), *B->P1()));
  EXPECT_TRUE(PolygonsShareEdge(*A, *B));
  const auto Quad = MergeAdjacentPolygons(*A, *B);
  ASSERT_NE(Quad, nullptr);
  EXPECT_EQ(Quad->PolygonType(), ptQuad);
  EXPECT_NEAR(Quad->Area(), 1, 1e-12);
  EXPECT_NEAR(NormalOf(*Quad).Z, 1, 1e-12);
  for (int I = 0; I < 4; ++I)
    for (int J = I + 1; J < 4; ++J) EXPECT_FALSE(SamePoint(*Quad->GetPoint(I), *Quad->GetPoint(J)));

  // The second face turned the other way is flipped first.
  auto Flipped = MakeTriangle(TMVector{1, 1, 0}, {1, 0, 0}, {0, 0, 0});
  const auto Merged = MergeAdjacentPolygons(*A, *Flipped);
  ASSERT_NE(Merged, nullptr);
  EXPECT_NEAR(NormalOf(*Flipped).Z, 1, 1e-12);
  EXPECT_NEAR(NormalOf(*Merged).Z, 1, 1e-12);
  EXPECT_NEAR(Merged->Area(), 1, 1e-12);

  auto Apart = MakeTriangle(TMVector{5, 5, 0}, {6, 5, 0}, {6, 6, 0});
  EXPECT_FALSE(PolygonsShareEdge(*A, *Apart));
  EXPECT_EQ(MergeAdjacentPolygons(*A, *Apart), nullptr);
}

TEST(FaceUtilities, ClipKeepsTheChosenSide) {
  TPolygonList List;
  List.Add(MakeQuad(TMVector{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}));
  const TMPlane Plane{{0, 0, 1}, 0.5};
  const auto Below = ClipPolygonListByPlane(List, 0, Plane);
  const auto Above = ClipPolygonListByPlane(List, 1, Plane);
  EXPECT_NEAR(TotalArea(*Below), 1, 1e-12);
  EXPECT_NEAR(TotalArea(*Above), 3, 1e-12);
  for (const TPolygon* P : *Above) {
    EXPECT_EQ(P->PolygonType(), ptTri);
    EXPECT_GE(P->Z(pMin), 0.5 - 1e-12);
  }
  for (const TPolygon* P : *Below) EXPECT_LE(P->Z(pMax), 0.5 + 1e-12);
}

TEST(FaceUtilities, NearestEdgeClampsToTheEdge) {
  const auto Square = MakeQuad(TMVector{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  struct Case {
    TMVector Point;
    int Index;
    double T;
  };
  const Case Cases[] = {{{0.3, -1, 0}, 1, 0.3}, {{2, -0.5, 0}, 1, 1}, {{1.5, 0.5, 0}, 2, 0.5}, {{-1, 0.25, 0}, 4, 0.75}};
  for (const Case& C : Cases) {
    TRPoint P(C.Point);
    const TPolygonNearestEdge E = PolygonNearestEdge(*Square, P);
    EXPECT_EQ(E.Index, C.Index) << C.Point.X << " " << C.Point.Y;
    EXPECT_NEAR(E.T, C.T, 1e-12) << C.Point.X << " " << C.Point.Y;
  }
  const auto Degenerate = MakeTriangle(TMVector{0, 0, 0}, {0, 0, 0}, {1, 0, 0});
  TRPoint Q(TMVector{-1, 0, 0});
  const TPolygonNearestEdge E = PolygonNearestEdge(*Degenerate, Q);
  EXPECT_EQ(E.Index, 1);
  EXPECT_EQ(E.T, 1);
}

} // namespace
} // namespace hulvane
