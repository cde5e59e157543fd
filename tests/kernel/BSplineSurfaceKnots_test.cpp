/*
 * Exercises knot insertion, subdivision, knot range mapping and knuckle rows of B-spline surfaces,
 * and then the same calls on nets too small to hold a patch. Insertions and range mappings work in
 * place, so those tests copy the surface first and compare the edited one with the copy.
 * Subdivision instead fills two owning pointers and leaves its source as it was. Refusals are
 * checked by their message, usually followed by the row count or knot type to show that the
 * surface did not change.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kernel/BSplineSurface.h"
#include "kernel/BSplineSurfaceRefinement.h"
#include "kernel/SurfaceFixtures.h"
#include "kernel/SurfaceList.h"

namespace hulvane {
namespace {

using testing::ExpectKnots;
using testing::ExpectSameSurface;
using testing::ExpectSameVector;
using testing::FailureText;
using testing::MakeNonUniformSurface;
using testing::MakeOpenSurface;

TEST(BSplineSurfaceKnots, InsertKnotUSplitsTheSpanWithoutChangingTheShape) {
  auto S = MakeOpenSurface(4, 4);
  auto Original = S->Copy();
  // At order 4 a net of 4 rows has 4 + 4 = 8 knots and one span. One more knot makes 9, which
  // needs 5 rows. The knot type must change too, since the inserted value has to be kept as an
  // explicit knot.
  S->InsertKnotU(0.5);
  EXPECT_EQ(S->NumU(), 5);
  EXPECT_EQ(S->NumV(), 4);
  EXPECT_EQ(S->KnotType(), ktNonUniform);
  ExpectKnots(*S, ttU, {0, 0, 0, 0, 0.5, 1, 1, 1, 1});
  ExpectKnots(*S, ttV, {0, 0, 0, 0, 1, 1, 1, 1});
  ExpectSameSurface(*S, *Original, 1e-10);

  // The ends of the knot vector are no place for a knot.
  for (double U : {0.0, 1.0, -0.5}) {
    // Each value gets a fresh surface, so an insertion wrongly made for one cannot affect the
    // next. The type staying open shows that the call also skips the conversion to non-uniform.
    auto T = MakeOpenSurface(4, 4);
    T->InsertKnotU(U);
    EXPECT_EQ(T->NumU(), 4) << U;
    EXPECT_EQ(T->KnotType(), ktOpen) << U;
  }
}

TEST(BSplineSurfaceKnots, SingleInsertionsKeepTheShapeOfMultiSpanNonUniformSurfaces) {
  struct Case {
    TTType Direction;
    double Value;
  };
  // In U, 0.2 falls in the first span, 1.0 doubles an existing knot and 2.9 falls in the short
  // last span from 1.7 to 3. In V, 0.7 and 1.5 fall in the first and last spans.
  for (const Case& C : {Case{ttU, 0.2}, Case{ttU, 1.0}, Case{ttU, 2.9}, Case{ttV, 0.7}, Case{ttV, 1.5}}) {
    // The orders differ: 10 knots for 6 rows give order 4 in U, 8 knots for 5 rows give order 3 in
    // V.
    auto S = MakeNonUniformSurface(6, 5, {0, 0, 0, 0, 1, 1.7, 3, 3, 3, 3}, {0, 0, 0, 1, 1.25, 2, 2, 2});
    auto Original = S->Copy();
    if (C.Direction == ttU)
      S->InsertKnotU(C.Value);
    else
      S->InsertKnotV(C.Value);
    EXPECT_EQ(S->NumU(), C.Direction == ttU ? 7 : 6);
    EXPECT_EQ(S->NumV(), C.Direction == ttV ? 6 : 5);
    ExpectSameSurface(*S, *Original, 1e-10);
  }
}

TEST(BSplineSurfaceKnots, InsertKnotsRefinesInOnePass) {
  auto S = MakeOpenSurface(4, 4);
  auto Original = S->Copy();
  // Three equal knots are the degree at order 4, the multiplicity at which the surface passes
  // through a control row. The net grows by one row for each value, 4 + 3 = 7.
  const double Half[] = {0.5, 0.5, 0.5};
  S->InsertKnotsU(Half);
  EXPECT_EQ(S->NumU(), 7);
  ExpectKnots(*S, ttU, {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1});
  EXPECT_EQ(S->KnotType(), ktNonUniform);
  ExpectSameSurface(*S, *Original, 1e-10);

  // Unsorted values across several spans in V.
  auto T = MakeNonUniformSurface(5, 6, {0, 0, 0, 0, 1, 2, 2, 2, 2}, {0, 0, 0, 0, 1, 3, 4, 4, 4, 4});
  auto TOriginal = T->Copy();
  // The values reach all three spans (0 to 1, 1 to 3, 3 to 4), with 2.0 given twice. Six rows
  // become ten, and the knots must come out sorted.
  const double Values[] = {3.5, 0.25, 2.0, 2.0};
  T->InsertKnotsV(Values);
  EXPECT_EQ(T->NumV(), 10);
  ExpectKnots(*T, ttV, {0, 0, 0, 0, 0.25, 1, 2, 2, 3, 3.5, 4, 4, 4, 4});
  ExpectSameSurface(*T, *TOriginal, 1e-10);

  // Nothing to insert changes nothing; a value outside the knots is refused.
  T->InsertKnotsU({});
  EXPECT_EQ(T->NumU(), 5);
  const double Outside[] = {5.0};
  // U runs from 0 to 2 here. Unlike InsertKnotU, which ignores -0.5 above, the call for several
  // knots raises on a value outside the range.
  EXPECT_EQ(FailureText([&] { T->InsertKnotsU(Outside); }),
            "BSpline.FindSpan - Knot Value outside the range of the Knot Vector");
  EXPECT_EQ(T->NumU(), 5);
}

TEST(BSplineSurfaceKnots, InsertionBeyondTheNetIsRefusedAndLeavesTheSurface) {
  // A periodic surface's knots run past its last span: a knot there would need rows the net
  // does not have.
  auto S = std::make_unique<TBSplineSurface>(5, 4);
  testing::FillCurvedNet(*S);
  S->SetKnotType(ktPeriodic);
  S->CalcKnots();
  EXPECT_EQ(FailureText([&] { S->InsertKnotU(7.5); }),
            "TBSplineSurface.InsertKnotU - Unable to insert Knot, Index outside of range was accessed");
  EXPECT_EQ(S->NumU(), 5);
  // A refusal must not leave the surface half converted to non-uniform.
  EXPECT_EQ(S->KnotType(), ktPeriodic);
  EXPECT_EQ(FailureText([&] { S->InsertKnotV(6.5); }),
            "TBSplineSurface.InsertKnotV - Unable to insert Knot, Index outside of range was accessed");
  EXPECT_EQ(S->NumV(), 4);
}

TEST(BSplineSurfaceKnots, SubdivideCutsIntoTwoSurfacesThatMeet) {
  auto S = MakeOpenSurface(4, 5);
  std::unique_ptr<TBSplineSurface> A, B;
  S->SubdivideU(0.5, A, B);
  ASSERT_TRUE(A && B);
  EXPECT_EQ(A->NumU(), 4);
  EXPECT_EQ(B->NumU(), 4);
  EXPECT_EQ(A->NumV(), 5);
  ExpectKnots(*A, ttU, {0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5});
  ExpectKnots(*B, ttU, {0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1});
  EXPECT_EQ(A->KnotType(), ktNonUniform);
  // The cut row belongs to both pieces: the last row of A is the first row of B.
  for (int J = 0; J < 5; ++J) ExpectSameVector(A->VectorAt(3, J), B->VectorAt(0, J), 1e-12);
  // Each piece is the source over its own half.
  ExpectSameSurface(*A, *S, 1e-10);
  // The pieces keep the source's parameter values, 0 to 0.5 and 0.5 to 1, so they compare without
  // a parameter mapping.
  ExpectSameSurface(*B, *S, 1e-10);
  EXPECT_EQ(S->NumU(), 4); // the source stays

  // At a knot of full multiplicity nothing is inserted.
  auto T = MakeNonUniformSurface(5, 8, {0, 0, 0, 0, 1, 2, 2, 2, 2}, {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2});
  // Coincident rows 3 and 4 keep the surface whole across the knot.
  for (int I = 0; I < 5; ++I) T->GetPoint(I, 4)->Assign(T->VectorAt(I, 3));
  // Knot 1 already occurs four times, the full order, so the 8 rows are just dealt out: 0 to 3 to
  // A and 4 to 7 to B. No arithmetic touches them, hence the zero tolerance below.
  T->SubdivideV(1, A, B);
  EXPECT_EQ(A->NumV(), 4);
  EXPECT_EQ(B->NumV(), 4);
  for (int I = 0; I < 5; ++I) {
    ExpectSameVector(A->VectorAt(I, 3), T->VectorAt(I, 3), 0);
    ExpectSameVector(B->VectorAt(I, 0), T->VectorAt(I, 4), 0);
  }
  ExpectSameSurface(*A, *T, 1e-10);
  ExpectSameSurface(*B, *T, 1e-10);

  EXPECT_EQ(FailureText([&] { S->SubdivideU(1.5, A, B); }),
            "BSpline.FindSpan - Knot Value outside the range of the Knot Vector");
}

TEST(BSplineSurfaceKnots, NormaliseAndReparameteriseMapTheKnotRange) {
  auto S = MakeOpenSurface(6, 4);
  auto Original = S->Copy();
  S->NormaliseKnotVectorU();
  ExpectKnots(*S, ttU, {0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1});
  EXPECT_EQ(S->KnotType(), ktNonUniform);
  // Six rows at order 4 give three unit spans, so the old range is 0 to 3. The function maps a new
  // parameter back to the copy's: 0.5 becomes 1.5.
  ExpectSameSurface(*S, *Original, 1e-10, [](double u) { return 3 * u; });

  S->ReparameteriseKnotVectorV(2, 5);
  EXPECT_DOUBLE_EQ(S->MinV(), 2);
  EXPECT_DOUBLE_EQ(S->MaxV(), 5);
  // V went from 0 to 1 onto 2 to 5, so v = 3.5 reads the copy at 0.5. U still needs its mapping
  // from the step before.
  ExpectSameSurface(*S, *Original, 1e-10, [](double u) { return 3 * u; }, [](double v) { return (v - 2) / 3; });

  // An empty range has nothing to map (no division by zero).
  auto Empty = MakeNonUniformSurface(4, 4, {1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1});
  Empty->NormaliseKnotVectorU();
  ExpectKnots(*Empty, ttU, {1, 1, 1, 1, 1, 1, 1, 1});
}

TEST(BSplineSurfaceKnots, KnuckleRowsAreMadeFoundAndRemoved) {
  auto S = MakeOpenSurface(5, 3);
  std::vector<TMVector> Before;
  for (int I = 0; I < 5; ++I)
    for (int J = 0; J < 3; ++J) Before.push_back(S->VectorAt(I, J));
  EXPECT_FALSE(S->GetKnuckleU(2));
  // At order 4 a knuckle is three coincident rows, so two copies of row 2 are added and 5 rows
  // become 7. The knots are not repeated for it, and the type stays open.
  S->SetKnuckleU(2, true);
  ASSERT_EQ(S->NumU(), 7);
  for (int J = 0; J < 3; ++J) {
    ExpectSameVector(S->VectorAt(3, J), S->VectorAt(2, J), 0);
    ExpectSameVector(S->VectorAt(4, J), S->VectorAt(2, J), 0);
  }
  EXPECT_TRUE(S->GetKnuckleU(2));
  EXPECT_TRUE(S->GetKnuckleU(4)); // any row of the run finds it
  const TKnuckleRun Run = TBSplineSurface::FindKnuckle(*S, ttU, 3);
  EXPECT_TRUE(Run.Found);
  EXPECT_EQ(Run.First, 2);
  EXPECT_EQ(Run.Last, 4);
  EXPECT_EQ(S->KnotType(), ktOpen);

  // Removal takes out the two copies, so the remaining rows must equal the saved ones exactly.
  S->SetKnuckleU(2, false);
  ASSERT_EQ(S->NumU(), 5);
  for (int I = 0; I < 5; ++I)
    for (int J = 0; J < 3; ++J) ExpectSameVector(S->VectorAt(I, J), Before[static_cast<size_t>(I * 3 + J)], 0);
  // A direction that is neither U nor V finds no run.
  EXPECT_FALSE(TBSplineSurface::FindKnuckle(*S, ttT, 2).Found);
}

TEST(BSplineSurfaceKnots, KnuckleColumnsMustCoincideInEveryRow) {
  auto S = MakeOpenSurface(3, 6);
  S->SetKnuckleV(2, true);
  ASSERT_EQ(S->NumV(), 8);
  EXPECT_TRUE(S->GetKnuckleV(2));
  // Columns that meet only in the first U row are no knuckle.
  auto T = MakeOpenSurface(3, 6);
  // Only U row 0 is made to coincide here, so a search that looked at that row alone would wrongly
  // report a knuckle.
  for (int J = 3; J <= 4; ++J) T->GetPoint(0, J)->Assign(T->VectorAt(0, 2));
  EXPECT_FALSE(T->GetKnuckleV(2));
  for (int I = 1; I < 3; ++I)
    for (int J = 3; J <= 4; ++J) T->GetPoint(I, J)->Assign(T->VectorAt(I, 2));
  EXPECT_TRUE(T->GetKnuckleV(3));
}

TEST(BSplineSurfaceKnots, KnucklesExistOnlyOnInnerRowsOfOpenSurfaces) {
  auto S = MakeOpenSurface(5, 4);
  EXPECT_FALSE(S->GetCanKnuckleU(0));
  EXPECT_TRUE(S->GetCanKnuckleU(1));
  EXPECT_TRUE(S->GetCanKnuckleU(3));
  EXPECT_FALSE(S->GetCanKnuckleU(4));
  EXPECT_FALSE(S->GetCanKnuckleV(3));
  // Making a knuckle at an edge row does nothing.
  S->SetKnuckleU(0, true);
  EXPECT_EQ(S->NumU(), 5);

  auto T = MakeNonUniformSurface(5, 4, {0, 0, 0, 0, 1, 2, 2, 2, 2}, {0, 0, 0, 0, 1, 1, 1, 1});
  // Rows 2 to 4 coincide just as in a knuckle, yet the non-uniform type alone rules it out, both
  // for finding and for making one.
  for (int J = 0; J < 4; ++J)
    for (int I = 3; I <= 4; ++I) T->GetPoint(I, J)->Assign(T->VectorAt(2, J));
  EXPECT_FALSE(T->GetCanKnuckleU(2));
  EXPECT_FALSE(T->GetKnuckleU(2));
  T->SetKnuckleU(1, true);
  EXPECT_EQ(T->NumU(), 5);
}

TEST(BSplineSurfaceKnots, EmptyNetsPassThroughEveryOperation) {
  // The sizes cover no rows at all, no U rows beside three V rows, and a single point, which is
  // fewer rows than a cubic needs.
  for (auto Size : {std::pair{0, 0}, std::pair{0, 3}, std::pair{1, 1}}) {
    TBSplineSurface S(Size.first, Size.second);
    S.InsertKnotU(0.5);
    S.InsertKnotV(0.5);
    const double Half[] = {0.5};
    if (Size.first == 0) {
      S.InsertKnotsU(Half);
      EXPECT_EQ(S.NumU(), 0);
    }
    // Subdividing and raising the degree may raise an exception here or not. The text is
    // discarded, as the test only asks that control returns.
    std::unique_ptr<TBSplineSurface> A, B;
    (void)testing::FailureText([&] { S.SubdivideV(0.5, A, B); });
    S.NormaliseKnotVectorU();
    S.SetKnuckleU(1, true);
    EXPECT_FALSE(S.GetKnuckleV(0));
    EXPECT_EQ(RefineBSplineSurfaceKnots(S, ttU)->NumV(), S.NumV());
    (void)testing::FailureText([&] { BSplineSurfaceRaiseDegreeU(S, 5); });
    TBSplineSurfaceList Pieces;
    SplitBSplineSurfaceIntoPatches(S, Pieces);
    // Even a net with nothing to split yields one piece, not an empty list.
    EXPECT_EQ(Pieces.Count(), 1);
  }
}

} // namespace
} // namespace hulvane
