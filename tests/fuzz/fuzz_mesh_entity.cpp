// The mesh entity's ".geo" block after its header line: the net's block, then the key lines up
// to the first line without a key; read, then written back.
#include "FuzzSupport.h"
#include "entities/surfaces/GeoMesh.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TGeoMesh Mesh;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Mesh.Load(In);
    std::ostringstream Out;
    Mesh.Save(Out);
  });
  return 0;
}
