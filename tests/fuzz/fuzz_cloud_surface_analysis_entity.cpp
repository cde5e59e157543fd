// The cloud/surface comparison's block beside a dataset block: its references, the enumerations
// read with or without their prefix, numbers, colours and flags; read, updated (both references
// resolved by name), analysed when they resolve, and written back.
#include "FuzzEntityList.h"
#include "pointcloud/TempFiles.h"
#include "pointcloud/entities/GeoCloudSurfaceAnalysis.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::TQuietConsole Quiet;
  TTempFileManagerScope TempFiles;
  TGeometryList List;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::ReadEntities(In, List, 8,
                     {{"[TCloudPointsDataset]", fuzz::MakeEntity<TGeoCloudPoints>},
                      {"[TCloudSurfaceAnalysis]", fuzz::MakeEntity<TGeoCloudSurfaceAnalysis>}},
                     fuzz::TEntityRead::BeforeAdding);
  fuzz::UpdateEntities(List);
  fuzz::Answer([&] {
    for (int I = 0; I < List.Count(); ++I)
      if (auto* A = dynamic_cast<TGeoCloudSurfaceAnalysis*>(List.GetObject(I))) {
        A->Analyse();
        A->GenerateStatistics();
      }
  });
  fuzz::SaveEntities(List);
  return 0;
}
