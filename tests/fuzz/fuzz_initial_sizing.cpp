// The initial sizing's text block, read by position and written again, and every value derived
// from what was read (the section area summary searches through the sizing curve).
#include "FuzzSupport.h"
#include "hullgen/monohull/InitialSizing.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TInitialSizing Sizing;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Sizing.ReadFromFile(In);
    std::ostringstream Out;
    Sizing.WriteToFile(Out);
    Sizing.SectionAreaSummary();
    for (int i = 0; i < Sizing.Framework().Points().Count(); ++i) Sizing.Framework().Points().GetPoint(i);
    for (int i = 0; i < Sizing.Framework().Edges().Count(); ++i) Sizing.Framework().Edges().GetEdge(i);
  });
  return 0;
}
