/*
 * Puts a grid's cells on the clipboard as text and HTML, and prints them page by page. TZtGrid's
 * clipboard methods pass straight on to free functions, while a handler installed once hands both
 * text forms to Qt. Printing goes from TZtGrid::Print to PrintDocument, which measures the printer
 * and paginates, then has DrawPage lay out the headers and rows and DrawPrintCell paint the cells.
 * FManager holds the options, scales and pages they share, so pagination must come before drawing.
 */
#include "controls/ui/ZtGridPrinting.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <mutex>
#include <string>

#include "controls/ZtGridClipboard.h"
#include "controls/ui/ZtGrid.h"
#include "foundation/ui/ZtControls.h"
#include "foundation/ui/ZtSystemPrinter.h"

namespace hulvane {

namespace {

// The "HTML Format" text names where its fragment starts; Qt wants the fragment alone (the text
// after the header, less its final CR LF).
QString GridPrintHtmlFragment(const std::string& HtmlFormat) {
  const std::string key = "StartFragment:";
  const size_t k = HtmlFormat.find(key);
  size_t start = 0;
  // Without the key, start stays 0 and the whole text is used. The digits form a decimal offset,
  // so "StartFragment:0000000105" gives 105; capping the value at the text's size after each digit
  // keeps a long number from overflowing.
  if (k != std::string::npos) {
    size_t i = k + key.size();
    while (i < HtmlFormat.size() && HtmlFormat[i] >= '0' && HtmlFormat[i] <= '9')
      start = std::min<size_t>(start * 10 + static_cast<size_t>(HtmlFormat[i++] - '0'), HtmlFormat.size());
  }
  std::string fragment = HtmlFormat.substr(std::min(start, HtmlFormat.size()));
  if (fragment.size() >= 2 && fragment.compare(fragment.size() - 2, 2, "\r\n") == 0)
    fragment.resize(fragment.size() - 2);
  return QString::fromStdString(fragment);
}

int GridPrintAlignment(TZtAlignment a) {
  switch (a) {
  case laRightJustify: return Qt::AlignRight;
  case laCentre: return Qt::AlignHCenter;
  default: return Qt::AlignLeft;
  }
}

// Works on its own copy of the font. The four flags are set or cleared outright, so a cell with
// its own style loses a bold that the grid's font had.
QFont GridPrintStyled(QFont f, TFontStyles s) {
  f.setBold(s & (1u << fsBold));
  f.setItalic(s & (1u << fsItalic));
  f.setUnderline(s & (1u << fsUnderline));
  f.setStrikeOut(s & (1u << fsStrikeOut));
  return f;
}

} // namespace

void RegisterGridClipboardHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    SetClipboardHTMLHandler([](const std::string& Plain, const std::string& HtmlFormat) {
      if (!QGuiApplication::instance()) return;
      // Both forms go into one object because setMimeData replaces the whole clipboard content.
      // The clipboard takes ownership, so nothing is deleted here.
      auto* data = new QMimeData;
      data->setText(QString::fromStdString(Plain));
      data->setHtml(GridPrintHtmlFragment(HtmlFormat));
      QGuiApplication::clipboard()->setMimeData(data);
    });
  });
}

// ---- TZtGrid's clipboard and print operations

void TZtGrid::CopyRangeToClipboard(const TZtGridRect& ARange) { CopyGridRangeToClipboard(*this, ARange); }
void TZtGrid::CopySelectionToClipboard() { CopyGridSelectionToClipboard(*this); }
void TZtGrid::CopyToClipboard(bool Fixed) { CopyGridToClipboard(*this, Fixed); }
bool TZtGrid::CanPasteClipboardToSelection() { return CanPasteClipboardToGridSelection(*this); }
void TZtGrid::PasteClipboardToSelection() { PasteClipboardToGridSelection(*this); }
void TZtGrid::PasteFromClipboard() { PasteClipboardToGrid(*this); }

void TZtGrid::Print(const std::string& Title) {
  TZtSystemPrinter printer;
  Print(printer, Title);
}

void TZtGrid::Print(TZtPrinter& APrinter, const std::string& Title) {
  if (APrinter.Printing()) return;
  const std::string title = GridPrintTitle(Title);
  APrinter.SetTitle(title);
  TZtGridPagePrinter printer(*this);
  printer.PrintDocument(APrinter, title);
}

// ---- TZtGridPagePrinter

TZtGridPagePrinter::TZtGridPagePrinter(TZtGrid& AGrid)
    : FGrid(AGrid), FManager(AGrid, AGrid.PrintOptions()) {}

int32_t TZtGridPagePrinter::MeasurePixelScale(QPaintDevice* PrinterDevice) const {
  static const QString reference = QStringLiteral("TZtGridPagePrintManager");
  const int screen = QFontMetrics(FGrid.font(), &FGrid).horizontalAdvance(reference);
  // With no printer device or no measurable screen width, 1000 means one printer pixel per screen
  // pixel.
  if (!PrinterDevice || screen <= 0) return 1000;
  const int printer = QFontMetrics(FGrid.font(), PrinterDevice).horizontalAdvance(reference);
  // A text 150 pixels wide on the screen and 900 on the printer gives 6000. The product is taken
  // in 64 bits so that it cannot overflow before the division.
  return printer > 0 ? static_cast<int32_t>(int64_t{1000} * printer / screen) : 1000;
}

void TZtGridPagePrinter::Paginate(TZtPrinter& APrinter) {
  const TRect m = APrinter.MarginRectPixels();
  QPainter* canvas = APrinter.Canvas();
  FManager.SetPrintPixelScale(MeasurePixelScale(canvas ? canvas->device() : nullptr));
  FManager.Paginate(m.Width(), m.Height());
}

void TZtGridPagePrinter::PrintDocument(TZtPrinter& APrinter, const std::string& Title) {
  // The document is begun first so that the text is measured on the printer's own device; a
  // layout that cannot be made abandons it, so nothing is printed.
  APrinter.BeginDocument(Title);
  try {
    Paginate(APrinter);
  } catch (...) {
    APrinter.AbortDocument();
    throw;
  }
  // Pages may already be drawn from here on, so a failure ends the document instead of abandoning
  // it, and the exception still reaches the caller.
  try {
    const TZtGridPrintPages& pages = FManager.Pages();
    TRect m = APrinter.MarginRectPixels();
    for (int32_t i = 0; i < pages.Count(); ++i) {
      // Asked for every page: a new page may come with a new canvas.
      QPainter* canvas = APrinter.Canvas();
      if (!canvas) break;
      const TZtGridPrintPage page = pages.GetPage(i);
      DrawPage(page.CellRect, m, *canvas);
      // Moves the top below the page just drawn so that the next one can share the sheet. With
      // bottom 3000, top 100, a page 1200 high and a spacer of 50, the top becomes 1350 and 1650
      // pixels remain: a next page of 1600 fits, one of 1700 does not.
      m.Top += page.PixelHeight + FManager.SpacerPrintHeight();
      // Looks at the next page, so no empty sheet follows the last one. Without ConsolidatePages a
      // new sheet starts even when there is room.
      if (i + 1 < pages.Count() &&
          (pages.GetPage(i + 1).PixelHeight > m.Bottom - m.Top || !FManager.Options().ConsolidatePages())) {
        m = APrinter.MarginRectPixels();
        APrinter.NewPage();
      }
    }
  } catch (...) {
    APrinter.EndDocument();
    throw;
  }
  APrinter.EndDocument();
}

// y runs down the sheet while x restarts at the margin for each row. Headers and data take their
// widths from the same FManager call, which keeps the columns aligned.
void TZtGridPagePrinter::DrawPage(const TZtGridRect& APageRect, const TRect& AMarginRect, QPainter& Canvas) {
  const TZtGridPagePrintOptions& o = FManager.Options();
  const int32_t fixedCols = FGrid.FixedColumns();
  const int32_t fixedRows = FGrid.FixedRows();
  const bool lines = o.GridLines();
  const bool rowHeaders = o.RowHeaders() && fixedCols > 0;
  const bool colHeaders = o.ColumnHeaders() && fixedRows > 0;
  const QFont fixedFont = FGrid.FixedFont();
  const QFont cellFont = FGrid.font();
  const int32_t x0 = AMarginRect.Left;
  int32_t dataX = x0;
  int32_t y = AMarginRect.Top;
  if (rowHeaders)
    for (int32_t c = 0; c < fixedCols; ++c) dataX += FManager.ColumnPrintWidth(c);
  // Corner and column headers.
  if (colHeaders) {
    for (int32_t r = 0; r < fixedRows; ++r) {
      const int32_t h = FManager.RowPrintHeight(r);
      int32_t x = x0;
      if (rowHeaders)
        for (int32_t c = 0; c < fixedCols; ++c) {
          const int32_t w = FManager.ColumnPrintWidth(c);
          int flags = GridPrintAllBorders;
          // With grid lines off just the outline of the header block is drawn. For two fixed
          // columns and one fixed row the first corner cell gets left, top and bottom (1 + 2 + 8 =
          // 11), the second top, right and bottom (14).
          if (!lines)
            flags = (c == 0 ? GridPrintLeft : 0) | (c == fixedCols - 1 ? GridPrintRight : 0) |
                    (r == 0 ? GridPrintTop : 0) | (r == fixedRows - 1 ? GridPrintBottom : 0);
          DrawPrintCell(c, r, {x, y, x + w, y + h}, Canvas, flags, fixedFont);
          x += w;
        }
      x = dataX;
      for (int32_t c = APageRect.Left; c <= APageRect.Right; ++c) {
        const int32_t w = FManager.ColumnPrintWidth(c);
        int flags = GridPrintAllBorders;
        if (!lines)
          flags = (c == APageRect.Right && o.RowHeaders() ? GridPrintRight : 0) |
                  (r == 0 ? GridPrintTop : 0) | (r == fixedRows - 1 ? GridPrintBottom : 0);
        DrawPrintCell(c, r, {x, y, x + w, y + h}, Canvas, flags, fixedFont);
        x += w;
      }
      y += h;
    }
  }
  // Data rows, each with its row headers first.
  for (int32_t r = APageRect.Top; r <= APageRect.Bottom; ++r) {
    const int32_t h = FManager.RowPrintHeight(r);
    int32_t x = x0;
    if (rowHeaders)
      for (int32_t c = 0; c < fixedCols; ++c) {
        const int32_t w = FManager.ColumnPrintWidth(c);
        int flags = GridPrintAllBorders;
        if (!lines)
          flags = (c == 0 ? GridPrintLeft : 0) | (c == fixedCols - 1 ? GridPrintRight : 0) |
                  (r == APageRect.Bottom ? GridPrintBottom : 0);
        DrawPrintCell(c, r, {x, y, x + w, y + h}, Canvas, flags, fixedFont);
        x += w;
      }
    for (int32_t c = APageRect.Left; c <= APageRect.Right; ++c) {
      const int32_t w = FManager.ColumnPrintWidth(c);
      int flags = GridPrintAllBorders;
      if (!lines)
        flags = (r == APageRect.Bottom && colHeaders ? GridPrintBottom : 0) |
                (c == APageRect.Right && rowHeaders ? GridPrintRight : 0);
      DrawPrintCell(c, r, {x, y, x + w, y + h}, Canvas, flags, cellFont);
      x += w;
    }
    y += h;
    // With row headers on and grid lines off, the outline's verticals are carried across the gap:
    // at the left edge, between headers and data, and at x, which now stands at the right edge.
    if (FManager.RowSpaceFollows(r, APageRect.Top)) {
      const int32_t gap = FManager.SpacerPrintHeight();
      if (o.RowHeaders() && !lines) {
        Canvas.save();
        Canvas.setPen(QPen(Qt::black, std::max(1, FManager.PrintPenWidth())));
        for (int32_t lx : {x0, dataX, x})
          Canvas.drawLine(lx, y, lx, y + gap);
        Canvas.restore();
      }
      y += gap;
    }
  }
}

// Fills first, then draws the text, then the borders, so the fill cannot cover the cell's own text
// or lines. Rect is already in printer pixels.
void TZtGridPagePrinter::DrawPrintCell(int32_t Col, int32_t Row, const TRect& Rect, QPainter& Canvas,
                                       int BorderFlags, const QFont& Font) {
  const TZtCell& cell = FGrid.GetCell(Col, Row);
  const int32_t scale = FManager.PrintScale();
  QFont f = Font;
  // A QFont is sized in points or in pixels, and the unused size reads -1. At a scale of 75 a 10
  // point font becomes 7.5 points and a 13 pixel font 9 pixels; the floor of 1 avoids sizes Qt
  // rejects.
  if (f.pointSizeF() > 0) f.setPointSizeF(std::max(1.0, f.pointSizeF() * scale / 100.0));
  else if (f.pixelSize() > 0) f.setPixelSize(std::max(1, f.pixelSize() * scale / 100));
  if (!cell.ParentFontStyle()) f = GridPrintStyled(f, cell.FontStyle());
  Canvas.save();
  Canvas.setFont(f);
  const QRect r(Rect.Left, Rect.Top, Rect.Right - 1 - Rect.Left, Rect.Bottom - 1 - Rect.Top);
  if (FManager.Options().CellColors() && !cell.ParentColor()) Canvas.fillRect(r, ToQColor(cell.Color()));
  Canvas.setPen(cell.ParentTextColor() ? QColor(Qt::black) : ToQColor(cell.TextColor()));
  // Three screen pixels in printer pixels: scale is a percentage and the pixel scale is in
  // thousandths, hence 100000. With 100 and 6000 the inset is 18.
  const int inset = 3 * scale * FManager.PrintPixelScale() / 100000;
  const QRect text = r.adjusted(inset, inset, -inset, -inset);
  const int wrap = cell.Multiline() ? Qt::TextWordWrap : Qt::TextSingleLine;
  Canvas.drawText(text, GridPrintAlignment(cell.TextAlignment()) | Qt::AlignVCenter | wrap,
                  QString::fromStdString(cell.ValueAsString().substr(0, 1024)));
  if (BorderFlags != 0) {
    // Takes back the pixel removed from r: a cell from 100 to 180 has a width of 79, so right is
    // 100 + 79 + 1 = 180, where the next cell's left line falls.
    const int left = r.left(), top = r.top();
    const int right = r.left() + r.width() + 1, bottom = r.top() + r.height() + 1;
    Canvas.setPen(QPen(Qt::black, std::max(1, FManager.PrintPenWidth())));
    Canvas.setBrush(Qt::NoBrush);
    if (BorderFlags == GridPrintAllBorders) {
      Canvas.drawRect(QRect(QPoint(left, top), QPoint(right, bottom)));
    } else {
      if (BorderFlags & GridPrintLeft) Canvas.drawLine(left, top, left, bottom);
      if (BorderFlags & GridPrintTop) Canvas.drawLine(left, top, right, top);
      if (BorderFlags & GridPrintRight) Canvas.drawLine(right, top, right, bottom);
      if (BorderFlags & GridPrintBottom) Canvas.drawLine(left, bottom, right, bottom);
    }
  }
  Canvas.restore();
}

} // namespace hulvane
