#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "kernel/PolygonList.h"
#include "spaces/SpaceBoundary.h"
#include "spaces/SpaceFixtures.h"
#include "spaces/SpaceTessellation.h"
#include "view3d/OpenGLBRep.h"

namespace hulvane {
namespace {

using testing::AddLine;
using testing::AddRing;
using testing::BoundaryArea;
using testing::Circle;
using testing::ClipLeftOf;
using testing::ClipToConvex;
using testing::InsideRing;
using testing::MakeRing;
using testing::MessageOf;
using testing::P2;
using testing::Rectangle;
using testing::Ring;
using testing::RingsOf;
using testing::ShoelaceArea;

// A U-shaped region, counter-clockwise: a base 3 wide and 1 high with two arms 1 wide rising to 3.
const Ring UShape{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};

// Every result vertex lies inside (or on) the reference region, and the result's chains are whole.
void ExpectWithin(const TSpaceBoundary& B, const Ring& Reference, const std::string& Name) {
  for (const Ring& R : RingsOf(B))
    for (const P2& P : R) {
      // A point on the border counts: test a point nudged towards the reference's centroid.
      P2 C{0, 0};
      for (const P2& Q : Reference) C.U += Q.U / Reference.size(), C.V += Q.V / Reference.size();
      const P2 Nudged{P.U + 1e-7 * (C.U - P.U), P.V + 1e-7 * (C.V - P.V)};
      EXPECT_TRUE(InsideRing(Reference, Nudged)) << Name << ": (" << P.U << ", " << P.V << ")";
    }
  EXPECT_TRUE(B.Closed()) << Name;
}

// The summed areas of the boundary's triangles.
double TrianglesArea(const TSpaceBoundary& B) {
  double Sum = 0;
  const auto Triangles = B.Polygons();
  for (const TPolygon* T : *Triangles) Sum += T->Area();
  return Sum;
}

TEST(SpaceEdgeIntersection, EndToEndCrossingsAndParallelEdges) {
  TSpaceBoundary B;
  AddLine(B, {{0, 0}, {1, 0}, {1, 1}});
  AddLine(B, {{2, 0}, {3, 0}});
  AddLine(B, {{0.5, -1}, {0.5, 1}});
  TSpaceEdge* Bottom = B.Edges().GetEdge(0);
  TSpaceEdge* Up = B.Edges().GetEdge(1);
  TSpaceEdge* Collinear = B.Edges().GetEdge(2);
  TSpaceEdge* Cross = B.Edges().GetEdge(3);

  const TSpaceEdgeIntersection EndToEnd = B.IntersectEdges(Bottom, Up);
  EXPECT_TRUE(EndToEnd.Intersects);
  EXPECT_FALSE(EndToEnd.Parallel);
  EXPECT_DOUBLE_EQ(EndToEnd.Edge1T, 1);
  EXPECT_DOUBLE_EQ(EndToEnd.Edge2T, 0);
  EXPECT_DOUBLE_EQ(EndToEnd.Intersection.U, 1);
  EXPECT_EQ(EndToEnd.Edge1, Bottom);
  EXPECT_EQ(EndToEnd.Edge2, Up);

  const TSpaceEdgeIntersection Parallel = B.IntersectEdges(Bottom, Collinear);
  EXPECT_TRUE(Parallel.Parallel);
  EXPECT_FALSE(Parallel.Intersects);

  const TSpaceEdgeIntersection Crossing = B.IntersectEdges(Cross, Bottom);
  EXPECT_TRUE(Crossing.Intersects);
  EXPECT_DOUBLE_EQ(Crossing.Edge1T, 0.5);
  EXPECT_DOUBLE_EQ(Crossing.Edge2T, 0.5);
  EXPECT_FALSE(B.IntersectEdges(Cross, Up).Intersects);

  // A zero-length edge counts as parallel to anything.
  TSpaceBoundary D;
  AddLine(D, {{0, 0}, {0, 0}});
  AddLine(D, {{-1, -1}, {1, 1}});
  EXPECT_TRUE(D.IntersectEdges(D.Edges().GetEdge(0), D.Edges().GetEdge(1)).Parallel);
}

TEST(SpaceBoundaryIntersection, UnitSquareAndAVerticalStripKeepTheStripsPart) {
  auto Square = MakeRing(Rectangle(0, 0, 1, 1));
  const auto Strip = MakeRing(Rectangle(0.25, -1, 0.75, 2));
  Square->Intersection(*Strip, nullptr);
  EXPECT_NEAR(BoundaryArea(*Square), 0.5, 1e-12);
  EXPECT_FALSE(Square->ClockwiseWinding());
  ExpectWithin(*Square, Rectangle(0.25, 0, 0.75, 1), "strip");
  EXPECT_EQ(Strip->Edges().Count(), 4) << "the tool is not changed";
}

// Convex regions clipped by convex counter-clockwise tools, measured against Sutherland-Hodgman
// clipping of the same polygons.
TEST(SpaceBoundaryIntersection, AreasMatchAnIndependentClipping) {
  struct Case {
    const char* Name;
    Ring Self, Tool;
    bool SelfConvex;
  };
  const Case Cases[] = {
      {"corner overlap", Rectangle(0, 0, 1, 1), Rectangle(0.5, 0.5, 1.5, 1.5), true},
      {"horizontal band", Rectangle(0, 0, 2, 1), Rectangle(-1, 0.2, 3, 0.7), true},
      {"tool over one side", Rectangle(0, 0, 1, 1), Rectangle(0.6, -1, 2, 2), true},
      {"circle cut by a square", Circle(0, 0, 1, 24), Rectangle(-0.5, -2, 2, 0.3), true},
      {"square cut by a triangle", Rectangle(0, 0, 2, 2), Ring{{-1, 0.5}, {3, 0.5}, {1, 3}}, true},
      {"square with its corners outside a circle", Rectangle(-1, -1, 1, 1), Circle(0, 0, 1.2, 30), true},
      {"the same square", Rectangle(0, 0, 1, 1), Rectangle(0, 0, 1, 1), true},
      {"a diamond through the corners", Rectangle(0, 0, 1, 1), Ring{{0.5, -0.5}, {1.5, 0.5}, {0.5, 1.5}, {-0.5, 0.5}}, true},
      {"U shape, band over its base and arms", UShape, Rectangle(-1, 0.5, 4, 2.5), false},
      // The tool's first edge starts inside, leaves through a slot's wall and comes back through
      // the other: after the second crossing the tool goes once round before it meets the first.
      {"tool across the end of a slot", Ring{{0, 0}, {1.9, 0}, {1.9, 2.2}, {2.1, 2.2}, {2.1, 0}, {4, 0}, {4, 4}, {0, 4}},
       Ring{{1, 2.1}, {3, 2.1}, {3, 3}, {1, 3}}, false},
      // Both crossings on one region edge, the tool's corner beyond it.
      {"tool corner beyond one edge", Ring{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, Ring{{1.5, 1}, {2.5, 1}, {2.5, 1.6}, {1.5, 1.6}}, true},
  };
  for (const Case& C : Cases) {
    auto Self = MakeRing(C.Self);
    const auto Tool = MakeRing(C.Tool);
    Self->Intersection(*Tool, nullptr);
    const double Expected = ShoelaceArea(ClipToConvex(C.Self, C.Tool));
    EXPECT_NEAR(BoundaryArea(*Self), Expected, 1e-9) << C.Name;
    ExpectWithin(*Self, C.Tool, C.Name);
    if (C.SelfConvex) ExpectWithin(*Self, C.Self, C.Name);
  }
}

// A comb: a base from (0, 0) to (2N - 1, 1) with N teeth of width 1 and height H above it,
// counter-clockwise.
Ring Comb(int N, double H) {
  Ring R{{0, 0}, {2.0 * N - 1, 0}};
  for (int I = N - 1; I >= 0; --I) {
    R.push_back({2.0 * I + 1, 1 + H});
    R.push_back({2.0 * I, 1 + H});
    if (I > 0) {
      R.push_back({2.0 * I, 1});
      R.push_back({2.0 * I - 1, 1});
    }
  }
  return R;
}

// Tools that cross a concave region, or a concave tool that crosses a region, more than twice,
// so that the result falls apart into several pieces. The area must equal the independent
// clipping (Sutherland-Hodgman with the convex one of the two as the clip), every sample point
// must be inside the result exactly where it is inside both, each piece must be a
// counter-clockwise chain of its own, and the triangles must cover the same area; in several
// planes.
TEST(SpaceBoundaryIntersection, RegionsFallingApartIntoSeveralPieces) {
  struct Case {
    const char* Name;
    Ring Self, Tool;
    bool ToolConvex; // otherwise the region is convex and clips the tool in the check
    int Pieces;
    double Area;
  };
  const Case Cases[] = {
      {"U shape, band across both arms", UShape, Rectangle(-1, 1.5, 4, 2.5), true, 2, 2},
      {"U shape, narrow band across both arms", UShape, Rectangle(-1, 2, 4, 2.5), true, 2, 1},
      {"U shape, band starting inside the left arm", UShape, Rectangle(0.5, 1.5, 4, 2.5), true, 2, 1.5},
      {"comb, band across four teeth", Comb(4, 2), Rectangle(-1, 1.5, 8, 2.5), true, 4, 4},
      {"comb, band across three teeth, one end inside a tooth", Comb(4, 2), Rectangle(0.5, 2, 4.5, 2.7), true, 3, 1.4},
      {"comb, sloping band", Comb(5, 3), Ring{{-1, 1.5}, {10, 2.5}, {10, 3.2}, {-1, 2.2}}, true, 5, -1},
      {"rectangle, comb tool over its top", Rectangle(-0.5, 1.5, 6.5, 4), Comb(4, 2), false, 4, 5.25},
      {"circle, comb tool", Circle(3.5, 2, 2.2, 48), Comb(4, 3), false, 1, -1},
  };
  const TMPlane Planes[] = {{{0, 0, 1}, 0}, {{1, 0, 0}, 40}, {{0, 1, 0}, -3}, {{0.6, 0, 0.8}, 2}};
  for (const TMPlane& Plane : Planes)
    for (const Case& C : Cases) {
      const std::string Name = std::string(C.Name) + ", plane normal (" + std::to_string(Plane.Normal.X) + ", " +
                               std::to_string(Plane.Normal.Y) + ", " + std::to_string(Plane.Normal.Z) + ")";
      auto Self = MakeRing(C.Self, &Plane);
      Self->Intersection(*MakeRing(C.Tool, &Plane), nullptr);
      testing::ExpectConsistent(*Self, Name);
      const double Expected =
          C.ToolConvex ? ShoelaceArea(ClipToConvex(C.Self, C.Tool)) : ShoelaceArea(ClipToConvex(C.Tool, C.Self));
      if (C.Area >= 0) {
        EXPECT_NEAR(Expected, C.Area, 1e-9) << Name << ": the independent clipping";
      }
      EXPECT_NEAR(BoundaryArea(*Self), Expected, 1e-9) << Name;
      EXPECT_NEAR(TrianglesArea(*Self), Expected, 1e-9) << Name;
      const auto Rings = RingsOf(*Self);
      EXPECT_EQ(static_cast<int>(Rings.size()), C.Pieces) << Name;
      for (const Ring& R : Rings) EXPECT_GT(ShoelaceArea(R), 1e-3) << Name << ": each piece counter-clockwise";
      EXPECT_TRUE(Self->Closed()) << Name;
      testing::ExpectSameInside(
          *Self, [&](const P2& P) { return InsideRing(C.Self, P) && InsideRing(C.Tool, P); }, -1, -1, 11, 6, Name);
    }
}

// Tools whose border touches the region's border without crossing it, or crosses it only through
// vertices and along edges. What both share is the region, the tool's region or nothing, and
// nothing is left where they share no area: a square beside the region, or touching one of its
// corners from outside, leaves no region at all.
TEST(SpaceBoundaryIntersection, BordersThatTouchKeepOnlyTheSharedArea) {
  struct Case {
    const char* Name;
    Ring Self, Tool;
    double Area;
    int Pieces;
  };
  const Case Cases[] = {
      {"square beside it, sharing an edge", Rectangle(0, 0, 1, 1), Rectangle(1, 0, 2, 1), 0, 0},
      {"square beside it, sharing part of an edge", Rectangle(0, 0, 1, 1), Rectangle(1, 0.2, 2, 0.7), 0, 0},
      {"square touching a corner from outside", Rectangle(0, 0, 1, 1), Rectangle(1, 1, 2, 2), 0, 0},
      {"triangle touching a corner from outside", Rectangle(0, 0, 1, 1), Ring{{1, 1}, {2, 1}, {2, 2}}, 0, 0},
      {"triangle with a corner on an edge, outside", Rectangle(0, 0, 1, 1), Ring{{1, 0.5}, {2, 0}, {2, 1}}, 0, 0},
      {"half of the square, sharing three edges", Rectangle(0, 0, 1, 1), Rectangle(0, 0, 0.5, 1), 0.5, 1},
      {"small square in a corner", Rectangle(0, 0, 1, 1), Rectangle(0.2, 0, 0.5, 0.5), 0.15, 1},
      {"triangle with a corner on an edge, inside", Rectangle(0, 0, 1, 1), Ring{{0, 0.5}, {0.5, 0.2}, {0.5, 0.8}}, 0.15, 1},
      {"larger tool sharing an edge", Rectangle(0, 0, 1, 1), Rectangle(-1, 0, 2, 2), 1, 1},
      {"larger tool sharing two edges", Rectangle(0, 0, 1, 1), Rectangle(0, 0, 2, 2), 1, 1},
      {"U shape, band along the bottom of its notch", UShape, Rectangle(-1, 1, 4, 2), 2, 2},
      {"U shape, band along the tops of its arms", UShape, Rectangle(-1, 2, 4, 3), 2, 2},
      {"U shape, band from the notch's corner", UShape, Rectangle(1, 1.5, 4, 2.5), 1, 1},
      {"U shape, band between the outer walls", UShape, Rectangle(0, 1.5, 3, 2.5), 2, 2},
  };
  const TMPlane Planes[] = {{{0, 0, 1}, 0}, {{1, 0, 0}, 40}, {{0, 1, 0}, -3}};
  for (const TMPlane& Plane : Planes)
    for (const Case& C : Cases) {
      const std::string Name = std::string(C.Name) + ", plane offset " + std::to_string(Plane.Offset);
      auto Self = MakeRing(C.Self, &Plane);
      Self->Intersection(*MakeRing(C.Tool, &Plane), nullptr);
      testing::ExpectConsistent(*Self, Name);
      EXPECT_NEAR(ShoelaceArea(ClipToConvex(C.Self, C.Tool)), C.Area, 1e-9) << Name << ": the independent clipping";
      EXPECT_NEAR(BoundaryArea(*Self), C.Area, 1e-9) << Name;
      const auto Rings = RingsOf(*Self);
      EXPECT_EQ(static_cast<int>(Rings.size()), C.Pieces) << Name;
      if (C.Pieces == 0) {
        EXPECT_EQ(Self->Vertices().Count(), 0) << Name;
      }
      for (const Ring& R : Rings) EXPECT_GT(ShoelaceArea(R), 1e-3) << Name << ": each piece counter-clockwise";
      testing::ExpectSameInside(
          *Self, [&](const P2& P) { return InsideRing(C.Self, P) && InsideRing(C.Tool, P); }, -1, -1, 4, 4, Name);
    }
}

// The same tool chain started at each of its corners, two of which lie inside the square: the
// result is always the shared corner square, never the union of both.
TEST(SpaceBoundaryIntersection, WhereTheToolChainStartsDoesNotMatter) {
  const Ring Tool = Rectangle(0.5, 0.5, 1.5, 1.5);
  for (size_t Start = 0; Start < Tool.size(); ++Start) {
    Ring Rotated;
    for (size_t I = 0; I < Tool.size(); ++I) Rotated.push_back(Tool[(Start + I) % Tool.size()]);
    auto Square = MakeRing(Rectangle(0, 0, 1, 1));
    Square->Intersection(*MakeRing(Rotated), nullptr);
    EXPECT_NEAR(BoundaryArea(*Square), 0.25, 1e-12) << "tool starting at corner " << Start;
    ExpectWithin(*Square, Rectangle(0.5, 0.5, 1, 1), "corner " + std::to_string(Start));
  }
}

TEST(SpaceBoundaryIntersection, RegionsWithoutCrossingsAreKeptOrDeleted) {
  auto Inside = MakeRing(Rectangle(0, 0, 1, 1));
  auto Outside = MakeRing(Rectangle(5, 5, 6, 6));
  const auto Tool = MakeRing(Rectangle(-1, -1, 2, 2));
  Inside->Intersection(*Tool, nullptr);
  EXPECT_NEAR(BoundaryArea(*Inside), 1, 1e-12) << "inside the tool: unchanged";
  EXPECT_EQ(Inside->Edges().Count(), 4);
  Outside->Intersection(*Tool, nullptr);
  EXPECT_EQ(Outside->Edges().Count(), 0) << "outside the tool: deleted";
  EXPECT_EQ(Outside->Vertices().Count(), 0);

  auto Missed = MakeRing(Rectangle(0, 0, 1, 1));
  TSpaceBoundary Line;
  AddLine(Line, {{3, -1}, {3, 2}});
  Missed->Intersection(Line, nullptr);
  EXPECT_EQ(Missed->Edges().Count(), 0) << "an open tool line that misses the square";
}

// A closed tool wholly inside the region, crossing none of its edges: what both share is the
// tool's region (a walk that found no crossing would otherwise delete the region).
TEST(SpaceBoundaryIntersection, AToolWhollyInsideLeavesTheToolsRegion) {
  const TMPlane Planes[] = {{{0, 0, 1}, 0}, {{1, 0, 0}, 40}};
  for (const TMPlane& Plane : Planes) {
    auto Self = MakeRing(Rectangle(0, 0, 10, 6), &Plane);
    const auto Tool = MakeRing(Circle(4, 3, 2, 32), &Plane);
    Self->Intersection(*Tool, nullptr);
    EXPECT_NEAR(BoundaryArea(*Self), ShoelaceArea(Circle(4, 3, 2, 32)), 1e-9);
    EXPECT_FALSE(Self->ClockwiseWinding());
    ExpectWithin(*Self, Circle(4, 3, 2.000001, 32), "tool inside");
    for (int I = 0; I < Self->Vertices().Count(); ++I) {
      const TMVector& P = Self->Vertices().GetVertex(I)->Position();
      EXPECT_NEAR(P.X * Plane.Normal.X + P.Y * Plane.Normal.Y + P.Z * Plane.Normal.Z, Plane.Offset, 1e-9);
    }
  }
}

TEST(SpaceBoundaryIntersection, OnlyASingleToolChainIsAccepted) {
  auto Square = MakeRing(Rectangle(0, 0, 1, 1));
  TSpaceBoundary Empty;
  const std::string Message = "TSpaceBoundary.Intersection - Intersection with more than one Tool sequence attempted";
  EXPECT_EQ(MessageOf([&] { Square->Intersection(Empty, nullptr); }), Message);
  auto Two = MakeRing(Rectangle(0, 0, 0.5, 0.5));
  AddRing(*Two, Rectangle(0.6, 0.6, 0.9, 0.9));
  EXPECT_EQ(MessageOf([&] { Square->Intersection(*Two, nullptr); }), Message);
  EXPECT_NEAR(BoundaryArea(*Square), 1, 1e-12) << "unchanged";
  TSpaceBoundary EmptySelf;
  EmptySelf.Intersection(*MakeRing(Rectangle(0, 0, 1, 1)), nullptr);
  EXPECT_EQ(EmptySelf.Edges().Count(), 0);
}

TEST(SpaceBoundaryRemove, AVerticalLineOrientedRightKeepsTheRightPart) {
  auto Square = MakeRing(Rectangle(0, 0, 1, 1));
  TSpaceBoundary Line;
  AddLine(Line, {{0.5, -1}, {0.5, 2}});
  Line.OrientLimit({1, 0, 0});
  Square->Remove(Line, nullptr);
  EXPECT_NEAR(BoundaryArea(*Square), 0.5, 1e-12);
  EXPECT_FALSE(Square->ClockwiseWinding());
  ExpectWithin(*Square, Rectangle(0.5, 0, 1, 1), "right part");

  auto Missed = MakeRing(Rectangle(0, 0, 1, 1));
  TSpaceBoundary Far;
  AddLine(Far, {{3, -1}, {3, 2}});
  Far.OrientLimit({1, 0, 0});
  Missed->Remove(Far, nullptr);
  EXPECT_NEAR(BoundaryArea(*Missed), 1, 1e-12);
  EXPECT_EQ(Missed->Edges().Count(), 4);

  TSpaceBoundary Empty;
  Missed->Remove(Empty, nullptr);
  EXPECT_EQ(Missed->Edges().Count(), 4);
  TSpaceBoundary EmptySelf;
  EmptySelf.Remove(Line, nullptr);
  EXPECT_EQ(EmptySelf.Edges().Count(), 0);
}

// Limit lines across convex regions in several planes: the area left is the part on the side the
// limit points to, measured against the half-plane clipping of the same polygon.
TEST(SpaceBoundaryRemove, AreasMatchAnIndependentHalfPlaneCut) {
  struct Case {
    const char* Name;
    Ring Self;
    P2 From, To; // the limit line, long enough to cross the region
    TMVector Side; // in the plane frame
  };
  const Case Cases[] = {
      {"square, line x = 0.3 keeping the left", Rectangle(0, 0, 1, 1), {0.3, -1}, {0.3, 2}, {-1, 0, 0}},
      {"square, line y = 0.8 keeping the bottom", Rectangle(0, 0, 1, 1), {-1, 0.8}, {2, 0.8}, {0, -1, 0}},
      {"square, line y = 0.25 keeping the top", Rectangle(0, 0, 1, 1), {2, 0.25}, {-1, 0.25}, {0, 1, 0}},
      {"square, diagonal through two corners", Rectangle(0, 0, 1, 1), {-1, -1}, {2, 2}, {-1, 1, 0}},
      {"circle, diagonal line", Circle(1, 1, 1, 40), {-1, -0.5}, {3, 2.5}, {0.6, -0.8, 0}},
      {"hexagon, sloping line", Ring{{2, 0}, {1, 1.7}, {-1, 1.7}, {-2, 0}, {-1, -1.7}, {1, -1.7}}, {-3, -1}, {3, 1}, {-0.316227766, 0.948683298, 0}},
      {"U shape, keeping the base", UShape, {4, 2}, {-1, 2}, {0, -1, 0}},
      {"U shape, keeping both arms", UShape, {-1, 2}, {4, 2}, {0, 1, 0}},
  };
  for (const Case& C : Cases) {
    auto Self = MakeRing(C.Self);
    TSpaceBoundary Line;
    // The kept side is the left of the oriented line.
    const auto [A, B] = testing::OrientedLimit(Line, C.From, C.To, C.Side);
    Self->Remove(Line, nullptr);
    const Ring Expected = ClipLeftOf(C.Self, A, B);
    EXPECT_NEAR(BoundaryArea(*Self), ShoelaceArea(Expected), 1e-9) << C.Name;
    EXPECT_FALSE(Self->ClockwiseWinding()) << C.Name;
    EXPECT_TRUE(Self->Closed()) << C.Name;
    EXPECT_NEAR(TrianglesArea(*Self), ShoelaceArea(Expected), 1e-9) << C.Name;
    // Nothing is left on the removed side of the line.
    for (const Ring& R : RingsOf(*Self))
      for (const P2& P : R)
        EXPECT_GE((B.U - A.U) * (P.V - A.V) - (B.V - A.V) * (P.U - A.U), -1e-9) << C.Name;
  }
}

// Limit lines crossing concave regions more than twice: each piece on the kept side remains,
// as its own counter-clockwise chain.
TEST(SpaceBoundaryRemove, ConcaveRegionsCutIntoSeveralPieces) {
  struct Case {
    const char* Name;
    Ring Self;
    P2 From, To;
    TMVector Side;
    int Pieces;
  };
  const Case Cases[] = {
      {"U shape, keeping the tops of both arms", UShape, {-1, 2}, {4, 2}, {0, 1, 0}, 2},
      {"comb, keeping the tips of four teeth", Comb(4, 2), {9, 2.5}, {-1, 2.5}, {0, 1, 0}, 4},
      {"comb, sloping line over five teeth", Comb(5, 3), {-1, 1.8}, {10, 3.1}, {0, 1, 0}, 5},
      {"comb, keeping the base", Comb(4, 2), {-1, 2.5}, {9, 2.5}, {0, -1, 0}, 1},
  };
  const TMPlane Planes[] = {{{0, 0, 1}, 0}, {{1, 0, 0}, 25}, {{0.6, 0, 0.8}, 2}};
  for (const TMPlane& Plane : Planes)
    for (const Case& C : Cases) {
      const std::string Name = std::string(C.Name) + ", plane offset " + std::to_string(Plane.Offset);
      auto Self = MakeRing(C.Self, &Plane);
      TSpaceBoundary Line(Plane);
      const auto [From, To] = testing::OrientedLimit(Line, C.From, C.To, C.Side);
      Self->Remove(Line, nullptr);
      testing::ExpectConsistent(*Self, Name);
      const double Expected = ShoelaceArea(ClipLeftOf(C.Self, From, To));
      EXPECT_NEAR(BoundaryArea(*Self), Expected, 1e-9) << Name;
      EXPECT_NEAR(TrianglesArea(*Self), Expected, 1e-9) << Name;
      const auto Rings = RingsOf(*Self);
      EXPECT_EQ(static_cast<int>(Rings.size()), C.Pieces) << Name;
      for (const Ring& R : Rings) EXPECT_GT(ShoelaceArea(R), 1e-3) << Name << ": each piece counter-clockwise";
      auto Left = [&, From = From, To = To](const P2& P) { return (To.U - From.U) * (P.V - From.V) - (To.V - From.V) * (P.U - From.U) > 0; };
      testing::ExpectSameInside(
          *Self, [&](const P2& P) { return InsideRing(C.Self, P) && Left(P); }, -1, -1, 11, 6, Name);
    }
}

// Limit lines along the region's edges or through its corners without crossing into it: the
// region is kept whole on the kept side, and nothing (no chain without area) is left of a region
// that lies wholly beyond the line.
TEST(SpaceBoundaryRemove, LimitsAlongTheBorderOrThroughACorner) {
  struct Case {
    const char* Name;
    Ring Self;
    P2 From, To;
    TMVector Side;
    double Area;
    int Edges; // the notch's corners stay on the straight cut
  };
  const Case Cases[] = {
      {"square, line along its left edge, keeping the square", Rectangle(0, 0, 1, 1), {0, -1}, {0, 2}, {1, 0, 0}, 1, 4},
      {"square, line along its left edge, keeping the other side", Rectangle(0, 0, 1, 1), {0, -1}, {0, 2}, {-1, 0, 0}, 0, 0},
      {"square, line through one corner, keeping the square", Rectangle(0, 0, 1, 1), {0, 2}, {2, 0}, {-1, -1, 0}, 1, 4},
      {"square, line through one corner, keeping the other side", Rectangle(0, 0, 1, 1), {0, 2}, {2, 0}, {1, 1, 0}, 0, 0},
      {"U shape, line along the bottom of its notch, keeping the arms", UShape, {-1, 1}, {4, 1}, {0, 1, 0}, 4, 8},
      {"U shape, line along the bottom of its notch, keeping the base", UShape, {-1, 1}, {4, 1}, {0, -1, 0}, 3, 6},
      {"U shape, line along the tops of its arms, keeping it", UShape, {-1, 3}, {4, 3}, {0, -1, 0}, 7, 8},
      {"U shape, line along the tops of its arms, keeping the other side", UShape, {-1, 3}, {4, 3}, {0, 1, 0}, 0, 0},
  };
  for (const Case& C : Cases) {
    auto Self = MakeRing(C.Self);
    TSpaceBoundary Line;
    const auto [A, B] = testing::OrientedLimit(Line, C.From, C.To, C.Side);
    Self->Remove(Line, nullptr);
    testing::ExpectConsistent(*Self, C.Name);
    EXPECT_NEAR(ShoelaceArea(ClipLeftOf(C.Self, A, B)), C.Area, 1e-9) << C.Name << ": the half-plane clipping";
    EXPECT_NEAR(BoundaryArea(*Self), C.Area, 1e-9) << C.Name;
    EXPECT_EQ(Self->Edges().Count(), C.Edges) << C.Name;
    EXPECT_EQ(Self->Vertices().Count(), C.Edges) << C.Name;
  }
}

// A deck in a bulkhead's plane cut by two limit lines given as one tool of two chains.
TEST(SpaceBoundaryRemove, SeveralLimitsInATransversePlane) {
  const TMPlane Plane{{1, 0, 0}, 25};
  auto Self = MakeRing(Rectangle(-5, 0, 5, 8), &Plane);
  TSpaceBoundary Limits(Plane);
  AddLine(Limits, {{-10, 2}, {10, 2}});
  AddLine(Limits, {{3, -10}, {3, 10}});
  // Side vectors in the plane frame of each line: above the first, left of the second.
  auto Direction = [&](const TSpacePoint2D& D) {
    const TMVector A = Limits.Transform2Dto3D(D), O = Limits.Transform2Dto3D({0, 0});
    return TMVector{A.X - O.X, A.Y - O.Y, A.Z - O.Z};
  };
  const auto S = Limits.Sequences();
  S->GetSequence(0)->OrientLimitSequence(Direction({0, 1}));
  S->GetSequence(1)->OrientLimitSequence(Direction({-1, 0}));
  TSpaceModellingDebug Debug;
  Self->Remove(Limits, &Debug);
  EXPECT_NEAR(BoundaryArea(*Self), 8 * 6, 1e-9);
  ExpectWithin(*Self, Rectangle(-5, 2, 3, 8), "two limits");
  ASSERT_EQ(Debug.Count(), 1);
  const TSpaceModellingStage& Stage = *Debug.GetStage(0);
  EXPECT_NEAR(BoundaryArea(*Stage.Original()), 80, 1e-9);
  EXPECT_EQ(Stage.Tool()->Edges().Count(), 2);
  EXPECT_NEAR(BoundaryArea(*Stage.Result()), 48, 1e-9);
  ASSERT_NE(Stage.ResultRepresentation(), nullptr);
  EXPECT_EQ(Stage.ResultRepresentation()->IndexSize() % 3, 0);
}

} // namespace
} // namespace hulvane
