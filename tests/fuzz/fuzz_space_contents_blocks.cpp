// The document blocks of the material library, the space arrangement and a damage case, read into
// a document that holds two spaces and the library, then used (contents, gravities, floodwater,
// the floodwater table) and saved and read again. The first byte picks the block.
#include <memory>
#include <sstream>

#include "FuzzSupport.h"
#include "controls/ZtGrid.h"
#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoBox.h"
#include "kernel/Box.h"
#include "model/GeometryList.h"
#include "spaces/GeoDamageCase.h"
#include "spaces/GeoMaterials.h"
#include "spaces/GeoSpaceArrangement.h"

using namespace hulvane;

namespace {

void AddSpace(TGeometryList& AList, const char* AName, const TMaxMin& ABox) {
  auto Box = std::make_unique<TGeoBox>();
  Box->Box().SetSize(ABox);
  Box->SetName(AName);
  AList.Add(std::move(Box));
}

// Picks the calls by the entity's run-time type; one of another class is left alone. The results
// are thrown away, as only running the calculations matters here.
void Use(TGeometry& AEntity) {
  if (auto* Materials = dynamic_cast<TGeoMaterials*>(&AEntity)) {
    TGeoMaterialList List;
    Materials->Enumerate(List, {meName, meDensity, meSpecificGravity, meDescription});
    (void)Materials->ClipboardTable();
  } else if (auto* Arrangement = dynamic_cast<TGeoSpaceArrangement*>(&AEntity)) {
    for (int I = 0; I < Arrangement->Count(); ++I) {
      TGeoSpaceInformation* R = Arrangement->GetSpaceInformation(I);
      (void)R->Contents();
      (void)R->ContentsSpecificGravity();
      (void)R->Space();
    }
  } else if (auto* Case = dynamic_cast<TGeoDamageCase*>(&AEntity)) {
    (void)Case->DamageCondition()->Damage({{0, 0, 1}, 1.5});
    TZtGridBase Grid;
    Case->EnumerateVolumes({{0, 0, 1}, 1.5}, Grid);
    (void)Case->BoundsBox();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // A static initialiser runs once per process, so the classes are registered on the first input
  // only.
  static const bool Registered = [] {
    RegisterCurveEntityClasses();
    RegisterSpaceContentsClasses();
    return true;
  }();
  (void)Registered;
  // The first byte is read below, and Size - 1 would wrap round to a huge length for an empty
  // input.
  if (Size == 0) return 0;
  TGeometryList List;
  // The upper limits come before the lower ones: Hold runs from 0 to 10, -3 to 3 and 0 to 3.
  AddSpace(List, "Hold", {10, 3, 3, 0, -3, 0});
  AddSpace(List, "Tank", {16, 3, 2.5, 12, 1, 0.5});
  TGeoMaterials::Materials(List);
  std::unique_ptr<TGeometry> Entity;
  // The remainder lets any byte pick a block, and a text digit works too: '0' is 48 and gives 0,
  // '1' gives 1, '2' gives 2.
  switch (Data[0] % 3) {
  case 0: Entity = std::make_unique<TGeoMaterials>(); break;
  case 1: Entity = std::make_unique<TGeoSpaceArrangement>(); break;
  default: Entity = std::make_unique<TGeoDamageCase>(); break;
  }
  std::istringstream In(fuzz::InputText(Data + 1, Size - 1));
  fuzz::Answer([&] {
    Entity->Load(In);
    // The list takes ownership and Entity is empty from here on, so the rest goes through the
    // returned pointer; a null one ends the run.
    TGeometry* Added = List.Add(std::move(Entity));
    if (Added == nullptr) return;
    Use(*Added);
    std::ostringstream Out;
    Added->Save(Out);
    // A new list without Hold or Tank, so the saved block is read where those spaces are absent.
    TGeometryList Back;
    std::istringstream Again(Out.str());
    Back.ReadDataFromFile(Again);
  });
  return 0;
}
