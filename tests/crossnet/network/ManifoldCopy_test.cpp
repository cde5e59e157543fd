// Whole-manifold operations: copying through the factories, taking over objects, the manifold of
// one face, sewing boundary runs into a seam and reversing orientation.
#include "crossnet/network/Manifold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "crossnet/network/ManifoldFixture.h"
#include "foundation/TestSupport.h"

namespace hulvane::testing {
namespace {

// Classes that carry a number through their virtual Assign, as subclasses carry their data.
class TManifoldTaggedVertex : public TVertex {
public:
  using TVertex::TVertex;
  int Tag = 0;
  void Assign(const TVertex& AVertex) override {
    TVertex::Assign(AVertex);
    if (auto* T = dynamic_cast<const TManifoldTaggedVertex*>(&AVertex)) Tag = T->Tag;
  }
};

class TManifoldTaggedFin : public TFin {
public:
  using TFin::TFin;
  int Tag = 0;
  void Assign(const TFin& AFin) override {
    if (auto* T = dynamic_cast<const TManifoldTaggedFin*>(&AFin)) Tag = T->Tag;
  }
};

class TManifoldTaggedFace : public TFace {
public:
  using TFace::TFace;
  int Tag = 0;
  int Reversals = 0;
  void Assign(const TFace& AFace) override {
    TFace::Assign(AFace);
    if (auto* T = dynamic_cast<const TManifoldTaggedFace*>(&AFace)) Tag = T->Tag;
  }
  void ReverseOrientation() override { ++Reversals; }
};

class TManifoldTagged : public TManifold {
public:
  std::function<void()> BeforeVertex; // lets a test make the factory fail
  std::unique_ptr<TVertex> NewVertex(TManifold* AManifold) override {
    if (BeforeVertex) BeforeVertex();
    return std::make_unique<TManifoldTaggedVertex>(AManifold);
  }
  std::unique_ptr<TFin> NewFin(TManifold* AManifold, TEdge* AEdge) override {
    return std::make_unique<TManifoldTaggedFin>(AManifold, AEdge);
  }
  std::unique_ptr<TFace> NewFace(TManifold* AManifold) override { return std::make_unique<TManifoldTaggedFace>(AManifold); }
};

int ManifoldTagOf(const TFin* F) { return static_cast<const TManifoldTaggedFin*>(F)->Tag; }
int ManifoldTagOf(const TVertex* V) { return static_cast<const TManifoldTaggedVertex*>(V)->Tag; }
int ManifoldTagOf(const TFace* F) { return static_cast<const TManifoldTaggedFace*>(F)->Tag; }

// No object of the manifold carries construction data.
void ExpectNoManifoldConstructionData(const TManifold& M) {
  for (TVertex* V : M.Vertices()) EXPECT_EQ(nullptr, V->ConstructionData());
  for (TEdge* E : M.Edges()) EXPECT_EQ(nullptr, E->ConstructionData());
  for (TFace* F : M.Faces()) EXPECT_EQ(nullptr, F->ConstructionData());
}

std::vector<TMVector> ManifoldLoopPositions(const TFace& F) {
  std::vector<TMVector> R;
  TFaceFinIterator It(F);
  while (It.MoveNext()) R.push_back(It.Current()->Position());
  return R;
}

void ExpectSameManifoldPositions(const std::vector<TMVector>& A, const std::vector<TMVector>& B) {
  ASSERT_EQ(A.size(), B.size());
  for (size_t I = 0; I < A.size(); ++I) ExpectVector(A[I], B[I]);
}

TEST(ManifoldCopy, CreateFromFaceOfATriangleCopiesItsLoopWithABoundaryFace) {
  TManifoldTagged Source;
  TManifoldPolygon P = AddManifoldPolygonWithBoundary(Source, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}});
  static_cast<TManifoldTaggedFace*>(P.Face)->Tag = 7;
  for (int K = 0; K < 3; ++K) static_cast<TManifoldTaggedFin*>(P.Face->GetFin(K))->Tag = 10 + K;
  TManifoldTagged Copy;
  Copy.CreateFromFace(*P.Face);
  ASSERT_EQ(3, Copy.Vertices().Count());
  EXPECT_EQ(3, Copy.Edges().Count());
  ASSERT_EQ(2, Copy.Faces().Count());
  TFace* Inner = Copy.Faces().GetFace(0);
  EXPECT_FALSE(Inner->Boundary());
  EXPECT_TRUE(Copy.Faces().GetFace(1)->Boundary());
  EXPECT_EQ(7, ManifoldTagOf(Inner));
  // Fin for fin in the source's order, each on the same side of its edge and with its data.
  ExpectSameManifoldPositions(ManifoldLoopPositions(*P.Face), ManifoldLoopPositions(*Inner));
  for (int K = 0; K < 3; ++K) {
    EXPECT_EQ(P.Face->GetFin(K)->IsFin1(), Inner->GetFin(K)->IsFin1());
    EXPECT_EQ(10 + K, ManifoldTagOf(Inner->GetFin(K)));
  }
  ExpectManifoldConventions(Copy);
  ExpectManifoldConventions(Source);
  ExpectNoManifoldConstructionData(Source);

  // A face of the manifold itself would be freed by the clearing that starts the copy.
  ExpectMessage("TManifold.CreateFromFace - The face belongs to this manifold", [&] { Copy.CreateFromFace(*Inner); });
  EXPECT_EQ(2, Copy.Faces().Count());
}

TEST(ManifoldCopy, FaceAssignCopiesTheFaceAloneWithItsOppositeLoopLinked) {
  TManifold Source;
  TManifoldPolygon P = AddManifoldPolygonWithBoundary(Source, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  TManifold Copy;
  AddManifoldGrid(Copy, 1); // cleared first
  P.Face->Assign(Copy);
  EXPECT_EQ(4, Copy.Vertices().Count());
  EXPECT_EQ(4, Copy.Edges().Count());
  ASSERT_EQ(1, Copy.Faces().Count());
  TFin* Outer = Copy.Faces().First()->First()->Adjacent();
  EXPECT_EQ(nullptr, Outer->Face());
  EXPECT_NE(nullptr, Outer->Next());
  EXPECT_EQ(Outer, Outer->Next()->Last());
  ExpectManifoldConventions(Copy);
}

TEST(ManifoldCopy, AssignCopiesCountsLoopsAndSubclassData) {
  TManifoldTagged Source;
  AddManifoldGrid(Source, 2);
  int N = 0;
  for (TVertex* V : Source.Vertices()) static_cast<TManifoldTaggedVertex*>(V)->Tag = ++N;
  for (TEdge* E : Source.Edges()) static_cast<TManifoldTaggedFin*>(E->Fin2())->Tag = ++N;
  for (TFace* F : Source.Faces()) static_cast<TManifoldTaggedFace*>(F)->Tag = ++N;
  TManifoldTagged Copy;
  Copy.AddVertex(5, 5, 5);
  EXPECT_FALSE(Copy.Assign(Source));
  ASSERT_EQ(Source.Vertices().Count(), Copy.Vertices().Count());
  ASSERT_EQ(Source.Edges().Count(), Copy.Edges().Count());
  ASSERT_EQ(Source.Faces().Count(), Copy.Faces().Count());
  for (int I = 0; I < Source.Vertices().Count(); ++I) {
    ExpectVector(Source.Vertices().GetVertex(I)->Position(), Copy.Vertices().GetVertex(I)->Position());
    EXPECT_EQ(ManifoldTagOf(Source.Vertices().GetVertex(I)), ManifoldTagOf(Copy.Vertices().GetVertex(I)));
  }
  for (int I = 0; I < Source.Edges().Count(); ++I) {
    EXPECT_EQ(Source.Edges().GetEdge(I)->Fin1()->Vertex()->Index(), Copy.Edges().GetEdge(I)->Fin1()->Vertex()->Index());
    EXPECT_EQ(ManifoldTagOf(Source.Edges().GetEdge(I)->Fin2()), ManifoldTagOf(Copy.Edges().GetEdge(I)->Fin2()));
  }
  for (int I = 0; I < Source.Faces().Count(); ++I) {
    EXPECT_EQ(ManifoldLoopIndices(*Source.Faces().GetFace(I)), ManifoldLoopIndices(*Copy.Faces().GetFace(I)));
    EXPECT_EQ(Source.Faces().GetFace(I)->Boundary(), Copy.Faces().GetFace(I)->Boundary());
    EXPECT_EQ(ManifoldTagOf(Source.Faces().GetFace(I)), ManifoldTagOf(Copy.Faces().GetFace(I)));
  }
  ExpectManifoldConventions(Copy);
  ExpectNoManifoldConstructionData(Source);

  // Through the plain factories the copy is of plain classes.
  TManifold Plain;
  EXPECT_FALSE(Plain.Assign(Source));
  EXPECT_EQ(nullptr, dynamic_cast<TManifoldTaggedVertex*>(Plain.Vertices().First()));
  EXPECT_EQ(Source.Faces().Count(), Plain.Faces().Count());
}

TEST(ManifoldCopy, AssignFailsCleanlyWhenALoopRunsIntoAFinThatHasItsFace) {
  TManifold Source;
  TManifoldPolygon P = AddManifoldPolygonWithBoundary(Source, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // A second face claims one fin of the triangle's loop.
  std::unique_ptr<TFace> Extra = Source.CreateFace();
  Extra->Add(P.Face->First());
  Source.Faces().Add(Extra.release());
  TManifold Copy;
  EXPECT_TRUE(Copy.Assign(Source));
  EXPECT_EQ(0, Copy.Vertices().Count() + Copy.Edges().Count() + Copy.Faces().Count());
  ExpectNoManifoldConstructionData(Source);
}

TEST(ManifoldCopy, AssignClearsTheSourceMapWhenAFactoryRaises) {
  TManifold Source;
  AddManifoldGrid(Source, 1);
  TManifoldTagged Copy;
  int Made = 0;
  Copy.BeforeVertex = [&Made] {
    if (++Made == 3) throw Exception("no more vertices");
  };
  ExpectMessage("no more vertices", [&] { Copy.Assign(Source); });
  EXPECT_EQ(0, Copy.Vertices().Count());
  ExpectNoManifoldConstructionData(Source);
}

TEST(ManifoldCopy, TransferMovesEveryObjectAndLeavesTheSourceEmpty) {
  auto Source = std::make_unique<TManifold>();
  TManifoldPolygon P = AddManifoldPolygonWithBoundary(*Source, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  TManifold Target;
  AddManifoldPolygonWithBoundary(Target, {{5, 0, 0}, {6, 0, 0}, {5, 1, 0}});
  Target.Transfer(*Source);
  EXPECT_EQ(0, Source->Vertices().Count() + Source->Edges().Count() + Source->Faces().Count());
  Source.reset(); // frees nothing of what moved
  EXPECT_EQ(6, Target.Vertices().Count());
  EXPECT_EQ(6, Target.Edges().Count());
  EXPECT_EQ(4, Target.Faces().Count());
  EXPECT_EQ(&Target, P.Face->Manifold());
  EXPECT_EQ(&Target, P.Face->First()->Manifold());
  EXPECT_EQ(&Target.Vertices(), P.Vertices[0]->Owner());
  EXPECT_EQ(3, P.Vertices[0]->Index());
  ExpectManifoldConventions(Target);
}

// Two polygons over the same points, the second running the other way, each with its boundary
// face; sequence 1 runs along the first's boundary from its first point backwards over three
// sides, sequence 2 along the second's boundary the opposite way over the same sides.
struct TManifoldSewPair {
  TManifoldTagged M;
  TManifoldPolygon First, Second;
  TSewEdges Seam;
  explicit TManifoldSewPair(const std::vector<TMVector>& Points) {
    First = AddManifoldPolygonWithBoundary(M, Points);
    std::vector<TMVector> Reversed = {Points[0]};
    for (size_t K = Points.size() - 1; K > 0; --K) Reversed.push_back(Points[K]);
    Second = AddManifoldPolygonWithBoundary(M, Reversed);
    const int N = static_cast<int>(Points.size());
    auto A = [this, N](int K) { return First.Vertices[static_cast<size_t>((K + N) % N)]; };
    // The second polygon's vertex at the position of point K.
    auto B = [this, N](int K) { return Second.Vertices[static_cast<size_t>((N - K) % N)]; };
    auto Into = [this](TVertex* From, TVertex* To) { return M.FindEdge(From, To)->GetFin(To); };
    Seam.Sequence1 = {Into(A(0), A(-1)), Into(A(-2), A(-3))};
    Seam.Sequence2 = {Into(B(-3), B(-2)), Into(B(-1), B(0))};
    // The second polygon's own fins along the seam carry 100 + the point they arrive at.
    for (int K = 0; K < N; ++K) static_cast<TManifoldTaggedFin*>(Into(B(K + 1), B(K)))->Tag = 100 + K;
  }
};

TEST(ManifoldCopy, SewJoinsTwoBoundaryRunsIntoOneSeam) {
  struct Case {
    int Sides, Vertices, Edges, Faces, InnerEdges;
  };
  // A triangle's whole seam closes the surface. The quadrilaterals keep their fourth sides as a
  // hole bounded by two edges, the pentagons a boundary of two sides each. A closed seam ends its
  // ladder at the first rung: a last rung beside it would become a loop at one vertex when the
  // rungs are contracted.
  const Case Cases[] = {{3, 3, 3, 2, 3}, {4, 4, 5, 3, 3}, {5, 6, 7, 3, 3}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Sides);
    std::vector<TMVector> Points;
    for (int K = 0; K < C.Sides; ++K)
      Points.push_back({std::cos(2 * Pi * K / C.Sides), std::sin(2 * Pi * K / C.Sides), 0});
    TManifoldSewPair S(Points);
    std::vector<TFin*> Run1 = {S.Seam.Sequence1.FirstFin};
    while (Run1.back() != S.Seam.Sequence1.LastFin) Run1.push_back(Run1.back()->Next());
    S.M.Sew(S.Seam);
    EXPECT_EQ(C.Vertices, S.M.Vertices().Count());
    EXPECT_EQ(C.Edges, S.M.Edges().Count());
    EXPECT_EQ(C.Faces, S.M.Faces().Count());
    EXPECT_EQ(C.InnerEdges, ManifoldInnerEdgeCount(S.M));
    ExpectManifoldConventions(S.M);
    // The first polygon's vertices stay where they were; the second's are merged into them.
    for (size_t K = 0; K < Points.size(); ++K) EXPECT_TRUE(S.M.Vertices().Contains(S.First.Vertices[K]));
    // Each fin of sequence 1 now faces the second polygon and took its fin's data.
    for (TFin* F : Run1) {
      EXPECT_TRUE(S.M.Faces().Contains(F->Face()));
      EXPECT_FALSE(F->Face()->Boundary());
      const int Arrives = static_cast<int>(std::find(S.First.Vertices.begin(), S.First.Vertices.end(), F->Vertex()) -
                                           S.First.Vertices.begin());
      EXPECT_EQ(100 + Arrives, ManifoldTagOf(F));
    }
  }
}

TEST(ManifoldCopy, SewRefusesFinsOfOrdinaryFacesAndChangesNothing) {
  TManifoldSewPair S({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  TSewEdges Wrong = S.Seam;
  Wrong.Sequence1.FirstFin = S.Seam.Sequence1.FirstFin->Adjacent();
  const TManifoldLinkSnapshot Before = ManifoldLinks(S.M);
  ExpectMessage("Not Boundary Fins", [&] { S.M.Sew(Wrong); });
  Wrong = S.Seam;
  Wrong.Sequence2.LastFin = nullptr;
  ExpectMessage("Not Boundary Fins", [&] { S.M.Sew(Wrong); });
  EXPECT_EQ(Before, ManifoldLinks(S.M));
}

TEST(ManifoldCopy, SewWithinOneBoundaryFaceZipsRunsThatAlreadyMeet) {
  // A hexagon folded along the line from point 0 to point 3: the two runs of its boundary that
  // meet at point 0 are sewn, point 1 onto point 5 and point 2 onto point 4.
  TManifold M;
  std::vector<TMVector> Points;
  for (int K = 0; K < 6; ++K) Points.push_back({std::cos(Pi * K / 3), std::sin(Pi * K / 3), 0});
  TManifoldPolygon P = AddManifoldPolygonWithBoundary(M, Points);
  auto Into = [&](int From, int To) {
    return M.FindEdge(P.Vertices[static_cast<size_t>(From)], P.Vertices[static_cast<size_t>(To)])
        ->GetFin(P.Vertices[static_cast<size_t>(To)]);
  };
  TSewEdges Seam;
  Seam.Sequence1 = {Into(0, 5), Into(5, 4)};
  Seam.Sequence2 = {Into(2, 1), Into(1, 0)};
  ASSERT_EQ(Seam.Sequence1.FirstFin, Seam.Sequence2.LastFin->Next());
  M.Sew(Seam);
  EXPECT_EQ(4, M.Vertices().Count());
  EXPECT_EQ(3, M.Edges().Count());
  ASSERT_EQ(1, M.Faces().Count());
  EXPECT_EQ(P.Face, M.Faces().First());
  EXPECT_EQ(6, P.Face->Count());
  ExpectManifoldConventions(M);
}

TEST(ManifoldCopy, SewingTwoSeparateSeamsLeavesABandWithTwoHoles) {
  // Two squares over the same points, sewn along side 1-2 and then along side 3-0: the result is
  // a band whose ends, sides 0-1 and 2-3 of either square, are holes bounded by two edges each.
  // Neither hole may be closed up as if it were a slit of the seam.
  TManifoldTagged M;
  const std::vector<TMVector> Points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  TManifoldPolygon First = AddManifoldPolygonWithBoundary(M, Points);
  TManifoldPolygon Second = AddManifoldPolygonWithBoundary(M, {Points[0], Points[3], Points[2], Points[1]});
  auto A = [&](int K) { return First.Vertices[static_cast<size_t>(K)]; };
  auto B = [&](int K) { return Second.Vertices[static_cast<size_t>((4 - K) % 4)]; };
  auto Into = [&M](TVertex* From, TVertex* To) { return M.FindEdge(From, To)->GetFin(To); };
  auto Seam = [&](int From, int To) {
    TSewEdges S;
    S.Sequence1 = {Into(A(From), A(To)), Into(A(From), A(To))};
    S.Sequence2 = {Into(B(To), B(From)), Into(B(To), B(From))};
    return S;
  };
  const TSewEdges Right = Seam(2, 1);
  const TSewEdges Left = Seam(0, 3);
  const std::vector<TEdge*> Ends = {M.FindEdge(A(0), A(1)), M.FindEdge(A(2), A(3)), M.FindEdge(B(0), B(1)),
                                    M.FindEdge(B(2), B(3))};
  M.Sew(Right);
  M.Sew(Left);
  ExpectManifoldConventions(M);
  EXPECT_EQ(4, M.Vertices().Count());
  EXPECT_EQ(6, M.Edges().Count());
  EXPECT_EQ(4, M.Faces().Count());
  EXPECT_EQ(2, ManifoldInnerEdgeCount(M));
  for (TEdge* E : Ends) {
    ASSERT_TRUE(M.Edges().Contains(E));
    EXPECT_TRUE(E->Boundary());
  }
  // Each hole runs over one end side of either square.
  for (TFace* F : M.Faces()) {
    if (!F->Boundary()) continue;
    ASSERT_EQ(2, F->Count());
    EXPECT_NE(F->First()->Edge(), F->Last()->Edge());
    const bool FirstsSide = std::find(Ends.begin(), Ends.begin() + 2, F->First()->Edge()) != Ends.begin() + 2;
    const bool LastsSide = std::find(Ends.begin(), Ends.begin() + 2, F->Last()->Edge()) != Ends.begin() + 2;
    EXPECT_NE(FirstsSide, LastsSide);
  }
  // Both seam edges are the first square's and face the second square across the seam.
  for (TEdge* E : {M.FindEdge(A(1), A(2)), M.FindEdge(A(3), A(0))}) {
    ASSERT_NE(nullptr, E);
    EXPECT_NE(E->Fin1()->Face(), E->Fin2()->Face());
    EXPECT_TRUE(E->Fin1()->Face() == First.Face || E->Fin2()->Face() == First.Face);
  }
}

TEST(ManifoldCopy, ReverseFaceOrientationHandsEveryFaceTheOtherFinsOfItsEdges) {
  TManifoldTagged M;
  TManifoldPolygon P = AddManifoldPolygonWithBoundary(M, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  std::vector<TFin*> Before = P.Face->Fins();
  const std::vector<TVertex*> Firsts = [&] {
    std::vector<TVertex*> R;
    for (TEdge* E : M.Edges()) R.push_back(E->Fin1()->Vertex());
    return R;
  }();
  M.ReverseFaceOrientation();
  for (size_t K = 0; K < Before.size(); ++K) EXPECT_EQ(Before[K]->Adjacent(), P.Face->GetFin(static_cast<int>(K)));
  for (int I = 0; I < M.Edges().Count(); ++I) EXPECT_EQ(Firsts[static_cast<size_t>(I)], M.Edges().GetEdge(I)->Fin1()->Vertex());
  P.Face->CalculateFaceNormalandCentre();
  ExpectVector({0, 0, -1}, P.Face->Normal());
  EXPECT_EQ(1, static_cast<TManifoldTaggedFace*>(P.Face)->Reversals);
  EXPECT_EQ(1, static_cast<TManifoldTaggedFace*>(P.Outside)->Reversals);
  ExpectManifoldConventions(M);
}

} // namespace
} // namespace hulvane::testing
