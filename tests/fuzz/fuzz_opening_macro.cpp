// The group and opening commands of the legacy macro (OPENGROUP, CLOSEDGROUP, BOUNDARYOPENING,
// OPENING, RECTANGLEOPENING, SOLASOPENING and the object lines of groups and openings) run on a
// document, with boxes made by the macro as hulls. The macro works in a folder of its own.
#include "FuzzSupport.h"
#include "entities/curves/CurveEntities.h"
#include "foundation/Console.h"
#include "model/document/GeometryInterface.h"
#include "script/MacroFile.h"
#include "spaces/GeoGroups.h"
#include "spaces/GeoOpening.h"

#include <string>

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const fuzz::TWorkFolder Folder("opening_macro");
  static const bool Registered = [] {
    RegisterCurveEntityClasses();
    RegisterOpeningClass();
    RegisterGroupClasses();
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
