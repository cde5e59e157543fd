// Face finding in the edge graph: whole runs on wire frames, the rules for struts, small graphs,
// chords and separable edges, validation, and the stepped run with its drawing.
#include "crossnet/surface/WaggensPack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "crossnet/network/ManifoldFixture.h"
#include "crossnet/surface/ProbeNetworks.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "foundation/VectorArithmetic.h"
#include "support/RecordingGraphics.h"

namespace hulvane::testing {
namespace {

// A wire frame: the vertices at the points and the edges between the given vertex indices.
void WaggensPackWireFrame(TManifold& M, const std::vector<TMVector>& Points,
                          const std::vector<std::pair<int, int>>& Edges) {
  for (const TMVector& P : Points) M.AddVertex(P);
  for (auto [A, B] : Edges) M.AddEdge(M.Vertices().GetVertex(A), M.Vertices().GetVertex(B));
}

void WaggensPackCube(TManifold& M) {
  WaggensPackWireFrame(M,
                       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                       {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}});
}

int WaggensPackBoundaryFaces(const TManifold& M) {
  int N = 0;
  for (TFace* F : M.Faces()) N += F->Boundary();
  return N;
}

void ExpectWaggensPackRecordsCleared(const TManifold& M) {
  for (TVertex* V : M.Vertices()) EXPECT_EQ(nullptr, V->ConstructionData()) << "vertex " << V->Index();
  for (TEdge* E : M.Edges()) EXPECT_EQ(nullptr, E->ConstructionData()) << "edge " << E->Index();
}

TEST(WaggensPack, TheTwelveEdgesOfACubeGiveSixFacesAndNoBoundary) {
  TManifold M;
  WaggensPackCube(M);
  EXPECT_FALSE(GenerateManifoldFaces(M, true));
  EXPECT_EQ(8, M.Vertices().Count());
  EXPECT_EQ(12, M.Edges().Count());
  ASSERT_EQ(6, M.Faces().Count());
  EXPECT_EQ(0, WaggensPackBoundaryFaces(M));
  ExpectManifoldConventions(M);
  for (TFace* F : M.Faces()) EXPECT_EQ(4, F->Count());
  for (TEdge* E : M.Edges()) {
    ASSERT_NE(nullptr, E->Fin1()->Face());
    ASSERT_NE(nullptr, E->Fin2()->Face());
    EXPECT_NE(E->Fin1()->Face(), E->Fin2()->Face());
  }
  // Consistently oriented: every face normal points the same way relative to the centre.
  int Outward = 0;
  for (TFace* F : M.Faces()) {
    F->CalculateFaceNormalandCentre();
    const TMVector Out = vecmath::Sub(F->FaceCentre(), {0.5, 0.5, 0.5});
    Outward += vecmath::Dot(F->Normal(), Out) > 0 ? 1 : -1;
  }
  EXPECT_EQ(6, std::abs(Outward));
  for (TVertex* V : M.Vertices()) EXPECT_NEAR(1.0, vecmath::Len(V->Normal()), 1e-9) << "vertex " << V->Index();
  ExpectWaggensPackRecordsCleared(M);
}

TEST(WaggensPack, OpenNetworksGetTheirFacesAndOneBoundaryFace) {
  struct Case {
    const char* Name;
    std::vector<TMVector> Points;
    std::vector<std::pair<int, int>> Edges;
    int Faces;        // ordinary faces
    int BoundaryFins; // fins of the one boundary face
  };
  const Case Cases[] = {
      {"rectangle", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, 1, 4},
      {"square with a diagonal", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}},
       2, 4},
      {"grid of two by two cells",
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}},
       {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {6, 7}, {7, 8}, {0, 3}, {3, 6}, {1, 4}, {4, 7}, {2, 5}, {5, 8}},
       4, 8},
  };
  for (const Case& C : Cases) {
    TManifold M;
    WaggensPackWireFrame(M, C.Points, C.Edges);
    EXPECT_FALSE(GenerateManifoldFaces(M, true)) << C.Name;
    EXPECT_EQ(static_cast<int>(C.Edges.size()), M.Edges().Count()) << C.Name;
    ASSERT_EQ(1, WaggensPackBoundaryFaces(M)) << C.Name;
    EXPECT_EQ(C.Faces, M.Faces().Count() - 1) << C.Name;
    for (TFace* F : M.Faces()) {
      if (F->Boundary()) {
        EXPECT_EQ(C.BoundaryFins, F->Count()) << C.Name;
      }
    }
    ExpectManifoldConventions(M);
    ExpectWaggensPackRecordsCleared(M);
  }
}

TEST(WaggensPack, AStrutIsRefusedAndTheManifoldStaysAsItWas) {
  TManifold M;
  WaggensPackWireFrame(M, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}},
                       {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {2, 4}});
  const TManifoldLinkSnapshot Before = ManifoldLinks(M);
  TWaggensPack Finder;
  try {
    Finder.GenerateManifold(M, true);
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(std::string("TWaggensPack.CheckForStruts - Manifold Contains Struts, Cannot generate faces"), E.what());
  }
  EXPECT_EQ(Before, ManifoldLinks(M));
  EXPECT_EQ(0, M.Faces().Count());
  ExpectWaggensPackRecordsCleared(M);
  EXPECT_FALSE(Finder.Active());
  // The stepped run refuses it the same way.
  EXPECT_THROW(Finder.Start(M), Exception);
  EXPECT_FALSE(Finder.Active());
  EXPECT_EQ(Before, ManifoldLinks(M));
}

TEST(WaggensPack, FewerThanThreeEdgesAreLeftUntouched) {
  TManifold Empty;
  EXPECT_FALSE(GenerateManifoldFaces(Empty, true));
  TManifold M;
  WaggensPackWireFrame(M, {{0, 0, 0}, {1, 0, 0}}, {{0, 1}, {1, 0}});
  const TManifoldLinkSnapshot Before = ManifoldLinks(M);
  EXPECT_FALSE(GenerateManifoldFaces(M, true));
  EXPECT_EQ(Before, ManifoldLinks(M));
  EXPECT_EQ(2, M.Edges().Count());
  EXPECT_EQ(0, M.Faces().Count());
  ExpectWaggensPackRecordsCleared(M);
}

// Steps a run until the first candidate cycles of the first source edge are there.
std::vector<int> WaggensPackFirstCandidateSizes(TManifold& M, TEdge* AExpectedSource) {
  TWaggensPack Finder;
  Finder.Start(M);
  std::vector<int> Sizes;
  for (int Step = 0; Step < 10 && Finder.Active(); ++Step) {
    Finder.Next();
    if (Finder.Cycles() && Finder.Cycles()->Count() > 0) {
      EXPECT_EQ(AExpectedSource, Finder.CurrentEdge());
      for (int K = 0; K < Finder.Cycles()->Count(); ++K) Sizes.push_back(Finder.Cycles()->GetCycle(K)->FCount);
      break;
    }
  }
  return Sizes;
}

TEST(WaggensPack, ACycleWithAChordIsAcceptedOnlyWhenOneOfItsEdgesIsSeparable) {
  // Square A B C D with the chord A C; AB is the shortest edge and so the first source edge.
  const std::vector<TMVector> Square = {{0, 0, 0}, {0.9, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::vector<std::pair<int, int>> SquareEdges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}};
  {
    TManifold M;
    WaggensPackWireFrame(M, Square, SquareEdges);
    // Only the triangle A B C: the square through D has the chord.
    EXPECT_EQ(std::vector<int>{3}, WaggensPackFirstCandidateSizes(M, M.Edges().GetEdge(0)));
    ExpectWaggensPackRecordsCleared(M);
    EXPECT_FALSE(GenerateManifoldFaces(M, true));
    for (TFace* F : M.Faces()) EXPECT_EQ(F->Boundary() ? 4 : 3, F->Count());
  }
  {
    // A triangle hung on at B: without A and B the graph falls apart, so AB is separable and the
    // square with the chord becomes a candidate too.
    std::vector<TMVector> Points = Square;
    Points.push_back({1.5, -1, 0});
    Points.push_back({0.5, -1.5, 0});
    std::vector<std::pair<int, int>> Edges = SquareEdges;
    Edges.push_back({1, 4});
    Edges.push_back({4, 5});
    Edges.push_back({5, 1});
    TManifold M;
    WaggensPackWireFrame(M, Points, Edges);
    // The separable edge lets a loop with a chord be tried, but not one whose chord lies inside
    // it (in its plane): that loop spans the two triangles.
    EXPECT_EQ(std::vector<int>{3}, WaggensPackFirstCandidateSizes(M, M.Edges().GetEdge(0)));
  }
}

// Open sheets: every panel becomes a face and the sheet's rim the one boundary face, which is
// also a loop that does not split the graph and that the search meets before the last panels.
TEST(WaggensPack, AnOpenSheetKeepsEveryPanelAndLeavesItsRimAsTheBoundary) {
  struct Case {
    const char* Name;
    std::vector<TMVector> Points;
    std::vector<std::pair<int, int>> Edges;
    std::vector<int> Panels; // side counts of the real faces, ascending
    int Rim;                 // side count of the boundary face
  };
  // A half box open along its centreline plane (Y = 0) and its deck (Z = D): bottom, side,
  // transom and a forward end raked by S.
  auto HalfBox = [](double L, double B, double D, double S) {
    return std::vector<TMVector>{{0, 0, 0}, {L, 0, 0}, {L, B, 0}, {0, B, 0}, {0, B, D}, {L + S, B, D}, {L + S, 0, D}, {0, 0, D}};
  };
  const std::vector<std::pair<int, int>> HalfBoxEdges = {{0, 1}, {3, 2}, {4, 5}, {0, 3}, {3, 4}, {4, 7}, {7, 0}, {1, 2}, {2, 5}, {5, 6}, {6, 1}};
  // A hard-chine half hull of straight pieces: keel (Y = 0), chine and sheer, sections at
  // X = 0, 5, 10; the same lifted so that the keel is not in the centreline plane.
  auto Chine = [](double Y0) {
    std::vector<TMVector> P;
    for (double X : {0.0, 5.0, 10.0}) {
      P.push_back({X, Y0, 0});
      P.push_back({X, Y0 + 2, 1 + 0.05 * X});
      P.push_back({X, Y0 + 2.5, 3});
    }
    return P;
  };
  const std::vector<std::pair<int, int>> ChineEdges = {{0, 3}, {3, 6}, {1, 4}, {4, 7}, {2, 5}, {5, 8},
                                                       {0, 1}, {1, 2}, {3, 4}, {4, 5}, {6, 7}, {7, 8}};
  // A flat 3 x 2 grid.
  std::vector<TMVector> Grid;
  for (int J = 0; J <= 2; ++J)
    for (int I = 0; I <= 3; ++I) Grid.push_back({static_cast<double>(I), static_cast<double>(J), 0});
  std::vector<std::pair<int, int>> GridEdges;
  for (int J = 0; J <= 2; ++J)
    for (int I = 0; I <= 3; ++I) {
      if (I < 3) GridEdges.push_back({4 * J + I, 4 * J + I + 1});
      if (J < 2) GridEdges.push_back({4 * J + I, 4 * J + I + 4});
    }
  const Case Cases[] = {
      {"half box", HalfBox(10, 2, 4, 0), HalfBoxEdges, {4, 4, 4, 4}, 6},
      {"half box with a raked end", HalfBox(10, 2, 4, 3), HalfBoxEdges, {4, 4, 4, 4}, 6},
      {"hard-chine half hull", Chine(0), ChineEdges, {4, 4, 4, 4}, 8},
      {"hard-chine sheet off the centreline", Chine(1), ChineEdges, {4, 4, 4, 4}, 8},
      {"flat grid", Grid, GridEdges, {4, 4, 4, 4, 4, 4}, 10},
  };
  for (const Case& C : Cases) {
    TManifold M;
    WaggensPackWireFrame(M, C.Points, C.Edges);
    const int Edges = M.Edges().Count();
    EXPECT_FALSE(GenerateManifoldFaces(M, true)) << C.Name;
    EXPECT_EQ(Edges, M.Edges().Count()) << C.Name << ": an edge was dropped";
    std::vector<int> Panels, Rims;
    for (TFace* F : M.Faces()) (F->Boundary() ? Rims : Panels).push_back(F->Count());
    std::sort(Panels.begin(), Panels.end());
    EXPECT_EQ(C.Panels, Panels) << C.Name;
    EXPECT_EQ(std::vector<int>{C.Rim}, Rims) << C.Name;
    ExpectManifoldConventions(M);
  }
}

// An edge is separable when removing its two vertices splits the rest of the graph. The finder
// decides that near the edge where it can; here every edge's flag is checked against a count of
// the pieces left, made over the whole graph, on graphs where the pieces are near (a grid, a cube),
// far apart (a ladder: every rung separates the rails' two halves), joined by one edge, and
// apart from the start.
TEST(WaggensPack, SeparableEdgesAreThoseWhoseVerticesSplitTheGraph) {
  struct Graph {
    const char* Name;
    std::vector<TMVector> Points;
    std::vector<std::pair<int, int>> Edges;
  };
  std::vector<Graph> Graphs;
  {
    Graph G{"grid 6 x 6", {}, {}};
    for (int J = 0; J <= 6; ++J)
      for (int I = 0; I <= 6; ++I) G.Points.push_back({double(I), double(J), 0.1 * I * J});
    for (int J = 0; J <= 6; ++J)
      for (int I = 0; I <= 6; ++I) {
        if (I < 6) G.Edges.push_back({J * 7 + I, J * 7 + I + 1});
        if (J < 6) G.Edges.push_back({J * 7 + I, (J + 1) * 7 + I});
      }
    Graphs.push_back(G);
  }
  {
    Graph G{"ladder of 40 rungs", {}, {}};
    for (int I = 0; I < 40; ++I) G.Points.push_back({double(I), 0, 0}), G.Points.push_back({double(I), 1, 0});
    for (int I = 0; I < 40; ++I) {
      G.Edges.push_back({2 * I, 2 * I + 1});
      if (I < 39) G.Edges.push_back({2 * I, 2 * I + 2}), G.Edges.push_back({2 * I + 1, 2 * I + 3});
    }
    Graphs.push_back(G);
  }
  {
    Graph G{"two cubes joined by an edge", {}, {}};
    const std::vector<std::pair<int, int>> Cube = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                   {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (int C = 0; C < 2; ++C) {
      for (TMVector P : std::vector<TMVector>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}})
        G.Points.push_back({P.X + 3 * C, P.Y, P.Z});
      for (auto [A, B] : Cube) G.Edges.push_back({A + 8 * C, B + 8 * C});
    }
    G.Edges.push_back({1, 8});
    Graphs.push_back(G);
  }
  {
    Graph G{"two squares apart", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {3, 1, 0}},
            {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}}};
    Graphs.push_back(G);
  }
  for (const Graph& G : Graphs) {
    // The pieces left without the vertices A and B, counted over the whole graph.
    auto Pieces = [&](int A, int B) {
      std::vector<int> Piece(G.Points.size(), -1);
      int Count = 0;
      for (size_t Start = 0; Start < G.Points.size(); ++Start) {
        if (int(Start) == A || int(Start) == B || Piece[Start] >= 0) continue;
        std::vector<int> Stack{int(Start)};
        Piece[Start] = Count;
        while (!Stack.empty()) {
          const int V = Stack.back();
          Stack.pop_back();
          for (auto [X, Y] : G.Edges) {
            const int W = X == V ? Y : (Y == V ? X : -1);
            if (W < 0 || W == A || W == B || Piece[size_t(W)] >= 0) continue;
            Piece[size_t(W)] = Count;
            Stack.push_back(W);
          }
        }
        ++Count;
      }
      return Count;
    };
    TManifold M;
    WaggensPackWireFrame(M, G.Points, G.Edges);
    TWaggensPack Finder;
    Finder.Start(M);
    int Separable = 0;
    for (size_t K = 0; K < G.Edges.size(); ++K) {
      TEdge* E = M.Edges().GetEdge(int(K));
      const bool Expected = Pieces(G.Edges[K].first, G.Edges[K].second) > 1;
      EXPECT_EQ(Expected, TWaggensPack::EdgeData(E)->IsEdgeSeparable) << G.Name << ", edge " << K;
      Separable += Expected;
    }
    Finder.Finish();
    // Only the grid has no separable edge.
    EXPECT_EQ(std::string(G.Name) == "grid 6 x 6", Separable == 0) << G.Name;
  }
}

// The faces of a manifold as text: per face its fins (edge number and side) in loop order.
std::string WaggensPackFaceList(const TManifold& M) {
  std::ostringstream S;
  S << M.Vertices().Count() << " vertices, " << M.Edges().Count() << " edges\n";
  for (TFace* F : M.Faces()) {
    S << (F->Boundary() ? "boundary" : "face");
    for (TFin* Fin : F->Fins()) S << ' ' << Fin->Edge()->Index() << (Fin->IsFin1() ? '+' : '-');
    S << '\n';
  }
  return S.str();
}

// A bent grid of W x H cells with some edges left out, some diagonals, and optionally a second
// grid joined to it by a bridge of two edges and a loop hanging from a corner: sheets with holes,
// rims, chords and parts that only one edge path joins, where a search cut short could miss a
// cycle.
void WaggensPackRandomNetwork(TManifold& M, unsigned ASeed) {
  std::mt19937 R(ASeed);
  auto Grid = [&](double X0, int W, int H) {
    const int First = M.Vertices().Count();
    for (int J = 0; J <= H; ++J)
      for (int I = 0; I <= W; ++I)
        M.AddVertex(TMVector{X0 + I, double(J), 0.05 * I * J + 0.01 * double(R() % 7)});
    auto V = [&](int I, int J) { return M.Vertices().GetVertex(First + J * (W + 1) + I); };
    for (int J = 0; J <= H; ++J)
      for (int I = 0; I <= W; ++I) {
        if (I < W && R() % 9 != 0) M.AddEdge(V(I, J), V(I + 1, J));
        if (J < H && R() % 9 != 0) M.AddEdge(V(I, J), V(I, J + 1));
        if (I < W && J < H && R() % 6 == 0) M.AddEdge(V(I, J), V(I + 1, J + 1));
      }
    return First;
  };
  const int W = 3 + int(R() % 6), H = 2 + int(R() % 5);
  const int A = Grid(0, W, H);
  if (R() % 2 == 0) {
    const int W2 = 2 + int(R() % 4), H2 = 2 + int(R() % 3);
    const int B = Grid(W + 3, W2, H2);
    TVertex* Middle = M.AddVertex(TMVector{W + 1.5, 0.5, 0.2});
    M.AddEdge(M.Vertices().GetVertex(A + W), Middle);
    M.AddEdge(Middle, M.Vertices().GetVertex(B));
  }
  if (R() % 3 == 0) {
    TVertex* Corner = M.Vertices().GetVertex(A);
    TVertex* P = M.AddVertex(TMVector{-1, -0.5, 0.3});
    TVertex* Q = M.AddVertex(TMVector{-0.5, -1, 0.1});
    M.AddEdge(Corner, P);
    M.AddEdge(P, Q);
    M.AddEdge(Q, Corner);
  }
  M.DeleteStruts();
}

// A torus of NU x NV cells about the Z axis, its sections unevenly spaced and some cells split by
// a diagonal: a closed network on which several cycles through an edge pass the face tests, so
// that taking them in another order than shortest first gives other faces.
void WaggensPackTorus(TManifold& M, unsigned ASeed) {
  std::mt19937 R(ASeed);
  const int NU = 3 + int(R() % 8), NV = 3 + int(R() % 6);
  const double Major = 2 + double(R() % 5), Minor = 0.3 + 0.3 * double(R() % 4);
  constexpr double TwoPi = 6.283185307179586;
  for (int I = 0; I < NU; ++I)
    for (int J = 0; J < NV; ++J) {
      const double U = TwoPi * (I + 0.04 * double(R() % 5)) / NU, V = TwoPi * J / NV;
      const double W = Major + Minor * std::cos(V);
      M.AddVertex(TMVector{W * std::cos(U), W * std::sin(U), Minor * std::sin(V)});
    }
  auto V = [&](int I, int J) { return M.Vertices().GetVertex((I % NU) * NV + J % NV); };
  for (int I = 0; I < NU; ++I)
    for (int J = 0; J < NV; ++J) {
      M.AddEdge(V(I, J), V(I + 1, J));
      M.AddEdge(V(I, J), V(I, J + 1));
      if (R() % 7 == 0) M.AddEdge(V(I, J), V(I + 1, J + 1));
    }
}

TEST(WaggensPack, SearchesCutShortFindTheFacesOfTheFullSearch) {
  int Compared = 0, Rims = 0;
  auto Compare = [&](const std::string& AName, const std::function<void(TManifold&)>& AMake) {
    TManifold Short, Full;
    AMake(Short);
    AMake(Full);
    if (Short.Edges().Count() < 3) return;
    std::string ShortRun, FullRun;
    auto Run = [](TManifold& M, bool AFull, std::string& AOutcome) {
      TWaggensPack Finder;
      Finder.FullSearch = AFull;
      try {
        AOutcome = Finder.GenerateManifold(M, false) ? "faulty" : "ok";
      } catch (const std::exception& E) {
        AOutcome = E.what();
      }
    };
    Run(Short, false, ShortRun);
    Run(Full, true, FullRun);
    EXPECT_EQ(FullRun, ShortRun) << AName;
    EXPECT_EQ(WaggensPackFaceList(Full), WaggensPackFaceList(Short)) << AName;
    for (TFace* F : Full.Faces()) Rims += F->Boundary();
    ++Compared;
  };
  for (unsigned Seed = 1; Seed <= 120; ++Seed)
    Compare("random network " + std::to_string(Seed), [Seed](TManifold& M) { WaggensPackRandomNetwork(M, Seed); });
  // A cube standing on the centreline plane: the face in the plane closes edges that also have
  // a face leaving it, so their searches are not skipped.
  Compare("cube on the centreline plane", [](TManifold& M) { WaggensPackCube(M); });
  for (unsigned Seed = 1; Seed <= 30; ++Seed)
    Compare("torus " + std::to_string(Seed), [Seed](TManifold& M) { WaggensPackTorus(M, Seed); });
  // Curved networks: the pieces of a hull grid, with a diagonal, with a corner cut, and a sphere;
  // the larger grid has a long centreline and rim edges whose searches reach over the sheet.
  const std::vector<std::pair<std::string, std::function<void(probe::ProbeNetwork&)>>> Networks = {
      {"body grid 12 x 3", [](probe::ProbeNetwork& N) { probe::MakeBodyGrid(N, 12, 3, false, 4.0 / 12); }},
      {"body grid 40 x 10", [](probe::ProbeNetwork& N) { probe::MakeBodyGrid(N, 40, 10, false, 4.0 / 40); }},
      {"harder body grid 8 x 4", [](probe::ProbeNetwork& N) { probe::MakeBodyGrid(N, 8, 4, true, 0.5); }},
      {"diagonal", [](probe::ProbeNetwork& N) { probe::MakeDiagonal(N); }},
      {"corner cut", [](probe::ProbeNetwork& N) { probe::MakeCornerCut(N); }},
      {"sphere", [](probe::ProbeNetwork& N) { probe::MakeSphere(N); }},
  };
  for (const auto& [Name, Make] : Networks) {
    probe::ProbeNetwork N;
    Make(N);
    Compare(Name, [&N](TManifold& M) { N.Surface->ExtractInitialManifold(M); });
  }
  EXPECT_EQ(157, Compared);
  // Most networks are open sheets, whose rim edges get no second face.
  EXPECT_GT(Rims, 100);
}

// Against the list sorted again in full after every pass: random keys with many ties, passes
// that give faces to some waiting edges (the source among them, some more than once, some not
// waiting at all), and edges leaving with two faces.
TEST(WaggensPack, TheEdgeQueueTakesTheEdgesInTheOrderOfAListSortedAfterEveryPass) {
  for (unsigned Seed = 1; Seed <= 60; ++Seed) {
    std::mt19937 R(Seed);
    const int N = 1 + int(R() % 120);
    std::vector<TWPEdgeQueue::TKey> Keys(static_cast<size_t>(N));
    std::vector<int> List;
    TWPEdgeQueue Queue;
    Queue.Reset(N + 3);
    for (int Id = 0; Id < N; ++Id) {
      // Ids out of list order, as after edges with two faces were left out.
      const int Faces = R() % 5 == 0 ? 1 : 0;
      Keys[static_cast<size_t>(Id)] = {Faces, int(R() % 4 == 0), 0.5 * double(R() % 4)};
      List.push_back(Id);
      Queue.Add(Id, Keys[static_cast<size_t>(Id)]);
    }
    Queue.Add(0, {1, 0, 0}); // already waiting: ignored
    auto Before = [&Keys](int A, int B) {
      const auto& KA = Keys[static_cast<size_t>(A)];
      const auto& KB = Keys[static_cast<size_t>(B)];
      if (KA.Faces != KB.Faces) return KA.Faces < KB.Faces;
      if (KA.Searches != KB.Searches) return KA.Searches > KB.Searches;
      return KA.Length > KB.Length;
    };
    int Passes = 0;
    while (!List.empty()) {
      std::stable_sort(List.begin(), List.end(), Before);
      const int Source = List.back();
      ASSERT_EQ(static_cast<int>(List.size()), Queue.Count()) << "seed " << Seed << ", pass " << Passes;
      ASSERT_EQ(Source, Queue.Next()) << "seed " << Seed << ", pass " << Passes;
      ASSERT_EQ(Source, Queue.Next()) << "the next edge stays until it is removed";
      // A face or two through the source edge and a few waiting edges.
      std::vector<std::pair<int, int>> Changed;
      std::vector<int> Gained;
      const int Faces = 1 + int(R() % 2);
      for (int F = 0; F < Faces; ++F) {
        Gained.push_back(Source);
        for (int K = int(R() % 5); K-- > 0;) Gained.push_back(List[R() % List.size()]);
      }
      Gained.push_back(N + int(R() % 3)); // never waited
      std::vector<int> Count(static_cast<size_t>(N + 3), 0);
      for (int Id : Gained) ++Count[static_cast<size_t>(Id)];
      for (int Id : Gained)
        if (Id < N && Count[static_cast<size_t>(Id)] > 0) {
          Keys[static_cast<size_t>(Id)].Faces = std::min(2, Keys[static_cast<size_t>(Id)].Faces + Count[static_cast<size_t>(Id)]);
          Count[static_cast<size_t>(Id)] = 0;
        }
      for (int Id : Gained) Changed.emplace_back(Id, Id < N ? Keys[static_cast<size_t>(Id)].Faces : 1);
      Queue.Rekey(Changed, Source);
      EXPECT_FALSE(Queue.Contains(Source));
      List.erase(std::remove_if(List.begin(), List.end(),
                                [&](int Id) { return Id == Source || Keys[static_cast<size_t>(Id)].Faces == 2; }),
                 List.end());
      for (int Id : List) ASSERT_TRUE(Queue.Contains(Id)) << "seed " << Seed;
      ++Passes;
    }
    EXPECT_EQ(0, Queue.Count());
    EXPECT_EQ(-1, Queue.Next());
  }
}

TEST(WaggensPack, ATetrahedronGivesFourTrianglesAndTheValidationStaysQuiet) {
  TManifold M;
  WaggensPackWireFrame(M, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}});
  EXPECT_FALSE(GenerateManifoldFaces(M, true));
  ASSERT_EQ(4, M.Faces().Count());
  EXPECT_EQ(0, WaggensPackBoundaryFaces(M));
  for (TFace* F : M.Faces()) EXPECT_EQ(3, F->Count());
  ExpectManifoldConventions(M);
}

TEST(WaggensPack, TheSteppedRunFindsWhatTheWholeRunFinds) {
  TManifold Whole, Stepped;
  WaggensPackCube(Whole);
  WaggensPackCube(Stepped);
  EXPECT_FALSE(GenerateManifoldFaces(Whole, false));
  TWaggensPack Finder;
  Finder.Start(Stepped);
  RecordingGraphics View;
  bool Drawn = false;
  int Steps = 0;
  for (; Steps < 1000 && Finder.Active(); ++Steps) {
    Finder.Next();
    if (!Drawn && Finder.Cycles() && Finder.Cycles()->Count() > 0) {
      Finder.Draw(View);
      Drawn = true;
    }
  }
  EXPECT_FALSE(Finder.Active());
  EXPECT_LT(Steps, 1000);
  EXPECT_TRUE(Drawn);
  EXPECT_GT(View.Count(RecordingGraphics::kLine), 12);
  EXPECT_GT(View.Count(RecordingGraphics::kVector), 0);
  EXPECT_EQ(Whole.Faces().Count(), Stepped.Faces().Count());
  EXPECT_EQ(0, WaggensPackBoundaryFaces(Stepped));
  ExpectManifoldConventions(Stepped);
  ExpectWaggensPackRecordsCleared(Stepped);
  // Next after the end does nothing.
  Finder.Next();
  EXPECT_EQ(6, Stepped.Faces().Count());
}

TEST(WaggensPack, AFinderFreedInTheMiddleOfASteppedRunTakesItsRecordsAlong) {
  TManifold M;
  WaggensPackCube(M);
  {
    TWaggensPack Finder;
    Finder.Start(M);
    for (int Step = 0; Step < 4; ++Step) Finder.Next();
    ASSERT_TRUE(Finder.Active());
    EXPECT_NE(nullptr, M.Vertices().First()->ConstructionData());
  }
  ExpectWaggensPackRecordsCleared(M);
  // The manifold can be searched again from where the stepped run left it.
  EXPECT_NO_THROW(GenerateManifoldFaces(M, false));
  ExpectWaggensPackRecordsCleared(M);
}

TEST(WaggensPack, ValidationListsTheFaultsOfTheResultOnTheConsole) {
  // Two triangles joined at one vertex: both faces are found, but the open loop passes the joint
  // twice and cannot be walked round it, so it gets no boundary face and its six fins are faults.
  TManifold M;
  WaggensPackWireFrame(M, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}},
                       {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {3, 4}, {4, 0}});
  std::vector<std::string> Lines;
  GlobalConsole->SetWritelnProc([&Lines](const std::string& S) { Lines.push_back(S); });
  bool Failed = false;
  EXPECT_NO_THROW(Failed = GenerateManifoldFaces(M, true));
  GlobalConsole->SetWritelnProc(nullptr);
  EXPECT_TRUE(Failed);
  EXPECT_EQ(2, M.Faces().Count());
  EXPECT_EQ(0, WaggensPackBoundaryFaces(M));
  ASSERT_EQ(18u, Lines.size());
  int NoFace = 0;
  for (const std::string& S : Lines) {
    EXPECT_EQ(0u, S.find("TWaggensPack.ValidateManifold - Fin")) << S;
    NoFace += S.find(" has no face") != std::string::npos;
  }
  EXPECT_EQ(6, NoFace);
  // The fins are named by their 0-based edge index.
  TEdge* Open = M.Edges().GetEdge(0);
  const std::string Fin = Open->Fin1()->Face() ? "Fin2" : "Fin1";
  EXPECT_NE(Lines.end(), std::find(Lines.begin(), Lines.end(),
                                   "TWaggensPack.ValidateManifold - " + Fin + " of Edge 0 has no face"));
  // The lines name exactly the fins without a face, each by its edge's place in the list.
  std::set<std::pair<int, std::string>> Named, Faceless;
  for (const std::string& S : Lines) {
    const size_t At = S.find(" of Edge ");
    if (S.find(" has no face") == std::string::npos || At == std::string::npos) continue;
    Named.insert({std::stoi(S.substr(At + 9)), S.substr(S.find("- Fin") + 2, 4)});
  }
  for (int I = 0; I < M.Edges().Count(); ++I) {
    if (!M.Edges().GetEdge(I)->Fin1()->Face()) Faceless.insert({I, "Fin1"});
    if (!M.Edges().GetEdge(I)->Fin2()->Face()) Faceless.insert({I, "Fin2"});
  }
  EXPECT_EQ(Faceless, Named);
  ExpectWaggensPackRecordsCleared(M);
}

TEST(WaggensPack, WithoutValidationAnOpenResultAnswersFalseAndKeepsTheOpenVerticesNormals) {
  // The two triangles joined at one vertex again: the joint's fin loop stays open.
  TManifold M;
  WaggensPackWireFrame(M, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}},
                       {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {3, 4}, {4, 0}});
  bool Failed = true;
  EXPECT_NO_THROW(Failed = GenerateManifoldFaces(M, false));
  EXPECT_FALSE(Failed);
  EXPECT_EQ(2, M.Faces().Count());
  EXPECT_TRUE(vecmath::IsZero(M.Vertices().GetVertex(0)->Normal()));
  ExpectWaggensPackRecordsCleared(M);
  // The stepped run ends the same way.
  TManifold Stepped;
  WaggensPackWireFrame(Stepped, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}},
                       {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {3, 4}, {4, 0}});
  TWaggensPack Finder;
  Finder.Start(Stepped);
  for (int Step = 0; Step < 1000 && Finder.Active(); ++Step) EXPECT_NO_THROW(Finder.Next());
  EXPECT_FALSE(Finder.Active());
  EXPECT_EQ(2, Stepped.Faces().Count());
}


// A flat sheet of NX x NY unit cells cut by straight curves from rim to rim: the graph of the
// grid lines and cuts pieced at every crossing, with the number of its edges on the sheet's rim.
struct WaggensPackCutSheet {
  std::vector<TMVector> Points;
  std::vector<std::pair<int, int>> Edges;
  int RimEdges = 0;
};

WaggensPackCutSheet WaggensPackCutSheetOf(int NX, int NY, const std::vector<std::array<double, 4>>& ACuts) {
  std::vector<std::array<double, 4>> Lines;
  for (int I = 0; I <= NX; ++I) Lines.push_back({double(I), 0, double(I), double(NY)});
  for (int J = 0; J <= NY; ++J) Lines.push_back({0, double(J), double(NX), double(J)});
  Lines.insert(Lines.end(), ACuts.begin(), ACuts.end());
  WaggensPackCutSheet G;
  auto Point = [&G](double X, double Y) {
    for (size_t K = 0; K < G.Points.size(); ++K)
      if (std::fabs(G.Points[K].X - X) < 1e-9 && std::fabs(G.Points[K].Y - Y) < 1e-9) return int(K);
    G.Points.push_back({X, Y, 0});
    return int(G.Points.size()) - 1;
  };
  for (size_t S = 0; S < Lines.size(); ++S) {
    const auto [AX, AY, BX, BY] = Lines[S];
    std::vector<double> Ts{0, 1};
    for (size_t R = 0; R < Lines.size(); ++R) {
      const auto [CX, CY, DX, DY] = Lines[R];
      const double RX = BX - AX, RY = BY - AY, QX = DX - CX, QY = DY - CY;
      const double Den = RX * QY - RY * QX;
      if (R == S || std::fabs(Den) < 1e-12) continue;
      const double T = ((CX - AX) * QY - (CY - AY) * QX) / Den;
      const double U = ((CX - AX) * RY - (CY - AY) * RX) / Den;
      if (T > -1e-12 && T < 1 + 1e-12 && U > -1e-12 && U < 1 + 1e-12) Ts.push_back(std::clamp(T, 0.0, 1.0));
    }
    std::sort(Ts.begin(), Ts.end());
    int Last = -1;
    for (double T : Ts) {
      const int V = Point(AX + T * (BX - AX), AY + T * (BY - AY));
      const std::pair<int, int> E{std::min(Last, V), std::max(Last, V)};
      if (Last >= 0 && V != Last && std::find(G.Edges.begin(), G.Edges.end(), E) == G.Edges.end()) G.Edges.push_back(E);
      Last = V;
    }
  }
  for (auto [A, B] : G.Edges) {
    const TMVector P = G.Points[size_t(A)], Q = G.Points[size_t(B)];
    auto Both = [](double U, double V, double W) { return std::fabs(U - W) < 1e-9 && std::fabs(V - W) < 1e-9; };
    G.RimEdges += Both(P.X, Q.X, 0) || Both(P.X, Q.X, NX) || Both(P.Y, Q.Y, 0) || Both(P.Y, Q.Y, NY);
  }
  return G;
}

// Curves that cut across a strip from one side of the rim to the other leave faces that reach the
// rim twice, so that taking one away splits the rest of the sheet as a loop round a tube does.
// Every region between the curves must still become a face (their areas fill the sheet), no
// piece may be left without one, and the rim alone is the boundary.
TEST(WaggensPack, EveryRegionOfASheetCutAcrossByCurvesBecomesAFace) {
  struct Case {
    std::string Name;
    int NX, NY;
    std::vector<std::array<double, 4>> Cuts;
  };
  std::vector<Case> Cases = {
      // A six-sided face between two cuts in the strip's third cell (its faces were lost: the
      // rim was closed as two loops, and the cell's bottom and the piece of the top between the
      // cuts were dropped).
      {"two slanted cuts across a strip", 4, 1, {{0.8768, 0, 2.5796, 1}, {3.7964, 0, 2.7164, 1}}},
      {"three cuts, two crossing", 3, 1, {{1.7295, 0, 0.9411, 1}, {2.4045, 0, 1.7025, 1}, {1.824, 0, 2.3532, 1}}},
      {"a cut along a column and one across it", 1, 3, {{0, 1.2219, 0.7034, 3}, {0, 0.6252, 1, 1.4784}}},
  };
  std::mt19937 R(7);
  for (int K = 0; K < 60; ++K) {
    const int NX = 1 + int(R() % 5), NY = 1 + int(R() % 3);
    auto Within = [&R](double ALength) { return ALength * (0.05 + 0.9 * double(R() % 1000) / 1000); };
    std::vector<std::array<double, 4>> Cuts;
    for (int C = 1 + int(R() % 4); C-- > 0;) switch (R() % 3) {
        case 0: Cuts.push_back({0, Within(NY), double(NX), Within(NY)}); break;
        case 1: Cuts.push_back({Within(NX), 0, Within(NX), double(NY)}); break;
        default: Cuts.push_back({0, Within(NY), Within(NX), double(NY)}); break;
      }
    Cases.push_back({"random cuts " + std::to_string(K), NX, NY, Cuts});
  }
  for (const Case& C : Cases) {
    const WaggensPackCutSheet G = WaggensPackCutSheetOf(C.NX, C.NY, C.Cuts);
    TManifold M;
    WaggensPackWireFrame(M, G.Points, G.Edges);
    int Dropped = 0;
    TWaggensPack Finder;
    Finder.OnEdgeDropped = [&Dropped](TEdge*) { ++Dropped; };
    EXPECT_FALSE(Finder.GenerateManifold(M, true)) << C.Name;
    EXPECT_EQ(0, Dropped) << C.Name;
    int Faces = 0;
    std::vector<int> Rims;
    double Area = 0;
    for (TFace* F : M.Faces()) {
      if (F->Boundary()) {
        Rims.push_back(F->Count());
        continue;
      }
      ++Faces;
      double Twice = 0;
      for (int I = 0; I < F->Count(); ++I) {
        const TMVector A = F->GetFin(I)->Position(), B = F->GetFin((I + 1) % F->Count())->Position();
        Twice += A.X * B.Y - B.X * A.Y;
      }
      Area += std::fabs(Twice) / 2;
    }
    // Euler's count for a connected plane graph: the regions inside the rim.
    EXPECT_EQ(int(G.Edges.size()) - int(G.Points.size()) + 1, Faces) << C.Name;
    EXPECT_NEAR(C.NX * C.NY, Area, 1e-9) << C.Name;
    EXPECT_EQ(std::vector<int>{G.RimEdges}, Rims) << C.Name;
  }
}

// The rule above must not open the way for a loop round a tube: a ring of six vertices round a
// long tube whose vertices hold on, in turn, to the ring above and to the ring below is shorter than
// the faces beside it and splits the tube, with its pieces taking turns along it. It stays no
// face; the faces beside it are the five-sided panels up and down the tube.
TEST(WaggensPack, ALoopRoundATubeWhosePiecesTakeTurnsAlongItIsNoFace) {
  constexpr double TwoPi = 6.283185307179586;
  std::vector<TMVector> Points;
  for (int K = 0; K < 6; ++K) Points.push_back({std::cos(TwoPi * K / 6), std::sin(TwoPi * K / 6), 0}); // the ring
  for (int K = 0; K < 3; ++K) Points.push_back({std::cos(TwoPi * K / 3), std::sin(TwoPi * K / 3), 3});  // above
  for (int K = 0; K < 3; ++K) {
    const double A = TwoPi * (K + 0.5) / 3;
    Points.push_back({std::cos(A), std::sin(A), -3}); // below
  }
  std::vector<std::pair<int, int>> Edges;
  for (int K = 0; K < 6; ++K) Edges.push_back({K, (K + 1) % 6});
  for (int K = 0; K < 3; ++K) {
    Edges.push_back({6 + K, 6 + (K + 1) % 3});
    Edges.push_back({9 + K, 9 + (K + 1) % 3});
    Edges.push_back({2 * K, 6 + K});
    Edges.push_back({2 * K + 1, 9 + K});
  }
  TManifold M;
  WaggensPackWireFrame(M, Points, Edges);
  EXPECT_FALSE(GenerateManifoldFaces(M, true));
  for (int K = 0; K < 6; ++K) {
    TEdge* E = M.Edges().GetEdge(K);
    for (TFin* F : {E->Fin1(), E->Fin2()}) {
      ASSERT_NE(nullptr, F->Face()) << "ring edge " << K;
      EXPECT_EQ(5, F->Face()->Count()) << "ring edge " << K;
      EXPECT_FALSE(F->Face()->Boundary()) << "ring edge " << K;
    }
  }
}

} // namespace
} // namespace hulvane::testing
