#include <gtest/gtest.h>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurveFixture.h"
#include "crossnet/network/CrossnetOptions.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "foundation/TestSupport.h"
#include "foundation/VectorArithmetic.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddCurve;
using hulvane::testing::CrossnetFakeManager;

// Sets the program's elastic mode for one test and gives the old one back.
struct ElasticModeScope {
  explicit ElasticModeScope(TCNElasticMode AMode) : Saved(ElasticMode()) { SetElasticMode(AMode); }
  ~ElasticModeScope() { SetElasticMode(Saved); }
  TCNElasticMode Saved;
};

// Five points along X, unevenly spaced, brought up to date.
TCNCurve* ElasticRow(CrossnetFakeManager& AManager) {
  TCNCurve* Curve = CrossnetAddCurve(AManager, "Row", {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}, {6, 0, 0}});
  Curve->Update();
  return Curve;
}

TEST(CrossnetElasticTest, OnCurvesAPlainPointMovesAlone) {
  ElasticModeScope Mode(emOnCurves);
  CrossnetFakeManager Manager;
  TCNCurve* Curve = ElasticRow(Manager);
  Curve->GetPoint(2)->SetY(1);
  Curve->Update();
  ExpectVector({1, 0, 0}, Curve->GetPoint(1)->Position());
  ExpectVector({4, 0, 0}, Curve->GetPoint(3)->Position());
  ExpectVector({3, 1, 0}, Curve->GetPoint(2)->Position());
}

TEST(CrossnetElasticTest, OnChangeFreePointsFollowWithTheCubicWeightAlongTheOldChord) {
  ElasticModeScope Mode(emOnChange);
  CrossnetFakeManager Manager;
  TCNCurve* Curve = ElasticRow(Manager);
  // The ends are anchors (psEnd), the moved point is one: point 1 lies between 0 and 2, point 3
  // between 2 and 4.
  Curve->GetPoint(2)->SetY(1);
  Curve->Update();
  auto Weight = [](double S) { return 2 * S * S * S - 3 * S * S + 1; };
  // Point 1: s = 1/3 of the span 0..3; the start did not move, so it moves by (1 - e) D.
  EXPECT_NEAR(1 - Weight(1.0 / 3), Curve->GetPoint(1)->Y(), 1e-12);
  // Point 3: s = 1/3 of the span 3..6 starting at the moved point: e D.
  EXPECT_NEAR(Weight(1.0 / 3), Curve->GetPoint(3)->Y(), 1e-12);
  EXPECT_NEAR(0, Curve->GetPoint(0)->Y(), 1e-12);
  EXPECT_NEAR(0, Curve->GetPoint(4)->Y(), 1e-12);
  EXPECT_EQ(csUpdated, Curve->Status());
}

TEST(CrossnetElasticTest, TheOverrideFlagStopsEveryAdjustment) {
  ElasticModeScope Mode(emOnChange);
  CrossnetFakeManager Manager;
  TCNCurve* Curve = ElasticRow(Manager);
  Curve->SetOverrideElastic(true);
  EXPECT_EQ(emOff, Curve->ElasticMode());
  Curve->GetPoint(2)->SetY(1);
  Curve->Update();
  EXPECT_EQ(0, Curve->GetPoint(1)->Y());
  EXPECT_EQ(0, Curve->GetPoint(3)->Y());
}

TEST(CrossnetElasticTest, OnCurvesABeadCarriedByItsHostDrawsItsNeighbours) {
  ElasticModeScope Mode(emOnCurves);
  CrossnetFakeManager Manager;
  TCNCurve* Host = CrossnetAddCurve(Manager, "Host", {{3, -1, 0}, {3, 0, 0}, {3, 1, 0}});
  TCNCurve* Curve = CrossnetAddCurve(Manager, "Row", {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}, {6, 0, 0}});
  auto Bead = std::make_unique<TCNBead>(Curve);
  Bead->SetReferencedCurve(Host);
  Bead->SetPosition({3, 0, 0});
  Curve->Insert(2, std::move(Bead));
  Curve->Update();
  ExpectVector({3, 0, 0}, Curve->GetPoint(2)->Position(), 1e-6);
  Host->Transform(TranslationMatrix(0, 0, 2));
  Curve->Update();
  EXPECT_NEAR(2, Curve->GetPoint(2)->Z(), 1e-6);
  EXPECT_GT(Curve->GetPoint(1)->Z(), 0.1);
  EXPECT_GT(Curve->GetPoint(3)->Z(), 0.1);
  EXPECT_EQ(0, Curve->GetPoint(0)->Z());
}

} // namespace
