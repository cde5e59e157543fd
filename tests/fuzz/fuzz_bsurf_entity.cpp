// The B-spline surface entity's ".geo" block after its header line: the surface's block (knot
// type, knot vectors, orders, net), then the key lines up to the first line without a key; read,
// its knots rebuilt, then written back.
#include "FuzzSupport.h"
#include "entities/surfaces/GeoBSurf.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TGeoBSurf Surface;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Surface.Load(In);
    Surface.Surface().CalcKnots();
    std::ostringstream Out;
    Surface.Save(Out);
  });
  return 0;
}
