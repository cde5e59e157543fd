/*
 * Drives the grid's keyboard, mouse, editor and spin button logic without a real window or timer.
 * TNavGrid overrides the window and editor hooks and records edit events, so a test calls KeyDown,
 * LeftMouseDown or ApplyEditorText itself and then compares focus, selection, cell values and
 * recorded events. The spin tests join such a grid with a TZtGridSpinLogic and play the part of
 * mouse, cursor and timer. Indexes count from 0, with column 0 and row 0 fixed, so the data area
 * of the default 6 × 10 grid is columns 1 to 5 and rows 1 to 9.
 */
#include "controls/ZtGrid.h"
#include "controls/ZtGridEditing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/TestSupport.h"
#include "support/FixedTextMetrics.h"

namespace hulvane {
namespace {

// A 6 × 10 grid (one fixed column and row) in a 600 × 400 window, counting edit events.
class TNavGrid : public TZtGridBase {
public:
  // Metrics is constructed before the body runs, so its address can be handed to the base here.
  // Resized follows the size setters so that the layout matches the 600 × 400 window before a test
  // asks for cell rectangles.
  TNavGrid() : Metrics(4, 16) {
    SetTextMetrics(&Metrics);
    SetGridSize(6, 10);
    SetClientSize(600, 400);
    Resized();
    // The value reference is left unchanged, so an edit goes through as the grid proposed it. The
    // handler captures this, so a copied TNavGrid would still record into the grid it was copied
    // from.
    OnEditCell = [this](TZtGridBase&, int32_t c, int32_t r, TZtGridValue& v) {
      Edits.push_back({c, r});
      EditValues.push_back(v);
    };
  }
  // Claims a window although none exists, so that base code asking for one goes ahead.
  bool HandleAllocated() const override { return true; }
  bool Editing() const override { return EditorOpen; }
  // Closes without storing: the argument is ignored, and a test that wants a text stored calls
  // ApplyEditorText itself.
  void HideEditor(bool) override { EditorOpen = false; }
  void ShowEditor() override { EditorOpen = true; }
  // Returns a point in the shape of a rectangle: x is in Left and y in Top, while Right and Bottom
  // stay 0. A cell from x = 64 to 128 gives Left = 96.
  TZtPixelRect Centre(int32_t c, int32_t r) const {
    const TZtPixelRect rc = CellRect(c, r);
    return {(rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2, 0, 0};
  }
  // Presses and releases at the same point with no move between, so the gesture cannot turn into a
  // drag.
  void Click(int32_t c, int32_t r) {
    const TZtPixelRect p = Centre(c, r);
    LeftMouseDown(p.Left, p.Top);
    LeftMouseUp(p.Left, p.Top);
  }
  testing::TFixedTextMetrics Metrics;
  std::vector<TZtGridPosition> Edits;
  std::vector<TZtGridValue> EditValues;
  bool EditorOpen = false;
};

// The focused row 3 is the anchor. Two presses down give rows 3 to 5, and one press up takes the
// bottom edge back to 4.
TEST(GridNavigation, ShiftArrowsMoveOneEdgeOfTheRange) {
  TNavGrid grid;
  ASSERT_TRUE(grid.FocusCell(2, 3));
  grid.KeyDown(TZtGridBase::gkDown, true, false);
  grid.KeyDown(TZtGridBase::gkDown, true, false);
  EXPECT_EQ(grid.SelectedRange(), ZtGridRect(2, 3, 2, 5));
  grid.KeyDown(TZtGridBase::gkUp, true, false);
  EXPECT_EQ(grid.SelectedRange(), ZtGridRect(2, 3, 2, 4));
  // The first of these two presses shrinks the range to row 3 alone; the second has no bottom edge
  // left to take back and moves the top edge to 2.
  grid.KeyDown(TZtGridBase::gkUp, true, false);
  grid.KeyDown(TZtGridBase::gkUp, true, false);
  EXPECT_EQ(grid.SelectedRange(), ZtGridRect(2, 2, 2, 3));
  // Extended upward from the focus: Shift+Down moves the top edge back.
  grid.KeyDown(TZtGridBase::gkDown, true, false);
  EXPECT_EQ(grid.SelectedRange(), ZtGridRect(2, 3, 2, 3));
  // The focus stayed on the anchor through all six key presses; only the range moved.
  EXPECT_EQ(grid.FocusedPosition(), (TZtGridPosition{2, 3}));
}

// The low window makes a scroll likely if the grid followed the moving edge, so the top index is
// read before the keys and compared afterwards.
TEST(GridNavigation, CtrlShiftDownReachesTheLastRowWithoutScrolling) {
  TNavGrid grid;
  grid.SetClientSize(300, 100);
  ASSERT_TRUE(grid.FocusCell(1, 1));
  const int32_t top = grid.TopIndex();
  grid.KeyDown(TZtGridBase::gkDown, true, true);
  EXPECT_EQ(grid.SelectedRange(), ZtGridRect(1, 1, 1, 9));
  EXPECT_EQ(grid.TopIndex(), top);
  // The second key widens the columns to 5, the last one, and must keep rows 1 to 9 from the first
  // key.
  grid.KeyDown(TZtGridBase::gkRight, true, true);
  EXPECT_EQ(grid.SelectedRange(), ZtGridRect(1, 1, 5, 9));
}

// A value outside the data area goes to its nearest edge: row -5 becomes 1, row 10 becomes 9,
// column 99 becomes 5. The other coordinate keeps its value from the starting cell (2, 3).
TEST(GridNavigation, RowAndColumnWritersAreClampedIntoTheDataArea) {
  struct TCase { bool IsRow; int32_t Value; TZtGridPosition Focus; };
  const std::vector<TCase> cases = {
      {true, -5, {2, 1}}, {true, 10, {2, 9}}, {true, 4, {2, 4}},
      {false, 0, {1, 3}}, {false, 99, {5, 3}},
  };
  for (const TCase& c : cases) {
    // A new grid for each case, so that none starts from the focus the previous one left.
    TNavGrid grid;
    ASSERT_TRUE(grid.FocusCell(2, 3));
    if (c.IsRow) grid.SetRow(c.Value);
    else grid.SetCol(c.Value);
    EXPECT_EQ(grid.FocusedPosition(), c.Focus) << c.IsRow << " " << c.Value;
    // Moving the focus this way also collapses the selection to the focused cell.
    EXPECT_EQ(grid.SelectedRange(), ZtGridRect(c.Focus.Col, c.Focus.Row, c.Focus.Col, c.Focus.Row));
  }
}

TEST(GridNavigation, RefusedAndFixedCellsKeepTheFocus) {
  TNavGrid grid;
  int asked = 0;
  // The handler vetoes through its ok argument. It refuses cell (2, 3) alone and counts how often
  // it is asked.
  grid.OnSelectCell = [&](TZtGridBase&, int32_t c, int32_t r, bool& ok) {
    ++asked;
    ok = !(c == 2 && r == 3);
  };
  ASSERT_TRUE(grid.FocusCell(2, 2));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(grid.FocusCell(2, 2));
  EXPECT_EQ(asked, 1); // not asked again for the focused cell
  // Down would lead to the refused cell (2, 3), so the focus has to stay where it was rather than
  // skip to row 4.
  grid.KeyDown(TZtGridBase::gkDown, false, false);
  EXPECT_EQ(grid.FocusedPosition(), (TZtGridPosition{2, 2}));
  // A click on a fixed cell focuses nothing.
  grid.Click(0, 4);
  EXPECT_EQ(grid.FocusedPosition(), (TZtGridPosition{2, 2}));
  // The handler would accept (3, 0), so the refusal comes from the grid itself: row 0 is fixed.
  EXPECT_FALSE(grid.FocusCell(3, 0));
}

TEST(GridNavigation, SelectedRangeWriterOrdersAndClampsAndFocusesTheTopLeft) {
  TNavGrid grid;
  std::vector<TZtGridRect> told;
  grid.OnSelectRange = [&](TZtGridBase&, const TZtGridRect& r) { told.push_back(r); };
  // Both axes are given in reverse and reach outside the grid. Columns 4 and -3 are ordered to
  // -3..4 and clamped to 1..4; rows 20 and 2 become 2..20 and then 2..9.
  grid.SetSelectedRange(ZtGridRect(4, 20, -3, 2));
  EXPECT_EQ(grid.SelectedRange(), ZtGridRect(1, 2, 4, 9));
  EXPECT_EQ(grid.FocusedPosition(), (TZtGridPosition{1, 2}));
  ASSERT_FALSE(told.empty());
  // Only the last notification is compared, so the writer may report intermediate ranges on the
  // way.
  EXPECT_EQ(told.back(), ZtGridRect(1, 2, 4, 9));
  grid.SelectAll();
  EXPECT_EQ(grid.SelectedRange(), ZtGridRect(1, 1, 5, 9));
  // Clearing the selection also drops the focus; (-1, -1) stands for no focused cell.
  grid.SelectNone();
  EXPECT_FALSE(grid.SelectedRange().ValidSelection());
  EXPECT_EQ(grid.FocusedPosition(), (TZtGridPosition{-1, -1}));
}

// One move straight from (2, 2) to (4, 5) is enough: the range spans the pressed cell and the cell
// under the mouse, whatever lies between. Releasing ends the selecting state.
TEST(GridNavigation, MouseDragExtendsTheSelection) {
  TNavGrid grid;
  const TZtPixelRect a = grid.Centre(2, 2);
  const TZtPixelRect b = grid.Centre(4, 5);
  grid.LeftMouseDown(a.Left, a.Top);
  grid.MouseMove(b.Left, b.Top, true);
  EXPECT_EQ(grid.SelectedRange(), ZtGridRect(2, 2, 4, 5));
  grid.LeftMouseUp(b.Left, b.Top);
  EXPECT_FALSE(grid.Selecting());
}

// Drags the handle of the focused cell (1, 1) to a cell and releases it there.
void DragHandleTo(TNavGrid& Grid, int32_t Col, int32_t Row) {
  // The handle has to be showing before this is called, which the caller asserts first.
  const TZtPixelRect handle = Grid.DragCopySelectionArea();
  // A fatal assertion leaves only this helper, not the calling test, which then goes on to its own
  // checks. Such assertions also require a function that returns void.
  ASSERT_EQ(Grid.LeftMouseDown((handle.Left + handle.Right) / 2, (handle.Top + handle.Bottom) / 2),
            TZtGridBase::mcCross);
  const TZtPixelRect p = Grid.Centre(Col, Row);
  Grid.MouseMove(p.Left, p.Top, true);
  Grid.LeftMouseUp(p.Left, p.Top);
}

// The longer way from the start decides the direction, and a tie goes down the column. The cell
// under the mouse at release therefore need not belong to the copy: a release over (4, 2) fills
// (2, 1) to (4, 1).
TEST(GridNavigation, DragCopyConstrainedToARowOrAColumn) {
  struct TCase { int32_t Col, Row; TZtGridRect Copied; };
  const std::vector<TCase> cases = {
      {4, 2, ZtGridRect(1, 1, 4, 1)}, // three right, one down: along the row
      {3, 3, ZtGridRect(1, 1, 1, 3)}, // two and two: down the column
      {1, 1, TZtGridRect{}},           // released over the start: nothing
  };
  for (const TCase& c : cases) {
    TNavGrid grid;
    // Adds the option to the ones already set instead of replacing them.
    grid.SetOptions(grid.Options() | GridOptionBit(loDragCopyCellContents));
    grid.SetDragCopyDirections(0b111);
    grid.GetCell(1, 1).SetValue(int32_t{7});
    ASSERT_TRUE(grid.FocusCell(1, 1));
    ASSERT_TRUE(grid.DragHandleShown());
    DragHandleTo(grid, c.Col, c.Row);
    EXPECT_FALSE(grid.DragCopying());
    // Walks the whole data area rather than the target range, so a copy that spills into other
    // cells is caught too.
    for (int32_t col = 1; col < 6; ++col)
      for (int32_t row = 1; row < 10; ++row) {
        // The empty rectangle of the third case is no valid selection, so there the source cell
        // alone is expected to hold 7.
        const bool inCopy = c.Copied.ValidSelection() && col >= c.Copied.Left &&
                            col <= c.Copied.Right && row >= c.Copied.Top && row <= c.Copied.Bottom;
        const bool seven = SameCellValue(grid.GetCell(col, row).Value(), int32_t{7});
        EXPECT_EQ(seven, inCopy || (col == 1 && row == 1)) << c.Col << "," << c.Row << ": " << col << "," << row;
      }
    // After a copy the selection covers source and target together. Without a copy there must be
    // no edit event either.
    if (c.Copied.ValidSelection()) EXPECT_EQ(grid.SelectedRange(), c.Copied);
    else EXPECT_TRUE(grid.Edits.empty());
  }
}

TEST(GridNavigation, WheelStepsOneRowPerNotification) {
  TNavGrid grid;
  ASSERT_TRUE(grid.FocusCell(2, 2));
  // Three notches of 120 arrive in one notification and still move the focus by a single row, from
  // 2 to 3.
  EXPECT_TRUE(grid.MouseWheel(-360));
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_TRUE(grid.MouseWheel(120));
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_FALSE(grid.MouseWheel(0));

  // Without selecting the wheel scrolls and the arrows change nothing.
  TNavGrid still;
  // The smaller window leaves rows outside the view, so that the wheel has something to scroll to.
  still.SetClientSize(300, 100);
  still.SetOptions(still.Options() & ~GridOptionBit(loSelecting));
  EXPECT_TRUE(still.MouseWheel(-120));
  EXPECT_EQ(still.TopIndex(), 2);
  still.KeyDown(TZtGridBase::gkDown, false, false);
  // Nothing was ever focused in this grid, and the arrow key must not change that.
  EXPECT_EQ(still.FocusedPosition(), (TZtGridPosition{-1, -1}));
}

// Four cells are selected but three events are expected. Clearing a spin cell stores 0, which is
// no change for (2, 2), while the empty cell (3, 1) still reports its clearing.
TEST(GridNavigation, DeleteClearsEachSelectedCellButUnchangedSpinCells) {
  TNavGrid grid;
  grid.GetCell(2, 1).SetValue(std::string("a"));
  grid.GetCell(2, 2).SetFormat(lfSpin); // holds 0 already
  grid.GetCell(3, 2).SetFormat(lfSpin);
  grid.GetCell(3, 2).SetValue(int32_t{4});
  grid.SetSelectedRange(ZtGridRect(2, 1, 3, 2));
  grid.KeyDown(TZtGridBase::gkDelete, false, false);
  EXPECT_EQ(grid.Edits.size(), 3u); // (2,1), (3,1), (3,2); the spin cell at 0 stays silent
  EXPECT_EQ(GridValueText(grid.GetCell(2, 1).Value()), "");
  // A spin cell is cleared to the number 0, not to an empty text.
  EXPECT_TRUE(SameCellValue(grid.GetCell(3, 2).Value(), int32_t{0}));
}

TEST(GridNavigation, ColumnBorderDragSetsAFixedWidth) {
  TNavGrid grid;
  // Taken before the drag, so that its width is the old one that the result is compared with.
  const TZtPixelRect r = grid.CellRect(2, 0);
  // A border is found a few pixels beside its exact position; -1 means that there is none at the
  // point.
  EXPECT_EQ(grid.ColumnBorderAt(r.Right + 2, 5), 2);
  EXPECT_EQ(grid.ColumnBorderAt(r.Right + 2, 40), -1); // below the headers
  EXPECT_EQ(grid.LeftMouseDown(r.Right + 2, 5), TZtGridBase::mcHSplit);
  grid.MouseMove(r.Right + 22, 5, true);
  grid.LeftMouseUp(r.Right + 22, 5);
  // The width changes by the way from press to release, 22 - 2 = 20, so grabbing two pixels off
  // the border does not make the column jump.
  EXPECT_EQ(grid.GetColumn(2).Width(), r.Width() + 20);
  EXPECT_EQ(grid.GetColumn(2).AutoSize(), asFixedSize);
  EXPECT_EQ(grid.ResizingColumn(), -1);
  const TZtPixelRect row = grid.CellRect(0, 3);
  EXPECT_EQ(grid.RowBorderAt(10, row.Bottom - 1), 3);
}

TEST(GridNavigation, CheckBoxClickStoresTheNegatedBooleanReading) {
  TNavGrid grid;
  grid.GetCell(2, 2).SetFormat(lfCheckBox);
  grid.GetCell(2, 2).SetValue(int32_t{1});
  grid.Click(2, 2);
  // The first click also focuses the cell, yet it yields a single event: moving the focus is no
  // edit.
  ASSERT_EQ(grid.Edits.size(), 1u);
  // Read through the boolean conversion, so the test does not depend on the type stored in place
  // of the integer 1. The two clicks take the reading from true to false and back.
  EXPECT_FALSE(GridValueToBoolean(grid.GetCell(2, 2).Value()));
  grid.Click(2, 2);
  EXPECT_TRUE(GridValueToBoolean(grid.GetCell(2, 2).Value()));
}

TEST(GridEditor, NumericCellTextsAndCharacters) {
  TNavGrid grid;
  TZtCell& cell = grid.GetCell(2, 2);
  cell.SetFormat(lfNumeric);
  cell.FloatFormat().SetFormat(ffFixed);
  cell.FloatFormat().SetDigits(2);
  cell.SetValue(3.14159);
  ASSERT_TRUE(grid.FocusCell(2, 2));
  // The flag chooses between the text formatted to two digits and the full value, so that editing
  // need not lose the digits the cell hides.
  EXPECT_EQ(GridEditorText(cell, false), "3.14");
  EXPECT_EQ(GridEditorText(cell, true), "3.14159");
  // The last argument is the decimal separator. Backspace has to pass as well, or typed digits
  // could not be removed.
  for (char32_t ok : {U'7', U'-', U'+', U'.', U'\b'}) EXPECT_TRUE(GridEditIsValidChar(grid, ok, '.'));
  for (char32_t bad : {U'e', U'a', U'\r', U'\u0416'}) EXPECT_FALSE(GridEditIsValidChar(grid, bad, '.'));
  EXPECT_TRUE(GridEditIsValidChar(grid, U',', ','));
  // The check follows the focused cell: once the focus is on a cell without numeric format, the
  // letter e is accepted.
  ASSERT_TRUE(grid.FocusCell(3, 2));
  EXPECT_TRUE(GridEditIsValidChar(grid, U'e', '.'));
}

TEST(GridEditor, AcceptedTextsNeverRaiseAfterTheEditorClosed) {
  struct TCase { TZtFormat Format; std::string Text; TZtGridValue Held; };
  // A general cell expects an integer for whole numbers, so "1e5" gives 100000, but 3000000000
  // exceeds the 32-bit limit of 2147483647 and is expected as a floating-point value. A numeric
  // cell expects floating point even for "12".
  const std::vector<TCase> cases = {
      {lfGeneral, "1e5", int32_t{100000}},
      {lfGeneral, "3000000000", 3000000000.0},
      {lfGeneral, "2.5", 2.5},
      {lfGeneral, "12", int32_t{12}},
      {lfNumeric, "12", 12.0},
      {lfGeneral, "abc", std::string("abc")},
  };
  for (const TCase& c : cases) {
    TNavGrid grid;
    grid.GetCell(2, 2).SetFormat(c.Format);
    ASSERT_TRUE(grid.FocusCell(2, 2));
    EXPECT_NO_THROW(grid.ApplyEditorText(c.Text)) << c.Text;
    EXPECT_TRUE(SameCellValue(grid.GetCell(2, 2).Value(), c.Held)) << c.Text;
    EXPECT_EQ(grid.Edits.size(), 1u) << c.Text;
  }
}

TEST(GridEditor, ComboCellCompletesFromItsItems) {
  TNavGrid grid;
  grid.GetCell(2, 2).SetFormat(lfComboBox);
  grid.OnSelectDropDownCell = [](TZtGridBase&, int32_t, int32_t, std::vector<std::string>& items) {
    items = {"Steel", "Stainless"};
  };
  ASSERT_TRUE(grid.FocusCell(2, 2));
  TZtAutoCompletion done;
  // Both items start with "st", regardless of case, and the first in list order wins.
  ASSERT_TRUE(GridAutoComplete(grid, "st", done));
  EXPECT_EQ(done.Text, "Steel");
  // The added part "eel" is selected, from position 2 with length 3, so that the next typed
  // character replaces it.
  EXPECT_EQ(done.SelStart, 2);
  EXPECT_EQ(done.SelLength, 3);
  ASSERT_TRUE(GridAutoComplete(grid, "sta", done));
  EXPECT_EQ(done.Text, "Stainless");
  EXPECT_FALSE(GridAutoComplete(grid, "x", done));
  // Every item starts with an empty text, so this has to be refused explicitly.
  EXPECT_FALSE(GridAutoComplete(grid, "", done));
}

TEST(GridEditor, EnterStoresAndMovesDownEscapeKeepsTheCell) {
  TNavGrid grid;
  ASSERT_TRUE(grid.FocusCell(2, 2));
  grid.ShowEditor();
  grid.HideEditor(true);
  // HideEditor stores nothing in TNavGrid, so the text is handed over separately before Enter is
  // sent.
  grid.ApplyEditorText("5");
  grid.KeyDown(TZtGridBase::gkEnter, false, false);
  EXPECT_TRUE(SameCellValue(grid.GetCell(2, 2).Value(), int32_t{5}));
  EXPECT_EQ(grid.Row(), 3);
  // With forwarding off, Enter leaves the focus in row 3.
  grid.SetRowForwarding(false);
  grid.KeyDown(TZtGridBase::gkEnter, false, false);
  EXPECT_EQ(grid.Row(), 3);
}

TEST(GridEditor, ListItemsKeepTheirWholeText) {
  const std::string longItem(300, 'x');
  // An item of 300 characters must come back uncut. An empty list text still gives one item, not
  // none.
  const std::vector<std::string> items = SplitListItems("a,bb," + longItem);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], "a");
  EXPECT_EQ(items[2], longItem);
  EXPECT_EQ(SplitListItems("").size(), 1u);
}

TEST(GridEditor, DroppedListHeightAndPlacement) {
  const TZtPixelRect button{500, 300, 516, 320};
  // The list is right-aligned with the button, 516 - 100 = 416. Twenty items are cut to eight
  // visible rows: 8 × 16 + 2 = 130. An empty list keeps the height of one row, 16 + 2 = 18.
  EXPECT_EQ(GridDropDownRect(button, 20, 16, 100, 1000), (TZtPixelRect{416, 320, 516, 320 + 130}));
  EXPECT_EQ(GridDropDownRect(button, 0, 16, 100, 1000).Height(), 18);
  // Near the screen's bottom it opens above the button.
  EXPECT_EQ(GridDropDownRect(button, 3, 16, 100, 340), (TZtPixelRect{416, 300 - 50, 516, 300}));
  EXPECT_EQ(GridEditRect({10, 20, 74, 44}), (TZtPixelRect{14, 22, 71, 41}));
}

// An editor opened by typing gives Left and Right back to the grid once the caret is at that end
// of the text, while F2 editing keeps Left even there. Page Down goes to the grid in both modes;
// Delete stays with the editor.
TEST(GridEditor, EditorHandsKeysToTheGridAtTheTextEnds) {
  const TZtEditCaret start{0, 0, 0, 4};
  const TZtEditCaret middle{2, 2, 0, 4};
  EXPECT_FALSE(GridEditKeyToGrid(TZtGridBase::gkLeft, false, true, start));  // F2 editing
  EXPECT_TRUE(GridEditKeyToGrid(TZtGridBase::gkLeft, false, false, start));  // typed
  EXPECT_FALSE(GridEditKeyToGrid(TZtGridBase::gkLeft, false, false, middle));
  EXPECT_TRUE(GridEditKeyToGrid(TZtGridBase::gkLeft, true, false, middle));
  EXPECT_TRUE(GridEditKeyToGrid(TZtGridBase::gkRight, false, false, {4, 4, 0, 4}));
  EXPECT_TRUE(GridEditKeyToGrid(TZtGridBase::gkPageDown, false, true, middle));
  EXPECT_FALSE(GridEditKeyToGrid(TZtGridBase::gkDelete, false, false, middle));
}

TEST(GridEditor, ListSearchRestartsAfterTwoSeconds) {
  const std::vector<std::string> items = {"Alu", "Steel", "Stainless"};
  TZtListSearch search;
  // Keys within the time limit add up regardless of case: "s" and "sT" find Steel, "sTa" finds
  // Stainless. The last key comes 2100 ms after the one before and starts over with "a", which
  // finds Alu.
  EXPECT_EQ(search.Key(U's', 0, items), 1);
  EXPECT_EQ(search.Key(U'T', 500, items), 1);
  EXPECT_EQ(search.Key(U'a', 900, items), 2);
  EXPECT_EQ(search.Key(U'a', 3000, items), 0);
}

// A spin cell at (2, 2) holding 2, focused, with its own options.
struct TGridSpinFixture {
  // Format and value are written directly to the cell, which raises no edit event, so Edits is
  // empty when a test begins. The timer callback only notes the interval; the tests call TimerTick
  // themselves.
  explicit TGridSpinFixture(const TZtGridSpinButtonOptions& Options) : Spin(Grid) {
    Grid.SetSpinButtonOptions(Options);
    Grid.GetCell(2, 2).SetFormat(lfSpin);
    Grid.GetCell(2, 2).SetValue(int32_t{2});
    Grid.FocusCell(2, 2);
    Spin.StartTimer = [this](int32_t ms) { Intervals.push_back(ms); };
  }
  double Value() const { return GridValueToDouble(Grid.GetCell(2, 2).Value()); }
  // Declared before Spin because members are built in this order and Spin is constructed from the
  // grid.
  TNavGrid Grid;
  TZtGridSpinLogic Spin;
  std::vector<int32_t> Intervals;
};

TEST(GridSpin, ClickAndDragSteps) {
  TZtGridSpinButtonOptions options;
  options.Increment = 0.5;
  TGridSpinFixture click(options);
  // The first argument is the vertical position within a height of 21: 2 hits the upper half, 10
  // the centre band and 18 the lower half. Press and release together make one step, from 2 to
  // 2.5.
  click.Spin.MouseDown(2, 21); // upper half
  click.Spin.MouseUp();
  EXPECT_DOUBLE_EQ(click.Value(), 2.5);
  EXPECT_EQ(click.Grid.Edits.size(), 1u);

  options.Increment = 1;
  TGridSpinFixture drag(options);
  drag.Spin.SetPixelPerInc(2);
  drag.Spin.SetPixelPerInc(0); // kept
  drag.Spin.SetPixelPerInc(-3);
  EXPECT_EQ(drag.Spin.PixelPerInc(), 2);
  drag.Spin.MouseDown(10, 21); // the centre band
  ASSERT_EQ(drag.Spin.Pressed(), TZtGridSpinLogic::spCentre);
  // Ten pixels up at two pixels per increment are five steps, so 2 becomes 7.
  drag.Spin.MouseMove(0, 500, 1000);
  EXPECT_EQ(drag.Spin.Increments(), 5);
  drag.Spin.MouseUp();
  EXPECT_DOUBLE_EQ(drag.Value(), 7);
}

TEST(GridSpin, MaximumStopsTheValue) {
  TZtGridSpinButtonOptions options;
  options.Min = 0;
  options.Max = 10;
  TGridSpinFixture f(options);
  f.Spin.MouseDown(10, 21);
  // Thirty pixels up would lead to 32; the value stops at the maximum, and the release must not
  // add to it.
  f.Spin.MouseMove(-20, 500, 1000);
  EXPECT_DOUBLE_EQ(f.Value(), 10);
  f.Spin.MouseUp();
  EXPECT_DOUBLE_EQ(f.Value(), 10);
}

TEST(GridSpin, WithoutIntermediateEventsOneEventAtRelease) {
  TZtGridSpinButtonOptions options;
  options.WantIntermediateEvents = false;
  TGridSpinFixture f(options);
  f.Spin.MouseDown(10, 21);
  // Six pixels up give 2 + 6 = 8. The cell shows this at once, while the event waits for the
  // release.
  f.Spin.MouseMove(4, 500, 1000);
  EXPECT_DOUBLE_EQ(f.Value(), 8); // shown
  EXPECT_TRUE(f.Grid.Edits.empty());
  f.Spin.MouseUp();
  EXPECT_EQ(f.Grid.Edits.size(), 1u);
  EXPECT_DOUBLE_EQ(f.Value(), 8);

  TGridSpinFixture back(options);
  back.Spin.MouseDown(10, 21);
  back.Spin.MouseMove(4, 500, 1000);
  // Back at the starting height the count is 0 again, so the release finds nothing changed and
  // reports nothing.
  back.Spin.MouseMove(10, 500, 1000);
  back.Spin.MouseUp();
  EXPECT_TRUE(back.Grid.Edits.empty());
  EXPECT_DOUBLE_EQ(back.Value(), 2);
}

TEST(GridSpin, HoldingAHalfRepeatsAfter400ThenEvery100Ms) {
  TGridSpinFixture f(TZtGridSpinButtonOptions{});
  f.Spin.MouseDown(18, 21); // lower half
  // The press itself makes the first step and asks for the long delay. Each of the seven ticks
  // makes another step and asks for a new 100 ms interval, which gives eight steps, eight events
  // and eight intervals.
  ASSERT_EQ(f.Intervals, (std::vector<int32_t>{400}));
  for (int i = 0; i < 7; ++i) f.Spin.TimerTick(); // 400 ms + 6 × 100 ms
  f.Spin.MouseUp();
  EXPECT_EQ(f.Intervals.size(), 8u);
  EXPECT_EQ(f.Intervals.back(), 100);
  EXPECT_DOUBLE_EQ(f.Value(), 2 - 8);
  EXPECT_EQ(f.Grid.Edits.size(), 8u);
}

TEST(GridSpin, DragWrapsAtTheScreenEdges) {
  TGridSpinFixture f(TZtGridSpinButtonOptions{});
  int32_t cursorLine = -1;
  // Notes the requested line instead of moving the real cursor.
  f.Spin.SetCursorScreenY = [&](int32_t y) { cursorLine = y; };
  f.Spin.MouseDown(10, 21);
  // The cursor reached the top line 10 pixels up: it jumps two lines above the bottom and the
  // screen height is added, so the count goes on (the two lines of the jump count as steps).
  f.Spin.MouseMove(0, 0, 800);
  EXPECT_EQ(cursorLine, 798);
  // After the jump, position 798 counts as 798 - 800 = -2, so the distance from the press at 10 is
  // 12.
  EXPECT_EQ(f.Spin.Increments(), 12);
  // Position 793 counts as 793 - 800 = -7, which makes 17 increments.
  f.Spin.MouseMove(798 - 5, 793, 800);
  EXPECT_EQ(f.Spin.Increments(), 17);
}

TEST(GridSpin, NonNumericCellDoesNotSpin) {
  TGridSpinFixture f(TZtGridSpinButtonOptions{});
  // Replaces the fixture's spin format and number, so the spin call meets a text it cannot count
  // with. It has to leave the text alone and must not enter the spinning state.
  f.Grid.GetCell(2, 2).SetFormat(lfGeneral);
  f.Grid.GetCell(2, 2).SetValue(std::string("abc"));
  f.Grid.SpinCellValue(3, false);
  EXPECT_EQ(GridValueText(f.Grid.GetCell(2, 2).Value()), "abc");
  EXPECT_FALSE(f.Grid.Spinning());
}

TEST(GridCellButton, ClickStoresOnlyAChangedValue) {
  TNavGrid grid;
  grid.GetCell(2, 2).SetFormat(lfButton);
  grid.GetCell(2, 2).SetValue(std::string("old"));
  ASSERT_TRUE(grid.FocusCell(2, 2));
  // Neither a click without a handler nor one whose handler leaves the value alone may raise an
  // edit event.
  grid.CellButtonClick(); // no handler
  grid.OnCellButton = [](TZtGridBase&, int32_t, int32_t, TZtGridValue&) {};
  grid.CellButtonClick();
  EXPECT_TRUE(grid.Edits.empty());
  grid.OnCellButton = [](TZtGridBase&, int32_t, int32_t, TZtGridValue& v) { v = std::string("new"); };
  grid.CellButtonClick();
  ASSERT_EQ(grid.Edits.size(), 1u);
  EXPECT_EQ(GridValueText(grid.GetCell(2, 2).Value()), "new");
}

} // namespace
} // namespace hulvane

namespace hulvane {
namespace {

// With columns hidden to the right, the border of the last fully visible column cannot be grabbed
// but the one before it can. Once the window shows all ten columns, every data column's border can
// be, including the last.
TEST(GridNavigation, LastFullyVisibleColumnBorderIsGrabbedOnlyWhenAllColumnsShow) {
  TNavGrid grid;
  grid.SetColCount(10);
  grid.SetClientSize(300, 200);
  grid.Resized();
  const int32_t right = grid.RightIndex();
  // Makes sure that column 9 is out of view and that a data column lies left of the one tested;
  // otherwise the next two checks would prove nothing.
  ASSERT_GT(right, 1);
  ASSERT_LT(right, 9);
  EXPECT_EQ(grid.ColumnBorderAt(grid.CellRect(right, 0).Right, 5), -1);
  EXPECT_EQ(grid.ColumnBorderAt(grid.CellRect(right - 1, 0).Right, 5), right - 1);
  grid.SetClientSize(1000, 200);
  grid.Resized();
  for (int32_t c = 1; c < 10; ++c) EXPECT_EQ(grid.ColumnBorderAt(grid.CellRect(c, 0).Right, 5), c);
}

} // namespace
} // namespace hulvane
