// The resistance analysis' settings block after its header line: keys until an empty line, the
// appendage lines after their count; read, recalculated for its hull when there is one, written
// back.
#include "FuzzSupport.h"
#include "analysis/GHoltropMennen.h"
#include "model/GeometryList.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  auto Entity = std::make_unique<TGeoHoltropMennen>();
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Entity->Load(In);
    for (int I = 0; I < Entity->Appendages().Count(); ++I) (void)Entity->Appendages().GetAppendage(I).Area();
    Entity->PrepareAndEvaluate();
    std::ostringstream Out;
    Entity->Save(Out);
  });
  return 0;
}
