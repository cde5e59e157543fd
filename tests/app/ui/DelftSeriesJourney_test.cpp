// A user opens a document whose only entity is a small yacht's canoe body, selects it, and asks
// for its resistance by the Delft series from the ribbon (Analysis and Output ▸ Resistance ▸
// Delft Resistance Series): the analysis window opens with the hull's figures, the series' ranges,
// the result table and charts; each chart page is looked at, then the window is closed. The
// settings stay in the document.
#include "analysis/GDelftSeries.h"
#include "app/ui/AnalysisWindows.h"
#include "analysis/ui/DelftSeriesForm.h"
#include "app/ActionTable.h"
#include "app/EntityRegistration.h"
#include "app/HulvaneSettings.h"
#include "app/ui/EntityFrameRegistration.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ui/ZtGraph.h"
#include "controls/ui/ZtGrid.h"
#include "foundation/PlatformServices.h"
#include "foundation/ui/QtPlatformServices.h"
#include "support/WidgetScreens.h"

#include <QTabBar>
#include <QTabWidget>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace hulvane::testing {
namespace delft_series_journey {

// A canoe body 10 m long, 3 m wide and 1.5 m deep with its ends pointed over a quarter of the
// length, as a polygon list block, at a design draught of 0.5 m.
void WriteYacht(const std::string& APath) {
  const double L = 10, Y = 1.5, D = 1.5, A = 2.5;
  const double Plan[6][2] = {{0, 0}, {A, -Y}, {L - A, -Y}, {L, 0}, {L - A, Y}, {A, Y}};
  std::ofstream F(APath);
  auto Corner = [&](int I, double Z) {
    char Text[64];
    std::snprintf(Text, sizeof Text, " %.3f %.3f %.3f", Plan[I % 6][0], Plan[I % 6][1], Z);
    return std::string(Text);
  };
  F << "[TPolygonList]\nNumberofPolygons=14\n";
  for (int I = 1; I < 5; ++I) {
    F << "3" << Corner(0, D) << Corner(I, D) << Corner(I + 1, D) << "\n";
    F << "3" << Corner(0, 0) << Corner(I + 1, 0) << Corner(I, 0) << "\n";
  }
  for (int I = 0; I < 6; ++I) F << "4" << Corner(I, 0) << Corner(I + 1, 0) << Corner(I + 1, D) << Corner(I, D) << "\n";
  F << "Name=Yacht\nDesignDraught=0.500\n";
}

TEST(DelftSeriesJourney, TheRibbonOpensTheAnalysisOfTheSelectedHull) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_delft_series_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "yacht.geo").string();
  WriteYacht(File);
  {
    TMainForm Main;
    TViewform* Form = StartShell(Main, File);
    ASSERT_NE(Form, nullptr);
    ASSERT_EQ(Form->Document().Count(), 1);
    // Select All, as typed.
    PressKey(Main, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(Form->Document().NumSelected(), 1);
    Main.Actions()->UpdateActions();

    int Results = 0;
    double FirstSpeed = 0;
    std::string Validation;
    std::vector<std::string> ChartTitles;
    std::vector<int> Points;
    TModalAnswers Answers;
    Answers.Then([&](QWidget& ADialog) {
      auto* Window = dynamic_cast<TDelftSeriesForm*>(&ADialog);
      if (Window == nullptr) {
        ADD_FAILURE() << "not the analysis window: " << ADialog.windowTitle().toStdString();
        QTest::keyClick(&ADialog, Qt::Key_Escape);
        return;
      }
      Results = Window->ResultsGrid->RowCount() - 1;
      FirstSpeed = GridValueToDouble(Window->ResultsGrid->GetCell(0, 1).Value());
      for (int32_t R = 1; R < Window->ParameterGrid->RowCount(); ++R)
        if (GridValueText(Window->ParameterGrid->GetCell(1, R).Value()).rfind("0.52", 0) == 0)
          Validation = GridValueText(Window->ParameterGrid->GetCell(3, R).Value());
      SaveScreen(Window->grab().toImage(), "delft_series_window");
      int Page = 0;
      for (const char* Caption : {"Resistance", "Heeled Resistance", "Lift Slope"}) {
        ClickTabCaption(*Window->ChartPages, Caption);
        auto* Chart = dynamic_cast<TZtGraph*>(Window->ChartPages->currentWidget());
        if (Chart != nullptr) {
          ChartTitles.push_back(Chart->Model().Title());
          Points.push_back(Chart->Model().Series().Count() > 0 ? Chart->Model().Series().GetSeries(0)->Count() : 0);
          SaveScreen(Chart->grab().toImage(), "delft_series_chart_" + std::to_string(++Page));
        }
      }
      SaveScreen(Window->ParameterGrid->grab().toImage(), "delft_series_parameters");
      SaveScreen(Window->ResultsGrid->grab().toImage(), "delft_series_results");
      QTest::mouseClick(DialogButton(ADialog, "Close"), Qt::LeftButton);
    });

    ClickRibbonPage(Main, "Analysis and Output");
    ClickRibbonMenuAction(Main, "RibbonResistanceMenu", "DelftAction");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; },
                                20000));
    ASSERT_EQ(Answers.Seen.size(), 1u);
    EXPECT_EQ(Answers.Seen[0].Title, "Delft Series - Yacht Resistance");
    // 1 to 20 knots by 0.02 on a 10 m waterline: Fn 0.125 to 0.75 is 2.42 to 14.42 knots.
    EXPECT_EQ(Results, 601);
    EXPECT_NEAR(FirstSpeed, 2.42, 1e-9);
    EXPECT_EQ(Validation, "Exceeded (0.75)") << "a barge-like body is fuller than the series";
    EXPECT_EQ(ChartTitles, (std::vector<std::string>{"Upright Resistance vs. Speed",
                                                     "Total Resistance vs. Heel at 10.0 Knots",
                                                     "Lift Slope at 10.0 Knots"}));
    EXPECT_EQ(Points, (std::vector<int>{601, 31, 31}));
    // The settings entity stays in the document, hidden.
    TGeoDelftSeries* Settings = nullptr;
    for (int I = 0; I < Form->Document().Count(); ++I)
      if (auto* D = dynamic_cast<TGeoDelftSeries*>(Form->Document().GetObject(I))) Settings = D;
    ASSERT_NE(Settings, nullptr);
    EXPECT_EQ(Settings->AssociatedName(), "Yacht");
  }
  std::filesystem::remove_all(Folder);
}

} // namespace delft_series_journey
} // namespace hulvane::testing
