/*
 * Builds vertex normals by filing each face under its first three corner positions and then
 * letting every position write a normal back to its faces. TSmoothingList keeps the positions
 * sorted, so corners that compare equal share one TVertexPolygons entry. With a crease angle, an
 * entry splits its faces into groups by comparing neighbours in its list, so the order of that
 * list affects the result. The faces are referenced, not copied, and must outlive the list. Their
 * Id field holds the group number during smoothing, and R holds the sort angle in PolygonSort.
 */
#include "foundation/Smoothing.h"

#include <algorithm>
#include <cmath>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"

namespace hulvane {

namespace {

// Two faces count as sharing an edge when their unit edge vectors at the corner agree this well.
constexpr double SameEdgeDot = 0.9999;

// The two corners among P1 to P3 other than the one at the vertex; false when the vertex is not
// one of them.
bool OtherCorners(const TPolygon& Face, const TRPoint& Vertex, const TRPoint*& A, const TRPoint*& B) {
  const int Index = Face.PointIndex(Vertex);
  if (Index < 0 || Index > 2) return false;
  A = Face.GetPoint((Index + 1) % 3);
  B = Face.GetPoint((Index + 2) % 3);
  if (Index == 1) std::swap(A, B); // keep the corners in their stored order
  return A != nullptr && B != nullptr;
}

std::unique_ptr<TRPoint> UnitTowards(const TRPoint& Vertex, const TRPoint& Corner) {
  auto V = PointSubtract(Vertex, Corner);
  NormalisePoint(*V);
  return V;
}

// Unit normals are summed, so each face has the same weight whatever its area.
std::unique_ptr<TRPoint> UnitSum(const std::vector<TPolygon*>& Faces) {
  auto Sum = MakePoint(0, 0, 0);
  for (const TPolygon* F : Faces) {
    const auto N = F->Normal();
    Sum->XYZ(Sum->X + N->X, Sum->Y + N->Y, Sum->Z + N->Z);
  }
  NormalisePoint(*Sum);
  return Sum;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TVertexPolygons

TVertexPolygons::TVertexPolygons(const TRPoint& AVertex) : FVertex(AVertex.Copy()) {}

TVertexPolygons::~TVertexPolygons() = default;

std::unique_ptr<TRPoint> TVertexPolygons::Normal() const { return UnitSum(FList); }

double TVertexPolygons::Area() const {
  double Result = 0;
  for (const TPolygon* F : FList) Result += F->Area();
  return Result;
}

void TVertexPolygons::Smooth() {
  const auto N = Normal();
  for (TPolygon* F : FList) F->AssignVertexNormal(*FVertex, *N);
}

bool TVertexPolygons::SharedEdge(const TPolygon& A, const TPolygon& B, TRPoint& Edge) const {
  const TRPoint *A1 = nullptr, *A2 = nullptr, *B1 = nullptr, *B2 = nullptr;
  if (!OtherCorners(A, *FVertex, A1, A2) || !OtherCorners(B, *FVertex, B1, B2)) return false;
  const auto UA1 = UnitTowards(*FVertex, *A1), UA2 = UnitTowards(*FVertex, *A2);
  const auto UB1 = UnitTowards(*FVertex, *B1), UB2 = UnitTowards(*FVertex, *B2);
  // The shared edge may be either stored corner of either face, so all four pairings are tried.
  // Only directions are compared: corners at different distances along the same line still match.
  const std::pair<const TRPoint*, const TRPoint*> Pairs[4] = {
      {UA1.get(), UB1.get()}, {UA1.get(), UB2.get()}, {UA2.get(), UB1.get()}, {UA2.get(), UB2.get()}};
  for (const auto& [U, W] : Pairs)
    if (PointDotProduct(*U, *W) > SameEdgeDot) {
      Edge.Assign(*U);
      return true;
    }
  return false;
}

void TVertexPolygons::Smooth(double Angle) {
  const int N = Count();
  if (N == 0) return;
  const auto Average = Normal();
  // When every normal lies within half the angle of the average, no two of them differ by more
  // than the whole angle, and one normal serves all. For 60 degrees the limit is cos 30, about
  // 0.866.
  const double Limit = std::cos(Angle / 2);
  bool AllClose = true;
  for (const TPolygon* F : FList)
    if (!(PointDotProduct(*Average, *F->Normal()) >= Limit)) AllClose = false;
  if (AllClose) {
    for (TPolygon* F : FList) F->AssignVertexNormal(*FVertex, *Average);
    return;
  }

  // The absolute value treats ridges and valleys alike.
  auto Turn = [&](const TPolygon& A, const TPolygon& B, const TRPoint& Edge) {
    return std::fabs(SignedAngleBetweenPoints(*A.Normal(), *B.Normal(), Edge));
  };
  TRPoint Edge;
  FList[0]->Id = 1;
  int G = 1;
  // Each face is compared only with its predecessor; a missing shared edge or a turn of Angle or
  // more starts a new group.
  for (int K = 1; K < N; ++K) {
    if (!(SharedEdge(*FList[K], *FList[K - 1], Edge) && Turn(*FList[K], *FList[K - 1], Edge) < Angle)) ++G;
    FList[K]->Id = G;
  }
  // Closing the ring: the last group joins the first when the two ends meet smoothly.
  if (N > 1 && FList[0]->Id != FList[N - 1]->Id && SharedEdge(*FList[0], *FList[N - 1], Edge) &&
      Turn(*FList[0], *FList[N - 1], Edge) < Angle) {
    const int Last = FList[N - 1]->Id;
    // G is not lowered here, so the merged number is left without faces: Ids 1, 2, 2, 3 become 1,
    // 2, 2, 1 while G stays 3. The loop over the groups skips the empty one.
    for (int K = N - 1; K >= 1 && FList[K]->Id == Last; --K) FList[K]->Id = FList[0]->Id;
  }

  // An unbroken chain whose normals still spread too far from the average: here each face takes
  // its own normal instead of a common one.
  if (G == 1) {
    for (TPolygon* F : FList) F->AssignVertexNormal(*FVertex, *F->Normal());
    return;
  }
  for (int J = 1; J <= G; ++J) {
    std::vector<TPolygon*> Group;
    for (TPolygon* F : FList)
      if (F->Id == J) Group.push_back(F);
    if (Group.empty()) continue;
    const auto GroupNormal = UnitSum(Group);
    for (TPolygon* F : Group) F->AssignVertexNormal(*FVertex, *GroupNormal);
  }
}

void TVertexPolygons::PolygonSort() {
  if (Count() == 0) return;
  const auto N = Normal();
  const TRPoint& V = *FVertex;
  auto Direction = [&](const TPolygon& F) {
    const auto C = F.Centre();
    const double NN = PointDotProduct(*N, *N);
    // V + T * N is the point on the normal's axis level with the centre, so D is the centre's
    // offset square to the axis. With V at the origin, N (0,0,1) and centre (2,0,3), T is 3 and D
    // becomes (1,0,0). A zero normal leaves T at 0 and measures from the corner itself.
    const double T = NN > 0 ? (PointDotProduct(*N, *C) - PointDotProduct(V, *N)) / NN : 0;
    auto D = MakePoint(C->X - (V.X + T * N->X), C->Y - (V.Y + T * N->Y), C->Z - (V.Z + T * N->Z));
    NormalisePoint(*D);
    return D;
  };
  const auto R0 = Direction(*FList[0]);
  for (TPolygon* F : FList) F->R = SignedAngleBetweenPoints(*R0, *Direction(*F), *N);
  std::sort(FList.begin(), FList.end(), [](const TPolygon* A, const TPolygon* B) { return A->R > B->R; });
}

// ---------------------------------------------------------------------------------------------
// TSmoothingList

TSmoothingList::~TSmoothingList() { TSmoothingList::Clear(); }

TVertexPolygons* TSmoothingList::GetVertex(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[Index].get();
}

TVertexPolygons* TSmoothingList::First() const { return FList.empty() ? nullptr : FList.front().get(); }

TVertexPolygons* TSmoothingList::Last() const { return FList.empty() ? nullptr : FList.back().get(); }

std::unique_ptr<TVertexPolygons> TSmoothingList::CreateVertexPolygons(const TRPoint& AVertex) {
  return std::make_unique<TVertexPolygons>(AVertex);
}

// Both ends are tested before the bisection, which relies on AVertex lying strictly between L and
// H. The entries are held by pointer, so addresses returned earlier stay valid when an insertion
// shifts the list.
TVertexPolygons* TSmoothingList::Add(const TRPoint& AVertex) {
  auto InsertAt = [&](int Index) {
    FList.insert(FList.begin() + Index, CreateVertexPolygons(AVertex));
    return FList[Index].get();
  };
  if (FList.empty()) return InsertAt(0);
  auto Compare = [&](int Index) { return ComparePoints(AVertex, FList[Index]->Vertex()); };
  int L = 0, H = Count() - 1;
  const int CL = Compare(L);
  if (CL < 0) return InsertAt(0);
  if (CL == 0) return FList[L].get();
  const int CH = Compare(H);
  if (CH > 0) return InsertAt(Count());
  if (CH == 0) return FList[H].get();
  // AVertex lies after entry L and before entry H; bisection halves the gap every step.
  while (H - L > 1) {
    const int M = (L + H) / 2;
    const int C = Compare(M);
    if (C == 0) return FList[M].get();
    if (C > 0)
      L = M;
    else
      H = M;
  }
  // L and H are now adjacent, so inserting at H puts the new entry between them and keeps the
  // order.
  return InsertAt(H);
}

void TSmoothingList::AddPolygon(TPolygon& Polygon) {
  for (int i = 0; i < 3; ++i)
    if (const TRPoint* P = Polygon.GetPoint(i)) Add(*P)->Add(&Polygon);
}

void TSmoothingList::AddPolygons(const TPolygons& Polygons) {
  for (TPolygon* P : Polygons) AddPolygon(*P);
}

void TSmoothingList::Smooth() {
  for (auto& V : FList) V->Smooth();
}

void TSmoothingList::Smooth(double Angle) {
  for (auto& V : FList) V->Smooth(Angle);
}

void TSmoothingList::Clear() { FList.clear(); }

void SmoothPolygonNormals(const TPolygons& Polygons, double Angle) {
  TSmoothingList List;
  List.AddPolygons(Polygons);
  List.Smooth(Angle);
}

} // namespace hulvane
