// A user exports a document of a polyline and a circle from File ▸ Export ▸ IGES 5.0...: after the save
// dialog the "IGES Properties" form asks for the units and the author; the user checks
// Millimetres, types a name and closes the form with Escape, and the file states both. Then the
// same file is read back from File ▸ Import ▸ IGES 5.0... into the document.
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "entities/curves/GeoCircle.h"
#include "entities/curves/GeoPline.h"
#include "exchange/cad/IGESFile.h"
#include "exchange/cad/ui/IGESForm.h"
#include "kernel/CircleArc.h"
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

void WriteSheerAndPorthole(const std::string& APath) {
  TGeometryInterface Doc;
  auto Line = std::make_unique<TGeoPline>();
  for (const TMVector& P : {TMVector{0, 0, 1}, {5, 0.5, 1.2}, {10, 0, 1.5}}) Line->Polyline().Add(P);
  Line->SetName("Sheer");
  Doc.Add(std::move(Line));
  auto Circle = std::make_unique<TGeoCircle>();
  Circle->Circle().SetCircle(MakeCircle({1, 2, 0}, {0, 0, 1}, 0.5));
  Circle->SetName("Porthole");
  Doc.Add(std::move(Circle));
  Doc.SaveToFile(APath);
}

TEST(ExportIgesJourney, ThePropertiesFormNamesTheUnitsAndTheAuthorOfTheFile) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_export_iges_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "lines.geo").string();
  const std::string Written = (Folder / "lines.igs").string();
  WriteSheerAndPorthole(File);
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
    // The polyline as a point list; the circle as its frame and a full arc in it.
    ASSERT_EQ(Back.Count(), 3);
    const TPolyline& Line = static_cast<TIGESEntity106*>(Back.GetEntity(0))->Polyline();
    ASSERT_EQ(Line.Count(), 3);
    EXPECT_DOUBLE_EQ(Line.GetPoint(1)->Y, 0.5);
    EXPECT_DOUBLE_EQ(Line.GetPoint(1)->Z, 1.2);
    auto* Arc = static_cast<TIGESEntity100*>(Back.GetEntity(2));
    ASSERT_EQ(Back.GetEntity(1)->EntityType, 124);
    ASSERT_TRUE(Arc->IsCircle());
    EXPECT_NEAR(Arc->Circle().Radius(), 0.5, 1e-12);
    EXPECT_NEAR(Arc->Circle().Circle().Centre.Y, 2, 1e-12);

    // The file read back: another polyline and another circle.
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
