// Expressions of the command language, evaluated by a script parser with the program's modules.
#include "FuzzSupport.h"
#include "script/Scripter.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TScriptParser Parser;
  Parser.Assign({});
  fuzz::Answer([&] { Parser.Evaluate(fuzz::InputText(Data, Size)); });
  return 0;
}
