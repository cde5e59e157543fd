// BOX blocks of the legacy macro (size and centre lines with expressions, END) run on an empty
// document. Lines that would read or write other files are taken out first: the target touches
// no file but its own input.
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

namespace {

struct TBoxMacroInputFile {
  std::string Path =
      (std::filesystem::temp_directory_path() / ("hulvane_fuzz_box_macro_" + std::to_string(getpid()) + ".cmd"))
          .string();
  ~TBoxMacroInputFile() {
    std::error_code Ignored;
    std::filesystem::remove(Path, Ignored);
  }
};

bool BoxFuzzReachesFiles(const std::string& ALine) {
  const std::string Upper = UpperCase(ALine);
  return Upper.find("SAVE") != std::string::npos || Upper.find("IMPORT") != std::string::npos ||
         Upper.find("INCLUDE") != std::string::npos || Upper.find("EXPORT") != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const TBoxMacroInputFile InputFile;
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
      if (!BoxFuzzReachesFiles(Line)) Out << Line << '\n';
  }
  const TConsoleProcedure Saved = GlobalConsole->WritelnProc();
  GlobalConsole->SetWritelnProc([](const std::string&) {});
  {
    TGeometryInterface Document;
    TMacroFile Macro;
    fuzz::Answer([&] {
      Macro.LoadFromFile(InputFile.Path);
      Document.Macro(Macro);
    });
  }
  GlobalConsole->SetWritelnProc(Saved);
  return 0;
}
