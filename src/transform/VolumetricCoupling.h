#pragma once
// Displacement, block coefficient and prismatic coefficient of a hull drive each other through
// its volume: editing one of them in a transformation panel recomputes the other two from the
// hull's waterline length, waterline breadth, draught and largest section area.
#include "hydrostatics/ZtHydro.h"

namespace hulvane {

struct TVolumetricValues {
  double Displacement = 0, Cb = 0, Cp = 0;
};

struct TVolumetricCoupling {
  double L = 0, Amax = 0, B = 0, T = 0;

  static double Ratio(double A, double B) { return B != 0 ? A / B : 0; }
  TVolumetricValues FromVolume(double V) const {
    return {V * WaterDensity() / 1000, Ratio(V, L * B * T), Ratio(V, L * Amax)};
  }
  TVolumetricValues FromDisplacement(double Value) const {
    TVolumetricValues R = FromVolume(Value * 1000 / WaterDensity());
    R.Displacement = Value;
    return R;
  }
  TVolumetricValues FromCb(double Value) const {
    TVolumetricValues R = FromVolume(Value * L * B * T);
    R.Cb = Value;
    return R;
  }
  TVolumetricValues FromCp(double Value) const {
    TVolumetricValues R = FromVolume(Value * L * Amax);
    R.Cp = Value;
    return R;
  }
};

} // namespace hulvane
