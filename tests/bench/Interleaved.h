#pragma once
// Side-by-side timing that holds on a loaded machine: a piece of work and its reference are run
// in turn, each repeated until one sample takes at least MinimumSeconds (10 ms), and the ratio
// printed is that of the medians of the interleaved samples.
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace hulvane::bench {

struct TInterleaved {
  double Work = 0, Reference = 0; // seconds for one run, medians
  double Ratio() const { return Reference > 0 ? Work / Reference : 0; }
};

inline double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values.empty() ? 0 : Values[Values.size() / 2];
}

// Repetitions of Work that take at least MinimumSeconds together.
inline int RepetitionsFor(const std::function<void()>& Work, double MinimumSeconds) {
  int Count = 1;
  for (;;) {
    const auto Start = std::chrono::steady_clock::now();
    for (int i = 0; i < Count; ++i) Work();
    const double Took = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    if (Took >= MinimumSeconds || Count >= (1 << 20)) return Count;
    Count *= 2;
  }
}

inline TInterleaved Interleave(const std::function<void()>& Work, const std::function<void()>& Reference,
                               int Samples = 9, double MinimumSeconds = 0.01) {
  const int NW = RepetitionsFor(Work, MinimumSeconds), NR = RepetitionsFor(Reference, MinimumSeconds);
  std::vector<double> W, R;
  auto Time = [](const std::function<void()>& F, int N) {
    const auto Start = std::chrono::steady_clock::now();
    for (int i = 0; i < N; ++i) F();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count() / N;
  };
  for (int s = 0; s < Samples; ++s) {
    W.push_back(Time(Work, NW));
    R.push_back(Time(Reference, NR));
  }
  return {Median(W), Median(R)};
}

} // namespace hulvane::bench
