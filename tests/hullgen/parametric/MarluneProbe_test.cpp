/*
 * Generates a hull from the default parameters and prints its hydrostatics, sections and transom;
 * nothing is asserted, so wrong numbers still pass.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "hullgen/parametric/Marlune.h"
#include "kernel/BSpline.h"
namespace hulvane {
TEST(MarluneProbe, Defaults) {
  TMarlune M;
  int Iter = 0;
  M.SetOnIteration([&](double, double, double, double, double) { ++Iter; });
  M.Update();
  // The target is Lwl * Tc * Bwl * Cp * Cm, about 7.745, in literals because Update overwrites Cp
  // with the value reached.
  std::printf("iter %d vol %f target %f lcb %f cp %f lcbpct %f cx5 %f cx15 %f cm %f\n", Iter, M.CalculatedVolume(),
              10 * 0.57 * 3.17 * 0.57 * 0.752, M.CalculatedLCB(), M.CalculatedCP(), M.CalculatedLCBPercentage(), M.Cx5(), M.Cx15(), M.Cm());
  // Stations 0 to 20 lie Lwl / 20 apart, 0.5 m here.
  for (int i = 0; i < 21; ++i) {
    auto& S = M.GetSection(i);
    std::printf("sec %d area %f tc %f wl %f cx %f:", i, S.CalculatedArea(), S.SectionTc(), S.SectionWaterline(), S.CalculatedCX());
    for (int k = 0; k < S.Curve().Count(); ++k) std::printf(" (%.3f %.3f %.3f)", S.Curve().GetPoint(k)->X, S.Curve().GetPoint(k)->Y, S.Curve().GetPoint(k)->Z);
    std::printf("\n");
  }
  std::printf("Th %f\n", M.Profile().TransomHeight());
  for (int k = 0; k < M.Transom().Curve().Count(); ++k) std::printf("T (%.3f %.3f %.3f)\n", M.Transom().Curve().GetPoint(k)->X, M.Transom().Curve().GetPoint(k)->Y, M.Transom().Curve().GetPoint(k)->Z);
}
}
