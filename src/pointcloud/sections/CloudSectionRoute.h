#pragma once
// Routing a guide polyline through a section: for each guide segment the cheapest chain of cells
// from the cell of its first point to that of its second, where a step between neighbouring cells
// costs the squared distance of their centroids and a jump over a gap the squared jump length.
#include <vector>

#include "pointcloud/sections/CloudSection.h"

namespace hulvane {

// A node of the search: a cell's, or a free node at a guide point.
class TCloudSectionRoute {
public:
  // A cell node at the mean of the cell's points.
  explicit TCloudSectionRoute(TCloudSectionRectangle* ARectangle);
  // A free node at a plane point.
  explicit TCloudSectionRoute(const TCloudSectionPoint& APoint);
  void Reset();

  double FDistance = 0;
  TCloudSectionPoint FCentre;
  TCloudSectionRectangle* FRectangle = nullptr;
  TCloudSectionRoute* FNext = nullptr;
  // Not yet reached by a step from a neighbouring cell.
  bool FJumped = true;
};

// The open list: a list of nodes it does not own, which yields a node of least cost.
class TCloudSectionRouteList {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TCloudSectionRoute* GetRoute(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  void Add(TCloudSectionRoute* ARoute) { FList.push_back(ARoute); }
  void Remove(TCloudSectionRoute* ARoute);
  void Clear() { FList.clear(); }
  TCloudSectionRoute* First() const { return FList.empty() ? nullptr : FList.front(); }
  TCloudSectionRoute* Last() const { return FList.empty() ? nullptr : FList.back(); }
  // Orders by cost from the largest to the smallest, so that Last is a node of least cost.
  void Sort();
  auto begin() const { return FList.begin(); }
  auto end() const { return FList.end(); }

private:
  std::vector<TCloudSectionRoute*> FList;
};

} // namespace hulvane
