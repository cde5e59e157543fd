// The boolean operations of space boundaries: an open or closed tool chain crosses a chain of the
// boundary; between each crossing and the next one along the tool the boundary's own path is
// replaced by the tool's path. With both chains counter-clockwise, Intersection keeps the part
// inside a closed tool; with a tool line oriented by OrientLimit, Remove keeps the part on the
// line's left.
#include <memory>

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

} // namespace

void TSpaceBoundary::ApplyTool(TSpaceEdgeSequenceList& SelfSequences, TSpaceEdgeSequence& Tool, TBooleanKind Kind) {
  const bool ToolOpen = !Tool.Closed();
  const int ToolBound = EdgeCountOf(Tool.FirstEdge()) + 1;
  for (int K = 0; K < SelfSequences.Count(); ++K) {
    TSpaceEdgeSequence& Seq = *SelfSequences.GetSequence(K);
    TSpaceEdge* ToolFirst = Tool.FirstEdge();
    TSpaceEdge* SelfFirst = Seq.FirstEdge();
    if (ToolFirst == nullptr || SelfFirst == nullptr) continue;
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

void TSpaceBoundary::Intersection(const TSpaceBoundary& ABoundary, TSpaceModellingDebug* ADebug) {
  const TBooleanStep Step(*this, ABoundary, ADebug);
  const auto T = Step.Tool->Sequences();
  if (!T || T->Count() != 1)
    throw Exception("TSpaceBoundary.Intersection - Intersection with more than one Tool sequence attempted");
  if (const auto S = Sequences()) ApplyTool(*S, *T->GetSequence(0), bkIntersection);
  if (Step.Stage) Step.Stage->AddResult(*this);
}

void TSpaceBoundary::Remove(const TSpaceBoundary& ABoundary, TSpaceModellingDebug* ADebug) {
  const TBooleanStep Step(*this, ABoundary, ADebug);
  if (const auto T = Step.Tool->Sequences()) {
    for (int I = 0; I < T->Count(); ++I) {
      const auto S = Sequences();
      if (!S) break;
      ApplyTool(*S, *T->GetSequence(I), bkRemove);
    }
  }
  if (Step.Stage) Step.Stage->AddResult(*this);
}

} // namespace hulvane
