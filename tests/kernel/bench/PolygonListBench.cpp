// Times the hydrostatics of closed triangle meshes at one waterplane for growing face counts, to
// show the cost per evaluation and that it grows linearly with the number of faces.
#include <chrono>
#include <cstdio>

#include "kernel/MeshFixtures.h"
#include "kernel/PolygonList.h"

using namespace hulvane;

int main() {
  struct Size {
    int Slices, Stacks;
  };
  // Slices x (2 Stacks - 2) triangles: 50,000, 100,000 and 200,000.
  const Size Sizes[] = {{250, 101}, {500, 101}, {500, 201}};
  const TMPlane Waterplane{NormaliseVector({0.05, 0.2, 1}), 0.1};
  std::printf("%10s %12s %14s %10s\n", "faces", "ms/eval", "ns/face", "volume");
  for (const Size& S : Sizes) {
    const auto Mesh = testing::MakeSphereMesh(10, S.Slices, S.Stacks);
    THydrostaticsSummary H = Mesh->EvaluateHydrostatics(Waterplane); // warm-up
    constexpr int Repeats = 10;
    const auto Start = std::chrono::steady_clock::now();
    for (int I = 0; I < Repeats; ++I) H = Mesh->EvaluateHydrostatics(Waterplane);
    const std::chrono::duration<double, std::milli> Elapsed = std::chrono::steady_clock::now() - Start;
    const double PerEvaluation = Elapsed.count() / Repeats;
    std::printf("%10d %12.3f %14.1f %10.4f\n", Mesh->Count(), PerEvaluation, PerEvaluation * 1e6 / Mesh->Count(),
                H.Volume);
  }
  return 0;
}
