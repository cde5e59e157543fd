/*
 * Keeps one text in a hidden document entity and carries it through undo, copying, saving and
 * loading. FindOrCreateSetup is the way in: it looks the entity up by name and adds one if the
 * name is free. ChangeSetup then replaces the text inside an update bracket of the owning list,
 * while SetSetup writes it without undo or notice. Save asks RequiresPurge first, so an entity due
 * to be dropped writes no block.
 */
#include "spaces/GeoSetup.h"

#include <istream>
#include <ostream>

#include "foundation/ZtWinTools.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "spaces/Arrangement.h"

namespace hulvane {

namespace {

class TGeoSetupClass : public TGeometryClassOf<TGeoSetup> {
public:
  std::string DataClassName() const override { return "TSetup"; }
  int IconIndex() const override { return TGeoSetup::Icon; }
};

} // namespace

TGeoSetup::TGeoSetup() : FSetup(DefaultDrawingSetup) {
  FName = "Setup";
  FVisible = vmHide;
  FStyle.Include(gsHiddenData);
  // Undo records copy the entity.
  FStyle.Include(gsCopy);
}

void TGeoSetup::SetSetup(const std::string& Value) { FSetup = Value; }

void TGeoSetup::ChangeSetup(const std::string& Value) {
  if (Value == FSetup) return;
  if (FOwner == nullptr) {
    FSetup = Value;
    return;
  }
  TGeometryList& List = *FOwner;
  List.BeginUpdate({});
  try {
    // Has to come before the assignment, because the undo record must copy the old text.
    ModifyUndo();
    FSetup = Value;
    GeometryChange(true);
    // The entity is never drawn, so it may still count as invalidated from before: the change is
    // told to the document all the same.
    List.SetListChange();
  } catch (...) {
    // The bracket opened by BeginUpdate is closed on failure too, before the error travels on.
    List.EndUpdate(false);
    throw;
  }
  List.EndUpdate(false);
}

void TGeoSetup::SetSelected(bool) { TGeometry::SetSelected(false); }
void TGeoSetup::SetVisible(TGeometryVisibility) { TGeometry::SetVisible(vmHide); }

// The name is compared exactly, so an entity renamed to "setup" is purged as well.
bool TGeoSetup::RequiresPurge() { return Trim(FSetup).empty() || GetName() != "Setup"; }

void TGeoSetup::Assign(const TGeometry& AGeometry) {
  TGeometry::Assign(AGeometry);
  if (const auto* Other = dynamic_cast<const TGeoSetup*>(&AGeometry)) FSetup = Other->FSetup;
}

void TGeoSetup::Save(std::ostream& F) {
  if (RequiresPurge()) return;
  WriteGeoLine(F, "[" + GeometryClass().DataClassName() + "]");
  WriteGeoLine(F, "Setup=" + FSetup);
  WriteGeoLine(F, "");
}

void TGeoSetup::Load(std::istream& F) {
  std::string Line;
  // A failed read counts as a line without "=", which leaves the text empty and the entity due for
  // purging.
  if (!ReadGeoLine(F, Line)) Line.clear();
  const size_t Equals = Line.find('=');
  // The key itself is not compared: whatever follows the first "=" is the text.
  FSetup = Equals == std::string::npos ? std::string() : Line.substr(Equals + 1, MaxLoadedSetup);
}

TSetupLookup FindOrCreateSetup(TGeometryList& AList, TGeoSetup*& ASetup) {
  ASetup = nullptr;
  TGeometry* Found = AList.GetObjectByName("Setup");
  if (Found == nullptr) {
    ASetup = static_cast<TGeoSetup*>(AList.Add(std::make_unique<TGeoSetup>()));
    return slCreated;
  }
  // The cast yields nullptr for an entity of another kind, which is what slWrongKind reports.
  ASetup = dynamic_cast<TGeoSetup*>(Found);
  return ASetup != nullptr ? slFound : slWrongKind;
}

const TGeometryClassDescriptor& GeoSetupClass() {
  static const TGeoSetupClass C;
  return C;
}
const TGeometryClassDescriptor& TGeoSetup::GeometryClass() const { return GeoSetupClass(); }

void RegisterSetupClass() { RegisterGeometryClass(GeoSetupClass()); }

} // namespace hulvane
