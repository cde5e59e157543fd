/*
 * Checks how a B-spline surface is refined, raised in degree, sampled at its Greville abscissas
 * and broken in two, along U or V. Small nets go through one operation, then counts, orders and
 * knots are compared with numbers worked out by hand, and the shape is compared through
 * ExpectSameSurface. The functions passed to that helper turn a parameter of the result into the
 * matching one of the source, which matters where an operation rescales the range. Refused input
 * is checked by the exact text of its failure.
 */
#include "kernel/BSplineSurfaceRefinement.h"

#include <gtest/gtest.h>

#include "foundation/ValueLists.h"
#include "kernel/BSplineSurfaceConstruction.h"
#include "kernel/SurfaceFixtures.h"

namespace hulvane {
namespace {

using testing::ExpectKnots;
using testing::ExpectSameSurface;
using testing::ExpectSameVector;
using testing::FailureText;
using testing::MakeNonUniformSurface;
using testing::MakeOpenSurface;

// The single span [0, 1] of the 4-point cubic is split by one knot and the knots are whole numbers
// again, so the range becomes [0, 2] and u on the result matches u / 2 on the source. One new knot
// brings one new row, 4 to 5.
TEST(BSplineSurfaceRefinement, RefinementHalvesEverySpanOnTheDoubledRange) {
  auto S = MakeOpenSurface(4, 4);
  auto R = RefineBSplineSurfaceKnots(*S, ttU);
  EXPECT_EQ(R->NumU(), 5);
  EXPECT_EQ(R->NumV(), 4);
  EXPECT_EQ(R->KnotType(), ktOpen);
  ExpectKnots(*R, ttU, {0, 0, 0, 0, 1, 2, 2, 2, 2});
  ExpectSameSurface(*R, *S, 1e-10, [](double u) { return u / 2; });

  // Several spans across V, quadratic.
  auto T = MakeOpenSurface(5, 6, 4, 3);
  // Six points of order 3 have 6 - 3 + 1 = 4 spans; each gains one knot, hence 4 more points along
  // V.
  auto RV = RefineBSplineSurfaceKnots(*T, ttV);
  EXPECT_EQ(RV->NumV(), 6 + 4);
  EXPECT_EQ(RV->OrderV(), 3);
  ExpectSameSurface(*RV, *T, 1e-10, [](double u) { return u; }, [](double v) { return v / 2; });

  // Not a direction: a net of the source's size at the origin.
  auto Z = RefineBSplineSurfaceKnots(*T, ttT);
  EXPECT_EQ(Z->NumU(), 5);
  EXPECT_EQ(Z->NumV(), 6);
  ExpectSameVector(Z->VectorAt(4, 5), {0, 0, 0}, 0);
}

// The refinement formula assumes open uniform knots; other surfaces were reshaped (by up to 0.95
// for a full surface of revolution). They are brought to their clamped form first and keep their
// shape and parameters.
TEST(BSplineSurfaceRefinement, RefiningASurfaceThatIsNotOpenKeepsItsShape) {
  auto Profile = std::make_unique<TBSpline>(3);
  for (const TMVector& P : {TMVector{0, 1, 0}, TMVector{1, 1.5, 0}, TMVector{2, 0.8, 0}, TMVector{3, 1.2, 0}})
    Profile->Add(P);
  Profile->CalcKnot();
  auto Revolution = FullSurfaceOfRevolution(*Profile, TMVectorLine{{0, 0, 0}, {1, 0, 0}});
  auto Periodic = MakeOpenSurface(6, 5, 4, 3);
  Periodic->SetKnotType(ktPeriodic);
  // Nine U knots on 5 points mean order 4, and the range runs from the fourth knot, 1.5, to the
  // sixth, 3, so neither end is clamped. V is clamped but has uneven spans, 1 and 2 long.
  auto NonUniform = MakeNonUniformSurface(5, 4, {0, 0.5, 1, 1.5, 2.5, 3, 3.5, 4, 4.5}, {0, 0, 0, 1, 3, 3, 3});
  struct TCase {
    const char* Name;
    TBSplineSurface* Source;
  };
  for (const TCase& C : {TCase{"revolution", Revolution.get()}, TCase{"periodic", Periodic.get()},
                         TCase{"non-uniform", NonUniform.get()}})
    for (TTType Direction : {ttU, ttV}) {
      SCOPED_TRACE(::testing::Message() << C.Name << (Direction == ttU ? " along U" : " along V"));
      C.Source->CalcKnots();
      auto R = RefineBSplineSurfaceKnots(*C.Source, Direction);
      R->CalcKnots();
      EXPECT_NEAR(R->MinU(), C.Source->MinU(), 1e-12);
      EXPECT_NEAR(R->MaxU(), C.Source->MaxU(), 1e-12);
      EXPECT_NEAR(R->MinV(), C.Source->MinV(), 1e-12);
      EXPECT_NEAR(R->MaxV(), C.Source->MaxV(), 1e-12);
      // More rows in the refined direction, the other untouched.
      EXPECT_GT(Direction == ttU ? R->NumU() : R->NumV(), Direction == ttU ? C.Source->NumU() : C.Source->NumV());
      EXPECT_EQ(Direction == ttU ? R->NumV() : R->NumU(), Direction == ttU ? C.Source->NumV() : C.Source->NumU());
      ExpectSameSurface(*R, *C.Source, 1e-10, [](double u) { return u; }, [](double v) { return v; }, 12);
    }
}

TEST(BSplineSurfaceRefinement, DegreeRaisingKeepsTheShape) {
  auto S = MakeOpenSurface(4, 3, 4, 3);
  // On a single span, one order more means one point more and one more repeat of each end knot.
  auto R = BSplineSurfaceRaiseDegreeU(*S, 5);
  EXPECT_EQ(R->NumU(), 5);
  EXPECT_EQ(R->OrderU(), 5);
  EXPECT_EQ(R->OrderV(), 3);
  EXPECT_EQ(R->KnotType(), ktNonUniform);
  ExpectKnots(*R, ttU, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1});
  ExpectSameSurface(*R, *S, 1e-10);

  // Several spans with uneven knots, raised in V by two.
  auto T = MakeNonUniformSurface(5, 6, {0, 0, 0, 0, 0.4, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 2.5, 4, 4, 4, 4});
  // From order 4 to 6, each distinct knot is repeated two more times: ends 4 to 6, inner knots 1
  // to 3. With three spans this adds 2 * 3 points, and 12 + 6 = 18 knots.
  auto RV = BSplineSurfaceRaiseDegreeV(*T, 6);
  EXPECT_EQ(RV->OrderV(), 6);
  EXPECT_EQ(RV->OrderU(), 4);
  EXPECT_EQ(RV->NumV(), 6 + 2 * 3);
  ExpectKnots(*RV, ttV, {0, 0, 0, 0, 0, 0, 1, 1, 1, 2.5, 2.5, 2.5, 4, 4, 4, 4, 4, 4});
  ExpectSameSurface(*RV, *T, 1e-10);

  // An order equal to the present one (4 in U) is refused just like a lower one (2 where V has 3).
  EXPECT_EQ(FailureText([&] { BSplineSurfaceRaiseDegreeU(*S, 4); }),
            "BSplineSurfaceRaiseDegreeU - Order must be greater than existing BSpline Surface (U Order)");
  EXPECT_EQ(FailureText([&] { BSplineSurfaceRaiseDegreeV(*S, 2); }),
            "BSplineSurfaceRaiseDegreeV - Order must be greater than existing BSpline Surface (V Order)");
}

TEST(BSplineSurfaceRefinement, GrevilleAbscissasOfEitherDirection) {
  auto S = MakeOpenSurface(4, 5);
  auto G = GrevilleAbscissas(*S, ttU);
  ASSERT_EQ(G->Count(), 4);
  // Each abscissa averages three neighbouring knots of [0 0 0 0 1 1 1 1], leaving out the first
  // and last: (0 + 0 + 1) / 3 = 1/3 for the second.
  const double Expected[] = {0, 1.0 / 3, 2.0 / 3, 1};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(G->GetValue(i), Expected[i], 1e-12);
  EXPECT_EQ(GrevilleAbscissas(*S, ttV)->Count(), 5);
  EXPECT_EQ(FailureText([&] { GrevilleAbscissas(*S, ttT); }), "BSurface.GrevilleAbscissas - Only defined for U and V");
}

TEST(BSplineSurfaceRefinement, BreakingSharesTheRowAndLowersTheOrder) {
  auto S = MakeOpenSurface(6, 4);
  std::unique_ptr<TBSplineSurface> A, B;
  // Row 1 of 6 ends A and starts B, so the counts are 2 and 5. A has too few rows for order 4 and
  // drops to order 2.
  BreakBSplineSurface(*S, ttU, 1, A, B);
  ASSERT_TRUE(A && B);
  EXPECT_EQ(A->NumU(), 2);
  EXPECT_EQ(A->OrderU(), 2);
  EXPECT_EQ(B->NumU(), 5);
  EXPECT_EQ(B->OrderU(), 4);
  EXPECT_EQ(A->KnotType(), ktOpen);
  for (int J = 0; J < 4; ++J) {
    ExpectSameVector(A->VectorAt(1, J), S->VectorAt(1, J), 0);
    ExpectSameVector(B->VectorAt(0, J), S->VectorAt(1, J), 0);
    ExpectSameVector(B->VectorAt(4, J), S->VectorAt(5, J), 0);
  }

  BreakBSplineSurface(*S, ttV, 2, A, B);
  EXPECT_EQ(A->NumV(), 3);
  EXPECT_EQ(A->OrderV(), 3);
  EXPECT_EQ(B->NumV(), 2);
  EXPECT_EQ(B->NumU(), 6);

  struct Case {
    TTType Direction;
    int Index;
    const char* Message;
  };
  // Both end rows are refused, 0 and the last one (5 of 6 in U, 3 of 4 in V), since a piece there
  // would have a single row.
  const Case Cases[] = {
      {ttU, 0, "BSurface.BreakBSplineSurface - U Index is not an internal row of points"},
      {ttU, 5, "BSurface.BreakBSplineSurface - U Index is not an internal row of points"},
      {ttV, 3, "BSurface.BreakBSplineSurface - V Index is not an internal row of points"},
      {ttT, 1, "BSurface.BreakBSplineSurface - Invalid Mesh direction"},
  };
  for (const Case& C : Cases) {
    // New, empty pointers for each case show that a refused break hands out neither piece.
    std::unique_ptr<TBSplineSurface> X, Y;
    EXPECT_EQ(FailureText([&] { BreakBSplineSurface(*S, C.Direction, C.Index, X, Y); }), C.Message);
    EXPECT_FALSE(X);
    EXPECT_FALSE(Y);
  }
}

} // namespace
} // namespace hulvane
