#pragma once
// Builders and checks shared by the manifold tests: polygons with their boundary faces, grids,
// the fin conventions checked over a whole manifold, and snapshots of every link.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "crossnet/network/Manifold.h"
#include "foundation/TestSupport.h"

namespace hulvane::testing {

// The edges between consecutive vertices that are not there yet (the last back to the first).
inline void AddMissingManifoldEdges(TManifold& M, const std::vector<TVertex*>& Loop) {
  for (size_t K = 0; K < Loop.size(); ++K) {
    TVertex* A = Loop[K];
    TVertex* B = Loop[(K + 1) % Loop.size()];
    if (!M.FindEdge(A, B)) M.AddEdge(A, B);
  }
}

// The face of the vertices in loop order, its edges made where missing.
inline TFace* AddManifoldPolygon(TManifold& M, const std::vector<TVertex*>& Loop) {
  AddMissingManifoldEdges(M, Loop);
  return M.AddFace(std::span<TVertex* const>(Loop.data(), Loop.size()));
}

// The boundary face on the other side of a closed loop of vertices.
inline TFace* AddManifoldBoundary(TManifold& M, std::vector<TVertex*> Loop) {
  std::reverse(Loop.begin(), Loop.end());
  TFace* F = AddManifoldPolygon(M, Loop);
  F->SetBoundary(true);
  return F;
}

// A polygon at the positions (counter-clockwise about +Z when given so) with its boundary face.
struct TManifoldPolygon {
  std::vector<TVertex*> Vertices;
  TFace* Face = nullptr;
  TFace* Outside = nullptr;
};

inline TManifoldPolygon AddManifoldPolygonWithBoundary(TManifold& M, const std::vector<TMVector>& Points) {
  TManifoldPolygon R;
  for (const TMVector& P : Points) R.Vertices.push_back(M.AddVertex(P));
  R.Face = AddManifoldPolygon(M, R.Vertices);
  R.Outside = AddManifoldBoundary(M, R.Vertices);
  return R;
}

// A grid of N x N unit quads in the XY plane, counter-clockwise about +Z, with its boundary face;
// vertex (i, j) is at (i, j, 0) and has index j (N + 1) + i.
inline void AddManifoldGrid(TManifold& M, int N) {
  for (int J = 0; J <= N; ++J)
    for (int I = 0; I <= N; ++I) M.AddVertex(I, J, 0);
  auto At = [&M, N](int I, int J) { return M.Vertices().GetVertex(J * (N + 1) + I); };
  for (int J = 0; J < N; ++J)
    for (int I = 0; I < N; ++I) AddManifoldPolygon(M, {At(I, J), At(I + 1, J), At(I + 1, J + 1), At(I, J + 1)});
  std::vector<TVertex*> Rim;
  for (int I = 0; I < N; ++I) Rim.push_back(At(I, 0));
  for (int J = 0; J < N; ++J) Rim.push_back(At(N, J));
  for (int I = N; I > 0; --I) Rim.push_back(At(I, N));
  for (int J = N; J > 0; --J) Rim.push_back(At(0, J));
  AddManifoldBoundary(M, Rim);
}

// The vertex indices met walking the face's loop from its first fin.
inline std::vector<int> ManifoldLoopIndices(const TFace& F) {
  std::vector<int> R;
  TFaceFinIterator It(F);
  while (It.MoveNext()) R.push_back(It.Current()->Vertex() ? It.Current()->Vertex()->Index() : -1);
  return R;
}

// Every fin convention over the whole manifold.
inline void ExpectManifoldConventions(const TManifold& M) {
  for (TFace* F : M.Faces()) {
    EXPECT_NO_THROW(F->Validate());
    int Steps = 0;
    TFaceFinIterator It(*F);
    while (It.MoveNext()) {
      TFin* Fin = It.Current();
      ++Steps;
      EXPECT_EQ(F, Fin->Face());
      // The edge of Next joins this fin's vertex and the next fin's vertex.
      ASSERT_NE(nullptr, Fin->Next());
      EXPECT_EQ(Fin->Vertex(), Fin->Next()->Adjacent()->Vertex()) << "face " << F->Index();
    }
    EXPECT_EQ(F->Count(), Steps) << "face " << F->Index();
  }
  for (TVertex* V : M.Vertices())
    for (TEdge* E : V->Edges()) {
      EXPECT_TRUE(E->Fin1()->Vertex() == V || E->Fin2()->Vertex() == V);
    }
  for (TEdge* E : M.Edges())
    for (TFin* F : {E->Fin1(), E->Fin2()}) {
      ASSERT_NE(nullptr, F->Vertex());
      EXPECT_TRUE(F->Vertex()->Contains(E));
      if (F->Face()) {
        EXPECT_TRUE(M.Faces().Contains(F->Face()));
      }
    }
}

// Every fin's vertex, face and links by index, to compare a manifold before and after.
using TManifoldLinkSnapshot = std::vector<std::tuple<int, int, const void*, const void*, const void*>>;
inline TManifoldLinkSnapshot ManifoldLinks(const TManifold& M) {
  TManifoldLinkSnapshot R;
  for (TEdge* E : M.Edges())
    for (TFin* F : {E->Fin1(), E->Fin2()})
      R.emplace_back(F->Vertex() ? F->Vertex()->Index() : -1, F->Face() ? F->Face()->Index() : -1, F->Next(),
                     F->Last(), F);
  for (TVertex* V : M.Vertices()) R.emplace_back(V->Index(), V->Count(), V->FirstEdge(), nullptr, V);
  for (TFace* Face : M.Faces()) R.emplace_back(Face->Index(), Face->Count(), Face->First(), nullptr, Face);
  return R;
}

// The number of edges with an ordinary face on both sides.
inline int ManifoldInnerEdgeCount(const TManifold& M) {
  int N = 0;
  for (TEdge* E : M.Edges()) {
    const TFace* A = E->Fin1()->Face();
    const TFace* B = E->Fin2()->Face();
    N += A && B && A != B && !A->Boundary() && !B->Boundary();
  }
  return N;
}

} // namespace hulvane::testing
