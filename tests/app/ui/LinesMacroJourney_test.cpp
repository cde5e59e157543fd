// A user opens a Crossnet ship and chooses File ▸ Export ▸ Tribon/AVEVA Initial Design Lines
// Macro...: the export window opens on the ship; the user ticks the Crossnet curves, selects all,
// asks for the boundary and hull curves to be identified, looks at the converted curves' tree and
// saves the macro, then closes the window. The macro and its point files are where the user
// named them, the middle body block measured from the ship's two midship sections.
#include <filesystem>
#include <fstream>
#include <string>

#include <QCheckBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "exchange/ship/ui/LinesExportForm.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

namespace hulvane::testing {
namespace lines_macro_journey {

void ClickBox(QWidget& AForm, const char* AName) {
  auto* Box = AForm.findChild<QCheckBox*>(AName);
  ASSERT_NE(Box, nullptr) << AName;
  QTest::mouseClick(Box, Qt::LeftButton, Qt::NoModifier, QPoint(6, Box->height() / 2));
  QApplication::processEvents();
}

TEST(LinesMacroJourney, ExportWindowWritesTheMacro) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_lines_macro_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "ship.geo").string();
  std::filesystem::copy_file(std::string(HULVANE_TEST_DATA) + "/exchange/ship/lines_ship.geo", File);
  const std::filesystem::path Macro = Folder / "out" / "ship.mac";
  std::filesystem::create_directories(Macro.parent_path());
  TMainForm Main;
  TViewform* Form = StartShell(Main, File);
  ASSERT_NE(Form, nullptr);
  bool Typed = false;
  {
    TModalAnswers Answers;
    Answers.Then([&](QWidget& ADialog) {
      auto* Export = dynamic_cast<TLinesExportForm*>(&ADialog);
      if (Export == nullptr) {
        ADD_FAILURE() << "not the lines export window: " << ADialog.windowTitle().toStdString();
        QTest::keyClick(&ADialog, Qt::Key_Escape);
        return;
      }
      ClickBox(*Export, "CheckBox6");
      QTest::mouseClick(Export->findChild<QPushButton*>("Button1"), Qt::LeftButton);
      ClickBox(*Export, "CheckBox11");
      ClickBox(*Export, "CheckBox12");
      auto* Tabs = Export->findChild<QTabWidget*>("PageControl1");
      QTest::mouseClick(Tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, Tabs->tabBar()->tabRect(1).center());
      auto* Tree = Export->findChild<QTreeWidget*>("TreeView1");
      QTreeWidgetItem* Boundary = Tree->topLevelItem(0)->child(0);
      QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, Tree->visualItemRect(Boundary).center());
      QTest::keyClick(Tree, Qt::Key_Right);
      QTest::qWait(100);
      Typed = Boundary->childCount() == 8; // two middle body ends, FOS, FOB, top, transom, stem, stern
      SaveScreen(Export->grab().toImage(), "lines_macro_journey_window");
      auto* Bar = Export->findChild<QToolBar*>("ToolBar1");
      QAction* Save = nullptr;
      for (QAction* A : Bar->actions())
        if (A->objectName() == "SaveAction") Save = A;
      ASSERT_NE(Save, nullptr);
      QTest::mouseClick(Bar->widgetForAction(Save), Qt::LeftButton);
      QTest::qWait(100);
      QTest::keyClick(Export, Qt::Key_Escape);
    });
    Answers.Then(TypeFileName(Macro.string()));
    ClickMenuPath(Main, {"File", "Export", "Tribon/AVEVA Initial Design Lines Macro..."});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; }, 20000));
    ASSERT_EQ(Answers.Seen.size(), 2u);
    EXPECT_EQ(Answers.Seen[0].Title, "Export Lines Macro");
    EXPECT_EQ(Answers.Seen[1].Title, "Save Lines Macro and Data Files");
  }
  EXPECT_TRUE(Typed);
  ASSERT_TRUE(std::filesystem::exists(Macro));
  std::ifstream In(Macro, std::ios::binary);
  const std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  // The middle body runs from the aft midship section at X 40 to the forward one at X 50.
  EXPECT_NE(Text.find("CREATE PMB /PBA=40.000 /PBF=50.000 /FILE= \"'FILEPATH'EXPT0001.dat\"\r\n"), std::string::npos) << Text;
  EXPECT_NE(Text.find("ACCEPT SECTION 20.000\r\n"), std::string::npos);
  EXPECT_NE(Text.find("ACCEPT WATERLINE 3.000\r\n"), std::string::npos);
  EXPECT_NE(Text.find("ACCEPT BUTTOCK 2.000\r\n"), std::string::npos);
  // One point file per block: the middle body, six boundaries, two sections, the knuckle line,
  // the waterline and the buttock.
  EXPECT_TRUE(std::filesystem::exists(Macro.parent_path() / "EXPT0012.dat"));
  EXPECT_FALSE(std::filesystem::exists(Macro.parent_path() / "EXPT0013.dat"));
  SaveScreen(Main.grab().toImage(), "lines_macro_journey_main_window");
}

} // namespace lines_macro_journey
} // namespace hulvane::testing
