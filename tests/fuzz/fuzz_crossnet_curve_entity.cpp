// A document's Crossnet curve entities: each "[TCNCurve]" line starts an entity's block (the
// node block, then display keys up to the first line without a key). The entities go into one
// list, so that their beads and vertex references name each other in any order (themselves and
// each other in a circle included), then the list updates and every block is written back.
#include <sstream>

#include "FuzzEntityList.h"
#include "crossnet/entities/GCNCurve.h"

using namespace hulvane;

namespace {

// A few entities are enough to reach every kind of reference between them.
constexpr int FuzzCurveEntityLimit = 8;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream In(fuzz::InputText(Data, Size));
  TGeometryList List;
  fuzz::ReadEntities(In, List, FuzzCurveEntityLimit, {{"[TCNCurve]", fuzz::MakeEntity<TGeoCNCurve>}},
                     fuzz::TEntityRead::BeforeAdding);
  fuzz::UpdateEntities(List);
  fuzz::SaveEntities(List);
  return 0;
}
