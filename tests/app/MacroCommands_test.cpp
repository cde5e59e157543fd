/*
 * Checks the macro keywords that import and export DXF, IGES and Proteus files, from their
 * registration in a document to the call of an exchange routine. Each macro is written to a file,
 * loaded and run by the document, and its outcome comes back as one string. Tests that need to see
 * the calls install routines that log their arguments. The last test takes the argument parsing
 * alone, with no document.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MacroCommands.h"
#include "foundation/TestSupport.h"
#include "model/document/GeometryInterface.h"
#include "script/MacroFile.h"

#include "app/AppFixtures.h"

namespace {

using namespace hulvane;

// A document with the shell's keywords, macros run from files of the test's folder, and a
// routine table of recorders that is emptied again after each test.
class MacroCommandsTest : public hulvane::testing::TAppFolderTest {
protected:
  void SetUp() override {
    TAppFolderTest::SetUp();
    RegisterMacroCommands(Document);
  }
  void TearDown() override {
    // The recorders capture this fixture and the table outlives it, so a table left filled would
    // let a later macro call into a destroyed object.
    MacroExchangeRoutines() = TMacroExchangeRoutines{};
    TAppFolderTest::TearDown();
  }
  // The message of the macro's error, "no error" when it runs through.
  std::string Run(const std::string& Text) {
    TMacroFile Macro;
    Macro.LoadFromFile(WriteText("run.cmd", Text));
    try {
      Document.Macro(Macro);
    } catch (const std::exception& E) {
      return E.what();
    }
    return "no error";
  }
  std::string MacroError(const std::string& Message) const {
    // Fits only macros whose first line fails, since the line number is fixed at 1.
    return "Error: " + PathOf("run.cmd") + "(1): " + Message;
  }
  void RecordEveryRoutine() {
    auto& R = MacroExchangeRoutines();
    R.ImportDXF = [this](const std::string& F, TGeometryList&) { Calls.push_back("ImportDXF " + F); };
    R.ExportDXF = [this](const std::string& F, TGeometryList&, bool S) {
      Calls.push_back("ExportDXF " + F + (S ? " selected" : " all"));
    };
    R.ImportIGES = [this](const std::string& F, TGeometryList&) { Calls.push_back("ImportIGES " + F); };
    R.ExportIGES = [this](const std::string& F, TGeometryList&, bool S, bool I) {
      Calls.push_back("ExportIGES " + F + (S ? " selected" : " all") + (I ? " asking" : " quiet"));
    };
    R.ImportProteus = [this](const std::string& F, TGeometryList&) { Calls.push_back("ImportProteus " + F); };
    R.ExportProteus = [this](const std::string& F, TGeometryList&, bool S) {
      Calls.push_back("ExportProteus " + F + (S ? " selected" : " all"));
    };
  }

  TGeometryInterface Document;
  std::vector<std::string> Calls;
};

} // namespace

TEST_F(MacroCommandsTest, TheSixKeywordsAreRegisteredInOrderOnce) {
  const TGeometryMacroCommands& K = Document.MacroCommands();
  // Counting back from the end allows for commands the document holds before these six.
  const int First = K.Count() - 6;
  const char* Names[] = {"IMPORTDXF", "EXPORTDXF", "IMPORTIGES", "EXPORTIGES", "IMPORTPROTEUS", "EXPORTPROTEUS"};
  for (int I = 0; I < 6; ++I) EXPECT_EQ(K.GetCommand(First + I)->Name(), Names[I]);
  ExpectMessage("TGeometryMacroCommands.Add - Macro command IMPORTDXF already registered",
                [&] { RegisterMacroCommands(Document); });
}

TEST_F(MacroCommandsTest, ImportsAndExportsCallTheirRoutinesWithTheTrimmedName) {
  RecordEveryRoutine();
  const std::string Hull = WriteText("hull.dxf", "0\nEOF\n");
  const std::string Iges = WriteText("hull.igs", "");
  const std::string Pro = WriteText("hull.pro", "");
  // The imported files have to exist, the exported ones need not. Keywords match in upper, lower
  // and mixed case, and the padding around the second name disappears, so Calls starts with the
  // same entry twice.
  EXPECT_EQ(Run("IMPORTDXF " + Hull + "\nIMPORTDXF      " + Hull + "   \nexportdxf out.dxf\nIMPORTIGES " + Iges +
                "\nEXPORTIGES out.igs\nImportProteus " + Pro + "\nEXPORTPROTEUS out.pro\n"),
            "no error");
  EXPECT_EQ(Calls, (std::vector<std::string>{"ImportDXF " + Hull, "ImportDXF " + Hull, "ExportDXF out.dxf all",
                                             "ImportIGES " + Iges, "ExportIGES out.igs all quiet",
                                             "ImportProteus " + Pro, "ExportProteus out.pro all"}));
}

TEST_F(MacroCommandsTest, MissingNamesAndFilesFailTheMacro) {
  RecordEveryRoutine();
  // An export without a name is refused for that reason, but an import goes on to look for the
  // file, so its empty name gives "File not found " with nothing after it. A folder does not count
  // as a file.
  const struct {
    std::string Line, Message;
  } Cases[] = {{"EXPORTIGES", "Filename not specified"},
               {"EXPORTDXF    ", "Filename not specified"},
               {"EXPORTPROTEUS", "Filename not specified"},
               {"IMPORTPROTEUS " + PathOf("absent.pro"), "File not found " + PathOf("absent.pro")},
               {"IMPORTDXF", "File not found "},
               {"IMPORTIGES " + Folder.string(), "File not found " + Folder.string()}};
  for (const auto& C : Cases) EXPECT_EQ(Run(C.Line + "\n"), MacroError(C.Message)) << C.Line;
  EXPECT_TRUE(Calls.empty());
}

TEST_F(MacroCommandsTest, WithoutTheExchangeRoutinesTheKeywordSaysSoAfterItsNameChecks) {
  // No recorders are installed here. An existing file gets as far as the absent routine, while the
  // last two cases show that a name error is reported first.
  const std::string Hull = WriteText("hull.dxf", "");
  const struct {
    std::string Line, Message;
  } Cases[] = {{"IMPORTDXF " + Hull, "DXF import is not available"},
               {"EXPORTDXF out.dxf", "DXF export is not available"},
               {"IMPORTIGES " + Hull, "IGES import is not available"},
               {"EXPORTIGES out.igs", "IGES export is not available"},
               {"IMPORTPROTEUS " + Hull, "Proteus import is not available"},
               {"EXPORTPROTEUS out.pro", "Proteus export is not available"},
               {"IMPORTDXF " + PathOf("absent.dxf"), "File not found " + PathOf("absent.dxf")},
               {"EXPORTIGES", "Filename not specified"}};
  for (const auto& C : Cases) EXPECT_EQ(Run(C.Line + "\n"), MacroError(C.Message)) << C.Line;
}

TEST(MacroFileArgument, SkipsTheKeywordAndOneSeparatorAndCutsAt255) {
  // The cut comes before the closing trim. After the keyword and one separator, 250 b's, six
  // spaces and the x make 257 characters; the cut at 255 leaves the b's and five spaces, and
  // trimming leaves the b's alone.
  const std::string Long(300, 'a');
  const struct {
    std::string Line, Keyword, Expected;
  } Cases[] = {{"IMPORTDXF hull.dxf", "IMPORTDXF", "hull.dxf"},
               {"IMPORTDXF     hull.dxf  ", "IMPORTDXF", "hull.dxf"},
               {"importdxf hull.dxf", "IMPORTDXF", "hull.dxf"},
               {"ImportDxf\thull.dxf", "IMPORTDXF", "hull.dxf"},
               {"IMPORTDXF", "IMPORTDXF", ""},
               {"IMPORTDXF ", "IMPORTDXF", ""},
               {"IMPORTDXF " + Long, "IMPORTDXF", Long.substr(0, 255)},
               {"IMPORTDXF " + std::string(250, 'b') + "      x", "IMPORTDXF", std::string(250, 'b')}};
  for (const auto& C : Cases) EXPECT_EQ(MacroFileArgument(C.Line, C.Keyword), C.Expected) << C.Line;
}
