// Object access by name: properties, indexed properties and methods of published classes.
#include "script/ParserObjects.h"

#include "ScriptTestObjects.h"

#include <gtest/gtest.h>

#include "foundation/Console.h"
#include "foundation/TestSupport.h"

namespace hulvane {
namespace {

using testing::TScriptRun;
using testing::TTestCircle;
using testing::TTestShape;

class ParserObjects : public ::testing::Test {
protected:
  void SetUp() override {
    run.Load({});
    shape.FChild = &child;
    child.SetName("child");
    run.Parser.Variables().Add("o", &shape);
    run.Parser.Variables().Add("other", &second);
    run.Parser.Variables().Add("circle", &circle);
  }

  // The line as the script parser processes a command line; the command holds the answer.
  std::unique_ptr<TCommandInstance> Line(const std::string& AText) {
    std::unique_ptr<TCommandInstance> command = run.Parser.Command(AText);
    run.Parser.Evaluate(*command);
    return command;
  }
  // The answer's text, or "-" when nobody answered.
  std::string Answer(const std::string& AText) {
    std::unique_ptr<TCommandInstance> command = Line(AText);
    if (!command->Processed())
      return "-";
    return command->Result() != nullptr ? command->Result()->AsString() : std::string();
  }

  TScriptRun run;
  TTestShape shape, child, second;
  TTestCircle circle;
};

TEST_F(ParserObjects, ReadsAndWritesProperties) {
  std::unique_ptr<TCommandInstance> name = Line("o.Name");
  ASSERT_TRUE(name->Processed());
  ASSERT_NE(name->Result(), nullptr);
  EXPECT_EQ(name->Result()->VarType(), vtString);
  EXPECT_EQ(name->Result()->StringValue(), "first");
  EXPECT_EQ(Answer("O.NAME"), "first"); // names ignore case
  EXPECT_EQ(Answer("o.Count"), "3");

  EXPECT_TRUE(Line("o.Name = \"second\"")->Processed());
  EXPECT_EQ(shape.Name(), "second");
  EXPECT_TRUE(Line("o.Length = 2")->Processed()); // an integer widens to a float
  EXPECT_DOUBLE_EQ(shape.Length(), 2.0);
  // A property of text is type checked: a number is not written to it.
  EXPECT_THROW(Line("o.Name = 2"), EInvalidCast);
  EXPECT_EQ(shape.Name(), "second");
  // A read-only property is not written.
  EXPECT_EQ(Answer("o.Count = 5"), "-");
}

TEST_F(ParserObjects, DefaultIndexedPropertyAnswersSquareBrackets) {
  EXPECT_EQ(Answer("o[2]"), "30");
  EXPECT_TRUE(Line("o[1] = 2.5")->Processed());
  EXPECT_DOUBLE_EQ(shape.Item(1), 2.5);
  EXPECT_EQ(Answer("o.Items[0]"), "10");
  // Round brackets do not index.
  EXPECT_EQ(Answer("o(2)"), "-");
}

TEST_F(ParserObjects, OverloadsAreChosenByExactParameterTypes) {
  EXPECT_EQ(Answer("o.Describe(2)"), "integer");
  EXPECT_EQ(Answer("o.Describe(2.5)"), "float");
  EXPECT_EQ(Answer("o.Describe(\"x\")"), "-");
  EXPECT_EQ(Answer("o.Describe(1, 2)"), "-");
  // The class of an object parameter must be the declared one, not a descendant.
  EXPECT_EQ(Answer("o.Combine(other)"), "first+first");
  EXPECT_EQ(Answer("o.Combine(circle)"), "-");
}

TEST_F(ParserObjects, CallsProceduresAndClassFunctions) {
  EXPECT_TRUE(Line("o.Refresh")->Processed());
  EXPECT_EQ(shape.Refreshed, 1);
  EXPECT_EQ(Answer("o.Version"), "3");
}

TEST_F(ParserObjects, GoesDeeperIntoObjectValues) {
  EXPECT_EQ(Answer("o.Child.Name"), "child");
  EXPECT_TRUE(Line("o.Child.Name = \"renamed\"")->Processed());
  EXPECT_EQ(child.Name(), "renamed");
  EXPECT_EQ(shape.Name(), "first");
  EXPECT_THROW(Line("o.Name.Length"), Exception);
  ExpectMessage("EvaluateInstance - cannot go deeper", [&] { Line("o.Length.Size"); });
  // A null object value has no members: the line stays unanswered.
  child.FChild = nullptr;
  EXPECT_EQ(Answer("o.Child.Child.Name"), "-");
}

TEST_F(ParserObjects, AnObjectResultIsReturnedWithoutEndlessReevaluation) {
  std::unique_ptr<TCommandInstance> self = Line("o.Self");
  ASSERT_TRUE(self->Processed());
  ASSERT_NE(self->Result(), nullptr);
  EXPECT_EQ(self->Result()->VarType(), vtInstance);
  EXPECT_EQ(self->Result()->Instance(), &shape);
}

TEST_F(ParserObjects, ChainsOfObjectsHaveABoundedDepth) {
  std::string line = "o";
  for (int i = 0; i < 70; ++i)
    line += ".Self";
  ExpectMessage("EvaluateInstance - objects nested too deeply", [&] { Line(line + ".Name"); });
  EXPECT_EQ(Answer("o.Self.Self.Name"), "first");
}

TEST_F(ParserObjects, UnknownOrHiddenMembersAreLeftUnanswered) {
  EXPECT_EQ(Answer("o.Missing"), "-");
  // The protected property is found first and hides the public method of the same name.
  EXPECT_EQ(Answer("o.Secret"), "-");
  try {
    run.Load({"o.Missing"});
    run.Parser.Variables().Add("o", &shape);
    run.AnswerCommands = false;
    run.Run();
    FAIL() << "no error raised";
  } catch (const EScriptParser& e) {
    EXPECT_STREQ(e.what(), "Error: No match for o.Missing on Line 1");
  }
}

TEST_F(ParserObjects, ClassDefinitionListsThePublishedMembers) {
  std::vector<std::string> lines;
  GlobalConsole->SetWritelnProc([&](const std::string& S) { lines.push_back(S); });
  std::unique_ptr<TCommandInstance> command = Line("ClassDefinition(o)");
  GlobalConsole->SetWritelnProc({});
  EXPECT_TRUE(command->Processed());
  EXPECT_EQ(lines, ClassDefinition(TTestShape::ClassInfo));
  // Properties come first, then indexed properties, then methods.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_NE(lines.front().find("Name"), std::string::npos);
  EXPECT_NE(lines.back().find("Version"), std::string::npos);
}

TEST(ParserObjectValues, VariablesConvertToAndFromValues) {
  TVariable vector(TMVector{1, 2, 3});
  EXPECT_THROW(VariableAsValue(vector), Exception);
  EXPECT_EQ(VariableAsValue(TVariable(int32_t{4})).Kind(), tkInteger);
  EXPECT_EQ(VariableAsValue(TVariable(true)).Kind(), tkBoolean);
  TVariable result;
  SetVariableAsValue(result, TValue(int64_t{5}));
  EXPECT_EQ(result.VarType(), vtUnAssigned);
  SetVariableAsValue(result, TValue(2.5));
  EXPECT_EQ(result.VarType(), vtFloat);
}

} // namespace
} // namespace hulvane
