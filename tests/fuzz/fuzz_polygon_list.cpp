// The polygon list's text block, read, then floated as a face-mesh hull at Z = 0: the faces are cut
// into calculation sections and walked below the waterplane.
#include "FuzzSupport.h"
#include "hydrostatics/representation/HullRepresentations.h"
#include "kernel/PolygonList.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TPolygonList Faces;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] { Faces.ReadDataFromFile(In); });
  fuzz::Answer([&] {
    std::ostringstream Out;
    Faces.WriteDataToFile(Out);
  });
  // A handful of faces is enough to reach every branch of the cut; many make the run slow, not
  // more searching.
  if (Faces.Count() == 0 || Faces.Count() > 64) return 0;
  TPolygonRepresentation Hull(&Faces);
  fuzz::Answer([&] { Hull.EvaluateVolume({{0, 0, 1}, 0}); });
  return 0;
}
