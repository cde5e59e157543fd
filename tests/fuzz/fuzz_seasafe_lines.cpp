// Lines files: read from a file, written again and read back, translated into network curves, and
// imported into a document.
#include "FuzzImportFile.h"
#include "FuzzSupport.h"
#include "crossnet/entities/CNManager.h"
#include "crossnet/network/CrossnetOptions.h"
#include "exchange/ship/CNSeasafe.h"
#include "exchange/ship/IoSeasafe.h"
#include "exchange/ship/Seasafe.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const TCNElasticMode Mode = ElasticMode();
  fuzz::ImportInput(Data, Size, "seasafe_lines", "lines.in", [](const std::string& AName, TGeometryList& AList) {
    TSeasafe Seasafe;
    fuzz::Answer([&] { Seasafe.LoadFromFile(AName); });
    std::vector<std::string> Written;
    fuzz::Answer([&] { Written = Seasafe.SaveToStrings(); });
    fuzz::Answer([&] {
      TSeasafe Again;
      Again.LoadFromStrings(Written);
    });
    fuzz::Answer([&] {
      TCNManager Store;
      SeasafeToCNNodes(Store, Seasafe);
    });
    ImportSeasafe(AName, AList);
  });
  // The translation gives the network's editing mode back however it ends.
  if (ElasticMode() != Mode) __builtin_trap();
  return 0;
}
