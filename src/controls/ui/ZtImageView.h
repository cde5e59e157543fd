#pragma once
// The zoomable image view: shows an image-sized world at one of 41 zoom levels with rulers, a
// pixel grid, guide lines, a rubber band, middle-button panning and wheel zoom about the pointer.
// Everything is painted into an off-screen image first; the owner paints the image through a
// TZtCanvas whose transformation maps image pixels to client pixels.
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <functional>
#include <memory>

#include "controls/ZtCanvas.h"
#include "controls/ZtCanvasViewer.h"
#include "controls/ui/ZtControls.h"
#include "controls/ui/ZtQtCanvas.h"

namespace hulvane {

using TZtPaintCanvasEvent = std::function<void(TZtCanvas& Canvas, const TRect& SourceRect, const TRect& DestinationRect)>;
using TZtGetImageSizeEvent = std::function<void(int& AImageWidth, int& AImageHeight)>;

class TZtImageView;

// The rubber band a viewer hands to a tool; the tool deletes it.
class TZtCanvasViewerSelection : public TZtViewSelection {
public:
  explicit TZtCanvasViewerSelection(TZtImageView* AViewer) : FViewer(AViewer) {}
  ~TZtCanvasViewerSelection() override;
  TRect DoSelection(int X, int Y) override;
  TRect EndSelection(int X, int Y) override;
  void Forget() { FViewer = nullptr; }

private:
  TZtImageView* FViewer;
};

class TZtImageView : public QWidget, public IZtViewInterface {
public:
  explicit TZtImageView(QWidget* AParent = nullptr);
  ~TZtImageView() override;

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
  void InvalidateViewer() override { update(); }
  void PaintViewer() override { repaint(); }
  void SetViewCursor(int cursor) override;
  int GetViewCursor() const override { return int(cursor().shape()); }
  void ClearEditor(IZtEditorInterface* editor) override;
  void SelectionGone() { FSelection = nullptr; }

  int Zoom() const { return FMapping.Zoom; }
  void SetZoom(int Value);
  TPoint LeftTop() const { return {FMapping.FX, FMapping.FY}; }
  void SetLeftTop(TPoint Value);
  int ImageWidth();
  int ImageHeight();
  const TZtViewerMapping& Mapping() const { return FMapping; }
  TRect DisplayRect() const { return FMapping.DisplayRect(width(), height()); }
  bool ShowRuler() const { return FShowRuler; }
  void SetShowRuler(bool Value);
  bool ShowGrid() const { return FShowGrid; }
  void SetShowGrid(bool Value);
  bool ShowGridlines() const { return FShowGridLines; }
  void SetShowGridlines(bool Value);
  TZtCanvasViewerGridLines& HorizontalGridLines() { return FHorizontalGridLines; }
  TZtCanvasViewerGridLines& VerticalGridLines() { return FVerticalGridLines; }
  const QImage& ScreenBuffer() const { return FScreenBuffer; }
  void InvalidateExtents() override;

  // Rubber band, client coordinates.
  void BeginDrawRectangle(int X, int Y);
  TRect DoDrawRectangle(int X, int Y);
  TRect EndDrawRectangle(int X, int Y);
  bool Dragging() const { return FMouseAction != maNone; }

  // Recomputes the ruler thickness and displayed extent and paints the buffer (what a paint does).
  void RebuildScreenBuffer();

  TZtPaintCanvasEvent OnPaintCanvas;
  TZtGetImageSizeEvent OnGetImageSize;
  std::function<void()> OnChange;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;

private:
  enum TMouseAction { maNone, maMiddlePan, maDragRectangle, maDragGridline };
  void FetchExtents();
  void UpdateDisplayedPixels();
  void DrawRulers(QPainter& P);
  void DrawRuler(QPainter& P, bool Horizontal, double W0, double W1, int P0, int P1, QRect Area);
  void Release(Qt::MouseButton Button, TPoint At);
  TZtCanvasViewerGridLine* GridLineAt(TPoint P) const;

  TZtViewerMapping FMapping;
  TZtCanvasViewerGridLines FHorizontalGridLines{TZtCanvasViewerGridLineDirection::glHorizontal, FMapping};
  TZtCanvasViewerGridLines FVerticalGridLines{TZtCanvasViewerGridLineDirection::glVertical, FMapping};
  QImage FScreenBuffer;
  TRect FExtents{0, 0, 500, 500};
  bool FExtentsInvalidated = true;
  bool FShowRuler = true;
  bool FShowGrid = true;
  bool FShowGridLines = false;
  TMouseAction FMouseAction = maNone;
  TPoint FMouseDownPoint;
  TPoint FMouseDownImagePoint;
  float FMouseDownGridPosition = 0;
  TZtCanvasViewerGridLine* FDragGridLine = nullptr;
  TRect FDragRectangle;
  IZtEditorInterface* FEditor = nullptr; // not owned
  TZtCanvasViewerSelection* FSelection = nullptr; // owned by the tool
};

} // namespace hulvane
