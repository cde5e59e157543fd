// The Wageningen B-series propeller: the model's coefficients against a direct evaluation of the
// published terms written out below, its searches against targets, and the parameters' rules.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/PropellorModel.h"
#include "foundation/Console.h"

namespace hulvane {
namespace bseries_test {

// The published terms, one a row: polynomial, coefficient, then the powers of J, P/D, AE/A0, Z
// and (log10 Rn - 0.301).
constexpr const char* PublishedTerms = R"(
KT 0.00880496 0 0 0 0 0
KT -0.204554 1 0 0 0 0
KT 0.166351 0 1 0 0 0
KT 0.158114 0 2 0 0 0
KT -0.147581 2 0 1 0 0
KT -0.481497 1 1 1 0 0
KT 0.415437 0 2 1 0 0
KT 0.0144043 0 0 0 1 0
KT -0.0530054 2 0 0 1 0
KT 0.0143481 0 1 0 1 0
KT 0.0606826 1 1 0 1 0
KT -0.0125894 0 0 1 1 0
KT 0.0109689 1 0 1 1 0
KT -0.133698 0 3 0 0 0
KT 0.00638407 0 6 0 0 0
KT -0.00132718 2 6 0 0 0
KT 0.168496 3 0 1 0 0
KT -0.0507214 0 0 2 0 0
KT 0.0854559 2 0 2 0 0
KT -0.0504475 3 0 2 0 0
KT 0.010465 1 6 2 0 0
KT -0.00648272 2 6 2 0 0
KT -0.00841728 0 3 0 1 0
KT 0.0168424 1 3 0 1 0
KT -0.00102296 3 3 0 1 0
KT -0.0317791 0 3 1 1 0
KT 0.018604 1 0 2 1 0
KT -0.00410798 0 2 2 1 0
KT -0.000606848 0 0 0 2 0
KT -0.0049819 1 0 0 2 0
KT 0.0025983 2 0 0 2 0
KT -0.000560528 3 0 0 2 0
KT -0.00163652 1 2 0 2 0
KT -0.000328787 1 6 0 2 0
KT 0.000116502 2 6 0 2 0
KT 0.000690904 0 0 1 2 0
KT 0.00421749 0 3 1 2 0
KT 0.0000565229 3 6 1 2 0
KT -0.00146564 0 3 2 2 0
KQ 0.00379368 0 0 0 0 0
KQ 0.00886523 2 0 0 0 0
KQ -0.032241 1 1 0 0 0
KQ 0.00344778 0 2 0 0 0
KQ -0.0408811 0 1 1 0 0
KQ -0.108009 1 1 1 0 0
KQ -0.0885381 2 1 1 0 0
KQ 0.188561 0 2 1 0 0
KQ -0.00370871 1 0 0 1 0
KQ 0.00513696 0 1 0 1 0
KQ 0.0209449 1 1 0 1 0
KQ 0.00474319 2 1 0 1 0
KQ -0.00723408 2 0 1 1 0
KQ 0.00438388 1 1 1 1 0
KQ -0.0269403 0 2 1 1 0
KQ 0.0558082 3 0 1 0 0
KQ 0.0161886 0 3 1 0 0
KQ 0.00318086 1 3 1 0 0
KQ 0.015896 0 0 2 0 0
KQ 0.0471729 1 0 2 0 0
KQ 0.0196283 3 0 2 0 0
KQ -0.0502782 0 1 2 0 0
KQ -0.030055 3 1 2 0 0
KQ 0.0417122 2 2 2 0 0
KQ -0.0397722 0 3 2 0 0
KQ -0.00350024 0 6 2 0 0
KQ -0.0106854 3 0 0 1 0
KQ 0.00110903 3 3 0 1 0
KQ -0.000313912 0 6 0 1 0
KQ 0.0035985 3 0 1 1 0
KQ -0.00142121 0 6 1 1 0
KQ -0.00383637 1 0 2 1 0
KQ 0.0126803 0 2 2 1 0
KQ -0.00318278 2 3 2 1 0
KQ 0.00334268 0 6 2 1 0
KQ -0.00183491 1 1 0 2 0
KQ 0.000112451 3 2 0 2 0
KQ -0.0000297228 3 6 0 2 0
KQ 0.000269551 1 0 1 2 0
KQ 0.00083265 2 0 1 2 0
KQ 0.00155334 0 2 1 2 0
KQ 0.000302683 0 6 1 2 0
KQ -0.0001843 0 0 2 2 0
KQ -0.000425399 0 3 2 2 0
KQ 0.0000869243 3 3 2 2 0
KQ -0.0004659 0 6 2 2 0
KQ 0.0000554194 1 6 2 2 0
dKT 0.000353485 0 0 0 0 0
dKT -0.00333758 2 0 1 0 0
dKT -0.00478125 1 1 1 0 0
dKT 0.000257792 2 0 1 0 2
dKT 0.0000643192 2 6 0 0 1
dKT -0.0000110636 2 6 0 0 2
dKT -0.0000276305 2 0 1 1 2
dKT 0.0000954 1 1 1 1 1
dKT 0.0000032049 1 3 1 2 1
dKQ -0.000591412 0 0 0 0 0
dKQ 0.00696898 0 1 0 0 0
dKQ -0.0000666654 0 6 0 1 0
dKQ 0.0160818 0 0 2 0 0
dKQ -0.000938091 0 1 0 0 1
dKQ -0.00059593 0 2 0 0 1
dKQ 0.0000782099 0 2 0 0 2
dKQ 0.0000052199 2 0 1 1 1
dKQ -0.00000088528 1 1 1 1 2
dKQ 0.0000230171 0 6 0 1 1
dKQ -0.00000184341 0 6 0 1 2
dKQ -0.00400252 0 0 2 0 1
dKQ 0.000220915 0 0 2 0 2
)";

// One parsed row of the table. s, t, u, v and w are the powers of J, P/D, AE/A0, Z and the
// Reynolds term, in the order the columns are read, so the reading loop in Terms and the product
// in Direct must both keep to this order.
struct TTerm {
  std::string Polynomial;
  double Coefficient;
  int s, t, u, v, w;
};

// Parses the table on the first call and hands out the same list afterwards.
const std::vector<TTerm>& Terms() {
  static const std::vector<TTerm> List = [] {
    std::vector<TTerm> Result;
    std::istringstream Input(PublishedTerms);
    TTerm Term;
    // Extraction skips white space, so the empty first line and the line breaks of the raw string
    // need no handling. The loop ends at the first read that fails. That is normally the end of
    // the text, but a malformed row would also end it and drop every row after it without a
    // message; the count test below would then fail.
    while (Input >> Term.Polynomial >> Term.Coefficient >> Term.s >> Term.t >> Term.u >> Term.v >>
           Term.w)
      Result.push_back(Term);
    return Result;
  }();
  return List;
}

// Sums one polynomial's terms; std::pow(0, 0) is 1, as the series wants it.
double Direct(const std::string& Polynomial, double J, double PD, double AR, double Z,
              double Rn = 0) {
  // Without a Reynolds number X is 0, so a row with w above 0 adds nothing and a row with w = 0
  // counts in full. The KT and KQ rows all have w = 0 and so do not depend on Rn. For Rn = 2e6 the
  // logarithm is 6.301 and X is 6.
  const double X = Rn > 0 ? std::log10(Rn) - 0.301 : 0;
  double Sum = 0;
  for (const TTerm& T : Terms())
    if (T.Polynomial == Polynomial)
      Sum += T.Coefficient * std::pow(J, T.s) * std::pow(PD, T.t) * std::pow(AR, T.u) *
             std::pow(Z, T.v) * std::pow(X, T.w);
  return Sum;
}

// Kinematic viscosity in m²/s, to go with chords in metres and speeds in m/s. The Rn value
// expected in DerivedQuantitiesOfAKnownPropeller rests on this same figure.
constexpr double Viscosity = 1.18831e-6;

// The Reynolds number of the blade section at 0.75 R when running at advance ratio J.
double SectionRn(double J, double Va, double D, double AR, int Z) {
  const double Chord = 2.073 * AR * D / Z;
  // The revolutions are not needed: J = Va / (n D) gives n D = Va / J, and the section at 0.75 R
  // moves at 0.75 π n D. With Va 6 and J 0.6 that is 0.75 π * 10 = 23.56 m/s, the same as 100 rpm
  // gives at a diameter of 6 m. J must not be 0.
  const double Vt = 0.75 * std::numbers::pi * Va / J;
  return Chord * std::hypot(Va, Vt) / Viscosity;
}

// The advance ratio at which (KT + ΔKT)/J² reaches the loading, by bisection.
double DirectJ(double Loading, double PD, double AR, int Z, double Va, double D) {
  // The lower bound stays above 0 because both the loading and SectionRn divide by J. The
  // bisection relies on the loading falling as J rises. A target outside the range makes it close
  // in on the nearer end instead of failing.
  double Low = 0.05, High = 2;
  // Positive while the propeller still gives more than the wanted loading. The Reynolds number is
  // worked out afresh for each J, since the section speed changes with it.
  const auto F = [&](double J) {
    return (Direct("KT", J, PD, AR, Z) + Direct("dKT", J, PD, AR, Z, SectionRn(J, Va, D, AR, Z))) /
               (J * J) -
           Loading;
  };
  for (int I = 0; I < 200; ++I) {
    // A positive F at the middle means that J is still too small, so the lower bound moves up;
    // otherwise the upper one comes down. 200 halvings of a range 1.95 wide go well past the
    // resolution of a double, so the result carries no error from stopping early.
    const double Mid = (Low + High) / 2;
    (F(Mid) > 0 ? Low : High) = Mid;
  }
  return (Low + High) / 2;
}

// Builds a model from a pitch ratio, which goes in twice: as a length, PD * D, and as the ratio
// the searches work with, so that both agree at the start. Tests that give J themselves, or let a
// search find the revolutions, pass an RPM of 0.
TPropellorModel Model(double D, double PD, double AR, int Z, double Va, double RPM) {
  TPropellorModel M;
  M.SetDiameter(D);
  M.SetPitch(PD * D);
  M.SetExpandedAreaRatio(AR);
  M.SetBlades(Z);
  M.SetVa(Va);
  M.SetRPM(RPM);
  M.SetSearchPitchRatio(PD);
  return M;
}

// Swallows the search lines and keeps them for the tests that read them.
class PropellorTest : public ::testing::Test {
protected:
  // The previous procedure is saved before the new one is set, so that the destructor can put it
  // back.
  PropellorTest() : Previous(GlobalConsole->WritelnProc()) {
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Lines.push_back(S); });
  }
  // The installed lambda holds this, so it must be gone from the global console before the fixture
  // is destroyed; a later line written there would otherwise reach a dead object.
  ~PropellorTest() override { GlobalConsole->SetWritelnProc(Previous); }
  std::vector<std::string> Lines;

private:
  TConsoleProcedure Previous;
};

// Guards the table itself, because the other tests compare the model against it: a lost row or a
// mistyped polynomial name would change the expected values.
TEST(PublishedTerms, HaveTheCountsOfTheSeries) {
  int Kt = 0, Kq = 0, DKt = 0, DKq = 0;
  for (const TTerm& T : Terms()) {
    Kt += T.Polynomial == "KT";
    Kq += T.Polynomial == "KQ";
    DKt += T.Polynomial == "dKT";
    DKq += T.Polynomial == "dKQ";
  }
  EXPECT_EQ(Kt, 39);
  EXPECT_EQ(Kq, 47);
  EXPECT_EQ(DKt, 9);
  EXPECT_EQ(DKq, 13);
}

// An anchor that does not pass through the table above. Va and RPM can be 0 because the open water
// call takes J as an argument. As Eta0 is J / 2π * Kt / Kq, the two values together also pin Kq at
// about 0.037.
TEST(PropellorModel, B4_70AtPitchRatioOneMatchesThePublishedDiagram) {
  const TPropellorModel M = Model(6, 1.0, 0.70, 4, 0, 0);
  const TPropellorOpenWaterCharacteristics C = M.OpenWaterCharacteristics(0.6);
  EXPECT_NEAR(C.Kt, 0.226, 0.001);
  EXPECT_NEAR(C.Eta0, 0.58, 0.005);
  EXPECT_DOUBLE_EQ(C.J, 0.6);
}

// Compares with KT and KQ alone, so a Reynolds or roughness correction slipping into the open
// water values would show. The tolerance of 1e-12 leaves room for rounding only. The cases run
// from two to seven blades and include J = 0, where the factor J makes the expected efficiency 0.
TEST(PropellorModel, OpenWaterCharacteristicsAreTheUncorrectedPolynomials) {
  struct Case {
    double J, PD, AR;
    int Z;
  };
  const Case Cases[] = {{0.0, 1.0, 0.7, 4},  {0.3, 0.6, 0.4, 3},  {0.6, 1.0, 0.7, 4},
                        {0.9, 1.2, 0.85, 5}, {1.2, 1.4, 1.05, 7}, {0.05, 0.5, 0.3, 2}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message()
                 << "J " << C.J << " P/D " << C.PD << " AE/A0 " << C.AR << " Z " << C.Z);
    const TPropellorModel M = Model(5, C.PD, C.AR, C.Z, 0, 0);
    const TPropellorOpenWaterCharacteristics O = M.OpenWaterCharacteristics(C.J);
    const double Kt = Direct("KT", C.J, C.PD, C.AR, C.Z), Kq = Direct("KQ", C.J, C.PD, C.AR, C.Z);
    EXPECT_NEAR(O.Kt, Kt, 1e-12);
    EXPECT_NEAR(O.Kq, Kq, 1e-12);
    EXPECT_NEAR(O.Eta0, C.J / (2 * std::numbers::pi) * Kt / Kq, 1e-12);
  }
}

TEST(PropellorModel, ZeroAdvanceRatioHasNoEfficiencyButFullThrust) {
  const TPropellorModel M = Model(6, 1.0, 0.7, 4, 0, 0);
  const TPropellorOpenWaterCharacteristics O = M.OpenWaterCharacteristics(0);
  EXPECT_EQ(O.Eta0, 0);
  // Only the terms without J remain, each power of zero counting 1.
  double Kt = 0;
  // The powers of P/D are left out because the ratio is 1 here and each of them is 1.
  for (const TTerm& T : Terms())
    if (T.Polynomial == "KT" && T.s == 0)
      Kt += T.Coefficient * std::pow(0.7, T.u) * std::pow(4, T.v);
  EXPECT_NEAR(O.Kt, Kt, 1e-12);
  EXPECT_GT(O.Kt, 0.3);
}

// J is 6 * 60 / (100 * 6) = 0.6, and the chord at 0.75 R is 2.073 * 0.6 * 6 / 4 = 1.8657 m. The
// thickness ratio follows as (0.0185 - 0.00125 * 4) * 6 / 1.8657 = 0.0434.
TEST(PropellorModel, DerivedQuantitiesOfAKnownPropeller) {
  // D 6 m, AE/A0 0.6, four blades at 100 rpm and Va 6 m/s, worked out by hand.
  TPropellorModel M = Model(6, 1.0, 0.6, 4, 6, 100);
  EXPECT_NEAR(M.J(), 0.6, 1e-12);
  EXPECT_NEAR(M.C075(), 1.8657, 1e-12);
  EXPECT_NEAR(M.tc075(), 0.04341534008683068, 1e-12);
  EXPECT_NEAR(M.dCD(), 0.0003333391857155264, 1e-12);
  EXPECT_NEAR(M.Rn(), 38173897.88619096, 1e-4);
  EXPECT_NEAR(M.PitchRatio(), 1.0, 1e-15);
}

// Checks the two layers in turn: the B-series values are the open water polynomials plus the
// Reynolds corrections, and the ship values add the roughness correction to those.
TEST(PropellorModel, SeriesAndShipCoefficientsAddTheCorrections) {
  struct Case {
    double D, PD, AR;
    int Z;
    double Va, RPM;
  };
  const Case Cases[] = {{6, 1.0, 0.6, 4, 6, 100},
                        {8, 0.8, 0.7393, 4, 9.3, 95},
                        {3.5, 1.2, 0.9, 5, 7, 240},
                        {0.25, 0.9, 0.55, 3, 2, 900}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message() << "D " << C.D << " rpm " << C.RPM);
    const TPropellorModel M = Model(C.D, C.PD, C.AR, C.Z, C.Va, C.RPM);
    const double J = C.Va * 60 / (C.RPM * C.D);
    const double Chord = 2.073 * C.AR * C.D / C.Z;
    const double Vt = C.RPM / 60 * std::numbers::pi * 0.75 * C.D;
    const double Rn = Chord * std::hypot(Vt, C.Va) / Viscosity;
    const double Kt = Direct("KT", J, C.PD, C.AR, C.Z) + Direct("dKT", J, C.PD, C.AR, C.Z, Rn);
    const double Kq = Direct("KQ", J, C.PD, C.AR, C.Z) + Direct("dKQ", J, C.PD, C.AR, C.Z, Rn);
    EXPECT_NEAR(M.Kt_BSeries(), Kt, 1e-12);
    EXPECT_NEAR(M.Kq_BSeries(), Kq, 1e-12);
    EXPECT_NEAR(M.Eta0_BSeries(), J / (2 * std::numbers::pi) * Kt / Kq, 1e-12);
    // Thickness over chord at 0.75 R; the bracket is the thickness as a fraction of the diameter
    // and shrinks with the number of blades.
    const double Thickness = (0.0185 - 0.00125 * C.Z) * C.D / Chord;
    // 0.00003 is the default roughness height in metres. For the first case the chord of 1.8657 m
    // gives 0.003605 - 0.003452 = 0.000153, times 2.174 is 0.000333. For the 0.25 m propeller the
    // chord is only 0.095 m and the bracket is about -0.0028, so the correction changes sign,
    // lowering Kt and raising Kq.
    const double dCD = (0.003605 - std::pow(1.89 + 1.62 * std::log10(Chord / 0.00003), -2.5)) *
                       (2 + 4 * Thickness);
    const double KtShip = Kt + 0.3 * dCD * C.PD * Chord * C.Z / C.D;
    const double KqShip = Kq - 0.25 * dCD * Chord * C.Z / C.D;
    EXPECT_NEAR(M.Kt_Ship(), KtShip, 1e-12);
    EXPECT_NEAR(M.Kq_Ship(), KqShip, 1e-12);
    EXPECT_NEAR(M.Eta0_Ship(), J / (2 * std::numbers::pi) * KtShip / KqShip, 1e-12);
  }
}

// The loading is Kt / J², in which the revolutions cancel, so it can be given before they are
// known. The search has to find the J that meets it and turn that into revolutions by RPM = 60 Va
// / (J D).
TEST_F(PropellorTest, RevolutionsDeliverTheThrustLoading) {
  struct Case {
    double D, PD, AR;
    int Z;
    double Va, Loading;
  };
  const Case Cases[] = {{8, 1.0, 0.7393, 4, 9.3, 0.55},
                        {6, 0.8, 0.6, 4, 6, 1.2},
                        {3.5, 1.2, 0.9, 5, 7.5, 0.25},
                        {3.5, 1.0, 0.5, 3, 4, 3.0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message() << "loading " << C.Loading);
    TPropellorModel M = Model(C.D, C.PD, C.AR, C.Z, C.Va, 0);
    const double RPM = M.OptimiseRPM(C.Loading);
    // The search leaves its result in the model as well as returning it, so the J read next
    // already belongs to the revolutions found.
    EXPECT_EQ(RPM, M.RPM());
    const double J = DirectJ(C.Loading, C.PD, C.AR, C.Z, C.Va, C.D);
    EXPECT_NEAR(M.J(), J, 2e-4);
    EXPECT_NEAR(RPM, 60 * C.Va / (J * C.D), 2e-4 * RPM);
    // The thrust the propeller delivers there, per the published polynomials.
    const double Rn = SectionRn(M.J(), C.Va, C.D, C.AR, C.Z);
    const double Kt =
        Direct("KT", M.J(), C.PD, C.AR, C.Z) + Direct("dKT", M.J(), C.PD, C.AR, C.Z, Rn);
    // Closes the loop without DirectJ: the J the model ended on, put back into the published
    // terms, must give the loading asked for.
    EXPECT_NEAR(Kt / (M.J() * M.J()), C.Loading, 1e-3 * C.Loading);
  }
}

TEST_F(PropellorTest, AnUnreachableLoadingTakesTheNearerEndOfTheAdvanceRange) {
  struct Case {
    double Loading, J;
  };
  // Above every loading from J 0.05 up, and below the (negative) loading at J 2.
  const Case Cases[] = {{1e6, 0.05}, {-100, 2.0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message() << "loading " << C.Loading);
    TPropellorModel M = Model(6, 1.0, 0.6, 4, 6, 0);
    // These make sure that both targets really lie outside what the propeller can reach between J
    // 0.05 and 2. If they did not, the checks on the ends of the range would mean nothing.
    ASSERT_GT(M.KtOverJ2(0.05), 0);
    ASSERT_LT(M.KtOverJ2(0.05), 1e6);
    ASSERT_GT(M.KtOverJ2(2.0), -100);
    const double RPM = M.OptimiseRPM(C.Loading);
    // With Va and D both 6 this is 60 / J: 1200 rpm at J 0.05 and 30 rpm at J 2.
    EXPECT_DOUBLE_EQ(RPM, 60 * 6 / (C.J * 6));
    EXPECT_NEAR(M.J(), C.J, 1e-12);
  }
}

TEST_F(PropellorTest, PitchEfficiencyWritesItsTrialAndReturnsMinusTheEfficiency) {
  TPropellorModel M = Model(8, 1.0, 0.7, 4, 9.3, 0);
  // The pitch optimisation sets the operating point that a single trial then aims at.
  M.OptimisePitchRPM(0.6);
  // The optimisation has written its own trial lines, which must go before the single line of this
  // trial can be counted.
  Lines.clear();
  const double Result = M.PitchEfficiency(0.9);
  ASSERT_EQ(Lines.size(), 1u);
  // The loading of 0.6 is the one left behind by OptimisePitchRPM, as PitchEfficiency is given a
  // pitch ratio only.
  const double J = DirectJ(0.6, 0.9, 0.7, 4, 9.3, 8);
  const double Rn = SectionRn(J, 9.3, 8, 0.7, 4);
  const double Kt = Direct("KT", J, 0.9, 0.7, 4) + Direct("dKT", J, 0.9, 0.7, 4, Rn);
  const double Kq = Direct("KQ", J, 0.9, 0.7, 4) + Direct("dKQ", J, 0.9, 0.7, 4, Rn);
  const double Eta0 = J / (2 * std::numbers::pi) * Kt / Kq;
  // The sign is turned so that a search for a minimum finds the best efficiency.
  EXPECT_NEAR(Result, -Eta0, 1e-4);
  char Expected[120];
  // The expected text is formatted from the directly computed J and Eta0, so the model has to
  // agree with them to the three and four decimals printed.
  std::snprintf(Expected, sizeof Expected,
                "Ear = 0.700; PitchRatio = 0.900; J = %0.3f; Eta0 = %0.4f", J, Eta0);
  EXPECT_EQ(Lines[0], Expected);
  // A trial leaves its pitch ratio in the model as the search ratio, replacing the 1.0 set at the
  // start.
  EXPECT_EQ(M.SearchPitchRatio(), 0.9);
}

TEST_F(PropellorTest, PitchOptimisationFindsTheBestEfficiencyAtTheLoading) {
  struct Case {
    double D, AR;
    int Z;
    double Va, Loading;
  };
  const Case Cases[] = {{8, 0.7393, 4, 9.3, 0.55}, {3.5, 0.9, 5, 7.5, 1.5}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message() << "loading " << C.Loading);
    TPropellorModel M = Model(C.D, 1.0, C.AR, C.Z, C.Va, 0);
    // The fixture is shared by both cases, so without this the second would count the lines of the
    // first.
    Lines.clear();
    const double Pitch = M.OptimisePitchRPM(C.Loading);
    EXPECT_EQ(Pitch, M.Pitch());
    EXPECT_GT(Lines.size(), 3u); // one line per trial pitch
    // The best efficiency on a fine grid of pitch ratios, each at its own advance ratio.
    double BestPD = 0, BestEta = -1;
    // The margin of 1e-9 keeps the last point, 1.4, in the grid although the repeated adding of
    // 0.005 gathers rounding errors.
    for (double PD = 0.5; PD <= 1.4 + 1e-9; PD += 0.005) {
      // Each pitch needs its own J to carry the same loading; comparing efficiencies at one fixed
      // J would favour a different pitch.
      const double J = DirectJ(C.Loading, PD, C.AR, C.Z, C.Va, C.D);
      const double Rn = SectionRn(J, C.Va, C.D, C.AR, C.Z);
      const double Eta = J / (2 * std::numbers::pi) *
                         (Direct("KT", J, PD, C.AR, C.Z) + Direct("dKT", J, PD, C.AR, C.Z, Rn)) /
                         (Direct("KQ", J, PD, C.AR, C.Z) + Direct("dKQ", J, PD, C.AR, C.Z, Rn));
      if (Eta > BestEta) {
        BestEta = Eta;
        BestPD = PD;
      }
    }
    // Two grid steps. The grid itself can be off by up to one step, and the efficiency changes
    // little around its maximum.
    EXPECT_NEAR(M.PitchRatio(), BestPD, 0.01);
    // The revolutions deliver the loading at the pitch found.
    const double J = DirectJ(C.Loading, M.PitchRatio(), C.AR, C.Z, C.Va, C.D);
    EXPECT_NEAR(M.J(), J, 1e-3);
  }
}

TEST(PropellorParameters, Defaults) {
  const TPropellorParameters P;
  EXPECT_EQ(P.DesignVelocity(), 0);
  EXPECT_EQ(P.Series(), psWageningenB);
  EXPECT_EQ(P.Optimisations(), TPropellorOptimisations{optDiameter});
  EXPECT_EQ(P.Blades(), 4);
  EXPECT_EQ(P.Diameter(), 6.0);
  EXPECT_EQ(P.PitchRatio(), 1.0);
  EXPECT_EQ(P.ExpandedAreaRatio(), 0.6);
  EXPECT_EQ(P.RPM(), 0);
  EXPECT_EQ(P.OptimalJ(), 0);
  EXPECT_EQ(P.RoughnessKd(), 0.00003);
  EXPECT_EQ(P.Immersion(), 0);
  EXPECT_EQ(P.Configuration(), pcSingleScrew);
  EXPECT_EQ(P.Pitch(), 6.0);
}

// Each setter must stay silent when given the value it already holds and notify exactly once for a
// new one.
TEST(PropellorParameters, SettersNotifyOnlyAChange) {
  TPropellorParameters P;
  int Changes = 0;
  P.SetOnChange([&](TObject* Sender) {
    EXPECT_EQ(Sender, &P);
    ++Changes;
  });
  struct Case {
    const char* Name;
    std::function<void(double)> Set; // 0: the default again, 1: a new value
  };
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  const Case Cases[] = {
      {"DesignVelocity", [&](double K) { P.SetDesignVelocity(K ? 7.7 : 0); }},
      {"Series", [&](double K) { P.SetSeries(K ? psNone : psWageningenB); }},
      {"Optimisations",
       [&](double K) {
         P.SetOptimisations(K ? TPropellorOptimisations{optRPM}
                              : TPropellorOptimisations{optDiameter});
       }},
      {"Blades", [&](double K) { P.SetBlades(K ? 5 : 4); }},
      {"Diameter", [&](double K) { P.SetDiameter(K ? 4.5 : 6.0); }},
      {"PitchRatio", [&](double K) { P.SetPitchRatio(K ? 0.8 : 1.0); }},
      {"ExpandedAreaRatio", [&](double K) { P.SetExpandedAreaRatio(K ? 0.75 : 0.6); }},
      {"RPM", [&](double K) { P.SetRPM(K ? 120 : 0); }},
      {"RoughnessKd", [&](double K) { P.SetRoughnessKd(K ? 0.0001 : 0.00003); }},
      {"Immersion", [&](double K) { P.SetImmersion(K ? 3.1 : 0); }},
      {"Configuration", [&](double K) { P.SetConfiguration(K ? pcTwinScrew : pcSingleScrew); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Changes = 0;
    C.Set(0);
    EXPECT_EQ(Changes, 0);
    C.Set(1);
    EXPECT_EQ(Changes, 1);
    C.Set(1);
    EXPECT_EQ(Changes, 1);
    // Besides testing the way back, this restores the default. The parameters are shared by all
    // cases, and each case starts by expecting that its default is in place.
    C.Set(0);
    EXPECT_EQ(Changes, 2);
  }
  // An undefined number counts as unchanged.
  Changes = 0;
  // A plain != in the setter would take the value, since NaN differs from everything. The old
  // diameter has to survive.
  P.SetDiameter(NaN);
  P.SetPitchRatio(NaN);
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(P.Diameter(), 6.0);
}

TEST(PropellorParameters, PitchIsWrittenAsARatioOfTheDiameter) {
  TPropellorParameters P;
  P.SetDiameter(5);
  int Changes = 0;
  // Set only after the diameter, so that the count covers the pitch alone.
  P.SetOnChange([&](TObject*) { ++Changes; });
  // Stored as 4 / 5 = 0.8. Writing the same length again gives the same ratio and so no second
  // notification.
  P.SetPitch(4);
  EXPECT_DOUBLE_EQ(P.PitchRatio(), 0.8);
  EXPECT_DOUBLE_EQ(P.Pitch(), 4);
  EXPECT_EQ(Changes, 1);
  P.SetPitch(4);
  EXPECT_EQ(Changes, 1);
}

// The pitch ratio and the optimal J are taken over in every case, even with nothing to optimise.
// Diameter, area ratio and RPM follow only if their own option is in the set and otherwise keep
// the defaults 6.0, 0.6 and 0.
TEST(PropellorParameters, UpdateTakesWhatWasOptimised) {
  TPropellorModel M = Model(7, 0.85, 0.9, 4, 6, 110);
  struct Case {
    TPropellorOptimisations Optimisations;
    double Diameter, AreaRatio, RPM;
  };
  const Case Cases[] = {{{optRPM}, 6.0, 0.6, 110},
                        {{optArea, optRPM}, 6.0, 0.9, 110},
                        {{optDiameter}, 7.0, 0.6, 0},
                        {{}, 6.0, 0.6, 0}};
  for (const Case& C : Cases) {
    TPropellorParameters P;
    P.SetOptimisations(C.Optimisations);
    int Changes = 0;
    P.SetOnChange([&](TObject*) { ++Changes; });
    P.Update(M);
    // Update writes its results without notifying, unlike the setters.
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(P.Diameter(), C.Diameter);
    EXPECT_EQ(P.ExpandedAreaRatio(), C.AreaRatio);
    EXPECT_EQ(P.RPM(), C.RPM);
    EXPECT_DOUBLE_EQ(P.PitchRatio(), 0.85);
    // 360 / 770, about 0.468. It comes from the model's diameter of 7, also where the parameters
    // keep their own 6.
    EXPECT_DOUBLE_EQ(P.OptimalJ(), 6.0 * 60 / (110 * 7));
  }
}

TEST(PropellorTexts, SeriesAndConfigurationRoundTrip) {
  EXPECT_EQ(PropellorSeriesToString(psWageningenB), "Wageningen B");
  EXPECT_EQ(PropellorSeriesToString(psNone), "None");
  EXPECT_EQ(PropellorConfigurationToString(pcTwinScrew), "Twin Screw");
  EXPECT_EQ(PropellorConfigurationToString(pcSingleScrew), "Single Screw");
  struct SeriesCase {
    const char* Text;
    TPropellorSeries Series;
  };
  // The series name is found anywhere in the text and in any case, but it has to be complete:
  // without the B the answer is psNone, as for an empty text.
  const SeriesCase Series[] = {{"Wageningen B", psWageningenB},
                               {"wageningen b-series", psWageningenB},
                               {"The WAGENINGEN B", psWageningenB},
                               {"Wageningen", psNone},
                               {"None", psNone},
                               {"", psNone}};
  for (const SeriesCase& C : Series) EXPECT_EQ(StringToPropellorSeries(C.Text), C.Series) << C.Text;
  struct ConfigurationCase {
    const char* Text;
    TPropellorConfiguration Configuration;
  };
  // The same rule with "Twin Screw"; whatever does not contain it counts as a single screw.
  const ConfigurationCase Configurations[] = {{"Twin Screw", pcTwinScrew},
                                              {"twin screw ship", pcTwinScrew},
                                              {"Twin", pcSingleScrew},
                                              {"Single Screw", pcSingleScrew},
                                              {"", pcSingleScrew}};
  for (const ConfigurationCase& C : Configurations)
    EXPECT_EQ(StringToPropellorConfiguration(C.Text), C.Configuration) << C.Text;
  // The old entry shows that the list functions replace the contents instead of adding to them;
  // the second call likewise starts from the series names.
  std::vector<std::string> List{"stale"};
  PropellorSeriesList(List);
  EXPECT_EQ(List, (std::vector<std::string>{"None", "Wageningen B"}));
  PropellorConfigurationList(List);
  EXPECT_EQ(List, (std::vector<std::string>{"Single Screw", "Twin Screw"}));
}

} // namespace bseries_test
} // namespace hulvane
