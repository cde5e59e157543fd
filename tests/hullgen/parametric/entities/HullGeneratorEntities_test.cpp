// The yacht and ship hull generator entities in a document: script members, generation on the
// first drawing, the block and its reload, conversions with their undo step, explode, and the
// generated net measured against the dimensions asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoMesh.h"
#include "entities/surfaces/SurfaceEntities.h"
#include "foundation/PlatformServices.h"
#include "foundation/TestSupport.h"
#include "hullgen/parametric/entities/GeoCaldrin.h"
#include "hullgen/parametric/entities/GeoMarlune.h"
#include "hullgen/parametric/entities/HullGeneratorEntities.h"
#include "../MarluneFixtures.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/BSplineSurface.h"
#include "model/GeometryMenu.h"
#include "model/document/GeometryInterface.h"
#include "model/document/UndoManager.h"
#include "script/Parser.h"

namespace hulvane {
namespace hull_generator_entity_tests {

using namespace hullgenerator;

// Drives the two hull generator entities through script lines and direct calls, then checks what a
// user would see: edit state, console lines, saved block, undo steps and the net itself. SetUp
// registers the entity classes first, and each test gets its own empty document and console
// capture. An entity starts in esPreview, reaches esMesh once a generation succeeds, and falls
// back when a parameter changes or a generation throws; many checks turn on that state. Tests that
// need a hull left ungenerated switch interactive update off with the setter before touching
// parameters.
class HullGeneratorEntities : public ::testing::Test {
protected:
  void SetUp() override {
    // SetUp runs before each test in the same process, so the three registration calls are
    // repeated and have to tolerate classes that are already registered.
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
    RegisterHullGeneratorEntityClasses();
  }

  // The document takes ownership and the caller gets a plain pointer, good until the entity is
  // deleted or replaced. After an Undo the tests look the entity up by name again instead of going
  // on with this pointer.
  template <class T>
  T* Add(const std::string& AName) {
    auto E = std::make_unique<T>();
    E->SetName(AName);
    return static_cast<T*>(Doc.Add(std::move(E)));
  }

  // The command's result as text, or "Error" when it failed.
  std::string Run(const std::string& ALine) {
    // A line can fail in two ways, by throwing or by ending with its error flag set or
    // unprocessed, and both become "Error". A command that succeeds without a result gives an
    // empty string, so comparing against "Error" is the test for success. String results keep
    // their quotes, as in "\"LOA\"".
    TCommandInstance Command;
    Command.Parse(ALine);
    try {
      Doc.ExecuteCommand(Command);
    } catch (const std::exception&) {
      // The script runner reports it as the line's error.
      return "Error";
    }
    if (Command.HasError() || !Command.Processed()) return "Error";
    return Command.Result() ? Command.Result()->StringValue() : "";
  }

  static std::string Block(TGeometry& E) {
    std::ostringstream S;
    E.Save(S);
    return S.str();
  }

  // The entity of that block read into a fresh entity of the same class, in a list.
  template <class T>
  T* Reload(TGeometry& E, TGeometryList& AList) {
    // The block's first line is cut off, since T already fixes the class and Load is given what
    // follows it. The entity joins the list before it loads, and the list owns it, so the list
    // must outlive the returned pointer.
    std::string Text = Block(E);
    std::istringstream In(Text.substr(Text.find('\n') + 1));
    auto Copy = std::make_unique<T>();
    auto* Added = static_cast<T*>(AList.Add(std::move(Copy)));
    Added->Load(In);
    return Added;
  }

  // The sizes are asserted first, so that the loops never index B beyond its own net. A failed
  // ASSERT leaves just this helper; the calling test runs on. Points are compared within 1e-3 and
  // not exactly, because one of the nets has been through the text block.
  static void ExpectSameNet(const TBSplineSurface& A, const TBSplineSurface& B) {
    ASSERT_EQ(A.NumU(), B.NumU());
    ASSERT_EQ(A.NumV(), B.NumV());
    for (int U = 0; U < A.NumU(); ++U)
      for (int V = 0; V < A.NumV(); ++V) {
        const TRPoint &P = A.PointAt(U, V), &Q = B.PointAt(U, V);
        EXPECT_NEAR(P.X, Q.X, 1e-3);
        EXPECT_NEAR(P.Y, Q.Y, 1e-3);
        EXPECT_NEAR(P.Z, Q.Z, 1e-3);
      }
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> Result;
    for (int I = 0; I < Doc.Count(); ++I) Result.push_back(Doc.GetObject(I)->GetName());
    return Result;
  }

  // Declared before Doc and therefore destroyed after it, as members go in reverse order.
  TConsoleLines Console;
  TGeometryInterface Doc;
};

// --- creation

TEST_F(HullGeneratorEntities, TheCreateCommandsAddNamedSelectedHulls) {
  // Two names per command show that the numbering is kept per class: with Marlune1 and Marlune2
  // still in the document, the first ship is Caldrin1 and not Caldrin3.
  struct TCase {
    const char* Command;
    const char* Names[2];
    int Icon;
  };
  for (const TCase& Case : {TCase{"cmdCreateTGeoMarlune", {"Marlune1", "Marlune2"}, 51},
                            TCase{"cmdCreateTGeoCaldrin", {"Caldrin1", "Caldrin2"}, 52}}) {
    SCOPED_TRACE(Case.Command);
    for (const char* Name : Case.Names) {
      ASSERT_NE(Run(Case.Command), "Error");
      // A created entity is appended, so the newest one is at Count() - 1.
      auto* E = dynamic_cast<TGeoHullGenerator*>(Doc.GetObject(Doc.Count() - 1));
      ASSERT_NE(E, nullptr);
      EXPECT_EQ(E->GetName(), Name);
      EXPECT_TRUE(E->Selected());
      EXPECT_EQ(E->EditState(), esMesh) << "the list brought up to date for the view generates it";
      EXPECT_EQ(E->GeometryClass().IconIndex(), Case.Icon);
    }
  }
}

// --- script members

TEST_F(HullGeneratorEntities, MarluneParametersAnswerByIndexAndName) {
  TGeoMarlune* M = Add<TGeoMarlune>("M");
  // Nineteen parameters mean indexes 0 to 18, so 19 and -1 both have to fail, for the item itself
  // as well as for its members.
  EXPECT_EQ(Run("M.Parameters.Count"), "19");
  EXPECT_EQ(Run("M.Parameters[0].Name"), "\"LOA\"");
  EXPECT_EQ(Run("M.Parameters[0].Description"), "\"Length Overall\"");
  EXPECT_EQ(Run("M.Parameters[19]"), "Error") << "one past the last index";
  EXPECT_EQ(Run("M.Parameters[19].Name"), "Error");
  EXPECT_EQ(Run("M.Parameters[-1]"), "Error");
  EXPECT_EQ(M->EditState(), esPreview) << "reading changes nothing";
  // The result is not looked at here; the two checks below show that index 1 and the name LWL
  // reach the same value.
  Run("M.Parameters[1] = 9.5");
  EXPECT_DOUBLE_EQ(M->Yacht().Lwl(), 9.5);
  // The answer is text, so it is turned back into a number instead of being matched against one
  // particular formatting of 9.5.
  EXPECT_NEAR(std::stod(Run("M.LWL")), 9.5, 1e-12);
}

TEST_F(HullGeneratorEntities, AParameterAssignmentGeneratesOnlyWithInteractiveUpdate) {
  TGeoMarlune* M = Add<TGeoMarlune>("M");
  ASSERT_TRUE(M->InteractiveUpdate());
  ASSERT_NE(Run("M.LOA = 13"), "Error");
  EXPECT_DOUBLE_EQ(M->Yacht().Loa(), 13);
  EXPECT_EQ(M->EditState(), esMesh);
  EXPECT_TRUE(M->Yacht().Updated());
  // The net has 42 points for this hull, and the surface is divided into nine segments for each
  // row in the U direction, so USegments follows NumU and is not a fixed number.
  EXPECT_EQ(M->Yacht().NumU() * M->Yacht().NumV(), 42);
  EXPECT_EQ(M->Yacht().USegments(), 9 * M->Yacht().NumU());

  // With interactive update off the assignment still stores the value, but the finished mesh no
  // longer counts: the state drops to esPreview and stays there until Generate is called.
  M->SetInteractiveUpdate(false);
  ASSERT_NE(Run("M.LOA = 12.5"), "Error");
  EXPECT_EQ(M->EditState(), esPreview);
  EXPECT_FALSE(M->Yacht().Updated());
  ASSERT_NE(Run("M.Generate"), "Error");
  EXPECT_EQ(M->EditState(), esMesh);
}

// A hull whose parameters changed without interactive update is not the hull its net holds: it is
// measured only once generated again (the widened ship answered the narrower net's volume and
// breadth), at its own draught and at any other waterplane alike.
TEST_F(HullGeneratorEntities, AHullNotGeneratedForItsParametersIsNotMeasured) {
  TGeoCaldrin* C = Add<TGeoCaldrin>("Ship");
  C->SetInteractiveUpdate(false);
  // Interactive update is off, so nothing generates by itself; this explicit Calc makes the net
  // that the widened ship must later not be measured from.
  C->Calc();
  const double Narrow = C->GetHydrostatics().Volume;
  ASSERT_GT(Narrow, 0);
  ASSERT_NE(Run("Ship.Beam = 40"), "Error");
  ASSERT_EQ(C->EditState(), esPreview);
  // Runs one measurement and expects it to throw with the entity's own name in the message. An
  // answer is recorded as a failure and the remaining measurements are still tried; an exception
  // of another type leaves the helper and fails the test.
  const auto ExpectNotGenerated = [](const std::function<void()>& AMeasure, const char* AWhat) {
    try {
      AMeasure();
      ADD_FAILURE() << AWhat << " answered";
    } catch (const Exception& E) {
      EXPECT_EQ("Ship was not generated", std::string(E.what())) << AWhat;
    }
  };
  ExpectNotGenerated([&] { C->GetHydrostatics(); }, "the hydrostatics");
  ExpectNotGenerated([&] { C->GetSectionArea(); }, "the section areas");
  ExpectNotGenerated([&] { C->GetCalculationSections(); }, "the calculation sections");
  ExpectNotGenerated([&] { C->EvaluateHydrostatics(WaterplaneAtDraught(5)); }, "the hydrostatics at 5 m");
  ExpectNotGenerated([&] { C->EvaluateSectionArea(WaterplaneAtDraught(5)); }, "the section areas at 5 m");
  EXPECT_EQ(Run("Ship.Hydrostatics.Volume"), "Error");

  // Generated again, it is the wider hull.
  C->Calc();
  // The leftover net would give a ratio of exactly 1 here, so the loose bound of 1.5 is enough to
  // tell a new generation from the old one.
  EXPECT_GT(C->GetHydrostatics().Volume, 1.5 * Narrow);
}

TEST_F(HullGeneratorEntities, SwitchingInteractiveUpdateOffStillGeneratesOnce) {
  for (bool Yacht : {true, false}) {
    SCOPED_TRACE(Yacht ? "Marlune" : "Caldrin");
    // Both branches are cast to the base class because the conditional operator needs one common
    // pointer type.
    TGeoHullGenerator* E = Yacht ? static_cast<TGeoHullGenerator*>(Add<TGeoMarlune>("E"))
                                 : static_cast<TGeoHullGenerator*>(Add<TGeoCaldrin>("E"));
    ASSERT_EQ(E->EditState(), esPreview);
    // The script assignment generates the hull although it switches the updating off. The setter
    // SetInteractiveUpdate(false) does not, which is why other tests use it to get a hull that
    // stays in esPreview.
    ASSERT_NE(Run("E.InteractiveUpdate = FALSE"), "Error");
    EXPECT_FALSE(E->InteractiveUpdate());
    EXPECT_EQ(E->EditState(), esMesh);
    EXPECT_EQ(Run("E.InteractiveUpdate"), "FALSE");
    // The name E is used again in the next pass, so this entity must go first, or a script line
    // naming E could reach the wrong hull.
    Doc.Delete(E);
  }
}

TEST_F(HullGeneratorEntities, CaldrinBulbRebuildsTheParameterListAndRegenerates) {
  TGeoCaldrin* C = Add<TGeoCaldrin>("C");
  EXPECT_EQ(Run("C.Parameters[0].Name"), "\"LBP\"");
  // The bulb adds one parameter, from 25 to 26. Index 30 lies outside both lists, so its failure
  // does not depend on the bulb.
  EXPECT_EQ(Run("C.Parameters.Count"), "25");
  EXPECT_EQ(Run("C.Parameters[30]"), "Error");
  EXPECT_EQ(Run("C.Bulb"), "FALSE");
  ASSERT_NE(Run("C.Bulb = TRUE"), "Error");
  EXPECT_EQ(Run("C.Parameters.Count"), "26");
  EXPECT_EQ(Run("C.Bulb"), "TRUE");
  EXPECT_EQ(C->EditState(), esMesh);
  EXPECT_TRUE(C->Ship().HasBulb());
  // The same value again only answers.
  const std::string Before = Block(*C);
  ASSERT_NE(Run("C.Bulb = TRUE"), "Error");
  EXPECT_EQ(Block(*C), Before);
}

TEST_F(HullGeneratorEntities, CaldrinParameterThatLeavesNoRoomFailsItsLine) {
  TGeoCaldrin* C = Add<TGeoCaldrin>("C");
  // Interactive update is off, so that the error below comes from the assignment itself and not
  // from a generation started by it.
  C->SetInteractiveUpdate(false);
  // A long stern overhang and the parallel body shrunk to midships: the run's columns reach past
  // the start of the entrance.
  ASSERT_NE(Run("C.SternOverhang = 40"), "Error");
  ASSERT_NE(Run("C.PMBA = 50"), "Error");
  // The values fail together and not one by one: the first two lines are accepted, and the third,
  // which completes the combination, is the one that reports the error.
  EXPECT_EQ(Run("C.PMBF = 50"), "Error");
  EXPECT_EQ(C->EditState(), esPreview);
  EXPECT_EQ(Run("C.Generate"), "Error") << "the generation meets the same failure";
  EXPECT_EQ(C->EditState(), esPreview);
}

// A generated ship whose next generation throws part-way is no longer the hull of its parameters:
// it is not measured from the net of the generation before (which answered the old volume).
TEST_F(HullGeneratorEntities, AGenerationThatFailsLeavesTheHullNotGenerated) {
  TGeoCaldrin* C = Add<TGeoCaldrin>("C");
  C->Calc();
  ASSERT_EQ(C->EditState(), esMesh);
  ASSERT_GT(C->GetHydrostatics().Volume, 0);
  // Gives SternOverhang 40 and the other two 50, the combination that leaves no room. Set this way
  // the values are taken without a throw, and the failure appears in the Calc below.
  for (const char* Name : {"SternOverhang", "PMBA", "PMBF"})
    C->SetGeneratorParameter(Name, TParameterValue{std::string(Name) == "SternOverhang" ? 40.0 : 50.0});
  EXPECT_THROW(C->Calc(), Exception);
  // The state must drop even though the earlier net may still be held, because the measuring calls
  // refuse a hull by this state and not by whether a net exists.
  EXPECT_EQ(C->EditState(), esPreview);
  try {
    C->GetHydrostatics();
    ADD_FAILURE() << "the hull that failed answered";
  } catch (const Exception& E) {
    EXPECT_EQ("C was not generated", std::string(E.what()));
  }
  EXPECT_EQ(Run("C.Hydrostatics.Volume"), "Error");
}

TEST_F(HullGeneratorEntities, APanelEditNamesTheParameterByCaptionAndIsOneUndoStep) {
  struct TCase {
    const char* Name;
    bool Yacht;
    const char* Caption;
    double Value;
  };
  for (const TCase& Case : {TCase{"yacht", true, "Length Overall", 13}, TCase{"ship", false, "Length BP", 120}}) {
    SCOPED_TRACE(Case.Name);
    TGeoHullGenerator* E = Case.Yacht ? static_cast<TGeoHullGenerator*>(Add<TGeoMarlune>("E"))
                                      : static_cast<TGeoHullGenerator*>(Add<TGeoCaldrin>("E"));
    E->SetInteractiveUpdate(false);
    // Clearing the history after the set-up means that whatever can be undone below came from the
    // edit. One Undo that leaves CanUndo false then proves the edit was exactly one step.
    Doc.UndoManager()->Clear();
    E->EditParameter(Case.Caption, TParameterValue{Case.Value});
    const double Got = Case.Yacht ? static_cast<TGeoMarlune*>(E)->Yacht().Loa() : static_cast<TGeoCaldrin*>(E)->Ship().Lbp();
    EXPECT_DOUBLE_EQ(Got, Case.Value);
    EXPECT_EQ(E->EditState(), esPreview);
    ASSERT_TRUE(Doc.CanUndo());
    Doc.Undo();
    EXPECT_FALSE(Doc.CanUndo());
    // Fetched by name, since the undo may have put another object in place of the one E points to.
    auto* Back = dynamic_cast<TGeoHullGenerator*>(Doc.GetObjectByName("E"));
    ASSERT_NE(Back, nullptr);
    const double Before =
        Case.Yacht ? static_cast<TGeoMarlune*>(Back)->Yacht().Loa() : static_cast<TGeoCaldrin*>(Back)->Ship().Lbp();
    EXPECT_NE(Before, Case.Value);
    Doc.Delete(Back);
  }
}

// --- generation on the drawing road

TEST_F(HullGeneratorEntities, ANewInteractiveEntityGeneratesInItsUpdateBeforeDrawing) {
  for (bool Yacht : {true, false}) {
    SCOPED_TRACE(Yacht ? "Marlune" : "Caldrin");
    // Lines from the previous pass are dropped, so a message found below was written for this
    // hull.
    Console.Lines.clear();
    TGeoHullGenerator* E = Yacht ? static_cast<TGeoHullGenerator*>(Add<TGeoMarlune>("E"))
                                 : static_cast<TGeoHullGenerator*>(Add<TGeoCaldrin>("E"));
    ASSERT_EQ(E->EditState(), esPreview);
    // No Calc and no script line here: Update alone has to notice that the interactive entity is
    // still in esPreview and generate it.
    E->Update(false);
    EXPECT_EQ(E->EditState(), esMesh);
    if (!Yacht) {
      EXPECT_TRUE(std::find(Console.Lines.begin(), Console.Lines.end(), "\u00AB\u00AB Hull Complete \u00BB\u00BB") !=
                  Console.Lines.end());
      EXPECT_TRUE(std::find(Console.Lines.begin(), Console.Lines.end(), "Creating Curves") != Console.Lines.end());
    }
    // The surface has the generator's draught as its design draught.
    ASSERT_TRUE(E->GetHasDesignDraught());
    const double T = Yacht ? static_cast<TGeoMarlune*>(E)->Yacht().Tc() : static_cast<TGeoCaldrin*>(E)->Ship().Draught();
    EXPECT_NEAR(E->GetDesignDraught(), T, 1e-9);
    Doc.Delete(E);
  }
}

TEST_F(HullGeneratorEntities, AFailedGenerationOnTheDrawingRoadIsReportedOnceAndNotRetried) {
  TGeoCaldrin* C = Add<TGeoCaldrin>("C");
  // Kept off while the values go in, so that no generation is tried before the one being counted.
  // It is turned on again once the generator already holds its curves error.
  C->SetInteractiveUpdate(false);
  for (const char* Name : {"SternOverhang", "PMBA", "PMBF"})
    C->SetGeneratorParameter(Name, TParameterValue{std::string(Name) == "SternOverhang" ? 40.0 : 50.0});
  ASSERT_FALSE(C->Ship().CurvesError().empty());
  C->SetInteractiveUpdate(true);
  // A geometry change followed by Update stands for a repaint. The same pair is repeated below
  // without any parameter change, which must not start another attempt.
  C->GeometryChange(false);
  C->Update(false);
  EXPECT_EQ(C->EditState(), esPreview);
  const auto Errors = [&] {
    // rfind with position 0 can match only at the start of the line, so a line that merely
    // contains "Error: " further on is not counted.
    return std::count_if(Console.Lines.begin(), Console.Lines.end(),
                         [](const std::string& L) { return L.rfind("Error: ", 0) == 0; });
  };
  EXPECT_EQ(Errors(), 1);
  C->GeometryChange(false);
  C->Update(false);
  EXPECT_EQ(Errors(), 1) << "a repaint does not retry the failed generation";
}

// --- the block

TEST_F(HullGeneratorEntities, GeneratedEntitiesReloadWithTheSameNetWithoutRegenerating) {
  for (bool Yacht : {true, false}) {
    SCOPED_TRACE(Yacht ? "Marlune" : "Caldrin");
    TGeoHullGenerator* E = Yacht ? static_cast<TGeoHullGenerator*>(Add<TGeoMarlune>("E"))
                                 : static_cast<TGeoHullGenerator*>(Add<TGeoCaldrin>("E"));
    // A colour set on purpose, so that the comparison after the reload is not met by whatever a
    // new entity starts with.
    E->SetColor(clRed);
    // Through the script, as a user's run makes it.
    ASSERT_NE(Run(Yacht ? "E.LWL = 9.5" : "E.Bulb = TRUE"), "Error");
    ASSERT_NE(Run("E.Generate"), "Error");
    // A second document lets the copy keep the name E beside the original. It also owns the copy,
    // so only the original has to be deleted at the end of the pass.
    TGeometryInterface Other;
    TGeoHullGenerator* Back = Yacht ? static_cast<TGeoHullGenerator*>(Reload<TGeoMarlune>(*E, Other))
                                    : static_cast<TGeoHullGenerator*>(Reload<TGeoCaldrin>(*E, Other));
    // Checked straight after the load, with no Calc or Update in between, so the mesh state must
    // come from the block.
    EXPECT_EQ(Back->EditState(), esMesh);
    EXPECT_EQ(Back->GetName(), "E");
    EXPECT_EQ(Back->Color(), clRed);
    ExpectSameNet(*static_cast<TBSplineSurface*>(E->GetData()), *static_cast<TBSplineSurface*>(Back->GetData()));
    EXPECT_TRUE(Back->DrawGenerationCurves()) << "written because it was on";
    EXPECT_NEAR(Back->GetDesignDraught(), E->GetDesignDraught(), 1e-3);
    // The reopened hull calculates as the generated one did.
    const THydrostaticsSummary Before = E->GetHydrostatics(), After = Back->GetHydrostatics();
    // The volume is compared relative to its size, as yacht and ship differ widely, while the
    // centre is a position and gets an absolute tolerance.
    EXPECT_NEAR(After.Volume, Before.Volume, 1e-5 * Before.Volume);
    EXPECT_NEAR(After.X, Before.X, 1e-4);
    Doc.Delete(E);
  }
}

TEST_F(HullGeneratorEntities, BlockKeysOfTheGenerationCurves) {
  struct TCase {
    const char* Name;
    bool Yacht;
    bool Generated;
    bool DrawCurves;
    const char* Key; // the line expected in the block, or nullptr when none
  };
  const TCase Cases[] = {
      {"yacht before generation", true, false, true, "DrawGenerationCurves=TRUE"},
      {"yacht generated, curves off", true, true, false, nullptr},
      {"ship before generation", false, false, true, "DrawBoundaries=TRUE"},
      {"ship generated, curves off", false, true, false, nullptr},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TGeoHullGenerator* E = Case.Yacht ? static_cast<TGeoHullGenerator*>(Add<TGeoMarlune>("E"))
                                      : static_cast<TGeoHullGenerator*>(Add<TGeoCaldrin>("E"));
    E->SetInteractiveUpdate(false);
    if (Case.Generated) E->Calc();
    E->SetDrawGenerationCurves(Case.DrawCurves);
    const std::string Text = Block(*E);
    // Each key must be present exactly when the expected line begins with it. For the yacht before
    // generation that means DrawGenerationCurves= is found and DrawBoundaries= is not; for the
    // ship it is the other way round; with nullptr neither may appear.
    for (const char* Key : {"DrawGenerationCurves=", "DrawBoundaries="})
      EXPECT_EQ(Text.find(Key) != std::string::npos, Case.Key != nullptr && std::string(Case.Key).rfind(Key, 0) == 0)
          << Key;
    TGeometryInterface Other;
    TGeoHullGenerator* Back = Case.Yacht ? static_cast<TGeoHullGenerator*>(Reload<TGeoMarlune>(*E, Other))
                                         : static_cast<TGeoHullGenerator*>(Reload<TGeoCaldrin>(*E, Other));
    // For the cases with the curves off no key was written, so this also shows that a block
    // without the key loads as off.
    EXPECT_EQ(Back->DrawGenerationCurves(), Case.DrawCurves);
    EXPECT_EQ(Back->EditState(), Case.Generated ? esMesh : esPreview);
    Doc.Delete(E);
  }
}

TEST_F(HullGeneratorEntities, TheYachtReadsTheEarlierKeyOfItsGenerationCurves) {
  TGeoMarlune* M = Add<TGeoMarlune>("M");
  std::string Text = Block(*M);
  Text = Text.substr(Text.find('\n') + 1);
  const size_t At = Text.find("DrawGenerationCurves=TRUE");
  // Asserted before the replacement, because std::string::replace throws when the position is
  // npos.
  ASSERT_NE(At, std::string::npos);
  // Swaps the key's name alone and leaves =TRUE in place, which gives the line an earlier block
  // would hold.
  Text.replace(At, std::string("DrawGenerationCurves").size(), "DrawBoundaries");
  TGeometryInterface Other;
  auto* Back = static_cast<TGeoMarlune*>(Other.Add(std::make_unique<TGeoMarlune>()));
  std::istringstream In(Text);
  Back->Load(In);
  EXPECT_TRUE(Back->DrawGenerationCurves());
}

// --- the yacht project import

TEST_F(HullGeneratorEntities, AProjectFileChosenInTheOpenDialogSetsTheYachtInOneUndoStep) {
  const std::filesystem::path File = std::filesystem::temp_directory_path() / "hull_generator_import_test.mlp";
  {
    // Opened in binary so that the "\r\n" endings reach the disk unchanged on each platform. The
    // enclosing braces close the stream, so the file is complete before the import reads it.
    std::ofstream Out(File, std::ios::binary);
    // By position: length overall, waterline length, ... (only the values count).
    for (const char* Line : {"Loa=13", "Lwl=10.5", "BMax=3.4", "Bwl=3.3", "BTransom=2", "Draught=0.6", "Overhang=0.9",
                             "FreeBow=1.5", "FreeMid=1.35", "FreeAft=1.3", "BowCurvature=0", "Forefoot=0.2",
                             "TransomAngle=30", "Cp=0.57", "Cm=0.752", "Cwp=0.73", "Lcf=55", "Lcb=53", "Flare=0"})
      Out << Line << "\r\n";
  }
  // The queue of file names answers the open dialog and belongs to an object shared beyond this
  // test, hence the clearing at the end.
  THeadlessPlatformServices& Platform = HeadlessPlatformServices();
  for (bool Interactive : {false, true}) {
    SCOPED_TRACE(Interactive ? "interactive" : "not interactive");
    TGeoMarlune* M = Add<TGeoMarlune>("M");
    M->SetInteractiveUpdate(Interactive);
    Doc.UndoManager()->Clear();
    // An empty name plays the cancelled dialog: the import returns false and must leave no undo
    // step behind.
    Platform.QueuedFileNames = {""};
    EXPECT_FALSE(M->ImportMarluneProject()) << "cancelled";
    EXPECT_FALSE(Doc.CanUndo());
    Platform.QueuedFileNames = {File.string()};
    ASSERT_TRUE(M->ImportMarluneProject());
    EXPECT_DOUBLE_EQ(M->Yacht().Loa(), 13);
    EXPECT_DOUBLE_EQ(M->Yacht().Lwl(), 10.5);
    EXPECT_EQ(M->EditState(), Interactive ? esMesh : esPreview);
    ASSERT_TRUE(Doc.CanUndo());
    Doc.Undo();
    EXPECT_FALSE(Doc.CanUndo()) << "one step";
    auto* Back = dynamic_cast<TGeoMarlune*>(Doc.GetObjectByName("M"));
    ASSERT_NE(Back, nullptr);
    // 12 is the length the yacht had before the import, so the undo brings back the parameters and
    // not just the drawing.
    EXPECT_DOUBLE_EQ(Back->Yacht().Loa(), 12);
    Doc.Delete(Back);
  }
  Platform.QueuedFileNames.clear();
  std::filesystem::remove(File);
}

// --- conversions and explode

TEST_F(HullGeneratorEntities, ConversionsKeepNameAndColourInOneUndoStep) {
  struct TCase {
    const char* Name;
    bool Yacht;
    bool AsMesh;
  };
  for (const TCase& Case : {TCase{"yacht to B-spline surface", true, false}, TCase{"yacht to mesh", true, true},
                            TCase{"ship to B-spline surface", false, false}, TCase{"ship to mesh", false, true}}) {
    SCOPED_TRACE(Case.Name);
    // Each case has its own document, which makes the counts exact: one entity before the
    // conversion, one after it and one after the undo.
    TGeometryInterface D;
    std::unique_ptr<TGeoHullGenerator> Made;
    if (Case.Yacht)
      Made = std::make_unique<TGeoMarlune>();
    else
      Made = std::make_unique<TGeoCaldrin>();
    Made->SetName("Hull");
    auto* E = static_cast<TGeoHullGenerator*>(D.Add(std::move(Made)));
    E->SetColor(clBlue);
    E->Calc();
    // Read before the conversion, because E is replaced in the document and must not be used
    // afterwards.
    const int NumU = static_cast<TBSplineSurface*>(E->GetData())->NumU();
    D.UndoManager()->Clear();
    Case.AsMesh ? E->ConvertToMesh() : E->ConvertToBSplineSurface();
    ASSERT_EQ(D.Count(), 1);
    TGeometry* New = D.GetObject(0);
    EXPECT_EQ(New->GetName(), "Hull");
    EXPECT_EQ(New->Color(), clBlue);
    if (Case.AsMesh)
      EXPECT_NE(dynamic_cast<TGeoMesh*>(New), nullptr);
    else
      EXPECT_NE(dynamic_cast<TGeoBSurf*>(New), nullptr);
    // The same cast serves both results. The mesh, too, has as many rows as the generator's net,
    // not the finer division used for drawing.
    EXPECT_EQ(static_cast<TMesh*>(New->GetData())->NumU(), NumU);
    ASSERT_TRUE(D.CanUndo());
    D.Undo();
    EXPECT_FALSE(D.CanUndo()) << "one undo step";
    ASSERT_EQ(D.Count(), 1);
    EXPECT_NE(dynamic_cast<TGeoHullGenerator*>(D.GetObject(0)), nullptr);
  }
}

TEST_F(HullGeneratorEntities, AnUngeneratedHullRefusesConversion) {
  TGeoCaldrin* C = Add<TGeoCaldrin>("C");
  C->SetInteractiveUpdate(false);
  // The refusal has to come before anything is replaced; the count below shows the hull still in
  // the document.
  EXPECT_ANY_THROW(C->ConvertToMesh());
  EXPECT_EQ(Doc.Count(), 1);
}

TEST_F(HullGeneratorEntities, ExplodingTheYachtGivesItsTwentyEightCurvesInOrder) {
  TGeoMarlune* M = Add<TGeoMarlune>("M");
  M->Calc();
  M->ExplodeGenerationCurves();
  const std::vector<std::string> Got = Names();
  // Seven named curves and the sections 0 to 20 make 7 + 21 = 28. The yacht is not among them, so
  // exploding replaces the entity instead of adding to it.
  ASSERT_EQ(Got.size(), 28u);
  const std::vector<std::string> First = {"Marlune.Sheerline", "Marlune.Profile",   "Marlune.Waterline",
                                          "Marlune.DiagonalA", "Marlune.DiagonalB", "Marlune.DiagonalC",
                                          "Marlune.Transom",   "Marlune.Section(0)"};
  EXPECT_EQ(std::vector<std::string>(Got.begin(), Got.begin() + 8), First);
  EXPECT_EQ(Got.back(), "Marlune.Section(20)");
  for (int I = 0; I < Doc.Count(); ++I) EXPECT_NE(dynamic_cast<TGeoBSpline*>(Doc.GetObject(I)), nullptr) << I;
}

TEST_F(HullGeneratorEntities, ExplodingTheShipGivesItsCurvesBlendersAndSurface) {
  TGeoCaldrin* C = Add<TGeoCaldrin>("C");
  C->Calc();
  // Taken before the explode, which removes C from the document.
  const int Bls = C->Ship().BlendingSplines().Count();
  ASSERT_EQ(C->Ship().BowBlenders().Count(), 11);
  ASSERT_EQ(C->Ship().AftBlenders().Count(), 9);
  C->ExplodeGenerationCurves();
  const std::vector<std::string> Got = Names();
  // The order gives the positions used below: 17 named curves at 0 to 16, eleven bow blenders at
  // 17 to 27, nine aft blenders from 28, then the blending splines and the surface last.
  ASSERT_EQ(static_cast<int>(Got.size()), 17 + 11 + 9 + Bls + 1);
  EXPECT_EQ(Got.front(), "Caldrin.iXParamL");
  EXPECT_EQ(Got[12], "Caldrin.AftFullNess") << "kept although the generator leaves it empty";
  EXPECT_EQ(Got[16], "Caldrin.Verts");
  EXPECT_EQ(Got[17], "Caldrin.BowBlenders(0)");
  EXPECT_EQ(Got[28], "Caldrin.AftBlenders(0)");
  EXPECT_EQ(Got.back(), "Caldrin.Surface");
  EXPECT_NE(dynamic_cast<TGeoBSurf*>(Doc.GetObject(Doc.Count() - 1)), nullptr);
}

// --- the object menu

TEST_F(HullGeneratorEntities, MenuItemsNeedAGeneratedHull) {
  TGeoCaldrin* C = Add<TGeoCaldrin>("C");
  C->SetInteractiveUpdate(false);
  C->CreateObjectMenu();
  // Looks in the current menu on each call and returns nullptr for an unknown caption, so the
  // first use of a caption is asserted before it is dereferenced.
  auto Item = [&](const std::string& Caption) -> TGMenuItem* {
    TGMenuItem* Menu = C->CurrentObjectMenu();
    for (int I = 0; I < Menu->Count(); ++I)
      if (Menu->Items(I)->Caption == Caption) return Menu->Items(I);
    return nullptr;
  };
  const char* NeedMesh[] = {"Generate Polygon Mesh", "Convert to BSpline Surface", "Convert to Mesh",
                            "Explode Generation Curves", "Create Calculation Sections"};
  // Creating the menu is not enough: the enabled and checked flags are brought up to date by this
  // call, which is therefore repeated after Calc.
  C->UpdateObjectMenu(*C->CurrentObjectMenu());
  for (const char* Caption : NeedMesh) {
    ASSERT_NE(Item(Caption), nullptr) << Caption;
    EXPECT_FALSE(Item(Caption)->Enabled) << Caption;
  }
  ASSERT_NE(Item("Show Boundaries"), nullptr);
  EXPECT_TRUE(Item("Show Boundaries")->Checked);
  C->Calc();
  C->UpdateObjectMenu(*C->CurrentObjectMenu());
  for (const char* Caption : NeedMesh) EXPECT_TRUE(Item(Caption)->Enabled) << Caption;
  EXPECT_TRUE(Item("Show Boundaries")->Enabled) << "parameters are drawn";
}

// --- the generated net against the dimensions asked for

TEST_F(HullGeneratorEntities, ShipNetSpansTheDimensionsAskedFor) {
  struct TCase {
    const char* Name;
    bool Bulb;
    // Zero means the dimension is left at the generator's default, so the first case assigns
    // nothing.
    double Lbp, Beam, Depth;
  };
  for (const TCase& Case : {TCase{"defaults", false, 0, 0, 0}, TCase{"bulb, longer, beamier", true, 160, 26, 14}}) {
    SCOPED_TRACE(Case.Name);
    TGeoCaldrin* C = Add<TGeoCaldrin>("C");
    C->SetInteractiveUpdate(false);
    if (Case.Bulb) Run("C.Bulb = TRUE");
    if (Case.Lbp > 0) {
      Run("C.LBP = " + std::to_string(Case.Lbp));
      Run("C.Beam = " + std::to_string(Case.Beam));
      Run("C.Depth = " + std::to_string(Case.Depth));
    }
    ASSERT_NE(Run("C.Generate"), "Error");
    TCaldrinVisual& S = C->Ship();
    // Sampled on the surface itself, not read from the generator's box.
    double MinX = 1e9, MaxX = -1e9, MaxY = -1e9, MinZ = 1e9, MaxZ = -1e9;
    for (int I = 0; I <= 60; ++I)
      for (int J = 0; J <= 60; ++J) {
        const TMVector P = S.Fuv(S.MinU() + S.dU() * I / 60, S.MinV() + S.dV() * J / 60);
        MinX = std::min(MinX, P.X), MaxX = std::max(MaxX, P.X), MaxY = std::max(MaxY, P.Y);
        MinZ = std::min(MinZ, P.Z), MaxZ = std::max(MaxZ, P.Z);
      }
    // X starts at the aft perpendicular, so the transom lies at a negative value and the bow at
    // the length plus the fore overhang. For the second case MaxX is 160 plus that overhang, MaxY
    // 26 / 2 = 13 from the centreline, and MaxZ 14.
    EXPECT_NEAR(MinX, -S.TransomBehindAP(), 1e-3);
    EXPECT_NEAR(MaxX, S.Lbp() + S.ForeOverHang(), 1e-3);
    EXPECT_NEAR(MaxY, S.Beam() / 2, 1e-3);
    EXPECT_NEAR(MinZ, 0, 1e-3);
    EXPECT_NEAR(MaxZ, S.Depth(), 1e-3);
    // The entity's hydrostatics at the design draught: a block coefficient of a merchant form.
    const THydrostaticsSummary H = C->GetHydrostatics();
    const double Cb = H.Volume / (S.Lbp() * S.Beam() * S.Draught());
    EXPECT_GT(Cb, 0.55);
    EXPECT_LT(Cb, 0.9);
    Doc.Delete(C);
  }
}

TEST_F(HullGeneratorEntities, YachtSurfaceDisplacesWhatTheGeneratorMatched) {
  struct TCase {
    const char* Name;
    const char* Assignments[3];
  };
  const TCase Cases[] = {{"defaults", {nullptr, nullptr, nullptr}},
                         {"longer, fuller", {"M.LOA = 13", "M.LWL = 11", "M.Cp = 0.56"}}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TGeoMarlune* M = Add<TGeoMarlune>("M");
    M->SetInteractiveUpdate(false);
    for (const char* A : Case.Assignments)
      if (A) {
        ASSERT_NE(Run(A), "Error") << A;
      }
    ASSERT_NE(Run("M.Generate"), "Error");
    TMarlune& Y = M->Yacht();
    // The surface's own displacement at Tc, by the hull representation, against the target the
    // generator was given: Lwl * Tc * Bwl * Cp * Cm (one side of the hull).
    const THydrostaticsSummary H = M->GetHydrostatics();
    const double Target = Y.Lwl() * Y.Tc() * Y.Bwl() * Y.Cp() * Y.Cm();
    EXPECT_NEAR(H.Volume, Target, 0.02 * Target);
    const TMaxMin Box = M->BoundsBox();
    // The tolerance is one hundredth of the length: for the yacht set to 13 the box may differ by
    // 0.13.
    EXPECT_NEAR(Box.MaxX - Box.MinX, Y.Loa(), 0.01 * Y.Loa());
    Doc.Delete(M);
  }
}

// The yacht's net is laid through points of its form curves, and holds a little less than the
// curves it was matched to: the curves are matched again for what the surface lost, so that the
// surface itself holds the Cp and LCB asked (it held Cp 0.537 where 0.540 was asked), and the rows
// keep the values asked. Generated again from those rows, the same surface comes back.
TEST_F(HullGeneratorEntities, TheYachtsSurfaceHoldsTheCpAndCentreAskedAndItsRowsKeepThem) {
  // Each case changes one value and states both. The other is the default that must survive: 53
  // for LCB in the first case, 0.57 for Cp in the second.
  const struct {
    const char* Assignment;
    double Cp, LCB;
  } Cases[] = {{"M.Cp = 0.54", 0.54, 53}, {"M.LCB = 51.5", 0.57, 51.5}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Assignment);
    TGeoMarlune* M = Add<TGeoMarlune>("M");
    M->SetInteractiveUpdate(false);
    ASSERT_NE(Run(Case.Assignment), "Error");
    ASSERT_NE(Run("M.Generate"), "Error");
    TMarlune& Y = M->Yacht();
    // The rows must still show the number asked for, not the corrected one the curves were matched
    // to.
    EXPECT_DOUBLE_EQ(Case.Cp, Y.Cp());
    EXPECT_DOUBLE_EQ(Case.LCB, Y.LCB());
    // The surface's own hydrostatics, as the entity answers them.
    const THydrostaticsSummary H = M->GetHydrostatics();
    EXPECT_NEAR(Case.Cp, H.Cp, 1e-3);
    // Turns a position measured forward into a percentage counted from the forward end of the
    // waterline. With a waterline of 10 and a centre 4.7 ahead of its aft end, (1 - 4.7 / 10) *
    // 100 = 53.
    EXPECT_NEAR(Case.LCB, (1 - (H.X - Y.AftOverhang()) / Y.Lwl()) * 100, 0.1);
    // The same volume and centre integrated here over the surface's own parameter grid.
    const marlune_testing::TVolumeAndCentre Own = marlune_testing::SurfaceVolume(Y, Y.Tc());
    EXPECT_NEAR(H.Volume, Own.Volume, 0.005 * Own.Volume);
    EXPECT_NEAR(Case.LCB, (1 - (Own.X - Y.AftOverhang()) / Y.Lwl()) * 100, 0.15);
    ASSERT_NE(Run("M.Generate"), "Error");
    EXPECT_DOUBLE_EQ(Case.Cp, Y.Cp());
    // H was taken before the second generation, so this compares old with new. If the correction
    // had leaked into the parameters, each generation would start from shifted values and the
    // volume would drift.
    EXPECT_NEAR(H.Volume, M->GetHydrostatics().Volume, 1e-9 * H.Volume);
    Doc.Delete(M);
  }
}

} // namespace hull_generator_entity_tests
} // namespace hulvane
