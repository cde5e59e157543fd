/*
 * Runs the parameter grid as a live widget: keys and clicks go in, and the tests read back pixels,
 * editor text, the selection and the values reported through OnEditParameter. A shared fixture
 * fills the grid and collects those reports in order, so a test can tell a committed edit from a
 * cancelled one. Most tests show the grid, select a cell, then act on the in-place editor or on
 * the button beside the cell. Those buttons are placed during painting, so a test must let the
 * grid paint after selecting before it uses one.
 */
#include "controls/ui/ZtParameterGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <string>
#include <variant>
#include <vector>

#include "foundation/PlatformServices.h"
#include "foundation/ui/ZtControls.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using namespace testing;

// A hull's main parameters in two categories over two datasets, editable, recording reports.
struct TPgQtGrid {
  TPgQtGrid() {
    QFont F = Grid.font();
    F.setPixelSize(13);
    Grid.setFont(F);
    Grid.BeginUpdate();
    // The order of these calls fixes the first index of GetValue: Length is 0, Beam 1, and so on
    // to Note at 5. These are not layout rows, which also count category bars and add-parameter
    // rows.
    Length = Grid.AddParameter("Length", "m", "Main", pfNumeric, 2, 0);
    Beam = Grid.AddParameter("Beam", "m", "Main", pfNumeric, 2, 0);
    Material = Grid.AddParameter("Material", "", "Main", pfEnumeration, 0, 0);
    Frames = Grid.AddParameter("Frames", "", "Structure", pfNumeric, 1, 0);
    Keel = Grid.AddParameter("Keel", "", "Structure", pfBoolean, 0, 0);
    Note = Grid.AddParameter("Note", "", "Structure", pfText, 0, 0);
    Grid.AddDataSet("Design");
    Grid.AddDataSet("Variant");
    Grid.EndUpdate();
    Frames->RightButton().SetStyle(rbSpin);
    Grid.SetOptions(static_cast<TZtParameterGridOptions>(Grid.Options() | GridOption(goEditing) |
                                                         GridOption(goAddParameter) |
                                                         GridOption(goAlternateRowShading)));
    Grid.SetShowCategories(true);
    Grid.GetValue(0, 0)->SetValue(TParameterValue{12.5});
    Grid.GetValue(1, 0)->SetValue(TParameterValue{4.2});
    Grid.GetValue(2, 0)->SetValue(TParameterValue{std::string("Steel")});
    // Stored as an integer although the parameter shows one decimal; the spin test later steps it
    // by 0.5 and gets a fractional number.
    Grid.GetValue(3, 0)->SetValue(TParameterValue{int32_t{2}});
    Grid.GetValue(4, 0)->SetValue(TParameterValue{true});
    Grid.GetValue(5, 0)->SetValue(TParameterValue{std::string("first hull")});
    Grid.GetValue(0, 1)->SetUndefined(true);
    Grid.OnSelectDropDown = [](TZtParameterGridBase&, TZtParameter*, TZtParameterDataset*,
                               std::vector<std::string>& Items) { Items = {"Steel", "Stainless", "Aluminium"}; };
    // The handler only records the value. It captures this, so the fixture must stay where it was
    // built and not be copied or moved.
    Grid.OnEditParameter = [this](TZtParameterGridBase&, TZtParameter* P, TZtParameterDataset*,
                                  TZtParameterValue*, const TParameterValue& Value) {
      Reports.push_back({P->Name(), Value});
    };
    TZtParameterGridSpinOptions O;
    O.Increment = 0.5;
    Grid.SetSpinButtonOptions(O);
  }
  // The row of a parameter in the current layout.
  int32_t RowOf(const TZtParameter* P) const {
    // Searches the layout instead of computing the row, because the bars shift it: row 0 is the
    // first category bar, not Length.
    for (int32_t R = 0; R < Grid.RowCount(); ++R)
      if (Grid.GetRowItem(R) == P) return R;
    // A parameter without a row gives -1, which is also what SelectedRow returns when nothing is
    // selected.
    return -1;
  }
  // The point is in viewport coordinates, so mouse events using it must be sent to the viewport
  // and not to the grid.
  QPoint CellCentre(int32_t Row, int32_t Col) {
    const TZtPixelRect R = Grid.CellRect(Row, Col);
    return QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  }
  TZtParameterGrid Grid;
  TZtParameter* Length;
  TZtParameter* Beam;
  TZtParameter* Material;
  TZtParameter* Frames;
  TZtParameter* Keel;
  TZtParameter* Note;
  std::vector<std::pair<std::string, TParameterValue>> Reports;
};

// An edit may report a whole number as int32_t or a fraction as double, so both are accepted.
// Other alternatives give a huge negative number that no expected value matches, and the
// comparison fails instead of throwing.
double PgQtNumber(const TParameterValue& V) {
  if (const auto* D = std::get_if<double>(&V)) return *D;
  if (const auto* I = std::get_if<int32_t>(&V)) return *I;
  return -1e300;
}

TEST(ZtParameterGridQt, PaintsHeadersBarsValuesAndTheSelection) {
  TPgQtGrid F;
  ShowWidget(F.Grid, QSize(380, 260));
  ASSERT_EQ(F.Grid.RowHeight(), 20);
  ASSERT_TRUE(F.Grid.SelectCell(F.RowOf(F.Material), 0));
  // Rendered again after the selection, so that the frame and the drop-down button are in the
  // picture.
  const QImage Image = ShowWidget(F.Grid, QSize(380, 260));
  SaveScreen(Image, "zt_parameter_grid");
  const QPoint Origin = F.Grid.viewport()->mapTo(&F.Grid, QPoint(0, 0));
  // Cell rectangles are relative to the viewport, but the image covers the whole grid, so the
  // viewport's offset is added.
  auto Pixel = [&](int X, int Y) { return QColor(Image.pixel(Origin.x() + X, Origin.y() + Y)); };
  // The first category bar lies under the header row, in the bar colour right of its glyph.
  const TZtPixelRect Bar = F.Grid.CellRect(0, -1);
  EXPECT_EQ(Pixel(Bar.Right - 30, Bar.Top + 2), ToQColor(F.Grid.CategoryBarColor));
  // Its glyph (expanded) is drawn in the font colour.
  EXPECT_EQ(Pixel(7, Bar.Top + 10).lightness() < 100, true);
  // The selection frame is dark on the selected cell's left edge.
  const TZtPixelRect Sel = F.Grid.CellRect(F.RowOf(F.Material), 0);
  EXPECT_LT(Pixel(Sel.Left + 1, (Sel.Top + Sel.Bottom) / 2).lightness(), 80);
  // The drop-down button stands at the selected cell's right end.
  ASSERT_TRUE(F.Grid.ListButton().isVisible());
  EXPECT_EQ(F.Grid.ListButton().geometry().left(), Sel.Right - F.Grid.ButtonWidth());
  EXPECT_FALSE(F.Grid.SpinButton().isVisible());
  // The shading: Beam is the second row of its group, Frames the first of the next.
  const TZtPixelRect BeamCell = F.Grid.CellRect(F.RowOf(F.Beam), 1);
  EXPECT_EQ(Pixel(BeamCell.Left + 3, BeamCell.Top + 3), ToQColor(F.Grid.AlternateColor));
  const TZtPixelRect FramesCell = F.Grid.CellRect(F.RowOf(F.Frames), 1);
  EXPECT_EQ(Pixel(FramesCell.Left + 3, FramesCell.Top + 3), ToQColor(F.Grid.Color()));
}

TEST(ZtParameterGridQt, TypedDigitReplacesTheTextLetterBeeps) {
  TPgQtGrid F;
  ShowWidget(F.Grid, QSize(380, 260));
  ASSERT_TRUE(F.Grid.SelectCell(F.RowOf(F.Length), 0));
  // The key goes to the grid, not the editor: it opens the editor and its digit replaces the
  // cell's old text.
  QTest::keyClick(&F.Grid, Qt::Key_5);
  ASSERT_TRUE(F.Grid.Editing());
  EXPECT_EQ(F.Grid.InplaceEdit().text(), "5");
  QTest::keyClick(&F.Grid.InplaceEdit(), Qt::Key_Escape);
  EXPECT_FALSE(F.Grid.Editing());
  // Escape drops the typed 5, so nothing is reported.
  EXPECT_TRUE(F.Reports.empty());

  THeadlessPlatformServices Services;
  IPlatformServices& Before = PlatformServices();
  SetPlatformServices(&Services);
  QTest::keyClick(&F.Grid, Qt::Key_X);
  // The earlier services come back before any ASSERT can leave the test; otherwise the global
  // pointer would refer to a destroyed local object.
  SetPlatformServices(&Before);
  EXPECT_EQ(Services.Beeps(), 1);
  ASSERT_TRUE(F.Grid.Editing());
  EXPECT_EQ(F.Grid.InplaceEdit().text().toStdString(), F.Grid.GetValue(0, 0)->ValueAsString());
  // The refused letter still opens the editor, with the old text kept and fully selected, so the
  // next key would replace it.
  EXPECT_EQ(F.Grid.InplaceEdit().selectedText(), F.Grid.InplaceEdit().text());
  SaveScreen(ShowWidget(F.Grid, QSize(380, 260)), "zt_parameter_grid_editor");
  F.Grid.InplaceEdit().setText("7");
  QTest::keyClick(&F.Grid.InplaceEdit(), Qt::Key_Return);
  EXPECT_FALSE(F.Grid.Editing());
  ASSERT_EQ(F.Reports.size(), 1u);
  EXPECT_EQ(F.Reports[0].first, "Length");
  // The text "7" arrives as an int32_t although the cell held the double 12.5. std::get throws if
  // the report holds another alternative.
  EXPECT_EQ(std::get<int32_t>(F.Reports[0].second), 7);

  // A double click opens the editor with the cell's text; another cell's click takes it first.
  const int32_t BeamRow = F.RowOf(F.Beam);
  QTest::mouseDClick(F.Grid.viewport(), Qt::LeftButton, {}, F.CellCentre(BeamRow, 0));
  ASSERT_TRUE(F.Grid.Editing());
  EXPECT_EQ(F.Grid.InplaceEdit().text().toStdString(), F.Grid.GetValue(1, 0)->ValueAsString());
  F.Grid.InplaceEdit().setText("3");
  // Clicking elsewhere commits the open edit before the selection moves, which is why a second
  // report appears without Return.
  QTest::mouseClick(F.Grid.viewport(), Qt::LeftButton, {}, F.CellCentre(F.RowOf(F.Length), 0));
  EXPECT_FALSE(F.Grid.Editing());
  ASSERT_EQ(F.Reports.size(), 2u);
  EXPECT_EQ(F.Reports[1].first, "Beam");
  EXPECT_EQ(F.Grid.SelectedRow(), F.RowOf(F.Length));
}

TEST(ZtParameterGridQt, DropDownCellCompletesAndItsListChooses) {
  TPgQtGrid F;
  ShowWidget(F.Grid, QSize(380, 260));
  ASSERT_TRUE(F.Grid.SelectCell(F.RowOf(F.Material), 0));
  QTest::keyClick(&F.Grid, Qt::Key_S);
  // Both Steel and Stainless begin with S; the first in list order wins. The completed part is
  // selected, so the next key overwrites it: "St" still gives Steel, while "Sta" fits only
  // Stainless.
  EXPECT_EQ(F.Grid.InplaceEdit().text(), "Steel");
  EXPECT_EQ(F.Grid.InplaceEdit().selectedText(), "teel");
  QTest::keyClick(&F.Grid.InplaceEdit(), Qt::Key_T);
  QTest::keyClick(&F.Grid.InplaceEdit(), Qt::Key_A);
  EXPECT_EQ(F.Grid.InplaceEdit().text(), "Stainless");
  EXPECT_EQ(F.Grid.InplaceEdit().selectedText(), "inless");
  QTest::keyClick(&F.Grid.InplaceEdit(), Qt::Key_Escape);
  QTest::qWait(50); // the buttons are placed when the grid paints

  TPGListButton& Button = F.Grid.ListButton();
  ASSERT_TRUE(Button.isVisible());
  // A very tall pretended screen leaves room below the button whatever the real display is, so the
  // list opens downwards.
  Button.ScreenHeight = [] { return 100000; };
  QTest::mouseClick(&Button, Qt::LeftButton);
  ASSERT_TRUE(Button.ListVisible());
  EXPECT_EQ(Button.List().count(), 3);
  EXPECT_EQ(Button.List().width(), F.Grid.GetDataSet(0)->Width() + 1);
  SaveScreen(ShowWidget(F.Grid, QSize(380, 260)), "zt_parameter_grid_list");
  // Moving the current row only highlights an item. The press that follows closes the list, and
  // the empty reports show that Aluminium was not taken.
  Button.List().setCurrentRow(2);
  SaveScreen(Button.List().grab().toImage(), "zt_parameter_grid_dropdown");
  // A second press closes the list without a value.
  QTest::mouseClick(&Button, Qt::LeftButton);
  EXPECT_FALSE(Button.ListVisible());
  EXPECT_TRUE(F.Reports.empty());
  QTest::mouseClick(&Button, Qt::LeftButton);
  Button.List().setCurrentRow(1);
  // Return goes to the button, which handles the keys while its list is open, and commits row 1,
  // Stainless.
  QTest::keyClick(&Button, Qt::Key_Return);
  EXPECT_FALSE(Button.ListVisible());
  ASSERT_EQ(F.Reports.size(), 1u);
  EXPECT_EQ(std::get<std::string>(F.Reports[0].second), "Stainless");
}

TEST(ZtParameterGridQt, KeyDownHandlerCanSwallowTheArrowsAndTheListOpensUpwards) {
  TPgQtGrid F;
  ShowWidget(F.Grid, QSize(380, 260));
  ASSERT_TRUE(F.Grid.SelectCell(F.RowOf(F.Length), 0));
  bool Swallow = true;
  F.Grid.OnKeyDown = [&Swallow](IZtControl*, uint16_t& Key, TShiftState) {
    // The key is passed by reference; setting it to 0 tells the grid that nothing is left to
    // handle.
    if (Swallow) Key = 0;
  };
  QTest::keyClick(&F.Grid, Qt::Key_Down);
  EXPECT_EQ(F.Grid.SelectedRow(), F.RowOf(F.Length));
  Swallow = false;
  QTest::keyClick(&F.Grid, Qt::Key_Down);
  QTest::keyClick(&F.Grid, Qt::Key_Down);
  // Two steps down lead from Length over Beam to Material, whose drop-down button is needed next.
  EXPECT_EQ(F.Grid.SelectedRow(), F.RowOf(F.Material));
  QTest::qWait(50);
  TPGListButton& Button = F.Grid.ListButton();
  ASSERT_TRUE(Button.isVisible());
  // Near the bottom of the screen the list opens above its button.
  Button.ScreenHeight = [&Button] { return Button.mapToGlobal(QPoint(0, Button.height())).y() + 10; };
  QTest::mouseClick(&Button, Qt::LeftButton);
  ASSERT_TRUE(Button.ListVisible());
  EXPECT_LE(Button.List().geometry().bottom(), Button.mapToGlobal(QPoint(0, 0)).y());
  QTest::keyClick(&Button, Qt::Key_Escape);
  EXPECT_FALSE(Button.ListVisible());
  EXPECT_TRUE(F.Reports.empty());
}

TEST(ZtParameterGridQt, SpinButtonStepsAndCheckBoxToggles) {
  TPgQtGrid F;
  ShowWidget(F.Grid, QSize(380, 260));
  ASSERT_TRUE(F.Grid.SelectCell(F.RowOf(F.Frames), 0));
  ShowWidget(F.Grid, QSize(380, 260));
  TPGSpinButton& Spin = F.Grid.SpinButton();
  ASSERT_TRUE(Spin.isVisible());
  SaveScreen(ShowWidget(F.Grid, QSize(380, 260)), "zt_parameter_grid_spin");
  // A y of 2 falls in the upper half of the button, which steps up: 2 + 0.5 = 2.5.
  QTest::mouseClick(&Spin, Qt::LeftButton, {}, QPoint(Spin.width() / 2, 2));
  ASSERT_EQ(F.Reports.size(), 1u);
  EXPECT_DOUBLE_EQ(PgQtNumber(F.Reports[0].second), 2.5);

  const int32_t KeelRow = F.RowOf(F.Keel);
  ASSERT_TRUE(F.Grid.SelectCell(KeelRow, 0));
  const TZtPixelRect Box = F.Grid.CheckBoxClickRect(KeelRow, 0);
  QTest::mouseClick(F.Grid.viewport(), Qt::LeftButton, {}, QPoint(Box.Left + 8, Box.Top + 8));
  ASSERT_EQ(F.Reports.size(), 2u);
  // Keel starts as true in this dataset, so one click on its box reports false.
  EXPECT_EQ(std::get<bool>(F.Reports[1].second), false);
  // A double click on a Boolean cell opens no editor.
  QTest::mouseDClick(F.Grid.viewport(), Qt::LeftButton, {}, F.CellCentre(KeelRow, 1));
  EXPECT_FALSE(F.Grid.Editing());
}

TEST(ZtParameterGridQt, AddParameterRowTakesANameAndFocusElsewhereClearsTheSelection) {
  QWidget Window;
  auto* Layout = new QVBoxLayout(&Window);
  TPgQtGrid F;
  // The grid is a member of the fixture, not a heap object, so the window must not be left to
  // delete it; the last line of the test detaches it again.
  F.Grid.setParent(&Window);
  Layout->addWidget(&F.Grid);
  auto* Other = new QLineEdit(&Window);
  Layout->addWidget(Other);
  std::vector<std::string> Added;
  F.Grid.OnAddParameter = [&Added](TZtParameterGridBase&, const std::string& Name, const std::string& Category) {
    Added = {Name, Category};
  };
  ShowWidget(Window, QSize(380, 320));
  // The first category's add-parameter row follows its last parameter.
  const int32_t AddRow = F.RowOf(F.Material) + 1;
  // Column -1 is the name column, where a new parameter's name is typed.
  ASSERT_TRUE(F.Grid.SelectCell(AddRow, -1));
  QTest::keyClick(&F.Grid, Qt::Key_F2);
  ASSERT_TRUE(F.Grid.Editing());
  EXPECT_EQ(F.Grid.InplaceEdit().text(), "");
  QTest::keyClicks(&F.Grid.InplaceEdit(), "Draft");
  QTest::keyClick(&F.Grid.InplaceEdit(), Qt::Key_Return);
  // Only the name was typed; the category comes from the group to which the row belongs.
  EXPECT_EQ(Added, (std::vector<std::string>{"Draft", "Main"}));

  ASSERT_TRUE(F.Grid.SelectCell(F.RowOf(F.Material), 0));
  QTest::qWait(50);
  // Checked first, so that the button's absence after the focus change means it was hidden and not
  // that it never appeared.
  ASSERT_TRUE(F.Grid.ListButton().isVisible());
  Other->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(F.Grid.SelectedRow(), -1);
  EXPECT_FALSE(F.Grid.ListButton().isVisible());
  F.Grid.setParent(nullptr);
}

} // namespace
} // namespace hulvane
