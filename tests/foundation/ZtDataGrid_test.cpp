/*
 * Exercises a grid that is filled from pasted text or a file and then read cell by cell. ReadText
 * picks a separator, splits the text into strings and pads short rows with empty cells to the
 * width of the widest row. Its result tells whether there was text to read and, with the second
 * argument true, whether every cell is a number. A false result still leaves whatever cells were
 * read, while text that needs too many cells throws. Cells are addressed column first, then row,
 * both from 0, and can be overwritten with doubles, directly or through the published script
 * property.
 */
#include "foundation/ZtDataGrid.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "foundation/Exception.h"
#include "foundation/RunTimeType.h"
#include "foundation/TestSupport.h"

using namespace hulvane;

namespace {

// Flattens the grid into rows of strings for comparison. A cell that holds anything but a string,
// a double included, shows as the empty marker, so this suits grids straight from ReadText, before
// SetValue has put numbers in.
std::vector<std::vector<std::string>> Rows(const TZtDataGrid& grid) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < grid.RowCount(); ++r) {
    rows.emplace_back();
    for (int c = 0; c < grid.ColumnCount(); ++c) {
      const TZtGridValue v = grid.GetValue(c, r);
      rows.back().push_back(std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : "<empty>");
    }
  }
  return rows;
}

} // namespace

TEST(ZtDataGrid, PasteSeparators) {
  using Grid = std::vector<std::vector<std::string>>;
  const Grid twoByThree{{"1", "2", "3"}, {"4", "5", "6"}};
  struct Case {
    const char* text;
    char decimalSeparator;
    Grid expected;
  };
  // The cases pin the choice of separator. A tab beats a space, so "b c" stays one cell. With a
  // decimal point a comma separates and a semicolon does not; with a decimal comma it is the other
  // way round. A run of spaces counts as one separator, outer spaces count as none, and a final
  // line break adds no row.
  const Case cases[] = {
      {"1\t2\t3\r\n4\t5\t6\r\n", '.', twoByThree},
      {"1 2 3\r\n4 5 6\r\n", '.', twoByThree},
      {"  1   2  3  \r\n   4 5      6\r\n", '.', twoByThree},
      {"1 2 3\n4 5 6\n", '.', twoByThree},  // line feeds alone
      {"1,2,3", '.', {{"1", "2", "3"}}},
      {"1,5;2,5", ',', {{"1,5", "2,5"}}},
      {"1;2", '.', {{"1;2"}}},
      {"1,5 2,5", ',', {{"1,5", "2,5"}}},
      {" 42 ", '.', {{"42"}}},
      {"a\tb c\r\nd", '.', {{"a", "b c"}, {"d", "<empty>"}}},
      {"1\r\n2\r\n", '.', {{"1"}, {"2"}}},
  };
  for (const Case& c : cases) {
    TZtDataGrid grid;
    EXPECT_TRUE(grid.ReadText(c.text, false, c.decimalSeparator)) << c.text;
    EXPECT_EQ(Rows(grid), c.expected) << c.text;
  }
}

TEST(ZtDataGrid, AllNumericFailsOnTextAndMissingCells) {
  TZtDataGrid grid;
  EXPECT_TRUE(grid.ReadText("1\t2\t3\r\n4\t5\t6\r\n", true, '.'));
  EXPECT_EQ(grid.ColumnCount(), 3);
  EXPECT_EQ(grid.RowCount(), 2);
  // The second row is one cell short, so the cell at column 2, row 1 is padding, and an empty cell
  // does not count as a number.
  EXPECT_FALSE(grid.ReadText("1\t2\t3\r\n4\t5\r\n", true, '.'));
  EXPECT_EQ(grid.ColumnCount(), 3);  // the grid holds what was read
  EXPECT_TRUE(IsEmpty(grid.GetValue(2, 1)));
  EXPECT_FALSE(grid.ReadText("1\tx", true, '.'));
  // Empty text fails even without the numeric check, and it clears the cells left by the call
  // before.
  EXPECT_FALSE(grid.ReadText("", false, '.'));
  EXPECT_TRUE(grid.Empty());
  EXPECT_FALSE(grid.ReadText("   ", true, '.'));
}

// The separator that splits the cells is the one the numbers are checked with: decimal commas
// are numbers exactly where the grid is read with a decimal comma.
TEST(ZtDataGrid, AllNumericChecksCellsWithTheGridsDecimalSeparator) {
  TZtDataGrid grid;
  EXPECT_TRUE(grid.ReadText("1,5;2,5\r\n3,5;4,5\r\n", true, ','));
  EXPECT_EQ(grid.ColumnCount(), 2);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_TRUE(grid.ReadText("1.5;2,5\r\n", true, ','));  // the full stop is always a decimal point
  EXPECT_FALSE(grid.ReadText("1,5;2,5\r\n3,5;4,5\r\n", true, '.'));  // comma separated: "5;2" is no number
  // The tab splits here, so "1,5" reaches the number check whole and fails it under a decimal
  // point.
  EXPECT_FALSE(grid.ReadText("1,5\t2\r\n", true, '.'));
}

TEST(ZtDataGrid, OutsideCellsAreNullAndCountsCannotBeSet) {
  TZtDataGrid grid;
  ASSERT_TRUE(grid.ReadText("1\t2", false, '.'));
  // The only row has columns 0 and 1. A place outside the grid gives null, unlike a padded cell
  // inside it, which is empty.
  EXPECT_TRUE(IsNull(grid.GetValue(2, 0)));
  EXPECT_TRUE(IsNull(grid.GetValue(-1, 0)));
  EXPECT_FALSE(IsNull(grid.GetValue(1, 0)));
  // Writing outside is ignored: it neither throws nor grows the grid, as the column count of 2 in
  // the copy below confirms.
  grid.SetValue(5, 5, 3.0);
  grid.SetValue(0, 0, 3.0);
  EXPECT_EQ(std::get<double>(grid.GetValue(0, 0)), 3.0);
  ExpectMessage("TZtDataGrid.SetColumnCount - ColumnCount can't be set here",
                [&] { grid.SetColumnCount(3); });
  ExpectMessage("TZtDataGrid.SetRowCount - RowCount can't be set here",
                [&] { grid.SetRowCount(3); });
  TZtDataGrid copy;
  copy.Assign(grid);
  EXPECT_EQ(copy.ColumnCount(), 2);
  EXPECT_EQ(std::get<double>(copy.GetValue(0, 0)), 3.0);
  copy.Clear();
  EXPECT_TRUE(copy.Empty());
}

TEST(ZtDataGrid, LoadsFiles) {
  const auto path = std::filesystem::temp_directory_path() / ("hulvane-grid-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt");
  // Binary mode keeps the line feeds as written, so the file holds the same bytes on every
  // platform.
  std::ofstream(path, std::ios::binary) << "x y\n1 2\n3 4\n";
  TZtDataGrid grid;
  EXPECT_TRUE(grid.LoadFromFile(path.string()));
  EXPECT_EQ(Rows(grid), (std::vector<std::vector<std::string>>{{"x", "y"}, {"1", "2"}, {"3", "4"}}));
  std::filesystem::remove(path);
  EXPECT_THROW(grid.LoadFromFile(path.string()), Exception);
}

// Scripts reach a grid's cells as variants of whatever kind each cell holds.
TEST(ZtDataGrid, PublishesItsCountsAndCellsToScripts) {
  TZtDataGrid grid;
  ASSERT_TRUE(grid.ReadText("1\tx\r\n3\r\n", false, '.'));
  EXPECT_EQ(FindProperty(TZtDataGrid::ClassInfo, "columncount")->Getter(grid).AsInt64(), 2);
  const auto indexed = ClassIndexedProperties(TZtDataGrid::ClassInfo);
  ASSERT_EQ(indexed.size(), 1u);
  EXPECT_EQ(indexed[0]->Declaration(), "property Values[Column: Integer; Row: Integer]: Variant");
  // Indices go in the declared order, column then row. The second row has only one cell, so column
  // 1, row 1 is padding; that cell and a place outside the grid both reach a script as an empty
  // value.
  const TValue cell[] = {TValue(int32_t{1}), TValue(int32_t{0})};
  EXPECT_EQ(indexed[0]->Getter(grid, cell).AsString(), "x");
  indexed[0]->Setter(grid, cell, TValue(2.5));
  EXPECT_EQ(std::get<double>(grid.GetValue(1, 0)), 2.5);
  const TValue empty[] = {TValue(int32_t{1}), TValue(int32_t{1})};
  EXPECT_TRUE(indexed[0]->Getter(grid, empty).IsEmpty());
  const TValue outside[] = {TValue(int32_t{5}), TValue(int32_t{0})};
  EXPECT_TRUE(indexed[0]->Getter(grid, outside).IsEmpty());
}

// The grid is widest row by row count: a short paste of separators and line breaks must not
// ask for billions of cells.
TEST(ZtDataGrid, PasteOfTooManyCellsIsRefused) {
  // The tabs make a first row of 12001 cells and the line breaks add 12000 more rows, the last
  // holding x: 24001 characters that would need 144024001 cells.
  const std::string text = std::string(12000, '\t') + std::string(12000, '\n') + "x";
  TZtDataGrid grid;
  const auto start = TProcessClock::now();
  EXPECT_EQ(MessageOf([&] { grid.ReadText(text, false); }),
            "TZtDataGrid.ReadText - The text needs 12001 columns by 12001 rows; at most 4000000 cells fit");
  EXPECT_LT(TProcessClock::now() - start, std::chrono::seconds(1));
  EXPECT_TRUE(grid.Empty());
  // The same shape at 300 by 300 needs 90000 cells and is accepted, even by a grid that has just
  // refused a text.
  EXPECT_TRUE(grid.ReadText(std::string(299, '\t') + std::string(299, '\n') + "x", false));
  EXPECT_EQ(grid.ColumnCount(), 300);
  EXPECT_EQ(grid.RowCount(), 300);
}
