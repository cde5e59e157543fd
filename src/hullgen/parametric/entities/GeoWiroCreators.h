#pragma once
// The operations that make a surface or a hull from constraint-driven curves picked one by one in
// the view (a multi-selector that accepts only those curves; the picks become the definition
// curves in picking order).
#include <memory>
#include <string>

#include "model/operations/GeoSelectors.h"

namespace hulvane {

class TGeoWiroSurface;
class TGeometryList;

class TGeoWiroSurfCreator : public TGeoMultiSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoWiroSurfCreator", &TGeoMultiSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoWiroSurfCreator(TGeometryList* AList);

  // More than one curve picked.
  bool CanCreate() const;
  // The new entity through the picks in picking order, added, drawn and selected; the operation
  // ends. nullptr (and nothing made) with fewer than two picks.
  TGeometry* CreateEntity();
  void Cancel() { ResetOperation(dfrFinish); }
  // True for the hull creator: the frame's title tells which entity the picks make.
  virtual bool MakesHull() const = 0;
  // A run without a view makes the entity from the curves taken over from the selection.
  bool CompleteWithoutView() override { return CanCreate() && CreateEntity() != nullptr; }

  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void InitialiseValidClasses() override;
  bool IsValidGeometry(TGeometry* AGeometry) override;
  void DrawSelection(TGeometry* AGeometry, IGraphics& View) override;

protected:
  virtual std::unique_ptr<TGeoWiroSurface> NewEntity() const = 0;
};

class TGeoWiroSurfaceCreator : public TGeoWiroSurfCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoWiroSurfaceCreator", &TGeoWiroSurfCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TGeoWiroSurfCreator::TGeoWiroSurfCreator;
  std::string OperationName() override { return "WiroSurface Creation"; }
  bool MakesHull() const override { return false; }

protected:
  std::unique_ptr<TGeoWiroSurface> NewEntity() const override;
};

class TGeoWiroHullCreator : public TGeoWiroSurfCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoWiroHullCreator", &TGeoWiroSurfCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TGeoWiroSurfCreator::TGeoWiroSurfCreator;
  std::string OperationName() override { return "WiroHull Creation"; }
  bool MakesHull() const override { return true; }

protected:
  std::unique_ptr<TGeoWiroSurface> NewEntity() const override;
};

// Starts the creator of the command's kind as the view's editor (hull or surface).
void StartWiroSurfCreator(TGeometryList& AList, bool AHull);

} // namespace hulvane
