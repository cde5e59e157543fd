// Edges and faces that carry geometry: owned curves and surfaces, copying between classes, the
// sewing fin's fields and the sewing edge's split.
#include "crossnet/network/SurfaceManifold.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"

namespace hulvane::testing {
namespace {

// The caller owns the returned line and keeps it when the raw pointer goes to SetCurve or
// SetBSpline. The knots are calculated last because the length of a knot vector depends on the
// number of control points.
std::unique_ptr<TBSpline> SurfaceManifoldLine(const TMVector& A, const TMVector& B) {
  auto C = std::make_unique<TBSpline>(2);
  C->Add(A);
  C->Add(B);
  C->CalcKnot();
  return C;
}

TEST(SurfaceManifold, ModelEdgesAndFacesOwnCopiesOfTheirGeometry) {
  TSurfaceManifold M;
  // No factory is assigned here, yet the cast below succeeds: TSurfaceManifold makes model edges
  // by itself, whereas the later tests give a plain TManifold its sewing classes through
  // AssignFactory.
  TEdge* E = M.AddEdge(M.AddVertex(0, 0, 0), M.AddVertex(2, 0, 0));
  auto* ME = dynamic_cast<TModelEdge*>(E);
  ASSERT_NE(nullptr, ME);
  EXPECT_EQ(nullptr, ME->Curve());
  auto Line = SurfaceManifoldLine({0, 0, 0}, {2, 0, 0});
  ME->SetCurve(Line.get());
  ASSERT_NE(nullptr, ME->BSpline());
  EXPECT_NE(Line.get(), ME->BSpline());
  EXPECT_EQ(2, ME->BSpline()->Count());
  ME->SetBSpline(ME->BSpline()); // its own curve: nothing happens
  EXPECT_EQ(2, ME->BSpline()->Count());
  // A curve edge copies the curve of another curve edge.
  TEdge* Other = M.AddEdge(M.Vertices().GetVertex(0), M.Vertices().GetVertex(1));
  // Both edges join the same two vertices but are distinct objects, so the differing curve
  // pointers below prove a copy and not a shared curve.
  Other->Assign(*E);
  ASSERT_NE(nullptr, dynamic_cast<TModelEdge*>(Other)->BSpline());
  EXPECT_NE(ME->BSpline(), dynamic_cast<TModelEdge*>(Other)->BSpline());
  // Null is a valid argument and returns the edge to the state it started in, without a curve.
  ME->SetBSpline(nullptr);
  EXPECT_EQ(nullptr, ME->BSpline());

  auto Face = M.CreateFace();
  auto* MF = dynamic_cast<TModelFace*>(Face.get());
  ASSERT_NE(nullptr, MF);
  EXPECT_FALSE(MF->Planar());
  // The two directions get different counts, 2 and 3, so that the exchange of U and V at the end
  // shows; a square net would pass without it.
  auto S = std::make_unique<TBSplineSurface>(2, 3);
  for (int I = 0; I < 2; ++I)
    for (int J = 0; J < 3; ++J) S->GetPoint(I, J)->Assign(TMVector{double(I), double(J), 0});
  MF->SetSurface(S.get());
  MF->SetPlanar(true);
  ASSERT_NE(nullptr, MF->BSpline());
  auto Copy = M.CreateFace();
  // The copy is taken before the reversal and has to carry the planar flag along with the surface.
  Copy->Assign(*Face);
  auto* MC = dynamic_cast<TModelFace*>(Copy.get());
  ASSERT_NE(nullptr, MC->BSpline());
  EXPECT_TRUE(MC->Planar());
  // Reversing the face exchanges U and V of its surface.
  MF->ReverseOrientation();
  EXPECT_EQ(3, MF->BSpline()->NumU());
  EXPECT_EQ(2, MF->BSpline()->NumV());
}

TEST(SurfaceManifold, ASewingFinCopiesSewingFieldsAndResetsThemFromOtherFins) {
  TManifold M;
  // The factory must be in place before AddEdge, since that call creates the edge with its two
  // fins and the casts below need the sewing classes.
  TSurfacesManifoldFactory::AssignFactory(M);
  TEdge* E = M.AddEdge(M.AddVertex(0, 0, 0), M.AddVertex(1, 0, 0));
  auto* A = dynamic_cast<TSewFin*>(E->Fin1());
  auto* B = dynamic_cast<TSewFin*>(E->Fin2());
  ASSERT_NE(nullptr, A);
  ASSERT_NE(nullptr, B);
  EXPECT_NE(nullptr, dynamic_cast<TSewEdge*>(E));
  // The flag, FTMax and FEdge get values unlike those the reset further down leaves (false, 0,
  // seUMin), so a reset that did nothing would be caught.
  A->FEdgeInformationPopulated = true;
  A->FTMin = 0.25;
  A->FTMax = 0.75;
  A->FEdge = seVMax;
  A->FMinTangent = {1, 0, 0};
  A->FMaxTangent = {-1, 0, 0};
  B->Assign(*A);
  EXPECT_TRUE(B->FEdgeInformationPopulated);
  EXPECT_EQ(0.25, B->FTMin);
  EXPECT_EQ(0.75, B->FTMax);
  EXPECT_EQ(seVMax, B->FEdge);
  EXPECT_EQ(-1, B->FMaxTangent.X);
  TManifold Plain;
  TEdge* P = Plain.AddEdge(Plain.AddVertex(0, 0, 0), Plain.AddVertex(1, 0, 0));
  // P comes from a manifold without the sewing factory, so its fin has no sewing fields to offer;
  // B must drop what it took from A and not keep stale values.
  B->Assign(*P->Fin1());
  EXPECT_FALSE(B->FEdgeInformationPopulated);
  EXPECT_EQ(0, B->FTMax);
  EXPECT_EQ(seUMin, B->FEdge);
  // Without surfaces the end tangents are the chord's.
  EXPECT_TRUE(VectorsEqual(TMVector{1, 0, 0}, E->EndTangent(0), 1e-12));
  // An end tangent points from its own end into the edge: at end 1 that is from (1, 0, 0) back
  // towards (0, 0, 0), hence minus X.
  EXPECT_TRUE(VectorsEqual(TMVector{-1, 0, 0}, E->EndTangent(1), 1e-12));
}

TEST(SurfaceManifold, ASewingEdgeSplitsItsCurveWithTheEdge) {
  struct Case {
    const char* Name;
    TMVector CurveStart, CurveEnd;
    bool Raises;
  };
  // The edge runs from (0, 0, 0) to (4, 0, 0). The first two curves meet its ends in one order or
  // the other; the third lies 1 away in Y, so neither order fits.
  const Case Cases[] = {
      {"curve along the edge", {0, 0, 0}, {4, 0, 0}, false},
      {"curve against the edge", {4, 0, 0}, {0, 0, 0}, false},
      {"curve off the edge", {0, 1, 0}, {4, 1, 0}, true},
  };
  for (const Case& C : Cases) {
    TManifold M;
    TSurfacesManifoldFactory::AssignFactory(M);
    auto* E = dynamic_cast<TSewEdge*>(M.AddEdge(M.AddVertex(0, 0, 0), M.AddVertex(4, 0, 0)));
    ASSERT_NE(nullptr, E) << C.Name;
    auto Line = SurfaceManifoldLine(C.CurveStart, C.CurveEnd);
    // A curve that misses the edge's ends is accepted here; the mismatch comes out in SubDivide.
    E->SetBSpline(Line.get());
    if (C.Raises) {
      try {
        E->SubDivide({1, 0, 0});
        ADD_FAILURE() << C.Name << ": no error";
      } catch (const Exception& X) {
        EXPECT_EQ(std::string("TSewEdge.Subdivide - Edge Curve does not match edge ends"), X.what()) << C.Name;
      }
      // The refused split must leave the manifold with its single edge.
      EXPECT_EQ(1, M.Edges().Count()) << C.Name;
      continue;
    }
    TEdgeSubDivisionResult R = E->SubDivide({1, 0.5, 0});
    ASSERT_NE(nullptr, R.NewEdge) << C.Name;
    auto* N = dynamic_cast<TSewEdge*>(R.NewEdge);
    ASSERT_NE(nullptr, N) << C.Name;
    // The old edge (from Fin1's vertex) holds the part of the curve at that end.
    for (TSewEdge* X : {E, N}) {
      const TMVector A = PointToVector(*X->BSpline()->First());
      const TMVector B = PointToVector(*X->BSpline()->Last());
      // The new vertex stands at the given point; the curves meet at its nearest point on the line.
      const TMVector P{X->Fin1()->Position().X, 0, 0}, Q{X->Fin2()->Position().X, 0, 0};
      // Either direction passes. For the curve laid against the edge, a piece between X = 0 and 1
      // that keeps its direction starts at 1 and so matches Against.
      const bool Along = VectorsEqual(A, P, 1e-6) && VectorsEqual(B, Q, 1e-6);
      const bool Against = VectorsEqual(B, P, 1e-6) && VectorsEqual(A, Q, 1e-6);
      EXPECT_TRUE(Along || Against) << C.Name << " edge " << X->Index();
    }
  }
}

} // namespace
} // namespace hulvane::testing
