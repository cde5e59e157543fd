#include "crossnet/surface/CNCrossBoundaryTangent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/CrossnetSegments.h"
#include "crossnet/network/Manifold.h"
#include "foundation/Formatting.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtColors.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineInterpolation.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

using namespace vecmath;

constexpr double CBTZeroLength = 1e-30;

TMVector CBTNeg(const TMVector& A) { return Mul(A, -1); }

bool CBTSame(const TMVector& A, const TMVector& B) {
  return std::fabs(A.X - B.X) <= 1e-4 && std::fabs(A.Y - B.Y) <= 1e-4 && std::fabs(A.Z - B.Z) <= 1e-4;
}

// n turned to lie within 90 degrees of r.
TMVector CBTOrient(const TMVector& N, const TMVector& R) {
  return Len(Add(N, R)) < std::numbers::sqrt2 ? CBTNeg(N) : N;
}

double CBTAngle(const TMVector& A, const TMVector& B) {
  const double LA = Len(A), LB = Len(B);
  if (!(LA > 0) || !(LB > 0)) return 0;
  return std::acos(std::clamp(Dot(A, B) / (LA * LB), -1.0, 1.0));
}

TMVector CBTFinTangent(const TFin* F) { return F ? F->Tangent() : TMVector{}; }

// The edge's derivative leaving AFin's vertex, made unit.
TMVector CBTFinDerivative(const TFin* F) {
  if (!F) return {};
  if (const auto* CN = dynamic_cast<const TCNFin*>(F)) return Unit(CN->Derivative());
  return F->Tangent();
}

const TFin* CBTNextAdjacent(const TFin* F) { return F && F->Next() ? F->Next()->Adjacent() : nullptr; }

TCNCurve* CBTCurveOf(const TEdge* E) {
  const auto* CN = dynamic_cast<const TCNEdge*>(E);
  return CN ? CN->CNCurve() : nullptr;
}

// The edge lies on a body span of its curve: a segment of two knuckles level along X.
bool CBTOnBodySpan(TCNEdge* AEdge) {
  TCNCurve* Curve = AEdge->CNCurve();
  if (!Curve || !Curve->CurveOptions().Contains(coBodySpans)) return false;
  const int Index = AEdge->Bead1().SegmentIndex;
  TCNSegments& Segments = Curve->Segments();
  if (Index < 0 || Index >= Segments.Count()) return false;
  TCNSegment* S = Segments.GetSegment(Index);
  if (S->Count() != 2 || S->First()->State() != psKnuckle || S->Last()->State() != psKnuckle) return false;
  const TMVector A = S->First()->Position(), B = S->Last()->Position();
  return std::fabs(A.Y - B.Y) <= 1e-6 && std::fabs(A.Z - B.Z) <= 1e-6 && std::fabs(A.X - B.X) > 1e-6;
}

bool CBTOnKnuckleCurve(const TFin* F) {
  const TCNCurve* C = F ? CBTCurveOf(F->Edge()) : nullptr;
  return C && C->RibbonTangentType() == rtcKnuckle;
}

void CBTLine(TBSpline& Curve, const TMVector& A, const TMVector& B) {
  Curve.Clear();
  Curve.SetKnotType(ktOpen);
  Curve.SetOrder(2);
  Curve.Add(A);
  Curve.Add(B);
  Curve.CalcKnot();
}

bool CBTPlaneTypes(TCNRibbonTangentType T) {
  return T == rtcX || T == rtcY || T == rtcZ || T == rtcNormalToCurve || T == rtcTangentialToCurve;
}

// Some other curve runs smoothly through the vertex: two of its edges meet there in one line.
bool CBTSmoothCurveThrough(TVertex* AVertex, const TCNCurve* AOwn) {
  std::vector<const TFin*> Fins;
  for (TEdge* E : AVertex->Edges()) {
    const TCNCurve* C = CBTCurveOf(E);
    if (C != nullptr && C != AOwn) Fins.push_back(E->GetFin(AVertex));
  }
  for (size_t i = 0; i < Fins.size(); ++i)
    for (size_t j = i + 1; j < Fins.size(); ++j)
      if (CBTCurveOf(Fins[i]->Edge()) == CBTCurveOf(Fins[j]->Edge()) && CBTSame(Fins[i]->Tangent(), CBTNeg(Fins[j]->Tangent())))
        return true;
  return false;
}

} // namespace

TMVector ChooseCrossTangent(const TMVector& I, const TMVector& P, double ALimit) {
  return std::fabs(CBTAngle(I, P)) <= ALimit ? P : I;
}

// ---------------------------------------------------------------------------------------------
// TCNCrossBoundaryVertex

TCNCrossBoundaryVertex::TCNCrossBoundaryVertex(TCNEdge* ALastEdge, TVertex* AVertex, TCNEdge* ANextEdge,
                                               TCNCrossBoundaryTangent* ACrossBoundaryTangent)
    : FCrossBoundaryTangent(ACrossBoundaryTangent), FLastEdge(ALastEdge), FNextEdge(ANextEdge), FVertex(AVertex) {
  FVertexNormal = CalculateVertexNormal();
  if (FLastEdge && FNextEdge) {
    // A body span runs straight along X from the section, where the curve's pieces beside it
    // leave the section as they did before the body was put in: the curve turns a little
    // there (0.7 degrees at the small ship's deck). Taken for a knuckle, it cut the curve's field
    // in two and changed the directions across the curve all along the hull's ends.
    FBodyJoint = CBTOnBodySpan(FLastEdge) || CBTOnBodySpan(FNextEdge);
    FKnuckled = !FBodyJoint && !CBTSame(FNextEdge->Fin1()->Tangent(), CBTNeg(FLastEdge->Fin2()->Tangent()));
  }
  if (FLastEdge && !FNextEdge)
    FEndKnuckled = CBTOnKnuckleCurve(FLastEdge->Fin2()->Next()) || CBTOnKnuckleCurve(FLastEdge->Fin1()->Last());
  else if (FNextEdge && !FLastEdge)
    FEndKnuckled = CBTOnKnuckleCurve(FNextEdge->Fin2()->Last()) || CBTOnKnuckleCurve(FNextEdge->Fin1()->Next());
  TCNCurve* Curve = FCrossBoundaryTangent->Curve();
  if (Curve && Curve->RibbonTangentType() == rtcKnuckle) {
    FCrossKnuckled = true;
  } else if (FLastEdge && FNextEdge &&
             (FLastEdge->Fin1()->Last() == FNextEdge->Fin1() || FLastEdge->Fin1()->Next() == FNextEdge->Fin1() ||
              FLastEdge->Fin2()->Next() == FNextEdge->Fin2() || FLastEdge->Fin2()->Last() == FNextEdge->Fin2())) {
    FCrossKnuckled = false;
  } else if ((!FLastEdge || !FNextEdge) && CBTSmoothCurveThrough(FVertex, Curve)) {
    // A curve ending on another that runs on smoothly ends inside the surface: both sides share
    // one tangent plane there, not each the plane of its own neighbouring curve (which would
    // crease the surface all along this curve).
    FCrossKnuckled = false;
  } else {
    const TMVector N1 = GetContinuousNormal1();
    const bool Failed1 = FNormalFailed[0];
    const TMVector N2 = GetContinuousNormal2();
    // At the end of the curve a side whose neighbour runs on nearly in line with it spans no plane
    // of its own and stands in with the vertex normal, the mean of every face's plane there, which
    // matches the other side's plane only where the faces lie flat together. The end is a crease
    // on that side whether the neighbour turns a little there or runs on exactly straight: by the
    // normals alone, a keel turning by a degree onto the next curve was a crease and one running
    // on straight was not, so that a body put in before the stem, whose keel runs straight into
    // it, changed the stem's directions all along it.
    const bool InLine = FNormalInLine[0] != FNormalInLine[1];
    FCrossKnuckled = !Failed1 && !FNormalFailed[1] && (InLine || !CBTSame(N1, N2));
  }
  for (TEdge* E : FVertex->Edges()) {
    TCNCurve* C = CBTCurveOf(E);
    if (!C || (C != Curve && C->RibbonTangentType() != rtcNone)) FInterpolationBreak = true;
  }
  if (FKnuckled) ComputeKnuckled();
  else if (FCrossKnuckled) ComputeCrossKnuckled();
  else ComputeContinuous();
}

bool TCNCrossBoundaryVertex::Failed() const { return FCrossBoundaryTangent->Failed(); }

void TCNCrossBoundaryVertex::SetFailed(bool Value) { FCrossBoundaryTangent->SetFailed(Value); }

bool TCNCrossBoundaryVertex::HasEdgeOn1() const {
  return !(FLastEdge && FNextEdge && FLastEdge->Fin1()->Last() == FNextEdge->Fin1());
}

bool TCNCrossBoundaryVertex::HasEdgeOn2() const {
  return !(FLastEdge && FNextEdge && FLastEdge->Fin2()->Next() == FNextEdge->Fin2());
}

TMVector TCNCrossBoundaryVertex::CurveDirection() const {
  if (FNextEdge) return FNextEdge->Fin1()->Tangent();
  if (FLastEdge) return CBTNeg(FLastEdge->Fin2()->Tangent());
  return {};
}

const TFin* TCNCrossBoundaryVertex::Neighbour1Last() const { return FLastEdge ? FLastEdge->Fin1()->Last() : nullptr; }
const TFin* TCNCrossBoundaryVertex::Neighbour1Next() const { return FNextEdge ? CBTNextAdjacent(FNextEdge->Fin1()) : nullptr; }
const TFin* TCNCrossBoundaryVertex::Neighbour2Last() const { return FLastEdge ? CBTNextAdjacent(FLastEdge->Fin2()) : nullptr; }
const TFin* TCNCrossBoundaryVertex::Neighbour2Next() const { return FNextEdge ? FNextEdge->Fin2()->Last() : nullptr; }

TMVector TCNCrossBoundaryVertex::CalculateVertexNormal() const {
  const int N = FVertex->Count();
  if (N < 2) return {};
  TMVector Sum;
  TEdge* E = FVertex->FirstEdge();
  const int Pairs = N == 2 ? 1 : N;
  for (int i = 0; i < Pairs && E; ++i) {
    TEdge* F = FVertex->Next(E);
    if (!F) break;
    const TMVector C = Cross(E->GetFin(FVertex)->Tangent(), F->GetFin(FVertex)->Tangent());
    if (Len(C) > 1e-4) Sum = Add(Sum, Unit(C));
    E = F;
  }
  TMVector Normal = Unit(Sum);
  if (N == 2) {
    TEdge* First = FVertex->FirstEdge();
    TFace* A = First->Fin1()->Face();
    TFace* B = First->Fin2()->Face();
    TFace* Face = A;
    if (!A || (B && (B->Count() < A->Count() || (B->Count() == A->Count() && B->Index() < A->Index())))) Face = B;
    if (Face && Face->Count() > 0) {
      TMVector Sum2;
      const TMVector V = FVertex->Position();
      for (TFin* Fin : Face->Fins()) {
        const TFin* Next = Fin->Next();
        if (!Next) continue;
        Sum2 = Add(Sum2, Unit(Cross(Unit(Sub(Fin->Position(), V)), Unit(Sub(Next->Position(), V)))));
      }
      if (Len(Sum2) > CBTZeroLength) {
        const TMVector F = Unit(Sum2);
        if (Len(Add(F, Normal)) > std::numbers::sqrt2) Normal = CBTNeg(Normal);
      }
    }
  }
  return Normal;
}

std::vector<TMVector> TCNCrossBoundaryVertex::SideTangents(int ASide) const {
  std::vector<TMVector> Result;
  if (!FLastEdge || !FNextEdge) return Result;
  const TFin* G = ASide == 1 ? FNextEdge->Fin1() : FLastEdge->Fin2();
  const TEdge* Stop = ASide == 1 ? static_cast<TEdge*>(FLastEdge) : static_cast<TEdge*>(FNextEdge);
  // Every edge at the vertex is met at most once on the way round.
  for (int Guard = FVertex->Count() + 1; Guard > 0; --Guard) {
    G = CBTNextAdjacent(G);
    if (!G || G->Edge() == Stop) break;
    Result.push_back(G->Tangent());
  }
  return Result;
}

bool TCNCrossBoundaryVertex::EndNeighbourSpansPlane(const TFin* ANeighbour) const {
  return ANeighbour != nullptr &&
         std::fabs(Dot(Unit(CurveDirection()), Unit(ANeighbour->Tangent()))) < std::cos(15 * std::numbers::pi / 180);
}

TMVector TCNCrossBoundaryVertex::EndFallbackNormal(const TFin* ANeighbour) const {
  if (EndNeighbourSpansPlane(ANeighbour))
    return CBTOrient(Unit(Cross(CurveDirection(), ANeighbour->Tangent())), FVertexNormal);
  return FVertexNormal;
}

TMVector TCNCrossBoundaryVertex::ContinuousNormal(int ASide) {
  const size_t Slot = static_cast<size_t>(ASide - 1);
  if (FNormalDone[Slot]) return FNormal[Slot];
  FNormalDone[Slot] = true;
  TMVector& Result = FNormal[Slot];
  if (!FLastEdge || !FNextEdge) {
    const TFin* Neighbour = !FLastEdge ? (ASide == 1 ? Neighbour1Next() : Neighbour2Next())
                                       : (ASide == 1 ? Neighbour1Last() : Neighbour2Last());
    FNormalInLine[Slot] = Neighbour != nullptr && !EndNeighbourSpansPlane(Neighbour);
    return Result = EndFallbackNormal(Neighbour);
  }
  const std::string Routine = ASide == 1 ? "GetContinuousNormal1" : "GetContinuousNormal2";
  const TMVector V = FVertex->Position();
  auto Fatal = [&](const std::string& Text) {
    Report("Fatal Error (TCNCrossBoundaryVertex." + Routine + ") - " + Text);
    FNormalFailed[Slot] = true;
    SetFailed(true);
    return Result = TMVector{};
  };
  auto NoEdges = [&](int Side) {
    return Fatal(Format("Cannot calculate normal on side%d of vertex (%0.3f, %0.3f, %0.3f), there are no edges", Side,
                        V.X, V.Y, V.Z));
  };
  auto Empty = [&](int Side) {
    return Side == 1 ? CBTNextAdjacent(FNextEdge->Fin1()) && CBTNextAdjacent(FNextEdge->Fin1())->Edge() == FLastEdge
                     : CBTNextAdjacent(FLastEdge->Fin2()) && CBTNextAdjacent(FLastEdge->Fin2())->Edge() == FNextEdge;
  };
  const TMVector D = CurveDirection();
  const double Limit = std::cos(5 * std::numbers::pi / 180);
  auto Best = [&](int Side, TMVector& T) {
    double Smallest = Limit;
    bool Found = false;
    for (const TMVector& Candidate : SideTangents(Side)) {
      const double C = std::fabs(Dot(D, Candidate));
      if (C < Smallest) {
        Smallest = C;
        T = Candidate;
        Found = true;
      }
    }
    return Found;
  };
  const int Other = 3 - ASide;
  if (Empty(ASide)) return NoEdges(ASide);
  TMVector T;
  if (Best(ASide, T)) return Result = ASide == 1 ? Unit(Cross(D, T)) : Unit(Cross(T, D));
  if (Empty(Other)) return NoEdges(Other);
  if (Best(Other, T)) return Result = ASide == 1 ? Unit(Cross(T, D)) : Unit(Cross(D, T));
  return Fatal("Edge not found to create normal");
}

TMVector TCNCrossBoundaryVertex::GetContinuousNormal1() { return ContinuousNormal(1); }

TMVector TCNCrossBoundaryVertex::GetContinuousNormal2() { return ContinuousNormal(2); }

TMVector TCNCrossBoundaryVertex::Oriented(const TMVector& N) const { return CBTOrient(N, FVertexNormal); }

TMVector TCNCrossBoundaryVertex::RibbonNormal() const {
  TCNCurve* Curve = FCrossBoundaryTangent->Curve();
  if (Curve && CBTPlaneTypes(Curve->RibbonTangentType())) {
    // At the first vertex there is no last edge: the next edge's first bead stands at the vertex.
    const TCNBeadAddress Bead = FLastEdge ? FLastEdge->Bead2() : FNextEdge ? FNextEdge->Bead1() : NullBeadAddress;
    if (IsValidBeadAddress(Bead)) return Curve->RibbonTangent(Bead).Plane.Normal;
  }
  std::vector<const TCNCurve*> Tried{Curve};
  const TFin* AfterLast = FLastEdge ? FLastEdge->Fin2()->Next() : nullptr;
  const TFin* AfterNext = FNextEdge ? FNextEdge->Fin1()->Next() : nullptr;
  for (const TFin* Fin : {AfterLast, Neighbour1Last(), Neighbour2Next(), AfterNext}) {
    const auto* Edge = Fin ? dynamic_cast<const TCNEdge*>(Fin->Edge()) : nullptr;
    TCNCurve* C = Edge ? Edge->CNCurve() : nullptr;
    if (!C || std::find(Tried.begin(), Tried.end(), C) != Tried.end()) continue;
    Tried.push_back(C);
    if (!CBTPlaneTypes(C->RibbonTangentType())) continue;
    const TCNBeadAddress Bead = Edge->Fin1()->Vertex() == FVertex ? Edge->Bead1() : Edge->Bead2();
    if (IsValidBeadAddress(Bead)) return C->RibbonTangent(Bead).Plane.Normal;
  }
  return {};
}

TMVector TCNCrossBoundaryVertex::SmoothNormal() const {
  const TMVector D = CurveDirection();
  double Smallest = std::cos(5 * std::numbers::pi / 180);
  TMVector N;
  bool Found = false;
  for (TEdge* E : FVertex->Edges()) {
    if (E == FLastEdge || E == FNextEdge) continue;
    const TMVector T = E->GetFin(FVertex)->Tangent();
    const double C = std::fabs(Dot(D, T));
    if (C < Smallest) {
      Smallest = C;
      N = Unit(Cross(T, D));
      Found = true;
    }
  }
  if (!Found) N = Unit(RibbonNormal());
  return Len(N) > CBTZeroLength ? Oriented(N) : TMVector{};
}

void TCNCrossBoundaryVertex::Report(const std::string& AText) const {
  FCrossBoundaryTangent->Report(AText, FVertex->Position());
}

void TCNCrossBoundaryVertex::CheckSmoothTangentPlane(const TMVector& N) {
  const TMVector V = FVertex->Position();
  TCNCurve* Curve = FCrossBoundaryTangent->Curve();
  const std::string Name = Curve ? Curve->Name() : std::string();
  for (TEdge* E : FVertex->Edges())
    if (std::fabs(Dot(N, E->GetFin(FVertex)->Tangent())) > 1e-4)
      Report(Format("Non-continuous tangent plane at Vertex %d (%10.3f, %10.3f, %10.3f) on Side 2 of %s", FVertex->Index(),
                    V.X, V.Y, V.Z, Name.c_str()));
}

void TCNCrossBoundaryVertex::CheckCrossKnuckledTangentPlane() {
  if (!FLastEdge || !FNextEdge) return;
  const TMVector V = FVertex->Position();
  TCNCurve* Curve = FCrossBoundaryTangent->Curve();
  const std::string Name = Curve ? Curve->Name() : std::string();
  for (const int Side : {1, 2}) {
    if (Side == 1 ? !HasEdgeOn1() : !HasEdgeOn2()) continue;
    const TMVector N = ContinuousNormal(Side);
    if (FNormalFailed[static_cast<size_t>(Side - 1)]) return;
    // Side 1 is walked from the next edge up to the last, side 2 the other way round; both
    // include the curve's own edges.
    std::vector<TMVector> Tangents{(Side == 1 ? FNextEdge : FLastEdge)->GetFin(FVertex)->Tangent()};
    for (const TMVector& T : SideTangents(Side)) Tangents.push_back(T);
    Tangents.push_back((Side == 1 ? FLastEdge : FNextEdge)->GetFin(FVertex)->Tangent());
    for (const TMVector& T : Tangents)
      if (std::fabs(Dot(N, T)) > 1e-4)
        Report(Format("Non-continuous tangent plane at Vertex %d (%0.3f, %0.3f, %0.3f) on Side %d of %s", FVertex->Index(),
                      V.X, V.Y, V.Z, Side, Name.c_str()));
  }
}

void TCNCrossBoundaryVertex::ComputeKnuckled() {
  const TMVector ULast = CBTNeg(FLastEdge->Fin2()->Tangent());
  const TMVector UNext = FNextEdge->Fin1()->Tangent();
  auto Direction = [](const TMVector& U, const TFin* Neighbour) {
    const TMVector T = CBTFinTangent(Neighbour);
    const TMVector I = Unit(Sub(T, Mul(U, Dot(T, U))));
    return ChooseCrossTangent(I, T, std::numbers::pi / 3);
  };
  FTangent1Last = Direction(ULast, Neighbour1Last());
  FTangent1Next = Direction(UNext, Neighbour1Next());
  FTangent2Last = Direction(ULast, Neighbour2Last());
  FTangent2Next = Direction(UNext, Neighbour2Next());
}

void TCNCrossBoundaryVertex::ComputeCrossKnuckled() {
  CheckCrossKnuckledTangentPlane();
  const TMVector D = CurveDirection();
  auto Direction = [&](int Side) {
    const TMVector U = Side == 1 ? CBTNeg(D) : D;
    const TMVector I = Unit(Cross(U, ContinuousNormal(Side)));
    TMVector Sum;
    const std::array<const TFin*, 2> Neighbours =
        Side == 1 ? std::array<const TFin*, 2>{Neighbour1Last(), Neighbour1Next()}
                  : std::array<const TFin*, 2>{Neighbour2Last(), Neighbour2Next()};
    for (const TFin* F : Neighbours)
      if (F) Sum = Add(Sum, F->Tangent());
    if (Len(Sum) > CBTZeroLength) return ChooseCrossTangent(I, Unit(Sum), std::numbers::pi / 3);
    return I;
  };
  if (HasEdgeOn1()) FTangent1Last = FTangent1Next = Direction(1);
  if (HasEdgeOn2()) FTangent2Last = FTangent2Next = Direction(2);
}

void TCNCrossBoundaryVertex::ComputeContinuous() {
  const TMVector N = SmoothNormal();
  if (!FEndKnuckled && !FBodyJoint) CheckSmoothTangentPlane(N);
  const TMVector D = CurveDirection();
  const TMVector I = Unit(Cross(D, N));
  TMVector Sum;
  if (FLastEdge && FNextEdge) {
    if (HasEdgeOn2()) Sum = Add(Sum, Add(CBTFinTangent(Neighbour2Last()), CBTFinTangent(Neighbour2Next())));
    if (HasEdgeOn1()) Sum = Sub(Sum, Add(CBTFinTangent(Neighbour1Last()), CBTFinTangent(Neighbour1Next())));
  } else {
    const TFin* N1 = FLastEdge ? Neighbour1Last() : Neighbour1Next();
    const TFin* N2 = FLastEdge ? Neighbour2Last() : Neighbour2Next();
    if (N1 && N2 && N1->Edge() == N2->Edge()) {
      Sum = CBTOrient(N1->Tangent(), I);
    } else {
      const TEdge* Own = FLastEdge ? static_cast<TEdge*>(FLastEdge) : static_cast<TEdge*>(FNextEdge);
      const TMVector Reversed = CBTNeg(Own->GetFin(FVertex)->Tangent());
      if (N1 && !CBTSame(N1->Tangent(), Reversed)) Sum = Sub(Sum, N1->Tangent());
      if (N2 && !CBTSame(N2->Tangent(), Reversed)) Sum = Add(Sum, N2->Tangent());
    }
  }
  TMVector T = I;
  // At the end of a curve on a smooth one the neighbours on the two sides belong to different
  // curves; the plane of the curve and its most transversal neighbour (I) is the one shared.
  const bool SmoothEnd = (!FLastEdge || !FNextEdge) && CBTSmoothCurveThrough(FVertex, FCrossBoundaryTangent->Curve());
  if (!SmoothEnd && Len(Sum) > CBTZeroLength) {
    const TMVector P = Unit(Sum);
    T = FEndKnuckled ? P : ChooseCrossTangent(I, P, std::numbers::pi / 4);
  }
  FTangent2Last = FTangent2Next = T;
  FTangent1Last = FTangent1Next = CBTNeg(T);
}

void TCNCrossBoundaryVertex::Draw(IGraphics& View) {
  const TMVector V = FVertex->Position();
  View.SetLineColor(clGreen);
  View.Vector(V, FTangent1Last, 1, false);
  View.Vector(V, FTangent1Next, 1, false);
  View.SetLineColor(clRed);
  View.Vector(V, FTangent2Last, 1, false);
  View.Vector(V, FTangent2Next, 1, false);
  View.SetLineColor(clBlue);
  View.Vector(V, FVertexNormal, 1, false);
  View.SetLineColor(clWhite);
}

// ---------------------------------------------------------------------------------------------
// Segments

TCNCrossBoundarySegment::TCNCrossBoundarySegment(TCNCrossBoundaryTangent* AOwner, TCNCrossBoundarySegmentType AType)
    : FCrossBoundaryTangent(AOwner), FSegmentType(AType) {}

TCNCrossBoundaryVertex* TCNCrossBoundarySegment::GetVertex(int Index) const {
  return FCrossBoundaryTangent->GetVertex(FStartIndex + Index);
}

TCNCurve* TCNCrossBoundarySegment::Curve() const { return FCrossBoundaryTangent->Curve(); }

bool TCNCrossBoundarySegment::Failed() const { return FCrossBoundaryTangent->Failed(); }

void TCNCrossBoundarySegment::Generate() {
  if (FSegmentType == stRight) GenerateSide(2);
  else GenerateSide(1);
}

namespace {

// The edges of the curve from one vertex of a segment to the next.
std::vector<TCNEdge*> CBTEdgesBetween(const TCNCrossBoundaryVertex* AFrom, const TCNCrossBoundaryVertex* ATo) {
  std::vector<TCNEdge*> Edges;
  TCNEdge* E = AFrom->NextEdge();
  for (int Guard = 0; E && Guard < 1000000; ++Guard) {
    Edges.push_back(E);
    if (E->Fin2()->Vertex() == ATo->Vertex()) break;
    E = E->NextCurveEdge();
  }
  return Edges;
}

} // namespace

void TCNCrossBoundarySegment::GenerateSide(int ASide) {
  const int N = Count();
  if (N < 2 || Failed()) return;
  // Where the vertices stand in the field: one apart, except across a body span, whose two ends
  // take one place. The field over the rest of the curve is then the one it had before the body
  // was put in, and the span takes the value at its aft end all along.
  std::vector<int> Place(static_cast<size_t>(N));
  for (int i = 1; i < N; ++i) {
    bool Body = Curve() != nullptr && Curve()->CurveOptions().Contains(coBodySpans);
    if (Body)
      for (TCNEdge* Edge : CBTEdgesBetween(GetVertex(i - 1), GetVertex(i))) Body = Body && CBTOnBodySpan(Edge);
    Place[static_cast<size_t>(i)] = Place[static_cast<size_t>(i - 1)] + (Body ? 0 : 1);
  }
  const int Places = Place[static_cast<size_t>(N - 1)] + 1;
  TPolyline Points;
  for (int i = 0; i < N; ++i) {
    if (i > 0 && Place[static_cast<size_t>(i)] == Place[static_cast<size_t>(i - 1)]) continue;
    const TCNCrossBoundaryVertex* V = GetVertex(i);
    if (i == 0) Points.Add(ASide == 1 ? V->Tangent1Next() : V->Tangent2Next());
    else if (i == N - 1) Points.Add(ASide == 1 ? V->Tangent1Last() : V->Tangent2Last());
    else Points.Add(ASide == 1 ? V->Tangent1() : V->Tangent2());
  }
  std::unique_ptr<TBSpline> Field;
  if (Places == 1) {
    Field = std::make_unique<TBSpline>(2);
    CBTLine(*Field, PointToVector(*Points.GetPoint(0)), PointToVector(*Points.GetPoint(0)));
  } else if (Places == 2) {
    Field = std::make_unique<TBSpline>(2);
    CBTLine(*Field, PointToVector(*Points.GetPoint(0)), PointToVector(*Points.GetPoint(1)));
  } else {
    Field = InterpolateBSpline(Points, icSecondOrder, TEndCondition{}, TEndCondition{}, false);
    Field->ReparameteriseKnotVector(0, Places - 1);
  }
  // The edges of each span between neighbouring vertices, and each edge's stretch of the field.
  struct TEdgeStretch {
    TCNEdge* Edge;
    double Lo, Hi;
  };
  std::vector<TEdgeStretch> Stretches;
  std::vector<size_t> SpanEnd(static_cast<size_t>(N), 0); // one past the last stretch of span i
  for (int i = 1; i < N; ++i) {
    const std::vector<TCNEdge*> Edges = CBTEdgesBetween(GetVertex(i - 1), GetVertex(i));
    double L = 0;
    for (TCNEdge* Edge : Edges) L += Edge->Length();
    double A = 0;
    const double From = Place[static_cast<size_t>(i - 1)];
    const double Span = Place[static_cast<size_t>(i)] - From;
    for (size_t k = 0; k < Edges.size(); ++k) {
      const double B = k + 1 == Edges.size() ? L : A + Edges[k]->Length();
      Stretches.push_back({Edges[k], From + Span * (L > 0 ? A / L : 0), From + Span * (L > 0 ? B / L : 1)});
      A = B;
    }
    SpanEnd[static_cast<size_t>(i)] = Stretches.size();
  }
  auto MakeField = [&](const TPolyline& AValues) {
    std::unique_ptr<TBSpline> F;
    if (Places <= 2) {
      F = std::make_unique<TBSpline>(2);
      CBTLine(*F, PointToVector(*AValues.GetPoint(0)), PointToVector(*AValues.GetPoint(Places == 1 ? 0 : 1)));
    } else {
      F = InterpolateBSpline(AValues, icSecondOrder, TEndCondition{}, TEndCondition{}, false);
      F->ReparameteriseKnotVector(0, Places - 1);
    }
    return F;
  };
  auto FieldAt = [](TBSpline& F, double T) { return F.Ft(T) ? PointToVector(*F.Ft(T)) : TMVector{}; };
  // The part of each edge, by stretch.
  std::vector<std::unique_ptr<TBSpline>> Parts;
  // Where the sides have directions of their own, each vertex's direction is parted into its
  // lean along the curve and the rest. The rest is blended as before; the lean is blended as a
  // length and laid along the curve where it is. Blended as vectors, the leans at two ends of a
  // curve that turns between them (two faces meeting a third at a vertex of three curves take
  // its curve's direction half back and half on) sum to a vector across the curve, out of the
  // surface: the sides of an arc of 70 degrees between such vertices left the sphere's tangent
  // plane by 21 degrees. A lean of less than a hundredth (a direction within 0.6 degrees of square
  // to the curve) is left to the blend, which then gives the field it always gave.
  constexpr int Steps = 8;
  constexpr double SmallLean = 0.01;
  // The curve's unit tangent at Steps + 1 places along each edge.
  std::vector<std::vector<TMVector>> Samples;
  TPolyline Across, Along;
  bool Leans = false;
  if (FCrossBoundaryTangent->CarryAlongCurve() && FSegmentType != stContinuous) {
    Samples.resize(Stretches.size());
    TMVector Last;
    for (size_t k = 0; k < Stretches.size(); ++k) {
      TBSpline& G = Stretches[k].Edge->Position().BSpline();
      G.CalcKnot();
      for (int j = 0; j <= Steps; ++j) {
        const TCurveDerivatives D = G.Derivatives(G.MinT() + (G.MaxT() - G.MinT()) * j / Steps);
        if (Len(D.Qd) > CBTZeroLength) Last = Unit(D.Qd);
        Samples[k].push_back(Last);
      }
    }
    // The curve's tangent at each vertex taken into the field: at the start of the run, else at
    // the end of the span that ends there.
    int Taken = 0;
    for (int i = 0; i < N && !Stretches.empty(); ++i) {
      if (i > 0 && Place[static_cast<size_t>(i)] == Place[static_cast<size_t>(i - 1)]) continue;
      const size_t End = SpanEnd[static_cast<size_t>(i)];
      const TMVector T = i == 0 || End == 0 ? Samples.front().front() : Samples[End - 1].back();
      const TMVector V = PointToVector(*Points.GetPoint(Taken++));
      const double Lean = Dot(V, T);
      const double Carried = Lean - std::clamp(Lean, -SmallLean, SmallLean);
      Leans = Leans || Carried != 0;
      Across.Add(Sub(V, Mul(T, Carried)));
      Along.Add(TMVector{Carried, 0, 0});
    }
  }
  if (!Leans) {
    std::unique_ptr<TBSpline> Field = MakeField(Points);
    auto& Slot = ASide == 1 ? FTangent1 : FTangent2;
    Slot = std::make_unique<TCNBSpline>();
    Slot->Assign(*Field);
    for (const TEdgeStretch& S : Stretches) {
      std::unique_ptr<TBSpline> Part;
      if (S.Hi > S.Lo) {
        Part = CNLocalSubCurve(*Field, S.Lo, S.Hi);
      } else {
        // An edge of no length takes the field's value where it sits.
        const TMVector At = FieldAt(*Field, S.Lo);
        Part = std::make_unique<TBSpline>(2);
        CBTLine(*Part, At, At);
      }
      Parts.push_back(std::move(Part));
    }
  } else {
    std::unique_ptr<TBSpline> AcrossField = MakeField(Across);
    std::unique_ptr<TBSpline> AlongField = MakeField(Along);
    auto Direction = [&](const TMVector& T, double S) {
      return Add(FieldAt(*AcrossField, S), Mul(T, FieldAt(*AlongField, S).X));
    };
    for (size_t k = 0; k < Stretches.size(); ++k) {
      const TEdgeStretch& S = Stretches[k];
      std::unique_ptr<TBSpline> Part;
      if (S.Hi > S.Lo) {
        TPolyline Directions;
        for (int j = 0; j <= Steps; ++j)
          Directions.Add(Direction(Samples[k][static_cast<size_t>(j)], S.Lo + (S.Hi - S.Lo) * j / Steps));
        Part = InterpolateBSpline(Directions, icSecondOrder, TEndCondition{ecBessel, {}}, TEndCondition{ecBessel, {}}, false);
        Part->ReparameteriseKnotVector(S.Lo, S.Hi);
      } else {
        const TMVector At = Direction(Samples[k].front(), S.Lo);
        Part = std::make_unique<TBSpline>(2);
        CBTLine(*Part, At, At);
      }
      Parts.push_back(std::move(Part));
    }
  }
  for (size_t k = 0; k < Stretches.size(); ++k) {
    TBSpline& Part = *Parts[k];
    auto* Fin1 = static_cast<TCNFin*>(Stretches[k].Edge->Fin1());
    auto* Fin2 = static_cast<TCNFin*>(Stretches[k].Edge->Fin2());
    if (FSegmentType == stRight) {
      Fin2->TangentCurve().Assign(Part);
    } else {
      Fin1->TangentCurve().Assign(Part);
      if (FSegmentType == stContinuous) {
        for (int p = 0; p < Part.Count(); ++p) SetControlPoint(Part, p, CBTNeg(ControlPoint(Part, p)));
        Fin2->TangentCurve().Assign(Part);
      }
    }
  }
}

TCNCrossBoundarySegment* TCNCrossBoundarySegments::Add(std::unique_ptr<TCNCrossBoundarySegment> ASegment) {
  FList.push_back(std::move(ASegment));
  return FList.back().get();
}

void TCNCrossBoundarySegments::Generate() {
  for (auto& S : FList) {
    S->Generate();
    if (S->Failed()) break;
  }
}

// ---------------------------------------------------------------------------------------------
// TCNCrossBoundaryTangent

void TCNCrossBoundaryTangent::Report(const std::string& AText, const TMVector& APosition) const {
  if (!FTrackInfo) return;
  TInfoMessage Message;
  Message.Caption = AText;
  Message.FExtents.Clear();
  Message.FExtents.Add(Sub(APosition, TMVector{1, 1, 1}));
  Message.FExtents.Add(Add(APosition, TMVector{1, 1, 1}));
  Message.FHasExtents = true;
  FTrackInfo(Message, nullptr);
}

void TCNCrossBoundaryTangent::AddVertex(TCNEdge* ALast, TVertex* AVertex, TCNEdge* ANext) {
  FList.push_back(std::make_unique<TCNCrossBoundaryVertex>(ALast, AVertex, ANext, this));
}

void TCNCrossBoundaryTangent::BuildVertices(TCNEdge* AFirst, int APass, std::vector<TCNEdge*>& AWork) {
  FSegments.Clear();
  FList.clear();
  auto Take = [&AWork](TCNEdge* E) { AWork.erase(std::remove(AWork.begin(), AWork.end(), E), AWork.end()); };
  AddVertex(nullptr, AFirst->Fin1()->Vertex(), AFirst);
  TCNEdge* Current = AFirst;
  Take(Current);
  for (size_t Guard = 0; Guard < 1000000; ++Guard) {
    TCNEdge* Next = Current->NextCurveEdge();
    if (!Next || !BeadAddressLess(Current->Bead1(), Next->Bead1())) break;
    TVertex* V = Current->Fin2()->Vertex();
    // A vertex where only body spans meet the curve (a section at an end of a parallel middle
    // body, crossed by the body's flats) is no place of its field: on the side away from the body
    // the field stays the one the section had before the body was put in, and the end of the hull
    // beside it keeps its shape. Taken as a place, it gave the section the flats' direction on that
    // side too, and the aft bottom panel sank by 0.04.
    bool Add = false;
    for (TEdge* Other : V->Edges())
      if (Other != Current && Other != Next) {
        auto* E = dynamic_cast<TCNEdge*>(Other);
        Add = Add || E == nullptr || !CBTOnBodySpan(E);
      }
    if (APass != 0) {
      const bool Alone = APass == 1 ? Current->Fin1()->Last() == Next->Fin1() : Current->Fin2()->Next() == Next->Fin2();
      Add = !Alone || Dot(Current->Fin2()->Tangent(), Next->Fin1()->Tangent()) > 1e-4 - 1;
    }
    if (Add) AddVertex(Current, V, Next);
    Current = Next;
    Take(Current);
  }
  AddVertex(Current, Current->Fin2()->Vertex(), nullptr);
}

void TCNCrossBoundaryTangent::FormSegments(int APass) {
  const int N = Count();
  if (N < 2) return;
  auto NewSegment = [this](TCNCrossBoundarySegmentType Type, int Start) {
    auto S = std::make_unique<TCNCrossBoundarySegment>(this, Type);
    S->SetStartIndex(Start);
    return FSegments.Add(std::move(S));
  };
  if (APass != 0) {
    const TCNCrossBoundarySegmentType Type = APass == 1 ? stLeft : stRight;
    TCNCrossBoundarySegment* S = NewSegment(Type, 0);
    for (int a = 1; a < N - 1; ++a) {
      const TCNCrossBoundaryVertex* V = GetVertex(a);
      if (FForceLinear || V->Knuckled() || V->InterpolationBreak()) {
        S->SetEndIndex(a);
        TCNCrossBoundarySegment* Next = NewSegment(Type, a);
        if (APass == 1) S->FNext1 = Next, Next->FPrevious1 = S;
        else S->FNext2 = Next, Next->FPrevious2 = S;
        S = Next;
      }
    }
    S->SetEndIndex(N - 1);
    return;
  }
  if (FForceLinear) {
    for (int a = 0; a < N - 1; ++a) {
      NewSegment(stLeft, a)->SetEndIndex(a + 1);
      NewSegment(stRight, a)->SetEndIndex(a + 1);
    }
    return;
  }
  TCNCrossBoundarySegment* Shared = nullptr;
  TCNCrossBoundarySegment* Left = nullptr;
  TCNCrossBoundarySegment* Right = nullptr;
  auto StartShared = [&](int a) {
    TCNCrossBoundarySegment* S = NewSegment(stContinuous, a);
    for (TCNCrossBoundarySegment* P : {Shared, Left}) if (P) P->FNext1 = S, S->FPrevious1 = P;
    for (TCNCrossBoundarySegment* P : {Shared, Right}) if (P) P->FNext2 = S, S->FPrevious2 = P;
    Shared = S;
    Left = Right = nullptr;
  };
  auto StartSeparate = [&](int a) {
    TCNCrossBoundarySegment* L = NewSegment(stLeft, a);
    TCNCrossBoundarySegment* R = NewSegment(stRight, a);
    if (TCNCrossBoundarySegment* P = Shared ? Shared : Left) P->FNext1 = L, L->FPrevious1 = P;
    if (TCNCrossBoundarySegment* P = Shared ? Shared : Right) P->FNext2 = R, R->FPrevious2 = P;
    Shared = nullptr;
    Left = L;
    Right = R;
  };
  if (GetVertex(0)->CrossKnuckled() || GetVertex(1)->Discontinuous()) StartSeparate(0);
  else StartShared(0);
  for (int a = 1; a < N - 1; ++a) {
    const TCNCrossBoundaryVertex* A = GetVertex(a);
    const TCNCrossBoundaryVertex* B = GetVertex(a + 1);
    if (Shared) {
      if (B->Discontinuous()) {
        Shared->SetEndIndex(a);
        StartSeparate(a);
      } else if (A->InterpolationBreak()) {
        Shared->SetEndIndex(a);
        StartShared(a);
      }
    } else {
      if (A->Continuous() && B->Continuous()) {
        Left->SetEndIndex(a);
        Right->SetEndIndex(a);
        StartShared(a);
      } else if (A->InterpolationBreak()) {
        Left->SetEndIndex(a);
        Right->SetEndIndex(a);
        StartSeparate(a);
      }
    }
  }
  for (TCNCrossBoundarySegment* S : {Shared, Left, Right})
    if (S) S->SetEndIndex(N - 1);
}

std::unordered_map<const TCNCurve*, std::vector<TCNEdge*>> CrossBoundaryEdgesByCurve(TManifold& AManifold) {
  std::unordered_map<const TCNCurve*, std::vector<TCNEdge*>> Result;
  for (int i = 0; i < AManifold.Edges().Count(); ++i)
    if (auto* E = dynamic_cast<TCNEdge*>(AManifold.Edges().GetEdge(i)); E && E->CNCurve())
      Result[E->CNCurve()].push_back(E);
  return Result;
}

void TCNCrossBoundaryTangent::Generate(TCNCurve* ACurve, TManifold& AManifold, bool AForceLinear,
                                       TTrackInfoEvent ATrackInfo, const std::vector<TCNEdge*>* ACurveEdges) {
  FFailed = false;
  FCurve = ACurve;
  FForceLinear = AForceLinear;
  FTrackInfo = std::move(ATrackInfo);
  FSegments.Clear();
  FList.clear();
  // Edges on no curve belong to no run.
  if (!ACurve) return;
  std::vector<TCNEdge*> Work;
  if (ACurveEdges != nullptr) {
    Work = *ACurveEdges;
  } else {
    for (int i = 0; i < AManifold.Edges().Count(); ++i) {
      auto* E = dynamic_cast<TCNEdge*>(AManifold.Edges().GetEdge(i));
      if (E && E->CNCurve() == ACurve) Work.push_back(E);
    }
  }
  const size_t Bound = Work.size() + 1;
  // Every run takes at least its first edge off the work list.
  for (size_t Runs = 0; !Work.empty() && Runs < Bound; ++Runs) {
    TCNEdge* E = Work.front();
    // The run through it takes it off the list; taken here too so that every pass makes progress.
    Work.erase(Work.begin());
    FSegments.Clear();
    FList.clear();
    for (size_t Guard = 0; Guard < Bound; ++Guard) {
      TCNEdge* Previous = E->LastCurveEdge();
      if (!Previous || !BeadAddressLess(Previous->Bead1(), E->Bead1())) break;
      E = Previous;
    }
    if (ACurve && ACurve->RibbonTangentType() == rtcKnuckle) {
      BuildVertices(E, 1, Work);
      FormSegments(1);
      FSegments.Generate();
      if (FFailed) return;
      BuildVertices(E, 2, Work);
      FormSegments(2);
      FSegments.Generate();
    } else {
      BuildVertices(E, 0, Work);
      FormSegments(0);
      FSegments.Generate();
    }
  }
}

void TCNCrossBoundaryTangent::Draw(IGraphics& View) {
  for (int i = 0; i < Count(); ++i) {
    GetVertex(i)->Draw(View);
    if (i + 1 >= Count()) break;
    TCNEdge* E = GetVertex(i)->NextEdge();
    TVertex* To = GetVertex(i + 1)->Vertex();
    for (int Guard = 0; E && Guard < 1000000; ++Guard) {
      E->Fin1()->Draw(View);
      E->Fin2()->Draw(View);
      if (E->Fin2()->Vertex() == To) break;
      E = E->NextCurveEdge();
    }
  }
}

bool GenerateCrossBoundaryTangents(TCNCurve* ACurve, TManifold& AManifold, bool AForceLinear,
                                   TTrackInfoEvent ATrackInfo, const std::vector<TCNEdge*>* ACurveEdges,
                                   bool ACarryAlongCurve) {
  TCNCrossBoundaryTangent Generator;
  Generator.SetCarryAlongCurve(ACarryAlongCurve);
  Generator.Generate(ACurve, AManifold, AForceLinear, std::move(ATrackInfo), ACurveEdges);
  return Generator.Failed();
}

void SetEdgeTangentCurves(TCNEdge& AEdge) {
  TFin* F1 = AEdge.Fin1();
  TFin* F2 = AEdge.Fin2();
  if (!F1 || !F2) return;
  const TMVector D1 = CBTFinDerivative(F1), D2 = CBTFinDerivative(F2);
  const TMVector H = CBTFinDerivative(CBTNextAdjacent(F1));
  const TMVector L = CBTFinDerivative(F1->Last());
  const TMVector M = CBTFinDerivative(CBTNextAdjacent(F2));
  const TMVector O = CBTFinDerivative(F2->Last());
  const TMVector N1 = Unit(Cross(D1, H)), N2 = Unit(Cross(O, D1));
  const TMVector N3 = Unit(Cross(D2, M)), N4 = Unit(Cross(L, D2));
  const TMVector a1 = Unit(Cross(N1, D1)), a2 = Unit(Cross(D1, N2));
  const TMVector b1 = Unit(Cross(D2, N4)), b2 = Unit(Cross(N3, D2));
  TMVector A1 = H, A2 = O, B1 = L, B2 = M;
  auto Opposite = [](TMVector& P1, TMVector& P2, const TMVector& N) {
    TMVector R = Unit(Sub(P2, P1));
    R = Unit(Sub(R, Mul(N, Dot(R, N))));
    P2 = R;
    P1 = CBTNeg(R);
  };
  if (CBTSame(N1, N2)) Opposite(A1, A2, N2);
  if (CBTSame(N3, N4)) Opposite(B1, B2, N3);
  const double Limit = std::numbers::pi / 4;
  A1 = ChooseCrossTangent(a1, A1, Limit);
  A2 = ChooseCrossTangent(a2, A2, Limit);
  B1 = ChooseCrossTangent(b1, B1, Limit);
  B2 = ChooseCrossTangent(b2, B2, Limit);
  if (auto* Fin = dynamic_cast<TCNFin*>(F1)) CBTLine(Fin->TangentCurve().BSpline(), A1, B1);
  if (auto* Fin = dynamic_cast<TCNFin*>(F2)) CBTLine(Fin->TangentCurve().BSpline(), A2, B2);
}

} // namespace hulvane
