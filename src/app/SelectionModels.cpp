/*
 * Keeps two views of a document's entities, a flat row list and a tree grouped by class, and turns
 * the user's actions on them into batched document changes. Both views leave out entities styled
 * gsHiddenData and hold plain pointers to entities they do not own, so they must be refreshed
 * before use once entities have been removed. The tree refreshes by marking and sweeping, which
 * lets surviving nodes keep their expanded state. Selection changes run between Start and
 * EndGesture, which must pair up because they open and close one document update.
 */
#include "app/SelectionModels.h"

#include <algorithm>

#include "foundation/ZtWinTools.h"

namespace hulvane {

int VisibilityGlyph(TGeometryVisibility AVisibility) {
  switch (AVisibility) {
  case vmShow: return 34;
  case vmHide: return 35;
  case vmRender: return 36;
  case vmBoundsBox: return 41;
  }
  // A value outside the four cases gets the same glyph as vmShow.
  return 34;
}

TGeometryVisibility ToggledVisibility(TGeometryVisibility AVisibility) {
  // Repeated toggling settles into vmHide and vmShow: an entity in vmRender goes to vmShow, then
  // vmHide, and does not come back to vmRender.
  return AVisibility == vmShow || AVisibility == vmBoundsBox ? vmHide : vmShow;
}

void TGeoList::Update(const TGeometryList* AGeometryList) {
  FList.clear();
  if (AGeometryList == nullptr) return;
  for (TGeometry* G : *AGeometryList)
    if (!G->Style().Contains(gsHiddenData)) FList.push_back(G);
}

TGeometry* TGeoList::GetEntity(int Index) const {
  return Index >= 0 && Index < Count() ? FList[Index] : nullptr;
}

TGeoTreeClass::TGeoTreeClass(TGeoTree* ATree, TGeometry& AEntity)
    : FGeometryClass(&AEntity.GeometryClass()), FName(AEntity.GeometryClass().EntityName()),
      FIconIndex(AEntity.GeometryClass().IconIndex()), FTree(ATree) {}

std::string TGeoTreeClass::Caption() const { return FName + " (" + std::to_string(Count()) + ")"; }

TGeoTreeEntity* TGeoTreeClass::GetItem(int Index) const {
  return Index >= 0 && Index < Count() ? FList[Index].get() : nullptr;
}

void TGeoTreeClass::Add(TGeometry& AEntity) {
  FUsed = true;
  // Items are matched by entity address, not by name, so two entities with equal names keep
  // separate nodes.
  for (const auto& Item : FList)
    if (Item->Entity() == &AEntity) {
      Item->SetUsed();
      return;
    }
  // A new item starts out used and collapsed, so it survives the sweep of the rebuild that created
  // it.
  FList.push_back(std::make_unique<TGeoTreeEntity>(FTree, &AEntity));
}

void TGeoTreeClass::BeginUpdate() {
  FUsed = false;
  // Only the used marks are reset; the expanded flags stay as they are, which is how they outlive
  // a rebuild.
  for (const auto& Item : FList) Item->BeginUpdate();
}

void TGeoTreeClass::ClearUnUsed() {
  // Erasing shifts only the items behind I, so going backwards keeps the indices still to be
  // visited valid.
  for (int I = Count() - 1; I >= 0; --I)
    if (!FList[I]->Used()) FList.erase(FList.begin() + I);
}

TGeoTreeClass* TGeoTree::GetGeoClass(int Index) const {
  return Index >= 0 && Index < Count() ? FList[Index].get() : nullptr;
}

TGeoTreeClass* TGeoTree::FindByName(const std::string& AName) const {
  for (const auto& C : FList)
    if (C->Name() == AName) return C.get();
  return nullptr;
}

void TGeoTree::AddEntity(TGeometry& AEntity) {
  // The first node that accepts the entity takes it, so the order of FList decides when several
  // would.
  for (const auto& C : FList)
    if (C->GeometryClass()->IsInstance(AEntity)) {
      C->Add(AEntity);
      return;
    }
  FList.push_back(std::make_unique<TGeoTreeClass>(this, AEntity));
  // The constructor copies only class data from the entity; the entity becomes an item through
  // this call.
  FList.back()->Add(AEntity);
}

void TGeoTree::UpdateTree(const TGeometryList* AList) {
  for (const auto& C : FList) C->BeginUpdate();
  if (AList != nullptr)
    for (TGeometry* G : *AList)
      if (!G->Style().Contains(gsHiddenData)) AddEntity(*G);
  // The sweep must follow all the additions. If one of a class's three entities has left the
  // document, its item goes here, while the class stays because Add marked it used. Erasing
  // destroys the node, so pointers to it obtained earlier become invalid.
  for (const auto& C : FList) C->ClearUnUsed();
  for (int I = Count() - 1; I >= 0; --I)
    if (!FList[I]->Used()) FList.erase(FList.begin() + I);
  // Sorting moves the owning pointers, not the nodes, so the addresses of surviving nodes hold.
  // Names equal apart from case keep their previous relative order.
  std::stable_sort(FList.begin(), FList.end(), [](const auto& A, const auto& B) {
    return UpperCase(A->Name()) < UpperCase(B->Name());
  });
}

void TListSelectionGesture::Start(TGeometryList* ADocument) {
  // A gesture already under way returns here, so many row changes still open a single update for
  // EndGesture to close.
  if (State != lvNone || ADocument == nullptr) return;
  ADocument->BeginUpdate(TGeometryUpdateOptions{uoFinishEditing});
  State = lvSelecting;
}

void TListSelectionGesture::SelectRow(TGeometryList* ADocument, const TGeoList& AList, int Row, bool Selected) {
  if (State != lvSelecting || ADocument == nullptr) return;
  ADocument->SetEditObject(nullptr);
  if (TGeometry* G = AList.GetEntity(Row)) G->SetSelected(Selected);
}

void TListSelectionGesture::SelectItem(TGeometryList* ADocument, const TGeoList& AList, int Row, bool Selected) {
  Start(ADocument);
  if (Row < 0) {
    if (State == lvSelecting) ADocument->SelectNone();
    return;
  }
  SelectRow(ADocument, AList, Row, Selected);
}

void TListSelectionGesture::DataStateChange(TGeometryList* ADocument, const TGeoList& AList, int StartIndex,
                                            int EndIndex, bool Selected) {
  // An empty range such as 4..3 leaves before Start and opens no update; 3..5 handles three rows
  // in one.
  if (EndIndex < StartIndex) return;
  Start(ADocument);
  for (int Row = StartIndex; Row <= EndIndex; ++Row) SelectRow(ADocument, AList, Row, Selected);
}

void TListSelectionGesture::EndGesture(TGeometryList* ADocument) {
  if (State != lvSelecting) return;
  State = lvNone;
  if (ADocument != nullptr) ADocument->EndUpdate(false);
}

namespace {

void SetVisibilityOf(TGeometry& G, TGeometryVisibility AVisibility, bool WithChildren) {
  G.SetVisible(AVisibility);
  if (!WithChildren) return;
  // Only direct children are set; their own children are not visited.
  for (int I = 0; I < G.GetChildCount(); ++I)
    if (TGeometry* Child = G.GetChildren(I)) Child->SetVisible(AVisibility);
}

} // namespace

void ApplyVisibilityCommand(TGeometryList* ADocument, TGeometryClass ACurrentClassNode,
                            TGeometryVisibility AVisibility, bool WithChildren) {
  if (ADocument == nullptr) return;
  ADocument->BeginUpdate(TGeometryUpdateOptions{uoFinishEditing, uoShowHourGlass});
  try {
    // The targets are collected first, so nothing SetVisible sets off can disturb an iteration
    // over the document.
    std::vector<TGeometry*> Targets;
    bool Children = WithChildren;
    if (ACurrentClassNode != nullptr) {
      for (TGeometry* G : *ADocument)
        if (ACurrentClassNode->IsInstance(*G)) Targets.push_back(G);
    } else if (ADocument->NumSelected() > 0) {
      for (TGeometry* G : *ADocument)
        if (G->Selected()) Targets.push_back(G);
    } else {
      for (TGeometry* G : *ADocument) Targets.push_back(G);
      Children = false;
    }
    for (TGeometry* G : Targets) SetVisibilityOf(*G, AVisibility, Children);
  } catch (...) {
    // The update is closed on the failure path too, keeping BeginUpdate and EndUpdate balanced
    // before the exception travels on.
    ADocument->EndUpdate(false);
    throw;
  }
  ADocument->EndUpdate(false);
}

int DropTargetIndex(const TGeometryList& ADocument, const TGeoList& AList, int TargetRow) {
  // With a document of A, an internal entity and B, row 1 is B and the result is 2.
  const TGeometry* Target = AList.GetEntity(TargetRow);
  return Target == nullptr ? -1 : ADocument.IndexOf(Target);
}

bool DeleteKeyDeletesEntities(bool AnEditorHasFocus) { return !AnEditorHasFocus; }

} // namespace hulvane
