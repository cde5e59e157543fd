#pragma once
// The interactive creators that build a network entity from Crossnet curves picked in the 3D view:
// a surface bounded by the curves and a loft through them. Both share TGeoCNCurveSelector, the
// picking of curve entities with one side panel listing the picks and offering the create button;
// other libraries (the hull generator's creator) derive from it the same way and give the panel
// their own title, button and pick count.
#include <memory>
#include <string>
#include <vector>

#include "model/operations/GeoSelectors.h"

namespace hulvane {

class TCNCurve;

class TGeoCNCurveSelector : public TGeoMultiSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNCurveSelector", &TGeoMultiSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoCNCurveSelector(TGeometryList* List);

  // A picked Crossnet curve draws its network curve only, not the entity's decorations.
  void DrawSelection(TGeometry* AGeometry, IGraphics& View) override;
  // Crossnet curve entities only.
  void InitialiseValidClasses() override;
  // The panel that lists the picks (TCNCurveSelectFrame).
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  // Esc, a right click and the panel's "Cancel" first drop the picks, and end the operation when
  // nothing is picked; a finish always ends it.
  void ResetOperation(TGeoDraggableFinishRequest FinishRequest) override;

  // Builds the entity from the picks (in picking order), adds it to the list, ends the operation
  // and selects the new entity; nullptr (nothing changed) while CanCreate is false.
  virtual TGeometry* CreateEntity() = 0;

  // --- what the panel shows for this creator
  virtual std::string FrameTitle() const = 0;
  virtual std::string CreateCaption() const = 0;
  // The fewest picks the entity can be built from.
  virtual int MinimumCurves() const = 0;
  bool CanCreate() const;
  // The entity on the curves taken from the selection, as "Create" makes it.
  bool CompleteWithoutView() override { return CanCreate() && CreateEntity() != nullptr; }

  IGeometryEditFrame* CurveSelectionFrame() const { return Frame(); }
  // The network curves of the picked entities, in picking order.
  std::vector<TCNCurve*> PickedCurves() const;

protected:
  // The common end of CreateEntity: the entity added to the list and drawn, the operation
  // finished and the new entity selected alone.
  // AGeometryChange marks the new entity changed first, for entities that generate lazily.
  TGeometry* AddCreatedEntity(std::unique_ptr<TGeometry> AEntity, bool AGeometryChange = false);
};

class TGeoCNSurfaceCreator : public TGeoCNCurveSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNSurfaceCreator", &TGeoCNCurveSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  using TGeoCNCurveSelector::TGeoCNCurveSelector;

  std::string OperationName() override { return "Crossnet Surface Creation"; }
  // A TGeoCNSurface on the picked curves, showing its parameters.
  TGeometry* CreateEntity() override;
  std::string FrameTitle() const override { return "Create Crossnet Surface"; }
  std::string CreateCaption() const override { return "Create Surface"; }
  int MinimumCurves() const override { return 3; }
};

class TGeoCNLoftCreator : public TGeoCNCurveSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNLoftCreator", &TGeoCNCurveSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  using TGeoCNCurveSelector::TGeoCNCurveSelector;

  std::string OperationName() override { return "Crossnet Loft Creation"; }
  // A TGeoCNLofting on the picked curves, with the default stations at whole units.
  TGeometry* CreateEntity() override;
  std::string FrameTitle() const override { return "Create Crossnet Loft"; }
  std::string CreateCaption() const override { return "Create Loft"; }
  int MinimumCurves() const override { return 2; }
};

// Ends the list's operation in progress (declared with the plane-section creators too).
void EndPendingCNOperation(TGeometryList& AList);

// Makes the creator the editor of the document's 3D view; without a view it stays the list's
// operation in progress.
void InstallCNCurveSelectorEditor(TGeometryList& AList, TGeoCNCurveSelector* ACreator);

// Starts a curve-picking creator on the list: any operation still running ends first, the
// creator takes over the list's selected curves as its first picks and becomes the view's editor.
template <class T>
T* StartCNCurveSelector(TGeometryList& AList) {
  EndPendingCNOperation(AList);
  T* Creator = CreateOperation<T>(&AList);
  InstallCNCurveSelectorEditor(AList, Creator);
  return Creator;
}

// Fills the surface's and the lofting's creator hooks: "cmdCreateTGeoCNSurface" and
// "cmdCreateTGeoCNLofting" with too few selected curves start these creators.
void InstallCNCurveSelectors();

} // namespace hulvane
