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
#include "foundation/Exception.h"
#include "foundation/ProcessTiming.h"
#include "foundation/TestSupport.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddCurve;
using hulvane::testing::CrossnetFakeManager;

// Stand-ins for the surface node classes, recognised by their class names only.
class IsectTestSurfaceTopology : public TCNNode {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNSurfaceTopology", &TCNNode::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  IsectTestSurfaceTopology() : Curves(this) {}
  ~IsectTestSurfaceTopology() override { Curves.Clear(); }
  TCNNodeReferences Curves;
};

class IsectTestSurface : public IsectTestSurfaceTopology {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNSurface", &IsectTestSurfaceTopology::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Restores the surface access of the unit when a test has set its own.
struct IsectAccessGuard {
  ~IsectAccessGuard() { SetCNSurfaceTopologyAccess({}); }
};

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
  TCNInterpolateConstraint::Class().AddConstraint(*Curve, 1, true);
  Curve->Update();
  TCNIntersectionPoints Points;
  Points.Intersect(Curve, TMPlane{{1, 0, 0}, 5}, nullptr);
  ASSERT_GE(Points.Count(), 1);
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
  Points.Intersect(Line, TMPlane{{1, 0, 0}, 3}, esFwd, 5);
  Points.Intersect(Line, TMPlane{{1, 0, 0}, 3}, esAft, -1);
  EXPECT_EQ(1, Points.Count());
}

TEST(CNIntersectionTest, ACurveHeldInAPlaneParallelToTheCutGivesNothing) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "W", {{0, 0, 1}, {5, 2, 1}, {10, 0, 1}});
  TCNPlaneConstraint::AddConstraint(*Curve);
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
  TCNIntersectionPoints Broken;
  Broken.Add(TMVector{0, 0, 0});
  Broken.Add(TMVector{NAN, 0, 0});
  Broken.Add(TMVector{1, 0, 0});
  ExpectMessage("TCNIntersectionPoints.ListSortNearest - No nearest sort point selected", [&] { Broken.SortNearest(); });
  EXPECT_EQ(3, Broken.Count());
}

// An edge along X from 0 to 10 whose fins carry constant cross tangents.
struct IsectEdgeManifold : TManifold {
  IsectEdgeManifold() {
    SetEdgeFactory([](TManifold* M) -> std::unique_ptr<TEdge> { return std::make_unique<TCNEdge>(M); });
    SetFinFactory([](TManifold* M, TEdge* E) -> std::unique_ptr<TFin> { return std::make_unique<TCNFin>(M, E); });
  }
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
  TCNEdge* Smooth = Manifold.MakeEdge({0, 1, 0}, {0, -1, 0});
  TCNEdge* Folded = Manifold.MakeEdge({0, 1, 0}, {0, 0, 1});
  TProcessTiming Timing;
  TCNIntersectionPoints Points;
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
  Points.SortAlongCurve();
  EXPECT_EQ(1.0, Points[0]->X());
  EXPECT_EQ(2.0, Points[1]->X());
  EXPECT_EQ(3.0, Points[2]->X());
}

TEST(CNIntersectionTest, SortAlongCNPointsPlacesFreePointsAndTrimsTheEnds) {
  CrossnetFakeManager Manager;
  TCNCurve* C = CrossnetAddCurve(Manager, "C", {{0, 0, 0}, {1, 0, 0}});
  TCNIntersectionPoints Points;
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
  IsectAddOn(One, {2, 0, 0}, nullptr);
  IsectAddOn(One, {0, 0, 0}, C);
  IsectAddOn(One, {1, 0, 0}, nullptr);
  One.SortAlongCNPoints();
  ASSERT_EQ(3, One.Count());
  EXPECT_EQ(1.0, One[1]->X());
}

TEST(CNIntersectionTest, ArrangementsReverseOnlyWhenTheEndsDisagree) {
  TCNIntersectionPoints Points;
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
  IsectAccessGuard Guard;
  CrossnetFakeManager Manager;
  TCNCurve* Inner = CrossnetAddCurve(Manager, "Inner", {{0, 1, 0}, {10, 1, 0}});
  TCNCurve* Edge = CrossnetAddCurve(Manager, "Edge", {{0, 2, 0}, {10, 2, 0}});
  Edge->SetCurveOptions(TCNCurveOptions{coSurfaceBoundary});
  hulvane::testing::RecordingGraphics View;
  auto Chain = [&](std::initializer_list<std::pair<TCNCurve*, TCNIntersectionPointType>> APoints,
                   TCNIntersectionPoints& AList) {
    double X = 0;
    for (auto [Curve, Type] : APoints) IsectAddOn(AList, {X++, 1, 0}, Curve, Type);
  };
  // Nothing major and no surface: everything stays.
  TCNIntersectionPoints Plain;
  Chain({{Inner, ipPoint}, {Edge, ipPoint}, {Inner, ipPoint}, {Inner, ipPoint}, {Edge, ipPoint}}, Plain);
  Plain.ScreenSelectSegmentBetweenMajorCurves(TPoint{20, 0}, TMVector{2, 1, 0}, View);
  EXPECT_EQ(5, Plain.Count());
  // Major points bound the run.
  TCNIntersectionPoints Majors;
  Chain({{nullptr, ipPoint}, {nullptr, ipKnuckle}, {nullptr, ipPoint}, {nullptr, ipPoint}, {nullptr, ipTangent},
         {nullptr, ipPoint}},
        Majors);
  Majors.ScreenSelectSegmentBetweenMajorCurves(TPoint{30, 0}, TMVector{2.9, 1, 0}, View);
  ASSERT_EQ(4, Majors.Count());
  EXPECT_EQ(1.0, Majors.First()->X());
  EXPECT_EQ(4.0, Majors.Last()->X());

  // A generated surface over the curves: its boundary curves bound the run.
  auto* Surface = Manager.Add<IsectTestSurface>("S");
  Surface->Curves.Add(Inner);
  Surface->Curves.Add(Edge);
  TCNIntersectionPoints Bounded;
  Chain({{Inner, ipPoint}, {Edge, ipPoint}, {Inner, ipPoint}, {Inner, ipPoint}, {Edge, ipPoint}, {Inner, ipPoint}},
        Bounded);
  TCNIntersectionPoints Unchanged;
  Unchanged.Assign(Bounded);
  Unchanged.ScreenSelectSegmentBetweenMajorCurves(TPoint{30, 0}, TMVector{3, 1, 0}, View);
  EXPECT_EQ(6, Unchanged.Count()) << "a surface that was never generated bounds nothing";
  SetCNSurfaceTopologyAccess({nullptr, [&](TCNNode* S) { return S == Surface; }});
  Bounded.ScreenSelectSegmentBetweenMajorCurves(TPoint{30, 0}, TMVector{3, 1, 0}, View);
  ASSERT_EQ(4, Bounded.Count());
  EXPECT_EQ(1.0, Bounded.First()->X());
  EXPECT_EQ(4.0, Bounded.Last()->X());
  // The two-pick form finds the same run, generated or not.
  SetCNSurfaceTopologyAccess({});
  TCNIntersectionPoints Picked;
  Chain({{Inner, ipPoint}, {Edge, ipPoint}, {Inner, ipPoint}, {Inner, ipPoint}, {Edge, ipPoint}, {Inner, ipPoint}},
        Picked);
  Picked.ScreenSelectSegmentBetweenMajorCurves(TMVector{2.4, 1, 0}, TMVector{3.2, 1, 0});
  ASSERT_EQ(4, Picked.Count());
  EXPECT_EQ(1.0, Picked.First()->X());
  EXPECT_EQ(4.0, Picked.Last()->X());
}

TEST(CNIntersectionTest, TheSurfacesManifoldTellsWhereItsBoundaryLies) {
  IsectAccessGuard Guard;
  CrossnetFakeManager Manager;
  TCNCurve* Rim = CrossnetAddCurve(Manager, "Rim", {{0, 1, 0}, {10, 1, 0}});
  TCNCurve* Other = CrossnetAddCurve(Manager, "Other", {{0, 3, 0}, {10, 3, 0}});
  auto* Surface = Manager.Add<IsectTestSurface>("S");
  Surface->Curves.Add(Rim);
  Surface->Curves.Add(Other);
  // A triangle and its boundary face: the edge on the rim curve has the boundary on one side.
  IsectEdgeManifold Manifold;
  TVertex* V0 = Manifold.AddVertex(0, 0, 0);
  TVertex* V1 = Manifold.AddVertex(10, 0, 0);
  TVertex* V2 = Manifold.AddVertex(5, 5, 0);
  auto* RimEdge = static_cast<TCNEdge*>(Manifold.AddEdge(V0, V1));
  Manifold.AddEdge(V1, V2);
  Manifold.AddEdge(V2, V0);
  Manifold.AddFace(std::vector<TVertex*>{V0, V1, V2});
  Manifold.AddFace(std::vector<TVertex*>{V0, V2, V1})->SetBoundary(true);
  RimEdge->SetCNCurve(Rim);
  RimEdge->SetBead1({0, 0.2});
  RimEdge->SetBead2({0, 0.8});
  ASSERT_TRUE(RimEdge->Boundary());
  SetCNSurfaceTopologyAccess({[&](TCNNode* S) { return S == Surface ? &Manifold : nullptr; },
                              [&](TCNNode* S) { return S == Surface; }});
  TCNIntersectionPoints Points;
  const std::pair<TCNCurve*, double> Chain[] = {{Other, 0.1}, {Rim, 0.9}, {Rim, 0.5}, {Other, 0.3},
                                                {Other, 0.4}, {Rim, 0.3}, {Other, 0.6}};
  double X = 0;
  for (auto [Curve, T] : Chain) IsectAddOn(Points, {X++, 1, 0}, Curve)->FBeadAddress = {0, T};
  hulvane::testing::RecordingGraphics View;
  Points.ScreenSelectSegmentBetweenMajorCurves(TPoint{30, 0}, TMVector{3, 1, 0}, View);
  // Point 1 lies on the rim curve outside the edge's bead range: not on the boundary.
  ASSERT_EQ(4, Points.Count());
  EXPECT_EQ(2.0, Points.First()->X());
  EXPECT_EQ(5.0, Points.Last()->X());
}

TEST(CNIntersectionTest, AssociatedAndCommonSurfacesComeFromTheDependencyGraph) {
  CrossnetFakeManager Manager;
  TCNCurve* A = CrossnetAddCurve(Manager, "A", {{0, 0, 0}, {1, 0, 0}});
  TCNCurve* B = CrossnetAddCurve(Manager, "B", {{0, 1, 0}, {1, 1, 0}});
  TCNCurve* Lone = CrossnetAddCurve(Manager, "Lone", {{0, 2, 0}, {1, 2, 0}});
  auto* S1 = Manager.Add<IsectTestSurface>("S1");
  auto* S2 = Manager.Add<IsectTestSurfaceTopology>("S2");
  S1->Curves.Add(A);
  S1->Curves.Add(B);
  S2->Curves.Add(B);
  TCNIntersectionPoints Points;
  IsectAddOn(Points, {0, 0, 0}, A);
  IsectAddOn(Points, {0, 2, 0}, Lone);
  IsectAddOn(Points, {0, 1, 0}, B);
  IsectAddOn(Points, {0, 3, 0}, nullptr);
  TCNNodeList Nodes{Lone};
  Points.ExtractAssociatedSurfaces(Nodes);
  EXPECT_EQ((std::vector<TCNNode*>{S1, S2}), Nodes.Items());
  Points.ExtractCommonSurfaces(Nodes);
  EXPECT_EQ((std::vector<TCNNode*>{S1}), Nodes.Items());
  EXPECT_TRUE(IsCNSurfaceTopologyNode(S1));
  EXPECT_TRUE(IsCNSurfaceNode(S1));
  EXPECT_FALSE(IsCNSurfaceNode(S2));
  EXPECT_FALSE(IsCNSurfaceTopologyNode(A));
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
  Points.AddClosestApproaches(Curves, 0.01, true);
  ASSERT_EQ(2, Points.Count());
  EXPECT_TRUE(Points.First()->IsCNCurve());
  EXPECT_TRUE(Points.Last()->IsCNCurve());
  EXPECT_NEAR(1.4, std::fabs(Points.First()->Y() - Points.Last()->Y()), 1e-6);
}

TEST(CNIntersectionTest, PointCloudTextAndDrawing) {
  TCNIntersectionPoints Points;
  Points.Add(TMVector{1, -2.5, 1234.5678});
  Points.Add(TMVector{0, 0, 0})->SetTangent({0, 0, 2});
  Points.Last()->FFormTopology.Include(tiStem);
  std::ostringstream Text;
  Points.WriteDataToFile(Text);
  EXPECT_EQ("[TPointCloud]\nNumPoints=2\n     1.000     -2.500   1234.568\n     0.000      0.000      0.000\n",
            Text.str());
  ExpectVector({0, 0, 1}, Points.Last()->Tangent());
  ExpectVector({0, 0, -2}, Points.Last()->TangentIn());
  hulvane::testing::RecordingGraphics View;
  Points.Draw(View, eiCross);
  Points.DrawLine(View);
  EXPECT_EQ(2, View.Count(hulvane::testing::RecordingGraphics::kHandle));
  EXPECT_EQ(1, View.Count(hulvane::testing::RecordingGraphics::kVector));
  EXPECT_EQ(1, View.Count(hulvane::testing::RecordingGraphics::kText));
  EXPECT_EQ(1, View.Count(hulvane::testing::RecordingGraphics::kStrip));
  EXPECT_EQ(nullptr, TCNIntersectionPoints().Polyline());
  EXPECT_EQ(2, Points.Polyline()->Count());
}

} // namespace
