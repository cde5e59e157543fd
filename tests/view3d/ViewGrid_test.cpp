/*
 * Checks how a view's grid snaps points, thins its lines as the view zooms out, picks its plane
 * and builds the lines or dots to draw. Each test makes its own FakeOpenGLView and reaches the
 * grid through it, so no state passes from one test to the next. Where the scale matters, the
 * camera is set first, Render follows, and only then is the multiplier updated or the picture
 * asked for.
 */
#include <gtest/gtest.h>

#include "foundation/TestSupport.h"
#include "support/FakeOpenGLView.h"
#include "view3d/ViewGrid.h"

namespace hulvane {
namespace {

using testing::FakeOpenGLView;

TEST(ViewGrid, DefaultsAreTwoUnitLinesEveryTenthMajorAndOff) {
  FakeOpenGLView View;
  const TViewGrid& Grid = View.Grid();
  EXPECT_EQ(Grid.GridSize(), 2.0);
  EXPECT_EQ(Grid.GridStyle(), gsLines);
  EXPECT_EQ(Grid.MajorFrequency(), 10);
  EXPECT_EQ(Grid.MajorLineSize(), 2);
  EXPECT_EQ(Grid.MinorLineSize(), 1);
  EXPECT_FALSE(Grid.Enabled());
  EXPECT_EQ(Grid.MinorColor(), 0x808080);
  EXPECT_EQ(Grid.MajorColor(), 0x808080);
  EXPECT_EQ(Grid.PixelMultiplier(), 1);
}

TEST(ViewGrid, GridPointRoundsHalvesTowardZero) {
  FakeOpenGLView View;
  // The default size of 2 applies. 3 / 2 = 1.5 is a tie and goes to 1, giving 2, while 3.1 / 2 =
  // 1.55 rounds to 2, giving 4. Negative values mirror this: -5.2 / 2 = -2.6 goes to -3, giving
  // -6.
  const struct {
    TMVector In, Out;
  } Cases[] = {
      {{3, -3, 1}, {2, -2, 0}},
      {{3.1, -3.1, 0.9}, {4, -4, 0}},
      {{0, -0.0, 2.9}, {0, 0, 2}},
      {{-5.2, 7, 1e9 + 1.5}, {-6, 6, 1e9 + 2}},
  };
  for (const auto& C : Cases) ExpectVector(C.Out, View.Grid().GridPoint(C.In), 0);
}

// A direction naming one or two axes snaps those coordinates and passes the others through. The
// remaining directions, edAll among them, return the point unchanged, unlike the overload without
// a direction, which snaps all three.
TEST(ViewGrid, GridPointSnapsOnlyWhatTheDirectionFrees) {
  FakeOpenGLView View;
  const TMVector P{3.1, 3.1, 3.1};
  const struct {
    TEditDirection Direction;
    TMVector Out;
  } Cases[] = {
      {edX, {4, 3.1, 3.1}},   {edY, {3.1, 4, 3.1}},   {edZ, {3.1, 3.1, 4}},
      {edXY, {4, 4, 3.1}},    {edYZ, {3.1, 4, 4}},    {edZX, {4, 3.1, 4}},
      {edAll, P},             {edPlane, P},           {edVector, P},
      {edNone, P},
  };
  for (const auto& C : Cases) ExpectVector(C.Out, View.Grid().GridPoint(P, C.Direction), 0);
}

TEST(ViewGrid, ASizeBelowTheMinimumSnapsAndStepsAtTheMinimum) {
  for (double Size : {0.0, 1e-9, -3.0}) {
    FakeOpenGLView View;
    View.Grid().SetGridSize(Size);
    // The expected values fit a step of 0.0001: 12.3 steps become 12, -4.6 become -5 and 0.4
    // becomes 0. The tolerance is needed because such multiples are not exact in binary.
    ExpectVector({0.0012, -0.0005, 0}, View.Grid().GridPoint({0.00123, -0.00046, 0.00004}), 1e-15);
    View.Render();
    View.Grid().UpdatePixelMultiplier();
    EXPECT_GE(View.Grid().PixelMultiplier(), 1) << Size;
  }
}

TEST(ViewGrid, MultiplierKeepsDrawnLinesAboutTwentyFourPixelsApart) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  Camera.SetMode(cmParallel);
  Camera.SetWindowHeight(3000); // ten world units per pixel
  View.Render();
  View.Grid().UpdatePixelMultiplier();
  // 24 pixels at ten units each are 240 units, which is 120 grid steps of 2.
  EXPECT_EQ(View.Grid().PixelMultiplier(), 120);
  Camera.SetWindowHeight(3); // zoomed far in: never below one
  View.Render();
  View.Grid().UpdatePixelMultiplier();
  EXPECT_EQ(View.Grid().PixelMultiplier(), 1);
}

TEST(ViewGrid, LookingAlongTheHorizonSpreadsTheModelGrid) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  Camera.SetMode(cmParallel);
  Camera.SetWindowHeight(300);
  Camera.SetCamera({0, 0, 10});
  View.Render();
  Camera.SetCamera({1e-6, 0, 10}); // just off the principal view: same scale, no grazing
  View.Render();
  View.Grid().UpdatePixelMultiplier();
  const int Steep = View.Grid().PixelMultiplier();
  Camera.SetCamera({0, -10, 0});
  Camera.SetUp({0, 0, 1});
  // The tiny Z part keeps this from being a principal view, so the grid stays in the XY plane and
  // is seen almost edge-on.
  Camera.SetDirection({0, 1, 1e-9});
  View.Render();
  View.Grid().UpdatePixelMultiplier();
  EXPECT_NEAR(View.Grid().PixelMultiplier(), 20 * Steep, 1);
}

// The normal points along the positive axis whichever way the camera looks along it. An oblique
// direction such as (1, 1, 1) falls back to the XY plane.
TEST(ViewGrid, PlaneIsThePrincipalPlaneLookedAt) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  const struct {
    TMVector Direction, Normal;
  } Cases[] = {{{0, 0, -1}, {0, 0, 1}}, {{1, 0, 0}, {1, 0, 0}}, {{0, -1, 0}, {0, 1, 0}}, {{1, 1, 1}, {0, 0, 1}}};
  for (const auto& C : Cases) {
    Camera.SetDirection(C.Direction);
    ExpectVector(C.Normal, View.Grid().Plane().Normal, 0);
    EXPECT_EQ(View.Grid().Plane().Offset, 0);
  }
}

TEST(ViewGrid, SettersRepaintOnlyOnChange) {
  FakeOpenGLView View;
  TViewGrid& Grid = View.Grid();
  Grid.SetGridSize(2);
  Grid.SetEnabled(false);
  Grid.SetMajorFrequency(10);
  Grid.SetMinorColor(0x808080);
  Grid.SetMajorColor(0x808080);
  EXPECT_EQ(View.Invalidations, 0);
  Grid.SetGridSize(1);
  Grid.SetEnabled(true);
  Grid.SetMajorFrequency(5);
  Grid.SetMinorColor(1);
  Grid.SetMajorColor(2);
  EXPECT_EQ(View.Invalidations, 5);
  Grid.SetGridStyle(gsDots);
  Grid.SetMajorLineSize(3);
  // The count stays at five: a new style or major line width does not invalidate the view by
  // itself.
  EXPECT_EQ(View.Invalidations, 5);
}

TEST(ViewGrid, PlaneGridCoversTheVisibleRangeWithMajorLinesInTheirOwnBatches) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  Camera.SetMode(cmParallel);
  Camera.SetWindowHeight(30); // 0.1 per pixel: a step of 2.4, rounded to one grid size of 2
  View.Render();
  // Picture brings the multiplier and the visible rectangle up to date itself, so no separate
  // update is needed before it.
  const TGridPicture Picture = View.Grid().Picture();
  EXPECT_EQ(View.Grid().PixelMultiplier(), 1);
  EXPECT_NEAR(View.Grid().ViewRect().MinX, -20, 0.2);
  EXPECT_NEAR(View.Grid().ViewRect().MaxY, 15, 0.2);
  ASSERT_FALSE(Picture.Batches.empty());
  size_t Across = 0, Down = 0;
  for (const auto& Batch : Picture.Batches) {
    for (const TMSegment& L : Batch.Lines) {
      EXPECT_EQ(L.P1.Z, -0.0001);
      const bool Horizontal = L.P1.Y == L.P2.Y;
      // The line's number counted from the origin: the line at 20 has index 10 and is major, the
      // one at 18 has index 9 and is minor.
      const double Index = (Horizontal ? L.P1.Y : L.P1.X) / 2;
      EXPECT_EQ(Batch.Major, std::fmod(Index, 10) == 0) << Index;
      (Horizontal ? Across : Down) += 1;
      // Each line spans the visible range with two or three steps to spare on either side.
      const double Low = Horizontal ? L.P1.X : L.P1.Y, High = Horizontal ? L.P2.X : L.P2.Y;
      const double Edge = Horizontal ? 20 : 15;
      EXPECT_LE(Low, -Edge - 4);
      EXPECT_GE(High, Edge + 4);
    }
  }
  EXPECT_NEAR(double(Across), 21, 2);
  EXPECT_NEAR(double(Down), 27, 2);
  View.Grid().SetGridStyle(gsDots);
  // One dot stands at each crossing of a horizontal and a vertical line.
  EXPECT_EQ(View.Grid().Picture().Dots.size(), Across * Down);
}

TEST(ViewGrid, AGridOfTooManyLinesDrawsNothing) {
  FakeOpenGLView View;
  View.Camera().SetMode(cmParallel);
  View.Camera().SetWindowHeight(30);
  View.Render();
  View.SetMeasuring(true); // no scale: one grid step per line
  // Raised to the minimum step of 0.0001, this still asks for about 400,000 lines over a width of
  // 40 units.
  View.Grid().SetGridSize(1e-6);
  const TGridPicture Picture = View.Grid().Picture();
  EXPECT_TRUE(Picture.Batches.empty());
  EXPECT_TRUE(Picture.Dots.empty());
  // Two thousand lines across are drawn, but not four million dots.
  View.Grid().SetGridSize(0.02);
  EXPECT_FALSE(View.Grid().Picture().Batches.empty());
  View.Grid().SetGridStyle(gsDots);
  EXPECT_TRUE(View.Grid().Picture().Dots.empty());
}

} // namespace
} // namespace hulvane
