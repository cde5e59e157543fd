// Point editing of the network curve entity: dragging points held in the planes that dependent
// section curves impose, adding and deleting points, snapping dragged and added points onto the
// rest of the network (where they become reference points), linking and unlinking points where
// they lie, and the snap candidates the curve offers to other operations.
#include <cmath>
#include <vector>

#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNCurveCreator.h"
#include "crossnet/entities/GCNLofting.h"
#include "crossnet/entities/GCNTopologyPoint.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/surface/PlaneCuts.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/PolylineAlgorithms.h"
#include "model/GeometryList.h"
#include "model/GeometrySettings.h"
#include "model/GeometrySnapInfo.h"
#include "model/document/GeometryInterface.h"
#include "script/Parser.h"
#include "script/kernel/KernelScriptingTools.h"
#include "view3d/OpenGLView.h"
#include "view3d/ViewCursors.h"

namespace hulvane {

namespace {

using namespace vecmath;

// The loft-generation entity lives in the hull library, above this one: it is known by name.
constexpr const char* CNCurveEditLoftGenerationClass = "TGeoCNLoftGeneration";

// Walks up the parent chain comparing the text of the names, so an entity of a derived class
// matches too.
bool CNCurveEditClassNamed(const TObject& AObject, const char* AName) {
  for (const TClassDescriptor* C = &AObject.ClassType(); C != nullptr; C = C->Parent)
    if (std::string_view(C->Name) == AName) return true;
  return false;
}

// Null gives false here and in the next helper, so the result of a lookup can be passed without a
// test.
bool CNCurveEditIsCurveReference(const TCNPoint* APoint) {
  return APoint != nullptr && APoint->InheritsFrom(TCNCurveReferencePoint::ClassInfo);
}

bool CNCurveEditIsReference(const TCNPoint* APoint) {
  return APoint != nullptr && APoint->InheritsFrom(TCNReferencePoint::ClassInfo);
}

// The rule of point constraints as such: never at the ends, already when any point constraint
// sits at the index.
TCNConstraintQuery CNCurveEditPointStatus(TCNCurve& ACurve, int AIndex) {
  // On a curve of four points, indexes 0 and 3 are refused, and 1 and 2 can take a constraint.
  // Curves of two points or fewer have no index that can.
  if (AIndex <= 0 || AIndex >= ACurve.Count() - 1) return csqCannotApply;
  TCNConstraints& List = ACurve.Constraints();
  for (int I = 0; I < List.Count(); ++I) {
    TCNConstraint* C = List.GetConstraint(I);
    if (C->InheritsFrom(TCNPointConstraint::ClassInfo) && static_cast<TCNPointConstraint*>(C)->PointIndex() == AIndex)
      return csqAlready;
  }
  return csqCanApply;
}

TCNRelationshipQuery CNCurveEditNoRelationship() {
  TCNRelationshipQuery Query;
  Query.RelationshipType = rtqNone;
  return Query;
}

// These are the answers that create a link. An unlink or a hierarchy violation is not among them
// and needs its own handling.
bool CNCurveEditLinks(TCNRelationshipTypeQuery AType) {
  return AType == rtqParametricPoint || AType == rtqPoint || AType == rtqBead;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Helpers

TGeometry* TGeoCNCurve::EntityOfNode(const TCNNode* ANode) const {
  // The result is nullptr for a node outside the list. Callers that compare it with FSnapEntity
  // therefore rule out a null FSnapEntity first, or two nulls would count as a match.
  if (FOwner == nullptr || ANode == nullptr) return nullptr;
  for (int I = 0; I < FOwner->Count(); ++I)
    if (TGeometry* G = FOwner->GetObject(I); G != nullptr && G->GetData() == ANode) return G;
  return nullptr;
}

// Outside editing the count is 0 even if points still carry the selected flag. Code that reads the
// flags directly, such as DeleteSelection, does not share this rule.
int TGeoCNCurve::SelectedPointCount() const {
  if (!Editing()) return 0;
  int N = 0;
  for (int I = 0; I < FCNCurve->Count(); ++I) N += FCNCurve->GetPoint(I)->Selected();
  return N;
}

// Gives the point only when exactly one is selected, so nullptr stands for none, for several and
// for a curve that is not being edited.
TCNPoint* TGeoCNCurve::SingleSelectedPoint() const {
  if (SelectedPointCount() != 1) return nullptr;
  for (int I = 0; I < FCNCurve->Count(); ++I)
    if (FCNCurve->GetPoint(I)->Selected()) return FCNCurve->GetPoint(I);
  return nullptr;
}

std::unique_ptr<TPolyline> TGeoCNCurve::PointPositionPolyline() const {
  auto Result = std::make_unique<TPolyline>();
  for (int I = 0; I < FCNCurve->Count(); ++I) {
    const TMVector P = FCNCurve->GetPoint(I)->Position();
    Result->Add(P.X, P.Y, P.Z);
  }
  return Result;
}

// The entity's own viewer comes first, then the window of the document that owns it. A list that
// is no document gives nullptr, which callers have to handle.
IGraphics* TGeoCNCurve::LinkView() const {
  if (FViewer != nullptr) return FViewer;
  if (auto* Document = dynamic_cast<TGeometryInterface*>(FOwner)) return Document->Window();
  return nullptr;
}

// The query holds the raw address of the curve, and its callback captures this entity, so it must
// not outlive either of them.
std::unique_ptr<TCNSnapQuery> TGeoCNCurve::NewSnapQuery(IGraphics* AView, TCNSnapTypeOptions AOptions) {
  auto Query = std::make_unique<TCNSnapQuery>(FCNCurve.get(), AView, AOptions);
  // Hidden nodes and nodes of no entity of the list are never linked to.
  Query->SetOnValidateSnap([this](TObject*, TCNNode* ANode, bool& AllowSnap) {
    TGeometry* Entity = EntityOfNode(ANode);
    AllowSnap = Entity != nullptr && Entity->Visible() == vmShow;
  });
  return Query;
}

void TGeoCNCurve::SelectNone() {
  for (int I = 0; I < FCNCurve->Count(); ++I) FCNCurve->GetPoint(I)->SetSelected(false);
}

// ---------------------------------------------------------------------------------------------
// Edit directions and frames

void TGeoCNCurve::SelectEditDirections(TGeoEditDirections& EditDirections) {
  const int Count = FCNCurve->Count();
  const int Selected = SelectedPointCount();
  TCNPoint* Single = SingleSelectedPoint();
  // The first point dragged alone is exempt from the axis planes below: its directions stay as
  // they came in.
  const bool FirstAlone = Single != nullptr && Single == FCNCurve->First();
  if (TCNPlaneConstraint* Plane = FCNCurve->Constraints().Plane()) {
    switch (Plane->PlaneType()) {
    case ptX:
      if (!FirstAlone) EditDirections.Directions = TEditDirections{edYZ};
      break;
    case ptY:
      if (!FirstAlone) EditDirections.Directions = TEditDirections{edZX};
      break;
    case ptZ:
      if (!FirstAlone) EditDirections.Directions = TEditDirections{edXY};
      break;
    default:
      // For the remaining plane types the movement is held in the plane only when the selection is
      // not a single point and includes neither end. Of five points, selecting 1 and 2 qualifies,
      // selecting 0 and 1 does not.
      if (Selected != 1 && Count > 0 && !FCNCurve->First()->Selected() && !FCNCurve->Last()->Selected())
        EditDirections.Directions = TEditDirections{edPlane};
      break;
    }
  }
  // The directions along the curve make sense for one point at a time. Spline curves and points
  // that follow another curve get none.
  if (Single == nullptr || FCNCurve->Constraints().IsCubicSpline() || CNCurveEditIsCurveReference(Single)) return;
  const int P = FCNCurve->Points().IndexOf(Single);
  if (P < 0) return;
  bool BlendIn = false, BlendOut = false, StraightIn = false, StraightOut = false;
  bool Interpolated = false, Tangent = false;
  TCNConstraints& List = FCNCurve->Constraints();
  for (int I = 0; I < List.Count(); ++I) {
    TCNConstraint* C = List.GetConstraint(I);
    if (C->InheritsFrom(TCNRangeConstraint::ClassInfo)) {
      const int Start = static_cast<TCNRangeConstraint*>(C)->PointIndex();
      const bool Blend = C->InheritsFrom(TCNBlendConstraint::ClassInfo);
      const bool Straight = C->InheritsFrom(TCNStraightConstraint::ClassInfo);
      // A range constraint is stored at the start of its segment. For P = 2, one stored at 1
      // covers the segment arriving from point 1, and one stored at 2 covers the segment leaving
      // for point 3.
      if (Start == P - 1) {
        // The flags are accumulated, so a later constraint on the same segment cannot clear what
        // an earlier one set.
        BlendIn = BlendIn || Blend;
        StraightIn = StraightIn || Straight;
      }
      if (Start == P) {
        BlendOut = BlendOut || Blend;
        StraightOut = StraightOut || Straight;
      }
    } else if (C->InheritsFrom(TCNPointConstraint::ClassInfo) &&
               static_cast<TCNPointConstraint*>(C)->PointIndex() == P) {
      Interpolated = Interpolated || C->InheritsFrom(TCNInterpolateConstraint::ClassInfo);
      Tangent = Tangent || C->InheritsFrom(TCNTangentConstraint::ClassInfo);
    }
  }
  EditDirections.Directions.Include(edVector);
  const TMVector At = Single->Position();
  auto AddAlong = [&EditDirections](const TMVector& From, const TMVector& To) {
    const TMVector D = Sub(To, From);
    // Coincident points have no direction between them, and normalising a zero vector would give a
    // meaningless one.
    if (Len(D) > 1e-4) EditDirections.Vectors().Add(Unit(D));
  };
  // A straight segment offers its direction in every case. Otherwise the leg to the neighbour
  // counts only if no blend touches that side and the point is neither interpolated nor tangent.
  // An interpolated point with a straight segment before it and a plain one after it offers just
  // the first leg.
  if (P > 0 && (StraightIn || !(BlendIn || Interpolated || Tangent)))
    AddAlong(FCNCurve->GetPoint(P - 1)->Position(), At);
  if (P < Count - 1 && (StraightOut || !(BlendOut || Interpolated || Tangent)))
    AddAlong(At, FCNCurve->GetPoint(P + 1)->Position());
  // At such a point the curve's own tangent is offered as a direction of movement.
  if (Interpolated || Tangent) {
    const TCNBeadAddress Address = FCNCurve->F(P);
    // The point may have no valid place on the curve, and the frame can be asked for only at a
    // valid address.
    if (IsValidBeadAddress(Address)) {
      const TMVector T = FCNCurve->Frenet(Address).Tangent;
      if (Len(T) > 1e-4) EditDirections.Vectors().Add(Unit(T));
    }
  }
}

void TGeoCNCurve::SelectEditFrame(TEditFrame& EditFrame, TGeoEditDirections&) {
  const int Count = FCNCurve->Count();
  TCNPoint* Single = SingleSelectedPoint();
  if (Single != nullptr) {
    // What a dependent curve imposes is looked at first and returns at once, because it can be
    // narrower than this curve's own plane.
    const TDependentConstraint Held = FindDependentConstraint(Single);
    if (Held.Kind == TDependentConstraint::dcPlane) {
      const TMVector N = Held.Plane.Normal;
      // The comparison with zero is exact. A normal of (0, 0, 1) gives the XY frame, while (0.001,
      // 0, 1) is treated as a general plane and passed on in full.
      if (N.X == 0 && N.Y == 0)
        EditFrame.Direction = edXY;
      else if (N.Y == 0 && N.Z == 0)
        EditFrame.Direction = edYZ;
      else if (N.X == 0 && N.Z == 0)
        EditFrame.Direction = edZX;
      else {
        EditFrame.Direction = edPlane;
        EditFrame.Plane = Held.Plane;
      }
      return;
    }
    if (Held.Kind == TDependentConstraint::dcLine) {
      // The same exact test for a line: (0, 0, 1) becomes movement along Z, and a slanted
      // direction is handed over as a vector.
      const TMVector D = Held.Line.Direction;
      if (D.X == 0 && D.Y == 0)
        EditFrame.Direction = edZ;
      else if (D.Y == 0 && D.Z == 0)
        EditFrame.Direction = edX;
      else if (D.X == 0 && D.Z == 0)
        EditFrame.Direction = edY;
      else {
        EditFrame.Direction = edVector;
        EditFrame.Vector = D;
      }
      return;
    }
  }
  TCNPlaneConstraint* Plane = FCNCurve->Constraints().Plane();
  if (Plane == nullptr || Count == 0) return;
  const bool FirstAlone = Single != nullptr && Single == FCNCurve->First();
  switch (Plane->PlaneType()) {
  case ptX:
    if (!FirstAlone) EditFrame.Direction = edYZ;
    break;
  case ptY:
    if (!FirstAlone) EditFrame.Direction = edZX;
    break;
  case ptZ:
    if (!FirstAlone) EditFrame.Direction = edXY;
    break;
  default:
    // More than two selected points are held in the plane even when an end is among them; with one
    // or two, neither may be an end.
    if (SelectedPointCount() > 2 || (!FCNCurve->First()->Selected() && !FCNCurve->Last()->Selected())) {
      EditFrame.Direction = edPlane;
      EditFrame.Plane = Plane->Plane();
    }
    break;
  }
}

// ---------------------------------------------------------------------------------------------
// Held positions

TGeoCNCurve::TDependentConstraint TGeoCNCurve::FindDependentConstraint(TCNPoint* APoint) {
  // Looks for a dependent curve that lies in a plane and has a vertex following this point: moving
  // the point freely would pull that vertex out of its plane. The result stays unrestricted for
  // the first point, for a point that follows a curve itself and for a point without a node.
  TDependentConstraint Result;
  if (APoint == nullptr || CNCurveEditIsCurveReference(APoint) || !APoint->Node() || APoint == FCNCurve->First())
    return Result;
  TCNPlaneConstraint* OwnPlane = FCNCurve->Constraints().Plane();
  TCNReferences& Descendants = FCNCurve->Descendants();
  for (int I = 0; I < Descendants.Count(); ++I) {
    auto* Dependant = dynamic_cast<TCNCurve*>(Descendants.GetOwner(I));
    if (Dependant == nullptr) continue;
    TCNPlaneConstraint* Held = Dependant->Constraints().Plane();
    if (Held == nullptr) continue;
    const TMPlane HeldPlane = Held->Plane();
    const int Constraining = Held->ConstrainingPointIndex();
    for (int J = 0; J < Dependant->Count(); ++J) {
      // A link through the dependant's constraining vertex does not hold the point, so that index
      // is passed over.
      if (J == Constraining) continue;
      auto* Vertex = dynamic_cast<TCNPointIndexReference*>(Dependant->GetPoint(J));
      if (Vertex == nullptr || Vertex->ReferencedPoint() != APoint) continue;
      // Without a plane of its own the curve takes the first plane found, and later dependants are
      // not examined.
      if (OwnPlane == nullptr) {
        Result.Kind = TDependentConstraint::dcPlane;
        Result.Plane = HeldPlane;
        return Result;
      }
      const TMPlane Own = OwnPlane->Plane();
      // A plane parallel to the curve's own restricts nothing more: look on.
      if (Len(Cross(Own.Normal, HeldPlane.Normal)) > 0) {
        // Two planes leave a line. If the curve lies in Z = 5 and the dependant in X = 10, the
        // point can slide only along Y at X = 10, Z = 5. The test above guarantees that the planes
        // are not parallel, so the line exists.
        Result.Kind = TDependentConstraint::dcLine;
        Result.Line = IntersectionOfTwoPlanes(Own, HeldPlane);
        return Result;
      }
      // This leaves only the loop over the vertices; the search goes on with the next dependant.
      break;
    }
  }
  return Result;
}

// Moves the requested position to the nearest one allowed. A point held in the plane X = 10 and
// asked to go to (12, 3, 4) ends at (10, 3, 4), and an unrestricted point goes exactly where
// asked.
void TGeoCNCurve::SetConstrainedPosition(TCNPoint* APoint, const TMVector& APosition) {
  if (APoint == nullptr) return;
  const TDependentConstraint Held = FindDependentConstraint(APoint);
  TMVector At = APosition;
  if (Held.Kind == TDependentConstraint::dcPlane)
    At = ProjectPointOntoPlane(Held.Plane, APosition);
  else if (Held.Kind == TDependentConstraint::dcLine)
    At = PointOnLineClosestToPoint(Held.Line, APosition);
  APoint->SetPosition(At);
}

// ---------------------------------------------------------------------------------------------
// Dragging

void TGeoCNCurve::CollectLiveDescendants() {
  if (FLiveDescendants)
    FLiveDescendants->Clear();
  else
    FLiveDescendants = std::make_unique<TGeoCNList>();
  if (std::unique_ptr<TCNNodes> Nodes = GetAllNodes()) {
    for (int I = 0; I < Nodes->Count(); ++I) {
      TCNNode* Node = Nodes->GetNode(I);
      // The curve itself is left out, and so are nodes that do not depend on it.
      if (Node == nullptr || Node == FCNCurve.get() || !FCNCurve->IsDescendant(Node)) continue;
      TGeometry* Entity = EntityOfNode(Node);
      if (Entity == nullptr || Entity->Visible() != vmShow) continue;
      if (Entity->InheritsFrom(TGeoCNCurve::ClassInfo) || Entity->InheritsFrom(TGeoCNLofting::ClassInfo) ||
          CNCurveEditClassNamed(*Entity, CNCurveEditLoftGenerationClass))
        FLiveDescendants->Add(Entity);
    }
  }
  // An empty list is dropped, so after this call a non-null pointer means that there is at least
  // one entity in it.
  if (FLiveDescendants->Count() == 0) FLiveDescendants.reset();
}

// Records the starting positions and forgets the last query, so that a drag without any snap
// request links nothing at its end.
void TGeoCNCurve::BeginEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  FEditPoly = PointPositionPolyline();
  FQuery = CNCurveEditNoRelationship();
  CollectLiveDescendants();
}

// dWorld is the whole displacement since the drag began, so it is added to the recorded start and
// never to the current position. A point starting at X = 2 with displacements of 1 and then 3 goes
// to 3 and then to 5, not 6.
void TGeoCNCurve::DoEdit(const TPoint&, const TMVector&, const TMVector& dWorld, TShiftState, IGraphics&) {
  // Covers a drag whose start was not recorded: the present positions then serve as the start.
  if (!FEditPoly) FEditPoly = PointPositionPolyline();
  for (int I = 0; I < FCNCurve->Count() && I < FEditPoly->Count(); ++I) {
    TCNPoint* P = FCNCurve->GetPoint(I);
    if (!P->Selected()) continue;
    const TRPoint* Start = FEditPoly->GetPoint(I);
    SetConstrainedPosition(P, Add(TMVector{Start->X, Start->Y, Start->Z}, dWorld));
  }
  // A linked point takes its position from what it follows, so it needs a forced position to go
  // along with the drag. When the query finds no relationship, the force is taken off again.
  if (auto* Reference = dynamic_cast<TCNReferencePoint*>(FQuery.Point);
      Reference != nullptr && FCNCurve->Points().IndexOf(Reference) >= 0) {
    if (FQuery.RelationshipType == rtqNone)
      Reference->SetForcedPosition(false);
    else if (FSnap)
      Reference->ForcePosition(Add(FSnap->SelectedPointInitialPosition(), dWorld));
  }
  UpdatePoints();
}

void TGeoCNCurve::EndEdit(const TPoint&, const TMVector&, const TMVector& dWorld, TShiftState, IGraphics&) {
  // The index is -1 when the query has no point or its point is not in this curve, and both
  // branches below are then skipped.
  const int Index = FQuery.Point != nullptr ? FCNCurve->Points().IndexOf(FQuery.Point) : -1;
  bool Changed = false;
  if (Index >= 0 && FQuery.RelationshipType == rtqUnlink) {
    // The plain point stays where it was dropped, not where a refused candidate lay.
    TCNRelationshipQuery Unlink = FQuery;
    // The drop position is worked out as in DoEdit, from the recorded start plus the whole
    // displacement, so FEditPoly must still be there.
    if (FEditPoly && Index < FEditPoly->Count()) {
      const TRPoint* Start = FEditPoly->GetPoint(Index);
      Unlink.WorldPoint = Add(TMVector{Start->X, Start->Y, Start->Z}, dWorld);
    }
    Changed = ChangeRelationship(*FCNCurve, Unlink) != nullptr;
  } else if (Index >= 0 && CNCurveEditLinks(FQuery.RelationshipType) && FSnapEntity != nullptr &&
             FSnapEntity == EntityOfNode(FQuery.Node)) {
    // A link is made only if the snap landed on the entity of the queried node; when another
    // candidate won, the point stays unlinked.
    Changed = ChangeRelationship(*FCNCurve, FQuery) != nullptr;
  }
  FEditPoly.reset();
  FSnap.reset();
  FLiveDescendants.reset();
  FQuery = CNCurveEditNoRelationship();
  // DoEdit has already updated the points for the movement, so another update is needed only when
  // a link was made or removed.
  if (Changed) UpdatePoints();
}

// ---------------------------------------------------------------------------------------------
// Snapping

void TGeoCNCurve::CollectSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  // One query serves the whole drag, because DoEdit asks it for the initial position of the
  // selected point. EndEdit and EndAddPoint drop it, so the next operation starts with a new one.
  if (!FSnap) FSnap = NewSnapQuery(&ASnapInfo.View(), TCNSnapTypeOptions{});
  // The options follow the settings at every request.
  TCNSnapTypeOptions Options;
  const TGeometrySnapOptions& Settings = GeometrySettings().SnapOptions;
  if (Settings.Contains(stPoint)) Options.Include(stoPoint);
  if (Settings.Contains(stCurve)) Options.Include(stoBead);
  FSnap->SetSnapOptions(Options);
  FQuery = FSnap->SnapQuery(ASnapInfo.ScreenPoint(), ASnapInfo.WorldPoint());
  const TCNRelationshipTypeQuery Type = FQuery.RelationshipType;
  // These answers offer nothing to link to, so the ordinary candidates of the base class are used
  // instead.
  if (Type == rtqNone || Type == rtqUnlink || Type == rtqHeirarchyViolation) {
    TGeoDraggableCurve::CollectSnapInfo(ASnapInfo);
    return;
  }
  if (CNCurveEditIsReference(FQuery.Point)) {
    // A linked point leaves what it follows first: releasing the drag unlinks it.
    FQuery.RelationshipType = rtqUnlink;
    return;
  }
  // The network's own kinds answer to the point and curve switches, which the query applied.
  TGeometrySnapOptions Allowed = ASnapInfo.RequestedSnapOptions();
  if (Options.Contains(stoPoint)) Allowed.Include(stCrossnetPoint);
  if (Options.Contains(stoBead)) Allowed.Include(stCrossnetCurve);
  ASnapInfo.SetSnapOptions(Allowed);
  // EndEdit and InsertEditPoint look up the entity of the same node and compare it with
  // FSnapEntity before they link.
  TGeometry* Entity = EntityOfNode(FQuery.Node);
  if (Type == rtqParametricPoint || Type == rtqPoint)
    ASnapInfo.AddSnapPoint(FQuery.WorldPoint, stCrossnetPoint, Entity);
  else if (Type == rtqBead)
    ASnapInfo.AddSnapPoint(FQuery.WorldPoint, stCrossnetCurve, Entity);
  if (TCNPlaneConstraint* Plane = FCNCurve->Constraints().Plane()) ASnapInfo.SetConstraintPlane(Plane->Plane());
}

void TGeoCNCurve::CancelSnap() {
  TGeoDraggableCurve::CancelSnap();
  if (FSnap) FSnap->Clear();
  // Only the type is cleared. The query's point stays, because DoEdit still needs it to release a
  // forced position.
  FQuery.RelationshipType = rtqNone;
}

void TGeoCNCurve::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  // Network editors link through the network's own query instead.
  TGeometryObject* Editor = ASnapInfo.EditObject();
  if (dynamic_cast<TGeoCNCurve*>(Editor) != nullptr || dynamic_cast<TGeoCNCurveCreator*>(Editor) != nullptr ||
      dynamic_cast<TGeoCNTopologyPoint*>(Editor) != nullptr)
    return;
  const TGeometrySnapOptions Options = ASnapInfo.SnapOptions();
  if (Options.Contains(stCrossnetPoint))
    for (int I = 0; I < FCNCurve->Count(); ++I) {
      TCNPoint* P = FCNCurve->GetPoint(I);
      // Selected points are left out, as they may be the ones on the move. The candidate is
      // entered as an ordinary point although the network switch decides whether it is offered.
      if (!P->Selected()) ASnapInfo.AddSnapPoint(P->Position(), stPoint, this);
    }
  // A curve being edited does not offer itself as a target, and an empty one has no nearest point.
  if (!Options.Contains(stCrossnetCurve) || Editing() || FCNCurve->Count() == 0) return;
  IGraphics& View = ASnapInfo.View();
  TMVector Closest;
  NearestCurvePointToScreenPoint(ASnapInfo.ScreenPoint(), *FCNCurve, View, Closest);
  ASnapInfo.AddSnapPoint(Closest, stCurve, this);
  const TPoint S = View.WorldToScreen(Closest);
  const double DX = double(S.X - ASnapInfo.ScreenPoint().X), DY = double(S.Y - ASnapInfo.ScreenPoint().Y);
  // Plane crossings are worked out only when the pointer is near the curve on screen. Offsets of 3
  // and 4 make a distance of 5, which passes a limit of 10 and stops at a limit of 5.
  if (std::sqrt(DX * DX + DY * DY) >= ASnapInfo.MinSnapDistance() || !Options.Contains(stPlaneIntersection)) return;
  TMPlanes& Planes = ASnapInfo.IntersectionPlanes();
  for (int I = 0; I < Planes.Count(); ++I) {
    std::unique_ptr<TPolyline> Crossings = CurvePlaneIntersections(Planes.GetPlane(I), FCNCurve->Representation());
    for (int J = 0; Crossings && J < Crossings->Count(); ++J)
      ASnapInfo.AddSnapPoint(*Crossings->GetPoint(J), stPlaneIntersection, this);
  }
}

void TGeoCNCurve::SetCursor() {
  if (SnapToObject() && FSnap && FSnapEntity != nullptr && FQuery.RelationshipType != rtqNone && FViewer != nullptr &&
      (FState.Contains(gsMouseDown) || FState.Contains(gsAddingPoint))) {
    // A drag shows the cursor of the query's answer, while adding a point has one fixed link
    // cursor.
    const int Cursor = FState.Contains(gsMouseDown) ? FSnap->Cursor() : crLinkAdd;
    if (FViewer->Cursor() != Cursor) FViewer->SetCursor(Cursor);
    return;
  }
  TGeoDraggableCurve::SetCursor();
}

// ---------------------------------------------------------------------------------------------
// Deleting and adding points

void TGeoCNCurve::DeleteSelection() {
  // The update bracket has to be closed on every path, so the handler closes it before passing the
  // exception on.
  BeginUpdate({});
  try {
    ModifyUndo();
    // At least two points remain. If all four points of a curve are selected, two are deleted and
    // the loop stops with the others still selected.
    while (FCNCurve->Count() > 2) {
      int First = -1;
      // The search starts again from the front after each deletion, because deleting shifts the
      // indexes behind it.
      for (int I = 0; I < FCNCurve->Count() && First < 0; ++I)
        if (FCNCurve->GetPoint(I)->Selected()) First = I;
      if (First < 0) break;
      FCNCurve->Delete(First);
    }
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
  GeometryChange(true);
  UpdatePoints();
  Redraw();
}

// Segment 2 lies between points 2 and 3 and gives index 3. When no segment is found the index is
// -1, which drawing and inserting both ignore.
void TGeoCNCurve::GetAddIndex(const TPoint&, const TPoint& ScreenPoint, const TMVector&, IGraphics& View, int& Index) {
  int Segment = -1;
  TMVector Position{};
  FindPointInsertPosition(*FCNCurve, ScreenPoint, View, SnapToObject(), Segment, Position);
  // The flag tells AddPosition whether FAddWorldPoint belongs to the present pointer position or
  // is left from an earlier one.
  FHasAddWorldPoint = Segment >= 0;
  // The insertion goes between the ends of the segment found.
  Index = Segment >= 0 ? Segment + 1 : -1;
  if (FHasAddWorldPoint) FAddWorldPoint = Position;
}

TMVector TGeoCNCurve::AddPosition(const TMVector& World) const {
  // A point snapped onto another entity goes there; else where the curve or its plane was found.
  if (FSnapping || !FHasAddWorldPoint) return World;
  return FAddWorldPoint;
}

// With four points, index 0 draws only the line to point 0, index 4 only the line from point 3,
// and index 2 draws both.
void TGeoCNCurve::DrawAddFigure(int Index, const TMVector& World, IGraphics& View) {
  const int Count = FCNCurve->Count();
  if (Index > 0 && Index <= Count) View.Line(FCNCurve->GetPoint(Index - 1)->Position(), World);
  if (Index >= 0 && Index <= Count - 1) View.Line(FCNCurve->GetPoint(Index)->Position(), World);
  View.EditHandle(World.X, World.Y, World.Z, eiCircle);
}

void TGeoCNCurve::DrawAdd(int Index, const TPoint&, const TMVector& World, TShiftState, IGraphics& View) {
  if (Index < 0) return;
  View.SetLineColor(Colors().SelectColor());
  DrawAddFigure(Index, AddPosition(World), View);
  Draw(View);
}

// Repeats the figure of DrawAdd in the background colour, so it needs the same index and position
// to hit the same lines.
void TGeoCNCurve::UndrawAdd(int Index, const TPoint&, const TMVector& World, TShiftState, IGraphics& View) {
  if (Index < 0) return;
  View.SetLineColor(Colors().BackColor());
  DrawAddFigure(Index, AddPosition(World), View);
  // Erasing may have cut through the curve, so the curve is drawn again over it.
  Draw(View);
}

void TGeoCNCurve::EndAddPoint(int, const TPoint&, const TMVector&, TShiftState, IGraphics&) {
  FSnap.reset();
  FHasAddWorldPoint = false;
}

// Goes through AddPosition like the preview, so the point lands where it was shown.
void TGeoCNCurve::AddPoint(int Index, const TPoint&, const TMVector& World, TShiftState, IGraphics&) {
  InsertEditPoint(Index, AddPosition(World));
}

void TGeoCNCurve::InsertEditPoint(int Index, const TMVector& World) {
  if (Index < 0) return;
  // The undo state is taken before the first change to points or constraints.
  ModifyUndo();
  TCNCurve& Curve = *FCNCurve;
  const int Count = Curve.Count();
  // Only a hit on a point or a bead links an added point, and the snap must have landed on that
  // node's entity.
  const bool SnapLinked = FSnapEntity != nullptr &&
                          (FQuery.RelationshipType == rtqPoint || FQuery.RelationshipType == rtqBead) &&
                          FSnapEntity == EntityOfNode(FQuery.Node);
  // The new point, linked when it snapped onto the network; true when it was.
  auto Place = [&](int At) {
    // An index beyond the end is cut back to the count, which appends the point.
    TCNPoint* New = Curve.Insert(std::min(At, Curve.Count()), World);
    if (!SnapLinked) return false;
    // The query was made before this point existed, so a copy is directed at the new point and
    // FQuery itself is left as it was.
    TCNRelationshipQuery Link = FQuery;
    Link.Point = New;
    return ChangeRelationship(Curve, Link) != nullptr;
  };
  // Leaves alone the ends, points that already carry a point constraint and points that follow a
  // curve.
  auto Interpolate = [&Curve](int At) {
    if (CNCurveEditPointStatus(Curve, At) == csqCanApply && !CNCurveEditIsCurveReference(Curve.GetPoint(At)))
      TCNInterpolateConstraint::Class().AddConstraint(Curve, At);
  };
  auto Relax = [&Curve](int At, TCNTangentConstraintType AType) {
    if (TCNTangentConstraint::Class().StatusQuery(Curve, At) == csqCanApply &&
        !CNCurveEditIsCurveReference(Curve.GetPoint(At)))
      TCNTangentConstraint::AddConstraint(Curve, At, AType);
  };
  // The segment to be split runs from Index - 1 to Index, and a constraint on it has to be
  // replaced to suit the two new parts.
  if (Index > 0 && Index < Count - 1) {
    const int Before = Index - 1;
    if (TCNStraightConstraint::Class().StatusQuery(Curve, Before, Index) == csqAlready) {
      // A straight constraint belongs to this one pair of points and is removed before the pair is
      // separated. If it joined 2 and 3, the new point becomes 3 and the old 3 becomes 4, which is
      // why the far neighbour is addressed as Index + 1.
      TCNStraightConstraint::Class().DeleteConstraint(Curve, Before);
      const bool Linked = Place(Index);
      Interpolate(Before);
      Interpolate(Index + 1);
      if (!Linked) TCNInterpolateConstraint::Class().AddConstraint(Curve, Index);
    } else if (TCNBlendConstraint::Class().StatusQuery(Curve, Before, Index) == csqAlready) {
      // A blend is replaced in the same way, except that its two ends get relaxed tangents instead
      // of being interpolated.
      TCNBlendConstraint::Class().DeleteConstraint(Curve, Before);
      const bool Linked = Place(Index);
      Relax(Before, tcRelaxedIn);
      Relax(Index + 1, tcRelaxedOut);
      if (!Linked) TCNInterpolateConstraint::Class().AddConstraint(Curve, Index);
    } else if (CNCurveEditPointStatus(Curve, Before) == csqAlready && CNCurveEditPointStatus(Curve, Index) == csqAlready) {
      // Both neighbours carry point constraints, so an unlinked new point is interpolated as well.
      if (!Place(Index)) TCNInterpolateConstraint::Class().AddConstraint(Curve, Index);
    } else {
      Place(Index);
    }
  } else {
    Place(Index);
  }
  GeometryChange(false);
  Redraw();
  UpdatePoints();
}

// ---------------------------------------------------------------------------------------------
// Linking

bool TGeoCNCurve::LinkSelectedPoints() {
  // The indexes are noted first, because the loop needs the selection for itself and marks one
  // point at a time.
  std::vector<int> Remembered;
  for (int I = 0; I < FCNCurve->Count(); ++I)
    if (FCNCurve->GetPoint(I)->Selected()) Remembered.push_back(I);
  SelectNone();
  IGraphics* View = LinkView();
  bool Changed = false;
  // Going from the highest index down keeps the noted lower ones valid if linking a point alters
  // the curve behind them.
  for (auto It = Remembered.rbegin(); It != Remembered.rend(); ++It) {
    const int I = *It;
    if (I >= FCNCurve->Count()) continue;
    TCNPoint* P = FCNCurve->GetPoint(I);
    P->SetSelected(true);
    if (View != nullptr) {
      std::unique_ptr<TCNSnapQuery> Query = NewSnapQuery(View, TCNSnapTypeOptions{stoPoint, stoBead});
      const TMVector At = P->Position();
      const TCNRelationshipQuery Result = Query->SnapQuery(View->WorldToScreen(At), At);
      if (Result.RelationshipType == rtqPoint || Result.RelationshipType == rtqBead) {
        // One undo state covers all the links, taken just before the first; if nothing can be
        // linked, none is recorded.
        if (!Changed) ModifyUndo();
        // The call stands before the old flag on purpose: the other way round, the short circuit
        // would skip every link after the first success.
        Changed = ChangeRelationship(*FCNCurve, Result) != nullptr || Changed;
      }
    }
    // The point is fetched again by its index, because linking may have put another object in its
    // place.
    FCNCurve->GetPoint(I)->SetSelected(false);
  }
  if (Changed) {
    GeometryChange(true);
    Redraw();
  }
  UpdatePoints();
  return Changed;
}

// Plain points in the selection are passed over. Unlike LinkSelectedPoints, this records an undo
// state without first checking for a linked point, and it does not clear the selection.
void TGeoCNCurve::UnlinkSelectedPoints() {
  ModifyUndo();
  for (int I = FCNCurve->Count() - 1; I >= 0; --I) {
    TCNPoint* P = FCNCurve->GetPoint(I);
    if (P->Selected() && CNCurveEditIsReference(P)) FCNCurve->ResetPoint(I);
  }
  GeometryChange(true);
  Redraw();
  UpdatePoints();
}

// ---------------------------------------------------------------------------------------------
// Commands

bool TGeoCNCurve::EvaluatePointEditing(TCommand& ACommand) {
  using kernelscripting::IntParameter;
  using kernelscripting::VectorParameters;
  // True means that the command was recognised, even if it then failed; false leaves it to other
  // handlers.
  const bool Link = ACommand.Match("*.LinkPoint(i)", false);
  const bool Unlink = !Link && ACommand.Match("*.UnlinkPoint(i)", false);
  if (Link || Unlink) {
    TCommandComponent& Member = *ACommand.GetComponent(1);
    if (!Member.RangeCheck(int32_t{0}, static_cast<int32_t>(FCNCurve->Count() - 1), 0)) return true;
    const int Index = IntParameter(Member);
    // Linking needs a view to turn positions into screen points, so its absence is reported here
    // instead of returning a plain false.
    if (Link && LinkView() == nullptr) {
      ACommand.Error("LinkPoint needs the document's 3D view");
      return true;
    }
    // The command works on its own point: the selection is that point alone for the action.
    SelectNone();
    FCNCurve->GetPoint(Index)->SetSelected(true);
    if (Link) {
      ACommand.Return(LinkSelectedPoints());
    } else {
      UnlinkSelectedPoints();
      // Linking clears the selection by itself, unlinking does not; this brings both to the same
      // end state.
      SelectNone();
      ACommand.Return();
    }
    return true;
  }
  if (ACommand.Match("*.AddPoint(ifff)", true)) {
    TCommandComponent& Member = *ACommand.GetComponent(1);
    // The count itself is a valid index here: on five points, 5 appends a point, while LinkPoint
    // and UnlinkPoint accept at most 4.
    if (!Member.RangeCheck(int32_t{0}, static_cast<int32_t>(FCNCurve->Count()), 0)) return true;
    // No snap happened: the point is inserted unlinked, with the neighbours' constraints adjusted.
    FQuery = CNCurveEditNoRelationship();
    // A snap entity left from an earlier mouse operation must not link the scripted point.
    FSnapEntity = nullptr;
    InsertEditPoint(IntParameter(Member), VectorParameters(Member, 1));
    ACommand.Return();
    return true;
  }
  return false;
}

} // namespace hulvane
