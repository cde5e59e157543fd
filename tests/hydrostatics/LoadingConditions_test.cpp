/*
 * Checks that a floating condition built from partly given values (draught or displacement, trim
 * or LCG, VCG, TCG) finds the rest, and that damage adds floodwater to it. The setters record in
 * the modes what is given and what must be found; Calculate, or Load on demand, then fills the
 * condition's weight and centre and the hydrostatics. Expected values come mostly from closed
 * forms of a rectangular box, or from a second condition that must reach the same position.
 * GoogleTest builds a new fixture object per test, so the body and its call counter are not shared
 * between tests.
 */
#include "hydrostatics/LoadingConditions.h"

#include "FloatingBodies.h"
#include "foundation/ValueLists.h"
#include "hydrostatics/HydrostaticsReferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace hulvane;
using namespace hulvane::hydrotest;

namespace {


// Returns the bare text for an EInitialCondition only. Another std::exception gets a prefix, so
// comparing with an expected message fails on a wrong exception type as well as on wrong wording.
std::string Message(const std::function<void()>& F) {
  try {
    F();
  } catch (const EInitialCondition& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("other exception: ") + e.what();
  }
  return "no exception";
}

class LoadingConditions : public ::testing::Test {
protected:
  // Must stay declared before References, whose initialiser reads Box.Size(): members are
  // initialised in the order of their declaration.
  TSectionBody Box = MakeBox(L, B, D);
  THydrostaticsReferences References{Box.Size()};
};

// Floodwater of a fixed weight at a fixed centre, whatever the waterplane.
class TFixedFlood : public IDamageCondition {
public:
  explicit TFixedFlood(TWeightSummary AWater) : Water(AWater) {}
  TWeightSummary Damage(const TMPlane&) override {
    ++Calls;
    return Water;
  }
  TWeightSummary Water;
  // Counts the requests for floodwater, so a test can tell that the damage condition asked again
  // for later waterplanes instead of once.
  int Calls = 0;
};

} // namespace

TEST_F(LoadingConditions, MissingValuesAreReportedBeforeAnythingChanges) {
  struct TCase {
    const char* Name;
    std::function<void(TInitialCondition&)> Set;
    const char* Message;
  };
  // The cases follow the order in which gaps are reported: VCG first, then the draught, then the
  // displacement. With nothing given all are missing, yet VCG is named; giving VCG moves the
  // message on to the draught, and adding an LCG moves it on to the displacement.
  const TCase cases[] = {
      {"nothing given", [](TInitialCondition&) {},
       "TInitialCondition.Calculate - VCG is not defined"},
      {"only VCG", [](TInitialCondition& c) { c.SetVCG(1); },
       "TInitialCondition.Calculate - Draught is not defined"},
      {"VCG and LCG",
       [](TInitialCondition& c) {
         c.SetVCG(1);
         c.SetLCG(10);
       },
       "TInitialCondition.Calculate - Displacement is not defined"},
      {"draught with LCG: the displacement is not found from a draught alone",
       [](TInitialCondition& c) {
         c.SetVCG(1);
         c.SetDraught(2);
         c.SetLCG(10);
       },
       "TInitialCondition.Calculate - Displacement is not defined"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInitialCondition condition(&Box, &References);
    c.Set(condition);
    // Taken after the setters and before the failing call, so the comparison below shows that a
    // refused calculation leaves the modes as they were.
    const TInitialConditionModes modes = condition.Modes();
    EXPECT_EQ(Message([&] { condition.Calculate(); }), c.Message);
    EXPECT_TRUE(condition.Modes() == modes);
    EXPECT_EQ(condition.Condition().Weight, 0);
    // The box is shared by all cases of the loop and its counter is not reset, so zero here means
    // that no case so far reached the integration.
    EXPECT_EQ(Box.HydrostaticsCalls, 0);
  }
}

TEST_F(LoadingConditions, SettersTrackWhatIsGivenAndWhatIsFound) {
  TInitialCondition c(&Box, nullptr);
  EXPECT_TRUE(c.Modes() == TInitialConditionModes({icmFindDisplacement, icmFindLCG}));
  // A draught alone settles neither unknown: both find flags stay and only icmHaveDraught is
  // added.
  c.SetDraught(2);
  EXPECT_TRUE(c.Modes() ==
              TInitialConditionModes({icmFindDisplacement, icmFindLCG, icmHaveDraught}));
  // The displacement wins: the draught is no longer used.
  c.SetDisplacement(100);
  EXPECT_TRUE(c.Modes() == TInitialConditionModes({icmFindLCG, icmHaveDisplacement}));
  // A trim keeps icmFindLCG, because the LCG is then a result of the trimmed position.
  c.SetTrim(0.2);
  EXPECT_TRUE(c.Modes() == TInitialConditionModes({icmFindLCG, icmHaveDisplacement, icmHaveTrim}));
  // Trim and LCG exclude each other. Giving the LCG drops icmHaveTrim together with icmFindLCG,
  // and the trim becomes a result.
  c.SetLCG(10);
  EXPECT_TRUE(c.Modes() == TInitialConditionModes({icmHaveDisplacement, icmHaveLCG}));
  c.SetVCG(1);
  c.SetTCG(0);
  EXPECT_TRUE(c.Modes() ==
              TInitialConditionModes({icmHaveDisplacement, icmHaveLCG, icmHaveVCG, icmHaveTCG}));

  // Displacement, LCG, VCG and TCG are all given by now, and the calculation runs although the
  // references passed above are null.
  c.Calculate();
  EXPECT_TRUE(c.Modes().Contains(icmHaveCondition));
  c.SetTCG(0.1); // any setter asks for a new calculation
  EXPECT_FALSE(c.Modes().Contains(icmHaveCondition));

  c.Reset();
  EXPECT_TRUE(c.Modes() == TInitialConditionModes({icmFindDisplacement, icmFindLCG}));
  EXPECT_EQ(c.Displacement(), 0);
  EXPECT_EQ(c.LCG(), 0);
  EXPECT_EQ(c.VCG(), 0);
}

TEST_F(LoadingConditions, DraughtAndTrimGiveTheDisplacementAndTheLCGOfEquilibrium) {
  TInitialCondition c(&Box, &References);
  c.SetDraught(2);
  c.SetTrim(0);
  c.SetVCG(3);
  // Load calculates by itself when no valid condition exists. The plane passed in, at draught 5,
  // does not decide the result: the checks below expect the given draught of 2.
  const TLoadingConditionSummary load = c.Load(WaterplaneAtDraught(5));
  EXPECT_NEAR(load.Weight, BoxDisplacement, 1e-9);
  EXPECT_NEAR(load.X, L / 2, 1e-9);
  EXPECT_EQ(load.Y, 0);
  EXPECT_EQ(load.Z, 3);
  EXPECT_EQ(load.FreeSurfaceMoment, 0);
  EXPECT_TRUE(c.Modes().Contains(icmHaveCondition));

  const THydrostaticsSummary& h = c.Hydrostatics();
  EXPECT_NEAR(h.XG, L / 2, 1e-9);
  EXPECT_EQ(h.ZG, 3);
  EXPECT_EQ(h.Loa, L);
  EXPECT_EQ(h.BMax, B);
  EXPECT_EQ(h.Depth, D);
  // KB + BMT - KG of a box: half the draught, plus B^2 / 12T, minus the VCG of 3 set above.
  EXPECT_NEAR(h.GMT, T / 2 + B * B / (12 * T) - 3, 1e-9);
  EXPECT_NEAR(h.TA, T, 1e-12);
  EXPECT_NEAR(h.TF, T, 1e-12);
  EXPECT_NEAR(h.Draught, T, 1e-12);

  // Loading again without a change calculates nothing.
  c.Load(WaterplaneAtDraught(1));
  // One call in total covers both loads. Draught and trim fix the waterplane, so the first load
  // needs a single integration, and the second reuses its result although its plane differs.
  EXPECT_EQ(Box.HydrostaticsCalls, 1);
}

// The integration knows no G and leaves MCT on KML; with draught and trim, or displacement and
// trim, given, GML was updated from the condition's G but MCT was not (1.4555 instead of 1.2095
// with VCG 3). G is low enough here for the box to float upright when it is free to heel.
TEST_F(LoadingConditions, MomentToChangeTrimFollowsGMLInEveryMode) {
  TSectionBody Box21 = MakeBox(L, B, D, 21);
  struct TCase {
    const char* Name;
    std::function<void(TInitialCondition&)> Set;
  };
  // The three ways of giving the condition describe the same level box at draught T, so one
  // closed-form GML serves them all.
  const TCase cases[] = {
      {"draught and trim", [](TInitialCondition& c) { c.SetDraught(T), c.SetTrim(0); }},
      {"displacement and trim", [](TInitialCondition& c) { c.SetDisplacement(BoxDisplacement), c.SetTrim(0); }},
      {"displacement and LCG", [](TInitialCondition& c) { c.SetDisplacement(BoxDisplacement), c.SetLCG(L / 2); }},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TInitialCondition c(&Box21, &References);
    k.Set(c);
    c.SetVCG(1.5);
    c.Calculate();
    const THydrostaticsSummary& h = c.Hydrostatics();
    // KB + BML - KG of the box, BML = L^2 / 12T.
    const double GML = T / 2 + L * L / (12 * T) - 1.5;
    EXPECT_NEAR(h.GML, GML, 1e-6);
    // This line ties MCT to the GML reported beside it, and the next ties it to the closed form.
    // An MCT left on KML would fail both, being too large by Displacement * 1.5 / (Lwl * 100).
    EXPECT_NEAR(h.Mct, h.Displacement * h.GML / (h.Lwl * 100), 1e-9);
    EXPECT_NEAR(h.Mct, BoxDisplacement * GML / (L * 100), 1e-6);
  }
}

TEST_F(LoadingConditions, TrimmedConditionFloatsBackAtItsTrim) {
  // Draught and trim by the bow give a G forward of midships ...
  TInitialCondition trimmed(&Box, &References);
  trimmed.SetDraught(2);
  trimmed.SetTrim(0.5);
  trimmed.SetVCG(1);
  trimmed.Calculate();
  EXPECT_NEAR(trimmed.Hydrostatics().Trim, 0.5, 1e-9);
  const TLoadingConditionSummary g = trimmed.Condition();
  EXPECT_GT(g.X, L / 2 + 0.1);

  // ... and a free-floating condition with that weight and G takes the same position.
  TInitialCondition free(&Box, &References);
  free.SetDisplacement(g.Weight);
  free.SetLCG(g.X);
  free.SetTCG(0);
  free.SetVCG(1);
  free.Calculate();
  const THydrostaticsSummary& h = free.Hydrostatics();
  EXPECT_FALSE(h.Sunk);
  // The tolerances are wider than for the trimmed condition, whose trim was given: here draught,
  // heel and trim all come out of a search for equilibrium.
  EXPECT_NEAR(h.Trim, 0.5, 0.01);
  EXPECT_NEAR(h.Draught, 2, 0.01);
  EXPECT_NEAR(h.Heel, 0, 1e-3);
  // Exact equality is meant: the given LCG is passed through to the hydrostatics and not
  // recomputed.
  EXPECT_EQ(h.XG, g.X);
  EXPECT_TRUE(free.Modes().Contains(icmHaveCondition));
}

TEST_F(LoadingConditions, DisplacementAndTrimGiveTheLCG) {
  TInitialCondition c(&Box, &References);
  c.SetDisplacement(BoxDisplacement);
  c.SetTrim(0);
  c.SetVCG(1);
  c.Calculate();
  EXPECT_NEAR(c.Hydrostatics().Draught, T, 1e-4);
  EXPECT_NEAR(c.Condition().X, L / 2, 1e-6);
  EXPECT_EQ(c.Condition().Weight, BoxDisplacement);
  EXPECT_EQ(c.Displacement(), BoxDisplacement);
}

TEST_F(LoadingConditions, ADisplacementTheBodyCannotCarrySinks) {
  TInitialCondition c(&Box, &References);
  // Twice what the wholly immersed box displaces, so no draught can carry it.
  c.SetDisplacement(1.025 * L * B * D * 2);
  c.SetTrim(0);
  c.SetVCG(1);
  c.SetTCG(0.5);
  c.Calculate();
  EXPECT_TRUE(c.Modes().Contains(icmSunk));
  EXPECT_FALSE(c.Modes().Contains(icmHaveCondition));
  EXPECT_TRUE(c.Hydrostatics().Sunk);
  // Sinking also clears the given values, not just the results, so they have to be set again
  // before the same object can be used for another calculation.
  EXPECT_EQ(c.Displacement(), 0);
  EXPECT_EQ(c.VCG(), 0);
  EXPECT_EQ(c.TCG(), 0);
  EXPECT_EQ(c.Condition().Weight, 0);
  const TMPlane& plane = c.Hydrostatics().Waterplane;
  // A sunk condition still reports a defined waterplane, level and at zero offset.
  EXPECT_EQ(plane.Normal.Z, 1);
  EXPECT_EQ(plane.Offset, 0);
  EXPECT_TRUE(std::isfinite(c.Hydrostatics().GMT));
}

TEST_F(LoadingConditions, AFreeFloatingConditionTooHeavyForTheBodySinks) {
  // Weight and G given, free in heel and trim: sinks as the trimmed condition does, instead of
  // failing inside the search for a draught.
  TInitialCondition c(&Box, &References);
  c.SetDisplacement(1.025 * L * B * D * 1.01);
  c.SetLCG(L / 2 + 1);
  c.SetTCG(0);
  c.SetVCG(1);
  EXPECT_NO_THROW(c.Calculate());
  EXPECT_TRUE(c.Modes().Contains(icmSunk));
  EXPECT_TRUE(c.Hydrostatics().Sunk);
  // Just under the whole body's displacement it still floats.
  TInitialCondition light(&Box, &References);
  light.SetDisplacement(1.025 * L * B * D * 0.99);
  light.SetLCG(L / 2);
  light.SetTCG(0);
  light.SetVCG(1);
  light.Calculate();
  EXPECT_FALSE(light.Hydrostatics().Sunk);
  // The box is wall-sided, so draught grows in proportion to weight: 99 % of the full displacement
  // floats at 99 % of the depth.
  EXPECT_NEAR(light.Hydrostatics().Draught, D * 0.99, 1e-4);
}

TEST_F(LoadingConditions, MaximumBreadthIsTheWholeBreadthOfAHalfBody) {
  // A body modelled from the centreline to one side is as broad as both sides together.
  TSectionBody half(L, 5, [](double x) {
    // These points span only 0 to B / 2 in Y. The expected breadth B is therefore twice the extent
    // of the points.
    return TPointList{{x, 0, 0}, {x, B / 2, 0}, {x, B / 2, D}, {x, 0, D}, {x, 0, 0}};
  });
  TInitialCondition c(&half, &References);
  c.SetDraught(1);
  c.SetTrim(0);
  c.SetVCG(1);
  c.Calculate();
  EXPECT_DOUBLE_EQ(c.Hydrostatics().BMax, B);
  // A body off the centreline (one hull of a pair) keeps its own breadth.
  TSectionBody side(L, 5, [](double x) {
    // Y runs from 3 to 3 + B and does not touch the centreline. Doubling here would wrongly count
    // a mirrored side, so the plain extent B is expected.
    return TPointList{{x, 3, 0}, {x, 3 + B, 0}, {x, 3 + B, D}, {x, 3, D}, {x, 3, 0}};
  });
  TInitialCondition s(&side, &References);
  s.SetDraught(1);
  s.SetTrim(0);
  s.SetVCG(1);
  s.Calculate();
  EXPECT_DOUBLE_EQ(s.Hydrostatics().BMax, B);
}

TEST_F(LoadingConditions, DamageThatFloodsNothingFloatsAsTheIntactCondition) {
  TInitialCondition intact(&Box, &References);
  intact.SetDisplacement(BoxDisplacement);
  intact.SetLCG(L / 2 + 0.5);
  intact.SetTCG(0);
  intact.SetVCG(1);
  intact.Calculate();

  TFixedFlood dry({});
  TDamageCondition damaged(&Box, &intact, &dry, &References);
  damaged.Calculate();
  const THydrostaticsSummary& a = intact.Hydrostatics();
  const THydrostaticsSummary& b = damaged.Hydrostatics();
  EXPECT_FALSE(damaged.Sunk());
  EXPECT_GT(dry.Calls, 1);
  // Exact comparisons, not tolerances: with no floodwater the damaged condition has to follow the
  // same steps as the intact one, down to the last bit.
  EXPECT_EQ(b.Waterplane.Normal.X, a.Waterplane.Normal.X);
  EXPECT_EQ(b.Waterplane.Normal.Y, a.Waterplane.Normal.Y);
  EXPECT_EQ(b.Waterplane.Offset, a.Waterplane.Offset);
  EXPECT_EQ(b.Volume, a.Volume);
  EXPECT_EQ(b.Weight, a.Weight);
  EXPECT_EQ(b.XG, a.XG);
  EXPECT_EQ(b.GMT, a.GMT);
  EXPECT_EQ(b.GML, a.GML);
  EXPECT_EQ(b.Trim, a.Trim);
}

TEST_F(LoadingConditions, FloodwaterFollowsTheDamagedSide) {
  TInitialCondition intact(&Box, &References);
  intact.SetDisplacement(BoxDisplacement);
  intact.SetLCG(L / 2);
  intact.SetTCG(0);
  intact.SetVCG(1);
  // Weight 10 at Y = 1.5 and Z = 0.5, at midships lengthwise, so the flooding heels the box
  // without a trimming lever.
  TFixedFlood flood({10, L / 2, 1.5, 0.5});
  TDamageCondition damaged(&Box, &intact, &flood, &References);
  // The intact condition has not been calculated at this point; loading the damaged one has to
  // bring in its weight and centre as well.
  const TLoadingConditionSummary load = damaged.Load(WaterplaneAtDraught(2));
  EXPECT_NEAR(load.Weight, BoxDisplacement + 10, 1e-9);
  // The intact weight lies on the centreline, so the transverse moment is the water's alone, 10 *
  // 1.5 = 15, spread over the combined weight.
  EXPECT_NEAR(load.Y, 15 / (BoxDisplacement + 10), 1e-12);

  damaged.Calculate();
  const THydrostaticsSummary& h = damaged.Hydrostatics();
  EXPECT_NEAR(h.Weight, BoxDisplacement + 10, 1e-9);
  EXPECT_GT(h.Draught, 2);
  // Heeled toward +Y: the plane's normal leans to -Y.
  EXPECT_LT(h.Heel, -0.01);
  EXPECT_LT(BalanceLever(h, 3), 0.01);
}

TEST_F(LoadingConditions, StabilityCurvesOfConditions) {
  TInitialCondition intact(&Box, &References);
  intact.SetDraught(2);
  intact.SetTrim(0);
  intact.SetVCG(1);
  intact.Calculate();
  const TArray heels{0, 10, 20};
  auto curve = CalculateConditionStabilityCurve(intact, heels);
  // The reference curve gets weight and G directly. They are the values the intact condition
  // should have found from draught 2, no trim and VCG 1, so equal levers show that the condition
  // hands over its own result.
  auto reference = CalculateStabilityCurve(Box, {L / 2, 0, 1}, heels, BoxDisplacement);
  ASSERT_EQ(curve->Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(curve->GetHydrostatics(i).Weight, BoxDisplacement, 1e-9);
    EXPECT_NEAR(curve->GetHydrostatics(i).GZLever, reference->GetHydrostatics(i).GZLever, 1e-9);
  }

  TFixedFlood dry({});
  // Null references are accepted here too. With dry flooding the damage curve must repeat the
  // intact one, heel by heel.
  TDamageCondition damaged(&Box, &intact, &dry, nullptr);
  auto damagedCurve = CalculateDamageStabilityCurve(Box, damaged, heels);
  ASSERT_EQ(damagedCurve->Count(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(damagedCurve->GetHydrostatics(i).GZLever, curve->GetHydrostatics(i).GZLever,
                1e-9);
  EXPECT_GT(damagedCurve->Last().GZArea, 0);
}
