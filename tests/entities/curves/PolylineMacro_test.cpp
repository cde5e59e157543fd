/*
 * Runs legacy macro text on a document and checks the POLYLINE block: its name, points, closing
 * and errors. Each test passes its text to RunMacro, which takes it through a real file, as the
 * macro loader reads from a path, and hands back the error text. An empty string therefore means
 * that the macro ran to its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "entities/curves/CurveFixtures.h"
#include "foundation/TestSupport.h"
#include "script/MacroFile.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

class PolylineMacro : public ::testing::Test, public CurveDocument {
protected:
  // Runs the text as a legacy macro on the document; the error text, empty when it ran.
  std::string RunMacro(const std::string& Text) {
    // The process id keeps test processes that run side by side from sharing a file.
    const std::filesystem::path File =
        std::filesystem::temp_directory_path() / ("polyline_macro_" + std::to_string(::getpid()) + ".cmd");
    {
      std::ofstream Out(File);
      Out << Text;
    }
    TMacroFile Macro;
    Macro.LoadFromFile(File.string());
    std::string Error;
    try {
      // Only errors from running the macro become text; one from loading the file leaves the
      // helper as an exception.
      Doc.Macro(Macro);
    } catch (const std::exception& E) {
      Error = E.what();
    }
    std::filesystem::remove(File);
    return Error;
  }
};

TEST_F(PolylineMacro, BlockMakesANamedPolyline) {
  // The spaces around the name are dropped, and the missing third coordinate of "20 2" is read as
  // 0.
  ASSERT_EQ(RunMacro("POLYLINE  Chine \n0 0 0\n10 1.5 0.2\n20 2\nEND\n"), "");
  const std::vector<TGeoPline*> Plines = PlinesOf(Doc);
  ASSERT_EQ(Plines.size(), 1u);
  EXPECT_EQ(Plines[0]->GetName(), "Chine");
  ASSERT_EQ(Plines[0]->Polyline().Count(), 3);
  EXPECT_DOUBLE_EQ(Plines[0]->Polyline().GetPoint(2)->Y, 2);
  EXPECT_DOUBLE_EQ(Plines[0]->Polyline().GetPoint(2)->Z, 0);
}

TEST_F(PolylineMacro, CloseNeedsThreePoints) {
  // CLOSE on two points is passed over without an error, and the keyword is accepted in lower
  // case.
  ASSERT_EQ(RunMacro("POLYLINE A\n0 0 0\n1 0 0\nCLOSE\nEND\nPOLYLINE B\n0 0 0\n1 0 0\n1 1 0\nclose\nEND\n"), "");
  const std::vector<TGeoPline*> Plines = PlinesOf(Doc);
  ASSERT_EQ(Plines.size(), 2u);
  EXPECT_FALSE(Plines[0]->Polyline().Closed());
  EXPECT_TRUE(Plines[1]->Polyline().Closed());
}

TEST_F(PolylineMacro, FaultsNameTheLineAndAddNothing) {
  struct Case {
    const char* Text;
    const char* Message;
  };
  const Case Cases[] = {
      {"\nPOLYLINE Chine\n0 0 0\n1 1 1\n", "No END for POLYLINE Chine"},
      {"POLYLINE Chine\n0 0 0\n7\nEND\n", "Invalid point in POLYLINE Chine: 7"},
  };
  for (const Case& C : Cases) {
    const std::string Error = RunMacro(C.Text);
    EXPECT_NE(Error.find(C.Message), std::string::npos) << Error;
    // Points read before the fault must not leave a partial polyline behind.
    EXPECT_EQ(Doc.Count(), 0) << C.Text;
  }
  // The number is that of the POLYLINE line, second after the blank one, not of the line where the
  // text ends.
  EXPECT_NE(RunMacro("\nPOLYLINE Chine\n0 0 0\n").find("(2): No END"), std::string::npos);
}

} // namespace
