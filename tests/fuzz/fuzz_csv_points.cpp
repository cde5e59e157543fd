// Comma-separated rows of coordinates, imported into a document.
#include "FuzzImportFile.h"
#include "exchange/cad/IoCSV.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::ImportInput(Data, Size, "csv_points", "points.csv", [](const std::string& AName, TGeometryList& AList) { ImportCSV(AName, AList); });
  return 0;
}
