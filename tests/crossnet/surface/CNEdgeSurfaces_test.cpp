// The Coons-Brown and Coons-Gregory surfaces, which evaluate the patch edges directly.
#include "crossnet/surface/CNCoonsBrownPatch.h"
#include "crossnet/surface/CNCoonsGregoryPatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "SurfaceFixtures.h"
#include "foundation/TestSupport.h"

namespace hulvane {
namespace {

using namespace surfacetest;

// Bends the inner control vectors of every cross derivative: the ends still meet the neighbouring
// edges' tangents, but the edges' twists now disagree at every corner and along the edges.
void BendCrossDerivatives(TCNPatchEdges& Edges) {
  const TMVector Bends[4] = {{0.5, -1, 2}, {-1.5, 0.5, 1}, {1, 1, -1}, {0.25, -2, 0.5}};
  for (int e = 0; e < 4; ++e) {
    TBSpline& C = Edges.GetEdgeGeometry(e).CrossDerivative();
    for (int k : {1, 2}) SetControlPoint(C, k, VAdd(ControlPoint(C, k), VMul(k == 1 ? 1 : -0.5, Bends[e])));
  }
}

struct TEdgeSurfaceKind {
  const char* Name; // also the test name's suffix
  std::function<std::unique_ptr<TSurface>(TCNPatchEdges&)> Make;
};

const TEdgeSurfaceKind EdgeSurfaceKinds[] = {
    {"CoonsBrown", [](TCNPatchEdges& E) { return std::make_unique<TCNCoonsBrownPatch>(E); }},
    {"CoonsGregory", [](TCNPatchEdges& E) { return std::make_unique<TCNCoonsGregoryPatch>(E); }}};

class CNEdgeSurfaces : public ::testing::TestWithParam<TEdgeSurfaceKind> {
protected:
  void SetUp() override {
    FillPatchEdges(Edges, SampleNet());
    BendCrossDerivatives(Edges);
  }
  TCNPatchEdge& Edge(int e) { return Edges.GetEdgeGeometry(e); }
  TCNPatchEdges Edges;
};

TEST_P(CNEdgeSurfaces, EachBorderIsItsEdgeWithItsCrossDerivative) {
  const auto S = GetParam().Make(Edges);
  for (double t : {0.05, 0.3, 0.5, 0.77, 0.95}) {
    SCOPED_TRACE(t);
    const TCNPatchEdgeVector E0 = Edge(0).Ft(t), E1 = Edge(1).Ft(t), E2 = Edge(2).Ft(t), E3 = Edge(3).Ft(t);
    ExpectNear(S->Fuv(t, 0), E0.Position, 1e-12, "S(U, 0)");
    ExpectNear(S->Fuv(0, t), E1.Position, 1e-12, "S(0, V)");
    ExpectNear(S->Fuv(t, 1), E2.Position, 1e-12, "S(U, 1)");
    ExpectNear(S->Fuv(1, t), E3.Position, 1e-12, "S(1, V)");
    ExpectNear(S->Derivatives(t, 0).Qv, E0.CrossDerivative, 1e-9, "dS/dV (U, 0)");
    ExpectNear(S->Derivatives(0, t).Qu, E1.CrossDerivative, 1e-9, "dS/dU (0, V)");
    ExpectNear(S->Derivatives(t, 1).Qv, VMul(-1, E2.CrossDerivative), 1e-9, "dS/dV (U, 1)");
    ExpectNear(S->Derivatives(1, t).Qu, VMul(-1, E3.CrossDerivative), 1e-9, "dS/dU (1, V)");
  }
}

TEST_P(CNEdgeSurfaces, DerivativesAgreeWithDifferencesOfPoints) {
  const auto S = GetParam().Make(Edges);
  const double h1 = 1e-5, h2 = 1e-4;
  for (auto [u, v] : {std::pair{0.3, 0.4}, std::pair{0.7, 0.2}, std::pair{0.55, 0.85}, std::pair{0.1, 0.9}}) {
    SCOPED_TRACE(std::to_string(u) + "," + std::to_string(v));
    const auto F = [&](double a, double b) { return S->Fuv(a, b); };
    const TSurfaceDerivatives D = S->Derivatives(u, v);
    ExpectNear(D.Q, F(u, v), 1e-12, "Q");
    ExpectNear(D.Qu, VMul(1 / (2 * h1), VSub(F(u + h1, v), F(u - h1, v))), 1e-6, "Qu");
    ExpectNear(D.Qv, VMul(1 / (2 * h1), VSub(F(u, v + h1), F(u, v - h1))), 1e-6, "Qv");
    const TMVector C = F(u, v);
    ExpectNear(D.Quu, VMul(1 / (h2 * h2), VSub(VAdd(F(u + h2, v), F(u - h2, v)), VMul(2, C))), 1e-4, "Quu");
    ExpectNear(D.Qvv, VMul(1 / (h2 * h2), VSub(VAdd(F(u, v + h2), F(u, v - h2)), VMul(2, C))), 1e-4, "Qvv");
    const TMVector Cross = VSub(VAdd(F(u + h2, v + h2), F(u - h2, v - h2)), VAdd(F(u + h2, v - h2), F(u - h2, v + h2)));
    ExpectNear(D.Quv, VMul(1 / (4 * h2 * h2), Cross), 1e-4, "Quv");
  }
}

// The caches keep what was read last: after the edge changes behind the surface's back, the same
// parameters give the old point (the edges were not read again), others the new one.
TEST_P(CNEdgeSurfaces, EvaluatingTwiceAtOneParameterPairReadsTheEdgesOnce) {
  const auto S = GetParam().Make(Edges);
  const TMVector P = S->Fuv(0.3, 0.6);
  const TSurfaceDerivatives D = S->Derivatives(0.3, 0.6);
  TBSpline& Cross = Edge(0).CrossDerivative();
  SetControlPoint(Cross, 1, VAdd(ControlPoint(Cross, 1), TMVector{0, 0, 5}));
  ExpectNear(S->Fuv(0.3, 0.6), P, 0);
  ExpectNear(S->Derivatives(0.3, 0.6).Qu, D.Qu, 0);
  const auto Fresh = GetParam().Make(Edges);
  EXPECT_GT(VDist(Fresh->Fuv(0.3, 0.6), P), 1e-3);
  ExpectNear(S->Fuv(0.31, 0.6), Fresh->Fuv(0.31, 0.6), 1e-12);
}

// Makes the parameter range of edge 2's cross derivative empty, and gives its knots back.
class TBrokenCrossRange {
public:
  explicit TBrokenCrossRange(TBSpline& ACross) : Cross(ACross), Knots(ACross.Knots()) {
    Cross.SetKnotType(ktNonUniform);
    Cross.SetKnots(std::vector<double>(Knots.size(), 0.0));
  }
  void Repair() { Cross.SetKnots(Knots); }

private:
  TBSpline& Cross;
  std::vector<double> Knots;
};

// An edge that raises while it is read leaves that cache empty, not half filled with the other
// edge's new values: once the edge is repaired, the parameters cached before give the right
// derivatives again.
TEST_P(CNEdgeSurfaces, AnEdgeThatRaisesLeavesNoHalfFilledCache) {
  const auto S = GetParam().Make(Edges);
  S->Derivatives(0.2, 0.5);
  TBrokenCrossRange Broken(Edge(2).CrossDerivative());
  EXPECT_EQ(MessageOf([&] { S->Derivatives(0.4, 0.5); }),
            "TCNPatchEdge.Derivatives - Parameter range of CrossDerivative curve is zero");
  Broken.Repair();
  const auto Fresh = GetParam().Make(Edges);
  const TSurfaceDerivatives D = S->Derivatives(0.2, 0.5), E = Fresh->Derivatives(0.2, 0.5);
  ExpectNear(D.Q, E.Q, 1e-12, "Q");
  ExpectNear(D.Qv, E.Qv, 1e-12, "Qv");
}

TEST_P(CNEdgeSurfaces, SwappingUAndVOfTheEdgesTransposesTheSurface) {
  TCNPatchEdges Before;
  Before.Assign(Edges);
  const auto Original = GetParam().Make(Before);
  const auto S = GetParam().Make(Edges);
  S->Fuv(0.3, 0.6);
  S->Derivatives(0.3, 0.6);
  Edges.FlipUV();
  if (auto* Gregory = dynamic_cast<TCNCoonsGregoryPatch*>(S.get())) Gregory->Initialise();
  for (auto [u, v] : {std::pair{0.3, 0.6}, std::pair{0.6, 0.3}, std::pair{0.15, 0.8}}) {
    SCOPED_TRACE(std::to_string(u) + "," + std::to_string(v));
    ExpectNear(S->Fuv(u, v), Original->Fuv(v, u), 1e-12, "Fuv");
    const TSurfaceDerivatives D = S->Derivatives(u, v), E = Original->Derivatives(v, u);
    ExpectNear(D.Qu, E.Qv, 1e-9, "Qu");
    ExpectNear(D.Qv, E.Qu, 1e-9, "Qv");
    ExpectNear(D.Quu, E.Qvv, 1e-9, "Quu");
    ExpectNear(D.Quv, E.Quv, 1e-9, "Quv");
  }
}

TEST_P(CNEdgeSurfaces, SizeIsTheBoxOfTheEdges) {
  const auto S = GetParam().Make(Edges);
  const TMaxMin A = S->Size(), B = Edges.Size();
  EXPECT_EQ(A.MinX, B.MinX);
  EXPECT_EQ(A.MaxZ, B.MaxZ);
  EXPECT_EQ(S->USegments(), 10);
  EXPECT_EQ(S->VSegments(), 10);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CNEdgeSurfaces, ::testing::ValuesIn(EdgeSurfaceKinds),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(CNCoonsBrownPatch, MiddleIsTheMeanOfTheLoftsAndACornerIsLoftA) {
  TCNPatchEdges Edges;
  FillPatchEdges(Edges, SampleNet());
  BendCrossDerivatives(Edges);
  // Edge 1 no longer starts at edge 0's start: the two lofts disagree at the corner (0, 0).
  Edges.GetEdgeGeometry(1).SetFirst(VAdd(Edges.GetEdgeGeometry(1).First(), TMVector{0, 0, 1}));
  TCNCoonsBrownPatch S(Edges);
  const auto Loft = [&](int First, int Second, double Along, double Across) {
    const TCNPatchEdgeVector A = Edges.GetEdgeGeometry(First).Ft(Along), B = Edges.GetEdgeGeometry(Second).Ft(Along);
    return HermitePoint(A.Position, A.CrossDerivative, B.Position, VMul(-1, B.CrossDerivative), Across);
  };
  const TMVector A = Loft(0, 2, 0.5, 0.5), B = Loft(1, 3, 0.5, 0.5);
  ExpectNear(S.Fuv(0.5, 0.5), VMul(0.5, VAdd(A, B)), 1e-12);
  ExpectNear(S.Fuv(0, 0), Edges.GetEdgeGeometry(0).First(), 1e-12);
  ExpectNear(S.Derivatives(0, 0).Q, Edges.GetEdgeGeometry(1).First(), 1e-12);
  ExpectNear(S.Derivatives(0, 0).Qu, Edges.GetEdgeGeometry(1).Ft(0).CrossDerivative, 1e-12);
}

TEST(CNCoonsGregoryPatch, ACornerGivesTheCornerPointWithItsTwistEntryZero) {
  TCNPatchEdges Edges;
  FillPatchEdges(Edges, SampleNet());
  BendCrossDerivatives(Edges);
  TCNCoonsGregoryPatch S(Edges);
  struct TCorner {
    double U, V;
    TMVector Point;
    int Row, Column;
  };
  const TCorner Corners[] = {{0, 0, Edges.GetEdgeGeometry(0).First(), 2, 2},
                             {0, 1, Edges.GetEdgeGeometry(2).First(), 2, 3},
                             {1, 0, Edges.GetEdgeGeometry(0).Last(), 3, 2},
                             {1, 1, Edges.GetEdgeGeometry(2).Last(), 3, 3}};
  for (const TCorner& C : Corners) {
    ExpectNear(S.Fuv(C.U, C.V), C.Point, 1e-12);
    const size_t k = static_cast<size_t>(4 * C.Row + C.Column);
    EXPECT_EQ(S.Mx()[k], 0);
    EXPECT_EQ(S.My()[k], 0);
    EXPECT_EQ(S.Mz()[k], 0);
  }
}

// Points of the Coons-Gregory surface read the edges' derivatives too: after a failed read at 0.4,
// neither the parameter that failed nor the one cached before may give stale values.
TEST(CNCoonsGregoryPatch, AnEdgeThatRaisesLeavesNoHalfFilledPointCache) {
  for (double Again : {0.4, 0.2}) {
    SCOPED_TRACE(Again);
    TCNPatchEdges Edges;
    FillPatchEdges(Edges, SampleNet());
    BendCrossDerivatives(Edges);
    TCNCoonsGregoryPatch S(Edges);
    S.Fuv(0.2, 0.5);
    TBrokenCrossRange Broken(Edges.GetEdgeGeometry(2).CrossDerivative());
    EXPECT_EQ(MessageOf([&] { S.Fuv(0.4, 0.5); }), "TCNPatchEdge.Derivatives - Parameter range of CrossDerivative curve is zero");
    Broken.Repair();
    TCNCoonsGregoryPatch Fresh(Edges);
    ExpectNear(S.Fuv(Again, 0.5), Fresh.Fuv(Again, 0.5), 1e-12);
  }
}

} // namespace
} // namespace hulvane
