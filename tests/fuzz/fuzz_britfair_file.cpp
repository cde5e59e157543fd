// Fairing section files: read from a file, knuckles found, written again and read back, and
// imported into a document.
#include "FuzzImportFile.h"
#include "FuzzSupport.h"
#include "exchange/ship/BritFair.h"
#include "exchange/ship/IoBritFair.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::ImportInput(Data, Size, "britfair_file", "sections.bri", [](const std::string& AName, TGeometryList& AList) {
    TBritFairFile File;
    fuzz::Answer([&] { File.LoadFromFile(AName); });
    fuzz::Answer([&] { File.SetKnuckleAngleTolerance(0.4363323); });
    std::string Written;
    fuzz::Answer([&] { Written = File.SaveToText(); });
    fuzz::Answer([&] {
      TBritFairFile Again;
      Again.AppendFromText(Written);
    });
    ImportBritFair(AName, AList);
  });
  return 0;
}
