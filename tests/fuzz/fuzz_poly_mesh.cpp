// The indexed polygon mesh's text block, read, turned into polygons, rebuilt from them and written.
#include "FuzzSupport.h"
#include "exchange/cad/PolyMesh.h"
#include "kernel/PolygonList.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TPolyMesh Mesh;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] { Mesh.ReadDataFromFile(In); });
  TPolygonList Polygons;
  Mesh.AssignTo(Polygons);
  TPolyMesh Rebuilt;
  Rebuilt.Assign(Polygons);
  std::ostringstream Out;
  Mesh.WriteDataToFile(Out);
  Rebuilt.WriteDataToFile(Out);
  return 0;
}
