/*
 * Checks the directions that run across a network curve, which the generator stores as a tangent
 * curve on both fins of the curve's edges. The fixtures build a small manifold by hand, in the
 * order vertices, edges, faces; Generate then walks one named curve through it, and the tests read
 * back its vertices, its segments and the fins' tangent curves. Messages arrive through a sink
 * into a list in the fixture, so the fixture has to outlive the generator that uses it. Grids
 * cover straight and kinked curves, and junctions around a single vertex cover the choice of
 * normals and the error reports.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetBSpline.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/surface/CNCrossBoundaryTangent.h"
#include "foundation/TestSupport.h"
#include "foundation/VectorArithmetic.h"
#include "SurfaceFixtures.h"

namespace {

using namespace hulvane;
using hulvane::surfacetest::FillCurve;

// A network cut into a manifold by hand: network edges with straight (or given) cubic geometry on
// named curves, faces counter-clockwise about +Z, and a sink that keeps the messages.
struct CBTNetwork {
  TManifold M;
  // The manifold makes the vertices; this list gives them the indices that Edge and Face take.
  std::vector<TVertex*> V;
  // Held by pointer so that the addresses given to edges and tests stay valid while the vector
  // grows.
  std::vector<std::unique_ptr<TCNCurve>> Curves;
  std::vector<std::string> Messages;

  // Both factories must be set before the first edge is added: Edge, CBTStart and CBTEnd use
  // static_cast to the TCN classes, which would be undefined behaviour on plain edges or fins.
  CBTNetwork() {
    M.SetEdgeFactory([](TManifold* AM) -> std::unique_ptr<TEdge> { return std::make_unique<TCNEdge>(AM); });
    M.SetFinFactory([](TManifold* AM, TEdge* E) -> std::unique_ptr<TFin> { return std::make_unique<TCNFin>(AM, E); });
  }
  TCNCurve* Curve(const std::string& AName) {
    Curves.push_back(std::make_unique<TCNCurve>());
    Curves.back()->SetName(AName);
    return Curves.back().get();
  }
  int Vertex(const TMVector& P) {
    V.push_back(M.AddVertex(P));
    return static_cast<int>(V.size()) - 1;
  }
  // The edge from vertex A to B, piece ASegment of the curve (beads at whole segments).
  TCNEdge* Edge(int A, int B, TCNCurve* ACurve = nullptr, int ASegment = 0, std::vector<TMVector> APoints = {}) {
    auto* E = static_cast<TCNEdge*>(M.AddEdge(V[static_cast<size_t>(A)], V[static_cast<size_t>(B)]));
    // Without given points the edge becomes a straight cubic with its control points at thirds.
    // From (1, 0, 0) to (2, 0, 0) they stand at X = 1, 4/3, 5/3 and 2, which also makes the
    // parameter run evenly along the line.
    if (APoints.empty()) {
      const TMVector P = V[static_cast<size_t>(A)]->Position(), Q = V[static_cast<size_t>(B)]->Position();
      for (int k = 0; k < 4; ++k) APoints.push_back(vecmath::Add(P, vecmath::Mul(vecmath::Sub(Q, P), k / 3.0)));
    }
    FillCurve(E->Position().BSpline(), 4, APoints);
    E->SetBezierEdgeShape(true);
    // Edges without a curve just close the network or cross the curve under test. On a curve,
    // piece 0 runs from bead 0 to 1, piece 1 from 1 to 2, so a caller must number the pieces in
    // order along the curve.
    if (ACurve) {
      E->SetCNCurve(ACurve);
      E->SetBead1(MakeBeadAddress(ASegment, 0));
      E->SetBead2(MakeBeadAddress(ASegment + 1, 0));
    }
    return E;
  }
  void Face(std::initializer_list<int> Loop, bool ABoundary = false) {
    std::vector<TVertex*> Vs;
    for (int i : Loop) Vs.push_back(V[static_cast<size_t>(i)]);
    // Callers list the outer face counter-clockwise like the others. Reversed, it passes a rim
    // edge opposite to the inner face beside it: the first cell of the grid goes from node 0 to 1
    // along H0, the outer face from 1 to 0.
    if (ABoundary) std::reverse(Vs.begin(), Vs.end());
    TFace* F = M.AddFace(std::span<TVertex* const>(Vs.data(), Vs.size()));
    F->SetBoundary(ABoundary);
  }
  TTrackInfoEvent Sink() {
    // The sink captures this fixture and keeps the caption only; the object sent along is released
    // when the call ends.
    return [this](const TInfoMessage& AMessage, std::unique_ptr<TObject>) { Messages.push_back(AMessage.Caption); };
  }
};

// A 5 x 3 grid of curves: rows H0, H1, H2 along X at Y = -1, 0, 1 and columns V0..V4 along Y.
// ARaise lifts the middle row's node 2, and with AKinkAt2 the row's pieces either side of it
// leave the neighbouring nodes straight along X, so that the row kinks at node 2 only.
struct CBTGrid : CBTNetwork {
  // MiddleEdges[i] runs from node i to node i + 1 of Row[1], because the edges are added in order
  // of X.
  TCNCurve* Row[3] = {};
  std::vector<TCNEdge*> MiddleEdges;
  explicit CBTGrid(double ARaise = 0) {
    int Id[5][3];
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 5; ++i) Id[i][j] = Vertex({double(i), double(j - 1), (i == 2 && j == 1) ? ARaise : 0.0});
    for (int j = 0; j < 3; ++j) {
      Row[j] = Curve("H" + std::to_string(j));
      for (int i = 0; i < 4; ++i) {
        std::vector<TMVector> Points;
        // With ARaise = 0.5 the third point is at Z = 1/3, so the piece leaves node 1 level and
        // reaches node 2 with slope (1/2 - 1/3) / (1/3) = 0.5. The next piece mirrors it with
        // slope -0.5, a turn of about 53 degrees at node 2, and arrives level at node 3.
        if (j == 1 && ARaise != 0 && i == 1) Points = {{1, 0, 0}, {4.0 / 3, 0, 0}, {5.0 / 3, 0, ARaise * 2 / 3}, {2, 0, ARaise}};
        if (j == 1 && ARaise != 0 && i == 2) Points = {{2, 0, ARaise}, {7.0 / 3, 0, ARaise * 2 / 3}, {8.0 / 3, 0, 0}, {3, 0, 0}};
        TCNEdge* E = Edge(Id[i][j], Id[i + 1][j], Row[j], i, Points);
        if (j == 1) MiddleEdges.push_back(E);
      }
    }
    for (int i = 0; i < 5; ++i) {
      TCNCurve* C = Curve("V" + std::to_string(i));
      for (int j = 0; j < 2; ++j) Edge(Id[i][j], Id[i][j + 1], C, j);
    }
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 4; ++i) Face({Id[i][j], Id[i + 1][j], Id[i + 1][j + 1], Id[i][j + 1]});
    // The twelve rim nodes, counter-clockwise from the corner at (0, -1); the three middle nodes
    // of row H1 are inside and do not appear.
    Face({Id[0][0], Id[1][0], Id[2][0], Id[3][0], Id[4][0], Id[4][1], Id[4][2], Id[3][2], Id[2][2], Id[1][2], Id[0][2],
          Id[0][1]},
         true);
  }
};

// The tangent curves of both fins run the same way along the edge, so the start belongs to the
// edge's first vertex for Fin2 as well. The tests compare it with the vertex values on that
// understanding.
TMVector CBTStart(TFin* F) {
  TCNBSpline& C = static_cast<TCNFin*>(F)->TangentCurve();
  return C.Ft(C.MinT());
}

TMVector CBTEnd(TFin* F) {
  TCNBSpline& C = static_cast<TCNFin*>(F)->TangentCurve();
  return C.Ft(C.MaxT());
}

TEST(CNCrossBoundaryTangentTest, StraightCurveCrossingThreeOthersSharesOneSegment) {
  CBTGrid G;
  TCNCrossBoundaryTangent T;
  T.Generate(G.Row[1], G.M, false, G.Sink());
  EXPECT_FALSE(T.Failed());
  ASSERT_EQ(5, T.Count());
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(T.GetVertex(i)->Continuous()) << i;
    EXPECT_FALSE(T.GetVertex(i)->InterpolationBreak()) << i;
  }
  // With no interpolation break along the row, one segment shared by both sides spans all five
  // vertices.
  ASSERT_EQ(1, T.Segments().Count());
  EXPECT_EQ(stContinuous, T.Segments().GetSegment(0)->SegmentType());
  EXPECT_EQ(0, T.Segments().GetSegment(0)->StartIndex());
  EXPECT_EQ(4, T.Segments().GetSegment(0)->EndIndex());
  for (TCNEdge* E : G.MiddleEdges) {
    TCNBSpline& C1 = static_cast<TCNFin*>(E->Fin1())->TangentCurve();
    TCNBSpline& C2 = static_cast<TCNFin*>(E->Fin2())->TangentCurve();
    ASSERT_GE(C1.Count(), 2);
    ASSERT_EQ(C1.Count(), C2.Count());
    // Sharing a segment makes the two sides exact opposites, control point by control point, and
    // not just at the ends.
    for (int p = 0; p < C1.Count(); ++p) ExpectVector(vecmath::Mul(C1.GetPoint(p), -1), C2.GetPoint(p), 1e-12);
    // Flat and square: the directions run straight across the curve.
    for (double F : {0.0, 0.5, 1.0}) {
      // The fraction is mapped onto the curve's own parameter range, which need not be 0 to 1.
      const TMVector D = C1.Ft(C1.MinT() + F * (C1.MaxT() - C1.MinT()));
      EXPECT_NEAR(1, std::fabs(D.Y), 1e-9);
    }
  }
  // The streamed front() is evaluated only when the check fails, so it is not called on an empty
  // list.
  EXPECT_TRUE(G.Messages.empty()) << G.Messages.front();
  EXPECT_FALSE(GenerateCrossBoundaryTangents(G.Row[1], G.M, false, nullptr));
}

TEST(CNCrossBoundaryTangentTest, ForceLinearGivesStraightLinesBetweenVertexValues) {
  CBTGrid G(0.5);
  TCNCrossBoundaryTangent T;
  T.Generate(G.Row[1], G.M, true, nullptr);
  ASSERT_EQ(5, T.Count());
  // Forcing straight lines gives up shared segments: four edges with two sides make eight, where
  // the flat row without forcing needed one.
  EXPECT_EQ(8, T.Segments().Count());
  for (int i = 0; i < 4; ++i) {
    TCNEdge* E = G.MiddleEdges[static_cast<size_t>(i)];
    const TCNCrossBoundaryVertex* A = T.GetVertex(i);
    const TCNCrossBoundaryVertex* B = T.GetVertex(i + 1);
    for (TFin* F : {E->Fin1(), E->Fin2()}) {
      TCNBSpline& C = static_cast<TCNFin*>(F)->TangentCurve();
      EXPECT_EQ(2, C.Count());
      EXPECT_EQ(2, C.BSpline().Order());
    }
    ExpectVector(A->Tangent1Next(), CBTStart(E->Fin1()), 1e-12);
    // The end value is read from Tangent1 at the inner vertices, the kinked node 2 included, and
    // from Tangent1Last at vertex 4, where the curve stops. Side 2 follows the same pattern below.
    ExpectVector(i + 1 == 4 ? B->Tangent1Last() : B->Tangent1(), CBTEnd(E->Fin1()), 1e-12);
    ExpectVector(A->Tangent2Next(), CBTStart(E->Fin2()), 1e-12);
    ExpectVector(i + 1 == 4 ? B->Tangent2Last() : B->Tangent2(), CBTEnd(E->Fin2()), 1e-12);
  }
}

TEST(CNCrossBoundaryTangentTest, KinkSplitsTheInterpolationWithSeparateLastAndNextDirections) {
  CBTGrid G(0.5);
  TCNCrossBoundaryTangent T;
  T.Generate(G.Row[1], G.M, false, nullptr);
  ASSERT_EQ(5, T.Count());
  // Node 2 is where the row turns from slope 0.5 to -0.5; its neighbours are passed level and must
  // stay smooth.
  const TCNCrossBoundaryVertex* Kink = T.GetVertex(2);
  EXPECT_TRUE(Kink->Knuckled());
  EXPECT_FALSE(T.GetVertex(1)->Knuckled());
  EXPECT_FALSE(T.GetVertex(3)->Knuckled());
  for (const TMVector& D : {Kink->Tangent1Last(), Kink->Tangent1Next(), Kink->Tangent2Last(), Kink->Tangent2Next()})
    EXPECT_NEAR(1, vecmath::Len(D), 1e-9);
  // Shared up to node 1, separate sides over the kink, shared again from node 3.
  const struct {
    TCNCrossBoundarySegmentType Type;
    int Start, End;
  } Expected[] = {{stContinuous, 0, 1}, {stLeft, 1, 3}, {stRight, 1, 3}, {stContinuous, 3, 4}};
  // The left and right segments cover the same vertices 1 to 3, so both edges beside the kink
  // belong to them. The kink lies inside the segment and needs no segment end of its own.
  ASSERT_EQ(4, T.Segments().Count());
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(Expected[s].Type, T.Segments().GetSegment(s)->SegmentType()) << s;
    EXPECT_EQ(Expected[s].Start, T.Segments().GetSegment(s)->StartIndex()) << s;
    EXPECT_EQ(Expected[s].End, T.Segments().GetSegment(s)->EndIndex()) << s;
  }
  // Either side of the kink each edge takes that side's own direction at the kink.
  ExpectVector(Kink->Tangent1Last(), CBTEnd(G.MiddleEdges[1]->Fin1()), 1e-9);
  ExpectVector(Kink->Tangent1Next(), CBTStart(G.MiddleEdges[2]->Fin1()), 1e-9);
  ExpectVector(Kink->Tangent2Last(), CBTEnd(G.MiddleEdges[1]->Fin2()), 1e-9);
  ExpectVector(Kink->Tangent2Next(), CBTStart(G.MiddleEdges[2]->Fin2()), 1e-9);
}

// The curve C from A (-1, 0) through V (0, 0) to B (1, 0), with crossing edges at V as given.
struct CBTJunction : CBTNetwork {
  TCNCurve* C = nullptr;
  // Indices into the vertex list of the base, for use with Edge and Face.
  int A = 0, Vx = 0, B = 0;
  CBTJunction() {
    C = Curve("C");
    A = Vertex({-1, 0, 0});
    Vx = Vertex({0, 0, 0});
    B = Vertex({1, 0, 0});
  }
  // Kept out of the constructor because the right-angle test lays its second piece to another
  // vertex and leaves B without edges.
  void CurveEdges() {
    Edge(A, Vx, C, 0);
    Edge(Vx, B, C, 1);
  }
};

// The curve comes from (-1, 0, 0) to the origin and turns left to (0, 1, 0). The face between the
// two legs has no crossing edge at the corner, while the edge to O crosses on the outside.
TEST(CNCrossBoundaryTangentTest, RightAngleKinkGivesEachEdgeItsOwnDirectionInside) {
  CBTJunction J;
  const int Up = J.Vertex({0, 1, 0});
  const int O = J.Vertex({1, -1, 0});
  J.Edge(J.A, J.Vx, J.C, 0);
  J.Edge(J.Vx, Up, J.C, 1);
  J.Edge(J.Vx, O);
  J.Edge(J.A, O);
  J.Edge(O, Up);
  J.Edge(Up, J.A);
  J.Face({J.A, J.Vx, Up});
  J.Face({J.A, O, J.Vx});
  J.Face({J.Vx, O, Up});
  J.Face({J.A, O, Up}, true);
  TCNCrossBoundaryTangent Gen;
  Gen.Generate(J.C, J.M, false, nullptr);
  ASSERT_EQ(3, Gen.Count());
  const TCNCrossBoundaryVertex* V = Gen.GetVertex(1);
  ASSERT_TRUE(V->Knuckled());
  // Inside the corner there is no crossing edge: the arriving edge leaves towards the other leg
  // (+Y), the leaving edge back along the first (-X).
  const bool Inside1 = !V->HasEdgeOn1();
  // The inner side is found from the missing crossing edge, so the expected directions do not
  // depend on which side carries number 1.
  const TMVector Last = Inside1 ? V->Tangent1Last() : V->Tangent2Last();
  const TMVector Next = Inside1 ? V->Tangent1Next() : V->Tangent2Next();
  ExpectVector({0, 1, 0}, Last, 1e-9);
  ExpectVector({-1, 0, 0}, Next, 1e-9);
  // Separate sides from the start (the next vertex is discontinuous), split again at the corner,
  // where the crossing edge lies on no curve.
  EXPECT_TRUE(V->InterpolationBreak());
  const TCNCrossBoundarySegmentType Types[] = {stLeft, stRight, stLeft, stRight};
  ASSERT_EQ(4, Gen.Segments().Count());
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(Types[s], Gen.Segments().GetSegment(s)->SegmentType());
    // Integer division pairs the sides: segments 0 and 1 start at vertex 0, segments 2 and 3 at
    // the corner, vertex 1.
    EXPECT_EQ(s / 2, Gen.Segments().GetSegment(s)->StartIndex());
  }
}

TEST(CNCrossBoundaryTangentTest, NeighbourWithinFiveDegreesNeverGivesANormal) {
  CBTJunction J;
  const int U = J.Vertex({1, 0.02, 0.05}); // 3.1 degrees off the curve, out of its plane
  const int T = J.Vertex({0, 1, 0});
  const int S = J.Vertex({0, -1, 0});
  J.CurveEdges();
  // This is the only crossing edge at Vx on the +Y side, since T has no edge to Vx. Crossed with
  // the curve direction (1, 0, 0), the vector (1, 0.02, 0.05) gives (0, -0.05, 0.02), which lies
  // mostly along Y.
  J.Edge(J.Vx, U);
  // The edge to S stands square to the curve and, crossed with it, gives a normal along Z; both
  // sides have to end up with this one.
  J.Edge(J.Vx, S);
  J.Edge(J.B, U);
  J.Edge(U, T);
  J.Edge(T, J.A);
  J.Edge(J.A, S);
  J.Edge(S, J.B);
  J.Face({J.Vx, J.B, U});
  J.Face({J.Vx, U, T, J.A});
  J.Face({J.A, S, J.Vx});
  J.Face({J.Vx, S, J.B});
  J.Face({J.A, S, J.B, U, T}, true);
  TCNCrossBoundaryTangent Gen;
  Gen.Generate(J.C, J.M, false, J.Sink());
  ASSERT_EQ(3, Gen.Count());
  TCNCrossBoundaryVertex* V = Gen.GetVertex(1);
  // The near edge alone on its side would give a normal along Y; the crossing edge gives Z.
  for (const TMVector& N : {V->GetContinuousNormal1(), V->GetContinuousNormal2()}) EXPECT_NEAR(1, std::fabs(N.Z), 1e-9);
  // A reported tangent plane is a warning: the message checked below was sent, yet the generator
  // has not failed.
  EXPECT_FALSE(Gen.Failed());
  // The smooth check names side 2 and writes the position ten wide.
  ASSERT_FALSE(J.Messages.empty());
  EXPECT_EQ("Non-continuous tangent plane at Vertex 1 (     0.000,      0.000,      0.000) on Side 2 of C", J.Messages[0]);
}

TEST(CNCrossBoundaryTangentTest, SideWithoutCrossingEdgeReportsAFatalErrorAndFails) {
  CBTJunction J;
  const int T = J.Vertex({0, 1, 0});
  const int S = J.Vertex({0, -1, 0});
  J.CurveEdges();
  J.Edge(J.Vx, T);
  J.Edge(J.B, T);
  J.Edge(T, J.A);
  J.Edge(J.A, S);
  J.Edge(S, J.B);
  J.Face({J.Vx, J.B, T});
  J.Face({J.Vx, T, J.A});
  // S has no edge to Vx, so this single face fills the whole -Y side of the vertex.
  J.Face({J.A, S, J.B, J.Vx});
  J.Face({J.A, S, J.B, T}, true);
  TCNCrossBoundaryTangent Gen;
  Gen.Generate(J.C, J.M, false, J.Sink());
  ASSERT_EQ(3, Gen.Count());
  // Generation gets by without a normal on the empty side; the failure appears once that normal is
  // asked for below.
  EXPECT_FALSE(Gen.Failed());
  TCNCrossBoundaryVertex* V = Gen.GetVertex(1);
  // Going along +X, side 1 is the -Y side and side 2 the +Y side, where the edge to T lies.
  EXPECT_FALSE(V->HasEdgeOn1());
  EXPECT_TRUE(V->HasEdgeOn2());
  // The vertex still reports through the sink after Generate has returned. Emptying the list first
  // makes the count of one below stand for the normal's own message.
  J.Messages.clear();
  // The call returns a zero vector and throws nothing, so a caller has to look at Failed() to tell
  // that no normal exists.
  ExpectVector({}, V->GetContinuousNormal1(), 0);
  EXPECT_TRUE(V->Failed());
  // The vertex's failure shows on the generator too, which was still good before the normal was
  // requested.
  EXPECT_TRUE(Gen.Failed());
  ASSERT_EQ(1u, J.Messages.size());
  EXPECT_EQ("Fatal Error (TCNCrossBoundaryVertex.GetContinuousNormal1) - Cannot calculate normal on side1 of vertex "
            "(0.000, 0.000, 0.000), there are no edges",
            J.Messages[0]);
}

TEST(CNCrossBoundaryTangentTest, CrossKnuckledCheckWritesPositionsShortAndNamesTheSide) {
  CBTJunction J;
  const int T = J.Vertex({0, 1, 1});
  const int S = J.Vertex({0, -1, 0});
  // S and R both cross on the -Y side. Their planes with the curve have normals along (0, 0, -1)
  // and (0, -0.3, -1), about 17 degrees apart, so no single tangent plane fits that side.
  const int R = J.Vertex({0.5, -1, 0.3});
  J.CurveEdges();
  J.Edge(J.Vx, T);
  J.Edge(J.Vx, S);
  J.Edge(J.Vx, R);
  J.Edge(J.B, T);
  J.Edge(T, J.A);
  J.Edge(J.A, S);
  J.Edge(S, R);
  J.Edge(R, J.B);
  J.Face({J.Vx, J.B, T});
  J.Face({J.Vx, T, J.A});
  J.Face({J.A, S, J.Vx});
  J.Face({J.Vx, S, R});
  J.Face({J.Vx, R, J.B});
  J.Face({J.A, S, R, J.B, T}, true);
  TCNCrossBoundaryTangent Gen;
  Gen.Generate(J.C, J.M, false, J.Sink());
  ASSERT_EQ(3, Gen.Count());
  EXPECT_TRUE(Gen.GetVertex(1)->CrossKnuckled());
  ASSERT_FALSE(J.Messages.empty());
  // Here the coordinates are unpadded, while the smooth check in the test above with the near
  // neighbour pads them to ten characters; the text of both is compared exactly.
  EXPECT_EQ("Non-continuous tangent plane at Vertex 1 (0.000, 0.000, 0.000) on Side 1 of C", J.Messages[0]);
}

// The second argument is the proposal and the third the limit in radians. At 40 degrees against 45
// the proposal is kept, at 50 against 45 the first direction comes back unchanged, and at 50
// against 60 the proposal is kept again.
TEST(CNCrossBoundaryTangentTest, ChooseCrossTangentKeepsTheProposalWithinTheLimit) {
  const TMVector I{1, 0, 0};
  const TMVector Near{std::cos(40 * Deg), std::sin(40 * Deg), 0};
  const TMVector Far{std::cos(50 * Deg), std::sin(50 * Deg), 0};
  ExpectVector(Near, ChooseCrossTangent(I, Near, Pi / 4));
  ExpectVector(I, ChooseCrossTangent(I, Far, Pi / 4));
  ExpectVector(Far, ChooseCrossTangent(I, Far, Pi / 3));
}

// This call works on one edge and needs no generator run before it. On the flat grid the columns
// cross the row at right angles, so the directions are plus or minus Y and two control points
// suffice.
TEST(CNCrossBoundaryTangentTest, SetEdgeTangentCurvesGivesOppositeStraightLinesOnAFlatNet) {
  CBTGrid G;
  TCNEdge* E = G.MiddleEdges[1];
  SetEdgeTangentCurves(*E);
  for (TFin* F : {E->Fin1(), E->Fin2()}) EXPECT_EQ(2, static_cast<TCNFin*>(F)->TangentCurve().Count());
  ExpectVector(vecmath::Mul(CBTStart(E->Fin1()), -1), CBTStart(E->Fin2()), 1e-12);
  ExpectVector(vecmath::Mul(CBTEnd(E->Fin1()), -1), CBTEnd(E->Fin2()), 1e-12);
  EXPECT_NEAR(1, std::fabs(CBTStart(E->Fin1()).Y), 1e-12);
}

} // namespace
