// Whole-manifold operations: the copy through the factories, taking over another manifold's
// objects, the manifold of one face, sewing two boundary runs into a seam, and the two ways of
// reversing orientation.
#include <unordered_map>
#include <vector>

#include "crossnet/network/Manifold.h"
#include "foundation/Exception.h"

namespace hulvane {
namespace {

// Clears the construction data of a manifold's vertices, edges and faces when it is made and
// again when it goes, so that a copy leaves its source clean on every way out.
class TManifoldSourceMapReset {
public:
  explicit TManifoldSourceMapReset(const TManifold& AManifold) : FManifold(AManifold) { Reset(); }
  ~TManifoldSourceMapReset() { Reset(); }
  TManifoldSourceMapReset(const TManifoldSourceMapReset&) = delete;
  TManifoldSourceMapReset& operator=(const TManifoldSourceMapReset&) = delete;

private:
  void Reset() {
    for (TVertex* V : FManifold.Vertices()) V->SetConstructionData(nullptr);
    for (TEdge* E : FManifold.Edges()) E->SetConstructionData(nullptr);
    for (TFace* F : FManifold.Faces()) F->SetConstructionData(nullptr);
  }
  const TManifold& FManifold;
};

// The copy of a source fin: the same fin of its edge's copy; nullptr when the edge was not copied.
TFin* CopiedManifoldFin(const TFin* ASource) {
  if (!ASource || !ASource->Edge()) return nullptr;
  auto* Copy = static_cast<TEdge*>(ASource->Edge()->ConstructionData());
  if (!Copy) return nullptr;
  return ASource->IsFin1() ? Copy->Fin1() : Copy->Fin2();
}

TVertex* CopiedManifoldVertex(const TFin* ASource) {
  return ASource && ASource->Vertex() ? static_cast<TVertex*>(ASource->Vertex()->ConstructionData()) : nullptr;
}

} // namespace

bool TManifold::Assign(TManifold& AManifold) {
  if (&AManifold == this) return false;
  Clear();
  TManifoldSourceMapReset SourceMap(AManifold);
  try {
    for (TVertex* V : AManifold.Vertices()) {
      std::unique_ptr<TVertex> Copy = CreateVertex();
      V->SetConstructionData(Copy.get());
      FVertices->Add(Copy.release());
    }
    for (TEdge* E : AManifold.Edges()) {
      std::unique_ptr<TEdge> Copy = CreateEdge();
      Copy->RequireFins("TManifold.Assign");
      Copy->Fin1()->SetVertex(CopiedManifoldVertex(E->Fin1()));
      Copy->Fin2()->SetVertex(CopiedManifoldVertex(E->Fin2()));
      E->SetConstructionData(Copy.get());
      FEdges->Add(Copy.release());
    }
    for (TEdge* E : AManifold.Edges())
      for (TFin* Source : {E->Fin1(), E->Fin2()}) {
        if (!Source || !Source->Next()) continue;
        TFin* Copy = CopiedManifoldFin(Source);
        TFin* NextCopy = CopiedManifoldFin(Source->Next());
        if (!Copy || !NextCopy) {
          // A loop through an edge outside the source cannot be copied.
          Clear();
          return true;
        }
        Copy->FNext = NextCopy;
        NextCopy->FLast = Copy;
      }
    for (TFace* Face : AManifold.Faces()) {
      std::unique_ptr<TFace> NewFace = CreateFace();
      TFace* Copy = NewFace.get();
      Face->SetConstructionData(Copy);
      FFaces->Add(NewFace.release());
      if (!Face->First()) continue;
      TFin* Start = CopiedManifoldFin(Face->First());
      TFin* F = Start;
      // Each step gives a fin its face, so a walk that does not close runs into one that has it.
      for (;;) {
        if (!F || F->Face()) {
          Clear();
          return true;
        }
        Copy->Add(F);
        F = F->Next();
        if (F == Start) break;
      }
    }
    for (TVertex* V : AManifold.Vertices()) static_cast<TVertex*>(V->ConstructionData())->Assign(*V);
    for (TEdge* E : AManifold.Edges()) {
      auto* Copy = static_cast<TEdge*>(E->ConstructionData());
      Copy->Assign(*E);
      if (E->Fin1()) Copy->Fin1()->Assign(*E->Fin1());
      if (E->Fin2()) Copy->Fin2()->Assign(*E->Fin2());
    }
    for (TFace* F : AManifold.Faces()) static_cast<TFace*>(F->ConstructionData())->Assign(*F);
  } catch (...) {
    Clear();
    throw;
  }
  return false;
}

void TManifold::Transfer(TManifold& AManifold) {
  if (&AManifold == this) return;
  for (TVertex* V : AManifold.Vertices()) V->FManifold = this;
  for (TEdge* E : AManifold.Edges()) {
    E->FManifold = this;
    for (TFin* F : {E->Fin1(), E->Fin2()})
      if (F) F->FManifold = this;
  }
  for (TFace* F : AManifold.Faces()) F->FManifold = this;
  // Add skips what is already here and makes this manifold's containers the owners.
  for (TVertex* V : AManifold.Vertices()) FVertices->Add(V);
  for (TEdge* E : AManifold.Edges()) FEdges->Add(E);
  for (TFace* F : AManifold.Faces()) FFaces->Add(F);
  AManifold.FVertices->FList.clear();
  AManifold.FEdges->FList.clear();
  AManifold.FFaces->FList.clear();
}

void TManifold::BuildFromFace(TFace& AFace, bool AWithBoundary) {
  // Clearing first would free the face being copied.
  if (AFace.Manifold() == this || AFace.Owner() == FFaces.get())
    throw Exception("TManifold.CreateFromFace - The face belongs to this manifold");
  const std::vector<TFin*> Source = AFace.LoopFins();
  Clear();
  const size_t N = Source.size();
  if (N == 0) return;
  try {
    // The new vertices in order: the one before the first fin, then one per fin but the last,
    // whose vertex closes the loop at the first again.
    std::vector<TVertex*> SourceVertices;
    std::vector<TVertex*> NewVertices;
    const TFin* Before = Source[0]->Adjacent();
    TVertex* W = AddVertex(Before ? Before->Position() : Source[N - 1]->Position());
    SourceVertices.push_back(Before ? Before->Vertex() : Source[N - 1]->Vertex());
    NewVertices.push_back(W);
    std::vector<TEdge*> NewEdges(N);
    std::vector<TFin*> Loop(N);
    TVertex* Prev = W;
    for (size_t K = 0; K < N; ++K) {
      TVertex* Wk = W;
      if (K + 1 < N) {
        Wk = AddVertex(Source[K]->Position());
        SourceVertices.push_back(Source[K]->Vertex());
        NewVertices.push_back(Wk);
      }
      const bool IsFin1 = Source[K]->IsFin1();
      NewEdges[K] = IsFin1 ? AddEdge(Wk, Prev) : AddEdge(Prev, Wk);
      Loop[K] = IsFin1 ? NewEdges[K]->Fin1() : NewEdges[K]->Fin2();
      Prev = Wk;
    }
    for (size_t K = 0; K < N; ++K) {
      TFin* G = Loop[K];
      TFin* H = Loop[(K + 1) % N];
      G->FNext = H;
      H->FLast = G;
      H->Adjacent()->FNext = G->Adjacent();
      G->Adjacent()->FLast = H->Adjacent();
    }
    TFace* Inner = AddFace(Loop[N - 1]);
    TFace* Outer = AWithBoundary ? AddFace(Loop[0]->Adjacent()) : nullptr;
    for (size_t I = 0; I < NewVertices.size(); ++I)
      if (SourceVertices[I]) NewVertices[I]->Assign(*SourceVertices[I]);
    for (size_t K = 0; K < N; ++K) {
      const TEdge* SourceEdge = Source[K]->Edge();
      NewEdges[K]->Assign(*SourceEdge);
      if (SourceEdge->Fin1()) NewEdges[K]->Fin1()->Assign(*SourceEdge->Fin1());
      if (SourceEdge->Fin2()) NewEdges[K]->Fin2()->Assign(*SourceEdge->Fin2());
    }
    Inner->Assign(AFace);
    if (Outer) Outer->SetBoundary(true);
    FFaces->First()->Validate();
  } catch (...) {
    Clear();
    throw;
  }
}

void TManifold::CreateFromFace(TFace& AFace) { BuildFromFace(AFace, true); }

void TFace::Assign(TManifold& AManifold) { AManifold.BuildFromFace(*this, false); }

void TManifold::Sew(const TSewEdges& ASewEdges) {
  TFin* A = ASewEdges.Sequence1.FirstFin;
  TFin* B = ASewEdges.Sequence2.LastFin;
  if (!A || !B || !A->Face() || !B->Face() || !A->Face()->Boundary() || !B->Face()->Boundary())
    throw Exception("Not Boundary Fins");
  TFace* FaceA = A->Face();
  TFace* FaceB = B->Face();
  FaceA->Validate();
  FaceB->Validate();

  std::vector<TEdge*> Rungs;
  if (FaceA == FaceB) {
    if (A != B->Next()) {
      TFaceSubdivisionResult R = FaceA->Subdivide(A->Last(), B);
      R.NewFace->SetBoundary(true);
      Rungs.push_back(R.NewEdge);
    }
  } else {
    TVertex* Before = A->Adjacent()->Vertex();
    TFin* OldALast = A->Last();
    TFin* OldBNext = B->Next();
    for (TFace* F : {FaceA, FaceB}) {
      F->ClearFins();
      FFaces->Delete(F);
    }
    TEdge* E0 = AddEdge(Before, B->Vertex());
    TFin* E1 = E0->Fin1();
    TFin* E2 = E0->Fin2();
    E1->FNext = A;
    A->FLast = E1;
    E1->FLast = B;
    B->FNext = E1;
    E2->FNext = OldBNext;
    OldBNext->FLast = E2;
    E2->FLast = OldALast;
    OldALast->FNext = E2;
    AddFace(E1)->SetBoundary(true);
    Rungs.push_back(E0);
  }

  // Zipping: each cut takes one fin of either sequence into a quadrilateral between two rungs.
  // Partners pairs each fin of sequence 1 the zip reached with the fin of sequence 2 facing it.
  std::unordered_map<const TFin*, const TFin*> Partners;
  TFin* a = A;
  TFin* b = B;
  const size_t Bound = FinBound();
  for (size_t Step = 0;; ++Step) {
    if (Step > Bound) throw Exception("TManifold.Sew - The fin sequences do not meet");
    TFace* Current = a->Face();
    if (!Rungs.empty()) {
      TFin* RungFin = Rungs.back()->Fin1();
      Current = RungFin->Face();
      a = RungFin->Next();
      b = RungFin->Last();
    }
    if (!a || !b || !Current) throw Exception("TManifold.Sew - Fin loop is not closed");
    Partners[a] = b;
    if (b == a->Next()) break;
    // A seam that closes on itself: what is left is the quadrilateral onto the first rung, which
    // is the last rung already; cutting it would add a second edge beside the first rung.
    if (!Rungs.empty() && a->Next() == b->Last() && a->Next() == Rungs.front()->Fin2()) break;
    TFaceSubdivisionResult R = Current->Subdivide(a, b->Last());
    R.NewFace->SetBoundary(true);
    Rungs.push_back(R.NewEdge);
    if (a == ASewEdges.Sequence1.LastFin || b == ASewEdges.Sequence2.FirstFin) break;
  }
  // A triangle left between a rung and two fins is a slit of the seam when those fins face each
  // other across it, or when they are the last two sides of a fold: their common vertex has no
  // other edge, so the fold goes on to it. Otherwise, where the seam ends, the two fins bound a
  // hole (two seams that closed the surfaces into a band): collapsing it would throw one of its
  // edges away and close the hole.
  const TContractTriangleTest Slit = [&Partners](const TFin* AKept, const TFin* AAcross) {
    const auto It = Partners.find(AKept);
    if (It != Partners.end() && It->second == AAcross) return true;
    const TVertex* Tip = AKept->Vertex();
    if (Tip != AAcross->Vertex() && Tip != AAcross->Adjacent()->Vertex()) Tip = AKept->Adjacent()->Vertex();
    return Tip && Tip->Count() == 2;
  };
  for (auto It = Rungs.rbegin(); It != Rungs.rend(); ++It) ContractEdgeWhere(*It, Slit);
}

void TManifold::ReverseEdgeOrientation() {
  for (TEdge* E : *FEdges) E->ReverseEdgeOrientation();
}

void TManifold::ReverseFaceOrientation() {
  for (TEdge* E : *FEdges) E->ReverseFaceOrientation();
  for (TFace* F : *FFaces) F->ReverseOrientation();
}

} // namespace hulvane
