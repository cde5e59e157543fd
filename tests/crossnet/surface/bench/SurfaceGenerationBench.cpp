// Times face finding and whole surface generation on body grids of 5 longitudinal strips, so
// that their growth with the face count shows (it should stay near linear: 400 faces in about
// four times the time of 100).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "crossnet/network/Manifold.h"
#include "crossnet/surface/ProbeNetworks.h"
#include "crossnet/surface/WaggensPack.h"

namespace {

using namespace hulvane;
using namespace hulvane::probe;

double Milliseconds(const std::chrono::steady_clock::time_point& AStart) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - AStart).count();
}

} // namespace

int main(int argc, char** argv) {
  std::vector<int> Sizes;
  for (int I = 1; I < argc; ++I) Sizes.push_back(std::atoi(argv[I]));
  if (Sizes.empty()) Sizes = {50, 100, 200, 400, 800};
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::printf("%8s %14s %14s %10s\n", "faces", "finding (ms)", "whole (ms)", "patches");
  double Finding100 = 0, Whole100 = 0;
  for (int Faces : Sizes) {
    ProbeNetwork N;
    MakeBodyGrid(N, Faces / 5, 5, false, 4.0 / (Faces / 5));
    // A first generation brings the curves up to date: generation is timed as after an edit.
    N.Surface->Patches();
    N.Surface->Change();
    TManifold Pieces;
    N.Surface->ExtractInitialManifold(Pieces);
    auto Start = std::chrono::steady_clock::now();
    GenerateManifoldFaces(Pieces, false);
    const double Finding = Milliseconds(Start);
    Start = std::chrono::steady_clock::now();
    const int Patches = N.Surface->Patches().Count();
    const double Whole = Milliseconds(Start);
    std::printf("%8d %14.1f %14.1f %10d\n", Faces, Finding, Whole, Patches);
    if (Faces == 100) Finding100 = Finding, Whole100 = Whole;
    if (Faces == 400 && Finding100 > 0)
      std::printf("400 / 100 faces: finding %.2fx, whole generation %.2fx\n", Finding / Finding100, Whole / Whole100);
  }
  return 0;
}
