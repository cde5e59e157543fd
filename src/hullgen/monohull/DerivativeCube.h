#pragma once
// The coefficient arrays through which the constrained-curve solvers write the integral
// properties of a cubic B-spline (fairness energy, enclosed area, first moments of area) as
// linear, bilinear and trilinear forms in its control coordinates: basis product integrals
// M_ab = integral of N_a^(P) N_b^(Q) dt, and the derivative cube
// D_abc = integral of (N_a N_b' - N_a' N_b) N_c dt with the forms, gradients and second-derivative
// matrices the solvers take from it. The arrays depend only on the knot vector, so one set serves
// every curve that shares it. Indices are 1-based throughout.
#include <memory>
#include <vector>

#include "foundation/ZtMatrix.h"

namespace hulvane {

class TBSpline;

// The n x n matrix (n the curve's control point count) of integrals from T0 to T1 of
// N_a^(P)(t) N_b^(Q)(t), P and Q derivative orders 0 .. order - 1. The curve's knots must be
// built. Raises "BasisProductIntegrals - Derivative order outside the curve's order" for a bad
// order and "BasisProductIntegrals - Curve has fewer control points or knots than its order
// needs" for a curve it cannot integrate.
std::unique_ptr<TZtMatrix> BasisProductIntegrals(const TBSpline& Curve, int P, int Q, double T0, double T1);
// The same over the curve's whole parameter range (MinT to MaxT).
std::unique_ptr<TZtMatrix> BasisProductIntegrals(const TBSpline& Curve, int P, int Q);

// The n x n x n cube D_abc. Element access is unchecked: callers stay within 1 .. n.
class TDerivativeCube {
public:
  explicit TDerivativeCube(int ASize);

  int Size() const { return FSize; }
  double GetValue(int I, int J, int K) const { return FArray[Offset(I, J, K)]; }
  void SetValue(int I, int J, int K, double Val) { FArray[Offset(I, J, K)] = Val; }
  void Zero();

  // Every operation below first checks that each argument is an n x 1 column (the U argument
  // first) and raises the message of the operation's family otherwise.
  // Sum of I_i J_j K_k D_ijk.
  double Multiply(const TZtMatrix& IColumn, const TZtMatrix& JColumn, const TZtMatrix& KColumn) const;
  // Sum of U_i V_j U_k D_ijk, and of U_i V_j V_k D_ijk: with U the vertical and V the horizontal
  // control coordinates, the integrals of (u v' - u' v) u and (u v' - u' v) v.
  double Mu(const TZtMatrix& UValues, const TZtMatrix& VValues) const;
  double Mv(const TZtMatrix& UValues, const TZtMatrix& VValues) const;
  // Gradient columns (n x 1). The doubling rules are the solvers' own and deliberately not those
  // of the exact derivatives: the Newton systems are tuned to these values.
  std::unique_ptr<TZtMatrix> Mudu(const TZtMatrix& UValues, const TZtMatrix& VValues) const;
  std::unique_ptr<TZtMatrix> Mudv(const TZtMatrix& UValues, const TZtMatrix& VValues) const;
  std::unique_ptr<TZtMatrix> Mvdu(const TZtMatrix& UValues, const TZtMatrix& VValues) const;
  std::unique_ptr<TZtMatrix> Mvdv(const TZtMatrix& UValues, const TZtMatrix& VValues) const;
  // Second-derivative matrices (n x n).
  std::unique_ptr<TZtMatrix> Muduu(const TZtMatrix& UValues, const TZtMatrix& VValues) const;
  std::unique_ptr<TZtMatrix> Muduv(const TZtMatrix& UValues, const TZtMatrix& VValues) const;
  std::unique_ptr<TZtMatrix> Mvdvv(const TZtMatrix& UValues, const TZtMatrix& VValues) const;
  std::unique_ptr<TZtMatrix> Mvduv(const TZtMatrix& UValues, const TZtMatrix& VValues) const;

private:
  size_t Offset(int I, int J, int K) const {
    const auto N = static_cast<size_t>(FSize);
    return (static_cast<size_t>(I - 1) * N + static_cast<size_t>(J - 1)) * N + static_cast<size_t>(K - 1);
  }
  // Raises "<Family> - UValues matrix has wrong dimensions" (then VValues) unless both are n x 1.
  void CheckColumns(const char* Family, const TZtMatrix& UValues, const TZtMatrix& VValues) const;
  bool IsColumn(const TZtMatrix& A) const { return A.M() == FSize && A.N() == 1; }

  int FSize = 0;
  std::vector<double> FArray;
};

// The cube of the curve over the parameter range from 0 to its last knot (the caller owns it).
// Raises as BasisProductIntegrals for a curve it cannot integrate.
std::unique_ptr<TDerivativeCube> BuildMomentDerivatives(const TBSpline& Curve);

} // namespace hulvane
