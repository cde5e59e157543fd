#pragma once
// A drawing surface in world coordinates: every position is mapped through a row-vector affine
// matrix before it reaches the target surface, so that tools draw in image pixels whatever the
// zoom and scroll position of the viewer that shows them.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ScreenGeometry.h"
#include "view3d/contracts/ScreenTypes.h"

namespace hulvane {

struct TPointF {
  double X = 0;
  double Y = 0;
  bool operator==(const TPointF&) const = default;
};

struct TRectF {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TRectF&) const = default;
};

// 3x3 single-precision affine matrix, row-vector convention: (x, y) maps to
// (x*M[0][0] + y*M[1][0] + M[2][0], x*M[0][1] + y*M[1][1] + M[2][1]); the third column stays 0,0,1.
struct TZtMatrix {
  float M[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  static TZtMatrix Identity() { return {}; }
  static TZtMatrix ScaleTranslate(double sx, double sy, double tx, double ty);
  TPointF Transform(double x, double y) const;
  // The ordinary inverse; a singular matrix inverts to the identity so that mapping back never
  // produces infinities.
  TZtMatrix Inverse() const;
  bool operator==(const TZtMatrix&) const = default;
};

// Maps and rounds each coordinate to the nearest integer, halves to even.
TPoint MapPoint(const TZtMatrix& m, double x, double y);
TRect MapRect(const TZtMatrix& m, const TRect& r); // corner by corner, not normalised

// Colours are 0x00BBGGRR values.
using TZtColor = int32_t;
constexpr TZtColor clZtBlack = 0x000000;
constexpr TZtColor clZtWhite = 0xFFFFFF;
constexpr TZtColor clZtLime = 0x00FF00;
constexpr TZtColor clZtNone = 0x1FFFFFFF;

enum class TZtPenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear };
enum class TZtBrushStyle { Solid, Clear, DiagCross };
enum TZtFontStyle : uint8_t { fsZtBold = 1, fsZtItalic = 2, fsZtUnderline = 4, fsZtStrikeOut = 8 };
enum class TZtCanvasOrientation { coLeftToRight, coRightToLeft };
// Surface: fill the area of the seed's colour; Border: fill up to the given colour.
enum class TZtFillStyle { fsSurface, fsBorder };

// Text layout of TextRect, a set of flags.
using TZtTextFormat = uint32_t;
enum TZtTextFormatFlag : uint32_t {
  tfZtBottom = 1,
  tfZtCalcRect = 2, // measure only: the rectangle grows or shrinks to the text, nothing is drawn
  tfZtCenter = 4,
  tfZtEndEllipsis = 8,
  tfZtNoClip = 16,
  tfZtRight = 32,
  tfZtSingleLine = 64,
  tfZtVerticalCenter = 128,
  tfZtWordBreak = 256,
};

// A picture drawn on a canvas; the target knows its concrete kind.
class IZtCanvasGraphic {
 public:
  virtual ~IZtCanvasGraphic() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // A picture of a kind the target does not know may hand over its pixels, row by row from the
  // top, as 0xFFRRGGBB values; false when it cannot.
  virtual bool RgbPixels(std::vector<uint32_t>& /*APixels*/) const { return false; }
};

// A pen, brush and font as the drawing surface holds them, by value: what Assign copies from and
// AssignTo writes to.
struct TZtPenValues {
  TZtColor Color = clZtBlack;
  TZtPenStyle Style = TZtPenStyle::Solid;
  int Width = 1;
};
struct TZtBrushValues {
  TZtColor Color = clZtWhite;
  TZtBrushStyle Style = TZtBrushStyle::Solid;
};
struct TZtFontValues {
  std::string Name;
  int Size = 8;
  int Orientation = 0; // tenths of a degree
  uint8_t Style = 0;
  TZtColor Color = clZtBlack;
};

// The device surface a canvas draws on, in device pixels.
class IZtCanvasTarget {
 public:
  virtual ~IZtCanvasTarget() = default;
  // False for a surface that takes drawing calls but no pen, brush or font settings.
  virtual bool HasAttributes() const { return true; }
  virtual void MoveTo(TPoint p) = 0;
  virtual void LineTo(TPoint p) = 0;
  virtual TPoint PenPos() const = 0;
  virtual void SetPenPos(TPoint p) = 0;
  virtual TZtColor GetPixel(TPoint p) const = 0;
  virtual void SetPixel(TPoint p, TZtColor c) = 0;
  virtual TRect ClipRect() const = 0;
  virtual void Rectangle(const TRect& r) = 0;
  virtual void Ellipse(const TRect& r) = 0;
  virtual void RoundRect(const TRect& r, TPoint corner) = 0;
  virtual void FillRect(const TRect& r) = 0;
  virtual void FrameRect(const TRect& r) = 0;
  virtual void Polygon(const std::vector<TPoint>& points) = 0;
  virtual void Polyline(const std::vector<TPoint>& points) = 0;
  virtual void TextOut(TPoint p, const std::string& text) = 0;
  virtual TPoint TextExtent(const std::string& text) const = 0;
  virtual void Refresh() {}
  virtual TZtCanvasOrientation CanvasOrientation() const = 0;
  // The ellipse in r, from the radial through start counter-clockwise to the radial through end.
  virtual void Arc(const TRect& r, TPoint start, TPoint end) = 0;
  // As Arc, with a line from the pen position to the arc's start; the pen ends at its end.
  virtual void ArcTo(const TRect& r, TPoint start, TPoint end) = 0;
  virtual void Chord(const TRect& r, TPoint start, TPoint end) = 0;
  virtual void Pie(const TRect& r, TPoint start, TPoint end) = 0;
  // Angles in degrees, counter-clockwise; a line joins the pen position to the arc's start.
  virtual void AngleArc(TPoint centre, int radius, float startAngle, float sweepAngle) = 0;
  // One start point and three points for each cubic segment.
  virtual void PolyBezier(const std::vector<TPoint>& points) = 0;
  // Three points for each segment, from the pen position; the pen ends at the last point.
  virtual void PolyBezierTo(const std::vector<TPoint>& points) = 0;
  // The source part of the bitmap stretched into dest, its pixels of the colour in the brush colour.
  virtual void BrushCopy(const TRect& dest, const IZtCanvasGraphic& bitmap, const TRect& source, TZtColor color) = 0;
  virtual void StretchDraw(const TRect& r, const IZtCanvasGraphic& graphic) = 0;
  // Unscaled, at p, with opacity 0 (invisible) to 255 (opaque).
  virtual void Draw(TPoint p, const IZtCanvasGraphic& graphic, uint8_t opacity) = 0;
  virtual void DrawFocusRect(const TRect& r) = 0;
  virtual void FloodFill(TPoint p, TZtColor color, TZtFillStyle style) = 0;
  // With tfZtCalcRect the rectangle is changed to the text's extent and nothing is drawn.
  virtual void TextRect(TRect& r, std::string& text, TZtTextFormat format) = 0;
  // The text at p, clipped to r.
  virtual void TextRect(const TRect& r, TPoint p, const std::string& text) = 0;

  virtual TZtColor PenColor() const = 0;
  virtual void SetPenColor(TZtColor c) = 0;
  virtual TZtPenStyle PenStyle() const = 0;
  virtual void SetPenStyle(TZtPenStyle s) = 0;
  virtual int PenWidth() const = 0;
  virtual void SetPenWidth(int w) = 0;
  virtual TZtColor BrushColor() const = 0;
  virtual void SetBrushColor(TZtColor c) = 0;
  virtual TZtBrushStyle BrushStyle() const = 0;
  virtual void SetBrushStyle(TZtBrushStyle s) = 0;
  virtual std::string FontName() const = 0;
  virtual void SetFontName(const std::string& n) = 0;
  virtual int FontSize() const = 0;
  virtual void SetFontSize(int s) = 0;
  virtual int FontHeight() const = 0;
  virtual void SetFontHeight(int h) = 0;
  virtual int FontOrientation() const = 0;
  virtual void SetFontOrientation(int o) = 0;
  virtual uint8_t FontStyle() const = 0;
  virtual void SetFontStyle(uint8_t s) = 0;
  virtual TZtColor FontColor() const = 0;
  virtual void SetFontColor(TZtColor c) = 0;
};

class TZtCanvas;

// Wrappers without state of their own: every read and write goes to the owning canvas.
class TZtPen {
 public:
  explicit TZtPen(TZtCanvas& canvas) : FCanvas(canvas) {}
  TZtColor Color() const;
  void SetColor(TZtColor c);
  TZtPenStyle Style() const;
  void SetStyle(TZtPenStyle s);
  int Width() const;
  void SetWidth(int w);
  void Assign(const TZtPen& source); // colour then style, not the width
  void Assign(const TZtPenValues& source);
  void AssignTo(TZtPenValues& dest) const; // colour and style
 private:
  TZtCanvas& FCanvas;
};

class TZtBrush {
 public:
  explicit TZtBrush(TZtCanvas& canvas) : FCanvas(canvas) {}
  TZtColor Color() const;
  void SetColor(TZtColor c);
  TZtBrushStyle Style() const;
  void SetStyle(TZtBrushStyle s);
  void Assign(const TZtBrush& source); // colour then style
  void Assign(const TZtBrushValues& source);
  void AssignTo(TZtBrushValues& dest) const;
 private:
  TZtCanvas& FCanvas;
};

class TZtFont {
 public:
  explicit TZtFont(TZtCanvas& canvas) : FCanvas(canvas) {}
  std::string Name() const;
  void SetName(const std::string& n);
  float Size() const;
  void SetSize(float s);
  float Height() const;
  void SetHeight(float h);
  int Orientation() const;
  void SetOrientation(int o);
  uint8_t Style() const;
  void SetStyle(uint8_t s);
  TZtColor Color() const;
  void SetColor(TZtColor c);
  // Name, size, orientation, style and colour, each written only when it differs.
  void Assign(const TZtFont& source);
  void Assign(const TZtFontValues& source);
  // The same five values, each written only when it differs; the size rounded.
  void AssignTo(TZtFontValues& dest) const;
 private:
  TZtCanvas& FCanvas;
};

class TZtCanvas {
 public:
  explicit TZtCanvas(IZtCanvasTarget* target = nullptr);
  TZtCanvas(const TZtCanvas&) = delete;
  TZtCanvas& operator=(const TZtCanvas&) = delete;
  virtual ~TZtCanvas() = default;

  IZtCanvasTarget* Canvas() const { return FCanvas; }
  void SetCanvas(IZtCanvasTarget* target) { FCanvas = target; }
  TZtPen& Pen() { return FPen; }
  TZtBrush& Brush() { return FBrush; }
  TZtFont& Font() { return FFont; }

  const TZtMatrix& Transformation() const { return FTransformation; }
  const TZtMatrix& InvTransformation() const { return FInvTransformation; }
  void SetTransformation(const TZtMatrix& m);

  TPoint ToDevice(double x, double y) const { return MapPoint(FTransformation, x, y); }
  TPoint ToWorld(double x, double y) const { return MapPoint(FInvTransformation, x, y); }
  // A size (not a position): through the linear part of the transformation only.
  TPoint SizeToDevice(double cx, double cy) const;

  // A target that takes pen, brush and font settings is attached.
  bool HasHandle() const { return Styled() != nullptr; }

  // These raise when there is no target.
  TZtCanvasOrientation CanvasOrientation() const;
  TRect ClipRect() const;
  TPoint PenPos() const;
  void SetPenPos(TPoint p);
  TZtColor GetPixel(int x, int y) const;
  void SetPixel(int x, int y, TZtColor c);

  // Drawing quietly does nothing without a target.
  void MoveTo(int x, int y);
  void MoveTo(TPoint p) { MoveTo(p.X, p.Y); }
  void MoveTo(TPointF p);
  void LineTo(int x, int y);
  void LineTo(TPoint p) { LineTo(p.X, p.Y); }
  void LineTo(TPointF p);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Ellipse(int x1, int y1, int x2, int y2);
  // The corner size is a size: it scales with the transformation but does not move.
  void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
  // Bounding rectangle (x1, y1)-(x2, y2), start radial through (x3, y3), end through (x4, y4).
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  // The radius scales with the transformation; the angles pass unchanged.
  void AngleArc(int x, int y, uint32_t radius, float startAngle, float sweepAngle);
  void FillRect(const TRect& r);
  void FrameRect(const TRect& r);
  void DrawFocusRect(const TRect& r);
  void Polygon(const std::vector<TPoint>& points);
  void Polyline(const std::vector<TPoint>& points);
  void PolyBezier(const std::vector<TPoint>& points);
  void PolyBezierTo(const std::vector<TPoint>& points);
  void BrushCopy(const TRect& dest, const IZtCanvasGraphic& bitmap, const TRect& source, TZtColor color);
  // Stretched into the mapped world rectangle (x, y, x + width, y + height): it scales.
  void Draw(int x, int y, const IZtCanvasGraphic& graphic);
  // At the mapped position, at its natural size.
  void Draw(int x, int y, const IZtCanvasGraphic& graphic, uint8_t opacity);
  void StretchDraw(const TRect& r, const IZtCanvasGraphic& graphic);
  void FloodFill(int x, int y, TZtColor color, TZtFillStyle style);
  void TextOut(int x, int y, const std::string& text);
  // The rectangle goes to the device and the target's (possibly changed) rectangle comes back
  // through the inverse.
  void TextRect(TRect& r, std::string& text, TZtTextFormat format);
  void TextRect(const TRect& r, int x, int y, const std::string& text);
  // The target's extent as a size through the transformation; (0, 0) without a target.
  TPoint TextExtent(const std::string& text) const;
  void Refresh();

  virtual void SetEditHandleStyle(bool selected);
  virtual void EditHandle(TPoint p, bool selected);
  virtual void EditHandle(TPointF p, bool selected);

  // Accessors with their defaults when there is no target taking attributes.
  TZtColor GetPenColor() const;
  TZtColor GetBrushColor() const;
  TZtPenStyle GetPenStyle() const;
  TZtBrushStyle GetBrushStyle() const;
  int GetPenWidth() const;
  std::string GetFontName() const;
  float GetFontSize() const;
  float GetFontHeight() const;
  uint8_t GetFontStyle() const;
  int GetFontOrientation() const;
  TZtColor GetFontColor() const;
  void SetPenColor(TZtColor c);
  void SetBrushColor(TZtColor c);
  void SetPenStyle(TZtPenStyle s);
  void SetBrushStyle(TZtBrushStyle s);
  void SetPenWidth(int w);
  void SetFontName(const std::string& n);
  void SetFontSize(float s);
  void SetFontHeight(float h);
  void SetFontStyle(uint8_t s);
  void SetFontOrientation(int o);
  void SetFontColor(TZtColor c);

 private:
  IZtCanvasTarget* Styled() const { return FCanvas && FCanvas->HasAttributes() ? FCanvas : nullptr; }
  TRect Mapped(const TRect& r) const { return MapRect(FTransformation, r); }
  std::vector<TPoint> Mapped(const std::vector<TPoint>& points) const;

  IZtCanvasTarget* FCanvas = nullptr; // never owned
  TZtPen FPen;
  TZtBrush FBrush;
  TZtFont FFont;
  TZtMatrix FTransformation;
  TZtMatrix FInvTransformation;
};

// A rubber-band selection handed out by a viewer to a tool.
class TZtViewSelection {
 public:
  virtual ~TZtViewSelection() = default;
  virtual TRect DoSelection(int x, int y) = 0;
  virtual TRect EndSelection(int x, int y) = 0;
};

class IZtEditorInterface;

// The cursors a tool asks the viewer for (SetViewCursor), numbered as the toolkit's standard shapes.
enum TZtViewCursor : int { vcArrow = 0, vcCross = 2, vcSizeAll = 9 };

// The viewer as an editing tool sees it. Screen points are the viewer's client coordinates.
class IZtViewInterface {
 public:
  virtual ~IZtViewInterface() = default;
  virtual TPointF ScreenToWorld(TPoint p) const = 0;
  virtual TPointF ScreenToWorld(int x, int y) const = 0;
  virtual TRectF ScreenToWorld(const TRect& r) const = 0;
  virtual TPoint WorldToScreen(TPointF p) const = 0;
  virtual TRect WorldToScreen(const TRectF& r) const = 0;
  // The viewer keeps one selection at a time; the tool deletes it when done.
  virtual TZtViewSelection* BeginSelection(int x, int y) = 0;
  virtual int HandleSize() const = 0;
  virtual void InvalidateViewer() = 0;
  virtual void InvalidateExtents() = 0;
  virtual void PaintViewer() = 0;
  virtual void SetViewCursor(int cursor) = 0;
  virtual int GetViewCursor() const = 0;
  virtual void ClearEditor(IZtEditorInterface* editor) = 0;
};

// An editing tool as the viewer sees it; X and Y are client coordinates of the viewer.
class IZtEditorInterface {
 public:
  virtual ~IZtEditorInterface() = default;
  virtual void Attach(IZtViewInterface& view) = 0;
  virtual void Detach(IZtViewInterface& view) = 0;
  virtual void MouseMove(TShiftState shift, int x, int y, IZtViewInterface& view) = 0;
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y, IZtViewInterface& view) = 0;
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y, IZtViewInterface& view) = 0;
  virtual void MouseEnter(IZtViewInterface& view) = 0;
  virtual void MouseLeave(IZtViewInterface& view) = 0;
  virtual void KeyDown(uint16_t& key, TShiftState shift, IZtViewInterface& view) = 0;
  virtual void KeyUp(uint16_t& key, TShiftState shift, IZtViewInterface& view) = 0;
  virtual void KeyPress(char& key, IZtViewInterface& view) = 0;
};

} // namespace hulvane
