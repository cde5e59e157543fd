#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>


#include <string>

#include "entities/curves/GeoFrames.h"
#include "support/FakeOpenGLView.h"
#include "support/GlViewScreens.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {
namespace {

[[maybe_unused]] ::testing::Environment* const FramesGlEnv = ::testing::AddGlobalTestEnvironment(new ::hulvane::testing::GlApplicationEnvironment);

int InkNear(const QImage& AImage, const QRect& AArea, const QColor& ABackground) {
  int Count = 0;
  const QRect Area = AArea.intersected(AImage.rect());
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X)
      if (!testing::ColorNear(AImage.pixelColor(X, Y), ABackground, 40)) ++Count;
  return Count;
}

TEST(FramesGl, TicksAndNumbersInARealView) {
  TOpenGLViewWidget View;
  View.resize(500, 300);
  View.SetAxisIcon(aiNone);
  TGeoFrames Frames;
  View.OnRedraw = [&](TOpenGLViewCore& Sender, IGraphics&) {
    Sender.SetLineColor(0xFFFFFF);
    Frames.Draw(Sender);
  };
  if (!::hulvane::testing::ShowUntilInitialised(View)) GTEST_SKIP() << "no OpenGL context";
  // Looking at the XZ plane from -Y: X to the right, Z up; frames -10 .. 100 fill the width.
  View.Camera().SetMode(cmParallel);
  testing::LookFrom(View.Camera(), {45, -500, 0}, {45, 0, 0}, {0, 0, 1});
  View.Camera().SetWindowHeight(70);
  const QImage Image = ::hulvane::testing::RenderAndGrab(View);
  testing::SaveScreen(Image, "frames_ticks_and_numbers");
  const QColor Background = Image.pixelColor(5, 5);
  // The axis line, a long tick at frame 50 and a short one at frame 55 (downwards in Z).
  const TPoint Axis = View.WorldToScreen(TMVector{25, 0, 0});
  EXPECT_GT(InkNear(Image, QRect(Axis.X - 2, Axis.Y - 2, 5, 5), Background), 0);
  const TPoint Long = View.WorldToScreen(TMVector{50, 0, -1.5});
  const TPoint Short = View.WorldToScreen(TMVector{55, 0, -1.5});
  EXPECT_GT(InkNear(Image, QRect(Long.X - 2, Long.Y - 1, 5, 3), Background), 0);
  EXPECT_EQ(InkNear(Image, QRect(Short.X - 2, Short.Y - 1, 5, 3), Background), 0);
  // The number of frame 50 under its tick; none under frame 55.
  const TPoint Under50 = View.WorldToScreen(TMVector{50, 0, -1});
  const TPoint Under55 = View.WorldToScreen(TMVector{55, 0, -1});
  EXPECT_GT(InkNear(Image, QRect(Under50.X - 12, Under50.Y + 2, 24, 20), Background), 5);
  EXPECT_EQ(InkNear(Image, QRect(Under55.X - 3, Under55.Y + 4, 7, 14), Background), 0);
}

} // namespace
} // namespace hulvane
