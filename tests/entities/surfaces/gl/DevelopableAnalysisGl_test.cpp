// The developable surface analysis window on a cylinder strip: its check boxes follow the options
// and the view shows the rulings in their developability colour.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include "entities/surfaces/DevelopableFixtures.h"
#include "entities/surfaces/ui/DevelopableSurfaceAnalysisForm.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {
namespace {

int DevAnalysisInk(const QImage& AImage, const QColor& AColour, int ATolerance) {
  int Count = 0;
  for (int Y = 0; Y < AImage.height(); ++Y)
    for (int X = 0; X < AImage.width(); ++X)
      if (testing::ColorNear(AImage.pixelColor(X, Y), AColour, ATolerance)) ++Count;
  return Count;
}

TEST(DevelopableAnalysisGl, TheWindowShowsTheRulingsOfACylinderStrip) {
  // A quarter of a cylinder of radius 4 between heights 0 and 2: every ruling is developable.
  TDevelopableSurface Strip(*testing::QuarterArc(4, 0), *testing::QuarterArc(4, 2));
  ASSERT_GT(Strip.DevelopedRulings()->Count(), 2);
  TDevelopableSurfaceAnalysisForm Form;
  Form.SetSurface(Strip);
  ASSERT_NE(Form.Surface(), nullptr);
  EXPECT_NE(Form.Surface(), &Strip) << "the window works on its own copy";
  EXPECT_EQ(Form.windowTitle(), "Analyse Developable Surface");
  EXPECT_TRUE(Form.RulingsBox->isChecked());
  EXPECT_TRUE(Form.ShadeBox->isChecked());
  EXPECT_TRUE(Form.ShadeBox->isEnabled());
  EXPECT_FALSE(Form.PolygonsBox->isChecked());
  EXPECT_FALSE(Form.PolygonNormalsBox->isEnabled());

  // The dependent boxes follow their parents.
  Form.PolygonsBox->click();
  EXPECT_TRUE(Form.Analytics()->Options().Contains(doRepresentationPolygons));
  EXPECT_TRUE(Form.PolygonNormalsBox->isEnabled());
  Form.PolygonsBox->click();
  EXPECT_FALSE(Form.PolygonNormalsBox->isEnabled());
  Form.RulingsBox->click();
  EXPECT_FALSE(Form.ShadeBox->isEnabled());
  Form.RulingsBox->click();
  EXPECT_TRUE(Form.ShadeBox->isEnabled());
  Form.CurvesBox->click();
  Form.MirroredBox->click();
  EXPECT_TRUE(Form.Analytics()->Options().Contains(doRepresentationMirrored));

  Form.show();
  QElapsedTimer Clock;
  Clock.start();
  while ((!Form.View->InState(vsInitialised) || !Form.View->isVisible()) && Clock.elapsed() < 5000)
    QApplication::processEvents();
  if (!Form.View->InState(vsInitialised)) GTEST_SKIP() << "no OpenGL context";
  Form.View->SetAxisIcon(aiNone);
  Form.View->ViewISONE();
  Form.ZoomAllAction->trigger();
  Form.View->Render();
  for (int I = 0; I < 5; ++I) QApplication::processEvents();
  const QImage ViewImage = Form.View->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  EXPECT_GT(DevAnalysisInk(ViewImage, QColor(0, 255, 0), 60), 100) << "developable rulings in green";
  const QImage Window = Form.grab().toImage().convertToFormat(QImage::Format_RGB32);
  QImage Composed = Window;
  {
    // The window grab leaves the OpenGL area blank on some drivers: put the frame in.
    QPainter Painter(&Composed);
    Painter.drawImage(Form.View->mapTo(&Form, QPoint(0, 0)), ViewImage);
  }
  testing::SaveScreen(Composed, "developable_surface_analysis");
}

} // namespace
} // namespace hulvane
