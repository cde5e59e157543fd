// Sections of a dataset that has no map (unsorted, as imported): one section, and three sections
// regenerated together, against a plain scan of the same file (its records read in large blocks,
// each point tested against the same slabs). Target: each at most three scans (four million
// points unless a count is given). The medians of interleaved samples; both sides read the file
// from the page cache. Prints the figures and ratios; exits 1 when a target is missed in an
// optimised build.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/Growth.h"
#include "bench/Interleaved.h"
#include "pointcloud/CloudPointManager.h"
#include "pointcloud/PcdbFiles.h"
#include "pointcloud/sections/CloudSection.h"
#include "pointcloud/sections/CloudSectionUpdater.h"

using namespace hulvane;
using namespace hulvane::test;

namespace {

std::vector<uint8_t> Dataset(uint64_t N) {
  std::mt19937 Random(11);
  std::uniform_real_distribution<float> D(-50, 50);
  std::vector<TStoredPoint> P(N);
  TMaxMin Box;
  for (auto& Q : P) {
    Q = {D(Random), D(Random) * 0.4f, D(Random) * 0.2f, 10, 20, 30};
    Box.Add(Q.X, Q.Y, Q.Z);
  }
  THeaderFields F;
  F.MinX = Box.MinX;
  F.MinY = Box.MinY;
  F.MinZ = Box.MinZ;
  F.MaxX = Box.MaxX;
  F.MaxY = Box.MaxY;
  F.MaxZ = Box.MaxZ;
  return PcdbFile(2, P, {}, F);
}

volatile uint64_t Sink = 0;

// The reference: the records read a megabyte at a time, each point's coordinates taken from its
// record and tested against every slab; the points inside counted.
uint64_t PlainScan(const std::string& AFile, uint64_t AStart, uint64_t ACount, const std::vector<TMPlane>& APlanes,
                   double AThickness) {
  FILE* F = std::fopen(AFile.c_str(), "rb");
  std::fseek(F, static_cast<long>(AStart), SEEK_SET);
  std::vector<uint8_t> Buffer(CloudPointRecordSize * 70000);
  uint64_t Inside = 0, Left = ACount;
  while (Left > 0) {
    const size_t Want = static_cast<size_t>(std::min<uint64_t>(Left, 70000));
    const size_t Got = std::fread(Buffer.data(), CloudPointRecordSize, Want, F);
    if (Got == 0) break;
    for (size_t K = 0; K < Got; ++K) {
      float C[3];
      std::memcpy(C, Buffer.data() + K * CloudPointRecordSize, sizeof C);
      const TMVector P{C[0], C[1], C[2]};
      for (const TMPlane& Plane : APlanes)
        if (DistanceFromPointToPlane(Plane, P) < AThickness) ++Inside;
    }
    Left -= Got;
  }
  std::fclose(F);
  Sink = Inside;
  return Inside;
}

} // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  const uint64_t N = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 4000000;
  const auto Folder = std::filesystem::temp_directory_path() / ("hulvane-section-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Folder);
  const std::string File = (Folder / "cloud.pcdb").string();
  WriteFile(File, Dataset(N));
  TCloudPointManager Manager;
  Manager.Load(File, nullptr);
  if (Manager.HasMap() || Manager.Count() != N) {
    std::printf("the dataset did not open as %llu unsorted points\n", static_cast<unsigned long long>(N));
    return 1;
  }
  const uint64_t Start = Manager.PageFile()->PointsStart();
  const double Thickness = 0.05, Cell = 0.5;
  const std::vector<TMPlane> Planes = {{{1, 0, 0}, 3.0}, {{1, 0, 0}, -12.0}, {{0, 0, 1}, 1.5}};

  // One section.
  int OneCount = 0;
  uint64_t OneReference = 0;
  const bench::TInterleaved One = bench::Interleave(
      [&] {
        TCloudSection Section(Planes[0], Thickness, Cell, false, &Manager, nullptr);
        OneCount = Section.Count();
      },
      [&] { OneReference = PlainScan(File, Start, N, {Planes[0]}, Thickness); }, 5);
  // Three sections in one pass.
  int ThreeCount = 0;
  uint64_t ThreeReference = 0;
  std::vector<std::unique_ptr<TCloudSection>> Sections;
  for (const TMPlane& P : Planes) {
    Sections.push_back(std::make_unique<TCloudSection>());
    Sections.back()->SetCloudPoints(&Manager);
    Sections.back()->SetPlane(P);
    Sections.back()->SetThickness(Thickness);
    Sections.back()->SetCellSize(Cell);
  }
  const bench::TInterleaved Three = bench::Interleave(
      [&] {
        TCloudSectionUpdater Updater(&Manager);
        for (auto& S : Sections) Updater.Add(S.get());
        Updater.Update(nullptr);
        ThreeCount = 0;
        for (auto& S : Sections) ThreeCount += S->Count();
      },
      [&] { ThreeReference = PlainScan(File, Start, N, Planes, Thickness); }, 5);
  std::filesystem::remove_all(Folder);

  std::printf("%llu unsorted points, slabs %.2f wide\n", static_cast<unsigned long long>(N), 2 * Thickness);
  std::printf("  one section:    %.1f ms, plain scan %.1f ms, ratio %.2f (target <= 3); %d points, the scan %llu\n",
              1000 * One.Work, 1000 * One.Reference, One.Ratio(), OneCount,
              static_cast<unsigned long long>(OneReference));
  std::printf("  three sections: %.1f ms, plain scan %.1f ms, ratio %.2f (target <= 3); %d points, the scan %llu\n",
              1000 * Three.Work, 1000 * Three.Reference, Three.Ratio(), ThreeCount,
              static_cast<unsigned long long>(ThreeReference));
  const bool Same = static_cast<uint64_t>(OneCount) == OneReference && static_cast<uint64_t>(ThreeCount) == ThreeReference;
  if (!Same) std::printf("  the sections hold other points than the scan finds\n");
  if (!bench::Optimised) {
    std::printf("(not an optimised build: the targets are not checked)\n");
    return Same ? 0 : 1;
  }
  return Same && One.Ratio() <= 3 && Three.Ratio() <= 3 ? 0 : 1;
}
