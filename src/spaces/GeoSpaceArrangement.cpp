/*
 * Holds the list of space records of a document, with their lookup, editing, copying and text
 * form. A record finds its space through a named reference and its fluid in the material library
 * of the arrangement's owning list. Record setters first compare, then report through Changed to
 * RecordChanged, which marks the entity changed; a record's Assign and ReadRecordLine write
 * silently. The edit command fetches or makes the arrangement, runs Edit and then lets the list
 * purge it if it is still empty. Windows are reached only through two hooks, so the code also runs
 * without a user interface.
 */
#include "spaces/GeoSpaceArrangement.h"

#include <istream>
#include <ostream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryReferences.h"
#include "script/Parser.h"
#include "spaces/SpaceTextFields.h"

namespace hulvane {

namespace {

constexpr const char* EditSpaceArrangementCommand = "cmdEditSpaceArrangement";

class TGeoSpaceArrangementClass : public TGeometryClassOf<TGeoSpaceArrangement> {
public:
  std::string DataClassName() const override { return "TGeoSpaceArrangement"; }
  // The document's arrangement (made empty when it has none) in its window; headless it is made
  // and nothing is shown.
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    // A command already handled, or one that matches only in part, is left alone and not marked as
    // returned.
    if (ACommand.Processed() || ACommand.Match(EditSpaceArrangementCommand) != cmMatchAll) return;
    // Edit also clears FKeepWhileEmpty, so RequiresPurge is true for an arrangement without
    // records by the time the list purges.
    TGeoSpaceArrangement::SpaceArrangement(GeoList)->Edit();
    // Left without records, it goes again.
    GeoList.Purge();
    ACommand.Return();
  }
};

bool HasHydrostatics(const TGeometry* AGeometry) {
  return AGeometry != nullptr && AGeometry->Style().Contains(gsHasHydrostatics);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// One record

TGeoSpaceInformation::TGeoSpaceInformation(TGeoSpaceArrangement* AArrangement)
    : FArrangement(AArrangement), FSpaceReference(std::make_unique<TGeometryReference>(AArrangement)) {}

// Defined here because the header only declares TGeometryReference, and the unique_ptr needs the
// complete type to delete it.
TGeoSpaceInformation::~TGeoSpaceInformation() = default;

void TGeoSpaceInformation::Changed() {
  if (FArrangement != nullptr) FArrangement->RecordChanged();
}

// Looked up anew on each call, so nothing has to be updated when a library is added to the list or
// leaves it.
TGeoMaterials* TGeoSpaceInformation::Library() const {
  if (FArrangement == nullptr || FArrangement->Owner() == nullptr) return nullptr;
  return TGeoMaterials::Find(*FArrangement->Owner());
}

TGeometry* TGeoSpaceInformation::Space() const { return FSpaceReference->Geometry(); }

void TGeoSpaceInformation::SetSpace(TGeometry* Value) {
  if (Value == FSpaceReference->Geometry()) return;
  FSpaceReference->SetGeometry(Value);
  // Setting no space empties the name as well, so no old name is left to be resolved again.
  if (Value == nullptr) FSpaceReference->SetName("");
  Changed();
}

std::string TGeoSpaceInformation::Name() const { return FSpaceReference->Name(); }

void TGeoSpaceInformation::SetName(const std::string& Value) {
  if (Value == Name()) return;
  FSpaceReference->SetGeometry(nullptr);
  // Written after the entity is let go, so the new name stands whatever that step does to the old
  // one.
  FSpaceReference->SetName(Value);
  Changed();
}

// A name the library lacks reads as empty here but stays in FContents, so RecordLine still writes
// it and it shows again once the library has that material.
std::string TGeoSpaceInformation::Contents() const {
  const TGeoMaterials* Materials = Library();
  return Materials != nullptr && !FContents.empty() && Materials->Contains(FContents) ? FContents : std::string();
}

void TGeoSpaceInformation::SetContents(const std::string& Value) {
  if (Value == FContents) return;
  const TGeoMaterials* Materials = Library();
  // Name and flag change together: either a known material that gives the gravity, or no name and
  // a gravity of the record's own. In the second case FContentsSpecificGravity keeps its last
  // value.
  if (Materials != nullptr && !Value.empty() && Materials->Contains(Value)) {
    FContents = Value;
    FSpecificGravityFromMaterial = true;
  } else {
    FContents.clear();
    FSpecificGravityFromMaterial = false;
  }
  Changed();
}

double TGeoSpaceInformation::ContentsSpecificGravity() const {
  if (FSpecificGravityFromMaterial && !FContents.empty())
    if (const TGeoMaterials* Materials = Library())
      if (const TGeoMaterialItem* Item = Materials->GetMaterialByName(FContents))
        const_cast<TGeoSpaceInformation*>(this)->FContentsSpecificGravity = Item->Density() / 1000;
  return FContentsSpecificGravity;
}

void TGeoSpaceInformation::SetContentsSpecificGravity(double Value) {
  // An equal number still counts as a change while the material gives the gravity, because it
  // turns the value into a typed one that no longer follows the density.
  if (Value == ContentsSpecificGravity() && !FSpecificGravityFromMaterial) return;
  FContentsSpecificGravity = Value;
  FSpecificGravityFromMaterial = false;
  Changed();
}

void TGeoSpaceInformation::SetDamagePermeability(double Value) {
  if (Value == FDamagePermeability) return;
  FDamagePermeability = Value;
  Changed();
}

void TGeoSpaceInformation::SetDescription(const std::string& Value) {
  if (Value == FDescription) return;
  FDescription = Value;
  Changed();
}

// Copies neither the owning arrangement nor reports a change; the caller does the reporting once
// all records are copied.
void TGeoSpaceInformation::Assign(const TGeoSpaceInformation& ASource) {
  FSpaceReference->Assign(*ASource.FSpaceReference);
  FContents = ASource.FContents;
  FSpecificGravityFromMaterial = ASource.FSpecificGravityFromMaterial;
  FDamagePermeability = ASource.FDamagePermeability;
  FContentsSpecificGravity = ASource.FContentsSpecificGravity;
  FDescription = ASource.FDescription;
}

std::string TGeoSpaceInformation::RecordLine() const {
  // A permeability with decimals keeps four of them, so that it reads back as it was typed.
  const double P = FDamagePermeability;
  // The second field decides how the line reads back: a quoted material name or a bare number.
  // With a material, a permeability of 95 is written as 95 and 92.5 as 92.5000; with a typed
  // gravity it has four decimals in both cases.
  if (FSpecificGravityFromMaterial)
    return QuotedField(Name()) + "," + QuotedField(FContents) + "," +
           FormatWithDecimalPoint(IsWholeNumber(P) ? "%0.0f" : "%0.4f", P) + "," + QuotedField(FDescription);
  return QuotedField(Name()) + "," + FormatWithDecimalPoint("%0.4f", FContentsSpecificGravity) + "," +
         FormatWithDecimalPoint("%0.4f", P) + "," + QuotedField(FDescription);
}

void TGeoSpaceInformation::ReadRecordLine(const std::string& ALine) {
  const std::vector<std::string> Fields = SplitQuotedFields(ALine);
  if (Fields.size() != 4) return;
  FSpaceReference->SetName(Fields[0]);
  // A number here is a typed gravity, anything else a material name. The name is not checked
  // against the library, so it survives loading when the library is absent;
  // ContentsSpecificGravity looks it up later.
  if (IsNumberString(Fields[1])) {
    FContentsSpecificGravity = TextToFloat(Fields[1]);
    FContents.clear();
    FSpecificGravityFromMaterial = false;
  } else {
    FContents = Fields[1];
    FSpecificGravityFromMaterial = true;
  }
  double Permeability = 0;
  // Name and contents are already written when this raises, so the record is left half filled;
  // Load then discards it with its local pointer.
  if (!TryTextToFloat(Fields[2], Permeability))
    throw EReadError("TGeoSpaceArrangement: invalid permeability in line \"" + ALine + "\"");
  FDamagePermeability = Permeability;
  FDescription = Fields[3];
}

// ---------------------------------------------------------------------------------------------
// The arrangement

TGeoSpaceArrangement::TGeoSpaceArrangement() {
  FName = "SpaceArrangement";
  FVisible = vmHide;
  FStyle.Include(gsHiddenData);
}

TGeoSpaceArrangement::~TGeoSpaceArrangement() {
  // The records' references are owned by this entity: they go before it does.
  FList.clear();
}

void TGeoSpaceArrangement::SetVisible(TGeometryVisibility) { TGeometry::SetVisible(vmHide); }

void TGeoSpaceArrangement::RecordChanged() {
  // From the first change on, only the records decide: adding one and deleting it again leaves an
  // arrangement that RequiresPurge gives up.
  FKeepWhileEmpty = false;
  GeometryChange(false);
}

TGeoSpaceArrangement* TGeoSpaceArrangement::Find(const TGeometryList& AGeometryList) {
  for (int I = 0; I < AGeometryList.Count(); ++I)
    if (auto* Found = dynamic_cast<TGeoSpaceArrangement*>(AGeometryList.GetObject(I))) return Found;
  return nullptr;
}

TGeoSpaceArrangement* TGeoSpaceArrangement::SpaceArrangement(TGeometryList& AGeometryList) {
  if (TGeoSpaceArrangement* Found = Find(AGeometryList)) return Found;
  auto Made = std::make_unique<TGeoSpaceArrangement>();
  // Set before Add hands the entity to the list, since an empty arrangement without the flag asks
  // to be purged.
  Made->FKeepWhileEmpty = true;
  return static_cast<TGeoSpaceArrangement*>(AGeometryList.Add(std::move(Made)));
}

TGeoSpaceInformation* TGeoSpaceArrangement::SpaceInformation(const TGeometry* AGeometry) {
  if (AGeometry == nullptr || AGeometry->Owner() == nullptr) return nullptr;
  const TGeoSpaceArrangement* Arrangement = Find(*AGeometry->Owner());
  return Arrangement != nullptr ? Arrangement->GetSpaceInformationByGeometry(AGeometry) : nullptr;
}

TGeoSpaceInformation* TGeoSpaceArrangement::GetSpaceInformation(int Index) const {
  // IndexOf gives -1 for no match, so the lookups by name and by entity can pass its result
  // straight in and get nullptr.
  if (Index < 0 || Index >= Count()) return nullptr;
  return FList[static_cast<size_t>(Index)].get();
}

TGeoSpaceInformation* TGeoSpaceArrangement::GetSpaceInformationByName(const std::string& AName) const {
  return GetSpaceInformation(IndexOf(AName));
}

TGeoSpaceInformation* TGeoSpaceArrangement::GetSpaceInformationByGeometry(const TGeometry* AGeometry) const {
  return GetSpaceInformation(IndexOf(AGeometry));
}

int TGeoSpaceArrangement::IndexOf(const std::string& AName) const {
  // Letter case is ignored and the first match wins, so of two records with the same name the
  // later one is reached only by index, pointer or entity.
  for (int I = 0; I < Count(); ++I)
    if (SameText(FList[static_cast<size_t>(I)]->Name(), AName)) return I;
  return -1;
}

int TGeoSpaceArrangement::IndexOf(const TGeoSpaceInformation* ASpaceInformation) const {
  for (int I = 0; I < Count(); ++I)
    if (FList[static_cast<size_t>(I)].get() == ASpaceInformation) return I;
  return -1;
}

int TGeoSpaceArrangement::IndexOf(const TGeometry* AGeometry) const {
  // Without this test nullptr would match the first record whose name resolves to no entity, since
  // its Space is nullptr too.
  if (AGeometry == nullptr) return -1;
  for (int I = 0; I < Count(); ++I)
    if (FList[static_cast<size_t>(I)]->Space() == AGeometry) return I;
  return -1;
}

// Takes ownership and must not be given nullptr, as the lookups by name and by entity dereference
// each record. The returned pointer stays valid while the list grows, because only the owning
// pointers move, and ends with the record's deletion.
TGeoSpaceInformation* TGeoSpaceArrangement::Add(std::unique_ptr<TGeoSpaceInformation> ASpaceInformation) {
  FList.push_back(std::move(ASpaceInformation));
  RecordChanged();
  return FList.back().get();
}

TGeoSpaceInformation* TGeoSpaceArrangement::Add(TGeometry* AGeometry) {
  auto Record = std::make_unique<TGeoSpaceInformation>(this);
  Record->SetSpace(AGeometry);
  return Add(std::move(Record));
}

void TGeoSpaceArrangement::Delete(int Index) {
  // An index of -1 does nothing, so the overloads below need no test of their own for a missing
  // record.
  if (Index < 0 || Index >= Count()) return;
  FList.erase(FList.begin() + Index);
  RecordChanged();
}

void TGeoSpaceArrangement::Delete(TGeoSpaceInformation* ASpaceInformation) { Delete(IndexOf(ASpaceInformation)); }
void TGeoSpaceArrangement::Delete(const std::string& AName) { Delete(IndexOf(AName)); }
void TGeoSpaceArrangement::Delete(const TGeometry* AGeometry) { Delete(IndexOf(AGeometry)); }

void TGeoSpaceArrangement::Clear() {
  if (FList.empty()) return;
  FList.clear();
  RecordChanged();
}

void TGeoSpaceArrangement::EnumerateSpaces(std::vector<std::string>& AStrings) const {
  AStrings.clear();
  if (Owner() == nullptr) return;
  for (int I = 0; I < Owner()->Count(); ++I) {
    TGeometry* G = Owner()->GetObject(I);
    if (HasHydrostatics(G) && !Contains(G)) AStrings.push_back(G->GetName());
  }
}

void TGeoSpaceArrangement::EnumerateMaterials(TGeoMaterialList& AStrings) const {
  AStrings.clear();
  if (Owner() == nullptr) return;
  if (const TGeoMaterials* Materials = TGeoMaterials::Find(*Owner()))
    Materials->Enumerate(AStrings, {meName, meFluid, meSpecificGravity});
}

TSpaceSelectionItems TGeoSpaceArrangement::SpaceSelection() const {
  TSpaceSelectionItems Items;
  if (Owner() == nullptr) return Items;
  for (int I = 0; I < Owner()->Count(); ++I) {
    TGeometry* G = Owner()->GetObject(I);
    if (HasHydrostatics(G)) Items.push_back({G, Contains(G)});
  }
  return Items;
}

// Works on differences only: a record whose space stays ticked keeps its contents, permeability
// and description, and a space not among the items is not touched. Contains is asked for each item
// in turn, so an entity listed twice as ticked gets one record.
void TGeoSpaceArrangement::ApplySpaceSelection(const TSpaceSelectionItems& AItems) {
  for (const TSpaceSelectionItem& Item : AItems) {
    if (Item.Space == nullptr) continue;
    const bool Recorded = Contains(Item.Space);
    if (Item.Selected && !Recorded)
      Add(Item.Space);
    else if (!Item.Selected && Recorded)
      Delete(Item.Space);
  }
}

std::function<bool(TGeometryList&, TSpaceSelectionItems&)>& TGeoSpaceArrangement::SelectSpacesHook() {
  // Created on the first call, so a user interface may install its hook during start-up in
  // whatever order the units are initialised.
  static std::function<bool(TGeometryList&, TSpaceSelectionItems&)> Hook;
  return Hook;
}

void TGeoSpaceArrangement::SelectSpaces() {
  if (Owner() == nullptr || !SelectSpacesHook()) return;
  // The hook edits a copy of the ticks; when it returns false the copy is dropped and the records
  // stay as they were.
  TSpaceSelectionItems Items = SpaceSelection();
  if (SelectSpacesHook()(*Owner(), Items)) ApplySpaceSelection(Items);
}

std::function<void(TGeoSpaceArrangement&)>& TGeoSpaceArrangement::EditHook() {
  static std::function<void(TGeoSpaceArrangement&)> Hook;
  return Hook;
}

void TGeoSpaceArrangement::Edit() {
  if (EditHook()) EditHook()(*this);
  // Cleared without a hook as well, so a headless edit leaves an empty arrangement ready for
  // purging.
  FKeepWhileEmpty = false;
}

void TGeoSpaceArrangement::Assign(const TGeometry& AGeometry) {
  TGeometry::Assign(AGeometry);
  const auto* Source = dynamic_cast<const TGeoSpaceArrangement*>(&AGeometry);
  // Copying from itself has to stop here, because clearing FList would empty the source before the
  // loop reads it.
  if (Source == nullptr || Source == this) return;
  FList.clear();
  for (const auto& Record : Source->FList) {
    // New records are made for this arrangement, so they report their changes here and look up
    // materials in this entity's list rather than the source's.
    auto Copy = std::make_unique<TGeoSpaceInformation>(this);
    Copy->Assign(*Record);
    FList.push_back(std::move(Copy));
  }
  RecordChanged();
}

void TGeoSpaceArrangement::Save(std::ostream& F) {
  if (FList.empty()) return;
  WriteGeoLine(F, "[" + GeometryClass().DataClassName() + "]");
  WriteGeoLine(F, Format("Count=%d", Count()));
  for (const auto& Record : FList) WriteGeoLine(F, Record->RecordLine());
  WriteGeoLine(F, "");
}

void TGeoSpaceArrangement::Load(std::istream& F) {
  std::string Line;
  if (!ReadGeoLine(F, Line)) throw EReadError("TGeoSpaceArrangement: missing line \"Count=\"");
  const size_t Equals = Line.find('=');
  const std::string CountText = Equals == std::string::npos ? std::string() : Trim(Line.substr(Equals + 1));
  // The key before "=" is not compared. A line without "=" gives an empty text, which is refused
  // like a negative count.
  if (!IsIntegerString(CountText) || StrToInt(CountText) < 0)
    throw EReadError("TGeoSpaceArrangement: invalid record count in line \"" + Line + "\"");
  const int Count = StrToInt(CountText);
  FList.clear();
  for (int I = 0; I < Count; ++I) {
    // Peeking finds the next block's "[" without consuming it. With Count=3 and two lines before
    // that bracket, the error tells of 3 records announced and 2 found.
    if (F.peek() == '[' || !ReadGeoLine(F, Line))
      throw EReadError(Format("TGeoSpaceArrangement: %d records announced, %d found", Count, I));
    auto Record = std::make_unique<TGeoSpaceInformation>(this);
    Record->ReadRecordLine(Line);
    // Appended directly rather than through Add, so loading does not report each record as a
    // change. A line without four fields still takes its place here, with default values.
    FList.push_back(std::move(Record));
  }
}

const TGeometryClassDescriptor& GeoSpaceArrangementClass() {
  // One descriptor, built on first use, serves all arrangements and is returned by reference for
  // as long as the program runs.
  static const TGeoSpaceArrangementClass C;
  return C;
}
const TGeometryClassDescriptor& TGeoSpaceArrangement::GeometryClass() const { return GeoSpaceArrangementClass(); }

} // namespace hulvane
