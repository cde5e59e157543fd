// The weight estimate's block among the boxes and polylines its items name: the name, the four
// counts and that many item lines (quoted names, numbers or material texts, "evaluate"
// coordinates); then every item and total is evaluated, the items are renamed and edited, and
// the blocks are written back.
#include "FuzzEntityList.h"
#include "analysis/GWeight.h"
#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoPline.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::TQuietConsole Quiet;
  TGeometryList List;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::ReadEntities(In, List, 8,
                     {{"[TWeightEvaluation]", fuzz::MakeEntity<TGeoWeightEstimate>},
                      {"[TBox]", fuzz::MakeEntity<TGeoBox>},
                      {"[TPolyline]", fuzz::MakeEntity<TGeoPline>}},
                     fuzz::TEntityRead::BeforeAdding);
  fuzz::UpdateEntities(List);
  fuzz::Answer([&] {
    TGeoWeightEstimate* Estimate = TGeoWeightEstimate::Find(List);
    if (Estimate == nullptr) return;
    (void)Estimate->WeightSummary();
    TGeoWeightItems* Lists[] = {&Estimate->PointWeights(), &Estimate->AreaWeights(), &Estimate->VolumeWeights(),
                                &Estimate->StructuralWeights()};
    for (TGeoWeightItems* Items : Lists)
      for (int I = 0; I < Items->Count(); ++I) {
        TGeoWeightItem& Item = Items->GetItem(I);
        (void)Item.WeightSummary();
        (void)Item.ReferenceInfo();
        (void)Item.AsText();
      }
    for (int I = 0; I < Estimate->VolumeWeights().Count(); ++I) {
      auto& Item = Estimate->VolumeWeights().GetWeightItem(I);
      (void)Item.Density();
      Item.SetCopySymmetrical(true);
    }
    for (int I = 0; I < Estimate->StructuralWeights().Count(); ++I)
      (void)Estimate->StructuralWeights().GetWeightItem(I).Density();
    if (Estimate->PointWeights().Count() > 0) {
      auto& Point = Estimate->PointWeights().GetWeightItem(0);
      Point.SetX(1);
      Point.SetOverrideX(false);
      Point.SetName("Box");
    }
    Estimate->ForceRecalculate();
    (void)Estimate->WeightSummary();
  });
  fuzz::SaveEntities(List);
  return 0;
}
