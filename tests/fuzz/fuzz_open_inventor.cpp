// Open Inventor ASCII scenes: points, line sets, face sets and materials, imported into a document.
#include "FuzzImportFile.h"
#include "exchange/cad/IoIV.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::ImportInput(Data, Size, "open_inventor", "scene.iv",
                    [](const std::string& AName, TGeometryList& AList) { ImportOpenInventor(AName, AList); });
  return 0;
}
