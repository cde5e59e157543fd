/*
 * Collects the line segments in which polygons meet a plane or other polygons, and joins them into
 * contours. The Intersect methods feed segments to AddEdge, which builds a graph: edges point to
 * their two vertices, and each vertex lists the edges that touch it. GenerateContours then turns
 * the graph into polylines. If the vertex list merges equal points, it chains edges through shared
 * vertices, lays open chains into neighbouring loops and reads the loops off; otherwise it matches
 * segment ends by position. The merging mode must be chosen before the first segment is added,
 * because it acts while vertices are being added.
 */
#include "kernel/PolygonIntersections.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolylineList.h"
#include "kernel/SectionPolylines.h"
#include "kernel/TextBlocks.h"
#include "kernel/Welds.h"

namespace hulvane {

namespace {

using namespace vecmath;

double Distance(const TMVector& A, const TMVector& B) { return Len(Sub(A, B)); }

TMVector UnitFromTo(const TMVector& A, const TMVector& B) { return Unit(Sub(B, A)); }

// Whether V lies within a twentieth of the edge's length of the edge, its foot inside the edge.
bool VertexNearEdge(const TIntersectionEdge* AEdge, const TIntersectionVertex* V) {
  // T is the position of the foot along the edge, 0 at the first vertex and 1 at the second. For
  // an edge from (0, 0, 0) to (2, 0, 0) and a vertex at (1, 0.05, 0), T is 0.5, the foot is (1, 0,
  // 0) and the distance 0.05 is below the limit 2 / 20 = 0.1, so the vertex is near. An edge
  // without length is near nothing.
  const TMVector& A = AEdge->FVertex1->FPosition;
  const TMVector& B = AEdge->FVertex2->FPosition;
  const TMVector D = Sub(B, A);
  const double DD = Dot(D, D);
  if (!(DD > 0)) return false;
  const TMVector& P = V->FPosition;
  const double T = Dot(Sub(P, A), D) / DD;
  if (T < 0 || T > 1) return false;
  const TMVector Foot = Add(A, Mul(D, T));
  return Distance(Foot, P) < std::sqrt(DD) / 20;
}

std::unique_ptr<TPolyline> TwoPointPolyline(const TMVector& A, const TMVector& B) {
  auto P = std::make_unique<TPolyline>();
  P->Add(A);
  P->Add(B);
  return P;
}

void CleanContours(TPolylineList& List, bool ARemoveColinearPoints) {
  // Runs from the back so that a deletion does not shift the entries still to be visited.
  // Coincident points go first, because a step of no length has no direction to compare with its
  // neighbours.
  for (int I = List.Count() - 1; I >= 0; --I) {
    TPolyline* P = List.GetPolyline(I);
    RemoveCoincidentPoints(*P);
    if (ARemoveColinearPoints) RemoveColinearPoints(*P);
    if (!(P->Length() >= 0.001)) List.Delete(I);
  }
}

} // namespace

int CompareIntersectionPoints(const TMVector& A, const TMVector& B) {
  // Points are equal only if all three coordinates agree within 1e-4; otherwise the first
  // coordinate that differs at all decides. (1, 0, 5) therefore comes before (1.00005, 0, 0),
  // although their X values are within the tolerance. Equality does not carry over: X values 0,
  // 0.00008 and 0.00016 are equal pairwise in a row, yet the first is less than the third.
  if (std::abs(A.X - B.X) < 1e-4 && std::abs(A.Y - B.Y) < 1e-4 && std::abs(A.Z - B.Z) < 1e-4) return 0;
  if (A.X != B.X) return A.X < B.X ? -1 : 1;
  if (A.Y != B.Y) return A.Y < B.Y ? -1 : 1;
  if (A.Z != B.Z) return A.Z < B.Z ? -1 : 1;
  return 0;
}

int CompareIntersectionVertices(const TIntersectionVertex* A, const TIntersectionVertex* B) {
  return CompareIntersectionPoints(A->FPosition, B->FPosition);
}

int CompareIntersectionEdges(const TIntersectionEdge* A, const TIntersectionEdge* B) {
  const int C = CompareIntersectionPoints(A->FVertex1->FPosition, B->FVertex1->FPosition);
  if (C != 0) return C;
  return CompareIntersectionPoints(A->FVertex2->FPosition, B->FVertex2->FPosition);
}

// ---------------------------------------------------------------------------------------------

TIntersectionEdge* TIntersectionVertex::GetEdge(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FList[Index];
}

void TIntersectionVertex::RemoveEdge(TIntersectionEdge* AEdge) {
  // Takes out one entry and does nothing when the edge is absent. TIntersectionEdges::Delete calls
  // it once for each end.
  auto It = std::find(FList.begin(), FList.end(), AEdge);
  if (It != FList.end()) FList.erase(It);
}

void TIntersectionVertex::Draw(IGraphics& View) const {
  View.EditHandle(FPosition.X, FPosition.Y, FPosition.Z, eiCross);
}

TIntersectionEdge::TIntersectionEdge(TIntersectionVertex* AVertex1, TIntersectionVertex* AVertex2)
    : FVertex1(AVertex1), FVertex2(AVertex2) {
  // The edge enters itself in the lists of both ends, so both vertices must exist beforehand.
  // EdgeExists and NextFreeEdge depend on these lists being complete.
  FVertex1->AddEdge(this);
  FVertex2->AddEdge(this);
}

double TIntersectionEdge::Length() const { return Distance(FVertex1->FPosition, FVertex2->FPosition); }

TIntersectionVertex* TIntersectionEdge::OtherVertex(const TIntersectionVertex* AVertex) const {
  if (AVertex == FVertex1) return FVertex2;
  if (AVertex == FVertex2) return FVertex1;
  throw Exception("TIntersectionEdge.OtherVertex - Edge do not connect to specified vertex");
}

void TIntersectionEdge::Sort() {
  // Puts the smaller end first, so that a segment entered in either direction compares as the same
  // edge. Ends that are equal within the tolerance stay as they are.
  if (CompareIntersectionPoints(FVertex1->FPosition, FVertex2->FPosition) == 1) SwapVertices();
}

// ---------------------------------------------------------------------------------------------

TIntersectionVertex* TIntersectionVertices::GetVertex(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FList[Index].get();
}

TIntersectionVertex* TIntersectionVertices::Add(std::unique_ptr<TIntersectionVertex> AVertex) {
  // The list owns the vertex on the heap, so the returned pointer stays valid while the list grows
  // or is sorted. The edges rely on this for their ends.
  FList.push_back(std::move(AVertex));
  return FList.back().get();
}

TIntersectionVertex* TIntersectionVertices::Add(const TMVector& AVector) {
  // With sorting on, a point within 1e-4 of an existing vertex on every axis gives that vertex
  // back and its own coordinates are dropped. This is what makes neighbouring segments share a
  // vertex, and chains can be followed only through shared vertices. With sorting off every call
  // makes a new vertex.
  if (FSort)
    for (const auto& V : FList)
      if (std::abs(V->FPosition.X - AVector.X) < 1e-4 && std::abs(V->FPosition.Y - AVector.Y) < 1e-4 &&
          std::abs(V->FPosition.Z - AVector.Z) < 1e-4)
        return V.get();
  return Add(std::make_unique<TIntersectionVertex>(AVector));
}

void TIntersectionVertices::Sort() {
  // A merge sort: the comparison's tolerance does not make a strict ordering.
  std::stable_sort(FList.begin(), FList.end(), [](const auto& A, const auto& B) {
    return CompareIntersectionVertices(A.get(), B.get()) < 0;
  });
}

void TIntersectionVertices::Draw(IGraphics& View) const {
  for (const auto& V : FList) V->Draw(View);
}

void TIntersectionVertices::SaveToFile(const std::string& AFileName) const {
  // The number in brackets is the vertex's edge count: 1 at a free end, 2 inside a chain, more
  // where chains branch.
  auto F = CreateBlockFile(AFileName);
  for (const auto& V : FList)
    F << Format("%16.16f %16.16f %16.16f (%d)", V->FPosition.X, V->FPosition.Y, V->FPosition.Z, V->Count()) << "\n";
}

// ---------------------------------------------------------------------------------------------

TIntersectionEdge* TIntersectionEdges::GetEdge(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FList[Index].get();
}

TIntersectionEdge* TIntersectionEdges::Add(std::unique_ptr<TIntersectionEdge> AEdge) {
  FList.push_back(std::move(AEdge));
  return FList.back().get();
}

int TIntersectionEdges::IndexOf(const TIntersectionEdge* AEdge) const {
  for (int I = 0; I < Count(); ++I)
    if (FList[I].get() == AEdge) return I;
  return -1;
}

void TIntersectionEdges::Delete(int Index) {
  // The ends must forget the edge before the erase destroys it. Links from neighbouring edges and
  // from a loop are not updated here, so whoever deletes a chained edge must drop those as well.
  TIntersectionEdge* E = GetEdge(Index);
  E->FVertex1->RemoveEdge(E);
  E->FVertex2->RemoveEdge(E);
  FList.erase(FList.begin() + Index);
}

void TIntersectionEdges::Delete(TIntersectionEdge* AEdge) {
  const int I = IndexOf(AEdge);
  if (I >= 0) Delete(I);
}

void TIntersectionEdges::Sort() {
  // The ends of each edge are ordered before the edges are compared, because
  // CompareIntersectionEdges compares first end with first end. This can turn edges round, so
  // chains built earlier lose their direction.
  for (const auto& E : FList) E->Sort();
  std::stable_sort(FList.begin(), FList.end(),
                   [](const auto& A, const auto& B) { return CompareIntersectionEdges(A.get(), B.get()) < 0; });
  // Duplicates are neighbours after the sort.
  for (int I = Count() - 1; I >= 0; --I) {
    TIntersectionEdge* E = FList[I].get();
    if (SameVector(E->FVertex1->FPosition, E->FVertex2->FPosition)) {
      Delete(I);
      continue;
    }
    if (I + 1 < Count()) {
      const TIntersectionEdge* Next = FList[I + 1].get();
      if (SameVector(Next->FVertex1->FPosition, E->FVertex1->FPosition) &&
          SameVector(Next->FVertex2->FPosition, E->FVertex2->FPosition))
        Delete(I + 1);
    }
  }
}

void TIntersectionEdges::Draw(IGraphics& View) const {
  for (const auto& E : FList) View.Line(E->FVertex1->FPosition, E->FVertex2->FPosition);
}

void TIntersectionEdges::SaveToFile(const std::string& FileName) const {
  auto F = CreateBlockFile(FileName);
  for (const auto& E : FList) {
    const TMVector& A = E->FVertex1->FPosition;
    const TMVector& B = E->FVertex2->FPosition;
    F << Format("%16.8f %16.8f %16.8f (%d) - %16.8f %16.8f %16.8f (%d)", A.X, A.Y, A.Z, E->FVertex1->Count(), B.X, B.Y,
                B.Z, E->FVertex2->Count())
      << "\n";
  }
}

void TIntersectionEdges::SaveAsPolylines(const std::string& AFileName) const {
  TPolylineList List;
  for (const auto& E : FList) List.Add(TwoPointPolyline(E->FVertex1->FPosition, E->FVertex2->FPosition));
  List.SaveToFile(AFileName);
}

// ---------------------------------------------------------------------------------------------

void TIntersectionEdgeLoop::Draw(IGraphics& View) const {
  if (!FFirstEdge) return;
  // Drawing only the second vertex of each edge works because the chain runs in one direction:
  // every edge starts where the one before it ended. ExtendBackward and ExtendForward turn edges
  // round to bring this about.
  View.LineStart(FirstVertex()->FPosition);
  int Guard = 0;
  for (const TIntersectionEdge* E = FFirstEdge; E && Guard < 10000000; E = E->FNextEdge, ++Guard) {
    View.LineNext(E->FVertex2->FPosition);
    if (E == FLastEdge) break;
  }
  View.LineFinish();
  FirstVertex()->Draw(View);
  Guard = 0;
  for (const TIntersectionEdge* E = FFirstEdge; E && Guard < 10000000; E = E->FNextEdge, ++Guard) {
    E->FVertex2->Draw(View);
    if (E == FLastEdge) break;
  }
}

TIntersectionEdgeLoop* TIntersectionEdgeLoops::GetLoop(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FList[Index].get();
}

TIntersectionEdgeLoop* TIntersectionEdgeLoops::Add(std::unique_ptr<TIntersectionEdgeLoop> ALoop) {
  FList.push_back(std::move(ALoop));
  return FList.back().get();
}

void TIntersectionEdgeLoops::Delete(TIntersectionEdgeLoop* ALoop) {
  auto It = std::find_if(FList.begin(), FList.end(), [&](const auto& L) { return L.get() == ALoop; });
  if (It != FList.end()) FList.erase(It);
}

void TIntersectionEdgeLoops::Draw(IGraphics& View) const {
  for (const auto& L : FList) L->Draw(View);
}

// ---------------------------------------------------------------------------------------------

TPolygonIntersections::~TPolygonIntersections() { Clear(); }

void TPolygonIntersections::Clear() {
  // Loops point to edges and edges point to vertices, so the lists are emptied in that order and
  // nothing is left pointing at a destroyed object.
  FLoops.Clear();
  FEdges.Clear();
  FVertices.Clear();
}

bool TPolygonIntersections::EdgeExists(const TIntersectionVertex* V1, const TIntersectionVertex* V2) const {
  // Looking through one vertex's list is enough, since an edge is listed at both of its ends. The
  // direction of the edge does not matter.
  for (const TIntersectionEdge* E : V1->FList)
    if ((E->FVertex1 == V1 && E->FVertex2 == V2) || (E->FVertex2 == V1 && E->FVertex1 == V2)) return true;
  return false;
}

void TPolygonIntersections::AddEdge(const TMSegment& Edge) {
  TIntersectionVertex* V1 = FVertices.Add(Edge.P1);
  TIntersectionVertex* V2 = FVertices.Add(Edge.P2);
  if (EdgeExists(V1, V2)) return;
  FEdges.Add(std::make_unique<TIntersectionEdge>(V1, V2));
}

void TPolygonIntersections::AddEdge(const TMVector& P1, const TMVector& P2) {
  // Unlike the overload for a segment, this one does not look for an existing edge. Duplicates
  // stay until FEdges.Sort removes them, which happens at the start of either way of making
  // contours.
  TIntersectionVertex* V1 = FVertices.Add(P1);
  TIntersectionVertex* V2 = FVertices.Add(P2);
  FEdges.Add(std::make_unique<TIntersectionEdge>(V1, V2));
}

void TPolygonIntersections::AddEdges(const TPolyline& APolyline) {
  if (APolyline.Count() < 2) return;
  TIntersectionVertex* Previous = FVertices.Add(PointToVector(*APolyline.GetPoint(0)));
  for (int I = 1; I < APolyline.Count(); ++I) {
    TIntersectionVertex* V = FVertices.Add(PointToVector(*APolyline.GetPoint(I)));
    // When this raises, the edges of the earlier polyline segments remain in the graph.
    if (EdgeExists(Previous, V))
      throw Exception("TPolygonIntersections.AddEdges - Common Edge already between polyline segment");
    FEdges.Add(std::make_unique<TIntersectionEdge>(Previous, V));
    Previous = V;
  }
}

void TPolygonIntersections::IntersectTriangle(const TMPlane& APlane, const TMTriangle& ATriangle) {
  TMSegment Segment;
  const uint8_t Code = IntersectionOfTriangleAndPlane(APlane, ATriangle, Segment);
  if (Code == 2 || Code == 3) AddEdge(Segment);
}

void TPolygonIntersections::Intersect(const TMPlane& APlane, const TPolygons& APolygonList) {
  Intersect(APlane, APolygonList, TIntersectionOptions{ioAsDefined});
}

void TPolygonIntersections::Intersect(const TMPlane& APlane, const TPolygons& APolygonList,
                                      TIntersectionOptions AIntersectionOptions) {
  // With both options set each triangle is cut twice, once as given and once mirrored; with
  // neither set nothing is added.
  const bool AsDefined = AIntersectionOptions.Contains(ioAsDefined);
  const bool Reflected = AIntersectionOptions.Contains(ioReflected);
  auto Cut = [&](const TMTriangle& T) {
    if (AsDefined) IntersectTriangle(APlane, T);
    if (Reflected) {
      // Y negated and the second and third corners exchanged, so the orientation is kept.
      const TMTriangle M{{T.P1.X, -T.P1.Y, T.P1.Z}, {T.P3.X, -T.P3.Y, T.P3.Z}, {T.P2.X, -T.P2.Y, T.P2.Z}};
      IntersectTriangle(APlane, M);
    }
  };
  for (const TPolygon* P : APolygonList) {
    if (!P->P1() || !P->P2() || !P->P3()) continue;
    const TMVector A = PointToVector(*P->P1()), B = PointToVector(*P->P2()), C = PointToVector(*P->P3());
    Cut({A, B, C});
    // A quad is cut as the triangles A, B, C and A, C, D. Both contain the diagonal A-C, so where
    // the plane crosses it the two segments meet in one point and can be chained.
    if (P->PolygonType() == ptQuad && P->P4()) Cut({A, C, PointToVector(*P->P4())});
  }
}

void TPolygonIntersections::Intersect(const TPolygons& APolygonList1, const TPolygons& APolygonList2) {
  auto SizeOf = [](const TPolygons& L) {
    TMaxMin B;
    B.Clear();
    for (const TPolygon* P : L) B.Add(P->MaxMin());
    return B;
  };
  // The boxes serve to keep the number of exact tests down, since every remaining face of one list
  // is tested against every remaining face of the other. If 50 faces out of 1000 in each list
  // reach the common box, that is 2500 tests instead of a million. An empty list leaves its box
  // unassigned and ends the work here.
  const TMaxMin B1 = SizeOf(APolygonList1), B2 = SizeOf(APolygonList2);
  if (B1.Unassigned() || B2.Unassigned()) return;
  TMaxMin Box;
  if (!MaxMinIntersection(B1, B2, Box)) return;
  ScaleMaxMin(Box, 1.1);
  // A face takes part when its own box meets the common box: a large face can cross the
  // overlap without having a corner inside it.
  auto Reaches = [&](const TPolygon& P) { return MaxMinOverlap(P.MaxMin(), Box); };
  std::vector<const TPolygon*> Second;
  for (const TPolygon* P : APolygonList2)
    if (Reaches(*P)) Second.push_back(P);
  for (const TPolygon* A : APolygonList1) {
    if (!Reaches(*A)) continue;
    for (const TPolygon* B : Second) {
      const auto Segment = TriangleIntersectionSegment(*A, *B);
      if (Segment) AddEdge(PointToVector(*Segment->First()), PointToVector(*Segment->Last()));
    }
  }
}

TIntersectionEdge* TPolygonIntersections::NextFreeEdge(const TIntersectionEdge* AEdge,
                                                       const TIntersectionVertex* AVertex) const {
  // Where more than two edges meet, the first free one in the vertex's list is taken, so the
  // branch followed depends on the order of that list. AEdge is excluded by name because it
  // carries no links yet when a chain begins with it.
  for (TIntersectionEdge* E : AVertex->FList)
    if (E != AEdge && !E->Used()) return E;
  return nullptr;
}

TIntersectionEdge* TPolygonIntersections::ExtendBackward(TIntersectionEdge* AEdge) {
  // Every step links a free edge, so the chain cannot grow longer than the edge count.
  for (int Guard = FEdges.Count(); Guard >= 0; --Guard) {
    TIntersectionEdge* E = NextFreeEdge(AEdge, AEdge->FVertex1);
    if (!E) break;
    // The edge found must end where AEdge begins. If it begins there instead, it is turned round,
    // so the whole chain runs one way.
    if (E->FVertex1 == AEdge->FVertex1) E->SwapVertices();
    AEdge->FLastEdge = E;
    E->FNextEdge = AEdge;
    AEdge = E;
  }
  return AEdge;
}

TIntersectionEdge* TPolygonIntersections::ExtendForward(TIntersectionEdge* AEdge) {
  for (int Guard = FEdges.Count(); Guard >= 0; --Guard) {
    TIntersectionEdge* E = NextFreeEdge(AEdge, AEdge->FVertex2);
    if (!E) break;
    // The mirror image of ExtendBackward: here the edge found has to begin where AEdge ends.
    if (E->FVertex2 == AEdge->FVertex2) E->SwapVertices();
    AEdge->FNextEdge = E;
    E->FLastEdge = AEdge;
    AEdge = E;
  }
  return AEdge;
}

void TPolygonIntersections::BuildLoops() {
  // Chains of an earlier call are undone, so that a repeated call rebuilds them from the graph.
  FLoops.Clear();
  for (int I = 0; I < FEdges.Count(); ++I) {
    TIntersectionEdge* E = FEdges.GetEdge(I);
    E->FNextEdge = E->FLastEdge = nullptr;
    E->FLoop = nullptr;
  }
  // Must follow the clearing of loops and links, since sorting can delete edges that these would
  // still point to, and can turn the others round.
  FEdges.Sort();
  std::vector<TIntersectionEdge*> Work;
  for (int I = 0; I < FEdges.Count(); ++I) Work.push_back(FEdges.GetEdge(I));
  auto Leave = [&](const TIntersectionEdge* E) {
    auto It = std::find(Work.begin(), Work.end(), E);
    if (It != Work.end()) Work.erase(It);
  };
  while (!Work.empty()) {
    TIntersectionEdge* E = Work.front();
    // Take a triangle with the edges ab, ac and bc. From ab the backward walk finds ac at a and
    // turns it to ca, then finds bc at c, and stops at b. The forward walk finds nothing free, so
    // F is bc, L is ab, and the chain bc, ca, ab is closed because both of its ends are b. The
    // last edge is not linked back to the first.
    TIntersectionEdge* F = ExtendBackward(E);
    TIntersectionEdge* L = ExtendForward(E);
    const bool Closed = F->FVertex1 == L->FVertex2;
    // An open chain becomes a loop only if neither end vertex has exactly two edges. One edge
    // means a free end and three or more a junction; with two, the chain stopped although another
    // edge continues from there.
    if (Closed || (F->FVertex1->Count() != 2 && L->FVertex2->Count() != 2)) {
      auto Loop = std::make_unique<TIntersectionEdgeLoop>();
      Loop->FFirstEdge = F;
      Loop->FLastEdge = L;
      TIntersectionEdgeLoop* Added = FLoops.Add(std::move(Loop));
      int Guard = FEdges.Count();
      for (TIntersectionEdge* C = F; C && Guard >= 0; C = C->FNextEdge, --Guard) {
        C->FLoop = Added;
        Leave(C);
        if (C == L) break;
      }
      Leave(E);
    } else {
      Leave(E);
      if (F->FVertex1->Count() != 1) Leave(F);
      if (L->FVertex1->Count() != 1) Leave(L);
    }
  }
}

TIntersectionEdge* TPolygonIntersections::FindNearEdgeOfOtherLoop(const TIntersectionEdgeLoop* ALoop,
                                                                  const TIntersectionVertex* V) const {
  // Returns the first edge in list order that is near enough, not the nearest. Edges without a
  // loop also count as belonging elsewhere.
  for (int I = 0; I < FEdges.Count(); ++I) {
    TIntersectionEdge* E = FEdges.GetEdge(I);
    if (E->FLoop != ALoop && VertexNearEdge(E, V)) return E;
  }
  return nullptr;
}

TIntersectionEdge* TPolygonIntersections::SplitEdgeAtVertex(TIntersectionEdge* AEdge, TIntersectionVertex* V) {
  // Splitting a-b at v leaves AEdge as a-v and adds v-b behind it. The old end loses one edge and
  // gains another, so its count is unchanged, while v gains two. V keeps its position, so the loop
  // bends to pass through it.
  TIntersectionVertex* OldEnd = AEdge->FVertex2;
  OldEnd->RemoveEdge(AEdge);
  AEdge->FVertex2 = V;
  V->AddEdge(AEdge);
  TIntersectionEdge* N = FEdges.Add(std::make_unique<TIntersectionEdge>(V, OldEnd));
  N->FLoop = AEdge->FLoop;
  N->FNextEdge = AEdge->FNextEdge;
  if (N->FNextEdge) N->FNextEdge->FLastEdge = N;
  N->FLastEdge = AEdge;
  AEdge->FNextEdge = N;
  // The new edge follows the split one, so it is the loop's last edge when that one was.
  if (AEdge->FLoop && AEdge->FLoop->FLastEdge == AEdge) AEdge->FLoop->FLastEdge = N;
  return N;
}

TIntersectionEdge* TPolygonIntersections::ExtendLoopEnd(TIntersectionEdgeLoop* ALoop, TIntersectionVertex* V,
                                                        bool Reversed) {
  // Reversed means the chain is walked against the loop's direction, so the new edge goes in front
  // of the first one and ends there. Either way the loop still runs in a single direction.
  if (!Reversed) {
    TIntersectionEdge* Last = ALoop->FLastEdge;
    TIntersectionEdge* N = FEdges.Add(std::make_unique<TIntersectionEdge>(Last->FVertex2, V));
    N->FLoop = ALoop;
    N->FLastEdge = Last;
    Last->FNextEdge = N;
    ALoop->FLastEdge = N;
    return N;
  }
  TIntersectionEdge* First = ALoop->FFirstEdge;
  TIntersectionEdge* N = FEdges.Add(std::make_unique<TIntersectionEdge>(V, First->FVertex1));
  N->FLoop = ALoop;
  N->FNextEdge = First;
  First->FLastEdge = N;
  ALoop->FFirstEdge = N;
  return N;
}

void TPolygonIntersections::MergeLoop(TIntersectionEdgeLoop* ALoop) {
  // Threads an open chain into another loop that passes close to one of its ends, the first end
  // being tried before the last. The chain's vertices are inserted into the target loop one by
  // one, and the chain's own edges are then deleted. Without a near edge the chain stays as it is.
  bool FromFirst = true;
  TIntersectionVertex* EndVertex = ALoop->FirstVertex();
  TIntersectionEdge* Target = FindNearEdgeOfOtherLoop(ALoop, EndVertex);
  if (!Target) {
    FromFirst = false;
    EndVertex = ALoop->LastVertex();
    Target = FindNearEdgeOfOtherLoop(ALoop, EndVertex);
  }
  if (!Target) return;

  // u: from the end vertex into the chain; t: along the target edge.
  const TIntersectionEdge* EndEdge = FromFirst ? ALoop->FFirstEdge : ALoop->FLastEdge;
  const TMVector U = FromFirst ? UnitFromTo(EndEdge->FVertex1->FPosition, EndEdge->FVertex2->FPosition)
                               : UnitFromTo(EndEdge->FVertex2->FPosition, EndEdge->FVertex1->FPosition);
  const TMVector T = UnitFromTo(Target->FVertex1->FPosition, Target->FVertex2->FPosition);
  // The limit is about -0.342, so the target counts as running the other way only if the two
  // directions are more than 110 degrees apart. Anything up to that is walked forward.
  const bool Reversed = DotProduct(T, U) < -std::cos(70.0 * M_PI / 180.0);
  if (!Target->FLoop) throw Exception("TPolygonIntersections.MergeLoops - An Edge without a loop was found");
  TIntersectionEdgeLoop* TargetLoop = Target->FLoop;

  auto IsNearer = [](const TIntersectionVertex* A, const TIntersectionVertex* P, const TIntersectionVertex* Q) {
    return Distance(A->FPosition, P->FPosition) < Distance(Q->FPosition, P->FPosition);
  };

  // The chain's own edges, in walking order.
  std::vector<TIntersectionEdge*> Chain;
  {
    int Guard = FEdges.Count();
    for (TIntersectionEdge* C = FromFirst ? ALoop->FFirstEdge : ALoop->FLastEdge; C && Guard >= 0; --Guard) {
      Chain.push_back(C);
      if (C == (FromFirst ? ALoop->FLastEdge : ALoop->FFirstEdge)) break;
      C = FromFirst ? C->FNextEdge : C->FLastEdge;
    }
  }

  TIntersectionVertex* P = EndVertex;
  bool RanOff = false;
  // A chain of n edges has n + 1 vertices, so the loop inserts one more vertex than there are
  // edges before it ends: two edges give steps 0, 1 and 2.
  for (size_t Step = 0;; ++Step) {
    if (!RanOff) {
      TIntersectionEdge* N = SplitEdgeAtVertex(Target, P);
      // The walk goes on in the half that lies ahead. Forward, that is the new edge after P;
      // reversed, it is the first half, which Target already is.
      if (!Reversed) Target = N;
    } else {
      Target = ExtendLoopEnd(TargetLoop, P, Reversed);
    }
    if (Step >= Chain.size()) break;
    TIntersectionVertex* Q = FromFirst ? Chain[Step]->FVertex2 : Chain[Step]->FVertex1;
    if (!RanOff) {
      int Guard = FEdges.Count();
      // Moves past target vertices that are nearer to P than Q is, so that Q is inserted behind
      // them. With target vertices at 0, 3 and 10 along a line, P at 1 and Q at 4, the vertex at 3
      // is 2 away and Q is 3 away. Target moves on to the edge from 3 to 10, and the order becomes
      // 0, 1, 3, 4, 10.
      while (Guard-- >= 0) {
        const TIntersectionVertex* A = Reversed ? Target->FVertex1 : Target->FVertex2;
        if (!IsNearer(A, P, Q)) break;
        TIntersectionEdge* Next = Reversed ? Target->FLastEdge : Target->FNextEdge;
        if (!Next) {
          // No target edge follows, so the remaining chain vertices are no longer inserted but
          // joined on one after another by ExtendLoopEnd. The flag is not reset.
          RanOff = true;
          break;
        }
        Target = Next;
      }
    }
    P = Q;
  }

  // Deleted only now, because the walk above reads its vertices from these edges. The vertices
  // themselves survive, held by the target loop's edges.
  for (TIntersectionEdge* C : Chain) FEdges.Delete(C);
  FLoops.Delete(ALoop);
}

void TPolygonIntersections::MergeLoops() {
  // Runs from the back because MergeLoop may delete the loop it is given, which leaves lower
  // indices valid. The first loop is never merged into another but can receive chains.
  for (int I = FLoops.Count() - 1; I >= 1; --I) {
    TIntersectionEdgeLoop* Loop = FLoops.GetLoop(I);
    if (Loop->Closed()) continue;
    MergeLoop(Loop);
  }
}

std::unique_ptr<TPolylineList> TPolygonIntersections::ContoursFromLoops() {
  auto Result = std::make_unique<TPolylineList>();
  for (int I = 0; I < FLoops.Count(); ++I) {
    const TIntersectionEdgeLoop* Loop = FLoops.GetLoop(I);
    auto P = std::make_unique<TPolyline>();
    // The first vertex and then the end of each edge: n edges give n + 1 points. A closed loop
    // therefore repeats its first point at the end, so a triangle gives four.
    P->Add(Loop->FirstVertex()->FPosition);
    int Guard = FEdges.Count();
    for (const TIntersectionEdge* E = Loop->FFirstEdge; E && Guard >= 0; E = E->FNextEdge, --Guard) {
      P->Add(E->FVertex2->FPosition);
      if (E == Loop->FLastEdge) break;
    }
    Result->Add(std::move(P));
  }
  return Result;
}

std::unique_ptr<TPolylineList> TPolygonIntersections::ContoursByMatchingEnds() {
  // Sorting first removes duplicate edges, which would otherwise match an end and lead the
  // polyline back over itself.
  FEdges.Sort();
  std::vector<TIntersectionEdge*> Work;
  for (int I = 0; I < FEdges.Count(); ++I) Work.push_back(FEdges.GetEdge(I));
  auto Result = std::make_unique<TPolylineList>();
  while (!Work.empty()) {
    auto P = std::make_unique<TPolyline>();
    P->Add(Work.front()->FVertex1->FPosition);
    P->Add(Work.front()->FVertex2->FPosition);
    Work.erase(Work.begin());
    // Attach at the front, then at the back, until a pass adds nothing.
    auto Attach = [&](bool AtFront) {
      const TMVector End = PointToVector(AtFront ? *P->First() : *P->Last());
      for (auto It = Work.begin(); It != Work.end(); ++It) {
        const TMVector& A = (*It)->FVertex1->FPosition;
        const TMVector& B = (*It)->FVertex2->FPosition;
        const TMVector* Other = SameVector(A, End) ? &B : SameVector(B, End) ? &A : nullptr;
        if (!Other) continue;
        if (AtFront)
          P->Insert(0, *Other);
        else
          P->Add(*Other);
        Work.erase(It);
        return true;
      }
      return false;
    };
    for (;;) {
      const bool Front = Attach(true);
      const bool Back = Attach(false);
      if (!Front && !Back) break;
    }
    Result->Add(std::move(P));
  }
  return Result;
}

std::unique_ptr<TPolylineList> TPolygonIntersections::GenerateContours(bool ARemoveColinearPoints) {
  // Null means there were no edges at all. Since CleanContours can delete every polyline, an empty
  // list is possible too, and callers have to allow for both.
  if (FEdges.Count() == 0) return nullptr;
  std::unique_ptr<TPolylineList> Result;
  if (Sort()) {
    BuildLoops();
    MergeLoops();
    Result = ContoursFromLoops();
  } else {
    Result = ContoursByMatchingEnds();
  }
  CleanContours(*Result, ARemoveColinearPoints);
  return Result;
}

std::unique_ptr<TPolylineList> TPolygonIntersections::AllLinks() {
  if (FEdges.Count() == 0) return nullptr;
  // Sorting removes duplicates and edges without length, so each remaining segment comes out once,
  // unjoined, as a polyline of two points.
  FEdges.Sort();
  auto Result = std::make_unique<TPolylineList>();
  for (int I = 0; I < FEdges.Count(); ++I) {
    const TIntersectionEdge* E = FEdges.GetEdge(I);
    Result->Add(TwoPointPolyline(E->FVertex1->FPosition, E->FVertex2->FPosition));
  }
  return Result;
}

void TPolygonIntersections::Draw(IGraphics& View) const {
  FEdges.Draw(View);
  FVertices.Draw(View);
}

// ---------------------------------------------------------------------------------------------

std::unique_ptr<TPolylineList> PlaneMeshContours(const TMPlane& APlane, const TPolygons& APolygonList) {
  TPolygonIntersections Intersections;
  // Set before Intersect so that the cuts of neighbouring faces share vertices and
  // GenerateContours can chain them through the graph.
  Intersections.SetSort(true);
  Intersections.Intersect(APlane, APolygonList);
  return Intersections.GenerateContours(true);
}

std::unique_ptr<TPolyline> TriangleIntersectionSegment(const TPolygon& A, const TPolygon& B) {
  // Anything but two complete triangles gives null, as do triangles without a common segment, so a
  // polyline that is returned has both of its end points.
  if (A.PolygonType() != ptTri || B.PolygonType() != ptTri) return nullptr;
  if (!A.P3() || !B.P3()) return nullptr;
  TMSegment Segment;
  if (!IntersectionOfTwoTriangles(A.Triangle(), B.Triangle(), Segment)) return nullptr;
  return TwoPointPolyline(Segment.P1, Segment.P2);
}

} // namespace hulvane

// The section of a mesh belongs with the mesh, but it is built from the plane-mesh contours.
namespace hulvane {

std::unique_ptr<TPolyline> TPolygonList::GenerateCalculationSection(double X) const {
  const auto Contours = PlaneMeshContours(MPlane(opXn, X), *this);
  // Both outcomes mean that the plane at X leaves no usable contour. Otherwise the pieces are
  // welded into one polyline, which is then closed with respect to its own extents; the weld may
  // also give null, hence the test before closing.
  if (!Contours || Contours->Count() == 0) return nullptr;
  auto Result = WeldToSinglePolyline(*Contours);
  if (Result) CloseSectionForExtents(Result.get(), Result->Size());
  return Result;
}

} // namespace hulvane
