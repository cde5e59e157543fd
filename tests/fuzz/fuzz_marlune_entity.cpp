// The marlune hull entity's document block: the generator's lines, then key lines up to the empty
// line that ends the block. Each "[TMarlune]" line starts an entity; the list updates (an entity
// that loads ungenerated generates there), the entities are written back, converted and exploded.
// Generating a whole hull, with the hydrostatics of up to four passes aimed at its targets, takes
// a second or two in the fuzz build (its seeds among them):
// Fuzz time limit: 5 s
#include <sstream>

#include "FuzzEntityList.h"
#include "hullgen/parametric/entities/GeoMarlune.h"
#include "hullgen/parametric/entities/HullGeneratorEntities.h"

using namespace hulvane;

namespace {

// A few entities: each may generate a hull.
constexpr int FuzzMarluneEntityLimit = 3;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream In(fuzz::InputText(Data, Size));
  const fuzz::TQuietConsole Quiet;
  RegisterHullGeneratorEntityClasses();
  TGeometryList List;
  fuzz::ReadEntities(In, List, FuzzMarluneEntityLimit, {{"[TMarlune]", fuzz::MakeEntity<TGeoMarlune>}},
                     fuzz::TEntityRead::BeforeAdding);
  fuzz::UpdateEntities(List);
  fuzz::SaveEntities(List);
  fuzz::Answer([&] {
    if (List.Count() > 0) static_cast<TGeoHullGenerator*>(List.GetObject(0))->ExplodeGenerationCurves();
  });
  fuzz::Answer([&] {
    if (List.Count() > 0)
      if (auto* E = dynamic_cast<TGeoHullGenerator*>(List.GetObject(0))) E->ConvertToMesh();
  });
  fuzz::SaveEntities(List);
  return 0;
}
