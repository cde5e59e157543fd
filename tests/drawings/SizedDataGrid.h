/*
 * Keeps grid values in memory, column after column, so that a test can let a grid write itself
 * into it and then read single cells back as text.
 */
#pragma once
// A data grid that takes any size, for reading what the offset grids write into a grid control.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "foundation/ZtDataGrid.h"

namespace hulvane::testing {

class TSizedGrid : public TZtDataGridInterface {
public:
  int32_t ColumnCount() const override { return Columns; }
  int32_t RowCount() const override { return Rows; }
  TZtGridValue GetValue(int32_t C, int32_t R) const override {
    if (C < 0 || R < 0 || C >= Columns || R >= Rows) return TZtNull{};
    // Cells of one column lie together: with 3 rows, column 2 row 1 is at index 2 * 3 + 1 = 7.
    return Cells[static_cast<size_t>(C) * Rows + R];
  }
  void SetColumnCount(int32_t V) override { Resize(V, Rows); }
  void SetRowCount(int32_t V) override { Resize(Columns, V); }
  void SetValue(int32_t C, int32_t R, const TZtGridValue& V) override {
    if (C >= 0 && R >= 0 && C < Columns && R < Rows) Cells[static_cast<size_t>(C) * Rows + R] = V;
  }
  // Gives an empty string for a cell that holds no text, so a test that must tell the two apart
  // has to look at GetValue.
  std::string Text(int C, int R) const {
    const TZtGridValue V = GetValue(C, R);
    return std::holds_alternative<std::string>(V) ? std::get<std::string>(V) : std::string();
  }

private:
  // Changing either count empties every cell, because the index of a cell depends on the row
  // count.
  void Resize(int32_t C, int32_t R) {
    Columns = C;
    Rows = R;
    Cells.assign(static_cast<size_t>(C) * R, std::monostate{});
  }
  int32_t Columns = 0, Rows = 0;
  std::vector<TZtGridValue> Cells;
};

} // namespace hulvane::testing
