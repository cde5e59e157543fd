#pragma once
// Floating bodies for the analysis tests: wall-sided boxes as closed sections, their righting
// levers over a range of heels, and the closed forms a wall-sided box obeys while neither its
// deck edge immerses nor its bilge emerges.
#include <cmath>
#include <memory>

#include "foundation/ValueLists.h"
#include "hydrostatics/HydrostaticsBalance.h"
#include "hydrostatics/HydrostaticsData.h"
#include "foundation/Geom.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"

namespace hulvane::testing {

// The six faces of a closed block from O over the sizes A, B, C along X, Y, Z, turned outwards.
inline void AddBlockFaces(TPolygonList& AFaces, TMVector O, double A, double B, double C) {
  const auto P = [&](int I, int J, int K) { return TMVector{O.X + I * A, O.Y + J * B, O.Z + K * C}; };
  AFaces.Add(MakeQuad(P(0, 0, 0), P(0, 1, 0), P(1, 1, 0), P(1, 0, 0)));
  AFaces.Add(MakeQuad(P(0, 0, 1), P(1, 0, 1), P(1, 1, 1), P(0, 1, 1)));
  AFaces.Add(MakeQuad(P(0, 0, 0), P(1, 0, 0), P(1, 0, 1), P(0, 0, 1)));
  AFaces.Add(MakeQuad(P(0, 1, 0), P(0, 1, 1), P(1, 1, 1), P(1, 1, 0)));
  AFaces.Add(MakeQuad(P(0, 0, 0), P(0, 0, 1), P(0, 1, 1), P(0, 1, 0)));
  AFaces.Add(MakeQuad(P(1, 0, 0), P(1, 1, 0), P(1, 1, 1), P(1, 0, 1)));
}

// A box from (0, -HalfBeam, 0) to (Length, HalfBeam, Depth) as five closed sections.
inline std::unique_ptr<TPolylineList> AnalysisBox(double Length, double HalfBeam, double Depth) {
  auto List = std::make_unique<TPolylineList>();
  for (int I = 0; I < 5; ++I) {
    const double X = Length * I / 4;
    auto S = std::make_unique<TPolyline>();
    S->Add(X, 0, 0);
    S->Add(X, HalfBeam, 0);
    S->Add(X, HalfBeam, Depth);
    S->Add(X, -HalfBeam, Depth);
    S->Add(X, -HalfBeam, 0);
    S->Add(X, 0, 0);
    List->Add(std::move(S));
  }
  return List;
}

// A box floating at a draught with its centre of gravity at KG on the centreline, and its
// righting levers at every whole degree of Heels.
struct TFloatingBox {
  double Length = 20, HalfBeam = 2, Depth = 1.6, Draught = 1, KG = 1;
  std::unique_ptr<TPolylineList> Body = AnalysisBox(Length, HalfBeam, Depth);
  double Displacement() const { return 1.025 * Length * 2 * HalfBeam * Draught; }
  std::unique_ptr<THydrostaticsData> Curve(const char* Heels = "(-25, 25, 1)") const {
    return CalculateStabilityCurve(*Body, {Length / 2, 0, KG}, TArray(Heels), Displacement());
  }
  // The heel (radians, magnitude) at which a point at |Y|, Z reaches the water.
  double ImmersionAngle(double Y, double Z) const { return std::atan((Z - Draught) / std::fabs(Y)); }
  // The wall-sided righting lever at a heel of that magnitude.
  double WallSidedGZ(double Heel) const {
    const double BM = (2 * HalfBeam) * (2 * HalfBeam) / (12 * Draught);
    const double GM = Draught / 2 + BM - KG;
    const double T = std::tan(Heel);
    return std::sin(Heel) * (GM + BM * T * T / 2);
  }
};

} // namespace hulvane::testing
