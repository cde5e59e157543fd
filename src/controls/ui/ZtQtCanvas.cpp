/*
 * Carries out a canvas's drawing calls through a QPainter, while single pixels and the search of a
 * flood fill go straight to the image. Colours, widths and font live in the painter: a setter
 * copies the pen, brush or font out, changes it and puts it back. The pen position, text colour,
 * text orientation and requested styles are kept in the target's own fields. Rectangles arrive
 * with exclusive right and bottom edges and are adjusted to Qt's conventions. Drawing that needs
 * other painter settings for a moment is bracketed by save and restore, so the caller's settings
 * survive.
 */
#include "controls/ui/ZtQtCanvas.h"

#include <QFontMetrics>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace hulvane {

namespace {
// The two-point QRect constructor takes inclusive corners, hence the minus one: {0, 0, 10, 5}
// becomes the corners (0, 0) and (9, 4), which is 10 wide and 5 high.
QRect QtCanvasRect(const TRect& r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)); }
} // namespace

// The end point becomes the new pen position, so successive calls draw a connected line.
void TZtQtCanvasTarget::LineTo(TPoint p) {
  FPainter.drawLine(FPen.X, FPen.Y, p.X, p.Y);
  FPen = p;
}
// Reads the image directly in its own pixel coordinates, so the painter's transform and clip play
// no part. A point outside, or a target without an image, gives clZtNone.
TZtColor TZtQtCanvasTarget::GetPixel(TPoint p) const {
  if (!FImage || !FImage->rect().contains(p.X, p.Y)) return clZtNone;
  return FromQColor(FImage->pixelColor(p.X, p.Y));
}
// Writes past the painter: neither its clip nor its transform applies, and a point outside the
// image is ignored.
void TZtQtCanvasTarget::SetPixel(TPoint p, TZtColor c) {
  if (FImage && FImage->rect().contains(p.X, p.Y)) FImage->setPixelColor(p.X, p.Y, ToQColor(c));
}
// QRect's right and bottom are the last pixels inside, so one is added to get exclusive edges.
// With neither clip nor image the null QRect, whose right is -1, comes out as {0, 0, 0, 0}.
TRect TZtQtCanvasTarget::ClipRect() const {
  const QRect r = FPainter.hasClipping() ? FPainter.clipBoundingRect().toRect()
                                         : (FImage ? FImage->rect() : QRect());
  return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}
// An outline one pixel wide covers one pixel more than the size given to drawRect. For {0, 0, 10,
// 10} the size passed is 9 by 9, which puts the edges on columns and rows 0 and 9, inside the
// exclusive bounds.
void TZtQtCanvasTarget::Rectangle(const TRect& r) { FPainter.drawRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1); }
void TZtQtCanvasTarget::Ellipse(const TRect& r) { FPainter.drawEllipse(r.Left, r.Top, r.Width() - 1, r.Height() - 1); }
// The corner point holds the full width and height of the corner ellipse while Qt wants radii, so
// (8, 6) becomes 4 and 3.
void TZtQtCanvasTarget::RoundRect(const TRect& r, TPoint c) {
  FPainter.drawRoundedRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1), c.X / 2.0, c.Y / 2.0);
}
// No outline is drawn here, so the full rectangle is passed on without the reduction by one that
// the outlined shapes use.
void TZtQtCanvasTarget::FillRect(const TRect& r) { FPainter.fillRect(QtCanvasRect(r), FPainter.brush()); }
void TZtQtCanvasTarget::FrameRect(const TRect& r) {
  FPainter.save();
  // The frame takes the brush's colour, not the pen's. It has to be read before the next line,
  // because setting Qt::NoBrush replaces the whole brush, colour included.
  FPainter.setPen(QPen(FPainter.brush().color(), 1));
  FPainter.setBrush(Qt::NoBrush);
  FPainter.drawRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
  FPainter.restore();
}
// Qt joins the last point to the first and fills the inside with the brush; the pen position stays
// where it was.
void TZtQtCanvasTarget::Polygon(const std::vector<TPoint>& points) {
  QPolygon poly;
  for (const TPoint& p : points) poly << QPoint(p.X, p.Y);
  FPainter.drawPolygon(poly);
}
// Unlike Polygon, the line is left open and nothing is filled.
void TZtQtCanvasTarget::Polyline(const std::vector<TPoint>& points) {
  QPolygon poly;
  for (const TPoint& p : points) poly << QPoint(p.X, p.Y);
  FPainter.drawPolyline(poly);
}
void TZtQtCanvasTarget::TextOut(TPoint p, const std::string& text) {
  FPainter.save();
  // QPainter draws text in the pen's colour, so the font colour is lent to the pen until restore.
  FPainter.setPen(ToQColor(FFontColor));
  // The position is the text's top-left corner; an orientation turns the text about it.
  FPainter.translate(p.X, p.Y);
  // Orientation is in tenths of a degree counter-clockwise, while QPainter turns clockwise for
  // positive angles: 900 becomes a rotation by -90.
  if (FFontOrientation != 0) FPainter.rotate(-FFontOrientation / 10.0);
  // drawText places the baseline, so the text is lowered by the ascent to bring its top to the
  // origin set by translate.
  FPainter.drawText(QPoint(0, FPainter.fontMetrics().ascent()), QString::fromStdString(text));
  FPainter.restore();
}
// The extent is that of unrotated text on one line. Empty text has width 0 but still the font's
// height.
TPoint TZtQtCanvasTarget::TextExtent(const std::string& text) const {
  const QFontMetrics m = FPainter.fontMetrics();
  return {m.horizontalAdvance(QString::fromStdString(text)), m.height()};
}
TZtColor TZtQtCanvasTarget::PenColor() const { return FromQColor(FPainter.pen().color()); }
void TZtQtCanvasTarget::SetPenColor(TZtColor c) {
  QPen pen = FPainter.pen();
  pen.setColor(ToQColor(c));
  FPainter.setPen(pen);
}
void TZtQtCanvasTarget::SetPenStyle(TZtPenStyle s) {
  FPenStyle = s;
  // The table is indexed by the enum's value, so its order and length must follow TZtPenStyle.
  static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
  QPen pen = FPainter.pen();
  pen.setStyle(styles[int(s)]);
  FPainter.setPen(pen);
}
void TZtQtCanvasTarget::SetPenWidth(int w) {
  QPen pen = FPainter.pen();
  // A negative width is taken as 0, which in Qt is a cosmetic pen: one pixel wide whatever the
  // transform.
  pen.setWidth(std::max(0, w));
  FPainter.setPen(pen);
}
TZtColor TZtQtCanvasTarget::BrushColor() const { return FromQColor(FPainter.brush().color()); }
void TZtQtCanvasTarget::SetBrushColor(TZtColor c) {
  QBrush brush = FPainter.brush();
  brush.setColor(ToQColor(c));
  // A new QPainter has no brush pattern while FBrushStyle starts as Solid, so setting a colour
  // also makes the pattern solid. Under the other styles the pattern is left alone and just the
  // colour changes.
  if (FBrushStyle == TZtBrushStyle::Solid) brush.setStyle(Qt::SolidPattern);
  FPainter.setBrush(brush);
}
void TZtQtCanvasTarget::SetBrushStyle(TZtBrushStyle s) {
  FBrushStyle = s;
  QBrush brush = FPainter.brush();
  // Styles other than Clear and DiagCross are painted solid, but FBrushStyle keeps the one asked
  // for, and BrushStyle reports it.
  brush.setStyle(s == TZtBrushStyle::Clear ? Qt::NoBrush : s == TZtBrushStyle::DiagCross ? Qt::DiagCrossPattern : Qt::SolidPattern);
  FPainter.setBrush(brush);
}
void TZtQtCanvasTarget::SetFontName(const std::string& n) {
  QFont f = FPainter.font();
  f.setFamily(QString::fromStdString(n));
  FPainter.setFont(f);
}
void TZtQtCanvasTarget::SetFontSize(int s) {
  QFont f = FPainter.font();
  // Zero and negative sizes leave the font as it is. In QFont a point size and a pixel size
  // replace each other, so the later of SetFontSize and SetFontHeight decides.
  if (s > 0) f.setPointSize(s);
  FPainter.setFont(f);
}
void TZtQtCanvasTarget::SetFontHeight(int h) {
  QFont f = FPainter.font();
  // The sign is dropped: -13 and 13 both give 13 pixels. Zero keeps the present size.
  if (h != 0) f.setPixelSize(std::abs(h));
  FPainter.setFont(f);
}
uint8_t TZtQtCanvasTarget::FontStyle() const {
  const QFont f = FPainter.font();
  return (f.bold() ? fsZtBold : 0) | (f.italic() ? fsZtItalic : 0) | (f.underline() ? fsZtUnderline : 0) |
         (f.strikeOut() ? fsZtStrikeOut : 0);
}
// The set replaces all four attributes: a bit that is absent turns its attribute off. FontStyle
// builds the same bits from the painter's font.
void TZtQtCanvasTarget::SetFontStyle(uint8_t s) {
  QFont f = FPainter.font();
  f.setBold(s & fsZtBold);
  f.setItalic(s & fsZtItalic);
  f.setUnderline(s & fsZtUnderline);
  f.setStrikeOut(s & fsZtStrikeOut);
  FPainter.setFont(f);
}

TZtCanvasOrientation TZtQtCanvasTarget::CanvasOrientation() const {
  return FPainter.layoutDirection() == Qt::RightToLeft ? TZtCanvasOrientation::coRightToLeft
                                                       : TZtCanvasOrientation::coLeftToRight;
}

namespace {
// The ellipse's rectangle in the painter's terms (inclusive corners as the other shapes).
QRectF QtCanvasEllipse(const TRect& r) { return QRectF(r.Left, r.Top, r.Width() - 1, r.Height() - 1); }

// Angle in degrees, counter-clockwise from three o'clock, of the radial from the rectangle's
// centre through the point (screen y grows downwards).
double QtCanvasRadialAngle(const TRect& r, TPoint p) {
  const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
  // A point on the centre has no direction, so it counts as three o'clock.
  if (p.X == cx && p.Y == cy) return 0;
  // The y difference is negated because screen y grows downwards. For {0, 0, 100, 100} the point
  // (50, 0) gives atan2(50, 0), which is 90 degrees, straight up.
  return std::atan2(-(p.Y - cy), p.X - cx) * 180.0 / 3.14159265358979323846;
}

// Counter-clockwise sweep from start to end; equal radials give the whole ellipse.
double QtCanvasSweep(double start, double end) {
  // The remainder keeps the sign of the difference, so it may be negative and is lifted into the
  // range above 0 up to 360. From 270 to 90 gives -180, then 180; from 90 to 90 gives 0, then 360.
  double sweep = std::fmod(end - start, 360.0);
  if (sweep <= 0) sweep += 360.0;
  return sweep;
}
} // namespace

void TZtQtCanvasTarget::Arc(const TRect& r, TPoint start, TPoint end) {
  const double a = QtCanvasRadialAngle(r, start);
  // drawArc takes whole sixteenths of a degree: 90 degrees is 1440 and a full turn 5760. The end
  // is passed as a sweep from the start, not as an angle of its own.
  FPainter.drawArc(QtCanvasEllipse(r), int(std::lround(a * 16)),
                   int(std::lround(QtCanvasSweep(a, QtCanvasRadialAngle(r, end)) * 16)));
}

// Differs from Arc in using the pen position: the path begins there, arcTo adds a straight line to
// the start of the arc, and the pen moves to the arc's end.
void TZtQtCanvasTarget::ArcTo(const TRect& r, TPoint start, TPoint end) {
  const double a = QtCanvasRadialAngle(r, start);
  QPainterPath path(QPointF(FPen.X, FPen.Y));
  path.arcTo(QtCanvasEllipse(r), a, QtCanvasSweep(a, QtCanvasRadialAngle(r, end)));
  FPainter.save();
  // drawPath would fill the area enclosed by the path, so the brush is switched off for this call.
  FPainter.setBrush(Qt::NoBrush);
  FPainter.drawPath(path);
  FPainter.restore();
  const QPointF last = path.currentPosition();
  // The end is computed on the ellipse and rarely falls on whole pixels, so it is rounded for the
  // next line to start from.
  FPen = {int(std::lround(last.x())), int(std::lround(last.y()))};
}

// Finds its angles as Arc does; the ends are joined by a straight line and the area is filled with
// the brush.
void TZtQtCanvasTarget::Chord(const TRect& r, TPoint start, TPoint end) {
  const double a = QtCanvasRadialAngle(r, start);
  FPainter.drawChord(QtCanvasEllipse(r), int(std::lround(a * 16)),
                     int(std::lround(QtCanvasSweep(a, QtCanvasRadialAngle(r, end)) * 16)));
}

// Finds its angles as Arc does, but the ends are joined to the centre, giving a filled slice.
void TZtQtCanvasTarget::Pie(const TRect& r, TPoint start, TPoint end) {
  const double a = QtCanvasRadialAngle(r, start);
  FPainter.drawPie(QtCanvasEllipse(r), int(std::lround(a * 16)),
                   int(std::lround(QtCanvasSweep(a, QtCanvasRadialAngle(r, end)) * 16)));
}

void TZtQtCanvasTarget::AngleArc(TPoint centre, int radius, float startAngle, float sweepAngle) {
  // The box spans the radius on both sides of the centre: centre (50, 50) with radius 20 gives
  // left and top 30 and a size of 40.
  const QRectF box(centre.X - radius, centre.Y - radius, 2.0 * radius, 2.0 * radius);
  QPainterPath path(QPointF(FPen.X, FPen.Y));
  // Both angles are in degrees counter-clockwise from three o'clock and are used directly; a
  // negative sweep runs clockwise. A line from the pen position to the arc's start comes first.
  path.arcTo(box, startAngle, sweepAngle);
  FPainter.save();
  FPainter.setBrush(Qt::NoBrush);
  FPainter.drawPath(path);
  FPainter.restore();
  const QPointF last = path.currentPosition();
  FPen = {int(std::lround(last.x())), int(std::lround(last.y()))};
}

void TZtQtCanvasTarget::PolyBezier(const std::vector<TPoint>& points) {
  // One start point and whole segments of three; a trailing part segment is not drawn.
  if (points.size() < 4) return;
  QPainterPath path(QPointF(points[0].X, points[0].Y));
  // With 7 points i takes 1 and 4, giving two segments; with 6 it takes just 1, and the last two
  // points are left out. The pen position is neither used nor moved.
  for (size_t i = 1; i + 2 < points.size(); i += 3)
    path.cubicTo(points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y, points[i + 2].X, points[i + 2].Y);
  FPainter.save();
  FPainter.setBrush(Qt::NoBrush);
  FPainter.drawPath(path);
  FPainter.restore();
}

// The pen position is the start point here, so the list holds whole segments from index 0 and
// three points are enough.
void TZtQtCanvasTarget::PolyBezierTo(const std::vector<TPoint>& points) {
  if (points.size() < 3) return;
  QPainterPath path(QPointF(FPen.X, FPen.Y));
  size_t i = 0;
  for (; i + 2 < points.size(); i += 3)
    path.cubicTo(points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y, points[i + 2].X, points[i + 2].Y);
  FPainter.save();
  FPainter.setBrush(Qt::NoBrush);
  FPainter.drawPath(path);
  FPainter.restore();
  // i stands just past the last whole segment, so the pen lands on the end of what was drawn: with
  // 5 points i stops at 3 and the pen goes to points[2]. The size check above keeps i at 3 or
  // more.
  FPen = points[i - 1];
}

namespace {
// The graphic's picture (shared, not copied, for our own kind); null when it has none.
QImage QtCanvasPicture(const IZtCanvasGraphic& graphic) {
  if (const auto* g = dynamic_cast<const TZtQtGraphic*>(&graphic)) return g->Image;
  std::vector<uint32_t> pixels;
  const int w = graphic.Width(), h = graphic.Height();
  // A graphic that yields no pixels, or fewer than its size calls for, counts as having no
  // picture, so the copy below can't read past the vector. The product is formed in size_t to keep
  // large sizes from overflowing int.
  if (w < 1 || h < 1 || !graphic.RgbPixels(pixels) || pixels.size() < size_t(w) * size_t(h)) return {};
  // In this format the top byte is ignored and the rest is read as 0xRRGGBB. Rows are packed
  // without gaps in the vector, top row first.
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    std::copy_n(pixels.data() + size_t(y) * w, w, reinterpret_cast<uint32_t*>(image.scanLine(y)));
  return image;
}
} // namespace

void TZtQtCanvasTarget::BrushCopy(const TRect& dest, const IZtCanvasGraphic& bitmap, const TRect& source,
                                  TZtColor color) {
  const QImage image = QtCanvasPicture(bitmap);
  if (image.isNull()) return;
  // copy makes a separate image, so recolouring doesn't touch the graphic's own picture. The
  // 32-bit format is what lets the loop treat a scan line as an array of QRgb.
  QImage part = image.copy(QtCanvasRect(source)).convertToFormat(QImage::Format_ARGB32);
  // The key and the pixels are compared without their alpha byte, so only the colour counts. A
  // match is replaced by the opaque brush colour, whatever the brush style.
  const QRgb key = ToQColor(color).rgb() & 0xFFFFFF;
  const QRgb brush = ToQColor(BrushColor()).rgb();
  for (int y = 0; y < part.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
    for (int x = 0; x < part.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key) line[x] = brush;
  }
  FPainter.drawImage(QRectF(dest.Left, dest.Top, dest.Width(), dest.Height()), part);
}

void TZtQtCanvasTarget::StretchDraw(const TRect& r, const IZtCanvasGraphic& graphic) {
  const QImage image = QtCanvasPicture(graphic);
  if (!image.isNull()) FPainter.drawImage(QRectF(r.Left, r.Top, r.Width(), r.Height()), image);
}

void TZtQtCanvasTarget::Draw(TPoint p, const IZtCanvasGraphic& graphic, uint8_t opacity) {
  const QImage image = QtCanvasPicture(graphic);
  if (image.isNull()) return;
  FPainter.save();
  // Opacity 255 draws the picture at full strength, 128 at about half and 0 not at all. It applies
  // on top of the picture's own alpha.
  FPainter.setOpacity(opacity / 255.0);
  FPainter.drawImage(QPoint(p.X, p.Y), image);
  FPainter.restore();
}

void TZtQtCanvasTarget::DrawFocusRect(const TRect& r) {
  // Inverted dots: drawing it twice takes it away again.
  FPainter.save();
  FPainter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  // Exclusive-or with white flips the colour bits: 0x202020 becomes 0xDFDFDF, and a second pass
  // gives 0x202020 back.
  FPainter.setPen(QPen(Qt::white, 1, Qt::DotLine));
  FPainter.setBrush(Qt::NoBrush);
  FPainter.drawRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
  FPainter.restore();
}

// Works in two passes: first the spans of the area are collected from the unchanged image, then
// they are painted. Painting during the search would alter the very pixels that inside tests.
void TZtQtCanvasTarget::FloodFill(TPoint p, TZtColor color, TZtFillStyle style) {
  if (!FImage || !FImage->rect().contains(p.X, p.Y)) return;
  // The search stays within the clip's bounding rectangle and the image. For a clip of another
  // shape the painter still cuts the spans when they are filled.
  const QRect bounds = FPainter.hasClipping() ? FPainter.clipBoundingRect().toRect() & FImage->rect() : FImage->rect();
  if (!bounds.contains(p.X, p.Y)) return;
  const QRgb key = ToQColor(color).rgb() & 0xFFFFFF;
  auto inside = [&](int x, int y) {
    const bool same = (FImage->pixel(x, y) & 0xFFFFFF) == key;
    // fsSurface fills the connected area that has the given colour; otherwise that colour is the
    // border, and the area reaches up to it.
    return style == TZtFillStyle::fsSurface ? same : !same;
  };
  if (!inside(p.X, p.Y)) return;
  // Scan-line fill over a visited map; every pixel enters the stack at most once per neighbour,
  // so the work is bounded by the area.
  const int w = bounds.width(), h = bounds.height();
  std::vector<uint8_t> seen(size_t(w) * size_t(h), 0);
  // The map covers just bounds, so its origin is subtracted. With left 10, top 5 and width 20 the
  // pixel (12, 6) has index 1 * 20 + 2 = 22.
  auto at = [&](int x, int y) -> uint8_t& { return seen[size_t(y - bounds.top()) * size_t(w) + size_t(x - bounds.left())]; };
  std::vector<QPoint> stack{QPoint(p.X, p.Y)};
  std::vector<QRect> spans;
  while (!stack.empty()) {
    const QPoint s = stack.back();
    stack.pop_back();
    // Neighbours are pushed without testing their colour, and a pixel may be pushed from more than
    // one side before its turn, so both tests happen here.
    if (at(s.x(), s.y()) || !inside(s.x(), s.y())) continue;
    int l = s.x(), r = s.x();
    while (l > bounds.left() && !at(l - 1, s.y()) && inside(l - 1, s.y())) --l;
    while (r < bounds.right() && !at(r + 1, s.y()) && inside(r + 1, s.y())) ++r;
    for (int x = l; x <= r; ++x) {
      // The whole run is marked at once, and the pixels above and below it are queued so that the
      // fill can go round corners.
      at(x, s.y()) = 1;
      for (int ny : {s.y() - 1, s.y() + 1})
        if (ny >= bounds.top() && ny <= bounds.bottom() && !at(x, ny)) stack.push_back(QPoint(x, ny));
    }
    spans.push_back(QRect(l, s.y(), r - l + 1, 1));
  }
  (void)h;
  // A clear brush has no pattern to paint with, so a solid one in its colour takes its place.
  const QBrush brush = FPainter.brush().style() == Qt::NoBrush ? QBrush(FPainter.brush().color()) : FPainter.brush();
  for (const QRect& span : spans) FPainter.fillRect(span, brush);
}

namespace {
int QtCanvasTextFlags(TZtTextFormat f) {
  int flags = 0;
  // Right wins over centre, and below bottom wins over vertical centre, when both bits are set.
  // With neither bit the text sits left and top.
  flags |= (f & tfZtRight) ? Qt::AlignRight : (f & tfZtCenter) ? Qt::AlignHCenter : Qt::AlignLeft;
  flags |= (f & tfZtBottom) ? Qt::AlignBottom : (f & tfZtVerticalCenter) ? Qt::AlignVCenter : Qt::AlignTop;
  if (f & tfZtWordBreak) flags |= Qt::TextWordWrap;
  if (f & tfZtSingleLine) flags |= Qt::TextSingleLine;
  if (f & tfZtNoClip) flags |= Qt::TextDontClip;
  return flags;
}
} // namespace

// Either measures or draws. With tfZtCalcRect it only resizes r and paints nothing; otherwise r
// stays as it is. The text is shortened on a local copy, so the caller's string keeps its full
// length.
void TZtQtCanvasTarget::TextRect(TRect& r, std::string& text, TZtTextFormat format) {
  const int flags = QtCanvasTextFlags(format);
  QString s = QString::fromStdString(text);
  const QRect box(r.Left, r.Top, r.Width(), r.Height());
  if ((format & tfZtEndEllipsis) && !(format & tfZtCalcRect))
    s = FPainter.fontMetrics().elidedText(s, Qt::ElideRight, std::max(0, box.width()));
  if (format & tfZtCalcRect) {
    // The box's width is the limit for word wrapping. The top left corner stays put: {10, 10, 110,
    // 30} with a need of 42 by 16 becomes {10, 10, 52, 26}.
    const QRect need = FPainter.fontMetrics().boundingRect(box, flags, s);
    r.Right = r.Left + need.width();
    r.Bottom = r.Top + need.height();
    return;
  }
  FPainter.save();
  FPainter.setPen(ToQColor(FFontColor));
  // IntersectClip narrows a clip already in force instead of replacing it; restore then brings the
  // old one back.
  if (!(format & tfZtNoClip)) FPainter.setClipRect(box, Qt::IntersectClip);
  FPainter.drawText(box, flags, s);
  FPainter.restore();
}

// Places the text at p, which may lie outside r, and lets the clip cut off what sticks out. The
// fill comes before the text so that it doesn't cover it. Unlike TextOut, it doesn't apply the
// orientation.
void TZtQtCanvasTarget::TextRect(const TRect& r, TPoint p, const std::string& text) {
  const QRect box(r.Left, r.Top, r.Width(), r.Height());
  FPainter.save();
  FPainter.setClipRect(box, Qt::IntersectClip);
  // The rectangle is filled with the brush unless it is clear, as behind the text of a label.
  if (FBrushStyle != TZtBrushStyle::Clear) FPainter.fillRect(box, FPainter.brush());
  FPainter.setPen(ToQColor(FFontColor));
  FPainter.drawText(QPoint(p.X, p.Y + FPainter.fontMetrics().ascent()), QString::fromStdString(text));
  FPainter.restore();
}

} // namespace hulvane
