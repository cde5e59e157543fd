#pragma once
// Box-shaped compartments as polyline lists of closed transverse sections, closed at both ends by
// a section shrunk to a point-like rectangle at the box's centre line, so that a cut in any
// direction through the box gives one closed outline. The volume is length x breadth x depth.
#include <memory>
#include <string>

#include "entities/curves/GeoPList.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"

namespace hulvane::testing {

struct TBoxSpec {
  std::string Name;
  double X0, X1, Y0, Y1, Z0, Z1;
  double Permeability;
  double Volume() const { return (X1 - X0) * (Y1 - Y0) * (Z1 - Z0); }
  double CentreX() const { return (X0 + X1) / 2; }
  double CentreY() const { return (Y0 + Y1) / 2; }
  double CentreZ() const { return (Z0 + Z1) / 2; }
};

inline std::unique_ptr<TGeoPList> MakeBoxCompartment(const TBoxSpec& B, int ASections = 5) {
  auto C = std::make_unique<TGeoPList>();
  const double YC = B.CentreY(), ZC = B.CentreZ();
  const auto Ring = [&](double X, double Scale) {
    const double Y0 = YC + (B.Y0 - YC) * Scale, Y1 = YC + (B.Y1 - YC) * Scale;
    const double Z0 = ZC + (B.Z0 - ZC) * Scale, Z1 = ZC + (B.Z1 - ZC) * Scale;
    auto S = std::make_unique<TPolyline>();
    S->Add(X, YC, Z0);
    S->Add(X, Y1, Z0);
    S->Add(X, Y1, Z1);
    S->Add(X, Y0, Z1);
    S->Add(X, Y0, Z0);
    S->Add(X, YC, Z0);
    C->PolyList().Add(std::move(S));
  };
  Ring(B.X0, 1e-3);
  for (int I = 0; I < ASections; ++I) Ring(B.X0 + (B.X1 - B.X0) * I / (ASections - 1), 1);
  Ring(B.X1, 1e-3);
  C->SetName(B.Name);
  C->SetPermeability(B.Permeability);
  return C;
}

} // namespace hulvane::testing
