// Section line files: read, written again and read back, and imported into a document.
#include <sstream>

#include "FuzzImportFile.h"
#include "FuzzSupport.h"
#include "exchange/ship/AQWA.h"
#include "exchange/ship/IoAqwa.h"
#include "kernel/PolylineList.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::ImportInput(Data, Size, "aqwa_lin", "sections.lin", [](const std::string& AName, TGeometryList& AList) {
    TPolylineList List;
    fuzz::Answer([&] { (void)ReadAqwaLIN(List, AName); });
    std::ostringstream Written;
    WriteAqwaLIN(List, Written);
    TPolylineList Again;
    std::istringstream In(Written.str());
    // What was written always reads back.
    if (!ReadAqwaLIN(Again, In)) __builtin_trap();
    (void)ImportAqwaLIN(AName, AList);
  });
  return 0;
}
