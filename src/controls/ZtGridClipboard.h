#pragma once
// Copying grid cells out as tab-separated text with an HTML table beside it, pasting tabular
// clipboard text into cells, and the grid seen through the generic data-grid interface. The
// clipboard is reached only through the platform services and the foundation's HTML copy, so all
// of it runs without a display.
#include "controls/ZtGrid.h"

#include <string>

namespace hulvane {

// The plain text and the HTML fragment of a block of cells.
struct TZtGridClipboardTexts {
  std::string Text;
  std::string Html;
};

// Cell texts of the range: tabs between the cells of a row, CR LF between rows. In the HTML every
// CR LF becomes "<br>", "<", ">" and "&" are escaped (a raw one would break the table), and an
// empty text becomes "&nbsp;". Empty texts when the range has no top-left (−1, −1).
TZtGridClipboardTexts GridRangeClipboardTexts(const TZtGridBase& AGrid, const TZtGridRect& ARange);
// The whole grid, or only its data rows and columns when Fixed is false.
TZtGridClipboardTexts GridClipboardTexts(const TZtGridBase& AGrid, bool Fixed);

void CopyGridRangeToClipboard(const TZtGridBase& AGrid, const TZtGridRect& ARange);
// Nothing without a selection.
void CopyGridSelectionToClipboard(const TZtGridBase& AGrid);
void CopyGridToClipboard(const TZtGridBase& AGrid, bool Fixed);

// Whether the clipboard text reads as a table for the selection; a selection of numeric and spin
// cells only accepts numbers.
bool CanPasteClipboardToGridSelection(const TZtGridBase& AGrid);
// The clipboard table placed at the selection's top-left and cut at the grid's last column and
// row; entered through OnMultiEditCell when assigned, else cell by cell as the user would.
void PasteClipboardToGridSelection(TZtGridBase& AGrid);
// The clipboard table placed at the first data cell; no selection needed.
void PasteClipboardToGrid(TZtGridBase& AGrid);

// The pasting steps on a given text (the clipboard functions read it from the platform).
bool CanPasteTextToGridSelection(const TZtGridBase& AGrid, const std::string& AText);
void PasteTextToGridSelection(TZtGridBase& AGrid, const std::string& AText);
void PasteTextToGrid(TZtGridBase& AGrid, const std::string& AText);

// A whole grid through the generic data-grid interface: the counts resize the grid, values are
// the cells' own (their conversions, no edit events). Invalid positions raise as GetCell does.
class TZtGridInterface : public TZtDataGridInterface {
public:
  explicit TZtGridInterface(TZtGridBase& AGrid) : FGrid(AGrid) {}
  int32_t ColumnCount() const override { return FGrid.ColCount(); }
  int32_t RowCount() const override { return FGrid.RowCount(); }
  TZtGridValue GetValue(int32_t AColumn, int32_t ARow) const override;
  void SetColumnCount(int32_t Value) override { FGrid.SetColCount(Value); }
  void SetRowCount(int32_t Value) override { FGrid.SetRowCount(Value); }
  void SetValue(int32_t AColumn, int32_t ARow, const TZtGridValue& Value) override;

private:
  TZtGridBase& FGrid;
};

} // namespace hulvane
