#include "controls/ui/ZtImageView.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <string>
#include <vector>

#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::PixelNear;
using testing::SaveScreen;
using testing::ShowWidget;

// A client point of the view in the coordinates of the whole control (frame included).
QPoint ImageViewOuter(TZtImageView& v, int x, int y) { return v.viewport()->mapTo(&v, QPoint(x, y)); }

void ImageViewMove(TZtImageView& v, QPoint at, Qt::MouseButtons buttons = Qt::NoButton) {
  QMouseEvent move(QEvent::MouseMove, QPointF(at), v.viewport()->mapToGlobal(QPointF(at)), Qt::NoButton, buttons, {});
  QApplication::sendEvent(v.viewport(), &move);
}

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
  F.View.HorizontalGridLines().Add(50);
  ShowWidget(F.View, QSize(460, 320));
  ImageViewMove(F.View, QPoint(250, 200)); // the ruler markers follow the pointer
  F.View.BeginDrawRectangle(100, 90);
  F.View.DoDrawRectangle(180, 150);
  QTest::qWait(50);
  const QImage image = ShowWidget(F.View, QSize(460, 320));
  SaveScreen(image, "image_view_zoom2");
  const int r = F.View.Mapping().RulerWidth;
  ASSERT_GT(r, 0);
  EXPECT_GT(F.Paints, 0);
  auto at = [&](int x, int y) { return ImageViewOuter(F.View, x, y); };
  // Image pixel (5, 5) is red, (25, 5) blue, each three client pixels wide.
  EXPECT_TRUE(PixelNear(image, at(r + 16, r + 16), QColor(255, 0, 0)));
  EXPECT_TRUE(PixelNear(image, at(r + 76, r + 16), QColor(0, 0, 255)));
  // The guide line at column 30 inverts the blue square under it.
  const int gx = F.View.Mapping().BitmapToClientX(30);
  EXPECT_EQ(gx, r + 90);
  EXPECT_TRUE(PixelNear(image, at(gx, r + 5), QColor(255, 255, 0)));
  // Past the image's 360 client columns lies the grey hatch.
  EXPECT_GT(testing::CountPixelsNear(image, QRect(at(r + 370, r + 10), QSize(40, 40)), QColor(128, 128, 128)), 40);
  // The rubber band's corner is drawn.
  EXPECT_TRUE(PixelNear(image, at(100, 150), QColor(0, 0, 0)) || PixelNear(image, at(100, 150), QColor(255, 255, 255)));
  // Dotted markers on both rulers at the pointer.
  EXPECT_EQ(F.View.MarkerPoint(), (TPoint{250, 200}));
  EXPECT_GT(testing::CountPixelsNear(image, QRect(at(250, 0), QSize(1, r)), QColor(0, 0, 0), 60), r / 4);
  EXPECT_GT(testing::CountPixelsNear(image, QRect(at(0, 200), QSize(r, 1)), QColor(0, 0, 0), 60), r / 4);
  // The whole image fits: the scroll bars have nothing to do.
  EXPECT_FALSE(F.View.horizontalScrollBar()->isEnabled());
  EXPECT_EQ(F.View.EndDrawRectangle(180, 150), (TRect{100, 90, 180, 150}));
}

TEST(ZtImageViewQt, GuideLineDroppedOnTheLeftRulerOrDraggedOutIsDeleted) {
  TImageViewFixture F;
  F.View.SetShowGridlines(true);
  ShowWidget(F.View, QSize(300, 200));
  const int r = F.View.Mapping().RulerWidth;
  // A press on the left ruler makes a vertical line; dragging back there deletes it.
  QWidget* client = F.View.viewport();
  QTest::mousePress(client, Qt::LeftButton, {}, QPoint(r / 2, 100));
  ASSERT_EQ(F.View.VerticalGridLines().Count(), 1);
  ImageViewMove(F.View, QPoint(r + 40, 100), Qt::LeftButton);
  QTest::mouseRelease(client, Qt::LeftButton, {}, QPoint(r + 40, 100));
  ASSERT_EQ(F.View.VerticalGridLines().Count(), 1);
  EXPECT_FLOAT_EQ(F.View.VerticalGridLines().GridLine(0)->Position(), 40);
  QTest::mousePress(client, Qt::LeftButton, {}, QPoint(r + 40, 100));
  QTest::mouseRelease(client, Qt::LeftButton, {}, QPoint(r / 2, 100));
  EXPECT_EQ(F.View.VerticalGridLines().Count(), 0);
  // Leaving the control while dragging deletes the line too.
  QTest::mousePress(client, Qt::LeftButton, {}, QPoint(r / 2, 100));
  ASSERT_EQ(F.View.VerticalGridLines().Count(), 1);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(client, &leave);
  EXPECT_EQ(F.View.VerticalGridLines().Count(), 0);
  // The button comes up again, so later window tests do not see it held.
  QTest::mouseRelease(client, Qt::LeftButton, {}, QPoint(r + 40, 100));
  EXPECT_EQ(F.View.VerticalGridLines().Count(), 0);
  // A press on the top ruler makes a horizontal line, dragged into the image; a double click on
  // it deletes it.
  QTest::mousePress(client, Qt::LeftButton, {}, QPoint(r + 50, r / 2));
  ImageViewMove(F.View, QPoint(r + 50, r + 40), Qt::LeftButton);
  QTest::mouseRelease(client, Qt::LeftButton, {}, QPoint(r + 50, r + 40));
  ASSERT_EQ(F.View.HorizontalGridLines().Count(), 1);
  const int y = F.View.Mapping().BitmapToClientY(F.View.HorizontalGridLines().GridLine(0)->Position());
  EXPECT_EQ(y, r + 40);
  QTest::qWait(500); // no double click with the release before
  QTest::mouseDClick(client, Qt::LeftButton, {}, QPoint(r + 60, y));
  EXPECT_EQ(F.View.HorizontalGridLines().Count(), 0);
}

TEST(ZtImageViewQt, WheelZoomsAboutThePointer) {
  TImageViewFixture F;
  ShowWidget(F.View, QSize(300, 200));
  const QPoint at(F.View.Mapping().RulerWidth + 50, F.View.Mapping().RulerHeight + 30);
  const TPoint pixel = F.View.Mapping().ClientToBitmap({at.x(), at.y()});
  int changes = 0;
  F.View.OnChange = [&] { ++changes; };
  for (int i = 0; i < 3; ++i) {
    QWheelEvent wheel(at, F.View.viewport()->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(F.View.viewport(), &wheel);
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
  void MouseUp(TMouseButton button, TShiftState, int x, int y, IZtViewInterface&) override {
    if (button == mbMiddle) Calls.push_back("MouseUp middle " + std::to_string(x) + "," + std::to_string(y));
    if (!Selection) return;
    Band = Selection->EndSelection(x, y);
    delete Selection;
    Selection = nullptr;
  }
  void MouseEnter(IZtViewInterface&) override { Calls.push_back("MouseEnter"); }
  void MouseLeave(IZtViewInterface&) override { Calls.push_back("MouseLeave"); }
  void KeyDown(uint16_t&, TShiftState, IZtViewInterface&) override { Calls.push_back("KeyDown"); }
  void KeyUp(uint16_t&, TShiftState, IZtViewInterface&) override { Calls.push_back("KeyUp"); }
  void KeyPress(char& key, IZtViewInterface&) override { Calls.push_back(std::string("KeyPress ") + key); }
};

TEST(ZtImageViewQt, ToolGetsKeysAndDrawsARubberBandThroughTheSelection) {
  TImageViewFixture F;
  ShowWidget(F.View, QSize(300, 200));
  int ownKeys = 0;
  F.View.OnKeyDown = [&](IZtControl*, uint16_t&, TShiftState) { ++ownKeys; };
  QTest::keyClick(&F.View, Qt::Key_A); // no tool: nobody hears it, not even the view's own event
  EXPECT_EQ(ownKeys, 0);
  TRubberBandTool tool;
  F.View.SetEditor(&tool);
  QTest::keyClick(&F.View, Qt::Key_A);
  EXPECT_EQ(tool.Calls, (std::vector<std::string>{"Attach", "KeyDown", "KeyPress a", "KeyUp"}));
  QTest::mousePress(F.View.viewport(), Qt::LeftButton, {}, QPoint(120, 110));
  ImageViewMove(F.View, QPoint(90, 80), Qt::LeftButton);
  QTest::mouseRelease(F.View.viewport(), Qt::LeftButton, {}, QPoint(90, 80));
  EXPECT_EQ(tool.Band, (TRect{90, 80, 120, 110}));
  EXPECT_FALSE(F.View.Dragging());
  // The view's mapping is the tool's: a client point maps to the image pixel under it.
  const TPointF world = F.View.ScreenToWorld(F.View.Mapping().RulerWidth + 10, F.View.Mapping().RulerHeight + 4);
  EXPECT_DOUBLE_EQ(world.X, 10);
  EXPECT_DOUBLE_EQ(world.Y, 4);
  // Entering and leaving the client area reach the tool; leaving is a middle release outside.
  tool.Calls.clear();
  QEvent enter(QEvent::Enter), leave(QEvent::Leave);
  QApplication::sendEvent(F.View.viewport(), &enter);
  QApplication::sendEvent(F.View.viewport(), &leave);
  EXPECT_EQ(tool.Calls, (std::vector<std::string>{"MouseEnter", "MouseUp middle -1,-1", "MouseLeave"}));
  EXPECT_EQ(F.View.MarkerPoint(), (TPoint{-1, -1}));
  F.View.ClearEditor(&tool);
  EXPECT_EQ(tool.Calls.back(), "Detach");
  EXPECT_EQ(F.View.Editor(), nullptr);
}

TEST(ZtImageViewQt, ScrollBarsFollowTheViewAndMoveIt) {
  TImageViewFixture F;
  F.View.SetZoom(2);
  ShowWidget(F.View, QSize(260, 200));
  const TZtViewerMapping& m = F.View.Mapping();
  ASSERT_LT(m.DisplayedWidth, 120);
  EXPECT_TRUE(F.View.horizontalScrollBar()->isEnabled());
  EXPECT_EQ(F.View.HScrollBar().Max(), 120);
  EXPECT_EQ(F.View.HScrollBar().PageSize(), m.DisplayedWidth);
  EXPECT_EQ(F.View.VScrollBar().Max(), 80);
  EXPECT_EQ(F.View.VScrollBar().PageSize(), m.DisplayedHeight);
  int changes = 0;
  F.View.OnChange = [&] { ++changes; };
  int ownScrolling = 0;
  F.View.OnScrolling = [&](IZtControl*, TScrollBarKind, int) { ++ownScrolling; };
  F.View.ScrollMessage(sbHorizontal, scPageDown, 0);
  // One page on, but no farther than the last page.
  EXPECT_EQ(F.View.LeftTop().X, std::min(m.DisplayedWidth, 120 - m.DisplayedWidth + 1));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(ownScrolling, 0);
  F.View.ScrollMessage(sbVertical, scThumbTrack, 7);
  EXPECT_EQ(F.View.LeftTop().Y, 7);
  QTest::qWait(20);
  EXPECT_EQ(F.View.HScrollBar().Position(), F.View.LeftTop().X);
  // Zoomed out the image fits: shown from the origin, the page covers the whole range, also at
  // zoom 0 where no partly shown column is counted.
  F.View.SetZoom(0);
  QTest::qWait(20);
  EXPECT_EQ(F.View.LeftTop(), (TPoint{0, 0}));
  EXPECT_GE(F.View.HScrollBar().PageSize(), 120);
  EXPECT_FALSE(F.View.horizontalScrollBar()->isEnabled());
}

TEST(ZtImageViewQt, PixelGridAboveZoomFourAndPaintBitmapCopiesUnmapped) {
  TZtImageView view;
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 255));
  view.OnGetImageSize = [](int& w, int& h) { w = 8, h = 8; };
  view.OnPaintCanvas = [&](TZtCanvas& c, const TRect& source, const TRect& destination) {
    TZtImageView::PaintBitmap(c, picture, source, destination);
  };
  view.SetShowRuler(false);
  view.SetZoom(5); // six client pixels per image pixel
  const QImage grid = ShowWidget(view, QSize(120, 100));
  SaveScreen(grid, "image_view_pixel_grid");
  auto at = [&](int x, int y) { return ImageViewOuter(view, x, y); };
  EXPECT_TRUE(PixelNear(grid, at(3, 3), QColor(0, 0, 255)));
  EXPECT_TRUE(PixelNear(grid, at(6, 3), QColor(255, 255, 0))); // the grid inverts blue
  view.SetZoom(4);
  QTest::qWait(50);
  const QImage plain = view.grab().toImage();
  EXPECT_TRUE(PixelNear(plain, at(5, 3), QColor(0, 0, 255)));
  EXPECT_EQ(testing::CountPixelsNear(plain, QRect(at(1, 1), QSize(38, 38)), QColor(255, 255, 0)), 0);
}

TEST(ZtImageViewQt, MarkersAndRubberBandRepaintWithoutRenderingTheImageAgain) {
  TImageViewFixture F;
  ShowWidget(F.View, QSize(300, 200));
  const int r = F.View.Mapping().RulerWidth;
  const int before = F.Paints;
  for (int x = r + 10; x < r + 100; x += 7) {
    ImageViewMove(F.View, QPoint(x, r + 20));
    QApplication::processEvents();
  }
  EXPECT_EQ(F.View.MarkerPoint(), (TPoint{r + 94, r + 20}));
  F.View.BeginDrawRectangle(r + 5, r + 5);
  F.View.DoDrawRectangle(r + 50, r + 40);
  QApplication::processEvents();
  EXPECT_EQ(F.Paints, before);
  const QImage shown = F.View.viewport()->grab().toImage();
  EXPECT_TRUE(PixelNear(shown, QPoint(r + 94, 3), QColor(0, 0, 0), 60) || PixelNear(shown, QPoint(r + 94, 4), QColor(0, 0, 0), 60));
  // Leaving the control ends the band's interaction, and the band does not stay on the screen.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(F.View.viewport(), &leave);
  EXPECT_FALSE(F.View.Dragging());
  EXPECT_EQ(F.View.EndDrawRectangle(r + 50, r + 40), TRect{});
  const QImage after = F.View.viewport()->grab().toImage();
  EXPECT_TRUE(PixelNear(after, QPoint(r + 5, r + 20), QColor(0, 0, 255))); // image pixel (5, 20)
  // A change of the view renders it again.
  F.View.InvalidateViewer();
  QApplication::processEvents();
  EXPECT_GT(F.Paints, before);
}

TEST(ZtImageViewQt, NegativeImageSizeFromTheOwnerCountsAsEmpty) {
  TZtImageView view;
  view.OnGetImageSize = [](int& w, int& h) { w = -5, h = -7; };
  const QImage image = ShowWidget(view, QSize(200, 150));
  EXPECT_EQ(view.ImageWidth(), 0);
  EXPECT_EQ(view.ImageHeight(), 0);
  EXPECT_EQ(view.Mapping().DisplayedWidth, 0);
  const int r = view.Mapping().RulerWidth;
  // Only the hatch: no white backdrop.
  EXPECT_EQ(testing::CountPixelsNear(image, QRect(ImageViewOuter(view, r + 2, r + 2), QSize(40, 40)), QColor(255, 255, 255), 0), 0);
}

TEST(ZtImageViewQt, HoverOverRulersAndGuideLinesShowsSplitCursors) {
  TImageViewFixture F;
  F.View.SetShowGridlines(true);
  F.View.viewport()->setCursor(Qt::CrossCursor);
  ShowWidget(F.View, QSize(300, 200));
  const int r = F.View.Mapping().RulerWidth;
  ImageViewMove(F.View, QPoint(r + 40, r / 2));
  EXPECT_EQ(F.View.viewport()->cursor().shape(), Qt::SplitVCursor);
  ImageViewMove(F.View, QPoint(r / 2, r + 40));
  EXPECT_EQ(F.View.viewport()->cursor().shape(), Qt::SplitHCursor);
  ImageViewMove(F.View, QPoint(r + 40, r + 40));
  EXPECT_EQ(F.View.viewport()->cursor().shape(), Qt::CrossCursor);
  F.View.VerticalGridLines().Add(20);
  ImageViewMove(F.View, QPoint(F.View.Mapping().BitmapToClientX(20) + 1, r + 40));
  EXPECT_EQ(F.View.viewport()->cursor().shape(), Qt::SplitHCursor);
}

} // namespace
} // namespace hulvane
