// A document's initial-sizing entities: each "[TCNMonohullInitialSizing]" line starts an entity's
// block (the node block, then the colour, visibility and mirroring lines up to the first line
// without a key); the entities generate, are measured and copied, and every block is written back.
// A few entities each generating a hull form take some seconds in the fuzz build (the seed of two
// blocks does):
// Fuzz time limit: 10 s
#include <sstream>

#include "FuzzEntityList.h"
#include "hullgen/monohull/GCNMonohullInitialSizing.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream In(fuzz::InputText(Data, Size));
  const fuzz::TQuietConsole Quiet;
  TGeometryList List;
  fuzz::ReadEntities(In, List, 8, {{"[TCNMonohullInitialSizing]", fuzz::MakeEntity<TGeoCNMonohullInitialSizing>}});
  for (int I = 0; I < List.Count(); ++I) {
    auto* Entity = dynamic_cast<TGeoCNMonohullInitialSizing*>(List.GetObject(I));
    if (Entity == nullptr) continue;
    fuzz::Answer([&] {
      Entity->BoundsBox();
      std::unique_ptr<TGeometry> Copy = Entity->Copy();
    });
  }
  fuzz::SaveEntities(List);
  return 0;
}
