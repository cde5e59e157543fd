// A user sends a network of a waterline and a station to a geometry definition text from
// File ▸ Export ▸ NAPA Curve/Surface Definition..., then tries to read two faulty texts from
// File ▸ Import ▸ NAPA Curve/Surface Definition...: one whose curves name curves it does not
// define (the messages can only be closed; nothing is imported), and one whose translation drops
// two curves (the messages ask; Continue imports the curve that was translated).
#include <filesystem>
#include <fstream>
#include <string>

#include <QPushButton>
#include <QTreeWidget>

#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "exchange/ship/ui/NapaImportForm.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

namespace hulvane::testing {
namespace napa_text_journey {

void WriteText(const std::filesystem::path& APath, const std::string& AText) { std::ofstream(APath) << AText; }

// Answers the messages form: checks its title and tree, saves its picture and clicks a button.
TModalAnswers::TAnswer AnswerMessages(const char* ATitle, int ANodes, const char* AButton, const char* AScreen) {
  return [=](QWidget& ADialog) {
    auto* Form = dynamic_cast<TNapaImportForm*>(&ADialog);
    if (Form == nullptr) {
      ADD_FAILURE() << "not the messages form: " << ADialog.windowTitle().toStdString();
      QTest::keyClick(&ADialog, Qt::Key_Escape);
      return;
    }
    EXPECT_EQ(Form->windowTitle().toStdString(), ATitle);
    EXPECT_EQ(Form->TreeView1->topLevelItemCount(), ANodes);
    QTest::qWait(100);
    SaveScreen(Form->grab().toImage(), AScreen);
    QPushButton* Button = Form->Button1->text() == AButton ? Form->Button1 : Form->Button2;
    EXPECT_EQ(Button->text().toStdString(), AButton);
    QTest::mouseClick(Button, Qt::LeftButton);
  };
}

TEST(NapaTextJourney, ExportThenFaultyTextsShowTheirMessages) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_napa_text_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "hull.geo").string();
  std::filesystem::copy_file(std::string(HULVANE_TEST_DATA) + "/batch/exchange/napa_hull.geo", File);
  const std::string Written = (Folder / "hull.txt").string();
  const std::filesystem::path Unknown = Folder / "unknown.txt";
  WriteText(Unknown, "CUR ST1\nX 1\nYZ * WL9, (1, 2)\nCUR ST2\nX 2\nYZ * WL8, (1, 2)\n");
  const std::filesystem::path Dropped = Folder / "dropped.txt";
  WriteText(Dropped, "CUR B\nZ 7\nXY * (0, 0), 30/, (10, 2), (20, 0)\nCUR A\nX 5\nYZ * (0, 0), B, (3, 9)\n"
                     "CUR KEPT\nZ 9\nXY * (0, 0), (10, 1), (20, 0)\n");
  TMainForm Main;
  TViewform* Form = StartShell(Main, File);
  ASSERT_NE(Form, nullptr);
  const int Count = Form->Document().Count();
  {
    TModalAnswers Answers;
    Answers.Then(TypeFileName(Written));
    ClickMenuPath(Main, {"File", "Export", "NAPA Curve/Surface Definition..."});
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(Written) && Answers.AllUsed(); }, 10000));
    QTest::qWait(200);
    ASSERT_EQ(Answers.Seen.size(), 1u);
    EXPECT_EQ(Answers.Seen[0].Title, "Export Napa Curve/Surface Definition");
  }
  std::ifstream In(Written);
  const std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  EXPECT_NE(Text.find("CUR   ST5\r\nX 5\r\nYZ *  WL0, (2.75, 1), WL2\r\n"), std::string::npos) << Text;
  {
    TModalAnswers Answers;
    Answers.Then(TypeFileName(Unknown.string()));
    Answers.Then(AnswerMessages("Napa Import Messages - Fatal Errors in Original Definition Data", 2, "Close",
                                "napa_journey_close"));
    ClickMenuPath(Main, {"File", "Import", "NAPA Curve/Surface Definition..."});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed(); }, 10000));
    QTest::qWait(200);
    ASSERT_EQ(Answers.Seen.size(), 2u);
    EXPECT_EQ(Answers.Seen[0].Title, "Import NAPA Curve/Surface Definition");
    EXPECT_EQ(Form->Document().Count(), Count) << "a faulty text imports nothing";
  }
  {
    TModalAnswers Answers;
    Answers.Then(TypeFileName(Dropped.string()));
    Answers.Then(AnswerMessages("Napa Import Messages - Errors in Translating Napa Definition to Crossnet", 2,
                                "Continue", "napa_journey_continue"));
    ClickMenuPath(Main, {"File", "Import", "NAPA Curve/Surface Definition..."});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && Form->Document().Count() == Count + 1; }, 10000))
        << Form->Document().Count();
    QTest::qWait(200);
    const TGeometry* Kept = Form->Document().GetObject(Count);
    EXPECT_EQ(Kept->ClassName(), "TGeoCNCurve");
    EXPECT_EQ(Kept->GetName(), "KEPT");
  }
  SaveScreen(Main.grab().toImage(), "napa_journey_main_window");
}

} // namespace napa_text_journey
} // namespace hulvane::testing
