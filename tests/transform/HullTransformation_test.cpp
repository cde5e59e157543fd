#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/TestSupport.h"
#include "transform/HullTransformation.h"
#include "transform/TransformFixtures.h"

using namespace hulvane;
using namespace hulvane::testing;

namespace {

using TSet = THullTransformationConstraints;

double MoveOf(const THullTransformation& H, double X) { return H.Transformation({X, 1, 2}).X; }

// The fixtures' summaries are what the transformations start from: check their shape once.
TEST(HullTransformationFixture, SummariesFindTheBodyAndTheEnds) {
  const TSectionAreaSummary B = BodyHull().Summary();
  EXPECT_NEAR(0, B.XAft, 1e-9);
  EXPECT_NEAR(100, B.XFwd, 1e-9);
  EXPECT_NEAR(40, B.XPMBAft, 1e-9);
  EXPECT_NEAR(60, B.XPMBFwd, 1e-9);
  EXPECT_NEAR(50, B.MaxSectionArea, 1e-9);
  const TSectionAreaSummary N = NoBodyHull().Summary();
  EXPECT_NEAR(35, N.XPMBAft, 1e-9);
  EXPECT_NEAR(35, N.XPMBFwd, 1e-9);
  EXPECT_NEAR(35, N.XMid, 1e-9);
}

// ---------------------------------------------------------------------------------------------
// The point function

// 1-Cp carries the old body ends exactly onto the new ones, keeps the perpendiculars and goes on
// linearly beyond them; between the ends the shift is interpolated.
TEST(HullTransformationPoints, OneMinusCpMovesTheBodyEndsAndExtrapolatesBeyondThePerpendiculars) {
  const TSectionAreaSummary S = BodyHull().Summary();
  THullTransformation H(S);
  const double NewA = 37, NewF = 65; // body 28 long about 51
  EXPECT_FALSE(H.Change(0, 0, NewF - NewA, (NewA + NewF) / 2, TSet{tcPMB, tcXMid}));
  EXPECT_EQ(tsCP, H.TransformationSchedule());
  EXPECT_NEAR(NewA, MoveOf(H, 40), 1e-9);
  EXPECT_NEAR(NewF, MoveOf(H, 60), 1e-9);
  EXPECT_NEAR(0, MoveOf(H, 0), 1e-9);
  EXPECT_NEAR(100, MoveOf(H, 100), 1e-9);
  // The straight lines through (perpendicular, perpendicular) and (old end, new end).
  const double SlopeAft = (NewA - 0) / (40 - 0), SlopeFwd = (100 - NewF) / (100 - 60);
  for (double x : {-4.0, 10.0, 39.0})
    EXPECT_NEAR(SlopeAft * x, MoveOf(H, x), 1e-9) << x;
  for (double x : {61.0, 90.0, 104.0})
    EXPECT_NEAR(100 - SlopeFwd * (100 - x), MoveOf(H, x), 1e-9) << x;
  for (double x : {45.0, 50.0, 57.0}) {
    const double s = (x - 40) / 20;
    EXPECT_NEAR(x + (1 - s) * (NewA - 40) + s * (NewF - 60), MoveOf(H, x), 1e-9) << x;
  }
}

// Lackenby and the midship shift never move a point at or beyond a perpendicular; the shift moves
// the midship section by exactly its change.
TEST(HullTransformationPoints, LackenbyAndShiftLeaveThePerpendicularsAndBeyond) {
  struct TCase {
    const char* Name;
    bool Body;
    TSet Constraints;
    double NewPMB, NewXMid;
    THullTransformationSchedule Schedule;
  };
  const TCase Cases[] = {
      {"shift", false, TSet{tcXMid}, 0, 38.5, tsXShift},
      {"lackenby", false, TSet{tcDisplacement}, 0, 35, tsLackenby},
      {"shift and lackenby", false, TSet{tcDisplacement, tcXMid}, 0, 33, tsXShiftLackenby},
      {"body lackenby", true, TSet{tcDisplacement, tcPMB}, 20, 50, tsLackenby},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSectionHull Hull = C.Body ? BodyHull() : NoBodyHull();
    const TSectionAreaSummary S = Hull.Summary();
    THullTransformation H(S);
    // Without a handler only the first step is set up; a displacement 10% above the hull's.
    const double Displacement = VolumeToDisplacement(S.Volume) * 1.1;
    EXPECT_FALSE(H.Change(Displacement, 0, C.NewPMB, C.NewXMid, C.Constraints));
    EXPECT_EQ(C.Schedule, H.TransformationSchedule());
    for (double x : {S.XAft - 3, S.XAft, S.XFwd, S.XFwd + 3})
      EXPECT_EQ(x, MoveOf(H, x)) << x;
    if (C.Schedule != tsLackenby) {
      EXPECT_NEAR(C.NewXMid, MoveOf(H, S.XMid), 1e-9);
    } else {
      EXPECT_EQ(S.XPMBAft, H.LackenbyXPMBAft());
      EXPECT_EQ(S.XPMBFwd, H.LackenbyXPMBFwd());
      EXPECT_EQ(S.XMid, MoveOf(H, S.XMid));
      EXPECT_NE(0, H.LackenbyChangeAft());
    }
  }
}

// The constraint set is compared as a whole: on a hull without body the PMB is dropped first, a
// set of no case leaves the hull alone.
TEST(HullTransformationCases, ConstraintSetsSelectTheirSchedule) {
  struct TCase {
    const char* Name;
    bool Body;
    TSet Constraints;
    double NewPMB, NewXMid;
    THullTransformationSchedule Schedule;
    bool Moves;
  };
  const TCase Cases[] = {
      // Ends closer than 1e-4: a pure midship shift.
      {"pmb and xmid without body", false, TSet{tcPMB, tcXMid}, 10, 37, tsXShift, true},
      {"pmb and xmid with body", true, TSet{tcPMB, tcXMid}, 24, 50, tsCP, true},
      {"displacement with body", true, TSet{tcDisplacement}, 0, 0, tsCP, true},
      {"displacement and xmid with body", true, TSet{tcDisplacement, tcXMid}, 0, 51, tsCP, true},
      // A body change below 1e-4 at both ends stays Lackenby; a real one moves the ends first.
      {"unchanged body", true, TSet{tcDisplacement, tcPMB}, 20 + 5e-5, 50, tsLackenby, true},
      {"longer body", true, TSet{tcDisplacement, tcPMB}, 24, 50, tsCPLackenby, true},
      {"longer body moved", true, TSet{tcDisplacement, tcPMB, tcXMid}, 24, 52, tsCPLackenby, true},
      {"lcb alone", true, TSet{tcLCB}, 0, 0, tsCP, false},
      {"pmb alone", true, TSet{tcPMB}, 30, 0, tsCP, false},
      {"empty", false, TSet{}, 0, 0, tsCP, false},
      {"lcb and xmid without body", false, TSet{tcLCB, tcXMid}, 0, 30, tsCP, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSectionHull Hull = C.Body ? BodyHull() : NoBodyHull();
    const TSectionAreaSummary S = Hull.Summary();
    THullTransformation H(S);
    EXPECT_FALSE(H.Change(VolumeToDisplacement(S.Volume) * 1.05, S.LCB, C.NewPMB, C.NewXMid,
                          C.Constraints));
    EXPECT_EQ(C.Schedule, H.TransformationSchedule());
    bool Moved = false;
    for (double x : TSectionHull::Stations(*Hull.Hull))
      Moved = Moved || std::fabs(MoveOf(H, x) - x) > 1e-9;
    EXPECT_EQ(C.Moves, Moved);
  }
}

// ---------------------------------------------------------------------------------------------
// The steps

// Displacement-only changes converge within the tolerance; the hull that results is measured
// with trapezoids, not by the engine that reported the steps.
TEST(HullTransformationSteps, DisplacementChangesConverge) {
  // Steps: how many the change takes at least (1-Cp and Lackenby on these ends are exact, a
  // moved midship or body is not).
  struct TCase {
    const char* Name;
    bool Body;
    TSet Constraints;
    double Factor, Density;
    size_t Steps;
  };
  const TCase Cases[] = {
      {"1-Cp on a body hull", true, TSet{tcDisplacement}, 1.06, 1025, 1},
      {"1-Cp on a body hull, fresh water", true, TSet{tcDisplacement}, 0.95, 1000, 1},
      {"Lackenby without body", false, TSet{tcDisplacement}, 1.04, 1025, 1},
      {"Lackenby without body, less", false, TSet{tcDisplacement}, 0.9, 1025, 1},
      {"Lackenby without body, new midship", false, TSet{tcDisplacement, tcXMid}, 1.08, 1025, 2},
      {"Lackenby with a longer body", true, TSet{tcDisplacement, tcPMB}, 1.03, 1025, 2},
  };
  const double SavedDensity = WaterDensity();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    SetWaterDensity(C.Density);
    TSectionHull Hull = C.Body ? BodyHull() : NoBodyHull();
    const TSectionAreaSummary S = Hull.Summary();
    const double Target = S.Volume * C.Factor * C.Density / 1000; // tonnes
    THullTransformation H(S);
    H.SetIteration(Hull.Handler());
    TConsoleLines Console;
    EXPECT_FALSE(H.Change(Target, 0, 24, S.XMid + 2, C.Constraints));
    EXPECT_GE(Console.Lines.size(), C.Steps);
    for (size_t i = 0; i < Console.Lines.size(); ++i)
      EXPECT_EQ(0u, Console.Lines[i].rfind(std::to_string(i) + ": dCp:", 0)) << Console.Lines[i];
    EXPECT_EQ(std::string::npos, Console.Lines[0].find("dLCB"));
    EXPECT_NEAR(Target, Hull.Reported.back().Displacement, H.DisplacementTolerance());
    // The hull the point function now gives, measured independently: volume = Δ·1000/ρ.
    const TTrapezoidVolume V = MeasureVolume(*Hull.Transformed(H.TransformationFunction()));
    EXPECT_NEAR(Target * 1000 / C.Density, V.Volume, 0.005 * V.Volume);
    // The first line reports the error of the first step in prismatic coefficient.
    const double L = S.XFwd - S.XAft;
    const double FirstError =
        (Hull.Reported[0].Displacement - Target) * 1000 / C.Density / (L * S.MaxSectionArea);
    EXPECT_EQ(Format("0: dCp:%0.3f", FirstError), Console.Lines[0]);
  }
  SetWaterDensity(SavedDensity);
}

// Changes with an LCB target, on both hulls: with the handler they reach both targets and write
// the LCB error on every line; without it, the first step already moves the hull the right way
// (Lackenby's end changes point the right way from the start).
struct TLCBCase {
  const char* Name;
  bool Body;
  THullTransformationConstraints Constraints;
  double Factor, dLCB, NewPMB, NewXMid;
};
const TLCBCase LCBCases[] = {
    {"body hull", true, TSet{tcDisplacement, tcLCB}, 1.02, 0.8, 0, 0},
    {"body hull, all four", true, TSet{tcDisplacement, tcLCB, tcPMB, tcXMid}, 1.0, -0.6, 22, 50},
    {"no body, new midship", false, TSet{tcDisplacement, tcLCB, tcXMid}, 1.02, 0.5, 0, 36},
    {"no body, lcb aft", false, TSet{tcDisplacement, tcLCB, tcXMid}, 0.98, -0.7, 0, 35},
};

TEST(HullTransformationSteps, LCBChangesReachDisplacementAndLCB) {
  for (const bool WithHandler : {true, false}) {
    for (const TLCBCase& C : LCBCases) {
      SCOPED_TRACE(std::string(C.Name) + (WithHandler ? "" : ", first step"));
      TSectionHull Hull = C.Body ? BodyHull() : NoBodyHull();
      const TSectionAreaSummary S = Hull.Summary();
      const double Target = VolumeToDisplacement(S.Volume) * C.Factor, NewLCB = S.LCB + C.dLCB;
      THullTransformation H(S);
      if (WithHandler) H.SetIteration(Hull.Handler());
      TConsoleLines Console;
      EXPECT_FALSE(H.Change(Target, NewLCB, C.NewPMB, C.NewXMid, C.Constraints));
      const TTrapezoidVolume V = MeasureVolume(*Hull.Transformed(H.TransformationFunction()));
      if (!WithHandler) {
        EXPECT_NEAR(1, V.Volume / (Target * 1000 / WaterDensity()), 0.006);
        // At least 40% of the asked LCB shift.
        EXPECT_LT(std::fabs(V.X - NewLCB), 0.6 * std::fabs(C.dLCB));
        continue;
      }
      ASSERT_FALSE(Console.Lines.empty());
      for (size_t i = 0; i < Console.Lines.size(); ++i) {
        EXPECT_EQ(0u, Console.Lines[i].find(std::to_string(i) + ": dCp:")) << Console.Lines[i];
        EXPECT_NE(std::string::npos, Console.Lines[i].find("; dLCB: ")) << Console.Lines[i];
      }
      EXPECT_NEAR(NewLCB, Hull.Reported.back().X, H.LCBTolerance());
      EXPECT_NEAR(Target * 1000 / WaterDensity(), V.Volume, 0.005 * V.Volume);
      EXPECT_NEAR(NewLCB, V.X, 0.2);
    }
  }
}

// A handler whose reports never meet the target: the change ends, failed, at the 101st step; one
// whose error stops shrinking ends after six steps without progress.
TEST(HullTransformationSteps, StopRules) {
  TSectionHull Hull = BodyHull();
  const TSectionAreaSummary S = Hull.Summary();
  const double Target = VolumeToDisplacement(S.Volume) * 1.05;
  struct TCase {
    const char* Name;
    std::function<double(int Call)> Reported; // the displacement of each call
    bool Cancel;
    int Calls;
  };
  const TCase Cases[] = {
      {"improving but never close", [&](int n) { return Target + 2 + 1000.0 / (n + 1); }, false,
       101},
      {"stalled", [&](int) { return Target + 50; }, false, 7},
      {"stalled after progress", [&](int n) { return Target + (n < 3 ? 30 - n : 40); }, false, 9},
      {"cancelled", [&](int) { return Target + 50; }, true, 1},
      {"converged despite cancelling", [&](int) { return Target + 0.5; }, true, 1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    THullTransformation H(S);
    int Calls = 0;
    H.SetIteration([&](const TTransformationFunction&, THydrostaticsSummary& R, bool& Cancel) {
      R.Displacement = C.Reported(Calls++);
      Cancel = C.Cancel;
    });
    TConsoleLines Console;
    const bool Converged = std::string(C.Name).find("converged") != std::string::npos;
    EXPECT_EQ(!Converged, H.Change(Target, 0, 0, 0, TSet{tcDisplacement}));
    EXPECT_EQ(C.Calls, Calls);
    EXPECT_EQ(static_cast<size_t>(C.Calls), Console.Lines.size());
  }
}

// With an LCB target the change gives up only when neither error makes progress.
TEST(HullTransformationSteps, LCBChangeStopsWhenBothErrorsStall) {
  TSectionHull Hull = BodyHull();
  const TSectionAreaSummary S = Hull.Summary();
  const double Target = VolumeToDisplacement(S.Volume);
  THullTransformation H(S);
  int Calls = 0;
  // The displacement stalls at once; the LCB error shrinks for 10 calls, then stalls too.
  H.SetIteration([&](const TTransformationFunction&, THydrostaticsSummary& R, bool&) {
    R.Displacement = Target + 20;
    R.X = S.LCB + 1 + (Calls < 10 ? 10 - Calls : 0);
    ++Calls;
  });
  TConsoleLines Console;
  EXPECT_TRUE(H.Change(Target, S.LCB, 0, 0, TSet{tcDisplacement, tcLCB}));
  EXPECT_EQ(11 + 6, Calls);
}

TEST(HullTransformationSteps, WithoutHandlerOnlyTheFirstStepIsSetUp) {
  TSectionHull Hull = BodyHull();
  const TSectionAreaSummary S = Hull.Summary();
  THullTransformation H(S);
  TConsoleLines Console;
  EXPECT_FALSE(H.Change(VolumeToDisplacement(S.Volume) * 1.1, 0, 0, 0, TSet{tcDisplacement}));
  EXPECT_TRUE(Console.Lines.empty());
  // Both half-bodies grow alike, and the hull's volume grows towards the target.
  EXPECT_GT(H.CPChangeAft(), 0);
  EXPECT_EQ(H.CPChangeAft(), H.CPChangeFwd());
  EXPECT_GT(MeasureVolume(*Hull.Transformed(H.TransformationFunction())).Volume,
            MeasureVolume(*Hull.Hull).Volume);
}

// ---------------------------------------------------------------------------------------------
// The searches

// A demanded LCB that the midship search cannot balance within the hull raises the root
// search's error; the PMB search takes the better end of its range instead.
TEST(HullTransformationSearches, UnbalancedTargets) {
  {
    TSectionHull Hull = NoBodyHull();
    const TSectionAreaSummary S = Hull.Summary();
    THullTransformation H(S);
    TConsoleLines Console;
    ExpectMessage("ZtMaths.FindValueBrent - Value is outside of Bracket", [&] {
      H.Change(VolumeToDisplacement(S.Volume), S.XFwd + 40, 0, 0, TSet{tcDisplacement, tcLCB});
    });
    EXPECT_EQ(tsCP, H.TransformationSchedule()); // nothing was set up
    EXPECT_EQ(0, H.CPChangeAft());
  }
  {
    TSectionHull Hull = BodyHull();
    const TSectionAreaSummary S = Hull.Summary();
    THullTransformation H(S);
    TConsoleLines Console;
    // Far aft the shorter end of the range balances better: no body at all.
    EXPECT_FALSE(H.Change(VolumeToDisplacement(S.Volume), S.XAft - 40, 0, 50,
                          TSet{tcDisplacement, tcLCB, tcXMid}));
    EXPECT_NEAR(50, H.LackenbyXPMBAft(), 1e-9);
    EXPECT_NEAR(50, H.LackenbyXPMBFwd(), 1e-9);
    // Far forward the longer end does: a body over the whole length, which leaves no run.
    ExpectMessage("THullTransformation.Change - Run length after the change is 0, the hull "
                  "cannot be transformed",
                  [&] {
                    THullTransformation(S).Change(VolumeToDisplacement(S.Volume), S.XFwd + 40, 0,
                                                  50, TSet{tcDisplacement, tcLCB, tcXMid});
                  });
  }
}

// The midship search balances the two ends: at its root both need the same change of
// prismatic coefficient, and the search's log line shows the difference.
TEST(HullTransformationSearches, MidshipSearchBalancesTheEnds) {
  TSectionHull Hull = BodyHull();
  const TSectionAreaSummary S = Hull.Summary();
  const double TargetCp = S.Cp * 1.02;
  for (double dLCB : {-0.5, 0.7}) {
    SCOPED_TRACE(dLCB);
    TXMidSearch Search(TargetCp, S.LCB + dLCB, S.XPMBFwd - S.XPMBAft, S);
    TConsoleLines Console;
    const double dXMid = FindValueBrent(TFindValueOptions{}, S.XAft - 50, S.XFwd - 50, 0,
                                        [&](double V) { return Search.FXMid(V); });
    EXPECT_NEAR(0, Search.FXMid(dXMid), 1e-3);
    EXPECT_NEAR(Search.dCpAft(), Search.dCpFwd(), 1e-3);
    EXPECT_EQ(Search.IterationCount(), static_cast<int>(Console.Lines.size()));
    EXPECT_EQ(0u, Console.Lines[0].find("1 - ")) << Console.Lines[0];
  }
}

// ---------------------------------------------------------------------------------------------
// Refused summaries

// A summary whose formulas would divide by zero is refused, naming the quantity, before any
// parameter changes.
TEST(HullTransformationRefusals, UndefinedSummariesAreRefusedBeforeAnythingChanges) {
  const TSectionAreaSummary Good = BodyHull().Summary();
  struct TCase {
    const char* Name;
    std::function<void(TSectionAreaSummary&)> Spoil;
    TSet Constraints;
    const char* Message;
  };
  const std::string Tail = ", the hull cannot be transformed";
  const TCase Cases[] = {
      {"no length", [](TSectionAreaSummary& S) { S.XFwd = S.XAft; }, TSet{tcPMB, tcXMid},
       "Length L is 0"},
      {"no run", [](TSectionAreaSummary& S) { S.XPMBAft = S.XAft; }, TSet{tcDisplacement},
       "Run length La is 0"},
      {"no entrance", [](TSectionAreaSummary& S) { S.XPMBFwd = S.XFwd; }, TSet{tcPMB, tcXMid},
       "Entrance length Lf is 0"},
      {"no section", [](TSectionAreaSummary& S) { S.MaxSectionArea = 0; }, TSet{tcDisplacement},
       "Largest section area Amax is 0"},
      {"full hull", [](TSectionAreaSummary& S) { S.Cp = 1; }, TSet{tcDisplacement},
       "Prismatic coefficient Cp is 1"},
      {"full run", [](TSectionAreaSummary& S) { S.CpRun = 1; },
       TSet{tcDisplacement, tcLCB, tcPMB, tcXMid}, "Prismatic coefficient of the run CpRun is 1"},
      {"full entrance", [](TSectionAreaSummary& S) { S.CpEntrance = 1; },
       TSet{tcDisplacement, tcLCB, tcXMid},
       "Prismatic coefficient of the entrance CpEntrance is 1"},
      {"full aft half", [](TSectionAreaSummary& S) { S.VolumeRun = 40 * 50; S.VolumePMB = 1000; },
       TSet{tcDisplacement, tcXMid}, "Prismatic coefficient of the aft half-body Cpa is 1"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSectionAreaSummary S = Good;
    C.Spoil(S);
    THullTransformation H(S);
    H.SetIteration([](const TTransformationFunction&, THydrostaticsSummary&, bool&) {
      ADD_FAILURE() << "no step may run";
    });
    ExpectMessage(std::string("THullTransformation.Change - ") + C.Message + Tail,
                  [&] { H.Change(1000, 50, 30, 50, C.Constraints); });
    EXPECT_EQ(tsCP, H.TransformationSchedule());
    for (double x : {-2.0, 20.0, 50.0, 80.0, 103.0}) EXPECT_EQ(x, MoveOf(H, x));
  }
  // A requested body reaching a perpendicular leaves no run to shape.
  THullTransformation H(Good);
  ExpectMessage("THullTransformation.Change - Run length after the change is 0" + Tail,
                [&] { H.Change(1000, 50, 100, 50, TSet{tcDisplacement, tcPMB, tcXMid}); });
  EXPECT_EQ(0, H.CPChangeAft());
  // The direct changes check the same.
  TSectionAreaSummary NoRun = Good;
  NoRun.XPMBAft = 0;
  ExpectMessage("THullTransformation.LackenbyChange - Run length La is 0" + Tail,
                [&] { THullTransformation(NoRun).LackenbyChange(0.6, 0.7); });
  ExpectMessage("THullTransformation.OneMinusCpChange - Run length La is 0" + Tail,
                [&] { THullTransformation(NoRun).OneMinusCpChange(0.6, 0.7); });
}

// The direct changes reach the asked prismatic coefficients of their parts.
TEST(HullTransformationDirect, OneMinusCpAndLackenbyReachTheirEndCoefficients) {
  TSectionHull Hull = BodyHull();
  const TSectionAreaSummary S = Hull.Summary();
  {
    THullTransformation H(S);
    H.LackenbyChange(S.CpRun + 0.03, S.CpEntrance - 0.02);
    EXPECT_EQ(tsLackenby, H.TransformationSchedule());
    TSectionHull Changed(Hull.Transformed(H.TransformationFunction()));
    const TSectionAreaSummary R = Changed.Summary();
    EXPECT_NEAR(S.CpRun + 0.03, R.CpRun, 0.005);
    EXPECT_NEAR(S.CpEntrance - 0.02, R.CpEntrance, 0.005);
  }
  {
    THullTransformation H(S);
    const double M = (S.XPMBAft + S.XPMBFwd) / 2;
    const double Cpa = (S.VolumePMB / 2 + S.VolumeRun) / ((M - S.XAft) * S.MaxSectionArea);
    const double Cpf = (S.VolumePMB / 2 + S.VolumeEntrance) / ((S.XFwd - M) * S.MaxSectionArea);
    H.OneMinusCpChange(Cpa + 0.02, Cpf + 0.01);
    const auto Changed = Hull.Transformed(H.TransformationFunction());
    // The half-body volumes of the new hull about the old body middle M: the ends by trapezoids,
    // the body to M as a prism.
    const double NewA = H.Transformation({S.XPMBAft, 0, 0}).X;
    const double NewF = H.Transformation({S.XPMBFwd, 0, 0}).X;
    const double Va =
        MeasureVolume(*Changed, S.XAft, NewA).Volume + (M - NewA) * S.MaxSectionArea;
    const double Vf =
        MeasureVolume(*Changed, NewF, S.XFwd).Volume + (NewF - M) * S.MaxSectionArea;
    EXPECT_NEAR(Cpa + 0.02, Va / ((M - S.XAft) * S.MaxSectionArea), 0.002);
    EXPECT_NEAR(Cpf + 0.01, Vf / ((S.XFwd - M) * S.MaxSectionArea), 0.002);
  }
}

} // namespace
