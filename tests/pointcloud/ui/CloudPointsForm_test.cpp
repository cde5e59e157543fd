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

#include <random>

#include "PcdbFiles.h"
#include "pointcloud/CloudPointManager.h"
#include "pointcloud/ui/BarChart.h"
#include "pointcloud/ui/CloudPointsForm.h"
#include "support/WidgetScreens.h"

using namespace hulvane;
using namespace hulvane::test;
using namespace hulvane::testing;

namespace {

// A flat cloud: x in 0..20, y in 0..10, every point at z = 2.
std::string WriteFlatCloud(const TTestFolder& AFolder, int N) {
  std::mt19937 Random(17);
  std::uniform_real_distribution<float> D(0, 1);
  std::vector<TStoredPoint> Points;
  for (int i = 0; i < N; ++i) Points.push_back({20 * D(Random), 10 * D(Random), 2});
  Points.push_back({0, 0, 2});
  Points.push_back({20, 10, 2});
  THeaderFields Fields;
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
