/*
 * Ties an analysis' settings to the entity analysed and keeps them in the document's geometry list
 * as a hidden entry. Bind sets the reference, Search finds settings through it, and RequiresPurge
 * tells when it no longer holds. On disk the link is only a name: Save writes it and Load hands it
 * back to the reference, which resolves it when Geometry is called. The selection helpers at the
 * end pick the entity an analysis may work on.
 */
#include "analysis/GeoDataAssociation.h"

#include <istream>

#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"

namespace hulvane {

namespace {

class TGeoDataAssociationClass : public TGeometryClassOf<TGeoDataAssociation> {
public:
  std::string DataClassName() const override { return "TDataAssociation"; }
};

} // namespace

const TGeometryClassDescriptor& GeoDataAssociationClass() {
  static const TGeoDataAssociationClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoDataAssociation::GeometryClass() const { return GeoDataAssociationClass(); }

TGeoDataAssociation::TGeoDataAssociation() : FAssociatedGeometry(std::make_unique<TGeometryReference>(this)) {
  FVisible = vmHide;
  FStyle.Include(gsHiddenData);
}

TGeoDataAssociation::~TGeoDataAssociation() = default;

TGeometry* TGeoDataAssociation::Geometry() const { return FAssociatedGeometry->Geometry(); }

std::string TGeoDataAssociation::AssociatedName() const { return FAssociatedGeometry->Name(); }

TGeoDataAssociation* TGeoDataAssociation::Search(TGeometryList* AList, const TClassDescriptor& AClass,
                                                 const TGeometry* AGeometry) {
  if (AList == nullptr) return nullptr;
  for (int I = 0; I < AList->Count(); ++I) {
    TGeometry* G = AList->GetObject(I);
    // The second class test keeps the cast below valid whatever AClass a caller passes.
    if (G == nullptr || !G->InheritsFrom(AClass) || !G->InheritsFrom(TGeoDataAssociation::ClassInfo)) continue;
    auto* Association = static_cast<TGeoDataAssociation*>(G);
    // With a null AGeometry this matches the first association whose own reference does not
    // resolve.
    if (Association->Geometry() == AGeometry) return Association;
  }
  return nullptr;
}

void TGeoDataAssociation::SetVisible(TGeometryVisibility) { TGeometry::SetVisible(vmHide); }

bool TGeoDataAssociation::RequiresPurge() {
  // The reference is validated first, so the index lookup below works on a resolved entity.
  // Without an owner, this test alone decides.
  if (!FAssociatedGeometry->ValidateReference()) return true;
  // An entity taken out of the list is gone for the association even while something (the
  // deletion in progress, an undo record) still holds it.
  return FOwner != nullptr && FOwner->IndexOf(FAssociatedGeometry->Geometry()) < 0;
}

void TGeoDataAssociation::Save(std::ostream& F) {
  std::string Header = "[";
  Header += GeometryClass().DataClassName();
  Header += "]";
  WriteGeoLine(F, Header);
  WriteGeoLine(F, "Geometry=" + AssociatedName());
  WriteGeoLine(F, "");
}

void TGeoDataAssociation::Load(std::istream& F) {
  // A block cut short before its line must not swallow the header of the block after it.
  if (F.peek() == '[') return;
  std::string Line;
  ReadGeoLine(F, Line);
  const size_t Equals = Line.find('=');
  // Splitting at the first "=" keeps later ones in the name: "Geometry=Hull=2" gives "Hull=2".
  FAssociatedGeometry->SetName(Equals == std::string::npos ? Line : Line.substr(Equals + 1));
}

void TGeoDataAssociation::InitialiseAssociation(TGeometry*) {}

void TGeoDataAssociation::Bind(TGeometry* AGeometry) {
  // Done before the reference is set, because the saved block identifies the entity by name alone.
  if (AGeometry != nullptr) AGeometry->InitialiseName("");
  FAssociatedGeometry->SetGeometry(AGeometry);
  // The hook receives what the reference resolves to, not the argument, so overrides must cope
  // with nullptr.
  InitialiseAssociation(Geometry());
}

TGeoDataAssociation* TGeoDataAssociation::AddToList(TGeometryList& AList,
                                                   std::unique_ptr<TGeoDataAssociation> ASettings) {
  // Ownership moves to the list; a null answer passes through the cast unchanged.
  return static_cast<TGeoDataAssociation*>(AList.Add(std::move(ASettings)));
}

bool HasSingleHydrostaticsSelection(const TGeometryList* AList) {
  return GetSingleHydrostaticsSelection(AList) != nullptr;
}

TGeometry* GetSingleHydrostaticsSelection(const TGeometryList* AList) {
  if (AList == nullptr || AList->NumSelected() != 1) return nullptr;
  TGeometry* Selected = AList->SelectObject();
  if (Selected == nullptr || !Selected->Style().Contains(gsHasHydrostatics)) return nullptr;
  return Selected;
}

} // namespace hulvane
