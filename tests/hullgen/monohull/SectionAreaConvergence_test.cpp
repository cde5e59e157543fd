// The section area curve asked for a prismatic coefficient alone, with and without a parallel
// middle body: measured by integrating its own area function, it meets its Cp, never rises above
// the largest section and falls steadily from the middle body to either end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "hullgen/monohull/SectionAreaGenerator.h"

namespace {

using namespace hulvane;

// Transom at 0 (area 5), forward end at 100, largest section 100; the middle body from 45 to 55,
// or none (both its ends at 50).
TSectionAreaSummary ConvergenceSummary(bool AMiddleBody) {
  TSectionAreaSummary S;
  S.Breadth = 16;
  S.Draught = 7;
  S.Depth = 10;
  S.XAft = 0;
  S.XFwd = 100;
  S.XPMBAft = AMiddleBody ? 45 : 50;
  S.XPMBFwd = AMiddleBody ? 55 : 50;
  S.XMid = 50;
  S.MaxSectionArea = 100;
  return S;
}

struct Measured {
  double Cp = 0;
  double Peak = 0;
  // The largest rise of the area going from the middle body out to either end.
  double Rise = 0;
};

Measured Measure(const TSectionAreaGenerator& AGenerator, const TSectionAreaSummary& AS) {
  constexpr int N = 20000;
  Measured M;
  double Volume = 0;
  const double H = (AS.XFwd - AS.XAft) / N;
  double Previous = AGenerator.Area(AS.XAft);
  for (int I = 1; I <= N; ++I) {
    const double X = AS.XAft + I * H;
    const double A = AGenerator.Area(X);
    Volume += 0.5 * (A + Previous) * H;
    M.Peak = std::max(M.Peak, A);
    // Aft of the middle body the area grows towards it; forward of it the area shrinks.
    if (X <= AS.XPMBAft) M.Rise = std::max(M.Rise, Previous - A);
    if (X - H >= AS.XPMBFwd) M.Rise = std::max(M.Rise, A - Previous);
    Previous = A;
  }
  M.Cp = Volume / (AS.MaxSectionArea * (AS.XFwd - AS.XAft));
  return M;
}

// Fine and moderate forms: Cp 0.50 to 0.65 with a middle body of a tenth of the length, 0.50 to
// 0.60 without one. Fuller forms are refused by the hull generator (its hull-target table): there
// the curve alone may still report convergence while bulging above the largest section.
TEST(SectionAreaConvergence, FineAndModerateFormsConvergeOntoTheirCpAndFallSteadilyToTheEnds) {
  for (const bool MiddleBody : {true, false})
    for (int Hundredths = 50; Hundredths <= (MiddleBody ? 65 : 60); Hundredths += 5) {
      const double Cp = Hundredths / 100.0;
      SCOPED_TRACE(std::string(MiddleBody ? "middle body" : "no middle body") + " Cp " + std::to_string(Cp));
      const TSectionAreaSummary S = ConvergenceSummary(MiddleBody);
      TSectionAreaGenerator G(S);
      G.SetControlPointCount(8);
      G.SetTransomArea(5);
      G.SetCp(Cp);
      ASSERT_FALSE(G.Generate(false));
      EXPECT_FALSE(G.IterationFailed());
      const Measured M = Measure(G, S);
      EXPECT_NEAR(Cp, M.Cp, 1e-3);
      EXPECT_LE(M.Peak, S.MaxSectionArea * (1 + 1e-6));
      EXPECT_LE(M.Rise, 1e-9 * S.MaxSectionArea);
    }
}

} // namespace
