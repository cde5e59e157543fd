#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/PolylineList.h"
#include "spaces/SpaceDivision.h"
#include "spaces/SpaceDivisionFixtures.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::BoundedDeck;
using testing::RecordingGraphics;
using testing::TFakeSpaceManager;

// BoundedDeck is the rectangle X 0..10, Y -5..5 at Z 2. The recording view draws X, Y at 10
// pixels a unit with Y upwards, so the rectangle is the pixel box 0..100 by -50..50.

TEST(SpaceDivisionDrawing, DrawRebuildsBlendsTheShadedFormAndThenDrawsTheOutline) {
  TFakeSpaceManager M;
  auto D = BoundedDeck(M);
  D->SetColor(clRed);
  D->SetTranslucency(40);
  RecordingGraphics View;
  View.SetLineColor(0x123456);

  // Nothing built yet: the outline and the shaded form alone draw nothing and do not rebuild.
  D->DrawOutline(View);
  D->Render(View);
  EXPECT_TRUE(View.Items.empty());
  EXPECT_TRUE(D->IsInvalidated());

  D->Draw(View);
  EXPECT_FALSE(D->IsInvalidated());
  ASSERT_GE(View.Items.size(), 2u);
  // The shaded form first, spanning the rectangle...
  const auto& Shaded = View.Items.front();
  ASSERT_EQ(Shaded.What, RecordingGraphics::kRender);
  EXPECT_NEAR(Shaded.Points[0].X, 0, 1e-9);
  EXPECT_NEAR(Shaded.Points[1].X, 10, 1e-9);
  EXPECT_NEAR(Shaded.Points[0].Y, -5, 1e-9);
  EXPECT_NEAR(Shaded.Points[1].Y, 5, 1e-9);
  EXPECT_NEAR(Shaded.Points[0].Z, 2, 1e-9);
  EXPECT_NEAR(Shaded.Points[1].Z, 2, 1e-9);
  // ...then the outline: every drawn point is a corner of the rectangle, all four are drawn.
  std::vector<TMVector> Corners;
  for (size_t i = 1; i < View.Items.size(); ++i) {
    EXPECT_NE(View.Items[i].What, RecordingGraphics::kRender) << i;
    for (const TMVector& P : View.Items[i].Points) {
      EXPECT_TRUE(std::fabs(P.X) < 1e-9 || std::fabs(P.X - 10) < 1e-9) << P.X;
      EXPECT_NEAR(std::fabs(P.Y), 5, 1e-9);
      EXPECT_NEAR(P.Z, 2, 1e-9);
      Corners.push_back(P);
    }
  }
  for (const TMVector C : {TMVector{0, -5, 2}, TMVector{10, -5, 2}, TMVector{10, 5, 2}, TMVector{0, 5, 2}}) {
    bool Found = false;
    for (const TMVector& P : Corners) Found |= std::hypot(P.X - C.X, P.Y - C.Y) < 1e-9;
    EXPECT_TRUE(Found) << C.X << " " << C.Y;
  }
  // The view's line colour is the caller's again.
  EXPECT_EQ(View.GetLineColor(), 0x123456);

  // Drawn again: no second rebuild, the same picture.
  const size_t First = View.Items.size();
  D->Draw(View);
  EXPECT_EQ(View.Items.size(), 2 * First);

  // The shaded form alone, as built.
  RecordingGraphics Only;
  D->Render(Only);
  ASSERT_EQ(Only.Items.size(), 1u);
  EXPECT_EQ(Only.Items[0].What, RecordingGraphics::kRender);
}

// The pixel distance from a screen point to the nearest side of the rectangle, worked out by hand
// from the picture (the rectangle is pixels 0..100 across, 50 above and below the origin row).
TEST(SpaceDivisionDrawing, PickingMeasuresTheScreenDistanceToTheOutlinesSides) {
  TFakeSpaceManager M;
  auto D = BoundedDeck(M);
  RecordingGraphics View;
  EXPECT_EQ(D->SelectByPoint({50, 0}, View), std::numeric_limits<double>::max()) << "no outline yet";
  EXPECT_FALSE(D->SelectByRegion({-1000, -1000, 1000, 1000}, View));
  D->Update();

  struct Case {
    const char* Name;
    TPoint Pixel;
    double Distance;
  };
  const Case Cases[] = {
      {"above the middle of the port side", {50, -70}, 20},
      {"on a side", {30, 50}, 0},
      {"in the middle, 50 from every side", {50, 0}, 50},
      {"nearer the forward side from inside", {90, 10}, 10},
      {"beyond a corner", {120, -80}, std::hypot(20.0, 30.0)},
      {"aft of the aft side, level with its middle", {-7, 0}, 7},
  };
  for (const Case& C : Cases) EXPECT_NEAR(D->SelectByPoint(C.Pixel, View), C.Distance, 1e-9) << C.Name;

  struct RegionCase {
    const char* Name;
    TRect Region;
    bool Picked;
  };
  const RegionCase Regions[] = {
      {"round a corner", {95, -55, 105, -45}, true},
      {"across a side only", {40, 45, 60, 55}, true},
      {"wholly inside, touching no side", {40, -10, 60, 10}, false},
      {"beside it", {150, -10, 170, 10}, false},
      {"round all of it", {-10, -60, 110, 60}, true},
  };
  for (const RegionCase& R : Regions) EXPECT_EQ(D->SelectByRegion(R.Region, View), R.Picked) << R.Name;
}

// The fake's extents: X -2..20, Y -5..5, Z -1..4; the strips reach 1e-4 beyond them.
TEST(SpaceDivisionDrawing, GetPanelGivesTheStripsOfTheRawProfile) {
  constexpr double e = 1e-4;
  struct Case {
    const char* Name;
    char Kind;
    TOrthogonalPlane Plane;
    std::vector<std::pair<double, double>> Points; // position, offset
    int Index;
    std::optional<TSpaceDivisionPanel> Expected;
  };
  const Case Cases[] = {
      {"deck profile along X, strip before the first point", 'd', opZX, {{0, 2}, {10, 3}}, 0,
       TSpaceDivisionPanel{{-2 - e, 5 + e, 2}, {-2 - e, -5 - e, 2}, {0, -5 - e, 2}, {0, 5 + e, 2}}},
      {"deck profile along X, strip between the points", 'd', opZX, {{0, 2}, {10, 3}}, 1,
       TSpaceDivisionPanel{{0, 5 + e, 2}, {0, -5 - e, 2}, {10, -5 - e, 3}, {10, 5 + e, 3}}},
      {"deck profile along X, strip after the last point", 'd', opZX, {{0, 2}, {10, 3}}, 2,
       TSpaceDivisionPanel{{10, 5 + e, 3}, {10, -5 - e, 3}, {20 + e, -5 - e, 3}, {20 + e, 5 + e, 3}}},
      {"first point below the extents: one unit lower still", 'd', opZX, {{-5, 1}, {25, 1}}, 0,
       TSpaceDivisionPanel{{-6, 5 + e, 1}, {-6, -5 - e, 1}, {-5, -5 - e, 1}, {-5, 5 + e, 1}}},
      {"last point beyond the extents: one unit further", 'd', opZX, {{-5, 1}, {25, 1}}, 2,
       TSpaceDivisionPanel{{25, 5 + e, 1}, {25, -5 - e, 1}, {26, -5 - e, 1}, {26, 5 + e, 1}}},
      {"transverse profile up Z, corners from the second point", 't', opZX, {{1, 8}, {3, 8}}, 1,
       TSpaceDivisionPanel{{8, -5 - e, 3}, {8, -5 - e, 1}, {8, 5 + e, 1}, {8, 5 + e, 3}}},
      {"no raw mirror: a symmetrical deck's strip 0 starts at the lower Y extent", 'd', opYZ, {{0, 2}, {4, 3}}, 0,
       TSpaceDivisionPanel{{-2 - e, 0, 2}, {-2 - e, -5 - e, 2}, {20 + e, -5 - e, 2}, {20 + e, 0, 2}}},
      {"index beyond the count", 'd', opZX, {{0, 2}, {10, 3}}, 3, std::nullopt},
      {"negative index", 'd', opZX, {{0, 2}, {10, 3}}, -1, std::nullopt},
      {"no points", 'd', opZX, {}, 0, std::nullopt},
      {"a plane the kind has no strips in", 'd', opXY, {{0, 2}}, 0, std::nullopt},
  };
  for (const Case& C : Cases) {
    TFakeSpaceManager M;
    auto D = testing::MakeKind(C.Kind, M);
    D->Shape().SetPlane(C.Plane);
    if (C.Plane == opYZ) D->Shape().SetSymmetrical(true);
    for (const auto& [P, O] : C.Points) D->Shape().Add(P, O);
    const std::optional<TSpaceDivisionPanel> Got = D->GetPanel(C.Index);
    ASSERT_EQ(Got.has_value(), C.Expected.has_value()) << C.Name;
    if (!Got) continue;
    const TMVector G[] = {Got->P1, Got->P2, Got->P3, Got->P4};
    const TMVector X[] = {C.Expected->P1, C.Expected->P2, C.Expected->P3, C.Expected->P4};
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(G[k].X, X[k].X, 1e-9) << C.Name << " P" << k + 1;
      EXPECT_NEAR(G[k].Y, X[k].Y, 1e-9) << C.Name << " P" << k + 1;
      EXPECT_NEAR(G[k].Z, X[k].Z, 1e-9) << C.Name << " P" << k + 1;
    }
  }
}

} // namespace
} // namespace hulvane
