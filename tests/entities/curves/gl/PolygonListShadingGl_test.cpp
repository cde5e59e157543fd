// A polygon list set to render in the real 3D view: lit, filled triangles, not outlines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <set>

#include "entities/curves/GeoPGonlist.h"
#include "support/FakeOpenGLView.h"
#include "support/ShadingMeshes.h"
#include "support/GlViewScreens.h"
#include "support/WidgetScreens.h"
#include "view3d/ShadingBuffers.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {
namespace {

TEST(PolygonListShadingGl, ASphereSetToRenderShowsLitAndFilled) {
  InstallOpenGLShadingBuffers(); // as the program's start does
  TOpenGLViewWidget View;
  View.resize(400, 400);
  View.SetAxisIcon(aiNone);
  View.Grid().SetEnabled(false);
  TGeoPGonlist Sphere;
  Sphere.PolygonList().Assign(*testing::SphereTriangles(100, 200, 5)); // 39,800 triangles
  // The low byte is the red one, so this is red 255, green 192 and blue 0; the green channel read
  // below therefore follows the shade.
  Sphere.SetColor(0x00C0FF);
  Sphere.SetVisible(vmRender);
  ASSERT_EQ(Sphere.Visible(), vmRender);
  View.OnRedraw = [&](TOpenGLViewCore&, IGraphics& Graphics) { Sphere.DrawEntity(Graphics); };
  if (!::hulvane::testing::ShowUntilInitialised(View)) GTEST_SKIP() << "no OpenGL context";
  View.Camera().SetMode(cmParallel);
  testing::LookFrom(View.Camera(), {30, -40, 25}, {0, 0, 0}, {0, 0, 1});
  View.Camera().SetWindowHeight(12);
  const QImage Image = ::hulvane::testing::RenderAndGrab(View);
  testing::SaveScreen(Image, "polygon_list_rendered_sphere");

  const QColor Background = Image.pixelColor(3, 3);
  const TPoint Centre = View.WorldToScreen(TMVector{0, 0, 0});
  // Pixels per unit are the image height over the window height of 12: at 400 pixels the radius is
  // 5 * 400 / 12, about 167 pixels.
  const double Radius = 5 * Image.height() / 12.0;
  int Inside = 0, Covered = 0;
  std::set<int> Levels;
  int Brightest = 0, Darkest = 255;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) {
      const double R = std::hypot(X - Centre.X, Y - Centre.Y);
      const QColor C = Image.pixelColor(X, Y);
      if (R > Radius + 3) {
        EXPECT_TRUE(testing::ColorNear(C, Background, 2)) << "nothing outside the sphere at " << X << ", " << Y;
        continue;
      }
      // The ring from 0.9 of the radius to 3 pixels outside it is left out of both checks, since
      // outline pixels there can mix sphere and background.
      if (R > 0.9 * Radius) continue;
      ++Inside;
      if (!testing::ColorNear(C, Background, 10)) ++Covered;
      // Green values are counted in steps of 4, so 100 and 103 are one level and 104 is the next;
      // tiny differences do not add up to many levels.
      Levels.insert(C.green() / 4);
      Brightest = std::max(Brightest, C.green());
      Darkest = std::min(Darkest, C.green());
    }
  ASSERT_GT(Inside, 1000);
  EXPECT_EQ(Covered, Inside) << "every pixel inside the outline is filled";
  EXPECT_GT(Levels.size(), 20u) << "the shade follows the normal";
  EXPECT_GT(Brightest - Darkest, 60);
  // The handler holds references to locals, and Sphere is destroyed before View, so it is dropped
  // here while both still exist.
  View.OnRedraw = nullptr;
}

} // namespace
} // namespace hulvane
