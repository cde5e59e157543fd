#include "foundation/VectorArithmetic.h"

#include <gtest/gtest.h>

namespace hulvane {
namespace {

// The distance to a segment is the distance to the nearest of its points: square to the segment
// beside it, to the nearer end past either end, to the one point of a segment without length.
TEST(VectorArithmeticSegmentDistance, IsTheDistanceToTheNearestPointOfTheSegment) {
  struct TCase {
    const char* Name;
    TMVector P, A, B;
    double Distance;
  };
  const TCase Cases[] = {
      {"beside the segment", {1, 2, 0}, {0, 0, 0}, {4, 0, 0}, 2},
      {"on it", {3, 0, 0}, {0, 0, 0}, {4, 0, 0}, 0},
      {"before its start", {-3, 4, 0}, {0, 0, 0}, {4, 0, 0}, 5},
      {"past its end", {7, 0, 4}, {0, 0, 0}, {4, 0, 0}, 5},
      {"across a slanted segment", {0, 2, 2}, {0, 0, 0}, {0, 4, 4}, 0},
      {"square to a slanted segment", {0, 0, 2}, {0, -2, 0}, {0, 2, 0}, 2},
      {"a segment without length", {1, 2, 2}, {0, 0, 0}, {0, 0, 0}, 3},
  };
  for (const TCase& C : Cases) {
    EXPECT_NEAR(C.Distance, vecmath::SegmentDistance(C.P, C.A, C.B), 1e-12) << C.Name;
    EXPECT_NEAR(C.Distance, vecmath::SegmentDistance(C.P, C.B, C.A), 1e-12) << C.Name << ", reversed";
  }
}

} // namespace
} // namespace hulvane
