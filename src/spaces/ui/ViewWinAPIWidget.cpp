/*
 * Shows the display-free view core in a scrolling Qt area. Mouse, wheel, resize and scroll bar
 * events go to the core, which answers through callbacks with repaint requests, bar positions and
 * cursors. A full paint runs the owner's redraw handler into a pixmap that is kept, and while a
 * rubber band is dragged that pixmap is shown again instead of redrawing. The PDF copy and the
 * printer call the same handler with a canvas whose mapping is made for the page size.
 */
#include "spaces/ui/ViewWinAPIWidget.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>
#include <QWheelEvent>

#include "foundation/Exception.h"
#include "foundation/ZtWinTools.h"
#include "foundation/ZtColors.h"
#include "foundation/ui/ZtControls.h"
#include "foundation/ui/ZtCursors.h"
#include "foundation/ui/ZtSystemPrinter.h"

namespace hulvane {

TWinAPICanvasInterface::TWinAPICanvasInterface(QPainter& ACanvas, int AWidth, int AHeight, const TViewMapping& AMapping,
                                               bool AScreen, TColor ABackColor)
    : TCanvasInterface(ACanvas, AWidth, AHeight), FMapping(AMapping), FScreen(AScreen), FBackColor(ABackColor) {}

void TWinAPICanvasInterface::SetLineColor(TColor Value) {
  if (!FScreen) {
    TCanvasInterface::SetLineColor(Value);
    return;
  }
  FLineColor = Value;
  // Changing a copy of the pen keeps its width and style; only the colour is replaced.
  QPen P = FCanvas.pen();
  P.setColor(ToQColor(Value));
  FCanvas.setPen(P);
}

TColor TWinAPICanvasInterface::GetBackColor() { return FScreen ? FBackColor : TCanvasInterface::GetBackColor(); }

TViewWinAPI::TViewWinAPI(QWidget* AParent) : QAbstractScrollArea(AParent) {
  setObjectName("ViewWinAPI");
  setMinimumSize(80, 80);
  // Without tracking, Qt sends mouse moves only while a button is held.
  viewport()->setMouseTracking(false);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Set before the signals are connected, so this first range does not reach the core as
  // scrolling.
  for (QScrollBar* Bar : {horizontalScrollBar(), verticalScrollBar()}) Bar->setRange(0, TViewWinAPICore::ScrollRange);
  // Qt merges pending updates into one paint, so the flag of the last request decides whether that
  // paint is a preview.
  FCore.OnRepaint = [this](bool APreview) {
    FPreview = APreview;
    viewport()->update();
  };
  FCore.OnScrollBars = [this] { UpdateScrollBars(); };
  FCore.OnCursor = [this](int ACursor) { viewport()->setCursor(ZtCursor(ACursor)); };
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int V) {
    if (FSettingBars) return;
    FCore.ScrollHorizontal(V);
    // A step, a page click or a wheel turn ends its scroll at once; a dragged slider ends it in
    // sliderReleased below.
    if (!horizontalScrollBar()->isSliderDown()) FCore.EndScroll();
  });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int V) {
    if (FSettingBars) return;
    FCore.ScrollVertical(V);
    if (!verticalScrollBar()->isSliderDown()) FCore.EndScroll();
  });
  for (QScrollBar* Bar : {horizontalScrollBar(), verticalScrollBar()})
    connect(Bar, &QScrollBar::sliderReleased, this, [this] { FCore.EndScroll(); });
  FCore.SetClientSize(viewport()->width(), viewport()->height());
}

// The callbacks capture this. They are emptied first so that the core cannot call into a widget
// that is being destroyed.
TViewWinAPI::~TViewWinAPI() {
  FCore.OnRepaint = nullptr;
  FCore.OnScrollBars = nullptr;
  FCore.OnCursor = nullptr;
}

void TViewWinAPI::SetBackColor(TColor Value) {
  FBackColor = Value;
  viewport()->update();
}

void TViewWinAPI::UpdateScrollBars() {
  // Setting a range or value emits valueChanged. The flag stops the handlers from sending the
  // core's own position back to it as a new scroll.
  FSettingBars = true;
  const auto Apply = [](QScrollBar* Bar, const TWinAPIScrollBar& S) {
    // The range must come before the value, which Qt clamps to it. With a scroll range of 1000 and
    // a page of 200, the largest position would be 800.
    Bar->setRange(0, std::max(0, TViewWinAPICore::ScrollRange - S.PageSize));
    Bar->setPageStep(S.LargeChange);
    Bar->setSingleStep(std::max(1, S.SmallChange));
    Bar->setValue(S.Position);
  };
  Apply(horizontalScrollBar(), FCore.HorizontalScrollBar());
  Apply(verticalScrollBar(), FCore.VerticalScrollBar());
  FSettingBars = false;
}

void TViewWinAPI::Render(QPainter& APainter, bool APreview) {
  const int W = viewport()->width(), H = viewport()->height();
  APainter.fillRect(0, 0, W, H, ToQColor(FBackColor));
  APainter.setPen(ToQColor(FLineColor));
  APainter.setBrush(ToQColor(FBackColor));
  {
    TWinAPICanvasInterface Canvas(APainter, W, H, FCore.Mapping(), true, FBackColor);
    Canvas.SetLineColor(FLineColor);
    // A preview without a handler of its own falls back to the full redraw.
    const TViewWinAPICore::TRedrawEvent& Event = APreview && FCore.OnPreviewRedraw ? FCore.OnPreviewRedraw : FCore.OnRedraw;
    if (Event) Event(Canvas);
  }
  // The axes come last and so lie over the owner's drawing.
  if (FCore.DrawAxes()) {
    std::vector<TViewWinAPICore::TAxisLine> Lines;
    std::vector<TViewWinAPICore::TAxisLabel> Labels;
    FCore.AxisTriad(Lines, Labels);
    QFont Font = APainter.font();
    Font.setPointSize(8);
    APainter.setFont(Font);
    APainter.setPen(ToQColor(FLineColor));
    for (const auto& L : Lines) APainter.drawLine(L.From.X, L.From.Y, L.To.X, L.To.Y);
    for (const auto& L : Labels) APainter.drawText(L.At.X, L.At.Y, QString(QChar(L.Text)));
  }
}

void TViewWinAPI::paintEvent(QPaintEvent*) {
  QPainter Screen(viewport());
  if (FCore.DraggingRect() && !FKept.isNull()) {
    // The band over the kept picture.
    Screen.drawPixmap(0, 0, FKept);
    const TRect& R = FCore.DragRect();
    Screen.setPen(QPen(Qt::white, 1, Qt::DotLine));
    Screen.setBrush(Qt::NoBrush);
    // The drag may run up or to the left, which gives a negative size until normalized.
    Screen.drawRect(QRect(QPoint(R.Left, R.Top), QPoint(R.Right, R.Bottom)).normalized());
    return;
  }
  // A redraw handler that causes another paint would otherwise start a second render inside the
  // first.
  if (FInDraw) return;
  FInDraw = true;
  try {
    QPixmap Picture(viewport()->size());
    {
      // The painter has to end before the pixmap is copied and shown, hence the inner block.
      QPainter P(&Picture);
      Render(P, FPreview);
    }
    FKept = Picture;
    Screen.drawPixmap(0, 0, FKept);
    if (!FPreview) FCore.RedrawDone();
  } catch (...) {
    FInDraw = false;
    throw;
  }
  FInDraw = false;
  // Back to full, so a paint the core did not ask for, such as after being uncovered, is not drawn
  // as a preview.
  FPreview = false;
}

void TViewWinAPI::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  FCore.SetClientSize(viewport()->width(), viewport()->height());
}

namespace {

// Buttons other than middle and right count as left.
TViewWinAPICore::TMouseButton CoreButton(Qt::MouseButton AButton) {
  return AButton == Qt::MiddleButton ? TViewWinAPICore::mbMiddle
         : AButton == Qt::RightButton ? TViewWinAPICore::mbRight
                                      : TViewWinAPICore::mbLeft;
}

} // namespace

void TViewWinAPI::mousePressEvent(QMouseEvent* Event) {
  if (!FCore.MouseDown(CoreButton(Event->button()), Event->position().toPoint().x(), Event->position().toPoint().y()))
    QAbstractScrollArea::mousePressEvent(Event);
}

void TViewWinAPI::mouseMoveEvent(QMouseEvent* Event) {
  FCore.MouseMove(Event->position().toPoint().x(), Event->position().toPoint().y());
}

void TViewWinAPI::mouseReleaseEvent(QMouseEvent* Event) {
  FCore.MouseUp(CoreButton(Event->button()), Event->position().toPoint().x(), Event->position().toPoint().y());
}

void TViewWinAPI::wheelEvent(QWheelEvent* Event) {
  FCore.MouseWheel(Event->angleDelta().y());
  // Accepted so that a parent widget does not scroll as well.
  Event->accept();
}

void TViewWinAPI::keyPressEvent(QKeyEvent* Event) {
  if (Event->matches(QKeySequence::Copy)) {
    CopyToClipboard();
    return;
  }
  QAbstractScrollArea::keyPressEvent(Event);
}

QByteArray TViewWinAPI::VectorCopy() {
  const int W = 2 * std::max(1, viewport()->width()), H = 2 * std::max(1, viewport()->height());
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  {
    // Painter and writer end with this block, which completes the PDF before the bytes are
    // returned.
    QPdfWriter Writer(&Buffer);
    // At 72 dots an inch one device unit is one point, so a 400 by 300 client area gives a page of
    // 800 by 600 points.
    Writer.setResolution(72);
    Writer.setPageLayout(QPageLayout(QPageSize(QSizeF(W, H), QPageSize::Point), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
    QPainter Canvas(&Writer);
    if (!Canvas.isActive()) throw Exception("TViewWinAPI.CopyToClipboard - The vector copy could not be made");
    TWinAPICanvasInterface Page(Canvas, W, H, FCore.CanvasMapping(W, H));
    Page.SetLineColor(FLineColor);
    if (FCore.OnRedraw) FCore.OnRedraw(Page);
  }
  return Bytes;
}

void TViewWinAPI::CopyToClipboard() {
  auto Data = std::make_unique<QMimeData>();
  Data->setData(QStringLiteral("application/pdf"), VectorCopy());
  // Before the first paint there is no kept picture, so the viewport is grabbed, which paints it.
  Data->setImageData(FKept.isNull() ? viewport()->grab().toImage() : FKept.toImage());
  // The clipboard takes ownership of the data, hence the release.
  QGuiApplication::clipboard()->setMimeData(Data.release());
}

void TViewWinAPI::Print(const std::string& ATitle, TZtPrinter& APrinter) {
  if (APrinter.Printing()) return;
  const std::string Title = ATitle.empty() ? ExecutableName() + " - Viewport" : ATitle;
  APrinter.SetTitle(Title);
  APrinter.BeginDocument(Title);
  try {
    QPainter* Page = APrinter.Canvas();
    if (Page == nullptr) throw Exception("TViewWinAPI.Print - The printer did not begin the document");
    const int W = APrinter.PageWidthPixels(), H = APrinter.PageHeightPixels();
    TWinAPICanvasInterface Canvas(*Page, W, H, FCore.CanvasMapping(W, H));
    Canvas.SetLineColor(FLineColor);
    if (FCore.OnRedraw) FCore.OnRedraw(Canvas);
  } catch (...) {
    // A document that was begun is ended on failure too, so the printer is not left in the middle
    // of a job.
    APrinter.EndDocument();
    throw;
  }
  APrinter.EndDocument();
}

} // namespace hulvane
