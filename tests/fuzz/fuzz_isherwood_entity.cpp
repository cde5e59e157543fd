// The windage settings block after its header line, read by position: masts, perimeter, the
// perimeter polyline's name, the element count and that many element lines; then the
// coefficients computed and the block written back.
#include "FuzzSupport.h"
#include "analysis/GIsherwood.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  auto Entity = std::make_unique<TGeoIsherwood>();
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Entity->Load(In);
    for (int I = 0; I < Entity->Elements().Count(); ++I) {
      TGeoIsherwoodElement& Element = Entity->Elements().GetElement(I);
      (void)Element.Name();
      (void)Element.Area();
      Element.SetElementTypeAsString("Lateral Superstructure");
    }
    (void)Entity->LateralPerimeter();
    Entity->CalculateCoefficients();
    std::ostringstream Out;
    Entity->Save(Out);
  });
  return 0;
}
