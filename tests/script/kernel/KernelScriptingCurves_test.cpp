// Script access to points, curves, polylines and B-splines.
#include "script/kernel/KernelScripting.h"

#include "kernel/BSpline.h"
#include "script/kernel/KernelScriptingFixture.h"

#include <cmath>

namespace hulvane::testing {
namespace {

// An open square from the origin: (0,0,0) (1,0,0) (1,1,0) (0,1,0).
class PolylineScripting : public ::testing::Test {
protected:
  PolylineScripting() { AddPoints(Hull, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}); }

  // Hull is captured by reference, so edits last from one command to the next within a test.
  TOutcome Run(const std::string& ALine) {
    return Commands.Run(ALine, [this](TCommand& C) { return EvaluatePolylineEdit(C, Hull); });
  }

  TKernelCommands Commands;
  TPolyline Hull;
};

TEST_F(PolylineScripting, ReadsAnswerWithoutChangingTheCurve) {
  // Ft goes by length: 0.5 of 3 is 1.5, halfway up the second side, at [1,0.5,0]. Fy(0.25) meets
  // only the side at x = 1, because the square is open and has no side at x = 0; the length of
  // that point is the root of 1.0625.
  static constexpr TReadCase Cases[] = {
      {"Polyline", ""},
      {"Hull.type", "\"TPolyline\""},
      {"Hull.Count", "4"},
      {"Hull.Length", "3"},
      {"Hull.MinT", "0"},
      {"Hull.MaxT", "1"},
      {"Hull.Ft(0.5)", "[1,0.5,0]"},
      {"Hull.Ft(1).y", "1"},
      {"Hull.Fy(0.25)", "[1,0.25,0]"},
      {"Hull.Fy(0.25).x", "1"},
      {"Hull.Fy(0.25).length", "1.03077640640442"},
      {"Hull[2]", "[1,1,0]"},
      {"Hull.points[3].y", "1"},
      {"Hull.points[1]", "[1,0,0]"},
      {"Hull.first", "[0,0,0]"},
      {"Hull.first.x", "0"},
      {"Hull.last", "[0,1,0]"},
      {"Hull.last.y", "1"},
  };
  ExpectReads([this](const std::string& ALine) { return Run(ALine); }, Cases);
  EXPECT_EQ(Hull.Count(), 4);
}

TEST_F(PolylineScripting, AParameterRangeIsTheOneThatEvaluationUses) {
  // Added points all carry the parameter 0: the range is that of the evaluation, 0 to 1 along
  // the length, from the first read on, not [0, 0] until something has evaluated the curve.
  EXPECT_EQ(Run("Hull.MaxT").Result, "1");
  // 0.75 of the length 3 is 2.25, a quarter of the way along the top side from (1,1,0) towards
  // (0,1,0).
  EXPECT_EQ(Run("Hull.Ft(0.75)").Result, "[0.75,1,0]");
  // A single point has no length to divide by, yet parameter 0 must still give that point.
  TPolyline single;
  single.Add(3, 4, 5);
  const TOutcome point =
      Commands.Run("Hull.Ft(0)", [&](TCommand& C) { return EvaluateCurve(C, single); });
  EXPECT_EQ(point.Result, "[3,4,5]");
}

TEST_F(PolylineScripting, TheLengthOfAPointBelongsToAnyCurve) {
  // For a polyline, "*.Length" (the curve's length) is tested first and takes Hull[2].length as
  // well: a list hands its members List[2].Length in that shape and expects the curve's length.
  EXPECT_EQ(Run("Hull[2].length").Result, "3");
  // EvaluateCurve is called directly, without the polyline's commands in front, so the same text
  // now means the distance of (1,1,0) from the origin, the root of 2.
  const TOutcome point =
      Commands.Run("Hull[2].length", [this](TCommand& C) { return EvaluateCurve(C, Hull); });
  EXPECT_EQ(point.Result, "1.4142135623731");
}

TEST_F(PolylineScripting, CrossingsAtACoordinateMustBeUnique) {
  // x = 0.5 meets both the bottom side and the top side. The error is the same whether the whole
  // point or one member is asked for.
  EXPECT_EQ(Run("Hull.Fx(0.5)").Error, "More than one intersection found in curve");
  EXPECT_EQ(Run("Hull.Fx(0.5).y").Error, "More than one intersection found in curve");
  EXPECT_EQ(Run("Hull.Fz(3)").Error, "No intersection found in curve");
  EXPECT_EQ(Run("Hull.Fy(-1).x").Error, "No intersection found in curve");
}

TEST_F(PolylineScripting, AssignmentsMovePointsAndReportTheChange) {
  TOutcome outcome = Run("Hull[2] = [5,6,7]");
  EXPECT_TRUE(outcome.Changed);
  EXPECT_TRUE(outcome.Processed);
  EXPECT_EQ(PointAt(Hull, 2), "[5,6,7]");

  EXPECT_TRUE(Run("Hull.points[1] = [2,0,1]").Changed);
  EXPECT_EQ(PointAt(Hull, 1), "[2,0,1]");
  EXPECT_TRUE(Run("Hull[0].x = 2.5").Changed);
  EXPECT_TRUE(Run("Hull.points[0].y = 3").Changed);
  // Single coordinates were assigned through both index forms; z keeps its 0.
  EXPECT_EQ(PointAt(Hull, 0), "[2.5,3,0]");
  EXPECT_TRUE(Run("Hull.first.z = -1").Changed);
  EXPECT_EQ(Hull.GetPoint(0)->Z, -1);
  EXPECT_TRUE(Run("Hull.last = [9,9,9]").Changed);
  EXPECT_TRUE(Run("Hull.last.x = 8").Changed);
  EXPECT_EQ(PointAt(Hull, 3), "[8,9,9]");
}

TEST_F(PolylineScripting, RefusedCommandsLeaveAnErrorAndTheCurve) {
  // Reading and deleting take indices up to Count - 1 = 3, Insert up to Count = 4. An index of 1.5
  // is a mismatch of type and is not rounded.
  static constexpr TErrorCase Cases[] = {
      {"Hull.Ft(0.5).x = 1", "Invalid parameter or assignment"},
      {"Hull.Fy(0.5).x = 1", "Invalid parameter or assignment"},
      {"Hull.Count = 3", "Hull.Count is a readonly function, property or variable"},
      {"Hull.Ft(2)", "Hull.Ft() - Parameter 1 is out of range [0, 1]"},
      {"Hull[4]", "Hull[] - Parameter 1 is out of range [0, 3]"},
      {"Hull.points[-1].x", "Hull.points[] - Parameter 1 is out of range [0, 3]"},
      {"Hull[1.5]", "Hull[] - Mismatch in the type of parameters expected"},
      {"Hull[2] = 5", "Hull[] - Vector value expected but Integer(TVariable) assigned"},
      {"Hull[0].x = \"a\"", "Hull[].x - Float value expected but String(TVariable) assigned"},
      {"Hull.Delete(4)", "Hull.Delete() - Parameter 1 is out of range [0, 3]"},
      {"Hull.Insert(5, 1, 2, 3)", "Hull.Insert() - Parameter 1 is out of range [0, 4]"},
      {"Hull.Add(1, \"a\", 2)", "Hull.Add() - Mismatch in the type of parameters expected"},
  };
  ExpectRefusals([this](const std::string& ALine) { return Run(ALine); }, Cases);
  // Neither the refused Add and Insert nor the refused Delete may touch the points, and the failed
  // assignment to Hull[2] must leave it as it was.
  EXPECT_EQ(Hull.Count(), 4);
  EXPECT_EQ(PointAt(Hull, 2), "[1,1,0]");
}

// Unlike a refusal, a command that fits no pattern gets neither an error nor the processed mark.
// Hull.Add(1, 2) is neither one vector nor three numbers and is passed over, while Hull.Add(1,
// "a", 2) has the right count and is refused.
TEST_F(PolylineScripting, CommandsOfNoPatternAreLeftToOthers) {
  for (const char* line : {"Hull.Width", "Hull.Add", "Hull.Add(1, 2)", "Hull.points",
                           "Hull[1].w", "Hull[1].w = 2", "Hull[1].x.y", "Other"}) {
    SCOPED_TRACE(line);
    const TOutcome outcome = Run(line);
    EXPECT_FALSE(outcome.Processed);
    EXPECT_EQ(outcome.Error, "");
  }
}

TEST_F(PolylineScripting, EditingChangesThePoints) {
  EXPECT_TRUE(Run("Hull.Add([2,0,0])").Changed);
  EXPECT_TRUE(Run("Hull.Add(3, 0, 0)").Changed);
  EXPECT_TRUE(Run("Hull.Insert(0, [-1,0,0])").Changed);
  EXPECT_TRUE(Run("Hull.Insert(7, -2, 0, 0)").Changed); // at Count: appended
  // Four points and four more. Stopping here on failure keeps the index 7 below from reaching past
  // the end.
  ASSERT_EQ(Hull.Count(), 8);
  EXPECT_EQ(PointAt(Hull, 0), "[-1,0,0]");
  // Added at index 4, then pushed to 5 by the insertion at 0.
  EXPECT_EQ(PointAt(Hull, 5), "[2,0,0]");
  EXPECT_EQ(PointAt(Hull, 7), "[-2,0,0]");

  EXPECT_TRUE(Run("Hull.Delete(0)").Changed);
  // With the inserted point gone, the original origin is first again, which makes the move below
  // easy to read: it becomes [1,2,3].
  EXPECT_EQ(PointAt(Hull, 0), "[0,0,0]");
  EXPECT_TRUE(Run("Hull.Transform(MoveMatrix(1, 2, 3))").Changed);
  EXPECT_EQ(PointAt(Hull, 0), "[1,2,3]");

  const TOutcome cleared = Run("Hull.Clear");
  EXPECT_TRUE(cleared.Changed);
  EXPECT_EQ(Hull.Count(), 0);
  const TOutcome again = Run("Hull.Clear");
  EXPECT_TRUE(again.Processed);
  EXPECT_FALSE(again.Changed);
}

TEST_F(PolylineScripting, AnEmptyCurveNamesItselfInItsError) {
  Hull.Clear();
  EXPECT_EQ(Run("Hull.first").Error, "Polylineis empty");
  EXPECT_EQ(Run("Hull.last.x").Error, "Polylineis empty");
  // Assigning to the first point does not create one.
  EXPECT_EQ(Run("Hull.first = [1,2,3]").Error, "Polylineis empty");
  EXPECT_EQ(Run("Hull.Ft(0)").Error, "Polylineis empty");
  // An empty curve has no point at a parameter, which is an error of its own, but a search for a
  // crossing simply finds none.
  EXPECT_EQ(Run("Hull.Fx(0)").Error, "No intersection found in curve");
  // With Count 0 the upper bound becomes -1, so no index is valid.
  EXPECT_EQ(Run("Hull[0]").Error, "Hull[] - Parameter 1 is out of range [0, -1]");
  EXPECT_EQ(Run("Hull.Length").Result, "0");
  EXPECT_EQ(Run("Hull.Count").Result, "0");
}

TEST(PointScripting, MembersOfAStoredOrAComputedPoint) {
  TKernelCommands commands;
  TRPoint point;
  point.XYZ(3, 4, 0);
  // AReadOnly tells the routine whether the coordinates may be assigned: false for a stored point,
  // true for a computed one.
  auto run = [&](const std::string& ALine, bool AReadOnly) {
    return commands.Run(ALine, [&](TCommand& C) { return EvaluatePoint(C, point, AReadOnly); });
  };
  EXPECT_EQ(run("P.x", false).Result, "3");
  // Member names match in either case; the length of (3,4,0) is 5.
  EXPECT_EQ(run("P.LENGTH", false).Result, "5");
  const TOutcome moved = run("P.z = 2", false);
  EXPECT_TRUE(moved.Changed);
  EXPECT_EQ(point.Z, 2);
  EXPECT_EQ(run("P.z = 7", true).Error, "Invalid parameter or assignment");
  // The length is derived from the coordinates, so it is refused even on a point that may be
  // changed.
  EXPECT_EQ(run("P.length = 7", false).Error, "Invalid parameter or assignment");
  EXPECT_EQ(point.Z, 2);
}

// A cubic through (0,0,0) (1,1,0) (2,1,0) (3,0,0): an arch over the X axis.
class BSplineScripting : public ::testing::Test {
protected:
  // These are control points: at order 4 the curve touches only the first and the last, and the
  // middle two pull it up to y = 0.75, not to 1.
  BSplineScripting() { AddPoints(Curve, {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}}); }

  TOutcome Run(const std::string& ALine) {
    return Commands.Run(ALine, [this](TCommand& C) { return EvaluateBSpline(C, Curve); });
  }

  TKernelCommands Commands;
  TBSpline Curve;
};

TEST_F(BSplineScripting, CrossingsAreExactOnTheCurve) {
  // Crossed once by X = 1.5, at the top of the symmetric arch (y = 0.75 for this cubic).
  const TOutcome top = Run("Curve.Fx(1.5).y");
  // Checked before the conversion, since std::stod throws on the empty result an error would
  // leave.
  EXPECT_EQ(top.Error, "");
  EXPECT_NEAR(std::stod(top.Result), 0.75, 1e-9);
  // With y = 3t(1 - t), the height 0.5 is reached near t = 0.211 and again near t = 0.789.
  EXPECT_EQ(Run("Curve.Fy(0.5)").Error, "More than one intersection found in curve");
  EXPECT_EQ(Run("Curve.Fx(4)").Error, "No intersection found in curve");
  // x = 3 is met at the very end of the curve, where the crossing must still be found.
  const TOutcome point = Run("Curve.Fx(3)");
  EXPECT_EQ(point.Error, "");
  EXPECT_EQ(point.Result, "[3,0,0]");
}

TEST_F(BSplineScripting, OrderKnotsAndRaising) {
  // The variable's name alone is not a command for the routine, but the class name is.
  EXPECT_EQ(Run("Curve").Processed, false);
  EXPECT_EQ(Run("BSpline").Processed, true);
  EXPECT_EQ(Run("Curve.type").Result, "\"TBSpline\"");
  EXPECT_EQ(Run("Curve.Order").Result, "4");
  EXPECT_EQ(Run("Curve.MaxT").Result, "1");
  const TOutcome knots = Run("Curve.Knot");
  // Asking for the knots reports a change as well as a result. There are Count + Order = 8 knots,
  // with each end repeated four times.
  EXPECT_TRUE(knots.Changed);
  EXPECT_EQ(knots.Result, "[0 0 0 0 1 1 1 1]");

  // The order cannot exceed the number of control points, which is 4.
  EXPECT_EQ(Run("Curve.Order = 5").Error, "Curve.Order - Value is out of range [2, 4]");
  EXPECT_EQ(Run("Curve.Order = 2.5").Error,
            "Curve.Order - Integer value expected but Float(TVariable) assigned");
  EXPECT_TRUE(Run("Curve.Order = 3").Changed);
  EXPECT_EQ(Curve.Order(), 3);
  // The order is 3 by now, so 3 is not a raise.
  EXPECT_EQ(Run("Curve.RaiseOrder(3)").Error,
            "BSpline.RaiseDegree() - New order must greater than current order");
}

TEST_F(BSplineScripting, RaisingTheOrderKeepsTheShape) {
  // Taken as a vector before the command, so that it can be compared with the point at the same
  // parameter afterwards.
  const TMVector before = PointToVector(*Curve.Ft(0.3));
  const TOutcome raised = Run("Curve.RaiseOrder(5)");
  EXPECT_TRUE(raised.Changed);
  EXPECT_EQ(raised.Error, "");
  EXPECT_EQ(Curve.Order(), 5);
  // The curve is a single cubic span, so raising its order by one takes one more control point,
  // from 4 to 5.
  EXPECT_EQ(Curve.Count(), 5);
  const TMVector after = PointToVector(*Curve.Ft(0.3));
  EXPECT_NEAR(after.X, before.X, 1e-9);
  EXPECT_NEAR(after.Y, before.Y, 1e-9);
  // An order without end is refused before any work.
  EXPECT_EQ(Run("Curve.RaiseOrder(100000)").Error,
            "Curve.RaiseOrder() - Parameter 1 is out of range [6, 494]");
}

TEST_F(BSplineScripting, InsertingAKnotAddsAControlPoint) {
  // A knot has to lie within the parameter range of the curve, MinT to MaxT.
  EXPECT_EQ(Run("Curve.InsertKnot(2)").Error,
            "Curve.InsertKnot() - Parameter 1 is out of range [0, 1]");
  const TMVector before = PointToVector(*Curve.Ft(0.3));
  EXPECT_TRUE(Run("Curve.InsertKnot(0.5)").Changed);
  EXPECT_EQ(Curve.Count(), 5);
  const TMVector after = PointToVector(*Curve.Ft(0.3));
  // The extra control point must not move the curve: the height at 0.3 stays the same within
  // rounding.
  EXPECT_NEAR(after.Y, before.Y, 1e-9);
}

TEST_F(BSplineScripting, OtherCommandsGoToThePolylineAndCurveMembers) {
  EXPECT_TRUE(Run("Curve.Add(4, -1, 0)").Changed);
  EXPECT_EQ(Run("Curve.Count").Result, "5");
  EXPECT_EQ(Run("Curve[4].y").Result, "-1");
  EXPECT_EQ(Run("Curve.Ft(0)").Result, "[0,0,0]");
  // Five points at order 4 make two spans, so the range grows from 1 to 2.
  EXPECT_EQ(Run("Curve.MaxT").Result, "2"); // the knots follow the new point
  Curve.Clear();
  EXPECT_EQ(Run("Curve.last").Error, "BSplineis empty");
}

} // namespace
} // namespace hulvane::testing
