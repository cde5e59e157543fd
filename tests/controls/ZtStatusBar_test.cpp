/*
 * Checks the arithmetic behind the status bar: progress layout, panel widths and text positions,
 * font style index and background tiles. These are free functions that take sizes and return
 * numbers or rectangles, so no window or shared state is involved. Integer division truncates
 * throughout, which decides several of the expected values.
 */
#include "controls/ZtStatusBar.h"

#include <gtest/gtest.h>

#include <vector>

namespace hulvane {
namespace {

TEST(ZtStatusBar, ProgressIsClampedAndFormatted) {
  EXPECT_EQ(ClampStatusProgress(150), 100);
  EXPECT_EQ(ClampStatusProgress(-5), 0);
  EXPECT_EQ(ClampStatusProgress(40), 40);
  EXPECT_EQ(StatusProgressText(40), "40%");
}

TEST(ZtStatusBar, BarFillAndCentredText) {
  // The first panel loses 2 pixels, the others 3; halves truncate toward zero.
  const TZtStatusBarLayout A = StatusBarLayout(103, 19, 1, 40, 25, 13);
  // Fill is 100 × 40 / 100 = 40 and the text starts at (100 − 25) / 2 = 37.
  EXPECT_EQ(A.Width, 100);
  EXPECT_EQ(A.Fill, 40);
  EXPECT_EQ(A.TextLeft, 37);
  EXPECT_EQ(A.TextTop, 3);
  const TZtStatusBarLayout B = StatusBarLayout(103, 19, 0, 100, 120, 13);
  EXPECT_EQ(B.Width, 101);
  EXPECT_EQ(B.Fill, 101);
  // Text wider than the panel starts left of it: (101 − 120) / 2 = −9.5, cut to −9.
  EXPECT_EQ(B.TextLeft, -9);
  // 1 − 3 would be negative, so the width is held at 0.
  EXPECT_EQ(StatusBarLayout(1, 0, 2, 50, 0, 0).Width, 0);
}

TEST(ZtStatusBar, PanelsAreWidenedToTheirTextButNeverNarrowed) {
  // The text needs 8 pixels more than its own width, 30 + 8 = 38; a wider panel keeps its width.
  EXPECT_EQ(StatusPanelAutoWidth(20, 30), 38);
  EXPECT_EQ(StatusPanelAutoWidth(38, 30), 38);
  EXPECT_EQ(StatusPanelAutoWidth(90, 30), 90);
  EXPECT_EQ(StatusPanelTextLeft(saLeft, 10, 110, 20), 11);
  EXPECT_EQ(StatusPanelTextLeft(saRight, 10, 110, 20), 89);
  // 10 + (100 − 20) / 2 = 50, without the one-pixel gap kept at the left and right edges.
  EXPECT_EQ(StatusPanelTextLeft(saCenter, 10, 110, 20), 50);
}

TEST(ZtStatusBar, FontStyleIndexIsRegularForUnderlineAndStrikeOut) {
  // The first flag adds 1 and the second adds 2; either of the last two forces 0, whatever the
  // others are.
  EXPECT_EQ(FontStyleIndex(false, false, false, false), 0);
  EXPECT_EQ(FontStyleIndex(true, false, false, false), 1);
  EXPECT_EQ(FontStyleIndex(false, true, false, false), 2);
  EXPECT_EQ(FontStyleIndex(true, true, false, false), 3);
  EXPECT_EQ(FontStyleIndex(false, false, true, false), 0);
  EXPECT_EQ(FontStyleIndex(true, false, false, true), 0);
}

TEST(ZtStatusBar, GridAndStaggeredTiles) {
  const std::vector<TZtTileRect> Grid = PaintTiles(10, 10, 25, 15, toGrid);
  // Stops the test here on a wrong count, as the indexing below would run past the end.
  ASSERT_EQ(Grid.size(), 6u); // rows 0..1, tiles 0..2
  EXPECT_EQ(Grid[3], (TZtTileRect{0, 10, 10, 20}));
  const std::vector<TZtTileRect> Stagger = PaintTiles(10, 10, 25, 15, toStagger);
  ASSERT_EQ(Stagger.size(), 7u); // the odd row carries one tile more
  EXPECT_EQ(Stagger[0], (TZtTileRect{0, 0, 10, 10}));
  // The odd row starts half a tile to the left, so its tiles begin at -5, 5, 15 and 25.
  EXPECT_EQ(Stagger[3], (TZtTileRect{-5, 10, 5, 20}));
  EXPECT_EQ(Stagger[6], (TZtTileRect{25, 10, 35, 20})); // the right edge stays covered
}

TEST(ZtStatusBar, EmptyTilePictureGivesNoTiles) {
  // A tile without width or height could never fill the area, so an empty list is returned before
  // any tile is placed.
  EXPECT_TRUE(PaintTiles(0, 10, 100, 100, toGrid).empty());
  EXPECT_TRUE(PaintTiles(10, 0, 100, 100, toStagger).empty());
}

} // namespace
} // namespace hulvane
