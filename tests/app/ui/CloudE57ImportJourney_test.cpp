// A user converts an E57 survey of two scans into a point-cloud database: the ribbon's Cloud Point
// Surveys ▸ Import E57 to Points Database opens the wizard, the file is chosen in the open dialog,
// the two scans are listed (unchecking both disables "Next >>"), the database output is chosen,
// "Convert" pressed and "Close" imports the new dataset into the model. The database's points are
// compared with the points worked out here from what was written: a cartesian scan with colours,
// invalid records and a pose, and a spherical scan with intensity.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <string>
#include <vector>

#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "pointcloud/CloudPoints.h"
#include "pointcloud/E57Writer.h"
#include "pointcloud/entities/GeoCloudPoints.h"
#include "pointcloud/ui/ItemCheckClick.h"
#include "support/WidgetScreens.h"

namespace hulvane::testing {
namespace cloud_e57_import_journey {

using namespace e57;

void ClickCheck(QTreeWidget& AList, int ARow) {
  ClickItemCheck(AList, ARow);
  QTest::qWait(20);
}

TEST(CloudE57ImportJourney, TwoScansBecomeTheImportedDataset) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  struct TCase {
    const char* Name;
    int CountA, CountB;
  };
  const TCase Cases[] = {{"small", 700, 300}, {"several thousand", 4100, 2600}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TShellJourney Shell(std::string("hulvane_cloud_e57_import_journey_") + (C.CountA > 1000 ? "large" : "small"));
    const std::string E57 = (Shell.Folder / "survey.e57").string();
    const std::string Database = (Shell.Folder / "survey.pcdb").string();
    const std::vector<TScan> Scans = SurveyScans(C.CountA, C.CountB);
    WriteE57(E57, Scans);
    TMainForm Main;
    TViewform* Form = StartShell(Main);
    ASSERT_NE(Form, nullptr);
    const int Before = Form->Document().Count();
    ClickRibbonPage(Main, "Cloud Point Surveys");
    QAction* Action = Main.Actions()->Action("CloudPointFromE57Action");
    ASSERT_TRUE(Action->isEnabled());
    ASSERT_TRUE(Action->isVisible());

    bool Walked = false;
    TModalAnswers Answers;
    Answers.Then([&](QWidget& ADialog) {
      EXPECT_EQ(ADialog.windowTitle(), "Convert e57 Format to Point Cloud Database PCDB");
      auto* Pages = ADialog.findChild<QStackedWidget*>();
      auto* Next = ADialog.findChild<QPushButton*>("NextButton");
      ClickWidget(Next);
      ASSERT_EQ(Pages->currentIndex(), 1);
      EXPECT_FALSE(Next->isEnabled());
      // The file from the open dialog (the next answer).
      ClickWidget(ADialog.findChild<QPushButton*>("BrowseE57Button"));
      auto* List = ADialog.findChild<QTreeWidget*>("ScanList");
      ASSERT_TRUE(QTest::qWaitFor([&] { return List->topLevelItemCount() == 2; }, 5000));
      EXPECT_EQ(List->topLevelItem(0)->text(1).toInt(), C.CountA);
      EXPECT_EQ(List->topLevelItem(1)->text(1).toInt(), C.CountB);
      EXPECT_TRUE(Next->isEnabled());
      ClickCheck(*List, 0);
      ClickCheck(*List, 1);
      EXPECT_FALSE(Next->isEnabled()) << "no scan checked";
      ClickCheck(*List, 1);
      ClickCheck(*List, 0);
      EXPECT_TRUE(Next->isEnabled());
      SaveScreen(ADialog.grab().toImage(), std::string("cloud_e57_import_summary_") + (C.CountA > 1000 ? "large" : "small"));
      ClickWidget(Next);
      ASSERT_EQ(Pages->currentIndex(), 2);
      ClickWidget(ADialog.findChild<QToolButton*>("DatabaseOutputButton"));
      ASSERT_EQ(Pages->currentIndex(), 3);
      EXPECT_EQ(ADialog.findChild<QLineEdit*>("DatabaseEdit")->text().toStdString(), Database);
      auto* Convert = ADialog.findChild<QPushButton*>("ConvertButton");
      ClickWidget(Convert);
      ASSERT_TRUE(QTest::qWaitFor([&] { return Convert->text() == "Convert" && Next->isEnabled(); }, 30000));
      const std::string Total = std::to_string(C.CountA + C.CountB);
      EXPECT_EQ(ADialog.findChild<QLabel*>("Label2")->text().toStdString(),
                "Points Dataset 2 of 2, Points " + Total + " of " + Total);
      SaveScreen(ADialog.grab().toImage(), std::string("cloud_e57_import_database_") + (C.CountA > 1000 ? "large" : "small"));
      Walked = true;
      ClickWidget(Next); // "Close": imported, no question after a conversion
    });
    Answers.Then(TypeFileName(E57));
    ClickRibbonAction(Main, "CloudPointFromE57Action");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Walked && QApplication::activeModalWidget() == nullptr; }, 60000));
    QTest::qWait(300);
    EXPECT_TRUE(Answers.AllUsed());

    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Document().Count() == Before + 1; }, 15000));
    auto* Dataset = dynamic_cast<TGeoCloudPoints*>(Form->Document().GetObject(Before));
    ASSERT_NE(Dataset, nullptr);
    const std::vector<TExpectedPoint> Expected = SurveyPoints(Scans);
    EXPECT_EQ(Dataset->Dataset().Count(), Expected.size());
    TCloudPointPageFile File(Database);
    ASSERT_EQ(File.Count(), Expected.size());
    EXPECT_TRUE(File.HasColor());
    size_t Wrong = 0;
    for (uint64_t I = 0; I < File.Count(); ++I) {
      const TCloudPoint P = File.GetFilePoint(I);
      const TExpectedPoint& E = Expected[I];
      const bool Same = std::abs(P.X - E.X) < 1e-4 && std::abs(P.Y - E.Y) < 1e-4 && std::abs(P.Z - E.Z) < 1e-4 &&
                        P.R == E.R && P.G == E.G && P.B == E.B;
      if (!Same && ++Wrong < 5)
        ADD_FAILURE() << "point " << I << ": " << P.X << " " << P.Y << " " << P.Z << " for " << E.X << " " << E.Y
                      << " " << E.Z;
    }
    EXPECT_EQ(Wrong, 0u);
    SaveScreen(Main.grab().toImage(), std::string("cloud_e57_import_main_") + (C.CountA > 1000 ? "large" : "small"));
  }
}

} // namespace cloud_e57_import_journey
} // namespace hulvane::testing
