// Scripts run on a document as a batch run runs them: statements, expressions, control flow, the
// kernel objects a script makes for itself, and through the document the Objects and Selected
// commands and the members of its entities. A script may loop for ever on purpose (GOTO back to
// a label, DO without an exit, FOR to a bound of a billion); that is the user's program, not a
// fault of the reader, so every run stops after a budget of lines read. The script works in a
// folder of its own: lines that save, open or import files keep to bare names there.
#include "FuzzSupport.h"
#include "app/EntityRegistration.h"
#include "foundation/Console.h"
#include "foundation/ZtWinTools.h"
#include "model/document/GeometryInterface.h"
#include "script/Scripter.h"
#include "script/kernel/KernelObjectsModule.h"

#include <sstream>
#include <string>
#include <vector>

using namespace hulvane;

namespace {

// Lines read (every turn of a loop counts) before a run is stopped: enough for loops to turn a
// few hundred times, and a run is over within the replay's second.
constexpr int LineBudget = 5000;

// A keel, two curves and a box for the script's commands to reach.
constexpr const char* FuzzScriptDocument =
    "[TPolyline]\nNumPoints=2\n0 0 -1\n20 0 -1\nName=Keel\n\n"
    "[TBSpline]\nOrder=4\nNumPoints=4\n0 0 0\n1 0.5 0\n2 0.5 0\n3 0 0\nName=C1\n\n"
    "[TBSpline]\nOrder=4\nNumPoints=4\n0 0 1\n1 0.5 1\n2 0.5 1\n3 0 1\nName=C2\n\n"
    "[TDevelopableSurface]\nExtensionOrder=seQuadratic\nCurve1=C1\nCurve2=C2\nName=Plate\n\n";

std::vector<std::string> ScriptLines(const std::string& Text) {
  std::vector<std::string> Lines;
  std::istringstream In(Text);
  std::string Line;
  while (std::getline(In, Line))
    if (!fuzz::ReachesFiles(Line) || !fuzz::LeavesWorkFolder(Line)) Lines.push_back(Line);
  return Lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const fuzz::TWorkFolder Folder("script");
  static const bool Registered = [] {
    RegisterAllEntityClasses();
    return true;
  }();
  (void)Registered;
  const std::vector<std::string> Lines = ScriptLines(fuzz::InputText(Data, Size));
  const TConsoleProcedure Saved = GlobalConsole->WritelnProc();
  GlobalConsole->SetWritelnProc([](const std::string&) {});
  {
    TGeometryInterface Document;
    fuzz::Answer([&] {
      std::istringstream In(FuzzScriptDocument);
      Document.ReadDataFromFile(In);
    });
    TScriptParser Parser;
    Parser.Modules().Include(ParserModuleClass<TKernelObjectsModule>());
    Parser.SetOnUserFunction(TCommandHandler::Of<&TGeometryInterface::ExecuteCommand>(&Document));
    Parser.SetOnError([](const std::string&, const std::string&, int) {});
    fuzz::Answer([&] {
      Parser.Assign(Lines);
      Parser.SetLineBudget(LineBudget);
      while (!Parser.EndProcessing()) {
        TCommand* Command = Parser.ReadCommand();
        if (Command != nullptr && !Command->Processed() && !Command->Command().empty())
          Document.ExecuteCommand(*Command);
      }
    });
    fuzz::Answer([&] { Document.Undo(); });
  }
  GlobalConsole->SetWritelnProc(Saved);
  return 0;
}
