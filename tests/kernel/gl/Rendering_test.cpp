#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>

#include "kernel/gl/OffscreenContext.h"
#include "kernel/Box.h"
#include "kernel/CurveAnalysis.h"
#include "kernel/GLColors.h"
#include "kernel/KernelFixtures.h"
#include "kernel/Plane.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::OffscreenContext;
using testing::RecordingGraphics;

class Rendering : public ::testing::Test {
protected:
  void SetUp() override {
    const OffscreenContext& Context = OffscreenContext::Shared();
    if (!Context.HasDisplay()) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    ASSERT_TRUE(Context.Ready()) << Context.Error();
    OffscreenContext::BeginFrame();
  }
  RecordingGraphics View;
};

TEST_F(Rendering, BoxFillsTheCentreInWhite) {
  TBox Box(2, 2, 2, 0, 0, 0);
  View.Draw(Box);
  EXPECT_EQ(OffscreenContext::Centre(), (std::array<int, 3>{255, 255, 255}));
  // Beyond the box (at +-1 of the +-2 view) the frame stays black.
  EXPECT_EQ(OffscreenContext::Pixel(2, 2), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(Rendering, PlaneGridFillsItsRectangleInTheCurrentColour) {
  TPlane Plane;
  Plane.SetPlane({{0, 0, 1}, 0.5});
  Plane.SetSize(MakeMaxMin(-1, -1, 0, 1, 1, 1));
  SetGLColor(clLime);
  View.Draw(Plane);
  EXPECT_EQ(OffscreenContext::Centre(), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(OffscreenContext::Pixel(2, 62), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(Rendering, WaterplaneIsHalfTransparentBlueWithAnOutline) {
  View.SetLineColor(clRed);
  DrawWaterplane({{0, 0, 1}, 0}, MakeMaxMin(-1, -1, -1, 1, 1, 1), View);
  const auto C = OffscreenContext::Centre();
  EXPECT_EQ(C[0], 0);
  EXPECT_EQ(C[1], 0);
  EXPECT_NEAR(C[2], 128, 2);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  // The outline went through the view in its line colour, which is restored.
  ASSERT_EQ(View.Count(RecordingGraphics::kStrip), 1);
  EXPECT_EQ(View.GetLineColor(), clRed);
}

TEST_F(Rendering, SetGLColorLeavesLightingAsItWas) {
  glEnable(GL_LIGHTING);
  SetGLColor(clRed);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  glDisable(GL_LIGHTING);
  SetGLColor(clBlue);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  GLfloat C[4];
  glGetFloatv(GL_CURRENT_COLOR, C);
  EXPECT_FLOAT_EQ(C[0], 0);
  EXPECT_FLOAT_EQ(C[2], 1);
}

TEST_F(Rendering, CurvatureTuftsGoToTheOpenGLViewAsLines) {
  auto Line = testing::MakePolyline({{-1, -1, 0}, {0, -1, 0}, {0, 0, 0}, {-1, 0, 0}});
  TCurveAnalysis Analysis;
  Analysis.SetAbsolute(true);
  Analysis.Analyse(Line.get());
  SetCanvasViewQuery([](IGraphics&) { return false; });
  glColor3f(1, 1, 1);
  Analysis.Draw(View, true);
  SetCanvasViewQuery(nullptr);
  EXPECT_TRUE(View.Items.empty());
  EXPECT_GT(OffscreenContext::LitPixels(), 10);
}

} // namespace
} // namespace hulvane
