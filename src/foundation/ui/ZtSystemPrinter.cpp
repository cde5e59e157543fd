/*
 * Runs print jobs on a QPrinter through a QPainter that is created in BeginDocument and dropped in
 * EndDocument or AbortDocument. Whether that painter is active is the state that Printing, Canvas,
 * NewPage and AbortDocument go by. Page sizes are read from the printer at each call, while the
 * margins are kept in millimetres and converted to pixels on request.
 */
#include "foundation/ui/ZtSystemPrinter.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace hulvane {

TZtSystemPrinter::TZtSystemPrinter(QPrinter* printer) : FPrinter(printer) {
  if (!FPrinter) {
    FOwnPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    FPrinter = FOwnPrinter.get();
  }
}

// Ends a job that is still open, so a printer passed in by the caller must outlive this object.
TZtSystemPrinter::~TZtSystemPrinter() {
  if (FPainter && FPainter->isActive()) FPainter->end();
}

int32_t TZtSystemPrinter::PageWidthPixels() const { return FPrinter->width(); }
int32_t TZtSystemPrinter::PageHeightPixels() const { return FPrinter->height(); }
int32_t TZtSystemPrinter::PageWidthMM() const { return FPrinter->widthMM(); }
int32_t TZtSystemPrinter::PageHeightMM() const { return FPrinter->heightMM(); }

int32_t TZtSystemPrinter::NonPrintXPixels() const {
  // Taken at the printer's own resolution, to match the device pixels of the page size.
  return FPrinter->pageLayout().paintRectPixels(FPrinter->resolution()).left();
}

int32_t TZtSystemPrinter::NonPrintYPixels() const {
  return FPrinter->pageLayout().paintRectPixels(FPrinter->resolution()).top();
}

TZtPrinterOrientation TZtSystemPrinter::Orientation() const {
  return FPrinter->pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
}

std::string TZtSystemPrinter::Title() const { return FPrinter->docName().toStdString(); }

QPainter* TZtSystemPrinter::Canvas() { return FPainter && FPainter->isActive() ? FPainter.get() : nullptr; }

TRect TZtSystemPrinter::PageRectPixels() const { return {0, 0, PageWidthPixels(), PageHeightPixels()}; }
TRect TZtSystemPrinter::PageRectMM() const { return {0, 0, PageWidthMM(), PageHeightMM()}; }

TRect TZtSystemPrinter::MarginRectPixels() const {
  // 64-bit values keep pixels times millimetres from overflowing. With 4800 pixels for 200 mm and
  // margins of 25 mm, left is 4800 * 25 / 200 = 600 and right is 4800 - 600 = 4200.
  const int64_t w = PageWidthPixels(), h = PageHeightPixels();
  const int64_t wmm = PageWidthMM(), hmm = PageHeightMM();
  // A device that reports no size in millimetres gets no margins rather than a division by zero.
  if (wmm <= 0 || hmm <= 0) return PageRectPixels();
  return {static_cast<int32_t>(w * FPageMarginLeftMM / wmm), static_cast<int32_t>(h * FPageMarginTopMM / hmm),
          static_cast<int32_t>(w - w * FPageMarginRightMM / wmm), static_cast<int32_t>(h - h * FPageMarginBottomMM / hmm)};
}

// The four margin widths in a rectangle's fields, not the edges of an area on the page.
TRect TZtSystemPrinter::MarginMM() const {
  return {FPageMarginLeftMM, FPageMarginTopMM, FPageMarginRightMM, FPageMarginBottomMM};
}

void TZtSystemPrinter::SetTitle(const std::string& title) { FPrinter->setDocName(QString::fromStdString(title)); }

void TZtSystemPrinter::BeginDocument(const std::string& title) {
  // An empty title keeps the document name the printer already has.
  if (!title.empty()) SetTitle(title);
  FAborted = false;
  FPainter = std::make_unique<QPainter>();
  // When the printer cannot be started the page number is 0 and the painter stays inactive, so
  // Printing gives false and Canvas gives nullptr.
  FPageNumber = FPainter->begin(FPrinter) ? 1 : 0;
}

void TZtSystemPrinter::EndDocument() {
  if (FPainter && FPainter->isActive()) FPainter->end();
  FPainter.reset();
}

void TZtSystemPrinter::NewPage() {
  // The number rises only when the printer really began a new page.
  if (Printing() && FPrinter->newPage()) ++FPageNumber;
}

void TZtSystemPrinter::AbortDocument() {
  if (!Printing()) return;
  // Kept in a flag so that DocumentAborted still answers once the painter is gone; the next
  // BeginDocument clears it.
  FAborted = FPrinter->abort() || FPrinter->printerState() == QPrinter::Aborted;
  if (FPainter && FPainter->isActive()) FPainter->end();
  FPainter.reset();
}

bool TZtSystemPrinter::DocumentAborted() const { return FAborted || FPrinter->printerState() == QPrinter::Aborted; }

bool TZtSystemPrinter::Printing() const { return FPainter && FPainter->isActive(); }

void TZtSystemPrinter::SetMargin(int32_t leftMM, int32_t topMM, int32_t rightMM, int32_t bottomMM) {
  FPageMarginLeftMM = leftMM;
  FPageMarginTopMM = topMM;
  FPageMarginRightMM = rightMM;
  FPageMarginBottomMM = bottomMM;
}

void TZtSystemPrinter::SetMargin(int32_t leftRightMM, int32_t topBottomMM) {
  SetMargin(leftRightMM, topBottomMM, leftRightMM, topBottomMM);
}

void TZtSystemPrinter::SetMargin(int32_t marginMM) { SetMargin(marginMM, marginMM, marginMM, marginMM); }

} // namespace hulvane
