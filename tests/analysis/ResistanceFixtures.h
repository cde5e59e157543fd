#pragma once
// Ships for the resistance and powering tests and benchmarks.
#include "analysis/HoltropMennen.h"

namespace hulvane::testing {

constexpr double KnotSpeed = 0.5144; // m/s

// The example ship of Holtrop and Mennen: 205 m, 32 m, 10 m draught, 37500 m³, bulb 20 m² at
// 4 m, transom 16 m², 50 m² of appendages with 1 + k2 = 1.5.
inline void SetExampleShip(THoltropMennen& H) {
  H.SetLengthUnderwater(205);
  H.SetBreadth(32);
  H.SetDraughtForward(10);
  H.SetDraughtAft(10);
  H.SetVolume(37500);
  H.SetLongitudinalCentreOfBuoyancy(-0.75);
  H.SetTransverseBulbArea(20);
  H.SetVerticalCentreofBulbArea(4);
  H.SetMidshipSectionCoefficient(0.98);
  H.SetWaterplaneCoefficient(0.75);
  H.SetTransomArea(16);
  H.SetCStern(10);
  H.SetAppendageArea(50);
  H.SetAppendageK2plus1(1.5);
  H.SetWaterDensity(1025);
  H.SetWaterViscosity(1.18831e-6);
  TPropellorParameters& P = H.Propellor();
  P.SetSeries(psNone);
  P.SetDiameter(8);
  P.SetBlades(4);
  P.SetExpandedAreaRatio(0.7393);
  P.SetDesignVelocity(25 * KnotSpeed);
}

} // namespace hulvane::testing
