/*
 * Stores print options that notify on change, and works out which data cells go on which printed
 * page and how large each page turns out. Paginate is the entry point: it settles the print scale,
 * measures the headers, cuts columns and rows into bands, then adds one page to the list for each
 * pair of bands. The size methods use the scale that Paginate last set, so sizes taken earlier may
 * belong to an old layout. The grid and the options are held by reference and read afresh on each
 * run.
 */
#include "controls/ZtGridPrint.h"

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace hulvane {

void TZtGridPagePrintOptions::SetWideFitPages(int32_t Value) {
  // The early return comes before the fit bit is set, so passing the value already stored, such as
  // the default 1, doesn't switch fitting on. SetFitPages does that without a new page count.
  if (Value == FWideFitPages) return;
  FWideFitPages = Value;
  FFitPages |= GridFitPageBit(fpWide);
  Changed();
}

void TZtGridPagePrintOptions::SetHighFitPages(int32_t Value) {
  if (Value == FHighFitPages) return;
  FHighFitPages = Value;
  FFitPages |= GridFitPageBit(fpHigh);
  Changed();
}

void TZtGridPagePrintOptions::SetScale(int32_t Value) {
  if (Value == FScale) return;
  FScale = Value;
  // With a fit bit left on, Paginate would replace this scale by a fitted one.
  FFitPages = 0;
  Changed();
}

void TZtGridPagePrintOptions::SetRowSpaces(int32_t Value) {
  // Clamping comes before the comparison, so 25 over a stored 20 counts as no change and notifies
  // nobody.
  Value = std::clamp(Value, 1, 20);
  if (Value == FRowSpaces) return;
  FRowSpaces = Value;
  Changed();
}

void TZtGridPagePrintOptions::SetFitPages(TZtGridPrintFitPages Value) {
  if (Value == FFitPages) return;
  FFitPages = Value;
  Changed();
}

void TZtGridPagePrintOptions::SetRowHeaders(bool Value) {
  if (Value == FRowHeaders) return;
  FRowHeaders = Value;
  Changed();
}

void TZtGridPagePrintOptions::SetColumnHeaders(bool Value) {
  if (Value == FColumnHeaders) return;
  FColumnHeaders = Value;
  Changed();
}

void TZtGridPagePrintOptions::SetConsolidatePages(bool Value) {
  if (Value == FConsolidatePages) return;
  FConsolidatePages = Value;
  Changed();
}

void TZtGridPagePrintOptions::SetAddRowSpace(bool Value) {
  if (Value == FAddRowSpace) return;
  FAddRowSpace = Value;
  Changed();
}

// Copies the fields directly, because going through SetScale or the page count setters would alter
// the fit bits on the way. Changed runs once at the end, even when nothing differs.
void TZtGridPagePrintOptions::Assign(const TZtGridPagePrintOptions& Source) {
  FWideFitPages = Source.FWideFitPages;
  FHighFitPages = Source.FHighFitPages;
  FScale = Source.FScale;
  FRowSpaces = Source.FRowSpaces;
  FFitPages = Source.FFitPages;
  FRowHeaders = Source.FRowHeaders;
  FColumnHeaders = Source.FColumnHeaders;
  FPrintDirection = Source.FPrintDirection;
  FGridLines = Source.FGridLines;
  FCellColors = Source.FCellColors;
  FConsolidatePages = Source.FConsolidatePages;
  FAddRowSpace = Source.FAddRowSpace;
  Changed();
}

TZtGridPrintPage TZtGridPrintPages::GetPage(int32_t Index) const {
  // The index is tested while still signed, before the cast could turn a negative one into a huge
  // size_t.
  if (Index < 0 || Index >= Count())
    throw Exception(Format("TZtGridPrintPages.GetPage - Index %d out of range", Index));
  return FPages[static_cast<size_t>(Index)];
}

void TZtGridPrintPages::Add(const TZtGridRect& ACellRect, int32_t APixelWidth, int32_t APixelHeight) {
  FPages.push_back({ACellRect, APixelWidth, APixelHeight});
}

// Only references are kept, so the grid and the options must outlive the manager. The scale starts
// from the options, which lets sizes be asked for before the first Paginate.
TZtGridPagePrintManager::TZtGridPagePrintManager(const TZtGridBase& AGrid,
                                                 const TZtGridPagePrintOptions& AOptions)
    : FGrid(AGrid), FOptions(AOptions), FPrintScale(AOptions.Scale()) {}

void TZtGridPagePrintManager::SetPrintPixelScale(int32_t Value) {
  // The fit methods divide by this value, so it has to stay at least 1.
  FPrintPixelScale = Value < 1 ? 1000 : Value;
}

namespace {
// Size is 64-bit so that the whole product is computed in 64 bits; dividing last keeps the
// precision, and the fraction is dropped. A 64-pixel column at pixel scale 6250 and 50 percent
// gives 64 * 6250 * 50 / 100000 = 200.
int32_t GridPrintScaled(int64_t Size, int32_t PixelScale, int32_t Scale) {
  return static_cast<int32_t>(Size * PixelScale * Scale / 100000);
}
} // namespace

int32_t TZtGridPagePrintManager::ColumnPrintWidth(int32_t Index) const {
  return GridPrintScaled(FGrid.GetColumn(Index).Width(), FPrintPixelScale, FPrintScale);
}

int32_t TZtGridPagePrintManager::RowPrintHeight(int32_t Index) const {
  return GridPrintScaled(FGrid.GetRow(Index).Height(), FPrintPixelScale, FPrintScale);
}

int32_t TZtGridPagePrintManager::SpacerPrintHeight() const {
  return GridPrintScaled(FGrid.RowHeight(), FPrintPixelScale, FPrintScale);
}

// Truncation can make this 0: at pixel scale 1000 and 50 percent, 50000 / 100000 gives 0.
int32_t TZtGridPagePrintManager::PrintPenWidth() const {
  return GridPrintScaled(1, FPrintPixelScale, FPrintScale);
}

int32_t TZtGridPagePrintManager::FitWideScale(int32_t PageWidth) const {
  // The page width in screen pixels at 100 percent, comparable with the grid's own widths: 4800
  // printer pixels at pixel scale 6250 make 768.
  const int64_t available = static_cast<int64_t>(PageWidth) * 1000 / FPrintPixelScale;
  int64_t sum = 0;
  for (int32_t c = FGrid.FixedColumns(); c < FGrid.ColCount(); ++c) sum += FGrid.GetColumn(c).Width();
  // Nothing to fit: the scale stays.
  if (sum == 0) return FPrintScale;
  if (FOptions.RowHeaders()) {
    int64_t fixed = 0;
    for (int32_t c = 0; c < FGrid.FixedColumns(); ++c) fixed += FGrid.GetColumn(c).Width();
    // Headers repeat on each page across, so they take up room once per page. With 1000 pixels of
    // data, 50 of headers, 2 pages and 768 available, the result is 2 * 100 * 768 / 1100 = 139.
    sum += fixed * FOptions.WideFitPages();
  }
  return static_cast<int32_t>(int64_t{FOptions.WideFitPages()} * 100 * available / sum);
}

int32_t TZtGridPagePrintManager::FitHighScale(int32_t PageHeight) const {
  const int64_t available = static_cast<int64_t>(PageHeight) * 1000 / FPrintPixelScale;
  int64_t sum = 0;
  for (int32_t r = FGrid.FixedRows(); r < FGrid.RowCount(); ++r) sum += FGrid.GetRow(r).Height();
  if (sum == 0) return FPrintScale;
  if (FOptions.ColumnHeaders()) {
    int64_t fixed = 0;
    for (int32_t r = 0; r < FGrid.FixedRows(); ++r) fixed += FGrid.GetRow(r).Height();
    sum += fixed * FOptions.HighFitPages();
  }
  // Spacers use height too; this estimates them as one for every RowSpaces data rows over the
  // whole grid.
  if (FOptions.AddRowSpace() && FOptions.RowSpaces() > 0)
    sum += int64_t{FGrid.RowCount() - FGrid.FixedRows()} * FGrid.RowHeight() / FOptions.RowSpaces();
  return static_cast<int32_t>(int64_t{FOptions.HighFitPages()} * 100 * available / sum);
}

// Counting starts at the page's first row, so the pattern restarts on each page: with 3 row spaces
// and a page starting at row 4, spacers follow rows 6, 9 and 12. The grid's last row gets none.
// The test for spaces above 0 must come before the modulo, because the stored default is 0.
bool TZtGridPagePrintManager::RowSpaceFollows(int32_t Row, int32_t PageFirstRow) const {
  const int32_t spaces = FOptions.RowSpaces();
  return FOptions.AddRowSpace() && spaces > 0 && Row != FGrid.RowCount() - 1 &&
         (Row - PageFirstRow) % spaces == spaces - 1;
}

int32_t TZtGridPagePrintManager::RowHeaderWidth() const {
  int32_t width = 0;
  if (FOptions.RowHeaders())
    for (int32_t c = 0; c < FGrid.FixedColumns(); ++c) width += ColumnPrintWidth(c);
  return width;
}

int32_t TZtGridPagePrintManager::ColumnHeaderHeight() const {
  int32_t height = 0;
  if (FOptions.ColumnHeaders())
    for (int32_t r = 0; r < FGrid.FixedRows(); ++r) height += RowPrintHeight(r);
  return height;
}

void TZtGridPagePrintManager::Paginate(int32_t PageWidth, int32_t PageHeight) {
  // Cleared first, so a run that raises leaves an empty list and not the previous layout.
  FPages.Clear();
  FPrintScale = FOptions.Scale();
  const TZtGridPrintFitPages fit = FOptions.FitPages();
  if (fit != 0) {
    const bool wide = (fit & GridFitPageBit(fpWide)) != 0;
    const bool high = (fit & GridFitPageBit(fpHigh)) != 0;
    int32_t scale = FPrintScale;
    // Both limits must hold, so the smaller percentage wins.
    if (wide && high)
      scale = std::min(FitWideScale(PageWidth), FitHighScale(PageHeight));
    else if (wide)
      scale = FitWideScale(PageWidth);
    else if (high)
      scale = FitHighScale(PageHeight);
    // Fitting only ever shrinks.
    FPrintScale = std::min(scale, 100);
  }
  // Measured only now, because header sizes depend on the FPrintScale settled above.
  const int32_t headerWidth = RowHeaderWidth();
  if (headerWidth > PageWidth)
    throw Exception("TZtGridPagePrintManager.Paginate - The print width of the columns headers is "
                    "greater than the width of the page");
  const int32_t headerHeight = ColumnHeaderHeight();
  if (headerHeight > PageHeight)
    throw Exception("TZtGridPagePrintManager.Paginate - The print height of the rows headers is "
                    "greater than the height of the page");

  const int32_t firstCol = FGrid.FixedColumns();
  const int32_t firstRow = FGrid.FixedRows();
  const int32_t lastCol = FGrid.ColCount() - 1;
  const int32_t lastRow = FGrid.RowCount() - 1;
  // Band starts; a grid without data columns or rows keeps one empty band, so its headers print.
  std::vector<int32_t> colBands = {firstCol};
  int32_t x = headerWidth;
  for (int32_t c = firstCol; c <= lastCol; ++c) {
    x += ColumnPrintWidth(c);
    // The overflowing column opens the next band and is counted again there, after the headers. A
    // column that already starts its band stays, so one wider than the page gets a band to itself.
    // With a page of 100, headers of 20 and columns of 50, 40 and 30, x runs 70, 110, restarts at
    // 60 and ends at 90: two bands.
    if (x > PageWidth && c != colBands.back()) {
      colBands.push_back(c);
      x = headerWidth + ColumnPrintWidth(c);
    }
  }
  std::vector<int32_t> rowBands = {firstRow};
  int32_t y = headerHeight;
  for (int32_t r = firstRow; r <= lastRow; ++r) {
    y += RowPrintHeight(r);
    if (y > PageHeight && r != lastRow && r != rowBands.back()) {
      rowBands.push_back(r);
      y = headerHeight + RowPrintHeight(r);
    }
    // Added after the break test, so a spacer counts against the rows that follow it and not
    // against its own row.
    if (RowSpaceFollows(r, rowBands.back())) y += SpacerPrintHeight();
  }

  auto addPage = [&](size_t colBand, size_t rowBand) {
    TZtGridRect cells;
    cells.Left = colBands[colBand];
    // A band ends just before the next one starts. Without data columns Right is Left - 1, so the
    // width loop adds nothing and the header width remains.
    cells.Right = colBand + 1 < colBands.size() ? colBands[colBand + 1] - 1 : lastCol;
    cells.Top = rowBands[rowBand];
    cells.Bottom = rowBand + 1 < rowBands.size() ? rowBands[rowBand + 1] - 1 : lastRow;
    int32_t width = headerWidth;
    for (int32_t c = cells.Left; c <= cells.Right; ++c) width += ColumnPrintWidth(c);
    int32_t height = headerHeight;
    for (int32_t r = cells.Top; r <= cells.Bottom; ++r) {
      height += RowPrintHeight(r);
      // A spacer due after the page's bottom row is left out of the page height.
      if (r < cells.Bottom && RowSpaceFollows(r, cells.Top)) height += SpacerPrintHeight();
    }
    FPages.Add(cells, width, height);
  };
  if (FOptions.PrintDirection() == pdAcrossFirst) {
    for (size_t rb = 0; rb < rowBands.size(); ++rb)
      for (size_t cb = 0; cb < colBands.size(); ++cb) addPage(cb, rb);
  } else {
    for (size_t cb = 0; cb < colBands.size(); ++cb)
      for (size_t rb = 0; rb < rowBands.size(); ++rb) addPage(cb, rb);
  }
}

std::string GridPrintTitle(const std::string& Title) {
  return Title.empty() ? ExecutableName() + " - Grid" : Title;
}

} // namespace hulvane
