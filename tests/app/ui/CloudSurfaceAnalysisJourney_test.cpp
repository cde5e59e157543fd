// A user with a surveyed cloud 15 mm above a designed plate opens the document, starts the
// comparison from the ribbon (Cloud Point Surveys ▸ Cloud/Surface Comparison), finds the one
// dataset and the one surface chosen and creates the comparison. Its side panel shows the
// statistics (the mean error is the offset the cloud was made at); a narrower sample window asks
// for a new analysis while the old one stays, and "Analyse" runs it again.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "pointcloud/SortedDatasets.h"
#include "pointcloud/entities/GeoCloudSurfaceAnalysis.h"
#include "pointcloud/entities/GeoCloudVisualisation.h"
#include "pointcloud/entities/OffsetClouds.h"
#include "support/WidgetScreens.h"

namespace hulvane::testing {
namespace cloud_surface_analysis_journey {

// A click on the check of a checkable group's title.
void ClickGroupCheck(QGroupBox* AGroup) {
  QStyleOptionGroupBox Option;
  Option.initFrom(AGroup);
  Option.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
  Option.text = AGroup->title();
  Option.lineWidth = 1;
  Option.features = QStyleOptionFrame::None;
  const QRect Check = AGroup->style()->subControlRect(QStyle::CC_GroupBox, &Option, QStyle::SC_GroupBoxCheckBox, AGroup);
  QTest::mouseClick(AGroup, Qt::LeftButton, {}, Check.center());
  QTest::qWait(100);
}

TEST(CloudSurfaceAnalysisJourney, TheRibbonComparesTheCloudWithThePlateAndItsPanelShowsTheStatistics) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_cloud_surface_analysis_journey");
  const std::string Pcdb = (Shell.Folder / "survey.pcdb").string();
  test::WriteSortedDataset(test::OffsetCloud(0, {0.015}), 0.25, 4, 200, Pcdb);
  std::filesystem::remove(Pcdb + ".unsorted");
  const std::string Document = (Shell.Folder / "plate.geo").string();
  {
    std::ofstream F(Document, std::ios::binary);
    F << "[TCloudPointsDataset]\r\nDataset=" << Pcdb << "\r\nClipped=FALSE\r\nName=Scan\r\n\r\n"
      << "[TBSplineSurface]\r\nOrderU=2\r\nOrderV=2\r\nNumU=2\r\nNumV=2\r\n"
         "0 0 0 1\r\n0 1 0 1\r\n1 0 0 1\r\n1 1 0 1\r\nName=Plate\r\n\r\n";
  }
  TMainForm Main;
  TViewform* Form = StartShell(Main, Document);
  ASSERT_NE(Form, nullptr);
  ASSERT_EQ(Form->Document().Count(), 2);

  // 1. The creator from the ribbon: the one dataset and the one surface are chosen.
  ClickRibbonPage(Main, "Cloud Point Surveys");
  ClickRibbonAction(Main, "CreateCloudSurfaceAnalysisAction");
  QTest::qWait(150);
  ASSERT_NE(dynamic_cast<TGeoCloudSurfaceAnalysisCreator*>(Form->Document().OperationEditor()), nullptr);
  auto* Creator = NamedChild<QWidget>(GetEntityForm(), "CreateCloudSurfaceAnalysisFrame");
  ASSERT_NE(Creator, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([Creator] { return Creator->isVisible(); }, 2000));
  EXPECT_EQ(NamedChild<QComboBox>(Creator, "DatasetList")->currentText(), "Scan");
  EXPECT_EQ(NamedChild<QComboBox>(Creator, "SurfaceList")->currentText(), "Plate");
  auto* Create = NamedChild<QToolButton>(Creator, "CreateButton");
  ASSERT_NE(Create, nullptr);
  EXPECT_TRUE(Create->isEnabled());
  SaveScreen(Creator->grab().toImage(), "cloud_surface_analysis_01_creator");

  // 2. Created and analysed: the comparison is the one selected entity.
  ClickWidget(Create);
  QTest::qWait(300);
  ASSERT_EQ(Form->Document().Count(), 3);
  auto* Comparison = dynamic_cast<TGeoCloudSurfaceAnalysis*>(Form->Document().GetObject(2));
  ASSERT_NE(Comparison, nullptr);
  EXPECT_TRUE(Comparison->Selected());
  ASSERT_TRUE(Comparison->HasAnalysis());
  Main.Actions()->UpdateActions();
  QTest::qWait(200);

  // 3. Its panel: the statistics opened show the offset as the mean error.
  auto* Frame = ShownAttributesPanel<QWidget>("CloudSurfaceAnalysisFrame");
  ASSERT_NE(Frame, nullptr);
  auto* Statistics = NamedChild<QGroupBox>(Frame, "StatisticsGroup");
  auto* Memo = NamedChild<QPlainTextEdit>(Frame, "StatisticsMemo");
  ASSERT_NE(Memo, nullptr);
  EXPECT_FALSE(Memo->isVisible());
  ClickGroupCheck(Statistics);
  ASSERT_TRUE(QTest::qWaitFor([Memo] { return Memo->isVisible(); }, 2000));
  const QStringList Lines = Memo->toPlainText().split('\n');
  ASSERT_EQ(Lines.size(), 33);
  EXPECT_EQ(Lines[0], "Mean Error: 15.0mm");
  EXPECT_EQ(Lines[25], ">   10mm: 100.0%");
  EXPECT_EQ(Lines[26], ">   20mm:   0.0%");
  auto* Analyse = NamedChild<QToolButton>(Frame, "AnalyseButton");
  auto* Review = NamedChild<QToolButton>(Frame, "ReviewButton");
  EXPECT_FALSE(Analyse->isEnabled());
  EXPECT_TRUE(Review->isEnabled());
  EXPECT_TRUE(NamedChild<QComboBox>(Frame, "MeasureList")->isEnabled());
  SaveScreen(Frame->grab().toImage(), "cloud_surface_analysis_02_frame");

  // 4. A narrower window: "Analyse" offered, the old analysis kept until it runs.
  const TSurfaceFitAnalysis* Before = Comparison->Analysis();
  TypeIntoSpin(NamedChild<QDoubleSpinBox>(Frame, "WindowWidthEdit"), "0.02");
  EXPECT_DOUBLE_EQ(Comparison->SampleWindowWidth(), 0.02);
  EXPECT_TRUE(Analyse->isEnabled());
  EXPECT_FALSE(Review->isEnabled());
  EXPECT_EQ(Comparison->Analysis(), Before);
  ClickWidget(Analyse);
  QTest::qWait(300);
  EXPECT_FALSE(Analyse->isEnabled());
  EXPECT_TRUE(Comparison->HasAnalysis());
  EXPECT_EQ(Memo->toPlainText().split('\n').value(0), "Mean Error: 15.0mm");

  // 5. A within-cloud measure chosen in the list: no tolerance and no bands for it.
  auto* Measures = NamedChild<QComboBox>(Frame, "MeasureList");
  Measures->setFocus();
  for (int I = 0; I < 4; ++I) QTest::keyClick(Measures, Qt::Key_Down);
  QTest::qWait(150);
  EXPECT_EQ(Comparison->Measurement(), amAbsoluteWithinCloud);
  EXPECT_FALSE(NamedChild<QDoubleSpinBox>(Frame, "ToleranceEdit")->isEnabled());
  EXPECT_FALSE(NamedChild<QCheckBox>(Frame, "BandedCheck")->isEnabled());
  SaveScreen(Main.grab().toImage(), "cloud_surface_analysis_03_main");
}

// The dataset deleted from the Entities list takes its visualisation and its comparison with it;
// one Ctrl+Z brings all three back, still linked: the visualisation samples the restored dataset
// and the comparison's "Analyse" measures the cloud 15 mm above the plate again.
TEST(CloudSurfaceAnalysisJourney, DeletingTheDatasetAndUndoingBringsBackItsDependantsWorking) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_cloud_dataset_undo_journey");
  const std::string Pcdb = (Shell.Folder / "survey.pcdb").string();
  test::WriteSortedDataset(test::OffsetCloud(0, {0.015}), 0.25, 4, 200, Pcdb);
  std::filesystem::remove(Pcdb + ".unsorted");
  const std::string Document = (Shell.Folder / "plate.geo").string();
  {
    std::ofstream F(Document, std::ios::binary);
    F << "[TCloudPointsDataset]\r\nDataset=" << Pcdb << "\r\nClipped=FALSE\r\nName=Scan\r\n\r\n"
      << "[TBSplineSurface]\r\nOrderU=2\r\nOrderV=2\r\nNumU=2\r\nNumV=2\r\n"
         "0 0 0 1\r\n0 1 0 1\r\n1 0 0 1\r\n1 1 0 1\r\nName=Plate\r\n\r\n"
      << "[TCloudPointVisualisation]\r\nDataset=Scan\r\nCount=1000\r\nClipped=FALSE\r\nName=Dense\r\n\r\n"
      << "[TCloudSurfaceAnalysis]\r\nDataset=Scan\r\nSurface=Plate\r\nName=Compare\r\n\r\n";
  }
  TMainForm Main;
  TViewform* Form = StartShell(Main, Document);
  ASSERT_NE(Form, nullptr);
  TGeometryInterface& Doc = Form->Document();
  ASSERT_EQ(Doc.Count(), 4);

  ASSERT_TRUE(SelectInEntitiesList({"Scan"}));
  auto* List = GetSelectionForm()->findChild<QTableView*>("SelectionListView1");
  ASSERT_NE(List, nullptr);
  QTest::keyClick(List, Qt::Key_Delete);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Doc.GetObjectByName("Scan") == nullptr; }, 3000));
  EXPECT_EQ(Doc.GetObjectByName("Dense"), nullptr);
  EXPECT_EQ(Doc.GetObjectByName("Compare"), nullptr);
  EXPECT_EQ(Doc.Count(), 1);
  SaveScreen(Main.grab().toImage(), "cloud_dataset_undo_01_deleted");

  Main.Actions()->UpdateActions();
  PressKey(Main, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Doc.GetObjectByName("Scan") != nullptr; }, 3000));
  auto* Scan = dynamic_cast<TGeoCloudPoints*>(Doc.GetObjectByName("Scan"));
  ASSERT_NE(Scan, nullptr);
  EXPECT_TRUE(Scan->Dataset().IsOpen());
  EXPECT_EQ(Doc.Count(), 4);
  auto* Dense = dynamic_cast<TGeoCloudVisualisation*>(Doc.GetObjectByName("Dense"));
  auto* Comparison = dynamic_cast<TGeoCloudSurfaceAnalysis*>(Doc.GetObjectByName("Compare"));
  ASSERT_NE(Dense, nullptr);
  ASSERT_NE(Comparison, nullptr);
  EXPECT_EQ(Dense->DatasetReference(), Scan);
  EXPECT_EQ(Comparison->CloudDatasetReference(), Scan);
  EXPECT_EQ(Comparison->SurfaceReference(), Doc.GetObjectByName("Plate"));
  // The visualisation samples the restored dataset when the view brings it up to date.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Dense->Visualisation().Count() > 0; }, 3000));

  // The comparison's panel analyses again: the mean error is the offset the cloud was made at.
  ASSERT_TRUE(SelectInEntitiesList({"Compare"}));
  QTest::qWait(200);
  auto* Frame = ShownAttributesPanel<QWidget>("CloudSurfaceAnalysisFrame");
  ASSERT_NE(Frame, nullptr);
  auto* Analyse = NamedChild<QToolButton>(Frame, "AnalyseButton");
  ASSERT_NE(Analyse, nullptr);
  if (!Comparison->HasAnalysis()) {
    ASSERT_TRUE(Analyse->isEnabled());
    ClickWidget(Analyse);
    QTest::qWait(300);
  }
  ASSERT_TRUE(Comparison->HasAnalysis());
  EXPECT_EQ(Comparison->Statistics().at(0), "Mean Error: 15.0mm");
  SaveScreen(Main.grab().toImage(), "cloud_dataset_undo_02_restored");
}

} // namespace cloud_surface_analysis_journey
} // namespace hulvane::testing
