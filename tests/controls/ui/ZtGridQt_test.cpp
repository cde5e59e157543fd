#include "controls/ui/ZtGrid.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "foundation/ui/ZtControls.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::CountPixelsNear;
using testing::PixelNear;
using testing::SaveScreen;
using testing::ShowWidget;

// A weights table: a header row, numbers, a Boolean column, alternate rows and a focused cell.
void FillWeightTable(TZtGrid& Grid) {
  Grid.BeginUpdate();
  Grid.SetColCount(4);
  Grid.SetRowCount(6);
  const char* headers[] = {"", "Item", "Weight", "Fitted"};
  for (int c = 0; c < 4; ++c) Grid.GetCell(c, 0).SetValue(std::string(headers[c]));
  const char* items[] = {"Keel", "Mast", "Engine", "Tank", "Anchor"};
  const double weights[] = {1200.5, 85.25, 310, 42.75, 18};
  Grid.GetColumn(2).SetFormat(lfNumeric);
  Grid.GetColumn(2).FloatFormat().SetDigits(2);
  Grid.GetColumn(2).FloatFormat().SetFormat(ffFixed);
  Grid.GetColumn(3).SetFormat(lfBoolean);
  for (int r = 1; r < 6; ++r) {
    Grid.GetCell(0, r).SetValue(int32_t{r});
    Grid.GetCell(1, r).SetValue(std::string(items[r - 1]));
    Grid.GetCell(2, r).SetValue(weights[r - 1]);
    Grid.GetCell(3, r).SetValue(r % 2 == 1);
  }
  Grid.GetColumn(0).SetWidth(32);
  Grid.GetColumn(3).SetWidth(90);
  Grid.SetOptions(Grid.Options() | GridOptionBit(loColorAlternateRows));
  Grid.EndUpdate();
  Grid.SetFocusedPosition({1, 1});
}

TEST(GridQt, PaintsHeadersCellsAlternateRowsAndTheSelectionFrame) {
  TZtGrid Grid;
  FillWeightTable(Grid);
  const QImage Image = ShowWidget(Grid, QSize(300, 170));
  SaveScreen(Image, "zt_grid");
  const QPoint origin = Grid.viewport()->mapTo(&Grid, QPoint(0, 0));
  const auto at = [&](int x, int y) { return origin + QPoint(x, y); };
  // The header row in the fixed colour, the second data row in the alternate colour, the first
  // in the grid's colour.
  const TZtPixelRect header = Grid.CellRect(2, 0);
  EXPECT_TRUE(PixelNear(Image, at(header.Left + 3, header.Top + 2), ToQColor(clBtnFace)));
  const TZtPixelRect second = Grid.CellRect(1, 2);
  EXPECT_TRUE(PixelNear(Image, at(second.Right - 4, second.Bottom - 4), ToQColor(clAqua)));
  const TZtPixelRect first = Grid.CellRect(2, 1);
  EXPECT_TRUE(PixelNear(Image, at(first.Left + 3, first.Bottom - 4), ToQColor(clWindow)));
  // The focused cell carries the 3-pixel frame in the text colour.
  const TZtPixelRect focused = Grid.CellRect(1, 1);
  EXPECT_TRUE(PixelNear(Image, at(focused.Left, focused.Top + 10), ToQColor(clWindowText), 40));
  // Texts are drawn: dark pixels in the item and weight cells and in the header.
  const auto dark = [&](const TZtPixelRect& r) {
    return CountPixelsNear(Image, QRect(at(r.Left + 3, r.Top + 3), QSize(r.Width() - 6, r.Height() - 6)),
                           ToQColor(clWindowText), 120);
  };
  EXPECT_GT(dark(Grid.CellRect(1, 3)), 5);
  EXPECT_GT(dark(Grid.CellRect(2, 3)), 5);
  EXPECT_GT(dark(header), 5);
}

TEST(GridQt, ScrollBarsFollowTheLayoutAndBusyCursorIsRestored) {
  TZtGrid Grid;
  Grid.SetColCount(12);
  Grid.SetRowCount(30);
  ShowWidget(Grid, QSize(300, 200));
  EXPECT_GE(Grid.RightIndex(), 1);
  EXPECT_EQ(Grid.HScrollBar().Max(), 11);
  EXPECT_EQ(Grid.HScrollBar().PageSize(), Grid.VisibleColumnCount());
  Grid.ScrollIntoView(11, 29);
  EXPECT_TRUE(Grid.IsCellInView(11, 29));
  EXPECT_LE(Grid.CellRect(11, 29).Right, Grid.viewport()->width());
  // A selection scrolled up under the header row leaves no frame over the headers.
  Grid.SetLeftIndex(1);
  Grid.SetFocusedPosition({3, 2});
  Grid.SetTopIndex(3);
  ASSERT_EQ(Grid.CellRect(3, 2).Bottom, Grid.CellRect(3, 0).Bottom); // right under the header
  const QImage Scrolled = Grid.viewport()->grab().toImage();
  SaveScreen(Scrolled, "zt_grid_scrolled");
  const TZtPixelRect header = Grid.CellRect(3, 0);
  for (int x = header.Left + 2; x < header.Right - 2; x += 4)
    EXPECT_TRUE(PixelNear(Scrolled, QPoint(x, header.Bottom - 2), ToQColor(clBtnFace))) << x;
  Grid.SetFormat(lfNumeric);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(Grid.GetCell(5, 5).Value() == TZtGridValue{int32_t{0}});
}

} // namespace
} // namespace hulvane
