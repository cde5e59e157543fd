// Times the propeller's area-ratio, pitch and revolutions optimisation (two nested Brent
// minimisations around a root search) and a 16-speed resistance and powering evaluation, each
// against one evaluation of the open-water polynomials measured in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "analysis/HoltropMennen.h"
#include "analysis/PropellorModel.h"
#include "analysis/ResistanceFixtures.h"
#include "foundation/Console.h"
#include "foundation/ValueLists.h"

using namespace hulvane;

namespace {

// Takes the fastest of the runs, since other load on the machine can only lengthen a sample. Runs
// must be at least 1, or the starting value of 1e30 comes back.
double BestSeconds(int Runs, const std::function<void()>& Work) {
  double Best = 1e30;
  for (int I = 0; I < Runs; ++I) {
    const auto Start = std::chrono::steady_clock::now();
    Work();
    Best = std::min(
        Best, std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
  }
  return Best;
}

TPropellorModel DesignModel() {
  TPropellorModel M;
  M.SetDiameter(8);
  M.SetBlades(4);
  M.SetExpandedAreaRatio(0.7393);
  M.SetPitch(8);
  M.SetSearchPitchRatio(1);
  M.SetVa(9.3);
  M.SetRPM(100);
  return M;
}

} // namespace

int main() {
  int SearchLines = 0;
  // The search reports through the console, so counting its lines gives the number of trials and
  // also keeps them out of the printed figures.
  GlobalConsole->SetWritelnProc([&](const std::string&) { ++SearchLines; });

  // The reference: one evaluation of KT and KQ with their corrections.
  const TPropellorModel Reference = DesignModel();
  // Volatile, so that the compiler has to carry out the evaluations although nobody reads the sum.
  volatile double Sink = 0;
  constexpr int Evaluations = 20000;
  const double Polynomial =
      BestSeconds(5,
                  [&] {
                    for (int I = 0; I < Evaluations; ++I)
                      Sink = Sink + Reference.Kt_BSeries() + Reference.Kq_BSeries();
                  }) /
      Evaluations;

  double AreaRatio = 0, PitchRatio = 0;
  // Drops the lines counted so far, so that the division below sees those of the optimisation
  // alone.
  SearchLines = 0;
  const double Optimisation = BestSeconds(3, [&] {
    // Each run starts from a new model; a second run on the same one would begin at the optimum
    // already found.
    TPropellorModel M = DesignModel();
    M.OptimiseAreaRatioPitchRPM(0.55);
    AreaRatio = M.ExpandedAreaRatio();
    PitchRatio = M.PitchRatio();
  });
  // The count covers all three runs, so this divisor must match the 3 passed to BestSeconds: 60
  // lines would mean 20 trials.
  const int LinesPerOptimisation = SearchLines / 3;

  // From 10 to 25 in steps of 1, both ends included, makes the 16 speeds that Results is checked
  // against.
  TArray Speeds("(10,25,1)");
  int Results = 0;
  const double SpeedList = BestSeconds(3, [&] {
    THoltropMennen H;
    testing::SetExampleShip(H);
    H.Propellor().SetSeries(psWageningenB);
    H.Propellor().SetOptimisations({optArea, optRPM});
    TArray Velocities;
    for (int I = 0; I < Speeds.Count(); ++I) Velocities.Add(Speeds.GetValue(I) * testing::KnotSpeed);
    H.Evaluate(Velocities);
    Results = H.Count();
  });

  std::printf("KT and KQ with corrections, one evaluation: %.3f us\n", Polynomial * 1e6);
  std::printf("OptimiseAreaRatioPitchRPM: %.2f ms (%d pitch trials; AE/A0 %.3f, P/D %.3f), "
              "%.0f evaluations' worth\n",
              Optimisation * 1e3, LinesPerOptimisation, AreaRatio, PitchRatio,
              Optimisation / Polynomial);
  std::printf("%d-speed evaluation with the design-point optimisation: %.2f ms, "
              "%.0f evaluations' worth\n",
              Results, SpeedList * 1e3, SpeedList / Polynomial);
  // The exit code judges only the results, by their number and plausible ranges; the times are
  // printed and have no limit.
  const bool Sane = Results == 16 && AreaRatio >= 0.3 && AreaRatio <= 1.05 && PitchRatio >= 0.5 &&
                    PitchRatio <= 1.4;
  return Sane ? 0 : 1;
}
