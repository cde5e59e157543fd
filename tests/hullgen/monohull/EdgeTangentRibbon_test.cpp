/*
 * Checks how a ribbon of tangent vectors is collected along one edge of a ship's curve network and
 * written back to the tangent curves of the edge's two fins. The tests build a manifold from the
 * fixture's curves and take the longest edge on the deck curve. Known tangents are laid on the
 * fins first where a test depends on them, because the ribbon reads its end tangents when it is
 * constructed. More tangents then come in by parameter, position, plane or generated section, and
 * Apply refits the fin curves. A plain edge holds one vector per station, a knuckled edge a pair.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetBSpline.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/Manifold.h"
#include "foundation/TestSupport.h"
#include "foundation/VectorArithmetic.h"
#include "hullgen/monohull/CurveManifold.h"
#include "hullgen/monohull/EdgeTangentRibbon.h"
#include "hullgen/monohull/MonohullTopology.h"
#include "hullgen/monohull/ShipNetworkFixture.h"
#include "hullgen/monohull/WaterlineGenerator.h"
#include "kernel/BSpline.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using hulvane::testing::ShipNetwork;

// The factories make the manifold build network edges and fins. The static casts in EdgeOn and
// EtrCurve rely on that, so the factories have to be set before the first edge is added.
struct EtrManifold : TManifold {
  EtrManifold() {
    SetEdgeFactory([](TManifold* M) -> std::unique_ptr<TEdge> { return std::make_unique<TCNEdge>(M); });
    SetFinFactory([](TManifold* M, TEdge* E) -> std::unique_ptr<TFin> { return std::make_unique<TCNFin>(M, E); });
  }
};

// Members stand in the order they depend on each other: the topology takes the address of the
// ship's nodes, and the constructor body fills the manifold from the topology's curves. A failed
// build is recorded but does not stop the test, which is why the tests check the edge for null.
struct EtrShip {
  ShipNetwork Ship;
  TCNMonohullTopology Topology{&Ship.Nodes};
  EtrManifold Manifold;
  EtrShip() { EXPECT_TRUE(BuildCurveManifold(Topology.TopologyCurves(), Manifold)); }

  // The longest edge on the curve.
  TCNEdge* EdgeOn(TCNCurve* ACurve) {
    // Stays null when no edge lies on the curve. The strict comparison keeps the first of several
    // edges of equal length.
    TCNEdge* Best = nullptr;
    for (int I = 0; I < Manifold.Edges().Count(); ++I) {
      auto* E = static_cast<TCNEdge*>(Manifold.Edges().GetEdge(I));
      if (E->CNCurve() == ACurve && (Best == nullptr || E->Length() > Best->Length())) Best = E;
    }
    return Best;
  }
};

// The cast holds for fins made by EtrManifold's factory, not for those of a plain manifold.
TCNBSpline& EtrCurve(TFin* AFin) { return static_cast<TCNFin*>(AFin)->TangentCurve(); }

// Replaces the fin's curve with an order 2 curve through two points, so the tangent runs linearly
// from A to B and is constant when they are equal. The knots are computed last because they depend
// on the number of points.
void EtrSetLine(TFin* AFin, const TMVector& A, const TMVector& B) {
  TBSpline& C = EtrCurve(AFin).BSpline();
  C.Clear();
  C.SetOrder(2);
  C.Add(A);
  C.Add(B);
  C.CalcKnot();
}

TMVector EtrAt(TFin* AFin, double T) { return EtrCurve(AFin).Ft(T); }

TEST(EdgeTangentRibbonTest, APlainEdgeStartsWithTheEndsOfFinTwosCurveAndApplyReproducesThem) {
  EtrShip S;
  TCNEdge* Edge = S.EdgeOn(S.Ship.Deck);
  ASSERT_NE(nullptr, Edge);
  // The two ends differ, so a ribbon that swapped First and Last would be caught. Both are unit
  // vectors: 0.36 + 0.64 = 1.
  EtrSetLine(Edge->Fin2(), {0, -1, 0}, {0, -0.6, -0.8});
  TCNEdgeTangentRibbon Ribbon(Edge);
  EXPECT_FALSE(Ribbon.IsKnuckled());
  ASSERT_EQ(2, Ribbon.Count());
  // The ribbon's parameter runs from 0 to 1 whatever the range of the edge's own curve is, so 1
  // here stands for the curve's MaxT below.
  EXPECT_EQ(0, Ribbon.MinT());
  EXPECT_EQ(1, Ribbon.MaxT());
  ExpectVector({0, -1, 0}, Ribbon.First()->FTangent);
  ExpectVector({0, -0.6, -0.8}, Ribbon.Last()->FTangent);
  ExpectVector(Edge->Position().Ft(Edge->Position().MaxT()), Ribbon.Last()->Position(), 1e-9);
  Ribbon.Apply();
  for (double T : {0.0, 1.0}) {
    const TMVector Expected = T == 0 ? TMVector{0, -1, 0} : TMVector{0, -0.6, -0.8};
    ExpectVector(Expected, EtrAt(Edge->Fin2(), T), 1e-9);
    // On a plain edge the fins look away from each other, so fin 1 gets the negative of fin 2's
    // tangent, for example {0, 0.6, 0.8} at the far end.
    ExpectVector(vecmath::Mul(Expected, -1), EtrAt(Edge->Fin1(), T), 1e-9);
  }
  ASSERT_EQ(EtrCurve(Edge->Fin1()).Count(), EtrCurve(Edge->Fin2()).Count());
}

TEST(EdgeTangentRibbonTest, AnEmptyTangentCurveIsMadeFromTheNeighbours) {
  EtrShip S;
  TCNEdge* Edge = S.EdgeOn(S.Ship.Deck);
  // Guards the premise: the fixture leaves this curve empty, so whatever is found in it afterwards
  // was put there by the ribbon's constructor.
  ASSERT_EQ(0, EtrCurve(Edge->Fin2()).Count());
  TCNEdgeTangentRibbon Ribbon(Edge);
  EXPECT_GE(EtrCurve(Edge->Fin2()).Count(), 2);
  EXPECT_EQ(2, Ribbon.Count());
  // Zero tolerance, because the ribbon's first tangent has to be the curve's first point itself.
  ExpectVector(EtrCurve(Edge->Fin2()).First(), Ribbon.First()->FTangent, 0);
}

TEST(EdgeTangentRibbonTest, TangentsAreOrderedAlongTheEdgeAndAnOpposingOneIsStoredReversed) {
  EtrShip S;
  TCNEdge* Edge = S.EdgeOn(S.Ship.Deck);
  EtrSetLine(Edge->Fin2(), {0, 0, -1}, {0, 0, -1});
  TCNEdgeTangentRibbon Ribbon(Edge);
  // Added out of order on purpose, before the one at 0.25. Its dot product with the current {0, 0,
  // -1} is 0.8, so Apply keeps its sign on fin 2.
  Ribbon.Add(0.75, {0, 0.6, -0.8});
  // The dot product with {0, 0, -1} is -0.8. The ribbon still returns the vector as it was added;
  // the reversal shows in fin 2's curve after Apply.
  Ribbon.Add(0.25, {0, 0.6, 0.8}); // more than a right angle off the current tangent
  Ribbon.Add(0.25, {1, 0, 0});     // the same place again: dropped
  ASSERT_EQ(4, Ribbon.Count());
  std::vector<double> Ts;
  for (int I = 0; I < Ribbon.Count(); ++I) Ts.push_back(Ribbon.GetTangent(I)->FT);
  // Exact comparison works here because 0.25 and 0.75 have exact binary values.
  EXPECT_EQ((std::vector<double>{0, 0.25, 0.75, 1}), Ts);
  // Also shows which of the two tangents at 0.25 survived: the first one, not {1, 0, 0}.
  ExpectVector({0, 0.6, 0.8}, Ribbon.GetTangent(1)->FTangent, 0);
  EXPECT_EQ(0.6, Ribbon.GetTangent(1)->Y());
  ExpectMessage("List index out of bounds (4)", [&] { Ribbon.GetTangent(4); });
  Ribbon.Apply();
  // Uniform spacing puts the four vectors at 0, 1/3, 2/3 and 1.
  ExpectVector({0, -0.6, -0.8}, EtrAt(Edge->Fin2(), 1.0 / 3), 1e-9);
  ExpectVector({0, 0.6, -0.8}, EtrAt(Edge->Fin2(), 2.0 / 3), 1e-9);
  // Fin 1 carries the opposite of fin 2, so the reversed tangent appears here with the sign it was
  // added with.
  ExpectVector({0, 0.6, 0.8}, EtrAt(Edge->Fin1(), 1.0 / 3), 1e-9);
}

TEST(EdgeTangentRibbonTest, AddingByPositionOrPlaneMapsTheEdgeParameter) {
  EtrShip S;
  TCNEdge* Edge = S.EdgeOn(S.Ship.Deck);
  EtrSetLine(Edge->Fin2(), {0, 0, -1}, {0, 0, -1});
  TCNEdgeTangentRibbon Ribbon(Edge);
  TCNBSpline& P = Edge->Position();
  const double A = P.MinT(), B = P.MaxT();
  // A quarter of the curve's parameter range, not of its length. The ribbon has to turn the point
  // back into 0.25 whatever A and B are.
  const TMVector Quarter = P.Ft(A + 0.25 * (B - A));
  Ribbon.Add(Quarter, TMVector{0, 1, 0});
  ASSERT_EQ(3, Ribbon.Count());
  // The tolerance allows for a parameter found from a point instead of being given.
  EXPECT_NEAR(0.25, Ribbon.GetTangent(1)->FT, 1e-6);
  const TMVector ThreeQuarters = P.Ft(A + 0.75 * (B - A));
  // A plane normal to X through the point at three quarters; where it cuts the edge decides the
  // parameter.
  Ribbon.Add(TMPlane{{1, 0, 0}, ThreeQuarters.X}, TMVector{0, 1, 0});
  ASSERT_EQ(4, Ribbon.Count());
  EXPECT_NEAR(0.75, Ribbon.GetTangent(2)->FT, 1e-6);
  // A plane the edge does not cross adds nothing.
  Ribbon.Add(TMPlane{{1, 0, 0}, 1000}, TMVector{0, 1, 0});
  EXPECT_EQ(4, Ribbon.Count());
}

TEST(EdgeTangentRibbonTest, AKnuckleEdgeTakesPairsAndEachFinTheNearerTangent) {
  EtrShip S;
  TCNEdge* Edge = S.EdgeOn(S.Ship.Deck);
  // Set before the ribbon is built, so that its end stations are read as pairs from both fins.
  S.Ship.Deck->SetRibbonTangentType(rtcKnuckle);
  EtrSetLine(Edge->Fin1(), {0, 1, 0}, {0, 1, 0});
  EtrSetLine(Edge->Fin2(), {0, 0, 1}, {0, 0, 1});
  TCNEdgeTangentRibbon Ribbon(Edge);
  EXPECT_TRUE(Ribbon.IsKnuckled());
  ASSERT_EQ(2, Ribbon.Count());
  // At the ends, tangent 1 comes from fin 1 and tangent 2 from fin 2.
  ExpectVector({0, 1, 0}, Ribbon.First()->FKnuckledTangent1, 0);
  ExpectVector({0, 0, 1}, Ribbon.First()->FKnuckledTangent2, 0);
  ExpectMessage(
      "TCNEdgeTangentRibbon.Add - Attempting to add single tangent vector to knuckled edge, two tangents are "
      "required",
      [&] { Ribbon.Add(0.5, TMVector{0, 1, 0}); });
  // Tangent 1 is nearer fin 2's current tangent, tangent 2 nearer fin 1's.
  Ribbon.Add(0.5, TMVector{0, 0.1, 2}, TMVector{0, 3, 0.1});
  ASSERT_EQ(3, Ribbon.Count());
  Ribbon.Apply();
  // The middle one of three evenly spaced stations lies at 0.5, so the curve passes through the
  // added vector there.
  ExpectVector({0, 3, 0.1}, EtrAt(Edge->Fin1(), 0.5), 1e-9);
  ExpectVector({0, 0.1, 2}, EtrAt(Edge->Fin2(), 0.5), 1e-9);
  ExpectVector({0, 1, 0}, EtrAt(Edge->Fin1(), 0), 1e-9);
  ExpectVector({0, 0, 1}, EtrAt(Edge->Fin2(), 1), 1e-9);
  // Drawing shows both tangents of every pair at the point of the edge.
  hulvane::testing::RecordingGraphics View;
  Ribbon.Draw(View);
  // Three stations with two vectors each. Items 2 and 3 belong to the middle pair, which is drawn
  // in the order it was added although Apply crossed it over.
  ASSERT_EQ(6, View.Count(hulvane::testing::RecordingGraphics::kVector));
  ExpectVector(Ribbon.GetTangent(1)->Position(), View.Items[2].Points[0], 1e-12);
  ExpectVector(vecmath::Add(Ribbon.GetTangent(1)->Position(), {0, 0.1, 2}), View.Items[2].Points[1], 1e-12);
  // The pair forms are refused on a plain edge.
  S.Ship.Deck->SetRibbonTangentType(rtcNone);
  ExpectMessage(
      "TCNEdgeTangentRibbon.Add - Attempting to add tangent vector pair to edge, a single tangent vector is "
      "required",
      [&] { Ribbon.Add(0.4, TMVector{0, 1, 0}, TMVector{0, 0, 1}); });
}

// A straight-sided section in the plane through the points: each point after the first is a knuckle
// on a network curve, so every leg is a segment of its own.
struct EtrSection {
  // Declared before the generator, which is given its address, so the points are destroyed after
  // it.
  TCNIntersectionPoints Points;
  std::unique_ptr<TCNSectionGenerator> Generator;
  EtrSection(TCNCurve* ACurve, const std::vector<TMVector>& APositions) {
    for (size_t I = 0; I < APositions.size(); ++I) {
      TCNIntersectionPoint* P = Points.Add(APositions[I]);
      // The last point is left plain as well as the first: of Keel, Low and P only Low gets the
      // curve and the two tangents. Writing I + 1 avoids subtracting from an unsigned size.
      if (I > 0 && I + 1 < APositions.size()) {
        P->FCurve = ACurve;
        // Incoming and outgoing tangents at right angles make the point a knuckle, which splits
        // the section there.
        P->SetTangentIn({0, 1, 0});
        P->SetTangentOut({0, 0, 1});
      }
    }
    Generator = std::make_unique<TCNSectionGenerator>(&Points);
    Generator->Generate();
  }
};

TEST(EdgeTangentRibbonTest, AKnuckleEdgeTakesTheSectionsDirectionsEitherSideOfTheCrossing) {
  EtrShip S;
  TCNEdge* Edge = S.EdgeOn(S.Ship.Deck);
  S.Ship.Deck->SetRibbonTangentType(rtcKnuckle);
  EtrSetLine(Edge->Fin1(), {0, 1, 0}, {0, 1, 0});
  EtrSetLine(Edge->Fin2(), {0, 0, -1}, {0, 0, -1});
  TCNBSpline& E = Edge->Position();
  const TMVector P = E.Ft((E.MinT() + E.MaxT()) / 2);
  const TMPlane Plane{{1, 0, 0}, P.X};
  // Low and High lie 1 inward from the crossing and 2 below or above it, in the same X plane as
  // the edge's midpoint.
  const TMVector Low{P.X, P.Y - 1, P.Z - 2}, High{P.X, P.Y - 1, P.Z + 2}, Keel{P.X, 0, 0};
  struct Case {
    std::vector<TMVector> Section;
    TMVector T1, T2;
  };
  // Those legs have length sqrt(1 + 4), so the unit direction from P to Low is {0, -R, -2R}.
  const double R = 1 / std::sqrt(5.0);
  const std::vector<Case> Cases{
      // The crossing ends the section: the last leg, pointing back, and its opposite.
      {{Keel, Low, P}, {0, -R, -2 * R}, {0, R, 2 * R}},
      // It starts the section: the first leg and its opposite.
      {{P, Low, Keel}, {0, -R, -2 * R}, {0, R, 2 * R}},
      // Inside: back along the segment before it and on along the segment after it.
      {{Low, P, High}, {0, -R, -2 * R}, {0, -R, 2 * R}},
  };
  for (const Case& C : Cases) {
    EtrSection Section(S.Ship.Deck, C.Section);
    // Apply is not called in this loop, so every case starts again from the same two end pairs.
    TCNEdgeTangentRibbon Ribbon(Edge);
    AddTangentFromSection(Plane, *Section.Generator, Ribbon);
    ASSERT_EQ(3, Ribbon.Count());
    ExpectVector(C.T1, Ribbon.GetTangent(1)->FKnuckledTangent1, 1e-6);
    ExpectVector(C.T2, Ribbon.GetTangent(1)->FKnuckledTangent2, 1e-6);
    EXPECT_NEAR(0.5, Ribbon.GetTangent(1)->FT, 1e-6);
  }
  // A section that does not meet the crossing adds nothing.
  EtrSection Away(S.Ship.Deck, {Keel, Low});
  TCNEdgeTangentRibbon Ribbon(Edge);
  AddTangentFromSection(Plane, *Away.Generator, Ribbon);
  EXPECT_EQ(2, Ribbon.Count());
}

TEST(EdgeTangentRibbonTest, APlainEdgeTakesTheSectionsTangentNearestTheCrossing) {
  EtrShip S;
  TCNEdge* Edge = S.EdgeOn(S.Ship.Deck);
  EtrSetLine(Edge->Fin2(), {0, 0, -1}, {0, 0, -1});
  TCNBSpline& E = Edge->Position();
  const TMVector P = E.Ft((E.MinT() + E.MaxT()) / 2);
  // A single leg running up to the crossing, so the section's tangent there points from the lower
  // point to P.
  EtrSection Section(S.Ship.Deck, {{P.X, P.Y - 1, P.Z - 2}, P});
  TCNEdgeTangentRibbon Ribbon(Edge);
  AddTangentFromSection({{1, 0, 0}, P.X}, *Section.Generator, Ribbon);
  ASSERT_EQ(3, Ribbon.Count());
  EXPECT_NEAR(0.5, Ribbon.GetTangent(1)->FT, 1e-6);
  const double R = 1 / std::sqrt(5.0);
  ExpectVector({0, R, 2 * R}, Ribbon.GetTangent(1)->FTangent, 1e-6);
}

TEST(EdgeTangentRibbonTest, EachRefineSchemeCutsItsNumberOfSections) {
  struct Case {
    TCNEdgeTangentRefineScheme Scheme;
    size_t Sections;
  };
  for (const Case& C : {Case{rfCentre, 1}, Case{rfCentreAndQuarters, 3}, Case{rfThirds, 2}}) {
    // A fresh ship for each scheme, because refining rewrites the fins' tangent curves.
    EtrShip S;
    TCNEdge* Edge = S.EdgeOn(S.Ship.Deck);
    std::vector<std::unique_ptr<TBSpline>> Sections;
    RefineEdgeTangents(Edge, S.Manifold, S.Topology, C.Scheme, 2.5, &Sections);
    EXPECT_EQ(C.Sections, Sections.size()) << int(C.Scheme);
    // The sections stand at the scheme's stations along the edge.
    TCNBSpline& P = Edge->Position();
    const double A = P.MinT(), B = P.MaxT();
    // The first station of each scheme: the middle, one third or one quarter.
    const double First = C.Scheme == rfCentre ? 0.5 : C.Scheme == rfThirds ? 1.0 / 3 : 0.25;
    ASSERT_FALSE(Sections.empty());
    ASSERT_GT(Sections[0]->Count(), 0);
    // Comparing X is enough because the sections are cut across the ship at a constant X.
    EXPECT_NEAR(P.Ft(A + First * (B - A)).X, Sections[0]->GetPoint(0)->X, 1e-6);
    // The ribbon took a tangent from each section besides its two ends; the interpolating cubic
    // through n vectors has n + 2 control points.
    EXPECT_EQ(int(C.Sections) + 2 + 2, EtrCurve(Edge->Fin2()).Count()) << int(C.Scheme);
    // The fins' tangent curves were refitted through the ends and the sections' tangents.
    EXPECT_EQ(EtrCurve(Edge->Fin1()).Count(), EtrCurve(Edge->Fin2()).Count());
    EXPECT_GE(EtrCurve(Edge->Fin2()).Count(), 2);
  }
  // An edge that is not a network edge is left alone.
  EtrShip S;
  // Without the factories this manifold makes plain edges, which have no network curve or tangent
  // curves to refine.
  TManifold Plain;
  TEdge* E = Plain.AddEdge(Plain.AddVertex(0, 0, 0), Plain.AddVertex(1, 0, 0));
  std::vector<std::unique_ptr<TBSpline>> Sections;
  RefineEdgeTangents(E, S.Manifold, S.Topology, rfThirds, 2.5, &Sections);
  EXPECT_TRUE(Sections.empty());
}

} // namespace
