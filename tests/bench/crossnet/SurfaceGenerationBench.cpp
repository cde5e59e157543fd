// Times face finding and whole surface generation on body grids of 50 to 800 faces, so that
// their growth with the face count shows (it should stay near linear: 400 faces in about four
// times the time of 100). Two series: grids that grow both ways, so that every face keeps its
// shape (NX = 4 NS sections and strips over the same body), and grids of 5 strips whose faces
// grow longer and thinner with the count (the shortest cycle around a thin face reaches over
// more of its neighbours). Each size is run again and again until the timed parts have taken
// 400 ms (at least nine runs): each figure is the median over those runs, in processor time, so
// that no figure is one lucky or unlucky run (on a shared machine the same run can take half as
// long again now and then).
#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "crossnet/network/Manifold.h"
#include "crossnet/surface/ProbeNetworks.h"
#include "crossnet/surface/WaggensPack.h"

namespace {

using namespace hulvane;
using namespace hulvane::probe;

// The processor time of this thread, in milliseconds: other programs on a shared machine slow
// the wall clock down, much less this.
double ThreadMilliseconds() {
  timespec T{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return T.tv_sec * 1e3 + T.tv_nsec / 1e6;
}

struct Timing {
  int Faces = 0;
  double Finding = 0, Whole = 0;
  int Patches = 0;
  int Runs = 0;
};

double Median(std::vector<double> AValues) {
  std::sort(AValues.begin(), AValues.end());
  const size_t N = AValues.size();
  return N % 2 ? AValues[N / 2] : 0.5 * (AValues[N / 2 - 1] + AValues[N / 2]);
}

Timing Measure(int NX, int NS) {
  constexpr double Budget = 400; // ms of timed work per size
  constexpr int MinRuns = 9, MaxRuns = 1000;
  Timing T;
  std::vector<double> Finding, Whole;
  double Spent = 0;
  while (static_cast<int>(Finding.size()) < MinRuns || (Spent < Budget && static_cast<int>(Finding.size()) < MaxRuns)) {
    ProbeNetwork N;
    MakeBodyGrid(N, NX, NS, false, 4.0 / NX);
    // A first generation brings the curves up to date: generation is timed as after an edit.
    N.Surface->Patches();
    N.Surface->Change();
    {
      // Face finding alone, on a manifold of its own that goes before the whole generation is
      // timed (left in memory, it would only crowd the generation's).
      TManifold Pieces;
      N.Surface->ExtractInitialManifold(Pieces);
      const double Start = ThreadMilliseconds();
      GenerateManifoldFaces(Pieces, false);
      Finding.push_back(ThreadMilliseconds() - Start);
    }
    const double Start = ThreadMilliseconds();
    T.Patches = N.Surface->Patches().Count();
    Whole.push_back(ThreadMilliseconds() - Start);
    Spent += Finding.back() + Whole.back();
  }
  T.Finding = Median(Finding);
  T.Whole = Median(Whole);
  T.Runs = static_cast<int>(Finding.size());
  T.Faces = NX * NS;
  return T;
}

void Series(const char* ATitle, const std::vector<int>& ASizes, bool ASameShape) {
  std::printf("%s\n%8s %8s %14s %14s %10s %6s\n", ATitle, "faces", "grid", "finding (ms)", "whole (ms)", "patches", "runs");
  Timing At100, At400;
  for (int Faces : ASizes) {
    const int NS = ASameShape ? std::max(1, static_cast<int>(std::lround(std::sqrt(Faces / 4.0)))) : 5;
    const int NX = std::max(1, static_cast<int>(std::lround(static_cast<double>(Faces) / NS)));
    const Timing T = Measure(NX, NS);
    std::printf("%8d %5dx%-2d %14.2f %14.2f %10d %6d\n", T.Faces, NX, NS, T.Finding, T.Whole, T.Patches, T.Runs);
    if (Faces == 100) At100 = T;
    if (Faces == 400) At400 = T;
  }
  if (At100.Faces > 0 && At400.Faces > 0)
    std::printf("400 / 100 faces: finding %.2fx, whole generation %.2fx\n", At400.Finding / At100.Finding,
                At400.Whole / At100.Whole);
}

} // namespace

int main(int argc, char** argv) {
  std::vector<int> Sizes;
  for (int I = 1; I < argc; ++I) Sizes.push_back(std::atoi(argv[I]));
  if (Sizes.empty()) Sizes = {50, 100, 200, 400, 800};
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  Series("Faces of one shape (NX = 4 NS)", Sizes, true);
  Series("Five strips, faces thinner as they multiply", Sizes, false);
  return 0;
}
