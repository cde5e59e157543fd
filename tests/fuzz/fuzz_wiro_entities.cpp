// A document of constraint-driven curve and surface entities and earlier curve blocks: each
// "[TWiroCurve]", "[TWiroSurface]", "[TWiroHull]" or "[TCurve]" line starts an entity's block. The entities go
// into one list, so that offsets and surfaces find their curves by name in any order; the list
// updates, every block is written back, then the first entity is deleted (its dependants let go
// of it) and the rest update and are written again.
#include <sstream>

#include "FuzzEntityList.h"
#include "hullgen/parametric/entities/GeoWiroCurve.h"
#include "hullgen/parametric/entities/GeoWiroHull.h"
#include "hullgen/parametric/entities/GeoWiroSurface.h"

using namespace hulvane;

namespace {

// Enough entities for chains of offsets and a surface or two over them.
constexpr int FuzzWiroEntityLimit = 10;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream In(fuzz::InputText(Data, Size));
  const fuzz::TQuietConsole Quiet;
  TGeometryList List;
  fuzz::ReadEntities(In, List, FuzzWiroEntityLimit,
                     {{"[TWiroCurve]", fuzz::MakeEntity<TGeoWiroCurve>},
                      {"[TWiroSurface]", fuzz::MakeEntity<TGeoWiroSurface>},
                      {"[TWiroHull]", fuzz::MakeEntity<TGeoWiroHull>},
                      {"[TCurve]", fuzz::MakeEntity<TGeoOldCurveLoader>}},
                     fuzz::TEntityRead::BeforeAdding);
  fuzz::UpdateEntities(List);
  fuzz::SaveEntities(List);
  fuzz::Answer([&] {
    if (List.Count() > 0) List.Delete(0);
  });
  fuzz::UpdateEntities(List);
  fuzz::SaveEntities(List);
  return 0;
}
