// Legacy macros run on a document of a few kept blocks and a polyline, with every entity class
// known: keywords, variables, transforms, selections, lines addressed to entities and the blocks
// that make entities (POLYLINE, CORNERPOINTSURFACE, GROUPPOLYLINES, FRAMES, ...). The macro works
// in a folder of its own: its SAVE, IMPORT and INCLUDE lines by bare names save, read back and
// include there, and those that name files elsewhere are taken out first.
#include "FuzzSupport.h"
#include "app/EntityRegistration.h"
#include "foundation/Console.h"
#include "foundation/ZtWinTools.h"
#include "model/GUnknown.h"
#include "model/document/GeometryInterface.h"
#include "script/MacroFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const fuzz::TWorkFolder Folder("document_macro");
  static const bool Registered = [] {
    RegisterAllEntityClasses();
    return true;
  }();
  (void)Registered;
  const std::string Input = fuzz::WriteMacroInFolder(Folder, fuzz::InputText(Data, Size));
  // The run's console lines are not wanted.
  const TConsoleProcedure Saved = GlobalConsole->WritelnProc();
  GlobalConsole->SetWritelnProc([](const std::string&) {});
  {
    TGeometryInterface Document;
    for (const char* Name : {"Hull", "Deck", "WALL1"}) {
      auto Block = std::make_unique<TGeoUnknown>();
      Block->SetObjectname("TKept");
      Document.Add(std::move(Block))->SetName(Name);
    }
    fuzz::Answer([&] {
      std::istringstream Keel("[TPolyline]\nNumPoints=2\n0 0 -1\n20 0 -1\nName=Keel\n\n");
      Document.ReadDataFromFile(Keel);
    });
    TMacroFile Macro;
    fuzz::Answer([&] {
      Macro.LoadFromFile(Input);
      Document.Macro(Macro);
    });
    fuzz::Answer([&] { Document.Undo(); });
  }
  GlobalConsole->SetWritelnProc(Saved);
  return 0;
}
