// How the extent of a list of many bilinear patches (what a SAT file of a faceted body reads as)
// grows with the number of patches: the patches of a unit sphere cut into 648 and 2592 faces, the
// list's representation built and its extent taken (the best of five runs). Four times the patches
// must take at most five times as long, checked in optimised builds only; every extent must be the
// sphere's. Prints its figures; exits 1 when a
// limit is missed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <vector>

#include "bench/Growth.h"
#include "hydrostatics/representation/SurfaceRepresentation.h"
#include "kernel/BSplineSurface.h"
#include "kernel/SurfaceList.h"

using namespace hulvane;
using bench::Optimised;
using bench::Seconds;

namespace {

// Faces patches of the unit sphere, Rows around the meridian and 2 x Rows around the equator.
std::vector<std::unique_ptr<TBSplineSurface>> SpherePatches(int Rows) {
  std::vector<std::unique_ptr<TBSplineSurface>> Result;
  const double Pi = std::numbers::pi;
  auto At = [&](int I, int J) {
    const double Theta = Pi * I / Rows, Phi = Pi * J / Rows;
    return TMVector{std::sin(Theta) * std::cos(Phi), std::sin(Theta) * std::sin(Phi), std::cos(Theta)};
  };
  for (int I = 0; I < Rows; ++I)
    for (int J = 0; J < 2 * Rows; ++J) {
      auto S = std::make_unique<TBSplineSurface>(2, 2);
      S->SetOrderU(2);
      S->SetOrderV(2);
      for (int A = 0; A < 2; ++A)
        for (int B = 0; B < 2; ++B) {
          const TMVector P = At(I + A, J + B);
          S->GetPoint(A, B)->XYZ(P.X, P.Y, P.Z);
        }
      S->CalcKnots();
      Result.push_back(std::move(S));
    }
  return Result;
}

double ExtentSeconds(int Rows, bool& AOk) {
  const auto Patches = SpherePatches(Rows);
  TSurfaces List;
  for (const auto& P : Patches) List.Add(P.get());
  TMaxMin Box;
  const double Time = Seconds([&] {
    TSurfacesRepresentation Representation(&List);
    Box = Representation.Size();
  });
  if (std::abs(Box.MaxX - 1) > 1e-9 || std::abs(Box.MinZ + 1) > 1e-9 || std::abs(Box.MaxZ - 1) > 1e-9) {
    std::printf("%d patches: extent %g..%g, %g..%g is not the sphere's\n", static_cast<int>(Patches.size()),
                Box.MinX, Box.MaxX, Box.MinZ, Box.MaxZ);
    AOk = false;
  }
  return Time;
}

} // namespace

int main() {
  bool Ok = true;
  double Base = 0;
  for (int Rows : {18, 36}) {
    double Best = 1e30;
    for (int Run = 0; Run < 5; ++Run) Best = std::min(Best, ExtentSeconds(Rows, Ok));
    const int Faces = 2 * Rows * Rows;
    if (Rows == 18) Base = Best;
    const double Growth = Best / Base;
    std::printf("%5d bilinear patches, extent of the list: %8.4f s  (%.2f times the 648 patches' time, "
                "limit 5)\n",
                Faces, Best, Growth);
    if (Optimised && Growth > 5) Ok = false;
  }
  if (!Optimised) std::printf("(not an optimised build: the limits are shown, not checked)\n");
  return Ok ? 0 : 1;
}
