// The yacht resistance analysis' settings block with the entities it names (a hull as a polygon
// list, a keel or rudder as a polyline): read into one list, updated, recalculated with every
// keel and rudder value read, written back.
#include "FuzzEntityList.h"
#include "analysis/GDelftSeries.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPline.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::TQuietConsole Quiet;
  TGeometryList List;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::ReadEntities(In, List, 8,
                     {{"[TPolygonList]", fuzz::MakeEntity<TGeoPGonlist>},
                      {"[TPolyline]", fuzz::MakeEntity<TGeoPline>},
                      {"[TDataAssociation]", fuzz::MakeEntity<TGeoDelftSeries>}},
                     // An association without its hull is purged when added: read first, as the
                     // document reader does.
                     fuzz::TEntityRead::BeforeAdding);
  fuzz::UpdateEntities(List);
  fuzz::Answer([&] {
    for (int I = 0; I < List.Count(); ++I)
      if (auto* Series = dynamic_cast<TGeoDelftSeries*>(List.GetObject(I))) {
        Series->Recalculate();
        (void)Series->KeelDraught();
        (void)Series->KeelMeanChord();
        (void)Series->RudderMeanChord();
        std::vector<std::string> Names;
        Series->EnumerateAreaGeometry(Names);
      }
  });
  fuzz::SaveEntities(List);
  return 0;
}
