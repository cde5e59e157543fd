#include "controls/ui/ZtQtCanvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <string>

#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::PixelNear;
using testing::SaveScreen;

// A white 200 x 120 image drawn on through a canvas that scales by 2 and moves by (10, 10).
struct TQtCanvasFixture {
  QImage Image{200, 120, QImage::Format_RGB32};
  QPainter Painter;
  TZtQtCanvasTarget Target;
  TZtCanvas Canvas{&Target};
  TQtCanvasFixture() : Painter((Image.fill(Qt::white), &Image)), Target(Painter, &Image) {
    Canvas.SetTransformation(TZtMatrix::ScaleTranslate(2, 2, 10, 10));
  }
};

// A 4 x 2 picture: left half red, right half green.
TZtQtGraphic QtCanvasPicture() {
  QImage image(4, 2, QImage::Format_RGB32);
  image.fill(QColor(255, 0, 0));
  for (int y = 0; y < 2; ++y)
    for (int x = 2; x < 4; ++x) image.setPixelColor(x, y, QColor(0, 255, 0));
  return TZtQtGraphic(image);
}

TEST(ZtQtCanvas, ShapesPicturesAndFillsReachTheImageInDevicePixels) {
  TQtCanvasFixture F;
  TZtCanvas& c = F.Canvas;
  // A pie of the upper half of the circle in world (0,0)-(20,20): device (10,10)-(50,50).
  c.Pen().SetColor(clZtBlack);
  c.Brush().SetColor(0xFF0000); // blue
  c.Pie(0, 0, 20, 20, 20, 10, 0, 10);
  // Stretched picture: 4 x 2 world pixels become 8 x 4 device pixels at (70, 10).
  const TZtQtGraphic picture = QtCanvasPicture();
  c.Draw(30, 0, picture);
  // The same picture at its natural size, half transparent, at device (70, 30).
  c.Draw(30, 10, picture, 128);
  // BrushCopy paints the picture's red pixels in the brush colour.
  c.Brush().SetColor(0x00FFFF); // yellow
  c.BrushCopy({40, 0, 44, 2}, picture, {0, 0, 4, 2}, 0x0000FF);
  // A closed frame, then the flood fill of its inside up to the frame's colour.
  c.Pen().SetColor(0x000000);
  c.Brush().SetStyle(TZtBrushStyle::Clear);
  c.Rectangle(0, 30, 20, 50); // device (10,70)-(50,110)
  c.Brush().SetStyle(TZtBrushStyle::Solid);
  c.Brush().SetColor(0x00FF00);
  c.FloodFill(10, 40, 0x000000, TZtFillStyle::fsBorder);
  // An arc and a Bézier line, and a measured text.
  c.Arc(30, 30, 50, 50, 50, 40, 30, 40);
  c.MoveTo(60, 30);
  c.PolyBezierTo({{70, 30}, {70, 50}, {80, 50}});
  EXPECT_EQ(c.PenPos(), (TPoint{80, 50}));
  // An angle arc a quarter turn counter-clockwise from three o'clock ends at twelve o'clock;
  // its radius of 10 world pixels is 20 device pixels.
  c.MoveTo(85, 5);
  c.AngleArc(75, 15, 10, 0, 90);
  EXPECT_EQ(c.PenPos(), (TPoint{75, 5}));
  TRect box{60, 0, 90, 20};
  std::string text = "Hg";
  c.TextRect(box, text, tfZtCalcRect | tfZtSingleLine);
  EXPECT_GT(box.Right, 60);
  EXPECT_LT(box.Right, 90); // two letters are narrower than 60 device pixels
  F.Painter.end();
  SaveScreen(F.Image, "qt_canvas_operations");

  EXPECT_TRUE(PixelNear(F.Image, QPoint(30, 20), QColor(0, 0, 255))); // inside the upper half
  EXPECT_TRUE(PixelNear(F.Image, QPoint(30, 40), QColor(255, 255, 255))); // lower half untouched
  EXPECT_TRUE(PixelNear(F.Image, QPoint(71, 11), QColor(255, 0, 0)));
  EXPECT_TRUE(PixelNear(F.Image, QPoint(76, 13), QColor(0, 255, 0)));
  EXPECT_TRUE(PixelNear(F.Image, QPoint(78, 11), QColor(255, 255, 255))); // stretched to 8 only
  EXPECT_TRUE(PixelNear(F.Image, QPoint(70, 30), QColor(255, 127, 127), 12)); // half transparent
  EXPECT_TRUE(PixelNear(F.Image, QPoint(74, 30), QColor(255, 255, 255))); // natural size: 4 wide
  EXPECT_TRUE(PixelNear(F.Image, QPoint(91, 11), QColor(255, 255, 0)));
  EXPECT_TRUE(PixelNear(F.Image, QPoint(96, 11), QColor(0, 255, 0)));
  EXPECT_TRUE(PixelNear(F.Image, QPoint(30, 90), QColor(0, 255, 0))); // filled inside
  EXPECT_TRUE(PixelNear(F.Image, QPoint(10, 90), QColor(0, 0, 0))); // the frame stays
  EXPECT_TRUE(PixelNear(F.Image, QPoint(5, 90), QColor(255, 255, 255))); // outside untouched
  EXPECT_TRUE(PixelNear(F.Image, QPoint(90, 70), QColor(0, 0, 0))); // the arc's top
  EXPECT_TRUE(PixelNear(F.Image, QPoint(180, 30), QColor(0, 0, 0))); // the line to the arc's start
  EXPECT_TRUE(PixelNear(F.Image, QPoint(174, 26), QColor(0, 0, 0))); // the arc at 45 degrees
}

TEST(ZtQtCanvas, FocusRectangleInvertsAndFloodFillOutsideTheImageDoesNothing) {
  TQtCanvasFixture F;
  F.Canvas.SetTransformation(TZtMatrix::Identity());
  F.Canvas.DrawFocusRect({10, 10, 30, 30});
  const QImage once = F.Image.copy();
  F.Canvas.DrawFocusRect({10, 10, 30, 30});
  F.Canvas.FloodFill(-5, 500, 0, TZtFillStyle::fsSurface);
  F.Canvas.PolyBezier({{0, 0}, {1, 1}}); // no whole segment: nothing
  F.Painter.end();
  EXPECT_NE(testing::CountPixelsNear(once, QRect(10, 10, 20, 1), QColor(0, 0, 0)), 0);
  EXPECT_EQ(testing::CountPixelsNear(F.Image, F.Image.rect(), QColor(255, 255, 255)), 200 * 120);
}

} // namespace
} // namespace hulvane
