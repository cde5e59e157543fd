/*
 * Runs two mouse operations on a B-spline curve: cutting it in two at a picked point, or inserting
 * one knot there. Each mouse event passes through DraggingPointMoved, which stores the nearest
 * parameter in FT and rebuilds the preview FBSpline; drawing and PerformAction then read that same
 * FT. The curve's shape is left alone until PerformAction, so a pointer event has to come before
 * it. The two Start functions install the operation as the view's editor.
 */
#include "entities/curves/BSplineKnotOperations.h"

#include "entities/curves/KnotTools.h"
#include "kernel/BSplineClosestPoint.h"
#include "model/GeometryList.h"
#include "model/GeometrySettings.h"
#include "model/document/GeometryInterface.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// A pick follows the mouse itself: neither the grid nor other entities pull it away.
void KnotPickStyles(TGeomStyles& AStyle) {
  AStyle.Exclude(gsGridSnap);
  AStyle.Exclude(gsObjectSnap);
}

void KnotCurveHandles(TBSpline& ACurve, IGraphics& View) {
  ACurve.DrawPolygon(View);
  for (int I = 0; I < ACurve.Count(); ++I) View.EditHandle(*ACurve.GetPoint(I), eiCircle);
}

// A null list, or one that is not a TGeometryInterface, gives no view, and the Start functions
// then do nothing.
TOpenGLView* CurveListView(TGeometryList* AList) {
  auto* Document = dynamic_cast<TGeometryInterface*>(AList);
  return Document != nullptr ? Document->Window() : nullptr;
}

} // namespace

// ---- the pick both share

TGeoBSplineCurveKnotPick::TGeoBSplineCurveKnotPick(TGeometryList* List, TGeoBSpline* ACurve, TGeometry* AEdited)
    : TGeoDraggableCreator(List, AEdited), FBSpline(std::make_unique<TBSpline>()), FCurve(ACurve) {
  if (FCurve != nullptr) FBSpline->Assign(FCurve->BSpline());
}

TGeoBSplineCurveKnotPick::~TGeoBSplineCurveKnotPick() = default;

void TGeoBSplineCurveKnotPick::DraggingPointMoved(const TPoint& Screen, IGraphics& View) {
  if (FCurve == nullptr) return;
  P = BSplineClosestPointToMouse(Screen, FCurve->BSpline(), View, FT);
  // Each move starts from a fresh copy of the curve. Inserting into the last preview instead would
  // pile up one more knot per mouse move.
  auto Preview = std::make_unique<TBSpline>();
  Preview->Assign(FCurve->BSpline());
  Preview->InsertKnot(FT);
  FBSpline = std::move(Preview);
}

// The click picks again at its own position, so FT belongs to the click and not to the last move
// before it.
void TGeoBSplineCurveKnotPick::PointAdded(const TPoint& Screen, const TMVector&, bool&, IGraphics& View) {
  DraggingPointMoved(Screen, View);
}

void TGeoBSplineCurveKnotPick::PointMoved(const TPoint& Screen, const TMVector&, IGraphics& View) {
  DraggingPointMoved(Screen, View);
}

// ---- split

TGeoBSplineCurveSplit::TGeoBSplineCurveSplit(TGeometryList* List, TGeoBSpline* ACurve)
    : TGeoBSplineCurveKnotPick(List, ACurve, nullptr) {}

void TGeoBSplineCurveSplit::InitialiseOptions() {
  FClickStyle = csFirstClick;
  FActionStyle = asActThenFinish;
  FReturnStyle = rsClearAll;
  KnotPickStyles(FStyle);
}

void TGeoBSplineCurveSplit::DrawItems(IGraphics& View) {
  if (FCurve == nullptr) return;
  FCurve->Draw(View);
  if (FDraggingPoint) View.EditHandle(*FBSpline->Ft(FT), eiCross);
}

void TGeoBSplineCurveSplit::DrawOperation(IGraphics& View) {
  // Only drawing sets the colour; UndrawOperation repeats the same items with whatever colour the
  // view has.
  if (FCurve != nullptr) View.SetLineColor(FCurve->Colors().LineColor());
  DrawItems(View);
}

void TGeoBSplineCurveSplit::UndrawOperation(IGraphics& View) { DrawItems(View); }

void TGeoBSplineCurveSplit::PerformAction(TShiftState, TGeoDraggableCreateStatus&) {
  if (FCurve == nullptr) return;
  TGeoBSpline* Curve = FCurve;
  // FCurve is cleared before the cut because the curve is replaced during it. Later draw and move
  // calls then stop at their null test instead of using the old pointer.
  FCurve = nullptr;
  // The curve replaces itself by the two pieces inside one update of its list.
  Curve->SubdivideAt(FT);
}

// ---- knot insertion

TGeoBSplineCurveSubdivide::TGeoBSplineCurveSubdivide(TGeometryList* List, TGeoBSpline* ACurve)
    : TGeoBSplineCurveKnotPick(List, ACurve, ACurve) {
  if (FCurve != nullptr) FEditMode = FCurve->EditMode();
}

void TGeoBSplineCurveSubdivide::InitialiseOperation() {
  TGeoDraggableCreator::InitialiseOperation();
  // This must follow the base call, which ends the curve's editing; FEditMode was read in the
  // constructor, while the mode was still set.
  if (FCurve != nullptr) FCurve->SetEditMode(FEditMode);
}

void TGeoBSplineCurveSubdivide::InitialiseOptions() {
  FClickStyle = csFirstClick;
  FActionStyle = asActThenFinish;
  FReturnStyle = rsReturnToEntity;
  KnotPickStyles(FStyle);
}

void TGeoBSplineCurveSubdivide::DrawItems(IGraphics& View, bool AColours) {
  if (FCurve == nullptr) return;
  const TGeometrySettings& Settings = GeometrySettings();
  // While a point is being dragged the handles and knots come from the preview, so the new knot
  // already shows; otherwise they come from the curve itself.
  TBSpline& Shown = FDraggingPoint ? *FBSpline : FCurve->BSpline();
  if (FDraggingPoint) {
    FCurve->Draw(View);
    std::unique_ptr<TRPoint> At = FBSpline->Ft(FT);
    View.EditHandle(*At, eiCross);
    KnotLabelOut(TMVector{At->X, At->Y, At->Z}, -10, 2, 2, KnotRunLabel(FT, 1), View);
  }
  if (AColours) View.SetLineColor(Settings.NonEditColor);
  KnotCurveHandles(Shown, View);
  if (FEditMode == emKnots) {
    if (AColours) View.SetLineColor(Settings.DrawColor);
    DrawCurveKnots(Shown, View);
  }
}

void TGeoBSplineCurveSubdivide::DrawOperation(IGraphics& View) { DrawItems(View, true); }

void TGeoBSplineCurveSubdivide::UndrawOperation(IGraphics& View) { DrawItems(View, false); }

void TGeoBSplineCurveSubdivide::PerformAction(TShiftState, TGeoDraggableCreateStatus&) {
  if (FCurve == nullptr) return;
  // The undo step is asked for while the curve still has its old knots; after InsertKnot it would
  // be too late.
  FCurve->ModifyUndo();
  FCurve->BSpline().InsertKnot(FT);
  FCurve->GeometryChange(true);
}

void StartBSplineCurveSplit(TGeoBSpline& ACurve) {
  TOpenGLView* View = CurveListView(ACurve.Owner());
  if (View == nullptr) return;
  View->SetEditorInterface(CreateOperation<TGeoBSplineCurveSplit>(ACurve.Owner(), &ACurve));
}

void StartBSplineCurveSubdivide(TGeoBSpline& ACurve) {
  TOpenGLView* View = CurveListView(ACurve.Owner());
  if (View == nullptr) return;
  View->SetEditorInterface(CreateOperation<TGeoBSplineCurveSubdivide>(ACurve.Owner(), &ACurve));
}

} // namespace hulvane
