#include "hydrostatics/HydrostaticsBalance.h"

#include "BalanceReference.h"
#include "FloatingBodies.h"
#include "foundation/Console.h"
#include "foundation/TestSupport.h"
#include "foundation/ValueLists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

using namespace hulvane;
using namespace hulvane::hydrotest;

namespace {



THydrostaticsSummary At(const TMVector& Bc, const TMVector& G, const TMVector& N) {
  THydrostaticsSummary s;
  s.X = Bc.X;
  s.Y = Bc.Y;
  s.Z = Bc.Z;
  s.XG = G.X;
  s.YG = G.Y;
  s.ZG = G.Z;
  s.Waterplane.Normal = N;
  return s;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Sinkage at a fixed attitude

TEST(QuickFloat, SinksABoxToItsDraught) {
  TSectionBody box = MakeBox(L, B, D);
  TMPlane plane = WaterplaneAtDraught(5);
  const THydrostaticsSummary r = FloatAtDisplacement(box, plane, BoxDisplacement);
  EXPECT_FALSE(r.Sunk);
  EXPECT_NEAR(plane.Offset, T, 1e-4);
  EXPECT_EQ(r.Waterplane.Offset, plane.Offset);
  EXPECT_NEAR(r.Volume, L * B * T, 0.01);
  EXPECT_NEAR(r.Displacement, BoxDisplacement, 0.01);

  // A heeled plane keeps its normal.
  TMPlane heeled = WaterplaneFromHeelAndTrim(0, 10 * Deg, 0, 0);
  const THydrostaticsSummary h = FloatAtDisplacement(box, heeled, BoxDisplacement);
  EXPECT_NEAR(heeled.Normal.Y, std::sin(10 * Deg), 1e-15);
  EXPECT_NEAR(h.Volume, L * B * T, 0.01);
}

TEST(QuickFloat, ImpossibleVolumesSinkWithTheZeroPlane) {
  TSectionBody box = MakeBox(L, B, D);
  const double whole = 1.025 * L * B * D;
  for (double displacement : {-1.0, whole * 1.01, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(displacement);
    TMPlane plane = WaterplaneAtDraught(1);
    const THydrostaticsSummary r = FloatAtDisplacement(box, plane, displacement);
    EXPECT_TRUE(r.Sunk);
    EXPECT_EQ(plane.Normal.X, 0);
    EXPECT_EQ(plane.Normal.Y, 0);
    EXPECT_EQ(plane.Normal.Z, 0);
    EXPECT_EQ(plane.Offset, 0);
    EXPECT_EQ(r.Volume, 0);
  }
  // All but a sliver of the body still floats.
  TMPlane plane = WaterplaneAtDraught(1);
  EXPECT_FALSE(FloatAtDisplacement(box, plane, whole * (1 - 1e-6)).Sunk);
  EXPECT_NEAR(plane.Offset, D, 2 * WaterplaneTolerance()); // points this near the plane lie on it
}

// ---------------------------------------------------------------------------------------------
// Levers

TEST(BalanceLevers, RightingLeverIsPositiveTowardTheRightingSide) {
  const double phi = 20 * Deg;
  const TMVector n{0, std::sin(phi), std::cos(phi)};
  // Heeled this way the water is deeper at negative Y: B moves there.
  const THydrostaticsSummary righting = At({10, -0.5, 1}, {10, 0, 1.5}, n);
  const THydrostaticsSummary capsizing = At({10, 0.5, 1}, {10, 0, 1.5}, n);
  // Foot of G on the buoyancy line: GZ = |(B - G) x n| for a line through B along n.
  const TMVector bg{0, -0.5, -0.5};
  const double expected = std::fabs(bg.Y * n.Z - bg.Z * n.Y);
  EXPECT_NEAR(RightingLever(righting), expected, 1e-12);
  EXPECT_NEAR(RightingLever(capsizing), -std::fabs(0.5 * n.Z - (-0.5) * n.Y), 1e-12);
  // G on the buoyancy line.
  EXPECT_EQ(RightingLever(At({10, 0, 1}, {10, 0, 3}, {0, 0, 1})), 0);
}

TEST(BalanceLevers, AxesOfTheBalance) {
  // Upright: axis 1 measures along -Y, axis 2 along -X (aft), axis 3 the distance to the
  // vertical line through G.
  const THydrostaticsSummary s = At({9, 0.3, 1}, {10, 0, 2}, {0, 0, 1});
  EXPECT_NEAR(BalanceLever(s, 1), -0.3, 1e-15);
  EXPECT_NEAR(BalanceLever(s, 2), 1, 1e-15);
  EXPECT_NEAR(BalanceLever(s, 3), std::hypot(1, 0.3), 1e-15);
  EXPECT_EQ(BalanceLever(s, 0), 0);
  EXPECT_EQ(BalanceLever(s, 4), 0);
  // A normal pointing down gives the same longitudinal lever.
  THydrostaticsSummary down = s;
  down.Waterplane.Normal = {0, 0, -1};
  EXPECT_NEAR(BalanceLever(down, 2), 1, 1e-15);
  // The zero plane of a sunk body has no directions.
  THydrostaticsSummary sunk = s;
  sunk.Waterplane.Normal = {0, 0, 0};
  EXPECT_EQ(BalanceLever(sunk, 1), 0);
  EXPECT_EQ(BalanceLever(sunk, 2), 0);
}

TEST(BalanceLevers, MetacentricHeightsAlongTheNormal) {
  THydrostaticsSummary s = At({10, 0, 1}, {10, 0, 3}, {0, 0, 2}); // the normal need not be unit
  s.BMT = 2.5;
  s.BML = 10;
  UpdateMetacentricHeights(s);
  EXPECT_NEAR(s.GMT, 0.5, 1e-15);
  EXPECT_NEAR(s.GML, 8, 1e-15);
}

TEST(BalanceLevers, AddedWeightAtTheWeightedMean) {
  const TLoadingConditionSummary load{100, 10, 0, 2, 5};
  const TLoadingConditionSummary same = AddWeight(load, {});
  EXPECT_EQ(same.Weight, 100);
  EXPECT_EQ(same.X, 10);
  const TLoadingConditionSummary flooded = AddWeight(load, {50, 4, 3, 1});
  EXPECT_EQ(flooded.Weight, 150);
  EXPECT_NEAR(flooded.X, 8, 1e-12);
  EXPECT_NEAR(flooded.Y, 1, 1e-12);
  EXPECT_NEAR(flooded.Z, 5.0 / 3, 1e-12);
  EXPECT_EQ(flooded.FreeSurfaceMoment, 5);
  // Weights that cancel keep the load's centre instead of dividing by zero.
  const TLoadingConditionSummary cancelled = AddWeight(load, {-100, 4, 3, 1});
  EXPECT_EQ(cancelled.Weight, 0);
  EXPECT_EQ(cancelled.X, 10);
  EXPECT_EQ(cancelled.Z, 2);
}

TEST(BalanceLevers, AreasUnderTheCurveFromTheEquilibrium) {
  THydrostaticsData data;
  const double gz[] = {-0.3, -0.1, 0.1, 0.3, 0.4};
  for (int i = 0; i < 5; ++i) {
    THydrostaticsSummary s;
    s.Heel = (i - 1) * 10 * Deg;
    s.GZLever = gz[i];
    data.Add(s);
  }
  CalculateGZAreas(data);
  const double e = 5 * Deg, h = 10 * Deg;
  const double a1 = -0.1 / 2 * (0 - e);
  const double a2 = 0.1 / 2 * (h - e);
  const double a3 = a2 + h * (0.1 + 0.3) / 2;
  const double a4 = a3 + h * (0.3 + 0.4) / 2;
  const double a0 = a1 + (-h) * (-0.3 - 0.1) / 2;
  const double expected[] = {a0, a1, a2, a3, a4};
  for (int i = 0; i < 5; ++i)
    EXPECT_NEAR(data.GetHydrostatics(i).GZArea, expected[i], 1e-15) << i;

  // No equilibrium: nothing changes.
  THydrostaticsData positive;
  for (double heel : {5.0, 10.0}) {
    THydrostaticsSummary s;
    s.Heel = heel * Deg;
    s.GZLever = 0.2;
    s.GZArea = 7;
    positive.Add(s);
  }
  CalculateGZAreas(positive);
  EXPECT_EQ(positive.First().GZArea, 7);
}

// ---------------------------------------------------------------------------------------------
// Free floating

TEST(HydrostaticsBalance, UprightBoxWithGOnTheCentrelineFloatsUpright) {
  TSectionBody box = MakeBox(L, B, D);
  const THydrostaticsSummary r =
      FloatWithCentreOfGravity(box, {L / 2, 0, 1.5}, {baHeel}, BoxDisplacement);
  EXPECT_FALSE(r.Sunk);
  EXPECT_NEAR(r.Heel, 0, 1e-4);
  EXPECT_NEAR(RightingLever(r), 0, 1e-6);
  EXPECT_NEAR(r.Volume, L * B * T, 0.01);
  EXPECT_NEAR(r.Waterplane.Offset, T, 1e-3);
  EXPECT_EQ(r.Weight, BoxDisplacement);
  EXPECT_EQ(r.ZG, 1.5);
  // GMT from G: KB + BMT - KG.
  EXPECT_NEAR(r.GMT, T / 2 + B * B / (12 * T) - 1.5, 1e-3);
}

TEST(HydrostaticsBalance, FreeFloatingBoxTrimsToPutBUnderG) {
  TSectionBody box = MakeBox(L, B, D);
  THydrostaticsBalance balance;
  balance.SetHull(&box);
  balance.SetDisplacement(BoxDisplacement);
  balance.SetCentreOfGravity({L / 2 + 1, 0, 1});
  balance.SetBalanceAxes({baHeel, baTrim});
  THydrostaticsSummary r = balance.Calculate();
  // G lies on the line of buoyancy.
  EXPECT_LT(BalanceLever(r, 3), 1e-5 * L);
  EXPECT_NEAR(BalanceLever(r, 2), 0, 1e-5 * L);
  EXPECT_NEAR(r.Heel, 0, 1e-6);
  // The closed form of the wall-sided box: the waterplane z = T + b (x - L/2) puts B at
  // x = L/2 + b L^2 / 12T, z = T/2 + b^2 L^2 / 24T, and G on the normal (-b, 0, 1) through B
  // gives b (L^2 / 12T + zB - zG) = xG - L/2; solved by fixed-point iteration.
  double b = 0;
  for (int k = 0; k < 100; ++k)
    b = 1 / (L * L / (12 * T) + T / 2 + b * b * L * L / (24 * T) - 1);
  EXPECT_NEAR(r.TrimAngle, -std::atan(b), 1e-5);
  EXPECT_TRUE(balance.BalanceAxes() == TBalanceAxes({baHeel, baTrim}));
  // G forward of midships: down by the bow, a negative trim angle in the balance's convention.
  EXPECT_LT(r.TrimAngle, -0.01);
  EXPECT_NEAR(balance.FixedTrim(), r.TrimAngle, 1e-12);
  EXPECT_NEAR(balance.FixedHeel(), r.Heel, 1e-12);
  // The longitudinal metacentric height is measured from G, and the moment to change trim
  // follows from it.
  const TMVector n = NormaliseVector(r.Waterplane.Normal);
  const double bg = (r.XG - r.X) * n.X + (r.YG - r.Y) * n.Y + (r.ZG - r.Z) * n.Z;
  EXPECT_NEAR(r.GML, r.BML - bg, 1e-9);
  EXPECT_NEAR(r.KML - r.GML, r.ZG, 0.05);
  EXPECT_NEAR(r.Mct, r.Displacement * r.GML / (r.Lwl * 100), 1e-9);
  SetReferenceAttitude(r, 0, L / 2, L);
  EXPECT_GT(r.Trim, 0.5); // by the bow
  EXPECT_NEAR(r.Draught, T, 0.01);
}

// Free in heel and trim, the search stopped at the rule's 0.01 m between G and the line of
// buoyancy, which left the heel of this box 0.7 degrees off (11.762 against 11.093). It now goes
// on to 1e-6 of the length, and heel and trim are those of the closed form.
TEST(HydrostaticsBalance, FreeFloatingBoxHeelsAndTrimsAsTheClosedFormSays) {
  TSectionBody box = MakeBox(L, B, D, 21);
  const TMVector G{9, -0.1, 1.2};
  const THydrostaticsSummary r = FloatWithCentreOfGravity(box, G, {baHeel, baTrim}, BoxDisplacement);
  // The waterplane z = T + a y + b (x - L/2) of a wall-sided box puts B at x = L/2 + b L^2 / 12T,
  // y = a B^2 / 12T, z = T/2 + (a^2 B^2 + b^2 L^2) / 24T; G lies on the normal (-b, -a, 1) through
  // B when b (L^2 / 12T + zB - zG) = xG - L/2 and a (B^2 / 12T + zB - zG) = yG.
  double a = 0, b = 0;
  for (int k = 0; k < 200; ++k) {
    const double Rise = T / 2 + (a * a * B * B + b * b * L * L) / (24 * T) - G.Z;
    b = (G.X - L / 2) / (L * L / (12 * T) + Rise);
    a = G.Y / (B * B / (12 * T) + Rise);
  }
  const TMVector n = NormaliseVector({-b, -a, 1});
  const TMVector m = NormaliseVector(r.Waterplane.Normal);
  EXPECT_NEAR(m.X, n.X, 2e-6);
  EXPECT_NEAR(m.Y, n.Y, 2e-6);
  EXPECT_NEAR(m.Z, n.Z, 2e-6);
  EXPECT_NEAR(r.Heel / Deg, 11.093, 0.001);
  EXPECT_NEAR(r.Heel, HeelOfWaterplane({n, 0}), 1e-5);
  EXPECT_NEAR(r.TrimAngle, TrimOfWaterplane({n, 0}), 1e-5);
  EXPECT_LT(BalanceLever(r, 3), 1e-5 * L);
  EXPECT_NEAR(r.Displacement, BoxDisplacement, 1e-6);
}

// A Wigley hull, symmetric about its centreplane, upright with G off the LCB: free in trim only,
// its righting lever at 0 degrees heel is that of the trim the search leaves, which stopped at
// 0.0006 m here (and at -0.0023 m with 81 stations).
TEST(HydrostaticsBalance, NoRightingLeverUprightOnASymmetricHull) {
  const double WL = 100, WB = 10, WT = 6.25;
  TSectionBody wigley(WL, 41, [&](double x) {
    const double u = 2 * x / WL - 1, Half = WB / 2 * (1 - u * u);
    TPointList points;
    const int n = 12;
    for (int j = 0; j <= n; ++j) {
      const double w = -1 + 1.5 * j / n;
      points.push_back({x, Half * (1 - w * w), WT * (1 + w)});
    }
    for (int j = n; j >= 0; --j) {
      const double w = -1 + 1.5 * j / n;
      points.push_back({x, -Half * (1 - w * w), WT * (1 + w)});
    }
    return points;
  });
  const double Displacement = 1.025 * 4.0 / 9 * WL * WB * WT;
  auto curve = CalculateStabilityCurve(wigley, {WL / 2 + 1, 0, 4.5}, TArray{0, 10}, Displacement);
  ASSERT_EQ(curve->Count(), 2);
  EXPECT_LT(std::fabs(curve->GetHydrostatics(0).GZLever), 1e-5);
  EXPECT_GT(curve->GetHydrostatics(1).GZLever, 0);
  for (int i = 0; i < 2; ++i)
    EXPECT_LT(std::fabs(BalanceLever(curve->GetHydrostatics(i), 2)), 1e-5) << i;
}

// The Wigley hull of 100 by 10 by 6.25 as closed sections at Stations evenly spaced stations.
TSectionBody WigleySectionBody(int Stations) {
  const double WL = 100, WB = 10, WT = 6.25;
  return TSectionBody(WL, Stations, [=](double x) {
    const double u = 2 * x / WL - 1, Half = WB / 2 * (1 - u * u);
    TPointList points;
    const int n = 12;
    for (int j = 0; j <= n; ++j) {
      const double w = -1 + 1.5 * j / n;
      points.push_back({x, Half * (1 - w * w), WT * (1 + w)});
    }
    for (int j = n; j >= 0; --j) {
      const double w = -1 + 1.5 * j / n;
      points.push_back({x, -Half * (1 - w * w), WT * (1 + w)});
    }
    return points;
  });
}

// Newton steps from the waterplane's derivatives, each heel started from the last, float the
// hull of the 13-heel curve in a few evaluations a heel (60 to 80 by bracketing alone), at the
// position that bracketing run to full convergence finds.
TEST(HydrostaticsBalance, StabilityCurveTakesFewEvaluationsAndAgreesWithFullBracketing) {
  TSectionBody wigley = WigleySectionBody(21);
  const double Displacement = 1.025 * 4.0 / 9 * 100 * 10 * 6.25;
  const TMVector G{51, 0, 4.5};
  TArray heels;
  for (int degrees = 0; degrees <= 60; degrees += 5)
    heels.Add(degrees);
  auto curve = CalculateStabilityCurve(wigley, G, heels, Displacement);
  ASSERT_EQ(curve->Count(), 13);
  const int evaluations = wigley.VolumeCalls + wigley.HydrostaticsCalls;
  EXPECT_LE(evaluations, 15 * 13);
  for (int i = 0; i < curve->Count(); ++i) {
    const THydrostaticsSummary& r = curve->GetHydrostatics(i);
    const TReferencePosition reference = ReferenceFreeTrim(wigley, G, Displacement, r.Heel);
    EXPECT_NEAR(r.GZLever, reference.GZ, 1e-5) << heels.Values()[i];
    EXPECT_NEAR(r.TrimAngle, reference.Trim, 1e-6) << heels.Values()[i];
    EXPECT_NEAR(r.Displacement, Displacement, 1e-6) << heels.Values()[i];
  }
  EXPECT_GT(curve->GetHydrostatics(12).GZLever, curve->GetHydrostatics(6).GZLever);
}

// Upright is a root of the heel lever of a box with G too high, but an unstable one: the Newton
// search finds it at once and must not keep it. The bracketing search then finds the angle of
// loll, tan^2 = -2 GM / BM for a wall-sided body, on the side it always searches first.
TEST(HydrostaticsBalance, AnUnstableRootIsLeftForTheBracketingSearch) {
  TSectionBody box = MakeBox(L, B, D);
  const double BM = B * B / (12 * T), KG = 1.8, GM = T / 2 + BM - KG;
  ASSERT_LT(GM, 0);
  const double loll = std::atan(std::sqrt(-2 * GM / BM));
  for (const TBalanceAxes axes : {TBalanceAxes{baHeel}, TBalanceAxes{baHeel, baTrim}}) {
    const THydrostaticsSummary r = FloatWithCentreOfGravity(box, {L / 2, 0, KG}, axes, BoxDisplacement);
    EXPECT_NEAR(std::fabs(r.Heel), loll, 1e-3) << axes.Bits();
    EXPECT_LT(std::fabs(RightingLever(r)), 1e-5) << axes.Bits();
  }
}

TEST(HydrostaticsBalance, WallSidedBoxFollowsTheWallSidedFormula) {
  TSectionBody box = MakeBox(L, B, D);
  const double KG = 1;
  const double BM = B * B / (12 * T);
  const double GM = T / 2 + BM - KG;
  const TArray heels{5, 10, 15, 20, 25, 30};
  auto curve = CalculateStabilityCurve(box, {L / 2, 0, KG}, heels, BoxDisplacement);
  ASSERT_EQ(curve->Count(), 6);
  for (int i = 0; i < curve->Count(); ++i) {
    const double phi = heels.Values()[i] * Deg;
    const double expected = std::sin(phi) * (GM + 0.5 * BM * std::tan(phi) * std::tan(phi));
    EXPECT_NEAR(curve->GetHydrostatics(i).GZLever / expected, 1, 0.005) << heels.Values()[i];
  }
}

TEST(HydrostaticsBalance, StabilityCurveKeepsTheHeelsAskedFor) {
  TSectionBody box = MakeBox(L, B, D);
  auto curve = CalculateStabilityCurve(box, {L / 2, 0, 1}, TArray{0, 10, 20, 30},
                                       BoxDisplacement);
  ASSERT_EQ(curve->Count(), 4);
  EXPECT_EQ(curve->GetHydrostatics(0).Heel, 0);
  EXPECT_EQ(curve->GetHydrostatics(1).Heel, Pi / 18);
  EXPECT_EQ(curve->GetHydrostatics(2).Heel, Pi / 9);
  EXPECT_EQ(curve->GetHydrostatics(3).Heel, Pi / 6);
  // Upright is the equilibrium and a stored heel: no area there, growing areas after it.
  EXPECT_NEAR(curve->GetHydrostatics(0).GZArea, 0, 1e-9);
  EXPECT_GT(curve->GetHydrostatics(1).GZArea, 0);
  EXPECT_GT(curve->GetHydrostatics(3).GZArea, curve->GetHydrostatics(2).GZArea);
  // The full hydrostatics once per heel.
  EXPECT_EQ(box.HydrostaticsCalls, 4);
}

TEST(HydrostaticsBalance, ALeverThatNeverChangesSignEndsWithAnError) {
  // A body of revolution with G on its axis: every heel is an equilibrium, and no bracket
  // with a negative start and a positive end exists.
  for (const TBalanceAxes axes : {TBalanceAxes{baHeel}, TBalanceAxes{baTrim},
                                  TBalanceAxes{baHeel, baTrim}}) {
    TNeutralBody body({10, 0, 1}, 80, 6);
    THydrostaticsBalance balance;
    balance.SetHull(&body);
    balance.SetDisplacement(1.025 * 80 * 2);
    balance.SetCentreOfGravity(body.Centre);
    balance.SetBalanceAxes(axes);
    EXPECT_EQ(MessageOf([&] { balance.Calculate(); }),
              "THydrostaticsBalance.Calculate - Unable to bracket the equilibrium");
    EXPECT_LT(body.VolumeCalls, 5000);
    // A failed combined search leaves both axes free for the next attempt.
    EXPECT_TRUE(balance.BalanceAxes() == axes);
  }
}

TEST(HydrostaticsBalance, Failures) {
  THydrostaticsBalance balance;
  EXPECT_EQ(MessageOf([&] { balance.Calculate(); }),
            "THydrostaticsBalance.Calculate - Hull not assigned");

  TSectionBody box = MakeBox(L, B, D);
  balance.SetHull(&box);
  balance.SetDisplacement(1.025 * L * B * D * 1.1);
  balance.SetCentreOfGravity({L / 2, 0, 1});
  EXPECT_EQ(MessageOf([&] { balance.Calculate(); }),
            "ZtMaths.FindValueBrent - Value is outside of Bracket");
  EXPECT_GT(balance.Iterations().Count(), 0); // the steps made are kept
}

TEST(HydrostaticsBalance, ZeroWeightGivesADefinedPosition) {
  TSectionBody box = MakeBox(L, B, D);
  const THydrostaticsSummary r = FloatWithCentreOfGravity(box, {L / 2, 0, 1}, {}, 0);
  EXPECT_FALSE(r.Sunk);
  EXPECT_NEAR(r.Volume, 0, 1e-6);
  EXPECT_EQ(r.Weight, 0);
  EXPECT_EQ(r.XG, L / 2);
  EXPECT_EQ(r.ZG, 1);
  for (double v : {r.Waterplane.Offset, r.GMT, r.GML, r.Heel, r.TrimAngle})
    EXPECT_TRUE(std::isfinite(v));
}

TEST(HydrostaticsBalance, LoadingConditionAndFloodwaterReplaceTheWeight) {
  struct TFixedLoad : ILoadingCondition {
    TLoadingConditionSummary Load(const TMPlane&) override {
      ++Calls;
      return {BoxDisplacement * 0.9, L / 2, 0, 1, 0};
    }
    int Calls = 0;
  } load;
  struct TFlood : IDamageCondition {
    TWeightSummary Damage(const TMPlane&) override { return {BoxDisplacement * 0.1, L / 2, 0, 1}; }
  } flood;
  TSectionBody box = MakeBox(L, B, D);
  THydrostaticsBalance balance;
  balance.SetHull(&box);
  balance.SetDisplacement(1);
  balance.SetLoadingCondition(&load);
  balance.SetDamageCase(&flood);
  const THydrostaticsSummary r = balance.Calculate();
  EXPECT_NEAR(r.Weight, BoxDisplacement, 1e-9);
  EXPECT_NEAR(r.Waterplane.Offset, T, 1e-3);
  EXPECT_GT(load.Calls, 1); // asked at every trial plane
  // Setting a displacement or a centre of gravity drops the loading condition.
  balance.SetCentreOfGravity({L / 2, 0, 1});
  EXPECT_EQ(balance.LoadingCondition(), nullptr);
}

TEST(HydrostaticsBalance, ReportsStepsToTheConsoleAndTheEvent) {
  TSectionBody box = MakeBox(L, B, D);
  THydrostaticsBalance balance;
  balance.SetHull(&box);
  balance.SetDisplacement(BoxDisplacement);
  balance.SetCentreOfGravity({L / 2, 0, 1});
  {
    TConsoleLines console;
    balance.Calculate();
    ASSERT_EQ(console.Lines.size(), 1u); // the default logging: the final step only
    EXPECT_EQ(console.Lines[0], balance.StatusString());
    const std::string prefix = std::to_string(balance.IterationCount()) +
                               ", Draught, 2.0000, Heel, 0.00, Trim, 0.00, dDisp, ";
    EXPECT_EQ(console.Lines[0].substr(0, prefix.size()), prefix);
    EXPECT_EQ(console.Lines[0].substr(console.Lines[0].size() - 17), ", dGZ, 0.00000000");
  }

  int counts[4] = {};
  bool trimReportedDuringCombinedSearch = true;
  balance.SetLogging({});
  balance.SetOnIteration([&](THydrostaticsBalance& Sender, const THydrostaticsSummary&,
                             THydrostaticsBalanceIteration Kind) {
    ++counts[Kind];
    if (Kind != hbiFinal && Sender.BalanceAxes() != TBalanceAxes{baTrim})
      trimReportedDuringCombinedSearch = false;
  });
  balance.SetBalanceAxes({baHeel});
  {
    TConsoleLines console;
    balance.Calculate();
    EXPECT_TRUE(console.Lines.empty());
  }
  EXPECT_EQ(counts[hbiFinal], 1);
  EXPECT_GT(counts[hbiHeel], 2);
  EXPECT_EQ(counts[hbiTrim], 0);
  EXPECT_EQ(counts[hbiDisplacement], balance.IterationCount());
  EXPECT_EQ(balance.Iterations().Count(), balance.IterationCount());

  trimReportedDuringCombinedSearch = true;
  balance.SetBalanceAxes({baHeel, baTrim});
  balance.Calculate();
  EXPECT_TRUE(trimReportedDuringCombinedSearch);
}

// A trim lever that steps over zero without passing it: the search stops at the step, and the
// position is reported as not balanced rather than as a floating position.
TEST(HydrostaticsBalance, APositionShortOfItsToleranceIsNotBalanced) {
  TSteppedBody body({10, 0, 1}, 40, 6, 0.05);
  const double Displacement = 1.025 * 40 * 2;
  auto curve = CalculateStabilityCurve(body, {10, 0, 1}, TArray{0, 10}, Displacement);
  ASSERT_EQ(curve->Count(), 2);
  for (int i = 0; i < 2; ++i) {
    const THydrostaticsSummary& r = curve->GetHydrostatics(i);
    EXPECT_TRUE(curve->Unbalanced(i)) << i;
    EXPECT_GT(std::fabs(BalanceLever(r, 2)), 0.04) << i;
  }
  // A box meets its tolerances, and says so.
  TSectionBody box = MakeBox(L, B, D);
  THydrostaticsBalance balance;
  balance.SetHull(&box);
  balance.SetDisplacement(BoxDisplacement);
  balance.SetCentreOfGravity({L / 2 + 0.5, 0.3, 1.5});
  for (TBalanceAxes axes : {TBalanceAxes{}, TBalanceAxes{baHeel}, TBalanceAxes{baTrim}, TBalanceAxes{baHeel, baTrim}}) {
    balance.SetBalanceAxes(axes);
    balance.Calculate();
    EXPECT_TRUE(balance.Balanced()) << axes.Bits();
  }
}

// Every heel of a GZ curve of a 41-station hull trimmed well by the stern or the bow floats in
// a few tens of evaluations (the search used to fall back to bracketing, 150 to 400 a heel), at
// the position that bracketing run to full convergence finds.
TEST(HydrostaticsBalance, TrimmedStabilityCurveOfA41StationHullTakesFewEvaluations) {
  struct TCase {
    double XG, ZG, Fraction;
  };
  for (const TCase c : {TCase{40, 2, 0.9}, TCase{58, 2, 0.9}, TCase{40, 4.5, 0.9}, TCase{58, 7, 0.9},
                        TCase{58, 4.5, 0.9}}) {
    SCOPED_TRACE(c.XG * 100 + c.ZG);
    TSectionBody wigley = WigleySectionBody(41);
    const double Displacement = c.Fraction * 1.025 * 4.0 / 9 * 100 * 10 * 6.25;
    const TMVector G{c.XG, 0, c.ZG};
    THydrostaticsBalance balance;
    balance.SetHull(&wigley);
    balance.SetDisplacement(Displacement);
    balance.SetCentreOfGravity(G);
    balance.SetBalanceAxes({baTrim});
    for (double degrees : {0., 1., 3., 5., 7., 10., 12., 15., 20., 25., 30., 35., 40.}) {
      balance.SetFixedHeel(degrees * Deg);
      const THydrostaticsSummary r = balance.Calculate();
      EXPECT_TRUE(balance.Balanced()) << degrees;
      EXPECT_LE(balance.IterationCount(), 40) << degrees;
      // Measured again here: the volume displaces the weight, and B lies on the line through G
      // along the normal as seen along the transverse axis t = X x N (no trimming moment).
      const TVolumeSummary v = wigley.EvaluateVolume(r.Waterplane);
      EXPECT_NEAR(1.025 * v.Volume, Displacement, 1e-6) << degrees;
      const TMVector& n = r.Waterplane.Normal;
      const double nl = std::sqrt(n.X * n.X + n.Y * n.Y + n.Z * n.Z);
      const TMVector u{n.X / nl, n.Y / nl, n.Z / nl};
      TMVector t{0, -u.Z, u.Y}; // X x u
      const double tl = std::sqrt(t.Y * t.Y + t.Z * t.Z);
      t = {0, t.Y / tl, t.Z / tl};
      const TMVector l{t.Y * u.Z - t.Z * u.Y, t.Z * u.X - t.X * u.Z, t.X * u.Y - t.Y * u.X};
      const double lever = l.X * (v.X - G.X) + l.Y * (v.Y - G.Y) + l.Z * (v.Z - G.Z);
      EXPECT_LT(std::fabs(lever), 1e-5) << degrees;
    }
  }
}
