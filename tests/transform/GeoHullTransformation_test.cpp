#include "transform/GeoHullTransformation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

#include "controls/ZtGraph.h"
#include "controls/ZtParameterGridModel.h"
#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPList.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "model/document/UndoManager.h"
#include "model/operations/OperationFixtures.h"
#include "transform/TransformFixtures.h"

namespace hulvane {
namespace {

using namespace hulvane::testing;

// The measured displacement of a box-section list at the hull's draught, in the unit the
// hydrostatics report (tonnes through the water density).
double MeasuredDisplacement(const TPolylineList& AHull) {
  return MeasureVolume(AHull).Volume * WaterDensity() / 1000;
}

const TPolylineList& SectionsOf(const TGeoHullFormState& AState) {
  return static_cast<TGeoPList&>(AState.Geometry()).PolyList();
}

class HullTransformationDocument : public ::testing::Test, public OperationDocument {
protected:
  HullTransformationDocument() {
    RegisterCurveEntityClasses();
    SetPlatformServices(&Headless);
  }
  ~HullTransformationDocument() override {
    if (View.EditorInterface() != nullptr) View.SetEditorInterface(nullptr);
    Doc.FreeEditors();
    SetPlatformServices(nullptr);
  }

  // A polyline-list hull of box sections floating at the fixture's draught, selected.
  TGeoPList* AddHull(std::unique_ptr<TPolylineList> ASections, const std::string& AName = "Hull") {
    auto List = std::make_unique<TGeoPList>();
    List->PolyList().Assign(*ASections);
    List->SetName(AName);
    auto* Added = static_cast<TGeoPList*>(Doc.Add(std::move(List)));
    Added->SetDesignDraught(HullDraught);
    Added->SetSelected(true);
    return Added;
  }
  TGeoHullTransformation* Start() {
    auto* Operation = CreateOperation<TGeoHullTransformation>(&Doc);
    View.SetEditorInterface(Operation);
    return Operation;
  }
  int UndoSteps() { return Doc.UndoManager()->UndoStack().Count(); }

  THeadlessPlatformServices Headless;
};

TEST_F(HullTransformationDocument, TheShellsQueriesLookAtTheSingleSelectedHull) {
  TGeoPList* Body = AddHull(FineEndedHull(100, 40, 60));
  EXPECT_TRUE(TGeoHullTransformation::IsTransformable(Doc));
  EXPECT_TRUE(TGeoHullTransformation::ValidPMB(Doc));
  TGeoPList* Other = AddHull(FineEndedHull(80, 35, 35), "Other");
  EXPECT_FALSE(TGeoHullTransformation::IsTransformable(Doc)); // two selected
  Body->SetSelected(false);
  EXPECT_TRUE(TGeoHullTransformation::ValidPMB(Doc));
  // A hull whose section areas rise and fall without a plateau or a single fullest section.
  auto Flat = std::make_unique<TPolylineList>();
  for (double x : {0.0, 10.0, 20.0}) {
    auto S = std::make_unique<TPolyline>();
    for (const TMVector& P : std::vector<TMVector>{{x, 0, 0}, {x, 5, 0}, {x, 5, 10}, {x, -5, 10}, {x, -5, 0}, {x, 0, 0}})
      S->Add(P);
    Flat->Add(std::move(S));
  }
  Other->SetSelected(false);
  TGeoPList* Box = AddHull(std::move(Flat), "Box");
  EXPECT_TRUE(TGeoHullTransformation::IsTransformable(*Box));
  EXPECT_EQ(TGeoHullTransformation::ValidPMB(*Box), Box->GetSectionArea().CanIdentifyPMB());
}

TEST_F(HullTransformationDocument, TheFirstStateIsACopyOutsideTheListWithItsReferencePositions) {
  TGeoPList* Hull = AddHull(FineEndedHull(100, 40, 60));
  const int Entities = Doc.Count();
  auto* Op = Start();
  ASSERT_EQ(Op->States().Count(), 1);
  const TGeoHullFormState& S = *Op->CurrentState();
  EXPECT_EQ(S.Name(), "Original Hull Form");
  EXPECT_EQ(Doc.Count(), Entities);
  EXPECT_NE(&S.Geometry(), Hull);
  EXPECT_EQ(S.Geometry().Owner(), Hull->Owner());
  EXPECT_EQ(Op->RepresentationType(), 0);
  EXPECT_NEAR(S.XAft(), 0, 1e-9);
  EXPECT_NEAR(S.XFwd(), 100, 1e-9);
  EXPECT_NEAR(S.XPMBAft(), 40, 1e-6);
  EXPECT_NEAR(S.XPMBFwd(), 60, 1e-6);
  EXPECT_NEAR(S.PMBLength(), 20, 1e-6);
  EXPECT_NEAR(S.XMid(), 50, 1e-6);
  // The engine's volume and centre against trapezoids over the sections.
  const TTrapezoidVolume M = MeasureVolume(Hull->PolyList());
  EXPECT_NEAR(S.Summary().Volume, M.Volume, 1e-5 * M.Volume);
  EXPECT_NEAR(S.Summary().LCB, M.X, 1e-3);
  EXPECT_NEAR(S.Summary().MaxSectionArea, 2 * HullHalfBeam * HullDraught, 1e-9);
  EXPECT_NEAR(S.Summary().VolumeRun + S.Summary().VolumePMB + S.Summary().VolumeEntrance, S.Summary().Volume, 1e-9 * M.Volume);
  EXPECT_NEAR(S.Summary().VolumePMB, 20 * 50, 1e-6);
  EXPECT_NEAR(S.Summary().VolumeRun, MeasureVolume(Hull->PolyList(), 0, 40).Volume, 1e-4 * S.Summary().VolumeRun);
  EXPECT_TRUE(Op->DerivedDrawState().Contains(dsParameters));
  EXPECT_TRUE(Op->DerivedDrawState().Contains(dsWaterplane));
  EXPECT_TRUE(Op->OriginalDrawState().Empty());
}

TEST_F(HullTransformationDocument, ReferencePositionsKeepTheirOrder) {
  AddHull(FineEndedHull(100, 40, 60));
  auto* Op = Start();
  Op->SetXPMBAft(70); // beyond the forward end of the body
  EXPECT_NEAR(Op->XPMBAft(), 60, 1e-9);
  Op->SetXAft(80);
  EXPECT_NEAR(Op->XAft(), 60 - 1e-4, 1e-9);
  Op->SetXFwd(10);
  EXPECT_NEAR(Op->XFwd(), 60 + 1e-4, 1e-9);
  Op->SetXPMBFwd(0);
  EXPECT_NEAR(Op->XPMBFwd(), 60, 1e-9); // not before the aft end of the body
}

// Lackenby changes of the displacement with the body kept, on both hulls: the engine's result
// and the trapezoids of the transformed sections both reach the target.
TEST_F(HullTransformationDocument, LackenbyChangesReachTheTargetDisplacementOnBothHulls) {
  struct TCase {
    const char* Name;
    double Length, BodyAft, BodyFwd, Factor, LCBShift;
  };
  for (const TCase& C : {TCase{"body", 100, 40, 60, 1.04, 0}, TCase{"body, finer", 100, 40, 60, 0.97, 0},
                         TCase{"no body", 80, 35, 35, 1.03, 0}, TCase{"body, LCB forward", 100, 40, 60, 1.02, 0.5}}) {
    SCOPED_TRACE(C.Name);
    Doc.Clear();
    AddHull(FineEndedHull(C.Length, C.BodyAft, C.BodyFwd));
    auto* Op = Start();
    const TGeoHullFormState& Parent = *Op->CurrentState();
    const double Target = Parent.Displacement() * C.Factor;
    const double TargetLCB = Parent.LCB() + C.LCBShift;
    THullTransformationConstraints Constraints{tcDisplacement, tcPMB, tcXMid};
    if (C.LCBShift != 0) Constraints = {tcDisplacement, tcLCB};
    Op->ChangeVolumetricDistributionLackenby(Target, TargetLCB, Parent.PMBLength(), Parent.XMid(), Constraints);
    ASSERT_EQ(Op->States().Count(), 2);
    const TGeoHullFormState& Derived = *Op->CurrentState();
    EXPECT_EQ(Op->CurrentStateIndex(), 1);
    EXPECT_TRUE(Op->LastChangeConverged());
    EXPECT_NEAR(Derived.Displacement(), Target, 1.0);
    // The engine's figure is the one the iteration stops on; the trapezoids agree with it.
    EXPECT_NEAR(MeasuredDisplacement(SectionsOf(Derived)), Derived.Displacement(), 1e-4 * Target);
    EXPECT_NEAR(Derived.XAft(), Parent.XAft(), 1e-6);
    EXPECT_NEAR(Derived.XFwd(), Parent.XFwd(), 1e-6);
    if (C.LCBShift != 0) {
      EXPECT_NEAR(Derived.LCB(), TargetLCB, 0.1);
      EXPECT_NEAR(MeasureVolume(SectionsOf(Derived)).X, TargetLCB, 0.1 + 1e-3);
    }
    std::string Name = Format("Change Disp: %0.1f -> %0.1f; ", Parent.Displacement(), Target);
    if (C.LCBShift != 0) Name += Format("LCB: %0.3f -> %0.3f;", Parent.LCB(), TargetLCB);
    EXPECT_EQ(Derived.Name(), Name);
    View.SetEditorInterface(nullptr);
    Doc.FreeEditors();
  }
}

TEST_F(HullTransformationDocument, AChangeAfterSteppingBackDiscardsTheLaterStates) {
  AddHull(FineEndedHull(100, 40, 60));
  auto* Op = Start();
  Op->ChangeBMax(12);
  Op->ChangeBMax(14);
  Op->ChangeDraught(6);
  ASSERT_EQ(Op->States().Count(), 4);
  Op->SetCurrentStateIndex(1);
  const TGeoHullFormState* First = Op->CurrentState();
  Op->ChangePMB(25);
  ASSERT_EQ(Op->States().Count(), 3);
  EXPECT_EQ(Op->States().GetState(1), First);
  EXPECT_EQ(Op->CurrentStateIndex(), 2);
  EXPECT_EQ(Op->States().EnumerateStates(),
            (std::vector<std::string>{"Original Hull Form", "Change BMax: 10.00 -> 12.00",
                                      "Add/Remove PMB: 20.00 -> 25.00"}));
  // Indexes outside the stack keep the state but still redraw.
  for (int Index : {-1, 3}) {
    const int Before = Redraws;
    Op->SetCurrentStateIndex(Index);
    EXPECT_EQ(Op->CurrentStateIndex(), 2);
    EXPECT_GT(Redraws, Before);
  }
  // A state of no stack changes nothing.
  Op->SetCurrentState(nullptr);
  EXPECT_EQ(Op->CurrentStateIndex(), 2);
  Op->SetCurrentState(Op->InitialState());
  EXPECT_EQ(Op->CurrentStateIndex(), 0);
}

TEST_F(HullTransformationDocument, GeoSimOfTheBreadthScalesYOnly) {
  TGeoPList* Hull = AddHull(FineEndedHull(100, 40, 60));
  auto* Op = Start();
  const TGeoHullFormState& Parent = *Op->CurrentState();
  EXPECT_NEAR(Parent.BMax(), 10, 1e-9);
  Op->ChangeBMax(12);
  const TGeoHullFormState& S = *Op->CurrentState();
  EXPECT_EQ(S.Name(), "Change BMax: 10.00 -> 12.00");
  EXPECT_NEAR(S.BMax(), 12, 1e-9);
  for (auto [Now, Was] : {std::pair{S.XAft(), 0.0}, {S.XPMBAft(), 40.0}, {S.XPMBFwd(), 60.0}, {S.XFwd(), 100.0}})
    EXPECT_NEAR(Now, Was, 1e-6);
  const double Measured = MeasureVolume(SectionsOf(S)).Volume;
  EXPECT_NEAR(Measured, 1.2 * MeasureVolume(Hull->PolyList()).Volume, 1e-6 * Measured);
  EXPECT_NEAR(S.Summary().Volume, Measured, 1e-5 * Measured);
  EXPECT_NEAR(S.Summary().LCB, Parent.Summary().LCB, 1e-6);
  // The longitudinal scaling moves the reference positions with the hull.
  Op->ChangeLBP(110);
  EXPECT_EQ(Op->CurrentState()->Name(), "Change LBP: 100.00 -> 110.00");
  EXPECT_NEAR(Op->CurrentState()->XPMBAft(), 44, 1e-6);
  EXPECT_NEAR(Op->CurrentState()->XFwd(), 110, 1e-6);
  // The document saw nothing of it.
  EXPECT_NEAR(MeasureVolume(Hull->PolyList()).Volume, MeasureVolume(SectionsOf(Parent)).Volume, 1e-9);
}

TEST_F(HullTransformationDocument, TheShortestBodyIsTwoCentimetres) {
  AddHull(FineEndedHull(100, 40, 60));
  auto* Op = Start();
  Op->ChangePMB(0);
  EXPECT_EQ(Op->CurrentState()->Name(), "Add/Remove PMB: 20.00 -> 0.02");
  EXPECT_NEAR(Op->CurrentState()->PMBLength(), 0.02, 1e-9);
  // Run and entrance keep their lengths; the hull shortens by the body taken out.
  EXPECT_NEAR(Op->CurrentState()->XFwd(), 80.02, 1e-9);
  const TTrapezoidVolume M = MeasureVolume(SectionsOf(*Op->CurrentState()));
  EXPECT_NEAR(M.Volume, MeasureVolume(SectionsOf(*Op->InitialState())).Volume - 19.98 * 50, 1e-6);
}

TEST_F(HullTransformationDocument, ApplyToOriginalIsOneUndoStepAndSaves) {
  TGeoPList* Hull = AddHull(FineEndedHull(100, 40, 60));
  auto* Op = Start();
  const double Parent = Op->CurrentState()->Displacement();
  Op->ChangeVolumetricDistributionLackenby(Parent * 1.05, 0, 20, 50, {tcDisplacement, tcPMB, tcXMid});
  Op->SetCurrentStateIndex(0);
  const double Target = Parent * 0.95;
  Op->ChangeVolumetricDistributionLackenby(Target, 0, 20, 50, {tcDisplacement, tcPMB, tcXMid});
  ASSERT_EQ(Op->States().Count(), 2);
  const int Steps = UndoSteps();
  Op->ApplyToOriginal();
  EXPECT_EQ(UndoSteps(), Steps + 1);
  EXPECT_TRUE(Op->FinishedWithMe());
  EXPECT_EQ(Doc.Count(), 1);
  EXPECT_NEAR(Hull->GetHydrostatics().Displacement, Target, 1.0);
  EXPECT_NEAR(MeasuredDisplacement(Hull->PolyList()), Target, 1.0 + 1e-4 * Target);
  EXPECT_EQ(Hull->GetName(), "Hull");
  // One undo brings the parent back, a redo the transformed hull.
  ASSERT_TRUE(Doc.CanUndo());
  Doc.Undo();
  auto* Undone = static_cast<TGeoPList*>(Doc.GetObject(0));
  EXPECT_NEAR(MeasuredDisplacement(Undone->PolyList()), MeasuredDisplacement(SectionsOf(*Op->InitialState())), 1e-9);
  Doc.Redo();
  EXPECT_NEAR(MeasuredDisplacement(static_cast<TGeoPList*>(Doc.GetObject(0))->PolyList()), Target, 1.0 + 1e-4 * Target);
  // Saved and read back.
  const std::string File = (std::filesystem::temp_directory_path() / "hull_transformation_apply.geo").string();
  Doc.SaveToFile(File);
  TGeometryInterface Read;
  Read.LoadFromFile(File);
  std::remove(File.c_str());
  ASSERT_EQ(Read.Count(), 1);
  auto* Reloaded = dynamic_cast<TGeoPList*>(Read.GetObject(0));
  ASSERT_NE(Reloaded, nullptr);
  EXPECT_NEAR(MeasuredDisplacement(Reloaded->PolyList()), Target, 1.0 + 1e-4 * Target);
  EXPECT_NEAR(Reloaded->GetDesignDraught(), HullDraught, 1e-9);
}

TEST_F(HullTransformationDocument, ApplyToCopyAddsOneEntityAndCancelLeavesTheDocument) {
  TGeoPList* Hull = AddHull(FineEndedHull(100, 40, 60));
  const double Volume = MeasureVolume(Hull->PolyList()).Volume;
  {
    auto* Op = Start();
    Op->ChangeBMax(12);
    const int Steps = UndoSteps();
    Op->ResetOperation(dfrFinish); // "Cancel"
    EXPECT_TRUE(Op->FinishedWithMe());
    EXPECT_EQ(UndoSteps(), Steps);
    EXPECT_EQ(Doc.Count(), 1);
    EXPECT_NEAR(MeasureVolume(Hull->PolyList()).Volume, Volume, 1e-9);
    View.SetEditorInterface(nullptr);
    Doc.FreeEditors();
  }
  Hull->SetSelected(true);
  auto* Op = Start();
  Op->ChangeBMax(12);
  const int Steps = UndoSteps();
  Op->ApplyToCopy();
  EXPECT_TRUE(Op->FinishedWithMe());
  ASSERT_EQ(Doc.Count(), 2);
  EXPECT_EQ(UndoSteps(), Steps + 1);
  auto* Copy = dynamic_cast<TGeoPList*>(Doc.GetObject(1));
  ASSERT_NE(Copy, nullptr);
  EXPECT_NE(Copy->GetName(), Hull->GetName());
  EXPECT_FALSE(Copy->GetName().empty());
  EXPECT_NEAR(MeasureVolume(Copy->PolyList()).Volume, 1.2 * Volume, 1e-6 * Volume);
  EXPECT_NEAR(MeasureVolume(Hull->PolyList()).Volume, Volume, 1e-9);
}

// Targets the body-fixed ends cannot carry: the iteration gives up and its last step is not kept;
// the refusal names what was asked and what was reached, and the history stays as it was.
TEST_F(HullTransformationDocument, ANonConvergingChangeIsRefusedNamingWhatItReached) {
  AddHull(FineEndedHull(100, 40, 60));
  auto* Op = Start();
  const TGeoHullFormState& Parent = *Op->CurrentState();
  try {
    Op->ChangeVolumetricDistributionLackenby(Parent.Displacement() * 1.6, Parent.LCB(), 20, 50,
                                             {tcDisplacement, tcPMB, tcXMid});
    ADD_FAILURE() << "not refused";
  } catch (const Exception& E) {
    EXPECT_EQ(0u, std::string(E.what()).find(
                      Format("The target was not met: displacement %0.3f asked, ", Parent.Displacement() * 1.6)))
        << E.what();
  }
  EXPECT_EQ(Op->States().Count(), 1);
  EXPECT_EQ(Op->CurrentStateIndex(), 0);
  EXPECT_FALSE(Op->LastChangeConverged());
  // A converging change says nothing and is kept.
  Op->ChangeVolumetricDistributionLackenby(Parent.Displacement() * 1.02, Parent.LCB(), 20, 50,
                                           {tcDisplacement, tcPMB, tcXMid});
  EXPECT_TRUE(Op->LastChangeConverged());
  EXPECT_EQ(Op->States().Count(), 2);
  EXPECT_TRUE(Headless.Messages.empty());
  EXPECT_EQ("", HullStateFault(*Op->CurrentState()));
}

// Inputs no hull can have are refused before any state is made: a negative body, a dimension of
// 0 or below; a body longer than the hull between its perpendiculars folds it and is refused
// after the trial.
TEST_F(HullTransformationDocument, ImpossibleInputsAndFoldedHullsAreRefused) {
  AddHull(FineEndedHull(100, 40, 60));
  auto* Op = Start();
  const double Volume = Op->CurrentState()->Hydrostatics().Volume;
  const auto Refused = [&](const std::function<void()>& AChange, const std::string& AMessage) {
    try {
      AChange();
      ADD_FAILURE() << "not refused: " << AMessage;
    } catch (const Exception& E) {
      EXPECT_EQ(0u, std::string(E.what()).find(AMessage)) << E.what();
    }
    EXPECT_EQ(Op->States().Count(), 1);
    EXPECT_EQ(Op->CurrentStateIndex(), 0);
    EXPECT_NEAR(Volume, Op->CurrentState()->Hydrostatics().Volume, 1e-9 * Volume);
  };
  Refused([&] { Op->ChangePMB(-5); }, "The length of the parallel middle body cannot be negative (-5.000 asked)");
  Refused([&] { Op->ChangeBMax(0); }, "The new dimension must be greater than 0 (0.000 asked)");
  Refused([&] { Op->ChangeDepth(-2); }, "The new dimension must be greater than 0 (-2.000 asked)");
  // A body longer than the hull between its perpendiculars: whatever the iteration reaches is a
  // hull folded over its ends or one off its target, and is not kept.
  const TGeoHullFormState& Parent = *Op->CurrentState();
  Refused([&] {
    Op->ChangeVolumetricDistributionLackenby(Parent.Displacement(), Parent.LCB(), 150, 50, {tcDisplacement, tcPMB, tcXMid});
  }, "");
}

// A change the transformation refuses leaves the history as it was.
TEST_F(HullTransformationDocument, ARefusedChangeLeavesTheHistory) {
  AddHull(FineEndedHull(80, 35, 35));
  auto* Op = Start();
  Op->ChangeBMax(12);
  EXPECT_THROW(Op->ChangePMB(5), Exception); // no body to lengthen
  EXPECT_EQ(Op->States().Count(), 2);
  EXPECT_EQ(Op->CurrentStateIndex(), 1);
}

// A displacement more than the whole hull displaces up to its top (its box sections reach 10 with
// the water at 5: twice what it displaces at its draught, measured here by trapezoids) and more
// than any fuller spread of its sections reaches is refused before any step, by either rule, with
// what the floating calculations say of too heavy a condition, naming the hull, what was asked and
// what the hull displaces whole; the history stays as it was.
TEST_F(HullTransformationDocument, ADisplacementNoVariationCanCarrySinksTheHull) {
  AddHull(FineEndedHull(100, 40, 60), "Barge");
  auto* Op = Start();
  const double Whole = 2 * MeasuredDisplacement(*FineEndedHull(100, 40, 60));
  const double Asked = 2.2 * Op->CurrentState()->Displacement();
  const std::string Start = Format("Barge sinks in the condition: displacement %0.3f asked, it displaces ", Asked);
  const std::vector<std::function<void()>> Changes{
      [&] { Op->ChangeVolumetricDistributionLackenby(Asked, 50, 20, 50, {tcDisplacement}); },
      [&] { Op->ChangeVolumetricDistributionMcNaull(Asked, 50, 20, 50); }};
  for (const auto& Change : Changes) {
    try {
      Change();
      ADD_FAILURE() << "not refused";
    } catch (const Exception& E) {
      const std::string Text = E.what();
      ASSERT_EQ(0u, Text.find(Start)) << Text;
      EXPECT_EQ(" up to its top", Text.substr(Text.size() - 14)) << Text;
      EXPECT_NEAR(std::stod(Text.substr(Start.size())), Whole, 1e-3 * Whole) << Text;
    }
    EXPECT_EQ(Op->States().Count(), 1);
    EXPECT_EQ(Op->CurrentStateIndex(), 0);
  }
  EXPECT_TRUE(Headless.Messages.empty());
}

// Above the top alone is no reason to refuse: a hull floating near its top (at 9.5 of 10, its Cp
// about 0.7) can be filled out beyond what it displaces whole, and the variation meets the target.
TEST_F(HullTransformationDocument, AHullNearItsTopCanBeFilledOutBeyondItsWholeDisplacement) {
  TGeoPList* High = AddHull(FineEndedHull(100, 40, 60), "High");
  High->SetDesignDraught(9.5);
  auto* Near = Start();
  const double Displacement = Near->CurrentState()->Displacement();
  ASSERT_GT(1.2 * Displacement, 10 / 9.5 * Displacement);
  Near->ChangeVolumetricDistributionLackenby(1.2 * Displacement, 50, 20, 50, {tcDisplacement});
  ASSERT_EQ(Near->States().Count(), 2);
  EXPECT_NEAR(MeasuredDisplacement(SectionsOf(*Near->CurrentState())) * 9.5 / HullDraught, 1.2 * Displacement,
              2e-3 * Displacement);
}

TEST_F(HullTransformationDocument, TheSectionAreaChartShowsTheParentAloneWithItsMarkers) {
  AddHull(FineEndedHull(100, 40, 60));
  std::vector<std::pair<std::string, TColor>> Plotted;
  std::vector<std::string> Listed;
  HullTransformationAnalysisHooks().PlotSectionArea = [&](const TSectionsSummary& S, const std::string& Name,
                                                          TColor Color, TZtGraphModel& Graph) {
    Plotted.emplace_back(Name, Color);
    TZtSeries* Series = Graph.Series().Add(Name);
    for (int I = 0; I < S.Count(); ++I) Series->Add(S.GetSection(I)->X, S.GetSection(I)->Area);
  };
  HullTransformationAnalysisHooks().ListHydrostatics = [&](const THydrostaticsSummary&, const std::string& Name,
                                                           TZtParameterGridModel&) { Listed.push_back(Name); };
  auto* Op = Start();
  TZtGraphModel Graph;
  Op->UpdateSectionAreaCurve(Graph);
  EXPECT_EQ(Plotted, (std::vector<std::pair<std::string, TColor>>{{"Parent Hull", clBlack}}));
  EXPECT_FALSE(Graph.ShowLegend());
  const std::vector<TSectionAreaMarker> Markers = Op->SectionAreaMarkers();
  ASSERT_EQ(Markers.size(), 4u);
  const char* Labels[] = {"AP", "PMBA", "PMBF", "FP"};
  const double Xs[] = {0, 40, 60, 100};
  for (int I = 0; I < 4; ++I) {
    EXPECT_EQ(Markers[I].Label, Labels[I]);
    EXPECT_NEAR(Markers[I].X, Xs[I], 1e-6);
  }
  TZtParameterGridModel Grid;
  Op->UpdateHydrostaticParameters(Grid);
  EXPECT_EQ(Listed, std::vector<std::string>{"Parent Hull"});
  EXPECT_FALSE(Grid.HasOption(goShowColumnHeaders));
  Plotted.clear();
  Listed.clear();
  Op->ChangeBMax(12);
  Op->UpdateSectionAreaCurve(Graph);
  EXPECT_EQ(Plotted, (std::vector<std::pair<std::string, TColor>>{{"Parent Hull", clBlack},
                                                                   {"Derived Hull", TColor(0xFF0000)}}));
  EXPECT_TRUE(Graph.ShowLegend());
  EXPECT_TRUE(Op->SectionAreaMarkers().empty());
  Op->UpdateHydrostaticParameters(Grid);
  EXPECT_EQ(Listed, (std::vector<std::string>{"Parent Hull", "Derived Hull"}));
  EXPECT_TRUE(Grid.HasOption(goShowColumnHeaders));
  HullTransformationAnalysisHooks() = {};
}

// With nothing else drawn, the parent shows its key positions as transverse planes at the
// perpendiculars and the body ends (the midship alone without a body); a derived state does not.
TEST_F(HullTransformationDocument, TheParentShowsItsKeyPositions) {
  struct TCase {
    const char* Name;
    double Length, BodyAft, BodyFwd;
    std::set<double> Positions;
  };
  for (const TCase& C : {TCase{"body", 100, 40, 60, {0, 40, 60, 100}}, TCase{"no body", 80, 35, 35, {0, 35, 80}}}) {
    SCOPED_TRACE(C.Name);
    Doc.Clear();
    AddHull(FineEndedHull(C.Length, C.BodyAft, C.BodyFwd));
    auto* Op = Start();
    Op->SetDerivedDrawState({});
    auto PlanesDrawn = [&] {
      View.Recorded.Items.clear();
      Op->Draw();
      std::set<double> Xs;
      for (const auto& Item : View.Recorded.Items)
        for (const TMVector& P : Item.Points) Xs.insert(std::round(P.X * 1000) / 1000);
      return Xs;
    };
    EXPECT_EQ(PlanesDrawn(), C.Positions);
    Op->ChangeBMax(12);
    Op->SetDerivedDrawState({});
    EXPECT_TRUE(PlanesDrawn().empty());
    View.SetEditorInterface(nullptr);
    Doc.FreeEditors();
  }
}

TEST_F(HullTransformationDocument, APickedPointSetsAPositionOnlyOnTheHull) {
  TGeoPList* Hull = AddHull(FineEndedHull(100, 40, 60));
  TGeoPList* Other = AddHull(FineEndedHull(80, 35, 35), "Other");
  Other->SetSelected(false);
  auto* Op = Start();
  Op->PositionPicked(1, {38, 0, 0}, Other);
  EXPECT_NEAR(Op->XPMBAft(), 40, 1e-6);
  Op->PositionPicked(1, {38, 0, 0}, Hull);
  EXPECT_NEAR(Op->XPMBAft(), 38, 1e-9);
  Op->PickPosition(3);
  EXPECT_EQ(Op->Mode(), smDigitise);
}

} // namespace
} // namespace hulvane
