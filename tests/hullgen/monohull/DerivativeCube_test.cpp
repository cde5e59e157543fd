#include "hullgen/monohull/DerivativeCube.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/TestSupport.h"
#include "kernel/BSpline.h"

namespace hulvane {
namespace {

// A clamped uniform cubic with n control points along a wavy line (the values do not enter
// the integrals, only the knots).
std::unique_ptr<TBSpline> MakeClampedCubic(int n) {
  auto Curve = std::make_unique<TBSpline>(4);
  for (int i = 0; i < n; ++i) Curve->Add(i, std::sin(i), 0);
  Curve->CalcKnot();
  return Curve;
}

std::unique_ptr<TZtMatrix> ColumnOf(std::initializer_list<double> Values) {
  auto C = std::make_unique<TZtMatrix>(static_cast<int>(Values.size()), 1);
  int i = 1;
  for (double V : Values) C->SetElement(i++, 1, V);
  return C;
}

std::unique_ptr<TZtMatrix> ConstantColumn(int n, double Value) {
  auto C = std::make_unique<TZtMatrix>(n, 1);
  for (int i = 1; i <= n; ++i) C->SetElement(i, 1, Value);
  return C;
}

// X^T A Y for columns X and Y.
double BilinearForm(const TZtMatrix& X, const TZtMatrix& A, const TZtMatrix& Y) {
  double Sum = 0;
  for (int i = 1; i <= A.M(); ++i)
    for (int j = 1; j <= A.N(); ++j) Sum += X.GetElement(i, 1) * A.GetElement(i, j) * Y.GetElement(j, 1);
  return Sum;
}

double Binomial(int n, int k) {
  double R = 1;
  for (int i = 1; i <= k; ++i) R = R * (n - k + i) / i;
  return R;
}

// ---------------------------------------------------------------------------------------------
// Basis product integrals

TEST(BasisProductIntegrals, BezierProductsMatchTheBernsteinFormula) {
  // On a single span the basis is Bernstein's: the integral of B_i B_j over [0, 1] is
  // C(3, i) C(3, j) / (7 C(6, i + j)).
  auto Curve = MakeClampedCubic(4);
  const auto M = BasisProductIntegrals(*Curve, 0, 0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(M->GetElement(i + 1, j + 1), Binomial(3, i) * Binomial(3, j) / (7 * Binomial(6, i + j)), 1e-14)
          << i << ", " << j;
}

TEST(BasisProductIntegrals, ClampedCubicGivesSymmetricFairnessAndAntisymmetricAreaMatrices) {
  auto Curve = MakeClampedCubic(8);
  const auto N2 = BasisProductIntegrals(*Curve, 2, 2);
  const auto M = BasisProductIntegrals(*Curve, 0, 1);
  auto NArea = SubtractMatrices(*M, *TransposeMatrix(*M));
  ASSERT_EQ(8, N2->M());
  ASSERT_EQ(8, N2->N());
  for (int a = 1; a <= 8; ++a) {
    EXPECT_EQ(0.0, NArea->GetElement(a, a));
    for (int b = 1; b <= 8; ++b) {
      EXPECT_NEAR(N2->GetElement(a, b), N2->GetElement(b, a), 1e-12);
      EXPECT_NEAR(NArea->GetElement(a, b), -NArea->GetElement(b, a), 1e-12);
    }
  }
  // A row of N2 reaches only the three neighbours on each side (local support).
  EXPECT_EQ(0.0, N2->GetElement(1, 5));
  EXPECT_NE(0.0, N2->GetElement(1, 4));

  // With Y all ones the curve is a horizontal line: Y^T NArea X = X_n - X_1 for any X.
  const auto Ones = ConstantColumn(8, 1);
  for (const auto& X : {ColumnOf({0, 1, 2, 3, 4, 5, 6, 7}), ColumnOf({3, -1, 4, 1, -5, 9, 2, 6}),
                        ColumnOf({0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, -2.25})})
    EXPECT_NEAR(X->GetElement(8, 1) - X->GetElement(1, 1), BilinearForm(*Ones, *NArea, *X), 1e-12);
}

TEST(BasisProductIntegrals, ValuesIntegrateToTheRangeAndStraightLinesHaveNoBendingEnergy) {
  auto Curve = MakeClampedCubic(8); // parameter range 0 .. 5
  const auto M00 = BasisProductIntegrals(*Curve, 0, 0);
  double Total = 0;
  for (int a = 1; a <= 8; ++a)
    for (int b = 1; b <= 8; ++b) Total += M00->GetElement(a, b);
  EXPECT_NEAR(5.0, Total, 1e-12); // the basis sums to one

  // Control values at the Greville abscissae make x(t) = t: no second derivative.
  const auto N2 = BasisProductIntegrals(*Curve, 2, 2);
  const auto X = ColumnOf({0, 1.0 / 3, 1, 2, 3, 4, 14.0 / 3, 5});
  const auto Product = MultiplyMatrices(*N2, *X);
  for (int a = 1; a <= 8; ++a) EXPECT_NEAR(0.0, Product->GetElement(a, 1), 1e-12) << a;
  // x(t) = t^2 bends with x'' = 2: the energy is the integral of 4 over 0 .. 5.
  const auto Control = ColumnOf({0, 0, 2.0 / 3, 11.0 / 3, 26.0 / 3, 47.0 / 3, 65.0 / 3, 25});
  EXPECT_NEAR(20.0, BilinearForm(*Control, *N2, *Control), 1e-10);
}

TEST(BasisProductIntegrals, PartialRangesAddUpAndReverse) {
  auto Curve = MakeClampedCubic(7);
  const auto Whole = BasisProductIntegrals(*Curve, 0, 1, 0, 4);
  const auto Left = BasisProductIntegrals(*Curve, 0, 1, 0, 1.3);
  const auto Right = BasisProductIntegrals(*Curve, 0, 1, 1.3, 4);
  const auto Reversed = BasisProductIntegrals(*Curve, 0, 1, 4, 1.3);
  const auto Wider = BasisProductIntegrals(*Curve, 0, 1, -2, 9); // clipped to the curve's range
  for (int a = 1; a <= 7; ++a)
    for (int b = 1; b <= 7; ++b) {
      EXPECT_NEAR(Whole->GetElement(a, b), Left->GetElement(a, b) + Right->GetElement(a, b), 1e-12);
      EXPECT_NEAR(-Right->GetElement(a, b), Reversed->GetElement(a, b), 1e-12);
      EXPECT_NEAR(Whole->GetElement(a, b), Wider->GetElement(a, b), 1e-12);
    }
  // Integral of N_1 N_1' over the curve is [N_1^2 / 2] = -1/2 (N_1 falls from 1 to 0).
  EXPECT_NEAR(-0.5, Whole->GetElement(1, 1), 1e-12);
  EXPECT_NEAR(0.5, Whole->GetElement(7, 7), 1e-12);
}

// The P-th derivative of basis function a at t, from the curve's own evaluation with a unit
// control value.
double BasisDerivative(TBSpline& Curve, int a, int P, double t) {
  for (int i = 0; i < Curve.Count(); ++i) Curve.GetPoint(i)->Y = i == a - 1 ? 1 : 0;
  const TCurveDerivatives D = Curve.Derivatives(t);
  const TMVector* Rows[3] = {&D.Q, &D.Qd, &D.Qdd};
  return Rows[P]->Y;
}

TEST(BasisProductIntegrals, NonUniformAndRepeatedKnotsAgreeWithFineQuadrature) {
  // Seven cubic functions over uneven spans with a double knot at 2 (the second derivatives
  // jump there).
  TBSpline Curve(4);
  for (int i = 0; i < 7; ++i) Curve.Add(i, 0, 0);
  Curve.SetKnots({0, 0, 0, 0, 0.5, 2, 2, 3.25, 3.25, 3.25, 3.25});
  Curve.SetKnotType(ktNonUniform);
  const double Breaks[] = {0, 0.5, 2, 3.25};
  for (const auto& [P, Q] : {std::pair{0, 1}, std::pair{2, 2}, std::pair{1, 2}}) {
    const auto M = BasisProductIntegrals(Curve, P, Q);
    // Composite Simpson inside each span, kept off the knots themselves.
    std::vector<double> Sums(49, 0.0);
    for (int Span = 0; Span < 3; ++Span) {
      const double ta = Breaks[Span] + 1e-12, tb = Breaks[Span + 1] - 1e-12;
      const int Steps = 200;
      const double h = (tb - ta) / Steps;
      for (int i = 0; i <= Steps; ++i) {
        const double t = ta + i * h;
        const double w = ((i == 0 || i == Steps) ? 1 : (i % 2 ? 4 : 2)) * h / 3;
        double DP[7], DQ[7];
        for (int a = 1; a <= 7; ++a) {
          DP[a - 1] = BasisDerivative(Curve, a, P, t);
          DQ[a - 1] = BasisDerivative(Curve, a, Q, t);
        }
        for (int a = 0; a < 7; ++a)
          for (int b = 0; b < 7; ++b) Sums[static_cast<size_t>(a * 7 + b)] += w * DP[a] * DQ[b];
      }
    }
    for (int a = 1; a <= 7; ++a)
      for (int b = 1; b <= 7; ++b) {
        const double Sum = Sums[static_cast<size_t>((a - 1) * 7 + b - 1)];
        EXPECT_NEAR(Sum, M->GetElement(a, b), 1e-8) << P << Q << " (" << a << ", " << b << ")";
      }
  }
}

TEST(BasisProductIntegrals, RefusesOrdersAndCurvesItCannotIntegrate) {
  auto Curve = MakeClampedCubic(6);
  const std::string Order = "BasisProductIntegrals - Derivative order outside the curve's order";
  ExpectMessage(Order, [&] { BasisProductIntegrals(*Curve, 4, 0); });
  ExpectMessage(Order, [&] { BasisProductIntegrals(*Curve, 0, -1); });
  const std::string TooFew = "BasisProductIntegrals - Curve has fewer control points or knots than its order needs";
  TBSpline Empty(4);
  ExpectMessage(TooFew, [&] { BasisProductIntegrals(Empty, 0, 0); });
  ExpectMessage(TooFew, [&] { BuildMomentDerivatives(Empty); });
  TBSpline Unknotted(4); // points but no knots built
  for (int i = 0; i < 5; ++i) Unknotted.Add(i, 0, 0);
  ExpectMessage(TooFew, [&] { BasisProductIntegrals(Unknotted, 0, 0); });
}

// ---------------------------------------------------------------------------------------------
// The derivative cube

TEST(DerivativeCube, IntegralsOfTheClampedCubicMatchTheirMeaning) {
  auto Curve = MakeClampedCubic(8);
  const auto D = BuildMomentDerivatives(*Curve);
  ASSERT_EQ(8, D->Size());
  for (int a = 1; a <= 8; ++a)
    for (int b = 1; b <= 8; ++b)
      for (int c = 1; c <= 8; ++c) EXPECT_NEAR(D->GetValue(a, b, c), -D->GetValue(b, a, c), 1e-13);

  const auto Ones = ConstantColumn(8, 1);
  const auto X = ColumnOf({0, 0.4, 1.1, 2, 3.5, 4, 4.2, 6});
  const auto Y = ColumnOf({0.2, 0.5, 0.9, 1, 1, 0.7, 0.3, 0.1});
  // Multiply(1, X, Y) = integral of x' y = X^T M(1, 0) Y.
  const auto M10 = BasisProductIntegrals(*Curve, 1, 0);
  EXPECT_NEAR(BilinearForm(*X, *M10, *Y), D->Multiply(*Ones, *X, *Y), 1e-12);
  // A horizontal line at height one: Mv = integral of x x' = (x_n^2 - x_1^2) / 2, and the first
  // moments of the strip under it follow (end terms included).
  EXPECT_NEAR(18.0, D->Mv(*Ones, *X), 1e-12);
  EXPECT_NEAR(6.0, D->Mu(*Ones, *X), 1e-12);
  // A line through the origin has y x' - y' x = 0.
  EXPECT_NEAR(0.0, D->Mv(*X, *X), 1e-12);
}

TEST(DerivativeCube, OperationsFollowTheirTableOnAHandFilledCube) {
  TDerivativeCube D(2);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j)
      for (int k = 1; k <= 2; ++k) D.SetValue(i, j, k, 100 * i + 10 * j + k);
  const auto U = ColumnOf({1, 2});
  const auto V = ColumnOf({3, 5});
  EXPECT_EQ(13290, D.Multiply(*U, *V, *U));
  EXPECT_EQ(13290, D.Mu(*U, *V));
  EXPECT_EQ(35432, D.Mv(*U, *V));

  const struct {
    const char* Name;
    std::unique_ptr<TZtMatrix> Result;
    std::vector<double> Expected; // row by row
  } Cases[] = {
      {"Mudu", D.Mudu(*U, *V), {3768, 8722}},
      {"Mudv", D.Mudv(*U, *V), {1605, 1695}},
      {"Mvdu", D.Mvdu(*U, *V), {7544, 13944}},
      {"Mvdv", D.Mvdv(*U, *V), {6732, 7102}},
      {"Muduu", D.Muduu(*U, *V), {222, 0, 0, 444}},
      {"Muduv", D.Muduv(*U, *V), {446, 486, 1059, 1109}},
      {"Mvdvv", D.Mvdvv(*U, *V), {1066, 536, 563, 1132}},
      {"Mvduv", D.Mvduv(*U, *V), {1226, 1583, 2326, 2883}},
  };
  for (const auto& Case : Cases) {
    const int Columns = Case.Expected.size() == 2 ? 1 : 2;
    ASSERT_EQ(Columns, Case.Result->N()) << Case.Name;
    ASSERT_EQ(2, Case.Result->M()) << Case.Name;
    for (int r = 1; r <= 2; ++r)
      for (int c = 1; c <= Columns; ++c)
        EXPECT_EQ(Case.Expected[static_cast<size_t>((r - 1) * Columns + c - 1)], Case.Result->GetElement(r, c))
            << Case.Name << " (" << r << ", " << c << ")";
  }
  D.Zero();
  EXPECT_EQ(0.0, D.Mv(*U, *V));
}

TEST(DerivativeCube, SecondDerivativeMatricesDependOnlyOnTheirArgument) {
  auto Curve = MakeClampedCubic(6);
  const auto D = BuildMomentDerivatives(*Curve);
  const auto U1 = ColumnOf({0.1, 0.4, 0.9, 1, 0.6, 0.2});
  const auto U2 = ColumnOf({1, -2, 0.5, 3, 0, 7});
  const auto V1 = ColumnOf({0, 1, 2, 3, 4, 5});
  const auto V2 = ColumnOf({-3, 0.25, 8, 1, 1, 2});
  auto Same = [](const TZtMatrix& A, const TZtMatrix& B) {
    for (int a = 1; a <= A.M(); ++a)
      for (int b = 1; b <= A.N(); ++b)
        if (A.GetElement(a, b) != B.GetElement(a, b)) return false;
    return true;
  };
  EXPECT_TRUE(Same(*D->Mvdvv(*U1, *V1), *D->Mvdvv(*U1, *V2)));
  EXPECT_FALSE(Same(*D->Mvdvv(*U1, *V1), *D->Mvdvv(*U2, *V1)));
  EXPECT_TRUE(Same(*D->Mvduv(*U1, *V1), *D->Mvduv(*U2, *V1)));
  EXPECT_FALSE(Same(*D->Mvduv(*U1, *V1), *D->Mvduv(*U1, *V2)));
  const auto H1 = D->Muduu(*U1, *V1);
  EXPECT_TRUE(Same(*H1, *D->Muduu(*U2, *V2)));
  for (int a = 1; a <= 6; ++a)
    for (int b = 1; b <= 6; ++b) EXPECT_EQ(a == b ? 2 * D->GetValue(a, a, a) : 0.0, H1->GetElement(a, b));
}

TEST(DerivativeCube, WrongArgumentsRaiseTheirTextsUFirst) {
  TDerivativeCube D(3);
  const auto Good = ConstantColumn(3, 1);
  TZtMatrix Row(1, 3), Short(2, 1), Square(3, 3);
  const struct {
    const char* Family;
    std::function<void(const TZtMatrix&, const TZtMatrix&)> Call;
  } Cases[] = {
      {"TDerivativeCube.Multiply", [&](const TZtMatrix& U, const TZtMatrix& V) { D.Mu(U, V); }},
      {"TDerivativeCube.Multiply", [&](const TZtMatrix& U, const TZtMatrix& V) { D.Mv(U, V); }},
      {"TDerivativeCube.Mudu", [&](const TZtMatrix& U, const TZtMatrix& V) { D.Mudu(U, V); }},
      {"TDerivativeCube.Mudv", [&](const TZtMatrix& U, const TZtMatrix& V) { D.Mudv(U, V); }},
      {"TDerivativeCube.Mvdu", [&](const TZtMatrix& U, const TZtMatrix& V) { D.Mvdu(U, V); }},
      {"TDerivativeCube.Mvdv", [&](const TZtMatrix& U, const TZtMatrix& V) { D.Mvdv(U, V); }},
      {"TDerivativeCube.Muduv", [&](const TZtMatrix& U, const TZtMatrix& V) { D.Muduu(U, V); }},
      {"TDerivativeCube.Muduv", [&](const TZtMatrix& U, const TZtMatrix& V) { D.Muduv(U, V); }},
      {"TDerivativeCube.Muduv", [&](const TZtMatrix& U, const TZtMatrix& V) { D.Mvdvv(U, V); }},
      {"TDerivativeCube.Mvduv", [&](const TZtMatrix& U, const TZtMatrix& V) { D.Mvduv(U, V); }},
  };
  for (const auto& Case : Cases) {
    const std::string Family = Case.Family;
    // A 1 x n row is refused, and the U argument is checked before the V argument.
    ExpectMessage(Family + " - UValues matrix has wrong dimensions", [&] { Case.Call(Row, Square); });
    ExpectMessage(Family + " - UValues matrix has wrong dimensions", [&] { Case.Call(Short, *Good); });
    ExpectMessage(Family + " - VValues matrix has wrong dimensions", [&] { Case.Call(*Good, Row); });
    EXPECT_EQ("(no exception)", MessageOf([&] { Case.Call(*Good, *Good); })) << Family;
  }
  const std::string IColumn = "TDerivativeCube.Multiply - IColumn matrix has wrong dimensions";
  ExpectMessage(IColumn, [&] { D.Multiply(Row, *Good, *Good); });
  ExpectMessage(IColumn, [&] { D.Multiply(*Good, Short, *Good); });
  ExpectMessage(IColumn, [&] { D.Multiply(*Good, *Good, Square); });
}

} // namespace
} // namespace hulvane
