// The principal dimensions entity's ".geo" block after its header line: ten data lines by
// position, then the key lines to an empty line; read, its outline and faces generated, written
// back.
#include "FuzzSupport.h"
#include "entities/curves/GeoOutlineDimensions.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TGeoOutlineDimensions Outline;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Outline.Load(In);
    (void)Outline.OutlineDimensions().Polylines().Count();
    (void)Outline.OutlineDimensions().Polygons()->Count();
    (void)Outline.BoundsBox();
    std::ostringstream Out;
    Outline.Save(Out);
  });
  return 0;
}
