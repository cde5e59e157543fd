// The Wolfson Unit's lines file: read, written again and read back, and imported into a document.
#include <sstream>

#include "FuzzImportFile.h"
#include "FuzzSupport.h"
#include "exchange/ship/IoLFH.h"
#include "exchange/ship/WolfsonLFHFile.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::ImportInput(Data, Size, "wolfson_lfh", "lines.lfh", [](const std::string& AName, TGeometryList& AList) {
    fuzz::Answer([&] {
      TWolfsonLFHFile File;
      if (!File.LoadFromFile(AName)) return;
      std::stringstream Written;
      File.SaveToStream(Written);
      TWolfsonLFHFile Again;
      // What was written reads back.
      if (!Again.LoadFromStream(Written) || Again.FSections.Count() != File.FSections.Count()) __builtin_trap();
    });
    ImportWolfsonLFH(AName, AList);
  });
  return 0;
}
