/*
 * Carries a move of the manifold's points back into the network curves. RepairTransformedCurves
 * gathers the points held by vertices, edges and faces into one list a curve, orders the curves so
 * that hosts come before the curves that lean on them, and then handles them in that order. A
 * curve with a plane constraint has its plane placed anew, is cut with the curves before it, and
 * has those crossings matched to its own points. What is to happen to a point is first noted in
 * its update state; the network is changed mainly at the end of each curve's turn, when the noted
 * states are applied.
 */
#include "transform/crossnet/CFTCurves.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetPoints.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/network/CrossnetSnapQuery.h"
#include "foundation/Exception.h"
#include "transform/crossnet/CFTPoints.h"
#include "transform/crossnet/CFTTopology.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

// Distance within which a point counts as lying on a plane or as coinciding with a node of another
// curve.
constexpr double NodeTolerance = 0.005;

// These casts accept null and answer null for it, so the result of Topology() can be passed in
// without a test first.
TCFTVertex* AsVertex(TManifoldObject* A) {
  return A && A->InheritsFrom(TCFTVertex::ClassInfo) ? static_cast<TCFTVertex*>(A) : nullptr;
}
TCFTEdge* AsEdge(TManifoldObject* A) {
  return A && A->InheritsFrom(TCFTEdge::ClassInfo) ? static_cast<TCFTEdge*>(A) : nullptr;
}
TCFTFace* AsFace(TManifoldObject* A) {
  return A && A->InheritsFrom(TCFTFace::ClassInfo) ? static_cast<TCFTFace*>(A) : nullptr;
}

// Null for a null object or one of another kind; the callers then create or delete nothing.
TCFTPoints* PointListOf(TManifoldObject* ATopology) {
  if (TCFTVertex* V = AsVertex(ATopology)) return &V->Points();
  if (TCFTEdge* E = AsEdge(ATopology)) return &E->Points();
  if (TCFTFace* F = AsFace(ATopology)) return &F->Points();
  return nullptr;
}

std::string Format3(double X, double Y, double Z) {
  char Buffer[128];
  std::snprintf(Buffer, sizeof Buffer, "(%0.3f, %0.3f, %0.3f)", X, Y, Z);
  return Buffer;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Crossings

std::vector<TCFTCrossing> CurveCrossings(TCNCurve& ACurve, const TMPlane& APlane) {
  // The crossings come out in the order of the polyline. Callers use a position in this list as
  // the identity of a crossing, so two indices may be compared when they were found in the same
  // list.
  std::vector<TCFTCrossing> Result;
  const TPolyline& Line = ACurve.Representation();
  for (int I = 0; I + 1 < Line.Count(); ++I) {
    const TRPoint& P1 = *Line.GetPoint(I);
    const TRPoint& P2 = *Line.GetPoint(I + 1);
    const TMVector V1{P1.X, P1.Y, P1.Z};
    const TMVector V2{P2.X, P2.Y, P2.Z};
    const int S1 = SideOfPlane(APlane, V1, 1e-9);
    const int S2 = SideOfPlane(APlane, V2, 1e-9);
    // A piece that lies in the plane has side 0 at both ends and adds no crossing.
    if (S1 == S2) continue;
    // A polyline point on the plane ends one piece and starts the next: one crossing, not two.
    if (S1 == 0 && I > 0) continue;
    const double D1 = DotProduct(APlane.Normal, V1) - APlane.Offset;
    const double D2 = DotProduct(APlane.Normal, V2) - APlane.Offset;
    // The distances to the plane give the fraction along the piece: with 2 at the start and -6 at
    // the end, F = 2 / 8 = 0.25. Equal distances would divide by zero, so they yield the start
    // point.
    const double F = std::fabs(D1 - D2) < 1e-300 ? 0 : D1 / (D1 - D2);
    TMVector Position{V1.X + F * (V2.X - V1.X), V1.Y + F * (V2.Y - V1.Y), V1.Z + F * (V2.Z - V1.Z)};
    TCNBeadAddress Bead = MakeBeadAddress(P1.N, P1.R + F * (P2.R - P1.R));
    // Past the middle of a piece that spans two segments the address takes the segment of the
    // nearer end. The parameter is the same in both forms: from 3.8 to 4.2 with F = 0.75, 3.8 +
    // 0.3 and 4.2 - 0.1 both give 4.1.
    if (P2.N != P1.N && F > 0.5) Bead = MakeBeadAddress(P2.N, P2.R - (1 - F) * (P2.R - P1.R));
    ACurve.RangeBeadAddress(Bead);
    // The polyline's crossing is refined onto the curve itself.
    TMVector Refined = ACurve.F(Bead);
    TCNBeadAddress RefinedBead = Bead;
    // The refined address counts when the call returns false and the address is valid. Position is
    // then evaluated from that address so that the two agree; otherwise the interpolated pair
    // stays.
    if (!ACurve.F(APlane, Refined, RefinedBead) && IsValidBeadAddress(RefinedBead)) {
      Position = ACurve.F(RefinedBead);
      Bead = RefinedBead;
    }
    Result.push_back({Position, Bead});
  }
  return Result;
}

// Returns -1 for an empty list, and the earlier crossing when two are equally near.
int NearestCrossing(const std::vector<TCFTCrossing>& ACrossings, const TMVector& APosition) {
  int Result = -1;
  double Best = std::numeric_limits<double>::max();
  for (size_t I = 0; I < ACrossings.size(); ++I) {
    const double D = DistanceBetweenPoints(ACrossings[I].Position, APosition);
    if (D < Best) {
      Best = D;
      Result = static_cast<int>(I);
    }
  }
  return Result;
}

// ---------------------------------------------------------------------------------------------
// TCFTUpdateState

bool TCFTUpdateState::SameState(const TCFTUpdateState& AUpdateState) const {
  // Two updates agree when they would make the same link: the same node for rcPoint, or the same
  // segment with parameters less than 1e-4 apart for rcBead, so 0.50000 and 0.50005 match. Updates
  // that make no link, such as rcUpdate and rcDelete, do not match even when they are alike.
  if (Change != AUpdateState.Change || Curve != AUpdateState.Curve) return false;
  if (Change == rcPoint) return Point == AUpdateState.Point;
  if (Change == rcBead)
    return Bead.SegmentIndex == AUpdateState.Bead.SegmentIndex && std::fabs(Bead.T - AUpdateState.Bead.T) < 1e-4;
  return false;
}

// ---------------------------------------------------------------------------------------------
// TCFTCurvePoint

void TCFTCurvePoint::Assign(const TCFTCurvePoint& APoint) {
  // The topology and curve points are shared with the source, while the update state is copied
  // into a record of this point's own, so later changes to one do not reach the other. FFixed
  // keeps its value.
  FTopologyPoint = APoint.FTopologyPoint;
  FCurvePoint = APoint.FCurvePoint;
  FCurveBead = APoint.FCurveBead;
  if (APoint.FUpdateState)
    UpdateState().Assign(*APoint.FUpdateState);
  else
    FUpdateState.reset();
}

// A crossing that has no network point yet answers -1, which sorts it ahead of the real points in
// SortIndex.
int TCFTCurvePoint::Index() const { return FCurvePoint ? FCurvePoint->Index() : -1; }

// A pending update outranks the topology point. Once there is one, this and TransformedPosition
// return the same place; before that they give the topology point's old and new position.
TMVector TCFTCurvePoint::Position() const {
  if (FUpdateState) return FUpdateState->Position;
  if (FTopologyPoint) return FTopologyPoint->Position();
  return {0, 0, 0};
}

TMVector TCFTCurvePoint::TransformedPosition() const {
  if (FUpdateState) return FUpdateState->Position;
  if (FTopologyPoint) return FTopologyPoint->NewPosition();
  return {0, 0, 0};
}

// Here the topology point comes first and the update state second, the reverse of Position: a
// point that is about to be relinked still reports where it is attached now.
TManifoldObject* TCFTCurvePoint::Topology() const {
  if (FTopologyPoint) return FTopologyPoint->Topology();
  if (FUpdateState) return FUpdateState->Topology;
  return nullptr;
}

// Creates the record on first use, and from then on Position and TransformedPosition read from it.
// Code that just wants to look must ask HasUpdateState first, or it changes where the point
// appears to be.
TCFTUpdateState& TCFTCurvePoint::UpdateState() {
  if (!FUpdateState) FUpdateState = std::make_unique<TCFTUpdateState>();
  return *FUpdateState;
}

// Tests whether the link of APoint still fits the plane. 1 means that it can stay, 2 that the
// referenced node has left the plane but the host still crosses it at the same crossing, so the
// link can become a bead there, and 0 that it no longer fits.
int TCFTCurvePoint::ValidateConnection(TCFTCurvePoint& APoint, const TMPlane& APlane) {
  auto* Reference = dynamic_cast<TCNCurveReferencePoint*>(APoint.FCurvePoint);
  if (!Reference) throw Exception("TCFTCurvePoint.ValidateConnection - Point is not a reference point");
  TCNCurve* Host = Reference->ReferencedCurve();
  if (auto* Bead = dynamic_cast<TCNBead*>(Reference)) {
    (void)Bead;
    // For a bead it is enough that the host crosses the plane at all, since a bead can slide along
    // its host to the crossing.
    return Host && NearestCrossing(CurveCrossings(*Host, APlane), Reference->Position()) >= 0 ? 1 : 0;
  }
  auto* IndexReference = static_cast<TCNPointIndexReference*>(Reference);
  TCNPoint* Referenced = IndexReference->ReferencedPoint();
  if (Referenced && std::fabs(DistanceFromPointToPlane(APlane, Referenced->Position())) <= NodeTolerance) return 1;
  if (!Host) return 0;
  const std::vector<TCFTCrossing> Crossings = CurveCrossings(*Host, APlane);
  // Both indices refer to the same crossing list. Equal indices mean that the point's own position
  // and the reference's position after its update lead to the same crossing, even if the two
  // positions differ.
  const int R1 = NearestCrossing(Crossings, APoint.Position());
  Reference->Update();
  const int R2 = NearestCrossing(Crossings, Reference->Position());
  return R1 == R2 ? 2 : 0;
}

// Notes a new bead for a point on an edge. If its edge still meets the plane the point stays on
// that edge; otherwise the search goes round the loop of the face to the first edge that does.
// Nothing in the network is relinked here: ApplyUpdate does that later from the update state.
void TCFTCurvePoint::UpdateAlongFaceEdge(TCFTFace* AFace, const TMPlane& APlane) {
  TCFTEdge* Edge = AsEdge(Topology());
  if (!Edge) throw Exception("TCFTCurvePoint.UpdateAlongFaceEdge - Point does not lie on a edge");
  TFin* StartFin = Edge->Fin1() && Edge->Fin1()->Face() == AFace ? Edge->Fin1() : Edge->Fin2();
  // Without a curve or a valid address the point keeps the state it had. Topology is recorded
  // along with the bead because CreateTopologyPoint later uses it to choose the list for the new
  // point.
  auto SetBead = [this](TCNCurve* ACurve, TCFTEdge* AEdge, const TMPlane& P, const TMVector& Near) {
    if (!ACurve) return;
    const TCNBeadAddress Bead = ACurve->F(P, Near);
    if (!IsValidBeadAddress(Bead)) return;
    TCFTUpdateState& U = UpdateState();
    U.Change = rcBead;
    U.Curve = ACurve;
    U.Bead = Bead;
    U.Position = ACurve->F(Bead);
    U.Topology = AEdge;
  };
  if (Edge->IntersectsPlane(APlane)) {
    auto* IndexReference = dynamic_cast<TCNPointIndexReference*>(FCurvePoint);
    if (!IndexReference) return;
    const int V = ValidateConnection(*this, APlane);
    // A link that still fits (1) is left alone. A link that fails moves to the curve of the edge,
    // unless it refers to that curve already, and a link that can slide (2) becomes a bead on the
    // curve it already refers to.
    if (V == 0 && IndexReference->ReferencedCurve() != Edge->CNCurve())
      SetBead(Edge->CNCurve(), Edge, APlane, FCurvePoint->Position());
    else if (V == 2)
      SetBead(IndexReference->ReferencedCurve(), Edge, APlane, FCurvePoint->Position());
    return;
  }
  if (!StartFin) return;
  TVertex* StartVertex = StartFin->Vertex();
  TVertex* OtherVertex = Edge->Fin1() == StartFin ? Edge->Fin2()->Vertex() : Edge->Fin1()->Vertex();
  auto Signed = [&APlane](TVertex* V) {
    auto* CV = static_cast<TCFTVertex*>(V);
    return CV ? DotProduct(APlane.Normal, CV->Position()) - APlane.Offset : 0.0;
  };
  // The walk takes Next when StartFin's own vertex is nearer the plane than the other vertex of
  // the edge, and Last otherwise. With distances 0.2 and 1.5 it goes forwards.
  const bool Forwards = std::fabs(Signed(OtherVertex)) > std::fabs(Signed(StartVertex));
  // The walk ends back at StartFin. If no edge of the loop meets the plane, the point is left
  // unchanged.
  for (TFin* Fin = Forwards ? StartFin->Next() : StartFin->Last(); Fin && Fin != StartFin;
       Fin = Forwards ? Fin->Next() : Fin->Last()) {
    TCFTEdge* E = AsEdge(Fin->Edge());
    if (E && E->IntersectsPlane(APlane)) {
      SetBead(E->CNCurve(), E, APlane, FCurvePoint ? FCurvePoint->Position() : Position());
      return;
    }
  }
}

// Needs an update state and no topology point, so DeleteTopologyPoint has to run first when the
// point had one. FCurvePoint must already be the final network point, because the new topology
// point is built from it.
void TCFTCurvePoint::CreateTopologyPoint() {
  if (FTopologyPoint) throw Exception("TCFTCurvePoint.CreateTopologyPoint - Topology Point already exists");
  if (!FUpdateState)
    throw Exception("TCFTCurvePoint.CreateTopologyPoint - Attempting to create a new Topology point but no update "
                    "information exists");
  TCFTPoints* List = PointListOf(FUpdateState->Topology);
  // A crossing for which FindTopology found nothing remains without a topology point.
  if (!List) return;
  FTopologyPoint = List->Add(std::make_unique<TCFTPoint>(FCurvePoint, FUpdateState->Topology));
}

// Removes the topology point from its list just when it belongs to AOwnCurve. One borrowed from
// another curve, as BuildCurvesFromTopology hands out for references, is merely let go, since that
// curve still uses it.
bool TCFTCurvePoint::DeleteTopologyPoint(TCNCurve* AOwnCurve) {
  if (FTopologyPoint && FTopologyPoint->Curve() == AOwnCurve) {
    TManifoldObject* Topology = FTopologyPoint->Topology();
    if (AsVertex(Topology)) {
      // The curve's own absolute point at a vertex carries that vertex, so removing it is an
      // error; a reference there can be dropped.
      if (!dynamic_cast<TCNReferencePoint*>(FCurvePoint))
        throw Exception("TCFTCurvePoint.DeleteTopologyPoint - Attempting to delete an owned topology point at a vertex");
      AsVertex(Topology)->Points().Delete(FTopologyPoint);
    } else if (TCFTPoints* List = PointListOf(Topology)) {
      List->Delete(FTopologyPoint);
    }
  }
  // The pointer may now refer to a deleted point, and CreateTopologyPoint insists on null.
  FTopologyPoint = nullptr;
  return false;
}

// ---------------------------------------------------------------------------------------------
// TCFTCurve

TCFTCurve::TCFTCurve(TCNCurve* ACurve, TCFTCurves* ACurves) : FCurves(ACurves), FCNCurve(ACurve) {}

TManifold* TCFTCurve::Manifold() const { return FCurves ? FCurves->Manifold() : nullptr; }

bool TCFTCurve::HasPlaneConstraint() const { return FCNCurve && FCNCurve->Constraints().IsPlane(); }

// Frees the entry of this list; the topology point and the network point it refers to are
// untouched.
void TCFTCurve::Delete(int Index) { FList.erase(FList.begin() + Index); }

void TCFTCurve::Reverse() { std::reverse(FList.begin(), FList.end()); }

void TCFTCurve::Add(TCFTPoint* APoint) {
  if (!APoint || !APoint->Point()) return;
  TCNPoint* Own = nullptr;
  // A topology point may stand for a point of another curve. This curve's own point at the same
  // position then takes its place, and without one the point is not added.
  if (APoint->Point()->Curve() == FCNCurve) {
    Own = APoint->Point();
  } else {
    for (int I = 0; I < FCNCurve->Count() && !Own; ++I)
      if (SameVector(FCNCurve->GetPoint(I)->Position(), APoint->Point()->Position())) Own = FCNCurve->GetPoint(I);
  }
  if (!Own) return;
  auto P = std::make_unique<TCFTCurvePoint>();
  P->FTopologyPoint = APoint;
  P->FCurvePoint = Own;
  P->FCurveBead = FCNCurve->F(Own->Index());
  FList.push_back(std::move(P));
}

void TCFTCurve::Insert(int AIndex, TCFTPoint* ACFTPoint, TCNPoint* ACNPoint) {
  auto P = std::make_unique<TCFTCurvePoint>();
  P->FTopologyPoint = ACFTPoint;
  P->FCurvePoint = ACNPoint;
  P->FCurveBead = FCNCurve->F(ACNPoint->Index());
  // An index past the end appends and a negative one goes to the front.
  AIndex = std::clamp(AIndex, 0, Count());
  FList.insert(FList.begin() + AIndex, std::move(P));
}

// Adds a point that has no topology. Its update to its present position makes ApplyUpdate leave it
// where it is, and FFixed keeps Merge from matching, projecting or deleting it.
void TCFTCurve::InsertFixed(int AIndex, TCNPoint* ACNPoint) {
  auto P = std::make_unique<TCFTCurvePoint>();
  P->FCurvePoint = ACNPoint;
  P->FCurveBead = FCNCurve->F(ACNPoint->Index());
  P->UpdateState().Change = rcUpdate;
  P->UpdateState().Position = ACNPoint->Position();
  P->FFixed = true;
  AIndex = std::clamp(AIndex, 0, Count());
  FList.insert(FList.begin() + AIndex, std::move(P));
}

// The entry is allocated separately from the list, so the returned pointer stays good while more
// crossings are added, until that entry is deleted.
TCFTCurvePoint* TCFTCurve::AddCrossing() {
  FList.push_back(std::make_unique<TCFTCurvePoint>());
  return FList.back().get();
}

void TCFTCurve::SortIndex() {
  std::stable_sort(FList.begin(), FList.end(), [](const auto& A, const auto& B) { return A->Index() < B->Index(); });
}

// The normal comes from the constraint and the offset from where the constraining point is now.
// The result is cached, so ClearPlane must be called once points have moved. The first call may
// also update a reference or shift a bead in the network.
TMPlane TCFTCurve::Plane() {
  if (FHasPlane) return FPlane;
  const int Constraining = HasPlaneConstraint() ? FCNCurve->Constraints().Plane()->ConstrainingPointIndex() : -1;
  TCFTCurvePoint* Found = nullptr;
  for (const auto& P : FList)
    if (P->Index() == Constraining) {
      Found = P.get();
      break;
    }
  // Index() is -1 for points without a network point, so a match alone does not prove that there
  // is a constraining point; its index is tested as well.
  if (!Found || Constraining < 0)
    throw Exception("TCFTCurve.GetPlane - Constraining Plane Point Not Found(" + FCNCurve->Name() + ")");
  TMVector Position;
  // A bead rides its host, which an edge blend may slide along the plane's normal while the
  // curve's vertices stay put: the vertices decide where the plane is when the curve has any.
  TCFTCurvePoint* AtVertex = nullptr;
  if (dynamic_cast<TCNBead*>(Found->FCurvePoint))
    for (const auto& P : FList)
      if (AsVertex(P->Topology())) {
        AtVertex = P.get();
        break;
      }
  if (AtVertex) {
    Position = AtVertex->TransformedPosition();
  } else if (auto* IndexReference = dynamic_cast<TCNPointIndexReference*>(Found->FCurvePoint)) {
    // The reference is brought up to date before it is read, as its host may have been changed
    // earlier in the pass.
    IndexReference->Update();
    Position = IndexReference->Position();
  } else if (auto* Bead = dynamic_cast<TCNBead*>(Found->FCurvePoint)) {
    if (Found->FTopologyPoint && !SameVector(Bead->Position(), Found->FTopologyPoint->NewPosition()))
      Bead->SetPosition(Found->FTopologyPoint->NewPosition());
    // Read back from the bead and not taken from the topology point, so the plane goes through the
    // place the bead really has on its host.
    Position = Bead->Position();
  } else {
    Position = Found->TransformedPosition();
  }
  // With the normal (1, 0, 0) and the position (12.5, 3, 2) the plane is X = 12.5; the other two
  // coordinates have no effect.
  FPlane = PlaneFromNormalAndPoint(NormaliseVector(FCNCurve->Constraints().Plane()->Plane().Normal), Position);
  FHasPlane = true;
  return FPlane;
}

// Finds what an address on this curve lies on: the topology of the point with that address, or
// what lies between the two neighbours around it. The list must run in ascending address order. An
// address outside the listed points gives null.
TManifoldObject* TCFTCurve::FindTopology(const TCNBeadAddress& AAddress) {
  for (int I = 0; I < Count(); ++I) {
    TCFTCurvePoint* P = GetPoint(I);
    if (SameBeadAddress(P->FCurveBead, AAddress)) return P->Topology();
    if (I == 0) continue;
    TCFTCurvePoint* Previous = GetPoint(I - 1);
    if (!(BeadAddressLess(Previous->FCurveBead, AAddress) && BeadAddressLess(AAddress, P->FCurveBead))) continue;
    TManifoldObject* A = Previous->Topology();
    TManifoldObject* B = P->Topology();
    // A face, or an edge that this curve itself carries, settles the stretch next to it. An edge
    // of another curve is just touched at one point and says nothing about the stretch.
    auto OfThisCurve = [this](TManifoldObject* T) {
      return AsFace(T) != nullptr || (AsEdge(T) && AsEdge(T)->CNCurve() == FCNCurve);
    };
    if (OfThisCurve(A)) return A;
    if (OfThisCurve(B)) return B;
    TManifold* M = Manifold();
    if (!M) return nullptr;
    if (AsVertex(A) && AsVertex(B)) {
      if (TEdge* E = M->FindEdge(AsVertex(A), AsVertex(B))) return E;
      // No edge joins them directly: the edge of this curve whose address range holds the address.
      for (TEdge* E : M->Edges()) {
        auto* CE = static_cast<TCFTEdge*>(E);
        if (CE->CNCurve() != FCNCurve) continue;
        // An edge may run against the direction of its curve, so the two addresses are put in
        // order before the range test.
        TCNBeadAddress Low = CE->Bead1(), High = CE->Bead2();
        if (BeadAddressLess(High, Low)) std::swap(Low, High);
        if (BeadAddressLessOrEqual(Low, AAddress) && BeadAddressLessOrEqual(AAddress, High)) return CE;
      }
      return nullptr;
    }
    // The neighbours are now on edges of other curves or at a vertex, so the stretch between them
    // runs across the face they share. From a vertex to a foreign edge, for example, it is the
    // face that has both.
    if (AsEdge(A) && AsEdge(B)) return M->FindCommonFace(AsEdge(A), AsEdge(B));
    if (AsEdge(A) && AsVertex(B)) return M->FindCommonFace(AsVertex(B), AsEdge(A));
    if (AsVertex(A) && AsEdge(B)) return M->FindCommonFace(AsVertex(A), AsEdge(B));
    return nullptr;
  }
  return nullptr;
}

// Appends the crossings of this curve with APlane to ACurve, each with the link that would attach
// a point here. This curve should already have its final shape, which is why CheckAndUpdateCurve
// asks the earlier curves alone.
void TCFTCurve::Intersections(TCFTCurve& ACurve, const TMPlane& APlane) {
  if (HasPlaneConstraint()) {
    const TMVector N = NormaliseVector(FCNCurve->Constraints().Plane()->Plane().Normal);
    // Planes less than about 0.8 degrees apart (a cosine above 0.9999) count as parallel and give
    // no crossings.
    if (std::fabs(DotProduct(N, NormaliseVector(APlane.Normal))) > 1 - 1e-4) return;
  }
  // The box test spares walking the polyline of a curve that cannot reach the plane.
  if (!PlaneIntersectsMaxMin(APlane, FCNCurve->Representation().Size(), 0)) return;
  for (const TCFTCrossing& X : CurveCrossings(*FCNCurve, APlane)) {
    TCFTCurvePoint* Node = nullptr;
    // A crossing at one of the curve's nodes becomes a link to that node, and any other a bead.
    // GetPoint(I) relies on the list being in step with the network's point indices.
    for (int I = 0; I < FCNCurve->Count() && !Node; ++I)
      if (SameVector(X.Position, FCNCurve->GetPoint(I)->Position()) && I < Count()) Node = GetPoint(I);
    TCFTCurvePoint* New = ACurve.AddCrossing();
    TCFTUpdateState& U = New->UpdateState();
    if (Node) {
      U.Change = rcPoint;
      U.Point = Node;
      U.Position = Node->Position();
      U.Bead = FCNCurve->F(Node->Index());
    } else {
      U.Change = rcBead;
      U.Position = X.Position;
      U.Bead = X.Bead;
    }
    U.Curve = FCNCurve;
    // The address is set in both cases above because the topology is looked up by it.
    U.Topology = FindTopology(U.Bead);
  }
}

// Orders points by nearness: it starts at the point closest to a corner of their box and goes on
// to the nearest point left. The sense of direction is arbitrary, so Merge turns the list round
// when needed. Pending positions are used where there are any.
void TCFTCurve::SortPosition() {
  if (FList.empty()) return;
  TMaxMin Box;
  bool First = true;
  for (const auto& P : FList) {
    const TMVector V = P->TransformedPosition();
    if (First) {
      Box.MinX = Box.MaxX = V.X;
      Box.MinY = Box.MaxY = V.Y;
      Box.MinZ = Box.MaxZ = V.Z;
      First = false;
    } else {
      Box.MinX = std::min(Box.MinX, V.X), Box.MaxX = std::max(Box.MaxX, V.X);
      Box.MinY = std::min(Box.MinY, V.Y), Box.MaxY = std::max(Box.MaxY, V.Y);
      Box.MinZ = std::min(Box.MinZ, V.Z), Box.MaxZ = std::max(Box.MaxZ, V.Z);
    }
  }
  const double DX = Box.MaxX - Box.MinX, DY = Box.MaxY - Box.MinY, DZ = Box.MaxZ - Box.MinZ;
  // The two coordinates of the curve's plane and the corners of its box in them.
  int U = -1, V = -1;
  // The axis with the strictly smallest extent is dropped. Extents of 0, 5 and 3 leave Y and Z.
  // When two extents tie for smallest, no corner is used and the first point of the list starts
  // the chain.
  if (DX < DY && DX < DZ) U = 1, V = 2;
  else if (DY < DX && DY < DZ) U = 0, V = 2;
  else if (DZ < DX && DZ < DY) U = 0, V = 1;
  auto Coord = [](const TMVector& A, int C) { return C == 0 ? A.X : C == 1 ? A.Y : A.Z; };
  size_t Start = 0;
  if (U >= 0) {
    const double Min[3] = {Box.MinX, Box.MinY, Box.MinZ};
    const double Max[3] = {Box.MaxX, Box.MaxY, Box.MaxZ};
    const double Corners[4][2] = {{Min[U], Min[V]}, {Max[U], Min[V]}, {Min[U], Max[V]}, {Max[U], Max[V]}};
    double Best = std::numeric_limits<double>::max();
    for (const auto& C : Corners)
      for (size_t I = 0; I < FList.size(); ++I) {
        const TMVector P = FList[I]->TransformedPosition();
        const double D = std::pow(Coord(P, U) - C[0], 2) + std::pow(Coord(P, V) - C[1], 2);
        // The strict comparison lets the earlier corner win a tie, beginning with the one at both
        // minima.
        if (D < Best) {
          Best = D;
          Start = I;
        }
      }
  }
  std::vector<std::unique_ptr<TCFTCurvePoint>> Chain;
  Chain.push_back(std::move(FList[Start]));
  // The entry was moved out and is null now, so it is erased before the search below reads the
  // list.
  FList.erase(FList.begin() + static_cast<long>(Start));
  while (!FList.empty()) {
    const TMVector Last = Chain.back()->TransformedPosition();
    size_t Nearest = 0;
    double Best = std::numeric_limits<double>::max();
    for (size_t I = 0; I < FList.size(); ++I) {
      const double D = DistanceBetweenPoints(FList[I]->TransformedPosition(), Last);
      if (D < Best) {
        Best = D;
        Nearest = I;
      }
    }
    Chain.push_back(std::move(FList[Nearest]));
    FList.erase(FList.begin() + static_cast<long>(Nearest));
  }
  FList = std::move(Chain);
}

// Where a curve's node is itself a reference to another curve, both curves report the same
// crossing. The one at the referencing node is kept and the one on the referenced curve is
// deleted. This has to precede Merge, which would otherwise insert the second as an extra point.
void TCFTCurve::RemoveDuplicateIntersections(const TMPlane& APlane) {
  int I = 0;
  while (I < Count()) {
    TCFTCurvePoint* P = GetPoint(I);
    bool Deleted = false;
    if (P->HasUpdateState() && P->UpdateState().Change == rcPoint && P->UpdateState().Point) {
      TCNPoint* Referenced = P->UpdateState().Point->FCurvePoint;
      if (auto* Bead = dynamic_cast<TCNBead*>(Referenced)) {
        if (TCNCurve* Host = Bead->ReferencedCurve()) {
          const std::vector<TCFTCrossing> Crossings = CurveCrossings(*Host, APlane);
          const int K1 = NearestCrossing(Crossings, Bead->Position());
          for (int J = Count() - 1; J >= 0 && !Deleted; --J) {
            TCFTCurvePoint* Q = GetPoint(J);
            if (!Q->HasUpdateState() || Q->UpdateState().Change != rcBead || Q->UpdateState().Curve != Host) continue;
            // Equal indices in the host's crossing list show that the bead and the other entry are
            // the same crossing, even when their positions differ slightly.
            if (NearestCrossing(Crossings, Q->UpdateState().Position) != K1) continue;
            Delete(J);
            Deleted = true;
          }
        }
      } else if (auto* IndexReference = dynamic_cast<TCNPointIndexReference*>(Referenced)) {
        TCNPoint* Target = IndexReference->ReferencedPoint();
        for (int J = Count() - 1; J >= 0 && !Deleted; --J) {
          TCFTCurvePoint* Q = GetPoint(J);
          if (!Q->HasUpdateState() || Q->UpdateState().Change != rcPoint || !Q->UpdateState().Point) continue;
          if (Q->UpdateState().Point->FCurvePoint != Target) continue;
          Delete(J);
          Deleted = true;
        }
      }
    }
    // A deletion can shift the entries, so the scan starts again. It ends because the list is one
    // shorter each time.
    I = Deleted ? 0 : I + 1;
  }
}

// Tries to recognise a crossing as one of the curve's own points. On success the crossing takes
// over the own point's network point, which marks the match, and the own point has an update
// saying where to go or what to link to. On failure Merge tries the next crossing.
bool TCFTCurve::MergePoint(TCFTCurvePoint& AOwn, TCFTCurvePoint& ACrossing, const TMPlane& APlane) {
  auto Claim = [&] { ACrossing.FCurvePoint = AOwn.FCurvePoint; };
  auto UpdateTo = [&](const TMVector& APosition) {
    // An update noted earlier is kept, such as one from UpdateAlongFaceEdge.
    if (AOwn.HasUpdateState()) return;
    TCFTUpdateState& U = AOwn.UpdateState();
    U.Change = rcUpdate;
    U.Position = APosition;
  };
  auto Projected = [&] {
    return AOwn.FTopologyPoint ? ProjectPointOntoPlane(APlane, AOwn.FTopologyPoint->NewPosition())
                               : ProjectPointOntoPlane(APlane, AOwn.Position());
  };
  if (AOwn.FTopologyPoint && AOwn.FTopologyPoint == ACrossing.FTopologyPoint) {
    Claim();
    UpdateTo(Projected());
    return true;
  }
  // A point that already has its new link matches just the crossing that would make the same link.
  if (AOwn.HasUpdateState()) {
    if (!ACrossing.HasUpdateState()) return false;
    const bool Same = AOwn.UpdateState().SameState(ACrossing.UpdateState());
    if (Same) Claim();
    return Same;
  }
  auto* Reference = dynamic_cast<TCNCurveReferencePoint*>(AOwn.FCurvePoint);
  if (!Reference || !ACrossing.HasUpdateState()) return false;
  const TCFTUpdateState& X = ACrossing.UpdateState();
  TCNCurve* Host = Reference->ReferencedCurve();
  // From here on a match needs a reference to the very curve the crossing came from; absolute
  // points have been turned away above.
  if (!Host || Host != X.Curve) return false;
  const bool IsBead = dynamic_cast<TCNBead*>(Reference) != nullptr;
  auto* IndexReference = dynamic_cast<TCNPointIndexReference*>(Reference);
  const std::vector<TCFTCrossing> Crossings = CurveCrossings(*Host, APlane);
  if (IsBead && X.Change == rcBead) {
    const int R1 = NearestCrossing(Crossings, AOwn.Position());
    Reference->Update();
    const int R2 = NearestCrossing(Crossings, Reference->Position());
    // The bead must lead to the same crossing before and after its update. If the host crosses the
    // plane twice, this keeps a bead from jumping to the other crossing.
    if (R1 < 0 || R1 != R2) return false;
    Claim();
    UpdateTo(Crossings[static_cast<size_t>(R1)].Position);
    return true;
  }
  if (IsBead && X.Change == rcPoint) {
    // The bead's host crossing is where the crossing's node is: the bead has become that node.
    const int K = NearestCrossing(Crossings, Reference->Position());
    if (K < 0 || !X.Point || !X.Point->FCurvePoint) return false;
    if (DistanceBetweenPoints(Crossings[static_cast<size_t>(K)].Position, X.Point->FCurvePoint->Position()) > NodeTolerance)
      return false;
    Claim();
    // The whole state is taken over, so the bead is replaced by a link to the node and does not
    // just move.
    AOwn.UpdateState().Assign(X);
    return true;
  }
  if (IndexReference && X.Change == rcPoint) {
    if (!X.Point || IndexReference->ReferencedPoint() != X.Point->FCurvePoint) return false;
    Claim();
    // The link still refers to the right node, so the point is merely placed on the plane.
    UpdateTo(Projected());
    return true;
  }
  if (IndexReference && X.Change == rcBead) {
    TCNPoint* Referenced = IndexReference->ReferencedPoint();
    // The referenced node is still on the plane, so the link to it holds and a bead elsewhere on
    // the host is not its match.
    if (Referenced && std::fabs(DistanceFromPointToPlane(APlane, Referenced->Position())) <= NodeTolerance)
      return false;
    const int R1 = NearestCrossing(Crossings, AOwn.Position());
    Reference->Update();
    const int R2 = NearestCrossing(Crossings, Reference->Position());
    if (R1 < 0 || R1 != R2) return false;
    Claim();
    AOwn.UpdateState().Assign(X);
    return true;
  }
  return false;
}

// Combines the curve's points with the crossings found for it: matched points keep their identity,
// unmatched references are marked for deletion, unmatched absolute points are projected onto the
// plane, and unclaimed crossings are added as new points. The list is then put in order and cut to
// the stretch between the curve's ends.
void TCFTCurve::Merge(TCFTCurve& ACurve) {
  const TMPlane P = Plane();
  std::vector<bool> Claimed(static_cast<size_t>(ACurve.Count()), false);
  for (const auto& Own : FList) {
    if (Own->FFixed) continue;
    bool Matched = false;
    for (int J = 0; J < ACurve.Count() && !Matched; ++J) {
      // A crossing serves one own point at most, otherwise two points would end up in the same
      // place.
      if (Claimed[static_cast<size_t>(J)]) continue;
      if (MergePoint(*Own, *ACurve.GetPoint(J), P)) Claimed[static_cast<size_t>(J)] = Matched = true;
    }
    if (Matched) continue;
    TCFTUpdateState& U = Own->UpdateState();
    if (dynamic_cast<TCNReferencePoint*>(Own->FCurvePoint)) {
      U.Change = rcDelete;
    } else {
      U.Change = rcUpdate;
      U.Position = ProjectPointOntoPlane(
          P, Own->FTopologyPoint ? Own->FTopologyPoint->NewPosition() : Own->FCurvePoint->Position());
    }
  }
  for (int J = 0; J < ACurve.Count(); ++J) {
    if (Claimed[static_cast<size_t>(J)]) continue;
    TCFTCurvePoint* Copy = AddCrossing();
    Copy->Assign(*ACurve.GetPoint(J));
  }
  SortPosition();
  TCNPoint* CurveFirst = FCNCurve->First();
  TCNPoint* CurveLast = FCNCurve->Last();
  for (const auto& Q : FList) {
    // Whichever end of the network curve comes up first decides the direction: meeting the last
    // point before the first means that the chain runs backwards.
    if (Q->FCurvePoint == CurveFirst) break;
    if (Q->FCurvePoint == CurveLast) {
      Reverse();
      break;
    }
  }
  bool Inside = false;
  // Keeps what lies between the ends. For X1, First, A, X2, Last, X3 the walk from the back drops
  // X3, keeps X2 and A once Last is passed, and drops X1 after First. Going backwards keeps the
  // remaining indices valid. Points known to the network are marked instead of dropped, so that
  // UpdateCurvePoints can remove them there too.
  for (int I = Count() - 1; I >= 0; --I) {
    TCFTCurvePoint* Q = GetPoint(I);
    if (Q->FCurvePoint && Q->FCurvePoint == CurveLast) {
      Inside = true;
    } else if (Q->FCurvePoint && Q->FCurvePoint == CurveFirst) {
      Inside = false;
    } else if (!Inside) {
      if (Q->FCurvePoint)
        Q->UpdateState().Change = rcDelete;
      else
        Delete(I);
    }
  }
}

// A point already exactly where it is to go is left alone: it sends no change into the network.
void MovePoint(TCNPoint* APoint, const TMVector& APosition) {
  if (!APoint) return;
  const TMVector Q = APoint->Position();
  if (Q.X != APosition.X || Q.Y != APosition.Y || Q.Z != APosition.Z) APoint->SetPosition(APosition);
}

// Carries out the noted change of one point in the network. AIndex is the place in the list and
// also the place at which a new network point is inserted, so the two orders must agree.
void TCFTCurve::ApplyUpdate(int AIndex, TCFTCurvePoint& APoint) {
  if (!APoint.HasUpdateState()) {
    if (APoint.FTopologyPoint) MovePoint(APoint.FCurvePoint, APoint.FTopologyPoint->NewPosition());
    return;
  }
  TCFTUpdateState& U = APoint.UpdateState();
  switch (U.Change) {
  case rcUpdate:
    MovePoint(APoint.FCurvePoint, U.Position);
    return;
  // UpdateCurvePoints has already removed these entries before it gets here.
  case rcDelete:
    return;
  case rcPoint:
  case rcBead: {
    // The old topology point goes first, since CreateTopologyPoint below raises while there is
    // one.
    APoint.DeleteTopologyPoint(FCNCurve);
    TCNRelationshipQuery Query;
    Query.RelationshipType = U.Change == rcPoint ? rtqPoint : rtqBead;
    if (U.Change == rcPoint)
      Query.PointIndex = U.Point && U.Point->FCurvePoint ? U.Point->FCurvePoint->Index() : -1;
    else
      Query.BeadAddress = U.Bead;
    Query.WorldPoint = U.Position;
    Query.Node = U.Curve;
    // A crossing that matched no own point has no network point yet, so one is inserted for it.
    Query.Point = APoint.FCurvePoint ? APoint.FCurvePoint : FCNCurve->Insert(AIndex, U.Position);
    if (U.Change == rcPoint) TCNSnapQuery::ResolvePointReferenceHierarchy(FCNCurve, Query);
    TCNPoint* New = ChangeRelationship(*FCNCurve, Query);
    // A link the network refuses (it would make the curves depend on each other in a circle)
    // leaves the point where the crossing is, without the link.
    if (!New) {
      Query.Point->SetPosition(U.Position);
      New = Query.Point;
    }
    // The network may answer with another point object than the one in the query; the entry must
    // hold that one before its topology point is built.
    APoint.FCurvePoint = New;
    APoint.CreateTopologyPoint();
    return;
  }
  }
}

void TCFTCurve::UpdateCurvePoints() {
  // Deletions come first so that list and network indices agree again for the steps below. The
  // topology point is removed before the network point because its removal still examines the
  // latter.
  for (int I = Count() - 1; I >= 0; --I) {
    TCFTCurvePoint* P = GetPoint(I);
    if (!P->HasUpdateState() || P->UpdateState().Change != rcDelete) continue;
    P->DeleteTopologyPoint(FCNCurve);
    if (P->FCurvePoint) FCNCurve->Delete(P->FCurvePoint);
    Delete(I);
  }
  int First = -1;
  if (HasPlaneConstraint()) {
    // Read after the deletions, which can change the index. The constraining point is applied
    // first because the plane of the curve hangs on it, and the loop below then skips it.
    First = FCNCurve->Constraints().Plane()->ConstrainingPointIndex();
    if (First >= 0 && First < Count()) ApplyUpdate(First, *GetPoint(First));
    else First = -1;
  }
  for (int I = 0; I < Count(); ++I)
    if (I != First) ApplyUpdate(I, *GetPoint(I));
  // One update after all points are written.
  FCNCurve->Update();
}

// Index is the curve's own place in the ordered list; just the curves before it are cut with its
// plane, as they are already finished. A curve without a plane constraint goes straight to writing
// its points.
void TCFTCurve::CheckAndUpdateCurve(int Index) {
  if (HasPlaneConstraint()) {
    // Earlier curves may have moved the hosts of this one since the plane was cached.
    ClearPlane();
    const TMPlane P = Plane();
    // The plane cannot be tilted to suit the vertices, so one that is off it by more than the
    // tolerance is an error. For the plane X = 12.5, a vertex at 12.504 passes and one at 12.51
    // raises.
    for (int I = 0; I < Count(); ++I)
      if (AsVertex(GetPoint(I)->Topology()) && SideOfPlane(P, GetPoint(I)->TransformedPosition(), NodeTolerance) != 0)
        throw Exception("TCFTCurve.CheckAndUpdateCurve - Vertex Points not on the constraining plane (" +
                        FCNCurve->Name() + " - Point " + std::to_string(I) + ")");
    TManifold* M = Manifold();
    // Mends an end that rests on an edge of another curve. The neighbouring point tells which face
    // the curve runs across, and so which loop to search if that edge no longer meets the plane.
    auto MendEnd = [&](TCFTCurvePoint* End, TCFTCurvePoint* Neighbour) {
      TCFTEdge* Edge = AsEdge(End->Topology());
      if (!Edge || Edge->CNCurve() == FCNCurve) return;
      TFace* Face = nullptr;
      if (Neighbour && M) {
        TManifoldObject* T = Neighbour->Topology();
        if (TCFTEdge* E2 = AsEdge(T)) Face = M->FindCommonFace(Edge, E2);
        else if (TCFTVertex* V = AsVertex(T)) Face = M->FindCommonFace(V, Edge);
        else Face = AsFace(T);
      }
      End->UpdateAlongFaceEdge(static_cast<TCFTFace*>(Face), P);
    };
    if (Count() > 0) MendEnd(First(), Count() > 1 ? GetPoint(1) : nullptr);
    if (Count() > 0) MendEnd(Last(), Count() > 1 ? GetPoint(Count() - 2) : nullptr);
    // A curve with all its points at vertices or on its own edges has no links across faces to
    // renew, so the matching is left out.
    bool NeedsMatching = false;
    for (const auto& Q : FList) {
      TManifoldObject* T = Q->Topology();
      if (AsFace(T) || (AsEdge(T) && AsEdge(T)->CNCurve() != FCNCurve)) {
        NeedsMatching = true;
        break;
      }
    }
    if (NeedsMatching && FCurves) {
      // A temporary list for the same network curve; Merge copies what it needs from it.
      TCFTCurve Crossings(FCNCurve, FCurves);
      for (int I = 0; I < Index && I < FCurves->Count(); ++I) FCurves->GetCurve(I)->Intersections(Crossings, P);
      // With nothing to match against the curve keeps its points: merging nothing would drop
      // every link it has.
      if (Crossings.Count() > 0) {
        Crossings.SortPosition();
        Crossings.RemoveDuplicateIntersections(P);
        Merge(Crossings);
      }
    }
  }
  UpdateCurvePoints();
}

void TCFTCurve::Draw(IGraphics& View) const {
  if (Count() > 1)
    for (int I = 0; I + 1 < Count(); ++I) View.Line(GetPoint(I)->TransformedPosition(), GetPoint(I + 1)->TransformedPosition());
  for (const auto& P : FList) {
    const TMVector V = P->TransformedPosition();
    View.EditHandle(V.X, V.Y, V.Z, eiCircle);
  }
}

// Writes the curve's name and then a line for each point with its position and the curve it is
// linked to. Binary mode keeps the line ends exactly as written.
void TCFTCurve::SaveToFile(const std::string& AFileName) const {
  std::ofstream F(AFileName, std::ios::binary);
  if (!F) throw Exception("Cannot create file " + AFileName);
  F << FCNCurve->Name() << "\r\n";
  for (const auto& P : FList) {
    const TMVector V = P->TransformedPosition();
    std::string Label;
    // A pending link is shown in preference to the present one, so the file tells where the point
    // is going.
    if (P->FUpdateState && (P->FUpdateState->Change == rcBead || P->FUpdateState->Change == rcPoint)) {
      Label = P->FUpdateState->Curve ? P->FUpdateState->Curve->Name() : "";
    } else if (TCFTEdge* E = AsEdge(P->Topology())) {
      Label = E->CNCurve() ? E->CNCurve()->Name() : "";
    } else if (!P->FCurvePoint) {
      Label.clear();
    } else if (auto* R = dynamic_cast<TCNCurveReferencePoint*>(P->FCurvePoint)) {
      Label = R->ReferencedCurve() ? R->ReferencedCurve()->Name() : "";
    } else {
      Label = "(Absolute Point)";
    }
    F << Format3(V.X, V.Y, V.Z) << ", " << Label << "\r\n";
  }
}

// ---------------------------------------------------------------------------------------------
// TCFTCurves

TCFTCurve* TCFTCurves::GetCurveByCNCurve(const TCNCurve* Val) const {
  for (const auto& C : FList)
    if (C->CNCurve() == Val) return C.get();
  return nullptr;
}

// Searches by identity, vertices first, then edges and faces. Returns null when no list holds the
// point.
TCFTPoint* TCFTCurves::FindTopologyPoint(const TCNPoint* APoint) const {
  for (TVertex* V : FManifold->Vertices())
    for (const auto& P : static_cast<TCFTVertex*>(V)->Points())
      if (P->Point() == APoint) return P.get();
  for (TEdge* E : FManifold->Edges())
    for (const auto& P : static_cast<TCFTEdge*>(E)->Points())
      if (P->Point() == APoint) return P.get();
  for (TFace* F : FManifold->Faces())
    for (const auto& P : static_cast<TCFTFace*>(F)->Points())
      if (P->Point() == APoint) return P.get();
  return nullptr;
}

// Builds the list in stages that depend on each other: collect the points, sort them by index,
// fill in the points the topology does not hold, classify the curves and finally order them by
// that class.
void TCFTCurves::BuildCurvesFromTopology(TManifold& AManifold) {
  FManifold = &AManifold;
  auto Collect = [this](TCFTPoints& APoints) {
    for (const auto& P : APoints) {
      TCNCurve* C = P->Curve();
      if (!C) continue;
      TCFTCurve* Curve = GetCurveByCNCurve(C);
      if (!Curve) {
        FList.push_back(std::make_unique<TCFTCurve>(C, this));
        Curve = FList.back().get();
      }
      Curve->Add(P.get());
    }
  };
  for (TVertex* V : AManifold.Vertices()) Collect(static_cast<TCFTVertex*>(V)->Points());
  for (TEdge* E : AManifold.Edges()) Collect(static_cast<TCFTEdge*>(E)->Points());
  for (TFace* F : AManifold.Faces()) Collect(static_cast<TCFTFace*>(F)->Points());
  SortIndices();
  for (const auto& Curve : FList) {
    TCNCurve* C = Curve->CNCurve();
    // The range held by the topology is taken before anything is inserted. For a curve that holds
    // nothing, the starting values Count and -1 put every index outside the range, so all
    // unresolved points become fixed.
    const int HeldFirst = Curve->Count() > 0 ? Curve->First()->Index() : C->Count();
    const int HeldLast = Curve->Count() > 0 ? Curve->Last()->Index() : -1;
    for (int I = 0; I < C->Count(); ++I) {
      bool Held = false;
      for (int J = 0; J < Curve->Count() && !Held; ++J) Held = Curve->GetPoint(J)->Index() == I;
      if (Held) continue;
      TCNPoint* Resolved = C->GetPoint(I);
      // Follows a reference to the point it finally stands for, whose topology point is then
      // shared. The limit of 64 steps ends the search if references form a circle.
      for (int Guard = 0; Guard < 64 && Resolved; ++Guard) {
        if (auto* R = dynamic_cast<TCNPointIndexReference*>(Resolved)) {
          Resolved = R->ReferencedPoint();
          continue;
        }
        if (auto* B = dynamic_cast<TCNBead*>(Resolved)) {
          // A bead within the tolerance of one of its host's nodes is treated as that node; if the
          // node is an index reference in turn, the search goes on from there.
          TCNPoint* Node = nullptr;
          if (TCNCurve* Host = B->ReferencedCurve())
            for (int K = 0; K < Host->Count() && !Node; ++K)
              if (VectorsEqual(Host->GetPoint(K)->Position(), B->Position(), NodeTolerance)) Node = Host->GetPoint(K);
          if (Node) {
            Resolved = Node;
            if (dynamic_cast<TCNPointIndexReference*>(Resolved)) continue;
          }
        }
        break;
      }
      TCFTPoint* Topology = Resolved ? FindTopologyPoint(Resolved) : nullptr;
      // A curve may run on beyond the hull's surface (a midship curve up to the deck line above
      // the sheer): its points past the last one on the surface stay where they are.
      if (!Topology && (I < HeldFirst || I > HeldLast)) {
        Curve->InsertFixed(I, C->GetPoint(I));
        continue;
      }
      if (!Topology)
        throw Exception("TCFTCurves.BuildCurvesFromTopology - Could not find Topology Point associated with Curve "
                        "Point (" +
                        C->Name() + ")");
      // The indices rise and each gap is filled before the next, so the place in the list equals
      // the network index, provided no point was held twice. Intersections and UpdateCurvePoints
      // rely on this.
      Curve->Insert(I, Topology, C->GetPoint(I));
    }
  }
  for (const auto& Curve : FList) {
    bool CarriesEdge = false;
    for (TEdge* E : AManifold.Edges())
      if (static_cast<TCFTEdge*>(E)->CNCurve() == Curve->CNCurve()) {
        CarriesEdge = true;
        break;
      }
    if (CarriesEdge) {
      Curve->SetCurveType(ctTopology);
      continue;
    }
    bool Secondary = false;
    for (int J = 0; J < Curve->Count() && !Secondary; ++J) {
      TCFTCurvePoint* P = Curve->GetPoint(J);
      // A reference point lying on a face makes the curve secondary; a curve that neither carries
      // an edge nor has such a point is primary.
      Secondary = AsFace(P->Topology()) && dynamic_cast<TCNReferencePoint*>(P->CurvePoint());
    }
    Curve->SetCurveType(Secondary ? ctSecondary : ctPrimary);
  }
  OrderCurves();
}

void TCFTCurves::SortIndices() {
  for (const auto& C : FList) C->SortIndex();
}

// Puts each curve directly behind the last one placed that names it a descendant or has a higher
// type value, or at the front if there is none. Types 0, 2, 1 become 2, 1, 0. Taking the curves
// from the back keeps equal, unrelated ones in their former order.
void TCFTCurves::OrderCurves() {
  std::vector<std::unique_ptr<TCFTCurve>> Result;
  for (int I = Count() - 1; I >= 0; --I) {
    std::unique_ptr<TCFTCurve> Item = std::move(FList[static_cast<size_t>(I)]);
    size_t At = 0;
    for (size_t J = Result.size(); J-- > 0;) {
      TCFTCurve* R = Result[J].get();
      if (R->CNCurve()->IsDescendant(Item->CNCurve()) || R->CurveType() > Item->CurveType()) {
        At = J + 1;
        break;
      }
    }
    Result.insert(Result.begin() + static_cast<long>(At), std::move(Item));
  }
  FList = std::move(Result);
}

void TCFTCurves::CheckAndUpdateCurves() {
  // The ascending order matters: each curve is cut with the results of those before it.
  for (int I = 0; I < Count(); ++I) GetCurve(I)->CheckAndUpdateCurve(I);
}

// Lists the curves in their working order, each with its type as a number.
void TCFTCurves::SaveToFile(const std::string& AFileName) const {
  std::ofstream F(AFileName, std::ios::binary);
  if (!F) throw Exception("Cannot create file " + AFileName);
  for (const auto& C : FList) F << C->CNCurve()->Name() << " " << static_cast<int>(C->CurveType()) << "\r\n";
}

namespace {

bool AnyPointMoves(TCFTPoints& APoints) {
  for (const auto& P : APoints)
    if (!SameVector(P->Position(), P->NewPosition())) return true;
  return false;
}

} // namespace

void RepairTransformedCurves(TManifold& AManifold) {
  // A step that moves no point leaves every curve as it is: there is nothing to repair, and
  // matching afresh would only stir the curves by the round-off of their crossings.
  bool Moves = false;
  for (TVertex* V : AManifold.Vertices()) Moves = Moves || AnyPointMoves(static_cast<TCFTVertex*>(V)->Points());
  for (TEdge* E : AManifold.Edges()) Moves = Moves || AnyPointMoves(static_cast<TCFTEdge*>(E)->Points());
  for (TFace* F : AManifold.Faces()) Moves = Moves || AnyPointMoves(static_cast<TCFTFace*>(F)->Points());
  if (!Moves) return;
  // The lists live for this call alone; the results remain in the network's curves and in the
  // point lists of the manifold.
  TCFTCurves Curves;
  Curves.BuildCurvesFromTopology(AManifold);
  Curves.CheckAndUpdateCurves();
}

} // namespace hulvane
