// A user opens a document with a 10 x 3 x 2 m box, selects it, chooses "Hydrostatic Curves..."
// on the ribbon, types a list of draughts, adds a chart and closes the window: the table shows the
// box's hydrostatics in ascending draught order, the chart plots displacement and volume, and the
// settings stay in the document.
#include "app/ui/AnalysisWindows.h"
#include "analysis/HydroTable.h"
#include "analysis/ui/HydroTableForm.h"
#include "app/ActionTable.h"
#include "app/EntityRegistration.h"
#include "app/HulvaneSettings.h"
#include "app/ui/EntityFrameRegistration.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ZtGraph.h"
#include "controls/ui/ZtGraph.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "controls/ui/ZtToolbar.h"
#include "entities/curves/GeoBox.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtColors.h"
#include "foundation/ui/QtPlatformServices.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <vector>
#include <filesystem>
#include <string>

namespace hulvane::testing {
namespace hydrostatic_tables_journey {

// The six numbers are the size 10 x 3 x 2 and then the centre (5, 0, 1), so the box runs from 0 to
// 10 along its length and from keel 0 to deck 2. The expected values in both tests rest on this: a
// draught T between 0 and 2 gives the volume 10 * 3 * T.
void WriteBoxDocument(const std::string& APath) {
  TGeometryInterface Doc;
  auto Box = std::make_unique<TGeoBox>();
  Box->Box().SetBox(10, 3, 2, 5, 0, 1);
  Box->SetName("Box");
  // The draught is set through what Add returns, because Box is empty once it has been moved from.
  // The first test expects this 0.8 as the form's starting draught.
  Doc.Add(std::move(Box))->SetDesignDraught(0.8);
  Doc.SaveToFile(APath);
}

void ClickFormButton(THydrostaticsForm& AForm, QAction* AAction) { ClickToolbarAction(*AForm.ZtToolbar1, AAction); }

// The check combo's drop-down: a list window of its own while it shows.
bool DropDownShows() {
  // The visibility test matters as well as the type, since a closed list may still exist as a
  // hidden top-level widget.
  for (QWidget* W : QApplication::topLevelWidgets())
    if (qobject_cast<QListWidget*>(W) != nullptr && W->isVisible()) return true;
  return false;
}

// The column comes before the row, and row 0 holds the captions, so results start at row 1.
double CellNumber(TZtGrid& AGrid, int ACol, int ARow) { return GridValueToDouble(AGrid.GetCell(ACol, ARow).Value()); }

TEST(HydrostaticTablesJourney, TheRibbonActionTabulatesAndChartsTheSelectedBox) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_hydrostatic_tables_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "box.geo").string();
  // The units are set for the whole program before the form opens. The texts expected below, "Disp
  // [Tonnes], Vol [m³]" and "LCB [m]", and the bare numbers in the cells depend on them.
  SetDesignUnits(duMetres);
  SetDesignMassUnits(duTonnes);
  WriteBoxDocument(File);
  {
    // The inner block destroys the main window, and the document it has open, before the folder is
    // removed at the end.
    TMainForm Main;
    TViewform* Form = StartShell(Main, File);
    ASSERT_NE(Form, nullptr);
    ASSERT_EQ(Form->Document().Count(), 1);
    QAction* Action = Main.Actions()->Action("HydrostaticsCurvesAction");
    ASSERT_NE(Action, nullptr);
    EXPECT_FALSE(Action->isEnabled()) << "nothing selected yet";
    PressKey(Main, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(Form->Document().NumSelected(), 1);
    // The refresh is asked for here instead of waiting for idle time, so that the next line sees
    // the state that follows from the selection.
    Main.Actions()->UpdateActions();
    EXPECT_TRUE(Action->isEnabled());
    ClickRibbonPage(Main, "Analysis and Output");

    // An ASSERT inside the lambda leaves only the lambda, not the test. This flag is set at the
    // lambda's end, so checking it afterwards shows that every step in the form was reached.
    bool Driven = false;
    TModalAnswers Answers;
    // The answer has to be queued before the ribbon click that opens the form. It captures by
    // reference, so the locals it uses must live until the form has closed.
    Answers.Then([&](QWidget& ADialog) {
      auto* Hydro = dynamic_cast<THydrostaticsForm*>(&ADialog);
      ASSERT_NE(Hydro, nullptr) << ADialog.metaObject()->className();
      EXPECT_EQ(Hydro->windowTitle(), "Hydrostatics");
      // New settings start from the design draught: one row, ten columns, no chart.
      EXPECT_EQ(Hydro->ZtEdit1->text().toStdString(),
                FloatToStrFixed(Form->Document().GetObject(0)->GetDesignDraught(), 3));
      EXPECT_EQ(Hydro->ZtGrid1->ColCount(), 10);
      // The row count includes the caption row: one draught makes 2 rows, three draughts make 4.
      EXPECT_EQ(Hydro->ZtGrid1->RowCount(), 2);
      EXPECT_EQ(Hydro->PageControl1->count(), 1);
      EXPECT_FALSE(Hydro->DeleteChartAction->isEnabled()) << "the Tabulation tab is never deleted";

      // The draughts typed out of order, committed with Enter.
      QTest::mouseClick(Hydro->ZtEdit1, Qt::LeftButton);
      // Selecting the old text first makes the typed list replace it instead of being added to the
      // starting draught.
      QTest::keyClick(Hydro->ZtEdit1, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(Hydro->ZtEdit1, "1.5, 0.5, 1");
      QTest::keyClick(Hydro->ZtEdit1, Qt::Key_Return);
      QTest::qWait(100);
      TZtGrid& Grid = *Hydro->ZtGrid1;
      ASSERT_EQ(Grid.RowCount(), 4);
      for (int R = 1; R <= 3; ++R) {
        // Rows 1 to 3 must read 0.5, 1 and 1.5, which shows that the list typed as 1.5, 0.5, 1 was
        // sorted.
        const double T = 0.5 * R;
        EXPECT_NEAR(CellNumber(Grid, 0, R), T, 1e-9);
        EXPECT_NEAR(CellNumber(Grid, 2, R), 30 * T, 1e-6) << "volume of the 10 x 3 box";
        EXPECT_NEAR(CellNumber(Grid, 3, R), T / 2, 1e-6) << "VCB";
        // KMT is the height of the centre of buoyancy plus the waterplane's moment of inertia over
        // the volume, where the inertia is length times breadth cubed over 12. At T = 1 that is
        // 0.5 + 22.5 / 30 = 1.25. The divisor 12.0 keeps the division in floating point.
        EXPECT_NEAR(CellNumber(Grid, 4, R), T / 2 + 10 * 27 / 12.0 / (30 * T), 1e-6) << "KMT";
      }
      SaveScreen(Hydro->grab().toImage(), "hydrostatic_tables_table");

      ClickFormButton(*Hydro, Hydro->AddChartAction);
      ASSERT_EQ(Hydro->PageControl1->count(), 2);
      EXPECT_EQ(Hydro->PageControl1->currentIndex(), 1);
      EXPECT_EQ(Hydro->PageControl1->tabText(1), "Curves - Disp, Vol");
      TZtGraph* Graph = Hydro->GraphOfTab(1);
      ASSERT_NE(Graph, nullptr);
      EXPECT_EQ(Graph->Model().Title(), "Displacement, Volume");
      EXPECT_EQ(Graph->Model().XAxis().Title(), "Disp [Tonnes], Vol [m³]");
      ASSERT_EQ(Graph->Series().Count(), 2);
      EXPECT_EQ(Graph->Series().GetSeries(0)->Color(), clMaroon);
      EXPECT_EQ(Graph->Series().GetSeries(1)->Color(), clGreen);
      // Each draught gives one point on a curve, so the three typed draughts give three.
      EXPECT_EQ(Graph->Series().GetSeries(1)->Count(), 3);
      EXPECT_TRUE(Hydro->DeleteChartAction->isEnabled());
      EXPECT_FALSE(Hydro->HTMLDocumentAction->isEnabled()) << "HTML only for the table";
      QTest::qWait(100);
      SaveScreen(Hydro->grab().toImage(), "hydrostatic_tables_chart");

      // Back to the table with a click on its tab, then closed with Escape.
      QTabBar* Tabs = Hydro->PageControl1->tabBar();
      QTest::mouseClick(Tabs, Qt::LeftButton, {}, Tabs->tabRect(0).center());
      QTest::qWait(50);
      EXPECT_EQ(Hydro->PageControl1->currentIndex(), 0);
      EXPECT_TRUE(Hydro->HTMLDocumentAction->isEnabled());
      Driven = true;
      QTest::keyClick(Hydro, Qt::Key_Escape);
    });
    ClickRibbonAction(Main, "HydrostaticsCurvesAction");
    // Both conditions are needed: the queued answers must have been used, and no modal window may
    // still be open, before the document is examined. The wait gives up after 10 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; }, 10000));
    EXPECT_TRUE(Driven);
    ASSERT_FALSE(Answers.Seen.empty());
    EXPECT_EQ(Answers.Seen.front().Title, "Hydrostatics");

    // The settings stay in the document with the typed draughts and the chart.
    ASSERT_EQ(Form->Document().Count(), 2);
    auto* Settings = dynamic_cast<TGeoHydrostaticCurves*>(Form->Document().GetObject(1));
    ASSERT_NE(Settings, nullptr);
    // The list is kept in sorted form, not as it was typed.
    EXPECT_EQ(Settings->Draughts(), "0.5, 1, 1.5");
    ASSERT_EQ(Settings->ChartOptions().Count(), 1);
    // The parentheses around the braced value are required: the preprocessor would otherwise take
    // the comma between the two values as separating macro arguments.
    EXPECT_EQ(Settings->ChartOptions().GetOptions(0), (THydrostaticSummaryValues{svDisplacement, svVolume}));
    // The pointers are compared, so the settings must refer to the very box in the document and
    // not to an equal one.
    EXPECT_EQ(Settings->Geometry(), Form->Document().GetObject(0));

    // Opened again for the same box: the draughts and the chart come back. An unreadable list is
    // refused with the reader's message; a column ticked on the Tabulation tab is inserted in
    // its place; the chart is deleted.
    Driven = false;
    Answers.Then([&](QWidget& ADialog) {
      auto* Hydro = dynamic_cast<THydrostaticsForm*>(&ADialog);
      ASSERT_NE(Hydro, nullptr);
      EXPECT_EQ(Hydro->ZtEdit1->text(), "0.5, 1, 1.5");
      ASSERT_EQ(Hydro->PageControl1->count(), 2);
      EXPECT_EQ(Hydro->PageControl1->tabText(1), "Curves - Disp, Vol");
      EXPECT_EQ(Hydro->ZtGrid1->RowCount(), 4);

      QTest::mouseClick(Hydro->ZtEdit1, Qt::LeftButton);
      QTest::keyClick(Hydro->ZtEdit1, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(Hydro->ZtEdit1, "1, x");
      EXPECT_FALSE(Hydro->CalculateAction->isEnabled()) << "Calculate waits for a readable list";
      QTest::keyClick(Hydro->ZtEdit1, Qt::Key_Return); // the error box opens and is answered
      QTest::qWait(50);
      EXPECT_EQ(Hydro->ZtGrid1->RowCount(), 4) << "the previous results stay";
      QTest::keyClick(Hydro->ZtEdit1, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(Hydro->ZtEdit1, "0.5, 1");
      EXPECT_TRUE(Hydro->CalculateAction->isEnabled());
      // This time the button commits the list instead of Enter. Two draughts and the caption row
      // make 3 rows.
      ClickFormButton(*Hydro, Hydro->CalculateAction);
      EXPECT_EQ(Hydro->ZtGrid1->RowCount(), 3);

      // Selection ▸ LCB ticked with the keyboard on the dropped-down list.
      QWidget* Combo = Hydro->findChild<QWidget*>("ZtCheckComboBox2");
      ASSERT_NE(Combo, nullptr);
      QTest::mouseClick(Combo, Qt::LeftButton, {}, Combo->rect().center());
      QTest::qWait(50);
      EXPECT_TRUE(DropDownShows());
      // The keys are sent to the combo although the list is a window of its own. L moves to the
      // LCB entry, Space ticks it and Return closes the list.
      QTest::keyClick(Combo, Qt::Key_L);
      QTest::keyClick(Combo, Qt::Key_Space);
      QTest::keyClick(Combo, Qt::Key_Return);
      QTest::qWait(50);
      EXPECT_FALSE(DropDownShows());
      // LCB goes in at column 3, directly after the volume in column 2. VCB and the columns after
      // it move one to the right, so the column numbers used in the first opening no longer hold
      // from there on.
      ASSERT_EQ(Hydro->ZtGrid1->ColCount(), 11);
      EXPECT_EQ(GridValueText(Hydro->ZtGrid1->GetCell(3, 0).Value()), "LCB [m]");
      EXPECT_NEAR(CellNumber(*Hydro->ZtGrid1, 3, 1), 5, 1e-6) << "the box's centre";
      SaveScreen(Hydro->grab().toImage(), "hydrostatic_tables_lcb_ticked");

      QTabBar* Tabs = Hydro->PageControl1->tabBar();
      QTest::mouseClick(Tabs, Qt::LeftButton, {}, Tabs->tabRect(1).center());
      QTest::qWait(50);
      ASSERT_EQ(Hydro->PageControl1->currentIndex(), 1);
      EXPECT_EQ(Hydro->GraphOfTab(1)->Series().GetSeries(0)->Count(), 2) << "redrawn at the new draughts";
      // The chart's tab has to be the current one here, which the ASSERT on the index above makes
      // sure of.
      ClickFormButton(*Hydro, Hydro->DeleteChartAction);
      EXPECT_EQ(Hydro->PageControl1->count(), 1);
      Driven = true;
      QTest::keyClick(Hydro, Qt::Key_Escape);
    });
    // Answers are used in the order in which the modal windows open. The error box opens while the
    // form's answer is still running, so its OK is queued second even though the box closes first.
    Answers.Then(PressButton("OK"));
    ClickRibbonAction(Main, "HydrostaticsCurvesAction");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; }, 10000));
    EXPECT_TRUE(Driven);
    // Seen still holds the first opening at index 0. The second opening is at 1 and the error box
    // at 2.
    ASSERT_GE(Answers.Seen.size(), 3u);
    EXPECT_EQ(Answers.Seen[2].Text, "Value is not a number (x)") << Answers.Seen[2].Title;
    SaveScreen(Answers.Seen[2].Image, "hydrostatic_tables_error_box");
    // Settings was fetched after the first opening, so reading the new values through it shows
    // that the second opening changed that same object.
    EXPECT_EQ(Settings->Draughts(), "0.5, 1");
    EXPECT_EQ(Settings->ChartOptions().Count(), 0);
    EXPECT_TRUE(Settings->TableOptions().Contains(svLCB));
  }
  std::filesystem::remove_all(Folder);
}


// Draughts below the keel and above the deck of the box: their rows describe no floating box and
// are drawn in red; the row between them is the box's own, in the grid's ordinary colour.
TEST(HydrostaticTablesJourney, RowsOutsideTheHullAreDrawnInRed) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_hydrostatic_tables_outside");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "box.geo").string();
  SetDesignUnits(duMetres);
  SetDesignMassUnits(duTonnes);
  WriteBoxDocument(File);
  {
    TMainForm Main;
    TViewform* Form = StartShell(Main, File);
    ASSERT_NE(Form, nullptr);
    PressKey(Main, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(Form->Document().NumSelected(), 1);
    Main.Actions()->UpdateActions();
    ClickRibbonPage(Main, "Analysis and Output");

    // The lambda only collects, one entry for each result row. The comparisons are made after the
    // form has closed, with index 0 standing for grid row 1.
    std::vector<double> Draughts, Volumes;
    std::vector<bool> Red;
    std::vector<int> RedPixels;
    TModalAnswers Answers;
    Answers.Then([&](QWidget& ADialog) {
      auto* Hydro = dynamic_cast<THydrostaticsForm*>(&ADialog);
      ASSERT_NE(Hydro, nullptr) << ADialog.metaObject()->className();
      QTest::mouseClick(Hydro->ZtEdit1, Qt::LeftButton);
      QTest::keyClick(Hydro->ZtEdit1, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(Hydro->ZtEdit1, "2.5, 1, -1");
      QTest::keyClick(Hydro->ZtEdit1, Qt::Key_Return);
      QTest::qWait(100);
      TZtGrid& Grid = *Hydro->ZtGrid1;
      // The viewport alone is grabbed, so that the cell rectangles can be used directly as pixel
      // positions in the picture.
      const QImage Image = Grid.viewport()->grab().toImage();
      for (int32_t Row = 1; Row < Grid.RowCount(); ++Row) {
        Draughts.push_back(CellNumber(Grid, 0, Row));
        Volumes.push_back(CellNumber(Grid, 2, Row));
        // A red text colour counts only if the cell does not take its parent's colour.
        Red.push_back(Grid.GetCell(0, Row).TextColor() == clRed && !Grid.GetCell(0, Row).ParentTextColor());
        int Count = 0;
        for (int32_t Col = 0; Col < Grid.ColCount(); ++Col) {
          const TZtPixelRect Cell = Grid.CellRect(Col, Row);
          // The rectangle is clipped to the picture, so a cell that is partly or wholly scrolled
          // out adds only its visible pixels. Right and Bottom are exclusive.
          for (int Y = std::max(0, Cell.Top); Y < std::min(Image.height(), Cell.Bottom); ++Y)
            for (int X = std::max(0, Cell.Left); X < std::min(Image.width(), Cell.Right); ++X) {
              const QColor C = Image.pixelColor(X, Y);
              // Pure red (255, 0, 0) passes, while black, white and grey do not. A smoothed letter
              // edge halfway to white, about (255, 128, 128), is left out too, so the count covers
              // the strongly red parts of the letters.
              if (C.red() > 150 && C.green() < 90 && C.blue() < 90) ++Count;
            }
        }
        RedPixels.push_back(Count);
      }
      SaveScreen(Hydro->grab().toImage(), "hydrostatic_tables_outside");
      QTest::keyClick(Hydro, Qt::Key_Escape);
    });
    ClickRibbonAction(Main, "HydrostaticsCurvesAction");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; }, 10000));
    // Ascending, each row labelled with the draught asked for; only the middle one holds the box.
    ASSERT_EQ(Draughts, (std::vector<double>{-1, 1, 2.5}));
    EXPECT_NEAR(Volumes[1], 30, 1e-6) << "10 x 3 x 1";
    // The box reaches from 0 to 2, so -1 lies below the keel and 2.5 above the deck. Only the
    // draught of 1 falls inside.
    EXPECT_EQ(Red, (std::vector<bool>{true, false, true}));
    // The colour stored in the cells was compared above. The pixel counts show in addition that
    // the grid really paints with it, and that the middle row has no red at all.
    EXPECT_GT(RedPixels[0], 20);
    EXPECT_EQ(RedPixels[1], 0);
    EXPECT_GT(RedPixels[2], 20);
  }
  std::filesystem::remove_all(Folder);
}

} // namespace hydrostatic_tables_journey
} // namespace hulvane::testing
