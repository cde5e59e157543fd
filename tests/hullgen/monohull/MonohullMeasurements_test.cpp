#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "hullgen/monohull/MonohullTopology.h"
#include "hullgen/monohull/ShipNetworkFixture.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/SectionPolylines.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetFakeManager;
using hulvane::testing::ShipNetwork;

std::string MeasureError(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const Exception& E) {
    return E.what();
  }
  return "";
}

TEST(MonohullMeasurementsTest, WaterlineEndsLengthAndTheirErrors) {
  ShipNetwork Ship;
  TCNMonohullTopology Topology(&Ship.Nodes);
  // At draught 1 the stem (rising from the keel at X = 50 to the stem head at 90, passing Z = 1
  // near X = 74.6) and the stern (rising from 0 at X = 40 to 2 at X = 5) both cross.
  const double Fwd = Topology.CalculateDWLForward(1);
  const double Aft = Topology.CalculateDWLAft(1);
  EXPECT_NEAR(74.6, Fwd, 0.1);
  EXPECT_GT(Aft, 5);
  EXPECT_LT(Aft, 20);
  EXPECT_DOUBLE_EQ(Fwd, Topology.CalculateLBP(1));
  EXPECT_DOUBLE_EQ(Fwd - Aft, Topology.CalculateWaterlineLength(1));
  // Above the stern's top (Z = 2) the transom gives the aft end: it runs from X = 5 to 5.5.
  const double TransomEnd = Topology.CalculateDWLAft(3);
  EXPECT_GT(TransomEnd, 5);
  EXPECT_LT(TransomEnd, 5.5);
  // Above everything: no crossing at all.
  EXPECT_EQ("TCNMonohullTopology.CalculateDWLForward - Intersection of Stem at Draught not found",
            MeasureError([&] { Topology.CalculateDWLForward(10); }));
  EXPECT_EQ("TCNMonohullTopology.CalculateDWLAft - Intersection of Stern at Draught not found",
            MeasureError([&] { Topology.CalculateDWLAft(10); }));
  EXPECT_EQ("TCNMonohullTopology.CalculateDWLForward - Intersection of Stem at Draught not found",
            MeasureError([&] { Topology.CalculateWaterlineLength(10); }));
}

TEST(MonohullMeasurementsTest, AStemCrossingTwiceGivesTheCrossingNearestTheMiddleBody) {
  // The forefoot climbs to Z = 4.7 near X = 77, dips to the keel near X = 83.5 and climbs to the
  // deck: Z = 2 is crossed near X = 70.85, 81 and 86.9.
  ShipNetwork Ship(false, {{45, 0, 0}, {70, 0, 0}, {75, 0, 5}, {80, 0, 5}, {82, 0, -1}, {86, 0, 0}, {90, 0, 6}});
  TCNMonohullTopology Topology(&Ship.Nodes);
  ASSERT_EQ(1, Topology.Forward().FStem.Count());
  auto Crossings = BSplinePlaneIntersections(WaterplaneAtDraught(2), Ship.Stem->BSpline().BSpline());
  ASSERT_NE(nullptr, Crossings);
  ASSERT_EQ(3, Crossings->Count());
  const double Fwd = Topology.CalculateDWLForward(2);
  EXPECT_NEAR(70.85, Fwd, 0.05);
  EXPECT_DOUBLE_EQ(Crossings->GetPoint(0)->X, Fwd);
}

TEST(MonohullMeasurementsTest, MidshipSectionAreaBelowTheDraught) {
  ShipNetwork Ship;
  TCNMonohullTopology Topology(&Ship.Nodes);
  const double Whole = MonohullSectionArea(*Ship.MidshipAft);
  // Deeper than the deck: the whole section; above the keel: nothing.
  EXPECT_NEAR(Whole, Topology.CalculateMidshipSectionArea(7), 1e-9);
  EXPECT_NEAR(0, Topology.CalculateMidshipSectionArea(-1), 1e-12);
  // Between: the closed outline clipped at Z = 2 independently.
  auto Clipped = MonohullClosedSection(*Ship.MidshipAft);
  ClipClosedPolylineByPlane(*Clipped, TMPlane{{0, 0, 1}, 2});
  const double Expected = std::fabs(SectionAreaYZ(*Clipped));
  EXPECT_GT(Expected, 15);
  EXPECT_LT(Expected, 20);
  EXPECT_NEAR(Expected, Topology.CalculateMidshipSectionArea(2), 1e-6 * Expected);
}

TEST(MonohullMeasurementsTest, TransomAreaGrowsWithTheDraught) {
  ShipNetwork Ship;
  TCNMonohullTopology Topology(&Ship.Nodes);
  ASSERT_EQ(1, Topology.Transom().Count());
  EXPECT_DOUBLE_EQ(0, Topology.CalculateTransomArea(1)); // the transom starts at Z = 2
  const double Low = Topology.CalculateTransomArea(3);
  const double High = Topology.CalculateTransomArea(7);
  EXPECT_GT(Low, 0);
  EXPECT_GT(High, Low);
  // Fully immersed, both halves of a transom about 4 wide and 4 high, narrowing to the keel.
  EXPECT_GT(High, 10);
  EXPECT_LT(High, 32);
}

// The transom's most forward immersed point: where the waterline crosses it while it rakes aft
// below the water, its top once it is wholly immersed, none above the water.
TEST(MonohullMeasurementsTest, TransomForwardEndBelowTheDraught) {
  ShipNetwork Ship;
  TCNMonohullTopology Topology(&Ship.Nodes);
  EXPECT_TRUE(std::isnan(Topology.CalculateTransomForwardX(1)));
  EXPECT_NEAR(Topology.CalculateDWLAft(3), Topology.CalculateTransomForwardX(3), 1e-3);
  EXPECT_NEAR(5.5, Topology.CalculateTransomForwardX(7), 1e-9);
}

TEST(MonohullMeasurementsTest, WithoutMidshipSectionTheMeasurementsFailSoftly) {
  CrossnetFakeManager Manager;
  TCNNodeList Nodes;
  TCNCurve* C = Manager.Add<TCNCurve>("Line");
  C->Add(0, 0, 0);
  C->Add(10, 1, 1);
  C->Add(20, 0, 3);
  Nodes.Add(C);
  TCNMonohullTopology Topology(&Nodes);
  // The midship area of a hull without midship section is 0, not a failure.
  EXPECT_DOUBLE_EQ(0, Topology.CalculateMidshipSectionArea(2));
  EXPECT_DOUBLE_EQ(0, Topology.CalculateTransomArea(2));
  EXPECT_TRUE(std::isnan(Topology.CalculateTransomForwardX(2)));
  TMVector Root, Tip;
  double Lateral = -1;
  EXPECT_FALSE(Topology.CalculateBulbGeometry(Root, Tip, Lateral));
  EXPECT_EQ("TCNMonohullTopology.CalculateDWLForward - Intersection of Stem at Draught not found",
            MeasureError([&] { Topology.CalculateDWLForward(1); }));
  EXPECT_EQ("TCNMonohullTopology.CalculateDWLAft - Intersection of Stern at Draught not found",
            MeasureError([&] { Topology.CalculateDWLAft(1); }));
}

TEST(MonohullMeasurementsTest, TheBulbousStemGivesRootAndTip) {
  ShipNetwork Ship(false, hulvane::testing::ShipBulbousStem(45));
  TCNMonohullTopology Topology(&Ship.Nodes);
  TMVector Root, Tip;
  double Lateral = -1;
  ASSERT_TRUE(Topology.CalculateBulbGeometry(Root, Tip, Lateral));
  // The stem's foremost point lies near X = 92.63, its aftmost above the tip near X = 88.54.
  EXPECT_NEAR(92.63, Tip.X, 0.01);
  EXPECT_NEAR(2.3, Tip.Z, 0.1);
  EXPECT_NEAR(88.54, Root.X, 0.01);
  EXPECT_NEAR(4.45, Root.Z, 0.1);
  EXPECT_LT(Tip.Z, Root.Z);
  EXPECT_DOUBLE_EQ(0, Tip.Y);
  // The plain stem has neither.
  ShipNetwork Plain;
  TCNMonohullTopology PlainTopology(&Plain.Nodes);
  EXPECT_FALSE(PlainTopology.CalculateBulbGeometry(Root, Tip, Lateral));
}

TEST(MonohullMeasurementsTest, OfSeveralStemsTheFirstCrossingMidHeightCarriesTheBulb) {
  const struct {
    const char* What;
    std::vector<TMVector> Other;
    bool Bulb;
  } Cases[] = {
      // A low forefoot piece, listed first, stays below the stems' mid height: the bulbous stem
      // is measured.
      {"low piece", {{60, 0, 0.1}, {65, 0, 0.2}, {68, 0, 0.1}}, true},
      // A piece that rises through mid height forward of mid-length is taken instead: no bulb.
      {"tall piece", {{60, 0, 0}, {62, 0, 3}, {64, 0, 6}}, false},
  };
  for (const auto& C : Cases) {
    ShipNetwork Ship(false, hulvane::testing::ShipBulbousStem(45));
    TCNCurve* Other = Ship.Manager.Add<TCNCurve>("OtherStem");
    for (const TMVector& P : C.Other) Other->Add(P);
    TCNNodeList Nodes;
    Nodes.Add(Other);
    Nodes.Add(Ship.Nodes);
    TCNMonohullTopology Topology(&Nodes);
    ASSERT_EQ(2, Topology.Forward().FStem.Count()) << C.What;
    EXPECT_EQ(Other, Topology.Forward().FStem.GetCurve(0)) << C.What;
    TMVector Root, Tip;
    double Lateral = -1;
    EXPECT_EQ(C.Bulb, Topology.CalculateBulbGeometry(Root, Tip, Lateral)) << C.What;
    if (C.Bulb) {
      EXPECT_NEAR(92.63, Tip.X, 0.01) << C.What;
    }
  }
}

// A cubic B-spline in the X-Z plane through (not interpolating) the control points.
std::unique_ptr<TBSpline> MeasureStem(const std::vector<std::pair<double, double>>& AXZ) {
  auto S = std::make_unique<TBSpline>(4);
  for (const auto& [X, Z] : AXZ) S->Add(TMVector{X, 0, Z});
  S->CalcKnot();
  return S;
}

TEST(MeasureBulbTest, AnExtremeOnlyInTheLastKnotSpanIsNotFound) {
  const TMVector Unset{-7, -7, -7};
  // X rises over the first spans and peaks inside the last one.
  auto LastSpan = MeasureStem({{50, 0}, {60, 1}, {70, 2}, {80, 3}, {90, 4}, {100, 5}, {90, 6}});
  TMVector Root = Unset, Tip = Unset;
  EXPECT_FALSE(FindBulbExtremes(*LastSpan, 0, Root, Tip));
  EXPECT_EQ(-7, Tip.X);
  // One span more and the peak lies in a span that is searched.
  auto Inner = MeasureStem({{50, 0}, {60, 1}, {70, 2}, {80, 3}, {90, 4}, {100, 5}, {90, 6}, {85, 7}, {85, 8}});
  Root = Unset;
  Tip = Unset;
  EXPECT_FALSE(FindBulbExtremes(*Inner, 0, Root, Tip)); // no root
  EXPECT_GT(Tip.X, 90);
  EXPECT_EQ(-7, Root.X);
}

TEST(MeasureBulbTest, AFlatStretchWithoutCurvatureAddsNoExtreme) {
  // Tip near X = 4.5, root near -3.5, then a vertical stretch at X = 0 where dX/dt and its
  // derivative are exactly 0: no third extreme, so the search is not ambiguous.
  auto Stem = MeasureStem(
      {{-40, 0}, {-10, 1}, {6, 2}, {6, 3}, {-4, 4}, {-4, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9}, {0, 10}, {0, 11}});
  TMVector Root, Tip;
  ASSERT_TRUE(FindBulbExtremes(*Stem, -100, Root, Tip));
  EXPECT_GT(Tip.X, 3);
  EXPECT_LT(Root.X, -2);
  EXPECT_LT(Tip.Z, Root.Z);
  // Forward of X_mid only: with X_mid beyond the tip nothing is searched.
  EXPECT_FALSE(FindBulbExtremes(*Stem, 10, Root, Tip));
}

TEST(MeasureBulbTest, ASecondDifferentTipIsAmbiguous) {
  // Two bulbs one above the other: two tips and two roots.
  auto Stem = MeasureStem({{-40, 0},
                           {-10, 1},
                           {6, 2},
                           {6, 3},
                           {-4, 4},
                           {-4, 5},
                           {6, 6},
                           {6, 7},
                           {-4, 8},
                           {-4, 9},
                           {10, 10},
                           {10, 11},
                           {12, 12}});
  TMVector Root, Tip;
  EXPECT_FALSE(FindBulbExtremes(*Stem, -100, Root, Tip));
}

} // namespace
