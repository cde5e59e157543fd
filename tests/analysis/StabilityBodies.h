#pragma once
// Section bodies whose cross curves and section areas are known in closed form: a circular
// cylinder (its buoyancy always acts through the axis, so KN = R sin(heel)), a V-shaped wedge
// (area T² b / D, Cx 1/2) and a box whose keel rises clear of the water at its forward section.
#include <cmath>
#include <memory>

#include "kernel/Curve.h"
#include "kernel/PolylineList.h"

namespace hulvane::testing {

// Closed circles of radius R about (X, 0, R), at Stations sections from 0 to Length.
inline std::unique_ptr<TPolylineList> CylinderSections(double Length, double R, int Stations = 5, int Sides = 96) {
  auto List = std::make_unique<TPolylineList>();
  for (int I = 0; I < Stations; ++I) {
    const double X = Length * I / (Stations - 1);
    auto S = std::make_unique<TPolyline>();
    for (int K = 0; K <= Sides; ++K) {
      const double A = -M_PI / 2 + 2 * M_PI * (K % Sides) / Sides;
      S->Add(X, R * std::cos(A), R + R * std::sin(A));
    }
    List->Add(std::move(S));
  }
  return List;
}

// V sections with the keel at Z = 0 and a half-breadth of HalfBreadth at Z = Depth, closed by
// the deck.
inline std::unique_ptr<TPolylineList> WedgeSections(double Length, double HalfBreadth, double Depth) {
  auto List = std::make_unique<TPolylineList>();
  for (int I = 0; I < 5; ++I) {
    const double X = Length * I / 4;
    auto S = std::make_unique<TPolyline>();
    S->Add(X, 0, 0);
    S->Add(X, HalfBreadth, Depth);
    S->Add(X, -HalfBreadth, Depth);
    S->Add(X, 0, 0);
    List->Add(std::move(S));
  }
  return List;
}

// Box sections at X = 0, 1, 2, 3, 4 of half-breadth 1 and top 3; the bottom lies at Z = 0 except
// at X = 4, where it lies at KeelAtBow.
inline std::unique_ptr<TPolylineList> RisingKeelSections(double KeelAtBow) {
  auto List = std::make_unique<TPolylineList>();
  for (int I = 0; I < 5; ++I) {
    const double Bottom = I == 4 ? KeelAtBow : 0;
    auto S = std::make_unique<TPolyline>();
    S->Add(I, 0, Bottom);
    S->Add(I, 1, Bottom);
    S->Add(I, 1, 3);
    S->Add(I, -1, 3);
    S->Add(I, -1, Bottom);
    S->Add(I, 0, Bottom);
    List->Add(std::move(S));
  }
  return List;
}

} // namespace hulvane::testing
