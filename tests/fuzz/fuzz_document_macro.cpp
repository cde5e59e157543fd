// Legacy macros run on a document of a few kept blocks: keywords, variables, transforms,
// selections and lines addressed to entities. Lines that would read or write other files (SAVE,
// IMPORT, INCLUDE) are taken out first: the target must not touch the file system beyond its
// own input file.
#include "FuzzSupport.h"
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

namespace {

struct TDocumentMacroInputFile {
  std::string Path = (std::filesystem::temp_directory_path() /
                      ("hulvane_fuzz_document_macro_" + std::to_string(getpid()) + ".cmd"))
                         .string();
  ~TDocumentMacroInputFile() {
    std::error_code Ignored;
    std::filesystem::remove(Path, Ignored);
  }
};

bool ReachesFiles(const std::string& ALine) {
  const std::string Upper = UpperCase(ALine);
  return Upper.find("SAVE") != std::string::npos || Upper.find("IMPORT") != std::string::npos ||
         Upper.find("INCLUDE") != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const TDocumentMacroInputFile InputFile;
  {
    std::istringstream In(fuzz::InputText(Data, Size));
    std::ofstream Out(InputFile.Path, std::ios::binary | std::ios::trunc);
    std::string Line;
    while (std::getline(In, Line))
      if (!ReachesFiles(Line)) Out << Line << '\n';
  }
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
    TMacroFile Macro;
    fuzz::Answer([&] {
      Macro.LoadFromFile(InputFile.Path);
      Document.Macro(Macro);
    });
    fuzz::Answer([&] { Document.Undo(); });
  }
  GlobalConsole->SetWritelnProc(Saved);
  return 0;
}
