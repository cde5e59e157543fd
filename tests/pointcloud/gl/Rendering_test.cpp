// The drawn subset as OpenGL shows it: known points read back from the frame in their shown
// colours, with the colours off, and drawn through a view and through the dataset manager.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "pointcloud/PcdbFiles.h"
#include "kernel/gl/OffscreenContext.h"
#include "pointcloud/CloudPointManager.h"
#include "pointcloud/CloudPointVisualisation.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::OffscreenContext;
using testing::RecordingGraphics;

// The world coordinate of the middle of a pixel of the -2..2 frame.
float World(int APixel) { return (APixel + 0.5f) / OffscreenContext::Size * 4 - 2; }

class PointRendering : public ::testing::Test {
protected:
  void SetUp() override {
    // Without a display the tests are skipped, but a display on which the context cannot be made
    // ready is a failure. Both end SetUp early, so the test body does not run.
    const OffscreenContext& Context = OffscreenContext::Shared();
    if (!Context.HasDisplay()) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    ASSERT_TRUE(Context.Ready()) << Context.Error();
    OffscreenContext::BeginFrame();
    // One pixel for each point, so lit pixels can be counted exactly and no point spills into the
    // pixel next to it.
    glPointSize(1);
    Points.Add(TCloudPoint(TMVector{World(32), World(32), 0}, TRGBTriple{255, 0, 0}));
    Points.Add(TCloudPoint(TMVector{World(10), World(50), 0}, TRGBTriple{255, 255, 255}));
    Points.Add(TCloudPoint(TMVector{World(50), World(10), 0}, TRGBTriple{0, 0, 0}));
  }
  TCloudPointList Points;
  RecordingGraphics View;
};

TEST_F(PointRendering, KnownPointsShowTheirComputedColours) {
  TCloudPointVisualisation Subset;
  Subset.SetEnableColor(true);
  Subset.Assign(Points);
  // Brightness 0.2 adds 0.2 * 255 = 51 to each channel, capped at 255. Red (255, 0, 0) becomes
  // (255, 51, 51), white stays white and black becomes (51, 51, 51), so all three points count as
  // lit.
  Subset.SetBrightness(0.2f);
  View.Draw(Subset);
  EXPECT_EQ(OffscreenContext::Pixel(32, 32), (std::array<int, 3>{255, 51, 51}));
  EXPECT_EQ(OffscreenContext::Pixel(10, 50), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(OffscreenContext::Pixel(50, 10), (std::array<int, 3>{51, 51, 51}));
  EXPECT_EQ(OffscreenContext::LitPixels(), 3);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));

  // The ramp: white yellow, black red.
  OffscreenContext::BeginFrame();
  Subset.SetColorizePoints(true);
  Subset.Render(View);
  EXPECT_EQ(OffscreenContext::Pixel(10, 50), (std::array<int, 3>{255, 255, 0}));
  EXPECT_EQ(OffscreenContext::Pixel(50, 10), (std::array<int, 3>{255, 0, 0}));

  // Without colours every point takes the current colour.
  OffscreenContext::BeginFrame();
  // Set before RenderNoColor, which sends no colours of its own and so draws in whatever colour is
  // current.
  glColor3f(0, 1, 0);
  Subset.RenderNoColor(View);
  EXPECT_EQ(OffscreenContext::Pixel(32, 32), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(OffscreenContext::Pixel(50, 10), (std::array<int, 3>{0, 255, 0}));
}

TEST_F(PointRendering, ColoursTurnedOnAfterAssigningAreComputedBeforeTheyAreDrawn) {
  TCloudPointVisualisation Subset;
  Subset.Assign(Points);
  Subset.SetEnableColor(true);
  Subset.Render(View);
  EXPECT_EQ(OffscreenContext::Pixel(32, 32), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(OffscreenContext::Pixel(50, 10), (std::array<int, 3>{0, 0, 0}));
  // Three points are drawn but two are lit: with no brightness added, the black one cannot be told
  // from the background.
  EXPECT_EQ(OffscreenContext::LitPixels(), 2);
}

TEST_F(PointRendering, TheManagerDrawsItsSubsetFromTheDatasetsCompanionFile) {
  test::TTestFolder Folder;
  // The last three values of each point are red, green and blue, so the first point is blue and
  // the second green. HasColor marks the file as carrying them.
  const std::vector<test::TStoredPoint> Stored = {{World(20), World(40), 0, 0, 0, 255}, {World(40), World(20), 0, 0, 255, 0}};
  test::THeaderFields Fields;
  Fields.HasColor = true;
  const std::string Name = Folder.PathOf("two.pcdb");
  test::WriteFile(Name, test::PcdbFile(2, Stored, {}, Fields));
  TCloudPointManager Manager;
  // Set before loading; the check after the build makes sure that neither step turns it off again.
  Manager.SetEnableColor(true);
  Manager.Load(Name, nullptr);
  // Asks for 10 of 2 points, so both end up in the subset.
  Manager.BuildVisualisation(10, nullptr);
  ASSERT_NE(Manager.Visualisation(), nullptr);
  EXPECT_TRUE(Manager.EnableColor());
  Manager.Draw(View);
  EXPECT_EQ(View.Count(RecordingGraphics::kRender), 1);
  EXPECT_EQ(OffscreenContext::Pixel(20, 40), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(OffscreenContext::Pixel(40, 20), (std::array<int, 3>{0, 255, 0}));
}

} // namespace
} // namespace hulvane
