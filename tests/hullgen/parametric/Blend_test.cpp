// The Hermite blends measured against an independent evaluation (the Hermite basis polynomials and
// finite-difference slopes), the inverse searches against direct evaluation, and the weight blend's
// ends against its formulas worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "hullgen/parametric/Blend.h"
#include "hullgen/parametric/WeightBlend.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using hulvane::testing::RecordingGraphics;

void ExpectNear(const TMVector& Actual, const TMVector& Expected, double Tol) {
  EXPECT_NEAR(Actual.X, Expected.X, Tol);
  EXPECT_NEAR(Actual.Y, Expected.Y, Tol);
  EXPECT_NEAR(Actual.Z, Expected.Z, Tol);
}

// The cubic Hermite curve written with its basis polynomials, independent of the coefficients.
TMVector Hermite(const TMVector& P0, const TMVector& T0, const TMVector& P1, const TMVector& T1, double t) {
  const double h00 = 2 * t * t * t - 3 * t * t + 1, h10 = t * t * t - 2 * t * t + t;
  const double h01 = -2 * t * t * t + 3 * t * t, h11 = t * t * t - t * t;
  auto C = [&](double p0, double t0, double p1, double t1) { return h00 * p0 + h10 * t0 + h01 * p1 + h11 * t1; };
  return {C(P0.X, T0.X, P1.X, T1.X), C(P0.Y, T0.Y, P1.Y, T1.Y), C(P0.Z, T0.Z, P1.Z, T1.Z)};
}

struct EndsCase {
  TMVector P0, T0, P1, T1;
};

const EndsCase EndsCases[] = {
    {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0}},
    {{-2, 3, 1}, {0.5, -4, 2}, {6, -1, 7}, {3, 3, -1}},
    {{10, 0, -5}, {0, 0, 0}, {10, 0, -5}, {0, 0, 0}},
    {{0.1, 0.2, 0.3}, {-7, 11, 0.25}, {-3, 8, 2}, {9, -2, 4}},
};

// A blend with both ends given by point and tangent vector.
void SetEnds(TBlendFunction& B, const TMVector& P0, const TMVector& T0, const TMVector& P1, const TMVector& T1) {
  B.SetFirstPoint(P0);
  B.SetFirstTangent(T0);
  B.SetLastPoint(P1);
  B.SetLastTangent(T1);
}

TEST(BlendFunction, WorkedExampleFromTheEnds) {
  TBlendFunction B;
  SetEnds(B, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0});
  B.Solve();
  ExpectNear(B.Ft(0.5), {0.5, 0.5, 0}, 1e-12);
  EXPECT_DOUBLE_EQ(B.Ay, -2);
  EXPECT_DOUBLE_EQ(B.By, 3);
  EXPECT_DOUBLE_EQ(B.Cy, 0);
  EXPECT_DOUBLE_EQ(B.Dy, 0);
}

TEST(BlendFunction, MatchesTheHermiteBasisWithItsEndValuesAndSlopes) {
  for (const EndsCase& C : EndsCases) {
    for (bool ByTangentPoint : {false, true}) {
      TBlendFunction B;
      B.SetFirstPoint(C.P0);
      B.SetLastPoint(C.P1);
      if (ByTangentPoint) {
        B.SetFirstTangentPoint({C.P0.X + C.T0.X, C.P0.Y + C.T0.Y, C.P0.Z + C.T0.Z});
        B.SetLastTangentPoint({C.P1.X + C.T1.X, C.P1.Y + C.T1.Y, C.P1.Z + C.T1.Z});
      } else {
        B.SetFirstTangent(C.T0);
        B.SetLastTangent(C.T1);
      }
      B.Solve();
      ExpectNear(B.Ft(0), C.P0, 1e-12);
      ExpectNear(B.Ft(1), C.P1, 1e-12);
      for (double t : {-0.5, 0.13, 0.5, 0.77, 1.4}) ExpectNear(B.Ft(t), Hermite(C.P0, C.T0, C.P1, C.T1, t), 1e-9);
      const double h = 1e-6;
      auto Slope = [&](double t) {
        const TMVector A = B.Ft(t - h), Z = B.Ft(t + h);
        return TMVector{(Z.X - A.X) / (2 * h), (Z.Y - A.Y) / (2 * h), (Z.Z - A.Z) / (2 * h)};
      };
      ExpectNear(Slope(0), C.T0, 1e-5);
      ExpectNear(Slope(1), C.T1, 1e-5);
    }
  }
}

TEST(BlendFunction, TangentPointAndTangentSwitchTheEndsMode) {
  TBlendFunction B;
  B.SetFirstPoint({1, 2, 3});
  B.SetFirstTangentPoint({4, 6, 3});
  EXPECT_EQ(B.First().Mode(), btmPoint);
  ExpectNear(B.FirstTangent(), {3, 4, 0}, 0);
  // In point mode the tangent follows the end point.
  B.SetFirstPoint({0, 0, 0});
  ExpectNear(B.FirstTangent(), {4, 6, 3}, 0);
  B.SetFirstTangent({1, 0, 0});
  EXPECT_EQ(B.First().Mode(), btmVector);
  ExpectNear(B.FirstTangentPoint(), {1, 0, 0}, 0);
  // Indexes outside the six read zero and write nothing.
  B.SetEnd(0, {9, 9, 9});
  B.SetEnd(7, {9, 9, 9});
  ExpectNear(B.GetEnd(7), {0, 0, 0}, 0);
  ExpectNear(B.FirstPoint(), {0, 0, 0}, 0);
}

TEST(BlendFunction, InverseSearchesAgreeWithDirectEvaluation) {
  // A blend monotone in each coordinate on [0, 1].
  TBlendFunction B;
  SetEnds(B, {0, 10, -2}, {2, -3, 1}, {4, 5, 3}, {6, -4, 7});
  B.Solve();
  for (double t = 0; t <= 1.0001; t += 0.0625) {
    const TMVector Target = B.Ft(t);
    EXPECT_NEAR(B.Fx(Target.X).X, Target.X, GeneralTolerance);
    EXPECT_NEAR(B.Fy(Target.Y).Y, Target.Y, GeneralTolerance);
    EXPECT_NEAR(B.Fz(Target.Z).Z, Target.Z, GeneralTolerance);
  }
  // The first point's X gives the first point; a value beyond the range gives the point at -1.
  ExpectNear(B.Fx(0), B.Ft(0), 0);
  ExpectNear(B.Fx(100), B.Ft(-1), 0);
  ExpectNear(B.Fy(-50), B.Ft(-1), 0);
}

TEST(BlendFunction, InverseSearchStopsOnAFunctionThatNeverComesNear) {
  // A jump through the value: every bracket holds it, and no evaluation comes within tolerance.
  auto Step = [](double t) { return t < 0.3 ? 0.0 : 1.0; };
  const double T = BlendInverseSearch(Step, 0.5);
  EXPECT_NEAR(T, 0.3, 1e-12);
  // A value the function never reaches is not bracketed.
  EXPECT_EQ(BlendInverseSearch(Step, 2.0), -1);
}

TEST(BlendFunction, DrawsChordsAndBothEndTangents) {
  TBlendFunction B;
  SetEnds(B, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 2, 0});
  B.SetSegments(1);
  RecordingGraphics G;
  B.Draw(G);
  ASSERT_EQ(G.Count(RecordingGraphics::kLine), 1);
  ASSERT_EQ(G.Count(RecordingGraphics::kVector), 2);
  ExpectNear(G.Items[0].Points[0], {0, 0, 0}, 1e-12);
  ExpectNear(G.Items[0].Points[1], {1, 1, 0}, 1e-12);
  ExpectNear(G.Items[2].Points[0], {1, 1, 0}, 1e-12);
  ExpectNear(G.Items[2].Points[1], {1, 3, 0}, 1e-12);
  B.SetSegments(8);
  RecordingGraphics G8;
  B.Draw(G8);
  EXPECT_EQ(G8.Count(RecordingGraphics::kLine), 8);
}

struct WeightCase {
  TWeightEnd Start, End;
  double Parameter;
  TMVector P0, T0, P1, T1;
};

// The ends worked out by hand from the weight-profile rules (StartFix 1, EndFix 0.8).
const WeightCase WeightCases[] = {
    {weFixed, weFixed, 0, {0, 1, 0}, {0, -1.5, 0}, {1, 0.8, 0}, {0, 1.2, 0}},
    {weFixed, weFixed, 1, {0, 1, 0}, {1.5, 0, 0}, {1, 0.8, 0}, {1.5, 0, 0}},
    // u = v = 0.4 only through the fixed-flat pair: u = 0, v = 0.4.
    {weFixedFlat, weFixedFlat, 0.4, {0, 0.4, 0}, {0, 0.9, 0}, {1, 0.4, 0}, {0, -0.9, 0}},
    // u = clamp(1.5) = 1, v = clamp(0.5) = 0.5: theta = pi/2, phi = 0.
    {weFreeFlat, weFixed, 0.75, {0, 0.5, 0}, {0, 0.75, 0}, {1, 0.8, 0}, {1.5, 0, 0}},
    // v = 1 > EndFix: the fixed end's rising branch.
    {weFreeFlat, weFixed, 1.0, {0, 1, 0}, {0, 0, 0}, {1, 0.8, 0}, {1.5, -0.6, 0}},
};

TEST(WeightBlend, EndsFollowTheParameterAndTheEndKinds) {
  for (const WeightCase& C : WeightCases) {
    TWeightBlend W;
    W.SetStartType(C.Start);
    W.SetEndType(C.End);
    W.SetParameter(C.Parameter);
    ExpectNear(W.FirstPoint(), C.P0, 1e-12);
    ExpectNear(W.FirstTangent(), C.T0, 1e-12);
    ExpectNear(W.LastPoint(), C.P1, 1e-12);
    ExpectNear(W.LastTangent(), C.T1, 1e-12);
    // Solved on every write: the cubic runs through its ends.
    ExpectNear(W.Ft(0), C.P0, 1e-12);
    ExpectNear(W.Ft(1), C.P1, 1e-12);
  }
}

TEST(WeightBlend, FreeEndsStayAndConstructionLeavesTheOrigin) {
  TWeightBlend W;
  ExpectNear(W.FirstPoint(), {0, 0, 0}, 0);
  ExpectNear(W.LastTangent(), {0, 0, 0}, 0);
  W.SetFirstPoint({0, 0.3, 0});
  W.SetFirstTangent({1, 1, 0});
  W.SetStartType(weFree);
  W.SetParameter(0.5);
  ExpectNear(W.FirstPoint(), {0, 0.3, 0}, 0);
  ExpectNear(W.FirstTangent(), {1, 1, 0}, 0);
  // The weight read by X lands on the profile: Fx(x).X = x across the square.
  for (double X = 0; X <= 1.0; X += 0.125) EXPECT_NEAR(W.Fx(X).X, X, GeneralTolerance);
}

TEST(WeightBlend, DrawsTheUnitSquareThenTheBlend) {
  TWeightBlend W;
  W.SetParameter(0.5);
  W.SetSegments(4);
  RecordingGraphics G;
  W.Draw(G);
  ASSERT_EQ(G.Count(RecordingGraphics::kLine), 8);
  ExpectNear(G.Items[0].Points[0], {0, 0, 0}, 0);
  ExpectNear(G.Items[0].Points[1], {1, 0, 0}, 0);
  ExpectNear(G.Items[3].Points[0], {0, 0, 0}, 0);
  ExpectNear(G.Items[3].Points[1], {0, 1, 0}, 0);
}

} // namespace
} // namespace hulvane
