#include "crossnet/surface/CNPatchEdges.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/Exception.h"
#include "kernel/BSplineOperations.h"
#include "kernel/VectorOperators.h"

namespace hulvane {

namespace {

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

} // namespace

TCNPatchEdge::TCNPatchEdge(TCNPatchEdges* AEdges, int AIndex)
    : FEdges(AEdges), FPosition(std::make_unique<TBSpline>(4)), FTangent(std::make_unique<TBSpline>(4)),
      FCrossDerivative(std::make_unique<TBSpline>(4)), FIndex(AIndex) {}

TCNPatchEdge::~TCNPatchEdge() = default;

void TCNPatchEdge::Changed() {
  if (FEdges) FEdges->Changed();
}

void TCNPatchEdge::Assign(const TCNPatchEdge& APatchEdge) {
  if (&APatchEdge == this) return;
  FPosition->Assign(*APatchEdge.FPosition);
  FTangent->Assign(*APatchEdge.FTangent);
  FCrossDerivative->Assign(*APatchEdge.FCrossDerivative);
  FEdgeType = APatchEdge.FEdgeType;
  FAverageTwistStart = APatchEdge.FAverageTwistStart;
  FAverageTwistEnd = APatchEdge.FAverageTwistEnd;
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

} // namespace hulvane
