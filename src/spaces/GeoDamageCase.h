#pragma once
// Damage cases: a document entity naming damaged spaces (entities that compute hydrostatics), each
// with the permeability of its floodwater. For a waterplane every damaged space fills up to it,
// and its floodwater (volume below the waterplane times permeability, at the water density) is the
// weight the stability analyses add: the case's spaces are their damage condition. A space takes
// its permeability from the document's space arrangement unless the case overrides it.
//
// The creator is the operation behind "cmdCreateDamageCase": the user picks spaces, then makes
// one case of them.
#include <memory>
#include <string>
#include <vector>

#include "hydrostatics/ZtHydro.h"
#include "model/Geometry.h"
#include "model/operations/GeoSelectors.h"

namespace hulvane {

class TGeoDamageCase;
class TGeometryReference;
class TZtGridBase;

class TGeoDamagedSpace : public IDamageCondition {
public:
  // The reference belongs to the case; the space is told when its entity is deleted.
  explicit TGeoDamagedSpace(TGeoDamageCase* ADamageCase);
  ~TGeoDamagedSpace() override;
  TGeoDamagedSpace(const TGeoDamagedSpace&) = delete;
  TGeoDamagedSpace& operator=(const TGeoDamagedSpace&) = delete;

  TGeoDamageCase* DamageCase() const { return FDamageCase; }
  TGeometry* Geometry() const;
  void SetGeometry(TGeometry* Value);
  std::string Name() const;
  void SetName(const std::string& Value);
  // The entity's box; a cleared box while unresolved.
  TMaxMin Size() const;
  // The case's own value when overridden, else the arrangement's value for the space when it has
  // one (kept as the stored value), else the stored value.
  double Permeability();
  // A typed value; it overrides the arrangement's value when the arrangement describes the space.
  void SetPermeability(double Value);
  bool OverridePermeability() const { return FOverridePermeability; }
  void SetOverridePermeability(bool Value);
  // The value as stored, without consulting the arrangement.
  double StoredPermeability() const { return FPermeability; }

  // The floodwater at the waterplane: the weight of the volume below it, in the document's mass
  // unit, times the permeability, at the volume's centroid; cleared when the space is unresolved.
  TWeightSummary Damage(const TMPlane& Waterplane) override;

  // Same reference, permeability and override flag; no undo and no change report.
  void Assign(const TGeoDamagedSpace& ASource);

private:
  friend class TGeoDamagedSpaces;
  friend class TGeoDamageCase;
  TGeoDamageCase* FDamageCase; // not owned
  std::unique_ptr<TGeometryReference> FGeometry;
  double FPermeability = 95.0;
  bool FOverridePermeability = false;
};

class TGeoDamagedSpaces : public IDamageCondition {
public:
  explicit TGeoDamagedSpaces(TGeoDamageCase* ADamageCase) : FDamageCase(ADamageCase) {}
  ~TGeoDamagedSpaces() override;
  TGeoDamagedSpaces(const TGeoDamagedSpaces&) = delete;
  TGeoDamagedSpaces& operator=(const TGeoDamagedSpaces&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // nullptr outside 0 … Count − 1.
  TGeoDamagedSpace* GetSpace(int Index) const;
  TMaxMin Size() const;
  TGeoDamagedSpace* Add(std::unique_ptr<TGeoDamagedSpace> ASpace);
  void Delete(int Index);
  void Delete(TGeoDamagedSpace* ASpace);
  void Delete(const std::string& AName);
  void Delete(const TGeometry* AGeometry);
  void Clear();
  bool Contains(const std::string& AName) const { return IndexOf(AName) >= 0; }
  bool Contains(const TGeometry* AGeometry) const { return IndexOf(AGeometry) >= 0; }
  int IndexOf(const TGeoDamagedSpace* ASpace) const;
  int IndexOf(const std::string& AName) const;
  int IndexOf(const TGeometry* AGeometry) const;
  // The sum of the spaces' floodwater at its weighted centre; cleared when it weighs nothing.
  TWeightSummary Damage(const TMPlane& Waterplane) override;
  void Assign(const TGeoDamagedSpaces& ASource);

private:
  TGeoDamageCase* FDamageCase; // not owned
  std::vector<std::unique_ptr<TGeoDamagedSpace>> FList;
};

class TGeoDamageCase : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoDamageCase", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  TGeoDamageCase();
  ~TGeoDamageCase() override;

  // Whether an entity may be a damaged space: it computes hydrostatics.
  static bool IsValidSpace(const TGeometry* AGeometry);

  TGeoDamagedSpaces& Spaces() { return *FSpaces; }
  const TGeoDamagedSpaces& Spaces() const { return *FSpaces; }
  // The case as the damage condition of a floating body (not owned by the caller).
  IDamageCondition* DamageCondition() { return FSpaces.get(); }

  // A valid entity not yet in the case becomes a space (one undo step, named when unnamed);
  // others are ignored. The space made, or nullptr.
  TGeoDamagedSpace* Add(TGeometry* AGeometry);
  TGeoDamagedSpace* Add(const std::string& AName);
  void Delete(int Index);
  void Delete(const std::string& AName);
  void Delete(const TGeometry* AGeometry);
  // The owner list's selected valid entities, as one undo step.
  virtual void AddSelected();
  // Every space removed, as one undo step.
  virtual void Clear();

  // The case's spaces translucent in its colour.
  void DrawDamageCase(IGraphics& View);
  // The floodwater table: a row per space, a separator and the "Total" row.
  void EnumerateVolumes(const TMPlane& AWaterplane, TZtGridBase& AGrid);

  // The case's undo record and change report, for its spaces.
  void SpacesChanging();
  void SpacesChanged();

  // --- entity
  void SetColor(TColor Value) override;
  int GetChildCount() const override { return FSpaces->Count(); }
  TGeometry* GetChildren(int Index) const override;
  bool RequiresPurge() override { return false; }
  void Assign(const TGeometry& AGeometry) override;
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) override;
  bool SelectByRegion(const TRect& Region, IGraphics& View) override;
  void DrawTransparent(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;

protected:
  void DoUpdate() override;
  TMaxMin CalculateBoundsBox() override;

private:
  void SpaceDeleting(TGeoDamagedSpace* ASpace);
  friend class TGeoDamagedSpace;
  std::unique_ptr<TGeoDamagedSpaces> FSpaces;
};

// The operation that picks spaces and makes a damage case of them.
class TGeoDamageCaseCreator : public TGeoMultiSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoDamageCaseCreator", &TGeoMultiSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  using TGeoMultiSelector::TGeoMultiSelector;

  // "Create Damage Case" may act: something is picked.
  bool CanCreate() const;
  // One case of the picks in pick order, added as one undo group and selected; the operation
  // ends. nullptr (and nothing made) without picks.
  TGeoDamageCase* CreateEntity();
  // Ends the operation without a case.
  void Cancel();
  // Without a view: the case of the entities taken from the selection.
  bool CompleteWithoutView() override { return CanCreate() && CreateEntity() != nullptr; }

  bool IsValidGeometry(TGeometry* AGeometry) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  std::string OperationName() override { return "Damage Case Creation"; }
  void DrawSelection(TGeometry* AGeometry, IGraphics& View) override;
};

const TGeometryClassDescriptor& GeoDamageCaseClass();
// The material library, the space arrangement and the damage case, in that order.
void RegisterSpaceContentsClasses();

} // namespace hulvane
