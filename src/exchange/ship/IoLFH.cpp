/*
 * Moves hull sections between a lines file and the document's polyline lists. Import turns the
 * sections into polylines inside a single new entity and adds it only after the file has loaded
 * without error. Export asks the document for polylines through a shared query helper, cleans and
 * sorts a copy of the answer, and fills the file object from it. The availability test uses the
 * same helper in query-only mode, so both ask for the same purpose and format.
 */
#include "exchange/ship/IoLFH.h"

#include <filesystem>
#include <memory>

#include "entities/curves/GeoPList.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "exchange/ship/ShipExchange.h"
#include "exchange/ship/WolfsonLFHFile.h"
#include "foundation/Exception.h"
#include "kernel/Curve.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolylineList.h"
#include "kernel/SectionPolylines.h"
#include "model/GeometryList.h"
#include "model/GeometryQuery.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

namespace {

void QueryLFHPolylines(TGeometryList& ADocument, TGeometryQuery& AQuery, bool AQueryOnly) {
  AQuery.Purpose = gpExportData;
  AQuery.Formats = TGeometryFormats{gfPolylines};
  AQuery.QueryOnly = AQueryOnly;
  ADocument.Query(AQuery, true);
}

} // namespace

bool CanExportWolfsonLFH(TGeometryList* ADocument) {
  if (ADocument == nullptr || ADocument->NumSelected() != 1) return false;
  TGeometryQuery Query;
  QueryLFHPolylines(*ADocument, Query, true);
  return Query.QueryCount() == 1;
}

void ImportWolfsonLFH(const std::string& AFileName, TGeometryList& ADocument) {
  TWolfsonLFHFile File;
  // The update is opened before the file is read, but both exceptions below leave before Add, so a
  // faulty or empty file brings no entity into the document.
  TDocumentUpdate Update(ADocument);
  if (!File.LoadFromFile(AFileName)) throw Exception(File.Error());
  if (File.FSections.Count() == 0) throw Exception("Wolfson LFH import - the file holds nothing to import");
  auto Entity = std::make_unique<TGeoPList>();
  for (int S = 0; S < File.FSections.Count(); ++S) {
    const TWolfsonLFHSection& Section = *File.FSections.GetSection(S);
    // A section needs two points to make a line; one with fewer is left out without a message.
    if (Section.Count() < 2) continue;
    auto Line = std::make_unique<TPolyline>();
    for (int P = 0; P < Section.Count(); ++P) Line->Add(Section.FX, Section.GetPoint(P).FY, Section.GetPoint(P).FZ);
    Entity->PolyList().Add(std::move(Line));
  }
  Entity->SetName(File.FTitle);
  ADocument.Add(std::move(Entity));
  Update.CommitSomething("Wolfson LFH import");
}

void ExportWolfsonLFH(const std::string& AFileName, TGeometryList& ADocument) {
  if (ADocument.NumSelected() != 1)
    throw Exception("Wolfson Unit LFH export - select the one entity whose sections are to be written");
  TGeometryQuery Query;
  QueryLFHPolylines(ADocument, Query, false);
  // No answer, several answers and data of another type all end as a null Source and share the one
  // exception below.
  const TPolylineList* Source = Query.Count() == 1 ? dynamic_cast<TPolylineList*>(Query.First()->Data()) : nullptr;
  if (Source == nullptr) throw Exception("Wolfson Unit LFH export - the selected entity holds no sections");
  // The cleaning below changes points in place, so it works on a copy and the entity keeps its
  // own.
  const std::unique_ptr<TPolylineList> List = Source->Copy();
  for (int I = 0; I < List->Count(); ++I) {
    TPolyline& Line = *List->GetPolyline(I);
    // Rounding comes before the removal of coincident points, because it can bring two close
    // points to the same coordinates.
    RoundPolylineCoordinates(Line);
    RemoveCoincidentPoints(Line);
    RemoveColinearPoints(Line);
    DefineSectionStartPoint(Line);
  }
  List->XSort();
  TWolfsonLFHFile File;
  for (int I = 0; I < List->Count(); ++I) {
    const TPolyline& Line = *List->GetPolyline(I);
    TWolfsonLFHSection* Section = File.FSections.Add();
    // One X stands for the whole section; the points pass on only their Y and Z.
    Section->FX = Line.X();
    for (int P = 0; P < Line.Count(); ++P) Section->Add(Line.GetPoint(P)->Y, Line.GetPoint(P)->Z);
  }
  // Only the folder and the last extension are dropped: "out/hull.v2.lfh" gives the title
  // "hull.v2".
  File.FTitle = std::filesystem::path(AFileName).stem().string();
  File.SaveToFile(AFileName);
}

void InstallWolfsonLFHFileInterfaces() {
  RegisterFileInterfaceEntry("ImportWolfsonLFH",
                             [](const TFileInterfaceCall& C) { ImportWolfsonLFH(C.FileName, C.Document); });
  RegisterFileInterfaceEntry("ExportWolfsonLFH",
                             [](const TFileInterfaceCall& C) { ExportWolfsonLFH(C.FileName, C.Document); });
}

} // namespace hulvane
