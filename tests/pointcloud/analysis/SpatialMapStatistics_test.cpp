// What the spatial-map window shows: the level-1 grid of a cell size, and the histograms of a
// map's nodes by level and by point count, on a small map whose counts are set by hand.
#include <gtest/gtest.h>

#include "pointcloud/CloudPointTreeMap.h"
#include "pointcloud/analysis/SpatialMapStatistics.h"

using namespace hulvane;

namespace {

TMaxMin Box(double X0, double Y0, double Z0, double X1, double Y1, double Z1) {
  TMaxMin B;
  B.Add(X0, Y0, Z0);
  B.Add(X1, Y1, Z1);
  return B;
}

} // namespace

TEST(SpatialMapGrid, CountsAreTheRoundedExtentsAndAtLeastOne) {
  struct TCase {
    const char* Name;
    TMaxMin Extents;
    double Cell;
    int X, Y, Z;
  };
  const TCase Cases[] = {
      {"box", Box(0, 0, 0, 10, 4, 2), 1, 10, 4, 2},
      // A flat cloud widened by 1e-4 on every side is 2e-4 high.
      {"flat", Box(-1e-4, -1e-4, 3 - 1e-4, 5 + 1e-4, 3 + 1e-4, 3 + 1e-4), 0.5, 10, 6, 1},
      {"halves to even", Box(0, 0, 0, 1.25, 0.75, 3), 0.5, 2, 2, 6},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TSpatialMapGrid G = SpatialMapGrid(C.Extents, C.Cell);
    EXPECT_EQ(G.CountX, C.X);
    EXPECT_EQ(G.CountY, C.Y);
    EXPECT_EQ(G.CountZ, C.Z);
    EXPECT_DOUBLE_EQ(G.SizeX * G.CountX, C.Extents.MaxX - C.Extents.MinX);
    EXPECT_DOUBLE_EQ(G.SizeZ * G.CountZ, C.Extents.MaxZ - C.Extents.MinZ);
  }
}

TEST(SpatialMapStatistics, NodesPerLevelAndPerPointCountClass) {
  TCloudPointTreeMap Map;
  Map.BuildMap(4, 1, 1, Box(0, 0, 0, 4, 1, 1));
  Map.CreateChild(0)->SetCollectCount(4999);
  // Between six widths and the open bin's start: the seventh range bin.
  Map.CreateChild(1)->SetCollectCount(31000);
  // A loaded map holds its points in a range instead of a count.
  Map.CreateChild(2)->SetRange(100, 100 + 35000 - 1);
  TCloudPointTreeVolume* Parent = Map.CreateChild(3);
  Parent->SetCollectCount(2);
  Parent->AllocateChildren();
  Parent->CreateChild(5)->SetCollectCount(2);

  THistogram Levels;
  CellsPerLevel(Map, Levels);
  const auto LevelBars = HistogramBars(Levels, false);
  ASSERT_EQ(LevelBars.size(), 2u);
  EXPECT_EQ(LevelBars[0].Name, "Level 1");
  EXPECT_EQ(LevelBars[0].Value, 4);
  EXPECT_EQ(LevelBars[1].Name, "Level 2");
  EXPECT_EQ(LevelBars[1].Value, 1);

  THistogram Points;
  PointsPerCell(Map, 10000, Points);
  const char* Titles[] = {"0 - 4999",      "5000 - 9999",   "10000 - 14999", "15000 - 19999",
                          "20000 - 24999", "25000 - 29999", "30000 - 34999", "35000+"};
  ASSERT_EQ(Points.Bins().Count(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Points.Bins().GetBin(i).Title(), Titles[i]);
  EXPECT_EQ(Points.Population(), 5);
  const auto PointBars = HistogramBars(Points, true);
  ASSERT_EQ(PointBars.size(), 3u);
  EXPECT_EQ(PointBars[0].Name, "0 - 4999");
  EXPECT_EQ(PointBars[0].Value, 3);
  EXPECT_EQ(PointBars[1].Name, "30000 - 34999");
  EXPECT_EQ(PointBars[1].Value, 1);
  EXPECT_EQ(PointBars[2].Name, "35000+");
  EXPECT_EQ(PointBars[2].Value, 1);
}
