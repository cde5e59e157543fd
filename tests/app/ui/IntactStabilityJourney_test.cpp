// The user's road to the free-floating stability of a closed box mesh (10 x 3 x 2 m, design
// draught 0.8 m): the document opened, the box selected with Ctrl+A, the window opened from the
// ribbon's "Analysis and Output" page, the GZ curve calculated with its button, the height of the
// centre of gravity typed and the curve calculated again, the condition choices switched, a point
// typed into the points table; the levers against the wall-sided box (GZ = sin(heel) (KB + BM -
// KG + BM tan²(heel) / 2), KB 0.4, BM 0.9375) and the set-up kept in the document.
#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "analysis/IntactStability.h"
#include "analysis/ZtStabilityPoints.h"
#include "analysis/ui/IntactStabilityForm.h"
#include "app/ActionTable.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ui/ZtGraph.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtGridToHTML.h"
#include "controls/ui/ZtSpin.h"
#include "foundation/Formatting.h"
#include "foundation/ValueLists.h"
#include "spaces/GeoDamageCase.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane::testing {
namespace intact_stability_journey {

// A closed box of twelve outward triangles.
void WriteBox(const std::string& AFile) {
  const double Corners[8][3] = {{0, -1.5, 0}, {10, -1.5, 0}, {10, 1.5, 0}, {0, 1.5, 0},
                                {0, -1.5, 2}, {10, -1.5, 2}, {10, 1.5, 2}, {0, 1.5, 2}};
  const int Faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
  std::ofstream F(AFile);
  F << "[TPolygonList]\nNumberofPolygons=12\n";
  const int Triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (const auto& Face : Faces)
    for (const auto& T : Triangles) {
      F << 3;
      for (int K = 0; K < 3; ++K) {
        const double* C = Corners[Face[T[K]]];
        F << " " << C[0] << " " << C[1] << " " << C[2];
      }
      F << "\n";
    }
  F << "Name=Box\nDesignDraught=0.800\nMirrored=FALSE\n\n";
}

double WallSidedGZ(double KG, double HeelDegrees) {
  const double Heel = HeelDegrees * M_PI / 180, BM = 0.9375, T = std::tan(Heel);
  return std::sin(Heel) * (0.4 + BM - KG + BM * T * T / 2);
}

std::string Cell(TZtGrid& AGrid, int ACol, int ARow) { return AGrid.GetCell(ACol, ARow).ValueAsString(); }

void Click(QWidget* AWidget) {
  ASSERT_NE(AWidget, nullptr);
  QTest::mouseClick(AWidget, Qt::LeftButton, {}, AWidget->rect().center());
  QTest::qWait(60);
}

// A radio button clicked on its round indicator.
void ClickRadio(QDialog& AForm, const char* AName) {
  auto* Radio = AForm.findChild<QRadioButton*>(AName);
  ASSERT_NE(Radio, nullptr) << AName;
  QTest::mouseClick(Radio, Qt::LeftButton, {}, QPoint(8, Radio->height() / 2));
  QTest::qWait(80);
}

// The spin edit's text replaced as typed and committed with Return.
void TypeValue(QDialog& AForm, const char* AEdit, const char* AText) {
  auto* Edit = AForm.findChild<TZtSpinEdit*>(AEdit);
  ASSERT_NE(Edit, nullptr) << AEdit;
  ASSERT_TRUE(Edit->isEnabled()) << AEdit;
  QLineEdit* Line = Edit->Editor();
  QTest::mouseClick(Line, Qt::LeftButton);
  QTest::keyClick(Line, Qt::Key_Home);
  QTest::keyClick(Line, Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClicks(Line, AText);
  EXPECT_EQ(Line->text().toStdString(), AText);
  QTest::keyClick(Line, Qt::Key_Return);
  QTest::qWait(80);
}

// A cell of the points table clicked, its text typed over and committed.
void TypeInCell(QTableWidget& ATable, int ARow, int AColumn, const char* AText) {
  QTableWidgetItem* Item = ATable.item(ARow, AColumn);
  ASSERT_NE(Item, nullptr) << ARow << "," << AColumn;
  const QPoint At = ATable.visualItemRect(Item).center();
  QTest::mouseClick(ATable.viewport(), Qt::LeftButton, {}, At);
  QTest::mouseDClick(ATable.viewport(), Qt::LeftButton, {}, At);
  // The cell's editor, open over the cell; F2 opens it when a slow frame of the 3D view made the
  // two clicks too far apart for a double click.
  QLineEdit* Editor = nullptr;
  auto EditorOpen = [&] {
    for (QLineEdit* Line : ATable.viewport()->findChildren<QLineEdit*>())
      if (Line->isVisible()) Editor = Line;
    return Editor != nullptr;
  };
  if (!QTest::qWaitFor(EditorOpen, 1000)) {
    QTest::keyClick(ATable.viewport(), Qt::Key_F2);
    QTest::qWaitFor(EditorOpen, 1000);
  }
  ASSERT_NE(Editor, nullptr);
  QTest::keyClick(Editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(Editor, AText);
  QTest::keyClick(Editor, Qt::Key_Return);
  QTest::qWait(120);
}

std::string TableText(QTableWidget& ATable, int ARow, int AColumn) {
  QTableWidgetItem* Item = ATable.item(ARow, AColumn);
  return Item != nullptr ? Item->text().toStdString() : std::string("<no item>");
}

// The 3D view's frame as drawn, once its pending frame has come.
QImage ViewImage(TOpenGLViewWidget& AView) {
  QTest::qWait(250);
  return AView.grabFramebuffer();
}

// The width of the lowest row of the view that holds drawn pixels: a level keel seen along the
// hull is a long horizontal line, a heeled one only its lowest corner.
int LowestDrawnRowWidth(const QImage& AImage, int& ADrawn) {
  const QColor Background = AImage.pixelColor(2, 2);
  ADrawn = 0;
  int Lowest = -1, Width = 0;
  for (int Y = 0; Y < AImage.height(); ++Y) {
    int Row = 0;
    for (int X = 0; X < AImage.width(); ++X)
      if (AImage.pixelColor(X, Y) != Background) ++Row;
    ADrawn += Row;
    if (Row > 0) Lowest = Y, Width = Row;
  }
  return Lowest < 0 ? 0 : Width;
}

// The item of the field menu whose caption starts with the variable's caption, clicked.
void ClickFieldItem(TIntactStabilityForm& AForm, TZtHydrostaticTableValue AValue) {
  Click(AForm.findChild<QToolButton*>("TableFieldsButton"));
  QMenu* Menu = AForm.TableFieldsMenu();
  ASSERT_TRUE(QTest::qWaitFor([Menu] { return Menu->isVisible(); }, 3000));
  const std::string Caption = HydroVariableDisplay(AValue).Caption + " - " + HydroVariableDisplay(AValue).Short;
  QAction* Item = nullptr;
  for (QAction* A : Menu->actions())
    if (A->text().toStdString() == Caption) Item = A;
  ASSERT_NE(Item, nullptr) << Caption;
  QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Item).center());
  QTest::qWait(100);
}

// The column of the GZ table headed by the variable's short name, -1 without one.
int GZColumn(TZtGrid& AGrid, TZtHydrostaticTableValue AValue) {
  const std::string Short = HydroVariableDisplay(AValue).Short;
  for (int C = 0; C < AGrid.ColCount(); ++C)
    if (AGrid.GetCell(C, 0).ValueAsString().rfind(Short, 0) == 0) return C;
  return -1;
}

// The window once its condition has been solved; nullptr (and a failure) when it is not that window
// or it does not solve.
TIntactStabilityForm* SolvedWindow(QWidget& ADialog) {
  auto* Form = dynamic_cast<TIntactStabilityForm*>(&ADialog);
  if (Form == nullptr) {
    ADD_FAILURE() << "not the window: " << ADialog.metaObject()->className();
    return nullptr;
  }
  if (!QTest::qWaitFor([Form] { return Form->Calculation() != nullptr && Form->Calculation()->Solved(); }, 10000)) {
    ADD_FAILURE() << "the condition was not solved";
    return nullptr;
  }
  return Form;
}

void UseTheWindow(QWidget& ADialog) {
  auto* Form = dynamic_cast<TIntactStabilityForm*>(&ADialog);
  ASSERT_NE(Form, nullptr) << ADialog.metaObject()->className();
  EXPECT_EQ(Form->windowTitle(), "Free Body Hydrostatics and GZ Curve");
  auto* Pages = Form->findChild<QTabWidget*>("PageControl1");
  ASSERT_NE(Pages, nullptr);
  TIntactStabilityCalculation& Calc = *Form->Calculation();
  // First opening: the draught given, even keel, the standard angles, the design draught.
  EXPECT_TRUE(Form->findChild<QRadioButton*>("DraughtRadio")->isChecked());
  EXPECT_TRUE(Form->findChild<QRadioButton*>("EvenKeelRadio")->isChecked());
  EXPECT_FALSE(Form->findChild<QRadioButton*>("LCGRadio")->isEnabled());
  EXPECT_NEAR(Form->findChild<TZtSpinEdit*>("DraughtEdit")->Value(), 0.8, 1e-9);
  EXPECT_FALSE(Form->findChild<TZtSpinEdit*>("DisplacementEdit")->isEnabled());
  EXPECT_NEAR(Form->findChild<TZtSpinEdit*>("DisplacementEdit")->Value(), 24.6, 1e-6) << "the solved weight";
  EXPECT_EQ(Form->findChild<TZtEdit*>("AnglesEdit")->text().toStdString(), DefaultGZAngles);
  auto* Calculate = Form->findChild<QAction*>("CalculateGZAction");
  ASSERT_NE(Calculate, nullptr);
  EXPECT_TRUE(Calculate->isEnabled()) << "solved, nothing calculated yet";
  SaveScreen(Form->grab().toImage(), "free_float_initial_condition");
  // The view beside the pages shows the upright box along its length: a level keel.
  TOpenGLViewWidget& View = *Form->StabilityView();
  ASSERT_TRUE(View.isVisible());
  EXPECT_TRUE(Form->ViewToolBar()->actions().contains(Form->findChild<QAction*>("RotateHullAction")));
  EXPECT_TRUE(Form->ViewToolBar()->actions().contains(Form->findChild<QAction*>("DisplayDeckImmersionAction")));
  EXPECT_TRUE(Form->findChild<QAction*>("RotateHullAction")->isChecked());
  EXPECT_TRUE(Form->findChild<QAction*>("ShowWaterplaneAction")->isChecked());
  EXPECT_FALSE(Form->findChild<QAction*>("DisplayPointsAction")->isEnabled()) << "no points yet";
  const QImage Upright = ViewImage(View);
  SaveScreen(Upright, "free_float_view_upright");
  int UprightDrawn = 0;
  const int UprightKeel = LowestDrawnRowWidth(Upright, UprightDrawn);
  EXPECT_GT(UprightDrawn, 200) << "the hull is drawn";
  EXPECT_GT(UprightKeel, 40) << "the keel lies level";

  // The curve at G 1 m above the keel, from the button.
  ClickTabCaption(*Pages, "GZ Curve");
  Click(Form->findChild<QToolButton*>("CalculateGZButton"));
  TZtGrid& Grid = *Form->GZGrid();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Grid.RowCount() == 14; }, 20000));
  EXPECT_FALSE(Calculate->isEnabled()) << "nothing new to calculate";
  EXPECT_EQ(Cell(Grid, 1, 1), "0.000") << "the symmetric box upright";
  EXPECT_EQ(Cell(Grid, 0, 6), "10.0");
  EXPECT_EQ(Cell(Grid, 1, 6), Format("%0.3f", WallSidedGZ(1.0, 10)));
  EXPECT_EQ(Cell(Grid, 1, 10), Format("%0.3f", WallSidedGZ(1.0, 25)));
  EXPECT_EQ(Form->GZChart()->Model().Series().Count(), 2);
  auto* Results = Form->findChild<QTabWidget*>("ResultPages");
  ClickTabCaption(*Results, "Tabulated GZ");
  // A row of the table clicked: the floating position at that heel is the one shown.
  const TZtPixelRect Row10 = Grid.CellRect(1, 6);
  QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {}, QPoint(Row10.Left + 6, (Row10.Top + Row10.Bottom) / 2));
  QTest::qWait(80);
  EXPECT_TRUE(Calc.HasPickedPoint());
  EXPECT_NEAR(Calc.Displayed().Heel * 180 / M_PI, 10, 1e-9);
  EXPECT_NEAR(Calc.Displayed().GZLever, WallSidedGZ(1.0, 10), 1e-3);
  {
    // The picked heel is marked by a black dot on the curve.
    const QImage Chart = Form->GZChart()->grab().toImage();
    const TPoint Dot = Form->GZChart()->Model().ClientPoint(10, Calc.Displayed().GZLever);
    ASSERT_TRUE(Chart.rect().contains(QPoint(Dot.X, Dot.Y)));
    EXPECT_LT(Chart.pixelColor(Dot.X, Dot.Y).lightness(), 40);
    EXPECT_LT(Chart.pixelColor(Dot.X + 2, Dot.Y - 2).lightness(), 40);
  }
  {
    // The view heels the box with the picked row: the keel is no longer level.
    const QImage Heeled = ViewImage(View);
    SaveScreen(Heeled, "free_float_view_heeled");
    int HeeledDrawn = 0;
    const int HeeledKeel = LowestDrawnRowWidth(Heeled, HeeledDrawn);
    EXPECT_GT(HeeledDrawn, 200);
    EXPECT_LT(HeeledKeel, UprightKeel / 3) << "only the lowest corner of the heeled keel";
    int Changed = 0;
    for (int Y = 0; Y < Heeled.height(); ++Y)
      for (int X = 0; X < Heeled.width(); ++X)
        if (Heeled.pixel(X, Y) != Upright.pixel(X, Y)) ++Changed;
    EXPECT_GT(Changed, 200);
    // The toggle of the rotation stands the box upright again under a tilted waterplane.
    QAction* Rotate = Form->findChild<QAction*>("RotateHullAction");
    Rotate->trigger();
    EXPECT_FALSE(Calc.Display()->Options.Contains(lsoRotate));
    int Drawn = 0;
    EXPECT_GT(LowestDrawnRowWidth(ViewImage(View), Drawn), 40) << "the keel level again";
    Rotate->trigger();
    EXPECT_TRUE(Calc.Display()->Options.Contains(lsoRotate));
  }
  QTest::qWait(100);
  SaveScreen(Form->grab().toImage(), "free_float_gz_curve");

  // The table's fields: waterplane area added (wall-sided, L B / cos(heel)), displacement removed.
  ASSERT_EQ(GZColumn(Grid, tvWaterplaneArea), -1);
  const int Columns = Grid.ColCount();
  ClickFieldItem(*Form, tvWaterplaneArea);
  EXPECT_EQ(Grid.ColCount(), Columns + 1);
  const int Area = GZColumn(Grid, tvWaterplaneArea);
  ASSERT_GE(Area, 0);
  EXPECT_EQ(Cell(Grid, Area, 1), Format("%0.2f", 30.0));
  EXPECT_EQ(Cell(Grid, Area, 6), Format("%0.2f", 30.0 / std::cos(10 * M_PI / 180)));
  EXPECT_EQ(Cell(Grid, Area, 10), Format("%0.2f", 30.0 / std::cos(25 * M_PI / 180)));
  EXPECT_TRUE(Calc.GZOptions().Contains(tvWaterplaneArea));
  ASSERT_GE(GZColumn(Grid, tvDisplacement), 0);
  ClickFieldItem(*Form, tvDisplacement);
  EXPECT_EQ(GZColumn(Grid, tvDisplacement), -1);
  EXPECT_EQ(Grid.ColCount(), Columns);
  EXPECT_EQ(Cell(Grid, GZColumn(Grid, tvGZ), 6), Format("%0.3f", WallSidedGZ(1.0, 10))) << "the rows stay";
  QTest::qWait(100);
  SaveScreen(Form->grab().toImage(), "free_float_table_fields");
  // "Output to HTML" opens the report window on the table (answered in the test's answers).
  auto* HTML = Form->findChild<QToolButton*>("HTMLGZButton");
  ASSERT_NE(HTML, nullptr);
  ASSERT_TRUE(HTML->isEnabled());
  Click(HTML);

  // Angles that do not read are refused with the parser's message; a new list is taken.
  auto* Angles = Form->findChild<TZtEdit*>("AnglesEdit");
  ASSERT_NE(Angles, nullptr);
  auto TypeAngles = [Angles](const char* AText) {
    QTest::mouseClick(Angles, Qt::LeftButton);
    QTest::keyClick(Angles, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Angles, Qt::Key_Backspace);
    QTest::keyClicks(Angles, AText);
    QTest::keyClick(Angles, Qt::Key_Return);
    QTest::qWait(120);
  };
  TypeAngles("0, 10, (5");
  EXPECT_EQ(Calc.GZData()->Count(), 13) << "no calculation ran";
  TypeAngles("0, 10, 20, 30");
  EXPECT_TRUE(Calculate->isEnabled()) << "the angles changed";
  Click(Form->findChild<QToolButton*>("CalculateGZButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Grid.RowCount() == 5; }, 20000));
  EXPECT_EQ(Cell(Grid, 1, 3), Format("%0.3f", WallSidedGZ(1.0, 20)));
  EXPECT_EQ(Calc.Configuration()->References().GzSeries().ToStringF(), "0, 10, 20, 30");
  TypeAngles(DefaultGZAngles);

  // G lowered to 0.6 m: the condition is solved again at once, the curve waits for its button.
  ClickTabCaption(*Pages, "Initial Condition");
  TypeValue(*Form, "VCGEdit", "0.6");
  EXPECT_NEAR(Calc.InitialCondition()->Condition().Z, 0.6, 1e-9);
  EXPECT_EQ(Calc.GZData(), nullptr);
  EXPECT_TRUE(Calculate->isEnabled());
  ClickTabCaption(*Pages, "GZ Curve");
  Click(Form->findChild<QToolButton*>("CalculateGZButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Grid.RowCount() == 14; }, 20000));
  EXPECT_EQ(Cell(Grid, 1, 6), Format("%0.3f", WallSidedGZ(0.6, 10)));
  EXPECT_EQ(Cell(Grid, 1, 10), Format("%0.3f", WallSidedGZ(0.6, 25)));
  QTest::qWait(100);
  SaveScreen(Form->grab().toImage(), "free_float_gz_lower_g");

  // Displacement, then "VCG and LCG", then back to the draught: even keel again, LCG off.
  ClickTabCaption(*Pages, "Initial Condition");
  ClickRadio(*Form, "DisplacementRadio");
  EXPECT_TRUE(Form->findChild<QRadioButton*>("LCGRadio")->isEnabled());
  ClickRadio(*Form, "LCGRadio");
  EXPECT_TRUE(Form->findChild<TZtSpinEdit*>("LCGEdit")->isEnabled());
  EXPECT_EQ(Calc.Configuration()->CentreOfGravityOption(), cgVCGAndLCG);
  ClickRadio(*Form, "DraughtRadio");
  EXPECT_TRUE(Form->findChild<QRadioButton*>("EvenKeelRadio")->isChecked());
  EXPECT_FALSE(Form->findChild<TZtSpinEdit*>("LCGEdit")->isEnabled());
  EXPECT_FALSE(Form->findChild<TZtSpinEdit*>("TCGEdit")->isEnabled());
  EXPECT_EQ(Calc.Configuration()->CentreOfGravityOption(), cgEvenKeelAndVCG);

  // A point typed into the "Type Name..." row; its height typed: the freeboard follows at once.
  ClickTabCaption(*Pages, "Points Of Immersion");
  QTableWidget& Points = *Form->PointsGrid();
  ASSERT_EQ(Points.rowCount(), 1);
  EXPECT_EQ(TableText(Points, 0, 0), "Type Name...");
  QTest::qWait(100);
  SaveScreen(Form->grab().toImage(), "free_float_points_empty");
  TypeInCell(Points, 0, 0, "Vent");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Points.rowCount() == 2; }, 3000));
  EXPECT_EQ(TableText(Points, 0, 0), "Vent");
  EXPECT_EQ(TableText(Points, 1, 0), "Type Name...");
  EXPECT_EQ(TableText(Points, 0, 5), "-0.800") << "at the origin, under the keel's waterline";
  TypeInCell(Points, 0, 3, "1.7");
  QTest::qWaitFor([&] { return TableText(Points, 0, 3) == "1.700"; }, 3000);
  EXPECT_EQ(TableText(Points, 0, 3), "1.700");
  EXPECT_EQ(TableText(Points, 0, 5), "0.900");
  EXPECT_EQ(TableText(Points, 0, 6), "Calc GZ...");
  EXPECT_EQ(Form->findChild<QComboBox*>("DeckCombo")->currentText().toStdString(), "<none>");
  EXPECT_EQ(Form->findChild<QLabel*>("DeckFreeboardValue")->text().toStdString(), "N/A");
  EXPECT_FALSE(Form->findChild<QAction*>("DisplayDeckImmersionAction")->isEnabled());
  EXPECT_TRUE(Form->findChild<QAction*>("DisplayPointsAction")->isEnabled());

  // A second point, the table copied, then that point deleted with the button.
  auto* Delete = Form->findChild<QToolButton*>("DeletePointButton");
  ASSERT_NE(Delete, nullptr);
  TypeInCell(Points, 1, 0, "Hatch");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Points.rowCount() == 3; }, 3000));
  TypeInCell(Points, 1, 1, "4");
  QTest::qWaitFor([&] { return TableText(Points, 1, 1) == "4.000"; }, 3000);
  TypeInCell(Points, 1, 3, "2");
  QTest::qWaitFor([&] { return TableText(Points, 1, 3) == "2.000"; }, 3000);
  EXPECT_EQ(TableText(Points, 1, 5), "1.200");
  QGuiApplication::clipboard()->clear();
  Click(Form->findChild<QToolButton*>("CopyPointsButton"));
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
            "Name\tX\tY\tZ\tSymmetry\tFreeboard\tImmersion Angle\r\n"
            "Vent\t0.000\t0.000\t1.700\tFalse\t0.900\tCalc GZ...\r\n"
            "Hatch\t4.000\t0.000\t2.000\tFalse\t1.200\tCalc GZ...\r\n");
  // The "Type Name..." row cannot be deleted.
  QTest::mouseClick(Points.viewport(), Qt::LeftButton, {}, Points.visualItemRect(Points.item(2, 0)).center());
  QTest::qWait(60);
  EXPECT_FALSE(Delete->isEnabled());
  QTest::mouseClick(Points.viewport(), Qt::LeftButton, {}, Points.visualItemRect(Points.item(1, 1)).center());
  QTest::qWait(60);
  ASSERT_TRUE(Delete->isEnabled());
  Click(Delete);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Points.rowCount() == 2; }, 3000));
  EXPECT_EQ(TableText(Points, 0, 0), "Vent");
  EXPECT_EQ(TableText(Points, 1, 0), "Type Name...");
  EXPECT_EQ(Calc.Configuration()->PointsOfInterest().Count(), 1);

  // Cells copied elsewhere pasted with Ctrl+V at Vent's X: X, Y and Z taken, the freeboard at once.
  auto CellCentre = [&Points](int ARow, int AColumn) { return Points.visualItemRect(Points.item(ARow, AColumn)).center(); };
  QTest::mouseClick(Points.viewport(), Qt::LeftButton, {}, CellCentre(0, 1));
  QTest::qWait(60);
  QGuiApplication::clipboard()->setText("2\t0.5\t1.9\r\n");
  QTest::keyClick(&Points, Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return TableText(Points, 0, 3) == "1.900"; }, 3000));
  EXPECT_EQ(TableText(Points, 0, 1), "2.000");
  EXPECT_EQ(TableText(Points, 0, 2), "0.500");
  EXPECT_EQ(TableText(Points, 0, 5), "1.100") << "1.9 m above the keel, 0.8 m under water";
  EXPECT_EQ(TableText(Points, 0, 6), "Calc GZ...");
  // The name column takes no paste.
  QTest::mouseClick(Points.viewport(), Qt::LeftButton, {}, CellCentre(0, 0));
  QTest::qWait(60);
  QGuiApplication::clipboard()->setText("Funnel\t9");
  QTest::keyClick(&Points, Qt::Key_V, Qt::ControlModifier);
  QTest::qWait(100);
  EXPECT_EQ(TableText(Points, 0, 0), "Vent");
  EXPECT_EQ(TableText(Points, 0, 1), "2.000");
  // A drag from Vent's name down to the "Type Name..." row leaves that row out of the selection.
  QTest::mousePress(Points.viewport(), Qt::LeftButton, {}, CellCentre(0, 0));
  QTest::mouseMove(Points.viewport(), CellCentre(1, 0));
  QTest::qWait(60);
  QTest::mouseRelease(Points.viewport(), Qt::LeftButton, {}, CellCentre(1, 0));
  QTest::qWait(60);
  EXPECT_TRUE(Points.selectionModel()->isSelected(Points.model()->index(0, 0)));
  EXPECT_FALSE(Points.selectionModel()->isSelected(Points.model()->index(1, 0)));
  QTest::qWait(100);
  SaveScreen(Form->grab().toImage(), "free_float_points");
  QTest::keyClick(Form, Qt::Key_Escape);
}

TEST(IntactStabilityJourney, TheWindowOpensFromTheRibbonAndFloatsTheSelectedBox) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_intact_stability_journey");
  const std::string File = (Shell.Folder / "closed_box.geo").string();
  WriteBox(File);
  {
    TMainForm Main;
    TViewform* View = StartShell(Main, File);
    ASSERT_NE(View, nullptr);
    TGeometryInterface& Document = View->Document();
    ClickRibbonPage(Main, "Analysis and Output");
    Main.Actions()->UpdateActions();
    EXPECT_FALSE(Main.Actions()->Action("FreeBodyHydrostaticsAction")->isEnabled()) << "nothing is selected";
    PressKey(Main, Qt::Key_A, Qt::ControlModifier);
    Main.Actions()->UpdateActions();
    ASSERT_TRUE(Main.Actions()->Action("FreeBodyHydrostaticsAction")->isEnabled());

    TModalAnswers Answers;
    // The window is used inside its answer, so the answers know it is at work however long the
    // walk through it takes.
    Answers.Then([](QWidget& ADialog) {
      TIntactStabilityForm* Form = SolvedWindow(ADialog);
      ASSERT_NE(Form, nullptr);
      UseTheWindow(*Form);
    });
    // The report of the GZ table: the file it wrote holds the title and the levers of the rows.
    Answers.Then([](QWidget& AReport) {
      auto* Report = dynamic_cast<TZtGridToHTMLDocumentForm*>(&AReport);
      ASSERT_NE(Report, nullptr) << AReport.metaObject()->className();
      ASSERT_TRUE(QTest::qWaitFor(
          [Report] { return !Report->TempFileName().empty() && std::filesystem::exists(Report->TempFileName()); },
          5000));
      std::ifstream In(Report->TempFileName());
      const std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
      EXPECT_NE(Text.find("GZ Curve"), std::string::npos);
      EXPECT_NE(Text.find("<table"), std::string::npos);
      for (double Heel : {0.0, 1.0, 3.0, 5.0, 7.0, 10.0, 12.0, 15.0, 20.0, 25.0})
        EXPECT_NE(Text.find(">" + Format("%0.3f", WallSidedGZ(1.0, Heel)) + "<"), std::string::npos) << Heel;
      EXPECT_NE(Text.find(">" + Format("%0.2f", 30.0 / std::cos(10 * M_PI / 180)) + "<"), std::string::npos);
      EXPECT_EQ(Text.find(">24.600<"), std::string::npos) << "the displacement column was removed";
      QTest::qWait(100);
      SaveScreen(AReport.grab().toImage(), "free_float_gz_html");
      QTest::keyClick(&AReport, Qt::Key_Escape);
    });
    // The error box of the angles that do not read, answered with its button.
    Answers.Then([](QWidget& ABox) { QTest::keyClick(&ABox, Qt::Key_Return); });
    ClickRibbonAction(Main, "FreeBodyHydrostaticsAction");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; },
                                60000));
    ASSERT_EQ(Answers.Seen.size(), 3u);
    EXPECT_EQ(Answers.Seen[2].Title, "Error");
    std::string Expected;
    EXPECT_FALSE(TDoubleSeries::Validate("0, 10, (5", Expected));
    EXPECT_EQ(Answers.Seen[2].Text, Expected);
    SaveScreen(Answers.Seen[2].Image, "free_float_bad_angles");

    // The set-up stays in the document as the window left it.
    TGeoStabilityConfiguationAssociation* Config = nullptr;
    for (int I = 0; I < Document.Count(); ++I)
      if (auto* C = dynamic_cast<TGeoStabilityConfiguationAssociation*>(Document.GetObject(I))) Config = C;
    ASSERT_NE(Config, nullptr);
    EXPECT_FALSE(Config->UseDisplacement());
    EXPECT_EQ(Config->CentreOfGravityOption(), cgEvenKeelAndVCG);
    EXPECT_NEAR(Config->References().VCG(), 0.6, 1e-9);
    ASSERT_EQ(Config->PointsOfInterest().Count(), 1);
    EXPECT_EQ(Config->PointsOfInterest().First()->Name(), "Vent");
    EXPECT_NEAR(Config->PointsOfInterest().First()->Position().X, 2.0, 1e-9);
    EXPECT_NEAR(Config->PointsOfInterest().First()->Position().Z, 1.9, 1e-9);
  }
}

// The closed box with its middle 2.5 m as a compartment of full breadth and depth, flooded by the
// damage case "Flooded" at permeability 100%.
void WriteDamagedBox(const std::string& AFile) {
  WriteBox(AFile);
  std::ofstream F(AFile, std::ios::app);
  F << "[TBox]\n";
  const double X[2] = {3.75, 6.25};
  const double Corners[8][3] = {{X[0], -1.5, 0}, {X[0], 1.5, 0}, {X[0], 1.5, 2}, {X[0], -1.5, 2},
                                {X[1], -1.5, 0}, {X[1], -1.5, 2}, {X[1], 1.5, 2}, {X[1], 1.5, 0}};
  for (const auto& C : Corners) F << " " << C[0] << " " << C[1] << " " << C[2] << "\n";
  F << "Name=Compartment\n\n[TGeoDamageCase]\nCount=1\n100.0,Compartment\nName=Flooded\n\n";
}

// The damaged box by lost buoyancy: the intact 7.5 m carry the 24.6 t at 0.8 x 10 / 7.5 m, the
// floodwater acts through the box's centre of buoyancy, so over the damaged 32.8 t the lever is
// 24.6 / 32.8 of the wall-sided one at that draught.
constexpr double DamagedDraught = 0.8 * 10 / 7.5;
double DamagedGZ(double KG, double HeelDegrees) {
  const double Heel = HeelDegrees * M_PI / 180, BM = 9 / (12 * DamagedDraught), T = std::tan(Heel);
  return 0.75 * std::sin(Heel) * (DamagedDraught / 2 + BM - KG + BM * T * T / 2);
}

// An item of a combo box chosen in its popup list: opened with a click, the arrow keys to the
// item, Return.
void ChooseInCombo(QComboBox& ACombo, const QString& AText) {
  const int Index = ACombo.findText(AText);
  ASSERT_GE(Index, 0) << AText.toStdString();
  QTest::mouseClick(&ACombo, Qt::LeftButton, {}, ACombo.rect().center());
  QAbstractItemView* List = ACombo.view();
  ASSERT_TRUE(QTest::qWaitFor([List] { return List->isVisible(); }, 3000));
  QTest::qWait(100);
  for (int Row = ACombo.currentIndex(); Row < Index; ++Row) QTest::keyClick(List, Qt::Key_Down);
  for (int Row = ACombo.currentIndex(); Row > Index; --Row) QTest::keyClick(List, Qt::Key_Up);
  QTest::keyClick(List, Qt::Key_Return);
  QTest::qWait(150);
  EXPECT_EQ(ACombo.currentText().toStdString(), AText.toStdString());
}

std::vector<std::string> ComboItems(QComboBox& ACombo) {
  std::vector<std::string> Items;
  for (int I = 0; I < ACombo.count(); ++I) Items.push_back(ACombo.itemText(I).toStdString());
  return Items;
}

void UseTheDamagedWindow(TIntactStabilityForm& AForm, const std::string& AFolder) {
  auto* Pages = AForm.findChild<QTabWidget*>("PageControl1");
  ASSERT_NE(Pages, nullptr);
  TIntactStabilityCalculation& Calc = *AForm.Calculation();
  auto* Damage = AForm.findChild<QComboBox*>("DamageCombo");
  ASSERT_NE(Damage, nullptr);
  EXPECT_EQ(ComboItems(*Damage), (std::vector<std::string>{"Flooded", "<none>"}));
  EXPECT_EQ(Damage->currentText().toStdString(), "<none>");
  EXPECT_NEAR(Calc.Displayed().Draught, 0.8, 1e-3) << "intact at first";
  // The damage case chosen: the damaged position is found at once.
  ChooseInCombo(*Damage, "Flooded");
  ASSERT_NE(Calc.DamageCase(), nullptr);
  EXPECT_EQ(Calc.Configuration()->DamageCaseName(), "Flooded");
  EXPECT_NEAR(Calc.Displayed().Draught, DamagedDraught, 2e-3);
  EXPECT_NEAR(Calc.Displayed().Displacement, 32.8, 0.02);
  EXPECT_NEAR(Calc.InitialCondition()->Hydrostatics().Draught, 0.8, 1e-3) << "the intact condition stays given";
  QTest::qWait(100);
  SaveScreen(AForm.grab().toImage(), "free_float_damage_condition");

  // The damaged curve: G at mid-depth (1.0 m), the levers of the lost-buoyancy reasoning below
  // the deck edge's immersion at atan((2 - 1.067) / 1.5) = 31.9°.
  ClickTabCaption(*Pages, "GZ Curve");
  auto* Results = AForm.findChild<QTabWidget*>("ResultPages");
  ASSERT_NE(Results, nullptr);
  auto FloodTab = [Results] {
    for (int I = 0; I < Results->count(); ++I)
      if (Results->tabText(I) == "Damage Floodwater") return I;
    return -1;
  };
  ASSERT_GE(FloodTab(), 0);
  EXPECT_FALSE(Results->isTabVisible(FloodTab())) << "nothing damaged calculated yet";
  Click(AForm.findChild<QToolButton*>("CalculateGZButton"));
  TZtGrid& Grid = *AForm.GZGrid();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Grid.RowCount() == 14; }, 30000));
  const double KG = Calc.InitialCondition()->Condition().Z;
  EXPECT_NEAR(KG, 1.0, 1e-9);
  const int GZ = GZColumn(Grid, tvGZ), Disp = GZColumn(Grid, tvDisplacement);
  ASSERT_GE(GZ, 0);
  ASSERT_GE(Disp, 0);
  for (int Row = 1; Row <= 10; ++Row) {
    const double Heel = std::stod(Cell(Grid, 0, Row));
    EXPECT_NEAR(std::stod(Cell(Grid, GZ, Row)), DamagedGZ(KG, Heel), 1.5e-3) << "heel " << Heel;
    EXPECT_EQ(Cell(Grid, Disp, Row), "32.800") << "heel " << Heel;
  }
  EXPECT_TRUE(Results->isTabVisible(FloodTab())) << "a damaged curve shows its floodwater";
  ClickTabCaption(*Results, "Damage Floodwater");
  TZtGrid& Flood = *AForm.FloodwaterGrid();
  ASSERT_GE(Flood.RowCount(), 3);
  EXPECT_EQ(Cell(Flood, 0, 1), "Compartment");
  EXPECT_EQ(Cell(Flood, 0, Flood.RowCount() - 1), "Total");
  EXPECT_EQ(Cell(Flood, 2, Flood.RowCount() - 1), "8.2") << "a quarter of the damaged displacement";
  QTest::qWait(100);
  SaveScreen(AForm.grab().toImage(), "free_float_damage_floodwater");

  // Dragging over the chart with the left button runs the view through the heels and marks the
  // heel under the mouse on the curve.
  TZtGraph& Chart = *AForm.GZChart();
  auto At = [&Chart](double Heel) {
    const TPoint P = Chart.Model().ClientPoint(Heel, 0);
    return QPoint(P.X, P.Y);
  };
  QTest::mousePress(&Chart, Qt::LeftButton, {}, At(4));
  for (double Heel : {6.0, 10.0, 14.0, 18.0}) {
    QTest::mouseMove(&Chart, At(Heel));
    QTest::qWait(40);
  }
  EXPECT_TRUE(Calc.HasPickedPoint());
  const double Picked = Calc.Displayed().Heel * 180 / M_PI;
  EXPECT_NEAR(Picked, 18, 0.5) << "the heel under the mouse";
  EXPECT_NEAR(RightingLever(Calc.Displayed()), DamagedGZ(KG, Picked), 3e-3);
  QTest::mouseMove(&Chart, At(22));
  QTest::qWait(40);
  QTest::mouseRelease(&Chart, Qt::LeftButton, {}, At(22));
  QTest::qWait(80);
  const double Released = Calc.Displayed().Heel * 180 / M_PI;
  EXPECT_NEAR(Released, 22, 0.5);
  {
    const QImage Image = Chart.grab().toImage();
    const TPoint Dot = Chart.Model().ClientPoint(Released, RightingLever(Calc.Displayed()));
    ASSERT_TRUE(Image.rect().contains(QPoint(Dot.X, Dot.Y)));
    EXPECT_LT(Image.pixelColor(Dot.X, Dot.Y).lightness(), 40);
    EXPECT_LT(Image.pixelColor(Dot.X - 2, Dot.Y + 2).lightness(), 40);
    SaveScreen(AForm.grab().toImage(), "free_float_damage_dragged");
  }
  // Moving without the button held leaves the heel where it was.
  QTest::mouseMove(&Chart, At(8));
  QTest::qWait(60);
  EXPECT_NEAR(Calc.Displayed().Heel * 180 / M_PI, Released, 1e-9);

  // The table printed: the print dialog asks first (cancelled: nothing printed), then to a file.
  ClickTabCaption(*Results, "Tabulated GZ");
  auto* Print = AForm.findChild<QToolButton*>("PrintGZButton");
  ASSERT_NE(Print, nullptr);
  ASSERT_TRUE(Print->isEnabled());
  const std::string Pdf = AFolder + "/gz_table.pdf";
  Click(Print);
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr &&
                                          dynamic_cast<TIntactStabilityForm*>(QApplication::activeModalWidget()); },
                              10000));
  EXPECT_FALSE(std::filesystem::exists(Pdf)) << "the cancelled dialog printed nothing";
  Click(Print);
  ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(Pdf) && std::filesystem::file_size(Pdf) > 500; },
                              10000));

  // Back to "<none>": intact again.
  ClickTabCaption(*Pages, "Initial Condition");
  ChooseInCombo(*Damage, "<none>");
  EXPECT_EQ(Calc.DamageCase(), nullptr);
  EXPECT_NEAR(Calc.Displayed().Draught, 0.8, 1e-3);
  // And the case once more, left bound when the window closes.
  ChooseInCombo(*Damage, "Flooded");
  EXPECT_NEAR(Calc.Displayed().Draught, DamagedDraught, 2e-3);
  QTest::keyClick(&AForm, Qt::Key_Escape);
}

TEST(IntactStabilityJourney, TheDamageCaseFloodsItsCompartmentAndTheTablePrintsThroughTheDialog) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_intact_stability_damage_journey");
  const std::string File = (Shell.Folder / "damaged_box.geo").string();
  WriteDamagedBox(File);
  const std::string Folder = Shell.Folder.string();
  {
    TMainForm Main;
    TViewform* View = StartShell(Main, File);
    ASSERT_NE(View, nullptr);
    TGeometryInterface& Document = View->Document();
    ASSERT_NE(Document.GetObjectByName("Flooded"), nullptr);
    ASSERT_TRUE(SelectInEntitiesList({"Box"}));
    ASSERT_EQ(Document.NumSelected(), 1);
    ClickRibbonPage(Main, "Analysis and Output");
    Main.Actions()->UpdateActions();
    ASSERT_TRUE(Main.Actions()->Action("FreeBodyHydrostaticsAction")->isEnabled());

    TModalAnswers Answers;
    Answers.Then([&Folder](QWidget& ADialog) {
      TIntactStabilityForm* Form = SolvedWindow(ADialog);
      ASSERT_NE(Form, nullptr);
      UseTheDamagedWindow(*Form, Folder);
    });
    Answers.Then([](QWidget& APrint) {
      SaveScreen(APrint.grab().toImage(), "free_float_print_dialog");
      PressButton("Cancel")(APrint);
    });
    Answers.Then(PrintToFile(Folder + "/gz_table.pdf"));
    ClickRibbonAction(Main, "FreeBodyHydrostaticsAction");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; },
                                90000));
    ASSERT_EQ(Answers.Seen.size(), 3u);
    EXPECT_EQ(Answers.Seen[1].Class, "QPrintDialog");
    EXPECT_EQ(Answers.Seen[2].Class, "QPrintDialog");
    EXPECT_GT(std::filesystem::file_size(Folder + "/gz_table.pdf"), 500u);

    TGeoStabilityConfiguationAssociation* Config = nullptr;
    for (int I = 0; I < Document.Count(); ++I)
      if (auto* C = dynamic_cast<TGeoStabilityConfiguationAssociation*>(Document.GetObject(I))) Config = C;
    ASSERT_NE(Config, nullptr);
    EXPECT_EQ(Config->DamageCaseName(), "Flooded");

    // The damage case deleted from the Entities list with the Delete key: the configuration
    // names no case any more, and the window opened again floats the box intact.
    ASSERT_TRUE(SelectInEntitiesList({"Flooded"}));
    auto* List = GetSelectionForm()->findChild<QTableView*>("SelectionListView1");
    ASSERT_NE(List, nullptr);
    QTest::keyClick(List, Qt::Key_Delete);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Document.GetObjectByName("Flooded") == nullptr; }, 3000));
    EXPECT_EQ(Config->DamageCaseName(), "<none>");
    std::ostringstream Saved;
    Config->Save(Saved);
    EXPECT_EQ(Saved.str().find("DamageCase="), std::string::npos) << Saved.str();
    ASSERT_TRUE(SelectInEntitiesList({"Box"}));
    Main.Actions()->UpdateActions();
    TModalAnswers Again;
    Again.Then([](QWidget& ADialog) {
      TIntactStabilityForm* Form = SolvedWindow(ADialog);
      ASSERT_NE(Form, nullptr);
      auto* Damage = Form->findChild<QComboBox*>("DamageCombo");
      EXPECT_EQ(ComboItems(*Damage), (std::vector<std::string>{"<none>"}));
      EXPECT_EQ(Form->Calculation()->DamageCase(), nullptr);
      EXPECT_NEAR(Form->Calculation()->Displayed().Draught, 0.8, 1e-3);
      QTest::keyClick(Form, Qt::Key_Escape);
    });
    ClickRibbonAction(Main, "FreeBodyHydrostaticsAction");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Again.AllUsed() && QApplication::activeModalWidget() == nullptr; },
                                30000));
  }
}

} // namespace intact_stability_journey
} // namespace hulvane::testing
