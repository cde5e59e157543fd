// The red stars of the topology check, drawn by a real view: a star of 24 pixels around each
// place, whatever the zoom.
#include <gtest/gtest.h>

#include <QApplication>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/surface/CNSurface.h"
#include "foundation/Console.h"
#include "support/FakeOpenGLView.h"
#include "support/GlViewScreens.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

TEST(TopologyErrorsGl, AStarMarksEachPlaceInRed) {
  // The console is silenced only while the document is built and calculated. It is restored before
  // the first assertion, since a failing assertion leaves the test at once.
  const TConsoleProcedure Previous = GlobalConsole->WritelnProc();
  GlobalConsole->SetWritelnProc([](const std::string&) {});
  RegisterGeometryClass(GeoCNSurfaceClass());
  RegisterGeometryClass(GeoCNCurveClass());
  TGeometryInterface Doc;
  CNEntityAddCurve(Doc, "A", {{0, 0, 0}, {100, 100, 0}});
  // B starts 0.2 above the end of A, which gives the check exactly one place to mark.
  CNEntityAddCurve(Doc, "B", {{100, 100.2, 0}, {200, 100, 0}});
  auto Made = std::make_unique<TGeoCNSurface>();
  Made->SetName("S1");
  Made->Surface().Curves().Add(std::string("A"));
  Made->Surface().Curves().Add(std::string("B"));
  auto* S = static_cast<TGeoCNSurface*>(Doc.Add(std::move(Made)));
  Doc.BeginUpdate({});
  Doc.EndUpdate(false);
  GlobalConsole->SetWritelnProc(Previous);
  ASSERT_EQ(1, S->Errors().Count());
  const TMVector Place = S->Errors().GetError(0)->Position();

  TOpenGLViewWidget View;
  View.resize(400, 300);
  View.SetAxisIcon(aiNone);
  View.OnRedraw = [&](TOpenGLViewCore&, IGraphics& G) {
    // 255 fills the lowest byte, which is the red channel in this colour type. The star takes its
    // colour from here.
    G.SetLineColor(TColor(255));
    S->Errors().Draw(G);
  };
  // A machine without an OpenGL context skips the test instead of failing it.
  if (!::hulvane::testing::ShowUntilInitialised(View)) GTEST_SKIP() << "no OpenGL context";
  View.Camera().SetMode(cmParallel);
  LookFrom(View.Camera(), {100, 100, 500}, {100, 100, 0}, {0, 1, 0});
  View.Camera().SetWindowHeight(300);
  const QImage Image = ::hulvane::testing::RenderAndGrab(View);
  SaveScreen(Image, "TopologyErrorStar");
  // Projected with the camera used for the grabbed image, so the point can serve as a pixel
  // position in it.
  const TPoint At = View.WorldToScreen(Place);
  const QColor Red(255, 0, 0);
  // The star's points reach 12 pixels out; its middle stays empty.
  EXPECT_GT(PixelsNear(Image, QRect(At.X - 14, At.Y - 14, 29, 29), Red, 120), 20);
  EXPECT_EQ(0, PixelsNear(Image, QRect(At.X - 1, At.Y - 1, 3, 3), Red, 120));
  // The camera looks at (100, 100, 0), which puts the star near the middle of the 400 by 300 view.
  // Red in this corner would mean stray drawing.
  EXPECT_EQ(0, PixelsNear(Image, QRect(0, 0, 60, 60), Red, 120));
}

} // namespace
