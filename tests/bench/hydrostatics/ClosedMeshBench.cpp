// Hydrostatics of a closed triangle mesh (a sphere of 201,600 triangles) at one tilted waterplane,
// against one streaming read of its coordinates (nine doubles a triangle, summed in order): the
// waterplane must cost at most three reads. The waterplane is the best of 20 evaluations; the read
// is timed from cache and from memory, and the target is on the read from cache, the stricter.
// Prints the figures and ratios; exits 1 when the target is missed.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <cstdio>
#include <vector>

#include "bench/CoordinateRead.h"
#include "kernel/MeshFixtures.h"
#include "kernel/PolygonList.h"

using namespace hulvane;

namespace {

using TClock = std::chrono::steady_clock;

double Since(TClock::time_point Start) { return std::chrono::duration<double, std::milli>(TClock::now() - Start).count(); }

double WaterplaneMilliseconds(TPolygonList& Mesh, const TMPlane& Plane, THydrostaticsSummary& Result) {
  Result = Mesh.EvaluateHydrostatics(Plane); // the first builds the packed faces
  double Best = 1e300;
  for (int Repeat = 0; Repeat < 20; ++Repeat) {
    const auto Start = TClock::now();
    Result = Mesh.EvaluateHydrostatics(Plane);
    Best = std::min(Best, Since(Start));
  }
  return Best;
}

// A latitude-longitude sphere whose faces meet at shared corners (the last meridian is the first),
// so the mesh is closed: Slices x (2 Stacks - 2) triangles, turning outwards.
std::unique_ptr<TPolygonList> ClosedSphere(double Radius, int Slices, int Stacks) {
  auto List = std::make_unique<TPolygonList>();
  auto P = [&](int I, int J) {
    const double Theta = M_PI * J / Stacks, Phi = 2 * M_PI * (I % Slices) / Slices;
    if (J == 0 || J == Stacks) return TMVector{0, 0, J == 0 ? Radius : -Radius};
    return TMVector{Radius * std::sin(Theta) * std::cos(Phi), Radius * std::sin(Theta) * std::sin(Phi),
                    Radius * std::cos(Theta)};
  };
  for (int I = 0; I < Slices; ++I)
    for (int J = 0; J < Stacks; ++J) {
      const TMVector A = P(I, J), B = P(I, J + 1), C = P(I + 1, J + 1), D = P(I + 1, J);
      if (J != 0) List->Add(MakeTriangle(A, B, D));
      if (J != Stacks - 1) List->Add(MakeTriangle(B, C, D));
    }
  return List;
}

} // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  const auto Mesh = ClosedSphere(10, 504, 201); // 504 x 400 triangles
  std::vector<double> Coordinates;
  Coordinates.reserve(9 * static_cast<size_t>(Mesh->Count()));
  for (const TPolygon* P : *Mesh)
    for (int K = 0; K < 3; ++K) {
      const TRPoint* Q = P->GetPoint(K);
      Coordinates.insert(Coordinates.end(), {Q->X, Q->Y, Q->Z});
    }
  const double Cached = bench::CoordinateReadMilliseconds(Coordinates, false);
  const double Memory = bench::CoordinateReadMilliseconds(Coordinates, true);
  const TMPlane Plane{NormaliseVector({0.05, 0.2, 1}), 1.5};
  THydrostaticsSummary One, All;
  SetMeshThreadCount(1);
  const double Single = WaterplaneMilliseconds(*Mesh, Plane, One);
  SetMeshThreadCount(0);
  const double Many = WaterplaneMilliseconds(*Mesh, Plane, All);
  std::printf("Closed sphere mesh, %d triangles, one waterplane (best of 20)\n", Mesh->Count());
  std::printf("  read of the coordinates: %.3f ms from cache, %.3f ms from memory\n", Cached, Memory);
  std::printf("  1 thread:   %7.3f ms = %5.2f reads from cache, %5.2f from memory\n", Single, Single / Cached,
              Single / Memory);
  std::printf("  %2d threads: %7.3f ms = %5.2f reads from cache, %5.2f from memory (target 3)   %s\n",
              MeshThreadCount(), Many, Many / Cached, Many / Memory, Many <= 3 * Cached ? "met" : "MISSED");
  std::printf("  volume %.6f, the same bits on one thread and many: %s\n", All.Volume,
              One.Volume == All.Volume && One.BMT == All.BMT && One.WpArea == All.WpArea ? "yes" : "NO");
  return Many <= 3 * Cached ? 0 : 1;
}
