// The line reader of text files: every line cleaned, and searches that wrap around.
#include "FuzzSupport.h"
#include "foundation/FileLoader.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  TFileLoader Loader;
  Loader.SetRemStr("//");
  Loader.SetText(Text);
  while (!Loader.eof()) Loader.Readline();
  Loader.Reset();
  const std::string Needle = Text.substr(0, Text.find('\n') == std::string::npos ? 0 : std::min<size_t>(8, Text.find('\n')));
  Loader.FindString(Needle, false);
  Loader.FindString("end", true);
  return 0;
}
