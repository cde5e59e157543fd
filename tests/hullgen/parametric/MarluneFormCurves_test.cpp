// The yacht-hull generator's longitudinal form curves measured from outside: the profile sampled
// where it crosses the aft end of the waterline, the sheer line's largest half-breadth found by
// fine sampling, the waterline's coefficient and centre of flotation integrated from the curve
// itself, the diagonals' defining points against their offset geometry, and the least-squares
// parabola against a parabola written out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "MarluneFixtures.h"
#include "foundation/TestSupport.h"
#include "hullgen/parametric/MarluneFormCurves.h"
#include "kernel/BSpline.h"

namespace hulvane {
namespace {

using namespace marlune_testing;

struct THullInputs {
  const char* Name;
  double Loa, Lwl, Fwd, Tc, FreeBow, ForeFoot, BowCurvature, FreeAft;
};

const THullInputs Hulls[] = {
    {"defaults", 12, 10, 0.9, 0.57, 1.5, 0.2, 0, 1.3},
    {"long overhangs", 14, 10.5, 1.8, 0.65, 1.7, 0.4, 10, 1.4},
    {"short and deep", 9, 8, 0.5, 0.8, 1.6, 0.1, -5, 1.2},
};

template <class TCurve>
void SetMainDimensions(TCurve& C, const THullInputs& H) {
  C.SetLoa(H.Loa);
  C.SetLwl(H.Lwl);
  C.SetFwdOverhang(H.Fwd);
  C.SetTc(H.Tc);
}

TEST(MarluneFindValue, LastEvaluationIsAtTheResult) {
  // The curves keep the state of their last evaluation, so it must be the result's, also where
  // the target is out of reach and the better end is the first one.
  const struct {
    double Target, Result;
  } Cases[] = {{-1, 0}, {2, 1}, {0.3, 0.3}, {1, 1}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Target);
    double Last = -99;
    const double X = MarluneFindValue(fvoGuardBrackets | fvoFinalEvaluation, 0, 1, C.Target, [&](double V) {
      Last = V;
      return V;
    });
    EXPECT_NEAR(X, C.Result, 1e-4);
    EXPECT_EQ(Last, X);
  }
  // Without the final evaluation an out-of-reach first end is returned as it is.
  double Last = -99;
  EXPECT_EQ(MarluneFindValue(fvoGuardBrackets, 0, 1, -1, [&](double V) { return Last = V; }), 0);
  EXPECT_EQ(Last, 1);
}

TEST(MarluneProfile, PassesThroughTheWaterlineAtItsAftEnd) {
  for (const THullInputs& H : Hulls) {
    SCOPED_TRACE(H.Name);
    TProfile P;
    SetMainDimensions(P, H);
    P.SetFreeBow(H.FreeBow);
    P.SetForeFoot(H.ForeFoot);
    P.SetBowCurvature(H.BowCurvature);
    P.SetFreeAft(H.FreeAft);
    P.Update();
    const std::vector<TMVector> S = SampleCurve(P.Curve(), 4000);
    const double A = H.Loa - (H.Lwl + H.Fwd);
    EXPECT_NEAR(ZAtX(S, A), H.Tc, 2e-4);
    // The transom bottom sits at the solved height on X = 0, the stem head at the freeboard.
    EXPECT_NEAR(S.front().X, 0, 1e-9);
    EXPECT_NEAR(S.front().Z, H.Tc + P.TransomHeight(), 1e-9);
    EXPECT_NEAR(S.back().X, H.Loa, 1e-9);
    EXPECT_NEAR(S.back().Z, H.Tc + H.FreeBow, 1e-9);
    // The keel's lowest point is on Z = 0 amidships of the waterline.
    double MinZ = 1e9;
    for (const TMVector& Q : S)
      MinZ = std::min(MinZ, Q.Z);
    EXPECT_NEAR(MinZ, 0, 1e-9);
    EXPECT_NEAR(P.GetPosition(0).Z, H.Tc, 2e-4);
  }
}

struct TSheerCase {
  const char* Name;
  double BMax, BTransom, TransomHeight;
};

TEST(MarluneSheerLine, ReachesHalfTheMaximumBeam) {
  const TSheerCase Cases[] = {{"defaults", 3.25, 2, 0.2}, {"wide", 4, 2.5, 0.1}, {"narrow transom", 2.8, 1.2, 0.3}};
  for (const TSheerCase& C : Cases)
    for (const THullInputs& H : Hulls) {
      SCOPED_TRACE(std::string(C.Name) + " / " + H.Name);
      TSheerLine S;
      SetMainDimensions(S, H);
      S.SetFreeAft(H.FreeAft);
      S.SetFreeMid(H.FreeAft + 0.05);
      S.SetFreeBow(H.FreeBow);
      S.SetBMax(C.BMax);
      S.SetBTransom(C.BTransom);
      S.SetTransomHeight(C.TransomHeight);
      S.SetTransomAngle(10);
      S.Update();
      const std::vector<TMVector> Samples = SampleCurve(S.Curve(), 6000);
      EXPECT_NEAR(MaxY(Samples), C.BMax / 2, 2e-4);
      EXPECT_NEAR(Samples.front().Y, C.BTransom / 2, 1e-9);
      EXPECT_NEAR(Samples.back().Y, 0, 1e-9);
      EXPECT_NEAR(Samples.back().Z, H.Tc + H.FreeBow, 1e-9);
      EXPECT_EQ(S.BMax(), C.BMax);
    }
}

TEST(MarluneSheerLine, BeamNoWiderThanTheTransomBecomesTheTransomBeam) {
  const THullInputs& H = Hulls[0];
  for (double BMax : {2.5, 2.0}) {
    TSheerLine S;
    SetMainDimensions(S, H);
    S.SetFreeAft(1.3);
    S.SetFreeMid(1.35);
    S.SetFreeBow(1.5);
    S.SetBTransom(2.5);
    S.SetBMax(BMax);
    S.SetTransomAngle(20);
    S.Update();
    EXPECT_EQ(S.BMax(), 2.5);
    EXPECT_EQ(S.Curve().GetPoint(1)->Y, 1.25);
  }
}

TEST(MarluneSheerLine, TransomRunLongerThanTheOverhangSteepensTheTransom) {
  // Aft overhang 0.3; a 30 degree transom over 1.1 of height would run 0.635.
  TSheerLine S;
  S.SetLoa(11.2);
  S.SetLwl(10);
  S.SetFwdOverhang(0.9);
  S.SetTc(0.57);
  S.SetFreeAft(1.3);
  S.SetFreeMid(1.35);
  S.SetFreeBow(1.5);
  S.SetBMax(3.25);
  S.SetBTransom(2);
  S.SetTransomHeight(0.2);
  S.SetTransomAngle(30);
  S.Update();
  EXPECT_NEAR(std::tan(S.TransomAngle() * std::numbers::pi / 180) * (1.3 - 0.2), 0.3, 1e-12);
  EXPECT_NEAR(S.Curve().GetPoint(0)->X, 0.3 - 0.0001, 1e-12);
  // A run that fits keeps the angle.
  S.SetLoa(12);
  S.SetTransomAngle(30);
  S.Update();
  EXPECT_EQ(S.TransomAngle(), 30);
}

TEST(MarluneWaterline, LcfIsKeptBetweenAQuarterAndThreeQuarters) {
  const struct {
    double Set, Stored;
  } Cases[] = {{10, 25}, {90, 75}, {25, 25}, {75, 75}, {55, 55}, {-3, 25}};
  for (const auto& C : Cases) {
    TWaterline W;
    W.SetLcf(C.Set);
    EXPECT_EQ(W.Lcf(), C.Stored) << C.Set;
  }
}

TEST(MarluneWaterline, ReachesItsCoefficientAndCentreOfFlotation) {
  const struct {
    double Bwl, Cwp, Lcf;
  } Cases[] = {{3.17, 0.73, 55}, {3.0, 0.68, 52}, {3.4, 0.76, 58}};
  for (const auto& C : Cases)
    for (const THullInputs& H : Hulls) {
      SCOPED_TRACE(H.Name);
      TWaterline W;
      SetMainDimensions(W, H);
      W.SetBwl(C.Bwl);
      W.SetCwp(C.Cwp);
      W.SetLcf(C.Lcf);
      W.Update();
      // The half waterplane integrated along the curve itself (trapezoids over fine samples).
      const std::vector<TMVector> S = SampleCurve(W.Curve(), 8000);
      double Area = 0, Moment = 0;
      for (size_t I = 1; I < S.size(); ++I) {
        const double DX = S[I].X - S[I - 1].X, Y = (S[I].Y + S[I - 1].Y) / 2, X = (S[I].X + S[I - 1].X) / 2;
        Area += Y * DX;
        Moment += Y * DX * X;
      }
      const double A = H.Loa - (H.Lwl + H.Fwd);
      // The solver meets its targets on the 21-station Simpson sums; the curve's own integral
      // differs from those by the rule's error only.
      EXPECT_NEAR(W.CalculatedCwp(), C.Cwp, 1e-4);
      EXPECT_NEAR(W.CalculatedLcf(), C.Lcf / 100, 1e-3);
      EXPECT_NEAR(Area / (H.Lwl * C.Bwl / 2), C.Cwp, 6e-3);
      EXPECT_NEAR(1 - (Moment / Area - A) / H.Lwl, C.Lcf / 100, 3e-3);
      // The waterline ends on the centre plane at both ends of the waterline.
      EXPECT_NEAR(S.front().X, A, 1e-9);
      EXPECT_NEAR(S.back().X, H.Loa - H.Fwd, 1e-9);
      EXPECT_NEAR(S.front().Y, 0, 1e-12);
      EXPECT_NEAR(S.back().Y, 0, 1e-12);
    }
}

// A diagonal of the default hull at 45 degrees from Z = 0.57 with its bow point at X = 11.1.
std::unique_ptr<TDiagonal> DefaultDiagonal() {
  auto D = std::make_unique<TDiagonal>(0, 0.7853981852531433);
  D->SetLoa(12);
  D->SetLwl(10);
  D->SetFwdOverhang(0.9);
  D->SetBaseZ(0.57);
  D->SetBowX(11.1);
  return D;
}

TEST(MarluneDiagonal, FitsThroughItsDefiningPoints) {
  std::unique_ptr<TDiagonal> D = DefaultDiagonal();
  ASSERT_EQ(D->Points().Count(), 1);
  EXPECT_EQ(D->Points().GetPoint(0)->X, 11.1);
  EXPECT_EQ(D->Points().GetPoint(0)->Z, 0.57);

  D->SetOffset(0, 0.3);
  ExpectMessage("TDiagonal.DoUpdate - Fitting of diagonal attempted with less than three points",
                                  [&] { D->Update(); });

  D->SetOffset(10, 1.2);
  D->Update();
  EXPECT_EQ(D->Curve().Order(), 3);
  D->SetOffset(5, 0.9);
  D->Update();
  EXPECT_EQ(D->Curve().Order(), 4);
  EXPECT_EQ(D->Points().Count(), 4);

  // Each defining point lies at its offset along the diagonal's line, and the fitted curve
  // passes through it.
  const struct {
    int Station;
    double Offset;
  } Points[] = {{0, 0.3}, {5, 0.9}, {10, 1.2}};
  const std::vector<TMVector> S = SampleCurve(D->Curve(), 4000);
  for (const auto& P : Points) {
    const TMVector Q = D->GetPosition(P.Station);
    EXPECT_NEAR(Q.Y, P.Offset * std::sin(D->Angle()), 1e-12);
    EXPECT_NEAR(Q.Z, 0.57 - P.Offset * std::cos(D->Angle()), 1e-12);
    EXPECT_EQ(D->GetOffset(P.Station), P.Offset);
    EXPECT_NEAR(ZAtX(S, Q.X), Q.Z, 1e-4);
  }
  // A station without a defining point reads its offset off the fitted curve.
  const TMVector Q7 = D->GetPosition(7);
  EXPECT_NEAR(D->GetOffset(7), std::hypot(Q7.Y, Q7.Z - 0.57), 1e-8);
  EXPECT_NEAR(Q7.Y / (0.57 - Q7.Z), std::tan(D->Angle()), 2e-3);
}

TEST(MarluneDiagonal, ReplacingAndClearingDefiningPoints) {
  std::unique_ptr<TDiagonal> D = DefaultDiagonal();
  for (int Station : {0, 5, 10, 15})
    D->SetOffset(Station, 0.5);
  ASSERT_EQ(D->Points().Count(), 5);
  D->SetOffset(5, 0.8);
  EXPECT_EQ(D->Points().Count(), 5);
  EXPECT_EQ(D->GetOffset(5), 0.8);
  // The defining points stay sorted by X with the bow point last.
  for (int I = 1; I < D->Points().Count(); ++I)
    EXPECT_LT(D->Points().GetPoint(I - 1)->X, D->Points().GetPoint(I)->X);

  D->ClearQuarters();
  EXPECT_EQ(D->Points().Count(), 3);
  EXPECT_EQ(D->IndexOfStation(5), -1);
  EXPECT_EQ(D->IndexOfStation(15), -1);
  EXPECT_GE(D->IndexOfStation(10), 0);

  // A station at the bow's own X (station 20 of the first diagonal) gets a point of its own; the
  // bow point stays last and is never taken for a station's.
  D->SetOffset(20, 0.1);
  ASSERT_EQ(D->Points().Count(), 4);
  EXPECT_EQ(D->Points().Last()->X, 11.1);
  EXPECT_EQ(D->Points().Last()->Z, 0.57);
  EXPECT_EQ(D->IndexOfStation(20), 2);

  D->ClearAll();
  ASSERT_EQ(D->Points().Count(), 1);
  EXPECT_EQ(D->Points().GetPoint(0)->X, 11.1);
  // Moving the base moves the bow point.
  D->SetBaseZ(0.8);
  EXPECT_EQ(D->Points().GetPoint(0)->Z, 0.8);
  const TMVectorLine L = D->Line(4);
  EXPECT_NEAR(L.Base.X, 1.1 + 4 * 0.5, 1e-12);
  EXPECT_EQ(L.Base.Z, 0.8);
  EXPECT_NEAR(L.Direction.Y, std::sin(D->Angle()), 1e-15);
  EXPECT_NEAR(L.Direction.Z, -std::cos(D->Angle()), 1e-15);
}

TEST(MarluneDiagonalLeastSquares, RecoversAParabolaAndCutsAPlane) {
  auto Y = [](double X) { return 0.1 * X * X + 0.2 * X + 0.3; };
  auto Z = [](double X) { return -0.05 * X * X + X + 1; };
  TDiagonalLeastSquares Fit;
  for (int I = 0; I <= 10; ++I)
    Fit.Add({double(I), Y(I), Z(I)});
  EXPECT_EQ(Fit.n, 11);
  Fit.Solve();
  EXPECT_NEAR(Fit.Ay, 0.1, 1e-9);
  EXPECT_NEAR(Fit.By, 0.2, 1e-9);
  EXPECT_NEAR(Fit.Cy, 0.3, 1e-9);
  EXPECT_NEAR(Fit.Az, -0.05, 1e-9);
  EXPECT_NEAR(Fit.Bz, 1, 1e-9);
  EXPECT_NEAR(Fit.Cz, 1, 1e-9);

  // Z = 3 is reached at x = 10 (1 - sqrt(0.6)) and at 10 (1 + sqrt(0.6)): the nearer root wins.
  const TMVector P = Fit.F({{0, 0, 1}, 3});
  EXPECT_NEAR(P.X, 10 * (1 - std::sqrt(0.6)), 1e-8);
  EXPECT_NEAR(P.Y, Y(P.X), 1e-8);
  EXPECT_NEAR(P.Z, 3, 1e-8);
  // An inclined plane: the point found lies on it and on the parabola.
  const TMPlane Inclined{{0.6, 0, 0.8}, 2.0};
  const TMVector Q = Fit.F(Inclined);
  EXPECT_NEAR(0.6 * Q.X + 0.8 * Q.Z, 2.0, 1e-8);
  EXPECT_NEAR(Q.Z, Z(Q.X), 1e-8);

  ExpectMessage("TDiagonalLeastSquares.F - Quadratic Diagonal Equation has no roots",
                                  [&] { Fit.F({{0, 0, 1}, 10}); });
  // A plane across X leaves no quadratic term to solve: a failure, not a division by zero.
  EXPECT_THROW(Fit.F({{1, 0, 0}, 2}), Exception);
  // A fit that is straight to rounding still finds the near crossing.
  TDiagonalLeastSquares Straight;
  for (int I = 0; I <= 10; ++I)
    Straight.Add({double(I), double(I), 2.0 * I + 1});
  try {
    const TMVector R = Straight.F({{0, 0, 1}, 3});
    EXPECT_NEAR(R.X, 1, 1e-6);
    EXPECT_NEAR(R.Y, 1, 1e-6);
    EXPECT_NEAR(R.Z, 3, 1e-6);
  } catch (const Exception&) {
    // Rounding that leaves the quadratic term exactly zero fails the same way as above.
  }
  Straight.Clear();
  EXPECT_EQ(Straight.n, 0);
  EXPECT_EQ(Straight.Ex4, 0);
}

} // namespace
} // namespace hulvane
