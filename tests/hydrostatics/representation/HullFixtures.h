#pragma once
// Hulls for the representation tests, built from closed forms so that results can be checked
// against exact values.
//
// The Wigley-like hull: half breadth y = (B/2)(1 - (2x'/L)^2)(1 - (z'/T)^2) with x' = X - L/2
// from amidships and z' = Z - T from the waterline, keel at Z = 0, carried on above the
// waterline by the same formula up to Z = 1.5 T. At the draught T:
//   volume 4/9 L B T (Cb = 4/9), LCB L/2, KB 5/8 T, waterplane area 2/3 L B, BMt 3 B^2 / (35 T).
#include <memory>

#include "kernel/BSplineSurface.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"

namespace hulvane::testing {

struct TWigley {
  double L = 10, B = 1.6, T = 0.8;
  double Depth() const { return 1.5 * T; }
  double HalfBreadth(double X, double Z) const {
    const double u = 2 * (X - L / 2) / L, w = (Z - T) / T;
    return B / 2 * (1 - u * u) * (1 - w * w);
  }
  double Volume() const { return 4.0 / 9.0 * L * B * T; }
  double LCB() const { return L / 2; }
  double KB() const { return 5.0 / 8.0 * T; }
  double WaterplaneArea() const { return 2.0 / 3.0 * L * B; }
  double BMt() const { return 3 * B * B / (35 * T); }
};

// Open half sections on the positive side, from the keel on the centreline up to the deck, at
// Stations + 1 evenly spaced stations (the end stations have no width).
inline std::unique_ptr<TPolylineList> WigleySections(const TWigley& H, int Stations, int Points) {
  auto List = std::make_unique<TPolylineList>();
  for (int i = 0; i <= Stations; ++i) {
    const double X = H.L * i / Stations;
    auto S = std::make_unique<TPolyline>();
    for (int j = 0; j <= Points; ++j) {
      const double Z = H.Depth() * j / Points;
      S->Add(X, H.HalfBreadth(X, Z), Z);
    }
    List->Add(std::move(S));
  }
  return List;
}

// The closed triangle mesh of both sides and the deck, every face turned outwards. Grid rows lie
// on the waterline.
inline std::unique_ptr<TPolygonList> WigleyMesh(const TWigley& H, int NX, int NZ) {
  auto Mesh = std::make_unique<TPolygonList>();
  auto P = [&](int i, int j, double Side) {
    const double X = H.L * i / NX, Z = H.Depth() * j / NZ;
    return TMVector{X, Side * H.HalfBreadth(X, Z), Z};
  };
  auto Triangle = [&](const TMVector& A, const TMVector& B, const TMVector& C) {
    auto F = std::make_unique<TPolygon>(ptTri);
    const TMVector V[3] = {A, B, C};
    for (int k = 0; k < 3; ++k) {
      F->GetPoint(k)->X = V[k].X;
      F->GetPoint(k)->Y = V[k].Y;
      F->GetPoint(k)->Z = V[k].Z;
    }
    if (F->Area() > 1e-12) Mesh->Add(std::move(F));
  };
  for (int i = 0; i < NX; ++i) {
    for (int j = 0; j < NZ; ++j) {
      // Forward then up turns the normal to -Y: outwards on the negative side only.
      Triangle(P(i, j, 1), P(i + 1, j + 1, 1), P(i + 1, j, 1));
      Triangle(P(i, j, 1), P(i, j + 1, 1), P(i + 1, j + 1, 1));
      Triangle(P(i, j, -1), P(i + 1, j, -1), P(i + 1, j + 1, -1));
      Triangle(P(i, j, -1), P(i + 1, j + 1, -1), P(i, j + 1, -1));
    }
    Triangle(P(i, NZ, 1), P(i + 1, NZ, -1), P(i + 1, NZ, 1));
    Triangle(P(i, NZ, 1), P(i, NZ, -1), P(i + 1, NZ, -1));
  }
  return Mesh;
}

// The positive side as one B-spline surface of order 3 in both directions: the half breadth is
// a product of quadratics, so a 3 x 3 Bezier net holds it exactly (U along X, V along Z).
inline std::unique_ptr<TBSplineSurface> WigleySurface(const TWigley& H) {
  auto S = std::make_unique<TBSplineSurface>(3, 3);
  const double Bx[3] = {0, 2, 0};     // 1 - u^2 over u in [-1, 1]
  const double Bz[3] = {0, 1.5, 0.75}; // 1 - w^2 over w in [-1, 0.5]
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      TRPoint* P = S->GetPoint(i, j);
      P->X = H.L * i / 2;
      P->Y = H.B / 2 * Bx[i] * Bz[j];
      P->Z = H.Depth() * j / 2;
    }
  S->SetOrderU(3);
  S->SetOrderV(3);
  S->CalcKnots();
  return S;
}

} // namespace hulvane::testing
