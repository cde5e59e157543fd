#pragma once
// The interactive creation of a surface group or a surface union from network surfaces picked in
// the view or through the side panel's menu: the picked surfaces are drawn by their outlines and
// the panel's button builds the set.
#include <string>

#include "model/operations/GeoSelectors.h"

namespace hulvane {

class TGeoCNSurfaceSet;
class TGeoCNSurfaceSetClass;

class TGeoCNSurfaceSelector : public TGeoMultiSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNSurfaceSelector", &TGeoMultiSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  using TGeoMultiSelector::TGeoMultiSelector;

  // Network surfaces only.
  void InitialiseValidClasses() override;
  // A network surface by its outline curves; anything else draws nothing.
  void DrawSelection(TGeometry* AGeometry, IGraphics& View) override;
  // The "TCreateCNSurfaceGroupFrame" side panel.
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

  // Builds the set of the picked surfaces (in picking order, however many there are), adds it,
  // ends the operation and selects the set.
  virtual TGeoCNSurfaceSet* CreateEntity() = 0;
  // Ends the operation without creating anything.
  void Cancel() { ResetOperation(dfrFinish); }
  // The set of the surfaces taken from the selection (none: nothing to make).
  bool CompleteWithoutView() override;

protected:
  TGeoCNSurfaceSet* CreateSet(const TGeoCNSurfaceSetClass& AClass);
};

class TGeoCNSurfaceGroupCreator : public TGeoCNSurfaceSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNSurfaceGroupCreator", &TGeoCNSurfaceSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TGeoCNSurfaceSelector::TGeoCNSurfaceSelector;
  std::string OperationName() override { return "Crossnet Surface Group Creation"; }
  TGeoCNSurfaceSet* CreateEntity() override;
};

class TGeoCNSurfaceCombinationCreator : public TGeoCNSurfaceSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNSurfaceCombinationCreator",
                                              &TGeoCNSurfaceSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TGeoCNSurfaceSelector::TGeoCNSurfaceSelector;
  std::string OperationName() override { return "Crossnet Surface Union Creation"; }
  TGeoCNSurfaceSet* CreateEntity() override;
};

} // namespace hulvane
