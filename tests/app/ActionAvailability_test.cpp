// Whether a command action of the main window is offered depends on what the program answers: a
// command that a batch run of the real start-up registrations answers gives an available action,
// a command of a subsystem not built yet gives a disabled one.
#include "app/ActionTable.h"
#include "app/EntityRegistration.h"
#include "app/MacroCommands.h"
#include "foundation/Console.h"
#include "model/document/GeometryInterface.h"
#include "app/DocumentRoutines.h"
#include "pointcloud/entities/GeoCloudPoints.h"
#include "entities/curves/GeoPList.h"
#include "kernel/Curve.h"

#include "AppFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace hulvane::testing {
namespace {

// Keeps what the console says while a command runs.
class TAvailabilityConsole : public IConsoleInterface {
public:
  void Writeln(const std::string& S) override { Lines.push_back(S); }
  void Write(const std::string& S) override { Lines.push_back(S); }
  void Clear() override {}
  std::vector<std::string> Lines;
};

// Sends the command to a new document without a view, as an action sends it to the active
// document window, and tells whether the command layer answered it: neither "No match for ..."
// nor the "not available" answer of a subsystem that is not built yet.
bool AvailabilityCommandAnswered(const std::string& ACommand, std::string& AFirstError) {
  TAvailabilityConsole Display;
  IConsoleInterface* Previous = GlobalConsole->Console();
  GlobalConsole->SetConsole(&Display);
  {
    TGeometryInterface Document;
    RegisterMacroCommands(Document);
    try {
      Document.Command(ACommand);
    } catch (const std::exception& E) {
      Display.Lines.push_back(std::string("Error: ") + E.what());
    }
    // A creator waiting for clicks ends with the run, as in a batch run.
    if (TGeometryFrameObject* Pending = Document.OperationEditor()) Pending->Finish();
    Document.FreeEditors();
  }
  GlobalConsole->SetConsole(Previous);
  bool Answered = true;
  for (const std::string& Line : Display.Lines) {
    if (AFirstError.empty() && Line.rfind("Error", 0) == 0) AFirstError = Line;
    if (Line.find("No match for") != std::string::npos || Line.find("not available") != std::string::npos)
      Answered = false;
  }
  return Answered;
}

class ActionAvailabilityTest : public TAppFolderTest {
protected:
  void SetUp() override {
    TAppFolderTest::SetUp();
    ClearActionNeeds();
    // What the program registers at start-up.
    RegisterAllEntityClasses();
  }
  void TearDown() override {
    ClearActionNeeds();
    TAppFolderTest::TearDown();
  }
};

// The "Select all …" actions of the view's menu: each command selects by kind without an error,
// the planes too.
TEST_F(ActionAvailabilityTest, EverySelectionByKindRunsWithoutAnError) {
  int Selections = 0;
  for (const TActionInfo& A : ActionTable()) {
    if (A.Category != "Selection") continue;
    ++Selections;
    std::string Error;
    EXPECT_TRUE(AvailabilityCommandAnswered(std::string(A.Command), Error)) << A.Name;
    EXPECT_EQ(Error, "") << A.Name << " sends " << A.Command;
  }
  EXPECT_GE(Selections, 13);
}

TEST_F(ActionAvailabilityTest, ACommandActionIsAvailableExactlyWhenTheProgramAnswersItsCommand) {
  int Answered = 0;
  for (const TActionInfo& A : ActionTable()) {
    if (A.Kind != akCommand) continue;
    std::string Error;
    const bool Answers = AvailabilityCommandAnswered(std::string(A.Command), Error);
    if (Answers) ++Answered;
    EXPECT_EQ(ActionAvailable(A), Answers) << A.Name << " sends " << A.Command << (Error.empty() ? "" : ": ")
                                            << Error;
  }
  // The curve, surface and curve-network creations at least.
  EXPECT_GE(Answered, 50);
}

TEST_F(ActionAvailabilityTest, TheIdleUpdateEnablesBuiltCreationsAndKeepsUnbuiltSubsystemsDisabled) {
  // Every named enabling test holds: only what the program answers decides.
  TActionDocument Document;
  Document.Test = [](std::string_view) { return true; };
  TActionEnvironment E;
  E.Document = &Document;
  TActionStates States = InitialActionStates();
  UpdateActions(E, States);
  auto Enabled = [&](std::string_view AName) {
    const int Index = ActionIndex(AName);
    EXPECT_GE(Index, 0) << AName;
    return Index >= 0 && States[static_cast<size_t>(Index)].Enabled;
  };
  // The curve network's surfaces, lofting and hull generator, and plain entities.
  for (std::string_view Name : {"CreateCNSurfaceAction", "CreateCNSurfaceCombinationAction", "CreateCNLoftAction",
                                "CreateLoftGeneratorAction", "CreateCNCurveAction", "CreateBoxAction",
                                "CreateArcAction", "CreateBSplineSurfaceAction", "CreateSurfaceGroupAction",
                                "EditContoursAction", "HoltropMennenResistanceAction", "DelftAction",
                                "CreateCloudPointAction", "CreateDeckAction", "CreateTransverseAction",
                                "CreateLongitudinalAction", "CreateDamageCaseAction", "EditMaterialsAction",
                                "EditSpaceArrangementAction", "CreateImagePlane", "CreateMarluneAction",
                                "CreateCaldrinAction", "CreateWiroSurfaceAction", "CreateWiroHullAction"})
    EXPECT_TRUE(Enabled(Name)) << Name;
  // The text import wizard is installed only with the program's windows, which a run without
  // them lacks.
  for (std::string_view Name : {"CloudPointConversionAction"})
    EXPECT_FALSE(Enabled(Name)) << Name;
  // Without a document window the creations are off again.
  E.Document = nullptr;
  UpdateActions(E, States);
  EXPECT_FALSE(Enabled("CreateCNSurfaceAction"));
  // Registering again changes nothing.
  RegisterAllEntityClasses();
  E.Document = &Document;
  UpdateActions(E, States);
  EXPECT_TRUE(Enabled("CreateCNSurfaceAction"));
  EXPECT_FALSE(Enabled("CloudPointConversionAction"));
}

// The ribbon's point-cloud creations ask the document whether they may run; a test nobody
// registered answers false for ever, and its action never enables.
TEST_F(ActionAvailabilityTest, TheCloudVisualisationIsOfferedOnceTheDocumentHoldsADataset) {
  TGeometryInterface Document;
  const TActionInfo* Action = FindAction("CreateCloudPointVisualisationAction");
  ASSERT_NE(Action, nullptr);
  const std::string Test(Action->Test);
  EXPECT_FALSE(DocumentTest(Test, Document));
  // A dataset whose file is not there stays in the document by its block.
  auto Dataset = std::make_unique<TGeoCloudPoints>();
  std::istringstream Block("Dataset=" + (Folder / "scan.pcdb").string() + "\r\nName=Scan\r\n\r\n");
  Dataset->Load(Block);
  Document.Add(std::move(Dataset));
  ASSERT_NE(Document.GetObjectByName("Scan"), nullptr);
  EXPECT_TRUE(DocumentTest(Test, Document)) << Test;
}

// The geometry file and fairing section entries of the import and export menus are offered; the
// fairing export waits for exactly one selected polyline list.
TEST_F(ActionAvailabilityTest, TheShipSectionFileMenusAreOfferedAndTheFairingExportWaitsForOneList) {
  for (const char* Name : {"ImportAutoSHIPAction", "ExportAutoShipGFAction", "ImportBritfairAction", "ExportBritfairAction"}) {
    const TActionInfo* Action = FindAction(Name);
    ASSERT_NE(Action, nullptr) << Name;
    EXPECT_TRUE(ActionAvailable(*Action)) << Name;
  }
  const TActionInfo* Export = FindAction("ExportBritfairAction");
  const std::string Test(Export->Test);
  TGeometryInterface Document;
  EXPECT_FALSE(DocumentTest(Test, Document));
  auto List = std::make_unique<TGeoPList>();
  auto Line = std::make_unique<TPolyline>();
  Line->Add(0, 0, 0);
  Line->Add(0, 1, 1);
  List->PolyList().Add(std::move(Line));
  TGeometry* Entity = Document.Add(std::move(List));
  EXPECT_FALSE(DocumentTest(Test, Document)) << "nothing selected";
  Entity->SetSelected(true);
  EXPECT_TRUE(DocumentTest(Test, Document)) << Test;
}

} // namespace
} // namespace hulvane::testing
