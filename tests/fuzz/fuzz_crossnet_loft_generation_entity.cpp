// A document's loft generation and curve entities: each "[TCNMonohullGenerator]" or "[TCNCurve]"
// line starts an entity's block (the generator's or the curve's block, then the entity's key
// lines, the generator's targets and sequences among them, up to the first line without a key).
// The entities go into one list, so that the generators name their curves in any order; then the
// generators generate (when their curves and stations are few enough to make that cheap), their
// section area data is gathered, and every block is written back.
// A whole hull generated to its section area curve takes one to three seconds in the sanitizer
// build, more as the generator makes it again to follow its curve: the seed of a hull, the closed
// small ship at 3.5 m, takes about three (at its design draught of 2.5 m, where the hull is made
// again more often, about four of the five the replay allows, and more on a busy machine):
// Fuzz time limit: 15 s
#include <sstream>

#include "FuzzEntityList.h"
#include "crossnet/entities/GCNCurve.h"
#include "hullgen/monohull/GCNLoftGeneration.h"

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
  const fuzz::TQuietConsole Quiet;
  TGeometryList List;
  fuzz::ReadEntities(In, List, FuzzLoftGenEntityLimit,
                     {{"[TCNMonohullGenerator]", fuzz::MakeEntity<TGeoCNLoftGeneration>},
                      {"[TCNCurve]", fuzz::MakeEntity<TGeoCNCurve>}});
  for (int I = 0; I < List.Count(); ++I) {
    auto* Generation = dynamic_cast<TGeoCNLoftGeneration*>(List.GetObject(I));
    if (Generation == nullptr || FuzzLoftGenStations(Generation->Generator()) > FuzzLoftGenStationLimit) continue;
    fuzz::Answer([&] {
      // A failed generation is kept as the entity's message, never raised here.
      Generation->GenerationError();
      TSectionAreaGraphData Graph = Generation->SectionAreaGraphData();
    });
  }
  fuzz::SaveEntities(List);
  return 0;
}
