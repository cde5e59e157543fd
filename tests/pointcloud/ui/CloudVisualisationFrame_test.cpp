// The visualisation's side panel, used with real clicks: a sampled, clipped visualisation shows its
// box and count; a count of ten or fewer keeps both sampling buttons off; "Reset" of "Max Z:"
// takes the dataset's maximum; without a dataset nothing can be sampled or reset until one is
// chosen in the list.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "PcdbFiles.h"
#include "model/GeometryList.h"
#include "pointcloud/TempFiles.h"
#include "pointcloud/entities/GeoCloudVisualisation.h"
#include "pointcloud/ui/CloudPointFrames.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using test::TStoredPoint;
using test::TTestFolder;

struct TFrameDocument {
  TGeoCloudPoints* AddDataset(const std::vector<TStoredPoint>& APoints, const std::string& AName) {
    TMaxMin B;
    B.Clear();
    for (const auto& P : APoints) B.Add(P.X, P.Y, P.Z);
    test::THeaderFields F;
    F.MinX = B.MinX, F.MinY = B.MinY, F.MinZ = B.MinZ, F.MaxX = B.MaxX, F.MaxY = B.MaxY, F.MaxZ = B.MaxZ;
    const std::string Name = Folder.PathOf(AName + ".pcdb");
    test::WriteFile(Name, test::PcdbFile(2, APoints, {}, F));
    auto Entity = std::make_unique<TGeoCloudPoints>();
    Entity->LoadDataset(Name);
    Entity->SetName(AName);
    return static_cast<TGeoCloudPoints*>(List.Add(std::move(Entity)));
  }
  TTempFileManagerScope TempFiles;
  TTestFolder Folder;
  TGeometryList List;
};

TEST(CloudVisualisationFrame, ASampledClippedVisualisationAndItsButtons) {
  TFrameDocument D;
  const std::vector<TStoredPoint> Points = test::RandomPoints(3000, 17);
  TGeoCloudPoints* Scan = D.AddDataset(Points, "Scan");
  auto* V = TGeoCloudVisualisation::CreateEntity(D.List);
  ASSERT_NE(V, nullptr);
  TCloudVisualisationFrame Frame(V);
  ShowWidget(Frame, {360, 720});
  EXPECT_TRUE(Frame.SampleButton->isEnabled()) << "a new count to sample";

  // The box typed into "Max X:", then the sample built by its button.
  Frame.BoundEdits[1]->setValue(5);
  EXPECT_TRUE(V->ClipVolume().Enabled());
  EXPECT_TRUE(Frame.UpdateButton->isEnabled());
  QTest::mouseClick(Frame.SampleButton, Qt::LeftButton);
  uint64_t Inside = 0;
  for (const TStoredPoint& P : Points) Inside += P.X <= 5;
  EXPECT_EQ(V->Visualisation().Count(), std::min<uint64_t>(Inside, 100000));
  EXPECT_FALSE(Frame.SampleButton->isEnabled());
  EXPECT_FALSE(Frame.UpdateButton->isEnabled());
  SaveScreen(Frame.grab().toImage(), "pointcloud_visualisation_frame_sampled");

  // "Reset" of "Max Z:" gives the dataset's maximum Z to the edit and the box.
  QTest::mouseClick(Frame.ResetButtons[5], Qt::LeftButton);
  EXPECT_DOUBLE_EQ(V->ClipVolume().MaxZ(), Scan->Dataset().Size().MaxZ);
  EXPECT_NEAR(Frame.BoundEdits[5]->value(), Scan->Dataset().Size().MaxZ, 5e-4);

  // Ten points or fewer: neither sampling button.
  Frame.SampleCountEdit->setValue(10);
  V->ClipVolume().SetMinY(-1);
  Frame.UpdateFrame();
  EXPECT_FALSE(Frame.SampleButton->isEnabled());
  EXPECT_FALSE(Frame.UpdateButton->isEnabled());
  Frame.SampleCountEdit->setValue(11);
  Frame.UpdateFrame();
  EXPECT_TRUE(Frame.SampleButton->isEnabled());
  EXPECT_TRUE(Frame.UpdateButton->isEnabled());
}

TEST(CloudVisualisationFrame, WithoutADatasetNothingSamplesUntilOneIsChosen) {
  TFrameDocument D;
  D.AddDataset(test::RandomPoints(200, 3), "One");
  TGeoCloudPoints* Two = D.AddDataset(test::RandomPoints(200, 4), "Two");
  auto* V = TGeoCloudVisualisation::CreateEntity(D.List);
  ASSERT_NE(V, nullptr);
  TCloudVisualisationFrame Frame(V);
  ShowWidget(Frame, {360, 720});
  EXPECT_EQ(Frame.DatasetList->count(), 2);
  EXPECT_EQ(Frame.DatasetList->currentIndex(), -1);
  EXPECT_FALSE(Frame.SampleButton->isEnabled());
  EXPECT_FALSE(Frame.ResetButtons[5]->isEnabled());
  Frame.BoundEdits[0]->setValue(1);
  EXPECT_FALSE(Frame.UpdateButton->isEnabled());

  // Choosing "Two" in the list (typing its first letter) links it.
  Frame.DatasetList->setFocus();
  QTest::keyClick(Frame.DatasetList, Qt::Key_T);
  EXPECT_EQ(V->DatasetReference(), Two);
  // A box that was never whole takes the dataset's extents.
  EXPECT_DOUBLE_EQ(V->ClipVolume().MinX(), Two->Dataset().Size().MinX);
  EXPECT_NEAR(Frame.BoundEdits[5]->value(), Two->Dataset().Size().MaxZ, 5e-4);
  EXPECT_TRUE(Frame.SampleButton->isEnabled());
  EXPECT_TRUE(Frame.ResetButtons[5]->isEnabled());
  SaveScreen(Frame.grab().toImage(), "pointcloud_visualisation_frame_linked");
}

} // namespace
} // namespace hulvane
