// A document's Crossnet lofting and curve entities: each "[TCNLofting]" or "[TCNCurve]" line
// starts an entity's block (the node block, then the entity's key lines up to the first line
// without a key). The entities go into one list, so that the lofts name their control and split
// curves in any order; then the lofts generate (when their stations are few enough to make that
// cheap) and every block is written back.
#include <memory>
#include <sstream>

#include "FuzzEntityList.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNLofting.h"

using namespace hulvane;

namespace {

constexpr int FuzzLoftingEntityLimit = 8;
// Generation cuts every station with every curve: a handful shows every path.
constexpr int FuzzLoftingStationLimit = 64;

int FuzzLoftingStations(TCNLofting& ALoft) {
  return ALoft.SectionIntersects().Count() + ALoft.WaterlineIntersects().Count() +
         ALoft.ButtockIntersects().Count();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream In(fuzz::InputText(Data, Size));
  const fuzz::TQuietConsole Quiet;
  TGeometryList List;
  fuzz::ReadEntities(In, List, FuzzLoftingEntityLimit,
                     {{"[TCNLofting]", fuzz::MakeEntity<TGeoCNLofting>},
                      {"[TCNCurve]", fuzz::MakeEntity<TGeoCNCurve>}});
  for (int I = 0; I < List.Count(); ++I) {
    auto* Loft = dynamic_cast<TGeoCNLofting*>(List.GetObject(I));
    if (Loft == nullptr || FuzzLoftingStations(Loft->Lofting()) > FuzzLoftingStationLimit) continue;
    fuzz::Answer([&] {
      Loft->Lofting().SectionCurves();
      std::unique_ptr<TPolyline> Section = Loft->Lofting().GenerateSection(1);
    });
  }
  fuzz::SaveEntities(List);
  return 0;
}
