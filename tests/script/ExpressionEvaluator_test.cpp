/*
 * Pins down what EvaluateExpression returns, asks and throws for formulas given as text. Constants
 * and built-in functions are resolved by the evaluator itself; other names go to an optional
 * callback, along with an instance pointer and an argument. The cases cover operator binding, name
 * matching, calls nested through a callback, and long or deeply bracketed input. Failures arrive
 * as exceptions: malformed text, an unknown name and a floating-point fault each have their own
 * type, and some messages are compared word for word.
 */
#include "script/ExpressionEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "script/FloatChecks.h"

namespace hulvane {
namespace {

struct TFormulaCase {
  const char* Text;
  double Expected;
};

TEST(EvaluateExpression, ComputesFormulasWithBindingStrengths) {
  // Powers group from the left, so 2^3^2 is (2^3)^2 = 64 and not 2^9 = 512. A leading minus binds
  // more weakly than a power: -2^2 is -(2^2) = -4. Comparisons bind weakest and give 1 or 0, so
  // 1+2>2 is 3>2 = 1.
  const TFormulaCase Cases[] = {
      {"1+2*3", 7},          {"2^3", 8},           {"8-3-2", 3},       {"-3", -3},
      {"2--1+3", 6},         {"(1+2)*3", 9},       {"2*(0-1)", -2},    {"2^3^2", 64},
      {"7/2", 3.5},          {"1>0", 1},           {"1=2", 0},         {"1<>2", 1},
      {"2<1", 0},            {"1+2>2", 1},         {"2*-3", -6},       {"2*(1+2)^2", 18},
      {"-2^2", -4},          {" 1 + 2 ", 3},       {"1.5e1", 15},      {"1E-5*1E5", 1},
      {"2E+1", 20},          {"2*(-3)", -6},       {"((2))", 2},       {".5+5.", 5.5},
      {"SIN(PI/2)", 1},      {"SQRT(16)", 4},      {"SGN(-2)", -1},    {"SGN(0)", 0},
      {"sqrt(16)", 4},       {"TRUE+TRUE", 2},     {"FALSE", 0},       {"EXP(0)", 1},
      {"ARCTAN(1)*4", std::numbers::pi}, {"LOG10(1000)", 3},   {"LN(EXP(2))", 2},  {"COS(0)", 1},
  };
  for (const auto& C : Cases)
    EXPECT_NEAR(EvaluateExpression(C.Text), C.Expected, 1e-12) << C.Text;
}

TEST(EvaluateExpression, MatchesFunctionNamesWhole) {
  EXPECT_NEAR(EvaluateExpression("SINH(1)"), std::sinh(1.0), 1e-12);
  EXPECT_NEAR(EvaluateExpression("COSH(1)"), std::cosh(1.0), 1e-12);
  EXPECT_NEAR(EvaluateExpression("ARCTANH(0.5)"), std::atanh(0.5), 1e-12);
  EXPECT_NEAR(EvaluateExpression("TANH(1)"), std::tanh(1.0), 1e-12);
  std::vector<std::string> Asked;
  auto Callback = [&](void*, const std::string& Name, double) {
    Asked.push_back(Name);
    return 2.0;
  };
  EXPECT_EQ(EvaluateExpression("PITCH", Callback), 2.0);
  // SIN2, PITCH and EXPONENT begin with the built-in names SIN, PI and EXP. Matching only the
  // beginning would compute something else and never ask the callback.
  EXPECT_EQ(EvaluateExpression("SIN2", Callback), 2.0);
  EXPECT_EQ(EvaluateExpression("EXPONENT*3", Callback), 6.0);
  EXPECT_EQ(Asked, (std::vector<std::string>{"PITCH", "SIN2", "EXPONENT"}));
  // A built-in name wins over the callback, which would have answered 2.
  EXPECT_NEAR(EvaluateExpression("PI", Callback), 3.141592653589793, 1e-15);
}

TEST(EvaluateExpression, PassesUnknownNamesToTheCallback) {
  struct TCall {
    void* Instance;
    std::string Name;
    double Argument;
  };
  std::vector<TCall> Calls;
  int Owner = 0;
  auto Callback = [&](void* Instance, const std::string& Name, double Argument) {
    Calls.push_back({Instance, Name, Argument});
    return Name == "X1" ? 10.0 : 100.0;
  };
  // Names reach the callback in upper case and from left to right. X1 has no brackets and gets
  // argument 0; F gets its evaluated argument 1+1 = 2. The answers add up to 10 + 100 = 110.
  EXPECT_EQ(EvaluateExpression("x1 + f(1+1)", Callback, &Owner), 110.0);
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls[0].Instance, &Owner);
  EXPECT_EQ(Calls[0].Name, "X1");
  EXPECT_EQ(Calls[0].Argument, 0.0);
  EXPECT_EQ(Calls[1].Name, "F");
  EXPECT_EQ(Calls[1].Argument, 2.0);
}

TEST(EvaluateExpression, IsReentrantFromItsCallback) {
  // A point's coordinate refers to another formula, evaluated with a different callback.
  auto Inner = [](void*, const std::string& Name, double) { return Name == "B" ? 4.0 : 0.0; };
  auto Outer = [&](void*, const std::string& Name, double Argument) {
    if (Name == "A") return EvaluateExpression("B*2+1", Inner);
    return Argument;
  };
  // A starts a second evaluation, 4*2+1 = 9, while the outer one is half done; G returns its
  // argument 3, giving 12. Parsing state shared between calls would be overwritten by the inner
  // formula.
  EXPECT_EQ(EvaluateExpression("A+G(3)", Outer), 12.0);
}

TEST(EvaluateExpression, EvaluatesGroupsAsValues) {
  // A group's value keeps its full precision and its sign binds as a value, not as re-read text.
  EXPECT_EQ(EvaluateExpression("(1/3)*3"), (1.0 / 3.0) * 3.0);
  EXPECT_EQ(EvaluateExpression("(1E-30)*1E30"), 1e-30 * 1e30);
  // The bracketed -2 is squared as a value and gives 4, whereas -2^2 without brackets gives -4.
  EXPECT_EQ(EvaluateExpression("(0-2)^2"), 4.0);
  EXPECT_EQ(EvaluateExpression("(1E300)*(1E-300)"), 1e300 * 1e-300);
}

TEST(EvaluateExpression, HandlesLongFormulasWhole) {
  std::string Text = "0";
  for (int I = 0; I < 200; ++I) Text += "+1";
  EXPECT_EQ(EvaluateExpression(Text), 200.0);
}

TEST(EvaluateExpression, ReportsErrors) {
  struct TErrorCase {
    const char* Text;
    const char* Message;
  };
  // An operand that turns out empty, as in "1+" or "()", reports the same message as an empty
  // formula.
  const TErrorCase Cases[] = {
      {"", "No expression to evaluate"},
      {"   ", "No expression to evaluate"},
      {"2*/3", "Error don't know how to handle second operator \\"},
      {"2+*3", "Error don't know how to handle second operator *"},
      {"2*-*3", "Error don't know how to handle second operator *"},
      {"1+", "No expression to evaluate"},
      {"()", "No expression to evaluate"},
      {"(1+2", "Mismatch with bracket pairs"},
      {"1+2)", "Mismatch with bracket pairs"},
      {"2*1E999",
       "Get the programmer, Error in maths.parser.getargument. Sums=1E999 Floating point overflow"},
  };
  for (const auto& C : Cases) {
    try {
      EvaluateExpression(C.Text);
      // ADD_FAILURE records the failure without leaving the loop, so the remaining cases still
      // run.
      ADD_FAILURE() << C.Text << " did not raise";
    } catch (const EExpressionError& E) {
      EXPECT_EQ(E.Message(), C.Message) << C.Text;
    }
  }
  for (const char* Text : {"2*FOO(1)", "(1)(2)"}) {
    try {
      EvaluateExpression(Text);
      ADD_FAILURE() << Text << ": no callback did not raise";
    } catch (const EExpressionFunctionNotFound& E) {
      // The message names only the part that could not be resolved: "FOO(1)" out of "2*FOO(1)",
      // but the whole of "(1)(2)".
      EXPECT_EQ(E.Message(), std::string("Unknown function - ") + (Text[0] == '2' ? "FOO(1)" : Text));
    }
  }
}

TEST(EvaluateExpression, RaisesFloatingPointFaults) {
  // Plain IEEE arithmetic would quietly yield an infinity or a NaN for these formulas; the
  // evaluator must throw instead.
  EXPECT_THROW(EvaluateExpression("1/0"), EMathError);
  EXPECT_THROW(EvaluateExpression("LN(0)"), EMathError);
  EXPECT_THROW(EvaluateExpression("SQRT(-1)"), EMathError);
  EXPECT_THROW(EvaluateExpression("(0-8)^0.5"), EMathError);
  EXPECT_THROW(EvaluateExpression("ARCSIN(2)"), EMathError);
}

TEST(EvaluateExpression, BoundsNesting) {
  std::string Deep(5000, '(');
  Deep += "1";
  Deep += std::string(5000, ')');
  // 5000 levels must end in an exception and not exhaust the stack, while the ten levels below
  // still evaluate.
  EXPECT_THROW(EvaluateExpression(Deep), EExpressionError);
  EXPECT_EQ(EvaluateExpression("((((((((((1))))))))))"), 1.0);
}

TEST(EvaluateExpression, LetsCallbackExceptionsPassThrough) {
  auto Callback = [](void*, const std::string&, double) -> double {
    throw Exception("no such frame");
  };
  EXPECT_THROW(
      {
        try {
          EvaluateExpression("1+F3", Callback);
        } catch (const Exception& E) {
          EXPECT_EQ(E.Message(), "no such frame");
          // Thrown again so that EXPECT_THROW sees it; the inner catch is there because that macro
          // checks the type but not the message.
          throw;
        }
      },
      Exception);
}

} // namespace
} // namespace hulvane
