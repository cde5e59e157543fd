/*
 * Cuts the grid into blocks in one pass over its rows while the analysis is being constructed.
 * Analyse keeps a running start row and width, AddBlock closes a run of rows, and CheckNumeric
 * then classifies the cells of the new block. A block holds its bounds and a pointer back to the
 * analysis rather than cell values, so it reads through to the grid and must outlive neither of
 * them.
 */
#include "model/operations/DataGridAnalysis.h"

#include <string>

#include "foundation/Exception.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

// ---------------------------------------------------------------------------------------------
// TZtDataGridBlock

TZtDataGridBlock::TZtDataGridBlock(const TZtDataGridAnalysis* AAnalysis, int ATop, int ABottom, int ARight)
    : FAnalysis(AAnalysis), FTop(ATop), FBottom(ABottom), FRight(ARight) {}

TZtGridValue TZtDataGridBlock::GetValue(int AColumn, int ARow) const {
  return FAnalysis->Grid().GetValue(FLeft + AColumn, FTop + ARow);
}

double TZtDataGridBlock::GetNumber(int AColumn, int ARow) const {
  const TZtGridValue Value = GetValue(AColumn, ARow);
  if (const auto* D = std::get_if<double>(&Value)) return *D;
  if (const auto* I = std::get_if<int32_t>(&Value)) return *I;
  double Result = 0;
  if (const auto* S = std::get_if<std::string>(&Value))
    if (TryTypedNumber(*S, FAnalysis->DecimalSeparator(), Result)) return Result;
  return 0;
}

void TZtDataGridBlock::CheckNumeric() {
  FAllNumeric = true;
  for (int R = FTop; R <= FBottom; ++R)
    for (int C = FLeft; C <= FRight; ++C)
      if (!FAnalysis->IsNumber(FAnalysis->Grid().GetValue(C, R))) {
        FAllNumeric = false;
        return;
      }
}

// ---------------------------------------------------------------------------------------------
// TZtDataGridAnalysis

TZtDataGridAnalysis::TZtDataGridAnalysis(const TZtDataGridInterface& AGrid, char ADecimalSeparator)
    : FGrid(&AGrid), FDecimalSeparator(ADecimalSeparator == 0 ? UserDecimalSeparator() : ADecimalSeparator) {
  // Runs last because AddBlock calls CheckNumeric, which already reads the grid and the decimal
  // separator through this object.
  Analyse();
}

TZtDataGridBlock& TZtDataGridAnalysis::GetBlock(int Index) const {
  // On an empty list First asks for 0 and Last for -1, so both end in this exception.
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return *FList[static_cast<size_t>(Index)];
}

bool TZtDataGridAnalysis::IsFilled(const TZtGridValue& AValue) {
  if (std::holds_alternative<double>(AValue) || std::holds_alternative<int32_t>(AValue)) return true;
  if (const auto* S = std::get_if<std::string>(&AValue)) return !Trim(*S).empty();
  return false;
}

bool TZtDataGridAnalysis::IsNumber(const TZtGridValue& AValue) const {
  if (std::holds_alternative<double>(AValue) || std::holds_alternative<int32_t>(AValue)) return true;
  if (const auto* S = std::get_if<std::string>(&AValue)) return IsNumberString(*S, FDecimalSeparator);
  return false;
}

void TZtDataGridAnalysis::AddBlock(int ATop, int ABottom, int AWidth) {
  FList.push_back(std::make_unique<TZtDataGridBlock>(this, ATop, ABottom, AWidth - 1));
  FList.back()->CheckNumeric();
}

void TZtDataGridAnalysis::Analyse() {
  const int Rows = FGrid->RowCount();
  const int Columns = FGrid->ColumnCount();
  int Start = 0; // first row of the current block
  int Width = 0; // its width
  // For row widths 2, 2, 0, 3, 1 the blocks are rows 0 to 1, row 3 and row 4: the empty row closes
  // the first, the change from 3 to 1 closes the second, and the last row closes its own.
  for (int R = 0; R < Rows; ++R) {
    // The row's width is one more than the index of its last filled cell; a filled cell after an
    // empty one is a hole.
    int RowWidth = 0;
    bool Hole = false;
    bool SeenEmpty = false;
    for (int C = 0; C < Columns; ++C) {
      if (IsFilled(FGrid->GetValue(C, R))) {
        // Empty cells at the end of a row do not get here, so they only narrow the row; an empty
        // first cell followed by a filled one does make a hole.
        if (SeenEmpty) Hole = true;
        RowWidth = C + 1;
      } else {
        SeenEmpty = true;
      }
    }
    const bool LastRow = R == Rows - 1;
    if (RowWidth == 0 || Hole) {
      // Start equals R at row 0 or when the row before also ended a run, and then there is nothing
      // to close.
      if (Start < R) AddBlock(Start, R - 1, Width);
      Start = R + 1;
      Width = 0;
    } else if (R == Start || RowWidth == Width) {
      Width = RowWidth;
      if (LastRow) AddBlock(Start, R, Width);
    } else {
      AddBlock(Start, R - 1, Width);
      Start = R;
      Width = RowWidth;
      if (LastRow) AddBlock(R, R, Width);
    }
  }
}

} // namespace hulvane
