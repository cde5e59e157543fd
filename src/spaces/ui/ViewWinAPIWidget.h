#pragma once
// The flat wireframe view on a painter: the display-free view (TViewWinAPICore) shown in a
// scrolling area. Every paint asks the owner to draw again through OnRedraw; the picture is kept
// so that a rubber band is drawn over a copy instead of in inverting colours. Printing and the
// clipboard draw the current view on a page through the canvas adaptor, whose mapping keeps the
// whole window visible on an output of any shape.
#include <QAbstractScrollArea>
#include <QByteArray>
#include <QImage>
#include <QPixmap>

#include <memory>
#include <string>

#include "spaces/ViewWinAPI.h"
#include "view3d/ui/CanvasInterface.h"

namespace hulvane {

class TZtPrinter;

class TWinAPICanvasInterface : public TCanvasInterface {
public:
  // A screen keeps white lines white on its own background; pages are white and draw white black.
  TWinAPICanvasInterface(QPainter& ACanvas, int AWidth, int AHeight, const TViewMapping& AMapping, bool AScreen = false,
                         TColor ABackColor = 0xFFFFFF);

  using TCanvasInterface::MouseRay;
  using TCanvasInterface::ScreenToWorld;
  using TCanvasInterface::WorldToScreen;
  TPoint WorldToScreen(double X, double Y, double Z) override { return FMapping.WorldToScreen(X, Y, Z); }
  TMVector ScreenToWorld(int X, int Y) override { return FMapping.ScreenToWorld(X, Y); }
  TMVectorLine MouseRay(int X, int Y) override { return FMapping.MouseRay(X, Y); }
  void SetLineColor(TColor Value) override;
  TColor GetBackColor() override;

private:
  TViewMapping FMapping;
  bool FScreen;
  TColor FBackColor;
};

class TViewWinAPI : public QAbstractScrollArea {
public:
  explicit TViewWinAPI(QWidget* AParent = nullptr);
  ~TViewWinAPI() override;

  TViewWinAPICore& Core() { return FCore; }
  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor Value) { FLineColor = Value; }
  TColor FillColor() const { return FFillColor; }
  void SetFillColor(TColor Value) { FFillColor = Value; }
  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor Value);

  void ZoomAll() { FCore.ZoomAll(); }
  // The PDF of the view at twice the client size, one pixel a point.
  QByteArray VectorCopy();
  // That PDF and the window's picture.
  void CopyToClipboard();
  // One page through the printer; nothing while it prints already. An empty title becomes the
  // program's name followed by " - Viewport".
  void Print(const std::string& ATitle, TZtPrinter& APrinter);
  // The last full picture of the client area.
  QImage Picture() const { return FKept.toImage(); }

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void scrollContentsBy(int, int) override {}

private:
  void Render(QPainter& APainter, bool APreview);
  void UpdateScrollBars();

  TViewWinAPICore FCore;
  TColor FLineColor = 0xFFFFFF, FFillColor = 0, FBackColor = 0;
  QPixmap FKept;
  bool FInDraw = false, FSettingBars = false, FPreview = false;
};

} // namespace hulvane
