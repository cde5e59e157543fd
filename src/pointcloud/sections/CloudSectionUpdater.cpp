/*
 * Fills a list of sections over one shared point cloud by reading that cloud once. With a tree
 * map, Update first gathers the leaves that at least one section can use, then offers each leaf's
 * points to the sections that meet it; without a map it scans the dataset block by block. Old
 * points are cleared before new ones arrive, and the grids are built from the finished sets.
 */
#include "pointcloud/sections/CloudSectionUpdater.h"

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "pointcloud/CloudPointManager.h"
#include "pointcloud/CloudPointTreeMap.h"

namespace hulvane {

namespace {

// Whether a map leaf can hold points of the section: the same region tests the dataset's own
// slab selections choose leaves with.
bool LeafMeets(const TCloudPointTreeVolume& ALeaf, const TCloudSection& ASection) {
  if (ASection.ClipApplies() && !ALeaf.Intersects(ASection.ClipVolume().Size())) return false;
  return ALeaf.Intersects(ASection.Plane(), ASection.Thickness());
}

} // namespace

void TCloudSectionUpdater::Add(TCloudSection* ASection) {
  if (ASection == nullptr || ASection->CloudPoints() != FCloudPoints)
    throw Exception("TCloudSectionUpdater.Add - Cannot add sections with a different point cloud reference");
  FList.push_back(ASection);
}

void TCloudSectionUpdater::Draw(IGraphics& View) {
  for (TCloudSection* S : FList) S->Draw(View);
}

void TCloudSectionUpdater::Update(IProgress* AProgress) {
  TCloudProgressRun Run(AProgress, "Selecting Points",
                        Format("Capturing Points for %d Sections", static_cast<int>(FList.size())), true);
  if (FCloudPoints == nullptr) return;
  auto BuildGrids = [this] {
    for (TCloudSection* S : FList) S->BuildMap(static_cast<float>(S->CellSize()), nullptr);
  };
  if (TCloudPointTreeMap* Map = FCloudPoints->Map()) {
    std::vector<TCloudPointTreeVolume*> Taken;
    for (TCloudPointTreeVolume* Leaf : Map->Leaves())
      for (TCloudSection* S : FList)
        if (LeafMeets(*Leaf, *S)) {
          // Stopping at the first match keeps a leaf that several sections meet from being listed,
          // and so read, more than once.
          Taken.push_back(Leaf);
          break;
        }
    for (TCloudSection* S : FList) S->ClearPoints();
    std::vector<TCloudSection*> Meeting;
    for (size_t I = 0; I < Taken.size(); ++I) {
      Meeting.clear();
      // This test only narrows the candidates. A leaf can straddle the edge of a slab, so Accepts
      // still decides for each point.
      for (TCloudSection* S : FList)
        if (LeafMeets(*Taken[I], *S)) Meeting.push_back(S);
      for (const TCloudPoint P : Taken[I]->Points())
        for (TCloudSection* S : Meeting)
          if (S->Accepts(P)) S->Add(P);
      // With 8 leaves, index 2 reports 2 * 100 / 8 = 25.
      if (Run.Poll(static_cast<int64_t>(I * 100 / Taken.size()))) return;
    }
    BuildGrids();
    return;
  }
  for (TCloudSection* S : FList) S->ClearPoints();
  const uint64_t N = FCloudPoints->Count();
  FCloudPoints->ScanPoints([&](const std::vector<TCloudPoint>& ABlock, uint64_t ARead) {
    for (const TCloudPoint& P : ABlock)
      for (TCloudSection* S : FList)
        if (S->Accepts(P)) S->Add(P);
    return !Run.Poll(static_cast<int64_t>(ARead * 100 / N));
  });
  BuildGrids();
}

} // namespace hulvane
