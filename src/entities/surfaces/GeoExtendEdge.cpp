/*
 * Lets the user pick surface edges with the mouse and grows a strip from each one, and holds the
 * free function that builds a single strip. Mouse moves set the current edge, a left click turns
 * it into a selection item, and the tool's options decide the shape of the item's strip. Changing
 * the direction, magnitude, distance, offset or plane rebuilds the strips of all items, so the
 * preview follows the options. A right click hands the strips to the geometry list and ends the
 * operation. Items only point to surfaces held in FSurfaces, while each item owns its strip.
 */
#include "entities/surfaces/GeoExtendEdge.h"

#include <cmath>
#include <utility>

#include "entities/curves/GeoPlane.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoBSurfList.h"
#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"
#include "kernel/BSpline.h"
#include "model/GeometryList.h"
#include "model/GeometrySettings.h"
#include "model/document/GeometryInterface.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

void ExtendEdgeLineWidth(IGraphics& View, float Width) {
  if (auto* GL = dynamic_cast<TOpenGLView*>(&View)) GL->SetLineWidth(Width);
}

// The control point AIndex of the edge (ARow 0) or of the row next to it (ARow 1).
TMVector ExtendEdgeNetPoint(const TBSplineSurface& S, TSurfaceEdge AEdge, int AIndex, int ARow) {
  // The switch overwrites only the index that runs across the edge; the other keeps AIndex. With
  // NU = 5, seUMax gives U = 4 for row 0 and U = 3 for row 1. Nothing is range-checked here, so
  // the caller must make sure that both AIndex and the row exist.
  const int NU = S.NumU(), NV = S.NumV();
  int U = AIndex, V = AIndex;
  switch (AEdge) {
  case seUMin: U = ARow; break;
  case seUMax: U = NU - 1 - ARow; break;
  case seVMin: V = ARow; break;
  case seVMax: V = NV - 1 - ARow; break;
  }
  const TRPoint& P = S.PointAt(U, V);
  return {P.X, P.Y, P.Z};
}

double ExtendAxisComponent(const TMVector& V, int Axis) { return Axis == 0 ? V.X : Axis == 1 ? V.Y : V.Z; }

} // namespace

void TEdgeExtensionSelection::SetEdgeSurface(std::unique_ptr<TBSplineSurface> Value) {
  // If the caller passes the strip already held, two unique_ptrs own one object. Releasing the
  // argument leaves FEdgeSurface as its single owner; otherwise the strip would be freed with
  // Value and then a second time with the item.
  if (Value.get() == FEdgeSurface.get()) {
    (void)Value.release(); // the object already held
    return;
  }
  FEdgeSurface = std::move(Value);
}

TEdgeExtensionSelection* TEdgesExtensionSelection::Select(TBSplineSurface* ASurface, TSurfaceEdge AEdge) {
  for (auto It = FList.begin(); It != FList.end(); ++It)
    if ((*It)->Surface() == ASurface && (*It)->Edge() == AEdge) {
      FList.erase(It);
      return nullptr;
    }
  // Items sit on the heap, so the returned pointer stays valid while the vector grows. It dies
  // when the item is unpicked or the list is cleared.
  FList.push_back(std::make_unique<TEdgeExtensionSelection>(ASurface, AEdge));
  return FList.back().get();
}

void TEdgesExtensionSelection::Draw(IGraphics& View) {
  for (auto& Item : FList) {
    if (Item->Surface() != nullptr) Item->Surface()->DrawEdge(Item->Edge(), View);
    if (Item->EdgeSurface() != nullptr) Item->EdgeSurface()->Draw(View);
  }
}

int EdgePointCount(const TBSplineSurface& ASurface, TSurfaceEdge AEdge) {
  // An edge at constant U runs along V: on a net of 10 by 4 points, seUMin has 4 points and seVMin
  // has 10.
  return AEdge == seUMin || AEdge == seUMax ? ASurface.NumV() : ASurface.NumU();
}

TMVectorLine EdgeTangentLine(const TBSplineSurface& ASurface, TSurfaceEdge AEdge, int AIndex) {
  if (AIndex < 0 || AIndex >= EdgePointCount(ASurface, AEdge)) return {};
  // A net of one row has no inner row: the line has no direction.
  const int Across = AEdge == seUMin || AEdge == seUMax ? ASurface.NumU() : ASurface.NumV();
  const TMVector Edge = ExtendEdgeNetPoint(ASurface, AEdge, AIndex, 0);
  if (Across < 2) return {Edge, {}};
  return LineThroughTwoPoints(Edge, ExtendEdgeNetPoint(ASurface, AEdge, AIndex, 1), true);
}

std::unique_ptr<TBSplineSurface> BuildEdgeExtension(const TBSplineSurface& ASurface, TSurfaceEdge AEdge,
                                                    const TEdgeExtensionOptions& AOptions) {
  const std::unique_ptr<TBSpline> E = ASurface.ExtractEdge(AEdge);
  const int N = E->Count();
  if (N < 2) return nullptr;
  auto S = std::make_unique<TBSplineSurface>(N, 2);
  S->SetOrderU(E->Order());
  // Two rows at order 2 make the strip straight in V, from the edge to the second row.
  S->SetOrderV(2);
  S->CalcKnots();
  S->SetKnotType(E->KnotType());
  // The order is set again after the knot type, so that the edge's order is in force when its
  // knots are copied; a Bezier edge skips this. The edge's knots go in last to replace the strip's
  // own, which stay if the edge has none.
  if (E->KnotType() != ktBezier) S->SetOrderU(E->Order());
  std::vector<double> UKnots = E->Knots();
  if (!UKnots.empty()) S->SetKnotsU(std::move(UKnots));

  int Axis = -1;
  if (AOptions.Direction == edPrincipleAxisX) Axis = 0;
  if (AOptions.Direction == edPrincipleAxisY) Axis = 1;
  if (AOptions.Direction == edPrincipleAxisZ) Axis = 2;
  TMVector Common{};
  if (Axis >= 0) {
    // The components are added, not just their signs, so a line close to the axis counts for more
    // than a slanted one: 0.9, -0.3 and -0.2 give 0.4 and thus the positive axis. Sharing one
    // direction makes the lines of all points parallel.
    double Sum = 0;
    for (int I = 0; I < N; ++I) {
      const double C = ExtendAxisComponent(EdgeTangentLine(ASurface, AEdge, I).Direction, Axis);
      // A point whose edge line is square to the axis votes for the positive side.
      Sum += C == 0 ? 1 : C;
    }
    // The common direction is the axis on the side the edge lines point to on the whole; when
    // they cancel exactly it has no side and stays zero.
    if (Sum != 0) {
      const double Sign = Sum > 0 ? 1 : -1;
      Common = Axis == 0 ? TMVector{Sign, 0, 0} : Axis == 1 ? TMVector{0, Sign, 0} : TMVector{0, 0, Sign};
    }
  }

  TMPlane Plane{};
  bool ToPlane = false;
  // Mirroring takes no target, so the magnitude is ignored for it and a missing named plane does
  // not stop the strip.
  if (AOptions.Direction != edMirrorCL) {
    switch (AOptions.Magnitude) {
    case emConstant: break;
    case emPrinciplePlaneX:
      Plane = MPlane(opYZ, AOptions.PrinciplePlaneOffset);
      ToPlane = true;
      break;
    case emPrinciplePlaneY:
      Plane = MPlane(opZX, AOptions.PrinciplePlaneOffset);
      ToPlane = true;
      break;
    case emPrinciplePlaneZ:
      Plane = MPlane(opXY, AOptions.PrinciplePlaneOffset);
      ToPlane = true;
      break;
    case emNamedPlane:
      // Without a plane there is nothing to extend to.
      if (AOptions.NamedPlane == nullptr) return nullptr;
      Plane = *AOptions.NamedPlane;
      ToPlane = true;
      break;
    }
  }

  for (int I = 0; I < N; ++I) {
    TMVectorLine L = EdgeTangentLine(ASurface, AEdge, I);
    if (Axis >= 0) L.Direction = Common;
    const TMVector Base = ExtendEdgeNetPoint(ASurface, AEdge, I, 0);
    TMVector Second;
    if (AOptions.Direction == edMirrorCL) {
      // Only Y changes sign: the edge point (3, 2, 1) gets (3, -2, 1) in the second row, and a
      // point at Y = 0 gets itself.
      Second = {Base.X, -Base.Y, Base.Z};
    } else if (!ToPlane) {
      Second = PointOnLine(L, AOptions.AbsoluteExtension);
    } else {
      // The product is zero when the line runs parallel to the plane, and also when the direction
      // is zero, as with a net of one row or an axis without a side. One such point gives up the
      // whole strip, so callers get a complete strip or nullptr.
      if (std::fabs(DotProduct(Plane.Normal, L.Direction)) < 1e-30) return nullptr;
      Second = IntersectionOfLineAndPlane(L, Plane);
    }
    S->GetPoint(I, 0)->Assign(Base);
    S->GetPoint(I, 1)->Assign(Second);
  }
  return S;
}

// --- the tool

TGeoExtendEdge::TGeoExtendEdge(TGeometryList* AList)
    : TGeoDraggableCreator(AList), FSurfaces(std::make_unique<TBSplineSurfaceList>()) {
  if (AList != nullptr) CollectSelectedBSplineSurfaces(*AList, *FSurfaces);
  const TMaxMin Box = FSurfaces->Size();
  // The starting distance scales with the model: half the smallest box size, or a quarter of the
  // largest when the box is flat. Sizes of 10, 4 and 0 give 0 at first and then 10 / 4 = 2.5.
  if (FSurfaces->Count() > 0) {
    FAbsoluteExtension = MaxMinSmallestSize(Box) / 2;
    if (FAbsoluteExtension < 1e-4) FAbsoluteExtension = MaxMinLargestSize(Box) / 4;
  }
  // Nothing to measure (no copies, or a single point): one unit keeps the strips visible.
  if (!(FAbsoluteExtension >= 1e-4)) FAbsoluteExtension = 1;
  UpdateFrame();
}

TGeoExtendEdge::~TGeoExtendEdge() = default;

void TGeoExtendEdge::InitialiseOptions() {
  FStyle.Include(gsMouseEvents);
  FStyle.Include(gsKeyEvents);
  FStyle.Exclude(gs3DEdit);
  FStyle.Exclude(gsGridSnap);
  // With csNoClicks the mouse handlers below pick edges; any other style sends the mouse to the
  // base class. ResetEntity sets this value again to return to edge picking.
  FClickStyle = csNoClicks;
  FActionStyle = asActThenReset;
}

void TGeoExtendEdge::OperationHintInformation() {
  if (FViewer != nullptr) FViewer->HelpInformation(EdgeToolHint);
}

IGeometryEditFrame* TGeoExtendEdge::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TExtendEdgeFrame", *this, AOwner);
}

void TGeoExtendEdge::MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) {
  if (FClickStyle != csNoClicks) {
    TGeoDraggableCreator::MouseMove(View, Shift, X, Y);
    return;
  }
  if (FinishedWithMe() || Shift.Contains(ssLeft)) return;
  TBSplineSurface* Surface = nullptr;
  TSurfaceEdge Edge = seUMin;
  PickSurfaceEdgeAtMouse(TPoint{X, Y}, *FSurfaces, View, EdgePickDistance, Surface, Edge);
  // A miss yields a null surface and seUMin, the same pair the members start with, so moving over
  // empty space causes no redraw.
  if (Surface == FCurrentSurface && Edge == FCurrentEdge) return;
  // Undrawing goes through the same items as drawing, so it must run while the members still name
  // the old edge.
  Undraw();
  FCurrentSurface = Surface;
  FCurrentEdge = Edge;
  Draw();
}

void TGeoExtendEdge::MouseDown(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FClickStyle != csNoClicks) {
    TGeoDraggableCreator::MouseDown(View, Button, Shift, X, Y);
    return;
  }
  if (FinishedWithMe()) return;
  if (Button == mbLeft) {
    Undraw();
    // Without Ctrl the list is emptied first, so clicking a picked edge picks it afresh and
    // clicking empty space drops everything. With Ctrl the same click toggles the edge; Select
    // then answers nullptr for a removed item and no strip is built.
    if (!Shift.Contains(ssCtrl)) FSelection.Clear();
    if (FCurrentSurface != nullptr)
      if (TEdgeExtensionSelection* Item = FSelection.Select(FCurrentSurface, FCurrentEdge)) BuildEdgeExtension(*Item);
    Draw();
    UpdateFrame();
  } else if (Button == mbRight) {
    ExtendEdges();
  }
}

void TGeoExtendEdge::PerformAction(TShiftState, TGeoDraggableCreateStatus&) {
  // Only the coordinate square to the chosen plane is used: a first click at (4, 7, 2) under
  // emPrinciplePlaneY sets the offset to 7. The setter then rebuilds the strips.
  if (FClickStyle != csFirstClick) return;
  const TMVector P = LastClickedPoint();
  switch (FExtensionMagnitude) {
  case emPrinciplePlaneX: SetPrinciplePlaneOffset(P.X); break;
  case emPrinciplePlaneY: SetPrinciplePlaneOffset(P.Y); break;
  case emPrinciplePlaneZ: SetPrinciplePlaneOffset(P.Z); break;
  default: break;
  }
}

void TGeoExtendEdge::ResetEntity() {
  FClickStyle = csNoClicks;
  UpdateFrame();
}

void TGeoExtendEdge::DrawItems(IGraphics& View, bool AColours) {
  // Undrawing passes false and leaves the line colour as it finds it. The wide line applies to the
  // current edge alone and is set back to 1 so that later drawing is not affected.
  if (AColours) View.SetLineColor(GeometrySettings().SelectColor);
  FSelection.Draw(View);
  ExtendEdgeLineWidth(View, 3);
  if (FCurrentSurface != nullptr) {
    if (AColours) View.SetLineColor(GeometrySettings().DrawColor);
    FCurrentSurface->DrawEdge(FCurrentEdge, View);
  }
  ExtendEdgeLineWidth(View, 1);
}

void TGeoExtendEdge::DrawOperation(IGraphics& View) {
  TGeoDraggableCreator::DrawOperation(View);
  DrawItems(View, true);
}

void TGeoExtendEdge::UndrawOperation(IGraphics& View) {
  TGeoDraggableCreator::UndrawOperation(View);
  DrawItems(View, false);
}

void TGeoExtendEdge::SetExtensionDirection(TGeoExtensionDirection Value) {
  if (Value == FExtensionDirection) return;
  const TGeoExtensionMagnitude M = FExtensionMagnitude;
  const bool OtherPlane = [&] {
    switch (Value) {
    case edPrincipleAxisX: return M == emPrinciplePlaneY || M == emPrinciplePlaneZ;
    case edPrincipleAxisY: return M == emPrinciplePlaneX || M == emPrinciplePlaneZ;
    case edPrincipleAxisZ: return M == emPrinciplePlaneX || M == emPrinciplePlaneY;
    default: return false;
    }
  }();
  // Only a principal plane of another axis is replaced; a constant distance, a named plane and the
  // matching plane stay. Going to edPrincipleAxisX with emPrinciplePlaneZ gives emPrinciplePlaneX.
  // Both members are set before the single rebuild.
  if (OtherPlane)
    FExtensionMagnitude = Value == edPrincipleAxisX   ? emPrinciplePlaneX
                          : Value == edPrincipleAxisY ? emPrinciplePlaneY
                                                      : emPrinciplePlaneZ;
  FExtensionDirection = Value;
  UpdateEdgeExtensions();
}

void TGeoExtendEdge::SetExtensionMagnitude(TGeoExtensionMagnitude Value) {
  if (Value == FExtensionMagnitude) return;
  FExtensionMagnitude = Value;
  UpdateEdgeExtensions();
}

TGeoPlane* TGeoExtendEdge::LiveNamedPlane() const {
  if (FNamedPlane == nullptr || FOwner == nullptr) return nullptr;
  // Only addresses are compared and FNamedPlane is not dereferenced, so a plane that has left the
  // list is answered as nullptr without being touched.
  for (int I = 0; I < FOwner->Count(); ++I)
    if (FOwner->GetObject(I) == FNamedPlane) return FNamedPlane;
  return nullptr;
}

TGeoPlane* TGeoExtendEdge::NamedPlane() const { return LiveNamedPlane(); }

void TGeoExtendEdge::SetNamedPlane(TGeoPlane* Value) {
  if (Value == FNamedPlane) return;
  FNamedPlane = Value;
  UpdateEdgeExtensions();
}

void TGeoExtendEdge::SetAbsoluteExtension(double Value) {
  // NaN is unequal to every value, itself included, so the comparison alone would let it through
  // to the strips. Negative distances are accepted.
  if (Value == FAbsoluteExtension || !std::isfinite(Value)) return;
  FAbsoluteExtension = Value;
  UpdateEdgeExtensions();
}

void TGeoExtendEdge::SetPrinciplePlaneOffset(double Value) {
  if (Value == FPrinciplePlaneOffset || !std::isfinite(Value)) return;
  FPrinciplePlaneOffset = Value;
  UpdateEdgeExtensions();
}

void TGeoExtendEdge::OnPlaneSelected(TGeometry* AEntity) {
  // A null or any other kind of entity fails the cast and keeps the present plane; the panel is
  // refreshed either way.
  if (auto* Plane = dynamic_cast<TGeoPlane*>(AEntity)) SetNamedPlane(Plane);
  UpdateFrame();
}

std::vector<std::pair<std::string, TGeoPlane*>> TGeoExtendEdge::GetNamedPlanes() const {
  std::vector<std::pair<std::string, TGeoPlane*>> Result;
  if (FOwner == nullptr) return Result;
  for (int I = 0; I < FOwner->Count(); ++I)
    if (auto* Plane = dynamic_cast<TGeoPlane*>(FOwner->GetObject(I)); Plane != nullptr && !Plane->GetName().empty())
      Result.emplace_back(Plane->GetName(), Plane);
  return Result;
}

void TGeoExtendEdge::StartPlaneSelection() {
  // The callback captures this, so the tool has to exist for as long as the selection can call
  // back.
  StartSelection({&GeoPlaneClass()}, nullptr, [this](TGeometry* G) { OnPlaneSelected(G); });
}

void TGeoExtendEdge::BuildEdgeExtension(TEdgeExtensionSelection& AItem) {
  if (AItem.Surface() == nullptr) return;
  // The builder takes the surface as const, so its knots are brought up to date here before the
  // edge is extracted.
  AItem.Surface()->CalcKnots();
  TEdgeExtensionOptions Options;
  Options.Direction = FExtensionDirection;
  Options.Magnitude = FExtensionMagnitude;
  Options.AbsoluteExtension = FAbsoluteExtension;
  Options.PrinciplePlaneOffset = FPrinciplePlaneOffset;
  // Options only points to this local copy, which must stay in scope until the builder returns.
  // Without a live plane the pointer stays null.
  TMPlane Named{};
  if (TGeoPlane* Plane = LiveNamedPlane()) {
    Named = Plane->GetMPlane();
    Options.NamedPlane = &Named;
  }
  AItem.SetEdgeSurface(hulvane::BuildEdgeExtension(*AItem.Surface(), AItem.Edge(), Options));
}

void TGeoExtendEdge::UpdateEdgeExtensions() {
  // The old strips must be undrawn before the loop replaces them, since replacing a strip frees
  // it.
  Undraw();
  for (int I = 0; I < FSelection.Count(); ++I) BuildEdgeExtension(*FSelection.GetItem(I));
  if (FOwner != nullptr) FOwner->Redraw();
  Draw();
}

std::vector<TGeometry*> TGeoExtendEdge::ExtendEdges() {
  std::vector<TGeometry*> Added;
  TGeometryList* List = FOwner;
  if (List != nullptr) {
    if (FGroupSurfaces) {
      auto Group = std::make_unique<TGeoBSurfList>();
      // Items without a strip are passed over. The group gets copies because the items keep their
      // own strips, and a group left empty is freed rather than added.
      for (int I = 0; I < FSelection.Count(); ++I)
        if (TBSplineSurface* Strip = FSelection.GetItem(I)->EdgeSurface()) Group->SurfList().Add(Strip->Copy());
      if (Group->SurfList().Count() > 0) {
        Group->GeometryChange(false);
        Added.push_back(List->Add(std::move(Group)));
      }
    } else {
      // BeginUpdate and EndUpdate must pair up, so the handler closes the update before passing
      // the exception on.
      List->BeginUpdate({uoFinishEditing, uoShowHourGlass});
      try {
        for (int I = 0; I < FSelection.Count(); ++I)
          if (TBSplineSurface* Strip = FSelection.GetItem(I)->EdgeSurface()) {
            auto Entity = std::make_unique<TGeoBSurf>();
            Entity->Surface().Assign(*Strip);
            Entity->GeometryChange(false);
            Added.push_back(List->Add(std::move(Entity)));
          }
      } catch (...) {
        List->EndUpdate(false);
        throw;
      }
      List->EndUpdate(false);
    }
  }
  // The reset ends the operation even if nothing was added, and it comes last because the loops
  // above still need the selection.
  ResetOperation(dfrDefault);
  return Added;
}

void StartExtendEdge(TGeometryList& AList) {
  auto* Tool = CreateOperation<TGeoExtendEdge>(&AList);
  InstallOperationInView(AList, Tool);
}

} // namespace hulvane
