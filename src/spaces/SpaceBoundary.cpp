#include "spaces/SpaceBoundary.h"

#include <algorithm>
#include <cmath>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "spaces/SpaceTessellation.h"
#include "view3d/GLRoutines.h"

namespace hulvane {

namespace {

constexpr double VertexTolerance = 0.005;
constexpr int ArrowHeadSize = 10;

// A walk along successors may meet links left inconsistent by unusual edits; no walk takes more
// steps than the boundary has edges.
int WalkBound(const TSpaceBoundary* ABoundary) { return ABoundary ? ABoundary->Edges().Count() + 1 : 1; }

bool IsClockwiseTurn(const TSpacePoint2D& A, const TSpacePoint2D& B, const TSpacePoint2D& C) {
  return Cross2D(B - A, C - A) < 0;
}

double IsLeft(const TSpacePoint2D& P0, const TSpacePoint2D& P1, const TSpacePoint2D& P) {
  return (P1.U - P0.U) * (P.V - P0.V) - (P.U - P0.U) * (P1.V - P0.V);
}

// The signed crossing of the edge P0 -> P1 with the ray from P towards +U.
int CountCrossing(const TSpacePoint2D& P0, const TSpacePoint2D& P1, const TSpacePoint2D& P) {
  if (P0.V <= P.V && P.V < P1.V && IsLeft(P0, P1, P) > 0) return 1;
  if (P1.V < P.V && P.V < P0.V && IsLeft(P0, P1, P) < 0) return -1;
  return 0;
}

// The winding test at the extreme vertex (least V, then greatest U, then the later one) of a
// cyclic list of vertices.
bool ClockwiseAtExtreme(const std::vector<TSpaceVertex*>& Ring) {
  const int N = static_cast<int>(Ring.size());
  if (N == 0) return false;
  int Extreme = 0;
  for (int I = 1; I < N; ++I) {
    const TSpacePoint2D& P = Ring[I]->Position2D();
    const TSpacePoint2D& E = Ring[Extreme]->Position2D();
    if (P.V < E.V || (P.V == E.V && P.U >= E.U)) Extreme = I;
  }
  return IsClockwiseTurn(Ring[(Extreme + N - 1) % N]->Position2D(), Ring[Extreme]->Position2D(),
                         Ring[(Extreme + 1) % N]->Position2D());
}

// The edges from Start along successors until back at Start or at an open end.
std::vector<TSpaceEdge*> ChainFrom(TSpaceEdge* Start, int Bound) {
  std::vector<TSpaceEdge*> Chain;
  for (TSpaceEdge* E = Start; E != nullptr && static_cast<int>(Chain.size()) < Bound;) {
    Chain.push_back(E);
    E = E->NextEdge();
    if (E == Start) break;
  }
  return Chain;
}

std::vector<TSpaceVertex*> ChainEndVertices(const std::vector<TSpaceEdge*>& Chain) {
  std::vector<TSpaceVertex*> Ring;
  for (TSpaceEdge* E : Chain)
    if (E->Vertex2()) Ring.push_back(E->Vertex2());
  return Ring;
}

TSpaceVertex* FindIn(const TSpaceVertexList& Vertices, const TMVector& P, double Tolerance) {
  for (int I = 0; I < Vertices.Count(); ++I) {
    TSpaceVertex* V = Vertices.GetVertex(I);
    const TMVector& Q = V->Position();
    if (std::fabs(Q.X - P.X) < Tolerance && std::fabs(Q.Y - P.Y) < Tolerance &&
        std::fabs(Q.Z - P.Z) < Tolerance)
      return V;
  }
  return nullptr;
}

TMVector AsVector(const TRPoint& P) { return {P.X, P.Y, P.Z}; }

} // namespace

// ---------------------------------------------------------------------------------------------
// 2D points

double Cross2D(const TSpacePoint2D& A, const TSpacePoint2D& B) { return A.U * B.V - A.V * B.U; }

double Length2D(const TSpacePoint2D& A) { return std::sqrt(A.U * A.U + A.V * A.V); }

TSpacePoint2D Normalise2D(const TSpacePoint2D& A) {
  const double L = Length2D(A);
  if (!(L > 0)) return A;
  return A / L;
}

// ---------------------------------------------------------------------------------------------
// Vertices

TSpaceEdge* TSpaceVertex::GetEdge(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[Index];
}

bool TSpaceVertex::Contains(const TSpaceEdge* AEdge) const {
  return std::find(FList.begin(), FList.end(), AEdge) != FList.end();
}

void TSpaceVertex::AttachEdge(TSpaceEdge* AEdge) { FList.push_back(AEdge); }

void TSpaceVertex::DetachEdge(TSpaceEdge* AEdge) {
  const auto It = std::find(FList.begin(), FList.end(), AEdge);
  if (It != FList.end()) FList.erase(It);
}

void TSpaceVertex::Assign(const TSpaceVertex& AVertex) {
  FPosition = AVertex.FPosition;
  FPosition2D = AVertex.FPosition2D;
  FSide = AVertex.FSide;
}

void TSpaceVertex::Draw2D(IGraphics& View) {
  const TEditHandleIcon Icon = FSide == 0 ? eiCross : FSide < 0 ? eiCircle : eiSquare;
  View.EditHandle(FPosition2D.U, FPosition2D.V, 0, Icon);
}

void TSpaceVertex::Draw3D(IGraphics& View) { View.EditHandle(FPosition.X, FPosition.Y, FPosition.Z, eiCross); }

// ---------------------------------------------------------------------------------------------
// Edges

void LinkSpaceEdges(TSpaceEdge* A, TSpaceEdge* B) {
  A->FNextEdge = B;
  B->FLastEdge = A;
}

namespace {
// Relinks the two edges left at a vertex when they meet head to tail there.
void RelinkPair(TSpaceVertex* V) {
  if (V->Count() != 2) return;
  TSpaceEdge* A = V->GetEdge(0);
  TSpaceEdge* B = V->GetEdge(1);
  if (A->Vertex2() == V && B->Vertex1() == V)
    LinkSpaceEdges(A, B);
  else if (B->Vertex2() == V && A->Vertex1() == V)
    LinkSpaceEdges(B, A);
}
} // namespace

void TSpaceEdge::SetVertex1(TSpaceVertex* W) {
  if (FVertex1 != nullptr) {
    TSpaceVertex* V = FVertex1;
    if (FLastEdge != nullptr) {
      if (FLastEdge->FNextEdge == this) FLastEdge->FNextEdge = nullptr;
      FLastEdge = nullptr;
    }
    V->DetachEdge(this);
    RelinkPair(V);
  }
  FVertex1 = W;
  if (W == nullptr) return;
  if (W->Count() == 1 && W->GetEdge(0)->FVertex2 == W) LinkSpaceEdges(W->GetEdge(0), this);
  W->AttachEdge(this);
}

void TSpaceEdge::SetVertex2(TSpaceVertex* W) {
  if (FVertex2 != nullptr) {
    TSpaceVertex* V = FVertex2;
    if (FNextEdge != nullptr) {
      if (FNextEdge->FLastEdge == this) FNextEdge->FLastEdge = nullptr;
      FNextEdge = nullptr;
    }
    V->DetachEdge(this);
    RelinkPair(V);
  }
  FVertex2 = W;
  if (W == nullptr) return;
  if (W->Count() == 1 && W->GetEdge(0)->FVertex1 == W) LinkSpaceEdges(this, W->GetEdge(0));
  W->AttachEdge(this);
}

TSpaceEdge* TSpaceEdge::Next(const TSpaceEdge* ALastEdge) const {
  if (ALastEdge == nullptr) return nullptr;
  TSpaceVertex* Far;
  if (FVertex1 == ALastEdge->FVertex1 || FVertex1 == ALastEdge->FVertex2)
    Far = FVertex2;
  else if (FVertex2 == ALastEdge->FVertex1 || FVertex2 == ALastEdge->FVertex2)
    Far = FVertex1;
  else
    return nullptr;
  if (Far == nullptr || Far->Count() != 2) return nullptr;
  return Far->GetEdge(0) == this ? Far->GetEdge(1) : Far->GetEdge(0);
}

TSpaceVertex* TSpaceEdge::OtherVertex(const TSpaceVertex* AVertex) const {
  if (AVertex == FVertex1) return FVertex2;
  if (AVertex == FVertex2) return FVertex1;
  return nullptr;
}

TSpaceEdge* TSpaceEdge::Subdivide(TSpaceVertex* AVertex) {
  TSpaceEdge* Added = FBoundary->AddEdge(AVertex, FVertex2);
  SetVertex2(AVertex);
  return Added;
}

void TSpaceEdge::Draw2D(IGraphics& View) {
  if (!FVertex1 || !FVertex2) return;
  const TSpacePoint2D& A = FVertex1->Position2D();
  const TSpacePoint2D& B = FVertex2->Position2D();
  View.Line(A.U, A.V, 0, B.U, B.V, 0);
  DrawScreenArrowHead(View, {(A.U + B.U) / 2, (A.V + B.V) / 2, 0}, {B.U - A.U, B.V - A.V, 0}, ArrowHeadSize);
}

void TSpaceEdge::Draw3D(IGraphics& View) {
  if (!FVertex1 || !FVertex2) return;
  const TMVector& A = FVertex1->Position();
  const TMVector& B = FVertex2->Position();
  View.Line(A, B);
  DrawArrowHead(View, {(A.X + B.X) / 2, (A.Y + B.Y) / 2, (A.Z + B.Z) / 2}, {B.X - A.X, B.Y - A.Y, B.Z - A.Z},
                ArrowHeadSize);
}

// ---------------------------------------------------------------------------------------------
// Element collections

void TSpaceBoundaryElements::Delete(int Index) {
  if (Index < 0 || Index >= Count())
    throw Exception(Format("TSpaceBoundaryElements.Delete - Attempting to delete out of range index %d", Index));
  FList.erase(FList.begin() + Index);
}

void TSpaceBoundaryElements::Delete(TSpaceBoundaryElement* AElement) {
  const int Index = IndexOf(AElement);
  if (Index < 0) throw Exception("TSpaceBoundaryElements.Delete - Element not found in the container");
  Delete(Index);
}

void TSpaceBoundaryElements::Clear() { FList.clear(); }

bool TSpaceBoundaryElements::Contains(const TSpaceBoundaryElement* AElement) const { return IndexOf(AElement) >= 0; }

int TSpaceBoundaryElements::IndexOf(const TSpaceBoundaryElement* AElement) const {
  const auto It = std::find(FList.begin(), FList.end(), AElement);
  return It == FList.end() ? -1 : static_cast<int>(It - FList.begin());
}

TSpaceBoundaryElement* TSpaceBoundaryElements::GetElement(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[Index];
}

void TSpaceBoundaryElements::Draw2D(IGraphics& View) const {
  for (TSpaceBoundaryElement* E : FList) E->Draw2D(View);
}

void TSpaceBoundaryElements::Draw3D(IGraphics& View) const {
  for (TSpaceBoundaryElement* E : FList) E->Draw3D(View);
}

std::unique_ptr<TSpaceVertexIterator> TSpaceVertices::GetEnumerator() const {
  return std::make_unique<TSpaceVertexIterator>(*this);
}
TSpaceVertex* TSpaceVertices::First() const { return FList.empty() ? nullptr : GetVertex(0); }
TSpaceVertex* TSpaceVertices::Last() const { return FList.empty() ? nullptr : GetVertex(Count() - 1); }

std::unique_ptr<TSpaceEdgeIterator> TSpaceEdges::GetEnumerator() const {
  return std::make_unique<TSpaceEdgeIterator>(*this);
}
TSpaceEdge* TSpaceEdges::First() const { return FList.empty() ? nullptr : GetEdge(0); }
TSpaceEdge* TSpaceEdges::Last() const { return FList.empty() ? nullptr : GetEdge(Count() - 1); }

TSpaceVertexList::~TSpaceVertexList() { TSpaceVertexList::Clear(); }

void TSpaceVertexList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  delete FList[Index];
  FList.erase(FList.begin() + Index);
}

void TSpaceVertexList::Clear() {
  for (TSpaceBoundaryElement* E : FList) delete E;
  FList.clear();
}

TSpaceEdgeList::~TSpaceEdgeList() { TSpaceEdgeList::Clear(); }

void TSpaceEdgeList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  delete FList[Index];
  FList.erase(FList.begin() + Index);
}

void TSpaceEdgeList::Clear() {
  for (TSpaceBoundaryElement* E : FList) delete E;
  FList.clear();
}

// ---------------------------------------------------------------------------------------------
// Edge sequences

TSpaceVertex* TSpaceEdgeSequence::FirstVertex() const { return FFirstEdge ? FFirstEdge->Vertex1() : nullptr; }

TSpaceVertex* TSpaceEdgeSequence::LastVertex() const { return FLastEdge ? FLastEdge->Vertex2() : nullptr; }

bool TSpaceEdgeSequence::Closed() const { return FFirstEdge != nullptr && FFirstEdge->LastEdge() == FLastEdge; }

std::vector<TSpaceEdge*> TSpaceEdgeSequence::Chain() const { return ChainFrom(FFirstEdge, WalkBound(FBoundary)); }

bool TSpaceEdgeSequence::ClockwiseWinding() const {
  if (FFirstEdge == nullptr || FLastEdge == nullptr || !Closed()) return false;
  return ClockwiseAtExtreme(ChainEndVertices(Chain()));
}

bool TSpaceEdgeSequence::WindingInside(const TSpacePoint2D& APoint) const {
  if (!Closed()) return false;
  int Sum = 0;
  for (TSpaceEdge* E : Chain())
    if (E->Vertex1() && E->Vertex2()) Sum += CountCrossing(E->Vertex1()->Position2D(), E->Vertex2()->Position2D(), APoint);
  return Sum != 0;
}

bool TSpaceEdgeSequence::Inside(const TSpaceVertex* AVertex) const {
  return AVertex != nullptr && WindingInside(AVertex->Position2D());
}

bool TSpaceEdgeSequence::Inside(const TMVector& APoint) const {
  return FBoundary != nullptr && WindingInside(FBoundary->Transform3Dto2D(APoint));
}

TSpaceEdgeSequenceInside TSpaceEdgeSequence::Inside(const TSpaceEdgeSequence& ASequence) const {
  if (!Closed()) return siAllOutside;
  int Tested = 0, In = 0;
  for (TSpaceVertex* V : ChainEndVertices(ASequence.Chain())) {
    ++Tested;
    if (Inside(V)) ++In;
  }
  if (Tested == 0 || In == 0) return siAllOutside;
  return In == Tested ? siAllInside : siSomeInside;
}

void TSpaceEdgeSequence::ReverseSequence() {
  for (TSpaceEdge* E : Chain()) {
    std::swap(E->FVertex1, E->FVertex2);
    std::swap(E->FLastEdge, E->FNextEdge);
  }
  std::swap(FFirstEdge, FLastEdge);
}

void TSpaceEdgeSequence::OrientLimitSequence(const TMVector& ALimitSide) {
  if (Closed() || FBoundary == nullptr || !FirstVertex() || !LastVertex()) return;
  const TSpacePoint2D A = FBoundary->Transform3Dto2D(ALimitSide);
  const TSpacePoint2D N = Normalise2D(LastVertex()->Position2D() - FirstVertex()->Position2D());
  const TSpacePoint2D P{-N.V, N.U};
  if (Length2D(P + A) < std::sqrt(2.0)) ReverseSequence();
}

void TSpaceEdgeSequence::Close() {
  if (Closed() || !FirstVertex() || !LastVertex()) return;
  TSpaceEdge* Added = FBoundary->AddEdge(LastVertex(), FirstVertex());
  LinkSpaceEdges(FLastEdge, Added);
  LinkSpaceEdges(Added, FFirstEdge);
  FLastEdge = Added;
}

void TSpaceEdgeSequence::AddEdgeToFirstEnd(TSpaceVertex* AVertex) {
  if (Closed()) throw Exception("TSpaceEdgeSequence.AddEdgeToFirstEnd - Sequence is closed");
  if (!FirstVertex()) return;
  TSpaceEdge* Added = FBoundary->AddEdge(AVertex, FirstVertex());
  LinkSpaceEdges(Added, FFirstEdge);
  FFirstEdge = Added;
}

void TSpaceEdgeSequence::AddEdgeToFirstEnd(const TMVector& APoint) {
  if (Closed()) throw Exception("TSpaceEdgeSequence.AddEdgeToFirstEnd - Sequence is closed");
  TSpaceVertex* V = FBoundary->FindVertex(APoint, VertexTolerance);
  AddEdgeToFirstEnd(V ? V : FBoundary->AddVertex(APoint));
}

void TSpaceEdgeSequence::AddEdgeToLastEnd(TSpaceVertex* AVertex) {
  if (Closed()) throw Exception("TSpaceEdgeSequence.AddEdgeToFirstEnd - Sequence is closed");
  if (!LastVertex()) return;
  TSpaceEdge* Added = FBoundary->AddEdge(LastVertex(), AVertex);
  LinkSpaceEdges(FLastEdge, Added);
  FLastEdge = Added;
}

void TSpaceEdgeSequence::AddEdgeToLastEnd(const TMVector& APoint) {
  if (Closed()) throw Exception("TSpaceEdgeSequence.AddEdgeToFirstEnd - Sequence is closed");
  TSpaceVertex* V = FBoundary->FindVertex(APoint, VertexTolerance);
  AddEdgeToLastEnd(V ? V : FBoundary->AddVertex(APoint));
}

// ---------------------------------------------------------------------------------------------
// Sequence lists

TSpaceEdgeSequence* TSpaceEdgeSequences::GetSequence(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[Index];
}

void TSpaceEdgeSequences::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  FList.erase(FList.begin() + Index);
}

void TSpaceEdgeSequences::Delete(TSpaceEdgeSequence* ASequence) {
  const auto It = std::find(FList.begin(), FList.end(), ASequence);
  if (It != FList.end()) Delete(static_cast<int>(It - FList.begin()));
}

void TSpaceEdgeSequences::Clear() { FList.clear(); }

TSpaceEdgeSequenceList::~TSpaceEdgeSequenceList() { TSpaceEdgeSequenceList::Clear(); }

void TSpaceEdgeSequenceList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  delete FList[Index];
  FList.erase(FList.begin() + Index);
}

void TSpaceEdgeSequenceList::Clear() {
  for (TSpaceEdgeSequence* S : FList) delete S;
  FList.clear();
}

void TSpaceEdgeSequenceList::AddSegment(const TRPoint& APoint1, const TRPoint& APoint2) {
  AddSegment(AsVector(APoint1), AsVector(APoint2));
}

void TSpaceEdgeSequenceList::AddSegment(const TMVector& APoint1, const TMVector& APoint2) {
  TSpaceBoundary& B = *FBoundary;
  TSpaceVertex* V1 = B.FindVertex(APoint1, VertexTolerance);
  TSpaceVertex* V2 = B.FindVertex(APoint2, VertexTolerance);
  // A segment shorter than the lookup tolerance has no direction to chain by: taken as it comes
  // it would close the chain it touches or make an edge from a vertex to itself.
  if ((V1 != nullptr && V1 == V2) || (V1 == nullptr && V2 == nullptr && VectorsEqual(APoint1, APoint2, VertexTolerance)))
    return;
  // Bit 1: the vertex starts an open sequence; bit 2: it ends one. S: the last open sequence with
  // the vertex at an end.
  auto Ends = [this](TSpaceVertex* V, int& F, TSpaceEdgeSequence*& S) {
    F = 0;
    S = nullptr;
    if (V == nullptr) return;
    for (TSpaceEdgeSequence* Q : FList) {
      if (Q->Closed()) continue;
      const bool First = Q->FirstVertex() == V, Last = Q->LastVertex() == V;
      if (First) F |= 1;
      if (Last) F |= 2;
      if (First || Last) S = Q;
    }
  };
  int F1, F2;
  TSpaceEdgeSequence *S1, *S2;
  Ends(V1, F1, S1);
  Ends(V2, F2, S2);
  auto NewSequence = [this](TSpaceEdge* E) { Add(new TSpaceEdgeSequence(FBoundary, E)); };
  auto DoubleEnd = [] { throw Exception("TSpaceEdgeSequenceList.AddSegment - Double End Sequence Connection"); };

  if (V1 == nullptr && V2 == nullptr) {
    NewSequence(B.AddEdge(APoint1, APoint2));
  } else if (V1 != nullptr && S1 == nullptr && V2 == nullptr) {
    NewSequence(B.AddEdge(V1, B.AddVertex(APoint2)));
  } else if (V2 != nullptr && S2 == nullptr && V1 == nullptr) {
    NewSequence(B.AddEdge(B.AddVertex(APoint1), V2));
  } else if (S1 != nullptr && S2 == nullptr) {
    if (F1 == 3) DoubleEnd();
    TSpaceVertex* W = V2 ? V2 : B.AddVertex(APoint2);
    if (F1 == 1)
      S1->AddEdgeToFirstEnd(W);
    else
      S1->AddEdgeToLastEnd(W);
  } else if (S2 != nullptr && S1 == nullptr) {
    if (F2 == 3) DoubleEnd();
    TSpaceVertex* W = V1 ? V1 : B.AddVertex(APoint1);
    if (F2 == 1)
      S2->AddEdgeToFirstEnd(W);
    else
      S2->AddEdgeToLastEnd(W);
  } else if (S1 == nullptr && S2 == nullptr) {
    // Both ends are vertices inside chains or of closed ones: nothing to chain.
  } else if (S1 == S2) {
    if (S1->FirstEdge() != S1->LastEdge()) S1->Close();
  } else {
    if (F1 == 1 && F2 == 1) {
      S2->ReverseSequence();
      F2 = 2;
    } else if (F1 == 2 && F2 == 2) {
      S1->ReverseSequence();
      F1 = 1;
    }
    if (F1 == 1 && F2 == 2) {
      TSpaceEdge* Join = B.AddEdge(S2->LastVertex(), S1->FirstVertex());
      LinkSpaceEdges(S2->LastEdge(), Join);
      LinkSpaceEdges(Join, S1->FirstEdge());
      S2->SetLastEdge(S1->LastEdge());
      Delete(S1);
    } else if (F1 == 2 && F2 == 1) {
      TSpaceEdge* Join = B.AddEdge(S1->LastVertex(), S2->FirstVertex());
      LinkSpaceEdges(S1->LastEdge(), Join);
      LinkSpaceEdges(Join, S2->FirstEdge());
      S1->SetLastEdge(S2->LastEdge());
      Delete(S2);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The boundary

TSpaceBoundary::TSpaceBoundary() = default;

TSpaceBoundary::TSpaceBoundary(const TMPlane& APlane) { SetPlane(APlane); }

TSpaceBoundary::TSpaceBoundary(const TMPlane& APlane, const TPolyline& APolyline, TSpaceModellingDebug*)
    : TSpaceBoundary(APlane) {
  Assign(APolyline, VertexTolerance);
}

TSpaceBoundary::TSpaceBoundary(const TMPlane& APlane, const TMaxMin& AExtents, TSpaceModellingDebug* ADebug)
    : TSpaceBoundary(APlane) {
  AssignExtents(APlane, AExtents, ADebug);
}

TSpaceBoundary::~TSpaceBoundary() {
  FEdges.Clear();
  FVertices.Clear();
}

void TSpaceBoundary::SetPlane(const TMPlane& Value) {
  if (SamePlane(Value, FPlane)) return;
  FPlane = Value;
  const double L = Value.Normal.Length();
  const TMVector N = Value.Normal.Normalised();
  const double D = L > 0 ? Value.Offset / L : 0;
  const TMVector Shift{D * N.X, D * N.Y, D * N.Z};
  constexpr TMVector ZAxis{0, 0, 1};
  FProjection = MatrixMultiply(RotationBetweenVectors(N, ZAxis), TranslationMatrix(-Shift));
  FInverseProjection = MatrixMultiply(TranslationMatrix(Shift), RotationBetweenVectors(ZAxis, N));
  for (int I = 0; I < FVertices.Count(); ++I) {
    TSpaceVertex* V = FVertices.GetVertex(I);
    V->FPosition2D = Transform3Dto2D(V->FPosition);
  }
}

bool TSpaceBoundary::Closed() const {
  for (int I = 0; I < FVertices.Count(); ++I)
    if (FVertices.GetVertex(I)->Count() != 2) return false;
  return true;
}

TSpacePoint2D TSpaceBoundary::Transform3Dto2D(const TMVector& APoint) const {
  const TMVector P = TransformPoint(FProjection, APoint);
  return {P.X, P.Y};
}

TMVector TSpaceBoundary::Transform2Dto3D(const TSpacePoint2D& APoint) const {
  return TransformPoint(FInverseProjection, {APoint.U, APoint.V, 0});
}

void TSpaceBoundary::Assign(const TSpaceBoundary& ABoundary) {
  // Counts taken first, so that copying a boundary into itself copies what was there.
  const int NV = ABoundary.FVertices.Count(), NE = ABoundary.FEdges.Count();
  for (int I = 0; I < NV; ++I) {
    TSpaceVertex* Source = ABoundary.FVertices.GetVertex(I);
    TSpaceVertex* Copy = NewVertex();
    Copy->Assign(*Source);
    Source->FAssigingVertex = Copy;
  }
  for (int I = 0; I < NE; ++I) {
    TSpaceEdge* Copy = new TSpaceEdge(this);
    FEdges.Add(Copy);
    ABoundary.FEdges.GetEdge(I)->FAssigningEdge = Copy;
  }
  auto CopyOf = [](TSpaceEdge* E) { return E ? E->FAssigningEdge : nullptr; };
  for (int I = 0; I < NE; ++I) {
    TSpaceEdge* Source = ABoundary.FEdges.GetEdge(I);
    TSpaceEdge* Copy = Source->FAssigningEdge;
    Copy->FVertex1 = Source->FVertex1 ? Source->FVertex1->FAssigingVertex : nullptr;
    Copy->FVertex2 = Source->FVertex2 ? Source->FVertex2->FAssigingVertex : nullptr;
    Copy->FNextEdge = CopyOf(Source->FNextEdge);
    Copy->FLastEdge = CopyOf(Source->FLastEdge);
  }
  // Each copied vertex lists the copied edges in the source vertex's order, which the chain
  // rules of later edits read.
  for (int I = 0; I < NV; ++I) {
    TSpaceVertex* Source = ABoundary.FVertices.GetVertex(I);
    for (TSpaceEdge* E : Source->FList)
      if (E->FAssigningEdge) Source->FAssigingVertex->FList.push_back(E->FAssigningEdge);
  }
  for (int I = 0; I < NV; ++I) ABoundary.FVertices.GetVertex(I)->FAssigingVertex = nullptr;
  for (int I = 0; I < NE; ++I) ABoundary.FEdges.GetEdge(I)->FAssigningEdge = nullptr;
  FPlane = ABoundary.FPlane;
  FProjection = ABoundary.FProjection;
  FInverseProjection = ABoundary.FInverseProjection;
}

void TSpaceBoundary::Assign(const TPolyline& APolyline, double ATolerance) {
  Clear();
  const int N = APolyline.Count();
  if (N < 2) return;
  TSpaceVertex* Previous = AddVertex(*APolyline.GetPoint(0));
  for (int I = 1; I < N; ++I) {
    const TRPoint& P = *APolyline.GetPoint(I);
    TSpaceVertex* Current = nullptr;
    if (I == N - 1) Current = FindVertex(P, ATolerance);
    if (Current == nullptr) Current = AddVertex(P);
    AddEdge(Previous, Current);
    Previous = Current;
  }
}

void TSpaceBoundary::AssignExtents(const TMPlane& APlane, const TMaxMin& AExtents, TSpaceModellingDebug* ADebug) {
  Clear();
  const TMaxMin& E = AExtents;
  TMVector Corners[4];
  TMVector Along;
  switch (NearestOrthogonalPlane(APlane.Normal)) {
  case opXY:
    Corners[0] = {E.MinX, E.MinY, 0}, Corners[1] = {E.MaxX, E.MinY, 0};
    Corners[2] = {E.MaxX, E.MaxY, 0}, Corners[3] = {E.MinX, E.MaxY, 0};
    Along = {0, 0, 1};
    break;
  case opYZ:
    Corners[0] = {0, E.MinY, E.MinZ}, Corners[1] = {0, E.MaxY, E.MinZ};
    Corners[2] = {0, E.MaxY, E.MaxZ}, Corners[3] = {0, E.MinY, E.MaxZ};
    Along = {1, 0, 0};
    break;
  case opZX:
    Corners[0] = {E.MinX, 0, E.MinZ}, Corners[1] = {E.MaxX, 0, E.MinZ};
    Corners[2] = {E.MaxX, 0, E.MaxZ}, Corners[3] = {E.MinX, 0, E.MaxZ};
    Along = {0, 1, 0};
    break;
  default:
    return;
  }
  TSpaceVertex* V[4];
  for (int I = 0; I < 4; ++I) V[I] = AddVertex(IntersectionOfLineAndPlane({Corners[I], Along}, APlane));
  for (int I = 0; I < 4; ++I) AddEdge(V[I], V[(I + 1) % 4]);
  if (ClockwiseWinding()) ReverseEdges();
  if (ADebug) ADebug->Add()->AddResult(*this);
}

void TSpaceBoundary::Clear() {
  FEdges.Clear();
  FVertices.Clear();
}

TSpaceVertex* TSpaceBoundary::AddVertex(const TMVector& APoint) {
  TSpaceVertex* V = NewVertex();
  V->FPosition = APoint;
  V->FPosition2D = Transform3Dto2D(APoint);
  return V;
}

TSpaceVertex* TSpaceBoundary::AddVertex(const TRPoint& APoint) { return AddVertex(AsVector(APoint)); }

TSpaceVertex* TSpaceBoundary::AddVertex(double X, double Y, double Z) { return AddVertex(TMVector{X, Y, Z}); }

TSpaceVertex* TSpaceBoundary::NewVertex() {
  auto* V = new TSpaceVertex(this);
  FVertices.Add(V);
  return V;
}

TSpaceEdge* TSpaceBoundary::AddEdge(TSpaceVertex* AVertex1, TSpaceVertex* AVertex2) {
  auto* E = new TSpaceEdge(this);
  FEdges.Add(E);
  E->SetVertex1(AVertex1);
  E->SetVertex2(AVertex2);
  return E;
}

TSpaceEdge* TSpaceBoundary::AddEdge(const TMVector& APoint1, const TMVector& APoint2) {
  TSpaceVertex* V1 = FindVertex(APoint1, VertexTolerance);
  if (V1 == nullptr) V1 = AddVertex(APoint1);
  TSpaceVertex* V2 = FindVertex(APoint2, VertexTolerance);
  if (V2 == nullptr) V2 = AddVertex(APoint2);
  if (TSpaceEdge* Existing = FindEdge(V1, V2)) return Existing;
  return AddEdge(V1, V2);
}

TSpaceEdge* TSpaceBoundary::AddEdge(const TRPoint& APoint1, const TRPoint& APoint2) {
  return AddEdge(AsVector(APoint1), AsVector(APoint2));
}

void TSpaceBoundary::DeleteVertex(TSpaceVertex* AVertex) {
  if (AVertex == nullptr) return;
  if (AVertex->Count() == 0) {
    FVertices.Delete(AVertex);
    return;
  }
  // Each edge once (an edge from the vertex to itself is listed twice); the vertex goes with the
  // last of them.
  std::vector<TSpaceEdge*> Own;
  for (int I = AVertex->Count() - 1; I >= 0; --I)
    if (std::find(Own.begin(), Own.end(), AVertex->GetEdge(I)) == Own.end()) Own.push_back(AVertex->GetEdge(I));
  for (TSpaceEdge* E : Own) DeleteEdge(E);
}

void TSpaceBoundary::DeleteEdge(TSpaceEdge* AEdge) {
  if (AEdge == nullptr) return;
  TSpaceVertex* V1 = AEdge->FVertex1;
  TSpaceVertex* V2 = AEdge->FVertex2;
  AEdge->SetVertex1(nullptr);
  AEdge->SetVertex2(nullptr);
  // No link to the freed edge may remain, whatever state the chain was in.
  for (int I = 0; I < FEdges.Count(); ++I) {
    TSpaceEdge* E = FEdges.GetEdge(I);
    if (E->FNextEdge == AEdge) E->FNextEdge = nullptr;
    if (E->FLastEdge == AEdge) E->FLastEdge = nullptr;
  }
  AEdge->FNextEdge = AEdge->FLastEdge = nullptr;
  if (V1 != nullptr && V1->Count() == 0) FVertices.Delete(V1);
  if (V2 != nullptr && V2 != V1 && V2->Count() == 0) FVertices.Delete(V2);
  FEdges.Delete(AEdge);
}

void TSpaceBoundary::DeleteSequenceEdges(TSpaceEdgeSequence& ASequence) {
  TSpaceEdge* E = ASequence.FirstEdge();
  for (int Steps = WalkBound(this); E != nullptr && Steps > 0; --Steps) {
    TSpaceEdge* Next = E->FNextEdge;
    DeleteEdge(E);
    E = Next;
  }
  ASequence.SetFirstEdge(nullptr);
  ASequence.SetLastEdge(nullptr);
}

void TSpaceBoundary::Close() {
  TSpaceVertex* Loose[2] = {nullptr, nullptr};
  int Count = 0;
  for (int I = 0; I < FVertices.Count(); ++I) {
    TSpaceVertex* V = FVertices.GetVertex(I);
    if (V->Count() > 2) return;
    if (V->Count() == 1) {
      if (Count < 2) Loose[Count] = V;
      ++Count;
    }
  }
  if (Count == 2) AddEdge(Loose[0], Loose[1]);
}

TSpaceVertex* TSpaceBoundary::FindVertex(const TRPoint& APoint, double ATolerance) const {
  return FindIn(FVertices, AsVector(APoint), ATolerance);
}

TSpaceVertex* TSpaceBoundary::FindVertex(const TMVector& AVector, double ATolerance) const {
  return FindIn(FVertices, AVector, ATolerance);
}

TSpaceEdge* TSpaceBoundary::FindEdge(const TSpaceVertex* AVertex1, const TSpaceVertex* AVertex2) const {
  if (AVertex1 == nullptr) return nullptr;
  for (TSpaceEdge* E : AVertex1->FList)
    if (E->OtherVertex(AVertex1) == AVertex2) return E;
  return nullptr;
}

std::unique_ptr<TSpaceEdgeSequenceList> TSpaceBoundary::Sequences() const {
  if (FEdges.Count() == 0) return nullptr;
  auto* Self = const_cast<TSpaceBoundary*>(this);
  auto Result = std::make_unique<TSpaceEdgeSequenceList>(Self);
  std::vector<TSpaceEdge*> Remaining;
  for (int I = 0; I < FEdges.Count(); ++I) Remaining.push_back(FEdges.GetEdge(I));
  auto Take = [&Remaining](TSpaceEdge* E) {
    const auto It = std::find(Remaining.begin(), Remaining.end(), E);
    if (It == Remaining.end()) return false;
    Remaining.erase(It);
    return true;
  };
  // Open chains start at an edge without predecessor; a walk stops at an edge already taken, so
  // inconsistent links cannot make it run forever.
  for (int I = 0; I < FEdges.Count(); ++I) {
    TSpaceEdge* Start = FEdges.GetEdge(I);
    if (Start->FLastEdge != nullptr || !Take(Start)) continue;
    TSpaceEdge* Last = Start;
    while (Last->FNextEdge != nullptr && Take(Last->FNextEdge)) Last = Last->FNextEdge;
    auto* S = new TSpaceEdgeSequence(Self, Start);
    S->SetLastEdge(Last);
    Result->Add(S);
  }
  while (!Remaining.empty()) {
    TSpaceEdge* Start = Remaining.front();
    Take(Start);
    TSpaceEdge* Last = Start;
    while (Last->FNextEdge != nullptr && Last->FNextEdge != Start && Take(Last->FNextEdge)) Last = Last->FNextEdge;
    auto* S = new TSpaceEdgeSequence(Self, Start);
    S->SetLastEdge(Last);
    Result->Add(S);
  }
  return Result;
}

bool TSpaceBoundary::ClockwiseWinding() const {
  if (FEdges.Count() == 0) return false;
  return ClockwiseAtExtreme(ChainEndVertices(ChainFrom(FEdges.First(), WalkBound(this))));
}

int TSpaceBoundary::WindingNumber(const TSpacePoint2D& TestPoint) const {
  int Sum = 0;
  for (int I = 0; I < FEdges.Count(); ++I) {
    const TSpaceEdge* E = FEdges.GetEdge(I);
    if (E->FVertex1 && E->FVertex2) Sum += CountCrossing(E->FVertex1->FPosition2D, E->FVertex2->FPosition2D, TestPoint);
  }
  return Sum;
}

void TSpaceBoundary::OrientLimit(const TMVector& ALimitSide) {
  const auto S = Sequences();
  if (!S) return;
  for (int I = 0; I < S->Count(); ++I) S->GetSequence(I)->OrientLimitSequence(ALimitSide);
}

void TSpaceBoundary::MakeAscending(bool ByU, bool Ascending) {
  TSpaceEdge *Start = nullptr, *End = nullptr;
  int Starts = 0, Ends = 0;
  for (int I = 0; I < FEdges.Count(); ++I) {
    TSpaceEdge* E = FEdges.GetEdge(I);
    if (E->FLastEdge == nullptr) Start = E, ++Starts;
    if (E->FNextEdge == nullptr) End = E, ++Ends;
  }
  if (Starts != 1 || Ends != 1 || !Start->FVertex1 || !End->FVertex2) return;
  const TSpacePoint2D& A = Start->FVertex1->FPosition2D;
  const TSpacePoint2D& B = End->FVertex2->FPosition2D;
  const double From = ByU ? A.U : A.V, To = ByU ? B.U : B.V;
  if (Ascending ? From > To : From < To) ReverseEdges();
}

void TSpaceBoundary::MakeUAscend() { MakeAscending(true, true); }
void TSpaceBoundary::MakeUDescend() { MakeAscending(true, false); }
void TSpaceBoundary::MakeVAscend() { MakeAscending(false, true); }
void TSpaceBoundary::MakeVDescend() { MakeAscending(false, false); }

void TSpaceBoundary::ReverseEdges() {
  for (int I = 0; I < FEdges.Count(); ++I) {
    TSpaceEdge* E = FEdges.GetEdge(I);
    std::swap(E->FVertex1, E->FVertex2);
    std::swap(E->FLastEdge, E->FNextEdge);
  }
}

std::unique_ptr<TPolylineList> TSpaceBoundary::AsPolylineList() const {
  const auto S = Sequences();
  if (!S || S->Count() == 0) return nullptr;
  auto Result = std::make_unique<TPolylineList>();
  for (int I = 0; I < S->Count(); ++I) {
    auto Line = std::make_unique<TPolyline>();
    const std::vector<TSpaceEdge*> Chain = S->GetSequence(I)->Chain();
    if (!Chain.empty() && Chain.front()->FVertex1) Line->Add(Chain.front()->FVertex1->FPosition);
    for (TSpaceEdge* E : Chain)
      if (E->FVertex2) Line->Add(E->FVertex2->FPosition);
    Result->Add(std::move(Line));
  }
  return Result;
}

void TSpaceBoundary::Draw2D(IGraphics& View) const {
  FVertices.Draw2D(View);
  FEdges.Draw2D(View);
}

void TSpaceBoundary::Draw3D(IGraphics& View) const {
  FVertices.Draw3D(View);
  FEdges.Draw3D(View);
}

} // namespace hulvane
