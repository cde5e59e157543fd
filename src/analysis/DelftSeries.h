#pragma once
// Calm-water resistance of a sailing-yacht hull by the regressions of the Delft systematic yacht
// hull series: ITTC-57 friction of hull, keel and rudder, the canoe body's residuary resistance
// (two coefficient tables over the Froude number), the resistance added by heel and the side
// force per radian of leeway from 0 to 30 degrees of heel. A plain calculation in SI units: the
// caller fills the inputs and evaluates; nothing is raised, degenerate inputs give non-finite
// values.
#include <array>
#include <string>
#include <vector>

namespace hulvane {

inline constexpr double DelftGravity = 9.80665;
// One knot in m/s as the series' results are tabulated.
inline constexpr double DelftKnot = 0.5144;
inline constexpr int DelftHeelCount = 31;
// The top Froude number of the first residuary table and the bottom one of the second.
inline constexpr double DelftTableATop = 0.45;
inline constexpr double DelftTableBBottom = 0.475;

struct TDelftResistance {
  double FroudeNumber = 0;
  double ReynoldsNumber = 0;
  double Velocity = 0;
  double WettedArea = 0;
  double WaterplaneArea = 0;
  double CfHull = 0;
  double CfKeel = 0;
  double CfRudder = 0;
  double RfHull = 0;
  double RfKeel = 0;
  double RfRudder = 0;
  double RrHull = 0;
  double RfTotal = 0;
  double RTotal = 0;
};

struct TDelftHeeledResistance {
  double Heel = 0;        // radians
  double Rheel = 0;       // resistance added by the heel
  double RTotal = 0;      // upright total plus Rheel
  double LiftSlope = 0;   // side-force coefficient per radian of leeway over cos(heel)
  double LiftSlope2 = 0;  // side force per radian of leeway, N
};

struct TDelftSeriesValidation {
  bool Lwl_Bwl = false;
  bool Bwl_Tc = false;
  bool Lwl_Volume = false;
  bool LCB = false;
  bool Cp = false;
  double Lwl_BwlValue = 0;
  double Bwl_TcValue = 0;
  double Lwl_VolumeValue = 0;
  double LCBValue = 0;
  double CpValue = 0;
};

enum TDelftSeriesOutput {
  dsoSpeed, dsoVelocity, dsoFroudeNumber, dsoReynoldNumber, dsoWettedArea, dsoWaterplaneArea,
  dsoCfHull, dsoRfHull, dsoRrHull, dsoRfTotal, dsoRTotal
};

std::string DelftSeriesOutputTitle(TDelftSeriesOutput AOutput);
double DelftSeriesOutputValue(TDelftSeriesOutput AOutput, const TDelftResistance& AResistance);
// The record's speed in knots.
double DelftResistanceSpeed(const TDelftResistance& AResistance);

class TDelftResistances {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TDelftResistance GetResistance(int Index) const { return FList.at(Index); }
  void Add(const TDelftResistance& AResistance) { FList.push_back(AResistance); }
  void Clear() { FList.clear(); }

private:
  std::vector<TDelftResistance> FList;
};

// Always one record per whole degree of heel, 0 to 30.
class TDelftHeeledResistances {
public:
  static constexpr int Count() { return DelftHeelCount; }
  TDelftHeeledResistance GetResistance(int Index) const { return FList.at(Index); }
  void SetResistance(int Index, const TDelftHeeledResistance& Val) { FList.at(Index) = Val; }

private:
  std::array<TDelftHeeledResistance, DelftHeelCount> FList{};
};

// The residuary-resistance coefficients at a Froude number: table A (ten) up to and including
// 0.45, table B (six, the rest zero) above. Linear between rows; the interval is held to the
// table, so just outside it the nearest interval is extrapolated. (The resistance itself does not
// use table B's extrapolation between 0.45 and 0.475: see ResiduaryPerWeight.)
std::array<double, 10> DelftResiduaryCoefficients(double AFroudeNumber, bool& AUpperTable);
// b1 to b4 of the side-force regression at a heel in radians: a natural cubic spline through the
// 0, 10, 20 and 30 degree rows; all zero outside 0 to 30 degrees.
std::array<double, 4> HeeledResistanceCoefficients(double AHeel);

class TDelftSeries {
public:
  double FWaterlineLength = 0;
  double FWaterlineBreadth = 0;
  double FDraught = 0;
  double FDraughtCanoe = 0;
  double FVolumeCanoe = 0;
  double FLongitudinalCentreOfBuoyancy = 0;  // % of Lwl from the waterline's middle, + forward
  double FPrismaticCoefficient = 0;
  double FWettedArea = 0;
  double FWaterplaneArea = 0;
  double FWaterDensity = 0;
  double FWaterViscosity = 0;
  double FKeelArea = 0;
  double FKeelChord = 0;
  double FRudderArea = 0;
  double FRudderChord = 0;

  // One upright evaluation; stores nothing.
  TDelftResistance Evaluate(double AFroudeNumber) const;
  // Replaces the upright results with one record per Froude number, in order.
  void Evaluate(const std::vector<double>& AFroudeNumbers);
  // Overwrites all 31 heeled records for the Froude number (not restricted to the tables).
  void EvaluateHeeledResistances(double AFroudNumber);
  TDelftSeriesValidation Validation() const;
  // The canoe body's residuary resistance per 1000 units of its weight. Between the tables
  // (0.45 < Fn < 0.475) it is interpolated linearly from table A's value at 0.45 to table B's at
  // 0.475, so that it is continuous and does not step down where the tables change.
  double ResiduaryPerWeight(double AFroudeNumber) const;

  const TDelftResistances& Resistances() const { return FResistances; }
  const TDelftHeeledResistances& HeeledResistances() const { return FHeeledResistances; }

private:
  // The residuary polynomial of the table that holds the Froude number, as it stands.
  double ResiduaryPolynomial(double AFroudeNumber) const;

  TDelftResistances FResistances;
  TDelftHeeledResistances FHeeledResistances;
};

} // namespace hulvane
