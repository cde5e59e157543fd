// A document's loft generation and curve entities: each "[TCNMonohullGenerator]" or "[TCNCurve]"
// line starts an entity's block (the generator's or the curve's block, then the entity's key
// lines, the generator's targets and sequences among them, up to the first line without a key).
// The entities go into one list, so that the generators name their curves in any order; then the
// generators generate (when their curves and stations are few enough to make that cheap), their
// section area data is gathered, and every block is written back.
#include <memory>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "crossnet/entities/GCNCurve.h"
#include "foundation/Console.h"
#include "foundation/ZtWinTools.h"
#include "hullgen/monohull/GCNLoftGeneration.h"
#include "model/GeometryList.h"

using namespace hulvane;

namespace {

constexpr int FuzzLoftGenEntityLimit = 16;
// Generation cuts every station with every curve: a handful shows every path.
constexpr int FuzzLoftGenStationLimit = 64;

int FuzzLoftGenStations(TCNMonohullGenerator& AGenerator) {
  return AGenerator.SectionIntersects().Count() + AGenerator.WaterlineIntersects().Count() +
         AGenerator.ButtockIntersects().Count() + AGenerator.GenerationSectionIntersects().Count();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream In(fuzz::InputText(Data, Size));
  const TConsoleProcedure Previous = GlobalConsole->WritelnProc();
  GlobalConsole->SetWritelnProc([](const std::string&) {});
  TGeometryList List;
  fuzz::Answer([&] {
    std::string Line;
    while (List.Count() < FuzzLoftGenEntityLimit && std::getline(In, Line)) {
      const std::string Tag = Trim(Line);
      std::unique_ptr<TGeometry> Entity;
      if (SameText(Tag, "[TCNMonohullGenerator]"))
        Entity = std::make_unique<TGeoCNLoftGeneration>();
      else if (SameText(Tag, "[TCNCurve]"))
        Entity = std::make_unique<TGeoCNCurve>();
      else
        continue;
      TGeometry* Added = List.Add(std::move(Entity));
      Added->Load(In);
    }
  });
  for (int I = 0; I < List.Count(); ++I) {
    auto* Generation = dynamic_cast<TGeoCNLoftGeneration*>(List.GetObject(I));
    if (Generation == nullptr || FuzzLoftGenStations(Generation->Generator()) > FuzzLoftGenStationLimit) continue;
    fuzz::Answer([&] {
      // A failed generation is kept as the entity's message, never raised here.
      Generation->GenerationError();
      TSectionAreaGraphData Graph = Generation->SectionAreaGraphData();
    });
  }
  fuzz::Answer([&] {
    std::ostringstream Out;
    for (int I = 0; I < List.Count(); ++I) List.GetObject(I)->Save(Out);
  });
  GlobalConsole->SetWritelnProc(Previous);
  return 0;
}
