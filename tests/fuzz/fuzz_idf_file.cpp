// IDF section files: parts of curves of points, imported into a document.
#include "FuzzImportFile.h"
#include "exchange/cad/IoCSV.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::ImportInput(Data, Size, "idf_file", "sections.idf", [](const std::string& AName, TGeometryList& AList) { ImportIDF(AName, AList); });
  return 0;
}
