#include "crossnet/surface/CNPatchEdges.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "crossnet/network/CrossnetBSpline.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/Manifold.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "kernel/BSplineOperations.h"
#include "kernel/VectorOperators.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

// How far (radians) a side's cross derivative may turn near a corner to take the twist it shares
// with its neighbour there (a quarter of a degree: the crease it may leave stays well below one).
constexpr double InternalTwistTolerance = 0.25 * 3.14159265358979323846 / 180;

using namespace vecops;

// The curve parameter of the edge parameter T, and the length of the curve's range by which the
// curve's derivatives are scaled to derivatives in T.
struct TCNEdgeParameter {
  double T = 0;
  double Scale = 1;
};

TCNEdgeParameter EdgeCurveParameter(const TBSpline& Curve, double T) {
  const double Lo = Curve.MinT(), Hi = Curve.MaxT();
  return {Lo + T * (Hi - Lo), Hi - Lo};
}

TCurveDerivatives ScaledDerivatives(TBSpline& Curve, const TCNEdgeParameter& P) {
  TCurveDerivatives D = Curve.Derivatives(P.T);
  const double S = P.Scale;
  D.Qd = S * D.Qd;
  D.Qdd = (S * S) * D.Qdd;
  D.Qddd = (S * S * S) * D.Qddd;
  return D;
}

bool InUnitRange(double T) { return T >= 0 && T <= 1; }

// The straight order-2 curve from A to B over [0, 1].
void PatchEdgeLine(TBSpline& Curve, const TMVector& A, const TMVector& B) {
  Curve.Clear();
  Curve.SetKnotType(ktOpen);
  Curve.SetOrder(2);
  Curve.Add(A);
  Curve.Add(B);
  Curve.CalcKnot();
}

// The angle between two directions; zero when either has no direction.
double PatchEdgeAngle(const TMVector& A, const TMVector& B) {
  const double LA = vecmath::Len(A), LB = vecmath::Len(B);
  if (!(LA > 0) || !(LB > 0)) return 0;
  return std::acos(std::clamp(vecmath::Dot(A, B) / (LA * LB), -1.0, 1.0));
}

bool PatchEdgeCoincide(const TMVector& A, const TMVector& B) {
  return std::fabs(A.X - B.X) <= 1e-4 && std::fabs(A.Y - B.Y) <= 1e-4 && std::fabs(A.Z - B.Z) <= 1e-4;
}

TMVector PatchEdgeMid(const TMVector& A, const TMVector& B) { return 0.5 * (A + B); }

// The value of a curve at the fraction F of its parameter range.
TMVector PatchEdgeAtFraction(TBSpline& Curve, double F) {
  Curve.CalcKnot();
  const double Lo = Curve.MinT(), Hi = Curve.MaxT();
  return PointToVector(*Curve.Ft(Lo + F * (Hi - Lo)));
}

} // namespace

TCNPatchEdge::TCNPatchEdge(TCNPatchEdges* AEdges, int AIndex)
    : FEdges(AEdges), FPosition(std::make_unique<TBSpline>(4)), FTangent(std::make_unique<TBSpline>(4)),
      FCrossDerivative(std::make_unique<TBSpline>(4)), FIndex(AIndex) {}

TCNPatchEdge::~TCNPatchEdge() = default;

void TCNPatchEdge::Changed() {
  if (FEdges) FEdges->Changed();
}

std::vector<double> MirroredKnots(const std::vector<double>& AValues, double AMin, double AMax) {
  std::vector<double> Result;
  Result.reserve(AValues.size());
  for (auto It = AValues.rbegin(); It != AValues.rend(); ++It) Result.push_back(AMin + AMax - *It);
  return Result;
}

void TCNPatchEdge::Assign(const TCNPatchEdge& APatchEdge) {
  if (&APatchEdge == this) return;
  FPosition->Assign(*APatchEdge.FPosition);
  FTangent->Assign(*APatchEdge.FTangent);
  FCrossDerivative->Assign(*APatchEdge.FCrossDerivative);
  FEdgeType = APatchEdge.FEdgeType;
  FInternal = APatchEdge.FInternal;
  FSidesApart = APatchEdge.FSidesApart;
  FAverageTwistStart = APatchEdge.FAverageTwistStart;
  FAverageTwistEnd = APatchEdge.FAverageTwistEnd;
  FTwistKnots = APatchEdge.FTwistKnots;
  Changed();
}

TMVector TCNPatchEdge::First() const { return ControlPoint(*FPosition, 0); }

TMVector TCNPatchEdge::Last() const { return ControlPoint(*FPosition, FPosition->Count() - 1); }

void TCNPatchEdge::SetFirst(const TMVector& Value) {
  SetControlPoint(*FPosition, 0, Value);
  Changed();
}

void TCNPatchEdge::SetLast(const TMVector& Value) {
  SetControlPoint(*FPosition, FPosition->Count() - 1, Value);
  Changed();
}

int TCNPatchEdge::Order() const { return std::max(FPosition->Order(), FCrossDerivative->Order()); }

TCNPatchEdgeVector TCNPatchEdge::GetPoint(int Index) const {
  return {ControlPoint(*FPosition, Index), ControlPoint(*FCrossDerivative, Index)};
}

TMaxMin TCNPatchEdge::Size() const { return FPosition->Size(); }

void TCNPatchEdge::Reverse() {
  FPosition->ReversePointOrder();
  FTangent->ReversePointOrder();
  FCrossDerivative->ReversePointOrder();
  if (!FTwistKnots.empty()) {
    FPosition->CalcKnot();
    FTwistKnots = MirroredKnots(FTwistKnots, FPosition->MinT(), FPosition->MaxT());
  }
  Changed();
}

TCNPatchEdgeVector TCNPatchEdge::Ft(double T) {
  TCNPatchEdgeVector Result;
  FPosition->CalcKnot();
  // Outside [0, 1] the position is that of the nearer end: the curve has no points beyond.
  const double TP = std::clamp(T, 0.0, 1.0);
  if (FPosition->Count() > 0) Result.Position = PointToVector(*FPosition->Ft(EdgeCurveParameter(*FPosition, TP).T));
  if (FCrossDerivative->Count() >= 2 && InUnitRange(T)) {
    FCrossDerivative->CalcKnot();
    // A curve over an empty range has no values to give: its cross derivative counts as absent.
    if (FCrossDerivative->MaxT() > FCrossDerivative->MinT())
      Result.CrossDerivative = PointToVector(*FCrossDerivative->Ft(EdgeCurveParameter(*FCrossDerivative, T).T));
  }
  return Result;
}

TCNPatchEdgeDerivatives TCNPatchEdge::Derivatives(double T) {
  TCNPatchEdgeDerivatives Result;
  FPosition->CalcKnot();
  const double TP = std::clamp(T, 0.0, 1.0);
  if (FPosition->Count() > 0) Result.Position = ScaledDerivatives(*FPosition, EdgeCurveParameter(*FPosition, TP));
  if (FCrossDerivative->Count() >= 2 && InUnitRange(T)) {
    FCrossDerivative->CalcKnot();
    if (!(FCrossDerivative->MaxT() > FCrossDerivative->MinT()))
      throw Exception("TCNPatchEdge.Derivatives - Parameter range of CrossDerivative curve is zero");
    Result.CrossDerivative = ScaledDerivatives(*FCrossDerivative, EdgeCurveParameter(*FCrossDerivative, T));
  }
  return Result;
}

TCNPatchEdgeVector TCNPatchEdge::Ft0() const {
  return {ControlPoint(*FPosition, 0), ControlPoint(*FCrossDerivative, 0)};
}

TCNPatchEdgeVector TCNPatchEdge::Ft1() const {
  return {ControlPoint(*FPosition, FPosition->Count() - 1),
          ControlPoint(*FCrossDerivative, FCrossDerivative->Count() - 1)};
}

TMVector TCNPatchEdge::Twist0() {
  TBSpline& X = *FCrossDerivative;
  if (X.Count() < 2) return {};
  X.CalcKnot();
  const int p = X.Order() - 1;
  const double Span = X.Knot(p + 1) - X.Knot(1);
  if (!(Span > 0)) return {};
  return (p / Span) * (ControlPoint(X, 1) - ControlPoint(X, 0));
}

TMVector TCNPatchEdge::Twist1() {
  TBSpline& X = *FCrossDerivative;
  const int c = X.Count();
  if (c < 2) return {};
  X.CalcKnot();
  const int p = X.Order() - 1;
  const double Span = X.Knot(c + p - 1) - X.Knot(c - 1);
  if (!(Span > 0)) return {};
  return (p / Span) * (ControlPoint(X, c - 1) - ControlPoint(X, c - 2));
}

void TCNPatchEdge::NormaliseKnotVector() {
  FPosition->NormaliseKnotVector();
  FTangent->NormaliseKnotVector();
  Changed();
}

void TCNPatchEdge::MakeCompatibleCurves(int AOrder) {
  MakeBSplinesCompatible(*FPosition, *FCrossDerivative, AOrder);
  Changed();
}

void TCNPatchEdge::InsertKnots(std::span<const double> NewKnots) {
  if (NewKnots.empty()) return;
  FPosition->InsertKnots(NewKnots);
  FCrossDerivative->InsertKnots(NewKnots);
  Changed();
}

void TCNPatchEdge::RaiseDegree(int AOrder) {
  if (FPosition->Order() < AOrder) FPosition->Assign(*BSplineRaiseDegree(*FPosition, AOrder));
  if (FCrossDerivative->Order() < AOrder) FCrossDerivative->Assign(*BSplineRaiseDegree(*FCrossDerivative, AOrder));
  Changed();
}

void TCNPatchEdge::Assign(const TFin& AFin) {
  const auto* Edge = dynamic_cast<const TCNEdge*>(AFin.Edge());
  const auto* Fin = dynamic_cast<const TCNFin*>(&AFin);
  if (!Edge || !Fin) throw Exception("TCNEdgeGeometry.Assign - Fin did not connect to a TCNEdge");
  FPosition->Assign(Edge->Position().BSpline());
  FTangent->Assign(Fin->TangentCurve().BSpline());
  FEdgeType = egtNormal;
  FInternal = Edge->CNCurve() == nullptr;
  FSidesApart = false;
  if (const auto* Across = dynamic_cast<const TCNFin*>(AFin.Adjacent()); Across != nullptr && Across->Face() != nullptr &&
                                                                          !Across->Face()->TFace::Boundary()) {
    const TBSpline& A = Fin->TangentCurve().BSpline();
    const TBSpline& B = Across->TangentCurve().BSpline();
    FSidesApart = A.Count() != B.Count();
    for (int K = 0; K < A.Count() && !FSidesApart; ++K)
      FSidesApart = vecmath::Len(ControlPoint(A, K) + ControlPoint(B, K)) > 1e-9;
  }
  FTwistKnots.clear();
  Changed();
}

void TCNPatchEdge::Assign(const TVertex& AVertex, const TFin* AStartFin, const TFin* AEndFin) {
  FPosition->Clear();
  FPosition->SetKnotType(ktOpen);
  FPosition->SetOrder(4);
  for (int i = 0; i < 4; ++i) FPosition->Add(AVertex.Position());
  FPosition->CalcKnot();
  FEdgeType = egtDegenerate;
  FInternal = false;
  FSidesApart = false;
  FTwistKnots.clear();
  Changed();
  if (!AStartFin || !AEndFin) throw Exception("TCNPatchEdge.Assign - AStartFin or AEndFin not assigned");
  auto OnVertex = [&AVertex](const TFin* F) -> const TFin* {
    if (F->Vertex() == &AVertex) return F;
    const TFin* A = F->Adjacent();
    return A && A->Vertex() == &AVertex ? A : nullptr;
  };
  const TFin* Start = OnVertex(AStartFin);
  if (!Start) throw Exception("TCNPatchEdge.Assign - AStartFin or Adjacent Fin does not connect to vertex");
  const TFin* End = OnVertex(AEndFin);
  if (!End) throw Exception("TCNPatchEdge.Assign - AEndFin or Adjacent Fin does not connect to vertex");
  // The neighbouring sides run over [0, 1]; the fin's derivative is over the piece's own
  // parameter range, so it is scaled to that unit range or the corners would not agree.
  auto FinDerivative = [](const TFin* F) {
    const auto* CN = dynamic_cast<const TCNFin*>(F);
    if (!CN) return TMVector{};
    TMVector D = CN->Derivative();
    if (const auto* Edge = dynamic_cast<const TCNEdge*>(F->Edge()); Edge && Edge->Position().Count() >= 2) {
      TCNBSpline& G = Edge->Position();
      D = (G.MaxT() - G.MinT()) * D;
    }
    return D;
  };
  PatchEdgeLine(*FCrossDerivative, FinDerivative(Start), FinDerivative(End));
}

void TCNPatchEdge::GenerateCrossDerivative(const TMVector& Cs, const TMVector& Ce) {
  if (FPosition->Count() < 2 || FTangent->Count() < 2) return;
  FPosition->CalcKnot();
  FTangent->CalcKnot();
  const TCurveDerivatives DS = FPosition->Derivatives(FPosition->MinT());
  const TCurveDerivatives DE = FPosition->Derivatives(FPosition->MaxT());
  const TMVector Ts = ControlPoint(*FTangent, 0), Te = ControlPoint(*FTangent, FTangent->Count() - 1);
  double As = 0, Bs = 0, Ae = 0, Be = 0;
  // The plane solve answers from two of its three equations; an answer that does not give the
  // corner's cross derivative back (corner data out of one plane) counts as a failure.
  auto Reproduces = [](const TMVector& D, const TMVector& T, const TMVector& C, double A, double B) {
    const TMVector R = A * D + B * T - C;
    const double Scale = std::max({C.Length(), std::fabs(A) * D.Length(), std::fabs(B) * T.Length()});
    return std::isfinite(A) && std::isfinite(B) && R.Length() <= 1e-9 * std::max(Scale, 1e-300);
  };
  const bool StartFailed = Solve3DPlaneEquation(DS.Qd, Ts, Cs, As, Bs, false);
  if (StartFailed) {
    const TMVector P = First();
    GlobalConsole->Writeln(Format("TCNPatchEdge.GenerateCrossDerivative - Solve3DPlaneEquation failed at (%10.3f, %10.3f, %10.3f)",
                                  P.X, P.Y, P.Z));
  }
  const bool EndFailed = Solve3DPlaneEquation(DE.Qd, Te, Ce, Ae, Be, false);
  if (EndFailed) {
    const TMVector P = Last();
    GlobalConsole->Writeln(Format("TCNPatchEdge.GenerateCrossDerivative - Solve3DPlaneEquation failed at (%10.3f, %10.3f, %10.3f)",
                                  P.X, P.Y, P.Z));
  }
  // Corner data a little out of one plane (the vertex normal does not hold every curve's
  // tangent) is no failure to report. The side keeps the blend in the plane of its derivative and
  // tangent, from the corner data's nearest point in that plane, and adds the remainder out of
  // the plane fading from each corner as the cube of the distance: exact at the corners, and in
  // the plane the neighbour across the side shares along the rest of it. (The straight line
  // between the corner data would leave that plane along the whole side.)
  auto InPlane = [](const TMVector& D, const TMVector& T, const TMVector& C, double& A, double& B) {
    const double DD = vecmath::Dot(D, D), DT = vecmath::Dot(D, T), TT = vecmath::Dot(T, T);
    const double Det = DD * TT - DT * DT;
    if (!(Det > 1e-12 * DD * TT)) return false;
    A = (vecmath::Dot(D, C) * TT - vecmath::Dot(T, C) * DT) / Det;
    B = (vecmath::Dot(T, C) * DD - vecmath::Dot(D, C) * DT) / Det;
    return std::isfinite(A) && std::isfinite(B);
  };
  bool Straight = StartFailed || EndFailed;
  TMVector Rs, Re;
  if (!Straight && (!Reproduces(DS.Qd, Ts, Cs, As, Bs) || !Reproduces(DE.Qd, Te, Ce, Ae, Be))) {
    if (InPlane(DS.Qd, Ts, Cs, As, Bs) && InPlane(DE.Qd, Te, Ce, Ae, Be)) {
      Rs = Cs - (As * DS.Qd + Bs * Ts);
      Re = Ce - (Ae * DE.Qd + Be * Te);
    } else {
      Straight = true;
    }
  }
  auto Result = std::make_unique<TBSpline>(4);
  if (Straight) {
    PatchEdgeLine(*Result, Cs, Ce);
  } else {
    TBSpline Position(4);
    Position.Assign(*FPosition);
    if (Position.Order() <= 2) Position.Assign(*BSplineRaiseDegree(Position, 3));
    Position.CalcKnot();
    std::unique_ptr<TBSpline> D = BSplineDerivativeCurve(Position);
    TBSpline A(2), B(2);
    PatchEdgeLine(A, {As, As, As}, {Ae, Ae, Ae});
    PatchEdgeLine(B, {Bs, Bs, Bs}, {Be, Be, Be});
    TBSpline Tangent(4);
    Tangent.Assign(*FTangent);
    Result = AddBSplines(*MultiplyBSplines(A, *D), *MultiplyBSplines(B, Tangent));
    Result->CalcKnot();
    if (vecmath::Len(Rs) > 0 || vecmath::Len(Re) > 0) {
      TBSpline Fade(4);
      Fade.SetKnotType(ktOpen);
      for (const TMVector& P : {Rs, TMVector{}, TMVector{}, Re}) Fade.Add(P);
      Fade.CalcKnot();
      Result = AddBSplines(*Result, Fade);
      Result->CalcKnot();
    }
  }
  FCrossDerivative = std::move(Result);
  Changed();
}

void TCNPatchEdge::AdjustToAverageTwist(double ATolerance) {
  TBSpline& X = *FCrossDerivative;
  const int c = X.Count();
  if (c < 2) return;
  X.CalcKnot();
  const int p = X.Order() - 1;
  if (p < 1) return;
  const TMVector X0 = ControlPoint(X, 0), X1 = ControlPoint(X, 1);
  const TMVector Xm = ControlPoint(X, c - 2), Xn = ControlPoint(X, c - 1);
  const double K1 = X.Knot(1), Kp1 = X.Knot(p + 1), Kcp1 = X.Knot(c + p - 1), Kc1 = X.Knot(c - 1);
  const TMVector S = X0 + ((Kp1 - K1) / p) * FAverageTwistStart;
  const TMVector E = Xn - ((Kcp1 - Kc1) / p) * FAverageTwistEnd;
  bool AtStart = PatchEdgeAngle(X1, S) > ATolerance;
  bool AtEnd = PatchEdgeAngle(Xm, E) > ATolerance;
  if (!AtStart && !AtEnd) return;
  const TMVector T0 = Twist0(), T1 = Twist1();
  const double SinTol = std::sin(ATolerance);
  double h = 0, h1 = 0;
  // A span that is not above zero (a tolerance of zero) would put the new knot onto an existing
  // one and flatten the cross derivative at that end: such an end is left as it is.
  if (AtStart) {
    const double Den = vecmath::Len(T0) * SinTol + vecmath::Len(FAverageTwistStart - T0);
    h = Den > 0 ? SinTol * p * vecmath::Len(X0) / Den : 0;
    AtStart = std::isfinite(h) && h > 0 && K1 + h < Kcp1;
  }
  if (AtEnd) {
    const double Den = vecmath::Len(T1) * SinTol + vecmath::Len(FAverageTwistEnd - T1);
    h1 = Den > 0 ? SinTol * p * vecmath::Len(Xn) / Den : 0;
    AtEnd = std::isfinite(h1) && h1 > 0 && Kcp1 - h1 > K1;
  }
  if (AtStart && AtEnd && !(K1 + h < Kcp1 - h1)) {
    // Both new knots would cross: each end keeps its share of the curve.
    const double Mid = 0.5 * (K1 + Kcp1);
    h = std::min(h, Mid - K1);
    h1 = std::min(h1, Kcp1 - Mid);
    if (!(K1 + h < Kcp1 - h1)) AtEnd = false;
  }
  if (!AtStart && !AtEnd) return;
  std::vector<double> NewKnots;
  if (AtStart) NewKnots.push_back(K1 + h);
  if (AtEnd) NewKnots.push_back(Kcp1 - h1);
  InsertKnots(NewKnots);
  FTwistKnots.insert(FTwistKnots.end(), NewKnots.begin(), NewKnots.end());
  const int n = FCrossDerivative->Count();
  if (AtStart) SetControlPoint(*FCrossDerivative, 1, ControlPoint(*FCrossDerivative, 0) + (h / p) * FAverageTwistStart);
  if (AtEnd)
    SetControlPoint(*FCrossDerivative, n - 2, ControlPoint(*FCrossDerivative, n - 1) - (h1 / p) * FAverageTwistEnd);
  Changed();
}

void TCNPatchEdge::SetCollapsedTwists(const TMVector& ATwistStart, const TMVector& ATwistEnd) {
  TBSpline& X = *FCrossDerivative;
  if (X.Count() < 1) return;
  const TMVector C0 = ControlPoint(X, 0), C1 = ControlPoint(X, X.Count() - 1);
  // One cubic Bezier span over [0, 1]: its end derivatives are three times the end legs.
  X.Clear();
  X.SetKnotType(ktOpen);
  X.SetOrder(4);
  for (const TMVector& P : {C0, C0 + (1.0 / 3) * ATwistStart, C1 - (1.0 / 3) * ATwistEnd, C1}) X.Add(P);
  X.CalcKnot();
  Changed();
}

void TCNPatchEdge::Draw(IGraphics& View) {
  const int N = FPosition->Count();
  for (int i = 0; i + 1 < N; ++i) View.Line(ControlPoint(*FPosition, i), ControlPoint(*FPosition, i + 1));
  for (int i = 0; i < N; ++i) {
    const TMVector P = ControlPoint(*FPosition, i);
    View.EditHandle(P.X, P.Y, P.Z, static_cast<TEditHandleIcon>(0));
  }
  FPosition->Draw(View);
}

void TCNPatchEdge::DrawPosition(IGraphics& View) { FPosition->Draw(View); }

void TCNPatchEdge::DrawTangent(IGraphics& View, double ALength) {
  if (FTangent->Count() <= 1 || FPosition->Count() < 1) return;
  TMVector LastTip;
  for (int i = 0; i <= 100; ++i) {
    const double F = i / 100.0;
    const TMVector P = PatchEdgeAtFraction(*FPosition, F);
    const TMVector Tip = P + (ALength / 2) * PatchEdgeAtFraction(*FTangent, F);
    View.Line(P, Tip);
    if (i > 0) View.Line(LastTip, Tip);
    LastTip = Tip;
  }
}

void TCNPatchEdge::DrawCrossDerivative(IGraphics& View) {
  if (FCrossDerivative->Count() <= 1 || FPosition->Count() < 1) return;
  for (int i = 0; i <= 100; ++i) {
    const double F = i / 100.0;
    const TMVector P = PatchEdgeAtFraction(*FPosition, F);
    View.Line(P, P + 0.33 * PatchEdgeAtFraction(*FCrossDerivative, F));
  }
}

void TCNPatchEdge::DrawNormal(IGraphics& View, double ALength) {
  if (FCrossDerivative->Count() <= 1) return;
  TMVector LastTip;
  for (int i = 0; i <= 100; ++i) {
    const TCNPatchEdgeDerivatives D = Derivatives(i / 100.0);
    TMVector N = vecmath::Unit(vecmath::Cross(vecmath::Unit(D.CrossDerivative.Q), vecmath::Unit(D.Position.Qd)));
    if (FIndex == 0 || FIndex == 3) N = -1.0 * N;
    const TMVector Tip = D.Position.Q + ALength * N;
    View.Line(D.Position.Q, Tip);
    if (i > 0) View.Line(LastTip, Tip);
    LastTip = Tip;
  }
}

// ---------------------------------------------------------------------------------------------

TCNPatchEdges::TCNPatchEdges() {
  for (int i = 0; i < 4; ++i) FEdges[static_cast<size_t>(i)] = std::make_unique<TCNPatchEdge>(this, i);
}

TCNPatchEdges::~TCNPatchEdges() = default;

void TCNPatchEdges::Assign(const TCNPatchEdges& APatchEdges) {
  if (&APatchEdges == this) return;
  for (int i = 0; i < 4; ++i) GetEdgeGeometry(i).Assign(APatchEdges.GetEdgeGeometry(i));
  Changed();
}

TCNPatchEdge& TCNPatchEdges::GetEdgeGeometry(int Index) const {
  if (Index < 0 || Index > 3) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return *FEdges[static_cast<size_t>(Index)];
}

TMaxMin TCNPatchEdges::Size() const {
  TMaxMin Result;
  Result.Clear();
  for (const auto& Edge : FEdges) Result.Add(Edge->Size());
  return Result;
}

void TCNPatchEdges::FlipUV() {
  std::swap(FEdges[0], FEdges[1]);
  std::swap(FEdges[2], FEdges[3]);
  for (int i = 0; i < 4; ++i) FEdges[static_cast<size_t>(i)]->SetIndex(i);
  Changed();
}

void TCNPatchEdges::MakeCompatibleEdges(TCNPatchEdge& AEdge1, TCNPatchEdge& AEdge2) {
  const int Order = std::max({AEdge1.Order(), AEdge2.Order(), 4});
  AEdge1.MakeCompatibleCurves(Order);
  AEdge2.MakeCompatibleCurves(Order);
  const std::vector<double>& K1 = AEdge1.Knot();
  const std::vector<double>& K2 = AEdge2.Knot();
  const size_t N1 = std::min(K1.size(), static_cast<size_t>(AEdge1.Count() + AEdge1.Position().Order()));
  const size_t N2 = std::min(K2.size(), static_cast<size_t>(AEdge2.Count() + AEdge2.Position().Order()));
  std::vector<double> New1, New2;
  size_t i = static_cast<size_t>(AEdge1.Position().Order());
  size_t j = static_cast<size_t>(AEdge2.Position().Order());
  while (i < N1 && j < N2) {
    if (std::fabs(K1[i] - K2[j]) < 1e-8) {
      ++i;
      ++j;
    } else if (K1[i] < K2[j]) {
      New2.push_back(K1[i++]);
    } else {
      New1.push_back(K2[j++]);
    }
  }
  AEdge1.InsertKnots(New1);
  AEdge2.InsertKnots(New2);
}

namespace {

// Moves the nearest pair of ends of two sides to their midpoint.
void PatchEdgesJoinEnds(TCNPatchEdge& A, TCNPatchEdge& B) {
  if (A.Count() < 1 || B.Count() < 1) return;
  const TMVector Ends[4][2] = {{A.First(), B.First()}, {A.First(), B.Last()}, {A.Last(), B.First()}, {A.Last(), B.Last()}};
  int Best = 0;
  double BestDistance = vecmath::Len(Ends[0][0] - Ends[0][1]);
  for (int k = 1; k < 4; ++k) {
    const double D = vecmath::Len(Ends[k][0] - Ends[k][1]);
    if (D < BestDistance) {
      BestDistance = D;
      Best = k;
    }
  }
  const TMVector M = PatchEdgeMid(Ends[Best][0], Ends[Best][1]);
  if (Best < 2) A.SetFirst(M);
  else A.SetLast(M);
  if (Best % 2 == 0) B.SetFirst(M);
  else B.SetLast(M);
}

} // namespace

void TCNPatchEdges::Generate(const TFace& AFace, const TCNSurfaceGenerationOptions& Options) {
  const int n = AFace.Count();
  if (n < 2 || n > 4) return;
  std::vector<TFin*> Fins;
  TFin* F = AFace.First();
  for (int i = 0; i < n && F; ++i, F = F->Next()) Fins.push_back(F);
  if (static_cast<int>(Fins.size()) != n) return;
  TCNPatchEdge& E0 = GetEdgeGeometry(0);
  TCNPatchEdge& E1 = GetEdgeGeometry(1);
  TCNPatchEdge& E2 = GetEdgeGeometry(2);
  TCNPatchEdge& E3 = GetEdgeGeometry(3);
  if (n == 2) {
    TFin* G = Fins[0]->Next();
    E0.Assign(*Fins[0]);
    E1.Assign(*Fins[0]->Vertex(), Fins[0], G);
    E2.Assign(*G);
    // Side 1 sits at the start of sides 0 and 2 and side 3 at their end: side 0 is turned to
    // start at side 1's vertex, and side 3's cross derivative runs from side 0 to side 2 like
    // its parameter.
    E3.Assign(*G->Vertex(), Fins[0], G);
    if (!PatchEdgeCoincide(E0.First(), Fins[0]->Vertex()->Position()) &&
        PatchEdgeCoincide(E0.Last(), Fins[0]->Vertex()->Position()))
      E0.Reverse();
    if (PatchEdgeCoincide(E0.Last(), E2.First())) E2.Reverse();
  } else if (n == 3) {
    TFin* A = Fins[0];
    double Smallest = 0;
    for (int i = 0; i < 3; ++i) {
      const TFin* Next = Fins[static_cast<size_t>(i)]->Next();
      const TFin* Other = Next ? Next->Adjacent() : nullptr;
      const double Angle = Other ? std::fabs(PatchEdgeAngle(Fins[static_cast<size_t>(i)]->Tangent(), Other->Tangent())) : 0;
      if (i == 0 || Angle < Smallest) {
        Smallest = Angle;
        A = Fins[static_cast<size_t>(i)];
      }
    }
    TFin* B = A->Next();
    const TVertex& V = *A->Vertex();
    E0.Assign(*A);
    E1.Assign(V, A, B);
    E2.Assign(*B);
    E3.Assign(*B->Next());
    for (int k = 0; k < 4; ++k)
      PatchEdgesJoinEnds(GetEdgeGeometry(k), GetEdgeGeometry((k + 1) % 4));
    if (PatchEdgeCoincide(E0.Last(), V.Position())) E0.Reverse();
    if (PatchEdgeCoincide(E2.Last(), V.Position())) E2.Reverse();
    if (PatchEdgeCoincide(E3.Last(), E0.Last())) E3.Reverse();
  } else {
    for (int i = 0; i < 4; ++i) GetEdgeGeometry(i).Assign(*Fins[static_cast<size_t>(i)]);
    for (int k = 0; k < 4; ++k)
      PatchEdgesJoinEnds(GetEdgeGeometry(k), GetEdgeGeometry((k + 1) % 4));
    if (PatchEdgeCoincide(E0.Last(), E1.First()) || PatchEdgeCoincide(E0.Last(), E1.Last())) E0.Reverse();
    if (PatchEdgeCoincide(E1.Last(), E0.First())) E1.Reverse();
    if (PatchEdgeCoincide(E2.Last(), E1.Last())) E2.Reverse();
    if (PatchEdgeCoincide(E3.First(), E2.Last())) E3.Reverse();
  }
  for (int i = 0; i < 4; ++i) GetEdgeGeometry(i).NormaliseKnotVector();
  TMVector S[4], E[4];
  for (int i = 0; i < 4; ++i) {
    TBSpline& P = GetEdgeGeometry(i).Position();
    if (P.Count() < 1) continue;
    P.CalcKnot();
    S[i] = P.Derivatives(P.MinT()).Qd;
    E[i] = P.Derivatives(P.MaxT()).Qd;
  }
  E0.GenerateCrossDerivative(S[1], S[3]);
  E2.GenerateCrossDerivative(-1.0 * E[1], -1.0 * E[3]);
  E1.GenerateCrossDerivative(S[0], S[2]);
  E3.GenerateCrossDerivative(-1.0 * E[0], -1.0 * E[2]);
  if (Options.ForceAverageTwist) {
    AverageTwists();
    for (int i = 0; i < 4; ++i) GetEdgeGeometry(i).AdjustToAverageTwist(Options.AverageTwistTolerance);
  } else if (Options.PatchType == sptCubicCoonsBezier) {
    // The bicubic blend takes one twist per corner, the mean of its two sides'; its derivative
    // across a side is the side's own only where the two agree. Where a face was cut, or a
    // side collapsed, they need not: the blend then leaves the tangent plane it shares with the
    // neighbour across the cut (a crease inside what the user drew as one face) or across the
    // sides of a triangle. Nor need they beside a curve whose faces leave it in directions of
    // their own: the mean twist's share of the derivative across the side stays one vector while
    // the curve turns, and on the four-sided sphere it took the faces to 21 degrees apart in the
    // middle of their arcs, where the directions across gave 11.6. A new surface makes them
    // agree there too.
    MatchTwistsAtInternalSides(InternalTwistTolerance, Options.SmoothSplitFaces);
  }
  Changed();
}

void TCNPatchEdges::MatchTwistsAtInternalSides(double ATolerance, bool ASidesApart) {
  // The two side ends at each corner, and the sign that makes each end's twist the same
  // quantity (d2S/dUdV at (0, 0) and (1, 1), its negative at (0, 1) and (1, 0), as the sides'
  // cross derivatives point into the patch).
  struct End {
    int Side;
    bool AtStart;
    double Sign;
  };
  static constexpr End Corners[4][2] = {{{0, true, 1}, {1, true, 1}},
                                        {{2, true, -1}, {1, false, 1}},
                                        {{0, false, 1}, {3, true, -1}},
                                        {{2, false, -1}, {3, false, -1}}};
  TMVector Target[4][2]; // per side, at its start and end
  bool Moves[4] = {false, false, false, false};
  bool Collapsed = false, Cut = false, Apart = false;
  for (int i = 0; i < 4; ++i) {
    TCNPatchEdge& E = GetEdgeGeometry(i);
    Target[i][0] = E.Twist0();
    Target[i][1] = E.Twist1();
    Collapsed = Collapsed || E.EdgeType() == egtDegenerate;
    Cut = Cut || E.Internal();
    Apart = Apart || (ASidesApart && E.SidesApart());
  }
  if (!Collapsed && !Cut && !Apart) return; // a face the user drew keeps its twists
  const TMVector Twist[4][2] = {{Target[0][0], Target[0][1]},
                                {Target[1][0], Target[1][1]},
                                {Target[2][0], Target[2][1]},
                                {Target[3][0], Target[3][1]}};
  auto Degenerate = [this](int Side) { return GetEdgeGeometry(Side).EdgeType() == egtDegenerate; };
  for (const auto& Corner : Corners) {
    const End& A = Corner[0];
    const End& B = Corner[1];
    // Two curves meeting at a corner of a four-sided face keep their twists; a cut meeting them
    // there makes them agree, and so does a curve whose faces leave it apart (when asked).
    auto Matched = [&](int Side) {
      return GetEdgeGeometry(Side).Internal() || (ASidesApart && GetEdgeGeometry(Side).SidesApart());
    };
    if (!Collapsed && !Matched(A.Side) && !Matched(B.Side)) continue;
    const TMVector QA = A.Sign * Twist[A.Side][A.AtStart ? 0 : 1];
    const TMVector QB = B.Sign * Twist[B.Side][B.AtStart ? 0 : 1];
    const bool DA = Degenerate(A.Side), DB = Degenerate(B.Side);
    // A collapsed side has no neighbour: it gives way to the side it meets. Two sides of
    // substance meet at their mean.
    const TMVector Q = DA && !DB ? QB : DB && !DA ? QA : PatchEdgeMid(QA, QB);
    if (DA || !DB) {
      Target[A.Side][A.AtStart ? 0 : 1] = A.Sign * Q;
      Moves[A.Side] = true;
    }
    if (DB || !DA) {
      Target[B.Side][B.AtStart ? 0 : 1] = B.Sign * Q;
      Moves[B.Side] = true;
    }
  }
  for (int i = 0; i < 4; ++i) {
    if (!Moves[i]) continue;
    TCNPatchEdge& E = GetEdgeGeometry(i);
    if (E.EdgeType() == egtDegenerate) {
      E.SetCollapsedTwists(Target[i][0], Target[i][1]);
    } else {
      E.SetAverageTwistStart(Target[i][0]);
      E.SetAverageTwistEnd(Target[i][1]);
      E.AdjustToAverageTwist(ATolerance);
    }
  }
  Changed();
}

void TCNPatchEdges::AverageTwists() {
  TCNPatchEdge& E0 = GetEdgeGeometry(0);
  TCNPatchEdge& E1 = GetEdgeGeometry(1);
  TCNPatchEdge& E2 = GetEdgeGeometry(2);
  TCNPatchEdge& E3 = GetEdgeGeometry(3);
  const TMVector A0 = E0.Twist0(), B0 = E0.Twist1(), A1 = E1.Twist0(), B1 = E1.Twist1();
  const TMVector A2 = E2.Twist0(), B2 = E2.Twist1(), A3 = E3.Twist0(), B3 = E3.Twist1();
  TMVector M = PatchEdgeMid(A0, A1);
  E0.SetAverageTwistStart(M);
  E1.SetAverageTwistStart(M);
  M = PatchEdgeMid(-1.0 * A2, B1);
  E2.SetAverageTwistStart(-1.0 * M);
  E1.SetAverageTwistEnd(M);
  M = PatchEdgeMid(B0, -1.0 * A3);
  E0.SetAverageTwistEnd(M);
  E3.SetAverageTwistStart(-1.0 * M);
  M = PatchEdgeMid(-1.0 * B2, -1.0 * B3);
  E2.SetAverageTwistEnd(-1.0 * M);
  E3.SetAverageTwistEnd(-1.0 * M);
  Changed();
}

void TCNPatchEdges::SaveToFile(const std::string& FileName) const {
  std::ofstream Out(FileName);
  if (!Out) throw Exception("Cannot create file \"" + FileName + "\"");
  auto Write = [&Out](const TBSpline& Curve) {
    Out << '[' << Curve.ClassName() << "]\n";
    Curve.WriteDataToFile(Out);
    Out << '\n';
  };
  for (int i = 0; i < 4; ++i) Write(GetEdgeGeometry(i).Position());
  for (int i = 0; i < 4; ++i) Write(GetEdgeGeometry(i).Tangent());
  for (int i = 0; i < 4; ++i) Write(GetEdgeGeometry(i).CrossDerivative());
  if (!Out) throw Exception("Cannot write file \"" + FileName + "\"");
}

void TCNPatchEdges::Draw(IGraphics& View) {
  for (int i = 0; i < 4; ++i) GetEdgeGeometry(i).Draw(View);
}
void TCNPatchEdges::DrawPosition(IGraphics& View) {
  for (int i = 0; i < 4; ++i) GetEdgeGeometry(i).DrawPosition(View);
}
void TCNPatchEdges::DrawTangent(IGraphics& View, double ALength) {
  for (int i = 0; i < 4; ++i) GetEdgeGeometry(i).DrawTangent(View, ALength);
}
void TCNPatchEdges::DrawCrossDerivative(IGraphics& View) {
  for (int i = 0; i < 4; ++i) GetEdgeGeometry(i).DrawCrossDerivative(View);
}
void TCNPatchEdges::DrawNormal(IGraphics& View, double ALength) {
  for (int i = 0; i < 4; ++i) GetEdgeGeometry(i).DrawNormal(View, ALength);
}

} // namespace hulvane
