#pragma once
// The interactive creator of a loft generation: Crossnet curves are picked in the 3D view, listed
// in the curve-select side panel, and turned into a loft generation over them, in picking order,
// with the default stations.
#include <string>

#include "crossnet/entities/GCNCurveSelector.h"
#include "hullgen/monohull/GCNLoftGeneration.h"

namespace hulvane {

class TGeoCNLoftGeneratorCreator : public TGeoCNCurveSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNLoftGeneratorCreator", &TGeoCNCurveSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  using TGeoCNCurveSelector::TGeoCNCurveSelector;

  std::string FrameTitle() const override { return "Create Crossnet Hull Generator"; }
  std::string CreateCaption() const override { return "Create Hull Generator"; }
  // The fewest picks a hull can be generated from.
  int MinimumCurves() const override { return 3; }
  // The loft generation over the picked curves, added, drawn and selected; the operation ends.
  // nullptr (and nothing made) while CanCreate is false.
  TGeoCNLoftGeneration* CreateEntity() override;

  std::string OperationName() override { return "Crossnet Loft Generator Creation"; }
};

// Ends an operation that is under way and starts the creator as the editor of the list's view.
void StartCNLoftGeneratorCreator(TGeometryList& AList);

} // namespace hulvane
