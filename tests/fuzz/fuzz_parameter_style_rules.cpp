// The parameter grid's style rules file, read and written back.
#include "FuzzSupport.h"
#include "controls/ZtParameterGridModel.h"

#include <sstream>

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  TZtParameterGridModel Grid;
  fuzz::Answer([&] {
    std::istringstream In(Text);
    Grid.StyleRules().LoadFromXML(In);
    std::ostringstream Out;
    Grid.StyleRules().SaveToXML(Out);
    TZtParameterGridModel Again;
    // The second model reads what the first one wrote, so the writer's output goes through the
    // reader too.
    std::istringstream Back(Out.str());
    Again.StyleRules().LoadFromXML(Back);
    for (int32_t I = 0; I < Again.StyleRules().Count(); ++I) {
      const auto* R = Again.StyleRules().GetItem(I);
      // Each rule that survived the round trip is matched against its own hints; the result is
      // dropped, since only the matching itself is exercised.
      R->MatchRule(R->Hints(), seTextColor);
    }
  });
  return 0;
}
