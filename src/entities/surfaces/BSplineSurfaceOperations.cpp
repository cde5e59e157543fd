/*
 * Lets the user pick a point on a boundary edge of a B-spline surface, then splits the surface or
 * inserts a knot there. In both operations mouse moves and clicks go through DraggingPointMoved,
 * which stores the nearest edge and its parameter; drawing shows the iso-line through them and
 * PerformAction applies them. The split lets go of its surface before acting, while the knot
 * insertion shows a preview copy and holds the surface in an inserting state that has to be
 * released afterwards. The Start functions install an operation as the view's editor.
 */
#include "entities/surfaces/BSplineSurfaceOperations.h"

#include "entities/surfaces/GeoBSurf.h"
#include "kernel/BSplineSurfaceConstruction.h"
#include "model/GeometryList.h"
#include "model/GeometrySettings.h"
#include "model/document/GeometryInterface.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// A pick follows the mouse itself: neither the grid nor other entities pull it away.
void SurfacePickStyles(TGeomStyles& AStyle) {
  AStyle.Exclude(gsGridSnap);
  AStyle.Exclude(gsObjectSnap);
}

// Gives null when the list is null or is not a document, since dynamic_cast yields null in both
// cases; the Start functions then do nothing.
TOpenGLView* SurfaceListView(TGeometryList* AList) {
  auto* Document = dynamic_cast<TGeometryInterface*>(AList);
  return Document != nullptr ? Document->Window() : nullptr;
}

// The iso-line of the surface through the picked edge parameter, 3 pixels wide.
void DrawIsoLineAt(TBSplineSurface& ASurface, TSurfaceEdge AEdge, double AT, IGraphics& View) {
  // The knots are brought up to date before the range is read from them. DrawParameter takes a
  // fraction of that range: with MinU 2, dU 4 and AT 3 the line is drawn at 0.25. A direction with
  // no range is skipped, which also avoids a division by zero.
  ASurface.CalcKnots();
  auto* GL = dynamic_cast<TOpenGLView*>(&View);
  if (GL != nullptr) GL->SetLineWidth(3);
  if (EdgeParameterDirection(AEdge) == ttU) {
    if (ASurface.dU() > 0) ASurface.DrawParameter(ttU, (AT - ASurface.MinU()) / ASurface.dU(), View);
  } else if (ASurface.dV() > 0) {
    ASurface.DrawParameter(ttV, (AT - ASurface.MinV()) / ASurface.dV(), View);
  }
  // The width is put back to 1 so that whatever is drawn next does not come out thick.
  if (GL != nullptr) GL->SetLineWidth(1);
}

} // namespace

TTType EdgeParameterDirection(TSurfaceEdge AEdge) { return AEdge == seVMin || AEdge == seVMax ? ttU : ttV; }

// ---- split

TGeoBSplineSurfaceSplit::TGeoBSplineSurfaceSplit(TGeometryList* List, TGeoBSurf* ASurface)
    : TGeoDraggableCreator(List), FSurface(ASurface) {}

TGeoBSplineSurfaceSplit::~TGeoBSplineSurfaceSplit() = default;

void TGeoBSplineSurfaceSplit::InitialiseOptions() {
  FClickStyle = csFirstClick;
  FActionStyle = asActThenFinish;
  FReturnStyle = rsClearAll;
  SurfacePickStyles(FStyle);
}

void TGeoBSplineSurfaceSplit::DraggingPointMoved(const TPoint& Screen, IGraphics& View) {
  if (FSurface == nullptr) return;
  NearestBSplineSurfaceEdgeToMouse(Screen, FSurface->Surface(), View, P, FT, FEdge);
}

// The click picks again at its own position, so the action uses the clicked point and not the one
// of the last mouse move.
void TGeoBSplineSurfaceSplit::PointAdded(const TPoint& Screen, const TMVector&, bool&, IGraphics& View) {
  DraggingPointMoved(Screen, View);
}

void TGeoBSplineSurfaceSplit::PointMoved(const TPoint& Screen, const TMVector&, IGraphics& View) {
  DraggingPointMoved(Screen, View);
}

void TGeoBSplineSurfaceSplit::DrawPickedLine(IGraphics& View) {
  if (FSurface != nullptr && FDraggingPoint) DrawIsoLineAt(FSurface->Surface(), FEdge, FT, View);
}

void TGeoBSplineSurfaceSplit::DrawOperation(IGraphics& View) {
  View.SetLineColor(GeometrySettings().DrawColor);
  if (FSurface == nullptr) return;
  FSurface->Draw(View);
  DrawPickedLine(View);
}

// Repeats the drawing in the background colour and in reverse order. It needs the same FEdge and
// FT that were drawn, so it has to run before the next pick changes them.
void TGeoBSplineSurfaceSplit::UndrawOperation(IGraphics& View) {
  View.SetLineColor(GeometrySettings().BackColor);
  if (FSurface == nullptr) return;
  DrawPickedLine(View);
  FSurface->Draw(View);
}

void TGeoBSplineSurfaceSplit::PerformAction(TShiftState, TGeoDraggableCreateStatus&) {
  if (FSurface == nullptr) return;
  TGeoBSurf* Surface = FSurface;
  // Cleared before the split because the surface is replaced during it. Later moves and redraws
  // find null and return instead of using the old pointer.
  FSurface = nullptr;
  // The surface replaces itself by the two pieces inside one update of its list.
  Surface->SplitAt(EdgeParameterDirection(FEdge), FT);
}

// ---- knot insertion

TGeoBSplineSurfaceSubdivide::TGeoBSplineSurfaceSubdivide(TGeometryList* List, TGeoBSurf* ASurface)
    : TGeoDraggableCreator(List, ASurface), FSurface(ASurface), FSurfaceId(ASurface != nullptr ? ASurface->SerialId() : 0) {
  if (FSurface != nullptr) {
    FEditingKnots = FSurface->EditingKnots();
    // From here on the operation draws the surface.
    FSurface->SetInsertingKnot(true);
    // The preview is a separate copy, so trying out knots leaves the real surface unchanged until
    // PerformAction.
    FBSplineSurface = FSurface->Surface().Copy();
  } else {
    // An empty surface keeps FBSplineSurface non-null, because Preview() dereferences it without a
    // test.
    FBSplineSurface = std::make_unique<TBSplineSurface>(0, 0);
  }
}

TGeoBSplineSurfaceSubdivide::~TGeoBSplineSurfaceSubdivide() = default;

void TGeoBSplineSurfaceSubdivide::InitialiseOperation() {
  TGeoDraggableCreator::InitialiseOperation();
  // Has to follow the base call: the mode saved in the constructor is written back after the start
  // of the operation has ended the editing.
  if (FSurface != nullptr) FSurface->SetEditingKnots(FEditingKnots);
}

void TGeoBSplineSurfaceSubdivide::InitialiseOptions() {
  FClickStyle = csFirstClick;
  FActionStyle = asActThenFinish;
  FReturnStyle = rsReturnToEntity;
  SurfacePickStyles(FStyle);
}

TGeoBSurf* TGeoBSplineSurfaceSubdivide::LiveSurface() const {
  // By serial id: a surface made later at a deleted one's address is not the one picked.
  return FOwner != nullptr && FOwner->FindBySerialId(FSurfaceId) != nullptr ? FSurface : nullptr;
}

void TGeoBSplineSurfaceSubdivide::ResetEntity() {
  TGeoDraggableCreator::ResetEntity();
  if (TGeoBSurf* Surface = LiveSurface()) Surface->SetInsertingKnot(false);
}

bool TGeoBSplineSurfaceSubdivide::DisposeEditor(TOpenGLView* Sender) {
  if (!FDestroying && !FFinishedWithMe) {
    if (TGeoBSurf* Surface = LiveSurface()) {
      Surface->SetInsertingKnot(false);
      // Not given back to editing: the knots mode, which only an edited surface has, ends too.
      if (!Surface->Editing()) Surface->SetEditingKnots(false);
    }
  }
  return TGeoDraggableCreator::DisposeEditor(Sender);
}

void TGeoBSplineSurfaceSubdivide::DraggingPointMoved(const TPoint& Screen, IGraphics& View) {
  if (FSurface == nullptr) return;
  NearestBSplineSurfaceEdgeToMouse(Screen, FSurface->Surface(), View, P, FT, FEdge);
  // Each move starts again from the unchanged surface, so the preview holds one extra knot and not
  // one for every mouse position passed.
  std::unique_ptr<TBSplineSurface> Preview = FSurface->Surface().Copy();
  if (EdgeParameterDirection(FEdge) == ttU)
    Preview->InsertKnotU(FT);
  else
    Preview->InsertKnotV(FT);
  FBSplineSurface = std::move(Preview);
}

void TGeoBSplineSurfaceSubdivide::PointAdded(const TPoint& Screen, const TMVector&, bool&, IGraphics& View) {
  DraggingPointMoved(Screen, View);
}

void TGeoBSplineSurfaceSubdivide::PointMoved(const TPoint& Screen, const TMVector&, IGraphics& View) {
  DraggingPointMoved(Screen, View);
}

// With AColours false the caller's line colour stays in force for all items; with true the control
// polygon and the surface lines get their own colours.
void TGeoBSplineSurfaceSubdivide::DrawItems(IGraphics& View, bool AColours) {
  if (FSurface == nullptr) return;
  const TGeometrySettings& Settings = GeometrySettings();
  TBSplineSurface& Preview = *FBSplineSurface;
  if (AColours) View.SetLineColor(Settings.NonEditColor);
  Preview.DrawPolygon(View);
  for (int I = 0; I < Preview.Count(); ++I) View.EditHandle(*Preview.GetIPoint(I), eiCircle);
  if (AColours) View.SetLineColor(Settings.DrawColor);
  if (FEditingKnots) {
    DrawSurfaceKnotLines(Preview, View);
  } else {
    Preview.CalcKnots();
    Preview.DrawParameter(ttU, 0, View);
    Preview.DrawParameter(ttU, 1, View);
    Preview.DrawParameter(ttV, 0, View);
    Preview.DrawParameter(ttV, 1, View);
  }
  // The picked line is taken from the real surface, whose parameters FT and FEdge were measured
  // on.
  if (FDraggingPoint) DrawIsoLineAt(FSurface->Surface(), FEdge, FT, View);
}

void TGeoBSplineSurfaceSubdivide::DrawOperation(IGraphics& View) {
  if (FDraggingPoint) View.SetLineColor(GeometrySettings().DrawColor);
  DrawItems(View, true);
}

void TGeoBSplineSurfaceSubdivide::UndrawOperation(IGraphics& View) { DrawItems(View, !FDraggingPoint); }

void TGeoBSplineSurfaceSubdivide::PerformAction(TShiftState, TGeoDraggableCreateStatus&) {
  if (FSurface == nullptr) return;
  // The undo state is recorded before the knot goes in, and the change is announced after it. The
  // direction and parameter are those last used for the preview, so the result matches what was
  // shown.
  FSurface->ModifyUndo();
  if (EdgeParameterDirection(FEdge) == ttU)
    FSurface->Surface().InsertKnotU(FT);
  else
    FSurface->Surface().InsertKnotV(FT);
  FSurface->GeometryChange(true);
}

void StartBSplineSurfaceSplit(TGeoBSurf& ASurface) {
  TOpenGLView* View = SurfaceListView(ASurface.Owner());
  if (View == nullptr) return;
  View->SetEditorInterface(CreateOperation<TGeoBSplineSurfaceSplit>(ASurface.Owner(), &ASurface));
}

void StartBSplineSurfaceSubdivide(TGeoBSurf& ASurface) {
  TOpenGLView* View = SurfaceListView(ASurface.Owner());
  if (View == nullptr) return;
  View->SetEditorInterface(CreateOperation<TGeoBSplineSurfaceSubdivide>(ASurface.Owner(), &ASurface));
}

} // namespace hulvane
