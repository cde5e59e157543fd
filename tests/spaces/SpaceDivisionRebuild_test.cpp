/*
 * Rebuilds real divisions over fixed extents and checks the outline they produce by area, bounding
 * box and direction. A test sets limit texts or profile points, calls Update, which rebuilds and
 * then tells the manager, and afterwards reads Outline, Area and Size. Areas are measured by the
 * division and again by the helpers here, and both must match a figure worked out by hand. Named
 * limits are looked up through the manager, so planes are registered before Update runs. Later
 * tests cover a rebuild that throws, one with nothing to place, and the recorded debug stages.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Exception.h"
#include "kernel/Curve.h"
#include "kernel/Plane.h"
#include "kernel/PolylineList.h"
#include "spaces/SpaceBoundary.h"
#include "spaces/SpaceDivision.h"
#include "spaces/SpaceDivisionFixtures.h"
#include "spaces/SpaceTessellation.h"
#include "view3d/OpenGLBRep.h"

namespace hulvane {
namespace {

using testing::Make;
using testing::TFakeSpaceManager;

// The vector area of a closed polyline (half the sum of cross products), independent of the
// area routines the division uses.
TMVector VectorArea(const TPolyline& P) {
  TMVector A{0, 0, 0};
  // The last point repeats the first, so stopping one short still visits each edge once; an open
  // polyline would lose the term of its closing edge.
  for (int i = 0; i + 1 < P.Count(); ++i) {
    const TRPoint *a = P.GetPoint(i), *b = P.GetPoint(i + 1);
    A.X += 0.5 * (a->Y * b->Z - a->Z * b->Y);
    A.Y += 0.5 * (a->Z * b->X - a->X * b->Z);
    A.Z += 0.5 * (a->X * b->Y - a->Y * b->X);
  }
  return A;
}

// Adds magnitudes, not vectors, so the direction of a polyline does not matter and a bent deck
// made of several flat pieces is not understated. Without an outline the sum is 0.
double OutlineArea(const TSpaceDivision& D) {
  double Sum = 0;
  for (int i = 0; D.Outline() && i < D.Outline()->Count(); ++i) {
    const TMVector A = VectorArea(*D.Outline()->GetPolyline(i));
    Sum += std::sqrt(A.X * A.X + A.Y * A.Y + A.Z * A.Z);
  }
  return Sum;
}

// The fake's extents: X -2..20, Y -5..5, Z -1..4.
TEST(SpaceDivisionRebuild, FlatDivisionsCutByTheirLimits) {
  struct Case {
    const char* Name;
    std::function<std::unique_ptr<TSpaceDivision>(TFakeSpaceManager&)> Build;
    double Area;
    TMaxMin Size; // MaxX, MaxY, MaxZ, MinX, MinY, MinZ
  };
  const Case Cases[] = {
      {"deck at 2 is the extents' rectangle",
       [](TFakeSpaceManager& M) -> std::unique_ptr<TSpaceDivision> {
         auto D = Make<TSpaceDeckSurface>(M);
         D->SetPosition("2");
         return D;
       },
       22 * 10, {20, 5, 2, -2, -5, 2}},
      {"deck from aft 10 to forward 20",
       [](TFakeSpaceManager& M) -> std::unique_ptr<TSpaceDivision> {
         auto D = Make<TSpaceDeckSurface>(M);
         D->SetPosition("2");
         D->SetAft("10");
         // The length is 15 - 10 = 5 over the full width of 10, which gives 50.
         D->SetForwrd("#30"); // X 15
         return D;
       },
       5 * 10, {15, 5, 2, 10, -5, 2}},
      {"deck between port 3 and starboard -1",
       [](TFakeSpaceManager& M) -> std::unique_ptr<TSpaceDivision> {
         auto D = Make<TSpaceDeckSurface>(M);
         D->SetPosition("0.5");
         D->SetPort("3");
         D->SetStarboard("-1");
         return D;
       },
       22 * 4, {20, 3, 0.5, -2, -1, 0.5}},
      {"transverse within an unknown name is the full section",
       [](TFakeSpaceManager& M) -> std::unique_ptr<TSpaceDivision> {
         auto D = Make<TSpaceTransverseSurface>(M);
         D->SetPosition("#8");
         // The fake finds no object of this name, so the limit cuts nothing: at X = 8 * 0.5 = 4
         // the section keeps width 10 and height 5.
         D->SetWithin("No such hull");
         return D;
       },
       10 * 5, {4, 5, 4, 4, -5, -1}},
      {"longitudinal under a named plane",
       [](TFakeSpaceManager& M) -> std::unique_ptr<TSpaceDivision> {
         auto D = Make<TSpaceLongitudinalSurface>(M);
         D->SetPosition("-2");
         // The named plane caps the bulkhead below the extents' top of 4, so with Lower at 0 the
         // height is 3 over a length of 22, or 66.
         D->SetUpper("Deck plane"); // Z = 3
         D->SetLower("0");
         return D;
       },
       22 * 3, {20, -2, 3, -2, -2, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFakeSpaceManager M;
    TPlane DeckPlane, BulkheadPlane;
    DeckPlane.Assign(MPlane(opXY, 3.0));
    BulkheadPlane.Assign(MPlane(opYZ, 15.0));
    // The table holds plain pointers, so the planes must stay alive through Update, where the name
    // is resolved.
    M.Objects["Deck plane"] = &DeckPlane;
    M.Objects["Bulkhead plane"] = &BulkheadPlane;
    auto D = C.Build(M);
    D->Update();
    // These two stop the test before a missing or split outline is measured; each case here
    // expects a single polygon.
    ASSERT_NE(D->Outline(), nullptr);
    ASSERT_EQ(D->Outline()->Count(), 1);
    EXPECT_NEAR(OutlineArea(*D), C.Area, 1e-6);
    EXPECT_NEAR(D->Area().Area, C.Area, 1e-6);
    const TMaxMin S = D->Size();
    EXPECT_NEAR(S.MinX, C.Size.MinX, 1e-6);
    EXPECT_NEAR(S.MaxX, C.Size.MaxX, 1e-6);
    EXPECT_NEAR(S.MinY, C.Size.MinY, 1e-6);
    EXPECT_NEAR(S.MaxY, C.Size.MaxY, 1e-6);
    EXPECT_NEAR(S.MinZ, C.Size.MinZ, 1e-6);
    EXPECT_NEAR(S.MaxZ, C.Size.MaxZ, 1e-6);
    EXPECT_NE(D->Representation(), nullptr);
    // One Update gives exactly one notification, however many limits were cut.
    EXPECT_EQ(M.Updated.size(), 1u);
  }
}

TEST(SpaceDivisionRebuild, ANamedPlaneParallelToTheDivisionIsReportedAndLeavesItInvalid) {
  TFakeSpaceManager M;
  TPlane BulkheadPlane;
  // This plane lies at a constant X, as the transverse division does, so the two have no line of
  // intersection to cut along.
  BulkheadPlane.Assign(MPlane(opYZ, 15.0));
  M.Objects["Bulkhead plane"] = &BulkheadPlane;
  auto D = Make<TSpaceTransverseSurface>(M);
  D->SetPosition("3");
  D->SetUpper("Bulkhead plane");
  try {
    D->Update();
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()), "TPlaneIntersection.Intersection - Intersection Plane Parallel to Limit Plane");
  }
  // The exception leaves Update before the division is marked valid or the manager is told, so a
  // later Update tries the rebuild again.
  EXPECT_TRUE(D->IsInvalidated());
  EXPECT_TRUE(M.Updated.empty());
  // A number above the extents cuts nothing: the whole section remains.
  D->SetUpper("20");
  D->Update();
  EXPECT_NEAR(D->Area().Area, 50, 1e-6);
}

TEST(SpaceDivisionRebuild, AFlatDeckRunsCounterClockwiseSeenFromAbove) {
  TFakeSpaceManager M;
  auto D = Make<TSpaceDeckSurface>(M);
  D->SetPosition("2");
  D->Update();
  ASSERT_EQ(D->Outline()->Count(), 1);
  const TPolyline& P = *D->Outline()->GetPolyline(0);
  // A positive Z component means counter-clockwise seen from above; a reversed outline would have
  // the same area with a negative sign.
  EXPECT_GT(VectorArea(P).Z, 0);
  for (int i = 0; i < P.Count(); ++i) EXPECT_EQ(P.GetPoint(i)->Z, 2);
  // The centre lies midway along the extents: (-2 + 20) / 2 = 9.
  EXPECT_NEAR(D->Area().X, 9, 1e-9);
  EXPECT_NEAR(D->Area().Y, 0, 1e-9);
}

TEST(SpaceDivisionRebuild, ShapedDecksFollowTheirProfile) {
  struct Case {
    const char* Name;
    std::vector<std::pair<double, double>> Points; // X, Z
    double Area; // over X -2..20, Y width 10
  };
  // Beyond its first and last points a profile runs on level to the extents. For the slope that is
  // 2 * 10 at the aft end, sqrt(10 * 10 + 2 * 2) * 10 on the incline and 10 * 10 forward.
  const Case Cases[] = {
      {"two points at one height are the flat deck", {{3, 2}, {9, 2}}, 220},
      {"a slope between two flats", {{0, 1}, {10, 3}}, 20 + 10 * std::sqrt(104.0) + 100},
      {"a step up and back", {{4, 0}, {6, 2}, {8, 2}, {10, 0}}, 10 * (6 + 2 * std::sqrt(8.0) + 2 + 10)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFakeSpaceManager M;
    auto D = Make<TSpaceDeckSurface>(M);
    // No position is set, so the heights come from the profile points alone.
    for (auto [X, Z] : C.Points) D->Shape().Add(X, Z);
    D->Update();
    EXPECT_NEAR(OutlineArea(*D), C.Area, 1e-6);
    EXPECT_NEAR(D->Area().Area, C.Area, 1e-6);
    EXPECT_NEAR(D->Size().MinX, -2, 1e-6);
    EXPECT_NEAR(D->Size().MaxX, 20, 1e-6);
  }
}

TEST(SpaceDivisionRebuild, NothingToPlaceKeepsThePreviousOutline) {
  TFakeSpaceManager M;
  auto D = Make<TSpaceDeckSurface>(M);
  D->SetPosition("2");
  D->SetDebug(true);
  D->Update();
  const double Before = OutlineArea(*D);
  ASSERT_NEAR(Before, 220, 1e-6);
  // Clearing the position invalidates the division but leaves the rebuild neither a position nor a
  // profile, so the old outline and size have to survive it.
  D->SetPosition("");
  ASSERT_TRUE(D->IsInvalidated());
  D->Update();
  EXPECT_NEAR(OutlineArea(*D), Before, 1e-12);
  EXPECT_EQ(D->Size().MaxZ, 2);
}

TEST(SpaceDivisionRebuild, LimitStagesAreRecordedWhenDebugging) {
  TFakeSpaceManager M;
  auto D = Make<TSpaceDeckSurface>(M);
  D->SetPosition("2");
  D->SetAft("1");
  D->SetForwrd("5");
  D->SetDebug(true);
  D->Update();
  ASSERT_NE(D->DebugStages(), nullptr);
  // Two limits cut this deck, so at least two stages are expected; the area is (5 - 1) * 10 = 40.
  EXPECT_GE(D->DebugStages()->Count(), 2);
  EXPECT_NEAR(D->Area().Area, 40, 1e-6);
  // A second rebuild starts a fresh list.
  const int Stages = D->DebugStages()->Count();
  D->SetAft("2");
  D->Update();
  // Stages added to the old list would make the count grow with each rebuild.
  EXPECT_EQ(D->DebugStages()->Count(), Stages);
}

} // namespace
} // namespace hulvane
