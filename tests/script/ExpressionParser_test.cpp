/*
 * Evaluates expression texts and checks the type and value of the variable that comes back, or the
 * way the evaluation fails. The Parse helper hands a text to the processor, whose parser works out
 * operators and brackets and sends names and function calls back to the processor's modules. Two
 * kinds of failure are kept apart: an unusable operand or unknown name gives a vtError variable
 * with a message, whereas an empty text, unpaired brackets or a division by zero raises an
 * exception. Tests that use variables must add them before they parse.
 */
#include "script/ExpressionParser.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/TestSupport.h"
#include "script/ExpressionTestProcessor.h"
#include "script/FloatChecks.h"

namespace hulvane {
namespace {

class ExpressionParserTest : public ::testing::Test {
protected:
  // GoogleTest builds a new fixture for each test, so variables added to this processor in one
  // test are unknown in the next.
  testing::TExpressionTestProcessor Processor;

  std::unique_ptr<TVariable> Parse(const std::string& AText) { return Processor.Evaluate(AText); }
};

// Division, power and the minus sign give vtFloat even where the result is whole, as in 6/3, while
// +, - and * on two integers stay vtInteger. Powers group from the left, so 2^3^2 is 8^2 = 64 and
// not 2^9 = 512. A power binds before a leading minus, so -2^2 is -(2^2) = -4. In 1E-5 and 2E+2
// the sign belongs to the number and is no operator.
TEST_F(ExpressionParserTest, ComputesNumbersWithTheLanguagesBindingStrengths) {
  struct TCase {
    const char* Text;
    TVariableType Type;
    double Value;
  };
  const TCase Cases[] = {
      {"1+2*3", vtInteger, 7},     {"8-3-2", vtInteger, 3},     {"2^3^2", vtFloat, 64},
      {"7/2", vtFloat, 3.5},       {"2*-3", vtFloat, -6},       {"-3", vtFloat, -3},
      {"2*(1+2)^2", vtFloat, 18},  {"2*3^2", vtFloat, 18},      {"(1+2)*3", vtInteger, 9},
      {"6/3", vtFloat, 2},         {"1.5*2", vtFloat, 3},       {"2--1+3", vtFloat, 6},
      {"10-2*3-1", vtInteger, 3},  {"1 + 2 * 3", vtInteger, 7}, {"1E-5*100000", vtFloat, 1},
      {"2E+2", vtInteger, 200},    {"((4))", vtInteger, 4},     {"-2^2", vtFloat, -4},
  };
  for (const auto& C : Cases) {
    auto V = Parse(C.Text);
    ASSERT_EQ(V->ErrMess(), "") << C.Text;
    EXPECT_EQ(V->VarType(), C.Type) << C.Text;
    EXPECT_NEAR(V->FloatValue(), C.Value, 1e-12) << C.Text;
  }
}

// The brackets in the first text are needed: 1+2>2 groups as 1+(2>2) and so adds a boolean to a
// number, which the error table below expects to fail.
TEST_F(ExpressionParserTest, ComparisonsBindMoreTightlyThanArithmetic) {
  auto Grouped = Parse("(1+2)>2");
  ASSERT_EQ(Grouped->VarType(), vtBoolean);
  EXPECT_TRUE(Grouped->BoolValue());
  EXPECT_FALSE(Parse("1=2")->BoolValue());
  EXPECT_TRUE(Parse("1<>2")->BoolValue());
  EXPECT_TRUE(Parse("1.5<2")->BoolValue());
  EXPECT_TRUE(Parse("\"b\">\"a\"")->BoolValue());
  EXPECT_TRUE(Parse("\"a\"=\"a\"")->BoolValue());
  EXPECT_EQ(Parse("true")->VarType(), vtBoolean);
  EXPECT_FALSE(Parse("FALSE")->BoolValue());
}

// An error value passes outwards through the operators around it, so 2*unknown+1 still reports the
// unknown name and not a failed multiplication.
TEST_F(ExpressionParserTest, ReportsErrorsAsErrorValues) {
  struct TCase {
    const char* Text;
    const char* Message;
  };
  const TCase Cases[] = {
      {"1+2>2", "Operator not Applicable"}, // 1 + FALSE
      {"+3", "Operator not Applicable"},
      {"TRUE=TRUE", "Operator not Applicable"},
      {"\"a\"*2", "Operator not Applicable"},
      {"2*/3", "Error don't know how to handle second operator \\"},
      {"2+*3", "Error don't know how to handle second operator *"},
      // An operator without a right operand is no value; only an empty text raises.
      {"1+", "Operator not Applicable"},
      {"-", "Operator not Applicable"},
      {"*", "Operator not Applicable"},
      {"2*-", "Operator not Applicable"},
      {"(1-)*2", "Operator not Applicable"},
      {"[1,\"a\",3]", "\"a\" does not evaluate to a number"},
      {"[1,nothing,3]", "NOTHING does not evaluate to a number"},
      {"unknown", "Identifier UNKNOWN not found"},
      {"2*unknown+1", "Identifier UNKNOWN not found"},
      {"a..b", "Command is badly formatted [A.~.~B]"},
      // Names are upper-cased before they become commands.
      {"Sin(\"x\")", "SIN() - Mismatch in the type of parameters expected"},
  };
  for (const auto& C : Cases) {
    auto V = Parse(C.Text);
    EXPECT_EQ(V->VarType(), vtError) << C.Text;
    EXPECT_EQ(V->ErrMess(), C.Message) << C.Text;
  }
}

TEST_F(ExpressionParserTest, RaisesForMalformedExpressions) {
  for (const char* Text : {"", "   ", "()"})
    EXPECT_THROW(Parse(Text), Exception) << Text;
  for (const char* Text : {"(1+2]", "(1+2", "1+2)", "[1,2,3"}) {
    try {
      Parse(Text);
      // Without this line a text that parses without raising would pass unnoticed, because the
      // message is only compared in the handler.
      ADD_FAILURE() << Text << " did not raise";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "Mismatch with bracket pairs") << Text;
    }
  }
  // Plain double arithmetic would answer 1.5/0 with infinity; here it has to raise, just as the
  // integer case does.
  EXPECT_THROW(Parse("1/0"), EMathError);
  EXPECT_THROW(Parse("1.5/0"), EMathError);
}

TEST_F(ExpressionParserTest, NamesNeedAProcessor) {
  TExpressionParser Orphan(nullptr);
  // Literals and operators need no processor, so null is enough here; a name has to be looked up,
  // and without a processor that raises instead of giving an error value.
  EXPECT_EQ(Orphan.Parse("1+2")->IntValue(), 3);
  ExpectMessage("TExpressionParser.Evaluate - Parser is not assigned, cannot evaluate command",
                [&] { Orphan.Parse("x+1"); });
}

TEST_F(ExpressionParserTest, KeepsQuotedTextAsWritten) {
  auto V = Parse("\"a b\" + \"C\"");
  ASSERT_EQ(V->VarType(), vtString);
  EXPECT_EQ(V->StringValue(), "a bC");
  // The bracket opened in the first text and closed in the second is no pair: quoted stretches
  // must be skipped in the search for operators and brackets.
  auto Operators = Parse("\"1+2 (\" + \")\"");
  EXPECT_EQ(Operators->StringValue(), "1+2 ()");
}

TEST_F(ExpressionParserTest, ResolvesNamesAndFunctionsThroughTheProcessor) {
  Processor.Variables().Add("x", 2.5);
  Processor.Variables().Add("n", int32_t(4));
  auto Vector = Parse("[1, 2+1, x]");
  ASSERT_EQ(Vector->VarType(), vtVector);
  EXPECT_EQ(Vector->VectorValue().X, 1);
  EXPECT_EQ(Vector->VectorValue().Y, 3);
  EXPECT_EQ(Vector->VectorValue().Z, 2.5);
  EXPECT_EQ(Parse("n*2")->IntValue(), 8);
  EXPECT_NEAR(Parse("Sin(Pi/2)*n")->FloatValue(), 4.0, 1e-12);
  EXPECT_NEAR(Parse("sqrt(n*n)+abs(-1)")->FloatValue(), 5.0, 1e-12);
  // A string function answers a quoted text; as an operand it is a string without its quotes.
  EXPECT_EQ(Parse("Columns(\"a,b\",3)")->StringValue(), "b");
}

TEST_F(ExpressionParserTest, BuildsNamesFromStringFunctions) {
  Processor.Variables().Add("i", int32_t(3));
  const struct {
    const char* Expression;
    const char* Text;
  } Cases[] = {{"\"S\" + Str(3)", "S3"},
               {"\"S\" + Str(i)", "S3"},
               {"\"S\" + Trim(Str(i))", "S3"},
               {"Str(i) + \"a\"", "3a"},
               {"UCase(\"ab\") + Str(1.5)", "AB1.5"}};
  // For "S" + Str(i) the name i is looked up first, Str turns 3 into a quoted text, and the quotes
  // are dropped before joining, which gives S3.
  for (const auto& C : Cases) {
    auto V = Parse(C.Expression);
    ASSERT_EQ(V->VarType(), vtString) << C.Expression;
    EXPECT_EQ(V->StringValue(), C.Text) << C.Expression;
  }
}

TEST_F(ExpressionParserTest, CombinesVectorsAndMatrices) {
  // After a type mismatch this returns a default vector, so the test goes on without reading
  // VectorValue from a variable that holds no vector.
  auto Vec = [&](const char* Text) {
    auto V = Parse(Text);
    EXPECT_EQ(V->VarType(), vtVector) << Text << ": " << V->ErrMess();
    return V->VarType() == vtVector ? V->VectorValue() : TMVector{};
  };
  auto Same = [](const TMVector& A, TMVector B) {
    return A.X == B.X && A.Y == B.Y && A.Z == B.Z;
  };
  EXPECT_TRUE(Same(Vec("[1,2,3]+[1,1,1]"), {2, 3, 4}));
  EXPECT_TRUE(Same(Vec("[1,2,3]-[1,1,1]"), {0, 1, 2}));
  // Right crossed with left: [1,0,0]^[0,1,0] is [0,1,0] x [1,0,0].
  EXPECT_TRUE(Same(Vec("[1,0,0]^[0,1,0]"), {0, 0, -1}));
  EXPECT_TRUE(Same(Vec("[1,2,3]*2"), {2, 4, 6}));
  EXPECT_TRUE(Same(Vec("2*[1,2,3]"), {2, 4, 6}));
  EXPECT_TRUE(Same(Vec("[2,4,6]/2"), {1, 2, 3}));
  EXPECT_TRUE(Same(Vec("2/[2,4,6]"), {1, 2, 3}));
  EXPECT_TRUE(Same(Vec("-[1,2,3]"), {-1, -2, -3}));
  EXPECT_TRUE(Same(Vec("MoveMatrix(1,2,3)*[1,1,1]"), {2, 3, 4}));
  EXPECT_TRUE(Same(Vec("(ScaleMatrix(2)*IMatrix)*[1,2,3]"), {2, 4, 6}));
  EXPECT_EQ(Parse("[1,2,3]*[1,1,1]")->FloatValue(), 6.0);
  EXPECT_EQ(Parse("IMatrix+IMatrix")->MatrixValue(), MatrixScale(IdentityMatrix, 2.0));
  EXPECT_EQ(Parse("IMatrix-IMatrix")->MatrixValue(), ZeroMatrix);
  EXPECT_EQ(Parse("-IMatrix")->MatrixValue(), MatrixScale(IdentityMatrix, -1.0));
  EXPECT_EQ(Parse("IMatrix/2")->MatrixValue(), MatrixScale(IdentityMatrix, 0.5));
  EXPECT_EQ(Parse("[1,2,3]+1")->ErrMess(), "Operator not Applicable");
}

TEST_F(ExpressionParserTest, IntegerArithmeticWrapsAt32Bits) {
  Processor.Variables().Add("big", int32_t(2147483647));
  auto V = Parse("big+1");
  ASSERT_EQ(V->VarType(), vtInteger);
  // 2147483647+1 wraps to -2147483648, written as a difference because 2147483648 does not fit an
  // int. Doubling gives 4294967294, which is -2 modulo 2^32.
  EXPECT_EQ(V->IntValue(), -2147483647 - 1);
  EXPECT_EQ(Parse("big*2")->IntValue(), -2);
}

TEST_F(ExpressionParserTest, IntegerPowersKeepDoublePrecision) {
  // Single precision would give 3486784512.
  auto V = Parse("3^20");
  // 3^20 is above 2147483647 and would not fit a vtInteger. A double holds whole numbers up to
  // 2^53 exactly, so the value is compared without a tolerance.
  ASSERT_EQ(V->VarType(), vtFloat);
  EXPECT_EQ(V->FloatValue(), 3486784401.0);
}

TEST_F(ExpressionParserTest, DoesNotCutLongExpressions) {
  // The text grows to 1 + 300*4 = 1201 characters, and a lost tail shows in the sum, since a
  // missing term lowers it by one.
  std::string Text = "0";
  for (int I = 0; I < 300; ++I) Text += " + 1";
  EXPECT_EQ(Parse(Text)->IntValue(), 300);
  std::string Quoted = "\"" + std::string(400, 'a') + "\"+\"b\"";
  EXPECT_EQ(Parse(Quoted)->StringValue().size(), 401u);
}

// Both parses go through the same parser object, so a depth count left raised by the exception
// would still be there for the second text.
TEST_F(ExpressionParserTest, BoundsNesting) {
  std::string Deep = std::string(2000, '(') + "1" + std::string(2000, ')');
  EXPECT_THROW(Parse(Deep), Exception);
  // The bound is released again after the failure.
  EXPECT_EQ(Parse("((((((1))))))")->IntValue(), 1);
}

} // namespace
} // namespace hulvane
