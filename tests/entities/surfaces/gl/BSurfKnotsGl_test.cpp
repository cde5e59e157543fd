#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>


#include <memory>
#include <string>

#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "support/FakeOpenGLView.h"
#include "support/GlViewScreens.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {
namespace {

[[maybe_unused]] ::testing::Environment* const BSurfGlEnv = ::testing::AddGlobalTestEnvironment(new ::hulvane::testing::GlApplicationEnvironment);

int SurfaceInkNear(const QImage& AImage, const QRect& AArea, const QColor& AColour, int ATolerance) {
  int Count = 0;
  const QRect Area = AArea.intersected(AImage.rect());
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X)
      if (testing::ColorNear(AImage.pixelColor(X, Y), AColour, ATolerance)) ++Count;
  return Count;
}

TEST(BSurfKnotsGl, KnotLinesAndLabelsOverTheGreyNet) {
  testing::SurfaceDocument Host;
  // Five net columns at X = 0, 2, 4, 6, 8 of order 3: knots 0 0 0 1 2 3 3 3, inner knot lines at
  // X = 3 and X = 5, between the net's columns.
  auto Made = std::make_unique<TGeoBSurf>();
  Made->Surface().TMesh::Assign(TBSplineSurface(5, 4));
  Made->Surface().SetOrderU(3);
  Made->Surface().SetOrderV(4);
  testing::FillFlatNet(Made->Surface(), 2, 1.5);
  Made->SetColor(0x0000FF); // red
  auto* Surface = static_cast<TGeoBSurf*>(Host.Doc.Add(std::move(Made)));
  Surface->OnEditKnots();
  ASSERT_TRUE(Surface->EditingKnots());

  TOpenGLViewWidget View;
  View.resize(500, 400);
  View.SetAxisIcon(aiNone);
  View.OnRedraw = [&](TOpenGLViewCore& Sender, IGraphics&) { Surface->DrawEntity(Sender); };
  if (!::hulvane::testing::ShowUntilInitialised(View)) GTEST_SKIP() << "no OpenGL context";
  View.Camera().SetMode(cmParallel);
  testing::LookFrom(View.Camera(), {4, 2.25, 100}, {4, 2.25, 0}, {0, 1, 0});
  View.Camera().SetWindowHeight(8);
  const QImage Image = ::hulvane::testing::RenderAndGrab(View);
  testing::SaveScreen(Image, "bsurf_knots_mode");

  const QColor Red(255, 0, 0);
  // The knot lines U = 1 and U = 2 in the entity's colour.
  for (double X : {3.0, 5.0}) {
    const TPoint At = View.WorldToScreen(TMVector{X, 2.0, 0});
    EXPECT_GT(SurfaceInkNear(Image, QRect(At.X - 2, At.Y - 2, 5, 5), Red, 60), 0) << X;
  }
  // The net column at X = 4 is grey, not in the knot lines' colour.
  const TPoint Net = View.WorldToScreen(TMVector{4, 2.0, 0});
  EXPECT_EQ(SurfaceInkNear(Image, QRect(Net.X - 1, Net.Y - 2, 3, 5), Red, 60), 0);
  const QColor Background = Image.pixelColor(3, 3);
  EXPECT_LT(SurfaceInkNear(Image, QRect(Net.X - 1, Net.Y - 2, 3, 5), Background, 30), 15);
  // "U=1" stands above the top end of its line.
  const TPoint Top = View.WorldToScreen(TMVector{3, 4.5, 0});
  EXPECT_GT(SurfaceInkNear(Image, QRect(Top.X - 30, Top.Y - 20, 60, 18), Red, 60), 3);
}

} // namespace
} // namespace hulvane
