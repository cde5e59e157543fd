// A user opens a small yacht whose document holds a weight estimate (an engine on the hull, a
// crew load, a mirrored deckhouse side, a mirrored tank and the steel plating of hull and
// deckhouse) and asks for the estimate from the ribbon (Subdivision and Compartments ▸ Weight
// Estimate ▸ Weight Estimate...). The window shows the point loads and the totals; the user types
// a ballast load's name into the entry row and its weight and position into its cells, tries a
// name that is no entity on the area page, looks at the structure page and closes the window. The
// estimate in the document then holds the ballast, and its totals are the hand sums.
#include "analysis/GWeight.h"
#include "analysis/WeightGrids.h"
#include "analysis/ui/WeightForm.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ZtGridClipboard.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtGridEditors.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

#include <QTabWidget>

#include <cmath>
#include <filesystem>
#include <string>

#ifndef HULVANE_TEST_DATA
#define HULVANE_TEST_DATA ""
#endif

namespace hulvane::testing {
namespace weight_journey {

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
  QTest::qWait(80);
}

std::string CellText(TZtGrid& AGrid, int32_t ACol, int32_t ARow) { return AGrid.GetCell(ACol, ARow).ValueAsString(); }

struct TSum {
  double W = 0, MX = 0, MY = 0, MZ = 0;
  void Add(double AW, double AX, double AY, double AZ) {
    W += AW;
    MX += AW * AX;
    MY += AW * AY;
    MZ += AW * AZ;
  }
};

TEST(WeightJourney, TheRibbonOpensTheEstimateAndABallastLoadIsTypedIn) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_weight_journey");
  const std::string File = (Shell.Folder / "weight.geo").string();
  std::filesystem::copy_file(std::string(HULVANE_TEST_DATA) + "/batch/document/weight.geo", File);
  {
    TMainForm Main;
    TViewform* Form = StartShell(Main, File);
    ASSERT_NE(Form, nullptr);
    Main.Actions()->UpdateActions();

    std::string Title, FirstTotals, EntryAfterWrongName, ThicknessHeader, BallastRow;
    int PointRows = 0, AreaRowsBefore = 0, AreaRowsAfter = 0;
    TModalAnswers Answers;
    Answers.Then([&](QWidget& ADialog) {
      auto* Window = dynamic_cast<TWeightForm*>(&ADialog);
      if (Window == nullptr) {
        ADD_FAILURE() << "not the weight estimate window: " << ADialog.windowTitle().toStdString();
        QTest::keyClick(&ADialog, Qt::Key_Escape);
        return;
      }
      Title = Window->windowTitle().toStdString();
      FirstTotals = GridClipboardTexts(*Window->TotalGrid, true).Text;
      TZtGrid& Points = *Window->PointLoadGrid;
      PointRows = Points.RowCount();
      SaveScreen(Window->grab().toImage(), "weight_window_point");
      // A name no entity has: a free load, typed in the entry row, then its weight and position.
      TypeIntoCell(Points, 0, 3, "Ballast");
      TypeIntoCell(Points, 2, 3, "1.5");
      TypeIntoCell(Points, 3, 3, "2");
      TypeIntoCell(Points, 5, 3, "0.1");
      for (int32_t C = 0; C < Points.ColCount(); ++C) BallastRow += CellText(Points, C, 3) + ";";
      SaveScreen(Window->grab().toImage(), "weight_window_ballast");
      // The area page: a name that is no entity is refused.
      ClickTabCaption(*Window->PageControl1, "Area");
      QTest::qWait(60);
      TZtGrid& Areas = *Window->AreaLoadGrid;
      AreaRowsBefore = Areas.RowCount();
      TypeIntoCell(Areas, 0, 2, "Nothing");
      AreaRowsAfter = Areas.RowCount();
      EntryAfterWrongName = CellText(Areas, 0, 2);
      SaveScreen(Window->grab().toImage(), "weight_window_area");
      ClickTabCaption(*Window->PageControl1, "Volume");
      QTest::qWait(60);
      SaveScreen(Window->grab().toImage(), "weight_window_volume");
      ClickTabCaption(*Window->PageControl1, "Structure");
      QTest::qWait(60);
      ThicknessHeader = CellText(*Window->StructureGrid, 4, 0);
      SaveScreen(Window->grab().toImage(), "weight_window_structure");
      QTest::mouseClick(Window->Button3, Qt::LeftButton);
    });

    ClickRibbonPage(Main, "Subdivision and Compartments (Beta)");
    ClickRibbonAction(Main, "WeightEstimateAction");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; },
                                20000));
    EXPECT_EQ(Title, "Parametric Weight Estimation");
    EXPECT_EQ(PointRows, 2 + 4) << "two point loads, header, entry, separator and total";
    EXPECT_NE(FirstTotals.find("Total\t8.0\t4.632\t0.043\t0.709"), std::string::npos) << FirstTotals;
    EXPECT_EQ(BallastRow, "Ballast;;1.5;2.000;0.000;0.100;");
    EXPECT_EQ(AreaRowsAfter, AreaRowsBefore);
    EXPECT_EQ(EntryAfterWrongName, "Select...");
    EXPECT_EQ(ThicknessHeader, "Thickness [mm]");

    // The estimate in the document: the ballast added, the totals the hand sums of the items.
    TGeoWeightEstimate* Estimate = TGeoWeightEstimate::Find(Form->Document());
    ASSERT_NE(Estimate, nullptr);
    ASSERT_EQ(Estimate->PointWeights().Count(), 3);
    EXPECT_EQ(Estimate->PointWeights().GetItem(2).Name(), "Ballast");
    const double HullArea = 2 * 22.5 + 1.5 * (4 * std::sqrt(2.5 * 2.5 + 1.5 * 1.5) + 10);
    TSum Sum;
    Sum.Add(2.5, 5, 0, 0.4);                              // the engine at the hull's box centre, typed height
    Sum.Add(0.3, 1, 0.5, 1.2);                            // the crew
    Sum.Add(1.5, 2, 0, 0.1);                              // the ballast
    Sum.Add(2 * 0.05 * 3, 4.5, 0, 2);                     // the deckhouse side and its mirror image
    Sum.Add(2 * 0.85 * 0.3, 2, 0, 0.5);                   // the tank and its mirror image
    Sum.Add(0.005 * 7.85 * HullArea * 1.4, 5, 0, 0.75);   // the hull plating
    Sum.Add(0.004 * 7.85 * 3 * 1.4, 4.5, 1.5, 2);         // the deckhouse plating
    const TWeightSummary Total = Estimate->WeightSummary();
    EXPECT_NEAR(Total.Weight, Sum.W, 1e-6);
    EXPECT_NEAR(Total.X, Sum.MX / Sum.W, 1e-6);
    EXPECT_NEAR(Total.Y, Sum.MY / Sum.W, 1e-6);
    EXPECT_NEAR(Total.Z, Sum.MZ / Sum.W, 1e-6);
  }
  std::filesystem::remove_all(Shell.Folder);
}

} // namespace weight_journey
} // namespace hulvane::testing
