#include "crossnet/surface/LSqrsNPatch.h"

#include <algorithm>
#include <cmath>

namespace hulvane {

namespace {

TMVector LSqAdd(const TMVector& A, const TMVector& B) { return {A.X + B.X, A.Y + B.Y, A.Z + B.Z}; }
TMVector LSqMul(double S, const TMVector& A) { return {S * A.X, S * A.Y, S * A.Z}; }
double LSqDist(const TMVector& A, const TMVector& B) {
  return TMVector{A.X - B.X, A.Y - B.Y, A.Z - B.Z}.Length();
}

} // namespace

TMVector TLeastSquaresNPatchEdge::F(const TFootprintNPatchEdgeParameters& T) {
  if (!Boundary()) return {};
  // Outside its side (a point beyond a star-point projection) the side is continued by its end.
  const double t = std::clamp(T.T, 0.0, 1.0);
  const TNPatchEdgePoint P = TNPatchEdge::F(MinT() + t * (MaxT() - MinT()));
  const auto* Patch = static_cast<const TLeastSquaresNPatch*>(FootprintPatch());
  // Both forms leave the side along a ribbon: the bare boundary would make the interior a mean of
  // border points, which on a curved network (a sphere's octant) sinks far inside the curves. The
  // G0 form has no tangent curves, so its ribbons follow the neighbouring sides' end derivatives.
  if (!CrossBoundaryDerivative() || CrossBoundaryDerivative()->Count() == 0) return P.Point;
  const TMVector X0 = PointToVector(*CrossBoundaryDerivative()->First());
  const TMVector X1 = PointToVector(*CrossBoundaryDerivative()->Last());
  const double Scale = (1 - t) * X0.Length() + t * X1.Length();
  const double FootprintSize = LSqDist(MidPointFP(), Patch->CenterFP());
  const double Rho = FootprintSize > 0 ? LSqDist(MidPoint(), Patch->Center()) / FootprintSize : 0;
  // A side without cross-boundary derivative has no ribbon to leave along.
  if (!(Scale > 0)) return P.Point;
  return LSqAdd(P.Point, LSqMul(Rho * Patch->DerivativeMultipier() * T.Distance / Scale, P.CrossBoundaryDerivative));
}

std::unique_ptr<TNPatchEdge> TLeastSquaresNPatch::CreateEdge() {
  return std::make_unique<TLeastSquaresNPatchEdge>(this);
}

void TLeastSquaresNPatch::UpdatePatch() {
  TFootprintNPatch::UpdatePatch();
  GenerateCrossBoundaryDerivative();
}

TMVector TLeastSquaresNPatch::F(const TMVector& PFootprint) {
  const int n = FEdges.Count();
  if (n == 0) return {};
  CalculateEdgeParameters(PFootprint);
  // Squared distances in both forms: with plain distances every other side's ribbon still pulls
  // on the surface in proportion to the distance from a side, so the surface would not leave the
  // side along that side's ribbon (on the sphere's octants it bulged 6 % outward).
  constexpr int Power = 2;
  double SumW = 0;
  TMVector Sum;
  for (int k = 0; k < n; ++k) {
    double w = 1;
    for (int j = 0; j < n; ++j)
      if (j != k) w *= std::pow(FootprintEdge(j)->EdgeParameters().Distance, Power);
    if (w == 0) continue;
    SumW += w;
    TFootprintNPatchEdge* E = FootprintEdge(k);
    Sum = LSqAdd(Sum, LSqMul(w, E->F(E->EdgeParameters())));
  }
  if (!(SumW > 0) || !std::isfinite(SumW)) return CornerAt(PFootprint);
  return LSqMul(1 / SumW, Sum);
}

} // namespace hulvane
