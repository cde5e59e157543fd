// The point-cloud visualisation's block beside a dataset block: its dataset name, count, clip box,
// colour settings and the shared keys; read, updated (its sample rebuilt when its dataset
// resolves) and written back.
#include "FuzzEntityList.h"
#include "pointcloud/TempFiles.h"
#include "pointcloud/entities/GeoCloudVisualisation.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::TQuietConsole Quiet;
  TTempFileManagerScope TempFiles;
  TGeometryList List;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::ReadEntities(In, List, 8,
                     {{"[TCloudPointsDataset]", fuzz::MakeEntity<TGeoCloudPoints>},
                      {"[TCloudPointVisualisation]", fuzz::MakeEntity<TGeoCloudVisualisation>}},
                     fuzz::TEntityRead::BeforeAdding);
  fuzz::UpdateEntities(List);
  fuzz::Answer([&] {
    for (int I = 0; I < List.Count(); ++I)
      if (auto* V = dynamic_cast<TGeoCloudVisualisation*>(List.GetObject(I))) {
        (void)V->CanSampleVisualisation();
        (void)V->ResetClipBound(3);
        V->GenerateVisualisation();
      }
  });
  fuzz::SaveEntities(List);
  return 0;
}
