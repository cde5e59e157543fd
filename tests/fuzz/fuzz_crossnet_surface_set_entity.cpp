// A document's surface unions, groups and loft fits with the curves and surfaces they name: each
// "[TCNSurfaceCombination]", "[TCNSurfaceGroup]", "[TCNSurfaceLoftFit]", "[TCNSurface]" or
// "[TCNCurve]" line starts an entity's block (the node block, then the entity's key lines up to
// the first line without a key). The entities go into one list, so that names resolve in any
// order; the references are validated and every block is written back. Nothing generates.
#include <sstream>

#include "FuzzEntityList.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/entities/GCNSurfaceCombination.h"
#include "crossnet/entities/GCNSurfaceGroup.h"
#include "crossnet/entities/GCNSurfaceLoftFit.h"

using namespace hulvane;

namespace {

constexpr int FuzzSurfaceSetEntityLimit = 12;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream In(fuzz::InputText(Data, Size));
  const fuzz::TQuietConsole Quiet;
  TGeometryList List;
  fuzz::ReadEntities(In, List, FuzzSurfaceSetEntityLimit,
                     {{"[TCNSurfaceCombination]", fuzz::MakeEntity<TGeoCNSurfaceCombination>},
                      {"[TCNSurfaceGroup]", fuzz::MakeEntity<TGeoCNSurfaceGroup>},
                      {"[TCNSurfaceLoftFit]", fuzz::MakeEntity<TGeoCNSurfaceLoftFit>},
                      {"[TCNSurface]", fuzz::MakeEntity<TGeoCNSurface>},
                      {"[TCNCurve]", fuzz::MakeEntity<TGeoCNCurve>}});
  for (int I = 0; I < List.Count(); ++I)
    if (auto* Set = dynamic_cast<TGeoCNSurfaceSet*>(List.GetObject(I)))
      fuzz::Answer([&] {
        Set->SetNode().ValidateReferences();
        Set->GetChildCount();
      });
  fuzz::SaveEntities(List);
  return 0;
}
