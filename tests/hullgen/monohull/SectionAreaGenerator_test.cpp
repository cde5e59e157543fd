#include "hullgen/monohull/SectionAreaGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "foundation/TestSupport.h"
#include "hullgen/monohull/SectionAreaFixtures.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::MakeShipGenerator;
using testing::MakeUnitGenerator;
using testing::ShipSummary;

// Simpson's rule of F over [A, B] with an even number of intervals.
double SimpsonIntegral(const std::function<double(double)>& F, double A, double B, int Intervals = 200) {
  if (B <= A) return 0;
  const double h = (B - A) / Intervals;
  double Sum = F(A) + F(B);
  for (int i = 1; i < Intervals; ++i) Sum += (i % 2 ? 4 : 2) * F(A + i * h);
  return Sum * h / 3;
}

// The integral of G(x, area) along the generator's pieces (evaluated inside each piece, so that
// every sample belongs to the piece it integrates).
double IntegrateAlong(const TSectionAreaGenerator& Gen, const std::function<double(double, double)>& G) {
  const TSectionAreaSummary S = ShipSummary();
  const double Ends[] = {S.XAft, S.XPMBAft, S.XPMBFwd, S.XFwd, S.XFwd + Gen.BulbLength()};
  double Sum = 0;
  for (int Piece = 0; Piece < 4; ++Piece) {
    const double a = Ends[Piece], b = Ends[Piece + 1], Inset = 1e-9 * (b - a);
    Sum += SimpsonIntegral([&](double x) {
      const double Clamped = std::min(std::max(x, a + Inset), b - Inset);
      return G(x, Gen.Area(Clamped));
    }, a, b);
  }
  return Sum;
}

// Every control point of the curve lies on the straight segment From .. To, evenly spaced.
void ExpectEvenLine(const TBSpline& Curve, const TMVector& From, const TMVector& To, double Tolerance = 1e-9) {
  const int n = Curve.Count();
  ASSERT_GT(n, 1);
  for (int i = 0; i < n; ++i) {
    const double t = double(i) / (n - 1);
    const TRPoint& P = *Curve.GetPoint(i);
    EXPECT_NEAR(From.X + t * (To.X - From.X), P.X, Tolerance) << i;
    EXPECT_NEAR(From.Y + t * (To.Y - From.Y), P.Y, Tolerance) << i;
    EXPECT_EQ(0.0, P.Z);
  }
}

TEST(SectionAreaGenerator, ControlPointCountBelowFiveRaisesOnTheFirstGenerate) {
  const std::string Message = "TSectionAreaGenerator.Initialise - ControlPointCount has not been initialised";
  TSectionAreaGenerator Unset(ShipSummary());
  ExpectMessage(Message, [&] { Unset.Generate(false); });
  auto Four = MakeShipGenerator();
  Four->SetControlPointCount(4);
  ExpectMessage(Message, [&] { Four->Generate(true); });
  EXPECT_EQ(0, Four->Iterations());
  ExpectMessage("TSectionAreaGenerator.Iterate - The generator has not been initialised",
                [&] { Four->Iterate(1e-3); });
  // Nothing generated yet: the area function and the reads give zeros, not faults.
  EXPECT_EQ(0.0, Four->Area(20));
  EXPECT_EQ(150.0, Four->Area(50));
  EXPECT_EQ(0.0, Four->Volume());
}

TEST(SectionAreaGenerator, MoreThanTwoIntegralTargetsGiveTheStraightStartAtOnce) {
  auto Gen = MakeShipGenerator();
  Gen->SetCp(0.65);
  Gen->SetLCB(48);
  Gen->SetCpAft(0.6);
  Gen->SetCpFwd(0.55);
  EXPECT_TRUE(Gen->Generate(false));
  EXPECT_EQ(0, Gen->Iterations());
  EXPECT_FALSE(Gen->IterationFailed()); // the flag is not touched
  ExpectEvenLine(*Gen->CurveAft(), {0, 10, 0}, {40, 150, 0});
  ExpectEvenLine(*Gen->CurveFwd(), {55, 150, 0}, {100, 15, 0});
  ExpectEvenLine(*Gen->CurveBulb(), {100, 15, 0}, {104, 0, 0});
  // Three are too many as well.
  auto Three = MakeShipGenerator();
  Three->SetCp(0.65);
  Three->SetLCB(48);
  Three->SetCpAft(0.6);
  EXPECT_TRUE(Three->Generate(false));
  EXPECT_EQ(0, Three->Iterations());
}

TEST(SectionAreaGenerator, CpAloneConvergesOntoItsTarget) {
  auto Gen = MakeShipGenerator();
  Gen->SetCp(0.65);
  EXPECT_FALSE(Gen->Generate(false));
  EXPECT_FALSE(Gen->IterationFailed());
  EXPECT_GT(Gen->Iterations(), 2);
  EXPECT_LT(Gen->Iterations(), 20);
  const TSectionAreaSummary S = Gen->SectionAreaSummary();
  // The last step was within the tolerance of 1e-3 (normalised): the achieved Cp is as close.
  EXPECT_NEAR(0.65, S.Cp, 1e-4);
  EXPECT_NEAR(0.65 * 100 * 150, S.Volume, 1.5);
  EXPECT_EQ(1.0, S.CpPMB);
  EXPECT_EQ(15 * 150.0, S.VolumePMB);
  EXPECT_EQ(47.5, S.LCBPMB);
  EXPECT_NEAR(S.Volume, S.VolumeRun + S.VolumePMB + S.VolumeEntrance, 1e-9);
  EXPECT_NEAR(150.0 / (8 * 20), S.Cm, 1e-15);
  EXPECT_NEAR(S.Volume / (100 * 20 * 8), S.Cb, 1e-15);
  // Stored fields pass through.
  EXPECT_EQ(12.0, S.Depth);
  EXPECT_EQ(50.0, S.XMid);
  // The target reads back as set; the computed reads agree with the summary.
  EXPECT_EQ(0.65, Gen->Cp());
  EXPECT_NEAR(S.VolumeRun, Gen->VolumeAft(), 1e-9);
  EXPECT_NEAR(S.VolumeEntrance, Gen->VolumeFwd(), 1e-9);
  EXPECT_NEAR(S.LCB, Gen->LCB(), 1e-9);
  EXPECT_NEAR(S.CpRun, Gen->CpAft(), 1e-12);
}

// Where the keel rises through the waterplane the sections lose depth as well as breadth and the
// hull's area falls to nothing along the base line: a fine end meets it tangentially, the other
// end keeps the slope its fullness gives, and the volume target is met as before.
TEST(SectionAreaGenerator, AFineEndMeetsTheBaseLineTangentially) {
  const auto Make = [](bool AFineAft, bool AFineFwd) {
    auto Gen = std::make_unique<TSectionAreaGenerator>(ShipSummary());
    Gen->SetControlPointCount(8);
    Gen->SetCp(0.62);
    Gen->SetFineEnds(AFineAft, AFineFwd);
    EXPECT_FALSE(Gen->Generate(false));
    EXPECT_NEAR(0.62, Gen->SectionAreaSummary().Cp, 1e-4);
    return Gen;
  };
  const auto Plain = Make(false, false), Fine = Make(true, true), Forward = Make(false, true);
  // Near an end the curve grows as the square of the distance where it meets the base line
  // tangentially (a metre holds about a quarter of what two metres hold) and in proportion to it
  // where it leaves at a slope (about a half).
  const auto Aft = [](const TSectionAreaGenerator& G) { return G.Area(0.5) / G.Area(1); };
  const auto Fwd = [](const TSectionAreaGenerator& G) { return G.Area(99.5) / G.Area(99); };
  EXPECT_GT(Aft(*Plain), 0.45);
  EXPECT_GT(Fwd(*Plain), 0.45);
  EXPECT_LT(Aft(*Fine), 0.3);
  EXPECT_LT(Fwd(*Fine), 0.3);
  EXPECT_LT(Fwd(*Forward), 0.3);
  EXPECT_GT(Aft(*Forward), 0.45);
  EXPECT_LT(Fine->Area(1), Plain->Area(1));
  EXPECT_LT(Fine->Area(99), Plain->Area(99));
  // The curve still rises steadily to the middle body and falls steadily from it.
  for (const TSectionAreaGenerator* G : {Fine.get(), Forward.get()}) {
    double Previous = 0;
    for (int I = 0; I <= 400; ++I) {
      const double X = I / 4.0, A = G->Area(X);
      if (X <= 40) {
        EXPECT_GE(A, Previous - 1e-6) << "X " << X;
      }
      if (X > 55) {
        EXPECT_LE(A, Previous + 1e-6) << "X " << X;
      }
      EXPECT_LE(A, 150 + 1e-6);
      Previous = A;
    }
  }
  // Cleared, a generator forgets its fine ends with its targets.
  Fine->Clear();
  EXPECT_FALSE(Fine->FineAft() || Fine->FineFwd());
}

TEST(SectionAreaGenerator, VolumesAndCentresMatchTheIntegratedAreaFunction) {
  auto Gen = MakeShipGenerator();
  Gen->SetCp(0.62);
  Gen->SetLCB(48.5);
  Gen->SetBulbVolume(40);
  ASSERT_FALSE(Gen->Generate(false));
  const TSectionAreaSummary S = Gen->SectionAreaSummary();
  const double Volume = IntegrateAlong(*Gen, [](double, double y) { return y; });
  const double Moment = IntegrateAlong(*Gen, [](double x, double y) { return x * y; });
  const double Height = IntegrateAlong(*Gen, [](double, double y) { return y * y / 2; });
  EXPECT_NEAR(Volume, S.Volume, 0.05);
  EXPECT_NEAR(Moment / Volume, S.LCB, 1e-3);
  EXPECT_NEAR(48.5, S.LCB, 1e-3);
  EXPECT_NEAR(40.0, SimpsonIntegral([&](double x) { return Gen->Area(std::max(x, 100 + 1e-9)); }, 100, 104), 0.01);
  const TAreaSummary Area = Gen->AreaSummary();
  EXPECT_NEAR(S.Volume, Area.Area, 1e-9);
  EXPECT_NEAR(S.LCB, Area.X, 1e-9);
  EXPECT_NEAR(Height / Volume, Area.Y, 1e-3);
  EXPECT_EQ(0.0, Area.Z);
  // Run and entrance centres on their own.
  const double RunMoment = SimpsonIntegral([&](double x) { return x * Gen->Area(std::max(x, 1e-9)); }, 0, 40);
  const double RunVolume = SimpsonIntegral([&](double x) { return Gen->Area(std::max(x, 1e-9)); }, 0, 40);
  EXPECT_NEAR(RunVolume, S.VolumeRun, 0.05);
  EXPECT_NEAR(RunMoment / RunVolume, S.LCBRun, 1e-3);
}

TEST(SectionAreaGenerator, AreaTakesTheEarlierPieceAtSharedStationsAndZeroOutside) {
  auto Gen = MakeShipGenerator();
  Gen->SetCp(0.65);
  ASSERT_FALSE(Gen->Generate(false));
  const auto RunAt40 = Gen->CurveAft()->Fx(40);
  ASSERT_TRUE(RunAt40);
  EXPECT_EQ(RunAt40->Y, Gen->Area(40));
  EXPECT_NEAR(150.0, Gen->Area(40), 1e-3);
  EXPECT_EQ(150.0, Gen->Area(47));
  EXPECT_NEAR(10.0, Gen->Area(0), 1e-3); // the station is found to 1e-4
  EXPECT_NEAR(15.0, Gen->Area(100), 1e-3);
  const auto EntranceAt100 = Gen->CurveFwd()->Fx(100);
  ASSERT_TRUE(EntranceAt100);
  EXPECT_EQ(EntranceAt100->Y, Gen->Area(100));
  EXPECT_NEAR(0.0, Gen->Area(104), 1e-3);
  for (double X : {-0.001, -50.0, 104.001, 200.0, NaN}) EXPECT_EQ(0.0, Gen->Area(X)) << X;
  EXPECT_EQ(0.0, Gen->MinX());
  EXPECT_EQ(104.0, Gen->MaxX());
  // Through the abstract area function as integration sees it.
  const TSectionAreaFunction& Function = *Gen;
  EXPECT_EQ(Gen->Area(70), Function.Area(70));
}

TEST(SectionAreaGenerator, EntranceTargetLeavesTheBulbOnTop) {
  auto Gen = MakeShipGenerator();
  Gen->SetCpFwd(0.55);
  ASSERT_FALSE(Gen->Generate(false));
  const TSectionAreaSummary S = Gen->SectionAreaSummary();
  const double BulbShare = Gen->BulbVolume() / ((100 - 55) * 150.0);
  EXPECT_GT(BulbShare, 0.001);
  EXPECT_NEAR(0.55 + BulbShare, S.CpEntrance, 1e-5);
  // A Cp target counts the bulb in the total instead.
  auto Total = MakeShipGenerator();
  Total->SetCp(0.6);
  ASSERT_FALSE(Total->Generate(false));
  EXPECT_NEAR(0.6, Total->SectionAreaSummary().Cp, 1e-5);
}

TEST(SectionAreaGenerator, TargetsShareTheirFieldsAndOptions) {
  auto Gen = MakeShipGenerator();
  EXPECT_TRUE(Gen->Options().Empty());
  Gen->SetCpAft(0.6);
  Gen->SetCp(0.65);
  EXPECT_TRUE(Gen->Options().Contains(coVolumeAft));
  EXPECT_TRUE(Gen->Options().Contains(coVolume));
  EXPECT_NEAR(0.6, Gen->CpAft(), 1e-15);
  EXPECT_NEAR(0.65 * 100 * 150, Gen->Volume(), 1e-9);
  Gen->SetVolume(9000); // the same target as Cp
  EXPECT_NEAR(0.6, Gen->Cp(), 1e-15);
  Gen->SetCpFwd(0.5);
  EXPECT_NEAR(0.5 * 45 * 150, Gen->VolumeFwd(), 1e-9);
  Gen->SetLCB(47);
  Gen->SetBulbVolume(30);
  Gen->SetThroughPointAft({20, 100, 0});
  Gen->SetThroughPointFwd({80, 90, 0});
  EXPECT_EQ(TCurveGenerationOptions({coVolume, coCentroidX, coVolumeAft, coVolumeFwd, coThroughPointAft,
                                     coTHroughPointFwd, coBulbVolume}),
            Gen->Options());
  EXPECT_EQ(47.0, Gen->LCB());
  EXPECT_EQ(30.0, Gen->BulbVolume());
  ExpectVector({80, 90, 0}, Gen->ThroughPointFwd());
  EXPECT_EQ(20, Gen->MaxIterations());
}

TEST(SectionAreaGenerator, WithoutTargetsTheEndsSettleOverSeveralSteps) {
  auto Gen = MakeShipGenerator();
  EXPECT_FALSE(Gen->Generate(false));
  EXPECT_GT(Gen->Iterations(), 3);
  const TSectionAreaSummary S = Gen->SectionAreaSummary();
  EXPECT_NEAR(S.Volume, Gen->Volume(), 1e-9);
  // The straight start has a run fullness of one half; the settled run is fuller.
  EXPECT_GT(S.CpRun, 0.5);
  EXPECT_GT(Gen->Volume(), 0.5 * (10 + 150) * 40 + 15 * 150);
}

TEST(SectionAreaGenerator, SingleStepsCountTheInitialisationAsOne) {
  auto Gen = MakeShipGenerator();
  Gen->SetCp(0.65);
  EXPECT_FALSE(Gen->Generate(true));
  EXPECT_EQ(1, Gen->Iterations());
  ExpectEvenLine(*Gen->CurveAft(), {0, 10, 0}, {40, 150, 0});
  EXPECT_FALSE(Gen->Generate(true));
  EXPECT_EQ(2, Gen->Iterations());
  EXPECT_GT(std::fabs(Gen->CurveAft()->GetPoint(3)->Y - (10 + 3 * 140.0 / 7)), 1e-3);
  // A full run continues from there.
  EXPECT_FALSE(Gen->Generate(false));
  const int Steps = Gen->Iterations();
  EXPECT_NEAR(0.65, Gen->SectionAreaSummary().Cp, 1e-4);
  // Clear forgets the targets and the solution; the next Generate starts again.
  Gen->Clear();
  EXPECT_EQ(0, Gen->Iterations());
  EXPECT_TRUE(Gen->Options().Empty());
  EXPECT_EQ(nullptr, Gen->MatrixA());
  EXPECT_EQ(0.0, Gen->TransomArea());
  EXPECT_EQ(0.0, Gen->Volume());
  EXPECT_EQ(8, Gen->CurveAft()->Count()); // the curves stay
  EXPECT_GT(Steps, 2);
  EXPECT_FALSE(Gen->Generate(true));
  EXPECT_EQ(1, Gen->Iterations());
}

TEST(SectionAreaGenerator, AStepThatConvergesOnTheLimitIsNotAFailure) {
  auto Free = MakeShipGenerator();
  Free->SetCp(0.65);
  Free->SetLCB(48);
  ASSERT_FALSE(Free->Generate(false));
  const int Needed = Free->Iterations();
  ASSERT_GT(Needed, 3);

  auto Exact = MakeShipGenerator();
  Exact->SetCp(0.65);
  Exact->SetLCB(48);
  Exact->SetMaxIterations(Needed);
  EXPECT_FALSE(Exact->Generate(false));
  EXPECT_FALSE(Exact->IterationFailed());
  EXPECT_EQ(Needed, Exact->Iterations());

  auto Short = MakeShipGenerator();
  Short->SetCp(0.65);
  Short->SetLCB(48);
  Short->SetMaxIterations(Needed - 1);
  EXPECT_TRUE(Short->Generate(false));
  EXPECT_TRUE(Short->IterationFailed());
  EXPECT_EQ(Needed - 1, Short->Iterations());
  // The LCB target holds the split between run and entrance: running out of steps is the answer,
  // with no second solve.
  EXPECT_FALSE(Short->HoldsOrder());
  EXPECT_EQ("did not settle within " + std::to_string(Needed - 1) + " steps", Short->FailureReason());
  // The curves hold the last iterate, and a failed generation takes no further full steps.
  EXPECT_TRUE(Short->Generate(false));
  EXPECT_EQ(Needed - 1, Short->Iterations());
  // Single steps still go on; the flag stays until Clear.
  EXPECT_TRUE(Short->Generate(true));
  EXPECT_EQ(Needed, Short->Iterations());
  Short->Clear();
  EXPECT_FALSE(Short->IterationFailed());
}

TEST(SectionAreaGenerator, DegenerateHullsFailWithStraightCurvesInsteadOfCrashing) {
  struct Case {
    const char* Name;
    double XFwd, XPMBAft, MaxArea;
  } Cases[] = {
      {"no length", 0, 0, 150},
      {"no largest section", 100, 40, 0},
  };
  for (const auto& C : Cases) {
    TSectionAreaSummary S = ShipSummary();
    S.XFwd = C.XFwd;
    S.XPMBAft = C.XPMBAft;
    S.XPMBFwd = C.XPMBAft;
    S.MaxSectionArea = C.MaxArea;
    for (bool WithTargets : {false, true}) {
      TSectionAreaGenerator Gen(S);
      Gen.SetControlPointCount(6);
      Gen.SetTransomArea(10);
      Gen.SetBulbLength(4);
      if (WithTargets) {
        Gen.SetCp(0.6);
        Gen.SetLCB(40);
        Gen.SetThroughPointAft({20, 100, 0});
      }
      EXPECT_TRUE(Gen.Generate(false)) << C.Name;
      EXPECT_TRUE(Gen.IterationFailed()) << C.Name;
      EXPECT_EQ(2, Gen.Iterations()) << C.Name;
      // The failed step reset the pieces to straight lines between their real end values.
      ExpectEvenLine(*Gen.CurveAft(), {0, 10, 0}, {C.XPMBAft, C.MaxArea, 0});
      ExpectEvenLine(*Gen.CurveBulb(), {C.XFwd, 0, 0}, {C.XFwd + 4, 0, 0});
      const TSectionAreaSummary Result = Gen.SectionAreaSummary();
      EXPECT_EQ(S.XPMBAft, Result.XPMBAft);
    }
  }
}

TEST(SectionAreaGenerator, DrawsTheBaseLineTheMiddleBodyAndThePieces) {
  auto Gen = MakeShipGenerator();
  Gen->SetCp(0.65);
  ASSERT_FALSE(Gen->Generate(false));
  testing::RecordingGraphics View;
  Gen->Draw(View);
  ASSERT_EQ(7u, View.Items.size());
  const TMVector Lines[4][2] = {{{0, 0, 0}, {100, 0, 0}},
                                {{40, 0, 0}, {40, 150, 0}},
                                {{55, 0, 0}, {55, 150, 0}},
                                {{40, 150, 0}, {55, 150, 0}}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(testing::RecordingGraphics::kLine, View.Items[static_cast<size_t>(i)].What);
    ExpectVector(Lines[i][0], View.Items[static_cast<size_t>(i)].Points[0]);
    ExpectVector(Lines[i][1], View.Items[static_cast<size_t>(i)].Points[1]);
  }
  const double StripEnds[3][2] = {{0, 40}, {55, 100}, {100, 104}};
  for (int i = 0; i < 3; ++i) {
    const auto& Strip = View.Items[static_cast<size_t>(4 + i)];
    EXPECT_EQ(testing::RecordingGraphics::kStrip, Strip.What);
    EXPECT_NEAR(StripEnds[i][0], Strip.Points.front().X, 1e-9);
    EXPECT_NEAR(StripEnds[i][1], Strip.Points.back().X, 1e-9);
  }
  // Before generating there are no pieces to draw, only the frame.
  testing::RecordingGraphics Empty;
  MakeShipGenerator()->Draw(Empty);
  EXPECT_EQ(4u, Empty.Items.size());
}

TEST(SectionAreaGenerator, NormalisedCoordinatesRunFromTransomToForwardEnd) {
  auto Gen = MakeShipGenerator();
  ExpectVector({0, 1, 3}, Gen->ToNormalised({0, 150, 3}));
  ExpectVector({10, 0.5, 0}, Gen->ToNormalised({100, 75, 0}));
  ExpectVector({10.4, 0, 0}, Gen->ToNormalised({104, 0, 0}));
  ExpectVector({40, 30, 0}, Gen->FromNormalised({4, 0.2, 0}));
  auto Unit = MakeUnitGenerator();
  ExpectVector({2.5, 0.3, 0}, Unit->ToNormalised({2.5, 0.3, 0}));
}

} // namespace
} // namespace hulvane
