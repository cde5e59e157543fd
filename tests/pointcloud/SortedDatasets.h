#pragma once
// A dataset sorted into its map's order the way the sort does it: the map laid out over the
// points' box and grown from them, its leaves numbered in leaf order, each given the points that
// fall into it, and the points written behind the map section.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "PcdbFiles.h"
#include "pointcloud/CloudPointTreeMap.h"

namespace hulvane::test {

// Writes the sorted file and answers its points in file order.
inline std::vector<TStoredPoint> WriteSortedDataset(const std::vector<TStoredPoint>& APoints, double ACellSize,
                                                    int AMaxLevels, int AMaxCount, const std::string& AFileName,
                                                    const THeaderFields& AFields = {}) {
  // The map is grown from the points as stored: the unsorted copy carries no transformation, which
  // the sorted file gets only in its header afterwards (a dataset moved after its sort).
  const std::string Unsorted = AFileName + ".unsorted";
  THeaderFields Stored = AFields;
  Stored.HasTransformation = false;
  WriteFile(Unsorted, PcdbFile(2, APoints, {}, Stored));
  std::vector<TStoredPoint> Sorted;
  {
    TCloudPointPageFile Source(Unsorted);
    TPageFileDataset Dataset(Source);
    TCloudPointTreeMap Map(&Dataset);
    TMaxMin Box;
    for (const auto& P : APoints) Box.Add(P.X, P.Y, P.Z);
    Map.BuildMap(ACellSize, Box);
    Map.GrowTree(AMaxLevels, AMaxCount, nullptr);
    std::map<TCloudPointTreeVolume*, std::vector<TStoredPoint>> ByLeaf;
    for (const auto& P : APoints) ByLeaf[Map.FindVolume(TCloudPoint(P.X, P.Y, P.Z))].push_back(P);
    uint64_t Next = 0;
    for (TCloudPointTreeVolume* Leaf : Map.Leaves()) {
      const auto& Points = ByLeaf[Leaf];
      Leaf->SetRange(Next, Next + Points.size() - 1);
      Next += Points.size();
      Sorted.insert(Sorted.end(), Points.begin(), Points.end());
    }
    TPointMemoryStream Section;
    Map.SaveToStream(Section);
    WriteFile(AFileName, PcdbFile(2, Sorted, Section.Bytes(), AFields));
  }
  std::remove(Unsorted.c_str());
  return Sorted;
}

} // namespace hulvane::test
