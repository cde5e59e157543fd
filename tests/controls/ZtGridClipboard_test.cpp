/*
 * Checks how grid cells travel to and from the clipboard as tab-separated text and as an HTML
 * table. Copying goes through a handler and pasting reads from headless platform services, both
 * installed by TClipCapture, so the system clipboard is not touched. A paste is cut at the grid's
 * edge and passes through the grid's edit events. The last tests cover the block of values used
 * for pasting and the interface that reads, writes and resizes a grid.
 */
#include "controls/ZtGridClipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "support/FixedTextMetrics.h"

namespace hulvane {
namespace {

// A grid that brings its own fixed text metrics, so no window or font is needed.
class TClipTestGrid : public TZtGridBase {
public:
  TClipTestGrid(int32_t Cols, int32_t Rows) : Metrics(4, 16) {
    SetTextMetrics(&Metrics);
    SetGridSize(Cols, Rows);
  }
  testing::TFixedTextMetrics Metrics;
};

// Catches what the foundation would hand to the platform clipboard.
class TClipCapture {
public:
  TClipCapture() {
    SetClipboardHTMLHandler([this](const std::string& Plain, const std::string& Html) {
      ++Calls;
      Text = Plain;
      HtmlFormat = Html;
    });
    SetPlatformServices(&Services);
  }
  // The handler holds this object's address and the platform pointer that of its Services member,
  // so both must be removed before the object goes. Otherwise a later copy or paste would reach
  // into a dead object.
  ~TClipCapture() {
    SetClipboardHTMLHandler(nullptr);
    SetPlatformServices(nullptr);
  }
  int Calls = 0;
  std::string Text;
  std::string HtmlFormat;
  THeadlessPlatformServices Services;
};

// Cell (2, 2) is left empty: it gives nothing after the tab in the text, but a non-breaking space
// in the HTML. Breaks stand between rows only, so the text has none at the end.
TEST(GridClipboard, RangeTextHasTabsAndBreaksAndHtmlMarksEmptyCells) {
  TClipTestGrid grid(3, 3);
  grid.GetCell(1, 1).SetValue(int32_t{1});
  grid.GetCell(2, 1).SetValue(int32_t{2});
  grid.GetCell(1, 2).SetValue(int32_t{3});
  const TZtGridClipboardTexts texts = GridRangeClipboardTexts(grid, ZtGridRect(1, 1, 2, 2));
  EXPECT_EQ(texts.Text, "1\t2\r\n3\t");
  EXPECT_EQ(texts.Html, "<table style=\"border-collapse:collapse;border:none;\"><tr><td>1</td>"
                        "<td>2</td></tr><tr><td>3</td><td>&nbsp;</td></tr></table>");
  TClipCapture clip;
  CopyGridRangeToClipboard(grid, ZtGridRect(1, 1, 2, 2));
  EXPECT_EQ(clip.Calls, 1);
  EXPECT_EQ(clip.Text, "1\t2\r\n3\t");
  EXPECT_NE(clip.HtmlFormat.find("<td>&nbsp;</td></tr></table>"), std::string::npos);
}

TEST(GridClipboard, LineBreaksBecomeBrAndMarkupCharactersAreEscaped) {
  TClipTestGrid grid(2, 2);
  // The cell gets its multiline format before the value that contains a line break.
  grid.GetCell(1, 1).SetFormat(lfTextMultiline);
  grid.GetCell(1, 1).SetValue(std::string("a<b>\r\nc&d"));
  const TZtGridClipboardTexts texts = GridRangeClipboardTexts(grid, ZtGridRect(1, 1, 1, 1));
  EXPECT_EQ(texts.Text, "a<b>\r\nc&d");
  EXPECT_NE(texts.Html.find("<td>a&lt;b&gt;<br>c&amp;d</td>"), std::string::npos) << texts.Html;
}

// Neither a cleared selection nor a default rectangle may reach the clipboard, as even an empty
// copy would replace what the user has there.
TEST(GridClipboard, NoSelectionCopiesNothing) {
  TClipTestGrid grid(3, 3);
  grid.ClearSelectionRange();
  TClipCapture clip;
  CopyGridSelectionToClipboard(grid);
  CopyGridRangeToClipboard(grid, TZtGridRect{});
  EXPECT_EQ(clip.Calls, 0);
}

TEST(GridClipboard, WholeGridWithOrWithoutHeaders) {
  TClipTestGrid grid(3, 2); // one fixed row and one fixed column by default
  grid.GetCell(0, 0).SetValue(std::string("h"));
  grid.GetCell(1, 0).SetValue(std::string("A"));
  grid.GetCell(2, 0).SetValue(std::string("B"));
  grid.GetCell(0, 1).SetValue(std::string("r"));
  grid.GetCell(1, 1).SetValue(std::string("x"));
  grid.GetCell(2, 1).SetValue(std::string("y"));
  EXPECT_EQ(GridClipboardTexts(grid, true).Text, "h\tA\tB\r\nr\tx\ty");
  // Without headers, row 0 and column 0 are left out, and only the data cells of row 1 remain.
  EXPECT_EQ(GridClipboardTexts(grid, false).Text, "x\ty");
  TClipCapture clip;
  CopyGridToClipboard(grid, false);
  EXPECT_EQ(clip.Text, "x\ty");
}

TEST(GridClipboard, LargerTableFillsPastTheSelectionAndIsCutAtTheGridEdge) {
  TClipTestGrid grid(6, 6);
  int32_t edits = 0;
  grid.OnEditCell = [&](TZtGridBase&, int32_t, int32_t, TZtGridValue&) { ++edits; };
  grid.SetSelectedRange(ZtGridRect(4, 2, 4, 2)); // two columns before the last (5)
  // The paste starts at column 4 of a grid whose last column is 5, so the values 3, 6 and 9 are
  // dropped. It runs on to row 4 although only one cell is selected.
  PasteTextToGridSelection(grid, "1\t2\t3\r\n4\t5\t6\r\n7\t8\t9");
  const std::vector<std::vector<std::string>> expected = {{"1", "2"}, {"4", "5"}, {"7", "8"}};
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 2; ++c)
      EXPECT_EQ(grid.GetCell(4 + c, 2 + r).ValueAsString(), expected[r][c]) << c << "," << r;
  EXPECT_EQ(grid.GetCell(3, 2).ValueAsString(), "");
  // Each cell written raises the edit event once, 3 rows by 2 columns. The values cut off raise
  // none.
  EXPECT_EQ(edits, 6);
}

TEST(GridClipboard, WordIsRefusedByAnAllNumericSelection) {
  TClipTestGrid grid(4, 4);
  for (int32_t c = 1; c < 3; ++c)
    for (int32_t r = 1; r < 3; ++r) grid.GetCell(c, r).SetFormat(lfNumeric);
  grid.SetSelectedRange(ZtGridRect(1, 1, 2, 2));
  TClipCapture clip;
  clip.Services.SetClipboardText("word");
  EXPECT_FALSE(CanPasteClipboardToGridSelection(grid));
  // The paste makes the same check itself, so calling it without asking first changes nothing. An
  // empty numeric cell reads as "0".
  PasteClipboardToGridSelection(grid);
  EXPECT_EQ(grid.GetCell(1, 1).ValueAsString(), "0");
  clip.Services.SetClipboardText("2.5");
  EXPECT_TRUE(CanPasteClipboardToGridSelection(grid));
  PasteClipboardToGridSelection(grid);
  EXPECT_EQ(grid.GetCell(1, 1).ValueAsString(), "2.5");
  grid.ClearSelectionRange();
  EXPECT_FALSE(CanPasteClipboardToGridSelection(grid));
}

TEST(GridClipboard, PasteFromClipboardStartsAtTheFirstDataCellAndGoesThroughMultiEdit) {
  TClipTestGrid grid(3, 3);
  int32_t multi = 0;
  // The event comes once for the whole block, already placed at the first cell after the fixed row
  // and column. The third text column does not fit in the 3 × 3 grid.
  grid.OnMultiEditCell = [&](TZtGridBase&, TZtGridDataGrid& Block) {
    ++multi;
    EXPECT_EQ(Block.LeftColumn(), 1);
    EXPECT_EQ(Block.TopRow(), 1);
  };
  TClipCapture clip;
  clip.Services.SetClipboardText("a\tb\tc\r\nd\te\tf");
  PasteClipboardToGrid(grid);
  EXPECT_EQ(multi, 1);
  EXPECT_EQ(grid.GetCell(1, 1).ValueAsString(), "a");
  EXPECT_EQ(grid.GetCell(2, 2).ValueAsString(), "e");
  // A grid of headers only has nowhere to paste.
  TClipTestGrid headers(1, 1);
  PasteClipboardToGrid(headers);
  EXPECT_EQ(headers.GetCell(0, 0).ValueAsString(), "");
}

TEST(GridClipboard, DataGridBlockPlacementAndTruncation) {
  TZtGridDataGrid block;
  ASSERT_TRUE(block.ReadText("1\t2\r\n3\t4", false));
  // From here on the block is addressed in grid coordinates: its cells are columns 6 to 7 and rows
  // 1 to 2, so (7, 2) is the last one, "4". Outside that area a read gives null and a write is
  // ignored.
  block.SetTopLeftCell(6, 1);
  EXPECT_TRUE(std::holds_alternative<TZtNull>(block.GetValue(0, 0)));
  block.SetValue(0, 0, std::string("ignored"));
  EXPECT_EQ(block.ColumnCount(), 2);
  EXPECT_EQ(std::get<std::string>(block.GetValue(7, 2)), "4");
  try {
    // Cutting at column 5 would leave nothing of a block that starts at column 6, and this is
    // reported as an error.
    block.Truncate(5, 5);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "TZtGridDataGrid.Truncate - AMaxColumn is less than LeftColumn");
  }
}

TEST(GridClipboard, InterfaceReadsAndWritesCellsAndResizes) {
  TClipTestGrid grid(3, 3);
  TZtGridInterface face(grid);
  // The resize has to come first: a grid of three rows ends at row 2, and the value below is
  // written to row 3.
  face.SetColumnCount(4);
  face.SetRowCount(5);
  EXPECT_EQ(grid.ColCount(), 4);
  EXPECT_EQ(face.RowCount(), 5);
  face.SetValue(2, 3, std::string("7"));
  EXPECT_EQ(grid.GetCell(2, 3).ValueAsString(), "7");
  EXPECT_EQ(face.GetValue(2, 3), grid.GetCell(2, 3).Value());
  // Unlike the block above, the interface throws for a cell outside the grid.
  EXPECT_THROW(face.GetValue(9, 9), Exception);
}

} // namespace
} // namespace hulvane
