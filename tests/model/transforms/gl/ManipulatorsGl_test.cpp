#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <GL/gl.h>

#include <cmath>
#include <functional>
#include <string>

#include "model/transforms/MirrorManager.h"
#include "model/transforms/RotateManager.h"
#include "model/transforms/ScaleManager.h"
#include "model/transforms/TransformationManager.h"
#include "support/FakeOpenGLView.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {
namespace {

[[maybe_unused]] ::testing::Environment* const ManipulatorGlEnv =
    ::testing::AddGlobalTestEnvironment(new ::hulvane::testing::GlApplicationEnvironment);

const QColor ManipulatorYellow(255, 255, 0);

// A view of 400 x 300 pixels looking down on the XY plane, one world unit to the pixel; the
// scene is whatever the test draws, with the OpenGL state it leaves behind recorded.
class ManipulatorView {
public:
  TOpenGLViewWidget View;
  std::function<void(TOpenGLView&)> Scene;
  GLint DepthBefore = -1, DepthAfter = -1;
  GLfloat WidthAfter = -1;
  GLboolean SmoothAfter = GL_TRUE, BlendAfter = GL_TRUE;

  ManipulatorView() {
    View.resize(400, 300);
    View.SetAxisIcon(aiNone);
    View.OnRedraw = [this](TOpenGLViewCore& Sender, IGraphics&) {
      if (!Scene) return;
      glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &DepthBefore);
      Scene(Sender);
      glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &DepthAfter);
      glGetFloatv(GL_LINE_WIDTH, &WidthAfter);
      SmoothAfter = glIsEnabled(GL_LINE_SMOOTH);
      BlendAfter = glIsEnabled(GL_BLEND);
    };
    View.show();
    QElapsedTimer Clock;
    Clock.start();
    while ((!View.InState(vsInitialised) || !View.isVisible()) && Clock.elapsed() < 5000) QApplication::processEvents();
    View.Camera().SetMode(cmParallel);
    testing::LookFrom(View.Camera(), {0, 0, 500}, {0, 0, 0}, {0, 1, 0});
    View.Camera().SetWindowHeight(300);
  }
  QImage Draw() {
    View.Render();
    for (int I = 0; I < 5; ++I) QApplication::processEvents();
    return View.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  }
  // Yellow pixels within a few pixels of the world point.
  int YellowNear(const QImage& Image, const TMVector& P, int Radius = 3) {
    const TPoint S = View.WorldToScreen(P);
    return testing::PixelsNear(Image, QRect(S.X - Radius, S.Y - Radius, 2 * Radius + 1, 2 * Radius + 1),
                               ManipulatorYellow, 120);
  }
};

TEST(ManipulatorsGl, EachManipulatorDrawsInARealViewAndRestoresTheState) {
  ManipulatorView V;
  if (!V.View.InState(vsInitialised)) GTEST_SKIP() << "no OpenGL context";

  TTranslateManager Translate;
  Translate.SetAntiAlias(true);
  Translate.Origin().SetPosition({-120, -80, 0});
  Translate.Destination().SetPosition({20, 40, 0});
  V.Scene = [&](TOpenGLView& View) { Translate.Draw(View); };
  const QImage Moved = V.Draw();
  testing::SaveScreen(Moved, "translate_manipulator");
  // The staircase's first leg, the X arrow from the destination, the origin circle.
  EXPECT_GT(V.YellowNear(Moved, {-50, -80, 0}), 0);
  EXPECT_GT(V.YellowNear(Moved, {20 + 60, 40, 0}), 0);
  EXPECT_GT(V.YellowNear(Moved, {-120 + 10, -80, 0}), 0);
  EXPECT_EQ(V.YellowNear(Moved, {150, -120, 0}, 10), 0);
  EXPECT_EQ(V.DepthAfter, V.DepthBefore);
  EXPECT_FLOAT_EQ(V.WidthAfter, 1);
  EXPECT_EQ(V.SmoothAfter, GL_FALSE);

  TScaleManager Scale;
  Scale.SetInitialSize(TMaxMin{150, 100, 40, -150, -100, 0});
  Scale.Scale(0.8);
  Scale.SelectZone(ziZMax);
  V.Scene = [&](TOpenGLView& View) { Scale.Draw(View); };
  const QImage Scaled = V.Draw();
  testing::SaveScreen(Scaled, "scale_manipulator");
  // The box's left edge at 0.8 of the half length, and the top face's translucent zone.
  EXPECT_GT(V.YellowNear(Scaled, {-120, 0, 20}), 0);
  EXPECT_EQ(V.YellowNear(Scaled, {-150, 0, 20}, 1), 0);
  const TPoint Zone = V.View.WorldToScreen(TMVector{5, 5, 40});
  const QColor Tinted = Scaled.pixelColor(Zone.X, Zone.Y);
  EXPECT_GT(Tinted.red(), 40);
  EXPECT_LT(Tinted.red(), 200);
  EXPECT_EQ(V.DepthAfter, V.DepthBefore);
  EXPECT_FLOAT_EQ(V.WidthAfter, 1);
  EXPECT_EQ(V.BlendAfter, GL_FALSE);
}

TEST(ManipulatorsGl, RotateAndMirrorManipulatorsDrawInARealViewAndRestoreTheState) {
  ManipulatorView V;
  if (!V.View.InState(vsInitialised)) GTEST_SKIP() << "no OpenGL context";

  // The arcs lie 140 pixels from the centre, the axes reach 160.
  TRotateManager Rotate;
  Rotate.SetAntiAlias(true);
  Rotate.Origin().SetPosition({-60, -60, 0});
  Rotate.Rotate(raX, 0.4);
  V.Scene = [&](TOpenGLView& View) { Rotate.Draw(View); };
  const QImage Rotated = V.Draw();
  testing::SaveScreen(Rotated, "rotate_manipulator");
  const TMMatrix Frame = MatrixMultiply(TranslationMatrix(TMVector{-60, -60, 0}), Rotate.GetOrientation());
  // The XY arc halfway round, the end of the X axis, and nothing far from the handle.
  EXPECT_GT(V.YellowNear(Rotated, TransformPoint(Frame, {140 * std::cos(0.6), 140 * std::sin(0.6), 0})), 0);
  EXPECT_GT(V.YellowNear(Rotated, TransformPoint(Frame, {158, 0, 0})), 0);
  EXPECT_EQ(V.YellowNear(Rotated, {150, 120, 0}, 10), 0);
  EXPECT_EQ(V.DepthAfter, V.DepthBefore);
  EXPECT_FLOAT_EQ(V.WidthAfter, 1);
  EXPECT_EQ(V.SmoothAfter, GL_FALSE);

  // The plane square is 100 pixels either side of the centre, tilted towards the viewer.
  TMirrorManager Mirror;
  Mirror.SetAntiAlias(true);
  Mirror.SetNormal({0, -0.5, 1});
  V.Scene = [&](TOpenGLView& View) { Mirror.Draw(View); };
  const QImage Mirrored = V.Draw();
  testing::SaveScreen(Mirrored, "mirror_manipulator");
  EXPECT_GT(V.YellowNear(Mirrored, TransformPoint(Mirror.Orientation(), {100, 100, 0})), 0);
  EXPECT_GT(V.YellowNear(Mirrored, TransformPoint(Mirror.Orientation(), {100, 0, 0})), 0);
  // The U arc at its lowest point, below the plane.
  EXPECT_GT(V.YellowNear(Mirrored, TransformPoint(Mirror.Orientation(), {0, 0, -100})), 0);
  EXPECT_EQ(V.YellowNear(Mirrored, {180, -130, 0}, 10), 0);
  EXPECT_EQ(V.DepthAfter, V.DepthBefore);
  EXPECT_FLOAT_EQ(V.WidthAfter, 1);
  EXPECT_EQ(V.SmoothAfter, GL_FALSE);
}

} // namespace
} // namespace hulvane
