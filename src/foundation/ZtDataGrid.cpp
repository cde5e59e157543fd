/*
 * Turns pasted or file text into a table of variant cells, stored column by column, and hands
 * those cells to scripts as TValue. Loading from a file only evens out the line ends and passes
 * the text on to ReadText. ReadText settles on one separator, then runs the same walk over the
 * text twice: the first pass counts columns and rows, the second fills the cells once Resize has
 * made room. The cell array and the two counts must change together, because the bounds checks
 * look only at the counts.
 */
#include "foundation/ZtDataGrid.h"

#include <fstream>
#include <sstream>

#include "foundation/Exception.h"
#include "foundation/InOutError.h"
#include "foundation/RunTimeType.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// The grid is as wide as its widest row for every row, so a few kilobytes of separators and line
// breaks could ask for billions of cells; no table a user pastes comes near this many.
constexpr int64_t MaxDataGridCells = 4000000;

} // namespace

void TZtDataGrid::Clear() {
  FVariantArray.clear();
  FColumnCount = 0;
  FRowCount = 0;
}

void TZtDataGrid::Resize(int32_t columns, int32_t rows) {
  // Old contents are dropped and every column becomes its own vector of empty cells. Negative
  // counts must not get here: the cast to size_t would turn them into huge sizes.
  FVariantArray.assign(static_cast<size_t>(columns), std::vector<TZtGridValue>(static_cast<size_t>(rows)));
  FColumnCount = columns;
  FRowCount = rows;
}

void TZtDataGrid::Assign(const TZtDataGridInterface& source) {
  // Resize would wipe the cells before they could be read back from the same object.
  if (&source == this) return;
  const int32_t columns = std::max(0, source.ColumnCount()), rows = std::max(0, source.RowCount());
  Resize(columns, rows);
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r) FVariantArray[static_cast<size_t>(c)][static_cast<size_t>(r)] = source.GetValue(c, r);
}

TZtGridValue TZtDataGrid::GetValue(int32_t column, int32_t row) const {
  if (column < 0 || row < 0 || column >= FColumnCount || row >= FRowCount) return TZtNull{};
  return FVariantArray[static_cast<size_t>(column)][static_cast<size_t>(row)];
}

void TZtDataGrid::SetColumnCount(int32_t) {
  throw Exception("TZtDataGrid.SetColumnCount - ColumnCount can't be set here");
}

void TZtDataGrid::SetRowCount(int32_t) { throw Exception("TZtDataGrid.SetRowCount - RowCount can't be set here"); }

void TZtDataGrid::SetValue(int32_t column, int32_t row, const TZtGridValue& value) {
  if (column < 0 || row < 0 || column >= FColumnCount || row >= FRowCount) return;
  FVariantArray[static_cast<size_t>(column)][static_cast<size_t>(row)] = value;
}

namespace {

// Line breaks become CR LF: text pasted on this platform usually ends its lines with LF alone.
std::string WithCrLf(std::string_view text) {
  std::string s;
  s.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    // An LF that already follows a CR is left alone, so existing CR LF pairs are not doubled; a
    // lone CR stays as it is.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) s += '\r';
    s += text[i];
  }
  return s;
}

// The length test comes before s[i + 1] is read, so a CR at the very end counts as cell text.
bool IsBreak(const std::string& s, size_t i) { return s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n'; }

// Walks the text cell by cell; onCell(column, row, text) for each cell (1-based), answers the
// column and row counts.
template <class OnCell>
std::pair<int32_t, int32_t> Walk(const std::string& s, char separator, OnCell onCell) {
  int32_t row = 1, column = 1, maxColumn = 1;
  std::string cell;
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (IsBreak(s, i)) {
      onCell(column, row, cell);
      cell.clear();
      ++row;
      column = 1;
      i += 2;
      continue;
    }
    if (separator != 0 && c == separator) {
      // Each tab, comma or semicolon ends a cell, so a,,b gives three cells with an empty one in
      // the middle.
      if (separator != ' ') {
        onCell(column, row, cell);
        cell.clear();
        ++column;
        maxColumn = std::max(maxColumn, column);
        ++i;
        continue;
      }
      // A run of spaces is one separator, except at the start of a line or before a line break.
      size_t j = i;
      while (j < s.size() && s[j] == ' ') ++j;
      // For a line of two spaces, 1, two spaces, 2 and one space, the first run is skipped, the
      // second opens column 2 and the last is dropped: two columns, not four.
      const bool atLineStart = column == 1 && cell.empty();
      const bool beforeBreak = j >= s.size() || IsBreak(s, j);
      if (!atLineStart && !beforeBreak) {
        onCell(column, row, cell);
        cell.clear();
        ++column;
        maxColumn = std::max(maxColumn, column);
      }
      i = j;
      continue;
    }
    cell += c;
    ++i;
  }
  // The last cell has no break after it and is delivered here, so even an empty string yields one
  // cell at column 1, row 1.
  onCell(column, row, cell);
  return {maxColumn, row};
}

} // namespace

bool TZtDataGrid::ReadText(std::string_view text, bool allNumeric, char decimalSeparator) {
  // Cleared before anything can fail, so empty text and the size exception both leave an empty
  // grid.
  Clear();
  if (text.empty()) return false;
  if (decimalSeparator == 0) decimalSeparator = UserDecimalSeparator();
  std::string s = WithCrLf(text);
  // A break that ends the text does not start a row.
  if (s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0) s.resize(s.size() - 2);
  const size_t firstBreak = s.find("\r\n");
  const bool severalLines = firstBreak != std::string::npos;
  const std::string firstLine = s.substr(0, firstBreak);

  // Tab wins over the others and space comes last. With a decimal comma, "1,5; 2,5" splits at the
  // semicolon into 1,5 and 2,5; the comma is not even considered.
  char separator = 0;
  if (firstLine.find('\t') != std::string::npos) separator = '\t';
  else if (decimalSeparator == '.' && firstLine.find(',') != std::string::npos) separator = ',';
  else if (decimalSeparator == ',' && firstLine.find(';') != std::string::npos) separator = ';';
  else if (firstLine.find(' ') != std::string::npos) separator = ' ';

  // A single line without a separator is one cell; if it holds only blanks the grid stays empty
  // and the result is false.
  if (separator == 0 && !severalLines) {
    const std::string cell = Trim(s);
    if (!cell.empty()) {
      Resize(1, 1);
      FVariantArray[0][0] = cell;
    }
  } else {
    // A dry run that only counts. Both walks see the same text and separator, so the counts found
    // here fit the cells written later.
    const auto [columns, rows] = Walk(s, separator, [](int32_t, int32_t, const std::string&) {});
    if (static_cast<int64_t>(columns) * rows > MaxDataGridCells)
      throw Exception(Format("TZtDataGrid.ReadText - The text needs %d columns by %d rows; at most %d cells fit",
                             columns, rows, static_cast<int>(MaxDataGridCells)));
    Resize(columns, rows);
    Walk(s, separator, [this](int32_t column, int32_t row, const std::string& cell) {
      if (column <= FColumnCount && row <= FRowCount)
        FVariantArray[static_cast<size_t>(column - 1)][static_cast<size_t>(row - 1)] = Trim(cell);
    });
  }

  if (Empty()) return false;
  if (allNumeric) {
    for (const auto& column : FVariantArray)
      for (const auto& cell : column) {
        // A false answer here does not undo the load: the parsed cells stay in the grid.
        const std::string* t = std::get_if<std::string>(&cell);
        if (!t || !IsNumberString(*t, decimalSeparator)) return false;
      }
  }
  return true;
}

bool TZtDataGrid::LoadFromFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EInOutError("Cannot open file \"" + fileName + "\"");
  std::string text, line;
  while (std::getline(in, line)) {
    // The file is opened in binary, so the CR of a CR LF pair is still there and would otherwise
    // be doubled below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += line;
    text += "\r\n";
  }
  return ReadText(text, false);
}

TValue TZtDataGrid::Values(int32_t column, int32_t row) const {
  // Null and empty cells match none of the types below, so both come out as a default TValue.
  const TZtGridValue value = GetValue(column, row);
  if (const auto* text = std::get_if<std::string>(&value)) return TValue(*text);
  if (const auto* number = std::get_if<double>(&value)) return TValue(*number);
  if (const auto* integer = std::get_if<int32_t>(&value)) return TValue(*integer);
  if (const auto* boolean = std::get_if<bool>(&value)) return TValue(*boolean);
  return {};
}

void TZtDataGrid::SetValues(int32_t column, int32_t row, const TValue& value) {
  switch (value.Kind()) {
  case tkInteger: SetValue(column, row, static_cast<int32_t>(value.AsInt64())); break;
  // The cell variant has no 64-bit integer, so these are kept as double, which is exact for whole
  // numbers up to 2^53.
  case tkInt64:
  case tkFloat: SetValue(column, row, value.AsFloat()); break;
  case tkString: SetValue(column, row, value.AsString()); break;
  case tkBoolean: SetValue(column, row, value.AsBoolean()); break;
  case tkUnknown: SetValue(column, row, std::monostate{}); break;
  default: throw EInvalidCast("Invalid class typecast");
  }
}

const TClassMembers& TZtDataGrid::Published() {
  static const TClassMembers Members = TPublish<TZtDataGrid>()
                                           .Property("ColumnCount", &TZtDataGrid::ColumnCount)
                                           .Property("RowCount", &TZtDataGrid::RowCount)
                                           .Property("Empty", &TZtDataGrid::Empty)
                                           .IndexedProperty("Values", &TZtDataGrid::Values,
                                                            &TZtDataGrid::SetValues, {"Column", "Row"})
                                           .Method("Clear", &TZtDataGrid::Clear)
                                           .Method("LoadFromFile", &TZtDataGrid::LoadFromFile,
                                                   {"AFileName"})
                                           .Members();
  return Members;
}

} // namespace hulvane
