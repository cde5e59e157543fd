// The section area curve asked for a prismatic coefficient alone, with and without a parallel
// middle body: measured by integrating its own area function, it meets its Cp, never rises above
// the largest section and falls steadily from the middle body to either end; or it says that it
// failed and why.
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
  double LCB = 0;
  double Peak = 0;
  // The largest fall of the area going from the transom to the middle body, and the largest rise
  // going from the middle body to the forward end.
  double Fall = 0, Rise = 0;
};

// The curve integrated by the trapezoidal rule over 20 000 steps, sampled at the same stations.
Measured Measure(const TSectionAreaGenerator& AGenerator, const TSectionAreaSummary& AS) {
  constexpr int N = 20000;
  Measured M;
  double Volume = 0, Moment = 0;
  const double H = (AS.XFwd - AS.XAft) / N;
  double Previous = AGenerator.Area(AS.XAft);
  for (int I = 1; I <= N; ++I) {
    const double X = AS.XAft + I * H;
    const double A = AGenerator.Area(X);
    Volume += 0.5 * (A + Previous) * H;
    Moment += 0.5 * (A * X + Previous * (X - H)) * H;
    M.Peak = std::max(M.Peak, A);
    if (X <= AS.XPMBAft) M.Fall = std::max(M.Fall, Previous - A);
    if (X - H >= AS.XPMBFwd) M.Rise = std::max(M.Rise, A - Previous);
    Previous = A;
  }
  M.Cp = Volume / (AS.MaxSectionArea * (AS.XFwd - AS.XAft));
  M.LCB = Moment / Volume;
  return M;
}

// What a converged curve must be: on its targets, at or below the largest section, rising
// steadily along the run and falling steadily along the entrance.
void ExpectSoundCurve(const Measured& M, const TSectionAreaSummary& S, double ACp) {
  EXPECT_NEAR(ACp, M.Cp, 1e-4);
  EXPECT_LE(M.Peak, S.MaxSectionArea * (1 + 1e-9));
  EXPECT_LE(M.Fall, 1e-9 * S.MaxSectionArea);
  EXPECT_LE(M.Rise, 1e-9 * S.MaxSectionArea);
}

// From fine to full forms, eight control points a piece. The plain iteration settles the fine
// and moderate ones; from Cp 0.70 with a middle body (0.65 without) its fairest curve bulges
// above the middle body or never settles (the end tangents' following of the fullness drives the
// free split between run and entrance apart), and the second solve, with that turning in the
// Newton system and the control points held in order, settles every form up to Cp 0.90 with and
// without a middle body. At 0.95 neither settles: the run and entrance would need a fullness of
// 0.94 (0.95 without a body), more than a steadily rising curve leaving the transom along the
// fullness's tangent gives, and the generator says so.
TEST(SectionAreaConvergence, FormsFromFineToFullConvergeOntoTheirCpAndFallSteadilyToTheEndsOrSayWhyNot) {
  const struct {
    bool MiddleBody;
    int Hundredths;
    bool Converges;
    bool Plain; // settled by the plain iteration
  } Rows[] = {
      {true, 50, true, true},   {true, 55, true, true},   {true, 60, true, true},   {true, 65, true, true},
      {true, 70, true, false},  {true, 75, true, false},  {true, 80, true, false},  {true, 85, true, false},
      {true, 90, true, false},  {true, 95, false, false},
      {false, 50, true, true},  {false, 55, true, true},  {false, 60, true, true},  {false, 65, true, false},
      {false, 70, true, false}, {false, 75, true, false}, {false, 80, true, false}, {false, 85, true, false},
      {false, 90, true, false}, {false, 95, false, false},
  };
  for (const auto& R : Rows) {
    const double Cp = R.Hundredths / 100.0;
    SCOPED_TRACE(std::string(R.MiddleBody ? "middle body" : "no middle body") + " Cp " + std::to_string(Cp));
    const TSectionAreaSummary S = ConvergenceSummary(R.MiddleBody);
    TSectionAreaGenerator G(S);
    G.SetControlPointCount(8);
    G.SetTransomArea(5);
    G.SetCp(Cp);
    const bool Failed = G.Generate(false);
    EXPECT_EQ(!R.Plain, G.HoldsOrder());
    if (!R.Converges) {
      EXPECT_TRUE(Failed);
      EXPECT_TRUE(G.IterationFailed());
      EXPECT_EQ(0u, G.FailureReason().rfind("did not settle within 20 steps", 0)) << G.FailureReason();
      continue;
    }
    ASSERT_FALSE(Failed) << G.FailureReason();
    EXPECT_FALSE(G.IterationFailed());
    EXPECT_EQ("", G.FailureReason());
    const Measured M = Measure(G, S);
    ExpectSoundCurve(M, S, Cp);
    // The generator's own summary agrees with the integration.
    EXPECT_NEAR(M.Cp, G.SectionAreaSummary().Cp, 1e-6);
  }
}

// With the split held by an LCB target the plain iteration settles, but a full form's fairest
// curve may still swell above the middle body or fall back towards it: it is solved again with
// its control points in order, and meets both targets.
TEST(SectionAreaConvergence, ACentreTargetAlsoGivesASteadyCurveOnItsTargets) {
  const struct {
    bool MiddleBody;
    double Cp, LCB;
    bool Plain;
  } Rows[] = {
      {true, 0.65, 48, true},
      {true, 0.70, 46, false},
      {true, 0.80, 48, false},
      {false, 0.75, 52, false},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(std::string(R.MiddleBody ? "middle body" : "no middle body") + " Cp " + std::to_string(R.Cp) +
                 " LCB " + std::to_string(R.LCB));
    const TSectionAreaSummary S = ConvergenceSummary(R.MiddleBody);
    TSectionAreaGenerator G(S);
    G.SetControlPointCount(8);
    G.SetTransomArea(5);
    G.SetCp(R.Cp);
    G.SetLCB(R.LCB);
    ASSERT_FALSE(G.Generate(false)) << G.FailureReason();
    EXPECT_EQ(!R.Plain, G.HoldsOrder());
    const Measured M = Measure(G, S);
    ExpectSoundCurve(M, S, R.Cp);
    // Within the last Newton step (1e-3 of a tenth of the length).
    EXPECT_NEAR(R.LCB, M.LCB, 0.01);
  }
}

// A failed full run names its cause, and Clear forgets it with the second solve's state: the
// next fine form is the plain iteration's again.
TEST(SectionAreaConvergence, AFailureNamesItsCauseUntilCleared) {
  const TSectionAreaSummary S = ConvergenceSummary(true);
  TSectionAreaGenerator G(S);
  G.SetControlPointCount(8);
  G.SetTransomArea(5);
  G.SetCp(0.6);
  G.SetLCB(48);
  G.SetCpAft(0.6);
  EXPECT_TRUE(G.Generate(false));
  EXPECT_EQ("has more than two of the volume, run volume, entrance volume and LCB targets", G.FailureReason());

  G.Clear();
  G.SetControlPointCount(8);
  G.SetTransomArea(5);
  G.SetCp(0.95);
  EXPECT_TRUE(G.Generate(false));
  EXPECT_TRUE(G.HoldsOrder());
  EXPECT_NE("", G.FailureReason());

  G.Clear();
  EXPECT_EQ("", G.FailureReason());
  EXPECT_FALSE(G.HoldsOrder());
  G.SetControlPointCount(8);
  G.SetTransomArea(5);
  G.SetCp(0.6);
  EXPECT_FALSE(G.Generate(false));
  EXPECT_FALSE(G.HoldsOrder());
  EXPECT_EQ(0, G.HeldPairCount());
  ExpectSoundCurve(Measure(G, S), S, 0.6);
}

} // namespace
