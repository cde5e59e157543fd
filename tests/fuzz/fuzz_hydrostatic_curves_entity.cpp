// The hydrostatic tables' settings block after its header line: key lines to an empty line, the
// chart page lines counted by "ChartPages="; read, its sets walked, written back and read again.
#include "FuzzSupport.h"
#include "analysis/HydroTable.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TGeoHydrostaticCurves Curves;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Curves.Load(In);
    for (int I = 0; I < Curves.ChartOptions().Count(); ++I) (void)Curves.ChartOptions().GetOptions(I);
    (void)Curves.Draughts();
    std::ostringstream Out;
    Curves.Save(Out);
    TGeoHydrostaticCurves Again;
    std::istringstream Back(Out.str().substr(Out.str().find('\n') + 1));
    Again.Load(Back);
  });
  return 0;
}
