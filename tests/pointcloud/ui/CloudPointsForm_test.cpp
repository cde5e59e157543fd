// The spatial-map window on a small flat cloud, driven by real input: the plan's labels before any
// analysis, an analysis by its button (statistics and both charts against the grown map), an edit
// changed and changed back disabling the sort, and the sort by its button closing the window
// with the dataset sorted.
#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <random>
#include <tuple>

#include "PcdbFiles.h"
#include "pointcloud/CloudPointManager.h"
#include "pointcloud/ui/BarChart.h"
#include "pointcloud/ui/CloudPointsForm.h"
#include "support/WidgetScreens.h"

using namespace hulvane;
using namespace hulvane::test;
using namespace hulvane::testing;

namespace {

// A flat cloud: x in 0..20, y in 0..10, every point at z = 2 as stored; with a header moving it
// when the fields say so.
std::string WriteFlatCloud(const TTestFolder& AFolder, int N, THeaderFields Fields = {}) {
  std::mt19937 Random(17);
  std::uniform_real_distribution<float> D(0, 1);
  std::vector<TStoredPoint> Points;
  for (int i = 0; i < N; ++i) Points.push_back({20 * D(Random), 10 * D(Random), 2});
  Points.push_back({0, 0, 2});
  Points.push_back({20, 10, 2});
  Fields.MinZ = Fields.MaxZ = 2;
  Fields.MaxX = 20;
  Fields.MaxY = 10;
  const std::string Name = AFolder.PathOf("flat.pcdb");
  WriteFile(Name, PcdbFile(2, Points, {}, Fields));
  return Name;
}

std::string LabelText(TCloudPointsForm& AForm, const char* ACaption) {
  return AForm.ValueLabel(ACaption)->text().toStdString();
}

int BarSum(TBarChart& AChart) {
  int Sum = 0;
  for (int i = 0; i < AChart.Bars().Count(); ++i) Sum += AChart.Bars().GetBar(i).Value();
  return Sum;
}

} // namespace

TEST(CloudPointsForm, AnalyseAFlatCloudThenSortIt) {
  TTestFolder Folder;
  const std::string Name = WriteFlatCloud(Folder, 3000);
  TCloudPointManager Manager;
  Manager.Load(Name, nullptr);
  TCloudPointsForm Form;
  Form.LoadObject(Manager);
  ShowWidget(Form, QSize(807, 536));
  EXPECT_EQ(Form.windowTitle().toStdString(), "Generate Cloud Point Spatial Map");
  EXPECT_EQ(LabelText(Form, "Cloud Points Count:"), "3002");
  // The flat cloud is 2e-4 high after the widening: one cell high whatever the cell size.
  const std::string Grid = LabelText(Form, "Initial Cell Grid:");
  EXPECT_EQ(Grid.substr(Grid.size() - 4), " x 1") << Grid;
  EXPECT_EQ(LabelText(Form, "Deepest Level:"), "Analyse");
  EXPECT_EQ(Form.LevelChart()->Bars().Count(), 0);
  EXPECT_FALSE(Form.SortButton()->isEnabled());

  // Cell size 2 over 20.0002 x 10.0002: a grid of 10 x 5 x 1.
  Form.CellSizeEdit()->setFocus();
  Form.CellSizeEdit()->selectAll();
  QTest::keyClicks(Form.CellSizeEdit(), "2");
  QTest::keyClick(Form.CellSizeEdit(), Qt::Key_Tab);
  EXPECT_EQ(LabelText(Form, "Initial Cell Grid:"), "10 x 5 x 1");
  EXPECT_EQ(LabelText(Form, "Initial Cell Count (Level 1):"), "50");
  Form.PointCountEdit()->setFocus();
  Form.PointCountEdit()->selectAll();
  QTest::keyClicks(Form.PointCountEdit(), "40");
  QTest::keyClick(Form.PointCountEdit(), Qt::Key_Tab);

  QTest::mouseClick(Form.AnalyseButton(), Qt::LeftButton);
  EXPECT_TRUE(Form.SortButton()->isEnabled());
  // Every node is counted once by level; the levels' bars add up to the node count shown.
  EXPECT_EQ(std::to_string(BarSum(*Form.LevelChart())), LabelText(Form, "Cell Node Count:"));
  EXPECT_EQ(Form.LevelChart()->Bars().GetBar(0).Name(), "Level 1");
  EXPECT_EQ(Form.LevelChart()->Bars().GetBar(0).Value(), 50);
  EXPECT_EQ(LabelText(Form, "Level 1 Cell Utilisation:"), "50 / 50 (100.0%)");
  EXPECT_GT(Form.PointChart()->Bars().Count(), 0);
  // 40 points a cell: r = 100 and classes 20 wide.
  EXPECT_EQ(Form.PointChart()->Bars().GetBar(0).Name(), "0 - 19");
  QTest::qWait(100);
  SaveScreen(Form.grab().toImage(), "pointcloud_spatial_map_form_analysed");

  // Changed and changed back: the sort waits for the next analysis.
  Form.LevelsEdit()->setFocus();
  QTest::keyClick(Form.LevelsEdit(), Qt::Key_Up);
  QTest::keyClick(Form.LevelsEdit(), Qt::Key_Down);
  EXPECT_FALSE(Form.SortButton()->isEnabled());
  QTest::mouseClick(Form.AnalyseButton(), Qt::LeftButton);
  ASSERT_TRUE(Form.SortButton()->isEnabled());

  QTest::mouseClick(Form.SortButton(), Qt::LeftButton);
  EXPECT_EQ(Form.result(), QDialog::Accepted);
  ASSERT_TRUE(Manager.HasMap());
  EXPECT_EQ(Manager.Count(), 3002u);
  EXPECT_EQ(Manager.Map()->CountX(), 10);
  EXPECT_EQ(Manager.Map()->CountZ(), 1);
  uint64_t Points = 0;
  for (TCloudPointTreeVolume* Leaf : Manager.Map()->Leaves()) {
    for (uint64_t i = Leaf->FirstIndex(); i < Leaf->FirstIndex() + Leaf->RangeLength(); ++i)
      EXPECT_EQ(Manager.Map()->FindVolume(Manager.GetPoint(i)), Leaf);
    Points += Leaf->RangeLength();
  }
  EXPECT_EQ(Points, 3002u);
}

// A moved cloud is analysed and sorted in model coordinates: the grid is laid over the moved
// extents, and the sorted file stores the moved points with a map that holds each of them.
TEST(CloudPointsForm, AMovedCloudIsAnalysedAndSortedWhereTheModelHasIt) {
  TTestFolder Folder;
  THeaderFields Moved; // turned about z by 90 degrees and lifted by 100: x in -10..0, y in 0..20
  Moved.HasTransformation = true;
  const double M[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 100, 0, 0, 0, 1};
  std::copy(M, M + 16, Moved.Matrix);
  const std::string Name = WriteFlatCloud(Folder, 3000, Moved);
  TCloudPointManager Manager;
  Manager.Load(Name, nullptr);
  std::vector<std::tuple<float, float, float>> Model;
  for (uint64_t i = 0; i < Manager.Count(); ++i) {
    const TCloudPoint P = Manager.GetPoint(i);
    Model.emplace_back(P.X, P.Y, P.Z);
  }
  TCloudPointsForm Form;
  Form.LoadObject(Manager);
  ShowWidget(Form, QSize(807, 536));
  Form.CellSizeEdit()->setFocus();
  Form.CellSizeEdit()->selectAll();
  QTest::keyClicks(Form.CellSizeEdit(), "2");
  QTest::keyClick(Form.CellSizeEdit(), Qt::Key_Tab);
  EXPECT_EQ(LabelText(Form, "Initial Cell Grid:"), "5 x 10 x 1");
  QTest::mouseClick(Form.AnalyseButton(), Qt::LeftButton);
  ASSERT_TRUE(Form.SortButton()->isEnabled());
  EXPECT_EQ(LabelText(Form, "Level 1 Cell Utilisation:"), "50 / 50 (100.0%)");
  QTest::mouseClick(Form.SortButton(), Qt::LeftButton);
  EXPECT_EQ(Form.result(), QDialog::Accepted);
  ASSERT_TRUE(Manager.HasMap());
  EXPECT_FALSE(Manager.HasTransformation());
  EXPECT_EQ(Manager.Map()->CountX(), 5);
  EXPECT_EQ(Manager.Map()->CountY(), 10);
  std::vector<std::tuple<float, float, float>> Sorted;
  for (TCloudPointTreeVolume* Leaf : Manager.Map()->Leaves())
    for (uint64_t i = Leaf->FirstIndex(); i < Leaf->FirstIndex() + Leaf->RangeLength(); ++i) {
      const TCloudPoint P = Manager.GetPoint(i);
      EXPECT_EQ(Manager.Map()->FindVolume(P), Leaf);
      Sorted.emplace_back(P.X, P.Y, P.Z);
    }
  std::sort(Model.begin(), Model.end());
  std::sort(Sorted.begin(), Sorted.end());
  EXPECT_EQ(Sorted, Model);
  EXPECT_TRUE(Manager.Map()->Validate());
}
