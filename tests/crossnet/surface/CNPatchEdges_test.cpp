#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetBSpline.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/surface/CNPatchEdges.h"
#include "kernel/VectorOperators.h"
#include "foundation/TestSupport.h"
#include "SurfaceFixtures.h"

namespace {

using namespace hulvane;
using namespace hulvane::surfacetest;

// A manifold of network edges and fins, filled by hand.
struct PatchEdgesManifold : TManifold {
  PatchEdgesManifold() {
    SetEdgeFactory([](TManifold* M) -> std::unique_ptr<TEdge> { return std::make_unique<TCNEdge>(M); });
    SetFinFactory([](TManifold* M, TEdge* E) -> std::unique_ptr<TFin> { return std::make_unique<TCNFin>(M, E); });
  }
};

// An edge from A to B whose geometry is the cubic through the given control points.
TCNEdge* PatchEdgesEdge(TManifold& M, TVertex* A, TVertex* B, const std::vector<TMVector>& Points) {
  auto* E = static_cast<TCNEdge*>(M.AddEdge(A, B));
  FillCurve(E->Position().BSpline(), 4, Points);
  return E;
}

void PatchEdgesTangent(TFin* AFin, const TMVector& A, const TMVector& B) {
  FillCurve(static_cast<TCNFin*>(AFin)->TangentCurve().BSpline(), 2, {A, B});
}

// A flat square of side 4 in the XY plane; the edge from (4, 0) to (4, 4) starts 0.002 off its
// vertex, so that its end and the neighbour's miss each other.
struct PatchEdgesSquare {
  PatchEdgesManifold M;
  TFace* Face = nullptr;
  PatchEdgesSquare() {
    TVertex* V0 = M.AddVertex(0, 0, 0);
    TVertex* V1 = M.AddVertex(4, 0, 0);
    TVertex* V2 = M.AddVertex(4, 4, 0);
    TVertex* V3 = M.AddVertex(0, 4, 0);
    PatchEdgesEdge(M, V0, V1, {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    PatchEdgesEdge(M, V1, V2, {{4.002, 0, 0}, {4, 1, 0}, {4, 3, 0}, {4, 4, 0}});
    PatchEdgesEdge(M, V2, V3, {{4, 4, 0}, {3, 4, 0}, {1, 4, 0}, {0, 4, 0}});
    PatchEdgesEdge(M, V3, V0, {{0, 4, 0}, {0, 3, 0}, {0, 1, 0}, {0, 0, 0}});
    std::vector<TVertex*> Loop{V0, V1, V2, V3};
    Face = M.AddFace(std::span<TVertex* const>(Loop.data(), Loop.size()));
    const TMVector Inward[4] = {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
    for (int i = 0; i < 4; ++i) {
      TFin* F = Face->GetFin(i);
      const int Side = F->Edge()->Index();
      PatchEdgesTangent(F, Inward[Side], Inward[Side]);
    }
  }
};

TEST(CNPatchEdgesTest, TwoSidedFaceGetsTwoCollapsedSidesWithLinearCrossDerivatives) {
  PatchEdgesManifold M;
  TVertex* A = M.AddVertex(0, 0, 0);
  TVertex* B = M.AddVertex(4, 0, 0);
  TCNEdge* Upper = PatchEdgesEdge(M, A, B, {{0, 0, 0}, {1, 1, 0}, {3, 1, 0}, {4, 0, 0}});
  TCNEdge* Lower = PatchEdgesEdge(M, B, A, {{4, 0, 0}, {3, -1, 0}, {1, -1, 0}, {0, 0, 0}});
  TFin* F = Upper->GetFin(B);
  TFin* G = Lower->GetFin(A);
  F->SetNext(G);
  G->SetLast(F);
  G->SetNext(F);
  F->SetLast(G);
  TFace* Face = M.AddFace(F);
  PatchEdgesTangent(F, {0, -1, 0}, {0, -1, 0});
  PatchEdgesTangent(G, {0, 1, 0}, {0, 1, 0});

  TCNPatchEdges Edges;
  Edges.Generate(*Face, TCNSurfaceGenerationOptions{});
  TCNPatchEdge& Side0 = Edges.GetEdgeGeometry(0);
  TCNPatchEdge& Side1 = Edges.GetEdgeGeometry(1);
  TCNPatchEdge& Side2 = Edges.GetEdgeGeometry(2);
  TCNPatchEdge& Side3 = Edges.GetEdgeGeometry(3);
  EXPECT_EQ(egtNormal, Side0.EdgeType());
  EXPECT_EQ(egtDegenerate, Side1.EdgeType());
  EXPECT_EQ(egtDegenerate, Side3.EdgeType());
  EXPECT_EQ(2, Side1.CrossDerivative().Order());
  // The face's first fin is the lower curve's, standing on A: side 1 collapses there, at the start
  // of both curves, and side 3 at B, their end.
  ExpectVector(A->Position(), Side0.First(), 1e-12);
  ExpectVector(A->Position(), Side2.First(), 1e-12);
  ExpectVector(A->Position(), Side1.First(), 1e-12);
  ExpectVector(B->Position(), Side3.Last(), 1e-12);
  // Side 1 runs from the lower curve's derivative at A to the upper curve's; side 3 from the
  // lower curve's derivative at B (pointing back along it) to the upper curve's.
  const struct {
    TCNPatchEdge* Side;
    TMVector Start, Middle, End;
  } Cases[] = {{&Side1, {3, -3, 0}, {3, 0, 0}, {3, 3, 0}}, {&Side3, {-3, -3, 0}, {-3, 0, 0}, {-3, 3, 0}}};
  for (const auto& C : Cases) {
    ExpectVector(C.Start, C.Side->Ft(0).CrossDerivative, 1e-9);
    ExpectVector(C.Middle, C.Side->Ft(0.5).CrossDerivative, 1e-9);
    ExpectVector(C.End, C.Side->Ft(1).CrossDerivative, 1e-9);
  }
  // The collapsed sides meet the curves' own end derivatives.
  ExpectVector(Side0.Derivatives(0).Position.Qd, Side1.Ft(0).CrossDerivative, 1e-9);
  ExpectVector(Side2.Derivatives(0).Position.Qd, Side1.Ft(1).CrossDerivative, 1e-9);
  ExpectVector(VMul(-1, Side0.Derivatives(1).Position.Qd), Side3.Ft(0).CrossDerivative, 1e-9);
  ExpectVector(VMul(-1, Side2.Derivatives(1).Position.Qd), Side3.Ft(1).CrossDerivative, 1e-9);
}

TEST(CNPatchEdgesTest, TriangleCollapsesTheSideAtItsSmallestCorner) {
  PatchEdgesManifold M;
  TVertex* P = M.AddVertex(0, 0, 0);
  TVertex* Q = M.AddVertex(4, 0, 0); // the smallest corner, 14 degrees
  TVertex* R = M.AddVertex(0, 1, 0);
  PatchEdgesEdge(M, P, Q, {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  PatchEdgesEdge(M, Q, R, {{4, 0, 0}, {3, 0.25, 0}, {1, 0.75, 0}, {0, 1, 0}});
  PatchEdgesEdge(M, R, P, {{0, 1, 0}, {0, 2.0 / 3, 0}, {0, 1.0 / 3, 0}, {0, 0, 0}});
  std::vector<TVertex*> Loop{P, Q, R};
  TFace* Face = M.AddFace(std::span<TVertex* const>(Loop.data(), Loop.size()));
  for (TFin* F : Face->Fins()) PatchEdgesTangent(F, {0, 0, 1}, {0, 0, 1});
  TCNPatchEdges Edges;
  Edges.Generate(*Face, TCNSurfaceGenerationOptions{});
  EXPECT_EQ(egtDegenerate, Edges.GetEdgeGeometry(1).EdgeType());
  ExpectVector(Q->Position(), Edges.GetEdgeGeometry(1).First(), 1e-12);
  ExpectVector(Q->Position(), Edges.GetEdgeGeometry(0).First(), 1e-12);
  ExpectVector(Q->Position(), Edges.GetEdgeGeometry(2).First(), 1e-12);
  ExpectVector(P->Position(), Edges.GetEdgeGeometry(3).First(), 1e-12);
  ExpectVector(R->Position(), Edges.GetEdgeGeometry(3).Last(), 1e-12);
}

TEST(CNPatchEdgesTest, FourSidedFaceJoinsMissingEndsBeforeTakingDerivatives) {
  PatchEdgesSquare S;
  TCNPatchEdges Edges;
  Edges.Generate(*S.Face, TCNSurfaceGenerationOptions{});
  TCNPatchEdge& E0 = Edges.GetEdgeGeometry(0);
  TCNPatchEdge& E1 = Edges.GetEdgeGeometry(1);
  TCNPatchEdge& E2 = Edges.GetEdgeGeometry(2);
  TCNPatchEdge& E3 = Edges.GetEdgeGeometry(3);
  // The unit-square layout: 0 and 1 start together, 2 and 3 end together, 0 ends where 3 starts.
  const TMVector Corner{4.001, 0, 0};
  ExpectVector(Corner, E0.First(), 1e-12);
  ExpectVector(Corner, E1.First(), 1e-12);
  ExpectVector(E1.Last(), E2.First(), 1e-12);
  ExpectVector(E0.Last(), E3.First(), 1e-12);
  ExpectVector(E2.Last(), E3.Last(), 1e-12);
  // Every cross derivative meets the neighbours' end tangents, taken after the ends were joined.
  ExpectVector(E1.Derivatives(0).Position.Qd, E0.Ft(0).CrossDerivative, 1e-9);
  ExpectVector(E3.Derivatives(0).Position.Qd, E0.Ft(1).CrossDerivative, 1e-9);
  ExpectVector(E0.Derivatives(0).Position.Qd, E1.Ft(0).CrossDerivative, 1e-9);
  ExpectVector(E2.Derivatives(0).Position.Qd, E1.Ft(1).CrossDerivative, 1e-9);
  ExpectVector(VMul(-1, E1.Derivatives(1).Position.Qd), E2.Ft(0).CrossDerivative, 1e-9);
  ExpectVector(VMul(-1, E0.Derivatives(1).Position.Qd), E3.Ft(0).CrossDerivative, 1e-9);
  // In between it stays in the plane of the face.
  EXPECT_NEAR(0, E0.Ft(0.4).CrossDerivative.Z, 1e-12);
}

TEST(CNPatchEdgesTest, AverageTwistOffOrWithinToleranceInsertsNoKnot) {
  for (const bool Force : {false, true}) {
    SCOPED_TRACE(Force);
    PatchEdgesSquare S;
    TCNPatchEdges Edges;
    Edges.Generate(*S.Face, TCNSurfaceGenerationOptions{});
    std::vector<int> Counts;
    for (int i = 0; i < 4; ++i) Counts.push_back(Edges.GetEdgeGeometry(i).CrossDerivative().Count());
    for (int i = 0; i < 4; ++i) Edges.GetEdgeGeometry(i).SetAverageTwistStart({9, 9, 9});
    TCNSurfaceGenerationOptions Options;
    Options.ForceAverageTwist = Force;
    Options.AverageTwistTolerance = Pi; // no angle exceeds it
    Edges.Generate(*S.Face, Options);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Counts[static_cast<size_t>(i)], Edges.GetEdgeGeometry(i).CrossDerivative().Count());
      if (!Force) ExpectVector({9, 9, 9}, Edges.GetEdgeGeometry(i).AverageTwistStart(), 0);
    }
  }
}

// A side whose twist at the start differs from the averaged one.
void PatchEdgesTwistedSide(TCNPatchEdge& E) {
  FillCurve(E.Position(), 4, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  FillCurve(E.CrossDerivative(), 4, {{0, 1, 0}, {1, 1, 0}, {1, 1, 0}, {0, 1, 0}});
  E.SetAverageTwistStart({0, 0, 5});
  E.SetAverageTwistEnd(E.Twist1());
}

TEST(CNPatchEdgesTest, TwistAdjustmentInsertsAKnotAndMeetsTheAveragedTwist) {
  TCNPatchEdges Edges;
  TCNPatchEdge& E = Edges.GetEdgeGeometry(0);
  PatchEdgesTwistedSide(E);
  const uint64_t Before = Edges.Revision();
  E.AdjustToAverageTwist(5 * Deg);
  EXPECT_EQ(5, E.CrossDerivative().Count());
  EXPECT_EQ(5, E.Position().Count());
  ExpectVector({0, 0, 5}, E.Twist0(), 1e-9);
  EXPECT_GT(Edges.Revision(), Before);
}

// Mend: with a tolerance of zero the span is zero; inserting a knot there would sit on an existing
// one and flatten the cross derivative.
TEST(CNPatchEdgesTest, ZeroToleranceLeavesTheSideUnchanged) {
  TCNPatchEdges Edges;
  TCNPatchEdge& E = Edges.GetEdgeGeometry(0);
  PatchEdgesTwistedSide(E);
  const TMVector X1 = ControlPoint(E.CrossDerivative(), 1);
  E.AdjustToAverageTwist(0);
  EXPECT_EQ(4, E.CrossDerivative().Count());
  EXPECT_EQ(4, E.Position().Count());
  ExpectVector(X1, ControlPoint(E.CrossDerivative(), 1), 0);
}

TEST(CNPatchEdgesTest, MakeCompatibleEdgesMergesInteriorKnots) {
  TCNPatchEdges Edges;
  TCNPatchEdge& A = Edges.GetEdgeGeometry(0);
  TCNPatchEdge& B = Edges.GetEdgeGeometry(1);
  FillCurve(A.Position(), 4, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  FillCurve(A.CrossDerivative(), 4, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
  FillCurve(B.Position(), 4, {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}});
  FillCurve(B.CrossDerivative(), 4, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
  A.InsertKnots(std::vector<double>{0.5});
  B.InsertKnots(std::vector<double>{0.25});
  TCNPatchEdges::MakeCompatibleEdges(A, B);
  for (TCNPatchEdge* E : {&A, &B}) {
    const TBSpline& P = E->Position();
    ASSERT_EQ(6, P.Count());
    EXPECT_NEAR(0.25, P.Knot(4), 1e-12);
    EXPECT_NEAR(0.5, P.Knot(5), 1e-12);
    EXPECT_EQ(P.Count(), E->CrossDerivative().Count());
  }
}

TEST(CNPatchEdgesTest, FlipUVTwiceRestoresOrderAndIndices) {
  TCNPatchEdges Edges;
  TCNPatchEdge* Original[4];
  for (int i = 0; i < 4; ++i) Original[i] = &Edges.GetEdgeGeometry(i);
  Edges.FlipUV();
  const int Swapped[4] = {1, 0, 3, 2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Original[Swapped[i]], &Edges.GetEdgeGeometry(i));
    EXPECT_EQ(i, Edges.GetEdgeGeometry(i).Index());
  }
  Edges.FlipUV();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Original[i], &Edges.GetEdgeGeometry(i));
    EXPECT_EQ(i, Edges.GetEdgeGeometry(i).Index());
  }
}

TEST(CNPatchEdgesTest, CrossDerivativeOutsideTheUnitRangeIsZeroAndAnEmptyRangeRaises) {
  TCNPatchEdges Edges;
  TCNPatchEdge& E = Edges.GetEdgeGeometry(0);
  FillCurve(E.Position(), 4, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  FillCurve(E.CrossDerivative(), 2, {{0, 1, 0}, {0, 2, 0}});
  for (const double T : {-0.5, 1.5}) {
    ExpectVector({}, E.Ft(T).CrossDerivative, 0);
    ExpectVector({}, E.Derivatives(T).CrossDerivative.Q, 0);
  }
  ExpectVector({0, 1.5, 0}, E.Ft(0.5).CrossDerivative, 1e-12);
  TBSpline& C = E.CrossDerivative();
  C.SetKnotType(ktNonUniform);
  C.SetKnots({1, 1, 1, 1});
  ExpectMessage("TCNPatchEdge.Derivatives - Parameter range of CrossDerivative curve is zero",
                [&] { E.Derivatives(0.5); });
}

TEST(CNPatchEdgesTest, FinOfAPlainEdgeOrUnconnectedFinsRaise) {
  TManifold Plain;
  TVertex* A = Plain.AddVertex(0, 0, 0);
  TEdge* E = Plain.AddEdge(A, Plain.AddVertex(1, 0, 0));
  TCNPatchEdges Edges;
  ExpectMessage("TCNEdgeGeometry.Assign - Fin did not connect to a TCNEdge",
                [&] { Edges.GetEdgeGeometry(0).Assign(*E->Fin1()); });
  PatchEdgesManifold M;
  TVertex* V = M.AddVertex(0, 0, 0);
  TVertex* W = M.AddVertex(1, 0, 0);
  TVertex* X = M.AddVertex(2, 0, 0);
  TEdge* E1 = PatchEdgesEdge(M, V, W, {{0, 0, 0}, {0.3, 0, 0}, {0.6, 0, 0}, {1, 0, 0}});
  TEdge* E2 = PatchEdgesEdge(M, W, X, {{1, 0, 0}, {1.3, 0, 0}, {1.6, 0, 0}, {2, 0, 0}});
  TCNPatchEdge& Side = Edges.GetEdgeGeometry(1);
  ExpectMessage("TCNPatchEdge.Assign - AStartFin or AEndFin not assigned", [&] { Side.Assign(*V, E1->Fin1(), nullptr); });
  ExpectMessage("TCNPatchEdge.Assign - AStartFin or Adjacent Fin does not connect to vertex",
                [&] { Side.Assign(*V, E2->Fin1(), E1->Fin1()); });
  ExpectMessage("TCNPatchEdge.Assign - AEndFin or Adjacent Fin does not connect to vertex",
                [&] { Side.Assign(*V, E1->Fin2(), E2->Fin2()); });
}

TEST(CNPatchEdgesTest, SaveToFileWritesPositionsThenTangentsThenCrossDerivatives) {
  PatchEdgesSquare S;
  TCNPatchEdges Edges;
  Edges.Generate(*S.Face, TCNSurfaceGenerationOptions{});
  const auto Path = std::filesystem::temp_directory_path() / "cnpatchedges_save_test.txt";
  Edges.SaveToFile(Path.string());
  const std::string Text = ReadFile(Path);
  std::filesystem::remove(Path);
  size_t Blocks = 0;
  for (size_t At = Text.find("[TBSpline]\n"); At != std::string::npos; At = Text.find("[TBSpline]\n", At + 1)) ++Blocks;
  EXPECT_EQ(12u, Blocks);
  EXPECT_EQ(0u, Text.find("[TBSpline]\n"));
  EXPECT_NE(std::string::npos, Text.find("Order=2"));
}

} // namespace

namespace {

using namespace hulvane;
using namespace hulvane::surfacetest;
using namespace hulvane::vecops;

// The cross derivative of a side runs from its corner data at the start to that at the end, in
// the plane of the side's derivative and tangent where the corner data lie in those planes; corner
// data a few degrees out of the plane (a vertex normal that does not hold every curve's tangent)
// still give the cross derivative back at the corners, which the plane solve from two of its three
// equations alone would miss by |C| sin(angle).
TEST(CNPatchEdgesTest, CrossDerivativeKeepsCornerDataOutOfTheSidesPlane) {
  auto Unit = [](const TMVector& V) { return (1 / V.Length()) * V; };
  auto Cross = [](const TMVector& A, const TMVector& B) {
    return TMVector{A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
  };
  auto Dot = [](const TMVector& A, const TMVector& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; };
  // Corner data a D + b T turned out of that plane by the angle, about the data's own direction.
  auto Corner = [&](const TMVector& D, const TMVector& T, double A, double B, double Angle) {
    const TMVector C = A * D + B * T;
    const TMVector N = Unit(Cross(D, T));
    return C.Length() * (std::cos(Angle) * Unit(C) + std::sin(Angle) * N);
  };
  struct Case {
    double StartDegrees, EndDegrees;
  };
  for (const Case& K : {Case{0, 0}, Case{3, 0}, Case{0, 3}, Case{3, 3}, Case{-3, 0.5}}) {
    SCOPED_TRACE(::testing::Message() << K.StartDegrees << " / " << K.EndDegrees << " degrees");
    TCNPatchEdges Edges;
    TCNPatchEdge& E = Edges.GetEdgeGeometry(0);
    FillCurve(E.Position(), 4, {{0, 0, 0}, {1, 0, 0.3}, {2, 0.2, 0.3}, {3, 0, 0}});
    FillCurve(E.Tangent(), 2, {{0, 1, 0}, {0, 1, 0.2}});
    E.Position().CalcKnot();
    const TMVector Ds = E.Position().Derivatives(E.Position().MinT()).Qd;
    const TMVector De = E.Position().Derivatives(E.Position().MaxT()).Qd;
    const TMVector Cs = Corner(Ds, {0, 1, 0}, 0.4, 1.0, K.StartDegrees * Deg);
    const TMVector Ce = Corner(De, {0, 1, 0.2}, -0.3, 1.5, K.EndDegrees * Deg);
    E.GenerateCrossDerivative(Cs, Ce);
    ExpectVector(Cs, E.Ft(0).CrossDerivative, 1e-9);
    ExpectVector(Ce, E.Ft(1).CrossDerivative, 1e-9);
    if (K.StartDegrees == 0 && K.EndDegrees == 0) {
      // In plane: a(t) D(t) + b(t) T(t) all along, not a straight line between the corners.
      for (double T : {0.25, 0.5, 0.75}) {
        const TCNPatchEdgeDerivatives At = E.Derivatives(T);
        const TMVector Tangent{0, 1, 0.2 * T}; // the straight tangent curve at T
        EXPECT_NEAR(0, Dot(Unit(At.CrossDerivative.Q), Unit(Cross(At.Position.Qd, Tangent))), 1e-9) << T;
      }
    }
  }
}

} // namespace
