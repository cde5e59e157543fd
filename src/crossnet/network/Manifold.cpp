/*
 * Holds a manifold surface as linked vertices, edges and faces. Two fins belong to an edge, one
 * for each end, and a fin's vertex is the one its loop arrives at, so its next fin leaves that
 * vertex. Faces list the fins of one loop, vertices list their edges, and three containers in the
 * manifold own the objects. Changes work by relinking fins, mostly through SetVertex and Remove,
 * and then refilling the face lists. Lists and links must be changed in a set order, since a step
 * often reads what an earlier one left, and broken loops are reported by exceptions.
 */
#include "crossnet/network/Manifold.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/VectorArithmetic.h"

namespace hulvane {
namespace {

using namespace vecmath;

constexpr const char* ManifoldPartialCycleMessage = "TManiFold.AddFace - Partial Empty Fin Cycle Found";
constexpr const char* ManifoldJoinToNextMessage =
    "TEdge.JoinToNext - Can only join to next edge if there is only two edges at the next vertex";

// Removes the last entry that is Item; false when there is none. Searching from the end finds an
// entry at once when objects are freed in the reverse order of their making.
template <typename T>
bool EraseLastManifoldEntry(std::vector<T*>& List, const T* Item) {
  // Reverse iterators stand one past their element, hence the step before base(). With a list of
  // a, b, c and Item b, It.base() points at c while std::next(It).base() points at b, the entry to
  // erase.
  for (auto It = List.rbegin(); It != List.rend(); ++It)
    if (*It == Item) {
      List.erase(std::next(It).base());
      return true;
    }
  return false;
}

// A container frees what belongs to its manifold through this one place.
template <typename T>
void FreeOwnedManifoldObject(T* AObject) {
  std::unique_ptr<T> Owned(AObject);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TVertex

TVertex::~TVertex() {
  // Clears the back pointers of fins that still end here, so an edge that outlives the vertex does
  // not reach into freed memory from its own destructor. A fin that already ends at another vertex
  // is left as it is.
  for (TEdge* E : FEdges)
    for (TFin* F : {E->Fin1(), E->Fin2()})
      if (F && F->FVertex == this) F->FVertex = nullptr;
}

// Takes over position and normal alone. The edge list, the owner and the manifold stay as they
// were, so the topology of neither vertex changes.
void TVertex::Assign(const TVertex& AVertex) {
  FPosition = AVertex.FPosition;
  FNormal = AVertex.FNormal;
}

int TVertex::Index() const { return FOwner ? FOwner->IndexOf(this) : -1; }

TEdge* TVertex::GetEdge(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FEdges[static_cast<size_t>(Index)];
}

// Drops the list entry and nothing else: fin links and the fin's vertex pointer stay. Remove is
// the variant that also repairs the loops, so this one suits callers that set the links
// themselves.
void TVertex::EraseEdge(const TEdge* AEdge) { EraseLastManifoldEntry(FEdges, AEdge); }

bool TVertex::Contains(const TEdge* AEdge) const {
  return std::find(FEdges.begin(), FEdges.end(), AEdge) != FEdges.end();
}

// Takes an edge out of the ring around this vertex. F arrives here and F->FNext leaves; A leaves
// and A->FLast arrives. Joining A->FLast to F->FNext closes the gap, which turns the two loops on
// either side of the edge into one at this end. An edge that is not in the list is ignored, so a
// second call does no harm.
void TVertex::Remove(TEdge* AEdge) {
  if (!AEdge || !Contains(AEdge)) return;
  TFin* F = AEdge->GetFin(this);
  TFin* A = F->Adjacent();
  if (F->FNext && A && A->FLast) {
    // The loops that passed the vertex along this edge now pass it directly.
    F->FNext->FLast = A->FLast;
    A->FLast->FNext = F->FNext;
  } else {
    // Nothing to join: the neighbours must not keep pointing at fins that leave the vertex.
    if (F->FNext && F->FNext->FLast == F) F->FNext->FLast = nullptr;
    if (A && A->FLast && A->FLast->FNext == A) A->FLast->FNext = nullptr;
  }
  // Both links across this vertex are cut, so the removed edge can be set at another vertex
  // without dragging old neighbours along. The links at the edge's other end are untouched.
  F->FNext = nullptr;
  if (A) A->FLast = nullptr;
  EraseEdge(AEdge);
}

// The fin ending here is followed by the fin that leaves, so its edge is the neighbour in one
// turning direction. Last goes the other way, through the adjacent fin. An edge that does not end
// at this vertex makes GetFin throw.
TEdge* TVertex::Next(TEdge* AEdge) const {
  TFin* F = AEdge->GetFin(this);
  return F->Next() ? F->Next()->Edge() : nullptr;
}

TEdge* TVertex::Last(TEdge* AEdge) const {
  TFin* A = AEdge->GetFin(this)->Adjacent();
  return A && A->Last() ? A->Last()->Edge() : nullptr;
}

// Matches either end of each edge, so passing this very vertex returns the first edge in the list.
// TManifold::FindEdge compares the opposite end instead.
TEdge* TVertex::FindEdge(const TVertex* AVertex) const {
  for (TEdge* E : FEdges)
    if ((E->Fin1() && E->Fin1()->Vertex() == AVertex) || (E->Fin2() && E->Fin2()->Vertex() == AVertex)) return E;
  return nullptr;
}

// Sums the unit cross products of neighbouring edge directions, walking the ring by Next, and
// scales the sum to unit length. Since each product is made unit first, every corner weighs the
// same whatever its angle. Fewer than two edges span no plane and give a zero vector. With exactly
// two edges the sign is still open and is settled against a face further down.
TMVector TVertex::CalculateNormal() const {
  if (Count() < 2) return {};
  const TMVector V = FPosition;
  auto TangentAt = [this](TEdge* E) { return E->GetFin(this)->Tangent(); };
  auto NextAround = [this](TEdge* E) {
    TEdge* N = Next(E);
    if (!N) throw Exception("TVertex.CalculateNormal - Fin loop around the vertex is not closed");
    return N;
  };
  TEdge* E0 = FirstEdge();
  TMVector Sum;
  if (Count() == 2) {
    Sum = Unit(Cross(TangentAt(E0), TangentAt(NextAround(E0))));
  } else {
    // Around the vertex by Next; a walk that has not come back after every edge is broken.
    TEdge* E = E0;
    for (int Step = 0;; ++Step) {
      // With three edges, steps 0, 1 and 2 each add one corner and the walk must be back at E0
      // after step 2. Reaching step 3 means the links run in a circle that misses E0, which would
      // otherwise never end.
      if (Step >= Count()) throw Exception("TVertex.CalculateNormal - Fin loop around the vertex is not closed");
      TEdge* N = NextAround(E);
      Sum = vecmath::Add(Sum, Unit(Cross(TangentAt(E), TangentAt(N))));
      E = N;
      if (E == E0) break;
    }
  }
  TMVector N = Unit(Sum);
  if (Count() != 2) return N;

  // Two edges give no side of their own: compare with the face of the first edge that has fewer
  // fins. Batch runs must not block, so a missing face goes to the console.
  bool Missing = false;
  for (TFin* F : {E0->Fin1(), E0->Fin2()})
    if (!F || !F->Face()) {
      GlobalConsole->Writeln("TVertex.CalculateNormal - AFin1.Face not assigned in normal vector calculation");
      Missing = true;
    }
  if (Missing) return N;
  TFin* F1 = E0->Fin1();
  TFin* F2 = E0->Fin2();
  // Fin2's face is the default. Fin1's face wins when it has fewer fins, or, on a tie, when it
  // stands earlier in the manifold's face list, so the choice does not hang on which fin happens
  // to be first.
  TFin* Chosen = F2;
  const int C1 = F1->Face()->Count(), C2 = F2->Face()->Count();
  if (C1 < C2) {
    Chosen = F1;
  } else if (C1 == C2 && FManifold) {
    const int I1 = FManifold->Faces().IndexOf(F1->Face());
    const int I2 = FManifold->Faces().IndexOf(F2->Face());
    if (I1 >= 0 && (I2 < 0 || I1 < I2)) Chosen = F1;
  }
  TMVector B;
  TFin* F = Chosen;
  // The face's fin count limits the walk, so a loop that never returns to Chosen still ends. Each
  // step adds the corner seen from this vertex between two successive fin positions.
  const int Bound = Chosen->Face()->Count();
  for (int Step = 0; Step < Bound && F && F->Next(); ++Step) {
    TFin* G = F->Next();
    B = vecmath::Add(B, Unit(Cross(Unit(Sub(F->Position(), V)), Unit(Sub(G->Position(), V)))));
    F = G;
    if (F == Chosen) break;
  }
  // Written as a negated comparison so that a NaN length also keeps N, as does a sum that cancels
  // to zero.
  if (!(Len(B) > 0)) return N;
  B = Unit(B);
  // For unit vectors the squared length of the sum is 2 + 2 times their dot product, so exceeding
  // the root of 2 means they point to the same side. If B equals N the length is 2 and N is
  // flipped; if they are opposed it is 0 and N stays. The result therefore faces away from B.
  if (Len(vecmath::Add(B, N)) > std::sqrt(2.0)) N = -N;
  return N;
}

// ---------------------------------------------------------------------------------------------
// TFin

void TFin::SetVertex(TVertex* AVertex) {
  // Remove has to run while FVertex still names the old vertex, because it finds this fin through
  // GetFin. It also relinks the loops there, so code that wants to keep the links must take the
  // edge off the vertex's list first. Passing null detaches the fin.
  if (FVertex) FVertex->Remove(FEdge);
  FVertex = AVertex;
  if (AVertex) AVertex->Add(FEdge);
}

TMVector TFin::Position() const { return FVertex ? FVertex->Position() : TMVector{}; }

TMVector TFin::Tangent() const {
  // Both cases point from the fin's own vertex into the edge, which lets CalculateNormal treat all
  // edges at a vertex as outgoing directions.
  if (IsFin1()) return Unit(FEdge->EndTangent(0));
  if (IsFin2()) return Unit(FEdge->EndTangent(1));
  return {};
}

bool TFin::IsFin1() const { return FEdge && FEdge->Fin1() == this; }
bool TFin::IsFin2() const { return FEdge && FEdge->Fin2() == this; }
TFin* TFin::Adjacent() const { return FEdge ? FEdge->OtherFin(this) : nullptr; }

// ---------------------------------------------------------------------------------------------
// TEdge

TEdge::TEdge(TManifold* AManifold) : TManifoldObject(AManifold) {
  // Fins come from the manifold's factory, so subclasses can supply their own kind. Without a
  // manifold the edge has no fins, which is why many methods here test for them and the changing
  // ones call RequireFins.
  if (!AManifold) return;
  FFin1 = AManifold->CreateFin(this);
  FFin2 = AManifold->CreateFin(this);
}

// Leaves no pointer to the dying fins in faces, neighbouring fins or vertices. Neighbours are cut
// rather than joined, because EraseEdge is used in place of Remove; joining the loops is the work
// of DeleteEdge, which does it beforehand.
TEdge::~TEdge() {
  for (TFin* F : {FFin1.get(), FFin2.get()}) {
    if (!F) continue;
    if (F->FFace) F->FFace->Delete(F);
    // The link is cleared only if the neighbour still points back at this fin; a neighbour already
    // joined to another fin must keep that link.
    if (F->FNext && F->FNext->FLast == F) F->FNext->FLast = nullptr;
    if (F->FLast && F->FLast->FNext == F) F->FLast->FNext = nullptr;
    if (F->FVertex) {
      F->FVertex->EraseEdge(this);
      F->FVertex = nullptr;
    }
  }
}

void TEdge::RequireFins(const char* AOperation) const {
  if (!FFin1 || !FFin2 || !FManifold) throw Exception(std::string(AOperation) + " - Edge has no fins");
}

double TEdge::Length() const {
  if (!FFin1 || !FFin2) return 0;
  return Len(Sub(FFin2->Position(), FFin1->Position()));
}

TMVector TEdge::EndTangent(int AEnd) const {
  if (!FFin1 || !FFin2) return {};
  if (AEnd == 0) return Unit(Sub(FFin2->Position(), FFin1->Position()));
  if (AEnd == 1) return Unit(Sub(FFin1->Position(), FFin2->Position()));
  return {};
}

// Throws instead of returning null, so callers use the result unchecked. If both fins end at the
// same vertex, Fin1 is the one returned.
TFin* TEdge::GetFin(const TVertex* AVertex) const {
  if (FFin1 && FFin1->FVertex == AVertex) return FFin1.get();
  if (FFin2 && FFin2->FVertex == AVertex) return FFin2.get();
  throw Exception("TEdge.GetFin - End for vertex not found, edge not connected to vertex");
}

TFin* TEdge::GetFinbyIndex(int Index) const {
  if (Index == 0) return FFin1.get();
  if (Index == 1) return FFin2.get();
  throw Exception("TEdge.GetFin - End for vertex index not found");
}

int TEdge::Index() const { return FOwner ? FOwner->IndexOf(this) : -1; }

bool TEdge::Boundary() const {
  if (!FFin1 || !FFin2 || !FFin1->FFace || !FFin2->FFace) return false;
  // True where exactly one of the two faces is marked as boundary. An edge with a face missing on
  // either side gives false, so an open rim is not reported here.
  return FFin1->FFace->Boundary() != FFin2->FFace->Boundary();
}

TVertex* TEdge::OtherVertex(const TVertex* AVertex) const {
  if (!AVertex || !FFin1 || !FFin2) return nullptr;
  TVertex* A = FFin1->FVertex;
  TVertex* B = FFin2->FVertex;
  if (!A || !B) return nullptr;
  if (AVertex == A) return B;
  if (AVertex == B) return A;
  return nullptr;
}

TFin* TEdge::OtherFin(const TFin* AFin) const {
  if (!AFin) return nullptr;
  if (AFin == FFin1.get()) return FFin2.get();
  if (AFin == FFin2.get()) return FFin1.get();
  return nullptr;
}

// Puts a new vertex on the edge. This edge keeps Fin1's end and gives up its Fin2 end B; the new
// edge runs from the new vertex to B. One loop now passes F2 then N2, the other N1 then F1, so
// each face on the edge gains one fin. Both faces are validated before and after.
TEdgeSubDivisionResult TEdge::SubDivide(const TMVector& APoint) {
  RequireFins("TEdge.SubDivide");
  TFin* F1 = FFin1.get();
  TFin* F2 = FFin2.get();
  if (F2->FFace) F2->FFace->Validate();
  if (F1->FFace) F1->FFace->Validate();
  TVertex* B = F2->FVertex;
  TEdgeSubDivisionResult R;
  R.OldEdge = this;
  R.NewVertex = FManifold->AddVertex(APoint);
  R.NewEdge = FManifold->AddEdge(R.NewVertex, B);
  TFin* N1 = R.NewEdge->Fin1();
  TFin* N2 = R.NewEdge->Fin2();
  // The outer links are moved first, and this block must precede the F1 one. At a dead end
  // F2->FNext is F1 itself: this block makes F1->FLast equal to N2, the next one then links N2 to
  // N1, and the final order is F2, N2, N1, F1.
  if (F2->FNext) {
    N2->FNext = F2->FNext;
    F2->FNext->FLast = N2;
  }
  if (F1->FLast) {
    N1->FLast = F1->FLast;
    F1->FLast->FNext = N1;
  }
  if (F2->FFace) F2->FFace->Add(N2);
  if (F1->FFace) F1->FFace->Add(N1);
  // Out of B's list directly, so that moving Fin2 relinks nothing at B.
  if (B) B->EraseEdge(this);
  F2->SetVertex(R.NewVertex);
  // The old FNext now only tells whether the loop went on past B; if it did, N2 is put between. An
  // edge with open ends keeps its open ends.
  if (F2->FNext) {
    F2->FNext = N2;
    N2->FLast = F2;
  }
  if (F1->FLast) {
    N1->FNext = F1;
    F1->FLast = N1;
  }
  if (F2->FFace) F2->FFace->Validate();
  if (F1->FFace) F1->FFace->Validate();
  return R;
}

// Merges this edge with the one after it and drops the vertex V between them. With edges A-V and
// V-W, AFin moves from V to W and the edge becomes A-W. NextFin and LastFin are the fins leaving
// and reaching W, taken beforehand because deleting the next edge clears its links.
void TEdge::JoinToNext(TFin* AFin) {
  RequireFins("TEdge.JoinToNext");
  if (!AFin || AFin->FEdge != this) throw Exception("TEdge.JoinToNext - Fin does not belong to this edge");
  TVertex* V = AFin->FVertex;
  if (!V || V->Count() != 2) throw Exception(ManifoldJoinToNextMessage);
  TFin* N = AFin->FNext;
  TFin* Na = N ? N->Adjacent() : nullptr;
  TFin* NextFin = N ? N->FNext : nullptr;
  TFin* LastFin = Na ? Na->FLast : nullptr;
  // Everything the relinking walks through must be there before anything changes: the next
  // edge is V's other edge, and both loops go on beyond its far end.
  if (!N || !Na || !NextFin || !LastFin || N->FEdge == this || !V->Contains(N->FEdge) || N->FVertex == V ||
      Na->FVertex != V || NextFin->FEdge == N->FEdge || LastFin->FEdge == N->FEdge || !LastFin->FVertex ||
      LastFin->FVertex == V)
    throw Exception("TEdge.JoinToNext - Fin loops beyond the next edge are not closed");
  // Once these fins are out of their faces, DeleteEdge, reached through DeleteVertex, finds no
  // face on the next edge and so removes none.
  if (N->FFace) N->FFace->Delete(N);
  if (Na->FFace) Na->FFace->Delete(Na);
  // Leaves V with one edge, so DeleteVertex deletes that edge and V along with it. W survives
  // since NextFin's edge still ends there.
  AFin->SetVertex(nullptr);
  FManifold->DeleteVertex(V);
  AFin->SetVertex(LastFin->FVertex);
  // Adding the edge to W's list sets no links, so both loops are closed by hand: AFin leads to
  // NextFin, and LastFin leads to AFin's adjacent fin.
  AFin->FNext = NextFin;
  AFin->Adjacent()->FLast = LastFin;
  NextFin->FLast = AFin;
  LastFin->FNext = AFin->Adjacent();
}

// Turns the walking direction of this edge's fins while they keep their faces. Only this edge is
// changed, so links pair up with the neighbours again once every edge of the loops concerned has
// been reversed. The vertices are swapped directly, as SetVertex would relink, and both vertex
// lists stay right because the edge still ends at both.
void TEdge::ReverseEdgeOrientation() {
  if (!FFin1 || !FFin2) return;
  for (TFin* F : {FFin1.get(), FFin2.get()}) std::swap(F->FNext, F->FLast);
  std::swap(FFin1->FVertex, FFin2->FVertex);
}

// Reverses the loops while each fin keeps its vertex, so the two fins trade faces instead. F1's
// predecessor ends where F2 ends, and going backwards the loop leaves that vertex by the
// predecessor's adjacent fin, which becomes F2's next. As with ReverseEdgeOrientation, the links
// pair up once the neighbouring edges have been turned too.
void TEdge::ReverseFaceOrientation() {
  if (!FFin1 || !FFin2) return;
  TFin* F1 = FFin1.get();
  TFin* F2 = FFin2.get();
  auto Adj = [](TFin* F) { return F ? F->Adjacent() : nullptr; };
  // All four from the old links.
  TFin* NewF2Next = Adj(F1->FLast);
  TFin* NewF1Last = Adj(F2->FNext);
  TFin* NewF1Next = Adj(F2->FLast);
  TFin* NewF2Last = Adj(F1->FNext);
  F2->FNext = NewF2Next;
  F1->FLast = NewF1Last;
  F1->FNext = NewF1Next;
  F2->FLast = NewF2Last;
  TFace* A = F1->FFace;
  TFace* B = F2->FFace;
  auto Position = [](TFace* Face, TFin* F) -> long {
    if (!Face) return -1;
    auto It = std::find(Face->FFins.begin(), Face->FFins.end(), F);
    return It == Face->FFins.end() ? -1 : It - Face->FFins.begin();
  };
  // Both places are found before either is written. If A and B are one face, a search made after
  // the first write would find F2 in F1's old place. Writing in place also keeps the order of the
  // face's list.
  const long I1 = Position(A, F1);
  const long I2 = Position(B, F2);
  if (I1 >= 0) A->FFins[static_cast<size_t>(I1)] = F2;
  if (I2 >= 0) B->FFins[static_cast<size_t>(I2)] = F1;
  F1->FFace = B;
  F2->FFace = A;
}

// ---------------------------------------------------------------------------------------------
// TFace

TFace::~TFace() { ClearFins(); }

// Copies the boundary mark, centre and normal but no fins, so the loop of this face is left alone.
void TFace::Assign(const TFace& AFace) {
  FBoundary = AFace.Boundary();
  FFaceCentre = AFace.FFaceCentre;
  FFaceNormal = AFace.Normal();
}

TFin* TFace::GetFin(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FFins[static_cast<size_t>(Index)];
}

int TFace::Index() const { return FOwner ? FOwner->IndexOf(this) : -1; }

// Gives the fins in loop order by following links from the first one. The stored list may be in
// another order, because Add appends: after SubDivide a new fin stands last whatever its place in
// the loop.
std::vector<TFin*> TFace::LoopFins() const {
  std::vector<TFin*> Result;
  TFaceFinIterator It(*this);
  while (It.MoveNext()) Result.push_back(It.Current());
  return Result;
}

TMaxMin TFace::Size() const {
  TMaxMin Result;
  for (TFin* F : LoopFins()) Result.Add(F->Position());
  return Result;
}

// A fin lies in one face at most, so it is taken from its former face first. Fin links are not
// touched; adding a fin only records membership.
void TFace::Add(TFin* AFin) {
  if (!AFin || AFin->FFace == this) return;
  if (AFin->FFace) AFin->FFace->Delete(AFin);
  FFins.push_back(AFin);
  AFin->FFace = this;
}

void TFace::Delete(TFin* AFin) {
  if (!AFin || AFin->FFace != this) return;
  EraseLastManifoldEntry(FFins, AFin);
  AFin->FFace = nullptr;
}

void TFace::ClearFins() {
  for (TFin* F : FFins)
    if (F->FFace == this) F->FFace = nullptr;
  FFins.clear();
}

// Replaces the content of the face with the loop through AFin; null leaves it empty. Clearing
// first matters, since a fin that still named this face would look like a loop running into
// itself. Fins held by other faces are drawn over. If the loop proves open, the exception leaves
// the fins collected so far in the face.
void TFace::AddLoop(TFin* AFin) {
  ClearFins();
  if (!AFin) return;
  TFin* F = AFin;
  for (;;) {
    Add(F);
    F = F->FNext;
    if (F == AFin) return;
    // Every step takes in a new fin, so a loop that runs into itself elsewhere is caught here.
    if (!F || F->FFace == this) throw Exception("TFace.AddLoop - Fin loop is not closed");
  }
}

bool TFace::Contains(const TVertex* AVertex) const {
  return std::any_of(FFins.begin(), FFins.end(), [AVertex](const TFin* F) { return F->Vertex() == AVertex; });
}

// Sums over the loop's sides, which also works for polygons that are not quite flat or not convex.
// The square (0,0), (1,0), (1,1), (0,1) at Z = 0 gives N.Z = 2, twice its area, so a loop that
// runs counterclockwise seen from +Z has its normal along +Z. The centre is the mean of the
// corners, here (0.5, 0.5), and not the centre of area.
void TFace::CalculateFaceNormalandCentre() {
  const std::vector<TFin*> Loop = LoopFins();
  TMVector N, Sum;
  const size_t Count = Loop.size();
  for (size_t I = 0; I < Count; ++I) {
    const TMVector P = Loop[I]->Position();
    const TMVector Q = Loop[(I + 1) % Count]->Position();
    N.X += (P.Y - Q.Y) * (P.Z + Q.Z);
    N.Y += (P.Z - Q.Z) * (P.X + Q.X);
    N.Z += (P.X - Q.X) * (P.Y + Q.Y);
    Sum = vecmath::Add(Sum, P);
  }
  // A loop without area keeps a zero normal rather than dividing by zero.
  FFaceNormal = Len(N) > 0 ? Unit(N) : TMVector{};
  FFaceCentre = Count > 0 ? Mul(Sum, 1.0 / static_cast<double>(Count)) : TMVector{};
}

// Checks that every listed fin and its two neighbours point at each other. It does not check that
// the list covers the whole loop or that the neighbours belong to this face.
void TFace::Validate() const {
  for (const TFin* F : FFins)
    if (!F->FLast || F->FLast->FNext != F || !F->FNext || F->FNext->FLast != F)
      throw Exception("TFace.Validate - Error in Fin Loop Integrity");
}

// Splits the face by a new edge between the vertices of the two fins. For a loop with fins at a,
// b, c, d, cutting from a to c leaves a, E2, d in this face and gives c, E1, b to the new one.
// This face keeps the loop through AFin1, and the new face takes over the boundary mark.
TFaceSubdivisionResult TFace::Subdivide(TFin* AFin1, TFin* AFin2) {
  if (!AFin1 || AFin1->FFace != this) throw Exception("TFace.SubDivide - Fin1 is not part of face");
  if (!AFin2 || AFin2->FFace != this) throw Exception("TFace.SubDivide - Fin2 is not part of face");
  if (AFin1 == AFin2) throw Exception("TFace.SubDivide - Fin1 and Fin2 are the same fin");
  if (!FManifold) throw Exception("TFace.SubDivide - Face has no manifold");
  Validate();
  TEdge* E = FManifold->AddEdge(AFin1->FVertex, AFin2->FVertex);
  TFin* E1 = E->Fin1();
  TFin* E2 = E->Fin2();
  // Both successors must be read before any link is written, because the writes below replace
  // AFin1->FNext and AFin2->FNext.
  TFin* Next1 = AFin1->FNext;
  TFin* Next2 = AFin2->FNext;
  E1->FNext = Next1;
  E1->FLast = AFin2;
  E2->FNext = Next2;
  E2->FLast = AFin1;
  Next1->FLast = E1;
  AFin1->FNext = E2;
  Next2->FLast = E2;
  AFin2->FNext = E1;
  TFaceSubdivisionResult R;
  R.Fin1 = AFin1;
  R.Fin2 = AFin2;
  R.NewEdge = E;
  R.OldFace = this;
  const bool WasBoundary = Boundary();
  // Every fin gives up the face before the loops are collected again. Those of the second loop
  // must be without a face, or AddFace would refuse them as already used.
  ClearFins();
  AddLoop(AFin1);
  Validate();
  R.NewFace = FManifold->AddFace(AFin2);
  R.NewFace->Validate();
  R.NewFace->FBoundary = WasBoundary;
  return R;
}

// Takes for each vertex the first edge in its list whose fin ending there lies in this face. Where
// a loop passes a vertex more than once, the fin version lets the caller pick the corner.
TFaceSubdivisionResult TFace::Subdivide(TVertex* AVertex1, TVertex* AVertex2) {
  auto FinOfThisFace = [this](TVertex* V) -> TFin* {
    if (!V) return nullptr;
    for (TEdge* E : V->Edges()) {
      TFin* F = E->GetFin(V);
      if (F->FFace == this) return F;
    }
    return nullptr;
  };
  TFin* F1 = FinOfThisFace(AVertex1);
  if (!F1) throw Exception("TFace.SubDivide - Vertex1 is not part of face");
  TFin* F2 = FinOfThisFace(AVertex2);
  if (!F2) throw Exception("TFace.SubDivide - Vertex2 is not part of face");
  return Subdivide(F1, F2);
}

// Hangs a dead-end edge into the loop: from AFin out to AVertex by E1, back by E2, then on to
// AFin's old successor. The loop grows by two fins, so a triangle then has five. Validate at the
// start guarantees that AFin->FNext is there.
TEdge* TFace::AddStrut(TVertex* AVertex, TFin* AFin) {
  Validate();
  if (!AVertex || AVertex->Count() != 0) throw Exception("TFace.AddStrut - Strut can only be made to an empty vertex");
  if (!AFin || AFin->FFace != this) throw Exception("TFace.AddStrut - Fin does not belong to this face");
  if (!FManifold) throw Exception("TFace.AddStrut - Face has no manifold");
  TEdge* E = FManifold->AddEdge(AVertex, AFin->FVertex);
  TFin* E1 = E->Fin1();
  TFin* E2 = E->Fin2();
  E1->FLast = AFin;
  E1->FNext = E2;
  E2->FLast = E1;
  E2->FNext = AFin->FNext;
  // Has to come before AFin->FNext is overwritten, or the back link would be set on E1 instead of
  // the old successor.
  AFin->FNext->FLast = E2;
  AFin->FNext = E1;
  Reloop();
  Validate();
  return E;
}

// Uses the first fin in loop order that ends at AEdgeVertex, which decides the corner if the loop
// touches that vertex several times.
TEdge* TFace::AddStrut(TVertex* AVertex, TVertex* AEdgeVertex) {
  TFaceFinIterator It(*this);
  while (It.MoveNext())
    if (It.Current()->Vertex() == AEdgeVertex) return AddStrut(AVertex, It.Current());
  throw Exception("TFace.AddStrut - Edge Vertex was not found in the face loop");
}

// Ends at an open link, on coming back to the first fin, or after as many steps as the face has
// fins. The last limit stops loops that circle without meeting the first fin. Current keeps the
// last fin after the end, and further calls go on returning false.
bool TFaceFinIterator::MoveNext() {
  if (FDone) return false;
  TFin* NextFin = FCurrent ? FCurrent->Next() : FFace->First();
  if (!NextFin || (FCurrent && NextFin == FFace->First()) || FSteps >= FFace->Count()) {
    FDone = true;
    return false;
  }
  FCurrent = NextFin;
  ++FSteps;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Lists and containers

TManifoldObject* TManifoldObjects::Item(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)];
}

void TManifoldObjects::Delete(int Index) {
  // Called for its range check alone; a bad index throws before the erase.
  Item(Index);
  FList.erase(FList.begin() + Index);
}

void TManifoldObjects::Delete(TManifoldObject* AObject) {
  const int I = IndexOf(AObject);
  if (I >= 0) Delete(I);
}

void TManifoldObjects::Clear() { FList.clear(); }

int TManifoldObjects::IndexOf(const TManifoldObject* AObject) const {
  auto It = std::find(FList.begin(), FList.end(), AObject);
  return It == FList.end() ? -1 : static_cast<int>(It - FList.begin());
}

void TManifoldObjects::Assign(const TManifoldObjects& AManifoldObjects) {
  if (&AManifoldObjects != this) FList = AManifoldObjects.FList;
}

// Compare returns a negative number when A goes before B. Objects that compare equal keep their
// present order.
void TManifoldObjects::Sort(const std::function<int(TManifoldObject* A, TManifoldObject* B)>& Compare) {
  std::stable_sort(FList.begin(), FList.end(),
                   [&Compare](TManifoldObject* A, TManifoldObject* B) { return Compare(A, B) < 0; });
}

namespace {
constexpr double ManifoldVertexTolerance = 0.005; // manifold vertices are one within this, per coordinate

// Compares each axis on its own, so the match region is a box and not a ball. Because it is a
// tolerance, matching does not carry over: 0 matches 0.004 and 0.004 matches 0.008, yet 0 does not
// match 0.008.
bool ManifoldSameLocation(const TMVector& P, const TMVector& Q) {
  return std::fabs(P.X - Q.X) < ManifoldVertexTolerance && std::fabs(P.Y - Q.Y) < ManifoldVertexTolerance &&
         std::fabs(P.Z - Q.Z) < ManifoldVertexTolerance;
}
} // namespace

TVertex* TVertices::GetVertexByLocation(const TMVector& Vector) const {
  for (TVertex* V : *this)
    if (ManifoldSameLocation(V->Position(), Vector)) return V;
  return nullptr;
}


// Sorts the vertices into cells by the position they have now. A vertex made later has to be
// passed to Add, and one that moves to another cell is still looked up under its old one.
TVertexLocator::TVertexLocator(const TVertices& AVertices) : FVertices(AVertices) {
  for (TVertex* V : AVertices) Add(V);
}

// Works in unsigned numbers, where overflow wraps by definition. The coordinates are mixed in one
// after another, so their order counts as well as their values.
size_t TVertexLocator::TCellHash::operator()(const TCell& C) const {
  uint64_t H = static_cast<uint64_t>(C.X) * 0x9E3779B97F4A7C15ull;
  H ^= static_cast<uint64_t>(C.Y) + 0x7F4A7C159E3779B9ull + (H << 6) + (H >> 2);
  H ^= static_cast<uint64_t>(C.Z) + 0x94D049BB133111EBull + (H << 6) + (H >> 2);
  return static_cast<size_t>(H);
}

bool TVertexLocator::CellOf(const TMVector& APosition, TCell& ACell) {
  // A cell is 0.01 wide. Rounding down rather than towards zero keeps all cells equally wide:
  // 0.003 falls in cell 0 and -0.003 in cell -1. Below the limit the quotient fits int64_t with
  // room to spare, and the negated test also turns away NaN and infinity.
  constexpr double Limit = 1e15, Size = 2 * ManifoldVertexTolerance;
  const double X = std::floor(APosition.X / Size);
  const double Y = std::floor(APosition.Y / Size);
  const double Z = std::floor(APosition.Z / Size);
  if (!(std::fabs(X) < Limit && std::fabs(Y) < Limit && std::fabs(Z) < Limit)) return false;
  ACell = {static_cast<int64_t>(X), static_cast<int64_t>(Y), static_cast<int64_t>(Z)};
  return true;
}

// FCount numbers the vertices in the order they come, and Find uses that number to choose among
// several matches. Positions without a cell go to a separate list, so none is lost.
void TVertexLocator::Add(TVertex* AVertex) {
  TCell Cell{};
  if (CellOf(AVertex->Position(), Cell))
    FCells[Cell].emplace_back(FCount, AVertex);
  else
    FOutside.emplace_back(FCount, AVertex);
  ++FCount;
}

TVertex* TVertexLocator::Find(const TMVector& APosition) const {
  // The cells, twice the tolerance wide, that the box of the tolerance about the place touches:
  // at most two along each axis.
  TCell Lo{}, Hi{};
  const TMVector Reach{ManifoldVertexTolerance, ManifoldVertexTolerance, ManifoldVertexTolerance};
  // If either corner of the search box has no cell, the whole vertex list is searched instead.
  if (!CellOf(vecmath::Sub(APosition, Reach), Lo) || !CellOf(vecmath::Add(APosition, Reach), Hi))
    return FVertices.GetVertexByLocation(APosition);
  // Among all matches the one added first wins, as in GetVertexByLocation. Cells are visited in
  // order of place, not of age, so each candidate must be compared with the best so far.
  int Best = FCount;
  TVertex* Result = nullptr;
  const auto Consider = [&](const std::vector<std::pair<int, TVertex*>>& AList) {
    for (const auto& [Place, V] : AList)
      if (Place < Best && ManifoldSameLocation(V->Position(), APosition)) {
        Best = Place;
        Result = V;
      }
  };
  // At X = 0.012 the box reaches from 0.007 to 0.017 and so touches cells 0 and 1. With two per
  // axis, at most eight cells are looked up.
  for (int64_t X = Lo.X; X <= Hi.X; ++X)
    for (int64_t Y = Lo.Y; Y <= Hi.Y; ++Y)
      for (int64_t Z = Lo.Z; Z <= Hi.Z; ++Z) {
        const auto It = FCells.find({X, Y, Z});
        if (It != FCells.end()) Consider(It->second);
      }
  // Close to the limit a vertex may lie just outside while the place sought lies just inside, so
  // this list is consulted as well.
  Consider(FOutside);
  return Result;
}

TMaxMin TVertices::Size() const {
  TMaxMin Result;
  for (TVertex* V : *this) Result.Add(V->Position());
  return Result;
}

// Replaces whatever the list held with the vertex's edges, in the order of the vertex's own list.
void TEdges::AddFromVertex(const TVertex& AVertex) {
  FList.assign(AVertex.Edges().begin(), AVertex.Edges().end());
}

// FOwner names the container, which keeps a vertex from being listed twice and lets Index find it.
// Whether the container also frees the vertex is decided by its manifold: one that belongs to a
// different manifold can be listed here but is only let go.
void TVertexContainer::Add(TVertex* AObject) {
  if (!AObject || AObject->FOwner == this) return;
  Append(AObject);
  AObject->FOwner = this;
}

void TVertexContainer::Delete(int Index) {
  TVertex* V = GetVertex(Index);
  // Taken off the list before it is freed, so the container does not hold a dead pointer while the
  // destructor runs.
  FList.erase(FList.begin() + Index);
  if (V->FOwner == this) V->FOwner = nullptr;
  if (V->Manifold() == FManifold) FreeOwnedManifoldObject(V);
}

// The list is emptied by the swap before any vertex is freed. Going backwards frees the newest
// first, and vertices of other manifolds survive.
void TVertexContainer::Clear() {
  std::vector<TManifoldObject*> Items;
  Items.swap(FList);
  for (auto It = Items.rbegin(); It != Items.rend(); ++It) {
    auto* V = static_cast<TVertex*>(*It);
    if (V->FOwner == this) V->FOwner = nullptr;
    if (V->Manifold() == FManifold) FreeOwnedManifoldObject(V);
  }
}

void TEdgeContainer::Add(TEdge* AObject) {
  if (!AObject || AObject->FOwner == this) return;
  Append(AObject);
  AObject->FOwner = this;
}

// Frees the edge without joining the loops beside it; TManifold::DeleteEdge does that before it
// comes here.
void TEdgeContainer::Delete(int Index) {
  TEdge* E = GetEdge(Index);
  FList.erase(FList.begin() + Index);
  if (E->FOwner == this) E->FOwner = nullptr;
  if (E->Manifold() == FManifold) FreeOwnedManifoldObject(E);
}

void TEdgeContainer::Clear() {
  std::vector<TManifoldObject*> Items;
  Items.swap(FList);
  // The loops among the edges that go are dropped before any goes, so that no fin on its way out
  // follows a link to one that went before it (links need not be paired in a broken loop).
  for (TManifoldObject* Object : Items) {
    auto* E = static_cast<TEdge*>(Object);
    if (E->Manifold() != FManifold) continue;
    for (TFin* F : {E->Fin1(), E->Fin2()})
      if (F) F->FNext = F->FLast = nullptr;
  }
  // Last made first: each edge then sits at the end of its vertices' lists.
  for (auto It = Items.rbegin(); It != Items.rend(); ++It) {
    auto* E = static_cast<TEdge*>(*It);
    if (E->FOwner == this) E->FOwner = nullptr;
    if (E->Manifold() == FManifold) FreeOwnedManifoldObject(E);
  }
}

void TFaceContainer::Add(TFace* AObject) {
  if (!AObject || AObject->FOwner == this) return;
  Append(AObject);
  AObject->FOwner = this;
}

// Freeing the face releases its fins, which stay alive with their edges and simply have no face
// any more.
void TFaceContainer::Delete(int Index) {
  TFace* F = GetFace(Index);
  FList.erase(FList.begin() + Index);
  if (F->FOwner == this) F->FOwner = nullptr;
  if (F->Manifold() == FManifold) FreeOwnedManifoldObject(F);
}

void TFaceContainer::Clear() {
  std::vector<TManifoldObject*> Items;
  Items.swap(FList);
  for (auto It = Items.rbegin(); It != Items.rend(); ++It) {
    auto* F = static_cast<TFace*>(*It);
    if (F->FOwner == this) F->FOwner = nullptr;
    if (F->Manifold() == FManifold) FreeOwnedManifoldObject(F);
  }
}

// ---------------------------------------------------------------------------------------------
// TManifold: objects

TManifold::TManifold()
    : FVertices(std::make_unique<TVertexContainer>(this)),
      FEdges(std::make_unique<TEdgeContainer>(this)),
      FFaces(std::make_unique<TFaceContainer>(this)) {
  // Bound late, so that subclasses' overrides make the objects.
  FVertexFactory = [this](TManifold* M) { return NewVertex(M); };
  // Each factory calls a virtual method, and does so when an object is made rather than during
  // construction. The factories hold this manifold's address.
  FEdgeFactory = [this](TManifold* M) { return NewEdge(M); };
  FFinFactory = [this](TManifold* M, TEdge* E) { return NewFin(M, E); };
  FFaceFactory = [this](TManifold* M) { return NewFace(M); };
}

// Runs while the three containers still exist, since destroying an object reaches into objects
// held by the others.
TManifold::~TManifold() { Clear(); }

std::unique_ptr<TVertex> TManifold::NewVertex(TManifold* AManifold) { return std::make_unique<TVertex>(AManifold); }
std::unique_ptr<TEdge> TManifold::NewEdge(TManifold* AManifold) { return std::make_unique<TEdge>(AManifold); }
std::unique_ptr<TFin> TManifold::NewFin(TManifold* AManifold, TEdge* AEdge) {
  return std::make_unique<TFin>(AManifold, AEdge);
}
std::unique_ptr<TFace> TManifold::NewFace(TManifold* AManifold) { return std::make_unique<TFace>(AManifold); }

// Faces go first because their destructor writes to fins, which the edges own. Edges go next and
// strike themselves off their vertices' lists, so the vertices, freed last, have no dead edges to
// walk through.
void TManifold::Clear() {
  FFaces->Clear();
  FEdges->Clear();
  FVertices->Clear();
}

// Throws both for a missing factory and for one that returns null, so callers may use the result
// unchecked. The other three Create methods follow the same rule.
std::unique_ptr<TVertex> TManifold::CreateVertex() {
  std::unique_ptr<TVertex> V = FVertexFactory ? FVertexFactory(this) : nullptr;
  if (!V) throw Exception("TManifold.CreateVertex - Vertex Factory not assigned");
  return V;
}

std::unique_ptr<TEdge> TManifold::CreateEdge() {
  std::unique_ptr<TEdge> E = FEdgeFactory ? FEdgeFactory(this) : nullptr;
  if (!E) throw Exception("TManifold.CreateEdge - Edge Factory not assigned");
  return E;
}

std::unique_ptr<TFin> TManifold::CreateFin(TEdge* AEdge) {
  std::unique_ptr<TFin> F = FFinFactory ? FFinFactory(this, AEdge) : nullptr;
  if (!F) throw Exception("TManifold.CreateFin - Fin Factory not assigned");
  return F;
}

std::unique_ptr<TFace> TManifold::CreateFace() {
  std::unique_ptr<TFace> F = FFaceFactory ? FFaceFactory(this) : nullptr;
  if (!F) throw Exception("TManifold.CreateFace - Face Factory not assigned");
  return F;
}

// An upper limit for walking a loop: two fins for each listed edge and two to spare. Three edges
// give 8, which a closed loop of their 6 fins cannot reach.
size_t TManifold::FinBound() const { return 2 * static_cast<size_t>(FEdges->Count()) + 2; }

TVertex* TManifold::AddVertex(double X, double Y, double Z) { return AddVertex(TMVector{X, Y, Z}); }

// Makes a new vertex each time, even where one already lies; callers that want to share vertices
// search first. The pointer is released only after the position is set, so an exception before
// that frees the vertex.
TVertex* TManifold::AddVertex(const TMVector& AVector) {
  std::unique_ptr<TVertex> V = CreateVertex();
  V->SetPosition(AVector);
  TVertex* Result = V.get();
  FVertices->Add(V.release());
  return Result;
}

// Enters the edge in both vertices' lists but sets no loop links and no faces; that is left to the
// caller or to AddFace. A null vertex is accepted and leaves that end open.
TEdge* TManifold::AddEdge(TVertex* AVertex1, TVertex* AVertex2) {
  std::unique_ptr<TEdge> E = CreateEdge();
  E->RequireFins("TManifold.AddEdge");
  E->Fin1()->SetVertex(AVertex1);
  E->Fin2()->SetVertex(AVertex2);
  TEdge* Result = E.get();
  FEdges->Add(E.release());
  return Result;
}

// Makes a face from an existing loop. The whole loop is collected and checked before anything is
// created, so a refusal leaves the manifold as it was. The walk starts after AFin and ends on it,
// so AFin goes into the face last.
TFace* TManifold::AddFace(TFin* AFin) {
  std::vector<TFin*> Loop;
  const size_t Bound = FinBound();
  TFin* F = AFin ? AFin->Next() : nullptr;
  for (;;) {
    if (!F || Loop.size() >= Bound) throw Exception("TManifold.AddFace - Fin loop is not closed");
    Loop.push_back(F);
    if (F == AFin) break;
    F = F->Next();
  }
  // A fin already used by a face in this manifold's container blocks the new one, since adding it
  // would silently take it from that face.
  for (TFin* G : Loop)
    if (G->Face() && G->Face()->Owner() == FFaces.get()) throw Exception(ManifoldPartialCycleMessage);
  std::unique_ptr<TFace> NewFace = CreateFace();
  TFace* Result = NewFace.get();
  FFaces->Add(NewFace.release());
  for (TFin* G : Loop) Result->Add(G);
  return Result;
}

// Makes a face from vertices in loop order; every neighbouring pair, the last and first included,
// must already be joined by an edge. Fins[K] is the fin that ends at vertex K on the edge coming
// from the vertex before it.
TFace* TManifold::AddFace(std::span<TVertex* const> AVertices) {
  const size_t N = AVertices.size();
  if (N == 0) throw Exception("TManifold.AddFace - No vertices given");
  std::vector<TFin*> Fins(N);
  for (size_t K = 0; K < N; ++K) {
    // Adding N first keeps the unsigned index from wrapping below zero: with N = 4, K = 0 gives 3.
    const size_t Prev = (K + N - 1) % N;
    TEdge* E = FindEdge(AVertices[Prev], AVertices[K]);
    if (!E)
      throw Exception(Format("TManifold.AddFace - No edge joins vertices %d and %d of the list", static_cast<int>(Prev),
                             static_cast<int>(K)));
    Fins[K] = E->GetFin(AVertices[K]);
    if (Fins[K]->Face() && Fins[K]->Face()->Owner() == FFaces.get()) throw Exception(ManifoldPartialCycleMessage);
  }
  // Links are written only after every edge has been found and every fin checked. Earlier links of
  // these fins are overwritten, so they need not form a loop beforehand.
  for (size_t K = 0; K < N; ++K) {
    TFin* Following = Fins[(K + 1) % N];
    Fins[K]->FNext = Following;
    Following->FLast = Fins[K];
  }
  return AddFace(Fins[0]);
}

// Deletes the vertex along with all its edges. DeleteEdge frees a vertex that has lost its last
// edge, so the final Delete is meant for a vertex that had no edges to begin with.
void TManifold::DeleteVertex(TVertex* AVertex) {
  if (!AVertex) return;
  // Every pass takes at least one entry off the list; the last edge may take the vertex with it.
  for (int Guard = AVertex->Count(); AVertex->Count() > 0 && Guard >= 0; --Guard) {
    TEdge* E = AVertex->FEdges.back();
    // Must be worked out before DeleteEdge, because afterwards the vertex may be gone and its list
    // must not be read. Comparing all entries also covers an edge that is listed twice since both
    // its ends are here.
    const bool Last = std::all_of(AVertex->FEdges.begin(), AVertex->FEdges.end(), [E](TEdge* X) { return X == E; });
    DeleteEdge(E);
    if (Last) {
      // Gone with its last edge when it was ours; a vertex of another manifold stays.
      return;
    }
    if (AVertex->Contains(E)) AVertex->EraseEdge(E);
  }
  FVertices->Delete(AVertex);
}

// Removes an edge and lets the loops on its two sides run together. Between two triangles, six
// fins less the edge's two leave one loop of four. A vertex left without edges goes too.
void TManifold::DeleteEdge(TEdge* AEdge) {
  if (!AEdge) return;
  AEdge->RequireFins("TManifold.DeleteEdge");
  TFin* F1 = AEdge->Fin1();
  TFin* F2 = AEdge->Fin2();
  TFace* A = F1->Face();
  TFace* B = F2->Face();
  TFace* Removed = nullptr;
  TFace* Survivor = nullptr;
  // Of two different faces one survives: B if only A is marked as boundary, otherwise A. If one
  // side has no face, the loop is no longer enclosed and the face on the other side is dropped.
  // With the same face on both sides, as at a strut, that face stays.
  if (A && B && A != B) {
    if (A->Boundary() && !B->Boundary()) {
      Removed = A;
      Survivor = B;
    } else {
      Removed = B;
      Survivor = A;
    }
  } else if (!(A && B)) {
    for (TFace* Face : {A, B})
      if (Face) {
        Face->ClearFins();
        FFaces->Delete(Face);
      }
  }
  if (F1->Face()) F1->Face()->Delete(F1);
  if (F2->Face()) F2->Face()->Delete(F2);
  if (Removed) {
    Removed->ClearFins();
    FFaces->Delete(Removed);
  }
  // Noted now because SetVertex(nullptr) makes the fins forget their vertices. Those calls also
  // join the neighbouring fins at both ends through Remove.
  TVertex* VA = F1->Vertex();
  TVertex* VB = F2->Vertex();
  F1->SetVertex(nullptr);
  F2->SetVertex(nullptr);
  // A fin without a vertex had nothing relinked: its neighbours let go of it here.
  for (TFin* F : {F1, F2}) {
    if (F->FNext && F->FNext->FLast == F) F->FNext->FLast = nullptr;
    if (F->FLast && F->FLast->FNext == F) F->FLast->FNext = nullptr;
    F->FNext = F->FLast = nullptr;
  }
  FEdges->Delete(AEdge);
  // Checked only after the edge is gone. The comparison with VA keeps an edge with both ends at
  // one vertex from deleting it twice.
  if (VA && VA->Count() == 0) FVertices->Delete(VA);
  if (VB && VB != VA && VB->Count() == 0) FVertices->Delete(VB);
  // Comes last because only now do the links describe the joined loop without the deleted edge.
  if (Survivor) Survivor->Reloop();
}

// Without a test, every triangle beside the edge collapses.
void TManifold::ContractEdge(TEdge* AEdge) { ContractEdgeWhere(AEdge, nullptr); }

// Shrinks the edge to its Fin1 vertex A, which keeps its position, while B is deleted and its
// other edges move to A. A triangle beside the edge would be left with two sides, so its side at B
// is deleted as well. If A and B have 5 edges each and both sides are triangles, A ends up with 5
// + 5 - 4 = 6.
void TManifold::ContractEdgeWhere(TEdge* AEdge, const TContractTriangleTest& ACollapses) {
  if (!AEdge) throw Exception("TManifold.ContractEdge - No edge given");
  AEdge->RequireFins("TManifold.ContractEdge");
  TFin* F1 = AEdge->Fin1();
  TFin* F2 = AEdge->Fin2();
  TVertex* A = F1->Vertex();
  TVertex* B = F2->Vertex();
  if (!F1->Face() || !F2->Face()) throw Exception("TManifold.ContractEdge - Both fins must lie in face loops");
  if (!A || !B || A == B) throw Exception("TManifold.ContractEdge - The edge must join two different vertices");
  F1->Face()->Validate();
  F2->Face()->Validate();
  auto RequireLinks = [](TFin* F) {
    if (!F->FNext || !F->FLast) throw Exception("TManifold.ContractEdge - Fin loop is not closed");
  };
  auto CollapseTriangle = [this, AEdge, &ACollapses](TFin* Keeper, TFin* Across, TEdge* Doomed) {
    // A triangle that is not to collapse loses only the contracted edge's fin below and stays
    // the loop of its two other edges.
    if (ACollapses && !ACollapses(Keeper, Across)) return;
    if (Doomed == AEdge || Keeper->Edge() == AEdge)
      throw Exception("TManifold.ContractEdge - The edge lies twice in one face loop");
    // Keeper takes the place of the fin on the far side of the doomed edge, so it takes over that
    // fin's data before the edge is deleted.
    if (TFin* Data = Across->Adjacent()) Keeper->Assign(*Data);
    DeleteEdge(Doomed);
  };

  RequireLinks(F1);
  // In a loop of three, the fin before F1 is also the one two steps after it. Here the side at B
  // comes before F1, while for F2 it comes after, which is why the arguments are swapped in the
  // second call.
  if (F1->FLast == F1->FNext->FNext) CollapseTriangle(F1->FNext, F1->FLast, F1->FLast->Edge());
  // Deleting the triangle's side has changed the neighbours of F1, so the links are tested again
  // before they are followed.
  RequireLinks(F1);
  F1->FLast->FNext = F1->FNext;
  F1->FNext->FLast = F1->FLast;
  // Out of the loop for good: its own links must not outlive the fins they point at.
  F1->FNext = F1->FLast = nullptr;
  // The face is asked for again because DeleteEdge drops the triangle if there was no face beyond
  // the doomed edge.
  if (F1->Face()) F1->Face()->Delete(F1);

  RequireLinks(F2);
  if (F2->FLast == F2->FNext->FNext) CollapseTriangle(F2->FLast, F2->FNext, F2->FNext->Edge());
  RequireLinks(F2);
  F2->FLast->FNext = F2->FNext;
  F2->FNext->FLast = F2->FLast;
  F2->FNext = F2->FLast = nullptr;
  if (F2->Face()) F2->Face()->Delete(F2);

  std::vector<TEdge*> Others;
  for (auto It = B->FEdges.rbegin(); It != B->FEdges.rend(); ++It)
    if (*It != AEdge) Others.push_back(*It);
  for (TEdge* E : Others) {
    // The fin's vertex is changed directly: SetVertex would cut and join links around B, while
    // here the loops are already right and only the end point changes.
    E->GetFin(B)->FVertex = A;
    B->EraseEdge(E);
    A->FEdges.push_back(E);
  }
  A->EraseEdge(AEdge);
  // The edge goes before B, so that its destructor can still strike it off B's list.
  FEdges->Delete(AEdge);
  FVertices->Delete(B);
}

// Adds the same out-and-back pair of fins as AddStrut, but also works on a fin without a face.
// There the chain may be open, so a missing successor is allowed and E2 then ends it.
TEdge* TManifold::MakeStruct(TVertex* AVertex, TFin* AVertexFin) {
  if (!AVertexFin) throw Exception("TManifold.MakeStruct - No fin given");
  if (AVertexFin->Face()) return AVertexFin->Face()->AddStrut(AVertex, AVertexFin);
  TEdge* E = AddEdge(AVertex, AVertexFin->Vertex());
  TFin* E1 = E->Fin1();
  TFin* E2 = E->Fin2();
  E1->FLast = AVertexFin;
  E1->FNext = E2;
  E2->FLast = E1;
  E2->FNext = AVertexFin->FNext;
  if (AVertexFin->FNext) AVertexFin->FNext->FLast = E2;
  AVertexFin->FNext = E1;
  return E;
}

// Removes vertices with fewer than two edges, lone ones included. Taking the tip of a hanging
// chain can make its neighbour the new tip, so passes repeat until one finds nothing.
void TManifold::DeleteStruts() {
  // Every pass that goes on has deleted a vertex, so the passes end.
  for (bool Deleted = true; Deleted;) {
    Deleted = false;
    for (int I = FVertices->Count() - 1; I >= 0; --I) {
      // One DeleteVertex may also take the vertex at the other end of the edge, so the list can
      // shrink by more than one and the index may lie past its end.
      if (I >= FVertices->Count()) continue;
      TVertex* V = FVertices->GetVertex(I);
      if (V->Count() < 2) {
        DeleteVertex(V);
        Deleted = true;
      }
    }
  }
}

void TManifold::DeleteEdgesWithoutFaces() {
  // Goes backwards so that a deletion does not move the edges still to be visited. Since neither
  // fin has a face, DeleteEdge touches no face here, but it does remove vertices left bare.
  for (int I = FEdges->Count() - 1; I >= 0; --I) {
    if (I >= FEdges->Count()) continue;
    TEdge* E = FEdges->GetEdge(I);
    const bool Face1 = E->Fin1() && E->Fin1()->Face();
    const bool Face2 = E->Fin2() && E->Fin2()->Face();
    if (!Face1 && !Face2) DeleteEdge(E);
  }
}

// ---------------------------------------------------------------------------------------------
// TManifold: searches

TVertex* TManifold::FindVertex(const TMVector& AVector, double ATolerance) const {
  for (TVertex* V : *FVertices) {
    const TMVector& P = V->Position();
    // The comparison is strict and made per coordinate, so a tolerance of 0 finds nothing, not
    // even an exact match. The first match in list order is returned, not the nearest.
    if (std::fabs(P.X - AVector.X) < ATolerance && std::fabs(P.Y - AVector.Y) < ATolerance &&
        std::fabs(P.Z - AVector.Z) < ATolerance)
      return V;
  }
  return nullptr;
}

// Searches only the edges at AVertex1, so the cost depends on that vertex and not on the size of
// the manifold. Order does not matter to whether an edge is found, and a null vertex gives null.
TEdge* TManifold::FindEdge(const TVertex* AVertex1, const TVertex* AVertex2) const {
  if (!AVertex1 || !AVertex2) return nullptr;
  for (TEdge* E : AVertex1->Edges())
    if (E->OtherVertex(AVertex1) == AVertex2) return E;
  return nullptr;
}

TFace* TManifold::FindCommonFace(const TEdge* AEdge1, const TEdge* AEdge2) const {
  TEdgeFaceQueryExtendedInfo Info;
  return FindCommonFace(AEdge1, AEdge2, Info);
}

// Compares each fin of one edge with each fin of the other. One match returns the face; two
// matches leave the answer open, so the result is null and AExtendedInfo tells this apart from no
// match at all.
TFace* TManifold::FindCommonFace(const TEdge* AEdge1, const TEdge* AEdge2,
                                 TEdgeFaceQueryExtendedInfo& AExtendedInfo) const {
  AExtendedInfo = efqNoCommonFace;
  TFace* Result = nullptr;
  if (!AEdge1 || !AEdge2) return nullptr;
  for (const TFin* G : {AEdge1->Fin1(), AEdge1->Fin2()})
    for (const TFin* H : {AEdge2->Fin1(), AEdge2->Fin2()}) {
      // Fins without a face share nothing.
      if (!G || !H || !G->Face() || G->Face() != H->Face()) continue;
      if (AExtendedInfo == efqFaceFound) {
        AExtendedInfo = efqTwoCommonFaces;
        Result = nullptr;
      } else {
        AExtendedInfo = efqFaceFound;
        Result = G->Face();
      }
    }
  return Result;
}

TFace* TManifold::FindCommonFace(const TVertex* AVertex, const TEdge* AEdge) const {
  TEdgeFaceQueryExtendedInfo Info;
  return FindCommonFace(AVertex, AEdge, Info);
}

TFace* TManifold::FindCommonFace(const TVertex* AVertex, const TEdge* AEdge,
                                 TEdgeFaceQueryExtendedInfo& AExtendedInfo) const {
  AExtendedInfo = efqNoCommonFace;
  if (!AEdge || !AEdge->Fin1() || !AEdge->Fin2()) return nullptr;
  // An end of the edge lies in the edge's own faces anyway, so the question would have no useful
  // answer and is refused.
  if (AEdge->Fin1()->Vertex() == AVertex || AEdge->Fin2()->Vertex() == AVertex)
    throw Exception("TManifold.FindCommonFace(Vertex, Edge) - Vertex cannot associated with the edge");
  TFace* Result = nullptr;
  TFace* Face1 = AEdge->Fin1()->Face();
  TFace* Face2 = AEdge->Fin2()->Face();
  if (Face1 && Face1->Contains(AVertex)) {
    AExtendedInfo = efqFaceFound;
    Result = Face1;
  }
  if (Face2 && Face2->Contains(AVertex)) {
    // A vertex found on both sides gives no single face: the result goes back to null and only
    // AExtendedInfo reports the double match.
    if (AExtendedInfo == efqFaceFound) {
      AExtendedInfo = efqTwoCommonFaces;
      Result = nullptr;
    } else {
      AExtendedInfo = efqFaceFound;
      Result = Face2;
    }
  }
  return Result;
}

std::unique_ptr<TFaces> TManifold::FindCommonFaces(const TVertex* AVertex1, const TVertex* AVertex2) const {
  auto Result = std::make_unique<TFaces>(const_cast<TManifold*>(this));
  for (const TVertex* V : {AVertex1, AVertex2}) {
    if (!V) continue;
    for (TEdge* E : V->Edges()) {
      TFace* F = E->Fin2() ? E->Fin2()->Face() : nullptr;
      // Neighbouring edges can lead to the same face, so one already listed is passed over and
      // each appears once.
      if (F && !Result->Contains(F)) Result->Add(F);
    }
  }
  return Result;
}

} // namespace hulvane
