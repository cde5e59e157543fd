// Command lines: parsing, patterns, range checks, answers and the shifted view of a command.
#include "script/Parser.h"

#include <gtest/gtest.h>

#include "foundation/TestSupport.h"

namespace hulvane {
namespace {

// Expected form of one component. Parameters and Types run in parallel and are read with the same
// index, so they need equal lengths. The texts are compared with AsString, which is why a quoted
// parameter is listed without its quotes.
struct ParsedComponent {
  std::string Name;
  std::vector<std::string> Parameters; // texts
  std::vector<TVariableType> Types;
  TCommandParameterSyntax Syntax;
};

// Components are compared in order and by count, so an empty list demands that the line yields
// none, as the empty line does.
struct ParseCase {
  std::string Line;
  TCommandFormat Format;
  std::vector<ParsedComponent> Components;
  TVariableType AssignedType = vtUnAssigned; // vtUnAssigned: no assigned value
};

TEST(CommandParse, GivesFormatsComponentsAndParameters) {
  // A blank before the bracket changes the form: f(1) has the integer parameter 1, while f (1) is
  // a separated command with the text (1). A nested call stays whole, so sin(1) is one text
  // parameter, and the dot in 1.5 does not split the number into two components. Blanks around the
  // equals sign make no difference.
  const ParseCase cases[] = {
      {"a(1,2).b = [1,2,3]",
       cfDotEquals,
       {{"a", {"1", "2"}, {vtInteger, vtInteger}, asRoundBrackets}, {"b", {}, {}, asNone}},
       vtVector},
      {"f(sin(1), 2)",
       cfSingle,
       {{"f", {"sin(1)", "2"}, {vtText, vtInteger}, asRoundBrackets}}},
      {"f (1)", cfSeparated, {{"f", {"(1)"}, {vtText}, asSeparated}}},
      {"f(1)", cfSingle, {{"f", {"1"}, {vtInteger}, asRoundBrackets}}},
      {"Print \"a, b\"", cfSeparated, {{"Print", {"a, b"}, {vtString}, asSeparated}}},
      {"x = 5", cfSingleEquals, {{"x", {}, {}, asNone}}, vtInteger},
      {"x=5", cfSingleEquals, {{"x", {}, {}, asNone}}, vtInteger},
      {"a(1) = 3", cfSingleEquals, {{"a", {"1"}, {vtInteger}, asRoundBrackets}}, vtInteger},
      {"1.5", cfSingle, {{"1.5", {}, {}, asNone}}},
      {"-2.25", cfSingle, {{"-2.25", {}, {}, asNone}}},
      {"Box1.Length", cfDot, {{"Box1", {}, {}, asNone}, {"Length", {}, {}, asNone}}},
      {"Box1.Length = 2.5",
       cfDotEquals,
       {{"Box1", {}, {}, asNone}, {"Length", {}, {}, asNone}},
       vtFloat},
      {"Objects[2].Name",
       cfDot,
       {{"Objects", {"2"}, {vtInteger}, asSquareBrackets}, {"Name", {}, {}, asNone}}},
      {"Select Box1 Box2",
       cfSeparated,
       {{"Select", {"Box1", "Box2"}, {vtText, vtText}, asSeparated}}},
      {"cmd,1,2", cfSeparated, {{"cmd", {"1", "2"}, {vtInteger, vtInteger}, asSeparated}}},
      {"VarList", cfSingle, {{"VarList", {}, {}, asNone}}},
      {"Sin(0.5)", cfSingle, {{"Sin", {"0.5"}, {vtFloat}, asRoundBrackets}}},
      {"", cfUnknown, {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.Line);
    TCommandInstance cmd;
    // Parse returns true on an error, so false is the good outcome.
    EXPECT_FALSE(cmd.Parse(c.Line));
    EXPECT_FALSE(cmd.HasError()) << cmd.ErrorMessage();
    // Parsing a valid line leaves it open; it counts as processed once it is answered or fails.
    EXPECT_FALSE(cmd.Processed());
    EXPECT_EQ(cmd.Format(), c.Format);
    // The counts are asserted, not just expected, because the loops index the expected lists by
    // the parsed counts and would run past their ends.
    ASSERT_EQ(cmd.Count(), static_cast<int>(c.Components.size()));
    for (int i = 0; i < cmd.Count(); ++i) {
      const TCommandComponent& got = *cmd.GetComponent(i);
      const ParsedComponent& want = c.Components[static_cast<size_t>(i)];
      EXPECT_EQ(got.Name(), want.Name);
      EXPECT_EQ(got.Index(), i);
      EXPECT_EQ(got.ParameterSyntax(), want.Syntax);
      ASSERT_EQ(got.Parameters().Count(), static_cast<int>(want.Parameters.size()));
      for (int k = 0; k < got.Parameters().Count(); ++k) {
        EXPECT_EQ(got.Parameters().GetVariable(k)->AsString(), want.Parameters[size_t(k)]);
        EXPECT_EQ(got.Parameters().GetVariable(k)->VarType(), want.Types[size_t(k)]);
      }
    }
    if (c.AssignedType == vtUnAssigned)
      EXPECT_EQ(cmd.AssignedValue(), nullptr);
    else {
      // The pointer is asserted first because the next line dereferences it.
      ASSERT_NE(cmd.AssignedValue(), nullptr);
      EXPECT_EQ(cmd.AssignedValue()->VarType(), c.AssignedType);
    }
  }
}

TEST(CommandParse, AssignedVectorKeepsItsCoordinates) {
  // This constructor parses the line at once; the second argument is the processor, which parsing
  // does not need.
  TCommandInstance cmd("a(1,2).b = [1,2,3]", nullptr);
  const TMVector v = cmd.AssignedValue()->VectorValue();
  EXPECT_EQ(v.X, 1);
  EXPECT_EQ(v.Y, 2);
  EXPECT_EQ(v.Z, 3);
}

TEST(CommandParse, SyntaxErrorsAreRecordedWithTheLineAnnotated) {
  // The message repeats the line with the offending character between tildes, so a..b gives
  // [a.~.~b]. An unclosed bracket or quote shows up when the line ends, with no character to mark,
  // and its message carries no copy of the line. In f() the closing bracket is marked, because
  // that is where the missing parameter is noticed.
  const std::pair<std::string, std::string> cases[] = {
      {"a..b", "Command is badly formatted [a.~.~b]"},
      {"a(1", "Closing Bracket \"(\" expected"},
      {"a(1]", "Mismatch in closing bracket, \"]\" found but \"(\" expected [a(1~]~]"},
      {"a)", "Closing \")\" bracket found but not expected [a~)~]"},
      {"Print \"it's\"", "Closing quote (\") expected"},
      {"f(1)x", "Command is badly formatted [f(1~)~x]"},
      {"a.b c", "Command is badly formatted [a.b ~c~]"},
      {"x == 5", "Invalid secondary assignment found [x =~=~ 5]"},
      {"= 5", "Nothing to assign to [~=~ 5]"},
      {"x =", "Value or Argument to assign expected [x ~=~]"},
      {"a b = 5", "Incorrect assigment format [a b ~=~ 5]"},
      {"f(1,,2)", "Empty Parameter found [f(1,~,~2)]"},
      {"f()", "Empty Parameter found [f(~)~]"},
  };
  for (const auto& [line, message] : cases) {
    SCOPED_TRACE(line);
    TCommandInstance cmd;
    EXPECT_TRUE(cmd.Parse(line));
    EXPECT_TRUE(cmd.HasError());
    // A failed parse counts as processed and leaves no components and no assigned value, so not
    // even the pattern * matches it.
    EXPECT_TRUE(cmd.Processed());
    EXPECT_EQ(cmd.ErrorMessage(), message);
    EXPECT_EQ(cmd.Count(), 0);
    EXPECT_EQ(cmd.AssignedValue(), nullptr);
    EXPECT_EQ(cmd.Match("*"), cmNoMatch);
  }
}

TEST(CommandParse, ReparsingStartsFromAResetState) {
  // The same object parses a broken line and then a good one. If the error, its message or the
  // processed state survived, the good line would look failed.
  TCommandInstance cmd;
  EXPECT_TRUE(cmd.Parse("a(1"));
  EXPECT_FALSE(cmd.Parse("Box1.Length = 2"));
  EXPECT_FALSE(cmd.HasError());
  EXPECT_FALSE(cmd.Processed());
  EXPECT_EQ(cmd.ErrorMessage(), "");
  EXPECT_EQ(cmd.Count(), 2);
  EXPECT_EQ(cmd.Command(), "Box1.Length = 2");
}

TEST(CommandParse, LinesWithLeadingBlanksGiveACommandOrAnError) {
  // No particular outcome is fixed for these lines, which mostly put separators, quotes or
  // brackets where a name would start. The test asks that Parse comes back and that its result
  // agrees with HasError.
  for (const char* line : {" x", "  a b", " .", " ,", " =", " (1)", "\"", ". .", "[", "'a' = 1"}) {
    SCOPED_TRACE(line);
    TCommandInstance cmd;
    const bool error = cmd.Parse(line);
    EXPECT_EQ(error, cmd.HasError());
  }
}

// cmMatchName is the middle result: name and shape fit, but the type of a parameter does not.
struct MatchCase {
  const char* Line;
  const char* Pattern;
  TCommandMatchResult Expected;
};

TEST(CommandMatch, PatternsTestNamesShapesAndParameterTypes) {
  // In a parameter pattern a letter stands for one parameter, in either case: i takes an integer,
  // f a float or an integer. So Sin(2) fits Sin(f), while Sin(0.5) against Sin(i) gives
  // cmMatchName. A wrong number of parameters gives cmNoMatch, but a * at the end takes the rest,
  // which may be nothing, as for Select. Separated patterns need a separator between letters, so
  // ff is not two floats there. The kind of bracket must agree too.
  const MatchCase cases[] = {
      {"Objects[3].Name", "Objects[i].*", cmMatchAll},
      {"Objects[3].Name.Length", "Objects[i].*", cmNoMatch},
      {"objects[3].name", "OBJECTS[I].NAME", cmMatchAll},
      {"Objects[1.5].Name", "Objects[i].*", cmMatchName},
      {"Objects.Count", "Objects.Count", cmMatchAll},
      {"Objects.Count", "Objects", cmNoMatch},
      {"Select a b c", "Select *", cmMatchAll},
      {"Select", "Select *", cmMatchAll},
      {"Move 1 2.5", "Move f f", cmMatchAll},
      {"Move 1 a", "Move f f", cmMatchName},
      {"Move 1", "Move f f", cmNoMatch},
      {"Move 1 2 3", "Move f f", cmNoMatch},
      {"Move 1 2 3", "Move f *", cmMatchAll},
      {"Move 1 2", "Move,f,f", cmMatchAll},
      {"Move 1 2", "* f f", cmMatchAll},
      {"Move 1 2", "Move ff", cmNoMatch},
      {"Sin(0.5)", "Sin(f)", cmMatchAll},
      {"Sin(2)", "Sin(f)", cmMatchAll},
      {"Sin(2)", "Sin(i)", cmMatchAll},
      {"Sin(0.5)", "Sin(i)", cmMatchName},
      {"Sin(x)", "Sin(f)", cmMatchName},
      {"Sin", "Sin(f)", cmNoMatch},
      {"Sin(1,2)", "Sin(f)", cmNoMatch},
      {"Sin(1,2)", "Sin(*)", cmMatchAll},
      {"Cos(1)", "Sin(f)", cmNoMatch},
      {"Item", "Item", cmMatchAll},
      {"Item(1)", "Item", cmNoMatch},
      {"Item(1)", "Item[i]", cmNoMatch},
      {"Item[1]", "Item[i]", cmMatchAll},
      {"Words(\"a b\",2)", "Words(si)", cmMatchAll},
      {"Words(2,\"a b\")", "Words(si)", cmMatchName},
      {"F(true,[1,2,3],'t')", "F(bvt)", cmMatchAll},
      {"F(true,[1,2,3],'t')", "F(??*)", cmMatchName},
      {"F(1,2.5,\"s\")", "F(?*?)", cmMatchAll},
      {"ScaleMatrix(2)", "ScaleMatrix(fff)", cmNoMatch},
      {"ScaleMatrix(1,2,3)", "ScaleMatrix(fff)", cmMatchAll},
      {"v.y", "v.{x|y|z|length}", cmMatchAll},
      {"v.w", "v.{x|y|z|length}", cmNoMatch},
      {"x", "*", cmMatchAll},
      {"a.b", "*", cmNoMatch},
      {"a.b", "*.*", cmMatchAll},
      {"a.b", "a b", cmNoMatch},
      {"a b", "a.b", cmNoMatch},
      {"Sel 1", "Sel i.x", cmNoMatch},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(std::string(c.Line) + " ~ " + c.Pattern);
    TCommandInstance cmd(c.Line, nullptr);
    ASSERT_FALSE(cmd.HasError()) << cmd.ErrorMessage();
    EXPECT_EQ(cmd.Match(c.Pattern), c.Expected);
  }
}

TEST(CommandMatch, MalformedAlternativesRaise) {
  TCommandInstance cmd("x", nullptr);
  // Alternatives need both braces, at least two choices and nothing after the closing brace. The
  // fault lies in the pattern and not in the command line, so Match raises instead of recording an
  // error in the command.
  for (const char* pattern : {"{x", "{x}", "x|y}", "{x|y}z"})
    EXPECT_THROW(
        {
          try {
            cmd.Match(pattern);
          } catch (const Exception& e) {
            EXPECT_STREQ(e.what(),
                         "TCommandComponent.Match - Error in format of multiple specification query");
            // Rethrown after the text is checked, so that EXPECT_THROW still sees the exception.
            throw;
          }
        },
        Exception)
        << pattern;
}

TEST(CommandMatch, ReportsMismatchesOnlyWhenAsked) {
  // QuietExpected and Expected differ where a line assigns but the pattern names no type: the
  // quiet match accepts Pi = 3, the reporting one records a read-only error. A different name, as
  // in Cos(1) against Sin(f), stays without an error in both, so another pattern can still be
  // tried.
  struct Case {
    const char* Line;
    const char* Pattern;
    bool QuietExpected;
    bool Expected;
    const char* Error; // "" for none
  } cases[] = {
      {"Sin(x)", "Sin(f)", false, false, "Sin() - Mismatch in the type of parameters expected"},
      {"Pi = 3", "Pi", true, false, "Pi is a readonly function, property or variable"},
      {"Box.Length = 3", "Box.Length", true, false,
       "Box.Length is a readonly function, property or variable"},
      {"Pi", "Pi", true, true, ""},
      {"Cos(1)", "Sin(f)", false, false, ""},
      {"Objects[x].Name", "Objects[i].Name", false, false,
       "Objects[].Name - Mismatch in the type of parameters expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    // Two commands are used because a recorded error empties the command and marks it processed,
    // which would spoil a second match.
    TCommandInstance quiet(c.Line, nullptr);
    EXPECT_EQ(quiet.Match(c.Pattern, false), c.QuietExpected);
    EXPECT_FALSE(quiet.HasError());

    TCommandInstance loud(c.Line, nullptr);
    EXPECT_EQ(loud.Match(c.Pattern, true), c.Expected);
    EXPECT_EQ(loud.ErrorMessage(), c.Error);
    EXPECT_EQ(loud.HasError(), *c.Error != '\0');
    if (loud.HasError()) {
      EXPECT_EQ(loud.Count(), 0);
    }
    // A processed command matches nothing.
    EXPECT_FALSE(loud.Processed() && loud.Match(c.Pattern, false));
  }
}

TEST(CommandMatch, AssignmentsAreCheckedAgainstTheExpectedType) {
  // Giving a type makes an assignment acceptable and checks it: 2 is accepted for a float, 2.5 is
  // refused for an integer. A line without an assignment matches whatever the type, since there is
  // nothing to check.
  struct Case {
    const char* Line;
    TVariableType Type;
    bool Expected;
    const char* Error;
  } cases[] = {
      {"Box.Length = 2.5", vtFloat, true, ""},
      {"Box.Length = 2", vtFloat, true, ""},
      {"Box.Length = 2.5", vtInteger, false, "Box.Length - Integer value expected but Float(TVariable) assigned"},
      {"Box.Length = \"a\"", vtFloat, false, "Box.Length - Float value expected but String(TVariable) assigned"},
      {"Box.Length", vtFloat, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    TCommandInstance cmd(c.Line, nullptr);
    EXPECT_EQ(cmd.Match("Box.Length", c.Type, true), c.Expected);
    EXPECT_EQ(cmd.ErrorMessage(), c.Error);
  }
}

TEST(CommandMatch, NewFormRecognisesTheCreationCommand) {
  TCommandInstance cmd("new Box(1,2)", nullptr);
  // Without a processor the text parameter cannot be pre-evaluated: it stays text.
  std::unique_ptr<TCommandInstance> sub;
  // The line parses as the command new with one text parameter, Box(1,2). Another form is asked
  // for here, so the answer is a plain no, without an error and with sub left null.
  EXPECT_FALSE(cmd.MatchNew("Curve(ff)", sub, true));
  EXPECT_FALSE(cmd.HasError());
  EXPECT_EQ(sub, nullptr);

  TCommandInstance two("new Box(1,2) x", nullptr);
  // The trailing x is a second parameter of new, which is recorded as an error.
  EXPECT_FALSE(two.MatchNew("Box(ff)", sub, true));
  EXPECT_EQ(two.ErrorMessage(), "New command expected one parameter only");

  // Without the leading new this is just another command, so the refusal leaves no error.
  TCommandInstance notNew("Box(1,2)", nullptr);
  EXPECT_FALSE(notNew.MatchNew("Box(ff)", sub, true));
  EXPECT_FALSE(notNew.HasError());
}

TEST(CommandRangeCheck, AcceptsNumbersWithinTheBoundsAndNamesTheParameter) {
  TCommandInstance cmd("Item(5,0.5)", nullptr);
  // This reference points into the command, whose components an error removes, so it must not be
  // used after the first failed check.
  TCommandComponent& item = *cmd.First();
  // The bounds are inclusive, so 5 passes against 1 to 5. The last argument is the index of the
  // parameter from 0, while messages count from 1.
  EXPECT_TRUE(item.RangeCheck(1, 5, 0));
  // The type of the bounds picks the check: 0.5 passes between 0.0 and 1.0 but fails below between
  // the integers 0 and 1.
  EXPECT_TRUE(item.RangeCheck(0.0, 1.0, 1));
  // The item has two parameters, so index 2 does not exist. That raises and records nothing, which
  // leaves the command usable for the next check.
  EXPECT_THROW(item.RangeCheck(0, 1, 2), Exception);
  EXPECT_FALSE(item.RangeCheck(0, 1, 1)); // the integer check refuses a float
  EXPECT_EQ(cmd.ErrorMessage(), "Item() - Parameter 2 is out of range [0, 1]");
  EXPECT_EQ(cmd.Count(), 0);

  TCommandInstance f("Item(5,0.5)", nullptr);
  EXPECT_FALSE(f.First()->RangeCheck(0.0, 2.5, 0));
  EXPECT_EQ(f.ErrorMessage(), "Item() - Parameter 1 is out of range [0, 2.5]");
  EXPECT_FALSE(f.First() != nullptr); // components are gone after the error

  TCommandInstance m("Item(5)", nullptr);
  // A text of the caller's own replaces the standard wording after the signature, parameter number
  // included.
  EXPECT_FALSE(m.First()->RangeCheck(0, 3, 0, "Index too large"));
  EXPECT_EQ(m.ErrorMessage(), "Item() - Index too large");
}

TEST(CommandRangeCheck, ChecksAValueAgainstTheCommand) {
  TVariable value(7);
  TCommandInstance a("Box.Width = 7", nullptr);
  EXPECT_TRUE(a.RangeCheck(0.0, 10.0, value));
  EXPECT_FALSE(a.RangeCheck(0.0, 6.5, value));
  EXPECT_EQ(a.ErrorMessage(), "Box.Width - Value is out of range [0, 6.5]");
  EXPECT_FALSE(a.RangeCheck(0.0, 10.0, value)); // processed now

  TCommandInstance b("Box.Width = 7", nullptr);
  EXPECT_FALSE(b.RangeCheck(0, 5, value, "too wide"));
  EXPECT_EQ(b.ErrorMessage(), "Box.Width - too wide");

  TCommandInstance c("Box.Width = 7", nullptr);
  // A value that is not a number gets the same out of range message as one beyond the bounds; it
  // does not raise.
  TVariable text("abc");
  EXPECT_FALSE(c.RangeCheck(0, 5, text));
  EXPECT_EQ(c.ErrorMessage(), "Box.Width - Value is out of range [0, 5]");
}

TEST(CommandAnswers, TypedReturnsCreateOrConvertTheResult) {
  TCommandInstance cmd("x", nullptr);
  int data = 0;
  // The first answer creates the result and fixes its type, so later answers must fit a float: 3
  // becomes 3.0 and a string raises.
  cmd.Return(2.5, &data);
  EXPECT_TRUE(cmd.Processed());
  ASSERT_NE(cmd.Result(), nullptr);
  EXPECT_EQ(cmd.Result()->VarType(), vtFloat);
  EXPECT_EQ(cmd.Result()->Data(), &data);
  cmd.Return(int32_t{3}); // an integer into a float result converts
  EXPECT_EQ(cmd.Result()->VarType(), vtFloat);
  EXPECT_EQ(cmd.Result()->FloatValue(), 3.0);
  // The second answer came without data, so the pointer from the first one must not linger.
  EXPECT_EQ(cmd.Result()->Data(), nullptr);
  try {
    cmd.Return("text");
    FAIL() << "a string into a float result must raise";
  } catch (const EVariable& e) {
    EXPECT_STREQ(e.what(), "Incompatible types String and Float");
  }

  TCommandInstance s("x", nullptr);
  s.Return("abc");
  EXPECT_EQ(s.Result()->VarType(), vtString);
  EXPECT_EQ(s.Result()->StringValue(), "abc");

  TCommandInstance copy("x", nullptr);
  TVariable source(TMVector{1, 2, 3});
  source.SetName("v");
  copy.Return(source);
  EXPECT_EQ(copy.Result()->VarType(), vtVector);
  EXPECT_EQ(copy.Result()->Name(), "");

  TCommandInstance plain("x", nullptr);
  // An answer without a value marks the command processed but creates no result, so a caller has
  // to test Result for null even after success.
  plain.Return();
  EXPECT_TRUE(plain.Processed());
  EXPECT_EQ(plain.Result(), nullptr);
}

TEST(CommandAnswers, IdentifierAnswersOnlyToAQuery) {
  TCommandInstance cmd("x = 5", nullptr);
  EXPECT_THROW(cmd.Return(iqVariable), Exception);
  // The query is a command of its own, holding the name x and the assigned 5. Answering it leaves
  // the original unprocessed, so the line can still be carried out.
  const std::unique_ptr<TCommandInstance> query = cmd.IdentifierQuery();
  EXPECT_EQ(query->Format(), cfIdentifierQuery);
  EXPECT_EQ(query->Count(), 1);
  EXPECT_EQ(query->First()->Name(), "x");
  EXPECT_EQ(query->AssignedValue()->IntValue(), 5);
  query->Return(iqVariable);
  EXPECT_EQ(query->IdentifierQueryAnswer(), iqVariable);
  EXPECT_TRUE(query->Processed());
  EXPECT_FALSE(cmd.Processed());
}

TEST(CommandAnswers, ErrorFreesThePartsButKeepsTheLine) {
  TCommandInstance cmd("a(1).b = 2", nullptr);
  // An answer is given first to show that a later error discards the result too.
  cmd.Return(int32_t{4});
  cmd.Error("%s failed %d", "it", 3);
  EXPECT_TRUE(cmd.HasError());
  EXPECT_EQ(cmd.ErrorMessage(), "it failed 3");
  EXPECT_EQ(cmd.Count(), 0);
  EXPECT_EQ(cmd.Result(), nullptr);
  EXPECT_EQ(cmd.AssignedValue(), nullptr);
  EXPECT_EQ(cmd.Command(), "a(1).b = 2");
}

TEST(CommandShift, SeesTheRestOfTheCommandAndAnswersForTheRoot) {
  TCommandInstance cmd("a.b(2).c", nullptr);
  // The view begins at component 1 and counts from there, so its index 1 is index 2 of the whole
  // command, and a pattern for it must leave out the a.
  TCommandShift& rest = cmd.GetComponent(1)->Command();
  EXPECT_EQ(&rest.Root(), &cmd);
  EXPECT_EQ(rest.Count(), 2);
  EXPECT_EQ(rest.First(), cmd.GetComponent(1));
  EXPECT_EQ(rest.GetComponent(1), cmd.GetComponent(2));
  EXPECT_EQ(rest.Last(), cmd.Last());
  // The format describes what is left, b(2).c, which still has two parts.
  EXPECT_EQ(rest.Format(), cfDot);
  EXPECT_EQ(rest.Match("b(i).c"), cmMatchAll);
  EXPECT_EQ(rest.Match("a.b(i).c"), cmNoMatch);
  rest.Return(int32_t{7});
  EXPECT_TRUE(cmd.Processed());
  EXPECT_EQ(cmd.Result()->IntValue(), 7);
}

TEST(CommandShift, AnErrorThroughTheViewLeavesItUsable) {
  // A handler that records an error through a shifted view may still ask the view afterwards.
  TCommandInstance cmd("a.b(x).c", nullptr);
  // The view is reached through a component, and the failed match empties the command. The storage
  // behind the reference must outlive that, or the calls below would read freed memory.
  TCommandShift& rest = cmd.GetComponent(1)->Command();
  EXPECT_FALSE(rest.Match("b(i).c", true));
  EXPECT_TRUE(rest.Processed());
  EXPECT_TRUE(rest.HasError());
  EXPECT_EQ(rest.Count(), 0);
  EXPECT_EQ(rest.First(), nullptr);
  // The view names itself in the message: the handler only knows the rest of the line.
  EXPECT_EQ(cmd.ErrorMessage(), "b().c - Mismatch in the type of parameters expected");
}

TEST(CommandText, ParsedCommandAndEnumerateRebuildTheLine) {
  TCommandInstance dotted("a(1,\"s\").b = 2", nullptr);
  // Quotes are put back around a string inside brackets, but separated parameters and assigned
  // strings lose them, as in Print x y 2 below. Such a text would not parse back to the same
  // types; Enumerate keeps the quotes.
  EXPECT_EQ(dotted.ParsedCommand(), "a(1,\"s\").b=2");
  // The list starts with an entry to show that Enumerate replaces the old content and does not
  // append.
  std::vector<std::string> lines{"old"};
  dotted.Enumerate(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"a(1,\"s\")", "b", "=2"}));

  TCommandInstance separated("Print x \"y\" 2", nullptr);
  EXPECT_EQ(separated.ParsedCommand(), "Print x y 2");
  separated.Enumerate(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"Print x \"y\" 2"}));

  TCommandInstance square("Objects[3].Name = \"n\"", nullptr);
  EXPECT_EQ(square.ParsedCommand(), "Objects[3].Name=n");
  square.Enumerate(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"Objects[3]", "Name", "=\"n\""}));
  // A signature keeps the brackets but drops the parameters, the form in which error messages name
  // a command.
  EXPECT_EQ(square.Signature(), "Objects[].Name");
  EXPECT_EQ(square.First()->Signature(), "Objects[]");
}

TEST(CommandEvaluate, NeedsAProcessor) {
  // The parameter x is a text, which needs a processor to be worked out; the number in f(1) below
  // does not.
  TCommandInstance cmd("f(x)", nullptr);
  ExpectMessage("TCommandInstance.Evaluate - Parser not assigned, cannot evaluate expression",
                [&] { cmd.Evaluate(); });
  TCommandInstance other("g", nullptr);
  // The qualified name selects the Evaluate of the base class, which is handed the command to
  // evaluate and raises its own message.
  ExpectMessage("TCommand.Evaluate - Parser not assigned, cannot evaluate command",
                [&] { cmd.TCommand::Evaluate(other); });
  TCommandInstance number("f(1)", nullptr);
  EXPECT_NO_THROW(number.Evaluate()); // nothing to evaluate
}

TEST(CommandAssign, CopiesComponentsAndValuesIntoItsOwnRoot) {
  TCommandInstance cmd("Box.Length = 2", nullptr);
  TCommandInstance copy(nullptr);
  copy.Assign(cmd);
  EXPECT_EQ(copy.Format(), cfDotEquals);
  EXPECT_EQ(copy.Count(), 2);
  // Copied components must belong to the copy. If they still named the source as their root, an
  // answer given through them would land in the wrong command.
  EXPECT_EQ(copy.GetComponent(1)->Root(), &copy);
  ASSERT_NE(copy.AssignedValue(), nullptr);
  EXPECT_EQ(copy.AssignedValue()->IntValue(), 2);
}

TEST(CommandAssign, ReplacesTheComponentsOfAUsedCommand) {
  // The target starts with three components, one more than the source, so a leftover would show in
  // the count and in the rebuilt text.
  TCommandInstance used("a.b.c(1)", nullptr);
  TCommandInstance cmd("Box.Length = 2", nullptr);
  used.Assign(cmd);
  EXPECT_EQ(used.Count(), 2);
  EXPECT_EQ(used.ParsedCommand(), cmd.ParsedCommand());
}

} // namespace
} // namespace hulvane
