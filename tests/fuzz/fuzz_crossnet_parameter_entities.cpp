// A document's Crossnet parameter and topology point entities: each "[TCNParameter]" or
// "[TCNTopologyPoint]" line starts an entity's block. The entities go into one list, so that the
// points' formulas name the parameters and each other (in a circle included); then every point
// is evaluated, drawn into its bounds and every block is written back.
#include <sstream>

#include "FuzzEntityList.h"
#include "crossnet/entities/GCNParameter.h"
#include "crossnet/entities/GCNTopologyPoint.h"

using namespace hulvane;

namespace {

constexpr int FuzzParameterEntityLimit = 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream In(fuzz::InputText(Data, Size));
  TGeometryList List;
  fuzz::ReadEntities(In, List, FuzzParameterEntityLimit,
                     {{"[TCNParameter]", fuzz::MakeEntity<TGeoCNParameter>},
                      {"[TCNTopologyPoint]", fuzz::MakeEntity<TGeoCNTopologyPoint>}});
  for (int I = 0; I < List.Count(); ++I) {
    if (auto* Point = dynamic_cast<TGeoCNTopologyPoint*>(List.GetObject(I))) {
      fuzz::Answer([&] { Point->Point().Position(); });
      fuzz::Answer([&] { Point->BoundsBox(); });
    }
  }
  fuzz::SaveEntities(List);
  return 0;
}
