/*
 * Moves section lines and panel models between the document and two file formats. Both imports
 * read into a temporary list or model first and add entities only for results that hold something.
 * The line export cleans a copy of what the one selected entity answers to a query and writes it,
 * whereas the deck export builds a model from the selected polygon lists and passes it to the
 * installed hook. The two CanExport functions test the selection beforehand, and the exports check
 * it again themselves. InstallAqwaFileInterfaces registers all four operations and turns a refused
 * one into an exception.
 */
#include "exchange/ship/IoAqwa.h"

#include <memory>
#include <vector>

#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPList.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "exchange/ship/ShipExchange.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolylineList.h"
#include "kernel/SectionPolylines.h"
#include "model/Geometry.h"
#include "model/GeometryList.h"
#include "model/GeometryQuery.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

namespace {

// The flag drops to false at the first selected object of another type, but the polygon lists are
// still collected, so a caller has to test both results. With nothing selected the flag stays true
// and the vector is empty. The pointers are borrowed from the document.
std::vector<TGeoPGonlist*> AqwaSelectedPolygonLists(TGeometryList& ADocument, bool& AOnlyPolygonLists) {
  std::vector<TGeoPGonlist*> Result;
  AOnlyPolygonLists = true;
  for (int I = 0; I < ADocument.Count(); ++I) {
    TGeometry* G = ADocument.GetObject(I);
    if (G == nullptr || !G->Selected()) continue;
    if (auto* P = dynamic_cast<TGeoPGonlist*>(G)) Result.push_back(P);
    else AOnlyPolygonLists = false;
  }
  return Result;
}

} // namespace

// The hook is created on the first call, so it can be installed at any point of program start. It
// is empty until then, which is why ExportAqwaDAT tests it before calling.
TAQWAFormHook& AQWAFormHook() {
  static TAQWAFormHook Hook;
  return Hook;
}

bool CanExportAqwaLIN(TGeometryList& ADocument) {
  if (ADocument.NumSelected() != 1) return false;
  TGeometryQuery Query;
  Query.Purpose = gpExportData;
  Query.Formats = TGeometryFormats{gfPolylines};
  // Asks for a count of answers without their data, hence QueryCount() below, where ExportAqwaLIN
  // uses Count() and reads the data.
  Query.QueryOnly = true;
  ADocument.Query(Query, true);
  return Query.QueryCount() == 1;
}

bool CanExportAqwaDAT(TGeometryList& ADocument) {
  if (ADocument.NumSelected() == 0) return false;
  bool Only = true;
  const std::vector<TGeoPGonlist*> Lists = AqwaSelectedPolygonLists(ADocument, Only);
  return Only && !Lists.empty();
}

bool ImportAqwaLIN(const std::string& AFileName, TGeometryList& ADocument) {
  TPolylineList List;
  if (!ReadAqwaLIN(List, AFileName)) return false;
  // A file with no section adds no nameless empty list.
  if (List.Count() == 0) return false;
  auto Entity = std::make_unique<TGeoPList>();
  Entity->PolyList().Assign(List);
  ADocument.Add(std::move(Entity));
  return true;
}

bool ExportAqwaLIN(const std::string& AFileName, TGeometryList& ADocument) {
  if (ADocument.NumSelected() != 1) return false;
  TGeometryQuery Query;
  Query.Purpose = gpExportData;
  Query.Formats = TGeometryFormats{gfPolylines};
  ADocument.Query(Query, true);
  if (Query.Count() != 1) return false;
  auto* Source = dynamic_cast<TPolylineList*>(Query.First()->Data());
  if (Source == nullptr) return false;
  // The cleaning moves and removes points, so it works on a copy and leaves the query's answer as
  // it was.
  const std::unique_ptr<TPolylineList> List = Source->Copy();
  for (int I = 0; I < List->Count(); ++I) {
    TPolyline& P = *List->GetPolyline(I);
    // Rounding comes first because it can make neighbouring points equal; the next step then
    // removes them, and the test for colinear points works on distinct ones.
    RoundPolylineCoordinates(P);
    RemoveCoincidentPoints(P);
    RemoveColinearPoints(P);
    // A line without points has no start point to define.
    if (P.Count() > 0) DefineSectionStartPoint(P);
  }
  List->XSort();
  WriteAqwaLIN(*List, AFileName);
  return true;
}

void ImportAqwaDAT(const std::string& AFileName, TGeometryList& ADocument) {
  TAQWAModel Model;
  Model.LoadFromFile(AFileName);
  // The update opens after the deck has been loaded, so a load that raises leaves before the
  // document is involved.
  TDocumentUpdate Update(ADocument);
  for (int I = 0; I < Model.Structures().Count(); ++I) {
    TAQWAStructure* S = Model.Structures().GetStructure(I);
    const std::unique_ptr<TPolygonList> Polygons = S->Polygons();
    // A structure without polygons adds no entity, so the document can gain fewer entities than
    // the file has structures.
    if (Polygons->Count() == 0) continue;
    auto Entity = std::make_unique<TGeoPGonlist>();
    Entity->PolygonList().Assign(*Polygons);
    Entity->SetMirrored(S->SymmetricalX());
    Entity->SetDesignDraught(S->Draught());
    ADocument.Add(std::move(Entity));
  }
  Update.CommitSomething("AQWA DAT import");
}

std::unique_ptr<TAQWAModel> BuildAqwaModel(TGeometryList& ADocument) {
  if (ADocument.NumSelected() == 0) return nullptr;
  bool Only = true;
  const std::vector<TGeoPGonlist*> Lists = AqwaSelectedPolygonLists(ADocument, Only);
  if (!Only || Lists.empty()) return nullptr;
  auto Model = std::make_unique<TAQWAModel>();
  for (TGeoPGonlist* Entity : Lists) {
    TAQWAStructure* S = Model->Structures().Add();
    if (Lists.size() > 1) S->AddLocalNodes();
    S->Add(Entity->PolygonList());
    if (Entity->Mirrored()) S->SetSymmetricalX(true);
    if (Entity->GetHasDesignDraught()) S->SetZLWL(Entity->GetDesignDraught());
    const TMaxMin Box = Entity->PolygonList().Size();
    // An entity whose box is unassigned has no centre, so its point mass goes to a default vector
    // instead.
    S->AddPointMass()->SetPosition(Box.Unassigned() ? TMVector{} : Box.Centre());
  }
  // Runs after the loop, when all structures have their polygons, draughts and masses.
  Model->AutoSettings();
  return Model;
}

// True means that the hook was called, not that a file was written. The model is destroyed on
// return, so the hook must not keep a reference to it.
bool ExportAqwaDAT(TGeometryList& ADocument) {
  std::unique_ptr<TAQWAModel> Model = BuildAqwaModel(ADocument);
  if (Model == nullptr) return false;
  if (!AQWAFormHook() || !PlatformServices().HasDisplay()) return false;
  AQWAFormHook()(*Model);
  return true;
}

void InstallAqwaFileInterfaces() {
  RegisterFileInterfaceEntry("ImportAqwaLIN", [](const TFileInterfaceCall& C) {
    if (!ImportAqwaLIN(C.FileName, C.Document)) throw Exception("AQWA LIN import - nothing imported from " + C.FileName);
  });
  RegisterFileInterfaceEntry("ExportAqwaLIN", [](const TFileInterfaceCall& C) {
    if (!ExportAqwaLIN(C.FileName, C.Document))
      throw Exception("AQWA LIN export - select exactly one entity that gives polylines; nothing written");
  });
  RegisterFileInterfaceEntry("ImportAqwaDAT", [](const TFileInterfaceCall& C) { ImportAqwaDAT(C.FileName, C.Document); });
  RegisterFileInterfaceEntry("ExportAqwaDAT", [](const TFileInterfaceCall& C) {
    // The two reasons for a refusal are tested apart to give each its own message; ExportAqwaDAT
    // would answer false to both.
    if (!CanExportAqwaDAT(C.Document))
      throw Exception("AQWA DAT export - select one or more polygon lists and nothing else; nothing written");
    if (!AQWAFormHook() || !PlatformServices().HasDisplay())
      throw Exception("AQWA DAT export - the model window cannot be shown without a display; nothing written");
    ExportAqwaDAT(C.Document);
  });
}

} // namespace hulvane
