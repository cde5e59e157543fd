// The five constraint kinds of the constraint-driven curve, measured against geometry worked out
// here: chord fractions for straight runs, a Hermite evaluation of its own for blends, rotations
// about the axis through the first point for plane changes, line and plane intersections for
// projections and offsets. Also the class-level questions, index following, the text lines, and
// the failures that must stay errors inside the update.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <numbers>
#include <sstream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "hullgen/parametric/Constraints.h"
#include "ParametricTestNodes.h"

namespace hulvane {
// Named, not anonymous: the test sources are compiled together in batches.
namespace constraint_tests {

using testing::NameManager;
using testing::TestNode;

constexpr double Pi = std::numbers::pi;

TMVector At(const TWiroCurve& C, int I) { return PointToVector(*C.GetPoint(I)); }
TMVector Add(const TMVector& A, const TMVector& B) { return {A.X + B.X, A.Y + B.Y, A.Z + B.Z}; }
TMVector Sub(const TMVector& A, const TMVector& B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
TMVector Mul(const TMVector& A, double S) { return {A.X * S, A.Y * S, A.Z * S}; }
double Dot(const TMVector& A, const TMVector& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }
double Len(const TMVector& A) { return std::sqrt(Dot(A, A)); }
// A must not have zero length: the division would give infinities and NaNs. Callers pass
// differences of points that lie apart, which Wavy provides for neighbouring points.
TMVector Unit(const TMVector& A) { return Mul(A, 1 / Len(A)); }

// A tolerance of 0 asks for equal values, which the tests use for points that must not move or
// must be plain copies. A NaN fails at any tolerance, since no comparison with it holds.
void ExpectNear(const TMVector& P, const TMVector& Q, double Tol, const std::string& What) {
  EXPECT_NEAR(P.X, Q.X, Tol) << What;
  EXPECT_NEAR(P.Y, Q.Y, Tol) << What;
  EXPECT_NEAR(P.Z, Q.Z, Tol) << What;
}

void Fill(TWiroCurve& C, const std::vector<TMVector>& Points) {
  for (const TMVector& P : Points) C.Add(P);
}

// A wavy ten-point curve that is nowhere straight.
std::vector<TMVector> Wavy(int N = 10, double Z0 = 0) {
  std::vector<TMVector> P;
  // Z0 shifts Z alone, so Wavy(5) and Wavy(5, 4) agree in X and Y at each index. Point 0 is (0, 0,
  // Z0 + 1). Several offset tests rely on this: the vector between the first points of two such
  // curves runs purely along Z.
  for (int I = 0; I < N; ++I) P.push_back({double(I), std::sin(I * 0.9) + 0.1 * I * I, Z0 + std::cos(I * 1.3)});
  return P;
}

// Both ends are included, and points outside F..L lose any earlier selection. Select(C, -1, -1)
// therefore clears the whole curve, as no index lies in that range.
void Select(TWiroCurve& C, int F, int L) {
  for (int I = 0; I < C.Count(); ++I) C.GetPoint(I)->Selected = I >= F && I <= L;
}

// Returns the first constraint of type T or of a type derived from it, so asking for
// TRangeConstraint finds a straight one too. The result is nullptr when there is none. The pointer
// is borrowed from the curve's list and must not be used once that constraint has been removed.
template <typename T>
T* Only(TWiroCurve& C) {
  for (int I = 0; I < C.Constraints()->Count(); ++I)
    if (C.Constraints()->Constraint(I)->InheritsFrom(T::ClassInfo))
      return static_cast<T*>(C.Constraints()->Constraint(I));
  return nullptr;
}

// Turns P by Angle (right-handed) about the axis along unit A through O (Rodrigues' formula).
TMVector Turned(const TMVector& P, const TMVector& O, const TMVector& A, double Angle) {
  // A must have unit length, or the result is scaled as well as turned. For example (0, 0, 1)
  // turned by 30 degrees about +X gives Cross = (0, -1, 0) and so (0, -0.5, 0.866): positive roll
  // tips the vertical towards -Y.
  const TMVector V = Sub(P, O);
  const TMVector Cross{A.Y * V.Z - A.Z * V.Y, A.Z * V.X - A.X * V.Z, A.X * V.Y - A.Y * V.X};
  const double C = std::cos(Angle), S = std::sin(Angle);
  return Add(O, Add(Add(Mul(V, C), Mul(Cross, S)), Mul(A, Dot(A, V) * (1 - C))));
}

// ---------------------------------------------------------------------------------------------
// Straight and knuckle

TEST(StraightConstraint, InteriorPointsLandEvenlyOnTheChord) {
  // Two curves, two runs: the interior points at k/(L-F) of the segment between the end points.
  struct Case {
    std::vector<TMVector> Points;
    int F, L;
  } Cases[] = {{Wavy(), 2, 6}, {Wavy(7, 3), 0, 3}, {Wavy(12, -2), 5, 11}};
  for (const Case& K : Cases) {
    TWiroCurve C;
    Fill(C, K.Points);
    StraightConstraintKind().AddConstraint(C, K.F, K.L);
    ASSERT_EQ(C.Constraints()->Count(), 1);
    C.Update();
    const TMVector A = K.Points[K.F], B = K.Points[K.L];
    // The loop runs over the whole curve, not just the run, so that a constraint touching its end
    // points or anything beyond them shows up as well.
    for (int I = 0; I < C.Count(); ++I) {
      const bool Inside = I > K.F && I < K.L;
      // The cast to double comes before the division, which would otherwise be done in integers
      // and give 0 for every interior point. In the run 2 to 6, point 4 has the fraction 2/4 and
      // lies in the middle of the chord.
      const TMVector Expected = Inside ? Add(A, Mul(Sub(B, A), double(I - K.F) / (K.L - K.F))) : K.Points[I];
      ExpectNear(At(C, I), Expected, 1e-12, "point " + std::to_string(I));
    }
  }
}

TEST(StraightConstraint, WithAnOffsetOnlyTheOffsetCoordinateIsMadeStraight) {
  // The offset's direction decides the coordinate; the others keep their values, and R holds the
  // fractions of the chord length along the control polygon (the last point keeps the total).
  const std::pair<TOffsetConstraintDirection, int> Directions[] = {{omZ, 2}, {omX, 0}, {omY, 1}};
  for (const auto& [Direction, Axis] : Directions) {
    TWiroCurve C;
    const std::vector<TMVector> P = Wavy();
    Fill(C, P);
    // A reference that never resolves: the offset moves nothing, yet it is there.
    OffsetConstraintKind().AddConstraint(C);
    Only<TOffsetConstraint>(C)->Reference().SetName("nowhere");
    Only<TOffsetConstraint>(C)->SetDirection(Direction);
    StraightConstraintKind().AddConstraint(C, 2, 6);
    C.Update();
    // Run[k] is the length along the original points from point 2 to point 2 + k, hence the index
    // I - 2 below. The spacing is by length here, unlike the even k/(L-F) steps of a straight run
    // on a curve without an offset.
    std::vector<double> Run{0};
    for (int I = 3; I <= 6; ++I) Run.push_back(Run.back() + Len(Sub(P[I], P[I - 1])));
    const double Total = Run.back();
    for (int I = 3; I <= 5; ++I) {
      const double Fraction = Run[I - 2] / Total;
      EXPECT_NEAR(C.GetPoint(I)->R, Fraction, 1e-12);
      const TMVector Q = Add(P[2], Mul(Sub(P[6], P[2]), Fraction));
      const double Got[] = {C.GetPoint(I)->X, C.GetPoint(I)->Y, C.GetPoint(I)->Z};
      const double Chord[] = {Q.X, Q.Y, Q.Z};
      const double Own[] = {P[I].X, P[I].Y, P[I].Z};
      // One coordinate comes from the chord and the other two from the point itself. With omZ,
      // Axis is 2, so X and Y must still be the original ones while Z lies on the chord.
      for (int D = 0; D < 3; ++D)
        EXPECT_NEAR(Got[D], D == Axis ? Chord[D] : Own[D], 1e-12) << "point " << I << " coordinate " << D;
    }
    EXPECT_EQ(C.GetPoint(2)->R, 0);
    EXPECT_NEAR(C.GetPoint(6)->R, Total, 1e-12);
  }
}

// With an offset on the curve the fractions are lengths divided by the total, and here that total
// is 0. Dividing 0 by 0 would put NaN into the points, and the comparison at tolerance 0 would
// then fail.
TEST(StraightConstraint, CoincidentPointsWithAnOffsetStayFinite) {
  TWiroCurve C;
  Fill(C, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  OffsetConstraintKind().AddConstraint(C);
  Only<TOffsetConstraint>(C)->SetDirection(omZ);
  StraightConstraintKind().AddConstraint(C, 0, 3);
  C.Update();
  for (int I = 0; I < 4; ++I) ExpectNear(At(C, I), {1, 1, 1}, 0, "point " + std::to_string(I));
}

TEST(KnuckleConstraint, ThreeCoincidentPointsCopyEverythingButNameAndSelection) {
  TWiroCurve C;
  Fill(C, Wavy(6));
  C.GetPoint(2)->R = 2.5;
  C.GetPoint(2)->T = 0.75;
  C.GetPoint(2)->N = 7;
  // The name is set before the update, so a copy of the whole point 2 over point 3 would wipe it
  // out.
  C.GetPoint(3)->Name = "kept";
  KnuckleConstraintKind().AddConstraint(C, 2, 4);
  C.Update();
  for (int I : {3, 4}) {
    const TRPoint& P = *C.GetPoint(I);
    ExpectNear(At(C, I), At(C, 2), 0, "point " + std::to_string(I));
    EXPECT_EQ(P.R, 2.5);
    EXPECT_EQ(P.T, 0.75);
    EXPECT_EQ(P.N, 7);
  }
  EXPECT_EQ(C.GetPoint(3)->Name, "kept");
  ExpectNear(At(C, 5), Wavy(6)[5], 0, "point after the run");
}

// ---------------------------------------------------------------------------------------------
// Blend

// The cubic Hermite curve with end points P0, P1 and end derivatives M0, M1.
TMVector Hermite(const TMVector& P0, const TMVector& M0, const TMVector& P1, const TMVector& M1, double t) {
  const double t2 = t * t, t3 = t2 * t;
  // The weights at t = 0 are 1, 0, 0, 0 and at t = 1 they are 0, 0, 1, 0, so the curve meets P0
  // and P1 exactly. Halfway they are 0.5 for both points, 0.125 for M0 and -0.125 for M1.
  return Add(Add(Mul(P0, 2 * t3 - 3 * t2 + 1), Mul(M0, t3 - 2 * t2 + t)),
             Add(Mul(P1, -2 * t3 + 3 * t2), Mul(M1, t3 - t2)));
}

// The blend's interior points worked out independently: the iteration matching the spacing s.
std::vector<TMVector> ExpectedBlend(const std::vector<TMVector>& P, int F, int L, bool StraightBefore, bool StraightAfter) {
  // N counts the points of the run with both ends. The N - 2 interior points have N - 3 intervals
  // between them, so the run 2 to 6 has N = 5 and Steps = 2. N must be at least 4, as Steps is a
  // divisor below.
  const int N = L - F + 1, Steps = N - 3;
  const TMVector A = P[F], B = P[L];
  const double D = Len(Sub(B, A));
  // After a straight run the blend carries on in its direction, from P[F-1] to P[F]; otherwise it
  // starts towards the present position of its own first interior point. StraightBefore thus needs
  // F of at least 1. T1 follows the same rule at the other end and also points forwards, from
  // lower to higher indices.
  const TMVector T0 = StraightBefore ? Unit(Sub(A, P[F - 1])) : Unit(Sub(P[F + 1], A));
  const TMVector T1 = StraightAfter ? Unit(Sub(P[L + 1], B)) : Unit(Sub(B, P[L - 1]));
  // Average length of the Steps chords between evenly spaced parameters. It measures the polygon
  // through the samples, not the arc length, so the number of samples is part of the result.
  auto Mean = [Steps](auto Curve) {
    double Sum = 0;
    for (int I = 1; I <= Steps; ++I) Sum += Len(Sub(Curve(double(I) / Steps), Curve(double(I - 1) / Steps)));
    return Sum / Steps;
  };
  // The starting guess takes the polygon length of a curve from A to B with unit end derivatives
  // and spreads it over the N - 1 legs of the run. For the run 2 to 6 that is the length of two
  // chords divided by four.
  double c = Steps * Mean([&](double t) { return Hermite(A, T0, B, T1, t); }) / (N - 1);
  TMVector S0, S1, M0, M1;
  // The wanted s makes the two end legs as long as the mean spacing in between. Moving S0 and S1
  // inwards by s shortens the middle curve, which changes that mean, so s is found by repetition
  // with a limit of 101 passes.
  for (int Pass = 0; Pass < 101; ++Pass) {
    const double s = c;
    S0 = Add(A, Mul(T0, s));
    S1 = Sub(B, Mul(T1, s));
    // The end derivatives depend on the distance D between the fixed ends and not on s, so they
    // are the same in each pass. Just S0 and S1 move.
    M0 = Mul(T0, 0.8 * D);
    M1 = Mul(T1, 0.8 * D);
    // Taking the average of the new mean and the old s damps the step. With s = 1 and a measured
    // mean of 0.8 the next value is 0.9.
    c = 0.5 * Mean([&](double t) { return Hermite(S0, M0, S1, M1, t); }) + 0.5 * s;
    // The loop leaves with S0 and S1 still built from s, not from the newer c. The points returned
    // below use that s, and the comparison at 1e-9 is far finer than the 0.001 allowed here, so
    // the order matters.
    if (std::abs(c - s) < 0.001) break;
  }
  std::vector<TMVector> Out;
  // The first interior point gets t = 0 and is S0 itself, the last gets t = 1 and is S1. In the
  // run 2 to 6, points 3, 4 and 5 have t = 0, 0.5 and 1.
  for (int I = F + 1; I < L; ++I) Out.push_back(Hermite(S0, M0, S1, M1, double(I - F - 1) / Steps));
  return Out;
}

TEST(BlendConstraint, LongRunsFollowTheIteratedBlend) {
  // N is the number of points on the curve. The cases cover runs in the middle, a run behind a
  // straight one (1 to 4, then 4 to 8), and runs that touch the last or the first point of the
  // curve.
  struct Case {
    int N, F, L;
    int StraightBefore; // a straight run ending at F starts at this index, or -1
  } Cases[] = {{10, 2, 6, -1}, {10, 1, 8, -1}, {9, 4, 8, 1}, {8, 0, 4, -1}};
  for (const Case& K : Cases) {
    TWiroCurve C;
    const std::vector<TMVector> P = Wavy(K.N);
    Fill(C, P);
    // Source holds the points as the blend finds them. Straight runs are worked off before blends,
    // so for the straight run 1 to 4 the points 2 and 3 must first be put at 1/3 and 2/3 of its
    // chord. The blend's start direction is read from there.
    std::vector<TMVector> Source = P;
    if (K.StraightBefore >= 0) {
      StraightConstraintKind().AddConstraint(C, K.StraightBefore, K.F);
      for (int I = K.StraightBefore + 1; I < K.F; ++I)
        Source[I] = Add(P[K.StraightBefore], Mul(Sub(P[K.F], P[K.StraightBefore]), double(I - K.StraightBefore) / (K.F - K.StraightBefore)));
    }
    BlendConstraintKind().AddConstraint(C, K.F, K.L);
    ASSERT_EQ(C.Constraints()->Count(), K.StraightBefore >= 0 ? 2 : 1);
    C.Update();
    const std::vector<TMVector> Expected = ExpectedBlend(Source, K.F, K.L, K.StraightBefore >= 0, false);
    for (int I = K.F + 1; I < K.L; ++I)
      ExpectNear(At(C, I), Expected[I - K.F - 1], 1e-9, "run " + std::to_string(K.F) + "-" + std::to_string(K.L) + " point " + std::to_string(I));
    // The first interior point leaves along the start direction, the last arrives along the end one.
    const TMVector T0 = K.StraightBefore >= 0 ? Unit(Sub(Source[K.F], Source[K.F - 1])) : Unit(Sub(P[K.F + 1], P[K.F]));
    const TMVector Leg = Sub(At(C, K.F + 1), P[K.F]);
    // Two unit vectors have a dot product of 1 just when they point the same way, so this checks
    // the direction of the first leg without regard to its length.
    EXPECT_NEAR(Dot(Unit(Leg), T0), 1, 1e-9);
    ExpectNear(At(C, K.F), P[K.F], 0, "first point of the run");
    ExpectNear(At(C, K.L), P[K.L], 0, "last point of the run");
  }
}

TEST(BlendConstraint, FourPointsSitAlongTheOutsideLegs) {
  // A run of four takes its directions from the legs outside it, so F - 1 and L + 1 must exist.
  // With 6 points and F = 1 the run is 1 to 4 and those legs use points 0 and 5, the smallest
  // curve that allows it.
  for (const auto& [N, F] : {std::pair{10, 3}, std::pair{6, 1}}) {
    TWiroCurve C;
    const std::vector<TMVector> P = Wavy(N);
    Fill(C, P);
    const int L = F + 3;
    BlendConstraintKind().AddConstraint(C, F, L);
    C.Update();
    const double D = Len(Sub(P[L], P[F]));
    // The second point goes on from P[F] in the direction in which the curve arrives there, by
    // 0.39 of the distance between the run's ends. The third mirrors this, going back from P[L]
    // along the line from P[L + 1].
    ExpectNear(At(C, F + 1), Add(P[F], Mul(Unit(Sub(P[F], P[F - 1])), 0.39 * D)), 1e-12, "second point");
    ExpectNear(At(C, L - 1), Add(P[L], Mul(Unit(Sub(P[L], P[L + 1])), 0.39 * D)), 1e-12, "third point");
  }
}

TEST(BlendConstraint, FourPointsAtEitherEndRaiseInsideTheUpdate) {
  // The legs outside the run do not exist: the update fails with the list's index error, leaves
  // the points alone, and the next update tries again.
  for (const auto& [F, L] : {std::pair{0, 3}, std::pair{4, 7}}) {
    // The run 0 to 3 would need point -1, the run 4 to 7 point 8 of a curve that ends at 7. In the
    // second case the leg before the run exists, yet point 5 must not have moved when the error is
    // raised.
    TWiroCurve C;
    const std::vector<TMVector> P = Wavy(8);
    Fill(C, P);
    BlendConstraintKind().AddConstraint(C, F, L);
    EXPECT_THROW(C.Update(), EListError);
    EXPECT_FALSE(C.Updated());
    for (int I = 0; I < 8; ++I) ExpectNear(At(C, I), P[I], 0, "point " + std::to_string(I));
    // The curve still counts as not updated after the failure, so this call does the work again
    // instead of returning early, and meets the same error.
    EXPECT_THROW(C.Update(), EListError);
  }
}

// ---------------------------------------------------------------------------------------------
// Range kinds: class-level questions, following the points, reversal, text

TEST(RangeConstraints, StatusQueryNeedsTheRightRunLengthAndNoOverlap) {
  // The run lengths that matter are counted in points: a straight run takes three or more, a
  // knuckle exactly three, a blend four or more. The range 3 to 4 is two points, 3 to 6 is four.
  struct Case {
    const TRangeConstraintClass* Kind;
    int F, L;
    TConstraintQuery Expected;
  } Cases[] = {
      {&StraightConstraintKind(), 3, 4, csqCannotApply}, {&StraightConstraintKind(), 3, 5, csqCanApply},
      {&KnuckleConstraintKind(), 3, 6, csqCannotApply},  {&KnuckleConstraintKind(), 3, 5, csqCanApply},
      {&BlendConstraintKind(), 3, 5, csqCannotApply},    {&BlendConstraintKind(), 3, 6, csqCanApply},
      {&BlendConstraintKind(), 3, 8, csqCanApply},
  };
  for (const Case& K : Cases) {
    TWiroCurve C;
    Fill(C, Wavy());
    Select(C, K.F, K.L);
    EXPECT_EQ(K.Kind->StatusQuery(C), K.Expected) << K.Kind->Name() << " " << K.F << "-" << K.L;
    // Without indices the range comes from the selected points. Where the query says it cannot
    // apply, the call adds nothing and raises no error, which is why the count below is 0 for
    // those cases.
    K.Kind->AddConstraint(C);
    EXPECT_EQ(C.Constraints()->Count(), K.Expected == csqCanApply ? 1 : 0);
    if (K.Expected == csqCanApply) {
      EXPECT_EQ(K.Kind->StatusQuery(C), csqAlready);
      K.Kind->DeleteConstraint(C);
      EXPECT_EQ(C.Constraints()->Count(), 0);
    }
  }
  // A selection that is not one run.
  TWiroCurve C;
  Fill(C, Wavy());
  Select(C, 1, 4);
  // Points 1, 3 and 4 stay selected. The gap at 2 makes this two runs, although the first and last
  // selected index alone would look like a valid range.
  C.GetPoint(2)->Selected = false;
  EXPECT_EQ(StraightConstraintKind().StatusQuery(C), csqCannotApply);
  Select(C, -1, -1);
  EXPECT_EQ(StraightConstraintKind().StatusQuery(C), csqCannotApply);
}

TEST(RangeConstraints, RangesMayShareAnEndPointButNotOverlap) {
  TWiroCurve C;
  Fill(C, Wavy());
  StraightConstraintKind().AddConstraint(C, 2, 5);
  // Each query is put against the one straight run 2 to 5. Meeting it at 2 or 5 is allowed, while
  // 4 to 8 shares the leg from 4 to 5 and is refused. The same range gives csqAlready for the same
  // kind but csqCannotApply for a blend.
  struct Case {
    const TRangeConstraintClass* Kind;
    int F, L;
    TConstraintQuery Expected;
  } Cases[] = {
      {&StraightConstraintKind(), 5, 8, csqCanApply},    {&BlendConstraintKind(), 5, 8, csqCanApply},
      {&StraightConstraintKind(), 4, 8, csqCannotApply}, {&StraightConstraintKind(), 0, 3, csqCannotApply},
      {&StraightConstraintKind(), 0, 2, csqCanApply},    {&StraightConstraintKind(), 2, 5, csqAlready},
      {&BlendConstraintKind(), 2, 5, csqCannotApply},    {&StraightConstraintKind(), 3, 4, csqCannotApply},
  };
  for (const Case& K : Cases)
    EXPECT_EQ(K.Kind->StatusQuery(C, K.F, K.L), K.Expected) << K.Kind->Name() << " " << K.F << "-" << K.L;
  StraightConstraintKind().AddConstraint(C, 5, 8);
  StraightConstraintKind().AddConstraint(C, 4, 8); // refused
  ASSERT_EQ(C.Constraints()->Count(), 2);
  // The two runs are now 2 to 5 and 5 to 8. The answer is true for 5 and 8, where a run ends, and
  // false for 4, which lies inside the first run.
  EXPECT_TRUE(TStraightConstraint::IsConstrained(C, 5));
  EXPECT_TRUE(TStraightConstraint::IsConstrained(C, 8));
  EXPECT_FALSE(TStraightConstraint::IsConstrained(C, 4));
  // Deleting asks for the exact range and the kind.
  BlendConstraintKind().DeleteConstraint(C, 2, 5);
  // The last index is off by one, and the line before names the right range but the wrong kind.
  // Neither call removes anything or raises an error, so both runs are still there.
  StraightConstraintKind().DeleteConstraint(C, 2, 6);
  EXPECT_EQ(C.Constraints()->Count(), 2);
  StraightConstraintKind().DeleteConstraint(C, 2, 5);
  ASSERT_EQ(C.Constraints()->Count(), 1);
  EXPECT_EQ(C.Constraints()->Constraint(0)->Description(), "Straight : Points[5 -> 8]");
}

TEST(RangeConstraints, IndicesFollowInsertsDeletesAndReversal) {
  struct Case {
    const char* What;
    void (*Act)(TWiroCurve&);
    int F, L; // -1, -1: the constraint is gone
  } Cases[] = {
      {"insert at 0", [](TWiroCurve& C) { C.Insert(0, 9, 9, 9); }, 3, 6},
      {"insert at 2", [](TWiroCurve& C) { C.Insert(2, 9, 9, 9); }, 3, 6},
      {"insert at 4", [](TWiroCurve& C) { C.Insert(4, 9, 9, 9); }, 2, 6},
      {"insert at 5", [](TWiroCurve& C) { C.Insert(5, 9, 9, 9); }, 2, 6},
      {"insert at 6", [](TWiroCurve& C) { C.Insert(6, 9, 9, 9); }, 2, 5},
      {"append", [](TWiroCurve& C) { C.Add(9, 9, 9); }, 2, 5},
      {"delete 0", [](TWiroCurve& C) { C.Delete(0); }, 1, 4},
      {"delete 2", [](TWiroCurve& C) { C.Delete(2); }, -1, -1},
      {"delete 3", [](TWiroCurve& C) { C.Delete(3); }, -1, -1},
      {"delete 5", [](TWiroCurve& C) { C.Delete(5); }, -1, -1},
      {"delete 6", [](TWiroCurve& C) { C.Delete(6); }, 2, 5},
      {"reverse", [](TWiroCurve& C) { C.ReversePointOrder(); }, 4, 7},
  };
  for (const Case& K : Cases) {
    // A fresh curve is built for each kind and action, as the actions change the point list and
    // would otherwise add up.
    for (const TRangeConstraintClass* Kind : {&StraightConstraintKind(), &BlendConstraintKind()}) {
      TWiroCurve C;
      Fill(C, Wavy());
      Kind->AddConstraint(C, 2, 5);
      K.Act(C);
      if (K.F < 0) {
        EXPECT_EQ(C.Constraints()->Count(), 0) << K.What;
        continue;
      }
      ASSERT_EQ(C.Constraints()->Count(), 1) << K.What;
      auto* R = static_cast<TRangeConstraint*>(C.Constraints()->Constraint(0));
      EXPECT_EQ(R->FirstIndex(), K.F) << K.What << " " << Kind->Name();
      EXPECT_EQ(R->LastIndex(), K.L) << K.What << " " << Kind->Name();
    }
  }
}

TEST(RangeConstraints, OnlyTheOwnCurvesPointMessagesMoveTheIndices) {
  TWiroCurve A, B;
  Fill(A, Wavy());
  Fill(B, Wavy());
  StraightConstraintKind().AddConstraint(B, 2, 5);
  TRangeConstraint* R = Only<TRangeConstraint>(B);
  TWiroCurveInsertPointMessage Foreign(0, nullptr);
  // The message says that a point was inserted at 0, which would shift the run to 3 and 6 if B
  // took it for its own. The sender alone tells the two cases apart, as the message is handed
  // straight to B's constraints.
  Foreign.Sender = &A;
  B.Constraints()->HandleMessage(Foreign);
  EXPECT_EQ(R->FirstIndex(), 2);
  EXPECT_EQ(R->LastIndex(), 5);
}

TEST(RangeConstraints, InteriorPointsAreHiddenAndDescriptionsNameTheRange) {
  TWiroCurve C;
  Fill(C, Wavy());
  StraightConstraintKind().AddConstraint(C, 2, 6);
  KnuckleConstraintKind().AddConstraint(C, 0, 2);
  BlendConstraintKind().AddConstraint(C, 6, 9);
  // Points 2 and 6 are ends of two runs each and stay visible, as do 0 and 9. The hidden ones are
  // 1 for the knuckle, 3 to 5 for the straight run and 7 and 8 for the blend.
  const bool Visible[] = {true, false, true, false, false, false, true, false, false, true};
  for (int I = 0; I < 10; ++I) EXPECT_EQ(C.GetPointVisible(I), Visible[I]) << I;
  std::vector<std::string> Descriptions;
  for (int I = 0; I < C.Constraints()->Count(); ++I) Descriptions.push_back(C.Constraints()->Constraint(I)->Description());
  // Sorted by weight: knuckle, straight, blend.
  EXPECT_EQ(Descriptions, (std::vector<std::string>{"Knuckle : Points[0 -> 2]", "Straight : Points[2 -> 6]",
                                                    "Blend : Points[6 -> 9]"}));
}

// ---------------------------------------------------------------------------------------------
// Plane

// The word a direction line holds for the type.
std::string PlaneWord(TPlaneConstraintType T) {
  // The enum value is the index, so the words must stand in the order of the enum, from pmNone to
  // pmYaw. pmNone gives an empty word and so a direction line with nothing after the equals sign.
  const char* Words[] = {"", "X", "Y", "Z", "ROLL", "PITCH", "YAW"};
  return Words[T];
}

// A curve in the plane X = 3 (points spread in Y and Z).
std::vector<TMVector> InPlaneX3() { return {{3, 1, 2}, {3, 2.5, 2.4}, {3, 4, 3.1}, {3, 5, 2.2}, {3, 6.5, 4}}; }

TEST(PlaneConstraint, XToYTurnsTheCurveAQuarterAboutTheVerticalThroughTheFirstPoint) {
  TWiroCurve C;
  const std::vector<TMVector> P = InPlaneX3();
  Fill(C, P);
  PlaneConstraintKind().AddConstraint(C, pmX);
  auto* Plane = Only<TPlaneConstraint>(C);
  ASSERT_NE(Plane, nullptr);
  EXPECT_EQ(Plane->Description(), "Plane [X=3.00]");
  Plane->SetPlaneType(pmY);
  EXPECT_EQ(Plane->PlaneType(), pmY);
  for (int I = 0; I < 5; ++I) {
    // A quarter turn about +Z: (dx, dy) -> (-dy, dx) relative to the first point.
    const TMVector D = Sub(P[I], P[0]);
    // D.X is 0 for this curve, so the turned Y is that of the first point throughout. Point 1 at
    // (3, 2.5, 2.4) has D = (0, 1.5, 0.4) and lands at (1.5, 1, 2.4).
    ExpectNear(At(C, I), Add(P[0], {-D.Y, D.X, D.Z}), 1e-12, "point " + std::to_string(I));
  }
  // For a coordinate plane the parameter is the first point's own coordinate. The turn is about
  // that point, so it is the 1 that the curve started with.
  EXPECT_EQ(Plane->Parameter(), At(C, 0).Y);
  EXPECT_EQ(Plane->ParameterLabel(), "Y");
  EXPECT_EQ(Plane->Description(), "Plane [Y=1.00]");
}

TEST(PlaneConstraint, EveryTransitionTheTableListsKeepsTheCurveRigidAndInTheNewPlane) {
  const TPlaneConstraintType All[] = {pmNone, pmX, pmY, pmZ, pmRoll, pmPitch, pmYaw};
  // Requests the table lists; all others are ignored.
  auto Listed = [](TPlaneConstraintType F, TPlaneConstraintType T) {
    // Any type can be chosen while there is none, but there is no way back to pmNone. Setting the
    // type already held changes nothing either.
    if (F == pmNone) return T != pmNone;
    if (T == pmNone || F == T) return false;
    const bool FAngle = F >= pmRoll, TAngle = T >= pmRoll;
    // One angle type cannot follow another directly; a coordinate plane has to come between them.
    // The coordinate planes can be exchanged freely.
    if (FAngle && TAngle) return false;
    if (!FAngle && !TAngle) return true;
    const TPlaneConstraintType Coord = FAngle ? T : F, Angle = FAngle ? F : T;
    // An angle turns about one axis: that axis' coordinate plane cannot be reached from it.
    return !((Coord == pmX && Angle == pmRoll) || (Coord == pmY && Angle == pmPitch) || (Coord == pmZ && Angle == pmYaw));
  };
  for (TPlaneConstraintType From : All)
    for (double Angle : {0.0, 0.4}) {
      // The stored angle has a meaning just for the three angle types, so the other starting types
      // are tried once. The comparison relies on those three coming last in the enum.
      if (Angle != 0 && From < pmRoll) continue;
      for (TPlaneConstraintType To : All) {
        TWiroCurve C;
        Fill(C, Wavy(6));
        PlaneConstraintKind().AddConstraint(C);
        auto* Plane = Only<TPlaneConstraint>(C);
        Plane->SetPlaneType(From);
        if (From >= pmRoll) Plane->SetParameter(Angle);
        // Setting the type from pmNone does not by itself flatten the wavy points. This update
        // projects them into the plane, so that Before describes a curve that really lies in a
        // plane of type From.
        C.Update(); // into a plane of the starting type
        std::vector<TMVector> Before;
        for (int I = 0; I < 6; ++I) Before.push_back(At(C, I));
        Plane->SetPlaneType(To);
        const std::string What = std::to_string(From) + " -> " + std::to_string(To) + " at " + std::to_string(Angle);
        // A request that is not listed must leave both the type and the points exactly as they
        // were, without an error. This includes the pairs where From equals To.
        if (!Listed(From, To)) {
          EXPECT_EQ(Plane->PlaneType(), From) << What;
          for (int I = 0; I < 6; ++I) ExpectNear(At(C, I), Before[I], 0, What);
          continue;
        }
        EXPECT_EQ(Plane->PlaneType(), To) << What;
        ExpectNear(At(C, 0), Before[0], 1e-12, What + " first point");
        for (int I = 1; I < 6; ++I)
          EXPECT_NEAR(Len(Sub(At(C, I), At(C, 0))), Len(Sub(Before[I], Before[0])), 1e-9) << What;
        // A curve that started with pmNone was never flattened, and changing the type only turns
        // it. It therefore need not lie in the new plane, and just its distances from the first
        // point are compared.
        if (From == pmNone) continue; // the points were in no plane yet
        const TMPlane P = Plane->Plane();
        EXPECT_NEAR(Len(P.Normal), 1, 1e-12) << What;
        // A plane is the set of points whose dot product with the unit normal equals Offset, so
        // the difference is the distance of the point from the plane.
        for (int I = 0; I < 6; ++I) EXPECT_NEAR(Dot(P.Normal, At(C, I)), P.Offset, 1e-9) << What << " point " << I;
      }
    }
}

TEST(PlaneConstraint, ParameterLabelDescriptionAndPlanePerType) {
  const TMVector First{1.5, -2, 0.25};
  // For the coordinate types Stored is 0 while Parameter is not: the value read from the line is
  // passed over in favour of the first point's coordinate, as with 1.5 for X. Angles are stored in
  // radians and described in degrees, so 1 becomes 57.30.
  struct Case {
    TPlaneConstraintType Type;
    double Stored;
    double Parameter;
    const char* Label;
    const char* Description;
    TMVector Normal; // the base axis turned by the stored angle about the type's axis
  } Cases[] = {
      {pmNone, 0, 0, "Parameter", "Plane <undefined>", {0, 0, 0}},
      {pmX, 0, 1.5, "X", "Plane [X=1.50]", {1, 0, 0}},
      {pmY, 0, -2, "Y", "Plane [Y=-2.00]", {0, 1, 0}},
      {pmZ, 0, 0.25, "Z", "Plane [Z=0.25]", {0, 0, 1}},
      {pmRoll, Pi / 6, Pi / 6, "Roll Angle", "Plane [Roll Angle=30.00]", Turned({0, 0, 1}, {}, {1, 0, 0}, Pi / 6)},
      {pmPitch, -Pi / 4, -Pi / 4, "Pitch Angle", "Plane [Pitch Angle=-45.00]", Turned({1, 0, 0}, {}, {0, 1, 0}, -Pi / 4)},
      {pmYaw, 1, 1, "Yaw Angle", "Plane [Yaw Angle=57.30]", Turned({0, 1, 0}, {}, {0, 0, 1}, 1)},
  };
  for (const Case& K : Cases) {
    TWiroCurve C;
    Fill(C, {First, {4, 4, 4}});
    // Reading sets the type without moving points.
    auto* Raw = static_cast<TPlaneConstraint*>(C.Constraints()->Add(std::make_unique<TPlaneConstraint>()));
    std::istringstream Lines(" Direction=" + PlaneWord(K.Type) + "\n Parameter=" + FloatToStrFixed(K.Stored, 10) + "\n");
    Raw->ReadDataFromFile(Lines);
    EXPECT_EQ(Raw->PlaneType(), K.Type) << K.Label;
    EXPECT_NEAR(Raw->Parameter(), K.Parameter, 1e-9) << K.Label;
    EXPECT_EQ(Raw->ParameterLabel(), K.Label);
    EXPECT_EQ(Raw->Description(), K.Description);
    const TMPlane P = Raw->Plane();
    // The angle went through ten decimals.
    ExpectNear(P.Normal, K.Normal, 1e-9, K.Label);
    // The plane goes through the first point for each type, so its offset follows from the normal.
    // With pmNone both are zero and this still holds.
    EXPECT_NEAR(P.Offset, Dot(K.Normal, First), 1e-9) << K.Label;
    ExpectNear(At(C, 1), {4, 4, 4}, 0, "reading moved a point");
  }
}

TEST(PlaneConstraint, DirectionLinesAreSearchedInTheirOrder) {
  // The words are looked for anywhere in the line, in capitals. YAW contains a Y and must be tried
  // before it, whereas ROLLX and PITCHY come out as X and Y, so those letters are tried before
  // ROLL and PITCH.
  const std::pair<const char*, TPlaneConstraintType> Cases[] = {
      {" Direction=X", pmX},       {" Direction=YAW", pmYaw},   {" Direction=Y", pmY},     {" Direction=Z", pmZ},
      {" Direction=ROLL", pmRoll}, {" Direction=PITCH", pmPitch}, {" Direction=", pmNone}, {" Direction=yaw", pmNone},
      {" Direction=ROLLX", pmX},   {" Direction=PITCHY", pmY},  {"", pmNone},
  };
  for (const auto& [Text, Type] : Cases) EXPECT_EQ(TPlaneConstraint::TypeFromText(Text), Type) << Text;
}

TEST(PlaneConstraint, WritingTheParameterMovesThePoints) {
  // X, Y, Z: the coordinate of every point; an angle: the curve turns by the difference.
  TWiroCurve C;
  Fill(C, InPlaneX3());
  PlaneConstraintKind().AddConstraint(C, pmX, 7);
  // Adding the constraint with a value writes that value into the points at once. No update is
  // called here, and the comparison is exact.
  for (int I = 0; I < 5; ++I) EXPECT_EQ(C.GetPoint(I)->X, 7);
  EXPECT_EQ(Only<TPlaneConstraint>(C)->Parameter(), 7);

  TWiroCurve D;
  const std::vector<TMVector> P = InPlaneX3();
  Fill(D, P);
  PlaneConstraintKind().AddConstraint(D, pmX);
  auto* Plane = Only<TPlaneConstraint>(D);
  Plane->SetPlaneType(pmYaw); // a := pi/2, nothing moves
  // The yaw plane's base normal is +Y. Turned by a quarter about Z it becomes -X, so the yaw plane
  // at pi/2 is the same plane X = 3 in which the points already lie, and nothing has to move.
  EXPECT_NEAR(Plane->Parameter(), Pi / 2, 1e-15);
  for (int I = 0; I < 5; ++I) ExpectNear(At(D, I), P[I], 0, "type change moved a point");
  // The curve turns by the difference between the new and the old angle, here 0.3, and not by the
  // whole new value. The axis is the vertical through the first point, which therefore stays in
  // place.
  Plane->SetParameter(Pi / 2 + 0.3);
  for (int I = 0; I < 5; ++I) ExpectNear(At(D, I), Turned(P[I], P[0], {0, 0, 1}, 0.3), 1e-12, "point " + std::to_string(I));
  EXPECT_EQ(Plane->Description(), "Plane [Yaw Angle=" + FloatToStrFixed((Pi / 2 + 0.3) * 180 / Pi, 2) + "]");
}

TEST(PlaneConstraint, UpdateProjectsEveryPointButTheFirstOntoThePlane) {
  TWiroCurve C;
  const std::vector<TMVector> P = Wavy(6);
  Fill(C, P);
  // Adding the constraint already turns the curve about the X direction through point 0, from
  // angle 0 to 0.5. The update then projects these turned points, so the expected values have to
  // be turned first as well.
  PlaneConstraintKind().AddConstraint(C, pmRoll, 0.5);
  C.Update();
  const TMVector N = Turned({0, 0, 1}, {}, {1, 0, 0}, 0.5);
  ExpectNear(At(C, 0), Turned(P[0], P[0], {1, 0, 0}, 0.5), 1e-12, "first point");
  for (int I = 1; I < 6; ++I) {
    // The foot of the perpendicular from the point (after the turn to 0.5) onto the plane.
    const TMVector Q = Turned(P[I], P[0], {1, 0, 0}, 0.5);
    // Dot(N, Q - P[0]) is the signed distance of Q from the plane through the first point. Taking
    // that much of the unit normal away leaves the point of the plane nearest to Q.
    ExpectNear(At(C, I), Sub(Q, Mul(N, Dot(N, Sub(Q, P[0])))), 1e-12, "point " + std::to_string(I));
  }
}

TEST(PlaneConstraint, OptionsWithoutAndWithAProjection) {
  using O = TPlaneConstraintOptions;
  // The options are the type now held plus those it can change to. An angle type leaves out the
  // other angles and the one coordinate plane that its axis rules out, so pmRoll offers Y, Z and
  // itself but not X.
  const std::pair<TPlaneConstraintType, O> Free[] = {
      {pmNone, {pmX, pmY, pmZ, pmRoll, pmPitch, pmYaw}},
      {pmX, {pmX, pmY, pmZ, pmPitch, pmYaw}},
      {pmY, {pmX, pmY, pmZ, pmRoll, pmYaw}},
      {pmZ, {pmX, pmY, pmZ, pmRoll, pmPitch}},
      {pmRoll, {pmY, pmZ, pmRoll}},
      {pmPitch, {pmX, pmZ, pmPitch}},
      {pmYaw, {pmX, pmY, pmYaw}},
  };
  for (const auto& [Type, Expected] : Free) {
    TWiroCurve C;
    Fill(C, Wavy(4));
    PlaneConstraintKind().AddConstraint(C, Type);
    EXPECT_EQ(Only<TPlaneConstraint>(C)->Options(), Expected) << int(Type);
  }
  // A plane that holds the offset direction cannot be projected onto along it. For omX that leaves
  // X, pitch and yaw, as Y, Z and roll planes run along X. A type already in conflict, or an
  // offset with no axis, gives an empty set.
  struct Case {
    TOffsetConstraintDirection Direction;
    TPlaneConstraintType Type;
    O Expected;
  } Projected[] = {
      {omX, pmNone, {pmX, pmPitch, pmYaw}}, {omX, pmX, {pmX, pmPitch, pmYaw}}, {omX, pmPitch, {pmX, pmPitch}},
      {omX, pmYaw, {pmX, pmYaw}},           {omY, pmY, {pmY, pmRoll, pmYaw}},  {omY, pmRoll, {pmY, pmRoll}},
      {omY, pmYaw, {pmY, pmYaw}},           {omZ, pmNone, {pmZ, pmRoll, pmPitch}}, {omZ, pmRoll, {pmZ, pmRoll}},
      {omZ, pmPitch, {pmZ, pmPitch}},       {omX, pmY, {}},                    {omVector, pmNone, {}},
      {omNone, pmNone, {}},                 {omZ, pmYaw, {}},
  };
  for (const Case& K : Projected) {
    TWiroCurve C;
    Fill(C, Wavy(4));
    OffsetConstraintKind().AddConstraint(C);
    Only<TOffsetConstraint>(C)->SetDirection(K.Direction);
    // The plane comes after the offset: set its type directly, as a file would.
    auto* Plane = static_cast<TPlaneConstraint*>(C.Constraints()->Add(std::make_unique<TPlaneConstraint>()));
    std::istringstream Lines(" Direction=" + PlaneWord(K.Type) + "\n Parameter=0\n");
    Plane->ReadDataFromFile(Lines);
    EXPECT_EQ(Plane->Options(), K.Expected) << int(K.Direction) << " " << int(K.Type);
  }
}

TEST(PlaneConstraint, ProjectionGoesAlongTheOffsetLines) {
  // The manager is declared before the curves and so destroyed after them, as C is given its
  // address.
  NameManager M;
  TWiroCurve Ref, C;
  Ref.SetName("Ref");
  C.SetName("C");
  M.Nodes = {&Ref, &C};
  C.SetManager(&M);
  const std::vector<TMVector> R = Wavy(5);
  Fill(Ref, R);
  Fill(C, Wavy(5, 4));
  OffsetConstraintKind().AddConstraint(C, &Ref, omX);
  // With an offset and something else on the curve a plane cannot be added through the class, so
  // it goes in as a file would put it.
  auto* Plane = static_cast<TPlaneConstraint*>(C.Constraints()->Add(std::make_unique<TPlaneConstraint>()));
  std::istringstream Lines(" Direction=YAW\n Parameter=0.3\n");
  Plane->ReadDataFromFile(Lines);
  // Taken before the update, because an offset in X leaves the curve's own X alone and this value
  // fixes where the plane stands.
  const double X0 = At(C, 0).X;
  C.Update();
  // After the offset, point 0 is (X0, R0.Y, R0.Z); every point then goes along X from the
  // reference's point to the yaw plane through that point.
  const TMVector P0{X0, R[0].Y, R[0].Z};
  const TMVector N{-std::sin(0.3), std::cos(0.3), 0};
  for (int I = 0; I < 5; ++I) {
    // Solves N . (R[I] + t * X axis) = N . P0 for t, which needs N.X to be nonzero. Here P0 is (0,
    // 0, 1), so the plane is Y = X * tan(0.3). Point 1 of the reference has Y = 0.883 and goes to
    // X = 2.856.
    const double t = (Dot(N, P0) - Dot(N, R[I])) / N.X;
    ExpectNear(At(C, I), {R[I].X + t, R[I].Y, R[I].Z}, 1e-9, "point " + std::to_string(I));
    EXPECT_NEAR(Dot(N, At(C, I)), Dot(N, P0), 1e-9);
  }
}

TEST(PlaneConstraint, ProjectionParallelToThePlaneRaisesInsideTheUpdate) {
  NameManager M;
  TWiroCurve Ref, C;
  Ref.SetName("Ref");
  M.Nodes = {&Ref, &C};
  C.SetManager(&M);
  Fill(Ref, Wavy(5));
  Fill(C, Wavy(5, 4));
  OffsetConstraintKind().AddConstraint(C, &Ref, omX);
  auto* Plane = static_cast<TPlaneConstraint*>(C.Constraints()->Add(std::make_unique<TPlaneConstraint>()));
  std::istringstream Lines(" Direction=Y\n Parameter=0\n"); // offset lines along X lie in Y planes
  Plane->ReadDataFromFile(Lines);
  // The handler takes the library's base exception and checks one word of its text. If the update
  // returns normally, ADD_FAILURE reports it; an exception of another type leaves the test and
  // fails it as well.
  try {
    C.Update();
    ADD_FAILURE() << "projection parallel to the plane succeeded";
  } catch (const Exception& E) {
    EXPECT_NE(std::string(E.what()).find("parallel"), std::string::npos) << E.what();
  }
  EXPECT_FALSE(C.Updated());
}

TEST(PlaneConstraint, AnOffsetThatMovesNothingLeavesThePerpendicularProjection) {
  // An offset whose reference is not found (yet), or has another point count, has no lines to
  // project along: the plane projects perpendicularly instead of failing every update.
  for (int Extra : {0, 1}) {
    // With Extra = 0 the counts agree but the name matches no curve. With Extra = 1 the name is
    // found, but that curve has six points against five. Each case breaks one condition alone.
    NameManager M;
    TWiroCurve Ref, C;
    Ref.SetName("Ref");
    M.Nodes = {&Ref, &C};
    C.SetManager(&M);
    Fill(Ref, Wavy(5 + Extra));
    const std::vector<TMVector> P = Wavy(5, 4);
    Fill(C, P);
    OffsetConstraintKind().AddConstraint(C);
    auto* O = Only<TOffsetConstraint>(C);
    O->Reference().SetName(Extra ? "Ref" : "Nobody");
    O->SetDirection(omX);
    auto* Plane = static_cast<TPlaneConstraint*>(C.Constraints()->Add(std::make_unique<TPlaneConstraint>()));
    std::istringstream Lines(" Direction=Y\n Parameter=0\n");
    Plane->ReadDataFromFile(Lines);
    C.Update();
    // The plane stands at the first point's Y, so a perpendicular projection changes Y and nothing
    // else. The same Y plane raises an error when the offset along X does have lines to follow.
    for (int I = 0; I < 5; ++I) ExpectNear(At(C, I), {P[I].X, P[0].Y, P[I].Z}, 0, "point " + std::to_string(I));
  }
}

TEST(PlaneConstraint, ClassQuestions) {
  TWiroCurve C;
  Fill(C, Wavy());
  EXPECT_EQ(PlaneConstraintKind().StatusQuery(C), csqCanApply);
  OffsetConstraintKind().AddConstraint(C);
  EXPECT_EQ(PlaneConstraintKind().StatusQuery(C), csqCanApply); // the offset alone
  StraightConstraintKind().AddConstraint(C, 2, 5);
  EXPECT_EQ(PlaneConstraintKind().StatusQuery(C), csqCannotApply);
  // The class refuses this addition in silence, since the curve carries a straight run besides the
  // offset. The next line checks that no plane got in.
  PlaneConstraintKind().AddConstraint(C);
  EXPECT_FALSE(C.Constraints()->HasPlaneConstraint());
  TWiroCurve D;
  Fill(D, Wavy());
  PlaneConstraintKind().AddConstraint(D, pmZ, 2);
  EXPECT_EQ(PlaneConstraintKind().StatusQuery(D), csqAlready);
  EXPECT_EQ(OffsetConstraintKind().StatusQuery(D), csqCanApply);
  StraightConstraintKind().AddConstraint(D, 2, 5);
  EXPECT_EQ(OffsetConstraintKind().StatusQuery(D), csqCannotApply);
  // The value 2 was written into the points when the plane was added. No update has run on D, and
  // adding the straight run has not moved anything.
  for (int I = 0; I < D.Count(); ++I) EXPECT_EQ(D.GetPoint(I)->Z, 2);
}

// ---------------------------------------------------------------------------------------------
// Offset

struct OffsetFixture {
  // The manager comes before the curves so that it outlives them. Both curves are listed in it and
  // named, so that an offset can find its reference by name. The constructor links no offset,
  // which leaves each test to choose the constraint and its direction.
  NameManager M;
  TWiroCurve Ref, C;
  OffsetFixture(const std::vector<TMVector>& R, const std::vector<TMVector>& P) {
    Ref.SetName("Keel");
    C.SetName("Chine");
    M.Nodes = {&Ref, &C};
    Ref.SetManager(&M);
    C.SetManager(&M);
    Fill(Ref, R);
    Fill(C, P);
  }
};

TEST(OffsetConstraint, CopiesTheOtherCoordinatesOrSlidesAlongTheVector) {
  for (const std::vector<TMVector>& R : {Wavy(6), Wavy(6, 5)}) {
    std::vector<TMVector> P = Wavy(6, -3);
    // Without this change P and R would have the same X and Y, and a coordinate taken from the
    // wrong curve would go unnoticed. The new value is built completely before it is assigned, so
    // the second Q.X is still the old one.
    for (TMVector& Q : P) Q = {Q.X + 1.5, Q.Y - 0.7 * Q.X, Q.Z};
    for (TOffsetConstraintDirection D : {omX, omY, omZ, omVector}) {
      OffsetFixture F(R, P);
      OffsetConstraintKind().AddConstraint(F.C, &F.Ref, D);
      auto* O = Only<TOffsetConstraint>(F.C);
      ASSERT_NE(O, nullptr);
      EXPECT_TRUE(F.C.IsDirectAncestor(&F.Ref));
      F.C.Update();
      // The direction runs from the curve's first point to the reference's, both as they were
      // before the update. Its sign does not matter for the foot of the perpendicular. Point 0
      // lies on its own line and so stays where it is.
      const TMVector V = Unit(Sub(R[0], P[0]));
      for (int I = 0; I < 6; ++I) {
        TMVector E;
        switch (D) {
        case omX: E = {P[I].X, R[I].Y, R[I].Z}; break;
        case omY: E = {R[I].X, P[I].Y, R[I].Z}; break;
        case omZ: E = {R[I].X, R[I].Y, P[I].Z}; break;
        default: E = Add(R[I], Mul(V, Dot(Sub(P[I], R[I]), V))); break; // foot on the line
        }
        ExpectNear(At(F.C, I), E, 1e-12, "direction " + std::to_string(D) + " point " + std::to_string(I));
      }
    }
  }
}

TEST(OffsetConstraint, VectorAndLines) {
  OffsetFixture F(Wavy(4), Wavy(4, 2));
  OffsetConstraintKind().AddConstraint(F.C, &F.Ref, omVector);
  auto* O = Only<TOffsetConstraint>(F.C);
  // The first points are (0, 0, 1) on the reference and (0, 0, 3) on the curve, so the vector is
  // (0, 0, -1). It points from the curve to the reference.
  const TMVector V = Unit(Sub(Wavy(4)[0], Wavy(4, 2)[0]));
  ExpectNear(O->OffsetVector(), V, 1e-15, "vector");
  const TMVectorLine L = O->OffsetLine(2);
  // Each line passes through the reference curve's point of that index, not through the
  // constrained curve's own point.
  ExpectNear(L.Base, Wavy(4)[2], 0, "line base");
  ExpectNear(L.Direction, V, 1e-15, "line direction");
  const std::pair<TOffsetConstraintDirection, TMVector> Axes[] = {
      {omX, {1, 0, 0}}, {omY, {0, 1, 0}}, {omZ, {0, 0, 1}}, {omNone, {0, 0, 0}}};
  for (const auto& [D, Axis] : Axes) {
    O->SetDirection(D);
    ExpectNear(O->OffsetVector(), Axis, 0, "axis " + std::to_string(D));
  }
  // A different point count: no vector; no reference: the zero line.
  O->SetDirection(omVector);
  // The point is taken from the constrained curve, which then has three against the reference's
  // four. The vector is zero in that state, although both first points are still there and lie
  // apart.
  F.C.Delete(3);
  ExpectNear(O->OffsetVector(), {0, 0, 0}, 0, "vector with unequal counts");
  TOffsetConstraint Loose(&F.C);
  ExpectNear(Loose.OffsetLine(0).Direction, {0, 0, 0}, 0, "zero line");
  ExpectNear(Loose.OffsetLine(0).Base, {0, 0, 0}, 0, "zero line");
}

TEST(OffsetConstraint, WithoutReferenceDirectionOrEqualCountNothingMoves) {
  // Each case lacks one thing that the offset needs. In the last one the point is added to the
  // reference before the link is made, because a linked reference passes its insertions on to the
  // constrained curve and the counts would stay equal.
  struct Case {
    const char* What;
    void (*Set)(OffsetFixture&, TOffsetConstraint&);
  } Cases[] = {
      {"unresolved", [](OffsetFixture&, TOffsetConstraint& O) { O.Reference().SetName("Nobody"); O.SetDirection(omX); }},
      {"no direction", [](OffsetFixture& F, TOffsetConstraint& O) { O.SetReferenceCurve(&F.Ref); }},
      {"more points", [](OffsetFixture& F, TOffsetConstraint& O) { F.Ref.Add(1, 1, 1); O.SetReferenceCurve(&F.Ref); O.SetDirection(omVector); }},
  };
  for (const Case& K : Cases) {
    const std::vector<TMVector> P = Wavy(5, 3);
    OffsetFixture F(Wavy(5), P);
    OffsetConstraintKind().AddConstraint(F.C);
    K.Set(F, *Only<TOffsetConstraint>(F.C));
    F.C.Update();
    for (int I = 0; I < 5; ++I) ExpectNear(At(F.C, I), P[I], 0, std::string(K.What) + " point " + std::to_string(I));
  }
}

TEST(OffsetConstraint, VectorBetweenCoincidentFirstPointsRaisesInsideTheUpdate) {
  std::vector<TMVector> P = Wavy(5, 3);
  P[0] = Wavy(5)[0];
  OffsetFixture F(Wavy(5), P);
  OffsetConstraintKind().AddConstraint(F.C, &F.Ref, omVector);
  // Asking for the vector between coincident points gives zero without an error. It is the update,
  // which needs a direction to slide along, that raises one.
  ExpectNear(Only<TOffsetConstraint>(F.C)->OffsetVector(), {0, 0, 0}, 0, "vector");
  try {
    F.C.Update();
    ADD_FAILURE() << "offset by a zero vector succeeded";
  } catch (const Exception& E) {
    EXPECT_NE(std::string(E.what()).find("zero magnitude"), std::string::npos) << E.what();
  }
  EXPECT_FALSE(F.C.Updated());
}

TEST(OffsetConstraint, DescriptionsAndDeletionWithTheReferenceCurve) {
  // The reference is held by a pointer so that it can be destroyed while the constrained curve
  // lives on.
  auto Ref = std::make_unique<TWiroCurve>();
  Ref->SetName("Sheer");
  TWiroCurve C;
  Fill(*Ref, Wavy(4));
  Fill(C, Wavy(4, 1));
  OffsetConstraintKind().AddConstraint(C);
  auto* O = Only<TOffsetConstraint>(C);
  EXPECT_EQ(O->Description(), "Offset <no curve>");
  O->SetReferenceCurve(Ref.get());
  const std::pair<TOffsetConstraintDirection, const char*> Texts[] = {{omNone, "Offset <- Sheer <no direction>"},
                                                                      {omX, "Offset <- Sheer in X"},
                                                                      {omY, "Offset <- Sheer in Y"},
                                                                      {omZ, "Offset <- Sheer in Z"},
                                                                      {omVector, "Offset <- Sheer by Vector"}};
  for (const auto& [D, Text] : Texts) {
    O->SetDirection(D);
    EXPECT_EQ(O->Description(), Text);
  }
  // The offset counts as present as soon as it is on the curve, and a curve takes one at most, so
  // a second cannot be added through the class.
  EXPECT_EQ(OffsetConstraintKind().StatusQuery(C), csqAlready);
  C.Update();
  // The reference curve's insertions reach the constrained curve through the offset.
  Ref->Insert(2, 5, 5, 5);
  // The insertion on the reference adds a point to the constrained curve too, from four to five.
  // The counts stay equal and the offset keeps working.
  EXPECT_EQ(C.Count(), 5);
  // Destroying the reference takes the offset off the constrained curve and out of its ancestors.
  // O points to a constraint that has left the list and must not be used from here on.
  Ref.reset();
  EXPECT_EQ(C.Constraints()->Count(), 0);
  EXPECT_EQ(C.Ancestors().Count(), 0);
  C.Update();
}

TEST(OffsetConstraint, AvailableReferenceCurvesAreIndependentCurvesWithAsManyPoints) {
  NameManager M;
  TWiroCurve Own, Same, Fewer, Dependent, Grand;
  TestNode NotACurve("Box");
  Own.SetName("Own");
  Same.SetName("Same");
  Fewer.SetName("Fewer");
  Dependent.SetName("Dependent");
  Grand.SetName("Grand");
  for (TWiroCurve* C : {&Own, &Same, &Dependent, &Grand}) Fill(*C, Wavy(4));
  Fill(Fewer, Wavy(3));
  M.Nodes = {&Own, &Same, &Fewer, &Dependent, &NotACurve, &Grand};
  for (TWiroCurve* C : {&Own, &Same, &Fewer, &Dependent, &Grand}) C->SetManager(&M);
  OffsetConstraintKind().AddConstraint(Dependent, &Own, omZ); // depends on Own
  OffsetConstraintKind().AddConstraint(Grand, &Dependent, omZ); // depends on Own through Dependent
  OffsetConstraintKind().AddConstraint(Own);
  // The curve itself, the one with three points and the node that is no curve are left out. So are
  // Dependent and Grand: both follow Own, directly or through the other, and choosing either would
  // close a circle of references.
  EXPECT_EQ(Only<TOffsetConstraint>(Own)->AvailableReferenceCurves(), (std::vector<std::string>{"Same"}));
  // Own is offered although it is the present reference. Grand is missing because it depends on
  // Dependent. The names come in the order of the manager's nodes.
  EXPECT_EQ(Only<TOffsetConstraint>(Dependent)->AvailableReferenceCurves(), (std::vector<std::string>{"Own", "Same"}));
  // The candidates come from the manager, so a curve without one gets an empty list and no error.
  TWiroCurve Unmanaged;
  Fill(Unmanaged, Wavy(4));
  OffsetConstraintKind().AddConstraint(Unmanaged);
  EXPECT_TRUE(Only<TOffsetConstraint>(Unmanaged)->AvailableReferenceCurves().empty());
}

// ---------------------------------------------------------------------------------------------
// Text lines and the factory

TEST(ConstraintLines, OffsetWithoutDirectionWritesNothingAfterAxis) {
  TWiroCurve C;
  OffsetConstraintKind().AddConstraint(C);
  Only<TOffsetConstraint>(C)->Reference().SetName("Keel");
  std::ostringstream Out;
  C.Constraints()->WriteDataToFile(Out);
  EXPECT_EQ(Out.str(), "NumConstraints=1\nTOffsetConstraint\n ReferenceCurve=Keel\n Axis=\n");
  EXPECT_EQ(Out.str().find('\0'), std::string::npos);
  // Reading: the first character after trimming decides; a NUL of older files or nothing is none.
  const std::pair<std::string, TOffsetConstraintDirection> Axes[] = {
      {" Axis=", omNone}, {std::string(" Axis=") + '\0', omNone}, {" Axis= V", omVector}, {" Axis=X", omX},
      {" Axis=Yes", omY}, {" Axis=Z\r", omZ},                     {" Axis=v", omNone},    {" Axis=Q", omNone}};
  for (const auto& [Line, Direction] : Axes) {
    TWiroCurve D;
    std::istringstream In("NumConstraints=1\nTOffsetModifier\n ReferenceCurve= Keel \n" + Line + "\n");
    D.Constraints()->ReadDataFromFile(In);
    auto* O = Only<TOffsetConstraint>(D);
    ASSERT_NE(O, nullptr);
    EXPECT_EQ(O->Direction(), Direction) << Line;
    // The line holds the name with a space on either side, so this also shows that names are
    // trimmed on reading.
    EXPECT_EQ(O->Reference().Name(), "Keel");
  }
}

TEST(ConstraintLines, EveryKindRoundTripsThroughTheCurveBlock) {
  NameManager M;
  TWiroCurve Keel, C;
  Keel.SetName("Keel");
  Fill(Keel, Wavy(10));
  M.Nodes = {&Keel, &C};
  C.SetName("Chine");
  C.SetManager(&M);
  Fill(C, Wavy(10, 2));
  OffsetConstraintKind().AddConstraint(C, &Keel, omY);
  // The plane goes straight into the list and gets its settings from text, so it moves no points
  // while the curve is being built. The three runs that follow meet at 2 and 4, as ranges may
  // share their end points.
  C.Constraints()->Add(std::make_unique<TPlaneConstraint>());
  std::istringstream PlaneLines(" Direction=YAW\n Parameter=0,25\n"); // a comma counts as a point
  Only<TPlaneConstraint>(C)->ReadDataFromFile(PlaneLines);
  StraightConstraintKind().AddConstraint(C, 0, 2);
  KnuckleConstraintKind().AddConstraint(C, 2, 4);
  BlendConstraintKind().AddConstraint(C, 4, 9);
  std::ostringstream First;
  C.WriteDataToFile(First);
  const std::string Text = First.str();
  for (const char* Line : {"TOffsetConstraint\n ReferenceCurve=Keel\n Axis=Y\n",
                           "TPlaneConstraint\n Direction=YAW\n Parameter=0.2500000000\n",
                           "TKnuckleConstraint\n FirstIndex=2\n LastIndex=4\n",
                           "TStraightConstraint\n FirstIndex=0\n LastIndex=2\n",
                           "TBlendConstraint\n FirstIndex=4\n LastIndex=9\n"})
    EXPECT_NE(Text.find(Line), std::string::npos) << Line << "\nin\n" << Text;
  TWiroCurve Again;
  // The manager is set before reading, so that the reference name in the text can lead to the Keel
  // curve and make it an ancestor of the new one.
  Again.SetManager(&M);
  std::istringstream Back(Text);
  Again.ReadDataFromFile(Back);
  std::ostringstream Second;
  Again.WriteDataToFile(Second);
  // Written, read and written again, the text must be the same character for character. That
  // covers the order of the constraints as well as their values.
  EXPECT_EQ(Second.str(), Text);
  EXPECT_TRUE(Again.IsDirectAncestor(&Keel));
  // Copies made through the factory carry every setting.
  TWiroCurve Copy;
  Copy.SetManager(&M);
  Copy.Assign(C);
  std::ostringstream Third;
  Copy.WriteDataToFile(Third);
  // Both texts are compared from their first line break on, so the first line of the block is left
  // out and the constraints with all their settings are not.
  EXPECT_EQ(Third.str().substr(Third.str().find('\n')), Text.substr(Text.find('\n')));
}

TEST(ConstraintLines, BadNumbersFailNamingTheField) {
  // The second and third cases differ: one has the line with nothing after the equals sign, the
  // other ends before the line comes. Both name LastIndex. For the plane's parameter the message
  // holds the faulty text itself.
  const std::pair<const char*, const char*> Cases[] = {
      {"TStraightConstraint\n FirstIndex=two\n LastIndex=4\n", "FirstIndex"},
      {"TBlendConstraint\n FirstIndex=1\n LastIndex=\n", "LastIndex"},
      {"TKnuckleConstraint\n FirstIndex=1\n", "LastIndex"},
      {"TPlaneConstraint\n Direction=X\n Parameter=abc\n", "abc"},
  };
  for (const auto& [Lines, Named] : Cases) {
    TWiroCurve C;
    std::istringstream In(std::string("NumConstraints=1\n") + Lines);
    try {
      C.Constraints()->ReadDataFromFile(In);
      ADD_FAILURE() << "read without error: " << Lines;
    } catch (const Exception& E) {
      EXPECT_NE(std::string(E.what()).find(Named), std::string::npos) << E.what();
    }
  }
}

TEST(ConstraintLines, RangesOutsideThePointListRaiseInsideTheUpdate) {
  // Indices from a file are not checked on reading; the update must fail cleanly on them.
  for (const char* Lines : {"TStraightConstraint\n FirstIndex=-3\n LastIndex=2\n",
                            "TStraightConstraint\n FirstIndex=2\n LastIndex=40\n",
                            "TKnuckleConstraint\n FirstIndex=4\n LastIndex=6\n",
                            "TBlendConstraint\n FirstIndex=1\n LastIndex=9\n",
                            "TBlendConstraint\n FirstIndex=-1\n LastIndex=4\n"}) {
    TWiroCurve C;
    Fill(C, Wavy(6));
    std::istringstream In(std::string("NumConstraints=1\n") + Lines);
    // Reading takes the indices as they stand and does not compare them with the curve. Its six
    // points allow 0 to 5, so a knuckle at 4 to 6 is out by just one, and the update reports it
    // with the list's index error.
    C.Constraints()->ReadDataFromFile(In);
    EXPECT_THROW(C.Update(), EListError) << Lines;
  }
}

TEST(ConstraintFactory, MakesTheRealKindsByCurrentAndEarlierNames) {
  // Besides the current names the factory knows earlier ones ending in Modifier, where
  // TCurveModifier stands for the blend. Case does not matter, as the name in small letters shows.
  const std::pair<const char*, const TClassDescriptor*> Names[] = {
      {"TStraightConstraint", &TStraightConstraint::ClassInfo}, {"TStraightModifier", &TStraightConstraint::ClassInfo},
      {"tblendconstraint", &TBlendConstraint::ClassInfo},       {"TCurveModifier", &TBlendConstraint::ClassInfo},
      {"TKnuckleModifier", &TKnuckleConstraint::ClassInfo},     {"TPlaneModifier", &TPlaneConstraint::ClassInfo},
      {"TOffsetModifier", &TOffsetConstraint::ClassInfo},       {"TOffsetConstraint", &TOffsetConstraint::ClassInfo},
  };
  TWiroCurve C;
  for (const auto& [Name, Info] : Names) {
    auto K = CreateConstraint(Name, &C);
    ASSERT_NE(K, nullptr) << Name;
    // The descriptors are compared by address, so the object must be of exactly this class; one
    // derived from it would not pass.
    EXPECT_EQ(&K->ClassType(), Info) << Name;
    if (K->InheritsFrom(TRangeConstraint::ClassInfo)) {
      // A range made by the factory starts at -1 for both ends, which is no valid point, until its
      // indices are read or assigned.
      EXPECT_EQ(static_cast<TRangeConstraint&>(*K).FirstIndex(), -1);
      EXPECT_EQ(static_cast<TRangeConstraint&>(*K).LastIndex(), -1);
    }
  }
  // An offset made for a curve gives that curve the reference.
  auto O = CreateConstraint("TOffsetConstraint", &C);
  EXPECT_EQ(static_cast<TOffsetConstraint&>(*O).Reference().Owner(), &C);
}

} // namespace constraint_tests
} // namespace hulvane
