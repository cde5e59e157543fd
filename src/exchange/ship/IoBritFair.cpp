/*
 * Exchanges one polyline list with a section file through a TBritFairFile, which does the reading,
 * editing and writing. The import adds the file's curves as one named entity, and the export
 * cleans and sorts a copy of the selected entity's lines before handing them over. Both exports
 * and the preceding test use the same query, once for the data and once for a count.
 */
#include "exchange/ship/IoBritFair.h"

#include <memory>

#include "entities/curves/GeoPList.h"
#include "exchange/ship/BritFair.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "exchange/ship/ShipExchange.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolylineList.h"
#include "kernel/SectionPolylines.h"
#include "model/GeometryList.h"
#include "model/GeometryQuery.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

namespace {

// The selection's answers in the polyline-list form (only counted when ACountOnly).
void QuerySelectedLists(TGeometryList& ADocument, TGeometryQuery& AQuery, bool ACountOnly) {
  AQuery.Formats = TGeometryFormats{gfPolylines};
  AQuery.PreferredFormat = gfPolylines;
  AQuery.Purpose = gpExportData;
  AQuery.QueryOnly = ACountOnly;
  ADocument.Query(AQuery, true);
}

} // namespace

// A null document is answered with false, so the test can be asked without a document at hand.
bool CanExportBritFair(TGeometryList* ADocument) {
  if (ADocument == nullptr || ADocument->NumSelected() != 1) return false;
  TGeometryQuery Query;
  QuerySelectedLists(*ADocument, Query, true);
  return Query.QueryCount() == 1;
}

void ImportBritFair(const std::string& AFileName, TGeometryList& ADocument) {
  TDocumentUpdate Update(ADocument);
  TBritFairFile File;
  File.LoadFromFile(AFileName);
  if (File.CurveType() < 1 || File.CurveType() > 3)
    GlobalConsole->Writeln(Format("Info: BritFair - curve type %d is not known, the points are left at the origin",
                                  File.CurveType()));
  auto Entity = std::make_unique<TGeoPList>();
  File.AssignTo(Entity->PolyList());
  Entity->SetName(File.Name());
  // Tested before the entity is added, so an empty file leaves the document without a new entity.
  if (Entity->PolyList().Count() == 0) throw Exception("BritFair import - the file holds nothing to import");
  ADocument.Add(std::move(Entity));
  Update.CommitSomething("BritFair import");
}

// Returns silently when the selection does not fit or the answer is no polyline list. The
// registered entry therefore asks CanExportBritFair first and raises a message.
void ExportBritFair(const std::string& AFileName, TGeometryList& ADocument, bool AEdit) {
  if (ADocument.NumSelected() != 1) return;
  TGeometryQuery Query;
  QuerySelectedLists(ADocument, Query, false);
  if (Query.Count() != 1) return;
  auto* Source = dynamic_cast<TPolylineList*>(Query.First()->Data());
  if (Source == nullptr) return;
  TPolylineList Sections;
  Sections.Assign(*Source);
  for (int I = 0; I < Sections.Count(); ++I) {
    TPolyline& Section = *Sections.GetPolyline(I);
    // Rounding can make neighbours equal, so it precedes the removal of coincident points; the
    // start point is chosen last, from the points that remain.
    RoundPolylineCoordinates(Section);
    RemoveCoincidentPoints(Section);
    RemoveColinearPoints(Section);
    DefineSectionStartPoint(Section);
  }
  Sections.XSort();
  TBritFairFile File;
  File.Assign(Sections);
  // Editing sits between Assign and SaveToFile, so what is changed in File is what gets written.
  // The colours come from the installed source, or from the defaults when none is set.
  if (AEdit) File.Edit(BritFairViewerColorsSource() ? BritFairViewerColorsSource()() : DefaultBritFairColors());
  File.SaveToFile(AFileName);
}

void InstallBritFairFileInterfaces() {
  RegisterFileInterfaceEntry("ImportBritFair", [](const TFileInterfaceCall& C) { ImportBritFair(C.FileName, C.Document); });
  RegisterFileInterfaceEntry("ExportBritFair", [](const TFileInterfaceCall& C) {
    if (!CanExportBritFair(&C.Document))
      throw Exception("BritFair export - select exactly one polyline list");
    // A call that is not interactive passes false for AEdit and writes without the editing form.
    ExportBritFair(C.FileName, C.Document, C.Interactive);
  });
}

} // namespace hulvane
