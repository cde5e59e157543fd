/*
 * Checks two curves that pass through given points: TCSpline, which evaluates its own spline, and
 * TCBSpline, which builds a B-spline from the points. TCSpline has no shape until GenerateCurve or
 * Representation has run, and then its parameter counts the points, with point i at parameter i.
 * TCBSpline follows changes to its points without such a call and keeps its last shape when too
 * few distinct points remain. The remaining tests cover reversing, the text form, copying and
 * drawing, with a recording view in place of a screen.
 */
#include "kernel/GeneratedCurve.h"

#include <clocale>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "kernel/BSplineOperations.h"
#include "kernel/KernelFixtures.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::At;
using testing::ExpectNearVector;
using testing::RecordingGraphics;

// The parameter is spelled out as an initializer_list because a template cannot deduce a type from
// bare braces. That lets both curve types take nested coordinate lists.
template <typename Curve>
void AddPoints(Curve& C, std::initializer_list<TMVector> Points) {
  for (const auto& P : Points) C.Add(P);
}

TEST(CSpline, CollinearEvenlySpacedPointsGiveTheStraightLine) {
  TCSpline Spline;
  AddPoints(Spline, {{0, 0, 0}, {1, 2, 3}, {2, 4, 6}, {3, 6, 9}});
  Spline.GenerateCurve();
  for (int i = 0; i <= 30; ++i) {
    const double t = i / 10.0;
    ExpectNearVector(PointToVector(*Spline.Ft(t)), {t, 2 * t, 3 * t}, 1e-12);
  }
  // Any parameter from the last point to below one beyond it gives the last point.
  for (double t : {3.0, 3.5, 3.999}) ExpectNearVector(PointToVector(*Spline.Ft(t)), {3, 6, 9}, 1e-12);
  // One whole unit past the last point, below zero and for NaN there is no point. Ft then returns
  // null, so its result may be dereferenced only within the range.
  EXPECT_EQ(Spline.Ft(4), nullptr);
  EXPECT_EQ(Spline.Ft(-1), nullptr);
  EXPECT_EQ(Spline.Ft(std::nan("")), nullptr);
  EXPECT_EQ(Spline.MaxT(), 3);
}

TEST(CSpline, NaturalSplineThroughEveryPoint) {
  TCSpline Spline;
  AddPoints(Spline, {{0, 0, 0}, {1, 0.8, 0.1}, {2.5, 1.0, 0.3}, {3, 0.2, 0.2}, {4.2, -0.5, 0}, {5, 0, -0.2}});
  // Ft does not generate the curve by itself. Representation in the next line does, and the calls
  // after it rely on that.
  EXPECT_EQ(Spline.Ft(1), nullptr); // nothing before a generation
  const TPolyline& Line = Spline.Representation();
  // The default of 100 segments gives 101 points. Six given points span parameters 0 to 5, so
  // point 50 lies at 50 * 5 / 100 = 2.5.
  ASSERT_EQ(Line.Count(), 101);
  EXPECT_DOUBLE_EQ(Line.GetPoint(50)->T, 2.5);
  EXPECT_DOUBLE_EQ(Line.GetPoint(50)->R, 2.5);
  for (int i = 0; i < Spline.Count(); ++i) ExpectNearVector(PointToVector(*Spline.Ft(i)), At(Spline, i), 1e-9);
  // The natural end condition means no curvature at the two ends, hence a second derivative of
  // zero there.
  ExpectNearVector(Spline.Derivatives(0).Qdd, {0, 0, 0}, 1e-9);
  ExpectNearVector(Spline.Derivatives(5).Qdd, {0, 0, 0}, 1e-9);
  // Tangent and curvature continuous at the inner points.
  for (int i = 1; i < 5; ++i) {
    // Stepping back by 1e-12 takes the value from the span before the point. The derivatives
    // change far less than 1e-9 over that distance, so a larger difference would mean a break at
    // the joint.
    const TCurveDerivatives Left = Spline.Derivatives(i - 1e-12), Right = Spline.Derivatives(i);
    ExpectNearVector(Left.Qd, Right.Qd, 1e-9);
    ExpectNearVector(Left.Qdd, Right.Qdd, 1e-9);
  }
  // Fx searches for the parameter at which X takes the given value, and the result is approximate,
  // so it is checked to 1e-4. X = 7 lies beyond the curve and gives null.
  auto P = Spline.Fx(3.5);
  ASSERT_TRUE(P);
  EXPECT_NEAR(P->X, 3.5, 1e-4);
  EXPECT_EQ(Spline.Fx(7), nullptr);
  TDigitisationParameters Parameters;
  Spline.SetSegments(10);
  Spline.Digitisation(bspNonUniform, Parameters);
  // Ten segments need eleven parameters, both ends included, and the last must reach the end of
  // the range at 5.
  ASSERT_EQ(Parameters.size(), 11u);
  EXPECT_DOUBLE_EQ(Parameters[10], 5);
}

TEST(CSpline, FewerThanFourPointsDrawAsTheirPolyline) {
  TCSpline Spline;
  AddPoints(Spline, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  RecordingGraphics View;
  Spline.Draw(View);
  ASSERT_EQ(View.Items.size(), 1u);
  // With three points no spline is built. Draw shows the given points joined by lines, while Ft
  // still has nothing to evaluate.
  EXPECT_EQ(View.Items[0].What, RecordingGraphics::kPolyline);
  EXPECT_EQ(View.Items[0].Points.size(), 3u);
  EXPECT_EQ(Spline.Ft(1), nullptr);
  Spline.Clear();
  EXPECT_EQ(Spline.Count(), 0);
  // Clear must also empty the generated line, or the old shape would remain after its points are
  // gone.
  EXPECT_EQ(Spline.ResultLine()->Count(), 0);
}

TEST(CBSpline, TwoPointsAreAStraightLineAndOnePointKeepsTheLastShape) {
  TCBSpline Curve;
  AddPoints(Curve, {{0, 0, 0}, {2, 1, 0}});
  // Two points give a B-spline of order 2, a straight line whose two control points are the points
  // themselves.
  EXPECT_EQ(Curve.BSpline().Order(), 2);
  EXPECT_EQ(Curve.BSpline().Count(), 2);
  ExpectNearVector(PointToVector(*Curve.Ft(0.5)), {1, 0.5, 0}, 1e-12);
  Curve.Add(3, 0, 0);
  // Adding the third point rebuilds the curve without an explicit call, now with five control
  // points for three given points.
  EXPECT_EQ(Curve.BSpline().Count(), 5);
  Curve.Delete(2);
  EXPECT_EQ(Curve.BSpline().Count(), 2); // regenerated from 2 points
  EXPECT_EQ(Curve.BSpline().Order(), 2);
  Curve.Delete(1);
  // One point cannot define a curve, so the two control points of the earlier line stay. The size
  // of the B-spline therefore need not agree with the number of given points.
  EXPECT_EQ(Curve.BSpline().Count(), 2); // one point: nothing regenerated
}

TEST(CBSpline, ConsecutiveDuplicatesAreInterpolatedAsOnePoint) {
  TCBSpline WithDuplicates, Without;
  AddPoints(WithDuplicates, {{0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {3, 1, 0}});
  AddPoints(Without, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
  // The comparison is repeated for four kinds of continuity, since each sets up its own fit. Chord
  // length is switched on because two equal neighbours have a chord of length zero.
  for (auto Continuity : {icFirstOrder, icSecondOrder, icSecondOrderPiecewise, icGrevilleAbscissae}) {
    WithDuplicates.Continuity = Without.Continuity = Continuity;
    WithDuplicates.AccountForChordLength = Without.AccountForChordLength = true;
    EXPECT_TRUE(SameBSpline(WithDuplicates.BSpline(), Without.BSpline())) << int(Continuity);
  }
  // Duplicates are left out of the fit alone. The curve's own list keeps all six points, so
  // indexes used by a caller remain valid.
  EXPECT_EQ(WithDuplicates.Count(), 6);
  // Points all in one place leave the previous shape.
  TCBSpline Same;
  AddPoints(Same, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  EXPECT_NO_THROW(Same.GenerateCurve());
  // The three equal points count as one, and there was no earlier shape to keep, so the result has
  // no points.
  EXPECT_EQ(Same.Representation().Count(), 0);
}

TEST(CBSpline, ReversingExchangesTheEndConditions) {
  TCBSpline Curve;
  AddPoints(Curve, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  Curve.StartCondition = {ecClamped, {1, 0, 0}};
  Curve.EndCondition = {ecNatural, {}};
  // The conditions belong to the ends of the curve and must change places along with the points.
  // The clamped vector moves over with its kind, unaltered.
  Curve.ReversePointOrder();
  EXPECT_EQ(Curve.StartCondition.Kind, ecNatural);
  EXPECT_EQ(Curve.EndCondition.Kind, ecClamped);
  ExpectNearVector(Curve.EndCondition.Vector, {1, 0, 0}, 0);
  ExpectNearVector(At(Curve, 0), {2, 0, 0}, 0);
}

TEST(CBSpline, TextBlockRoundTripWritesPointsInAnyLocale) {
  TCBSpline Curve;
  AddPoints(Curve, {{0, 0, 0}, {1.5, 1, 0}, {2, 0.25, 0}});
  Curve.Continuity = icGrevilleAbscissae;
  Curve.StartCondition = {ecClamped, {0.5, -1.25, 0}};
  Curve.EndCondition = {ecBessel, {}};
  Curve.AccountForChordLength = true;
  // The name is copied into a string because a later setlocale call may overwrite the buffer this
  // pointer refers to.
  const std::string Saved = std::setlocale(LC_ALL, nullptr);
  // German formatting uses a decimal comma, which would clash with the commas between coordinates.
  // If the system lacks this locale, the call returns null and changes nothing.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  std::ostringstream Out;
  Curve.WriteDataToFile(Out);
  // The locale belongs to the whole process, so it is put back before the checks and before other
  // tests run.
  std::setlocale(LC_ALL, Saved.c_str());
  // A vector is written for the clamped end but not for the Bessel end. Point rows have six
  // decimals, and NumPoints states how many rows follow.
  EXPECT_EQ(Out.str(), "Continuity=GrevilleAbscissae\n"
                       "StartCondition=Clamped [0.5, -1.25, 0]\n"
                       "EndCondition=Bessel\n"
                       "AccountForChordLength=True\n"
                       "NumPoints=3\n"
                       "  0.000000   0.000000   0.000000\n"
                       "  1.500000   1.000000   0.000000\n"
                       "  2.000000   0.250000   0.000000\n");
  TCBSpline Read;
  std::istringstream In(Out.str());
  Read.ReadDataFromFile(In);
  EXPECT_EQ(Read.Continuity, icGrevilleAbscissae);
  EXPECT_EQ(Read.StartCondition.Kind, ecClamped);
  ExpectNearVector(Read.StartCondition.Vector, {0.5, -1.25, 0}, 0);
  EXPECT_EQ(Read.EndCondition.Kind, ecBessel);
  EXPECT_TRUE(Read.AccountForChordLength);
  ASSERT_EQ(Read.Count(), 3);
  // A copy must carry the end conditions as well as the points, or it would generate a different
  // shape.
  auto Copy = Read.Copy();
  EXPECT_EQ(Copy->StartCondition.Kind, ecClamped);
  EXPECT_EQ(Copy->Count(), 3);
}

TEST(CBSpline, DrawsItsCurveAndItsControlPolygonWithCrosses) {
  TCBSpline Curve;
  AddPoints(Curve, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
  Curve.SetSegments(20);
  RecordingGraphics View;
  Curve.Draw(View);
  ASSERT_EQ(View.Items.size(), 1u);
  EXPECT_EQ(View.Items[0].What, RecordingGraphics::kPolyline);
  // Twenty segments need at least 21 points. The check is a lower bound, so the drawn line may
  // hold more.
  EXPECT_GE(View.Items[0].Points.size(), 21u);
  // The record is emptied so that the counts below cover DrawPolygon alone.
  View.Items.clear();
  Curve.DrawPolygon(View);
  EXPECT_EQ(View.Count(RecordingGraphics::kPolyline), 1);
  // There is one cross for each control point of the B-spline, not for each of the four given
  // points.
  EXPECT_EQ(View.Count(RecordingGraphics::kHandle), Curve.BSpline().Count());
  EXPECT_EQ(View.Items.back().Icon, eiCross);
  // The coordinate search runs over the curve's own point numbers.
  auto P = Curve.Fx(1.5);
  ASSERT_TRUE(P);
  EXPECT_NEAR(P->X, 1.5, 1e-4);
  // X = -1 lies to the left of the curve, so the search finds no point and returns null.
  EXPECT_EQ(Curve.Fx(-1), nullptr);
}

} // namespace
} // namespace hulvane
