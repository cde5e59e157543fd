#pragma once
// The parametric weight estimate: point loads, area loads (area times an area density), volume
// loads (volume times a density) and structural plating (area times thickness times density, with
// allowances for stiffeners and brackets), their list totals and the grand total with its centre
// of gravity. Items take their quantity and centroid from entities of the document, referred to
// by name; the items live in a hidden document entity, recomputed lazily and saved with the
// document.
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <utility>
#include <vector>

#include "foundation/ZtMaths.h"
#include "hydrostatics/ZtHydro.h"
#include "model/Geometry.h"

namespace hulvane {

class TGeoMaterials;
class TGeoWeightEstimate;
class TGeoWeightItems;
class TGeometryList;
class TGeometryReference;
class TZtGridBase;

// A density: a number (design mass per design area or volume) or the text of a material of the
// document's library.
using TWeightDensity = std::variant<double, std::string>;
// Numbers as numbers, a numeric text with a number by value, texts as texts.
bool WeightDensitiesEqual(const TWeightDensity& A, const TWeightDensity& B);
// The material name of a density text: the text before "(" (trimmed).
std::string WeightDensityMaterialName(const std::string& AText);

class TGeoWeightItem : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoWeightItem", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoWeightItem(TGeoWeightEstimate* AGeoWeight);
  ~TGeoWeightItem() override;
  TGeoWeightItem(const TGeoWeightItem&) = delete;
  TGeoWeightItem& operator=(const TGeoWeightItem&) = delete;

  // The item's save line.
  virtual std::string AsText() = 0;
  virtual void SetGeometry(TGeometry* Value);
  // Only point loads take typed coordinates and weights; the others raise.
  virtual void SetX(double Value);
  virtual void SetY(double Value);
  virtual void SetZ(double Value);
  virtual void SetWeight(double Value);
  // Reads a save line; a line of another kind or with the wrong number of values (or a value that
  // is not a number where one is due) leaves the item as it was and answers false.
  virtual bool FromText(const std::string& AText) = 0;
  virtual void Invalidate();
  // The name, the reference and the kind's settings; the cached quantities are cleared.
  virtual void Assign(TGeoWeightItem& AItem);

  // The referenced entity's present name, else the stored name.
  std::string Name();
  // A new name; the item references the entity of that name when it is a valid weight reference,
  // else nothing.
  void SetName(const std::string& Value);
  TGeometry* Geometry();
  // The referenced entity's kind; empty without a reference.
  std::string ReferenceInfo();
  double X() { return WeightSummary().X; }
  double Y() { return WeightSummary().Y; }
  double Z() { return WeightSummary().Z; }
  double Weight() { return WeightSummary().Weight; }
  // Evaluated first when out of date.
  TWeightSummary WeightSummary();
  TGeoWeightEstimate* Owner() const { return FOwner; }
  TGeoWeightItems* Items() const { return FItems; }
  TGeometryReference& Reference() { return *FGeometryReference; }
  bool IsInvalidated() const { return FInvalidated; }

protected:
  friend class TGeoWeightItems;
  virtual void Evaluate() {}
  // A changed value invalidates the item.
  void ChangeValue(double& AField, double Value);
  void ChangeValue(bool& AField, bool Value);
  void ChangeDensity(TWeightDensity& AField, const TWeightDensity& Value);
  // The reference's name for a save line; empty without one.
  std::string ReferenceName();
  // The density of a material text in design units; 0 when the library lacks the material.
  double MaterialDensity(const TWeightDensity& ADensity);
  // A density read back: the displayed material text when the library has it.
  TWeightDensity ShownDensity(TWeightDensity& ADensity);

  TGeoWeightEstimate* FOwner;
  TGeoWeightItems* FItems = nullptr;
  std::string FName = "WeightItem1";
  std::unique_ptr<TGeometryReference> FGeometryReference;
  bool FInvalidated = true;
  TWeightSummary FWeight;
};

class TGeoPointWeightItem : public TGeoWeightItem {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoPointWeightItem", &TGeoWeightItem::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TGeoWeightItem::TGeoWeightItem;

  std::string AsText() override;
  void SetGeometry(TGeometry* Value) override;
  // A typed coordinate overrides the referenced entity's.
  void SetX(double Value) override;
  void SetY(double Value) override;
  void SetZ(double Value) override;
  void SetWeight(double Value) override;
  bool FromText(const std::string& AText) override;
  void Assign(TGeoWeightItem& AItem) override;
  // Set and the item has a reference.
  bool OverrideX() { return OverrideOf(FOverrideX); }
  bool OverrideY() { return OverrideOf(FOverrideY); }
  bool OverrideZ() { return OverrideOf(FOverrideZ); }
  // Only clearing has an effect: the coordinate follows the reference again.
  void SetOverrideX(bool Value) { ClearOverride(FOverrideX, Value); }
  void SetOverrideY(bool Value) { ClearOverride(FOverrideY, Value); }
  void SetOverrideZ(bool Value) { ClearOverride(FOverrideZ, Value); }

protected:
  void Evaluate() override;

private:
  bool OverrideOf(bool AFlag) { return AFlag && Geometry() != nullptr; }
  void ClearOverride(bool& AFlag, bool Value);
  void SetCoordinate(double TWeightSummary::*ACoordinate, bool& AOverride, double Value);
  bool FOverrideX = false;
  bool FOverrideY = false;
  bool FOverrideZ = false;
};

class TGeoAreaWeightItem : public TGeoWeightItem {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoAreaWeightItem", &TGeoWeightItem::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TGeoWeightItem::TGeoWeightItem;

  std::string AsText() override;
  bool FromText(const std::string& AText) override;
  void Invalidate() override;
  void Assign(TGeoWeightItem& AItem) override;
  double Density() const { return FDensity; }
  void SetDensity(double Value);
  // The area centroid lies more than 0.01 off the centreplane.
  bool CanCopySymmetrical();
  bool CopySymmetrical() { return CanCopySymmetrical() && FCopySymmetrical; }
  void SetCopySymmetrical(bool Value);
  double Area();

protected:
  void Evaluate() override;

private:
  double FDensity = 1.0;
  TAreaSummary FGeometryArea;
  bool FAreaValid = false;
  bool FCopySymmetrical = false;
  TAreaSummary& GeometryArea();
};

class TGeoVolumeWeightItem : public TGeoWeightItem {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoVolumeWeightItem", &TGeoWeightItem::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TGeoWeightItem::TGeoWeightItem;

  std::string AsText() override;
  bool FromText(const std::string& AText) override;
  void Invalidate() override;
  void Assign(TGeoWeightItem& AItem) override;
  // A material text shows the library's present name and density.
  TWeightDensity Density() { return ShownDensity(FDensity); }
  void SetDensity(const TWeightDensity& Value);
  bool CanCopySymmetrical();
  bool CopySymmetrical() { return CanCopySymmetrical() && FCopySymmetrical; }
  void SetCopySymmetrical(bool Value);
  double Volume();

protected:
  void Evaluate() override;

private:
  TWeightDensity FDensity = 1.0;
  TVolumeSummary FGeometryVolume;
  bool FVolumeValid = false;
  bool FCopySymmetrical = false;
  TVolumeSummary& GeometryVolume();
};

class TGeoStructuralWeightItem : public TGeoWeightItem {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoStructuralWeightItem", &TGeoWeightItem::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TGeoWeightItem::TGeoWeightItem;

  std::string AsText() override;
  bool FromText(const std::string& AText) override;
  void Invalidate() override;
  void Assign(TGeoWeightItem& AItem) override;
  TWeightDensity Density() { return ShownDensity(FDensity); }
  void SetDensity(const TWeightDensity& Value);
  double Thickness() const { return FThickness; }
  void SetThickness(double Value);
  double PercentageStiffeners() const { return FPercentageStiffeners; }
  void SetPercentageStiffeners(double Value);
  double PercentageBrackets() const { return FPercentageBrackets; }
  void SetPercentageBrackets(double Value);
  double Area();

protected:
  void Evaluate() override;

private:
  TWeightDensity FDensity = 1.0;
  double FThickness = 0.012;
  double FPercentageStiffeners = 30;
  double FPercentageBrackets = 10;
  TAreaSummary FGeometryArea;
  bool FAreaValid = false;
  TAreaSummary& GeometryArea();
};

class TGeoWeightItems : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoWeightItems", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoWeightItems(TGeoWeightEstimate* AOwner) : FOwner(AOwner) {}
  ~TGeoWeightItems() override;

  int Count() const { return static_cast<int>(FList.size()); }
  // A new item of the list's kind at the end.
  TGeoWeightItem& Add();
  // Indices outside the list and unknown names or items are ignored.
  void Delete(int Index);
  void Delete(const std::string& AName);
  void Delete(const TGeoWeightItem* AWeight);
  void Clear();
  TGeoWeightItem& GetItem(int Index) const;
  bool Contains(const std::string& AName) { return IndexOf(AName) >= 0; }
  bool Contains(const TGeometry* AGeometry) { return IndexOf(AGeometry) >= 0; }
  // The first item of that name, ignoring letter case; -1 when none.
  int IndexOf(const std::string& AName);
  // The first item referencing the entity.
  int IndexOf(const TGeometry* AGeometry);
  int IndexOf(const TGeoWeightItem* AItem) const;
  double X() { return WeightSummary().X; }
  double Y() { return WeightSummary().Y; }
  double Z() { return WeightSummary().Z; }
  double Weight() { return WeightSummary().Weight; }
  // The sum of the item weights and their centre; all 0 when the sum is 0 or less.
  TWeightSummary WeightSummary();
  void ForceRecalculate();
  void Invalidate();
  // Deep copy of another list of the same kind.
  void Assign(TGeoWeightItems& AItems);

protected:
  virtual std::unique_ptr<TGeoWeightItem> CreateItem() = 0;
  TGeoWeightEstimate* Estimate() const { return FOwner; }

private:
  TGeoWeightEstimate* FOwner;
  std::vector<std::unique_ptr<TGeoWeightItem>> FList;
  TWeightSummary FWeight;
  bool FInvalidated = true;
};

template <typename TItem>
class TGeoWeightItemsOf : public TGeoWeightItems {
public:
  using TGeoWeightItems::TGeoWeightItems;
  TItem& GetWeightItem(int Index) const { return static_cast<TItem&>(GetItem(Index)); }
  // nullptr when no item has the name.
  TItem* GetWeightItemByName(const std::string& AName) {
    const int Index = IndexOf(AName);
    return Index < 0 ? nullptr : &GetWeightItem(Index);
  }
  TItem& AddItem() { return static_cast<TItem&>(Add()); }

protected:
  std::unique_ptr<TGeoWeightItem> CreateItem() override;
};

class TGeoPointWeightItems : public TGeoWeightItemsOf<TGeoPointWeightItem> {
public:
  using TGeoWeightItemsOf::TGeoWeightItemsOf;
};
class TGeoAreaWeightItems : public TGeoWeightItemsOf<TGeoAreaWeightItem> {
public:
  using TGeoWeightItemsOf::TGeoWeightItemsOf;
};
class TGeoVolumeWeightItems : public TGeoWeightItemsOf<TGeoVolumeWeightItem> {
public:
  using TGeoWeightItemsOf::TGeoWeightItemsOf;
};
class TGeoStructuralWeightItems : public TGeoWeightItemsOf<TGeoStructuralWeightItem> {
public:
  using TGeoWeightItemsOf::TGeoWeightItemsOf;
};

class TGeoWeightEstimate : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoWeightEstimate", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  TGeoWeightEstimate();
  ~TGeoWeightEstimate() override;

  // The list's first estimate, nullptr when there is none.
  static TGeoWeightEstimate* Find(const TGeometryList& AGeometryList);
  // Surfaces, face meshes, boxes, closed planar polylines and decks or bulkheads with an area.
  static bool ValidWeightReference(TGeometry* AGeometry);
  bool ValidWeightReference(const std::string& AName);

  TGeoPointWeightItems& PointWeights() { return *FPointWeights; }
  TGeoAreaWeightItems& AreaWeights() { return *FAreaWeights; }
  TGeoVolumeWeightItems& VolumeWeights() { return *FVolumeWeights; }
  TGeoStructuralWeightItems& StructuralWeights() { return *FStructuralWeights; }
  // The document's material library, made with its defaults when missing; nullptr outside a
  // document.
  TGeoMaterials* Materials();
  int FormTabIndex() const { return FFormTabIndex; }
  void SetFormTabIndex(int Value) { FFormTabIndex = Value; }

  double X() { return WeightSummary().X; }
  double Y() { return WeightSummary().Y; }
  double Z() { return WeightSummary().Z; }
  double Weight() { return WeightSummary().Weight; }
  TWeightSummary WeightSummary();
  void Clear();
  void ForceRecalculate();
  // The named entities of the document that are valid weight references, in document order.
  void EnumerateReferenceEntities(std::vector<std::string>& AStrings);
  // The solid materials of the library, as name and density.
  void EnumerateMaterials(std::vector<std::string>& AStrings);
  // Lets the user tick the entities the list's items refer to: ticked ones without an item get
  // one, unticked ones with an item lose it. Headless, the dialog's default answer (all as they
  // are) changes nothing.
  void SelectGeometry(TGeoWeightItems& AWeightItems);
  // The selection dialog, when a user interface installed it: it receives the offered names with
  // their ticks and answers true when confirmed.
  using TSelectGeometryHook =
      std::function<bool(TGeoWeightEstimate&, TGeoWeightItems&, std::vector<std::pair<std::string, bool>>&)>;
  static TSelectGeometryHook& SelectGeometryHook();
  // The form, when a user interface installed it; headless the totals go to the console.
  void Edit();
  static std::function<void(TGeoWeightEstimate&)>& FormHook();

  void SetVisible(TGeometryVisibility Value) override;
  bool RequiresPurge() override;
  void HandleMessage(TGeoMessage& AMessage) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;

protected:
  void DoUpdate() override;

private:
  int FFormTabIndex = 0;
  std::unique_ptr<TGeometryReference> FMaterialsReference;
  std::unique_ptr<TGeoPointWeightItems> FPointWeights;
  std::unique_ptr<TGeoAreaWeightItems> FAreaWeights;
  std::unique_ptr<TGeoVolumeWeightItems> FVolumeWeights;
  std::unique_ptr<TGeoStructuralWeightItems> FStructuralWeights;
  TWeightSummary FWeight;
};

const TGeometryClassDescriptor& GeoWeightEstimateClass();

// The totals table: the header ("Name", "Weight [M]", "X [L]", "Y [L]", "Z [L]"), one row per
// list ("Point Loads", "Area Loads", "Volume Loads", "Structural Loads"), a separator row and the
// grand "Total"; weights with one decimal, centres with three.
void FillWeightTotalsGrid(TGeoWeightEstimate& AEstimate, TZtGridBase& AGrid);

} // namespace hulvane
