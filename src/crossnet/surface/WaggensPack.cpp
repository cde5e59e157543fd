#include "crossnet/surface/WaggensPack.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "crossnet/network/CrossnetBSpline.h"
#include "crossnet/network/CrossnetEdge.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtHeapSort.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

using namespace vecmath;

int WaggensPackFaceCount(const TEdge* E) {
  return (E->Fin1() && E->Fin1()->Face() ? 1 : 0) + (E->Fin2() && E->Fin2()->Face() ? 1 : 0);
}

int WaggensPackSign(double A, double B) { return A < B ? -1 : (A > B ? 1 : 0); }

// The edge's length, taken once per run: the searches ask for it at every step.
double WaggensPackLength(const TEdge* E) {
  const TWPEdgeData* D = TWaggensPack::EdgeData(E);
  return D ? D->Length : E->Length();
}

// Restores the source edge's flag when the search ends, also when it raises.
struct TWaggensPackSourceGuard {
  TWPEdgeData* Data;
  ~TWaggensPackSourceGuard() {
    if (Data) Data->CanTraverse = true;
  }
};

// Points along AEdge from AFrom to its other end, the far end left out (the next edge starts
// there).
void WaggensPackSampleEdge(TEdge* AEdge, TVertex* AFrom, std::vector<TMVector>& APoints) {
  constexpr int Steps = 8;
  const TMVector Start = AFrom ? AFrom->Position() : AEdge->Fin1()->Position();
  if (auto* CN = dynamic_cast<TCNEdge*>(AEdge); CN && CN->Position().Count() >= 2) {
    TCNBSpline& G = CN->Position();
    const double T0 = G.MinT(), T1 = G.MaxT();
    const bool Forward = Len(Sub(G.Ft(T0), Start)) <= Len(Sub(G.Ft(T1), Start));
    for (int K = 0; K < Steps; ++K) {
      const double S = static_cast<double>(K) / Steps;
      APoints.push_back(G.Ft(Forward ? T0 + S * (T1 - T0) : T1 - S * (T1 - T0)));
    }
    return;
  }
  APoints.push_back(Start);
}

TMVector WaggensPackEdgeMiddle(TEdge* AEdge) {
  if (auto* CN = dynamic_cast<TCNEdge*>(AEdge); CN && CN->Position().Count() >= 2) {
    TCNBSpline& G = CN->Position();
    return G.Ft(0.5 * (G.MinT() + G.MaxT()));
  }
  return Mul(Add(AEdge->Fin1()->Position(), AEdge->Fin2()->Position()), 0.5);
}

// True when P lies outside the loop: beyond its spread along the loop's mean normal, or outside
// it seen along that normal; false also when the loop is too flat in every view to tell.
bool WaggensPackOutsideLoop(const std::vector<TMVector>& ALoop, const TMVector& P) {
  const size_t N = ALoop.size();
  if (N < 3) return false;
  TMVector Normal;
  double Size = 0;
  for (size_t K = 0; K < N; ++K) {
    const TMVector& A = ALoop[K];
    const TMVector& B = ALoop[(K + 1) % N];
    Normal.X += (A.Y - B.Y) * (A.Z + B.Z);
    Normal.Y += (A.Z - B.Z) * (A.X + B.X);
    Normal.Z += (A.X - B.X) * (A.Y + B.Y);
    Size += Len(Sub(B, A));
  }
  const double Area = Len(Normal) / 2;
  if (!(Area > 1e-6 * Size * Size)) return false;
  const TMVector W = Unit(Normal);
  // Beyond the loop's own spread along the normal (the third meridian behind a lune of a
  // sphere) the point is outside whatever the projection says.
  double Low = 1e300, High = -1e300;
  for (const TMVector& A : ALoop) {
    Low = std::min(Low, Dot(A, W));
    High = std::max(High, Dot(A, W));
  }
  const double Margin = 1e-3 * Size;
  if (Dot(P, W) < Low - Margin || Dot(P, W) > High + Margin) return true;
  const TMVector Helper = std::fabs(W.X) < 0.9 ? TMVector{1, 0, 0} : TMVector{0, 1, 0};
  const TMVector U = Unit(Cross(Helper, W));
  const TMVector V = Cross(W, U);
  const double Px = Dot(P, U), Py = Dot(P, V);
  bool Inside = false;
  for (size_t K = 0, J = N - 1; K < N; J = K++) {
    const double Ax = Dot(ALoop[K], U), Ay = Dot(ALoop[K], V);
    const double Bx = Dot(ALoop[J], U), By = Dot(ALoop[J], V);
    if ((Ay > Py) != (By > Py) && Px < (Bx - Ax) * (Py - Ay) / (By - Ay) + Ax) Inside = !Inside;
  }
  return !Inside;
}

// The edges joined to AEdge through vertices that have no other edges, AEdge among them.
std::vector<TEdge*> WaggensPackUnbranchedChain(TEdge* AEdge) {
  std::vector<TEdge*> Chain{AEdge};
  for (TFin* Start : {AEdge->Fin1(), AEdge->Fin2()}) {
    TEdge* E = AEdge;
    TVertex* V = Start ? Start->Vertex() : nullptr;
    while (V && V->Count() == 2) {
      TEdge* Next = V->GetEdge(0) == E ? V->GetEdge(1) : V->GetEdge(0);
      if (!Next || Next == AEdge || std::find(Chain.begin(), Chain.end(), Next) != Chain.end()) break;
      Chain.push_back(Next);
      E = Next;
      V = E->OtherVertex(V);
    }
  }
  return Chain;
}

// A face's edge that a later cycle through the source edge may share: one between two vertices
// that have no other edges, or one on the source edge's unbranched chain.
bool WaggensPackSharedWithoutConflict(TEdge* AEdge, const std::vector<TEdge*>& AChain) {
  if (std::find(AChain.begin(), AChain.end(), AEdge) != AChain.end()) return true;
  TVertex* A = AEdge->Fin1()->Vertex();
  TVertex* B = AEdge->Fin2()->Vertex();
  return A && B && A->Count() == 2 && B->Count() == 2;
}

// TEdge::OtherVertex and TFin::Adjacent without the call: the searches ask at every step.
inline TVertex* WaggensPackOtherVertex(const TEdge* AEdge, const TVertex* AVertex) {
  const TFin* F1 = AEdge->Fin1();
  const TFin* F2 = AEdge->Fin2();
  if (!AVertex || !F1 || !F2 || !F1->Vertex() || !F2->Vertex()) return nullptr;
  if (AVertex == F1->Vertex()) return F2->Vertex();
  if (AVertex == F2->Vertex()) return F1->Vertex();
  return nullptr;
}

inline TFin* WaggensPackOtherFin(const TFin* AFin) {
  const TEdge* E = AFin->Edge();
  if (!E) return nullptr;
  if (AFin == E->Fin1()) return E->Fin2();
  if (AFin == E->Fin2()) return E->Fin1();
  return nullptr;
}

bool WaggensPackOnMirror(const TEdge* AEdge) {
  const TWPEdgeData* D = TWaggensPack::EdgeData(AEdge);
  return D && D->OnMirror;
}

bool WaggensPackFaceInMirror(const TFace* AFace) {
  for (TFin* F : AFace->Fins())
    if (!F->Edge() || !WaggensPackOnMirror(F->Edge())) return false;
  return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Cycles

TFin* TWPCycleEdge::Fin() const {
  if (!Edge || !Vertex) return nullptr;
  if (Edge->Fin1() && Edge->Fin1()->Vertex() == Vertex) return Edge->Fin1();
  if (Edge->Fin2() && Edge->Fin2()->Vertex() == Vertex) return Edge->Fin2();
  return nullptr;
}

TWPCycleEdge* TWPCycle::NewCycleEdge(TEdge* AEdge, TVertex* AVertex) {
  FOwned.push_back(std::make_unique<TWPCycleEdge>());
  FOwned.back()->Edge = AEdge;
  FOwned.back()->Vertex = AVertex;
  return FOwned.back().get();
}

void TWPCycle::CloseRing(const std::vector<TWPCycleEdge*>& AOrder) {
  FLoop = AOrder.empty() ? nullptr : AOrder.front();
  const size_t N = AOrder.size();
  for (size_t K = 0; K < N; ++K) {
    AOrder[K]->Next = AOrder[(K + 1) % N];
    AOrder[(K + 1) % N]->Last = AOrder[K];
  }
  FCount = static_cast<int>(N);
  FLength = 0;
  FIsCritical = false;
  for (TWPCycleEdge* C : AOrder) {
    FLength += WaggensPackLength(C->Edge);
    FIsCritical = FIsCritical || WaggensPackFaceCount(C->Edge) > 0;
  }
}

void TWPCycle::Validate(TWaggensPack& AWaggensPack) {
  // An edge on the centreline plane of a half hull bounds one face that leaves the plane; a
  // loop that would give it a second one closes the opening. Faces lying in the plane (the side
  // of a closed body standing on it) do not count.
  bool InPlane = true;
  for (TWPCycleEdge* C : Edges()) InPlane = InPlane && WaggensPackOnMirror(C->Edge);
  if (!InPlane)
    for (TWPCycleEdge* C : Edges())
      if (WaggensPackOnMirror(C->Edge))
        for (TFin* F : {C->Edge->Fin1(), C->Edge->Fin2()})
          if (F && F->Face() && !WaggensPackFaceInMirror(F->Face())) {
            FIsValidFace = false;
            return;
          }
  for (TWPCycleEdge* C : Edges())
    if (TWPEdgeData* D = TWaggensPack::EdgeData(C->Edge); D && D->IsEdgeSeparable) {
      FIsValidFace = !AWaggensPack.HasEdgeInside(*this);
      return;
    }
  FIsValidFace = !AWaggensPack.HasEdgeInside(*this) && !AWaggensPack.IsCycleSeparating(*this);
}

TWPCycle::TWPCycle(TEdge* ADestinationEdge, TEdge* ASourceEdge, TWaggensPack& AWaggensPack) {
  TVertex* S1 = ASourceEdge->Fin1()->Vertex();
  TVertex* S2 = ASourceEdge->Fin2()->Vertex();
  TVertex* D1 = ADestinationEdge->Fin1()->Vertex();
  TVertex* D2 = ADestinationEdge->Fin2()->Vertex();
  TWPVertexData* R1 = D1 ? TWaggensPack::VertexData(D1) : nullptr;
  TWPVertexData* R2 = D2 ? TWaggensPack::VertexData(D2) : nullptr;
  TVertex* X = nullptr;
  if (R1 && R2 && R1->DestinationVertex == S1 && R2->DestinationVertex == S2)
    X = D1;
  else if (R1 && R2 && R1->DestinationVertex == S2 && R2->DestinationVertex == S1)
    X = D2;
  if (!X)
    throw Exception(Format("TWPCycle.GenerateCycle - Could not find StartVertex and EndVertex from DestinationEdge [%d - %d]",
                           D1 ? D1->Index() + 1 : 0, D2 ? D2->Index() + 1 : 0));
  TVertex* Y = ADestinationEdge->OtherVertex(X);
  // Each chain runs back along a shortest-path tree, so it is no longer than the vertex count.
  const int Bound = ADestinationEdge->Manifold() ? ADestinationEdge->Manifold()->Vertices().Count() + 1 : 0;
  std::vector<TWPCycleEdge*> Order{NewCycleEdge(ADestinationEdge, Y)};
  TVertex* V = Y;
  for (int Step = 0;; ++Step) {
    TEdge* E = TWaggensPack::VertexData(V)->NextEdge;
    if (!E || Step > Bound) throw Exception("TWPCycle.GenerateCycle - Shortest path does not reach the source edge");
    V = E->OtherVertex(V);
    Order.push_back(NewCycleEdge(E, V));
    if (E == ASourceEdge) break;
  }
  std::vector<TWPCycleEdge*> Second;
  V = X;
  for (int Step = 0;; ++Step) {
    TEdge* E = TWaggensPack::VertexData(V)->NextEdge;
    if (!E || Step > Bound) throw Exception("TWPCycle.GenerateCycle - Shortest path does not reach the source edge");
    if (E == ASourceEdge) break;
    Second.push_back(NewCycleEdge(E, V));
    V = E->OtherVertex(V);
  }
  Order.insert(Order.end(), Second.rbegin(), Second.rend());
  CloseRing(Order);
  Validate(AWaggensPack);
}

TWPCycle::TWPCycle(TFin* AFin) {
  if (!AFin || !AFin->Edge()) return;
  std::vector<TWPCycleEdge*> Order{NewCycleEdge(AFin->Edge(), AFin->Vertex())};
  TEdge* FirstEdge = AFin->Edge();
  TFin* F = AFin;
  const int Bound = AFin->Manifold() ? 2 * AFin->Manifold()->Edges().Count() + 1 : 0;
  for (int Step = 0; Step <= Bound; ++Step) {
    TVertex* V = F->Vertex();
    if (!V) break;
    TFin* Current = F->Adjacent();
    int Count = 1;
    while (Current && Current->Last() && Count <= V->Count()) {
      Current = Current->Last()->Adjacent();
      ++Count;
    }
    if (!Current || Current->Last() || Count != V->Count()) {
      FOwned.clear();
      return;
    }
    if (Current->Edge() == FirstEdge) {
      CloseRing(Order);
      return;
    }
    Order.push_back(NewCycleEdge(Current->Edge(), Current->Vertex()));
    F = Current;
  }
  FOwned.clear();
}

TWPCycle::TWPCycle(TVertex* AVertex, TEdge* AEdge, TWaggensPack& AWaggensPack) {
  if (!AVertex || !AEdge) return;
  TVertex* V = AEdge->OtherVertex(AVertex);
  if (!V) return;
  std::vector<TWPCycleEdge*> Order{NewCycleEdge(AEdge, V)};
  const int Bound = AEdge->Manifold() ? AEdge->Manifold()->Vertices().Count() + 1 : 0;
  for (int Step = 0; V != AVertex; ++Step) {
    TWPVertexData* D = TWaggensPack::VertexData(V);
    if (!D || !D->NextEdge || Step > Bound) {
      FOwned.clear();
      return;
    }
    TEdge* E = D->NextEdge;
    V = E->OtherVertex(V);
    Order.push_back(NewCycleEdge(E, V));
  }
  CloseRing(Order);
  Validate(AWaggensPack);
}

std::vector<TWPCycleEdge*> TWPCycle::Edges() const {
  std::vector<TWPCycleEdge*> R;
  TWPCycleEdge* C = FLoop;
  for (int K = 0; C && K < FCount; ++K, C = C->Next) R.push_back(C);
  return R;
}

void TWPCycle::Reverse() {
  for (TWPCycleEdge* C : Edges()) {
    std::swap(C->Next, C->Last);
    C->Vertex = C->Edge->OtherVertex(C->Vertex);
  }
}

bool TWPCycle::Contains(const TEdge* AEdge) const {
  for (TWPCycleEdge* C : Edges())
    if (C->Edge == AEdge) return true;
  return false;
}

void TWPCycle::Draw(IGraphics& View) const {
  for (TWPCycleEdge* C : Edges())
    if (C->Edge->Fin1() && C->Edge->Fin2()) View.Line(C->Edge->Fin1()->Position(), C->Edge->Fin2()->Position());
}

void TWPCycles::Delete(TWPCycle* ACycle) { FList.erase(std::remove(FList.begin(), FList.end(), ACycle), FList.end()); }

void TWPCycles::Sort() {
  std::stable_sort(FList.begin(), FList.end(), [](const TWPCycle* A, const TWPCycle* B) {
    if (A->FIsCritical != B->FIsCritical) return A->FIsCritical;
    return A->FLength < B->FLength;
  });
}

void TWPCycles::Draw(IGraphics& View) const {
  for (TWPCycle* C : FList) C->Draw(View);
}

void TWPCycleCtr::Delete(TWPCycle* ACycle) {
  const bool Held = std::find(FList.begin(), FList.end(), ACycle) != FList.end();
  TWPCycles::Delete(ACycle);
  if (Held) delete ACycle;
}

void TWPCycleCtr::Clear() {
  for (TWPCycle* C : FList) delete C;
  FList.clear();
}

// ---------------------------------------------------------------------------------------------
// Heaps

void TWPVertexHeap::Sort() {
  HeapSort(FList, [](TManifoldObject* A, TManifoldObject* B) {
    return WaggensPackSign(TWaggensPack::VertexData(static_cast<TVertex*>(B))->Length,
                           TWaggensPack::VertexData(static_cast<TVertex*>(A))->Length);
  });
}

namespace {

// Ascending by faces, descending by search count, descending by length; AFaces gives the face
// count to order by.
template <typename TFaces>
int WaggensPackEdgeCompare(TManifoldObject* AObject, TManifoldObject* BObject, TFaces AFaces) {
  auto* A = static_cast<TEdge*>(AObject);
  auto* B = static_cast<TEdge*>(BObject);
  if (const int C = AFaces(A) - AFaces(B)) return C;
  if (const int C = TWaggensPack::EdgeData(B)->CycleSearchCount - TWaggensPack::EdgeData(A)->CycleSearchCount)
    return C;
  return WaggensPackSign(WaggensPackLength(B), WaggensPackLength(A));
}

// By the face counts the edges have now.
bool WaggensPackEdgeBefore(TManifoldObject* A, TManifoldObject* B) {
  return WaggensPackEdgeCompare(A, B, [](const TEdge* E) { return WaggensPackFaceCount(E); }) < 0;
}

} // namespace

void TWPEdgeHeap::Sort() { std::stable_sort(FList.begin(), FList.end(), WaggensPackEdgeBefore); }

void TWPEdgeHeap::RemoveFullyConnectedEdges() {
  size_t Kept = 0;
  for (TManifoldObject* O : FList) {
    auto* E = static_cast<TEdge*>(O);
    if (WaggensPackFaceCount(E) == 2) {
      if (TWPEdgeData* D = TWaggensPack::EdgeData(E)) D->InHeap = false;
    } else {
      FList[Kept++] = O;
    }
  }
  FList.resize(Kept);
}

void TWPEdgeHeap::AddEdge(TEdge* AEdge) {
  Add(AEdge);
  if (TWPEdgeData* D = TWaggensPack::EdgeData(AEdge)) D->InHeap = true;
}

void TWPEdgeHeap::RemoveEdge(TEdge* AEdge) {
  TManifoldObjects::Delete(AEdge);
  if (TWPEdgeData* D = TWaggensPack::EdgeData(AEdge)) D->InHeap = false;
}

bool TWPEdgeQueue::Before(const TKey& A, int64_t AStamp, const TKey& B, int64_t BStamp) {
  if (A.Faces != B.Faces) return A.Faces < B.Faces;
  if (A.Searches != B.Searches) return A.Searches > B.Searches;
  if (A.Length > B.Length) return true;
  if (A.Length < B.Length) return false;
  return AStamp < BStamp;
}

void TWPEdgeQueue::Reset(int ACount) {
  FHeap.clear();
  FSlots.assign(static_cast<size_t>(std::max(ACount, 0)), TSlot{});
  FNextStamp = 0;
  FLowStamp = -1;
  FEpoch = 0;
  FCount = 0;
}

void TWPEdgeQueue::Push(int AId) {
  TSlot& S = FSlots[static_cast<size_t>(AId)];
  FHeap.push_back(TEntry{S.Key, S.Stamp, AId, S.Version});
  std::push_heap(FHeap.begin(), FHeap.end(), EntryBefore);
}

void TWPEdgeQueue::Add(int AId, const TKey& AKey) {
  if (AId < 0 || AId >= static_cast<int>(FSlots.size()) || FSlots[static_cast<size_t>(AId)].In) return;
  TSlot& S = FSlots[static_cast<size_t>(AId)];
  S.Key = AKey;
  S.Stamp = FNextStamp++;
  ++S.Version;
  S.In = true;
  ++FCount;
  Push(AId);
}

int TWPEdgeQueue::Next() {
  while (!FHeap.empty()) {
    const TEntry& Top = FHeap.front();
    const TSlot& S = FSlots[static_cast<size_t>(Top.Id)];
    if (S.In && S.Version == Top.Version) return Top.Id;
    std::pop_heap(FHeap.begin(), FHeap.end(), EntryBefore);
    FHeap.pop_back();
  }
  return -1;
}

void TWPEdgeQueue::Rekey(const std::vector<std::pair<int, int>>& AChanged, int ARemove) {
  if (Contains(ARemove)) {
    FSlots[static_cast<size_t>(ARemove)].In = false;
    --FCount;
  }
  // The edges placed again, in the order they stood; each counted once.
  ++FEpoch;
  FMovers.clear();
  for (const auto& [Id, Faces] : AChanged) {
    if (!Contains(Id)) continue;
    TSlot& S = FSlots[static_cast<size_t>(Id)];
    if (S.Epoch == FEpoch) continue;
    S.Epoch = FEpoch;
    S.NewFaces = Faces;
    FMovers.push_back(Id);
  }
  std::sort(FMovers.begin(), FMovers.end(), [this](int A, int B) {
    const TSlot& SA = FSlots[static_cast<size_t>(A)];
    const TSlot& SB = FSlots[static_cast<size_t>(B)];
    return Before(SA.Key, SA.Stamp, SB.Key, SB.Stamp);
  });
  // Below every stamp given so far, rising in the former order.
  const int64_t K = static_cast<int64_t>(FMovers.size());
  int64_t Stamp = FLowStamp - K + 1;
  FLowStamp -= K;
  for (int Id : FMovers) {
    TSlot& S = FSlots[static_cast<size_t>(Id)];
    S.Stamp = Stamp++;
    ++S.Version;
    if (S.NewFaces >= 2) {
      S.In = false;
      --FCount;
      continue;
    }
    S.Key.Faces = S.NewFaces;
    Push(Id);
  }
}

// ---------------------------------------------------------------------------------------------
// The finder

TWaggensPack::TWaggensPack() = default;

TWaggensPack::~TWaggensPack() {
  // A run left in the middle would leave pointers to freed records on the manifold.
  if (Active()) Finish();
}

TWPVertexData* TWaggensPack::VertexData(const TVertex* AVertex) {
  return static_cast<TWPVertexData*>(AVertex->ConstructionData());
}

TWPEdgeData* TWaggensPack::EdgeData(const TEdge* AEdge) { return static_cast<TWPEdgeData*>(AEdge->ConstructionData()); }

bool TWaggensPack::InEdgeHeap(const TEdge* AEdge) const {
  if (!FEdges) return false;
  const TWPEdgeData* D = EdgeData(AEdge);
  return D ? D->InHeap : FEdges->Contains(AEdge);
}

void TWaggensPack::CheckForStruts() const {
  for (TEdge* E : FManifold->Edges())
    for (TFin* F : {E->Fin1(), E->Fin2()})
      if (F && F->Vertex() && F->Vertex()->Count() == 1)
        throw Exception("TWaggensPack.CheckForStruts - Manifold Contains Struts, Cannot generate faces");
}

void TWaggensPack::CreateVertexData() {
  FRecordsClean = false;
  FTouched.clear();
  // One block for all records: they stay where they are until the run ends.
  FWPVertexData.assign(static_cast<size_t>(FManifold->Vertices().Count()), TWPVertexData{});
  size_t K = 0;
  for (TVertex* V : FManifold->Vertices()) V->SetConstructionData(&FWPVertexData[K++]);
}

void TWaggensPack::CreateEdgeData() {
  int Order = 0;
  FWPEdgeData.assign(static_cast<size_t>(FManifold->Edges().Count()), TWPEdgeData{});
  for (TEdge* E : FManifold->Edges()) {
    FWPEdgeData[static_cast<size_t>(Order)].Order = Order;
    FWPEdgeData[static_cast<size_t>(Order)].Length = E->Length();
    E->SetConstructionData(&FWPEdgeData[static_cast<size_t>(Order)]);
    ++Order;
  }
}

void TWaggensPack::FreeVertexData() {
  if (FManifold)
    for (TVertex* V : FManifold->Vertices()) V->SetConstructionData(nullptr);
  FWPVertexData.clear();
}

void TWaggensPack::FreeEdgeData() {
  if (FManifold)
    for (TEdge* E : FManifold->Edges()) E->SetConstructionData(nullptr);
  FWPEdgeData.clear();
}

bool TWaggensPack::IsDisconnected() const {
  for (TVertex* V : FManifold->Vertices()) VertexData(V)->Traversed = false;
  for (TEdge* E : FManifold->Edges()) EdgeData(E)->Traversed = false;
  TVertex* Start = nullptr;
  for (TVertex* V : FManifold->Vertices()) {
    if (!VertexData(V)->CanTraverse) continue;
    for (TEdge* E : V->Edges())
      if (EdgeData(E)->CanTraverse) {
        Start = V;
        break;
      }
    if (Start) break;
  }
  if (!Start) {
    // No vertex to start from, but an edge left between blocked vertices (a chord of a cycle
    // whose vertices are all the graph has) can never be reached.
    // has no other way to be covered.
    for (TEdge* E : FManifold->Edges())
      if (EdgeData(E)->CanTraverse) return true;
    return false;
  }
  std::vector<TVertex*> Stack{Start};
  VertexData(Start)->Traversed = true;
  while (!Stack.empty()) {
    TVertex* V = Stack.back();
    Stack.pop_back();
    for (TEdge* E : V->Edges()) {
      TWPEdgeData* ED = EdgeData(E);
      if (!ED->CanTraverse) continue;
      ED->Traversed = true;
      TVertex* W = E->OtherVertex(V);
      if (!W) continue;
      TWPVertexData* WD = VertexData(W);
      if (WD->CanTraverse && !WD->Traversed) {
        WD->Traversed = true;
        Stack.push_back(W);
      }
    }
  }
  for (TVertex* V : FManifold->Vertices())
    if (VertexData(V)->CanTraverse && !VertexData(V)->Traversed) return true;
  for (TEdge* E : FManifold->Edges())
    if (EdgeData(E)->CanTraverse && !EdgeData(E)->Traversed) return true;
  return false;
}

int TWaggensPack::CutSplitsNearby(const std::vector<TVertex*>& ACut) {
  if (!FConnected) return -1;
  // Every piece of a connected graph that the cut leaves touches a vertex next to the cut, so the
  // rest holds together when the floods from those neighbours all meet.
  std::vector<TVertex*>& Queue = FFloodQueue;
  Queue.clear();
  for (TVertex* C : ACut)
    for (TEdge* E : C->Edges()) {
      TVertex* W = E->OtherVertex(C);
      if (!W) return -1;
      if (!VertexData(W)->CanTraverse) {
        if (EdgeData(E)->CanTraverse) return 1; // never reached from either side
        continue;
      }
      Queue.push_back(W);
    }
  if (Queue.empty()) return 0; // nothing left beside the cut
  const size_t Budget = 64 + 8 * Queue.size();
  // One flood from each neighbour, all grown at once, breadth first: floods that meet join. Around
  // the cut neighbours lie a step or two apart, so the floods meet long before one of them alone
  // would have gone round the cut.
  const uint64_t Stamp = ++FVisitStamp;
  std::vector<int>& Parent = FFloodParent;
  Parent.clear();
  size_t Seeds = 0;
  for (TVertex* W : Queue)
    if (TWPVertexData* D = VertexData(W); D->Visit != Stamp) {
      D->Visit = Stamp;
      D->Flood = static_cast<int>(Parent.size());
      Parent.push_back(D->Flood);
      Queue[Seeds++] = W;
    }
  Queue.resize(Seeds);
  int Floods = static_cast<int>(Parent.size());
  auto Root = [&Parent](int F) {
    while (Parent[static_cast<size_t>(F)] != F) {
      const int Up = Parent[static_cast<size_t>(Parent[static_cast<size_t>(F)])];
      Parent[static_cast<size_t>(F)] = Up;
      F = Up;
    }
    return F;
  };
  for (size_t I = 0; I < Queue.size() && Floods > 1; ++I) {
    if (Queue.size() > Budget) return -1;
    TVertex* V = Queue[I];
    const int Flood = VertexData(V)->Flood;
    for (TEdge* E : V->Edges()) {
      if (!EdgeData(E)->CanTraverse) continue;
      TVertex* W = E->OtherVertex(V);
      if (!W) return -1;
      TWPVertexData* D = VertexData(W);
      if (!D->CanTraverse) continue;
      if (D->Visit == Stamp) {
        const int A = Root(Flood), B = Root(D->Flood);
        if (A != B) {
          Parent[static_cast<size_t>(A)] = B;
          if (--Floods == 1) return 0;
        }
        continue;
      }
      D->Visit = Stamp;
      D->Flood = Flood;
      Queue.push_back(W);
    }
  }
  return Floods == 1 ? 0 : -1;
}

void TWaggensPack::FindSeparableEdges() {
  for (TEdge* E : FManifold->Edges()) EdgeData(E)->CanTraverse = true;
  auto SetAround = [](TEdge* E, bool Value) {
    for (TFin* F : {E->Fin1(), E->Fin2()}) {
      if (!F->Vertex()) continue;
      VertexData(F->Vertex())->CanTraverse = Value;
      for (TEdge* X : F->Vertex()->Edges()) EdgeData(X)->CanTraverse = Value;
    }
  };
  // Every pass leaves all flags set again (SetAround restores what it cleared).
  for (TVertex* V : FManifold->Vertices()) VertexData(V)->CanTraverse = true;
  FConnected = !IsDisconnected();
  for (TEdge* E : FManifold->Edges())
    if (!E->Fin1()->Vertex() || !E->Fin2()->Vertex()) FConnected = false;
  std::vector<TVertex*> Cut;
  for (TEdge* E : FManifold->Edges()) {
    SetAround(E, false);
    Cut.clear();
    for (TFin* F : {E->Fin1(), E->Fin2()})
      if (F->Vertex() && std::find(Cut.begin(), Cut.end(), F->Vertex()) == Cut.end()) Cut.push_back(F->Vertex());
    const int Nearby = CutSplitsNearby(Cut);
    EdgeData(E)->IsEdgeSeparable = Nearby < 0 ? IsDisconnected() : Nearby == 1;
    SetAround(E, true);
  }
}

namespace {

// The unit direction into AEdge at its end AVertex (zero for an edge that starts and ends there).
TMVector WaggensPackDirectionAt(TEdge* AEdge, const TVertex* AVertex) {
  TWPEdgeData* D = TWaggensPack::EdgeData(AEdge);
  if (!D->TangentsKnown) {
    for (int End = 0; End < 2; ++End) {
      TMVector T = AEdge->EndTangent(End);
      if (!(Len(T) > 1e-12) && AEdge->Fin1() && AEdge->Fin2()) {
        const TMVector A = AEdge->Fin1()->Position(), B = AEdge->Fin2()->Position();
        T = End == 0 ? Sub(B, A) : Sub(A, B);
      }
      D->Tangents[End] = Len(T) > 1e-12 ? Unit(T) : TMVector{};
    }
    D->TangentsKnown = true;
  }
  const TVertex* V1 = AEdge->Fin1() ? AEdge->Fin1()->Vertex() : nullptr;
  const TVertex* V2 = AEdge->Fin2() ? AEdge->Fin2()->Vertex() : nullptr;
  if (V1 == V2) return {};
  if (V1 == AVertex) return D->Tangents[0];
  if (V2 == AVertex) return D->Tangents[1];
  return {};
}

} // namespace

bool TWaggensPack::HasEdgeInside(const TWPCycle& ACycle) {
  const std::vector<TWPCycleEdge*> Ring = ACycle.Edges();
  if (Ring.size() < 2) return false;
  std::vector<TMVector> Loop;
  for (TWPCycleEdge* C : Ring)
    if (C->Edge->Fin1() && C->Edge->Fin2()) WaggensPackSampleEdge(C->Edge, C->Edge->OtherVertex(C->Vertex), Loop);
  TMVector Normal;
  double Size = 0;
  for (size_t K = 0, N = Loop.size(); K < N; ++K) {
    const TMVector& A = Loop[K];
    const TMVector& B = Loop[(K + 1) % N];
    Normal.X += (A.Y - B.Y) * (A.Z + B.Z);
    Normal.Y += (A.Z - B.Z) * (A.X + B.X);
    Normal.Z += (A.X - B.X) * (A.Y + B.Y);
    Size += Len(Sub(B, A));
  }
  if (Loop.size() < 3 || !(Len(Normal) / 2 > 1e-6 * Size * Size)) return false;
  // Seen from the tip of W the loop runs counterclockwise, so what it bounds lies to its left.
  const TMVector W = Unit(Normal);
  const TMVector Helper = std::fabs(W.X) < 0.9 ? TMVector{1, 0, 0} : TMVector{0, 1, 0};
  const TMVector U = Unit(Cross(Helper, W));
  const TMVector V = Cross(W, U);
  constexpr double TwoPi = 6.283185307179586;
  // Directions nearly along W tell nothing; directions within this angle of the loop's own
  // count as outside (curves leaving a corner tangentially).
  constexpr double MinProjected = 0.05;
  constexpr double Margin = 0.01;
  // How steeply an edge inside the corner may leave the loop's plane and still count as lying
  // in what the loop spans. At a sharp corner an edge that rises steeply is the next face of a
  // closed body (the fourth edge at a corner of a tetrahedron); where the loop runs on nearly
  // straight or turns back, no corner of a closed convex body can have an edge inside it, so
  // steeper edges count there too (the sheet beside the rim of an open hull).
  constexpr double Degree = 3.141592653589793 / 180;
  const double FlatElevation = std::sin(20 * Degree);
  const double StraightElevation = std::sin(60 * Degree);
  constexpr double StraightCorner = 150 * Degree;
  auto Angle = [&](const TMVector& D, double& A) {
    const double X = Dot(D, U), Y = Dot(D, V);
    if (std::hypot(X, Y) < MinProjected) return false;
    A = std::atan2(Y, X);
    return true;
  };
  auto Ccw = [&](double From, double To) {
    double R = std::fmod(To - From, TwoPi);
    return R < 0 ? R + TwoPi : R;
  };
  for (TWPCycleEdge* C : Ring) {
    TVertex* Q = C->Vertex;
    TWPCycleEdge* Out = C->Next;
    if (!Q || !Out || Q->Count() <= 2) continue;
    double In = 0, Leave = 0;
    if (!Angle(WaggensPackDirectionAt(C->Edge, Q), In) || !Angle(WaggensPackDirectionAt(Out->Edge, Q), Leave)) continue;
    const double Corner = Ccw(Leave, In);
    for (TEdge* E : Q->Edges()) {
      if (E == C->Edge || E == Out->Edge) continue;
      double A = 0;
      if (!Angle(WaggensPackDirectionAt(E, Q), A)) continue;
      const double R = Ccw(Leave, A);
      const double Rise = std::fabs(Dot(WaggensPackDirectionAt(E, Q), W));
      if (R > Margin && R < Corner - Margin && (Rise < FlatElevation || (Corner > StraightCorner && Rise < StraightElevation)))
        return true;
    }
  }
  return false;
}

void TWaggensPack::FindMirrorEdges() {
  std::vector<std::vector<TMVector>> Samples;
  bool First = true;
  TMVector Min, Max;
  for (TEdge* E : FManifold->Edges()) {
    Samples.emplace_back();
    if (!E->Fin1() || !E->Fin2() || !E->Fin1()->Vertex() || !E->Fin2()->Vertex()) continue;
    WaggensPackSampleEdge(E, E->Fin1()->Vertex(), Samples.back());
    Samples.back().push_back(E->Fin2()->Position());
    for (const TMVector& P : Samples.back()) {
      if (First) Min = Max = P, First = false;
      Min = {std::min(Min.X, P.X), std::min(Min.Y, P.Y), std::min(Min.Z, P.Z)};
      Max = {std::max(Max.X, P.X), std::max(Max.Y, P.Y), std::max(Max.Z, P.Z)};
    }
  }
  if (First) return;
  const double Low = Min.Y, High = Max.Y, Size = Len(Sub(Max, Min));
  const double Tolerance = 1e-6 * Size;
  // Both sides reached (a body on the centreline), or nothing off the plane (a flat sheet in it):
  // no mirror.
  if (!(Size > 0) || (Low < -Tolerance && High > Tolerance) || (Low >= -Tolerance && High <= Tolerance)) return;
  size_t K = 0;
  for (TEdge* E : FManifold->Edges()) {
    const std::vector<TMVector>& Points = Samples[K++];
    if (Points.empty()) continue;
    bool On = true;
    for (const TMVector& P : Points) On = On && std::fabs(P.Y) <= Tolerance;
    EdgeData(E)->OnMirror = On;
  }
}

bool TWaggensPack::IsCycleSeparating(const TWPCycle& ACycle) {
  // Every vertex of the cycle and every edge at one of them: all the flags this test changes
  // when the test can be decided near the cycle.
  std::vector<TVertex*> Cut;
  for (TWPCycleEdge* C : ACycle.Edges())
    for (TFin* F : {C->Edge->Fin1(), C->Edge->Fin2()})
      if (F->Vertex() && std::find(Cut.begin(), Cut.end(), F->Vertex()) == Cut.end()) Cut.push_back(F->Vertex());
  std::vector<TEdge*> Around;
  for (TVertex* V : Cut)
    for (TEdge* E : V->Edges()) Around.push_back(E);
  std::vector<char> VertexFlags, EdgeFlags;
  auto Save = [&](auto& AVertices, auto& AEdges) {
    VertexFlags.clear();
    EdgeFlags.clear();
    for (TVertex* V : AVertices) VertexFlags.push_back(VertexData(V)->CanTraverse);
    for (TEdge* E : AEdges) EdgeFlags.push_back(EdgeData(E)->CanTraverse);
  };
  auto Restore = [&](auto& AVertices, auto& AEdges) {
    // Backwards: an edge listed twice gets its first saved value back.
    for (size_t K = AVertices.size(); K-- > 0;) VertexData(AVertices[K])->CanTraverse = VertexFlags[K];
    for (size_t K = AEdges.size(); K-- > 0;) EdgeData(AEdges[K])->CanTraverse = EdgeFlags[K];
  };
  auto Block = [&] {
    for (TEdge* E : Around) EdgeData(E)->CanTraverse = true;
    for (TWPCycleEdge* C : ACycle.Edges()) EdgeData(C->Edge)->CanTraverse = false;
    for (TVertex* V : Cut) VertexData(V)->CanTraverse = false;
    // A chord outside the loop (an arc beside one side of a rectangle, the other half of a
    // closed curve with a diameter) does not split what the loop bounds: it is left out of the
    // test.
    std::vector<TEdge*> Chords;
    for (TEdge* E : Around) {
      if (!EdgeData(E)->CanTraverse) continue;
      TVertex* A = E->Fin1()->Vertex();
      TVertex* B = E->Fin2()->Vertex();
      if (!A || !B || VertexData(A)->CanTraverse || VertexData(B)->CanTraverse) continue;
      if (std::find(Chords.begin(), Chords.end(), E) == Chords.end()) Chords.push_back(E);
    }
    if (!Chords.empty()) {
      std::vector<TMVector> Loop;
      for (TWPCycleEdge* C : ACycle.Edges())
        if (C->Edge->Fin1() && C->Edge->Fin2()) WaggensPackSampleEdge(C->Edge, C->Edge->OtherVertex(C->Vertex), Loop);
      for (TEdge* E : Chords)
        if (WaggensPackOutsideLoop(Loop, WaggensPackEdgeMiddle(E))) EdgeData(E)->CanTraverse = false;
    }
  };
  // Near the cycle: the other vertices and edges keep their flags, which during a search are all
  // set (only the source edge, one of the cycle's, is not).
  Save(Cut, Around);
  Block();
  const int Nearby = CutSplitsNearby(Cut);
  Restore(Cut, Around);
  if (Nearby == 0) return false;
  // The whole graph: every flag set, then the cycle's blocked.
  std::vector<TVertex*> AllVertices;
  std::vector<TEdge*> AllEdges;
  for (TVertex* V : FManifold->Vertices()) AllVertices.push_back(V);
  for (TEdge* E : FManifold->Edges()) AllEdges.push_back(E);
  Save(AllVertices, AllEdges);
  for (TVertex* V : AllVertices) VertexData(V)->CanTraverse = true;
  for (TEdge* E : AllEdges) EdgeData(E)->CanTraverse = true;
  Block();
  const bool Result = (Nearby == 1 || IsDisconnected()) && !PiecesLieBesideTheLoop(ACycle);
  Restore(AllVertices, AllEdges);
  return Result;
}

bool TWaggensPack::PiecesLieBesideTheLoop(const TWPCycle& ACycle) {
  // A face of an open sheet that reaches the sheet's rim at two places splits the rest of the
  // sheet as a loop round a tube does. The face's pieces each hold on to their own stretch of the
  // loop, one after the other; round a tube (or a closed body) the pieces on either side meet at
  // the same vertices or take turns along the loop, and an edge inside the loop joins two of its
  // vertices.
  const std::vector<TWPCycleEdge*> Ring = ACycle.Edges();
  for (TWPCycleEdge* C : Ring)
    if (C->Vertex == nullptr) return false;
  for (TWPCycleEdge* C : Ring)
    for (TEdge* E : C->Vertex->Edges()) {
      TVertex* W = E->OtherVertex(C->Vertex);
      if (W == nullptr) return false;
      if (EdgeData(E)->CanTraverse && !VertexData(W)->CanTraverse) return false; // a chord inside
    }
  // The pieces, numbered by floods from the loop's neighbours (Flood holds the piece).
  const uint64_t Stamp = ++FVisitStamp;
  int Pieces = 0;
  std::vector<TVertex*> Stack;
  std::vector<int> Held; // the piece each vertex of the loop holds, -1 for none
  for (TWPCycleEdge* C : Ring) {
    int Piece = -1;
    for (TEdge* E : C->Vertex->Edges()) {
      if (!EdgeData(E)->CanTraverse) continue;
      TVertex* W = E->OtherVertex(C->Vertex);
      TWPVertexData* D = VertexData(W);
      if (D->Visit != Stamp) {
        D->Visit = Stamp;
        D->Flood = Pieces++;
        Stack.push_back(W);
        while (!Stack.empty()) {
          TVertex* V = Stack.back();
          Stack.pop_back();
          for (TEdge* F : V->Edges()) {
            if (!EdgeData(F)->CanTraverse) continue;
            TVertex* X = F->OtherVertex(V);
            if (X == nullptr) return false;
            TWPVertexData* XD = VertexData(X);
            if (!XD->CanTraverse || XD->Visit == Stamp) continue;
            XD->Visit = Stamp;
            XD->Flood = D->Flood;
            Stack.push_back(X);
          }
        }
      }
      if (Piece >= 0 && Piece != D->Flood) return false; // two pieces meet at this vertex
      Piece = D->Flood;
    }
    Held.push_back(Piece);
  }
  if (Pieces < 2) return false;
  // Along the loop each piece holds one stretch (vertices holding none between are passed over).
  std::vector<int> Runs;
  for (int Piece : Held)
    if (Piece >= 0 && (Runs.empty() || Runs.back() != Piece)) Runs.push_back(Piece);
  while (Runs.size() > 1 && Runs.front() == Runs.back()) Runs.pop_back();
  std::vector<int> Sorted = Runs;
  std::sort(Sorted.begin(), Sorted.end());
  return std::adjacent_find(Sorted.begin(), Sorted.end()) == Sorted.end();
}

void TWaggensPack::StartSearch(TEdge* ASourceEdge) {
  // Between searches every edge is traversable (the separation tests and the source guard put
  // back what they clear); only the records the last search reached need resetting, so that a
  // search costs what it reaches, not the whole graph.
  EdgeData(ASourceEdge)->CanTraverse = false;
  TVertex* S1 = ASourceEdge->Fin1()->Vertex();
  TVertex* S2 = ASourceEdge->Fin2()->Vertex();
  FQueue = {};
  auto Reset = [](TVertex* V) {
    TWPVertexData* D = VertexData(V);
    D->Traversed = false;
    D->Settled = false;
    D->Critical = false;
    D->Length = std::numeric_limits<double>::max();
    D->NextEdge = nullptr;
    D->DestinationVertex = nullptr;
  };
  if (FRecordsClean) {
    for (TVertex* V : FTouched) Reset(V);
  } else {
    for (TEdge* E : FManifold->Edges())
      if (E != ASourceEdge) EdgeData(E)->CanTraverse = true;
    for (TVertex* V : FManifold->Vertices()) Reset(V);
    FRecordsClean = true;
  }
  FTouched.clear();
  FComplete = false;
  FBlockedReach = std::numeric_limits<double>::infinity();
  FRoots[0] = S1;
  FRoots[1] = S2;
  FFrontier[0] = FFrontier[1] = FFrontier[2] = 0;
  FDead[0] = FDead[1] = false;
  FOpen[0] = FOpen[1] = 0;
  for (TVertex* V : {S1, S2}) {
    if (!V) continue;
    TWPVertexData* D = VertexData(V);
    D->Length = 0;
    D->NextEdge = ASourceEdge;
    D->DestinationVertex = V;
    FTouched.push_back(V);
  }
  for (TVertex* V : {S1, S2})
    if (V && !(V == S2 && S1 == S2)) {
      FQueue.push({0.0, FSequence++, V});
      ++FFrontier[TreeOf(V)];
    }
}

bool TWaggensPack::Settle(TEdge* ASourceEdge, double ARadius, std::vector<TCandidate>* ACandidates) {
  if (FComplete) return true;
  // Every settled vertex looks at each of its edges once: an edge to a vertex not settled yet is
  // crossed (or, where the search may not cross it, bounds the reach of the cycles through it),
  // an edge to a settled vertex of the other tree closes a cycle. Neither changes what the other
  // sees (crossing only changes vertices not settled yet), so one pass does both.
  const double SourceLength = WaggensPackLength(ASourceEdge);
  const bool SourceHasFace = WaggensPackFaceCount(ASourceEdge) > 0;
  while (!FQueue.empty()) {
    const TQueueEntry Top = FQueue.top();
    TWPVertexData* AD = VertexData(Top.Vertex);
    if (AD->Settled || Top.Length != AD->Length) {
      FQueue.pop();
      continue;
    }
    if (Top.Length > ARadius) return false;
    FQueue.pop();
    TVertex* A = Top.Vertex;
    AD->Settled = true;
    AD->Traversed = true;
    --FFrontier[TreeOf(AD->DestinationVertex)];
    // A path may not turn into the corner of a face already made at A: the edges of the faces on
    // either side of the arrival edge that meet it at A (only where A has more than two edges).
    TEdge* Corner[2] = {nullptr, nullptr};
    if (A->Count() > 2 && AD->NextEdge)
      if (TFin* ArrivalFin = AD->NextEdge->GetFin(A)) {
        if (ArrivalFin->Next()) Corner[0] = ArrivalFin->Next()->Edge();
        if (TFin* Other = WaggensPackOtherFin(ArrivalFin); Other && Other->Last()) Corner[1] = Other->Last()->Edge();
      }
    for (TEdge* E : A->Edges()) {
      const TWPEdgeData* ED = EdgeData(E);
      const int Faces = WaggensPackFaceCount(E);
      // Waiting for a search and without two faces: an edge a path may use and a cycle may
      // close by (the source edge aside).
      const bool Open = Faces != 2 && InEdgeHeap(E);
      TVertex* B = WaggensPackOtherVertex(E, A);
      if (!B) continue;
      TWPVertexData* BD = VertexData(B);
      if (!BD->Settled) {
        if (!Open) continue;
        // An edge into the corner of a face at A closes only cycles that turn round that corner
        // (A's arrival edge and this one in a row, both beside that face), which MakeFace
        // refuses: it neither carries the search nor bounds the cycles still to be found.
        if (E == Corner[0] || E == Corner[1]) continue;
        if (!ED->CanTraverse) {
          // The search may not cross here, but the edge can still close a cycle once its far
          // end is settled; how far that end is then is not bounded by this end (see
          // SearchAndProcess).
          if (E != ASourceEdge) FBlockedReach = std::min(FBlockedReach, AD->Length + ED->Length);
          continue;
        }
        const double Length = AD->Length + ED->Length;
        if (Length < BD->Length) {
          if (!BD->DestinationVertex)
            FTouched.push_back(B);
          else
            --FFrontier[TreeOf(BD->DestinationVertex)];
          BD->Length = Length;
          BD->NextEdge = E;
          BD->DestinationVertex = AD->DestinationVertex;
          BD->Critical = AD->Critical || Faces > 0;
          ++FFrontier[TreeOf(BD->DestinationVertex)];
          FQueue.push({BD->Length, FSequence++, B});
        }
        continue;
      }
      if (!ACandidates || !Open || E == ASourceEdge || B == A) continue;
      if (!BD->DestinationVertex || !AD->DestinationVertex) continue;
      if (const int T = TreeOf(BD->DestinationVertex); T < 2 && FDead[T]) --FOpen[T];
      if (BD->DestinationVertex == AD->DestinationVertex) continue;
      ACandidates->push_back({E, ED->Length + AD->Length + BD->Length + SourceLength,
                              SourceHasFace || Faces > 0 || AD->Critical || BD->Critical});
    }
    // A tree that can grow no further keeps its vertices; a cycle still to be found would join
    // one of them to a vertex that the other tree settles later, through one of the edges
    // counted open when the tree stopped. Once none is left the search has found every cycle.
    if (!FullSearch && FRoots[0] && FRoots[1] && FRoots[0] != FRoots[1])
      for (int T = 0; T < 2; ++T) {
        if (!FDead[T] && FFrontier[T] == 0) {
          FDead[T] = true;
          FOpen[T] = OpenEdges(ASourceEdge, FRoots[T]);
        }
        if (FDead[T] && FOpen[T] == 0) {
          FComplete = true;
          return true;
        }
      }
  }
  FComplete = true;
  return true;
}

int TWaggensPack::TreeOf(const TVertex* ARoot) const { return ARoot == FRoots[0] ? 0 : (ARoot == FRoots[1] ? 1 : 2); }

int TWaggensPack::OpenEdges(TEdge* ASourceEdge, const TVertex* ARoot) const {
  int Open = 0;
  for (TVertex* V : FTouched) {
    const TWPVertexData* VD = VertexData(V);
    if (!VD->Settled || VD->DestinationVertex != ARoot) continue;
    for (TEdge* D : V->Edges()) {
      if (D == ASourceEdge || WaggensPackFaceCount(D) == 2 || !InEdgeHeap(D)) continue;
      TVertex* W = D->OtherVertex(V);
      if (W && W != V && !VertexData(W)->Settled) ++Open;
    }
  }
  return Open;
}

double TWaggensPack::NextQueueLength() {
  if (FComplete) return std::numeric_limits<double>::infinity();
  while (!FQueue.empty()) {
    const TQueueEntry& Top = FQueue.top();
    const TWPVertexData* D = VertexData(Top.Vertex);
    if (!D->Settled && Top.Length == D->Length) return Top.Length;
    FQueue.pop();
  }
  return std::numeric_limits<double>::infinity();
}

bool TWaggensPack::TryCandidate(const TCandidate& ACandidate, TEdge* ASourceEdge) {
  TWPCycle Cycle(ACandidate.Edge, ASourceEdge, *this);
  if (!Cycle.FIsValidFace) return false;
  const std::vector<TWPCycleEdge*> Ring = Cycle.Edges();
  for (TWPCycleEdge* C : Ring)
    if (EdgeData(C->Edge)->ConflictPass == FPass) return false;
  if (!MakeFace(Cycle)) return false;
  // Later cycles through the new face's edges would overlap it, unless the edge runs between
  // two vertices that have no other edges, or lies on the source edge's own unbranched chain
  // (which the face on its other side shares whole).
  const std::vector<TEdge*> Chain = WaggensPackUnbranchedChain(ASourceEdge);
  for (TWPCycleEdge* C : Ring) {
    TEdge* E = C->Edge;
    if (WaggensPackSharedWithoutConflict(E, Chain)) continue;
    EdgeData(E)->ConflictPass = FPass;
  }
  return true;
}

bool TWaggensPack::MirrorRejectsEveryCycle(TEdge* ASourceEdge) {
  if (!WaggensPackOnMirror(ASourceEdge)) return false;
  bool LeavesPlane = false;
  for (TFin* F : {ASourceEdge->Fin1(), ASourceEdge->Fin2()})
    LeavesPlane = LeavesPlane || (F && F->Face() && !WaggensPackFaceInMirror(F->Face()));
  if (!LeavesPlane) return false;
  // Every cycle runs through the source edge, whose face leaves the plane, so only a cycle that
  // lies wholly on the mirror passes. Such a cycle joins the source edge's ends by edges on the
  // mirror that a search may use.
  TVertex* From = ASourceEdge->Fin1()->Vertex();
  TVertex* To = ASourceEdge->Fin2()->Vertex();
  if (!From || !To || From == To) return false;
  const uint64_t Stamp = ++FVisitStamp;
  std::vector<TVertex*>& Queue = FFloodQueue;
  Queue.assign(1, From);
  VertexData(From)->Visit = Stamp;
  for (size_t I = 0; I < Queue.size(); ++I)
    for (TEdge* E : Queue[I]->Edges()) {
      if (E == ASourceEdge || !WaggensPackOnMirror(E) || WaggensPackFaceCount(E) == 2 || !InEdgeHeap(E)) continue;
      TVertex* W = WaggensPackOtherVertex(E, Queue[I]);
      if (!W) return false;
      if (W == To) return false;
      if (TWPVertexData* D = VertexData(W); D->Visit != Stamp) {
        D->Visit = Stamp;
        Queue.push_back(W);
      }
    }
  return true;
}

void TWaggensPack::SearchAndProcess(TEdge* ASourceEdge) {
  ++FPass;
  // A search whose every cycle would be refused finds no face; the mirror rule decides that for
  // the centreline edges of a half hull (a check run searches all the same).
  if (!FullSearch && MirrorRejectsEveryCycle(ASourceEdge)) {
    ++EdgeData(ASourceEdge)->CycleSearchCount;
    return;
  }
  TWaggensPackSourceGuard Guard{EdgeData(ASourceEdge)};
  StartSearch(ASourceEdge);
  auto Before = [](const TCandidate& A, const TCandidate& B) {
    if (A.Critical != B.Critical) return A.Critical;
    if (A.Length != B.Length) return A.Length < B.Length;
    return EdgeData(A.Edge)->Order < EdgeData(B.Edge)->Order;
  };
  const double SourceLength = WaggensPackLength(ASourceEdge);
  if (FullSearch || WaggensPackFaceCount(ASourceEdge) == 0) {
    // Faces made on the way change what the search may cross, so it runs to the end first and
    // the cycles are then taken shortest first.
    std::vector<TCandidate> Pending;
    Settle(ASourceEdge, std::numeric_limits<double>::infinity(), &Pending);
    std::sort(Pending.begin(), Pending.end(), Before);
    for (const TCandidate& C : Pending)
      if (TryCandidate(C, ASourceEdge) && WaggensPackFaceCount(ASourceEdge) == 2) break;
  } else {
    // With a face on the source edge every cycle is critical and no face is made before the
    // edge is closed, so the search grows only as far as the next cycle needs. Once every vertex
    // nearer than R is settled, a cycle not known yet has an end Q of its destination edge at R
    // or farther. Its other end P is either as far, or settled; a settled P offered Q the path
    // through the destination edge, so Q is no farther than P plus that edge, and the cycle
    // (source, P's path, the edge, Q's path) is at least |source| + 2 R long. An edge the search
    // does not cross at P because it turns into the corner of a face there closes only cycles
    // that MakeFace refuses; only where the search may not cross an edge otherwise is the bound
    // the nearer |source| + R + (P's distance + the edge). Every cycle shorter than that that
    // can become a face is known and none found later can be shorter, so the cycles are taken in
    // the same order as when the whole graph is searched first; the margin keeps rounding on the
    // safe side. An edge on the rim of a sheet gets no second face, and its search would run over
    // the rest of the graph; it stops when one tree is complete (see Settle).
    std::vector<TCandidate> Heap;
    auto After = [&Before](const TCandidate& A, const TCandidate& B) { return Before(B, A); };
    for (;;) {
      const double Next = NextQueueLength();
      const bool Exhausted = Next == std::numeric_limits<double>::infinity();
      bool Closed = false;
      const double Shortest = (SourceLength + Next + std::min(Next, FBlockedReach)) * (1 - 1e-12);
      while (!Heap.empty() && (Exhausted || Heap.front().Length < Shortest)) {
        std::pop_heap(Heap.begin(), Heap.end(), After);
        const TCandidate C = Heap.back();
        Heap.pop_back();
        if (TryCandidate(C, ASourceEdge) && WaggensPackFaceCount(ASourceEdge) == 2) {
          Closed = true;
          break;
        }
      }
      if (Closed || Exhausted) break;
      const size_t Known = Heap.size();
      Settle(ASourceEdge, Next, &Heap);
      for (size_t K = Known; K < Heap.size(); ++K) std::push_heap(Heap.begin(), Heap.begin() + static_cast<std::ptrdiff_t>(K) + 1, After);
    }
  }
  ++EdgeData(ASourceEdge)->CycleSearchCount;
}

std::unique_ptr<TWPCycleCtr> TWaggensPack::FindCycles(TEdge* ASourceEdge) {
  TWaggensPackSourceGuard Guard{EdgeData(ASourceEdge)};
  StartSearch(ASourceEdge);
  Settle(ASourceEdge, std::numeric_limits<double>::infinity(), nullptr);

  auto Cycles = std::make_unique<TWPCycleCtr>();
  for (TEdge* D : FManifold->Edges()) {
    if (D == ASourceEdge || WaggensPackFaceCount(D) == 2 || !InEdgeHeap(D)) continue;
    TVertex* D1 = D->Fin1()->Vertex();
    TVertex* D2 = D->Fin2()->Vertex();
    if (!D1 || !D2) continue;
    TVertex* R1 = VertexData(D1)->DestinationVertex;
    TVertex* R2 = VertexData(D2)->DestinationVertex;
    if (!R1 || !R2 || R1 == R2) continue;
    auto Cycle = std::make_unique<TWPCycle>(D, ASourceEdge, *this);
    if (Cycle->FIsValidFace) Cycles->Add(Cycle.release());
  }
  ++EdgeData(ASourceEdge)->CycleSearchCount;
  return Cycles;
}

TFace* TWaggensPack::MakeFace(TWPCycle& ACycle) {
  std::vector<TWPCycleEdge*> Ring = ACycle.Edges();
  if (Ring.size() < 2) return nullptr;
  bool Taken = false, AdjacentTaken = false;
  for (TWPCycleEdge* C : Ring) {
    TFin* F = C->Fin();
    if (!F) return nullptr;
    Taken = Taken || F->Face();
    AdjacentTaken = AdjacentTaken || F->Adjacent()->Face();
  }
  if (Taken) {
    if (AdjacentTaken) return nullptr;
    ACycle.Reverse();
  }
  for (TWPCycleEdge* C : Ring) {
    TWPCycleEdge* P = C->Last;
    if (!P->Vertex || P->Vertex->Count() <= 2) continue;
    TFace* A = C->Fin()->Adjacent()->Face();
    TFace* B = P->Fin()->Adjacent()->Face();
    // The new face would wrap around that face's corner.
    if (A && A == B) return nullptr;
  }
  for (TWPCycleEdge* C : Ring) {
    C->Fin()->SetNext(C->Next->Fin());
    C->Fin()->SetLast(C->Last->Fin());
    FChanged.push_back(C->Edge);
  }
  return FManifold->AddFace(ACycle.FLoop->Fin());
}

void TWaggensPack::RemoveConflictingCycles(TWPCycle& ACycle, TEdge* ASourceEdge, TWPCycles& ACycles) {
  const std::vector<TEdge*> Chain = WaggensPackUnbranchedChain(ASourceEdge);
  for (TWPCycleEdge* C : ACycle.Edges()) {
    TEdge* E = C->Edge;
    if (WaggensPackSharedWithoutConflict(E, Chain)) continue;
    for (int I = ACycles.Count() - 1; I >= 1; --I)
      if (ACycles.GetCycle(I) != &ACycle && ACycles.GetCycle(I)->Contains(E)) ACycles.Delete(ACycles.GetCycle(I));
  }
}

void TWaggensPack::ProcessCycles(TWPCycles& ACycles, TEdge* ASourceEdge) {
  ACycles.Sort();
  // Every pass deletes a cycle or stops.
  while (ACycles.Count() > 0) {
    TWPCycle* First = ACycles.GetCycle(0);
    if (MakeFace(*First)) {
      RemoveConflictingCycles(*First, ASourceEdge, ACycles);
      if (WaggensPackFaceCount(ASourceEdge) == 2) return;
    }
    ACycles.Delete(First);
  }
}

void TWaggensPack::CreateBoundaryFaces() {
  std::vector<TEdge*> Edges;
  for (TEdge* E : FManifold->Edges()) Edges.push_back(E);
  for (TEdge* E : Edges) {
    // Making faces adds and removes no edges, so while the count stands every edge listed is
    // still there; the list is searched only if that ever changes.
    const bool Listed = static_cast<size_t>(FManifold->Edges().Count()) == Edges.size() || FManifold->Edges().Contains(E);
    if (!Listed || WaggensPackFaceCount(E) != 1) continue;
    TFin* Open = E->Fin1()->Face() ? E->Fin2() : E->Fin1();
    TWPCycle Cycle(Open);
    if (Cycle.FCount > 1)
      if (TFace* F = MakeFace(Cycle)) F->SetBoundary(true);
  }
}

bool TWaggensPack::ValidateManifold() const {
  bool Fault = false;
  auto Line = [&Fault](const std::string& S) {
    GlobalConsole->Writeln(S);
    Fault = true;
  };
  // The numbers in the messages are list positions, counted here: asking each object for its
  // own position searches the list and made validation grow with the square of the edge count.
  int VertexIndex = 0;
  for (TVertex* V : FManifold->Vertices()) {
    if (V->Count() < 2)
      Line(Format("TWaggensPack.ValidateManifold - Vertex %d has less than two edges", VertexIndex));
    ++VertexIndex;
  }
  int I = -1;
  for (TEdge* E : FManifold->Edges()) {
    ++I;
    const char* Names[2] = {"Fin1", "Fin2"};
    TFin* Fins[2] = {E->Fin1(), E->Fin2()};
    for (int K = 0; K < 2; ++K) {
      TFin* F = Fins[K];
      if (!F->Vertex())
        Line(Format("TWaggensPack.ValidateManifold - %s of Edge %d is not connected to a vertex", Names[K], I));
      if (!F->Last())
        Line(Format("TWaggensPack.ValidateManifold - %s of Edge %d has no previous edge in a face cycle", Names[K], I));
      if (!F->Next())
        Line(Format("TWaggensPack.ValidateManifold - %s of Edge %d has no subsequent edge in a face cycle", Names[K], I));
      if (!F->Face()) Line(Format("TWaggensPack.ValidateManifold - %s of Edge %d has no face", Names[K], I));
    }
  }
  for (TFace* F : FManifold->Faces()) F->Validate();
  return Fault;
}

void TWaggensPack::UpdateVertexNormals() {
  // A vertex on a loop that could not be closed has no fan of faces to average: it keeps its
  // normal rather than failing a run whose faults were not asked for.
  for (TVertex* V : FManifold->Vertices()) {
    bool Closed = true;
    for (TEdge* E : V->Edges())
      for (TFin* F : {E->Fin1(), E->Fin2()}) Closed = Closed && F->Next() && F->Last() && F->Face();
    if (Closed) V->UpdateNormal();
  }
}

void TWaggensPack::Prepare(TManifold& AManifold) {
  FManifold = &AManifold;
  try {
    CheckForStruts();
  } catch (...) {
    FManifold = nullptr;
    throw;
  }
  try {
    CreateVertexData();
    CreateEdgeData();
    FindSeparableEdges();
    FindMirrorEdges();
    FEdges = std::make_unique<TWPEdgeHeap>();
    for (TEdge* E : AManifold.Edges()) FEdges->AddEdge(E);
    FEdges->RemoveFullyConnectedEdges();
  } catch (...) {
    Finish();
    throw;
  }
}

bool TWaggensPack::GenerateManifold(TManifold& AManifold, bool Validate) {
  if (Active()) Finish();
  Prepare(AManifold);
  struct TFinishGuard {
    TWaggensPack* Self;
    ~TFinishGuard() { Self->Finish(); }
  } Guard{this};
  if (FEdges->Count() < 3) return false;
  // Every pass takes one edge out of the queue. Between passes only the edges of the new faces
  // change their place: those that now have two faces leave, the others move. The queue takes
  // the edges in the heap's list order, so that equal keys keep it.
  FEdgeById.assign(static_cast<size_t>(FManifold->Edges().Count()), nullptr);
  FEdgeQueue.Reset(FManifold->Edges().Count());
  for (int I = 0; I < FEdges->Count(); ++I) {
    TEdge* E = FEdges->GetEdge(I);
    TWPEdgeData* D = EdgeData(E);
    FEdgeById[static_cast<size_t>(D->Order)] = E;
    FEdgeQueue.Add(D->Order, {WaggensPackFaceCount(E), D->CycleSearchCount, D->Length});
  }
  // The list is not kept during the run; the records' flags say which edges wait.
  FEdges->Clear();
  for (int Id = FEdgeQueue.Next(); Id >= 0; Id = FEdgeQueue.Next()) {
    FEdge = FEdgeById[static_cast<size_t>(Id)];
    FChanged.clear();
    SearchAndProcess(FEdge);
    ++EdgeData(FEdge)->CycleSearchCount;
    FRekeyed.clear();
    for (TEdge* E : FChanged) FRekeyed.emplace_back(EdgeData(E)->Order, WaggensPackFaceCount(E));
    FEdgeQueue.Rekey(FRekeyed, Id);
    EdgeData(FEdge)->InHeap = false;
    for (TEdge* E : FChanged) EdgeData(E)->InHeap = FEdgeQueue.Contains(EdgeData(E)->Order);
    FEdge = nullptr;
  }
  DropEdgesWithoutFaces();
  CreateBoundaryFaces();
  if (Validate && ValidateManifold()) return true;
  UpdateVertexNormals();
  return false;
}

void TWaggensPack::Start(TManifold& AManifold) {
  if (Active()) Finish();
  Prepare(AManifold);
}

void TWaggensPack::CloseCurrentEdge() {
  FCycles.reset();
  FEdges->RemoveFullyConnectedEdges();
  FEdges->RemoveEdge(FEdge);
  ++EdgeData(FEdge)->CycleSearchCount;
  FEdge = nullptr;
}

void TWaggensPack::Next() {
  if (!Active()) return;
  if (FCycles && FCycles->Count() > 0) {
    TWPCycle* First = FCycles->GetCycle(0);
    if (MakeFace(*First)) RemoveConflictingCycles(*First, FEdge, *FCycles);
    FCycles->Delete(First);
    if (FCycles->Count() > 0 && WaggensPackFaceCount(FEdge) < 2) return;
    CloseCurrentEdge();
    return;
  }
  if (!FEdge && FEdges->Count() > 0) {
    FChanged.clear(); // the stepped run sorts the whole list
    FEdges->Sort();
    FEdge = FEdges->Last();
    return;
  }
  if (FEdges->Count() == 0) {
    DropEdgesWithoutFaces();
    CreateBoundaryFaces();
    UpdateVertexNormals();
    Finish();
    return;
  }
  FCycles = FindCycles(FEdge);
  FCycles->Sort();
  if (FCycles->Count() > 0) return;
  CloseCurrentEdge();
}

void TWaggensPack::DropEdgesWithoutFaces() {
  if (OnEdgeDropped)
    for (int I = FManifold->Edges().Count() - 1; I >= 0; --I) {
      TEdge* E = FManifold->Edges().GetEdge(I);
      if (WaggensPackFaceCount(E) == 0) OnEdgeDropped(E);
    }
  FManifold->DeleteEdgesWithoutFaces();
}

void TWaggensPack::Finish() {
  FCycles.reset();
  FEdges.reset();
  FEdge = nullptr;
  FreeVertexData();
  FreeEdgeData();
  FTouched.clear();
  FRecordsClean = false;
  FConnected = false;
  FManifold = nullptr;
}

void TWaggensPack::Draw(IGraphics& View) {
  if (!FManifold) return;
  FManifold->Draw(View);
  for (TVertex* V : FManifold->Vertices()) {
    TWPVertexData* D = VertexData(V);
    if (!D || !D->NextEdge || !D->NextEdge->Fin1() || !D->NextEdge->Fin2()) continue;
    const TMVector A = D->NextEdge->Fin1()->Position();
    const TMVector B = D->NextEdge->Fin2()->Position();
    View.Vector(V->Position(), Sub(Mul(Add(A, B), 0.5), V->Position()), 1, false);
    View.Line(A, B);
  }
  const TColor OldColor = View.GetLineColor();
  View.SetLineColor(0xFFFF);
  for (TEdge* E : FManifold->Edges()) {
    if (WaggensPackFaceCount(E) == 2 || !E->Fin1()->Vertex() || !E->Fin2()->Vertex()) continue;
    TWPVertexData* A = VertexData(E->Fin1()->Vertex());
    TWPVertexData* B = VertexData(E->Fin2()->Vertex());
    if (A && B && A->DestinationVertex && B->DestinationVertex && A->DestinationVertex != B->DestinationVertex)
      View.Line(E->Fin1()->Position(), E->Fin2()->Position());
  }
  if (FEdge) {
    View.SetLineColor(255);
    View.Line(FEdge->Fin1()->Position(), FEdge->Fin2()->Position());
  }
  if (FCycles) {
    View.SetLineColor(0xFFFFFF);
    FCycles->Draw(View);
  }
  View.SetLineColor(OldColor);
}

bool GenerateManifoldFaces(TManifold& AManifold, bool Validate) {
  TWaggensPack Finder;
  return Finder.GenerateManifold(AManifold, Validate);
}

} // namespace hulvane
