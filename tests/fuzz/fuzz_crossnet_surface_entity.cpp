// A document of Crossnet curve and surface entities: each "[TCNCurve]" or "[TCNSurface]" line
// starts an entity's block (the node block, then the display keys up to the first line without a
// key). The entities go into one list, so that the surfaces find their curves (and curves that
// name a surface) by name, then the list updates, which generates and checks every surface, and
// every block is written back.
#include <sstream>

#include "FuzzEntityList.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNSurface.h"

using namespace hulvane;

namespace {

// A few entities are enough to reach every kind of reference between them and a few faces.
constexpr int FuzzSurfaceEntityLimit = 10;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream In(fuzz::InputText(Data, Size));
  const fuzz::TQuietConsole Quiet;
  TGeometryList List;
  fuzz::ReadEntities(In, List, FuzzSurfaceEntityLimit,
                     {{"[TCNCurve]", fuzz::MakeEntity<TGeoCNCurve>}, {"[TCNSurface]", fuzz::MakeEntity<TGeoCNSurface>}},
                     fuzz::TEntityRead::BeforeAdding);
  fuzz::UpdateEntities(List);
  fuzz::SaveEntities(List);
  return 0;
}
