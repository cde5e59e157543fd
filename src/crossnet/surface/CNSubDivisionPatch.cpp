/*
 * Fills one face by repeated Catmull-Clark subdivision whose border follows the face's own sides.
 * BuildControlMesh copies the face into a private manifold and ties each copied edge to its side;
 * each Step computes new points from the old mesh, splits edges and then faces, and moves the
 * vertices last. The fins' FU runs from 0 to 2 along a whole side, so position and cross
 * derivative can be read at each border vertex. Border vertices stay on the curves, while shifted
 * positions kept per fin carry the derivatives into the face points. Generate has to run before
 * the polygons, meshes or lines are read.
 */
#include "crossnet/surface/CNSubDivisionPatch.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "crossnet/network/CrossnetBSpline.h"
#include "crossnet/network/CrossnetEdge.h"
#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSpline.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/Surface.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

using namespace vecmath;

constexpr const char* SubDivEdgeTopology =
    "TCNSubdivisionFin.CalculateBoundaryVertexSubdivisionPosition - Incorrect topology for Edge Boundary Vertex";
constexpr const char* SubDivCornerTopology =
    "TCNSubdivisionFin.CalculateBoundaryVertexSubdivisionPosition - Incorrect topology for Corner Boundary Vertex";

TCNEdge& SubDivSideEdge(const TCNFin* AFin) {
  auto* E = dynamic_cast<TCNEdge*>(AFin->Edge());
  if (E == nullptr) throw Exception("TCNSubdivisionEdge - Side is not a network edge");
  return *E;
}

TMVector SubDivFinDerivative(const TFin* AFin) {
  const auto* F = dynamic_cast<const TCNFin*>(AFin);
  if (F == nullptr) throw Exception("TCNSubdivisionEdge.GenerateDerivative - Neighbouring side is not a network fin");
  return F->Derivative();
}

// The tangent curve's value at T, for curves of any number of points.
TMVector SubDivTangentAt(TCNBSpline& ACurve, double T) {
  if (ACurve.Count() == 0) return {};
  if (ACurve.Count() == 1) return ControlPoint(ACurve.BSpline(), 0);
  return ACurve.Ft(T);
}

TCNSubDivisionFin* SubDivFin(TFin* AFin) {
  auto* F = dynamic_cast<TCNSubDivisionFin*>(AFin);
  if (F == nullptr) throw Exception("TCNSubdivisionFin - Fin is not a subdivision fin");
  return F;
}

TCNSubdivisionEdge* SubDivEdge(TEdge* AEdge) { return dynamic_cast<TCNSubdivisionEdge*>(AEdge); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Vertices

void TCNSubdivisionVertex::CalculateBoundaryVertexSubdivisionPosition(int Iteration) {
  // The list is copied: nothing here changes it, but the fins reach other vertices' data.
  const std::vector<TEdge*> At = Edges();
  // Of a border vertex's fins, only the one that lies on a border edge and has an inner face does
  // the work; the others return early.
  for (TEdge* E : At)
    if (auto* F = dynamic_cast<TCNSubDivisionFin*>(E->GetFin(this))) F->CalculateBoundaryVertexSubdivisionPosition(Iteration);
}

// ---------------------------------------------------------------------------------------------
// Edges

void TCNSubdivisionEdge::AssignFin(TCNFin* AFin) {
  FBoundaryFin = AFin;
  if (AFin == nullptr) return;
  TCNEdge& Side = SubDivSideEdge(AFin);
  // This rescales the network's own curves, not copies. Ft, FU and the step length H all rely on
  // the range 0 to 2; curves with fewer than two points are left as they are.
  if (Side.Position().Count() >= 2) Side.Position().ReparameteriseKnotVector(0, 2);
  if (AFin->TangentCurve().Count() >= 2) AFin->TangentCurve().ReparameteriseKnotVector(0, 2);
  // Fin1 sits at the curve's start and Fin2 at its end. Each edge is still a whole side here, so
  // both its vertices are corners of the face.
  SubDivFin(Fin1())->FU = 0;
  SubDivFin(Fin2())->FU = 2;
  for (TFin* F : {Fin1(), Fin2()})
    if (auto* V = dynamic_cast<TCNSubdivisionVertex*>(F->Vertex())) V->FVertexType = vtCorner;
}

// Writes the neighbouring sides' derivatives at both ends as A times the curve derivative plus B
// times the cross tangent, the factors Ft later blends. If either end cannot be solved the whole
// side is degenerate, since Ft needs both pairs.
void TCNSubdivisionEdge::GenerateDerivative() {
  if (FBoundaryFin == nullptr) return;
  if ((Fin1()->Face() != nullptr) == (Fin2()->Face() != nullptr))
    throw Exception("TCNSubdivisionEdge.GenerateDerivative - Face found on both sides of boundary edge");
  TCNFin* F = FBoundaryFin;
  if (F->Next() == nullptr || F->Last() == nullptr || F->Next()->Adjacent() == nullptr)
    throw Exception("TCNSubdivisionEdge.GenerateDerivative - Broken face loop");
  const bool First = F->IsFin1();
  // ADerivative0 belongs to the curve's start. If F is Fin1 it sits there itself, as does the fin
  // opposite the next side; if F is Fin2, the previous fin in the loop sits there.
  ADerivative0 = SubDivFinDerivative(First ? F->Next()->Adjacent() : F->Last());
  ADerivative1 = SubDivFinDerivative(First ? F->Last() : F->Next()->Adjacent());
  TCNBSpline& Geometry = SubDivSideEdge(F).Position();
  TCNBSpline& Tangent = F->TangentCurve();
  const TMVector D0 = Geometry.Derivatives(Geometry.MinT()).Qd;
  const TMVector D2 = Geometry.Derivatives(Geometry.MaxT()).Qd;
  const TMVector X0 = Tangent.Count() > 0 ? ControlPoint(Tangent.BSpline(), 0) : TMVector{};
  const TMVector X2 = Tangent.Count() > 0 ? ControlPoint(Tangent.BSpline(), Tangent.Count() - 1) : TMVector{};
  const bool Failed0 = Solve3DPlaneEquation(X0, D0, ADerivative0, FMinB, FMinA, false);
  const bool Failed2 = Solve3DPlaneEquation(X2, D2, ADerivative1, FMaxB, FMaxA, false);
  FEdgeDerivativeType = (Failed0 || Failed2) ? etdtDegenerate : etdtContinuous;
}

// U is the parameter on the whole side, even for an edge that has been split. At U = 0.5, S is
// 0.25, so the start's factors count three quarters and the end's one quarter; a degenerate side
// blends the two end derivatives with the same weights.
TCNSubDivisionBoundaryVector TCNSubdivisionEdge::Ft(double U) const {
  if (FBoundaryFin == nullptr) return {};
  TCNBSpline& Geometry = SubDivSideEdge(FBoundaryFin).Position();
  const double S = U / 2;
  TCNSubDivisionBoundaryVector Result;
  Result.Position = Geometry.Ft(U);
  if (FEdgeDerivativeType == etdtDegenerate) {
    Result.Derivative = Add(Mul(ADerivative0, 1 - S), Mul(ADerivative1, S));
  } else {
    const TMVector D = Geometry.Derivatives(U).Qd;
    const TMVector X = SubDivTangentAt(FBoundaryFin->TangentCurve(), U);
    Result.Derivative = Add(Mul(D, (1 - S) * FMinA + S * FMaxA), Mul(X, (1 - S) * FMinB + S * FMaxB));
  }
  return Result;
}

// Takes the tangent from the side's curve and turns it round at end 1, so that at both ends it
// points from the vertex into the edge.
TMVector TCNSubdivisionEdge::EndTangent(int AEnd) const {
  if (FBoundaryFin == nullptr || (AEnd != 0 && AEnd != 1)) return TEdge::EndTangent(AEnd);
  TCNBSpline& Geometry = SubDivSideEdge(FBoundaryFin).Position();
  const auto* F = dynamic_cast<const TCNSubDivisionFin*>(AEnd == 0 ? Fin1() : Fin2());
  if (F == nullptr) return TEdge::EndTangent(AEnd);
  const TMVector T = Unit(Geometry.Frenet(F->FU).Tangent);
  return AEnd == 0 ? T : Mul(T, -1);
}

// Both old parameters are read before the base class splits the edge. The old edge then keeps U0
// to Middle and the new one takes Middle to U2, so 0 to 2 becomes 0 to 1 and 1 to 2. For a border
// edge, APoint has to be the curve's point at Middle, as Step passes it, or positions and
// parameters no longer agree.
TEdgeSubDivisionResult TCNSubdivisionEdge::SubDivide(const TMVector& APoint) {
  TCNSubDivisionFin* OldFin2 = SubDivFin(Fin2());
  const double U0 = SubDivFin(Fin1())->FU;
  const double U2 = OldFin2->FU;
  TEdgeSubDivisionResult R = TEdge::SubDivide(APoint);
  auto* NewEdge = SubDivEdge(R.NewEdge);
  if (FBoundaryFin == nullptr || NewEdge == nullptr) return R;
  const double Middle = (U0 + U2) / 2;
  NewEdge->FBoundaryFin = FBoundaryFin;
  SubDivFin(NewEdge->Fin2())->FU = U2;
  OldFin2->FU = Middle;
  SubDivFin(NewEdge->Fin1())->FU = Middle;
  if (auto* V = dynamic_cast<TCNSubdivisionVertex*>(R.NewVertex)) V->FVertexType = vtEdge;
  // The factors are copied unchanged because they describe the whole side, and Ft weights them by
  // U and not by the place within the edge.
  NewEdge->FEdgeDerivativeType = FEdgeDerivativeType;
  NewEdge->FMinA = FMinA;
  NewEdge->FMaxA = FMaxA;
  NewEdge->FMinB = FMinB;
  NewEdge->FMaxB = FMaxB;
  NewEdge->ADerivative0 = ADerivative0;
  NewEdge->ADerivative1 = ADerivative1;
  return R;
}

void TCNSubdivisionEdge::Draw(IGraphics& View) {
  if (FBoundaryFin == nullptr) return TEdge::Draw(View);
  SubDivSideEdge(FBoundaryFin).Position().Draw(View);
  auto* F = SubDivFin(Fin1()->Face() != nullptr ? Fin1() : Fin2());
  const double U1 = SubDivFin(Fin1())->FU, U2 = SubDivFin(Fin2())->FU;
  for (int K = 0; K <= 30; ++K) {
    const TCNSubDivisionBoundaryVector B = F->Ft(U1 + (U2 - U1) * K / 30.0);
    View.Line(B.Position, Add(B.Position, Mul(B.Derivative, 0.25)));
  }
  View.Line(Fin1()->Position(), Add(Fin1()->Position(), ADerivative0));
  View.Line(Fin2()->Position(), Add(Fin2()->Position(), ADerivative1));
}

// ---------------------------------------------------------------------------------------------
// Fins

void TCNSubDivisionFin::Assign(const TFin& AFin) {
  TFin::Assign(AFin);
  if (const auto* F = dynamic_cast<const TCNSubDivisionFin*>(&AFin)) {
    FU = F->FU;
    FVertexSubdivisionPosition = F->FVertexSubdivisionPosition;
  }
}

bool TCNSubDivisionFin::OnBoundary() const {
  const auto* E = SubDivEdge(Edge());
  return E != nullptr && E->OnBoundary();
}

TCNSubdivisionEdge* TCNSubDivisionFin::BoundaryEdge(const char* AMessage) const {
  auto* E = SubDivEdge(Edge());
  if (E == nullptr || !E->OnBoundary()) throw Exception(AMessage);
  return E;
}

TCNSubDivisionBoundaryVector TCNSubDivisionFin::Ft(double T) const {
  return BoundaryEdge("TCNSubdivisionFin.FBoundary - Fin is not on a boundary")->Ft(T);
}

// Either end of the edge is accepted: the fin's own vertex uses its FU, the far vertex that of the
// opposite fin. A vertex elsewhere has no parameter on this edge and raises.
TCNSubDivisionBoundaryVector TCNSubDivisionFin::Ft(const TVertex* AVertex) const {
  TCNSubdivisionEdge* E = BoundaryEdge("TCNSubdivisionFin.FBoundary - Fin is not on a boundary");
  if (AVertex != nullptr && AVertex == Vertex()) return E->Ft(FU);
  const auto* Other = dynamic_cast<const TCNSubDivisionFin*>(Adjacent());
  if (Other != nullptr && AVertex != nullptr && AVertex == Other->Vertex()) return E->Ft(Other->FU);
  throw Exception("TCNSubdivisionFin.FBoundary - Vertex does not belong to this edge");
}

TMVector TCNSubDivisionFin::Derivative() const {
  auto* E = SubDivEdge(Edge());
  if (E == nullptr) throw Exception("TCNSubdivisionFin.GetDerivative - Fin is not on a TCNSubdivisionEdge");
  if (!E->OnBoundary()) throw Exception("TCNSubdivisionFin.GetDerivative - Fin is not on a boundary");
  // The sign is turned at the curve's end, so that at both ends the derivative points into the
  // edge.
  const TMVector D = SubDivSideEdge(E->BoundaryFin()).Position().Derivatives(FU).Qd;
  return IsFin2() ? Mul(D, -1) : D;
}

// Stores in the fin the position with which its vertex counts when Step averages a face. An
// interior vertex counts with its own position, a border vertex with one shifted by the side's
// derivatives.
void TCNSubDivisionFin::CalculateBoundaryVertexSubdivisionPosition(int Iteration) {
  if (Face() == nullptr || Face()->TFace::Boundary()) return;
  auto* V = dynamic_cast<TCNSubdivisionVertex*>(Vertex());
  if (V == nullptr) return;
  const TMVector P = V->Position();
  const double H = std::pow(2.0, -Iteration);
  if (V->FVertexType == vtInternal) {
    FVertexSubdivisionPosition = P;
    return;
  }
  auto* E = SubDivEdge(Edge());
  if (E == nullptr || !E->OnBoundary()) return;
  if (V->FVertexType == vtEdge) {
    // Across leads from V inwards to S, and G is the next border edge beyond V, in the
    // neighbouring face. Both border edges must belong to the same side, or the parameters could
    // not be compared.
    TFin* Across = Next();
    TFin* G = (Across != nullptr && Across->Adjacent() != nullptr) ? Across->Adjacent()->Next() : nullptr;
    auto* GE = G != nullptr ? SubDivEdge(G->Edge()) : nullptr;
    if (GE == nullptr || GE->BoundaryFin() != E->BoundaryFin()) throw Exception(SubDivEdgeTopology);
    const TMVector S = Across->Vertex()->Position();
    const TCNSubDivisionBoundaryVector A = Ft(Adjacent()->Vertex());
    const TCNSubDivisionBoundaryVector B = SubDivFin(G)->Ft(G->Vertex());
    const TCNSubDivisionBoundaryVector C = Ft(V);
    // The position weights add up to 1: 2 - 0.5 - 0.25 - 0.25. On a flat, even grid with S at
    // distance H and unit derivatives towards it, the shifts are -H/2 - H/6 + 2H/3 = 0 and P is
    // unchanged; other derivatives move it.
    TMVector R = Sub(Mul(P, 2), Mul(S, 0.5));
    R = Sub(R, Mul(Add(A.Position, B.Position), 0.25));
    R = Sub(R, Mul(Add(A.Derivative, B.Derivative), H / 12));
    R = Add(R, Mul(C.Derivative, 2 * H / 3));
    FVertexSubdivisionPosition = R;
    // The face across the inner edge has its own fin at V, whose own call returns early, so it
    // gets the value here.
    SubDivFin(Across->Adjacent())->FVertexSubdivisionPosition = R;
    return;
  }
  // A corner: the quadrilateral at it and the next boundary edges along both sides.
  if (Face()->Count() != 4 || Next() == nullptr || Next()->Next() == nullptr || Last() == nullptr)
    throw Exception(SubDivCornerTopology);
  // From V the border runs over b to a one way and over e to g the other, with Q opposite V. Each
  // side therefore needs at least two edges, which holds once the first step has halved it.
  TFin* N1 = Next();
  auto* NE = SubDivEdge(N1->Edge());
  TFin* L = Last()->Adjacent() != nullptr ? Last()->Adjacent()->Last() : nullptr;
  TFin* N2 = N1->Next()->Adjacent() != nullptr ? N1->Next()->Adjacent()->Next() : nullptr;
  auto* LE = L != nullptr ? SubDivEdge(L->Edge()) : nullptr;
  auto* N2E = N2 != nullptr ? SubDivEdge(N2->Edge()) : nullptr;
  if (NE == nullptr || !NE->OnBoundary() || LE == nullptr || LE->BoundaryFin() != E->BoundaryFin() || N2E == nullptr ||
      N2E->BoundaryFin() != NE->BoundaryFin())
    throw Exception(SubDivCornerTopology);
  const TMVector Q = N1->Next()->Vertex()->Position();
  const TCNSubDivisionBoundaryVector b = Ft(Adjacent()->Vertex());
  const TCNSubDivisionBoundaryVector a = SubDivFin(L)->Ft(L->Adjacent()->Vertex());
  const TCNSubDivisionBoundaryVector e = SubDivFin(N1)->Ft(N1->Vertex());
  const TCNSubDivisionBoundaryVector g = SubDivFin(N2)->Ft(N2->Vertex());
  const TCNSubDivisionBoundaryVector c = Ft(V);
  const TCNSubDivisionBoundaryVector d = SubDivFin(N1)->Ft(V);
  // The weights again add up to 1: 2.5 + 0.25 - 2 + 0.25. On a flat grid of spacing H with unit
  // derivatives, the positions shift each coordinate by H/4 - H + H/4 = -H/2 and the derivatives
  // by 29H/48 - 4H/48 - H/48 = H/2, so the corner stays where it is.
  TMVector R = Add(Mul(P, 2.5), Mul(Q, 0.25));
  R = Sub(R, Add(b.Position, e.Position));
  R = Add(R, Mul(Add(a.Position, g.Position), 0.125));
  R = Add(R, Mul(Add(d.Derivative, c.Derivative), 29 * H / 48));
  R = Sub(R, Mul(Add(e.Derivative, b.Derivative), H / 12));
  R = Sub(R, Mul(Add(g.Derivative, a.Derivative), H / 48));
  FVertexSubdivisionPosition = R;
}

// ---------------------------------------------------------------------------------------------
// Faces

void TCNSubDivisionFace::Draw(IGraphics& View) {
  TFin* First = this->First();
  if (First == nullptr) return;
  View.LineStart(First->Position());
  for (auto It = GetEnumerator(); It.MoveNext();) View.LineNext(It.Current()->Next() ? It.Current()->Next()->Position() : First->Position());
  View.LineFinish();
}

void TCNSubDivisionFace::CollectPolygons(TPolygonList& APolygons) const {
  // A face with another number of sides adds nothing and raises nothing.
  if (Count() != 3 && Count() != 4) return;
  auto Polygon = std::make_unique<TPolygon>(Count() == 4 ? ptQuad : ptTri);
  int K = 0;
  for (auto It = GetEnumerator(); It.MoveNext() && K < Polygon->Count(); ++K) Polygon->GetPoint(K)->Assign(It.Current()->Position());
  APolygons.Add(std::move(Polygon));
}

// ---------------------------------------------------------------------------------------------
// The patch

TCNSubDivisionPatch::TCNSubDivisionPatch(TFace* AFace, int AIterations)
    : FFace(AFace),
      FIterations(AIterations > 0 ? std::min(AIterations, CNSubDivisionMaxIterations) : 5),
      FManifold(std::make_unique<TManifold>()) {
  // With these factories the base class's own operations, such as SubDivide and AddVertex, create
  // the subdivision kinds, on which the unchecked casts in Step and Polygons depend. They have to
  // be set before the face is copied.
  FManifold->SetVertexFactory([](TManifold* AM) -> std::unique_ptr<TVertex> { return std::make_unique<TCNSubdivisionVertex>(AM); });
  FManifold->SetEdgeFactory([](TManifold* AM) -> std::unique_ptr<TEdge> { return std::make_unique<TCNSubdivisionEdge>(AM); });
  FManifold->SetFinFactory(
      [](TManifold* AM, TEdge* E) -> std::unique_ptr<TFin> { return std::make_unique<TCNSubDivisionFin>(AM, E); });
  FManifold->SetFaceFactory([](TManifold* AM) -> std::unique_ptr<TFace> { return std::make_unique<TCNSubDivisionFace>(AM); });
}

TCNSubDivisionPatch::~TCNSubDivisionPatch() = default;

void TCNSubDivisionPatch::BuildControlMesh() {
  if (FFace == nullptr) throw Exception("TCNSubDivisionPatch.Generate - No face");
  // The copy makes one edge per side, in loop order from the face's first fin.
  FFace->Assign(*FManifold);
  std::vector<TFin*> Sides;
  for (auto It = FFace->GetEnumerator(); It.MoveNext();) Sides.push_back(It.Current());
  // Sides and edges are paired by index below, so unequal counts would tie edges to the wrong
  // sides.
  if (static_cast<int>(Sides.size()) != FManifold->Edges().Count())
    throw Exception("TCNSubDivisionPatch.Generate - Face loop could not be copied");
  for (size_t K = 0; K < Sides.size(); ++K) {
    auto* Side = dynamic_cast<TCNFin*>(Sides[K]);
    if (Side == nullptr) throw Exception("TCNSubDivisionPatch.Generate - Face side is not a network fin");
    SubDivEdge(FManifold->Edges().GetEdge(static_cast<int>(K)))->AssignFin(Side);
  }
  // A second loop, because each side also reads its neighbours' derivatives, and those sides must
  // have been brought to the range 0 to 2 first.
  for (TEdge* E : FManifold->Edges()) SubDivEdge(E)->GenerateDerivative();
}

void TCNSubDivisionPatch::Generate() {
  BuildControlMesh();
  for (int I = 0; I < FIterations; ++I) Step(I);
}

void TCNSubDivisionPatch::Step(int Iteration) {
  TManifold& M = *FManifold;
  auto Vertex = [](TVertex* V) { return static_cast<TCNSubdivisionVertex*>(V); };
  for (TVertex* V : M.Vertices()) {
    // Step 0 has no quadrilaterals yet and only records the positions. Step 3 passes 2, which
    // makes H 0.25: the parameter length of an edge after a side of length 2 has been halved three
    // times.
    if (Iteration == 0)
      Vertex(V)->FNewPosition = V->Position();
    else
      Vertex(V)->CalculateBoundaryVertexSubdivisionPosition(Iteration - 1);
  }
  for (TEdge* E : M.Edges()) SubDivEdge(E)->FNewVertex = nullptr;

  // Face points.
  for (TFace* F : M.Faces()) {
    if (F->TFace::Boundary() || F->Count() == 0) continue;
    TMVector Sum;
    for (auto It = F->GetEnumerator(); It.MoveNext();) {
      auto* Fin = SubDivFin(It.Current());
      if (Iteration == 0) {
        // In the first step each edge is a whole side, so U = 1 is its middle, and that point is
        // moved by the full derivative there.
        const TCNSubDivisionBoundaryVector B = Fin->Ft(1.0);
        Sum = Add(Sum, Add(B.Position, B.Derivative));
      } else {
        Sum = Add(Sum, Fin->FVertexSubdivisionPosition);
      }
    }
    static_cast<TCNSubDivisionFace*>(F)->FNewVertexPosition = Mul(Sum, 1.0 / F->Count());
  }
  auto FacePoint = [](TFin* AFin) {
    if (AFin == nullptr || AFin->Face() == nullptr) throw Exception("TCNSubDivisionPatch.Generate - Interior edge without two faces");
    return static_cast<TCNSubDivisionFace*>(AFin->Face())->FNewVertexPosition;
  };
  // Edge points.
  for (TEdge* E : M.Edges()) {
    auto* SE = SubDivEdge(E);
    // A border edge point is read from the curve itself, so the border vertices lie on the side
    // and the face points cannot pull them away.
    if (SE->OnBoundary()) {
      SE->FNewVertexPosition = SE->Ft((SubDivFin(E->Fin1())->FU + SubDivFin(E->Fin2())->FU) / 2).Position;
    } else {
      TMVector Sum = Add(E->Fin1()->Position(), E->Fin2()->Position());
      Sum = Add(Sum, Add(FacePoint(E->Fin1()), FacePoint(E->Fin2())));
      SE->FNewVertexPosition = Mul(Sum, 0.25);
    }
  }
  // Vertex points of the interior vertices.
  for (TVertex* V : M.Vertices()) {
    // Border vertices keep the FNewPosition they were given when they were made. Vertices without
    // edges are skipped because N is a divisor below.
    if (Vertex(V)->OnBoundary() || V->Count() == 0) continue;
    TMVector Faces, Edges;
    for (TEdge* E : V->Edges()) {
      Faces = Add(Faces, FacePoint(E->GetFin(V)));
      Edges = Add(Edges, SubDivEdge(E)->FNewVertexPosition);
    }
    // Catmull and Clark's rule, (F + 2 R + (n - 3) P) / n with R the mean of the edge midpoints,
    // written with the mean edge point E = (P + R') / 4 + F / 2 as ((n - 3) P + 4 E - F) / n. At
    // valence 4 it is P / 4 - F / 4 + E; those weights at the centre of a three-sided face kept
    // half of the centre's own lifted position at every step (a sphere's octant bulged by 11 %).
    const double N = V->Count();
    Vertex(V)->FNewPosition = Mul(Add(Mul(V->Position(), N - 3), Sub(Mul(Edges, 4 / N), Mul(Faces, 1 / N))), 1 / N);
  }
  // Split every edge at its edge point.
  for (int K = M.Edges().Count() - 1; K >= 0; --K) {
    auto* E = SubDivEdge(M.Edges().GetEdge(K));
    const TMVector Point = E->FNewVertexPosition;
    const TEdgeSubDivisionResult R = E->SubDivide(Point);
    E->FNewVertex = R.NewVertex;
    // Only the old half remembers the split vertex, so the walk round a face below meets the split
    // of each former edge once.
    if (auto* NE = SubDivEdge(R.NewEdge)) NE->FNewVertex = nullptr;
    Vertex(R.NewVertex)->FNewPosition = Point;
  }
  // Split every face about its face point.
  for (int K = M.Faces().Count() - 1; K >= 0; --K) {
    TFace* F = M.Faces().GetFace(K);
    if (F->TFace::Boundary()) continue;
    std::vector<TVertex*> Splits;
    for (auto It = F->GetEnumerator(); It.MoveNext();)
      if (TVertex* S = SubDivEdge(It.Current()->Edge())->FNewVertex) Splits.push_back(S);
    if (Splits.empty()) continue;
    TVertex* Centre = M.AddVertex(static_cast<TCNSubDivisionFace*>(F)->FNewVertexPosition);
    Vertex(Centre)->FNewPosition = Centre->Position();
    // The centre is first hung on one split vertex. Each later spoke cuts the piece that holds
    // both its ends, found through the edges already at the centre, so a face with four former
    // edges becomes four quadrilaterals.
    F->AddStrut(Centre, Splits[0]);
    for (size_t J = 1; J < Splits.size(); ++J) {
      TFace* Host = nullptr;
      for (TEdge* E : Centre->Edges()) {
        for (TFin* Fin : {E->Fin1(), E->Fin2()})
          if (Fin->Face() != nullptr && Fin->Face()->Contains(Centre) && Fin->Face()->Contains(Splits[J])) Host = Fin->Face();
        if (Host != nullptr) break;
      }
      if (Host == nullptr) throw Exception("TCNSubDivisionPatch.Generate - Face point and edge point share no face");
      Host->Subdivide(Centre, Splits[J]);
    }
  }
  // The vertices move only now, because the face, edge and vertex points above all had to be
  // computed from the old positions.
  for (TVertex* V : M.Vertices()) V->SetPosition(Vertex(V)->FNewPosition);
  for (TEdge* E : M.Edges()) SubDivEdge(E)->FNewVertex = nullptr;
  for (TVertex* V : M.Vertices()) Vertex(V)->CalculateBoundaryVertexSubdivisionPosition(Iteration - 1);
}

std::unique_ptr<TPolygonList> TCNSubDivisionPatch::Polygons() {
  auto List = std::make_unique<TPolygonList>();
  for (TFace* F : FManifold->Faces())
    if (!F->TFace::Boundary()) static_cast<TCNSubDivisionFace*>(F)->CollectPolygons(*List);
  return List;
}

namespace {

// An inner quadrilateral of the mesh, else nullptr.
TFace* SubDivQuad(TFace* AFace) {
  return AFace != nullptr && !AFace->TFace::Boundary() && AFace->Count() == 4 ? AFace : nullptr;
}

// A fin's edge is its face's side from the previous fin's vertex to its own. The cell of fin F has
// the corners F (its origin), F.Next, F.Next.Next and F.Last in loop order; U runs from F to F.Next
// and V from F to F.Last.

// The origin fin of the next cell along U (across the side from F.Next to F.Next.Next); nullptr
// at the border of the mesh.
TFin* SubDivStepU(TFin* AFin) {
  TFin* Across = AFin->Next()->Next()->Adjacent();
  if (Across == nullptr || SubDivQuad(Across->Face()) == nullptr) return nullptr;
  return Across;
}

// The origin fin of the next cell along V (across the side from F.Next.Next to F.Last).
TFin* SubDivStepV(TFin* AFin) {
  // Across sits at F.Next.Next, so the fin before it in its loop is the one at F.Last, the new
  // origin. Along U no such step back is needed, as the adjacent fin already sits at F.Next.
  TFin* Across = AFin->Last()->Adjacent();
  if (Across == nullptr || SubDivQuad(Across->Face()) == nullptr) return nullptr;
  return Across->Last();
}

// A 2 x 2 point mesh of one polygon; a triangle repeats its last corner.
std::unique_ptr<TMesh> SubDivPolygonMesh(const TPolygon& APolygon) {
  auto Mesh = std::make_unique<TMesh>(2, 2);
  Mesh->SetPoint(0, 0, *APolygon.P1());
  Mesh->SetPoint(1, 0, *APolygon.P2());
  Mesh->SetPoint(1, 1, *APolygon.P3());
  Mesh->SetPoint(0, 1, APolygon.Count() == 4 ? *APolygon.P4() : *APolygon.P3());
  return Mesh;
}

} // namespace

std::vector<std::unique_ptr<TMesh>> TCNSubDivisionPatch::Meshes() {
  // The first step makes one quadrilateral at each corner of the face and each later step splits
  // every quadrilateral into four, so every corner of the face (a vertex of two edges) is the
  // origin of a regular grid of M x M cells, and the grids cover the mesh once.
  std::vector<TFin*> Corners;
  int Cells = 0;
  bool Regular = true;
  for (TFace* F : FManifold->Faces()) {
    if (F->TFace::Boundary()) continue;
    ++Cells;
    if (SubDivQuad(F) == nullptr) {
      Regular = false;
      continue;
    }
    // A corner of the face has just its two border edges, while a vertex along a side also has an
    // edge leading inwards.
    for (TFin* Fin : F->Fins())
      if (Fin->Vertex() != nullptr && Fin->Vertex()->Count() == 2) Corners.push_back(Fin);
  }
  int M = 0;
  while (M * M * static_cast<int>(Corners.size()) < Cells) ++M;
  // Four corners after five steps have 1024 cells, so M is 16 and 4 * 256 matches exactly. A count
  // that does not match sends the mesh to the polygon fallback below.
  Regular = Regular && !Corners.empty() && M * M * static_cast<int>(Corners.size()) == Cells;
  std::vector<std::unique_ptr<TMesh>> Result;
  std::set<const TFace*> Visited;
  for (size_t C = 0; Regular && C < Corners.size(); ++C) {
    auto Mesh = std::make_unique<TMesh>(M + 1, M + 1);
    TFin* Row = Corners[C];
    for (int J = 0; Regular && J < M; ++J) {
      TFin* Cell = Row;
      for (int I = 0; Regular && I < M; ++I) {
        // Meeting a cell twice means the walk has left its grid. With the count already matched, a
        // walk without repeats has covered every cell.
        if (!Visited.insert(Cell->Face()).second) {
          Regular = false;
          break;
        }
        Mesh->SetPoint(I, J, TRPoint(Cell->Position()));
        Mesh->SetPoint(I + 1, J, TRPoint(Cell->Next()->Position()));
        Mesh->SetPoint(I + 1, J + 1, TRPoint(Cell->Next()->Next()->Position()));
        Mesh->SetPoint(I, J + 1, TRPoint(Cell->Last()->Position()));
        // There is no step after the last cell of a row, since the next cell would lie outside
        // this corner's grid.
        if (I + 1 < M && (Cell = SubDivStepU(Cell)) == nullptr) Regular = false;
      }
      if (Regular && J + 1 < M && (Row = SubDivStepV(Row)) == nullptr) Regular = false;
    }
    Result.push_back(std::move(Mesh));
  }
  // One irregular grid discards those already built, so that the result is never a mixture of
  // grids and single polygons.
  if (Regular) return Result;
  Result.clear();
  const std::unique_ptr<TPolygonList> List = Polygons();
  for (int I = 0; I < List->Count(); ++I) Result.push_back(SubDivPolygonMesh(*List->GetPolygon(I)));
  return Result;
}

void TCNSubDivisionPatch::SurfaceMesh(TPolylineList& APolylines) {
  // Each edge gives the straight line between its ends, border edges included, so the lines show
  // the mesh and not the side curves.
  for (TEdge* E : FManifold->Edges()) {
    auto Line = std::make_unique<TPolyline>();
    Line->Add(E->Fin1()->Position());
    Line->Add(E->Fin2()->Position());
    APolylines.Add(std::move(Line));
  }
}

void TCNSubDivisionPatch::Draw(IGraphics& View) {
  for (TFace* F : FManifold->Faces()) F->Draw(View);
}

} // namespace hulvane
