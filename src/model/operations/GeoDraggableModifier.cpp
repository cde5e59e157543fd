/*
 * Turns mouse and key input in a 3D view into constrained, snapped drags of a handle, and passes
 * the results to subclass hooks. A press records the start point, the mouse offset and the allowed
 * directions; each real move then erases the preview, projects the mouse into the current edit
 * frame, snaps the result, calls the edit hook and draws again; the release repeats the projection
 * and ends the edit. FInitialEditFrame holds the frame chosen for the drag, while FEditFrame is
 * the one in force for the current move and may be narrowed to an axis. FViewer must be set before
 * the directions, cursor and icons have any effect.
 */
#include "model/operations/GeoDraggableModifier.h"

#include <cmath>
#include <limits>

#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometrySettings.h"
#include "model/GeometrySnapInfo.h"
#include "model/operations/EditorHandles.h"
#include "model/operations/OperationViews.h"
#include "view3d/OpenGLView.h"
#include "view3d/ViewCursors.h"

namespace hulvane {

namespace {

using namespace vecmath;

constexpr TMVector ModifierXAxis{1, 0, 0};
constexpr TMVector ModifierYAxis{0, 1, 0};
constexpr TMVector ModifierZAxis{0, 0, 1};

TPoint ModifierOffsetPoint(const TPoint& P, const TPoint& D) { return {P.X + D.X, P.Y + D.Y}; }

} // namespace

// gsMouseEvents is not among these flags, so the base class would not switch the view to user
// interaction; InitialiseEditor here does that without asking the style.
TGeoDraggableModifier::TGeoDraggableModifier(TGeometryList* AList)
    : TGeoOperation(AList), FEditDirections(std::make_unique<TGeoEditDirections>()),
      FPointInfo(std::make_unique<TRPointInfo>()) {
  for (TGeomStyle S : {gsEdit, gsKeyEvents, gs3DEdit, gsGridSnap, gsObjectSnap}) FStyle.Include(S);
}

// Runs ahead of the base destructor, which detaches from the view, so the snap icon is removed
// while FViewer can still be used.
TGeoDraggableModifier::~TGeoDraggableModifier() {
  if (FViewer != nullptr) FViewer->ClearSnapIcon();
}

bool TGeoDraggableModifier::Edit3D() const {
  return FOwner != nullptr && FOwner->ProjectOptions().Contains(po3DEditing) && FStyle.Contains(gs3DEdit);
}

bool TGeoDraggableModifier::SnapToGrid() const {
  return FOwner != nullptr && FOwner->ProjectOptions().Contains(poGridSnap) && FStyle.Contains(gsGridSnap);
}

// Needs the project option, the style flag and no cancel during this drag. FCancelSnap has no part
// in grid snapping, which goes on after Esc.
bool TGeoDraggableModifier::SnapToObject() const {
  return FOwner != nullptr && FOwner->ProjectOptions().Contains(poObjectSnap) && FStyle.Contains(gsObjectSnap) &&
         !FCancelSnap;
}

// ---------------------------------------------------------------------------------------------
// Hooks

int TGeoDraggableModifier::GetNumPoints() const { return 0; }
TRPoint* TGeoDraggableModifier::GetHandlePoint(int) { return nullptr; }
bool TGeoDraggableModifier::HasHandle() { return true; }
// By default the constraints pass through the point where the drag started, so the origin stays
// fixed while the mouse moves.
void TGeoDraggableModifier::GetHandleOrigin(TMVector& Origin) { Origin = FInitialWorldPoint; }
void TGeoDraggableModifier::SelectEditDirections(TGeoEditDirections&) {}
void TGeoDraggableModifier::SelectEditFrame(TEditFrame&, TGeoEditDirections&) {}
void TGeoDraggableModifier::BeginEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {}
void TGeoDraggableModifier::DoEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {}
void TGeoDraggableModifier::EndEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {}

void TGeoDraggableModifier::CollectSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  if (FOwner != nullptr) FOwner->SnapInfo(ASnapInfo);
}

void TGeoDraggableModifier::CancelSnap() { FCancelSnap = true; }

// Planes are held as a normal and an offset with Dot(Normal, P) equal to Offset. Without 3D
// editing the camera's axis plane is shifted to pass through the handle: normal (0, 0, 1) and
// origin (2, 3, 5) give offset 5. In 3D editing the frame's direction picks the plane, but an
// edPlane frame returns its own plane without moving it to the origin. Single axes, edVector and
// edAll define no plane and raise, so callers must expect the exception.
void TGeoDraggableModifier::GetDrawingPlane(TMPlane& Plane) {
  TMVector Origin;
  GetHandleOrigin(Origin);
  if (!Edit3D()) {
    Plane = FViewer != nullptr ? FViewer->Camera().AxisPlane() : TMPlane{ModifierZAxis, 0};
    Plane.Offset = Dot(Plane.Normal, Origin);
    return;
  }
  switch (FInitialEditFrame.Direction) {
  case edXY: Plane = PlaneFromNormalAndPoint(ModifierZAxis, Origin); break;
  case edYZ: Plane = PlaneFromNormalAndPoint(ModifierXAxis, Origin); break;
  case edZX: Plane = PlaneFromNormalAndPoint(ModifierYAxis, Origin); break;
  case edPlane: Plane = FInitialEditFrame.Plane; break;
  default:
    throw Exception("TGeoDraggableCreator.GetDrawingPlane - Cannot create a drawing plane, editing along a line");
  }
}

// ---------------------------------------------------------------------------------------------
// Editor

void TGeoDraggableModifier::InitialiseEditor(TOpenGLView* Sender) {
  FViewer = Sender;
  if (FViewer == nullptr) return;
  FViewer->SetInteractionMode(imUser);
  // The model is hidden only for exclusive graphics; the base DisposeEditor turns its drawing on
  // again.
  if (FExclusiveGraphics && FOwner != nullptr) FOwner->SetDrawingModel(false);
  UpdateEditDirections();
  OperationHintInformation();
  FViewer->Render();
}

bool TGeoDraggableModifier::DisposeEditor(TOpenGLView* Sender) {
  // No release will come from a view that let the operation go.
  if (FIsMouseDown && FViewer != nullptr) {
    FViewer->ClearEditIcon();
    FViewer->ClearSnapIcon();
  }
  // With the button state cleared, a late MouseUp returns at once and EndEdit is not called for
  // the abandoned drag. This comes before the base call, which may finish the operation.
  FIsMouseDown = false;
  FIsControlKeyDown = false;
  return TGeoOperation::DisposeEditor(Sender);
}

void TGeoDraggableModifier::HandleMessage(TGeoMessage& AMessage) {
  TGeoOperation::HandleMessage(AMessage);
  if (!AMessage.InheritsFrom(TGeoListChange::ClassInfo) || FOwner == nullptr) return;
  // The handle is tested against the list after a change, because RedrawSnapEntity and the hint
  // would otherwise go on using an entity the list no longer holds. FSnapping goes with it, so
  // that no marker is shown for it.
  if (FSnapEntity != nullptr && !FSnapEntity.HeldBy(*FOwner)) {
    FSnapEntity = nullptr;
    FSnapping = false;
  }
}

// Ignores the screen point passed in and reports the last point a drag or idle move worked out, so
// during a drag it is the constrained and snapped one.
void TGeoDraggableModifier::MouseLocation(IGraphics&, const TPoint&, TMVector& WorldPoint) { WorldPoint = FWorldPoint; }

// ---------------------------------------------------------------------------------------------
// Handle picking

TPointInfo& TGeoDraggableModifier::GetPointInfo(int Index, IGraphics* View) {
  FPointInfo->SetIndex(Index);
  FPointInfo->Assign(GetHandlePoint(Index), View, true);
  return *FPointInfo;
}

void TGeoDraggableModifier::SelectNone() {
  DeselectHandles(GetNumPoints(), [this](int I) -> TPointInfo& { return GetPointInfo(I, nullptr); });
}

void TGeoDraggableModifier::SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) {
  const auto InfoAt = [this, &View](int I) -> TPointInfo& { return GetPointInfo(I, &View); };
  // Redraws only when the picking helper reports true, whereas SelectRect below redraws in every
  // case.
  if (SelectHandlesNear(GetNumPoints(), InfoAt, TPoint{X, Y}, HandlePickDistance, Shift, Action)) Draw();
}

void TGeoDraggableModifier::SelectRect(IGraphics& View, const TRect& Rect, TShiftState Shift, TSelectAction& Action) {
  SelectHandlesInRect(GetNumPoints(), [this, &View](int I) -> TPointInfo& { return GetPointInfo(I, &View); }, Rect,
                      Shift, Action);
  Draw();
}

// ---------------------------------------------------------------------------------------------
// Edit directions and frames

void TGeoDraggableModifier::UpdateEditDirections() {
  if (FViewer != nullptr) FEditDirections->Directions = FViewer->Camera().EditPlaneDirections();
  FEditDirections->Vectors().Clear();
  SelectEditDirections(*FEditDirections);
  TEditFrame Frame = FInitialEditFrame;
  Frame.Direction = AllowedEditDirection(Frame.Direction, FEditDirections->Directions, FViewer);
  SelectEditFrame(Frame, *FEditDirections);
  SetInitialEditFrame(Frame);
}

void TGeoDraggableModifier::SetInitialEditFrame(const TEditFrame& F) {
  AssignInitialEditFrame(F, FEditDirections->Directions, FInitialEditFrame, FEditFrame);
}

void TGeoDraggableModifier::NextEditDirection() { StepEditFrame(FEditDirections->Directions, FInitialEditFrame, FEditFrame); }

// ---------------------------------------------------------------------------------------------
// Hint, markers, cursor

void TGeoDraggableModifier::OperationHintInformation() {
  if (FViewer == nullptr) return;
  std::string Hint;
  if (FSnapping && FSnapEntity != nullptr) {
    Hint = "Snapping to " + FSnapEntity->EntityName() + ":" + FSnapEntity->GetName();
  } else if (FIsMouseDown) {
    Hint = "Ctrl to lock manipulation in X/Y/Z";
    if (SnapToObject()) Hint += ", ESC to cancel Snap";
    if (Edit3D())
      Hint += ", Available Edit Planes  " + EditDirectionsToString(FEditDirections->Directions) + ", Tab to change";
  } else {
    Hint = FEditMessage;
  }
  FViewer->HelpInformation(Hint);
}

// Uses FEditFrame rather than the initial frame, so the icon shows the axis that Ctrl has locked.
void TGeoDraggableModifier::ShowEditIcon(const TMVector& P) {
  if (FViewer != nullptr && !FStyle.Contains(gsHide3DIcon)) FViewer->SetEditIcon(P, FEditFrame);
}

void TGeoDraggableModifier::ShowSnapMarker() {
  if (FViewer == nullptr) return;
  if (FSnapping)
    FViewer->SetSnapIcon(FSnapWorldPoint, FWorldPoint, FSnapIcon);
  else
    FViewer->ClearSnapIcon();
}

void TGeoDraggableModifier::RedrawSnapEntity(IGraphics& View) {
  if (FSnapEntity != nullptr) FSnapEntity->DrawEntity(View);
}

void TGeoDraggableModifier::Draw() {
  if (FViewer == nullptr) return;
  RedrawSnapEntity(*FViewer);
  DrawViewGrid(FViewer);
  // The colour is set after the snap entity and the grid are drawn, right before the preview that
  // depends on it.
  FViewer->SetLineColor(GeometrySettings().DrawColor);
  DrawOperation(*FViewer);
  ShowSnapMarker();
}

// Needs a viewer, which SetCursor checks beforehand. An arrow is given only when no axis lock is
// in force and the view is not a plain XY, YZ or ZX one without perspective; there the default
// cursor is kept.
int TGeoDraggableModifier::DirectionCursor() {
  UpdateEditDirections();
  if (FInitialEditFrame.Direction != FEditFrame.Direction) return crDefault;
  TCamera& Camera = FViewer->Camera();
  const TOrthogonalPlane Plane = Camera.ViewPlane();
  if (Camera.Mode() != cmPerspective && (Plane == opXY || Plane == opYZ || Plane == opZX)) return crDefault;
  switch (FInitialEditFrame.Direction) {
  case edXY: return crArrowXY;
  case edYZ: return crArrowYZ;
  case edZX: return crArrowXZ;
  case edX: return crArrowX;
  case edY: return crArrowY;
  case edZ: return crArrowZ;
  case edPlane: return crArrowPlane;
  case edVector: return crArrowVector;
  default: return crDefault;
  }
}

void TGeoDraggableModifier::SetCursor() {
  // Leaving during a drag also keeps DirectionCursor from recomputing the edit directions while
  // they are in use.
  if (FViewer == nullptr || FViewer->InteractionMode() != imUser || FIsMouseDown) return;
  const int Cursor = Edit3D() ? DirectionCursor() : crDefault;
  if (FViewer->Cursor() != Cursor) FViewer->SetCursor(Cursor);
}

// ---------------------------------------------------------------------------------------------
// Snapping

bool TGeoDraggableModifier::SnapToObjects(IGraphics& View, const TPoint& MousePoint, TMVector& WorldPoint) {
  TGeometrySnapInfo Info(MousePoint, WorldPoint, this, View);
  if (FIsControlKeyDown && HasHandle()) {
    TMVector Origin;
    GetHandleOrigin(Origin);
    switch (FEditFrame.Direction) {
    case edX: Info.SetConstraintLine(MakeVectorLine(Origin, ModifierXAxis)); break;
    case edY: Info.SetConstraintLine(MakeVectorLine(Origin, ModifierYAxis)); break;
    case edZ: Info.SetConstraintLine(MakeVectorLine(Origin, ModifierZAxis)); break;
    case edVector: Info.SetConstraintLine(MakeVectorLine(Origin, FEditFrame.Vector)); break;
    default: break;
    }
  }
  CollectSnapInfo(Info);
  if (!Info.Snapped()) {
    FSnapEntity = nullptr;
    return false;
  }
  FSnapWorldPoint = Info.SnapObjectPoint();
  WorldPoint = Info.SnapPoint();
  FSnapEntity = Info.SnapObject();
  FSnapIcon = SnapTypeToIcon(Info.SnapPointMode());
  return true;
}

void TGeoDraggableModifier::SnapPoint(IGraphics& View, const TPoint& MousePoint, TPoint& ScreenPoint,
                                      TMVector& WorldPoint) {
  // The previous move's result is cleared first, so a move that finds nothing leaves no old entity
  // behind.
  FSnapping = false;
  FSnapEntity = nullptr;
  std::optional<TMVector> GridWorld, ObjectWorld;
  if (SnapToGrid() && FViewer != nullptr) GridWorld = ViewGridPoint(*FViewer, WorldPoint, FEditFrame.Direction);
  // Works on a copy, so the grid and object candidates both start from the same unsnapped point
  // and SnapToNearer can compare them fairly.
  if (TMVector Snapped = WorldPoint; SnapToObject() && SnapToObjects(View, MousePoint, Snapped)) ObjectWorld = Snapped;
  FSnapping = SnapToNearer(View, GridWorld, ObjectWorld, ScreenPoint, WorldPoint);
}

// ---------------------------------------------------------------------------------------------
// Dragging

void TGeoDraggableModifier::StartDrag(IGraphics& View, const TPoint& P, TShiftState, TMVector& World,
                                      TPoint& Screen) {
  FInitialMousePoint = P;
  FMousePoint = P;
  TMVector Start{0, 0, 0};
  if (HasHandle()) GetHandleOrigin(Start);
  FInitialWorldPoint = Start;
  World = Start;
  FInitialScreenPoint = View.WorldToScreen(Start);
  Screen = FInitialScreenPoint;
  // The press rarely hits the handle exactly, so the gap is kept for the whole drag. A handle at
  // pixel (100, 100) pressed at (103, 98) gives (-3, 2); a mouse at (113, 98) then aims at (110,
  // 100), and the handle does not jump to the mouse.
  dScreenPoint = SubtractPoints(FInitialScreenPoint, FInitialMousePoint);
  if (Edit3D()) {
    UpdateEditDirections();
  } else {
    // Without 3D editing there is one choice, edAll, set in both frames so that nothing from an
    // earlier 3D drag constrains this one.
    FEditDirections->Directions = TEditDirections{edAll};
    FInitialEditFrame.Direction = edAll;
    FEditFrame = FInitialEditFrame;
  }
}

// Projects the target onto each candidate line through the handle origin and takes the line whose
// projection lies nearest on screen. From an edXY frame, a target 4 pixels off the X line and 9
// off the Y line locks to edX. On a tie the line tested first stays. Custom vectors compete
// whenever edVector is allowed, whatever the initial direction. With no candidate, as from a
// single axis without vectors, FEditFrame stays as DragPoint set it.
void TGeoDraggableModifier::AxisLock(const TPoint& ScreenPoint) {
  if (FViewer == nullptr || !HasHandle()) return;
  TCamera& Camera = FViewer->Camera();
  TMVector Origin;
  GetHandleOrigin(Origin);
  const TEditDirection Initial = FInitialEditFrame.Direction;
  double Best = std::numeric_limits<double>::max();
  TEditFrame BestFrame = FEditFrame;
  auto Axis = [&](const TMVector& Along, TEditDirection Direction) {
    const TMVector World = Camera.ScreenToWorld(Origin, ScreenPoint, Along);
    const double D = ScreenPointDistance(Camera.WorldToScreen(World), ScreenPoint);
    if (D < Best) {
      Best = D;
      BestFrame = FInitialEditFrame;
      BestFrame.Direction = Direction;
      BestFrame.Vector = Along;
    }
  };
  if (Initial == edXY || Initial == edZX) Axis(ModifierXAxis, edX);
  if (Initial == edXY || Initial == edYZ) Axis(ModifierYAxis, edY);
  if (Initial == edYZ || Initial == edZX) Axis(ModifierZAxis, edZ);
  if (FEditDirections->Directions.Contains(edVector))
    for (int I = 0; I < FEditDirections->Vectors().Count(); ++I) Axis(FEditDirections->Vectors()[I], edVector);
  if (Best < std::numeric_limits<double>::max()) FEditFrame = BestFrame;
}

void TGeoDraggableModifier::DragPoint(IGraphics& View, const TPoint& MousePoint, TShiftState Shift, TMVector& World,
                                      TPoint& Screen) {
  FMousePoint = MousePoint;
  // Each move starts from the unlocked frame, so the lock can change from X to Y as the mouse
  // moves, and ends when Ctrl is up.
  FEditFrame = FInitialEditFrame;
  const TPoint Target = ModifierOffsetPoint(MousePoint, dScreenPoint);
  TMVector Origin;
  GetHandleOrigin(Origin);
  if (FViewer == nullptr) {
    World = View.ScreenToWorld(Target);
  } else if (Edit3D()) {
    FIsControlKeyDown = Shift.Contains(ssCtrl);
    if (FIsControlKeyDown) AxisLock(Target);
    World = FViewer->Camera().ScreenToWorld(Origin, Target, FEditFrame);
  } else {
    FIsControlKeyDown = false;
    World = FViewer->Camera().ScreenToWorld(Origin, Target, edAll);
  }
  // The constrained point may project away from the mouse, so its screen position is computed anew
  // before snapping. SnapPoint receives the real mouse position, not the offset target.
  Screen = View.WorldToScreen(World);
  SnapPoint(View, FMousePoint, Screen, World);
}

void TGeoDraggableModifier::MouseDown(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FFinishedWithMe || Button != mbLeft) return;
  FIsMouseDown = true;
  // Esc cancels object snapping for one drag only; the next press allows it again.
  FCancelSnap = false;
  FSnapEntity = nullptr;
  // Fills the start point and the frames before BeginEdit, which therefore sees the handle's
  // position and a zero movement.
  StartDrag(View, {X, Y}, Shift, FWorldPoint, FScreenPoint);
  BeginEdit(FScreenPoint, FWorldPoint, TMVector{0, 0, 0}, Shift, View);
  OperationHintInformation();
  ShowEditIcon(FInitialWorldPoint);
  SetCursor();
}

void TGeoDraggableModifier::MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) {
  if (!FIsMouseDown || (X == FMousePoint.X && Y == FMousePoint.Y)) {
    // Idle, or a repeated position sent by the keys: only the point under the mouse.
    FScreenPoint = {X, Y};
    FWorldPoint = View.ScreenToWorld(X, Y);
    if (!FIsMouseDown) FMousePoint = {X, Y};
    OperationHintInformation();
    return;
  }
  // The preview must be erased before DragPoint and DoEdit change the state it was drawn from. The
  // old snap entity is likewise redrawn now, since SnapPoint forgets it.
  Undraw();
  RedrawSnapEntity(View);
  DragPoint(View, {X, Y}, Shift, FWorldPoint, FScreenPoint);
  // The movement is measured from the start of the drag, not from the last move: from (1, 0, 0) to
  // (4, 2, 0) it is (3, 2, 0). DoEdit must apply it to the original data, or the steps add up.
  const TMVector dWorld = Sub(FWorldPoint, FInitialWorldPoint);
  ShowEditIcon(FWorldPoint);
  SetCursor();
  DrawViewGrid(FViewer);
  DoEdit(FScreenPoint, FWorldPoint, dWorld, Shift, View);
  Draw();
  ShowSnapMarker();
  OperationHintInformation();
}

void TGeoDraggableModifier::MouseUp(IGraphics& View, TMouseButton, TShiftState Shift, int X, int Y) {
  if (!FIsMouseDown) return;
  // Cleared before SetCursor, which does nothing while the button is down. The frame is reset for
  // the same call, as DirectionCursor gives the default cursor when the two frames differ.
  FIsMouseDown = false;
  FEditFrame = FInitialEditFrame;
  SetCursor();
  DrawViewGrid(FViewer);
  RedrawSnapEntity(View);
  // The release point goes through the same constraint and snapping as a move, so EndEdit gets a
  // final point even if no move came before it.
  DragPoint(View, {X, Y}, Shift, FWorldPoint, FScreenPoint);
  // The lock belongs to the drag that ended.
  FIsControlKeyDown = false;
  const TMVector dWorld = Sub(FWorldPoint, FInitialWorldPoint);
  EndEdit(FScreenPoint, FWorldPoint, dWorld, Shift, View);
  if (FViewer != nullptr) {
    FViewer->ClearEditIcon();
    FViewer->ClearSnapIcon();
    FViewer->HelpInformation(FEditMessage);
  }
  // Cleared after EndEdit, so the hook can still ask whether the final point was snapped.
  FSnapping = false;
}

// ---------------------------------------------------------------------------------------------
// Keys

void TGeoDraggableModifier::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (FFinishedWithMe) return;
  switch (Key) {
  case KeyTab:
    // Erased before the frame changes and drawn again at the end, so the preview is not left on
    // screen twice.
    Undraw();
    if (FViewer != nullptr) FViewer->ClearEditIcon();
    NextEditDirection();
    if (FViewer != nullptr) MouseMove(*FViewer, Shift, FMousePoint.X, FMousePoint.Y);
    OperationHintInformation();
    SetCursor();
    Draw();
    break;
  case KeyControl:
    // Acts only when a drag move has already seen Ctrl; the first press of the key is picked up by
    // DragPoint from the shift state.
    if (FIsControlKeyDown && FViewer != nullptr) {
      MouseMove(*FViewer, Shift, FMousePoint.X, FMousePoint.Y);
      FlushViewDrawing(FViewer);
    }
    break;
  case KeyEscape:
    // During a drag Esc gives up object snapping and keeps the operation running; with the button
    // up it goes to the base class, which ends the operation.
    if (FIsMouseDown) {
      CancelSnap();
      if (FViewer != nullptr) MouseMove(*FViewer, Shift, FMousePoint.X, FMousePoint.Y);
      FlushViewDrawing(FViewer);
      OperationHintInformation();
    } else {
      TGeoOperation::KeyDown(Key, Shift);
    }
    break;
  default: TGeoOperation::KeyDown(Key, Shift); break;
  }
}

void TGeoDraggableModifier::KeyUp(uint16_t& Key, TShiftState Shift) {
  // The lock is not released here: FIsControlKeyDown changes when the next real move reads the
  // shift state, or when the drag ends.
  if (Key == KeyControl && FIsControlKeyDown && FViewer != nullptr && !FFinishedWithMe) {
    MouseMove(*FViewer, Shift, FMousePoint.X, FMousePoint.Y);
    FlushViewDrawing(FViewer);
  }
}

} // namespace hulvane
