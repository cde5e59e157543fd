#pragma once
// Hulls with a half-breadth known in closed form, and the way back from a view's drawing to the
// model point it shows, for measuring a lines plan against the hull it was drawn from.
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "drawings/Linesplan.h"
#include "kernel/Box.h"
#include "kernel/BSplineSurface.h"
#include "kernel/PolygonList.h"

namespace hulvane::testing {

// y = Bm 4 u (1 - u) v with u = x / L, v = z / T: a biquadratic Bezier patch whose control net
// is linear in x and z, so that u and v follow x and z exactly.
struct TBiquadraticHull {
  double L = 10, Bm = 2, T = 2;
  std::unique_ptr<TBSplineSurface> Surface;
  TBiquadraticHull() : Surface(std::make_unique<TBSplineSurface>(3, 3)) {
    const double A[] = {0, 2, 0};
    for (int I = 0; I < 3; ++I)
      for (int J = 0; J < 3; ++J) {
        TRPoint P;
        P.X = L * I / 2;
        P.Y = Bm * A[I] * J / 2.0;
        P.Z = T * J / 2;
        Surface->SetPoint(I, J, P);
      }
    Surface->CalcKnots();
  }
  double HalfBreadth(double X, double Z) const {
    const double U = X / L;
    return Bm * 4 * U * (1 - U) * Z / T;
  }
};

// A vee of 3 x 3 points: y = K z for x from 0 to L and z from 0 to D.
struct TVeeHull {
  double L = 12, K = 0.75, D = 3;
  std::unique_ptr<TMesh> Mesh;
  TVeeHull() : Mesh(std::make_unique<TMesh>(3, 3)) {
    for (int I = 0; I < 3; ++I)
      for (int J = 0; J < 3; ++J) {
        TRPoint P;
        P.X = L * I / 2;
        P.Z = D * J / 2;
        P.Y = K * P.Z;
        Mesh->SetPoint(I, J, P);
      }
  }
  double HalfBreadth(double, double Z) const { return K * Z; }
};

// A box barge of length 8, breadth 4 and depth 2 from x = 1, on the centreline, keel at z = 0.
struct TBoxBarge {
  double L = 8, B = 4, D = 2, X0 = 1;
  std::unique_ptr<TPolygonList> Faces;
  TBoxBarge() : Faces(TBox(L, B, D, X0 + L / 2, 0, D / 2).Polygons()) {}
};

// The model point a view's drawn point shows: the third coordinate of the drawing holds the
// station. Body-plan points come back with y >= 0 (the half tells the side).
inline TMVector ModelPoint(const TLinesPlanView& View, const TRPoint& P, bool FlipWaterLines = false) {
  const double U = P.X - View.Offset().X, V = P.Y - View.Offset().Y;
  switch (View.Orientation()) {
  case opYZ:
    return {P.Z, std::abs(U), V};
  case opZX:
    return {U, P.Z, V};
  default:
    return {U, FlipWaterLines ? -V : V, P.Z};
  }
}

} // namespace hulvane::testing
