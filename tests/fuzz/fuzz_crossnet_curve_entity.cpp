// A document's Crossnet curve entities: each "[TCNCurve]" line starts an entity's block (the
// node block, then display keys up to the first line without a key). The entities go into one
// list, so that their beads and vertex references name each other in any order (themselves and
// each other in a circle included), then the list updates and every block is written back.
#include <memory>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "crossnet/entities/GCNCurve.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryList.h"

using namespace hulvane;

namespace {

// A few entities are enough to reach every kind of reference between them.
constexpr int FuzzCurveEntityLimit = 8;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream In(fuzz::InputText(Data, Size));
  TGeometryList List;
  fuzz::Answer([&] {
    std::string Line;
    while (List.Count() < FuzzCurveEntityLimit && std::getline(In, Line)) {
      if (!SameText(Trim(Line), "[TCNCurve]")) continue;
      auto Curve = std::make_unique<TGeoCNCurve>();
      Curve->Load(In);
      List.Add(std::move(Curve));
    }
  });
  fuzz::Answer([&] {
    List.BeginUpdate({});
    List.EndUpdate(false);
  });
  fuzz::Answer([&] {
    std::ostringstream Out;
    for (int I = 0; I < List.Count(); ++I) List.GetObject(I)->Save(Out);
  });
  return 0;
}
