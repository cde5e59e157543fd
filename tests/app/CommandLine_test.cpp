#include "app/CommandLine.h"

#include "AppFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace hulvane::testing {
namespace {

class CommandLineTest : public TAppFolderTest {
protected:
  void SetUp() override {
    TAppFolderTest::SetUp();
    Hull = WriteText("HULL.GEO", "");
    Lower = WriteText("hull.geo", "");
    Run = WriteText("run.Cmd", "");
    Notes = WriteText("notes.txt", "");
  }
  std::string Hull, Lower, Run, Notes;
};

TEST_F(CommandLineTest, FileArgumentsNeedAnExistingFileOfTheirExtensionInAnyCase) {
  EXPECT_TRUE(IsGeometryFileArgument(Hull));
  EXPECT_TRUE(IsGeometryFileArgument(Lower));
  EXPECT_TRUE(IsCommandFileArgument(Run));
  EXPECT_FALSE(IsGeometryFileArgument(Run));
  EXPECT_FALSE(IsCommandFileArgument(Notes));
  EXPECT_FALSE(IsGeometryFileArgument(PathOf("absent.geo")));
  EXPECT_FALSE(IsGeometryFileArgument(""));
  // A folder named like a document is no document.
  std::filesystem::create_directories(Folder / "dir.geo");
  EXPECT_FALSE(IsGeometryFileArgument(PathOf("dir.geo")));
  // The extension is the text from the last full stop on.
  EXPECT_FALSE(IsGeometryFileArgument(WriteText("hull.geo.bak", "")));
}

TEST_F(CommandLineTest, EachArgumentCaseGivesItsStart) {
  struct TCase {
    std::vector<std::string> Arguments;
    TStartKind Kind;
    std::string Document, CommandFile;
    bool Splash, EmptyDocument;
  };
  const TCase Cases[] = {
      // Nothing: splash and the settings' empty document.
      {{}, skInteractive, "", "", true, true},
      // A document opens in its own window; no empty window is added.
      {{Hull}, skInteractive, Hull, "", false, false},
      // A macro alone runs on a new document and ends the program.
      {{Run}, skMacro, "", Run, false, false},
      // A document and a macro: batch.
      {{Lower, Run}, skDocumentMacro, Lower, Run, false, false},
      // The other order, or three arguments: interactive without splash, the empty document.
      {{Run, Lower}, skInteractive, "", "", false, true},
      {{Lower, Run, Notes}, skInteractive, "", "", false, true},
      // One argument of another kind, or one that names nothing: no document window at all.
      {{Notes}, skInteractive, "", "", false, false},
      {{PathOf("absent.cmd")}, skInteractive, "", "", false, false},
      // A macro that does not exist after a document: interactive.
      {{Lower, PathOf("absent.cmd")}, skInteractive, "", "", false, true},
      // Scripts, alone or on a document (the document's existence is the run's to check).
      {{"--script", Run}, skScript, "", Run, false, false},
      {{Lower, "--script", Notes}, skScript, Lower, Notes, false, false},
      {{"--script"}, skUsage, "", "", false, false},
      {{Lower, Run, "--script"}, skUsage, "", "", false, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(::testing::PrintToString(C.Arguments));
    const TStartPlan Plan = PlanStart(C.Arguments, true);
    EXPECT_EQ(Plan.Kind, C.Kind);
    EXPECT_EQ(Plan.Document, C.Document);
    EXPECT_EQ(Plan.CommandFile, C.CommandFile);
    EXPECT_EQ(Plan.Splash, C.Splash);
    EXPECT_EQ(Plan.EmptyDocument, C.EmptyDocument);
  }
}

TEST_F(CommandLineTest, TheEmptyDocumentFollowsTheSetting) {
  EXPECT_FALSE(PlanStart({}, false).EmptyDocument);
  EXPECT_TRUE(PlanStart({}, false).Splash);
  EXPECT_FALSE(PlanStart({Run, Lower}, false).EmptyDocument);
}

TEST_F(CommandLineTest, BatchKindsAreDecidedWithoutWindows) {
  EXPECT_TRUE(PlanStart({Run}, true).Batch());
  EXPECT_TRUE(PlanStart({Lower, Run}, true).Batch());
  EXPECT_TRUE(PlanStart({"--script", Run}, true).Batch());
  EXPECT_FALSE(PlanStart({Hull}, true).Batch());
  EXPECT_FALSE(PlanStart({"--script"}, true).Batch());
}

// Only names that claim to be a document or a command file, and are none, are reported; other
// arguments and the script switch are not.
TEST(InteractiveStop, NamesTheDocumentAndCommandFilesThatDoNotExist) {
  const std::string Dir = ::testing::TempDir();
  const std::string Present = Dir + "present_start.GeO";
  { std::ofstream(Present) << ""; }
  const std::vector<std::string> Missing =
      MissingFileArguments({Present, Dir + "absent_start.geo", "notes.txt", "--script", Dir + "absent_start.CMD"});
  EXPECT_EQ(Missing, (std::vector<std::string>{Dir + "absent_start.geo", Dir + "absent_start.CMD"}));
  EXPECT_TRUE(MissingFileArguments({}).empty());
  std::remove(Present.c_str());
}

TEST(InteractiveStop, SaysWhyAndExitsZeroOnlyWithoutArguments) {
  EXPECT_EQ(InteractiveStopReason(true, true), "");
  EXPECT_NE(InteractiveStopReason(true, false), "");
  EXPECT_NE(InteractiveStopReason(false, true), "");
  EXPECT_NE(InteractiveStopReason(false, true), InteractiveStopReason(true, false));
  EXPECT_EQ(InteractiveStopCode({}), 0);
  EXPECT_EQ(InteractiveStopCode({"notes.txt"}), 2);
}

} // namespace
} // namespace hulvane::testing
