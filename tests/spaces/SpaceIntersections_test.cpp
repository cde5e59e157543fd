/*
 * Checks how lines and planes are cut against a box of extents, and how a cutting tool is found
 * from a text. A text such as "X=5" makes a plane tool, other names are looked up in the fake
 * manager, and a tool once made is kept in the cache. A tool's Intersection returns a boundary
 * that holds the cut, which ExpectSingleEdge reads through Chains and compares with end points
 * worked out by hand. Deck and bulkhead surfaces are also cut directly, and their panels are
 * measured corner by corner.
 */
#include "spaces/SpaceIntersections.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Exception.h"
#include "kernel/Curve.h"
#include "kernel/Plane.h"
#include "kernel/PolylineList.h"
#include "spaces/SpaceBoundary.h"
#include "spaces/SpaceDivisionFixtures.h"

namespace hulvane {
namespace {

using testing::Make;
using testing::TFakeSpaceManager;

// The three maxima come first and the three minima after them, in the order X, Y, Z.
const TMaxMin Slab{20, 5, 1, 0, -5, -1}; // X 0..20, Y -5..5, Z -1..1

// The boundary's edges as point lists (each open chain or closed ring one polyline).
std::vector<std::vector<TMVector>> Chains(const TSpaceBoundary& B) {
  std::vector<std::vector<TMVector>> Result;
  auto List = B.AsPolylineList();
  // The list may be null, so it is tested on each pass; a boundary without a list gives an empty
  // result.
  for (int i = 0; List && i < List->Count(); ++i) {
    std::vector<TMVector> Points;
    for (int k = 0; k < List->GetPolyline(i)->Count(); ++k) {
      const TRPoint* P = List->GetPolyline(i)->GetPoint(k);
      Points.push_back({P->X, P->Y, P->Z});
    }
    Result.push_back(Points);
  }
  return Result;
}

// One straight chain between the two points, in either direction.
void ExpectSingleEdge(const TSpaceBoundary* B, const TMVector& A, const TMVector& C, double Tol = 1e-9) {
  // A failed ASSERT leaves only this helper, and the calling test carries on with its next check.
  ASSERT_NE(B, nullptr);
  const auto L = Chains(*B);
  ASSERT_EQ(L.size(), 1u);
  ASSERT_EQ(L[0].size(), 2u);
  TMVector P = L[0][0], Q = L[0][1];
  // The end nearer to A, by the sum of the coordinate differences, becomes P. The direction in
  // which the cut was built therefore does not matter to the callers.
  if (std::fabs(P.Y - A.Y) + std::fabs(P.X - A.X) + std::fabs(P.Z - A.Z) >
      std::fabs(Q.Y - A.Y) + std::fabs(Q.X - A.X) + std::fabs(Q.Z - A.Z))
    std::swap(P, Q);
  EXPECT_NEAR(P.X, A.X, Tol);
  EXPECT_NEAR(P.Y, A.Y, Tol);
  EXPECT_NEAR(P.Z, A.Z, Tol);
  EXPECT_NEAR(Q.X, C.X, Tol);
  EXPECT_NEAR(Q.Y, C.Y, Tol);
  EXPECT_NEAR(Q.Z, C.Z, Tol);
}

// TMin and TMax are true lengths along the line, measured from its base point, and not multiples
// of the direction vector. The line runs both ways, so a box behind the base point gives negative
// distances.
TEST(LineBoxIntersection, SlabsGiveTheEntryAndExitDistances) {
  const double R2 = std::sqrt(2.0);
  struct Case {
    const char* Name;
    TMVectorLine Line;
    TMaxMin Box;
    bool Hits;
    double TMin, TMax;
  };
  // In the sloping case the direction (0, 3, 4) has length 5, so Z changes by 0.8 per unit and
  // reaches 1 at 1 / 0.8 = 1.25. Y would reach 5 only at 5 / 0.6 = 8.33, so Z sets the limits. X
  // does not change and 10 lies within 0..20, so it sets none.
  const Case Cases[] = {
      {"X axis through 2..4", {{0, 0, 0}, {1, 0, 0}}, {4, 1, 1, 2, -1, -1}, true, 2, 4},
      {"direction not unit", {{0, 0, 0}, {5, 0, 0}}, {4, 1, 1, 2, -1, -1}, true, 2, 4},
      {"backwards", {{0, 0, 0}, {-1, 0, 0}}, {4, 1, 1, 2, -1, -1}, true, -4, -2},
      {"beside the box", {{0, 3, 0}, {1, 0, 0}}, {4, 1, 1, 2, -1, -1}, false, 0, 0},
      {"diagonal from a corner on a face", {{0, 0, 0}, {1, 1, 0}}, {1, 1, 1, 0, 0, 0}, true, 0, R2},
      {"sloping through a slab", {{10, 0, 0}, {0, 3, 4}}, {20, 5, 1, 0, -5, -1}, true, -1.25, 1.25},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    double TMin = 0, TMax = 0;
    EXPECT_EQ(LineBoxIntersection(C.Line, C.Box, TMin, TMax), C.Hits);
    // The distances are compared only for a hit; a miss promises nothing about them.
    if (C.Hits) {
      EXPECT_NEAR(TMin, C.TMin, 1e-12);
      EXPECT_NEAR(TMax, C.TMax, 1e-12);
    }
  }
}

TEST(SpaceIntersections, PlaneTextsAreCachedByNameWithoutLetterCase) {
  TFakeSpaceManager M;
  TSpaceIntersections Cache(&M);
  TSpaceIntersection* A = Cache.Intersection("x=5");
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(Cache.Intersection("x=5"), A);
  EXPECT_EQ(Cache.Intersection("X=5"), A);
  EXPECT_EQ(Cache.Count(), 1);
  // A plane text is resolved without asking the manager for an object.
  EXPECT_TRUE(M.Asked.empty());
  EXPECT_NE(dynamic_cast<TPlaneIntersection*>(A), nullptr);
  // Short texts, other letters and texts without "=" in second place are names.
  for (const char* Name : {"X=", "W=3", "X3"}) {
    EXPECT_EQ(Cache.Intersection(Name), nullptr) << Name;
  }
  // Each name reached the manager once, in this order and with its letters unchanged. The null
  // answers were not stored, so the count stays at 1.
  EXPECT_EQ(M.Asked, (std::vector<std::string>{"X=", "W=3", "X3"}));
  EXPECT_EQ(Cache.Count(), 1);
  // The entry was made as "x=5", so deleting it by "X=5" shows that Delete ignores letter case as
  // the lookup does.
  Cache.Delete("X=5");
  EXPECT_EQ(Cache.Count(), 0);
}

// A comma serves as the decimal sign, and a small axis letter and spaces around the number are
// accepted.
TEST(SpaceIntersections, PrincipalPlaneTextsAndTheirFaults) {
  struct Case {
    const char* Text;
    const char* Message; // nullptr: accepted
  };
  const Case Cases[] = {
      {"Z=2,5", nullptr},
      {"y= -3 ", nullptr},
      {"Q=1", "TPlaneIntersection.Create - Unrecognised principle plane (Q=1)"},
      {"XY=1", "TPlaneIntersection.Create - Unrecognised plane definition (XY=1)"},
      {"X=abc", "Unable to convert string to number (abc)"},
  };
  TFakeSpaceManager M;
  TSpaceIntersections Cache(&M);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    try {
      // The tool is created directly, past the lookup. Intersection would hand a text like "Q=1"
      // to the manager as a name, as it does with "W=3", and the error of the plane tool would not
      // appear.
      auto Tool = Cache.CreateIntersectionTool(C.Text, nullptr);
      EXPECT_EQ(C.Message, nullptr);
    } catch (const Exception& E) {
      // An unexpected error must stop here, because the next line builds a string from Message,
      // which must not be null.
      ASSERT_NE(C.Message, nullptr) << E.what();
      EXPECT_EQ(std::string(E.what()), C.Message);
    }
  }
  TPlaneIntersection Z("Z=2,5");
  EXPECT_EQ(Z.Plane().Normal.Z, 1);
  EXPECT_EQ(Z.Plane().Offset, 2.5);
}

TEST(SpaceIntersections, PlaneToolsCutTheExtentsWithAMargin) {
  TFakeSpaceManager M;
  TPlane Entity;
  Entity.Assign(MPlane(opYZ, 10.0));
  // The manager is given the address of a local object, so Entity has to live as long as the cache
  // may look it up.
  M.Objects["Bulkhead plane"] = &Entity;
  TSpaceIntersections Cache(&M);
  for (const char* Name : {"X=10", "Bulkhead plane"}) {
    SCOPED_TRACE(Name);
    TSpaceIntersection* Tool = Cache.Intersection(Name);
    ASSERT_NE(Tool, nullptr);
    auto Cut = Tool->Intersection(MPlane(opXY, 0.0), Slab);
    // The cut passes both Y limits of the slab by 1e-4, so it runs from -5.0001 to 5.0001.
    ExpectSingleEdge(Cut.get(), {10, -5 - 1e-4, 0}, {10, 5 + 1e-4, 0});
    try {
      // Both planes stand across X, at 10 and at 3, and never meet. A plane tool raises an error
      // for this, where a space division returns null.
      Tool->Intersection(MPlane(opYZ, 3.0), Slab);
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      EXPECT_EQ(std::string(E.what()), "TPlaneIntersection.Intersection - Intersection Plane Parallel to Limit Plane");
    }
  }
  // A sloping cutting plane: the cut runs across Y at the height where the slope meets X = 10.
  const TMPlane Slope = PlaneThroughThreePoints({0, 0, -1}, {0, 1, -1}, {20, 0, 1});
  // The slope climbs from Z -1 at X 0 to Z 1 at X 20, so at X 10 the cut lies at Z 0.
  auto Cut = Cache.Intersection("X=10")->Intersection(Slope, Slab);
  ExpectSingleEdge(Cut.get(), {10, -5 - 1e-4, 0}, {10, 5 + 1e-4, 0});
}

TEST(SpaceIntersections, ObjectsWithoutAToolAreAnError) {
  TFakeSpaceManager M;
  TSpaceIntersections Cache(&M);
  try {
    Cache.Intersection("Hull"); // the fake gives a plain object
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()),
              "TSpaceIntersections.CreateIntersectionTool - Intersection tool not available for TObject objects");
  }
  // The error comes before anything is stored, so a failed name leaves no entry behind.
  EXPECT_EQ(Cache.Count(), 0);
}

TEST(SpaceDivisionIntersection, FlatDivisionsCutPlanesAlongOneEdge) {
  TFakeSpaceManager M;
  auto Deck = Make<TSpaceDeckSurface>(M);
  Deck->SetPosition("2");
  auto Bulkhead = Make<TSpaceTransverseSurface>(M);
  Bulkhead->SetPosition("#20"); // X = 10
  M.Objects["Deck"] = Deck.get();
  TSpaceIntersections Cache(&M);
  TSpaceIntersection* Tool = Cache.Intersection("deck");
  ASSERT_EQ(Tool, nullptr) << "names of entities compare as the document compares them";
  Tool = Cache.Intersection("Deck");
  ASSERT_NE(dynamic_cast<TSpaceDivisionIntersection*>(Tool), nullptr);
  const TMaxMin Box{20, 5, 4, -2, -5, -1};
  // The deck across a transverse plane and a longitudinal one, without margin.
  ExpectSingleEdge(Tool->Intersection(MPlane(opYZ, 5.0), Box).get(), {5, -5, 2}, {5, 5, 2});
  // The cut ends exactly on the X limits of the box, -2 and 20, at the deck's height.
  ExpectSingleEdge(Tool->Intersection(MPlane(opZX, 1.0), Box).get(), {-2, 1, 2}, {20, 1, 2});
  EXPECT_EQ(Tool->Intersection(MPlane(opXY, 0.0), Box), nullptr); // parallel
  ExpectSingleEdge(Bulkhead->Intersection(MPlane(opXY, 2.0), Box).get(), {10, -5, 2}, {10, 5, 2});
  // A surface with neither a position nor a shape has nothing to cut, and gives null instead of an
  // error.
  auto Unset = Make<TSpaceDeckSurface>(M);
  EXPECT_EQ(Unset->Intersection(MPlane(opYZ, 5.0), Box), nullptr);
}

TEST(SpaceDivisionIntersection, ShapedDecksCutThroughTheirPanels) {
  struct Case {
    const char* Name;
    std::vector<std::pair<double, double>> Points; // X, Z
    double CutX;
    double Z; // the profile's height at CutX, by interpolation
  };
  // On the slope from (0, 1) to (10, 3), X 5 gives 1 + 2 * 5 / 10 = 2. Past the last point the
  // profile runs on level, so X 15 keeps Z 3. On the step, X 6 is halfway from 4 to 8, which gives
  // 1 + 1.5 / 2 = 1.75.
  const Case Cases[] = {
      {"on the sloping panel", {{0, 1}, {10, 3}}, 5, 2},
      {"on the extension beyond the last point", {{0, 1}, {10, 3}}, 15, 3},
      {"on a step of three points", {{0, 1}, {4, 1}, {8, 2.5}}, 6, 1.75},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFakeSpaceManager M;
    auto Deck = Make<TSpaceDeckSurface>(M);
    for (auto [X, Z] : C.Points) Deck->Shape().Add(X, Z);
    const TMaxMin Box{20, 5, 4, -2, -5, -1};
    auto Cut = Deck->Intersection(MPlane(opYZ, C.CutX), Box);
    // A shaped deck is cut through its panels, which reach 1e-4 past the Y limits; the flat deck
    // in the test above stops exactly on them.
    ExpectSingleEdge(Cut.get(), {C.CutX, -5 - 1e-4, C.Z}, {C.CutX, 5 + 1e-4, C.Z}, 1e-9);
  }
}

TEST(SpaceDivisionPanels, PanelsSpanTheExtentsWithAMargin) {
  TFakeSpaceManager M; // extents X -2..20, Y -5..5, Z -1..4
  const double e = 1e-4;
  {
    SCOPED_TRACE("flat deck");
    auto Deck = Make<TSpaceDeckSurface>(M);
    Deck->SetPosition("2");
    Deck->BuildPanels();
    ASSERT_EQ(Deck->Panels().Count(), 1);
    const TSpaceDivisionPanel P = Deck->Panels().GetPanel(0);
    // P1 and P3 are opposite corners: P1 has the least X and the greatest Y, P3 the reverse. The
    // comparison is exact, so the margin must be added to the limit just as it is written here.
    EXPECT_EQ(P.P1.X, -2 - e);
    EXPECT_EQ(P.P1.Y, 5 + e);
    EXPECT_EQ(P.P3.X, 20 + e);
    EXPECT_EQ(P.P3.Y, -5 - e);
    for (const TMVector& V : {P.P1, P.P2, P.P3, P.P4}) EXPECT_EQ(V.Z, 2);
  }
  {
    SCOPED_TRACE("two shape points at one Z are one flat panel");
    auto Deck = Make<TSpaceDeckSurface>(M);
    Deck->Shape().Add(3.0, 2.0);
    Deck->Shape().Add(9.0, 2.0);
    Deck->BuildPanels();
    ASSERT_EQ(Deck->Panels().Count(), 1);
    const TSpaceDivisionPanel P = Deck->Panels().GetPanel(0);
    // A shaped profile is extended to 1 beyond the extents along its own axis, from -2 to -3 and
    // from 20 to 21, and not by the 1e-4 of a flat deck.
    EXPECT_EQ(P.P1.X, -3);
    EXPECT_EQ(P.P3.X, 21);
    for (const TMVector& V : {P.P1, P.P2, P.P3, P.P4}) EXPECT_EQ(V.Z, 2);
  }
  {
    SCOPED_TRACE("symmetrical transverse profile: mirrored half, extensions, a panel per segment");
    auto Bulkhead = Make<TSpaceTransverseSurface>(M);
    Bulkhead->Shape().Add(0.0, 1.0); // Y 0, X 1
    Bulkhead->Shape().Add(3.0, 2.0);
    Bulkhead->Shape().SetSymmetrical(true);
    Bulkhead->BuildPanels();
    // Along Y: the extension (-6, X 2), the mirror (-3, 2), (0, 1), (3, 2) and the extension
    // (6, 2); no three of them on one line.
    ASSERT_EQ(Bulkhead->Panels().Count(), 4);
    // P1 and P2 are the top and bottom of one upright side, P3 and P4 those of the other. Each
    // panel runs towards greater Y.
    for (int i = 0; i < 4; ++i) {
      const TSpaceDivisionPanel P = Bulkhead->Panels().GetPanel(i);
      EXPECT_EQ(P.P1.Z, 4 + e);
      EXPECT_EQ(P.P2.Z, -1 - e);
      EXPECT_EQ(P.P1.Y, P.P2.Y);
      EXPECT_EQ(P.P3.Y, P.P4.Y);
      EXPECT_LT(P.P1.Y, P.P3.Y);
    }
    // The panels are stored in order along Y, so the first starts and the last ends at the
    // extensions, 1 beyond the limits of -5 and 5.
    EXPECT_EQ(Bulkhead->Panels().GetPanel(0).P1.Y, -6);
    EXPECT_EQ(Bulkhead->Panels().GetPanel(3).P3.Y, 6);
  }
}

} // namespace
} // namespace hulvane
