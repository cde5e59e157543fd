#pragma once
// Calm-water resistance and powering of a displacement ship by the statistical method of Holtrop
// and Mennen: frictional resistance with a hull form factor, appendage, wave-making, bulbous-bow,
// immersed-transom and correlation resistances, and for a single- or twin-screw ship with a
// Wageningen B-series propeller the wake fraction, thrust deduction, relative rotative and
// open-water efficiencies, delivered power and revolutions.
//
// Units: metres, m², m³, kg/m³, m²/s, m/s, newtons and watts; the longitudinal centre of buoyancy
// is in percent of the length forward of its middle. Gravity is 9.80665 m/s², one knot 0.5144 m/s.
// With OutputToConsole every intermediate value of an evaluation is written to the console.
//
// Which publication each factor follows: the wetted area, half angle of entrance, wave-making
// (the expression for Froude numbers up to about 0.4, used at every speed), bulb, transom,
// correlation allowance and relative rotative efficiency are those of Holtrop and Mennen 1982
// (unchanged in 1984); the hull form factor 1 + k1 and, for one screw, the wake fraction and
// thrust deduction are those of Holtrop's 1984 re-analysis; for two screws the wake fraction and
// thrust deduction are the 1982 ones. With the 1984 form factor the 1982 example
// ship (L 205, B 32, T 10, volume 37 500, 25 knots) has 1 + k1 = 1.185 instead of the printed
// 1.156, and a total resistance 1.3 % above the printed 1793 kN.
#include <memory>
#include <string>
#include <vector>

#include "analysis/PropellorModel.h"
#include "foundation/ObjectBase.h"

namespace hulvane {

class TArray;

// The results at one speed.
class THoltropMennenResistance : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"THoltropMennenResistance", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  double Velocity = 0;
  double FroudeNumber = 0;
  double ReynoldNumber = 0;
  double Cf = 0;
  double Cw = 0;
  double Ca = 0;
  double Cv = 0;
  double Ct = 0;
  double Rf = 0;
  double Rw = 0;
  double Rv = 0;
  double Ra = 0;
  double Rb = 0;
  double Rtr = 0;
  double RApp = 0;
  double Rt = 0;
  double Pe = 0;
  double ThrustDeduction = 0;
  double WakeFraction = 0;
  double EtaR = 0;
  double Eta0 = 0;
  double EtaH = 0;
  double EtaD = 0;
  double RPM = 0;
  double Pd = 0;
  double K1p1 = 0; // 1 + k1
};

// The highest Froude number the method is taken to cover.
inline constexpr double HMMaximumFroudeNumber = 0.65;

// Whether the hull and the speeds lie within the ranges the method was derived from.
struct THoltropMennenValidation {
  bool FroudeNumber = false;
  bool Cp = false;
  bool Breadth_Draught = false;
  bool Length_Breadth = false;
  double CpValue = 0;
  double Breadth_DraughtValue = 0;
  double Length_BreadthValue = 0;
};

class THoltropMennen : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"THoltropMennen", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  THoltropMennen();
  ~THoltropMennen() override;
  THoltropMennen(const THoltropMennen&) = delete;
  THoltropMennen& operator=(const THoltropMennen&) = delete;

  // Each input setter stores only a value that differs (a NaN counts as unchanged) and then
  // marks the calculation changed.
  void SetLengthUnderwater(double Value);
  void SetBreadth(double Value);
  void SetDraughtForward(double Value);
  void SetDraughtAft(double Value);
  void SetVolume(double Value);
  void SetLongitudinalCentreOfBuoyancy(double Value);
  void SetTransverseBulbArea(double Value);
  void SetVerticalCentreofBulbArea(double Value);
  void SetMidshipSectionCoefficient(double Value);
  void SetWaterplaneCoefficient(double Value);
  // A typed wetted area; also stops computing it (a zero is still computed).
  void SetWettedArea(double Value);
  // A typed half angle of entrance in degrees; also stops computing it (a zero is still computed).
  void SetEntranceHalfAngle(double Value);
  void SetTransomArea(double Value);
  void SetCStern(double Value);
  void SetAppendageArea(double Value);
  void SetAppendageK2plus1(double Value);
  void SetWaterDensity(double Value);
  void SetWaterViscosity(double Value);
  void SetCalculateWettedArea(bool Value);
  void SetCalculateEntranceHalfAngle(bool Value);

  // The wetted area and entrance half angle in use: typed, or as the last evaluation computed.
  double WettedArea() const { return FWettedArea; }
  double EntranceHalfAngle() const { return FEntranceHalfAngle; }

  bool OutputToConsole() const { return FOutputToConsole; }
  void SetOutputToConsole(bool Value) { FOutputToConsole = Value; }

  TPropellorParameters& Propellor() { return *FPropellor; }
  const TPropellorParameters& Propellor() const { return *FPropellor; }
  const TPropellorModel& PropellorModel() const { return *FPropellorModel; }
  bool PropellorOptimised() const { return FPropellorOptimised; }

  // Marks the results out of date: the propeller is optimised again at the next speed list.
  void Changed();

  // The results of the last speed list, in speed order.
  int Count() const { return static_cast<int>(FList.size()); }
  THoltropMennenResistance& GetResistance(int Index) const;
  void Clear();

  // The results at one speed (m/s); the caller owns them.
  std::unique_ptr<THoltropMennenResistance> Evaluate(double AVelocity);
  // After a change optimises the propeller first; then replaces the results by those of every
  // speed (m/s) in order.
  void Evaluate(TArray& AVelocities);

  // The design-point optimisation of the propeller.
  void OptimisePropellor();

  THoltropMennenValidation Validation() const;
  // Empty while every input lies where the formulas give finite values; otherwise the first one
  // that does not, named with its value ("Breadth 0.000 must be above 0"). A speed list is not
  // evaluated while an input is undefined: its results stay empty.
  std::string UndefinedInput() const;

private:
  void StoreInput(double& AField, double Value);

  double FLengthUnderwater = 0;
  double FBreadth = 0;
  double FDraughtForward = 0;
  double FDraughtAft = 0;
  double FVolume = 0;
  double FLongitudinalCentreOfBuoyancy = 0;
  double FTransverseBulbArea = 0;
  double FVerticalCentreofBulbArea = 0;
  double FMidshipSectionCoefficient = 0;
  double FWaterplaneCoefficient = 0;
  double FWettedArea = 0;
  double FEntranceHalfAngle = 0;
  double FTransomArea = 0;
  double FCStern = 0;
  double FAppendageArea = 0;
  double FAppendageK2plus1 = 0;
  double FWaterDensity = 0;
  double FWaterViscosity = 1.18831e-6;
  bool FCalculateWettedArea = true;
  bool FCalculateEntranceHalfAngle = true;
  bool FOutputToConsole = false;
  bool FChanged = true;
  bool FPropellorOptimised = false;
  std::unique_ptr<TPropellorParameters> FPropellor;
  std::unique_ptr<TPropellorModel> FPropellorModel;
  std::vector<std::unique_ptr<THoltropMennenResistance>> FList;
};

} // namespace hulvane
