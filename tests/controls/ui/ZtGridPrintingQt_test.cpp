#include "controls/ui/ZtGridPrinting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPainter>

#include <memory>
#include <string>
#include <vector>

#include "controls/ui/ZtGrid.h"
#include "foundation/Exception.h"
#include "foundation/ZtWinTools.h"
#include "foundation/PlatformServices.h"
#include "foundation/ui/QtPlatformServices.h"
#include "foundation/ui/ZtControls.h"
#include "foundation/ui/ZtSystemPrinter.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::CountPixelsNear;
using testing::SaveScreen;

// A printer whose pages are white images of 420 × 300 pixels with a 10-pixel margin.
class TImagePrinter : public TZtPrinter {
public:
  // These sizes must agree with the page rectangle below and with the images made in StartPage.
  // The margin rectangle leaves 400 × 280 pixels for printing.
  int32_t PageWidthPixels() const override { return 420; }
  int32_t PageHeightPixels() const override { return 300; }
  int32_t PageWidthMM() const override { return 148; }
  int32_t PageHeightMM() const override { return 105; }
  int32_t NonPrintXPixels() const override { return 0; }
  int32_t NonPrintYPixels() const override { return 0; }
  // Counts the pages started so far: 0 before the document begins, 1 while the first page is
  // drawn.
  int32_t PageNumber() const override { return static_cast<int32_t>(Pages.size()); }
  TZtPrinterOrientation Orientation() const override { return TZtPrinterOrientation{}; }
  std::string Title() const override { return FTitle; }
  // Null before the document begins and after it ends or is aborted, so drawing is possible only
  // in between.
  QPainter* Canvas() override { return FPainter ? FPainter.get() : nullptr; }
  TRect PageRectPixels() const override { return {0, 0, 420, 300}; }
  TRect PageRectMM() const override { return {0, 0, 148, 105}; }
  TRect MarginRectPixels() const override { return {10, 10, 410, 290}; }
  TRect MarginMM() const override { return {3, 3, 3, 3}; }
  void SetTitle(const std::string& title) override { FTitle = title; }
  void BeginDocument(const std::string& title) override {
    ++Begun;
    // An empty title keeps whatever SetTitle stored before.
    if (!title.empty()) FTitle = title;
    StartPage();
  }
  void EndDocument() override {
    ++Ended;
    // Dropping the painter finishes drawing on the last image and makes Printing return false; the
    // images stay for the test to read.
    FPainter.reset();
  }
  void NewPage() override { StartPage(); }
  void AbortDocument() override {
    Aborted = true;
    FPainter.reset();
  }
  bool DocumentAborted() const override { return Aborted; }
  // A live painter means a document is open. ForcePrinting imitates a printer busy with another
  // job.
  bool Printing() const override { return FPainter != nullptr || ForcePrinting; }

  // Images are held by pointer because the painter refers to the current one, which must not move
  // when the vector grows.
  std::vector<std::unique_ptr<QImage>> Pages;
  int Begun = 0;
  int Ended = 0;
  bool Aborted = false;
  bool ForcePrinting = false;

private:
  void StartPage() {
    // The painter of the previous page must finish before the next page gets its own.
    FPainter.reset();
    Pages.push_back(std::make_unique<QImage>(420, 300, QImage::Format_RGB32));
    Pages.back()->fill(Qt::white);
    FPainter = std::make_unique<QPainter>(Pages.back().get());
  }
  std::string FTitle;
  // Declared after Pages, so it is destroyed first and never outlives the image it paints on.
  std::unique_ptr<QPainter> FPainter;
};

void FillPrintTable(TZtGrid& Grid) {
  Grid.BeginUpdate();
  Grid.SetColCount(5);
  Grid.SetRowCount(8);
  const char* headers[] = {"", "Item", "Weight", "LCG", "VCG"};
  for (int c = 0; c < 5; ++c) {
    Grid.GetCell(c, 0).SetValue(std::string(headers[c]));
    Grid.GetColumn(c).SetWidth(90);
  }
  for (int r = 1; r < 8; ++r) {
    Grid.GetCell(0, r).SetValue(int32_t{r});
    Grid.GetCell(1, r).SetValue("Item " + std::to_string(r));
    Grid.GetCell(2, r).SetValue(100.0 * r);
    Grid.GetCell(3, r).SetValue(1.5 * r);
    Grid.GetCell(4, r).SetValue(0.5 * r);
  }
  // The only cell with a colour of its own; the first test looks for its yellow on page one.
  Grid.GetCell(2, 3).SetParentColor(false);
  Grid.GetCell(2, 3).SetColor(clYellow);
  Grid.EndUpdate();
}

TEST(GridPrintingQt, PrintsHeadersGridLinesAndCellColoursOverPages) {
  TZtGrid Grid;
  FillPrintTable(Grid);
  Grid.PrintOptions().SetRowHeaders(true);
  Grid.PrintOptions().SetColumnHeaders(true);
  Grid.PrintOptions().SetGridLines(true);
  TImagePrinter printer;
  Grid.Print(printer, "");
  // An empty title makes the grid supply a default one built from the program's name.
  EXPECT_EQ(printer.Title(), ExecutableName() + " - Grid");
  EXPECT_EQ(printer.Begun, 1);
  EXPECT_EQ(printer.Ended, 1);
  ASSERT_GE(printer.Pages.size(), 2u); // four data columns of 90 do not fit 400 with the headers
  const QImage& first = *printer.Pages[0];
  SaveScreen(first, "zt_grid_print");
  if (printer.Pages.size() > 1) SaveScreen(*printer.Pages[1], "zt_grid_print_page2");
  // Borders in black, the coloured cell in yellow, nothing drawn outside the margin.
  EXPECT_GT(CountPixelsNear(first, QRect(10, 10, 400, 280), Qt::black, 40), 200);
  EXPECT_GT(CountPixelsNear(first, QRect(10, 10, 400, 280), ToQColor(clYellow)), 50);
  // Samples rows 0 to 8 across the top, just above the margin that starts at 10.
  EXPECT_EQ(CountPixelsNear(first, QRect(0, 0, 420, 9), Qt::black, 40), 0);
  // The second page repeats the row headers at the left margin.
  const QImage& second = *printer.Pages[1];
  // A strip only 4 pixels wide at the margin, enough to catch the left border of the repeated
  // headers.
  EXPECT_GT(CountPixelsNear(second, QRect(10, 10, 4, 100), Qt::black, 40), 10);
}

TEST(GridPrintingQt, BusyPrinterAndOversizedHeadersPrintNothing) {
  TZtGrid Grid;
  FillPrintTable(Grid);
  TImagePrinter busy;
  // With a job already running, Print must return without beginning a document.
  busy.ForcePrinting = true;
  Grid.Print(busy, "T");
  EXPECT_EQ(busy.Begun, 0);
  // A row header of 2000 cannot fit a printable width of 400, which leaves no room for data.
  Grid.GetColumn(0).SetWidth(2000);
  Grid.PrintOptions().SetRowHeaders(true);
  TImagePrinter printer;
  // The error reaches the caller, and the document already begun is aborted rather than left open.
  EXPECT_THROW(Grid.Print(printer, "T"), Exception);
  EXPECT_TRUE(printer.Aborted);
}

TEST(GridPrintingQt, ConsolidatedPagesShareASheet) {
  TZtGrid Grid;
  FillPrintTable(Grid);
  Grid.SetColCount(3); // two data columns fit across
  TImagePrinter separate;
  Grid.Print(separate, "T");
  EXPECT_EQ(separate.Pages.size(), 1u);
  Grid.SetRowCount(30); // several row bands
  TImagePrinter apart;
  Grid.Print(apart, "T");
  EXPECT_GT(apart.Pages.size(), 1u);
  Grid.PrintOptions().SetConsolidatePages(true);
  // The same 30 rows that needed several pages are shrunk, so that their bands fit together on one
  // sheet.
  Grid.PrintOptions().SetScale(20);
  TImagePrinter together;
  Grid.Print(together, "T");
  EXPECT_EQ(together.Pages.size(), 1u);
}

TEST(GridPrintingQt, CopyPutsTextAndHtmlOnTheClipboard) {
  TZtGrid Grid;
  FillPrintTable(Grid);
  Grid.GetCell(1, 2).SetValue(std::string("a&b"));
  // The corners are inclusive: columns 1 to 2 of rows 1 to 2, giving two lines with tabs between
  // cells and no line break at the end.
  Grid.CopyRangeToClipboard(ZtGridRect(1, 1, 2, 2));
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text().toStdString(), "Item 1\t100\r\na&b\t200");
  ASSERT_TRUE(data->hasHtml());
  const std::string html = data->html().toStdString();
  EXPECT_EQ(html.rfind("<table", 0), 0u) << html;
  // The ampersand is escaped in the HTML only; the plain text above keeps it as typed.
  EXPECT_NE(html.find("<td>a&amp;b</td>"), std::string::npos) << html;
  // And back in through the Qt platform services: the text pasted at the selection.
  TQtPlatformServices services;
  SetPlatformServices(&services);
  // One selected cell is enough: the 2 × 2 block spreads from column 3, row 5, so the 200 from its
  // last corner lands in column 4, row 6.
  Grid.SetSelectedRange(ZtGridRect(3, 5, 3, 5));
  EXPECT_TRUE(Grid.CanPasteClipboardToSelection());
  Grid.PasteClipboardToSelection();
  EXPECT_EQ(Grid.GetCell(3, 5).ValueAsString(), "Item 1");
  EXPECT_EQ(Grid.GetCell(4, 6).ValueAsString(), "200");
  // The services object is a local, so it must be taken out before it goes out of scope.
  SetPlatformServices(nullptr);
}

} // namespace
} // namespace hulvane
