// The point-cloud section's block beside a dataset block: its dataset name, plane, route and fit
// settings; read, updated (the section is cut again when its dataset resolves) and written back.
#include "FuzzEntityList.h"
#include "pointcloud/TempFiles.h"
#include "pointcloud/entities/GeoCloudPoints.h"
#include "pointcloud/entities/GeoCloudSection.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::TQuietConsole Quiet;
  TTempFileManagerScope TempFiles;
  TGeometryList List;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::ReadEntities(In, List, 8,
                     {{"[TCloudPointsDataset]", fuzz::MakeEntity<TGeoCloudPoints>},
                      {"[TCloudPointsSection]", fuzz::MakeEntity<TGeoCloudSection>}},
                     fuzz::TEntityRead::BeforeAdding);
  fuzz::UpdateEntities(List);
  fuzz::SaveEntities(List);
  return 0;
}
