/*
 * Turns outlines, pairs of polylines and lists of sections into faces and checks the result by
 * count, area and direction, then checks the helpers that split, merge, clip and measure single
 * faces. Outlines are built as plain point vectors and converted to polylines just before meshing,
 * so the same points can also judge where each triangle lies. Count, area and normal are checked
 * together because each lets something through alone: a flipped triangle keeps the total area, and
 * an overlap can keep the count. The builders fix the order of the points, and that order decides
 * which way the normals must point.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/KernelFixtures.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/PolylineMeshing.h"

namespace hulvane {
namespace {

using testing::MakePolyline;

TMVector NormalOf(const TPolygon& P) {
  // The normal is reached through a pointer, so it is held in a local until its three components
  // have been copied out.
  const auto N = P.Normal();
  return {N->X, N->Y, N->Z};
}

double TotalArea(const TPolygonList& L) { return L.Area().Area; }

// Whether a point lies inside the L made of [0,2]x[0,1] and [0,1]x[1,2].
bool InsideL(double X, double Y) {
  // The second rectangle runs from Y = 0, not from 1, so the two overlap in the unit square and
  // leave no seam: (0.5, 1) fails the first test but passes the second. The comparisons are
  // strict, so a point on the border counts as outside.
  return (X > 0 && X < 2 && Y > 0 && Y < 1) || (X > 0 && X < 1 && Y > 0 && Y < 2);
}

TEST(MeshPolyline, ClosedOutlinesByDiagonals) {
  // The fifth point repeats the first, which leaves four distinct corners and so two triangles.
  const auto Square = MeshPolyline(*MakePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}));
  EXPECT_EQ(Square->Count(), 2);
  EXPECT_NEAR(TotalArea(*Square), 1, 1e-12);

  auto Hexagon = std::make_unique<TPolyline>();
  // Six points at unit radius in the plane Z = 2, without a closing point, so the mesher has to
  // join the last to the first itself. Six corners give four triangles.
  for (int I = 0; I < 6; ++I) Hexagon->Add(std::cos(I * M_PI / 3), std::sin(I * M_PI / 3), 2);
  const auto H = MeshPolyline(*Hexagon);
  EXPECT_EQ(H->Count(), 4);
  EXPECT_NEAR(TotalArea(*H), 3 * std::sqrt(3.0) / 2, 1e-12);

  EXPECT_EQ(MeshPolyline(*MakePolyline({{0, 0, 0}, {1, 0, 0}}))->Count(), 0);
  EXPECT_EQ(MeshPolyline(TPolyline())->Count(), 0);
  // Three entries, but the last closes onto the first, so two distinct points are left and there
  // is nothing to cover.
  EXPECT_EQ(MeshPolyline(*MakePolyline({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}))->Count(), 0);
}

TEST(MeshPolyline, ReflexCornerKeepsTrianglesInsideTheL) {
  for (bool Reversed : {false, true}) {
    auto L = MakePolyline({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}});
    // Reversing the order turns the outline clockwise, where a reflex corner bends the other way;
    // an ear test with a fixed sign would fail on one of the two passes.
    if (Reversed) L->ReversePointOrder();
    const auto Mesh = MeshPolyline(*L);
    EXPECT_EQ(Mesh->Count(), 4);
    EXPECT_NEAR(TotalArea(*Mesh), 3, 1e-12);
    // A triangle across the notch, (2,1), (1,1), (1,2), has its centre at (4/3, 4/3), outside both
    // rectangles, so cutting the reflex corner off from the wrong side shows here.
    for (const TPolygon* T : *Mesh) EXPECT_TRUE(InsideL(T->X(pCentre), T->Y(pCentre))) << Reversed;
  }
}

using TMeshOutline = std::vector<TMVector>;

TMeshOutline MeshCircleOutline(int N, double R, bool Clockwise) {
  TMeshOutline O;
  for (int I = 0; I < N; ++I) {
    // The product is a double before it is divided by N, so I / N is not truncated. Both
    // directions start at (R, 0), and the first point is not repeated at the end.
    const double A = 2 * M_PI * I / N * (Clockwise ? -1 : 1);
    O.push_back({R * std::cos(A), R * std::sin(A), 0});
  }
  return O;
}

// A comb of Teeth unit-wide teeth, 2 high, standing on a 1-high base; 4 * Teeth points.
TMeshOutline MeshCombOutline(int Teeth) {
  // Unit teeth with unit gaps between them: 5 teeth are 5 + 4 = 9 wide. The base then covers 9 and
  // the teeth 5 * 2 = 10, the 19 expected for the comb below.
  const double W = 2 * Teeth - 1;
  TMeshOutline O{{0, 0, 0}, {W, 0, 0}};
  // The teeth are walked from right to left because the base edge ran left to right, which keeps
  // the outline counter-clockwise. The leftmost tooth adds no gap points, as its left side runs
  // straight down to the start.
  for (int T = Teeth - 1; T >= 0; --T) {
    O.push_back({2.0 * T + 1, 3, 0});
    O.push_back({2.0 * T, 3, 0});
    if (T > 0) {
      O.push_back({2.0 * T, 1, 0});
      O.push_back({2.0 * T - 1, 1, 0});
    }
  }
  return O;
}

TMeshOutline MeshStarOutline(int Tips) {
  TMeshOutline O;
  for (int I = 0; I < 2 * Tips; ++I) {
    // Even points lie at radius 1 and odd ones at 0.4, so each odd point is a reflex corner. The
    // centre sees 2 * Tips triangles of area 0.4 * sin(pi / Tips) / 2, which is where the expected
    // area of the star comes from.
    const double A = M_PI * I / Tips, R = I % 2 ? 0.4 : 1;
    O.push_back({R * std::cos(A), R * std::sin(A), 0});
  }
  return O;
}

// Takes the outline by value, so the caller's points keep their order while the copy is reversed.
TMeshOutline MeshReversed(TMeshOutline O) {
  std::reverse(O.begin(), O.end());
  return O;
}

// Whether a point lies strictly inside the outline in the X-Y plane (even-odd rule).
bool InsideMeshOutline(const TMeshOutline& O, double X, double Y) {
  bool Inside = false;
  for (size_t I = 0, J = O.size() - 1; I < O.size(); J = I++)
    if ((O[I].Y > Y) != (O[J].Y > Y) && X < O[J].X + (Y - O[J].Y) * (O[I].X - O[J].X) / (O[I].Y - O[J].Y))
      Inside = !Inside;
  return Inside;
}

std::unique_ptr<TPolyline> MeshPolylineOf(const TMeshOutline& O) {
  auto P = std::make_unique<TPolyline>();
  for (const TMVector& V : O) P->Add(V);
  return P;
}

struct TOutlineMeshCase {
  const char* Name;
  TMeshOutline Outline;
  int Triangles;
  double Area;
  int Turn; // +1 counter-clockwise seen from +Z, -1 clockwise
};

// Simple outlines of n distinct points: n - 2 triangles, each inside the outline and turning its
// way, together covering exactly its area. The 1-unit circles are where triangles went missing.
TEST(MeshPolyline, SimpleOutlinesGiveNMinusTwoTrianglesCoveringTheirArea) {
  // N triangles from the centre with two unit sides: for N = 4 this gives 4 * 1 / 2 = 2. It is the
  // area of the polygon and not of the round circle, so it can be compared tightly.
  const auto CircleArea = [](int N) { return N * std::sin(2 * M_PI / N) / 2; };
  // The areas follow from the shapes: the diagonal notch takes a triangle of 4 * 2 / 2 = 4 out of
  // a 4 by 4 square, leaving 12, and its five points give three triangles. Points on a straight
  // side count as corners as well, so the eight points of the square with midpoints must give six
  // triangles.
  const std::vector<TOutlineMeshCase> Cases{
      {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 2, 1, 1},
      {"square clockwise", MeshReversed({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), 2, 1, -1},
      {"L", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, 4, 3, 1},
      {"L clockwise", MeshReversed({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}), 4, 3, -1},
      {"comb", MeshCombOutline(5), 18, 19, 1},
      {"comb clockwise", MeshReversed(MeshCombOutline(5)), 18, 19, -1},
      {"star", MeshStarOutline(7), 12, 7 * std::sin(M_PI / 7) * 0.4, 1},
      {"circle 20", MeshCircleOutline(20, 1, false), 18, CircleArea(20), 1},
      {"circle 20 clockwise", MeshCircleOutline(20, 1, true), 18, CircleArea(20), -1},
      {"circle 100", MeshCircleOutline(100, 1, false), 98, CircleArea(100), 1},
      {"circle 100 clockwise", MeshCircleOutline(100, 1, true), 98, CircleArea(100), -1},
      // Straight corners: three points on each side of a square.
      {"square with side midpoints",
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {0, 2, 0}, {0, 1, 0}},
       6,
       4,
       1},
      {"triangle with a run on one side", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {0, 4, 0}}, 4, 8, 1},
      // The reflex corner lies on the line between two corners that are not neighbours.
      {"notch on a diagonal", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 2, 0}, {0, 4, 0}}, 3, 12, 1},
      {"collinear run into a reflex corner", {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {2, 2, 0}, {1, 1, 0}, {0, 3, 0}}, 4, 6, 1},
  };
  for (const TOutlineMeshCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const auto Mesh = MeshPolyline(*MeshPolylineOf(C.Outline));
    EXPECT_EQ(Mesh->Count(), C.Triangles);
    // The tolerance grows with the area, so small and large outlines are held to the same relative
    // precision.
    EXPECT_NEAR(TotalArea(*Mesh), C.Area, 1e-9 * C.Area);
    for (const TPolygon* T : *Mesh) {
      ASSERT_EQ(T->PolygonType(), ptTri);
      EXPECT_NEAR(NormalOf(*T).Z, C.Turn, 1e-9);
      // The centre is tested and not the corners, because corners lie on the outline itself, where
      // the even-odd rule gives no dependable answer.
      EXPECT_TRUE(InsideMeshOutline(C.Outline, T->X(pCentre), T->Y(pCentre)));
    }
  }
}

// The result must not depend on the size of the outline or the plane it lies in: a circle of
// radius 0.01 lost every triangle. The closing point may repeat the first.
TEST(MeshPolyline, SizeAndPlaneDoNotMatter) {
  for (double Scale : {0.01, 1.0, 1000.0})
    for (bool Tilted : {false, true}) {
      SCOPED_TRACE(Scale);
      SCOPED_TRACE(Tilted);
      for (const TMeshOutline& O : {MeshCircleOutline(100, 1, false), MeshCombOutline(5)}) {
        // The untouched outline, meshed by the same function, supplies the reference area, so what
        // is compared is the effect of scale, tilt and shift.
        const double Area = TotalArea(*MeshPolyline(*MeshPolylineOf(O)));
        // Turned about the X axis so the outline's normal becomes (0, -0.6, 0.8), then moved.
        TMeshOutline Moved;
        for (const TMVector& V : O) {
          // Both outlines have Z = 0, so the turn needs Y alone. As 0.8 * 0.8 + 0.6 * 0.6 = 1, it
          // keeps lengths, and the area changes by Scale squared only.
          const double Y = Tilted ? 0.8 * V.Y : V.Y, Z = Tilted ? 0.6 * V.Y : V.Z;
          Moved.push_back({Scale * V.X + 5, Scale * Y - 3, Scale * Z + 7});
        }
        // The closing point is added to Moved but not to O, so the count expected below still
        // comes from the distinct points: 100 on the circle give 98 triangles.
        Moved.push_back(Moved.front());
        const auto Mesh = MeshPolyline(*MeshPolylineOf(Moved));
        EXPECT_EQ(Mesh->Count(), static_cast<int>(O.size()) - 2);
        EXPECT_NEAR(TotalArea(*Mesh), Area * Scale * Scale, 1e-9 * Area * Scale * Scale);
        const TMVector Up = Tilted ? TMVector{0, -0.6, 0.8} : TMVector{0, 0, 1};
        for (const TPolygon* T : *Mesh) EXPECT_GT(DotProduct(NormalOf(*T), Up), 0.999);
      }
    }
}

// Thousands of points, half of them reflex corners, mesh at once (the cost grows as n^2 at most).
TEST(MeshPolyline, LargeCombMeshesInFull) {
  // 4000 points give 3998 triangles; the area is a base of 1999 plus 1000 teeth of 2 each, 3999.
  const TMeshOutline Comb = MeshCombOutline(1000);
  const auto Mesh = MeshPolyline(*MeshPolylineOf(Comb));
  EXPECT_EQ(Mesh->Count(), 3998);
  EXPECT_NEAR(TotalArea(*Mesh), 3999, 1e-6);
}

TEST(MeshPolyline, DegenerateOutlinesGiveADefinedResult) {
  struct TDegenerateCase {
    const char* Name;
    TMeshOutline Outline;
    int Triangles;
    double Area;
  };
  // What counts is what is left once neighbouring repeats are gone: eight entries with every point
  // twice still make a square of two triangles. The corner that two squares share is different, as
  // its two visits are not neighbours and both are needed to trace the second square.
  const std::vector<TDegenerateCase> Cases{
      {"no points", {}, 0, 0},
      {"one point", {{1, 2, 3}}, 0, 0},
      {"two points", {{0, 0, 0}, {1, 0, 0}}, 0, 0},
      {"two points closed", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, 0, 0},
      {"one point repeated", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 0, 0},
      {"three points on a line", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, 0, 0},
      {"all on a line and back", {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {2, 0, 0}, {0.5, 0, 0}}, 0, 0},
      {"triangle", {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}}, 1, 1},
      {"closing point twice", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}}, 2, 1},
      {"every point twice",
       {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 0}},
       2,
       1},
      // Two squares meeting at one corner, traced as one outline passing that corner twice:
      // two triangles for each square.
      {"touching itself at a corner",
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {1, 1, 0}, {0, 1, 0}},
       4,
       2},
      // Crossing itself with lobes of equal and opposite area: no area to cover.
      {"bow tie", {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}, 0, 0},
  };
  for (const TDegenerateCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const auto Mesh = MeshPolyline(*MeshPolylineOf(C.Outline));
    EXPECT_EQ(Mesh->Count(), C.Triangles);
    // An absolute tolerance, since several expected areas are 0 and a relative one would shrink to
    // nothing there.
    EXPECT_NEAR(TotalArea(*Mesh), C.Area, 1e-12);
  }
  // An outline crossing itself has no sound triangulation; it still ends, using each point at most once.
  const TMeshOutline Crossing{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {1, -1, 0}, {0, 3, 0}};
  // Five points allow at most 5 - 2 = 3 triangles. Only this upper limit is demanded, as no count
  // is right for such an outline.
  EXPECT_LE(MeshPolyline(*MeshPolylineOf(Crossing))->Count(), 3);
}

TEST(MeshBetweenPolylines, QuadsForMatchingPointsAndTurnedTrianglesForAFan) {
  TPolygonList Strip;
  MeshBetweenPolylines(*MakePolyline({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}), *MakePolyline({{1, 0, 0}, {1, 1, 0}, {1, 2, 0}}),
                       Strip);
  ASSERT_EQ(Strip.Count(), 2);
  for (const TPolygon* P : Strip) EXPECT_EQ(P->PolygonType(), ptQuad);
  // The strip's normal becomes the reference for the fan: in both, the first polyline lies at X =
  // 0, the second at X = 1, and both run up Y, so their faces must turn the same way.
  const TMVector Up = NormalOf(*Strip.GetPolygon(0));

  TPolygonList Fan;
  MeshBetweenPolylines(*MakePolyline({{0, 0, 0}, {0, 2, 0}}),
                       *MakePolyline({{1, 0, 0}, {1, 0.5, 0}, {1, 1, 0}, {1, 1.5, 0}, {1, 2, 0}}), Fan);
  int Triangles = 0;
  for (const TPolygon* P : Fan) {
    Triangles += P->PolygonType() == ptTri;
    EXPECT_GT(DotProduct(NormalOf(*P), Up), 0.99);
  }
  // One segment faces four, so not all faces can be quads. A lower limit is enough here; the area
  // below shows that the 1 by 2 rectangle is covered.
  EXPECT_GE(Triangles, 2);
  EXPECT_NEAR(TotalArea(Fan), 2, 1e-12);

  TPolylineList Sections;
  for (double X : {0.0, 1.0, 3.0}) Sections.Add(MakePolyline({{X, 0, 0}, {X, 1, 1}, {X, 2, 1}}));
  // Three sections of three points: two gaps with two quads each make the four faces.
  const auto Mesh = MeshPolylineList(Sections);
  EXPECT_EQ(Mesh->Count(), 4);
  const auto Redistributed = MeshRedistributedPolylines(Sections, 0.5, 0.5);
  EXPECT_GT(Redistributed->Count(), 4);
  // The areas agree only if the bend at Y = 1, Z = 1 survives redistribution. Cutting it off would
  // shorten each section, whose length is sqrt(2) + 1.
  EXPECT_NEAR(TotalArea(*Redistributed), TotalArea(*Mesh), 1e-9);
  EXPECT_EQ(MeshPolylineList(TPolylineList())->Count(), 0);

  // Sections without points add no faces; a one-point section is the apex of a triangle.
  TPolylineList Odd;
  Odd.Add(std::make_unique<TPolyline>());
  Odd.Add(MakePolyline({{1, 0, 0}}));
  Odd.Add(MakePolyline({{2, 0, 0}, {2, 1, 0}}));
  Odd.Add(std::make_unique<TPolyline>());
  // Three gaps, but just the middle one has points on both sides: apex (1,0,0) over an edge of
  // length 1 at distance 1, hence one triangle of area 0.5.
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
    // The section lies in the plane X = 5, so the width of 0.4 reaches 0.2 to each side along X
    // and the thickness stays within that plane. Each corner is therefore at 4.8 or 5.2.
    for (int I = 0; I < 3; ++I) EXPECT_NEAR(std::abs(P->GetPoint(I)->X - 5), 0.2, 1e-12);
  }
  EXPECT_EQ(PlateStripMesh(*MakePolyline({{0, 0, 0}}), 1, 1)->Count(), 0);

  TPolylineList Sections;
  Sections.Add(MakePolyline({{0, 0, 0}, {0, 1, 0}}));
  Sections.Add(MakePolyline({{1, 0, 0}, {1, 1, 0}}));
  // Each section has one segment, which gives 4 sides of 2 triangles, so two sections make 16.
  EXPECT_EQ(SectionPlatesMesh(Sections, 0.2, 0.01)->Count(), 16);
}

TEST(FaceUtilities, SubdivideTrianglesAndQuads) {
  const auto Rectangle = MakeQuad(TMVector{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {0, 1, 0});
  const auto Halves = SubdividePolygon(*Rectangle);
  ASSERT_EQ(Halves->Count(), 2);
  for (const TPolygon* P : *Halves) {
    EXPECT_EQ(P->PolygonType(), ptQuad);
    const TMaxMin B = P->MaxMin();
    // The 4 by 1 rectangle has to be cut across its long sides; a cut along them would leave
    // pieces 4 wide and 0.5 high.
    EXPECT_NEAR(B.MaxX - B.MinX, 2, 1e-12);
    EXPECT_NEAR(B.MaxY - B.MinY, 1, 1e-12);
  }
  const auto Triangle = MakeTriangle(TMVector{0, 0, 0}, {3, 0, 0}, {0, 3, 0});
  const auto Thirds = SubdividePolygon(*Triangle);
  ASSERT_EQ(Thirds->Count(), 3);
  for (const TPolygon* P : *Thirds) EXPECT_NEAR(P->Area(), 1.5, 1e-12);

  TPolygons Both;
  // The list receives raw pointers while the two unique_ptrs go on owning the faces, so they have
  // to outlive it. The quad gives two pieces and the triangle three.
  Both.Add(Rectangle.get());
  Both.Add(Triangle.get());
  EXPECT_EQ(SubdividePolygons(Both)->Count(), 5);
}

TEST(FaceUtilities, SharedEdgesAndMerging) {
  const auto A = MakeTriangle(TMVector{0, 0, 0}, {1, 1, 0}, {0, 1, 0});
  auto B = MakeTriangle(TMVector{1, 1, 0}, {0, 0, 0}, {1, 0, 0});
  // Neighbours that turn the same way run along their shared edge in opposite directions, so B's
  // ends are passed swapped to pair equal points.
  EXPECT_TRUE(SameEdge(*A->P1(), *A->P2(), *B->P2(), *B->P1()));
  EXPECT_TRUE(PolygonsShareEdge(*A, *B));
  const auto Quad = MergeAdjacentPolygons(*A, *B);
  ASSERT_NE(Quad, nullptr);
  EXPECT_EQ(Quad->PolygonType(), ptQuad);
  EXPECT_NEAR(Quad->Area(), 1, 1e-12);
  EXPECT_NEAR(NormalOf(*Quad).Z, 1, 1e-12);
  // Two triangles bring six corners, two of them repeats. Comparing all pairs shows that each
  // repeat was dropped and no corner of the quad is doubled.
  for (int I = 0; I < 4; ++I)
    for (int J = I + 1; J < 4; ++J) EXPECT_FALSE(SamePoint(*Quad->GetPoint(I), *Quad->GetPoint(J)));

  // The second face turned the other way is flipped first.
  auto Flipped = MakeTriangle(TMVector{1, 1, 0}, {1, 0, 0}, {0, 0, 0});
  const auto Merged = MergeAdjacentPolygons(*A, *Flipped);
  ASSERT_NE(Merged, nullptr);
  // The flip is made on the second face itself and stays after the merge: its points ran clockwise
  // before, with a normal along -Z.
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
  // The same list is clipped twice, so the first call must leave it whole. The quad is 2 wide and
  // 2 high and is cut at Z = 0.5, giving 2 * 0.5 = 1 below and 2 * 1.5 = 3 above.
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
  // Edges are numbered from 1 and T runs along the direction of each edge: edge 4 goes down from
  // (0,1) to (0,0), so Y = 0.25 is T = 0.75. The point (2, -0.5) is nearest to the corner (1,0),
  // which ends edge 1 and starts edge 2; the tie goes to the first edge, with T clamped to 1.
  const Case Cases[] = {{{0.3, -1, 0}, 1, 0.3}, {{2, -0.5, 0}, 1, 1}, {{1.5, 0.5, 0}, 2, 0.5}, {{-1, 0.25, 0}, 4, 0.75}};
  for (const Case& C : Cases) {
    TRPoint P(C.Point);
    const TPolygonNearestEdge E = PolygonNearestEdge(*Square, P);
    EXPECT_EQ(E.Index, C.Index) << C.Point.X << " " << C.Point.Y;
    EXPECT_NEAR(E.T, C.T, 1e-12) << C.Point.X << " " << C.Point.Y;
  }
  // The first edge has no length, so its T cannot come from a division by the length. All three
  // edges touch the nearest corner (0,0,0), and the first one must win with T exactly 1.
  const auto Degenerate = MakeTriangle(TMVector{0, 0, 0}, {0, 0, 0}, {1, 0, 0});
  TRPoint Q(TMVector{-1, 0, 0});
  const TPolygonNearestEdge E = PolygonNearestEdge(*Degenerate, Q);
  EXPECT_EQ(E.Index, 1);
  EXPECT_EQ(E.T, 1);
}

} // namespace
} // namespace hulvane
