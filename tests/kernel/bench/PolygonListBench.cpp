// Times the hydrostatics of closed triangle meshes and of righting-lever curves: not a test.
//   1. a sphere mesh at one waterplane for growing face counts: the cost per evaluation and per
//      face, which must stay flat as the face count grows;
//   2. the Wigley hull (L 100, B 10, T 6.25) as a 200,000-triangle mesh: the time per waterplane
//      against one sequential read of its bare coordinates (72 bytes a triangle);
//   3. the 13-heel righting-lever curve of that hull (0 to 60 degrees, free trim) on 81 sections
//      and on 20,000 triangles: the time and the body evaluations per heel.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <numbers>
#include <vector>

#include "bench/CoordinateRead.h"
#include "foundation/ValueLists.h"
#include "hydrostatics/HydrostaticsBalance.h"
#include "hydrostatics/representation/HullFixtures.h"
#include "kernel/MeshFixtures.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"

using namespace hulvane;

namespace {

using TClock = std::chrono::steady_clock;

double MillisecondsSince(TClock::time_point Start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - Start).count();
}

// Counts the evaluations a search asks of the body it floats.
class TCountingBody : public IHydrostatics {
public:
  explicit TCountingBody(IHydrostatics& ABody) : Body(ABody) {}
  TVolumeSummary EvaluateVolume(const TMPlane& Plane) override {
    ++Evaluations;
    return Body.EvaluateVolume(Plane);
  }
  THydrostaticsSummary EvaluateHydrostatics(const TMPlane& Plane) override {
    ++Evaluations;
    return Body.EvaluateHydrostatics(Plane);
  }
  TImmersionLimits EvaluateImmersionLimits(const TMPlane& Plane) override {
    return Body.EvaluateImmersionLimits(Plane);
  }
  TMaxMin Size() override { return Body.Size(); }

  IHydrostatics& Body;
  long Evaluations = 0;
};

// The bare coordinates of N triangles (nine doubles each), read in cache or from main memory.
double ReadMilliseconds(size_t Triangles, bool FromMemory) {
  std::vector<double> Coordinates(9 * Triangles);
  for (size_t I = 0; I < Coordinates.size(); ++I) Coordinates[I] = static_cast<double>(I % 1000) * 1e-3;
  return bench::CoordinateReadMilliseconds(Coordinates, FromMemory);
}

// The shortest time of one waterplane after a warm-up evaluation (which may build caches); the
// shortest, as the read's, so that other work on a shared machine weighs least.
double WaterplaneMilliseconds(IHydrostatics& Body, const TMPlane& Plane, THydrostaticsSummary& Result) {
  Result = Body.EvaluateHydrostatics(Plane);
  double Best = 1e300;
  for (int I = 0; I < 20; ++I) {
    const auto Start = TClock::now();
    Result = Body.EvaluateHydrostatics(Plane);
    Best = std::min(Best, MillisecondsSince(Start));
  }
  return Best;
}

void SphereScaling() {
  struct TSize {
    int Slices, Stacks;
  };
  // Slices x (2 Stacks - 2) triangles: 50,000, 100,000 and 200,000.
  const TSize Sizes[] = {{250, 101}, {500, 101}, {500, 201}};
  const TMPlane Waterplane{NormaliseVector({0.05, 0.2, 1}), 0.1};
  std::printf("Sphere mesh, one waterplane\n%10s %12s %14s %10s\n", "faces", "ms/eval", "ns/face", "volume");
  for (const TSize& S : Sizes) {
    const auto Mesh = testing::MakeSphereMesh(10, S.Slices, S.Stacks);
    THydrostaticsSummary H;
    const double PerEvaluation = WaterplaneMilliseconds(*Mesh, Waterplane, H);
    std::printf("%10d %12.3f %14.1f %10.4f\n", Mesh->Count(), PerEvaluation, PerEvaluation * 1e6 / Mesh->Count(),
                H.Volume);
  }
}

testing::TWigley LargeWigley() {
  testing::TWigley H;
  H.L = 100;
  H.B = 10;
  H.T = 6.25;
  return H;
}

void WigleyWaterplane() {
  const testing::TWigley H = LargeWigley();
  const auto Mesh = testing::WigleyMesh(H, 500, 100);
  const TMPlane Plane = WaterplaneFromHeelAndTrim(H.T, 10 * std::numbers::pi / 180, 0.5 * std::numbers::pi / 180, H.L / 2);
  const double Read = ReadMilliseconds(static_cast<size_t>(Mesh->Count()), false);
  const double Cold = ReadMilliseconds(static_cast<size_t>(Mesh->Count()), true);
  std::printf("\nWigley hull, %d triangles, one waterplane (heel 10, trim 0.5 degrees)\n", Mesh->Count());
  std::printf("  %.3f ms to read the bare coordinates (72 bytes a triangle) in cache, %.3f ms from memory\n", Read,
              Cold);
  std::printf("  (times are the best of 20; ratios against the read in cache, then from memory)\n");
  THydrostaticsSummary Single, Many;
  SetMeshThreadCount(1);
  const double One = WaterplaneMilliseconds(*Mesh, Plane, Single);
  SetMeshThreadCount(0);
  const double All = WaterplaneMilliseconds(*Mesh, Plane, Many);
  std::printf("  one thread:  %8.3f ms per waterplane, %6.2f / %5.2f reads (volume %.6f)\n", One, One / Read,
              One / Cold, Single.Volume);
  std::printf("  %2d cores:    %8.3f ms per waterplane, %6.2f / %5.2f reads (volume %.6f)\n", MeshThreadCount(), All,
              All / Read, All / Cold, Many.Volume);
  std::printf("  results alike bit for bit: %s\n",
              Single.Volume == Many.Volume && Single.X == Many.X && Single.Z == Many.Z && Single.BMT == Many.BMT &&
                      Single.WpArea == Many.WpArea
                  ? "yes"
                  : "NO");
}

void WigleyCurve(const char* Name, IHydrostatics& Body, const testing::TWigley& H) {
  TCountingBody Counting(Body);
  TArray Heels;
  for (int Degrees = 0; Degrees <= 60; Degrees += 5) Heels.Add(Degrees);
  const double Displacement = 1.025 * 4.0 / 9 * H.L * H.B * H.T;
  const auto Start = TClock::now();
  const auto Curve = CalculateStabilityCurve(Counting, {H.L / 2 + 1, 0, 4.5}, Heels, Displacement);
  const double Elapsed = MillisecondsSince(Start);
  std::printf("  %-20s %9.1f ms %9.1f evaluations a heel   GZ(30) %.5f m  GZ(60) %.5f m\n", Name, Elapsed,
              static_cast<double>(Counting.Evaluations) / Heels.Count(), Curve->GetHydrostatics(6).GZLever,
              Curve->GetHydrostatics(12).GZLever);
}

// Stations + 1 closed sections, each up one side from the keel to the deck and down the other.
std::unique_ptr<TPolylineList> ClosedWigleySections(const testing::TWigley& H, int Stations, int Points) {
  auto List = std::make_unique<TPolylineList>();
  for (int I = 0; I <= Stations; ++I) {
    const double X = H.L * I / Stations;
    auto S = std::make_unique<TPolyline>();
    for (int J = 0; J <= Points; ++J) {
      const double Z = H.Depth() * J / Points;
      S->Add(X, H.HalfBreadth(X, Z), Z);
    }
    for (int J = Points; J >= 0; --J) {
      const double Z = H.Depth() * J / Points;
      S->Add(X, -H.HalfBreadth(X, Z), Z);
    }
    List->Add(std::move(S));
  }
  return List;
}

void WigleyCurves() {
  const testing::TWigley H = LargeWigley();
  std::printf("\nWigley hull, 13-heel righting-lever curve (0 to 60 degrees, free trim)\n");
  const auto Sections = ClosedWigleySections(H, 80, 30);
  WigleyCurve("81 sections", *Sections, H);
  const auto Mesh = testing::WigleyMesh(H, 100, 50);
  char Name[32];
  std::snprintf(Name, sizeof Name, "%d triangles", Mesh->Count());
  WigleyCurve(Name, *Mesh, H);
  SetMeshThreadCount(1);
  std::snprintf(Name, sizeof Name, "%d, 1 thread", Mesh->Count());
  WigleyCurve(Name, *Mesh, H);
  SetMeshThreadCount(0);
}

} // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  SphereScaling();
  WigleyWaterplane();
  WigleyCurves();
  return 0;
}
