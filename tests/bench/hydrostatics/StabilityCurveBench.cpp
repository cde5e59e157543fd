// The GZ curve (13 heels from 0 to 40 degrees, free in trim) of a Wigley hull trimmed well by the
// stern, integrated over 41 stations, against the same curve over 81 stations: the coarser hull
// must not cost more than three times the finer one (it used to fall back to bracketing at most
// heels, 150 to 400 evaluations a heel). Every heel must meet its tolerance. Interleaved medians
// of samples of at least 10 ms; prints the figures and the ratio, exits 1 when a target is missed
// in an optimised build.
#include <cmath>
#include <cstdio>
#include <numbers>

#include "bench/Growth.h"
#include "bench/Interleaved.h"
#include "hydrostatics/FloatingBodies.h"
#include "hydrostatics/HydrostaticsBalance.h"

using namespace hulvane;
using namespace hulvane::hydrotest;

namespace {

TSectionBody Wigley(int Stations) {
  const double WL = 100, WB = 10, WT = 6.25;
  return TSectionBody(WL, Stations, [=](double x) {
    const double u = 2 * x / WL - 1, Half = WB / 2 * (1 - u * u);
    TPointList points;
    const int n = 12;
    for (int j = 0; j <= n; ++j) {
      const double w = -1 + 1.5 * j / n;
      points.push_back({x, Half * (1 - w * w), WT * (1 + w)});
    }
    for (int j = n; j >= 0; --j) {
      const double w = -1 + 1.5 * j / n;
      points.push_back({x, -Half * (1 - w * w), WT * (1 + w)});
    }
    return points;
  });
}

// The curve's evaluations and whether every heel met its tolerance.
struct TCurveRun {
  int Evaluations = 0;
  bool Balanced = true;
};

TCurveRun Curve(TSectionBody& Body) {
  THydrostaticsBalance Balance;
  Balance.SetHull(&Body);
  Balance.SetDisplacement(0.9 * 1.025 * 4.0 / 9 * 100 * 10 * 6.25);
  Balance.SetCentreOfGravity({40, 0, 4.5});
  Balance.SetBalanceAxes({baTrim});
  TCurveRun Run;
  for (double Degrees : {0., 1., 3., 5., 7., 10., 12., 15., 20., 25., 30., 35., 40.}) {
    Balance.SetFixedHeel(Degrees * std::numbers::pi / 180);
    Balance.Calculate();
    Run.Evaluations += Balance.IterationCount();
    Run.Balanced = Run.Balanced && Balance.Balanced();
  }
  return Run;
}

} // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  TSectionBody Coarse = Wigley(41), Fine = Wigley(81);
  const TCurveRun C = Curve(Coarse), F = Curve(Fine);
  const bench::TInterleaved T = bench::Interleave([&] { Curve(Coarse); }, [&] { Curve(Fine); });
  std::printf("GZ curve, 13 heels: 41 stations %.2f ms (%d evaluations), 81 stations %.2f ms (%d evaluations)\n",
              T.Work * 1e3, C.Evaluations, T.Reference * 1e3, F.Evaluations);
  std::printf("41 / 81 stations: %.2f (target <= 3)\n", T.Ratio());
  std::printf("every heel balanced: 41 stations %s, 81 stations %s\n", C.Balanced ? "yes" : "no",
              F.Balanced ? "yes" : "no");
  const bool Met = T.Ratio() <= 3 && C.Balanced && F.Balanced;
  if (!bench::Optimised) {
    std::printf("(not an optimised build: the target is not checked)\n");
    return 0;
  }
  return Met ? 0 : 1;
}
