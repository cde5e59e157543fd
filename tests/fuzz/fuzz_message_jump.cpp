// The macro editor's reading of a run's message line: where it points, if anywhere.
#include "FuzzSupport.h"
#include "app/ToolWindowRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = hulvane::fuzz::InputText(Data, Size);
  if (const auto Jump = hulvane::MessageJumpTarget(Text)) {
    // A target always names a line from 1 on.
    if (Jump->Line < 1) __builtin_trap();
  }
  return 0;
}
