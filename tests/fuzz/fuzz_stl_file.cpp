// STL files, binary or ASCII, by the kind their header tells, imported into a document.
#include "FuzzImportFile.h"
#include "exchange/cad/IoSTL.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::ImportInput(Data, Size, "stl_file", "mesh.stl", [](const std::string& AName, TGeometryList& AList) { ImportSTL(AName, AList); });
  return 0;
}
