// A document's Crossnet parameter and topology point entities: each "[TCNParameter]" or
// "[TCNTopologyPoint]" line starts an entity's block. The entities go into one list, so that the
// points' formulas name the parameters and each other (in a circle included); then every point
// is evaluated, drawn into its bounds and every block is written back.
#include <memory>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "crossnet/entities/GCNParameter.h"
#include "crossnet/entities/GCNTopologyPoint.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryList.h"

using namespace hulvane;

namespace {

constexpr int FuzzParameterEntityLimit = 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream In(fuzz::InputText(Data, Size));
  TGeometryList List;
  fuzz::Answer([&] {
    std::string Line;
    while (List.Count() < FuzzParameterEntityLimit && std::getline(In, Line)) {
      const std::string Header = Trim(Line);
      std::unique_ptr<TGeometry> Entity;
      if (SameText(Header, "[TCNParameter]"))
        Entity = std::make_unique<TGeoCNParameter>();
      else if (SameText(Header, "[TCNTopologyPoint]"))
        Entity = std::make_unique<TGeoCNTopologyPoint>();
      else
        continue;
      TGeometry* Added = List.Add(std::move(Entity));
      Added->Load(In);
    }
  });
  for (int I = 0; I < List.Count(); ++I) {
    if (auto* Point = dynamic_cast<TGeoCNTopologyPoint*>(List.GetObject(I))) {
      fuzz::Answer([&] { Point->Point().Position(); });
      fuzz::Answer([&] { Point->BoundsBox(); });
    }
  }
  fuzz::Answer([&] {
    std::ostringstream Out;
    for (int I = 0; I < List.Count(); ++I) List.GetObject(I)->Save(Out);
  });
  return 0;
}
