// The spatial map's section in both layouts: read, walked, measured and written again.
#include <vector>

#include "FuzzSupport.h"
#include "pointcloud/CloudPointTreeMap.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::vector<uint8_t> Bytes(Data, Data + Size);
  // Each layout gets its own stream and map, so the second pass starts at the first byte with
  // nothing left over from the first.
  for (const bool Version1 : {false, true}) {
    fuzz::Answer([&] {
      TPointMemoryStream Stream(Bytes);
      TCloudPointTreeMap Map;
      if (Version1) Map.LoadFromStreamVersion1(Stream);
      else Map.LoadFromStream(Stream);
      Map.Statistics();
      Map.NodeCount();
      TCloudPointTreeVolumes Volumes;
      TCloudPointTreeBoxVisitor Visitor(Volumes, Map.Size());
      Map.Visit(Visitor);
      TPointMemoryStream Again;
      Map.SaveToStream(Again);
      // The same stream was just written, so it goes back to the start before reading.
      Again.Seek(0);
      TCloudPointTreeMap Back;
      Back.LoadFromStream(Again);
    });
  }
  return 0;
}
