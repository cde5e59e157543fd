// The table of offsets' report style file: its header line, then the style keys up to the first
// line without "=" or the "BreakAfterGroup=" line. A style that was read is written back and must
// read back to the same keys, and its style sheet must be writable.
#include "FuzzSupport.h"
#include "drawings/TableOfOffsets.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TTooReportStyle Style;
  std::istringstream In(fuzz::InputText(Data, Size));
  bool Read = false;
  fuzz::Answer([&] {
    Style.LoadFromStream(In);
    Read = true;
  });
  if (!Read) return 0;
  std::ostringstream Keys;
  Style.WriteKeys(Keys);
  TTooReportStyle Again;
  std::istringstream Back(std::string(TTooReportStyle::FileHeader) + "\n" + Keys.str());
  Again.LoadFromStream(Back);
  std::ostringstream KeysAgain;
  Again.WriteKeys(KeysAgain);
  if (KeysAgain.str() != Keys.str()) __builtin_trap();
  (void)Style.StyleSheet();
  return 0;
}
