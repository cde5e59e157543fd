// Eigenvalues, integration, Hermite interpolation and small numeric and two-dimensional routines.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

void Jacobi(TMMatrix& A, int N, std::array<double, 4>& D, int& NRot, TMMatrix& V) {
  if (N < 1 || N > 4) throw Exception("Geom.Jacobi - Matrix size must be from 1 to 4");
  auto a = [&A](int R, int C) -> double& { return A[4 * R + C]; };
  auto v = [&V](int R, int C) -> double& { return V[4 * R + C]; };
  V = ZeroMatrix;
  D = {0, 0, 0, 0};
  for (int I = 0; I < N; ++I) {
    v(I, I) = 1;
    D[I] = a(I, I);
  }
  NRot = 0;
  // Algebraically G becomes C*g - S*h and H becomes S*g + C*h; writing them with Tau = S / (1 + C)
  // expresses each as the old value plus a small correction, which limits rounding. Both old
  // values are saved because G is overwritten before H is formed.
  auto Rotate = [](double& G, double& H, double S, double Tau) {
    const double g = G, h = H;
    G = g - S * (h + g * Tau);
    H = h + S * (g - h * Tau);
  };
  for (int Sweep = 1; Sweep <= 50; ++Sweep) {
    double Sm = 0;
    for (int P = 0; P < N - 1; ++P)
      for (int Q = P + 1; Q < N; ++Q) Sm += std::fabs(a(P, Q));
    // Normal exit: the off-diagonal sum must be exactly zero, which rotations and the
    // negligible-element branch bring about by storing exact zeros. N = 1 leaves here in the first
    // sweep.
    if (Sm == 0) return;
    // The first three sweeps rotate larger elements only: N = 3 with Sm = 0.9 gives 0.2 * 0.9 / 9
    // = 0.02. Later sweeps take any non-zero element.
    const double Threshold = Sweep < 4 ? 0.2 * Sm / (N * N) : 0.0;
    for (int P = 0; P < N - 1; ++P)
      for (int Q = P + 1; Q < N; ++Q) {
        const double G = 100 * std::fabs(a(P, Q));
        if (Sweep > 4 && std::fabs(D[P]) + G == std::fabs(D[P]) &&
            std::fabs(D[Q]) + G == std::fabs(D[Q])) {
          a(P, Q) = 0;
        } else if (std::fabs(a(P, Q)) > Threshold) {
          double H = D[Q] - D[P];
          double T;
          // When H dwarfs the element, Theta squared could overflow, so T is approximated by the
          // quotient. Otherwise T is the smaller root, keeping the turn within 45 degrees. For D =
          // 1 and 4 with element 2: Theta = 0.75, T = 0.5, the shift is 1, and D becomes 0 and 5.
          if (std::fabs(H) + G == std::fabs(H))
            T = a(P, Q) / H;
          else {
            const double Theta = 0.5 * H / a(P, Q);
            T = 1 / (std::fabs(Theta) + std::sqrt(1 + Theta * Theta));
            if (Theta < 0) T = -T;
          }
          const double C = 1 / std::sqrt(1 + T * T), S = T * C, Tau = S / (1 + C);
          H = T * a(P, Q);
          D[P] -= H;
          D[Q] += H;
          a(P, Q) = 0;
          // The three loops cover J before P, between P and Q, and after Q, with indices ordered
          // so that only elements above the diagonal are touched.
          for (int J = 0; J < P; ++J) Rotate(a(J, P), a(J, Q), S, Tau);
          for (int J = P + 1; J < Q; ++J) Rotate(a(P, J), a(J, Q), S, Tau);
          for (int J = Q + 1; J < N; ++J) Rotate(a(P, J), a(Q, J), S, Tau);
          for (int J = 0; J < N; ++J) Rotate(v(J, P), v(J, Q), S, Tau);
          ++NRot;
        }
      }
  }
  throw Exception("Geom.Jacobi - Iterations have exceeded 50, this should not happen");
}

// Romberg integration: trapezoid sums over 1, 2, 4, ... intervals, extrapolated after each
// doubling. R[K] is the newest plain sum and R[0] the most extrapolated estimate.
double IntegrateRomberg(int MaxLevels, double A, double B, const TDoubleFunction& F) {
  // Beyond 2^30 intervals the sums gain nothing; the bound keeps a wild level count finite.
  const int Levels = std::clamp(MaxLevels, 0, 30);
  std::vector<double> R(Levels + 1);
  // S accumulates function values with the two ends at half weight, so each level reuses the
  // earlier evaluations.
  double S = (F(A) + F(B)) / 2;
  R[0] = S * (B - A);
  double Previous = R[0];
  for (int K = 1; K <= Levels; ++K) {
    const long N = 1L << K;
    // Odd J are the points not sampled before; for N = 4 these lie at 1/4 and 3/4 of the range.
    for (long J = 1; J < N; J += 2) S += F(A + (B - A) * J / N);
    R[K] = S * (B - A) / N;
    double M = 1;
    for (int I = K - 1; I >= 0; --I) {
      M *= 4;
      // Cancels the next error term. For x squared over 0 to 1, the sums 0.5 and 0.375 give (4 *
      // 0.375 - 0.5) / 3 = 1/3.
      R[I] = (M * R[I + 1] - R[I]) / (M - 1);
    }
    // A relative tolerance of 1e-5 of the estimate; its magnitude so that negative integrals
    // converge too.
    if (std::fabs(Previous - R[0]) < std::pow(10.0, std::log10(std::fabs(R[0])) - 5)) break;
    // Not a number never converges; further levels would only cost evaluations.
    if (std::isnan(R[0])) break;
    Previous = R[0];
  }
  return R[0];
}

// Weights in the order start point, end point, start tangent, end tangent. T = 0 gives 1, 0, 0, 0
// and T = 0.5 gives 0.5, 0.5, 0.125, -0.125.
std::array<double, 4> HermiteBasis(double T) {
  const double T2 = T * T, T3 = T2 * T;
  return {1 - 3 * T2 + 2 * T3, 3 * T2 - 2 * T3, T3 - 2 * T2 + T, T3 - T2};
}

THermiteComponentDerivatives HermiteBasisDerivatives(double T) {
  const std::array<double, 4> H = HermiteBasis(T);
  THermiteComponentDerivatives R;
  R.H0 = H[0];
  R.H1 = H[1];
  R.H2 = H[2];
  R.H3 = H[3];
  R.H0d = 6 * T * T - 6 * T;
  R.H1d = 6 * T - 6 * T * T;
  R.H2d = 3 * T * T - 4 * T + 1;
  R.H3d = 3 * T * T - 2 * T;
  R.H0dd = 12 * T - 6;
  R.H1dd = 6 - 12 * T;
  R.H2dd = 6 * T - 4;
  R.H3dd = 6 * T - 2;
  return R;
}

TMVector HermitePoint(const TMVector& P0, const TMVector& T0, const TMVector& P1,
                      const TMVector& T1, double T) {
  const std::array<double, 4> H = HermiteBasis(T);
  // The basis order differs from the parameter order: H[1] belongs to P1 and H[2] to T0.
  return AddFourVectors(VectorScale(P0, H[0]), VectorScale(P1, H[1]), VectorScale(T0, H[2]),
                        VectorScale(T1, H[3]));
}

// Without real roots both results are set to 0 and false is returned; a double root returns true
// with R1 = R2. A must be non-zero. For 1, -3, 2 the roots are 2 and 1.
bool QuadraticRoots(double A, double B, double C, double& R1, double& R2) {
  const double Disc = B * B - 4 * A * C;
  if (Disc < 0) {
    R1 = R2 = 0;
    return false;
  }
  R1 = (-B + std::sqrt(Disc)) / (2 * A);
  R2 = (-B - std::sqrt(Disc)) / (2 * A);
  return true;
}

double BinomialCoefficient(unsigned N, unsigned K) {
  if (N == 0 || N < K || N > 1754) return 0;
  if (K == 0 || K == N) return 1;
  // Symmetry shortens the loop: 5 over 3 is computed as 5 over 2.
  if (N / 2 < K) K = N - K;
  long double D = 1;
  for (unsigned J = 1; J <= K; ++J) {
    D *= static_cast<long double>(N - K + J);
    // Dividing by the next factor early keeps D small, but can leave fractions, hence the final
    // rounding. For 7 over 3, D runs 5, 2.5, 15, 5, 35.
    if (J + 1 <= K) D /= J + 1;
  }
  const double Result = static_cast<double>(std::floor(D + 0.5L));
  // Too large for a double: the overflow is reported as -1.
  return std::isfinite(Result) ? Result : -1;
}

// Returns 1, 2, 5 or 10 times a power of ten: near X when Round is set, otherwise not below it.
// For 23, F is 2.3, giving 20 with Round and 50 without. Zero, negative and NaN inputs give 0.
double NiceNumber(bool Round, double X) {
  if (!(X > 0)) return 0;
  const double E = std::floor(std::log10(X));
  const double P = std::pow(10.0, E);
  const double F = X / P;
  double Nice;
  if (Round)
    Nice = F < 1.5 ? 1 : (F < 3 ? 2 : (F < 7 ? 5 : 10));
  else
    Nice = F <= 1 ? 1 : (F <= 2 ? 2 : (F <= 5 ? 5 : 10));
  return Nice * P;
}

// Linear, and not clamped: an X outside XMin to XMax extrapolates.
double Intepolation(double X, double XMin, double XMax, double YMin, double YMax) {
  if (XMin == XMax) throw Exception("ZtMaths.Intepolation - XMin = XMax");
  return YMin + (X - XMin) / (XMax - XMin) * (YMax - YMin);
}

// Single precision on purpose: the value is rounded to single precision and the truncated product
// is held in single precision, as the stored knot texts were made. The product itself is formed
// exactly, so a value whose single-precision form lies just below it loses one unit in the last
// decimal (2.3 to two decimals gives 2.29, 0.9 to six gives 0.899999).
double TruncToDecimals(double X, int Decimals) {
  const float Power = static_cast<float>(std::pow(10.0, Decimals));
  const double Product = static_cast<double>(static_cast<float>(X)) * static_cast<double>(Power);
  const float Truncated = static_cast<float>(std::trunc(Product));
  return static_cast<double>(Truncated) / static_cast<double>(Power);
}

// The bounds may come in either order and both are included; a NaN X gives false.
bool InRange(double A, double B, double X) {
  return std::min(A, B) <= X && X <= std::max(A, B);
}

double Cube(double X) { return X * X * X; }
double FourthPower(double X) { return (X * X) * (X * X); }
double Hypotenuse(double A, double B) { return std::sqrt(A * A + B * B); }

double AngleOfVector2D(double Y, double X) {
  constexpr double Pi = std::numbers::pi;
  // An X this small counts as zero, which avoids the division and puts the vector on the Y axis;
  // the zero vector gets angle 0.
  if (std::fabs(X) < 1e-9) {
    if (Y > 0) return Pi / 2;
    if (Y < 0) return -Pi / 2;
    return 0;
  }
  if (X < 0 && Y == 0) return Pi;
  const double A = std::atan(Y / X);
  // The arctangent covers only the right half-plane, so the left half is shifted by Pi. Y = 1, X =
  // -1 gives -Pi/4 + Pi = 3Pi/4.
  if (X < 0 && Y > 0) return A + Pi;
  if (X < 0 && Y < 0) return A - Pi;
  return A;
}

TPoint2D MakePoint2D(double X, double Y) { return {X, Y}; }

// Points with equal X, coinciding ones included, give a vertical line described by X instead of
// slope and intercept.
TLine2D Line2DFromPoints(const TPoint2D& P1, const TPoint2D& P2) {
  TLine2D L;
  if (P2.X - P1.X != 0) {
    L.Slope = (P2.Y - P1.Y) / (P2.X - P1.X);
    L.Intercept = P1.Y - P1.X * L.Slope;
  } else {
    L.Vertical = true;
    L.X = P2.X;
  }
  return L;
}

// Both line functions use slope and intercept, so vertical lines must be handled by the caller
// first, as GETLINESMEET does.
double Line2DY(const TLine2D& Line, double X) { return Line.Slope * X + Line.Intercept; }
double Line2DX(const TLine2D& Line, double Y) { return (Y - Line.Intercept) / Line.Slope; }

void GETLINESMEET(const TLine2D& L1, const TLine2D& L2, TPoint2D& P) {
  if (L1.Vertical && L2.Vertical) throw Exception("GETLINESMEET: Lines are Parallel");
  if (L1.Vertical) {
    P = {L1.X, Line2DY(L2, L1.X)};
    return;
  }
  if (L2.Vertical) {
    P = {L2.X, Line2DY(L1, L2.X)};
    return;
  }
  if (L1.Slope == L2.Slope) return;
  // Slopes 1 and -1 with intercepts 0 and 2 give K = 0.5 and the point (1, 1).
  const double K = 1 / (L1.Slope - L2.Slope);
  P.X = (L2.Intercept - L1.Intercept) * K;
  P.Y = (L2.Intercept * L1.Slope - L1.Intercept * L2.Slope) * K;
}

// Meets the infinite lines through points 1-2 and 3-4, not the segments. Two vertical lines leave
// X and Y as the caller set them.
void IntersectionOfLines2D(double X1, double Y1, double X2, double Y2, double X3, double Y3,
                           double X4, double Y4, double& X, double& Y) {
  const bool FirstVertical = X2 - X1 == 0;
  const bool SecondVertical = X4 - X3 == 0;
  if (FirstVertical && SecondVertical) return;
  if (FirstVertical) {
    X = X1;
    Y = Y3 + (X1 - X3) / (X4 - X3) * (Y4 - Y3);
    return;
  }
  if (SecondVertical) {
    X = X3;
    Y = Y2 + (X3 - X2) / (X1 - X2) * (Y1 - Y2);
    return;
  }
  const double M1 = (Y2 - Y1) / (X2 - X1), M2 = (Y4 - Y3) / (X4 - X3);
  const double C1 = Y1 - X1 * M1, C2 = Y3 - X3 * M2;
  const double K = 1 / (M2 - M1);
  X = (C1 - C2) * K;
  Y = (C1 * M2 - C2 * M1) * K;
}

} // namespace hulvane
