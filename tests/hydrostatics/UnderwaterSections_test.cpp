#include "hydrostatics/UnderwaterSections.h"

#include "SectionFixtures.h"
#include "foundation/TestSupport.h"
#include "hydrostatics/ZtHydro.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace hulvane {
namespace {

using namespace hydrotest;

std::vector<TMVector> Walk(TUnderwaterSectionIterator& it) {
  std::vector<TMVector> points{it.First()};
  for (int guard = 0; !it.Done() && guard < 1000; ++guard)
    points.push_back(it.Next());
  return points;
}

TEST(UnderwaterSection, RectangleCutAtHalfHeight) {
  const double B = 3, T = 1.25;
  // The same outline started below and above the water gives the same summary.
  const TPointList starts[] = {
      Rectangle(4, B, 2 * T),
      {{4, B / 2, 2 * T}, {4, -B / 2, 2 * T}, {4, -B / 2, 0}, {4, B / 2, 0}, {4, B / 2, 2 * T}},
  };
  for (const TPointList& points : starts) {
    const TSectionSummary s = SummariseSection(points, WaterplaneAtDraught(T));
    EXPECT_NEAR(s.Area, B * T, 1e-12);
    EXPECT_NEAR(s.Z, T / 2, 1e-12);
    EXPECT_NEAR(s.Y, 0, 1e-12);
    EXPECT_NEAR(s.Beam, B, 1e-12);
    EXPECT_NEAR(s.Depth, T, 1e-12);
    EXPECT_NEAR(s.Immersion, T, 1e-12);
    EXPECT_NEAR(s.WettedArea, B + 2 * T, 1e-12);
    EXPECT_NEAR(s.Size.MaxZ, T, 1e-12);
    EXPECT_NEAR(s.Waterline.Length, B, 1e-12);
    EXPECT_NEAR(s.Waterline.Bwl, B, 1e-12);
    EXPECT_NEAR(s.Waterline.Arm2Sum, B * B * B / 12, 1e-12);
    EXPECT_NEAR(s.Waterline.ArmSum, 0, 1e-12);
    EXPECT_NEAR(s.Waterline.X, 4, 1e-12);
    EXPECT_NEAR(s.Waterline.Origin.X, 4, 1e-12);
    EXPECT_NEAR(s.Waterline.Origin.Y, 0, 1e-12);
    EXPECT_NEAR(s.Waterline.Origin.Z, T, 1e-12);
  }
}

TEST(UnderwaterSection, WalksAPointList) {
  TRPoints points;
  for (const TMVector& p : Rectangle(2, 4, 2))
    points.Add(std::make_unique<TRPoint>(p));
  TUnderwaterSectionIterator it(WaterplaneAtDraught(0.5), points);
  TSectionSummary s;
  EvaluateSectionSummary(it, s);
  EXPECT_NEAR(s.Area, 2, 1e-12);
  EXPECT_NEAR(s.Z, 0.25, 1e-12);
  EXPECT_EQ(points.Count(), 5); // the walk leaves the section as it was
}

TEST(UnderwaterSection, PointsCloseAlongTheWaterline) {
  TUnderwaterSectionIterator it(WaterplaneAtDraught(1), Iterate(Rectangle(0, 2, 2)));
  EXPECT_TRUE(it.Immersed());
  const std::vector<TMVector> points = Walk(it);
  const std::vector<TMVector> expected{{0, -1, 0}, {0, 1, 0}, {0, 1, 1}, {0, -1, 1}, {0, -1, 0}};
  ASSERT_EQ(points.size(), expected.size());
  for (size_t i = 0; i < points.size(); ++i)
    EXPECT_TRUE(IdenticalVectors(points[i], expected[i])) << i;
}

TEST(UnderwaterSection, DryAndDrownedSections) {
  // Clear of the water: one point, the station on the waterplane, and a negative immersion.
  const TMPlane low = WaterplaneAtDraught(-0.5);
  TUnderwaterSectionIterator dry(low, Iterate(Rectangle(3, 2, 2)));
  EXPECT_FALSE(dry.Immersed());
  const std::vector<TMVector> one = Walk(dry);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_TRUE(IdenticalVectors(one[0], {3, 0, -0.5}));
  const TSectionSummary s = SummariseSection(Rectangle(3, 2, 2), low);
  EXPECT_LT(s.Immersion, 0);
  EXPECT_EQ(s.Area, 0);
  EXPECT_EQ(s.Waterline.Length, 0);

  // Wholly under water: every point and no waterline.
  const TMPlane high = WaterplaneAtDraught(5);
  TUnderwaterSectionIterator drowned(high, Iterate(Rectangle(3, 2, 2)));
  EXPECT_EQ(Walk(drowned).size(), 5u);
  const TSectionSummary d = SummariseSection(Rectangle(3, 2, 2), high);
  EXPECT_NEAR(d.Area, 4, 1e-12);
  EXPECT_NEAR(d.Z, 1, 1e-12);
  EXPECT_EQ(d.Waterline.Length, 0);
  EXPECT_NEAR(d.WettedArea, 8, 1e-12);
  EXPECT_NEAR(d.Immersion, 5, 1e-12);
}

TEST(UnderwaterSection, OpenOutlineStillEnds) {
  // The last point does not return to the first and lies above the water: the walk must close
  // on the first point instead of crossing back and forth.
  const TPointList open{{0, 0, 0}, {0, 1, 0}, {0, 1, 2}, {0, -1, 2}};
  TUnderwaterSectionIterator it(WaterplaneAtDraught(1), Iterate(open));
  const std::vector<TMVector> points = Walk(it);
  EXPECT_LT(points.size(), 10u);
  EXPECT_TRUE(it.Done());
  const TSectionSummary s = SummariseSection(open, WaterplaneAtDraught(1));
  EXPECT_TRUE(std::isfinite(s.Area));
}

TEST(UnderwaterSection, HeeledSquareThroughItsCentre) {
  // A square B x B cut through its centre by a plane heeled 0.3 rad keeps half its area; the
  // beam is measured along the waterplane.
  const double B = 2, heel = 0.3;
  TMPlane plane;
  plane.Normal = {0, std::sin(heel), std::cos(heel)};
  plane.Offset = DotProduct(plane.Normal, {0, 0, B / 2});
  const TSectionSummary s = SummariseSection(Rectangle(0, B, B), plane);
  EXPECT_NEAR(s.Area, B * B / 2, 1e-12);
  EXPECT_NEAR(s.Waterline.Length, B / std::cos(heel), 1e-12);
  // The beam spans the underwater points along the waterplane's lateral direction.
  const TMVector lateral{0, std::cos(heel), -std::sin(heel)};
  const double t = std::tan(heel);
  const double deepest = DotProduct(lateral, {0, -1, 1 + t});
  EXPECT_NEAR(s.Beam, DotProduct(lateral, {0, 1, 0}) - deepest, 1e-12);
  // The origin lies on the heeled centre plane, which holds the X axis.
  EXPECT_NEAR(s.Waterline.Origin.Y, plane.Offset * plane.Normal.Y, 1e-12);
  EXPECT_NEAR(s.Waterline.Origin.Z, plane.Offset * plane.Normal.Z, 1e-12);
  // The immersed part lies towards negative Y, the side that went down.
  EXPECT_LT(s.Y, 0);
}

TEST(UnderwaterSection, SummaryOfAPlainLoopUsesItsExtents) {
  // A plain point iterator is not clipped: the whole closed loop counts.
  auto loop = Iterate(Rectangle(0, 3, 2));
  TSectionSummary s;
  s.Immersion = 7;
  EvaluateSectionSummary(*loop, s);
  EXPECT_NEAR(s.Area, 6, 1e-12);
  EXPECT_NEAR(s.Z, 1, 1e-12);
  EXPECT_EQ(s.Beam, 3);
  EXPECT_EQ(s.Depth, 2);
  EXPECT_EQ(s.Immersion, -1); // cleared: left to the builder
}

TEST(UnderwaterSection, ImmersionOfPointsAgainstAPlane) {
  auto points = Iterate(Rectangle(0, 3, 2));
  EXPECT_NEAR(MaxDepthBelowPlane(*points, WaterplaneAtDraught(0.5)), 0.5, 1e-12);
  EXPECT_NEAR(MaxDepthBelowPlane(*points, WaterplaneAtDraught(-1)), -1, 1e-12);
  TUnderwaterSectionIterator it(WaterplaneAtDraught(0.5), Iterate(Rectangle(0, 3, 2)));
  EXPECT_NEAR(SectionImmersion(it), 0.5, 1e-12);
}

TEST(UnderwaterSection, WaterlineCrossingTheCentrelineOffCentre) {
  // A rectangle from Y = -1 to Y = 3: the waterline is split at the centreline.
  const TPointList points{{0, -1, 0}, {0, 3, 0}, {0, 3, 2}, {0, -1, 2}, {0, -1, 0}};
  const TSectionSummary s = SummariseSection(points, WaterplaneAtDraught(1));
  EXPECT_NEAR(s.Waterline.Length, 4, 1e-12);
  EXPECT_NEAR(s.Waterline.ArmSum, (9 - 1) / 2.0, 1e-12);
  EXPECT_NEAR(s.Waterline.Arm, 1, 1e-12);
  EXPECT_NEAR(s.Waterline.Arm2Sum, (27 + 1) / 3.0, 1e-12);
  EXPECT_NEAR(s.Waterline.Bwl, 4, 1e-12);
  EXPECT_NEAR(s.Y, 1, 1e-12);
}

// An infinite coordinate never equals itself: the walk must still pass each point once.
TEST(UnderwaterSection, InfiniteCoordinatesEndTheWalk) {
  const double inf = std::numeric_limits<double>::infinity();
  const TPointList outlines[] = {
      {{0, 4, -inf}, {0, -inf, 0}},
      {{0, 4, -inf}, {0, -inf, 0}, {0, 4, -inf}},
      {{0, -1, 1}, {0, -inf, -1}, {0, 1, -inf}, {0, 1, 1}, {0, -1, 1}},
      {{0, inf, 2}, {0, -inf, -2}, {0, 3, inf}},
  };
  for (const TMPlane& plane : {WaterplaneAtDraught(0), WaterplaneAtDraught(1)})
    for (const TPointList& points : outlines) {
      TUnderwaterSectionIterator it(plane, Iterate(points));
      std::vector<TMVector> walked{it.First()};
      while (!it.Done() && walked.size() < 1000)
        walked.push_back(it.Next());
      EXPECT_LE(walked.size(), 2 * points.size() + 2);
      const TSectionSummary s = SummariseSection(points, plane); // ends, whatever it yields
      (void)s;
    }
}

// An iterator that never reports its end: every walk over it stops with an error of its own.
class TEndlessIterator : public TMVectorIterator {
protected:
  TMVector DoFirst() override { return {0, 0, -1}; }
  TMVector DoNext() override { return {0, 0, -1}; }
  bool DoDone() override { return false; }
};

TEST(UnderwaterSection, WalksOverAnEndlessIteratorStop) {
  TEndlessIterator endless;
  EXPECT_EQ(MessageOf([&] { MaxDepthBelowPlane(endless, WaterplaneAtDraught(0)); }),
            "MaxDepthBelowPlane - The section outline does not end");
  TSectionSummary s;
  EXPECT_EQ(MessageOf([&] { EvaluateSectionSummary(endless, s); }),
            "EvaluateSectionSummary - The section outline does not end");
}

} // namespace
} // namespace hulvane
