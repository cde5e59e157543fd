// The developable surface's own file (two B-spline blocks and the surface block), read; a surface
// of small curves is also generated, unrolled and written again.
#include "FuzzSupport.h"
#include "entities/surfaces/DevelopableSurface.h"
#include "kernel/BSpline.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    auto Surface = LoadDevelopableSurfaceFromStream(In);
    if (!Surface) return;
    std::ostringstream Out;
    Surface->WriteToStream(Out);
    if (Surface->Curve1()->Count() <= 12 && Surface->Curve2()->Count() <= 12) {
      TDevelopableSurface Generated;
      Generated.Assign(*Surface);
      Generated.Undevelop();
    }
  });
  return 0;
}
