// A user opens a document holding the named outlines of a small ship (hull side, deckhouse,
// section, sheer line) and asks for its wind drag coefficients from the ribbon (Analysis and
// Output ▸ Resistance ▸ Wind Drag Coefficients...). The window opens empty; the user picks the
// outlines in the elements table by typing their names, makes the deckhouse superstructure, sets
// two masts, takes the perimeter from the sheer line and back, looks at the results and the chart
// and closes the window. The settings then stay in the document, hidden.
#include "analysis/GIsherwood.h"
#include "analysis/ui/IsherwoodForm.h"
#include "app/ui/AnalysisWindows.h"
#include "app/ActionTable.h"
#include "app/EntityRegistration.h"
#include "app/HulvaneSettings.h"
#include "app/ui/EntityFrameRegistration.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ZtGridClipboard.h"
#include "controls/ui/ZtGraph.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtGridEditors.h"
#include "entities/curves/GeoPline.h"
#include "foundation/PlatformServices.h"
#include "foundation/ui/QtPlatformServices.h"
#include "support/WidgetScreens.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

#include <filesystem>
#include <fstream>
#include <string>

namespace hulvane::testing {
namespace isherwood_journey {

void WriteOutlines(const std::string& APath) {
  std::ofstream F(APath);
  const auto Line = [&F](const char* AName, std::initializer_list<std::array<double, 3>> APoints) {
    F << "[TPolyline]\nNumPoints=" << APoints.size() << "\n";
    for (const auto& P : APoints) F << P[0] << " " << P[1] << " " << P[2] << "\n";
    F << "Name=" << AName << "\n\n";
  };
  Line("Side", {{0, 0, 0}, {60, 0, 0}, {60, 0, 6}, {0, 0, 6}, {0, 0, 0}});
  Line("House", {{35, 0, 6}, {50, 0, 6}, {50, 0, 12}, {35, 0, 12}, {35, 0, 6}});
  Line("Section", {{40, -5, 0}, {40, 5, 0}, {40, 5, 8}, {40, 0, 12}, {40, -5, 8}, {40, -5, 0}});
  Line("Sheer", {{0, 0, 6}, {35, 0, 6}, {35, 0, 12}, {50, 0, 12}, {50, 0, 6}, {60, 0, 6}});
}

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

std::string CellText(TZtGrid& AGrid, int32_t ACol, int32_t ARow) {
  return GridValueText(AGrid.GetCell(ACol, ARow).Value());
}

TEST(IsherwoodJourney, TheRibbonOpensTheWindageWindowAndTheOutlinesArePickedInIt) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_isherwood_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "outlines.geo").string();
  WriteOutlines(File);
  {
    TMainForm Main;
    TViewform* Form = StartShell(Main, File);
    ASSERT_NE(Form, nullptr);
    ASSERT_EQ(Form->Document().Count(), 4);
    Main.Actions()->UpdateActions();

    int EmptyRows = 0;
    std::string EmptyTable, Types, Results;
    std::vector<std::string> AreaChoices;
    bool PerimeterLocked = false, PerimeterFreed = false;
    double LockedPerimeter = 0;
    int Series = 0;
    TModalAnswers Answers;
    Answers.Then([&](QWidget& ADialog) {
      auto* Window = dynamic_cast<TIsherwoodForm*>(&ADialog);
      if (Window == nullptr) {
        ADD_FAILURE() << "not the windage window: " << ADialog.windowTitle().toStdString();
        QTest::keyClick(&ADialog, Qt::Key_Escape);
        return;
      }
      TZtGrid& Elements = *Window->ElementsGrid;
      EmptyRows = Elements.RowCount();
      EmptyTable = GridClipboardTexts(*Window->ResultsGrid, true).Text;
      SaveScreen(Window->grab().toImage(), "isherwood_window_empty");
      TypeIntoCell(Elements, 0, 1, "Side");
      TypeIntoCell(Elements, 0, 2, "House");
      TypeIntoCell(Elements, 0, 3, "Section");
      // The deckhouse is lateral: its type can become superstructure. The section's cannot.
      TypeIntoCell(Elements, 1, 2, "Lateral Superstructure");
      TypeIntoCell(Elements, 1, 3, "Lateral");
      for (int32_t R = 1; R < Elements.RowCount(); ++R) Types += CellText(Elements, 1, R) + ";";
      std::vector<std::string> Choices;
      Elements.OnSelectDropDownCell(Elements, 0, 4, Choices);
      AreaChoices = Choices;
      // Two masts, typed.
      Window->MastsEdit->setFocus();
      Window->MastsEdit->selectAll();
      QTest::keyClicks(Window->MastsEdit, "2");
      QTest::keyClick(Window->MastsEdit, Qt::Key_Return);
      if (!Window->isVisible()) return;
      QTest::qWait(60);
      // The sheer line's length as the perimeter: the typed perimeter is locked meanwhile.
      QComboBox* Polylines = Window->PerimeterPolylines;
      Polylines->setFocus();
      QTest::keyClick(Polylines, Qt::Key_Up);
      QTest::qWait(60);
      PerimeterLocked = !Window->PerimeterEdit->isEnabled();
      LockedPerimeter = Window->PerimeterEdit->value();
      Series = Window->Chart->Model().Series().Count();
      Results = GridClipboardTexts(*Window->ResultsGrid, true).Text;
      SaveScreen(Window->grab().toImage(), "isherwood_window");
      SaveScreen(Window->Chart->grab().toImage(), "isherwood_chart");
      QTest::keyClick(Window->PerimeterPolylines, Qt::Key_Down);
      QTest::qWait(60);
      PerimeterFreed = Window->PerimeterEdit->isEnabled() && Window->PerimeterEdit->value() == 0;
      QTest::mouseClick(DialogButton(ADialog, "Close"), Qt::LeftButton);
    });

    ClickRibbonPage(Main, "Analysis and Output");
    ClickRibbonMenuAction(Main, "RibbonResistanceMenu", "IsherwoodAction");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; },
                                20000));
    ASSERT_EQ(Answers.Seen.size(), 1u);
    EXPECT_EQ(Answers.Seen[0].Title.rfind("Isherwood Wind Drag Force Coefficients", 0), 0u);
    EXPECT_EQ(EmptyRows, 2) << "the header and one empty row";
    EXPECT_NE(EmptyTable.find("\r\n90.000\t0.000\t0.000\t0.000\r\n"), std::string::npos) << EmptyTable;
    EXPECT_EQ(Types, "Lateral;Lateral Superstructure;Transverse;;");
    EXPECT_TRUE(AreaChoices.empty()) << "every outline is used";
    EXPECT_TRUE(PerimeterLocked);
    EXPECT_NEAR(LockedPerimeter, 72, 1e-9);
    EXPECT_TRUE(PerimeterFreed);
    EXPECT_EQ(Series, 3);
    // The settings entity is in the document with what was chosen; its table is the one shown.
    TGeoIsherwood* Settings = TGeoIsherwood::Find(Form->Document());
    ASSERT_NE(Settings, nullptr);
    ASSERT_EQ(Settings->Elements().Count(), 3);
    EXPECT_EQ(Settings->Elements().GetElement(1).ElementType(), atLateralSuperstructure);
    EXPECT_EQ(Settings->Masts(), 2);
    EXPECT_EQ(Settings->LateralPerimeterGeometry(), nullptr);
    EXPECT_TRUE(Settings->Style().Contains(gsHiddenData));
    Settings->SetLateralPerimeterGeometry(static_cast<TGeoPline*>(Form->Document().GetObjectByName("Sheer")));
    Settings->CalculateCoefficients();
    TZtGridBase Table;
    FillIsherwoodGrid(*Settings, Table);
    EXPECT_EQ(Results, GridClipboardTexts(Table, true).Text);
    EXPECT_NE(Results.find("\r\n0.000\t0.404\t0.000\t0.000\r\n"), std::string::npos) << Results;
  }
  std::filesystem::remove_all(Folder);
}

} // namespace isherwood_journey
} // namespace hulvane::testing
