/*
 * Checks two ways of moving hull sections along X: the McNaull change, which iterates towards a
 * displacement and centre, and the direct change of the parallel middle body's length. The tests
 * take a section summary from a box-section hull, build a transformation on it, request the
 * change, then probe single points or apply the resulting function to a copy of the hull. For
 * McNaull a handler has to be set before the change is requested, since each step hands it a trial
 * function and takes the resulting hydrostatics back. Refused requests must leave the point
 * function an identity.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "foundation/TestSupport.h"
#include "transform/McNaullTransformation.h"
#include "transform/TransformFixtures.h"

using namespace hulvane;
using namespace hulvane::testing;

namespace {

// The body hull with the section summary the McNaull change reads its radii of gyration from.
struct TMcNaullHull {
  TSectionHull Hull = BodyHull();
  // Default initialisers run in declaration order, so Hull has to stay the first member: this line
  // and the next both read it.
  std::unique_ptr<TSectionsSummary> Sections = Hull.Hull->CalculateSectionSummary(Hull.Water);
  TSectionAreaSummary Summary = Hull.Summary();
};

// The perpendiculars stay, the body ends move by exactly the asked shifts, nothing outside the
// perpendiculars moves, and the hull the handler converged on has the asked volume and centre.
TEST(McNaullTransformation, EndsMoveByTheirShiftsAndTheTargetsAreReached) {
  struct TCase {
    const char* Name;
    double Factor, dLCB, NewPMB, NewXMid;
  };
  const TCase Cases[] = {
      {"longer body", 1.02, 0.3, 24, 50},
      {"moved body", 1.0, -0.4, 20, 52},
      {"shorter body moved aft", 0.97, 0.2, 16, 49},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMcNaullHull H;
    const TSectionAreaSummary& S = H.Summary;
    TMcNaullTransformation T(S, *H.Sections);
    // The handler keeps a pointer to H.Hull, so H must stay alive and in place until Change
    // returns. It applies every trial function to a copy of the original hull, so steps do not
    // accumulate.
    T.SetIteration(H.Hull.Handler());
    const double Target = VolumeToDisplacement(S.Volume) * C.Factor, NewLCB = S.LCB + C.dLCB;
    TConsoleLines Console;
    // False means success here; the bounded and cancelled runs further down expect true.
    EXPECT_FALSE(T.Change(Target, NewLCB, C.NewPMB, C.NewXMid));
    ASSERT_FALSE(Console.Lines.empty());
    EXPECT_EQ(0u, Console.Lines[0].find("0: dCp:")) << Console.Lines[0];
    EXPECT_NE(std::string::npos, Console.Lines[0].find("; dLCB: "));
    // Both shifts count as positive when they lengthen the body. For a body from 40 to 60, length
    // 24 about 50 gives ends 38 and 62, so both are 2; length 16 about 49 gives 41 and 57, so they
    // are -1 and -3.
    const double dPa = S.XPMBAft - (C.NewXMid - C.NewPMB / 2);
    const double dPf = (C.NewXMid + C.NewPMB / 2) - S.XPMBFwd;
    auto Move = [&](double x) { return T.Transformation({x, 1, 2}).X; };
    EXPECT_NEAR(S.XAft, Move(S.XAft), 1e-9);
    EXPECT_NEAR(S.XFwd, Move(S.XFwd), 1e-9);
    EXPECT_NEAR(S.XPMBAft - dPa, Move(S.XPMBAft), 1e-9);
    EXPECT_NEAR(S.XPMBFwd + dPf, Move(S.XPMBFwd), 1e-9);
    // Exact equality, because such points must come back untouched; the 1e-6 offsets probe right
    // beside each perpendicular.
    for (double x : {S.XAft - 5, S.XAft - 1e-6, S.XFwd + 1e-6, S.XFwd + 5}) EXPECT_EQ(x, Move(x));
    const TTrapezoidVolume V = MeasureVolume(*H.Hull.Transformed(T.TransformationFunction()));
    // Target is a displacement, so it is turned back into a volume before it is compared with the
    // trapezoid measure.
    EXPECT_NEAR(Target * 1000 / WaterDensity(), V.Volume, 0.003 * V.Volume);
    EXPECT_NEAR(NewLCB, V.X, 0.05);
  }
}

TEST(McNaullTransformation, UnchangedBodyNeedsNoEndShift) {
  TMcNaullHull H;
  const TSectionAreaSummary& S = H.Summary;
  TMcNaullTransformation T(S, *H.Sections);
  // A body from 40 to 60 with XMid at 50 keeps its ends at 50 - 10 and 50 + 10, so only the 2 %
  // extra displacement is left to drive the coefficients.
  EXPECT_FALSE(T.Change(VolumeToDisplacement(S.Volume) * 1.02, S.LCB, S.XPMBFwd - S.XPMBAft,
                        S.XMid));
  EXPECT_EQ(0, T.PMBShiftAft());
  EXPECT_EQ(0, T.PMBShiftFwd());
  EXPECT_NEAR(S.XPMBAft, T.Transformation({S.XPMBAft, 0, 0}).X, 1e-9);
  EXPECT_NEAR(S.XPMBFwd, T.Transformation({S.XPMBFwd, 0, 0}).X, 1e-9);
  // Without a handler the first coefficients are set: the ends move to add volume.
  EXPECT_NE(0, T.CoefficientA());
  // Moving a station of the run aft brings fuller sections closer to the end, which is how volume
  // is gained.
  EXPECT_LT(T.Transformation({S.XPMBAft - 10, 0, 0}).X, S.XPMBAft - 10);
}

// A handler that never reaches the targets: the change gives up, failed, after 100 steps; a
// handler that cancels stops it at once.
TEST(McNaullTransformation, StepsAreBoundedAndCancellable) {
  struct TCase {
    const char* Name;
    bool Cancel;
    int Calls;
  };
  for (const TCase& C : {TCase{"never close", false, 100}, TCase{"cancelled", true, 1}}) {
    SCOPED_TRACE(C.Name);
    TMcNaullHull H;
    const TSectionAreaSummary& S = H.Summary;
    TMcNaullTransformation T(S, *H.Sections);
    int Calls = 0;
    T.SetIteration([&](const TTransformationFunction&, THydrostaticsSummary& R, bool& Cancel) {
      // Twice the wanted displacement with a matching centre keeps the displacement error open at
      // every step.
      R.Displacement = VolumeToDisplacement(S.Volume) * 2;
      R.X = S.LCB;
      Cancel = C.Cancel;
      ++Calls;
    });
    TConsoleLines Console;
    EXPECT_TRUE(T.Change(VolumeToDisplacement(S.Volume), S.LCB, 20, 50));
    EXPECT_EQ(C.Calls, Calls);
    // One line is printed per step, including the step that cancels.
    EXPECT_EQ(static_cast<size_t>(C.Calls), Console.Lines.size());
  }
}

// Summaries the system cannot be built or solved for are refused with a message before any
// coefficient changes.
TEST(McNaullTransformation, UndefinedAndSingularSystemsAreRefused) {
  struct TCase {
    const char* Name;
    std::function<void(TSectionAreaSummary&)> Spoil;
    const char* Message;
  };
  // The half-body cases clear the middle body's volume along with one end's. The opposite end
  // keeps its volume, so the message names just the empty half.
  const TCase Cases[] = {
      {"no length", [](TSectionAreaSummary& S) { S.XFwd = S.XAft; }, "Length L is 0"},
      {"no section", [](TSectionAreaSummary& S) { S.MaxSectionArea = 0; },
       "Largest section area Amax is 0"},
      {"empty aft half", [](TSectionAreaSummary& S) { S.VolumeRun = S.VolumePMB = 0; },
       "Volume of the aft half-body Va is 0"},
      {"empty forward half", [](TSectionAreaSummary& S) { S.VolumeEntrance = S.VolumePMB = 0; },
       "Volume of the forward half-body Vf is 0"},
  };
  TMcNaullHull H;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSectionAreaSummary S = H.Summary;
    // Spoiling a copy before construction leaves H intact for the next case.
    C.Spoil(S);
    TMcNaullTransformation T(S, *H.Sections);
    ExpectMessage(std::string("TMcNaullTransformation.Change - ") + C.Message +
                      ", the hull cannot be transformed",
                  [&] { T.Change(1000, 50, 20, 50); });
    EXPECT_EQ(0, T.CoefficientA());
  }
  // A body reaching the forward perpendicular: the forward end's two conditions are the same
  // row, the system has no solution.
  TSectionAreaSummary S = H.Summary;
  S.XPMBFwd = S.XFwd;
  TMcNaullTransformation T(S, *H.Sections);
  T.SetIteration([](const TTransformationFunction&, THydrostaticsSummary&, bool&) {
    ADD_FAILURE() << "no step may run";
  });
  ExpectMessage("TMcNaullTransformation.Change - The system of the end shifts is singular (the "
                "half-bodies cannot carry the change), the hull cannot be transformed",
                [&] { T.Change(1000, 50, 20, 50); });
  for (double Coefficient : {T.CoefficientA(), T.CoefficientB(), T.CoefficientC(),
                             T.CoefficientD(), T.CoefficientE(), T.CoefficientF()})
    EXPECT_EQ(0, Coefficient);
  // 70 lies between the perpendiculars, where coefficients take effect; a point outside would stay
  // put regardless.
  EXPECT_EQ(70, T.Transformation({70, 0, 0}).X);
}

// ---------------------------------------------------------------------------------------------
// The PMB length change

TEST(AddRemovePMBTransformation, RunStaysEntranceMovesBodyStretches) {
  for (double Change : {2.0, -5.0}) {
    SCOPED_TRACE(Change);
    TSectionHull Hull = BodyHull();
    const TSectionAreaSummary S = Hull.Summary();
    TAddRemovePMBTransformation T(S);
    // The argument is the new total length, while Change() reports the difference: 20 becomes 22
    // or 15, giving 2 or -5.
    T.ChangePMBLength(S.XPMBFwd - S.XPMBAft + Change);
    EXPECT_EQ(Change, T.Change());
    const auto Before = TSectionHull::Stations(*Hull.Hull);
    const auto Changed = Hull.Transformed(T.TransformationFunction());
    const auto After = TSectionHull::Stations(*Changed);
    ASSERT_EQ(Before.size(), After.size());
    // Stations are paired by index, hence the size check first. With a change of 2, station 50
    // goes to 40 + 10 * 22 / 20 = 51; with -5 it goes to 47.5.
    for (size_t i = 0; i < Before.size(); ++i) {
      const double x = Before[i];
      if (x < S.XPMBAft) {
        EXPECT_EQ(x, After[i]) << x;
      } else if (x > S.XPMBFwd) {
        EXPECT_NEAR(x + Change, After[i], 1e-9) << x;
      } else {
        // The body stretches linearly from its fixed aft end.
        EXPECT_NEAR(S.XPMBAft + (x - S.XPMBAft) * (S.XPMBFwd - S.XPMBAft + Change) /
                                    (S.XPMBFwd - S.XPMBAft),
                    After[i], 1e-9)
            << x;
      }
    }
    EXPECT_NEAR(S.XPMBFwd + Change, T.Transformation({S.XPMBFwd, 0, 0}).X, 1e-9);
    // Unlike the McNaull change, points beyond the forward perpendicular travel with the entrance.
    EXPECT_NEAR(S.XFwd + Change + 3, T.Transformation({S.XFwd + 3, 0, 0}).X, 1e-9);
    // The body's volume changes by its section times the change, nothing else does.
    EXPECT_NEAR(MeasureVolume(*Hull.Hull).Volume + Change * S.MaxSectionArea,
                MeasureVolume(*Changed).Volume, 1e-6);
  }
}

TEST(AddRemovePMBTransformation, HullWithoutBodyAndNegativeLengthsAreRefused) {
  const TSectionAreaSummary NoBody = NoBodyHull().Summary();
  TAddRemovePMBTransformation T(NoBody);
  // The stretch divides by the old body length, so a body of length 0 has to be refused.
  ExpectMessage("TAddRemovePMBTransformation.ChangePMBLength - Length of the parallel middle "
                "body Lp is 0, the hull cannot be transformed",
                [&] { T.ChangePMBLength(4); });
  EXPECT_EQ(0, T.Change());
  for (double x : {NoBody.XAft, NoBody.XMid, NoBody.XFwd + 1})
    EXPECT_EQ(x, T.Transformation({x, 0, 0}).X);
  TAddRemovePMBTransformation U(BodyHull().Summary());
  ExpectMessage("TAddRemovePMBTransformation.ChangePMBLength - The new length of the parallel "
                "middle body is negative",
                [&] { U.ChangePMBLength(-1); });
  // The refused request must not be stored; a body of 20 would otherwise show a change of -21.
  EXPECT_EQ(0, U.Change());
}

} // namespace
