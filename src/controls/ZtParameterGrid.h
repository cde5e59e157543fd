#pragma once
// The parameter grid without its window: the geometry of rows and columns under a header row,
// scrolling by whole rows and columns, the selection and its steps, the keys and the mouse, the
// hints, and the road of an entered value (editor text, list choice, check box, spin steps, cell
// button) to the owner's events. The window half (controls/ui/ZtParameterGrid.h) overrides the
// display hooks, paints, and forwards Qt's input here.
#include "controls/TextMetrics.h"
#include "controls/ZtGrid.h"
#include "controls/ZtParameterGridModel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hulvane {

class TZtParameterGridBase;

using TZtSelectParameterEvent =
    std::function<void(TZtParameterGridBase& Sender, TZtParameter* AParameter, TZtParameterDataset* ADataSet,
                       bool& Accept)>;
using TZtCanEditParameterEvent = TZtSelectParameterEvent;
using TZtEditParameterEvent =
    std::function<void(TZtParameterGridBase& Sender, TZtParameter* AParameter, TZtParameterDataset* ADataSet,
                       TZtParameterValue* AValue, const TParameterValue& Value)>;
using TZtParameterButtonEvent =
    std::function<void(TZtParameterGridBase& Sender, TZtParameter* AParameter, TZtParameterDataset* ADataSet,
                       TZtParameterValue* AValue, TParameterValue& Value)>;
using TZtAddParameterEvent = std::function<void(TZtParameterGridBase& Sender, const std::string& AParameterName,
                                                const std::string& ACategoryName)>;
using TZtParameterTextEvent =
    std::function<void(TZtParameterGridBase& Sender, TZtParameter* AParameter, TZtParameterDataset* ADataSet,
                       TZtParameterValue* AValue, std::string& AText)>;
using TZtSelectDropDownEvent = std::function<void(TZtParameterGridBase& Sender, TZtParameter* AParameter,
                                                  TZtParameterDataset* ADataSet, std::vector<std::string>& Items)>;
using TZtParameterSpinOptionsEvent =
    std::function<void(TZtParameterGridBase& Sender, TZtParameterGridSpinOptions& Options)>;

// What a value cell shows inside its rectangle.
struct TZtPgValueCellLayout {
  TZtPixelRect TextRect;  // the text, right-aligned
  std::string Text;       // "Undefined " for an undefined value
  bool Undefined = false; // grey italic text, nothing else
  bool CheckBox = false;  // a Boolean value with room for its box
  bool Checked = false;
  TZtPixelRect Box;        // the check box square
  bool LeftImage = false;  // at x = left + 4
  bool RightImage = false; // at x = right - button width - 4
};

class TZtParameterGridBase : public TZtParameterGridModel {
public:
  TZtParameterGridBase();
  ~TZtParameterGridBase() override = default;

  // ---- geometry
  // The absolute font height in pixels plus 7.
  int32_t RowHeight() const { return FontHeight() + 7; }
  int32_t HeaderHeight() const { return HasOption(goShowColumnHeaders) ? RowHeight() : 0; }
  int32_t FirstColumnWidth() const { return FFirstColumnWidth; }
  void SetFirstColumnWidth(int32_t Value);
  // Row -1 is the header row, Col -1 the names column.
  TZtPixelRect CellRect(int32_t Row, int32_t Col);
  // -1 for none, for the header row and for the names column.
  void MouseToCell(int32_t X, int32_t Y, int32_t& Col, int32_t& Row);
  int32_t VisibleRowCount() const;
  int32_t VisibleColumnCount();
  int32_t TopRowIndex() const { return TZtParameterGridModel::TopRowIndex(); }
  void SetTopRowIndex(int32_t Value);
  int32_t BottomRowIndex() const;
  void SetBottomRowIndex(int32_t Value) { SetTopRowIndex(Value - VisibleRowCount()); }
  int32_t LeftColumnIndex() const { return FLeftColumnIndex; }
  // Held within the column items, so that painting never reads past the last one.
  void SetLeftColumnIndex(int32_t Value);
  int32_t RightColumnIndex();
  void SetRightColumnIndex(int32_t Value) { SetLeftColumnIndex(Value - VisibleColumnCount()); }
  void ScrollRowIntoView(int32_t Row);
  void ScrollColumnIntoView(int32_t Col);
  void ClampScrollPosition();
  void UpdateScrollBars();
  void AutoSizeFirstColumn();
  void AutoSizeColumns();
  // A grid that shows its column captions and does not share its width among its columns widens
  // every column narrower than its caption or its widest value (with the editing button) to
  // them: a caption or number is never cut. Columns are never narrowed.
  void WidenColumnsToTheirContents();
  // A move of a scroll bar.
  void DoScrolling(bool Vertical, int32_t Position);
  // The layout work of a change of size.
  void Resized();

  struct TScrollRange {
    int32_t Min = 0;
    int32_t Max = 0;
    int32_t PageSize = 0;
    int32_t Position = 0;
  };
  const TScrollRange& VerticalBar() const { return FVertBar; }
  const TScrollRange& HorizontalBar() const { return FHorzBar; }

  // ---- painting rules
  // The expand glyph's corners for a category row whose rectangle begins at Top.
  std::array<TPoint, 3> CategoryGlyph(int32_t Top, bool Expanded) const;
  // The glyph's hit area (both bounds inclusive).
  bool CategoryGlyphHit(int32_t X, int32_t Y, int32_t RowTop) const;
  // The shading counter of each row from TopRowIndex to BottomRowIndex: it restarts at 0 after
  // every category bar.
  std::vector<int32_t> RowCounters() const;
  // What the value cell of V in the rectangle shows; FalseWidth is the text width of "False" in
  // the cell's font.
  TZtPgValueCellLayout ValueCellLayout(TZtParameterValue* V, const TZtPixelRect& Rect, int32_t FalseWidth);
  // The check box's click area of a Boolean cell: a square of the cell's height ending the width
  // of "False" and 2 pixels before the cell's right edge.
  TZtPixelRect CheckBoxClickRect(int32_t Row, int32_t Col);
  // The right button the selected cell shows (rbNone without an editable selected value).
  TZtParameterRightButtonStyle CellControlStyle();
  // The selection frame (right and bottom less 1) and its clipping rectangle; false for none.
  bool SelectionFrame(TZtPixelRect& Frame, TZtPixelRect& Clip);
  // The value at a row and column of the current layout, or nullptr.
  TZtParameterValue* ValueAt(int32_t Row, int32_t Col);

  // ---- selection
  TZtParameterValue* SelectedValue();
  bool CanEdit() const { return FCanEdit; }
  bool SelectCell(int32_t Row, int32_t Col);
  bool SelectRow(int32_t Row) { return SelectCell(Row, SelectedColumn()); }
  void SelectNone();
  void SelectNextRow();
  void SelectPreviousRow();
  void SelectNextColumn();
  void SelectPreviousColumn();
  void UpdateCellControls();
  bool DoSelectParameter(TZtParameter* AParameter, TZtParameterDataset* ADataSet);
  bool DoCanEdit(TZtParameter* AParameter, TZtParameterDataset* ADataSet);
  bool GetCellHint(int32_t X, int32_t Y, std::string& AText);
  int32_t TrackedRow() const { return FTrackedRow; }
  int32_t TrackedColumn() const { return FTrackedColumn; }
  TZtParameterSortClass* TrackedParameter() const { return FTrackedParameter; }
  TZtParameterSortClass* TrackedDataset() const { return FTrackedDataset; }
  int32_t SelectedColumnWidthChange() const { return FSelectedColumnWidthChange; }

  // ---- keys and mouse
  enum TKey : uint8_t { pkOther, pkLeft, pkRight, pkUp, pkDown, pkC, pkF2 };
  // After the OnKeyDown event; true when the key was handled.
  bool GridKeyDown(TKey Key, bool Ctrl);
  // True when the character started editing (and goes no further).
  bool GridKeyPress(char32_t Key);
  enum TMouseCursor : uint8_t { pcDefault, pcHSplit };
  void GridMouseDown(int32_t X, int32_t Y, bool DoubleClick);
  // The cursor the window shows.
  TMouseCursor GridMouseMove(int32_t X, int32_t Y, bool LeftDown, bool OtherDown);
  void GridMouseLeave();
  // The focus went to another window than the grid's editor or list button.
  void FocusLost() { SelectNone(); }

  // ---- editing
  bool Editing() const { return FEditing; }
  void BeginEdit(char32_t Ch);
  void EndEdit(bool Accept);
  void ApplyEditValue(const TParameterValue& Value);
  void ToggleBoolean();
  void SpinBy(int32_t N, bool Intermediate);
  bool Spinning() const { return FSpinning; }
  void CellButtonClick();
  void DoSelectDropDown(TZtParameter* AParameter, TZtParameterDataset* ADataSet);
  void DoSpinOptions(TZtParameterGridSpinOptions& Options);
  const TZtParameterGridSpinOptions& SpinOptions() const { return FSpinOptions; }
  // The items of the drop-down list of the selected cell.
  std::vector<std::string>& DropDownItems() { return FDropDownItems; }
  // Whether the editor takes the character: everything but in a numeric cell without
  // expressions, where signs, digits, the decimal separator and control characters other than
  // Enter pass.
  bool EditIsValidChar(char32_t Key, char DecimalSeparator);
  // Completes a text typed in a drop-down cell from its list: the item, with the part beyond
  // the typed text selected.
  bool AutoComplete(const std::string& Text, std::string& Completed, int32_t& SelStart, int32_t& SelLength);
  // The rectangle the editor is placed in (before the editor's own 2-pixel inset).
  TZtPixelRect EditorRect(int32_t Row, int32_t Col);

  // ---- events
  TZtSelectParameterEvent OnSelectParameter;
  TZtCanEditParameterEvent OnCanEditParameter;
  TZtEditParameterEvent OnEditParameter;
  TZtAddParameterEvent OnAddParameter;
  TZtParameterTextEvent OnGetEditText;
  TZtSelectDropDownEvent OnSelectDropDown;
  TZtParameterSpinOptionsEvent OnParameterSpinOptions;
  TZtParameterButtonEvent OnParameterButton;
  TZtParameterTextEvent OnCellHint;

  // ---- display hooks
  virtual int32_t ClientWidth() const { return FClientWidth; }
  virtual int32_t ClientHeight() const { return FClientHeight; }
  void SetClientSize(int32_t Width, int32_t Height);
  // The absolute height of the control's font in pixels.
  virtual int32_t FontHeight() const { return FFontHeight; }
  void SetFontHeight(int32_t Value) { FFontHeight = Value < 0 ? -Value : Value; }
  virtual const ITextMetrics& Metrics(TFontStyles Style) const;
  // Whether the platform's visual styles paint (the glyph sits 2 pixels higher without).
  virtual bool VisualStyles() const { return true; }
  virtual void Invalidate() {}
  virtual void ScrollBarsChanged() {}
  virtual void TakeFocus() {}
  // The editor placed on the rectangle with the text, all selected, then the character typed.
  virtual void ShowEditor(const TZtPixelRect& /*Rect*/, const std::string& AText, char32_t /*Ch*/) {
    FEditorText = AText;
  }
  virtual void MoveEditor(const TZtPixelRect& /*Rect*/) {}
  virtual void HideEditor() {}
  virtual std::string EditorText() const { return FEditorText; }
  void SetEditorText(const std::string& Value) { FEditorText = Value; }
  virtual void HideCellControls() {}
  virtual void CellButtonUp() {}
  // Set while the window half is being destroyed: nothing takes the focus or reports any more.
  bool WindowDestroying() const { return FDestroyingWindow; }

protected:
  bool FDestroyingWindow = false;

private:
  int32_t LastFullyShownRow() const;
  int32_t LastFullyShownColumn();
  int32_t ColumnWidth(int32_t Col);
  void RefreshEditor();
  bool IsValueRow(int32_t Row) const;

  int32_t FFirstColumnWidth = 80;
  // The names column's width as it was set or dragged, before the sizing of a one-column grid
  // narrowed it for its values: a grid that was once narrow widens its names again.
  int32_t FChosenFirstColumnWidth = 80;
  int32_t FLeftColumnIndex = 0;
  int32_t FClientWidth = 200;
  int32_t FClientHeight = 150;
  int32_t FFontHeight = 13;
  bool FCanEdit = false;
  bool FEditing = false;
  bool FSpinning = false;
  double FInitialSpinValue = 0;
  TZtParameterGridSpinOptions FSpinOptions;
  std::vector<std::string> FDropDownItems;
  std::string FEditorText;
  int32_t FTrackedRow = -2;
  int32_t FTrackedColumn = -2;
  TZtParameterSortClass* FTrackedParameter = nullptr;
  TZtParameterSortClass* FTrackedDataset = nullptr;
  int32_t FSelectedColumnWidthChange = -2;
  TScrollRange FVertBar;
  TScrollRange FHorzBar;
};

// The float text a spin step reports: general format, precision 10, the user's separator.
std::string PgSpinValueText(double Value);
// A value's Boolean reading: a Boolean as it is, a number when not 0, a text when "True".
bool PgValueAsBoolean(const TParameterValue& Value);

} // namespace hulvane
