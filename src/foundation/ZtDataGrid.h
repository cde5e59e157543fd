#pragma once
// A grid of cell values filled from pasted or file text: the separator (tab, comma, semicolon or
// runs of spaces) is worked out from the first line.
#include "foundation/ObjectBase.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hulvane {

class TValue;

// Null: a cell outside the grid. Distinct from an empty cell (std::monostate).
struct TZtNull {
  bool operator==(const TZtNull&) const = default;
};
using TZtGridValue = std::variant<std::monostate, TZtNull, std::string, double, int32_t, bool>;

inline bool IsNull(const TZtGridValue& v) { return std::holds_alternative<TZtNull>(v); }
inline bool IsEmpty(const TZtGridValue& v) { return std::holds_alternative<std::monostate>(v); }

// The abstract grid: columns and rows count from 0.
class TZtDataGridInterface : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TZtDataGridInterface", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  virtual int32_t ColumnCount() const = 0;
  virtual int32_t RowCount() const = 0;
  virtual TZtGridValue GetValue(int32_t column, int32_t row) const = 0;
  virtual void SetColumnCount(int32_t value) = 0;
  virtual void SetRowCount(int32_t value) = 0;
  virtual void SetValue(int32_t column, int32_t row, const TZtGridValue& value) = 0;
};

class TZtDataGrid : public TZtDataGridInterface {
public:
  // Scripts reach the counts, Empty, Values[column, row], Clear and LoadFromFile by name.
  static const TClassMembers& Published();
  static constexpr TClassDescriptor ClassInfo{"TZtDataGrid", &TZtDataGridInterface::ClassInfo,
                                              &Published};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TZtDataGrid() { Clear(); }
  // Frees the cells; both counts become 0.
  virtual void Clear();
  // Takes the other grid's size and copies every cell.
  void Assign(const TZtDataGridInterface& source);
  int32_t ColumnCount() const override { return FColumnCount; }
  int32_t RowCount() const override { return FRowCount; }
  // Null outside the grid.
  TZtGridValue GetValue(int32_t column, int32_t row) const override;
  // The size comes only from ReadText, Assign and Clear: these two always raise.
  void SetColumnCount(int32_t value) override;
  void SetRowCount(int32_t value) override;
  // Ignored outside the grid.
  void SetValue(int32_t column, int32_t row, const TZtGridValue& value) override;
  bool Empty() const { return FColumnCount == 0 || FRowCount == 0; }
  // A cell as a script sees it (empty outside the grid), and written from a script.
  TValue Values(int32_t column, int32_t row) const;
  void SetValues(int32_t column, int32_t row, const TValue& value);

  // Parses pasted text into text cells. False when the grid ends up empty or, with allNumeric,
  // when any cell (an empty one included) is not a number with "." or the decimal separator.
  // The decimal separator also decides between comma and semicolon separation; 0 means the
  // user's (UserDecimalSeparator).
  bool ReadText(std::string_view text, bool allNumeric, char decimalSeparator = 0);
  // The file's lines joined with line ends, read with ReadText (allNumeric false). Raises when the
  // file cannot be read.
  bool LoadFromFile(const std::string& fileName);

protected:
  // Both counts set; every cell empty.
  void Resize(int32_t columns, int32_t rows);

private:
  std::vector<std::vector<TZtGridValue>> FVariantArray; // [column][row]
  int32_t FRowCount = 0;
  int32_t FColumnCount = 0;
};

} // namespace hulvane
