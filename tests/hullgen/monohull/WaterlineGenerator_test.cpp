#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetBSpline.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/surface/CNIntersection.h"
#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "hullgen/monohull/CurveManifold.h"
#include "hullgen/monohull/MonohullTopology.h"
#include "hullgen/monohull/ShipNetworkFixture.h"
#include "hullgen/monohull/WaterlineGenerator.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineClosestPoint.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using hulvane::testing::ShipNetwork;
using hulvane::vecmath::Vec;

// Edges and fins of the network classes, as the generator's manifold makes them.
struct WlgManifold : TManifold {
  WlgManifold() {
    SetEdgeFactory([](TManifold* M) -> std::unique_ptr<TEdge> { return std::make_unique<TCNEdge>(M); });
    SetFinFactory([](TManifold* M, TEdge* E) -> std::unique_ptr<TFin> { return std::make_unique<TCNFin>(M, E); });
  }
};

// The ship, its topology and the manifold of its topology curves.
struct WlgShip {
  ShipNetwork Ship;
  TCNMonohullTopology Topology{&Ship.Nodes};
  WlgManifold Manifold;
  WlgShip() { EXPECT_TRUE(BuildCurveManifold(Topology.TopologyCurves(), Manifold)); }
};

TCNIntersectionPoint* WlgAddPoint(TCNIntersectionPoints& APoints, const TMVector& P,
                                  std::initializer_list<TCNFormTopologyIdent> AIdents) {
  TCNIntersectionPoint* Point = APoints.Add(P);
  for (TCNFormTopologyIdent I : AIdents) Point->FFormTopology.Include(I);
  return Point;
}

TEST(WaterlineGeneratorTest, PicksTheFourPointsByTheirIdents) {
  // With a parallel middle body from X = 40 to 50.
  TCNIntersectionPoints Points;
  TCNIntersectionPoint* Transom = WlgAddPoint(Points, {5, 1, 2}, {tiTransom});
  WlgAddPoint(Points, {30, 4, 2}, {tiStern}); // a stern crossing loses against any transom crossing
  TCNIntersectionPoint* FosAft = WlgAddPoint(Points, {33, 5, 2}, {tiFlatOfSide, tiFlatOfSideAft});
  WlgAddPoint(Points, {31, 5, 2}, {tiFlatOfSide, tiFlatOfSideAft});
  WlgAddPoint(Points, {40, 5, 2}, {tiMidshipSectionAft});
  WlgAddPoint(Points, {50, 5, 2}, {tiMidshipSectionForward});
  WlgAddPoint(Points, {58, 5, 2}, {tiFlatOfSide, tiFlatOfSideForward});
  TCNIntersectionPoint* FosFwd = WlgAddPoint(Points, {56, 5, 2}, {tiFlatOfSide, tiFlatOfSideForward});
  WlgAddPoint(Points, {45, 0, 2}, {tiStem}); // aft of the middle body's forward end
  TCNIntersectionPoint* Bow = WlgAddPoint(Points, {80, 0, 2}, {tiStem, tiCentreline});
  WlgAddPoint(Points, {85, 0, 2}, {tiStem});
  const TCNWaterlinePoints R = PickWaterlinePoints(Points, 50, 40, true);
  EXPECT_EQ(Bow, R.Bow);
  EXPECT_EQ(FosFwd, R.PMBForward);
  EXPECT_EQ(FosAft, R.PMBAft);
  EXPECT_EQ(Transom, R.Stern);
}

TEST(WaterlineGeneratorTest, OfTwoTransomPointsTheSternPointIsTheWiderWhateverItsX) {
  for (bool WiderFirst : {true, false}) {
    TCNIntersectionPoints Points;
    TCNIntersectionPoint* Wide = nullptr;
    if (WiderFirst) Wide = WlgAddPoint(Points, {4, 3, 2}, {tiTransom});
    WlgAddPoint(Points, {6, 1, 2}, {tiTransom});
    if (!WiderFirst) Wide = WlgAddPoint(Points, {4, 3, 2}, {tiTransom});
    EXPECT_EQ(Wide, PickWaterlinePoints(Points, 50, 40, true).Stern) << WiderFirst;
  }
  // Without transom crossings the stern crossing nearest the middle body.
  TCNIntersectionPoints Points;
  WlgAddPoint(Points, {10, 0, 2}, {tiStern});
  TCNIntersectionPoint* Nearest = WlgAddPoint(Points, {12, 0, 2}, {tiStern});
  WlgAddPoint(Points, {41, 0, 2}, {tiStern}); // within the middle body
  EXPECT_EQ(Nearest, PickWaterlinePoints(Points, 50, 40, true).Stern);
}

TEST(WaterlineGeneratorTest, WithoutFlatOfSideNorMiddleBodyTheMidshipCrossingsAreUsed) {
  TCNIntersectionPoints Points;
  TCNIntersectionPoint* Aft = WlgAddPoint(Points, {45.2, 4.9, 2}, {tiMidshipSection});
  TCNIntersectionPoint* Fwd = WlgAddPoint(Points, {44.8, 5, 2}, {tiMidshipSection});
  WlgAddPoint(Points, {45, 5, 2}, {tiMidshipSection});
  WlgAddPoint(Points, {45, 5, 2}, {tiMidshipSectionForward, tiMidshipSectionAft}); // not asked without body
  const TCNWaterlinePoints R = PickWaterlinePoints(Points, 45, 45, false);
  EXPECT_EQ(Fwd, R.PMBForward);
  EXPECT_EQ(Aft, R.PMBAft);
  EXPECT_EQ(nullptr, R.Bow);
  EXPECT_EQ(nullptr, R.Stern);
}

TEST(WaterlineGeneratorTest, FindsTheFourWaterlinePointsOfTheShip) {
  WlgShip S;
  TCNWaterlineGenerator Generator;
  ASSERT_TRUE(Generator.GenerateConnections(2.5, S.Manifold, S.Topology, nullptr));
  // The bow on the stem, the middle-body points on the two midship sections, the stern on the
  // transom, all at the draught.
  EXPECT_NEAR(2.5, Generator.Fwd().Z, 1e-6);
  EXPECT_GT(Generator.Fwd().X, 80);
  EXPECT_NEAR(0, Generator.Fwd().Y, 1e-9);
  EXPECT_TRUE(Generator.FwdPoint()->FFormTopology.Contains(tiStem));
  EXPECT_NEAR(50, Generator.PMBFwd().X, 1e-6);
  EXPECT_NEAR(40, Generator.PMBAft().X, 1e-6);
  EXPECT_GT(Generator.PMBFwd().Y, 4.5);
  EXPECT_TRUE(Generator.AftPoint()->FFormTopology.Contains(tiTransom));
  EXPECT_LT(Generator.Aft().X, 6);
  // Every draught between keel and deck finds all four, the middle-body points on the midship
  // sections (at draught 2 where the flat of side ends on them).
  for (double Draught : {0.5, 2.0, 4.0, 5.5}) {
    TCNWaterlineGenerator At;
    EXPECT_TRUE(At.GenerateConnections(Draught, S.Manifold, S.Topology, nullptr)) << Draught;
    EXPECT_NEAR(50, At.PMBFwd().X, 1e-6) << Draught;
    EXPECT_NEAR(40, At.PMBAft().X, 1e-6) << Draught;
    EXPECT_NEAR(Draught, At.Fwd().Z, 1e-6) << Draught;
  }
  // Above the deck nothing is found and the positions stay zero.
  TCNWaterlineGenerator Dry;
  EXPECT_FALSE(Dry.GenerateConnections(7, S.Manifold, S.Topology, nullptr));
  ExpectVector({0, 0, 0}, Dry.Fwd(), 0);
  ExpectVector({0, 0, 0}, Dry.Aft(), 0);
}

TEST(WaterlineGeneratorTest, AShipWithoutMiddleBodyTakesBothMiddlePointsOnItsMidshipSection) {
  ShipNetwork Ship(false, hulvane::testing::ShipPlainStem(45));
  TCNMonohullTopology Topology(&Ship.Nodes);
  ASSERT_FALSE(Topology.HasParallelMiddleBody());
  WlgManifold M;
  ASSERT_TRUE(BuildCurveManifold(Topology.TopologyCurves(), M));
  TCNWaterlineGenerator Generator;
  ASSERT_TRUE(Generator.GenerateConnections(2.5, M, Topology, nullptr));
  EXPECT_NEAR(45, Generator.PMBFwd().X, 1e-6);
  EXPECT_NEAR(45, Generator.PMBAft().X, 1e-6);
  EXPECT_TRUE(Generator.PMBFwdPoint()->FFormTopology.Contains(tiMidshipSection));
  Generator.Generate(2.5, M, Topology);
  EXPECT_NE(nullptr, Generator.BowEdge());
  EXPECT_NE(nullptr, Generator.SternEdge());
}

TEST(WaterlineGeneratorTest, CreateEdgesSplitsTheFacesByProvisionalStraightWaterlines) {
  WlgShip S;
  TCNWaterlineGenerator Generator;
  ASSERT_TRUE(Generator.GenerateConnections(2.5, S.Manifold, S.Topology, nullptr));
  const int Vertices = S.Manifold.Vertices().Count(), Edges = S.Manifold.Edges().Count();
  EXPECT_FALSE(Generator.CreateEdges(S.Manifold));
  ASSERT_NE(nullptr, Generator.BowEdge());
  ASSERT_NE(nullptr, Generator.SternEdge());
  // Four points subdivide four edges; two new edges split two faces.
  EXPECT_EQ(Vertices + 4, S.Manifold.Vertices().Count());
  EXPECT_EQ(Edges + 6, S.Manifold.Edges().Count());
  // The bow edge runs from the middle body to the bow; the stern edge from the stern to it.
  ExpectVector(Generator.PMBFwd(), Generator.BowEdge()->Fin1()->Position(), 1e-3);
  ExpectVector(Generator.Fwd(), Generator.BowEdge()->Fin2()->Position(), 1e-3);
  ExpectVector(Generator.Aft(), Generator.SternEdge()->Fin1()->Position(), 1e-3);
  ExpectVector(Generator.PMBAft(), Generator.SternEdge()->Fin2()->Position(), 1e-3);
  // Eight control points evenly spaced on the line, copied into the edge.
  for (auto [Curve, From, To] : {std::tuple{Generator.BowCurve(), Generator.PMBFwd(), Generator.Fwd()},
                                 std::tuple{Generator.SternCurve(), Generator.Aft(), Generator.PMBAft()}}) {
    ASSERT_NE(nullptr, Curve);
    ASSERT_EQ(8, Curve->Count());
    EXPECT_EQ(4, Curve->Order());
    for (int I = 0; I < 8; ++I) {
      const TRPoint* P = Curve->GetPoint(I);
      const double F = I / 7.0;
      ExpectVector({From.X + F * (To.X - From.X), From.Y + F * (To.Y - From.Y), From.Z + F * (To.Z - From.Z)},
                   TMVector{P->X, P->Y, P->Z}, 1e-9);
    }
  }
  EXPECT_EQ(8, static_cast<TCNEdge*>(Generator.BowEdge())->Position().Count());
  // A second call makes nothing new.
  Generator.CreateEdges(S.Manifold);
  EXPECT_EQ(Edges + 6, S.Manifold.Edges().Count());
}

TEST(WaterlineGeneratorTest, ABowPointAtAVertexUsesItWithoutSubdividing) {
  WlgShip S;
  TCNWaterlineGenerator Generator;
  ASSERT_TRUE(Generator.GenerateConnections(2.5, S.Manifold, S.Topology, nullptr));
  // A vertex 0.002 forward of the bow point.
  auto* StemEdge = static_cast<TCNEdge*>(Generator.FwdPoint()->FEdge);
  TVertex* Near = StemEdge->SubDivide(Generator.Fwd()).NewVertex;
  ASSERT_NE(nullptr, Near);
  ASSERT_LT(std::fabs(Near->Position().X - Generator.Fwd().X), 0.005);
  ASSERT_LT(std::fabs(Near->Position().Z - Generator.Fwd().Z), 0.005);
  const int Vertices = S.Manifold.Vertices().Count();
  Generator.CreateEdges(S.Manifold);
  ASSERT_NE(nullptr, Generator.BowEdge());
  EXPECT_EQ(Vertices + 3, S.Manifold.Vertices().Count());
  EXPECT_EQ(Near, Generator.BowEdge()->Fin2()->Vertex());
}

TEST(WaterlineGeneratorTest, TwoWaterlineVerticesMustShareExactlyOneFace) {
  // A second waterline 0.001 above the first meets its vertices: both faces beside the first
  // waterline edges hold both vertices.
  WlgShip S;
  TCNWaterlineGenerator First;
  ASSERT_TRUE(First.GenerateConnections(2.5, S.Manifold, S.Topology, nullptr));
  First.CreateEdges(S.Manifold);
  ASSERT_NE(nullptr, First.BowEdge());
  TCNWaterlineGenerator Second;
  ASSERT_TRUE(Second.GenerateConnections(2.5005, S.Manifold, S.Topology, nullptr));
  ExpectMessage("TCNWaterlineGenerator.CreateEdges - Common face for bow waterline subdivision not found, more than one "
      "common face", [&] { Second.CreateEdges(S.Manifold); });
  // The stern likewise, once the bow edge stands.
  TCNWaterlineGenerator Third;
  ASSERT_TRUE(Third.GenerateConnections(2.5005, S.Manifold, S.Topology, nullptr));
  Third.FwdPoint()->FEdge = nullptr; // no bow edge is attempted
  ExpectMessage("TCNWaterlineGenerator.CreateEdges - Common face for stern waterline subdivision not found, more than one "
      "common face", [&] { Third.CreateEdges(S.Manifold); });
}

TEST(WaterlineGeneratorTest, TwoWaterlineVerticesWithoutACommonFaceRaise) {
  for (bool Bow : {true, false}) {
    WlgShip S;
    TCNWaterlineGenerator Generator;
    ASSERT_TRUE(Generator.GenerateConnections(2.5, S.Manifold, S.Topology, nullptr));
    // The middle-body point moved onto a loose edge, standing on its first vertex.
    TVertex* A = S.Manifold.AddVertex(100, 100, 100);
    TVertex* B = S.Manifold.AddVertex(101, 100, 100);
    TEdge* Loose = S.Manifold.AddEdge(A, B);
    TCNIntersectionPoint* Middle = Bow ? Generator.PMBFwdPoint() : Generator.PMBAftPoint();
    Middle->FEdge = Loose;
    Middle->FPosition = A->Position();
    // The end point stands on a vertex of its own edge.
    TCNIntersectionPoint* End = Bow ? Generator.FwdPoint() : Generator.AftPoint();
    End->FPosition = End->FEdge->Fin1()->Position();
    if (!Bow) Generator.FwdPoint()->FEdge = nullptr;
    const std::string Which = Bow ? "bow" : "stern";
    ExpectMessage("TCNWaterlineGenerator.CreateEdges - Common face for " + Which +
                           " waterline subdivision not found, no common face found", [&] { Generator.CreateEdges(S.Manifold); });
  }
}

TEST(WaterlineGeneratorTest, GenerateFitsTheBowAndSternCurvesIntoTheirEdges) {
  WlgShip S;
  TCNWaterlineGenerator Generator;
  ASSERT_TRUE(Generator.GenerateConnections(2.5, S.Manifold, S.Topology, nullptr));
  EXPECT_FALSE(Generator.Generate(2.5, S.Manifold, S.Topology));
  ASSERT_NE(nullptr, Generator.BowEdge());
  TBSpline* Bow = Generator.BowCurve();
  ASSERT_NE(nullptr, Bow);
  EXPECT_EQ(8, Bow->Count());
  ExpectVector(Generator.PMBFwd(), Vec(*Bow->GetPoint(0)), 1e-6);
  ExpectVector(Generator.Fwd(), Vec(*Bow->GetPoint(7)), 1e-6);
  // It leaves the middle body along +X, in the waterplane.
  const TRPoint* P1 = Bow->GetPoint(1);
  EXPECT_NEAR(Generator.PMBFwd().Y, P1->Y, 1e-6);
  EXPECT_GT(P1->X, Generator.PMBFwd().X);
  for (int I = 0; I < 8; ++I) EXPECT_NEAR(2.5, Bow->GetPoint(I)->Z, 1e-9);
  TBSpline* Stern = Generator.SternCurve();
  ASSERT_NE(nullptr, Stern);
  const TRPoint* S6 = Stern->GetPoint(6);
  EXPECT_NEAR(Generator.PMBAft().Y, S6->Y, 1e-6);
  EXPECT_LT(S6->X, Generator.PMBAft().X);
  ExpectVector(Vec(*Bow->GetPoint(3)), static_cast<TCNEdge*>(Generator.BowEdge())->Position().GetPoint(3), 1e-12);
  // Both curves are drawn.
  hulvane::testing::RecordingGraphics View;
  Generator.Draw(View);
  EXPECT_EQ(2u, View.Items.size());
  hulvane::testing::RecordingGraphics Nothing;
  TCNWaterlineGenerator Empty;
  Empty.Draw(Nothing);
  EXPECT_TRUE(Nothing.Items.empty());
}

TEST(WaterlineGeneratorTest, ABowThroughPointIsMet) {
  WlgShip S;
  TCNWaterlineGenerator Generator;
  ASSERT_TRUE(Generator.GenerateConnections(2.5, S.Manifold, S.Topology, nullptr));
  const TMVector Through{70, 4, 2.5};
  Generator.SetBowPoint(Through);
  Generator.Generate(2.5, S.Manifold, S.Topology);
  ASSERT_NE(nullptr, Generator.BowCurve());
  EXPECT_LT(vecmath::Len(vecmath::Sub(BSplineClosestPoint(*Generator.BowCurve(), Through), Through)), 1e-3);
}

} // namespace
