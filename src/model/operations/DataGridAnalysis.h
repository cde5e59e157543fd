#pragma once
// Splits a grid of pasted cells into blocks of consecutive rows of equal width: coordinates
// copied from a spreadsheet or a text file come as tables separated by empty rows, or by rows of
// another width (a header, a different kind of data). Empty rows and rows with a gap before a
// filled cell belong to no block. Each block knows whether all its cells are numbers.
#include <memory>
#include <vector>

#include "foundation/ZtDataGrid.h"

namespace hulvane {

class TZtDataGridAnalysis;

// Rows Top to Bottom and columns Left (always 0) to Right of the analysed grid.
class TZtDataGridBlock {
public:
  TZtDataGridBlock(const TZtDataGridAnalysis* AAnalysis, int ATop, int ABottom, int ARight);

  int Top() const { return FTop; }
  int Left() const { return FLeft; }
  int Bottom() const { return FBottom; }
  int Right() const { return FRight; }
  int RowCount() const { return FBottom - FTop + 1; }
  int ColumnCount() const { return FRight - FLeft + 1; }
  bool AllNumeric() const { return FAllNumeric; }
  // The grid cell at (Left + AColumn, Top + ARow).
  TZtGridValue GetValue(int AColumn, int ARow) const;
  // The cell as a number, read with "." or the analysis' decimal separator; 0 for a cell that is
  // none (only asked of all-numeric blocks).
  double GetNumber(int AColumn, int ARow) const;

  // Sets AllNumeric; stops at the first cell that is not a number.
  void CheckNumeric();

private:
  const TZtDataGridAnalysis* FAnalysis;
  int FTop;
  int FLeft = 0;
  int FBottom;
  int FRight;
  bool FAllNumeric = false;
};

class TZtDataGridAnalysis {
public:
  // Analyses at once. The grid is not owned and must outlive the analysis. ADecimalSeparator 0
  // means the user's.
  explicit TZtDataGridAnalysis(const TZtDataGridInterface& AGrid, char ADecimalSeparator = 0);
  TZtDataGridAnalysis(const TZtDataGridAnalysis&) = delete;
  TZtDataGridAnalysis& operator=(const TZtDataGridAnalysis&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside 0 to Count - 1.
  TZtDataGridBlock& GetBlock(int Index) const;
  TZtDataGridBlock& First() const { return GetBlock(0); }
  TZtDataGridBlock& Last() const { return GetBlock(Count() - 1); }

  const TZtDataGridInterface& Grid() const { return *FGrid; }
  char DecimalSeparator() const { return FDecimalSeparator; }

  // A cell holds a number or a text that is not blank.
  static bool IsFilled(const TZtGridValue& AValue);
  // A number, or a text that reads as one with "." or the decimal separator.
  bool IsNumber(const TZtGridValue& AValue) const;

private:
  // Every cell is visited once, so the work grows with the grid's size and no faster.
  void Analyse();
  void AddBlock(int ATop, int ABottom, int AWidth);

  const TZtDataGridInterface* FGrid;
  char FDecimalSeparator;
  std::vector<std::unique_ptr<TZtDataGridBlock>> FList;
};

} // namespace hulvane
