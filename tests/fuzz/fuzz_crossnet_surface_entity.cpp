// A document of Crossnet curve and surface entities: each "[TCNCurve]" or "[TCNSurface]" line
// starts an entity's block (the node block, then the display keys up to the first line without a
// key). The entities go into one list, so that the surfaces find their curves (and curves that
// name a surface) by name, then the list updates, which generates and checks every surface, and
// every block is written back.
#include <memory>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNSurface.h"
#include "foundation/Console.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryList.h"

using namespace hulvane;

namespace {

// A few entities are enough to reach every kind of reference between them and a few faces.
constexpr int FuzzSurfaceEntityLimit = 10;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream In(fuzz::InputText(Data, Size));
  // The generation's console lines are not what is tested.
  const TConsoleProcedure Previous = GlobalConsole->WritelnProc();
  GlobalConsole->SetWritelnProc([](const std::string&) {});
  TGeometryList List;
  fuzz::Answer([&] {
    std::string Line;
    while (List.Count() < FuzzSurfaceEntityLimit && std::getline(In, Line)) {
      const std::string Header = Trim(Line);
      std::unique_ptr<TGeometry> Entity;
      if (SameText(Header, "[TCNCurve]"))
        Entity = std::make_unique<TGeoCNCurve>();
      else if (SameText(Header, "[TCNSurface]"))
        Entity = std::make_unique<TGeoCNSurface>();
      else
        continue;
      Entity->Load(In);
      List.Add(std::move(Entity));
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
  GlobalConsole->SetWritelnProc(Previous);
  return 0;
}
