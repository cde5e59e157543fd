// Compartment blocks of the legacy macro (COMPARTMENT / POLYLIST with their boundary shapes, and
// CMIRROR) run on a document holding a polyline and a box hull of sections to fit. The macro works
// in a folder of its own: its SAVE, IMPORT and INCLUDE lines by bare names stay there, and those
// that name files elsewhere are taken out first.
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const fuzz::TWorkFolder Folder("compartment_macro");
  static const bool Registered = [] {
    RegisterCurveEntityClasses();
    return true;
  }();
  (void)Registered;
  const std::string Input = fuzz::WriteMacroInFolder(Folder, fuzz::InputText(Data, Size));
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
      Macro.LoadFromFile(Input);
      Document.Macro(Macro);
    });
  }
  GlobalConsole->SetWritelnProc(Saved);
  return 0;
}
