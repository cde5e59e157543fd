/*
 * Turns input into changes of one shared FMapping and renders the view from it. Zooming, panning
 * and scrolling alter the mapping and ask for a paint; paintEvent decides whether
 * RebuildScreenBuffer must run, and Paint then copies the buffer and lays ruler markers and rubber
 * band on top. FMouseAction names the drag under way and helps decide whether the attached tool or
 * the viewer handles the mouse. Viewer and selection point at each other, and whichever goes first
 * clears the other's pointer. TZtImageView fills the buffer through its owner's callbacks.
 */
#include "controls/ui/ZtImageView.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>

#include "foundation/ui/ZtControls.h"

namespace hulvane {

namespace {
// QRect's corner constructor takes the last pixel inside, whereas Right and Bottom lie one past
// it: {0, 0, 10, 10} becomes a 10 x 10 QRect.
QRect ImageViewQRect(const TRect& r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)); }
// Orders the corners so that a drag up or to the left also gives a band without negative sizes:
// (50, 40) to (20, 60) gives {20, 40, 50, 60}.
TRect ImageViewBand(TPoint a, TPoint b) {
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}
bool ImageViewSplitCursor(Qt::CursorShape c) { return c == Qt::SplitVCursor || c == Qt::SplitHCursor; }
} // namespace

// SetViewCursor and GetViewCursor cast between int and Qt's shapes without a table, so the tools'
// constants must equal Qt's numbers.
static_assert(vcArrow == int(Qt::ArrowCursor) && vcCross == int(Qt::CrossCursor) && vcSizeAll == int(Qt::SizeAllCursor));

// --- selection ------------------------------------------------------------------------------

TZtCanvasViewerSelection::~TZtCanvasViewerSelection() {
  // Without this the viewer would keep a pointer to the deleted selection and hand it out again in
  // BeginSelection.
  if (FViewer) FViewer->SelectionGone();
}
// A tool follows the band itself: the current band, not the area the viewer restored.
TRect TZtCanvasViewerSelection::DoSelection(int X, int Y) {
  // After Forget there is no viewer; a tool that still holds the selection gets an empty band.
  if (!FViewer) return {};
  FViewer->DoDrawRectangle(X, Y);
  return FViewer->DragRectangle();
}
TRect TZtCanvasViewerSelection::EndSelection(int X, int Y) { return FViewer ? FViewer->EndDrawRectangle(X, Y) : TRect{}; }

// --- viewer ---------------------------------------------------------------------------------

TZtCustomCanvasViewer::TZtCustomCanvasViewer(QWidget* AParent) : TZtScrollControl(AParent) {
  // The buffer covers the whole client area: no background erase.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves arrive only while a button is held, and ruler markers and split
  // cursors would not follow the pointer.
  viewport()->setMouseTracking(true);
  // Guide lines are part of the buffer, so a change reported by either list needs a full repaint,
  // not an overlay one.
  auto repaint = [this] { InvalidateViewer(); };
  FHorizontalGridLines.OnInvalidate = repaint;
  FVerticalGridLines.OnInvalidate = repaint;
}

TZtCustomCanvasViewer::~TZtCustomCanvasViewer() {
  // The selection belongs to the tool and may live longer than the viewer.
  if (FSelection) FSelection->Forget();
  // A tool that outlives the viewer must not reach it any more.
  if (IZtEditorInterface* Editor = FEditor) {
    // Cleared before Detach, so that a ClearEditor call made from inside it finds no match and
    // does not detach a second time.
    FEditor = nullptr;
    Editor->Detach(*this);
  }
}

void TZtCustomCanvasViewer::SetEditor(IZtEditorInterface* Value) {
  if (Value == FEditor) return;
  if (FEditor) FEditor->Detach(*this);
  // Set before Attach, so that a tool asking for Editor() from there already finds itself.
  FEditor = Value;
  if (FEditor) FEditor->Attach(*this);
}

void TZtCustomCanvasViewer::ClearEditor(IZtEditorInterface* editor) {
  // A tool that has been replaced cannot remove its successor by a late call.
  if (editor && editor == FEditor) SetEditor(nullptr);
}

TPointF TZtCustomCanvasViewer::ScreenToWorld(TPoint p) const {
  // Reads the mapping afresh: FTransformation is a copy that changes only in UpdateTransformation
  // and can lag behind a scroll or zoom.
  return FMapping.Transformation().Inverse().Transform(p.X, p.Y);
}
TRectF TZtCustomCanvasViewer::ScreenToWorld(const TRect& r) const {
  // Two opposite corners are enough only while the transformation does not rotate.
  const TPointF a = ScreenToWorld(TPoint{r.Left, r.Top}), b = ScreenToWorld(TPoint{r.Right, r.Bottom});
  return {a.X, a.Y, b.X, b.Y};
}
TPoint TZtCustomCanvasViewer::WorldToScreen(TPointF p) const { return MapPoint(FMapping.Transformation(), p.X, p.Y); }
TRect TZtCustomCanvasViewer::WorldToScreen(const TRectF& r) const {
  const TPoint a = WorldToScreen(TPointF{r.Left, r.Top}), b = WorldToScreen(TPointF{r.Right, r.Bottom});
  return {a.X, a.Y, b.X, b.Y};
}

TZtViewSelection* TZtCustomCanvasViewer::BeginSelection(int x, int y) {
  // A second call before the tool deletes the selection returns the same object. While it exists,
  // MouseUp goes to the tool although FMouseAction is maDragRectangle, and so does MouseMove away
  // from the guide lines and rulers.
  if (!FSelection) FSelection = new TZtCanvasViewerSelection(this);
  BeginDrawRectangle(x, y);
  return FSelection;
}

void TZtCustomCanvasViewer::SetViewCursor(int shape) {
  if (shape != int(viewport()->cursor().shape())) viewport()->setCursor(Qt::CursorShape(shape));
}

void TZtCustomCanvasViewer::InvalidateExtents() {
  // The extents are cached; a new image size goes unnoticed until this flag makes FetchExtents ask
  // again.
  FExtentsInvalidated = true;
  InvalidateViewer();
}

void TZtCustomCanvasViewer::GetImageExtents(TRect& ARect) { ARect = {0, 0, 500, 500}; }

void TZtCustomCanvasViewer::FetchExtents() {
  if (!FExtentsInvalidated) return;
  // Cleared before the query, so that an override or handler that asks for ImageWidth gets the old
  // size instead of recursing without end.
  FExtentsInvalidated = false;
  GetImageExtents(FExtents);
  // A negative size from the owner counts as an empty image.
  FExtents = {0, 0, std::max(0, FExtents.Right), std::max(0, FExtents.Bottom)};
}

int TZtCustomCanvasViewer::ImageWidth() {
  FetchExtents();
  return FExtents.Right;
}
int TZtCustomCanvasViewer::ImageHeight() {
  FetchExtents();
  return FExtents.Bottom;
}

void TZtCustomCanvasViewer::SetZoom(int Value) {
  if (!FMapping.SetZoom(Value)) return;
  // Brings displayed extent and scroll bars in line with the new zoom before the repaint. Neither
  // this method nor SetLeftTop calls OnChange itself.
  RebuildScreenBuffer();
  PaintViewer();
}

void TZtCustomCanvasViewer::SetLeftTop(TPoint Value) {
  // Taken without a range check; a position past the image leaves RebuildScreenBuffer no columns
  // or rows, and the hatch shows.
  FMapping.FX = Value.X;
  FMapping.FY = Value.Y;
  InvalidateViewer();
}

void TZtCustomCanvasViewer::SetShowRuler(bool Value) {
  if (Value != FShowRuler) FShowRuler = Value, InvalidateViewer();
}
void TZtCustomCanvasViewer::SetShowGrid(bool Value) {
  if (Value != FShowGrid) FShowGrid = Value, InvalidateViewer();
}
void TZtCustomCanvasViewer::SetShowGridlines(bool Value) {
  if (Value != FShowGridLines) FShowGridLines = Value, InvalidateViewer();
}
void TZtCustomCanvasViewer::SetRulerBackColor(TColor Value) {
  if (Value == FRulerBackColor) return;
  FRulerBackColor = Value;
  if (FShowRuler) InvalidateViewer();
}
void TZtCustomCanvasViewer::SetRulerLineColor(TColor Value) {
  if (Value == FRulerLineColor) return;
  FRulerLineColor = Value;
  if (FShowRuler) InvalidateViewer();
}
void TZtCustomCanvasViewer::SetGridLineColor(TColor Value) {
  if (Value == FGridLineColor) return;
  FGridLineColor = Value;
  if (FShowGridLines) InvalidateViewer();
}

void TZtCustomCanvasViewer::UpdateDisplayedPixels() {
  // Two text lines thick. Hidden rulers have thickness 0, so that the tests for a press or hover
  // on a ruler fail for coordinates from 0 up.
  const int ruler = FShowRuler ? 2 * QFontMetrics(font()).height() : 0;
  FMapping.RulerWidth = FMapping.RulerHeight = ruler;
  FMapping.UpdateDisplayedPixels(ClientWidth(), ClientHeight(), ImageWidth(), ImageHeight());
}

void TZtCustomCanvasViewer::UpdateTransformation() { FTransformation = FMapping.Transformation(); }

void TZtCustomCanvasViewer::UpdateScrollBars() {
  // Range and page go in before the position, so that a position valid only for the new image is
  // not set against the old range.
  auto apply = [](TScrollBarController& bar, int max, int page, int position) {
    bar.SetMin(0);
    bar.SetMax(max);
    bar.SetPageSize(page);
    bar.SetPosition(position);
    // At least one pixel per arrow click, also on a page narrower than ten pixels.
    bar.SetSmallChange(std::max(1, page / 10));
    bar.SetLargeChange(page);
  };
  // The range runs to one column past the image (the last page may show it); an image shown
  // whole gets a page over the entire range, so that its bar has nothing left to move.
  auto page = [](int displayed, int image) { return displayed >= image ? image + 1 : displayed; };
  // With an image 300 wide and 400 displayed, the page is 301 over the range 0 to 300; with 200
  // displayed it is 200.
  apply(HScrollBar(), ImageWidth(), page(FMapping.DisplayedWidth, ImageWidth()), FMapping.FX);
  apply(VScrollBar(), ImageHeight(), page(FMapping.DisplayedHeight, ImageHeight()), FMapping.FY);
}

void TZtCustomCanvasViewer::RebuildScreenBuffer() {
  // Kept at 1 x 1 or more because a QImage without area is null and cannot be painted on.
  const QSize size(std::max(1, ClientWidth()), std::max(1, ClientHeight()));
  if (FScreenBuffer.size() != size) FScreenBuffer = QImage(size, QImage::Format_RGB32);
  QPainter p(&FScreenBuffer);
  // Diagonal-cross hatch in grey over the control's colour marks the area outside the image.
  p.fillRect(FScreenBuffer.rect(), palette().color(QPalette::Window));
  p.fillRect(FScreenBuffer.rect(), QBrush(QColor(128, 128, 128), Qt::DiagCrossPattern));
  // Must come before the rectangles and counts below, which depend on the displayed extent and
  // ruler thickness it sets.
  UpdateDisplayedPixels();
  const TRect source = FMapping.SourceRect();
  const TRect destination = FMapping.DestinationRect();
  // Counts the columns that exist: an image 500 wide scrolled to 450 with 200 displayed has 50
  // left.
  const int columns = std::max(0, std::min(ImageWidth() - FMapping.FX, FMapping.DisplayedWidth));
  const int rows = std::max(0, std::min(ImageHeight() - FMapping.FY, FMapping.DisplayedHeight));
  const int backWidth = FMapping.ToClient(columns), backHeight = FMapping.ToClient(rows);
  const int rw = FMapping.RulerWidth, rh = FMapping.RulerHeight;
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  // A one-pixel pen covers one pixel more than the size given, hence the - 1: a width of 100 fills
  // exactly 100 columns from rw.
  if (backWidth > 0 && backHeight > 0) p.drawRect(rw, rh, backWidth - 1, backHeight - 1);
  // Zoomed out, several image pixels share a client pixel: they are blended, not picked.
  p.setRenderHint(QPainter::SmoothPixmapTransform, FMapping.Zoom < 0);
  // Keeps pens, clipping or transformations set by the image's painter away from the grid and
  // rulers.
  p.save();
  PaintCanvas(p, source, destination);
  p.restore();
  // Grid and guide lines invert what lies under them so that they show on any image.
  p.save();
  // XOR with white turns each channel v into 255 - v; where two lines cross, the pixel is inverted
  // twice and shows the image again.
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.setPen(QPen(Qt::white, 1));
  const int z = FMapping.Zoom;
  // The grid starts at zoom 5, where an image pixel is z + 1 = 6 client pixels wide and the first
  // line stands at rw + 6.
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
      // Positions are held in image pixels, so guide lines move with zoom and scrolling.
      const int x = FMapping.BitmapToClientX(FVerticalGridLines.GridLine(i)->Position());
      p.drawLine(x, rh, x, rh + backHeight - 1);
    }
    for (int i = 0; i < FHorizontalGridLines.Count(); ++i) {
      const int y = FMapping.BitmapToClientY(FHorizontalGridLines.GridLine(i)->Position());
      p.drawLine(rw, y, rw + backWidth - 1, y);
    }
  }
  p.restore();
  // Drawn last, so that the rulers cover guide lines scrolled into their strips.
  if (FShowRuler) DrawRulers(p);
  UpdateScrollBars();
}

void TZtCustomCanvasViewer::DrawRulers(QPainter& P) {
  const QColor back = ToQColor(FRulerBackColor), line = ToQColor(FRulerLineColor);
  const int rw = FMapping.RulerWidth, rh = FMapping.RulerHeight;
  const int w = ClientWidth(), h = ClientHeight();
  P.save();
  P.setPen(QPen(line, 1)); // lines and labels
  P.setBrush(back);
  P.drawRect(0, 0, rw, rh);
  const int n = FMapping.ToImage(w - rw);
  // n is a whole number of image pixels, while the client width need not be a multiple of their
  // size. Taking the end pixel back from n keeps end value and end position together; otherwise
  // ticks would drift from the image.
  const int pixelEndX = FMapping.Zoom == 0 ? w : rw + FMapping.ToClient(n);
  DrawRuler(P, true, FMapping.FX, FMapping.FX + n, rw, pixelEndX, QRect(QPoint(rw - 1, 0), QPoint(w, rh - 1)));
  const int m = FMapping.ToImage(h - rh);
  const int pixelEndY = FMapping.Zoom == 0 ? h : rh + FMapping.ToClient(m);
  DrawRuler(P, false, FMapping.FY, FMapping.FY + m, rh, pixelEndY, QRect(QPoint(0, rh - 1), QPoint(rw - 1, h)));
  P.restore();
}

void TZtCustomCanvasViewer::DrawRuler(QPainter& P, bool Horizontal, double W0, double W1, int P0, int P1, QRect Area) {
  // A client area no larger than the ruler's thickness leaves no span to scale.
  if (P1 <= P0) return;
  P.save();
  P.setClipRect(Area);
  P.drawRect(Area.adjusted(0, 0, -1, -1)); // in the ruler colours DrawRulers chose
  // Pixels per millimetre: 96 dpi gives about 3.78.
  const double dpi = Horizontal ? logicalDpiX() : logicalDpiY();
  const auto scale = ComputeRulerScale(W0, W1, P0, P1, dpi / 25.4);
  if (!scale) {
    P.restore();
    return;
  }
  P.setBrush(Qt::NoBrush);
  // Both are measured across the strip: for the vertical ruler they are its left and right edges,
  // so the tick code serves both. The + 1 is there because QRect's bottom and right lie inside it.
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
    // Multiplied from i rather than summed step by step, so rounding errors do not build up along
    // the ruler.
    const double value = scale->Major * i;
    const int pos = scale->PixelOf(value);
    tick(pos, top);
    const QString label = locale.toString(value);
    if (Horizontal) {
      P.drawText(pos + 2, top - 1 + P.fontMetrics().ascent(), label);
    } else {
      P.save();
      // Turned by -90 degrees the text runs upwards, so its origin goes down by the label's length
      // and the label ends 2 pixels below its tick.
      P.translate(Area.left() - 2 + P.fontMetrics().ascent(), pos + P.fontMetrics().horizontalAdvance(label) + 2);
      P.rotate(-90);
      P.drawText(0, 0, label);
      P.restore();
    }
    // The last major step closes the scale and gets no minor ticks after it.
    if (i == scale->Last) continue;
    for (int j = 0; j < scale->MinorCount && j < 1000; ++j) {
      // Step 0 is the major tick already drawn. In a strip from 0 to 30 minor ticks start at 20
      // and half ticks at 22, so finer steps are shorter.
      if (j > 0) tick(scale->PixelOf(value + j * scale->Minor), (top + 2 * bottom) / 3);
      const double half = scale->Minor / 2;
      // Half ticks need at least one whole image pixel and more than 4 client pixels: a minor step
      // of 10 at scale 1 gives 5 and gets them, a step of 1 does not.
      if (half >= 1 && half * scale->PixelScale > 4)
        tick(scale->PixelOf(value + j * scale->Minor + half), (top + 3 * bottom) / 4);
    }
  }
  P.restore();
}

void TZtCustomCanvasViewer::DrawRulerMarkers(TPoint P) {
  if (!FShowRuler) return;
  const int rw = FMapping.RulerWidth, rh = FMapping.RulerHeight;
  // The marker is drawn by Paint over the buffer; a moved marker's old strip is painted again
  // from the buffer.
  if (P.X != FMousePoint.X && FMousePoint.X >= 0) UpdateOverlay(QRect(FMousePoint.X - 1, 0, 3, rh));
  // -1 means no marker. A pointer on the ruler itself, or the (-1, -1) MouseLeave passes, takes
  // the marker away.
  FMousePoint.X = P.X > rw ? P.X : -1;
  if (FMousePoint.X >= 0) UpdateOverlay(QRect(FMousePoint.X - 1, 0, 3, rh));
  if (P.Y != FMousePoint.Y && FMousePoint.Y >= 0) UpdateOverlay(QRect(0, FMousePoint.Y - 1, rw, 3));
  FMousePoint.Y = P.Y > rh ? P.Y : -1;
  if (FMousePoint.Y >= 0) UpdateOverlay(QRect(0, FMousePoint.Y - 1, rw, 3));
}

void TZtCustomCanvasViewer::UpdateOverlay(const QRect& Area) {
  // Recorded so that paintEvent can tell this area from a real change; a bare update would make it
  // render the whole buffer again.
  FOverlayRegion += Area;
  viewport()->update(Area);
}

void TZtCustomCanvasViewer::paintEvent(QPaintEvent* Event) {
  // A paint of nothing but marker strips and rubber-band edges copies the buffer as it is; any
  // other paint (an exposure, a change of the view or the image) renders the buffer again.
  FRebuild = FScreenBuffer.size() != viewport()->size() || !(Event->region() - FOverlayRegion).isEmpty();
  // Emptied at each paint, so that an area asked for earlier cannot pass a later change of the
  // image off as an overlay.
  FOverlayRegion = QRegion();
  TZtScrollControl::paintEvent(Event);
}

void TZtCustomCanvasViewer::Paint(QPainter& Canvas) {
  if (FRebuild) RebuildScreenBuffer();
  Canvas.drawImage(0, 0, FScreenBuffer);
  if (FShowRuler) {
    Canvas.setPen(QPen(ToQColor(FRulerLineColor), 1, Qt::DotLine));
    if (FMousePoint.X >= 0) Canvas.drawLine(FMousePoint.X, 0, FMousePoint.X, FMapping.RulerHeight - 1);
    if (FMousePoint.Y >= 0) Canvas.drawLine(0, FMousePoint.Y, FMapping.RulerWidth - 1, FMousePoint.Y);
  }
  if (FDragRectangle.Width() != 0 && FDragRectangle.Height() != 0) {
    const QRect band = ImageViewQRect(FDragRectangle);
    Canvas.setBrush(Qt::NoBrush);
    // Solid white below dotted black keeps the band visible on dark and light images alike.
    Canvas.setPen(QPen(Qt::white, 1, Qt::SolidLine));
    Canvas.drawRect(band);
    Canvas.setPen(QPen(Qt::black, 1, Qt::DotLine));
    Canvas.drawRect(band);
  }
}

TZtCanvasViewerGridLine* TZtCustomCanvasViewer::GridLineAt(TPoint P) const {
  // Where two guide lines cross, the horizontal one is taken.
  if (auto* line = FHorizontalGridLines.SelectByPoint(P)) return line;
  return FVerticalGridLines.SelectByPoint(P);
}

TZtCanvasViewerGridLines& TZtCustomCanvasViewer::ListOf(const TZtCanvasViewerGridLine& Line) {
  return Line.Direction() == TZtCanvasViewerGridLineDirection::glHorizontal ? FHorizontalGridLines : FVerticalGridLines;
}

void TZtCustomCanvasViewer::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  setFocus();
  const TPoint at{X, Y};
  // Guide lines come before the tool: a press that grabs or creates one is not passed on to it.
  if (FShowGridLines && Button == mbLeft && FMouseAction == maNone) {
    TZtCanvasViewerGridLine* line = GridLineAt(at);
    if (line && Shift.Contains(ssDouble)) {
      ListOf(*line).Delete(line);
      // The line no longer exists, so it must not become the dragged one; the double click then
      // goes on to the tool, if there is one.
      line = nullptr;
    } else if (!line && Y < FMapping.RulerHeight) {
      // A press on the top ruler makes a horizontal line, which the code below starts dragging at
      // once. In the corner where the rulers meet, this branch wins.
      line = FHorizontalGridLines.Add(static_cast<float>(FMapping.ClientToBitmapY(Y)));
    } else if (!line && X < FMapping.RulerWidth) {
      line = FVerticalGridLines.Add(static_cast<float>(FMapping.ClientToBitmapX(X)));
    }
    if (line) {
      FDragGridLine = line;
      FMouseDownPoint = at;
      FMouseDownGridPosition = line->Position();
      FMouseAction = maDragGridline;
    }
  }
  if (FEditor && Button != mbMiddle && !FDragGridLine) {
    FEditor->MouseDown(Button, Shift, X, Y, *this);
  } else if (Button == mbMiddle && FMouseAction == maNone) {
    FMouseDownPoint = at;
    // MouseMove pans from these fixed starting points, not from the previous move, so rounding
    // does not add up.
    FMouseDownImagePoint = LeftTop();
    FMouseAction = maMiddlePan;
  }
  TZtScrollControl::MouseDown(Button, Shift, X, Y);
}

void TZtCustomCanvasViewer::MouseMove(TShiftState Shift, int X, int Y) {
  const TPoint at{X, Y};
  bool consumed = false;
  if (FShowGridLines) {
    if (Shift.Contains(ssLeft) || Shift.Contains(ssRight) || FMouseAction != maNone) {
      if (FDragGridLine) {
        const bool horizontal = FDragGridLine->Direction() == TZtCanvasViewerGridLineDirection::glHorizontal;
        const int travel = horizontal ? Y - FMouseDownPoint.Y : X - FMouseDownPoint.X;
        // Travel is in client pixels and the position in image pixels: at scale 6, moving 12
        // pixels shifts the line by 2.
        FDragGridLine->SetPosition(static_cast<float>(FMouseDownGridPosition + travel / FMapping.Scale()));
      }
    } else {
      const TZtCanvasViewerGridLine* line = GridLineAt(at);
      const Qt::CursorShape current = viewport()->cursor().shape();
      Qt::CursorShape split = Qt::ArrowCursor;
      if ((line && line->Direction() == TZtCanvasViewerGridLineDirection::glHorizontal) || Y < FMapping.RulerHeight)
        split = Qt::SplitVCursor;
      else if (line || X < FMapping.RulerWidth)
        split = Qt::SplitHCursor;
      if (ImageViewSplitCursor(split)) {
        // Saved only when coming from another cursor; saving a split cursor would leave it in
        // place after the pointer has left the line.
        if (!ImageViewSplitCursor(current)) FDefaultCursor = current;
        viewport()->setCursor(split);
        // Keeps the move from the tool while the pointer is on a guide line or ruler.
        consumed = true;
      } else if (ImageViewSplitCursor(current)) {
        viewport()->setCursor(FDefaultCursor);
      }
    }
  }
  // The viewer handles the move without a tool, on a guide line or ruler, or during a drag of its
  // own. A band begun through BeginSelection is the exception: FSelection is set and the tool gets
  // the moves.
  if (!FEditor || (FMouseAction != maNone && !FSelection) || consumed) {
    if (FMouseAction == maMiddlePan) {
      FMapping.Pan(FMouseDownImagePoint, FMouseDownPoint, at);
      UpdateDisplayedPixels();
      PaintViewer();
      if (OnChange) OnChange();
    } else if (FMouseAction == maDragRectangle) {
      DoDrawRectangle(X, Y);
    } else {
      TZtScrollControl::MouseMove(Shift, X, Y);
    }
  } else {
    FEditor->MouseMove(Shift, X, Y, *this);
  }
  DrawRulerMarkers(at);
}

void TZtCustomCanvasViewer::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FMouseAction == maDragGridline && FDragGridLine) {
    // A line dropped off the image is deleted; FDragGridLine, cleared below, must not be used
    // after that.
    if (GridLineDroppedOff(*FDragGridLine, FMapping, {X, Y}, ImageWidth(), ImageHeight()))
      ListOf(*FDragGridLine).Delete(FDragGridLine);
  } else if (FEditor && (FMouseAction == maNone || FSelection)) {
    FEditor->MouseUp(Button, Shift, X, Y, *this);
  } else if (Button == mbLeft && FMouseAction == maDragRectangle) {
    EndDrawRectangle(X, Y);
  }
  // A band whose interaction ended another way would otherwise stay on the screen.
  if (FMouseAction == maDragRectangle && FDragRectangle.Width() != 0) {
    // Reached, for example, when the pointer leaves during the viewer's own band: MouseLeave sends
    // a middle-button release, which skips EndDrawRectangle.
    FDragRectangle = {};
    InvalidateViewer();
  }
  // The release of any button ends the action, not just of the one that began it.
  FMouseAction = maNone;
  FDragGridLine = nullptr;
  TZtScrollControl::MouseUp(Button, Shift, X, Y);
}

void TZtCustomCanvasViewer::MouseEnter() {
  if (FEditor) FEditor->MouseEnter(*this);
  TZtScrollControl::MouseEnter();
}

// The release reaches an attached tool even when no button was down, and before its MouseLeave.
void TZtCustomCanvasViewer::MouseLeave() {
  // As a middle-button release outside: a dragged guide line goes, a pan ends.
  MouseUp(mbMiddle, {}, -1, -1);
  DrawRulerMarkers({-1, -1});
  if (FEditor) FEditor->MouseLeave(*this);
  TZtScrollControl::MouseLeave();
}

bool TZtCustomCanvasViewer::viewportEvent(QEvent* Event) {
  if (Event->type() == QEvent::Enter) MouseEnter();
  if (Event->type() == QEvent::Leave) MouseLeave();
  return TZtScrollControl::viewportEvent(Event);
}

// The client area's own enter and leave count, not those of the frame and scroll bars.
void TZtCustomCanvasViewer::enterEvent(QEnterEvent* Event) { QAbstractScrollArea::enterEvent(Event); }
void TZtCustomCanvasViewer::leaveEvent(QEvent* Event) { QAbstractScrollArea::leaveEvent(Event); }

// Keys go to the attached tool only.
void TZtCustomCanvasViewer::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (FEditor) FEditor->KeyDown(Key, Shift, *this);
}
void TZtCustomCanvasViewer::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (FEditor) FEditor->KeyUp(Key, Shift, *this);
}
void TZtCustomCanvasViewer::KeyPress(char32_t& Key) {
  if (!FEditor || Key >= 128) return; // the tool takes single-byte characters
  char c = char(Key);
  FEditor->KeyPress(c, *this);
  // The tool may change the character. Going through unsigned char keeps a negative char from
  // widening to a huge code: -1 becomes 255.
  Key = static_cast<unsigned char>(c);
}

bool TZtCustomCanvasViewer::DoMouseWheel(TShiftState, int WheelDelta, TPoint MousePos) {
  // The wheel position arrives in screen coordinates, while the mapping works in those of the
  // viewport.
  const QPoint client = viewport()->mapFromGlobal(QPoint(MousePos.X, MousePos.Y));
  if (FMapping.WheelZoom(WheelDelta, {client.x(), client.y()}, ClientWidth(), ClientHeight())) {
    InvalidateViewer();
    if (OnChange) OnChange();
  }
  // The wheel counts as handled even when the zoom stays the same.
  return true;
}

void TZtCustomCanvasViewer::DoScrolling(TScrollBarKind Bar, int Position) {
  if (Bar == sbHorizontal)
    FMapping.FX = Position;
  else
    FMapping.FY = Position;
  // Repaints at once rather than when the event loop gets to it, so that the image keeps up with
  // the scroll bar.
  PaintViewer();
  if (OnChange) OnChange();
}

void TZtCustomCanvasViewer::BeginDrawRectangle(int X, int Y) {
  // A pan or guide-line drag under way is not turned into a band.
  if (FMouseAction != maNone) return;
  FMouseDownPoint = {X, Y};
  FMouseAction = maDragRectangle;
  FDragRectangle = {};
}

TRect TZtCustomCanvasViewer::DoDrawRectangle(int X, int Y) {
  if (FMouseAction != maDragRectangle && FMouseAction != maDragSelection) return {};
  TRect restored;
  if (FDragRectangle.Width() != 0 && FDragRectangle.Height() != 0) {
    // Returns the old band's area grown by one pixel on each side, empty on the first move; the
    // new band is in FDragRectangle.
    restored = {FDragRectangle.Left - 1, FDragRectangle.Top - 1, FDragRectangle.Right + 1, FDragRectangle.Bottom + 1};
    UpdateOverlay(ImageViewQRect(restored));
  }
  FDragRectangle = ImageViewBand(FMouseDownPoint, {X, Y});
  // The one-pixel pen draws on column Right and row Bottom themselves: {20, 40, 50, 60} must be
  // repainted through column 50 and row 60.
  UpdateOverlay(ImageViewQRect({FDragRectangle.Left, FDragRectangle.Top, FDragRectangle.Right + 1, FDragRectangle.Bottom + 1}));
  return restored;
}

// The release point is ignored: the result is the band of the last DoDrawRectangle, and a click
// without a drag gives an empty one.
TRect TZtCustomCanvasViewer::EndDrawRectangle(int, int) {
  if (FMouseAction != maDragRectangle && FMouseAction != maDragSelection) return {};
  TRect band;
  if (FDragRectangle.Width() != 0 && FDragRectangle.Height() != 0) {
    band = FDragRectangle;
    UpdateOverlay(ImageViewQRect({band.Left, band.Top, band.Right + 1, band.Bottom + 1}));
  }
  FDragRectangle = {};
  FMouseAction = maNone;
  return band;
}

// --- image view -----------------------------------------------------------------------------

void TZtImageView::GetImageExtents(TRect& ARect) {
  if (!OnGetImageSize) return TZtCustomCanvasViewer::GetImageExtents(ARect);
  // FetchExtents passes the previous extents in, so a handler that sets only one dimension keeps
  // the other.
  int w = ARect.Width(), h = ARect.Height();
  OnGetImageSize(w, h);
  ARect = {0, 0, w, h};
}

void TZtImageView::PaintCanvas(QPainter& Buffer, const TRect& SourceRect, const TRect& DestinationRect) {
  if (!OnPaintCanvas) return;
  // Must run before the canvas takes Transformation(), or the owner would paint with the mapping
  // of an earlier paint.
  UpdateTransformation();
  TZtQtCanvasTarget target(Buffer, &this->Buffer());
  TZtCanvas canvas(&target);
  canvas.SetTransformation(Transformation());
  OnPaintCanvas(canvas, SourceRect, DestinationRect);
  // The target is local; the canvas lets go of it before both are destroyed.
  canvas.SetCanvas(nullptr);
}

void TZtImageView::PaintBitmap(TZtCanvas& ACanvas, const QImage& ABitmap, const TRect& SourceRect,
                               const TRect& DestinationRect) {
  // A canvas on another kind of target has no QPainter to offer, and nothing is drawn.
  auto* target = dynamic_cast<TZtQtCanvasTarget*>(ACanvas.Canvas());
  if (!target || ABitmap.isNull()) return;
  // Goes straight to the painter, past the canvas's transformation; during a buffer rebuild the
  // smoothing hint set there for negative zoom applies.
  target->Painter().drawImage(QRect(DestinationRect.Left, DestinationRect.Top, DestinationRect.Width(), DestinationRect.Height()),
                              ABitmap, QRect(SourceRect.Left, SourceRect.Top, SourceRect.Width(), SourceRect.Height()));
}

} // namespace hulvane
