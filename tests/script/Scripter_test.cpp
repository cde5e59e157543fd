// Scripts with control flow run through the script parser as the document runs them.
#include "script/Scripter.h"

#include "ScriptTestObjects.h"

#include <gtest/gtest.h>

namespace hulvane {
namespace {

using testing::TScriptRun;
using Lines = std::vector<std::string>;

// The message of the script error that running the lines raises; empty when none.
std::string ScriptError(const Lines& ALines) {
  // Each call has its own parser, so no variable or open loop carries over from one script to the
  // next. With no error handler set, the parser's errors arrive here as exceptions and the first
  // one ends the run.
  TScriptRun run;
  try {
    run.Run(ALines);
  } catch (const EScriptParser& e) {
    return e.what();
  }
  return {};
}

TEST(Scripter, IntegerForLoopCreatesItsVariableAndDeletesItAfterwards) {
  TScriptRun run;
  EXPECT_EQ(run.Run({"FOR I = 1 TO 3", "Record I", "NEXT I", "Record done"}),
            (Lines{"Record 1", "Record 2", "Record 3", "Record done"}));
  EXPECT_EQ(run.Parser.Variables().GetVariableByName("I"), nullptr);
}

// A line budget ends a run that would not end by itself, wherever it loops: an empty FOR to a
// billion, DO whose condition holds for ever, a GOTO back; every turn counts, and a new run starts afresh.
TEST(Scripter, ALineBudgetEndsEndlessLoops) {
  for (const Lines& Endless : {Lines{"FOR I = 1 TO 1000000000", "NEXT I"}, Lines{"DO WHILE 1 = 1", "LOOP"},
                               Lines{"LABEL Again", "GOTO Again"}}) {
    TScriptParser Parser;
    // The empty handler takes any error the parser reports, which would otherwise leave the test
    // as an exception.
    Parser.SetOnError([](const std::string&, const std::string&, int) {});
    // The second turn reuses the same parser, so a budget used up by the first run must not
    // shorten or block the next one.
    for (int Run = 0; Run < 2; ++Run) {
      Parser.Assign(Endless);
      Parser.SetLineBudget(100);
      int Reads = 0;
      // The cap of 1000 reads, well above the budget of 100, stops this loop if the parser goes on
      // handing control back. The check below then fails.
      while (!Parser.EndProcessing() && Reads < 1000) {
        Parser.ReadCommand();
        ++Reads;
      }
      EXPECT_TRUE(Parser.EndProcessing()) << Endless[0];
    }
  }
}

TEST(Scripter, FractionalStepMakesAFloatLoop) {
  TScriptRun run;
  // The end value is included: 0, 0.25, 0.5, 0.75 and 1 make five passes. Quarters are exact in
  // binary floating point, so the last step lands on 1 itself.
  run.Load({"FOR X = 0 TO 1 STEP 0.25", "Record X", "Passes = Passes + 1", "NEXT X"});
  // Passes has to exist before the run, because the first pass already reads it on the right side
  // of its assignment.
  run.Parser.Variables().Add("Passes", int32_t{0});
  EXPECT_EQ(run.Run(), (Lines{"Record 0", "Record 0.25", "Record 0.5", "Record 0.75", "Record 1"}));
  EXPECT_EQ(run.Parser.Variables().GetVariableByName("Passes")->IntValue(), 5);
}

TEST(Scripter, ForLoopBoundsAndSteps) {
  struct TCase {
    const char* ForLine;
    Lines Expected;
  };
  const TCase cases[] = {
      {"FOR I = 5 TO 1", {"Record 5"}},                          // runs once
      {"FOR I = 3 TO 1 STEP -1", {"Record 3", "Record 2", "Record 1"}}, // counts down
      {"FOR I = 1 TO 5 STEP 2", {"Record 1", "Record 3", "Record 5"}},
      {"FOR I = 2 * 1 TO 1 + 2", {"Record 2", "Record 3"}},       // bounds are expressions
      {"FOR TOTAL = 1 TO 2", {"Record 1", "Record 2"}},           // TO inside a name
      // The last integer ends the loop instead of wrapping round.
      {"FOR I = 2147483646 TO 2147483647", {"Record 2147483646", "Record 2147483647"}},
  };
  for (const TCase& c : cases) {
    TScriptRun run;
    // Cuts the loop variable out of the line: "FOR " takes four characters and the name runs to
    // the next space. For "FOR TOTAL = 1 TO 2" that space is at 9, so five characters from 4 give
    // TOTAL.
    const std::string name = std::string(c.ForLine).substr(4, std::string(c.ForLine).find(' ', 4) - 4);
    EXPECT_EQ(run.Run({c.ForLine, "Record " + name, "NEXT " + name}), c.Expected) << c.ForLine;
  }
}

// A long bound or statement is taken whole: cut short, 1+1+...+1 would silently count less.
TEST(Scripter, LongStatementTextsAreNotCut) {
  // One leading 1 and 149 times "+1" give 150 terms in 299 characters, so the value shows whether
  // the whole text was read.
  std::string sum = "1";
  for (int i = 1; i < 150; ++i)
    sum += "+1";
  TScriptRun run;
  const std::string longRecord = "Record " + std::string(300, 'x');
  // The long sum stands in turn as a FOR bound, as an assignment after ELSE and inside a DO
  // condition. N and K count the passes of their loops and M takes the sum directly, so all three
  // must end at 150.
  EXPECT_EQ(run.Run({"N = 0", "FOR I = 1 TO  " + sum, "N = N + 1", "NEXT I",
                     "IF 1 = 2 THEN Record no ELSE  M = " + sum, "K = 0",
                     "DO WHILE K < (" + sum + ")", "K = K + 1", "LOOP", "IF 1 = 1 THEN " + longRecord}),
            (Lines{longRecord}));
  for (const char* name : {"N", "M", "K"})
    EXPECT_EQ(run.Parser.Variables().GetVariableByName(name)->IntValue(), 150) << name;
}

TEST(Scripter, ForOverAnExistingVariableKeepsItPastTheEnd) {
  TScriptRun run;
  // J exists before the loop, so NEXT leaves it in place with the first value beyond the end: 1,
  // 2, then 3.
  run.Run({"J = 0", "FOR J = 1 TO 2", "NEXT J"});
  ASSERT_NE(run.Parser.Variables().GetVariableByName("J"), nullptr);
  EXPECT_EQ(run.Parser.Variables().GetVariableByName("J")->IntValue(), 3);
}

TEST(Scripter, ForAndNextErrors) {
  struct TCase {
    Lines Script;
    const char* Message;
  };
  // Words are split at spaces, so "I=1" counts as one word and TO stands where = is expected. The
  // Float case needs its first line, since F must already have a type that does not fit the
  // whole-number bounds.
  const TCase cases[] = {
      {{"FOR I=1 TO 3", "NEXT I"}, "= expected but TO found"},
      {{"FOR I = 1 UNTO 3"}, "TO expected"},
      {{"FOR STEP = 1 TO 3"}, "STEP is a reserved word"},
      {{"FOR I = 1 TO 3 STEP 0", "NEXT I"}, "FOR loop STEP must not be 0"},
      {{"F = 0.5", "FOR F = 1 TO 3", "NEXT F"}, "Variable F is already defined as a Float"},
      {{"NEXT I"}, "StackError: FOR loop expected on stack but not found"},
      {{"FOR I = 1 TO 3", "NEXT J"}, "NEXT I expected"},
      {{"FOR I = 1 TO 3", "NEXT"}, "NEXT I expected"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ScriptError(c.Script), c.Message) << c.Script.front();
}

TEST(Scripter, NestedBlockIfRunsOnlyTheBranchThatHolds) {
  // With A = 2 the first ELSEIF is taken, and its inner IF falls to ELSE and records 4 before 2.
  // The second ELSEIF also holds but is passed over, because one branch of this IF has already
  // run.
  const Lines script = {
      "A = 2",
      "IF A = 1 THEN",
      "  Record 1",
      "ELSEIF A = 2 THEN",
      "  IF A = 3 THEN",
      "    Record 3",
      "  ELSE",
      "    Record 4",
      "  ENDIF",
      "  Record 2",
      "ELSEIF A = 2 THEN",
      "  Record 5",
      "ELSE",
      "  Record 6",
      "ENDIF",
      "IF A = 9 THEN",
      "  IF A = 2 THEN Record 7", // a single-line IF inside a skipped block needs no ENDIF
      "  Record 8",
      "ELSE",
      "  Record 9",
      "ENDIF",
      "Record 10",
  };
  TScriptRun run;
  EXPECT_EQ(run.Run(script), (Lines{"Record 4", "Record 2", "Record 9", "Record 10"}));
  // An empty stack shows that each ENDIF closed its own block, including the one nested in
  // another.
  EXPECT_EQ(run.Parser.Stack().Count(), 0);
}

TEST(Scripter, SingleLineIf) {
  TScriptRun run;
  // A THEN inside quotes is text, so only the third one in that line ends the condition.
  EXPECT_EQ(run.Run({"A = 1", "IF A = 1 THEN Record 1 ELSE Record 2",
                     "IF A = 2 THEN Record 3 ELSE Record 4", "IF A = 2 THEN Record 5",
                     "IF \"THEN\" = \"THEN\" THEN Record 6", "Record 7"}),
            (Lines{"Record 1", "Record 4", "Record 6", "Record 7"}));
  // A single-line IF must leave no entry behind, since no ENDIF follows to remove it.
  EXPECT_EQ(run.Parser.Stack().Count(), 0);
}

TEST(Scripter, IfKeywordsAreNotTakenFromInsideNames) {
  TScriptRun run;
  // Athena contains "then", while Chelsea and Elsewhere contain "else", whatever the case of the
  // letters. A keyword may still follow a digit directly, as in 1THEN, and a THEN with nothing
  // behind it opens a block that needs ENDIF.
  EXPECT_EQ(run.Run({"Athena = 1", "IF Athena = 1 THEN Record Chelsea ELSE Record Elsewhere",
                     "IF Athena = 2 THEN Record Chelsea ELSE Record Elsewhere",
                     "IF Athena = 1THEN Record digits", "IF Athena = 1 THEN", "Record block",
                     "ENDIF"}),
            (Lines{"Record Chelsea", "Record Elsewhere", "Record digits", "Record block"}));
  EXPECT_EQ(run.Parser.Stack().Count(), 0);
}

TEST(Scripter, IfErrors) {
  EXPECT_EQ(ScriptError({"ENDIF"}), "ENDIF without IF");
  EXPECT_EQ(ScriptError({"ELSE"}), "ELSE without IF");
  EXPECT_EQ(ScriptError({"ELSEIF 1 = 1 THEN"}), "ELSEIF without IF");
  // The IF is complete on its own line and opens no block, so the ENDIF has nothing to close.
  EXPECT_EQ(ScriptError({"IF 1 = 1 THEN Record 1", "ENDIF"}), "ENDIF without IF");
  // A bare number is no condition, even when it is not zero.
  EXPECT_EQ(ScriptError({"IF 1 THEN", "ENDIF"}), "Error in Expression 1");
  EXPECT_EQ(ScriptError({"IF 1 = 1", "ENDIF"}), "THEN expected");
  // The condition is false, so the search for the end of the skipped block runs off the script.
  EXPECT_EQ(ScriptError({"IF 1 = 2 THEN", "Record 1"}), "ENDIF expected but End of File found");
}

// A reference whose owner is a variable but whose member is not there fails its line with the
// variable's own answer, wherever it is used (Print once wrote such a reference as text); a name
// that is nothing at all stays text for the command.
TEST(Scripter, AMemberItsOwnerLacksFailsTheLine) {
  // V and N take the first two lines, which puts the tested line at 3. The IF case expects the
  // bare message, the other failing lines the form with "Error:" and the line number.
  struct TCase {
    const char* Line;
    const char* Error;
  } Cases[] = {{"Record N.w", "Error: Invalid operation on N on Line 3"},
               {"Y = N.w", "Error: Invalid operation on N on Line 3"},
               {"Y = 2 * (N.w + 1)", "Error: Invalid operation on N on Line 3"},
               {"IF N.w > 1 THEN Record 1", "Invalid operation on N"},
               {"Record V.w", "Error: Invalid operation on V on Line 3"},
               {"Record V.x", ""},
               {"Record Nothing.w", ""}};
  for (const TCase& Case : Cases)
    EXPECT_EQ(ScriptError({"V = [1, 2, 3]", "N = 5", Case.Line}), Case.Error) << Case.Line;
  TScriptRun run;
  // Within one command V.x is replaced by the first element, 1, while Nothing.w passes through
  // unchanged.
  EXPECT_EQ(run.Run({"V = [1, 2, 3]", "Record V.x Nothing.w"}), (Lines{"Record 1 Nothing.w"}));
}

TEST(Scripter, DoLoops) {
  TScriptRun run;
  // M goes back to 0 in each outer pass, so the inner loop runs twice in each of three passes and
  // Total reaches 6. Conditions are tested at the top: N is 3 by the last DO, whose body never
  // runs.
  run.Load({"Total = 0", "N = 0", "DO UNTIL N = 3", "  M = 0", "  DO WHILE M < 2", "    M = M + 1",
           "    Total = Total + 1", "  LOOP", "  N = N + 1", "LOOP", "DO WHILE N = 0",
           "  Record never", "LOOP", "Record end"});
  run.Run();
  EXPECT_EQ(run.Parser.Variables().GetVariableByName("N")->IntValue(), 3);
  EXPECT_EQ(run.Parser.Variables().GetVariableByName("Total")->IntValue(), 6);
  EXPECT_EQ(run.Received, (Lines{"Record end"}));
}

TEST(Scripter, DoLoopErrors) {
  EXPECT_EQ(ScriptError({"DO N = 1", "LOOP"}), "UNTIL or WHILE expected but N found");
  // Two DO lines share one LOOP, so one of them has no end. The missing LOOP must be reported
  // although the condition 1 = 1 would hold for ever.
  EXPECT_EQ(ScriptError({"DO WHILE 1 = 1", "DO WHILE 1 = 1", "LOOP"}),
            "LOOP expected but End of File found");
  EXPECT_EQ(ScriptError({"LOOP"}), "StackError: LOOP expected on Stack but not found");
}

TEST(Scripter, GosubReturnsToTheNextLineAndStopEndsTheRun) {
  TScriptRun run;
  // RETURN goes back to the line after GOSUB, which gives 1 before 2. GOTO Last then jumps over
  // the subroutine, because running into it again would meet a RETURN without its GOSUB.
  EXPECT_EQ(run.Run({"GOSUB Sub", "Record 2", "GOTO Last", "Record skipped", "LABEL Sub",
                     "Record 1", "RETURN", "LABEL Last", "STOP", "Record after stop"}),
            (Lines{"Record 1", "Record 2"}));
  EXPECT_EQ(run.Parser.Stack().Count(), 0);
}

TEST(Scripter, JumpAndLabelErrors) {
  EXPECT_EQ(ScriptError({"GOTO Nowhere", "Record 1"}), "Label Nowhere not found");
  EXPECT_EQ(ScriptError({"GOSUB Nowhere", "Record 1"}), "Label Nowhere not found");
  EXPECT_EQ(ScriptError({"RETURN"}), "StackError: GOSUB expected on Stack but not found");
  EXPECT_EQ(ScriptError({"LABEL"}), "Identifier Name Expected but nothing found");
  EXPECT_EQ(ScriptError({"LABEL GOTO"}), "GOTO is a reserved word");
  // Each GOSUB adds a return entry that no RETURN takes off, so the stack's limit ends this loop.
  EXPECT_EQ(ScriptError({"LABEL Again", "GOSUB Again"}), "Stack Overflow");
}

TEST(Scripter, CommentsEndAtTheFirstSlashesOutsideQuotes) {
  // The blank before the slashes stays in the result; only the comment itself is cut off.
  EXPECT_EQ(StripComment("S = \"a//b\" // note"), "S = \"a//b\" ");
  EXPECT_EQ(StripComment("// only a comment"), "");
  TScriptRun run;
  run.Run({"// a comment line", "S = \"http://x\" // the address", "Record 1 // trailing"});
  EXPECT_EQ(run.Parser.Variables().GetVariableByName("S")->StringValue(), "http://x");
  EXPECT_EQ(run.Received, (Lines{"Record 1"}));
}

TEST(Scripter, CommandErrorsGoToTheErrorHandlerWithTheirLine) {
  TScriptRun run;
  std::vector<std::string> reported;
  // With a handler set, the error is passed to it instead of being thrown, so the run returns
  // normally and can be examined afterwards.
  run.Parser.SetOnError([&](const std::string& AMessage, const std::string& AFile, int ALine) {
    reported.push_back(AMessage + "|" + AFile + "|" + std::to_string(ALine));
  });
  run.Run({"X = 1", "Record 1", "X = \"s\"", "Record 2"});
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].substr(0, 14), "Type mismatch ");
  // The file part between the two bars is empty, as the lines were given directly, and the line
  // number is 3.
  EXPECT_EQ(reported[0].substr(reported[0].size() - 3), "||3");
  EXPECT_EQ(run.Received, (Lines{"Record 1"}));
  EXPECT_TRUE(run.Parser.EndProcessing());
}

TEST(Scripter, UnansweredCommandsAreReportedAsNoMatch) {
  TScriptRun run;
  run.AnswerCommands = false;
  try {
    run.Run({"Record 1", "Record 2"});
    FAIL() << "no error raised";
  } catch (const EScriptParser& e) {
    EXPECT_STREQ(e.what(), "Error: No match for Record 1 on Line 1");
  }
}

TEST(Scripter, OnlyAPlainNameBecomesANewVariable) {
  TScriptRun run;
  // Answering would accept the line as a command and hide that the script itself could do nothing
  // with it.
  run.AnswerCommands = false;
  try {
    run.Run({"a.b = 1"});
    FAIL() << "no error raised";
  } catch (const EScriptParser& e) {
    EXPECT_STREQ(e.what(), "Error: No match for a.b = 1 on Line 1");
  }
  EXPECT_EQ(run.Parser.Variables().GetVariableByName("a"), nullptr);
}

TEST(Scripter, ImmediateCommandRunsOneLine) {
  TScriptRun run;
  // Takes the place of Load: the line is only set up here, and the following Run carries it out.
  run.Parser.ImmediateCommand("V = 2 + 3");
  run.Run();
  ASSERT_NE(run.Parser.Variables().GetVariableByName("V"), nullptr);
  EXPECT_EQ(run.Parser.Variables().GetVariableByName("V")->IntValue(), 5);
}

} // namespace
} // namespace hulvane
