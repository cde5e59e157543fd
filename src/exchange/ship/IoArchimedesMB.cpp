/*
 * Turns each appendage of a hull file into one polyline-list entity. The import loads the whole
 * file, converts it appendage by appendage through ArchimedesSections and commits the entities
 * together.
 */
#include "exchange/ship/IoArchimedesMB.h"

#include <utility>

#include "entities/curves/GeoPList.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "exchange/ship/ShipExchange.h"
#include "foundation/PlatformServices.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "model/GeometryList.h"
#include "model/GeometryTypes.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

std::unique_ptr<TPolylineList> ArchimedesSections(const TArchimedesAppendage& AAppendage) {
  auto List = std::make_unique<TPolylineList>();
  for (int I = 0; I < AAppendage.Count(); ++I) {
    const TArchimedesSection& Section = *AAppendage.GetSection(I);
    auto Line = std::make_unique<TPolyline>();
    for (int K = 0; K < Section.Count(); ++K) {
      const TArchimedesPoint& P = *Section.GetPoint(K);
      // The points of a section share one X, so each polyline lies in a plane across the X axis: a
      // section with FY = 12 and a point FX = 3, FZ = 1.5 gives (12, 3, 1.5).
      Line->Add(Section.FY, P.FX, P.FZ);
    }
    List->Add(std::move(Line));
  }
  return List;
}

void ImportArchimedesMB(const std::string& AFileName, TGeometryList& ADocument) {
  TDocumentUpdate Update(ADocument);
  const TBusyCursor Busy;
  TArchimedesMB Hull;
  // A load that raises leaves before the first entity is added and before the commit.
  Hull.LoadFromFile(AFileName);
  for (int I = 0; I < Hull.Count(); ++I) {
    auto Entity = std::make_unique<TGeoPList>();
    Entity->PolyList().Assign(*ArchimedesSections(*Hull.GetAppendage(I)));
    // The entity stands for what the file holds, even when it is empty or flat: the purge of empty
    // entities leaves it alone.
    TGeomStyles Styles = Entity->Style();
    // Added to the styles the entity already has, so its defaults are kept.
    Styles.Include(gsDoNotPurge);
    Entity->SetStyle(Styles);
    ADocument.Add(std::move(Entity));
  }
  Update.CommitSomething("ArchimedesMB import");
}

void InstallArchimedesMBFileInterfaces() {
  RegisterFileInterfaceEntry("ImportArchimedesMB",
                             [](const TFileInterfaceCall& C) { ImportArchimedesMB(C.FileName, C.Document); });
}

} // namespace hulvane
