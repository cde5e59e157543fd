// Script access to surfaces, point meshes and B-spline surfaces.
#include "script/kernel/KernelScripting.h"

#include "kernel/BSplineSurface.h"
#include "script/kernel/KernelScriptingFixture.h"

namespace hulvane::testing {
namespace {

// A flat 3 x 2 mesh: point (i, j) at (i, j, 0).
class MeshScripting : public ::testing::Test {
protected:
  // Each coordinate repeats its index, so a script result shows which point it came from: M[2,1]
  // has to read [2,1,0].
  MeshScripting() {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j)
        Mesh.GetPoint(i, j)->XYZ(i, j, 0);
  }
  // Each script line goes through Commands.Run with an evaluator bound to this fixture's Mesh, so
  // changes pile up from one Run to the next within a test.
  TOutcome Run(const std::string& ALine) {
    return Commands.Run(ALine, [this](TCommand& C) { return EvaluateMesh(C, Mesh); });
  }
  // Reads the mesh directly and not by script, so a write made by script is checked without
  // relying on script reads.
  std::string Point(int I, int J) const { return VectorText(Mesh.VectorAt(I, J)); }

  TKernelCommands Commands;
  TMesh Mesh{3, 2};
};

TEST_F(MeshScripting, PointsByTwoIndices) {
  EXPECT_EQ(Run("M.type").Result, "\"TMesh\"");
  EXPECT_EQ(Run("M.CountU").Result, "3");
  EXPECT_EQ(Run("M.CountV").Result, "2");
  EXPECT_EQ(Run("M[2,1]").Result, "[2,1,0]");
  EXPECT_EQ(Run("M.points[1,1].x").Result, "1");
  // The point is (2, 0, 0), so its length is 2.
  EXPECT_EQ(Run("M[2,0].length").Result, "2");

  const TOutcome moved = Run("M.points[1,1] = [5,5,5]");
  EXPECT_TRUE(moved.Changed);
  EXPECT_EQ(Point(1, 1), "[5,5,5]");
  EXPECT_TRUE(Run("M[0,1] = [0,1,3]").Changed);
  // A single component can be assigned: z drops from the 3 just set to 2 while x and y stay, which
  // gives [0,1,2].
  EXPECT_TRUE(Run("M[0,1].z = 2").Changed);
  EXPECT_TRUE(Run("M.points[2,0].y = -1").Changed);
  EXPECT_EQ(Point(0, 1), "[0,1,2]");
  EXPECT_EQ(Point(2, 0), "[2,-1,0]");
}

// The steps build on each other, so each expected point depends on all the edits above it.
TEST_F(MeshScripting, RowsAreAddedInsertedAndDeleted) {
  EXPECT_TRUE(Run("M.AddU").Changed);
  EXPECT_EQ(Mesh.NumU(), 4);
  EXPECT_TRUE(Run("M.InsertV(1)").Changed);
  ASSERT_EQ(Mesh.NumV(), 3);
  // The new line lies halfway between its neighbours at y = 0 and y = 1, hence y = 0.5.
  EXPECT_EQ(Point(2, 1), "[2,0.5,0]");
  const TOutcome nothing = Run("M.InsertV(0)"); // no row before index 0
  // A recognised command that finds nothing to do is still processed but reports no change.
  EXPECT_TRUE(nothing.Processed);
  EXPECT_FALSE(nothing.Changed);
  EXPECT_TRUE(Run("M.DeleteU(0)").Changed);
  EXPECT_EQ(Mesh.NumU(), 3);
  // With the first row gone, the row that began at x = 1 has moved to index 0.
  EXPECT_EQ(Point(0, 0), "[1,0,0]");
  EXPECT_TRUE(Run("M.AddV").Changed);
  EXPECT_TRUE(Run("M.DeleteV(3)").Changed);
  EXPECT_TRUE(Run("M.Transform(ScaleMatrix(2))").Changed);
  // After the deletion U index 1 is the old i = 2, and after the insertion V index 2 is the old j
  // = 1, so (2, 1, 0) doubles to (4, 2, 0).
  EXPECT_EQ(Point(1, 2), "[4,2,0]");
  EXPECT_TRUE(Run("M.DefineGrid(2, 4)").Changed);
  EXPECT_EQ(Mesh.NumU(), 2);
  EXPECT_EQ(Mesh.NumV(), 4);
  EXPECT_EQ(Point(1, 3), "[0,0,0]");
}

TEST_F(MeshScripting, IndicesAndCountsAreRangeChecked) {
  // Index limits follow the current counts: 3 by 2 points allow 0 to 2 and 0 to 1. The grid sizes
  // have a fixed upper limit of 1000 instead.
  static constexpr TErrorCase Cases[] = {
      {"M[3,0]", "M[] - Parameter 1 is out of range [0, 2]"},
      {"M[0,2].x", "M[] - Parameter 2 is out of range [0, 1]"},
      {"M.points[-1,0] = [1,1,1]", "M.points[] - Parameter 1 is out of range [0, 2]"},
      {"M.DeleteU(3)", "M.DeleteU() - Parameter 1 is out of range [0, 2]"},
      {"M.DeleteV(-1)", "M.DeleteV() - Parameter 1 is out of range [0, 1]"},
      {"M.DefineGrid(-1, 2)", "M.DefineGrid() - Parameter 1 is out of range [0, 1000]"},
      {"M.DefineGrid(2, 100000)", "M.DefineGrid() - Parameter 2 is out of range [0, 1000]"},
      {"M.CountU = 4", "M.CountU is a readonly function, property or variable"},
  };
  ExpectRefusals([this](const std::string& ALine) { return Run(ALine); }, Cases);
  // A refused command must leave both the counts and the points as they were.
  EXPECT_EQ(Mesh.NumU(), 3);
  EXPECT_EQ(Mesh.NumV(), 2);
  EXPECT_EQ(Point(0, 0), "[0,0,0]");
}

// A bilinear patch over the unit square, its corner (1, 1) raised to z = 1.
class BSplineSurfaceScripting : public ::testing::Test {
protected:
  // On this patch z equals u times v, so F(0.5, 0.5) has z = 0.25 and F(1, 0.5) has z = 0.5.
  BSplineSurfaceScripting() {
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        Surface.GetPoint(i, j)->XYZ(i, j, i * j);
  }
  TOutcome Run(const std::string& ALine) {
    return Commands.Run(ALine,
                        [this](TCommand& C) { return EvaluateBSplineSurface(C, Surface); });
  }

  TKernelCommands Commands;
  TBSplineSurface Surface{2, 2};
};

TEST_F(BSplineSurfaceScripting, PointsAtParameters) {
  EXPECT_EQ(Run("S.type").Result, "\"TBSplineSurface\"");
  EXPECT_EQ(Run("S.MinU").Result, "0");
  EXPECT_EQ(Run("S.MaxV").Result, "1");
  EXPECT_EQ(Run("S.F(0.5, 0.5)").Result, "[0.5,0.5,0.25]");
  EXPECT_EQ(Run("S.F(1, 0.5).z").Result, "0.5");
  // A component of a computed point can be read but not assigned, and its message differs from the
  // one for assigning to F() itself.
  EXPECT_EQ(Run("S.F(0.5, 0.5).z = 1").Error, "Invalid parameter or assignment");
  EXPECT_EQ(Run("S.F(2, 0)").Error, "S.F() - Parameter 1 is out of range [0, 1]");
  EXPECT_EQ(Run("S.F(0, -0.5)").Error, "S.F() - Parameter 2 is out of range [0, 1]");
  EXPECT_EQ(Run("S.F(0.5, 0.5) = [1,1,1]").Error,
            "S.F() is a readonly function, property or variable");
}

TEST_F(BSplineSurfaceScripting, OrdersAndKnots) {
  EXPECT_EQ(Run("S.OrderU").Result, "2");
  // With two points in V the range [2, 1] holds no value, so even order 2 is refused.
  EXPECT_EQ(Run("S.OrderV = 2").Error, "S.OrderV - Value is out of range [2, 1]");
  const TOutcome knots = Run("S.KnotU");
  EXPECT_FALSE(knots.Changed);
  EXPECT_EQ(knots.Result, "[0 0 1 1]");

  // The net grows through the mesh members; a third row allows order 2 and the knots follow.
  EXPECT_TRUE(Run("S.AddU").Changed);
  EXPECT_TRUE(Run("S[2,1] = [2,1,2]").Changed);
  EXPECT_TRUE(Run("S.OrderU = 2").Changed);
  // Three points and order 2 need 3 + 2 = 5 knots. The end knot moves from 1 to 2, and MaxU with
  // it.
  EXPECT_EQ(Run("S.KnotU").Result, "[0 0 1 2 2]");
  EXPECT_EQ(Run("S.MaxU").Result, "2");
  // The doubled end knots make the surface pass through its corner point, here the one just set to
  // [2,1,2].
  EXPECT_EQ(Run("S.F(2, 1)").Result, "[2,1,2]");
}

TEST_F(BSplineSurfaceScripting, KnotInsertionAndRaisingKeepTheShape) {
  EXPECT_EQ(Run("S.InsertKnotU(1.5)").Error, "S.InsertKnotU() - Parameter 1 is out of range [0, 1]");
  // Each inserted knot adds one row of points, 2 to 3, while the surface point at (0.5, 0.5) stays
  // put.
  EXPECT_TRUE(Run("S.InsertKnotU(0.5)").Changed);
  EXPECT_EQ(Surface.NumU(), 3);
  EXPECT_EQ(Run("S.F(0.5, 0.5)").Result, "[0.5,0.5,0.25]");
  EXPECT_TRUE(Run("S.InsertKnotV(0.25)").Changed);
  EXPECT_EQ(Surface.NumV(), 3);

  // An order that is not above the current 2 gets the kernel's own message, while one that is too
  // high is stopped by the script's range check further down.
  EXPECT_EQ(Run("S.RaiseOrderU(2)").Error,
            "BSplineSurface.RaiseDegreeU() - New order must greater than current order");
  EXPECT_EQ(Run("S.RaiseOrderV(1)").Error,
            "BSplineSurface.RaiseDegreeV() - New order must greater than current order");
  EXPECT_TRUE(Run("S.RaiseOrderV(3)").Changed);
  EXPECT_EQ(Surface.OrderV(), 3);
  EXPECT_EQ(Run("S.F(0.5, 0.5).z").Result, "0.25");
  EXPECT_EQ(Run("S.RaiseOrderU(1000)").Error,
            "S.RaiseOrderU() - Parameter 1 is out of range [3, 496]");
}

} // namespace
} // namespace hulvane::testing
