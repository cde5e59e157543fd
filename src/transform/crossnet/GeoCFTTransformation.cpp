/*
 * Connects a TCFTHullTransformation to the 3D view as an interactive editor. Picking marks
 * transformation points and sets the world point from which a drag is measured; DoEdit then moves
 * a preview, and EndEdit commits the move and has the side panel reload. Drawing and the analysis
 * windows read the initial and the current state from the transformation's manager and treat them
 * as one hull when both are the same object. The transformation reports changes through its
 * OnChange callback, which tells the document and redraws. MergeBack, CopyBack and Cancel finish
 * the operation.
 */
#include "transform/crossnet/GeoCFTTransformation.h"

#include <exception>

#include "foundation/ScreenGeometry.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometrySettings.h"
#include "model/operations/OperationUpdate.h"
#include "transform/crossnet/CFTHullTransformation.h"
#include "transform/crossnet/CFTManager.h"
#include "transform/crossnet/CFTTransformation.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

TGeoCFTTransformation::TGeoCFTTransformation(TGeometryList* AList)
    : TGeoDraggableModifier(AList), FTransformation(std::make_unique<TCFTHullTransformation>(*AList)) {
  // The callback captures a bare this, which stays valid because this object owns the
  // transformation.
  FTransformation->OnChange = [this] { Changed(); };
  // The tolerances and rules the user last worked with.
  FTransformation->Settings().Load();
  FStyle.Include(gsSelectPoint);
  FStyle.Include(gsSelectRect);
}

TGeoCFTTransformation::~TGeoCFTTransformation() {
  // The panel lets go of the transformation (and takes its memo back) while both still exist.
  if (IGeometryEditFrame* F = Frame()) F->ReleaseObject();
  // Kept for the next transformation; a store that cannot be written keeps its older values.
  try {
    // An exception leaving a destructor would end the program, so a failed save stops here.
    FTransformation->Settings().Save();
  } catch (const std::exception&) {
  }
}

bool TGeoCFTTransformation::IsTransformable(const TGeometryList& AList) {
  return TCFTHullTransformation::IsTransformable(AList);
}

void TGeoCFTTransformation::Changed() {
  SendMessage(std::make_unique<TGeoChange>());
  RedrawList();
}

void TGeoCFTTransformation::SetOriginalDrawState(TGeoCFTTransformationDrawStates Value) {
  // An unchanged set returns early and costs no redraw.
  if (Value == FOriginalDrawState) return;
  FOriginalDrawState = Value;
  RedrawList();
}

void TGeoCFTTransformation::SetDerivedDrawState(TGeoCFTTransformationDrawStates Value) {
  if (Value == FDerivedDrawState) return;
  FDerivedDrawState = Value;
  RedrawList();
}

IGeometryEditFrame* TGeoCFTTransformation::CreateEditFrame(void* AOwner) {
  // The name must match the one RegisterCFTTransformationFrame registers, since the panel's
  // factory is looked up by it.
  return CreateRegisteredEditFrame("TCFTTransformationFrame", *this, AOwner);
}

void TGeoCFTTransformation::InitialiseOperation() {
  // The operation draws both hulls itself.
  FExclusiveGraphics = true;
  // GetHandleOrigin hands this point out, so it is reset before the base class starts the
  // operation and stays at the origin until a point is picked.
  FLastWorldPoint = TMVector{0, 0, 0};
  TGeoDraggableModifier::InitialiseOperation();
}

void TGeoCFTTransformation::HandleMessage(TGeoMessage& AMessage) {
  TGeoDraggableModifier::HandleMessage(AMessage);
  // Comes after the base class has handled the message; other kinds of message leave the manager
  // alone.
  if (AMessage.InheritsFrom(TGeoContoursChange::ClassInfo)) FTransformation->Manager().ResetContours();
}

// ---------------------------------------------------------------------------------------------
// Picking and dragging

void TGeoCFTTransformation::SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) {
  // A click that hits no point starts a selection rectangle; a single hit is enough to turn it
  // into a drag.
  Action = saDragRectangle;
  if (FTransformation->Manager().Transformation() == nullptr) return;
  TCFTTransformationPoints& Points = FTransformation->Manager().Points();
  // This local hides the method Changed() inside the function. Picking only redraws and sends no
  // change to the document.
  bool Changed = false;
  for (int I = 0; I < Points.Count(); ++I) {
    TCFTTransformationPoint* P = Points.GetPoint(I);
    // The comparison is strict: a point 4.9 pixels away is picked, one at exactly 5 is not.
    if (ScreenPointDistance(View.WorldToScreen(P->OriginalPosition()), TPoint{X, Y}) < PointPickDistance) {
      Changed = Changed || !P->Selected();
      P->SetSelected(true);
      // Every hit is selected; the later one in the points' order is where the drag starts.
      FLastWorldPoint = P->OriginalPosition();
      Action = saMouseDrag;
    } else if (!Shift.Contains(ssCtrl) && P->Selected()) {
      // Without Ctrl every miss drops out of the selection, so points lying far apart are dragged
      // together only when Ctrl is held. Ctrl does not toggle: a hit on a selected point leaves it
      // selected.
      P->SetSelected(false);
      Changed = true;
    }
  }
  if (Changed) RedrawList();
}

// With Ctrl the rectangle adds to the selection, without it the rectangle replaces it. When no
// point lies inside, Action keeps the value the caller gave it.
void TGeoCFTTransformation::SelectRect(IGraphics& View, const TRect& Rect, TShiftState Shift, TSelectAction& Action) {
  if (FTransformation->Manager().Transformation() == nullptr) return;
  TCFTTransformationPoints& Points = FTransformation->Manager().Points();
  for (int I = 0; I < Points.Count(); ++I) {
    TCFTTransformationPoint* P = Points.GetPoint(I);
    if (PointInRect(View.WorldToScreen(P->OriginalPosition()), Rect)) {
      P->SetSelected(true);
      Action = saShowContextMenu;
    } else if (!Shift.Contains(ssCtrl)) {
      P->SetSelected(false);
    }
  }
  RedrawList();
}

void TGeoCFTTransformation::DoEdit(const TPoint&, const TMVector&, const TMVector& dWorld, TShiftState, IGraphics&) {
  // Only the curves follow the mouse; the document is told once, when the drag ends.
  if (FTransformation->DragSelectedPoints(dWorld)) RedrawList();
}

void TGeoCFTTransformation::EndEdit(const TPoint&, const TMVector&, const TMVector& dWorld, TShiftState, IGraphics&) {
  // The panel lists the new state (or, when the step failed, the states as they were).
  try {
    // When EndDrag returns false the panel is not reloaded. When it throws, the panel is reloaded
    // first and the exception then goes on to the caller.
    if (!FTransformation->EndDrag(dWorld)) return;
  } catch (...) {
    if (IGeometryEditFrame* F = Frame()) F->UpdateFrame();
    throw;
  }
  if (IGeometryEditFrame* F = Frame()) F->UpdateFrame();
}

// ---------------------------------------------------------------------------------------------
// Drawing

namespace {

using D = TGeoCFTTransformation;

// The members are tested independently and drawn in a fixed order; an empty set draws nothing of
// the state.
void DrawState(TCFTTransformationState& AState, TGeoCFTTransformationDrawStates AWhat, IGraphics& View) {
  if (AWhat.Contains(D::dsCurves)) AState.DrawCurves(View);
  if (AWhat.Contains(D::dsOutline)) AState.DrawOutline(View);
  if (AWhat.Contains(D::dsParameters)) AState.DrawParameters(View);
  if (AWhat.Contains(D::dsContours)) AState.DrawIntersections(View);
  if (AWhat.Contains(D::dsCalculationSections)) AState.DrawCalculationSections(View);
  if (AWhat.Contains(D::dsCentreOfBuoyancy)) AState.DrawCentreOfBuoyancy(View);
  if (AWhat.Contains(D::dsWaterplane)) AState.DrawWaterplane(View);
}

} // namespace

void TGeoCFTTransformation::DrawStates(IGraphics& View, bool AUndraw) {
  TCFTTransformationManager& Manager = FTransformation->Manager();
  TCFTTransformationState* Initial = Manager.InitialState();
  TCFTTransformationState* Current = Manager.CurrentState();
  // On the initial state both pointers are equal, so the hull is drawn once and with the derived
  // set, not the original one.
  if (Initial != nullptr && Current != nullptr && Current != Initial) DrawState(*Initial, FOriginalDrawState, View);
  if (!AUndraw) View.SetLineColor(GeometrySettings().DrawColor);
  if (Current != nullptr) DrawState(*Current, FDerivedDrawState, View);
  // The points are drawn under the same condition as they are picked, so without a transformation
  // there is nothing to see or to hit.
  if (Manager.Transformation() == nullptr) return;
  TCFTTransformationPoints& Points = Manager.Points();
  for (int I = 0; I < Points.Count(); ++I) {
    TCFTTransformationPoint* P = Points.GetPoint(I);
    if (!AUndraw) View.SetLineColor(P->Selected() ? GeometrySettings().SelectColor : GeometrySettings().DrawColor);
    P->Draw(View);
  }
}

void TGeoCFTTransformation::DrawOperation(IGraphics& View) {
  TGeoDraggableModifier::DrawOperation(View);
  DrawStates(View, false);
}

// Goes through the same states and points in the same order as the drawing, but DrawStates sets no
// line colours here and the view keeps its own.
void TGeoCFTTransformation::UndrawOperation(IGraphics& View) { DrawStates(View, true); }

// ---------------------------------------------------------------------------------------------
// The analyses' windows

void TGeoCFTTransformation::UpdateHydrostaticParameters(TZtParameterGridModel& AParameterGrid) {
  TCFTTransformationManager& Manager = FTransformation->Manager();
  TCFTTransformationState* Initial = Manager.InitialState();
  TCFTTransformationState* Current = Manager.CurrentState();
  if (Initial == nullptr || Current == nullptr) return;
  // The null pointer stands for having no derived hull, which is the case while the initial state
  // is current.
  ListHullTransformationHydrostatics(AParameterGrid, Initial->Hydrostatics(),
                                     Current != Initial ? &Current->Hydrostatics() : nullptr);
}

void TGeoCFTTransformation::UpdateSectionAreaCurve(TZtGraphModel& AGraph) {
  TCFTTransformationManager& Manager = FTransformation->Manager();
  TCFTTransformationState* Initial = Manager.InitialState();
  TCFTTransformationState* Current = Manager.CurrentState();
  if (Initial == nullptr || Current == nullptr) return;
  const bool Derived = Current != Initial;
  // The flag tells a derived hull whose section area pointer is null from having no derived hull
  // at all.
  PlotHullTransformationSectionAreas(AGraph, Initial->SectionArea(), Derived, Derived ? Current->SectionArea() : nullptr);
}

double TGeoCFTTransformation::AnalysisDraught() {
  TCFTTransformationState* Current = FTransformation->Manager().CurrentState();
  // The draught is 0 as long as there is no current state.
  return Current != nullptr ? Current->Draught() : 0;
}

// ---------------------------------------------------------------------------------------------
// Ways out

void TGeoCFTTransformation::MergeBack() {
  // The merge comes before the reset, so an exception that escapes it skips ResetOperation and the
  // operation stays open with its states.
  ChangeInViewUpdate(*this, [this] { FTransformation->MergeBack(); });
  ResetOperation(dfrFinish);
}

void TGeoCFTTransformation::CopyBack() {
  // Same order as in MergeBack: copy first, then finish, so that a failed copy does not end the
  // operation.
  ChangeInViewUpdate(*this, [this] { FTransformation->CopyBack(); });
  ResetOperation(dfrFinish);
}

// Finishes without calling the transformation, so nothing of its current state is written back.
void TGeoCFTTransformation::Cancel() { ResetOperation(dfrFinish); }

} // namespace hulvane
