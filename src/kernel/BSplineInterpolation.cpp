/*
 * Builds B-spline curves that pass through given points or run close to them. The interpolators
 * turn the points into vectors, choose the knots, derive the end handles from the end conditions
 * and solve a linear system for the remaining control points. The least-squares fits share one
 * path: a setup tabulates the basis at chord-length parameters, some control points are held, and
 * normal equations give the free ones. Held points must be in place before a solve, because their
 * share moves to the right-hand side. An interpolator throws when its system cannot be solved,
 * whereas a fit returns a null pointer.
 */
#include "kernel/BSplineInterpolation.h"

#include <algorithm>
#include <cmath>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtMatrix.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/PolylineResampling.h"
#include "kernel/VectorOperators.h"

namespace hulvane {

namespace {

using namespace vecops;

// A pivot this small (or not a number) means the system has no usable solution.
bool ZeroPivot(double Pivot) { return !(std::abs(Pivot) > 1e-30) || !std::isfinite(Pivot); }

[[noreturn]] void RaiseZeroPivot(std::string_view Caller) {
  throw Exception(std::string(Caller) + " - Zero pivot, the points cannot be interpolated");
}

// The vectors are a working copy: InterpolateBSplineSecondOrder subtracts known terms from its
// copy while the caller's points stay as they were.
std::vector<TMVector> Vectors(const TRPoints& Points) {
  std::vector<TMVector> Result;
  Result.reserve(Points.Count());
  for (const TRPoint* P : Points) Result.push_back(PointToVector(*P));
  return Result;
}



std::unique_ptr<TBSpline> NewCurve(int Order, int NumPoints) {
  auto Curve = std::make_unique<TBSpline>(Order);
  Curve->CreatePoints(NumPoints);
  return Curve;
}

void RequireTwoPoints(const TRPoints& Points) {
  if (Points.Count() < 2) throw Exception("InterpolateBSpline - At least two points are needed");
}

// Chord-length parameters 0..1 of the points; all 0 for points that do not move.
std::vector<double> ChordParameters(const std::vector<TMVector>& Q) {
  // A running sum of chord lengths, then divided by the total: points at x = 0, 1 and 4 sum to 0,
  // 1, 4 and end as 0, 0.25, 1. Coincident neighbours share one parameter. The test on L keeps
  // points that do not move from dividing zero by zero.
  std::vector<double> T(Q.size(), 0.0);
  for (size_t k = 1; k < Q.size(); ++k) T[k] = T[k - 1] + DistanceBetweenPoints(Q[k - 1], Q[k]);
  const double L = Q.empty() ? 0 : T.back();
  if (L > 0)
    for (double& t : T) t /= L;
  return T;
}

// The middle point of the parabola through Q0, Q1, Q2 with Q1 at the fraction 1 - Alpha, turned
// into the second control point of a cubic from Q0.
TMVector BesselHandle(const TMVector& Q0, const TMVector& Q1, const TMVector& Q2, double Alpha) {
  // At the fraction Beta the parabola with middle point D is Alpha² Q0 + 2 Alpha Beta D + Beta²
  // Q2; setting that equal to Q1 gives D. Alpha must lie strictly between 0 and 1, or the division
  // fails. For Q0, Q1, Q2 = 0, 1, 4 and Alpha = 0.5, D is (1 - 0 - 1) / 0.5 = 0.
  const double Beta = 1 - Alpha;
  const TMVector D = (Q1 - (Alpha * Alpha) * Q0 - (Beta * Beta) * Q2) / (2 * Alpha * Beta);
  // Alpha Q0 + Beta D is the middle point of the part of the parabola between Q0 and Q1. Two
  // thirds of it plus a third of Q0 raises that part to a cubic with the same shape.
  return (2.0 / 3.0) * (Alpha * Q0 + Beta * D) + Q0 / 3.0;
}

// Tridiagonal solve by forward elimination without pivoting: Lower[i] x[i-1] + Diag[i] x[i] +
// Upper[i] x[i+1] = R[i].
void SolveTridiagonal(const std::vector<double>& Lower, const std::vector<double>& Diag,
                      const std::vector<double>& Upper, std::vector<TMVector>& R, std::string_view Caller) {
  // R enters as the right-hand side and leaves as the solution. There must be at least one row,
  // since Diag[0] is read at once; Lower[0] and the last entry of Upper are not read. C keeps the
  // scaled upper diagonal for the way back.
  const size_t n = Diag.size();
  std::vector<double> C(n, 0.0);
  double Den = Diag[0];
  if (ZeroPivot(Den)) RaiseZeroPivot(Caller);
  R[0] = R[0] / Den;
  for (size_t i = 1; i < n; ++i) {
    C[i] = Upper[i - 1] / Den;
    Den = Diag[i] - Lower[i] * C[i];
    if (ZeroPivot(Den)) RaiseZeroPivot(Caller);
    R[i] = (R[i] - Lower[i] * R[i - 1]) / Den;
  }
  // The index is tested before it is lowered, so it runs from n - 2 to 0 and the unsigned counter
  // cannot wrap into the loop body; with one row the loop does nothing.
  for (size_t i = n - 1; i-- > 0;) R[i] -= C[i + 1] * R[i + 1];
}

std::unique_ptr<TZtMatrix> ColumnMatrix(const std::vector<TMVector>& V) {
  auto M = std::make_unique<TZtMatrix>(static_cast<int>(V.size()), 3);
  // One row per vector and one column per coordinate, so a single solve yields X, Y and Z
  // together. Matrix indices start at 1, vector indices at 0.
  for (size_t i = 0; i < V.size(); ++i) {
    M->SetElement(int(i) + 1, 1, V[i].X);
    M->SetElement(int(i) + 1, 2, V[i].Y);
    M->SetElement(int(i) + 1, 3, V[i].Z);
  }
  return M;
}

TMVector MatrixRow(const TZtMatrix& M, int Row) {
  return {M.GetElement(Row, 1), M.GetElement(Row, 2), M.GetElement(Row, 3)};
}

// (A^T A)^-1 A^T B by inversion; nullptr when singular.
std::unique_ptr<TZtMatrix> NormalEquations(const TZtMatrix& A, const TZtMatrix& B) {
  auto At = TransposeMatrix(A);
  auto AtA = MultiplyMatrices(*At, A);
  // The product and the inverse are each tested before use, so a failure at either step reaches
  // the caller as a null pointer instead of being dereferenced.
  if (!AtA) return nullptr;
  auto Inverse = InvertMatrix(*AtA);
  if (!Inverse) return nullptr;
  auto AtB = MultiplyMatrices(*At, B);
  if (!AtB) return nullptr;
  return MultiplyMatrices(*Inverse, *AtB);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Solvers

void SolveBandedSystem(std::vector<double>& A, int N, int Lower, int Upper, std::vector<TMVector>& B,
                       std::string_view Caller) {
  // One right-hand side is the rows' solve with a single row: the same steps in the same order.
  std::vector<std::vector<TMVector>> Bs(1);
  // Swapping avoids copying the right-hand side. It has to be swapped back on the error path as
  // well, or the caller would be left with an empty vector after an exception.
  Bs.front().swap(B);
  try {
    SolveBandedSystemRows(A, N, Lower, Upper, Bs, Caller);
  } catch (...) {
    B.swap(Bs.front());
    throw;
  }
  B.swap(Bs.front());
}

void SolveBandedSystemRows(std::vector<double>& A, int N, int Lower, int Upper, std::vector<std::vector<TMVector>>& Bs,
                           std::string_view Caller) {
  // Gaussian elimination with partial pivoting inside the band, each step applied to every
  // right-hand side in turn: the pivots and factors depend on A alone, so every column comes out
  // as if solved on its own. Row exchanges within the band widen the upper band by Lower.
  auto a = [&](int i, int j) -> double& { return A[size_t(i) * size_t(N) + size_t(j)]; };
  // A is a full N by N array stored row by row, though only its band is visited, and it is
  // overwritten by the elimination. With Lower = Upper = 1, exchanging rows k and k + 1 brings in
  // an entry at column k + 2, which is why the columns run to k + Width and not to k + Upper.
  const int Width = Lower + Upper;
  for (int k = 0; k < N; ++k) {
    const int LastRow = std::min(N - 1, k + Lower);
    int PivotRow = k;
    for (int i = k + 1; i <= LastRow; ++i)
      if (std::abs(a(i, k)) > std::abs(a(PivotRow, k))) PivotRow = i;
    // The largest candidate in the column is tested, so failing here means that no row in reach
    // can serve as pivot. The exception leaves A and the right-hand sides partly eliminated.
    if (ZeroPivot(a(PivotRow, k))) RaiseZeroPivot(Caller);
    const int LastCol = std::min(N - 1, k + Width);
    if (PivotRow != k) {
      for (int j = k; j <= LastCol; ++j) std::swap(a(k, j), a(PivotRow, j));
      for (std::vector<TMVector>& B : Bs) std::swap(B[size_t(k)], B[size_t(PivotRow)]);
    }
    for (int i = k + 1; i <= LastRow; ++i) {
      const double F = a(i, k) / a(k, k);
      if (F == 0) continue;
      for (int j = k; j <= LastCol; ++j) a(i, j) -= F * a(k, j);
      for (std::vector<TMVector>& B : Bs) B[size_t(i)] -= F * B[size_t(k)];
    }
  }
  // Back substitution from the last row: B[j] for j above k already holds the solution when row k
  // needs it, so the order cannot be reversed.
  for (int k = N - 1; k >= 0; --k) {
    const int LastCol = std::min(N - 1, k + Width);
    for (std::vector<TMVector>& B : Bs) {
      TMVector S = B[size_t(k)];
      for (int j = k + 1; j <= LastCol; ++j) S -= a(k, j) * B[size_t(j)];
      B[size_t(k)] = S / a(k, k);
    }
  }
}

void SolveCubicTridiagonal(TBSpline& Curve, const std::vector<TMVector>& Q, std::vector<TMVector>& P,
                           bool NaturalStart, bool NaturalEnd) {
  // P has two entries more than there are data points, and row i asks the curve to pass through
  // Q[i - 1] at knot i + 2. The unknowns are P[f] to P[l]: with 4 data points M is 6, so two
  // natural ends solve for P[1] to P[4] and two held handles for P[2] and P[3]. At least two
  // unknowns are needed, because the first and last rows are treated separately.
  const std::vector<double>& Knot = Curve.Knots();
  const int M = static_cast<int>(P.size());
  const int f = NaturalStart ? 1 : 2;
  const int l = NaturalEnd ? M - 2 : M - 3;
  std::vector<double> dd(size_t(M) + 1, 0.0);
  // The starting values are the natural row 2 P[1] - P[2] = Q[0], which puts P[1] midway between
  // P[0] and P[2]. With a held start handle they are replaced by the basis values at knot 4.
  double abc[4] = {0, 2, -1, 0};
  auto Row = [&](int Span) { BasisFunctions(Span, 3, Knot, abc, Knot[size_t(Span)]); };
  if (!NaturalStart) Row(4);
  double Den = abc[1];
  if (ZeroPivot(Den)) RaiseZeroPivot("SolveCubicTridiagonal");
  P[size_t(f)] = Q[size_t(f - 1)] / Den;
  for (int i = f + 1; i <= l - 1; ++i) {
    // The factor has to be taken before Row overwrites abc: it belongs to the previous row's upper
    // entry. It is kept in dd because the backward pass needs it to remove P[i] from P[i - 1].
    dd[size_t(i)] = abc[2] / Den;
    Row(i + 2);
    Den = abc[1] - abc[0] * dd[size_t(i)];
    if (ZeroPivot(Den)) RaiseZeroPivot("SolveCubicTridiagonal");
    P[size_t(i)] = (Q[size_t(i - 1)] - abc[0] * P[size_t(i - 1)]) / Den;
  }
  dd[size_t(l)] = abc[2] / Den;
  // The mirrored natural row, -P[l - 1] + 2 P[l] = last data point. It is set only after dd[l] has
  // used the upper entry of the row before.
  if (NaturalEnd) {
    abc[0] = -1;
    abc[1] = 2;
  } else {
    Row(l + 2);
  }
  Den = abc[1] - abc[0] * dd[size_t(l)];
  if (ZeroPivot(Den)) RaiseZeroPivot("SolveCubicTridiagonal");
  P[size_t(l)] = (Q[size_t(l - 1)] - abc[0] * P[size_t(l - 1)]) / Den;
  for (int i = l - 1; i >= f; --i) P[size_t(i)] -= dd[size_t(i + 1)] * P[size_t(i + 1)];
}

// ---------------------------------------------------------------------------------------------
// Interpolation

std::unique_ptr<TBSpline> InterpolateBSpline(const TPolyline& Points, TInterpolationContinuity Continuity,
                                             const TEndCondition& StartCondition,
                                             const TEndCondition& EndCondition, bool AccountForChordLength) {
  // The Greville variant takes no end conditions and returns a curve of fewer than two points
  // unsolved, so the count is checked here for it; the other variants check for themselves. A
  // value outside the enumeration falls through to the second-order curve.
  switch (Continuity) {
  case icFirstOrder:
    return InterpolateBSplineFirstOrder(Points, StartCondition, EndCondition, AccountForChordLength);
  case icGrevilleAbscissae:
    RequireTwoPoints(Points);
    return InterpolateBSplineGreville(Points, 4);
  case icSecondOrderPiecewise:
    return InterpolateBSplinePiecewise(Points, StartCondition, EndCondition, AccountForChordLength);
  case icSecondOrder:
  default:
    return InterpolateBSplineSecondOrder(Points, StartCondition, EndCondition, AccountForChordLength);
  }
}

std::unique_ptr<TBSpline> InterpolateBSplineFirstOrder(const TPolyline& Points, const TEndCondition& StartCondition,
                                                       const TEndCondition& EndCondition,
                                                       bool AccountForChordLength) {
  RequireTwoPoints(Points);
  const std::vector<TMVector> Q = Vectors(Points);
  const int N = static_cast<int>(Q.size());
  // A chain of cubic Bezier segments: control point 3b is data point b, with its handles at 3b - 1
  // and 3b + 1. Three points give 7 control points and the 11 knots 0 0 0 0 1 1 1 2 2 2 2. Triple
  // inner knots make the curve pass through the data, and the handles alone decide whether the
  // tangents agree.
  auto Curve = NewCurve(4, 3 * N - 2);
  Curve->SetKnotType(ktNonUniform);
  int k = 0;
  for (int j = 0; j < 4; ++j) Curve->SetKnot(k++, 0);
  for (int b = 1; b <= N - 2; ++b)
    for (int j = 0; j < 3; ++j) Curve->SetKnot(k++, b);
  for (int j = 0; j < 4; ++j) Curve->SetKnot(k++, N - 1);

  for (int b = 0; b < N; ++b) SetControlPoint(*Curve, 3 * b, Q[size_t(b)]);
  for (int b = 1; b <= N - 2; ++b) {
    // The sum reduces to half of Q[b + 1] - Q[b - 1], the mean of the two chords. Without chord
    // lengths both handles are a third of it. With them only the direction is shared, and each
    // handle is a third of its own chord: chords of 3 and 6 give handles of 1 and 2.
    const TMVector T = 0.5 * (Q[size_t(b)] - Q[size_t(b - 1)]) + 0.5 * (Q[size_t(b + 1)] - Q[size_t(b)]);
    if (AccountForChordLength) {
      const TMVector U = NormaliseVector(T);
      SetControlPoint(*Curve, 3 * b - 1, Q[size_t(b)] - (DistanceBetweenPoints(Q[size_t(b)], Q[size_t(b - 1)]) / 3) * U);
      SetControlPoint(*Curve, 3 * b + 1, Q[size_t(b)] + (DistanceBetweenPoints(Q[size_t(b + 1)], Q[size_t(b)]) / 3) * U);
    } else {
      SetControlPoint(*Curve, 3 * b - 1, Q[size_t(b)] - T / 3.0);
      SetControlPoint(*Curve, 3 * b + 1, Q[size_t(b)] + T / 3.0);
    }
  }
  const TMVector First = Q.front(), Last = Q.back();
  const double FirstChord = DistanceBetweenPoints(Q[1], First);
  const double LastChord = DistanceBetweenPoints(Last, Q[size_t(N - 2)]);
  // Two points have no neighbour to bend towards: a free end takes its handle at a third of the
  // chord, which keeps the segment straight.
  const bool ShortStart = N < 3 && StartCondition.Kind != ecClamped;
  const bool ShortEnd = N < 3 && EndCondition.Kind != ecClamped;
  if (ShortStart) SetControlPoint(*Curve, 1, First + (Q[1] - First) / 3.0);
  if (ShortEnd) SetControlPoint(*Curve, 3 * N - 4, Last + (Q[size_t(N - 2)] - Last) / 3.0);

  // This must follow the loop over the inner points, because the natural case reads control point
  // 2, the incoming handle of the second data point. Of a clamped vector only the direction counts
  // here; the length comes from the chord.
  if (!ShortStart) switch (StartCondition.Kind) {
    case ecClamped:
      SetControlPoint(*Curve, 1, First + (FirstChord / 3) * NormaliseVector(StartCondition.Vector));
      break;
    case ecNatural:
      SetControlPoint(*Curve, 1, VectorMidPoint(ControlPoint(*Curve, 0), ControlPoint(*Curve, 2)));
      break;
    case ecBessel: {
      // T1 is the tangent given to the second point at unit spacing; 2 (Q[1] - First) - T1 is then
      // the start derivative of the parabola that arrives with it. For 0, 1, 4: T1 = 2 and the
      // derivative is 2 - 2 = 0, so the handle falls on the first point.
      const TMVector T1 = 0.5 * (Q[2] - First);
      SetControlPoint(*Curve, 1, First + (2.0 * (Q[1] - First) - T1) / 3.0);
      break;
    }
    }
  if (!ShortEnd) switch (EndCondition.Kind) {
    case ecClamped:
      // The vector is added to the last point, so a clamped end vector points back into the curve,
      // against the direction of travel.
      SetControlPoint(*Curve, 3 * N - 4, Last + (LastChord / 3) * NormaliseVector(EndCondition.Vector));
      break;
    case ecNatural:
      SetControlPoint(*Curve, 3 * N - 4,
                      VectorMidPoint(ControlPoint(*Curve, 3 * N - 5), ControlPoint(*Curve, 3 * N - 3)));
      break;
    case ecBessel: {
      const TMVector T = 0.5 * (Last - Q[size_t(N - 3)]);
      SetControlPoint(*Curve, 3 * N - 4, Last - (2.0 * (Last - Q[size_t(N - 2)]) - T) / 3.0);
      break;
    }
    }
  return Curve;
}

std::unique_ptr<TBSpline> InterpolateBSplineSecondOrder(const TPolyline& Points, const TEndCondition& StartCondition,
                                                        const TEndCondition& EndCondition,
                                                        bool AccountForChordLength) {
  RequireTwoPoints(Points);
  std::vector<TMVector> Q = Vectors(Points);
  const int N = static_cast<int>(Q.size());
  const bool StartClamped = StartCondition.Kind == ecClamped, EndClamped = EndCondition.Kind == ecClamped;
  const bool StartNatural = StartCondition.Kind == ecNatural, EndNatural = EndCondition.Kind == ecNatural;

  // Two points leave no inner equation, so the control points are written down directly. Clamped
  // ends, alone or paired with a natural one, give a cubic of four points; the other combinations
  // become a straight line of order 2.
  if (N == 2) {
    const TMVector S = Q[0] + StartCondition.Vector, E = Q[1] + EndCondition.Vector;
    std::vector<TMVector> P;
    if (StartClamped && EndClamped) P = {Q[0], S, E, Q[1]};
    else if (StartClamped && EndNatural) P = {Q[0], S, VectorMidPoint(S, Q[1]), Q[1]};
    else if (StartNatural && EndClamped) P = {Q[0], VectorMidPoint(Q[0], E), E, Q[1]};
    else P = {Q[0], Q[1]};
    auto Curve = std::make_unique<TBSpline>(P.size() == 4 ? 4 : 2);
    for (const auto& V : P) Curve->Add(V);
    Curve->CalcKnot();
    return Curve;
  }

  const int M = N + 2;
  auto Curve = NewCurve(4, M);
  Curve->CalcKnot();
  if (AccountForChordLength) {
    // Knot i + 3 is the parameter of data point i. The inner knots are spaced by chord length
    // while the end knots keep their values, and each is built on the one before, so they must be
    // set in ascending order. Chords of 1 and 3 have Range = 2 and L = 4, which puts knot 4 at 2 *
    // 1 / 4 = 0.5.
    double L = 0;
    for (int i = 1; i < N; ++i) L += DistanceBetweenPoints(Q[size_t(i)], Q[size_t(i - 1)]);
    const double Range = N - 1;
    Curve->SetKnotType(ktNonUniform);
    for (int i = 1; i <= N - 2; ++i)
      Curve->SetKnot(i + 3, Curve->Knot(i + 2) + Range * DistanceBetweenPoints(Q[size_t(i)], Q[size_t(i - 1)]) / L);
  }
  const std::vector<double>& Knot = Curve->Knots();
  std::vector<TMVector> P(static_cast<size_t>(M));
  P[0] = Q[0];
  P[size_t(M - 1)] = Q[size_t(N - 1)];

  // The clamped vector is used at its full length as the offset from the end point to its
  // neighbour, unlike in the first-order curve, where it is normalised.
  if (StartClamped) P[1] = Q[0] + StartCondition.Vector;
  else if (StartCondition.Kind == ecBessel) {
    // The parameters of the first three data points. For knots 0, 0.5 and 2, Alpha is 1.5 / 2 =
    // 0.75, so the parabola meets Q[1] at the fraction 0.25. The far end runs the knots backwards:
    // numerator and denominator are both negative there, and the ratio stays positive.
    const double u0 = Knot[3], u1 = Knot[4], u2 = Knot[5];
    const double Alpha = (u2 - u1) / (u2 - u0);
    P[1] = BesselHandle(Q[0], Q[1], Q[2], Alpha);
  }
  if (EndClamped) P[size_t(N)] = Q[size_t(N - 1)] + EndCondition.Vector;
  else if (EndCondition.Kind == ecBessel) {
    const double u0 = Knot[size_t(N + 2)], u1 = Knot[size_t(N + 1)], u2 = Knot[size_t(N)];
    const double Alpha = (u2 - u1) / (u2 - u0);
    P[size_t(N)] = BesselHandle(Q[size_t(N - 1)], Q[size_t(N - 2)], Q[size_t(N - 3)], Alpha);
  }

  double abc[4];
  // Three points with both handles known leave the single unknown P[2]. SolveCubicTridiagonal
  // would treat that row as both its first and its last, so the equation is solved here.
  if (N == 3 && !StartNatural && !EndNatural) {
    BasisFunctions(4, 3, Knot, abc, Knot[4]);
    if (ZeroPivot(abc[1])) RaiseZeroPivot("InterpolateBSplineSecondOrder");
    P[2] = (Q[1] - abc[0] * P[1] - abc[2] * P[3]) / abc[1];
  } else {
    // A known handle is a constant in the neighbouring equation and moves to its right-hand side.
    // SolveCubicTridiagonal relies on this: it does not subtract held handles from the first and
    // last rows itself.
    if (!StartNatural) {
      BasisFunctions(4, 3, Knot, abc, Knot[4]);
      Q[1] -= abc[0] * P[1];
    }
    if (!EndNatural) {
      BasisFunctions(N + 1, 3, Knot, abc, Knot[size_t(N + 1)]);
      Q[size_t(N - 2)] -= abc[2] * P[size_t(N)];
    }
    SolveCubicTridiagonal(*Curve, Q, P, StartNatural, EndNatural);
  }
  for (int i = 0; i < M; ++i) SetControlPoint(*Curve, i, P[size_t(i)]);
  return Curve;
}

std::unique_ptr<TBSpline> InterpolateBSplinePiecewise(const TPolyline& Points, const TEndCondition& StartCondition,
                                                      const TEndCondition& EndCondition,
                                                      bool AccountForChordLength) {
  RequireTwoPoints(Points);
  const std::vector<TMVector> Q = Vectors(Points);
  const int N = static_cast<int>(Q.size());
  // Four control points per segment and each knot repeated four times, so neighbouring segments
  // share no control point. They join only because the same data point is written to both sides:
  // for N = 3 control points 3 and 4 are both Q[1].
  auto Curve = NewCurve(4, 4 * (N - 1));
  Curve->SetKnotType(ktNonUniform);
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < 4; ++j) Curve->SetKnot(4 * i + j, i);

  std::vector<TMVector> d(static_cast<size_t>(N - 1));
  for (int k = 0; k + 1 < N; ++k) d[size_t(k)] = Q[size_t(k + 1)] - Q[size_t(k)];
  // Lambda is the length of the chord before a point divided by that of the chord after it. Chords
  // of 2 and 4 give 0.5, an incoming handle half as long as the outgoing one. The end points keep
  // 1.
  std::vector<double> Lambda(size_t(N), 1.0);
  if (AccountForChordLength)
    for (int k = 1; k < N - 1; ++k) Lambda[size_t(k)] = d[size_t(k - 1)].Length() / d[size_t(k)].Length();

  // With fewer than three points there is no parabola for a Bessel end: it is taken as natural.
  const TEndCondtionType StartKind = (N < 3 && StartCondition.Kind == ecBessel) ? ecNatural : StartCondition.Kind;
  const TEndCondtionType EndKind = (N < 3 && EndCondition.Kind == ecBessel) ? ecNatural : EndCondition.Kind;

  // x[k] is the outgoing handle at point k; the incoming one is -Lambda[k] x[k].
  std::vector<TMVector> x(static_cast<size_t>(N));
  // The three points sit at parameters 0, q and p: unit steps, or distances when chord lengths
  // count. Passing the points in reverse order gives the handle for the far end.
  auto BesselAt = [&](int a, int b, int c) {
    double q = 1, p = 2;
    if (AccountForChordLength) {
      q = DistanceBetweenPoints(Q[size_t(b)], Q[size_t(a)]);
      p = q + DistanceBetweenPoints(Q[size_t(c)], Q[size_t(b)]);
    }
    return BesselHandle(Q[size_t(a)], Q[size_t(b)], Q[size_t(c)], (p - q) / p);
  };
  // A clamped vector is the handle itself, length included. At the far end the sign is turned,
  // since the incoming handle is written as Q - Lambda x.
  if (StartKind == ecClamped) x[0] = StartCondition.Vector;
  else if (StartKind == ecBessel) x[0] = BesselAt(0, 1, 2) - Q[0];
  // The end handle known from the end condition is the incoming one, Q[N-1] + EndHandle.
  if (EndKind == ecClamped) x[size_t(N - 1)] = -EndCondition.Vector;
  else if (EndKind == ecBessel) x[size_t(N - 1)] = Q[size_t(N - 1)] - BesselAt(N - 1, N - 2, N - 3);

  // The rows a to b are the unknown handles; a natural end adds its own to them. Two points with
  // both ends clamped give a = 1 and b = 0, and nothing is left to solve.
  const int a = StartKind == ecNatural ? 0 : 1;
  const int b = EndKind == ecNatural ? N - 1 : N - 2;
  if (b >= a) {
    const size_t n = size_t(b - a + 1);
    std::vector<double> Lower(n, 0.0), Diag(n, 0.0), Upper(n, 0.0);
    std::vector<TMVector> R(n);
    for (int k = a; k <= b; ++k) {
      const size_t r = size_t(k - a);
      double Lo = 0, Up = 0;
      // A natural end sets the second difference of its segment's control points to zero, which
      // gives 2 x[0] + Lambda[1] x[1] = d[0] at the start. Two points with natural ends yield 2 x0
      // + x1 = d and x0 + 2 x1 = d, so both are d / 3 and the segment is straight.
      if (k == 0) {
        Diag[r] = 2;
        Up = Lambda[1];
        R[r] = d[0];
      } else if (k == N - 1) {
        Lo = 1;
        Diag[r] = 2;
        R[r] = d[size_t(N - 2)];
      } else {
        // The second difference arriving at point k must be Lk² times the one leaving it, which
        // makes the second derivatives agree when segments are measured by their chords. For equal
        // chords the row becomes x[k - 1] + 4 x[k] + x[k + 1] = Q[k + 1] - Q[k - 1].
        const double Lk = Lambda[size_t(k)];
        Lo = 1;
        Diag[r] = 2 * Lk * (Lk + 1);
        Up = Lk * Lk * Lambda[size_t(k + 1)];
        R[r] = d[size_t(k - 1)] + (Lk * Lk) * d[size_t(k)];
      }
      // Handles outside a to b are already known, so their terms go to the right-hand side.
      // SolveTridiagonal does not read the matching entries of Lower and Upper.
      if (k - 1 >= 0 && k - 1 < a) R[r] -= Lo * x[size_t(k - 1)];
      if (k + 1 <= N - 1 && k + 1 > b) R[r] -= Up * x[size_t(k + 1)];
      Lower[r] = Lo;
      Upper[r] = Up;
    }
    SolveTridiagonal(Lower, Diag, Upper, R, "InterpolateBSplinePiecewise");
    for (int k = a; k <= b; ++k) x[size_t(k)] = R[size_t(k - a)];
  }

  for (int k = 0; k < N; ++k) {
    if (k + 1 < N) {
      SetControlPoint(*Curve, 4 * k, Q[size_t(k)]);
      SetControlPoint(*Curve, 4 * k + 1, Q[size_t(k)] + x[size_t(k)]);
    }
    if (k > 0) {
      SetControlPoint(*Curve, 4 * k - 2, Q[size_t(k)] - Lambda[size_t(k)] * x[size_t(k)]);
      SetControlPoint(*Curve, 4 * k - 1, Q[size_t(k)]);
    }
  }
  return Curve;
}

std::unique_ptr<TBSpline> InterpolateBSplineGreville(const TPolyline& Points, int Order) {
  const int N = Points.Count();
  // An order above the number of points cannot be met, so it is lowered: three points give a
  // quadratic at most. The points are assigned first to give the curve its size, and their
  // positions are replaced after the solve.
  Order = std::min(Order, N);
  auto Curve = std::make_unique<TBSpline>(Order);
  Curve->TRPoints::Assign(Points);
  if (N < 2 || Order < 2) return Curve;
  Curve->CalcKnot();
  const std::vector<double> Knot = Curve->Knots();
  const int Band = Order - 1;
  std::vector<double> A(size_t(N) * size_t(N), 0.0);
  for (int k = 0; k < N; ++k) {
    // Row k is the curve equation at the mean of the Order - 1 knots after knot k. With knots 0 0
    // 0 0 1 2 2 2 2 and order 4 the five parameters are 0, 1/3, 1, 5/3 and 2, so data point k is
    // met where control point k has its influence.
    double g = 0;
    for (int i = k + 1; i <= k + Order - 1; ++i) g += Knot[size_t(i)];
    g /= (Order - 1);
    Curve->CalcBasis(g);
    const std::vector<double>& Basis = Curve->Basis();
    // A parameter touches only Order neighbouring basis functions, and function k is among them,
    // so the nonzero entries lie within Order - 1 columns of the diagonal. That is the bandwidth
    // handed to the solver.
    for (int j = std::max(0, k - Band); j <= std::min(N - 1, k + Band); ++j)
      A[size_t(k) * size_t(N) + size_t(j)] = Basis[size_t(j)];
  }
  std::vector<TMVector> B = Vectors(Points);
  SolveBandedSystem(A, N, Band, Band, B, "InterpolateBSplineGreville");
  for (int i = 0; i < N; ++i) SetControlPoint(*Curve, i, B[size_t(i)]);
  return Curve;
}

std::unique_ptr<TBSpline> InterpolateBSplineChordLength(int Order, const TPolyline& Points) {
  const int N = Points.Count();
  auto Curve = std::make_unique<TBSpline>(Order);
  Curve->TRPoints::Assign(Points);
  if (N < Order || Order < 2) throw Exception("InterpolateBSplineChordLength - The points cannot be interpolated");
  Curve->CalcKnot();
  const std::vector<TMVector> Q = Vectors(Points);
  const std::vector<double> T = ChordParameters(Q);
  const double Last = Curve->Knot(N + Order - 1);
  TZtMatrix A(N, N);
  for (int b = 0; b < N; ++b) {
    // The parameters run from 0 to 1 and are stretched to the last knot. Points that coincide with
    // their neighbour share a parameter and so produce two equal rows, which makes the matrix
    // singular.
    Curve->CalcBasis(T[size_t(b)] * Last);
    for (int j = 0; j < N; ++j) A.SetElement(b + 1, j + 1, Curve->Basis()[size_t(j)]);
  }
  // There are as many equations as control points, so for a regular matrix the least-squares
  // solution is the exact one and the curve passes through the points.
  auto X = NormalEquations(A, *ColumnMatrix(Q));
  if (!X || X->IsNan()) throw Exception("InterpolateBSplineChordLength - The points cannot be interpolated");
  for (int i = 0; i < N; ++i) SetControlPoint(*Curve, i, MatrixRow(*X, i + 1));
  return Curve;
}

// ---------------------------------------------------------------------------------------------
// Least squares

namespace {

// A new open curve of n points at the origin with its uniform knots; the basis at the chord
// parameter of every point; the points solved for are First..Last.
struct TFitSetup {
  // Stays null when SetupFit finds the order or the number of points unusable; callers must test
  // it before anything else, since Rows is empty then too.
  std::unique_ptr<TBSpline> Curve;
  std::vector<TMVector> Q;
  std::vector<std::vector<double>> Rows; // basis of every control point at each data point
};

TFitSetup SetupFit(int NumCtrl, int Order, const TRPoints& Points) {
  TFitSetup S;
  S.Q = Vectors(Points);
  // There are never more control points than data points. The order is not lowered to fit, so
  // fewer control points than the order end the setup.
  const int n = std::min(NumCtrl, Points.Count());
  if (n < 2 || Order < 2 || n < Order) return S;
  S.Curve = NewCurve(Order, n);
  S.Curve->CalcKnot();
  const double Last = S.Curve->Knot(n + Order - 1);
  const std::vector<double> T = ChordParameters(S.Q);
  for (double t : T) {
    // The basis is copied out because each CalcBasis call works on the same curve. Only the first
    // n values belong to control points.
    S.Curve->CalcBasis(t * Last);
    S.Rows.emplace_back(S.Curve->Basis().begin(), S.Curve->Basis().begin() + n);
  }
  return S;
}

// Least squares over the data rows First..Last for the control points in Free, the others held;
// Weight adds the fairing rows of the free points. False when singular.
bool SolveFit(TFitSetup& S, int FirstRow, int LastRow, const std::vector<int>& Free, double Weight) {
  TBSpline& C = *S.Curve;
  const int n = C.Count();
  const int F = static_cast<int>(Free.size());
  // Maps a control point to its column in the matrix, with -1 for a held one. Held points are read
  // from the curve, so they must have been set before the call.
  std::vector<int> Column(size_t(n), -1);
  for (int c = 0; c < F; ++c) Column[size_t(Free[size_t(c)])] = c;
  const int DataRows = std::max(0, LastRow - FirstRow + 1);
  const int FairRows = Weight != 0 ? F : 0;
  // Without free points the held ones already define the curve, which counts as success; free
  // points without any equation do not.
  if (F == 0) return true;
  if (DataRows + FairRows == 0) return false;
  TZtMatrix A(DataRows + FairRows, F);
  std::vector<TMVector> B;
  SetZeroMatrix(A);
  // The weights scale whole rows, so they enter the sum of squares squared: Weight 0.2 counts data
  // errors by 0.64 and fairing errors by 0.04. A weight of 0 drops the fairing rows and leaves the
  // data unscaled.
  const double DataWeight = Weight != 0 ? 1 - Weight : 1;
  for (int k = FirstRow; k <= LastRow; ++k) {
    const int r = k - FirstRow;
    TMVector Rhs = S.Q[size_t(k)];
    for (int j = 0; j < n; ++j) {
      const double v = S.Rows[size_t(k)][size_t(j)];
      if (Column[size_t(j)] >= 0) A.SetElement(r + 1, Column[size_t(j)] + 1, DataWeight * v);
      else Rhs -= v * ControlPoint(C, j);
    }
    B.push_back(DataWeight * Rhs);
  }
  for (int c = 0; c < FairRows; ++c) {
    const int i = Free[size_t(c)];
    const int r = DataRows + c;
    // Each fairing row asks for P[i - 1] - 2 P[i] + P[i + 1] = 0, which pulls a control point
    // towards the middle of its neighbours. Held neighbours move to the right-hand side, as in the
    // data rows.
    TMVector Rhs;
    const int Neighbours[3] = {i - 1, i, i + 1};
    const double Factors[3] = {1, -2, 1};
    for (int m = 0; m < 3; ++m) {
      const int j = Neighbours[m];
      if (j < 0 || j >= n) continue;
      if (Column[size_t(j)] >= 0) A.SetElement(r + 1, Column[size_t(j)] + 1, Weight * Factors[m]);
      else Rhs -= (Weight * Factors[m]) * ControlPoint(C, j);
    }
    B.push_back(Rhs);
  }
  auto X = NormalEquations(A, *ColumnMatrix(B));
  if (!X || X->IsNan()) return false;
  // The curve is written only after the solution has passed its checks, so a failed solve leaves
  // the control points unchanged.
  for (int c = 0; c < F; ++c) SetControlPoint(C, Free[size_t(c)], MatrixRow(*X, c + 1));
  return true;
}

std::vector<int> Range(int First, int Last) {
  std::vector<int> R;
  // The list is empty when Last lies before First, as for two control points with Range(1, 0);
  // SolveFit then has nothing to do and reports success.
  for (int i = First; i <= Last; ++i) R.push_back(i);
  return R;
}

void FixEnds(TFitSetup& S, const TRPoints& Points) {
  const int n = S.Curve->Count();
  S.Curve->GetPoint(0)->Assign(*Points.First());
  S.Curve->GetPoint(n - 1)->Assign(*Points.Last());
}

std::unique_ptr<TBSpline> FitWithWeight(int NumCtrl, int Order, const TRPoints& Points, double Weight) {
  TFitSetup S = SetupFit(NumCtrl, Order, Points);
  if (!S.Curve) return nullptr;
  FixEnds(S, Points);
  const int n = S.Curve->Count(), m = Points.Count() - 1;
  // The first and last data points are left out because the end control points are already fixed
  // on them.
  if (!SolveFit(S, 1, m - 1, Range(1, n - 2), Weight)) return nullptr;
  // The pointer is a member of S, which a return does not move by itself; without std::move the
  // statement would not compile.
  return std::move(S.Curve);
}

// The end-tangent iteration shared by the plain and the faired fit.
std::unique_ptr<TBSpline> IterateEndTangents(std::unique_ptr<TBSpline> Fit, const TPolyline& Points,
                                             const TMVector& StartVector, const TMVector& EndVector,
                                             TFitEndTangents Flags, double Weight) {
  // Alternates between correcting the free control points with the end handles held and putting
  // the handles back on the wanted directions. A missing fit or an empty flag set passes straight
  // through.
  if (!Fit || Flags.Empty()) return Fit;
  TBSpline& C = *Fit;
  const int n = C.Count();
  const bool FixStart = Flags.Contains(fetStart), FixEnd = Flags.Contains(fetEnd);
  std::vector<int> Free;
  for (int i = 1; i <= n - 2; ++i)
    if (!(FixStart && i == 1) && !(FixEnd && i == n - 2)) Free.push_back(i);
  const int F = static_cast<int>(Free.size());
  const std::vector<TMVector> Q = Vectors(Points);
  const int m = static_cast<int>(Q.size()) - 1;
  const double Last = C.Knot(n + C.Order() - 1);
  const std::vector<double> T = ChordParameters(Q);
  std::vector<std::vector<double>> Rows;
  // Rows[k] belongs to Q[k + 1], since the end points are skipped; Residuals depends on this
  // shift.
  for (int k = 1; k <= m - 1; ++k) {
    C.CalcBasis(T[size_t(k)] * Last);
    Rows.emplace_back(C.Basis().begin(), C.Basis().begin() + n);
  }
  const int DataRows = static_cast<int>(Rows.size());
  const int FairRows = Weight != 0 ? F : 0;
  const double DataWeight = Weight != 0 ? 1 - Weight : 1;
  const TMVector StartDir = NormaliseVector(StartVector), EndDir = NormaliseVector(EndVector);

  // R receives what the correction has to remove: data minus curve, then the weighted second
  // differences. The returned sum covers the data part alone, so the stopping test measures
  // closeness to the points and not fairness.
  auto Residuals = [&](std::vector<TMVector>& R) {
    R.clear();
    double S = 0;
    for (int k = 0; k < DataRows; ++k) {
      TMVector r = Q[size_t(k + 1)];
      for (int j = 0; j < n; ++j) r -= Rows[size_t(k)][size_t(j)] * ControlPoint(C, j);
      r = DataWeight * r;
      S += DotProduct(r, r);
      R.push_back(r);
    }
    for (int c = 0; c < FairRows; ++c) {
      const int j = Free[size_t(c)];
      R.push_back(Weight * (ControlPoint(C, j - 1) - 2.0 * ControlPoint(C, j) + ControlPoint(C, j + 1)));
    }
    return S;
  };
  if (F == 0 || DataRows + FairRows == 0) return Fit;
  TZtMatrix A(DataRows + FairRows, F);
  SetZeroMatrix(A);
  for (int k = 0; k < DataRows; ++k)
    for (int c = 0; c < F; ++c) A.SetElement(k + 1, c + 1, DataWeight * Rows[size_t(k)][size_t(Free[size_t(c)])]);
  for (int c = 0; c < FairRows; ++c) {
    // These rows are the negated second difference, matching the sign of the fairing entries in R.
    // Free is an unbroken run of indices, so the columns beside c are the neighbouring control
    // points; a held neighbour needs no column because its position is already in R.
    A.SetElement(DataRows + c + 1, c + 1, 2 * Weight);
    if (c > 0) A.SetElement(DataRows + c + 1, c, -Weight);
    if (c + 1 < F) A.SetElement(DataRows + c + 1, c + 2, -Weight);
  }
  auto At = TransposeMatrix(A);
  auto AtA = MultiplyMatrices(*At, A);
  TLUDecomposition LU;
  // The matrix depends on the basis and the weights but not on the control points, so one
  // decomposition serves all rounds and only the right-hand side is renewed.
  LU.Decompose(*AtA);

  std::vector<TMVector> R;
  double S = Residuals(R);
  for (int Round = 0; Round < 101; ++Round) {
    auto Delta = LU.BackSubstitition(*MultiplyMatrices(*At, *ColumnMatrix(R)));
    for (int c = 0; c < F; ++c) {
      TRPoint* P = C.GetPoint(Free[size_t(c)]);
      P->X += Delta->GetElement(c + 1, 1);
      P->Y += Delta->GetElement(c + 1, 2);
      P->Z += Delta->GetElement(c + 1, 3);
    }
    // The handle takes a third of the distance between the end point and the third control point,
    // which the correction may just have moved; hence the repetition. The vector at the far end
    // points back into the curve.
    if (FixStart && n >= 3)
      SetControlPoint(C, 1, ControlPoint(C, 0) + (DistanceBetweenPoints(ControlPoint(C, 2), ControlPoint(C, 0)) / 3) * StartDir);
    if (FixEnd && n >= 3)
      SetControlPoint(C, n - 2, ControlPoint(C, n - 1) +
                                    (DistanceBetweenPoints(ControlPoint(C, n - 3), ControlPoint(C, n - 1)) / 3) * EndDir);
    const double Old = S;
    S = Residuals(R);
    // Stops when the error changes by less than one part in ten thousand: from 1 to 0.99995 ends
    // the loop. The zero test avoids a division by zero, and the negated comparison also stops on
    // a value that is not a number.
    if (S == 0 || !(std::abs((Old - S) / S) >= 1e-4)) break;
  }
  return Fit;
}

} // namespace

std::unique_ptr<TBSpline> LeastSquaresBSpline(int NumCtrl, int Order, const TRPoints& Points) {
  return FitWithWeight(NumCtrl, Order, Points, 0);
}

std::unique_ptr<TBSpline> LeastSquaresBSplineWithEndVectors(int NumCtrl, int Order, const TPolyline& Points,
                                                            const TMVector& StartVector,
                                                            const TMVector& EndVector) {
  TFitSetup S = SetupFit(NumCtrl, Order, Points);
  // With the end points and their neighbours all held, at least four control points are needed.
  // Exactly four leave nothing free, and the data between the ends then has no influence.
  if (!S.Curve || S.Curve->Count() < 4) return nullptr;
  TBSpline& C = *S.Curve;
  FixEnds(S, Points);
  const int n = C.Count(), m = Points.Count() - 1;
  // c and d are the knot distances that govern the first and last legs of the control polygon. For
  // order 4 and c = 1 the second control point lies a third of StartVector from the first point.
  const double c = C.Knot(Order) - C.Knot(1);
  const double d = C.Knot(n + Order - 2) - C.Knot(n - 1);
  SetControlPoint(C, 1, S.Q.front() + (c * c / (Order - 1)) * StartVector);
  SetControlPoint(C, n - 2, S.Q.back() + (d * d / (Order - 1)) * EndVector);
  // With two control points held at each end, the data points next to the ends are left out along
  // with the end points.
  if (!SolveFit(S, 2, m - 2, Range(2, n - 3), 0)) return nullptr;
  return std::move(S.Curve);
}

std::unique_ptr<TBSpline> FairedLeastSquaresBSpline(int NumCtrl, int Order, const TPolyline& Points, double Weight) {
  return FitWithWeight(NumCtrl, Order, Points, Weight);
}

std::unique_ptr<TBSpline> LeastSquaresBSplineWithEndTangents(int NumCtrl, int Order, const TPolyline& Points,
                                                             const TMVector& StartVector,
                                                             const TMVector& EndVector, TFitEndTangents Flags) {
  return IterateEndTangents(LeastSquaresBSpline(NumCtrl, Order, Points), Points, StartVector, EndVector, Flags, 0);
}

std::unique_ptr<TBSpline> FairedLeastSquaresBSplineWithEndTangents(int NumCtrl, int Order, const TPolyline& Points,
                                                                   const TMVector& StartVector,
                                                                   const TMVector& EndVector,
                                                                   TFitEndTangents Flags, double Weight) {
  return IterateEndTangents(FairedLeastSquaresBSpline(NumCtrl, Order, Points, Weight), Points, StartVector,
                            EndVector, Flags, Weight);
}

std::unique_ptr<TBSpline> LeastSquaresFitPoints(int NumCtrl, int Order, TCurve& Curve, int NumSamples,
                                                bool ByLength, bool KeepEndTangents) {
  auto Points = ResamplePoints(Curve, NumSamples, ByLength);
  if (!Points) return nullptr;
  auto Fit = LeastSquaresBSpline(NumCtrl, Order, *Points);
  if (!Fit || !KeepEndTangents) return Fit;
  // The derivative at the far end is negated because the end vector is measured from the last
  // point back into the curve.
  const TMVector Ds = Curve.Derivatives(Curve.MinT()).Qd;
  const TMVector De = -Curve.Derivatives(Curve.MaxT()).Qd;
  const int n = Fit->Count();
  // Three times the first leg of the plain fit: for order 4 and a unit knot distance, the division
  // by three in LeastSquaresBSplineWithEndVectors restores that leg's length, so only its
  // direction changes.
  const TMVector StartVector =
      (3 * DistanceBetweenPoints(ControlPoint(*Fit, 1), ControlPoint(*Fit, 0))) * NormaliseVector(Ds);
  const TMVector EndVector =
      (3 * DistanceBetweenPoints(ControlPoint(*Fit, n - 1), ControlPoint(*Fit, n - 2))) * NormaliseVector(De);
  return LeastSquaresBSplineWithEndVectors(NumCtrl, Order, *Points, StartVector, EndVector);
}

TFitDeviation BSplineFitDeviation(const TPolyline& Points, TBSpline& Curve) {
  TFitDeviation Result;
  if (Points.Count() < 1 || Curve.Count() < 1) return Result;
  // A curve that does not start and end on the polyline's end points is not measured; the result
  // is returned as it was constructed.
  if (!SamePoint(*Points.First(), *Curve.First()) || !SamePoint(*Points.Last(), *Curve.Last())) return Result;
  double Sum = 0;
  for (int i = 1; i < Points.Count(); ++i) {
    // Measured from the middle of each polyline segment to the nearest curve point, so the values
    // show how far the curve strays between the points and are not zero merely because it passes
    // through them.
    const TMVector Mid = VectorMidPoint(PointToVector(*Points[i - 1]), PointToVector(*Points[i]));
    const double Distance = DistanceBetweenPoints(Mid, BSplineClosestPoint(Curve, Mid));
    Result.MaxDeviation = std::max(Result.MaxDeviation, Distance);
    Sum += Distance;
  }
  Result.MeanDeviation = Sum / Points.Count();
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Text forms

std::string EndConditionToString(const TEndCondition& Condition) {
  switch (Condition.Kind) {
  case ecNatural: return "Natural";
  case ecBessel: return "Bessel";
  case ecClamped:
  default:
    return Format("Clamped [%g, %g, %g]", Condition.Vector.X, Condition.Vector.Y, Condition.Vector.Z);
  }
}

void StringToEndCondition(std::string_view Text, TEndCondition& Condition) {
  // The keywords are looked for anywhere in the text and without regard to case. Anything else is
  // read as a clamped vector, and the word "Clamped" itself is not required. For the two keywords
  // the stored vector is left alone.
  const std::string Upper = UpperCase(Text);
  if (Upper.find("NATURAL") != std::string::npos) {
    Condition.Kind = ecNatural;
    return;
  }
  if (Upper.find("BESSEL") != std::string::npos) {
    Condition.Kind = ecBessel;
    return;
  }
  std::string_view Inner;
  const size_t Open = Text.find('[');
  if (Open != std::string_view::npos) {
    // Takes the text between the brackets, or the rest of it when the closing one is missing:
    // "Clamped [1, 0, 0.5]" yields the fields 1, 0 and 0.5.
    const size_t Close = Text.find(']', Open + 1);
    Inner = Text.substr(Open + 1, Close == std::string_view::npos ? std::string_view::npos : Close - Open - 1);
  }
  double V[3];
  for (int i = 0; i < 3; ++i)
    if (!TryTextToFloat(GetCommaField(Inner, i + 1), V[i]))
      throw Exception("Invalid end condition (" + std::string(Text) + ")");
  // Assigned only after all three numbers have been read, so an exception leaves the condition as
  // it was.
  Condition.Kind = ecClamped;
  Condition.Vector = {V[0], V[1], V[2]};
}

std::string ContinuityToString(TInterpolationContinuity Continuity) {
  switch (Continuity) {
  case icFirstOrder: return "FirstOrder";
  case icSecondOrderPiecewise: return "SecondOrderPiecewise";
  // A text of its own, so that the node fit survives a reload; older readers take it as
  // "SecondOrder", which is what they wrote for it.
  case icGrevilleAbscissae: return "GrevilleAbscissae";
  default: return "SecondOrder";
  }
}

TInterpolationContinuity StringToContinuity(std::string_view Text) {
  const std::string Upper = UpperCase(Text);
  if (Upper.find("GREVILLEABSCISSAE") != std::string::npos) return icGrevilleAbscissae;
  if (Upper.find("FIRSTORDER") != std::string::npos) return icFirstOrder;
  if (Upper.find("SECONDORDERPIECEWISE") != std::string::npos) return icSecondOrderPiecewise;
  // "SecondOrder" has no test of its own: it arrives here together with every unknown text.
  return icSecondOrder;
}

} // namespace hulvane
