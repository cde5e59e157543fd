// A document's loft generation and curve entities: each "[TCNMonohullGenerator]" or "[TCNCurve]"
// line starts an entity's block (the generator's or the curve's block, then the entity's key
// lines, the generator's targets and sequences among them, up to the first line without a key).
// The entities go into one list, so that the generators name their curves in any order; then the
// generators generate (when their curves and stations are few enough to make that cheap), their
// section area data is gathered, and every block is written back.
// A whole hull generated to its section area curve takes a second or more in the sanitizer build,
// and a multiple of it when the generator makes the hull again to follow its curve; beside other
// tests the processor time nearly doubles. The seed of a hull, the closed small ship at 4.5 m,
// follows its curve at the first try: about 1.2 s (at 3.5 m 3.0 s alone and 5.7 s beside other
// tests, at its design draught of 2.5 m 3.9 s alone, against the replay's five):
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
