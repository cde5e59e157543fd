// The polyline list's text block read as a set of sections, then summarised at Z = 0 as a
// section-based hull is.
#include "FuzzSupport.h"
#include "kernel/PolylineList.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TPolylineList Sections;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] { Sections.ReadDataFromFile(In); });
  if (Sections.Count() == 0) return 0;
  fuzz::Answer([&] {
    const TMPlane Waterplane{{0, 0, 1}, 0};
    Sections.CalculateSectionSummary(Waterplane);
    Sections.EvaluateVolume(Waterplane);
  });
  return 0;
}
