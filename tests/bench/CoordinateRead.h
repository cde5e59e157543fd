#pragma once
// The reference the mesh benchmarks measure against: one sequential read of a mesh's coordinates
// (summed in order, four sums at a time), either from cache (the best of 20 reads one after the
// other) or from memory (the best of 5, a larger sweep evicting them before each).
#include <algorithm>
#include <chrono>
#include <vector>

namespace hulvane::bench {

// Where the sums go, so that the reads are not optimised away.
inline volatile double ReadSink = 0;

inline double CoordinateReadMilliseconds(const std::vector<double>& Coordinates, bool FromMemory) {
  using TClock = std::chrono::steady_clock;
  std::vector<double> Sweep(FromMemory ? 32u << 20 : 0, 1.0);
  double Best = 1e300;
  for (int Repeat = 0; Repeat < (FromMemory ? 5 : 20); ++Repeat) {
    double Evict = 0;
    for (size_t I = 0; I < Sweep.size(); I += 8) Evict += Sweep[I];
    ReadSink = Evict;
    const auto Start = TClock::now();
    double S0 = 0, S1 = 0, S2 = 0, S3 = 0;
    for (size_t I = 0; I + 3 < Coordinates.size(); I += 4) {
      S0 += Coordinates[I];
      S1 += Coordinates[I + 1];
      S2 += Coordinates[I + 2];
      S3 += Coordinates[I + 3];
    }
    ReadSink = S0 + S1 + S2 + S3;
    Best = std::min(Best, std::chrono::duration<double, std::milli>(TClock::now() - Start).count());
  }
  return Best;
}

} // namespace hulvane::bench
