// The stroke font's two readers: a glyph definition in shape codes, and the UTF-8 text that is
// lettered. A definition that is not made of numbers is the font's own error; text of any bytes
// is drawn, unknown characters as "?".
#include "FuzzSupport.h"
#include "drawings/StrokeFont.h"
#include "kernel/PolylineList.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  fuzz::Answer([&] { BuildCharacterFromDefinition(Text, 0.5); });
  TextToPolylines(Text, 1, 2, 0.1, 0.3);
  return 0;
}
