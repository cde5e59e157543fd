// The point-cloud dataset's block: its file name (a file that does not exist is kept, not
// opened), clip box, colour settings and the shared keys; read, updated and written back.
#include "FuzzEntityList.h"
#include "pointcloud/entities/GeoCloudPoints.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::TQuietConsole Quiet;
  TGeometryList List;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::ReadEntities(In, List, 8, {{"[TCloudPointsDataset]", fuzz::MakeEntity<TGeoCloudPoints>}},
                     fuzz::TEntityRead::BeforeAdding);
  fuzz::UpdateEntities(List);
  fuzz::Answer([&] {
    for (int I = 0; I < List.Count(); ++I)
      if (auto* Cloud = dynamic_cast<TGeoCloudPoints*>(List.GetObject(I))) {
        (void)Cloud->Filename();
        (void)Cloud->CanUpdateVisualisation();
      }
  });
  fuzz::SaveEntities(List);
  return 0;
}
