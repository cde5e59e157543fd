// Manifolds built from point meshes and B-spline surfaces: shared edges, orientation, degenerate
// cells, boundary faces, non-manifold data and the zipping of boundary slits.
#include "crossnet/network/CycleManifold.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/ManifoldFixture.h"
#include "crossnet/network/SurfaceManifold.h"
#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/SurfaceList.h"

namespace hulvane::testing {
namespace {

// A point mesh of NumU x NumV points at (i, j, 0) unless given.
std::unique_ptr<TMesh> CycleManifoldGridMesh(int NumU, int NumV) {
  // NumU and NumV count points, not cells, so a 3 x 3 mesh has 2 x 2 = 4 cells.
  auto M = std::make_unique<TMesh>(NumU, NumV);
  for (int I = 0; I < NumU; ++I)
    for (int J = 0; J < NumV; ++J) M->GetPoint(I, J)->Assign(TMVector{double(I), double(J), 0});
  return M;
}

// A flat bilinear B-spline surface over the corners (0,0), (1,0), (1,1), (0,1) of its net.
std::unique_ptr<TBSplineSurface> CycleManifoldFlatSurface(const TMVector& C00, const TMVector& C10,
                                                          const TMVector& C11, const TMVector& C01) {
  // Two points and order 2 in each direction make the surface bilinear, so its four sides are
  // straight lines between the corners.
  auto S = std::make_unique<TBSplineSurface>(2, 2);
  S->SetOrderU(2);
  S->SetOrderV(2);
  S->GetPoint(0, 0)->Assign(C00);
  S->GetPoint(1, 0)->Assign(C10);
  // The arguments go round the outline, so the third one belongs at net index (1, 1) and the
  // fourth at (0, 1). Swapping these two would give a crossed surface.
  S->GetPoint(1, 1)->Assign(C11);
  S->GetPoint(0, 1)->Assign(C01);
  // The knots are calculated last, once both orders and all four corners are in place.
  S->CalcKnots();
  return S;
}

// Counts the faces flagged as boundary; each flag adds 0 or 1. Tests subtract the result from the
// face count to get the ordinary faces.
int CycleManifoldBoundaryFaces(const TManifold& M) {
  int N = 0;
  for (TFace* F : M.Faces()) N += F->Boundary();
  return N;
}

TEST(CycleManifold, AThreeByThreeMeshGivesFourQuadsSharingEdgesOnOppositeFins) {
  auto Mesh = CycleManifoldGridMesh(3, 3);
  TSurfaceManifold M;
  ConstructManifoldFromPolygons(*Mesh, M);
  // Three rows of 2 edges in each of the two directions give 12 edges. The 4 quads and one
  // boundary face use 4 * 4 + 8 = 24 fins, two for each edge.
  EXPECT_EQ(9, M.Vertices().Count());
  EXPECT_EQ(12, M.Edges().Count());
  ASSERT_EQ(5, M.Faces().Count());
  EXPECT_EQ(1, CycleManifoldBoundaryFaces(M));
  ExpectManifoldConventions(M);
  for (TFace* F : M.Faces()) {
    if (F->Boundary()) {
      EXPECT_EQ(8, F->Count());
      continue;
    }
    EXPECT_EQ(4, F->Count());
    // Every inner face got a bilinear surface through its corners.
    auto* MF = dynamic_cast<TModelFace*>(F);
    ASSERT_NE(nullptr, MF);
    ASSERT_NE(nullptr, MF->BSpline());
    // Fins 0 and 2 sit at opposite corners of the quad, so these two checks tie the start of the
    // fin loop to the surface's (0, 0) corner.
    EXPECT_TRUE(VectorsEqual(F->GetFin(0)->Position(), MF->BSpline()->VectorAt(0, 0), 1e-12));
    EXPECT_TRUE(VectorsEqual(F->GetFin(2)->Position(), MF->BSpline()->VectorAt(1, 1), 1e-12));
  }
  // Shared edges: two different ordinary faces, one on each fin; consistently oriented.
  EXPECT_EQ(4, ManifoldInnerEdgeCount(M));
  // Of the 12 edges 8 lie on the rim and have the boundary face on one fin. No edge may have the
  // same face on both fins.
  for (TEdge* E : M.Edges()) {
    ASSERT_NE(nullptr, E->Fin1()->Face());
    ASSERT_NE(nullptr, E->Fin2()->Face());
    EXPECT_NE(E->Fin1()->Face(), E->Fin2()->Face());
  }
  for (TFace* F : M.Faces()) {
    if (F->Boundary()) continue;
    F->CalculateFaceNormalandCentre();
    // The absolute value leaves open which way the mesh faces. The next check only asks that the
    // faces agree: the product is positive when both Z components have the same sign.
    EXPECT_NEAR(1.0, std::abs(F->Normal().Z), 1e-9);
    EXPECT_GT(F->Normal().Z * M.Faces().First()->Normal().Z, 0) << "face " << F->Index();
  }
  // Nothing left in the scratch pointers.
  for (TEdge* E : M.Edges()) EXPECT_EQ(nullptr, E->ConstructionData());
  for (TFace* F : M.Faces()) EXPECT_EQ(nullptr, F->ConstructionData());
}

TEST(CycleManifold, DegenerateCellsBecomeTrianglesOrAreSkipped) {
  struct Case {
    const char* Name;
    std::vector<TMVector> Corners; // P(0,0), P(1,0), P(1,1), P(0,1)
    int Faces;                     // ordinary faces
    int FinsOfFace;
  };
  // The corners go round the cell, so neighbours in a row, last and first included, form its
  // sides. The first row has three distinct points and keeps three sides of non-zero length; the
  // others have only two distinct points and cannot enclose an area.
  const Case Cases[] = {
      {"two corners of one side coincide", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}}, 1, 3},
      {"collapsed to a line (two pairs)", {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {1, 1, 0}}, 0, 0},
      {"folded onto its diagonal", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}}, 0, 0},
      {"three corners on one point", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, 0, 0},
  };
  for (const Case& C : Cases) {
    TMesh Mesh(2, 2);
    Mesh.GetPoint(0, 0)->Assign(C.Corners[0]);
    Mesh.GetPoint(1, 0)->Assign(C.Corners[1]);
    Mesh.GetPoint(1, 1)->Assign(C.Corners[2]);
    Mesh.GetPoint(0, 1)->Assign(C.Corners[3]);
    TManifold M;
    ASSERT_NO_THROW(ConstructManifoldFromPolygons(Mesh, M)) << C.Name;
    // Boundary faces are taken off because the table counts ordinary faces only.
    EXPECT_EQ(C.Faces, M.Faces().Count() - CycleManifoldBoundaryFaces(M)) << C.Name;
    if (C.Faces == 0) {
      // A skipped cell must leave nothing behind, not even the vertices of its corners.
      EXPECT_EQ(0, M.Edges().Count()) << C.Name;
      EXPECT_EQ(0, M.Vertices().Count()) << C.Name;
      continue;
    }
    EXPECT_EQ(1, CycleManifoldBoundaryFaces(M)) << C.Name;
    // The boundary face runs round the same three edges as the triangle, so one expected count
    // serves both faces.
    for (TFace* F : M.Faces()) EXPECT_EQ(C.FinsOfFace, F->Count()) << C.Name;
    ExpectManifoldConventions(M);
  }
}

TEST(CycleManifold, CellsTouchingAtOneCornerGetOneBoundaryLoopEach) {
  // The middle row collapses to one point: two triangles meet there only.
  TMesh Mesh(2, 3);
  // The first index picks the side, the second the row. Row 1 is (0.5, 1, 0) on both sides, so
  // each of the two cells loses one side and becomes a triangle.
  const TMVector Points[2][3] = {{{0, 0, 0}, {0.5, 1, 0}, {0, 2, 0}}, {{1, 0, 0}, {0.5, 1, 0}, {1, 2, 0}}};
  for (int I = 0; I < 2; ++I)
    for (int J = 0; J < 3; ++J) Mesh.GetPoint(I, J)->Assign(Points[I][J]);
  TManifold M;
  ASSERT_NO_THROW(ConstructManifoldFromPolygons(Mesh, M));
  // Six mesh points with two of them equal give 5 vertices. The triangles share no edge, hence 6
  // edges and, with two boundary faces, 4 faces.
  EXPECT_EQ(5, M.Vertices().Count());
  EXPECT_EQ(6, M.Edges().Count());
  EXPECT_EQ(4, M.Faces().Count());
  EXPECT_EQ(2, CycleManifoldBoundaryFaces(M));
  // Three fins on each boundary face show that the loops stay apart at the common vertex; one loop
  // through both triangles would have six.
  for (TFace* F : M.Faces()) EXPECT_EQ(3, F->Count());
  ExpectManifoldConventions(M);
}

TEST(CycleManifold, AnEdgeOfThreeCellsRaisesTheNonManifoldMessage) {
  // A 2 x 3 mesh whose third row folds back onto the first cell's far side: three cells on one edge.
  TMesh Mesh(2, 4);
  // Rows 1 and 3 both lie at y = 1, so the edge from (0, 1, 0) to (1, 1, 0) belongs to the cells
  // between rows 0-1, 1-2 and 2-3. An edge has just two fins and cannot take a third cell.
  const TMVector Points[2][4] = {{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 1, 0}},
                                 {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {1, 1, 0}}};
  for (int I = 0; I < 2; ++I)
    for (int J = 0; J < 4; ++J) Mesh.GetPoint(I, J)->Assign(Points[I][J]);
  TManifold M;
  try {
    ConstructManifoldFromPolygons(Mesh, M);
    // FAIL records the failure and returns from the test, so a missing exception does not end up
    // in the handler below.
    FAIL() << "no error";
  } catch (const Exception& E) {
    // The whole text is compared, including the space at its end.
    EXPECT_EQ(std::string("CycleManifold.ConstructManifoldFromPolygons - Polygon Data Contains Non-Manifold Data "),
              E.what());
  }
  // The scratch pointers must be cleared on the error path too, on whatever edges the manifold
  // still holds.
  for (TEdge* E : M.Edges()) EXPECT_EQ(nullptr, E->ConstructionData());
}

TEST(CycleManifold, ThreeSurfacesOnOneEdgeNameItsEnds) {
  TBSplineSurfaceList Surfaces;
  Surfaces.Append(CycleManifoldFlatSurface({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}));
  // This surface runs along the common side from (1, 0, 0) to (0, 0, 0), against the first one.
  // The third stands upright on the same side, in the XZ plane, and is one too many.
  Surfaces.Append(CycleManifoldFlatSurface({1, 0, 0}, {0, 0, 0}, {0, -1, 0}, {1, -1, 0}));
  Surfaces.Append(CycleManifoldFlatSurface({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}));
  TManifold M;
  try {
    ConstructManifoldFromBSplineSurfaces(Surfaces, M, 0.01);
    FAIL() << "no error";
  } catch (const Exception& E) {
    // The message gives both ends of the offending edge with three decimals, here in the direction
    // of the first surface's side.
    EXPECT_EQ(std::string("CycleManifold.ConstructManifoldFromBSplineSurfaces - Polygon Data Contains Non-Manifold "
                          "Data (0.000, 0.000, 0.000) -> (1.000, 0.000, 0.000)"),
              E.what());
  }
  // After the error no edges remain in the manifold, not even those of the first two surfaces.
  EXPECT_EQ(0, M.Edges().Count());
}

TEST(CycleManifold, TwoSurfacesShareOneEdgeWithTheirCurveAndSewingFins) {
  TBSplineSurfaceList Surfaces;
  Surfaces.Append(CycleManifoldFlatSurface({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}));
  // The second's corners lie within the vertex tolerance of the first's.
  Surfaces.Append(CycleManifoldFlatSurface({1.004, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1.004, 0}));
  TSurfaceManifold M;
  EXPECT_FALSE(ConstructManifoldFromBSplineSurfaces(Surfaces, M, 0.01));
  // Two pairs of the 8 corners merge, leaving 6 vertices, and two of the 8 sides become one edge,
  // leaving 7.
  EXPECT_EQ(6, M.Vertices().Count());
  EXPECT_EQ(7, M.Edges().Count());
  EXPECT_EQ(3, M.Faces().Count());
  EXPECT_EQ(1, CycleManifoldBoundaryFaces(M));
  EXPECT_EQ(1, ManifoldInnerEdgeCount(M));
  ExpectManifoldConventions(M);
  for (TEdge* E : M.Edges()) {
    auto* ME = dynamic_cast<TModelEdge*>(E);
    ASSERT_NE(nullptr, ME);
    ASSERT_NE(nullptr, ME->BSpline()) << "edge " << E->Index();
    // The curve runs between the edge's two ends, one way or the other.
    const TMVector A = PointToVector(*ME->BSpline()->First());
    const TMVector B = PointToVector(*ME->BSpline()->Last());
    const TMVector P = E->Fin1()->Position(), Q = E->Fin2()->Position();
    // The tolerance is 0.01 because merged corners differ by 0.004, so a curve taken from one
    // surface need not end exactly on the vertex.
    EXPECT_TRUE((VectorsEqual(A, P, 0.01) && VectorsEqual(B, Q, 0.01)) ||
                (VectorsEqual(A, Q, 0.01) && VectorsEqual(B, P, 0.01)))
        << "edge " << E->Index();
  }
  for (TFace* F : M.Faces()) {
    auto* MF = dynamic_cast<TModelFace*>(F);
    ASSERT_NE(nullptr, MF);
    // Ordinary faces carry their surface, while the boundary face has none.
    EXPECT_EQ(!F->Boundary(), MF->BSpline() != nullptr);
  }
}

TEST(CycleManifold, ASewingFinOnTheUMaxBoundaryGetsItsParametersAndTangents) {
  TManifold M;
  // The factory has to be assigned before construction, since the casts to TSewFin and TSewEdge
  // below depend on the classes it creates.
  TSurfacesManifoldFactory::AssignFactory(M);
  auto S = CycleManifoldFlatSurface({0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0});
  ConstructManifoldFromBSplineSurface(*S, M);
  ASSERT_EQ(4, M.Edges().Count());
  // The second edge runs along seUMax from corner (NumU-1, 0) to (NumU-1, NumV-1).
  TEdge* E = M.Edges().GetEdge(1);
  auto* Fin = dynamic_cast<TSewFin*>(E->Fin2());
  ASSERT_NE(nullptr, Fin);
  ASSERT_FALSE(Fin->Face()->Boundary());
  // This call fills in the side, the parameter range and the end tangents that are checked next.
  Fin->PopulateEdgeInformation();
  EXPECT_TRUE(Fin->FEdgeInformationPopulated);
  EXPECT_EQ(seUMax, Fin->FEdge);
  // The same side taken directly from the surface supplies the expected parameter range.
  std::unique_ptr<TBSpline> Side = S->ExtractEdge(seUMax);
  EXPECT_DOUBLE_EQ(Side->MinT(), Fin->FTMin);
  EXPECT_DOUBLE_EQ(Side->MaxT(), Fin->FTMax);
  // Both tangents have unit length and point from their end into the side: up from (2, 0, 0) and
  // down from (2, 3, 0).
  EXPECT_TRUE(VectorsEqual(TMVector{0, 1, 0}, Fin->FMinTangent, 1e-9)) << VectorToString(Fin->FMinTangent);
  EXPECT_TRUE(VectorsEqual(TMVector{0, -1, 0}, Fin->FMaxTangent, 1e-9)) << VectorToString(Fin->FMaxTangent);
  // The end tangents of the sewing edge follow from its fins.
  auto* SE = dynamic_cast<TSewEdge*>(E);
  ASSERT_NE(nullptr, SE);
  SE->MatchFinsToSurfacEdges();
  // End 1 takes the value of the fin's FMaxTangent. The tangent is read only after the fins have
  // been matched to the surface sides.
  EXPECT_TRUE(VectorsEqual(TMVector{0, -1, 0}, SE->EndTangent(1), 1e-9));
}

TEST(CycleManifold, ASlitWithSidesOfEqualLengthZipsIntoOneEdgeWithoutSplits) {
  // The squares meet at the origin only; their facing sides lie on one line, with far ends apart
  // by more than the vertex tolerance but within the zip tolerance.
  TBSplineSurfaceList Surfaces;
  Surfaces.Append(CycleManifoldFlatSurface({0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}));
  // The right side runs from the origin to (0, 100.006, 0), the first square's left side to (0,
  // 100, 0), so the far ends are 0.006 apart.
  Surfaces.Append(CycleManifoldFlatSurface({-100, 0, 0}, {0, 0, 0}, {0, 100.006, 0}, {-100, 100, 0}));
  TSurfaceManifold M;
  EXPECT_FALSE(ConstructManifoldFromBSplineSurfaces(Surfaces, M, 0.01));
  // The origin and the closed far end each unite two of the 8 corners, and the two slit sides
  // become one edge. A split would show up as an extra vertex and edge.
  EXPECT_EQ(6, M.Vertices().Count());
  EXPECT_EQ(7, M.Edges().Count());
  EXPECT_EQ(3, M.Faces().Count());
  EXPECT_EQ(1, CycleManifoldBoundaryFaces(M));
  EXPECT_EQ(1, ManifoldInnerEdgeCount(M));
  ExpectManifoldConventions(M);
}

TEST(CycleManifold, SlitSidesOfDifferentLengthsAreSplitWhereTheyMeet) {
  // The left side of the big square runs along the right sides of two half squares.
  TBSplineSurfaceList Surfaces;
  Surfaces.Append(CycleManifoldFlatSurface({0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}));
  Surfaces.Append(CycleManifoldFlatSurface({-100, 0, 0}, {0, 0, 0}, {0, 50, 0}, {-100, 50, 0}));
  Surfaces.Append(CycleManifoldFlatSurface({-100, 50, 0}, {0, 50, 0}, {0, 100, 0}, {-100, 100, 0}));
  TSurfaceManifold M;
  EXPECT_FALSE(ConstructManifoldFromBSplineSurfaces(Surfaces, M, 0.01));
  // Four corners of the big square plus (0, 50, 0) and the three at x = -100 make 8 vertices. The
  // 10 edges include two halves of the big square's left side.
  EXPECT_EQ(8, M.Vertices().Count());
  EXPECT_EQ(10, M.Edges().Count());
  EXPECT_EQ(4, M.Faces().Count());
  EXPECT_EQ(1, CycleManifoldBoundaryFaces(M));
  // The inner edges are the two halves along x = 0 and the side at y = 50 between the half
  // squares.
  EXPECT_EQ(3, ManifoldInnerEdgeCount(M));
  ExpectManifoldConventions(M);
  // The split pieces carry the matching parts of the big square's side.
  for (TEdge* E : M.Edges()) {
    const TMVector P = E->Fin1()->Position(), Q = E->Fin2()->Position();
    // Only edges with both ends on x = 0 are looked at, which are the pieces of the seam.
    if (std::abs(P.X) > 1e-9 || std::abs(Q.X) > 1e-9) continue;
    auto* ME = dynamic_cast<TModelEdge*>(E);
    ASSERT_NE(nullptr, ME->BSpline());
    EXPECT_NEAR(50, std::abs(P.Y - Q.Y), 1e-6);
    const TMVector A = PointToVector(*ME->BSpline()->First());
    const TMVector B = PointToVector(*ME->BSpline()->Last());
    // The curve has to be cut along with the edge; an uncut side would still measure 100 here.
    EXPECT_NEAR(50, std::abs(A.Y - B.Y), 1e-6);
  }
}

TEST(CycleManifold, ASingleSurfaceGivesItsFaceAndABoundaryFaceWithItsSideCurves) {
  auto S = CycleManifoldFlatSurface({0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0});
  TSurfaceManifold M;
  ConstructManifoldFromBSplineSurface(*S, M);
  ASSERT_EQ(2, M.Faces().Count());
  EXPECT_EQ(4, M.Edges().Count());
  // The surface's own face comes first in the list and the boundary face second.
  EXPECT_FALSE(M.Faces().GetFace(0)->Boundary());
  EXPECT_TRUE(M.Faces().GetFace(1)->Boundary());
  ExpectManifoldConventions(M);
  for (TEdge* E : M.Edges()) {
    auto* ME = dynamic_cast<TModelEdge*>(E);
    ASSERT_NE(nullptr, ME->BSpline());
    // With one surface no corners are merged, so the curve must run exactly from Fin1 to Fin2, and
    // no reversed curve is accepted.
    EXPECT_TRUE(VectorsEqual(E->Fin1()->Position(), PointToVector(*ME->BSpline()->First()), 1e-12));
    EXPECT_TRUE(VectorsEqual(E->Fin2()->Position(), PointToVector(*ME->BSpline()->Last()), 1e-12));
  }
  EXPECT_NE(nullptr, dynamic_cast<TModelFace*>(M.Faces().GetFace(0))->BSpline());
}

} // namespace
} // namespace hulvane::testing
