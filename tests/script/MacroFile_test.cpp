/*
 * Writes small macro files to the temporary folder, loads them and checks what the reader hands
 * out: lines without comments, commands, messages with file and line, and evaluated expressions.
 * Load must run before anything is read, and a further Load in the same test replaces the file and
 * starts again at its first line. Expressions need no file; names in them are passed to the
 * user-function handler if one is set.
 */
#include "script/MacroFile.h"

#include "foundation/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace hulvane {
namespace {

// A macro file written to the test's temporary folder and loaded.
class MacroFileTest : public ::testing::Test {
protected:
  TMacroFile Macro;
  std::string Path;

  void Load(const std::string& AText) {
    // The test's name is part of the path, so tests of this fixture do not overwrite each other's
    // files.
    Path = ::testing::TempDir() + "macro_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".mac";
    // Binary mode keeps the "\r\n" and byte-order-mark cases byte for byte. The stream is a
    // temporary that closes at the end of this statement, so the text is on disk before it is
    // loaded.
    std::ofstream(Path, std::ios::binary) << AText;
    Macro.LoadFromFile(Path);
  }

  std::vector<std::string> AllLines() {
    std::vector<std::string> Lines;
    // The guard ends the loop after 100 reads if Eof never comes. Empty answers are dropped
    // because ReadLine returns one when only blanks and comments are left.
    for (int Guard = 0; !Macro.Eof() && Guard < 100; ++Guard) {
      std::string Line = Macro.ReadLine();
      if (!Line.empty()) Lines.push_back(Line);
    }
    return Lines;
  }
};

TEST_F(MacroFileTest, StripsCommentsAndBlankLines) {
  struct TCase {
    const char* Name;
    const char* Text;
    std::vector<std::string> Lines;
  };
  // A tab inside a line becomes four spaces, and blanks at both ends go. Cutting out a comment
  // keeps the blanks on either side of it, hence the two in "a  b". The byte-order mark is a
  // separate literal because the f of "first" would otherwise be read as part of the last hex
  // escape.
  const TCase Cases[] = {
      {"line comment", "a // b\n", {"a"}},
      {"closing mark alone", "*)\nnext\n", {"next"}},
      {"comment then text", "(* comment *) b\n", {"b"}},
      {"text both sides", "a (* c *) b\n", {"a  b"}},
      {"two comments", "x = 1 (* one *) (* two *)\n", {"x = 1"}},
      {"comment over lines", "a (* start\nskipped\n  more\nend *) c\nd\n", {"a", "c", "d"}},
      {"tabs", "\t\tx\ty\t\n", {"x    y"}},
      {"windows lines", "one\r\ntwo\r\n", {"one", "two"}},
      {"byte-order mark", "\xEF\xBB\xBF" "first\nsecond\n", {"first", "second"}},
      {"blank and comments only", "\n   \n// x\n(* a *)\n\t\n", {}},
  };
  for (const auto& C : Cases) {
    Load(C.Text);
    EXPECT_EQ(AllLines(), C.Lines) << C.Name;
    EXPECT_TRUE(Macro.Eof()) << C.Name;
    EXPECT_EQ(Macro.ReadLine(), "") << C.Name;
    EXPECT_EQ(Macro.CurrentLine(), "") << C.Name;
  }
}

TEST_F(MacroFileTest, CountsLinesForMessages) {
  Load("first\n\n// note\nthird\nfourth\n");
  EXPECT_EQ(Macro.ReadLine(), "first");
  EXPECT_EQ(Macro.ReadLine(), "third");
  Macro.Warning("odd value");
  Macro.Message("hello");
  Macro.WarningExt("earlier", 1);
  ExpectMessage("Error: " + Path + "(4): unknown keyword",
                [&] { Macro.RaiseException("unknown keyword"); });
  ExpectMessage("Error: " + Path + "(2): bad", [&] { Macro.RaiseExceptionExt("bad", 2); });
  EXPECT_EQ(Macro.Messages(), (std::vector<std::string>{
                                  "Warning: " + Path + "(4): odd value",
                                  "Message: " + Path + "(4): hello",
                                  "Warning: " + Path + "(1): earlier",
                              }));
  TMacroFile Outer;
  Outer.Message("before");
  Outer.AddMessages(Macro);
  ASSERT_EQ(Outer.Messages().size(), 4u);
  EXPECT_EQ(Outer.Messages()[1], Macro.Messages()[0]);
}

TEST_F(MacroFileTest, UnclosedCommentNamesTheFileAndLine) {
  Load("a\nb (* never closed\nc\n");
  EXPECT_EQ(Macro.ReadLine(), "a");
  ExpectMessage("Error: " + Path + "(3): Comment not found", [&] { Macro.ReadLine(); });
  Load("x\n(*");
  EXPECT_EQ(Macro.ReadLine(), "x");
  ExpectMessage("Error: " + Path + "(2): Comment not found", [&] { Macro.ReadLine(); });
}

TEST_F(MacroFileTest, ReadCommandKeepsTheCurrentLine) {
  Load("\nmove 1 2\n// end\n");
  TCommand* Command = Macro.ReadCommand();
  ASSERT_NE(Command, nullptr);
  EXPECT_EQ(Macro.CurrentLine(), "move 1 2");
  // The same command object is filled again by each call, so whatever is needed from it must be
  // read before the next ReadCommand.
  EXPECT_EQ(Macro.ReadCommand(), Command);
  EXPECT_EQ(Macro.CurrentLine(), "");
  EXPECT_TRUE(Macro.EndProcessing());
  EXPECT_EQ(Macro.ReadCommand()->Count(), 0);
}

TEST_F(MacroFileTest, EvaluatesExpressionsThroughItsHandler) {
  struct THandler {
    int Calls = 0;
    void Answer(TCommand& ACommand) {
      ++Calls;
      // The name arrives upper-cased. Leaving a command unanswered is enough to refuse it: the
      // evaluation then turns it into the "not found" error value.
      if (ACommand.Match("LENGTH", false)) ACommand.Return(int32_t(6));
    }
  } Handler;
  EXPECT_EQ(Macro.Evaluate("1+2")->IntValue(), 3);
  // Without a handler nobody knows the name.
  EXPECT_EQ(Macro.Evaluate("length")->ErrMess(), "Identifier LENGTH not found");
  Macro.SetOnUserFunction(TCommandHandler::Of<&THandler::Answer>(&Handler));
  EXPECT_EQ(Macro.Evaluate("length*2")->IntValue(), 12);
  EXPECT_EQ(Handler.Calls, 1);
  // A macro file has no built-in functions: they reach the handler like any name.
  EXPECT_EQ(Macro.Evaluate("Sin(0)")->ErrMess(), "Identifier SIN(0) not found");
  EXPECT_EQ(Handler.Calls, 2);
}

TEST_F(MacroFileTest, MissingFileRaises) {
  EXPECT_THROW(Macro.LoadFromFile(::testing::TempDir() + "no/such/file.mac"), EReadError);
}

} // namespace
} // namespace hulvane
