/*
 * Joins the member surfaces of a combination into one manifold by sewing them along the boundary
 * curves they share. TCNSurfaceCombination::Generate hands the members to a temporary
 * TCNSurfaceCurveMap, which gives each mapped surface a node with a working manifold and records
 * the run of edges a boundary curve has there as a range. The first node works directly in the
 * combination's manifold and absorbs overlapping neighbours one by one until none is found. Within
 * one sewing the order matters: find junctions, settle orientation, split edges to match,
 * transfer, sew, merge ranges. The map owns nodes and ranges, which refer to each other by plain
 * pointers.
 */
#include "crossnet/entities/CNSurfaceCombination.h"

#include <algorithm>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/CrossnetSegments.h"
#include "crossnet/surface/CNPatchComplex.h"
#include "crossnet/surface/CNPatchFace.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

// ---------------------------------------------------------------------------------------------
// Lists

template <typename T>
T* TCNMapNodeRefs<T>::Get(int Index) const {
  // Valid indices run from 0 to Count() - 1; with three items both -1 and 3 throw.
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)];
}

template <typename T>
void TCNMapNodeRefs<T>::Remove(const T* AItem) {
  // Drops the pointer without destroying the item; one that is not in the list is ignored.
  auto It = std::find(FList.begin(), FList.end(), AItem);
  if (It != FList.end()) FList.erase(It);
}

template <typename T>
int TCNMapNodeRefs<T>::IndexOf(const T* AItem) const {
  auto It = std::find(FList.begin(), FList.end(), AItem);
  return It == FList.end() ? -1 : static_cast<int>(It - FList.begin());
}

template <typename T>
T* TCNMapNodeOwners<T>::Get(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)].get();
}

template <typename T>
T* TCNMapNodeOwners<T>::Add(std::unique_ptr<T> AItem) {
  FList.push_back(std::move(AItem));
  // The returned pointer survives later growth of the vector, because reallocation moves the owner
  // and not the heap object.
  return FList.back().get();
}

template <typename T>
void TCNMapNodeOwners<T>::Delete(int Index) {
  // Called for its bounds check alone, which throws before the vector is touched.
  Get(Index);
  // The item is taken out first and destroyed at the end of the scope, after its slot has been
  // erased, so its destructor runs with the list already consistent.
  std::unique_ptr<T> Item = std::move(FList[static_cast<size_t>(Index)]);
  FList.erase(FList.begin() + Index);
}

template <typename T>
void TCNMapNodeOwners<T>::Delete(T* AItem) {
  // An item the list does not own gives -1 and is left alone.
  const int Index = IndexOf(AItem);
  if (Index >= 0) Delete(Index);
}

template <typename T>
void TCNMapNodeOwners<T>::Clear() {
  // Items are destroyed last added first, each one after it has left the list.
  while (!FList.empty()) {
    std::unique_ptr<T> Item = std::move(FList.back());
    FList.pop_back();
  }
}

template <typename T>
int TCNMapNodeOwners<T>::IndexOf(const T* AItem) const {
  for (size_t I = 0; I < FList.size(); ++I)
    if (FList[I].get() == AItem) return static_cast<int>(I);
  return -1;
}

// The template bodies live in this source file, so other units can link them only for the types
// instantiated here; a list of a new type needs a line of its own.
template class TCNMapNodeRefs<TCNCurveMapNode>;
template class TCNMapNodeRefs<TCNSurfaceMapNode>;
template class TCNMapNodeRefs<TCNCurveRange>;
template class TCNMapNodeRefs<TCNSurfaceCurveMapNode>;
template class TCNMapNodeOwners<TCNCurveMapNode>;
template class TCNMapNodeOwners<TCNSurfaceMapNode>;
template class TCNMapNodeOwners<TCNCurveRange>;
template class TCNMapNodeOwners<TCNCurveJunction>;

// ---------------------------------------------------------------------------------------------
// The map

namespace {

// One spelling for each place on the curve, so that bead addresses compare by their order along
// it: a segment joint as the start of the later segment, the curve's end past the last segment.
TCNBeadAddress CombinationComparableBead(TCNCurve* ACurve, const TCNBeadAddress& A) {
  if (ACurve == nullptr) return A;
  TCNSegments& Segments = ACurve->Segments();
  const int N = Segments.Count();
  // An index outside the segments is kept as it stands. That includes the end address made below,
  // whose index is N, so normalising twice changes nothing.
  if (A.SegmentIndex < 0 || A.SegmentIndex >= N) return A;
  // With three segments, the end of segment 0 becomes the start of segment 1, and the end of
  // segment 2 becomes segment 3 at 0.0, which sorts behind the whole curve. The comparison is
  // exact: a T just short of MaxT stays in its own segment.
  if (A.T == Segments.GetSegment(A.SegmentIndex)->MaxT()) {
    if (A.SegmentIndex + 1 < N) return MakeBeadAddress(A.SegmentIndex + 1, Segments.GetSegment(A.SegmentIndex + 1)->MinT());
    return MakeBeadAddress(N, 0.0);
  }
  return A;
}

// Negative, zero or positive as A lies before, at or after B along the curve.
int CombinationCompareBeads(TCNCurve* ACurve, const TCNBeadAddress& A, const TCNBeadAddress& B) {
  // Both sides are normalised, otherwise the two spellings of one segment joint would compare as
  // different places.
  const TCNBeadAddress CA = CombinationComparableBead(ACurve, A);
  const TCNBeadAddress CB = CombinationComparableBead(ACurve, B);
  if (BeadAddressLess(CA, CB)) return -1;
  if (BeadAddressLess(CB, CA)) return 1;
  return 0;
}

// A fin is on the rim when its face is marked as boundary; a missing fin or face counts as not on
// the rim.
bool CombinationBoundaryFin(const TFin* AFin) { return AFin != nullptr && AFin->Face() != nullptr && AFin->Face()->Boundary(); }

TCNCurveRange* CombinationRangeOf(TCNCurveMapNode& ACurveNode, const TCNSurfaceMapNode* ASurfaceNode) {
  for (TCNCurveRange* R : ACurveNode.Surfaces().Items())
    if (R->SurfaceNode() == ASurfaceNode) return R;
  return nullptr;
}

// A walk along the edges of a manifold visits each edge at most once.
int CombinationWalkBound(const TCNCurveRange& ARange) {
  TManifold* M = ARange.SurfaceNode() ? ARange.SurfaceNode()->Manifold() : nullptr;
  // Ten edges give 22 steps. The limit ends a walk whose curve links run round in a loop, and is
  // taken before the walk, which may itself split edges.
  return M ? 2 * M->Edges().Count() + 2 : 2;
}

// The range starts at ABead: at the edge that starts there, or at the new half of the edge that
// holds it strictly inside.
void CombinationTrimStart(TCNCurveRange& ARange, const TCNBeadAddress& ABead, TCNCurve* ACurve) {
  TCNEdge* E = ARange.FirstEdge();
  for (int Guard = CombinationWalkBound(ARange); E != nullptr && Guard > 0; --Guard) {
    if (CombinationCompareBeads(ACurve, E->Bead1(), ABead) == 0) {
      ARange.SetFirstEdge(E);
      return;
    }
    if (CombinationCompareBeads(ACurve, E->Bead1(), ABead) < 0 && CombinationCompareBeads(ACurve, ABead, E->Bead2()) < 0) {
      // The old edge keeps the part before ABead and the new edge takes the part after it: an edge
      // from 0.4 to 1 cut at 0.6 makes the range start at the new edge from 0.6 to 1.
      auto* NewEdge = static_cast<TCNEdge*>(E->SubDivide(ABead).NewEdge);
      if (NewEdge == nullptr) return;
      ARange.SetFirstEdge(NewEdge);
      // When the split edge was also the last one, the range now ends in the new half; without
      // this LastEdge would lie before FirstEdge.
      if (E == ARange.LastEdge()) ARange.SetLastEdge(NewEdge);
      return;
    }
    // The walk stays inside the range. If ABead is not met by the last edge, the range is left
    // unchanged.
    if (E == ARange.LastEdge()) return;
    E = E->NextCurveEdge();
  }
}

// The range ends at ABead: at the edge that ends there, or at the old half of the edge that holds
// it strictly inside.
void CombinationTrimEnd(TCNCurveRange& ARange, const TCNBeadAddress& ABead, TCNCurve* ACurve) {
  TCNEdge* E = ARange.LastEdge();
  for (int Guard = CombinationWalkBound(ARange); E != nullptr && Guard > 0; --Guard) {
    if (CombinationCompareBeads(ACurve, E->Bead2(), ABead) == 0) {
      ARange.SetLastEdge(E);
      return;
    }
    if (CombinationCompareBeads(ACurve, E->Bead1(), ABead) < 0 && CombinationCompareBeads(ACurve, ABead, E->Bead2()) < 0) {
      // The old edge keeps the part up to ABead, so the range's first edge needs no correction
      // here even when it is the one being split.
      E->SubDivide(ABead);
      ARange.SetLastEdge(E);
      return;
    }
    if (E == ARange.FirstEdge()) return;
    E = E->LastCurveEdge();
  }
}

} // namespace

// Finds one edge of the curve in the surface node's manifold and walks from it to both ends of the
// run. It must be called again after edges were split or sewn, since the stored edges may no
// longer be the ends. If the curve, the manifold or an edge is missing, the previous ends are
// kept.
void TCNCurveRange::IdentifyRange() {
  TCNCurve* Curve = FCurveNode ? FCurveNode->Curve() : nullptr;
  TManifold* M = FSurfaceNode ? FSurfaceNode->Manifold() : nullptr;
  if (Curve == nullptr || M == nullptr) return;
  TCNEdge* Start = nullptr;
  for (TEdge* E : M->Edges())
    if (auto* CE = dynamic_cast<TCNEdge*>(E); CE != nullptr && CE->CNCurve() == Curve) {
      Start = CE;
      break;
    }
  if (Start == nullptr) return;
  const int Bound = M->Edges().Count() + 1;
  TCNEdge* First = Start;
  for (int Guard = Bound; Guard > 0; --Guard) {
    TCNEdge* Previous = First->LastCurveEdge();
    // Going back must also mean going down along the curve. On a closed curve with edges starting
    // at 0, 1, 2 and 3, the walk from 2 reaches 0 and stops there, because the edge before it
    // starts at 3.
    if (Previous == nullptr || CombinationCompareBeads(Curve, Previous->Bead1(), First->Bead1()) >= 0) break;
    First = Previous;
  }
  TCNEdge* Last = Start;
  for (int Guard = Bound; Guard > 0; --Guard) {
    TCNEdge* Next = Last->NextCurveEdge();
    if (Next == nullptr || CombinationCompareBeads(Curve, Last->Bead2(), Next->Bead2()) >= 0) break;
    Last = Next;
  }
  FFirstEdge = First;
  FLastEdge = Last;
}

// The null address stands for a range without edges; Overlaps tests the edges first and so does
// not compare it.
TCNBeadAddress TCNCurveRange::Minimum() const { return FFirstEdge ? FFirstEdge->Bead1() : NullBeadAddress; }
TCNBeadAddress TCNCurveRange::Maximum() const { return FLastEdge ? FLastEdge->Bead2() : NullBeadAddress; }

bool TCNCurveRange::Overlaps(const TCNCurveRange& ARange) const {
  if (!FFirstEdge || !FLastEdge || !ARange.FFirstEdge || !ARange.FLastEdge) return false;
  TCNCurve* Curve = FCurveNode ? FCurveNode->Curve() : nullptr;
  // Both tests are strict, so touching is not overlapping: 0 to 1 and 1 to 2 share just a point
  // and give false, while 0 to 1 and 0.5 to 2 give true.
  return CombinationCompareBeads(Curve, Maximum(), ARange.Minimum()) > 0 &&
         CombinationCompareBeads(Curve, ARange.Maximum(), Minimum()) > 0;
}

TCNSurfaceMapNode* TCNCurveMapNode::ChooseSurface(TCNCurveRange* ACurveRange) {
  if (ACurveRange == nullptr) return nullptr;
  // The first match in list order wins. It relies on the edges stored in the ranges and does not
  // identify them again.
  for (TCNCurveRange* R : FSurfaces.Items())
    if (R != ACurveRange && R->SurfaceNode() != ACurveRange->SurfaceNode() && ACurveRange->Overlaps(*R))
      return R->SurfaceNode();
  return nullptr;
}

void TCNCurveMapNode::ExtractSurfaceJunction(TCNSurfaceMapNode* ASurface1, TCNSurfaceMapNode* ASurface2,
                                             TCNSurfaceNeighbourMap& ANeighbourMap) {
  TCNCurveRange* R1 = CombinationRangeOf(*this, ASurface1);
  TCNCurveRange* R2 = CombinationRangeOf(*this, ASurface2);
  if (R1 == nullptr || R2 == nullptr) return;
  // Earlier sewings may have split or merged edges, so both ranges are refreshed before they are
  // compared.
  R1->IdentifyRange();
  R2->IdentifyRange();
  if (R1->Overlaps(*R2)) ANeighbourMap.AddJunction(this, R1, R2);
}

TCNSurfaceMapNode::~TCNSurfaceMapNode() {
  // The first node borrows the map's target manifold, which must outlive it; the other nodes own
  // theirs.
  if (FMap == nullptr || FManifold != FMap->Manifold()) delete FManifold;
}

void TCNSurfaceMapNode::IdentifyBoundaryCurves() {
  if (FManifold == nullptr || FSurface == nullptr) return;
  // Splitting, reversing and sewing are later applied to the node's manifold, not to the one the
  // surface holds.
  FManifold->Assign(FSurface->Manifold());
  std::vector<TCNCurve*> BoundaryCurves;
  for (TEdge* E : FManifold->Edges()) {
    auto* CE = dynamic_cast<TCNEdge*>(E);
    if (CE == nullptr) continue;
    CE->SetBezierEdgeShape(false);
    // A curve often bounds a surface with several edges, but gets one range per surface, so it is
    // collected once.
    if (CE->Boundary() && CE->CNCurve() != nullptr &&
        std::find(BoundaryCurves.begin(), BoundaryCurves.end(), CE->CNCurve()) == BoundaryCurves.end())
      BoundaryCurves.push_back(CE->CNCurve());
  }
  // CreateCurveMap returns the existing node for a known curve; this is how ranges of different
  // surfaces come together on one curve node.
  for (TCNCurve* Curve : BoundaryCurves) FMap->CreateCurveRange(FMap->CreateCurveMap(Curve), this);
}

void TCNSurfaceMapNode::SewToSurface(TCNSurfaceMapNode* ASurface2) {
  if (ASurface2 == nullptr || ASurface2 == this) return;
  // The junctions of every shared curve are gathered first, because orientation has to be settled
  // for the two surfaces as a whole.
  TCNSurfaceNeighbourMap Neighbours(ASurface2);
  const std::vector<TCNCurveRange*> Ranges = FCurves.Items();
  for (TCNCurveRange* R : Ranges) R->CurveNode()->ExtractSurfaceJunction(this, ASurface2, Neighbours);
  // Decided before either manifold is changed. Only the surface being added is reversed; the part
  // already built keeps its orientation.
  switch (Neighbours.OrientationQuery()) {
    case coChangeOrientation: ASurface2->FManifold->ReverseFaceOrientation(); break;
    case coCannotJoin: throw Exception("TCNSurfaceMapNode.SewToSurface - Cannot Join, orientation problem");
    case coLeaveAlone: break;
  }
  TCNCurveJunctionList& Junctions = Neighbours.Junctions();
  // Both sides of each seam get the same edge ends while the two manifolds are still separate.
  for (int I = 0; I < Junctions.Count(); ++I) Junctions.Get(I)->RefineCurveEdges();
  // From here on the edges of both sides belong to FManifold, which the membership test below
  // depends on.
  FManifold->Transfer(*ASurface2->FManifold);
  for (int I = 0; I < Junctions.Count(); ++I) {
    // A seam sewn before may have taken edges of this one with it (seams meeting at shared
    // vertices); sewing what no longer exists is refused rather than attempted.
    const TCNCurveJunction* J = Junctions.Get(I);
    for (const TCNCurveRange* R : {J->Range1(), J->Range2()})
      for (TEdge* E : {static_cast<TEdge*>(R->FirstEdge()), static_cast<TEdge*>(R->LastEdge())})
        if (E == nullptr || FManifold->Edges().IndexOf(E) < 0)
          throw Exception("TCNSurfaceMapNode.SewToSurface - Cannot Join, seam edges were sewn already");
    FManifold->Sew(J->SewEdges());
  }
  // ASurface2 is destroyed by this call and must not be used afterwards.
  Absorb(ASurface2);
}

void TCNSurfaceMapNode::Absorb(TCNSurfaceMapNode* ASurfaceNode) {
  if (ASurfaceNode == nullptr || ASurfaceNode == this) return;
  // Runs backwards because ranges are removed from the list on the way.
  for (int I = ASurfaceNode->FCurves.Count() - 1; I >= 0; --I) {
    TCNCurveRange* R = ASurfaceNode->FCurves.Get(I);
    // Both nodes have a range on this curve: the own one is identified anew in the merged
    // manifold, and the other stays behind to be deleted with its node.
    if (TCNCurveRange* Own = CombinationRangeOf(*R->CurveNode(), this)) {
      Own->IdentifyRange();
      continue;
    }
    ASurfaceNode->FCurves.Remove(R);
    // A curve new to this node brings its range along. The curve node's list already holds that
    // range, so only the surface side is relinked.
    R->FSurfaceNode = this;
    FCurves.Add(R);
  }
  FMap->Delete(ASurfaceNode);
}

TCNChangeOrientationQuery TCNCurveJunction::OrientationQuery() const {
  if (!FRange1 || !FRange2 || !FRange1->FirstEdge() || !FRange1->LastEdge() || !FRange2->FirstEdge() ||
      !FRange2->LastEdge())
    return coLeaveAlone;
  // Matching surfaces have their rims on opposite fins of the seam, Fin2 on one side and Fin1 on
  // the other. The same fin on both sides means that one surface must be reversed.
  if ((CombinationBoundaryFin(FRange1->FirstEdge()->Fin2()) && CombinationBoundaryFin(FRange2->LastEdge()->Fin2())) ||
      (CombinationBoundaryFin(FRange1->LastEdge()->Fin1()) && CombinationBoundaryFin(FRange2->FirstEdge()->Fin1())))
    return coChangeOrientation;
  return coLeaveAlone;
}

void TCNCurveJunction::RefineCurveEdges() {
  if (!FRange1 || !FRange2 || !FRange1->FirstEdge() || !FRange2->FirstEdge()) return;
  TCNCurve* Curve = FCurve ? FCurve->Curve() : nullptr;
  // First cuts both ranges to their common stretch, then splits edges until both have the same
  // ends. Ranges 0 to 3 and 1 to 4 are both trimmed to 1 to 3.
  int C = CombinationCompareBeads(Curve, FRange1->Minimum(), FRange2->Minimum());
  if (C != 0) {
    TCNCurveRange* Earlier = C < 0 ? FRange1 : FRange2;
    CombinationTrimStart(*Earlier, (C < 0 ? FRange2 : FRange1)->Minimum(), Curve);
  }
  C = CombinationCompareBeads(Curve, FRange1->Maximum(), FRange2->Maximum());
  if (C != 0) {
    TCNCurveRange* Later = C > 0 ? FRange1 : FRange2;
    CombinationTrimEnd(*Later, (C > 0 ? FRange2 : FRange1)->Maximum(), Curve);
  }
  TCNEdge* E1 = FRange1->FirstEdge();
  TCNEdge* E2 = FRange2->FirstEdge();
  for (int Guard = CombinationWalkBound(*FRange1) + CombinationWalkBound(*FRange2); Guard > 0 && E1 && E2; --Guard) {
    // Say range 1 has edges 1 to 2 and 2 to 3, and range 2 one edge 1 to 3. The ends 2 and 3
    // differ, so the longer edge is split at 2; the next pass finds equal ends and moves both
    // sides on.
    C = CombinationCompareBeads(Curve, E1->Bead2(), E2->Bead2());
    if (C == 0) {
      if (E1 == FRange1->LastEdge() || E2 == FRange2->LastEdge()) return;
      E1 = E1->NextCurveEdge();
      E2 = E2->NextCurveEdge();
      continue;
    }
    TCNEdge* Longer = C > 0 ? E1 : E2;
    TCNCurveRange* Range = C > 0 ? FRange1 : FRange2;
    const TCNBeadAddress At = (C > 0 ? E2 : E1)->Bead2();
    // An end outside the longer edge cannot be matched by splitting it.
    if (CombinationCompareBeads(Curve, Longer->Bead1(), At) >= 0) return;
    auto* NewEdge = static_cast<TCNEdge*>(Longer->SubDivide(At).NewEdge);
    if (NewEdge == nullptr) return;
    // The part after the split is now the end of the range; the shortened edge stays current and
    // is compared again.
    if (Longer == Range->LastEdge()) Range->SetLastEdge(NewEdge);
  }
}

TSewEdges TCNCurveJunction::SewEdges() const {
  TSewEdges Result;
  if (!FRange1 || !FRange2 || !FRange1->FirstEdge() || !FRange1->LastEdge() || !FRange2->FirstEdge() ||
      !FRange2->LastEdge())
    return Result;
  // The two sequences run against each other: Fin2 from first to last edge on one side, Fin1 from
  // last to first on the other. A rim on the same fin of both ranges throws, so any reversal must
  // have been done before.
  if (CombinationBoundaryFin(FRange1->FirstEdge()->Fin2())) {
    Result.Sequence1 = {FRange1->FirstEdge()->Fin2(), FRange1->LastEdge()->Fin2()};
    if (CombinationBoundaryFin(FRange2->LastEdge()->Fin2())) throw Exception("Manifold have opposite orientations");
    Result.Sequence2 = {FRange2->LastEdge()->Fin1(), FRange2->FirstEdge()->Fin1()};
  } else {
    Result.Sequence1 = {FRange1->LastEdge()->Fin1(), FRange1->FirstEdge()->Fin1()};
    if (CombinationBoundaryFin(FRange2->FirstEdge()->Fin1())) throw Exception("Manifold have opposite orientations");
    Result.Sequence2 = {FRange2->FirstEdge()->Fin2(), FRange2->LastEdge()->Fin2()};
  }
  return Result;
}

void TCNSurfaceNeighbourMap::AddJunction(TCNCurveMapNode* ACurve, TCNCurveRange* ARange1, TCNCurveRange* ARange2) {
  FJunctions.Add(std::make_unique<TCNCurveJunction>(ACurve, ARange1, ARange2));
}

TCNChangeOrientationQuery TCNSurfaceNeighbourMap::OrientationQuery() const {
  if (FJunctions.Count() == 0) return coLeaveAlone;
  const TCNChangeOrientationQuery First = FJunctions.Get(0)->OrientationQuery();
  // One reversal acts on a whole surface, so it cannot satisfy seams that ask for different
  // things; a single disagreement rules out the join.
  for (int I = 1; I < FJunctions.Count(); ++I)
    if (FJunctions.Get(I)->OrientationQuery() != First) return coCannotJoin;
  return First;
}

// Clears explicitly because the node destructors still read the map's manifold.
TCNSurfaceCurveMap::~TCNSurfaceCurveMap() { Clear(); }

void TCNSurfaceCurveMap::Generate(TCNNodes& Surfaces, TManifold& AManifold) {
  // Must come before FManifold changes: the old first node compares its manifold with the map's to
  // know that it does not own it.
  Clear();
  FManifold = &AManifold;
  for (int I = 0; I < Surfaces.Count(); ++I) {
    auto* Surface = dynamic_cast<TCNSurfaceTopology*>(Surfaces.GetNode(I));
    // A surface is mapped once, and never the manifold being built.
    if (Surface == nullptr || &Surface->Manifold() == FManifold) continue;
    bool Mapped = false;
    for (int K = 0; K < FSurfaces.Count() && !Mapped; ++K) Mapped = FSurfaces.Get(K)->Surface() == Surface;
    if (!Mapped) CreateSurfaceMap(Surface)->IdentifyBoundaryCurves();
  }
  if (FSurfaces.Count() == 0) return;
  // This node's manifold is AManifold itself, so the result grows in place.
  TCNSurfaceMapNode* N = FSurfaces.Get(0);
  // Every sewing absorbs one surface node, so the loop restarts at most once per surface.
  for (int Guard = FSurfaces.Count(); Guard > 0; --Guard) {
    TCNSurfaceMapNode* Found = nullptr;
    for (int I = 0; I < N->Curves().Count() && Found == nullptr; ++I) {
      TCNCurveRange* R = N->Curves().Get(I);
      Found = R->CurveNode()->ChooseSurface(R);
    }
    // A surface that never overlaps the growing first node adds nothing to the result, and its
    // node goes away with the map.
    if (Found == nullptr || Found == N) return;
    N->SewToSurface(Found);
  }
}

TCNSurfaceMapNode* TCNSurfaceCurveMap::CreateSurfaceMap(TCNSurfaceTopology* ASurface) {
  // The node is added before its manifold is made, since CreateManifold recognises the first node
  // by its place in the list.
  TCNSurfaceMapNode* Node = FSurfaces.Add(std::make_unique<TCNSurfaceMapNode>(this, ASurface));
  CreateManifold(Node);
  return Node;
}

TCNCurveMapNode* TCNSurfaceCurveMap::CreateCurveMap(TCNCurve* ACurve) {
  for (int I = 0; I < FCurves.Count(); ++I)
    if (FCurves.Get(I)->Curve() == ACurve) return FCurves.Get(I);
  return FCurves.Add(std::make_unique<TCNCurveMapNode>(this, ACurve));
}

TCNCurveRange* TCNSurfaceCurveMap::CreateCurveRange(TCNCurveMapNode* ACurveNode, TCNSurfaceMapNode* ASurfaceNode) {
  TCNCurveRange* Range = FRanges.Add(std::make_unique<TCNCurveRange>(this, ACurveNode, ASurfaceNode));
  // The range is linked on both sides, so a walk can go from a surface to its curve and on to the
  // neighbours there.
  ACurveNode->Surfaces().Add(Range);
  ASurfaceNode->Curves().Add(Range);
  Range->IdentifyRange();
  return Range;
}

void TCNSurfaceCurveMap::CreateManifold(TCNSurfaceMapNode* ASurfaceNode) {
  if (ASurfaceNode == nullptr || ASurfaceNode->FManifold != nullptr) return;
  if (FSurfaces.Count() > 0 && FSurfaces.Get(0) == ASurfaceNode && FManifold != nullptr) {
    ASurfaceNode->FManifold = FManifold;
    return;
  }
  // The combined manifold's factories; a map built without one takes the surface's own.
  const TManifold* Pattern = FManifold;
  if (Pattern == nullptr && ASurfaceNode->Surface() != nullptr) Pattern = &ASurfaceNode->Surface()->Manifold();
  // Owned by the node, whose destructor deletes it.
  auto* M = new TManifold();
  if (Pattern != nullptr) {
    // The factories decide the classes of the elements created. IdentifyBoundaryCurves passes over
    // edges that are not TCNEdge, and the splitting code casts new edges to it unchecked.
    M->SetVertexFactory(Pattern->VertexFactory());
    M->SetEdgeFactory(Pattern->EdgeFactory());
    M->SetFinFactory(Pattern->FinFactory());
    M->SetFaceFactory(Pattern->FaceFactory());
  }
  ASurfaceNode->FManifold = M;
}

void TCNSurfaceCurveMap::Delete(TCNCurveRange* ARange) {
  if (ARange == nullptr) return;
  // Both nodes forget the range before it is freed, so neither list keeps a dangling pointer.
  if (ARange->SurfaceNode()) ARange->SurfaceNode()->Curves().Remove(ARange);
  if (ARange->CurveNode()) ARange->CurveNode()->Surfaces().Remove(ARange);
  FRanges.Delete(ARange);
}

void TCNSurfaceCurveMap::Delete(TCNSurfaceMapNode* ASurfaceNode) {
  if (ASurfaceNode == nullptr) return;
  while (ASurfaceNode->Curves().Count() > 0) Delete(ASurfaceNode->Curves().Get(ASurfaceNode->Curves().Count() - 1));
  // The ranges are gone by now; freeing the node first would leave them, and through them the
  // curve nodes, pointing at it.
  FSurfaces.Delete(ASurfaceNode);
}

void TCNSurfaceCurveMap::Delete(TCNCurveMapNode* ACurveNode) {
  if (ACurveNode == nullptr) return;
  while (ACurveNode->Surfaces().Count() > 0) Delete(ACurveNode->Surfaces().Get(ACurveNode->Surfaces().Count() - 1));
  FCurves.Delete(ACurveNode);
}

void TCNSurfaceCurveMap::Clear() {
  // Everything goes at once, so the lists inside the nodes are not unlinked one by one; the node
  // destructors do not read them.
  FRanges.Clear();
  FSurfaces.Clear();
  FCurves.Clear();
}

// ---------------------------------------------------------------------------------------------
// The node

TCNSurfaceCombination::TCNSurfaceCombination() { SetFactories(*FManifold); }

TCNSurfaceCombination::~TCNSurfaceCombination() {
  FPatches->Clear();
  FCurves.Clear();
  FManifold->Clear();
}

void TCNSurfaceCombination::SetFactories(TManifold& AManifold) {
  // Edges must be TCNEdge, because only those carry the curve and bead addresses by which seams
  // are found and split.
  AManifold.SetEdgeFactory([](TManifold* AM) -> std::unique_ptr<TEdge> { return std::make_unique<TCNEdge>(AM); });
  AManifold.SetFinFactory([](TManifold* AM, TEdge* E) -> std::unique_ptr<TFin> { return std::make_unique<TCNFin>(AM, E); });
  AManifold.SetFaceFactory([](TManifold* AM) -> std::unique_ptr<TFace> { return std::make_unique<TCNPatchComplex>(AM); });
}

void TCNSurfaceCombination::Assign(TCNSurfaceCombination& ASurfaceCombination) {
  // Assigning to itself would otherwise clear the members before they are copied.
  if (&ASurfaceCombination == this) return;
  Clear();
  AssignMembers(ASurfaceCombination);
}

void TCNSurfaceCombination::Clear() {
  ClearGenerated();
  FManifold->Clear();
  FSurfaces->Clear();
}

void TCNSurfaceCombination::DoUpdate() {
  if (FUpdated) return;
  Generate();
  // Reached only when Generate returns normally; after an exception the next call tries again.
  FUpdated = true;
}

void TCNSurfaceCombination::Generate() {
  ClearGenerated();
  FManifold->Clear();
  TCNNodeList Members;
  UpdatedMembers(Members);
  try {
    // The map lives just for this block. Its end, also by an exception, frees the working
    // manifolds but leaves the combined one, which the first node only borrowed.
    TCNSurfaceCurveMap Map;
    Map.Generate(Members, *FManifold);
  } catch (...) {
    // Nothing half-sewn stays behind; the node stays out of date and the reason propagates.
    FManifold->Clear();
    throw;
  }
  // Runs after the map is gone, on the finished manifold; OnUpdate follows, before DoUpdate sets
  // FUpdated.
  CollectGenerated(Members);
  if (OnUpdate) OnUpdate(this);
}

} // namespace hulvane
