/*
 * Tests the list of points where network curves, edges and kernel curves cross a plane: how a
 * crossing is found and classified, how the list is thinned, ordered and cut down to a picked run,
 * and how surfaces are found from its curves. The tests share helpers that build a curve network
 * or a bare manifold, then either cut it with a plane or fill the list by hand. Hand-filled points
 * carry a tag in FdValue or X, so a test can read off which points survived and in what order.
 * Curves and surfaces are updated before tests rely on their computed geometry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurveFixture.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/network/CrossnetSnapQuery.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/surface/CNIntersection.h"
#include "crossnet/surface/CNLoftCurves.h"
#include "crossnet/surface/CNSurface.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/ProcessTiming.h"
#include "foundation/TestSupport.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddCurve;
using hulvane::testing::CrossnetFakeManager;

// A surface-topology node that is not a surface: it has curves but no patches.
class IsectTestSurfaceTopology : public TCNSurfaceTopology {
public:
  // The descriptor's parent is TCNSurfaceTopology and not TCNSurface. The surface lookup test
  // relies on this: the node must pass IsCNSurfaceTopologyNode and fail IsCNSurfaceNode.
  static constexpr TClassDescriptor ClassInfo{"IsectTestSurfaceTopology", &TCNSurfaceTopology::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  IsectTestSurfaceTopology() : FCurves(this) {}
  // The curve references are cleared in the destructor body, while the node and both of its
  // members still exist. Left to member destruction, they would go after FPatches is already gone.
  ~IsectTestSurfaceTopology() override { FCurves.Clear(); }
  TCNCurveReferences& Curves() override { return FCurves; }
  TSurfaces& Patches() override { return FPatches; }

private:
  TCNCurveReferences FCurves;
  TSurfaces FPatches;
};

// A real surface over a rectangle 0..4 x 0..3 whose bottom curve runs on to X = 6: the right side
// starts on a bead of it at X = 4, so the piece beyond is trimmed away, and a middle curve between
// beads on the bottom and the top at X = 2 splits the rectangle into two patches. The bottom is a
// boundary curve of the surface up to X = 4 only; the middle curve is inside it.
struct IsectSurfaceNetwork {
  // The curve and surface pointers below are plain pointers to nodes added through this manager,
  // so they must not be used once the fixture is gone.
  CrossnetFakeManager Manager;
  TConsoleProcedure Previous;
  TCNCurve* Bottom = nullptr;
  TCNCurve* Right = nullptr;
  TCNCurve* Top = nullptr;
  TCNCurve* Left = nullptr;
  TCNCurve* Middle = nullptr;
  TCNSurface* Surface = nullptr;

  // The console's current output procedure is saved before it is replaced by a silent one, and the
  // destructor puts it back. Fixtures that overlap in time must therefore end in reverse order of
  // creation, or the silent procedure would be restored last.
  IsectSurfaceNetwork() : Previous(GlobalConsole->WritelnProc()) {
    GlobalConsole->SetWritelnProc([](const std::string&) {});
    Bottom = CrossnetAddCurve(Manager, "Bottom", {{0, 0, 0}, {6, 0, 0}});
    // Right starts with its upper end alone. The bead then goes in at index 0, so the curve runs
    // from (4, 0, 0) on Bottom up to (4, 3, 0), where Top begins. Middle has no points of its own
    // and gets both ends as beads.
    Right = CrossnetAddCurve(Manager, "Right", {{4, 3, 0}});
    Bead(*Right, 0, *Bottom, {4, 0, 0});
    Top = CrossnetAddCurve(Manager, "Top", {{4, 3, 0}, {0, 3, 0}});
    Left = CrossnetAddCurve(Manager, "Left", {{0, 3, 0}, {0, 0, 0}});
    Middle = Manager.Add<TCNCurve>("Middle");
    Bead(*Middle, 0, *Bottom, {2, 0, 0});
    Bead(*Middle, 1, *Top, {2, 3, 0});
    Surface = Manager.Add<TCNSurface>("S");
    for (TCNCurve* C : {Bottom, Right, Top, Left, Middle}) Surface->Curves().Add(C);
  }
  ~IsectSurfaceNetwork() { GlobalConsole->SetWritelnProc(Previous); }

  // Inserts a bead on AOn into ACurve at AIndex, moving the points from that index on up by one.
  // Ownership passes to the curve with the move, so Point is null afterwards.
  static void Bead(TCNCurve& ACurve, int AIndex, TCNCurve& AOn, const TMVector& APosition) {
    auto Point = std::make_unique<TCNBead>(&ACurve);
    Point->SetReferencedCurve(&AOn);
    Point->SetPosition(APosition);
    ACurve.Insert(AIndex, std::move(Point));
  }
  // The bead address where the plane cuts the curve.
  static TCNBeadAddress Cut(TCNCurve* ACurve, const TMPlane& APlane) {
    // The curve is brought up to date first, since the cut reads its computed shape. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value; a failed cut therefore
    // runs on, and the empty list has to be caught by returning the null address.
    ACurve->Update();
    TCNIntersectionPoints Points;
    Points.Intersect(ACurve, APlane, nullptr);
    EXPECT_EQ(1, Points.Count()) << ACurve->Name();
    return Points.Count() > 0 ? Points[0]->FBeadAddress : NullBeadAddress;
  }
  // A plane is given by its normal and its distance along that normal, so {{1, 0, 0}, X} holds the
  // points with this X. The curve must cross it exactly once, or the expectation in Cut fails.
  TCNBeadAddress AtX(TCNCurve* ACurve, double X) { return Cut(ACurve, TMPlane{{1, 0, 0}, X}); }
  TCNBeadAddress AtY(TCNCurve* ACurve, double Y) { return Cut(ACurve, TMPlane{{0, 1, 0}, Y}); }
};

// Adds a point as if it had been cut from ACurve, without any intersection. A null ACurve makes a
// free point. The returned pointer refers to the point in the list, so callers can set further
// fields on it, or later check by identity that it was the one kept.
TCNIntersectionPoint* IsectAddOn(TCNIntersectionPoints& APoints, const TMVector& APosition, TObject* ACurve,
                                 TCNIntersectionPointType AType = ipPoint) {
  TCNIntersectionPoint* P = APoints.Add(APosition);
  P->FCurve = ACurve;
  P->FPointType = AType;
  return P;
}

TEST(CNIntersectionTest, APlaneThroughACurvePointCarriesThatPointExactly) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C", {{0, 0, 0}, {5, 1, 0.5}, {10, 0, 0}});
  // The constraint makes the curve pass through its middle point, so the plane X = 5 meets that
  // point itself. This is why the coordinates below are compared exactly and not within a
  // tolerance.
  TCNInterpolateConstraint::Class().AddConstraint(*Curve, 1, true);
  Curve->Update();
  TCNIntersectionPoints Points;
  Points.Intersect(Curve, TMPlane{{1, 0, 0}, 5}, nullptr);
  ASSERT_GE(Points.Count(), 1);
  // The raw cut may list the same curve point more than once, so the count is bounded only from
  // below here, and every entry must carry the point. RemoveDuplicates then has to leave one.
  for (int I = 0; I < Points.Count(); ++I) {
    const TCNIntersectionPoint& P = *Points[I];
    EXPECT_EQ(Curve->GetPoint(1), P.FPoint);
    EXPECT_EQ(Curve, P.FCurve);
    EXPECT_EQ(5.0, P.X());
    EXPECT_EQ(1.0, P.Y());
    EXPECT_EQ(0.5, P.Z());
    EXPECT_EQ(ipPoint, P.FPointType);
  }
  Points.RemoveDuplicates();
  EXPECT_EQ(1, Points.Count());

  // Elsewhere the crossing is refined onto the curve itself and carries a bead address.
  TCNIntersectionPoints Between;
  Between.Intersect(Curve, TMPlane{{1, 0, 0}, 2.5}, nullptr);
  ASSERT_EQ(1, Between.Count());
  EXPECT_EQ(nullptr, Between[0]->FPoint);
  EXPECT_TRUE(IsValidBeadAddress(Between[0]->FBeadAddress));
  EXPECT_NEAR(2.5, Between[0]->X(), 1e-4);
}

TEST(CNIntersectionTest, TheCurvesRibbonRuleDecidesTheKindOfPoint) {
  struct Case {
    TCNRibbonTangentType Ribbon;
    TCNIntersectionPointType Expected;
    bool HasTangent;
  };
  // The relaxed rules give a point of kind ipTangent whose FHasTangent is false. The kind alone
  // therefore does not promise a direction, and code that reads the tangent has to test the flag.
  const Case Cases[] = {{rtcNone, ipPoint, false},
                        {rtcKnuckle, ipKnuckle, false},
                        {rtcRelaxedXin, ipTangent, false},
                        {rtcRelaxedZOut, ipTangent, false},
                        {rtcZ, ipTangent, true},
                        {rtcY, ipTangent, true}};
  for (const Case& C : Cases) {
    CrossnetFakeManager Manager;
    TCNCurve* Curve = CrossnetAddCurve(Manager, "R", {{0, 0, 0}, {10, 0, 0}});
    Curve->SetRibbonTangentType(C.Ribbon);
    Curve->Update();
    TCNIntersectionPoints Points;
    Points.Intersect(Curve, TMPlane{{1, 0, 0}, 4}, nullptr);
    ASSERT_EQ(1, Points.Count()) << int(C.Ribbon);
    const TCNIntersectionPoint& P = *Points[0];
    EXPECT_EQ(C.Expected, P.FPointType) << int(C.Ribbon);
    EXPECT_EQ(C.HasTangent, P.FHasTangent) << int(C.Ribbon);
    EXPECT_EQ(C.Ribbon, P.RibbonTangent());
    if (C.HasTangent) {
      // The line where the ribbon plane meets the cut lies in the cut.
      EXPECT_NEAR(1, P.Tangent().Length(), 1e-9);
      EXPECT_NEAR(0, P.Tangent().X, 1e-9);
    }
  }
}

TEST(CNIntersectionTest, APointOnAnotherCurveTakesThatCurvesRibbon) {
  CrossnetFakeManager Manager;
  TCNCurve* Host = CrossnetAddCurve(Manager, "H", {{0, 0, 0}, {10, 0, 0}});
  Host->SetRibbonTangentType(rtcY);
  Host->Update();
  TCNCurve* Cross = CrossnetAddCurve(Manager, "D", {{4, -1, 1}, {4, 0, 0}, {4, 1, 1}});
  // The query describes the wanted change: Cross's middle point is to become a bead on Host at the
  // address Host->F returns for (4, 0, 0). The point already lies there, so the distance is zero.
  // Afterwards the point is fetched again by index, so the checks see whatever object now stands
  // at index 1.
  TCNRelationshipQuery Query;
  Query.Node = Host;
  Query.Point = Cross->GetPoint(1);
  Query.RelationshipType = rtqBead;
  Query.BeadAddress = Host->F(TMVector{4, 0, 0});
  Query.WorldPoint = {4, 0, 0};
  Query.WorldDistance = 0;
  ASSERT_NE(nullptr, ChangeRelationship(*Cross, Query));
  Cross->Update();
  ASSERT_NE(nullptr, dynamic_cast<TCNBead*>(Cross->GetPoint(1)));
  TCNIntersectionPoints Points;
  Points.Intersect(Cross, TMPlane{{0, 1, 0}, 0}, nullptr);
  Points.RemoveDuplicates();
  ASSERT_EQ(1, Points.Count());
  const TCNIntersectionPoint& P = *Points[0];
  EXPECT_EQ(Cross->GetPoint(1), P.FPoint);
  EXPECT_EQ(ipTangent, P.FPointType);
  // Host runs along X and its rtcY ribbon plane meets the cut Y = 0 in a line along X. The sign of
  // that direction is left open, hence the absolute value. Cross has been given no ribbon rule of
  // its own.
  EXPECT_NEAR(1, std::fabs(P.Tangent().X), 1e-9);
}

class IsectStemTopology : public TCNFormTopology {
public:
  IsectStemTopology() : TCNFormTopology(nullptr) {}
  bool IsTopology(TCNNode*) override { return true; }
  TCNFormTopologyIdents QueryTopologyIdent(TCNNode*) override { return {tiStem, tiCentreline}; }
  void QueryFormTopology(TCNFormTopologyIdent, TCNNodes&) override {}
  void SaveToFile(const std::string&) override {}
};

TEST(CNIntersectionTest, AFormTopologyNamesTheCutCurves) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "Stem", {{0, 0, 0}, {1, 0, 10}});
  Curve->Update();
  IsectStemTopology Topology;
  TCNIntersectionPoints Points;
  // Both cuts go into the same list, since Intersect appends. The first point takes the topology's
  // identifiers, while the second, cut with a null topology, must have an empty set. Drawing then
  // writes a single text, for the labelled point.
  Points.Intersect(Curve, TMPlane{{0, 0, 1}, 5}, &Topology);
  Points.Intersect(Curve, TMPlane{{0, 0, 1}, 6}, nullptr);
  ASSERT_EQ(2, Points.Count());
  EXPECT_EQ((TCNFormTopologyIdents{tiCentreline, tiStem}), Points[0]->FFormTopology);
  EXPECT_TRUE(Points[1]->FFormTopology.Empty());
  hulvane::testing::RecordingGraphics View;
  Points.Draw(View, eiDot);
  ASSERT_EQ(1, View.Count(hulvane::testing::RecordingGraphics::kText));
}

TEST(CNIntersectionTest, KernelCurvesAreCutAsPlainPoints) {
  TPolyline Line;
  Line.Add(0, 0, 0);
  Line.Add(10, 0, 0);
  Line.EnsureParameterised();
  TCNIntersectionPoints Points;
  Points.Intersect(Line, TMPlane{{1, 0, 0}, 3});
  ASSERT_EQ(1, Points.Count());
  EXPECT_EQ(&Line, Points[0]->FCurve);
  EXPECT_FALSE(Points[0]->IsCNCurve());
  EXPECT_NEAR(3, Points[0]->X(), 1e-9);
  // The crossing lies at X = 3. It is not forward of 5, and it is not aft of -1, so neither end
  // selection adds it and the count stays at the one point found before.
  Points.Intersect(Line, TMPlane{{1, 0, 0}, 3}, esFwd, 5);
  Points.Intersect(Line, TMPlane{{1, 0, 0}, 3}, esAft, -1);
  EXPECT_EQ(1, Points.Count());
}

TEST(CNIntersectionTest, ACurveHeldInAPlaneParallelToTheCutGivesNothing) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "W", {{0, 0, 1}, {5, 2, 1}, {10, 0, 1}});
  TCNPlaneConstraint::AddConstraint(*Curve);
  // The constraint holds the curve at constant Z, so a cut by a Z plane is dropped even though the
  // plane Z = 1 contains the whole curve. Without this rule the curve would have no single
  // crossing to report.
  Curve->Constraints().Plane()->SetPlaneType(ptZ);
  Curve->Update();
  TCNIntersectionPoints Points;
  Points.Intersect(Curve, TMPlane{{0, 0, 1}, 1}, nullptr);
  EXPECT_EQ(0, Points.Count());
  // The same curve is cut across.
  Points.Intersect(Curve, TMPlane{{1, 0, 0}, 4}, nullptr);
  EXPECT_EQ(1, Points.Count());
}

TEST(CNIntersectionTest, TheEndSelectionKeepsCrossingsWithinItsTolerance) {
  struct Case {
    double CrossingX;
    TCNEndSelection Selection;
    bool Kept;
  };
  // With the limit at 10, esAft keeps a crossing 0.00005 past it and drops one 0.0002 past it;
  // esFwd does the same on the other side. The tolerance thus lies between these two distances.
  // esAny ignores the limit, and 10.0002 passes esFwd because it is already on the forward side.
  const Case Cases[] = {{10.00005, esAft, true},  {10.0002, esAft, false}, {9.99995, esFwd, true},
                        {9.9998, esFwd, false},    {10.0002, esAny, true},  {10.0002, esFwd, true}};
  for (const Case& C : Cases) {
    CrossnetFakeManager Manager;
    // A straight curve that crosses Z = 0 at X = CrossingX.
    TCNCurve* Curve = CrossnetAddCurve(Manager, "S", {{C.CrossingX - 1, 0, -1}, {C.CrossingX + 1, 0, 1}});
    Curve->Update();
    TCNIntersectionPoints Points;
    Points.Intersect(Curve, TMPlane{{0, 0, 1}, 0}, nullptr, C.Selection, 10);
    EXPECT_EQ(C.Kept ? 1 : 0, Points.Count()) << C.CrossingX << " selection " << int(C.Selection);
    EXPECT_EQ(C.Kept, TCNIntersectionPoints::IncludePoint({C.CrossingX, 0, 0}, C.Selection, 10));
  }
}

TEST(CNIntersectionTest, OfTwoCoincidentPointsTheFreeOneGoes) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C", {{0, 0, 0}, {1, 0, 0}});
  // The two points are 0.00005 apart, within the default tolerance. Both orders of insertion are
  // tried, because the point on a curve has to win by its curve and not by its place in the list.
  for (bool FreeFirst : {true, false}) {
    TCNIntersectionPoints Points;
    if (FreeFirst) IsectAddOn(Points, {1, 2, 3}, nullptr);
    TCNIntersectionPoint* OnCurve = IsectAddOn(Points, {1, 2, 3.00005}, Curve);
    if (!FreeFirst) IsectAddOn(Points, {1, 2, 3}, nullptr);
    Points.RemoveDuplicates();
    ASSERT_EQ(1, Points.Count());
    EXPECT_EQ(OnCurve, Points[0]);
  }
  // A tangent point outlives a plain one; otherwise the earlier stays.
  TCNIntersectionPoints Points;
  // At X = 0 the tangent point comes second and still displaces the plain one. At X = 5 both are
  // plain and 0.01 apart, inside the tolerance of 0.1, so the earlier stays. The survivors keep
  // their order.
  IsectAddOn(Points, {0, 0, 0}, nullptr);
  TCNIntersectionPoint* Tangent = IsectAddOn(Points, {0, 0, 0}, nullptr, ipTangent);
  TCNIntersectionPoint* Far = IsectAddOn(Points, {5, 0, 0}, nullptr);
  IsectAddOn(Points, {5.01, 0, 0}, nullptr);
  Points.RemoveDuplicates(0.1);
  ASSERT_EQ(2, Points.Count());
  EXPECT_EQ(Tangent, Points[0]);
  EXPECT_EQ(Far, Points[1]);
}

TEST(CNIntersectionTest, SortNearestOrdersPointsAlongALineGivenInAnyOrder) {
  const std::vector<std::array<int, 6>> Orders = {
      {0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {3, 0, 5, 1, 4, 2}, {2, 5, 0, 4, 1, 3}, {4, 2, 0, 3, 5, 1}};
  for (const auto& Order : Orders) {
    TCNIntersectionPoints Points;
    for (int I : Order) Points.Add(TMVector{1.0 * I, 2.0 * I, 0.5 * I})->FdValue = I;
    Points.SortNearest();
    ASSERT_EQ(6, Points.Count());
    const bool Up = Points[0]->FdValue == 0;
    for (int I = 0; I < 6; ++I) EXPECT_EQ(Up ? I : 5 - I, Points[I]->FdValue) << "order starting " << Order[0];
  }
  // Comparisons with a distance computed from NaN are false, so no nearest point can be chosen.
  // The sort must raise and leave the list with all three of its points.
  TCNIntersectionPoints Broken;
  Broken.Add(TMVector{0, 0, 0});
  Broken.Add(TMVector{NAN, 0, 0});
  Broken.Add(TMVector{1, 0, 0});
  ExpectMessage("TCNIntersectionPoints.ListSortNearest - No nearest sort point selected", [&] { Broken.SortNearest(); });
  EXPECT_EQ(3, Broken.Count());
}

// A section's crossings with waterlines at Z 1.5, 1.25, 1.0 and 0.75 down to the keel, where the
// waterline at Z 1 runs a little wider than the one above it (a fine forefoot): the nearest-
// neighbour chain takes Z 1 before Z 1.25 and doubles back, or leaves Z 1.25 to the end after the
// keel. The shortened chain runs in the waterlines' order; a chain already in order, and an end on
// the centreline, stay as they are.
TEST(CNIntersectionTest, ShortenChainUndoesAChainThatDoublesBack) {
  // In the first row the chain as given measures about 2.72 from its first point to Z 0.75, as
  // 0.55 + 0.26 + 1.92. With Z 1.25 taken before Z 1 it is about 2.60, as 0.39 + 0.26 + 1.94. The
  // last leg to the keel is the same either way, so the swap shortens the whole.
  const struct {
    const char* Name;
    std::vector<std::pair<TMVector, TCNIntersectionPointType>> Chain; // FdValue: the position in it
    std::vector<int> Expected;                                          // FdValues in the shortened order
  } Rows[]{
      {"two crossings taken against their order",
       {{{72, 2.186, 1.5}, ipPoint}, {{72, 1.967, 1.0}, ipPoint}, {{72, 1.888, 1.25}, ipPoint},
        {{72, 0.039, 0.75}, ipPoint}, {{72, 0, 0.7348}, ipTangent}},
       {0, 2, 1, 3, 4}},
      {"a free end left after the keel",
       {{{75, 2.0, 1.75}, ipPoint}, {{75, 1.821, 1.5}, ipPoint}, {{75, 0, 1.0478}, ipTangent}, {{75, 1.875, 1.25}, ipPoint}},
       {0, 1, 3, 2}},
      {"in order", {{{0, 3, 2}, ipPoint}, {{0, 2.5, 1.5}, ipPoint}, {{0, 1.5, 1}, ipPoint}, {{0, 0, 0.8}, ipTangent}}, {0, 1, 2, 3}},
      // Its tail turned round, the chain would end at Z 3 off the centreline: the ends on it stay.
      {"ends on the centreline", {{{0, 0, 0}, ipPoint}, {{0, 1, 3}, ipPoint}, {{0, 0, 0.5}, ipPoint}}, {0, 1, 2}},
      // A head taken too early is turned round as well.
      {"a free head", {{{0, 1, 0}, ipPoint}, {{0, 1, 3}, ipPoint}, {{0, 0, 0.5}, ipPoint}}, {1, 0, 2}},
  };
  // The points on the centreline are cut from the keel.
  CrossnetFakeManager Manager;
  TCNCurve* Keel = CrossnetAddCurve(Manager, "Keel", {{0, 0, 0}, {100, 0, 0}});
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    TCNIntersectionPoints Points;
    for (size_t I = 0; I < Row.Chain.size(); ++I) {
      TCNIntersectionPoint* P = Points.Add(Row.Chain[I].first);
      // The exact comparison works because the centreline points are written with a literal zero.
      // Just the curve reference matters here: the points' Z values do not have to lie on the
      // keel's own line.
      if (P->FPosition.Y == 0) P->FCurve = Keel;
      P->FPointType = Row.Chain[I].second;
      P->FdValue = static_cast<double>(I);
    }
    // A free head may be turned round: (1, 0), (1, 3), (0, 0.5) in Y and Z falls from about 5.69
    // to 4.12 once the first two are swapped. With both ends on the centreline, a shorter order
    // also exists, about 3.19 against 5.86, but it would move an end off the centreline, so it is
    // refused.
    Points.ShortenChain();
    ASSERT_EQ(static_cast<int>(Row.Expected.size()), Points.Count());
    for (int I = 0; I < Points.Count(); ++I) EXPECT_EQ(Row.Expected[static_cast<size_t>(I)], Points[I]->FdValue) << I;
  }
}

// An edge along X from 0 to 10 whose fins carry constant cross tangents.
struct IsectEdgeManifold : TManifold {
  // The factories make AddEdge create network edges and fins. The static casts in MakeEdge depend
  // on this, so the factories have to be set before the first edge is added.
  IsectEdgeManifold() {
    SetEdgeFactory([](TManifold* M) -> std::unique_ptr<TEdge> { return std::make_unique<TCNEdge>(M); });
    SetFinFactory([](TManifold* M, TEdge* E) -> std::unique_ptr<TFin> { return std::make_unique<TCNFin>(M, E); });
  }
  // Order 2 with two control points gives a straight line, so the plane X = 4 meets the edge
  // exactly there. Each fin's tangent curve holds the same vector twice and is therefore constant
  // along the edge.
  TCNEdge* MakeEdge(const TMVector& AFin1Tangent, const TMVector& AFin2Tangent) {
    auto* Edge = static_cast<TCNEdge*>(AddEdge(AddVertex(0, 0, 0), AddVertex(10, 0, 0)));
    Edge->Position().SetOrder(2);
    Edge->Position().Add(0, 0, 0);
    Edge->Position().Add(10, 0, 0);
    for (auto [Fin, V] : {std::pair{Edge->Fin1(), AFin1Tangent}, std::pair{Edge->Fin2(), AFin2Tangent}}) {
      TCNBSpline& Tangents = static_cast<TCNFin*>(Fin)->TangentCurve();
      Tangents.SetOrder(2);
      Tangents.Add(V);
      Tangents.Add(V);
    }
    return Edge;
  }
};

TEST(CNIntersectionTest, AKnuckleEdgeGivesTwoTangentsAndASmoothEdgeOne) {
  const TMPlane Cut{{1, 0, 0}, 4};
  IsectEdgeManifold Manifold;
  // The fins of the smooth edge point in opposite directions, so the surface runs straight across
  // it and one tangent line serves both sides. The folded edge's fins stand at a right angle,
  // which makes it a knuckle with separate tangents in and out.
  TCNEdge* Smooth = Manifold.MakeEdge({0, 1, 0}, {0, -1, 0});
  TCNEdge* Folded = Manifold.MakeEdge({0, 1, 0}, {0, 0, 1});
  TProcessTiming Timing;
  TCNIntersectionPoints Points;
  // The timing is handed to this cut alone, so the stages checked further down come from the
  // smooth edge. The folded edge is cut with no timing, which must be accepted.
  Points.Intersect(Smooth, Cut, nullptr, &Timing);
  Points.Intersect(Folded, Cut, nullptr, nullptr);
  ASSERT_EQ(2, Points.Count());
  const TCNIntersectionPoint& S = *Points[0];
  EXPECT_EQ(ipTangent, S.FPointType);
  EXPECT_TRUE(S.FHasTangent);
  EXPECT_EQ(Smooth, S.FEdge);
  EXPECT_NEAR(4, S.X(), 1e-9);
  EXPECT_NEAR(1, std::fabs(S.Tangent().Y), 1e-9);
  const TCNIntersectionPoint& K = *Points[1];
  EXPECT_EQ(ipKnuckle, K.FPointType);
  EXPECT_TRUE(K.FHasTangentIn && K.FHasTangentOut);
  EXPECT_NEAR(1, K.TangentIn().Length(), 1e-9);
  EXPECT_NEAR(1, K.TangentOut().Length(), 1e-9);
  // Two unit vectors at a right angle differ by about 1.41 in length whatever their signs, while
  // equal tangents would give 0. The bound of 0.5 tells these cases apart.
  EXPECT_GT(TMVector({K.TangentIn().X - K.TangentOut().X, K.TangentIn().Y - K.TangentOut().Y, K.TangentIn().Z - K.TangentOut().Z}).Length(), 0.5);
  std::vector<std::string> Stages;
  for (int I = 0; I < Timing.Count(); ++I) Stages.push_back(Timing.Child(I)->Name());
  EXPECT_EQ((std::vector<std::string>{"Intersect Box", "Intersect BSpline", "Process Intersection"}), Stages);
  // The whole manifold gives the same two.
  TCNIntersectionPoints All;
  All.Intersect(Manifold, Cut, nullptr, nullptr);
  EXPECT_EQ(2, All.Count());
}

TEST(CNIntersectionTest, SortAlongCurveNeedsOneSource) {
  CrossnetFakeManager Manager;
  TCNCurve* A = CrossnetAddCurve(Manager, "A", {{0, 0, 0}, {10, 0, 0}});
  TCNCurve* B = CrossnetAddCurve(Manager, "B", {{0, 1, 0}, {10, 1, 0}});
  TCNIntersectionPoints Points;
  // The points are added against their order along the curve. The sort that fails on the point of
  // B must leave them so, which is why the first is still at X = 3 afterwards.
  IsectAddOn(Points, {3, 0, 0}, A)->FBeadAddress = {0, 0.3};
  IsectAddOn(Points, {1, 0, 0}, A)->FBeadAddress = {0, 0.1};
  TCNIntersectionPoint* Other = IsectAddOn(Points, {2, 1, 0}, B);
  ExpectMessage("TCNIntersectionPoint.SortAlongCurve - All points do not belong to the same curve", [&] { Points.SortAlongCurve(); });
  EXPECT_EQ(3.0, Points[0]->X());
  // A loft curve made from the source counts as the same curve.
  A->Update();
  TCNLoftCurve Loft(*A);
  Other->FCurve = &Loft;
  Other->FBeadAddress = {0, 0.2};
  // The order comes from the bead addresses 0.1, 0.2 and 0.3. The loft's point lies off A at Y = 1
  // and still falls between the other two.
  Points.SortAlongCurve();
  EXPECT_EQ(1.0, Points[0]->X());
  EXPECT_EQ(2.0, Points[1]->X());
  EXPECT_EQ(3.0, Points[2]->X());
}

TEST(CNIntersectionTest, SortAlongCNPointsPlacesFreePointsAndTrimsTheEnds) {
  CrossnetFakeManager Manager;
  TCNCurve* C = CrossnetAddCurve(Manager, "C", {{0, 0, 0}, {1, 0, 0}});
  TCNIntersectionPoints Points;
  // The points on C are chained first, as 0, 1, 2. The free points at 0.5 and 1.5 then go into the
  // legs they lie beside, and the one at -1 lies outside the chain and is dropped, which leaves
  // five of six.
  IsectAddOn(Points, {2, 0, 0}, C);
  IsectAddOn(Points, {1.5, 0.1, 0}, nullptr);
  IsectAddOn(Points, {0, 0, 0}, C);
  IsectAddOn(Points, {-1, 0, 0}, nullptr); // beyond the chain's end
  IsectAddOn(Points, {0.5, -0.1, 0}, nullptr);
  IsectAddOn(Points, {1, 0, 0}, C);
  Points.SortAlongCNPoints();
  ASSERT_EQ(5, Points.Count());
  const double Expected[] = {0, 0.5, 1, 1.5, 2};
  const bool Up = Points[0]->X() == 0;
  for (int I = 0; I < 5; ++I) EXPECT_EQ(Expected[Up ? I : 4 - I], Points[I]->X());
  // One network point: the nearest-neighbour chain over all, nothing trimmed.
  TCNIntersectionPoints One;
  // A single network point gives no leg to place free points on, so all three are kept and chained
  // by distance. From 2, 0, 1 this puts X = 1 in the middle.
  IsectAddOn(One, {2, 0, 0}, nullptr);
  IsectAddOn(One, {0, 0, 0}, C);
  IsectAddOn(One, {1, 0, 0}, nullptr);
  One.SortAlongCNPoints();
  ASSERT_EQ(3, One.Count());
  EXPECT_EQ(1.0, One[1]->X());
}

TEST(CNIntersectionTest, ArrangementsReverseOnlyWhenTheEndsDisagree) {
  TCNIntersectionPoints Points;
  // Each call starts from the order the previous one left. Aft first finds X = 1 in front and
  // changes nothing; forward first reverses. That already puts Y = 3 in front, so starboard first
  // changes nothing, and port first reverses back to Y = 5.
  Points.Add(TMVector{1, 5, 0});
  Points.Add(TMVector{2, 3, 0});
  Points.ArrangeAftFirst();
  EXPECT_EQ(1.0, Points.First()->X());
  Points.ArrangeFwdFirst();
  EXPECT_EQ(2.0, Points.First()->X());
  Points.ArrangeStbdFirst();
  EXPECT_EQ(3.0, Points.First()->Y());
  Points.ArrangePortFirst();
  EXPECT_EQ(5.0, Points.First()->Y());
  Points.ArrangeBottomFirst(); // equal Z: the order stays
  EXPECT_EQ(5.0, Points.First()->Y());
  Points.ProjectOntoPlane({lpZ, 7});
  EXPECT_EQ(7.0, Points.Last()->Z());
}

TEST(CNIntersectionTest, ScreenSelectionKeepsTheRunBetweenMajorPointsAndBoundaries) {
  CrossnetFakeManager Manager;
  TCNCurve* Inner = CrossnetAddCurve(Manager, "Inner", {{0, 1, 0}, {10, 1, 0}});
  TCNCurve* Edge = CrossnetAddCurve(Manager, "Edge", {{0, 2, 0}, {10, 2, 0}});
  Edge->SetCurveOptions(TCNCurveOptions{coSurfaceBoundary});
  hulvane::testing::RecordingGraphics View;
  auto Chain = [&](std::initializer_list<std::pair<TCNCurve*, TCNIntersectionPointType>> APoints,
                   TCNIntersectionPoints& AList) {
    double X = 0;
    // The X of a point is its position in the chain, so the X of the first and last survivors
    // shows which run was kept.
    for (auto [Curve, Type] : APoints) IsectAddOn(AList, {X++, 1, 0}, Curve, Type);
  };
  // Nothing major and no surface: everything stays.
  TCNIntersectionPoints Plain;
  // Edge is marked as a surface boundary and stands at positions 1 and 4, around the pick at 2.
  // With no surface in the network the mark bounds nothing, so all five points stay.
  Chain({{Inner, ipPoint}, {Edge, ipPoint}, {Inner, ipPoint}, {Inner, ipPoint}, {Edge, ipPoint}}, Plain);
  Plain.ScreenSelectSegmentBetweenMajorCurves(TPoint{20, 0}, TMVector{2, 1, 0}, View);
  EXPECT_EQ(5, Plain.Count());
  // Major points bound the run.
  TCNIntersectionPoints Majors;
  // The points have no curve, so their kind alone decides. The pick at 2.9 lies between the
  // knuckle at 1 and the tangent at 4, and both bounding points belong to the run, which gives
  // four.
  Chain({{nullptr, ipPoint}, {nullptr, ipKnuckle}, {nullptr, ipPoint}, {nullptr, ipPoint}, {nullptr, ipTangent},
         {nullptr, ipPoint}},
        Majors);
  Majors.ScreenSelectSegmentBetweenMajorCurves(TPoint{30, 0}, TMVector{2.9, 1, 0}, View);
  ASSERT_EQ(4, Majors.Count());
  EXPECT_EQ(1.0, Majors.First()->X());
  EXPECT_EQ(4.0, Majors.Last()->X());
}

TEST(CNIntersectionTest, AGeneratedSurfacesBoundaryBoundsTheScreenSelection) {
  IsectSurfaceNetwork N;
  // Points along the chain on the inner middle curve and on the left side, at real bead addresses.
  const std::pair<TCNCurve*, TCNBeadAddress> Chain[] = {
      {N.Middle, N.AtY(N.Middle, 0.5)}, {N.Left, N.AtY(N.Left, 1)},      {N.Middle, N.AtY(N.Middle, 1)},
      {N.Middle, N.AtY(N.Middle, 1.5)}, {N.Left, N.AtY(N.Left, 2)},      {N.Middle, N.AtY(N.Middle, 2.5)}};
  // The positions in the chain have nothing to do with where the curves lie; the bead addresses
  // tell whether a point is on the surface's boundary. Left stands at positions 1 and 4, so the
  // pick at 3 must give the run from 1 to 4 once the surface exists.
  auto Fill = [&](TCNIntersectionPoints& AList) {
    double X = 0;
    for (auto [Curve, Address] : Chain) IsectAddOn(AList, {X++, 1, 0}, Curve)->FBeadAddress = Address;
  };
  hulvane::testing::RecordingGraphics View;
  TCNIntersectionPoints Unchanged;
  Fill(Unchanged);
  ASSERT_FALSE(N.Surface->SurfaceGenerated());
  Unchanged.ScreenSelectSegmentBetweenMajorCurves(TPoint{30, 0}, TMVector{3, 1, 0}, View);
  EXPECT_EQ(6, Unchanged.Count()) << "a surface that was never generated bounds nothing";

  N.Surface->Update();
  ASSERT_TRUE(N.Surface->SurfaceGenerated());
  ASSERT_EQ(2, N.Surface->Patches().Count());
  TCNIntersectionPoints Bounded;
  Fill(Bounded);
  Bounded.ScreenSelectSegmentBetweenMajorCurves(TPoint{30, 0}, TMVector{3, 1, 0}, View);
  ASSERT_EQ(4, Bounded.Count());
  EXPECT_EQ(1.0, Bounded.First()->X());
  EXPECT_EQ(4.0, Bounded.Last()->X());

  // The two-pick form finds the same run, generated or not.
  N.Surface->Change();
  ASSERT_FALSE(N.Surface->Updated());
  TCNIntersectionPoints Picked;
  Fill(Picked);
  // The picks fall between chain points, at 2.4 and 3.2. The run grows outwards from them to the
  // boundary points at 1 and 4.
  Picked.ScreenSelectSegmentBetweenMajorCurves(TMVector{2.4, 1, 0}, TMVector{3.2, 1, 0});
  ASSERT_EQ(4, Picked.Count());
  EXPECT_EQ(1.0, Picked.First()->X());
  EXPECT_EQ(4.0, Picked.Last()->X());
}

TEST(CNIntersectionTest, TheSurfacesManifoldTellsWhereItsBoundaryLies) {
  IsectSurfaceNetwork N;
  N.Surface->Update();
  ASSERT_TRUE(N.Surface->SurfaceGenerated());
  // The bottom curve beyond X = 4 was trimmed: no edge of the surface lies there, so a point on
  // it is not on the boundary although the same curve bounds the surface further aft.
  const std::pair<TCNCurve*, TCNBeadAddress> Chain[] = {
      {N.Bottom, N.AtX(N.Bottom, 3)},   {N.Middle, N.AtY(N.Middle, 0.5)}, {N.Bottom, N.AtX(N.Bottom, 5)},
      {N.Middle, N.AtY(N.Middle, 1)},   {N.Middle, N.AtY(N.Middle, 1.5)}, {N.Bottom, N.AtX(N.Bottom, 1)},
      {N.Middle, N.AtY(N.Middle, 2.5)}};
  TCNIntersectionPoints Points;
  double X = 0;
  for (auto [Curve, Address] : Chain) IsectAddOn(Points, {X++, 1, 0}, Curve)->FBeadAddress = Address;
  hulvane::testing::RecordingGraphics View;
  // Bottom stands at positions 0, 2 and 5, with the pick at 3. Position 2 has the address at X =
  // 5, on the trimmed piece, so the run passes through it and starts at 0. Going by the curve
  // alone, it would start at 2 and hold four points instead of six.
  Points.ScreenSelectSegmentBetweenMajorCurves(TPoint{30, 0}, TMVector{3, 1, 0}, View);
  ASSERT_EQ(6, Points.Count());
  EXPECT_EQ(0.0, Points.First()->X());
  EXPECT_EQ(5.0, Points.Last()->X());

  // A curve marked as a surface boundary bounds the run wherever it lies.
  N.Left->SetCurveOptions(TCNCurveOptions{coSurfaceBoundary});
  TCNIntersectionPoints Marked;
  X = 0;
  for (auto [Curve, Address] : Chain) IsectAddOn(Marked, {X++, 1, 0}, Curve)->FBeadAddress = Address;
  // Position 2 now refers to Left but keeps the address taken from Bottom. It bounds the run
  // through the curve's mark, so the run shrinks to positions 2 to 5.
  Marked[2]->FCurve = N.Left;
  Marked.ScreenSelectSegmentBetweenMajorCurves(TPoint{30, 0}, TMVector{3, 1, 0}, View);
  ASSERT_EQ(4, Marked.Count());
  EXPECT_EQ(2.0, Marked.First()->X());
  EXPECT_EQ(5.0, Marked.Last()->X());
}

TEST(CNIntersectionTest, AssociatedAndCommonSurfacesComeFromTheDependencyGraph) {
  CrossnetFakeManager Manager;
  TCNCurve* A = CrossnetAddCurve(Manager, "A", {{0, 0, 0}, {1, 0, 0}});
  TCNCurve* B = CrossnetAddCurve(Manager, "B", {{0, 1, 0}, {1, 1, 0}});
  TCNCurve* Lone = CrossnetAddCurve(Manager, "Lone", {{0, 2, 0}, {1, 2, 0}});
  auto* S1 = Manager.Add<TCNSurface>("S1");
  auto* S2 = Manager.Add<TCNSurface>("S2");
  auto* T = Manager.Add<IsectTestSurfaceTopology>("T");
  S1->Curves().Add(A);
  S1->Curves().Add(B);
  S2->Curves().Add(B);
  T->Curves().Add(B);
  // A curve that depends on B is not a surface.
  TCNCurve* OnB = CrossnetAddCurve(Manager, "OnB", {{0, 5, 0}});
  IsectSurfaceNetwork::Bead(*OnB, 0, *B, {0.5, 1, 0});
  TCNIntersectionPoints Points;
  IsectAddOn(Points, {0, 0, 0}, A);
  IsectAddOn(Points, {0, 2, 0}, Lone);
  IsectAddOn(Points, {0, 1, 0}, B);
  IsectAddOn(Points, {0, 3, 0}, nullptr);
  // The list starts with an unrelated node to show that extraction replaces the contents. A gives
  // S1, then B adds S2 and T, and S1 is not listed twice although both curves belong to it.
  TCNNodeList Nodes{Lone};
  Points.ExtractAssociatedSurfaces(Nodes);
  EXPECT_EQ((std::vector<TCNNode*>{S1, S2, T}), Nodes.Items());
  // A has S1 alone and B has all three, so S1 is what they share. Lone and the free point belong
  // to no surface and are passed over; if they counted, the common set would be empty.
  Points.ExtractCommonSurfaces(Nodes);
  EXPECT_EQ((std::vector<TCNNode*>{S1}), Nodes.Items());
  // Starting from B the common set keeps B's order.
  TCNIntersectionPoints FromB;
  IsectAddOn(FromB, {0, 1, 0}, B);
  IsectAddOn(FromB, {0, 2, 0}, Lone);
  FromB.ExtractCommonSurfaces(Nodes);
  EXPECT_EQ((std::vector<TCNNode*>{S1, S2, T}), Nodes.Items());
  EXPECT_TRUE(IsCNSurfaceTopologyNode(S1));
  EXPECT_TRUE(IsCNSurfaceNode(S1));
  EXPECT_TRUE(IsCNSurfaceTopologyNode(T));
  EXPECT_FALSE(IsCNSurfaceNode(T));
  EXPECT_FALSE(IsCNSurfaceTopologyNode(A));
  EXPECT_FALSE(IsCNSurfaceNode(nullptr));
}

TEST(CNIntersectionTest, ClosestApproachesAddThePointsWhereACurvePassesTheChain) {
  CrossnetFakeManager Manager;
  // The chain runs along Y at X = 5; the curve passes it at height 0.001 along X.
  TCNCurve* Passing = CrossnetAddCurve(Manager, "P", {{0, 1.5, 0.001}, {10, 1.5, 0.001}});
  TCNCurve* Far = CrossnetAddCurve(Manager, "F", {{0, 1.5, 3}, {10, 1.5, 3}});
  Passing->Update();
  Far->Update();
  TCNIntersectionPoints Points;
  Points.Add(TMVector{5, 0, 0});
  Points.Add(TMVector{5, 3, 0});
  TCNNodeList Curves{Passing, Far};
  // Passing comes within 0.001 of the chain at (5, 1.5), inside the limit of 0.01, while Far stays
  // 3 away. The new point is appended and not sorted in, and with the last argument false the free
  // ends are kept.
  Points.AddClosestApproaches(Curves, 0.01, false);
  ASSERT_EQ(3, Points.Count());
  const TCNIntersectionPoint& Approach = *Points.Last();
  EXPECT_EQ(Passing, Approach.FCurve);
  EXPECT_NEAR(5, Approach.X(), 1e-6);
  EXPECT_NEAR(1.5, Approach.Y(), 1e-6);
}

TEST(CNIntersectionTest, ClosestApproachesBeyondTheNetworkEndsAreRemoved) {
  CrossnetFakeManager Manager;
  TCNCurve* Low = CrossnetAddCurve(Manager, "Low", {{0, 1.5, 0.001}, {10, 1.5, 0.001}});
  TCNCurve* High = CrossnetAddCurve(Manager, "High", {{0, 2.9, -0.001}, {10, 2.9, -0.001}});
  TCNIntersectionPoints Points;
  Points.Add(TMVector{5, 0, 0});
  Points.Add(TMVector{5, 3, 0});
  TCNNodeList Curves{Low, High};
  // With the last argument true, the free points at Y 0 and 3 lie outside the approaches at 1.5
  // and 2.9 and are removed. Either approach may come first, so the spacing of 1.4 is checked
  // without its sign.
  Points.AddClosestApproaches(Curves, 0.01, true);
  ASSERT_EQ(2, Points.Count());
  EXPECT_TRUE(Points.First()->IsCNCurve());
  EXPECT_TRUE(Points.Last()->IsCNCurve());
  EXPECT_NEAR(1.4, std::fabs(Points.First()->Y() - Points.Last()->Y()), 1e-6);
}

TEST(CNIntersectionTest, PointCloudTextAndDrawing) {
  TCNIntersectionPoints Points;
  Points.Add(TMVector{1, -2.5, 1234.5678});
  // The vector is given with length 2 on purpose. Tangent returns it at unit length, whereas
  // TangentIn returns it reversed and still at length 2, so callers that need a unit vector cannot
  // take TangentIn as it is.
  Points.Add(TMVector{0, 0, 0})->SetTangent({0, 0, 2});
  Points.Last()->FFormTopology.Include(tiStem);
  std::ostringstream Text;
  Points.WriteDataToFile(Text);
  EXPECT_EQ("[TPointCloud]\nNumPoints=2\n     1.000     -2.500   1234.568\n     0.000      0.000      0.000\n",
            Text.str());
  ExpectVector({0, 0, 1}, Points.Last()->Tangent());
  ExpectVector({0, 0, -2}, Points.Last()->TangentIn());
  hulvane::testing::RecordingGraphics View;
  // There is a handle for each of the two points, but one vector and one text, because just the
  // second point has a tangent and a topology identifier. DrawLine adds a single strip through the
  // list.
  Points.Draw(View, eiCross);
  Points.DrawLine(View);
  EXPECT_EQ(2, View.Count(hulvane::testing::RecordingGraphics::kHandle));
  EXPECT_EQ(1, View.Count(hulvane::testing::RecordingGraphics::kVector));
  EXPECT_EQ(1, View.Count(hulvane::testing::RecordingGraphics::kText));
  EXPECT_EQ(1, View.Count(hulvane::testing::RecordingGraphics::kStrip));
  // An empty list has no polyline and returns null, so callers must check before using the result.
  EXPECT_EQ(nullptr, TCNIntersectionPoints().Polyline());
  EXPECT_EQ(2, Points.Polyline()->Count());
}

} // namespace
