#pragma once
// The interactive fairing of one network curve entity: the operation shows the unfaired and the
// faired curve together, lets its side panel choose the fairing model, the bias and what is
// displayed, and on Apply writes the faired points into the curve as one undoable change
// covering the curve and the curves that depend on it. Cancel leaves the network untouched.
#include <memory>

#include "crossnet/entities/CNCurveFairing.h"
#include "model/operations/GeoOperation.h"

namespace hulvane {

class TCNCurve;
class TGeoCNCurve;
class TGeometryReference;

class TGeoCNCurveFairing : public TGeoOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNCurveFairing", &TGeoOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The edited entity is the curve entity to fair; any other entity (or none) gives a fairing
  // without a curve, which draws and applies nothing.
  TGeoCNCurveFairing(TGeometryList* AList, TGeometry* AEditingGeometry);
  ~TGeoCNCurveFairing() override;

  void InitialiseOperation() override;
  void DrawOperation(IGraphics& View) override;
  void UndrawOperation(IGraphics& View) override;
  // The "TCNFairingFrame" side panel from the frame factory; none headless.
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

  // The referenced curve entity; nullptr when the reference is not bound.
  TGeoCNCurve* Curve() const;
  void SetCurve(TGeoCNCurve* Value);
  // The entity's network curve; nullptr without a curve.
  TCNCurve* CNCurve() const;
  void AssignCurve(TCNCurve* ACurve);
  TCNCurveFairing& Fairing() const { return *FFairing; }

  // Each change refairs the whole curve.
  TCNCurveFairingModel Model() const { return FFairing->Model(); }
  void SetModel(TCNCurveFairingModel Value);
  double Bias() const { return FFairing->Bias(); }
  void SetBias(double Value);
  double TuftLength() const { return FTuftLength; }
  void SetTuftLength(double Value);

  bool DrawOriginalCurve() const { return FDrawOriginalCurve; }
  void SetDrawOriginalCurve(bool Value) { SetFlag(FDrawOriginalCurve, Value); }
  bool DrawOriginalControlPolygon() const { return FDrawOriginalControlPolygon; }
  void SetDrawOriginalControlPolygon(bool Value) { SetFlag(FDrawOriginalControlPolygon, Value); }
  bool DrawOriginalPoints() const { return FDrawOriginalPoints; }
  void SetDrawOriginalPoints(bool Value) { SetFlag(FDrawOriginalPoints, Value); }
  bool DrawOriginalCurvature() const { return FDrawOriginalCurvature; }
  void SetDrawOriginalCurvature(bool Value) { SetFlag(FDrawOriginalCurvature, Value); }
  bool DrawFairedCurve() const { return FDrawFairedCurve; }
  void SetDrawFairedCurve(bool Value) { SetFlag(FDrawFairedCurve, Value); }
  bool DrawFairedControlPolygon() const { return FDrawFairedControlPolygon; }
  void SetDrawFairedControlPolygon(bool Value) { SetFlag(FDrawFairedControlPolygon, Value); }
  bool DrawFairedPoints() const { return FDrawFairedPoints; }
  void SetDrawFairedPoints(bool Value) { SetFlag(FDrawFairedPoints, Value); }
  bool DrawFairedCurvature() const { return FDrawFairedCurvature; }
  void SetDrawFairedCurvature(bool Value) { SetFlag(FDrawFairedCurvature, Value); }

  // One undo step for the curve and its dependants, the faired points written, the curve brought
  // up to date; the operation finishes and the curve entity is selected again.
  void ApplyFairing();
  // The operation finishes and the curve entity is selected again; nothing has changed.
  void CancelFairing();
  // The owner list's box, for the tuft scale.
  void CurvatureModelSize(TMaxMin& ASize);

private:
  void SetFlag(bool& AFlag, bool Value);
  void DrawItems(IGraphics& View, bool AColours);
  void SelectEdited(TGeometry* AEntity);
  void CurveUpdated();
  void CurveDeleted();

  bool FDrawOriginalCurve = true;
  bool FDrawOriginalControlPolygon = false;
  bool FDrawOriginalPoints = false;
  bool FDrawOriginalCurvature = false;
  bool FDrawFairedCurve = true;
  bool FDrawFairedControlPolygon = false;
  bool FDrawFairedPoints = true;
  bool FDrawFairedCurvature = true;
  std::unique_ptr<TCNCurveFairing> FFairing;
  double FTuftLength = 1.0;
  std::unique_ptr<TGeometryReference> FCurveReference;
  bool FApplying = false;
};

} // namespace hulvane
