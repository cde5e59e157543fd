// Scripts run as a batch run runs them: statements, expressions, and the kernel objects that a
// script makes for itself. A script may loop for ever on purpose (GOTO back to a label, DO
// without an exit, FOR to a bound of a billion); that is the user's program, not a fault of the
// reader, so texts with a backward jump (GOTO, GOSUB, LOOP or NEXT) are left out. Without them
// every command moves the run forward, so it ends after its lines.
#include "FuzzSupport.h"
#include "foundation/ZtWinTools.h"
#include "script/Scripter.h"
#include "script/kernel/KernelObjectsModule.h"

#include <string>
#include <vector>

using namespace hulvane;

namespace {

bool JumpsBack(const std::string& Text) {
  const std::string Upper = UpperCase(Text);
  for (const char* Word : {"GOTO", "GOSUB", "LOOP", "NEXT"})
    if (Upper.find(Word) != std::string::npos) return true;
  return false;
}

std::vector<std::string> ScriptLines(const std::string& Text) {
  std::vector<std::string> Lines;
  size_t Start = 0;
  while (Start <= Text.size()) {
    const size_t End = Text.find('\n', Start);
    Lines.push_back(Text.substr(Start, End == std::string::npos ? std::string::npos : End - Start));
    if (End == std::string::npos) break;
    Start = End + 1;
  }
  return Lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  if (JumpsBack(Text)) return 0;
  const std::vector<std::string> Lines = ScriptLines(Text);
  TScriptParser Parser;
  Parser.Modules().Include(ParserModuleClass<TKernelObjectsModule>());
  Parser.SetOnError([](const std::string&, const std::string&, int) {});
  fuzz::Answer([&] {
    Parser.Assign(Lines);
    // Each command reads at least one line, so the count of lines bounds the run.
    for (size_t Commands = 0; Commands <= Lines.size() && !Parser.EndProcessing(); ++Commands)
      Parser.ReadCommand();
  });
  return 0;
}
