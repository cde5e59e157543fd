/*
 * Drives a shown TZtGrid through its cell editors with simulated keys and clicks: the in-place
 * text edit, the drop-down list button, the spin button and the cell button. Events go either to
 * the grid, which opens an editor for the focused cell, or straight to the editor widget, and the
 * result is read back from the cell's value. A shared fixture fills the grid and counts edits,
 * which separates a stored change from a cancelled one.
 */
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtGridEditors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "foundation/PlatformServices.h"
#include "foundation/ui/ZtControls.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using namespace testing;

// Material, weight, a spin count and a button column; edits recorded.
struct TEditorGrid {
  TEditorGrid() {
    Grid.BeginUpdate();
    Grid.SetGridSize(5, 5);
    const char* headers[] = {"", "Material", "Weight", "Count", "Note"};
    for (int c = 0; c < 5; ++c) Grid.GetCell(c, 0).SetValue(std::string(headers[c]));
    Grid.GetColumn(1).SetFormat(lfComboBox);
    Grid.GetColumn(2).SetFormat(lfNumeric);
    Grid.GetColumn(2).FloatFormat().SetFormat(ffFixed);
    Grid.GetColumn(2).FloatFormat().SetDigits(2);
    Grid.GetColumn(3).SetFormat(lfSpin);
    Grid.GetColumn(4).SetFormat(lfButton);
    Grid.GetColumn(0).SetWidth(24);
    // Data starts at row 1, below the headings. Column 4 gets no data, so the text found there
    // after a button click can only come from the click handler.
    for (int r = 1; r < 5; ++r) {
      Grid.GetCell(1, r).SetValue(std::string("Steel"));
      Grid.GetCell(2, r).SetValue(3.14159 * r);
      Grid.GetCell(3, r).SetValue(int32_t{r});
    }
    Grid.EndUpdate();
    Grid.OnSelectDropDownCell = [](TZtGridBase&, int32_t, int32_t, std::vector<std::string>& items) {
      items = {"Steel", "Stainless", "Aluminium"};
    };
    // The lambda holds this, so the fixture must stay where it was built for as long as the grid
    // can report edits.
    Grid.OnEditCell = [this](TZtGridBase&, int32_t, int32_t, TZtGridValue&) { ++Edits; };
  }
  TZtGrid Grid;
  int Edits = 0;
};

TEST(GridEditorsQt, F2ShowsTheFormattedTextTypingReplacesItEnterStoresAndMovesDown) {
  TEditorGrid f;
  ShowWidget(f.Grid, QSize(360, 160));
  ASSERT_TRUE(f.Grid.FocusCell(2, 1));
  QTest::keyClick(&f.Grid, Qt::Key_F2);
  ASSERT_TRUE(f.Grid.Editing());
  // The editor opens with the displayed text: 3.14159 * 1 in fixed format with 2 digits gives
  // 3.14.
  EXPECT_EQ(f.Grid.InplaceEdit().text(), "3.14");
  QTest::keyClick(&f.Grid.InplaceEdit(), Qt::Key_Escape);
  EXPECT_FALSE(f.Grid.Editing());
  // Escape must leave the full-precision number alone; had the editor text been written back, the
  // cell would hold 3.14.
  EXPECT_DOUBLE_EQ(GridValueToDouble(f.Grid.GetCell(2, 1).Value()), 3.14159);
  EXPECT_EQ(f.Edits, 0);

  // A digit typed on the grid itself opens the editor and replaces the old text instead of
  // appending to it.
  QTest::keyClick(&f.Grid, Qt::Key_7);
  ASSERT_TRUE(f.Grid.Editing());
  EXPECT_EQ(f.Grid.InplaceEdit().text(), "7");
  THeadlessPlatformServices services;
  // The current services are kept so they can be put back; the counting object is a local and must
  // not stay installed after the test.
  IPlatformServices& before = PlatformServices();
  SetPlatformServices(&services);
  QTest::keyClick(&f.Grid.InplaceEdit(), Qt::Key_E); // refused in a numeric cell, with a beep
  SetPlatformServices(&before);
  EXPECT_EQ(services.Beeps(), 1);
  EXPECT_EQ(f.Grid.InplaceEdit().text(), "7");
  const QImage image = ShowWidget(f.Grid, QSize(360, 160));
  SaveScreen(image, "zt_grid_inplace_edit");
  QTest::keyClick(&f.Grid.InplaceEdit(), Qt::Key_Return);
  EXPECT_FALSE(f.Grid.Editing());
  EXPECT_DOUBLE_EQ(GridValueToDouble(f.Grid.GetCell(2, 1).Value()), 7);
  EXPECT_EQ(f.Grid.FocusedPosition(), (TZtGridPosition{2, 2}));
  // Only the Return counts: the cancelled edit and the refused key add nothing.
  EXPECT_EQ(f.Edits, 1);
}

TEST(GridEditorsQt, ComboCellCompletesAndDropsItsList) {
  TEditorGrid f;
  ShowWidget(f.Grid, QSize(360, 160));
  ASSERT_TRUE(f.Grid.FocusCell(1, 2));
  QTest::keyClick(&f.Grid, Qt::Key_S);
  QTest::keyClick(&f.Grid.InplaceEdit(), Qt::Key_T);
  // Both Steel and Stainless begin with the typed letters; the completion expected is Steel, the
  // earlier item, with its three untyped letters selected.
  EXPECT_EQ(f.Grid.InplaceEdit().text(), "Steel");
  EXPECT_EQ(f.Grid.InplaceEdit().selectedText(), "eel");
  QTest::keyClick(&f.Grid.InplaceEdit(), Qt::Key_Escape);
  const QImage shown = ShowWidget(f.Grid, QSize(360, 160));
  ASSERT_TRUE(f.Grid.ListButton().isVisible());
  // A pretend screen height of 10000 leaves room under the button, so the list opens downwards
  // whatever the real screen, as the position check below needs.
  f.Grid.ListButton().ScreenHeight = [] { return 10000; };
  QTest::mouseClick(&f.Grid.ListButton(), Qt::LeftButton);
  ASSERT_TRUE(f.Grid.ListButton().ListVisible());
  EXPECT_EQ(f.Grid.ListButton().ItemCount(), 3);
  const QRect list = f.Grid.ListButton().List().geometry();
  const QPoint buttonBottom = f.Grid.ListButton().mapToGlobal(QPoint(0, f.Grid.ListButton().height()));
  EXPECT_EQ(list.top(), buttonBottom.y());
  f.Grid.ListButton().List().setCurrentRow(1);
  // The key goes to the button, not to the list, and takes the current row; row 1 counts from
  // zero, so it is Stainless.
  QTest::keyClick(&f.Grid.ListButton(), Qt::Key_Return);
  EXPECT_FALSE(f.Grid.ListButton().ListVisible());
  EXPECT_EQ(GridValueText(f.Grid.GetCell(1, 2).Value()), "Stainless");
  SaveScreen(shown, "zt_grid_list_button");
}

TEST(GridEditorsQt, SpinAndCellButtonsStandOnTheirCells) {
  TEditorGrid f;
  // The handler answers through its reference parameter, and the grid is expected to store that
  // value in the clicked cell.
  f.Grid.OnCellButton = [](TZtGridBase&, int32_t, int32_t, TZtGridValue& v) { v = std::string("set"); };
  TZtGridSpinButtonOptions options;
  options.Increment = 0.5;
  f.Grid.SetSpinButtonOptions(options);
  ASSERT_TRUE(f.Grid.FocusCell(3, 2));
  const QImage image = ShowWidget(f.Grid, QSize(360, 160));
  SaveScreen(image, "zt_grid_spin_button");
  TZtGridSpinButton& spin = f.Grid.SpinButton();
  ASSERT_TRUE(spin.isVisible());
  const TZtPixelRect cell = f.Grid.CellRect(3, 2);
  // QRect::right() is the last pixel inside the rectangle, so one is added to compare it with the
  // cell's exclusive right edge.
  EXPECT_EQ(spin.geometry().right() + 1, cell.Right);
  // Two pixels from the top is the upper half of the button, which counts up: the cell in row 2
  // starts at 2 and becomes 2.5.
  QTest::mouseClick(&spin, Qt::LeftButton, {}, QPoint(5, 2));
  EXPECT_DOUBLE_EQ(GridValueToDouble(f.Grid.GetCell(3, 2).Value()), 2.5);
  EXPECT_EQ(f.Edits, 1);
  // The spin button's black centre band is on screen.
  const QPoint band = spin.mapTo(&f.Grid, QPoint(spin.width() / 2, spin.height() / 2));
  EXPECT_TRUE(testing::PixelNear(image, band, QColor(Qt::black), 40));

  ASSERT_TRUE(f.Grid.FocusCell(4, 2));
  // Lets pending events run before checking that the cell button has taken the spin button's
  // place.
  QTest::qWait(50);
  ASSERT_TRUE(f.Grid.CellButton().isVisible());
  EXPECT_FALSE(spin.isVisible());
  QTest::mouseClick(&f.Grid.CellButton(), Qt::LeftButton);
  EXPECT_EQ(GridValueText(f.Grid.GetCell(4, 2).Value()), "set");
}

} // namespace
} // namespace hulvane
