// A user reads a section file with a margin line and two compartments from
// File ▸ Import ▸ Hull Definition SUS..., then writes the document back from
// File ▸ Export ▸ Hull Definition SUS...: the section file's properties form shows the file's
// dimensions and compartments; the user makes ship three start where ship two starts (the form
// refuses to close with "ERROR: Ship2 is empty"), moves it on and closes; the file written holds
// the ship definition chosen and the compartments' permeabilities.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "entities/curves/GeoPList.h"
#include "exchange/ship/Sus.h"
#include "exchange/ship/ui/SusPropForm.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

namespace hulvane::testing {
namespace sus_exchange_journey {

// Steps through a closed list with the arrow keys, as a user picks an item from the keyboard.
void ChooseWithKeys(QComboBox* ABox, int AIndex) {
  ABox->setFocus();
  while (ABox->currentIndex() < AIndex) QTest::keyClick(ABox, Qt::Key_Down);
  while (ABox->currentIndex() > AIndex) QTest::keyClick(ABox, Qt::Key_Up);
  QApplication::processEvents();
}

TEST(SusExchangeJourney, ImportThenExportThroughThePropertiesForm) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_sus_exchange_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string Document = (Folder / "empty.geo").string();
  std::ofstream(Document).close();
  const std::string Input = (Folder / "ship.sus").string();
  std::ofstream(Input, std::ios::binary)
      << "Journey ship\r\n100 12 8 1\r\n2 0 0\r\n2 0 1\r\n0 0\r\n5 4\r\n2 100 1\r\n0 1\r\n4 5\r\nA\r\n2\r\n0 5 6\r\n100 4 7\r\n"
         "B\r\n3\r\n1 0.950 0 Fore Tank\r\n2 80 2\r\n1 1\r\n3 4\r\n1 0.850 0 Engine Room\r\n2 20 1\r\n0 1\r\n4 3\r\n"
         "1 0.600 0 Store\r\n2 50 1\r\n0 2\r\n2 3\r\n";
  const std::string Output = (Folder / "written.sus").string();
  TMainForm Main;
  TViewform* Form = StartShell(Main, Document);
  ASSERT_NE(Form, nullptr);
  {
    TModalAnswers Answers;
    Answers.Then(TypeFileName(Input));
    ClickMenuPath(Main, {"File", "Import", "Hull Definition SUS..."});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && Form->Document().Count() == 5; }, 10000))
        << Form->Document().Count();
    EXPECT_EQ(Answers.Seen.front().Title, "Import Hull Definition SUS File");
  }
  EXPECT_EQ(Form->Document().GetObject(0)->GetName(), "Margin Line");
  EXPECT_EQ(Form->Document().GetObject(1)->GetName(), "Hull");
  {
    TModalAnswers Answers;
    Answers.Then(TypeFileName(Output));
    Answers.Then([](QWidget& ADialog) {
      auto* Properties = dynamic_cast<TSusPropForm*>(&ADialog);
      if (Properties == nullptr) {
        ADD_FAILURE() << "not the properties form: " << ADialog.windowTitle().toStdString();
        QTest::keyClick(&ADialog, Qt::Key_Escape);
        return;
      }
      EXPECT_EQ(Properties->windowTitle(), "SUS File properties");
      // The box of every list, the mirrored ones on both sides: X 0..100, Y -5..5, Z 0..5.
      EXPECT_EQ(Properties->Edit2->text().replace(',', '.'), "100.000");
      EXPECT_EQ(Properties->Edit3->text().replace(',', '.'), "10.000");
      EXPECT_EQ(Properties->Edit4->text().replace(',', '.'), "5.000");
      EXPECT_TRUE(Properties->CheckBox1->isChecked()) << "the margin line was found";
      SaveScreen(Properties->grab().toImage(), "sus_journey_properties");
      // Ship information on, ship one from the fore tank, two from the engine room.
      QTest::mouseClick(Properties->CheckBox2, Qt::LeftButton, Qt::NoModifier, QPoint(6, Properties->CheckBox2->height() / 2));
      ChooseWithKeys(Properties->ComboBox1, 1);
      ChooseWithKeys(Properties->ComboBox2, 2);
      ChooseWithKeys(Properties->ComboBox3, 2);
      EXPECT_EQ(Properties->Label10->text().toStdString(), "ERROR: Ship2 is empty");
      SaveScreen(Properties->grab().toImage(), "sus_journey_ship2_empty");
      QTest::mouseClick(Properties->Button1, Qt::LeftButton);
    });
    // The refusal's message box, then the form again with ship three moved on.
    Answers.Then([](QWidget& ABox) {
      QTest::keyClick(&ABox, Qt::Key_Return);
      QTimer::singleShot(100, [] {
        auto* Properties = dynamic_cast<TSusPropForm*>(QApplication::activeModalWidget());
        if (Properties == nullptr) {
          ADD_FAILURE() << "the properties form closed on an empty ship";
          return;
        }
        ChooseWithKeys(Properties->ComboBox3, 3);
        EXPECT_EQ(Properties->Label10->text().toStdString(), "3 3 1 1 1 ");
        SaveScreen(Properties->grab().toImage(), "sus_journey_three_ships");
        QTest::mouseClick(Properties->Button1, Qt::LeftButton);
      });
    });
    ClickMenuPath(Main, {"File", "Export", "Hull Definition SUS..."});
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(Output) && Answers.AllUsed(); }, 20000));
    QTest::qWait(200);
    ASSERT_GE(Answers.Seen.size(), 3u);
    EXPECT_EQ(Answers.Seen[2].Text.find("ERROR: Ship2 is empty") != std::string::npos, true) << Answers.Seen[2].Text;
  }
  TSusFile Written;
  Written.LoadFromFile(Output);
  ASSERT_EQ(Written.Count(), 4);
  EXPECT_EQ(Written.NumShips(), 3);
  EXPECT_EQ(Written.NumShip1(), 1);
  EXPECT_EQ(Written.NumShip2(), 1);
  EXPECT_EQ(Written.NumShip3(), 1);
  EXPECT_DOUBLE_EQ(Written.GetObject(1)->Permeability(), 0.95);
  EXPECT_DOUBLE_EQ(Written.GetObject(3)->Permeability(), 0.6);
  ASSERT_NE(Written.MarginLine(), nullptr);
  EXPECT_EQ(Written.MarginLine()->Count(), 2);
  SaveScreen(Main.grab().toImage(), "sus_journey_main_window");
}

} // namespace sus_exchange_journey
} // namespace hulvane::testing
