// Section files: read, written again and read back, and imported into a document.
#include <sstream>
#include <string>

#include "FuzzImportFile.h"
#include "FuzzSupport.h"
#include "exchange/ship/IoSus.h"
#include "exchange/ship/Sus.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::ImportInput(Data, Size, "sus_file", "hull.sus", [](const std::string& AName, TGeometryList& AList) {
    TSusFile File;
    fuzz::Answer([&] { File.LoadFromFile(AName); });
    std::ostringstream Written;
    fuzz::Answer([&] { File.SaveToStream(Written); });
    fuzz::Answer([&] {
      TSusFile Again;
      std::istringstream In(Written.str());
      Again.LoadFromStream(In);
      // What was written reads back to the same text.
      std::ostringstream Twice;
      Again.SaveToStream(Twice);
      if (Twice.str() != Written.str()) __builtin_trap();
    });
    ImportSUS(AName, AList);
  });
  return 0;
}
