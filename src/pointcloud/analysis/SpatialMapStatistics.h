#pragma once
// What the spatial-map window shows of a planned or grown map, without a window: the level-1 grid
// a cell size gives over the extents, and the two histograms of a map's nodes (cells per level,
// nodes per point-count class).
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "pointcloud/analysis/BarChartLayout.h"
#include "pointcloud/analysis/Histogram.h"

namespace hulvane {

class TCloudPointTreeMap;

struct TSpatialMapGrid {
  int CountX = 1, CountY = 1, CountZ = 1;
  // The level-1 cell's edges.
  double SizeX = 0, SizeY = 0, SizeZ = 0;
};
// Each count the extent divided by the cell size rounded to the nearest integer, at least 1.
TSpatialMapGrid SpatialMapGrid(const TMaxMin& AExtents, double ACellSize);

// One integer bin per level from 1 to the deepest, titled "Level <n>", counting every node.
void CellsPerLevel(TCloudPointTreeMap& AMap, THistogram& AHistogram);
// Seven range bins of width w = round(nice(nice up(2 x AMaxPointCount) / 6)), titled "%d - %d",
// and the open bin from 7 w, titled "%d+", counting every node's points (collected, or held).
void PointsPerCell(TCloudPointTreeMap& AMap, int AMaxPointCount, THistogram& AHistogram);
// One bar per bin (AOnlyPopulated: per bin that counted something), named by the bin's title.
std::vector<TBarChartBar> HistogramBars(THistogram& AHistogram, bool AOnlyPopulated);

} // namespace hulvane
