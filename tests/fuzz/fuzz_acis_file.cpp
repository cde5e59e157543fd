// ACIS SAT files: every input is written as a file and imported into an empty document, whose
// entities are then updated and written out.
#include "FuzzImportFile.h"
#include "exchange/cad/IoACIS.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::ImportInput(Data, Size, "acis_file", "model.sat",
                    [](const std::string& AName, TGeometryList& AList) { ImportACIS(AName, AList); });
  return 0;
}
