// A user opens a document whose only entity is a ship hull, selects it, and asks for its
// resistance and powering from the ribbon (Analysis and Output ▸ Resistance ▸ Holtrop Mennen
// Resistance): the analysis window opens with the hull's figures, the result charts and tables;
// each chart page is looked at, then the window is closed. The settings stay in the document.
#include "analysis/ui/AnalysisWindows.h"
#include "analysis/GHoltropMennen.h"
#include "analysis/ui/HoltropMennenForm.h"
#include "app/ActionTable.h"
#include "app/EntityRegistration.h"
#include "app/HulvaneSettings.h"
#include "app/ui/EntityFrameRegistration.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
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
namespace holtrop_mennen_journey {

// A wall-sided barge 100 m long, 16 m wide and 10 m deep with its ends pointed over a quarter of
// the length, as a polygon list block, at a design draught of 6 m.
void WriteBarge(const std::string& APath) {
  const double L = 100, Y = 8, D = 10, A = 25;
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
  F << "Name=Barge\nDesignDraught=6.000\n";
}

// Clicks the tab of that caption.
void ClickTab(QTabWidget& APages, const QString& ACaption) {
  QTabBar* Bar = APages.tabBar();
  for (int I = 0; I < Bar->count(); ++I)
    if (Bar->tabText(I) == ACaption) {
      QTest::mouseClick(Bar, Qt::LeftButton, {}, Bar->tabRect(I).center());
      QTest::qWait(60);
      return;
    }
  ADD_FAILURE() << "no tab " << ACaption.toStdString();
}

TEST(HoltropMennenJourney, TheRibbonOpensTheAnalysisOfTheSelectedHull) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "hulvane_holtrop_mennen_journey";
  std::filesystem::remove_all(Folder);
  std::filesystem::create_directories(Folder);
  const std::string File = (Folder / "barge.geo").string();
  WriteBarge(File);
  THulvaneSettingsScope Scope((Folder / "hulvane.settings").string());
  ClearActionNeeds();
  RegisterAllEntityClasses();
  RegisterAllEntityFrames();
  RegisterAnalysisWindows();
  TQtPlatformServices Services;
  IPlatformServices* Previous = &PlatformServices();
  SetPlatformServices(&Services);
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
    bool PoweringShown = false;
    std::vector<std::string> ChartTitles;
    TModalAnswers Answers;
    Answers.Then([&](QWidget& ADialog) {
      auto* Window = dynamic_cast<THoltropMennenForm*>(&ADialog);
      if (Window == nullptr) {
        ADD_FAILURE() << "not the analysis window: " << ADialog.windowTitle().toStdString();
        QTest::keyClick(&ADialog, Qt::Key_Escape);
        return;
      }
      Results = Window->ResistanceGrid->RowCount() - 1;
      PoweringShown = Window->GridPages->isTabVisible(Window->GridPages->indexOf(Window->PoweringGrid));
      SaveScreen(Window->grab().toImage(), "holtrop_mennen_window");
      int Page = 0;
      for (const char* Caption : {"Resistance", "Propellor Open Water Diagram", "Powering vs. Speed",
                                  "Powering vs. RPM", "Speed vs. RPM"}) {
        ClickTab(*Window->ChartPages, Caption);
        auto* Chart = dynamic_cast<TZtGraph*>(Window->ChartPages->currentWidget());
        if (Chart != nullptr) {
          ChartTitles.push_back(Chart->Model().Title());
          SaveScreen(Chart->grab().toImage(), "holtrop_mennen_chart_" + std::to_string(++Page));
        }
      }
      for (const char* Caption : {"Powering", "Coefficients"}) {
        ClickTab(*Window->GridPages, Caption);
        SaveScreen(Window->GridPages->grab().toImage(), std::string("holtrop_mennen_grid_") + Caption);
      }
      SaveScreen(Window->ParameterGrid->grab().toImage(), "holtrop_mennen_parameters");
      QTest::mouseClick(DialogButton(ADialog, "Close"), Qt::LeftButton);
    });

    ClickRibbonPage(Main, "Analysis and Output");
    TZtToolbarButton* Resistance = nullptr;
    for (QWidget* Child : Main.Toolbar()->findChildren<QWidget*>()) {
      auto* Button = dynamic_cast<TZtToolbarButton*>(Child);
      if (Button != nullptr && Button->isVisible() && Button->DropDownMenu() != nullptr &&
          Button->DropDownMenu()->objectName() == "RibbonResistanceMenu")
        Resistance = Button;
    }
    ASSERT_NE(Resistance, nullptr);
    QTest::mouseClick(Resistance, Qt::LeftButton, {}, Resistance->rect().center());
    QMenu* Menu = Resistance->DropDownMenu();
    ASSERT_TRUE(QTest::qWaitFor([Menu] { return Menu->isVisible(); }, 3000)) << "the Resistance menu opens";
    QAction* Item = Main.Actions()->Action("HoltropMennenResistanceAction");
    ASSERT_NE(Item, nullptr);
    EXPECT_TRUE(Item->isEnabled());
    QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Item).center());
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
    EXPECT_EQ(Settings->Data().Count(), 16);
  }
  SetPlatformServices(Previous);
  ClearActionNeeds();
  std::filesystem::remove_all(Folder);
}

} // namespace holtrop_mennen_journey
} // namespace hulvane::testing
