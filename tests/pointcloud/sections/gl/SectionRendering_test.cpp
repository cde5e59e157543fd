// A section drawn by OpenGL: its points come back where the model points were, through the plane
// frame's matrix, for planes facing either way; the grid outlines its cells.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "kernel/gl/OffscreenContext.h"
#include "pointcloud/sections/CloudSection.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::OffscreenContext;
using testing::RecordingGraphics;

// The world coordinate of the middle of a pixel of the -2..2 frame.
float World(int APixel) { return (APixel + 0.5f) / OffscreenContext::Size * 4 - 2; }

class SectionRendering : public ::testing::Test {
protected:
  void SetUp() override {
    const OffscreenContext& Context = OffscreenContext::Shared();
    if (!Context.HasDisplay()) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    ASSERT_TRUE(Context.Ready()) << Context.Error();
    OffscreenContext::BeginFrame();
    glPointSize(1);
  }
  RecordingGraphics View;
};

TEST_F(SectionRendering, PointsAreDrawnAtTheirModelPositions) {
  // Planes facing up and down through Z = 0, and one a quarter higher (the points drawn on it, in
  // the same place seen from above): each maps the points to its own U and V and back.
  const TMPlane Planes[] = {{{0, 0, 1}, 0}, {{0, 0, -1}, 0}, {{0, 0, 1}, 0.25}};
  const int Pixels[][2] = {{10, 50}, {50, 10}, {40, 33}};
  for (const TMPlane& Plane : Planes) {
    OffscreenContext::BeginFrame();
    TCloudSection S;
    S.SetPlane(Plane);
    for (const auto& P : Pixels) S.Add(TCloudPoint(World(P[0]), World(P[1]), 0));
    glColor3f(1, 1, 1);
    S.Draw(View);
    for (const auto& P : Pixels) EXPECT_EQ(OffscreenContext::Pixel(P[0], P[1]), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(OffscreenContext::LitPixels(), 3);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  }
}

TEST_F(SectionRendering, ColouredDrawSwitchesColourAtEachRunAndTheGridOutlinesCells) {
  TCloudSection S;
  S.SetPlane({{0, 0, -1}, 0});
  S.Add(TCloudPoint(World(10), World(10), 0));
  S.Add(TCloudPoint(World(50), World(50), 0));
  S.BuildMap(1, 1, nullptr);
  S.Points()->GetPoint(1)->Selected = true;
  S.Draw(View, 0x0000FF, 0x00FF00);
  EXPECT_EQ(View.ColorHistory, (std::vector<TColor>{0x0000FF, 0x00FF00}));
  // The one cell's outline passes through both points' corners.
  OffscreenContext::BeginFrame();
  glColor3f(1, 1, 1);
  S.Rectangles()->GetRectangleByIndex(0)->SetSelected(false);
  S.DrawGrid(View);
  EXPECT_EQ(OffscreenContext::Pixel(10, 30), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(OffscreenContext::Pixel(50, 30), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(OffscreenContext::Pixel(30, 30), (std::array<int, 3>{0, 0, 0}));
}

} // namespace
} // namespace hulvane
