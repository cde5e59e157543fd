// A user opens a document whose only entity is a ship hull, selects it, and asks for its
// resistance and powering from the ribbon (Analysis and Output ▸ Resistance ▸ Holtrop Mennen
// Resistance): the analysis window opens with the hull's figures, the result charts and tables;
// each chart page is looked at, then the window is closed. The settings stay in the document.
#include "app/ui/AnalysisWindows.h"
#include "analysis/GHoltropMennen.h"
#include "analysis/HoltropMennen.h"
#include "analysis/ui/HoltropMennenForm.h"
#include "app/ActionTable.h"
#include "app/EntityRegistration.h"
#include "app/HulvaneSettings.h"
#include "app/ui/EntityFrameRegistration.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/ParameterGridDriving.h"
#include "app/ui/Viewform.h"
#include "controls/ui/ZtGraph.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtParameterGrid.h"
#include "foundation/ValueLists.h"
#include "foundation/ZtColors.h"
#include "hydrostatics/ZtHydro.h"
#include "foundation/PlatformServices.h"
#include "foundation/ui/QtPlatformServices.h"
#include "support/WidgetScreens.h"

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace hulvane::testing {
namespace holtrop_mennen_journey {

// A wall-sided barge 100 m long, 16 m wide and 10 m deep with its ends pointed over a quarter of
// the length, as a polygon list block, at a design draught of 6 m.
void WriteBarge(const std::string& APath) {
  // Y is half the breadth and A the length of each pointed end. Plan runs round the outline
  // counterclockwise seen from above, starting at the end where X is 0; the faces below rely on
  // that order to turn outwards.
  const double L = 100, Y = 8, D = 10, A = 25;
  const double Plan[6][2] = {{0, 0}, {A, -Y}, {L - A, -Y}, {L, 0}, {L - A, Y}, {A, Y}};
  std::ofstream F(APath);
  auto Corner = [&](int I, double Z) {
    char Text[64];
    // The remainder closes the outline: the last side asks for corner 6 and gets corner 0. The
    // leading space parts each corner from the vertex count or the corner before it.
    std::snprintf(Text, sizeof Text, " %.3f %.3f %.3f", Plan[I % 6][0], Plan[I % 6][1], Z);
    return std::string(Text);
  };
  // The header's count must match the faces written below: four deck triangles, four bottom
  // triangles and six sides make 14.
  F << "[TPolygonList]\nNumberofPolygons=14\n";
  // Deck and bottom are fans of triangles from corner 0. The bottom takes its last two corners in
  // the opposite order, so that it faces down while the deck faces up.
  for (int I = 1; I < 5; ++I) {
    F << "3" << Corner(0, D) << Corner(I, D) << Corner(I + 1, D) << "\n";
    F << "3" << Corner(0, 0) << Corner(I + 1, 0) << Corner(I, 0) << "\n";
  }
  for (int I = 0; I < 6; ++I) F << "4" << Corner(I, 0) << Corner(I + 1, 0) << Corner(I + 1, D) << Corner(I, D) << "\n";
  // The name and the draught are used again by the tests: the hull is looked up as "Barge", and
  // BargeResistance works at the same 6 m.
  F << "Name=Barge\nDesignDraught=6.000\n";
}

// Clicks a cell of the grid and types the text into it, ending with Enter.
void TypeCell(TZtGrid& AGrid, int ACol, int ARow, const QString& AText) {
  // The first character goes to the grid and the rest to the widget that has the focus afterwards,
  // so the cell's editor must open on that first key. For "12" the grid gets "1" and the editor
  // "2". A failed assertion here leaves only this helper, and the calling test goes on.
  const TZtPixelRect Cell = AGrid.CellRect(ACol, ARow);
  QTest::mouseClick(AGrid.viewport(), Qt::LeftButton, {}, QPoint(Cell.Left + 6, (Cell.Top + Cell.Bottom) / 2));
  QTest::keyClicks(&AGrid, AText.left(1));
  QWidget* Editor = QApplication::focusWidget();
  ASSERT_NE(Editor, nullptr);
  QTest::keyClicks(Editor, AText.mid(1));
  QTest::keyClick(Editor, Qt::Key_Return);
  QTest::qWait(30);
}

// The resistance of the barge computed without the window or the settings entity: the hull's own
// hydrostatics at its draught fed to the calculation with the settings the user typed.
std::unique_ptr<THoltropMennen> BargeResistance(TGeometry& AHull, double ADesignSpeed, double ADensity, double AAppendageArea,
                               double AAppendageK2p1) {
  // The draught repeats the one WriteBarge puts in the file; changing one without the other makes
  // the window and this calculation differ.
  const THydrostaticsSummary H = AHull.EvaluateHydrostatics(WaterplaneAtDraught(6));
  auto Result = std::make_unique<THoltropMennen>();
  THoltropMennen& C = *Result;
  C.SetLengthUnderwater(H.MaxX - H.MinX);
  C.SetBreadth(H.Bwl);
  // Both ends get the same draught, so the hull is taken on an even keel.
  C.SetDraughtForward(H.ImmersedDraught);
  C.SetDraughtAft(H.ImmersedDraught);
  C.SetVolume(H.Volume);
  // Shifts the percentage so that the middle of the length reads 0: 50 becomes 0 and 52 would
  // become 2.
  C.SetLongitudinalCentreOfBuoyancy(H.XPercent - 50);
  C.SetMidshipSectionCoefficient(H.Cm);
  C.SetWaterplaneCoefficient(H.Cwp);
  C.SetWettedArea(H.WettedArea);
  // The tests type neither this value nor the viscosity, so both have to agree with what the
  // window uses when they are left alone.
  C.SetCStern(10);
  C.SetWaterDensity(ADensity);
  C.SetWaterViscosity(1.18831e-6);
  C.SetAppendageArea(AAppendageArea);
  C.SetAppendageK2plus1(AAppendageK2p1);
  // The tests read only Rt and RApp from the result, so they do not check the propellor's own
  // figures.
  TPropellorParameters& P = C.Propellor();
  P.SetSeries(psWageningenB);
  P.SetOptimisations({optRPM});
  P.SetBlades(4);
  // Two thirds of the 6 m draught, which gives 4 m.
  P.SetDiameter(6.0 * 2 / 3);
  // The speed comes in knots and is set in metres per second: 18 knots become 9.2592.
  P.SetDesignVelocity(ADesignSpeed * 0.5144);
  P.SetExpandedAreaRatio(0.6);
  P.SetImmersion(H.ImmersedDraught - 3.0); // the default shaft height
  TArray Speeds;
  // Sixteen speeds, from 2.572 to 10.288 m/s. They must be the window's own list, because the
  // comparison goes row by row and first checks that the counts are equal.
  for (int K = 5; K <= 20; ++K) Speeds.Add(K * 0.5144);
  C.Evaluate(Speeds);
  return Result;
}

// Analysis and Output ▸ Resistance ▸ Holtrop Mennen Resistance, clicked.
void OpenFromRibbon(TMainForm& Main) {
  // The page is brought to the front first, so that its menu button is there to be clicked.
  ClickRibbonPage(Main, "Analysis and Output");
  ClickRibbonMenuAction(Main, "RibbonResistanceMenu", "HoltropMennenResistanceAction");
}

TEST(HoltropMennenJourney, TheRibbonOpensTheAnalysisOfTheSelectedHull) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_holtrop_mennen_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "barge.geo").string();
  WriteBarge(File);
  {
    TMainForm Main;
    TViewform* Form = StartShell(Main, File);
    ASSERT_NE(Form, nullptr);
    // The hull is alone at this point, so Select All picks just that, and a settings entity found
    // later has come from the analysis.
    ASSERT_EQ(Form->Document().Count(), 1);
    // Select All, as typed.
    PressKey(Main, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(Form->Document().NumSelected(), 1);
    // Refreshes the actions after the change of selection, before the ribbon is used.
    Main.Actions()->UpdateActions();

    // What the window shows is copied into these variables and checked after it has closed. A
    // failed assertion inside the callback would leave only the callback, with the window still
    // open.
    int Results = 0;
    bool PoweringShown = false;
    std::vector<std::string> ChartTitles;
    TModalAnswers Answers;
    // The steps are queued before the ribbon is clicked because the analysis window is modal: once
    // it is open, only the queued callback can work on it and close it.
    Answers.Then([&](QWidget& ADialog) {
      auto* Window = dynamic_cast<THoltropMennenForm*>(&ADialog);
      if (Window == nullptr) {
        ADD_FAILURE() << "not the analysis window: " << ADialog.windowTitle().toStdString();
        // Another dialog is dismissed with Escape, so that it does not stay open and hold up the
        // rest of the test.
        QTest::keyClick(&ADialog, Qt::Key_Escape);
        return;
      }
      // Row 0 holds the headings, so 17 rows mean 16 speeds.
      Results = Window->ResistanceGrid->RowCount() - 1;
      PoweringShown = Window->GridPages->isTabVisible(Window->GridPages->indexOf(Window->PoweringGrid));
      SaveScreen(Window->grab().toImage(), "holtrop_mennen_window");
      int Page = 0;
      for (const char* Caption : {"Resistance", "Propellor Open Water Diagram", "Powering vs. Speed",
                                  "Powering vs. RPM", "Speed vs. RPM"}) {
        ClickTabCaption(*Window->ChartPages, Caption);
        // A page that is not a graph adds no title, which makes the comparison of the five titles
        // below fail.
        auto* Chart = dynamic_cast<TZtGraph*>(Window->ChartPages->currentWidget());
        if (Chart != nullptr) {
          ChartTitles.push_back(Chart->Model().Title());
          SaveScreen(Chart->grab().toImage(), "holtrop_mennen_chart_" + std::to_string(++Page));
        }
      }
      for (const char* Caption : {"Powering", "Coefficients"}) {
        ClickTabCaption(*Window->GridPages, Caption);
        SaveScreen(Window->GridPages->grab().toImage(), std::string("holtrop_mennen_grid_") + Caption);
      }
      SaveScreen(Window->ParameterGrid->grab().toImage(), "holtrop_mennen_parameters");
      QTest::mouseClick(DialogButton(ADialog, "Close"), Qt::LeftButton);
    });

    OpenFromRibbon(Main);
    // Waits up to 20 seconds until the callback has run and no modal window is left; the copied
    // values are complete only then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; },
                                20000));
    ASSERT_EQ(Answers.Seen.size(), 1u);
    EXPECT_EQ(Answers.Seen[0].Title, "Holtrop & Mennen - Ship Resistance and Powering");
    EXPECT_EQ(Results, 16) << "speeds 5 to 20 knots";
    EXPECT_TRUE(PoweringShown);
    EXPECT_EQ(ChartTitles, (std::vector<std::string>{"Resistance vs. Speed", "Propellor Open Water Characteristics",
                                                     "Powering vs. Speed", "Powering vs. RPM", "Speed vs. RPM"}));
    // The settings entity stays in the document, hidden.
    TGeoHoltropMennen* Settings = nullptr;
    for (int I = 0; I < Form->Document().Count(); ++I)
      if (auto* H = dynamic_cast<TGeoHoltropMennen*>(Form->Document().GetObject(I))) Settings = H;
    ASSERT_NE(Settings, nullptr);
    EXPECT_EQ(Settings->AssociatedName(), "Barge");
    // One entry for each of the 16 speeds counted in the grid.
    EXPECT_EQ(Settings->Data().Count(), 16);
  }
  // The inner block has ended, so the main window and its document are gone before their folder is
  // deleted.
  std::filesystem::remove_all(Folder);
}

// In the window the user types a design speed of 18 knots and a water density of 1.025 t/m³ in
// the settings, adds a shaft bracket of 12 m² through the appendage grid's last row, then removes
// it again with "<remove>"; the results follow each edit. Last a typed bulb area is reset.
TEST(HoltropMennenJourney, TheSettingsAndAppendagesAreEditedInTheWindow) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_holtrop_mennen_edit");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "barge.geo").string();
  WriteBarge(File);
  {
    TMainForm Main;
    TViewform* Form = StartShell(Main, File);
    ASSERT_NE(Form, nullptr);
    TGeometry* Hull = Form->Document().GetObjectByName("Barge");
    ASSERT_NE(Hull, nullptr);
    PressKey(Main, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(Form->Document().NumSelected(), 1);
    Main.Actions()->UpdateActions();

    // One snapshot for each stage of the editing. The starting values differ from the expected
    // ones, such as -1 where 0 is expected after the removal, so a stage that was not reached
    // cannot pass for a good one.
    struct TSeen {
      double DesignSpeed = 0, Density = 0, AppendageArea = -1, AppendageK2p1 = -1;
      int Appendages = -1;
      std::vector<double> Rt, Rapp;
      std::string DesignSpeedText, DensityText;
      bool DensityBold = false, PitchGreyed = false, OptimisationSelectable = true;
    } AfterSettings, AfterAdd, AfterRemove;
    bool BulbTyped = false, BulbHinted = false, ResetShown = false, BulbReset = false;
    // Takes a snapshot from both sides: the numbers from the settings entity, and the texts,
    // styles and results from the window's grids. It leaves OptimisationSelectable alone, which is
    // set separately before the first snapshot.
    const auto Look = [](THoltropMennenForm& W, TGeoHoltropMennen& E, TSeen& S) {
      S.DesignSpeed = E.PropellorDesignSpeed();
      S.Density = E.WaterDensity();
      S.AppendageArea = E.AppendageArea();
      S.AppendageK2p1 = E.AppendageK2p1();
      S.Appendages = E.Appendages().Count();
      S.Rt.clear();
      S.Rapp.clear();
      // Starts at 1 to pass over the headings. Columns 10 and 4 are the ones compared later with
      // Rt and RApp; a change in the column order has to be followed here.
      for (int32_t R = 1; R < W.ResistanceGrid->RowCount(); ++R) {
        S.Rt.push_back(GridValueToDouble(W.ResistanceGrid->GetCell(10, R).Value()));
        S.Rapp.push_back(GridValueToDouble(W.ResistanceGrid->GetCell(4, R).Value()));
      }
      TZtParameterGrid& G = *W.ParameterGrid;
      // The result is used without a check for null, so each name asked for must be spelled as the
      // grid has it.
      const auto Value = [&](const char* AName) { return G.GetValue(G.IndexOfParameterName(AName), 0); };
      S.DesignSpeedText = Value("Design Speed")->ValueAsString();
      S.DensityText = Value("Water Density")->ValueAsString();
      // The font style is a set of bits, and the shift picks out the one for bold.
      S.DensityBold = (Value("Water Density")->FontStyle() & (1u << fsBold)) != 0;
      S.PitchGreyed = (Value("Pitch")->Hints() & ParameterHint(phReadOnly)) != 0;
    };
    TModalAnswers Answers;
    Answers.Then([&](QWidget& ADialog) {
      auto* Window = dynamic_cast<THoltropMennenForm*>(&ADialog);
      if (Window == nullptr) {
        ADD_FAILURE() << "not the analysis window: " << ADialog.windowTitle().toStdString();
        QTest::keyClick(&ADialog, Qt::Key_Escape);
        return;
      }
      TGeoHoltropMennen* E = nullptr;
      for (int I = 0; I < Form->Document().Count(); ++I)
        if (auto* H = dynamic_cast<TGeoHoltropMennen*>(Form->Document().GetObject(I))) E = H;
      // Without the entity nothing can be compared, but the window still has to be closed for the
      // test to go on.
      if (E == nullptr) {
        ADD_FAILURE() << "no settings entity";
        QTest::mouseClick(DialogButton(ADialog, "Close"), Qt::LeftButton);
        return;
      }
      TZtParameterGrid& G = *Window->ParameterGrid;
      TypeParameter(G, "Design Speed", "18");
      // "Optimisation" is shown but a click on it leaves the selection where it was.
      {
        int32_t Row = -1;
        for (int32_t R = 0; R < G.RowCount(); ++R)
          if (auto* P = dynamic_cast<TZtParameter*>(G.GetRowItem(R)); P != nullptr && P->Name() == "Optimisation") Row = R;
        const int32_t Before = G.SelectedRow();
        const TZtPixelRect Cell = G.CellRect(Row, 0);
        QTest::mouseClick(G.viewport(), Qt::LeftButton, {}, QPoint((Cell.Left + Cell.Right) / 2, (Cell.Top + Cell.Bottom) / 2));
        // A row that was not found counts as selectable, so the check below fails instead of
        // passing for want of a row.
        AfterSettings.OptimisationSelectable = Row < 0 || G.SelectedRow() != Before;
      }
      TypeParameter(G, "Water Density", "1.025");
      // Taken after both edits, so this one snapshot covers the speed and the density together.
      Look(*Window, *E, AfterSettings);
      SaveScreen(G.grab().toImage(), "holtrop_mennen_parameters_edited");

      TZtGrid& A = *Window->AppendageGrid;
      // The grid has no appendages yet, so row 1 is its last row, and naming a type there creates
      // the appendage.
      TypeCell(A, 0, 1, "Shaft Bracket");
      // The area is typed only if the appendage was created. If not, the snapshot is taken as it
      // stands and the count of 1 expected below reports the failure.
      if (E->Appendages().Count() == 1) TypeCell(A, 2, 1, "12");
      Look(*Window, *E, AfterAdd);
      SaveScreen(Window->grab().toImage(), "holtrop_mennen_window_appendage");
      // The same row and column that created the appendage now take the removal text.
      if (E->Appendages().Count() == 1) TypeCell(A, 0, 1, "<remove>");
      Look(*Window, *E, AfterRemove);
      SaveScreen(A.grab().toImage(), "holtrop_mennen_appendages_removed");

      // A typed bulb area overrides the measured one until its reset button is clicked.
      TypeParameter(G, "Bulb Area", "1.5");
      // The exact comparison holds because 1.5 has an exact binary value.
      BulbTyped = E->Overrides().Contains(hoBulbArea) && E->BulbArea() == 1.5;
      TZtParameterValue* Bulb = G.GetValue(G.IndexOfParameterName("Bulb Area"), 0);
      BulbHinted = Bulb != nullptr && (Bulb->Hints() & ParameterHint(phOverride)) != 0;
      QTest::qWait(60); // the cell's button is placed when the grid paints
      SaveScreen(G.grab().toImage(), "holtrop_mennen_bulb_typed");
      ResetShown = G.CellButton().isVisible();
      // Clicked only when visible; otherwise ResetShown stays false and the checks after closing
      // report it.
      if (ResetShown) QTest::mouseClick(&G.CellButton(), Qt::LeftButton);
      // Two things must be undone: the override flag is cleared and the area is back at the
      // measured value, which is 0 for this hull.
      BulbReset = !E->Overrides().Contains(hoBulbArea) && E->BulbArea() == 0;
      QTest::mouseClick(DialogButton(ADialog, "Close"), Qt::LeftButton);
    });
    OpenFromRibbon(Main);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; },
                                20000));

    EXPECT_DOUBLE_EQ(AfterSettings.DesignSpeed, 18);
    EXPECT_EQ(AfterSettings.DesignSpeedText, "18.0");
    // The grid shows and takes 1.025, while the entity holds the same density as 1025 kg/m³.
    EXPECT_DOUBLE_EQ(AfterSettings.Density, 1025) << "typed in tonnes per cubic metre";
    EXPECT_EQ(AfterSettings.DensityText, "1.025");
    EXPECT_TRUE(AfterSettings.DensityBold);
    EXPECT_TRUE(AfterSettings.PitchGreyed);
    EXPECT_FALSE(AfterSettings.OptimisationSelectable);

    // Compares a snapshot with the separate calculation, speed by speed. A different number of
    // speeds ends the comparison at once, so the loop cannot read past the shorter list.
    const auto SameRt = [](const TSeen& S, const THoltropMennen& C, const char* AWhen) {
      ASSERT_EQ(S.Rt.size(), static_cast<size_t>(C.Count())) << AWhen;
      for (int I = 0; I < C.Count(); ++I) {
        // The calculation's newtons are divided by 1000 to match the grid. The tolerance of 0.006
        // has room for a figure rounded to two decimals, which is at most 0.005 off.
        EXPECT_NEAR(S.Rt[static_cast<size_t>(I)], C.GetResistance(I).Rt / 1000, 0.006) << AWhen << " speed " << I;
        EXPECT_NEAR(S.Rapp[static_cast<size_t>(I)], C.GetResistance(I).RApp / 1000, 0.006) << AWhen << " speed " << I;
      }
    };
    // The temporary result lives until the end of this statement, so the reference passed to
    // SameRt stays valid throughout the call.
    SameRt(AfterSettings, *BargeResistance(*Hull, 18, 1025, 0, 0), "after the settings");

    EXPECT_EQ(AfterAdd.Appendages, 1);
    EXPECT_DOUBLE_EQ(AfterAdd.AppendageArea, 12);
    // With a single appendage the total factor is that appendage's own, and the same 3.0 goes into
    // the calculation below.
    EXPECT_DOUBLE_EQ(AfterAdd.AppendageK2p1, 3.0) << "a shaft bracket's 1 + k2";
    SameRt(AfterAdd, *BargeResistance(*Hull, 18, 1025, 12, 3.0), "with the bracket");
    // Makes sure that the bracket really adds resistance at 20 knots; the comparison above would
    // also pass if both sides left it out.
    EXPECT_GT(AfterAdd.Rapp.back(), 0);

    EXPECT_EQ(AfterRemove.Appendages, 0);
    EXPECT_DOUBLE_EQ(AfterRemove.AppendageArea, 0);
    // The expected figures are those from before the bracket was added, so nothing of it may
    // linger in the results.
    SameRt(AfterRemove, *BargeResistance(*Hull, 18, 1025, 0, 0), "after the removal");

    EXPECT_TRUE(BulbTyped);
    EXPECT_TRUE(BulbHinted);
    EXPECT_TRUE(ResetShown) << "the typed bulb area's reset button";
    EXPECT_TRUE(BulbReset) << "the barge has no bulb to measure";
  }
  std::filesystem::remove_all(Folder);
}


// The user types speeds up to 45 knots: on the 100 m barge that is Froude number 0.74, beyond the
// method's range. Its row of the resistance table is drawn in red, the validation says so, and the
// form factor's row names the formula the window uses.
TEST(HoltropMennenJourney, ASpeedBeyondTheMethodsRangeIsShownInRed) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_holtrop_mennen_range");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "barge.geo").string();
  WriteBarge(File);
  {
    TMainForm Main;
    TViewform* Form = StartShell(Main, File);
    ASSERT_NE(Form, nullptr);
    PressKey(Main, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(Form->Document().NumSelected(), 1);
    Main.Actions()->UpdateActions();

    int Rows = 0;
    std::vector<bool> Red;
    std::vector<double> Fn;
    // Starts at -1, so a row whose pixels were not counted cannot be mistaken for one without red.
    int RedPixelsSlow = -1, RedPixelsFast = -1;
    std::string FroudeText, FormFactorText;
    TModalAnswers Answers;
    Answers.Then([&](QWidget& ADialog) {
      auto* Window = dynamic_cast<THoltropMennenForm*>(&ADialog);
      if (Window == nullptr) {
        ADD_FAILURE() << "not the analysis window: " << ADialog.windowTitle().toStdString();
        QTest::keyClick(&ADialog, Qt::Key_Escape);
        return;
      }
      TZtParameterGrid& G = *Window->ParameterGrid;
      // First speed, last speed and step: 5, then 25, then 45.
      TypeParameter(G, "Speeds", "(5, 45, 20)");
      QTest::qWait(60);
      TZtGrid& R = *Window->ResistanceGrid;
      Rows = R.RowCount() - 1;
      for (int32_t Row = 1; Row < R.RowCount(); ++Row) {
        // Red counts only when it is the cell's own colour in use and not one taken over from its
        // parent.
        Red.push_back(R.GetCell(0, Row).TextColor() == clRed && !R.GetCell(0, Row).ParentTextColor());
        Fn.push_back(GridValueToDouble(R.GetCell(1, Row).Value()));
      }
      const auto Value = [&](const char* AName) { return G.GetValue(G.IndexOfParameterName(AName), 0); };
      // The escaped bytes are part of the parameter's name and must match it exactly. The space
      // after them also ends the last escape, which would otherwise swallow the digits that
      // follow.
      FroudeText = Value("Froude Number \xE2\x89\xA4 0.65")->ValueAsString();
      FormFactorText = Value("Form Factor 1 + k1")->ValueAsString();
      // Red text where the fast row is drawn, none in the slow row.
      const QImage Image = R.viewport()->grab().toImage();
      // Counts the red pixels inside a row's cells, so the test sees what was really painted and
      // not just the colour stored in the cells.
      const auto RedPixels = [&](int32_t ARow) {
        int Count = 0;
        for (int32_t Col = 0; Col < R.ColCount(); ++Col) {
          const TZtPixelRect Cell = R.CellRect(Col, ARow);
          for (int Y = Cell.Top; Y < Cell.Bottom; ++Y)
            for (int X = Cell.Left; X < Cell.Right; ++X) {
              // Cells that are scrolled away or cut off at the edge have coordinates outside the
              // picture, and those pixels are passed over.
              if (X < 0 || Y < 0 || X >= Image.width() || Y >= Image.height()) continue;
              const QColor C = Image.pixelColor(X, Y);
              // The limits accept clearly red strokes. Black text fails on the red part, and a
              // pale edge pixel such as 255, 128, 128 fails on the other two.
              if (C.red() > 150 && C.green() < 90 && C.blue() < 90) ++Count;
            }
        }
        return Count;
      };
      // Rows 1 and 3 are the slowest and the fastest speed only if the typed range gave exactly
      // three rows.
      if (Rows == 3) {
        RedPixelsSlow = RedPixels(1);
        RedPixelsFast = RedPixels(3);
      }
      SaveScreen(R.grab().toImage(), "holtrop_mennen_out_of_range");
      SaveScreen(G.grab().toImage(), "holtrop_mennen_out_of_range_parameters");
      QTest::mouseClick(DialogButton(ADialog, "Close"), Qt::LeftButton);
    });
    OpenFromRibbon(Main);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; },
                                20000));
    ASSERT_EQ(Rows, 3) << "5, 25 and 45 knots";
    // Fn = V / sqrt(g L) for the 100 m barge.
    const double Sqrt = std::sqrt(9.80665 * 100);
    // Checked before the third element is read below.
    ASSERT_EQ(Fn.size(), 3u);
    // 45 knots are 23.148 m/s, and the root is about 31.316, which gives about 0.739.
    EXPECT_NEAR(Fn[2], 45 * 0.5144 / Sqrt, 0.001);
    // At 25 knots the Froude number is about 0.41, still under the limit of 0.65, so only the last
    // row is red.
    EXPECT_EQ(Red, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(RedPixelsSlow, 0);
    // Asks for more than a few stray pixels without depending on the exact shapes of the font.
    EXPECT_GT(RedPixelsFast, 20);
    EXPECT_EQ(FroudeText, "Exceeded (rows in red)");
    EXPECT_EQ(FormFactorText, "1984 re-analysis (1982 example: 1.185, Rt +1.3 %)");
  }
  std::filesystem::remove_all(Folder);
}

} // namespace holtrop_mennen_journey
} // namespace hulvane::testing
