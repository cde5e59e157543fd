#include "analysis/HoltropMennen.h"

#include <algorithm>
#include <cmath>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ValueLists.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

namespace {

constexpr double HMGravity = 9.80665; // m/s²
constexpr double HMKnot = 0.5144;     // m/s

struct TThrustLoading {
  double Va = 0;    // speed of advance
  double Kt_J2 = 0; // KT/J² = T/(ρ·D²·Va²) of one propeller
};

// The loading a propeller of diameter D must carry at speed V for the effective power Pe, with
// wake fraction w and thrust deduction t; a twin-screw ship shares the thrust.
TThrustLoading ThrustLoading(double V, double Pe, double w, double t, double Rho, double D,
                             TPropellorConfiguration AConfiguration) {
  TThrustLoading Result;
  Result.Va = V * (1 - w);
  double Thrust = Pe / (V * (1 - t));
  if (AConfiguration == pcTwinScrew) Thrust /= 2;
  Result.Kt_J2 = Thrust / (Rho * D * D * Result.Va * Result.Va);
  return Result;
}

} // namespace

THoltropMennen::THoltropMennen()
    : FPropellor(std::make_unique<TPropellorParameters>()),
      FPropellorModel(std::make_unique<TPropellorModel>()) {
  FPropellor->SetOnChange([this](TObject*) { Changed(); });
}

THoltropMennen::~THoltropMennen() = default;

void THoltropMennen::StoreInput(double& AField, double Value) {
  if (!IsValueChange(AField, Value)) return;
  AField = Value;
  Changed();
}

void THoltropMennen::SetLengthUnderwater(double Value) { StoreInput(FLengthUnderwater, Value); }
void THoltropMennen::SetBreadth(double Value) { StoreInput(FBreadth, Value); }
void THoltropMennen::SetDraughtForward(double Value) { StoreInput(FDraughtForward, Value); }
void THoltropMennen::SetDraughtAft(double Value) { StoreInput(FDraughtAft, Value); }
void THoltropMennen::SetVolume(double Value) { StoreInput(FVolume, Value); }
void THoltropMennen::SetLongitudinalCentreOfBuoyancy(double Value) {
  StoreInput(FLongitudinalCentreOfBuoyancy, Value);
}
void THoltropMennen::SetTransverseBulbArea(double Value) { StoreInput(FTransverseBulbArea, Value); }
void THoltropMennen::SetVerticalCentreofBulbArea(double Value) {
  StoreInput(FVerticalCentreofBulbArea, Value);
}
void THoltropMennen::SetMidshipSectionCoefficient(double Value) {
  StoreInput(FMidshipSectionCoefficient, Value);
}
void THoltropMennen::SetWaterplaneCoefficient(double Value) {
  StoreInput(FWaterplaneCoefficient, Value);
}
void THoltropMennen::SetWettedArea(double Value) {
  if (!IsValueChange(FWettedArea, Value)) return;
  FWettedArea = Value;
  FCalculateWettedArea = false;
  Changed();
}
void THoltropMennen::SetEntranceHalfAngle(double Value) {
  if (!IsValueChange(FEntranceHalfAngle, Value)) return;
  FEntranceHalfAngle = Value;
  FCalculateEntranceHalfAngle = false;
  Changed();
}
void THoltropMennen::SetTransomArea(double Value) { StoreInput(FTransomArea, Value); }
void THoltropMennen::SetCStern(double Value) { StoreInput(FCStern, Value); }
void THoltropMennen::SetAppendageArea(double Value) { StoreInput(FAppendageArea, Value); }
void THoltropMennen::SetAppendageK2plus1(double Value) { StoreInput(FAppendageK2plus1, Value); }
void THoltropMennen::SetWaterDensity(double Value) { StoreInput(FWaterDensity, Value); }
void THoltropMennen::SetWaterViscosity(double Value) { StoreInput(FWaterViscosity, Value); }
void THoltropMennen::SetCalculateWettedArea(bool Value) {
  if (Value == FCalculateWettedArea) return;
  FCalculateWettedArea = Value;
  Changed();
}
void THoltropMennen::SetCalculateEntranceHalfAngle(bool Value) {
  if (Value == FCalculateEntranceHalfAngle) return;
  FCalculateEntranceHalfAngle = Value;
  Changed();
}

void THoltropMennen::Changed() {
  FChanged = true;
  FPropellorOptimised = false;
}

THoltropMennenResistance& THoltropMennen::GetResistance(int Index) const {
  if (Index < 0 || Index >= Count())
    throw Exception(Format("List index out of bounds (%d)", Index));
  return *FList[static_cast<size_t>(Index)];
}

void THoltropMennen::Clear() { FList.clear(); }

std::unique_ptr<THoltropMennenResistance> THoltropMennen::Evaluate(double AVelocity) {
  const auto Trace = [this](const char* AFormat, double AValue) {
    if (FOutputToConsole) GlobalConsole->Writeln(Format(AFormat, AValue));
  };
  const auto TraceText = [this](const char* AText) {
    if (FOutputToConsole) GlobalConsole->Writeln(std::string(AText));
  };

  auto Result = std::make_unique<THoltropMennenResistance>();
  THoltropMennenResistance& R = *Result;
  const double L = FLengthUnderwater, B = FBreadth, TF = FDraughtForward, TA = FDraughtAft;
  const double T = (TF + TA) / 2;
  const double Volume = FVolume, lcb = FLongitudinalCentreOfBuoyancy;
  const double ABT = FTransverseBulbArea, hB = FVerticalCentreofBulbArea;
  const double CM = FMidshipSectionCoefficient, CWP = FWaterplaneCoefficient;
  const double AT = FTransomArea, CStern = FCStern;
  const double Rho = FWaterDensity, V = AVelocity;
  const double HalfRhoV2 = 0.5 * Rho * V * V;

  // 1. The inputs.
  Trace("Length = %0.3f", L);
  Trace("Breadth = %0.3f", B);
  Trace("Draught [m] = %0.3f", T);
  Trace("Volume [m³] = %0.3f", Volume);
  Trace("LCB [%% Fwd of Lwl/2] = %0.3f", lcb);
  Trace("Cm  = %0.3f", CM);
  Trace("Cwp  = %0.3f", CWP);
  Trace("Transverse Bulb Area [m²] = %0.3f", ABT);
  Trace("Vertical Centre of Bulb Area [m]  = %0.3f", hB);
  Trace("Transom Area [m²] = %0.3f", AT);
  Trace("CStern = %0.3f", CStern);
  TraceText(" ");
  Trace("Appendage Area [m²] = %0.6f", FAppendageArea);
  Trace("Appendage 1 + k2 = %0.6f", FAppendageK2plus1);
  TraceText(" ");
  Trace("Speed [kts] = %0.6f", V / HMKnot);
  Trace("Velocity [m/s] = %0.6f", V);
  Trace("Water Density = %0.3f", Rho);
  Trace("Water Viscosity = %0.3e", FWaterViscosity);
  TraceText(" ");
  const double Fn = V / std::sqrt(HMGravity * L);
  R.FroudeNumber = Fn;
  R.Velocity = Fn * std::sqrt(HMGravity * L);
  R.ReynoldNumber = V * L / FWaterViscosity;

  // 2. Block and prismatic coefficients, wetted area.
  const double CB = Volume / (L * B * T);
  Trace("Cb = %0.6f", CB);
  const double CP = Volume / (L * B * T * CM);
  Trace("Cp = %0.6f", CP);
  if (FCalculateWettedArea || FWettedArea == 0)
    FWettedArea = L * (2 * T + B) * std::sqrt(CM) *
                      (0.453 + 0.4425 * CB - 0.2862 * CM - 0.003467 * B / T + 0.3696 * CWP) +
                  2.38 * ABT / CB;
  const double S = FWettedArea;
  Trace("Wetted Area (S) [m²] = %0.6f", S);

  // 3. Length of the run.
  const double LR = L * (1 - CP + 0.06 * CP * lcb / (4 * CP - 1));
  Trace("Lr = %0.6f", LR);

  // 4.-5. Form factor of the hull by the 1984 re-analysis (its c14 = 1 + 0.011·Cstern, traced as
  // C13), with constants rounded to four digits. The 1982 paper's own form factor, (B/LR), c12 and
  // c13 = 1 + 0.003·Cstern, gives 1.156 for its example ship where this gives 1.185, and so a
  // total resistance 1.3 % lower; the later formula is the one fitted to more ships.
  const double TL = T / L;
  const double c13 = 1 + 0.011 * CStern;
  Trace("C13 = %0.6f", c13);
  const double K1p1 = 0.93 + 0.4871 * c13 * std::pow(B / L, 1.0681) * std::pow(TL, 0.4611) *
                                 std::pow(L / LR, 0.1216) * std::pow(L * L * L / Volume, 0.3649) *
                                 std::pow(1 - CP, -0.6042);
  Trace("1 + k1 = %0.6f", K1p1);
  Trace("1 + k2 = %0.6f", FAppendageK2plus1);

  // 6.-7. Friction (ITTC 1957) of the hull and the appendages.
  const double Cf = 0.075 / std::pow(std::log10(R.ReynoldNumber) - 2, 2);
  Trace("Cf = %0.6f", Cf);
  Trace("Cf * k = %0.6f", (K1p1 - 1) * Cf);
  const double Rf = HalfRhoV2 * S * Cf;
  Trace("Rf [N] = %0.6f", Rf);
  const double RApp = HalfRhoV2 * FAppendageArea * FAppendageK2plus1 * Cf;
  Trace("RApp [N] = %0.6f", RApp);

  // 8. c7.
  const double BL = B / L;
  double c7;
  if (BL > 0.25)
    c7 = 0.5 - 0.0625 * L / B;
  else if (BL < 0.11)
    c7 = 0.229577 * std::pow(BL, 0.33333);
  else
    c7 = BL;
  Trace("C7 = %0.6f", c7);

  // 9. Half angle of entrance, degrees.
  if (FCalculateEntranceHalfAngle || FEntranceHalfAngle == 0)
    FEntranceHalfAngle =
        1 + 89 * std::exp(-std::pow(L / B, 0.80856) * std::pow(std::max(0.0, 1 - CWP), 0.30484) *
                          std::pow(1 - CP - 0.0225 * lcb, 0.6367) * std::pow(LR / B, 0.34574) *
                          std::pow(100 * Volume / (L * L * L), 0.16302));
  const double iE = FEntranceHalfAngle;
  Trace("Half Angle Entrance [m²] = %0.6f", iE);

  // 10.-12. Wave-making and bulb coefficients.
  const double c1 =
      2223105 * std::pow(c7, 3.78613) * std::pow(T / B, 1.07961) * std::pow(90 - iE, -1.37565);
  Trace("C1 = %0.6f", c1);
  const double c3 = 0.56 * std::pow(ABT, 1.5) / (B * T * (0.31 * std::sqrt(ABT) + TF - hB));
  Trace("C3 = %0.6f", c3);
  const double PBDenominator = TF - 1.5 * hB;
  const double PB = PBDenominator == 0 ? 0 : 0.56 * std::sqrt(ABT) / PBDenominator;
  Trace("Pb = %0.6f", PB);
  const double FniSquare = HMGravity * (TF - hB - 0.25 * std::sqrt(ABT)) + 0.15 * V * V;
  const double Fni = FniSquare > 0 ? V / std::sqrt(FniSquare) : 0;
  Trace("Fni = %0.6f", Fni);

  // 13. Bulbous bow near the surface.
  double Rb = 0;
  if (ABT > 0 && PB > 0 && Fni > 0)
    Rb = 0.11 * std::exp(-3 / (PB * PB)) * Fni * Fni * Fni * std::pow(ABT, 1.5) * Rho * HMGravity /
         (1 + Fni * Fni);
  Trace("Rb [N] = %0.6f", Rb);

  // 14. Immersed transom.
  const double FntSquare = 19.6133 * AT / (B + B * CWP);
  const double Fnt = FntSquare > 0 ? V / std::sqrt(FntSquare) : 0;
  Trace("Fnt = %0.6f", Fnt);
  const double c6 = Fnt < 5 ? 0.2 * (1 - 0.2 * Fnt) : 0;
  Trace("C6 = %0.6f", c6);
  const double Rtr = HalfRhoV2 * AT * c6;
  Trace("Rtr [N] = %0.6f", Rtr);

  // 15.-18. The remaining wave-making coefficients.
  const double c2 = std::exp(-1.89 * std::sqrt(c3));
  Trace("C2 = %0.6f", c2);
  const double c5 = 1 - 0.8 * AT / (B * T * CM);
  Trace("C5 = %0.6f", c5);
  const double Lambda = L / B < 12 ? 1.446 * CP - 0.03 * L / B : 1.446 * CP - 0.36;
  Trace("Lambda = %0.6f", Lambda);
  const double c16 =
      CP < 0.8 ? 8.07981 * CP - 13.8673 * CP * CP + 6.984388 * CP * CP * CP : 1.73014 - 0.7067 * CP;
  Trace("C16 = %0.6f", c16);
  const double m1 = 0.0140407 * L / T - 1.75254 * std::cbrt(Volume) / L - 4.79323 * B / L - c16;
  Trace("m1 = %0.6f", m1);
  const double Slenderness = L * L * L / Volume;
  double c15;
  if (Slenderness < 512)
    c15 = -1.69385;
  else if (Slenderness > 1727)
    c15 = 0;
  else
    c15 = -1.69385 + (L / std::cbrt(Volume) - 8) / 2.36;
  Trace("C15 = %0.6f", c15);
  const double m2 = c15 * CP * CP * std::exp(-0.1 / (Fn * Fn));
  Trace("m2 = %0.6f", m2);

  // 19. Wave-making resistance by the 1982/1984 expression for Froude numbers up to about 0.4,
  // used at every Froude number (the 1984 high-speed expression is not used). At rest the expression
  // is 0 · cos(∞); its limit, like every resistance there, is 0, and so are the coefficients
  // (a speed list may well start at 0).
  const bool AtRest = V == 0;
  const double Rw = AtRest
                        ? 0
                        : c1 * c2 * c5 * Volume * Rho * HMGravity *
                              std::exp(m1 * std::pow(Fn, -0.9) + m2 * std::cos(Lambda / (Fn * Fn)));
  Trace("Rw [N] = %0.6f", Rw);
  const double Cw = AtRest ? 0 : Rw / (0.5 * Rho * S * V * V);
  Trace("Cw = %0.6f", Cw);

  // 20. Model-ship correlation of the 1982 paper, with its term for a fine bow (TF/L below 0.04).
  double Ca = 0.006 * std::pow(L + 100, -0.16) - 0.00205;
  if (TF / L < 0.04) Ca += 0.003 * std::sqrt(L / 7.5) * CB * CB * CB * CB * c2 * (0.04 - TF / L);
  Trace("Ca = %0.6f", Ca);
  const double Ra = HalfRhoV2 * S * Ca;
  Trace("Ra [N] = %0.6f", Ra);

  // 21. Totals.
  const double Rt = Rf * K1p1 + Ra + Rw + RApp + Rb + Rtr;
  Trace("Rt [N] = %0.6f", Rt);
  const double Ct = AtRest ? 0 : Rt / (0.5 * Rho * S * V * V);
  Trace("Ct = %0.6f", Ct);
  const double Pe = Rt * V;
  Trace("Pe [W] = %0.6f", Pe);
  const double Cv = K1p1 * Cf + Ca;
  Trace("Cv = %0.6f", Cv);
  const double Rv = HalfRhoV2 * S * Cv;
  Trace("Rv [N] = %0.6f", Rv);
  TraceText(" ");

  R.Cf = Cf;
  R.Cw = Cw;
  R.Ca = Ca;
  R.Cv = Cv;
  R.Ct = Ct;
  R.Rf = Rf;
  R.Rw = Rw;
  R.Rv = Rv;
  R.Ra = Ra;
  R.Rb = Rb;
  R.Rtr = Rtr;
  R.RApp = RApp;
  R.Rt = Rt;
  R.Pe = Pe;
  R.K1p1 = K1p1;

  // 22. Propulsion factors: for one screw the wake fraction and thrust deduction of the 1984
  // re-analysis, for two screws those of the 1982 paper; the relative rotative efficiency of the
  // 1982 paper for both.
  const TPropellorParameters& Propellor = *FPropellor;
  const double D = Propellor.Diameter();
  double w, t, EtaR;
  if (Propellor.Configuration() == pcSingleScrew) {
    TraceText("Single Screw");
    TraceText("------------");
    const double BTA = B / TA;
    const double c8 = BTA <= 5 ? B * S / (L * D * TA) : S * (7 * BTA - 25) / (L * D * (BTA - 3));
    Trace("C8 = %0.6f", c8);
    const double c9 = c8 <= 28 ? c8 : 32 - 16 / (c8 - 24);
    Trace("C9 = %0.6f", c9);
    const double TAD = TA / D;
    const double c11 = TAD <= 2 ? TAD : 0.0833333 * TAD * TAD * TAD + 1.33333;
    Trace("C11 = %0.6f", c11);
    const double c19 = CP <= 0.7 ? 0.12997 / (0.95 - CB) - 0.11056 / (0.95 - CP)
                                 : 0.18567 / (1.3571 - CM) - 0.71276 + 0.38648 * CP;
    Trace("C19 = %0.6f", c19);
    const double c20 = 1 + 0.015 * CStern;
    Trace("C20 = %0.6f", c20);
    const double CP1 = 1.45 * CP - 0.315 - 0.0225 * lcb;
    Trace("Cp1 = %0.6f", CP1);
    w = c9 * c20 * Cv * (L / TA) * (0.050776 + 0.93405 * c11 * Cv / (1 - CP1)) +
        0.27915 * c20 * std::sqrt(B / (L * (1 - CP1))) + c19 * c20;
    t = 0.25014 * std::pow(B / L, 0.28956) * std::pow(std::sqrt(B * T) / D, 0.2624) /
            std::pow(1 - CP + 0.0225 * lcb, 0.01762) +
        0.0015 * CStern;
    EtaR = 0.9922 - 0.05908 * Propellor.ExpandedAreaRatio() + 0.07424 * (CP - 0.0225 * lcb);
  } else {
    TraceText("Twin Screw");
    TraceText("----------");
    w = 0.3095 * CB + 10 * Cv * CB - 0.23 * D / std::sqrt(B * T);
    t = 0.325 * CB - 0.1885 * D / std::sqrt(B * T);
    EtaR = 0.9737 + 0.111 * (CP - 0.0225 * lcb) - 0.06325 * Propellor.PitchRatio();
  }
  Trace("wake fraction = %0.6f", w);
  Trace("thrust deduction = %0.6f", t);
  Trace("EtaR = %0.6f", EtaR);
  R.WakeFraction = w;
  R.ThrustDeduction = t;
  R.EtaR = EtaR;

  // 23. Powering, with the propeller optimised at the design speed; at rest nothing is delivered.
  if (FPropellorOptimised && !AtRest) {
    TPropellorModel& Model = *FPropellorModel;
    const TThrustLoading Loading =
        ThrustLoading(V, Pe, w, t, Rho, Model.Diameter(), Propellor.Configuration());
    Model.SetVa(Loading.Va);
    Model.OptimiseRPM(Loading.Kt_J2);
    R.RPM = Model.RPM();
    R.Eta0 = Model.Eta0_Ship();
    R.EtaH = (1 - t) / (1 - w);
    R.EtaD = R.Eta0 * EtaR * R.EtaH;
    R.Pd = Pe / R.EtaD;
  }
  return Result;
}

void THoltropMennen::Evaluate(TArray& AVelocities) {
  if (!UndefinedInput().empty()) {
    Clear();
    return;
  }
  if (FChanged) {
    OptimisePropellor();
    FChanged = false;
  }
  Clear();
  for (int I = 0; I < AVelocities.Count(); ++I) FList.push_back(Evaluate(AVelocities.GetValue(I)));
}

void THoltropMennen::OptimisePropellor() {
  TPropellorParameters& Propellor = *FPropellor;
  if (Propellor.Series() == psNone || !(Propellor.DesignVelocity() > 0)) return;
  const TPropellorOptimisations Optimisations = Propellor.Optimisations();

  const double V = Propellor.DesignVelocity();
  const std::unique_ptr<THoltropMennenResistance> Design = Evaluate(V);

  TPropellorModel& Model = *FPropellorModel;
  Model.SetBlades(Propellor.Blades());
  Model.SetRoughnessKd(Propellor.RoughnessKd());
  Model.SetViscosity(FWaterViscosity);
  // The design point at a diameter: the thrust loading follows the diameter.
  const auto AtDiameter = [&](double ADiameter) {
    Model.SetDiameter(ADiameter);
    // Loaded also when it is optimised: the search replaces it, and without a search the
    // parameters' ratio is the one to keep.
    Model.SetExpandedAreaRatio(Propellor.ExpandedAreaRatio());
    // Without a pitch search the revolutions are searched at the parameters' pitch ratio, and
    // that ratio is what flows back into the parameters.
    Model.SetPitch(Propellor.PitchRatio() * ADiameter);
    Model.SetSearchPitchRatio(Propellor.PitchRatio());
    const TThrustLoading Loading = ThrustLoading(V, Design->Pe, Design->WakeFraction, Design->ThrustDeduction,
                                                 FWaterDensity, ADiameter, Propellor.Configuration());
    Model.SetVa(Loading.Va);
    return Loading.Kt_J2;
  };

  if (Optimisations.Contains(optDiameter)) {
    // The diameter of the best open-water efficiency, the pitch (and with optArea the area ratio)
    // and the revolutions optimised at each trial diameter. The disc must stay between the keel
    // and the waterline about the shaft: at most twice the shaft's depth below the waterline and
    // twice its height above the keel (with a shaft placed outside the draught, the diameter
    // given is the largest).
    const double Depth = Propellor.Immersion(), Height = FDraughtAft - Propellor.Immersion();
    const double Largest = Depth > 0 && Height > 0 ? 2 * std::min(Depth, Height) : Propellor.Diameter();
    if (!(Largest > 0))
      throw Exception("THoltropMennen.OptimisePropellor - No propeller diameter fits at the shaft");
    const auto Optimise = [&](double ADiameter) {
      const double Kt_J2 = AtDiameter(ADiameter);
      if (Optimisations.Contains(optArea))
        Model.OptimiseAreaRatioPitchRPM(Kt_J2);
      else
        Model.OptimisePitchRPM(Kt_J2);
      return -Model.Eta0_BSeries();
    };
    double Best = Largest;
    Model.SetQuiet(true);
    try {
      Brent(Best, Largest, Largest / 3, Optimise);
    } catch (...) {
      Model.SetQuiet(false);
      throw;
    }
    Model.SetQuiet(false);
    Optimise(Best);
    GlobalConsole->Writeln(Format("Diameter = %0.3f (at most %0.3f); PitchRatio = %0.3f; RPM = %0.1f", Best,
                                  Largest, Model.PitchRatio(), Model.RPM()));
  } else {
    const double Kt_J2 = AtDiameter(Propellor.Diameter());
    if (!Optimisations.Contains(optRPM))
      Model.SetRPM(Propellor.RPM());
    else if (Optimisations.Contains(optArea))
      Model.OptimiseAreaRatioPitchRPM(Kt_J2);
    else
      Model.OptimisePitchRPM(Kt_J2);
  }
  Propellor.Update(Model);
  FPropellorOptimised = true;
}

THoltropMennenValidation THoltropMennen::Validation() const {
  THoltropMennenValidation Result;
  const double L = FLengthUnderwater, B = FBreadth;
  const double T = (FDraughtForward + FDraughtAft) / 2;
  Result.CpValue = FVolume / (L * B * T * FMidshipSectionCoefficient);
  Result.Breadth_DraughtValue = B / T;
  Result.Length_BreadthValue = L / B;
  Result.FroudeNumber = true;
  for (const auto& Resistance : FList)
    if (!(Resistance->FroudeNumber <= HMMaximumFroudeNumber)) Result.FroudeNumber = false;
  Result.Cp = Result.CpValue >= 0.55 && Result.CpValue <= 0.85;
  Result.Breadth_Draught = Result.Breadth_DraughtValue >= 2.1 && Result.Breadth_DraughtValue <= 4.0;
  Result.Length_Breadth = Result.Length_BreadthValue >= 3.9 && Result.Length_BreadthValue <= 14.9;
  return Result;
}

std::string THoltropMennen::UndefinedInput() const {
  const auto Value = [](const char* AName, double AValue, const char* ARule) {
    return std::string(AName) + " " + Format("%0.3f", AValue) + " " + ARule;
  };
  const double L = FLengthUnderwater, B = FBreadth, TF = FDraughtForward, TA = FDraughtAft;
  const double lcb = FLongitudinalCentreOfBuoyancy;
  if (!(L > 0)) return Value("Length", L, "must be above 0");
  if (!(B > 0)) return Value("Breadth", B, "must be above 0");
  if (!(TF > 0)) return Value("Draught forward", TF, "must be above 0");
  if (!(TA > 0)) return Value("Draught aft", TA, "must be above 0");
  if (!(FVolume > 0)) return Value("Volume", FVolume, "must be above 0");
  // Measured coefficients of a box may come out a rounding above 1: only what breaks a formula
  // is refused (the entrance angle raises 1 − Cwp to a fractional power).
  if (!(FMidshipSectionCoefficient > 0 && FMidshipSectionCoefficient < 1.3))
    return Value("Midship section coefficient", FMidshipSectionCoefficient, "must lie between 0 and 1.3");
  if (!(FWaterplaneCoefficient > 0 && FWaterplaneCoefficient < 1 + 1e-9))
    return Value("Waterplane coefficient", FWaterplaneCoefficient, "must lie above 0 and up to 1");
  const double T = (TF + TA) / 2;
  const double CP = FVolume / (L * B * T * FMidshipSectionCoefficient);
  // The length of the run divides by 4·CP − 1, and the form factor raises 1 − CP to a negative power.
  if (!(CP > 0.3 && CP < 1)) return Value("Prismatic coefficient", CP, "must lie between 0.3 and 1");
  const double LR = L * (1 - CP + 0.06 * CP * lcb / (4 * CP - 1));
  const double CP1 = 1.45 * CP - 0.315 - 0.0225 * lcb;
  if (!(LR > 0) || !(1 - CP - 0.0225 * lcb > 0) || !(1 - CP + 0.0225 * lcb > 0) || !(CP1 < 1))
    return Value("LCB", lcb, "leaves no run or entrance for this prismatic coefficient");
  if (!(FTransverseBulbArea >= 0)) return Value("Bulb area", FTransverseBulbArea, "must not be below 0");
  if (FTransverseBulbArea > 0 && !(0.31 * std::sqrt(FTransverseBulbArea) + TF - FVerticalCentreofBulbArea > 0))
    return Value("Bulb centroid height", FVerticalCentreofBulbArea, "lies above the bulb's reach");
  if (!(FTransomArea >= 0)) return Value("Transom area", FTransomArea, "must not be below 0");
  if (!FCalculateEntranceHalfAngle && FEntranceHalfAngle != 0 && !(FEntranceHalfAngle > 0 && FEntranceHalfAngle < 90))
    return Value("Entrance half angle", FEntranceHalfAngle, "must lie between 0 and 90");
  if (!(FWaterDensity > 0)) return Value("Water density", FWaterDensity, "must be above 0");
  if (!(FWaterViscosity > 0)) return "Water viscosity " + Format("%0.4g", FWaterViscosity) + " must be above 0";
  if (!(FAppendageArea >= 0)) return Value("Appendage area", FAppendageArea, "must not be below 0");
  // The wake fraction and thrust deduction divide by the diameter, with or without a series.
  if (!(FPropellor->Diameter() > 0)) return Value("Propellor diameter", FPropellor->Diameter(), "must be above 0");
  return {};
}

} // namespace hulvane
