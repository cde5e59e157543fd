/*
 * Stands in for the viewer, its rubber band, the drawing surface and the tool frame, so that
 * editor tools can be run without a window. Input given in picture coordinates is turned into
 * client positions and passed to the attached tool, which calls back into the fake view for bands,
 * cursors and repaints. Drawing ends up as lines of text in the recording target. View and canvas
 * share one scale and origin, so a recorded position can be worked out from a picture point. A
 * tool must be attached before input is sent.
 */
#pragma once
// A viewer at a fixed zoom for driving the picture editor's tools, and a canvas surface that
// records what the editor and the tools draw.
#include <cmath>
#include <string>
#include <vector>

#include "controls/ZtCanvas.h"
#include "images/editor/BitmapEditor.h"

namespace hulvane::images::testing {

class TFakeView;

// The viewer's rubber band: the anchor and the last point it was moved to, normalised.
class TFakeBand : public TZtViewSelection {
public:
  TFakeBand(TFakeView& AView, int X, int Y) : FView(AView), Anchor{X, Y}, Last{X, Y} {}
  // Defined below the view, whose complete type it needs. It clears the view's pointer, so a null
  // Band shows that the tool has released it, and the view must outlive the band.
  ~TFakeBand() override;
  TRect DoSelection(int X, int Y) override {
    Last = {X, Y};
    return Band();
  }
  // Like the real viewer the band ends where it was last drawn.
  TRect EndSelection(int, int) override { return Band(); }
  TRect Band() const {
    return {std::min(Anchor.X, Last.X), std::min(Anchor.Y, Last.Y), std::max(Anchor.X, Last.X),
            std::max(Anchor.Y, Last.Y)};
  }

private:
  TFakeView& FView;
  TPoint Anchor, Last;
};

// Two client pixels per picture pixel; the picture's top-left corner at client (10, 20).
class TFakeView : public IZtViewInterface {
public:
  TFakeView() = default;
  // Like the real viewer it lets its tool go.
  ~TFakeView() override { SetEditor(nullptr); }
  // A copy would hold the same raw tool and band pointers, and its destructor would detach a tool
  // it was never attached to.
  TFakeView(const TFakeView&) = delete;
  TFakeView& operator=(const TFakeView&) = delete;

  // A double, so that dividing by it keeps halves: client x 31 is (31 - 10) / 2 = 10.5 in the
  // picture.
  static constexpr double Scale = 2;
  static constexpr int OriginX = 10, OriginY = 20;

  TPointF ScreenToWorld(TPoint p) const override { return {(p.X - OriginX) / Scale, (p.Y - OriginY) / Scale}; }
  TPointF ScreenToWorld(int x, int y) const override { return ScreenToWorld(TPoint{x, y}); }
  TRectF ScreenToWorld(const TRect& r) const override {
    const TPointF a = ScreenToWorld(r.Left, r.Top), b = ScreenToWorld(r.Right, r.Bottom);
    return {a.X, a.Y, b.X, b.Y};
  }
  TPoint WorldToScreen(TPointF p) const override {
    // Rounding to whole client pixels keeps half picture pixels but nothing finer: 10.25 gives
    // 30.5, rounded to 31, which reads back as 10.5.
    return {int(std::lround(p.X * Scale + OriginX)), int(std::lround(p.Y * Scale + OriginY))};
  }
  TRect WorldToScreen(const TRectF& r) const override {
    const TPoint a = WorldToScreen(TPointF{r.Left, r.Top}), b = WorldToScreen(TPointF{r.Right, r.Bottom});
    return {a.X, a.Y, b.X, b.Y};
  }
  TZtViewSelection* BeginSelection(int x, int y) override {
    // A second call while a band exists returns that band with its old anchor and ignores the new
    // point. The view does not delete the band; the caller has to.
    if (Band == nullptr)
      Band = new TFakeBand(*this, x, y);
    return Band;
  }
  int HandleSize() const override { return 5; }
  void InvalidateViewer() override { ++Invalidates; }
  void InvalidateExtents() override { ++Invalidates; }
  void PaintViewer() override { ++Paints; }
  void SetViewCursor(int cursor) override { Cursor = cursor; }
  int GetViewCursor() const override { return Cursor; }
  void ClearEditor(IZtEditorInterface* editor) override {
    // A tool that has already been replaced must not remove its successor, so the request counts
    // only if it names the attached one.
    if (editor != nullptr && editor == Editor)
      SetEditor(nullptr);
  }
  void SetEditor(IZtEditorInterface* AEditor) {
    if (AEditor == Editor)
      return;
    // The old tool is detached while Editor still points to it, and the new one is attached once
    // Editor points to it, so calls back into the view find a matching pointer. Setting the same
    // tool again does neither.
    if (Editor != nullptr)
      Editor->Detach(*this);
    Editor = AEditor;
    if (Editor != nullptr)
      Editor->Attach(*this);
  }

  // Client position of a picture point.
  static TPoint At(double X, double Y) { return {int(std::lround(X * Scale + OriginX)), int(std::lround(Y * Scale + OriginY))}; }

  // Input in picture coordinates, through the client position as the viewer passes it.
  void Press(double X, double Y, TMouseButton Button = mbLeft) {
    const TPoint P = At(X, Y);
    // Buttons other than the left are reported with the right button's shift state.
    Editor->MouseDown(Button, TShiftState{Button == mbLeft ? ssLeft : ssRight}, P.X, P.Y, *this);
  }
  void MoveHeld(double X, double Y) {
    const TPoint P = At(X, Y);
    Editor->MouseMove(TShiftState{ssLeft}, P.X, P.Y, *this);
  }
  void Hover(double X, double Y) {
    const TPoint P = At(X, Y);
    Editor->MouseMove(TShiftState{}, P.X, P.Y, *this);
  }
  void Release(double X, double Y, TMouseButton Button = mbLeft) {
    const TPoint P = At(X, Y);
    Editor->MouseUp(Button, TShiftState{}, P.X, P.Y, *this);
  }
  // Press, two moves and release.
  void Drag(double X0, double Y0, double X1, double Y1) {
    Press(X0, Y0);
    // The half-way stop matters for tools that change their state at each move: a crop rectangle
    // trimmed here goes on at its trimmed size.
    MoveHeld((X0 + X1) / 2, (Y0 + Y1) / 2);
    MoveHeld(X1, Y1);
    Release(X1, Y1);
  }
  void Key(uint16_t AKey) {
    uint16_t K = AKey;
    Editor->KeyDown(K, TShiftState{}, *this);
  }

  IZtEditorInterface* Editor = nullptr;
  TFakeBand* Band = nullptr; // owned by the tool that asked for it
  // Counts repaint requests and extents changes together; tests compare it before and after a
  // call.
  int Invalidates = 0;
  int Paints = 0;
  int Cursor = -1;
};

inline TFakeBand::~TFakeBand() { FView.Band = nullptr; }

// A surface that records the drawing calls with the pen and brush state of the moment.
class TRecordingTarget : public IZtCanvasTarget {
public:
  // Filled by LineTo, Rectangle and StretchDraw alone; the other drawing calls do nothing, so they
  // do not show in a count of entries.
  std::vector<std::string> Calls;
  // The pixels of the last picture drawn, 0xFFRRGGBB.
  std::vector<uint32_t> Pixels;
  TZtColor Pen = clZtBlack, Brush = clZtWhite;
  TZtPenStyle PenStyleValue = TZtPenStyle::Solid;
  TZtBrushStyle BrushStyleValue = TZtBrushStyle::Solid;
  TPoint PenAt;

  static std::string Str(const TRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
  }
  std::string State() const {
    // Gives two-way answers: a pen that is not dotted reads as solid, one that is not white as
    // black, and a brush that is not clear as filled.
    return std::string(PenStyleValue == TZtPenStyle::Dot ? " dot" : " solid") + (Pen == clZtWhite ? " white" : " black") +
           (BrushStyleValue == TZtBrushStyle::Clear ? " clear" : " filled");
  }
  void MoveTo(TPoint p) override { PenAt = p; }
  void LineTo(TPoint p) override {
    Calls.push_back("Line " + Str({PenAt.X, PenAt.Y, p.X, p.Y}) + State());
    PenAt = p;
  }
  TPoint PenPos() const override { return PenAt; }
  void SetPenPos(TPoint p) override { PenAt = p; }
  TZtColor GetPixel(TPoint) const override { return 0; }
  void SetPixel(TPoint, TZtColor) override {}
  TRect ClipRect() const override { return {0, 0, 1000, 1000}; }
  void Rectangle(const TRect& r) override { Calls.push_back("Rectangle " + Str(r) + State()); }
  void Ellipse(const TRect&) override {}
  void RoundRect(const TRect&, TPoint) override {}
  void FillRect(const TRect&) override {}
  void FrameRect(const TRect&) override {}
  void Polygon(const std::vector<TPoint>&) override {}
  void Polyline(const std::vector<TPoint>&) override {}
  void TextOut(TPoint, const std::string&) override {}
  TPoint TextExtent(const std::string&) const override { return {}; }
  TZtCanvasOrientation CanvasOrientation() const override { return TZtCanvasOrientation::coLeftToRight; }
  void Arc(const TRect&, TPoint, TPoint) override {}
  void ArcTo(const TRect&, TPoint, TPoint) override {}
  void Chord(const TRect&, TPoint, TPoint) override {}
  void Pie(const TRect&, TPoint, TPoint) override {}
  void AngleArc(TPoint, int, float, float) override {}
  void PolyBezier(const std::vector<TPoint>&) override {}
  void PolyBezierTo(const std::vector<TPoint>&) override {}
  void BrushCopy(const TRect&, const IZtCanvasGraphic&, const TRect&, TZtColor) override {}
  void StretchDraw(const TRect& r, const IZtCanvasGraphic& g) override {
    Calls.push_back("Picture " + std::to_string(g.Width()) + "x" + std::to_string(g.Height()) + " at " + Str(r));
    g.RgbPixels(Pixels);
  }
  void Draw(TPoint, const IZtCanvasGraphic&, uint8_t) override {}
  void DrawFocusRect(const TRect&) override {}
  void FloodFill(TPoint, TZtColor, TZtFillStyle) override {}
  void TextRect(TRect&, std::string&, TZtTextFormat) override {}
  void TextRect(const TRect&, TPoint, const std::string&) override {}
  TZtColor PenColor() const override { return Pen; }
  void SetPenColor(TZtColor c) override { Pen = c; }
  TZtPenStyle PenStyle() const override { return PenStyleValue; }
  void SetPenStyle(TZtPenStyle s) override { PenStyleValue = s; }
  int PenWidth() const override { return 1; }
  void SetPenWidth(int) override {}
  TZtColor BrushColor() const override { return Brush; }
  void SetBrushColor(TZtColor c) override { Brush = c; }
  TZtBrushStyle BrushStyle() const override { return BrushStyleValue; }
  void SetBrushStyle(TZtBrushStyle s) override { BrushStyleValue = s; }
  std::string FontName() const override { return {}; }
  void SetFontName(const std::string&) override {}
  int FontSize() const override { return 8; }
  void SetFontSize(int) override {}
  int FontHeight() const override { return 8; }
  void SetFontHeight(int) override {}
  int FontOrientation() const override { return 0; }
  void SetFontOrientation(int) override {}
  uint8_t FontStyle() const override { return 0; }
  void SetFontStyle(uint8_t) override {}
  TZtColor FontColor() const override { return 0; }
  void SetFontColor(TZtColor) override {}
};

// A canvas over a recording surface mapping picture pixels as the fake viewer does.
struct TRecordingCanvas {
  // Declared before the canvas, which takes its address on construction and has to be destroyed
  // first.
  TRecordingTarget Target;
  TZtCanvas Canvas{&Target};
  TRecordingCanvas() {
    // Maps picture (10, 20) to client (30, 60), just as the view's At does.
    Canvas.SetTransformation(TZtMatrix::ScaleTranslate(TFakeView::Scale, TFakeView::Scale, TFakeView::OriginX,
                                                       TFakeView::OriginY));
  }
};

// A frame that records what its tool asks of it.
struct TRecordingFrame : TZtFrameBase {
  int Updates = 0;
  int Closes = 0;
  TRecordingFrame() {
    // The handler captures this frame's address, so a copy of the frame would count its closes in
    // the original.
    OnClose = [this](TZtFrameBase*) { ++Closes; };
  }
  void UpdateFrame() override { ++Updates; }
};

} // namespace hulvane::images::testing
