#pragma once
// The Crossnet hull transformation as the 3D view's editor: it starts the transformation of the
// selected network hull (Crossnet surfaces without a group, or one surface group), offers its
// side panel, draws the parent and the derived hull, lets the user pick the transformation
// points and drag them with the mouse, and ends by merging the current state back, copying it
// out as new entities, or cancelling. The changes themselves are the headless transformation's.
//
// A click selects every point whose untransformed position lies within 5 pixels; the drag is
// measured from the later of them. While the mouse moves only the curves follow; the release
// carries the move out in full as the state "Interactive Edit".
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/ZtMaths.h"
#include "hydrostatics/HydrostaticsBalance.h"
#include "model/operations/GeoDraggableModifier.h"
#include "transform/HullTransformationAnalyses.h"

namespace hulvane {

class TCFTHullTransformation;
class TCFTTransformationState;

class TGeoCFTTransformation : public TGeoDraggableModifier, public IHullTransformationAnalyses {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCFTTransformation", &TGeoDraggableModifier::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // What is drawn of a hull state (within the class: the section-based transformation, which the
  // shell includes beside this one, has draw states of the same names).
  enum TGeoCFTTransformationDrawState : uint8_t {
    dsCurves,
    dsOutline,
    dsParameters,
    dsContours,
    dsCalculationSections,
    dsCentreOfBuoyancy,
    dsWaterplane
  };
  using TGeoCFTTransformationDrawStates = TSmallSet<TGeoCFTTransformationDrawState>;

  // Points are picked strictly within this many pixels of the click.
  static constexpr double PointPickDistance = 5.0;

  // Kept free of the transformation's own declarations: the shell includes this beside the
  // section-based transformation.
  static bool IsTransformable(const TGeometryList& AList);

  // The selection's hull copied into the first state; raises when it cannot be.
  explicit TGeoCFTTransformation(TGeometryList* AList);
  ~TGeoCFTTransformation() override;

  TCFTHullTransformation& Transformation() { return *FTransformation; }

  // What is drawn of the parent hull (while another state is current) and of the current state.
  TGeoCFTTransformationDrawStates OriginalDrawState() const { return FOriginalDrawState; }
  TGeoCFTTransformationDrawStates DerivedDrawState() const { return FDerivedDrawState; }
  void SetOriginalDrawState(TGeoCFTTransformationDrawStates Value);
  void SetDerivedDrawState(TGeoCFTTransformationDrawStates Value);
  // The untransformed position of the point picked last: drags are measured from it.
  const TMVector& LastWorldPoint() const { return FLastWorldPoint; }

  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void InitialiseOperation() override;
  void SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) override;
  void SelectRect(IGraphics& View, const TRect& Rect, TShiftState Shift, TSelectAction& Action) override;
  void HandleMessage(TGeoMessage& AMessage) override;
  void DrawOperation(IGraphics& View) override;
  void UndrawOperation(IGraphics& View) override;
  bool HasHandle() override { return true; }
  void GetHandleOrigin(TMVector& Origin) override { Origin = FLastWorldPoint; }
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;
  void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
               IGraphics& View) override;
  std::string OperationName() override { return "Crossnet Hull Transformation"; }

  // The hydrostatics and section area windows while this is the view's editor.
  void UpdateHydrostaticParameters(TZtParameterGridModel& AParameterGrid) override;
  void UpdateSectionAreaCurve(TZtGraphModel& AGraph) override;
  double AnalysisDraught() override;

  // The panel's three ways out; each finishes the operation.
  void MergeBack();
  void CopyBack();
  void Cancel();

private:
  void DrawStates(IGraphics& View, bool AUndraw);
  void Changed();

  std::unique_ptr<TCFTHullTransformation> FTransformation;
  TGeoCFTTransformationDrawStates FOriginalDrawState{dsCurves, dsContours};
  TGeoCFTTransformationDrawStates FDerivedDrawState{dsCurves, dsContours, dsWaterplane};
  TMVector FLastWorldPoint{0, 0, 0};
};

using TGeoCFTTransformationDrawState = TGeoCFTTransformation::TGeoCFTTransformationDrawState;
using TGeoCFTTransformationDrawStates = TGeoCFTTransformation::TGeoCFTTransformationDrawStates;

} // namespace hulvane
