// Hydrostatics of a closed triangle mesh (a sphere of 201,600 triangles) at one tilted waterplane,
// against one streaming read of its coordinates (nine doubles a triangle, summed in order): the
// waterplane on one thread must cost at most three reads. The waterplane is the best of 20
// evaluations; the read is timed from cache and from memory, and the target is on the read from
// cache, the stricter. For the record, the one-thread ratio is also taken as the medians of the two
// timed in turn (samples of at least 10 ms), and all threads are timed: on a machine loaded with
// other work the evaluation, which computes, loses more to it than the read, which waits on its
// sums, and the medians scatter from run to run.
// Prints the figures and ratios; exits 1 when the target is missed.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <cstdio>
#include <vector>

#include "bench/CoordinateRead.h"
#include "bench/Interleaved.h"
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
  const bench::TInterleaved Turns = bench::Interleave([&] { One = Mesh->EvaluateHydrostatics(Plane); },
                                                      [&] {
                                                        double S0 = 0, S1 = 0, S2 = 0, S3 = 0;
                                                        for (size_t I = 0; I + 3 < Coordinates.size(); I += 4) {
                                                          S0 += Coordinates[I];
                                                          S1 += Coordinates[I + 1];
                                                          S2 += Coordinates[I + 2];
                                                          S3 += Coordinates[I + 3];
                                                        }
                                                        bench::ReadSink = S0 + S1 + S2 + S3;
                                                      });
  SetMeshThreadCount(0);
  const double Many = WaterplaneMilliseconds(*Mesh, Plane, All);
  std::printf("Closed sphere mesh, %d triangles, one waterplane (best of 20)\n", Mesh->Count());
  std::printf("  read of the coordinates: %.3f ms from cache, %.3f ms from memory\n", Cached, Memory);
  const bool Met = Single <= 3 * Cached;
  std::printf("  1 thread:   %7.3f ms = %5.2f reads from cache, %5.2f from memory (target 3)   %s\n", Single,
              Single / Cached, Single / Memory, Met ? "met" : "MISSED");
  std::printf("  1 thread, in turn with the read: %.3f ms against %.3f ms (medians), %5.2f reads\n",
              Turns.Work * 1e3, Turns.Reference * 1e3, Turns.Ratio());
  std::printf("  %2d threads: %7.3f ms = %5.2f reads from cache, %5.2f from memory\n", MeshThreadCount(), Many,
              Many / Cached, Many / Memory);
  std::printf("  volume %.6f, the same bits on one thread and many: %s\n", All.Volume,
              One.Volume == All.Volume && One.BMT == All.BMT && One.WpArea == All.WpArea ? "yes" : "NO");
  return Met ? 0 : 1;
}
