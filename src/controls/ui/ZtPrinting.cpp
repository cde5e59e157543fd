/*
 * Keeps one system printer for the whole application, lets combo boxes choose its device and
 * paper, and previews documents for it. A document is recorded page by page into pictures that
 * have the printer's pixel size and resolution; ending it selects the first page, which the
 * previewer then paints scaled to the screen. Printing plays the same pictures onto a real
 * printer. When the printer's settings change, the previewer reads the page again, drops the
 * recorded pages and notifies its owner, who is expected to record anew. A generation number that
 * grows with new and discarded pages tells the painting code when its cached page image is stale.
 */
#include "controls/ui/ZtPrinting.h"

#include <QCoreApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QPrinterInfo>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

#include "controls/ui/QtTextMetrics.h"
#include "foundation/Exception.h"
#include "foundation/ui/ZtControls.h"
#include "foundation/ui/ZtCursors.h"

namespace hulvane {

namespace {

QPrinter*& PreviewSystemPrinterSlot() {
  static QPrinter* Printer = nullptr;
  return Printer;
}

void PreviewFreeSystemPrinter() {
  delete PreviewSystemPrinterSlot();
  PreviewSystemPrinterSlot() = nullptr;
}

// Paint measures the bar's width with this font and DrawNavigatorBar writes with it; both must use
// the same one or the text no longer fits.
QFont PreviewNavigatorFont() {
  QFont F(QStringLiteral("Tahoma"));
  F.setPointSize(12);
  return F;
}

const char* const PreviewNotPrinting = "TZtPrintPreviewPrinter - Not printing right now";

} // namespace

// Made on first use from the default printer. The reference must not be used once the application
// object is gone, because the post routine deletes the printer then.
QPrinter& CurrentSystemPrinter() {
  QPrinter*& Printer = PreviewSystemPrinterSlot();
  if (!Printer) {
    Printer = new QPrinter(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    // The printer lives as long as the application object, not beyond it.
    if (QCoreApplication::instance()) qAddPostRoutine(PreviewFreeSystemPrinter);
  }
  return *Printer;
}

int GetPaperSize() {
  QPrinter& P = CurrentSystemPrinter();
  if (!P.isValid()) return -1;
  return static_cast<int>(P.pageLayout().pageSize().id());
}

// Code is a QPageSize id as GetPaperSize returns it. An unsuitable code is ignored without an
// error, including the -1 that GetPaperSize gives for an invalid printer, so a caller who needs to
// know must read the paper back.
void SetPaperSize(int Code) {
  QPrinter& P = CurrentSystemPrinter();
  if (!P.isValid() || Code < 0 || Code > QPageSize::LastPageSize) return;
  const QPageSize Size(static_cast<QPageSize::PageSizeId>(Code));
  if (!Size.isValid()) return;
  const QPrinterInfo Info(P);
  const QList<QPageSize> Supported = Info.isNull() ? QList<QPageSize>() : Info.supportedPageSizes();
  // A printer that lists its papers takes only those; a file printer takes any.
  if (!Supported.isEmpty() &&
      std::none_of(Supported.begin(), Supported.end(), [&](const QPageSize& S) { return S.id() == Size.id(); }))
    return;
  P.setPageSize(Size);
}

// ---- the selectors

TZtCustomPrinterComboBox::TZtCustomPrinterComboBox(QWidget* AParent) : QComboBox(AParent) {
  setEditable(false);
  // Qt emits activated for a choice by the user, not for setCurrentIndex. Change is virtual, so
  // the derived box applies the choice to the printer.
  QObject::connect(this, &QComboBox::activated, this, [this](int) {
    if (!FFilling) Change();
  });
}

// The overrides call this last, so that OnChange finds the system printer already switched.
void TZtCustomPrinterComboBox::Change() {
  if (OnChange) OnChange(*this);
}

TZtPrinterComboBox::TZtPrinterComboBox(QWidget* AParent) : TZtCustomPrinterComboBox(AParent) { FillItems(); }

void TZtPrinterComboBox::FillItems() {
  FFilling = true;
  clear();
  QStringList Names = QPrinterInfo::availablePrinterNames();
  Names.sort(Qt::CaseInsensitive);
  addItems(Names);
  // findText gives -1 for a printer that is not in the list, which leaves the box without a
  // selection.
  setCurrentIndex(findText(CurrentSystemPrinter().printerName()));
  FFilling = false;
}

void TZtPrinterComboBox::Change() {
  const QPrinterInfo Info = QPrinterInfo::printerInfo(currentText());
  // A name that no longer belongs to a printer leaves the system printer as it was; OnChange is
  // called all the same.
  if (!Info.isNull()) CurrentSystemPrinter().setPrinterName(Info.printerName());
  TZtCustomPrinterComboBox::Change();
}

TZtPageSizeComboBox::TZtPageSizeComboBox(QWidget* AParent) : TZtCustomPrinterComboBox(AParent) { FillItems(); }

void TZtPageSizeComboBox::FillItems() {
  QPrinter& P = CurrentSystemPrinter();
  const QPrinterInfo Info(P);
  const QList<QPageSize> Sizes = Info.isNull() ? QList<QPageSize>() : Info.supportedPageSizes();
  // Leaves before clear(), so a printer that lists no papers keeps the items already shown.
  if (Sizes.isEmpty()) return;
  FFilling = true;
  clear();
  std::vector<std::pair<QString, int>> Items;
  for (const QPageSize& S : Sizes) Items.emplace_back(S.name(), static_cast<int>(S.id()));
  std::sort(Items.begin(), Items.end(),
            [](const auto& A, const auto& B) { return A.first.compare(B.first, Qt::CaseInsensitive) < 0; });
  // The paper id goes along as item data, because Change and the selection below work by id and
  // not by the displayed name.
  for (const auto& [Name, Id] : Items) addItem(Name, Id);
  setCurrentIndex(findData(GetPaperSize()));
  FFilling = false;
}

void TZtPageSizeComboBox::Change() {
  if (currentIndex() >= 0) SetPaperSize(currentData().toInt());
  TZtCustomPrinterComboBox::Change();
}

// ---- the recording printer

TZtRecordedPage::TZtRecordedPage(int WidthPixels, int HeightPixels, int DpiX, int DpiY)
    : FWidth(std::max(WidthPixels, 1)), FHeight(std::max(HeightPixels, 1)), FDpiX(std::max(DpiX, 1)),
      FDpiY(std::max(DpiY, 1)) {
  // Fixes the picture's bounds to the whole page; otherwise they would follow what is drawn on it.
  setBoundingRect(QRect(0, 0, FWidth, FHeight));
}

// Reports the printer page's size and resolution in place of the picture's own, so that text set
// in points and layouts that ask the device come out at page scale. For 4960 pixels at 600 dpi the
// width is 4960 * 25.4 / 600 = 209.97, rounded to 210 mm.
int TZtRecordedPage::metric(PaintDeviceMetric Metric) const {
  switch (Metric) {
  case PdmWidth: return FWidth;
  case PdmHeight: return FHeight;
  case PdmWidthMM: return static_cast<int>(std::lround(FWidth * 25.4 / FDpiX));
  case PdmHeightMM: return static_cast<int>(std::lround(FHeight * 25.4 / FDpiY));
  case PdmDpiX:
  case PdmPhysicalDpiX: return FDpiX;
  case PdmDpiY:
  case PdmPhysicalDpiY: return FDpiY;
  default: return QPicture::metric(Metric);
  }
}

TZtPrintPreviewPrinter::TZtPrintPreviewPrinter(TZtPrintPreviewer& APreviewer) : FPreviewPrinter(APreviewer) {}

TZtPrintPreviewPrinter::~TZtPrintPreviewPrinter() {
  // A document may still be open here, and a painter has to end before the picture it paints on
  // goes.
  if (FPrintCanvas && FPrintCanvas->isActive()) FPrintCanvas->end();
}

int32_t TZtPrintPreviewPrinter::PageWidthPixels() const { return FPreviewPrinter.PageWidthPixels(); }
int32_t TZtPrintPreviewPrinter::PageHeightPixels() const { return FPreviewPrinter.PageHeightPixels(); }
int32_t TZtPrintPreviewPrinter::PageWidthMM() const { return FPreviewPrinter.PageWidthMM(); }
int32_t TZtPrintPreviewPrinter::PageHeightMM() const { return FPreviewPrinter.PageHeightMM(); }

int32_t TZtPrintPreviewPrinter::NonPrintXPixels() const {
  throw Exception("TZtPrintPreviewPrinter.GetNonPrintXPixels - Not Implemented");
}

int32_t TZtPrintPreviewPrinter::NonPrintYPixels() const {
  throw Exception("TZtPrintPreviewPrinter.GetNonPrintYPixels - Not Implemented");
}

int32_t TZtPrintPreviewPrinter::PageNumber() const {
  if (!FPrinting) throw Exception(PreviewNotPrinting);
  // Zero-based: NewPage adds the page before anything is drawn on it, so during the first page the
  // count is 1 and the result 0.
  return PageCount() - 1;
}

TZtPrinterOrientation TZtPrintPreviewPrinter::Orientation() const { return FPreviewPrinter.Orientation(); }
std::string TZtPrintPreviewPrinter::Title() const { return FPreviewPrinter.DocumentTitle(); }
void TZtPrintPreviewPrinter::SetTitle(const std::string& title) { FPreviewPrinter.SetDocumentTitle(title); }

// The painter belongs to this printer and is replaced by NewPage, so callers must ask for it again
// after each page break and not keep the pointer.
QPainter* TZtPrintPreviewPrinter::Canvas() {
  if (!FPrinting || !FPrintCanvas) throw Exception(PreviewNotPrinting);
  return FPrintCanvas.get();
}

TRect TZtPrintPreviewPrinter::PageRectPixels() const { return {0, 0, PageWidthPixels(), PageHeightPixels()}; }
TRect TZtPrintPreviewPrinter::PageRectMM() const { return {0, 0, PageWidthMM(), PageHeightMM()}; }

TRect TZtPrintPreviewPrinter::MarginRectPixels() const {
  // The products of millimetres and pixels are taken in 64 bits, and the lower bound of 1 keeps
  // the divisions defined. With 4960 pixels for 210 mm, a left margin of 25 gives 25 * 4960 / 210
  // = 590, and the same right margin puts the right edge at 4960 - 590 = 4370.
  const int64_t W = PageWidthPixels(), H = PageHeightPixels();
  const int64_t WMM = std::max(PageWidthMM(), 1), HMM = std::max(PageHeightMM(), 1);
  const TZtPrintPreviewer& P = FPreviewPrinter;
  return {static_cast<int32_t>(P.PageMarginLeftMM() * W / WMM), static_cast<int32_t>(P.PageMarginTopMM() * H / HMM),
          static_cast<int32_t>(W - P.PageMarginRightMM() * W / WMM),
          static_cast<int32_t>(H - P.PageMarginBottomMM() * H / HMM)};
}

TRect TZtPrintPreviewPrinter::MarginMM() const {
  const TZtPrintPreviewer& P = FPreviewPrinter;
  // The four fields hold the margins' widths here, not the edges of a rectangle as in
  // MarginRectPixels.
  return {P.PageMarginLeftMM(), P.PageMarginTopMM(), P.PageMarginRightMM(), P.PageMarginBottomMM()};
}

void TZtPrintPreviewPrinter::BeginDocument(const std::string& title) {
  // An aborted document that was never ended does not block the next one.
  if (FPrinting && !FDocumentAborted)
    throw Exception("TZtPrintPreviewPrinter.BeginDocument - A document is being recorded");
  FinishPage();
  // The flag has to be off for DiscardPages, which refuses to work during a running document, and
  // on again for NewPage, which demands one.
  FPrinting = false;
  FPreviewPrinter.SetDocumentTitle(title);
  DiscardPages();
  FPrinting = true;
  FDocumentAborted = false;
  NewPage();
}

void TZtPrintPreviewPrinter::FinishPage() {
  if (FPrintCanvas && FPrintCanvas->isActive()) FPrintCanvas->end();
  FPrintCanvas.reset();
}

void TZtPrintPreviewPrinter::NewPage() {
  if (!FPrinting) throw Exception(PreviewNotPrinting);
  FinishPage();
  const int32_t W = PageWidthPixels(), H = PageHeightPixels();
  const int32_t WMM = std::max(PageWidthMM(), 1), HMM = std::max(PageHeightMM(), 1);
  // The resolution is worked back from pixels and millimetres: 4960 * 25.4 / 210 = 599.9, rounded
  // to 600 dpi.
  const int DpiX = static_cast<int>(std::lround(W * 25.4 / WMM));
  const int DpiY = static_cast<int>(std::lround(H * 25.4 / HMM));
  FPages.push_back(std::make_unique<TZtRecordedPage>(W, H, DpiX, DpiY));
  ++FGeneration;
  FPrintCanvas = std::make_unique<QPainter>();
  FPrintCanvas->begin(FPages.back().get());
}

void TZtPrintPreviewPrinter::EndDocument() {
  if (!FPrinting) throw Exception(PreviewNotPrinting);
  // Cleared first, since DiscardPages would otherwise keep the pages of an aborted document. The
  // index then goes to the first page, or to -1 when none is left.
  FPrinting = false;
  FinishPage();
  if (FDocumentAborted) DiscardPages();
  FPreviewPrinter.SetPageIndex(FPages.empty() ? -1 : 0);
  FPreviewPrinter.viewport()->update();
}

// Just marks the document: drawing and new pages still work, and the pages are dropped in
// EndDocument or by the next BeginDocument.
void TZtPrintPreviewPrinter::AbortDocument() { FDocumentAborted = true; }

void TZtPrintPreviewPrinter::DiscardPages() {
  if (FPrinting) return; // the pages of a running document stay until it ends
  FPages.clear();
  ++FGeneration;
}

// ---- the previewer

TZtPrintPreviewer::TZtPrintPreviewer(QWidget* AParent)
    : TZtScrollControl(AParent), TZtPrintPreviewerCore(96) {
  // The factor follows the screen's logical resolution.
  FPercentageMMFactor = std::max(PercentageMMFactor(logicalDpiX()), 1);
  ReadPrinterPage();
  QPalette Pal = viewport()->palette();
  Pal.setColor(QPalette::Window, ToQColor(clAppWorkSpace));
  viewport()->setPalette(Pal);
  viewport()->setCursor(ZtCursor(12));
  // Paint fills the whole client area itself, so Qt need not clear it beforehand.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves with no button held would not arrive, and the navigator could not
  // follow the pointer.
  viewport()->setMouseTracking(true);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  FPrinter = std::make_unique<TZtPrintPreviewPrinter>(*this);
  FPageIndex = -1;
}

TZtPrintPreviewer::~TZtPrintPreviewer() = default;

bool TZtPrintPreviewer::ReadPrinterPage() {
  QPrinter& P = CurrentSystemPrinter();
  if (!P.isValid()) return false;
  const QPageLayout L = P.pageLayout();
  // Takes the full sheet, margins included, in pixels at the printer's resolution and in
  // millimetres; the preview's own margins are kept apart from it.
  const QRect Pixels = L.fullRectPixels(P.resolution());
  const QRectF MM = L.fullRect(QPageLayout::Millimeter);
  return ApplyPrinterPage(static_cast<int32_t>(std::lround(MM.width())), static_cast<int32_t>(std::lround(MM.height())),
                          Pixels.width(), Pixels.height());
}

void TZtPrintPreviewer::UpdateCurrentPrinterDeviceSettings() {
  if (!ReadPrinterPage()) return;
  // Pages recorded for the former paper must go before the owner is notified, because the handler
  // may record the new ones right away. If the printer could not be read, the old pages stay and
  // the owner hears nothing.
  FPrinter->DiscardPages();
  FitWholePage();
  PageSettingsChanged();
  Repaint();
}

void TZtPrintPreviewer::PreviewDocument() {
  PageSettingsChanged();
  Repaint();
}

void TZtPrintPreviewer::PrintDocument(QPrinter* Target) {
  QPrinter& P = Target ? *Target : CurrentSystemPrinter();
  P.setDocName(QString::fromStdString(FDocumentTitle));
  QPainter Painter;
  if (!Painter.begin(&P)) throw Exception("TZtPrintPreviewer.PrintDocument - The printer could not be started");
  try {
    for (int32_t i = 0; i < PageCount(); ++i) {
      // Starting the painter has already opened the first sheet, so a break precedes the later
      // pages only.
      if (i > 0) P.newPage();
      Painter.save();
      // Maps recorded pixels to the target's: a page recorded 4960 wide goes onto a target 2480
      // wide with factor 0.5. The save and restore around it keep the factors from multiplying
      // from page to page.
      Painter.scale(static_cast<double>(P.width()) / std::max(PageWidthPixels(), 1),
                    static_cast<double>(P.height()) / std::max(PageHeightPixels(), 1));
      Painter.drawPicture(0, 0, FPrinter->Page(i));
      Painter.restore();
    }
  } catch (...) {
    Painter.end();
    throw;
  }
  Painter.end();
}

void TZtPrintPreviewer::DrawNavigatorButton(QPainter& Canvas, TPoint P, TZtNavigatorLook Look, int Kind) {
  // Drawn at three times the final size, 123 for 41 pixels, and scaled down smoothly at the end.
  QImage Picture(123, 123, QImage::Format_ARGB32_Premultiplied);
  Picture.fill(Qt::transparent);
  {
    QPainter G(&Picture);
    G.setRenderHint(QPainter::Antialiasing);
    G.setPen(QPen(ToQColor(clBtnShadow), 3));
    G.setBrush(ToQColor(Look == nlHover ? clBtnHighlight : Look == nlPressed ? cl3DDkShadow : clBtnFace));
    G.drawRoundedRect(QRectF(1, 1, 119, 119), 7.5, 7.5);
    QPen Chevron(ToQColor(clBtnShadow), 9);
    Chevron.setJoinStyle(Qt::MiterJoin);
    G.setPen(Chevron);
    // A chevron has its ends at A and its tip at B, so it points left when B is smaller. Kinds 0
    // and 1 point left, 2 and 3 right, and the outer kinds 0 and 3 are doubled.
    auto Draw = [&G](int A, int B) {
      const QPoint Points[3] = {{1 + A, 25}, {1 + B, 61}, {1 + A, 97}};
      G.drawPolyline(Points, 3);
    };
    switch (Kind) {
    case 0: Draw(66, 24); Draw(96, 54); break;
    case 1: Draw(81, 39); break;
    case 2: Draw(39, 81); break;
    default: Draw(54, 96); Draw(24, 66); break;
    }
  }
  Canvas.save();
  Canvas.setRenderHint(QPainter::SmoothPixmapTransform);
  Canvas.drawImage(QRect(P.X, P.Y, 41, 41), Picture);
  Canvas.restore();
}

void TZtPrintPreviewer::DrawNavigatorBar(QPainter& Canvas, TPoint P, uint8_t State, int32_t Width,
                                         const std::string& Text) {
  const int32_t W = std::max(Width, 1);
  QImage Bar(W, 50, QImage::Format_ARGB32);
  // Black serves as the mask for the area outside the rounded bar. Whatever is drawn in pure black
  // on the bar would turn into a hole in the loop below.
  Bar.fill(QColor(0, 0, 0));
  {
    QPainter G(&Bar);
    G.setPen(ToQColor(clBtnShadow));
    G.setBrush(ToQColor(clBtnFace));
    G.drawRoundedRect(QRect(0, 0, W - 1, 49), 25, 25);
    const uint8_t Flags[4] = {NavFirst, NavPrevious, NavNext, NavLast};
    // In the order of Flags. The buttons are 41 pixels wide and stand 42 apart; in a bar 300 wide
    // the right pair starts at 194 and 236 and ends at 277, leaving the middle for the text.
    const TPoint Offsets[4] = {{25, 5}, {67, 5}, {W - 106, 5}, {W - 64, 5}};
    for (int Kind = 0; Kind < 4; ++Kind) DrawNavigatorButton(G, Offsets[Kind], NavigatorButtonLook(State, Flags[Kind]), Kind);
    G.setFont(PreviewNavigatorFont());
    G.setPen(ToQColor(clBtnShadow));
    G.drawText(QRect(0, 0, W, 50), Qt::AlignCenter, QString::fromStdString(Text));
  }
  // Pure black is the bar's outside: fully transparent; everything else opaque.
  for (int y = 0; y < Bar.height(); ++y) {
    auto* Line = reinterpret_cast<QRgb*>(Bar.scanLine(y));
    for (int x = 0; x < Bar.width(); ++x)
      Line[x] = (Line[x] & 0x00FFFFFF) == 0 ? 0 : (Line[x] | 0xFF000000);
  }
  Canvas.save();
  // With NavOutside set the bar is blended at 128 / 255, about half, so the page shows through.
  Canvas.setOpacity(State & NavOutside ? 128.0 / 255.0 : 1.0);
  Canvas.drawImage(QPoint(P.X, P.Y), Bar);
  Canvas.restore();
}

void TZtPrintPreviewer::Paint(QPainter& Canvas) {
  const QFont NavigatorFont = PreviewNavigatorFont();
  // The width has to be known before LayoutNavigator places the bar further down.
  SetNavigatorBarWidth(MeasureNavigatorBarWidth(TQtTextMetrics(NavigatorFont)));
  Canvas.fillRect(QRect(0, 0, ClientWidth(), ClientHeight()), ToQColor(clAppWorkSpace));
  const TRect R = PageRect();
  const QRect Page(R.Left, R.Top, R.Width(), R.Height());
  Canvas.fillRect(Page.translated(5, 5), ToQColor(cl3DDkShadow));
  Canvas.setPen(QPen(Qt::black, 1, Qt::SolidLine));
  Canvas.setBrush(Qt::white);
  // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle's size, hence
  // the adjustment.
  Canvas.drawRect(Page.adjusted(0, 0, -1, -1));
  const int32_t Index = PageIndex();
  if (Index >= 0 && !Page.isEmpty()) {
    // The page is played once into an image of its size on the screen; repaints of the
    // navigator bar then only copy it.
    const TZtRecordedPage& Picture = FPrinter->RecordedPage(Index);
    // Generation, page index and size on screen, such as 7/0/420x594. Recording again raises the
    // generation, so a new document of the same size does not show the old image.
    const QString Key = QStringLiteral("%1/%2/%3x%4").arg(FPrinter->Generation()).arg(Index).arg(Page.width()).arg(Page.height());
    if (Key != FPageImageKey) {
      FPageImage = QImage(Page.size(), QImage::Format_ARGB32_Premultiplied);
      FPageImage.fill(Qt::transparent);
      QPainter G(&FPageImage);
      G.setRenderHint(QPainter::Antialiasing);
      G.setRenderHint(QPainter::TextAntialiasing);
      G.scale(static_cast<double>(Page.width()) / std::max(PageWidthPixels(), 1),
              static_cast<double>(Page.height()) / std::max(PageHeightPixels(), 1));
      G.drawPicture(0, 0, Picture);
      G.end();
      FPageImageKey = Key;
    }
    Canvas.drawImage(Page.topLeft(), FPageImage);
  }
  const TRect M = MarginRect();
  Canvas.setPen(QPen(Qt::black, 1, Qt::DotLine));
  Canvas.setBrush(Qt::NoBrush);
  Canvas.drawRect(QRect(M.Left, M.Top, M.Width(), M.Height()).adjusted(0, 0, -1, -1));
  LayoutNavigator();
  if (NavigatorShown())
    DrawNavigatorBar(Canvas, NavigatorOrigin(), ButtonState(), NavigatorBarWidth(),
                     NavigatorPageText(Index, PageCount()));
}

void TZtPrintPreviewer::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!hasFocus()) setFocus();
  PreviewMouseDown(Button, {X, Y});
  TZtScrollControl::MouseDown(Button, Shift, X, Y);
}

void TZtPrintPreviewer::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  PreviewMouseUp(Button, {X, Y});
  TZtScrollControl::MouseUp(Button, Shift, X, Y);
}

void TZtPrintPreviewer::MouseMove(TShiftState Shift, int X, int Y) {
  PreviewMouseMove({X, Y}, Shift.Contains(ssLeft));
  TZtScrollControl::MouseMove(Shift, X, Y);
}

bool TZtPrintPreviewer::DoMouseWheel(TShiftState, int WheelDelta, TPoint) {
  return PreviewMouseWheel(WheelDelta);
}

void TZtPrintPreviewer::DoScrolling(TScrollBarKind Bar, int Position) {
  // UpdateScrollBars is setting the bars itself at this moment; taking its positions as scrolling
  // would feed half-updated values back.
  if (FSyncingBars) return;
  if (Bar == sbHorizontal)
    ScrollHorizontal(Position);
  else
    ScrollVertical(Position);
}

void TZtPrintPreviewer::resizeEvent(QResizeEvent* Event) {
  TZtScrollControl::resizeEvent(Event);
  // The viewport's size is passed on, not the widget's, because the scroll bars take their share
  // of the latter.
  Resize(viewport()->width(), viewport()->height());
}

void TZtPrintPreviewer::PageSettingsChanged() {
  if (OnPageSettingsChanged) OnPageSettingsChanged(*this);
}

void TZtPrintPreviewer::PageViewScaleChanged() {
  if (OnPageViewScaleChanged) OnPageViewScaleChanged(*this);
}

void TZtPrintPreviewer::Repaint() { viewport()->update(); }

void TZtPrintPreviewer::RedrawNavigator() {
  const TRect B = BarRect();
  // Limits the repaint to the bar; the page beneath it comes from the cached image and is not
  // played again.
  viewport()->update(QRect(B.Left, B.Top, B.Width(), B.Height()));
}

void TZtPrintPreviewer::UpdateScrollBars() {
  if (FSyncingBars) return;
  // Blocks both a nested call and DoScrolling while the bars change. The positions are set after
  // the ranges they have to lie in.
  FSyncingBars = true;
  const TScrollValues H = HorizontalScroll(), V = VerticalScroll();
  HScrollBar().SetMin(H.Min);
  HScrollBar().SetMax(H.Max);
  HScrollBar().SetPageSize(std::max(H.PageSize, 0));
  HScrollBar().SetSmallChange(std::max(H.SmallChange, 1));
  HScrollBar().SetLargeChange(std::max(H.LargeChange, 1));
  HScrollBar().SetPosition(H.Position);
  VScrollBar().SetMin(V.Min);
  VScrollBar().SetMax(V.Max);
  VScrollBar().SetPageSize(std::max(V.PageSize, 0));
  VScrollBar().SetSmallChange(std::max(V.SmallChange, 1));
  VScrollBar().SetLargeChange(std::max(V.LargeChange, 1));
  VScrollBar().SetPosition(V.Position);
  FSyncingBars = false;
}

} // namespace hulvane
