#pragma once
// Closed face meshes for the mesh, hydrostatics and contour tests.
#include <cmath>
#include <memory>

#include "kernel/PolygonList.h"

namespace hulvane::testing {

// The box [X0, X1] x [Y0, Y1] x [Z0, Z1] as twelve triangles turning outwards (or inwards).
inline std::unique_ptr<TPolygonList> MakeBoxMesh(double X0, double Y0, double Z0, double X1, double Y1, double Z1,
                                                 bool Outward = true) {
  const TMVector C[8] = {{X0, Y0, Z0}, {X1, Y0, Z0}, {X1, Y1, Z0}, {X0, Y1, Z0},
                         {X0, Y0, Z1}, {X1, Y0, Z1}, {X1, Y1, Z1}, {X0, Y1, Z1}};
  // Each side counter-clockwise seen from outside.
  const int Sides[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
  auto List = std::make_unique<TPolygonList>();
  for (const auto& S : Sides) {
    if (Outward) {
      List->Add(MakeTriangle(C[S[0]], C[S[1]], C[S[2]]));
      List->Add(MakeTriangle(C[S[0]], C[S[2]], C[S[3]]));
    } else {
      List->Add(MakeTriangle(C[S[0]], C[S[2]], C[S[1]]));
      List->Add(MakeTriangle(C[S[0]], C[S[3]], C[S[2]]));
    }
  }
  return List;
}

// The unit cube across the centreline (Y from -0.5 to 0.5), so that it is not taken for half a body.
inline std::unique_ptr<TPolygonList> MakeUnitCube(bool Outward = true) {
  return MakeBoxMesh(0, -0.5, 0, 1, 0.5, 1, Outward);
}

// A latitude-longitude sphere about the origin: Stacks rings from pole to pole, Slices meridians
// starting in the plane Y = 0, so both Y = 0 meridians and the equator (for an even Stacks) are
// mesh lines. With HalfOnly only the faces with Y >= 0 are made. Faces turn outwards.
inline std::unique_ptr<TPolygonList> MakeSphereMesh(double Radius, int Slices, int Stacks, bool HalfOnly = false) {
  auto List = std::make_unique<TPolygonList>();
  auto P = [&](int I, int J) {
    const double Theta = M_PI * J / Stacks; // from the north pole
    const double Phi = 2 * M_PI * I / Slices;
    return TMVector{Radius * std::sin(Theta) * std::cos(Phi), Radius * std::sin(Theta) * std::sin(Phi),
                    Radius * std::cos(Theta)};
  };
  for (int I = 0; I < Slices; ++I) {
    if (HalfOnly && 2 * I >= Slices) continue;
    for (int J = 0; J < Stacks; ++J) {
      const TMVector A = P(I, J), B = P(I, J + 1), C = P(I + 1, J + 1), D = P(I + 1, J);
      if (J != 0) List->Add(MakeTriangle(A, B, D));
      if (J != Stacks - 1) List->Add(MakeTriangle(B, C, D));
    }
  }
  return List;
}

// The same sphere with its faces meeting at shared corners: the last meridian is the first, the
// poles are single points and (for HalfOnly) the centreline corners lie exactly at Y = 0, so every
// edge is run both ways by two faces (with HalfOnly, once the mirror image is added).
inline std::unique_ptr<TPolygonList> MakeClosedSphereMesh(double Radius, int Slices, int Stacks, bool HalfOnly = false) {
  auto List = std::make_unique<TPolygonList>();
  auto P = [&](int I, int J) {
    if (J == 0 || J == Stacks) return TMVector{0, 0, J == 0 ? Radius : -Radius};
    const double Theta = M_PI * J / Stacks, Phi = 2 * M_PI * (I % Slices) / Slices;
    const bool Centreline = 2 * (I % Slices) == Slices || I % Slices == 0;
    return TMVector{Radius * std::sin(Theta) * std::cos(Phi), Centreline ? 0 : Radius * std::sin(Theta) * std::sin(Phi),
                    Radius * std::cos(Theta)};
  };
  for (int I = 0; I < (HalfOnly ? Slices / 2 : Slices); ++I)
    for (int J = 0; J < Stacks; ++J) {
      const TMVector A = P(I, J), B = P(I, J + 1), C = P(I + 1, J + 1), D = P(I + 1, J);
      if (J != 0) List->Add(MakeTriangle(A, B, D));
      if (J != Stacks - 1) List->Add(MakeTriangle(B, C, D));
    }
  return List;
}

} // namespace hulvane::testing
