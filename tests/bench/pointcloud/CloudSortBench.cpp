// Sorting a dataset into the order of its spatial map (the step before sections and surface
// comparison) against a plain read of the same points as a text file (each line parsed into three
// coordinates and three colour bytes): the sort of the larger dataset (10 million points unless a
// count is given) must cost at most three reads, and its cost per point may grow from a quarter of
// the size by no more than half (n log n with room for the caches). The medians of three
// interleaved samples, each dataset written afresh before its sort. Prints the figures and ratios;
// exits 1 when a target is missed in an optimised build.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/Growth.h"
#include "bench/Interleaved.h"
#include "pointcloud/CloudPointManager.h"
#include "pointcloud/CloudPointTreeMap.h"
#include "pointcloud/PcdbFiles.h"
#include "pointcloud/TempFiles.h"

using namespace hulvane;
using namespace hulvane::test;

namespace {

std::vector<TStoredPoint> Points(uint64_t N) {
  std::mt19937 Random(7);
  std::uniform_real_distribution<float> D(-50, 50);
  std::vector<TStoredPoint> P(N);
  for (auto& Q : P) Q = {D(Random), D(Random) * 0.4f, D(Random) * 0.2f, 10, 20, 30};
  return P;
}

std::vector<uint8_t> Dataset(const std::vector<TStoredPoint>& P) {
  TMaxMin Box;
  for (const auto& Q : P) Box.Add(Q.X, Q.Y, Q.Z);
  THeaderFields F;
  F.MinX = Box.MinX;
  F.MinY = Box.MinY;
  F.MinZ = Box.MinZ;
  F.MaxX = Box.MaxX;
  F.MaxY = Box.MaxY;
  F.MaxZ = Box.MaxZ;
  return PcdbFile(2, P, {}, F);
}

void WriteText(const std::string& Name, const std::vector<TStoredPoint>& P) {
  FILE* F = std::fopen(Name.c_str(), "w");
  for (const auto& Q : P) std::fprintf(F, "%.4f %.4f %.4f %d %d %d\n", Q.X, Q.Y, Q.Z, Q.R, Q.G, Q.B);
  std::fclose(F);
}

// The reference: every line read and parsed.
double ReadText(const std::string& Name) {
  FILE* F = std::fopen(Name.c_str(), "r");
  char Line[256];
  double Sum = 0;
  while (std::fgets(Line, sizeof Line, F)) {
    char* P = Line;
    for (int k = 0; k < 3; ++k) Sum += std::strtod(P, &P);
    for (int k = 0; k < 3; ++k) Sum += static_cast<double>(std::strtol(P, &P, 10));
  }
  std::fclose(F);
  return Sum;
}

struct TSized {
  uint64_t N;
  std::string Cloud, Text;
  std::vector<uint8_t> Bytes;
};

double SortOnce(TSized& S) {
  WriteFile(S.Cloud, S.Bytes);
  TCloudPointManager Manager;
  Manager.Load(S.Cloud, nullptr);
  TCloudPointTreeMap Map(&Manager);
  Map.BuildMap(2.0, Manager.Size());
  Map.GrowTree(6, 2000, nullptr);
  return bench::Seconds([&] { Manager.BuildMap(Map, nullptr); });
}

} // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  TTempFileManagerScope TempFiles; // where the sort's bucket files go
  const uint64_t Large = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10000000;
  const auto Folder = std::filesystem::temp_directory_path() / ("hulvane-sort-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Folder);
  std::vector<TSized> Sizes;
  for (uint64_t N : {Large / 4, Large}) {
    TSized S{N, (Folder / ("cloud" + std::to_string(N) + ".pcdb")).string(),
             (Folder / ("cloud" + std::to_string(N) + ".txt")).string(), {}};
    const auto P = Points(N);
    S.Bytes = Dataset(P);
    WriteText(S.Text, P);
    Sizes.push_back(std::move(S));
  }
  double Sort[2], Read[2];
  for (int k = 0; k < 2; ++k) {
    std::vector<double> Sorts, Reads;
    for (int Sample = 0; Sample < 3; ++Sample) {
      Sorts.push_back(SortOnce(Sizes[size_t(k)]));
      Reads.push_back(bench::Seconds([&] { ReadText(Sizes[size_t(k)].Text); }));
    }
    Sort[k] = bench::Median(Sorts);
    Read[k] = bench::Median(Reads);
    std::printf("%llu points: sort %.2f s, plain read of the text %.2f s, ratio %.2f\n",
                static_cast<unsigned long long>(Sizes[size_t(k)].N), Sort[k], Read[k], Sort[k] / Read[k]);
  }
  std::filesystem::remove_all(Folder);
  const double Ratio = Sort[1] / Read[1];
  const double Growth = (Sort[1] / double(Sizes[1].N)) / (Sort[0] / double(Sizes[0].N));
  std::printf("sort / read at %llu points: %.2f (target <= 3)\n", static_cast<unsigned long long>(Large), Ratio);
  std::printf("sort time per point, %llu / %llu points: %.2f (target <= 1.5)\n",
              static_cast<unsigned long long>(Sizes[1].N), static_cast<unsigned long long>(Sizes[0].N), Growth);
  if (!bench::Optimised) {
    std::printf("(not an optimised build: the targets are not checked)\n");
    return 0;
  }
  return Ratio <= 3 && Growth <= 1.5 ? 0 : 1;
}
