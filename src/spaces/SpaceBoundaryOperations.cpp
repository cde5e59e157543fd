// The boolean operations of space boundaries: an open or closed tool chain crosses a chain of the
// boundary; between each crossing where the tool enters the region and the next one along the
// tool the boundary's own path is replaced by the tool's path. Two clean crossings are replaced
// stretch by stretch; more of them, or crossings through vertices, are walked as a whole, which
// may leave several chains. With both chains counter-clockwise, Intersection keeps the part
// inside a closed tool; with a tool line oriented by OrientLimit, Remove keeps the part on the
// line's left.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "foundation/Exception.h"
#include "spaces/SpaceBoundary.h"
#include "spaces/SpaceTessellation.h"

namespace hulvane {

namespace {

// A bound on the steps of one operation: the walks restart after every replacement, and links
// left inconsistent by unusual input must not make them run forever.
struct TStepGuard {
  long Left;
  bool Step() { return --Left >= 0; }
};

int EdgeCountOf(const TSpaceEdge* E) { return E && E->Boundary() ? E->Boundary()->Edges().Count() : 0; }

} // namespace

TSpaceEdgeIntersection TSpaceBoundary::IntersectEdges(TSpaceEdge* AEdge1, TSpaceEdge* AEdge2) const {
  TSpaceEdgeIntersection R;
  R.Edge1 = AEdge1;
  R.Edge2 = AEdge2;
  if (!AEdge1 || !AEdge2 || !AEdge1->Vertex1() || !AEdge1->Vertex2() || !AEdge2->Vertex1() || !AEdge2->Vertex2()) {
    R.Parallel = true; // an edge without both ends meets nothing
    return R;
  }
  const TSpacePoint2D P = AEdge1->Vertex1()->Position2D();
  const TSpacePoint2D D = AEdge2->Vertex1()->Position2D() - P;
  const TSpacePoint2D Rv = AEdge1->Vertex2()->Position2D() - P;
  const TSpacePoint2D S = AEdge2->Vertex2()->Position2D() - AEdge2->Vertex1()->Position2D();
  const double C = Cross2D(Rv, S);
  if (1e-30 * Length2D(Rv) * Length2D(S) >= C * C) {
    R.Parallel = true;
    return R;
  }
  const double T = Cross2D(D, S) / C;
  R.Edge1T = T;
  if (!(T >= 0 && T <= 1)) return R;
  const double U = Cross2D(D, Rv) / C;
  R.Edge2T = U;
  if (!(U >= 0 && U <= 1)) return R;
  R.Intersects = true;
  R.Intersection = P + T * Rv;
  return R;
}

namespace {

// The next crossing after (ATe, ASe): tool edges from ATe onwards and, for each, self edges from
// ASe onwards, each walk ending when it comes back to its start or reaches an open end.
bool NextCrossing(const TSpaceBoundary& Self, TSpaceEdge* ATe, TSpaceEdge* ASe, TSpaceEdgeIntersection& J) {
  const int ToolBound = EdgeCountOf(ATe) + 1, SelfBound = Self.Edges().Count() + 1;
  int ToolSteps = 0;
  for (TSpaceEdge* Te2 = ATe; Te2 != nullptr && ToolSteps++ < ToolBound;) {
    int SelfSteps = 0;
    for (TSpaceEdge* Se2 = ASe; Se2 != nullptr && SelfSteps++ < SelfBound;) {
      if (Te2 != ATe || Se2 != ASe) {
        J = Self.IntersectEdges(Te2, Se2);
        if (J.Intersects) return true;
      }
      Se2 = Se2->NextEdge();
      if (Se2 == ASe) break;
    }
    Te2 = Te2->NextEdge();
    if (Te2 == ATe) break;
  }
  return false;
}

// Whether the tool edge crosses the self edge from its right to its left: into a counter-clockwise
// region. Only such a crossing starts a replacement; starting where the tool leaves the region
// would swap the kept and the removed part (a closed tool whose chain starts inside the region
// gave the union of both instead of their intersection).
bool ToolEnters(const TSpaceEdgeIntersection& I) {
  const TSpaceEdge* Te = I.Edge1;
  const TSpaceEdge* Se = I.Edge2;
  return Cross2D(Se->Vertex2()->Position2D() - Se->Vertex1()->Position2D(),
                 Te->Vertex2()->Position2D() - Te->Vertex1()->Position2D()) > 0;
}

// A crossing of a tool edge with an edge of the region, both well inside their edges and not
// parallel: its place along the tool (edge index and parameter), its place along the region, and
// whether the tool enters the region there.
struct TCrossing {
  int ToolEdge;
  double ToolT;
  int SelfEdge;
  double SelfT;
  TSpacePoint2D Point;
  bool Entry;
  int Pair = -1; // for an entry: the exit that ends the tool's stretch inside the region
  bool Visited = false;
};

// A result chain of the crossing walk: 2D points, and the 3D point where a region vertex is kept.
struct TWalkPoint {
  TSpacePoint2D Point;
  bool Kept = false;
  TMVector Position{};
};

// A crossing closer than this (as a fraction of either edge) to an end of its edge is taken as
// passing through a vertex.
constexpr double VertexMargin = 1e-9;

// One edge of a chain, as its two ends.
struct TSegment {
  TSpacePoint2D A, B;
};

// The clean crossings of the tool's segments, moved by AShift, with the region's segments; false
// when any of them touches a vertex or runs along a region edge. Each crossing's point is where
// the unmoved edges meet, so that a tiny move that only settles which way a touch goes leaves the
// geometry as it is.
bool FindCrossings(const std::vector<TSegment>& ToolSegments, const std::vector<TSegment>& SelfSegments,
                   const TSpacePoint2D& AShift, std::vector<TCrossing>& C) {
  C.clear();
  const int NT = static_cast<int>(ToolSegments.size()), NS = static_cast<int>(SelfSegments.size());
  for (int T = 0; T < NT; ++T)
    for (int S = 0; S < NS; ++S) {
      const TSpacePoint2D A = ToolSegments[T].A + AShift, R = ToolSegments[T].B - ToolSegments[T].A;
      const TSpacePoint2D P = SelfSegments[S].A, Sv = SelfSegments[S].B - SelfSegments[S].A;
      const TSpacePoint2D D = P - A;
      const double Cr = Cross2D(R, Sv);
      if (1e-30 * Length2D(R) * Length2D(Sv) >= Cr * Cr) {
        // Parallel: edges on one line that overlap touch along a stretch.
        const double Scale = std::max(Length2D(R), Length2D(Sv));
        if (std::abs(Cross2D(R, D)) <= 1e-12 * Scale * Scale) {
          const double L = R.U * R.U + R.V * R.V;
          if (L == 0) return false;
          const TSpacePoint2D D2 = D + Sv;
          const double TP = (D.U * R.U + D.V * R.V) / L, TQ = (D2.U * R.U + D2.V * R.V) / L;
          if (std::max(TP, TQ) >= -VertexMargin && std::min(TP, TQ) <= 1 + VertexMargin) return false;
        }
        continue;
      }
      // Both parameters, also where the edges miss each other: a crossing at or just beyond an
      // end touches a vertex.
      const double Tt = Cross2D(D, Sv) / Cr, Ut = Cross2D(D, R) / Cr;
      if (!std::isfinite(Tt) || !std::isfinite(Ut)) return false;
      const bool NearT = Tt > -VertexMargin && Tt < 1 + VertexMargin;
      const bool NearU = Ut > -VertexMargin && Ut < 1 + VertexMargin;
      if (!NearT || !NearU) continue;
      if (Tt < VertexMargin || Tt > 1 - VertexMargin || Ut < VertexMargin || Ut > 1 - VertexMargin) return false;
      // Where the unmoved edges meet.
      const TSpacePoint2D A0 = ToolSegments[T].A, D0 = P - A0;
      const double T0 = std::clamp(Cross2D(D0, Sv) / Cr, 0.0, 1.0);
      C.push_back({T, Tt, S, Ut, A0 + T0 * R, Cross2D(Sv, R) > 0});
    }
  return true;
}

// The boolean step for a region chain the tool crosses more than twice. The stretch-by-stretch
// replacement removes everything from one crossing to the next one along the tool, which may hold
// further crossings: where the region falls apart into several pieces that took kept parts with
// it. Here every crossing is visited: from an entry the result follows the tool to the exit it is
// paired with, then the region to the next paired entry along the region, until the chain closes;
// each unvisited entry starts another chain. Where the tool touches a region vertex or runs along
// a region edge, the way the touch goes is settled by moving the tool a tiny step in a fixed
// direction; the result's points stay those of the unmoved chains, and what the move leaves
// without length or area is dropped. Returns false, changing nothing, unless there are more than
// two crossings, alternating as a simple region and tool give them; the caller then goes on with
// the stretch replacement.
bool ApplyByCrossings(TSpaceBoundary& Self, TSpaceEdgeSequence& Seq, const TSpaceEdgeSequence& Tool) {
  if (!Seq.Closed()) return false;
  const std::vector<TSpaceEdge*> SelfEdges = Seq.Chain(), ToolEdges = Tool.Chain();
  const bool ToolClosed = Tool.Closed();
  const int NS = static_cast<int>(SelfEdges.size()), NT = static_cast<int>(ToolEdges.size());
  std::vector<TSegment> SelfSegments, ToolSegments;
  double Extent = 1;
  for (const auto* Edges : {&SelfEdges, &ToolEdges})
    for (TSpaceEdge* E : *Edges) {
      if (!E->Vertex1() || !E->Vertex2()) return false;
      const TSegment G{E->Vertex1()->Position2D(), E->Vertex2()->Position2D()};
      if (!std::isfinite(G.A.U) || !std::isfinite(G.A.V) || !std::isfinite(G.B.U) || !std::isfinite(G.B.V)) return false;
      Extent = std::max({Extent, std::abs(G.A.U), std::abs(G.A.V), std::abs(G.B.U), std::abs(G.B.V)});
      (Edges == &SelfEdges ? SelfSegments : ToolSegments).push_back(G);
    }

  std::vector<TCrossing> C;
  const bool Clean = FindCrossings(ToolSegments, SelfSegments, {0, 0}, C);
  if (!Clean) {
    // A direction in which the move happens to slide a tool vertex along a region edge leaves a
    // touch; the next one settles it.
    const double Step = 1e-7 * Extent;
    bool Settled = false;
    for (const double Angle : {0.7137, 2.4719, 4.0301, 5.6843, 1.5911})
      if (!Settled) Settled = FindCrossings(ToolSegments, SelfSegments, {Step * std::cos(Angle), Step * std::sin(Angle)}, C);
    if (!Settled) return false;
  }
  // Two clean crossings are left to the stretch replacement, which is exact for them.
  const int K = static_cast<int>(C.size());
  if (K == 0 || (Clean && K <= 2)) return false;

  std::vector<int> AlongTool(K), AlongSelf(K);
  for (int I = 0; I < K; ++I) AlongTool[I] = AlongSelf[I] = I;
  std::sort(AlongTool.begin(), AlongTool.end(), [&](int A, int B) {
    return C[A].ToolEdge != C[B].ToolEdge ? C[A].ToolEdge < C[B].ToolEdge : C[A].ToolT < C[B].ToolT;
  });
  std::sort(AlongSelf.begin(), AlongSelf.end(), [&](int A, int B) {
    return C[A].SelfEdge != C[B].SelfEdge ? C[A].SelfEdge < C[B].SelfEdge : C[A].SelfT < C[B].SelfT;
  });
  // Each entry is paired with the next crossing along the tool, which must be an exit; an open
  // tool that starts or ends inside the region leaves its first exit or last entry unpaired.
  std::vector<bool> Active(K, false);
  for (int P = 0; P < K; ++P) {
    const int I = AlongTool[P];
    if (!C[I].Entry) continue;
    if (P + 1 == K && !ToolClosed) continue;
    const int J = AlongTool[(P + 1) % K];
    if (C[J].Entry) return false;
    C[I].Pair = J;
    Active[I] = Active[J] = true;
  }
  // Along the region the paired crossings alternate as well: after an exit the region runs inside
  // the kept part up to an entry.
  std::vector<int> NextAlongSelf(K, -1);
  {
    std::vector<int> Order;
    for (int I : AlongSelf)
      if (Active[I]) Order.push_back(I);
    const int N = static_cast<int>(Order.size());
    if (N == 0) return false;
    for (int P = 0; P < N; ++P) {
      const int I = Order[P], J = Order[(P + 1) % N];
      if (C[I].Entry == C[J].Entry) return false;
      NextAlongSelf[I] = J;
    }
  }

  // The result chains, built before the region is changed.
  std::vector<std::vector<TWalkPoint>> Chains;
  for (int Start = 0; Start < K; ++Start) {
    if (!Active[Start] || !C[Start].Entry || C[Start].Visited) continue;
    std::vector<TWalkPoint> Chain;
    int E = Start;
    for (int Steps = 0;; ++Steps) {
      if (Steps > K) return false;
      C[E].Visited = true;
      const TCrossing& In = C[E];
      const TCrossing& Out = C[In.Pair];
      Chain.push_back({In.Point});
      // The tool from the entry to its exit; once round a closed tool when the exit lies behind
      // the entry on the same edge.
      if (Out.ToolEdge != In.ToolEdge || Out.ToolT < In.ToolT) {
        for (int T = In.ToolEdge, Steps2 = 0; Steps2 <= NT; ++Steps2) {
          Chain.push_back({ToolEdges[T]->Vertex2()->Position2D()});
          T = (T + 1) % NT;
          if (T == Out.ToolEdge) break;
        }
      }
      Chain.push_back({Out.Point});
      // The region from the exit to the next entry along it.
      const int Next = NextAlongSelf[In.Pair];
      const TCrossing& Again = C[Next];
      if (Again.SelfEdge != Out.SelfEdge || Again.SelfT < Out.SelfT) {
        for (int S = Out.SelfEdge, Steps2 = 0; Steps2 <= NS; ++Steps2) {
          const TSpaceVertex* V = SelfEdges[S]->Vertex2();
          Chain.push_back({V->Position2D(), true, V->Position()});
          S = (S + 1) % NS;
          if (S == Again.SelfEdge) break;
        }
      }
      if (Next == Start) break;
      if (C[Next].Visited) return false;
      E = Next;
    }
    Chains.push_back(std::move(Chain));
  }
  for (int I = 0; I < K; ++I)
    if (Active[I] && C[I].Entry && !C[I].Visited) return false;

  // Points closer than this are one: crossings where a touch was settled may meet at a vertex.
  const double Same = 1e-12 * Extent;
  Self.DeleteSequenceEdges(Seq);
  for (const std::vector<TWalkPoint>& Chain : Chains) {
    std::vector<TSpaceVertex*> Ring;
    for (const TWalkPoint& P : Chain) {
      if (!Ring.empty() && Length2D(Ring.back()->Position2D() - P.Point) <= Same) continue;
      TSpaceVertex* W = Self.NewVertex();
      W->SetPosition2D(P.Point);
      W->SetPosition(P.Kept ? P.Position : Self.Transform2Dto3D(P.Point));
      Ring.push_back(W);
    }
    while (Ring.size() > 1 && Length2D(Ring.back()->Position2D() - Ring.front()->Position2D()) <= Same) {
      Self.DeleteVertex(Ring.back());
      Ring.pop_back();
    }
    if (Ring.size() < 3) {
      for (TSpaceVertex* W : Ring) Self.DeleteVertex(W);
      continue;
    }
    for (size_t I = 0; I < Ring.size(); ++I) Self.AddEdge(Ring[I], Ring[(I + 1) % Ring.size()]);
  }
  return true;
}

// What a closed region chain and a closed tool chain share when their borders do not cross: the
// region, the tool's region, or nothing. Borders that touch (a shared stretch of edge, a corner
// on an edge) give crossings at vertices that the replacement would take for a way in and out;
// the kept part is told instead from the pieces of each border between its contacts with the
// other one, each inside, outside or on the other border.
enum TContact : uint8_t { ctCrossing, ctKeepRegion, ctToolRegion, ctNothing };

double DistanceToSegment(const TSpacePoint2D& P, const TSpacePoint2D& A, const TSpacePoint2D& B) {
  const TSpacePoint2D D = B - A;
  const double L = D.U * D.U + D.V * D.V;
  double T = L > 0 ? ((P - A).U * D.U + (P - A).V * D.V) / L : 0;
  T = std::clamp(T, 0.0, 1.0);
  return Length2D(P - (A + T * D));
}

// Whether a point off the chain's border lies inside it, from the angle the chain turns about
// it; unlike a ray cast this does not depend on the point's line meeting the chain's vertices.
bool AngleInside(const TSpacePoint2D& P, const std::vector<TSpaceEdge*>& Chain) {
  double Sum = 0;
  for (TSpaceEdge* F : Chain) {
    const TSpacePoint2D A = F->Vertex1()->Position2D() - P, B = F->Vertex2()->Position2D() - P;
    Sum += std::atan2(Cross2D(A, B), A.U * B.U + A.V * B.V);
  }
  return std::abs(Sum) > M_PI;
}

// Whether the pieces of chain A between its contacts with the closed chain B lie inside B,
// outside it (pieces on B's border count as neither).
void PiecePlaces(const TSpaceBoundary& Self, const std::vector<TSpaceEdge*>& A, const std::vector<TSpaceEdge*>& B,
                 double Eps, bool& In, bool& Out) {
  for (TSpaceEdge* E : A) {
    const TSpacePoint2D P = E->Vertex1()->Position2D(), Q = E->Vertex2()->Position2D();
    const TSpacePoint2D D = Q - P;
    const double L = D.U * D.U + D.V * D.V;
    if (!(L > 0)) continue;
    std::vector<double> Cuts{0, 1};
    for (TSpaceEdge* F : B) {
      const TSpacePoint2D W = F->Vertex1()->Position2D();
      if (DistanceToSegment(W, P, Q) <= Eps) Cuts.push_back(((W - P).U * D.U + (W - P).V * D.V) / L);
      const TSpaceEdgeIntersection I = Self.IntersectEdges(E, F);
      if (I.Intersects) Cuts.push_back(I.Edge1T);
    }
    std::sort(Cuts.begin(), Cuts.end());
    for (size_t K = 0; K + 1 < Cuts.size(); ++K) {
      if (Cuts[K + 1] - Cuts[K] <= 1e-12) continue;
      const TSpacePoint2D M = P + (0.5 * (Cuts[K] + Cuts[K + 1])) * D;
      bool OnBorder = false;
      for (TSpaceEdge* F : B)
        if (DistanceToSegment(M, F->Vertex1()->Position2D(), F->Vertex2()->Position2D()) <= Eps) OnBorder = true;
      if (OnBorder) continue;
      (AngleInside(M, B) ? In : Out) = true;
    }
  }
}

TContact ContactOf(const TSpaceBoundary& Self, const TSpaceEdgeSequence& Seq, const TSpaceEdgeSequence& Tool) {
  if (!Seq.Closed() || !Tool.Closed()) return ctCrossing;
  const std::vector<TSpaceEdge*> SelfEdges = Seq.Chain(), ToolEdges = Tool.Chain();
  double Extent = 0;
  for (const auto* Edges : {&SelfEdges, &ToolEdges})
    for (TSpaceEdge* E : *Edges) {
      if (!E->Vertex1() || !E->Vertex2()) return ctCrossing;
      const TSpacePoint2D P = E->Vertex1()->Position2D();
      if (!std::isfinite(P.U) || !std::isfinite(P.V)) return ctCrossing;
      Extent = std::max({Extent, std::abs(P.U), std::abs(P.V)});
    }
  const double Eps = 1e-9 * std::max(Extent, 1.0);
  bool SelfIn = false, SelfOut = false, ToolIn = false, ToolOut = false;
  PiecePlaces(Self, SelfEdges, ToolEdges, Eps, SelfIn, SelfOut);
  if (SelfIn && SelfOut) return ctCrossing;
  if (!SelfOut) return ctKeepRegion; // inside the tool, or the same outline
  PiecePlaces(Self, ToolEdges, SelfEdges, Eps, ToolIn, ToolOut);
  if (ToolIn && ToolOut) return ctCrossing;
  return ToolIn ? ctToolRegion : ctNothing;
}

} // namespace

void TSpaceBoundary::ApplyTool(TSpaceEdgeSequenceList& SelfSequences, TSpaceEdgeSequence& Tool, TBooleanKind Kind) {
  const bool ToolOpen = !Tool.Closed();
  const int ToolBound = EdgeCountOf(Tool.FirstEdge()) + 1;
  for (int K = 0; K < SelfSequences.Count(); ++K) {
    TSpaceEdgeSequence& Seq = *SelfSequences.GetSequence(K);
    TSpaceEdge* ToolFirst = Tool.FirstEdge();
    TSpaceEdge* SelfFirst = Seq.FirstEdge();
    if (ToolFirst == nullptr || SelfFirst == nullptr) continue;
    if (Kind == bkIntersection) {
      const TContact Contact = ContactOf(*this, Seq, Tool);
      if (Contact == ctToolRegion) ReplaceByChain(Seq, Tool);
      if (Contact == ctNothing) DeleteSequenceEdges(Seq);
      if (Contact != ctCrossing) continue;
    }
    if (ApplyByCrossings(*this, Seq, Tool)) continue;
    TStepGuard Guard{64L * (ToolBound + 2) * (FEdges.Count() + 2)};

    // The start: the first crossing where the tool enters the region and has a next crossing;
    // for an open tool that next one must not lie behind it on the same tool edge.
    bool Found = false;
    int ToolSteps = 0;
    for (TSpaceEdge* Te = ToolFirst; Te != nullptr && !Found && ToolSteps++ < ToolBound;) {
      for (TSpaceEdge* Se = SelfFirst; Se != nullptr && Guard.Step();) {
        const TSpaceEdgeIntersection I = IntersectEdges(Te, Se);
        TSpaceEdgeIntersection J;
        if (I.Intersects && ToolEnters(I) && NextCrossing(*this, Te, Se, J)) {
          // Behind I on its own edge, a closed tool meets J only after going once round: with I
          // an entry that is still the stretch to replace.
          if (J.Edge1 != Te || I.Edge1T <= J.Edge1T || !ToolOpen) {
            ToolFirst = Te;
            SelfFirst = Se;
            Found = true;
            break;
          }
          if (ToolOpen) {
            // The crossings run backwards along the line: start after this self edge.
            SelfFirst = Se->NextEdge();
            if (Kind == bkRemove) Found = true;
            break;
          }
        }
        Se = Se->NextEdge();
        if (Se == SelfFirst) break;
      }
      if (Found) break;
      Te = Te->NextEdge();
      if (Te == ToolFirst) break;
    }

    if (!Found) {
      if (Kind == bkRemove || Tool.Inside(Seq) != siAllOutside) continue;
      // A closed tool wholly inside this chain, without a crossing: what lies inside both is the
      // tool's own region.
      if (!ToolOpen && Seq.Closed() && Seq.Inside(Tool) == siAllInside)
        ReplaceByChain(Seq, Tool);
      else
        DeleteSequenceEdges(Seq);
      continue;
    }

    // The replacement of each stretch between a crossing and the next one.
    TSpaceEdge* Restart = SelfFirst;
    TSpaceEdge* Te = ToolFirst;
    while (Te != nullptr && SelfFirst != nullptr && Guard.Step()) {
      TSpaceEdge* Se = Restart;
      bool FirstStep = true;
      while (Se != nullptr && SelfFirst != nullptr && (FirstStep || Se != SelfFirst) && Guard.Step()) {
        FirstStep = false;
        const TSpaceEdgeIntersection I = IntersectEdges(Te, Se);
        TSpaceEdgeIntersection J;
        if (!I.Intersects || !ToolEnters(I) || !NextCrossing(*this, Te, Se, J)) {
          Se = Se->NextEdge();
          continue;
        }
        TSpaceEdge* Te2 = J.Edge1;
        TSpaceEdge* Se2 = J.Edge2;
        TSpaceVertex* V = NewVertex();
        V->FPosition2D = I.Intersection;
        V->FPosition = Transform2Dto3D(I.Intersection);
        TSpaceEdge* E34 = Se->Subdivide(V);
        // On the same self edge the second crossing normally lies on the part after V; when it lies
        // before V, the stretch to replace runs once round the whole chain back to this edge.
        if (Se2 == Se && J.Edge2T >= I.Edge2T) Se2 = E34;
        // The tool's path between the crossings; once round the whole closed tool when the second
        // crossing lies behind the first on the same tool edge.
        const bool Round = !ToolOpen && Te2 == Te && J.Edge1T < I.Edge1T;
        TSpaceVertex* Previous = V;
        int PathSteps = 0;
        for (TSpaceEdge* E = Te; E != nullptr && (E != Te2 || (Round && PathSteps == 0)) && PathSteps++ < ToolBound;
             E = E->NextEdge()) {
          if (!E->Vertex2()) break;
          TSpaceVertex* W = NewVertex();
          W->FPosition2D = E->Vertex2()->Position2D();
          W->FPosition = Transform2Dto3D(W->FPosition2D);
          AddEdge(Previous, W);
          Previous = W;
        }
        TSpaceVertex* X = NewVertex();
        X->FPosition2D = J.Intersection;
        X->FPosition = Transform2Dto3D(J.Intersection);
        TSpaceEdge* EX = Se2->Subdivide(X);
        AddEdge(Previous, X);
        // Detach the replaced stretch and free it; the chain's start moves off deleted edges.
        E34->SetVertex1(nullptr);
        Se2->SetVertex2(nullptr);
        int DeleteSteps = FEdges.Count() + 1;
        for (TSpaceEdge* E = E34; E != nullptr && DeleteSteps-- > 0;) {
          TSpaceEdge* Next = E->NextEdge();
          if (E == SelfFirst) SelfFirst = Next;
          DeleteEdge(E);
          E = Next;
        }
        Restart = EX;
        Te = Te2;
        Se = EX->NextEdge();
      }
      if (Te == nullptr) break;
      Te = Te->NextEdge();
      if (Te == ToolFirst) break;
    }
  }
}

void TSpaceBoundary::ReplaceByChain(TSpaceEdgeSequence& ASequence, const TSpaceEdgeSequence& AChain) {
  DeleteSequenceEdges(ASequence);
  std::vector<TSpaceVertex*> Ring;
  for (TSpaceEdge* E : AChain.Chain()) {
    if (!E->Vertex1()) continue;
    TSpaceVertex* W = NewVertex();
    W->FPosition2D = E->Vertex1()->Position2D();
    W->FPosition = Transform2Dto3D(W->FPosition2D);
    Ring.push_back(W);
  }
  const size_t N = Ring.size();
  for (size_t I = 0; I < N; ++I) AddEdge(Ring[I], Ring[(I + 1) % N]);
}

namespace {

// What a boolean step works with: the tool (a copy when the boundary is its own tool, which would
// otherwise change under the walk) and the debug stage that records it.
struct TBooleanStep {
  std::unique_ptr<TSpaceBoundary> OwnCopy;
  const TSpaceBoundary* Tool = nullptr;
  TSpaceModellingStage* Stage = nullptr;

  TBooleanStep(const TSpaceBoundary& Self, const TSpaceBoundary& ATool, TSpaceModellingDebug* ADebug) : Tool(&ATool) {
    if (Tool == &Self) {
      OwnCopy = std::make_unique<TSpaceBoundary>();
      OwnCopy->Assign(Self);
      Tool = OwnCopy.get();
    }
    if (ADebug) {
      Stage = ADebug->Add();
      Stage->AddOriginal(Self);
      Stage->AddTool(*Tool);
    }
  }
};

} // namespace

namespace {

// Closed chains without area: a tool running along the region's border, or touching one of its
// corners, from the side that is cut away leaves a stretch of the border walked there and back.
// Counts them, and deletes them when asked.
int ChainsWithoutArea(TSpaceBoundary& B, bool Delete) {
  const auto S = B.Sequences();
  if (!S) return 0;
  int N = 0;
  for (int I = 0; I < S->Count(); ++I) {
    TSpaceEdgeSequence& Seq = *S->GetSequence(I);
    if (!Seq.Closed()) continue;
    double Area = 0, Perimeter = 0;
    for (TSpaceEdge* E : Seq.Chain()) {
      if (!E->Vertex1() || !E->Vertex2()) continue;
      const TSpacePoint2D P = E->Vertex1()->Position2D(), Q = E->Vertex2()->Position2D();
      Area += Cross2D(P, Q) / 2;
      Perimeter += Length2D(Q - P);
    }
    if (!(std::abs(Area) <= 1e-12 * Perimeter * Perimeter)) continue;
    ++N;
    if (Delete) B.DeleteSequenceEdges(Seq);
  }
  return N;
}

// Edges without length inside a chain: a step whose tool touches a corner puts its crossing on
// the corner's own place. Counts them, and when asked joins each one's ends into its first vertex.
int EdgesWithoutLength(TSpaceBoundary& B, bool Merge) {
  double Extent = 1;
  for (int I = 0; I < B.Vertices().Count(); ++I) {
    const TSpacePoint2D P = B.Vertices().GetVertex(I)->Position2D();
    if (std::isfinite(P.U) && std::isfinite(P.V)) Extent = std::max({Extent, std::abs(P.U), std::abs(P.V)});
  }
  int N = 0;
  for (int Pass = B.Edges().Count(); Pass > 0; --Pass) {
    TSpaceEdge* Found = nullptr;
    for (int I = 0; I < B.Edges().Count() && !Found; ++I) {
      TSpaceEdge* Z = B.Edges().GetEdge(I);
      TSpaceEdge* Next = Z->NextEdge();
      if (!Z->Vertex1() || !Z->Vertex2() || Z->Vertex1() == Z->Vertex2() || !Next || !Z->LastEdge() || Next == Z ||
          Next->NextEdge() == Z->LastEdge() || Next == Z->LastEdge())
        continue;
      if (Length2D(Z->Vertex2()->Position2D() - Z->Vertex1()->Position2D()) <= 1e-12 * Extent) Found = Z;
    }
    if (!Found) break;
    ++N;
    if (!Merge) break;
    TSpaceVertex* Kept = Found->Vertex1();
    TSpaceVertex* Gone = Found->Vertex2();
    TSpaceEdge* Next = Found->NextEdge();
    B.DeleteEdge(Found);
    Next->SetVertex1(Kept);
    if (Gone->Count() == 0) B.DeleteVertex(Gone);
  }
  return N;
}

} // namespace

void TSpaceBoundary::Intersection(const TSpaceBoundary& ABoundary, TSpaceModellingDebug* ADebug) {
  const TBooleanStep Step(*this, ABoundary, ADebug);
  const auto T = Step.Tool->Sequences();
  if (!T || T->Count() != 1)
    throw Exception("TSpaceBoundary.Intersection - Intersection with more than one Tool sequence attempted");
  const bool HadEdgesWithoutLength = EdgesWithoutLength(*this, false) > 0;
  const bool HadChainsWithoutArea = ChainsWithoutArea(*this, false) > 0;
  if (const auto S = Sequences()) ApplyTool(*S, *T->GetSequence(0), bkIntersection);
  if (!HadEdgesWithoutLength) EdgesWithoutLength(*this, true);
  if (!HadChainsWithoutArea) ChainsWithoutArea(*this, true);
  if (Step.Stage) Step.Stage->AddResult(*this);
}

void TSpaceBoundary::Remove(const TSpaceBoundary& ABoundary, TSpaceModellingDebug* ADebug) {
  const TBooleanStep Step(*this, ABoundary, ADebug);
  const bool HadEdgesWithoutLength = EdgesWithoutLength(*this, false) > 0;
  const bool HadChainsWithoutArea = ChainsWithoutArea(*this, false) > 0;
  if (const auto T = Step.Tool->Sequences()) {
    for (int I = 0; I < T->Count(); ++I) {
      const auto S = Sequences();
      if (!S) break;
      ApplyTool(*S, *T->GetSequence(I), bkRemove);
    }
  }
  if (!HadEdgesWithoutLength) EdgesWithoutLength(*this, true);
  if (!HadChainsWithoutArea) ChainsWithoutArea(*this, true);
  if (Step.Stage) Step.Stage->AddResult(*this);
}

} // namespace hulvane
