// Unusual input to the boolean operations and the tessellation: star-shaped regions crossed by
// tools at many places, tools through vertices and along edges, zero-length edges, numbers that
// are not finite. Each run ends, leaves every edge with both ends and mutual links, and leaves no
// vertex without edges; the sanitizer build watches the memory.
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "kernel/PolygonList.h"
#include "spaces/SpaceBoundary.h"
#include "spaces/SpaceFixtures.h"

namespace hulvane {
namespace {

using testing::AddLine;
using testing::AddRing;
using testing::BoundaryArea;
using testing::ExpectConsistent;
using testing::MakeRing;
using testing::P2;
using testing::Rectangle;
using testing::Ring;

Ring Star(std::mt19937& Random, int N) {
  std::uniform_real_distribution<double> Radius(0.3, 1.5);
  Ring R;
  for (int I = 0; I < N; ++I) {
    const double A = 2 * M_PI * I / N, Rd = Radius(Random);
    R.push_back({Rd * std::cos(A), Rd * std::sin(A)});
  }
  return R;
}

// How often the chains of two boundaries cross.
int CrossingCount(const TSpaceBoundary& A, const TSpaceBoundary& B) {
  int N = 0;
  for (int I = 0; I < A.Edges().Count(); ++I)
    for (int K = 0; K < B.Edges().Count(); ++K)
      if (A.IntersectEdges(B.Edges().GetEdge(K), A.Edges().GetEdge(I)).Intersects) ++N;
  return N;
}

// Star-shaped (mostly concave) regions clipped by a rectangle and cut by a straight limit at
// random places, in several planes. However often the tool crosses the region (many runs cross it
// four times or more, and the region falls apart), the area left must be the exact one
// (Sutherland-Hodgman), every sample point must be inside the result exactly where it is inside
// both, and the result must stay a whole graph.
TEST(SpaceBoundaryRobustness, StarShapedRegionsCutAndClippedAtRandom) {
  std::mt19937 Random(20261213);
  std::uniform_real_distribution<double> Coordinate(-1.6, 1.6);
  const TMPlane Planes[] = {{{0, 0, 1}, 0}, {{1, 0, 0}, 40}, {{0, 1, 0}, -3}, {{0.6, 0, 0.8}, 2}};
  int Measured = 0, ManyCrossings = 0;
  for (int Run = 0; Run < 200; ++Run) {
    const std::string Name = "run " + std::to_string(Run);
    const TMPlane& Plane = Planes[Run % 4];
    const Ring Region = Star(Random, 5 + Run % 20);
    const double U0 = Coordinate(Random), V0 = Coordinate(Random);
    const Ring Box = Rectangle(U0, V0, U0 + 1, V0 + 0.8);
    auto Clipped = MakeRing(Region, &Plane);
    const auto Tool = MakeRing(Box, &Plane);
    const int Crossings = CrossingCount(*Clipped, *Tool);
    Clipped->Intersection(*Tool, nullptr);
    ExpectConsistent(*Clipped, Name + " clipped");
    ++Measured;
    if (Crossings >= 4) ++ManyCrossings;
    EXPECT_NEAR(BoundaryArea(*Clipped), testing::ShoelaceArea(testing::ClipToConvex(Region, Box)), 1e-9)
        << Name << ", " << Crossings << " crossings";
    testing::ExpectSameInside(
        *Clipped, [&](const P2& P) { return testing::InsideRing(Region, P) && testing::InsideRing(Box, P); }, -1.6, -1.6,
        1.6, 1.6, Name + " clipped");
    Clipped->Polygons();

    auto Cut = MakeRing(Region, &Plane);
    TSpaceBoundary Limit(Plane);
    const P2 Bottom{Coordinate(Random), -2}, Top{Coordinate(Random), 2};
    const auto [A, B] = testing::OrientedLimit(Limit, Bottom, Top, {1, 0, 0});
    const int LimitCrossings = CrossingCount(*Cut, Limit);
    Cut->Remove(Limit, nullptr);
    ExpectConsistent(*Cut, Name + " cut");
    if (LimitCrossings >= 2) {
      ++Measured;
      if (LimitCrossings >= 4) ++ManyCrossings;
      EXPECT_NEAR(BoundaryArea(*Cut), testing::ShoelaceArea(testing::ClipLeftOf(Region, A, B)), 1e-9)
          << Name << ", " << LimitCrossings << " crossings";
      auto Left = [&, A = A, B = B](const P2& P) { return (B.U - A.U) * (P.V - A.V) - (B.V - A.V) * (P.U - A.U) > 0; };
      testing::ExpectSameInside(
          *Cut, [&](const P2& P) { return testing::InsideRing(Region, P) && Left(P); }, -1.6, -1.6, 1.6, 1.6,
          Name + " cut");
    }
    Cut->Polygons();
  }
  EXPECT_GT(Measured, 300) << "enough runs were measured";
  EXPECT_GT(ManyCrossings, 50) << "enough runs crossed four times or more";
}

// The same regions with tools through their own vertices: the clip rectangle's sides and the
// limit line pass exactly through corners of the region, and some tool edges run along region
// edges. The result must still be the exact one.
TEST(SpaceBoundaryRobustness, ToolsThroughTheRegionsOwnCornersAtRandom) {
  std::mt19937 Random(1213);
  std::uniform_int_distribution<int> Pick(0, 1000);
  const TMPlane Planes[] = {{{0, 0, 1}, 0}, {{1, 0, 0}, 40}, {{0.6, 0, 0.8}, 2}};
  for (int Run = 0; Run < 120; ++Run) {
    const std::string Name = "run " + std::to_string(Run);
    const TMPlane& Plane = Planes[Run % 3];
    Ring Region = Star(Random, 6 + Run % 14);
    // Square up some corners so that tool edges run along region edges.
    const P2 A = Region[Pick(Random) % Region.size()], B = Region[Pick(Random) % Region.size()];
    if (Run % 2 == 0) Region.insert(Region.begin() + 1, {Region[0].U, Region[1].V});
    const Ring Box = Rectangle(std::min(A.U, B.U), std::min(A.V, B.V), std::max(A.U, B.U) + (A.U == B.U ? 1 : 0),
                               std::max(A.V, B.V) + (A.V == B.V ? 1 : 0));
    if (testing::ShoelaceArea(Region) <= 0) continue;
    auto Clipped = MakeRing(Region, &Plane);
    Clipped->Intersection(*MakeRing(Box, &Plane), nullptr);
    ExpectConsistent(*Clipped, Name + " clipped");
    EXPECT_NEAR(BoundaryArea(*Clipped), testing::ShoelaceArea(testing::ClipToConvex(Region, Box)), 1e-9) << Name;
    testing::ExpectSameInside(
        *Clipped, [&](const P2& P) { return testing::InsideRing(Region, P) && testing::InsideRing(Box, P); }, -1.6, -1.6,
        1.6, 1.6, Name + " clipped");

    auto Cut = MakeRing(Region, &Plane);
    TSpaceBoundary Limit(Plane);
    const auto [From, To] = testing::OrientedLimit(Limit, {A.U, -2}, {A.U, 2}, {Run % 4 < 2 ? 1.0 : -1.0, 0, 0});
    Cut->Remove(Limit, nullptr);
    ExpectConsistent(*Cut, Name + " cut");
    EXPECT_NEAR(BoundaryArea(*Cut), testing::ShoelaceArea(testing::ClipLeftOf(Region, From, To)), 1e-9) << Name;
    Cut->Polygons();
  }
}

TEST(SpaceBoundaryRobustness, DegenerateToolsAndRegionsGiveDefinedResults) {
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  const double Inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* Name;
    Ring Self, Tool;
    bool ToolClosed;
  };
  const Case Cases[] = {
      {"zero-length self edges", Ring{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 1}}, Rectangle(0.5, -1, 2, 2), true},
      {"zero-length tool edges", Rectangle(0, 0, 1, 1), Ring{{0.5, -1}, {0.5, -1}, {2, -1}, {2, 2}, {0.5, 2}}, true},
      {"all points coincident", Ring{{1, 1}, {1, 1}, {1, 1}}, Rectangle(0, 0, 2, 2), true},
      {"tool along an edge", Rectangle(0, 0, 1, 1), Rectangle(0, 0, 0.5, 1), true},
      {"tool touching a corner", Rectangle(0, 0, 1, 1), Ring{{1, 1}, {2, 1}, {2, 2}}, true},
      {"line along an edge", Rectangle(0, 0, 1, 1), Ring{{0, -1}, {0, 2}}, false},
      {"line through two corners", Rectangle(0, 0, 1, 1), Ring{{-1, -1}, {2, 2}}, false},
      {"line ending inside", Rectangle(0, 0, 1, 1), Ring{{0.5, -1}, {0.5, 0.5}}, false},
      {"not a number in the region", Ring{{0, 0}, {NaN, 0}, {1, 1}, {0, 1}}, Rectangle(0.5, -1, 2, 2), true},
      {"infinite tool corner", Rectangle(0, 0, 1, 1), Ring{{0.5, -1}, {Inf, -1}, {2, 2}, {0.5, 2}}, true},
      {"not a number in the line", Rectangle(0, 0, 1, 1), Ring{{0.5, -1}, {NaN, 2}}, false},
  };
  for (const Case& C : Cases) {
    auto Tool = std::make_unique<TSpaceBoundary>();
    if (C.ToolClosed)
      AddRing(*Tool, C.Tool);
    else
      AddLine(*Tool, C.Tool);
    if (C.ToolClosed) {
      auto Self = MakeRing(C.Self);
      Self->Intersection(*Tool, nullptr);
      ExpectConsistent(*Self, std::string(C.Name) + " intersection");
      Self->Polygons();
      Self->AsPolylineList();
    }
    auto Self = MakeRing(C.Self);
    Tool->OrientLimit({1, 0, 0});
    Self->Remove(*Tool, nullptr);
    ExpectConsistent(*Self, std::string(C.Name) + " remove");
    Self->Polygons();
  }
}

TEST(SpaceBoundaryRobustness, ABoundaryCutWithItselfChangesNothing) {
  auto Square = MakeRing(Rectangle(0, 0, 1, 1));
  Square->Intersection(*Square, nullptr);
  ExpectConsistent(*Square, "itself");
  EXPECT_NEAR(BoundaryArea(*Square), 1, 1e-12);
}

} // namespace
} // namespace hulvane
