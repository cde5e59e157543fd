// Damage-case files: read, written again and read back, and imported into a document.
#include <sstream>
#include <string>
#include <vector>

#include "FuzzImportFile.h"
#include "FuzzSupport.h"
#include "exchange/ship/IoProteus.h"
#include "exchange/ship/Proteus.h"

using namespace hulvane;

namespace {

// Splits at line feeds and drops one carriage return before each, so both line-ending styles give
// the same result. Blank lines are kept: "a\r\n\r\nb" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& AText) {
  std::vector<std::string> Result;
  std::istringstream S(AText);
  std::string L;
  while (std::getline(S, L)) {
    if (!L.empty() && L.back() == '\r') L.pop_back();
    Result.push_back(L);
  }
  return Result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::ImportInput(Data, Size, "proteus_dam", "ship.dam", [](const std::string& AName, TGeometryList& AList) {
    // Declared outside the calls below, so the write works on whatever the load left in it.
    TProteusGFile File;
    fuzz::Answer([&] { File.LoadDamFile(AName); });
    std::ostringstream Written;
    fuzz::Answer([&] { File.SaveToStream(Written); });
    fuzz::Answer([&] {
      TProteusGFile Again;
      TProteusLoader Loader;
      Loader.LoadFromStrings(Lines(Written.str()));
      Again.LoadFromLoader(Loader);
    });
    ImportProteus(AName, AList);
  });
  return 0;
}
