// The point list entity's ".geo" block after its header line: the point count and rows, then the
// key lines; read, joined into a polyline, written back.
#include "FuzzSupport.h"
#include "entities/curves/GeoPointList.h"
#include "kernel/Curve.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TGeoPointList List;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    List.Load(In);
    // The join is quadratic in the points: only small lists are joined here.
    if (List.PointList().Count() >= 2 && List.PointList().Count() <= 200) PolylineThroughPoints(List.PointList());
    std::ostringstream Out;
    List.Save(Out);
  });
  return 0;
}
