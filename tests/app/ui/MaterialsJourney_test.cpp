// A user opens a barge with two compartments and asks for the material library from the ribbon
// (Subdivision and Compartments ▸ Weight Estimate ▸ Define Materials...). The window shows the ten
// built-in materials; the user adds a material by typing its name in the last row, gives it a
// specific gravity, looks and presses OK. The document's library then holds it, and the saved
// document reads back with it. A second visit that is cancelled changes nothing.
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtGridEditors.h"
#include "model/document/GeometryInterface.h"
#include "spaces/GeoMaterials.h"
#include "spaces/ui/SpaceContentsForms.h"
#include "support/WidgetScreens.h"

#include <filesystem>
#include <memory>
#include <string>

#ifndef HULVANE_TEST_DATA
#define HULVANE_TEST_DATA ""
#endif

namespace hulvane::testing {
namespace materials_journey {

// Clicks the cell, types the text into its editor and presses Return.
void TypeIntoCell(TZtGrid& AGrid, int32_t ACol, int32_t ARow, const QString& AText) {
  const TZtPixelRect R = AGrid.CellRect(ACol, ARow);
  QTest::mouseClick(AGrid.viewport(), Qt::LeftButton, {}, QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
  QTest::qWait(30);
  QTest::keyClick(&AGrid, AText.at(0).toLatin1());
  if (AGrid.Editing()) {
    AGrid.InplaceEdit().selectAll();
    QTest::keyClicks(&AGrid.InplaceEdit(), AText);
    QTest::keyClick(&AGrid.InplaceEdit(), Qt::Key_Return);
  }
  QTest::qWait(60);
}

std::string CellText(TZtGrid& AGrid, int32_t ACol, int32_t ARow) { return GridValueText(AGrid.GetCell(ACol, ARow).Value()); }

TEST(MaterialsJourney, TheRibbonOpensTheLibraryAndANewMaterialIsTypedIn) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_materials_journey");
  const std::string File = (Shell.Folder / "damage_barge.geo").string();
  std::filesystem::copy_file(std::string(HULVANE_TEST_DATA) + "/batch/document/damage_barge.geo", File);
  {
    TMainForm Main;
    TViewform* Form = StartShell(Main, File);
    ASSERT_NE(Form, nullptr);
    ASSERT_EQ(Form->Document().Count(), 3);
    Main.Actions()->UpdateActions();

    int Rows = 0, RowsAfter = 0;
    std::string Placeholder, Steel, NewName, NewGravity, Refused;
    auto Answers = std::make_unique<TModalAnswers>();
    Answers->Then([&](QWidget& ADialog) {
      auto* Window = dynamic_cast<TMaterialsForm*>(&ADialog);
      if (Window == nullptr) {
        ADD_FAILURE() << "not the material window: " << ADialog.windowTitle().toStdString();
        QTest::keyClick(&ADialog, Qt::Key_Escape);
        return;
      }
      TZtGrid& Grid = *Window->Grid;
      Rows = Grid.RowCount();
      Placeholder = CellText(Grid, 0, Rows - 1);
      Steel = CellText(Grid, 0, 7) + "|" + CellText(Grid, 1, 7) + "|" + CellText(Grid, 4, 7);
      SaveScreen(Window->grab().toImage(), "materials_window");
      // A name with "Material N" in it is refused.
      TypeIntoCell(Grid, 0, Rows - 1, "Material No 5");
      Refused = CellText(Grid, 0, Rows - 1);
      TypeIntoCell(Grid, 0, Rows - 1, "Ballast");
      RowsAfter = Grid.RowCount();
      TypeIntoCell(Grid, 3, Rows - 1, "1.1");
      NewName = CellText(Grid, 0, Rows - 1);
      NewGravity = CellText(Grid, 3, Rows - 1);
      SaveScreen(Window->grab().toImage(), "materials_window_added");
      ASSERT_TRUE(Window->isVisible()) << "the window stays open while typing";
      ClickWidget(DialogButton(ADialog, "OK"));
    });
    ClickRibbonPage(Main, "Subdivision and Compartments (Beta)");
    ASSERT_TRUE(Main.Actions()->Action("EditMaterialsAction")->isEnabled());
    ClickRibbonAction(Main, "EditMaterialsAction");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Answers->AllUsed() && QApplication::activeModalWidget() == nullptr; },
                                20000));
    ASSERT_EQ(Answers->Seen.size(), 1u);
    EXPECT_EQ(Answers->Seen[0].Title, "Material Density Library");
    Answers.reset();
    EXPECT_EQ(Rows, 12) << "a heading, ten materials and the new-material row";
    EXPECT_EQ(Placeholder, "New Material Name...");
    EXPECT_EQ(Steel, "Steel|Solid|Sky Blue");
    EXPECT_EQ(Refused, "New Material Name...");
    EXPECT_EQ(RowsAfter, 13);
    EXPECT_EQ(NewName, "Ballast");
    TGeoMaterials* Library = TGeoMaterials::Find(Form->Document());
    ASSERT_NE(Library, nullptr);
    ASSERT_EQ(Library->Count(), 11);
    EXPECT_EQ(Library->GetMaterial(10)->Name(), "Ballast");
    EXPECT_DOUBLE_EQ(Library->GetMaterial(10)->Density(), 1100);

    // Cancelled: the typed change does not reach the document.
    TModalAnswers Cancelled;
    Cancelled.Then([&](QWidget& ADialog) {
      auto* Window = dynamic_cast<TMaterialsForm*>(&ADialog);
      if (Window != nullptr) TypeIntoCell(*Window->Grid, 0, 1, "Drinking");
      ASSERT_TRUE(ADialog.isVisible()) << "the second visit's window stays open while typing";
      ClickWidget(DialogButton(ADialog, "Cancel"));
    });
    ClickRibbonAction(Main, "EditMaterialsAction");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Cancelled.AllUsed() && QApplication::activeModalWidget() == nullptr; },
                                20000));
    EXPECT_EQ(Library->GetMaterial(0)->Name(), "FW");

    // The document keeps the library through its file.
    const std::string Saved = (Shell.Folder / "saved.geo").string();
    Form->Document().SaveToFile(Saved);
    TGeometryInterface Back;
    Back.LoadFromFile(Saved);
    ASSERT_NE(TGeoMaterials::Find(Back), nullptr);
    EXPECT_EQ(TGeoMaterials::Find(Back)->Count(), 11);
    EXPECT_DOUBLE_EQ(TGeoMaterials::Find(Back)->GetMaterialByName("ballast")->Density(), 1100);
  }
}

} // namespace materials_journey
} // namespace hulvane::testing
