/*
 * Turns mouse and key events from a view into edits of an entity's points, in three modes kept
 * apart by state flags: dragging, nudging with the arrow keys and adding points. A drag or nudge
 * starts by fixing an initial world point and edit frame, then passes positions and the
 * displacement from that start to the BeginEdit, DoEdit and EndEdit hooks. Add-point mode instead
 * draws, erases and commits a preview through its own hooks. Dragging and adding share SnapPoint,
 * which settles between grid and object snaps. Most methods read the current world and screen
 * point as the last step left them, so erasing must come before tracking.
 */
#include "model/operations/GeoDraggable.h"

#include <cmath>
#include <limits>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "model/GeometryList.h"
#include "model/GeometrySettings.h"
#include "model/GeometrySnapInfo.h"
#include "model/operations/EditorHandles.h"
#include "model/operations/OperationViews.h"
#include "view3d/OpenGLView.h"
#include "view3d/ViewCursors.h"

namespace hulvane {

namespace {

using namespace vecmath;

constexpr TMVector DraggableXAxis{1, 0, 0};
constexpr TMVector DraggableYAxis{0, 1, 0};
constexpr TMVector DraggableZAxis{0, 0, 1};

// Zero stays zero, which PrepareNudge uses to switch off a key whose screen direction is at right
// angles to the edit axis.
double DraggableSign(double Value) { return Value > 0 ? 1.0 : Value < 0 ? -1.0 : 0.0; }

TPoint OffsetPoint(const TPoint& P, const TPoint& D) { return {P.X + D.X, P.Y + D.Y}; }

// Relies on the four arrow codes being consecutive, with left the lowest and down the highest.
bool IsArrowKey(uint16_t Key) { return Key >= KeyArrowLeft && Key <= KeyArrowDown; }

// The character as UTF-8.
std::string KeyText(char32_t C) {
  // The leading byte tells the length and each later byte carries six bits. U+20AC takes the
  // three-byte branch: 0x20AC >> 12 is 2, giving E2, the middle six bits give 82 and the low six
  // give AC.
  std::string S;
  if (C < 0x80) {
    S += static_cast<char>(C);
  } else if (C < 0x800) {
    S += static_cast<char>(0xC0 | (C >> 6));
    S += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    S += static_cast<char>(0xE0 | (C >> 12));
    S += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    S += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    S += static_cast<char>(0xF0 | ((C >> 18) & 0x07));
    S += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
    S += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    S += static_cast<char>(0x80 | (C & 0x3F));
  }
  return S;
}

// A plane through a point; nothing for a normal too short to define one.
void AddIntersectionPlane(TGeometrySnapInfo& Info, const TMVector& Normal, const TMVector& Point) {
  // SnapToObjects builds normals from cross products, which come out as zero when the edit vector
  // is parallel to the axis; scaling those to unit length would have no meaning.
  if (Len(Normal) < 1e-9) return;
  Info.IntersectionPlanes().Add(PlaneFromNormalAndPoint(Unit(Normal), Point));
}

} // namespace

TGeoDraggable::TGeoDraggable()
    : FEditMessage("Left Click to Select, Shift to Select by region, Ctrl to add to add to previous selection") {
  TGeomStyles Styles = FStyle;
  for (TGeomStyle S : {gsEdit, gsKeyEvents, gs3DEdit, gsGridSnap, gsObjectSnap}) Styles.Include(S);
  SetStyle(Styles);
}

TGeoDraggable::~TGeoDraggable() = default;

TGeoDraggable::TDragState& TGeoDraggable::Drag() {
  // The drag state is made on first write access, so an entity that is never edited carries only
  // an empty pointer.
  if (!FDrag) FDrag = std::make_unique<TDragState>();
  return *FDrag;
}

const TGeoDraggable::TDragState& TGeoDraggable::Drag() const {
  // Reading must not allocate, so entities without a drag state share this one default instance.
  // It is const and must stay that way, as a change would show in all of them.
  static const TDragState Unedited;
  return FDrag ? *FDrag : Unedited;
}

bool TGeoDraggable::Edit3D() const {
  return FOwner != nullptr && FOwner->ProjectOptions().Contains(po3DEditing) && FStyle.Contains(gs3DEdit);
}

bool TGeoDraggable::SnapToGrid() const {
  // Edit3D has already established that FOwner is not null, so it must stay the first operand.
  return Edit3D() && FOwner->ProjectOptions().Contains(poGridSnap) && FStyle.Contains(gsGridSnap);
}

bool TGeoDraggable::SnapToObject() const {
  return FOwner != nullptr && FOwner->ProjectOptions().Contains(poObjectSnap) && FStyle.Contains(gsObjectSnap) &&
         !Drag().FCancelSnap;
}

IGraphics* TGeoDraggable::ViewGraphics() const { return FViewer; }

// ---------------------------------------------------------------------------------------------
// Hooks with nothing to do here

void TGeoDraggable::SelectEditDirections(TGeoEditDirections&) {}
void TGeoDraggable::SelectEditFrame(TEditFrame&, TGeoEditDirections&) {}
void TGeoDraggable::GetAddIndex(const TPoint&, const TPoint&, const TMVector&, IGraphics&, int& Index) {
  Index = -1;
}
void TGeoDraggable::BeginEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {}
void TGeoDraggable::DoEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {}
void TGeoDraggable::EndEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {}
void TGeoDraggable::AddPoint(int, const TPoint&, const TMVector&, TShiftState, IGraphics&) {}
void TGeoDraggable::DrawAdd(int, const TPoint&, const TMVector&, TShiftState, IGraphics&) {}
void TGeoDraggable::UndrawAdd(int, const TPoint&, const TMVector&, TShiftState, IGraphics&) {}
void TGeoDraggable::EndAddPoint(int, const TPoint&, const TMVector&, TShiftState, IGraphics&) {}

void TGeoDraggable::CollectSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  if (FOwner != nullptr) FOwner->SnapInfo(ASnapInfo);
}

// The cancellation outlasts the current move: the flag stays set until a left press starts a new
// drag in MouseDown.
void TGeoDraggable::CancelSnap() { Drag().FCancelSnap = true; }

// ---------------------------------------------------------------------------------------------
// Editing

void TGeoDraggable::StartEditing() {
  TGeometry::StartEditing();
  SelectNone();
}

void TGeoDraggable::EndEdit() {
  SelectNone();
  TGeometry::EndEdit();
}

void TGeoDraggable::InitialiseEditor(TOpenGLView* Sender) {
  // A null viewer is accepted here, which is why the methods below test FViewer before using it.
  FViewer = Sender;
  if (FViewer != nullptr) FViewer->HelpInformation(FEditMessage);
}

void TGeoDraggable::ClearMarkers() {
  if (FViewer == nullptr) return;
  FViewer->ClearSnapIcon();
  FViewer->ClearEditIcon();
}

bool TGeoDraggable::DisposeEditor(TOpenGLView*) {
  if (Editing()) SetEditing(false);
  // The markers must go before the loop below clears gsMouseDown, since that flag is what tells
  // that a drag was showing them.
  if (FState.Contains(gsMouseDown)) ClearMarkers();
  // No release or key-up will come from a view that let the entity go; an interaction state left
  // on would keep the entity from ever recomputing (Update waits for the drag to end).
  for (TGeomState S : {gsMouseDown, gsKeyDown, gsCtrlDown, gsAddingPoint}) FState.Exclude(S);
  return true;
}

void TGeoDraggable::MouseLocation(IGraphics&, const TPoint&, TMVector& WorldPoint) {
  // During a drag or nudge the view is given the constrained, possibly snapped point in place of
  // the plain position under the mouse; otherwise the caller's value is left alone.
  if (FState.Contains(gsMouseDown) || FState.Contains(gsKeyDown)) WorldPoint = FWorldPoint;
}

void TGeoDraggable::KeyPress(char32_t& Key) { GlobalConsole->Writeln("Keypress - " + KeyText(Key)); }

TPoint TGeoDraggable::CursorPosition() const { return Drag().FMousePoint; }

// ---------------------------------------------------------------------------------------------
// Point selection

void TGeoDraggable::SelectNone() {
  // No view is passed because deselecting does not use screen positions.
  DeselectHandles(GetNumPoints(), [this](int I) -> TPointInfo& { return GetPointInfo(I, nullptr); });
}

void TGeoDraggable::SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) {
  const auto InfoAt = [this, &View](int I) -> TPointInfo& { return GetPointInfo(I, &View); };
  // The entity is drawn again only when the click changed a selection. SelectRect has no such
  // answer from its helper and so draws each time.
  if (SelectHandlesNear(GetNumPoints(), InfoAt, TPoint{X, Y}, PointPickDistance, Shift, Action)) Draw();
}

void TGeoDraggable::SelectRect(IGraphics& View, const TRect& Rect, TShiftState Shift, TSelectAction& Action) {
  SelectHandlesInRect(GetNumPoints(), [this, &View](int I) -> TPointInfo& { return GetPointInfo(I, &View); }, Rect,
                      Shift, Action);
  Draw();
}

int TGeoDraggable::NearestSelectedPoint(IGraphics& View, const TPoint& ScreenPoint) {
  // There is no distance limit: the nearest selected point is returned however far away it is, and
  // the lowest index wins a tie. The result is -1 outside editing or with nothing selected, and
  // StartDrag and StartEditKey then fall back to another start point.
  if (!Editing()) return -1;
  int Best = -1;
  double BestDistance = std::numeric_limits<double>::max();
  for (int I = 0; I < GetNumPoints(); ++I) {
    TPointInfo& Info = GetPointInfo(I, &View);
    if (!Info.Selected()) continue;
    const double D = ScreenPointDistance(ScreenPoint, Info.Screen());
    if (D < BestDistance) {
      BestDistance = D;
      Best = I;
    }
  }
  return Best;
}

// ---------------------------------------------------------------------------------------------
// Edit directions and frames

void TGeoDraggable::UpdateEditDirections() {
  // The order matters. The camera's directions come first, the hook may then change them, and only
  // afterwards is a direction picked from the final set. The frame hook sees that direction before
  // the frame is stored.
  if (FViewer != nullptr) Drag().FEditDirections.Directions = FViewer->Camera().EditPlaneDirections();
  // Cleared so that vectors added by the hook do not pile up, as this runs again at each cursor
  // update in 3D editing.
  Drag().FEditDirections.Vectors().Clear();
  SelectEditDirections(Drag().FEditDirections);
  TEditFrame Frame = Drag().FInitialEditFrame;
  Frame.Direction = AllowedEditDirection(Frame.Direction, Drag().FEditDirections.Directions, FViewer);
  SelectEditFrame(Frame, Drag().FEditDirections);
  SetInitialEditFrame(Frame);
}

void TGeoDraggable::SetInitialEditFrame(const TEditFrame& F) {
  AssignInitialEditFrame(F, Drag().FEditDirections.Directions, Drag().FInitialEditFrame, Drag().FEditFrame);
}

void TGeoDraggable::NextEditDirection() { StepEditFrame(Drag().FEditDirections.Directions, Drag().FInitialEditFrame, Drag().FEditFrame); }

// ---------------------------------------------------------------------------------------------
// Hint, markers, cursor

void TGeoDraggable::UpdateHint() {
  if (FViewer == nullptr) return;
  std::string Hint;
  // FSnapping is tested as well, because SnapPoint can leave the snapped entity set although the
  // grid point won.
  if (TGeometry* Snapped = SnapEntity(); FSnapping && Snapped != nullptr) {
    Hint = "Snapping to " + Snapped->EntityName() + ":" + Snapped->GetName();
  } else if (FState.Contains(gsMouseDown)) {
    Hint = "Ctrl to lock manipulation in X/Y/Z";
    if (SnapToObject()) Hint += ", ESC to cancel Snap";
    if (Edit3D())
      Hint += ", Available Edit Planes  " + EditDirectionsToString(Drag().FEditDirections.Directions) + ", Tab to change";
  } else {
    Hint = FEditMessage;
  }
  FViewer->HelpInformation(Hint);
}

void TGeoDraggable::ShowEditIcon(const TMVector& P) {
  if (FViewer != nullptr && !FStyle.Contains(gsHide3DIcon)) FViewer->SetEditIcon(P, Drag().FEditFrame);
}

void TGeoDraggable::ShowSnapMarker() {
  if (FViewer == nullptr) return;
  // The marker gets both the point found on the object and the point this entity takes; a
  // constraint line or plane can make the two differ.
  if (FSnapping)
    FViewer->SetSnapIcon(Drag().FSnapWorldPoint, FWorldPoint, Drag().FSnapIcon);
  else
    FViewer->ClearSnapIcon();
}

TGeometry* TGeoDraggable::SnapEntity() const {
  // The snapped entity may have been deleted since (and a new one made at its address).
  if (FSnapEntity == nullptr || Owner() == nullptr || !FSnapEntity.HeldBy(*Owner())) return nullptr;
  return FSnapEntity;
}

void TGeoDraggable::RedrawSnapEntity(IGraphics& View) {
  // The snapped entity is drawn again because the snap marker or the preview may have been painted
  // over it. The entity itself is skipped, as its drawing is handled by the mouse methods.
  if (TGeometry* Snapped = SnapEntity(); Snapped != nullptr && Snapped != this) Snapped->DrawEntity(View);
}

int TGeoDraggable::DirectionCursor() {
  UpdateEditDirections();
  // The arrow cursors describe the initial frame, so a current frame with another direction gets
  // the default cursor.
  if (Drag().FInitialEditFrame.Direction != Drag().FEditFrame.Direction) return crDefault;
  // FViewer is used unchecked: SetCursor, the caller, has already returned when it is null.
  TCamera& Camera = FViewer->Camera();
  const TOrthogonalPlane Plane = Camera.ViewPlane();
  // In a non-perspective view straight onto a coordinate plane the default cursor is kept,
  // whatever the edit direction.
  if (Camera.Mode() != cmPerspective && (Plane == opXY || Plane == opYZ || Plane == opZX)) return crDefault;
  switch (Drag().FInitialEditFrame.Direction) {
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

void TGeoDraggable::SetCursor() {
  // The cursor is left alone while the view is in another interaction mode.
  if (FViewer == nullptr || FViewer->InteractionMode() != imUser) return;
  int Cursor = crDefault;
  if (FState.Contains(gsAddingPoint))
    Cursor = crArrowAdd;
  else if (FState.Contains(gsMouseDown))
    Cursor = crDefault;
  else if (Edit3D())
    Cursor = DirectionCursor();
  // Setting the cursor only on a change matters because this runs at each mouse move of a drag.
  if (FViewer->Cursor() != Cursor) FViewer->SetCursor(Cursor);
}

// ---------------------------------------------------------------------------------------------
// Snapping

bool TGeoDraggable::SnapToObjects(IGraphics& View, const TPoint& MousePoint, TMVector& WorldPoint) {
  // The constraint is set up on Info before CollectSnapInfo hands it out, so that the candidates
  // are collected with the constraint in place. WorldPoint changes only when a snap is found.
  TGeometrySnapInfo Info(MousePoint, WorldPoint, this, View);
  const TMVector& P0 = Drag().FInitialWorldPoint;
  if (FState.Contains(gsCtrlDown)) {
    // Restricts the snap to the line through the start of the drag, so a snapped point cannot
    // leave the axis chosen by AxisLock.
    auto LockTo = [&](const TMVector& Along) {
      Info.SetConstraintLine(MakeVectorLine(P0, Along));
    };
    switch (Drag().FEditFrame.Direction) {
    case edX:
      LockTo(DraggableXAxis);
      // The two planes have normals at right angles to the locked axis, so both contain the line.
      // For edX they are the ZX and XY planes through P0; edY and edZ follow the same pattern.
      AddIntersectionPlane(Info, DraggableYAxis, P0);
      AddIntersectionPlane(Info, DraggableZAxis, P0);
      break;
    case edY:
      LockTo(DraggableYAxis);
      AddIntersectionPlane(Info, DraggableZAxis, P0);
      AddIntersectionPlane(Info, DraggableXAxis, P0);
      break;
    case edZ:
      LockTo(DraggableZAxis);
      AddIntersectionPlane(Info, DraggableXAxis, P0);
      AddIntersectionPlane(Info, DraggableYAxis, P0);
      break;
    case edVector:
      LockTo(Drag().FEditFrame.Vector);
      // A cross product with the vector is at right angles to it, so each plane contains the
      // locked line. For the vector (0, 0, 1) the X and Y axes give normals (0, -1, 0) and (1, 0,
      // 0), while the Z axis gives zero and is dropped.
      for (const TMVector& Axis : {DraggableXAxis, DraggableYAxis, DraggableZAxis})
        AddIntersectionPlane(Info, Cross(Axis, Drag().FEditFrame.Vector), P0);
      break;
    default: break;
    }
  } else {
    switch (Drag().FEditFrame.Direction) {
    case edXY: Info.SetConstraintPlane(PlaneFromNormalAndPoint(DraggableZAxis, P0)); break;
    case edYZ: Info.SetConstraintPlane(PlaneFromNormalAndPoint(DraggableXAxis, P0)); break;
    case edZX: Info.SetConstraintPlane(PlaneFromNormalAndPoint(DraggableYAxis, P0)); break;
    default: break;
    }
  }
  CollectSnapInfo(Info);
  if (!Info.Snapped()) {
    // Dropped here so that the hint and the redraw do not refer to an entity from an earlier
    // position.
    FSnapEntity = nullptr;
    return false;
  }
  Drag().FSnapWorldPoint = Info.SnapObjectPoint();
  WorldPoint = Info.SnapPoint();
  FSnapEntity = Info.SnapObject();
  Drag().FSnapIcon = SnapTypeToIcon(Info.SnapPointMode());
  return true;
}

void TGeoDraggable::SnapPoint(IGraphics& View, const TPoint& MousePoint, TPoint& ScreenPoint, TMVector& WorldPoint) {
  // Both are reset first, so a snap from the previous mouse position cannot survive when snapping
  // is switched off or finds nothing.
  FSnapping = false;
  FSnapEntity = nullptr;
  std::optional<TMVector> GridWorld, ObjectWorld;
  if (SnapToGrid() && FViewer != nullptr) GridWorld = FViewer->Grid().GridPoint(WorldPoint, Drag().FEditFrame.Direction);
  // The object snap works on a copy, which leaves WorldPoint intact until SnapToNearer has
  // compared both candidates. If the grid point is nearer, FSnapping ends up false although
  // FSnapEntity is set.
  if (TMVector Snapped = WorldPoint; SnapToObject() && SnapToObjects(View, MousePoint, Snapped)) ObjectWorld = Snapped;
  FSnapping = SnapToNearer(View, GridWorld, ObjectWorld, ScreenPoint, WorldPoint);
}

// ---------------------------------------------------------------------------------------------
// Dragging

void TGeoDraggable::SetCustomInitialWorldPoint(const TMVector& P) {
  // Used by the next StartDrag, and only if no point is selected. MouseUp clears the flag, so the
  // value serves one press at most.
  Drag().FCustomInitialWorldPoint = P;
  Drag().FHasInitialWorldPoint = true;
}

void TGeoDraggable::StartDrag(IGraphics& View, const TPoint& P) {
  Drag().FInitialMousePoint = P;
  Drag().FMousePoint = P;
  // The start of the drag is the selected point nearest to the press, else the point set through
  // SetCustomInitialWorldPoint, else the origin.
  FInitialPointIndex = NearestSelectedPoint(View, P);
  if (FInitialPointIndex >= 0)
    Drag().FInitialWorldPoint = GetPointInfo(FInitialPointIndex, &View).World();
  else if (Drag().FHasInitialWorldPoint)
    Drag().FInitialWorldPoint = Drag().FCustomInitialWorldPoint;
  else
    Drag().FInitialWorldPoint = TMVector{0, 0, 0};
  Drag().FInitialScreenPoint = View.WorldToScreen(Drag().FInitialWorldPoint);
  // Keeps the offset between the press and the point, so that the point does not jump to the
  // mouse. A press at (100, 100) on a point at (105, 98) gives (5, -2), and a move to (200, 150)
  // then aims at (205, 148).
  Drag().dScreenPoint = SubtractPoints(Drag().FInitialScreenPoint, Drag().FInitialMousePoint);
  if (Edit3D()) {
    UpdateEditDirections();
  } else {
    // Without 3D editing the frame is reset to free movement, as a direction left from an earlier
    // 3D edit would otherwise still constrain the drag.
    Drag().FEditDirections.Directions = TEditDirections{edAll};
    Drag().FInitialEditFrame.Direction = edAll;
    Drag().FEditFrame = Drag().FInitialEditFrame;
  }
}

void TGeoDraggable::AxisLock(const TPoint& ScreenPoint) {
  if (FViewer == nullptr) return;
  TCamera& Camera = FViewer->Camera();
  // Tries the candidate axes through the start point and keeps the one whose point on screen lies
  // nearest to the target. In a view onto the XY plane with X to the right, a start at (100, 100)
  // and a target at (160, 110) put the X candidate 10 pixels away and the Y candidate 60, so edX
  // wins.
  const TEditDirection Initial = Drag().FInitialEditFrame.Direction;
  const TOrthogonalPlane ViewPlane = Camera.ViewPlane();
  double Best = std::numeric_limits<double>::max();
  TEditFrame BestFrame = Drag().FEditFrame;
  auto Consider = [&](const TMVector& World, TEditDirection Direction, const TMVector& Along) {
    const double D = ScreenPointDistance(Camera.WorldToScreen(World), ScreenPoint);
    // Strictly less, so the candidate tried first wins a tie.
    if (D < Best) {
      Best = D;
      BestFrame = Drag().FInitialEditFrame;
      BestFrame.Direction = Direction;
      BestFrame.Vector = Along;
    }
  };
  auto Axis = [&](const TMVector& Along, TEditDirection Direction) {
    Consider(Camera.ScreenToWorld(Drag().FInitialWorldPoint, ScreenPoint, Along), Direction, Along);
  };
  // Each coordinate plane offers its own two axes. An axis that points along the line of sight is
  // left out, because it shrinks to a point on screen and the mouse position says nothing about
  // movement along it.
  if ((Initial == edXY || Initial == edZX) && ViewPlane != opYZ) Axis(DraggableXAxis, edX);
  if ((Initial == edXY || Initial == edYZ) && ViewPlane != opZX) Axis(DraggableYAxis, edY);
  if ((Initial == edYZ || Initial == edZX) && ViewPlane != opXY) Axis(DraggableZAxis, edZ);
  // Vectors offered by the entity compete with the axes whatever the initial direction is, as long
  // as edVector is allowed.
  if (Drag().FEditDirections.Directions.Contains(edVector))
    for (int I = 0; I < Drag().FEditDirections.Vectors().Count(); ++I)
      Axis(Drag().FEditDirections.Vectors()[I], edVector);
  if (Initial == edPlane) {
    const TMVector N = Drag().FInitialEditFrame.Plane.Normal;
    const TMPlane EditPlane = PlaneFromNormalAndPoint(N, Drag().FInitialWorldPoint);
    const TMVectorLine Ray = Camera.MouseRay(ScreenPoint);
    // A ray almost parallel to the plane has no usable intersection with it, so no line in the
    // plane is tried.
    if (std::fabs(Dot(N, Unit(Ray.Direction))) > 0.0001) {
      const TMVector Axes[3] = {DraggableXAxis, DraggableYAxis, DraggableZAxis};
      const double Components[3] = {N.X, N.Y, N.Z};
      for (int A = 0; A < 3; ++A) {
        // A coordinate plane parallel to the edit plane has no line in common with it. With the
        // normal (0, 0, 1) the third axis is skipped and the other two give lines along Y and X.
        if (std::fabs(Components[A]) >= 1 - 0.0001) continue;
        const TMVectorLine Line = IntersectionOfTwoPlanes(EditPlane, PlaneFromNormalAndPoint(Axes[A], Drag().FInitialWorldPoint));
        if (Len(Line.Direction) < 1e-9) continue;
        Consider(PointOnLineClosestToLine(Line, Ray), edVector, Line.Direction);
      }
    }
  }
  // With no candidate the frame stays as DragPoint set it, which is the unlocked initial frame.
  if (Best < std::numeric_limits<double>::max()) Drag().FEditFrame = BestFrame;
}

void TGeoDraggable::DragPoint(IGraphics& View, const TPoint& MousePoint, TShiftState Shift) {
  Drag().FMousePoint = MousePoint;
  // Each move starts from the initial frame, so a lock chosen for the previous position is dropped
  // and AxisLock chooses afresh. The locked axis can therefore change during one drag.
  Drag().FEditFrame = Drag().FInitialEditFrame;
  const TPoint Target = OffsetPoint(MousePoint, Drag().dScreenPoint);
  if (FViewer == nullptr) {
    FWorldPoint = View.ScreenToWorld(Target);
  } else if (Edit3D()) {
    if (Shift.Contains(ssCtrl)) {
      FState.Include(gsCtrlDown);
      AxisLock(Target);
    } else {
      FState.Exclude(gsCtrlDown);
    }
    // The target is projected with the current frame, starting from the first point of the drag
    // rather than the last one, so errors do not add up over many moves.
    FWorldPoint = FViewer->Camera().ScreenToWorld(Drag().FInitialWorldPoint, Target, Drag().FEditFrame);
  } else {
    FWorldPoint = FViewer->Camera().ScreenToWorld(Drag().FInitialWorldPoint, Target, edAll);
  }
  // A constrained world point need not lie under the target, so its screen position is computed
  // anew. SnapPoint measures from that position but looks for objects at the mouse itself.
  FScreenPoint = View.WorldToScreen(FWorldPoint);
  SnapPoint(View, Drag().FMousePoint, FScreenPoint, FWorldPoint);
}

void TGeoDraggable::MouseDown(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != mbLeft) return;
  if (FState.Contains(gsAddingPoint)) {
    View.SetLineColor(FColors->BackColor());
    // The old preview is erased with the index and points it was drawn with, so this must come
    // before TrackAddPoint replaces them.
    UndrawAdd(Drag().FAddIndex, FScreenPoint, FWorldPoint, Shift, View);
    TrackAddPoint(View, {X, Y});
    AddPoint(Drag().FAddIndex, FScreenPoint, FWorldPoint, Shift, View);
    // Tracked a second time because AddPoint may have changed the points, which can make the index
    // found before it out of date for the next preview.
    TrackAddPoint(View, {X, Y});
    View.SetLineColor(FColors->SelectColor());
    DrawAdd(Drag().FAddIndex, FScreenPoint, FWorldPoint, Shift, View);
    Invalidate();
    return;
  }
  // A press during an arrow-key edit is ignored; both kinds of edit share the initial point and
  // frame, and a new drag would overwrite them.
  if (FState.Contains(gsKeyDown)) return;
  FState.Include(gsMouseDown);
  Drag().FCancelSnap = false;
  FSnapEntity = nullptr;
  StartDrag(View, {X, Y});
  UpdateHint();
  // Comes before BeginEdit and the later hooks, which are the ones that may alter the entity.
  ModifyUndo();
  ShowEditIcon(Drag().FInitialWorldPoint);
  SetCursor();
  BeginEdit(Drag().FInitialScreenPoint, Drag().FInitialWorldPoint, TMVector{0, 0, 0}, Shift, View);
}

void TGeoDraggable::MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) {
  if (FState.Contains(gsMouseDown)) {
    // The entity is erased and the old snap entity repaired first, because DragPoint replaces the
    // snapped entity and the points they depend on.
    Undraw();
    RedrawSnapEntity(View);
    DragPoint(View, {X, Y}, Shift);
    // The displacement is measured from the start of the drag, not from the previous move, so
    // DoEdit must apply it to the original position.
    const TMVector dWorld = Sub(FWorldPoint, Drag().FInitialWorldPoint);
    ShowEditIcon(FWorldPoint);
    SetCursor();
    DrawViewGrid(FViewer);
    DoEdit(FScreenPoint, FWorldPoint, dWorld, Shift, View);
    Draw();
    if (FObservers) FObservers->SendEditUpdate(View);
    ShowSnapMarker();
    UpdateHint();
  } else if (FState.Contains(gsAddingPoint)) {
    View.SetLineColor(FColors->BackColor());
    // After MouseLeave no preview is on screen, and the flag keeps this from erasing one that is
    // not there.
    if (Drag().FAddPointShowing) UndrawAdd(Drag().FAddIndex, FScreenPoint, FWorldPoint, Shift, View);
    RedrawSnapEntity(View);
    // GetAddIndex runs inside TrackAddPoint before SnapPoint resets these, so they are cleared
    // here to keep the hook from seeing the last snap.
    FSnapping = false;
    FSnapEntity = nullptr;
    TrackAddPoint(View, {X, Y});
    SetCursor();
    View.SetLineColor(FColors->SelectColor());
    DrawAdd(Drag().FAddIndex, FScreenPoint, FWorldPoint, Shift, View);
    Drag().FAddPointShowing = true;
    ShowSnapMarker();
    UpdateHint();
  } else {
    // Kept as the cursor position: the arrow keys and add-point mode start where the mouse is.
    Drag().FMousePoint = {X, Y};
    FScreenPoint = {X, Y};
    FWorldPoint = View.ScreenToWorld(X, Y);
    UpdateHint();
  }
}

void TGeoDraggable::MouseUp(IGraphics& View, TMouseButton, TShiftState Shift, int X, int Y) {
  if (FState.Contains(gsMouseDown)) {
    // Cleared before SetCursor, which would otherwise choose the cursor for a drag in progress.
    FState.Exclude(gsMouseDown);
    // Undoes an axis lock before the cursor is chosen, as DirectionCursor gives the default cursor
    // when the two frames differ in direction.
    Drag().FEditFrame = Drag().FInitialEditFrame;
    ClearMarkers();
    SetCursor();
    DrawViewGrid(FViewer);
    RedrawSnapEntity(View);
    // The release is handled as one last move, so the final point comes from the release position
    // with lock and snap applied even if no move event preceded it.
    DragPoint(View, {X, Y}, Shift);
    // The lock belongs to the drag; left on, it would constrain the snapping of add-point mode
    // to a line through the start of a drag long over.
    FState.Exclude(gsCtrlDown);
    const TMVector dWorld = Sub(FWorldPoint, Drag().FInitialWorldPoint);
    EndEdit(FScreenPoint, FWorldPoint, dWorld, Shift, View);
    if (FViewer != nullptr) FViewer->HelpInformation(FEditMessage);
    Invalidate();
    Redraw();
  }
  // Done for a release without a drag as well, so an unused custom start point does not reach a
  // later press.
  Drag().FHasInitialWorldPoint = false;
}

void TGeoDraggable::MouseEnter() {
  if (FState.Contains(gsAddingPoint) && FViewer != nullptr) {
    FViewer->SetLineColor(FColors->SelectColor());
    DrawAdd(Drag().FAddIndex, FScreenPoint, FWorldPoint, TShiftState{}, *FViewer);
    Drag().FAddPointShowing = true;
  }
  SetCursor();
}

void TGeoDraggable::MouseLeave() {
  // Only the preview goes; add-point mode stays on, and MouseEnter draws the preview again at the
  // last known point.
  if (FState.Contains(gsAddingPoint) && FViewer != nullptr) {
    FViewer->SetLineColor(FColors->BackColor());
    UndrawAdd(Drag().FAddIndex, FScreenPoint, FWorldPoint, TShiftState{}, *FViewer);
    Drag().FAddPointShowing = false;
  }
}

// ---------------------------------------------------------------------------------------------
// Keys

void TGeoDraggable::KeyDown(uint16_t& Key, TShiftState Shift) {
  IGraphics* View = ViewGraphics();
  switch (Key) {
  case KeyTab:
    if (FViewer != nullptr) FViewer->ClearEditIcon();
    FlushViewDrawing(FViewer);
    // Moves the initial frame on, and the replayed mouse move then applies it to a running drag at
    // once, without waiting for the mouse. The flushes before and after separate the old icon from
    // the new drawing.
    NextEditDirection();
    if (View != nullptr) MouseMove(*View, Shift, Drag().FMousePoint.X, Drag().FMousePoint.Y);
    FlushViewDrawing(FViewer);
    UpdateHint();
    SetCursor();
    break;
  case KeyControl:
    // A held key repeats, and the test for gsCtrlDown lets just the first event through in 3D
    // editing. The replayed move sets that flag in DragPoint, from the Ctrl in Shift.
    if (FState.Contains(gsMouseDown) && !FState.Contains(gsCtrlDown) && View != nullptr) {
      MouseMove(*View, Shift, Drag().FMousePoint.X, Drag().FMousePoint.Y);
      FlushViewDrawing(FViewer);
    }
    break;
  case KeyEscape:
    // Set before the replayed move, so that this move already finds object snapping off and takes
    // the point back to its unsnapped place.
    CancelSnap();
    if (View != nullptr) MouseMove(*View, Shift, Drag().FMousePoint.X, Drag().FMousePoint.Y);
    FlushViewDrawing(FViewer);
    UpdateHint();
    break;
  case KeyDelete:
    if (!FState.Contains(gsKeyDown)) DeleteSelection();
    break;
  case KeyA:
    // The test for an empty Shift keeps combinations such as Ctrl+A out, and gsAddingPoint stops
    // key repeats from entering again. EnterAddPoint uses FViewer unchecked, so it must be known
    // here to be set.
    if (FStyle.Contains(gsAddPoint) && !FState.Contains(gsAddingPoint) && !FState.Contains(gsMouseDown) &&
        !FState.Contains(gsKeyDown) && Shift.Empty() && FViewer != nullptr && FViewer->InteractionMode() == imUser)
      EnterAddPoint(Shift);
    break;
  default:
    if (IsArrowKey(Key)) {
      // The first arrow press opens the edit; repeats and further arrows add steps to the same one
      // until an arrow is released.
      if (!FState.Contains(gsKeyDown)) StartEditKey(Key, Shift);
      EditKey(Key, Shift);
    }
    break;
  }
}

void TGeoDraggable::KeyUp(uint16_t& Key, TShiftState Shift) {
  IGraphics* View = ViewGraphics();
  if (Key == KeyControl) {
    if (FState.Contains(gsCtrlDown) && View != nullptr) {
      // Shift no longer holds Ctrl at this point, so the replayed move lifts the lock and frees
      // the point at once.
      MouseMove(*View, Shift, Drag().FMousePoint.X, Drag().FMousePoint.Y);
      FlushViewDrawing(FViewer);
    }
  } else if (IsArrowKey(Key)) {
    // Releasing one arrow ends the edit even if another is still held; the next repeat of that one
    // starts a new edit.
    EndEditKey(Key, Shift);
  } else if (Key == KeyA) {
    // The mode lasts as long as the key is held down.
    if (FState.Contains(gsAddingPoint)) LeaveAddPoint(Shift);
  } else if (Key == KeyF11) {
    ShowAttributesPanel(this);
  }
}

// ---------------------------------------------------------------------------------------------
// Arrow-key editing

void TGeoDraggable::PrepareNudge() {
  if (FViewer != nullptr) {
    // The screen's own directions are the starting values: they serve free movement as they are,
    // and decide below which edit axis belongs to which key pair.
    Drag().FVx = Unit(FViewer->Camera().ScreenXVector());
    Drag().FVy = Unit(FViewer->Camera().ScreenYVector());
  }
  if (Edit3D()) {
    UpdateEditDirections();
    TMVector A, B;
    bool HasAxes = true;
    switch (Drag().FInitialEditFrame.Direction) {
    case edXY: A = DraggableXAxis; B = DraggableYAxis; break;
    case edYZ: A = DraggableYAxis; B = DraggableZAxis; break;
    case edZX: A = DraggableXAxis; B = DraggableZAxis; break;
    case edPlane: PlaneAxes(Drag().FInitialEditFrame.Plane.Normal, A, B); break;
    case edVector: A = B = Drag().FInitialEditFrame.Vector; break;
    // A single axis serves both keys; free movement keeps the screen's own directions.
    case edX: A = B = DraggableXAxis; break;
    case edY: A = B = DraggableYAxis; break;
    case edZ: A = B = DraggableZAxis; break;
    default: HasAxes = false; break;
    }
    if (HasAxes) {
      const TMVector Vx = Drag().FVx, Vy = Drag().FVy;
      // Left and right get the axis that lies closer to the screen's horizontal, up and down the
      // other. The sign makes a key move the point the way it points: in edYZ with -Y to the right
      // on screen, Dot(A, Vx) is -1 and the right arrow moves along -Y. An axis at right angles to
      // a screen direction gives zero, and those keys then do nothing.
      if (std::fabs(Dot(A, Vx)) >= std::fabs(Dot(B, Vx)) || std::fabs(Dot(A, Vy)) <= std::fabs(Dot(B, Vy))) {
        Drag().FVx = Mul(A, DraggableSign(Dot(A, Vx)));
        Drag().FVy = Mul(B, DraggableSign(Dot(B, Vy)));
      } else {
        Drag().FVx = Mul(B, DraggableSign(Dot(B, Vx)));
        Drag().FVy = Mul(A, DraggableSign(Dot(A, Vy)));
      }
    }
  } else {
    Drag().FEditDirections.Directions = TEditDirections{edAll};
    Drag().FInitialEditFrame.Direction = edAll;
    Drag().FEditFrame = Drag().FInitialEditFrame;
  }
  // Scaled last, after signs and axes are settled, so that one key press stands for one step.
  const double Step = GeometrySettings().KeyNudge;
  Drag().FVx = Mul(Drag().FVx, Step);
  Drag().FVy = Mul(Drag().FVy, Step);
}

void TGeoDraggable::CountKeyStep(uint16_t Key) {
  switch (Key) {
  case KeyArrowLeft: --Drag().FNx; break;
  case KeyArrowRight: ++Drag().FNx; break;
  case KeyArrowUp: ++Drag().FNy; break;
  case KeyArrowDown: --Drag().FNy; break;
  default: break;
  }
}

TMVector TGeoDraggable::NudgedPoint() const {
  // Works from the start point and the key counts rather than adding to the last point, so
  // opposite presses cancel out exactly. With a step of 0.5 along X and Y, three presses right and
  // one down give counts 3 and -1 and a shift of (1.5, -0.5, 0).
  return Add(Drag().FInitialWorldPoint, Add(Mul(Drag().FVx, Drag().FNx), Mul(Drag().FVy, Drag().FNy)));
}

void TGeoDraggable::StartEditKey(uint16_t, TShiftState Shift) {
  // A second start would reset the counts and the initial point in the middle of an edit, so
  // callers must test gsKeyDown first, as KeyDown does.
  if (FState.Contains(gsKeyDown)) throw Exception("TGeoDraggable.StartEditKey - Key already pressed");
  IGraphics* View = ViewGraphics();
  FState.Include(gsKeyDown);
  Drag().FNx = 0;
  Drag().FNy = 0;
  PrepareNudge();
  // The last mouse position decides which of several selected points is the reference for the
  // nudge.
  Drag().FInitialScreenPoint = CursorPosition();
  FInitialPointIndex = View != nullptr ? NearestSelectedPoint(*View, Drag().FInitialScreenPoint) : -1;
  Drag().FInitialWorldPoint =
      FInitialPointIndex >= 0 ? GetPointInfo(FInitialPointIndex, View).World() : TMVector{0, 0, 0};
  FWorldPoint = Drag().FInitialWorldPoint;
  ModifyUndo();
  ShowEditIcon(Drag().FInitialWorldPoint);
  if (View != nullptr) BeginEdit(Drag().FInitialScreenPoint, Drag().FInitialWorldPoint, TMVector{0, 0, 0}, Shift, *View);
}

void TGeoDraggable::EditKey(uint16_t Key, TShiftState Shift) {
  if (!FState.Contains(gsKeyDown)) return;
  IGraphics* View = ViewGraphics();
  Undraw();
  // Counted after Undraw, so that the entity is erased where it was last drawn, and before
  // NudgedPoint, which reads the counts.
  CountKeyStep(Key);
  const TMVector P = NudgedPoint();
  // Kept so that the view's world position reads the nudged point while the keys are down.
  FWorldPoint = P;
  if (View != nullptr) {
    const TPoint S = View->WorldToScreen(P);
    FScreenPoint = S;
    DrawViewGrid(FViewer);
    ShowEditIcon(P);
    // As in a drag, the hook receives the whole displacement since the edit began, not the step of
    // this key press.
    DoEdit(S, P, Sub(P, Drag().FInitialWorldPoint), Shift, *View);
  }
  Invalidate();
  Draw();
  if (FObservers && View != nullptr) FObservers->SendEditUpdate(*View);
}

void TGeoDraggable::EndEditKey(uint16_t, TShiftState Shift) {
  if (!FState.Contains(gsKeyDown)) return;
  IGraphics* View = ViewGraphics();
  // The counts have not changed since the last EditKey, so the edit ends on the point that was
  // shown last.
  const TMVector P = NudgedPoint();
  if (View != nullptr) EndEdit(View->WorldToScreen(P), P, Sub(P, Drag().FInitialWorldPoint), Shift, *View);
  // Cleared after the EndEdit hook, which still runs as part of the key edit, but before
  // Invalidate, because the entity does not recompute while an interaction flag is set.
  FState.Exclude(gsKeyDown);
  if (FViewer != nullptr) FViewer->ClearEditIcon();
  Invalidate();
  Redraw();
}

// ---------------------------------------------------------------------------------------------
// Add-point mode

void TGeoDraggable::TrackAddPoint(IGraphics& View, const TPoint& P) {
  Drag().FMousePoint = P;
  FWorldPoint = View.ScreenToWorld(P);
  FScreenPoint = View.WorldToScreen(FWorldPoint);
  // The index is found from the mouse position before snapping, so a snap to a distant point does
  // not change where in the entity the new point goes.
  GetAddIndex(Drag().FMousePoint, FScreenPoint, FWorldPoint, View, Drag().FAddIndex);
  SnapPoint(View, Drag().FMousePoint, FScreenPoint, FWorldPoint);
}

void TGeoDraggable::EnterAddPoint(TShiftState Shift) {
  // Set first, because SetCursor shows the add cursor only with this flag on.
  FState.Include(gsAddingPoint);
  SelectNone();
  SetCursor();
  // Needs a viewer, which KeyDown has checked. It starts from the stored mouse position, so the
  // preview appears before the mouse moves.
  TrackAddPoint(*FViewer, CursorPosition());
  FViewer->SetLineColor(FColors->SelectColor());
  DrawAdd(Drag().FAddIndex, FScreenPoint, FWorldPoint, Shift, *FViewer);
  ShowSnapMarker();
  Drag().FAddPointShowing = true;
}

void TGeoDraggable::LeaveAddPoint(TShiftState Shift) {
  // Cleared before SetCursor, so that the cursor goes back to the one for ordinary editing.
  FState.Exclude(gsAddingPoint);
  SetCursor();
  if (FViewer != nullptr) {
    FViewer->SetLineColor(FColors->BackColor());
    UndrawAdd(Drag().FAddIndex, FScreenPoint, FWorldPoint, Shift, *FViewer);
  }
  Drag().FAddPointShowing = false;
  // Painting the preview over in the background colour can leave gaps in the entity where they
  // overlapped, so it is drawn again afterwards.
  Draw();
  if (FViewer != nullptr) {
    // The hook comes after the preview is gone, with the index and points that were last tracked.
    EndAddPoint(Drag().FAddIndex, FScreenPoint, FWorldPoint, Shift, *FViewer);
    FViewer->ClearSnapIcon();
  }
}

} // namespace hulvane
