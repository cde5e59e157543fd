// A document's surface unions, groups and loft fits with the curves and surfaces they name: each
// "[TCNSurfaceCombination]", "[TCNSurfaceGroup]", "[TCNSurfaceLoftFit]", "[TCNSurface]" or
// "[TCNCurve]" line starts an entity's block (the node block, then the entity's key lines up to
// the first line without a key). The entities go into one list, so that names resolve in any
// order; the references are validated and every block is written back. Nothing generates.
#include <memory>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/entities/GCNSurfaceCombination.h"
#include "crossnet/entities/GCNSurfaceGroup.h"
#include "crossnet/entities/GCNSurfaceLoftFit.h"
#include "foundation/Console.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryList.h"

using namespace hulvane;

namespace {

constexpr int FuzzSurfaceSetEntityLimit = 12;

std::unique_ptr<TGeometry> FuzzSurfaceSetEntity(const std::string& ATag) {
  if (SameText(ATag, "[TCNSurfaceCombination]")) return std::make_unique<TGeoCNSurfaceCombination>();
  if (SameText(ATag, "[TCNSurfaceGroup]")) return std::make_unique<TGeoCNSurfaceGroup>();
  if (SameText(ATag, "[TCNSurfaceLoftFit]")) return std::make_unique<TGeoCNSurfaceLoftFit>();
  if (SameText(ATag, "[TCNSurface]")) return std::make_unique<TGeoCNSurface>();
  if (SameText(ATag, "[TCNCurve]")) return std::make_unique<TGeoCNCurve>();
  return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream In(fuzz::InputText(Data, Size));
  const TConsoleProcedure Previous = GlobalConsole->WritelnProc();
  GlobalConsole->SetWritelnProc([](const std::string&) {});
  TGeometryList List;
  fuzz::Answer([&] {
    std::string Line;
    while (List.Count() < FuzzSurfaceSetEntityLimit && std::getline(In, Line)) {
      std::unique_ptr<TGeometry> Entity = FuzzSurfaceSetEntity(Trim(Line));
      if (!Entity) continue;
      TGeometry* Added = List.Add(std::move(Entity));
      Added->Load(In);
    }
  });
  for (int I = 0; I < List.Count(); ++I)
    if (auto* Set = dynamic_cast<TGeoCNSurfaceSet*>(List.GetObject(I)))
      fuzz::Answer([&] {
        Set->SetNode().ValidateReferences();
        Set->GetChildCount();
      });
  fuzz::Answer([&] {
    std::ostringstream Out;
    for (int I = 0; I < List.Count(); ++I) List.GetObject(I)->Save(Out);
  });
  GlobalConsole->SetWritelnProc(Previous);
  return 0;
}
