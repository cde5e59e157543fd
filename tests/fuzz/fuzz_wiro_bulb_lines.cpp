// The bulb's eleven parameter lines, read onto a bulb placed on a small hull net, rebuilt, placed
// anew, written and read back; the net is drawn in between so that any length (huge, negative,
// not a number) reaches the layout and the placement.
#include "FuzzSupport.h"
#include "hullgen/parametric/WiroBulb.h"
#include "kernel/BSplineSurface.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TMesh Hull(4, 3);
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 3; ++J) {
      TRPoint P;
      P.X = 10.0 * I + J;
      P.Y = 2.0 - 0.5 * I;
      P.Z = 3.0 * J;
      Hull.SetPoint(I, J, P);
    }
  fuzz::Answer([&] {
    TWiroBulb Bulb(&Hull);
    std::istringstream In(fuzz::InputText(Data, Size));
    fuzz::Answer([&] { Bulb.ReadDataFromFile(In); });
    fuzz::Answer([&] { Bulb.BuildMesh(); });
    fuzz::Answer([&] { (void)Bulb.MaxMin(); });
    fuzz::Answer([&] { Bulb.HullSurfaceUpdate(); });
    std::ostringstream Out;
    Bulb.WriteDataToFile(Out);
    TWiroBulb Again(&Hull);
    std::istringstream Back(Out.str());
    fuzz::Answer([&] { Again.ReadDataFromFile(Back); });
    fuzz::Answer([&] { Again.HullSurfaceUpdate(); });
    auto Copy = Bulb.Copy();
    (void)Copy->X();
  });
  return 0;
}
