/*
 * Implements a window-independent parameter grid: cell geometry, scrolling, column sizing,
 * selection, mouse and key handling, and the start and end of an edit. Pixel positions are turned
 * into a row and column by MouseToCell, SelectCell moves the selection, and UpdateCellControls
 * then settles FCanEdit and the drop-down or spin data of that cell. Typed text, toggled boxes and
 * spin steps meet in ApplyEditValue, which reports a new value through OnEditParameter and leaves
 * storing it to the handler. Row -1 stands for the header or no row, column -1 for the names
 * column or no column. Rows share one height while columns differ in width, so the column methods
 * walk and add up widths where the row methods can multiply.
 */
#include "controls/ZtParameterGrid.h"

#include <algorithm>
#include <cstdlib>
#include <variant>

#include "controls/ZtGridEditing.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// Stands in for a font until the window half supplies one: 7 pixels a character, 13 a line.
class TPgwDefaultMetrics : public ITextMetrics {
public:
  // Counts UTF-8 characters by skipping continuation bytes (binary 10xxxxxx), so a two-byte
  // accented letter adds 7 pixels, not 14.
  int TextWidth(std::string_view Text) const override {
    int N = 0;
    for (unsigned char C : Text)
      if ((C & 0xC0) != 0x80) ++N;
    return N * 7;
  }
  int TextHeight(std::string_view) const override { return 13; }
};
const TPgwDefaultMetrics PgwDefaultMetrics;

// Text and other alternatives return false and leave D as it was, so callers can tell "no number"
// from zero.
bool PgwAsDouble(const TParameterValue& V, double& D) {
  if (const auto* B = std::get_if<bool>(&V)) {
    D = *B ? 1.0 : 0.0;
    return true;
  }
  if (const auto* I = std::get_if<int32_t>(&V)) {
    D = *I;
    return true;
  }
  if (const auto* F = std::get_if<double>(&V)) {
    D = *F;
    return true;
  }
  return false;
}

// A typed number converted as the cells store it: an exact whole number as an integer.
bool PgwTypedNumber(const std::string& Text, TParameterValue& Out) {
  double Number = 0;
  // Parsed with the user's decimal separator, the one PgSpinValueText writes, so text made from a
  // spin value reads back as a number. On failure Out is untouched.
  if (!TryTypedNumber(Text, UserDecimalSeparator(), Number)) return false;
  int32_t Integer = 0;
  if (IsExactInteger(Number, Integer))
    Out = Integer;
  else
    Out = Number;
  return true;
}

// Restores a flag when the scope ends, also when an event handler raises.
class TPgwFlagScope {
public:
  // ApplyEditValue holds this scope while handlers run; its own test of EditUpdate makes a nested
  // call return at once.
  TPgwFlagScope(TZtParameterGridModel& AGrid) : FGrid(AGrid) { FGrid.SetEditUpdate(true); }
  // Clears the flag instead of putting back an earlier value, which is enough because
  // ApplyEditValue does not enter the scope when the flag is already set.
  ~TPgwFlagScope() { FGrid.SetEditUpdate(false); }
  TPgwFlagScope(const TPgwFlagScope&) = delete;
  TPgwFlagScope& operator=(const TPgwFlagScope&) = delete;

private:
  TZtParameterGridModel& FGrid;
};

// Hard bound of the column loops: columns of zero width must not make them run away.
constexpr int32_t PgwMaxColumnSteps = 1 << 20;

} // namespace

// General format with ten digits drops binary noise: 3 steps of 0.1 from 0 give
// 0.30000000000000004 as a double but "0.3" as text.
std::string PgSpinValueText(double Value) {
  std::string Text = FloatToStrF(Value, ffGeneral, 10, 0);
  const char Separator = UserDecimalSeparator();
  if (Separator != '.') std::replace(Text.begin(), Text.end(), '.', Separator);
  return Text;
}

// A Boolean is taken as it is, a number is true unless zero, and text is true when it matches
// "True" after trimming. The text "1" therefore reads false, while the number 1 reads true.
bool PgValueAsBoolean(const TParameterValue& Value) {
  if (const auto* B = std::get_if<bool>(&Value)) return *B;
  double Number = 0;
  if (PgwAsDouble(Value, Number)) return Number != 0;
  if (const auto* Text = std::get_if<std::string>(&Value)) return SameText(Trim(*Text), "True");
  return false;
}

// Connects the model's notices to this class, so that a change in the model reaches the layout,
// the scroll bars and the editor.
TZtParameterGridBase::TZtParameterGridBase() {
  TZtParameterGridNotices& N = Notices();
  N.Repaint = [this] { Invalidate(); };
  // A change in the model drops the open edit without applying its text, since the selected cell
  // may no longer be the one being edited.
  N.EndEdit = [this] { EndEdit(false); };
  N.UpdateScrollBars = [this] { UpdateScrollBars(); };
  N.AutoSize = [this] {
    // The names column is sized first because AutoSizeColumns shares out what it leaves of the
    // client width.
    if (HasOption(goAutoSizeFirstColumn)) AutoSizeFirstColumn();
    if (HasOption(goAutoSizeColumns)) AutoSizeColumns();
    WidenColumnsToTheirContents();
  };
  N.UpdateCellControls = [this] { UpdateCellControls(); };
  N.ClampScrollPosition = [this] { ClampScrollPosition(); };
}

const ITextMetrics& TZtParameterGridBase::Metrics(TFontStyles) const { return PgwDefaultMetrics; }

void TZtParameterGridBase::SetClientSize(int32_t Width, int32_t Height) {
  FClientWidth = Width;
  FClientHeight = Height;
  Resized();
}

void TZtParameterGridBase::SetFirstColumnWidth(int32_t Value) {
  // The chosen width is kept even when the shown width already equals it: AutoSizeColumns may
  // squeeze the shown one and starts again from the chosen one when the grid grows.
  FChosenFirstColumnWidth = Value;
  if (FFirstColumnWidth == Value) return;
  FFirstColumnWidth = Value;
  UpdateScrollBars();
  Repaint();
}

// ---- geometry ----------------------------------------------------------------------------------

int32_t TZtParameterGridBase::ColumnWidth(int32_t Col) { return GetColumnItem(Col)->Width(); }

// Gives a cell's rectangle in client coordinates. With headers the rows start one row height
// lower: height 20, top row 3 and row 5 give a top of 20 * (5 - 3 + 1) = 60. Column -1 gives the
// names column, because the loop over the value columns does not run.
TZtPixelRect TZtParameterGridBase::CellRect(int32_t Row, int32_t Col) {
  const int32_t H = RowHeight();
  TZtPixelRect R;
  if (!HasOption(goShowColumnHeaders)) {
    R.Top = H * (Row - TopRowIndex());
    R.Bottom = R.Top + H;
  } else if (Row == -1) {
    R.Top = 0;
    R.Bottom = H;
  } else {
    R.Top = H * (Row - TopRowIndex() + 1);
    R.Bottom = R.Top + H;
  }
  R.Left = 0;
  R.Right = FFirstColumnWidth;
  const int32_t Columns = ColumnCount();
  // A category row is one cell across the names column and the value columns from the left one on,
  // cut at the client edge, whatever Col is.
  if (Row >= 0 && Row < RowCount() && dynamic_cast<TZtParameterCategory*>(GetRowItem(Row))) {
    for (int32_t C = FLeftColumnIndex; C < Columns; ++C) R.Right += ColumnWidth(C);
    R.Right = std::min(R.Right, ClientWidth());
    return R;
  }
  for (int32_t C = FLeftColumnIndex; C <= Col && C < Columns; ++C) {
    R.Left = R.Right;
    R.Right += ColumnWidth(C);
  }
  return R;
}

// The inverse of CellRect. With headers, row height 20 and top row 3, Y = 45 gives 45 / 20 + 3 - 1
// = row 4. A point in the header or below the last row gives row -1; one in the names column or
// right of the last column gives column -1.
void TZtParameterGridBase::MouseToCell(int32_t X, int32_t Y, int32_t& Col, int32_t& Row) {
  const int32_t H = RowHeight();
  const bool Headers = HasOption(goShowColumnHeaders);
  if ((Headers && Y <= H) || Y < 0) {
    Row = -1;
  } else {
    Row = Y / H + TopRowIndex() - (Headers ? 1 : 0);
    if (Row > RowCount() - 1) Row = -1;
  }
  Col = -1;
  if (X < FFirstColumnWidth) return;
  int32_t L = FFirstColumnWidth;
  const int32_t Last = RightColumnIndex();
  for (int32_t C = FLeftColumnIndex; C <= Last && C < ColumnCount(); ++C) {
    const int32_t R = L + ColumnWidth(C);
    // Both edges count as inside, so a pixel on a shared border goes to the left of the two
    // columns, which is tested first.
    if (L <= X && X <= R) {
      Col = C;
      return;
    }
    L = R;
  }
}

// Counts the rows that end above the client's bottom edge, as the page size for scrolling; at
// least 1. With a header and rows of 20 in a height of 100, the loop stops at K = 4 and the result
// is 3: the row ending exactly at 100 is left out.
int32_t TZtParameterGridBase::VisibleRowCount() const {
  if (RowCount() == 0) return 1;
  const int32_t H = RowHeight();
  const int32_t Top = HeaderHeight();
  int32_t K = 1;
  while (Top + K * H < ClientHeight()) ++K;
  return std::max(1, K - 1);
}

// The page size in columns, counted from the left column. Past the last column it goes on with
// that column's width, so the result can exceed the number of columns: a names column of 100 and
// two columns of 80 in a width of 400 give 3. ClampScrollPosition relies on this to notice free
// space on the right.
int32_t TZtParameterGridBase::VisibleColumnCount() {
  const int32_t Columns = ColumnCount();
  if (Columns == 0) return 1;
  int32_t X = FFirstColumnWidth;
  int32_t Count = 0;
  for (int32_t I = FLeftColumnIndex; I < FLeftColumnIndex + PgwMaxColumnSteps; ++I) {
    const int32_t W = ColumnWidth(std::min(I, Columns - 1));
    // Steps of no width beyond the last column would not bring X any nearer to the edge.
    if (I >= Columns && W <= 0) break;
    X += W;
    if (X >= ClientWidth()) break;
    ++Count;
  }
  return std::max(1, Count);
}

void TZtParameterGridBase::SetTopRowIndex(int32_t Value) {
  Value = std::max(0, Value);
  // The last page stays full: with 10 rows of which 6 are visible, the top row cannot go beyond 4.
  // With fewer rows than fit, it stays 0.
  Value = std::min(Value, std::max(0, RowCount() - VisibleRowCount()));
  if (Value == TopRowIndex()) return;
  // The qualified call stores the value in the model; an unqualified one would call this method
  // again.
  TZtParameterGridModel::SetTopRowIndex(Value);
  Repaint();
  FVertBar.Position = Value;
  ScrollBarsChanged();
  RefreshEditor();
}

// The last row with at least part of it in view, unlike LastFullyShownRow. With a header and rows
// of 20 in a height of 90 and top row 0, this is row 3, which covers 80 to 100.
int32_t TZtParameterGridBase::BottomRowIndex() const {
  const int32_t H = RowHeight();
  int32_t I = TopRowIndex();
  int32_t Y = HeaderHeight();
  while (I < RowCount() - 1 && Y + H < ClientHeight()) {
    ++I;
    Y += H;
  }
  return I;
}

void TZtParameterGridBase::SetLeftColumnIndex(int32_t Value) {
  Value = std::max(0, Value);
  // Beyond the last column item there is nothing to show, and painting would read past them.
  Value = std::min(Value, std::max(0, ColumnCount() - 1));
  if (Value == FLeftColumnIndex) return;
  FLeftColumnIndex = Value;
  Repaint();
  FHorzBar.Position = Value;
  // Columns differ in width, so the page size depends on which column comes first; for rows only
  // the position changes.
  FHorzBar.PageSize = VisibleColumnCount();
  ScrollBarsChanged();
  RefreshEditor();
}

// Like BottomRowIndex, this includes a column cut off by the right edge, and it does not go past
// the last column.
int32_t TZtParameterGridBase::RightColumnIndex() {
  int32_t I = FLeftColumnIndex;
  int32_t X = FFirstColumnWidth;
  while (I < ColumnCount() - 1 && X + ColumnWidth(I) < ClientWidth()) {
    X += ColumnWidth(I);
    ++I;
  }
  return I;
}

// A row ending exactly at the client's bottom edge counts as shown. When not even the top row
// fits, the result is one less than the top row.
int32_t TZtParameterGridBase::LastFullyShownRow() const {
  const int32_t H = RowHeight();
  const int32_t Bottom = BottomRowIndex();
  int32_t Y = HeaderHeight();
  for (int32_t R = TopRowIndex(); R <= Bottom; ++R) {
    if (Y + H > ClientHeight()) return R - 1;
    Y += H;
  }
  return Bottom;
}

int32_t TZtParameterGridBase::LastFullyShownColumn() {
  const int32_t Right = RightColumnIndex();
  int32_t X = FFirstColumnWidth;
  for (int32_t C = FLeftColumnIndex; C <= Right && C < ColumnCount(); ++C) {
    const int32_t W = ColumnWidth(C);
    if (X + W > ClientWidth()) return C - 1;
    X += W;
  }
  return Right;
}

void TZtParameterGridBase::ScrollRowIntoView(int32_t Row) {
  const int32_t Last = LastFullyShownRow();
  if (Row < TopRowIndex())
    SetTopRowIndex(Row);
  else if (Row > Last)
    SetBottomRowIndex(Row + BottomRowIndex() - Last);
}

void TZtParameterGridBase::ScrollColumnIntoView(int32_t Col) {
  const int32_t Last = LastFullyShownColumn();
  if (Col < FLeftColumnIndex)
    SetLeftColumnIndex(Col);
  else if (Col > Last)
    SetRightColumnIndex(RightColumnIndex() + Col - Last);
}

// Closes the gap left when rows or columns vanish or the client area grows: with 10 rows, 6
// visible and top row 7, only 3 rows are in view, so the top row becomes 4. It goes straight to
// the model's setter, so unlike SetTopRowIndex it neither repaints nor moves the editor itself.
void TZtParameterGridBase::ClampScrollPosition() {
  const int32_t A = VisibleRowCount();
  if (BottomRowIndex() - TopRowIndex() + 1 < A)
    TZtParameterGridModel::SetTopRowIndex(std::max(0, RowCount() - A));
  else if (A >= RowCount())
    TZtParameterGridModel::SetTopRowIndex(0);
  // Clamped before counting, because both column counts below start at the left column, which may
  // have been removed.
  FLeftColumnIndex = std::clamp(FLeftColumnIndex, 0, std::max(0, ColumnCount() - 1));
  const int32_t B = VisibleColumnCount();
  if (RightColumnIndex() - FLeftColumnIndex + 1 < B)
    FLeftColumnIndex = std::max(0, ColumnCount() - B);
  else if (B >= ColumnCount())
    FLeftColumnIndex = 0;
  UpdateScrollBars();
}

void TZtParameterGridBase::UpdateScrollBars() {
  // The range ends at the last index, so a grid without rows gets the range 0 to -1.
  FVertBar = {0, RowCount() - 1, VisibleRowCount(), TopRowIndex()};
  FHorzBar = {0, ColumnCount() - 1, VisibleColumnCount(), FLeftColumnIndex};
  ScrollBarsChanged();
}

// Measures every parameter, hidden ones included, so the width stays the same when a category is
// folded. It also replaces the chosen width, and with it a width the user dragged.
void TZtParameterGridBase::AutoSizeFirstColumn() {
  int32_t Widest = 0;
  bool Any = false;
  if (DataLayout() == dlListParameters) {
    for (int32_t I = 0; I < ParameterCount(); ++I) {
      TZtParameter* P = GetParameter(I);
      Widest = std::max(Widest, Metrics(P->FontStyle()).TextWidth(P->Text()) + 16);
      Any = true;
    }
    if (Any && ShowCategories()) Widest += CategoryIndent();
  } else {
    for (int32_t I = 0; I < DatasetCount(); ++I) {
      TZtParameterDataset* D = GetDataSet(I);
      Widest = std::max(Widest, Metrics(D->FontStyle()).TextWidth(D->Text()) + 16);
    }
  }
  FFirstColumnWidth = Widest;
  FChosenFirstColumnWidth = Widest;
}

namespace {

// What a grid of one value column needs to show every name and every value whole: the names
// column as AutoSizeFirstColumn measures it, the value column with its margins and editing button.
struct TPgwOneColumnNeeds {
  int32_t Names = 0;
  int32_t Values = 0;
};

// Must reserve the same margins and button room as ValueCellLayout, or a column sized by it would
// cut its text. In the default metrics "12.5" with a button width of 16 needs 28 + 8 + 16 + 4 = 56
// pixels. A missing value needs nothing.
int32_t PgwValueWidth(TZtParameterGridBase& AGrid, TZtParameterValue* V) {
  if (V == nullptr) return 0;
  const TFontStyles Style = V->Parameter() != nullptr ? V->Parameter()->FontStyle() : TFontStyles{};
  const std::string Text = V->Undefined() ? std::string("Undefined ") : V->ValueAsString();
  // The cell's margins (4 each side) and the editing button with its gap, as the cell lays out.
  int32_t Width = AGrid.Metrics(Style).TextWidth(Text) + 8 + AGrid.ButtonWidth() + 4;
  if (V->LeftButton().Style() == lbImage) Width += V->LeftButton().Width() + 4;
  return Width;
}

// Read from the parameters and datasets, not from the rows: the layout is sized before its rows
// are rebuilt.
TPgwOneColumnNeeds OneColumnNeeds(TZtParameterGridBase& AGrid) {
  TPgwOneColumnNeeds Needs;
  if (AGrid.DataLayout() == dlListParameters) {
    auto* D = dynamic_cast<TZtParameterDataset*>(AGrid.GetColumnItem(0));
    // GetValue takes positions in the full lists of parameters and datasets, so the column's item
    // is looked up there. Without a matching item the values need 0.
    const int32_t Column = D != nullptr ? AGrid.IndexOfDataset(D) : -1;
    const int32_t Indent = AGrid.ShowCategories() ? AGrid.CategoryIndent() : 0;
    for (int32_t I = 0; I < AGrid.ParameterCount(); ++I) {
      TZtParameter* P = AGrid.GetParameter(I);
      if (!AGrid.ParameterShown(P)) continue;
      Needs.Names = std::max(Needs.Names, AGrid.Metrics(P->FontStyle()).TextWidth(P->Text()) + 16 + Indent);
      if (Column >= 0) Needs.Values = std::max(Needs.Values, PgwValueWidth(AGrid, AGrid.GetValue(I, Column)));
    }
  } else {
    auto* P = dynamic_cast<TZtParameter*>(AGrid.GetColumnItem(0));
    const int32_t Column = P != nullptr ? AGrid.IndexOfParameter(P) : -1;
    for (int32_t J = 0; J < AGrid.DatasetCount(); ++J) {
      TZtParameterDataset* D = AGrid.GetDataSet(J);
      Needs.Names = std::max(Needs.Names, AGrid.Metrics(D->FontStyle()).TextWidth(D->Text()) + 16);
      if (Column >= 0) Needs.Values = std::max(Needs.Values, PgwValueWidth(AGrid, AGrid.GetValue(Column, J)));
    }
  }
  return Needs;
}

// The names column of a one-column grid. With room for both, the names read whole and the values
// too, the column parting the grid in the middle where both allow it. Without, the values keep
// room for their widest text (a number cut to its last digits reads as another number) and the
// names give way (drawn shortened), down to a third of the grid.
int32_t OneColumnNamesWidth(TZtParameterGridBase& AGrid, int32_t AFirstColumnWidth) {
  const int32_t Client = AGrid.ClientWidth();
  const TPgwOneColumnNeeds Needs = OneColumnNeeds(AGrid);
  // The test guarantees that the lower bound does not exceed the upper one, as std::clamp
  // requires. In a client of 300 with needs of 120 and 100, a wish of 150 stays and one of 250
  // becomes 200.
  if (Needs.Names + Needs.Values <= Client) return std::clamp(AFirstColumnWidth, Needs.Names, Client - Needs.Values);
  if (Client - AFirstColumnWidth >= Needs.Values) return AFirstColumnWidth;
  // With a client of 300, needs of 150 and 180 and a wish of 150, this gives max(120, min(150,
  // 100)) = 120, leaving the values exactly their 180.
  return std::max(Client - Needs.Values, std::min(AFirstColumnWidth, Client / 3));
}

} // namespace

// Only widens, so a column the user made broader keeps its width. With goAutoSizeColumns the
// widths are shares of the client width, and widening one would push the others out of view.
void TZtParameterGridBase::WidenColumnsToTheirContents() {
  if (!HasOption(goShowColumnHeaders) || HasOption(goAutoSizeColumns)) return;
  const bool Parameters = DataLayout() == dlListParameters;
  for (int32_t C = 0; C < ColumnCount(); ++C) {
    TZtParameterSortClass* Column = GetColumnItem(C);
    // The caption between the header cell's margins (4 each side) and its edge line.
    int32_t Needed = Metrics(Column->FontStyle()).TextWidth(Column->Text()) + 10;
    const int32_t Rows = Parameters ? ParameterCount() : DatasetCount();
    for (int32_t R = 0; R < Rows; ++R) {
      if (Parameters && !ParameterShown(GetParameter(R))) continue;
      Needed = std::max(Needed, PgwValueWidth(*this, Parameters ? GetValue(R, C) : GetValue(C, R)));
    }
    if (Column->Width() < Needed) Column->SetWidth(Needed);
  }
}

// Fits the value columns to the client width. Without row headers a single column takes the second
// path, where the names column gets at least half the grid before the contents are weighed; a grid
// without columns takes the first path and sets nothing.
void TZtParameterGridBase::AutoSizeColumns() {
  const int32_t N = ColumnCount();
  if (HasOption(goShowRowHeaders) || N != 1) {
    // Starts from the chosen width and not from the last result, so a names column squeezed in a
    // narrow grid recovers when the grid widens.
    if (N == 1) FFirstColumnWidth = OneColumnNamesWidth(*this, FChosenFirstColumnWidth);
    const int32_t W = ClientWidth() - FFirstColumnWidth;
    int32_t Given = 0;
    for (int32_t I = 0; I < N; ++I) {
      // Rounds the running total, not each width, so the widths add up to W: 100 pixels over 3
      // columns give 33, 34 and 33.
      const float Share = static_cast<float>(static_cast<double>(W) * (I + 1) / N);
      const int32_t Width = RoundToInteger(Share) - Given;
      GetColumnItem(I)->SetWidth(Width);
      Given += Width;
    }
    return;
  }
  // A names column fitted to its contents may stay wider than half; without that option it is put
  // back to half each time.
  if (!HasOption(goAutoSizeFirstColumn) || FFirstColumnWidth < ClientWidth() / 2)
    FFirstColumnWidth = ClientWidth() / 2;
  FFirstColumnWidth = OneColumnNamesWidth(*this, FFirstColumnWidth);
  GetColumnItem(0)->SetWidth(ClientWidth() - FFirstColumnWidth);
}

void TZtParameterGridBase::DoScrolling(bool Vertical, int32_t Position) {
  if (Vertical)
    SetTopRowIndex(Position);
  else
    SetLeftColumnIndex(Position);
}

void TZtParameterGridBase::Resized() {
  // With no rows or no columns there is nothing to size or scroll. WidenColumnsToTheirContents is
  // not needed here, as what the contents need does not depend on the client size.
  if (RowCount() < 1 || ColumnCount() < 1) return;
  if (HasOption(goAutoSizeFirstColumn)) AutoSizeFirstColumn();
  if (HasOption(goAutoSizeColumns)) AutoSizeColumns();
  ClampScrollPosition();
}

// ---- painting rules ----------------------------------------------------------------------------

std::array<TPoint, 3> TZtParameterGridBase::CategoryGlyph(int32_t Top, bool Expanded) const {
  const int32_t T = Top - (VisualStyles() ? 0 : 2);
  if (Expanded) return {TPoint{9, T + 5}, TPoint{3, T + 11}, TPoint{9, T + 11}};
  return {TPoint{4, T + 4}, TPoint{4, T + 12}, TPoint{8, T + 8}};
}

// Uses the same 2-pixel shift as CategoryGlyph, and the two must change together. For a row top of
// 40 without visual styles the glyph answers to Y from 42 to 50.
bool TZtParameterGridBase::CategoryGlyphHit(int32_t X, int32_t Y, int32_t RowTop) const {
  const int32_t T = RowTop - (VisualStyles() ? 0 : 2);
  return X >= 2 && X <= 10 && Y >= T + 4 && Y <= T + 12;
}

// Gives each row in view its count since the last category above it, or since the top row. A
// category carries the running count itself and resets it for the next row: two parameters, a
// category and a parameter give 0, 1, 2, 0.
std::vector<int32_t> TZtParameterGridBase::RowCounters() const {
  std::vector<int32_t> Counters;
  int32_t K = 0;
  const int32_t Bottom = BottomRowIndex();
  for (int32_t R = TopRowIndex(); R <= Bottom && R < RowCount(); ++R) {
    Counters.push_back(K);
    K = dynamic_cast<TZtParameterCategory*>(GetRowItem(R)) ? 0 : K + 1;
  }
  return Counters;
}

// Works out where the parts of a value cell go without drawing them. V must not be null;
// FalseWidth is the width kept to the right of a check box.
TZtPgValueCellLayout TZtParameterGridBase::ValueCellLayout(TZtParameterValue* V, const TZtPixelRect& Rect,
                                                           int32_t FalseWidth) {
  TZtPgValueCellLayout L;
  L.TextRect = {Rect.Left + 4, Rect.Top, Rect.Right - 4, Rect.Bottom};
  TZtParameterRightButtonStyle Room = rbNone;
  TZtParameterValue* Selected = SelectedValue();
  // The selected editable cell keeps room for its editing button of whatever style; other cells
  // keep room on the right only for an image.
  if (V == Selected && FCanEdit && HasOption(goEditing))
    Room = Selected->RightButton().Style();
  else if (V->RightButton().Style() == rbImage)
    Room = rbImage;
  if (Room != rbNone) L.TextRect.Right -= V->RightButton().Width() + 4;
  if (V->LeftButton().Style() == lbImage) L.TextRect.Left += V->LeftButton().Width() + 4;
  if (V->Undefined()) {
    L.Undefined = true;
    L.Text = "Undefined ";
    return L;
  }
  L.Text = V->ValueAsString();
  if (V->Parameter() && V->Parameter()->Format() == pfBoolean) {
    const int32_t H = Rect.Height();
    // For a cell from 100 to 200, 20 high, without buttons and with a FalseWidth of 35, the text
    // ends at 196, Right is 159 and the box runs from 139 to 159. In a cell too narrow for this,
    // CheckBox stays unset and the text remains.
    const int32_t Right = L.TextRect.Right - FalseWidth - 2;
    if (Right - H > Rect.Left) {
      L.CheckBox = true;
      L.Box = {Right - H, Rect.Top, Right, Rect.Bottom};
      L.Checked = PgValueAsBoolean(V->Value());
    }
    return L;
  }
  L.LeftImage = V->LeftButton().Style() == lbImage;
  L.RightImage = V->RightButton().Style() == rbImage;
  return L;
}

TZtPixelRect TZtParameterGridBase::CheckBoxClickRect(int32_t Row, int32_t Col) {
  const TZtPixelRect R = CellRect(Row, Col);
  // Measured back from the cell's right edge: a cell ending at 200 and 20 high, with 35 pixels for
  // "False", gives 143 to 163.
  const int32_t Right = R.Right - Metrics(0).TextWidth("False") - 2;
  return {Right - R.Height(), R.Top, Right, R.Bottom};
}

TZtParameterRightButtonStyle TZtParameterGridBase::CellControlStyle() {
  if (!FCanEdit || !HasOption(goEditing) || (SelectedRow() == -1 && SelectedColumn() == -1)) return rbNone;
  TZtParameterValue* V = SelectedValue();
  if (!V) return rbNone;
  const TZtParameterRightButtonStyle Style = V->RightButton().Style();
  // Image buttons are part of the painted cell, so here they count as no control.
  return Style == rbComboBox || Style == rbSpin || Style == rbButton ? Style : rbNone;
}

// Only the names cell of the add row and the value cells of parameters and datasets get a frame;
// false leaves nothing to draw. The clip leaves out the header, and for value cells also the names
// column.
bool TZtParameterGridBase::SelectionFrame(TZtPixelRect& Frame, TZtPixelRect& Clip) {
  const int32_t Row = SelectedRow();
  if (Row < 0 || Row >= RowCount()) return false;
  TZtParameterSortClass* Item = GetRowItem(Row);
  if (dynamic_cast<TZtAddParameter*>(Item)) {
    if (SelectedColumn() != -1) return false;
    Clip = {0, HeaderHeight(), FFirstColumnWidth, ClientHeight()};
  } else if (dynamic_cast<TZtParameter*>(Item) || dynamic_cast<TZtParameterDataset*>(Item)) {
    if (SelectedColumn() < 0) return false;
    Clip = {FFirstColumnWidth, HeaderHeight(), ClientWidth(), ClientHeight()};
  } else {
    return false;
  }
  Frame = CellRect(Row, SelectedColumn());
  // One pixel less on both sides keeps the frame's lines inside the cell.
  Frame.Right -= 1;
  Frame.Bottom -= 1;
  return true;
}

// The row's item decides which index is the parameter and which the dataset, so it serves both
// layouts. Category and add rows have no value and give null.
TZtParameterValue* TZtParameterGridBase::ValueAt(int32_t Row, int32_t Col) {
  if (Row < 0 || Row >= RowCount() || Col < 0 || Col >= ColumnCount()) return nullptr;
  TZtParameterSortClass* Item = GetRowItem(Row);
  if (auto* P = dynamic_cast<TZtParameter*>(Item)) return GetValue(IndexOfParameter(P), Col);
  if (auto* D = dynamic_cast<TZtParameterDataset*>(Item)) return GetValue(Col, IndexOfDataset(D));
  return nullptr;
}

// ---- selection ---------------------------------------------------------------------------------

TZtParameterValue* TZtParameterGridBase::SelectedValue() {
  TZtParameter* P = SelectedParameter();
  TZtParameterDataset* D = SelectedDataset();
  if (!P || !D) return nullptr;
  return GetValue(IndexOfParameter(P), IndexOfDataset(D));
}

// Without a handler, or when the handler leaves Accept alone, the selection is allowed.
bool TZtParameterGridBase::DoSelectParameter(TZtParameter* AParameter, TZtParameterDataset* ADataSet) {
  bool Accept = true;
  if (OnSelectParameter) OnSelectParameter(*this, AParameter, ADataSet, Accept);
  return Accept;
}

bool TZtParameterGridBase::DoCanEdit(TZtParameter* AParameter, TZtParameterDataset* ADataSet) {
  bool Allowed = true;
  if (OnCanEditParameter) OnCanEditParameter(*this, AParameter, ADataSet, Allowed);
  return Allowed;
}

// Moves the selection and returns whether the cell is now selected. Selecting the current cell
// again raises no event and does not end an edit.
bool TZtParameterGridBase::SelectCell(int32_t Row, int32_t Col) {
  if (Row == SelectedRow() && Col == SelectedColumn()) return Row >= 0 && Col >= -1;
  if (Row < 0 || Row >= RowCount() || Col < -1 || Col >= ColumnCount()) return false;
  auto* P = dynamic_cast<TZtParameter*>(GetRowItem(Row));
  if (P && Col >= 0) {
    // The handler is asked before anything changes, so a refusal leaves the old selection and an
    // open editor as they were.
    if (!DoSelectParameter(P, dynamic_cast<TZtParameterDataset*>(GetColumnItem(Col)))) return false;
    // The edit must end before the selection moves: ApplyEditValue reports the text for whichever
    // cell is selected at that time.
    if (FEditing) EndEdit(true);
    SetSelectedRow(Row);
    SetSelectedColumn(Col);
    ScrollRowIntoView(Row);
    ScrollColumnIntoView(Col);
    // Comes after the selection is set, since it reads the selected row and column to settle
    // FCanEdit.
    UpdateCellControls();
  } else {
    if (FEditing) EndEdit(true);
    SetSelectedRow(Row);
    SetSelectedColumn(Col);
    ScrollRowIntoView(Row);
  }
  Repaint();
  TakeFocus();
  return true;
}

void TZtParameterGridBase::SelectNone() {
  HideCellControls();
  SetSelectedRow(-1);
  SetSelectedColumn(-1);
  Repaint();
}

// Keeps the arrow keys off category rows and the add row.
bool TZtParameterGridBase::IsValueRow(int32_t Row) const {
  TZtParameterSortClass* Item = GetRowItem(Row);
  return dynamic_cast<TZtParameter*>(Item) || dynamic_cast<TZtParameterDataset*>(Item);
}

void TZtParameterGridBase::SelectNextRow() {
  if (SelectedRow() >= RowCount() - 1) return;
  // A row the owner refuses is stepped over, so the keys never stop short of the rows beyond it.
  for (int32_t R = SelectedRow() < 0 ? 0 : SelectedRow() + 1; R < RowCount(); ++R)
    if (IsValueRow(R) && SelectRow(R)) return;
}

void TZtParameterGridBase::SelectPreviousRow() {
  if (SelectedRow() <= 0) return;
  // The selection may lie beyond the end after rows have gone: with 5 rows and selected row 12 the
  // search starts at row 4.
  for (int32_t R = std::min(SelectedRow(), RowCount()) - 1; R >= 0; --R)
    if (IsValueRow(R) && SelectRow(R)) return;
}

// No bound is needed here, as SelectCell refuses a column past the last one.
void TZtParameterGridBase::SelectNextColumn() { SelectCell(SelectedRow(), SelectedColumn() + 1); }

void TZtParameterGridBase::SelectPreviousColumn() {
  if (SelectedColumn() < 0) return;
  SelectCell(SelectedRow(), SelectedColumn() - 1);
}

// Settles FCanEdit for the selected parameter cell and fetches the drop-down items or spin limits
// before any edit starts. Its early returns leave FCanEdit at its previous value.
void TZtParameterGridBase::UpdateCellControls() {
  if (DataLayout() != dlListParameters) return;
  if (SelectedRow() < 0 || SelectedRow() >= RowCount() || SelectedColumn() < 0 ||
      SelectedColumn() >= ColumnCount())
    return;
  auto* P = dynamic_cast<TZtParameter*>(GetRowItem(SelectedRow()));
  auto* D = dynamic_cast<TZtParameterDataset*>(GetColumnItem(SelectedColumn()));
  if (!P || !D) return;
  TZtParameterValue* V = GetValue(IndexOfParameter(P), IndexOfDataset(D));
  // The handler is asked last, so it is not called for a missing or read-only value.
  FCanEdit = V && (V->Hints() & ParameterHint(phReadOnly)) == 0 && DoCanEdit(P, D);
  if (!FCanEdit || !HasOption(goEditing)) return;
  switch (V->RightButton().Style()) {
  case rbComboBox: DoSelectDropDown(P, D); break;
  case rbSpin: DoSpinOptions(FSpinOptions); break;
  default: break;
  }
}

// Looks for the parameter and the dataset on both axes, so it works in either layout. The hint is
// shown only when the handler leaves some text.
bool TZtParameterGridBase::GetCellHint(int32_t X, int32_t Y, std::string& AText) {
  if (!OnCellHint) return false;
  int32_t Col = -1;
  int32_t Row = -1;
  MouseToCell(X, Y, Col, Row);
  TZtParameterSortClass* RowItem = Row >= 0 ? GetRowItem(Row) : nullptr;
  TZtParameterSortClass* ColItem = Col >= 0 ? GetColumnItem(Col) : nullptr;
  TZtParameter* P = dynamic_cast<TZtParameter*>(RowItem);
  if (!P) P = dynamic_cast<TZtParameter*>(ColItem);
  TZtParameterDataset* D = dynamic_cast<TZtParameterDataset*>(ColItem);
  if (!D) D = dynamic_cast<TZtParameterDataset*>(RowItem);
  if (!P || !D) return false;
  TZtParameterValue* V = D->GetValueByParameter(P);
  AText.clear();
  OnCellHint(*this, P, D, V, AText);
  return !AText.empty();
}

// ---- keys and mouse ----------------------------------------------------------------------------

bool TZtParameterGridBase::GridKeyDown(TKey Key, bool Ctrl) {
  // True means the key was dealt with, even if the selection could not move.
  switch (Key) {
  case pkLeft: SelectPreviousColumn(); return true;
  case pkRight: SelectNextColumn(); return true;
  case pkUp: SelectPreviousRow(); return true;
  case pkDown: SelectNextRow(); return true;
  case pkC:
    // A plain C is left unhandled, so it can still start an edit as a typed character.
    if (!Ctrl) return false;
    CopyToClipboard();
    return true;
  case pkF2: BeginEdit(0); return true;
  default: return false;
  }
}

bool TZtParameterGridBase::GridKeyPress(char32_t Key) {
  // Backspace (8) and characters from 32 to 255 start an edit; other control characters and code
  // points above 255 do not.
  if (!HasOption(goEditing) || !(Key == 8 || (Key >= 32 && Key <= 255))) return false;
  BeginEdit(Key);
  return true;
}

void TZtParameterGridBase::GridMouseDown(int32_t X, int32_t Y, bool DoubleClick) {
  // Anything but -2 means the pointer rests on a column border, so the press begins a resize and
  // must not change the selection.
  if (FSelectedColumnWidthChange != -2) return;
  int32_t Col = -1;
  int32_t Row = -1;
  MouseToCell(X, Y, Col, Row);
  if (Row < 0) {
    SelectNone();
    TakeFocus();
    return;
  }
  TZtParameterSortClass* Item = GetRowItem(Row);
  if (auto* Category = dynamic_cast<TZtParameterCategory*>(Item)) {
    const bool OnGlyph = CategoryGlyphHit(X, Y, CellRect(Row, Col).Top);
    SelectNone();
    if (OnGlyph) {
      Category->SetVisible(!Category->Visible());
      // Folding or unfolding changes the number of rows, so the old top row may leave empty space
      // at the bottom.
      ClampScrollPosition();
    }
    TakeFocus();
    return;
  }
  if (dynamic_cast<TZtAddParameter*>(Item)) {
    // The add row can be selected only in the names column, where its editor opens.
    if (Col != -1 || !SelectCell(Row, -1)) return;
  } else {
    const bool Selected = SelectCell(Row, Col);
    auto* P = dynamic_cast<TZtParameter*>(Item);
    // SelectCell has to run first: it brings FCanEdit up to date, and ToggleBoolean works on the
    // selected cell, not on the point. One click on the box is enough, and a Boolean cell does not
    // open the text editor from the mouse.
    if (P && P->Format() == pfBoolean && HasOption(goEditing) && FCanEdit) {
      const TZtPixelRect Box = CheckBoxClickRect(Row, Col);
      if (X >= Box.Left && X < Box.Right && Y >= Box.Top && Y < Box.Bottom) ToggleBoolean();
      return;
    }
    if (!Selected) return;
  }
  if (DoubleClick) BeginEdit(0);
}

// With no button down it looks for a column border under the pointer and keeps it in
// FSelectedColumnWidthChange: -2 for none, -1 for the names column's right edge, else the index of
// the column whose right edge it is. With the left button down that value decides whether the move
// resizes or selects, so it must not be looked up again during a drag.
TZtParameterGridBase::TMouseCursor TZtParameterGridBase::GridMouseMove(int32_t X, int32_t Y, bool LeftDown,
                                                                   bool OtherDown) {
  if (LeftDown) {
    const int32_t Border = FSelectedColumnWidthChange;
    if (Border == -1) {
      FFirstColumnWidth = X;
      // A dragged width becomes the chosen one, or the next AutoSizeColumns would start from the
      // old choice.
      FChosenFirstColumnWidth = X;
      if (ColumnCount() == 1 && HasOption(goAutoSizeColumns))
        GetColumnItem(0)->SetWidth(ClientWidth() - FFirstColumnWidth);
      UpdateScrollBars();
      Repaint();
    } else if (Border >= 0 && Border < ColumnCount()) {
      int32_t Left = FFirstColumnWidth;
      for (int32_t C = FLeftColumnIndex; C < Border; ++C) Left += ColumnWidth(C);
      // The width is the distance from the column's left edge: a names column of 100, one column
      // of 80 before it and X = 250 give 70.
      GetColumnItem(Border)->SetWidth(X - Left);
      UpdateScrollBars();
      Repaint();
    } else if (Border == -2) {
      int32_t Col = -1;
      int32_t Row = -1;
      MouseToCell(X, Y, Col, Row);
      // Dragging without a border carries the selection along but passes over categories, which
      // SelectCell would otherwise accept.
      if (Row >= 0 && !dynamic_cast<TZtParameterCategory*>(GetRowItem(Row))) SelectCell(Row, Col);
    }
    return FSelectedColumnWidthChange == -2 ? pcDefault : pcHSplit;
  }
  if (OtherDown) return FSelectedColumnWidthChange == -2 ? pcDefault : pcHSplit;
  FSelectedColumnWidthChange = -2;
  // With headers the borders can be caught only in the header row; without them, at any height.
  // The catch reaches 1 pixel to either side.
  if (!HasOption(goShowColumnHeaders) || Y < RowHeight()) {
    if (!HasOption(goShowRowHeaders) && std::abs(X - FFirstColumnWidth) < 2) {
      FSelectedColumnWidthChange = -1;
    } else {
      const int32_t Last = RightColumnIndex();
      int32_t Right = FFirstColumnWidth;
      for (int32_t C = FLeftColumnIndex; C <= Last && C < ColumnCount(); ++C) {
        Right += ColumnWidth(C);
        if (std::abs(Right - X) < 2) {
          FSelectedColumnWidthChange = C;
          break;
        }
      }
    }
  }
  if (HasOption(goTrackMouse)) {
    int32_t Col = -1;
    int32_t Row = -1;
    MouseToCell(X, Y, Col, Row);
    // Repaints only when the pointer enters another cell, not for each pixel moved.
    if (Row != FTrackedRow || Col != FTrackedColumn) {
      FTrackedRow = Row;
      FTrackedColumn = Col;
      // FTrackedParameter takes the row's item and FTrackedDataset the column's, whichever kind
      // the layout puts there.
      FTrackedParameter = Row >= 0 ? GetRowItem(Row) : nullptr;
      FTrackedDataset = Col >= 0 ? GetColumnItem(Col) : nullptr;
      Repaint();
    }
  } else {
    FTrackedRow = -2;
    FTrackedColumn = -2;
    FTrackedParameter = nullptr;
    FTrackedDataset = nullptr;
  }
  return FSelectedColumnWidthChange == -2 ? pcDefault : pcHSplit;
}

void TZtParameterGridBase::GridMouseLeave() {
  // -2 means that nothing is tracked; -1 is a tracked header or names column and still has to be
  // cleared.
  if (FTrackedRow < -1 || FTrackedColumn < -1) return;
  FTrackedRow = -2;
  FTrackedColumn = -2;
  FTrackedParameter = nullptr;
  FTrackedDataset = nullptr;
  Repaint();
}

// ---- editing -----------------------------------------------------------------------------------

TZtPixelRect TZtParameterGridBase::EditorRect(int32_t Row, int32_t Col) {
  TZtPixelRect R = CellRect(Row, Col);
  if (Row >= 0 && Row < RowCount() && Col == -1 && dynamic_cast<TZtAddParameter*>(GetRowItem(Row))) {
    // The add row's editor starts at the category indent and leaves the bottom pixel line of the
    // cell free.
    R.Left += CategoryIndent();
    R.Bottom -= 1;
    return R;
  }
  if (TZtParameterValue* V = ValueAt(Row, Col)) {
    const TZtParameterRightButtonStyle Style = V->RightButton().Style();
    // Leaves room for the editing button beside the editor: a cell ending at 200 with a button 16
    // wide gives an editor ending at 186.
    if (Style != rbNone && Style != rbImage) R.Right += 2 - V->RightButton().Width();
  }
  return R;
}

void TZtParameterGridBase::RefreshEditor() {
  if (FEditing) MoveEditor(EditorRect(SelectedRow(), SelectedColumn()));
}

// Ch is the character that started the edit, or 0 when a key or double click did. It opens the
// editor on a value or on the add row; the add row does not need goEditing.
void TZtParameterGridBase::BeginEdit(char32_t Ch) {
  const int32_t Row = SelectedRow();
  const int32_t Col = SelectedColumn();
  if (Row < 0 || Row >= RowCount()) return;
  if (HasOption(goEditing) && Col >= 0 && Col < ColumnCount()) {
    TZtParameterValue* V = SelectedValue();
    if (!V || !FCanEdit) return;
    TZtParameter* P = SelectedParameter();
    if (P->Format() == pfBoolean) {
      // A Boolean has no text editor: the space key flips it and other keys do nothing.
      if (Ch == U' ') ToggleBoolean();
      return;
    }
    std::string Text = V->ValueAsString();
    // The handler may replace the text to be edited, for instance with a longer form than the cell
    // shows.
    if (OnGetEditText) OnGetEditText(*this, P, SelectedDataset(), V, Text);
    FEditing = true;
    ShowEditor(EditorRect(Row, Col), Text, Ch);
    return;
  }
  if (Col == -1 && dynamic_cast<TZtAddParameter*>(GetRowItem(Row))) {
    FEditing = true;
    ShowEditor(EditorRect(Row, Col), std::string(), Ch);
  }
}

void TZtParameterGridBase::EndEdit(bool Accept) {
  if (!FEditing) return;
  // Read before the editor is hidden. FEditing is cleared before hiding and moving the focus, so
  // an EndEdit set off by either returns at once.
  const std::string Text = EditorText();
  FEditing = false;
  HideEditor();
  if (!FDestroyingWindow) TakeFocus();
  if (Accept) {
    const int32_t Row = SelectedRow();
    auto* Add = Row >= 0 && Row < RowCount() ? dynamic_cast<TZtAddParameter*>(GetRowItem(Row)) : nullptr;
    if (Add && SelectedColumn() == -1) {
      // The grid adds nothing itself; the handler gets the text and the category name, which is
      // empty when the row has no category.
      if (OnAddParameter) OnAddParameter(*this, Text, Add->CategoryItem() ? Add->CategoryItem()->Name() : "");
    } else {
      ApplyEditValue(TParameterValue{Text});
    }
  }
  Repaint();
}

// Converts a value to the parameter's format and reports it through OnEditParameter. It does
// nothing without a selected value cell or while an earlier call is still reporting, so a handler
// that sets off another edit does not recurse.
void TZtParameterGridBase::ApplyEditValue(const TParameterValue& Value) {
  if (SelectedRow() < 0 || SelectedRow() >= RowCount() || SelectedColumn() < 0 ||
      SelectedColumn() >= ColumnCount() || EditUpdate())
    return;
  TPgwFlagScope Scope(*this);
  TZtParameterValue* V = SelectedValue();
  TZtParameter* P = SelectedParameter();
  TParameterValue Converted = Value;
  if (const auto* Text = std::get_if<std::string>(&Value)) {
    const TZtParameterFormat Format = P ? P->Format() : pfGeneral;
    TParameterValue Number;
    // Except in text parameters a typed number becomes a number, so "12" arrives as the integer
    // 12. Text that is no number becomes 0 in a numeric parameter, unless its value supports
    // expressions, and stays text elsewhere.
    if (Format != pfText && PgwTypedNumber(*Text, Number))
      Converted = Number;
    else if (Format == pfNumeric && !(V && (V->Hints() & ParameterHint(phSupportsExpressions))))
      Converted = int32_t{0};
  }
  if (!V) return;
  if (V->RightButton().Style() == rbSpin) {
    double X = 0;
    // A text that is no number has no spin value: nothing is reported.
    if (!PgwAsDouble(Converted, X)) return;
    // Equal limits mean no limits.
    if (FSpinOptions.Max != FSpinOptions.Min) {
      if (X < FSpinOptions.Min)
        X = FSpinOptions.Min;
      else if (X > FSpinOptions.Max)
        X = FSpinOptions.Max;
    }
    double Current = 0;
    // Compared after limiting, so a value that stays the same is not reported: with a maximum of
    // 10 and a current value of 10, typing 12 raises no event.
    if (PgwAsDouble(V->Value(), Current) && Current == X) return;
    if (OnEditParameter) OnEditParameter(*this, P, SelectedDataset(), V, TParameterValue{X});
    return;
  }
  if (OnEditParameter) OnEditParameter(*this, P, SelectedDataset(), V, Converted);
}

void TZtParameterGridBase::ToggleBoolean() {
  TZtParameter* P = SelectedParameter();
  if (!P || P->Format() != pfBoolean || !HasOption(goEditing) || !FCanEdit) return;
  TZtParameterValue* V = SelectedValue();
  if (!V) return;
  // The negation of the Boolean reading: inverting the bits of a number would turn 1 into -2,
  // which still reads True, and the box could never be cleared.
  ApplyEditValue(TParameterValue{!PgValueAsBoolean(V->Value())});
}

// N is the number of steps since spinning began, not since the last call: from 5 with an increment
// of 0.5, N = 3 gives 6.5 and N = 4 gives 7. Calls with Intermediate true show or report the
// progress, and one with it false ends the run.
void TZtParameterGridBase::SpinBy(int32_t N, bool Intermediate) {
  TZtParameterValue* V = SelectedValue();
  if (!V) return;
  if (!FSpinning) {
    // The starting value is taken once, on the first call of a run; a value that is no number
    // cannot be spun.
    if (!PgwAsDouble(V->Value(), FInitialSpinValue)) return;
    FSpinning = true;
  }
  double X = N * FSpinOptions.Increment + FInitialSpinValue;
  if (Intermediate) {
    if (FSpinOptions.WantIntermediateEvents) {
      ApplyEditValue(TParameterValue{PgSpinValueText(X)});
      return;
    }
    // The limits are put in order first, because std::clamp requires the lower bound not to exceed
    // the upper.
    if (FSpinOptions.Max != FSpinOptions.Min) X = std::clamp(X, std::min(FSpinOptions.Min, FSpinOptions.Max),
                                                              std::max(FSpinOptions.Min, FSpinOptions.Max));
    double Current = 0;
    // Without intermediate events the value is written directly as a preview, and no handler hears
    // of it.
    if (!PgwAsDouble(V->Value(), Current) || Current != X) V->SetValue(TParameterValue{X});
    return;
  }
  // Puts the starting value back first. ApplyEditValue would otherwise find the previewed value
  // already in place, take the edit for no change and not report it.
  if (!FSpinOptions.WantIntermediateEvents) V->SetValue(TParameterValue{FInitialSpinValue});
  FSpinning = false;
  ApplyEditValue(TParameterValue{PgSpinValueText(X)});
}

void TZtParameterGridBase::CellButtonClick() {
  if (OnParameterButton) {
    TZtParameterValue* V = SelectedValue();
    // A missing value gives empty text. The local Value is not read after the call, so storing a
    // result is up to the handler.
    TParameterValue Value{V ? V->ValueAsString() : std::string()};
    OnParameterButton(*this, SelectedParameter(), SelectedDataset(), V, Value);
  }
  CellButtonUp();
  Repaint();
}

void TZtParameterGridBase::DoSelectDropDown(TZtParameter* AParameter, TZtParameterDataset* ADataSet) {
  // Emptied first, so a cell whose handler adds nothing does not offer the items of the cell
  // before it.
  FDropDownItems.clear();
  if (OnSelectDropDown) OnSelectDropDown(*this, AParameter, ADataSet, FDropDownItems);
}

void TZtParameterGridBase::DoSpinOptions(TZtParameterGridSpinOptions& Options) {
  // Starts from the grid's own options each time, so limits a handler set for one cell do not
  // carry over to the next.
  Options = SpinButtonOptions();
  if (OnParameterSpinOptions) OnParameterSpinOptions(*this, Options);
}

// Restricts typing only for numeric parameters that take no expressions: signs, digits, the
// separators and control characters other than Enter pass. A letter such as "e" is refused, so no
// exponent can be typed.
bool TZtParameterGridBase::EditIsValidChar(char32_t Key, char DecimalSeparator) {
  TZtParameterValue* V = SelectedValue();
  if (!V || !V->Parameter() || V->Parameter()->Format() != pfNumeric ||
      (V->Hints() & ParameterHint(phSupportsExpressions)))
    return true;
  if (Key == U'+' || Key == U'-' || (Key >= U'0' && Key <= U'9')) return true;
  // "." marks the fraction as well as the user's separator wherever numbers are typed.
  if (Key == static_cast<unsigned char>(DecimalSeparator) || Key == U'.') return true;
  return Key < 32 && Key != 13;
}

// Completes the typed text from the drop-down items fetched on selection, and selects the added
// part so that further typing replaces it. "Li" with the item "Linear" gives start 2 and length 4,
// both counted in bytes.
bool TZtParameterGridBase::AutoComplete(const std::string& Text, std::string& Completed, int32_t& SelStart,
                                        int32_t& SelLength) {
  TZtParameterValue* V = SelectedValue();
  if (!V || V->RightButton().Style() != rbComboBox) return false;
  const std::string Item = FindItemByPrefix(FDropDownItems, Text);
  if (Item.empty()) return false;
  Completed = Item;
  SelStart = static_cast<int32_t>(Text.size());
  SelLength = static_cast<int32_t>(Item.size() - Text.size());
  return true;
}

} // namespace hulvane
