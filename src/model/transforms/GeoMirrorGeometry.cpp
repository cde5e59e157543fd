/*
 * Turns mouse input and direct settings into changes of one mirror manager, which holds the
 * plane's origin and normal. The setters skip a value that is already present and otherwise run
 * the change through ChangeInUpdate. A press must hit the manipulator to reach the inherited mouse
 * handling; the drag then passes through BeginEdit, DoEdit and EndEdit, which adjust the snapping
 * styles around an arc drag. Between drags, mouse moves only update the manipulator's highlight.
 */
#include "model/transforms/GeoMirrorGeometry.h"

#include <cmath>
#include <cstring>

#include "kernel/Plane.h"
#include "model/GeometryList.h"
#include "view3d/OpenGLView.h"
#include "view3d/ViewCursors.h"

namespace hulvane {

namespace {

// Below this a normal component counts as zero.
constexpr double MirrorAxisZero = 1e-30;

} // namespace

bool IsPlaneEntity(const TGeometry* G) {
  if (G == nullptr) return false;
  // Walks from the entity's own class up through its ancestors and compares names, so a descendant
  // of the plane class is accepted too.
  for (const TClassDescriptor* C = &G->ClassType(); C != nullptr; C = C->Parent)
    if (std::strcmp(C->Name, "TGeoPlane") == 0) return true;
  return false;
}

// Plane is written only on success; on false the caller's value is unchanged.
bool PlaneOfEntity(const TGeometry* G, TMPlane& Plane) {
  if (!IsPlaneEntity(G)) return false;
  const auto* Data = dynamic_cast<const TPlane*>(G->GetData());
  if (Data == nullptr) return false;
  Plane = Data->GetPlane();
  return true;
}

TGeoMirrorGeometry::TGeoMirrorGeometry(TGeometryList* AList) : TGeoTransformOperation(AList) {
  // Without a selection size there is no centre to use, and the manager keeps its initial origin.
  if (!FSelectedGeometrySize.Unassigned()) FMirrorManager.Origin().PutPosition(FSelectedGeometrySize.Centre());
  FMirrorManager.SetNormal({0, 1, 0});
  FStyle.Include(gsMouseEvents);
}

// Prefers the view that sent the event and falls back on the operation's own viewer, which may be
// null, so callers test the result.
TOpenGLView* TGeoMirrorGeometry::ViewOf(IGraphics& View) {
  if (auto* V = dynamic_cast<TOpenGLView*>(&View)) return V;
  return FViewer;
}

void TGeoMirrorGeometry::SetOrigin(const TMVector& Value) {
  if (SameVector(Value, FMirrorManager.Origin().Position())) return;
  ChangeInUpdate([&] { FMirrorManager.Origin().SetPosition(Value); });
}

void TGeoMirrorGeometry::SetNormal(const TMVector& Value) {
  if (SameVector(Value, FMirrorManager.Normal())) return;
  ChangeInUpdate([&] { FMirrorManager.SetNormal(Value); });
}

void TGeoMirrorGeometry::SetPlane(const TMPlane& Value) {
  if (SamePlane(Value, FMirrorManager.Plane())) return;
  ChangeInUpdate([&] { FMirrorManager.SetPlane(Value); });
}

void TGeoMirrorGeometry::MirrorXY() {
  const TMVector N = Normal();
  // The sign of the normal does not matter: (0, 0, -1) has zero X and Y, so it counts as lying
  // along Z already and is not turned to (0, 0, 1). A slight tilt such as (0, 1e-5, 1) exceeds the
  // limit and is changed.
  if (std::fabs(N.X) < MirrorAxisZero && std::fabs(N.Y) < MirrorAxisZero) return;
  ChangeInUpdate([&] { FMirrorManager.MirrorXY(); });
}

void TGeoMirrorGeometry::MirrorYZ() {
  const TMVector N = Normal();
  if (std::fabs(N.Y) < MirrorAxisZero && std::fabs(N.Z) < MirrorAxisZero) return;
  ChangeInUpdate([&] { FMirrorManager.MirrorYZ(); });
}

void TGeoMirrorGeometry::MirrorXZ() {
  const TMVector N = Normal();
  if (std::fabs(N.X) < MirrorAxisZero && std::fabs(N.Z) < MirrorAxisZero) return;
  ChangeInUpdate([&] { FMirrorManager.MirrorXZ(); });
}

std::vector<std::string> TGeoMirrorGeometry::PlaneNames() const {
  std::vector<std::string> Names;
  if (FOwner == nullptr) return Names;
  for (int i = 0; i < FOwner->Count(); ++i) {
    const TGeometry* G = FOwner->GetObject(i);
    if (IsPlaneEntity(G) && !G->GetName().empty()) Names.push_back(G->GetName());
  }
  return Names;
}

bool TGeoMirrorGeometry::PlaneNamed(const std::string& Name, TMPlane& Plane) const {
  if (FOwner == nullptr || Name.empty()) return false;
  // Only the entity that the list returns for the name is tried; if that one is no plane entity,
  // the result is false and no further search is made.
  return PlaneOfEntity(FOwner->GetObjectByName(Name), Plane);
}

// ---------------------------------------------------------------------------------------------
// Mouse

void TGeoMirrorGeometry::SetCursor() {
  if (FViewer != nullptr && FViewer->Cursor() != crDefault) FViewer->SetCursor(crDefault);
}

void TGeoMirrorGeometry::MouseDown(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) {
  TOpenGLView* V = ViewOf(View);
  // A press that misses the manipulator stops here, so the inherited handling never sees it.
  if (V == nullptr || !FMirrorManager.SelectPoint(X, Y, *V, ManipulatorPickDistance)) return;
  TGeoTransformOperation::MouseDown(View, Button, Shift, X, Y);
}

void TGeoMirrorGeometry::MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) {
  TGeoTransformOperation::MouseMove(View, Shift, X, Y);
  // Tested after the inherited call, which may change this state; during a drag the manipulator is
  // updated by DoEdit instead.
  if (FIsMouseDown || FFinishedWithMe) return;
  TOpenGLView* V = ViewOf(View);
  if (V == nullptr) return;
  V->BeginUpdate();
  try {
    // Erased before HotTrack can change the highlight, so that the erasing matches what was last
    // drawn.
    FMirrorManager.Undraw(*V);
    FMirrorManager.HotTrack(X, Y, *V, ManipulatorPickDistance);
    FMirrorManager.Draw(*V);
  } catch (...) {
    V->EndUpdate();
    throw;
  }
  V->EndUpdate();
}

void TGeoMirrorGeometry::BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld,
                                   TShiftState Shift, IGraphics& View) {
  FMirrorManager.BeginMouseDrag(Screen, World, dWorld, Shift, false, View);
  // The manager knows whether an arc was grabbed only once the drag has begun. Tilting goes
  // without grid snapping, and keeps object snapping only when there is a snap axis.
  if (!FMirrorManager.InArcDrag()) return;
  FStyle.Include(gsHide3DIcon);
  FStyle.Exclude(gsGridSnap);
  if (!FMirrorManager.HasSnapAxis()) FStyle.Exclude(gsObjectSnap);
}

void TGeoMirrorGeometry::DoEdit(const TPoint&, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                                IGraphics& View) {
  FMirrorManager.DoMouseDrag(FMousePoint, World, dWorld, Shift, FSnapEntity != nullptr, View);
  // Tilting leaves the centre in place, so the operation's world point is held at the origin
  // instead of following the mouse.
  if (FMirrorManager.InArcDrag()) FWorldPoint = FMirrorManager.Origin().Position();
  RefreshFrame();
}

void TGeoMirrorGeometry::EndEdit(const TPoint&, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                                 IGraphics& View) {
  FMirrorManager.EndMouseDrag(FMousePoint, World, dWorld, Shift, false, View);
  RefreshFrame();
  // Undoes the arc settings of BeginEdit without asking which kind of drag it was; both snaps are
  // on after every drag.
  FStyle.Exclude(gsHide3DIcon);
  FStyle.Include(gsGridSnap);
  FStyle.Include(gsObjectSnap);
}

} // namespace hulvane
