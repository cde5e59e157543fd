#pragma once
// A set of entities of a document offered for ticking: the entities of given classes that pass a
// filter, grouped by class. The caller presets each item's check, lets the user toggle them (the
// tree selection dialog) and applies the checks afterwards. Items and groups are built once; the
// tree does not follow later changes of the document.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/Geometry.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"

namespace hulvane {

class TGeoSelectionTree;

using TGeometryEnumerationFilter = std::function<bool(TGeometry& AGeometry)>;

// Glyphs of the shared image list for an unchecked and a checked item.
constexpr int UncheckedItemGlyph = 148;
constexpr int CheckedItemGlyph = 149;

class TGeoSelectionItem {
public:
  TGeoSelectionItem(TGeoSelectionTree* ASelectionTree, TGeometry* AGeometry)
      : FSelectionTree(ASelectionTree), FGeometry(AGeometry) {}
  std::string Name() const { return FGeometry->GetTreeName(); }
  TGeometry* Geometry() const { return FGeometry; }
  bool Selected() const { return FSelected; }
  // A change marks the tree's checked list stale.
  void SetSelected(bool Value);

private:
  TGeoSelectionTree* FSelectionTree;
  TGeometry* FGeometry;
  bool FSelected = false;
};

// A list of items that does not own them.
class TGeoSelectionItems {
public:
  TGeoSelectionItems() = default;
  virtual ~TGeoSelectionItems() = default;
  TGeoSelectionItems(const TGeoSelectionItems&) = delete;
  TGeoSelectionItems& operator=(const TGeoSelectionItems&) = delete;

  virtual void Delete(int Index);
  virtual void Clear();
  int Count() const { return static_cast<int>(FList.size()); }
  TGeoSelectionItem* GetItem(int Index) const;
  // By identity, from the start; -1 when none.
  int IndexOf(const TGeometry* AGeometry) const;
  bool Contains(const TGeometry* AGeometry) const { return IndexOf(AGeometry) >= 0; }
  TGeoSelectionItem* GetItemByGeometry(const TGeometry* AGeometry) const;
  bool GetSelectionByGeometry(const TGeometry* AGeometry) const;
  void SetSelectionByGeometry(const TGeometry* AGeometry, bool Val);
  // Every item's name, in order.
  std::vector<std::string> Enumerate() const;
  void Add(TGeoSelectionItem* AItem) { FList.push_back(AItem); }

protected:
  std::vector<TGeoSelectionItem*> FList;
};

// The owning variant: removing an item frees it.
class TGeoSelectionItemList : public TGeoSelectionItems {
public:
  ~TGeoSelectionItemList() override { TGeoSelectionItemList::Clear(); }
  void Delete(int Index) override;
  void Clear() override;
};

// One class group.
class TGeoSelectionNode {
public:
  explicit TGeoSelectionNode(TGeometryClass AGeometryClass) : FGeometryClass(AGeometryClass) {}
  std::string Name() const { return FGeometryClass->EntityName(); }
  int ImageIndex() const { return FGeometryClass->IconIndex(); }
  TGeometryClass GeometryClass() const { return FGeometryClass; }
  TGeoSelectionItems& Items() { return FItems; }
  const TGeoSelectionItems& Items() const { return FItems; }
  // "Polyline (3)".
  std::string Caption() const;

private:
  TGeoSelectionItems FItems;
  TGeometryClass FGeometryClass;
};

class TGeoSelectionNodeList {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TGeoSelectionNode* GetNode(int Index) const;
  // The node of exactly that class; nullptr when none.
  TGeoSelectionNode* GetNodeByClass(TGeometryClass AClass) const;
  TGeoSelectionNode* Add(TGeometryClass AClass);
  void Clear() { FList.clear(); }

private:
  std::vector<std::unique_ptr<TGeoSelectionNode>> FList;
};

class TGeoSelectionTree {
public:
  TGeoSelectionTree(TGeometryList* AGeometryList, TGeometryEnumerationFilter AFilter);
  // ValidClasses is copied; empty accepts every class.
  TGeoSelectionTree(TGeometryList* AGeometryList, TGeometryClassSetArray ValidClasses,
                    TGeometryEnumerationFilter AFilter);
  TGeoSelectionTree(const TGeoSelectionTree&) = delete;
  TGeoSelectionTree& operator=(const TGeoSelectionTree&) = delete;

  // Every offered item, in document order.
  TGeoSelectionItemList& Items() { return FItems; }
  const TGeoSelectionNodeList& Nodes() const { return FNodes; }
  // The checked items in item order; recomputed only after a check changed.
  const TGeoSelectionItems& Selected();
  // Builds of the checked list so far (a stale list is rebuilt once).
  int SelectedBuilds() const { return FSelectedBuilds; }
  void MarkSelectionStale() { FUpdateSelection = true; }

  int UncheckedImageIndex() const { return FUncheckedImageIndex; }
  int CheckedImageIndex() const { return FCheckedImageIndex; }
  void SetImageIndexes(int Unchecked, int Checked) {
    FUncheckedImageIndex = Unchecked;
    FCheckedImageIndex = Checked;
  }
  // The glyph an item shows.
  int ImageIndexOf(const TGeoSelectionItem& AItem) const {
    return AItem.Selected() ? FCheckedImageIndex : FUncheckedImageIndex;
  }

  // A click on the node that carries AItem (nullptr for a group node): only a hit on the icon
  // inverts the check. True when it changed.
  bool Click(TGeoSelectionItem* AItem, bool OnIcon);
  // A key on the node that carries AItem: space inverts an item's check and is consumed (Key
  // becomes 0). True when the check changed.
  bool KeyPress(TGeoSelectionItem* AItem, int& Key);

private:
  void Build();

  TGeometryList* FGeometryList;
  TGeometryClassSetArray FValidClasses;
  TGeometryEnumerationFilter FFilter;
  TGeoSelectionItemList FItems;
  TGeoSelectionNodeList FNodes;
  TGeoSelectionItems FSelected;
  bool FUpdateSelection = true;
  int FSelectedBuilds = 0;
  int FUncheckedImageIndex = UncheckedItemGlyph;
  int FCheckedImageIndex = CheckedItemGlyph;
};

} // namespace hulvane
