/*
 * Turns one shape parameter and two end kinds into the end points and tangents of a blend curve,
 * then solves it. Every setter goes through the same recomputation, so the curve stays in step
 * with the stored values and the order of the calls does not affect the final ends, except that a
 * free end keeps whatever was set before.
 */
#include "hullgen/parametric/WeightBlend.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "view3d/contracts/Graphics.h"

namespace hulvane {

void TWeightBlend::SetParameter(double Value) {
  FParameter = Value;
  RecomputeEnds();
}

void TWeightBlend::SetStartType(TWeightEnd Value) {
  FStartType = Value;
  RecomputeEnds();
}

void TWeightBlend::SetEndType(TWeightEnd Value) {
  FEndType = Value;
  RecomputeEnds();
}

void TWeightBlend::SetStartFix(double Value) {
  FStartFix = Value;
  RecomputeEnds();
}

void TWeightBlend::SetEndFix(double Value) {
  FEndFix = Value;
  RecomputeEnds();
}

void TWeightBlend::RecomputeEnds() {
  const double P = FParameter;
  auto Clamp = [](double V) { return std::clamp(V, 0.0, 1.0); };
  double U, V;
  // U turns the end tangents and V raises the level of the ends. Outside the two matched cases the
  // first half of the parameter drives U and the second half V: 0.25 gives U = 0.5, V = 0, and
  // 0.75 gives U = 1, V = 0.5.
  if (FStartType == weFixed && FEndType == weFixed) {
    U = P;
    V = 0;
  } else if (FStartType == weFixedFlat && FEndType == weFixedFlat) {
    U = 0;
    V = P;
  } else {
    U = Clamp(2 * P);
    V = Clamp(2 * P - 1);
  }
  const double Theta = std::numbers::pi * U / 2;
  // Runs from a quarter turn downwards at U = 0 to horizontal at U = 1.
  const double Phi = std::numbers::pi * U / 2 - std::numbers::pi / 2;

  switch (FStartType) {
  case weFixed:
    SetFirstPoint({0, FStartFix, 0});
    SetFirstTangent(V > FStartFix ? TMVector{1.5, 3 * (V - FStartFix), 0}
                                  : TMVector{1.5 * std::cos(Phi), 1.5 * FStartFix * std::sin(Phi), 0});
    break;
  case weFreeFlat:
    SetFirstPoint({0, V, 0});
    SetFirstTangent({1.5 * (1 - V) * std::cos(Theta), 1.5 * (1 - V) * std::sin(Theta), 0});
    break;
  case weFixedFlat:
    SetFirstPoint({0, V, 0});
    SetFirstTangent({0, 1.5 * (1 - V), 0});
    break;
  case weFree: break;
  }
  switch (FEndType) {
  case weFixed:
    SetLastPoint({1, FEndFix, 0});
    // Mirrors the start: the X part still points forward, while the Y part changes sign because
    // the curve is arriving.
    SetLastTangent(V > FEndFix ? TMVector{1.5, -3 * (V - FEndFix), 0}
                               : TMVector{1.5 * std::cos(Phi), -1.5 * FEndFix * std::sin(Phi), 0});
    break;
  case weFreeFlat:
    SetLastPoint({1, V, 0});
    SetLastTangent({1.5 * (1 - V) * std::cos(Theta), -1.5 * (1 - V) * std::sin(Theta), 0});
    break;
  case weFixedFlat:
    SetLastPoint({1, V, 0});
    SetLastTangent({0, -1.5 * (1 - V), 0});
    break;
  case weFree: break;
  }
  Solve();
}

void TWeightBlend::Draw(IGraphics& View) {
  View.Line(0.0, 0.0, 1.0, 0.0);
  View.Line(1.0, 1.0, 1.0, 0.0);
  View.Line(1.0, 1.0, 0.0, 1.0);
  View.Line(0.0, 0.0, 0.0, 1.0);
  TBlendFunction::Draw(View);
}

} // namespace hulvane
