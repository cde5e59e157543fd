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

} // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  const auto Mesh = testing::MakeClosedSphereMesh(10, 504, 201); // 504 x 400 triangles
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
