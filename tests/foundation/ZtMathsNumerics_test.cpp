/*
 * Checks the numerical routines: eigenvalues by Jacobi rotation, Romberg integration, Hermite
 * curves, small number helpers and two-dimensional lines. Expected values are either worked out by
 * hand or derived from a property the result must have, such as a matrix times its eigenvector or
 * a difference quotient. Output variables are often filled with an unlikely value first, so that a
 * test can tell a written result from an untouched one. Call counters on the integrands pin down
 * how far the integration refines before it stops.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "foundation/ZtMaths.h"

using namespace hulvane;

namespace {


// Fills the top left of a 4x4 matrix stored row by row; the rest stays zero. The second row's
// first value goes to index 4 * 1 + 0 = 4, whatever the size of the input. Symmetry is not checked
// or completed, so callers must write out both halves, with at most four rows of four values.
TMMatrix Symmetric(std::initializer_list<std::initializer_list<double>> Rows) {
  TMMatrix M = ZeroMatrix;
  int R = 0;
  for (const auto& Row : Rows) {
    int C = 0;
    for (const double V : Row) M[4 * R + C++] = V;
    ++R;
  }
  return M;
}

} // namespace

TEST(ZtMathsJacobi, DiagonalMatrixReturnsAtOnce) {
  TMMatrix A = Symmetric({{3, 0, 0}, {0, -1, 0}, {0, 0, 7}});
  std::array<double, 4> D;
  // Starts at -1 so that the 0 expected below must have been written by Jacobi.
  int NRot = -1;
  TMMatrix V;
  Jacobi(A, 3, D, NRot, V);
  EXPECT_EQ(0, NRot);
  EXPECT_EQ(3, D[0]);
  EXPECT_EQ(-1, D[1]);
  EXPECT_EQ(7, D[2]);
  // The helper leaves the fourth row and column zero, so the expected V is not the full 4x4
  // identity. The eigenvalues above come in diagonal order, not sorted.
  EXPECT_EQ(Symmetric({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), V);
}

TEST(ZtMathsJacobi, TwoByTwo) {
  TMMatrix A = Symmetric({{2, 1}, {1, 2}});
  std::array<double, 4> D;
  int NRot = 0;
  TMMatrix V;
  Jacobi(A, 2, D, NRot, V);
  EXPECT_GT(NRot, 0);
  // The order of the eigenvalues is left open, so the columns are picked by value.
  const int Low = D[0] < D[1] ? 0 : 1, High = 1 - Low;
  EXPECT_NEAR(1, D[Low], 1e-12);
  EXPECT_NEAR(3, D[High], 1e-12);
  const double H = std::sqrt(0.5);
  // Eigenvectors up to sign: (1, -1) / sqrt 2 for 1 and (1, 1) / sqrt 2 for 3.
  EXPECT_NEAR(H, std::fabs(V[Low]), 1e-12);
  // Eigenvector K is column K of V, with components V[K] and V[4 + K]. Comparing them with each
  // other checks their relative sign while allowing the whole vector to be negated.
  EXPECT_NEAR(-V[Low], V[4 + Low], 1e-12);
  EXPECT_NEAR(H, std::fabs(V[High]), 1e-12);
  EXPECT_NEAR(V[High], V[4 + High], 1e-12);
}

TEST(ZtMathsJacobi, FourByFourEigenpairsHold) {
  // Kept apart from A, which is passed to Jacobi as a modifiable argument, so the check below does
  // not depend on what is left in it.
  const TMMatrix Original = Symmetric({{4, 1, -2, 2}, {1, 2, 0, 1}, {-2, 0, 3, -2}, {2, 1, -2, -1}});
  TMMatrix A = Original;
  std::array<double, 4> D;
  int NRot = 0;
  TMMatrix V;
  Jacobi(A, 4, D, NRot, V);
  for (int K = 0; K < 4; ++K)
    for (int R = 0; R < 4; ++R) {
      double AV = 0;
      // Row R of the matrix times column K of V; for an eigenpair this equals the eigenvalue times
      // component R.
      for (int C = 0; C < 4; ++C) AV += Original[4 * R + C] * V[4 * C + K];
      EXPECT_NEAR(D[K] * V[4 * R + K], AV, 1e-10) << K << " " << R;
    }
}

TEST(ZtMathsJacobi, NotANumberEndsWithTheMessage) {
  TMMatrix A = Symmetric({{1, NaN}, {NaN, 1}});
  std::array<double, 4> D;
  int NRot = 0;
  TMMatrix V;
  ExpectMessage("Geom.Jacobi - Iterations have exceeded 50, this should not happen",
                [&] { Jacobi(A, 2, D, NRot, V); });
  // Storage ends at four rows, so a size of 5 has to be refused.
  EXPECT_THROW(Jacobi(A, 5, D, NRot, V), Exception);
}

TEST(ZtMathsRomberg, ConvergesAndRespectsTheLevelLimit) {
  int Calls = 0;
  const TDoubleFunction Square = [&Calls](double X) {
    ++Calls;
    return X * X;
  };
  // Simpson's rule is exact for x^2: level 1 gives 1/3, level 2 confirms it.
  EXPECT_NEAR(1.0 / 3, IntegrateRomberg(10, 0, 1, Square), 1e-15);
  EXPECT_EQ(5, Calls); // two ends, one midpoint, two quarter points
  Calls = 0;
  EXPECT_NEAR(1.0 / 3, IntegrateRomberg(1, 0, 1, Square), 1e-15);
  EXPECT_EQ(3, Calls);
  EXPECT_NEAR(2, IntegrateRomberg(20, 0, Pi, [](double X) { return std::sin(X); }), 1e-6);
  // Negative integrals converge by the estimate's magnitude.
  Calls = 0;
  EXPECT_NEAR(-2, IntegrateRomberg(20, 0, Pi, [&Calls](double X) {
                ++Calls;
                return -std::sin(X);
              }),
              1e-6);
  // Level N needs 2^N + 1 evaluations in total, so refining all the way to level 20 would take
  // 1048577 calls.
  EXPECT_LT(Calls, 1000);
  // A zero integral refines up to the level limit and stops there.
  Calls = 0;
  EXPECT_NEAR(0, IntegrateRomberg(6, -1, 1, [&Calls](double X) {
                ++Calls;
                return X;
              }),
              1e-15);
  // The full six levels: 2^6 + 1 = 65.
  EXPECT_EQ(65, Calls);
  EXPECT_DOUBLE_EQ(0.5, IntegrateRomberg(0, 0, 1, Square)); // no levels: the trapezoid
  // Not a number stops at once instead of refining through every level.
  Calls = 0;
  EXPECT_TRUE(std::isnan(IntegrateRomberg(30, 0, 1, [&Calls](double) {
    ++Calls;
    return NaN;
  })));
  // Two ends and the first midpoint.
  EXPECT_EQ(3, Calls);
}

TEST(ZtMathsHermite, BasisAndPoints) {
  // The first two weights belong to the end points and the last two to the tangents. At 0.5 the
  // last one is T^3 - T^2 = 0.125 - 0.25 = -0.125.
  const std::array<double, 4> H = HermiteBasis(0.5);
  EXPECT_DOUBLE_EQ(0.5, H[0]);
  EXPECT_DOUBLE_EQ(0.5, H[1]);
  EXPECT_DOUBLE_EQ(0.125, H[2]);
  EXPECT_DOUBLE_EQ(-0.125, H[3]);
  // The derivatives agree with central differences of the basis.
  const double T = 0.3, Step = 1e-6;
  const THermiteComponentDerivatives D = HermiteBasisDerivatives(T);
  const std::array<double, 4> Up = HermiteBasis(T + Step), Down = HermiteBasis(T - Step);
  const double Ds[] = {D.H0d, D.H1d, D.H2d, D.H3d};
  for (int K = 0; K < 4; ++K) EXPECT_NEAR((Up[K] - Down[K]) / (2 * Step), Ds[K], 1e-8) << K;
  const THermiteComponentDerivatives U = HermiteBasisDerivatives(T + Step),
                                     L = HermiteBasisDerivatives(T - Step);
  // Second derivatives are compared with differences of the first ones. A second difference of the
  // basis would divide rounding errors near 1e-16 by Step^2 = 1e-12, leaving noise of about 1e-4,
  // far above the tolerance.
  EXPECT_NEAR((U.H0d - L.H0d) / (2 * Step), D.H0dd, 1e-6);
  EXPECT_NEAR((U.H1d - L.H1d) / (2 * Step), D.H1dd, 1e-6);
  EXPECT_NEAR((U.H2d - L.H2d) / (2 * Step), D.H2dd, 1e-6);
  EXPECT_NEAR((U.H3d - L.H3d) / (2 * Step), D.H3dd, 1e-6);
  const TMVector P0{1, 2, 3}, T0{1, 0, 0}, P1{4, 5, 6}, T1{0, 1, 0};
  const TMVector A = HermitePoint(P0, T0, P1, T1, 0), B = HermitePoint(P0, T0, P1, T1, 1);
  // At the ends the tangent weights vanish, so the curve must return the end points themselves.
  EXPECT_TRUE(IdenticalVectors(P0, A));
  EXPECT_TRUE(IdenticalVectors(P1, B));
}

TEST(ZtMathsNumbers, QuadraticRoots) {
  double R1 = 9, R2 = 9;
  EXPECT_TRUE(QuadraticRoots(1, -3, 2, R1, R2));
  EXPECT_DOUBLE_EQ(2, R1);
  EXPECT_DOUBLE_EQ(1, R2);
  // R1 and R2 still hold 2 and 1 from the call above, so the zeros show that they are cleared when
  // there is no real root.
  EXPECT_FALSE(QuadraticRoots(1, 0, 1, R1, R2));
  EXPECT_EQ(0, R1);
  EXPECT_EQ(0, R2);
}

TEST(ZtMathsNumbers, BinomialCoefficient) {
  struct Case {
    unsigned N, K;
    double Expected;
  };
  // Zero is expected for 0 over 0, for K above N and for N above 1754. The middle coefficient of
  // 1754 is about 10^526, beyond the range of a double, and is reported as -1.
  const Case Cases[] = {{5, 2, 10},   {0, 0, 0},     {3, 5, 0},     {1755, 1, 0},
                        {7, 7, 1},    {7, 0, 1},     {10, 7, 120},  {1, 1, 1},
                        {60, 30, 118264581564861424.0}, {1754, 1, 1754}, {1754, 877, -1}};
  for (const Case& C : Cases)
    EXPECT_DOUBLE_EQ(C.Expected, BinomialCoefficient(C.N, C.K)) << C.N << " " << C.K;
}

TEST(ZtMathsNumbers, NiceNumber) {
  struct Case {
    bool Round;
    double X, Expected;
  };
  // Results are 1, 2, 5 or 10 times a power of ten. Without rounding the next such number not
  // below X is taken, so 140 gives 200; with rounding it may lie below, so 140 gives 100 and 2.9
  // gives 2. Zero, negative and NaN input gives 0.
  const Case Cases[] = {{true, 0.34, 0.5},  {false, 0.34, 0.5}, {true, 140, 100},
                        {false, 140, 200},  {true, 0, 0},       {false, -3, 0},
                        {true, 2.9, 2},     {true, 7, 10},      {false, 1000, 1000},
                        {false, 5.01, 10},  {true, NaN, 0}};
  for (const Case& C : Cases)
    EXPECT_DOUBLE_EQ(C.Expected, NiceNumber(C.Round, C.X)) << C.Round << " " << C.X;
}

TEST(ZtMathsNumbers, SmallRoutines) {
  EXPECT_DOUBLE_EQ(7.5, Intepolation(2.5, 2, 3, 5, 10));
  ExpectMessage("ZtMaths.Intepolation - XMin = XMax", [] { Intepolation(1, 2, 2, 0, 1); });
  EXPECT_EQ(2.5, TruncToDecimals(2.57, 1));
  // Digits are cut towards zero, so the negative value does not become -2.6.
  EXPECT_EQ(-2.5, TruncToDecimals(-2.57, 1));
  // Kept for stored knot texts: the single-precision form of 2.3 lies just below it.
  EXPECT_DOUBLE_EQ(2.29, TruncToDecimals(2.3, 2));
  // In single precision 0.9 is about 0.89999998; times 10^6 that is 899999.98, which is cut to
  // 899999.
  EXPECT_DOUBLE_EQ(0.899999, TruncToDecimals(0.9, 6));
  EXPECT_EQ(12, TruncToDecimals(12.99, 0));
  // The range ends come first, in either order, and count as inside; the tested value is last.
  EXPECT_TRUE(InRange(5, 1, 3));
  EXPECT_TRUE(InRange(1, 5, 5));
  EXPECT_FALSE(InRange(1, 5, 5.0001));
  EXPECT_FALSE(InRange(1, 5, NaN));
  EXPECT_EQ(-27, Cube(-3));
  EXPECT_EQ(16, FourthPower(-2));
  EXPECT_EQ(5, Hypotenuse(3, -4));
}

TEST(ZtMathsTwoD, AngleOfVector) {
  struct Case {
    double Y, X, Expected;
  };
  // Y comes before X. The negative X axis gives +Pi, not -Pi, the zero vector gives 0, and an X as
  // small as 1e-10 is expected to count as vertical.
  const Case Cases[] = {{0, -1, Pi},         {-1, -1, -3 * Pi / 4}, {1, 1e-10, Pi / 2},
                        {-1, 0, -Pi / 2},    {0, 0, 0},             {1, 1, Pi / 4},
                        {1, -1, 3 * Pi / 4}, {-1, 1, -Pi / 4}};
  for (const Case& C : Cases)
    EXPECT_DOUBLE_EQ(C.Expected, AngleOfVector2D(C.Y, C.X)) << C.Y << " " << C.X;
}

TEST(ZtMathsTwoD, LinesAndMeetingPoints) {
  const TLine2D L = Line2DFromPoints(MakePoint2D(0, 1), MakePoint2D(2, 5));
  EXPECT_FALSE(L.Vertical);
  EXPECT_EQ(2, L.Slope);
  EXPECT_EQ(1, L.Intercept);
  EXPECT_EQ(7, Line2DY(L, 3));
  EXPECT_EQ(3, Line2DX(L, 7));
  const TLine2D Vertical = Line2DFromPoints(MakePoint2D(2, 0), MakePoint2D(2, 5));
  EXPECT_TRUE(Vertical.Vertical);
  EXPECT_EQ(2, Vertical.X);
  EXPECT_EQ(0, Vertical.Slope);

  const TLine2D Diagonal = Line2DFromPoints(MakePoint2D(0, 0), MakePoint2D(1, 1));
  TPoint2D P{-9, -9};
  GETLINESMEET(Vertical, Diagonal, P);
  EXPECT_EQ(2, P.X);
  EXPECT_EQ(2, P.Y);
  GETLINESMEET(Diagonal, Vertical, P);
  EXPECT_EQ(2, P.X);
  GETLINESMEET(L, Diagonal, P); // 2x + 1 = x
  EXPECT_DOUBLE_EQ(-1, P.X);
  EXPECT_DOUBLE_EQ(-1, P.Y);
  P = {-9, -9};
  GETLINESMEET(Diagonal, Line2DFromPoints(MakePoint2D(0, 1), MakePoint2D(1, 2)), P);
  EXPECT_EQ(-9, P.X); // parallel: left unchanged
  // Two vertical lines raise an error, whereas the equal slopes above leave P unchanged without
  // one.
  ExpectMessage("GETLINESMEET: Lines are Parallel", [&] { GETLINESMEET(Vertical, Vertical, P); });

  double X = -9, Y = -9;
  // Each line is given by two points, and the meeting point (-1, -1) lies outside both pairs: the
  // lines are infinite, not segments.
  IntersectionOfLines2D(0, 0, 1, 1, 0, 1, 2, 5, X, Y);
  EXPECT_DOUBLE_EQ(-1, X);
  EXPECT_DOUBLE_EQ(-1, Y);
  IntersectionOfLines2D(2, 0, 2, 5, 0, 0, 1, 1, X, Y);
  EXPECT_DOUBLE_EQ(2, X);
  EXPECT_DOUBLE_EQ(2, Y);
  IntersectionOfLines2D(0, 0, 1, 1, 3, 0, 3, 5, X, Y);
  EXPECT_DOUBLE_EQ(3, X);
  EXPECT_DOUBLE_EQ(3, Y);
  X = Y = -9;
  // Unlike GETLINESMEET, two vertical lines raise no error here; the outputs just keep their old
  // values.
  IntersectionOfLines2D(2, 0, 2, 5, 3, 0, 3, 5, X, Y);
  EXPECT_EQ(-9, X);
  EXPECT_EQ(-9, Y);
}
