// A user with a surveyed plate opens the document and makes an auxiliary visualisation from the
// ribbon (Cloud Point Surveys ▸ Auxiliary Cloud Visualisation). It is linked to the one dataset with
// the dataset's extents as its box and samples nothing until "Sample Visualisation Points"; the
// default count is far above the points of the small survey, so the sample holds every one of them.
// A narrower "Max X:" and "Update Visualisation" keep only the points inside the new box.
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "pointcloud/SortedDatasets.h"
#include "pointcloud/entities/GeoCloudVisualisation.h"
#include "pointcloud/entities/OffsetClouds.h"
#include "support/WidgetScreens.h"

namespace hulvane::testing {
namespace cloud_visualisation_journey {

TEST(CloudVisualisationJourney, TheRibbonMakesAVisualisationThatSamplesEveryPointOfASmallSurveyInsideItsBox) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_cloud_visualisation_journey");
  const std::string Pcdb = (Shell.Folder / "survey.pcdb").string();
  // Two layers of a 1 m square plate, 51 x 51 points each: 5202 points in all.
  const std::vector<test::TStoredPoint> Points = test::OffsetCloud(0, {0.0, 0.5});
  test::THeaderFields Extents; // as an import stores them
  Extents.MaxX = 1, Extents.MaxY = 1, Extents.MaxZ = 0.5;
  test::WriteSortedDataset(Points, 0.25, 4, 200, Pcdb, Extents);
  std::filesystem::remove(Pcdb + ".unsorted");
  const std::string Document = (Shell.Folder / "survey.geo").string();
  {
    std::ofstream F(Document, std::ios::binary);
    F << "[TCloudPointsDataset]\r\nDataset=" << Pcdb << "\r\nClipped=FALSE\r\nName=Scan\r\n\r\n";
  }
  TMainForm Main;
  TViewform* Form = StartShell(Main, Document);
  ASSERT_NE(Form, nullptr);
  TGeometryInterface& Doc = Form->Document();
  ASSERT_EQ(Doc.Count(), 1);

  // 1. From the ribbon: a visualisation of the dataset, nothing sampled yet.
  ClickRibbonPage(Main, "Cloud Point Surveys");
  ClickRibbonAction(Main, "CreateCloudPointVisualisationAction");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Doc.Count() == 2; }, 3000));
  auto* V = dynamic_cast<TGeoCloudVisualisation*>(Doc.GetObject(1));
  ASSERT_NE(V, nullptr);
  EXPECT_EQ(V->DatasetReference(), Doc.GetObjectByName("Scan"));
  EXPECT_EQ(V->VisualisationCount(), 100000u);
  EXPECT_EQ(V->Visualisation().Count(), 0u);
  auto* Frame = NamedChild<QWidget>(GetEntityForm(), "CloudVisualisationFrame");
  ASSERT_NE(Frame, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([Frame] { return Frame->isVisible(); }, 2000));
  auto* Sample = NamedChild<QToolButton>(Frame, "SampleButton");
  ASSERT_NE(Sample, nullptr);
  ASSERT_TRUE(Sample->isEnabled());

  // 2. Sampled: every point of the survey, since it holds fewer than asked.
  ClickWidget(Sample);
  ASSERT_TRUE(QTest::qWaitFor([&] { return V->Visualisation().Count() > 0; }, 5000))
      << "the sample holds no point of the " << Points.size() << " inside its box";
  EXPECT_EQ(V->Visualisation().Count(), Points.size());
  SaveScreen(Frame->grab().toImage(), "cloud_visualisation_01_sampled");

  // 3. Max X to 0.5 and "Update Visualisation": the points with X up to 0.5 alone.
  auto* MaxX = NamedChild<QDoubleSpinBox>(Frame, "BoundEdit1");
  ASSERT_NE(MaxX, nullptr) << "no bound edit named BoundEdit1";
  TypeIntoSpin(MaxX, "0.5");
  auto* Update = NamedChild<QToolButton>(Frame, "UpdateButton");
  ASSERT_NE(Update, nullptr);
  ASSERT_TRUE(Update->isEnabled());
  ClickWidget(Update);
  QTest::qWait(300);
  size_t Inside = 0;
  for (const auto& P : Points) Inside += P.X <= 0.5 + 1e-6;
  EXPECT_EQ(V->VisualisationCount(), 100000u);
  const TMaxMin& Box = V->ClipVolume().Size();
  EXPECT_TRUE(V->ClipVolume().Enabled());
  EXPECT_NEAR(Box.MaxX, 0.5, 1e-9) << Box.MinX << " " << Box.MinY << " " << Box.MaxY << " " << Box.MinZ << " " << Box.MaxZ;
  EXPECT_EQ(V->Visualisation().Count(), Inside);
  for (uint64_t I = 0; I < V->Visualisation().Count(); ++I) ASSERT_LE(V->Visualisation().GetPoint(I).X, 0.5 + 1e-4);
  SaveScreen(Main.grab().toImage(), "cloud_visualisation_02_clipped");
}


} // namespace cloud_visualisation_journey
} // namespace hulvane::testing
