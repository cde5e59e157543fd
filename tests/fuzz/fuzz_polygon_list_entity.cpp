// The polygon list entity's ".geo" block after its header line: the faces, then the key lines;
// read, its representation built with the stored draught, bounds taken, written back.
#include "FuzzSupport.h"
#include "entities/curves/GeoPGonlist.h"
#include "hydrostatics/representation/HullRepresentations.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TGeoPGonlist List;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    List.Load(In);
    (void)List.BoundsBox();
    (void)List.Representation().Draught();
    List.RebuildVisiblePoints();
    std::ostringstream Out;
    List.Save(Out);
  });
  return 0;
}
