// The space partition against brute force: point location against the winding number of the closed
// faces, selections against the area the face keeps (pieces inside and outside add up to the face,
// each piece's centre on the side it was selected for) and against a plain polygon clip, on random
// star-shaped solids, boxes and prisms. Node counts show the tree's size follows the distinct planes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "foundation/Console.h"
#include "foundation/VectorArithmetic.h"
#include "hullgen/parametric/BSPTree.h"
#include "kernel/PolygonList.h"
#include "kernel/Surface.h"

namespace hulvane {
namespace bsp_tree_tests {

using Faces = std::vector<std::vector<TMVector>>;

TMVector Sub(const TMVector& A, const TMVector& B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
double Dot(const TMVector& A, const TMVector& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }
TMVector Cross(const TMVector& A, const TMVector& B) {
  return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}
double Norm(const TMVector& A) { return std::sqrt(Dot(A, A)); }

// Winding number of closed triangles around P, from the signed solid angle of each triangle.
double Winding(const Faces& Triangles, const TMVector& P) {
  double Sum = 0;
  for (const auto& T : Triangles) {
    const TMVector A = Sub(T[0], P), B = Sub(T[1], P), C = Sub(T[2], P);
    const double a = Norm(A), b = Norm(B), c = Norm(C);
    const double Num = Dot(A, Cross(B, C));
    const double Den = a * b * c + Dot(A, B) * c + Dot(A, C) * b + Dot(B, C) * a;
    Sum += 2 * std::atan2(Num, Den);
  }
  return Sum / (4 * std::numbers::pi);
}

// Distance from P to the nearest of the triangles (sampled finely; for the report only).
double SurfaceDistance(const Faces& Triangles, const TMVector& P) {
  double Best = 1e300;
  for (const auto& T : Triangles)
    for (int A = 0; A <= 60; ++A)
      for (int B = 0; A + B <= 60; ++B) {
        const double U = A / 60.0, W = B / 60.0;
        const TMVector Q{T[0].X + U * (T[1].X - T[0].X) + W * (T[2].X - T[0].X), T[0].Y + U * (T[1].Y - T[0].Y) + W * (T[2].Y - T[0].Y),
                         T[0].Z + U * (T[1].Z - T[0].Z) + W * (T[2].Z - T[0].Z)};
        Best = std::min(Best, Norm(Sub(Q, P)));
      }
  return Best;
}

double TriangleArea(const std::vector<TMVector>& T) {
  return Norm(Cross(Sub(T[1], T[0]), Sub(T[2], T[0]))) / 2;
}

std::unique_ptr<TPolygon> Face(const std::vector<TMVector>& C) {
  return C.size() == 4 ? MakeQuad(C[0], C[1], C[2], C[3]) : MakeTriangle(C[0], C[1], C[2]);
}

std::unique_ptr<TPolygonList> ListOf(const Faces& F) {
  auto L = std::make_unique<TPolygonList>();
  for (const auto& C : F) L->Add(Face(C));
  return L;
}

// A closed solid around the origin, radius R(lat, lon) varying per vertex: not convex, outward
// (counter-clockwise seen from outside) triangles.
Faces StarSolid(std::mt19937& Rng, int Lat, int Lon) {
  std::uniform_real_distribution<double> Radius(0.6, 1.4);
  auto At = [](double Th, double Ph, double R) {
    return TMVector{R * std::sin(Th) * std::cos(Ph), R * std::sin(Th) * std::sin(Ph), R * std::cos(Th)};
  };
  std::vector<std::vector<TMVector>> V(Lat + 1, std::vector<TMVector>(Lon));
  const double South = Radius(Rng), North = Radius(Rng);
  for (int I = 0; I <= Lat; ++I)
    for (int J = 0; J < Lon; ++J) {
      const double Th = std::numbers::pi * I / Lat, Ph = 2 * std::numbers::pi * J / Lon;
      V[I][J] = At(Th, Ph, I == 0 ? North : I == Lat ? South : Radius(Rng));
    }
  Faces F;
  auto Add = [&F](TMVector A, TMVector B, TMVector C) {
    if (Dot(A, Cross(B, C)) < 0) std::swap(B, C); // outward from the origin, which sees every face
    if (TriangleArea({A, B, C}) > 1e-12) F.push_back({A, B, C});
  };
  for (int I = 0; I < Lat; ++I)
    for (int J = 0; J < Lon; ++J) {
      const int K = (J + 1) % Lon;
      Add(V[I][J], V[I + 1][J], V[I][K]);
      Add(V[I][K], V[I + 1][J], V[I + 1][K]);
    }
  return F;
}

// The box [-1, 1]^3 with each side cut into N x N outward quadrilaterals.
Faces SubdividedBox(int N) {
  Faces F;
  for (int Axis = 0; Axis < 3; ++Axis)
    for (int Sign = -1; Sign <= 1; Sign += 2)
      for (int A = 0; A < N; ++A)
        for (int B = 0; B < N; ++B) {
          auto P = [&](double U, double W) {
            double C[3];
            C[Axis] = Sign;
            C[(Axis + 1) % 3] = -1 + 2 * U / N;
            C[(Axis + 2) % 3] = -1 + 2 * W / N;
            return TMVector{C[0], C[1], C[2]};
          };
          std::vector<TMVector> Q{P(A, B), P(A + 1, B), P(A + 1, B + 1), P(A, B + 1)};
          // (u, w) turning counter-clockwise about +Axis; flip for the negative side.
          if (Sign < 0) std::swap(Q[1], Q[3]);
          F.push_back(Q);
        }
  return F;
}

int NodeCount(const TBSPNode* N) { return N ? 1 + NodeCount(N->InNode()) + NodeCount(N->OutNode()) : 0; }
int Depth(const TBSPNode* N) { return N ? 1 + std::max(Depth(N->InNode()), Depth(N->OutNode())) : 0; }

TMVector Centre(const TPolygon& P) {
  TMVector S;
  for (int I = 0; I < P.Count(); ++I) {
    S.X += P.GetPoint(I)->X / P.Count();
    S.Y += P.GetPoint(I)->Y / P.Count();
    S.Z += P.GetPoint(I)->Z / P.Count();
  }
  return S;
}

double ListArea(const TPolygonList& L) {
  double A = 0;
  for (const TPolygon* P : L) A += P->Area();
  return A;
}

TEST(BSPTree, LocatesEveryPointAsTheWindingNumberOfRandomSolids) {
  std::mt19937 Rng(144);
  std::uniform_real_distribution<double> Coord(-1.6, 1.6);
  for (int Solid = 0; Solid < 6; ++Solid) {
    const Faces F = StarSolid(Rng, 5 + Solid, 7 + Solid);
    TBSPTree Tree;
    Tree.AddPolygons(*ListOf(F));
    int Inside = 0;
    for (int K = 0; K < 400; ++K) {
      const TMVector P{Coord(Rng), Coord(Rng), Coord(Rng)};
      const double W = Winding(F, P);
      ASSERT_TRUE(std::abs(W) < 1e-6 || std::abs(W - 1) < 1e-6) << W;
      const TBSPAspect Expected = W > 0.5 ? bspIn : bspOut;
      Inside += Expected == bspIn;
      EXPECT_EQ(Tree.LocatePoint(P), Expected) << "solid " << Solid << " point " << P.X << " " << P.Y << " " << P.Z << " dist " << SurfaceDistance(F, P);
    }
    EXPECT_GT(Inside, 10); // the fixture does test both answers
  }
}

TEST(BSPTree, SelectionsOfRandomTrianglesSplitThemIntoInsideAndOutsideParts) {
  std::mt19937 Rng(7);
  std::uniform_real_distribution<double> Coord(-1.5, 1.5);
  const Faces F = StarSolid(Rng, 6, 8);
  TBSPTree Tree;
  Tree.AddPolygons(*ListOf(F));
  for (int K = 0; K < 60; ++K) {
    const std::vector<TMVector> T{{Coord(Rng), Coord(Rng), Coord(Rng)},
                                  {Coord(Rng), Coord(Rng), Coord(Rng)},
                                  {Coord(Rng), Coord(Rng), Coord(Rng)}};
    auto Triangle = Face(T);
    TPolygonList In, Out;
    Tree.SelectPolygon(*Triangle, bspIn, In);
    Tree.SelectPolygon(*Triangle, bspOut, Out);
    EXPECT_NEAR(ListArea(In) + ListArea(Out), TriangleArea(T), 1e-9 * (1 + TriangleArea(T)));
    for (const TPolygon* P : In) EXPECT_NEAR(Winding(F, Centre(*P)), 1, 1e-6);
    for (const TPolygon* P : Out) EXPECT_NEAR(Winding(F, Centre(*P)), 0, 1e-6);
  }
}

// The part of a triangle in the plane Z = const inside the square |x|, |y| <= 1, by clipping the
// outline against the four edges.
double AreaInsideSquare(std::vector<TMVector> Poly) {
  for (int Edge = 0; Edge < 4; ++Edge) {
    auto Val = [Edge](const TMVector& P) {
      const double C = Edge < 2 ? P.X : P.Y;
      return Edge % 2 == 0 ? C - 1 : -1 - C; // <= 0 inside
    };
    std::vector<TMVector> Next;
    for (size_t I = 0; I < Poly.size(); ++I) {
      const TMVector& A = Poly[I];
      const TMVector& B = Poly[(I + 1) % Poly.size()];
      const double Va = Val(A), Vb = Val(B);
      if (Va <= 0) Next.push_back(A);
      if ((Va < 0 && Vb > 0) || (Va > 0 && Vb < 0)) {
        const double T = Va / (Va - Vb);
        Next.push_back({A.X + T * (B.X - A.X), A.Y + T * (B.Y - A.Y), A.Z});
      }
    }
    Poly = Next;
  }
  double S = 0;
  for (size_t I = 0; I < Poly.size(); ++I) {
    const TMVector& A = Poly[I];
    const TMVector& B = Poly[(I + 1) % Poly.size()];
    S += A.X * B.Y - B.X * A.Y;
  }
  return std::abs(S) / 2;
}

TEST(BSPTree, PolygonsInsideABoxKeepTheClippedArea) {
  std::mt19937 Rng(3);
  std::uniform_real_distribution<double> Coord(-2, 2), Level(-0.9, 0.9);
  for (int N : {1, 3}) {
    TBSPTree Tree;
    Tree.AddPolygons(*ListOf(SubdividedBox(N)));
    for (int K = 0; K < 40; ++K) {
      const double Z = Level(Rng);
      const std::vector<TMVector> T{{Coord(Rng), Coord(Rng), Z}, {Coord(Rng), Coord(Rng), Z}, {Coord(Rng), Coord(Rng), Z}};
      TPolygonList One;
      One.Add(Face(T));
      auto Inside = Tree.PolygonsInside(One);
      EXPECT_NEAR(ListArea(*Inside), AreaInsideSquare(T), 1e-9);
    }
  }
}

TEST(BSPTree, ABoxLocatesInsideOutsideAndSwapsThemWhenFlipped) {
  TBSPTree Tree;
  Tree.AddPolygons(*ListOf(SubdividedBox(1)));
  EXPECT_EQ(Tree.LocatePoint(TMVector{0.1, -0.2, 0.3}), bspIn);
  EXPECT_EQ(Tree.LocatePoint(TMVector{50, 40, -30}), bspOut);
  EXPECT_EQ(Tree.LocatePoint(TMVector{1.5, 0, 0}), bspOut);
  TBSPTree Fresh;
  Fresh.AddPolygons(*ListOf(SubdividedBox(1)));
  Tree.FlipNormal();
  // Every point inside was behind every plane; now it is in front of the root's, with nothing there.
  EXPECT_EQ(Tree.LocatePoint(TMVector{0.1, -0.2, 0.3}), bspOut);
  // Every plane is negated and the subtrees keep their places.
  const TBSPNode* A = &Tree;
  const TBSPNode* B = &Fresh;
  int Nodes = 0;
  for (; A && B; A = A->InNode(), B = B->InNode(), ++Nodes) {
    EXPECT_EQ(A->Plane().Normal.X, -B->Plane().Normal.X);
    EXPECT_EQ(A->Plane().Normal.Y, -B->Plane().Normal.Y);
    EXPECT_EQ(A->Plane().Normal.Z, -B->Plane().Normal.Z);
    EXPECT_EQ(A->Plane().Offset, -B->Plane().Offset);
    EXPECT_EQ(A->OutNode(), nullptr);
  }
  EXPECT_EQ(Nodes, 6);
  EXPECT_EQ(A, nullptr);
  EXPECT_EQ(B, nullptr);
}

TEST(BSPTree, ANeverAssignedTreeLocatesEveryPointOnItsPlane) {
  TBSPTree Tree;
  EXPECT_FALSE(Tree.NodeAssigned());
  for (const TMVector& P : {TMVector{0, 0, 0}, TMVector{1e9, -3, 2}, TMVector{-0.5, 0.25, 7}}) EXPECT_EQ(Tree.LocatePoint(P), bspOn);
  TPolygonList Result;
  Tree.SelectPolygon(*MakeTriangle(TMVector{0, 0, 0}, TMVector{1, 0, 0}, TMVector{0, 1, 1}), bspIn, Result);
  EXPECT_EQ(Result.Count(), 0);
}

TEST(BSPTree, AFaceInANodesPlaneIsDroppedAndSelectsNothing) {
  TBSPTree Tree;
  Tree.AddPolygons(*ListOf(SubdividedBox(1)));
  // A face in the plane X = 1 of the box's first side, partly beyond the box.
  auto OnPlane = MakeTriangle(TMVector{1, 0, 0}, TMVector{1, 3, 0}, TMVector{1, 0, 3});
  Tree.AddPlane(*OnPlane);
  EXPECT_EQ(NodeCount(&Tree), 6);
  for (TBSPAspect Side : {bspIn, bspOut}) {
    TPolygonList Result;
    Tree.SelectPolygon(*OnPlane, Side, Result);
    EXPECT_EQ(Result.Count(), 0);
  }
}

TEST(BSPTree, AQuadrilateralStraddlingAPlaneIsSelectedAsPiecesOfItsTwoTriangles) {
  TBSPTree Tree;
  TPolygonList Floor;
  Floor.Add(MakeTriangle(TMVector{0, 0, 0}, TMVector{1, 0, 0}, TMVector{0, 1, 0})); // normal +Z
  Tree.AddPolygons(Floor);
  ASSERT_NE(Tree.Polygon(), nullptr);
  EXPECT_NEAR(Tree.Plane().Normal.Z, 1, 1e-15);
  // A vertical quadrilateral from Z = -1 to Z = 3; its diagonal (P1, P3) cuts both halves.
  auto Quad = MakeQuad(TMVector{0, 0, -1}, TMVector{2, 0, -1}, TMVector{2, 0, 3}, TMVector{0, 0, 3});
  TPolygonList In, Out;
  Tree.SelectPolygon(*Quad, bspIn, In);
  Tree.SelectPolygon(*Quad, bspOut, Out);
  EXPECT_EQ(In.Count(), 2);
  EXPECT_EQ(Out.Count(), 2);
  EXPECT_NEAR(ListArea(In), 2, 1e-12);
  EXPECT_NEAR(ListArea(Out), 6, 1e-12);
  for (const TPolygon* P : In)
    for (int I = 0; I < P->Count(); ++I) EXPECT_LE(P->GetPoint(I)->Z, 0);
}

TEST(BSPTree, TheTreeHoldsOneNodePerDistinctPlaneOfAConvexSolid) {
  // Finer sides add faces in the same planes: they are dropped, the tree keeps the six planes.
  for (int N : {1, 2, 5, 10}) {
    TBSPTree Tree;
    Tree.AddPolygons(*ListOf(SubdividedBox(N)));
    EXPECT_EQ(NodeCount(&Tree), 6) << N;
  }
  // An N-sided prism: N side planes and two caps. The exact sign tests see the rounding of the unit
  // normals, so a neighbour sharing an edge is now and then cut into a piece and a sliver; the tree
  // still grows in step with the planes, not with their square.
  for (int N : {3, 8, 32, 100}) {
    Faces F;
    for (int K = 0; K < N; ++K) {
      const double A0 = 2 * std::numbers::pi * K / N, A1 = 2 * std::numbers::pi * (K + 1) / N;
      const TMVector B0{std::cos(A0), std::sin(A0), 0}, B1{std::cos(A1), std::sin(A1), 0};
      F.push_back({B0, B1, {B1.X, B1.Y, 1}, {B0.X, B0.Y, 1}});
      F.push_back({{0, 0, 1}, {B0.X, B0.Y, 1}, {B1.X, B1.Y, 1}});
      F.push_back({{0, 0, 0}, B1, B0});
    }
    TBSPTree Tree;
    Tree.AddPolygons(*ListOf(F));
    EXPECT_GE(NodeCount(&Tree), N + 2) << N;
    EXPECT_LE(NodeCount(&Tree), 3 * (N + 2) / 2) << N;
    EXPECT_LE(Depth(&Tree), NodeCount(&Tree)) << N;
    EXPECT_EQ(Tree.LocatePoint(TMVector{0, 0, 0.5}), bspIn);
    EXPECT_EQ(Tree.LocatePoint(TMVector{0, 0, 1.5}), bspOut);
  }
}

TEST(BSPTree, AMeshFilesTwoTrianglesPerCellAndLocatesAsItsFaces) {
  // A closed sphere net: rows from pole to pole, the last point of each row repeating the first.
  std::mt19937 Rng(11);
  std::uniform_real_distribution<double> Radius(0.7, 1.3), Coord(-1.5, 1.5);
  const int Rows = 7, Cols = 10;
  TMesh Net(Rows, Cols);
  std::vector<double> R(Rows * Cols);
  for (int I = 0; I < Rows; ++I)
    for (int J = 0; J < Cols; ++J) {
      const double Th = std::numbers::pi * I / (Rows - 1), Ph = 2 * std::numbers::pi * (J % (Cols - 1)) / (Cols - 1);
      const double Rad = (I == 0 || I == Rows - 1) ? 1.0 : Radius(Rng);
      const TMVector P = {Rad * std::sin(Th) * std::cos(Ph), Rad * std::sin(Th) * std::sin(Ph), Rad * std::cos(Th)};
      if (J == Cols - 1)
        Net.SetPoint(I, J, *Net.GetPoint(I, 0));
      else
        Net.SetPoint(I, J, *MakePointFromVector(P));
    }
  Faces F;
  auto V = [&Net](int I, int J) { return vecmath::Vec(*Net.GetPoint(I, J)); };
  for (int I = 0; I < Rows - 1; ++I)
    for (int J = 0; J < Cols - 1; ++J) {
      F.push_back({V(I, J), V(I + 1, J), V(I, J + 1)});
      F.push_back({V(I, J + 1), V(I + 1, J), V(I + 1, J + 1)});
    }
  TBSPTree Tree;
  Tree.AddMesh(Net);
  EXPECT_EQ(Tree.Polygon(), nullptr); // a root set from a mesh keeps no face
  int Inside = 0;
  for (int K = 0; K < 300; ++K) {
    const TMVector P{Coord(Rng), Coord(Rng), Coord(Rng)};
    const double W = Winding(F, P); // +1 or -1 inside, by the net's orientation
    ASSERT_TRUE(std::abs(W) < 1e-6 || std::abs(std::abs(W) - 1) < 1e-6) << W;
    EXPECT_EQ(Tree.LocatePoint(P), W > 0.5 ? bspIn : bspOut);
    Inside += std::abs(W) > 0.5;
  }
  EXPECT_GT(Inside, 10);
  TMesh Row(1, 5);
  TBSPTree Empty;
  Empty.AddMesh(Row);
  EXPECT_FALSE(Empty.NodeAssigned());
}

// The net of a bulb as a hull's block placed it (six by seven points, its ends closing on lines,
// faces in the planes Y = 0 and Z = const). Pieces of a cut face once took planes
// computed again from their rounded corners: the faces next in those planes then straddled them
// and were cut into slivers with planes tilted again, and filing these sixty triangles ran for
// minutes. Every node now holds the plane of one of the net's faces.
TEST(BSPTree, PiecesOfACutFaceKeepItsPlaneSoABulbsNetStaysSmall) {
  // Point (I, J) of the net: X[J][I], Y[J][I], Z[J].
  const double X[7][6] = {{18.0281, 18.0281, 17.0421, 12.6051, 9.1276, 5.6501},
                          {20.0001, 20.0001, 17.3021, 12.9051, 9.1276, 5.6501},
                          {21.4791, 21.4791, 19.2088, 15.1051, 9.1276, 5.6501},
                          {22.9581, 22.9581, 20.1621, 16.2051, 9.1276, 5.6501},
                          {22.9581, 22.9581, 20.1621, 16.2051, 9.1276, 5.6501},
                          {21.4791, 21.4791, 19.1221, 15.0051, 9.1276, 5.6501},
                          {20.0001, 20.0001, 17.0421, 12.6051, 9.1276, 5.6501}};
  const double Y[7][6] = {{0, 0, 0, 0, 0, 0},
                          {0, 0.2, 0.2, 0.2, 0.2, 0.2},
                          {0, 0.45, 1.66667, 1.66667, 0.986667, 0.986667},
                          {0, 0.9, 2.4, 2.4, 1.38, 1.38},
                          {0, 0.9, 2.4, 2.4, 1.38, 1.38},
                          {0, 0.45, 1.6, 1.6, 0.92, 0.92},
                          {0, 0, 0, 0, 0, 0}};
  const double Z[7] = {0, 0, 0.416, 1.248, 2.948, 2.5896, 2.5};
  TMesh Net(6, 7);
  for (int I = 0; I < 6; ++I)
    for (int J = 0; J < 7; ++J) Net.SetPoint(I, J, *MakePointFromVector(TMVector{X[J][I], Y[J][I], Z[J]}));
  std::vector<TMPlane> Planes;
  auto Plane = [&Planes](const TPolygon& T) {
    if (T.Area() <= BSPMinimumArea) return;
    const TMVector N = vecmath::Vec(*T.Normal());
    Planes.push_back({N, Dot(N, vecmath::Vec(*T.P1()))});
  };
  for (int I = 0; I < 5; ++I)
    for (int J = 0; J < 6; ++J) {
      Plane(*MakeTriangle(*Net.GetPoint(I, J), *Net.GetPoint(I + 1, J), *Net.GetPoint(I, J + 1)));
      Plane(*MakeTriangle(*Net.GetPoint(I, J + 1), *Net.GetPoint(I + 1, J), *Net.GetPoint(I + 1, J + 1)));
    }
  TBSPTree Tree;
  Tree.AddMesh(Net);
  int Foreign = 0;
  auto Check = [&](auto& Self, const TBSPNode* N) -> void {
    if (!N) return;
    bool Known = false;
    for (const TMPlane& P : Planes)
      Known = Known || (P.Normal.X == N->Plane().Normal.X && P.Normal.Y == N->Plane().Normal.Y &&
                        P.Normal.Z == N->Plane().Normal.Z && P.Offset == N->Plane().Offset);
    Foreign += !Known;
    Self(Self, N->InNode());
    Self(Self, N->OutNode());
  };
  Check(Check, &Tree);
  EXPECT_EQ(Foreign, 0);
  EXPECT_LE(NodeCount(&Tree), 10 * static_cast<int>(Planes.size())) << NodeCount(&Tree);
}

TEST(BSPTree, PolygonsInsideReportsEachFaceAndItsProgress) {
  TBSPTree Tree;
  Tree.AddPolygons(*ListOf(SubdividedBox(1)));
  std::vector<std::string> Lines;
  std::vector<int> Progress;
  auto& C = GlobalConsole();
  const auto SavedLine = C.WritelnProc();
  const auto SavedProgress = C.Progress();
  C.SetWritelnProc([&Lines](const std::string& S) { Lines.push_back(S); });
  C.SetProgressProc([&Progress](int32_t I) { Progress.push_back(I); });
  Faces Three{{{0, 0, 0}, {0.5, 0, 0}, {0, 0.5, 0}}, {{0, 0, 5}, {0.5, 0, 5}, {0, 0.5, 5}}, {{0, 0, 0.2}, {0.5, 0, 0.2}, {0, 0.5, 0.2}}};
  auto Inside = Tree.PolygonsInside(*ListOf(Three));
  EXPECT_EQ(Lines, (std::vector<std::string>{"0 of 2", "1 of 2", "2 of 2"}));
  EXPECT_EQ(Progress.back(), 100);
  EXPECT_EQ(Inside->Count(), 2);
  Lines.clear();
  Progress.clear();
  auto Single = Tree.PolygonsInside(*ListOf({Three[0]}));
  EXPECT_EQ(Lines, (std::vector<std::string>{"0 of 0"}));
  ASSERT_FALSE(Progress.empty());
  EXPECT_EQ(Progress.back(), 100); // one face done is all the work there is
  C.SetWritelnProc(SavedLine);
  C.SetProgressProc(SavedProgress);
}

} // namespace bsp_tree_tests
} // namespace hulvane
