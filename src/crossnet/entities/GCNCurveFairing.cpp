/*
 * Runs the fairing of one network curve as an interactive operation. InitialiseOperation has to
 * come first, because it creates the entity reference and the fairing object that the setters and
 * ApplyFairing use without a test. The reference reports updates and deletion of the entity, and
 * the fairing is then given the current curve or none. The setters pass on a changed choice and
 * redraw, and drawing shows those original and faired items that are switched on. ApplyFairing
 * writes the result before it ends the operation; CancelFairing just ends it.
 */
#include "crossnet/entities/GCNCurveFairing.h"

#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetCurve.h"
#include "model/GeometryList.h"
#include "model/GeometryReferences.h"
#include "model/GeometrySettings.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

TGeoCNCurveFairing::TGeoCNCurveFairing(TGeometryList* AList, TGeometry* AEditingGeometry)
    : TGeoOperation(AList, AEditingGeometry) {}

TGeoCNCurveFairing::~TGeoCNCurveFairing() = default;

void TGeoCNCurveFairing::InitialiseOperation() {
  FStyle.Include(gsKeyEvents);
  FCurveReference = std::make_unique<TGeometryReference>(this);
  // The fairing holds the curve's segments: it starts again on the curve's new ones after an
  // update from elsewhere and lets go of the curve when the entity goes.
  FCurveReference->OnUpdating = [this](TGeometry*, TGeometryReference*) { CurveUpdated(); };
  FCurveReference->OnDeleting = [this](TGeometry*, TGeometryReference*) { CurveDeleted(); };
  auto* Entity = dynamic_cast<TGeoCNCurve*>(FEditGeometry);
  // A null or foreign entity fails the cast, so the reference stays unbound and the fairing is
  // built on no curve. FFairing itself exists in both cases.
  if (Entity != nullptr) {
    FCurveReference->SetGeometry(Entity);
    FFairing = std::make_unique<TCNCurveFairing>(&Entity->CNCurve());
  } else {
    FFairing = std::make_unique<TCNCurveFairing>(nullptr);
  }
  FFairing->SetOnRequestModelSize([this](TMaxMin& ASize) { CurvatureModelSize(ASize); });
  TGeoOperation::InitialiseOperation();
}

IGeometryEditFrame* TGeoCNCurveFairing::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCNFairingFrame", *this, AOwner);
}

TGeoCNCurve* TGeoCNCurveFairing::Curve() const {
  if (!FCurveReference || !FCurveReference->IsReferenced()) return nullptr;
  return dynamic_cast<TGeoCNCurve*>(FCurveReference->Geometry());
}

TCNCurve* TGeoCNCurveFairing::CNCurve() const {
  TGeoCNCurve* Entity = Curve();
  return Entity != nullptr ? &Entity->CNCurve() : nullptr;
}

void TGeoCNCurveFairing::SetCurve(TGeoCNCurve* Value) {
  // Curve() gives nullptr for an unbound reference, so clearing a curve that is already absent
  // ends here.
  if (Value == Curve()) return;
  FCurveReference->SetGeometry(Value);
  FFairing->AssignCurve(Value != nullptr ? &Value->CNCurve() : nullptr);
  UpdateFrame();
  RedrawList();
}

// Changes the curve of the fairing alone; the entity reference stays as it was. ApplyFairing
// writes only while the two still agree.
void TGeoCNCurveFairing::AssignCurve(TCNCurve* ACurve) {
  FFairing->AssignCurve(ACurve);
  UpdateFrame();
  RedrawList();
}

void TGeoCNCurveFairing::CurveUpdated() {
  if (!FFairing || FFinishedWithMe || FApplying) return;
  FFairing->AssignCurve(CNCurve());
  FFairing->Update();
  UpdateFrame();
}

void TGeoCNCurveFairing::CurveDeleted() {
  if (FFairing) FFairing->AssignCurve(nullptr);
  if (!FFinishedWithMe) UpdateFrame();
}

void TGeoCNCurveFairing::SetModel(TCNCurveFairingModel Value) {
  if (Value == FFairing->Model()) return;
  FFairing->SetModel(Value);
  RedrawList();
}

void TGeoCNCurveFairing::SetBias(double Value) {
  if (Value == FFairing->Bias()) return;
  FFairing->SetBias(Value);
  RedrawList();
}

void TGeoCNCurveFairing::SetTuftLength(double Value) {
  if (Value == FTuftLength) return;
  FTuftLength = Value;
  RedrawList();
}

void TGeoCNCurveFairing::SetFlag(bool& AFlag, bool Value) {
  if (AFlag == Value) return;
  AFlag = Value;
  RedrawList();
}

void TGeoCNCurveFairing::CurvatureModelSize(TMaxMin& ASize) {
  // Without an owner list the box is left as the caller passed it in.
  if (FOwner != nullptr) ASize = FOwner->Size();
}

void TGeoCNCurveFairing::SelectEdited(TGeometry* AEntity) {
  if (FOwner != nullptr && AEntity != nullptr && FOwner->IndexOf(AEntity) >= 0) FOwner->Select(AEntity);
}

void TGeoCNCurveFairing::ApplyFairing() {
  // Taken before ResetOperation ends the operation, so the selection afterwards does not depend on
  // FEditGeometry still being set.
  TGeometry* Entity = FEditGeometry;
  TGeoCNCurve* Target = Curve();
  // Without a curve there is nothing to record, write or update.
  // The curve's own update after the write must not start the fairing again.
  FApplying = true;
  try {
    // AssignCurve may have given the fairing a curve that is not the referenced entity's. Nothing
    // is recorded or written then, but the operation still finishes.
    if (Target != nullptr && FFairing->Curve() == &Target->CNCurve()) {
      Target->ModifyUndoWithDescendants();
      FFairing->Apply();
      Target->CNCurve().Update();
    }
    ResetOperation(dfrFinish);
  } catch (...) {
    // The flag is cleared on this path too; left set, it would make CurveUpdated ignore every
    // later update.
    FApplying = false;
    throw;
  }
  FApplying = false;
  RedrawList();
  SelectEdited(Entity);
}

void TGeoCNCurveFairing::CancelFairing() {
  TGeometry* Entity = FEditGeometry;
  ResetOperation(dfrFinish);
  SelectEdited(Entity);
}

void TGeoCNCurveFairing::DrawItems(IGraphics& View, bool AColours) {
  // Undrawing passes AColours as false, which leaves the line colour of the view to the caller.
  if (AColours) View.SetLineColor(GeometrySettings().NonEditColor);
  if (FDrawOriginalCurve) FFairing->DrawOriginal(View);
  if (FDrawOriginalControlPolygon) FFairing->DrawOriginalControlPolygon(View, eiCross);
  if (FDrawOriginalCurvature) FFairing->DrawOriginalCurvature(View, true, FTuftLength);
  if (AColours) View.SetLineColor(GeometrySettings().DrawColor);
  if (FDrawOriginalPoints) FFairing->DrawOriginalPoints(View);
  if (FDrawFairedCurve) FFairing->DrawFaired(View);
  if (FDrawFairedControlPolygon) FFairing->DrawFairedControlPolygon(View, eiCross);
  if (FDrawFairedCurvature) FFairing->DrawFairedCurvature(View, true, FTuftLength);
  if (FDrawFairedPoints) FFairing->DrawFairedPoints(View);
}

void TGeoCNCurveFairing::DrawOperation(IGraphics& View) {
  if (FFairing) DrawItems(View, true);
}

void TGeoCNCurveFairing::UndrawOperation(IGraphics& View) {
  if (FFairing) DrawItems(View, false);
}

} // namespace hulvane
