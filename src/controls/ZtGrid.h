#pragma once
// The spreadsheet-like grid without its window: cells with a value and their own format, rows and
// columns with their sizes, the one road of values entered by the user, update batching, and the
// layout arithmetic (cell rectangles, scrolling, visible ranges, auto-sizes). Texts are measured
// through ITextMetrics, so all of it runs without a display; the Qt control paints on top.
#include "controls/TextMetrics.h"
#include "foundation/Formatting.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtDataGrid.h"
#include "foundation/ZtWinTools.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hulvane {

struct TZtGridPosition {
  int32_t Col = -1;
  int32_t Row = -1;
  bool operator==(const TZtGridPosition&) const = default;
};

// First and last column and row, both inclusive; all −1 for none.
struct TZtGridRect {
  int32_t Left = -1;
  int32_t Top = -1;
  int32_t Right = -1;
  int32_t Bottom = -1;
  TZtGridPosition TopLeft() const { return {Left, Top}; }
  TZtGridPosition BottomRight() const { return {Right, Bottom}; }
  bool ValidSelection() const {
    return Left >= 0 && Top >= 0 && Right >= 0 && Bottom >= 0 && Right >= Left && Bottom >= Top;
  }
  bool operator==(const TZtGridRect&) const = default;
};
inline TZtGridRect ZtGridRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  return {Left, Top, Right, Bottom};
}

// A pixel rectangle in client coordinates (right and bottom exclusive).
struct TZtPixelRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool operator==(const TZtPixelRect&) const = default;
};

enum TZtAlignment : uint8_t { laDefault, laLeftJustify, laRightJustify, laCentre };
enum TZtFormat : uint8_t {
  lfGeneral, lfNumeric, lfText, lfTextMultiline, lfComboBox, lfButton, lfSpin, lfBoolean,
  lfCheckBox, lfCustomButton
};
enum TZtAutoSize : uint8_t { asAutoSize, asMinimumSize, asFixedSize };
enum TZtGridOption : uint8_t {
  loSelecting, loEditing, loRangeSelection, loRowSizing, loColumnSizing, loClearing, loRowLines,
  loColumnLines, loAutoSizeRows, loAutoSizeColumns, loAllowMultiCellEntry, loAllowMultiCellPaste,
  loPersistentFocus, loDeSelectionEvent, loColorAlternateRows, loDragCopyCellContents
};
using TZtGridOptions = uint16_t; // bit n for the n-th TZtGridOption
inline constexpr TZtGridOptions GridOptionBit(TZtGridOption o) {
  return static_cast<TZtGridOptions>(1u << o);
}
inline constexpr TZtGridOptions DefaultGridOptions = 0x00FF;
enum TZtGridDragCopyDirection : uint8_t { cdDragCopyColumns, cdDragCopyRows, cdConstrainRowsOrColumns };
using TZtGridDragCopyDirections = uint8_t; // bit n for the n-th direction

class TZtGridBase;
class TZtGridComponent;

namespace ztgrid {

// The grid's number format: tells its owner (a cell, row, column or the grid) of every change.
class TZtFloatFormat {
public:
  TZtFloatFormat(TZtGridComponent* OwnerComponent, TZtGridBase* OwnerGrid)
      : FOwnerComponent(OwnerComponent), FOwnerGrid(OwnerGrid) {}
  TFloatFormat Format() const { return FFormat; }
  int32_t Precision() const { return FPrecision; }
  int32_t Digits() const { return FDigits; }
  void SetFormat(TFloatFormat Value);
  void SetPrecision(int32_t Value);
  void SetDigits(int32_t Value);
  void Assign(const TZtFloatFormat& Source, bool Quiet);
  std::string FloatToText(double Value) const;

private:
  void Notify(bool Unchanged);
  TZtGridComponent* FOwnerComponent;
  TZtGridBase* FOwnerGrid;
  TFloatFormat FFormat = ffGeneral;
  int32_t FPrecision = 10;
  int32_t FDigits = 3;
};

} // namespace ztgrid

// Values as the cells keep them.
bool IsNumericValue(const TZtGridValue& Value);
bool IsTextValue(const TZtGridValue& Value);
// The value's text: empty for empty and Null, "True"/"False" for Booleans.
std::string GridValueText(const TZtGridValue& Value);
// The value as a number (texts that are no number, empty and Null give 0).
double GridValueToDouble(const TZtGridValue& Value);
// The value as a number when it is one or a text typed as one ("." or the given decimal
// separator, by default the user's); false, leaving Result alone, for anything else.
bool TryGridValueNumber(const TZtGridValue& Value, double& Result, char DecimalSeparator = UserDecimalSeparator());
// The separator the entities' point grids take besides ".": coordinates pasted or typed there may
// come with a decimal comma whatever the user's locale.
inline constexpr char PointGridDecimalComma = ',';
bool GridValueToBoolean(const TZtGridValue& Value);
// A text that IsNumberString accepts as an integer (an exact whole number of the 32-bit range) or
// a double.
TZtGridValue NumberTextValue(const std::string& Text);
// The equality that decides whether an edit event changed a value.
bool SameCellValue(const TZtGridValue& A, const TZtGridValue& B);

class TZtGridComponent {
public:
  TZtGridComponent(TZtGridBase* Grid, TZtGridComponent* Owner) : FGrid(Grid), FOwner(Owner) {}
  virtual ~TZtGridComponent() = default;
  TZtGridComponent(const TZtGridComponent&) = delete;
  TZtGridComponent& operator=(const TZtGridComponent&) = delete;
  // Passes the notice up: to the owning component, or to the grid.
  virtual void Changed(const void* Sender);
  TZtGridBase* Grid() const { return FGrid; }

protected:
  TZtGridBase* FGrid;
  TZtGridComponent* FOwner;
};

class TZtCell : public TZtGridComponent {
public:
  TZtCell(TZtGridBase* Grid, TZtGridComponent* Owner, bool Fixed);
  int32_t Row() const { return FRow; }
  int32_t Col() const { return FCol; }
  TZtAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TZtAlignment Value);
  TZtFormat Format() const { return FFormat; }
  void SetFormat(TZtFormat Value);
  ztgrid::TZtFloatFormat& FloatFormat() { return FFloatFormat; }
  const ztgrid::TZtFloatFormat& FloatFormat() const { return FFloatFormat; }
  void SetFloatFormat(const ztgrid::TZtFloatFormat& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value);
  TFontStyles FontStyle() const { return FFontStyle; }
  void SetFontStyle(TFontStyles Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  bool ParentTextColor() const { return FParentTextColor; }
  void SetParentTextColor(bool Value);
  bool ParentFontStyle() const { return FParentFontStyle; }
  void SetParentFontStyle(bool Value);
  // An empty numeric or spin cell reads 0.
  TZtGridValue Value() const;
  // Stores with the cell's conversions (numbers from numeric texts, Booleans, 0 for texts in
  // numeric cells), then gives the notice.
  void SetValue(const TZtGridValue& Value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  std::string ValueAsString() const;
  // The horizontal alignment actually used (laDefault resolved) and whether the text wraps.
  TZtAlignment TextAlignment() const;
  bool Multiline() const { return FFormat == lfTextMultiline; }
  int32_t Width() const;
  int32_t Height() const;
  int32_t TextWidth() const;
  int32_t TextHeight() const;
  // Copies the settings and the value, not the hint.
  void Assign(const TZtCell& Source);

private:
  friend class TZtCells;
  friend class TZtCellLine;
  friend class TZtGridBase;
  int32_t FRow = 0;
  int32_t FCol = 0;
  TZtAlignment FAlignment;
  TZtFormat FFormat;
  ztgrid::TZtFloatFormat FFloatFormat;
  TColor FColor = clWindow;
  TColor FTextColor = clWindowText;
  TFontStyles FFontStyle = 0;
  bool FParentColor = true;
  bool FParentTextColor = true;
  bool FParentFontStyle = true;
  TZtGridValue FValue;
  std::string FHint;
};

// All cells, column by column: the cell of column c and row r is item c × RowCount + r.
class TZtCells : public TZtGridComponent {
public:
  explicit TZtCells(TZtGridBase* Grid) : TZtGridComponent(Grid, nullptr) {}
  int32_t RowCount() const { return FRowCount; }
  int32_t ColCount() const { return FColumnCount; }
  // Raises "TZtCells.GetCell - Invalid cell location (col,row)".
  TZtCell& GetCell(int32_t Col, int32_t Row) const;

private:
  friend class TZtGridBase;
  std::vector<std::unique_ptr<TZtCell>> FList;
  int32_t FRowCount = 0;
  int32_t FColumnCount = 0;
};

// Row-wide and column-wide access to the data cells of a row or a column.
class TZtCellLine : public TZtGridComponent {
public:
  TZtCellLine(TZtGridBase* Grid, TZtGridComponent* Owner, bool IsRow);
  int32_t Count() const;
  TZtCell& GetCell(int32_t Index) const;
  void SetCell(int32_t Index, const TZtCell& Value) { GetCell(Index).Assign(Value); }
  // The first data cell and the last cell.
  TZtCell& First() const;
  TZtCell& Last() const;
  bool HasDataCells() const;
  TZtAlignment Alignment() const;
  void SetAlignment(TZtAlignment Value);
  TZtFormat Format() const;
  void SetFormat(TZtFormat Value);
  ztgrid::TZtFloatFormat& FloatFormat();
  void SetFloatFormat(const ztgrid::TZtFloatFormat& Value);
  TColor Color() const;
  void SetColor(TColor Value);
  TColor TextColor() const;
  void SetTextColor(TColor Value);
  TFontStyles FontStyle() const;
  void SetFontStyle(TFontStyles Value);
  bool ParentColor() const;
  void SetParentColor(bool Value);
  bool ParentTextColor() const;
  void SetParentTextColor(bool Value);
  bool ParentFontStyle() const;
  void SetParentFontStyle(bool Value);
  TZtGridValue Value() const;
  void SetValue(const TZtGridValue& Value);
  std::string Hint() const;
  void SetHint(const std::string& Value);
  // Nothing when the counts differ; else cell by cell.
  void Assign(const TZtCellLine& Source);
  void Changed(const void* Sender) override;

protected:
  int32_t FIndex = 0;
  bool FIsRow;
  ztgrid::TZtFloatFormat FFloatFormat;

private:
  int32_t FirstDataIndex() const;
  void ForEachDataCell(const std::function<void(TZtCell&)>& Action);
};

class TZtRow : public TZtCellLine {
public:
  TZtRow(TZtGridBase* Grid, TZtGridComponent* Owner);
  int32_t Row() const { return FIndex; }
  int32_t Height() const { return FHeight; }
  // Never below 4.
  void SetHeight(int32_t Value);
  TZtAutoSize AutoSize() const { return FAutoSize; }
  void SetAutoSize(TZtAutoSize Value) { FAutoSize = Value; }
  // The smaller of the height and the grid's RowHeight, raised to the tallest data cell's text.
  int32_t TextHeight() const;

private:
  friend class TZtRows;
  friend class TZtGridBase;
  int32_t FHeight;
  TZtAutoSize FAutoSize = asMinimumSize;
};

class TZtColumn : public TZtCellLine {
public:
  TZtColumn(TZtGridBase* Grid, TZtGridComponent* Owner);
  int32_t Column() const { return FIndex; }
  int32_t Width() const { return FWidth; }
  // Never below MinimumWidth nor below 4.
  void SetWidth(int32_t Value);
  int32_t MinimumWidth() const { return FMinimumWidth; }
  void SetMinimumWidth(int32_t Value) { FMinimumWidth = Value; }
  TZtAutoSize AutoSize() const { return FAutoSize; }
  void SetAutoSize(TZtAutoSize Value) { FAutoSize = Value; }
  // The widest cell text of the column, fixed cells included, never below MinimumWidth.
  int32_t TextWidth() const;
  void WidthByText(const std::string& Text);
  void SetWidthFromText() { SetWidth(TextWidth()); }

private:
  friend class TZtColumns;
  friend class TZtGridBase;
  int32_t FWidth;
  int32_t FMinimumWidth = -1;
  TZtAutoSize FAutoSize = asAutoSize;
};

class TZtRows : public TZtGridComponent {
public:
  explicit TZtRows(TZtGridBase* Grid) : TZtGridComponent(Grid, nullptr) {}
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  // Raises the list-index error outside the rows.
  TZtRow& GetRow(int32_t Index) const;
  TZtRow* InsertRow(int32_t Index);
  void DeleteRow(int32_t Index);

private:
  std::vector<std::unique_ptr<TZtRow>> FList;
};

class TZtColumns : public TZtGridComponent {
public:
  explicit TZtColumns(TZtGridBase* Grid) : TZtGridComponent(Grid, nullptr) {}
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  // Raises "TZtColumns.GetColumn - Column Index greater than number of Columns (ZtGrid)".
  TZtColumn& GetColumn(int32_t Index) const;
  TZtColumn* InsertColumn(int32_t Index);
  void DeleteColumn(int32_t Index);

private:
  std::vector<std::unique_ptr<TZtColumn>> FList;
};

struct TZtGridSpinButtonOptions {
  double Min = 0;
  double Max = 0;
  bool EnableDragging = false;
  int32_t PixelsPerIncrement = 1;
  double Increment = 1.0;
  bool WantIntermediateEvents = true;
};

// A block of values placed at a column and row of a grid (multi-cell entry, paste).
class TZtGridDataGrid : public TZtDataGrid {
public:
  int32_t TopRow() const { return FTopRow; }
  int32_t LeftColumn() const { return FLeftColumn; }
  // Raise below 0.
  void SetTopRow(int32_t Value);
  void SetLeftColumn(int32_t Value);
  void SetTopLeftCell(int32_t AColumn, int32_t ARow);
  int32_t BottomRow() const { return FTopRow + RowCount() - 1; }
  int32_t RightColumn() const { return FLeftColumn + ColumnCount() - 1; }
  // In grid coordinates: Null outside the block; writes outside it are ignored.
  TZtGridValue GetValue(int32_t AColumn, int32_t ARow) const override;
  void SetValue(int32_t AColumn, int32_t ARow, const TZtGridValue& Val) override;
  // Sized to the range, every value empty, placed at its top-left.
  void SetGrid(const TZtGridRect& ASelection);
  void Clear() override;
  void Truncate(int32_t AMaxColumn, int32_t AMaxRow);
  void Truncate(const TZtGridBase& AGrid);
  void Truncate(int32_t ALeftColumn, int32_t ATopRow, const TZtGridBase& AGrid);
  void PasteDirect(int32_t ALeftColumn, int32_t ATopRow, TZtGridBase& AGrid);
  void Assign(const TZtDataGridInterface& ASource);

private:
  int32_t FTopRow = 0;
  int32_t FLeftColumn = 0;
};

// The grid without its window. The window half overrides the display hooks.
class TZtGridBase {
public:
  TZtGridBase();
  virtual ~TZtGridBase();
  TZtGridBase(const TZtGridBase&) = delete;
  TZtGridBase& operator=(const TZtGridBase&) = delete;

  // ---- size and cells
  int32_t ColCount() const { return FCells.ColCount(); }
  int32_t RowCount() const { return FCells.RowCount(); }
  void SetColCount(int32_t Value) { SetGridSize(Value, RowCount()); }
  void SetRowCount(int32_t Value) { SetGridSize(ColCount(), Value); }
  // Counts below 0 are taken as 0.
  void SetGridSize(int32_t ACols, int32_t ARows);
  int32_t FixedColumns() const { return std::min(FFixedColumns, ColCount()); }
  int32_t FixedRows() const { return std::min(FFixedRows, RowCount()); }
  void SetFixedColumns(int32_t Value);
  void SetFixedRows(int32_t Value);
  TZtCell& GetCell(int32_t Col, int32_t Row) const { return FCells.GetCell(Col, Row); }
  TZtRow& GetRow(int32_t Index) const { return FRows.GetRow(Index); }
  TZtColumn& GetColumn(int32_t Index) const { return FColumns.GetColumn(Index); }
  TZtRow* InsertRow(int32_t Index);
  TZtColumn* InsertColumn(int32_t Index);
  void DeleteRow(int32_t Index);
  void DeleteColumn(int32_t Index);
  bool IsFixedPosition(int32_t Col, int32_t Row) const {
    return Col < FixedColumns() || Row < FixedRows();
  }

  // ---- properties
  int32_t ColWidth() const { return FColWidth; }
  void SetColWidth(int32_t Value);
  int32_t RowHeight() const { return FRowHeight; }
  void SetRowHeight(int32_t Value);
  TZtFormat Format() const { return FFormat; }
  void SetFormat(TZtFormat Value);
  TZtAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TZtAlignment Value);
  ztgrid::TZtFloatFormat& FloatFormat() { return FFloatFormat; }
  const ztgrid::TZtFloatFormat& FloatFormat() const { return FFloatFormat; }
  void SetFloatFormat(const ztgrid::TZtFloatFormat& Value);
  TZtFormat FixedFormat() const { return FFixedFormat; }
  void SetFixedFormat(TZtFormat Value);
  TZtAlignment FixedAlignment() const { return FFixedAlignment; }
  void SetFixedAlignment(TZtAlignment Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor Value);
  TColor AlternateColor() const { return FAlternateColor; }
  void SetAlternateColor(TColor Value);
  TColor DragCopyCellColor() const { return FDragCopyCellColor; }
  void SetDragCopyCellColor(TColor Value) { FDragCopyCellColor = Value; }
  TColor GridLineColor() const { return FGridLineColor; }
  TColor FixedLineColor() const { return FFixedLineColor; }
  TZtGridOptions Options() const { return FOptions; }
  bool HasOption(TZtGridOption o) const { return (FOptions & GridOptionBit(o)) != 0; }
  void SetOptions(TZtGridOptions Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool RowForwarding() const { return FRowForwarding; }
  void SetRowForwarding(bool Value) { FRowForwarding = Value; }
  const TZtGridSpinButtonOptions& SpinButtonOptions() const { return FSpinButtonOptions; }
  void SetSpinButtonOptions(const TZtGridSpinButtonOptions& Value) { FSpinButtonOptions = Value; }
  TZtGridDragCopyDirections DragCopyDirections() const { return FDragCopyDirections; }
  void SetDragCopyDirections(TZtGridDragCopyDirections Value) { FDragCopyDirections = Value; }

  // ---- focus and selection (the plain state; keyboard and mouse build on it)
  TZtGridPosition FocusedPosition() const { return FFocusCell; }
  // Focuses a cell that exists; nothing otherwise.
  void SetFocusedPosition(const TZtGridPosition& Value);
  TZtCell* FocusedCell() const;
  TZtGridRect SelectedRange() const { return FSelection; }
  void SetSelectedRange(const TZtGridRect& Value);
  void ClearSelectionRange();
  bool IsCellSelected(int32_t Col, int32_t Row) const;

  // ---- selection, keys and mouse (ZtGridNavigation.cpp)
  // The one way the focus moves: false for fixed or missing cells and cells refused by
  // OnSelectCell; an open editor is closed accepting its text first.
  bool FocusCell(int32_t ACol, int32_t ARow);
  // Asks OnSelectCell and prepares the cell's drop-down items or spin options.
  bool CanSelectCell(int32_t ACol, int32_t ARow);
  int32_t Col() const { return FFocusCell.Col; }
  int32_t Row() const { return FFocusCell.Row; }
  // Clamped into the data area, then focused with the other coordinate kept.
  void SetCol(int32_t Value);
  void SetRow(int32_t Value);
  void ExtendSelection(int32_t ToCol, int32_t ToRow);
  void ShiftSelectionEdge(int32_t DCol, int32_t DRow);
  void ExtendDragCopyRange(int32_t ToCol, int32_t ToRow);
  TZtGridRect DragCopyRange() const { return FDragCopySelection; }
  bool DragCopying() const { return FDragCopying; }
  bool Selecting() const { return FSelecting; }
  void SelectAll();
  void SelectNone();
  // Border hit tests in the headers: the column or row whose border is under the point, or -1.
  int32_t ColumnBorderAt(int32_t X, int32_t Y) const;
  int32_t RowBorderAt(int32_t X, int32_t Y) const;
  int32_t ResizingColumn() const { return FResizingColumn; }
  int32_t ResizingRow() const { return FResizingRow; }
  // Where the moving border line stands while a column or row is resized.
  int32_t ResizePosition() const { return FResizePosition; }
  // The left button: returns the cursor the window shows.
  enum TMouseCursor : uint8_t { mcDefault, mcHSplit, mcVSplit, mcCross };
  TMouseCursor LeftMouseDown(int32_t X, int32_t Y);
  TMouseCursor MouseMove(int32_t X, int32_t Y, bool LeftDown);
  void LeftMouseUp(int32_t X, int32_t Y);
  // One step per notification whatever the delta; false for a zero delta.
  bool MouseWheel(int32_t WheelDelta);
  // The check box of a Boolean or check-box cell in its rectangle; FalseWidth is the width of
  // "False" in the grid's font.
  TZtPixelRect CheckBoxRect(int32_t ACol, int32_t ARow, int32_t FalseWidth) const;
  enum TKey : uint8_t {
    gkOther, gkLeft, gkRight, gkUp, gkDown, gkHome, gkEnd, gkPageUp, gkPageDown, gkEnter,
    gkDelete, gkF2, gkA, gkC, gkV
  };
  enum TKeyAction : uint8_t {
    kaNone, kaExtendLeftMost, kaExtendRightMost, kaExtendTopMost, kaExtendBottomMost, kaFirstCell,
    kaFirstRow, kaLastRow, kaFirstColumn, kaLastColumn, kaSelectAll, kaCopy, kaPaste,
    kaExtendLeft, kaExtendRight, kaExtendUp, kaExtendDown, kaEnterDown, kaPageUp, kaPageDown,
    kaHome, kaLeft, kaRight, kaUp, kaDown, kaClear, kaEdit
  };
  // The key table: Ctrl combinations only by the Ctrl rows, Shift without Ctrl only by the
  // Shift rows; Alt is not looked at.
  TKeyAction KeyAction(TKey Key, bool Shift, bool Ctrl) const;
  // Runs an action; copy and paste are the window's (answers false for them).
  bool ExecuteKeyAction(TKeyAction Action);
  bool KeyDown(TKey Key, bool Shift, bool Ctrl) { return ExecuteKeyAction(KeyAction(Key, Shift, Ctrl)); }
  // The drop-down items of the focused combo-box cell, filled by OnSelectDropDownCell.
  std::vector<std::string>& DropDownItems() { return FDropDownItems; }
  // Whether the in-place editor (or the drop-down list) is open.
  virtual bool Editing() const { return false; }
  virtual void ShowEditor() {}
  virtual void TakeFocus() {}
  // The editor's accepted text stored in the focused cell (numbers, list items, texts).
  void ApplyEditorText(const std::string& Text);
  // ---- cell buttons and spin values (ZtGridNavigation.cpp)
  void CellButtonClick();
  virtual void CellButtonUp() {}
  void SpinCellValue(int32_t Increments, bool Intermediate);
  bool Spinning() const { return FSpinning; }
  const TZtGridSpinButtonOptions& FocusedSpinOptions() const { return FSpinOptions; }
  std::function<void(TZtGridBase&, int32_t, int32_t, std::vector<std::string>&)> OnSelectDropDownCell;
  std::function<void(TZtGridBase&, TZtGridRect&)> OnConstrainSelectionRange;
  std::function<void(TZtGridBase&, TZtGridRect&)> OnConstrainDragRange;
  std::function<void(TZtGridBase&, int32_t, int32_t, TZtGridValue&)> OnCellButton;
  // The drop-down item chosen for the value, with its column and row.
  std::function<void(TZtGridBase&, int32_t, int32_t, TZtGridValue&)> OnEditDropDownCell;

  // ---- batching
  void BeginUpdate();
  // Raises "TZtGrid.EndUpdate - Mismatch between number of BeginUpdate and EndUpdate issues".
  void EndUpdate();
  bool UpdatingCells() const { return FUpdating > 0; }
  virtual void ComponentChanged(const void* Sender);

  // ---- the road of entered values
  void SetCellValue(TZtCell* Cell, const TZtGridValue& Value);
  void SetFocusedCellValue(const TZtGridValue& Value) { SetCellValue(FocusedCell(), Value); }
  void MultiCellEntry(const TZtGridRect& ARect);
  void ApplyMultiEdit(TZtGridDataGrid& ADataGrid);
  void GetCellSpinOptions(int32_t Col, int32_t Row, TZtGridSpinButtonOptions& Options);
  void Clear();
  void ClearSelection();
  void ApplyAlternateRowColors();

  // ---- events
  std::function<void(TZtGridBase&, int32_t, int32_t, TZtGridValue&)> OnEditCell;
  std::function<void(TZtGridBase&, TZtGridDataGrid&)> OnMultiEditCell;
  std::function<void(TZtGridBase&, int32_t, int32_t, TZtGridSpinButtonOptions&)> OnCellSpinOptions;
  std::function<void(TZtGridBase&, int32_t, int32_t, bool&)> OnSelectCell;
  std::function<void(TZtGridBase&, const TZtGridRect&)> OnSelectRange;

  // ---- layout
  int32_t LeftIndex() const { return FLeftIndex; }
  int32_t TopIndex() const { return FTopIndex; }
  int32_t RightIndex() const { return FRightIndex; }
  int32_t BottomIndex() const { return FBottomIndex; }
  TZtPixelRect CellRect(int32_t Col, int32_t Row) const;
  TZtGridPosition MouseToCell(int32_t X, int32_t Y, bool Clamp) const;
  TZtPixelRect DataAreaRect() const;
  bool IsCellInView(int32_t Col, int32_t Row) const;
  void SetLeftIndex(int32_t Value);
  void SetTopIndex(int32_t Value);
  int32_t MaxLeftIndex() const;
  int32_t MaxTopIndex() const;
  void UpdateHorizontalRange();
  void UpdateVerticalRange();
  void ScrollColumnToRight(int32_t Index);
  void ScrollRowToBottom(int32_t Index);
  void ScrollIntoView(int32_t Col, int32_t Row);
  int32_t VisibleColumnCount() const;
  int32_t VisibleRowCount() const;
  void UpdateScrollBars();
  void AutoSizeControl();
  void AutoSizeColumns();
  void AutoSizeRows();
  // Called on a scroll bar move: the first scrollable column or row follows the bar.
  void DoScrolling(bool Horizontal, int32_t Position);
  // The resize notification's layout work.
  void Resized();
  // The width and height of a text as the cell draws it; 0 × 0 for an empty text.
  static TZtPixelRect MeasureText(const std::string& Text, const ITextMetrics& Metrics,
                                  bool WordWrap);
  // The last column and row painted (a partly shown one and one beyond included).
  int32_t LastPaintedColumn() const;
  int32_t LastPaintedRow() const;
  // The selection frame's rectangle (right and bottom less 1) and the drag handle's hot area,
  // (−2, −2, −2, −2) when there is none.
  bool SelectionFrame(TZtPixelRect& Frame) const;
  bool DragHandleShown() const;
  TZtPixelRect DragCopySelectionArea() const;
  // The hint of the cell under the point and its rectangle; false when none.
  bool CellHint(int32_t X, int32_t Y, std::string& Hint, TZtPixelRect& Rect) const;

  struct TScrollRange {
    int32_t Min = 0;
    int32_t Max = 0;
    int32_t PageSize = 0;
    int32_t Position = 0;
  };
  const TScrollRange& HorizontalBar() const { return FHorzBar; }
  const TScrollRange& VerticalBar() const { return FVertBar; }

  // ---- display hooks
  virtual bool HandleAllocated() const { return false; }
  virtual int32_t ClientWidth() const { return FClientWidth; }
  virtual int32_t ClientHeight() const { return FClientHeight; }
  // The control's client area becomes this size (auto-sizing the control).
  virtual void SetClientSize(int32_t Width, int32_t Height);
  virtual void Invalidate() {}
  virtual void Repaint() {}
  virtual void ScrollBarsChanged() {}
  // Hides the in-place editor (accepting or discarding its text) and the cell buttons.
  virtual void HideEditor(bool /*Accept*/) {}
  virtual void HideButtons() {}
  virtual void BeginBusy() {}
  virtual void EndBusy() {}
  // Metrics of the grid's font with a style, and of the fixed font.
  virtual const ITextMetrics& CellMetrics(TFontStyles Style) const;
  virtual const ITextMetrics& FixedMetrics() const;

protected:
  void SetTextMetrics(const ITextMetrics* Metrics) { FMetrics = Metrics; }

private:
  friend class TZtCell;
  friend class TZtCellLine;
  void ForEachDataCell(const std::function<void(TZtCell&)>& Action);
  void CreateCellAt(size_t Index, bool Fixed);
  int32_t FixedWidth() const;
  int32_t FixedHeight() const;
  void SetScrollPosition(TScrollRange& Bar, int32_t Value);

  TZtCells FCells;
  TZtRows FRows;
  TZtColumns FColumns;
  ztgrid::TZtFloatFormat FFloatFormat;
  int32_t FFixedColumns = 1;
  int32_t FFixedRows = 1;
  int32_t FColWidth = 64;
  int32_t FRowHeight = 24;
  TZtFormat FFormat = lfGeneral;
  TZtAlignment FAlignment = laDefault;
  TZtFormat FFixedFormat = lfGeneral;
  TZtAlignment FFixedAlignment = laCentre;
  TColor FColor = clWindow;
  TColor FFixedColor = clBtnFace;
  TColor FAlternateColor = clAqua;
  TColor FDragCopyCellColor = clLime;
  TColor FGridLineColor = clBtnShadow;
  TColor FFixedLineColor = cl3DDkShadow;
  TZtGridOptions FOptions = DefaultGridOptions;
  bool FAutoSize = false;
  bool FRowForwarding = true;
  TZtGridSpinButtonOptions FSpinButtonOptions;
  TZtGridSpinButtonOptions FSpinOptions;
  TZtGridDragCopyDirections FDragCopyDirections = 0b011;
  TZtGridRect FSelection;
  TZtGridPosition FFocusCell;
  int32_t FUpdating = 0;
  TZtGridPosition FUpdatePosition;
  int32_t FLeftIndex = 0;
  int32_t FTopIndex = 0;
  int32_t FRightIndex = -1;
  int32_t FBottomIndex = -1;
  TScrollRange FHorzBar;
  TScrollRange FVertBar;
  int32_t FClientWidth = 200;
  int32_t FClientHeight = 150;
  const ITextMetrics* FMetrics = nullptr;
  void DoSelectRange();
  bool FSelecting = false;
  bool FDragCopying = false;
  TZtGridRect FDragCopySelection;
  int32_t FResizingColumn = -1;
  int32_t FResizingRow = -1;
  int32_t FdCursor = 0;
  int32_t FResizePosition = 0;
  std::vector<std::string> FDropDownItems;
  bool FSpinning = false;
  double FInitialSpinValue = 0;
};

} // namespace hulvane
