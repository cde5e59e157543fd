// Element command scripts imported into a document, which is then exported as a script again.
#include "FuzzImportFile.h"
#include "exchange/cad/IoAnsys.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::ImportInput(Data, Size, "ansys_script", "model.txt", [](const std::string& AName, TGeometryList& AList) {
    ImportANSYS(AName, AList);
    ExportANSYS(AName + ".out", AList);
  });
  return 0;
}
