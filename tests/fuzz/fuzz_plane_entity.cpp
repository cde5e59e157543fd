// The plane entity's ".geo" block after its header line: the normal and offset, then the key
// lines; read, its mode derived, its outline built, written back.
#include "FuzzSupport.h"
#include "entities/curves/GeoPlane.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TGeoPlane Plane;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Plane.Load(In);
    Plane.UpdatePlaneMode();
    Plane.UpdateEditPoints(nullptr);
    std::ostringstream Out;
    Plane.Save(Out);
  });
  return 0;
}
