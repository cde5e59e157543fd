// Script access to boxes.
#include "script/kernel/KernelScripting.h"

#include "kernel/Box.h"
#include "script/kernel/KernelScriptingFixture.h"

namespace hulvane::testing {
namespace {

// Length 4, width 2, height 1 about (1, 2, 3).
class BoxScripting : public ::testing::Test {
protected:
  TOutcome Run(const std::string& ALine) {
    return Commands.Run(ALine, [this](TCommand& C) { return EvaluateBox(C, Box); });
  }

  TKernelCommands Commands;
  // The corners lie half a dimension from the centre: P1 at (1 - 2, 2 - 1, 3 - 0.5) = (-1, 1, 2.5)
  // and P7 at (3, 3, 3.5).
  TBox Box{4, 2, 1, 1, 2, 3};
};

TEST_F(BoxScripting, DimensionsCornersAndMeasures) {
  // The area is 2 * (4 * 2 + 4 * 1 + 2 * 1) = 28, and the length of P1 is its distance from the
  // origin, the root of 1 + 1 + 6.25.
  static constexpr TReadCase Cases[] = {
      {"B.Length", "4"},     {"B.Width", "2"},          {"B.Height", "1"},
      {"B.Centre", "[1,2,3]"}, {"B.Centre.Y", "2"},     {"B.P1", "[-1,1,2.5]"},
      {"B.P7", "[3,3,3.5]"}, {"B.P7.z", "3.5"},         {"B.P1.length", "2.87228132326901"},
      {"B.Volume", "8"},     {"B.Area", "28"},
  };
  ExpectReads([this](const std::string& ALine) { return Run(ALine); }, Cases);
}

TEST_F(BoxScripting, AssignmentsRebuildTheBoxAboutItsCentre) {
  // The centre stays at x = 1, so P1 moves to 1 - 3 = -2 while its y and z are kept.
  EXPECT_TRUE(Run("B.Length = 6").Changed);
  EXPECT_EQ(VectorText(PointToVector(*Box.P(1))), "[-2,1,2.5]");
  EXPECT_TRUE(Run("B.Centre = [0,0,0]").Changed);
  EXPECT_EQ(VectorText(PointToVector(*Box.P(7))), "[3,1,0.5]");
  EXPECT_TRUE(Run("B.Centre.Z = 10").Changed);
  EXPECT_EQ(Run("B.Centre").Result, "[0,0,10]");
  EXPECT_TRUE(Run("B.Transform(MoveMatrix(1, 0, 0))").Changed);
  EXPECT_EQ(Run("B.Centre.X").Result, "1");
}

TEST_F(BoxScripting, CornersAndMeasuresAreReadOnly) {
  // A corner as a whole is refused as readonly, its coordinate as an invalid assignment: the two
  // texts differ.
  EXPECT_EQ(Run("B.P2 = [0,0,0]").Error, "B.P2 is a readonly function, property or variable");
  EXPECT_EQ(Run("B.P2.x = 0").Error, "Invalid parameter or assignment");
  EXPECT_EQ(Run("B.Volume = 3").Error, "B.Volume is a readonly function, property or variable");
  EXPECT_EQ(Run("B.Width = [1,2,3]").Error,
            "B.Width - Float value expected but Vector(TVariable) assigned");
  EXPECT_EQ(Run("B.Length").Result, "4");
  // An unknown member is no error; the command is left unprocessed.
  EXPECT_FALSE(Run("B.P9").Processed);
}

} // namespace
} // namespace hulvane::testing
