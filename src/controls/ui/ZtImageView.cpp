#include "controls/ui/ZtImageView.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "controls/ui/ZtControls.h"

namespace hulvane {

namespace {
QRect ImageViewQRect(const TRect& r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)); }
TRect ImageViewBand(TPoint a, TPoint b) {
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}
TPoint ImageViewEventPoint(const QPointF& p) { return {int(std::floor(p.x())), int(std::floor(p.y()))}; }
} // namespace

// --- image view -----------------------------------------------------------------------------

TZtImageView::TZtImageView(QWidget* AParent) : QWidget(AParent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  auto repaint = [this] { update(); };
  FHorizontalGridLines.OnInvalidate = repaint;
  FVerticalGridLines.OnInvalidate = repaint;
}

TZtImageView::~TZtImageView() {
  if (FSelection) FSelection->Forget();
}

void TZtImageView::SetEditor(IZtEditorInterface* Value) {
  if (Value == FEditor) return;
  if (FEditor) FEditor->Detach(*this);
  FEditor = Value;
  if (FEditor) FEditor->Attach(*this);
}

void TZtImageView::ClearEditor(IZtEditorInterface* editor) {
  if (editor && editor == FEditor) SetEditor(nullptr);
}

TPointF TZtImageView::ScreenToWorld(TPoint p) const {
  return FMapping.Transformation().Inverse().Transform(p.X, p.Y);
}
TRectF TZtImageView::ScreenToWorld(const TRect& r) const {
  const TPointF a = ScreenToWorld(TPoint{r.Left, r.Top}), b = ScreenToWorld(TPoint{r.Right, r.Bottom});
  return {a.X, a.Y, b.X, b.Y};
}
TPoint TZtImageView::WorldToScreen(TPointF p) const { return MapPoint(FMapping.Transformation(), p.X, p.Y); }
TRect TZtImageView::WorldToScreen(const TRectF& r) const {
  const TPoint a = WorldToScreen(TPointF{r.Left, r.Top}), b = WorldToScreen(TPointF{r.Right, r.Bottom});
  return {a.X, a.Y, b.X, b.Y};
}

TZtViewSelection* TZtImageView::BeginSelection(int x, int y) {
  if (!FSelection) FSelection = new TZtCanvasViewerSelection(this);
  BeginDrawRectangle(x, y);
  return FSelection;
}

void TZtImageView::SetViewCursor(int shape) {
  if (shape != int(cursor().shape())) setCursor(Qt::CursorShape(shape));
}

TZtCanvasViewerSelection::~TZtCanvasViewerSelection() {
  if (FViewer) FViewer->SelectionGone();
}
TRect TZtCanvasViewerSelection::DoSelection(int X, int Y) { return FViewer ? FViewer->DoDrawRectangle(X, Y) : TRect{}; }
TRect TZtCanvasViewerSelection::EndSelection(int X, int Y) { return FViewer ? FViewer->EndDrawRectangle(X, Y) : TRect{}; }

void TZtImageView::keyPressEvent(QKeyEvent* Event) {
  if (!FEditor) return; // keys go to the attached tool only
  uint16_t key = VirtualKeyOf(Event->key());
  FEditor->KeyDown(key, ShiftStateOf(Event->modifiers()), *this);
  const QString text = Event->text();
  if (!text.isEmpty() && text[0].unicode() < 128) {
    char c = char(text[0].unicode());
    FEditor->KeyPress(c, *this);
  }
}

void TZtImageView::keyReleaseEvent(QKeyEvent* Event) {
  if (!FEditor) return;
  uint16_t key = VirtualKeyOf(Event->key());
  FEditor->KeyUp(key, ShiftStateOf(Event->modifiers()), *this);
}

void TZtImageView::FetchExtents() {
  if (!FExtentsInvalidated) return;
  FExtentsInvalidated = false;
  if (OnGetImageSize) {
    int w = FExtents.Width(), h = FExtents.Height();
    OnGetImageSize(w, h);
    FExtents = {0, 0, std::max(0, w), std::max(0, h)};
  }
}

int TZtImageView::ImageWidth() {
  FetchExtents();
  return FExtents.Right;
}
int TZtImageView::ImageHeight() {
  FetchExtents();
  return FExtents.Bottom;
}

void TZtImageView::InvalidateExtents() {
  FExtentsInvalidated = true;
  update();
}

void TZtImageView::SetZoom(int Value) {
  if (FMapping.SetZoom(Value)) {
    RebuildScreenBuffer();
    update();
  }
}

void TZtImageView::SetLeftTop(TPoint Value) {
  FMapping.FX = Value.X;
  FMapping.FY = Value.Y;
  update();
}

void TZtImageView::SetShowRuler(bool Value) {
  if (Value != FShowRuler) FShowRuler = Value, update();
}
void TZtImageView::SetShowGrid(bool Value) {
  if (Value != FShowGrid) FShowGrid = Value, update();
}
void TZtImageView::SetShowGridlines(bool Value) {
  if (Value != FShowGridLines) FShowGridLines = Value, update();
}

void TZtImageView::UpdateDisplayedPixels() {
  const int ruler = FShowRuler ? 2 * QFontMetrics(font()).height() : 0;
  FMapping.RulerWidth = FMapping.RulerHeight = ruler;
  FMapping.UpdateDisplayedPixels(width(), height(), ImageWidth(), ImageHeight());
}

void TZtImageView::RebuildScreenBuffer() {
  const QSize size(std::max(1, width()), std::max(1, height()));
  if (FScreenBuffer.size() != size) FScreenBuffer = QImage(size, QImage::Format_RGB32);
  QPainter p(&FScreenBuffer);
  // Diagonal-cross hatch in grey over the control's colour marks the area outside the image.
  p.fillRect(FScreenBuffer.rect(), palette().color(QPalette::Window));
  p.fillRect(FScreenBuffer.rect(), QBrush(QColor(128, 128, 128), Qt::DiagCrossPattern));
  UpdateDisplayedPixels();
  const TRect source = FMapping.SourceRect();
  const TRect destination = FMapping.DestinationRect();
  const int columns = std::max(0, std::min(ImageWidth() - FMapping.FX, FMapping.DisplayedWidth));
  const int rows = std::max(0, std::min(ImageHeight() - FMapping.FY, FMapping.DisplayedHeight));
  const int backWidth = FMapping.ToClient(columns), backHeight = FMapping.ToClient(rows);
  const int rw = FMapping.RulerWidth, rh = FMapping.RulerHeight;
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  if (backWidth > 0 && backHeight > 0) p.drawRect(rw, rh, backWidth - 1, backHeight - 1);
  p.setRenderHint(QPainter::SmoothPixmapTransform, FMapping.Zoom < 0);
  if (OnPaintCanvas) {
    p.save();
    TZtQtCanvasTarget target(p, &FScreenBuffer);
    TZtCanvas canvas(&target);
    canvas.SetTransformation(FMapping.Transformation());
    OnPaintCanvas(canvas, source, destination);
    canvas.SetCanvas(nullptr);
    p.restore();
  }
  // Grid and guide lines invert what lies under them so that they show on any image.
  p.save();
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.setPen(QPen(Qt::white, 1));
  const int z = FMapping.Zoom;
  if (z > 4 && FShowGrid) {
    for (int d = 1; d < FMapping.DisplayedWidth; ++d) {
      const int x = rw + d * (z + 1);
      if (x < rw + backWidth) p.drawLine(x, rh, x, rh + backHeight - 1);
    }
    for (int d = 1; d < FMapping.DisplayedHeight; ++d) {
      const int y = rh + d * (z + 1);
      if (y < rh + backHeight) p.drawLine(rw, y, rw + backWidth - 1, y);
    }
  }
  if (FShowGridLines) {
    for (int i = 0; i < FVerticalGridLines.Count(); ++i) {
      const int x = FMapping.BitmapToClientX(FVerticalGridLines.GridLine(i)->Position());
      p.drawLine(x, rh, x, rh + backHeight - 1);
    }
    for (int i = 0; i < FHorizontalGridLines.Count(); ++i) {
      const int y = FMapping.BitmapToClientY(FHorizontalGridLines.GridLine(i)->Position());
      p.drawLine(rw, y, rw + backWidth - 1, y);
    }
  }
  p.restore();
  if (FShowRuler) DrawRulers(p);
}

void TZtImageView::DrawRulers(QPainter& P) {
  const QColor back = palette().color(QPalette::Base), line = palette().color(QPalette::Text);
  const int rw = FMapping.RulerWidth, rh = FMapping.RulerHeight;
  P.setPen(QPen(line, 1));
  P.setBrush(back);
  P.drawRect(0, 0, rw, rh);
  const int n = FMapping.ToImage(width() - rw);
  const int pixelEndX = FMapping.Zoom == 0 ? width() : rw + FMapping.ToClient(n);
  DrawRuler(P, true, FMapping.FX, FMapping.FX + n, rw, pixelEndX, QRect(QPoint(rw - 1, 0), QPoint(width(), rh - 1)));
  const int m = FMapping.ToImage(height() - rh);
  const int pixelEndY = FMapping.Zoom == 0 ? height() : rh + FMapping.ToClient(m);
  DrawRuler(P, false, FMapping.FY, FMapping.FY + m, rh, pixelEndY, QRect(QPoint(0, rh - 1), QPoint(rw - 1, height())));
}

void TZtImageView::DrawRuler(QPainter& P, bool Horizontal, double W0, double W1, int P0, int P1, QRect Area) {
  if (P1 <= P0) return;
  P.save();
  P.setClipRect(Area);
  P.setPen(QPen(palette().color(QPalette::Text), 1));
  P.setBrush(palette().color(QPalette::Base));
  P.drawRect(Area.adjusted(0, 0, -1, -1));
  const double dpi = Horizontal ? logicalDpiX() : logicalDpiY();
  const auto scale = ComputeRulerScale(W0, W1, P0, P1, dpi / 25.4);
  if (!scale) {
    P.restore();
    return;
  }
  P.setBrush(Qt::NoBrush);
  const int top = Horizontal ? Area.top() : Area.left();
  const int bottom = Horizontal ? Area.bottom() + 1 : Area.right() + 1;
  auto tick = [&](int pos, int from) {
    if (Horizontal)
      P.drawLine(pos, from, pos, bottom - 1);
    else
      P.drawLine(from, pos, bottom - 1, pos);
  };
  const QLocale locale;
  // The loop is bounded by the visible width: at least one major step per 20 mm.
  for (int i = scale->First; i <= scale->Last; ++i) {
    const double value = scale->Major * i;
    const int pos = scale->PixelOf(value);
    tick(pos, top);
    const QString label = locale.toString(value);
    if (Horizontal) {
      P.drawText(pos + 2, top - 1 + P.fontMetrics().ascent(), label);
    } else {
      P.save();
      P.translate(Area.left() - 2 + P.fontMetrics().ascent(), pos + P.fontMetrics().horizontalAdvance(label) + 2);
      P.rotate(-90);
      P.drawText(0, 0, label);
      P.restore();
    }
    if (i == scale->Last) continue;
    for (int j = 0; j < scale->MinorCount && j < 1000; ++j) {
      if (j > 0) tick(scale->PixelOf(value + j * scale->Minor), (top + 2 * bottom) / 3);
      const double half = scale->Minor / 2;
      if (half >= 1 && half * scale->PixelScale > 4)
        tick(scale->PixelOf(value + j * scale->Minor + half), (top + 3 * bottom) / 4);
    }
  }
  P.restore();
}

void TZtImageView::paintEvent(QPaintEvent*) {
  RebuildScreenBuffer();
  QPainter p(this);
  p.drawImage(0, 0, FScreenBuffer);
  if (FDragRectangle.Width() != 0 && FDragRectangle.Height() != 0) {
    const QRect band = ImageViewQRect(FDragRectangle);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1, Qt::SolidLine));
    p.drawRect(band);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(band);
  }
}

TZtCanvasViewerGridLine* TZtImageView::GridLineAt(TPoint P) const {
  if (auto* line = FHorizontalGridLines.SelectByPoint(P)) return line;
  return FVerticalGridLines.SelectByPoint(P);
}

void TZtImageView::mousePressEvent(QMouseEvent* Event) {
  setFocus();
  const TPoint at = ImageViewEventPoint(Event->position());
  if (FShowGridLines && Event->button() == Qt::LeftButton && FMouseAction == maNone) {
    TZtCanvasViewerGridLine* line = GridLineAt(at);
    if (!line && at.Y < FMapping.RulerHeight)
      line = FHorizontalGridLines.Add(static_cast<float>(FMapping.ClientToBitmapY(at.Y)));
    else if (!line && at.X < FMapping.RulerWidth)
      line = FVerticalGridLines.Add(static_cast<float>(FMapping.ClientToBitmapX(at.X)));
    if (line) {
      FDragGridLine = line;
      FMouseDownPoint = at;
      FMouseDownGridPosition = line->Position();
      FMouseAction = maDragGridline;
      return;
    }
  }
  if (FEditor && Event->button() != Qt::MiddleButton) {
    FEditor->MouseDown(MouseButtonOf(Event->button()), ShiftStateOf(Event->modifiers(), Event->buttons()), at.X, at.Y, *this);
  } else if (Event->button() == Qt::MiddleButton && FMouseAction == maNone) {
    FMouseDownPoint = at;
    FMouseDownImagePoint = LeftTop();
    FMouseAction = maMiddlePan;
  }
}

void TZtImageView::mouseDoubleClickEvent(QMouseEvent* Event) {
  const TPoint at = ImageViewEventPoint(Event->position());
  if (FShowGridLines && Event->button() == Qt::LeftButton) {
    if (TZtCanvasViewerGridLine* line = GridLineAt(at)) {
      auto& list = line->Direction() == TZtCanvasViewerGridLineDirection::glHorizontal ? FHorizontalGridLines
                                                                                      : FVerticalGridLines;
      list.Delete(line);
      FDragGridLine = nullptr;
      FMouseAction = maNone;
      return;
    }
  }
  mousePressEvent(Event);
}

void TZtImageView::mouseMoveEvent(QMouseEvent* Event) {
  const TPoint at = ImageViewEventPoint(Event->position());
  if (FMouseAction == maDragGridline && FDragGridLine) {
    const bool horizontal = FDragGridLine->Direction() == TZtCanvasViewerGridLineDirection::glHorizontal;
    const int travel = horizontal ? at.Y - FMouseDownPoint.Y : at.X - FMouseDownPoint.X;
    FDragGridLine->SetPosition(static_cast<float>(FMouseDownGridPosition + travel / FMapping.Scale()));
    return;
  }
  if (FMouseAction == maMiddlePan) {
    FMapping.Pan(FMouseDownImagePoint, FMouseDownPoint, at);
    UpdateDisplayedPixels();
    update();
    if (OnChange) OnChange();
  } else if (FEditor && (FMouseAction == maNone || FSelection)) {
    FEditor->MouseMove(ShiftStateOf(Event->modifiers(), Event->buttons()), at.X, at.Y, *this);
  } else if (FMouseAction == maDragRectangle) {
    DoDrawRectangle(at.X, at.Y);
  } else if (FShowGridLines) {
    const TZtCanvasViewerGridLine* line = GridLineAt(at);
    if ((line && line->Direction() == TZtCanvasViewerGridLineDirection::glHorizontal) || at.Y < FMapping.RulerHeight)
      setCursor(Qt::SplitVCursor);
    else if (line || at.X < FMapping.RulerWidth)
      setCursor(Qt::SplitHCursor);
    else
      unsetCursor();
  }
}

void TZtImageView::Release(Qt::MouseButton Button, TPoint At) {
  if (FMouseAction == maDragGridline && FDragGridLine) {
    if (GridLineDroppedOff(*FDragGridLine, FMapping, At, ImageWidth(), ImageHeight())) {
      auto& list = FDragGridLine->Direction() == TZtCanvasViewerGridLineDirection::glHorizontal ? FHorizontalGridLines
                                                                                                : FVerticalGridLines;
      list.Delete(FDragGridLine);
    }
  } else if (FEditor && (FMouseAction == maNone || FSelection)) {
    FEditor->MouseUp(MouseButtonOf(Button), {}, At.X, At.Y, *this);
  } else if (FMouseAction == maDragRectangle && Button == Qt::LeftButton) {
    EndDrawRectangle(At.X, At.Y);
  }
  FMouseAction = maNone;
  FDragGridLine = nullptr;
}

void TZtImageView::mouseReleaseEvent(QMouseEvent* Event) { Release(Event->button(), ImageViewEventPoint(Event->position())); }

void TZtImageView::leaveEvent(QEvent*) {
  if (FMouseAction != maDragRectangle) Release(Qt::MiddleButton, {-1, -1});
}

void TZtImageView::wheelEvent(QWheelEvent* Event) {
  Event->accept();
  const int delta = Event->angleDelta().y();
  if (FMapping.WheelZoom(delta, ImageViewEventPoint(Event->position()), width(), height())) {
    update();
    if (OnChange) OnChange();
  }
}

void TZtImageView::BeginDrawRectangle(int X, int Y) {
  if (FMouseAction != maNone) return;
  FMouseDownPoint = {X, Y};
  FMouseAction = maDragRectangle;
  FDragRectangle = {};
}

TRect TZtImageView::DoDrawRectangle(int X, int Y) {
  if (FMouseAction != maDragRectangle) return {};
  TRect restored;
  if (FDragRectangle.Width() != 0 && FDragRectangle.Height() != 0)
    restored = {FDragRectangle.Left - 1, FDragRectangle.Top - 1, FDragRectangle.Right + 1, FDragRectangle.Bottom + 1};
  FDragRectangle = ImageViewBand(FMouseDownPoint, {X, Y});
  update();
  return restored;
}

TRect TZtImageView::EndDrawRectangle(int, int) {
  if (FMouseAction != maDragRectangle) return {};
  TRect band;
  if (FDragRectangle.Width() != 0 && FDragRectangle.Height() != 0) band = FDragRectangle;
  FDragRectangle = {};
  FMouseAction = maNone;
  update();
  return band;
}

} // namespace hulvane
