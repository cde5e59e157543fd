/*
 * Moves polyline lists and a margin line between the document and a TSusFile. Import loads the
 * file object first, then turns it into entities inside one document update that is committed at
 * the end. Export goes the other way: the spacing question comes first, then the margin line and
 * the lists are gathered, the overall dimensions set, the properties called up and the file saved.
 * Both directions treat the first polyline list as the hull, so the order of the lists carries
 * meaning.
 */
#include "exchange/ship/IoSus.h"

#include <cmath>
#include <memory>
#include <utility>

#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "exchange/ship/ShipExchange.h"
#include "exchange/ship/Sus.h"
#include "foundation/Formatting.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolylineResampling.h"
#include "model/GeometryList.h"

namespace hulvane {

namespace {

// Sections of more than this many points are thinned out for the file's readers, except those
// of the hull.
constexpr int MaxCompartmentSectionPoints = 20;

} // namespace

void ImportSUS(const std::string& AFileName, TGeometryList& ADocument) {
  TDocumentUpdate Update(ADocument);
  TSusFile File;
  File.LoadFromFile(AFileName);
  // The option and the line itself must both be there. The name given here is one that
  // FindMarginLine looks for, so an imported margin line is found again on export.
  if (File.Options().Contains(soMarginLine) && File.MarginLine() != nullptr) {
    auto Margin = std::make_unique<TGeoPline>();
    Margin->SetName("Margin Line");
    Margin->Polyline().Assign(*File.MarginLine());
    ADocument.Add(std::move(Margin));
  }
  for (int I = 0; I < File.Count(); ++I) {
    const TSus& Object = *File.GetObject(I);
    auto Entity = std::make_unique<TGeoPList>();
    Entity->PolyList().Assign(Object.PolyLines());
    Entity->SetName(Object.Name());
    // The first object is the hull: it gets permeability 1 and is mirrored whatever the file says.
    // The other objects keep their own values.
    Entity->SetPermeability(I == 0 ? 1.0 : Object.Permeability());
    Entity->SetMirrored(I == 0 || Object.Mirrored());
    ADocument.Add(std::move(Entity));
  }
  Update.CommitSomething("SUS import");
}

TGeometry* FindMarginLine(TGeometryList& ADocument) {
  for (const char* Name : {"MarginLine", "Margin Line"}) {
    // An object of that name which is not a polyline entity does not count, and the next name is
    // tried.
    TGeometry* Found = ADocument.GetObjectByName(Name);
    if (Found != nullptr && dynamic_cast<TGeoPline*>(Found) != nullptr) return Found;
  }
  return nullptr;
}

bool CheckSectionSpacing(TGeometryList& ADocument) {
  for (TGeometry* G : ADocument) {
    const auto* List = dynamic_cast<const TGeoPList*>(G);
    if (List == nullptr) continue;
    const TPolylineList& Sections = List->PolyList();
    if (Sections.Count() < 2) continue;
    const TMaxMin Box = Sections.MaxMin();
    // Each list is measured by its own extent in X, so a short compartment has a smaller tolerance
    // than the hull. With X from 0 to 100 the tolerance is 0.25: sections at 10 and 10.2 raise the
    // question, those at 10 and 10.3 do not.
    const double Tolerance = 0.0025 * (Box.MaxX - Box.MinX);
    for (int I = 1; I < Sections.Count(); ++I) {
      // Sections may run either way along the ship: only their distance counts.
      if (std::fabs(Sections[I]->X() - Sections[I - 1]->X()) >= Tolerance) continue;
      const std::string Text = Format("Sections %d and %d are too close together, Continue?\r\n", I - 1, I) +
                               "(Section spacing should be greater that 0.25% of the length of the hull)";
      if (MessageDlg(Text, mtWarning, mbYesNo) == mrNo) return false;
    }
  }
  return true;
}

void ExportSUS(const std::string& AFileName, TGeometryList& ADocument) {
  if (!CheckSectionSpacing(ADocument)) return;
  TSusFile File;
  if (auto* Margin = dynamic_cast<TGeoPline*>(FindMarginLine(ADocument))) {
    File.CreateMarginLine().Assign(Margin->Polyline());
    File.Include(soMarginLine);
  }
  bool First = true;
  for (TGeometry* G : ADocument) {
    auto* List = dynamic_cast<TGeoPList*>(G);
    if (List == nullptr) continue;
    auto Object = std::make_unique<TSus>();
    Object->PolyLines().Assign(List->PolyList());
    for (const auto& Section : Object->PolyLines()) {
      // The hull is the first polyline list, whatever entities come before it; it keeps every
      // point.
      if (!First && Section->Count() > MaxCompartmentSectionPoints) DecimatePolyline(MaxCompartmentSectionPoints, *Section);
      RemoveCoincidentPoints(*Section);
    }
    Object->SetName(List->GetName());
    Object->SetPermeability(List->Permeability());
    Object->SetMirrored(List->Mirrored());
    File.Add(std::move(Object));
    First = false;
  }
  // The file holds polyline lists: without one it would be left unwritten while the export
  // seemed to succeed.
  if (File.Count() == 0) throw Exception("nothing to export");
  const TMaxMin Box = File.MaxMin();
  // Without a box there is nothing to measure, and length, beam and depth stay as the file object
  // has them. With Y from -5 to 5 the beam becomes 10.
  if (!Box.Unassigned()) {
    File.SetLength(Box.MaxX - Box.MinX);
    File.SetBeam(Box.MaxY - Box.MinY);
    File.SetDepth(Box.MaxZ - Box.MinZ);
  }
  File.Include(soA);
  // Must stay between the dimensions and the save, so that it works on the measured values and its
  // changes still reach the file.
  File.Properties();
  File.SaveToFile(AFileName);
}

void InstallSusFileInterfaces() {
  RegisterFileInterfaceEntry("ImportSUS", [](const TFileInterfaceCall& C) { ImportSUS(C.FileName, C.Document); });
  RegisterFileInterfaceEntry("ExportSUS", [](const TFileInterfaceCall& C) { ExportSUS(C.FileName, C.Document); });
}

} // namespace hulvane
