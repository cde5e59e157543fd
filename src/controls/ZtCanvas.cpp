/*
 * Passes drawing calls in world coordinates on to a target surface that works in device pixels. A
 * position or rectangle goes through FTransformation and is rounded just before the call; PenPos
 * and the measuring TextRect bring results back through FInvTransformation, which
 * SetTransformation keeps in step. The pen, brush and font objects hold no values: their calls
 * come back to the canvas accessors, which reach the target only if it accepts attributes. A
 * target must therefore be attached before settings are made. Without one, drawing is skipped,
 * while the state and pixel queries throw.
 */
#include "controls/ZtCanvas.h"

#include <cmath>
#include <cstdlib>

#include "foundation/Exception.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

// Scales first and then moves, because the offsets sit in the third row. With scales 2, 2 and
// offsets 10, 20, the point (3, 4) becomes (16, 28). The entries not set here keep their identity
// values from the member initialiser.
TZtMatrix TZtMatrix::ScaleTranslate(double sx, double sy, double tx, double ty) {
  TZtMatrix m;
  m.M[0][0] = static_cast<float>(sx);
  m.M[1][1] = static_cast<float>(sy);
  m.M[2][0] = static_cast<float>(tx);
  m.M[2][1] = static_cast<float>(ty);
  return m;
}

// The third column is not read and there is no division by a third coordinate, so only affine
// matrices map correctly. The sums are done in double although the entries are float.
TPointF TZtMatrix::Transform(double x, double y) const {
  return {x * M[0][0] + y * M[1][0] + M[2][0], x * M[0][1] + y * M[1][1] + M[2][1]};
}

// Divides the transposed cofactors by the determinant, working in double and narrowing only the
// results. For scale 2 with offsets 10 and 20 the determinant is 4, the diagonal becomes 0.5 and
// the offsets become -5 and -10, so (16, 28) goes back to (3, 4).
TZtMatrix TZtMatrix::Inverse() const {
  const double a = M[0][0], b = M[0][1], c = M[0][2];
  const double d = M[1][0], e = M[1][1], f = M[1][2];
  const double g = M[2][0], h = M[2][1], i = M[2][2];
  // The cofactors of the first row serve twice: they expand the determinant and then fill the
  // first column of the result.
  const double c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
  const double det = a * c00 + b * c01 + c * c02;
  // NaN compares unequal to 0, so the finite test is needed to catch it. With a zero scale the
  // caller gets the identity, and mapping back then returns device coordinates unchanged.
  if (det == 0 || !std::isfinite(det)) return Identity();
  TZtMatrix r;
  const double inv = 1.0 / det;
  r.M[0][0] = static_cast<float>(c00 * inv);
  r.M[0][1] = static_cast<float>(-(b * i - c * h) * inv);
  r.M[0][2] = static_cast<float>((b * f - c * e) * inv);
  r.M[1][0] = static_cast<float>(c01 * inv);
  r.M[1][1] = static_cast<float>((a * i - c * g) * inv);
  r.M[1][2] = static_cast<float>(-(a * f - c * d) * inv);
  r.M[2][0] = static_cast<float>(c02 * inv);
  r.M[2][1] = static_cast<float>(-(a * h - b * g) * inv);
  r.M[2][2] = static_cast<float>((a * e - b * d) * inv);
  return r;
}

TPoint MapPoint(const TZtMatrix& m, double x, double y) {
  const TPointF p = m.Transform(x, y);
  return {RoundToInteger(static_cast<float>(p.X)), RoundToInteger(static_cast<float>(p.Y))};
}

// Each edge is rounded on its own, so rectangles that share a world edge still share it on the
// device. At scale 0.3, the edges 0, 4, 8 and 12 land on 0, 1, 2 and 4: no gaps, but widths of 1,
// 1 and 2. A negative scale leaves Left greater than Right.
TRect MapRect(const TZtMatrix& m, const TRect& r) {
  const TPoint a = MapPoint(m, r.Left, r.Top);
  const TPoint b = MapPoint(m, r.Right, r.Bottom);
  return {a.X, a.Y, b.X, b.Y};
}

// --- wrappers -------------------------------------------------------------------------------

TZtColor TZtPen::Color() const { return FCanvas.GetPenColor(); }
void TZtPen::SetColor(TZtColor c) { FCanvas.SetPenColor(c); }
TZtPenStyle TZtPen::Style() const { return FCanvas.GetPenStyle(); }
void TZtPen::SetStyle(TZtPenStyle s) { FCanvas.SetPenStyle(s); }
int TZtPen::Width() const { return FCanvas.GetPenWidth(); }
void TZtPen::SetWidth(int w) { FCanvas.SetPenWidth(w); }
// The source may belong to another canvas. If that canvas has no target taking attributes, its
// defaults, black and solid, are what gets written here.
void TZtPen::Assign(const TZtPen& source) {
  SetColor(source.Color());
  SetStyle(source.Style());
}
void TZtPen::Assign(const TZtPenValues& source) {
  SetColor(source.Color);
  SetStyle(source.Style);
}
// The Width in dest keeps whatever value it had.
void TZtPen::AssignTo(TZtPenValues& dest) const {
  dest.Color = Color();
  dest.Style = Style();
}

TZtColor TZtBrush::Color() const { return FCanvas.GetBrushColor(); }
void TZtBrush::SetColor(TZtColor c) { FCanvas.SetBrushColor(c); }
TZtBrushStyle TZtBrush::Style() const { return FCanvas.GetBrushStyle(); }
void TZtBrush::SetStyle(TZtBrushStyle s) { FCanvas.SetBrushStyle(s); }
void TZtBrush::Assign(const TZtBrush& source) {
  SetColor(source.Color());
  SetStyle(source.Style());
}
void TZtBrush::Assign(const TZtBrushValues& source) {
  SetColor(source.Color);
  SetStyle(source.Style);
}
void TZtBrush::AssignTo(TZtBrushValues& dest) const {
  dest.Color = Color();
  dest.Style = Style();
}

std::string TZtFont::Name() const { return FCanvas.GetFontName(); }
void TZtFont::SetName(const std::string& n) { FCanvas.SetFontName(n); }
float TZtFont::Size() const { return FCanvas.GetFontSize(); }
void TZtFont::SetSize(float s) { FCanvas.SetFontSize(s); }
float TZtFont::Height() const { return FCanvas.GetFontHeight(); }
void TZtFont::SetHeight(float h) { FCanvas.SetFontHeight(h); }
int TZtFont::Orientation() const { return FCanvas.GetFontOrientation(); }
void TZtFont::SetOrientation(int o) { FCanvas.SetFontOrientation(o); }
uint8_t TZtFont::Style() const { return FCanvas.GetFontStyle(); }
void TZtFont::SetStyle(uint8_t s) { FCanvas.SetFontStyle(s); }
TZtColor TZtFont::Color() const { return FCanvas.GetFontColor(); }
void TZtFont::SetColor(TZtColor c) { FCanvas.SetFontColor(c); }
// Comparing first spares the target setter calls that would change nothing. Height is not copied.
// The sizes can be compared exactly because both come from whole numbers widened to float.
void TZtFont::Assign(const TZtFont& source) {
  if (source.Name() != Name()) SetName(source.Name());
  if (source.Size() != Size()) SetSize(source.Size());
  if (source.Orientation() != Orientation()) SetOrientation(source.Orientation());
  if (source.Style() != Style()) SetStyle(source.Style());
  if (source.Color() != Color()) SetColor(source.Color());
}
void TZtFont::Assign(const TZtFontValues& source) {
  if (source.Name != Name()) SetName(source.Name);
  if (float(source.Size) != Size()) SetSize(float(source.Size));
  if (source.Orientation != Orientation()) SetOrientation(source.Orientation);
  if (source.Style != Style()) SetStyle(source.Style);
  if (source.Color != Color()) SetColor(source.Color);
}
void TZtFont::AssignTo(TZtFontValues& dest) const {
  if (dest.Name != Name()) dest.Name = Name();
  if (const int size = RoundToInteger(Size()); dest.Size != size) dest.Size = size;
  if (dest.Orientation != Orientation()) dest.Orientation = Orientation();
  if (dest.Style != Style()) dest.Style = Style();
  if (dest.Color != Color()) dest.Color = Color();
}

// --- canvas ---------------------------------------------------------------------------------

TZtCanvas::TZtCanvas(IZtCanvasTarget* target) : FCanvas(target), FPen(*this), FBrush(*this), FFont(*this) {}

// Both matrices must change together, or PenPos and TextRect would map back with an outdated
// inverse.
void TZtCanvas::SetTransformation(const TZtMatrix& m) {
  FTransformation = m;
  FInvTransformation = m.Inverse();
}

// Leaves out the offsets in the third row. At scale 2 with offset 10, a width of 5 becomes 10,
// whereas a position of 5 becomes 20. A mirrored axis gives a negative size.
TPoint TZtCanvas::SizeToDevice(double cx, double cy) const {
  const TZtMatrix& m = FTransformation;
  return {RoundToInteger(static_cast<float>(cx * m.M[0][0] + cy * m.M[1][0])),
          RoundToInteger(static_cast<float>(cx * m.M[0][1] + cy * m.M[1][1]))};
}

// Keeps the count and order of the points, which the Bezier calls rely on to group them into
// segments.
std::vector<TPoint> TZtCanvas::Mapped(const std::vector<TPoint>& points) const {
  std::vector<TPoint> mapped;
  mapped.reserve(points.size());
  for (const TPoint& p : points) mapped.push_back(ToDevice(p.X, p.Y));
  return mapped;
}

TZtCanvasOrientation TZtCanvas::CanvasOrientation() const {
  if (!FCanvas) throw Exception("TZtTransformCanvas.GetCanvasOrientation - Target Canvas not defined");
  return FCanvas->CanvasOrientation();
}

// The result stays in device pixels; unlike PenPos, it is not taken through the inverse.
TRect TZtCanvas::ClipRect() const {
  if (!FCanvas) throw Exception("TZtTransformCanvas.GetClipRect - Target Canvas not defined");
  return FCanvas->ClipRect();
}

// Rounding in both directions means the position set is not always the one read back: at scale
// 0.3, x = 4 is stored as 1 and returns as 3.
TPoint TZtCanvas::PenPos() const {
  if (!FCanvas) throw Exception("TZtTransformCanvas.GetPenPos - Target Canvas not defined");
  const TPoint p = FCanvas->PenPos();
  return ToWorld(p.X, p.Y);
}

void TZtCanvas::SetPenPos(TPoint p) {
  if (!FCanvas) throw Exception("TZtCanvas.SetPenPos - Target Canvas not defined");
  FCanvas->SetPenPos(ToDevice(p.X, p.Y));
}

TZtColor TZtCanvas::GetPixel(int x, int y) const {
  if (!FCanvas) throw Exception("TZtCanvas.GetPixel - Target Canvas not defined");
  return FCanvas->GetPixel(ToDevice(x, y));
}

// Colours a single device pixel whatever the scale, so when zoomed in it does not fill the whole
// area of the world pixel.
void TZtCanvas::SetPixel(int x, int y, TZtColor c) {
  if (!FCanvas) throw Exception("TZtCanvas.SetPixel - Target Canvas not defined");
  FCanvas->SetPixel(ToDevice(x, y), c);
}

void TZtCanvas::MoveTo(int x, int y) {
  if (FCanvas) FCanvas->MoveTo(ToDevice(x, y));
}
// The fraction survives until after the mapping: at scale 4, x = 2.25 reaches device 9, while the
// integer overload with 2 reaches 8.
void TZtCanvas::MoveTo(TPointF p) {
  if (FCanvas) FCanvas->MoveTo(ToDevice(p.X, p.Y));
}
void TZtCanvas::LineTo(int x, int y) {
  if (FCanvas) FCanvas->LineTo(ToDevice(x, y));
}
void TZtCanvas::LineTo(TPointF p) {
  if (FCanvas) FCanvas->LineTo(ToDevice(p.X, p.Y));
}
void TZtCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (FCanvas) FCanvas->Rectangle(Mapped({x1, y1, x2, y2}));
}
void TZtCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (FCanvas) FCanvas->Ellipse(Mapped({x1, y1, x2, y2}));
}
void TZtCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
  if (FCanvas) FCanvas->RoundRect(Mapped({x1, y1, x2, y2}), SizeToDevice(x3, y3));
}
// The two radial points are positions like the box corners, so they take the full mapping, offsets
// included.
void TZtCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (FCanvas) FCanvas->Arc(Mapped({x1, y1, x2, y2}), ToDevice(x3, y3), ToDevice(x4, y4));
}
void TZtCanvas::ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (FCanvas) FCanvas->ArcTo(Mapped({x1, y1, x2, y2}), ToDevice(x3, y3), ToDevice(x4, y4));
}
void TZtCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (FCanvas) FCanvas->Chord(Mapped({x1, y1, x2, y2}), ToDevice(x3, y3), ToDevice(x4, y4));
}
void TZtCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (FCanvas) FCanvas->Pie(Mapped({x1, y1, x2, y2}), ToDevice(x3, y3), ToDevice(x4, y4));
}
// Only the x part of the mapped radius is used, so unequal scales still give a circle: radius 10
// under scales -2 and 3 becomes 20.
void TZtCanvas::AngleArc(int x, int y, uint32_t radius, float startAngle, float sweepAngle) {
  if (!FCanvas) return;
  // A radius is a length along x: its image under the linear part, whatever the sign of the scale.
  const TPoint r = SizeToDevice(radius, 0);
  FCanvas->AngleArc(ToDevice(x, y), std::abs(r.X), startAngle, sweepAngle);
}
void TZtCanvas::DrawFocusRect(const TRect& r) {
  if (FCanvas) FCanvas->DrawFocusRect(Mapped(r));
}
void TZtCanvas::PolyBezier(const std::vector<TPoint>& points) {
  if (FCanvas) FCanvas->PolyBezier(Mapped(points));
}
void TZtCanvas::PolyBezierTo(const std::vector<TPoint>& points) {
  if (FCanvas) FCanvas->PolyBezierTo(Mapped(points));
}
// Only dest is mapped; source selects pixels inside the bitmap and does not depend on the zoom.
void TZtCanvas::BrushCopy(const TRect& dest, const IZtCanvasGraphic& bitmap, const TRect& source, TZtColor color) {
  if (FCanvas) FCanvas->BrushCopy(Mapped(dest), bitmap, source, color);
}
// The graphic's own size is taken as world units, so a 10 by 10 picture covers 20 by 20 device
// pixels at scale 2.
void TZtCanvas::Draw(int x, int y, const IZtCanvasGraphic& graphic) {
  if (FCanvas) FCanvas->StretchDraw(Mapped({x, y, x + graphic.Width(), y + graphic.Height()}), graphic);
}
// Only the position is mapped, so opacity 255 does not match the overload above unless the scale
// is 1.
void TZtCanvas::Draw(int x, int y, const IZtCanvasGraphic& graphic, uint8_t opacity) {
  if (FCanvas) FCanvas->Draw(ToDevice(x, y), graphic, opacity);
}
void TZtCanvas::StretchDraw(const TRect& r, const IZtCanvasGraphic& graphic) {
  if (FCanvas) FCanvas->StretchDraw(Mapped(r), graphic);
}
void TZtCanvas::FloodFill(int x, int y, TZtColor color, TZtFillStyle style) {
  if (FCanvas) FCanvas->FloodFill(ToDevice(x, y), color, style);
}
// The target works on a local device copy, and r is rewritten from it even when the target leaves
// it alone. Rounding both ways can therefore shift the edges slightly. The text is passed by
// reference, so the target may change it too.
void TZtCanvas::TextRect(TRect& r, std::string& text, TZtTextFormat format) {
  if (!FCanvas) return;
  TRect device = Mapped(r);
  FCanvas->TextRect(device, text, format);
  r = MapRect(FInvTransformation, device);
}
void TZtCanvas::TextRect(const TRect& r, int x, int y, const std::string& text) {
  if (FCanvas) FCanvas->TextRect(Mapped(r), ToDevice(x, y), text);
}
void TZtCanvas::FillRect(const TRect& r) {
  if (FCanvas) FCanvas->FillRect(Mapped(r));
}
void TZtCanvas::FrameRect(const TRect& r) {
  if (FCanvas) FCanvas->FrameRect(Mapped(r));
}
void TZtCanvas::Polygon(const std::vector<TPoint>& points) {
  if (FCanvas) FCanvas->Polygon(Mapped(points));
}
void TZtCanvas::Polyline(const std::vector<TPoint>& points) {
  if (FCanvas) FCanvas->Polyline(Mapped(points));
}
// Only the position follows the transformation; the font size is not scaled.
void TZtCanvas::TextOut(int x, int y, const std::string& text) {
  if (FCanvas) FCanvas->TextOut(ToDevice(x, y), text);
}
TPoint TZtCanvas::TextExtent(const std::string& text) const {
  if (!FCanvas) return {};
  const TPoint e = FCanvas->TextExtent(text);
  return SizeToDevice(e.X, e.Y);
}
void TZtCanvas::Refresh() {
  if (FCanvas) FCanvas->Refresh();
}

// These settings go to the target and remain there after the handle is drawn, so a caller that
// needs its own pen and brush must set them again.
void TZtCanvas::SetEditHandleStyle(bool selected) {
  FPen.SetWidth(1);
  FBrush.SetStyle(TZtBrushStyle::Solid);
  FBrush.SetColor(selected ? clZtLime : clZtBlack);
  FPen.SetStyle(TZtPenStyle::Solid);
  FPen.SetColor(selected ? clZtBlack : clZtWhite);
}

// Forwards to the virtual floating-point overload, so a subclass that overrides only that one
// changes both.
void TZtCanvas::EditHandle(TPoint p, bool selected) { EditHandle(TPointF{double(p.X), double(p.Y)}, selected); }

// The rectangle is already in device pixels, so it goes straight to the target; the canvas's own
// Rectangle would map it a second time. A centre at device 100 gives edges at 95 and 105.
void TZtCanvas::EditHandle(TPointF p, bool selected) {
  if (!FCanvas) return;
  SetEditHandleStyle(selected);
  const TPoint d = ToDevice(p.X, p.Y);
  // The handle keeps its device size whatever the zoom.
  FCanvas->Rectangle({d.X - 5, d.Y - 5, d.X + 5, d.Y + 5});
}

// The getters fall back to fixed defaults, so the wrappers can be read without checking HasHandle
// first.
TZtColor TZtCanvas::GetPenColor() const { return Styled() ? Styled()->PenColor() : clZtBlack; }
TZtColor TZtCanvas::GetBrushColor() const { return Styled() ? Styled()->BrushColor() : clZtBlack; }
TZtPenStyle TZtCanvas::GetPenStyle() const { return Styled() ? Styled()->PenStyle() : TZtPenStyle::Solid; }
TZtBrushStyle TZtCanvas::GetBrushStyle() const {
  return Styled() ? Styled()->BrushStyle() : TZtBrushStyle::Solid;
}
int TZtCanvas::GetPenWidth() const { return Styled() ? Styled()->PenWidth() : 1; }
std::string TZtCanvas::GetFontName() const { return Styled() ? Styled()->FontName() : std::string(); }
float TZtCanvas::GetFontSize() const { return Styled() ? float(Styled()->FontSize()) : 8.0f; }
float TZtCanvas::GetFontHeight() const { return Styled() ? float(Styled()->FontHeight()) : 10.0f; }
uint8_t TZtCanvas::GetFontStyle() const { return Styled() ? Styled()->FontStyle() : 0; }
int TZtCanvas::GetFontOrientation() const { return Styled() ? Styled()->FontOrientation() : 0; }
// The fallback is clZtNone rather than black, unlike the pen and brush colours.
TZtColor TZtCanvas::GetFontColor() const { return Styled() ? Styled()->FontColor() : clZtNone; }

// The setters store nothing in the canvas: a value set while no target takes attributes is
// dropped, and is not applied when one is attached later.
void TZtCanvas::SetPenColor(TZtColor c) {
  if (auto* t = Styled()) t->SetPenColor(c);
}
void TZtCanvas::SetBrushColor(TZtColor c) {
  if (auto* t = Styled()) t->SetBrushColor(c);
}
void TZtCanvas::SetPenStyle(TZtPenStyle s) {
  if (auto* t = Styled()) t->SetPenStyle(s);
}
void TZtCanvas::SetBrushStyle(TZtBrushStyle s) {
  if (auto* t = Styled()) t->SetBrushStyle(s);
}
// The width is passed on as given, so lines do not thicken with the zoom.
void TZtCanvas::SetPenWidth(int w) {
  if (auto* t = Styled()) t->SetPenWidth(w);
}
void TZtCanvas::SetFontName(const std::string& n) {
  if (auto* t = Styled()) t->SetFontName(n);
}
// The target holds whole sizes, so 8.6 is passed on as 9, which is also what a target that keeps
// it reports back.
void TZtCanvas::SetFontSize(float s) {
  if (auto* t = Styled()) t->SetFontSize(RoundToInteger(s));
}
void TZtCanvas::SetFontHeight(float h) {
  if (auto* t = Styled()) t->SetFontHeight(RoundToInteger(h));
}
void TZtCanvas::SetFontStyle(uint8_t s) {
  if (auto* t = Styled()) t->SetFontStyle(s);
}
void TZtCanvas::SetFontOrientation(int o) {
  if (auto* t = Styled()) t->SetFontOrientation(o);
}
void TZtCanvas::SetFontColor(TZtColor c) {
  if (auto* t = Styled()) t->SetFontColor(c);
}

} // namespace hulvane
