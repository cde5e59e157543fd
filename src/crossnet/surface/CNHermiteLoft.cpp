/*
 * Evaluates the loft through one weighted sum of four vectors, which the point and each derivative
 * reuse: a derivative along the edges puts in differentiated edge vectors, one across them
 * differentiated basis weights. The sum adds the second cross derivative as it comes, so its sign
 * must have been turned beforehand.
 */
#include "crossnet/surface/CNHermiteLoft.h"

#include "kernel/VectorOperators.h"

namespace hulvane {

namespace {

using namespace vecops;

TCurveDerivatives NegatedCurveDerivatives(const TCurveDerivatives& D) { return {-D.Q, -D.Qd, -D.Qdd, -D.Qddd}; }

// H0 E1 + H1 E2 + H2 C1 + H3 D2 for one derivative of the edges.
TMVector LoftSum(double H0, double H1, double H2, double H3, const TMVector& E1, const TMVector& E2,
                 const TMVector& C1, const TMVector& D2) {
  return H0 * E1 + H1 * E2 + H2 * C1 + H3 * D2;
}

} // namespace

TCNPatchEdgeDerivatives NegatedCrossDerivative(const TCNPatchEdgeDerivatives& A) {
  // The position keeps its sign; turning round affects only the direction across the edge.
  return {A.Position, NegatedCurveDerivatives(A.CrossDerivative)};
}

TCNPatchEdgeVector NegatedCrossDerivative(const TCNPatchEdgeVector& A) { return {A.Position, -A.CrossDerivative}; }

TMVector HermiteLoftPoint(const std::array<double, 4>& H, const TCNPatchEdgeVector& First,
                          const TCNPatchEdgeVector& Second) {
  return LoftSum(H[0], H[1], H[2], H[3], First.Position, Second.Position, First.CrossDerivative,
                 Second.CrossDerivative);
}

TSurfaceDerivatives HermiteLoftDerivatives(const THermiteComponentDerivatives& H, const TCNPatchEdgeDerivatives& First,
                                           const TCNPatchEdgeDerivatives& Second) {
  const TCurveDerivatives &E1 = First.Position, &E2 = Second.Position;
  const TCurveDerivatives &C1 = First.CrossDerivative, &D2 = Second.CrossDerivative;
  TSurfaceDerivatives R;
  R.Q = LoftSum(H.H0, H.H1, H.H2, H.H3, E1.Q, E2.Q, C1.Q, D2.Q);
  R.Qu = LoftSum(H.H0, H.H1, H.H2, H.H3, E1.Qd, E2.Qd, C1.Qd, D2.Qd);
  R.Quu = LoftSum(H.H0, H.H1, H.H2, H.H3, E1.Qdd, E2.Qdd, C1.Qdd, D2.Qdd);
  R.Qv = LoftSum(H.H0d, H.H1d, H.H2d, H.H3d, E1.Q, E2.Q, C1.Q, D2.Q);
  R.Qvv = LoftSum(H.H0dd, H.H1dd, H.H2dd, H.H3dd, E1.Q, E2.Q, C1.Q, D2.Q);
  // The weights depend on t alone and the edge vectors on s alone, so the mixed derivative simply
  // differentiates both factors.
  R.Quv = LoftSum(H.H0d, H.H1d, H.H2d, H.H3d, E1.Qd, E2.Qd, C1.Qd, D2.Qd);
  return R;
}

// Quv stays in place because the order of differentiation does not matter; applying this twice
// gives back the input.
TSurfaceDerivatives TransposedDerivatives(const TSurfaceDerivatives& D) { return {D.Q, D.Qv, D.Qu, D.Qvv, D.Quu, D.Quv}; }

} // namespace hulvane
