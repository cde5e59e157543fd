// The Holtrop and Mennen calculation against hand computations of the method's formulas for two
// ships (the method's published example ship, and a twin-screw hull without a bulb), its edge
// rules, and its powering against the propeller it optimised.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "analysis/HoltropMennen.h"
#include "analysis/ResistanceFixtures.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/ValueLists.h"

namespace hulvane {
namespace holtrop_test {

using testing::KnotSpeed;
using testing::SetExampleShip;

constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();

// A twin-screw hull of 120 m without a bulb, trimmed by the stern, its forward draught exactly
// 0.04 of the length.
void SetTwinScrewHull(THoltropMennen& H) {
  H.SetLengthUnderwater(120);
  H.SetBreadth(18);
  H.SetDraughtForward(4.8);
  H.SetDraughtAft(5.2);
  H.SetVolume(6000);
  H.SetLongitudinalCentreOfBuoyancy(-1.5);
  H.SetTransverseBulbArea(0);
  H.SetVerticalCentreofBulbArea(0);
  H.SetMidshipSectionCoefficient(0.95);
  H.SetWaterplaneCoefficient(0.8);
  H.SetTransomArea(8);
  H.SetCStern(0);
  H.SetAppendageArea(30);
  H.SetAppendageK2plus1(2.0);
  H.SetWaterDensity(1025);
  TPropellorParameters& P = H.Propellor();
  P.SetSeries(psNone);
  P.SetConfiguration(pcTwinScrew);
  P.SetDiameter(3.5);
  P.SetDesignVelocity(18 * KnotSpeed);
}

// Keeps the console lines an evaluation writes.
class HoltropMennenTest : public ::testing::Test {
protected:
  HoltropMennenTest() : Previous(GlobalConsole->WritelnProc()) {
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Lines.push_back(S); });
  }
  ~HoltropMennenTest() override { GlobalConsole->SetWritelnProc(Previous); }

  // The traced values of one evaluation by their labels.
  std::map<std::string, double> Trace(THoltropMennen& H, double V) {
    H.SetOutputToConsole(true);
    Lines.clear();
    H.Evaluate(V);
    std::map<std::string, double> Result;
    for (const std::string& Line : Lines) {
      const size_t At = Line.find(" = ");
      if (At != std::string::npos) Result[Line.substr(0, At)] = std::atof(Line.c_str() + At + 3);
    }
    return Result;
  }

  std::vector<std::string> Lines;

private:
  TConsoleProcedure Previous;
};

TEST_F(HoltropMennenTest, ExampleShipTracesEveryValueAsTheFormulasGiveIt) {
  // Worked through the method's formulas by hand (the form factor of the 1984 re-analysis, with
  // four-digit constants, so 1 + k1 is 1.185 where the 1982 paper prints 1.156).
  struct Row {
    const char* Label;
    double Value; // NoValue: a text line
  };
  const Row Rows[] = {
      {"Length", 205},
      {"Breadth", 32},
      {"Draught [m]", 10.0},
      {"Volume [m³]", 37500},
      {"LCB [% Fwd of Lwl/2]", -0.75},
      {"Cm ", 0.98},
      {"Cwp ", 0.75},
      {"Transverse Bulb Area [m²]", 20},
      {"Vertical Centre of Bulb Area [m] ", 4},
      {"Transom Area [m²]", 16},
      {"CStern", 10},
      {" ", NoValue},
      {"Appendage Area [m²]", 50},
      {"Appendage 1 + k2", 1.5},
      {" ", NoValue},
      {"Speed [kts]", 25},
      {"Velocity [m/s]", 12.86},
      {"Water Density", 1025},
      {"Water Viscosity", NoValue},
      {" ", NoValue},
      {"Cb", 0.5716463414634146},
      {"Cp", 0.583312593330015},
      {"Wetted Area (S) [m²]", 7381.449071891533},
      {"Lr", 81.38487323947686},
      {"C13", 1.1099999999999999},
      {"1 + k1", 1.1850753351278502},
      {"1 + k2", 1.5},
      {"Cf", 0.001389798122436616},
      {"Cf * k", 0.00025721735327001373},
      {"Rf [N]", 869499.1368787556},
      {"RApp [N]", 8834.638650320683},
      {"C7", 0.15609756097560976},
      {"Half Angle Entrance [m²]", 12.077496961559358},
      {"C1", 1.397725176308373},
      {"C3", 0.021191048493160156},
      {"Pb", 0.6260990336999412},
      {"Fni", 1.5084312681612067},
      {"Rb [N]", 49.18320768015496},
      {"Fnt", 5.432499001174856},
      {"C6", 0},
      {"Rtr [N]", 0.0},
      {"C2", 0.7594733474184135},
      {"C5", 0.9591836734693877},
      {"Lambda", 0.6512825099552016},
      {"C16", 1.3808772475198139},
      {"m1", -2.1274027078459126},
      {"C15", -1.69385},
      {"m2", -0.17090192799510057},
      {"Rw [N]", 556797.7493565743},
      {"Cw", 0.0008899795684795549},
      {"Ca", 0.000352499334768404},
      {"Ra [N]", 220534.09224219265},
      {"Rt [N]", 1816637.6444867356},
      {"Ct", 0.0029036941848136627},
      {"Pe [W]", 23361960.10809942},
      {"Cv", 0.001999514810475034},
      {"Rv [N]", 1250956.0732721607},
      {" ", NoValue},
      {"Single Screw", NoValue},
      {"------------", NoValue},
      {"C8", 14.402827457349332},
      {"C9", 14.402827457349332},
      {"C11", 1.25},
      {"C19", 0.042004366801885795},
      {"C20", 1.15},
      {"Cp1", 0.5476782603285215},
      {"wake fraction", 0.2748685909895657},
      {"thrust deduction", 0.19837624793428932},
      {"EtaR", 0.9930800829288203},
  };
  THoltropMennen H;
  SetExampleShip(H);
  H.SetOutputToConsole(true);
  Lines.clear();
  const auto R = H.Evaluate(25 * KnotSpeed);
  ASSERT_EQ(Lines.size(), std::size(Rows));
  for (size_t I = 0; I < Lines.size(); ++I) {
    const Row& E = Rows[I];
    SCOPED_TRACE(Lines[I]);
    if (std::string(E.Label) == "Water Viscosity") {
      EXPECT_EQ(Lines[I], "Water Viscosity = 1.19E-006");
    } else if (std::isnan(E.Value)) {
      EXPECT_EQ(Lines[I], E.Label);
    } else {
      const std::string Prefix = std::string(E.Label) + " = ";
      ASSERT_EQ(Lines[I].substr(0, Prefix.size()), Prefix);
      const std::string Number = Lines[I].substr(Prefix.size());
      // Six decimals, or three for the inputs.
      EXPECT_NEAR(std::atof(Number.c_str()), E.Value, 1.5e-6 + 1e-12 * std::fabs(E.Value));
      const size_t Point = Number.find('.');
      ASSERT_NE(Point, std::string::npos);
      EXPECT_TRUE(Number.size() - Point - 1 == 6 || Number.size() - Point - 1 == 3);
    }
  }
  // The published figures that do not depend on the form factor's constants.
  EXPECT_NEAR(R->Rf, 869.5e3, 0.5e3);
  EXPECT_NEAR(R->RApp, 8.83e3, 0.01e3);
  EXPECT_NEAR(R->Rw, 557e3, 1e3);
  EXPECT_NEAR(H.WettedArea(), 7381.45, 0.01);
  EXPECT_NEAR(H.EntranceHalfAngle(), 12.08, 0.01);
  // The result record holds what was traced.
  EXPECT_NEAR(R->K1p1, 1.1850753351278502, 1e-12);
  EXPECT_NEAR(R->Rt, 1816637.6444867356, 1e-6);
  EXPECT_NEAR(R->Pe, 23361960.10809942, 1e-5);
  EXPECT_NEAR(R->WakeFraction, 0.2748685909895657, 1e-12);
  EXPECT_NEAR(R->ThrustDeduction, 0.19837624793428932, 1e-12);
  EXPECT_NEAR(R->EtaR, 0.9930800829288203, 1e-12);
  EXPECT_DOUBLE_EQ(R->Velocity, 25 * KnotSpeed);
  EXPECT_NEAR(R->FroudeNumber, 0.286816215, 1e-9);
}

TEST_F(HoltropMennenTest, ThePublishedExampleDiffersOnlyByTheLaterFormFactor) {
  // The 1982 paper's example ship at 25 knots, as printed there: wetted area 7381.45 m², form
  // factor 1 + k1 = 1.156, frictional resistance 869.63 kN, total resistance 1793.3 kN.
  constexpr double PrintedArea = 7381.45, PrintedK1p1 = 1.156, PrintedRf = 869.63e3, PrintedRt = 1793.3e3;
  THoltropMennen H;
  SetExampleShip(H);
  const auto R = H.Evaluate(25 * KnotSpeed);
  EXPECT_NEAR(H.WettedArea(), PrintedArea, 0.01);
  EXPECT_NEAR(R->Rf, PrintedRf, 0.001 * PrintedRf);
  // The 1982 form factor, written here: c13·(0.93 + c12·(B/LR)^0.92497·(0.95 − CP)^−0.521448·
  // (1 − CP + 0.0225·lcb)^0.6906), c12 for 0.02 < T/L < 0.05, c13 = 1 + 0.003·Cstern.
  const double L = 205, B = 32, T = 10, CP = 37500 / (L * B * T * 0.98), lcb = -0.75;
  const double LR = L * (1 - CP + 0.06 * CP * lcb / (4 * CP - 1));
  const double c12 = 48.2 * std::pow(T / L - 0.02, 2.078) + 0.479948;
  const double K1982 = (1 + 0.003 * 10) * (0.93 + c12 * std::pow(B / LR, 0.92497) * std::pow(0.95 - CP, -0.521448) *
                                                      std::pow(1 - CP + 0.0225 * lcb, 0.6906));
  EXPECT_NEAR(K1982, PrintedK1p1, 0.0005);
  // The program's later form factor is larger, and that alone makes its total 1.3 % higher:
  // with the 1982 form factor in its place the printed total comes back within 0.2 %.
  EXPECT_NEAR(R->K1p1, 1.185, 0.0005);
  EXPECT_NEAR(R->Rt / PrintedRt - 1, 0.013, 0.001);
  EXPECT_NEAR(R->Rt - (R->K1p1 - K1982) * R->Rf, PrintedRt, 0.002 * PrintedRt);
}

TEST_F(HoltropMennenTest, InputsThatLeaveTheMethodUndefinedAreNamed) {
  struct Case {
    const char* Name;
    void (*Change)(THoltropMennen&);
    const char* Message;
  };
  const Case Cases[] = {
      {"no breadth", [](THoltropMennen& H) { H.SetBreadth(0); }, "Breadth 0.000 must be above 0"},
      {"LCB far aft", [](THoltropMennen& H) { H.SetLongitudinalCentreOfBuoyancy(-30); },
       "LCB -30.000 leaves no run or entrance for this prismatic coefficient"},
      // A box barge: its prismatic coefficient is 1.
      {"box barge",
       [](THoltropMennen& H) {
         H.SetVolume(205 * 32 * 10);
         H.SetMidshipSectionCoefficient(1);
       },
       "Prismatic coefficient 1.000 must lie between 0.3 and 1"},
      {"no volume", [](THoltropMennen& H) { H.SetVolume(0); }, "Volume 0.000 must be above 0"},
      {"no diameter", [](THoltropMennen& H) { H.Propellor().SetDiameter(0); }, "Propellor diameter 0.000 must be above 0"},
      {"no water", [](THoltropMennen& H) { H.SetWaterDensity(0); }, "Water density 0.000 must be above 0"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    THoltropMennen H;
    SetExampleShip(H);
    EXPECT_EQ(H.UndefinedInput(), "");
    TArray Speeds{15 * KnotSpeed, 25 * KnotSpeed};
    H.Evaluate(Speeds);
    EXPECT_EQ(H.Count(), 2);
    C.Change(H);
    EXPECT_EQ(H.UndefinedInput(), C.Message);
    // Without the check each of these gives a NaN or an infinity somewhere in the results.
    const auto Raw = H.Evaluate(25 * KnotSpeed);
    bool AllFinite = true;
    for (double Value : {Raw->Rt, Raw->Ct, Raw->Cw, Raw->WakeFraction, Raw->ThrustDeduction, Raw->K1p1})
      AllFinite = AllFinite && std::isfinite(Value);
    EXPECT_FALSE(AllFinite);
    H.Evaluate(Speeds);
    EXPECT_EQ(H.Count(), 0);
  }
}

TEST_F(HoltropMennenTest, TwinScrewHullWithoutBulbMatchesTheFormulas) {
  THoltropMennen H;
  SetTwinScrewHull(H);
  const auto R = H.Evaluate(18 * KnotSpeed);
  struct Case {
    const char* Name;
    double Got, Expected;
  };
  // Worked through the method's formulas by hand.
  const Case Cases[] = {{"Fn", R->FroudeNumber, 0.2699121932548205},
                        {"Rn", R->ReynoldNumber, 935028738.2921965},
                        {"Cf", R->Cf, 0.0015434512198537656},
                        {"Cw", R->Cw, 0.0009228719399171313},
                        {"Ca", R->Ca, 0.00048141658688948116},
                        {"Cv", R->Cv, 0.002263106465077808},
                        {"Ct", R->Ct, 0.003334840346471015},
                        {"Rf", R->Rf, 157717.56689698697},
                        {"Rw", R->Rw, 94303.67156988787},
                        {"Rv", R->Rv, 231255.5399935026},
                        {"Ra", R->Ra, 49193.55517776239},
                        {"Rb", R->Rb, 0},
                        {"Rtr", R->Rtr, 11142.483465861354},
                        {"RApp", R->RApp, 4068.974409297597},
                        {"Rt", R->Rt, 340770.6694385495},
                        {"Pe", R->Pe, 3155263.7824654174},
                        {"t", R->ThrustDeduction, 0.11101179934568596},
                        {"w", R->WakeFraction, 0.09966280759146964},
                        {"EtaR", R->EtaR, 0.9791085307017544},
                        {"1 + k1", R->K1p1, 1.1543545110270044},
                        {"S", H.WettedArea(), 2325.660734605792},
                        {"iE", H.EntranceHalfAngle(), 13.397496848972958}};
  for (const Case& C : Cases)
    EXPECT_NEAR(C.Got, C.Expected, 1e-10 * std::fabs(C.Expected)) << C.Name;
  // No propeller series: the powering columns stay empty.
  EXPECT_EQ(R->Eta0, 0);
  EXPECT_EQ(R->EtaH, 0);
  EXPECT_EQ(R->EtaD, 0);
  EXPECT_EQ(R->RPM, 0);
  EXPECT_EQ(R->Pd, 0);
}

TEST_F(HoltropMennenTest, WithoutBulbOrTransomTheirTermsVanish) {
  THoltropMennen H;
  SetExampleShip(H);
  H.SetTransverseBulbArea(0);
  H.SetTransomArea(0);
  auto T = Trace(H, 25 * KnotSpeed);
  EXPECT_EQ(T["C3"], 0);
  EXPECT_EQ(T["C2"], 1);
  EXPECT_EQ(T["Rb [N]"], 0);
  EXPECT_EQ(T["Fnt"], 0);
  EXPECT_EQ(T["C6"], 0.2);
  EXPECT_EQ(T["Rtr [N]"], 0);
  EXPECT_EQ(T["C5"], 1);
  // Without a bulb the wetted area has no bulb term either.
  EXPECT_NEAR(T["Wetted Area (S) [m²]"], 7381.449071891533 - 2.38 * 20 / 0.5716463414634146, 1e-6);
}

TEST_F(HoltropMennenTest,
       CorrelationTakesTheBulbTermOnlyBelowAForwardDraughtOf4PercentOfTheLength) {
  struct Case {
    double TF, TA, Ca;
  };
  // 10/205 is above 0.04; 6/205 below, the mean draught unchanged.
  const Case Cases[] = {{10, 10, 0.000352499334768404}, {6, 14, 0.000364471592740267}};
  for (const Case& C : Cases) {
    THoltropMennen H;
    SetExampleShip(H);
    H.SetDraughtForward(C.TF);
    H.SetDraughtAft(C.TA);
    EXPECT_NEAR(H.Evaluate(25 * KnotSpeed)->Ca, C.Ca, 1e-15) << C.TF;
  }
  // Exactly 0.04 of the length: no bulb term (the twin-screw hull's 4.8 m over 120 m).
  THoltropMennen H;
  SetTwinScrewHull(H);
  EXPECT_NEAR(H.Evaluate(18 * KnotSpeed)->Ca, 0.006 * std::pow(220, -0.16) - 0.00205, 1e-15);
}

TEST_F(HoltropMennenTest, BoundaryValuesTakeTheirStatedBranch) {
  // A box-like 100 m hull whose prismatic coefficient is exactly 0.7 or 0.8.
  const auto Hull = [](THoltropMennen& H, double Volume) {
    H.SetLengthUnderwater(100);
    H.SetBreadth(20);
    H.SetDraughtForward(5);
    H.SetDraughtAft(5);
    H.SetVolume(Volume);
    H.SetMidshipSectionCoefficient(1.0);
    H.SetWaterplaneCoefficient(0.9);
    H.SetWaterDensity(1025);
    H.Propellor().SetSeries(psNone);
  };
  {
    THoltropMennen H;
    Hull(H, 7000);
    auto T = Trace(H, 12 * KnotSpeed);
    EXPECT_EQ(T["Cp"], 0.7);
    EXPECT_NEAR(T["C19"], 0.12997 / 0.25 - 0.11056 / 0.25, 1e-6); // not the 0.077740 above 0.7
  }
  {
    THoltropMennen H;
    Hull(H, 8000);
    auto T = Trace(H, 12 * KnotSpeed);
    EXPECT_EQ(T["Cp"], 0.8);
    EXPECT_NEAR(T["C16"], 1.164780, 1e-6); // the cubic would give 1.164703
  }
  struct SlenderCase {
    double L, Volume, C15;
  };
  // L³/∇ exactly 512 and 1727: the interpolation, which is -1.69385 at 512 and a little above
  // 0 at 1727.
  const SlenderCase Slender[] = {
      {80, 1000, -1.69385}, {1727, 1727.0 * 1727.0, -1.69385 + (std::cbrt(1727.0) - 8) / 2.36}};
  for (const SlenderCase& C : Slender) {
    ASSERT_EQ(C.L * C.L * C.L / C.Volume, C.L == 80 ? 512 : 1727);
    THoltropMennen H;
    H.SetLengthUnderwater(C.L);
    H.SetBreadth(C.L / 8);
    H.SetDraughtForward(C.L / 25);
    H.SetDraughtAft(C.L / 25);
    H.SetVolume(C.Volume);
    H.SetMidshipSectionCoefficient(0.98);
    H.SetWaterplaneCoefficient(0.75);
    H.SetWaterDensity(1025);
    H.Propellor().SetSeries(psNone);
    auto T = Trace(H, 0.25 * std::sqrt(9.80665 * C.L));
    EXPECT_NEAR(T["C15"], C.C15, 1e-6) << C.L;
  }
  EXPECT_GT(-1.69385 + (std::cbrt(1727.0) - 8) / 2.36, 5e-5);
}

TEST_F(HoltropMennenTest, TypedWettedAreaIsUsedUntilSetToZero) {
  THoltropMennen H;
  SetExampleShip(H);
  const double V = 25 * KnotSpeed;
  const auto Computed = H.Evaluate(V);
  EXPECT_NEAR(H.WettedArea(), 7381.449071891533, 1e-6);
  H.SetWettedArea(7000);
  const auto Typed = H.Evaluate(V);
  EXPECT_EQ(H.WettedArea(), 7000);
  EXPECT_NEAR(Typed->Rf, 0.5 * 1025 * V * V * 7000 * Typed->Cf, 1e-6);
  H.SetWettedArea(0);
  const auto Again = H.Evaluate(V);
  EXPECT_NEAR(H.WettedArea(), 7381.449071891533, 1e-6);
  EXPECT_NEAR(Again->Rf, Computed->Rf, 1e-6);
}

TEST_F(HoltropMennenTest, TypedEntranceAngleIsUsedUntilSetToZero) {
  THoltropMennen H;
  SetExampleShip(H);
  const double V = 25 * KnotSpeed;
  H.SetEntranceHalfAngle(20);
  auto T = Trace(H, V);
  EXPECT_EQ(T["Half Angle Entrance [m²]"], 20);
  EXPECT_NEAR(T["C1"],
              2223105 * std::pow(0.15609756097560976, 3.78613) * std::pow(10.0 / 32, 1.07961) *
                  std::pow(70.0, -1.37565),
              1e-6);
  H.SetEntranceHalfAngle(0);
  T = Trace(H, V);
  EXPECT_NEAR(T["Half Angle Entrance [m²]"], 12.077497, 1e-6);
}

TEST_F(HoltropMennenTest, UndefinedFormFactorOfNoAppendagesKeepsThePreviousOne) {
  THoltropMennen H;
  SetExampleShip(H);
  H.Propellor().SetSeries(psWageningenB);
  H.Propellor().SetOptimisations({optRPM});
  TArray Speeds{25 * KnotSpeed};
  H.Evaluate(Speeds);
  ASSERT_TRUE(H.PropellorOptimised());
  // What the settings pass for no appendages: an area of 0 and the mean 0/0.
  const double Zero = 0;
  H.SetAppendageArea(Zero);
  ASSERT_FALSE(H.PropellorOptimised());
  H.Evaluate(Speeds);
  ASSERT_TRUE(H.PropellorOptimised());
  H.SetAppendageK2plus1(Zero / Zero);
  EXPECT_TRUE(H.PropellorOptimised()); // nothing changed
  auto T = Trace(H, 25 * KnotSpeed);
  EXPECT_EQ(T["Appendage 1 + k2"], 1.5);
  EXPECT_EQ(T["RApp [N]"], 0);
  EXPECT_EQ(H.GetResistance(0).RApp, 0);
}

TEST_F(HoltropMennenTest, OnlyChangedInputsMarkThePropellerForOptimisation) {
  THoltropMennen H;
  SetExampleShip(H);
  H.Propellor().SetSeries(psWageningenB);
  H.Propellor().SetOptimisations({optRPM});
  TArray Speeds{20 * KnotSpeed, 25 * KnotSpeed};
  H.Evaluate(Speeds);
  ASSERT_TRUE(H.PropellorOptimised());
  SetExampleShip(H); // the same values again, the series apart
  H.Propellor().SetSeries(psWageningenB);
  EXPECT_FALSE(H.PropellorOptimised()); // the series went to None and back
  H.Evaluate(Speeds);
  SetExampleShip(H);
  H.Propellor().SetSeries(psWageningenB);
  H.Evaluate(Speeds);
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  H.SetLengthUnderwater(205);
  H.SetBreadth(NaN);
  H.SetCalculateWettedArea(true);
  H.Propellor().SetDiameter(8);
  EXPECT_TRUE(H.PropellorOptimised());
  // A later list without a change searches no pitch again.
  Lines.clear();
  H.Evaluate(Speeds);
  for (const std::string& L : Lines) EXPECT_NE(L.rfind("Ear = ", 0), 0u) << L;
  H.SetCStern(0);
  EXPECT_FALSE(H.PropellorOptimised());
  Lines.clear();
  H.Evaluate(Speeds);
  EXPECT_GT(Lines.size(), 3u);
  EXPECT_EQ(Lines[0].rfind("Ear = ", 0), 0u);
}

// Checks each result's powering against the propeller it names: the thrust per propeller the
// open-water polynomials give at the result's revolutions is the thrust the resistance needs.
void ExpectPoweringConsistent(const THoltropMennen& H, const THoltropMennenResistance& R,
                              double PitchRatio, bool TwinScrew) {
  const TPropellorParameters& P = H.Propellor();
  const double V = R.Velocity, Va = V * (1 - R.WakeFraction);
  TPropellorModel M;
  M.SetDiameter(P.Diameter());
  M.SetPitch(PitchRatio * P.Diameter());
  M.SetExpandedAreaRatio(P.ExpandedAreaRatio());
  M.SetBlades(P.Blades());
  M.SetVa(Va);
  M.SetRPM(R.RPM);
  const double n = R.RPM / 60, D = P.Diameter();
  const double Delivered = M.Kt_BSeries() * 1025 * n * n * D * D * D * D;
  const double Needed = R.Pe / (V * (1 - R.ThrustDeduction)) / (TwinScrew ? 2 : 1);
  EXPECT_NEAR(Delivered, Needed, 2e-3 * Needed);
  EXPECT_NEAR(R.Eta0, M.Eta0_Ship(), 2e-3);
  EXPECT_NEAR(R.EtaH, (1 - R.ThrustDeduction) / (1 - R.WakeFraction), 1e-12);
  EXPECT_NEAR(R.EtaD, R.Eta0 * R.EtaR * R.EtaH, 1e-12);
  EXPECT_NEAR(R.Pd, R.Pe / R.EtaD, 1e-6 * R.Pd);
  EXPECT_GT(R.Eta0, 0.3);
  EXPECT_LT(R.Eta0, 0.85);
}

TEST_F(HoltropMennenTest, PoweringDeliversTheThrustForOneAndTwoScrews) {
  struct Case {
    bool Twin;
    double DesignKnots;
  };
  for (const Case C : {Case{false, 25}, Case{true, 18}}) {
    SCOPED_TRACE(C.Twin ? "twin screw" : "single screw");
    THoltropMennen H;
    C.Twin ? SetTwinScrewHull(H) : SetExampleShip(H);
    TPropellorParameters& P = H.Propellor();
    P.SetSeries(psWageningenB);
    P.SetOptimisations({optRPM});
    TArray Speeds{(C.DesignKnots - 4) * KnotSpeed, C.DesignKnots * KnotSpeed};
    H.Evaluate(Speeds);
    ASSERT_TRUE(H.PropellorOptimised());
    ASSERT_EQ(H.Count(), 2);
    EXPECT_GE(P.PitchRatio(), 0.5);
    EXPECT_LE(P.PitchRatio(), 1.4);
    EXPECT_EQ(P.ExpandedAreaRatio(), C.Twin ? 0.6 : 0.7393); // not optimised
    EXPECT_EQ(P.Diameter(), C.Twin ? 3.5 : 8);
    for (int I = 0; I < H.Count(); ++I)
      ExpectPoweringConsistent(H, H.GetResistance(I), P.PitchRatio(), C.Twin);
    // At the design speed the revolutions are the optimised ones.
    EXPECT_NEAR(H.GetResistance(1).RPM, P.RPM(), 1e-3 * P.RPM());
    EXPECT_NEAR(P.OptimalJ(),
                H.GetResistance(1).Velocity * (1 - H.GetResistance(1).WakeFraction) * 60 /
                    (P.RPM() * P.Diameter()),
                1e-9);
    // More speed, more revolutions.
    EXPECT_LT(H.GetResistance(0).RPM, H.GetResistance(1).RPM);
  }
}

TEST_F(HoltropMennenTest, TwinScrewSharesTheThrust) {
  // The same hull with one and with two propellers: each of the two carries half the thrust.
  double RPM[2] = {};
  for (int Twin = 0; Twin < 2; ++Twin) {
    THoltropMennen H;
    SetTwinScrewHull(H);
    H.Propellor().SetConfiguration(Twin ? pcTwinScrew : pcSingleScrew);
    H.Propellor().SetSeries(psWageningenB);
    H.Propellor().SetOptimisations({optRPM});
    TArray Speeds{18 * KnotSpeed};
    H.Evaluate(Speeds);
    const THoltropMennenResistance& R = H.GetResistance(0);
    ExpectPoweringConsistent(H, R, H.Propellor().PitchRatio(), Twin == 1);
    RPM[Twin] = R.RPM;
  }
  EXPECT_LT(RPM[1], RPM[0]);
}

TEST_F(HoltropMennenTest, RevolutionsOnlyKeepTheGivenPitchRatio) {
  THoltropMennen H;
  SetExampleShip(H);
  TPropellorParameters& P = H.Propellor();
  P.SetSeries(psWageningenB);
  P.SetOptimisations({});
  P.SetPitchRatio(0.9);
  TArray Speeds{20 * KnotSpeed, 25 * KnotSpeed};
  Lines.clear();
  H.Evaluate(Speeds);
  EXPECT_TRUE(Lines.empty()); // no pitch search
  ASSERT_TRUE(H.PropellorOptimised());
  EXPECT_EQ(P.PitchRatio(), 0.9);
  for (int I = 0; I < H.Count(); ++I) ExpectPoweringConsistent(H, H.GetResistance(I), 0.9, false);
}

TEST_F(HoltropMennenTest, AreaRatioStaysUnlessOptimised) {
  // The area ratio flows back from the model only when it was searched.
  THoltropMennen H;
  SetExampleShip(H);
  TPropellorParameters& P = H.Propellor();
  P.SetSeries(psWageningenB);
  P.SetOptimisations({optRPM});
  P.SetExpandedAreaRatio(0.55);
  TArray Speeds{25 * KnotSpeed};
  H.Evaluate(Speeds);
  EXPECT_EQ(P.ExpandedAreaRatio(), 0.55);
  EXPECT_EQ(H.PropellorModel().ExpandedAreaRatio(), 0.55);
}

TEST_F(HoltropMennenTest, TheDiameterOfTheBestEfficiencyIsChosenWithinTheRoomAtTheShaft) {
  // The example ship draws 10 m; a shaft 4 m below the waterline (6 m above the keel) leaves
  // room for a disc of at most 8 m. With the pitch (and the area ratio) and the revolutions
  // optimised at every trial diameter, the diameter chosen gives an open-water efficiency at the
  // design speed no other diameter in that room beats, and the powering is complete.
  const double Largest = 8;
  const auto Ship = [](THoltropMennen& H, TPropellorOptimisations AOptimisations, double ADiameter) {
    SetExampleShip(H);
    TPropellorParameters& P = H.Propellor();
    P.SetSeries(psWageningenB);
    P.SetImmersion(4);
    P.SetDiameter(ADiameter);
    P.SetOptimisations(AOptimisations);
  };
  TArray Speeds{20 * KnotSpeed, 25 * KnotSpeed};
  for (const bool Area : {false, true}) {
    SCOPED_TRACE(Area ? "area, pitch, diameter" : "pitch, diameter");
    THoltropMennen H;
    Ship(H, Area ? TPropellorOptimisations{optDiameter, optArea} : TPropellorOptimisations{optDiameter}, 5);
    H.Evaluate(Speeds);
    ASSERT_TRUE(H.PropellorOptimised());
    ASSERT_EQ(H.Count(), 2);
    const TPropellorParameters& P = H.Propellor();
    EXPECT_GE(P.Diameter(), Largest / 3 - 1e-9);
    EXPECT_LE(P.Diameter(), Largest + 1e-9);
    EXPECT_NE(P.Diameter(), 5) << "the diameter given is replaced";
    for (int I = 0; I < H.Count(); ++I) {
      EXPECT_GT(H.GetResistance(I).RPM, 0);
      EXPECT_GT(H.GetResistance(I).Pd, H.GetResistance(I).Rt * H.GetResistance(I).Velocity / 1000);
      ExpectPoweringConsistent(H, H.GetResistance(I), P.PitchRatio(), false);
    }
    const double Chosen = H.GetResistance(1).Eta0;
    for (const double Fixed : {Largest / 3, Largest / 2, Largest * 0.8}) {
      THoltropMennen G;
      Ship(G, Area ? TPropellorOptimisations{optRPM, optArea} : TPropellorOptimisations{optRPM}, Fixed);
      G.Evaluate(Speeds);
      ASSERT_TRUE(G.PropellorOptimised());
      EXPECT_LE(G.GetResistance(1).Eta0, Chosen + 2e-3) << "diameter " << Fixed;
    }
  }
  // Without a design speed there is nothing to optimise: no powering.
  THoltropMennen H;
  Ship(H, {optDiameter}, 5);
  H.Propellor().SetDesignVelocity(0);
  TArray One{25 * KnotSpeed};
  H.Evaluate(One);
  EXPECT_EQ(H.Count(), 1);
  EXPECT_EQ(H.GetResistance(0).RPM, 0);
  EXPECT_THROW(H.GetResistance(1), Exception);
}

TEST_F(HoltropMennenTest, AShipAtRestHasNoResistanceAndNeedsNoPower) {
  THoltropMennen H;
  SetExampleShip(H);
  H.Propellor().SetSeries(psWageningenB);
  H.Propellor().SetOptimisations({optRPM});
  TArray Speeds{0, 25 * KnotSpeed};
  H.Evaluate(Speeds);
  ASSERT_TRUE(H.PropellorOptimised());
  const THoltropMennenResistance& R = H.GetResistance(0);
  for (double Value : {R.Rf, R.Rw, R.Ra, R.Rb, R.Rtr, R.RApp, R.Rt, R.Rv, R.Pe, R.Cw, R.Ct, R.RPM,
                       R.Pd, R.Eta0, R.EtaD})
    EXPECT_EQ(Value, 0);
  EXPECT_TRUE(std::isfinite(R.Ca));
  EXPECT_GT(H.GetResistance(1).Pd, 0);
}

TEST_F(HoltropMennenTest, ValidationReportsTheMethodsRanges) {
  THoltropMennen H;
  SetExampleShip(H);
  TArray Speeds{15 * KnotSpeed, 25 * KnotSpeed};
  H.Evaluate(Speeds);
  THoltropMennenValidation V = H.Validation();
  EXPECT_TRUE(V.FroudeNumber);
  EXPECT_TRUE(V.Cp);
  EXPECT_TRUE(V.Breadth_Draught);
  EXPECT_TRUE(V.Length_Breadth);
  EXPECT_NEAR(V.CpValue, 0.583312593330015, 1e-12);
  EXPECT_DOUBLE_EQ(V.Breadth_DraughtValue, 3.2);
  EXPECT_DOUBLE_EQ(V.Length_BreadthValue, 205.0 / 32);
  // Fn 0.65 is 58.3 m/s for 205 m.
  TArray Fast{25 * KnotSpeed, 0.66 * std::sqrt(9.80665 * 205)};
  H.Evaluate(Fast);
  H.SetBreadth(45); // B/T 4.5, L/B 4.56, Cp 0.415
  V = H.Validation();
  EXPECT_FALSE(V.FroudeNumber);
  EXPECT_FALSE(V.Cp);
  EXPECT_FALSE(V.Breadth_Draught);
  EXPECT_TRUE(V.Length_Breadth);
  struct Case {
    double L, B, T, Cp;
    bool CpOk, BTOk, LBOk;
  };
  const Case Cases[] = {
      {100, 21, 10, 0.55, true, true, true},      {160, 40, 10, 0.85, true, true, true},
      {100, 20.9, 10, 0.549, false, false, true}, {149, 10, 4, 0.86, false, true, true},
      {150, 10, 4, 0.7, true, true, false},       {39, 10, 2.5, 0.7, true, true, true},
      {38, 10, 2.5, 0.7, true, true, false}};
  for (const Case& C : Cases) {
    THoltropMennen K;
    K.SetLengthUnderwater(C.L);
    K.SetBreadth(C.B);
    K.SetDraughtForward(C.T);
    K.SetDraughtAft(C.T);
    K.SetMidshipSectionCoefficient(1);
    K.SetVolume(C.Cp * C.L * C.B * C.T);
    const THoltropMennenValidation W = K.Validation();
    EXPECT_EQ(W.Cp, C.CpOk) << C.L << " " << C.B;
    EXPECT_EQ(W.Breadth_Draught, C.BTOk) << C.L << " " << C.B;
    EXPECT_EQ(W.Length_Breadth, C.LBOk) << C.L << " " << C.B;
    EXPECT_TRUE(W.FroudeNumber); // no results
  }
}

} // namespace holtrop_test
} // namespace hulvane
