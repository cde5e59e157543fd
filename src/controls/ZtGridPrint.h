#pragma once
// The grid's print options and the page layout of a print job: the data columns split into bands
// across the page width, the data rows into bands down its height, headers repeated on every page,
// a print scale or a fit to pages, spacer rows and the page order. Everything here is arithmetic on
// the page size in printer pixels and the printer-to-screen pixel scale; drawing is the window's.
#include "controls/ZtGrid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hulvane {

enum TZtGridPrintFitPage : uint8_t { fpWide, fpHigh };
using TZtGridPrintFitPages = uint8_t; // bit n for the n-th TZtGridPrintFitPage
inline constexpr TZtGridPrintFitPages GridFitPageBit(TZtGridPrintFitPage f) {
  return static_cast<TZtGridPrintFitPages>(1u << f);
}
enum TZtGridPrintDirection : uint8_t { pdDownFirst, pdAcrossFirst };

class TZtGridPagePrintOptions {
public:
  virtual ~TZtGridPagePrintOptions() = default;
  int32_t WideFitPages() const { return FWideFitPages; }
  // A new value also switches fitting the width on.
  void SetWideFitPages(int32_t Value);
  int32_t HighFitPages() const { return FHighFitPages; }
  // A new value also switches fitting the height on.
  void SetHighFitPages(int32_t Value);
  int32_t Scale() const { return FScale; }
  // A new value switches fitting off.
  void SetScale(int32_t Value);
  int32_t RowSpaces() const { return FRowSpaces; }
  // Clamped to 1 … 20.
  void SetRowSpaces(int32_t Value);
  TZtGridPrintFitPages FitPages() const { return FFitPages; }
  void SetFitPages(TZtGridPrintFitPages Value);
  bool RowHeaders() const { return FRowHeaders; }
  void SetRowHeaders(bool Value);
  bool ColumnHeaders() const { return FColumnHeaders; }
  void SetColumnHeaders(bool Value);
  TZtGridPrintDirection PrintDirection() const { return FPrintDirection; }
  void SetPrintDirection(TZtGridPrintDirection Value) { FPrintDirection = Value; }
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool Value) { FGridLines = Value; }
  bool CellColors() const { return FCellColors; }
  void SetCellColors(bool Value) { FCellColors = Value; }
  bool ConsolidatePages() const { return FConsolidatePages; }
  void SetConsolidatePages(bool Value);
  bool AddRowSpace() const { return FAddRowSpace; }
  void SetAddRowSpace(bool Value);
  void Assign(const TZtGridPagePrintOptions& Source);

protected:
  // Called when a setter stored a changed value.
  virtual void Changed() {}

private:
  int32_t FWideFitPages = 1;
  int32_t FHighFitPages = 1;
  int32_t FScale = 100;
  int32_t FRowSpaces = 0;
  TZtGridPrintFitPages FFitPages = 0;
  bool FRowHeaders = false;
  bool FColumnHeaders = false;
  TZtGridPrintDirection FPrintDirection = pdAcrossFirst;
  bool FGridLines = false;
  bool FCellColors = true;
  bool FConsolidatePages = false;
  bool FAddRowSpace = false;
};

// One printed page: its data columns and rows, and its printed size with headers.
struct TZtGridPrintPage {
  TZtGridRect CellRect;
  int32_t PixelWidth = 0;
  int32_t PixelHeight = 0;
};

class TZtGridPrintPages {
public:
  int32_t Count() const { return static_cast<int32_t>(FPages.size()); }
  // Raises for an index outside the list.
  TZtGridPrintPage GetPage(int32_t Index) const;
  void Add(const TZtGridRect& ACellRect, int32_t APixelWidth, int32_t APixelHeight);
  void Clear() { FPages.clear(); }

private:
  std::vector<TZtGridPrintPage> FPages;
};

// The page layout of one print job. Sizes in printer pixels: a screen size × PrintPixelScale
// (printer pixels per screen pixel × 1000) × PrintScale (percent) div 100000.
class TZtGridPagePrintManager {
public:
  TZtGridPagePrintManager(const TZtGridBase& AGrid, const TZtGridPagePrintOptions& AOptions);
  virtual ~TZtGridPagePrintManager() = default;
  const TZtGridBase& Grid() const { return FGrid; }
  const TZtGridPagePrintOptions& Options() const { return FOptions; }
  const TZtGridPrintPages& Pages() const { return FPages; }
  int32_t PrintPixelScale() const { return FPrintPixelScale; }
  // Values below 1 are taken as 1000 (one printer pixel per screen pixel).
  void SetPrintPixelScale(int32_t Value);
  int32_t PrintScale() const { return FPrintScale; }
  int32_t ColumnPrintWidth(int32_t Index) const;
  int32_t RowPrintHeight(int32_t Index) const;
  int32_t SpacerPrintHeight() const;
  // A printed pen of one screen pixel.
  int32_t PrintPenWidth() const;
  // The percentages that fit the data into WideFitPages across or HighFitPages down; the scale in
  // use when there is nothing to fit.
  int32_t FitWideScale(int32_t PageWidth) const;
  int32_t FitHighScale(int32_t PageHeight) const;
  // Whether a spacer row follows Row on a page whose first row is PageFirstRow.
  bool RowSpaceFollows(int32_t Row, int32_t PageFirstRow) const;
  int32_t RowHeaderWidth() const;
  int32_t ColumnHeaderHeight() const;
  // Splits the grid into pages for the printable width and height; raises when the headers alone
  // do not fit. A grid without data columns or rows gets one page of headers only.
  void Paginate(int32_t PageWidth, int32_t PageHeight);

private:
  const TZtGridBase& FGrid;
  const TZtGridPagePrintOptions& FOptions;
  TZtGridPrintPages FPages;
  int32_t FPrintPixelScale = 1000;
  int32_t FPrintScale = 100;
};

// An empty title becomes the executable's name followed by " - Grid".
std::string GridPrintTitle(const std::string& Title);

} // namespace hulvane
