// The frame scheme's definition text ("Frames 0 0.6 10 0.7 REV") and the frame-offset text
// ("#12+0.3"). A scheme that reads must write a text that reads back to the same scheme, and its
// conversions must answer for any position.
#include "FuzzSupport.h"
#include "entities/curves/Frames.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  TFrameOffset Offset;
  std::string Message;
  TFrameOffset::Validate(Text, Offset, Message);
  TFrames Scheme;
  fuzz::Answer([&] { Scheme.SetAsString(Text); });
  if (!Scheme.Empty()) {
    TFrames Again;
    Again.SetAsString(Scheme.AsString());
    if (Again.AsString() != Scheme.AsString()) __builtin_trap();
    for (double X : {-1e6, -3.5, 0.0, 7.4, 1e6}) {
      Scheme.Fr(X);
      Scheme.X(Scheme.FrameOffset(X));
    }
    Scheme.SetExtent(-1e40, 1e40);
    int First = 0, Last = 0;
    Scheme.FrameRange(First, Last);
  }
  Scheme.X(Offset);
  return 0;
}
