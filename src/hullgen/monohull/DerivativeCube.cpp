/*
 * Integrates products of B-spline basis functions and their derivatives over a curve's knot spans,
 * and evaluates the forms built from those integrals. TSpanIntegration::ForEachNode does the
 * shared work: it clips the range, splits it at the distinct knots and hands each Gauss-Legendre
 * node, with its scale and basis values, to a visitor. BasisProductIntegrals and
 * BuildMomentDerivatives supply the visitors, which add into an n x n matrix and an n x n x n
 * cube. The forms, gradients and second-derivative matrices only read the cube, so it must be
 * filled before they return anything but zero.
 */
#include "hullgen/monohull/DerivativeCube.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>

#include "foundation/Exception.h"
#include "kernel/BSpline.h"

namespace hulvane {

namespace {

// Gauss-Legendre nodes and weights on [-1, 1]. The integrands are polynomials within a knot
// span, so a rule of enough points is exact where successive halving would only approach it.
struct TGaussRule {
  // Parallel arrays: the nodes ascend strictly inside (-1, 1), and the weights add up to 2, the
  // length of the interval.
  std::vector<double> Nodes, Weights;
};

// The roots of the Legendre polynomial are symmetric about 0, so only the upper half is solved for
// and each root is mirrored. With an odd Count the middle root fills one slot twice: Count = 5, i
// = 3 writes index 2 both times.
TGaussRule GaussLegendreRule(int Count) {
  TGaussRule Rule;
  Rule.Nodes.assign(static_cast<size_t>(Count), 0.0);
  Rule.Weights.assign(static_cast<size_t>(Count), 0.0);
  const int Half = (Count + 1) / 2;
  for (int i = 1; i <= Half; ++i) {
    // The start must lie near the i-th largest root, so that each i settles on a root of its own.
    // For Count = 2, i = 1 it is cos(0.3 pi) = 0.588, against the root 0.577.
    double z = std::cos(std::numbers::pi * (i - 0.25) / (Count + 0.5));
    double Derivative = 1;
    // Newton's method on the Legendre polynomial converges in a handful of steps from this
    // start; the bound only guards against a rule that never settles.
    for (int Step = 0; Step < 100; ++Step) {
      double P0 = 1, P1 = 0;
      for (int j = 1; j <= Count; ++j) {
        const double P2 = P1;
        P1 = P0;
        // Three-term recurrence: after the loop P0 is the polynomial of degree Count at z and P1
        // the one of degree Count - 1. The derivative below needs both.
        P0 = ((2.0 * j - 1.0) * z * P1 - (j - 1.0) * P2) / j;
      }
      Derivative = Count * (z * P0 - P1) / (z * z - 1.0);
      const double Previous = z;
      z = Previous - P0 / Derivative;
      if (std::fabs(z - Previous) <= 1e-15) break;
    }
    // Derivative still belongs to the z before the last Newton step, which is within 1e-15 of the
    // final one once the loop has settled.
    const double Weight = 2.0 / ((1.0 - z * z) * Derivative * Derivative);
    Rule.Nodes[static_cast<size_t>(i - 1)] = -z;
    Rule.Nodes[static_cast<size_t>(Count - i)] = z;
    Rule.Weights[static_cast<size_t>(i - 1)] = Weight;
    Rule.Weights[static_cast<size_t>(Count - i)] = Weight;
  }
  return Rule;
}

// The knot spans of a curve between two parameters, clipped to the curve's range: the
// breakpoints are the ends and every distinct inner knot between them.
struct TSpanIntegration {
  // The curve is held by reference and its knots as a view, so this object must not outlive the
  // curve.
  const TBSpline& Curve;
  std::span<const double> Knots;
  int N = 0; // control points
  int k = 0; // order

  explicit TSpanIntegration(const TBSpline& ACurve) : Curve(ACurve), Knots(ACurve.Knots()) {
    N = Curve.Count();
    k = Curve.Order();
    // RangeMin, RangeMax and Breakpoints index the knots unchecked and rely on this test. Order 4
    // needs at least 4 control points, and then 8 knots.
    if (k < 1 || N < k || Knots.size() < static_cast<size_t>(N + k))
      throw Exception("BasisProductIntegrals - Curve has fewer control points or knots than its order needs");
  }

  // The curve is defined from knot k - 1 to knot N, counted from 0: with k = 4 and N = 6 these are
  // knots 3 and 6 of the 10.
  double RangeMin() const { return Knots[static_cast<size_t>(k - 1)]; }
  double RangeMax() const { return Knots[static_cast<size_t>(N)]; }

  // Comparing with the last breakpoint drops repeated knots, which would give spans of zero
  // length. With k = 4, knots 0 0 0 0 0.5 0.5 1 1 1 1 and the range 0.2 to 1, the result is 0.2,
  // 0.5, 1.
  std::vector<double> Breakpoints(double T0, double T1) const {
    std::vector<double> Result{T0};
    for (int i = k; i <= N; ++i) {
      const double Knot = Knots[static_cast<size_t>(i)];
      if (Knot > Result.back() && Knot < T1) Result.push_back(Knot);
    }
    Result.push_back(T1);
    return Result;
  }

  // Calls Visit(Scale, s, Ders) for every quadrature node of every span between T0 and T1: the
  // basis functions non-zero there are s - k + 1 .. s (1-based), Ders[d][r] the d-th derivative
  // of function s - k + 1 + r, and Scale the node's weight times the half width of the span.
  template <typename TVisit>
  void ForEachNode(double T0, double T1, int Derivatives, int RuleSize, TVisit&& Visit) const {
    const double Lo = std::max(T0, RangeMin()), Hi = std::min(T1, RangeMax());
    // The negated test also ends here when a bound is NaN.
    if (!(Lo < Hi)) return; // an empty range, or one outside the curve's, integrates to 0
    const TGaussRule Rule = GaussLegendreRule(RuleSize);
    const std::vector<double> Points = Breakpoints(Lo, Hi);
    // One table serves all nodes, so a visitor must use the values during its call and not keep a
    // reference to them.
    TBSplineDerivatives Ders(static_cast<size_t>(Derivatives + 1), std::vector<double>(static_cast<size_t>(k), 0.0));
    for (size_t Interval = 0; Interval + 1 < Points.size(); ++Interval) {
      const double ta = Points[Interval], tb = Points[Interval + 1];
      // The span is looked up once, from its left end, and holds for all nodes up to tb because no
      // knot lies between. The cap at N keeps s, the highest index a visitor writes, inside the
      // matrix or cube.
      const int s = std::min(FindSpan(N, k - 1, Knots, ta), N);
      // Maps [-1, 1] onto the span: for 0.2 to 0.5, Mid is 0.35 and HalfWidth 0.15, so the node
      // 0.577 lands at 0.437. The scaled weights then add up to the span's length, 0.3.
      const double Mid = (ta + tb) / 2, HalfWidth = (tb - ta) / 2;
      for (size_t g = 0; g < Rule.Nodes.size(); ++g) {
        // Every node lies inside the span, so the span's own polynomial pieces are evaluated.
        BasisFunctionDerivatives(s - 1, k - 1, Derivatives, Ders, Knots, Mid + HalfWidth * Rule.Nodes[g]);
        Visit(Rule.Weights[g] * HalfWidth, s, Ders);
      }
    }
  }
};

} // namespace

// Only functions that overlap in some span meet, so elements with row and column k or more apart
// stay zero. The matrix is symmetric when P equals Q, but in general not otherwise.
std::unique_ptr<TZtMatrix> BasisProductIntegrals(const TBSpline& Curve, int P, int Q, double T0, double T1) {
  const TSpanIntegration Integration(Curve);
  const int k = Integration.k, N = Integration.N;
  if (P < 0 || Q < 0 || P > k - 1 || Q > k - 1)
    throw Exception("BasisProductIntegrals - Derivative order outside the curve's order");
  auto Result = std::make_unique<TZtMatrix>(N, N);
  // The visitor adds to what is there, since neighbouring spans share basis functions, so the
  // matrix has to start at zero.
  SetZeroMatrix(*Result);
  double Sign = 1;
  // Reversed limits are put in order before clipping, and the sign of the integral is carried
  // separately.
  if (T1 < T0) {
    std::swap(T0, T1);
    Sign = -1;
  }
  // The product of two basis functions has degree at most 2(k - 1): k + 1 nodes integrate it
  // exactly.
  Integration.ForEachNode(T0, T1, std::max(P, Q), k + 1, [&](double Scale, int s, const TBSplineDerivatives& D) {
    const auto& DP = D[static_cast<size_t>(P)];
    const auto& DQ = D[static_cast<size_t>(Q)];
    for (int a = 0; a < k; ++a)
      for (int b = 0; b < k; ++b) {
        // With k = 4 and s = 5, a and b run over the functions 2 to 5.
        const int Row = s - k + 1 + a, Col = s - k + 1 + b;
        Result->SetElement(Row, Col,
                           Result->GetElement(Row, Col) +
                               Sign * Scale * DP[static_cast<size_t>(a)] * DQ[static_cast<size_t>(b)]);
      }
  });
  return Result;
}

std::unique_ptr<TZtMatrix> BasisProductIntegrals(const TBSpline& Curve, int P, int Q) {
  return BasisProductIntegrals(Curve, P, Q, Curve.MinT(), Curve.MaxT());
}

// Order 4 uses 6 nodes per span, exact up to degree 11 where the triple product needs 8. The lower
// limit 0 is clipped like any other, so knots that start above 0 are integrated from their start,
// and any part below 0 is left out.
std::unique_ptr<TDerivativeCube> BuildMomentDerivatives(const TBSpline& Curve) {
  const TSpanIntegration Integration(Curve);
  const int k = Integration.k;
  auto Cube = std::make_unique<TDerivativeCube>(Integration.N);
  // The triple product has degree at most 3(k - 1) - 1; this many nodes integrate it exactly.
  const int RuleSize = std::max(1, (3 * k - 2) / 2 + 1);
  Integration.ForEachNode(0.0, Integration.RangeMax(), 1, RuleSize,
                          [&](double Scale, int s, const TBSplineDerivatives& D) {
                            const auto& N0 = D[0];
                            const auto& N1 = D[1];
                            for (int a = 0; a < k; ++a)
                              for (int b = 0; b < k; ++b) {
                                // Swapping a and b flips the sign, so D_abc = -D_bac, and a pair
                                // with a = b contributes nothing.
                                const double Cross = N0[static_cast<size_t>(a)] * N1[static_cast<size_t>(b)] -
                                                     N1[static_cast<size_t>(a)] * N0[static_cast<size_t>(b)];
                                if (Cross == 0) continue;
                                for (int c = 0; c < k; ++c) {
                                  const int I = s - k + 1 + a, J = s - k + 1 + b, K = s - k + 1 + c;
                                  Cube->SetValue(I, J, K,
                                                 Cube->GetValue(I, J, K) + Scale * Cross * N0[static_cast<size_t>(c)]);
                                }
                              }
                          });
  return Cube;
}

// ---------------------------------------------------------------------------------------------
// TDerivativeCube

TDerivativeCube::TDerivativeCube(int ASize) : FSize(std::max(ASize, 0)) {
  // A negative size has become 0, which gives an empty cube whose forms sum to 0. Storage grows
  // with the cube of the size: 50 control points take 125,000 doubles, about 1 MB.
  const auto N = static_cast<size_t>(FSize);
  FArray.assign(N * N * N, 0.0);
}

void TDerivativeCube::Zero() { std::fill(FArray.begin(), FArray.end(), 0.0); }

void TDerivativeCube::CheckColumns(const char* Family, const TZtMatrix& UValues, const TZtMatrix& VValues) const {
  if (!IsColumn(UValues)) throw Exception(std::string(Family) + " - UValues matrix has wrong dimensions");
  if (!IsColumn(VValues)) throw Exception(std::string(Family) + " - VValues matrix has wrong dimensions");
}

// The innermost index k is also the one that varies fastest in storage, so the loops walk the
// array in order.
double TDerivativeCube::Multiply(const TZtMatrix& IColumn, const TZtMatrix& JColumn, const TZtMatrix& KColumn) const {
  if (!IsColumn(IColumn) || !IsColumn(JColumn) || !IsColumn(KColumn))
    throw Exception("TDerivativeCube.Multiply - IColumn matrix has wrong dimensions");
  double Sum = 0;
  for (int i = 1; i <= FSize; ++i)
    for (int j = 1; j <= FSize; ++j)
      for (int k = 1; k <= FSize; ++k)
        Sum += IColumn.GetElement(i, 1) * JColumn.GetElement(j, 1) * KColumn.GetElement(k, 1) * GetValue(i, j, k);
  return Sum;
}

// Equal to Multiply(U, V, U); bad columns are reported under the Multiply family, as in Mv.
double TDerivativeCube::Mu(const TZtMatrix& UValues, const TZtMatrix& VValues) const {
  CheckColumns("TDerivativeCube.Multiply", UValues, VValues);
  double Sum = 0;
  for (int i = 1; i <= FSize; ++i)
    for (int j = 1; j <= FSize; ++j)
      for (int k = 1; k <= FSize; ++k)
        Sum += UValues.GetElement(i, 1) * VValues.GetElement(j, 1) * UValues.GetElement(k, 1) * GetValue(i, j, k);
  return Sum;
}

double TDerivativeCube::Mv(const TZtMatrix& UValues, const TZtMatrix& VValues) const {
  CheckColumns("TDerivativeCube.Multiply", UValues, VValues);
  double Sum = 0;
  for (int i = 1; i <= FSize; ++i)
    for (int j = 1; j <= FSize; ++j)
      for (int k = 1; k <= FSize; ++k)
        Sum += UValues.GetElement(i, 1) * VValues.GetElement(j, 1) * VValues.GetElement(k, 1) * GetValue(i, j, k);
  return Sum;
}

// Row a sums V_j U_k D_ajk and doubles the terms with k = a. For n = 2, row 1 is 2 V1 U1 D111 + V1
// U2 D112 + 2 V2 U1 D121 + V2 U2 D122.
std::unique_ptr<TZtMatrix> TDerivativeCube::Mudu(const TZtMatrix& UValues, const TZtMatrix& VValues) const {
  CheckColumns("TDerivativeCube.Mudu", UValues, VValues);
  auto R = std::make_unique<TZtMatrix>(FSize, 1);
  for (int a = 1; a <= FSize; ++a) {
    double Sum = 0;
    for (int j = 1; j <= FSize; ++j)
      for (int k = 1; k <= FSize; ++k) {
        const double Term = VValues.GetElement(j, 1) * UValues.GetElement(k, 1) * GetValue(a, j, k);
        Sum += k == a ? 2 * Term : Term;
      }
    R->SetElement(a, 1, Sum);
  }
  return R;
}

// Mu is linear in V, so this gradient needs no doubling: multiplying row a by V_a and summing
// gives Mu back.
std::unique_ptr<TZtMatrix> TDerivativeCube::Mudv(const TZtMatrix& UValues, const TZtMatrix& VValues) const {
  CheckColumns("TDerivativeCube.Mudv", UValues, VValues);
  auto R = std::make_unique<TZtMatrix>(FSize, 1);
  for (int a = 1; a <= FSize; ++a) {
    double Sum = 0;
    for (int j = 1; j <= FSize; ++j)
      for (int k = 1; k <= FSize; ++k) Sum += UValues.GetElement(j, 1) * UValues.GetElement(k, 1) * GetValue(j, a, k);
    R->SetElement(a, 1, Sum);
  }
  return R;
}

// Mv is linear in U, so again nothing is doubled, and the rows weighted by U_a sum to Mv.
std::unique_ptr<TZtMatrix> TDerivativeCube::Mvdu(const TZtMatrix& UValues, const TZtMatrix& VValues) const {
  CheckColumns("TDerivativeCube.Mvdu", UValues, VValues);
  auto R = std::make_unique<TZtMatrix>(FSize, 1);
  for (int a = 1; a <= FSize; ++a) {
    double Sum = 0;
    for (int j = 1; j <= FSize; ++j)
      for (int k = 1; k <= FSize; ++k) Sum += VValues.GetElement(j, 1) * VValues.GetElement(k, 1) * GetValue(a, j, k);
    R->SetElement(a, 1, Sum);
  }
  return R;
}

// For n = 2, row 1 is 2 U1 V1 D111 + U1 V2 D112 + U2 V1 D211 + 2 U2 V2 D212.
std::unique_ptr<TZtMatrix> TDerivativeCube::Mvdv(const TZtMatrix& UValues, const TZtMatrix& VValues) const {
  CheckColumns("TDerivativeCube.Mvdv", UValues, VValues);
  auto R = std::make_unique<TZtMatrix>(FSize, 1);
  for (int a = 1; a <= FSize; ++a) {
    double Sum = 0;
    for (int j = 1; j <= FSize; ++j)
      for (int k = 1; k <= FSize; ++k) {
        // Doubled where the U index equals the V index, whatever the output index.
        const double Term = UValues.GetElement(j, 1) * VValues.GetElement(k, 1) * GetValue(j, a, k);
        Sum += j == k ? 2 * Term : Term;
      }
    R->SetElement(a, 1, Sum);
  }
  return R;
}

// Depends on the cube alone: the columns are checked for shape but their values are not read.
// Off-diagonal elements keep the zero set first.
std::unique_ptr<TZtMatrix> TDerivativeCube::Muduu(const TZtMatrix& UValues, const TZtMatrix& VValues) const {
  CheckColumns("TDerivativeCube.Muduv", UValues, VValues);
  auto R = std::make_unique<TZtMatrix>(FSize, FSize);
  SetZeroMatrix(*R);
  for (int a = 1; a <= FSize; ++a) R->SetElement(a, a, 2 * GetValue(a, a, a));
  return R;
}

// Rows follow the U index and columns the V index. This is the derivative of Mudu's row a by V_b,
// with the same doubling, so multiplying it by the V column gives Mudu; change the two rules
// together.
std::unique_ptr<TZtMatrix> TDerivativeCube::Muduv(const TZtMatrix& UValues, const TZtMatrix& VValues) const {
  CheckColumns("TDerivativeCube.Muduv", UValues, VValues);
  auto R = std::make_unique<TZtMatrix>(FSize, FSize);
  SetZeroMatrix(*R);
  for (int a = 1; a <= FSize; ++a)
    for (int b = 1; b <= FSize; ++b) {
      double Sum = 0;
      for (int j = 1; j <= FSize; ++j) {
        const double Term = UValues.GetElement(j, 1) * GetValue(a, b, j);
        Sum += j == a ? 2 * Term : Term;
      }
      R->SetElement(a, b, Sum);
    }
  return R;
}

// Both indices belong to V, and the whole sum is doubled on the diagonal. V is only checked for
// shape. Elements (a, b) and (b, a) read D_jab and D_jba, so do not fill one from the other.
std::unique_ptr<TZtMatrix> TDerivativeCube::Mvdvv(const TZtMatrix& UValues, const TZtMatrix& VValues) const {
  CheckColumns("TDerivativeCube.Muduv", UValues, VValues);
  auto R = std::make_unique<TZtMatrix>(FSize, FSize);
  SetZeroMatrix(*R);
  for (int a = 1; a <= FSize; ++a)
    for (int b = 1; b <= FSize; ++b) {
      double Sum = 0;
      for (int j = 1; j <= FSize; ++j) Sum += UValues.GetElement(j, 1) * GetValue(j, a, b);
      R->SetElement(a, b, a == b ? 2 * Sum : Sum);
    }
  return R;
}

// Rows follow U and columns V, but here the doubling goes with the column index: for n = 2,
// element (1, 2) is V1 D121 + 2 V2 D122.
std::unique_ptr<TZtMatrix> TDerivativeCube::Mvduv(const TZtMatrix& UValues, const TZtMatrix& VValues) const {
  CheckColumns("TDerivativeCube.Mvduv", UValues, VValues);
  auto R = std::make_unique<TZtMatrix>(FSize, FSize);
  SetZeroMatrix(*R);
  for (int a = 1; a <= FSize; ++a)
    for (int b = 1; b <= FSize; ++b) {
      double Sum = 0;
      for (int j = 1; j <= FSize; ++j) {
        const double Term = VValues.GetElement(j, 1) * GetValue(a, b, j);
        Sum += j == b ? 2 * Term : Term;
      }
      R->SetElement(a, b, Sum);
    }
  return R;
}

} // namespace hulvane
