/*
 * Carries changes of the rotate manipulator into the operation's preview, cursor, menu and edit
 * frame. Typed changes run inside ChangeInUpdate, so the old preview is erased before the
 * manager's state changes and the new one is drawn after; RefreshFrame then shows the result.
 * Mouse drags reach the manager through BeginEdit, DoEdit and EndEdit, while plain moves only
 * update the highlight. FRotateAxis holds the axis chosen for typed angles and is taken from the
 * manager when a handle is grabbed or a rotation is removed.
 */
#include "model/transforms/GeoRotateGeometry.h"

#include "model/GeometryMenu.h"
#include "view3d/OpenGLView.h"
#include "view3d/ViewCursors.h"

namespace hulvane {

namespace {

// The axes a typed angle can turn about; the alignment steps of the history are none of them.
TRotateManagerAxis TypedRotationAxis(TRotateManagerAxis Axis) {
  // Any other value, such as an alignment step, becomes raNone, so a later typed angle starts a
  // new rotation instead of overwriting that step.
  return Axis == raX || Axis == raY || Axis == raZ ? Axis : raNone;
}

} // namespace

TGeoRotateGeometry::TGeoRotateGeometry(TGeometryList* AList) : TGeoTransformOperation(AList) {
  if (!FSelectedGeometrySize.Unassigned()) FRotateManager.Origin().PutPosition(FSelectedGeometrySize.Centre());
  FStyle.Include(gsMouseEvents);
}

TOpenGLView* TGeoRotateGeometry::ViewOf(IGraphics& View) {
  if (auto* V = dynamic_cast<TOpenGLView*>(&View)) return V;
  return FViewer;
}

TMVector TGeoRotateGeometry::Origin() {
  // During a centre drag the manager keeps the moving point apart from the committed origin;
  // without this case the old centre would be reported until the release.
  if (FIsMouseDown && FRotateManager.Style() == riMoveOrigin) return FRotateManager.MoveOrigin();
  return FRotateManager.Origin().Position();
}

void TGeoRotateGeometry::SetOrigin(const TMVector& Value) {
  if (SameVector(Value, FRotateManager.Origin().Position())) return;
  ChangeInUpdate([&] { FRotateManager.Origin().SetPosition(Value); });
  RefreshFrame();
}

double TGeoRotateGeometry::RotateAngle() {
  // An angle about another axis is reported as 0, so choosing Y after a turn of 0.5 about X gives
  // 0.
  return FRotateManager.RotationAxis() == FRotateAxis ? FRotateManager.RotationAngle() : 0;
}

void TGeoRotateGeometry::SetRotateAngle(double Value) {
  ChangeInUpdate([&] {
    const TRotateManagerAxis Current = FRotateManager.RotationAxis();
    // Two raNone values also compare equal, so the first test sends a missing axis to Rotate. With
    // Z chosen and a last turn of 0.5 about Z, typing 0.8 changes that turn to 0.8; after a turn
    // about X it adds a second one.
    if (Current != raNone && Current == FRotateAxis)
      FRotateManager.SetRotationAngle(Value);
    else
      FRotateManager.Rotate(FRotateAxis, Value);
  });
  RefreshFrame();
}

void TGeoRotateGeometry::SetRotateAxis(TRotateManagerAxis Value) {
  FRotateAxis = Value;
  RefreshFrame();
}

void TGeoRotateGeometry::SetArraying(bool Value) {
  StoreArraying(Value);
  RefreshFrame();
}

void TGeoRotateGeometry::SetArrayCount(int Value) {
  StoreArrayCount(Value);
  RefreshFrame();
}

void TGeoRotateGeometry::PopRotation() {
  ChangeInUpdate([&] {
    FRotateManager.PopRotation();
    FRotateAxis = TypedRotationAxis(FRotateManager.RotationAxis());
  });
  RefreshFrame();
}

void TGeoRotateGeometry::ToggleAlignHandle() {
  ChangeInUpdate([&] { FRotateManager.SetAlignIcon(!FRotateManager.AlignIcon()); });
  RefreshFrame();
}

void TGeoRotateGeometry::AlignHandleToWorld() {
  ChangeInUpdate([&] { FRotateManager.AlignWithWorld(); });
  RefreshFrame();
}

void TGeoRotateGeometry::AlignHandleToObject() {
  ChangeInUpdate([&] { FRotateManager.AlignWithObject(); });
  RefreshFrame();
}

void TGeoRotateGeometry::TransformObjectToWorld() {
  ChangeInUpdate([&] { FRotateManager.TransformToWorld(); });
  RefreshFrame();
}

// ---------------------------------------------------------------------------------------------
// Mouse

void TGeoRotateGeometry::SetCursor() {
  if (FViewer == nullptr) return;
  int Cursor = -1;
  switch (FRotateManager.Style()) {
  case riHighlightX:
  case riRotateX: Cursor = crRotateWorldX; break;
  case riHighlightY:
  case riRotateY: Cursor = crRotateWorldY; break;
  case riHighlightZ:
  case riRotateZ: Cursor = crRotateWorldZ; break;
  default: break;
  }
  // -1 stands for no arc: the base class then picks the cursor.
  if (Cursor < 0) {
    TGeoTransformOperation::SetCursor();
    return;
  }
  if (FViewer->Cursor() != Cursor) FViewer->SetCursor(Cursor);
}

void TGeoRotateGeometry::MouseDown(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) {
  TOpenGLView* V = ViewOf(View);
  // A press that misses the handles returns before the base handler, so it starts no drag and
  // leaves the chosen axis alone.
  if (V == nullptr || !FRotateManager.SelectPoint(X, Y, *V, ManipulatorPickDistance)) return;
  TGeoTransformOperation::MouseDown(View, Button, Shift, X, Y);
  FRotateAxis = FRotateManager.RotationAxis();
  RefreshFrame();
}

void TGeoRotateGeometry::MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) {
  TGeoTransformOperation::MouseMove(View, Shift, X, Y);
  // No hot tracking during a drag, where it could replace the style the drag depends on, nor once
  // the operation has finished.
  if (FIsMouseDown || FFinishedWithMe) return;
  TOpenGLView* V = ViewOf(View);
  if (V == nullptr) return;
  const TRotateIcon Was = FRotateManager.Style();
  V->BeginUpdate();
  try {
    // Erased before the hit test, which may change the style: erasing has to repeat the picture
    // that was last drawn.
    FRotateManager.Undraw(*V);
    FRotateManager.HotTrack(X, Y, *V, ManipulatorPickDistance);
    FRotateManager.Draw(*V);
  } catch (...) {
    V->EndUpdate();
    throw;
  }
  V->EndUpdate();
  if (FRotateManager.Style() != Was) SetCursor();
}

void TGeoRotateGeometry::MouseUp(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Read before the base handler runs, as that ends the drag and may clear the flag.
  const bool Dragging = FIsMouseDown;
  TGeoTransformOperation::MouseUp(View, Button, Shift, X, Y);
  if (Dragging) RedrawList();
}

void TGeoRotateGeometry::BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld,
                                   TShiftState Shift, IGraphics& View) {
  FRotateManager.BeginMouseDrag(Screen, World, dWorld, Shift, false, View);
  if (!FRotateManager.InArcDrag()) return;
  // Turning has no use for the grid, and snaps to entities only when grabbed near a handle axis.
  FStyle.Include(gsHide3DIcon);
  FStyle.Exclude(gsGridSnap);
  if (!FRotateManager.HasSnapAxis()) FStyle.Exclude(gsObjectSnap);
}

void TGeoRotateGeometry::DoEdit(const TPoint&, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                                IGraphics& View) {
  FRotateManager.DoMouseDrag(FMousePoint, World, dWorld, Shift, FSnapEntity != nullptr, View);
  // The edit icon and the location reported to the view stay at the centre while turning.
  if (FRotateManager.InArcDrag()) FWorldPoint = FRotateManager.Origin().Position();
  RefreshFrame();
}

void TGeoRotateGeometry::EndEdit(const TPoint&, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                                 IGraphics& View) {
  FRotateManager.EndMouseDrag(FMousePoint, World, dWorld, Shift, false, View);
  RefreshFrame();
  // Restored whatever kind of drag ended, so the next one starts with both snaps on.
  FStyle.Exclude(gsHide3DIcon);
  FStyle.Include(gsGridSnap);
  FStyle.Include(gsObjectSnap);
}

// ---------------------------------------------------------------------------------------------
// Menu

void TGeoRotateGeometry::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoTransformOperation::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", nullptr);
  AddMenuItem("Align Handle to World Frame", [this](TObject*) { AlignHandleToWorld(); });
  AddMenuItem("Align Handle to Object Frame", [this](TObject*) { AlignHandleToObject(); });
  AddMenuItem("-", nullptr);
  // Kept so that UpdateObjectMenu can set its check mark; until this has run the pointer is null.
  MMoveHandle = AddMenuItem("Align Rotation Handle", [this](TObject*) { ToggleAlignHandle(); });
}

void TGeoRotateGeometry::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoTransformOperation::UpdateObjectMenu(AObjectMenu);
  if (MMoveHandle != nullptr) MMoveHandle->Checked = FRotateManager.AlignIcon();
}

} // namespace hulvane
