#pragma once
// The interactive creation of a surface/loft fit: the user chooses a network surface and a
// lofting of the document and the fit settings in the side panel, and presses Create. Nothing is
// picked in the view.
#include <string>

#include "model/operations/GeoOperation.h"

namespace hulvane {

class TCNLofting;
class TCNSurfaceTopology;
class TGeoCNSurfaceLoftFit;

class TGeoCNSurfaceLoftFitCreator : public TGeoOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNSurfaceLoftFitCreator", &TGeoOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Escape reaches the creator.
  explicit TGeoCNSurfaceLoftFitCreator(TGeometryList* AList);

  TCNSurfaceTopology* SurfaceDefinition() const { return FSurfaceDefinition; }
  void SetSurfaceDefinition(TCNSurfaceTopology* Value) { FSurfaceDefinition = Value; }
  TCNLofting* LoftingDefinition() const { return FLoftingDefinition; }
  void SetLoftingDefinition(TCNLofting* Value) { FLoftingDefinition = Value; }
  int EdgeControlPoints() const { return FEdgeControlPoints; }
  void SetEdgeControlPoints(int Value) { FEdgeControlPoints = Value; }
  bool ApplySmoothing() const { return FApplySmoothing; }
  void SetApplySmoothing(bool Value) { FApplySmoothing = Value; }
  double SmoothingLevel() const { return FSmoothingLevel; }
  void SetSmoothingLevel(double Value) { FSmoothingLevel = Value; }
  // Both definitions are chosen.
  bool CanCreate() const { return FSurfaceDefinition != nullptr && FLoftingDefinition != nullptr; }

  // A fit of the chosen definitions and settings, generated, with parameter lines on, added to
  // the list and selected; the operation ends. A fit that raises while generating is not added
  // and the creator stays active. nullptr when a definition is missing.
  TGeoCNSurfaceLoftFit* Create();
  // Ends the operation without creating anything.
  void Cancel() { ResetOperation(dfrFinish); }

  void SetCursor() override {}
  std::string OperationName() override { return "Crossnet Surface/Loft Fit Creation"; }
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

private:
  TCNSurfaceTopology* FSurfaceDefinition = nullptr;
  TCNLofting* FLoftingDefinition = nullptr;
  int FEdgeControlPoints = 8;
  bool FApplySmoothing = true;
  double FSmoothingLevel = 0.1;
};

} // namespace hulvane
