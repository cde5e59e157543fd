/*
 * Moves hull sections between offset files and polyline-list entities. The import loads a file
 * into a TOFFFile and hands its sections to one new entity. Both exports choose their list through
 * IMSExportList and build the file model through IMSExportModel; they differ in how they report a
 * missing list and in whether SaveToFile is given a name.
 */
#include "exchange/ship/IoOFF.h"

#include "entities/curves/GeoPList.h"
#include "exchange/ship/OFFFile.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "exchange/ship/ShipExchange.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "kernel/PolylineList.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

namespace {

const char* const NoIMSEntity =
    "A Entity to export was not found. Select the entity to export if there is more than one TPolylineList";

// The model of the list to write: its sections checked against the limits and copied.
std::unique_ptr<TOFFFile> IMSExportModel(const TPolylineList& AList) {
  TOFFFile::CheckLimits(AList);
  auto File = std::make_unique<TOFFFile>();
  File->Sections().Assign(AList);
  return File;
}

} // namespace

void ImportIMS(const std::string& AFileName, TGeometryList& ADocument) {
  TOFFFile File;
  TDocumentUpdate Update(ADocument);
  File.LoadFromFile(AFileName);
  auto Entity = std::make_unique<TGeoPList>();
  Entity->PolyList().Assign(File.Sections());
  ADocument.Add(std::move(Entity));
  // Reached only when loading and assigning did not throw, so a file that fails to load is never
  // committed.
  Update.CommitSomething("IMS import");
}

TPolylineList* IMSExportList(TGeometryList& ADocument) {
  TGeoPList* Found = nullptr;
  // With two lists in the document and one of them selected, that one is taken. With neither or
  // both selected, the count below reaches 2 and the result is nullptr. A single selected object
  // of another kind also falls through to the count.
  if (ADocument.NumSelected() == 1)
    for (int I = 0; I < ADocument.Count() && Found == nullptr; ++I)
      if (ADocument.GetObject(I)->Selected()) Found = dynamic_cast<TGeoPList*>(ADocument.GetObject(I));
  if (Found == nullptr) {
    int Lists = 0;
    TGeoPList* Only = nullptr;
    for (int I = 0; I < ADocument.Count(); ++I)
      if (auto* List = dynamic_cast<TGeoPList*>(ADocument.GetObject(I))) {
        ++Lists;
        Only = List;
      }
    if (Lists == 1) Found = Only;
  }
  return Found == nullptr ? nullptr : &Found->PolyList();
}

void ExportIMS(TGeometryList& ADocument) {
  TPolylineList* List = IMSExportList(ADocument);
  if (List == nullptr) {
    ShowMessage(NoIMSEntity);
    return;
  }
  IMSExportModel(*List)->SaveToFile();
}

void ExportIMSToFile(const std::string& AFileName, TGeometryList& ADocument) {
  TPolylineList* List = IMSExportList(ADocument);
  if (List == nullptr) throw Exception(NoIMSEntity);
  IMSExportModel(*List)->SaveToFile(AFileName);
}

void InstallIMSFileInterfaces() {
  RegisterFileInterfaceEntry("ImportIMS", [](const TFileInterfaceCall& C) { ImportIMS(C.FileName, C.Document); });
  RegisterFileInterfaceEntry("ExportIMS", [](const TFileInterfaceCall& C) {
    // The menu's export asks in its own form; a script names the file.
    if (C.FileName.empty())
      ExportIMS(C.Document);
    else
      ExportIMSToFile(C.FileName, C.Document);
  });
}

} // namespace hulvane
