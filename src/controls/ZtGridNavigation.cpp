// The grid's selection machine, key table, mouse handling, editor text acceptance and the values
// of its cell and spin buttons, all without a window: the Qt control only translates its events.
#include "controls/ZtGrid.h"

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace hulvane {

namespace {

// Puts the corners in order whichever way the drag went: from column 5, row 3 to column 2, row 7
// the range is columns 2 to 5 and rows 3 to 7.
TZtGridRect SpannedRange(TZtGridPosition A, int32_t ToCol, int32_t ToRow) {
  return ZtGridRect(std::min(A.Col, ToCol), std::min(A.Row, ToRow), std::max(A.Col, ToCol),
                    std::max(A.Row, ToRow));
}

} // namespace

// Reports FSelection as it stands, so callers must store the new range first.
void TZtGridBase::DoSelectRange() {
  if (OnSelectRange) OnSelectRange(*this, FSelection);
}

// More than a question: for an existing cell that may be selected it also loads the drop-down
// items or spin options that editing will use, provided loEditing is set. ClearSelectionRange
// passes -1, -1, which reaches the handler but skips the cell lookup.
bool TZtGridBase::CanSelectCell(int32_t ACol, int32_t ARow) {
  if (!HasOption(loSelecting)) return false;
  bool canSelect = true;
  if (OnSelectCell) OnSelectCell(*this, ACol, ARow, canSelect);
  if (canSelect && ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount() &&
      HasOption(loEditing)) {
    const TZtFormat format = GetCell(ACol, ARow).Format();
    if (format == lfComboBox) {
      // Emptied before the handler fills it, so items of the previously visited cell cannot be
      // matched against text typed in this one.
      FDropDownItems.clear();
      if (OnSelectDropDownCell) OnSelectDropDownCell(*this, ACol, ARow, FDropDownItems);
    } else if (format == lfSpin) {
      GetCellSpinOptions(ACol, ARow, FSpinOptions);
    }
  }
  return canSelect;
}

// True means the cell has the focus afterwards, including when it had it already. Fixed cells and
// positions outside the grid are refused without asking the handler.
bool TZtGridBase::FocusCell(int32_t ACol, int32_t ARow) {
  if (ACol < FixedColumns() || ARow < FixedRows() || ACol >= ColCount() || ARow >= RowCount())
    return false;
  // Returns before any event or change, so an existing range around the focused cell is kept
  // rather than collapsed to one cell.
  if (FFocusCell.Col == ACol && FFocusCell.Row == ARow) return true;
  if (!CanSelectCell(ACol, ARow)) return false;
  // The editor closes while FFocusCell still names the cell it belongs to. ApplyEditorText writes
  // to the focused cell, so text accepted after the move would land in the wrong one.
  if (Editing()) HideEditor(true);
  // The window places the buttons of the new cell's format when it paints.
  HideButtons();
  FFocusCell = {ACol, ARow};
  FSelection = ZtGridRect(ACol, ARow, ACol, ARow);
  ScrollIntoView(ACol, ARow);
  TakeFocus();
  DoSelectRange();
  Repaint();
  return true;
}

void TZtGridBase::SetCol(int32_t Value) {
  // The lower bound is applied last: with 1 fixed column out of 5, 9 becomes 4 and 0 becomes 1.
  // With no data column the result equals or exceeds ColCount, and FocusCell refuses it.
  Value = std::max(FixedColumns(), std::min(Value, ColCount() - 1));
  FocusCell(Value, FFocusCell.Row);
}

void TZtGridBase::SetRow(int32_t Value) {
  Value = std::max(FixedRows(), std::min(Value, RowCount() - 1));
  FocusCell(FFocusCell.Col, Value);
}

void TZtGridBase::SetSelectedRange(const TZtGridRect& Value) {
  if (!HasOption(loRangeSelection)) return;
  // Without a data cell the clamps below would produce positions past the grid's end.
  if (ColCount() <= FixedColumns() || RowCount() <= FixedRows()) return;
  auto clampCol = [this](int32_t c) { return std::max(FixedColumns(), std::min(c, ColCount() - 1)); };
  auto clampRow = [this](int32_t r) { return std::max(FixedRows(), std::min(r, RowCount() - 1)); };
  TZtGridRect v = ZtGridRect(clampCol(Value.Left), clampRow(Value.Top), clampCol(Value.Right),
                             clampRow(Value.Bottom));
  // Callers may give the corners in any order; Left 4 and Right 1 become 1 to 4.
  if (v.Left > v.Right) std::swap(v.Left, v.Right);
  if (v.Top > v.Bottom) std::swap(v.Top, v.Bottom);
  FocusCell(v.Left, v.Top);
  // Must follow FocusCell, which shrinks FSelection to the single cell when the focus moves. In
  // that case OnSelectRange is raised twice, first for the cell and then for the full range.
  FSelection = v;
  // The top-left is scrolled to last, so it is the corner that takes precedence when the range is
  // larger than the visible area.
  ScrollIntoView(v.Right, v.Bottom);
  ScrollIntoView(v.Left, v.Top);
  DoSelectRange();
  Repaint();
}

// The range is rebuilt from the focused cell on each call, so dragging back towards that cell
// shrinks it again. The focus itself does not move.
void TZtGridBase::ExtendSelection(int32_t ToCol, int32_t ToRow) {
  if (FFocusCell.Col < 0 || FFocusCell.Row < 0) return;
  TZtGridRect r = SpannedRange(FFocusCell, ToCol, ToRow);
  r.Left = std::max(r.Left, FixedColumns());
  r.Top = std::max(r.Top, FixedRows());
  r.Right = std::min(r.Right, ColCount() - 1);
  r.Bottom = std::min(r.Bottom, RowCount() - 1);
  FSelection = r;
  if (OnConstrainSelectionRange) OnConstrainSelectionRange(*this, FSelection);
  // The handler may have narrowed the range, so the scroll target is pulled into it: a drag to
  // column 9 with a selection of 2 to 5 scrolls to 5.
  const int32_t c = std::min(std::max(ToCol, FSelection.Left), FSelection.Right);
  const int32_t w = std::min(std::max(ToRow, FSelection.Top), FSelection.Bottom);
  ScrollIntoView(c, w);
  DoSelectRange();
  Repaint();
}

void TZtGridBase::ShiftSelectionEdge(int32_t DCol, int32_t DRow) {
  if (!HasOption(loRangeSelection) || !FSelection.ValidSelection()) return;
  TZtGridRect& s = FSelection;
  if (DRow != 0) {
    // Moves the edge away from the focused row. With focus on row 5 and only that row selected, a
    // step up takes Bottom to 4 and the swap below gives 4 to 5; the next step finds Bottom on the
    // focus and moves Top to 3.
    int32_t& edge = (s.Bottom != s.Top && s.Bottom == FFocusCell.Row) ? s.Top : s.Bottom;
    // Wide steps (Ctrl+Shift) are whole counts: no overflow of the 32-bit edge.
    edge = static_cast<int32_t>(std::clamp<int64_t>(int64_t{edge} + DRow, -1, RowCount()));
    if (s.Top > s.Bottom) std::swap(s.Top, s.Bottom);
    s.Top = std::max(s.Top, FixedRows());
    s.Bottom = std::min(s.Bottom, RowCount() - 1);
  }
  if (DCol != 0) {
    int32_t& edge = (s.Right != s.Left && s.Right == FFocusCell.Col) ? s.Left : s.Right;
    // The edge may land one past either end before the trimming below. With 10 columns, 1 of them
    // fixed, focus on column 3 and a selection of 3 to 6, a step of -10 takes Right to -1;
    // swapping and trimming leave 1 to 3, flipped to the other side of the focus.
    edge = static_cast<int32_t>(std::clamp<int64_t>(int64_t{edge} + DCol, -1, ColCount()));
    if (s.Left > s.Right) std::swap(s.Left, s.Right);
    s.Left = std::max(s.Left, FixedColumns());
    s.Right = std::min(s.Right, ColCount() - 1);
  }
  DoSelectRange();
  Repaint();
}

void TZtGridBase::ExtendDragCopyRange(int32_t ToCol, int32_t ToRow) {
  if (FFocusCell.Col < 0 || FFocusCell.Row < 0) return;
  TZtGridRect r = SpannedRange(FFocusCell, ToCol, ToRow);
  r.Left = std::max(r.Left, FixedColumns());
  r.Top = std::max(r.Top, FixedRows());
  r.Right = std::min(r.Right, ColCount() - 1);
  r.Bottom = std::min(r.Bottom, RowCount() - 1);
  auto has = [this](TZtGridDragCopyDirection d) { return (FDragCopyDirections & (1u << d)) != 0; };
  // The cdDragCopyRows flag permits growth along a row, across columns; without it the range stays
  // in the focused column. The next line does the same for growth down the rows.
  if (!has(cdDragCopyRows)) r.Left = r.Right = FFocusCell.Col;
  if (!has(cdDragCopyColumns)) r.Top = r.Bottom = FFocusCell.Row;
  if (has(cdConstrainRowsOrColumns)) {
    // Keeps the longer direction only: 3 columns by 2 rows becomes a single row, while an equal
    // extent such as 2 by 2 becomes a single column.
    if (r.Bottom - r.Top < r.Right - r.Left) r.Top = r.Bottom = FFocusCell.Row;
    else r.Left = r.Right = FFocusCell.Col;
  }
  // Called after all the limits, so the handler has the last word on the range that LeftMouseUp
  // will fill.
  if (OnConstrainDragRange) OnConstrainDragRange(*this, r);
  FDragCopySelection = r;
  Repaint();
}

void TZtGridBase::ClearSelectionRange() {
  FSelection = {};
  FDragCopySelection = {};
  // Lets OnSelectCell learn that no cell is selected any more; the answer is ignored, so the
  // handler cannot prevent the clearing. FFocusCell still holds the old cell during this call.
  CanSelectCell(-1, -1);
  FFocusCell = {};
  HideButtons();
  if (HasOption(loDeSelectionEvent)) DoSelectRange();
}

void TZtGridBase::SelectAll() {
  if (Editing()) return;
  // Goes through SetSelectedRange, so it does nothing without loRangeSelection, and otherwise asks
  // for the focus on the first data cell.
  SetSelectedRange(ZtGridRect(FixedColumns(), FixedRows(), ColCount() - 1, RowCount() - 1));
}

void TZtGridBase::SelectNone() {
  if (HasOption(loPersistentFocus) || Editing()) return;
  ClearSelectionRange();
  Repaint();
}

// ---------------------------------------------------------------------------------------------
// Keys

TZtGridBase::TKeyAction TZtGridBase::KeyAction(TKey Key, bool Shift, bool Ctrl) const {
  // The modifier pairs are tested from most to least specific, and each block returns for every
  // key. A combination that is not listed therefore gives kaNone instead of falling back to the
  // plain key: Shift+Enter does not act as Enter.
  if (Ctrl && Shift) {
    switch (Key) {
    case gkLeft: return kaExtendLeftMost;
    case gkRight: return kaExtendRightMost;
    case gkUp: return kaExtendTopMost;
    case gkDown: return kaExtendBottomMost;
    default: return kaNone;
    }
  }
  if (Ctrl) {
    switch (Key) {
    case gkHome: return kaFirstCell;
    case gkUp: return kaFirstRow;
    case gkDown: return kaLastRow;
    case gkLeft: return kaFirstColumn;
    case gkRight: return kaLastColumn;
    case gkA: return kaSelectAll;
    case gkC: return kaCopy;
    case gkV: return HasOption(loAllowMultiCellPaste) ? kaPaste : kaNone;
    default: return kaNone;
    }
  }
  if (Shift) {
    switch (Key) {
    case gkLeft: return kaExtendLeft;
    case gkRight: return kaExtendRight;
    case gkUp: return kaExtendUp;
    case gkDown: return kaExtendDown;
    default: return kaNone;
    }
  }
  switch (Key) {
  case gkEnter: return kaEnterDown;
  case gkPageUp: return kaPageUp;
  case gkPageDown: return kaPageDown;
  case gkHome: return kaHome;
  case gkLeft: return kaLeft;
  case gkRight: return kaRight;
  case gkUp: return kaUp;
  case gkDown: return kaDown;
  case gkDelete: return kaClear;
  case gkF2: return kaEdit;
  default: return kaNone;
  }
}

// False means the action was not carried out here. That includes kaCopy and kaPaste, which the
// caller has to perform itself.
bool TZtGridBase::ExecuteKeyAction(TKeyAction Action) {
  switch (Action) {
  // A step as wide as the grid reaches the end from any starting point, because ShiftSelectionEdge
  // trims it to the data cells.
  case kaExtendLeftMost: ShiftSelectionEdge(-ColCount(), 0); return true;
  case kaExtendRightMost: ShiftSelectionEdge(ColCount(), 0); return true;
  case kaExtendTopMost: ShiftSelectionEdge(0, -RowCount()); return true;
  case kaExtendBottomMost: ShiftSelectionEdge(0, RowCount()); return true;
  // These are two separate focus moves, so the selection events can be raised for the cell in
  // between as well.
  case kaFirstCell: SetCol(FixedColumns()); SetRow(FixedRows()); return true;
  case kaFirstRow: SetRow(FixedRows()); return true;
  case kaLastRow: SetRow(RowCount() - 1); return true;
  case kaFirstColumn: SetCol(FixedColumns()); return true;
  case kaLastColumn: SetCol(ColCount() - 1); return true;
  case kaSelectAll: SelectAll(); return true;
  case kaExtendLeft: ShiftSelectionEdge(-1, 0); return true;
  case kaExtendRight: ShiftSelectionEdge(1, 0); return true;
  case kaExtendUp: ShiftSelectionEdge(0, -1); return true;
  case kaExtendDown: ShiftSelectionEdge(0, 1); return true;
  case kaEnterDown:
    // Enter is reported as handled even when no move follows, with row forwarding off or the
    // editor open.
    if (!Editing() && FRowForwarding) SetRow(Row() + 1);
    return true;
  case kaPageUp:
  case kaPageDown: {
    const int32_t sign = Action == kaPageUp ? -1 : 1;
    // The view and the focus move by the same number of rows, so the focused cell keeps its place
    // on screen away from the grid's ends: with 8 visible rows, top 10 and row 12 become 18 and
    // 20.
    SetTopIndex(FTopIndex + sign * VisibleRowCount());
    SetRow(Row() + sign * VisibleRowCount());
    return true;
  }
  case kaHome: SetCol(FixedColumns()); return true;
  case kaLeft: SetCol(Col() - 1); return true;
  case kaRight: SetCol(Col() + 1); return true;
  case kaUp: SetRow(Row() - 1); return true;
  case kaDown: SetRow(Row() + 1); return true;
  case kaClear: ClearSelection(); return true;
  case kaEdit: ShowEditor(); return true;
  case kaNone:
  case kaCopy:
  case kaPaste: return false;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Mouse

int32_t TZtGridBase::ColumnBorderAt(int32_t X, int32_t Y) const {
  if (!HasOption(loColumnSizing)) return -1;
  int32_t fixedHeight = 0;
  for (int32_t r = 0; r < FixedRows(); ++r) fixedHeight += GetRow(r).Height();
  // Borders can be grabbed only within the fixed rows, so a grid without any offers no column
  // resizing.
  if (Y < 0 || Y >= fixedHeight) return -1;
  const int32_t last = FRightIndex < 0 ? ColCount() - 1 : FRightIndex - 1;
  // The search starts at the first data column, so the borders of fixed columns are not offered. A
  // border at 100 responds from 96 to 104, and the leftmost match wins.
  for (int32_t c = std::max(FLeftIndex, FixedColumns()); c <= last && c < ColCount(); ++c)
    if (std::abs(CellRect(c, 0).Right - X) < 5) return c;
  return -1;
}

int32_t TZtGridBase::RowBorderAt(int32_t X, int32_t Y) const {
  if (!HasOption(loRowSizing)) return -1;
  int32_t fixedWidth = 0;
  for (int32_t c = 0; c < FixedColumns(); ++c) fixedWidth += GetColumn(c).Width();
  // Mirrors ColumnBorderAt: row borders respond only within the width of the fixed columns.
  if (X < 0 || X >= fixedWidth) return -1;
  const int32_t last = FBottomIndex < 0 ? RowCount() - 1 : FBottomIndex - 1;
  for (int32_t r = std::max(FTopIndex, FixedRows()); r <= last && r < RowCount(); ++r)
    if (std::abs(CellRect(0, r).Bottom - Y) < 5) return r;
  return -1;
}

TZtPixelRect TZtGridBase::CheckBoxRect(int32_t ACol, int32_t ARow, int32_t FalseWidth) const {
  const TZtPixelRect r = CellRect(ACol, ARow);
  // The box is a square with the height of the cell. For lfBoolean it leaves room for the word at
  // its right: a cell from 0 to 100 that is 20 high, with a FalseWidth of 30, puts it at 48 to 68.
  // In other formats it is centred, here at 40 to 60.
  const int32_t side = r.Bottom - r.Top;
  if (GetCell(ACol, ARow).Format() == lfBoolean)
    return {r.Right - FalseWidth - 2 - side, r.Top, r.Right - FalseWidth - 2, r.Bottom};
  const int32_t left = r.Left + (r.Width() - side) / 2;
  return {left, r.Top, left + side, r.Bottom};
}

// One press starts one gesture, tried in this order: column border, row border, copy handle, cell.
// The first three return early, so they leave the focus where it is.
TZtGridBase::TMouseCursor TZtGridBase::LeftMouseDown(int32_t X, int32_t Y) {
  const int32_t column = ColumnBorderAt(X, Y);
  if (column >= 0) {
    FResizingColumn = column;
    const TZtPixelRect r = CellRect(column, 0);
    // Keeps the distance between pointer and border, so the border does not jump on the first
    // move. Grabbed at 97 with the border at 100 it is 3, and a move to 117 puts the border at
    // 120.
    FdCursor = r.Right - X;
    FResizePosition = r.Right;
    Repaint();
    return mcHSplit;
  }
  const int32_t row = RowBorderAt(X, Y);
  if (row >= 0) {
    FResizingRow = row;
    const TZtPixelRect r = CellRect(0, row);
    FdCursor = r.Bottom - Y;
    FResizePosition = r.Bottom;
    Repaint();
    return mcVSplit;
  }
  if (DragHandleShown()) {
    const TZtPixelRect a = DragCopySelectionArea();
    if (X >= a.Left && X < a.Right && Y >= a.Top && Y < a.Bottom) {
      FDragCopying = true;
      FDragCopySelection = FSelection;
      return mcCross;
    }
  }
  FResizingColumn = FResizingRow = -1;
  const TZtGridPosition p = MouseToCell(X, Y, false);
  // Stays false when the cell refused the focus, and MouseMove then does not extend a selection
  // from the old focus cell. It also guards the GetCell call below against a position outside the
  // data cells.
  FSelecting = FocusCell(p.Col, p.Row);
  if (FSelecting && HasOption(loEditing)) {
    TZtCell& cell = GetCell(p.Col, p.Row);
    if (cell.Format() == lfBoolean || cell.Format() == lfCheckBox) {
      // Measured in the cell's own font, since the place of the box in an lfBoolean cell depends
      // on this width.
      const int32_t falseWidth = CellMetrics(cell.FontStyle()).TextWidth("False");
      const TZtPixelRect b = CheckBoxRect(p.Col, p.Row, falseWidth);
      // The same click that focuses the cell also toggles it. The change goes through
      // SetCellValue, as the other user entries do.
      if (X >= b.Left && X < b.Right && Y >= b.Top && Y < b.Bottom)
        SetCellValue(&cell, !GridValueToBoolean(cell.Value()));
    }
  }
  return mcDefault;
}

TZtGridBase::TMouseCursor TZtGridBase::MouseMove(int32_t X, int32_t Y, bool LeftDown) {
  if (FResizingColumn >= 0) {
    // Only the marker position moves during the drag; the column's width changes on release.
    FResizePosition = X + FdCursor;
    Repaint();
    return mcHSplit;
  }
  if (FResizingRow >= 0) {
    FResizePosition = Y + FdCursor;
    Repaint();
    return mcVSplit;
  }
  if (FDragCopying) {
    const TZtGridPosition p = MouseToCell(X, Y, true);
    ExtendDragCopyRange(p.Col, p.Row);
    return mcCross;
  }
  // With no button held nothing is changed; the tests, in the same order as in LeftMouseDown, only
  // choose the cursor that announces what a press would start.
  if (!LeftDown) {
    if (ColumnBorderAt(X, Y) >= 0) return mcHSplit;
    if (RowBorderAt(X, Y) >= 0) return mcVSplit;
    if (DragHandleShown()) {
      const TZtPixelRect a = DragCopySelectionArea();
      if (X >= a.Left && X < a.Right && Y >= a.Top && Y < a.Bottom) return mcCross;
    }
    return mcDefault;
  }
  if (HasOption(loSelecting) && HasOption(loRangeSelection) && FSelecting && !Editing()) {
    const TZtGridPosition p = MouseToCell(X, Y, true);
    ExtendSelection(p.Col, p.Row);
  }
  return mcDefault;
}

// Ends the gesture that LeftMouseDown started; the pointer position is not needed because the
// moves have already recorded the result.
void TZtGridBase::LeftMouseUp(int32_t /*X*/, int32_t /*Y*/) {
  if (FResizingColumn >= 0) {
    TZtColumn& column = GetColumn(FResizingColumn);
    column.SetWidth(FResizePosition - CellRect(FResizingColumn, 0).Left);
    // Set before AutoSizeColumns runs, so that pass meets the dragged column as one of fixed size.
    column.SetAutoSize(asFixedSize);
    FResizingColumn = -1;
    AutoSizeControl();
    AutoSizeColumns();
    Repaint();
    UpdateHorizontalRange();
    UpdateScrollBars();
    return;
  }
  if (FResizingRow >= 0) {
    TZtRow& row = GetRow(FResizingRow);
    row.SetHeight(FResizePosition - CellRect(0, FResizingRow).Top);
    row.SetAutoSize(asFixedSize);
    FResizingRow = -1;
    AutoSizeControl();
    AutoSizeRows();
    Repaint();
    UpdateVerticalRange();
    UpdateScrollBars();
    return;
  }
  if (!FDragCopying) {
    FSelecting = false;
    return;
  }
  FDragCopying = false;
  const TZtGridRect r = FDragCopySelection;
  // A range of one cell has nothing to fill, so the drag ends without an entry or a change of
  // selection.
  if (!r.ValidSelection() || (r.Left == r.Right && r.Top == r.Bottom)) return;
  // Runs while FSelection still holds the range from before the drag; only afterwards does the
  // filled range become the selection.
  MultiCellEntry(r);
  FSelection = r;
  Repaint();
}

bool TZtGridBase::MouseWheel(int32_t WheelDelta) {
  if (WheelDelta == 0) return false;
  // Only the sign counts: each event moves one row however large the delta is, and a negative
  // delta goes down.
  const int32_t step = WheelDelta < 0 ? 1 : -1;
  if (HasOption(loSelecting)) SetRow(Row() + step);
  else SetTopIndex(FTopIndex + step);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Editor text, cell buttons and spin values

void TZtGridBase::ApplyEditorText(const std::string& Text) {
  TZtCell* cell = FocusedCell();
  if (!cell) return;
  if (IsNumberString(Text)) {
    // Exponent forms, numbers beyond 32 bits and the other decimal point are read as doubles:
    // an integer conversion would fail after the editor closed and lose the typed value.
    const double v = TextToFloat(Text);
    // Outside lfNumeric cells a whole number that fits becomes an integer: "1e3" is stored as
    // 1000, while "2.5" and "3000000000" stay doubles. The range is tested before the cast, which
    // would be undefined for a value that does not fit.
    if (cell->Format() != lfNumeric && std::floor(v) == v && v >= std::numeric_limits<int32_t>::min() &&
        v <= std::numeric_limits<int32_t>::max())
      SetFocusedCellValue(static_cast<int32_t>(v));
    else
      SetFocusedCellValue(v);
    return;
  }
  TZtGridValue value = Text;
  if (cell->Format() == lfComboBox) {
    // The handler may replace the value when the text matches a list item, ignoring case; the
    // break raises it once even if the list holds duplicates. Text that matches nothing is still
    // entered as typed.
    for (const std::string& item : FDropDownItems)
      if (SameText(item, Text)) {
        if (OnEditDropDownCell) OnEditDropDownCell(*this, FFocusCell.Col, FFocusCell.Row, value);
        break;
      }
  }
  SetFocusedCellValue(value);
}

void TZtGridBase::CellButtonClick() {
  TZtCell* cell = FocusedCell();
  if (!OnCellButton || !cell) return;
  TZtGridValue value = cell->Value();
  // The copy lets a handler that leaves the value alone cause no entry.
  const TZtGridValue old = value;
  OnCellButton(*this, FFocusCell.Col, FFocusCell.Row, value);
  CellButtonUp();
  if (!SameCellValue(value, old)) SetFocusedCellValue(value);
}

void TZtGridBase::SpinCellValue(int32_t Increments, bool Intermediate) {
  TZtCell* cell = FocusedCell();
  if (!cell) return;
  if (!FSpinning) {
    const TZtGridValue current = cell->Value();
    if (!IsNumericValue(current)) return;
    // Kept for the whole gesture, since Increments counts from the press: from 10 with a step of
    // 0.5, the counts 1, 2 and 3 give 10.5, 11 and 11.5. Adding each step to the cell's current
    // value would count the earlier ones again.
    FInitialSpinValue = GridValueToDouble(current);
    FSpinning = true;
  }
  double v = Increments * FSpinOptions.Increment + FInitialSpinValue;
  // Ten significant digits drop binary noise, so three steps of 0.1 from 0 are entered as 0.3.
  const std::string text = FloatToStrF(v, ffGeneral, 10, 10);
  if (Intermediate) {
    if (FSpinOptions.WantIntermediateEvents) {
      SetCellValue(cell, text);
    } else {
      // Equal limits mean no limit. They are put in order first because std::clamp is undefined
      // when the lower bound exceeds the upper one.
      if (FSpinOptions.Max != FSpinOptions.Min)
        v = std::clamp(v, std::min(FSpinOptions.Min, FSpinOptions.Max),
                       std::max(FSpinOptions.Min, FSpinOptions.Max));
      // A preview written straight to the cell, without the entry that SetCellValue performs.
      if (!SameCellValue(cell->Value(), v)) cell->SetValue(v);
    }
    return;
  }
  // Takes back the preview, so the final entry starts from the value the cell had before the
  // press.
  if (!FSpinOptions.WantIntermediateEvents) cell->SetValue(FInitialSpinValue);
  // Cleared before the entry, so that if it throws, the next press still records a fresh initial
  // value.
  FSpinning = false;
  SetCellValue(cell, text);
}

} // namespace hulvane
