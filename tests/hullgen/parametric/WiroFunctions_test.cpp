// The routines on constraint-driven curves, each measured against a computation of its own: turn
// angles and the broken-line cost search for the break indices, hand-built straight runs for the
// flat planes, girths and offsets worked out by hand, a segment-crossing test for the loop cut,
// and the shift, widen and stretch family against their weights. Zero extents must leave the
// curve as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "foundation/Exception.h"
#include "hullgen/parametric/WeightBlend.h"
#include "hullgen/parametric/WiroCurve.h"
#include "hullgen/parametric/WiroFunctions.h"
#include "kernel/BSpline.h"
#include "kernel/Curve.h"

namespace hulvane {
namespace wiro_function_tests {

void Fill(TWiroCurve& C, const std::vector<TMVector>& Points) {
  for (const TMVector& P : Points) C.Add(P);
}

std::vector<TMVector> PointsOf(const TWiroCurve& C) {
  std::vector<TMVector> R;
  for (int I = 0; I < C.Count(); ++I) R.push_back({C.GetPoint(I)->X, C.GetPoint(I)->Y, C.GetPoint(I)->Z});
  return R;
}

void ExpectSame(const std::vector<TMVector>& A, const std::vector<TMVector>& B, const char* What) {
  ASSERT_EQ(A.size(), B.size()) << What;
  for (size_t I = 0; I < A.size(); ++I) {
    EXPECT_EQ(A[I].X, B[I].X) << What << " point " << I;
    EXPECT_EQ(A[I].Y, B[I].Y) << What << " point " << I;
    EXPECT_EQ(A[I].Z, B[I].Z) << What << " point " << I;
  }
}

// A quarter of a section: N points on an arc of constant turning, in the Y-Z plane.
std::vector<TMVector> Arc(int N, double Radius = 2, double X = 0) {
  std::vector<TMVector> P;
  for (int I = 0; I < N; ++I) {
    const double A = (std::numbers::pi / 2) * I / (N - 1);
    P.push_back({X, Radius * std::sin(A), Radius * (1 - std::cos(A))});
  }
  return P;
}

// The turn angle at each inner point (ends 0), from the cosine of the angle between the legs.
std::vector<double> TurnCurvature(const std::vector<TMVector>& P) {
  std::vector<double> K(P.size(), 0.0);
  for (size_t J = 1; J + 1 < P.size(); ++J) {
    const TMVector A{P[J].X - P[J - 1].X, P[J].Y - P[J - 1].Y, P[J].Z - P[J - 1].Z};
    const TMVector B{P[J + 1].X - P[J].X, P[J + 1].Y - P[J].Y, P[J + 1].Z - P[J].Z};
    const double C = (A.X * B.X + A.Y * B.Y + A.Z * B.Z) /
                     std::sqrt((A.X * A.X + A.Y * A.Y + A.Z * A.Z) * (B.X * B.X + B.Y * B.Y + B.Z * B.Z));
    K[J] = 2 * std::sin(std::acos(std::clamp(C, -1.0, 1.0)) / 2);
  }
  return K;
}

// A bilge: a flat bottom of several points, a tight turn, a straight side.
std::vector<TMVector> Bilge() {
  return {{0, 0, 0},     {0, 0.7, 0},   {0, 1.4, 0},    {0, 1.7, 0.03}, {0, 1.9, 0.12},
          {0, 2.1, 0.4}, {0, 2.2, 0.9}, {0, 2.22, 1.5}, {0, 2.24, 2.1}, {0, 2.26, 2.7}};
}

// ---------------------------------------------------------------------------------------------
// Break indices

TEST(BreakIndex, EvenlySpreadCurvatureGivesTheLastIndexBeforeAndZeroAfter) {
  for (int N : {5, 7, 11}) {
    TWiroCurve C;
    Fill(C, Arc(N));
    EXPECT_EQ(BreakIndexBeforePeak(C.BSpline()), N - 1) << N;
    EXPECT_EQ(BreakIndexAfterPeak(C.BSpline()), 0) << N;
  }
}

TEST(BreakIndex, PeakedCurvatureGivesTheCheapestBrokenLineCandidate) {
  // Against a search written here from the turn angles: the candidate whose broken line through
  // the start, itself and the peak rises least above the profile.
  using Points3 = std::vector<TMVector>;
  for (const Points3& Points :
       {Points3{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 2.3, 0.05}, {0, 2.5, 0.3}, {0, 2.55, 1.3}, {0, 2.6, 2.3},
                {0, 2.65, 3.3}, {0, 2.7, 4.3}},
        Points3{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 3.3, 0.05}, {0, 3.5, 0.3}, {0, 3.55, 1.3},
                {0, 3.6, 2.3}, {0, 3.65, 3.3}, {0, 3.7, 4.3}},
        Points3{{0, 0, 0}, {0, 0.7, 0}, {0, 1.4, 0}, {0, 1.7, 0.03}, {0, 1.9, 0.12}, {0, 2.1, 0.4}, {0, 2.2, 0.9},
                {0, 2.22, 1.5}, {0, 2.24, 2.1}, {0, 2.26, 2.7}, {0, 2.28, 3.3}, {0, 2.3, 3.9}}}) {
    TWiroCurve C;
    Fill(C, Points);
    const std::vector<double> K = TurnCurvature(Points);
    const int M = static_cast<int>(K.size());
    int P = 0;
    double Sum = 0;
    for (int J = 0; J < M; ++J) {
      Sum += K[J];
      if (K[J] > K[P]) P = J;
    }
    ASSERT_LE(Sum / M / K[P], 0.25) << "the fixture must be peaked";
    auto Best = [&](int A, int B, int First, int Last) {
      int BestC = -1;
      double BestCost = 1e300;
      for (int Cand = First; Cand <= Last; ++Cand) {
        double Cost = 0;
        for (int J = First; J <= Last; ++J) {
          if (J == Cand) continue;
          const double L = J < Cand ? K[A] + (K[Cand] - K[A]) * (J - A) / (Cand - A)
                                    : K[Cand] + (K[B] - K[Cand]) * (J - Cand) / (B - Cand);
          Cost += std::pow(std::max(0.0, L - K[J]), 2);
        }
        if (Cost < BestCost) BestCost = Cost, BestC = Cand;
      }
      return BestC < 0 ? P : BestC;
    };
    EXPECT_EQ(BreakIndexBeforePeak(C.BSpline()), Best(0, P, 1, P - 1));
    EXPECT_EQ(BreakIndexAfterPeak(C.BSpline()), Best(P, M - 1, P + 1, M - 2));
  }
}

TEST(BreakIndex, DoubledPointAtThePeakGivesTheIndexKeptInTheFlaggedPoint) {
  // Points 3 and 4 are doubled just before the sharp turn at 5: the copy at 3 goes and the flag
  // lands on the point after the surviving copy, the peak, whose control-point index is 5.
  std::vector<TMVector> P = {{0, 0, 0},      {0, 1, 0.01},    {0, 2, 0.03},   {0, 2.5, 0.05},
                             {0, 2.5, 0.05}, {0, 3, 0.1}, {0, 3.02, 1.1}, {0, 3.04, 2.1}};
  TWiroCurve C;
  Fill(C, P);
  EXPECT_EQ(BreakIndexBeforePeak(C.BSpline()), 5);
  EXPECT_EQ(BreakIndexAfterPeak(C.BSpline()), 5);
  // The B-spline itself is not touched by the search.
  EXPECT_EQ(C.Count(), 8);
}

TEST(BreakIndex, DegenerateCurvesGiveValidIndices) {
  struct Case {
    std::vector<TMVector> Points;
    int Before, After;
  } Cases[] = {
      {{}, 0, 0},
      {{{0, 1, 1}}, 0, 0},
      {{{0, 0, 0}, {0, 1, 1}}, 1, 0},                     // straight: no curvature at all, spread
      {{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}}, 3, 0}, // likewise
  };
  for (const Case& K : Cases) {
    TWiroCurve C;
    Fill(C, K.Points);
    EXPECT_EQ(BreakIndexBeforePeak(C.BSpline()), K.Before) << K.Points.size();
    EXPECT_EQ(BreakIndexAfterPeak(C.BSpline()), K.After) << K.Points.size();
  }
}

// ---------------------------------------------------------------------------------------------
// Flat planes

TEST(FlatPlanes, StraightBottomRunGivesAPlaneNormalToXAndTheRun) {
  // Three collinear bottom points (0..2) longer than 0.66 of the bottom, on two sections (one
  // with a sloping bottom), at X = 5 so the copy's X := 0 matters.
  for (const double Slope : {0.0, 0.2}) {
    std::vector<TMVector> P = {{5, 0, 0}, {5, 1, Slope}, {5, 2, 2 * Slope}, {5, 2.3, 0.6}, {5, 2.4, 1.6}};
    TWiroCurve C;
    Fill(C, P);
    const TMPlane B = FlatOfBottomPlane(C.BSpline());
    const TMVector Run{0, P[2].Y - P[0].Y, P[2].Z - P[0].Z};
    EXPECT_NEAR(B.Normal.X, 0, 1e-12) << Slope;
    EXPECT_NEAR(B.Normal.Y * Run.Y + B.Normal.Z * Run.Z, 0, 1e-12) << Slope;
    EXPECT_NEAR(std::hypot(B.Normal.Y, B.Normal.Z), 1, 1e-12) << Slope;
    for (int I = 0; I <= 2; ++I) {
      TRPoint Q;
      Q.XYZ(P[I].X, P[I].Y, P[I].Z);
      EXPECT_TRUE(PointOnPlane(Q, B)) << Slope << " point " << I;
    }
    TRPoint Off;
    Off.XYZ(5, 2.4, 1.6);
    EXPECT_FALSE(PointOnPlane(Off, B));
  }
}

TEST(FlatPlanes, SidePlaneThroughTheStraightSideAndNoneWithoutASteepSegment) {
  TWiroCurve Side;
  Fill(Side, Bilge());
  const TMPlane S = FlatOfSidePlane(Side.BSpline());
  ASSERT_FALSE(IsNonePlane(S));
  for (int I = 6; I <= 9; ++I) EXPECT_TRUE(PointOnPlane(*Side.GetPoint(I), S)) << I;

  // No segment steeper than 45 degrees: a shallow curve and a shallow straight line.
  for (const auto& Points : {std::vector<TMVector>{{0, 0, 0}, {0, 1, 0.1}, {0, 2, 0.5}, {0, 3, 1.2}},
                             std::vector<TMVector>{{0, 0, 0}, {0, 1, 0.5}, {0, 2, 1}, {0, 3, 1.5}}}) {
    TWiroCurve C;
    Fill(C, Points);
    const TMPlane N = FlatOfSidePlane(C.BSpline());
    EXPECT_TRUE(IsNonePlane(N));
    EXPECT_EQ(N.Offset, -1);
    // And the bottom has no point k - 1: the zero plane.
    const TMPlane B = FlatOfBottomPlane(C.BSpline());
    EXPECT_EQ(B.Normal.X, 0);
    EXPECT_EQ(B.Normal.Y, 0);
    EXPECT_EQ(B.Normal.Z, 0);
    EXPECT_EQ(B.Offset, 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Offset in the girth plane

TEST(OffsetInGirthPlane, GirthLeavesOutTheDirectionAndOffsetsMoveAlongTheNormal) {
  // The curve climbs in X as it goes along Y: with the direction X the girth is the Y-Z length
  // only. A constant offset on a curve straight in the girth plane moves every point by the offset
  // along X.
  TWiroCurve C;
  Fill(C, {{0, 0, 0}, {1, 3, 4}, {2, 6, 8}, {3, 9, 12}});
  const auto Q = OffsetInGirthPlane(C.BSpline(), {2, 0, 0}, 0.5, 0.5);
  for (int I = 0; I < 4; ++I) EXPECT_NEAR(C.GetPoint(I)->R, 5.0 * I, 1e-12) << I;
  // In the girth plane the curve runs from (0, 0) to (3, 15): the offset's normal is (15, -3)/|.|.
  const double L = std::hypot(3.0, 15.0);
  ASSERT_GE(Q->Count(), 2);
  for (int I = 1; I + 1 < Q->Count(); ++I) {
    const TRPoint& P = *Q->GetPoint(I);
    // Distance from the line through (0,0) and (3,15) in the (X, R) plane.
    EXPECT_NEAR((15 * P.X - 3 * P.R) / L, 0.5, 1e-9) << I;
  }
  EXPECT_NEAR(Q->GetPoint(0)->R, 0, 1e-12);
  EXPECT_NEAR(Q->GetPoint(Q->Count() - 1)->R, 15, 1e-12);
}

TEST(OffsetInGirthPlane, InnerOffsetsBlendByTheChordsYAndZ) {
  // Along Y the inner points take the start offset, along Z the end offset.
  struct Case {
    std::vector<TMVector> Points;
    double Inner;
  } Cases[] = {{{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}}, 0.5},
               {{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}}, 1.0}};
  for (const Case& K : Cases) {
    TWiroCurve C;
    Fill(C, K.Points);
    const auto Q = OffsetInGirthPlane(C.BSpline(), {1, 0, 0}, 0.5, 1.0);
    // Straight in the girth plane along R: offsets are X shifts. Q: extension, 4 points, extension.
    ASSERT_EQ(Q->Count(), 6);
    EXPECT_NEAR(Q->GetPoint(1)->X, 0.5, 1e-12);
    EXPECT_NEAR(Q->GetPoint(2)->X, K.Inner, 1e-12);
    EXPECT_NEAR(Q->GetPoint(3)->X, K.Inner, 1e-12);
    EXPECT_NEAR(Q->GetPoint(4)->X, 1.0, 1e-12);
  }
}

// Whether segments AB and CD cross properly (not at shared ends).
bool Crosses(const TRPoint& A, const TRPoint& B, const TRPoint& C, const TRPoint& D) {
  const auto Side = [](const TRPoint& P, const TRPoint& Q, const TRPoint& R) {
    return (Q.X - P.X) * (R.R - P.R) - (Q.R - P.R) * (R.X - P.X);
  };
  const double D1 = Side(A, B, C), D2 = Side(A, B, D), D3 = Side(C, D, A), D4 = Side(C, D, B);
  return ((D1 > 1e-9 && D2 < -1e-9) || (D1 < -1e-9 && D2 > 1e-9)) &&
         ((D3 > 1e-9 && D4 < -1e-9) || (D3 < -1e-9 && D4 > 1e-9));
}

TEST(OffsetInGirthPlane, SharpInwardCornerLoopIsCutAtTheCrossing) {
  // Up the girth along Y, a tight turn of small radius, then along X (no girth): offset 0.3 to the
  // inside of the turn, larger than its radius, makes a loop in the raw offset.
  std::vector<TMVector> P = {{0, 0, 0}, {0, 1, 0}};
  const double Radius = 0.1;
  for (int I = 1; I <= 4; ++I) {
    const double A = (std::numbers::pi / 2) * I / 4;
    P.push_back({Radius * (1 - std::cos(A)), 1 + Radius * std::sin(A), 0});
  }
  P.push_back({1.1, 1.1, 0});
  for (const double Offset : {0.3, 0.25}) {
    TWiroCurve C;
    Fill(C, P);
    const auto Q = OffsetInGirthPlane(C.BSpline(), {1, 0, 0}, Offset, Offset);
    // The girth in the plane: the first segment is along R, the last along X (R = 1.1).
    const double G = C.GetPoint(C.Count() - 1)->R;
    EXPECT_NEAR(G, 1 + Radius, 1e-3);
    for (int I = 1; I < Q->Count(); ++I)
      for (int J = I + 2; J < Q->Count(); ++J)
        EXPECT_FALSE(Crosses(*Q->GetPoint(I - 1), *Q->GetPoint(I), *Q->GetPoint(J - 1), *Q->GetPoint(J)))
            << Offset << " segments " << I << ", " << J;
    // The crossing of the offsets of the first and last segments: X = Offset, R = G - Offset.
    bool Found = false;
    for (int I = 0; I < Q->Count(); ++I)
      Found = Found || (std::fabs(Q->GetPoint(I)->X - Offset) < 2e-3 && std::fabs(Q->GetPoint(I)->R - (G - Offset)) < 2e-3);
    EXPECT_TRUE(Found) << Offset;
  }
}

TEST(OffsetInGirthPlane, ShortAndZigzagCurvesEndWithoutRaising) {
  // A zigzag folding back on itself in X makes many crossings; the cutting passes are bounded.
  TWiroCurve Z;
  for (int I = 0; I < 40; ++I) Z.Add(double(I % 2) * 3, 0.01 * I, 0);
  const auto Q = OffsetInGirthPlane(Z.BSpline(), {1, 0, 0}, 0.4, -0.4);
  EXPECT_GE(Q->Count(), 1);
  for (int I = 0; I < Q->Count(); ++I) EXPECT_TRUE(std::isfinite(Q->GetPoint(I)->X)) << I;
  TWiroCurve One, None;
  One.Add(1, 2, 3);
  EXPECT_EQ(OffsetInGirthPlane(One.BSpline(), {1, 0, 0}, 0.5, 0.5)->Count(), 1);
  EXPECT_EQ(OffsetInGirthPlane(None.BSpline(), {1, 0, 0}, 0.5, 0.5)->Count(), 0);
}

// ---------------------------------------------------------------------------------------------
// Shift, scale, widen, stretch

TEST(CurveShifts, ShiftAndScaleMoveEveryPoint) {
  TWiroCurve C;
  Fill(C, Bilge());
  ShiftCurveX(C, 1.5);
  for (int I = 0; I < C.Count(); ++I) EXPECT_EQ(C.GetPoint(I)->X, 1.5);
  ScaleCurveX(C, 2);
  for (int I = 0; I < C.Count(); ++I) EXPECT_EQ(C.GetPoint(I)->X, 3.0);
}

// A stem-like curve: minimum X in the middle, the bottom part before it, the upper part after.
std::vector<TMVector> Stem() {
  return {{2, 0, 0}, {1.2, 0.4, 0.2}, {0.5, 0.5, 0.6}, {0.3, 0.4, 1.2}, {0.4, 0.3, 1.8}, {0.6, 0.2, 2.5}};
}

TEST(CurveShifts, ShiftFromMinimumXMovesByTheWeightsAndTheMinimumByDelta) {
  for (const double Delta : {0.0, 0.25, -0.4}) {
    TWiroCurve C;
    const auto P = Stem();
    Fill(C, P);
    ShiftFromMinimumX(C, 7 + Delta, 7);
    const int M = 3, N = 6;
    for (int I = 0; I < N; ++I) {
      double W = 0;
      if (I >= M && I <= N - 2) W = (P[I].Z - P[N - 1].Z) / (P[M].Z - P[N - 1].Z);
      if (I < M) W = (P[I].Y - P[0].Y) / (P[M].Y - P[0].Y);
      double X = P[I].X + Delta * W;
      if (I < M) X = std::max(X, P[M].X + Delta);
      EXPECT_NEAR(C.GetPoint(I)->X, X, 1e-12) << Delta << " point " << I;
    }
    EXPECT_NEAR(C.GetPoint(M)->X, P[M].X + Delta, 1e-15) << Delta;
    if (Delta == 0) ExpectSame(PointsOf(C), P, "Target = Reference");
  }
}

TEST(CurveShifts, ShiftAboveMovesThePointsAboveTheExtremeByHeight) {
  TWiroCurve C;
  const auto P = Stem();
  Fill(C, P);
  ShiftAboveMaximumX(C, 1, 0.5); // maximum X at point 0
  for (int I = 0; I < 6; ++I)
    EXPECT_NEAR(C.GetPoint(I)->X, P[I].X + 0.5 * (P[I].Z - P[0].Z) / (P[5].Z - P[0].Z), 1e-12) << I;
}

TEST(CurveShifts, ZeroExtentsLeaveTheCurveUnchanged) {
  // Each case divides by zero where the routine works as written; the curve must stay as it was
  // (no infinities written into it).
  const std::vector<TMVector> FlatTop = {{2, 0, 1}, {1, 0.4, 1}, {0.5, 0.5, 1}, {0.7, 0.4, 1}, {0.9, 0.3, 1}};
  const std::vector<TMVector> SameY = {{2, 0.5, 0}, {1, 0.5, 0.5}, {0.5, 0.5, 1}, {0.6, 0.4, 2}};
  struct Case {
    const char* Name;
    std::vector<TMVector> Points;
    void (*Act)(TWiroCurve&);
  } Cases[] = {
      {"Z_m - Z_last", FlatTop, [](TWiroCurve& C) { ShiftFromMinimumX(C, 1, 0); }},
      {"Y_m - Y_first", SameY, [](TWiroCurve& C) { ShiftFromMinimumX(C, 1, 0); }},
      {"Z_last - Z_m", FlatTop, [](TWiroCurve& C) { ShiftAboveMinimumX(C, 1, 0); }},
      {"OldHeight - c", Stem(), [](TWiroCurve& C) { StretchCurveAbove(C, 2, 3, 0.6); }},
      {"2e", {{0, 0, 0}, {0, 0, 0.5}, {0, 1, 1}, {0, 1.2, 2}}, [](TWiroCurve& C) { WidenCurve(C, 1, 3, 2); }},
      {"zero breadth", {{0, 1, 0}, {0, 1, 1}, {0, 1, 2}}, [](TWiroCurve& C) { WidenCurve(C, -1, 3, 2); }},
      {"empty", {}, [](TWiroCurve& C) { WidenCurve(C, -1, 3, 2), StretchCurveAbove(C, -1, 3, 2), ShiftFromMaximumX(C, 1, 0); }},
  };
  for (const Case& K : Cases) {
    TWiroCurve C;
    Fill(C, K.Points);
    K.Act(C);
    ExpectSame(PointsOf(C), K.Points, K.Name);
  }
}

TEST(CurveShifts, WidenScalesBelowTheIndexAndShiftsFromIt) {
  for (const int Index : {3, 5}) {
    TWiroCurve C;
    const auto P = Bilge();
    Fill(C, P);
    WidenCurve(C, Index, 5, 4.5);
    const double E = P[Index].Y, S = 0.25;
    for (int I = 0; I < C.Count(); ++I) {
      const double Y = I < Index ? P[I].Y * (E + S) / E : P[I].Y + S;
      EXPECT_NEAR(C.GetPoint(I)->Y, Y, 1e-12) << Index << " point " << I;
    }
    // The side moves out by half the change in breadth, the centre line stays.
    EXPECT_NEAR(C.GetPoint(C.Count() - 1)->Y - P.back().Y, 0.25, 1e-12);
    EXPECT_EQ(C.GetPoint(0)->Y, 0);
  }
}

TEST(CurveShifts, StretchTakesAPointAtTheOldHeightToTheNewHeight) {
  for (const double NewHeight : {3.5, 2.0}) {
    TWiroCurve C;
    const auto P = Bilge();
    Fill(C, P);
    C.GetPoint(9)->Z = 2.7;
    StretchCurveAbove(C, 4, NewHeight, 2.7);
    EXPECT_NEAR(C.GetPoint(9)->Z, NewHeight, 1e-12);
    for (int I = 0; I <= 4; ++I) EXPECT_EQ(C.GetPoint(I)->Z, P[I].Z) << I;
    const double Cz = P[4].Z;
    for (int I = 5; I < 10; ++I)
      EXPECT_NEAR(C.GetPoint(I)->Z, Cz + (P[I].Z - Cz) * (NewHeight - Cz) / (2.7 - Cz), 1e-12) << I;
  }
}

// ---------------------------------------------------------------------------------------------
// Distances and the control curves built from a flat and an end curve

TEST(AverageDistance, MeanOfEqualIndexDistancesAndDifferentCountsRaise) {
  TWiroCurve A, B, C;
  Fill(A, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  Fill(B, {{0, 3, 4}, {1, 0, 2}, {2, 0, 0}});
  EXPECT_NEAR(AverageDistanceBetweenPoints(A, B), (5.0 + 2.0 + 0.0) / 3, 1e-15);
  Fill(C, {{0, 0, 0}});
  try {
    AverageDistanceBetweenPoints(A, C);
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "WiroFunctions.AverageDistanceBetweenPoints - Curves have different numbers of points");
  }
}

TEST(FlatTangentControl, ControlPointsLieHalfwayToTheOffset) {
  // Flat at X = 0, end curve at X = 2, 50 percent: end offset 1, start offset 0.5. Along Y the
  // inner points take the start offset; along Z the end offset.
  struct Case {
    std::vector<TMVector> Flat;
    double Inner;
  } Cases[] = {{{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}}, 0.5},
               {{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}}, 1.0}};
  for (const Case& K : Cases) {
    TWiroCurve Flat, End, Control;
    Fill(Flat, K.Flat);
    for (const TMVector& P : K.Flat) End.Add(P.X + 2, P.Y, P.Z);
    MakeFlatTangentControl({1, 0, 0}, Flat, End, Control, 50);
    ASSERT_EQ(Control.Count(), 4);
    EXPECT_NEAR(Control.GetPoint(0)->X, 0.25, 1e-9);
    EXPECT_NEAR(Control.GetPoint(1)->X, K.Inner / 2, 1e-9);
    EXPECT_NEAR(Control.GetPoint(2)->X, K.Inner / 2, 1e-9);
    EXPECT_NEAR(Control.GetPoint(3)->X, 0.5, 1e-9);
    for (int I = 0; I < 4; ++I) {
      EXPECT_EQ(Control.GetPoint(I)->Y, K.Flat[I].Y);
      EXPECT_EQ(Control.GetPoint(I)->Z, K.Flat[I].Z);
      EXPECT_EQ(Flat.GetPoint(I)->R, 1);
    }
    EXPECT_EQ(Control.SurfaceOperation(), soTangent);
  }
}

TEST(FlatTangentControl, NoPointAtAGirthRaisesAndLeavesTheControlCurve) {
  TWiroCurve Flat, End, Control;
  Fill(Flat, {{0, 0, 0}, {0, std::numeric_limits<double>::quiet_NaN(), 0}, {0, 2, 0}});
  Fill(End, {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}});
  Fill(Control, {{5, 5, 5}});
  try {
    MakeFlatTangentControl({1, 0, 0}, Flat, End, Control, 50);
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "No Point Obtained while offseting curve");
  }
  ExpectSame(PointsOf(Control), {{5, 5, 5}}, "control");
}

TEST(VolumeControl, PointsLieOnTheFlatToEndChordAndXFollowsTheWeight) {
  // Curves without flats: fixed ends, the blend over the whole girth.
  for (const double Value : {0.3, 0.7}) {
    TWiroCurve Flat, End, Control;
    const auto F = Arc(6, 2, 0);
    const auto E = Arc(6, 1.5, 3);
    Fill(Flat, F);
    Fill(End, E);
    MakeVolumeControl(Flat, End, Control, Value);
    ASSERT_EQ(Control.Count(), 6);
    for (int I = 0; I < 6; ++I) {
      const TRPoint& P = *Control.GetPoint(I);
      const double DY = E[I].Y - F[I].Y, DZ = E[I].Z - F[I].Z, DX = E[I].X - F[I].X;
      // Y and Z at one parameter u = (1 - w) / 2 of the chord from the flat to the end.
      const double Mid = (F[I].Z + E[I].Z) / 2;
      const double W = std::fabs(DZ) > 1e-12 ? 2 * (Mid - P.Z) / DZ : 0;
      if (std::fabs(DY) > 1e-12) {
        EXPECT_NEAR((F[I].Y + E[I].Y) / 2 - DY * W / 2, P.Y, 1e-9) << I;
      }
      EXPECT_NEAR(P.X, (F[I].X + E[I].X) / 2 + DY * DY * W / (2 * DX), 1e-9) << I;
      EXPECT_LE(std::fabs(W), 1 + 1e-9) << I;
    }
  }
}

TEST(VolumeControl, ZeroDivisorsLeaveTheControlCurveUnchanged) {
  // Ends at the same X (dX = 0), and a blend region whose midpoints all coincide (girth 0).
  std::vector<TMVector> Mirrored;
  for (const TMVector& P : Arc(5, 2, 0)) Mirrored.push_back({2, -P.Y, -P.Z});
  struct Case {
    const char* Name;
    std::vector<TMVector> Flat, End;
  } Cases[] = {{"dX = 0", Arc(5, 2, 0), Arc(5, 1.5, 0)}, {"girth 0", Arc(5, 2, 0), Mirrored}};
  for (const Case& K : Cases) {
    TWiroCurve Flat, End, Control;
    Fill(Flat, K.Flat);
    Fill(End, K.End);
    Fill(Control, {{1, 1, 1}, {2, 2, 2}});
    MakeVolumeControl(Flat, End, Control, 0.5);
    ExpectSame(PointsOf(Control), {{1, 1, 1}, {2, 2, 2}}, K.Name);
  }
}

TEST(VolumeControl, BlendEndsFollowTheFlatRunsOnTheEndCurve) {
  // The flat's bottom (points 0..2) and side (6..9) planes; the end curve shares them.
  TWiroCurve Flat, End;
  Fill(Flat, Bilge());
  Fill(End, Bilge());
  for (int I = 0; I < End.Count(); ++I) End.GetPoint(I)->X = 4;
  TWeightBlend Blend;
  int S = -1, E = -1;
  SetVolumeBlendEnds(Blend, Flat, End, 0.5, S, E);
  EXPECT_EQ(S, 1); // bottom run 0..2 on the end curve: k = 2, s = k - 1
  EXPECT_EQ(E, 7); // side run from m = 6: e = m + 1
  // A wavy flat without runs gives fixed ends over the whole curve.
  TWiroCurve Wavy, WEnd;
  Fill(Wavy, Arc(6));
  Fill(WEnd, Arc(6, 1.5, 3));
  SetVolumeBlendEnds(Blend, Wavy, WEnd, 0.5, S, E);
  EXPECT_EQ(S, 0);
  EXPECT_EQ(E, 5);
}

} // namespace wiro_function_tests
} // namespace hulvane
