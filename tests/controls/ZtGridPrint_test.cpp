/*
 * Checks how TZtGridPagePrintManager splits a grid into printed pages. The options decide scale,
 * fitting, page order, headers and spacer rows; Paginate takes the page size and fills Pages with
 * the cell range and pixel size of each page. Options changed after a manager was built count at
 * its next Paginate, so options and grid have to outlive the manager. Columns of 100 and rows of
 * 20 pixels let the expected pages be worked out by hand.
 */
#include "controls/ZtGridPrint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/ZtWinTools.h"
#include "support/FixedTextMetrics.h"

namespace hulvane {
namespace {

// A grid of Cols × Rows cells, every column 100 and every row 20 screen pixels, with one fixed
// column and row of the same sizes.
class TPrintTestGrid : public TZtGridBase {
public:
  // The sizes can be set only after SetGridSize has created the columns and rows. The loops start
  // at 0, so the fixed cells get the same sizes as the data.
  TPrintTestGrid(int32_t Cols, int32_t Rows) : Metrics(4, 16) {
    SetTextMetrics(&Metrics);
    SetGridSize(Cols, Rows);
    for (int32_t c = 0; c < Cols; ++c) GetColumn(c).SetWidth(100);
    for (int32_t r = 0; r < Rows; ++r) GetRow(r).SetHeight(20);
    SetRowHeight(20);
  }
  testing::TFixedTextMetrics Metrics;
};

// Returns the message of a refused Paginate, or an empty text when it succeeds, so a missing
// exception shows up as a text mismatch.
std::string PrintErrorOf(TZtGridPagePrintManager& Manager, int32_t W, int32_t H) {
  try {
    Manager.Paginate(W, H);
  } catch (const Exception& e) {
    return e.what();
  }
  return "";
}

TEST(GridPrintOptions, SettersSwitchFittingAndClampRowSpaces) {
  TZtGridPagePrintOptions options;
  EXPECT_EQ(options.FitPages(), 0);
  options.SetWideFitPages(2);
  EXPECT_EQ(options.FitPages(), GridFitPageBit(fpWide));
  // The two fit directions are separate bits: setting the second keeps the first.
  options.SetHighFitPages(3);
  EXPECT_EQ(options.FitPages(), GridFitPageBit(fpWide) | GridFitPageBit(fpHigh));
  // An explicit scale switches both fit directions off but keeps their page counts, which is why
  // the copy below still holds 2.
  options.SetScale(80);
  EXPECT_EQ(options.FitPages(), 0);
  // Row spaces are held within 1 to 20: 0 and -4 become 1, and 25 becomes 20.
  const std::vector<std::pair<int32_t, int32_t>> spaces = {{0, 1}, {-4, 1}, {7, 7}, {25, 20}};
  for (const auto& [given, held] : spaces) {
    options.SetRowSpaces(given);
    EXPECT_EQ(options.RowSpaces(), held) << given;
  }
  TZtGridPagePrintOptions copy;
  copy.Assign(options);
  EXPECT_EQ(copy.Scale(), 80);
  EXPECT_EQ(copy.RowSpaces(), 20);
  EXPECT_EQ(copy.WideFitPages(), 2);
}

TEST(GridPrintPaginate, PagesRunAcrossOrDownFirst) {
  // Data columns 1..4 at 100 each need two page widths of 250; rows 1..9 at 20 need three of 60.
  TPrintTestGrid grid(5, 10);
  TZtGridPagePrintOptions options;
  TZtGridPagePrintManager across(grid, options);
  // Two columns fill 200 of the 250 pixels and a third would need 300, so columns 1 and 2 share a
  // page. Across first, even page numbers hold the left half and odd ones the right half.
  across.Paginate(250, 60);
  ASSERT_EQ(across.Pages().Count(), 6);
  for (int32_t p : {0, 2, 4}) EXPECT_EQ(across.Pages().GetPage(p).CellRect.Left, 1) << p;
  for (int32_t p : {1, 3, 5}) EXPECT_EQ(across.Pages().GetPage(p).CellRect.Left, 3) << p;
  EXPECT_EQ(across.Pages().GetPage(1).CellRect, ZtGridRect(3, 1, 4, 3));
  EXPECT_EQ(across.Pages().GetPage(5).CellRect, ZtGridRect(3, 7, 4, 9));
  // The page reports the width its columns use, 200, not the 250 that were available.
  EXPECT_EQ(across.Pages().GetPage(0).PixelWidth, 200);
  EXPECT_EQ(across.Pages().GetPage(0).PixelHeight, 60);

  options.SetPrintDirection(pdDownFirst);
  TZtGridPagePrintManager down(grid, options);
  down.Paginate(250, 60);
  ASSERT_EQ(down.Pages().Count(), 6);
  // Down first, pages 0 to 2 go through the rows of the left half, and page 3 starts again at row
  // 1 with column 3.
  for (int32_t p = 0; p < 3; ++p) EXPECT_EQ(down.Pages().GetPage(p).CellRect.Left, 1) << p;
  EXPECT_EQ(down.Pages().GetPage(3).CellRect, ZtGridRect(3, 1, 4, 3));
}

TEST(GridPrintPaginate, HeadersArePartOfEveryPage) {
  TPrintTestGrid grid(5, 10);
  TZtGridPagePrintOptions options;
  options.SetRowHeaders(true);
  options.SetColumnHeaders(true);
  TZtGridPagePrintManager manager(grid, options);
  manager.Paginate(350, 80); // headers 100 wide and 20 high, so again two columns and three rows
  ASSERT_EQ(manager.Pages().Count(), 6);
  // The pixel size includes the header, 100 + 2 × 100 = 300, while the cell range names data cells
  // only.
  EXPECT_EQ(manager.Pages().GetPage(0).PixelWidth, 300);
  EXPECT_EQ(manager.Pages().GetPage(0).PixelHeight, 80);
  EXPECT_EQ(manager.Pages().GetPage(5).CellRect, ZtGridRect(3, 7, 4, 9));
}

TEST(GridPrintPaginate, FittingShrinksOnlyAndScaleEndsIt) {
  TPrintTestGrid grid(5, 3); // data 400 wide
  TZtGridPagePrintOptions options;
  options.SetWideFitPages(2);
  options.SetWideFitPages(1); // fitting on, one page wide
  TZtGridPagePrintManager manager(grid, options);
  // 400 pixels of data on one page of 200 need a scale of 50 percent.
  manager.Paginate(200, 1000);
  EXPECT_EQ(manager.PrintScale(), 50);
  EXPECT_EQ(manager.Pages().Count(), 1);
  // The same sum would give 1000 percent here; fitting stops at 100.
  manager.Paginate(4000, 1000); // a small grid is not enlarged
  EXPECT_EQ(manager.PrintScale(), 100);
  options.SetScale(70);
  // At 70 percent a column takes 70 pixels, so two fit into 200 and the four data columns need two
  // pages.
  manager.Paginate(200, 1000);
  EXPECT_EQ(manager.PrintScale(), 70);
  EXPECT_EQ(manager.Pages().Count(), 2);
}

TEST(GridPrintPaginate, FitOverNoDataKeepsTheScaleAndPrintsHeadersOnly) {
  TPrintTestGrid grid(1, 1); // the fixed cell only
  TZtGridPagePrintOptions options;
  options.SetWideFitPages(2);
  options.SetHighFitPages(2);
  options.SetRowHeaders(true);
  options.SetColumnHeaders(true);
  TZtGridPagePrintManager manager(grid, options);
  // With no data there is no width or height to divide by, so the fit functions answer 100.
  EXPECT_EQ(manager.FitWideScale(500), 100);
  EXPECT_EQ(manager.FitHighScale(500), 100);
  manager.Paginate(500, 500);
  EXPECT_EQ(manager.PrintScale(), 100);
  ASSERT_EQ(manager.Pages().Count(), 1);
  const TZtGridPrintPage page = manager.Pages().GetPage(0);
  // An empty cell range is expressed by a right edge below the left one, and likewise for the
  // rows. Code that walks a page's cells then makes no pass, and only the headers' 100 × 20 pixels
  // remain.
  EXPECT_LT(page.CellRect.Right, page.CellRect.Left);
  EXPECT_LT(page.CellRect.Bottom, page.CellRect.Top);
  EXPECT_EQ(page.PixelWidth, 100);
  EXPECT_EQ(page.PixelHeight, 20);
}

TEST(GridPrintPaginate, SpacerRowsFollowEveryThirdRowButNotTheLast) {
  TPrintTestGrid grid(2, 8); // data rows 1..7
  TZtGridPagePrintOptions options;
  options.SetAddRowSpace(true);
  options.SetRowSpaces(3);
  TZtGridPagePrintManager manager(grid, options);
  std::vector<int32_t> followed;
  for (int32_t r = 1; r < 8; ++r)
    if (manager.RowSpaceFollows(r, 1)) followed.push_back(r);
  // With seven data rows, a spacer follows rows 3 and 6.
  EXPECT_EQ(followed, (std::vector<int32_t>{3, 6}));
  TPrintTestGrid shorter(2, 7); // data rows 1..6: the sixth is the grid's last
  TZtGridPagePrintManager last(shorter, options);
  EXPECT_TRUE(last.RowSpaceFollows(3, 1));
  // Row 6 is a multiple of three as well, but no spacer is put after the end of the grid.
  EXPECT_FALSE(last.RowSpaceFollows(6, 1));
  manager.Paginate(1000, 1000);
  ASSERT_EQ(manager.Pages().Count(), 1);
  // Spacers count towards the page height: seven rows and two spacers of 20 make 180.
  EXPECT_EQ(manager.Pages().GetPage(0).PixelHeight, 7 * 20 + 2 * 20);
}

TEST(GridPrintPaginate, HeadersTooLargeForThePageAreRefused) {
  TPrintTestGrid grid(3, 3);
  TZtGridPagePrintOptions options;
  options.SetRowHeaders(true);
  TZtGridPagePrintManager manager(grid, options);
  // The row header is 100 pixels wide and the page only 50. The message is compared word for word.
  EXPECT_EQ(PrintErrorOf(manager, 50, 500),
            "TZtGridPagePrintManager.Paginate - The print width of the columns headers is greater "
            "than the width of the page");
  // Each header is tested alone, so that the message belongs to the one switched on: a header 20
  // high against a page of 10.
  options.SetRowHeaders(false);
  options.SetColumnHeaders(true);
  EXPECT_EQ(PrintErrorOf(manager, 500, 10),
            "TZtGridPagePrintManager.Paginate - The print height of the rows headers is greater "
            "than the height of the page");
}

TEST(GridPrintPaginate, EmptyTitleIsTheProgramsName) {
  // An empty title is replaced by the executable's name with a suffix; a given one is returned
  // unchanged.
  EXPECT_EQ(GridPrintTitle(""), ExecutableName() + " - Grid");
  EXPECT_EQ(GridPrintTitle("Offsets"), "Offsets");
}

} // namespace
} // namespace hulvane
