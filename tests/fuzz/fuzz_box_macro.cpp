// BOX blocks of the legacy macro (size and centre lines with expressions, END) run on an empty
// document. The macro works in a folder of its own: its SAVE, IMPORT and INCLUDE lines by bare
// names stay there, and those that name files elsewhere are taken out first.
#include "FuzzSupport.h"
#include "entities/curves/CurveEntities.h"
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
  static const fuzz::TWorkFolder Folder("box_macro");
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
    TMacroFile Macro;
    fuzz::Answer([&] {
      Macro.LoadFromFile(Input);
      Document.Macro(Macro);
    });
  }
  GlobalConsole->SetWritelnProc(Saved);
  return 0;
}
