/*
 * Checks the vector and plane lists, the one-call searches for a root or a minimum, and the
 * stepped search object TZtBrent. The searches take an interval and a callable; the value searches
 * also take a target and options for clamping to the interval or for a last call at the result.
 * TZtBrent turns the same search inside out: FirstIteration hands out an X, the caller passes the
 * function value to NextIteration, and this repeats until Completed. Several tests count or record
 * calls, because the sequence and the upper bound of evaluations are part of the expected
 * behaviour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "foundation/ZtMaths.h"

using namespace hulvane;

namespace {


double Square(double X) { return X * X; }

} // namespace

TEST(ZtMathsVectorLists, CountDiscardsTheOldEntries) {
  TMVectors L;
  for (int I = 0; I < 5; ++I) L.Add(I, I + 1, I + 2);
  EXPECT_EQ(5, L.Count());
  // The entries added above are all non-zero, so three zero vectors here prove that SetCount
  // replaces the contents instead of keeping the first three.
  L.SetCount(3);
  ASSERT_EQ(3, L.Count());
  for (int I = 0; I < 3; ++I) EXPECT_TRUE(IdenticalVectors(ZeroVector, L[I]));
  EXPECT_EQ(4, TMVectors(4).Count());
  EXPECT_EQ(0, TMVectors(-2).Count());
}

TEST(ZtMathsVectorLists, AccessAssignAndEnds) {
  TMVectors L;
  L.Add({1, 2, 3});
  L.Add(4, 5, 6);
  L.SetVector(0, {7, 8, 9});
  EXPECT_EQ(7, L.GetVector(0).X);
  EXPECT_EQ(7, L.First().X);
  EXPECT_EQ(6, L.Last().Z);
  // Starts longer than the source, so Assign has to shrink the list as well as copy the entries.
  TMVectors Copy(9);
  Copy.Assign(L);
  ASSERT_EQ(2, Copy.Count());
  EXPECT_EQ(4, Copy[1].X);
  // Self-assignment must keep both entries; clearing the target before copying would lose them.
  Copy.Assign(Copy);
  EXPECT_EQ(2, Copy.Count());
  ExpectMessage("List index out of bounds (2)", [&] { L.GetVector(2); });
  ExpectMessage("List index out of bounds (-1)", [&] { L.SetVector(-1, ZeroVector); });
  L.Clear();
  ExpectMessage("TMVectors.First - The TMVectors list is empty", [&] { L.First(); });
  ExpectMessage("TMVectors.Last - The TMVectors list is empty", [&] { L.Last(); });
}

TEST(ZtMathsPlaneLists, BehaveAsTheVectorLists) {
  TMPlanes L;
  ExpectMessage("TMPlanes.First - The TMPlanes list is empty", [&] { L.First(); });
  ExpectMessage("TMPlanes.Last - The TMPlanes list is empty", [&] { L.Last(); });
  L.Add(XYPlane);
  L.Add({XAxis, 2});
  L.SetPlane(0, {YAxis, 1});
  EXPECT_EQ(1, L.First().Offset);
  EXPECT_EQ(2, L.Last().Offset);
  TMPlanes Copy;
  Copy.Assign(L);
  EXPECT_EQ(2, Copy.Count());
  EXPECT_EQ(2, Copy.GetPlane(1).Offset);
  // The count is already 2, so this shows that the entries are reset even when the size does not
  // change.
  L.SetCount(2);
  EXPECT_EQ(0, L[1].Offset);
  EXPECT_TRUE(IdenticalVectors(ZeroVector, L[1].Normal));
  ExpectMessage("List index out of bounds (5)", [&] { L.GetPlane(5); });
  EXPECT_EQ(3, TMPlanes(3).Count());
}

TEST(ZtMathsFindValue, FindsTheRootInTheBracket) {
  EXPECT_NEAR(std::sqrt(2.0), FindValueBrent({}, 0, 2, 2, Square), 5e-5);
  EXPECT_NEAR(std::sqrt(2.0), FindValue({}, 2, 0, 2, Square), 5e-5); // reversed bracket
  EXPECT_NEAR(0.739085, FindValueBrent({}, 0, 1, 0, [](double X) { return std::cos(X) - X; }),
              5e-5);
  // A step function: the search still ends.
  EXPECT_NEAR(0.3, FindValueBrent({}, 0, 1, 0.5, [](double X) { return X < 0.3 ? 0.0 : 1.0; }),
              1e-4);
}

TEST(ZtMathsFindValue, UnbracketedValue) {
  const auto Identity = [](double X) { return X; };
  ExpectMessage("ZtMaths.FindValueBrent - Value is outside of Bracket",
                [&] { FindValueBrent({}, 0, 1, 5, Identity); });
  // The end whose function value is closer to the target is returned: |1 - 5| = 4 beats |0 - 5| =
  // 5, so the result is 1. For -5 the distances are 6 and 5, so it is 0.
  EXPECT_EQ(1, FindValueBrent(fvoGuardBrackets, 0, 1, 5, Identity));
  EXPECT_EQ(0, FindValueBrent(fvoGuardBrackets, 0, 1, -5, Identity));
  // A tie goes to B.
  EXPECT_EQ(1, FindValueBrent(fvoGuardBrackets, -1, 1, 2, Square));
}

TEST(ZtMathsFindValue, BracketEndsThatAreRoots) {
  EXPECT_EQ(0, FindValueBrent({}, 0, 3, 0, Square));
  EXPECT_EQ(3, FindValueBrent({}, 1, 3, 9, Square));
}

TEST(ZtMathsFindValue, NotANumberEndsTheSearch) {
  const auto Bad = [](double) { return NaN; };
  ExpectMessage("ZtMaths.FindValueBrent - Value is outside of Bracket",
                [&] { FindValueBrent({}, 0, 1, 0.5, Bad); });
  // Neither distance to the target compares as smaller when both are NaN, and the expected result
  // is the second end, as in a tie.
  EXPECT_EQ(1, FindValueBrent(fvoGuardBrackets, 0, 1, 0.5, Bad));
  EXPECT_THROW(FindValueBrent({}, 0, NaN, 0.5, [](double X) { return X; }), Exception);
  // Bracketed at the ends but not a number inside: the search falls back to bisection and
  // ends within the bracket.
  int Calls = 0;
  // Gives -1 and 1 at the ends, so 0 is properly bracketed, but NaN at each point between them.
  const auto Hole = [&Calls](double X) {
    ++Calls;
    return X == 0 ? -1.0 : (X == 1 ? 1.0 : NaN);
  };
  const double X = FindValueBrent({}, 0, 1, 0, Hole);
  EXPECT_TRUE(X >= 0 && X <= 1) << X;
  // Two calls for the ends plus at most a hundred for the search.
  EXPECT_LE(Calls, 102);
}

TEST(ZtMathsFindValue, FinalEvaluationIsAtTheResult) {
  std::vector<double> Calls;
  const auto Recorded = [&Calls](double X) {
    Calls.push_back(X);
    return X * X;
  };
  const double Root = FindValueBrent(fvoFinalEvaluation, 0, 2, 2, Recorded);
  ASSERT_FALSE(Calls.empty());
  // Callers whose function leaves results behind as a side effect can rely on this: after the
  // search, that state belongs to the returned X.
  EXPECT_EQ(Root, Calls.back());
  EXPECT_EQ(0, Calls[0]);
  EXPECT_EQ(2, Calls[1]);
  // Without the option the last call may be elsewhere, and never repeated.
  Calls.clear();
  FindValueBrent({}, 0, 2, 2, Recorded);
  const size_t Plain = Calls.size();
  Calls.clear();
  FindValueBrent(fvoGuardBrackets | fvoFinalEvaluation, 0, 2, 2, Recorded);
  EXPECT_LE(Calls.size(), Plain + 1);
}

TEST(ZtMathsBrentMinimum, FindsTheMinimum) {
  double XMin = 0;
  const double Min = Brent(XMin, 0, 3, [](double X) { return (X - 1) * (X - 1); });
  EXPECT_NEAR(0, Min, 1e-7);
  // The tolerance is wider than for the value because the curve is flat at its minimum: an X that
  // is off by 1e-4 changes (X - 1)^2 by only 1e-8.
  EXPECT_NEAR(1, XMin, 1e-4);
  EXPECT_NEAR(-1, BrentMinimum(4, 2, [](double X) { return std::cos(X); }), 1e-7);
  // At a bracket end.
  Brent(XMin, 0, 2, [](double X) { return X; });
  EXPECT_NEAR(0, XMin, 1e-3);
}

TEST(ZtMathsBrentMinimum, NotANumberIsBounded) {
  double XMin = 0;
  int Calls = 0;
  // Both a normal return and the iteration error are accepted; what matters is that the number of
  // calls stays bounded. Another message fails the comparison.
  try {
    Brent(XMin, 0, 1, [&Calls](double) {
      ++Calls;
      return NaN;
    });
  } catch (const Exception& E) {
    EXPECT_STREQ("Brent - too many iterations", E.what());
  }
  EXPECT_LE(Calls, 101);
}

// The state shows whose value is awaited: after FirstIteration that of the lower limit, after the
// next step that of the upper one. Once Completed is true, the X returned is the result, not
// another point to evaluate.
TEST(ZtBrent, SteppedSearchConverges) {
  TZtBrent B(0, 2, 2);
  EXPECT_EQ(bsBracketLimits, B.State());
  EXPECT_EQ(100, B.MaxIterations());
  EXPECT_EQ(1e-4, B.SearchTolerance());
  EXPECT_FALSE(B.GuardBrackets());
  double X = B.FirstIteration();
  EXPECT_EQ(0, X);
  EXPECT_EQ(bsFirstBracketValue, B.State());
  X = B.NextIteration(Square(X));
  EXPECT_EQ(2, X);
  EXPECT_EQ(bsSecondBracketValue, B.State());
  // Starts at one for the NextIteration call already made above.
  int Calls = 1;
  while (!B.Completed()) {
    X = B.NextIteration(Square(X));
    ++Calls;
  }
  EXPECT_NEAR(std::sqrt(2.0), X, 5e-5);
  // Every call but the completing one is counted.
  EXPECT_EQ(Calls - 1, B.IterationsCount());
  // Once completed, the result again.
  EXPECT_EQ(X, B.NextIteration(123));
}

TEST(ZtBrent, StepsAsTheOneCallSearch) {
  std::vector<double> Stepped, Whole;
  TZtBrent B(0, 2, 2);
  double X = B.FirstIteration();
  while (!B.Completed()) {
    // X is recorded before it is evaluated, so the final result, which needs no evaluation, stays
    // out of the list. The lists must then match exactly, ends included.
    Stepped.push_back(X);
    X = B.NextIteration(Square(X));
  }
  FindValueBrent({}, 0, 2, 2, [&Whole](double V) {
    Whole.push_back(V);
    return V * V;
  });
  EXPECT_EQ(Whole, Stepped);
}

TEST(ZtBrent, KnownEndValues) {
  // The arguments are each end followed by its function value, then the target. With both values
  // known, the two bracket states are skipped and an unbracketed target shows up in
  // FirstIteration.
  TZtBrent B(0, Square(0), 2, Square(2), 2);
  EXPECT_EQ(bsIterating, B.State());
  double X = B.FirstIteration();
  while (!B.Completed()) X = B.NextIteration(Square(X));
  EXPECT_NEAR(std::sqrt(2.0), X, 5e-5);

  TZtBrent Outside(0, 0, 1, 1, 5);
  ExpectMessage("TZtBrent.FirstIteration - Value is outside of Bracket",
                [&] { Outside.FirstIteration(); });
  TZtBrent Guarded(0, 0, 1, 1, 5);
  Guarded.SetGuardBrackets(true);
  EXPECT_EQ(1, Guarded.FirstIteration());
  EXPECT_TRUE(Guarded.Completed());
}

TEST(ZtBrent, MisuseAndUnbracketedValues) {
  TZtBrent B(0, 1, 5);
  ExpectMessage("TZtBrent.NextIteration - Not Initialised, Use FirstIteration",
                [&] { B.NextIteration(0); });
  B.FirstIteration();
  // One end value cannot decide whether 5 is bracketed, so this call passes and the error comes
  // with the second value.
  B.NextIteration(0);
  ExpectMessage("TZtBrent.NextIteration - Value is outside of Bracket",
                [&] { B.NextIteration(1); });

  TZtBrent G(0, 1, -5);
  G.SetGuardBrackets(true);
  G.FirstIteration();
  G.NextIteration(0);
  EXPECT_EQ(0, G.NextIteration(1)); // |1 + 5| > |0 + 5|: the lower end
  EXPECT_TRUE(G.Completed());

  TZtBrent N(0, 1, 0.5);
  N.FirstIteration();
  N.NextIteration(NaN);
  EXPECT_THROW(N.NextIteration(1), Exception);
}

// Running out of iterations completes the search with an X inside the bracket, whereas the minimum
// search above may raise an error.
TEST(ZtBrent, IterationLimitCompletesWithoutError) {
  TZtBrent B(0, 2, 2);
  B.SetMaxIterations(3);
  double X = B.FirstIteration();
  // Bounds the loop, so a search that fails to complete fails the test instead of hanging it.
  int Guard = 0;
  while (!B.Completed() && ++Guard < 100) X = B.NextIteration(Square(X));
  EXPECT_TRUE(B.Completed());
  EXPECT_EQ(3, B.IterationsCount());
  EXPECT_GE(X, 0);
  EXPECT_LE(X, 2);
  // Not a number from the caller: still bounded.
  TZtBrent N(0, 2, 2);
  X = N.FirstIteration();
  // The squares of 0 and 2 are supplied by hand, so the target 2 is bracketed before the NaN
  // values begin.
  X = N.NextIteration(0);
  X = N.NextIteration(4);
  Guard = 0;
  while (!N.Completed() && ++Guard < 1000) X = N.NextIteration(NaN);
  EXPECT_TRUE(N.Completed());
}
