// Cloud sections: the plane frame, the grid's cells, collection and selection, fit points, routes
// and the joint regeneration, over point sets built here and datasets written here, with the
// section curves checked against the analytic curves the points were sampled on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "pointcloud/sections/SectionSamples.h"
#include "foundation/Exception.h"
#include "kernel/Curve.h"
#include "pointcloud/CloudPointManager.h"
#include "pointcloud/sections/CloudSection.h"
#include "pointcloud/sections/CloudSectionFitPoints.h"
#include "pointcloud/sections/CloudSectionRoute.h"
#include "pointcloud/sections/CloudSectionUpdater.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using test::TStoredPoint;
using test::TTestFolder;

constexpr double Pi = 3.14159265358979323846;

// A section in the XY plane (U = X, V = Y) filled with the given points, gridded with the cell size.
std::unique_ptr<TCloudSection> PlanarSection(const std::vector<std::pair<float, float>>& APoints, float ACellSize) {
  // The points have to be added before BuildMap, because the grid takes its extent from their
  // spread. With z = 0 they lie exactly on the plane, so nothing is lost in mapping them.
  auto S = std::make_unique<TCloudSection>();
  S->SetPlane(TMPlane{{0, 0, 1}, 0});
  for (const auto& [X, Y] : APoints) S->Add(TCloudPoint(X, Y, 0));
  S->BuildMap(ACellSize, nullptr);
  return S;
}

// Points along a line in the XY plane, every AStep.
std::vector<std::pair<float, float>> LinePoints(float X0, float Y0, float X1, float Y1, float AStep) {
  std::vector<std::pair<float, float>> P;
  const double L = std::hypot(X1 - X0, Y1 - Y0);
  // At least one step, so that a step longer than the line still gives both ends and the division
  // by N is defined. A line of length 1 with a step of 0.01 gives N = 100 and so 101 points, both
  // ends included.
  const int N = std::max(1, static_cast<int>(std::round(L / AStep)));
  for (int I = 0; I <= N; ++I)
    P.emplace_back(static_cast<float>(X0 + (X1 - X0) * I / N), static_cast<float>(Y0 + (Y1 - Y0) * I / N));
  return P;
}

// A dataset written here and opened.
class TDataset {
public:
  TDataset(const std::vector<TStoredPoint>& APoints, bool AMapped) {
    // The two kinds of dataset get different file names, and the folder belongs to this object, so
    // datasets alive at the same time do not share a file.
    const std::string Name = FFolder.PathOf(AMapped ? "mapped.pcdb" : "plain.pcdb");
    test::WriteSectionDataset(APoints, Name, AMapped);
    Manager.Load(Name, nullptr);
  }
  TCloudPointManager Manager;

private:
  TTestFolder FFolder;
};

using test::CylinderPoints;
using test::InclinedPlanePoints;
using test::InclinedPlaneZ;

// The points as sorted (U, V) pairs, so that two sections can be compared whatever order their
// points were collected in. A section without a point list gives an empty vector.
std::vector<std::pair<float, float>> SortedPoints(const TCloudSection& S) {
  std::vector<std::pair<float, float>> R;
  if (S.Points() != nullptr)
    for (const TCloudSectionPoint* P : *S.Points()) R.emplace_back(P->U, P->V);
  std::sort(R.begin(), R.end());
  return R;
}

// ---------------------------------------------------------------------------------------------
// Plane frame and grid

TEST(CloudSectionFrame, PrincipalNormalsGiveTheirPlaneAxes) {
  // Each row maps the same point (1, 2, 5), whose three different coordinates show which axis ends
  // up where and with which sign. The normal +Z gives (X, Y) and -Z negates both; +X gives (-Z, Y)
  // and +Y gives (X, -Z).
  struct TCase {
    TMVector Normal;
    TMVector Point;
    float U, V;
  } Cases[] = {
      {{0, 0, 1}, {1, 2, 5}, 1, 2},
      {{0, 0, -1}, {1, 2, 5}, -1, -2},
      {{1, 0, 0}, {1, 2, 5}, -5, 2},
      {{0, 1, 0}, {1, 2, 5}, 1, -5},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Normal.X << " " << C.Normal.Y << " " << C.Normal.Z);
    TCloudSection S;
    S.SetPlane({C.Normal, 0});
    const TCloudSectionPoint P = S.Map(C.Point);
    EXPECT_NEAR(P.U, C.U, 1e-6);
    EXPECT_NEAR(P.V, C.V, 1e-6);
  }
}

TEST(CloudSectionFrame, APointOfTheSlabComesBackAsItsProjectionOntoThePlane) {
  const TMVector N = TMVector{0.3, -0.5, 0.8}.Normalised();
  // A plane holds the points whose dot product with the normal equals the second member, so {0, 0,
  // -1} with -2 is the plane z = 2. There the point (0.7, 2.1, -1.3) has to come back as (0.7,
  // 2.1, 2): mapping drops the distance to the plane and keeps the rest.
  const TMPlane Planes[] = {{N, 1.5}, {{0, 0, -1}, -2}, {{1, 0, 0}, 3}};
  for (const TMPlane& Plane : Planes) {
    TCloudSection S;
    S.SetPlane(Plane);
    const TMVector P{0.7, 2.1, -1.3};
    const TMVector Back = S.UnMapVector(S.Map(P));
    const TMVector Expected = ProjectPointOntoPlane(Plane, P);
    EXPECT_NEAR(Back.X, Expected.X, 1e-5);
    EXPECT_NEAR(Back.Y, Expected.Y, 1e-5);
    EXPECT_NEAR(Back.Z, Expected.Z, 1e-5);
  }
}

TEST(CloudSectionGrid, ColumnsRoundTheSpreadOverTheCellSizeHalvesToEven) {
  // The quotients are 4.5, 5.5, 0.4 and 6. Halves go to the even neighbour, giving 4 and 6, and
  // 0.4 would round to no column at all, so the count is held at one or more. The points have no
  // spread in V, which gives the single row.
  struct TCase {
    float Spread;
    int Columns;
  } Cases[] = {{2.25f, 4}, {2.75f, 6}, {0.2f, 1}, {3.0f, 6}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Spread);
    auto S = PlanarSection({{0, 0}, {C.Spread, 0}}, 0.5f);
    ASSERT_NE(S->Rectangles(), nullptr);
    EXPECT_EQ(S->Rectangles()->CountU(), C.Columns);
    EXPECT_EQ(S->Rectangles()->CountV(), 1);
  }
}

TEST(CloudSectionGrid, BoundaryPointsFallInTheHigherAndTheLastCell) {
  // The points span 0 to 2 both ways, which makes a 4 x 4 grid of 0.5 cells. The inner two sit
  // exactly on cell borders.
  auto S = PlanarSection({{0, 0}, {2, 2}, {0.5f, 1}, {1, 0.5f}}, 0.5f);
  const TCloudSectionRectangleGrid& G = *S->Rectangles();
  ASSERT_EQ(G.CountU(), 4);
  // A border belongs to the cell above it: 0.5 / 0.5 = 1 is column 1. The far edge would give 2 /
  // 0.5 = 4, one past the end, and is held to 3. Positions outside are held to the nearest edge
  // cell too, so (-1, 5) gives (0, 3).
  struct TCase {
    float U, V;
    int IU, IV;
  } Cases[] = {{0.5f, 1, 1, 2}, {1, 0.5f, 2, 1}, {2, 2, 3, 3}, {0, 0, 0, 0}, {-1, 5, 0, 3}};
  for (const TCase& C : Cases) {
    int IU, IV;
    G.CellIndexOf(C.U, C.V, IU, IV);
    EXPECT_EQ(IU, C.IU) << C.U;
    EXPECT_EQ(IV, C.IV) << C.V;
  }
  // Every point found its cell.
  int Assigned = 0;
  for (int I = 0; I < G.Count(); ++I) Assigned += G.GetRectangleByIndex(I)->Count();
  EXPECT_EQ(Assigned, 4);
  // Unlike CellIndexOf, the lookup by position does not clamp: just past the edge at 2 there is no
  // cell.
  EXPECT_EQ(G.GetRectangleByPosition(2.01f, 1), nullptr);
}

TEST(CloudSectionGrid, ClosestCellInsideTheGridIsTheContainingOneEvenWhenEmpty) {
  auto S = PlanarSection({{0, 0}, {2, 2}}, 0.5f);
  const TCloudSectionRectangleGrid& G = *S->Rectangles();
  // 1.2 / 0.5 = 2.4 puts the point in column 2 and row 2. Only the cells (0, 0) and (3, 3) hold
  // points, yet the containing cell wins over both.
  TCloudSectionRectangle* Inside = G.ClosestRectangleToPoint({1.2f, 1.2f}, true);
  ASSERT_NE(Inside, nullptr);
  EXPECT_TRUE(Inside->Empty());
  EXPECT_EQ(Inside->U(), 2);
  // Outside, the non-empty cell whose centre is nearest.
  TCloudSectionRectangle* Outside = G.ClosestRectangleToPoint({3, 3}, true);
  ASSERT_NE(Outside, nullptr);
  EXPECT_EQ(Outside->U(), 3);
  EXPECT_EQ(Outside->V(), 3);
}

TEST(CloudSectionGrid, CollectTakesPointsStrictlyInsideTheRadius) {
  // The distances from the origin are 0, 0.5, 0.25, 0.49 and about 2.83. A radius of 0.5 therefore
  // finds three points and leaves out the one at exactly 0.5. A radius of 0 finds none, not even
  // the point at the centre, since 0 is not less than 0.
  auto S = PlanarSection({{0, 0}, {0.5f, 0}, {0.25f, 0}, {0, 0.49f}, {2, 2}}, 0.5f);
  struct TCase {
    float Radius;
    int Count;
  } Cases[] = {{0.5f, 3}, {0.51f, 4}, {0.25f, 1}, {0.26f, 2}, {0.0f, 0}};
  for (const TCase& C : Cases) {
    TCloudSectionPoints Found;
    S->Rectangles()->Collect(0, 0, C.Radius, Found);
    EXPECT_EQ(Found.Count(), C.Count) << C.Radius;
  }
}

TEST(CloudSectionPoints, OrientationFollowsTheSpreadOfThePoints) {
  // One point has no spread, so it gives a zero-length direction and zero extents around itself.
  TCloudSectionPointList Single;
  Single.Add({1.5f, -2});
  const TCloudSectionOrientation One = Single.Orientation();
  EXPECT_FLOAT_EQ(One.Centre.U, 1.5f);
  EXPECT_FLOAT_EQ(One.Centre.V, -2);
  EXPECT_EQ(One.Orientation.Length(), 0);
  EXPECT_EQ(One.ExtentU, 0);
  EXPECT_EQ(One.ExtentV, 0);

  // A thin band along the 30 degree direction: its length along it, its width across.
  TCloudSectionPointList Band;
  const double A = Pi / 6;
  for (int I = 0; I <= 40; ++I)
    for (int J = -1; J <= 1; ++J) {
      // The length runs from 0 to 40 x 0.05 = 2 and the width from -0.02 to 0.02, so the expected
      // extents are 2 and 0.04. The centre lies at length 1, which is (1 + cos A, 2 + sin A).
      const double L = I * 0.05, W = J * 0.02;
      Band.Add({static_cast<float>(1 + L * std::cos(A) - W * std::sin(A)),
                static_cast<float>(2 + L * std::sin(A) + W * std::cos(A))});
    }
  const TCloudSectionOrientation O = Band.Orientation();
  // The cross product with the band's direction is zero when the two are parallel. Its absolute
  // value is taken because a direction and its opposite describe the same band.
  EXPECT_NEAR(std::fabs(O.Orientation.U * std::sin(A) - O.Orientation.V * std::cos(A)), 0, 1e-4);
  EXPECT_NEAR(O.ExtentU, 2.0, 1e-4);
  EXPECT_NEAR(O.ExtentV, 0.04, 1e-4);
  EXPECT_NEAR(O.Centre.U, 1 + std::cos(A), 1e-4);
  EXPECT_NEAR(O.Centre.V, 2 + std::sin(A), 1e-4);
}

// ---------------------------------------------------------------------------------------------
// Selection

TEST(CloudSectionSelection, ClickSelectsTheCellUnderTheMouseAndCtrlToggles) {
  // Points 0 and 1 share the cell (0, 0), and point 2 sits in the last cell (3, 3), so a click
  // near a point reaches it through its cell without having to hit it.
  auto S = PlanarSection({{0, 0}, {0.2f, 0.2f}, {2, 2}}, 0.5f);
  testing::RecordingGraphics View; // pixel = 10 x world, Y up to down
  const TPoint OverFirst = View.WorldToScreen(0.1, 0.1, 0);
  const TPoint OverLast = View.WorldToScreen(1.9, 1.9, 0);
  EXPECT_TRUE(S->Select(OverFirst, TShiftState{}, View));
  // A plain click clears the selection first, so the cell is newly selected again.
  EXPECT_TRUE(S->Select(OverFirst, TShiftState{}, View));
  EXPECT_TRUE(S->Points()->GetPoint(0)->Selected);
  EXPECT_TRUE(S->Select(OverLast, TShiftState{ssCtrl}, View));
  EXPECT_TRUE(S->Points()->GetPoint(0)->Selected);
  EXPECT_TRUE(S->Points()->GetPoint(2)->Selected);
  EXPECT_TRUE(S->Select(OverFirst, TShiftState{ssCtrl}, View)); // toggled off
  EXPECT_FALSE(S->Points()->GetPoint(0)->Selected);
  // A plain click elsewhere deselects everything first.
  EXPECT_FALSE(S->Select(View.WorldToScreen(1.0, 0.1, 0), TShiftState{}, View));
  // World (1.0, 0.1) falls in column 2, row 0, which holds no point. The click therefore returns
  // false although it has cleared the selection, so the result must not be read as "nothing
  // changed".
  EXPECT_FALSE(S->Points()->GetPoint(2)->Selected);
}

TEST(CloudSectionSelection, RectangleSelectsPointsInsideAndCtrlNeverDeselects) {
  // The first three points share one cell. A selection that took whole cells would pick up point 2
  // along with the first two, which the checks after the first rectangle rule out.
  auto S = PlanarSection({{0, 0}, {0.2f, 0.2f}, {0.4f, 0.1f}, {2, 2}}, 0.5f);
  testing::RecordingGraphics View;
  // Around the first two points only (pixels: world x 10, Y negated).
  const TRect Small{-1, -3, 3, 1};
  S->Select(Small, TShiftState{}, View);
  EXPECT_TRUE(S->Points()->GetPoint(0)->Selected);
  EXPECT_TRUE(S->Points()->GetPoint(1)->Selected);
  EXPECT_FALSE(S->Points()->GetPoint(2)->Selected);
  EXPECT_FALSE(S->Points()->GetPoint(3)->Selected);
  // With Ctrl, a rectangle over the far point adds it and keeps the others.
  const TRect Far{19, -21, 21, -19};
  S->Select(Far, TShiftState{ssCtrl}, View);
  EXPECT_TRUE(S->Points()->GetPoint(0)->Selected);
  EXPECT_TRUE(S->Points()->GetPoint(1)->Selected);
  EXPECT_TRUE(S->Points()->GetPoint(3)->Selected);
  // With Ctrl, a rectangle over the first cell that misses its selected points keeps them.
  const TRect Corner{4, -1, 5, 0};
  S->Select(Corner, TShiftState{ssCtrl}, View);
  EXPECT_TRUE(S->Points()->GetPoint(0)->Selected);
  EXPECT_TRUE(S->Points()->GetPoint(1)->Selected);
  // Without Ctrl the same rectangle deselects them.
  S->Select(Corner, TShiftState{}, View);
  EXPECT_FALSE(S->Points()->GetPoint(0)->Selected);
  EXPECT_FALSE(S->Points()->GetPoint(3)->Selected);
}

TEST(CloudSectionSelection, QuadrilateralsOverlapUnlessAnEdgeSeparatesThem) {
  using Q = std::array<TPoint, 4>;
  const Q Square{TPoint{0, 0}, TPoint{10, 0}, TPoint{10, 10}, TPoint{0, 10}};
  // The diamond shows why the edges of both shapes are needed. In x and in y it only touches the
  // square at 10, which counts as overlap. Along x + y the square ends at 20 and the diamond
  // starts at 26, and that direction comes from the diamond's edges alone.
  struct TCase {
    Q Other;
    bool Overlap;
  } Cases[] = {
      {{TPoint{5, 5}, TPoint{15, 5}, TPoint{15, 15}, TPoint{5, 15}}, true},
      {{TPoint{10, 0}, TPoint{20, 0}, TPoint{20, 10}, TPoint{10, 10}}, true}, // touching
      {{TPoint{11, 0}, TPoint{20, 0}, TPoint{20, 10}, TPoint{11, 10}}, false},
      // A diamond beside the corner: only its own edges separate.
      {{TPoint{16, 10}, TPoint{22, 16}, TPoint{16, 22}, TPoint{10, 16}}, false},
      {{TPoint{2, 2}, TPoint{3, 2}, TPoint{3, 3}, TPoint{2, 3}}, true}, // inside
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(QuadsOverlap(Square, C.Other), C.Overlap);
    // Swapped as well, so that a separating edge is found whichever of the two arguments it
    // belongs to.
    EXPECT_EQ(QuadsOverlap(C.Other, Square), C.Overlap);
  }
}

TEST(CloudSectionSelection, PickingAPointGivesTheNearestOnScreenInModelCoordinates) {
  auto S = PlanarSection({{0, 0}, {0.2f, 0.2f}, {2, 2}}, 0.5f);
  testing::RecordingGraphics View;
  TMVector Picked;
  // The cell under the mouse holds both (0, 0) and (0.2, 0.2). The second is nearer, and the
  // result is that point's own position, not the mouse's (0.19, 0.18).
  ASSERT_TRUE(S->SelectPoint(View.WorldToScreen(0.19, 0.18, 0), View, Picked));
  EXPECT_NEAR(Picked.X, 0.2, 1e-6);
  EXPECT_NEAR(Picked.Y, 0.2, 1e-6);
  EXPECT_FALSE(S->SelectPoint(View.WorldToScreen(1.0, 0.1, 0), View, Picked)); // an empty cell
  TCloudSection Empty;
  // A section without a grid has to answer false to a pick and to a click.
  EXPECT_FALSE(Empty.SelectPoint(TPoint{0, 0}, View, Picked));
  EXPECT_FALSE(Empty.Select(TPoint{0, 0}, TShiftState{}, View));
}

// ---------------------------------------------------------------------------------------------
// Fit points

std::unique_ptr<TCloudSectionFitPoints> SequenceAlongU(const std::vector<float>& APositions) {
  // The owner is null and both points of a fit point are the same, as the tests that use these
  // sequences look at positions along U only.
  auto S = std::make_unique<TCloudSectionFitPoints>(nullptr);
  for (float U : APositions)
    S->Add(std::make_unique<TCloudSectionFitPoint>(nullptr, TCloudSectionPoint{U, 0}, TCloudSectionPoint{U, 0},
                                                   TCloudSectionOrientation{}));
  return S;
}

std::vector<float> Positions(const TCloudSectionFitPoints& S) {
  std::vector<float> R;
  for (int I = 0; I < S.Count(); ++I) R.push_back(S.GetPoint(I)->FPosition.U);
  return R;
}

TEST(CloudSectionFitPoints, GapsSplitSequencesAndALastGapDropsTheLastPoint) {
  // In the first row the gap from 2 to 10 is 8, more than the limit of 3. The head keeps its
  // order, while the part after the gap comes out reversed, as {11, 10}. A lone point after the
  // last gap is dropped, but a lone point before the first gap stays as a sequence of its own.
  struct TCase {
    std::vector<float> Sequence;
    std::vector<std::vector<float>> Result;
  } Cases[] = {
      {{0, 1, 2, 10, 11}, {{0, 1, 2}, {11, 10}}},
      {{0, 1, 2, 10}, {{0, 1, 2}}},
      {{0, 10, 11, 12}, {{0}, {12, 11, 10}}},
      {{0, 1, 2, 3}, {{0, 1, 2, 3}}},
      {{0, 3, 6}, {{0, 3, 6}}}, // exactly the gap is no gap
  };
  for (const TCase& C : Cases) {
    TCloudSectionFitSequences Sequences;
    Sequences.Add(SequenceAlongU(C.Sequence));
    Sequences.SplitAtGaps(3);
    // Fatal on a mismatch, because GetSequence below is called with indices taken from the
    // expected result.
    ASSERT_EQ(Sequences.Count(), static_cast<int>(C.Result.size()));
    for (size_t I = 0; I < C.Result.size(); ++I)
      EXPECT_EQ(Positions(*Sequences.GetSequence(static_cast<int>(I))), C.Result[I]);
  }
}

TEST(CloudSectionFitPoints, SortChainsOutwardsFromThePointNearestACorner) {
  // The chain starts at 0. Point 1 is equally near both ends of that one-point chain and goes to
  // the head, giving {1, 0}. After that 2, 3 and 5 are each nearest to the head, so the order ends
  // up descending.
  auto S = SequenceAlongU({2, 0, 3, 1, 5});
  S->Sort();
  // Ties go to the head, so the chain grows backwards from the start.
  EXPECT_EQ(Positions(*S), (std::vector<float>{5, 3, 2, 1, 0}));
}

TEST(CloudSectionFitPoints, RadiusIsTheMeanCellSizeUpToAQuarterOfATenth) {
  // Cells of 0.1 are above the limit and give 0.025, a quarter of a tenth. Cells of 0.01 are below
  // it, and the radius is the cell size itself.
  struct TCase {
    float Spread;
    double Radius;
  } Cases[] = {{1.0f, 0.025}, {0.1f, 0.01}};
  for (const TCase& C : Cases) {
    // Ten cells in each direction: a mean cell size of a tenth of the spread.
    auto S = PlanarSection({{0, 0}, {C.Spread, C.Spread}}, C.Spread / 10);
    EXPECT_NEAR(CloudSectionFitRadius(*S->Rectangles()), C.Radius, 1e-7) << C.Spread;
  }
}

TEST(CloudSectionFitPoints, CellsTouchingAtACornerFormOneGroup) {
  // The points (2, 2) and (0, 0) stretch the grid to 4 x 4 cells in both rows. The cell (3, 3) is
  // a group of its own each time, so the first row gives two groups and the second three.
  struct TCase {
    std::vector<std::pair<float, float>> Points;
    int Sequences;
  } Cases[] = {
      // Cells (0,0) and (1,1) of a 4 x 4 grid touch at a corner.
      {{{0.1f, 0.1f}, {0.6f, 0.6f}, {2, 2}, {0, 0}}, 2},
      // Cells (0,0), (2,0) and (3,3) are apart.
      {{{0.1f, 0.1f}, {1.1f, 0.1f}, {2, 2}, {0, 0}}, 3},
  };
  for (const TCase& C : Cases) {
    auto S = PlanarSection(C.Points, 0.5f);
    auto Sequences = S->FitPoints(100, false);
    ASSERT_NE(Sequences, nullptr);
    EXPECT_EQ(Sequences->Count(), C.Sequences);
  }
}

TEST(CloudSectionFitPoints, NoGridOrNoQualifyingCellGivesNothing) {
  TCloudSection Empty;
  EXPECT_EQ(Empty.FitPoints(1, false), nullptr);
  auto S = PlanarSection(LinePoints(0, 0, 1, 0, 0.01f), 0.05f);
  EXPECT_EQ(S->FitPoints(1, true), nullptr); // nothing selected
  // The same section gives sequences once the selection is left out of account, so the null above
  // came from the empty selection and not from the points.
  ASSERT_NE(S->FitPoints(1, false), nullptr);
}

TEST(CloudSectionFitPoints, SelectedModeUsesOnlySelectedPoints) {
  auto S = PlanarSection(LinePoints(0, 0, 2, 0, 0.01f), 0.1f);
  testing::RecordingGraphics View;
  // At 1000 pixels per unit the points are 10 pixels apart and the rectangle's right edge at 1000
  // is x = 1. At the default scale of 10 they would be a tenth of a pixel apart and could not be
  // told from each other.
  View.Scale = 1000;
  // A rectangle over the first half (x up to 1).
  S->Select(TRect{-10, -10, 1000, 10}, TShiftState{}, View);
  auto Sequences = S->FitPoints(1, true);
  ASSERT_NE(Sequences, nullptr);
  ASSERT_EQ(Sequences->Count(), 1);
  auto Line = Sequences->First()->Polyline();
  ASSERT_NE(Line, nullptr);
  // No polyline point may pass x = 1, which would show that unselected points had been used. The
  // ends are compared with a tolerance of 0.03, because a smoothed point falls a little short of
  // the outermost point it was made from.
  for (int I = 0; I < Line->Count(); ++I) EXPECT_LE(Line->GetPoint(I)->X, 1.0 + 1e-6);
  EXPECT_NEAR(Line->Size().MinX, 0, 0.03);
  EXPECT_NEAR(Line->Size().MaxX, 1, 0.03);
}

// ---------------------------------------------------------------------------------------------
// Routing

std::unique_ptr<TPolyline> GuideLine(const std::vector<TMVector>& APoints) {
  auto G = std::make_unique<TPolyline>();
  for (const TMVector& P : APoints) G->Add(P);
  return G;
}

TEST(CloudSectionRoute, AOnePointGuideOrNoGridRoutesToNothing) {
  auto S = PlanarSection(LinePoints(0, 0, 1, 0, 0.01f), 0.05f);
  // A route needs a start and an end, so a guide of one point gives null even though the section
  // has a grid.
  EXPECT_EQ(S->Route(*GuideLine({{0, 0, 0}}), nullptr), nullptr);
  TCloudSection Empty;
  EXPECT_EQ(Empty.Route(*GuideLine({{0, 0, 0}, {1, 0, 0}}), nullptr), nullptr);
  EXPECT_EQ(S->Rectangles()->GetRectangleByIndex(0)->Route(), nullptr); // nodes freed
}

TEST(CloudSectionRoute, TwoClustersAreJoinedByTheShortestJump) {
  // A run along y = 0 from 0 to 1, then one along y = 0.2 from 1.4 to 2.4: the cheapest way
  // across is the jump from the first run's end to the second's start.
  auto Points = LinePoints(0, 0, 1, 0, 0.01f);
  for (const auto& P : LinePoints(1.4f, 0.2f, 2.4f, 0.2f, 0.01f)) Points.push_back(P);
  auto S = PlanarSection(Points, 0.05f);
  auto Route = S->Route(*GuideLine({{0, 0, 0}, {2.4, 0.2, 0}}), nullptr);
  ASSERT_NE(Route, nullptr);
  // Finds the longest link of the route. Across is the index of the point at which that link ends,
  // so the jump runs from Across - 1 to Across; it stays -1 when the route has no link of any
  // length.
  double Longest = 0;
  int Across = -1;
  for (int I = 1; I < Route->Count(); ++I) {
    const TRPoint* A = Route->GetPoint(I - 1);
    const TRPoint* B = Route->GetPoint(I);
    const double L = std::hypot(B->X - A->X, B->Y - A->Y);
    if (L > Longest) Longest = L, Across = I;
  }
  // Smoothed cell points lie within a cell (0.05) of the runs' ends.
  ASSERT_GT(Across, 0);
  EXPECT_NEAR(Route->GetPoint(Across - 1)->X, 1.0, 0.05);
  EXPECT_NEAR(Route->GetPoint(Across - 1)->Y, 0.0, 1e-5);
  EXPECT_NEAR(Route->GetPoint(Across)->X, 1.4, 0.05);
  EXPECT_NEAR(Route->GetPoint(Across)->Y, 0.2, 1e-5);
  // From (1, 0) to (1.4, 0.2) the jump is about 0.45 long. With each end up to 0.05 further out it
  // reaches hypot(0.5, 0.2), about 0.54, which is still under the limit.
  EXPECT_LT(Longest, 0.6);
  // Every other link is a step between neighbouring cells.
  for (int I = 1; I < Route->Count(); ++I) {
    if (I == Across) continue;
    EXPECT_LT(std::hypot(Route->GetPoint(I)->X - Route->GetPoint(I - 1)->X,
                         Route->GetPoint(I)->Y - Route->GetPoint(I - 1)->Y),
              0.1);
  }
  // From source to target, along both runs.
  EXPECT_NEAR(Route->GetPoint(0)->X, 0, 0.05);
  EXPECT_NEAR(Route->GetPoint(Route->Count() - 1)->X, 2.4, 0.05);
  // The route must not double back. The small allowance covers rounding only.
  for (int I = 1; I < Route->Count(); ++I) EXPECT_GE(Route->GetPoint(I)->X, Route->GetPoint(I - 1)->X - 1e-6);
}

TEST(CloudSectionRoute, AGuidePointOutsideTheGridStartsAtTheNearestCell) {
  auto S = PlanarSection(LinePoints(0, 0, 1, 0, 0.01f), 0.05f);
  // The first guide point is 5 units to the left of the grid and above its single row, so no cell
  // contains it. The route has to begin at the cell nearest to it, the one at x = 0.
  auto Route = S->Route(*GuideLine({{-5, 0.3, 0}, {1, 0, 0}}), nullptr);
  ASSERT_NE(Route, nullptr);
  EXPECT_NEAR(Route->GetPoint(0)->X, 0, 0.05);
  EXPECT_NEAR(Route->GetPoint(Route->Count() - 1)->X, 1, 0.05);
}

// ---------------------------------------------------------------------------------------------
// Sections of datasets against the analytic section curves

double CircleDeviation(const TRPoint& P, double R) { return std::fabs(std::hypot(P.Y, P.Z) - R); }

TEST(CloudSectionGeometry, FitPointsOfACylinderLieOnItsCircle) {
  struct TCase {
    double Radius, X;
    bool Mapped;
  } Cases[] = {{0.5, 0.3, false}, {0.8, 0.71, true}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Radius);
    TDataset Data(CylinderPoints(C.Radius, 0, 1), C.Mapped);
    // The limit Cell / 4 is 0.0125. A chord one cell long on the circle of radius 0.5 has a
    // sagitta of 0.05 x 0.05 / (8 x 0.5) = 0.000625, so points averaged over about a cell stay
    // well within it.
    const double Cell = 0.05;
    TCloudSection S({{1, 0, 0}, C.X}, 0.011, Cell, false, &Data.Manager, nullptr);
    ASSERT_GT(S.Count(), 0);
    auto Sequences = S.FitPoints(3 * Cell, false);
    ASSERT_NE(Sequences, nullptr);
    // Sequences that give no polyline are skipped below, so the points are counted. Without the
    // count the test would pass with nothing checked.
    int Checked = 0;
    for (int I = 0; I < Sequences->Count(); ++I) {
      auto Line = Sequences->GetSequence(I)->Polyline();
      if (!Line) continue;
      for (int J = 0; J < Line->Count(); ++J) {
        const TRPoint* P = Line->GetPoint(J);
        EXPECT_NEAR(P->X, C.X, 1e-5);
        // Smoothed positions are means of points on the arc: inside it by at most the sagitta.
        EXPECT_LT(CircleDeviation(*P, C.Radius), Cell / 4) << P->Y << " " << P->Z;
        ++Checked;
      }
    }
    // The circle is covered: roughly one fit point per cell along it.
    EXPECT_GT(Checked, static_cast<int>(2 * Pi * C.Radius / Cell / 2));
    // The centroids also lie on the circle, in plane coordinates.
    auto Centroids = S.Centroids();
    ASSERT_GT(Centroids->Count(), 0);
    for (int J = 0; J < Centroids->Count(); ++J) {
      const TRPoint* P = Centroids->GetPoint(J);
      // With the normal along X the plane coordinates are (-Z, Y), so the distance from their
      // origin is the distance from the cylinder's axis, whatever the signs.
      EXPECT_NEAR(std::hypot(P->X, P->Y), C.Radius, Cell / 4);
    }
  }
}

TEST(CloudSectionGeometry, FitPointsOfAnInclinedPlaneLieOnItsLine) {
  struct TCase {
    double Y;
    bool Mapped;
  } Cases[] = {{0.5, false}, {0.25, true}};
  for (const TCase& C : Cases) {
    TDataset Data(InclinedPlanePoints(), C.Mapped);
    const double Cell = 0.05;
    TCloudSection S({{0, 1, 0}, C.Y}, 0.01, Cell, false, &Data.Manager, nullptr);
    auto Sequences = S.FitPoints(3 * Cell, false);
    ASSERT_NE(Sequences, nullptr);
    // The line is unbroken, so a second sequence would mean that it was split somewhere. The check
    // is fatal because First is used next.
    ASSERT_EQ(Sequences->Count(), 1);
    auto Line = Sequences->First()->Polyline();
    ASSERT_NE(Line, nullptr);
    for (int J = 0; J < Line->Count(); ++J) {
      const TRPoint* P = Line->GetPoint(J);
      EXPECT_NEAR(P->Y, C.Y, 1e-5);
      // Looser than the check on Y: points of the slab are projected along Y onto the plane and
      // keep the height they had at their own Y.
      EXPECT_NEAR(P->Z, InclinedPlaneZ(P->X, C.Y), 2e-3) << P->X;
    }
    // From end to end of the cloud.
    EXPECT_NEAR(Line->Size().MinX, 0, 0.03);
    EXPECT_NEAR(Line->Size().MaxX, 2, 0.03);
  }
}

TEST(CloudSectionGeometry, ARouteAlongACylinderFollowsItsCircle) {
  TDataset Data(CylinderPoints(0.5, 0, 1), false);
  TCloudSection S({{1, 0, 0}, 0.5}, 0.011, 0.05, false, &Data.Manager, nullptr);
  // A quarter of the circle from (y, z) = (0.5, 0) to (0, 0.5) through its middle.
  const double H = 0.5 / std::sqrt(2.0);
  test::TRecordingProgress Progress;
  auto Route = S.Route(*GuideLine({{0.5, 0.5, 0}, {0.5, H, H}, {0.5, 0, 0.5}}), &Progress);
  ASSERT_NE(Route, nullptr);
  // The quarter arc is about 0.785 long, nearly 16 cells of 0.05, so a route that follows it has
  // clearly more than 10 points, while one that cuts across in a few jumps fails.
  ASSERT_GT(Route->Count(), 10);
  for (int J = 0; J < Route->Count(); ++J) {
    const TRPoint* P = Route->GetPoint(J);
    EXPECT_LT(CircleDeviation(*P, 0.5), 0.0125);
    // Going the long way round would take Y and Z down to about -0.5. The 0.03 below zero only
    // allows for the route's ends, which lie near the axes.
    EXPECT_GT(P->Y, -0.03);
    EXPECT_GT(P->Z, -0.03);
  }
  EXPECT_EQ(Progress.Caption, "Generating Curve Data Points");
  EXPECT_EQ(Progress.Begins, 1);
  EXPECT_EQ(Progress.Ends, 1);
}

TEST(CloudSectionGeometry, SizeIsTheBoxOfTheCurrentPointsAfterEachRegeneration) {
  TDataset Data(CylinderPoints(0.5, 0, 1), false);
  // The plane z = 0.4 cuts the cylinder of radius 0.5 in two lines along X at y = 0.3 and y =
  // -0.3, since 0.25 - 0.16 = 0.09.
  TCloudSection S({{0, 0, 1}, 0.4}, 0.005, 0.05, false, &Data.Manager, nullptr);
  const TMaxMin First = S.Size();
  EXPECT_NEAR(First.MinZ, 0.4, 1e-5);
  EXPECT_NEAR(First.MaxZ, 0.4, 1e-5);
  // Regenerated at another plane: the box follows the new points.
  S.Generate({{1, 0, 0}, 0.5}, 0.011, 0.05, false, &Data.Manager, nullptr);
  const TMaxMin Second = S.Size();
  // A box that only grew would still hold the X range of the two lines, and MinX would be below
  // 0.5. The old height of 0.4 lies within the new range of Z, so the checks on X are the ones
  // that show the box starting afresh.
  EXPECT_NEAR(Second.MinX, 0.5, 1e-5);
  EXPECT_NEAR(Second.MaxX, 0.5, 1e-5);
  EXPECT_NEAR(Second.MaxZ, 0.5, 0.01);
  EXPECT_NEAR(Second.MinZ, -0.5, 0.01);
}

TEST(CloudSectionGeometry, CellSizesThatCannotMakeAGridAreRefused) {
  TDataset Data(CylinderPoints(0.5, 0, 1), false);
  // NaN has its own row because every ordered comparison with it is false, so a plain test for
  // "zero or less" would let it through. The size 1e-5 is positive but would cut the circle's
  // extent of 1 into 100000 cells each way, 10^10 in all, which is refused with a different
  // message.
  struct TCase {
    double CellSize;
    const char* Message;
  } Cases[] = {
      {0, "is not a positive number"},
      {-0.1, "is not a positive number"},
      {std::nan(""), "is not a positive number"},
      {HUGE_VAL, "is not a positive number"},
      {1e-5, "choose a larger cell size"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.CellSize);
    TCloudSection S;
    try {
      S.Generate({{1, 0, 0}, 0.5}, 0.011, C.CellSize, false, &Data.Manager, nullptr);
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      EXPECT_NE(std::string(E.what()).find(C.Message), std::string::npos) << E.what();
      // A refused size leaves the section without a grid, so callers that catch the error must
      // expect Rectangles to be null.
      EXPECT_EQ(S.Rectangles(), nullptr);
    }
  }
}

TEST(CloudSectionGeometry, TextOutputWritesModelCoordinates) {
  TDataset Data(InclinedPlanePoints(), false);
  TCloudSection S({{0, 1, 0}, 0.5}, 0.01, 0.05, false, &Data.Manager, nullptr);
  TTestFolder Folder;
  const std::string Name = Folder.PathOf("section.txt");
  S.OutputToTextFile(Name, fsComma, nullptr);
  std::ifstream F(Name);
  std::string Line;
  int Lines = 0;
  while (std::getline(F, Line)) {
    double X, Y, Z;
    char C1, C2;
    std::istringstream L(Line);
    // Every line has to hold three numbers with a character between them. A heading or a blank
    // line would fail here, so the line count below is a count of points.
    ASSERT_TRUE(L >> X >> C1 >> Y >> C2 >> Z) << Line;
    EXPECT_EQ(C1, ',');
    EXPECT_NEAR(Y, 0.5, 1e-3);
    EXPECT_NEAR(Z, InclinedPlaneZ(X, 0.5), 2e-3);
    ++Lines;
  }
  EXPECT_EQ(Lines, S.Count());
  // The iterator walks the same points in model coordinates.
  auto It = S.GetEnumerator();
  int Walked = 0;
  while (It->MoveNext()) {
    EXPECT_NEAR(It->Current().Y, 0.5, 1e-5);
    ++Walked;
  }
  EXPECT_EQ(Walked, S.Count());
  // The folder "missing" does not exist, so the file cannot be created. That has to surface as an
  // exception and not as silently absent output.
  EXPECT_THROW(S.OutputToTextFile(Folder.PathOf("missing/section.txt"), fsSpace, nullptr), Exception);
}

// ---------------------------------------------------------------------------------------------
// Joint regeneration

TEST(CloudSectionUpdater, SectionsUpdatedTogetherGetWhatEachGetsAlone) {
  // Points on the planes z = 1 and z = 2 and between, spread over x and y.
  std::vector<TStoredPoint> Points = test::RandomPoints(4000, 7, 0, 4);
  // Moves the heights to multiples of 0.25: 0.49 x 8 = 3.92 rounds to 4 and gives exactly 1.
  // Points then lie either on a section plane or at least 0.25 from it, far outside the 0.01 slab,
  // so membership does not hang on rounding.
  for (TStoredPoint& P : Points) P.Z = std::round(P.Z * 8) / 4;
  TMaxMin Clip = MakeMaxMin(0, 0, 0, 2, 1, 3);
  // A box spanning one dimension only: ignored by generation, and by the updater alike.
  TMaxMin Flat = MakeMaxMin(10, 0, 0, 11, 0, 0);
  struct TCase {
    const char* Name;
    bool Mapped;
    const TMaxMin* Box;
  } Cases[] = {{"plain", false, nullptr}, {"mapped", true, nullptr}, {"plain clipped", false, &Clip},
               {"mapped clipped", true, &Clip}, {"plain flat box", false, &Flat}, {"mapped flat box", true, &Flat}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDataset Data(Points, C.Mapped);
    // Without a box of its own a case uses the dataset's whole extent, so the same constructor and
    // the same clip settings serve every row.
    const TMaxMin Box = C.Box ? *C.Box : Data.Manager.Size();
    TCloudSection Alone1({{0, 0, 1}, 1}, 0.01, 0.2, Box, &Data.Manager, nullptr);
    TCloudSection Alone2({{0, 0, 1}, 2}, 0.01, 0.2, Box, &Data.Manager, nullptr);
    // Two empty lists would compare equal below, so the section made alone must have found points
    // first.
    ASSERT_GT(Alone1.Count(), 0);
    TCloudSection Joint1, Joint2;
    // The joint sections get the values that the constructor was given above, one setter at a
    // time. Only the plane differs between the two, and it is set after the loop.
    for (TCloudSection* S : {&Joint1, &Joint2}) {
      S->SetCloudPoints(&Data.Manager);
      S->SetThickness(0.01);
      S->SetCellSize(0.2);
      S->ClipVolume().SetSize(Box);
      S->ClipVolume().SetEnabled(true);
    }
    Joint1.SetPlane({{0, 0, 1}, 1});
    Joint2.SetPlane({{0, 0, 1}, 2});
    TCloudSectionUpdater Updater(&Data.Manager);
    Updater.Add(&Joint1);
    Updater.Add(&Joint2);
    test::TRecordingProgress Progress;
    Updater.Update(&Progress);
    // The floats are compared exactly. Both paths therefore have to pick the same points and map
    // them the same way, for plain and mapped datasets alike.
    EXPECT_EQ(SortedPoints(Joint1), SortedPoints(Alone1));
    EXPECT_EQ(SortedPoints(Joint2), SortedPoints(Alone2));
    ASSERT_NE(Joint1.Rectangles(), nullptr);
    EXPECT_EQ(Joint1.Rectangles()->CountU(), Alone1.Rectangles()->CountU());
    EXPECT_EQ(Progress.Caption, "Selecting Points");
    ASSERT_FALSE(Progress.Messages.empty());
    EXPECT_EQ(Progress.Messages.front(), "Capturing Points for 2 Sections");
    EXPECT_EQ(Progress.Ends, 1);
  }
}

TEST(CloudSectionUpdater, ASectionOfAnotherDatasetIsRefused) {
  TDataset A(test::RandomPoints(10, 1), false), B(test::RandomPoints(10, 2), false);
  TCloudSection S;
  // The section refers to B while the updater was made for A, and one pass over A's points could
  // not fill it.
  S.SetCloudPoints(&B.Manager);
  TCloudSectionUpdater Updater(&A.Manager);
  try {
    Updater.Add(&S);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "TCloudSectionUpdater.Add - Cannot add sections with a different point cloud reference");
  }
  // The refusal comes before the section is stored, so the updater is left as it was.
  EXPECT_EQ(Updater.Count(), 0);
}

TEST(CloudSectionUpdater, NoSectionsOnAMappedDatasetReadNothing) {
  TDataset Data(test::RandomPoints(2000, 3, 0, 4), true);
  // Without a map the update would take the plain path and the test would prove nothing about the
  // mapped one.
  ASSERT_TRUE(Data.Manager.HasMap());
  TCloudSectionUpdater Updater(&Data.Manager);
  test::TRecordingProgress Progress;
  Updater.Update(&Progress);
  // No progress value means that no step of reading was reported, yet the progress is still begun
  // and ended once each.
  EXPECT_TRUE(Progress.Values.empty());
  EXPECT_EQ(Progress.Begins, 1);
  EXPECT_EQ(Progress.Ends, 1);
}

TEST(CloudSectionUpdater, AClipBoxMissingTheDatasetLeavesNoPointsAndNoGrid) {
  for (bool Mapped : {false, true}) {
    TDataset Data(test::RandomPoints(500, 4, 0, 4), Mapped);
    TCloudSection S;
    S.SetCloudPoints(&Data.Manager);
    S.SetPlane({{0, 0, 1}, 0.5});
    S.SetThickness(1);
    // The box lies away from the points, so the clip alone empties the section. With no points
    // there is no spread to size a grid from, and Rectangles has to be null, not a grid of empty
    // cells.
    S.ClipVolume().SetSize(MakeMaxMin(100, 100, 100, 101, 101, 101));
    S.ClipVolume().SetEnabled(true);
    TCloudSectionUpdater Updater(&Data.Manager);
    Updater.Add(&S);
    Updater.Update(nullptr);
    EXPECT_EQ(S.Count(), 0);
    EXPECT_EQ(S.Rectangles(), nullptr);
  }
}

} // namespace
} // namespace hulvane

namespace hulvane {
namespace {

TEST(CloudSectionProgress, GenerationReportsItsStepsAndACancelLeavesThePointsWithoutAGrid) {
  TDataset Data(CylinderPoints(0.5, 0, 1), false);
  // With -1 the run goes to its end and the grid is built. With 1 the recorder cancels on the way
  // and the section is left without one.
  struct TCase {
    int CancelAfter;
    bool Grid;
  } Cases[] = {{-1, true}, {1, false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.CancelAfter);
    test::TRecordingProgress Progress;
    Progress.CancelAfter = C.CancelAfter;
    TCloudSection S({{1, 0, 0}, 0.5}, 0.011, 0.05, false, &Data.Manager, &Progress);
    EXPECT_EQ(S.Rectangles() != nullptr, C.Grid);
    // Begin and end have to balance after a cancel too, or a caller's progress display would stay
    // open.
    EXPECT_EQ(Progress.Begins, Progress.Ends);
    if (C.Grid) {
      EXPECT_GT(S.Count(), 0);
      EXPECT_EQ(Progress.Messages.back(), "Assigning Points to Map");
    }
  }
}

TEST(CloudSectionPoints, ARectangleWithoutADirectionHoldsNothing) {
  TCloudSectionOrientation Turned;
  Turned.Centre = {1, 1};
  // Extents are full widths, so the square reaches 1 to each side of the centre. The point (1.9,
  // 0.1) is offset by (0.9, -0.9) and lies inside while the sides follow the axes. Turned by 45
  // degrees, its offset across the direction is 1.8 / sqrt(2), about 1.27, and it falls outside.
  Turned.ExtentU = Turned.ExtentV = 2;
  struct TCase {
    TCloudSectionPoint Direction, Point;
    bool Inside;
  } Cases[] = {{{1, 0}, {1.9f, 0.1f}, true},
               {{1, 1}, {1.9f, 0.1f}, false}, // the turned square's corner is cut off
               {{0, 0}, {1, 1}, false}};
  for (const TCase& C : Cases) {
    // A zero direction gives no axes to measure along, so the answer has to be false even for the
    // centre itself, which is the point tested in the last row.
    Turned.Orientation = C.Direction.Normalise();
    EXPECT_EQ(Turned.Inside(C.Point), C.Inside) << C.Direction.U << " " << C.Direction.V;
  }
}

} // namespace
} // namespace hulvane
