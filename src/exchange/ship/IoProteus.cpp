/*
 * Translates between a document and a pair of files, ".sus" for hull sections and ".dam" for
 * compartments, groups and openings. The export fills and saves the section file first, then
 * builds the dams group by group and the openings last. The import runs in the same order, because
 * groups are resolved through the entities made from the dams, and openings through the names of
 * the groups. Links in the damage-case file are 1-based numbers, while the containers here are
 * indexed from 0.
 */
#include "exchange/ship/IoProteus.h"

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "entities/curves/GeoPList.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "exchange/ship/Proteus.h"
#include "exchange/ship/ShipExchange.h"
#include "exchange/ship/Sus.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "kernel/PolylineAlgorithms.h"
#include "model/GeometryList.h"
#include "spaces/GeoGroups.h"
#include "spaces/GeoOpening.h"

namespace hulvane {

namespace {

// Swaps the last extension or appends one when there is none: "ship.dam" and "ship" both give
// "ship.sus". A name such as "ship.v2" loses its ".v2".
std::string ProteusWithExtension(const std::string& AFileName, const char* AExtension) {
  return std::filesystem::path(AFileName).replace_extension(AExtension).string();
}

// The group's "InitialWater" parameter; 0 when it is missing or empty.
double GroupInitialWater(const TGeoGroup& AGroup) {
  // The first line whose name matches, ignoring case and surrounding blanks, decides; later
  // duplicates are not read.
  for (const std::string& Line : AGroup.Parameters())
    if (SameText(Trim(TGeoGroup::ParameterName(Line)), "InitialWater")) {
      const std::string Value = Trim(TGeoGroup::ParameterValue(Line));
      return Value.empty() ? 0.0 : TextToFloat(Value);
    }
  return 0.0;
}

} // namespace

void ExportProteus(const std::string& AFileName, TGeometryList& ADocument, bool AInteractive) {
  // The files hold the document's polyline lists, compartment groups and openings: without any,
  // both would be empty shells written as if the export had succeeded.
  bool Something = false;
  for (TGeometry* G : ADocument)
    Something = Something || dynamic_cast<TGeoPList*>(G) != nullptr || dynamic_cast<TGeoOpenGroup*>(G) != nullptr ||
                dynamic_cast<TGeoOpening*>(G) != nullptr;
  if (!Something) throw Exception("nothing to export");
  TSusFile Sus;
  for (TGeometry* G : ADocument) {
    auto* List = dynamic_cast<TGeoPList*>(G);
    if (List == nullptr) continue;
    auto Object = std::make_unique<TSus>();
    Object->PolyLines().Assign(List->PolyList());
    // Only the section file's polylines get this pass; the dams further down are assigned from the
    // lists without it.
    for (const auto& Section : Object->PolyLines()) RemoveCoincidentPoints(*Section);
    Object->SetName(List->GetName());
    Object->SetPermeability(List->Permeability());
    Object->SetMirrored(List->Mirrored());
    Sus.Add(std::move(Object));
  }
  const TMaxMin Box = Sus.MaxMin();
  // A document with groups or openings but no polyline list leaves the box unassigned, and the
  // dimensions are then not set. Otherwise X from -5 to 120 gives a length of 125.
  if (!Box.Unassigned()) {
    Sus.SetLength(Box.MaxX - Box.MinX);
    Sus.SetBeam(Box.MaxY - Box.MinY);
    Sus.SetDepth(Box.MaxZ - Box.MinZ);
  }
  Sus.Include(soShipInfo);
  Sus.Include(soCDE);
  Sus.Include(soProteus);
  if (AInteractive) Sus.Properties();
  Sus.SaveToFile(ProteusWithExtension(AFileName, ".sus"));

  TProteusGFile Dam;
  // Taken after the properties form has run, so both files carry whatever name the section file
  // ends up with.
  Dam.SetName(Sus.Name());
  for (TGeometry* G : ADocument) {
    auto* Group = dynamic_cast<TGeoOpenGroup*>(G);
    if (Group == nullptr) continue;
    auto Written = std::make_unique<TProteusGroup>();
    Written->FName = Group->GetName();
    Written->FInitialWater = GroupInitialWater(*Group);
    // A group covers a contiguous run of dams, numbered from 1. With 3 dams already present,
    // FStart is 4 and FEnd begins at 3; two members raise FEnd to 5. A group without polyline
    // lists keeps FEnd one below FStart. Nothing else may add dams while a group is being filled.
    Written->FStart = Dam.Dams().Count() + 1;
    Written->FEnd = Dam.Dams().Count();
    for (int I = 0; I < Group->Count(); ++I) {
      auto* Member = dynamic_cast<TGeoPList*>(Group->GetObjects(I));
      if (Member == nullptr) continue;
      auto Compartment = std::make_unique<TProteusDam>();
      Compartment->Assign(Member->PolyList());
      Compartment->SetName(Member->GetName());
      Compartment->SetMirrored(Member->Mirrored());
      // The damage-case file holds a compartment's permeability negated: 0.85 is written as -0.85,
      // and the import negates it back. The section file above takes the value unchanged.
      Compartment->SetPermeability(-Member->Permeability());
      Compartment->SetDamType(dtCompartment);
      Dam.Dams().Add(std::move(Compartment));
      ++Written->FEnd;
    }
    Dam.Groups().Add(std::move(Written));
  }
  // Openings come after all groups, so their dams are numbered behind every compartment and cannot
  // fall inside a group's run.
  for (TGeometry* G : ADocument) {
    auto* Opening = dynamic_cast<TGeoOpening*>(G);
    if (Opening == nullptr) continue;
    TProteusOpening* Written = Dam.Openings().Add(std::make_unique<TProteusOpening>());
    auto Sections = std::make_unique<TProteusDam>();
    Sections->Assign(Opening->Sections());
    Sections->SetName(Opening->GetName());
    Sections->SetDamType(dtOpening);
    Dam.Dams().Add(std::move(Sections));
    // The count just after the add is the 1-based number of the dam holding this opening's
    // sections.
    Written->FDamLink = Dam.Dams().Count();
    const TReferenceConnection& Connection = Opening->Connection();
    Written->FConnection = Connection.FDirection;
    Written->SetGroupAName(Connection.GroupAName());
    Written->SetGroupBName(Connection.GroupBName());
    Written->FHeadOfWater = Connection.FHeadOfWater;
    Written->FOpeningTime = Connection.FOpeningTime;
  }
  Dam.SaveDamFile(ProteusWithExtension(AFileName, ".dam"));
}

void ImportProteus(const std::string& AFileName, TGeometryList& ADocument) {
  TDocumentUpdate Update(ADocument);
  const std::string SusName = ProteusWithExtension(AFileName, ".sus");
  std::error_code Error;
  // The section file is optional: without it the import goes on with no hull. The error_code
  // overload makes a failed lookup count as "not found" instead of throwing.
  if (std::filesystem::is_regular_file(SusName, Error)) {
    GlobalConsole->Writeln("SUS File Found (" + SusName + "), Loading Hull...");
    TSusFile Sus;
    Sus.LoadFromFile(SusName);
    if (const TSus* Hull = Sus.Hull()) {
      auto Entity = std::make_unique<TGeoPList>();
      Entity->SetName("Hull");
      Entity->SetMirrored(true);
      Entity->SetPermeability(1.0);
      Entity->PolyList().Assign(Hull->PolyLines());
      ADocument.Add(std::move(Entity));
    }
  } else {
    GlobalConsole->Writeln("No Corresponding SUS File Found...");
  }
  TProteusGFile Dam;
  Dam.LoadDamFile(AFileName);

  GlobalConsole->Writeln(" Importing Compartments to Hulvane...");
  // The entity made from each compartment dam, by dam index: a group takes these, never another
  // entity that happens to carry the same name.
  std::vector<TGeometry*> Made(static_cast<size_t>(Dam.Dams().Count()), nullptr);
  for (int I = 0; I < Dam.Dams().Count(); ++I) {
    const TProteusDam& Compartment = *Dam.Dams().GetDam(I);
    if (Compartment.DamType() != dtCompartment) continue;
    auto Entity = std::make_unique<TGeoPList>();
    Entity->PolyList().Assign(Compartment);
    Entity->SetMirrored(Compartment.Mirrored());
    Entity->SetPermeability(-Compartment.Permeability());
    Entity->SetName(Compartment.Name());
    Made[static_cast<size_t>(I)] = ADocument.Add(std::move(Entity));
  }

  GlobalConsole->Writeln(" Importing Groups to Hulvane...");
  // The document's names of the groups, by group number, as the openings name their sides.
  std::vector<std::string> GroupNames;
  for (int I = 0; I < Dam.Groups().Count(); ++I) {
    const TProteusGroup& Group = *Dam.Groups().GetGroup(I);
    auto Entity = std::make_unique<TGeoOpenGroup>();
    Entity->SetName(Group.FName);
    for (int K = 0; K < Group.Count(); ++K) {
      // The sum is made in 64 bits because FStart comes from the file and could overflow an int.
      // FStart 4 with K 1 gives dam number 5, which is Made[4].
      const long long Number = static_cast<long long>(Group.FStart) + K;
      TGeometry* Member = Number >= 1 && Number <= Dam.Dams().Count() ? Made[static_cast<size_t>(Number - 1)] : nullptr;
      if (Member == nullptr) {
        const TProteusDam* Missing = Group.GetDam(K);
        throw Exception("Unable to Resolve link between Group and Compartment (" +
                        (Missing != nullptr ? Missing->Name() : std::to_string(Number)) + ")");
      }
      Entity->Add(Member);
    }
    // One decimal is kept, so 12.34 becomes "InitialWater=12.3"; GroupInitialWater reads this same
    // parameter back on export.
    Entity->Parameters().push_back(Format("InitialWater=%0.1f", Group.FInitialWater));
    // The name is read back from the entity after it was added, so the openings use the name it
    // has in the document.
    GroupNames.push_back(ADocument.Add(std::move(Entity))->GetName());
  }

  GlobalConsole->Writeln(" Importing Openings to Hulvane...");
  // Link 0 is the sea and 1 is the first group. With two groups, link 3 or a negative link throws,
  // which ends the import before its commit.
  const auto SideName = [&](int ALink) -> std::string {
    if (ALink == 0) return "Sea";
    if (ALink >= 1 && ALink <= static_cast<int>(GroupNames.size())) return GroupNames[static_cast<size_t>(ALink - 1)];
    throw Exception("Proteus Group " + std::to_string(ALink) + " not found");
  };
  for (int I = 0; I < Dam.Openings().Count(); ++I) {
    const TProteusOpening& Opening = *Dam.Openings().GetOpening(I);
    const TProteusDam* Sections = Opening.Dam();
    if (Sections == nullptr)
      throw Exception("Proteus Opening " + std::to_string(I + 1) + ": dam " + std::to_string(Opening.FDamLink) + " not found");
    auto Entity = std::make_unique<TGeoOpening>();
    Entity->SetName(Sections->Name());
    TReferenceConnection& Connection = Entity->Connection();
    Connection.FDirection = Opening.FConnection;
    Connection.SetGroupAName(SideName(Opening.FGroupALink));
    Connection.SetGroupBName(SideName(Opening.FGroupBLink));
    Connection.FOpeningTime = Opening.FOpeningTime;
    Connection.FHeadOfWater = Opening.FHeadOfWater;
    Entity->Sections().Assign(*Sections);
    ADocument.Add(std::move(Entity));
  }
  Update.CommitSomething("Proteus import");
}

void InstallProteusFileInterfaces() {
  RegisterFileInterfaceEntry("ImportProteus", [](const TFileInterfaceCall& C) { ImportProteus(C.FileName, C.Document); });
  RegisterFileInterfaceEntry("ExportProteus",
                             [](const TFileInterfaceCall& C) { ExportProteus(C.FileName, C.Document, C.Interactive); });
}

} // namespace hulvane
