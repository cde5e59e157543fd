// Script access to lists of kernel objects.
#include "script/kernel/KernelScripting.h"

#include "kernel/PolylineList.h"
#include "kernel/SurfaceList.h"
#include "script/kernel/KernelScriptingFixture.h"

namespace hulvane::testing {
namespace {

// Three polylines of lengths 1, 2 and 3 along X, at Y = 0, 1 and 2.
class PolylineListScripting : public ::testing::Test {
protected:
  // Line i runs from (0, i, 0) to (i + 1, i, 0), so a member can be told by its length as well as
  // by its y. Each line is moved into the list, which owns it from then on.
  PolylineListScripting() {
    for (int i = 0; i < 3; ++i) {
      auto line = std::make_unique<TPolyline>();
      AddPoints(*line, {{0, double(i), 0}, {double(i + 1), double(i), 0}});
      List.Add(std::move(line));
    }
  }
  TOutcome Run(const std::string& ALine) {
    return Commands.Run(ALine, [this](TCommand& C) { return EvaluatePolylineList(C, List); });
  }

  TKernelCommands Commands;
  TPolylineList List;
};

// List[i] and List.Polylines[i] reach the same member, and what follows the index is answered as a
// command on that polyline.
TEST_F(PolylineListScripting, MembersAreReachedByIndexInBothForms) {
  EXPECT_EQ(Run("List.type").Result, "\"TPolylineList\"");
  EXPECT_EQ(Run("List.Count").Result, "3");
  EXPECT_EQ(Run("List[1].Length").Result, "2");
  EXPECT_EQ(Run("List.Polylines[1].Length").Result, "2");
  EXPECT_EQ(Run("List[2].type").Result, "\"TPolyline\"");
  EXPECT_EQ(Run("List.Polylines[2].last.x").Result, "3");
  // The first line covers x from 0 to 1 at y = 0 and is crossed once.
  EXPECT_EQ(Run("List[0].Fx(0.5)").Result, "[0.5,0,0]");

  const TOutcome moved = Run("List.Polylines[0].points[1] = [1,5,0]");
  // A change made inside a member is reported as the result of the list's command, while a read of
  // a member below reports none.
  EXPECT_TRUE(moved.Changed);
  EXPECT_EQ(PointAt(*List.GetPolyline(0), 1), "[1,5,0]");
  EXPECT_TRUE(Run("List[2].Add(4, 2, 0)").Changed);
  EXPECT_EQ(List.GetPolyline(2)->Count(), 3);
  const TOutcome read = Run("List[2].Count");
  EXPECT_FALSE(read.Changed);
  EXPECT_EQ(read.Result, "3");
}

TEST_F(PolylineListScripting, IndicesAreRangeChecked) {
  static constexpr TErrorCase Cases[] = {
      {"List.Delete(5)", "List.Delete() - Parameter 1 is out of range [0, 2]"},
      {"List[3].Length", "List[] - Parameter 1 is out of range [0, 2]"},
      {"List.Polylines[-1].Count", "List.Polylines[] - Parameter 1 is out of range [0, 2]"},
      {"List.Count = 2", "List.Count is a readonly function, property or variable"},
  };
  ExpectRefusals([this](const std::string& ALine) { return Run(ALine); }, Cases);
  // The refused Delete must not have removed a line.
  EXPECT_EQ(List.Count(), 3);
}

TEST_F(PolylineListScripting, DeletingAndTransforming) {
  EXPECT_TRUE(Run("List.Delete(0)").Changed);
  ASSERT_EQ(List.Count(), 2);
  // The lines after the deleted one move down: index 0 now holds the line of length 2, which ends
  // at (2,1,0).
  EXPECT_EQ(PointAt(*List.GetPolyline(0), 1), "[2,1,0]");
  EXPECT_TRUE(Run("List.Transform(MoveMatrix(0, 0, 1))").Changed);
  // This was the third line, starting at (0,2,0), and the move reaches every member that is left.
  EXPECT_EQ(PointAt(*List.GetPolyline(1), 0), "[0,2,1]");
  // A member without a command after it is not processed, nor is the bare name of the list.
  for (const char* line : {"List", "List[1]", "List.Polylines[1]", "List.Width"})
    EXPECT_FALSE(Run(line).Processed) << line;
}

TEST(BSplineSurfaceListScripting, MembersAnswerAsBSplineSurfaces) {
  TBSplineSurfaceList list;
  for (int k = 0; k < 2; ++k) {
    // Two by two points with x = i and y = j make a flat unit square; z = k sets the two surfaces
    // apart.
    auto surface = std::make_unique<TBSplineSurface>(2, 2);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        surface->GetPoint(i, j)->XYZ(i, j, k);
    list.Add(std::move(surface));
  }
  TKernelCommands commands;
  auto run = [&](const std::string& ALine) {
    return commands.Run(ALine, [&](TCommand& C) { return EvaluateBSplineSurfaceList(C, list); });
  };
  EXPECT_EQ(run("L.type").Result, "\"TBSplineSurfaceList\"");
  EXPECT_EQ(run("L.Count").Result, "2");
  // The middle of the second square, at its height k = 1.
  EXPECT_EQ(run("L[1].F(0.5, 0.5)").Result, "[0.5,0.5,1]");
  EXPECT_EQ(run("L.Surfaces[0].OrderU").Result, "2");
  EXPECT_TRUE(run("L.Surfaces[1].points[1,1].z = 3").Changed);
  // Read from the kernel object, to show that the command reached the stored point and not a copy.
  EXPECT_EQ(list.GetSurface(1)->VectorAt(1, 1).Z, 3);
  EXPECT_TRUE(run("L[0].InsertKnotV(0.5)").Changed);
  // One knot more in V means one more control point in that direction, 2 + 1 = 3.
  EXPECT_EQ(list.GetSurface(0)->NumV(), 3);
  EXPECT_EQ(run("L.Delete(2)").Error, "L.Delete() - Parameter 1 is out of range [0, 1]");
  EXPECT_TRUE(run("L.Transform(MoveMatrix(0, 0, 1))").Changed);
  // The first surface lay at z = 0, and its corner point was not moved by the added knot.
  EXPECT_EQ(list.GetSurface(0)->VectorAt(0, 0).Z, 1);
  EXPECT_TRUE(run("L.Delete(0)").Changed);
  EXPECT_EQ(list.Count(), 1);
}

} // namespace
} // namespace hulvane::testing
