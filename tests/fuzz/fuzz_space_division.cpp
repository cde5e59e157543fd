// A deck's, a longitudinal and a transverse bulkhead's text block, read, written and read again,
// and their extents and profile taken from what was read. The first byte picks the kind; the
// document offers one entity name and a frame table.
#include "FuzzSupport.h"
#include "entities/curves/Frames.h"
#include "kernel/Curve.h"
#include "model/GeometryList.h"
#include "spaces/GeoSpaceDivision.h"
#include "spaces/SpaceDivision.h"

using namespace hulvane;

namespace {

class TFuzzSpaceManager : public ISpaceManager {
public:
  TFuzzSpaceManager() { Frames.SetAsString("0 0.6"); }
  void DivisionUpdated(TSpaceDivision*) override {}
  void ResolveText(const std::string& AName, std::string& AText, uint8_t& AKind) override {
    AText = AName;
    AKind = 1;
  }
  bool FindReference(const std::string& AName, TObject*& AObject) override {
    if (AName != "HULL") return false;
    AObject = &Found;
    return true;
  }
  void GetExtents(TMaxMin& AExtents) override { AExtents = {20, 5, 4, -2, -5, -1}; }
  TFrames* GetFrames() override { return &Frames; }
  TObject Found;
  TFrames Frames;
};

std::unique_ptr<TGeoSpaceDivision> MakeEntity(uint8_t AKind) {
  switch (AKind % 3) {
  case 0: return std::make_unique<TGeoDeckDivision>();
  case 1: return std::make_unique<TGeoLongitudinalDivision>();
  default: return std::make_unique<TGeoTransverseDivision>();
  }
}

std::unique_ptr<TSpaceDivision> MakeKind(uint8_t AKind) {
  switch (AKind % 3) {
  case 0: return std::make_unique<TSpaceDeckSurface>();
  case 1: return std::make_unique<TSpaceLongitudinalSurface>();
  default: return std::make_unique<TSpaceTransverseSurface>();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  TFuzzSpaceManager Manager;
  auto Division = MakeKind(Data[0]);
  Division->SetManager(&Manager);
  std::istringstream In(fuzz::InputText(Data + 1, Size - 1));
  fuzz::Answer([&] {
    Division->ReadDataFromFile(In);
    std::ostringstream Out;
    Division->WriteDataToFile(Out);
    (void)Division->DefinitionSize();
    (void)Division->Shape().AsPolyline();
    (void)Division->HasFrameReference();
    auto Again = MakeKind(Data[0]);
    Again->SetManager(&Manager);
    std::istringstream Back(Out.str());
    std::string Header;
    std::getline(Back, Header);
    Again->ReadDataFromFile(Back);
  });
  // The same text as the block of a document entity: read, bound to a document, measured, saved.
  std::istringstream EntityIn(fuzz::InputText(Data + 1, Size - 1));
  fuzz::Answer([&] {
    TGeometryList List;
    TGeometry* Entity = List.Add(MakeEntity(Data[0]));
    Entity->Load(EntityIn);
    auto* Division = static_cast<TGeoSpaceDivision*>(Entity);
    (void)Division->Area();
    (void)Division->GetTreeName();
    std::ostringstream Out;
    Division->Save(Out);
  });
  return 0;
}
