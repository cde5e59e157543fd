// Kernel objects made by a script and reached through their aliases.
#include "script/kernel/KernelObjectsModule.h"

#include "kernel/BSpline.h"
#include "script/Scripter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hulvane::testing {
namespace {

// Runs whole scripts on a parser that knows the kernel objects module, then inspects what they
// left behind. RunScript comes first; Value then evaluates expressions on the aliases the script
// made, and Module gives the objects themselves.
class KernelObjects : public ::testing::Test {
protected:
  KernelObjects() { Parser.Modules().Include(ParserModuleClass<TKernelObjectsModule>()); }

  // Runs the lines to their end; the errors reported are collected.
  void RunScript(const std::vector<std::string>& ALines) {
    // Errors is not cleared between runs, so a test with two runs checks both at once. Each entry
    // is the line number and the message, as in "3: ...".
    Parser.SetOnError([this](const std::string& AMessage, const std::string&, int ALine) {
      Errors.push_back(std::to_string(ALine) + ": " + AMessage);
    });
    Parser.Assign(ALines);
    while (!Parser.EndProcessing())
      Parser.ReadCommand();
    Parser.ReadCommand();
  }

  // An error comes back as text with the prefix "error: ", so a test can compare either outcome as
  // a string.
  std::string Value(const std::string& AExpression) {
    const std::unique_ptr<TVariable> value = Parser.Evaluate(AExpression);
    return value->VarType() == vtError ? "error: " + value->ErrMess() : value->AsString();
  }

  // Finds the parser's own instance by its type and throws if there is none, so callers need no
  // null check.
  TKernelObjectsModule& Module() {
    TParserStaticModules& modules = Parser.Modules().StaticModules();
    for (int i = 0; i < modules.Count(); ++i)
      if (auto* module = dynamic_cast<TKernelObjectsModule*>(modules.Module(i)))
        return *module;
    throw Exception("no kernel objects module");
  }

  TScriptParser Parser;
  std::vector<std::string> Errors;
};

TEST_F(KernelObjects, AScriptBuildsAndQueriesItsOwnCurves) {
  // Hull gets (0,0,0), (1,2,0), (2,4,0) and (3,6,0), the last then raised to z = 1. The y values
  // of Curve are -1.25, 0.75, 0.75 and -1.25.
  RunScript({"Hull = NEW Polyline", "Curve = new bspline", "FOR I = 0 TO 3",
             "  Hull.Add(I, I * 2, 0)", "  Curve.Add([I, 1 - (I - 1.5) ^ 2, 0])", "NEXT I",
             "Hull[3].z = 1"});
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  ASSERT_EQ(Module().Count(), 2);
  EXPECT_EQ(Value("Hull"), "->TPolyline");
  EXPECT_EQ(Value("Hull.Count"), "4");
  EXPECT_EQ(Value("Hull[3]"), "[3,6,1]");
  EXPECT_EQ(Value("Hull.Fx(1.5).y"), "3");
  EXPECT_EQ(Value("Curve.type"), "TBSpline");
  EXPECT_EQ(Value("Curve.Order"), "4");
  // The arch crosses y = 0 on both sides of its top, so there is no single answer.
  EXPECT_EQ(Value("Curve.Fy(0)").substr(0, 6), "error:");
  // Objects are numbered in the order of their creation: Hull is 0, Curve is 1.
  auto* curve = dynamic_cast<TBSpline*>(Module().Object(1));
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->Count(), 4);
}

TEST_F(KernelObjects, ErrorsOfTheRoutinesReachTheScript) {
  RunScript({"L = NEW Polyline", "L.Add(1, 2, 3)", "L.Delete(5)", "Print unreached"});
  ASSERT_EQ(Errors.size(), 1u);
  // An alias reaches its object under the name ALIAS.
  EXPECT_EQ(Errors[0], "3: ALIAS.Delete() - Parameter 1 is out of range [0, 0]");
}

TEST_F(KernelObjects, ANewRunStartsWithoutObjects) {
  RunScript({"A = NEW Polyline", "B = NEW Polyline"});
  EXPECT_EQ(Module().Count(), 2);
  RunScript({"C = NEW BSpline"});
  // The count would be 3 if the objects of the first run were kept.
  EXPECT_EQ(Module().Count(), 1);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(KernelObjects, OnlyTheNamedKindsAreMade) {
  RunScript({"S = NEW Sphere"});
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Module().Count(), 0);
}

} // namespace
} // namespace hulvane::testing
