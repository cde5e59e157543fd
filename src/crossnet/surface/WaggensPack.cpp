#include "crossnet/surface/WaggensPack.h"

#include <algorithm>
#include <limits>
#include <string>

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

// Restores the source edge's flag when the search ends, also when it raises.
struct TWaggensPackSourceGuard {
  TWPEdgeData* Data;
  ~TWaggensPackSourceGuard() {
    if (Data) Data->CanTraverse = true;
  }
};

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
    FLength += C->Edge->Length();
    FIsCritical = FIsCritical || WaggensPackFaceCount(C->Edge) > 0;
  }
}

void TWPCycle::Validate(TWaggensPack& AWaggensPack) {
  for (TWPCycleEdge* C : Edges())
    if (TWPEdgeData* D = TWaggensPack::EdgeData(C->Edge); D && D->IsEdgeSeparable) {
      FIsValidFace = true;
      return;
    }
  FIsValidFace = !AWaggensPack.IsCycleSeparating(*this);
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

void TWPEdgeHeap::Sort() {
  TManifoldObjects::Sort([](TManifoldObject* AObject, TManifoldObject* BObject) {
    auto* A = static_cast<TEdge*>(AObject);
    auto* B = static_cast<TEdge*>(BObject);
    if (const int C = WaggensPackFaceCount(A) - WaggensPackFaceCount(B)) return C;
    if (const int C = TWaggensPack::EdgeData(B)->CycleSearchCount - TWaggensPack::EdgeData(A)->CycleSearchCount)
      return C;
    return WaggensPackSign(B->Length(), A->Length());
  });
}

void TWPEdgeHeap::RemoveFullyConnectedEdges() {
  for (int I = Count() - 1; I >= 0; --I)
    if (WaggensPackFaceCount(GetEdge(I)) == 2) TManifoldObjects::Delete(I);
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

bool TWaggensPack::InEdgeHeap(const TEdge* AEdge) const { return FEdges && FEdges->Contains(AEdge); }

void TWaggensPack::CheckForStruts() const {
  for (TEdge* E : FManifold->Edges())
    for (TFin* F : {E->Fin1(), E->Fin2()})
      if (F && F->Vertex() && F->Vertex()->Count() == 1)
        throw Exception("TWaggensPack.CheckForStruts - Manifold Contains Struts, Cannot generate faces");
}

void TWaggensPack::CreateVertexData() {
  for (TVertex* V : FManifold->Vertices()) {
    FWPVertexData.push_back(std::make_unique<TWPVertexData>());
    V->SetConstructionData(FWPVertexData.back().get());
  }
}

void TWaggensPack::CreateEdgeData() {
  for (TEdge* E : FManifold->Edges()) {
    FWPEdgeData.push_back(std::make_unique<TWPEdgeData>());
    E->SetConstructionData(FWPEdgeData.back().get());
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

void TWaggensPack::FindSeparableEdges() {
  for (TEdge* E : FManifold->Edges()) EdgeData(E)->CanTraverse = true;
  auto SetAround = [](TEdge* E, bool Value) {
    for (TFin* F : {E->Fin1(), E->Fin2()}) {
      if (!F->Vertex()) continue;
      VertexData(F->Vertex())->CanTraverse = Value;
      for (TEdge* X : F->Vertex()->Edges()) EdgeData(X)->CanTraverse = Value;
    }
  };
  for (TEdge* E : FManifold->Edges()) {
    for (TVertex* V : FManifold->Vertices()) VertexData(V)->CanTraverse = true;
    for (TEdge* X : FManifold->Edges()) EdgeData(X)->CanTraverse = true;
    SetAround(E, false);
    EdgeData(E)->IsEdgeSeparable = IsDisconnected();
    SetAround(E, true);
  }
}

bool TWaggensPack::IsCycleSeparating(const TWPCycle& ACycle) {
  std::vector<bool> VertexFlags, EdgeFlags;
  for (TVertex* V : FManifold->Vertices()) VertexFlags.push_back(VertexData(V)->CanTraverse);
  for (TEdge* E : FManifold->Edges()) EdgeFlags.push_back(EdgeData(E)->CanTraverse);
  for (TVertex* V : FManifold->Vertices()) VertexData(V)->CanTraverse = true;
  for (TEdge* E : FManifold->Edges()) EdgeData(E)->CanTraverse = true;
  for (TWPCycleEdge* C : ACycle.Edges()) {
    EdgeData(C->Edge)->CanTraverse = false;
    for (TFin* F : {C->Edge->Fin1(), C->Edge->Fin2()})
      if (F->Vertex()) VertexData(F->Vertex())->CanTraverse = false;
  }
  const bool Result = IsDisconnected();
  size_t K = 0;
  for (TVertex* V : FManifold->Vertices()) VertexData(V)->CanTraverse = VertexFlags[K++];
  K = 0;
  for (TEdge* E : FManifold->Edges()) EdgeData(E)->CanTraverse = EdgeFlags[K++];
  return Result;
}

bool TWaggensPack::CanTraverseEdge(TVertex* A, TEdge* E) const {
  if (!EdgeData(E)->CanTraverse || !InEdgeHeap(E) || WaggensPackFaceCount(E) == 2) return false;
  if (A->Count() > 2) {
    TEdge* Arrival = VertexData(A)->NextEdge;
    TFin* ArrivalFin = Arrival ? Arrival->GetFin(A) : nullptr;
    if (ArrivalFin) {
      // A path may not turn into the corner of a face already made at A.
      if (ArrivalFin->Next() && ArrivalFin->Next()->Edge() == E) return false;
      if (ArrivalFin->Adjacent() && ArrivalFin->Adjacent()->Last() && ArrivalFin->Adjacent()->Last()->Edge() == E)
        return false;
    }
  }
  return true;
}

std::unique_ptr<TWPCycleCtr> TWaggensPack::FindCycles(TEdge* ASourceEdge) {
  for (TEdge* E : FManifold->Edges()) EdgeData(E)->CanTraverse = true;
  for (TVertex* V : FManifold->Vertices()) VertexData(V)->Traversed = false;
  TWaggensPackSourceGuard Guard{EdgeData(ASourceEdge)};
  EdgeData(ASourceEdge)->CanTraverse = false;

  TVertex* S1 = ASourceEdge->Fin1()->Vertex();
  TVertex* S2 = ASourceEdge->Fin2()->Vertex();
  TWPVertexHeap Heap;
  for (TVertex* V : FManifold->Vertices()) {
    Heap.Add(V);
    TWPVertexData* D = VertexData(V);
    if (V == S1 || V == S2) {
      D->Length = 0;
      D->NextEdge = ASourceEdge;
      D->DestinationVertex = V;
    } else {
      D->Length = std::numeric_limits<double>::max();
      D->NextEdge = nullptr;
      D->DestinationVertex = nullptr;
    }
  }
  // Every pass settles one vertex.
  while (Heap.Count() > 0) {
    Heap.Sort();
    TVertex* A = Heap.Last();
    Heap.TManifoldObjects::Delete(Heap.Count() - 1);
    TWPVertexData* AD = VertexData(A);
    if (AD->NextEdge) {
      for (TEdge* E : A->Edges()) {
        if (!CanTraverseEdge(A, E)) continue;
        TVertex* B = E->OtherVertex(A);
        if (!B) continue;
        TWPVertexData* BD = VertexData(B);
        if (BD->Traversed) continue;
        if (AD->Length + E->Length() < BD->Length) {
          BD->Length = AD->Length + E->Length();
          BD->NextEdge = E;
          BD->DestinationVertex = AD->DestinationVertex;
        }
      }
    }
    AD->Traversed = true;
  }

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
  }
  return FManifold->AddFace(ACycle.FLoop->Fin());
}

void TWaggensPack::RemoveConflictingCycles(TWPCycle& ACycle, TEdge* ASourceEdge, TWPCycles& ACycles) {
  for (TWPCycleEdge* C : ACycle.Edges()) {
    TEdge* E = C->Edge;
    if (E == ASourceEdge) continue;
    TVertex* A = E->Fin1()->Vertex();
    TVertex* B = E->Fin2()->Vertex();
    if (A && B && A->Count() == 2 && B->Count() == 2) continue;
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
    if (!FManifold->Edges().Contains(E) || WaggensPackFaceCount(E) != 1) continue;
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
  for (TVertex* V : FManifold->Vertices())
    if (V->Count() < 2)
      Line(Format("TWaggensPack.ValidateManifold - Vertex %d has less than two edges", V->Index()));
  for (TEdge* E : FManifold->Edges()) {
    const int I = E->Index();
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
    FEdges = std::make_unique<TWPEdgeHeap>();
    for (TEdge* E : AManifold.Edges()) FEdges->Add(E);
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
  // Every pass takes one edge out of the heap.
  while (FEdges->Count() > 0) {
    FEdges->Sort();
    FEdge = FEdges->Last();
    FCycles = FindCycles(FEdge);
    ProcessCycles(*FCycles, FEdge);
    FCycles.reset();
    ++EdgeData(FEdge)->CycleSearchCount;
    FEdges->RemoveFullyConnectedEdges();
    FEdges->TManifoldObjects::Delete(FEdge);
    FEdge = nullptr;
  }
  FManifold->DeleteEdgesWithoutFaces();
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
  FEdges->TManifoldObjects::Delete(FEdge);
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
    FEdges->Sort();
    FEdge = FEdges->Last();
    return;
  }
  if (FEdges->Count() == 0) {
    FManifold->DeleteEdgesWithoutFaces();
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

void TWaggensPack::Finish() {
  FCycles.reset();
  FEdges.reset();
  FEdge = nullptr;
  FreeVertexData();
  FreeEdgeData();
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
