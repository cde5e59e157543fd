// A user exports a document of two polylines from File ▸ Export ▸ IGES 5.0...: after the save
// dialog the "IGES Properties" form asks for the units and the author; the user checks
// Millimetres, types a name and closes the form with Escape, and the file states both. Then the
// same file is read back from File ▸ Import ▸ IGES 5.0... into the document.
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "entities/curves/GeoPline.h"
#include "exchange/cad/IGESFile.h"
#include "exchange/cad/ui/IGESForm.h"
#include "kernel/Curve.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

#include <QLineEdit>
#include <QRadioButton>

#include <filesystem>
#include <string>
#include <vector>

namespace hulvane::testing {
namespace export_iges_journey {

void WriteTwoLines(const std::string& APath) {
  TGeometryInterface Doc;
  for (const double Y : {0.0, 2.0}) {
    auto Line = std::make_unique<TGeoPline>();
    Line->Polyline().Add(TMVector{0, Y, 0});
    Line->Polyline().Add(TMVector{5, Y, 1});
    Line->SetName(Y == 0 ? "Lower" : "Upper");
    Doc.Add(std::move(Line));
  }
  Doc.SaveToFile(APath);
}

TEST(ExportIgesJourney, ThePropertiesFormNamesTheUnitsAndTheAuthorOfTheFile) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_export_iges_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "lines.geo").string();
  const std::string Written = (Folder / "lines.igs").string();
  WriteTwoLines(File);
  {
    TMainForm Main;
    TViewform* Form = StartShell(Main, File);
    ASSERT_NE(Form, nullptr);
    ASSERT_EQ(Form->Document().Count(), 2);
    {
      TModalAnswers Answers;
      Answers.Then(TypeFileName(Written));
      Answers.Then([](QWidget& ADialog) {
        auto* Properties = dynamic_cast<TIGESForm*>(&ADialog);
        if (Properties == nullptr) {
          ADD_FAILURE() << "not the properties form: " << ADialog.windowTitle().toStdString();
          QTest::keyClick(&ADialog, Qt::Key_Escape);
          return;
        }
        QRadioButton* Millimetres = Properties->UnitButton(iuMillimetres);
        QTest::mouseClick(Millimetres, Qt::LeftButton, {}, QPoint(8, Millimetres->height() / 2));
        QTest::mouseClick(Properties->AuthorEdit(), Qt::LeftButton);
        QTest::keyClick(Properties->AuthorEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Properties->AuthorEdit(), "A. Designer");
        QTest::qWait(50);
        SaveScreen(ADialog.grab().toImage(), "export_iges_properties_filled");
        QTest::keyClick(&ADialog, Qt::Key_Escape);
      });
      ClickMenuPath(Main, {"File", "Export", "IGES 5.0..."});
      ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(Written) && Answers.AllUsed(); }, 10000));
      QTest::qWait(200);
      ASSERT_EQ(Answers.Seen.size(), 2u);
      EXPECT_EQ(Answers.Seen[0].Title, "Export IGES File");
      EXPECT_EQ(Answers.Seen[1].Title, "IGES Properties");
      SaveScreen(Answers.Seen[1].Image, "export_iges_properties");
    }
    TIGESFile Back;
    Back.LoadFromFile(Written);
    EXPECT_EQ(Back.GlobalSection.Author, "A. Designer");
    EXPECT_EQ(Back.GlobalSection.UnitsFlag, iuMillimetres);
    EXPECT_EQ(Back.GlobalSection.UnitsString, "MM");
    ASSERT_EQ(Back.Count(), 2);
    for (int I = 0; I < 2; ++I) {
      const TPolyline& Line = static_cast<TIGESEntity106*>(Back.GetEntity(I))->Polyline();
      ASSERT_EQ(Line.Count(), 2);
      EXPECT_DOUBLE_EQ(Line.Last()->Y, 2.0 * I);
      EXPECT_DOUBLE_EQ(Line.Last()->Z, 1);
    }

    // The file read back: two more polylines.
    {
      TModalAnswers Answers;
      Answers.Then(TypeFileName(Written));
      ClickMenuPath(Main, {"File", "Import", "IGES 5.0..."});
      ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Document().Count() == 4 && Answers.AllUsed(); }, 10000));
      QTest::qWait(200);
      ASSERT_EQ(Answers.Seen.size(), 1u);
      EXPECT_EQ(Answers.Seen[0].Title, "Import IGES File");
    }
    SaveScreen(Main.grab().toImage(), "export_iges_main_window");
  }
}

} // namespace export_iges_journey
} // namespace hulvane::testing
