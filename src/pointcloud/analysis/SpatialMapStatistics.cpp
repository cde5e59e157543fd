/*
 * Derives the figures shown for a spatial map: the grid a cell size gives, and two histograms over
 * the map's nodes. Both histogram functions empty the histogram, lay out the bins and then count
 * one value per node; the result can be turned into bars for the chart.
 */
#include "pointcloud/analysis/SpatialMapStatistics.h"

#include <algorithm>

#include "foundation/Formatting.h"
#include "foundation/ZtMaths.h"
#include "foundation/ZtWinTools.h"
#include "pointcloud/CloudPointTreeMap.h"

namespace hulvane {

// An extent of 10 with cell size 3 gives 3 cells of 3.33: the cells are stretched to fill the
// extent exactly. A flat extent gives one cell of size 0.
TSpatialMapGrid SpatialMapGrid(const TMaxMin& AExtents, double ACellSize) {
  TSpatialMapGrid G;
  const double Length = AExtents.MaxX - AExtents.MinX, Width = AExtents.MaxY - AExtents.MinY,
               Height = AExtents.MaxZ - AExtents.MinZ;
  const auto CountOf = [ACellSize](double AExtent) {
    return std::max(1, RoundToInteger(static_cast<float>(AExtent / ACellSize)));
  };
  G.CountX = CountOf(Length);
  G.CountY = CountOf(Width);
  G.CountZ = CountOf(Height);
  G.SizeX = Length / G.CountX;
  G.SizeY = Width / G.CountY;
  G.SizeZ = Height / G.CountZ;
  return G;
}

void CellsPerLevel(TCloudPointTreeMap& AMap, THistogram& AHistogram) {
  AHistogram.Clear();
  const int Deepest = AMap.Statistics().MaxLevel;
  for (int Level = 1; Level <= Deepest; ++Level) AHistogram.AddValue(int32_t{Level}, Format("Level %d", Level));
  // The value has to be an int32_t, since a double would match none of these integer bins.
  for (TCloudPointTreeVolume* V : AMap.Nodes()) AHistogram.AddData(int32_t{V->Level()});
}

void PointsPerCell(TCloudPointTreeMap& AMap, int AMaxPointCount, THistogram& AHistogram) {
  AHistogram.Clear();
  const double r = NiceNumber(false, 2.0 * AMaxPointCount);
  // With w = 10 the bins are 0 - 9, 10 - 19 and so on to 60 - 69, then 70+. Point counts are whole
  // numbers, so none falls between two bins.
  const int w = RoundToInteger(static_cast<float>(NiceNumber(true, r / 6)));
  // Seven range bins, so that counts from 6 w up to the open bin's start are counted too.
  for (int i = 1; i <= 7; ++i) AHistogram.AddRange(w * (i - 1), w * i - 1, Format("%d - %d", w * (i - 1), w * i - 1));
  AHistogram.AddAbove(7.0 * w, Format("%d+", 7 * w));
  for (TCloudPointTreeVolume* V : AMap.Nodes()) {
    // A collected count of 0 falls back to the length of the node's own point range.
    const uint64_t Points = V->CollectCount() != 0 ? V->CollectCount() : V->RangeLength();
    AHistogram.AddData(static_cast<double>(Points));
  }
}

std::vector<TBarChartBar> HistogramBars(THistogram& AHistogram, bool AOnlyPopulated) {
  std::vector<TBarChartBar> Bars;
  for (int i = 0; i < AHistogram.Bins().Count(); ++i) {
    const THistogramBin& Bin = AHistogram.Bins().GetBin(i);
    if (!AOnlyPopulated || Bin.Frequency() > 0) Bars.push_back({Bin.Title(), Bin.Frequency()});
  }
  return Bars;
}

} // namespace hulvane
