// The point-file reader: its header recognition, paged and windowed reading, and the map section
// it points to. A header that its bytes contradict is an answer; a crash or an allocation beyond
// what the bytes warrant is a finding.
#include <algorithm>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "pointcloud/CloudPointTreeMap.h"
#include "pointcloud/CloudPoints.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::Answer([&] {
    auto Stream = std::make_unique<TPointMemoryStream>(std::vector<uint8_t>(Data, Data + Size));
    TCloudPointPageFile File(std::move(Stream), 7);
    const uint64_t N = File.Count();
    // Forward and backward across page boundaries, then through a window.
    for (uint64_t i = 0; i < std::min<uint64_t>(N, 64); ++i) File.GetPoint(i);
    for (uint64_t i = std::min<uint64_t>(N, 64); i-- > 0;) File.GetPoint(i);
    TCloudPointPageFilePage Window(5, File);
    for (uint64_t i = 0; i < std::min<uint64_t>(N, 20); ++i) Window.GetPoint(i);
    Window.LoadRange(N + 3, N / 2);
    TCloudPointTreeMap Map;
    TPageFileDataset Dataset(File);
    Map.SetDataset(&Dataset);
    File.ReadMap(Map);
    Map.Statistics();
    for (TCloudPointTreeVolume* Leaf : Map.Leaves())
      for (uint64_t i = 0; i < std::min<uint64_t>(Leaf->Points().Count(), 4); ++i) Leaf->Points().GetPoint(i);
    Map.Validate();
  });
  return 0;
}
