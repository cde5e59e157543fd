// A user with a surveyed point cloud (a mapped dataset with colour, written here) opens the
// import creator from the ribbon (Cloud Point Surveys ▸ Cloud Point Dataset), picks the file in
// the open dialog, reads what it holds and creates the dataset. Editing it (F2) shows its frame:
// the user types sample counts (10 is too few, 11 and more may be sampled), samples 500 points,
// narrows the clip box and resets one bound to the dataset's extent.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>

#include <filesystem>
#include <string>

#include "app/ActionTable.h"
#include "app/EntityRegistration.h"
#include "app/HulvaneSettings.h"
#include "app/ui/EntityFrameRegistration.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "foundation/PlatformServices.h"
#include "foundation/ui/QtPlatformServices.h"
#include "pointcloud/SortedDatasets.h"
#include "pointcloud/entities/GeoCloudPoints.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane::testing {
namespace cloud_dataset_journey {

TEST(CloudDatasetJourney, TheRibbonImportsAMappedDatasetAndItsFrameSamplesAndClipsIt) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_cloud_dataset_journey");
  const std::string File = (Shell.Folder / "survey.pcdb").string();
  const auto Points = test::RandomPoints(3000, 41);
  test::THeaderFields Fields;
  TMaxMin Box;
  Box.Clear();
  for (const auto& P : Points) Box.Add(P.X, P.Y, P.Z);
  Fields.MinX = Box.MinX, Fields.MinY = Box.MinY, Fields.MinZ = Box.MinZ;
  Fields.MaxX = Box.MaxX, Fields.MaxY = Box.MaxY, Fields.MaxZ = Box.MaxZ;
  Fields.HasColor = true;
  test::WriteSortedDataset(Points, 5.0, 8, 200, File, Fields);
  std::filesystem::remove(File + ".unsorted");
  int64_t Cells = 0;
  {
    TCloudPointManager Opened;
    Opened.Load(File, nullptr);
    ASSERT_NE(Opened.Map(), nullptr);
    Cells = Opened.Map()->LeafCount();
  }
  ASSERT_GT(Cells, 1);
  {
    TMainForm Main;
    TViewform* Form = StartShell(Main);
    ASSERT_NE(Form, nullptr);

    // 1. The import creator from the ribbon: nothing chosen yet.
    ClickRibbonPage(Main, "Cloud Point Surveys");
    ClickRibbonAction(Main, "CreateCloudPointAction");
    QTest::qWait(150);
    TEntityForm* Attributes = GetEntityForm();
    ASSERT_NE(Attributes, nullptr);
    auto* Creator = NamedChild<QWidget>(Attributes, "CreateCloudPointsFrame");
    ASSERT_NE(Creator, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([Creator] { return Creator->isVisible(); }, 2000));
    auto* CreateButton = NamedChild<QToolButton>(Creator, "CreateButton");
    ASSERT_NE(CreateButton, nullptr);
    EXPECT_FALSE(CreateButton->isEnabled());
    EXPECT_EQ(NamedChild<QLabel>(Creator, "CellCountLabel")->text(), "** no map **");

    // 2. The file picked in the open dialog: its summary shows.
    TModalAnswers Answers;
    Answers.Then(TypeFileName(File));
    ClickWidget(NamedChild<QToolButton>(Creator, "SelectFileButton"));
    ASSERT_TRUE(QTest::qWaitFor([CreateButton] { return CreateButton->isEnabled(); }, 5000));
    EXPECT_EQ(NamedChild<QLabel>(Creator, "PointCountLabel")->text(), QString::number(Points.size()));
    EXPECT_EQ(NamedChild<QLabel>(Creator, "CellCountLabel")->text(), QString::number(Cells));
    EXPECT_EQ(NamedChild<QLabel>(Creator, "SampleCountLabel")->text(), "** no points **");
    EXPECT_EQ(NamedChild<QLabel>(Creator, "ColorLabel")->text(), "Yes");
    EXPECT_EQ(NamedChild<QLabel>(Creator, "TransformationLabel")->text(), "No");
    SaveScreen(Creator->grab().toImage(), "cloud_dataset_01_creator");

    // 3. Created: the document holds the dataset, selected.
    ClickWidget(CreateButton);
    QTest::qWait(200);
    ASSERT_EQ(Form->Document().Count(), 1);
    auto* Dataset = dynamic_cast<TGeoCloudPoints*>(Form->Document().GetObject(0));
    ASSERT_NE(Dataset, nullptr);
    EXPECT_TRUE(Dataset->Selected());
    EXPECT_EQ(Dataset->Dataset().Count(), Points.size());

    // 4. Edited with F2: the dataset's frame.
    Form->View().setFocus();
    Main.Actions()->UpdateActions();
    PressKey(Main, Qt::Key_F2);
    QTest::qWait(200);
    auto* Frame = ShownAttributesPanel<QWidget>("CloudPointFrame");
    ASSERT_NE(Frame, nullptr);
    EXPECT_EQ(NamedChild<QLabel>(Frame, "PointCountLabel")->text(), QString::number(Points.size()));
    EXPECT_EQ(NamedChild<QLabel>(Frame, "CellCountLabel")->text(), QString::number(Cells));
    EXPECT_EQ(NamedChild<QLabel>(Frame, "ColorLabel")->text(), "Yes");
    EXPECT_TRUE(NamedChild<QCheckBox>(Frame, "GridCheck")->isEnabled());
    EXPECT_TRUE(NamedChild<QCheckBox>(Frame, "ShadeCheck")->isEnabled());

    // 5. Sample counts typed: 10 is too few, 11 may be sampled; 500 are sampled.
    auto* Count = NamedChild<QSpinBox>(Frame, "SampleCountEdit");
    auto* Sample = NamedChild<QToolButton>(Frame, "SampleButton");
    TypeIntoSpin(Count, "10");
    EXPECT_FALSE(Sample->isEnabled());
    TypeIntoSpin(Count, "11");
    EXPECT_TRUE(Sample->isEnabled());
    TypeIntoSpin(Count, "500");
    ClickWidget(Sample);
    QTest::qWait(200);
    ASSERT_NE(Dataset->Dataset().Visualisation(), nullptr);
    // Every (3000 div 500)-th point: exactly 500.
    EXPECT_EQ(Dataset->Dataset().Visualisation()->Count(), Points.size() / (Points.size() / 500));
    EXPECT_EQ(NamedChild<QLabel>(Frame, "SampleCountLabel")->text(), "500 (16.7%)");
    EXPECT_FALSE(Sample->isEnabled());
    SaveScreen(Main.grab().toImage(), "cloud_dataset_02_sampled");

    // 6. The clip box narrowed in Max X, then that bound reset to the dataset's extent alone.
    auto* MinX = NamedChild<QDoubleSpinBox>(Frame, "BoundEdit0");
    auto* MaxX = NamedChild<QDoubleSpinBox>(Frame, "BoundEdit1");
    TypeIntoSpin(MaxX, "5");
    EXPECT_TRUE(Dataset->Dataset().ClipVolume().Enabled());
    EXPECT_DOUBLE_EQ(Dataset->Dataset().ClipVolume().MaxX(), 5.0);
    EXPECT_TRUE(NamedChild<QCheckBox>(Frame, "EnableClipping")->isChecked() ||
                Dataset->Dataset().ClipVolume().Enabled());
    EXPECT_TRUE(NamedChild<QToolButton>(Frame, "UpdateButton")->isEnabled());
    TypeIntoSpin(MinX, "-2");
    ClickWidget(NamedChild<QToolButton>(Frame, "ResetButton1"));
    QTest::qWait(60);
    EXPECT_NEAR(Dataset->Dataset().ClipVolume().MaxX(), Box.MaxX, 1e-4);
    EXPECT_NEAR(MaxX->value(), Box.MaxX, 1e-3);
    EXPECT_DOUBLE_EQ(Dataset->Dataset().ClipVolume().MinX(), -2.0);
    ClickWidget(NamedChild<QToolButton>(Frame, "UpdateButton"));
    QTest::qWait(200);
    // The new sample lies inside the clip box.
    TCloudPointVisualisation* Clipped = Dataset->Dataset().Visualisation();
    ASSERT_NE(Clipped, nullptr);
    int Inside = 0;
    for (const auto& P : Points)
      if (P.X >= -2) ++Inside;
    EXPECT_EQ(Clipped->Count(), static_cast<uint64_t>(Inside / (Inside / 500)) + (Inside % (Inside / 500) ? 1 : 0));
    SaveScreen(Frame->grab().toImage(), "cloud_dataset_03_frame");
    SaveScreen(Main.grab().toImage(), "cloud_dataset_04_clipped");
    EXPECT_TRUE(Answers.AllUsed());
  }
}

} // namespace cloud_dataset_journey
} // namespace hulvane::testing
