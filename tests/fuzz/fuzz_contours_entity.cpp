// The contour stations entity's ".geo" block after its header line: the station lines up to the
// empty line, read and written back when of a size a drawing uses (the station cap bounds the
// rest; printing a million stations under the sanitizers is cost, not a fault).
#include "FuzzSupport.h"
#include "entities/curves/GeoContours.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TGeoContours Entity;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] { Entity.Load(In); });
  const TContours& Stations = Entity.Contours();
  if (Stations.XContours().Count() + Stations.YContours().Count() + Stations.ZContours().Count() <= 10000)
    fuzz::Answer([&] {
      std::ostringstream Out;
      Entity.Save(Out);
    });
  return 0;
}
