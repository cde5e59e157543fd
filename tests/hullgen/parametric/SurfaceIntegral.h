#pragma once
// The immersed volume of a hull surface integrated from a dense sampling of the surface itself, to
// measure the hull's own hydrostatics against.
#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/ZtMaths.h"
#include "kernel/BSplineSurface.h"

namespace hulvane::testing {

// The volume below Z = T of the body bounded by the surface, its mirror in the centre plane and
// the planes closing it, and its centroid X, integrated here from a dense sampling of the surface:
// the half volume is the integral of the half breadth over the surface's projection onto the
// centre plane, clipped at the waterline.
struct Immersed {
  double Volume = 0, X = 0, WaterlineBreadth = 0;
};

inline Immersed IntegrateBelow(TBSplineSurface& S, double T, int N = 160) {
  S.CalcKnots();
  std::vector<TMVector> G((N + 1) * (N + 1));
  for (int A = 0; A <= N; ++A)
    for (int B = 0; B <= N; ++B) G[A * (N + 1) + B] = S.Fuv(S.MinU() + S.dU() * A / N, S.MinV() + S.dV() * B / N);
  double V = 0, M = 0, HalfBreadth = 0;
  auto Triangle = [&](TMVector P0, TMVector P1, TMVector P2) {
    // Clip at Z = T (keep Z <= T), then fan the polygon.
    std::vector<TMVector> In{P0, P1, P2}, Out;
    for (size_t K = 0; K < In.size(); ++K) {
      const TMVector &P = In[K], &Q = In[(K + 1) % In.size()];
      const bool PIn = P.Z <= T, QIn = Q.Z <= T;
      if (PIn) Out.push_back(P);
      if (PIn != QIn) {
        const double F = (T - P.Z) / (Q.Z - P.Z);
        Out.push_back({P.X + F * (Q.X - P.X), P.Y + F * (Q.Y - P.Y), T});
        HalfBreadth = std::max(HalfBreadth, Out.back().Y);
      }
    }
    for (size_t K = 1; K + 1 < Out.size(); ++K) {
      const TMVector &a = Out[0], &b = Out[K], &c = Out[K + 1];
      const double Area = 0.5 * ((b.X - a.X) * (c.Z - a.Z) - (c.X - a.X) * (b.Z - a.Z)); // signed, in X-Z
      const double SumY = a.Y + b.Y + c.Y, SumX = a.X + b.X + c.X;
      V += Area * SumY / 3;
      M += Area / 12 * (a.X * a.Y + b.X * b.Y + c.X * c.Y + SumX * SumY);
    }
  };
  for (int A = 0; A < N; ++A)
    for (int B = 0; B < N; ++B) {
      const TMVector &p00 = G[A * (N + 1) + B], &p10 = G[(A + 1) * (N + 1) + B], &p01 = G[A * (N + 1) + B + 1],
                     &p11 = G[(A + 1) * (N + 1) + B + 1];
      Triangle(p00, p10, p11);
      Triangle(p00, p11, p01);
    }
  Immersed R;
  R.Volume = 2 * std::fabs(V);
  R.X = M / V;
  R.WaterlineBreadth = 2 * HalfBreadth;
  return R;
}

} // namespace hulvane::testing
