/*
 * Decides what a live analysis dock shows and keeps that choice in step with the active document.
 * Free functions classify an object and derive the combo's contents and the button's state from a
 * list, while the follower holds the shown entity together with a geometry reference that reports
 * its updates and deletion. Messages, combo choices and the document's selection lead to
 * SetEntity, Follow or Show, and Show hands the object to the window before the document is
 * redrawn with the overlay. Each callback is tested before it is called, so a window may leave any
 * of them unset.
 */
#include "analysis/AnalysisDocks.h"

#include <string_view>

#include "analysis/GeoDataAssociation.h"
#include "foundation/ZtWinTools.h"
#include "model/Geometry.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometryReferences.h"
#include "model/document/GeometryServer.h"
#include "transform/HullTransformationAnalyses.h"

namespace hulvane {

namespace {

bool HasHydrostatics(const TGeometry* AEntity) {
  return AEntity != nullptr && AEntity->Style().Contains(gsHasHydrostatics);
}

// The generator classes live in a library whose headers clash with the graph's; they are known
// here by their registered names.
bool InheritsNamed(const TObject& AObject, std::string_view AName) {
  // The walk starts at the object's own class and climbs to the root, so a class derived from a
  // named one matches too. The comparison is by text, not by pointer.
  for (const TClassDescriptor* C = &AObject.ClassType(); C != nullptr; C = C->Parent)
    if (AName == C->Name) return true;
  return false;
}

bool IsHullTransformation(const TObject* AObject) {
  return dynamic_cast<const IHullTransformationAnalyses*>(AObject) != nullptr;
}

} // namespace

TAnalysisDockKind AnalysisDockKind(const TGeometryFrameObject* AObject) {
  if (AObject == nullptr) return adkNothing;
  // The generators are tested first: one that also carries the hydrostatics style would otherwise
  // be taken for a plain hull by the next test.
  if (InheritsNamed(*AObject, "TGeoCNLoftGeneration") || InheritsNamed(*AObject, "TGeoCNMonohullInitialSizing"))
    return adkGenerator;
  if (HasHydrostatics(dynamic_cast<const TGeometry*>(AObject))) return adkHydrostatics;
  if (IsHullTransformation(AObject)) return adkHullTransformation;
  return adkNothing;
}

TAnalysisDockGeneratorCurve& AnalysisDockGeneratorCurve() {
  static TAnalysisDockGeneratorCurve Curve;
  return Curve;
}

std::string AnalysisDockEntityName(const TGeometry* AEntity) {
  if (AEntity == nullptr) return {};
  const std::string Name = AEntity->GetName();
  return Name.empty() ? "(" + AEntity->EntityName() + ")" : Name;
}

std::vector<std::string> AnalysisDockComboItems(const TGeometryList* AList) {
  std::vector<std::string> Items;
  if (AList != nullptr)
    for (int I = 0; I < AList->Count(); ++I) {
      const TGeometry* G = AList->GetObject(I);
      // Unnamed entities are skipped because a choice in the combo is turned back into an entity
      // by its name.
      if (HasHydrostatics(G) && !G->GetName().empty()) Items.push_back(G->GetName());
    }
  Items.emplace_back(NoneSelectedText);
  return Items;
}

bool AnalysisDockSelectEnabled(const TGeometryList* AList, const TGeometry* AShown) {
  const TGeometry* Selected = GetSingleHydrostaticsSelection(AList);
  return Selected != nullptr && Selected != AShown;
}

TAnalysisDockFollower::TAnalysisDockFollower(TGeometryServer* AServer)
    : FClient(std::make_unique<TGeometryClient>(AServer)), FReference(std::make_unique<TGeometryReference>(nullptr)) {
  FClient->OnMessage = [this](TGeoMessage& AMessage) { HandleMessage(AMessage); };
  FClient->OnDraw = [this](IGraphics& View) { Draw(View); };
  // The shown entity changed itself: the window follows every change of the hull.
  FReference->OnUpdating = [this](TGeometry* AGeometry, TGeometryReference*) {
    if (AGeometry != nullptr && AGeometry == FEntity) Show(AGeometry);
  };
  // The shown entity is being deleted: the window clears without drawing the document, which
  // still holds the dying entity and redraws itself afterwards.
  FReference->OnDeleting = [this](TGeometry*, TGeometryReference*) {
    FEntity = nullptr;
    if (OnComboText) OnComboText(NoneSelectedText);
    if (OnShow) OnShow(nullptr);
  };
}

TAnalysisDockFollower::~TAnalysisDockFollower() {
  // The reference's target would report to a follower that is going.
  FReference->OnUpdating = nullptr;
  FReference->OnDeleting = nullptr;
  FReference->SetGeometry(nullptr);
}

TGeometryList* TAnalysisDockFollower::Document() const { return FClient->Objects(); }

TGeometryFrameObject* TAnalysisDockFollower::Operation() const {
  TGeometryList* List = Document();
  if (FOperation == nullptr || List == nullptr || List->OperationEditor() != FOperation) return nullptr;
  return FOperation;
}

void TAnalysisDockFollower::Show(TGeometryFrameObject* AObject) {
  if (OnShow) OnShow(AObject);
  RedrawDocument();
}

void TAnalysisDockFollower::SetEntity(TGeometry* AEntity) {
  // The same entity again is ignored. A null request is ignored only when the reference is empty
  // as well, so a reference still held without a shown entity gets released below.
  if (AEntity == FEntity && (AEntity != nullptr || !FReference->IsReferenced())) return;
  if (HasHydrostatics(AEntity)) {
    FReference->SetGeometry(AEntity);
    FEntity = AEntity;
    if (OnComboText) OnComboText(AnalysisDockEntityName(AEntity));
    Show(AEntity);
  } else {
    FReference->SetGeometry(nullptr);
    const bool WasShown = FEntity != nullptr;
    FEntity = nullptr;
    if (OnComboText) OnComboText(NoneSelectedText);
    // Nothing shown and nothing asked for needs no new display, but an unsuitable entity clears
    // the window even when it was clear already.
    if (WasShown || AEntity != nullptr) Show(nullptr);
  }
  if (OnSelectEnabled) OnSelectEnabled(AnalysisDockSelectEnabled(Document(), FEntity));
}

void TAnalysisDockFollower::SetEntityName(const std::string& AName) {
  TGeometryList* List = Document();
  if (List == nullptr || AName.empty() || SameText(AName, EntityName())) return;
  // A typed name need not match the case of the entity's.
  TGeometry* Named = List->GetObjectByName(AName);
  // The scan runs only when the direct lookup found nothing, and the first match in list order
  // wins: "hull" can reach an entity named "Hull".
  for (int I = 0; I < List->Count() && Named == nullptr; ++I)
    if (SameText(List->GetObject(I)->GetName(), AName)) Named = List->GetObject(I);
  if (Named != nullptr && Named != FEntity) SetEntity(Named);
}

void TAnalysisDockFollower::Follow(TGeometryFrameObject* AOperation) {
  // FEntity stays as it is, so the entity shown before comes back when the transformation ends.
  FOperation = AOperation;
  Show(AOperation);
}

void TAnalysisDockFollower::SelectFromDocument() {
  TGeometryList* List = Document();
  if (List == nullptr) return;
  if (TGeometryFrameObject* Running = List->OperationEditor()) {
    if (IsHullTransformation(Running)) Follow(Running);
    return;
  }
  TGeometry* Selected = GetSingleHydrostaticsSelection(List);
  if (Selected != nullptr && Selected != FEntity) SetEntity(Selected);
}

void TAnalysisDockFollower::ChooseComboItem(int AIndex, const std::string& AText, int ACount) {
  if (AIndex < 0) return;
  // AnalysisDockComboItems puts the "none" text last: with two named hulls ACount is 3 and index 2
  // clears the entity.
  if (AIndex == ACount - 1) SetEntity(nullptr);
  else SetEntityName(AText);
}

void TAnalysisDockFollower::RefreshDocumentControls() {
  TGeometryList* List = Document();
  if (OnSelectEnabled) OnSelectEnabled(AnalysisDockSelectEnabled(List, FEntity));
  if (OnComboItems) OnComboItems(AnalysisDockComboItems(List));
}

void TAnalysisDockFollower::HandleMessage(TGeoMessage& AMessage) {
  TGeometryList* List = AMessage.List;
  // The shown entity went with its document (or another document became the active one).
  if (FEntity != nullptr && (List == nullptr || List->IndexOf(FEntity) < 0)) SetEntity(nullptr);
  if ((AMessage.InheritsFrom(TGeoSelectionChange::ClassInfo) && AMessage.Sender != nullptr) ||
      AMessage.InheritsFrom(TGeoListChange::ClassInfo) || AMessage.InheritsFrom(TGeoActiveListChange::ClassInfo)) {
    if (OnSelectEnabled) OnSelectEnabled(AnalysisDockSelectEnabled(List, FEntity));
    if (OnComboItems) OnComboItems(AnalysisDockComboItems(List));
  } else if ((AMessage.InheritsFrom(TGeoEditorCreate::ClassInfo) || AMessage.InheritsFrom(TGeoChange::ClassInfo)) &&
             IsHullTransformation(AMessage.Sender)) {
    // Repeated on every change of the transformation, which makes the window refill while its
    // values are edited.
    Follow(dynamic_cast<TGeometryFrameObject*>(AMessage.Sender));
  } else if (AMessage.InheritsFrom(TGeoEditorDestroy::ClassInfo) && IsHullTransformation(AMessage.Sender)) {
    // Dropped before the display changes, since the editor is on its way out; Show then returns to
    // the entity, or clears the window when there is none.
    FOperation = nullptr;
    Show(FEntity);
    if (OnSelectEnabled) OnSelectEnabled(AnalysisDockSelectEnabled(List, FEntity));
  }
}

void TAnalysisDockFollower::Draw(IGraphics& View) {
  if (FEntity == nullptr) return;
  FEntity->DrawWaterplane(View);
  FEntity->DrawCentreOfBuoyancy(View);
}

void TAnalysisDockFollower::RedrawDocument() {
  if (TGeometryList* List = Document()) List->Redraw();
}

} // namespace hulvane
