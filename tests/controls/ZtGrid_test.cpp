/*
 * Drives a TZtGridBase through a subclass that needs no real window, and checks cell values, the
 * row and column model, edit events and pixel layout. Direct SetValue calls convert by the cell's
 * format, while SetCellValue, MultiCellEntry and Clear also raise the edit events, whose handlers
 * may replace the value. The expected numbers rest on the default grid: 7 by 7 cells, 64 pixels
 * wide and 24 high, with row 0 and column 0 as headers. Scrolling tests set the client size and
 * call Resized before they read indexes or rectangles. No state is shared between tests.
 */
#include "controls/ZtGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "support/FixedTextMetrics.h"

namespace hulvane {
namespace {

// A grid with a window of a given client size, fixed-width text (4 pixels a character, 16 a
// line), and its display calls counted.
class TTestGrid : public TZtGridBase {
public:
  // The pointer is handed over in the body, once Metrics has been constructed; it points into this
  // object, so the grid must stay where it is built.
  explicit TTestGrid(int charWidth = 4) : Metrics(charWidth, 16) { SetTextMetrics(&Metrics); }
  bool HandleAllocated() const override { return true; }
  void Repaint() override { ++Repaints; }
  void HideEditor(bool) override { ++EditorHides; }
  testing::TFixedTextMetrics Metrics;
  int Repaints = 0;
  int EditorHides = 0;
};

// Given is what is entered, Held the value with its exact type after conversion, and Shown the
// display text, which also labels a failing case.
struct TGridCellCase {
  TZtFormat Format;
  TZtGridValue Given;
  TZtGridValue Held;
  std::string Shown;
};

TEST(GridCell, EnteredValuesAreConvertedByTheCellFormat) {
  // Held and Shown can differ: a Boolean cell given "1" keeps the integer 1 yet shows "True",
  // while "yes" becomes false. 16777217 is 2^24 + 1, the first whole number a single-precision
  // float cannot hold; it is expected to stay a double although it would fit int32_t.
  const std::vector<TGridCellCase> cases = {
      {lfGeneral, std::string("1.0"), int32_t{1}, "1"},
      {lfGeneral, std::string("1.5"), 1.5, "1.5"},
      {lfGeneral, std::string("abc"), std::string("abc"), "abc"},
      {lfText, std::string("12"), std::string("12"), "12"},
      {lfNumeric, std::string("abc"), int32_t{0}, "0"},
      {lfNumeric, TZtGridValue{}, int32_t{0}, "0"},
      {lfBoolean, std::string("true"), true, "True"},
      {lfBoolean, std::string("yes"), false, "False"},
      {lfBoolean, std::string("1"), int32_t{1}, "True"},
      {lfGeneral, int32_t{5}, int32_t{5}, "5"},
      // Only an exact whole number of the 32-bit range becomes an integer.
      {lfGeneral, std::string("2.000001"), 2.000001, "2.000001"},
      {lfGeneral, std::string("3000000000"), 3000000000.0, "3000000000"},
      {lfGeneral, std::string("16777217"), 16777217.0, "16777217"},
      {lfGeneral, std::string("-7"), int32_t{-7}, "-7"},
  };
  for (const TGridCellCase& c : cases) {
    TTestGrid grid;
    TZtCell& cell = grid.GetCell(1, 1);
    // The format goes in before the value, because it decides the conversion made on entry.
    cell.SetFormat(c.Format);
    cell.SetValue(c.Given);
    SCOPED_TRACE(c.Shown);
    // index() names the variant alternative held, so a wrong type, such as 1.0 for the integer 1,
    // is reported apart from a wrong value.
    EXPECT_EQ(cell.Value().index(), c.Held.index());
    EXPECT_TRUE(cell.Value() == c.Held);
    EXPECT_EQ(cell.ValueAsString(), c.Shown);
  }
}

TEST(GridCell, FixedFloatFormatShowsIntegersWithDigits) {
  TTestGrid grid;
  TZtCell& cell = grid.GetCell(2, 2);
  cell.SetValue(int32_t{5});
  // The format changes after the value is stored, so the text must be built from the current
  // settings: the integer 5 with three digits reads "5.000".
  cell.FloatFormat().SetFormat(ffFixed);
  cell.FloatFormat().SetDigits(3);
  EXPECT_EQ(cell.ValueAsString(), "5.000");
  EXPECT_EQ(cell.TextAlignment(), laRightJustify);
  // Default alignment follows the value held, not the format: replacing the number by a word moves
  // the cell from right to left.
  cell.SetValue(std::string("abc"));
  EXPECT_EQ(cell.TextAlignment(), laLeftJustify);
}

TEST(GridCell, SameCellValueComparesNumbersWithNumberTexts) {
  // Texts are compared as numbers when the other side is a number, so the integer 5 equals both
  // "5" and 5.0. A text that is no number equals neither a number nor a Boolean.
  EXPECT_TRUE(SameCellValue(int32_t{5}, std::string("5")));
  EXPECT_TRUE(SameCellValue(int32_t{5}, 5.0));
  EXPECT_FALSE(SameCellValue(int32_t{5}, std::string("five")));
  EXPECT_FALSE(SameCellValue(std::string("a"), true));
  EXPECT_TRUE(SameCellValue(std::string("a"), std::string("a")));
}

TEST(GridModel, CountsSizesAndFixedCounts) {
  TTestGrid grid;
  EXPECT_EQ(grid.ColCount(), 7);
  EXPECT_EQ(grid.RowCount(), 7);
  // Fixed counts are capped by the real counts: 9 fixed columns become 7. The cap also works
  // later, when shrinking to 2 rows pulls 3 fixed rows down to 2.
  grid.SetFixedColumns(9);
  EXPECT_EQ(grid.FixedColumns(), 7);
  grid.SetFixedColumns(1);
  grid.SetFixedRows(3);
  grid.SetRowCount(2);
  EXPECT_EQ(grid.FixedRows(), 2);

  // Heights and widths have a floor of 4 pixels, so 2 becomes 4.
  grid.GetRow(1).SetHeight(2);
  EXPECT_EQ(grid.GetRow(1).Height(), 4);
  TZtColumn& column = grid.GetColumn(2);
  // A column's own minimum raises the floor: 10 becomes 30. With the minimum at -1 the general
  // floor applies again, and 1 becomes 4.
  column.SetMinimumWidth(30);
  column.SetWidth(10);
  EXPECT_EQ(column.Width(), 30);
  column.SetMinimumWidth(-1);
  column.SetWidth(1);
  EXPECT_EQ(column.Width(), 4);
}

TEST(GridModel, NegativeCountsAreTakenAsNone) {
  TTestGrid grid;
  grid.SetColCount(-3);
  EXPECT_EQ(grid.ColCount(), 0);
  grid.SetColCount(4);
  grid.SetRowCount(-1);
  EXPECT_EQ(grid.RowCount(), 0);
  EXPECT_EQ(grid.ColCount(), 4);
}

TEST(GridModel, UnchangedSizeLeavesTheEditorOpen) {
  TTestGrid grid;
  // Setting the count it already has must return before the editor is hidden; the real change from
  // 7 to 8 hides it exactly once.
  grid.SetColCount(7);
  EXPECT_EQ(grid.EditorHides, 0);
  grid.SetColCount(8);
  EXPECT_EQ(grid.EditorHides, 1);
}

TEST(GridModel, InsertAndDeleteRowsAndColumns) {
  TTestGrid grid;
  grid.GetCell(2, 3).SetValue(std::string("x"));
  // An index equal to the count appends, so 7 is valid in a grid of 7 rows. With 8 rows, -1 and 9
  // lie outside 0 to 8, give nullptr and change nothing.
  EXPECT_NE(grid.InsertRow(grid.RowCount()), nullptr);
  EXPECT_EQ(grid.RowCount(), 8);
  EXPECT_EQ(grid.InsertRow(-1), nullptr);
  EXPECT_EQ(grid.InsertRow(9), nullptr);
  EXPECT_EQ(grid.RowCount(), 8);

  // The marker "x" starts at (2,3). A row inserted at 2 moves it to (2,4), a column at 0 to (3,4);
  // the two deletions undo this in turn. Deleting row 99 is ignored, which leaves 8 rows.
  grid.InsertRow(2);
  EXPECT_TRUE(grid.GetCell(2, 4).Value() == TZtGridValue{std::string("x")});
  grid.InsertColumn(0);
  EXPECT_EQ(grid.ColCount(), 8);
  EXPECT_TRUE(grid.GetCell(3, 4).Value() == TZtGridValue{std::string("x")});
  grid.DeleteColumn(0);
  grid.DeleteRow(2);
  EXPECT_TRUE(grid.GetCell(2, 3).Value() == TZtGridValue{std::string("x")});
  grid.DeleteRow(99);
  EXPECT_EQ(grid.RowCount(), 8);

  grid.SetFocusedPosition({3, 4});
  // Focus is kept as a position, not tied to a cell: removing a row above it leaves (3,4)
  // unchanged although other contents have moved there.
  grid.DeleteRow(1);
  EXPECT_EQ(grid.FocusedPosition(), (TZtGridPosition{3, 4}));
  // Cells must know their new column after the shifts. Last() is the last column, 6, while First()
  // skips the header column and answers 1.
  EXPECT_EQ(grid.GetRow(grid.RowCount() - 1).Last().Col(), grid.ColCount() - 1);
  EXPECT_EQ(grid.GetRow(2).First().Col(), 1);
}

TEST(GridModel, HeaderCellsTakeTheFixedSettings) {
  TTestGrid grid;
  EXPECT_EQ(grid.GetCell(3, 0).Alignment(), laCentre);
  EXPECT_EQ(grid.GetCell(0, 3).Alignment(), laCentre);
  EXPECT_EQ(grid.GetCell(3, 3).Alignment(), laDefault);
  // The new row 0 takes over the header role, so its cells must get the centred alignment too.
  grid.InsertRow(0);
  EXPECT_EQ(grid.GetCell(3, 0).Alignment(), laCentre);
}

TEST(GridModel, FailuresNameTheirPlace) {
  TTestGrid grid;
  // An unmatched EndUpdate must throw without leaving the update count off balance, hence the
  // check of UpdatingCells afterwards.
  ExpectMessage("TZtGrid.EndUpdate - Mismatch between number of BeginUpdate and EndUpdate issues",
                [&] { grid.EndUpdate(); });
  EXPECT_FALSE(grid.UpdatingCells());
  // Messages give the column first and the row second; valid indexes run from 0 to 6.
  ExpectMessage("TZtCells.GetCell - Invalid cell location (7,2)", [&] { grid.GetCell(7, 2); });
  ExpectMessage("TZtCells.GetCell - Invalid cell location (0,-1)", [&] { grid.GetCell(0, -1); });
  ExpectMessage("TZtColumns.GetColumn - Column Index greater than number of Columns (ZtGrid)",
                [&] { grid.GetColumn(7); });
  EXPECT_THROW(grid.GetRow(7), std::out_of_range);
}

TEST(GridModel, RowWideSettingsReachTheDataCells) {
  TTestGrid grid;
  TZtRow& row = grid.GetRow(2);
  row.SetFormat(lfNumeric);
  EXPECT_EQ(grid.GetCell(1, 2).Format(), lfNumeric);
  EXPECT_EQ(grid.GetCell(0, 2).Format(), lfGeneral); // the header cell stays
  // Changes made through the row's FloatFormat are passed on to its cells at once. Cell (6,2)
  // never received a value, yet as a numeric cell it shows zero with three digits.
  row.FloatFormat().SetDigits(3);
  row.FloatFormat().SetFormat(ffFixed);
  EXPECT_EQ(grid.GetCell(6, 2).ValueAsString(), "0.000");
  // Giving a row a colour ends its cells' use of the parent colour.
  row.SetColor(clRed);
  EXPECT_FALSE(grid.GetCell(3, 2).ParentColor());
  EXPECT_EQ(row.Color(), clRed);
}

TEST(GridModel, AlternateRowColors) {
  TTestGrid grid;
  // Even data rows get the alternate colour and odd ones keep the parent's; removing the option
  // must restore ParentColor, not just the colour.
  grid.SetOptions(grid.Options() | GridOptionBit(loColorAlternateRows));
  EXPECT_TRUE(grid.GetCell(1, 1).ParentColor());
  EXPECT_FALSE(grid.GetCell(1, 2).ParentColor());
  EXPECT_EQ(grid.GetCell(1, 2).Color(), clAqua);
  grid.SetOptions(DefaultGridOptions);
  EXPECT_TRUE(grid.GetCell(1, 2).ParentColor());
}

TEST(GridEntry, EditEventAnswers) {
  TTestGrid grid;
  TZtCell& cell = grid.GetCell(1, 1);
  int events = 0;
  TZtGridValue answer = std::string("5");
  grid.OnEditCell = [&](TZtGridBase&, int32_t col, int32_t row, TZtGridValue& value) {
    ++events;
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 1);
    // The handler sees the converted value: the text "5" arrives as the integer 5. Its answer is
    // converted again, so answering with the text "5" still stores an integer.
    EXPECT_TRUE(value == TZtGridValue{int32_t{5}});
    value = answer;
  };
  grid.SetCellValue(&cell, std::string("5"));
  EXPECT_EQ(events, 1);
  EXPECT_TRUE(cell.Value() == TZtGridValue{int32_t{5}});
  answer = int32_t{6};
  // The cell already holds 5, yet the event fires: a general cell does not skip equal entries as a
  // spin cell does.
  grid.SetCellValue(&cell, int32_t{5});
  EXPECT_TRUE(cell.Value() == TZtGridValue{int32_t{6}});
  grid.SetCellValue(nullptr, int32_t{5}); // no cell: nothing
  EXPECT_EQ(events, 2);
}

TEST(GridEntry, SpinCellGivenItsClampedValueFiresNoEvent) {
  TTestGrid grid;
  TZtCell& cell = grid.GetCell(1, 1);
  cell.SetFormat(lfSpin);
  cell.SetValue(10.0);
  int events = 0;
  grid.OnEditCell = [&](TZtGridBase&, int32_t, int32_t, TZtGridValue&) { ++events; };
  grid.SetCellValue(&cell, 10.0);
  EXPECT_EQ(events, 0);
  // The text "10" counts as equal to the held 10.0, so no event is raised.
  grid.SetCellValue(&cell, std::string("10"));
  EXPECT_EQ(events, 0);
  grid.SetCellValue(&cell, 11.0);
  EXPECT_EQ(events, 1);

  // Focused, the cell's options clamp: 15 becomes 10, which the cell already holds.
  TZtGridSpinButtonOptions spin;
  spin.Max = 10;
  grid.SetSpinButtonOptions(spin);
  // The cell still holds 11 from the step above; it is brought to 10 before it gets the focus, and
  // the counter is then reset so that only the clamped entries count.
  grid.SetCellValue(&cell, 10.0);
  grid.SetFocusedPosition({1, 1});
  events = 0;
  grid.SetCellValue(&cell, 15.0);
  EXPECT_EQ(events, 0);
  // -4 is raised to the minimum of 0, which differs from the held 10, so this entry does fire.
  grid.SetCellValue(&cell, -4.0);
  EXPECT_EQ(events, 1);
  EXPECT_TRUE(cell.Value() == TZtGridValue{0.0});
}

TEST(GridModel, FocusSurvivesAChangeOfSizeWhenItsCellRemains) {
  TTestGrid grid;
  grid.SetFocusedPosition({3, 3});
  // Five columns still include column 3, so the focus stays. With three, the indexes end at 2 and
  // the focus falls back to the default position, which has no cell.
  grid.SetColCount(5);
  EXPECT_EQ(grid.FocusedPosition(), (TZtGridPosition{3, 3}));
  grid.SetColCount(3);
  EXPECT_EQ(grid.FocusedPosition(), (TZtGridPosition{}));
  EXPECT_EQ(grid.FocusedCell(), nullptr);
}

TEST(GridEntry, MultiCellEntryAndMultiEdit) {
  TTestGrid grid;
  grid.GetCell(1, 1).SetValue(int32_t{7});
  grid.SetFocusedPosition({1, 1});
  grid.MultiCellEntry(ZtGridRect(1, 1, 2, 2)); // option off: nothing
  // An untouched cell may be either empty or an empty text; both are accepted.
  EXPECT_TRUE(grid.GetCell(2, 2).Value() == TZtGridValue{std::string()} ||
              IsEmpty(grid.GetCell(2, 2).Value()));
  grid.SetOptions(grid.Options() | GridOptionBit(loAllowMultiCellEntry));
  int edits = 0;
  grid.OnEditCell = [&](TZtGridBase&, int32_t, int32_t, TZtGridValue&) { ++edits; };
  grid.MultiCellEntry(ZtGridRect(1, 1, 2, 2));
  // The 2 by 2 block gives four events, the focused source cell included.
  EXPECT_EQ(edits, 4);
  EXPECT_TRUE(grid.GetCell(2, 2).Value() == TZtGridValue{int32_t{7}});

  // With a multi-edit handler: one event with the whole block, spin values clamped first.
  grid.GetCell(3, 3).SetFormat(lfSpin);
  TZtGridSpinButtonOptions spin;
  spin.Min = 0;
  spin.Max = 5;
  grid.SetSpinButtonOptions(spin);
  int blocks = 0;
  grid.OnMultiEditCell = [&](TZtGridBase&, TZtGridDataGrid& block) {
    ++blocks;
    // The focused cell's 7 has already been cut to the maximum of 5 in the spin cell when the
    // handler sees the block, which it addresses in grid coordinates.
    EXPECT_TRUE(block.GetValue(3, 3) == TZtGridValue{5.0});
    block.SetValue(1, 3, std::string("changed"));
  };
  grid.SetFocusedPosition({1, 1});
  grid.MultiCellEntry(ZtGridRect(1, 3, 3, 3));
  EXPECT_EQ(blocks, 1);
  // The count stays at 4: the block event replaces the single-cell events, it does not add to
  // them.
  EXPECT_EQ(edits, 4);
  EXPECT_TRUE(grid.GetCell(3, 3).Value() == TZtGridValue{5.0});
  EXPECT_TRUE(grid.GetCell(2, 3).Value() == TZtGridValue{int32_t{7}});
  EXPECT_TRUE(grid.GetCell(1, 3).Value() == TZtGridValue{std::string("changed")});
}

TEST(GridEntry, ClearEmptiesDataCellsThroughTheEditRoad) {
  TTestGrid grid;
  grid.GetCell(1, 1).SetValue(int32_t{3});
  grid.GetCell(2, 1).SetFormat(lfNumeric);
  grid.GetCell(2, 1).SetValue(int32_t{4});
  grid.GetCell(0, 0).SetValue(std::string("head"));
  int edits = 0;
  grid.OnEditCell = [&](TZtGridBase&, int32_t, int32_t, TZtGridValue&) { ++edits; };
  grid.Clear();
  // One event per data cell, empty ones included: 6 columns by 6 rows. The cleared value still
  // passes through the format, so a numeric cell ends at 0 rather than an empty text.
  EXPECT_EQ(edits, 36);
  EXPECT_TRUE(grid.GetCell(1, 1).Value() == TZtGridValue{std::string()});
  EXPECT_TRUE(grid.GetCell(2, 1).Value() == TZtGridValue{int32_t{0}});
  EXPECT_TRUE(grid.GetCell(0, 0).Value() == TZtGridValue{std::string("head")});
}

TEST(GridDataGrid, BlockInGridCoordinates) {
  TZtGridDataGrid block;
  // The rectangle is left, top, right, bottom with both ends included, so columns 2 to 4 make
  // three. Reads outside it give Null.
  block.SetGrid(ZtGridRect(2, 3, 4, 5));
  EXPECT_EQ(block.ColumnCount(), 3);
  EXPECT_EQ(block.RightColumn(), 4);
  block.SetValue(4, 5, int32_t{9});
  block.SetValue(9, 9, int32_t{1}); // outside: ignored
  EXPECT_TRUE(IsNull(block.GetValue(1, 3)));
  EXPECT_TRUE(block.GetValue(4, 5) == TZtGridValue{int32_t{9}});
  // The arguments are the last column and row to keep, not counts: columns 2 and 3 remain. A last
  // column left of the block's first one throws.
  block.Truncate(3, 5);
  EXPECT_EQ(block.ColumnCount(), 2);
  EXPECT_TRUE(IsNull(block.GetValue(4, 5)));
  ExpectMessage("TZtGridDataGrid.Truncate - AMaxColumn is less than LeftColumn",
                [&] { block.Truncate(1, 1); });
  ExpectMessage("TZtGridDataGrid.SetTopRow - TopRow cannot be less than zero",
                [&] { block.SetTopRow(-1); });
  TZtGridDataGrid six;
  six.SetGrid(ZtGridRect(6, 0, 7, 1));
  ExpectMessage("TZtGridDataGrid.Truncate - AMaxColumn is less than LeftColumn",
                [&] { six.Truncate(5, 5); });
}

// ---- layout

TEST(GridLayout, AutoSizedColumnsShareTheExtraSpace) {
  TTestGrid grid; // 4 pixels a character
  grid.SetColCount(3);
  grid.SetRowCount(2);
  grid.GetCell(1, 1).SetValue(std::string(8, 'a'));  // 32 pixels
  grid.GetCell(2, 1).SetValue(std::string(13, 'b')); // 52 pixels
  grid.SetClientSize(64 + 40 + 60 + 101, 100);
  grid.SetOptions(grid.Options() | GridOptionBit(loAutoSizeColumns));
  // Each column first gets its text width plus 8: 40 and 60. The 101 spare pixels are split 50 and
  // 51, the odd one going to the last column, so 64 + 90 + 111 fills the 265 exactly.
  EXPECT_EQ(grid.GetColumn(1).Width(), 90);
  EXPECT_EQ(grid.GetColumn(2).Width(), 111);
}

TEST(GridLayout, MinimumSizeColumnGetsItsTextWidthDirectly) {
  TTestGrid grid;
  grid.SetColCount(3);
  grid.SetRowCount(2);
  grid.GetCell(1, 1).SetValue(std::string(5, 'a')); // 20 pixels
  grid.GetColumn(1).SetAutoSize(asMinimumSize);
  grid.GetColumn(2).SetAutoSize(asFixedSize);
  grid.SetClientSize(400, 100);
  grid.SetOptions(grid.Options() | GridOptionBit(loAutoSizeColumns));
  // 20 pixels of text plus 8; a minimum-size column takes no share of the spare width, and the
  // fixed one keeps its 64.
  EXPECT_EQ(grid.GetColumn(1).Width(), 28);
  EXPECT_EQ(grid.GetColumn(2).Width(), 64);
}

TEST(GridLayout, AutoSizedRowsAndControl) {
  TTestGrid grid;
  grid.SetRowCount(3);
  grid.GetCell(1, 2).SetFormat(lfTextMultiline);
  grid.GetCell(1, 2).SetValue(std::string(50, 'x') + " " + std::string(50, 'y')); // two lines
  grid.SetClientSize(600, 400);
  grid.SetOptions(grid.Options() | GridOptionBit(loAutoSizeRows));
  EXPECT_EQ(grid.GetRow(1).Height(), 28); // the row height, then 4 more
  EXPECT_EQ(grid.GetRow(2).Height(), 36); // two lines of 16, then 4 more
  EXPECT_EQ(grid.GetRow(0).Height(), 24); // header rows keep theirs

  TTestGrid fitted;
  fitted.SetColCount(3);
  fitted.SetRowCount(2);
  fitted.SetAutoSize(true);
  EXPECT_EQ(fitted.ClientWidth(), 3 * 64);
  EXPECT_EQ(fitted.ClientHeight(), 2 * 24);
}

TEST(GridModel, GridFloatFormatReachesEveryDataCell) {
  TTestGrid grid;
  grid.GetCell(2, 2).SetValue(2.5);
  grid.FloatFormat().SetFormat(ffFixed);
  EXPECT_EQ(grid.GetCell(2, 2).ValueAsString(), "2.500");
  EXPECT_EQ(grid.GetCell(0, 2).FloatFormat().Format(), ffGeneral); // headers keep theirs
  EXPECT_GT(grid.Repaints, 0);
  // Earlier changes have already repainted, so the count is taken here as a baseline instead of
  // expecting zero.
  const int repaints = grid.Repaints;
  grid.BeginUpdate();
  grid.GetCell(3, 3).SetValue(int32_t{1});
  EXPECT_EQ(grid.Repaints, repaints); // no repaint while an update is open
  grid.EndUpdate();
}

TEST(GridEntry, MultiEditTurnsWordsInNumericCellsToZero) {
  TTestGrid grid;
  grid.GetCell(1, 1).SetFormat(lfNumeric);
  grid.GetCell(1, 1).SetValue(int32_t{4});
  TZtGridDataGrid block;
  block.SetGrid(ZtGridRect(1, 1, 2, 1));
  block.SetValue(1, 1, std::string("word"));
  block.SetValue(2, 1, std::string("word"));
  // Both cells receive the same word; the numeric one turns it into 0 and the general one keeps
  // it.
  grid.ApplyMultiEdit(block);
  EXPECT_TRUE(grid.GetCell(1, 1).Value() == TZtGridValue{int32_t{0}});
  EXPECT_TRUE(grid.GetCell(2, 1).Value() == TZtGridValue{std::string("word")});
}

TEST(GridLayout, EmptyCellMeasuresNothing) {
  TTestGrid grid;
  const TZtPixelRect r = TZtGridBase::MeasureText("", grid.Metrics, false);
  EXPECT_EQ(r.Width(), 0);
  // An empty text has height 0, not one line of 16.
  EXPECT_EQ(r.Height(), 0);
  EXPECT_EQ(grid.GetCell(3, 3).TextWidth(), 0);
  EXPECT_EQ(grid.GetCell(3, 3).TextHeight(), 0);
  // A wrapped text is cut at 299 pixels and gets one line height per line.
  const TZtPixelRect w = TZtGridBase::MeasureText(std::string(50, 'x') + " " + std::string(50, 'y'),
                                                  testing::TFixedTextMetrics(4, 16), true);
  // The whole text needs 101 x 4 = 404 pixels and each word 200, so it breaks once at the space: 2
  // x 16 = 32.
  EXPECT_EQ(w.Height(), 32);
}

TEST(GridLayout, MouseToCellBelowTheLastRow) {
  TTestGrid grid;
  grid.SetClientSize(1000, 1000);
  const int32_t below = 7 * 24 + 5;
  // Rows end at 168 and the point lies at 173. The last argument chooses between -1 for a miss and
  // the nearest cell, here row 6.
  EXPECT_EQ(grid.MouseToCell(10, below, false).Row, -1);
  EXPECT_EQ(grid.MouseToCell(10, below, true).Row, 6);
  EXPECT_EQ(grid.MouseToCell(70, 30, false), (TZtGridPosition{1, 1}));
  EXPECT_EQ(grid.MouseToCell(5000, 30, true).Col, 6);
}

TEST(GridLayout, ColumnsThatFitLeaveTheRightIndexOpen) {
  TTestGrid grid;
  grid.SetClientSize(1000, 1000);
  grid.Resized();
  // All columns need 448 of the 1000 pixels; -1 then means that no column is cut off at the right.
  // The bar's page covers its whole range, 1 to 6.
  EXPECT_EQ(grid.RightIndex(), -1);
  EXPECT_EQ(grid.VisibleColumnCount(), 6);
  EXPECT_EQ(grid.HorizontalBar().Min, 1);
  EXPECT_EQ(grid.HorizontalBar().Max, 6);
  EXPECT_EQ(grid.HorizontalBar().PageSize, 6);
}

TEST(GridLayout, WideningScrolledGridPullsTheLeftIndexBack) {
  TTestGrid grid;
  grid.SetColCount(10);
  grid.SetClientSize(300, 400);
  grid.Resized();
  // Scrolled to the end, the last column is shown in full.
  grid.SetLeftIndex(99);
  // Beside the 64-pixel header 236 pixels remain, room for three whole columns, so 99 is cut back
  // to 7 and column 9 ends at 64 + 3 x 64 = 256.
  EXPECT_EQ(grid.LeftIndex(), 7);
  EXPECT_EQ(grid.RightIndex(), 9);
  EXPECT_EQ(grid.CellRect(9, 1).Right, 256);
  EXPECT_EQ(grid.CellRect(7, 1).Left, 64);
  EXPECT_EQ(grid.CellRect(6, 1), (TZtPixelRect{0, 24, 64, 48})); // scrolled out to the left
  grid.SetClientSize(400, 400);
  grid.Resized();
  // At 400 pixels, 336 remain for data: five whole columns, 5 to 9. At 800 all nine fit, so the
  // left index returns to 1.
  EXPECT_EQ(grid.LeftIndex(), 5);
  grid.SetClientSize(800, 400);
  grid.Resized();
  EXPECT_EQ(grid.LeftIndex(), 1);
  EXPECT_EQ(grid.RightIndex(), -1);
}

TEST(GridLayout, ScrollIntoViewAndDataArea) {
  TTestGrid grid;
  grid.SetColCount(10);
  grid.SetClientSize(300, 400);
  grid.Resized();
  grid.ScrollIntoView(9, 1);
  EXPECT_EQ(grid.RightIndex(), 9); // the column asked for is shown in full
  EXPECT_LE(grid.CellRect(9, 1).Right, 300);
  EXPECT_TRUE(grid.IsCellInView(9, 1));
  EXPECT_FALSE(grid.IsCellInView(1, 1));
  grid.ScrollIntoView(1, 1);
  EXPECT_EQ(grid.LeftIndex(), 1);
  // The data area reaches to the client edge, even below the last row, which ends at 168.
  EXPECT_EQ(grid.DataAreaRect(), (TZtPixelRect{64, 24, 300, 400}));
}

TEST(GridLayout, SelectionFrameDragHandleAndHints) {
  TTestGrid grid;
  grid.SetClientSize(600, 400);
  grid.Resized();
  grid.SetFocusedPosition({2, 2});
  TZtPixelRect frame;
  ASSERT_TRUE(grid.SelectionFrame(frame));
  // Cell (2,2) covers 128 to 192 and 48 to 72; the frame stops one pixel short at the right and
  // bottom.
  EXPECT_EQ(frame, (TZtPixelRect{128, 48, 191, 71}));
  EXPECT_EQ(grid.DragCopySelectionArea(), (TZtPixelRect{-2, -2, -2, -2}));
  grid.SetOptions(grid.Options() | GridOptionBit(loDragCopyCellContents));
  // The handle is a 7-pixel square around the frame's lower right corner (191,71): 4 pixels back
  // and 3 forward. With the option off, the rectangle of -2 values stands for no handle.
  EXPECT_EQ(grid.DragCopySelectionArea(), (TZtPixelRect{187, 67, 194, 74}));

  grid.GetCell(2, 2).SetHint("weight");
  std::string hint;
  TZtPixelRect rect;
  EXPECT_TRUE(grid.CellHint(130, 50, hint, rect));
  EXPECT_EQ(hint, "weight");
  EXPECT_EQ(rect, grid.CellRect(2, 2));
  // Point (70,50) is in column 1 of the same row, whose cell has no hint.
  EXPECT_FALSE(grid.CellHint(70, 50, hint, rect));
}

} // namespace
} // namespace hulvane
