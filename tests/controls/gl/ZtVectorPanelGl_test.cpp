#include "controls/ui/ZtVectorPanel.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

#include <cmath>

#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::PixelNear;
using testing::SaveScreen;
using testing::ShowWidget;

TEST(ZtVectorPanelGl, SphereIsCircularWithBandsAndLabels) {
  TZtVectorPanel panel;
  const QImage image = ShowWidget(panel, QSize(200, 240));
  SaveScreen(image, "vector_panel");
  ASSERT_FALSE(panel.Picture().isNull());
  // Straight out of the screen: the centre shows the band at the pole, the last of 32 (red in
  // the four-colour model); the corners are the panel's black.
  EXPECT_TRUE(PixelNear(image, QPoint(100, 120), QColor(255, 0, 0)));
  EXPECT_TRUE(PixelNear(image, QPoint(198, 238), QColor(0, 0, 0)));
  // Circular: radius 100 / 1.2 pixels across and down.
  EXPECT_FALSE(PixelNear(image, QPoint(100 + 80, 120), QColor(0, 0, 0)));
  EXPECT_TRUE(PixelNear(image, QPoint(100 + 87, 120), QColor(0, 0, 0)));
  EXPECT_FALSE(PixelNear(image, QPoint(100, 120 - 80), QColor(0, 0, 0)));
  EXPECT_TRUE(PixelNear(image, QPoint(100, 120 - 87), QColor(0, 0, 0)));
  // White label text at the top left.
  EXPECT_GT(testing::CountPixelsNear(image, QRect(2, 1, 80, 30), QColor(255, 255, 255), 60), 10);
  // The drawing's own matrices are kept for the pointer: those of the circular view.
  const TMMatrix projection = SphereProjection(SphereView(panel.ClientWidth(), panel.ClientHeight()));
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(panel.Model().Projection[i], projection[i], 1e-6) << i;
  EXPECT_EQ(panel.Model().Viewport[2], panel.ClientWidth());
}

TEST(ZtVectorPanelGl, BackwardVectorDrawsAsForwardAndSnappingUsesTheSnappedPitch) {
  TZtVectorPanel panel;
  ShowWidget(panel, QSize(160, 160));
  panel.SetLightVector({0.3, 0.2, 0.9});
  const QImage tilted = panel.Picture();
  SaveScreen(tilted, "vector_panel_tilted");
  // The pole of the bands (the red disc at the centre of the rings) lies where the light vector
  // meets the sphere: right of and above the centre.
  const double radius = panel.ClientWidth() / 2 / 1.2;
  const QPoint pole(int(panel.ClientWidth() / 2 + 0.3 * radius), int(panel.ClientHeight() / 2 - 0.2 * radius));
  EXPECT_TRUE(PixelNear(tilted, pole, QColor(255, 0, 0))); // the picture is the client area
  panel.SetLightVector({0, 0, -1});
  const QImage backward = panel.Picture();
  EXPECT_NE(backward, tilted);
  EXPECT_EQ(panel.LightVector().Z, 1);
  panel.SetLightVector({0.3, 0.2, 0.9});
  panel.SetLightVector({0, 0, 1});
  EXPECT_EQ(panel.Picture(), backward);
  // With 5-degree snapping a pitch of 37.9 degrees shows and uses 35.
  panel.SetEnableAngleSnapping(true);
  const double p = 37.9 * 3.14159265358979323846 / 180;
  panel.SetLightVector({std::sin(p), 0, std::cos(p)});
  EXPECT_DOUBLE_EQ(panel.Model().Direction().PitchDeg, 35);
  EXPECT_NEAR(panel.LightVector().Z, std::cos(35 * 3.14159265358979323846 / 180), 1e-9);
  // Disabled, the panel keeps no picture; enabled again it draws one.
  panel.setEnabled(false);
  EXPECT_TRUE(panel.Picture().isNull());
  panel.setEnabled(true);
  EXPECT_FALSE(panel.Picture().isNull());
}

TEST(ZtVectorPanelGl, PointingOutsideGivesPitchNinetyAndBandsZeroKeepThePicture) {
  TZtVectorPanel panel;
  ShowWidget(panel, QSize(200, 200));
  int changes = 0, changed = 0;
  panel.OnChange = [&] { ++changes; };
  panel.OnChanged = [&] { ++changed; };
  QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(195, 100));
  EXPECT_EQ(changes, 0);
  QMouseEvent move(QEvent::MouseMove, QPointF(196, 100), QPointF(196, 100), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(&panel, &move);
  QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(196, 100));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(changed, 1);
  EXPECT_DOUBLE_EQ(panel.Model().Direction().PitchDeg, 90);
  EXPECT_NEAR(panel.LightVector().Z, 0, 1e-12);
  EXPECT_NEAR(panel.LightVector().X, 1, 1e-12);
  const QImage before = panel.Picture();
  panel.SetPanelBands(0);
  panel.SetLightVector({0, 0, 1});
  EXPECT_EQ(panel.Picture(), before);
  panel.SetPanelBands(8);
  EXPECT_NE(panel.Picture(), before);
}

} // namespace
} // namespace hulvane
