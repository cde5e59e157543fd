#include "entities/curves/GeoCustomPLine.h"

#include <gtest/gtest.h>

#include "model/operations/OperationFixtures.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The operation tests' top-down parallel view: world X and Y map straight to pixels.
class PickSegmentPoint : public ::testing::Test, public OperationDocument {};

TEST_F(PickSegmentPoint, BetweenSecondAndThirdPoints) {
  TPolyline P;
  P.Add(0, 0, 0);
  P.Add(1, 0, -2);
  P.Add(3, 0, -2);
  int Index = -1;
  TMVector World{9, 9, 9};
  PickPolylineSegmentPoint(P, At(2, 0.3, -2), View, Index, World);
  EXPECT_EQ(Index, 2);
  // On the mouse ray, at the depth of the segment.
  EXPECT_NEAR(World.X, 2, 2 * Pixel());
  EXPECT_NEAR(World.Y, 0.3, 2 * Pixel());
  EXPECT_NEAR(World.Z, -2, 1e-6);
}

TEST_F(PickSegmentPoint, DoubledPointIsPassedOver) {
  // The doubled point's zero-length segment is never the nearest one.
  TPolyline P;
  P.Add(0, 0, 0);
  P.Add(1, 0, 1);
  P.Add(1, 0, 1);
  P.Add(3, 0, 1);
  int Index = -1;
  TMVector World{9, 9, 9};
  PickPolylineSegmentPoint(P, At(2, -0.4, 1), View, Index, World);
  EXPECT_EQ(Index, 3);
  EXPECT_NEAR(World.Z, 1, 1e-6);
  EXPECT_NEAR(World.X, 2, 2 * Pixel());
}

TEST_F(PickSegmentPoint, TooFewPointsKeepTheCallersValues) {
  int Index = -1;
  TMVector World{9, 9, 9};
  TPolyline One;
  One.Add(0, 0, 0);
  Index = 7;
  World = TMVector{9, 9, 9};
  PickPolylineSegmentPoint(One, At(3, 1), View, Index, World);
  EXPECT_EQ(Index, 7);
  EXPECT_DOUBLE_EQ(World.X, 9);
}

} // namespace
