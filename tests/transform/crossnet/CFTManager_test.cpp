/*
 * Drives the manager of hull states through steps on a wedge hull and a form-curve hull, then
 * checks the state names, the curve points and the measured parameters. A history fixture owns a
 * document hull and a manager initialised from its surface, which works on copies of its own. A
 * step is opened, transformed and then ended or abandoned, or done in one call; it changes the
 * current state and leaves a copy of the earlier hull before it. Parameters and topology points
 * are looked up again after a step, because they follow the state that is current then.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "crossnet/entities/CNManager.h"
#include "crossnet/entities/CNSurfaceCombination.h"
#include "crossnet/entities/CNSurfaceRepresentation.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetOptions.h"
#include "foundation/Exception.h"
#include "hydrostatics/ZtHydro.h"
#include "transform/crossnet/CFTHydrostaticParameters.h"
#include "transform/crossnet/CFTManager.h"
#include "transform/crossnet/CrossnetTransformFixtures.h"

namespace {
using namespace hulvane;
using namespace hulvane::testing;

// Every curve point of a state, by curve name without the state's suffix, in curve order.
std::vector<std::pair<std::string, TMVector>> StatePointList(TCFTTransformationState& AState) {
  std::vector<std::pair<std::string, TMVector>> Result;
  TCNNodes& Nodes = AState.Nodes();
  for (int I = 0; I < Nodes.Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(Nodes.GetNode(I))) {
      // The cut at " [*" turns "W1 [*t1*]" into "W1", so curves of differently stamped states can
      // be matched. A name without a stamp stays whole, since find then returns npos and substr
      // takes everything.
      const std::string Name = C->Name().substr(0, C->Name().find(" [*"));
      for (int J = 0; J < C->Count(); ++J) Result.emplace_back(Name, C->GetPoint(J)->Position());
    }
  return Result;
}

// The largest distance between the points of two states after the image of the first.
double Departure(TCFTTransformationState& A, TCFTTransformationState& B,
                 const std::function<TMVector(const TMVector&)>& AImage) {
  const auto PA = StatePointList(A), PB = StatePointList(B);
  // Points are paired by index, so both states must list the same curves in the same order with
  // the same number of points. A mismatch here or in a name below gives 1e300, which fails any
  // tolerance, instead of comparing unrelated points.
  if (PA.size() != PB.size()) return 1e300;
  double Worst = 0;
  for (size_t I = 0; I < PA.size(); ++I) {
    if (PA[I].first != PB[I].first) return 1e300;
    const TMVector Q = AImage(PA[I].second);
    Worst = std::max(Worst, std::hypot(Q.X - PB[I].second.X, Q.Y - PB[I].second.Y, Q.Z - PB[I].second.Z));
  }
  return Worst;
}

// The identity as a point function, which selects the overloads of ApplyTransformation and
// Transform that take a function rather than a matrix or a topology transformation.
TMVector Same(const TMVector& P) { return P; }

std::vector<std::string> StateNames(TCFTTransformationManager& AManager) {
  std::vector<std::pair<std::string, TCFTTransformationState*>> Lines;
  AManager.States().EnumerateStates(Lines);
  std::vector<std::string> Result;
  for (size_t I = 0; I < Lines.size(); ++I) {
    EXPECT_EQ(AManager.States().GetState(int(I)), Lines[I].second);
    Result.push_back(Lines[I].first);
  }
  return Result;
}

// A manager over the wedge hull, each new state stamped with the next time of a counter.
struct CFTWedgeHistory {
  // Declared before the manager, so the hull is destroyed after it; members go in reverse order of
  // declaration.
  CFTWedgeHull Hull;
  TCFTTransformationManager Manager;
  int Clock = 0;
  CFTWedgeHistory(double L = 10, double B = 2, double D = 4, double S = 3, double T = 2) : Hull(L, B, D, S) {
    RegisterCrossnetTransformationParameters();
    // Must be set before Initialise, which already makes the first stamp: the initial state's
    // nodes carry "t1", and each later copy takes the next number.
    Manager.DateTimeText = [this] { return "t" + std::to_string(++Clock); };
    TCNNodeList Surfaces{Hull.Surface};
    // The null template leaves the wedge without a form topology. EXPECT is used because gtest's
    // ASSERT macros cannot stand in a constructor.
    EXPECT_TRUE(Manager.Initialise(Surfaces, nullptr, T));
  }
  // Reads from the parameters of the state that is current at the call, so the same name can give
  // another value after a step or a change of state. The name must exist, as the result is
  // dereferenced unchecked.
  double Value(const std::string& AName) { return Manager.Parameters()->GetParameterByName(AName)->Value(); }
};

// A manager over the form-curve hull with the monohull form topology, at 40 % of its height.
struct CFTFormHistory {
  CFTFormCurvesHull Hull;
  TCFTTransformationManager Manager;
  double Draught = 0;
  CFTFormHistory() {
    RegisterCrossnetTransformationParameters();
    const TMaxMin Box = Hull.Store.Size();
    // Measured up from the lowest point, not from Z = 0: a box from Z = -1 to 9 would give -1 +
    // 0.4 * 10 = 3.
    Draught = Box.MinZ + 0.4 * (Box.MaxZ - Box.MinZ);
    // One fixed text for all stamps, so the states of this fixture cannot be told apart by their
    // node names.
    Manager.DateTimeText = [] { return std::string("01/02/2026 10:00:00"); };
    TCNNodeList Surfaces{Hull.Surface};
    // The monohull template is what lets the tests find vertices and curves by form item, such as
    // the corner of tiStem and tiDeck.
    EXPECT_TRUE(Manager.Initialise(Surfaces, &MakeFormTopology<TCNMonohullTopology>, Draught));
  }
  double Value(const std::string& AName) { return Manager.Parameters()->GetParameterByName(AName)->Value(); }
};

TEST(CFTStates, AStateIsAPrivateCopyOfTheHullWithItsOwnStamp) {
  CFTWedgeHistory W;
  TCFTTransformationState& Initial = *W.Manager.InitialState();
  EXPECT_EQ("Original Hull Form", Initial.Name());
  EXPECT_TRUE(W.Manager.Initialised());
  // Eleven curves, the surface and the combination, none of them the document's.
  TCNNodes& Nodes = Initial.Nodes();
  ASSERT_EQ(13, Nodes.Count());
  for (int I = 0; I < Nodes.Count(); ++I) {
    TCNNode* N = Nodes.GetNode(I);
    EXPECT_EQ(-1, W.Hull.Store.Nodes().IndexOf(N));
    EXPECT_EQ(static_cast<ICNManager*>(Initial.Store()), N->Manager());
    const std::string& Name = N->Name();
    // The stamp " [*t1*]" has 7 characters, so finding it first at size - 7 means that the name
    // ends with it and holds it once.
    EXPECT_EQ(Name.size() - 7, Name.find(" [*t1*]")) << Name;
  }
  // The copied surface refers to the copied curves, and the copy measures as the original.
  auto* Surface = dynamic_cast<TCNSurface*>(Nodes.GetNodeByName("Wedge [*t1*]"));
  ASSERT_NE(nullptr, Surface);
  for (int I = 0; I < Surface->Curves().Count(); ++I) EXPECT_TRUE(Nodes.Contains(Surface->Curves().GetNode(I)));
  EXPECT_NEAR(W.Hull.Volume(2), W.Value("Volume"), 1e-3 * W.Hull.Volume(2));
  // Moving the document's hull leaves the state alone.
  const double Before = W.Value("Volume");
  for (int I = 0; I < W.Hull.Store.Nodes().Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(W.Hull.Store.Nodes().GetNode(I)))
      for (int J = 0; J < C->Count(); ++J) C->GetPoint(J)->SetPosition(TMVector{0, 0, 0});
  // Measured again on purpose: without this the equality below could hold merely because the value
  // from before the change was still kept.
  Initial.Parameters()->Recalculate();
  EXPECT_EQ(Before, W.Value("Volume"));
}

TEST(CFTStates, TwoTransformationsGiveThreeStatesNamedByTheirChanges) {
  CFTWedgeHistory W;
  W.Manager.ApplyTransformation(TranslationMatrix(1, 0, 0), "Move forward");
  W.Manager.ApplyTransformation(ScaleMatrix(1.5, 1, 1), "Stretch");
  EXPECT_EQ((std::vector<std::string>{"Original Hull Form", "Move forward", "Stretch"}), StateNames(W.Manager));
  EXPECT_EQ(2, W.Manager.CurrentStateIndex());
  EXPECT_FALSE(W.Manager.Transforming());
  TCFTTransformationStates& S = W.Manager.States();
  EXPECT_LT(Departure(*S.GetState(0), *S.GetState(1), [](const TMVector& P) { return TMVector{P.X + 1, P.Y, P.Z}; }),
            1e-9);
  // The second image is taken from state 1, not from the original, because steps build on each
  // other: a point at X = 2 goes to 3 and then to 4.5. The expected LCB below follows the same
  // order, 1.5 * (LCB + 1).
  EXPECT_LT(Departure(*S.GetState(1), *S.GetState(2), [](const TMVector& P) { return TMVector{P.X * 1.5, P.Y, P.Z}; }),
            1e-9);
  // The whole-hull moves keep the draught; the stretch is measured on the new hull.
  EXPECT_NEAR(2, W.Value("Draught"), 1e-12);
  EXPECT_NEAR(1.5 * W.Hull.Volume(2), W.Value("Volume"), 2e-3 * W.Hull.Volume(2));
  EXPECT_NEAR(1.5 * (W.Hull.LCB(2) + 1), W.Value("LCB"), 0.03);
  // Each state carries one stamp, the latest replacing the earlier ones.
  for (int I = 0; I < S.Count(); ++I) {
    TCNNodes& Nodes = S.GetState(I)->Nodes();
    for (int J = 0; J < Nodes.Count(); ++J) {
      const std::string& Name = Nodes.GetNode(J)->Name();
      // Equal first and last positions mean that no name has two stamps. A double blank would be
      // left if an old stamp were cut out without its leading space.
      EXPECT_EQ(Name.find("[*"), Name.rfind("[*")) << Name;
      EXPECT_EQ(std::string::npos, Name.find("  ")) << Name;
    }
  }
  // A transformation changes the current state object and leaves a copy of it behind: the copies
  // carry the stamps of their making (the second copied from a hull stamped already), the changed
  // hull keeps the first.
  EXPECT_EQ(3, W.Clock);
  // Initialise made t1, the first step copied the hull as t2 into index 0, and the second copied
  // it as t3 into index 1. The live object, still t1, has moved on to index 2. A state reference
  // taken before a step therefore follows the changing hull and does not stay with the earlier
  // one.
  for (auto [Index, Stamp] : {std::pair{0, "t2"}, std::pair{1, "t3"}, std::pair{2, "t1"}})
    EXPECT_NE(nullptr, S.GetState(Index)->Nodes().GetNodeByName(std::string("W1 [*") + Stamp + "*]")) << Index;
}

TEST(CFTStates, ChoosingAnEarlierStateAndTransformingDropsTheLaterOnes) {
  CFTWedgeHistory W;
  W.Manager.ApplyTransformation(TranslationMatrix(1, 0, 0), "First");
  W.Manager.ApplyTransformation(TranslationMatrix(2, 0, 0), "Second");
  W.Manager.SetCurrentStateIndex(0);
  EXPECT_EQ(0, W.Manager.CurrentStateIndex());
  EXPECT_NEAR(W.Hull.LCB(2), W.Value("LCB"), 0.02);
  // Starting from index 0 with three states present, the step first loses "First" and "Second", so
  // the new state lands at index 1 and not at 3.
  W.Manager.ApplyTransformation(TranslationMatrix(0, 0, -0.5), "Lower");
  EXPECT_EQ((std::vector<std::string>{"Original Hull Form", "Lower"}), StateNames(W.Manager));
  // The initial state still holds the hull as it came; the new one is lowered at the same draught.
  TCFTTransformationStates& S = W.Manager.States();
  EXPECT_LT(Departure(*S.GetState(0), *S.GetState(1), [](const TMVector& P) { return TMVector{P.X, P.Y, P.Z - 0.5}; }),
            1e-9);
  // ApplyTransformation with a matrix keeps the draught at 2. Lowering the hull by 0.5 thus
  // immerses what the unmoved hull has below 2.5, hence Volume(2.5).
  EXPECT_NEAR(W.Hull.Volume(2.5), W.Value("Volume"), 2e-3 * W.Hull.Volume(2.5));
  // Out-of-range choices and strangers change nothing.
  for (int Index : {-1, 2, 7}) {
    W.Manager.SetCurrentStateIndex(Index);
    EXPECT_EQ(1, W.Manager.CurrentStateIndex());
  }
  CFTWedgeHistory Other;
  W.Manager.SetCurrentState(Other.Manager.InitialState());
  EXPECT_EQ(1, W.Manager.CurrentStateIndex());
  W.Manager.SetCurrentState(W.Manager.InitialState());
  EXPECT_EQ(0, W.Manager.CurrentStateIndex());
}

TEST(CFTStates, AbandoningReturnsToTheStartStateMeasuredAgain) {
  CFTWedgeHistory W;
  W.Manager.ApplyTransformation(TranslationMatrix(1, 0, 0), "Move");
  const double LCB = W.Value("LCB");
  W.Manager.BeginTransformation();
  EXPECT_TRUE(W.Manager.Transforming());
  // Opening the step already adds a state, before anything is transformed; abandoning has to take
  // it away again.
  ASSERT_EQ(3, W.Manager.States().Count());
  W.Manager.Transform(ScaleMatrix(2), false);
  // Inside an open step a matrix carries the draught along, 2 * 2 = 4, unlike ApplyTransformation
  // with a matrix. That is why abandoning must restore the draught as well as the points.
  EXPECT_NEAR(4, W.Manager.CurrentState()->Draught(), 1e-12);
  W.Manager.AbandonTransformation();
  EXPECT_FALSE(W.Manager.Transforming());
  EXPECT_EQ((std::vector<std::string>{"Original Hull Form", "Move"}), StateNames(W.Manager));
  EXPECT_EQ(1, W.Manager.CurrentStateIndex());
  EXPECT_NEAR(2, W.Value("Draught"), 1e-12);
  EXPECT_NEAR(LCB, W.Value("LCB"), 1e-9);
  EXPECT_NEAR(W.Hull.Volume(2), W.Value("Volume"), 2e-3 * W.Hull.Volume(2));
  EXPECT_LT(Departure(*W.Manager.States().GetState(0), *W.Manager.CurrentState(),
                      [](const TMVector& P) { return TMVector{P.X + 1, P.Y, P.Z}; }),
            1e-9);
  // Nothing open: abandoning and ending change nothing.
  W.Manager.AbandonTransformation();
  W.Manager.EndTransformation("Nothing");
  // With no step open this Transform must be ignored. If it worked on the current state directly,
  // the draught below would be 4 and the recorded history would be altered without a new entry.
  W.Manager.Transform(ScaleMatrix(2), false);
  EXPECT_EQ((std::vector<std::string>{"Original Hull Form", "Move"}), StateNames(W.Manager));
  EXPECT_NEAR(2, W.Value("Draught"), 1e-12);
}

TEST(CFTStates, WholeHullMovesCarryTheDraught) {
  // The draught follows the point (0, 0, T); the measured body follows the similarity laws.
  struct Case {
    const char* Name;
    TMMatrix Matrix;
    double Scale;
    TMVector Shift;
  } Cases[] = {
      {"GeoSim 1.5", ScaleMatrix(1.5), 1.5, {}},
      {"GeoSim 0.8", ScaleMatrix(0.8), 0.8, {}},
      {"Translation", TranslationMatrix(1, 0, 0.5), 1, {1, 0, 0.5}},
  };
  for (const Case& C : Cases) {
    CFTWedgeHistory W;
    CFTWedgeHistory Box(24, 3.5, 6, 0, 4.2);
    for (TCFTTransformationManager* M : {&W.Manager, &Box.Manager}) {
      TCFTParameters& P = *M->Parameters();
      // The values are taken as plain numbers before the step, and the parameters are fetched
      // again as Q afterwards, since the step changes the state they are measured on.
      const double T = P.GetParameterByName("Draught")->Value();
      const double V = P.GetParameterByName("Volume")->Value(), X = P.GetParameterByName("LCB")->Value();
      const double Z = P.GetParameterByName("VCB")->Value(), WSA = P.GetParameterByName("WettedSurfaceArea")->Value();
      const double Cb = P.GetParameterByName("Cb")->Value();
      M->BeginTransformation();
      M->Transform(C.Matrix, false);
      M->EndTransformation(C.Name);
      TCFTParameters& Q = *M->Parameters();
      const double K = C.Scale;
      // For the wedge at draught 2, the scale of 1.5 gives 3 and the translation gives 2 + 0.5 =
      // 2.5; for the box at 4.2 the scale gives 6.3. The draught is computed rather than measured,
      // so it is held to 1e-12 while the volumes and centres get a few parts in a thousand.
      EXPECT_NEAR(K * T + C.Shift.Z, Q.GetParameterByName("Draught")->Value(), 1e-12) << C.Name;
      EXPECT_NEAR(K * T + C.Shift.Z, M->CurrentState()->Draught(), 1e-12) << C.Name;
      EXPECT_NEAR(K * K * K * V, Q.GetParameterByName("Volume")->Value(), 3e-3 * K * K * K * V) << C.Name;
      // The constant 1e-3 keeps the tolerance usable when the centre lies at or near zero, where a
      // purely relative one would shrink to nothing.
      EXPECT_NEAR(K * X + C.Shift.X, Q.GetParameterByName("LCB")->Value(), 3e-3 * K * std::fabs(X) + 1e-3) << C.Name;
      EXPECT_NEAR(K * Z + C.Shift.Z, Q.GetParameterByName("VCB")->Value(), 3e-3 * K * std::fabs(Z) + 1e-3) << C.Name;
      EXPECT_NEAR(K * K * WSA, Q.GetParameterByName("WettedSurfaceArea")->Value(), 5e-3 * K * K * WSA) << C.Name;
      // The block coefficient is of the body below the waterplane down to Z = 0.
      if (C.Shift.Z == 0) {
        EXPECT_NEAR(Cb, Q.GetParameterByName("Cb")->Value(), 3e-3) << C.Name;
      }
      EXPECT_EQ(C.Name, M->CurrentState()->Name());
      EXPECT_EQ(2, M->States().Count());
    }
  }
}

TEST(CFTStates, AGeoSimOfTheFormHullMeasuresAsTheHullScaledPointByPoint) {
  for (double K : {1.5, 0.7}) {
    CFTFormHistory F;
    F.Manager.BeginTransformation();
    F.Manager.Transform(ScaleMatrix(K), false);
    F.Manager.EndTransformation("GeoSim");
    // The same hull with every curve point scaled where it stands, measured afresh at K T.
    CFTFormCurvesHull ByHand;
    for (int I = 0; I < ByHand.Store.Nodes().Count(); ++I)
      if (auto* C = dynamic_cast<TCNCurve*>(ByHand.Store.Nodes().GetNode(I)))
        for (int J = 0; J < C->Count(); ++J) {
          // A copy of the position, because the next line overwrites the point while its three
          // coordinates are still needed.
          const TMVector P = C->GetPoint(J)->Position();
          C->GetPoint(J)->SetPosition(TMVector{K * P.X, K * P.Y, K * P.Z});
        }
    TCFTTransformationManager Fresh;
    TCNNodeList Surfaces{ByHand.Surface};
    // The draught is scaled by hand here, as nothing carries it: Fresh has no step, just a hull
    // that was already scaled when it was copied.
    ASSERT_TRUE(Fresh.Initialise(Surfaces, nullptr, K * F.Draught));
    EXPECT_NEAR(K * F.Draught, F.Value("Draught"), 1e-12);
    for (const char* Name : {"Volume", "LCB", "VCB", "WaterplaneArea", "LCF", "BMT", "BML", "Cb", "WettedSurfaceArea"}) {
      const double Expected = Fresh.Parameters()->GetParameterByName(Name)->Value();
      // The tolerance is relative for values above 1 and absolute below: an expected 5000 allows
      // 5e-3, an expected 0.2 allows 1e-6.
      EXPECT_NEAR(Expected, F.Value(Name), 1e-6 * std::max(1.0, std::fabs(Expected))) << Name << " at " << K;
    }
  }
}

TEST(CFTStates, AParameterMovingTheHullByAMatrixNamesTheStateByItsChange) {
  CFTWedgeHistory W;
  TCFTParameter& Draught = *W.Manager.Parameters()->GetParameterByName("Draught");
  Draught.SetValue(2.5);
  // The matrix does the moving, while the value set above supplies the name. The state is called
  // "2.000 -> 2.500", yet the draught ends at 2 + 1 = 3. Hull and waterplane rise together, so the
  // volume stays.
  Draught.TransformByMatrix(TranslationMatrix(0, 0, 1));
  EXPECT_EQ((std::vector<std::string>{"Original Hull Form", "Change Draught: 2.000 -> 2.500"}), StateNames(W.Manager));
  EXPECT_NEAR(3, W.Value("Draught"), 1e-12);
  EXPECT_NEAR(W.Hull.Volume(2), W.Value("Volume"), 2e-3 * W.Hull.Volume(2));
}

TEST(CFTStates, RepeatedIterativeMovesStartFromTheRecordedHullDraughtIncluded) {
  CFTWedgeHistory W;
  W.Manager.BeginTransformation();
  // The flag true makes each call start again from the hull recorded when the step was opened, so
  // the last factor counts alone: 1.2, not 1.1 * 1.3 * 1.2 = 1.716. The draught restarts as well
  // and ends at 2 * 1.2 = 2.4.
  for (double K : {1.1, 1.3, 1.2}) W.Manager.Transform(ScaleMatrix(K), true);
  W.Manager.EndTransformation("Scaled");
  EXPECT_LT(Departure(*W.Manager.InitialState(), *W.Manager.CurrentState(),
                      [](const TMVector& P) { return TMVector{1.2 * P.X, 1.2 * P.Y, 1.2 * P.Z}; }),
            1e-9);
  EXPECT_NEAR(2.4, W.Value("Draught"), 1e-12);
  const double V = 1.2 * 1.2 * 1.2 * W.Hull.Volume(2);
  EXPECT_NEAR(V, W.Value("Volume"), 2e-3 * V);
  // The same through a point function.
  W.Manager.BeginTransformation();
  // A point function carries the draught too, and the repeats do not add up: 2.4 + 0.2 = 2.6,
  // where accumulating would give 3.1.
  for (double D : {0.5, 0.2}) W.Manager.Transform([D](const TMVector& P) { return TMVector{P.X, P.Y, P.Z + D}; }, true);
  W.Manager.EndTransformation("Raised");
  EXPECT_NEAR(2.6, W.Value("Draught"), 1e-12);
}

TEST(CFTStates, AStepThatRaisesLeavesNoHalfChangedState) {
  // A point function that fails part of the way through the curves.
  CFTWedgeHistory W;
  W.Manager.ApplyTransformation(TranslationMatrix(1, 0, 0), "Move");
  int Calls = 0;
  auto Failing = [&Calls](const TMVector& P) {
    // Six points are mapped before the seventh call throws, so the failure comes when part of the
    // hull may already have been changed.
    if (++Calls > 6) throw Exception("Point out of reach");
    return TMVector{P.X * 3, P.Y, P.Z};
  };
  const double Volume = W.Value("Volume");
  // The exception must reach the caller, and the step opened by the same call must be gone by
  // then; the checks below look for both the extra state and an open transformation.
  EXPECT_THROW(W.Manager.ApplyTransformation(Failing, "Half"), Exception);
  EXPECT_GT(Calls, 6);
  EXPECT_EQ((std::vector<std::string>{"Original Hull Form", "Move"}), StateNames(W.Manager));
  EXPECT_FALSE(W.Manager.Transforming());
  EXPECT_LT(Departure(*W.Manager.InitialState(), *W.Manager.CurrentState(),
                      [](const TMVector& P) { return TMVector{P.X + 1, P.Y, P.Z}; }),
            1e-9);
  EXPECT_NEAR(Volume, W.Value("Volume"), 1e-9);
  // The next step works on the hull as it was.
  W.Manager.ApplyTransformation(TranslationMatrix(1, 0, 0), "Again");
  EXPECT_EQ((std::vector<std::string>{"Original Hull Form", "Move", "Again"}), StateNames(W.Manager));

  // A topology step whose curve repair fails after the points moved.
  CFTFormHistory F;
  TCFTTransformationPoint* Top = F.Manager.FindTransformationPoint(tiStem, tiDeck);
  ASSERT_NE(nullptr, Top);
  Top->SetTransformation(TMVector{1, 0, 0});
  F.Manager.Transformation()->OnRepairCurves = [](TCFTTransformation&) { throw Exception("Repair failed"); };
  // A list of copied positions, so it stays valid when the failed step replaces the state it was
  // read from.
  const auto Before = StatePointList(*F.Manager.CurrentState());
  const double FormVolume = F.Value("Volume");
  EXPECT_THROW(F.Manager.ApplyTransformation(*F.Manager.Transformation(), "Stem forward"), Exception);
  EXPECT_EQ((std::vector<std::string>{"Original Hull Form"}), StateNames(F.Manager));
  EXPECT_FALSE(F.Manager.Transforming());
  const auto After = StatePointList(*F.Manager.CurrentState());
  ASSERT_EQ(Before.size(), After.size());
  // The state returned to is the copy made when the step began, whose beads sit where copying
  // puts them.
  for (size_t I = 0; I < Before.size(); ++I) EXPECT_GT(1e-4, std::hypot(Before[I].second.X - After[I].second.X,
                                                                     Before[I].second.Y - After[I].second.Y,
                                                                     Before[I].second.Z - After[I].second.Z));
  EXPECT_NEAR(FormVolume, F.Value("Volume"), 1e-6 * FormVolume);
}

// Every transformation point of the current state asked to move by the vector.
void MoveEveryPoint(TCFTTransformationManager& AManager, const TMVector& AVector) {
  // Sets the requested move alone; the curves follow when the transformation is handed to
  // Transform or ApplyTransformation.
  for (int I = 0; I < AManager.Points().Count(); ++I) AManager.Points().GetPoint(I)->SetTransformation(AVector);
}

TEST(CFTStates, ATopologyStepIsAppliedAndTheNextTopologyIsBuiltOnTheMovedHull) {
  CFTFormHistory F;
  TCFTTransformationPoint* Top = F.Manager.FindTransformationPoint(tiStem, tiDeck);
  ASSERT_NE(nullptr, Top);
  // Copied before the step, since the topology is rebuilt on the moved hull and Top must not be
  // used after that; the vertex is looked up afresh below.
  const TMVector Was = Top->OriginalPosition();
  const double Volume = F.Value("Volume"), LCB = F.Value("LCB");
  MoveEveryPoint(F.Manager, TMVector{1.5, 0, 0});
  F.Manager.ApplyTransformation(*F.Manager.Transformation(), "Forward");
  EXPECT_EQ((std::vector<std::string>{"Original Hull Form", "Forward"}), StateNames(F.Manager));
  // The sections' beads are carried by the patches of the faces they lie in, rebuilt from edge
  // pieces whose ends are found as beads on the moved curves: the entrance section shifts by
  // 1.49991 (departure 1.1e-4). That is the placement error of the beads themselves: in the
  // initial hull the entrance section already sits at X 77.9998 for its plane at 78.
  EXPECT_LT(Departure(*F.Manager.InitialState(), *F.Manager.CurrentState(),
                      [](const TMVector& P) { return TMVector{P.X + 1.5, P.Y, P.Z}; }),
            2e-4);
  EXPECT_NEAR(Volume, F.Value("Volume"), 1e-3 * Volume);
  EXPECT_NEAR(LCB + 1.5, F.Value("LCB"), 1e-3 * std::fabs(LCB));
  // The stem's top end, measured on the new state's stem curve, and the new topology's vertex
  // there.
  TCNCurve* Stem = F.Manager.FindCurve(tiStem);
  ASSERT_NE(nullptr, Stem);
  EXPECT_TRUE(F.Manager.CurrentState()->Nodes().Contains(Stem));
  const TMVector A = Stem->GetPoint(0)->Position(), Z = Stem->GetPoint(Stem->Count() - 1)->Position();
  // The direction in which the stem curve runs is not assumed, so the upper end is the one with
  // the greater Z.
  const TMVector End = A.Z > Z.Z ? A : Z;
  EXPECT_NEAR(Was.X + 1.5, End.X, 1e-6);
  TCFTTransformationPoint* NewTop = F.Manager.FindTransformationPoint(tiStem, tiDeck);
  ASSERT_NE(nullptr, NewTop);
  EXPECT_NEAR(End.X, NewTop->OriginalPosition().X, 1e-6);
  EXPECT_NEAR(End.Z, NewTop->OriginalPosition().Z, 1e-6);
  // The new topology starts with no pending move. Were the 1.5 still set on its points, applying
  // it again would shift the hull a second time.
  EXPECT_FALSE(NewTop->Transformed());
  // The initial state keeps the stem where it was.
  F.Manager.SetCurrentStateIndex(0);
  TCFTTransformationPoint* OldTop = F.Manager.FindTransformationPoint(tiStem, tiDeck);
  ASSERT_NE(nullptr, OldTop);
  EXPECT_NEAR(Was.X, OldTop->OriginalPosition().X, 1e-4);
}

TEST(CFTStates, AStateThatIsNotCurrentRefusesEveryOperation) {
  CFTWedgeHistory W;
  W.Manager.ApplyTransformation(TranslationMatrix(1, 0, 0), "Move");
  // After one step the initial state is no longer current, while T belongs to the manager and
  // hence to the current state. The refusal must come from the state called, even when the
  // argument is a valid transformation.
  TCFTTransformationState& Old = *W.Manager.InitialState();
  TCFTTransformation& T = *W.Manager.Transformation();
  const std::string Prefix = "TCFTTransformationState.";
  const std::string Refusal = " - Cannot transform at this time, the state is not current";
  struct Case {
    std::string Message;
    std::function<void()> Call;
  } Cases[] = {
      {Prefix + "ApplyTransformation" + Refusal, [&] { Old.ApplyTransformation(T, "x"); }},
      {Prefix + "ApplyTransformation" + Refusal, [&] { Old.ApplyTransformation(IdentityMatrix, "x"); }},
      {Prefix + "ApplyTransformation" + Refusal, [&] { Old.ApplyTransformation(Same, "x"); }},
      {Prefix + "BeginTransformation" + Refusal, [&] { Old.BeginTransformation(); }},
      {Prefix + "Transform" + Refusal, [&] { Old.Transform(IdentityMatrix, false); }},
      {Prefix + "Transform" + Refusal, [&] { Old.Transform(Same, true); }},
      {Prefix + "Transform" + Refusal, [&] { Old.Transform(T, true); }},
      {Prefix + "UpdateTransformationFromExternalChange" + Refusal, [&] { Old.UpdateTransformationFromExternalChange(); }},
      {Prefix + "AbandonTransformation" + Refusal, [&] { Old.AbandonTransformation(); }},
      {"TCFTTransformationState.EndTransformation - Cannot transform at this time, the state is not current",
       [&] { Old.EndTransformation("x"); }},
      {"TCFTTransformationState.GetTransformation - Cannot obtain the transformation at this time, the state is not "
       "current",
       [&] { Old.Transformation(); }},
      {"TCFTTransformationState.GetFormTopology - Cannot obtain the FormTopology at this time, the state is not current",
       [&] { Old.FormTopology(); }},
  };
  for (const Case& C : Cases) {
    try {
      C.Call();
      ADD_FAILURE() << "no failure for " << C.Message;
    } catch (const Exception& E) {
      EXPECT_EQ(C.Message, E.Message());
    }
    // Checked after each call and not once at the end, so that an operation which throws but still
    // opens a step or adds a state is caught by its own case.
    EXPECT_EQ((std::vector<std::string>{"Original Hull Form", "Move"}), StateNames(W.Manager));
    EXPECT_FALSE(W.Manager.Transforming());
  }
  // The current state passes its operations on to the manager.
  TCFTTransformationState& Current = *W.Manager.CurrentState();
  // The current state hands out the manager's own transformation, the same object and not a copy.
  EXPECT_EQ(&T, Current.Transformation());
  Current.ApplyTransformation(TranslationMatrix(0, 1, 0), "Through the state");
  EXPECT_EQ((std::vector<std::string>{"Original Hull Form", "Move", "Through the state"}), StateNames(W.Manager));
}

TEST(CFTStates, InitialiseWantsANetworkSurface) {
  CFTWedgeHistory W;
  W.Manager.ApplyTransformation(TranslationMatrix(1, 0, 0), "Move");
  TCNNodeList CurvesOnly;
  for (int I = 0; I < W.Hull.Store.Nodes().Count(); ++I)
    if (dynamic_cast<TCNCurve*>(W.Hull.Store.Nodes().GetNode(I))) CurvesOnly.Add(W.Hull.Store.Nodes().GetNode(I));
  TCNNodeList Nothing;
  for (TCNNodeList* List : {&CurvesOnly, &Nothing}) {
    // A refused list leaves a mixed result that callers must know: Initialised turns false and the
    // new template is taken over, but the earlier states stay and the draught remains 2, not the 3
    // passed here.
    EXPECT_FALSE(W.Manager.Initialise(*List, &MakeFormTopology<TCNMonohullTopology>, 3));
    EXPECT_FALSE(W.Manager.Initialised());
    EXPECT_EQ(&MakeFormTopology<TCNMonohullTopology>, W.Manager.TopologyTemplate());
    EXPECT_EQ((std::vector<std::string>{"Original Hull Form", "Move"}), StateNames(W.Manager));
    EXPECT_NEAR(2, W.Value("Draught"), 1e-12);
  }
  // A fresh manager without hull answers without failing.
  TCFTTransformationManager Empty;
  EXPECT_EQ(nullptr, Empty.CurrentState());
  EXPECT_EQ(nullptr, Empty.Representation());
  EXPECT_EQ(nullptr, Empty.Parameters());
  // Unlike the pointer getters above, which answer null, Nodes throws when there is no current
  // state.
  EXPECT_THROW(Empty.Nodes(), Exception);
  Empty.BeginTransformation();
  EXPECT_FALSE(Empty.Transforming());
  Empty.UpdateFromParameters();
}

TEST(CFTStates, UpdateFromParametersExecutesTheFirstChangeAndReportsItsTiming) {
  CFTWedgeHistory W;
  const std::regex Completed("Transformation completed in [0-9]+ msec");
  for (bool Change : {false, true}) {
    // The log is emptied for each pass, because the checks below look at its first and last line.
    W.Hull.Lines.clear();
    if (Change) W.Manager.Parameters()->GetParameterByName("Draught")->SetValue(2.5);
    W.Manager.UpdateFromParameters();
    ASSERT_GE(W.Hull.Lines.size(), 2u);
    EXPECT_EQ("Begin Transformation", W.Hull.Lines.front());
    EXPECT_TRUE(std::regex_match(W.Hull.Lines.back(), Completed)) << W.Hull.Lines.back();
    // Setting the draught changes the waterplane and not the hull form, so the value becomes 2.5
    // without a new state. The pass without a change still writes both the opening and the timing
    // line.
    EXPECT_EQ(1, W.Manager.States().Count());
    EXPECT_NEAR(Change ? 2.5 : 2, W.Value("Draught"), 1e-12);
  }
}

TEST(CFTStates, StatesAreDeletedFromTheLastDownToTheIndex) {
  CFTWedgeHistory W;
  for (const char* Name : {"A", "B", "C"}) W.Manager.ApplyTransformation(TranslationMatrix(1, 0, 0), Name);
  TCFTTransformationStates& S = W.Manager.States();
  // With four states the valid indices are 0 to 3. Index 0 is refused although it exists, since
  // the initial state cannot be deleted; -3 and 5 are out of range.
  for (int Index : {0, -3, 5}) {
    S.Delete(Index);
    EXPECT_EQ(4, S.Count()) << Index;
  }
  W.Manager.SetCurrentStateIndex(1);
  // Removes index 3 and then 2, because a later state builds on the earlier ones. The current
  // state at 1 is untouched.
  S.Delete(2);
  EXPECT_EQ((std::vector<std::string>{"Original Hull Form", "A"}), StateNames(W.Manager));
  EXPECT_EQ(1, W.Manager.CurrentStateIndex());
  W.Manager.ApplyTransformation(TranslationMatrix(1, 0, 0), "D");
  // The states are now the original, "A" and the current "D" at index 2, so deleting down to 1
  // takes the current one as well.
  S.Delete(1);
  // The current state went: the last one left becomes current, with a topology of its own.
  EXPECT_EQ(0, W.Manager.CurrentStateIndex());
  EXPECT_GT(W.Manager.Transformation()->Points().Count(), 0);
  EXPECT_NEAR(W.Hull.LCB(2), W.Value("LCB"), 0.02);
}

TEST(CFTStates, ResetsAndANewTemplateGoBackToTheInitialStateAlone) {
  CFTFormHistory F;
  ASSERT_NE(nullptr, F.Manager.FormTopology());
  const double Volume = F.Value("Volume");
  F.Manager.ApplyTransformation(ScaleMatrix(1.1), "Bigger");
  F.Manager.ApplyTransformation(ScaleMatrix(1.1), "Bigger still");
  // The same template again changes nothing.
  F.Manager.SetTopologyTemplate(&MakeFormTopology<TCNMonohullTopology>);
  EXPECT_EQ(3, F.Manager.States().Count());
  // Another template, even none, discards the steps, because the topology has to be built anew on
  // the initial hull.
  F.Manager.SetTopologyTemplate(nullptr);
  EXPECT_EQ((std::vector<std::string>{"Original Hull Form"}), StateNames(F.Manager));
  EXPECT_EQ(nullptr, F.Manager.FormTopology());
  EXPECT_NEAR(Volume, F.Value("Volume"), 1e-6 * Volume);
  F.Manager.SetTopologyTemplate(&MakeFormTopology<TCNMonohullTopology>);
  ASSERT_NE(nullptr, F.Manager.FormTopology());
  F.Manager.ApplyTransformation(ScaleMatrix(1.1), "Bigger");
  F.Manager.BeginTransformation();
  // Called with a step still open, so the reset has to close that step as well as drop "Bigger".
  F.Manager.ResetToInitialState();
  EXPECT_FALSE(F.Manager.Transforming());
  EXPECT_EQ((std::vector<std::string>{"Original Hull Form"}), StateNames(F.Manager));
  EXPECT_NE(nullptr, F.Manager.FindCurve(tiStem));
  F.Manager.Clear();
  EXPECT_EQ(0, F.Manager.States().Count());
  // Clear goes further than a reset: the initial state goes too, and the index is -1 rather than
  // 0.
  EXPECT_EQ(-1, F.Manager.CurrentStateIndex());
}

TEST(CFTStates, APreviewDetachesTheHullUntilAFullStepRegeneratesIt) {
  CFTFormHistory F;
  const double Volume = F.Value("Volume");
  F.Manager.BeginTransformation();
  MoveEveryPoint(F.Manager, TMVector{0, 0, -0.5});
  // The flag true makes this a preview: the curves are moved but the representation is left
  // without a surface, so nothing should be measured until a full step has run.
  F.Manager.Transform(*F.Manager.Transformation(), true);
  // Taken after the step was opened, so the reference stays good through both transforms and the
  // end, which keep working on this object.
  TCFTTransformationState& State = *F.Manager.CurrentState();
  EXPECT_EQ(nullptr, State.SurfaceRepresentation()->Surface());
  // A full step measures the regenerated hull, not an empty one.
  F.Manager.Transform(*F.Manager.Transformation(), false);
  EXPECT_EQ(State.Combination(), State.SurfaceRepresentation()->Surface());
  EXPECT_GT(F.Manager.Hydrostatics().Volume, Volume * 1.05);
  F.Manager.EndTransformation("Previewed");
  EXPECT_EQ(State.Combination(), State.SurfaceRepresentation()->Surface());
  // Lowered at the same draught: more of it is immersed.
  EXPECT_GT(F.Value("Volume"), Volume * 1.05);
}

TEST(CFTStates, RegeneratingSwitchesElasticEditingOffAndBack) {
  CFTWedgeHistory W;
  for (TCNElasticMode Mode : {emOnCurves, emOnChange, emOff}) {
    SetElasticMode(Mode);
    std::vector<TCNElasticMode> During;
    // The hook sits on the combination of the current state, and a step changes that very object
    // and leaves the copy behind, so the regeneration reaches it. It is set again in each pass to
    // record into the new list.
    W.Manager.CurrentState()->Combination()->OnUpdate = [&During](TCNSurfaceCombination*) {
      During.push_back(ElasticMode());
    };
    W.Manager.ApplyTransformation(TranslationMatrix(0.1, 0, 0), "Nudge");
    // Without an update the loop below would check nothing and the test would pass emptily.
    ASSERT_FALSE(During.empty());
    for (TCNElasticMode M : During) EXPECT_EQ(emOff, M);
    EXPECT_EQ(Mode, ElasticMode());
  }
  // The mode is shared by the whole program, so a value left behind here would carry over into
  // later tests.
  SetElasticMode(emOnCurves);
}

TEST(CFTStates, ContourRequestsOfEveryStateReachTheManager) {
  CFTWedgeHistory W;
  W.Manager.ApplyTransformation(TranslationMatrix(1, 0, 0), "Move");
  // These pointers serve as distinguishable addresses, compared but not dereferenced. They do not
  // point to contour objects, so code that reads through them would be undefined behaviour.
  auto* Settings = reinterpret_cast<TContours*>(&W);
  auto* Other = reinterpret_cast<TContours*>(&W.Hull);
  W.Manager.SetContours(Settings);
  for (int I = 0; I < W.Manager.States().Count(); ++I) {
    THullRepresentation* R = W.Manager.States().GetState(I)->Representation();
    TContours* Got = nullptr;
    R->OnRequestContours(R, Got);
    EXPECT_EQ(Settings, Got);
  }
  // Once a handler is set on the manager, its answer takes the place of the contours given to
  // SetContours.
  W.Manager.OnRequestContours = [Other](THullRepresentation*, TContours*& AContours) { AContours = Other; };
  TContours* Got = nullptr;
  W.Manager.CurrentState()->Representation()->OnRequestContours(nullptr, Got);
  EXPECT_EQ(Other, Got);
}

TEST(CFTStates, AParameterFindsTheVertexAndPlanesOfTheCurrentState) {
  CFTFormHistory F;
  // Which parameter is used does not matter here; the lookups go through the topology of the
  // current state, and the manager's own answers serve as the reference.
  TCFTParameter& P = *F.Manager.Parameters()->GetParameter(0);
  TVertex* Top = P.FindCommonVertex(tiStem, tiDeck);
  ASSERT_NE(nullptr, Top);
  EXPECT_EQ(F.Manager.FindTransformationVertex(tiStem, tiDeck), Top);
  EXPECT_EQ(F.Manager.FindTransformationPoint(tiStem, tiDeck), P.FindCommonPoint(tiStem, tiDeck));
  EXPECT_EQ(F.Manager.FindCurve(tiStem), P.FindFormCurve(tiStem));
  // Every plane through the vertex holds it.
  TVertices One(nullptr);
  One.Add(Top);
  TCFTPlanes Planes;
  P.FindCommonPlanes(One, Planes);
  int Through = 0;
  // Counts the planes independently by scanning them all, each Contains adding 0 or 1, so the
  // expected number need not be written down for this hull.
  for (TCFTPlane* Plane : F.Manager.Transformation()->Planes()) Through += Plane->Vertices().Contains(Top);
  EXPECT_EQ(Through, Planes.Count());
}

} // namespace
