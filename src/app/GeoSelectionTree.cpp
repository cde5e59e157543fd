/*
 * Turns a document's entities into checkable items, grouped by class. The constructor walks the
 * geometry list once and makes an owned item for each entity that passes the name, class and
 * filter tests; the class nodes and the checked list only borrow those items. A changed check
 * marks the tree stale, and the next call of Selected() rebuilds the checked list.
 */
#include "app/GeoSelectionTree.h"

#include <utility>

namespace hulvane {

void TGeoSelectionItem::SetSelected(bool Value) {
  // Setting a check to the value it already has leaves the cached list valid, so no rebuild
  // follows.
  if (Value == FSelected) return;
  FSelected = Value;
  if (FSelectionTree != nullptr) FSelectionTree->MarkSelectionStale();
}

void TGeoSelectionItems::Delete(int Index) {
  // Drops the pointer only; the item lives on with its owner. An index out of range is ignored.
  if (Index >= 0 && Index < Count()) FList.erase(FList.begin() + Index);
}

void TGeoSelectionItems::Clear() { FList.clear(); }

TGeoSelectionItem* TGeoSelectionItems::GetItem(int Index) const {
  // The -1 that IndexOf gives for an absent entity ends here as nullptr, which GetItemByGeometry
  // relies on.
  return Index >= 0 && Index < Count() ? FList[Index] : nullptr;
}

int TGeoSelectionItems::IndexOf(const TGeometry* AGeometry) const {
  for (int I = 0; I < Count(); ++I)
    if (FList[I]->Geometry() == AGeometry) return I;
  return -1;
}

TGeoSelectionItem* TGeoSelectionItems::GetItemByGeometry(const TGeometry* AGeometry) const {
  return GetItem(IndexOf(AGeometry));
}

bool TGeoSelectionItems::GetSelectionByGeometry(const TGeometry* AGeometry) const {
  const TGeoSelectionItem* Item = GetItemByGeometry(AGeometry);
  // An entity that was not offered counts as unchecked.
  return Item != nullptr && Item->Selected();
}

void TGeoSelectionItems::SetSelectionByGeometry(const TGeometry* AGeometry, bool Val) {
  if (TGeoSelectionItem* Item = GetItemByGeometry(AGeometry)) Item->SetSelected(Val);
}

std::vector<std::string> TGeoSelectionItems::Enumerate() const {
  std::vector<std::string> Names;
  Names.reserve(FList.size());
  for (const TGeoSelectionItem* Item : FList) Names.push_back(Item->Name());
  return Names;
}

void TGeoSelectionItemList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  delete FList[Index];
  FList.erase(FList.begin() + Index);
}

void TGeoSelectionItemList::Clear() {
  for (TGeoSelectionItem* Item : FList) delete Item;
  FList.clear();
}

std::string TGeoSelectionNode::Caption() const {
  return Name() + " (" + std::to_string(FItems.Count()) + ")";
}

TGeoSelectionNode* TGeoSelectionNodeList::GetNode(int Index) const {
  return Index >= 0 && Index < Count() ? FList[Index].get() : nullptr;
}

TGeoSelectionNode* TGeoSelectionNodeList::GetNodeByClass(TGeometryClass AClass) const {
  for (const auto& Node : FList)
    if (Node->GeometryClass() == AClass) return Node.get();
  return nullptr;
}

TGeoSelectionNode* TGeoSelectionNodeList::Add(TGeometryClass AClass) {
  // Nodes sit behind unique_ptr, so the returned pointer stays valid when the vector grows; Build
  // holds one across later additions.
  FList.push_back(std::make_unique<TGeoSelectionNode>(AClass));
  return FList.back().get();
}

TGeoSelectionTree::TGeoSelectionTree(TGeometryList* AGeometryList, TGeometryEnumerationFilter AFilter)
    : TGeoSelectionTree(AGeometryList, TGeometryClassSetArray{}, std::move(AFilter)) {}

TGeoSelectionTree::TGeoSelectionTree(TGeometryList* AGeometryList, TGeometryClassSetArray ValidClasses,
                                     TGeometryEnumerationFilter AFilter)
    : FGeometryList(AGeometryList), FValidClasses(std::move(ValidClasses)), FFilter(std::move(AFilter)) {
  Build();
}

void TGeoSelectionTree::Build() {
  if (FGeometryList == nullptr) return;
  for (TGeometry* G : *FGeometryList) {
    // Unnamed entities cannot be told apart in the tree, so they are never offered.
    if (G->GetName().empty()) continue;
    if (!FValidClasses.empty() && !G->ClassIs(FValidClasses)) continue;
    // An empty filter accepts all; calling an empty std::function would throw.
    if (FFilter && !FFilter(*G)) continue;
    FItems.Add(new TGeoSelectionItem(this, G));
  }
  FNodes.Clear();
  TGeoSelectionNode* Current = nullptr;
  for (int I = 0; I < FItems.Count(); ++I) {
    TGeoSelectionItem* Item = FItems.GetItem(I);
    // The grouping depends on document order. With D derived from B, the order B1, D1, B2 gives
    // one node B (3), while D1, B1, D2 gives D (1) and B (2), because D2 follows an entity of B.
    const TGeometryClass Own = &Item->Geometry()->GeometryClass();
    // A derived entity that follows its base class's entities joins their group.
    if (Current == nullptr || !Current->GeometryClass()->IsInstance(*Item->Geometry())) {
      Current = FNodes.GetNodeByClass(Own);
      if (Current == nullptr) Current = FNodes.Add(Own);
    }
    Current->Items().Add(Item);
  }
}

const TGeoSelectionItems& TGeoSelectionTree::Selected() {
  // The flag starts true, so the first call builds the list.
  if (FUpdateSelection) {
    FSelected.Clear();
    for (int I = 0; I < FItems.Count(); ++I)
      if (FItems.GetItem(I)->Selected()) FSelected.Add(FItems.GetItem(I));
    FUpdateSelection = false;
    ++FSelectedBuilds;
  }
  return FSelected;
}

bool TGeoSelectionTree::Click(TGeoSelectionItem* AItem, bool OnIcon) {
  if (AItem == nullptr || !OnIcon) return false;
  AItem->SetSelected(!AItem->Selected());
  return true;
}

bool TGeoSelectionTree::KeyPress(TGeoSelectionItem* AItem, int& Key) {
  if (Key != 32 || AItem == nullptr) return false;
  AItem->SetSelected(!AItem->Selected());
  Key = 0;
  return true;
}

} // namespace hulvane
