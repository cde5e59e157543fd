// Printed offset listings: point tables, point lists and offset tables imported into a document.
#include "FuzzImportFile.h"
#include "FuzzSupport.h"
#include "exchange/ship/NapaOffset.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::ImportInput(Data, Size, "napa_offsets", "listing.txt",
                    [](const std::string& AName, TGeometryList& AList) { ImportNapaOffset(AName, AList); });
  return 0;
}
