#include "controls/ZtGrid.h"

#include "foundation/Exception.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace hulvane {

namespace {

// Stands in for a font until the window half supplies one: 7 pixels a character, 16 a line.
class TGridDefaultMetrics : public ITextMetrics {
public:
  int TextWidth(std::string_view text) const override {
    int n = 0;
    for (unsigned char c : text)
      if ((c & 0xC0) != 0x80) ++n;
    return n * 7;
  }
  int TextHeight(std::string_view) const override { return 16; }
};
const TGridDefaultMetrics GridDefaultMetrics;

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Brackets work in BeginUpdate/EndUpdate, closing the update also when the work fails.
class TGridUpdate {
public:
  explicit TGridUpdate(TZtGridBase& g) : FGrid(g) { FGrid.BeginUpdate(); }
  ~TGridUpdate() noexcept(false) {
    if (std::uncaught_exceptions() > FExceptions) {
      try { FGrid.EndUpdate(); } catch (...) {}
    } else {
      FGrid.EndUpdate();
    }
  }
  TGridUpdate(const TGridUpdate&) = delete;
  TGridUpdate& operator=(const TGridUpdate&) = delete;

private:
  TZtGridBase& FGrid;
  int FExceptions = std::uncaught_exceptions();
};

class TGridBusy {
public:
  explicit TGridBusy(TZtGridBase& g) : FGrid(g) { FGrid.BeginBusy(); }
  ~TGridBusy() { FGrid.EndBusy(); }
  TGridBusy(const TGridBusy&) = delete;
  TGridBusy& operator=(const TGridBusy&) = delete;

private:
  TZtGridBase& FGrid;
};

// Word wrapping at a pixel width: the number of lines a text takes.
int WrappedLineCount(const std::string& text, const ITextMetrics& m, int width) {
  int lines = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Greedy wrapping at blanks; a single word wider than the width takes a line of its own.
    std::string current;
    int count = 1;
    size_t p = 0;
    while (p < line.size()) {
      size_t q = line.find(' ', p);
      if (q == std::string::npos) q = line.size();
      const std::string word = line.substr(p, q - p);
      const std::string candidate = current.empty() ? word : current + " " + word;
      if (!current.empty() && m.TextWidth(candidate) > width) {
        ++count;
        current = word;
      } else {
        current = candidate;
      }
      p = q + 1;
    }
    lines += count;
    start = end + 1;
  }
  return std::max(lines, 1);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Values

bool IsNumericValue(const TZtGridValue& Value) {
  return std::holds_alternative<double>(Value) || std::holds_alternative<int32_t>(Value);
}

bool IsTextValue(const TZtGridValue& Value) { return std::holds_alternative<std::string>(Value); }

std::string GridValueText(const TZtGridValue& Value) {
  if (const auto* s = std::get_if<std::string>(&Value)) return *s;
  if (const auto* i = std::get_if<int32_t>(&Value)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&Value)) return FloatToStrF(*d, ffGeneral, 15, 0);
  if (const auto* b = std::get_if<bool>(&Value)) return *b ? "True" : "False";
  return {};
}

double GridValueToDouble(const TZtGridValue& Value) {
  if (const auto* i = std::get_if<int32_t>(&Value)) return *i;
  if (const auto* d = std::get_if<double>(&Value)) return *d;
  if (const auto* b = std::get_if<bool>(&Value)) return *b ? 1.0 : 0.0;
  if (const auto* s = std::get_if<std::string>(&Value)) {
    double v = 0;
    if (TryTypedNumber(*s, UserDecimalSeparator(), v)) return v;
  }
  return 0.0;
}

bool TryGridValueNumber(const TZtGridValue& Value, double& Result, char DecimalSeparator) {
  if (const auto* i = std::get_if<int32_t>(&Value)) {
    Result = *i;
    return true;
  }
  if (const auto* d = std::get_if<double>(&Value)) {
    Result = *d;
    return true;
  }
  if (const auto* s = std::get_if<std::string>(&Value)) return TryTypedNumber(*s, DecimalSeparator, Result);
  return false;
}

bool GridValueToBoolean(const TZtGridValue& Value) {
  if (const auto* b = std::get_if<bool>(&Value)) return *b;
  if (const auto* s = std::get_if<std::string>(&Value)) {
    if (IsNumberString(*s)) return GridValueToDouble(Value) != 0;
    return UpperAscii(Trim(*s)) == "TRUE";
  }
  return GridValueToDouble(Value) != 0;
}

TZtGridValue NumberTextValue(const std::string& Text) {
  double v = 0;
  if (!TryTypedNumber(Text, UserDecimalSeparator(), v)) return Text;
  int32_t i = 0;
  if (IsExactInteger(v, i)) return i;
  return v;
}

bool SameCellValue(const TZtGridValue& A, const TZtGridValue& B) {
  const bool aNum = IsNumericValue(A);
  const bool bNum = IsNumericValue(B);
  if (aNum && bNum) return GridValueToDouble(A) == GridValueToDouble(B);
  if (aNum && IsTextValue(B)) {
    if (!IsNumberString(std::get<std::string>(B))) return false;
    return GridValueToDouble(A) == GridValueToDouble(B);
  }
  if (IsTextValue(A) && IsTextValue(B)) return std::get<std::string>(A) == std::get<std::string>(B);
  if (A.index() != B.index()) return false;
  return A == B;
}

// ---------------------------------------------------------------------------------------------
// The grid's float format

namespace ztgrid {

void TZtFloatFormat::Notify(bool Unchanged) {
  if (Unchanged && FOwnerComponent && dynamic_cast<TZtCell*>(FOwnerComponent)) return;
  if (FOwnerComponent) FOwnerComponent->Changed(this);
  else if (FOwnerGrid) FOwnerGrid->ComponentChanged(this);
}

void TZtFloatFormat::SetFormat(TFloatFormat Value) {
  const bool same = Value == FFormat;
  FFormat = Value;
  Notify(same);
}

void TZtFloatFormat::SetPrecision(int32_t Value) {
  const bool same = Value == FPrecision;
  FPrecision = Value;
  Notify(same);
}

void TZtFloatFormat::SetDigits(int32_t Value) {
  const bool same = Value == FDigits;
  FDigits = Value;
  Notify(same);
}

void TZtFloatFormat::Assign(const TZtFloatFormat& Source, bool Quiet) {
  FFormat = Source.FFormat;
  FPrecision = Source.FPrecision;
  FDigits = Source.FDigits;
  if (!Quiet) Notify(false);
}

std::string TZtFloatFormat::FloatToText(double Value) const {
  const int precision = std::clamp(FPrecision, 1, 18);
  const int digits = FFormat == ffGeneral || FFormat == ffExponent ? std::clamp(FDigits, 0, 4)
                                                                    : std::clamp(FDigits, 0, 18);
  return FloatToStrF(Value, FFormat, precision, digits);
}

} // namespace ztgrid

// ---------------------------------------------------------------------------------------------
// Components

void TZtGridComponent::Changed(const void* Sender) {
  if (FOwner) FOwner->Changed(Sender);
  else if (FGrid) FGrid->ComponentChanged(Sender);
}

TZtCell::TZtCell(TZtGridBase* Grid, TZtGridComponent* Owner, bool Fixed)
    : TZtGridComponent(Grid, Owner),
      FAlignment(Fixed ? Grid->FixedAlignment() : Grid->Alignment()),
      FFormat(Fixed ? Grid->FixedFormat() : Grid->Format()), FFloatFormat(this, nullptr) {
  if (!Fixed) FFloatFormat.Assign(Grid->FloatFormat(), true);
}

void TZtCell::SetAlignment(TZtAlignment Value) {
  FAlignment = Value;
  Changed(this);
}

void TZtCell::SetFormat(TZtFormat Value) {
  FFormat = Value;
  if (FFormat == lfNumeric && !IsNumericValue(FValue)) FValue = int32_t{0};
  else if ((FFormat == lfBoolean || FFormat == lfCheckBox) && !std::holds_alternative<bool>(FValue))
    FValue = false;
  Changed(this);
}

void TZtCell::SetFloatFormat(const ztgrid::TZtFloatFormat& Value) {
  FFloatFormat.Assign(Value, true);
  Changed(this);
}

void TZtCell::SetColor(TColor Value) {
  FColor = Value;
  FParentColor = false;
  Changed(this);
}

void TZtCell::SetTextColor(TColor Value) {
  FTextColor = Value;
  FParentTextColor = false;
  Changed(this);
}

void TZtCell::SetFontStyle(TFontStyles Value) {
  FFontStyle = Value;
  FParentFontStyle = false;
  Changed(this);
}

void TZtCell::SetParentColor(bool Value) {
  FParentColor = Value;
  Changed(this);
}

void TZtCell::SetParentTextColor(bool Value) {
  FParentTextColor = Value;
  Changed(this);
}

void TZtCell::SetParentFontStyle(bool Value) {
  FParentFontStyle = Value;
  Changed(this);
}

TZtGridValue TZtCell::Value() const {
  if ((FFormat == lfNumeric || FFormat == lfSpin) && IsEmpty(FValue)) return int32_t{0};
  return FValue;
}

void TZtCell::SetValue(const TZtGridValue& Value) {
  FValue = Value;
  if (IsTextValue(FValue) && FFormat != lfText && FFormat != lfTextMultiline &&
      IsNumberString(std::get<std::string>(FValue))) {
    FValue = NumberTextValue(std::get<std::string>(FValue));
  } else if (FFormat == lfBoolean || FFormat == lfCheckBox) {
    if (IsTextValue(FValue)) FValue = UpperAscii(std::get<std::string>(FValue)) == "TRUE";
    else if (!std::holds_alternative<bool>(FValue)) FValue = GridValueToBoolean(FValue);
  } else if ((FFormat == lfNumeric || FFormat == lfSpin) && IsTextValue(FValue)) {
    FValue = int32_t{0};
  }
  Changed(this);
}

std::string TZtCell::ValueAsString() const {
  const TZtGridValue v = Value();
  switch (FFormat) {
  case lfNumeric:
  case lfSpin:
    return FFloatFormat.FloatToText(GridValueToDouble(v));
  case lfBoolean:
  case lfCheckBox:
    return GridValueToBoolean(v) ? "True" : "False";
  case lfText:
  case lfTextMultiline:
    return GridValueText(v);
  default:
    if (std::holds_alternative<double>(v) ||
        (std::holds_alternative<int32_t>(v) && FFloatFormat.Format() == ffFixed))
      return FFloatFormat.FloatToText(GridValueToDouble(v));
    return GridValueText(v);
  }
}

TZtAlignment TZtCell::TextAlignment() const {
  if (FAlignment != laDefault) return FAlignment;
  if (FFormat == lfComboBox) return laLeftJustify;
  if (FFormat != lfNumeric && FFormat != lfSpin && !IsNumericValue(Value())) return laLeftJustify;
  return laRightJustify;
}

int32_t TZtCell::Width() const { return FGrid->GetColumn(FCol).Width(); }
int32_t TZtCell::Height() const { return FGrid->GetRow(FRow).Height(); }

int32_t TZtCell::TextWidth() const {
  if (FGrid->IsFixedPosition(FCol, FRow))
    return TZtGridBase::MeasureText(" " + ValueAsString() + " ", FGrid->FixedMetrics(), Multiline())
        .Width();
  const ITextMetrics& m = FGrid->CellMetrics(FParentFontStyle ? TFontStyles{0} : FFontStyle);
  return TZtGridBase::MeasureText(ValueAsString(), m, Multiline()).Width();
}

int32_t TZtCell::TextHeight() const {
  if (FGrid->IsFixedPosition(FCol, FRow))
    return TZtGridBase::MeasureText(" " + ValueAsString() + " ", FGrid->FixedMetrics(), Multiline())
        .Height();
  const ITextMetrics& m = FGrid->CellMetrics(FParentFontStyle ? TFontStyles{0} : FFontStyle);
  return TZtGridBase::MeasureText(ValueAsString(), m, Multiline()).Height();
}

void TZtCell::Assign(const TZtCell& Source) {
  TGridUpdate update(*FGrid);
  FAlignment = Source.FAlignment;
  FFormat = Source.FFormat;
  FFloatFormat.Assign(Source.FFloatFormat, true);
  FColor = Source.FColor;
  FTextColor = Source.FTextColor;
  FFontStyle = Source.FFontStyle;
  FParentColor = Source.FParentColor;
  FParentTextColor = Source.FParentTextColor;
  FParentFontStyle = Source.FParentFontStyle;
  FValue = Source.FValue;
  Changed(this);
}

TZtCell& TZtCells::GetCell(int32_t Col, int32_t Row) const {
  if (Col < 0 || Col >= FColumnCount || Row < 0 || Row >= FRowCount) {
    char message[96];
    std::snprintf(message, sizeof message, "TZtCells.GetCell - Invalid cell location (%d,%d)", Col,
                  Row);
    throw Exception(message);
  }
  TZtCell& cell = *FList[static_cast<size_t>(Col) * static_cast<size_t>(FRowCount) +
                         static_cast<size_t>(Row)];
  cell.FCol = Col;
  cell.FRow = Row;
  return cell;
}

// ---- rows and columns

TZtCellLine::TZtCellLine(TZtGridBase* Grid, TZtGridComponent* Owner, bool IsRow)
    : TZtGridComponent(Grid, Owner), FIsRow(IsRow), FFloatFormat(this, nullptr) {}

int32_t TZtCellLine::Count() const { return FIsRow ? FGrid->ColCount() : FGrid->RowCount(); }

TZtCell& TZtCellLine::GetCell(int32_t Index) const {
  return FIsRow ? FGrid->GetCell(Index, FIndex) : FGrid->GetCell(FIndex, Index);
}

int32_t TZtCellLine::FirstDataIndex() const {
  return FIsRow ? FGrid->FixedColumns() : FGrid->FixedRows();
}

bool TZtCellLine::HasDataCells() const { return FirstDataIndex() < Count(); }
TZtCell& TZtCellLine::First() const { return GetCell(FirstDataIndex()); }
TZtCell& TZtCellLine::Last() const { return GetCell(Count() - 1); }

void TZtCellLine::ForEachDataCell(const std::function<void(TZtCell&)>& Action) {
  TGridUpdate update(*FGrid);
  for (int32_t i = FirstDataIndex(); i < Count(); ++i) Action(GetCell(i));
}

TZtAlignment TZtCellLine::Alignment() const {
  return HasDataCells() ? First().Alignment() : FGrid->Alignment();
}
void TZtCellLine::SetAlignment(TZtAlignment Value) {
  ForEachDataCell([&](TZtCell& c) { c.FAlignment = Value; c.Changed(&c); });
}
TZtFormat TZtCellLine::Format() const { return HasDataCells() ? First().Format() : FGrid->Format(); }
void TZtCellLine::SetFormat(TZtFormat Value) {
  ForEachDataCell([&](TZtCell& c) { c.FFormat = Value; c.Changed(&c); });
}
ztgrid::TZtFloatFormat& TZtCellLine::FloatFormat() {
  FFloatFormat.Assign(HasDataCells() ? First().FloatFormat() : FGrid->FloatFormat(), true);
  return FFloatFormat;
}
void TZtCellLine::SetFloatFormat(const ztgrid::TZtFloatFormat& Value) {
  FFloatFormat.Assign(Value, true);
  ForEachDataCell([&](TZtCell& c) { c.SetFloatFormat(Value); });
}
TColor TZtCellLine::Color() const { return HasDataCells() ? First().Color() : FGrid->Color(); }
void TZtCellLine::SetColor(TColor Value) {
  ForEachDataCell([&](TZtCell& c) { c.SetColor(Value); });
}
TColor TZtCellLine::TextColor() const {
  return HasDataCells() ? First().TextColor() : clWindowText;
}
void TZtCellLine::SetTextColor(TColor Value) {
  ForEachDataCell([&](TZtCell& c) { c.SetTextColor(Value); });
}
TFontStyles TZtCellLine::FontStyle() const { return HasDataCells() ? First().FontStyle() : 0; }
void TZtCellLine::SetFontStyle(TFontStyles Value) {
  ForEachDataCell([&](TZtCell& c) { c.SetFontStyle(Value); });
}
bool TZtCellLine::ParentColor() const { return HasDataCells() ? First().ParentColor() : true; }
void TZtCellLine::SetParentColor(bool Value) {
  ForEachDataCell([&](TZtCell& c) { c.SetParentColor(Value); });
}
bool TZtCellLine::ParentTextColor() const {
  return HasDataCells() ? First().ParentTextColor() : true;
}
void TZtCellLine::SetParentTextColor(bool Value) {
  ForEachDataCell([&](TZtCell& c) { c.SetParentTextColor(Value); });
}
bool TZtCellLine::ParentFontStyle() const {
  return HasDataCells() ? First().ParentFontStyle() : true;
}
void TZtCellLine::SetParentFontStyle(bool Value) {
  ForEachDataCell([&](TZtCell& c) { c.SetParentFontStyle(Value); });
}
TZtGridValue TZtCellLine::Value() const {
  return HasDataCells() ? First().Value() : TZtGridValue{std::string()};
}
void TZtCellLine::SetValue(const TZtGridValue& Value) {
  ForEachDataCell([&](TZtCell& c) { c.FValue = Value; c.Changed(&c); });
}
std::string TZtCellLine::Hint() const { return HasDataCells() ? First().Hint() : std::string(); }
void TZtCellLine::SetHint(const std::string& Value) {
  for (int32_t i = FirstDataIndex(); i < Count(); ++i) GetCell(i).SetHint(Value);
}

void TZtCellLine::Assign(const TZtCellLine& Source) {
  if (Count() != Source.Count()) return;
  TGridUpdate update(*FGrid);
  for (int32_t i = 0; i < Count(); ++i) GetCell(i).Assign(Source.GetCell(i));
}

void TZtCellLine::Changed(const void* Sender) {
  if (Sender == &FFloatFormat) {
    const ztgrid::TZtFloatFormat copy = FFloatFormat;
    ForEachDataCell([&](TZtCell& c) { c.FFloatFormat.Assign(copy, true); c.Changed(&c); });
  }
  TZtGridComponent::Changed(Sender);
}

TZtRow::TZtRow(TZtGridBase* Grid, TZtGridComponent* Owner)
    : TZtCellLine(Grid, Owner, true), FHeight(Grid->RowHeight()) {}

void TZtRow::SetHeight(int32_t Value) {
  if (Value == FHeight) return;
  FHeight = std::max(Value, 4);
  Changed(this);
}

int32_t TZtRow::TextHeight() const {
  int32_t h = std::min(FHeight, FGrid->RowHeight());
  for (int32_t c = FGrid->FixedColumns(); c < FGrid->ColCount(); ++c)
    h = std::max(h, FGrid->GetCell(c, FIndex).TextHeight());
  return h;
}

TZtColumn::TZtColumn(TZtGridBase* Grid, TZtGridComponent* Owner)
    : TZtCellLine(Grid, Owner, false), FWidth(Grid->ColWidth()) {}

void TZtColumn::SetWidth(int32_t Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  if (FWidth < FMinimumWidth) FWidth = FMinimumWidth;
  FWidth = std::max(FWidth, 4);
  Changed(this);
}

int32_t TZtColumn::TextWidth() const {
  int32_t w = FMinimumWidth;
  for (int32_t r = 0; r < FGrid->RowCount(); ++r)
    w = std::max(w, FGrid->GetCell(FIndex, r).TextWidth());
  return w;
}

void TZtColumn::WidthByText(const std::string& Text) {
  SetWidth(TZtGridBase::MeasureText(Text, FGrid->FixedMetrics(), false).Width());
}

TZtRow& TZtRows::GetRow(int32_t Index) const {
  if (Index < 0 || Index >= Count())
    throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
  TZtRow& row = *FList[static_cast<size_t>(Index)];
  row.FIndex = Index;
  return row;
}

TZtRow* TZtRows::InsertRow(int32_t Index) {
  if (Index < 0 || Index > Count()) return nullptr;
  auto it = FList.insert(FList.begin() + Index, std::make_unique<TZtRow>(FGrid, this));
  (*it)->FIndex = Index;
  return it->get();
}

void TZtRows::DeleteRow(int32_t Index) {
  if (Index < 0 || Index >= Count()) return;
  FList.erase(FList.begin() + Index);
}

TZtColumn& TZtColumns::GetColumn(int32_t Index) const {
  if (Index >= Count())
    throw Exception("TZtColumns.GetColumn - Column Index greater than number of Columns (ZtGrid)");
  if (Index < 0)
    throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
  TZtColumn& column = *FList[static_cast<size_t>(Index)];
  column.FIndex = Index;
  return column;
}

TZtColumn* TZtColumns::InsertColumn(int32_t Index) {
  if (Index < 0 || Index > Count()) return nullptr;
  auto it = FList.insert(FList.begin() + Index, std::make_unique<TZtColumn>(FGrid, this));
  (*it)->FIndex = Index;
  return it->get();
}

void TZtColumns::DeleteColumn(int32_t Index) {
  if (Index < 0 || Index >= Count()) return;
  FList.erase(FList.begin() + Index);
}

// ---------------------------------------------------------------------------------------------
// Data grid block

void TZtGridDataGrid::SetTopRow(int32_t Value) {
  if (Value < 0) throw Exception("TZtGridDataGrid.SetTopRow - TopRow cannot be less than zero");
  FTopRow = Value;
}

void TZtGridDataGrid::SetLeftColumn(int32_t Value) {
  if (Value < 0)
    throw Exception("TZtGridDataGrid.SetLeftColumn - LeftColumn cannot be less than zero");
  FLeftColumn = Value;
}

void TZtGridDataGrid::SetTopLeftCell(int32_t AColumn, int32_t ARow) {
  SetTopRow(ARow);
  SetLeftColumn(AColumn);
}

TZtGridValue TZtGridDataGrid::GetValue(int32_t AColumn, int32_t ARow) const {
  return TZtDataGrid::GetValue(AColumn - FLeftColumn, ARow - FTopRow);
}

void TZtGridDataGrid::SetValue(int32_t AColumn, int32_t ARow, const TZtGridValue& Val) {
  TZtDataGrid::SetValue(AColumn - FLeftColumn, ARow - FTopRow, Val);
}

void TZtGridDataGrid::SetGrid(const TZtGridRect& ASelection) {
  Resize(std::max(ASelection.Right - ASelection.Left + 1, 0),
         std::max(ASelection.Bottom - ASelection.Top + 1, 0));
  SetTopLeftCell(ASelection.Left, ASelection.Top);
}

void TZtGridDataGrid::Clear() {
  TZtDataGrid::Clear();
  FTopRow = 0;
  FLeftColumn = 0;
}

void TZtGridDataGrid::Truncate(int32_t AMaxColumn, int32_t AMaxRow) {
  if (AMaxColumn < FLeftColumn)
    throw Exception("TZtGridDataGrid.Truncate - AMaxColumn is less than LeftColumn");
  if (AMaxRow < FTopRow) throw Exception("TZtGridDataGrid.Truncate - AMaxRow is less than TopRow");
  if (RightColumn() <= AMaxColumn && BottomRow() <= AMaxRow) return;
  const int32_t columns = std::min(ColumnCount(), AMaxColumn - FLeftColumn + 1);
  const int32_t rows = std::min(RowCount(), AMaxRow - FTopRow + 1);
  std::vector<std::vector<TZtGridValue>> kept(static_cast<size_t>(columns),
                                              std::vector<TZtGridValue>(static_cast<size_t>(rows)));
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r)
      kept[static_cast<size_t>(c)][static_cast<size_t>(r)] = TZtDataGrid::GetValue(c, r);
  Resize(columns, rows);
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r)
      TZtDataGrid::SetValue(c, r, kept[static_cast<size_t>(c)][static_cast<size_t>(r)]);
}

void TZtGridDataGrid::Truncate(const TZtGridBase& AGrid) {
  Truncate(AGrid.ColCount() - 1, AGrid.RowCount() - 1);
}

void TZtGridDataGrid::Truncate(int32_t ALeftColumn, int32_t ATopRow, const TZtGridBase& AGrid) {
  SetTopLeftCell(ALeftColumn, ATopRow);
  Truncate(AGrid);
}

void TZtGridDataGrid::PasteDirect(int32_t ALeftColumn, int32_t ATopRow, TZtGridBase& AGrid) {
  Truncate(ALeftColumn, ATopRow, AGrid);
  TGridUpdate update(AGrid);
  for (int32_t r = FTopRow; r <= BottomRow(); ++r)
    for (int32_t c = FLeftColumn; c <= RightColumn(); ++c)
      AGrid.GetCell(c, r).SetValue(GetValue(c, r));
}

void TZtGridDataGrid::Assign(const TZtDataGridInterface& ASource) {
  const int32_t columns = ASource.ColumnCount();
  const int32_t rows = ASource.RowCount();
  const auto* other = dynamic_cast<const TZtGridDataGrid*>(&ASource);
  const int32_t left = other ? other->FLeftColumn : 0;
  const int32_t top = other ? other->FTopRow : 0;
  Resize(columns, rows);
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r)
      TZtDataGrid::SetValue(c, r, ASource.GetValue(c + left, r + top));
  FLeftColumn = left;
  FTopRow = top;
}

// ---------------------------------------------------------------------------------------------
// The grid

TZtGridBase::TZtGridBase() : FCells(this), FRows(this), FColumns(this), FFloatFormat(nullptr, this) {
  SetGridSize(7, 7);
  FLeftIndex = FixedColumns();
  FTopIndex = FixedRows();
}

TZtGridBase::~TZtGridBase() = default;

const ITextMetrics& TZtGridBase::CellMetrics(TFontStyles) const {
  return FMetrics ? *FMetrics : GridDefaultMetrics;
}

const ITextMetrics& TZtGridBase::FixedMetrics() const {
  return FMetrics ? *FMetrics : GridDefaultMetrics;
}

void TZtGridBase::SetClientSize(int32_t Width, int32_t Height) {
  FClientWidth = std::max(Width, 0);
  FClientHeight = std::max(Height, 0);
}

void TZtGridBase::ForEachDataCell(const std::function<void(TZtCell&)>& Action) {
  for (int32_t c = FixedColumns(); c < ColCount(); ++c)
    for (int32_t r = FixedRows(); r < RowCount(); ++r) Action(GetCell(c, r));
}

void TZtGridBase::CreateCellAt(size_t Index, bool Fixed) {
  FCells.FList.insert(FCells.FList.begin() + static_cast<std::ptrdiff_t>(Index),
                      std::make_unique<TZtCell>(this, &FCells, Fixed));
}

void TZtGridBase::SetGridSize(int32_t ACols, int32_t ARows) {
  // A negative count would never be reached by appending or deleting: it is taken as none.
  ACols = std::max(ACols, 0);
  ARows = std::max(ARows, 0);
  if (ACols == ColCount() && ARows == RowCount()) return;
  HideEditor(false);
  {
    TGridUpdate update(*this);
    while (ColCount() < ACols) InsertColumn(ColCount());
    while (ColCount() > ACols) DeleteColumn(ColCount() - 1);
    while (RowCount() < ARows) InsertRow(RowCount());
    while (RowCount() > ARows) DeleteRow(RowCount() - 1);
    FFocusCell = {};
    FSelection = {};
    HideButtons();
    if (HasOption(loColorAlternateRows)) ApplyAlternateRowColors();
  }
}

void TZtGridBase::SetFixedColumns(int32_t Value) {
  if (Value == FFixedColumns) return;
  FFixedColumns = std::min(Value, ColCount());
  FLeftIndex = FFixedColumns;
  ApplyAlternateRowColors();
  if (!UpdatingCells() && HandleAllocated()) {
    UpdateHorizontalRange();
    Repaint();
    AutoSizeColumns();
    UpdateScrollBars();
  }
}

void TZtGridBase::SetFixedRows(int32_t Value) {
  if (Value == FFixedRows) return;
  FFixedRows = std::min(Value, RowCount());
  FTopIndex = FFixedRows;
  ApplyAlternateRowColors();
  if (!UpdatingCells() && HandleAllocated()) {
    UpdateVerticalRange();
    Repaint();
    AutoSizeColumns();
    UpdateScrollBars();
  }
}

TZtRow* TZtGridBase::InsertRow(int32_t Index) {
  if (Index < 0 || Index > RowCount()) return nullptr;
  TGridUpdate update(*this);
  const int32_t oldRows = RowCount();
  for (int32_t c = ColCount() - 1; c >= 0; --c)
    CreateCellAt(static_cast<size_t>(c) * static_cast<size_t>(oldRows) + static_cast<size_t>(Index),
                 c < FFixedColumns || Index < FFixedRows);
  ++FCells.FRowCount;
  return FRows.InsertRow(Index);
}

TZtColumn* TZtGridBase::InsertColumn(int32_t Index) {
  if (Index < 0 || Index > ColCount()) return nullptr;
  TGridUpdate update(*this);
  ++FCells.FColumnCount;
  for (int32_t r = RowCount() - 1; r >= 0; --r)
    CreateCellAt(static_cast<size_t>(Index) * static_cast<size_t>(RowCount()),
                 Index < FFixedColumns || r < FFixedRows);
  return FColumns.InsertColumn(Index);
}

void TZtGridBase::DeleteRow(int32_t Index) {
  if (Index < 0 || Index >= RowCount()) return;
  TGridUpdate update(*this);
  const int32_t oldRows = RowCount();
  for (int32_t c = ColCount() - 1; c >= 0; --c)
    FCells.FList.erase(FCells.FList.begin() +
                       static_cast<std::ptrdiff_t>(c) * oldRows + Index);
  --FCells.FRowCount;
  FRows.DeleteRow(Index);
  ClearSelectionRange();
  FFocusCell.Row = std::min(FFocusCell.Row, RowCount() - 1);
}

void TZtGridBase::DeleteColumn(int32_t Index) {
  if (Index < 0 || Index >= ColCount()) return;
  TGridUpdate update(*this);
  const auto first = FCells.FList.begin() + static_cast<std::ptrdiff_t>(Index) * RowCount();
  FCells.FList.erase(first, first + RowCount());
  --FCells.FColumnCount;
  FColumns.DeleteColumn(Index);
  ClearSelectionRange();
  FFocusCell.Col = std::min(FFocusCell.Col, ColCount() - 1);
}

void TZtGridBase::SetColWidth(int32_t Value) {
  FColWidth = Value;
  TGridUpdate update(*this);
  for (int32_t c = 0; c < ColCount(); ++c) GetColumn(c).SetWidth(Value);
}

void TZtGridBase::SetRowHeight(int32_t Value) {
  FRowHeight = Value;
  TGridUpdate update(*this);
  for (int32_t r = 0; r < RowCount(); ++r) GetRow(r).SetHeight(Value);
}

void TZtGridBase::SetFormat(TZtFormat Value) {
  TGridBusy busy(*this);
  FFormat = Value;
  TGridUpdate update(*this);
  ForEachDataCell([&](TZtCell& c) { c.SetFormat(Value); });
}

void TZtGridBase::SetAlignment(TZtAlignment Value) {
  FAlignment = Value;
  TGridUpdate update(*this);
  ForEachDataCell([&](TZtCell& c) { c.FAlignment = Value; });
}

void TZtGridBase::SetFloatFormat(const ztgrid::TZtFloatFormat& Value) {
  TGridBusy busy(*this);
  if (&Value != &FFloatFormat) FFloatFormat.Assign(Value, true);
  TGridUpdate update(*this);
  ForEachDataCell([&](TZtCell& c) { c.FFloatFormat.Assign(FFloatFormat, true); });
}

void TZtGridBase::SetFixedFormat(TZtFormat Value) {
  FFixedFormat = Value;
  TGridUpdate update(*this);
  for (int32_t c = 0; c < ColCount(); ++c)
    for (int32_t r = 0; r < RowCount(); ++r)
      if (IsFixedPosition(c, r)) GetCell(c, r).FFormat = Value;
}

void TZtGridBase::SetFixedAlignment(TZtAlignment Value) {
  FFixedAlignment = Value;
  TGridUpdate update(*this);
  for (int32_t c = 0; c < ColCount(); ++c)
    for (int32_t r = 0; r < RowCount(); ++r)
      if (IsFixedPosition(c, r)) GetCell(c, r).FAlignment = Value;
}

void TZtGridBase::SetColor(TColor Value) {
  FColor = Value;
  Invalidate();
}

void TZtGridBase::SetFixedColor(TColor Value) {
  if (Value == FFixedColor) return;
  FFixedColor = Value;
  Invalidate();
}

void TZtGridBase::SetAlternateColor(TColor Value) {
  if (Value == FAlternateColor) return;
  FAlternateColor = Value;
  Invalidate();
}

void TZtGridBase::SetOptions(TZtGridOptions Value) {
  const TZtGridOptions old = FOptions;
  FOptions = Value;
  const auto newlyOn = [&](TZtGridOption o) {
    return (Value & GridOptionBit(o)) != 0 && (old & GridOptionBit(o)) == 0;
  };
  if (newlyOn(loAutoSizeColumns) && HandleAllocated()) {
    AutoSizeColumns();
    UpdateHorizontalRange();
  }
  if (newlyOn(loAutoSizeRows) && HandleAllocated()) {
    AutoSizeRows();
    UpdateVerticalRange();
  }
  if (newlyOn(loAutoSizeColumns) || newlyOn(loAutoSizeRows)) {
    AutoSizeControl();
    UpdateScrollBars();
  }
  if ((old ^ Value) & GridOptionBit(loColorAlternateRows)) ApplyAlternateRowColors();
  Invalidate();
}

void TZtGridBase::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  AutoSizeControl();
  Invalidate();
}

void TZtGridBase::SetFocusedPosition(const TZtGridPosition& Value) {
  if (Value.Col < 0 || Value.Row < 0 || Value.Col >= ColCount() || Value.Row >= RowCount()) return;
  if (Value == FFocusCell) return;
  FFocusCell = Value;
  FSelection = ZtGridRect(Value.Col, Value.Row, Value.Col, Value.Row);
  // Entered values of a spin cell are clamped to the options of the focused cell.
  if (GetCell(Value.Col, Value.Row).Format() == lfSpin)
    GetCellSpinOptions(Value.Col, Value.Row, FSpinOptions);
}

TZtCell* TZtGridBase::FocusedCell() const {
  if (FFocusCell.Col < 0 || FFocusCell.Row < 0 || FFocusCell.Col >= ColCount() ||
      FFocusCell.Row >= RowCount())
    return nullptr;
  return &GetCell(FFocusCell.Col, FFocusCell.Row);
}

bool TZtGridBase::IsCellSelected(int32_t Col, int32_t Row) const {
  return FSelection.ValidSelection() && Col >= FSelection.Left && Col <= FSelection.Right &&
         Row >= FSelection.Top && Row <= FSelection.Bottom;
}

void TZtGridBase::BeginUpdate() {
  if (FUpdating == 0) FUpdatePosition = FFocusCell;
  ++FUpdating;
}

void TZtGridBase::EndUpdate() {
  if (FUpdating <= 0) {
    FUpdating = 0;
    throw Exception(
        "TZtGrid.EndUpdate - Mismatch between number of BeginUpdate and EndUpdate issues");
  }
  --FUpdating;
  if (FUpdating > 0) return;
  if (HandleAllocated()) {
    Invalidate();
    AutoSizeControl();
    AutoSizeColumns();
    AutoSizeRows();
    UpdateHorizontalRange();
    UpdateVerticalRange();
    UpdateScrollBars();
  }
  SetFocusedPosition(FUpdatePosition);
}

void TZtGridBase::ComponentChanged(const void* Sender) {
  if (Sender == &FFloatFormat) SetFloatFormat(FFloatFormat);
  if (UpdatingCells()) return;
  UpdateScrollBars();
  Repaint();
}

void TZtGridBase::SetCellValue(TZtCell* Cell, const TZtGridValue& AValue) {
  TZtGridValue value = AValue;
  const bool textFormat = Cell && (Cell->Format() == lfText || Cell->Format() == lfTextMultiline);
  if (IsTextValue(value)) {
    const std::string& text = std::get<std::string>(value);
    if (IsNumberString(text) && Cell && !textFormat) value = NumberTextValue(text);
    else if (Cell && (Cell->Format() == lfNumeric || Cell->Format() == lfSpin)) value = int32_t{0};
  }
  if (!Cell) return;
  if (Cell->Format() == lfSpin) {
    double v = GridValueToDouble(value);
    if (FSpinOptions.Max != FSpinOptions.Min) v = std::clamp(v, std::min(FSpinOptions.Min, FSpinOptions.Max),
                                                             std::max(FSpinOptions.Min, FSpinOptions.Max));
    // Variant equality: the clamped number against what the cell holds.
    const TZtGridValue current = Cell->Value();
    if (IsNumericValue(current) && GridValueToDouble(current) == v) return;
    value = v;
  }
  const TZtGridValue old = value;
  const int32_t col = Cell->Col();
  const int32_t row = Cell->Row();
  Cell->SetValue(value);
  if (OnEditCell) {
    OnEditCell(*this, col, row, value);
    if (!SameCellValue(old, value)) GetCell(col, row).SetValue(value);
  }
}

void TZtGridBase::MultiCellEntry(const TZtGridRect& ARect) {
  if (!HasOption(loAllowMultiCellEntry) && !HasOption(loDragCopyCellContents)) return;
  TZtCell* focused = FocusedCell();
  if (!focused || !ARect.ValidSelection()) return;
  const TZtGridValue value = focused->Value();
  if (OnMultiEditCell) {
    TZtGridDataGrid block;
    block.SetGrid(ARect);
    for (int32_t c = ARect.Left; c <= ARect.Right; ++c)
      for (int32_t r = ARect.Top; r <= ARect.Bottom; ++r) block.SetValue(c, r, value);
    ApplyMultiEdit(block);
    return;
  }
  TGridUpdate update(*this);
  for (int32_t r = ARect.Top; r <= ARect.Bottom; ++r)
    for (int32_t c = ARect.Left; c <= ARect.Right; ++c)
      if (c < ColCount() && r < RowCount()) SetCellValue(&GetCell(c, r), value);
}

void TZtGridBase::ApplyMultiEdit(TZtGridDataGrid& ADataGrid) {
  const int32_t right = std::min(ADataGrid.RightColumn(), ColCount() - 1);
  const int32_t bottom = std::min(ADataGrid.BottomRow(), RowCount() - 1);
  for (int32_t c = ADataGrid.LeftColumn(); c <= right; ++c)
    for (int32_t r = ADataGrid.TopRow(); r <= bottom; ++r) {
      TZtCell& cell = GetCell(c, r);
      TZtGridValue v = ADataGrid.GetValue(c, r);
      if ((cell.Format() == lfNumeric || cell.Format() == lfSpin) && IsTextValue(v) &&
          !IsNumberString(std::get<std::string>(v)))
        v = int32_t{0};
      if (cell.Format() == lfSpin) {
        TZtGridSpinButtonOptions options;
        GetCellSpinOptions(c, r, options);
        if (options.Max != options.Min)
          v = std::clamp(GridValueToDouble(v), std::min(options.Min, options.Max),
                         std::max(options.Min, options.Max));
      }
      ADataGrid.SetValue(c, r, v);
    }
  if (OnMultiEditCell) OnMultiEditCell(*this, ADataGrid);
  const int32_t right2 = std::min(ADataGrid.RightColumn(), ColCount() - 1);
  const int32_t bottom2 = std::min(ADataGrid.BottomRow(), RowCount() - 1);
  std::vector<TZtGridPosition> differing;
  for (int32_t c = ADataGrid.LeftColumn(); c <= right2; ++c)
    for (int32_t r = ADataGrid.TopRow(); r <= bottom2; ++r)
      if (!SameCellValue(GetCell(c, r).Value(), ADataGrid.GetValue(c, r))) differing.push_back({c, r});
  if (differing.empty()) return;
  TGridUpdate update(*this);
  for (const TZtGridPosition& p : differing) GetCell(p.Col, p.Row).SetValue(ADataGrid.GetValue(p.Col, p.Row));
}

void TZtGridBase::GetCellSpinOptions(int32_t Col, int32_t Row, TZtGridSpinButtonOptions& Options) {
  Options = FSpinButtonOptions;
  if (OnCellSpinOptions) OnCellSpinOptions(*this, Col, Row, Options);
}

void TZtGridBase::Clear() {
  TGridUpdate update(*this);
  for (int32_t c = FixedColumns(); c < ColCount(); ++c)
    for (int32_t r = FixedRows(); r < RowCount(); ++r) {
      TZtCell& cell = GetCell(c, r);
      if (cell.Format() == lfSpin) GetCellSpinOptions(c, r, FSpinOptions);
      SetCellValue(&cell, cell.Format() == lfNumeric ? TZtGridValue{int32_t{0}}
                                                     : TZtGridValue{std::string()});
    }
}

void TZtGridBase::ClearSelection() {
  if (!HasOption(loClearing) || !FSelection.ValidSelection()) return;
  const TZtGridRect s = FSelection;
  TGridUpdate update(*this);
  for (int32_t c = s.Left; c <= std::min(s.Right, ColCount() - 1); ++c)
    for (int32_t r = s.Top; r <= std::min(s.Bottom, RowCount() - 1); ++r) {
      TZtCell& cell = GetCell(c, r);
      if (cell.Format() == lfSpin) GetCellSpinOptions(c, r, FSpinOptions);
      SetCellValue(&cell, cell.Format() == lfNumeric ? TZtGridValue{int32_t{0}}
                                                     : TZtGridValue{std::string()});
    }
}

void TZtGridBase::ApplyAlternateRowColors() {
  const bool alternate = HasOption(loColorAlternateRows);
  for (int32_t r = FixedRows(); r < RowCount(); ++r) {
    const bool odd = ((r - FixedRows()) % 2) == 1;
    for (int32_t c = FixedColumns(); c < ColCount(); ++c) {
      TZtCell& cell = GetCell(c, r);
      if (alternate && odd) {
        cell.FColor = FAlternateColor;
        cell.FParentColor = false;
      } else {
        cell.FColor = FColor;
        cell.FParentColor = true;
      }
    }
  }
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Layout

int32_t TZtGridBase::FixedWidth() const {
  int32_t w = 0;
  for (int32_t c = 0; c < std::min(FFixedColumns, ColCount()); ++c) w += GetColumn(c).Width();
  return w;
}

int32_t TZtGridBase::FixedHeight() const {
  int32_t h = 0;
  for (int32_t r = 0; r < std::min(FFixedRows, RowCount()); ++r) h += GetRow(r).Height();
  return h;
}

TZtPixelRect TZtGridBase::CellRect(int32_t Col, int32_t Row) const {
  const auto along = [](int32_t index, int32_t fixed, int32_t first, auto size) {
    int32_t start = 0;
    if (index < fixed) {
      for (int32_t i = 0; i < index; ++i) start += size(i);
    } else {
      for (int32_t i = 0; i < fixed; ++i) start += size(i);
      if (index < first)
        for (int32_t i = index; i < first; ++i) start -= size(i);
      else
        for (int32_t i = first; i < index; ++i) start += size(i);
    }
    return start;
  };
  TZtPixelRect r;
  const auto width = [this](int32_t i) { return GetColumn(i).Width(); };
  const auto height = [this](int32_t i) { return GetRow(i).Height(); };
  r.Left = along(Col, std::min(FFixedColumns, ColCount()), FLeftIndex, width);
  r.Right = r.Left + GetColumn(Col).Width();
  r.Top = along(Row, std::min(FFixedRows, RowCount()), FTopIndex, height);
  r.Bottom = r.Top + GetRow(Row).Height();
  return r;
}

TZtGridPosition TZtGridBase::MouseToCell(int32_t X, int32_t Y, bool Clamp) const {
  const auto find = [](int32_t p, int32_t count, int32_t fixed, int32_t first, auto size) {
    int32_t edge = 0;
    for (int32_t i = 0; i < std::min(fixed, count); ++i) {
      const int32_t s = size(i);
      if (p >= edge && p < edge + s) return std::pair{i, edge};
      edge += s;
    }
    for (int32_t i = std::max(first, 0); i < count; ++i) {
      const int32_t s = size(i);
      if (p >= edge && p < edge + s) return std::pair{i, edge};
      edge += s;
    }
    return std::pair{-1, edge};
  };
  TZtGridPosition pos;
  const auto [row, bottom] = find(Y, RowCount(), FFixedRows, FTopIndex,
                                  [this](int32_t i) { return GetRow(i).Height(); });
  pos.Row = row;
  if (row < 0 && Clamp && Y >= bottom) pos.Row = RowCount() - 1;
  const auto [col, right] = find(X, ColCount(), FFixedColumns, FLeftIndex,
                                 [this](int32_t i) { return GetColumn(i).Width(); });
  pos.Col = col;
  if (col < 0 && Clamp && X >= right) pos.Col = ColCount() - 1;
  return pos;
}

TZtPixelRect TZtGridBase::DataAreaRect() const {
  return {FixedWidth(), FixedHeight(), ClientWidth(), ClientHeight()};
}

bool TZtGridBase::IsCellInView(int32_t Col, int32_t Row) const {
  if (Col < 0 || Row < 0 || Col >= ColCount() || Row >= RowCount()) return false;
  const TZtPixelRect c = CellRect(Col, Row);
  const TZtPixelRect d = DataAreaRect();
  return c.Left < d.Right && d.Left < c.Right && c.Top < d.Bottom && d.Top < c.Bottom;
}

void TZtGridBase::SetScrollPosition(TScrollRange& Bar, int32_t Value) {
  Value = std::max(Value, Bar.Min);
  Value = std::min(Value, std::max(Bar.Max - Bar.PageSize + 1, Bar.Min));
  Bar.Position = Value;
  ScrollBarsChanged();
}

void TZtGridBase::SetLeftIndex(int32_t Value) {
  if (Value == FLeftIndex) return;
  FLeftIndex = Value;
  if (FLeftIndex < FixedColumns()) FLeftIndex = FixedColumns();
  else FLeftIndex = std::min(FLeftIndex, MaxLeftIndex());
  SetScrollPosition(FHorzBar, FLeftIndex);
  UpdateHorizontalRange();
  Repaint();
}

void TZtGridBase::SetTopIndex(int32_t Value) {
  if (Value == FTopIndex) return;
  FTopIndex = Value;
  if (FTopIndex < FixedRows()) FTopIndex = FixedRows();
  else FTopIndex = std::min(FTopIndex, MaxTopIndex());
  SetScrollPosition(FVertBar, FTopIndex);
  UpdateVerticalRange();
  Repaint();
}

int32_t TZtGridBase::MaxLeftIndex() const {
  int32_t w = ClientWidth() - FixedWidth();
  int32_t i = ColCount() - 1;
  int32_t result = i;
  while (w > 0 && i >= 0) {
    w -= GetColumn(i).Width();
    result = i;
    --i;
  }
  // A column (or row) that did not fit whole is not the first one shown: scrolled to the end,
  // the last one is shown in full, as ScrollIntoView needs.
  if (w < 0 && result < ColCount() - 1) ++result;
  return result;
}

int32_t TZtGridBase::MaxTopIndex() const {
  int32_t h = ClientHeight() - FixedHeight();
  int32_t i = RowCount() - 1;
  int32_t result = i;
  while (h > 0 && i >= 0) {
    h -= GetRow(i).Height();
    result = i;
    --i;
  }
  // A column (or row) that did not fit whole is not the first one shown: scrolled to the end,
  // the last one is shown in full, as ScrollIntoView needs.
  if (h < 0 && result < RowCount() - 1) ++result;
  return result;
}

void TZtGridBase::UpdateHorizontalRange() {
  FRightIndex = -1;
  const int32_t fixed = FixedColumns();
  if (fixed >= ColCount() || RowCount() <= 0) return;
  const int32_t space = ClientWidth() - FixedWidth();
  int32_t sum = 0;
  bool exceeded = false;
  for (int32_t c = ColCount() - 1; c >= fixed; --c) {
    sum += GetColumn(c).Width();
    if (sum > space) {
      if (c < FLeftIndex) FLeftIndex = c + 1;
      exceeded = true;
      break;
    }
  }
  if (!exceeded) FLeftIndex = fixed;
  for (int32_t c = FLeftIndex; c < ColCount(); ++c)
    if (CellRect(c, 0).Right > ClientWidth()) {
      FRightIndex = c - 1;
      return;
    }
  if (FLeftIndex > fixed && CellRect(ColCount() - 1, 0).Right <= ClientWidth())
    FRightIndex = ColCount() - 1;
}

void TZtGridBase::UpdateVerticalRange() {
  FBottomIndex = -1;
  const int32_t fixed = FixedRows();
  if (ColCount() <= 0 || fixed >= RowCount()) return;
  const int32_t space = ClientHeight() - FixedHeight();
  int32_t sum = 0;
  bool exceeded = false;
  for (int32_t r = RowCount() - 1; r >= fixed; --r) {
    sum += GetRow(r).Height();
    if (sum > space) {
      if (r < FTopIndex) FTopIndex = r + 1;
      exceeded = true;
      break;
    }
  }
  if (!exceeded) FTopIndex = fixed;
  for (int32_t r = FTopIndex; r < RowCount(); ++r)
    if (CellRect(0, r).Bottom > ClientHeight()) {
      FBottomIndex = r - 1;
      return;
    }
  if (FTopIndex > fixed && CellRect(0, RowCount() - 1).Bottom <= ClientHeight())
    FBottomIndex = RowCount() - 1;
}

void TZtGridBase::ScrollColumnToRight(int32_t Index) {
  int32_t h = ClientWidth() - FixedWidth();
  while (h > 0 && Index >= 0) {
    h -= GetColumn(Index).Width();
    --Index;
  }
  SetLeftIndex(Index + 2);
}

void TZtGridBase::ScrollRowToBottom(int32_t Index) {
  int32_t h = ClientHeight() - FixedHeight();
  while (h > 0 && Index >= 0) {
    h -= GetRow(Index).Height();
    --Index;
  }
  SetTopIndex(Index + 2);
}

void TZtGridBase::ScrollIntoView(int32_t Col, int32_t Row) {
  if (Col < FLeftIndex) SetLeftIndex(Col);
  else if (FRightIndex >= 0 && Col > FRightIndex) ScrollColumnToRight(Col);
  if (Row < FTopIndex) SetTopIndex(Row);
  else if (FBottomIndex >= 0 && Row > FBottomIndex) ScrollRowToBottom(Row);
}

int32_t TZtGridBase::VisibleColumnCount() const {
  return FRightIndex != -1 ? FRightIndex - FLeftIndex : ColCount() - FixedColumns();
}

int32_t TZtGridBase::VisibleRowCount() const {
  return FBottomIndex != -1 ? FBottomIndex - FTopIndex : RowCount() - FixedRows();
}

void TZtGridBase::UpdateScrollBars() {
  FHorzBar.Min = FixedColumns();
  FHorzBar.Max = ColCount() - 1;
  FHorzBar.PageSize = VisibleColumnCount();
  FVertBar.Min = FixedRows();
  FVertBar.Max = RowCount() - 1;
  FVertBar.PageSize = VisibleRowCount();
  SetScrollPosition(FHorzBar, FHorzBar.Position);
  SetScrollPosition(FVertBar, FVertBar.Position);
}

void TZtGridBase::DoScrolling(bool Horizontal, int32_t Position) {
  if (Horizontal) {
    FLeftIndex = Position;
    FHorzBar.Position = Position;
    UpdateHorizontalRange();
  } else {
    FTopIndex = Position;
    FVertBar.Position = Position;
    UpdateVerticalRange();
  }
  Repaint();
}

void TZtGridBase::Resized() {
  AutoSizeControl();
  AutoSizeColumns();
  AutoSizeRows();
  UpdateHorizontalRange();
  UpdateVerticalRange();
  UpdateScrollBars();
}

void TZtGridBase::AutoSizeControl() {
  if (!FAutoSize) return;
  int32_t w = ClientWidth();
  int32_t h = ClientHeight();
  if (!HasOption(loAutoSizeColumns)) {
    w = 0;
    for (int32_t c = 0; c < ColCount(); ++c) w += GetColumn(c).Width();
  }
  if (!HasOption(loAutoSizeRows)) {
    h = 0;
    for (int32_t r = 0; r < RowCount(); ++r) h += GetRow(r).Height();
  }
  if (w != ClientWidth() || h != ClientHeight()) SetClientSize(w, h);
}

namespace {

// Autosizing shares the client extent among the data lines of one direction: a minimum-size
// line takes its text plus the margin, a fixed line keeps its size, and the autosized lines take
// their text plus the margin and an even share of what is left (at least 4 pixels), from the
// first on. Lines are reached through Line(i); Text, Extent and SetExtent read and write them.
template <class FLine, class FText, class FExtent, class FSetExtent>
void ShareGridAutoSizes(int32_t First, int32_t Count, int32_t Used, int32_t Client, int32_t Margin,
                        FLine Line, FText Text, FExtent Extent, FSetExtent SetExtent) {
  int32_t wanted = 0;
  int32_t n = 0;
  std::vector<int32_t> wants(static_cast<size_t>(std::max(Count, 0)), 0);
  for (int32_t i = First; i < Count; ++i) {
    auto& line = Line(i);
    const int32_t t = Text(line);
    switch (line.AutoSize()) {
    case asAutoSize:
      wants[static_cast<size_t>(i)] = t + Margin;
      wanted += t + Margin;
      ++n;
      break;
    case asMinimumSize:
      SetExtent(line, t + Margin);
      Used += t + Margin;
      break;
    case asFixedSize:
      Used += Extent(line);
      break;
    }
  }
  if (n == 0) return;
  int32_t extra = Client - Used - wanted;
  for (int32_t i = First; i < Count && n > 0; ++i) {
    auto& line = Line(i);
    if (line.AutoSize() != asAutoSize) continue;
    const int32_t want = wants[static_cast<size_t>(i)];
    const int32_t d = std::max(std::max(extra / n + want, 4), want);
    SetExtent(line, d);
    extra -= d - want;
    --n;
  }
}

} // namespace

void TZtGridBase::AutoSizeColumns() {
  if (!HasOption(loAutoSizeColumns) || ColCount() <= 0) return;
  ShareGridAutoSizes(
      FixedColumns(), ColCount(), FixedWidth(), ClientWidth(), 8,
      [this](int32_t c) -> TZtColumn& { return GetColumn(c); },
      [](const TZtColumn& c) { return c.TextWidth(); }, [](const TZtColumn& c) { return c.Width(); },
      [](TZtColumn& c, int32_t w) { c.FWidth = w; });
}

void TZtGridBase::AutoSizeRows() {
  if (!HasOption(loAutoSizeRows) || ColCount() <= 0) return;
  ShareGridAutoSizes(
      FixedRows(), RowCount(), FixedHeight(), ClientHeight(), 4,
      [this](int32_t r) -> TZtRow& { return GetRow(r); },
      [](const TZtRow& r) { return r.TextHeight(); }, [](const TZtRow& r) { return r.Height(); },
      [](TZtRow& r, int32_t h) { r.FHeight = h; });
}

TZtPixelRect TZtGridBase::MeasureText(const std::string& Text, const ITextMetrics& Metrics,
                                      bool WordWrap) {
  if (Text.empty()) return {-1, -1, -1, -1};
  // At most 1,024 characters are measured or drawn.
  const std::string text = Text.substr(0, 1024);
  const int line = Metrics.TextHeight(text);
  if (!WordWrap) return {1, 1, 1 + Metrics.TextWidth(text), 1 + line};
  const int lines = WrappedLineCount(text, Metrics, 299);
  int width = 0;
  if (lines == 1) width = Metrics.TextWidth(text);
  else width = 299;
  return {1, 1, 1 + std::min(width, 299), 1 + lines * line};
}

int32_t TZtGridBase::LastPaintedColumn() const {
  const int32_t last = FRightIndex + 2;
  if (last > ColCount() - 1 || FRightIndex < FLeftIndex) return ColCount() - 1;
  return last;
}

int32_t TZtGridBase::LastPaintedRow() const {
  const int32_t last = FBottomIndex + 2;
  if (last > RowCount() - 1 || FBottomIndex < FTopIndex) return RowCount() - 1;
  return last;
}

bool TZtGridBase::SelectionFrame(TZtPixelRect& Frame) const {
  if (FSelection.Left == -1 && FSelection.Top == -1) return false;
  if (!FSelection.ValidSelection() || FSelection.Right >= ColCount() ||
      FSelection.Bottom >= RowCount())
    return false;
  const TZtPixelRect a = CellRect(FSelection.Left, FSelection.Top);
  const TZtPixelRect b = CellRect(FSelection.Right, FSelection.Bottom);
  Frame = {a.Left, a.Top, b.Right - 1, b.Bottom - 1};
  return true;
}

bool TZtGridBase::DragHandleShown() const {
  return HasOption(loDragCopyCellContents) && (FDragCopyDirections & 0b011) != 0 &&
         FSelection.ValidSelection() && FSelection.Left == FSelection.Right &&
         FSelection.Top == FSelection.Bottom;
}

TZtPixelRect TZtGridBase::DragCopySelectionArea() const {
  TZtPixelRect f;
  if (!DragHandleShown() || !SelectionFrame(f)) return {-2, -2, -2, -2};
  return {f.Right - 2 - 2, f.Bottom - 2 - 2, f.Right + 1 + 2, f.Bottom + 1 + 2};
}

bool TZtGridBase::CellHint(int32_t X, int32_t Y, std::string& Hint, TZtPixelRect& Rect) const {
  const TZtGridPosition p = MouseToCell(X, Y, false);
  if (p.Col < 0 || p.Row < 0) return false;
  const TZtCell& cell = GetCell(p.Col, p.Row);
  if (cell.Hint().empty()) return false;
  Hint = cell.Hint();
  Rect = CellRect(p.Col, p.Row);
  return true;
}

} // namespace hulvane
