// The point-list text file: a class line, "NumPoints=<n>" and n lines of three numbers.
#include "FuzzSupport.h"
#include "pointcloud/CloudPoints.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::Answer([&] {
    TCloudPointList List;
    List.LoadFromPointListText(fuzz::InputText(Data, Size));
    for (const TCloudPoint P : List) (void)P;
  });
  return 0;
}
