// Compartment blocks of the legacy macro (COMPARTMENT / POLYLIST with their boundary shapes, and
// CMIRROR) run on a document holding a polyline and a box hull of sections to fit. Lines that
// would read or write other files are taken out first: the target touches no file but its own
// input.
#include "FuzzSupport.h"
#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Console.h"
#include "foundation/ZtWinTools.h"
#include "model/document/GeometryInterface.h"
#include "script/MacroFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace hulvane;

namespace {

struct TCompartmentMacroInputFile {
  std::string Path = (std::filesystem::temp_directory_path() /
                      ("hulvane_fuzz_compartment_macro_" + std::to_string(getpid()) + ".cmd"))
                         .string();
  ~TCompartmentMacroInputFile() {
    std::error_code Ignored;
    std::filesystem::remove(Path, Ignored);
  }
};

bool CompartmentFuzzReachesFiles(const std::string& ALine) {
  const std::string Upper = UpperCase(ALine);
  return Upper.find("SAVE") != std::string::npos || Upper.find("IMPORT") != std::string::npos ||
         Upper.find("INCLUDE") != std::string::npos || Upper.find("EXPORT") != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const TCompartmentMacroInputFile InputFile;
  static const bool Registered = [] {
    RegisterCurveEntityClasses();
    return true;
  }();
  (void)Registered;
  {
    std::istringstream In(fuzz::InputText(Data, Size));
    std::ofstream Out(InputFile.Path, std::ios::binary | std::ios::trunc);
    std::string Line;
    while (std::getline(In, Line))
      if (!CompartmentFuzzReachesFiles(Line)) Out << Line << '\n';
  }
  const TConsoleProcedure Saved = GlobalConsole->WritelnProc();
  GlobalConsole->SetWritelnProc([](const std::string&) {});
  {
    TGeometryInterface Document;
    auto Deck = std::make_unique<TGeoPline>();
    Deck->Polyline().Add(0, 0, 2);
    Deck->Polyline().Add(10, 0, 3);
    Deck->SetName("Deck");
    Document.Add(std::move(Deck));
    auto Hull = std::make_unique<TGeoPList>();
    for (double X : {0.0, 5.0, 10.0}) {
      auto Section = std::make_unique<TPolyline>();
      Section->Add(X, -2, 0);
      Section->Add(X, 2, 0);
      Section->Add(X, 2, 3);
      Section->Add(X, -2, 3);
      Section->SetClosed(true);
      Hull->PolyList().Add(std::move(Section));
    }
    Hull->SetName("Hull");
    Document.Add(std::move(Hull));
    TMacroFile Macro;
    fuzz::Answer([&] {
      Macro.LoadFromFile(InputFile.Path);
      Document.Macro(Macro);
    });
  }
  GlobalConsole->SetWritelnProc(Saved);
  return 0;
}
