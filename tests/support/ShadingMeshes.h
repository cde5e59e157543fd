#pragma once
// Closed triangle meshes for the shading tests and benchmarks: a sphere of rings and segments,
// faces wound counter-clockwise seen from outside (their normals point outwards).
#include <cmath>
#include <memory>

#include "kernel/PolygonList.h"

namespace hulvane::testing {

// 2 x Segments x (Rings - 1) triangles: one triangle per segment at each pole, two between rings.
inline std::unique_ptr<TPolygonList> SphereTriangles(int Rings, int Segments, double Radius,
                                                     TMVector Centre = {0, 0, 0}) {
  auto List = std::make_unique<TPolygonList>();
  auto At = [&](int Ring, int Segment) {
    const double Polar = M_PI * Ring / Rings, Azimuth = 2 * M_PI * Segment / Segments;
    return TMVector{Centre.X + Radius * std::sin(Polar) * std::cos(Azimuth),
                    Centre.Y + Radius * std::sin(Polar) * std::sin(Azimuth), Centre.Z + Radius * std::cos(Polar)};
  };
  auto Triangle = [&](const TMVector& A, const TMVector& B, const TMVector& C) {
    auto P = std::make_unique<TPolygon>(ptTri);
    const TMVector* Corners[3] = {&A, &B, &C};
    for (int I = 0; I < 3; ++I) {
      P->GetPoint(I)->X = Corners[I]->X;
      P->GetPoint(I)->Y = Corners[I]->Y;
      P->GetPoint(I)->Z = Corners[I]->Z;
    }
    List->Add(std::move(P));
  };
  for (int Ring = 0; Ring < Rings; ++Ring)
    for (int Segment = 0; Segment < Segments; ++Segment) {
      const TMVector A = At(Ring, Segment), B = At(Ring + 1, Segment), C = At(Ring + 1, Segment + 1),
                     D = At(Ring, Segment + 1);
      if (Ring > 0) Triangle(A, B, D);
      if (Ring < Rings - 1) Triangle(D, B, C);
    }
  return List;
}

} // namespace hulvane::testing
