#pragma once
// The interactive creator of a loft generation: Crossnet curves are picked in the 3D view (the
// multi-selector's picking, popup and removal by name), listed in the curve-select side panel,
// and turned into a loft generation over them, in picking order, with the default stations.
#include <string>

#include "model/operations/GeoSelectors.h"

namespace hulvane {

class TGeoCNLoftGeneration;

class TGeoCNLoftGeneratorCreator : public TGeoMultiSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNLoftGeneratorCreator", &TGeoMultiSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoCNLoftGeneratorCreator(TGeometryList* AList);

  // What the curve-select panel shows for this creator.
  std::string FrameTitle() const { return "Create Crossnet Hull Generator"; }
  std::string CreateCaption() const { return "Create Hull Generator"; }
  // The fewest picks a hull can be generated from.
  int MinimumCurves() const { return 3; }
  bool CanCreate() const;
  // The loft generation over the picked curves, added, drawn and selected; the operation ends.
  // nullptr (and nothing made) while CanCreate is false.
  TGeoCNLoftGeneration* CreateEntity();
  // Resets the picks when there are any, else ends the operation.
  void Cancel();

  std::string OperationName() override { return "Crossnet Loft Generator Creation"; }
  void InitialiseValidClasses() override;
  // A picked curve draws its network curve rather than the entity's full drawing.
  void DrawSelection(TGeometry* AGeometry, IGraphics& View) override;
  // The "TCNCurveSelectFrame" side panel from the frame factory; none headless.
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
};

// Ends an operation that is under way and starts the creator as the editor of the list's view.
void StartCNLoftGeneratorCreator(TGeometryList& AList);

} // namespace hulvane
