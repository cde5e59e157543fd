/*
 * Tests the host that owns one open document: its caption and modified flag, opening, autosave,
 * macros, copy and paste, settings, and what it tells the geometry server when it closes. Tests
 * act on the host or its document and then look at callbacks, captured console lines, files in the
 * test's folder or the server's active list. Hosts are locals of each test, so they end before the
 * fixture's server they point to. The clipboard and the routine registries lie outside the host
 * and are shared by all hosts in the process.
 */
#include "app/DocumentHost.h"
#include "app/DocumentRoutines.h"
#include "model/document/GeometryServer.h"
#include "app/HulvaneSettings.h"
#include "app/ShellRules.h"

#include "AppFixtures.h"
#include "foundation/TestSupport.h"
#include "model/GUnknown.h"
#include "model/GeometryMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

namespace hulvane::testing {
namespace {

// A kept block that may be copied, as drawn entities may.
class TCopyableKeptBlock : public TGeoUnknown {
public:
  TCopyableKeptBlock() { FStyle.Include(gsCopy); }
};

class DocumentHostTest : public TAppFolderTest {
protected:
  void SetUp() override {
    // The base comes first because the settings file below is placed in its folder.
    TAppFolderTest::SetUp();
    RegisterGeoUnknown();
    Scope = std::make_unique<THulvaneSettingsScope>(PathOf("test.settings"));
    // A fixed time keeps any text that carries the server's time the same on each run.
    Server.SetTimeText([] { return std::string("12:00:00"); });
  }
  void TearDown() override {
    // The settings scope uses a file in the base class's folder, so it ends before the base is
    // torn down.
    Scope.reset();
    TAppFolderTest::TearDown();
  }
  // A named entity of the kind every document keeps.
  static TGeometry* AddEntity(TGeometryInterface& ADocument, const std::string& AName) {
    auto Entity = std::make_unique<TCopyableKeptBlock>();
    Entity->SetObjectname("TKeptBlock");
    Entity->SetName(AName);
    // The document takes ownership; the returned pointer is borrowed and good for as long as the
    // document keeps the entity.
    return ADocument.Add(std::move(Entity));
  }

  std::unique_ptr<THulvaneSettingsScope> Scope;
  TGeometryServer Server;
};

TEST_F(DocumentHostTest, ANewDocumentIsUntitledAndUnmodified) {
  TDocumentHost Host(&Server);
  EXPECT_EQ(Host.Caption(), "untitled.geo");
  EXPECT_FALSE(Host.Modified());
  EXPECT_EQ(Host.Document().Count(), 0);
}

TEST_F(DocumentHostTest, ChangesMarkTheDocumentModifiedAndTellTheStatusBar) {
  TDocumentHost Host(&Server);
  int Changes = 0;
  Host.OnStatusChange = [&](TDocumentHost&) { ++Changes; };
  AddEntity(Host.Document(), "Wall");
  EXPECT_TRUE(Host.Modified());
  // Only that the status bar was told is required, not how often, since one change may raise
  // several notices.
  EXPECT_GT(Changes, 0);
}

TEST_F(DocumentHostTest, AnAutosaveKeepsTheNameAndTheFlags) {
  TDocumentHost Host(&Server);
  AddEntity(Host.Document(), "Wall");
  ASSERT_TRUE(Host.Modified());
  const std::string Copy = PathOf("copy.geo");
  // Calls the autosave handler directly, so the test need not wait for a timer. Writing the copy
  // must not count as a save: the document keeps its empty file name, and the host and the
  // document both still report unsaved changes.
  Host.FileManager().OnAutoSaveFile(&Host.FileManager(), Copy);
  EXPECT_TRUE(std::filesystem::exists(Copy));
  EXPECT_TRUE(Host.Modified());
  EXPECT_TRUE(Host.Document().Changed());
  EXPECT_EQ(Host.Document().FileName(), "");
  EXPECT_EQ(Host.Caption(), "untitled.geo");
}

TEST_F(DocumentHostTest, OpeningAFileNamesTheWindow) {
  const std::string File = WriteText("Hull 7.geo", "[TKeptBlock]\r\nA=1\r\n\r\n");
  TDocumentHost Host(&Server);
  int Opened = 0;
  Host.OnOpened = [&] { ++Opened; };
  TConsoleLines Console;
  Host.Open(File);
  EXPECT_EQ(Opened, 1);
  EXPECT_EQ(Host.Document().Count(), 1);
  EXPECT_EQ(Host.Caption(), "Hull 7.geo");
  // Loading puts an entity into the document just as AddEntity does, yet it must not count as a
  // change by the user.
  EXPECT_FALSE(Host.Modified());
  EXPECT_EQ(PrintTitle(Host.Document().FileName()), "Hulvane - Hull 7.geo");
}

TEST_F(DocumentHostTest, AMacroFailingOnItsThirdLineKeepsWhatCameBeforeAndRaisesNothing) {
  const std::string Macro =
      WriteText("run.cmd", "MESSAGE first\nSAVE " + PathOf("other.geo") + "\nFROBNICATE\nSAVE " + PathOf("late.geo") + "\n");
  TDocumentHost Host(&Server);
  AddEntity(Host.Document(), "Wall");
  TConsoleLines Console;
  // Starts as true so that the check below can pass only through the value RunMacro returned.
  bool Succeeded = true;
  EXPECT_NO_THROW(Succeeded = Host.RunMacro(Macro));
  EXPECT_FALSE(Succeeded);
  EXPECT_TRUE(std::filesystem::exists(PathOf("other.geo")));
  EXPECT_FALSE(std::filesystem::exists(PathOf("late.geo")));
  // Stops the test when there are fewer than two lines; the unsigned size() - 2 below would
  // otherwise wrap around to a huge index.
  ASSERT_GE(Console.Lines.size(), 2u);
  // The macro's messages, then the error.
  EXPECT_NE(Console.Lines[Console.Lines.size() - 2].find("first"), std::string::npos);
  EXPECT_NE(Console.Lines.back().find("Command not found FROBNICATE"), std::string::npos);
}

TEST_F(DocumentHostTest, AMissingMacroFileIsReportedNotRaised) {
  TDocumentHost Host(&Server);
  TConsoleLines Console;
  EXPECT_FALSE(Host.RunMacro(PathOf("absent.cmd")));
  EXPECT_FALSE(Console.Lines.empty());
}

TEST_F(DocumentHostTest, ClosingTheLastDocumentClearsTheActiveList) {
  std::vector<std::string> Log;
  TGeometryClient Client(&Server);
  Client.OnMessage = [&](TGeoMessage& M) { Log.push_back(M.ClassName()); };
  {
    // The end of this block destroys the host, which is how the document is closed. The log is
    // emptied after the activation, so it holds just the messages of the closing.
    TDocumentHost Host(&Server);
    Host.IsLastDocument = [] { return true; };
    Server.Activate(&Host.Document());
    Log.clear();
  }
  EXPECT_EQ(Log, std::vector<std::string>{"TGeoClearActiveList"});
  EXPECT_EQ(Server.ActiveList(), nullptr);
}

TEST_F(DocumentHostTest, ClosingOneOfTwoDocumentsOnlyForgetsIt) {
  TDocumentHost Other(&Server);
  std::vector<std::string> Log;
  TGeometryClient Client(&Server);
  Client.OnMessage = [&](TGeoMessage& M) { Log.push_back(M.ClassName()); };
  {
    TDocumentHost Host(&Server);
    // The callback, not a count of hosts, decides whether this is the last document. With false no
    // message is sent, but the server still has to drop its pointer to the document that is going
    // away.
    Host.IsLastDocument = [] { return false; };
    Server.Activate(&Host.Document());
    Log.clear();
  }
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(Server.ActiveList(), nullptr);
}

TEST_F(DocumentHostTest, PastedEntitiesArriveSelectedAndASecondPasteAddsNothing) {
  TDocumentHost Source(&Server), Target(&Server);
  AddEntity(Source.Document(), "A")->SetSelected(true);
  AddEntity(Source.Document(), "B")->SetSelected(true);
  // C is not selected, so the copy takes two of the three entities.
  AddEntity(Source.Document(), "C");
  Source.Copy();
  EXPECT_EQ(GeometryClipboard()->Count(), 2);
  EXPECT_EQ(GeometryClipboard()->NumSelected(), 2);
  EXPECT_TRUE(Target.Paste());
  ASSERT_EQ(Target.Document().Count(), 2);
  EXPECT_EQ(Target.Document().NumSelected(), 2);
  // The second paste returns false and the count stays at 2, so what was copied can be pasted
  // once.
  EXPECT_FALSE(Target.Paste());
  EXPECT_EQ(Target.Document().Count(), 2);
  // The source keeps its entities.
  EXPECT_EQ(Source.Document().Count(), 3);
}

TEST_F(DocumentHostTest, SettingsReachTheFileManagerAndTheDocument) {
  TDocumentHost Host(&Server);
  THulvaneSettings& Settings = Scope->Settings();
  Settings.AutoSaveEnabled = true;
  Settings.AutoSaveInterval = 4;
  Settings.ProjectOptions = TProjectOptions{poHighlight};
  Host.UpdateSettings(Settings);
  EXPECT_TRUE(Host.FileManager().AutoSaveEnabled());
  EXPECT_EQ(Host.FileManager().AutoSaveInterval(), 4);
  EXPECT_TRUE(Host.Document().ProjectOptions().Contains(poHighlight));
}

TEST_F(DocumentHostTest, AGlobalMessageIsANewOneThroughEachDocument) {
  TDocumentHost Host(&Server);
  std::vector<std::string> Seen;
  Host.OnDocumentMessage = [&](TGeoMessage& M) { Seen.push_back(M.ClassName()); };
  // Takes a function that makes a message, and not a message, so each document can be given one of
  // its own. Comparing the whole list also shows that the single document here saw it once.
  Host.GlobalMessage([] { return std::make_unique<TGeoSelectionChange>(); });
  EXPECT_EQ(Seen, std::vector<std::string>{"TGeoSelectionChange"});
}

TEST_F(DocumentHostTest, TheSelectMenuListsEntitiesUntilItsBlockIsFull) {
  TDocumentHost Host(&Server);
  // A hundred entities are more than one block holds, so the list has to be cut: 51 - 5 - 1 leaves
  // 45, E0 to E44.
  for (int I = 0; I < 100; ++I) AddEntity(Host.Document(), "E" + std::to_string(I));
  // 1,080 pixels give blocks of 51: five fixed items, a separator and 45 entities.
  const std::vector<std::string> Names = SelectMenuEntityNames(Host.Document(), false, 1080);
  EXPECT_EQ(SelectMenuFixedItems + 1 + static_cast<int>(Names.size()), 51);
  EXPECT_EQ(Names.front(), "E0");
  // Hidden and unnamed entities are left out; nothing while an entity is being edited.
  Host.Document().GetObject(0)->SetVisible(vmHide);
  EXPECT_EQ(SelectMenuEntityNames(Host.Document(), false, 1080).front(), "E1");
  EXPECT_TRUE(SelectMenuEntityNames(Host.Document(), true, 1080).empty());
  // A screen lower than one item lists none instead of dividing by zero.
  EXPECT_TRUE(SelectMenuEntityNames(Host.Document(), false, 20).empty());
  // A caption with an accelerator mark still names its entity.
  EXPECT_EQ(EntityNameOfMenuCaption("E&12"), "E12");
  // Just the first mark is removed; a later one belongs to the name.
  EXPECT_EQ(EntityNameOfMenuCaption("&A&B"), "A&B");
}

TEST_F(DocumentHostTest, RoutinesNobodyRegisteredAreNotAvailable) {
  // The registries are global, so anything registered earlier in the process would make these
  // names available.
  ClearDocumentRegistries();
  TDocumentHost Host(&Server);
  TConsoleLines Console;
  EXPECT_FALSE(DocumentTest("HydrostaticsCurvesEnabled", Host.Document()));
  EXPECT_FALSE(RunDocumentRoutine("HydrostaticCurves", Host.Document()));
  EXPECT_EQ(CreateDocumentOperation("MoveTransform", Host.Document()), nullptr);
  // Three calls leave two lines: an unknown test is quietly false, while an unknown routine or
  // operation is reported.
  EXPECT_EQ(Console.Lines, (std::vector<std::string>{"Error: HydrostaticCurves is not available",
                                                     "Error: MoveTransform is not available"}));
  int Runs = 0;
  RegisterDocumentRoutine("HydrostaticCurves", [&](TGeometryInterface&) { ++Runs; });
  RegisterDocumentTest("HydrostaticsCurvesEnabled", [](TGeometryInterface&) { return true; });
  EXPECT_TRUE(RunDocumentRoutine("HydrostaticCurves", Host.Document()));
  EXPECT_TRUE(DocumentTest("HydrostaticsCurvesEnabled", Host.Document()));
  EXPECT_EQ(Runs, 1);
  // The routine registered above refers to the local Runs, so it must not stay in the registry
  // after this test returns.
  ClearDocumentRegistries();
}

} // namespace
} // namespace hulvane::testing
