#pragma once
// The zoomable canvas viewer: shows an image-sized world at one of 41 zoom levels with rulers, a
// pixel grid, guide lines, a rubber band, middle-button panning, wheel zoom about the pointer and
// scroll bars. Everything is painted into an off-screen image first. TZtImageView is the concrete
// viewer: the owner paints the image through a TZtCanvas whose transformation maps image pixels to
// client pixels, and an attached editing tool receives the input.
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <functional>
#include <memory>

#include "controls/ZtCanvas.h"
#include "controls/ZtCanvasViewer.h"
#include "controls/ui/ZtControls.h"
#include "controls/ui/ZtQtCanvas.h"
#include "foundation/ZtColors.h"

namespace hulvane {

class TZtCustomCanvasViewer;

// The rubber band a viewer hands to a tool; the tool deletes it.
class TZtCanvasViewerSelection : public TZtViewSelection {
public:
  explicit TZtCanvasViewerSelection(TZtCustomCanvasViewer* AViewer) : FViewer(AViewer) {}
  ~TZtCanvasViewerSelection() override;
  TRect DoSelection(int X, int Y) override;
  TRect EndSelection(int X, int Y) override;
  void Forget() { FViewer = nullptr; }

private:
  TZtCustomCanvasViewer* FViewer;
};

// The client area is the scroll control's viewport; client coordinates are the viewport's.
class TZtCustomCanvasViewer : public TZtScrollControl, public IZtViewInterface {
public:
  explicit TZtCustomCanvasViewer(QWidget* AParent = nullptr);
  ~TZtCustomCanvasViewer() override;

  IZtEditorInterface* Editor() const { return FEditor; }
  // Detaches the old tool and attaches the new one.
  void SetEditor(IZtEditorInterface* Value);

  // The viewer as a tool sees it.
  TPointF ScreenToWorld(TPoint p) const override;
  TPointF ScreenToWorld(int x, int y) const override { return ScreenToWorld(TPoint{x, y}); }
  TRectF ScreenToWorld(const TRect& r) const override;
  TPoint WorldToScreen(TPointF p) const override;
  TRect WorldToScreen(const TRectF& r) const override;
  TZtViewSelection* BeginSelection(int x, int y) override;
  int HandleSize() const override { return 5; }
  void InvalidateViewer() override { viewport()->update(); }
  void InvalidateExtents() override;
  void PaintViewer() override { viewport()->repaint(); }
  void SetViewCursor(int cursor) override;
  int GetViewCursor() const override { return int(viewport()->cursor().shape()); }
  void ClearEditor(IZtEditorInterface* editor) override;
  void SelectionGone() { FSelection = nullptr; }

  int Zoom() const { return FMapping.Zoom; }
  // Ignored when unchanged or outside -20..20; repaints at once.
  void SetZoom(int Value);
  TPoint LeftTop() const { return {FMapping.FX, FMapping.FY}; }
  void SetLeftTop(TPoint Value);
  int ImageWidth();
  int ImageHeight();
  const TZtViewerMapping& Mapping() const { return FMapping; }
  int ClientWidth() const { return viewport()->width(); }
  int ClientHeight() const { return viewport()->height(); }
  TRect DisplayRect() const { return FMapping.DisplayRect(ClientWidth(), ClientHeight()); }
  bool ShowRuler() const { return FShowRuler; }
  void SetShowRuler(bool Value);
  bool ShowGrid() const { return FShowGrid; }
  void SetShowGrid(bool Value);
  bool ShowGridlines() const { return FShowGridLines; }
  void SetShowGridlines(bool Value);
  TColor RulerBackColor() const { return FRulerBackColor; }
  void SetRulerBackColor(TColor Value);
  TColor RulerLineColor() const { return FRulerLineColor; }
  void SetRulerLineColor(TColor Value);
  // Stored only: guide lines and the pixel grid are drawn inverting what lies under them.
  TColor GridLineColor() const { return FGridLineColor; }
  void SetGridLineColor(TColor Value);
  TZtCanvasViewerGridLines& HorizontalGridLines() { return FHorizontalGridLines; }
  TZtCanvasViewerGridLines& VerticalGridLines() { return FVerticalGridLines; }
  const QImage& ScreenBuffer() const { return FScreenBuffer; }
  // Client position of the ruler markers; -1 per coordinate when none is shown.
  TPoint MarkerPoint() const { return FMousePoint; }

  // Rubber band, client coordinates.
  void BeginDrawRectangle(int X, int Y);
  TRect DoDrawRectangle(int X, int Y);
  TRect EndDrawRectangle(int X, int Y);
  bool Dragging() const { return FMouseAction != maNone; }
  // The rubber band being drawn (normalised client pixels), empty when none is shown.
  const TRect& DragRectangle() const { return FDragRectangle; }

  // Recomputes the ruler thickness and displayed extent and paints the buffer (what a paint does).
  void RebuildScreenBuffer();

  std::function<void()> OnChange;

protected:
  // The image extents (0, 0, width, height); the base gives 500 x 500.
  virtual void GetImageExtents(TRect& ARect);
  // Paints the visible part of the image on the buffer.
  virtual void PaintCanvas(QPainter& Buffer, const TRect& SourceRect, const TRect& DestinationRect) = 0;
  const TZtMatrix& Transformation() const { return FTransformation; }
  void UpdateTransformation();
  QImage& Buffer() { return FScreenBuffer; }

  void Paint(QPainter& Canvas) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void DoScrolling(TScrollBarKind Bar, int Position) override;
  // Enter and leave of the client area (not of the scroll bars).
  bool viewportEvent(QEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;

private:
  enum TMouseAction { maNone, maMiddlePan, maDragRectangle, maDragSelection, maDragGridline };
  void FetchExtents();
  void UpdateDisplayedPixels();
  void UpdateScrollBars();
  void DrawRulers(QPainter& P);
  void DrawRuler(QPainter& P, bool Horizontal, double W0, double W1, int P0, int P1, QRect Area);
  void DrawRulerMarkers(TPoint P);
  // Repaints a part of the client area from the buffer as it is (markers and rubber band).
  void UpdateOverlay(const QRect& Area);
  TZtCanvasViewerGridLine* GridLineAt(TPoint P) const;
  TZtCanvasViewerGridLines& ListOf(const TZtCanvasViewerGridLine& Line);

  TZtViewerMapping FMapping;
  TZtCanvasViewerGridLines FHorizontalGridLines{TZtCanvasViewerGridLineDirection::glHorizontal, FMapping};
  TZtCanvasViewerGridLines FVerticalGridLines{TZtCanvasViewerGridLineDirection::glVertical, FMapping};
  QImage FScreenBuffer;
  TRect FExtents{0, 0, 500, 500};
  bool FExtentsInvalidated = true;
  bool FShowRuler = true;
  bool FShowGrid = true;
  bool FShowGridLines = false;
  TColor FRulerBackColor = clWindow;
  TColor FRulerLineColor = clWindowText;
  TColor FGridLineColor = clBlack;
  TMouseAction FMouseAction = maNone;
  TPoint FMouseDownPoint;
  TPoint FMousePoint{-1, -1};
  TPoint FMouseDownImagePoint;
  float FMouseDownGridPosition = 0;
  Qt::CursorShape FDefaultCursor = Qt::ArrowCursor;
  TZtCanvasViewerGridLine* FDragGridLine = nullptr;
  TRect FDragRectangle;
  QRegion FOverlayRegion; // asked for by UpdateOverlay since the last paint
  bool FRebuild = true; // the paint under way renders the buffer again
  TZtMatrix FTransformation;
  IZtEditorInterface* FEditor = nullptr; // not owned
  TZtCanvasViewerSelection* FSelection = nullptr; // owned by the tool
};

using TZtPaintCanvasEvent = std::function<void(TZtCanvas& Canvas, const TRect& SourceRect, const TRect& DestinationRect)>;
using TZtGetImageSizeEvent = std::function<void(int& AImageWidth, int& AImageHeight)>;

class TZtImageView : public TZtCustomCanvasViewer {
public:
  explicit TZtImageView(QWidget* AParent = nullptr) : TZtCustomCanvasViewer(AParent) {}

  // For paint handlers: the bitmap's source part stretched onto the canvas's surface at the
  // destination, in client pixels (not mapped), with the viewer's stretch mode.
  static void PaintBitmap(TZtCanvas& ACanvas, const QImage& ABitmap, const TRect& SourceRect,
                          const TRect& DestinationRect);

  TZtPaintCanvasEvent OnPaintCanvas;
  TZtGetImageSizeEvent OnGetImageSize;

protected:
  void GetImageExtents(TRect& ARect) override;
  void PaintCanvas(QPainter& Buffer, const TRect& SourceRect, const TRect& DestinationRect) override;
};

} // namespace hulvane
