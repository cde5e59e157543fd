/*
 * Runs whole command lines and checks what the built-in functions leave on the command: a typed
 * result, an error message or no answer. The processor parses the line, evaluates its parameters
 * and then offers it to its modules; the Result helper does this for lines that must succeed and
 * returns their value. Printed text is collected in Lines through a hook on the global console,
 * set before each test and removed after it. Parameters of the wrong type become an error on the
 * command, while numeric faults of the called function leave Run as exceptions.
 */
#include "script/ParserFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/Console.h"
#include "foundation/TestSupport.h"
#include "script/ExpressionTestProcessor.h"
#include "script/FloatChecks.h"

namespace hulvane {
namespace {

class ParserFunctionsTest : public ::testing::Test {
protected:
  testing::TExpressionTestProcessor Processor;
  std::vector<std::string> Lines;

  void SetUp() override {
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Lines.push_back(S); });
  }
  // The console outlives the fixture and the hook captures this, so a hook left in place would
  // write into a destroyed object.
  void TearDown() override { GlobalConsole->SetWritelnProc({}); }

  // The result of a typed command line; fails the test when the line is not answered.
  const TVariable& Result(const std::string& ALine) {
    // The command is stored before its result is handed out, because the returned reference points
    // into it. The checks are EXPECT and not ASSERT, since a fatal assertion needs a function
    // returning void; the static None then stands in where there is no result.
    Commands.push_back(Processor.Run(ALine));
    TCommandInstance& Command = *Commands.back();
    EXPECT_TRUE(Command.Processed()) << ALine;
    EXPECT_FALSE(Command.HasError()) << ALine << ": " << Command.ErrorMessage();
    static const TVariable None;
    return Command.Result() ? *Command.Result() : None;
  }

  // Holds commands by pointer, so growth of the vector does not move them and references from
  // earlier Result calls stay valid until the test ends.
  std::vector<std::unique_ptr<TCommandInstance>> Commands;
};

TEST_F(ParserFunctionsTest, NumericFunctionsKeepTheirResultTypes) {
  struct TCase {
    const char* Line;
    TVariableType Type;
    double Value;
  };
  // Abs keeps the type of its parameter, while Sgn and Int give integers. Int rounds halves to the
  // even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Float accepts a comma or a point
  // as the decimal mark. Pos counts from 1, so "b" in "abc" is at 2, and 0 means not found.
  const TCase Cases[] = {
      {"Abs(-3)", vtInteger, 3},        {"Abs(-2.5)", vtFloat, 2.5},
      {"Int(2.5)", vtInteger, 2},       {"Int(3.5)", vtInteger, 4},
      {"Int(-1.7)", vtInteger, -2},     {"Int(-2.5)", vtInteger, -2},
      {"Sgn(-2.5)", vtInteger, -1},     {"Sgn(0)", vtInteger, 0},
      {"Sgn(7)", vtInteger, 1},         {"Float(3)", vtFloat, 3},
      {"Float(\"1,5\")", vtFloat, 1.5}, {"Float(\"2.25\")", vtFloat, 2.25},
      {"Sin(0)", vtFloat, 0},           {"Cos(0)", vtFloat, 1},
      {"Sqrt(16)", vtFloat, 4},         {"Ln(1)", vtFloat, 0},
      {"Log10(100)", vtFloat, 2},       {"Exp(0)", vtFloat, 1},
      {"ArcTan(1)", vtFloat, std::numbers::pi / 4}, {"Sinh(1)", vtFloat, std::sinh(1.0)},
      {"ArcCosh(1)", vtFloat, 0},       {"Pi", vtFloat, 3.141592653589793},
      {"NumWords(\"a b\tc\")", vtInteger, 3}, {"NumColumns(\"a,b\")", vtInteger, 2},
      {"Pos(\"b\",\"abc\")", vtInteger, 2},   {"Pos(\"x\",\"abc\")", vtInteger, 0},
  };
  for (const auto& C : Cases) {
    const TVariable& V = Result(C.Line);
    EXPECT_EQ(V.VarType(), C.Type) << C.Line;
    // The value is read only if the type is right, so a wrong type is reported once and FloatValue
    // is not asked of a variable that may hold no number.
    if (V.VarType() == C.Type) {
      EXPECT_NEAR(V.FloatValue(), C.Value, 1e-12) << C.Line;
    }
  }
}

// 16777217 is 2^24+1, the first whole number single precision cannot hold, and 0.50000001 would
// become 0.5 there and round to the even 0. A result beyond 32 bits, such as 1E12, raises instead
// of wrapping.
TEST_F(ParserFunctionsTest, IntRoundsTheDoubleItself) {
  // Through single precision these would come out as 16777216 and 0.
  EXPECT_EQ(Result("Int(16777217.4)").IntValue(), 16777217);
  Processor.Variables().Add("half", 0.50000001);
  EXPECT_EQ(Result("Int(half)").IntValue(), 1);
  EXPECT_THROW(Processor.Run("Int(1E12)"), EMathError);
}

TEST_F(ParserFunctionsTest, StringFunctionsReturnQuotedText) {
  struct TCase {
    const char* Line;
    const char* Text;
  };
  const TCase Cases[] = {
      {"Columns(\"a,b\",3)", "\"b\""},      {"Columns(\"a, b ,c\",2)", "\"b\""},
      {"Str(12)", "\"12\""},                {"Str(1.5)", "\"1.5\""},
      {"Str([1,2,3])", "\"[1,2,3]\""},      {"UCase(\"abC\")", "\"ABC\""},
      {"Trim(\"  a b  \")", "\"a b  \""},   {"Words(\"one two three\",2)", "\"two\""},
      {"Words(\"one two\",5)", "\"\""},
  };
  for (const auto& C : Cases) {
    const TVariable& V = Result(C.Line);
    EXPECT_EQ(V.VarType(), vtString) << C.Line;
    // AsString gives the text with its quotes; StringValue would give it without them.
    EXPECT_EQ(V.AsString(), C.Text) << C.Line;
  }
}

TEST_F(ParserFunctionsTest, MatricesAndTheNullAlias) {
  EXPECT_EQ(Result("IMatrix").MatrixValue(), IdentityMatrix);
  EXPECT_EQ(Result("OMatrix").MatrixValue(), ZeroMatrix);
  EXPECT_EQ(Result("ScaleMatrix(2)").MatrixValue(), ScaleMatrix(2.0));
  EXPECT_EQ(Result("ScaleMatrix(1,2,3)").MatrixValue(), ScaleMatrix(1.0, 2.0, 3.0));
  EXPECT_EQ(Result("MoveMatrix(1,2,3)").MatrixValue(), TranslationMatrix(1.0, 2.0, 3.0));
  EXPECT_EQ(Result("MoveMatrix([1,2,3])").MatrixValue(), TranslationMatrix(1.0, 2.0, 3.0));
  // The inner call is a parameter and is evaluated first, so the outer function receives a
  // finished matrix.
  EXPECT_EQ(Result("TransposeMatrix(MoveMatrix(1,2,3))").MatrixValue(),
            MatrixTranspose(TranslationMatrix(1.0, 2.0, 3.0)));
  EXPECT_EQ(Result("InvertMatrix(ScaleMatrix(2))").MatrixValue(), ScaleMatrix(0.5));
  const TVariable& Null = Result("null");
  ASSERT_EQ(Null.VarType(), vtAlias);
  EXPECT_TRUE(Null.AliasValue().IsNull());
}

// The number of parameters fits in these lines, only a type does not. An undefined x stays plain
// text after the parameters are evaluated, and Sin rejects that. The message spells the function
// as typed, because a command line is not upper-cased the way an expression is.
TEST_F(ParserFunctionsTest, TypeMismatchesEndTheCommand) {
  struct TCase {
    const char* Line;
    const char* Message;
  };
  const TCase Cases[] = {
      {"Sin(x)", "Sin() - Mismatch in the type of parameters expected"},
      {"Abs(\"a\")", "Abs() - Mismatch in the type of parameters expected"},
      {"Columns(\"a\",\"b\")", "Columns() - Mismatch in the type of parameters expected"},
  };
  for (const auto& C : Cases) {
    auto Command = Processor.Run(C.Line);
    EXPECT_TRUE(Command->HasError()) << C.Line;
    EXPECT_EQ(Command->ErrorMessage(), C.Message) << C.Line;
  }
}

// A wrong number of parameters is no error but no match: ScaleMatrix takes one or three, so with
// two the line stays open for others to answer.
TEST_F(ParserFunctionsTest, LeavesOtherCommandsUnanswered) {
  for (const char* Line : {"Print", "Sin(1,2)", "Unknown(1)", "ScaleMatrix(1,2)", "Pi(2)"}) {
    auto Command = Processor.Run(Line);
    EXPECT_FALSE(Command->Processed()) << Line;
  }
}

TEST_F(ParserFunctionsTest, PrintWritesTheEvaluatedParameters) {
  Processor.Variables().Add("x", int32_t(5));
  auto Command = Processor.Run("Print x \"is five\"");
  EXPECT_TRUE(Command->Processed());
  EXPECT_FALSE(Command->HasError());
  ASSERT_EQ(Lines.size(), 1u);
  EXPECT_EQ(Lines[0], "5 is five");
  std::string Long(300, 'w');
  Processor.Run("Print \"" + Long + "\"");
  ASSERT_EQ(Lines.size(), 2u);
  EXPECT_EQ(Lines[1], Long);
}

// Pre-evaluation keeps the text of a parameter whose evaluation fails, whether by an error value
// or an exception, so an operator among the parameters never ends the line.
TEST_F(ParserFunctionsTest, PrintKeepsParametersWhoseEvaluationFails) {
  Processor.Variables().Add("a", int32_t(5));
  Processor.Variables().Add("b", int32_t(2));
  Processor.Variables().Add("i", int32_t(3));
  // Blanks separate parameters, so "a - b" is three of them and prints 5 - 2, while "a-b" is a
  // single expression and prints 3. In "1/0 i" the division raises during pre-evaluation, the text
  // 1/0 is kept and i still becomes 3.
  const struct {
    const char* Line;
    const char* Printed;
  } Cases[] = {
      {"Print a - b", "5 - 2"},     {"Print i / 2", "3 / 2"}, {"Print \"a\" + \"b\"", "a + b"},
      {"Print *", "*"},             {"Print a -", "5 -"},     {"Print - b", "- 2"},
      {"Print ()", "()"},           {"Print a-b", "3"},       {"Print 1/0 i", "1/0 3"},
  };
  for (const auto& C : Cases) {
    Lines.clear();
    // Declared outside the assertion because ASSERT_NO_THROW runs its statement in a scope of its
    // own.
    std::unique_ptr<TCommandInstance> Command;
    ASSERT_NO_THROW(Command = Processor.Run(C.Line)) << C.Line;
    EXPECT_TRUE(Command->Processed()) << C.Line;
    EXPECT_FALSE(Command->HasError()) << C.Line << ": " << Command->ErrorMessage();
    ASSERT_EQ(Lines.size(), 1u) << C.Line;
    EXPECT_EQ(Lines[0], C.Printed) << C.Line;
  }
}

TEST_F(ParserFunctionsTest, ConsoleCommandsAreProcessedWithoutResult) {
  auto Command = Processor.Run("CLS");
  EXPECT_TRUE(Command->Processed());
  // An answered command may carry no result, so Processed must be asked to learn whether it was
  // handled, and Result needs a null check.
  EXPECT_EQ(Command->Result(), nullptr);
}

// Here the parameters are valid by type and the fault arises in the called function itself, so
// nothing catches it on the way out of Run.
TEST_F(ParserFunctionsTest, RaisesNumericFaultsAndConversionErrors) {
  EXPECT_THROW(Processor.Run("Sqrt(-1)"), EMathError);
  EXPECT_THROW(Processor.Run("Ln(0)"), EMathError);
  EXPECT_THROW(Processor.Run("ArcSin(2)"), EMathError);
  ExpectMessage("Unable to convert string to number (abc)",
                [&] { Processor.Run("Float(\"abc\")"); });
}

} // namespace
} // namespace hulvane
