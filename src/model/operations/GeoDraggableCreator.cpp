/*
 * Runs interactive creation by mouse: it turns clicks and moves in a view into a list of points
 * and hands them to a subclass action once enough are collected. Each move is constrained to an
 * edit frame and snapped, then stored as a trailing dragged point; a click fixes that point and
 * appends a new trailing one. FClickedPoints and FDraggingPoint hold this state together, and the
 * polyline and rectangle creators follow it through the PointAdded, PointMoved and PointRemoved
 * hooks. InitialiseOperation must run before InitialiseEditor, because it makes the edit
 * directions. Old previews are painted out before the points change and drawn again afterwards.
 */
#include "model/operations/GeoDraggableCreator.h"

#include <cmath>
#include <limits>

#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/Curve.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometrySettings.h"
#include "model/GeometrySnapInfo.h"
#include "model/PlatformAccess.h"
#include "model/operations/EditorHandles.h"
#include "model/operations/OperationViews.h"
#include "view3d/OpenGLView.h"
#include "view3d/ViewCursors.h"

namespace hulvane {

namespace {

using namespace vecmath;

constexpr TMVector CreatorXAxis{1, 0, 0};
constexpr TMVector CreatorYAxis{0, 1, 0};
constexpr TMVector CreatorZAxis{0, 0, 1};

// Points closer than this in every coordinate are the same click.
constexpr double CreatorSamePoint = 1e-10;

// Compares coordinate by coordinate, limit included, so the tolerance is a small box and not a
// sphere: a difference of exactly 1e-10 in X alone still counts as the same point.
bool CreatorSameVector(const TMVector& A, const TMVector& B) {
  return std::fabs(A.X - B.X) <= CreatorSamePoint && std::fabs(A.Y - B.Y) <= CreatorSamePoint &&
         std::fabs(A.Z - B.Z) <= CreatorSamePoint;
}

// A normal of almost no length has no direction to make a unit of, so no plane is added. This lets
// SnapToObjects pass cross products without first checking for parallel vectors.
void CreatorIntersectionPlane(TGeometrySnapInfo& Info, const TMVector& Normal, const TMVector& Point) {
  if (Len(Normal) < 1e-9) return;
  Info.IntersectionPlanes().Add(PlaneFromNormalAndPoint(Unit(Normal), Point));
}

// Moves the existing point object in place, so its position in the list and the list's count stay
// as they are.
void SetPointPosition(TRPoint& P, const TMVector& V) {
  P.X = V.X;
  P.Y = V.Y;
  P.Z = V.Z;
}

} // namespace

// Gives the number of clicks that triggers the action. Styles without a fixed number give -1,
// which no count of clicked points equals, so csMultiClick collects until the right button ends
// it.
int ClickCount(TGeoDraggableClickStyle AStyle) {
  switch (AStyle) {
  case csFirstClick: return 1;
  case csSecondClick: return 2;
  case csThirdClick: return 3;
  case csForthClick: return 4;
  default: return -1;
  }
}

TGeoDraggableCreator::TGeoDraggableCreator(TGeometryList* AList)
    : TGeoOperation(AList), FClickedPoints(std::make_unique<TPolyline>()) {}

TGeoDraggableCreator::TGeoDraggableCreator(TGeometryList* AList, TGeometry* AEditingGeometry)
    : TGeoOperation(AList, AEditingGeometry), FClickedPoints(std::make_unique<TPolyline>()) {}

TGeoDraggableCreator::~TGeoDraggableCreator() {
  // The marker belongs to the view, not to this object, so it would stay on screen after the
  // operation is gone. The view is null when InitialiseEditor never ran.
  if (FViewer != nullptr) FViewer->ClearSnapIcon();
}

bool TGeoDraggableCreator::Edit3D() const {
  // Needs both the project option and this operation's own style flag; without an owner list there
  // are no options to read and the answer is false. The two snap tests below work the same way.
  return FOwner != nullptr && FOwner->ProjectOptions().Contains(po3DEditing) && FStyle.Contains(gs3DEdit);
}

bool TGeoDraggableCreator::SnapToGrid() const {
  return FOwner != nullptr && FOwner->ProjectOptions().Contains(poGridSnap) && FStyle.Contains(gsGridSnap);
}

bool TGeoDraggableCreator::SnapToObject() const {
  return FOwner != nullptr && FOwner->ProjectOptions().Contains(poObjectSnap) && FStyle.Contains(gsObjectSnap);
}

// The trailing dragged point is in the list but is not yet clicked, so it is left out: three
// points while dragging count as two. FDraggingPoint must therefore be true only when the list is
// not empty, or the count would be -1.
int TGeoDraggableCreator::ClickedCount() const { return FClickedPoints->Count() - (FDraggingPoint ? 1 : 0); }

TMVector TGeoDraggableCreator::LastClickedPoint() const {
  const int N = ClickedCount();
  // With points A, B and a dragged point the count is 2, so index 1 gives B. With nothing clicked
  // the origin is returned, and it then serves as the base through which the first point is
  // constrained.
  return N > 0 ? Vec(*FClickedPoints->GetPoint(N - 1)) : TMVector{0, 0, 0};
}

// Relies on the declared order of the click styles: those that collect points must not come after
// csMultiClick, and csSingleSelect and csNoClicks must come after it.
bool TGeoDraggableCreator::CollectsPoints() const { return FClickStyle <= csMultiClick; }

// ---------------------------------------------------------------------------------------------
// Hooks with nothing to do here

void TGeoDraggableCreator::InitialiseOptions() {}
void TGeoDraggableCreator::PerformAction(TShiftState, TGeoDraggableCreateStatus&) {}
void TGeoDraggableCreator::ResetEntity() {}
void TGeoDraggableCreator::AdjustEditDirections(TGeoEditDirections&) {}
void TGeoDraggableCreator::AdjustEditDirection(TEditFrame&, TGeoEditDirections&) {}
void TGeoDraggableCreator::PointAdded(const TPoint&, const TMVector&, bool&, IGraphics&) {}
void TGeoDraggableCreator::PointRemoved() {}
void TGeoDraggableCreator::PointMoved(const TPoint&, const TMVector&, IGraphics&) {}

void TGeoDraggableCreator::CollectSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  // Offers the whole owner list as snap candidates. An override that sets a constraint does so
  // before calling this, so that the constraint is in place when the list is asked.
  if (FOwner != nullptr) FOwner->SnapInfo(ASnapInfo);
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void TGeoDraggableCreator::InitialiseOperation() {
  FEditDirections = std::make_unique<TGeoEditDirections>();
  // The list learns of its new operation editor (and an edited entity stops being edited; it is
  // given back on finishing when the return style asks for it).
  TGeoOperation::InitialiseOperation();
  // A new entity starts with nothing selected; when an existing one is edited the selection is
  // left alone.
  if (FEditGeometry == nullptr && FOwner != nullptr) FOwner->SelectNone();
  FControlKeyDown = false;
  for (TGeomStyle S : {gsEdit, gsMouseEvents, gsKeyEvents, gs3DEdit, gsGridSnap, gsObjectSnap}) FStyle.Include(S);
  FBeforeSelectionClickStyle = csNoClicks;
  FClickStyle = csMultiClick;
  FMinimumPointsStyle = 2;
  FActionStyle = asActThenReset;
  FReturnStyle = rsClearAll;
  // The hook runs after the defaults above, so what a subclass sets there wins, as the rectangle
  // creator does with its two clicks. Moving it up would let the defaults overwrite the subclass.
  InitialiseOptions();
  FDraggingPoint = false;
  FClickedPoints->Clear();
}

void TGeoDraggableCreator::InitialiseEditor(TOpenGLView* Sender) {
  FViewer = Sender;
  if (FViewer == nullptr) return;
  FViewer->SetInteractionMode(imUser);
  // Uses FEditDirections, which exists only after InitialiseOperation.
  UpdateEditDirections();
  OperationHintInformation();
}

void TGeoDraggableCreator::HandleMessage(TGeoMessage& AMessage) {
  TGeoOperation::HandleMessage(AMessage);
  if (!AMessage.InheritsFrom(TGeoListChange::ClassInfo) || FOwner == nullptr) return;
  // When the list changes, a highlighted or snapped entity may have left it. The handles are
  // dropped here so that later drawing, hints and clicks don't use an entity the list no longer
  // holds; FSnapping goes with the snap entity because it describes the same snap.
  if (FHighlightObject != nullptr && !FHighlightObject.HeldBy(*FOwner)) FHighlightObject = nullptr;
  if (FSnapEntity != nullptr && !FSnapEntity.HeldBy(*FOwner)) {
    FSnapEntity = nullptr;
    FSnapping = false;
  }
}

void TGeoDraggableCreator::ResetOperation(TGeoDraggableFinishRequest FinishRequest) {
  if (FFinishedWithMe) return;
  // The default request depends on progress: with clicked points it drops them and starts over,
  // with none it ends the operation. Two right clicks after a single point of a polyline therefore
  // first reset and then finish.
  if (FinishRequest == dfrDefault) FinishRequest = ClickedCount() > 0 ? dfrReset : dfrFinish;
  if (FinishRequest == dfrReset) {
    Undraw();
    FClickedPoints->Clear();
    FDraggingPoint = false;
    // The points were cleared without calling PointRemoved, so a subclass that keeps its own copy
    // of them has to empty it in this hook.
    ResetEntity();
    if (FViewer != nullptr) FViewer->ClearSnapIcon();
    SetCursor();
    RedrawList();
    OperationHintInformation();
    SetDraggingPoint(false);
    SendMessage(std::make_unique<TGeoEditorCreate>());
    UpdateFrame();
    return;
  }
  Undraw();
  ResetEntity();
  RedrawList();
  // The edited entity and the return style are copied before Finish, so the last step works from
  // locals and not from members of a finished operation.
  TGeometry* Edited = FEditGeometry;
  const bool Return = FReturnStyle == rsReturnToEntity;
  Finish();
  if (Edited != nullptr) Edited->SetEditing(Return);
}

// ---------------------------------------------------------------------------------------------
// Styles and selection

void TGeoDraggableCreator::SetClickStyle(TGeoDraggableClickStyle Style) {
  // Setting the current style again returns here and keeps the points collected so far; a real
  // change to a collecting style starts from an empty list.
  if (Style == FClickStyle) return;
  FClickStyle = Style;
  FHighlightObject = nullptr;
  if (Style <= csMultiClick && FClickedPoints) {
    FClickedPoints->Clear();
    FDraggingPoint = false;
  }
  if (Style == csNoClicks || Style == csSingleSelect) {
    FSnapping = false;
    if (FViewer != nullptr) FViewer->ClearSnapIcon();
  }
}

void TGeoDraggableCreator::StartSelection(const TGeometryClassSetArray& AClasses, TGeometryEnumerationFilter AFilter,
                                          TGeoNotifyEvent AOnSelect) {
  // Checked before anything is changed, so a call without a handler throws and leaves the
  // operation in its former state.
  if (!AOnSelect) throw Exception("TGeoDraggableCreator.StartSelection - OnSelect not assigned");
  if (FViewer != nullptr) FViewer->SetInteractionMode(imUser);
  FHighlightObject = nullptr;
  FSelectionClasses = AClasses;
  FSelectionEvent = std::move(AOnSelect);
  FSelectionFilter = std::move(AFilter);
  // Remembers the style that SelectEntity puts back. The collected points are not touched, so
  // picking an entity can interrupt a series of clicks.
  FBeforeSelectionClickStyle = FClickStyle;
  FClickStyle = csSingleSelect;
  UpdateFrame();
  SetCursor();
}

void TGeoDraggableCreator::SelectEntity(TGeometry* AGeometry) {
  // The handler runs while the operation is still in selection style, and the saved style is then
  // written over any style the handler set.
  if (FSelectionEvent) FSelectionEvent(AGeometry);
  FHighlightObject = nullptr;
  // Assigned directly because SetClickStyle would clear the points collected before the selection
  // began.
  FClickStyle = FBeforeSelectionClickStyle;
  RedrawList();
  UpdateFrame();
  SetCursor();
}

TGeometry* TGeoDraggableCreator::FindEntityAt(const TPoint& P, IGraphics& View, double Distance) {
  if (FOwner == nullptr) return nullptr;
  TGeometry* Best = nullptr;
  double BestDistance = Distance;
  for (TGeometry* G : *FOwner) {
    if (!G->Style().Contains(gsSelectPoint) || G->Visible() == vmHide || !G->ClassIs(FSelectionClasses)) continue;
    if (FSelectionFilter && !FSelectionFilter(*G)) continue;
    const double D = G->SelectByPoint(P, View);
    // Strictly less, so an entity at exactly the given distance is not picked and the earlier one
    // in the list wins a tie. With a limit of 10 and distances of 4, 2 and 2 the second entity is
    // returned.
    if (D < BestDistance) {
      BestDistance = D;
      Best = G;
    }
  }
  return Best;
}

// ---------------------------------------------------------------------------------------------
// Edit directions and frames

void TGeoDraggableCreator::UpdateEditDirections() {
  // The camera decides the base set of directions, then the subclass adjusts it. Custom vectors
  // are cleared first, since AdjustEditDirections runs again after each click and would otherwise
  // add its vectors to the old ones.
  if (FViewer != nullptr) FEditDirections->Directions = FViewer->Camera().EditPlaneDirections();
  FEditDirections->Vectors().Clear();
  AdjustEditDirections(*FEditDirections);
  // The hook works on a copy whose direction has already been replaced by an allowed one. The
  // initial and current frames change only when the finished copy is assigned.
  TEditFrame Frame = FInitialEditFrame;
  Frame.Direction = AllowedEditDirection(Frame.Direction, FEditDirections->Directions, FViewer);
  AdjustEditDirection(Frame, *FEditDirections);
  SetInitialEditFrame(Frame);
}

void TGeoDraggableCreator::SetInitialEditFrame(const TEditFrame& F) {
  AssignInitialEditFrame(F, FEditDirections->Directions, FInitialEditFrame, FEditFrame);
}

void TGeoDraggableCreator::NextEditDirection() { StepEditFrame(FEditDirections->Directions, FInitialEditFrame, FEditFrame); }

// Reads the initial frame and not the current one, so a Ctrl axis lock, which changes only
// FEditFrame, doesn't alter the plane. A frame that runs along a line has no plane and throws;
// UpdateRectangle catches that.
void TGeoDraggableCreator::GetDrawingPlane(TMPlane& Plane) {
  const TMVector P = LastClickedPoint();
  if (!Edit3D()) {
    Plane = FViewer != nullptr ? FViewer->Camera().AxisPlane() : TMPlane{CreatorZAxis, 0};
    // The offset is the normal times any point of the plane, which moves the view's plane through
    // the last clicked point: normal (0, 0, 1) and point (3, 4, 5) give 5.
    Plane.Offset = Dot(Plane.Normal, P);
    return;
  }
  switch (FInitialEditFrame.Direction) {
  case edXY: Plane = PlaneFromNormalAndPoint(CreatorZAxis, P); break;
  case edYZ: Plane = PlaneFromNormalAndPoint(CreatorXAxis, P); break;
  case edZX: Plane = PlaneFromNormalAndPoint(CreatorYAxis, P); break;
  case edPlane: Plane = FInitialEditFrame.Plane; break;
  default:
    throw Exception("TGeoDraggableCreator.GetDrawingPlane - Cannot create a drawing plane, editing along a line");
  }
}

// ---------------------------------------------------------------------------------------------
// The next point

void TGeoDraggableCreator::AxisLock(const TPoint& ScreenPoint) {
  // The candidate lines run through the last clicked point, so there is nothing to lock to before
  // the first click and the frame stays as DragPoint set it.
  if (FViewer == nullptr || ClickedCount() < 1) return;
  TCamera& Camera = FViewer->Camera();
  const TMVector Base = LastClickedPoint();
  const TEditDirection Initial = FInitialEditFrame.Direction;
  double Best = std::numeric_limits<double>::max();
  TEditFrame BestFrame = FEditFrame;
  auto Axis = [&](const TMVector& Along, TEditDirection Direction) {
    // Finds the point on the line through the base that belongs to the mouse position, projects it
    // back and measures how far it lies from the mouse in pixels. If the X line misses by 30 and
    // the Y line by 10, Y becomes the frame. On a tie the line tried first stays.
    const TMVector World = Camera.ScreenToWorld(Base, ScreenPoint, Along);
    const double D = ScreenPointDistance(Camera.WorldToScreen(World), ScreenPoint);
    if (D < Best) {
      Best = D;
      BestFrame = FInitialEditFrame;
      BestFrame.Direction = Direction;
      BestFrame.Vector = Along;
    }
  };
  // Only axes lying in the initial plane are tried: edXY offers X and Y, never Z. Custom vectors
  // are added when edVector is allowed. If no line is tried, Best keeps its start value and the
  // frame is not changed.
  if (Initial == edXY || Initial == edZX) Axis(CreatorXAxis, edX);
  if (Initial == edXY || Initial == edYZ) Axis(CreatorYAxis, edY);
  if (Initial == edYZ || Initial == edZX) Axis(CreatorZAxis, edZ);
  if (FEditDirections->Directions.Contains(edVector))
    for (int I = 0; I < FEditDirections->Vectors().Count(); ++I) Axis(FEditDirections->Vectors()[I], edVector);
  if (Best < std::numeric_limits<double>::max()) FEditFrame = BestFrame;
}

bool TGeoDraggableCreator::SnapToObjects(IGraphics& View, const TPoint& MousePoint, TMVector& WorldPoint) {
  TGeometrySnapInfo Info(MousePoint, WorldPoint, this, View);
  // Before the first click there is no point to run a constraint through, so the query is free.
  if (ClickedCount() > 0) {
    const TMVector P0 = LastClickedPoint();
    if (FControlKeyDown) {
      switch (FEditFrame.Direction) {
      case edX:
        Info.SetConstraintLine(MakeVectorLine(P0, CreatorXAxis));
        // Both planes contain the constraint line and meet exactly in it, so an entity's crossing
        // with them is related to the locked axis. The Y and Z cases follow the same pattern.
        CreatorIntersectionPlane(Info, CreatorYAxis, P0);
        CreatorIntersectionPlane(Info, CreatorZAxis, P0);
        break;
      case edY:
        Info.SetConstraintLine(MakeVectorLine(P0, CreatorYAxis));
        CreatorIntersectionPlane(Info, CreatorZAxis, P0);
        CreatorIntersectionPlane(Info, CreatorXAxis, P0);
        break;
      case edZ:
        Info.SetConstraintLine(MakeVectorLine(P0, CreatorZAxis));
        CreatorIntersectionPlane(Info, CreatorXAxis, P0);
        CreatorIntersectionPlane(Info, CreatorYAxis, P0);
        break;
      case edVector:
        Info.SetConstraintLine(MakeVectorLine(P0, FEditFrame.Vector));
        // A cross product with the vector is perpendicular to it, so each plane contains the line.
        // For the vector (0, 0, 2), the X axis gives (0, -2, 0) and the Y axis (2, 0, 0), while
        // the Z axis gives zero and is dropped by the helper.
        for (const TMVector& Axis : {CreatorXAxis, CreatorYAxis, CreatorZAxis})
          CreatorIntersectionPlane(Info, Cross(Axis, FEditFrame.Vector), P0);
        break;
      default: break;
      }
    } else {
      switch (FEditFrame.Direction) {
      case edXY: Info.SetConstraintPlane(PlaneFromNormalAndPoint(CreatorZAxis, P0)); break;
      case edYZ: Info.SetConstraintPlane(PlaneFromNormalAndPoint(CreatorXAxis, P0)); break;
      case edZX: Info.SetConstraintPlane(PlaneFromNormalAndPoint(CreatorYAxis, P0)); break;
      default: break;
      }
    }
  }
  CollectSnapInfo(Info);
  if (!Info.Snapped()) {
    FSnapEntity = nullptr;
    return false;
  }
  // Two points are kept apart: the one on the entity, used for the marker, and the resulting point
  // that goes back to the caller. WorldPoint is left unchanged when nothing is snapped to.
  FSnapWorldPoint = Info.SnapObjectPoint();
  WorldPoint = Info.SnapPoint();
  FSnapEntity = Info.SnapObject();
  FSnapIcon = SnapTypeToIcon(Info.SnapPointMode());
  return true;
}

void TGeoDraggableCreator::SnapPoint(IGraphics& View, const TPoint& MousePoint, TPoint& ScreenPoint,
                                     TMVector& WorldPoint) {
  FSnapping = false;
  FSnapEntity = nullptr;
  std::optional<TMVector> GridWorld, ObjectWorld;
  if (SnapToGrid() && FViewer != nullptr) GridWorld = ViewGridPoint(*FViewer, WorldPoint, FEditFrame.Direction);
  // The query works on a copy, so grid and object snapping both start from the same unsnapped
  // point. It sets FSnapEntity before the nearer of the two is chosen, which is why the hint tests
  // FSnapping as well.
  if (TMVector Snapped = WorldPoint; SnapToObject() && SnapToObjects(View, MousePoint, Snapped)) ObjectWorld = Snapped;
  FSnapping = SnapToNearer(View, GridWorld, ObjectWorld, ScreenPoint, WorldPoint);
}

void TGeoDraggableCreator::DragPoint(IGraphics& View, const TPoint& MousePoint, TShiftState Shift, TMVector& World,
                                     TPoint& Screen) {
  // Remembered so that the Tab and Ctrl handlers can repeat the last move without a new mouse
  // event.
  FMousePoint = MousePoint;
  // Each move starts again from the initial frame, so an axis lock lasts only as long as the moves
  // arrive with Ctrl held.
  FEditFrame = FInitialEditFrame;
  if (FViewer == nullptr) {
    World = View.ScreenToWorld(MousePoint);
  } else if (Edit3D()) {
    FControlKeyDown = Shift.Contains(ssCtrl);
    if (FControlKeyDown) AxisLock(FMousePoint);
    World = FViewer->Camera().ScreenToWorld(LastClickedPoint(), MousePoint, FEditFrame);
  } else {
    FControlKeyDown = false;
    World = FViewer->Camera().ScreenToWorld(LastClickedPoint(), MousePoint, edAll);
  }
  // The screen point must come from the constrained world point, not from the mouse, before
  // snapping compares distances; SnapPoint may then replace both.
  Screen = View.WorldToScreen(World);
  SnapPoint(View, FMousePoint, Screen, World);
}

// ---------------------------------------------------------------------------------------------
// Clicked points and the rubber band

void TGeoDraggableCreator::MoveDraggingPoint(const TPoint& Screen, const TMVector& World, IGraphics& View) {
  // Must come before the point changes, because the old preview is erased by drawing it once more
  // in the background colour. Draw follows when the new state is complete.
  Undraw();
  FWorldPoint = World;
  FScreenPoint = Screen;
  if (FDraggingPoint && FClickedPoints->Count() > 0) {
    SetPointPosition(*FClickedPoints->Last(), FWorldPoint);
    PointMoved(FScreenPoint, FWorldPoint, View);
  } else {
    // The first move after a start, a reset or a removal has no dragged point to shift, so it
    // appends one and reports it as added.
    FDraggingPoint = true;
    FClickedPoints->Add(FWorldPoint);
    bool Result = false;
    PointAdded(FScreenPoint, FWorldPoint, Result, View);
  }
  Draw();
}

void TGeoDraggableCreator::SetDraggingPoint(bool Value) {
  if (Value == FDraggingPoint) return;
  // With an empty list there is nothing to remove and no clicked point to draw a rubber band from;
  // the next mouse move appends the dragged point itself.
  if (FClickedPoints->Count() == 0) {
    FDraggingPoint = false;
    return;
  }
  if (Value) {
    if (FViewer == nullptr) return;
    // Appends a trailing point at the last known position. If that equals the last clicked point,
    // ClickPoint returns without adding, the flag stays false and the next move starts the drag.
    ClickPoint(FScreenPoint, FWorldPoint, true, *FViewer);
  } else {
    RemoveLastPoint(false);
  }
  UpdateFrame();
}

void TGeoDraggableCreator::RemoveLastPoint(bool Dragging) {
  if (FClickedPoints->Count() == 0) return;
  Undraw();
  FClickedPoints->Delete(FClickedPoints->Count() - 1);
  PointRemoved();
  // An empty list can't have a dragged point, so the flag is cleared whatever the caller asks;
  // this keeps ClickedCount from going below zero.
  FDraggingPoint = Dragging && FClickedPoints->Count() > 0;
  Draw();
}

void TGeoDraggableCreator::ClickPoint(const TPoint& Screen, const TMVector& World, bool Dragging, IGraphics& View) {
  // A second click on the same spot, such as that of a double click, adds no point. It beeps only
  // while dragging, so the silent call from SetDraggingPoint makes no sound.
  if (ClickedCount() > 0 && CreatorSameVector(World, LastClickedPoint())) {
    if (FDraggingPoint) PlatformBeep();
    return;
  }
  Undraw();
  FWorldPoint = World;
  FScreenPoint = Screen;
  // While dragging, this append is what fixes the click: [A, drag] becomes [A, drag, new], the old
  // dragged point now counts as clicked and the new one is dragged. The hook runs before
  // FDraggingPoint is updated.
  FClickedPoints->Add(FWorldPoint);
  bool Result = false;
  PointAdded(FScreenPoint, FWorldPoint, Result, View);
  FDraggingPoint = Dragging;
  Draw();
  // The clicked point is now the base for the next one, and the subclass may allow other
  // directions from it.
  UpdateEditDirections();
  SetCursor();
  OperationHintInformation();
}

void TGeoDraggableCreator::Act(TShiftState Shift) {
  TGeoDraggableCreateStatus Status = csSuccess;
  PerformAction(Shift, Status);
  switch (Status) {
  case csSuccess:
    if (FActionStyle == asActThenFinish)
      ResetOperation(dfrFinish);
    else if (FActionStyle == asActThenReset)
      ResetOperation(dfrReset);
    break;
  case csFailedReset: ResetOperation(dfrReset); break;
  // Callers have already removed the dragged point, so this drops the last real click and the user
  // can place it again; the earlier points are kept.
  case csFailedTryAgain: RemoveLastPoint(false); break;
  case csFailedFinish: ResetOperation(dfrFinish); break;
  }
}

void TGeoDraggableCreator::AddPoint(const TMVector& AWorldPoint, TShiftState Shift) {
  if (FFinishedWithMe || FViewer == nullptr || !CollectsPoints()) return;
  IGraphics& View = *FViewer;
  const TPoint Screen = View.WorldToScreen(AWorldPoint);
  // Places the dragged point at the given position before the click fixes it. From an empty list
  // this gives [P], the click makes it [P, P] with one clicked, and ending the drag leaves [P] for
  // the action.
  MoveDraggingPoint(Screen, AWorldPoint, View);
  ClickPoint(Screen, AWorldPoint, FDraggingPoint, View);
  if (ClickCount(FClickStyle) != ClickedCount()) return;
  SetDraggingPoint(false);
  FViewer->BeginUpdate();
  try {
    Act(Shift);
  } catch (...) {
    // The view's update must be ended on the failing path too, or it would stay open after the
    // exception has passed on.
    FViewer->EndUpdate();
    throw;
  }
  FViewer->EndUpdate();
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

void TGeoDraggableCreator::MouseDown(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FFinishedWithMe) return;
  if (Button == mbLeft) {
    if (CollectsPoints()) {
      TMVector World;
      TPoint Screen;
      DragPoint(View, {X, Y}, Shift, World, Screen);
      ClickPoint(Screen, World, FDraggingPoint, View);
      if (ClickCount(FClickStyle) == ClickedCount()) {
        // The action must see only clicked points, so the trailing one is removed first; the
        // number of clicked points doesn't change by this.
        SetDraggingPoint(false);
        Undraw();
        Act(Shift);
      }
      UpdateFrame();
    } else if (FHighlightObject != nullptr) {
      SelectEntity(FHighlightObject);
    }
  } else if (Button == mbRight) {
    SetDraggingPoint(false);
    Undraw();
    // The right button ends a series: with too few points it resets or finishes, otherwise it runs
    // the action on what has been clicked.
    if (ClickedCount() < FMinimumPointsStyle)
      ResetOperation(dfrDefault);
    else
      Act(Shift);
    UpdateFrame();
  }
}

void TGeoDraggableCreator::MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) {
  if (FFinishedWithMe) return;
  if (CollectsPoints()) {
    TMVector World;
    TPoint Screen;
    DragPoint(View, {X, Y}, Shift, World, Screen);
    MoveDraggingPoint(Screen, World, View);
  } else if (FClickStyle == csSingleSelect) {
    FMousePoint = {X, Y};
    TGeometry* Candidate = FindEntityAt({X, Y}, View, SelectPickDistance);
    // The list is redrawn only when the candidate changes, not on each move over the same entity.
    if (Candidate != FHighlightObject) {
      FHighlightObject = Candidate;
      RedrawList();
    }
  } else {
    FMousePoint = {X, Y};
    // With no clicks wanted the mouse is given back to the view, in the rotation mode from the
    // settings.
    if (FViewer != nullptr && FViewer->InteractionMode() == imUser)
      FViewer->SetInteractionMode(GeometrySettings().RotationMode);
  }
  SetCursor();
  OperationHintInformation();
}

void TGeoDraggableCreator::MouseLeave() {
  if (FDraggingPoint) {
    if (FViewer != nullptr) FViewer->ClearSnapIcon();
    // Removes only the rubber band; the clicked points stay and MouseEnter brings the trailing
    // point back.
    SetDraggingPoint(false);
  } else if (FClickStyle != csNoClicks) {
    Undraw();
  }
  OperationHintInformation();
}

void TGeoDraggableCreator::MouseEnter() {
  if (FFinishedWithMe) return;
  if (FClickStyle != csNoClicks) {
    UpdateEditDirections();
    SetDraggingPoint(true);
  }
  Draw();
  OperationHintInformation();
}

void TGeoDraggableCreator::MouseLocation(IGraphics&, const TPoint&, TMVector& WorldPoint) { WorldPoint = FWorldPoint; }

void TGeoDraggableCreator::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (FFinishedWithMe) return;
  if (Key == KeyTab) {
    if (FClickStyle == csNoClicks) return;
    // The preview is erased before the frame changes, then the last move is repeated so that the
    // dragged point is computed again in the new direction without moving the mouse.
    Undraw();
    if (FViewer != nullptr) FViewer->ClearEditIcon();
    NextEditDirection();
    if (FViewer != nullptr) MouseMove(*FViewer, Shift, FMousePoint.X, FMousePoint.Y);
    OperationHintInformation();
    SetCursor();
    Draw();
  } else if (Key == KeyControl) {
    // The flag is not set here: DragPoint takes it from the shift state of a mouse move, so the
    // lock starts with the first move made while Ctrl is held.
    if (FControlKeyDown && FClickStyle != csNoClicks && FViewer != nullptr) {
      MouseMove(*FViewer, Shift, FMousePoint.X, FMousePoint.Y);
      FlushViewDrawing(FViewer);
    }
  } else {
    TGeoOperation::KeyDown(Key, Shift);
  }
}

void TGeoDraggableCreator::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (Key == KeyControl && FControlKeyDown && FViewer != nullptr && !FFinishedWithMe) {
    // Repeating the move with the new shift state lets DragPoint drop the axis lock and return to
    // the initial frame at once.
    MouseMove(*FViewer, Shift, FMousePoint.X, FMousePoint.Y);
    FlushViewDrawing(FViewer);
  }
}

// ---------------------------------------------------------------------------------------------
// Cursor, hint, preview

void TGeoDraggableCreator::SetCursor() {
  if (FViewer == nullptr) return;
  int Cursor = crCross;
  const TOrthogonalPlane ViewPlane = FViewer->Camera().ViewPlane();
  if (FClickStyle == csNoClicks || FClickStyle == csSingleSelect) {
    Cursor = crDefault;
  } else if (ViewPlane == opXY || ViewPlane == opYZ || ViewPlane == opZX) {
    Cursor = crCross;
  } else if (Edit3D() && FViewer->InteractionMode() == imUser) {
    switch (FEditFrame.Direction) {
    case edXY: Cursor = crCrossXY; break;
    case edYZ: Cursor = crCrossYZ; break;
    case edZX: Cursor = crCrossXZ; break;
    case edX: Cursor = crCrossX; break;
    case edY: Cursor = crCrossY; break;
    case edZ: Cursor = crCrossZ; break;
    default: Cursor = crCross; break;
    }
  }
  FViewer->SetCursor(Cursor);
}

void TGeoDraggableCreator::OperationHintInformation() {
  if (FViewer == nullptr) return;
  std::string Hint;
  if (FSnapping && FSnapEntity != nullptr) {
    Hint = "Snapping to " + FSnapEntity->EntityName() + ":" + FSnapEntity->GetName();
  } else {
    Hint = "Left Click to add Points, Right Click or Esc to Finish";
    if (Edit3D())
      Hint += ", Available Edit Planes  " + EditDirectionsToString(FEditDirections->Directions) + ", Tab to change";
  }
  FViewer->HelpInformation(Hint);
}

void TGeoDraggableCreator::Undraw() {
  if (FViewer == nullptr) return;
  // Erases by drawing the same shape in the background colour, so the points must still be those
  // of the last Draw.
  FViewer->SetLineColor(GeometrySettings().BackColor);
  UndrawOperation(*FViewer);
}

void TGeoDraggableCreator::Draw() {
  if (FViewer == nullptr) return;
  // Erasing also paints over whatever lay beneath the preview, so the snapped entity and the grid
  // are drawn again before the new preview goes on top.
  if (FSnapEntity != nullptr) FSnapEntity->DrawEntity(*FViewer);
  DrawViewGrid(FViewer);
  FViewer->SetLineColor(GeometrySettings().DrawColor);
  DrawOperation(*FViewer);
  if (FSnapping)
    FViewer->SetSnapIcon(FSnapWorldPoint, FWorldPoint, FSnapIcon);
  else
    FViewer->ClearSnapIcon();
}

void TGeoDraggableCreator::DrawClickedPoints(IGraphics& View) {
  if (ClickedCount() == 0) {
    // Before the first click the handle shows where the point would land on the grid.
    if (SnapToGrid() && FViewer != nullptr && FViewer->InteractionMode() == imUser)
      View.EditHandle(FWorldPoint.X, FWorldPoint.Y, FWorldPoint.Z, eiCircle);
    return;
  }
  FClickedPoints->DrawPolygon(View, eiCircle);
}

void TGeoDraggableCreator::DrawOperation(IGraphics& View) {
  if (CollectsPoints())
    DrawClickedPoints(View);
  else if (FClickStyle == csSingleSelect && FHighlightObject != nullptr)
    FHighlightObject->DrawHighlight(View);
}

// There is no branch for the highlight here: it disappears when the list is redrawn.
void TGeoDraggableCreator::UndrawOperation(IGraphics& View) {
  if (CollectsPoints()) DrawClickedPoints(View);
}

// ---------------------------------------------------------------------------------------------
// TGeoDraggablePolylineCreator

TGeoDraggablePolylineCreator::TGeoDraggablePolylineCreator(TGeometryList* AList)
    : TGeoDraggableCreator(AList), FPolyline(std::make_unique<TPolyline>()) {}

TGeoDraggablePolylineCreator::TGeoDraggablePolylineCreator(TGeometryList* AList, TGeometry* AEditingGeometry)
    : TGeoDraggableCreator(AList, AEditingGeometry), FPolyline(std::make_unique<TPolyline>()) {}

TGeoDraggablePolylineCreator::~TGeoDraggablePolylineCreator() = default;

// FPolyline follows FClickedPoints step by step through these hooks, the dragged point included,
// so the preview shows the segment being placed.
void TGeoDraggablePolylineCreator::PointAdded(const TPoint&, const TMVector& World, bool&, IGraphics&) {
  FPolyline->Add(World);
}

void TGeoDraggablePolylineCreator::PointRemoved() {
  if (FPolyline->Count() > 0) FPolyline->Delete(FPolyline->Count() - 1);
}

void TGeoDraggablePolylineCreator::PointMoved(const TPoint&, const TMVector& World, IGraphics&) {
  if (FPolyline->Count() > 0) SetPointPosition(*FPolyline->Last(), World);
}

void TGeoDraggablePolylineCreator::ResetEntity() {
  TGeoDraggableCreator::ResetEntity();
  // A reset empties the clicked points without reporting each removal, so the copy is emptied
  // here.
  FPolyline->Clear();
}

void TGeoDraggablePolylineCreator::DrawOperation(IGraphics& View) {
  if (ClickedCount() == 0 || !CollectsPoints()) {
    TGeoDraggableCreator::DrawOperation(View);
    return;
  }
  FPolyline->Draw(View);
  for (const TRPoint* P : *FPolyline) View.EditHandle(*P, eiCircle);
}

void TGeoDraggablePolylineCreator::UndrawOperation(IGraphics& View) {
  if (ClickedCount() == 0 || !CollectsPoints()) {
    TGeoDraggableCreator::UndrawOperation(View);
    return;
  }
  FPolyline->Draw(View);
  for (const TRPoint* P : *FPolyline) View.EditHandle(*P, eiCircle);
}

// ---------------------------------------------------------------------------------------------
// TGeoDraggableRectCreator

void TGeoDraggableRectCreator::InitialiseOptions() {
  TGeoDraggableCreator::InitialiseOptions();
  FClickStyle = csSecondClick;
}

void TGeoDraggableRectCreator::CollectSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  if (ClickedCount() >= 1) {
    TMPlane Plane;
    GetDrawingPlane(Plane);
    ASnapInfo.SetConstraintPlane(Plane);
  }
  TGeoDraggableCreator::CollectSnapInfo(ASnapInfo);
}

void TGeoDraggableRectCreator::UpdateRectangle() {
  // Works only on the pair of corners. The second click briefly makes three points, and the return
  // here keeps the extents of the last move, which the action then uses once the trailing point is
  // gone.
  if (FClickedPoints->Count() != 2) return;
  TMPlane Plane;
  try {
    GetDrawingPlane(Plane);
  } catch (const Exception&) {
    // No plane to draw in: a rectangle of no size, which the action refuses.
    FExtents = TMPlaneExtents{};
    FClickedRectangle = TMVectorRectangle{};
    return;
  }
  TMVector U, V;
  PlaneAxes(Plane.Normal, U, V);
  const TMVector P1 = Vec(*FClickedPoints->GetPoint(0));
  const TMVector P2 = Vec(*FClickedPoints->GetPoint(1));
  const double U1 = Dot(P1, U), U2 = Dot(P2, U), V1 = Dot(P1, V), V2 = Dot(P2, V);
  // The corners may be clicked in any order: plane coordinates (4, 1) and (1, 3) give U from 1 to
  // 4 and V from 1 to 3.
  FExtents = MakePlaneExtents(std::fmin(U1, U2), std::fmin(V1, V2), std::fmax(U1, U2), std::fmax(V1, V2));
  FClickedRectangle = PlaneExtentsToRectangle(Plane, FExtents);
}

void TGeoDraggableRectCreator::PointAdded(const TPoint& Screen, const TMVector& World, bool& AResult,
                                          IGraphics& View) {
  TGeoDraggableCreator::PointAdded(Screen, World, AResult, View);
  UpdateRectangle();
}

void TGeoDraggableRectCreator::PointMoved(const TPoint& Screen, const TMVector& World, IGraphics& View) {
  TGeoDraggableCreator::PointMoved(Screen, World, View);
  UpdateRectangle();
}

void TGeoDraggableRectCreator::DrawRectangle(IGraphics& View) {
  View.LineStart(FClickedRectangle.LeftBottom);
  View.LineNext(FClickedRectangle.LeftTop);
  View.LineNext(FClickedRectangle.RightTop);
  View.LineNext(FClickedRectangle.RightBottom);
  View.LineNext(FClickedRectangle.LeftBottom);
  View.LineFinish();
}

void TGeoDraggableRectCreator::DrawOperation(IGraphics& View) {
  if (FClickedPoints->Count() < 2 || !CollectsPoints())
    TGeoDraggableCreator::DrawOperation(View);
  else
    DrawRectangle(View);
}

void TGeoDraggableRectCreator::UndrawOperation(IGraphics& View) {
  if (FClickedPoints->Count() < 2 || !CollectsPoints())
    TGeoDraggableCreator::UndrawOperation(View);
  else
    DrawRectangle(View);
}

void TGeoDraggableRectCreator::PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) {
  // Both sides must be longer than the minimum. Otherwise the action fails with a retry, which
  // removes the second corner and keeps the first.
  if (FExtents.MaxU - FExtents.MinU > MinimumRectangleSide && FExtents.MaxV - FExtents.MinV > MinimumRectangleSide)
    CreateFromRectangle(FClickedRectangle, Shift, AStatus);
  else
    AStatus = csFailedTryAgain;
}

} // namespace hulvane
