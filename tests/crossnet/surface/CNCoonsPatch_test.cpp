#include "crossnet/surface/CNCoonsPatch.h"

#include <gtest/gtest.h>

#include <functional>

#include "SurfaceFixtures.h"
#include "foundation/TestSupport.h"
#include "kernel/BSplineOperations.h"

namespace hulvane {
namespace {

using namespace surfacetest;

TMVector GregoryPoint(const TGregorySurface& S, int Index) { return PointToVector(*S.GetPoint(Index)); }

TMVector Mid(const TMVector& A, const TMVector& B) { return VMul(0.5, VAdd(A, B)); }

TEST(CNCoonsPatch, EdgesOfOneBezierPatchGiveThatPatchFromEveryBuilder) {
  const TBezierNet Q = SampleNet();
  TCNPatchEdges Edges;
  FillPatchEdges(Edges, Q);
  const auto Coons = MakeCoonsPatch(Edges);
  const auto Cubic = MakeBezierCoonsPatch(Edges, ptBiCubic);
  const auto Gregory = MakeGregoryPatch(Edges);
  ASSERT_TRUE(Coons && Cubic && Gregory);
  for (double u : {0.0, 0.2, 0.5, 0.85, 1.0})
    for (double v : {0.0, 0.3, 0.6, 1.0}) {
      const TMVector S = NetPoint(Q, u, v);
      ExpectNear(Coons->Fuv(u, v), S, 1e-9, "Coons");
      ExpectNear(Cubic->Fuv(u, v), S, 1e-9, "Bezier-Coons");
      ExpectNear(Gregory->Fuv(u, v), S, 1e-9, "Gregory");
    }
}

TEST(CNCoonsPatch, BilinearBezierCoonsPatchInterpolatesTheEdges) {
  const TBezierNet Q = SampleNet();
  TCNPatchEdges Edges;
  FillPatchEdges(Edges, Q);
  const auto S = MakeBezierCoonsPatch(Edges, ptBiLinear);
  ASSERT_TRUE(S);
  EXPECT_EQ(S->OrderV(), 4); // the ruled lofts take the edges' cubic order across
  for (double t : {0.0, 0.25, 0.5, 0.9, 1.0}) {
    ExpectNear(S->Fuv(t, 0), NetPoint(Q, t, 0), 1e-9);
    ExpectNear(S->Fuv(t, 1), NetPoint(Q, t, 1), 1e-9);
    ExpectNear(S->Fuv(0, t), NetPoint(Q, 0, t), 1e-9);
    ExpectNear(S->Fuv(1, t), NetPoint(Q, 1, t), 1e-9);
  }
}

TEST(CNCoonsPatch, CoonsPatchIsOneBicubicPatchHoweverLongTheEdges) {
  const TBezierNet Q = SampleNet();
  TCNPatchEdges Edges;
  FillPatchEdges(Edges, Q);
  const double Extra[] = {0.3, 0.55, 0.7};
  Edges.GetEdgeGeometry(0).InsertKnots(Extra);
  Edges.GetEdgeGeometry(3).RaiseDegree(6);
  const auto S = MakeCoonsPatch(Edges);
  ASSERT_TRUE(S);
  EXPECT_EQ(S->NumU(), 4);
  EXPECT_EQ(S->NumV(), 4);
  EXPECT_EQ(S->OrderU(), 4);
  EXPECT_EQ(S->OrderV(), 4);
  for (double u : {0.0, 0.4, 1.0})
    for (double v : {0.0, 0.7, 1.0}) ExpectNear(S->Fuv(u, v), NetPoint(Q, u, v), 1e-9);
}

// Cross derivatives that run straight between their end values: the edges' twists disagree at
// every corner, and the corner patch takes a third of each cross derivative along the borders and
// the mean of the two twists at each corner.
TEST(CNCoonsPatch, CornerPatchTakesThirdsOfCrossDerivativesAndMeanTwists) {
  TCNPatchEdges Edges;
  FillPatchEdges(Edges, SampleNet());
  LineariseCrossDerivatives(Edges);
  TCNPatchEdge& E0 = Edges.GetEdgeGeometry(0);
  TCNPatchEdge& E1 = Edges.GetEdgeGeometry(1);
  TCNPatchEdge& E2 = Edges.GetEdgeGeometry(2);
  TCNPatchEdge& E3 = Edges.GetEdgeGeometry(3);
  // Dyadic values, so that the thirds and ninths are exact.
  FillCurve(E0.CrossDerivative(), 2, {{3, 6, 9}, {-3, 12, 0}});
  FillCurve(E1.CrossDerivative(), 2, {{9, 0, 3}, {6, 3, 0}});
  const auto S = MakeCoonsPatch(Edges);
  ASSERT_TRUE(S);
  const TMVector P00 = E0.First();
  ExpectNear(S->VectorAt(0, 0), P00, 0);
  ExpectNear(S->VectorAt(1, 0), VAdd(P00, TMVector{3, 0, 1}), 0);
  ExpectNear(S->VectorAt(0, 1), VAdd(P00, TMVector{1, 2, 3}), 0);
  // Twists: edge 0 (-6, 6, -9), edge 1 (-3, 3, -3); mean (-4.5, 4.5, -6), a ninth (-0.5, 0.5, -2/3).
  const TMVector Parallelogram = VAdd(P00, TMVector{4, 2, 4});
  ExpectNear(S->VectorAt(1, 1), VAdd(Parallelogram, TMVector{-0.5, 0.5, -6.0 / 9}), 1e-15);

  // At every corner the derivatives across the borders are the cross derivatives and the mixed
  // derivative is the mean of the twists of the two edges meeting there (edges 2 and 3 carry
  // minus the surface's derivatives).
  struct TCorner {
    double U, V;
    TMVector Su, Sv, Suv;
  };
  const TCorner Corners[] = {
      {0, 0, E1.Ft0().CrossDerivative, E0.Ft0().CrossDerivative, Mid(E0.Twist0(), E1.Twist0())},
      {0, 1, E1.Ft1().CrossDerivative, VMul(-1, E2.Ft0().CrossDerivative), Mid(VMul(-1, E2.Twist0()), E1.Twist1())},
      {1, 0, VMul(-1, E3.Ft0().CrossDerivative), E0.Ft1().CrossDerivative, Mid(E0.Twist1(), VMul(-1, E3.Twist0()))},
      {1, 1, VMul(-1, E3.Ft1().CrossDerivative), VMul(-1, E2.Ft1().CrossDerivative),
       Mid(VMul(-1, E2.Twist1()), VMul(-1, E3.Twist1()))}};
  for (const TCorner& C : Corners) {
    SCOPED_TRACE(std::to_string(C.U) + "," + std::to_string(C.V));
    const TSurfaceDerivatives D = S->Derivatives(C.U, C.V);
    ExpectNear(D.Qu, C.Su, 1e-9, "Qu");
    ExpectNear(D.Qv, C.Sv, 1e-9, "Qv");
    ExpectNear(D.Quv, C.Suv, 1e-9, "Quv");
  }
}

TEST(CNCoonsPatch, CubicBezierCoonsLeavesOppositeEdgesWithOneOrderAndKnotVector) {
  const TBezierNet Q = SampleNet();
  TCNPatchEdges Edges;
  FillPatchEdges(Edges, Q);
  const double Half[] = {0.5};
  const double Quarter[] = {0.25};
  Edges.GetEdgeGeometry(0).InsertKnots(Half);
  Edges.GetEdgeGeometry(2).InsertKnots(Quarter);
  Edges.GetEdgeGeometry(1).RaiseDegree(5);
  const auto S = MakeBezierCoonsPatch(Edges, ptBiCubic);
  ASSERT_TRUE(S);
  for (auto [a, b] : {std::pair{0, 2}, std::pair{1, 3}}) {
    SCOPED_TRACE(std::to_string(a) + " and " + std::to_string(b));
    const TCNPatchEdge& A = Edges.GetEdgeGeometry(a);
    const TCNPatchEdge& B = Edges.GetEdgeGeometry(b);
    ASSERT_EQ(A.Order(), B.Order());
    ASSERT_EQ(A.Count(), B.Count());
    EXPECT_EQ(A.CrossDerivative().Count(), A.Count());
    for (int k = 0; k < A.Count() + A.Order(); ++k) EXPECT_NEAR(A.Knot()[k], B.Knot()[k], 1e-12) << k;
  }
  EXPECT_EQ(Edges.GetEdgeGeometry(0).Order(), 4);
  EXPECT_EQ(Edges.GetEdgeGeometry(1).Order(), 5);
  // Refinement keeps the shapes, and with them the surface.
  for (double u : {0.0, 0.3, 0.5, 1.0})
    for (double v : {0.0, 0.25, 0.8, 1.0}) ExpectNear(S->Fuv(u, v), NetPoint(Q, u, v), 1e-9);
}

TEST(CNCoonsPatch, ACollapsedEdgeGivesABorderOfCoincidentControlPoints) {
  TBezierNet Q = SampleNet();
  for (int J = 0; J < 4; ++J) Q[0][J] = Q[0][0];
  for (TCNBezierCoonsPatchType Type : {ptBiLinear, ptBiCubic}) {
    SCOPED_TRACE(int(Type));
    TCNPatchEdges Edges;
    FillPatchEdges(Edges, Q);
    const auto S = MakeBezierCoonsPatch(Edges, Type);
    ASSERT_TRUE(S);
    for (int J = 0; J < S->NumV(); ++J) ExpectNear(S->VectorAt(0, J), Q[0][0], 1e-12);
  }
  TCNPatchEdges Edges;
  FillPatchEdges(Edges, Q);
  const auto G = MakeGregoryPatch(Edges);
  ASSERT_TRUE(G);
  for (int Index : {0, 4, 8, 12}) ExpectNear(GregoryPoint(*G, Index), Q[0][0], 1e-12);
}

// After the compatibility step an edge may have more than four control points; its corners are
// then its end points and its inner points those of its end tangents, not interior control points.
TEST(CNCoonsPatch, GregoryPatchOfLongerEdgesKeepsTheirCornersAndTangents) {
  const TBezierNet Q = SampleNet();
  TCNPatchEdges Edges;
  FillPatchEdges(Edges, Q);
  const double Extra[] = {0.5};
  for (int e = 0; e < 4; ++e) Edges.GetEdgeGeometry(e).InsertKnots(Extra);
  const auto G = MakeGregoryPatch(Edges);
  ASSERT_TRUE(G);
  for (double u : {0.0, 0.3, 0.5, 1.0})
    for (double v : {0.0, 0.6, 1.0}) ExpectNear(G->Fuv(u, v), NetPoint(Q, u, v), 1e-9);
}

// An edge without points cannot be built on: each factory passes the error on, and the builder it
// made is freed on the way out (the sanitizer build checks that nothing leaks).
TEST(CNCoonsPatch, FactoriesPassGenerationErrorsOn) {
  const std::function<void(TCNPatchEdges&)> Factories[] = {
      [](TCNPatchEdges& E) { MakeBezierCoonsPatch(E, ptBiCubic); },
      [](TCNPatchEdges& E) { MakeBezierCoonsPatch(E, ptBiLinear); },
      [](TCNPatchEdges& E) { MakeGregoryPatch(E); }};
  for (const auto& Factory : Factories) {
    TCNPatchEdges Edges;
    FillPatchEdges(Edges, SampleNet());
    Edges.GetEdgeGeometry(1).Position().Clear();
    EXPECT_NE(MessageOf([&] { Factory(Edges); }), "(no exception)");
  }
}

} // namespace
} // namespace hulvane
