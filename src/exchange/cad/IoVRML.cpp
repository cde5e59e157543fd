/*
 * Moves polylines and polygon lists between a document and a VRML scene, with their names and
 * colours. Import loads the whole scene first and then makes one entity per element. Export asks
 * the document for its drawable data, builds a scene in memory and saves it as the last step, so
 * nothing is written when the query comes back empty.
 */
#include "exchange/cad/IoVRML.h"

#include <memory>

#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPline.h"
#include "exchange/cad/ImportUpdate.h"
#include "exchange/cad/VRMLFile.h"
#include "foundation/Exception.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "model/GeometryList.h"
#include "model/GeometryQuery.h"

namespace hulvane {

void ImportVRML(const std::string& AFileName, TGeometryList& AGeometry) {
  TImportUpdate Close(AGeometry);
  TVRMLFile Scene;
  // A load error leaves before the commit at the end and before the first entity is added.
  Scene.LoadFromFile(AFileName);
  for (int I = 0; I < Scene.Elements().Count(); ++I) {
    TVRMLElement* Element = Scene.Elements().GetElement(I);
    if (auto* Line = dynamic_cast<TVRMLPolyline*>(Element)) {
      auto Entity = std::make_unique<TGeoPline>();
      Entity->Polyline().Assign(Line->Polyline());
      Entity->SetName(Line->Name());
      TGeometry* Added = AGeometry.Add(std::move(Entity));
      // The entity was moved into the document, so the colour is set through the pointer that Add
      // returned, which may be null.
      if (Added) Added->SetColor(Line->Color());
    } else if (auto* Faces = dynamic_cast<TVRMLPolygons*>(Element)) {
      auto Entity = std::make_unique<TGeoPGonlist>();
      Faces->PolyMesh().AssignTo(Entity->PolygonList());
      Entity->SetName(Faces->Name());
      TGeometry* Added = AGeometry.Add(std::move(Entity));
      if (Added) Added->SetColor(Faces->Color());
    }
  }
  Close.CommitSomething("VRML import");
}

void ExportVRML(const std::string& AFileName, TGeometryList& AGeometry) {
  TGeometryQuery Query;
  Query.Purpose = gpExportData;
  Query.Formats = TGeometryFormats{gfPolyline, gfPolygons};
  AGeometry.Query(Query, false);
  if (Query.Count() == 0) throw Exception("nothing to export");
  TVRMLFile Scene;
  TVRMLCollection* Group = nullptr;
  for (int I = 0; I < Query.Count(); ++I) {
    const TGeometryQueryItem& Item = *Query.GetItem(I);
    // Looks one item ahead. For items of the entities A, A, B the first opens a group, the second
    // still goes into it and closes it, and B goes straight into the scene.
    const bool NextSameEntity = I + 1 < Query.Count() && Query.GetItem(I + 1)->Geometry() == Item.Geometry();
    if (Group == nullptr && NextSameEntity) {
      Group = Scene.AddCollection();
      Group->SetName(Item.Name());
    }
    TVRMLElements& Target = Group ? Group->Elements() : Scene.Elements();
    TVRMLElement* Element = nullptr;
    if (auto* Polygons = dynamic_cast<TPolygonList*>(Item.Data())) {
      auto* Faces = Target.AddPolygons(*Polygons);
      Faces->SetColor(Item.Color());
      Element = Faces;
    } else if (auto* Polyline = dynamic_cast<TPolyline*>(Item.Data())) {
      // A B-spline or a generated curve goes as the line it draws, not as its control points.
      const std::unique_ptr<TPolyline> Result = Polyline->ResultLine();
      auto* Line = Target.AddPolyline(Result ? *Result : *Polyline);
      Line->SetColor(Item.Color());
      Element = Line;
    }
    // An item that is neither a polygon list nor a polyline makes no element, but still counts
    // when a run of one entity is followed.
    if (Element) Element->SetName(Item.Name());
    if (!NextSameEntity) Group = nullptr;
  }
  Scene.SaveToFile(AFileName);
}

} // namespace hulvane
