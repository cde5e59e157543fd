// Vessel geometry files: read from a file, written again and read back, placed, and imported into
// a document.
#include "FuzzImportFile.h"
#include "FuzzSupport.h"
#include "exchange/ship/GFFile.h"
#include "exchange/ship/IoGF.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::ImportInput(Data, Size, "gf_file", "vessel.gf", [](const std::string& AName, TGeometryList& AList) {
    TGFFile File;
    fuzz::Answer([&] { File.LoadFromFile(AName); });
    std::string Written;
    fuzz::Answer([&] { Written = File.SaveToText(); });
    fuzz::Answer([&] {
      TGFFile Again;
      Again.LoadFromText(Written);
      // Once written, the file reads back to what it says (a negative zero may settle once).
      const std::string Second = Again.SaveToText();
      TGFFile Third;
      Third.LoadFromText(Second);
      if (Third.SaveToText() != Second) __builtin_trap();
    });
    fuzz::Answer([&] {
      for (int I = 0; I < File.Components().Count(); ++I) File.Components().GetComponent(I)->PositionedSections();
    });
    ImportGF(AName, AList);
  });
  return 0;
}
