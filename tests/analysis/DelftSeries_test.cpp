// The Delft yacht series calculation against a computation written here from the published
// coefficient tables, for several yachts upright and heeled: the interval rule at and between the
// table rows, the extrapolation just outside each table, the side-force spline over heel and the
// range checks.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/DelftSeries.h"

namespace hulvane {
namespace delft_test {

// The tables once more, as rows with their Froude numbers, so that the reference below finds the
// interval by comparing Froude numbers instead of dividing by the step.
struct TRow {
  double Fn;
  std::array<double, 10> C;
};
const std::vector<TRow> RowsA = {
    {0.125, {-6.735654, 38.36831, -0.008193, 0.055234, -1.997242, -38.86081, 0.956591, -0.002171, 0.272895, -0.017516}},
    {0.150, {-0.38287, 38.1729, 0.007243, 0.026644, -5.295332, -39.55032, 1.219563, 0.000052, 0.824568, -0.047842}},
    {0.175, {-1.503526, 24.40803, 0.0122, 0.067221, -2.448582, -31.9137, 2.216098, 0.000074, 0.244345, -0.015887}},
    {0.200, {11.29218, -14.51947, 0.047182, 0.085176, -2.673016, -11.41819, 5.654065, 0.007021, -0.094934, 0.006325}},
    {0.225, {22.17867, -49.16784, 0.085998, 0.150725, -2.878684, 7.167049, 8.600272, 0.012981, -0.327085, 0.018271}},
    {0.250, {25.90867, -74.75668, 0.153521, 0.188568, -0.889467, 24.12137, 10.48516, 0.025348, -0.85494, 0.048449}},
    {0.275, {40.97559, -114.2855, 0.207226, 0.250827, -3.072662, 53.0157, 13.02177, 0.035934, -0.715457, 0.039874}},
    {0.300, {45.83759, -184.7646, 0.357031, 0.338343, 3.871658, 132.2568, 10.86054, 0.066809, -1.719215, 0.095977}},
    {0.325, {89.20382, -393.0127, 0.617466, 0.460472, 11.54327, 331.1197, 8.598136, 0.104073, -2.815203, 0.15596}},
    {0.350, {212.6788, -801.7908, 1.087307, 0.538938, 10.80273, 667.6445, 12.39815, 0.166473, -3.026131, 0.165055}},
    {0.375, {336.2354, -1085.134, 1.644191, 0.532702, -1.224173, 831.1445, 26.18321, 0.238795, -2.45047, 0.139154}},
    {0.400, {566.5476, -1609.632, 2.01609, 0.265722, -29.24412, 1154.091, 51.46175, 0.288046, -0.178354, 0.018446}},
    {0.425, {743.4107, -1708.263, 2.435809, 0.013553, -81.16189, 937.4014, 115.6006, 0.365071, 1.838967, -0.062023}},
    {0.450, {1200.62, -2751.715, 3.208577, 0.25492, -132.0424, 1489.269, 196.3406, 0.528225, 1.379102, 0.013577}}};
const std::vector<TRow> RowsB = {
    {0.475, {180.1004, -31.50257, -7.451141, 2.195042, 2.689623, 0.00648}},
    {0.500, {243.9994, -44.52551, -11.15456, 2.179046, 3.857403, 0.009676}},
    {0.525, {282.9873, -51.51953, -12.9731, 2.274505, 4.343662, 0.011066}},
    {0.550, {313.4109, -56.58257, -14.41978, 2.326117, 4.690432, 0.012147}},
    {0.575, {337.0038, -59.19029, -16.06975, 2.419156, 4.766793, 0.014147}},
    {0.600, {356.4572, -62.85395, -16.85112, 2.437056, 5.078768, 0.01498}},
    {0.625, {324.7357, -51.31252, -15.34595, 2.334146, 3.855368, 0.013695}},
    {0.650, {301.1268, -39.79631, -15.02299, 2.059637, 2.545676, 0.013588}},
    {0.675, {292.0571, -31.85303, -15.58548, 1.847926, 1.569917, 0.014014}},
    {0.700, {284.4641, -25.14558, -16.15423, 1.703981, 0.817912, 0.014575}},
    {0.725, {256.6367, -19.31922, -13.0845, 2.152824, 0.348305, 0.011343}},
    {0.750, {304.1803, -30.11512, -15.85429, 2.863173, 1.524379, 0.014031}}};
const double SideForceRows[4][4] = {{2.025, 9.551, 0.631, -6.575},
                                    {1.989, 6.729, 0.494, -4.745},
                                    {1.980, 0.633, 0.194, -0.792},
                                    {1.762, -4.957, -0.087, 2.766}};

// Linear through the two rows around Fn; outside the table through its nearest two rows.
std::array<double, 10> ReferenceCoefficients(const std::vector<TRow>& ARows, double AFn) {
  size_t I = 0;
  while (I + 2 < ARows.size() && AFn >= ARows[I + 1].Fn - 1e-12) ++I;
  const TRow& Lo = ARows[I];
  const TRow& Hi = ARows[I + 1];
  std::array<double, 10> C{};
  for (int K = 0; K < 10; ++K) C[K] = Lo.C[K] + (Hi.C[K] - Lo.C[K]) * (AFn - Lo.Fn) / (Hi.Fn - Lo.Fn);
  return C;
}

// Natural cubic spline through (0, y0) … (30, y3), written with the usual A/B weights of a
// segment and second derivatives from a general tridiagonal solve over 10-degree knots.
double ReferenceSpline(int AColumn, double ADegrees) {
  const double H = 10.0;
  double Y[4];
  for (int K = 0; K < 4; ++K) Y[K] = SideForceRows[K][AColumn];
  // Rows i = 1, 2: H·M[i−1] + 4H·M[i] + H·M[i+1] = 6·(Y[i+1] − 2·Y[i] + Y[i−1]) / H; M0 = M3 = 0.
  const double R1 = 6.0 * (Y[2] - 2 * Y[1] + Y[0]) / H, R2 = 6.0 * (Y[3] - 2 * Y[2] + Y[1]) / H;
  const double A11 = 4 * H, A12 = H, A21 = H, A22 = 4 * H;
  const double Det = A11 * A22 - A12 * A21;
  const double M[4] = {0, (R1 * A22 - A12 * R2) / Det, (A11 * R2 - A21 * R1) / Det, 0};
  const int S = std::min(2, static_cast<int>(ADegrees / H));
  const double B = (ADegrees - S * H) / H, A = 1 - B;
  return A * Y[S] + B * Y[S + 1] + ((A * A * A - A) * M[S] + (B * B * B - B) * M[S + 1]) * H * H / 6.0;
}

struct TYacht {
  const char* Name;
  double Lwl, Bwl, T, Tc, Volume, LCB, Cp, Sc, Aw, KeelArea, KeelChord, RudderArea, RudderChord;
};

// Three yachts of different proportions, one of them without keel and rudder.
const TYacht Yachts[] = {
    {"cruiser", 10.0, 3.17, 1.95, 0.62, 7.9, -2.3, 0.56, 24.1, 22.0, 2.4, 1.3, 0.9, 0.5},
    {"racer", 14.2, 3.6, 2.9, 0.48, 9.6, -4.1, 0.54, 33.5, 34.8, 2.9, 1.1, 1.2, 0.45},
    {"canoe", 6.5, 2.1, 0.4, 0.4, 1.6, -1.0, 0.58, 10.2, 10.1, 0, 0, 0, 0}};

void Fill(TDelftSeries& D, const TYacht& Y) {
  D.FWaterlineLength = Y.Lwl;
  D.FWaterlineBreadth = Y.Bwl;
  D.FDraught = Y.T;
  D.FDraughtCanoe = Y.Tc;
  D.FVolumeCanoe = Y.Volume;
  D.FLongitudinalCentreOfBuoyancy = Y.LCB;
  D.FPrismaticCoefficient = Y.Cp;
  D.FWettedArea = Y.Sc;
  D.FWaterplaneArea = Y.Aw;
  D.FWaterDensity = 1025;
  D.FWaterViscosity = 1.19e-6;
  D.FKeelArea = Y.KeelArea;
  D.FKeelChord = Y.KeelChord;
  D.FRudderArea = Y.RudderArea;
  D.FRudderChord = Y.RudderChord;
}

double Friction(double AV, double ALength, double AArea) {
  if (ALength == 0) return 0;
  const double Rn = AV * ALength / 1.19e-6;
  return 0.075 / std::pow(std::log10(Rn) - 2, 2) * 0.5 * 1025 * AV * AV * AArea;
}

// The residuary resistance per 1000 units of weight of one table's polynomial at Fn.
double ReferencePolynomial(const TYacht& Y, double AFn, bool ATableB) {
  const double X = Y.Lwl / std::pow(Y.Volume, 1.0 / 3.0);
  double R = 0;
  if (!ATableB) {
    const auto A = ReferenceCoefficients(RowsA, AFn);
    const double Poly[10] = {1, Y.Cp, Y.LCB, Y.Bwl / Y.Tc, X, Y.Cp * Y.Cp, Y.Cp * X, Y.LCB * Y.LCB, X * X, X * X * X};
    for (int K = 0; K < 10; ++K) R += A[K] * Poly[K];
  } else {
    const auto C = ReferenceCoefficients(RowsB, AFn);
    const double Yr = Y.Lwl / Y.Bwl, Z = Y.Aw / std::pow(Y.Volume, 2.0 / 3.0);
    const double Poly[6] = {1, Yr, Z, Y.LCB, Yr * Yr, Yr * Z * Z * Z};
    for (int K = 0; K < 6; ++K) R += C[K] * Poly[K];
  }
  return R;
}

// The canoe body's residuary resistance at Fn: table A up to 0.45, table B from 0.475, and
// between the tables a straight line from table A's top row to table B's first.
double ReferenceResiduary(const TYacht& Y, double AFn) {
  double R = 0;
  if (AFn <= 0.45) {
    R = ReferencePolynomial(Y, AFn, false);
  } else if (AFn >= 0.475) {
    R = ReferencePolynomial(Y, AFn, true);
  } else {
    const double Low = ReferencePolynomial(Y, 0.45, false), High = ReferencePolynomial(Y, 0.475, true);
    R = Low + (High - Low) * (AFn - 0.45) / 0.025;
  }
  return R * 9.80665 * 1025 * Y.Volume / 1000;
}

double Close(double AExpected) { return 1e-9 * std::max(1.0, std::fabs(AExpected)); }

TEST(DelftSeries, UprightResultsEqualTheTablesComputationForEachYacht) {
  const std::vector<double> Fns = {0.125, 0.13, 0.2, 0.2375, 0.3, 0.31, 0.4499, 0.45, 0.46, 0.475, 0.5, 0.61, 0.7499, 0.75};
  for (const TYacht& Y : Yachts) {
    SCOPED_TRACE(Y.Name);
    TDelftSeries D;
    Fill(D, Y);
    D.Evaluate(Fns);
    ASSERT_EQ(D.Resistances().Count(), static_cast<int>(Fns.size()));
    for (size_t I = 0; I < Fns.size(); ++I) {
      SCOPED_TRACE(Fns[I]);
      const TDelftResistance R = D.Resistances().GetResistance(static_cast<int>(I));
      const double V = Fns[I] * std::sqrt(9.80665 * Y.Lwl);
      const double RfHull = Friction(V, 0.7 * Y.Lwl, Y.Sc);
      const double RfTotal = RfHull + Friction(V, Y.KeelChord, Y.KeelArea) + Friction(V, Y.RudderChord, Y.RudderArea);
      const double Rr = ReferenceResiduary(Y, Fns[I]);
      EXPECT_DOUBLE_EQ(R.FroudeNumber, Fns[I]);
      EXPECT_NEAR(R.Velocity, V, 1e-12);
      EXPECT_NEAR(R.ReynoldsNumber, V * 0.7 * Y.Lwl / 1.19e-6, 1e-3);
      EXPECT_EQ(R.WettedArea, Y.Sc);
      EXPECT_EQ(R.WaterplaneArea, Y.Aw);
      EXPECT_NEAR(R.RfHull, RfHull, Close(RfHull));
      EXPECT_NEAR(R.RfTotal, RfTotal, Close(RfTotal));
      EXPECT_NEAR(R.RrHull, Rr, 1e-7 * std::max(1.0, std::fabs(Rr)));
      EXPECT_NEAR(R.RTotal, Rr + RfTotal, 1e-7 * std::max(1.0, std::fabs(Rr + RfTotal)));
      if (Y.KeelArea == 0 && Y.RudderArea == 0) {
        EXPECT_EQ(R.CfKeel, 0);
        EXPECT_EQ(R.CfRudder, 0);
        EXPECT_EQ(R.RfTotal, R.RfHull);
      }
    }
  }
}

TEST(DelftSeries, TheIntervalRuleAtAndAroundTheTables) {
  bool Upper = true;
  // 0.45 is the top of table A, taken with its last row.
  auto C = DelftResiduaryCoefficients(0.45, Upper);
  EXPECT_FALSE(Upper);
  for (int K = 0; K < 10; ++K) EXPECT_NEAR(C[K], RowsA.back().C[K], 1e-12 * std::max(1.0, std::fabs(C[K])));
  // Every row reproduces itself ((Fn − Fi)/0.025 is not exact in binary, hence the tolerance).
  for (const auto* Rows : {&RowsA, &RowsB})
    for (const TRow& Row : *Rows) {
      SCOPED_TRACE(Row.Fn);
      C = DelftResiduaryCoefficients(Row.Fn, Upper);
      EXPECT_EQ(Upper, Row.Fn > 0.45);
      for (int K = 0; K < 10; ++K) EXPECT_NEAR(C[K], Row.C[K], 1e-12 * std::max(1.0, std::fabs(Row.C[K])));
    }
  // Between the tables, table B extrapolated back from its first interval; below table A and
  // above table B (the heeled condition is not restricted) the nearest interval likewise.
  for (double Fn : {0.4500001, 0.46, 0.4749, 0.1, 0.05, 0.8, 0.9}) {
    SCOPED_TRACE(Fn);
    C = DelftResiduaryCoefficients(Fn, Upper);
    EXPECT_EQ(Upper, Fn > 0.45);
    const auto Expected = ReferenceCoefficients(Fn > 0.45 ? RowsB : RowsA, Fn);
    for (int K = 0; K < 10; ++K) EXPECT_NEAR(C[K], Expected[K], 1e-9 * std::max(1.0, std::fabs(Expected[K])));
  }
  // In table A's interval rule table B's unused columns stay zero.
  C = DelftResiduaryCoefficients(0.6, Upper);
  for (int K = 6; K < 10; ++K) EXPECT_EQ(C[K], 0);
}

TEST(DelftSeries, ResistanceNeverFallsAsTheSpeedRises) {
  // Swept in steps of 0.0005 over both tables and the gap between them: the residuary part and
  // the total must never step backwards, and must not jump where the tables meet.
  for (const TYacht& Y : {Yachts[0], Yachts[1]}) {
    SCOPED_TRACE(Y.Name);
    TDelftSeries D;
    Fill(D, Y);
    TDelftResistance Previous = D.Evaluate(0.3);
    for (int Step = 1; Step <= 600; ++Step) {
      const double Fn = 0.3 + 0.0005 * Step;
      SCOPED_TRACE(Fn);
      const TDelftResistance R = D.Evaluate(Fn);
      EXPECT_GE(R.RrHull, Previous.RrHull);
      EXPECT_GE(R.RTotal, Previous.RTotal);
      // A step of 0.0005 in Fn changes a smooth curve by well under 2 per cent.
      EXPECT_LT(R.RrHull - Previous.RrHull, 0.02 * Previous.RrHull);
      Previous = R;
    }
    // Continuous at both ends of the gap.
    EXPECT_NEAR(D.Evaluate(0.45 + 1e-9).RrHull, D.Evaluate(0.45).RrHull, 1e-4);
    EXPECT_NEAR(D.Evaluate(0.475 - 1e-9).RrHull, D.Evaluate(0.475).RrHull, 1e-4);
  }
}

TEST(DelftSeries, SideForceCoefficientsFollowTheNaturalSplineOverHeel) {
  const double Rad = std::numbers::pi / 180;
  for (int Row = 0; Row < 4; ++Row) {
    const auto B = HeeledResistanceCoefficients(Row * 10 * Rad);
    for (int K = 0; K < 4; ++K) EXPECT_NEAR(B[K], SideForceRows[Row][K], 1e-12) << Row * 10 << " degrees";
  }
  for (double Degrees : {1.0, 4.5, 9.99, 13.0, 17.25, 22.0, 29.0, 29.999}) {
    const auto B = HeeledResistanceCoefficients(Degrees * Rad);
    for (int K = 0; K < 4; ++K) EXPECT_NEAR(B[K], ReferenceSpline(K, Degrees), 1e-10) << Degrees << " degrees";
  }
  for (double Degrees : {-0.5, 30.01, 45.0}) {
    const auto B = HeeledResistanceCoefficients(Degrees * Rad);
    for (int K = 0; K < 4; ++K) EXPECT_EQ(B[K], 0) << Degrees << " degrees";
  }
}

TEST(DelftSeries, HeeledResultsEqualTheTablesComputation) {
  // Inside both tables, and outside them where the heel speed may lie.
  for (const TYacht& Y : Yachts)
    for (double Fn : {0.1, 0.25, 0.45, 0.46, 0.62, 0.8}) {
      SCOPED_TRACE(std::string(Y.Name) + " Fn " + std::to_string(Fn));
      TDelftSeries D;
      Fill(D, Y);
      D.EvaluateHeeledResistances(Fn);
      ASSERT_EQ(D.HeeledResistances().Count(), 31);
      const TDelftResistance Upright = D.Evaluate(Fn);
      const double V = Fn * std::sqrt(9.80665 * Y.Lwl);
      const double QS = 0.5 * 1025 * V * V * Y.Sc;
      const double Ch = (6.747 * Y.Tc / Y.T + 2.517 * Y.Bwl / Y.Tc + 3.71 * Y.Bwl / Y.T) / 1000;
      const double Ratio = Y.T * Y.T / Y.Sc;
      for (int H = 0; H < 31; ++H) {
        const TDelftHeeledResistance R = D.HeeledResistances().GetResistance(H);
        const double Phi = H * std::numbers::pi / 180;
        double Cla = 0;
        const double Terms[4] = {Ratio, Ratio * Ratio, Y.Tc / Y.T, Y.Tc / Y.T * Ratio};
        for (int K = 0; K < 4; ++K) Cla += ReferenceSpline(K, H) * Terms[K];
        const double Rheel = QS * Ch * Fn * Fn * Phi;
        EXPECT_NEAR(R.Heel, Phi, 1e-15);
        EXPECT_NEAR(R.Rheel, Rheel, Close(Rheel));
        EXPECT_NEAR(R.RTotal, Upright.RTotal + Rheel, Close(Upright.RTotal));
        EXPECT_NEAR(R.LiftSlope, Cla / std::cos(Phi), 1e-9);
        EXPECT_NEAR(R.LiftSlope2, Cla * QS / std::cos(Phi), Close(Cla * QS));
        if (H == 0) {
          EXPECT_EQ(R.Rheel, 0);
          EXPECT_EQ(R.RTotal, Upright.RTotal);
        }
      }
    }
}

TEST(DelftSeries, SingleEvaluationStoresNothingAndAListReplacesTheLast) {
  TDelftSeries D;
  Fill(D, Yachts[0]);
  D.Evaluate(std::vector<double>{0.2, 0.3, 0.4});
  (void)D.Evaluate(0.5);
  EXPECT_EQ(D.Resistances().Count(), 3);
  D.Evaluate(std::vector<double>{0.6});
  ASSERT_EQ(D.Resistances().Count(), 1);
  EXPECT_EQ(D.Resistances().GetResistance(0).FroudeNumber, 0.6);
}

TEST(DelftSeries, ValidationBoundsAreInclusive) {
  struct TCase {
    double Lwl, Bwl, Tc, Volume, LCB, Cp;
    bool LB, BT, LV, Lcb, CpIn;
  };
  const double V434 = std::pow(10.0 / 4.34, 3);  // Lwl / cbrt(V) = 4.34 for Lwl 10
  const TCase Cases[] = {
      {10.0, 2.0, 0.5, 5.0, -3, 0.56, true, true, true, true, true},              // Lwl/Bwl 5.0 inside
      {10.0001, 2.0, 0.5, 5.0, -3, 0.56, false, true, true, true, true},         // just above 5.0
      {10.0, 10.0 / 2.76, 10.0 / 2.76 / 2.46, 5.0, 0, 0.52, true, true, true, true, true},
      {10.0, 3.0, 3.0 / 19.33, V434, -6, 0.6, true, false, true, true, true},
      {10.0, 3.0, 0.5, V434 * 1.001, -6.01, 0.601, true, true, false, false, false},
      {10.0, 3.0, 0.5, 1.6, 0.01, 0.519, true, true, false, false, false},      // Lwl/cbrt 8.55
  };
  for (const TCase& Case : Cases) {
    TDelftSeries D;
    D.FWaterlineLength = Case.Lwl;
    D.FWaterlineBreadth = Case.Bwl;
    D.FDraughtCanoe = Case.Tc;
    D.FVolumeCanoe = Case.Volume;
    D.FLongitudinalCentreOfBuoyancy = Case.LCB;
    D.FPrismaticCoefficient = Case.Cp;
    const TDelftSeriesValidation V = D.Validation();
    SCOPED_TRACE(Case.Lwl / Case.Bwl);
    EXPECT_EQ(V.Lwl_Bwl, Case.LB);
    EXPECT_EQ(V.Bwl_Tc, Case.BT);
    EXPECT_EQ(V.Lwl_Volume, Case.LV);
    EXPECT_EQ(V.LCB, Case.Lcb);
    EXPECT_EQ(V.Cp, Case.CpIn);
    EXPECT_DOUBLE_EQ(V.Lwl_BwlValue, Case.Lwl / Case.Bwl);
    EXPECT_DOUBLE_EQ(V.LCBValue, Case.LCB);
  }
}

TEST(DelftSeries, OutputTitlesAndValues) {
  TDelftResistance R;
  R.Velocity = 5.144;
  R.FroudeNumber = 0.3;
  R.RTotal = 1234;
  R.RrHull = 700;
  EXPECT_EQ(DelftSeriesOutputTitle(dsoSpeed), "Speed [Knots]");
  EXPECT_EQ(DelftSeriesOutputTitle(dsoWettedArea), "Wetted Area [m\u00B2]");
  EXPECT_EQ(DelftSeriesOutputTitle(dsoRTotal), "R Total [N]");
  EXPECT_EQ(DelftSeriesOutputTitle(static_cast<TDelftSeriesOutput>(15)), "");
  EXPECT_DOUBLE_EQ(DelftSeriesOutputValue(dsoSpeed, R), 10.0);
  EXPECT_EQ(DelftSeriesOutputValue(dsoFroudeNumber, R), 0.3);
  EXPECT_EQ(DelftSeriesOutputValue(dsoRTotal, R), 1234);
  EXPECT_EQ(DelftSeriesOutputValue(dsoRrHull, R), 700);
  EXPECT_EQ(DelftSeriesOutputValue(static_cast<TDelftSeriesOutput>(15), R), 0);
}

} // namespace delft_test
} // namespace hulvane
