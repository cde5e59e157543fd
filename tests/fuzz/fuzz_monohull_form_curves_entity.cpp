// A document's form-curves entities: each "[TCNMonohullFormCurves]" line starts an entity's block
// (the node block, then the colour and visibility lines up to the first line without a key); the
// entities build their curves, are picked and copied, and every block is written back.
#include <sstream>

#include "FuzzEntityList.h"
#include "hullgen/monohull/GCNMonohullFormCurves.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream In(fuzz::InputText(Data, Size));
  const fuzz::TQuietConsole Quiet;
  TGeometryList List;
  fuzz::ReadEntities(In, List, 8, {{"[TCNMonohullFormCurves]", fuzz::MakeEntity<TGeoCNMonohullFormCurves>}});
  for (int I = 0; I < List.Count(); ++I) {
    auto* Entity = dynamic_cast<TGeoCNMonohullFormCurves*>(List.GetObject(I));
    if (Entity == nullptr) continue;
    fuzz::Answer([&] {
      Entity->FormCurves().Curves();
      Entity->BoundsBox();
      std::unique_ptr<TGeometry> Copy = Entity->Copy();
    });
  }
  fuzz::SaveEntities(List);
  return 0;
}
