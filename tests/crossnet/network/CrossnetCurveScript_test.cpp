// Scripts on a real network curve: its points move through the network's setters, so the curve
// goes out of date and rebuilds.
#include <gtest/gtest.h>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurveFixture.h"
#include "foundation/TestSupport.h"
#include "script/kernel/CrossnetScripting.h"
#include "script/kernel/KernelScriptingFixture.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddCurve;
using hulvane::testing::CrossnetFakeManager;
using hulvane::testing::TKernelCommands;

TEST(CrossnetCurveScriptTest, ScriptsReadAndEditARealCurve) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "Sheer", {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
  Curve->Update();
  TKernelCommands Commands;
  auto Run = [&](const std::string& ALine) {
    return Commands.Run(ALine, [&](TCommand& C) { return EvaluateCNCurve(C, Curve->ScriptCurve()); });
  };
  EXPECT_EQ("\"Sheer\"", Run("C.Name").Result);
  EXPECT_EQ("\"TCNCurve\"", Run("C.type").Result);
  EXPECT_EQ("4", Run("C.Count").Result);
  EXPECT_EQ("[3,0,0]", Run("C.last").Result);
  EXPECT_TRUE(Run("C[1].y = 2").Changed);
  EXPECT_EQ(csUpdateCurve, Curve->Status());
  EXPECT_DOUBLE_EQ(2, Curve->GetPoint(1)->Y());
  EXPECT_TRUE(Run("C.Add([4,0,0])").Changed);
  EXPECT_EQ(5, Curve->Count());
  EXPECT_EQ(csUpdateSegments, Curve->Status());
  // Reading the geometry brings the curve up to date first.
  const std::string MaxT = Run("C.MaxT").Result;
  EXPECT_EQ(csUpdated, Curve->Status());
  EXPECT_EQ("[4,0,0]", Run("C.Ft(" + MaxT + ")").Result);
  EXPECT_TRUE(Run("C.Clear").Changed);
  EXPECT_EQ(0, Curve->Count());
}

} // namespace
