/*
 * Computes the upright drag of a yacht as friction plus a tabulated residuary part, then adds the
 * effects of heel. Evaluate is the centre: it derives the speed from the Froude number, takes
 * friction from IttcFriction and asks ResiduaryPerWeight, which goes through ResiduaryPolynomial
 * and DelftResiduaryCoefficients to a row interpolation in one of two tables.
 * EvaluateHeeledResistances starts from one such upright result and adds splined side-force
 * coefficients for each degree. The input fields must be filled before any of this runs;
 * Validation only reports whether the hull's proportions lie within fixed ranges and stops
 * nothing.
 */
#include "analysis/DelftSeries.h"

#include <cmath>
#include <numbers>

namespace hulvane {

namespace {

// Both tables share this spacing, so the row counts fix their ends: 0.125 + 13 * 0.025 = 0.45 and
// 0.475 + 11 * 0.025 = 0.75.
constexpr double TableStep = 0.025;

// Residuary resistance per 1000 units of canoe-body weight, Froude numbers 0.125 to 0.45.
constexpr double TableAFirst = 0.125;
// The columns stand in the order in which ResiduaryPolynomial multiplies them: constant, Cp, LCB,
// Bwl/Tc, X, Cp², Cp·X, LCB², X² and X³, with X the waterline length over the cube root of the
// volume. Reordering one side without the other gives wrong drag without any error.
constexpr double TableA[14][10] = {
    {-6.735654, 38.36831, -0.008193, 0.055234, -1.997242, -38.86081, 0.956591, -0.002171, 0.272895, -0.017516},
    {-0.38287, 38.1729, 0.007243, 0.026644, -5.295332, -39.55032, 1.219563, 0.000052, 0.824568, -0.047842},
    {-1.503526, 24.40803, 0.0122, 0.067221, -2.448582, -31.9137, 2.216098, 0.000074, 0.244345, -0.015887},
    {11.29218, -14.51947, 0.047182, 0.085176, -2.673016, -11.41819, 5.654065, 0.007021, -0.094934, 0.006325},
    {22.17867, -49.16784, 0.085998, 0.150725, -2.878684, 7.167049, 8.600272, 0.012981, -0.327085, 0.018271},
    {25.90867, -74.75668, 0.153521, 0.188568, -0.889467, 24.12137, 10.48516, 0.025348, -0.85494, 0.048449},
    {40.97559, -114.2855, 0.207226, 0.250827, -3.072662, 53.0157, 13.02177, 0.035934, -0.715457, 0.039874},
    {45.83759, -184.7646, 0.357031, 0.338343, 3.871658, 132.2568, 10.86054, 0.066809, -1.719215, 0.095977},
    {89.20382, -393.0127, 0.617466, 0.460472, 11.54327, 331.1197, 8.598136, 0.104073, -2.815203, 0.15596},
    {212.6788, -801.7908, 1.087307, 0.538938, 10.80273, 667.6445, 12.39815, 0.166473, -3.026131, 0.165055},
    {336.2354, -1085.134, 1.644191, 0.532702, -1.224173, 831.1445, 26.18321, 0.238795, -2.45047, 0.139154},
    {566.5476, -1609.632, 2.01609, 0.265722, -29.24412, 1154.091, 51.46175, 0.288046, -0.178354, 0.018446},
    {743.4107, -1708.263, 2.435809, 0.013553, -81.16189, 937.4014, 115.6006, 0.365071, 1.838967, -0.062023},
    {1200.62, -2751.715, 3.208577, 0.25492, -132.0424, 1489.269, 196.3406, 0.528225, 1.379102, 0.013577}};

// Its companion for Froude numbers 0.475 to 0.75.
constexpr double TableBFirst = DelftTableBBottom;
// These six columns belong to a different polynomial: constant, Y, Z, LCB, Y² and Y·Z³, with Y =
// Lwl/Bwl and Z the waterplane area over the volume to the power 2/3.
constexpr double TableB[12][6] = {
    {180.1004, -31.50257, -7.451141, 2.195042, 2.689623, 0.00648},
    {243.9994, -44.52551, -11.15456, 2.179046, 3.857403, 0.009676},
    {282.9873, -51.51953, -12.9731, 2.274505, 4.343662, 0.011066},
    {313.4109, -56.58257, -14.41978, 2.326117, 4.690432, 0.012147},
    {337.0038, -59.19029, -16.06975, 2.419156, 4.766793, 0.014147},
    {356.4572, -62.85395, -16.85112, 2.437056, 5.078768, 0.01498},
    {324.7357, -51.31252, -15.34595, 2.334146, 3.855368, 0.013695},
    {301.1268, -39.79631, -15.02299, 2.059637, 2.545676, 0.013588},
    {292.0571, -31.85303, -15.58548, 1.847926, 1.569917, 0.014014},
    {284.4641, -25.14558, -16.15423, 1.703981, 0.817912, 0.014575},
    {256.6367, -19.31922, -13.0845, 2.152824, 0.348305, 0.011343},
    {304.1803, -30.11512, -15.85429, 2.863173, 1.524379, 0.014031}};

// Side-force coefficients b1..b4 at 0, 10, 20 and 30 degrees of heel.
constexpr double SideForce[4][4] = {{2.025, 9.551, 0.631, -6.575},
                                    {1.989, 6.729, 0.494, -4.745},
                                    {1.980, 0.633, 0.194, -0.792},
                                    {1.762, -4.957, -0.087, 2.766}};

// The table's dimensions are deduced from the array, so one body serves both tables. For 0.31 in
// table A the position is 7.4, the row 7 (Froude number 0.3) and T 0.4, so the first coefficient
// is 45.83759 + 0.4 * (89.20382 - 45.83759) = 63.184.
template <int Rows, int Columns>
void Interpolate(const double (&ATable)[Rows][Columns], double AFirst, double AFroudeNumber,
                 std::array<double, 10>& ACoefficients) {
  // The interval is held to the table: the top row is reached with t = 1 and a Froude number just
  // outside is extrapolated from the nearest interval; no row outside the table is read.
  const double Position = std::trunc((AFroudeNumber - AFirst) / TableStep);
  int Index = 0;
  // The limits are tested on the double, before the cast, because converting a value too large for
  // an int is undefined. A NaN fails both tests, stays on row 0 and comes out as NaN through T.
  if (Position > Rows - 2) Index = Rows - 2;
  else if (Position > 0) Index = static_cast<int>(Position);
  const double Fi = AFirst + TableStep * Index;
  // The divisor is the interval's width as rounded, so a Froude number equal to the computed Fi +
  // TableStep gives T exactly 1.
  const double T = (AFroudeNumber - Fi) / ((Fi + TableStep) - Fi);
  // Table B fills only six of the ten places; clearing first keeps the other four at zero.
  ACoefficients.fill(0.0);
  for (int C = 0; C < Columns; ++C)
    ACoefficients[C] = ATable[Index][C] + (ATable[Index + 1][C] - ATable[Index][C]) * T;
}

// The ITTC-57 line, 0.075 / (log10 Rn - 2)². At Rn = 1,000,000 L is 4 and the coefficient
// 0.0046875.
double IttcFriction(double AReynoldsNumber) {
  // A zero length (no keel, no rudder) gives a zero Reynolds number, log10 of -inf, and Cf 0.
  const double L = std::log10(AReynoldsNumber) - 2.0;
  return 0.075 / (L * L);
}

} // namespace

std::string DelftSeriesOutputTitle(TDelftSeriesOutput AOutput) {
  switch (AOutput) {
    case dsoSpeed: return "Speed [Knots]";
    case dsoVelocity: return "Velocity [m/s]";
    case dsoFroudeNumber: return "Fn";
    case dsoReynoldNumber: return "Rn";
    case dsoWettedArea: return "Wetted Area [m\u00B2]";
    case dsoWaterplaneArea: return "Waterplane Area [m\u00B2]";
    case dsoCfHull: return "Cf Hull";
    case dsoRfHull: return "Rf Hull [N]";
    case dsoRrHull: return "Rr Hull [N]";
    case dsoRfTotal: return "Rf Total [N]";
    case dsoRTotal: return "R Total [N]";
  }
  // Reached only by a value outside the enumeration, since each enumerator returns above.
  return "";
}

double DelftResistanceSpeed(const TDelftResistance& AResistance) {
  return AResistance.Velocity / DelftKnot;
}

// Resistances are returned in newtons as stored; a caller that plots kilonewtons must divide by
// 1000.
double DelftSeriesOutputValue(TDelftSeriesOutput AOutput, const TDelftResistance& AResistance) {
  switch (AOutput) {
    case dsoSpeed: return DelftResistanceSpeed(AResistance);
    case dsoVelocity: return AResistance.Velocity;
    case dsoFroudeNumber: return AResistance.FroudeNumber;
    case dsoReynoldNumber: return AResistance.ReynoldsNumber;
    case dsoWettedArea: return AResistance.WettedArea;
    case dsoWaterplaneArea: return AResistance.WaterplaneArea;
    case dsoCfHull: return AResistance.CfHull;
    case dsoRfHull: return AResistance.RfHull;
    case dsoRrHull: return AResistance.RrHull;
    case dsoRfTotal: return AResistance.RfTotal;
    case dsoRTotal: return AResistance.RTotal;
  }
  return 0.0;
}

std::array<double, 10> DelftResiduaryCoefficients(double AFroudeNumber, bool& AUpperTable) {
  std::array<double, 10> Coefficients{};
  // The comparison is strict, so 0.45 itself still reads table A. The flag must travel with the
  // coefficients, because the two sets belong to different polynomials and the array alone doesn't
  // tell them apart.
  AUpperTable = AFroudeNumber > DelftTableATop;
  if (AUpperTable) Interpolate(TableB, TableBFirst, AFroudeNumber, Coefficients);
  else Interpolate(TableA, TableAFirst, AFroudeNumber, Coefficients);
  return Coefficients;
}

std::array<double, 4> HeeledResistanceCoefficients(double AHeel) {
  std::array<double, 4> Result{};
  const double Degrees = AHeel * 180.0 / std::numbers::pi;
  // The small tolerance admits 30 degrees after its trip through radians and back, which can land
  // a hair above 30; without it the last heel record could get zero coefficients.
  if (Degrees < 0 || Degrees > 30 + 1e-9) return Result;
  const double Parameter = Degrees / 10.0;
  // The whole part picks the 10-degree segment and the rest is the place within it: 25 degrees
  // gives segment 2 and U = 0.5.
  int Segment = static_cast<int>(Parameter);
  double U = Parameter - Segment;
  // 30 degrees is the last knot and has no segment to its right, so it is taken as the end of
  // segment 2. Otherwise Y[Segment + 1] would read past the array.
  if (Segment >= 3) {
    Segment = 2;
    U = 1.0;
  }
  for (int B = 0; B < 4; ++B) {
    const double Y0 = SideForce[0][B], Y1 = SideForce[1][B], Y2 = SideForce[2][B], Y3 = SideForce[3][B];
    // Natural spline over unit knots: the inner second derivatives solve
    // 4·M1 + M2 = 6·(Y0 − 2·Y1 + Y2), M1 + 4·M2 = 6·(Y1 − 2·Y2 + Y3).
    const double R1 = 6.0 * (Y0 - 2.0 * Y1 + Y2), R2 = 6.0 * (Y1 - 2.0 * Y2 + Y3);
    // The end values are zero, which is what makes the spline natural. For b1, R1 = 0.162 and R2 =
    // -1.254 give inner values 0.1268 and -0.3452; at 15 degrees the cubic then yields about
    // 1.998.
    const double M[4] = {0.0, (4.0 * R1 - R2) / 15.0, (4.0 * R2 - R1) / 15.0, 0.0};
    const double Y[4] = {Y0, Y1, Y2, Y3};
    const double P0 = Y[Segment];
    // This slope makes the cubic arrive at Y[Segment + 1] when U is 1, so adjoining segments meet
    // at their knots.
    const double P1 = (Y[Segment + 1] - Y[Segment]) - (2.0 * M[Segment] + M[Segment + 1]) / 6.0;
    const double P2 = M[Segment] / 2.0;
    const double P3 = (M[Segment + 1] - M[Segment]) / 6.0;
    Result[B] = P0 + P1 * U + P2 * U * U + P3 * U * U * U;
  }
  return Result;
}

double TDelftSeries::ResiduaryPolynomial(double AFroudeNumber) const {
  const double Lwl = FWaterlineLength;
  const double Volume = FVolumeCanoe;
  const double LCB = FLongitudinalCentreOfBuoyancy;
  bool Upper = false;
  const std::array<double, 10> C = DelftResiduaryCoefficients(AFroudeNumber, Upper);
  if (!Upper) {
    const double Cp = FPrismaticCoefficient;
    // The cube root turns the volume into a length, so X has no dimension and the inputs need only
    // share one unit of length.
    const double X = Lwl / std::cbrt(Volume);
    return C[0] + C[1] * Cp + C[2] * LCB + C[3] * FWaterlineBreadth / FDraughtCanoe + C[4] * X + C[5] * Cp * Cp +
           C[6] * Cp * X + C[7] * LCB * LCB + C[8] * X * X + C[9] * X * X * X;
  }
  const double Y = Lwl / FWaterlineBreadth;
  const double Z = FWaterplaneArea / std::pow(std::cbrt(Volume), 2.0);
  return C[0] + C[1] * Y + C[2] * Z + C[3] * LCB + C[4] * Y * Y + C[5] * Y * Z * Z * Z;
}

double TDelftSeries::ResiduaryPerWeight(double AFroudeNumber) const {
  // The two regressions do not meet: table B carried back below its first row falls some per cent
  // short of table A's top row, so a resistance curve would step down at 0.45 and rise again. In
  // the gap the value runs straight from table A's top row to table B's first.
  if (AFroudeNumber > DelftTableATop && AFroudeNumber < DelftTableBBottom) {
    // 0.45 selects table A and 0.475 table B, each exactly at a row, so both ends join the curves
    // outside the gap. Halfway, at 0.4625, the result is the mean of the two.
    const double Low = ResiduaryPolynomial(DelftTableATop);
    const double High = ResiduaryPolynomial(DelftTableBBottom);
    return Low + (High - Low) * (AFroudeNumber - DelftTableATop) / (DelftTableBBottom - DelftTableATop);
  }
  return ResiduaryPolynomial(AFroudeNumber);
}

TDelftResistance TDelftSeries::Evaluate(double AFroudeNumber) const {
  TDelftResistance R;
  const double Lwl = FWaterlineLength;
  R.FroudeNumber = AFroudeNumber;
  // Inverts Fn = V / sqrt(g·L). With a 10 m waterline, 0.35 gives about 3.47 m/s, or 6.74 knots.
  R.Velocity = AFroudeNumber * std::sqrt(DelftGravity * Lwl);
  R.WettedArea = FWettedArea;
  R.WaterplaneArea = FWaterplaneArea;
  const double V = R.Velocity;
  const double Q = 0.5 * FWaterDensity * V * V;
  // The hull's Reynolds number uses 0.7 of the waterline length, while keel and rudder below use
  // their full mean chord.
  R.ReynoldsNumber = V * 0.7 * Lwl / FWaterViscosity;
  R.CfHull = IttcFriction(R.ReynoldsNumber);
  R.RfHull = R.CfHull * Q * FWettedArea;
  R.CfKeel = IttcFriction(V * FKeelChord / FWaterViscosity);
  R.RfKeel = R.CfKeel * Q * FKeelArea;
  R.CfRudder = IttcFriction(V * FRudderChord / FWaterViscosity);
  R.RfRudder = R.CfRudder * Q * FRudderArea;
  R.RfTotal = R.RfHull + R.RfKeel + R.RfRudder;

  // The polynomial gives resistance per 1000 units of weight, so it is multiplied by the displaced
  // weight in newtons and divided by 1000. A value of 5 with 8 m³ at 1025 kg/m³ gives about 402 N.
  R.RrHull = ResiduaryPerWeight(AFroudeNumber) * DelftGravity * FVolumeCanoe * FWaterDensity / 1000.0;
  R.RTotal = R.RrHull + R.RfTotal;
  return R;
}

// The Froude numbers are not filtered here: one beyond the tables still gets a record, by
// extrapolation.
void TDelftSeries::Evaluate(const std::vector<double>& AFroudeNumbers) {
  FResistances.Clear();
  for (double Fn : AFroudeNumbers) FResistances.Add(Evaluate(Fn));
}

void TDelftSeries::EvaluateHeeledResistances(double AFroudNumber) {
  // One upright result serves all heels, since only the heel changes in the loop. FResistances is
  // left alone.
  const TDelftResistance Upright = Evaluate(AFroudNumber);
  const double T = FDraught, Tc = FDraughtCanoe, Bwl = FWaterlineBreadth, Sc = FWettedArea;
  const double Ch = (6.747 * Tc / T + 2.517 * Bwl / Tc + 3.71 * (Bwl / Tc) * (Tc / T)) / 1000.0;
  const double QS = 0.5 * FWaterDensity * Upright.Velocity * Upright.Velocity * Sc;
  // The draught squared over the wetted area, without dimension: 2 m and 25 m² give 0.16.
  const double Span = T * T / Sc;
  for (int H = 0; H < DelftHeelCount; ++H) {
    TDelftHeeledResistance Heeled;
    Heeled.Heel = H * std::numbers::pi / 180.0;
    // The added resistance grows linearly with heel in radians, so record 0 equals the upright
    // total.
    Heeled.Rheel = QS * Ch * AFroudNumber * AFroudNumber * Heeled.Heel;
    Heeled.RTotal = Upright.RTotal + Heeled.Rheel;
    const std::array<double, 4> B = HeeledResistanceCoefficients(Heeled.Heel);
    const double Cla = B[0] * Span + B[1] * Span * Span + B[2] * Tc / T + B[3] * (Tc / T) * Span;
    Heeled.LiftSlope = Cla / std::cos(Heeled.Heel);
    // The same slope multiplied by dynamic pressure and wetted area, which turns the coefficient
    // into newtons per radian.
    Heeled.LiftSlope2 = Cla * QS / std::cos(Heeled.Heel);
    FHeeledResistances.SetResistance(H, Heeled);
  }
}

// The limits are inclusive, and a ratio that came out as NaN fails its test. The values are
// returned beside the flags so that a caller can show both.
TDelftSeriesValidation TDelftSeries::Validation() const {
  TDelftSeriesValidation V;
  V.Lwl_BwlValue = FWaterlineLength / FWaterlineBreadth;
  V.Bwl_TcValue = FWaterlineBreadth / FDraughtCanoe;
  V.Lwl_VolumeValue = FWaterlineLength / std::cbrt(FVolumeCanoe);
  V.LCBValue = FLongitudinalCentreOfBuoyancy;
  V.CpValue = FPrismaticCoefficient;
  V.Lwl_Bwl = V.Lwl_BwlValue >= 2.76 && V.Lwl_BwlValue <= 5.0;
  V.Bwl_Tc = V.Bwl_TcValue >= 2.46 && V.Bwl_TcValue <= 19.32;
  V.Lwl_Volume = V.Lwl_VolumeValue >= 4.34 && V.Lwl_VolumeValue <= 8.5;
  V.LCB = V.LCBValue >= -6.0 && V.LCBValue <= 0.0;
  V.Cp = V.CpValue >= 0.52 && V.CpValue <= 0.6;
  return V;
}

} // namespace hulvane
