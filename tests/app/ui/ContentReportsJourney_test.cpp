// A user opens a document with two box tanks and a box, chooses "Volumes and Centres..." and
// "Extents..." on the Surfaces ribbon page, reads the reports and switches the extents report's
// column arrangement: the figures match the tanks' and the box's own dimensions. Another user
// reads "Areas and Centres..." of flat plates and a closed block against hand-computed values.
#include "analysis/AnalysisFixtures.h"
#include "analysis/ui/ContentReportForms.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ZtGridClipboard.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtToolbar.h"
#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Formatting.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

#include <filesystem>
#include <string>
#include <vector>

namespace hulvane::testing {
namespace content_reports_journey {

// One box-shaped tank, symmetric about Y = 0: it starts at X0, is L long, reaches HB to each side,
// and rises D above its bottom at Z0. The report checks derive their expected values from these
// fields, so a changed dimension carries through to them, but not to the literal copy text and
// extents table.
struct TTank {
  const char* Name;
  double X0, L, HB, Z0, D, Permeability;
  // HB is a half breadth, hence the factor 2: TankA gives 10 * 2 * 2.5 * 2 = 100 and TankB 4 * 2 *
  // 1.5 * 3 = 36.
  double Volume() const { return L * 2 * HB * D; }
};

// The order matters: the volumes check pairs grid row R with Tanks[R - 1], and the extents check
// expects TankB in row 2.
const TTank Tanks[] = {{"TankA", 2, 10, 2.5, 0, 2, 0.85}, {"TankB", 14, 4, 1.5, 0.5, 3, 0.6}};

// Builds each tank as a list of five cross sections and saves it with the box. The box goes in
// last because the extents check looks for it in row 3, after both tanks.
void WriteDocument(const std::string& APath) {
  TGeometryInterface Doc;
  for (const TTank& T : Tanks) {
    auto C = std::make_unique<TGeoPList>();
    for (int I = 0; I < 5; ++I) {
      // Five sections make four equal steps, so the first and last lie exactly on the tank's ends:
      // TankA gets X = 2, 4.5, 7, 9.5 and 12. T.L is a double, so the division by 4 doesn't
      // truncate.
      const double X = T.X0 + T.L * I / 4;
      auto S = std::make_unique<TPolyline>();
      // Each outline starts on the centreline at the bottom, runs up one side, across the top and
      // down the other, and returns to the same point, which closes it.
      S->Add(X, 0, T.Z0);
      S->Add(X, T.HB, T.Z0);
      S->Add(X, T.HB, T.Z0 + T.D);
      S->Add(X, -T.HB, T.Z0 + T.D);
      S->Add(X, -T.HB, T.Z0);
      S->Add(X, 0, T.Z0);
      C->PolyList().Add(std::move(S));
    }
    C->SetName(T.Name);
    C->SetPermeability(T.Permeability);
    Doc.Add(std::move(C));
  }
  auto Box = std::make_unique<TGeoBox>();
  // Length, breadth and height come first, then the centre: 10 x 3 x 2 around (5, 0, 1) spans X 0
  // to 10, Y -1.5 to 1.5 and Z 0 to 2.
  Box->Box().SetBox(10, 3, 2, 5, 0, 1);
  Box->SetName("Box");
  Doc.Add(std::move(Box));
  Doc.SaveToFile(APath);
}

void ClickFormButton(TContentReportForm& AForm, QAction* AAction) { ClickToolbarAction(*AForm.ZtToolbar1, AAction); }

// Column comes before row in both cell helpers, and row 0 holds the headings, so data starts at
// row 1.
double CellNumber(TZtGrid& AGrid, int ACol, int ARow) { return GridValueToDouble(AGrid.GetCell(ACol, ARow).Value()); }
std::string CellText(TZtGrid& AGrid, int ACol, int ARow) { return GridValueText(AGrid.GetCell(ACol, ARow).Value()); }

TEST(ContentReportsJourney, VolumesAndExtentsReportsFromTheRibbon) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_content_reports_journey");
  const std::string File = (Shell.Folder / "tanks.geo").string();
  WriteDocument(File);
  TMainForm Main;
  TViewform* Form = StartShell(Main, File);
  ASSERT_NE(Form, nullptr);
  ASSERT_EQ(Form->Document().Count(), 3);
  ClickRibbonPage(Main, "Surfaces");

  // A failed ASSERT inside the answer leaves only the lambda, not the test. Driven is set after
  // the last of them, so the check after the click also catches an answer that stopped early or
  // didn't run.
  bool Driven = false;
  TModalAnswers Answers;
  // The answer is queued before the ribbon click, since the report is modal and has to be read and
  // closed while it is open.
  Answers.Then([&](QWidget& ADialog) {
    auto* Report = dynamic_cast<TVolumesForm*>(&ADialog);
    ASSERT_NE(Report, nullptr) << ADialog.metaObject()->className();
    EXPECT_EQ(Report->windowTitle(), "Compartment Volumes and Centres");
    TZtGrid& Grid = *Report->ZtGrid1;
    ASSERT_EQ(Grid.RowCount(), 3) << "the two tanks; the box is no compartment";
    for (int R = 1; R <= 2; ++R) {
      const TTank& T = Tanks[R - 1];
      SCOPED_TRACE(T.Name);
      EXPECT_EQ(CellText(Grid, 0, R), T.Name);
      EXPECT_EQ(CellText(Grid, 1, R), "Compartment");
      EXPECT_DOUBLE_EQ(CellNumber(Grid, 2, R), T.Permeability);
      // The tolerance is relative to the volume, 1e-7 for TankA's 100, while the centres below use
      // an absolute 1e-9.
      EXPECT_NEAR(CellNumber(Grid, 3, R), T.Volume(), 1e-9 * T.Volume());
      EXPECT_NEAR(CellNumber(Grid, 4, R), T.X0 + T.L / 2, 1e-9);
      EXPECT_NEAR(CellNumber(Grid, 5, R), 0, 1e-9);
      EXPECT_NEAR(CellNumber(Grid, 6, R), T.Z0 + T.D / 2, 1e-9);
      // The last column is the volume reduced by the permeability: 100 * 0.85 = 85 for TankA and
      // 36 * 0.6 = 21.6 for TankB.
      EXPECT_NEAR(CellNumber(Grid, 7, R), T.Volume() * T.Permeability, 1e-9 * T.Volume());
    }
    // The checks above compare numbers; this one pins the copied text, with tabs between cells and
    // three decimals for all figures but the permeability.
    const std::string Copy = GridClipboardTexts(Grid, true).Text;
    EXPECT_NE(Copy.find("TankA\tCompartment\t0.85\t100.000\t7.000\t0.000\t1.000\t85.000"), std::string::npos) << Copy;
    QTest::qWait(100);
    SaveScreen(Report->grab().toImage(), "content_reports_volumes");
    Driven = true;
    QTest::keyClick(Report, Qt::Key_Escape);
  });
  ClickRibbonAction(Main, "VolumesCentresAction");
  // Waits for both the answer to be used and the dialog to be gone, so the next ribbon click
  // doesn't meet a report that is still open.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; }, 10000));
  EXPECT_TRUE(Driven);

  // Reset, or the success of the volumes report would hide an extents answer that didn't run.
  Driven = false;
  Answers.Then([&](QWidget& ADialog) {
    auto* Report = dynamic_cast<TExtentsForm*>(&ADialog);
    ASSERT_NE(Report, nullptr) << ADialog.metaObject()->className();
    EXPECT_EQ(Report->windowTitle(), "Entity Extents");
    TZtGrid& Grid = *Report->ZtGrid1;
    ASSERT_EQ(Grid.RowCount(), 4);
    EXPECT_TRUE(Report->MinMaxArrangementAction->isChecked());
    // The box from (0, -1.5, 0) to (10, 1.5, 2); tank B from (14, -1.5, 0.5) to (18, 1.5, 3.5).
    const double Min[2][3] = {{14, -1.5, 0.5}, {0, -1.5, 0}}, Max[2][3] = {{18, 1.5, 3.5}, {10, 1.5, 2}};
    // Maps an axis to its columns in either arrangement. Grouped by minimum and maximum, Y has its
    // minimum in column 3 and maximum in 6; grouped by axis, they stand in 4 and 5. The extents
    // stay in columns 8 to 10 both ways.
    const auto Check = [&](bool XYZ) {
      for (int E = 0; E < 2; ++E) {
        // Skips the heading and TankA, so E = 0 is TankB and E = 1 the box, matching the rows of
        // Min and Max.
        const int Row = E + 2;
        SCOPED_TRACE(CellText(Grid, 0, Row));
        for (int A = 0; A < 3; ++A) {
          EXPECT_NEAR(CellNumber(Grid, XYZ ? 2 + 2 * A : 2 + A, Row), Min[E][A], 1e-9);
          EXPECT_NEAR(CellNumber(Grid, XYZ ? 3 + 2 * A : 5 + A, Row), Max[E][A], 1e-9);
          EXPECT_NEAR(CellNumber(Grid, 8 + A, Row), Max[E][A] - Min[E][A], 1e-9);
        }
      }
    };
    // Column 3 tells the arrangements apart: it reads "Minimum Y" here and "Maximum X" after the
    // switch.
    EXPECT_EQ(CellText(Grid, 3, 0), "Minimum Y");
    Check(false);
    SaveScreen(Report->grab().toImage(), "content_reports_extents_minmax");
    ClickFormButton(*Report, Report->XYZArrangementAction);
    EXPECT_TRUE(Report->XYZArrangementAction->isChecked());
    EXPECT_FALSE(Report->MinMaxArrangementAction->isChecked());
    EXPECT_EQ(CellText(Grid, 3, 0), "Maximum X");
    EXPECT_EQ(CellText(Grid, 8, 0), "Extents X");
    // The same figures are looked up at their new columns, which shows that the values moved along
    // with the headings.
    Check(true);
    QTest::qWait(100);
    SaveScreen(Report->grab().toImage(), "content_reports_extents_xyz");
    Driven = true;
    QTest::keyClick(Report, Qt::Key_Escape);
  });
  ClickRibbonAction(Main, "EntityExtentsAction");
  EXPECT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; }, 10000));
  EXPECT_TRUE(Driven);
}

// The plates and the block of the areas report, with their hand-computed areas and centroids.
struct TFlat {
  const char* Name;
  std::vector<TMVector> Corners; // closed: the first again at the end
  // Expected area and centroid; Twisted's zeros are not compared, as it gets no row.
  double Area, X, Y, Z;
};

// The writer and the test share this one table. The three flat outlines must stay first, because
// report row R is compared with entry R - 1. Web, for example, has area 2 * 3 / 2 = 3 and its
// centroid at the mean of its corners, Y = 2 / 3 and Z = 3 / 3 = 1.
const std::vector<TFlat>& Flats() {
  static const std::vector<TFlat> F = {
      // A deck plate 4 x 2 at Z = 1.5.
      {"DeckPlate", {{2, -1, 1.5}, {6, -1, 1.5}, {6, 1, 1.5}, {2, 1, 1.5}, {2, -1, 1.5}}, 8, 4, 0, 1.5},
      // A web triangle in the plane X = 3 with legs 2 and 3.
      {"Web", {{3, 0, 0}, {3, 2, 0}, {3, 0, 3}, {3, 0, 0}}, 3, 3, 2.0 / 3, 1},
      // A sloped plate 4 long with a 3 by 4 (so 5 wide) rise.
      {"Ramp", {{0, 0, 0}, {4, 0, 0}, {4, 3, 4}, {0, 3, 4}, {0, 0, 0}}, 20, 2, 1.5, 2},
      // Not in one plane: no row.
      {"Twisted", {{0, 0, 0}, {2, 0, 0}, {2, 2, 1}, {0, 2, 0}, {0, 0, 0}}, 0, 0, 0, 0},
  };
  return F;
}

// Saves the outlines in table order and then the block, so the block follows Twisted in the
// document.
void WriteAreasDocument(const std::string& APath) {
  TGeometryInterface Doc;
  for (const TFlat& F : Flats()) {
    auto P = std::make_unique<TGeoPline>();
    for (const TMVector& V : F.Corners) P->Polyline().Add(V.X, V.Y, V.Z);
    P->SetName(F.Name);
    Doc.Add(std::move(P));
  }
  // A closed block mesh 2 x 3 x 4 from (5, 0, 0): area 52, centroid at its centre.
  auto Block = std::make_unique<TGeoPGonlist>();
  AddBlockFaces(Block->PolygonList(), {5, 0, 0}, 2, 3, 4);
  Block->SetName("Block");
  Doc.Add(std::move(Block));
  Doc.SaveToFile(APath);
}

TEST(ContentReportsJourney, AreasReportFromTheRibbon) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_areas_report_journey");
  const std::string File = (Shell.Folder / "plates.geo").string();
  WriteAreasDocument(File);
  TMainForm Main;
  TViewform* Form = StartShell(Main, File);
  ASSERT_NE(Form, nullptr);
  // Four outlines and the block: Twisted is in the document, so its absence from the report comes
  // from the report itself.
  ASSERT_EQ(Form->Document().Count(), 5);
  ClickRibbonPage(Main, "Surfaces");

  bool Driven = false;
  TModalAnswers Answers;
  Answers.Then([&](QWidget& ADialog) {
    auto* Report = dynamic_cast<TAreasForm*>(&ADialog);
    ASSERT_NE(Report, nullptr) << ADialog.metaObject()->className();
    EXPECT_EQ(Report->windowTitle(), "Surface Areas and Centres");
    TZtGrid& Grid = *Report->ZtGrid1;
    ASSERT_EQ(Grid.RowCount(), 5) << "three flat plates and the block; the twisted outline has no row";
    EXPECT_EQ(CellText(Grid, 2, 0), "Area");
    for (int R = 1; R <= 3; ++R) {
      const TFlat& F = Flats()[R - 1];
      SCOPED_TRACE(F.Name);
      EXPECT_EQ(CellText(Grid, 0, R), F.Name);
      EXPECT_EQ(CellText(Grid, 1, R), "Closed Planar Polyline");
      EXPECT_NEAR(CellNumber(Grid, 2, R), F.Area, 1e-9 * F.Area);
      EXPECT_NEAR(CellNumber(Grid, 3, R), F.X, 1e-9);
      EXPECT_NEAR(CellNumber(Grid, 4, R), F.Y, 1e-9);
      EXPECT_NEAR(CellNumber(Grid, 5, R), F.Z, 1e-9);
    }
    // The block directly follows Ramp in row 4: the twisted outline leaves no empty row behind.
    EXPECT_EQ(CellText(Grid, 0, 4), "Block");
    EXPECT_EQ(CellText(Grid, 1, 4), "Facet");
    // Twice the three different faces, 2 * (6 + 8 + 12) = 52; the centre below is the corner (5,
    // 0, 0) plus half of each side, (6, 1.5, 2).
    EXPECT_NEAR(CellNumber(Grid, 2, 4), 2 * (2 * 3 + 2 * 4 + 3 * 4), 1e-9);
    EXPECT_NEAR(CellNumber(Grid, 3, 4), 6, 1e-9);
    EXPECT_NEAR(CellNumber(Grid, 4, 4), 1.5, 1e-9);
    EXPECT_NEAR(CellNumber(Grid, 5, 4), 2, 1e-9);
    const std::string Copy = GridClipboardTexts(Grid, true).Text;
    // Web is the row whose centroid needs rounding: 2 / 3 must be copied as 0.667.
    EXPECT_NE(Copy.find("Web\tClosed Planar Polyline\t3.000\t3.000\t0.667\t1.000"), std::string::npos) << Copy;
    QTest::qWait(100);
    SaveScreen(Report->grab().toImage(), "content_reports_areas");
    Driven = true;
    QTest::keyClick(Report, Qt::Key_Escape);
  });
  ClickRibbonAction(Main, "AreaCentreAction");
  EXPECT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; }, 10000));
  EXPECT_TRUE(Driven);
}

} // namespace content_reports_journey
} // namespace hulvane::testing
