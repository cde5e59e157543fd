// The B-spline surface list entity's ".geo" block after its header line: the patch count and each
// patch's block, then the key lines up to the first line without a key; read, every patch's knots
// rebuilt, then written back.
#include "FuzzSupport.h"
#include "entities/surfaces/GeoBSurfList.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TGeoBSurfList List;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    List.Load(In);
    for (int I = 0; I < List.SurfList().Count(); ++I) List.SurfList().GetSurface(I)->CalcKnots();
    std::ostringstream Out;
    List.Save(Out);
  });
  return 0;
}
