// VRML scenes: materials, line sets and face sets, imported into a document and written back.
#include "FuzzImportFile.h"
#include "exchange/cad/IoVRML.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::ImportInput(Data, Size, "vrml_file", "scene.wrl", [](const std::string& AName, TGeometryList& AList) {
    ImportVRML(AName, AList);
    ExportVRML(AName + ".out.wrl", AList);
  });
  return 0;
}
