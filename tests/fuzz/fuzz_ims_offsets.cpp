// Yacht measurement offsets: read, written again and read back, and imported into a document.
#include <sstream>

#include "FuzzImportFile.h"
#include "FuzzSupport.h"
#include "exchange/ship/IoOFF.h"
#include "exchange/ship/OFFFile.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::ImportInput(Data, Size, "ims_offsets", "offsets.off", [](const std::string& AName, TGeometryList& AList) {
    fuzz::Answer([&] {
      TOFFFile File;
      File.LoadFromFile(AName);
      std::stringstream Written;
      File.SaveToStream(Written, AName);
      TOFFFile Again;
      Again.LoadFromStream(Written);
    });
    ImportIMS(AName, AList);
  });
  return 0;
}
