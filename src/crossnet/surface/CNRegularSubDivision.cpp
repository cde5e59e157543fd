/*
 * Works in two phases: all geometry is computed first, and only then is the manifold cut. Run
 * passes over the sides several times because P0 changes between passes: the mean of the split
 * points sets the spoke lengths, then the mean of the Q points becomes the centre. After that the
 * centre vertex is added, and each side is split and joined to it. The side objects read P0 and
 * the centre through their owner. Exceptions end in SubDivide, which returns true for failure and
 * leaves the cuts already made.
 */
#include "crossnet/surface/CNRegularSubDivision.h"

#include <cmath>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/surface/CNCrossBoundaryTangent.h"
#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSpline.h"
#include "kernel/Curve.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

using namespace vecmath;

TCNEdge& RegularSideEdge(const TFin* AFin) {
  auto* E = dynamic_cast<TCNEdge*>(AFin->Edge());
  if (E == nullptr) throw Exception("TCNRegularSubDivision - Side is not a network edge");
  return *E;
}

TMVector RegularFinDerivative(const TFin* AFin) {
  const auto* F = dynamic_cast<const TCNFin*>(AFin);
  if (F == nullptr) throw Exception("TCNRegularSubDivision - Fin is not a network fin");
  return F->Derivative();
}

TMVector RegularMean(const std::vector<TMVector>& APoints) {
  TMVector Sum;
  for (const TMVector& P : APoints) Sum = Add(Sum, P);
  return APoints.empty() ? Sum : Mul(Sum, 1.0 / static_cast<double>(APoints.size()));
}

} // namespace

TCNRegularSubDivisionEdge::TCNRegularSubDivisionEdge(TFin* AFin, TCNRegularSubDivision* ASubDivision)
    : FSubdivision(ASubDivision), FFin(AFin) {}

// Walks the side's polyline to half its length L. With pieces of length 1 and 3, L is 4: the first
// piece ends at a quarter of L and is passed over, the second gives Share = (2 - 1) / 3, so P3
// lies a third of the way along it and SubDivisionEdgeT a third of the way between the R values of
// its ends.
void TCNRegularSubDivisionEdge::FindEdgeSubDivisionPoint() {
  TCNEdge& E = RegularSideEdge(FFin);
  TPolyline Polyline;
  E.Position().BuildRepresentation(Polyline, 0);
  if (Polyline.Count() < 2) throw Exception("TCNRegularSubDivisionEdge.FindEdgeSubDivisionPoint - Edge has no geometry");
  double L = 0;
  for (int I = 1; I < Polyline.Count(); ++I)
    L += Len(Sub(Vec(*Polyline.GetPoint(I)), Vec(*Polyline.GetPoint(I - 1))));
  if (!(L > 0)) throw Exception("TCNRegularSubDivisionEdge.FindEdgeSubDivisionPoint - Edge has no length");
  double C = 0;
  for (int I = 1; I < Polyline.Count(); ++I) {
    const TRPoint& A = *Polyline.GetPoint(I - 1);
    const TRPoint& B = *Polyline.GetPoint(I);
    const double S = Len(Sub(Vec(B), Vec(A)));
    // Demanding S > 0 passes over repeated points, which would make Share divide by zero.
    if (C / L <= 0.5 && 0.5 <= (C + S) / L && S > 0) {
      const double Share = (L / 2 - C) / S;
      P3 = Add(Vec(A), Mul(Sub(Vec(B), Vec(A)), Share));
      SubDivisionEdgeT = (1 - Share) * A.R + Share * B.R;
      break;
    }
    C += S;
  }
  SubDivisionTangentT = 0.5;
  SubDivisionBead = E.CNCurve() != nullptr ? E.CNCurve()->F(P3) : NullBeadAddress;
}

// Has to run before any side is split, because it takes the derivatives at the side's two ends
// from the neighbouring fins.
void TCNRegularSubDivisionEdge::FindQPoint() {
  TCNEdge& E = RegularSideEdge(FFin);
  if (FFin->Last() == nullptr || FFin->Next() == nullptr || FFin->Next()->Adjacent() == nullptr)
    throw Exception("TCNRegularSubDivisionEdge.FindQPoint - Broken face loop");
  const TMVector A = RegularFinDerivative(FFin->Last());
  const TMVector B = RegularFinDerivative(FFin->Next()->Adjacent());
  TCNBSpline& Geometry = E.Position();
  TBSpline& Tangent = static_cast<TCNFin*>(FFin)->TangentCurve().BSpline();
  if (Tangent.Count() < 1) throw Exception("TCNRegularSubDivisionEdge.FindQPoint - Side has no tangent curve");
  const TMVector DStart = Geometry.Derivatives(Geometry.MinT()).Qd;
  const TMVector DEnd = Geometry.Derivatives(Geometry.MaxT()).Qd;
  const TMVector XFirst = ControlPoint(Tangent, 0);
  const TMVector XLast = ControlPoint(Tangent, Tangent.Count() - 1);
  // Fin1 sits at the curve's start, so for it the loop runs against the curve and the ends are
  // swapped: S is where the loop enters the side, E where it leaves.
  const bool First = FFin->IsFin1();
  const TMVector DS = First ? DEnd : DStart, DE = First ? DStart : DEnd;
  const TMVector XS = First ? XLast : XFirst, XE = First ? XFirst : XLast;
  const double T = SubDivisionTangentT;
  double AlphaS = 0, BetaS = 0, AlphaE = 0, BetaE = 0;
  TMVector Direction;
  // A true return means the equation could not be solved, and the end derivatives are then simply
  // blended. Otherwise each is written as Alpha times the cross tangent plus Beta times the curve
  // derivative, and the blended factors are applied to both vectors at the split point.
  if (Solve3DPlaneEquation(XS, DS, A, AlphaS, BetaS, false) || Solve3DPlaneEquation(XE, DE, B, AlphaE, BetaE, false)) {
    Direction = Add(Mul(A, 1 - T), Mul(B, T));
  } else {
    const TMVector X = Tangent.Count() >= 2 ? Vec(*Tangent.Ft(Tangent.MinT() + T * (Tangent.MaxT() - Tangent.MinT())))
                                            : XFirst;
    const TMVector D = Geometry.Derivatives(SubDivisionEdgeT).Qd;
    Direction = Add(Mul(X, (1 - T) * AlphaS + T * AlphaE), Mul(D, (1 - T) * BetaS + T * BetaE));
  }
  // A straight, evenly spaced cubic has its inner control point at a third of the length. Q comes
  // from solving P2 = (2 Q + P3) / 3; with P3 at 0 and P2 at 2, Q is 3.
  const double H = Len(Sub(P3, FSubdivision->P0));
  P2 = Add(P3, Mul(Unit(Direction), H / 3));
  Q = Mul(Sub(Mul(P2, 3), P3), 0.5);
}

// The other half of the degree raising. It needs the final P0, so Run calls it after averaging the
// Q points.
void TCNRegularSubDivisionEdge::FindP1Point() { P1 = Mul(Add(Mul(Q, 2), FSubdivision->P0), 1.0 / 3); }

void TCNRegularSubDivisionEdge::SubDivideEdge() {
  TCNEdge& E = RegularSideEdge(FFin);
  TFace* Face = FFin->Face();
  TEdgeSubDivisionResult R;
  if (E.BezierEdgeShape())
    R = E.SubDivide(SubDivisionEdgeT);
  else if (E.CNCurve() != nullptr && IsValidBeadAddress(SubDivisionBead))
    R = E.SubDivide(SubDivisionBead);
  else
    R = E.SubDivide(P3);
  if (R.NewVertex == nullptr) throw Exception("TCNRegularSubDivisionEdge.SubDivideEdge - Edge could not be split");
  // Looks up the fin that sits at the new vertex in the same face, because SubDivideFace takes the
  // spoke's end from the fin's vertex.
  for (TEdge* At : R.NewVertex->Edges()) {
    TFin* F = At->GetFin(R.NewVertex);
    if (F != nullptr && F->Face() == Face) {
      FFin = F;
      return;
    }
  }
  throw Exception("TCNRegularSubDivisionEdge.SubDivideEdge - No face at the split vertex");
}

void TCNRegularSubDivisionEdge::SubDivideFace() {
  SubDivideEdge();
  TVertex* Centre = FSubdivision->Centre();
  // Earlier spokes may have cut the original face and left this side in a new one, so the face is
  // read from the fin.
  TFace* Face = FFin->Face();
  if (Face == nullptr) throw Exception("TCNRegularSubDivisionEdge.SubDivideFace - Fin has no face");
  // The first spoke hangs in the face as a strut and divides nothing; each later one cuts off a
  // face, so n sides give n faces.
  TEdge* Spoke = Centre->Count() == 0 ? Face->AddStrut(Centre, FFin) : Face->Subdivide(Centre, FFin->Vertex()).NewEdge;
  FEdge = dynamic_cast<TCNEdge*>(Spoke);
  if (FEdge == nullptr) throw Exception("TCNRegularSubDivisionEdge.SubDivideFace - Spoke is not a network edge");
  TBSpline& Geometry = FEdge->Position().BSpline();
  Geometry.Clear();
  Geometry.SetKnotType(ktOpen);
  Geometry.SetOrder(4);
  for (const TMVector& P : {FSubdivision->P0, P1, P2, P3}) Geometry.Add(P);
  Geometry.CalcKnot();
}

void TCNRegularSubDivisionEdge::GenerateTangents() {
  if (FEdge != nullptr) SetEdgeTangentCurves(*FEdge);
}

void TCNRegularSubDivisionEdge::Draw(IGraphics& View) {
  RegularSideEdge(FFin).Draw(View);
  View.Line(P3, P2);
  View.Line(P2, P1);
  View.Line(P1, FSubdivision->P0);
  if (FEdge != nullptr) FEdge->Draw(View);
}

TCNRegularSubDivision::TCNRegularSubDivision(TFace* AFace) : FFace(AFace) {}

TCNRegularSubDivision::~TCNRegularSubDivision() = default;

void TCNRegularSubDivision::Run() {
  FFace->Validate();
  FEdges.clear();
  for (auto It = FFace->GetEnumerator(); It.MoveNext();)
    FEdges.push_back(std::make_unique<TCNRegularSubDivisionEdge>(It.Current(), this));
  std::vector<TMVector> Points;
  for (auto& E : FEdges) {
    E->FindEdgeSubDivisionPoint();
    Points.push_back(E->P3);
  }
  P0 = RegularMean(Points);
  Points.clear();
  for (auto& E : FEdges) {
    E->FindQPoint();
    Points.push_back(E->Q);
  }
  P0 = RegularMean(Points);
  for (auto& E : FEdges) E->FindP1Point();
  if (Count() > 4) {
    TRPoints Inner;
    for (auto& E : FEdges) Inner.Add(std::make_unique<TRPoint>(E->P1));
    TMPlane Plane;
    LeastSquaresPlane(Inner, fitOrthogonal, Plane);
    for (auto& E : FEdges) E->P1 = ProjectPointOntoPlane(Plane, E->P1);
    P0 = RegularMean(Points);
  }
  FFace->Validate();
  TManifold* M = FFace->Manifold();
  if (M == nullptr) throw Exception("TCNRegularSubDivision.SubDivide - Face has no manifold");
  FCentre = M->AddVertex(P0);
  for (auto& E : FEdges) E->SubDivideFace();
  // A separate pass, so that every spoke has its geometry before any tangent curve is set.
  for (auto& E : FEdges) E->GenerateTangents();
}

bool TCNRegularSubDivision::SubDivide(TFace* AFace) {
  FFace = AFace;
  if (FFace == nullptr) return true;
  try {
    Run();
  } catch (const std::exception&) {
    return true;
  }
  return false;
}

void TCNRegularSubDivision::Draw(IGraphics& View) {
  for (auto& E : FEdges) E->Draw(View);
  if (FFace != nullptr && FFace->Manifold() != nullptr) {
    for (TEdge* E : FFace->Manifold()->Edges()) E->Draw(View);
    for (TFace* F : FFace->Manifold()->Faces()) F->DrawPolygon(View);
  }
}

bool SubDivideRegular(TFace& AFace) {
  TCNRegularSubDivision SubDivision(&AFace);
  return SubDivision.SubDivide(&AFace);
}

} // namespace hulvane
