#pragma once
// Several sections of one dataset regenerated in a single pass: every point read is offered to
// every section whose slab (and clip box) can hold it; the grids are built afterwards. The
// sections already carry their plane, thickness, cell size and clip volume.
#include <vector>

#include "pointcloud/sections/CloudSection.h"

namespace hulvane {

class TCloudSectionUpdater {
public:
  explicit TCloudSectionUpdater(TCloudPointManager* ACloudPoints) : FCloudPoints(ACloudPoints) {}
  // Raises when the section sections another dataset; nothing is added then.
  void Add(TCloudSection* ASection);
  void Clear() { FList.clear(); }
  int Count() const { return static_cast<int>(FList.size()); }
  TCloudSection* GetSection(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  void Draw(IGraphics& View);
  // AProgress may be nullptr.
  void Update(IProgress* AProgress);

private:
  std::vector<TCloudSection*> FList;
  TCloudPointManager* FCloudPoints;
};

} // namespace hulvane
