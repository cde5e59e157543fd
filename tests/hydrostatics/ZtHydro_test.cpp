/*
 * Checks the unit and density conversions, the labels and text forms of the hydrostatic summary
 * values, and the building and reading of waterplanes. Units and density are program-wide state
 * that the conversions, labels and waterplane tolerance read when called, so the tests that change
 * them share a fixture that puts them back. The waterplane tests build a plane from angles and
 * draughts, then read the angles and draughts back from its normal and offset. Two opposite sign
 * conventions for trim meet there, by the bow and by the stern, and the expected signs depend on
 * which function built or read the plane.
 */
#include "hydrostatics/ZtHydro.h"
#include "foundation/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace hulvane {
namespace {


// Restores the program-wide units and density after each test.
class HydroUnits : public ::testing::Test {
protected:
  // Runs even when an assertion in the test body fails, so a test may switch units freely without
  // leaking them into the next one.
  void TearDown() override {
    SetDesignUnits(duMetres);
    SetDesignMassUnits(duTonnes);
    SetWaterDensity(DefaultWaterDensity);
  }
};

// Reads the settings without setting them first, so it also depends on earlier tests having
// restored them.
TEST_F(HydroUnits, DefaultsAreMetresTonnesAndSeaWater) {
  EXPECT_EQ(DesignUnits(), duMetres);
  EXPECT_EQ(DesignMassUnits(), duTonnes);
  EXPECT_EQ(WaterDensity(), 1025.0);
}

TEST_F(HydroUnits, VolumeToDisplacementUsesTheStoredFactors) {
  // One cubic metre at 1025 kg/m³ is 1025 kg, and the factor 0.001 turns that into 1.025 tonnes.
  EXPECT_DOUBLE_EQ(VolumeToDisplacement(1), 1025 * 0.001);
  EXPECT_DOUBLE_EQ(DisplacementToVolume(1.025), 1.0);
  SetDesignUnits(duFeet);
  SetDesignMassUnits(duTons);
  // The digits must match the library's factor: EXPECT_DOUBLE_EQ allows a few units in the last
  // place, while 0.3048 differs by about 1.5 parts in a billion. The factor is cubed because it
  // converts a length and the input is a volume.
  const double f = 0.304799999536704;
  EXPECT_DOUBLE_EQ(VolumeToDisplacement(1), 1025 * f * f * f * 0.0009842065276110606);
  EXPECT_DOUBLE_EQ(DisplacementToVolume(VolumeToDisplacement(7.5)), 7.5);
  SetDesignUnits(duMilliMetres);
  SetDesignMassUnits(duKG);
  // 1e9 mm³ is one cubic metre, so a density of 1000 kg/m³ gives 1000 kg.
  EXPECT_DOUBLE_EQ(VolumeToMass(1e9, 1000), 1000);
  EXPECT_DOUBLE_EQ(DensityToDesignUnits(1000), 1000 * 1e-9);
  EXPECT_DOUBLE_EQ(DensityFromDesignUnits(DensityToDesignUnits(1025)), 1025);
}

TEST_F(HydroUnits, RateOfImmersionLabel) {
  struct Case {
    TDesignUnits L;
    TDesignMassUnits M;
    const char* Label;
  };
  // Metres with tonnes and feet with tons use a smaller length, cm or Inch; the other pairs here
  // name the design length unit itself.
  const Case cases[] = {
      {duMetres, duTonnes, "Tonnes / cm"}, {duFeet, duTons, "tons / Inch"},
      {duMetres, duKG, "kg / m"},          {duMilliMetres, duTonnes, "Tonnes / mm"},
      {duFeet, duTonnes, "Tonnes / ft"},   {duInches, duLbs, "lbs / in"},
  };
  for (const Case& c : cases) {
    SetDesignUnits(c.L);
    SetDesignMassUnits(c.M);
    EXPECT_EQ(TPCUnitsLabel(), c.Label);
    EXPECT_EQ(THydrostaticSummaryValueDetails(svTPC).Units, c.Label);
  }
}

TEST_F(HydroUnits, ValueDetailsFollowTheDesignUnits) {
  THydrostaticSummaryValueDetails d(svVolume);
  EXPECT_EQ(d.Caption, "Volume");
  EXPECT_EQ(d.Short, "Vol");
  EXPECT_EQ(d.Units, "m³");
  EXPECT_EQ(d.Digits, 1);
  SetDesignUnits(duFeet);
  SetDesignMassUnits(duLbs);
  EXPECT_EQ(THydrostaticSummaryValueDetails(svWettedSurfaceArea).Units, "ft²");
  EXPECT_EQ(THydrostaticSummaryValueDetails(svGZArea).Units, "ft*rad");
  EXPECT_EQ(THydrostaticSummaryValueDetails(svMCT).Units, "lbs-ft");
  EXPECT_EQ(THydrostaticSummaryValueDetails(svDisplacement).Units, "lbs");
  EXPECT_EQ(THydrostaticSummaryValueDetails(svHeelAngle).Units, "Deg");
  EXPECT_EQ(THydrostaticSummaryValueDetails(svLCFPercent).Units, "%");
  EXPECT_EQ(THydrostaticSummaryValueDetails(svCb).Units, "");
  EXPECT_EQ(THydrostaticSummaryValueDetails(svLCFPercent).Caption,
            "Percentage Longitudinal Centre of FloationL");
  EXPECT_EQ(THydrostaticSummaryValueDetails(svWaterlineBreadth).Short, "Bwl");

  // A value without details yields placeholders instead of an error.
  const THydrostaticSummaryValueDetails unknown(static_cast<THydrostaticSummaryValue>(34));
  EXPECT_EQ(unknown.Caption, "Unknown");
  EXPECT_EQ(unknown.Short, "Unknown");
  EXPECT_EQ(unknown.Units, "?");
  EXPECT_EQ(unknown.Digits, 0);
}

TEST(HydrostaticsSummary, ValuesReadTheirFieldsWithAnglesInDegrees) {
  THydrostaticsSummary s;
  s.Heel = Pi / 2;
  s.TrimAngle = -Pi / 4;
  s.Lwl = 12.5;
  s.Tpc = 3;
  s.TA = 1.5;
  // The angle fields hold radians and are converted on reading, so Pi / 2 comes out as 90; the
  // lengths below come back as stored.
  EXPECT_DOUBLE_EQ(HydrostaticsSummaryValue(s, svHeelAngle), 90);
  EXPECT_DOUBLE_EQ(HydrostaticsSummaryValue(s, svTrimAngle), -45);
  EXPECT_EQ(HydrostaticsSummaryValue(s, svWaterlineLength), 12.5);
  EXPECT_EQ(HydrostaticsSummaryValue(s, svTPC), 3);
  EXPECT_EQ(HydrostaticsSummaryValue(s, svDraughtAft), 1.5);
  EXPECT_EQ(HydrostaticsSummaryValue(s, static_cast<THydrostaticSummaryValue>(200)), -9999);
}

TEST(HydrostaticsSummary, ClearZeroesEveryNumberAndResetsTheWaterplane) {
  THydrostaticsSummary s;
  s.Sunk = true;
  // The normal starts along Y so that Clear has to turn it back to Z; merely zeroing it would
  // leave a plane without a direction.
  s.Waterplane = {{0, 1, 0}, 4};
  s.Weight = 3;
  s.I4X = 2;
  s.FreeSurfaceMoment = 1;
  s.GZArea = 5;
  s.Clear();
  EXPECT_FALSE(s.Sunk);
  EXPECT_EQ(s.Waterplane.Normal.Z, 1);
  EXPECT_EQ(s.Waterplane.Normal.Y, 0);
  EXPECT_EQ(s.Waterplane.Offset, 0);
  EXPECT_EQ(s.Weight, 0);
  EXPECT_EQ(s.I4X, 0);
  EXPECT_EQ(s.FreeSurfaceMoment, 0);
  EXPECT_EQ(s.GZArea, 0);
}

TEST(HydrostaticSummaryValues, WriteInEnumerationOrder) {
  EXPECT_EQ(HydrostaticSummaryValuesToString({}), "[]");
  EXPECT_EQ(HydrostaticSummaryValuesToString({svGZ, svDraught}), "[svDraught, svGZ]");
  EXPECT_EQ(HydrostaticSummaryValuesToString({svWaterlineBreadth}), "[svWaterlineBreadth]");
}

TEST(HydrostaticSummaryValues, ReadWithoutRegardToCaseAndBlanks) {
  struct Case {
    const char* Text;
    THydrostaticSummaryValues Expected;
  };
  // Unknown names are skipped and the rest kept. Brackets may be absent altogether, but a lone or
  // reversed one empties the result.
  const Case cases[] = {
      {"[svcb,  SVCP ]", {svCb, svCp}},
      {"svDraught, svGZ", {svDraught, svGZ}},
      {"[svDraught, nonsense, svTCF]", {svDraught, svTCF}},
      {"]svCb[", {}},
      {"[svCb", {}},
      {"svCb]", {}},
      {"", {}},
      {"[]", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StringToHydrostaticSummaryValues(c.Text), c.Expected) << c.Text;

  THydrostaticSummaryValues all;
  for (int i = 0; i < HydrostaticSummaryValueCount; ++i)
    all.Include(static_cast<THydrostaticSummaryValue>(i));
  // The round trip over the full set catches a name that the writer and the reader spell
  // differently.
  EXPECT_EQ(StringToHydrostaticSummaryValues(HydrostaticSummaryValuesToString(all)), all);
}

TEST_F(HydroUnits, WaterplaneToleranceIsOneMillimetre) {
  const TMPlane plane = WaterplaneAtDraught(2);
  EXPECT_EQ(SideOfWaterplane(plane, {5, 1, 2.0005}), 0);
  EXPECT_TRUE(IsOnWaterplane(plane, {5, 1, 2.0005}));
  EXPECT_EQ(SideOfWaterplane(plane, {5, 1, 2.002}), 1);
  EXPECT_EQ(SideOfWaterplane(plane, {5, 1, 1.998}), -1);
  EXPECT_FALSE(IsOnWaterplane(plane, {5, 1, 1.998}));

  // The plane's numbers now count as feet, so one millimetre is about 0.00328: 0.003 above still
  // counts as on the plane, 0.004 does not.
  SetDesignUnits(duFeet);
  EXPECT_DOUBLE_EQ(WaterplaneTolerance(), 0.001 * 3.2808399);
  EXPECT_EQ(SideOfWaterplane(plane, {0, 0, 2.003}), 0);
  EXPECT_EQ(SideOfWaterplane(plane, {0, 0, 2.004}), 1);
  SetDesignUnits(duMilliMetres);
  EXPECT_DOUBLE_EQ(WaterplaneTolerance(), 1);
}

TEST(Waterplanes, HeelAndTrimRoundTrip) {
  const TMPlane level{{0, 0, 1}, 0};
  EXPECT_EQ(HeelOfWaterplane(level), 0);
  EXPECT_EQ(TrimOfWaterplane(level), 0);
  for (double angle : {-0.6, -0.05, 0.1, 0.4, 1.2}) {
    // The loading-condition plane trims by the bow, the balance plane by the stern.
    EXPECT_NEAR(TrimOfWaterplane(WaterplaneFromHeelAndTrim(1, 0, angle, 3)), -angle, 1e-12);
    // Mind the argument order: WaterplaneThroughBoxCentre takes trim before heel,
    // WaterplaneFromHeelAndTrim heel before trim. Heel has the same sign in both.
    const TMaxMin box = MakeMaxMin(0, -1, 0, 10, 1, 2);
    EXPECT_NEAR(TrimOfWaterplane(WaterplaneThroughBoxCentre(box, angle, 0, 0)), angle, 1e-12);
    EXPECT_NEAR(HeelOfWaterplane(WaterplaneFromHeelAndTrim(1, angle, 0, 3)), angle, 1e-12);
    EXPECT_NEAR(HeelOfWaterplane(WaterplaneThroughBoxCentre(box, 0, angle, 0)), angle, 1e-12);
  }
}

TEST(Waterplanes, LoadingConditionPlaneKeepsTheReferenceDepth) {
  const TMPlane p = WaterplaneFromHeelAndTrim(1.5, 0.1, 0.05, 4);
  EXPECT_NEAR(VectorLength(p.Normal), 1, 1e-15);
  // The depth at the reference point (4, 0, 0) is measured along the plane's normal, not
  // vertically.
  EXPECT_NEAR(p.Offset - DotProduct(p.Normal, {4, 0, 0}), 1.5, 1e-12);
  // Trim by the bow: the plane is higher forward.
  const TMPlane t = WaterplaneFromHeelAndTrim(1, 0, 0.1, 0);
  EXPECT_GT(t.Offset - DotProduct(t.Normal, {10, 0, 0}), t.Offset);

  // Draughts 1 aft and 1.5 forward at perpendiculars 0 and 10.
  const TMPlane d = WaterplaneFromDraughtHeelTrim(1.2, 0, 0.5, 10, 5, 0);
  THydrostaticsSummary s;
  s.Waterplane = d;
  SetReferenceAttitude(s, 0, 5, 10);
  EXPECT_NEAR(s.Draught, 1.2, 1e-12);
  EXPECT_NEAR(s.TF - s.TA, 0.5, 1e-12);
  EXPECT_GT(s.TrimAngle, 0);
}

TEST(Waterplanes, BalancePlanePassesThroughTheMovedBoxCentre) {
  const TMaxMin box = MakeMaxMin(0, -2, 0, 10, 2, 4);
  const TMPlane p = WaterplaneThroughBoxCentre(box, 0.2, 0.3, 0.5);
  // The centre of the box: X = (0 + 10) / 2, Z = (0 + 4) / 2. The last argument, 0.5, then shifts
  // the plane along its normal.
  const TMVector c{5, 0, 2};
  EXPECT_NEAR(DotProduct(p.Normal, c) + 0.5, p.Offset, 1e-12);
  EXPECT_NEAR(VectorLength(p.Normal), 1, 1e-15);
}

TEST(Waterplanes, ReferenceAttitudeOfALevelPlane) {
  THydrostaticsSummary s;
  s.Waterplane = WaterplaneAtDraught(2.5);
  SetReferenceAttitude(s, 0, 6, 12);
  EXPECT_EQ(s.TA, 2.5);
  EXPECT_EQ(s.TF, 2.5);
  EXPECT_EQ(s.Draught, 2.5);
  EXPECT_EQ(s.Trim, 0);
  EXPECT_EQ(s.TrimAngle, 0);
  EXPECT_EQ(s.Heel, 0);
}

TEST(Waterplanes, ReferenceAttitudeMeasuresTrimByTheBow) {
  // Deeper forward, by the slope 0.1.
  THydrostaticsSummary s;
  const double theta = std::atan(0.1);
  // A normal leaning aft makes the plane rise forward, from height 1 at X = 0 to 2 at X = 10.
  s.Waterplane.Normal = NormaliseVector({-std::sin(theta), 0, std::cos(theta)});
  s.Waterplane.Offset = DotProduct(s.Waterplane.Normal, {0, 0, 1});
  SetReferenceAttitude(s, 0, 5, 10);
  // Draughts are taken along the normal, so TA is about 0.995 instead of 1, and the difference
  // over the length of 10 follows the sine of the angle, not its tangent.
  EXPECT_NEAR(s.TA, std::cos(theta), 1e-12);
  EXPECT_NEAR(s.TF - s.TA, 10 * std::sin(theta), 1e-12);
  EXPECT_NEAR(s.TrimAngle, theta, 1e-12);
  // UpdateTrim also overwrites TrimAngle with the opposite sign, so the by-the-bow value has to be
  // checked before this call.
  EXPECT_NEAR(UpdateTrim(s), -theta, 1e-12); // the balance's by-the-stern convention
  EXPECT_NEAR(s.TrimAngle, -theta, 1e-12);
  EXPECT_NEAR(UpdateHeel(s), 0, 1e-12);
}

TEST(Waterplanes, AxesMatrixTurnsTheNormalIntoZ) {
  const TMPlane p = WaterplaneFromHeelAndTrim(1, 0.3, 0.1, 0);
  const TMVector origin{2, 1, 1};
  const TMMatrix m = WaterplaneAxesMatrix(p, origin);
  // The rotation pivots on the origin, which stays put; a point one normal away from it must land
  // one unit straight above.
  const TMVector o = TransformPoint(m, origin);
  EXPECT_NEAR(DistanceBetweenPoints(o, origin), 0, 1e-12);
  const TMVector tip = TransformPoint(m, VectorAdd(origin, p.Normal));
  EXPECT_NEAR(tip.X - origin.X, 0, 1e-12);
  EXPECT_NEAR(tip.Y - origin.Y, 0, 1e-12);
  EXPECT_NEAR(tip.Z - origin.Z, 1, 1e-12);

  // The pivot need not lie on the plane: here it is at height 1, and a point on the level plane
  // keeps its height of 3.
  const TMMatrix level = WaterplaneAxesMatrix(WaterplaneAtDraught(3), origin);
  const TMVector q = TransformPoint(level, {7, 5, 3});
  EXPECT_NEAR(q.Z, 3, 1e-12);
}

} // namespace
} // namespace hulvane
