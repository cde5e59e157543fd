/*
 * Adapts the canvas's device interface to Qt. Short accessors stand here and the drawing itself is
 * in the source file. Settings are split between the painter and the private fields, so code that
 * changes the painter directly alters what PenColor or FontSize return but not PenStyle,
 * BrushStyle, FontColor or FontOrientation. Neither the painter nor the image is owned.
 */
#pragma once
// Drawing of a TZtCanvas with Qt: the device target over a QPainter (usually on an image) and the
// picture type its Draw, StretchDraw and BrushCopy take.
#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

#include "controls/ZtCanvas.h"

namespace hulvane {

// A picture for the canvas's Draw operations.
class TZtQtGraphic : public IZtCanvasGraphic {
public:
  // Holds a null image, so the width and height are 0 and the target's picture operations draw
  // nothing.
  TZtQtGraphic() = default;
  explicit TZtQtGraphic(QImage AImage) : Image(std::move(AImage)) {}
  int Width() const override { return Image.width(); }
  int Height() const override { return Image.height(); }
  QImage Image;
};

// A canvas target drawing with a QPainter on an image.
class TZtQtCanvasTarget : public IZtCanvasTarget {
public:
  // The painter and the image must outlive the target. The image may be null: GetPixel then gives
  // clZtNone, and SetPixel and FloodFill do nothing. When given, it should be the image the
  // painter draws on, since those three work on it directly.
  TZtQtCanvasTarget(QPainter& APainter, QImage* AImage) : FPainter(APainter), FImage(AImage) {}
  void MoveTo(TPoint p) override { FPen = p; }
  void LineTo(TPoint p) override;
  TPoint PenPos() const override { return FPen; }
  void SetPenPos(TPoint p) override { FPen = p; }
  TZtColor GetPixel(TPoint p) const override;
  void SetPixel(TPoint p, TZtColor c) override;
  TRect ClipRect() const override;
  void Rectangle(const TRect& r) override;
  void Ellipse(const TRect& r) override;
  void RoundRect(const TRect& r, TPoint corner) override;
  void FillRect(const TRect& r) override;
  void FrameRect(const TRect& r) override;
  void Polygon(const std::vector<TPoint>& points) override;
  void Polyline(const std::vector<TPoint>& points) override;
  void TextOut(TPoint p, const std::string& text) override;
  TPoint TextExtent(const std::string& text) const override;
  TZtCanvasOrientation CanvasOrientation() const override;
  void Arc(const TRect& r, TPoint start, TPoint end) override;
  void ArcTo(const TRect& r, TPoint start, TPoint end) override;
  void Chord(const TRect& r, TPoint start, TPoint end) override;
  void Pie(const TRect& r, TPoint start, TPoint end) override;
  void AngleArc(TPoint centre, int radius, float startAngle, float sweepAngle) override;
  void PolyBezier(const std::vector<TPoint>& points) override;
  void PolyBezierTo(const std::vector<TPoint>& points) override;
  void BrushCopy(const TRect& dest, const IZtCanvasGraphic& bitmap, const TRect& source, TZtColor color) override;
  void StretchDraw(const TRect& r, const IZtCanvasGraphic& graphic) override;
  void Draw(TPoint p, const IZtCanvasGraphic& graphic, uint8_t opacity) override;
  void DrawFocusRect(const TRect& r) override;
  void FloodFill(TPoint p, TZtColor color, TZtFillStyle style) override;
  void TextRect(TRect& r, std::string& text, TZtTextFormat format) override;
  void TextRect(const TRect& r, TPoint p, const std::string& text) override;
  TZtColor PenColor() const override;
  void SetPenColor(TZtColor c) override;
  TZtPenStyle PenStyle() const override { return FPenStyle; }
  void SetPenStyle(TZtPenStyle s) override;
  int PenWidth() const override { return FPainter.pen().width(); }
  void SetPenWidth(int w) override;
  TZtColor BrushColor() const override;
  void SetBrushColor(TZtColor c) override;
  TZtBrushStyle BrushStyle() const override { return FBrushStyle; }
  void SetBrushStyle(TZtBrushStyle s) override;
  std::string FontName() const override { return FPainter.font().family().toStdString(); }
  void SetFontName(const std::string& n) override;
  int FontSize() const override { return FPainter.font().pointSize(); }
  void SetFontSize(int s) override;
  int FontHeight() const override { return FPainter.font().pixelSize(); }
  void SetFontHeight(int h) override;
  int FontOrientation() const override { return FFontOrientation; }
  // Stored here and not in the painter's font; TextOut turns the painter by it while it draws.
  void SetFontOrientation(int o) override { FFontOrientation = o; }
  uint8_t FontStyle() const override;
  void SetFontStyle(uint8_t s) override;
  TZtColor FontColor() const override { return FFontColor; }
  void SetFontColor(TZtColor c) override { FFontColor = c; }

  QPainter& Painter() const { return FPainter; }
  // Red is in the lowest byte, the reverse of QRgb: 0x0000FF is pure red. Bits above the low 24
  // are dropped and the result is opaque.
  static QColor ToQColor(TZtColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
  // Alpha is lost, so a half-transparent colour comes back as its plain red, green and blue.
  static TZtColor FromQColor(QColor c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

private:
  QPainter& FPainter;
  QImage* FImage;
  // Moved by MoveTo, SetPenPos, LineTo, ArcTo, AngleArc and PolyBezierTo; the other shapes leave
  // it alone.
  TPoint FPen;
  TZtPenStyle FPenStyle = TZtPenStyle::Solid;
  // The style asked for, which the painter's brush can't always tell, since SetBrushStyle maps
  // several styles to one pattern.
  TZtBrushStyle FBrushStyle = TZtBrushStyle::Solid;
  // Kept apart from the painter's pen because Qt uses one pen for both lines and text.
  TZtColor FFontColor = clZtBlack;
  int FFontOrientation = 0; // tenths of a degree, counter-clockwise
};

} // namespace hulvane
