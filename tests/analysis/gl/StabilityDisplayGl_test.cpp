// The display of a box heeled by 10 degrees, seen from ahead: the body rotated under a level
// waterplane, its underwater sections, B, G and M with the righting lever, the draught marks and
// the immersion mark of a vent.
#include <gtest/gtest.h>

#include <QApplication>

#include "../AnalysisFixtures.h"
#include "analysis/ZtHydroResults.h"
#include "analysis/ZtStabilityPoints.h"
#include "support/FakeOpenGLView.h"
#include "support/GlViewScreens.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {
namespace {

using namespace hulvane::testing;

int CountColour(const QImage& Image, const QColor& Colour, int Tolerance) {
  return CountPixelsNear(Image, Image.rect(), Colour, Tolerance);
}

TEST(StabilityDisplayGl, ABoxHeeledTenDegreesWithItsMarks) {
  TFloatingBox Box;
  const auto Curve = Box.Curve("(10, 10, 1)");
  THydrostaticsSummary Heeled = Curve->First();
  // The window sets the draughts at the perpendiculars, the ends of the box.
  SetReferenceAttitude(Heeled, 0, 10, 20);
  ASSERT_NEAR(Heeled.Heel, 10 * M_PI / 180, 1e-9);
  TZtStabilityDisplay Display(Box.Body.get());
  Display.SetHydrostatics(Heeled);
  TPointsOfInterest Points;
  // Heeled by +10 degrees the port side goes down: the hatch there is under water.
  Points.Add("Vent", {20, 2, 1.3});
  Points.Add("Hatch", {20, -2, 1.3});
  Display.PointsOfInterest = &Points;
  Display.Options = {lsoRotate, lsoWaterplane, lsoCalculationSections, lsoUnderwaterGeometry, lsoDraughts, lsoGZ,
                     lsoImmersed, lsoPointsOfInterest};

  TOpenGLViewWidget View;
  View.resize(480, 360);
  View.SetAxisIcon(aiNone);
  View.OnRedraw = [&](TOpenGLViewCore&, IGraphics& G) { Display.Draw(G); };
  if (!::hulvane::testing::ShowUntilInitialised(View)) GTEST_SKIP() << "no OpenGL context";
  View.Camera().SetMode(cmParallel);
  // From ahead and above, so that the level waterplane shows as a band.
  LookFrom(View.Camera(), {60, 0, 10}, {10, 0, 0.8}, {0, 0, 1});
  View.Camera().SetWindowHeight(7);
  const QImage Image = ::hulvane::testing::RenderAndGrab(View);
  SaveScreen(Image, "stability_display");

  // Underwater sections in the select colour ($FFFF: yellow), the vent's mark above the water
  // in green, the hatch's below it in red, the translucent waterplane in blue.
  EXPECT_GT(CountColour(Image, QColor(255, 255, 0), 60), 100) << "underwater sections";
  EXPECT_GT(CountColour(Image, QColor(0, 255, 0), 60), 10) << "the vent's immersion mark";
  EXPECT_GT(CountColour(Image, QColor(255, 0, 0), 60), 10) << "the hatch's immersion mark";
  EXPECT_NEAR(Heeled.TA, Heeled.TF, 1e-6) << "an even keel";
  EXPECT_GT(Heeled.TA, 0.5);
  int Bluish = 0;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) {
      const QColor C = Image.pixelColor(X, Y);
      Bluish += C.blue() > 100 && C.blue() > C.red() + 50 && C.blue() > C.green() + 50;
    }
  EXPECT_GT(Bluish, 1000) << "the waterplane";
  // With the body rotated the waterplane is level: the deepest point lies straight below the
  // water by the draught of its bilge corner.
  const TMVector P = Display.ImmersionPoint();
  EXPECT_NEAR(std::fabs(P.Y), Box.HalfBeam, 1e-9);
  EXPECT_NEAR(-(DotProduct(Heeled.Waterplane.Normal, P) - Heeled.Waterplane.Offset),
              (Box.Draught + Box.HalfBeam * std::tan(10 * M_PI / 180)) * std::cos(10 * M_PI / 180), 1e-6);
}

} // namespace
} // namespace hulvane
