// The range dialog driven by typed keys, and the table of offsets window on a B-spline patch whose
// offsets are known in closed form: its first use, the grids generated when a grid page is turned
// to and checked cell by cell against the closed form, flipping, reversing rows, deleting and
// adding stations through the range dialog, copying, the preview and the saved report.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QClipboard>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "controls/ui/SimpleForm.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "drawings/GTableOfOffsets.h"
#include "drawings/ui/OffsetTableForm.h"
#include "drawings/ui/ZtRangeDialog.h"
#include "entities/surfaces/GeoBSurf.h"
#include "foundation/PlatformServices.h"
#include "kernel/Contours.h"
#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace offset_table_form_test {

using testing::GrabWindows;
using testing::SaveScreen;
using testing::ShowWidget;

// Runs the script on the next modal window that shows, from the event loop.
void OnNextModal(std::function<void(QWidget&)> AScript) {
  auto* Timer = new QTimer;
  Timer->setInterval(20);
  QObject::connect(Timer, &QTimer::timeout, [Timer, AScript] {
    QWidget* Modal = QApplication::activeModalWidget();
    if (Modal == nullptr || !Modal->isVisible()) return;
    Timer->stop();
    Timer->deleteLater();
    QTest::qWait(50);
    AScript(*Modal);
  });
  Timer->start();
}

TZtEdit* Edit(QWidget& ADialog, const char* AName) {
  auto* Result = ADialog.findChild<TZtEdit*>(AName);
  EXPECT_NE(Result, nullptr) << AName;
  return Result;
}

// Typed, then committed with Enter unless told otherwise.
void Type(QWidget& ADialog, const char* AName, const char* AText, bool ACommit = true) {
  TZtEdit* E = Edit(ADialog, AName);
  if (E == nullptr) return;
  QTest::keyClicks(E, AText);
  if (ACommit) QTest::keyClick(E, Qt::Key_Return);
}

QPushButton* OkButton(QWidget& ADialog) { return ADialog.findChild<QPushButton*>("OkButton"); }

// ---------------------------------------------------------------------------------------------
// The range dialog

TEST(RangeDialog, LayoutCaptionAndClientSize) {
  TRangeDialog Dialog;
  EXPECT_EQ(Dialog.Caption(), "Define Range");
  struct TSeen {
    std::string Title;
    QSize Client;
    bool OkEnabled = true;
    std::vector<std::string> Labels;
  };
  for (bool Extent : {false, true}) {
    SCOPED_TRACE(Extent);
    TSeen Seen;
    OnNextModal([&](QWidget& W) {
      Seen.Title = W.windowTitle().toStdString();
      Seen.Client = W.size();
      Seen.OkEnabled = OkButton(W)->isEnabled();
      for (const char* Name : {"Label1", "Label2", "Label3", "Label4", "Label5"})
        if (auto* L = W.findChild<QLabel*>(Name)) Seen.Labels.push_back(L->text().toStdString());
      if (Extent) SaveScreen(W.grab().toImage(), "range_dialog_with_extent");
      QTest::keyClick(&W, Qt::Key_Escape);
    });
    const bool Result = Extent ? Dialog.Execute("Add Waterline Position or Sequence", -1.37, 12.2) : Dialog.Execute();
    EXPECT_FALSE(Result) << "Escape answers false";
    // The layout's 312 wide, or the width of the longest hint in a wider desktop font.
    EXPECT_GE(Seen.Client.width(), 312);
    EXPECT_EQ(Seen.Client.height(), Extent ? 159 : 142);
    EXPECT_FALSE(Seen.OkEnabled);
    std::vector<std::string> Labels = {"Start:", "End:", "Step:", "Use only 'Start' to add a single value"};
    if (Extent) Labels.push_back("Use only 'Step' to add a sequence of values across range ");
    EXPECT_EQ(Seen.Labels, Labels);
    EXPECT_EQ(Seen.Title, Extent ? "Add Waterline Position or Sequence" : "Define Range");
  }
  EXPECT_EQ(Dialog.Caption(), "Add Waterline Position or Sequence") << "the caption is kept";
  EXPECT_EQ(Dialog.RangeForm(), nullptr) << "the window goes with the showing";
}

// Each case types its texts (committed with Enter), notes the dialog's state and closes it with
// OK when it is enabled, else with Escape.
TEST(RangeDialog, TypedInputAgainstTheRules) {
  struct TCase {
    const char* Name;
    bool HasExtent;
    double Min, Max;
    const char *Start, *End, *Step;
    bool OkEnabled;
    const char *StartShown, *EndShown; // after the last commit
    double StartValue, EndValue, StepValue;
  };
  const TCase Cases[] = {
      {"single value", false, 0, 0, "2.5", "", "", true, "2.5", "", 2.5, 0, 0},
      {"step over the extent", true, -1.37, 12.2, "", "", "0.5", true, "-1.500", "12.500", -1.5, 12.5, 0.5},
      {"step without extent", false, 0, 0, "", "", "0.5", false, "", "", 0, 0, 0},
      {"start and end without step", true, 0, 4, "1", "3", "", false, "1", "3", 0, 0, 0},
      {"start, end and step", false, 0, 0, "1", "3", "0.5", true, "1", "3", 1, 3, 0.5},
      {"zero step over the extent", true, 0, 4, "", "", "0", false, "", "", 0, 0, 0},
      {"step too small for the extent", true, -1e12, 1e12, "", "", "0.001", false, "", "", 0, 0, 0},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TRangeDialog Dialog;
    bool OkEnabled = false;
    std::string StartShown, EndShown;
    OnNextModal([&](QWidget& W) {
      if (*Case.Start) Type(W, "StartEdit", Case.Start);
      if (*Case.End) Type(W, "EndEdit", Case.End);
      if (*Case.Step) Type(W, "StepEdit", Case.Step);
      QTest::qWait(20);
      OkEnabled = OkButton(W)->isEnabled();
      StartShown = Edit(W, "StartEdit")->text().toStdString();
      EndShown = Edit(W, "EndEdit")->text().toStdString();
      if (OkEnabled)
        QTest::mouseClick(OkButton(W), Qt::LeftButton);
      else {
        // A disabled OK does not close the window.
        QTest::mouseClick(OkButton(W), Qt::LeftButton);
        QTest::qWait(20);
        EXPECT_TRUE(W.isVisible());
        QTest::keyClick(&W, Qt::Key_Escape);
      }
    });
    const bool Result = Case.HasExtent ? Dialog.Execute(Case.Min, Case.Max) : Dialog.Execute();
    EXPECT_EQ(OkEnabled, Case.OkEnabled);
    EXPECT_EQ(Result, Case.OkEnabled);
    EXPECT_EQ(StartShown, Case.StartShown);
    EXPECT_EQ(EndShown, Case.EndShown);
    if (!Result) continue;
    EXPECT_DOUBLE_EQ(Dialog.StartValue(), Case.StartValue);
    EXPECT_DOUBLE_EQ(Dialog.EndValue(), Case.EndValue);
    EXPECT_DOUBLE_EQ(Dialog.StepValue(), Case.StepValue);
  }
}

TEST(RangeDialog, TheStepSpreadGivesTheSequenceAcrossTheExtent) {
  TRangeDialog Dialog;
  OnNextModal([](QWidget& W) {
    Type(W, "StepEdit", "0.5");
    QTest::qWait(20);
    EXPECT_EQ(QApplication::focusWidget(), OkButton(W)) << "the focus moves on to OK";
    QTest::mouseClick(OkButton(W), Qt::LeftButton);
  });
  ASSERT_TRUE(Dialog.Execute(-1.37, 12.2));
  EXPECT_EQ(Dialog.Option(), roSequence);
  TContours Contours;
  TContourIntersections& Stations = Contours.XContours();
  Stations.Add(Dialog.StartValue(), Dialog.EndValue(), Dialog.StepValue());
  // −1.5, −1.0, … 12.5: 29 values half a unit apart.
  ASSERT_EQ(Stations.Count(), 29);
  for (int I = 0; I < Stations.Count(); ++I) EXPECT_NEAR(Stations.GetValue(I), -1.5 + 0.5 * I, 1e-9);
}

TEST(RangeDialog, AValueTypedButNotCommittedIsNoValue) {
  TRangeDialog Dialog;
  bool Before = true, After = false;
  OnNextModal([&](QWidget& W) {
    Type(W, "StartEdit", "1");
    Type(W, "EndEdit", "5");
    Type(W, "StepEdit", "2", false);
    // Committing Start again classifies with the pending step: not a value yet.
    QTest::keyClick(Edit(W, "StartEdit"), Qt::Key_Return);
    Before = OkButton(W)->isEnabled();
    QTest::keyClick(Edit(W, "StepEdit"), Qt::Key_Return);
    After = OkButton(W)->isEnabled();
    QTest::keyClick(&W, Qt::Key_Escape);
  });
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_FALSE(Before);
  EXPECT_TRUE(After);
}

// ---------------------------------------------------------------------------------------------
// The table of offsets window

// The bilinear patch (10u, v(1 + 2u), 2v), u and v in 0 … 1: at section x and waterline z its
// half breadth is (z / 2)(1 + x / 5); at section x and buttock y its height is 2y / (1 + x / 5);
// at waterline z and buttock y its length is 5(2y / z − 1).
const char* const WedgeBody = "OrderU=2\nOrderV=2\nNumU=2\nNumV=2\n"
                              "0 0 0 1\n0 1 2 1\n10 0 0 1\n10 3 2 1\nName=Wedge\nDrawContours=TRUE\n\n";
double HalfBreadth(double X, double Z) { return Z / 2 * (1 + X / 5); }
double Height(double X, double Y) { return 2 * Y / (1 + X / 5); }
double Length(double Z, double Y) { return 5 * (2 * Y / Z - 1); }

std::string Cell(const TZtGrid& AGrid, int ACol, int ARow) { return GridValueText(AGrid.GetCell(ACol, ARow).Value()); }

std::vector<double> Column0(const TZtGrid& AGrid) {
  std::vector<double> Result;
  for (int R = 1; R < AGrid.RowCount(); ++R) Result.push_back(std::stod(Cell(AGrid, 0, R)));
  return Result;
}

// Every data cell of the grid against the closed form of its column and row station: a value at
// three decimals where the line meets the patch, an empty cell where it misses (lines grazing an
// edge are left out).
void ExpectClosedForm(const TZtGrid& AGrid, const std::function<double(double Col, double Row)>& AValue,
                      double AMin, double AMax) {
  int Checked = 0;
  for (int C = 1; C < AGrid.ColCount(); ++C)
    for (int R = 1; R < AGrid.RowCount(); ++R) {
      const double Col = std::stod(Cell(AGrid, C, 0)), Row = std::stod(Cell(AGrid, 0, R));
      const double Expected = AValue(Col, Row);
      const std::string Text = Cell(AGrid, C, R);
      if (std::fabs(Expected - AMin) < 1e-3 || std::fabs(Expected - AMax) < 1e-3) continue;
      ++Checked;
      if (Expected < AMin || Expected > AMax)
        EXPECT_EQ(Text, "") << "column " << Col << " row " << Row;
      else
        EXPECT_NEAR(Text.empty() ? -1e9 : std::stod(Text), Expected, 5.1e-4) << "column " << Col << " row " << Row;
    }
  EXPECT_GT(Checked, 20);
}

class OffsetTableWindow : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterGeometryClass(GeoBSurfClass());
    RegisterTableOfOffsetsClasses();
    FPrevious = &PlatformServices();
    SetPlatformServices(&Services);
    auto Wedge = std::make_unique<TGeoBSurf>();
    std::istringstream In(WedgeBody);
    Wedge->Load(In);
    Surface = Doc.Add(std::move(Wedge));
    Surface->SetSelected(true);
    // The command finds or makes the table; the test opens the window on it itself.
    SetTableOfOffsetsFormHook([this](TGeoTableOfOffsets& AEntity) { Entity = &AEntity; });
    CreateTableOfOffsets(Doc);
    SetTableOfOffsetsFormHook(nullptr);
  }
  void TearDown() override { SetPlatformServices(FPrevious); }

  void Turn(TOffsetTableForm& AForm, int APage) {
    QTabBar* Bar = AForm.Pages->tabBar();
    QTest::mouseClick(Bar, Qt::LeftButton, {}, Bar->tabRect(APage).center());
    QTest::qWait(50);
    ASSERT_EQ(AForm.Pages->currentIndex(), APage);
  }
  void Click(QToolBar* ABar, QAction* AAction) {
    QWidget* Button = ABar->widgetForAction(AAction);
    ASSERT_NE(Button, nullptr);
    ASSERT_TRUE(AAction->isEnabled()) << AAction->text().toStdString();
    QTest::mouseClick(Button, Qt::LeftButton);
    QTest::qWait(50);
  }

  THeadlessPlatformServices Services;
  IPlatformServices* FPrevious = nullptr;
  TGeometryInterface Doc;
  TGeometry* Surface = nullptr;
  TGeoTableOfOffsets* Entity = nullptr;
};

TEST_F(OffsetTableWindow, FirstUseGenerationFlipReverseAndStationEdits) {
  ASSERT_NE(Entity, nullptr);
  TOffsetTableForm Form;
  Form.LoadEntity(*Entity);
  ShowWidget(Form, QSize(1100, 720));
  SaveScreen(Form.grab().toImage(), "table_of_offsets_intersections");

  // A first use: stations evenly spread strictly inside the patch (the counts 41, 11 and 11 turn
  // into round spacings: multiples of the spacing, the limits left out), nothing measured.
  for (int K = 0; K < 3; ++K) {
    SCOPED_TRACE(K);
    const double Max = K == 0 ? 10 : K == 1 ? 2 : 3;
    QListWidget* List = Form.Stations[K].List;
    ASSERT_GE(List->count(), 9);
    const double First = List->item(0)->text().toDouble();
    const double Spacing = List->item(1)->text().toDouble() - First;
    EXPECT_NEAR(First, Spacing, 1e-9) << "the first multiple inside the patch";
    EXPECT_NEAR(List->item(List->count() - 1)->text().toDouble(), Max - Spacing, 1e-9);
    for (int I = 0; I < List->count(); ++I) EXPECT_NEAR(List->item(I)->text().toDouble(), First + I * Spacing, 1e-9);
  }
  for (TZtGrid* Grid : Form.Grids) EXPECT_EQ(Grid->ColCount() * Grid->RowCount(), 0);
  EXPECT_TRUE(Form.GenerateOffsetsAction->isEnabled());
  EXPECT_FALSE(Form.FlipTableAction->isEnabled());
  EXPECT_TRUE(Form.SeparateStyleSheetBox->isChecked());
  EXPECT_EQ(Form.ColumnsEdit->value(), 16);
  EXPECT_EQ(Form.Table().ReportStyle().Font().Name, "Segoe UI");

  // Turning to a grid page measures the offsets.
  Turn(Form, 1);
  EXPECT_FALSE(Form.GenerateOffsetsAction->isEnabled());
  const TZtGrid& WonS = *Form.Grids[0];
  const int SectionCount = Form.Stations[0].List->count(), WaterlineCount = Form.Stations[1].List->count();
  ASSERT_EQ(WonS.ColCount(), SectionCount + 1);
  ASSERT_EQ(WonS.RowCount(), WaterlineCount + 1);
  ExpectClosedForm(WonS, [](double X, double Z) { return HalfBreadth(X, Z); }, 0, 3);
  // The rows are waterlines, which read from the top down as first built.
  const std::vector<double> Rows = Column0(WonS);
  EXPECT_GT(Rows.front(), Rows.back());
  SaveScreen(Form.grab().toImage(), "table_of_offsets_waterlines_on_sections");
  Turn(Form, 2);
  ExpectClosedForm(*Form.Grids[1], [](double X, double Y) { return Height(X, Y); }, 0, 2);
  SaveScreen(Form.grab().toImage(), "table_of_offsets_buttocks_on_sections");
  Turn(Form, 3);
  ExpectClosedForm(*Form.Grids[2], [](double Z, double Y) { return Length(Z, Y); }, 0, 10);
  SaveScreen(Form.grab().toImage(), "table_of_offsets_buttocks_on_waterlines");

  // Copying a grid page: tab-separated text and an HTML table.
  Click(Form.OutputBar, Form.CopyAction);
  const QMimeData* Copied = QApplication::clipboard()->mimeData();
  ASSERT_NE(Copied, nullptr);
  const std::string Text = Copied->text().toStdString();
  // Waterlines on buttocks' grid: a tab between every two of its columns, on every row.
  const int Columns = Form.Grids[2]->ColCount(), GridRows = Form.Grids[2]->RowCount();
  EXPECT_EQ(std::count(Text.begin(), Text.end(), '\t'), (Columns - 1) * GridRows) << Text.substr(0, 200);
  EXPECT_NE(Copied->html().indexOf("<table"), -1);

  // Flipping the first grid page and back.
  Turn(Form, 1);
  Click(Form.OrganiseBar, Form.FlipTableAction);
  EXPECT_EQ(Form.Pages->tabText(1).toStdString(), "Sections on Waterlines");
  EXPECT_EQ(WonS.ColCount(), WaterlineCount + 1);
  EXPECT_EQ(WonS.RowCount(), SectionCount + 1);
  ExpectClosedForm(WonS, [](double Z, double X) { return HalfBreadth(X, Z); }, 0, 3);
  Click(Form.OrganiseBar, Form.FlipTableAction);
  EXPECT_EQ(Form.Pages->tabText(1).toStdString(), "Waterlines on Sections");
  EXPECT_EQ(WonS.ColCount(), SectionCount + 1);

  // Reversing rows turns every page whose rows are waterlines or buttocks; a page flipped to rows
  // of sections keeps its order.
  Click(Form.OrganiseBar, Form.FlipTableAction);
  const std::vector<double> SectionRows = Column0(WonS);
  const std::vector<double> Buttocks = Column0(*Form.Grids[1]), Buttocks3 = Column0(*Form.Grids[2]);
  // A first use reverses those rows (the highest waterline on top): the action shows pressed.
  ASSERT_TRUE(Form.ReverseButtockWaterlineAction->isChecked());
  Click(Form.OrganiseBar, Form.ReverseButtockWaterlineAction);
  EXPECT_FALSE(Form.ReverseButtockWaterlineAction->isChecked());
  EXPECT_EQ(Column0(WonS), SectionRows);
  EXPECT_EQ(Column0(*Form.Grids[1]), std::vector<double>(Buttocks.rbegin(), Buttocks.rend()));
  EXPECT_EQ(Column0(*Form.Grids[2]), std::vector<double>(Buttocks3.rbegin(), Buttocks3.rend()));
  ExpectClosedForm(*Form.Grids[1], [](double X, double Y) { return Height(X, Y); }, 0, 2);
  Click(Form.OrganiseBar, Form.ReverseButtockWaterlineAction);
  Click(Form.OrganiseBar, Form.FlipTableAction);

  // Deleting all sections and turning the page: both section grids empty, the third unchanged.
  Turn(Form, 0);
  std::vector<std::string> Third;
  for (int C = 0; C < Form.Grids[2]->ColCount(); ++C)
    for (int R = 0; R < Form.Grids[2]->RowCount(); ++R) Third.push_back(Cell(*Form.Grids[2], C, R));
  QTest::mouseClick(Form.Stations[0].DeleteAll, Qt::LeftButton);
  EXPECT_EQ(Form.Stations[0].List->count(), 0);
  EXPECT_TRUE(Form.GenerateOffsetsAction->isEnabled());
  Turn(Form, 2);
  EXPECT_EQ(Form.Grids[0]->ColCount() * Form.Grids[0]->RowCount(), 0);
  EXPECT_EQ(Form.Grids[1]->ColCount() * Form.Grids[1]->RowCount(), 0);
  std::vector<std::string> ThirdAfter;
  for (int C = 0; C < Form.Grids[2]->ColCount(); ++C)
    for (int R = 0; R < Form.Grids[2]->RowCount(); ++R) ThirdAfter.push_back(Cell(*Form.Grids[2], C, R));
  EXPECT_EQ(ThirdAfter, Third);

  // Sections added through the range dialog: a step of 2.5 across the patch.
  Turn(Form, 0);
  std::string Title;
  OnNextModal([&](QWidget& W) {
    Title = W.windowTitle().toStdString();
    Type(W, "StepEdit", "2.5");
    QTest::mouseClick(OkButton(W), Qt::LeftButton);
  });
  QTest::mouseClick(Form.Stations[0].Add, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form.Stations[0].List->count() > 0; }, 5000));
  EXPECT_EQ(Title, "Add Section Position or Sequence");
  std::vector<std::string> Sections;
  for (int I = 0; I < Form.Stations[0].List->count(); ++I)
    Sections.push_back(Form.Stations[0].List->item(I)->text().toStdString());
  EXPECT_EQ(Sections, (std::vector<std::string>{"0.000", "2.500", "5.000", "7.500", "10.000"}));
  Click(Form.GenerateBar, Form.GenerateOffsetsAction);
  EXPECT_EQ(Form.Grids[0]->ColCount(), 6);
  ExpectClosedForm(*Form.Grids[0], [](double X, double Z) { return HalfBreadth(X, Z); }, 0, 3);
  QTest::qWait(200);
  SaveScreen(Form.grab().toImage(), "table_of_offsets_crosses");

  // Closing stores the table in the entity.
  Form.close();
  EXPECT_EQ(Entity->TableOfOffsets().Sections().Count(), 5);
  EXPECT_EQ(Entity->TableOfOffsets().Grids().Count(), 3);
}

TEST_F(OffsetTableWindow, ThePreviewEmbedsItsStyleSheetAndTheSavedReportKeepsItApart) {
  TOffsetTableForm Form;
  Form.LoadEntity(*Entity);
  ShowWidget(Form, QSize(1100, 720));
  Turn(Form, 4);
  const std::string Preview = Form.PreviewFileName();
  ASSERT_TRUE(std::filesystem::exists(Preview));
  std::ifstream In(Preview);
  const std::string Html((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  EXPECT_NE(Html.find("<style"), std::string::npos);
  EXPECT_EQ(Html.find("<link"), std::string::npos);
  EXPECT_NE(Form.Browser->toPlainText().indexOf("Waterlines on Sections"), -1);
  SaveScreen(Form.grab().toImage(), "table_of_offsets_vazi_rizu");

  // A style change waits for Apply.
  EXPECT_FALSE(Form.ApplyButton->isEnabled());
  QTest::mouseClick(Form.BreakAfterGroupBox, Qt::LeftButton, {}, QPoint(8, Form.BreakAfterGroupBox->height() / 2));
  EXPECT_TRUE(Form.ApplyButton->isEnabled());
  QTest::mouseClick(Form.ApplyButton, Qt::LeftButton);
  EXPECT_FALSE(Form.ApplyButton->isEnabled());

  const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "hulvane_offset_table_form";
  std::filesystem::remove_all(Folder);
  std::filesystem::create_directories(Folder);
  Services.QueuedFileNames = {(Folder / "r.htm").string()};
  Click(Form.OutputBar, Form.SaveAction);
  EXPECT_TRUE(std::filesystem::exists(Folder / "r.htm"));
  EXPECT_TRUE(std::filesystem::exists(Folder / "r.css"));
  std::ifstream Saved(Folder / "r.htm");
  const std::string SavedHtml((std::istreambuf_iterator<char>(Saved)), std::istreambuf_iterator<char>());
  EXPECT_NE(SavedHtml.find("r.css"), std::string::npos);
  Form.close();
}

TEST_F(OffsetTableWindow, ThePreviewFileGoesWithTheWindow) {
  std::string Preview;
  {
    TOffsetTableForm Form;
    Form.LoadEntity(*Entity);
    ShowWidget(Form, QSize(1100, 720));
    Click(Form.GenerateBar, Form.GenerateOffsetsAction);
    Preview = Form.PreviewFileName();
    EXPECT_TRUE(std::filesystem::exists(Preview));
    Form.close();
  }
  EXPECT_FALSE(std::filesystem::exists(Preview));
  // Reopened, the stored table is measured at once.
  TOffsetTableForm Again;
  Again.LoadEntity(*Entity);
  EXPECT_FALSE(Again.GenerateOffsetsAction->isEnabled());
  EXPECT_EQ(Again.Grids[0]->ColCount(), Again.Stations[0].List->count() + 1);
  EXPECT_GT(Again.Grids[0]->ColCount(), 10);
}

TEST_F(OffsetTableWindow, AStoredTableWithOneGridShowsItAndLeavesTheOtherPagesEmpty) {
  {
    // A first use stored as it was set up, then two of its grids taken away.
    TOffsetTableForm Form;
    Form.LoadEntity(*Entity);
    ShowWidget(Form, QSize(1100, 720));
    Form.close();
  }
  Entity->TableOfOffsets().Delete(2);
  Entity->TableOfOffsets().Delete(1);
  TOffsetTableForm Form;
  Form.LoadEntity(*Entity);
  ShowWidget(Form, QSize(1100, 720));
  ExpectClosedForm(*Form.Grids[0], [](double X, double Z) { return HalfBreadth(X, Z); }, 0, 3);
  for (int Page : {2, 3}) {
    SCOPED_TRACE(Page);
    Turn(Form, Page);
    EXPECT_EQ(Form.Grids[Page - 1]->ColCount() * Form.Grids[Page - 1]->RowCount(), 0);
  }
  EXPECT_EQ(Form.Pages->tabText(2).toStdString(), "Buttocks on Sections");
  // Flipping an empty page changes nothing.
  Click(Form.OrganiseBar, Form.FlipTableAction);
  EXPECT_EQ(Form.Pages->tabText(3).toStdString(), "Buttocks on Waterlines");
  Form.close();
}

TEST_F(OffsetTableWindow, TheStylesMenuResetsTheStyleAndRefillsItsControls) {
  TOffsetTableForm Form;
  Form.LoadEntity(*Entity);
  ShowWidget(Form, QSize(1100, 720));
  Turn(Form, 4);
  EXPECT_EQ(Form.ColumnsEdit->value(), 16);
  QTest::mouseClick(Form.StylesButton, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form.StylesMenu->isVisible(); }, 3000));
  QAction* Reset = nullptr;
  for (QAction* Item : Form.StylesMenu->actions())
    if (Item->text() == "Reset") Reset = Item;
  ASSERT_NE(Reset, nullptr);
  SaveScreen(GrabWindows(Form, {Form.StylesMenu}), "table_of_offsets_styles_menu");
  QTest::mouseClick(Form.StylesMenu, Qt::LeftButton, {}, Form.StylesMenu->actionGeometry(Reset).center());
  QTest::qWait(50);
  TTooReportStyle Fresh;
  Fresh.Initialise(false);
  EXPECT_EQ(Form.ColumnsEdit->value(), Fresh.MaxColumnCount());
  EXPECT_EQ(Form.SeparateStyleSheetBox->isChecked(), Fresh.SeparateStyleSheet());
  EXPECT_EQ(Form.FontSizeEdit->value(), Fresh.Font().Size);
  EXPECT_EQ(Form.Table().ReportStyle().Font().Name, Fresh.Font().Name);
  EXPECT_FALSE(Form.ApplyButton->isEnabled()) << "the preview was updated";
  Form.close();
}

} // namespace offset_table_form_test
} // namespace hulvane
