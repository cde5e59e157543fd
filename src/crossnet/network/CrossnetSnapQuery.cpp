/*
 * Finds which curve vertex, curve position or topology point the selected point of the edited
 * curve could attach to under the cursor, and applies a chosen attachment. SnapQuery drives one
 * pass: BuildCandidates filters the network's nodes, Evaluate measures each on screen and in the
 * world, the list is sorted, and the leading entry is redirected to an existing follower and
 * checked for loops. The answer stays in FLastSnap and FUnSnap, which Cursor reads, so Cursor
 * describes the latest SnapQuery call. Changing the curve is a separate step: ChangeRelationship
 * takes an answer and replaces the point object.
 */
#include "crossnet/network/CrossnetSnapQuery.h"

#include <algorithm>
#include <cmath>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetParameters.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "foundation/VectorArithmetic.h"
#include "view3d/ViewCursors.h"

namespace hulvane {

namespace {

using namespace vecmath;

// Works in double throughout, so the squares of large pixel offsets cannot overflow as integers.
double SnapScreenDistance(const TPoint& A, const TPoint& B) {
  const double DX = double(A.X) - double(B.X);
  const double DY = double(A.Y) - double(B.Y);
  return std::sqrt(DX * DX + DY * DY);
}

// Copies the evaluated fields (from the screen point on) of a result into a candidate.
void SnapTakeResult(TCNRelationshipQuery& ATarget, const TCNRelationshipQuery& AResult) {
  // Node and Point are not copied: each result starts as a copy of its candidate, so both already
  // agree.
  ATarget.ScreenPoint = AResult.ScreenPoint;
  ATarget.WorldPoint = AResult.WorldPoint;
  ATarget.BeadAddress = AResult.BeadAddress;
  ATarget.PointIndex = AResult.PointIndex;
  ATarget.RelationshipType = AResult.RelationshipType;
  ATarget.WorldDistance = AResult.WorldDistance;
  ATarget.ScreenDistance = AResult.ScreenDistance;
}

// A curve among ANode's dependants that holds a vertex reference to vertex AIndex of ANode, with
// the index of that reference; nullptr when there is none.
TCNCurve* SnapFindVertexFollower(TCNNode& ANode, int AIndex, int& AFollowerIndex) {
  // Searches curve by curve and returns the first match, so with several followers the collection
  // order decides. AFollowerIndex is written only on success.
  TCNNodeList Dependants;
  ANode.CollectDescendants(Dependants, &TCNCurve::ClassInfo);
  for (int I = 0; I < Dependants.Count(); ++I) {
    auto* Curve = dynamic_cast<TCNCurve*>(Dependants.GetNode(I));
    if (Curve == nullptr) continue;
    for (int J = 0; J < Curve->Count(); ++J) {
      auto* Ref = dynamic_cast<TCNPointIndexReference*>(Curve->GetPoint(J));
      // One curve may follow several vertices, even of different hosts, so host and index must
      // both match.
      if (Ref != nullptr && Ref->ReferencedCurve() == &ANode && Ref->PointIndex() == AIndex) {
        AFollowerIndex = J;
        return Curve;
      }
    }
  }
  return nullptr;
}

// A curve among the topology point's dependants holding a parametric reference to it.
TCNCurve* SnapFindParametricFollower(TCNNode& ANode, int& AFollowerIndex) {
  // Same search as for vertices, but a topology point has no vertex index, so the referenced node
  // alone identifies the match.
  TCNNodeList Dependants;
  ANode.CollectDescendants(Dependants, &TCNCurve::ClassInfo);
  for (int I = 0; I < Dependants.Count(); ++I) {
    auto* Curve = dynamic_cast<TCNCurve*>(Dependants.GetNode(I));
    if (Curve == nullptr) continue;
    for (int J = 0; J < Curve->Count(); ++J) {
      auto* Ref = dynamic_cast<TCNParametricReferencePoint*>(Curve->GetPoint(J));
      if (Ref != nullptr && Ref->ReferencedPoint() == &ANode) {
        AFollowerIndex = J;
        return Curve;
      }
    }
  }
  return nullptr;
}

// Moves a vertex query to the reference that sits directly on the real vertex. Example: C[2]
// refers to B[5], which refers to the plain point A[1]. A query for C[2] steps to B[5] and stops
// there, because A[1] is no vertex reference. A query for A[1] itself goes to a curve already
// following it, if there is one, and otherwise stays. WorldPoint is left as it was.
void SnapResolveVertex(TCNCurveRepresentation* ACurve, TCNRelationshipQuery& Q) {
  auto* NodeCurve = dynamic_cast<TCNCurveRepresentation*>(Q.Node);
  if (NodeCurve != nullptr && Q.PointIndex >= 0 && Q.PointIndex < NodeCurve->Count()) {
    TCNPoint* P = NodeCurve->GetPoint(Q.PointIndex);
    int FollowerIndex = -1;
    TCNCurve* Follower = nullptr;
    // Compares the exact class, so only a plain point starts the follower search; points of
    // derived classes go to the chain walk below.
    if (&P->ClassType() == &TCNPoint::ClassInfo)
      Follower = SnapFindVertexFollower(*NodeCurve, Q.PointIndex, FollowerIndex);
    if (Follower != nullptr) {
      Q.Node = Follower;
      Q.PointIndex = FollowerIndex;
    } else {
      // A chain of vertex references cannot be longer than the number of its links; the bound
      // also stops a chain that loops through damaged references.
      for (int Step = 0; Step < 10000; ++Step) {
        auto* Ref = dynamic_cast<TCNPointIndexReference*>(P);
        if (Ref == nullptr) break;
        TCNPoint* Referenced = Ref->ReferencedPoint();
        if (dynamic_cast<TCNPointIndexReference*>(Referenced) == nullptr) break;
        TCNCurve* Host = Ref->ReferencedCurve();
        Q.Node = Host;
        Q.PointIndex = Ref->PointIndex();
        P = Referenced;
      }
    }
  }
  // Tested after the redirect, because Q.Node may now be a curve that the candidate filter never
  // saw, even ACurve itself when it already follows that vertex.
  if (Q.Node != nullptr && ACurve != nullptr && ACurve->IsDescendant(Q.Node)) Q.RelationshipType = rtqHeirarchyViolation;
}

} // namespace

// Type decides only between a vertex and a bead: a vertex at distance 10 precedes a bead at
// distance 2. Other pairings go by WorldDistance alone, and equal distances give 0.
int CompareRelationshipQueries(const TCNRelationshipQuery& A, const TCNRelationshipQuery& B) {
  if (A.RelationshipType == rtqPoint && B.RelationshipType == rtqBead) return -1;
  if (A.RelationshipType == rtqBead && B.RelationshipType == rtqPoint) return 1;
  if (A.WorldDistance < B.WorldDistance) return -1;
  if (A.WorldDistance > B.WorldDistance) return 1;
  return 0;
}

// Compares the host curve only, not the vertex index or bead address, so a different place on the
// same host also counts as already referenced. Parametric queries give false, and so does a null
// APoint.
bool IsAlreadyReferencing(TCNPoint* APoint, const TCNRelationshipQuery& AQuery) {
  auto* Ref = dynamic_cast<TCNCurveReferencePoint*>(APoint);
  if (Ref == nullptr) return false;
  if (AQuery.RelationshipType != rtqPoint && AQuery.RelationshipType != rtqBead) return false;
  return AQuery.Node != nullptr && AQuery.Node == Ref->ReferencedCurve();
}

// ---------------------------------------------------------------------------------------------

TCNSnapQuery::TCNSnapQuery(TCNCurveRepresentation* ACurve, IGraphics* AView, TCNSnapTypeOptions ASnapOptions)
    : FCurve(ACurve), FView(AView), FSnapOptions(ASnapOptions) {
  // Captured once at construction, so it keeps the position from before the drag. It is not set
  // here unless exactly one point is selected.
  if (TCNPoint* P = SelectedPoint()) FSelectedPointInitialPosition = P->Position();
}

TCNSnapQuery::~TCNSnapQuery() { Clear(); }

int TCNSnapQuery::NumSelectedPoints() const {
  int N = 0;
  if (FCurve == nullptr) return 0;
  for (int I = 0; I < FCurve->Count(); ++I) N += FCurve->GetPoint(I)->Selected();
  return N;
}

// Gives -1 for no selection and also for several selected points. A null FCurve counts as zero
// selected, so the loop below never dereferences it.
int TCNSnapQuery::SelectedPointIndex() const {
  if (NumSelectedPoints() != 1) return -1;
  for (int I = 0; I < FCurve->Count(); ++I)
    if (FCurve->GetPoint(I)->Selected()) return I;
  return -1;
}

TCNPoint* TCNSnapQuery::SelectedPoint() const {
  const int I = SelectedPointIndex();
  return I >= 0 ? FCurve->GetPoint(I) : nullptr;
}

// The list keeps ownership; the pointer dies at the next Clear, which BuildCandidates also calls.
PCNRelationshipQuery TCNSnapQuery::GetQuery(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[size_t(Index)].get();
}

// With several points selected no candidates are built and the answer is rtqNone. With none
// selected the answer carries a null Point, and ChangeRelationship returns nullptr for it until a
// caller fills that in.
TCNRelationshipQuery TCNSnapQuery::SnapQuery(const TPoint& Screen, const TMVector& World) {
  FUnSnap = false;
  // Only these three fields are reset. The others may still hold values of an earlier answer, so
  // check RelationshipType before using them.
  FLastSnap.RelationshipType = rtqNone;
  FLastSnap.Node = nullptr;
  FLastSnap.Point = nullptr;
  const int Selected = NumSelectedPoints();
  if (Selected == 0) {
    BuildCandidates(Screen, World);
    if (Count() > 0 && FList[0]->RelationshipType != rtqNone) FLastSnap = *FList[0];
  } else if (Selected == 1) {
    TCNPoint* P = SelectedPoint();
    BuildCandidates(Screen, World);
    // Tested before the general case: a point that already follows the leading candidate's curve
    // gets rtqNone, so it is neither linked again nor cut loose while the cursor stays near that
    // host.
    if (Count() > 0 && IsAlreadyReferencing(P, *FList[0])) {
      FLastSnap.Point = P;
    } else if (Count() > 0 && FList[0]->RelationshipType != rtqNone) {
      FLastSnap = *FList[0];
    } else if (P->InheritsFrom(TCNReferencePoint::ClassInfo)) {
      // A reference point with no candidate in reach is offered for release, at the cursor's own
      // position.
      FUnSnap = true;
      FLastSnap.RelationshipType = rtqUnlink;
      FLastSnap.Point = P;
      FLastSnap.ScreenPoint = Screen;
      FLastSnap.WorldPoint = World;
    }
  }
  // Runs last because it rewrites FLastSnap, possibly to rtqHeirarchyViolation; the entry in FList
  // keeps its first evaluation.
  ResolvePointReferenceHierarchy(FCurve, FLastSnap);
  return FLastSnap;
}

// Nodes that are out of reach stay in the list as rtqNone, so Count() above zero does not mean
// that a snap was found. Callers test the type of entry 0 as well.
void TCNSnapQuery::BuildCandidates(const TPoint& Screen, const TMVector& World) {
  Clear();
  if (FCurve == nullptr || FCurve->Manager() == nullptr) return;
  std::unique_ptr<TCNNodes> Nodes = FCurve->Manager()->GetAllNodes();
  TCNPoint* Selected = SelectedPoint();
  for (int I = 0; Nodes != nullptr && I < Nodes->Count(); ++I) {
    TCNNode* Node = Nodes->GetNode(I);
    if (Node == nullptr) continue;
    if (!Node->InheritsFrom(TCNCurve::ClassInfo) && !Node->InheritsFrom(TCNTopologyPoint::ClassInfo)) continue;
    // The edited curve itself and every curve depending on it would close a loop.
    if (FCurve->IsDescendant(Node)) continue;
    // Without a handler, or when the handler leaves the flag alone, the node is allowed.
    bool Allow = true;
    if (FValidateSnap) FValidateSnap(this, Node, Allow);
    if (!Allow) continue;
    auto Q = std::make_unique<TCNRelationshipQuery>();
    Q->Node = Node;
    Q->Point = Selected;
    FList.push_back(std::move(Q));
  }
  for (auto& Q : FList) Evaluate(*Q, Screen, World);
  // A failed candidate still has the largest double as its WorldDistance, which places it behind
  // one with a measured distance. The stable sort keeps ties in node order.
  std::stable_sort(FList.begin(), FList.end(),
                   [](const auto& A, const auto& B) { return CompareRelationshipQueries(*A, *B) < 0; });
}

// Fills APlane only when it returns true.
bool TCNSnapQuery::PlaneTestApplies(TMPlane& APlane) const {
  auto* Curve = dynamic_cast<TCNCurve*>(FCurve);
  if (Curve == nullptr) return false;
  TCNPlaneConstraint* PlaneC = Curve->Constraints().Plane();
  if (PlaneC == nullptr || PlaneC->PlaneType() == ptNone) return false;
  // Point 0 is exempt from the plane test. An index of -1, for no selection or several, is not
  // exempt.
  if (SelectedPointIndex() == 0) return false;
  APlane = PlaneC->Plane();
  return true;
}

// R is Evaluate's scratch copy, so fields written before an rtqNone return are thrown away.
TCNRelationshipTypeQuery TCNSnapQuery::BeadResult(TCNRelationshipQuery& R, const TPoint& Screen, const TMVector& World) {
  auto* Node = dynamic_cast<TCNCurve*>(R.Node);
  if (Node == nullptr || FView == nullptr) return rtqNone;
  TCNBeadAddress Address = NullBeadAddress;
  TMVector Closest;
  Node->NearestBeadAddressToLine(FView->MouseRay(Screen), Address, Closest);
  if (!IsValidBeadAddress(Address)) return rtqNone;
  R.WorldPoint = Node->F(Address);
  R.ScreenPoint = FView->WorldToScreen(R.WorldPoint);
  R.WorldDistance = Len(Sub(World, R.WorldPoint));
  R.ScreenDistance = SnapScreenDistance(Screen, R.ScreenPoint);
  // The limit is exclusive: a distance of exactly 30 pixels is already out of reach.
  if (R.ScreenDistance >= SnapRadius) return rtqNone;
  R.BeadAddress = Address;
  TMPlane Plane;
  if (PlaneTestApplies(Plane)) {
    // A curve held in a plane can meet the host only where the host crosses that plane, so the
    // crossing replaces the address and world point found under the cursor. The distances remain
    // those of the cursor hit.
    const TCNBeadAddress Crossing = Node->TCNCurveRepresentation::F(Plane, World);
    if (!IsValidBeadAddress(Crossing)) return rtqNone;
    R.BeadAddress = Crossing;
    R.WorldPoint = Node->F(Crossing);
  }
  return rtqBead;
}

// For a curve, finds the vertex nearest on screen and only then applies the radius, so one vertex
// at most is offered per curve. A topology point has a single position and is tested directly.
TCNRelationshipTypeQuery TCNSnapQuery::PointResult(TCNRelationshipQuery& R, const TPoint& Screen, const TMVector& World) {
  if (FView == nullptr) return rtqNone;
  TMPlane Plane;
  const bool PlaneTest = PlaneTestApplies(Plane);
  if (auto* Node = dynamic_cast<TCNCurve*>(R.Node)) {
    int Best = -1;
    double BestDistance = 0;
    TPoint BestScreen;
    for (int I = 0; I < Node->Count(); ++I) {
      TCNPoint* P = Node->GetPoint(I);
      if (!P->Node()) continue;
      const TPoint S = FView->WorldToScreen(P->Position());
      const double D = SnapScreenDistance(Screen, S);
      // The strict comparison keeps the lower index when two vertices project to the same
      // distance.
      if (Best < 0 || D < BestDistance) {
        Best = I;
        BestDistance = D;
        BestScreen = S;
      }
    }
    if (Best < 0) return rtqNone;
    R.WorldPoint = Node->GetPoint(Best)->Position();
    R.ScreenPoint = BestScreen;
    R.WorldDistance = Len(Sub(World, R.WorldPoint));
    R.ScreenDistance = BestDistance;
    if (R.ScreenDistance >= SnapRadius) return rtqNone;
    if (PlaneTest) {
      const TCNBeadAddress Crossing = Node->TCNCurveRepresentation::F(Plane, World);
      if (!IsValidBeadAddress(Crossing)) return rtqNone;
      if (std::fabs(DistanceFromPointToPlane(Plane, Node->F(Crossing))) >= PlaneTolerance) return rtqNone;
    }
    R.PointIndex = Best;
    return rtqPoint;
  }
  if (auto* Topology = dynamic_cast<TCNTopologyPoint*>(R.Node)) {
    R.WorldPoint = Topology->Position();
    R.ScreenPoint = FView->WorldToScreen(R.WorldPoint);
    R.WorldDistance = Len(Sub(World, R.WorldPoint));
    R.ScreenDistance = SnapScreenDistance(Screen, R.ScreenPoint);
    if (R.ScreenDistance >= SnapRadius) return rtqNone;
    // The topology point cannot be moved into the plane, so it must already lie within
    // PlaneTolerance of it.
    if (PlaneTest && std::fabs(DistanceFromPointToPlane(Plane, R.WorldPoint)) >= PlaneTolerance) return rtqNone;
    return rtqParametricPoint;
  }
  return rtqNone;
}

// Tries both kinds on separate copies, so a failed attempt leaves AQuery at its defaults. A point
// result wins over a bead on the same node, even if the bead is nearer.
void TCNSnapQuery::Evaluate(TCNRelationshipQuery& AQuery, const TPoint& Screen, const TMVector& World) {
  TCNRelationshipQuery Bead = AQuery;
  TCNRelationshipQuery Point = AQuery;
  const bool WithBead = FSnapOptions.Contains(stoBead);
  const bool WithPoint = FSnapOptions.Contains(stoPoint);
  Bead.RelationshipType = WithBead ? BeadResult(Bead, Screen, World) : rtqNone;
  if (Bead.RelationshipType == rtqNone && !WithPoint) return;
  Point.RelationshipType = WithPoint ? PointResult(Point, Screen, World) : rtqNone;
  if (Point.RelationshipType == rtqParametricPoint || Point.RelationshipType == rtqPoint)
    SnapTakeResult(AQuery, Point);
  else if (WithBead && Bead.RelationshipType != rtqNone)
    SnapTakeResult(AQuery, Bead);
}

// The unlink flag is checked first, because an rtqUnlink answer would otherwise fall through to
// the link cursor.
int TCNSnapQuery::Cursor() const {
  if (FUnSnap) return crUnlink;
  TCNPoint* P = SelectedPoint();
  // P is null when several points are selected; IsAlreadyReferencing then returns false.
  if (NumSelectedPoints() > 0 && Count() > 0 && IsAlreadyReferencing(P, *FList[0])) return crDefault;
  if (FLastSnap.RelationshipType == rtqHeirarchyViolation || FLastSnap.RelationshipType == rtqNone) return crDefault;
  return crLink;
}

void TCNSnapQuery::ResolvePointReferenceHierarchy(TCNCurveRepresentation* ACurve, TCNRelationshipQuery& QueryResult) {
  if (QueryResult.RelationshipType == rtqPoint) {
    SnapResolveVertex(ACurve, QueryResult);
  } else if (QueryResult.RelationshipType == rtqParametricPoint) {
    if (QueryResult.Node != nullptr) {
      int FollowerIndex = -1;
      // Example: if point 0 of curve B already follows the topology point, the query becomes
      // vertex 0 of B. The type changes too, so that ChangeRelationship builds a vertex reference
      // rather than a second parametric one.
      if (TCNCurve* Follower = SnapFindParametricFollower(*QueryResult.Node, FollowerIndex)) {
        QueryResult.Node = Follower;
        QueryResult.PointIndex = FollowerIndex;
        QueryResult.RelationshipType = rtqPoint;
        SnapResolveVertex(ACurve, QueryResult);
        return;
      }
    }
    // Reached only without a follower; the redirected case had its loop check inside
    // SnapResolveVertex.
    if (QueryResult.Node != nullptr && ACurve != nullptr && ACurve->IsDescendant(QueryResult.Node))
      QueryResult.RelationshipType = rtqHeirarchyViolation;
  }
}

// ---------------------------------------------------------------------------------------------

TCNRelationshipQuery TCNRelationshipQueries::GetQuery(int Index) const {
  // Returns a copy, unlike TCNSnapQuery::GetQuery, so editing the result does not alter the list.
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return *FList[size_t(Index)];
}

void TCNRelationshipQueries::Add(const TCNRelationshipQuery& AQuery) {
  FList.push_back(std::make_unique<TCNRelationshipQuery>(AQuery));
}

// This is the first entry in list order, which is the best one only after Sort.
TCNRelationshipQuery TCNRelationshipQueries::First() const {
  if (FList.empty()) return TCNRelationshipQuery{};
  return *FList.front();
}

void TCNRelationshipQueries::Sort() {
  std::stable_sort(FList.begin(), FList.end(),
                   [](const auto& A, const auto& B) { return CompareRelationshipQueries(*A, *B) < 0; });
}

// ---------------------------------------------------------------------------------------------

TCNPoint* ChangeRelationship(TCNCurve& ACurve, const TCNRelationshipQuery& AQuery) {
  // Each nullptr return in this function comes before the curve is modified, so a refused query
  // leaves it as it was.
  if (AQuery.Point == nullptr) return nullptr;
  const int Index = ACurve.Points().IndexOf(AQuery.Point);
  if (Index < 0) return nullptr;
  std::unique_ptr<TCNPoint> New;
  switch (AQuery.RelationshipType) {
  case rtqParametricPoint: {
    auto* Topology = dynamic_cast<TCNTopologyPoint*>(AQuery.Node);
    if (Topology == nullptr) return nullptr;
    auto P = std::make_unique<TCNParametricReferencePoint>(&ACurve);
    P->SetPosition(AQuery.WorldPoint);
    P->SetReferencedPoint(Topology);
    New = std::move(P);
    break;
  }
  case rtqPoint: {
    auto* Host = dynamic_cast<TCNCurve*>(AQuery.Node);
    if (Host == nullptr) return nullptr;
    auto P = std::make_unique<TCNPointIndexReference>(&ACurve);
    P->SetPosition(AQuery.WorldPoint);
    P->SetReferencedCurve(Host);
    P->SetPointIndex(AQuery.PointIndex);
    New = std::move(P);
    break;
  }
  case rtqBead: {
    auto* Host = dynamic_cast<TCNCurve*>(AQuery.Node);
    if (Host == nullptr) return nullptr;
    auto P = std::make_unique<TCNBead>(&ACurve);
    P->SetPosition(AQuery.WorldPoint);
    P->SetReferencedCurve(Host);
    P->SetBeadAddress(AQuery.BeadAddress);
    New = std::move(P);
    break;
  }
  case rtqUnlink: {
    ACurve.ResetPoint(Index);
    // Fetched again by index, because ResetPoint may have put another object in that place.
    TCNPoint* Plain = ACurve.GetPoint(Index);
    Plain->SetPosition(AQuery.WorldPoint);
    ACurve.SetStatus(csUpdateSegments);
    return Plain;
  }
  default:
    return nullptr;
  }
  // Taken before the move below, which leaves New empty.
  TCNPoint* Raw = New.get();
  std::unique_ptr<TCNCurveElement> Freed = ACurve.Points().Replace(AQuery.Point, std::move(New));
  // Destroys what Replace handed back before the new point is updated. Treat AQuery.Point as
  // dangling from here on and use the returned pointer.
  Freed.reset();
  Raw->Update();
  ACurve.SetStatus(csUpdateSegments);
  return Raw;
}

} // namespace hulvane
