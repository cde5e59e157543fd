#include "controls/ui/ZtImageView.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <string>
#include <vector>

#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::PixelNear;
using testing::SaveScreen;
using testing::ShowWidget;

// An image view over a 120 x 80 image painted as 20-pixel red and blue squares.
struct TImageViewFixture {
  TZtImageView View;
  int Paints = 0;
  TImageViewFixture() {
    View.OnGetImageSize = [](int& w, int& h) { w = 120, h = 80; };
    View.OnPaintCanvas = [this](TZtCanvas& c, const TRect&, const TRect&) {
      ++Paints;
      c.Pen().SetStyle(TZtPenStyle::Clear);
      for (int y = 0; y < 80; y += 20)
        for (int x = 0; x < 120; x += 20) {
          c.Brush().SetColor((x + y) / 20 % 2 ? 0xFF0000 : 0x0000FF);
          c.FillRect({x, y, x + 20, y + 20});
        }
    };
  }
};

TEST(ZtImageViewQt, ZoomTwoWithRulersGuideLineAndRubberBand) {
  TImageViewFixture F;
  F.View.SetZoom(2);
  F.View.SetShowGridlines(true);
  F.View.VerticalGridLines().Add(30);
  F.View.BeginDrawRectangle(100, 90);
  F.View.DoDrawRectangle(180, 150);
  const QImage image = ShowWidget(F.View, QSize(460, 320));
  SaveScreen(image, "image_view_zoom2");
  const int r = F.View.Mapping().RulerWidth;
  ASSERT_GT(r, 0);
  EXPECT_GT(F.Paints, 0);
  // Image pixel (5, 5) is red, (25, 5) blue, each three client pixels wide.
  EXPECT_TRUE(PixelNear(image, QPoint(r + 16, r + 16), QColor(255, 0, 0)));
  EXPECT_TRUE(PixelNear(image, QPoint(r + 76, r + 16), QColor(0, 0, 255)));
  // The guide line at column 30 inverts the blue square under it.
  const int gx = F.View.Mapping().BitmapToClientX(30);
  EXPECT_EQ(gx, r + 90);
  EXPECT_TRUE(PixelNear(image, QPoint(gx, r + 5), QColor(255, 255, 0)));
  // Past the image's 360 client columns lies the grey hatch.
  EXPECT_GT(testing::CountPixelsNear(image, QRect(r + 370, r + 10, 40, 40), QColor(128, 128, 128)), 40);
  // The rubber band's corner is drawn.
  EXPECT_TRUE(PixelNear(image, QPoint(100, 150), QColor(0, 0, 0)) || PixelNear(image, QPoint(100, 150), QColor(255, 255, 255)));
  EXPECT_EQ(F.View.EndDrawRectangle(180, 150), (TRect{100, 90, 180, 150}));
}

TEST(ZtImageViewQt, GuideLineDroppedOnTheLeftRulerOrDraggedOutIsDeleted) {
  TImageViewFixture F;
  F.View.SetShowGridlines(true);
  ShowWidget(F.View, QSize(300, 200));
  const int r = F.View.Mapping().RulerWidth;
  // A press on the left ruler makes a vertical line; dragging back there deletes it.
  QTest::mousePress(&F.View, Qt::LeftButton, {}, QPoint(r / 2, 100));
  ASSERT_EQ(F.View.VerticalGridLines().Count(), 1);
  QMouseEvent move(QEvent::MouseMove, QPointF(r + 40, 100), QPointF(r + 40, 100), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(&F.View, &move);
  QTest::mouseRelease(&F.View, Qt::LeftButton, {}, QPoint(r + 40, 100));
  ASSERT_EQ(F.View.VerticalGridLines().Count(), 1);
  QTest::mousePress(&F.View, Qt::LeftButton, {}, QPoint(r + 40, 100));
  QTest::mouseRelease(&F.View, Qt::LeftButton, {}, QPoint(r / 2, 100));
  EXPECT_EQ(F.View.VerticalGridLines().Count(), 0);
  // Leaving the control while dragging deletes the line too.
  QTest::mousePress(&F.View, Qt::LeftButton, {}, QPoint(r / 2, 100));
  ASSERT_EQ(F.View.VerticalGridLines().Count(), 1);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&F.View, &leave);
  EXPECT_EQ(F.View.VerticalGridLines().Count(), 0);
  // The button comes up again, so later window tests do not see it held.
  QTest::mouseRelease(&F.View, Qt::LeftButton, {}, QPoint(r + 40, 100));
  EXPECT_EQ(F.View.VerticalGridLines().Count(), 0);
}

TEST(ZtImageViewQt, WheelZoomsAboutThePointer) {
  TImageViewFixture F;
  ShowWidget(F.View, QSize(300, 200));
  const QPoint at(F.View.Mapping().RulerWidth + 50, F.View.Mapping().RulerHeight + 30);
  const TPoint pixel = F.View.Mapping().ClientToBitmap({at.x(), at.y()});
  int changes = 0;
  F.View.OnChange = [&] { ++changes; };
  for (int i = 0; i < 3; ++i) {
    QWheelEvent wheel(at, F.View.mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&F.View, &wheel);
  }
  EXPECT_EQ(F.View.Zoom(), 3);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(F.View.Mapping().ClientToBitmap({at.x(), at.y()}), pixel);
}

// A tool that records what reaches it and draws a rubber band with the left button.
struct TRubberBandTool : IZtEditorInterface {
  std::vector<std::string> Calls;
  TZtViewSelection* Selection = nullptr;
  TRect Band;
  void Attach(IZtViewInterface&) override { Calls.push_back("Attach"); }
  void Detach(IZtViewInterface&) override { Calls.push_back("Detach"); }
  void MouseMove(TShiftState, int x, int y, IZtViewInterface&) override {
    if (Selection) Selection->DoSelection(x, y);
  }
  void MouseDown(TMouseButton, TShiftState, int x, int y, IZtViewInterface& view) override {
    Selection = view.BeginSelection(x, y);
  }
  void MouseUp(TMouseButton, TShiftState, int x, int y, IZtViewInterface&) override {
    if (!Selection) return;
    Band = Selection->EndSelection(x, y);
    delete Selection;
    Selection = nullptr;
  }
  void MouseEnter(IZtViewInterface&) override {}
  void MouseLeave(IZtViewInterface&) override {}
  void KeyDown(uint16_t&, TShiftState, IZtViewInterface&) override { Calls.push_back("KeyDown"); }
  void KeyUp(uint16_t&, TShiftState, IZtViewInterface&) override { Calls.push_back("KeyUp"); }
  void KeyPress(char& key, IZtViewInterface&) override { Calls.push_back(std::string("KeyPress ") + key); }
};

TEST(ZtImageViewQt, ToolGetsKeysAndDrawsARubberBandThroughTheSelection) {
  TImageViewFixture F;
  ShowWidget(F.View, QSize(300, 200));
  QTest::keyClick(&F.View, Qt::Key_A); // no tool: nobody hears it
  TRubberBandTool tool;
  F.View.SetEditor(&tool);
  QTest::keyClick(&F.View, Qt::Key_A);
  EXPECT_EQ(tool.Calls, (std::vector<std::string>{"Attach", "KeyDown", "KeyPress a", "KeyUp"}));
  QTest::mousePress(&F.View, Qt::LeftButton, {}, QPoint(120, 110));
  QMouseEvent move(QEvent::MouseMove, QPointF(90, 80), QPointF(90, 80), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(&F.View, &move);
  QTest::mouseRelease(&F.View, Qt::LeftButton, {}, QPoint(90, 80));
  EXPECT_EQ(tool.Band, (TRect{90, 80, 120, 110}));
  EXPECT_FALSE(F.View.Dragging());
  // The view's mapping is the tool's: a client point maps to the image pixel under it.
  const TPointF world = F.View.ScreenToWorld(F.View.Mapping().RulerWidth + 10, F.View.Mapping().RulerHeight + 4);
  EXPECT_DOUBLE_EQ(world.X, 10);
  EXPECT_DOUBLE_EQ(world.Y, 4);
  F.View.ClearEditor(&tool);
  EXPECT_EQ(tool.Calls.back(), "Detach");
  EXPECT_EQ(F.View.Editor(), nullptr);
}

} // namespace
} // namespace hulvane
