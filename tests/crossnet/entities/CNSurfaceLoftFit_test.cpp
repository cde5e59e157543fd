/*
 * Exercises the surface/loft fit node with GoogleTest: how edges are resampled against lofting
 * lines, how a B-spline surface is refitted over the faces, and how the result is stored, copied
 * and drawn. The lower-level tests build a small manifold by hand, feed sample points to a face
 * and run the refit steps themselves, edges before faces. The generating tests put named curves, a
 * surface and a lofting into a fake manager and let Generate run the whole chain. Expected values
 * come from simple shapes, such as a sine dome over a 4 by 3 rectangle or the plane x = 2, so they
 * can be worked out by hand.
 */
#include "crossnet/entities/CNSurfaceLoftFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "crossnet/entities/CNLofting.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurveFixture.h"
#include "crossnet/network/CrossnetFixtures.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/network/CrossnetSegments.h"
#include "crossnet/surface/CNIntersection.h"
#include "crossnet/surface/CNLoftCurves.h"
#include "crossnet/surface/CNPatchComplex.h"
#include "crossnet/surface/CoonsPatch.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetFakeManager;

// Four control points at T = 0, 1/3, 2/3 and 1 are the fewest an order 4 spline can have, and even
// spacing on the line keeps it straight. From (0, 0, 0) to (4, 0, 0) the X values are 0, 4/3, 8/3
// and 4. The caller owns the result.
std::unique_ptr<TBSpline> SlfTestLine(const TMVector& A, const TMVector& B) {
  auto C = std::make_unique<TBSpline>(4);
  for (int I = 0; I < 4; ++I) {
    const double T = I / 3.0;
    C->Add(A.X + (B.X - A.X) * T, A.Y + (B.Y - A.Y) * T, A.Z + (B.Z - A.Z) * T);
  }
  // The knots depend on the number of points, so they are computed after the last Add.
  C->CalcKnot();
  return C;
}

// Zero along the border of [0, 4] x [0, 3] and highest in the middle: at (2, 1.5) both sines are 1
// and the height is 0.5. A fitted face can therefore follow the dome inside while its straight
// edges stay at z = 0.
double SlfDome(double X, double Y) { return 0.5 * std::sin(M_PI * X / 4) * std::sin(M_PI * Y / 3); }

// A node whose own manifold holds one face over the given corners (straight edges in z = 0) and
// the boundary face around it.
struct SlfPatch {
  // Declared before Node, whose initializer calls it; members are built in declaration order, so
  // swapping the two would use a manager that does not exist yet.
  CrossnetFakeManager Manager;
  TCNSurfaceLoftFit* Node = Manager.Add<TCNSurfaceLoftFit>("Fit1");
  std::vector<TVertex*> Corners;
  // Edges[I] runs from Corners[I] to the next corner, the last one back to Corners[0]. Tests pick
  // sides by this index: on the 4 by 3 rectangle 0 is the bottom, 1 the right, 2 the top and 3 the
  // left side.
  std::vector<TSLFEdge*> Edges;
  TSLFFace* Face = nullptr;

  explicit SlfPatch(const std::vector<TMVector>& APoints) {
    TManifold& M = Node->Manifold();
    for (const TMVector& P : APoints) Corners.push_back(M.AddVertex(P));
    const size_t N = Corners.size();
    for (size_t I = 0; I < N; ++I) {
      // The modulo closes the ring: with four corners, I = 3 joins corner 3 to corner 0.
      auto* E = static_cast<TSLFEdge*>(M.AddEdge(Corners[I], Corners[(I + 1) % N]));
      auto Curve = SlfTestLine(APoints[I], APoints[(I + 1) % N]);
      // The local spline is destroyed at the end of this pass while the edge is used long
      // afterwards, so the fixture relies on the edge keeping its own copy.
      E->SetCurve(Curve.get());
      E->SetEdgeType(etIrregularSubdivisionEdge);
      Edges.push_back(E);
    }
    Face = static_cast<TSLFFace*>(M.AddFace(Corners));
    // The surrounding face walks the same corners backwards, so that the two faces sharing an edge
    // run along it in opposite directions.
    std::vector<TVertex*> Reverse(Corners.rbegin(), Corners.rend());
    M.AddFace(Reverse)->SetBoundary(true);
  }

  // Every edge refitted through its own curve, then the face.
  void Refit() {
    for (TSLFEdge* E : Edges) E->ResampleEdge(nullptr);
    Face->DetermineIfPlanar();
    Face->RefitFace();
  }
};

TEST(SurfaceLoftFitNode, DefaultsAndDrawOptionText) {
  // Built without a manager, which shows that the defaults and the element factories do not need
  // one.
  TCNSurfaceLoftFit Node;
  EXPECT_EQ(Node.EdgeControlPoints(), 8);
  EXPECT_TRUE(Node.ApplySmoothing());
  EXPECT_DOUBLE_EQ(Node.SmoothingLevel(), 0.1);
  EXPECT_FALSE(Node.Updated());
  EXPECT_EQ(Node.Name(), "");
  EXPECT_EQ(Node.Patches().Count(), 0);
  // The factories make loft-fit elements.
  TVertex* V = Node.Manifold().AddVertex(0, 0, 0);
  EXPECT_NE(dynamic_cast<TSLFVertex*>(V), nullptr);
  EXPECT_EQ(static_cast<TSLFVertex*>(V)->VertexType(), vtCurveIntersection);

  const TCNSurfaceLoftFitDrawOptions Two{sfdoEdges, sfdoSurfaces};
  EXPECT_EQ(SurfaceLoftFitDrawOptionsToString(Two), "[sfdoEdges, sfdoSurfaces]");
  EXPECT_EQ(StringToSurfaceLoftFitDrawOptions("[sfdoEdges, sfdoSurfaces]"), Two);
  EXPECT_EQ(SurfaceLoftFitDrawOptionsToString({}), "[]");
  EXPECT_EQ(StringToSurfaceLoftFitDrawOptions("[]"), TCNSurfaceLoftFitDrawOptions{});
  // Written in the documented order, not the bit order; a longer name does not set a shorter one.
  const TCNSurfaceLoftFitDrawOptions Mixed{sfdoSurfaceNormals, sfdoEdgeTangents, sfdoVertices};
  EXPECT_EQ(SurfaceLoftFitDrawOptionsToString(Mixed), "[sfdoVertices, sfdoEdgeTangents, sfdoSurfaceNormals]");
  EXPECT_EQ(StringToSurfaceLoftFitDrawOptions(SurfaceLoftFitDrawOptionsToString(Mixed)), Mixed);
  TCNSurfaceLoftFitDrawOptions All;
  // Casts 0 to 11 to the option type, so the round trip below covers twelve options at once. An
  // option added to the enumeration needs this bound raised to be covered.
  for (int O = 0; O < 12; ++O) All.Include(static_cast<TCNSurfaceLoftFitDrawOption>(O));
  EXPECT_EQ(StringToSurfaceLoftFitDrawOptions(SurfaceLoftFitDrawOptionsToString(All)), All);
}

TEST(SurfaceLoftFitElements, EdgeErrors) {
  TCNSurfaceLoftFit Node;
  TManifold& M = Node.Manifold();
  TVertex* A = M.AddVertex(0, 0, 0);
  TVertex* B = M.AddVertex(1, 0, 0);
  TVertex* C = M.AddVertex(2, 0, 0);
  auto* E1 = static_cast<TSLFEdge*>(M.AddEdge(A, B));
  auto* E2 = static_cast<TSLFEdge*>(M.AddEdge(B, C));
  try {
    // E2 has no curve yet, so there is nothing to copy and Assign has to throw instead of leaving
    // E1 half assigned.
    E1->Assign(*E2);
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "TSLFEdge.Assign - No edge representation curve assigned");
  }
  auto Line = SlfTestLine({1, 0, 0}, {2, 0, 0});
  E2->SetCurve(Line.get());
  E1->Assign(*E2);
  ASSERT_NE(E1->Position(), nullptr);
  EXPECT_EQ(E1->Position()->Count(), 4);
  // E1 joins x = 0 to x = 1, but its extent now reaches 2: the size comes from the assigned curve,
  // not from the end vertices.
  EXPECT_EQ(E1->Size().MaxX, 2);
  // End tangents follow the control polygon.
  EXPECT_NEAR(E1->EndTangent(0).X, 1, 1e-12);
  // Both end tangents point into the curve, so the one at the far end runs back against the
  // direction from (1, 0, 0) to (2, 0, 0) and has X = -1.
  EXPECT_NEAR(E1->EndTangent(1).X, -1, 1e-12);

  std::vector<TVertex*> Loop{A, B, C};
  M.AddEdge(C, A);
  M.AddFace(Loop);
  try {
    // Neither edge has been given a network curve, so E1 and its successor at B do not count as
    // lying on one curve and must not be merged.
    E1->JoinToNext(E1->GetFin(B));
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "TSLFEdge.JoinToNext - Can only join to an edge on the same curve");
  }
  // The refused join must leave the topology as it was: A-B, B-C and C-A.
  EXPECT_EQ(M.Edges().Count(), 3);
}

TEST(SurfaceLoftFitElements, FourSidedFaceKeepsTheCoonsBorderAndFollowsTheLines) {
  SlfPatch P({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
  // Two sections and two waterline-like lines across the dome, 19 samples each.
  TPolyline Samples;
  // Samples stop short of the border: I / 20 runs from 0.05 to 0.95 along each line. On X = 4/3
  // the dome reaches 0.5 * sin(60 degrees), about 0.433, at Y = 1.5, far enough from flat to make
  // the face non-planar.
  for (double X : {4.0 / 3, 8.0 / 3})
    for (int I = 1; I <= 19; ++I) Samples.Add(X, 3.0 * I / 20, SlfDome(X, 3.0 * I / 20));
  for (double Y : {1.0, 2.0})
    for (int I = 1; I <= 19; ++I) Samples.Add(4.0 * I / 20, Y, SlfDome(4.0 * I / 20, Y));
  P.Face->AddPoints(Samples);
  // The arguments are a length and a number of samples. The number counts intervals, 20 for each
  // of the four lines, so it is 80 although 4 * 19 = 76 points were added.
  P.Face->AddSamples(4 * 3.2, 80);
  EXPECT_EQ(P.Face->SampleCount(), 80);
  P.Refit();
  EXPECT_FALSE(P.Face->IsPlanar());
  auto* S = dynamic_cast<TBSplineSurface*>(P.Face->Surface());
  ASSERT_NE(S, nullptr);
  ASSERT_NE(P.Face->Blend(), nullptr);
  const TBSplineSurface& Blend = *P.Face->Blend();
  // Fitting moves control points but does not change the grid, which is what allows the point by
  // point comparison below.
  ASSERT_EQ(S->NumU(), Blend.NumU());
  ASSERT_EQ(S->NumV(), Blend.NumV());
  // The outer rows and columns are compared exactly, not within a tolerance. They carry the face's
  // border, which neighbouring faces share, so the fit may move inner control points alone; a
  // border that shifted even slightly would open a gap.
  for (int I = 0; I < S->NumU(); ++I)
    for (int J = 0; J < S->NumV(); ++J)
      if (I == 0 || J == 0 || I == S->NumU() - 1 || J == S->NumV() - 1) {
        EXPECT_EQ(S->GetPoint(I, J)->X, const_cast<TBSplineSurface&>(Blend).GetPoint(I, J)->X);
        EXPECT_EQ(S->GetPoint(I, J)->Z, const_cast<TBSplineSurface&>(Blend).GetPoint(I, J)->Z);
      }
  // The fitted surface passes close to the sampled lines (the flat Coons surface misses by 0.5).
  double Worst = 0;
  for (int K = 0; K < P.Face->SurfacePoints().Count(); ++K) {
    const TSurfaceParameterisationPoint& Q = *P.Face->SurfacePoints().GetPoint(K);
    // The surface is evaluated at the parameters stored with the sample, so this measures the
    // height error at the place the fit assigned to the point, not the distance to the nearest
    // point of the surface.
    const TMVector On = S->Fuv(Q.FU, Q.FV);
    Worst = std::max(Worst, std::fabs(On.Z - Q.FPosition.Z));
  }
  EXPECT_LT(Worst, 0.05);
  // The middle of the parameter range lies near (2, 1.5), where the dome is 0.5 high.
  EXPECT_GT(S->Fuv(S->MinU() + S->dU() / 2, S->MinV() + S->dV() / 2).Z, 0.4);
  for (TSLFEdge* E : P.Edges) {
    EXPECT_TRUE(E->Refitted());
    // Eight is the node's default number of edge control points; the curves started with four.
    EXPECT_EQ(E->Position()->Count(), 8);
  }
}

// A triangle becomes a four-sided patch by shrinking one side to a point. Here the angles are 90
// degrees at the origin, about 53.1 at (0, 3, 0) and about 36.9 at (4, 0, 0), so the last is where
// the patch collapses.
TEST(SurfaceLoftFitElements, ThreeSidedFaceCollapsesAtItsSharpestCorner) {
  SlfPatch P({{0, 0, 0}, {4, 0, 0}, {0, 3, 0}});
  TPolyline Samples;
  // Keeps the samples strictly inside the triangle: x / 4 + y / 3 equals (I + J) / 10, at most
  // 0.9. The inner loop runs 8, 7, down to 0 times, 36 points in all.
  for (int I = 1; I <= 9; ++I)
    for (int J = 1; J <= 9 - I; ++J) Samples.Add(0.4 * I, 0.3 * J, 0.1 * std::sin(0.4 * I) * std::sin(0.3 * J));
  P.Face->AddPoints(Samples);
  P.Face->AddSamples(10, 40);
  P.Refit();
  auto* S = dynamic_cast<TBSplineSurface*>(P.Face->Surface());
  ASSERT_NE(S, nullptr);
  // The corner at (4, 0, 0) has the smallest angle: the whole V = min row sits there.
  for (int I = 0; I < S->NumU(); ++I) {
    EXPECT_NEAR(S->GetPoint(I, 0)->X, 4, 1e-9) << I;
    EXPECT_NEAR(S->GetPoint(I, 0)->Y, 0, 1e-9) << I;
  }
}

TEST(SurfaceLoftFitElements, PlanarFaceKeepsThePlainCoonsSurface) {
  SlfPatch P({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
  TPolyline Samples;
  // A line of samples at z = 0 lies in the plane of the edges, so there is data to fit but nothing
  // for a fit to change.
  for (int I = 1; I <= 19; ++I) Samples.Add(2, 3.0 * I / 20, 0);
  P.Face->AddPoints(Samples);
  P.Face->AddSamples(3, 20);
  P.Refit();
  EXPECT_TRUE(P.Face->IsPlanar());
  auto* S = dynamic_cast<TBSplineSurface*>(P.Face->Surface());
  ASSERT_NE(S, nullptr);
  TBSplineSurface& Blend = *P.Face->Blend();
  ASSERT_EQ(S->NumU(), Blend.NumU());
  for (int I = 0; I < S->NumU(); ++I)
    for (int J = 0; J < S->NumV(); ++J) {
      // Exact equality shows that the surface is the blend itself and not a fit that happens to
      // come out flat.
      EXPECT_EQ(S->GetPoint(I, J)->X, Blend.GetPoint(I, J)->X);
      EXPECT_EQ(S->GetPoint(I, J)->Y, Blend.GetPoint(I, J)->Y);
      EXPECT_EQ(S->GetPoint(I, J)->Z, Blend.GetPoint(I, J)->Z);
    }
  // No parameterisation is made because a planar face skips the fitting step.
  EXPECT_EQ(P.Face->ParameterisationSurface(), nullptr);
}

TEST(SurfaceLoftFitElements, FaceWithoutFitDataKeepsItsSurfaceAndSaysSo) {
  SlfPatch P({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
  // The sides are handed over in the order bottom, left, top, right, which is why the edge indices
  // read 0, 3, 2, 1.
  auto Original = BiLinearCoonsPatch(*P.Edges[0]->Position(), *P.Edges[3]->Position(), *P.Edges[2]->Position(),
                                     *P.Edges[1]->Position());
  // Gives the face a surface to fall back on; no samples are added, so Refit has nothing to fit
  // and must keep it.
  P.Face->SetSurface(Original.get());
  P.Refit();
  ASSERT_NE(P.Face->Surface(), nullptr);
  // Exactly one message is expected, and it carries a graphic so that the user can be shown which
  // face is meant.
  ASSERT_EQ(P.Manager.Infos.size(), 1u);
  EXPECT_EQ(P.Manager.Infos[0].Message.Caption, "Face using original surface due to lack of fit data");
  EXPECT_NE(P.Manager.Infos[0].Graphic, nullptr);
  // Setting anything but a B-spline surface frees the face's own.
  P.Face->SetSurface(nullptr);
  EXPECT_EQ(P.Face->Surface(), nullptr);
}

TEST(SurfaceLoftFitElements, SubdivisionEdgeWithFewCrossingsIsDensified) {
  SlfPatch P({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
  TSLFEdge* E = P.Edges[0]; // (0, 0, 0) to (4, 0, 0)
  // A section at X = 1.5 passing 0.2 above the edge.
  TCNLoftCurve Section(TCNLoftPlane{lpX, 1.5});
  // The section passes over y = 0 at (1.5, 0, 0.2). The edge is straight and lies in z = 0, so its
  // upright cutting plane is y = 0 and meets the section there.
  Section.Add(*SlfTestLine({1.5, -1, 0.2}, {1.5, 0.5, 0.2}));
  std::vector<TCNLoftCurve*> Lines{&Section};
  TCNIntersectionPoints Found;
  E->Intersect(Section, &Found);
  ASSERT_EQ(Found.Count(), 1);
  EXPECT_NEAR(Found.GetPoint(0)->FPosition.X, 1.5, 1e-6);
  EXPECT_NEAR(Found.GetPoint(0)->FPosition.Z, 0.2, 1e-6);
  // The crossing records its edge so that it can later be matched to the faces on either side.
  EXPECT_EQ(Found.GetPoint(0)->FEdge, E);
  E->ResampleEdge(&Lines);
  // One crossing (fewer than 8 - 2) became 18 interpolated points between the two ends.
  EXPECT_EQ(E->IntersectionPoints().Count(), 20);
  double Highest = 0;
  // Control points, not curve points, are examined: a refit that ignored the crossing at height
  // 0.2 would leave them all at 0.
  for (int I = 0; I < E->Position()->Count(); ++I) Highest = std::max(Highest, E->Position()->GetPoint(I)->Z);
  EXPECT_GT(Highest, 0.15);
  // The ends are compared exactly because the edge must still meet its vertices after the refit.
  EXPECT_EQ(E->Position()->First()->X, 0);
  EXPECT_EQ(E->Position()->Last()->X, 4);
  // The opposite edge crosses the plane too, but far from the section (more than half its own
  // length): no crossing, so it is refitted through its own curve and stays straight.
  TSLFEdge* Other = P.Edges[2];
  Other->ResampleEdge(&Lines);
  EXPECT_EQ(Other->IntersectionPoints().Count(), 20);
  for (int I = 0; I < Other->Position()->Count(); ++I) EXPECT_NEAR(Other->Position()->GetPoint(I)->Y, 3, 1e-9);
}

// Covers how a vertex's type follows from the edges that meet in it, and how that type then
// decides what resampling may move.
TEST(SurfaceLoftFitElements, VertexTypes) {
  // Four faces around a centre vertex without network curves.
  TCNSurfaceLoftFit Node;
  TManifold& M = Node.Manifold();
  TVertex* C = M.AddVertex(1, 1, 0);
  std::vector<TVertex*> Ring;
  // The ring goes round the square [0, 2] x [0, 2]. Even indices are its corners and odd ones the
  // middles of its sides, which is why the spokes and faces below step through I = 1, 3, 5, 7.
  for (TMVector P : {TMVector{0, 0, 0}, TMVector{1, 0, 0}, TMVector{2, 0, 0}, TMVector{2, 1, 0}, TMVector{2, 2, 0},
                     TMVector{1, 2, 0}, TMVector{0, 2, 0}, TMVector{0, 1, 0}})
    Ring.push_back(M.AddVertex(P));
  for (size_t I = 0; I < 8; ++I) M.AddEdge(Ring[I], Ring[(I + 1) % 8]);
  for (size_t I = 1; I < 8; I += 2) M.AddEdge(C, Ring[I]);
  for (size_t I = 1; I < 8; I += 2) {
    // One quarter of the square: centre, side middle, corner, next side middle. For I = 7 the
    // modulo gives Ring[7], Ring[0], Ring[1], which closes the last quarter.
    std::vector<TVertex*> Quad{C, Ring[I], Ring[(I + 1) % 8], Ring[(I + 2) % 8]};
    M.AddFace(Quad);
  }
  std::vector<TVertex*> Outside(Ring.rbegin(), Ring.rend());
  M.AddFace(Outside)->SetBoundary(true);
  auto* Centre = static_cast<TSLFVertex*>(C);
  // The vertex type is settled before the spoke's edge type, because the edge type is derived from
  // the types of its end vertices.
  Centre->IdentifyVertexType();
  EXPECT_EQ(Centre->VertexType(), vtCentreRegularSubdivision);
  auto* Spoke = static_cast<TSLFEdge*>(M.FindEdge(C, Ring[1]));
  Spoke->IdentifyEdgeType();
  EXPECT_EQ(Spoke->EdgeType(), etRegularSubdivisionEdge);

  // A centre moves onto the fit of the points around it; its normal turns with them.
  Centre->UpdateNormal();
  for (TFace* F : M.Faces()) {
    if (F->Boundary()) continue;
    // A 5 by 5 grid over the whole square, on a plane that is 0.3 high at x = 1. All four faces
    // get the same grid, so whichever of them the centre looks at, the fit is that plane.
    TPolyline Points;
    for (int I = 0; I <= 4; ++I)
      for (int J = 0; J <= 4; ++J) Points.Add(0.5 * I, 0.5 * J, 0.3 + 0.1 * (0.5 * I - 1));
    if (F->Boundary()) continue;
    static_cast<TSLFFace*>(F)->AddPoints(Points);
    static_cast<TSLFFace*>(F)->AddSamples(20, 20);
  }
  // Taken before resampling; a fitted plane has two possible normals and the old one decides which
  // side is used.
  const TMVector OldNormal = Centre->Normal();
  Centre->ResampleVertex();
  EXPECT_NEAR(Centre->Position().X, 1, 1e-6);
  EXPECT_NEAR(Centre->Position().Y, 1, 1e-6);
  // The vertex started at z = 0, and the plane at x = 1 has z = 0.3 + 0.1 * 0 = 0.3.
  EXPECT_NEAR(Centre->Position().Z, 0.3, 1e-6);
  // The plane z = 0.3 + 0.1 (x - 1) tilts the normal about Y, on the side of the old normal.
  const TMVector N = Centre->Normal();
  EXPECT_GT(N.X * OldNormal.X + N.Y * OldNormal.Y + N.Z * OldNormal.Z, 0);
  // The plane's normal is proportional to (-0.1, 0, 1), so the ratio is 0.1 whichever way it
  // points.
  EXPECT_NEAR(std::fabs(N.X / N.Z), 0.1, 1e-6);

  // An added-edge vertex keeps its position and only turns its normal.
  auto* Ringed = static_cast<TSLFVertex*>(Ring[1]);
  // The type is forced here because no network curve runs through this vertex and identification
  // would not give vtAddEdge.
  Ringed->SetVertexType(vtAddEdge);
  Ringed->UpdateNormal();
  const TMVector Before = Ringed->Position();
  Ringed->ResampleVertex();
  // The plane is 0.3 high here as well, so a vertex treated like the centre would have been
  // lifted.
  EXPECT_EQ(Ringed->Position().Z, Before.Z);
  EXPECT_EQ(Ringed->Position().X, Before.X);
  EXPECT_NEAR(std::fabs(Ringed->Normal().X / Ringed->Normal().Z), 0.1, 1e-6);
}

TEST(SurfaceLoftFitElements, AddEdgeVertexSitsBetweenTwoEdgesOfOneCurve) {
  // An empty curve is enough, as the types depend on which curve an edge is on and not on its
  // shape. It is declared before the node so that it is destroyed after the edges that refer to
  // it.
  TCNCurve Keel;
  TCNSurfaceLoftFit Node;
  TManifold& M = Node.Manifold();
  TVertex* A = M.AddVertex(0, 0, 0);
  TVertex* C = M.AddVertex(1, 0, 0);
  TVertex* B = M.AddVertex(2, 0, 0);
  TVertex* D = M.AddVertex(1, 1, 0);
  // Both halves of the line A-C-B lie on the keel, while the strut C-D starts from it without a
  // curve of its own.
  static_cast<TSLFEdge*>(M.AddEdge(A, C))->SetCNCurve(&Keel);
  static_cast<TSLFEdge*>(M.AddEdge(C, B))->SetCNCurve(&Keel);
  auto* Strut = static_cast<TSLFEdge*>(M.AddEdge(C, D));
  M.AddEdge(D, A);
  M.AddEdge(B, D);
  M.AddFace(std::vector<TVertex*>{A, C, D});
  M.AddFace(std::vector<TVertex*>{C, B, D});
  M.AddFace(std::vector<TVertex*>{A, D, B, C})->SetBoundary(true);
  // All four vertices are typed first, since the edge types below are read off them. C has two
  // edges of one curve and becomes an added-edge vertex; A is where the curve ends; D has no curve
  // edge at all.
  for (TVertex* V : {A, C, B, D}) static_cast<TSLFVertex*>(V)->IdentifyVertexType();
  EXPECT_EQ(static_cast<TSLFVertex*>(C)->VertexType(), vtAddEdge);
  EXPECT_EQ(static_cast<TSLFVertex*>(A)->VertexType(), vtCurveIntersection);
  EXPECT_EQ(static_cast<TSLFVertex*>(D)->VertexType(), vtCentreRegularSubdivision);
  Strut->IdentifyEdgeType();
  EXPECT_EQ(Strut->EdgeType(), etRegularSubdivisionEdge);
  auto* OnCurve = static_cast<TSLFEdge*>(M.FindEdge(A, C));
  OnCurve->IdentifyEdgeType();
  EXPECT_EQ(OnCurve->EdgeType(), etCurveEdge);
  auto* Side = static_cast<TSLFEdge*>(M.FindEdge(A, D));
  // With D no longer a centre, neither end of A-D is one, and the same edge changes from a regular
  // to an irregular subdivision edge.
  static_cast<TSLFVertex*>(D)->SetVertexType(vtAddEdge);
  Side->IdentifyEdgeType();
  EXPECT_EQ(Side->EdgeType(), etIrregularSubdivisionEdge);
}

TEST(SurfaceLoftFitElements, FiveSidedFaceIsReducedByJoiningEdgesOfOneCurve) {
  // The bottom side is two edges of one curve; they become one side unless the curve breaks
  // (a knuckle) where they meet.
  enum class Joint { Plain, Tangent, Knuckle };
  for (Joint J : {Joint::Plain, Joint::Tangent, Joint::Knuckle}) {
    SCOPED_TRACE(static_cast<int>(J));
    SlfPatch P({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
    TCNCurve* Bottom = hulvane::testing::CrossnetAddCurve(P.Manager, "Bottom", {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    if (J == Joint::Tangent) TCNTangentConstraint::AddConstraint(*Bottom, 1, tcX);
    if (J == Joint::Knuckle) TCNKnuckleConstraint::Class().AddConstraint(*Bottom, 1);
    Bottom->Update();
    // Makes sure the case is what it claims to be: one segment for the plain curve, two once its
    // middle point has a constraint.
    ASSERT_EQ(Bottom->Segments().Count(), J == Joint::Plain ? 1 : 2);
    // Addresses as the network gives them: the middle point ends the first segment.
    P.Edges[0]->SetCNCurve(Bottom);
    P.Edges[0]->SetBeads(Bottom->F(0), Bottom->F(1));
    P.Edges[1]->SetCNCurve(Bottom);
    P.Edges[1]->SetBeads(Bottom->F(1), Bottom->F(2));
    for (int I = 0; I < 2; ++I) P.Edges[static_cast<size_t>(I)]->SetEdgeType(etCurveEdge);
    // A flat surface over the four-sided outline, with the bottom taken as a single line. In the
    // knuckle case this is the surface the face must keep, and its height of 0 tells it apart from
    // a fitted one.
    auto Original = BiLinearCoonsPatch(*SlfTestLine({0, 0, 0}, {4, 0, 0}), *P.Edges[4]->Position(),
                                       *P.Edges[3]->Position(), *P.Edges[2]->Position());
    P.Face->SetSurface(Original.get());
    TPolyline Samples;
    // A 9 by 9 grid of interior points, x from 0.4 to 3.6 and y from 0.3 to 2.7, so none lies on
    // the border.
    for (int I = 1; I <= 9; ++I)
      for (int K = 1; K <= 9; ++K) Samples.Add(0.4 * I, 0.3 * K, SlfDome(0.4 * I, 0.3 * K));
    P.Face->AddPoints(Samples);
    P.Face->AddSamples(10, 60);
    P.Refit();
    auto* S = dynamic_cast<TBSplineSurface*>(P.Face->Surface());
    ASSERT_NE(S, nullptr);
    EXPECT_EQ(P.Face->Count(), 5); // the face itself keeps its five sides
    EXPECT_EQ(P.Edges[0]->CNCurve(), Bottom);
    // The middle of the parameter range tells the outcomes apart: 0 for the flat original, near
    // the dome's 0.5 for a fit.
    const TMVector Middle = S->Fuv(S->MinU() + S->dU() / 2, S->MinV() + S->dV() / 2);
    if (J == Joint::Knuckle) {
      // Not reduced: the face keeps the flat surface it had.
      EXPECT_NEAR(Middle.Z, 0, 1e-9);
      continue;
    }
    // The surface has the four corners of the joined boundary and follows the dome.
    int CornersFound = 0;
    // Which corner the parameters start from and which way they run is left open, so the four
    // outline corners are matched against the four ends of the parameter range. A count of 4 means
    // each was found once; a surface with a corner still at (2, 0, 0) would give fewer.
    for (TMVector Corner : {TMVector{0, 0, 0}, TMVector{4, 0, 0}, TMVector{4, 3, 0}, TMVector{0, 3, 0}})
      for (auto [U, V] : {std::pair{S->MinU(), S->MinV()}, std::pair{S->MaxU(), S->MinV()},
                          std::pair{S->MinU(), S->MaxV()}, std::pair{S->MaxU(), S->MaxV()}}) {
        const TMVector Q = S->Fuv(U, V);
        if (std::fabs(Q.X - Corner.X) < 1e-6 && std::fabs(Q.Y - Corner.Y) < 1e-6) ++CornersFound;
      }
    EXPECT_EQ(CornersFound, 4);
    EXPECT_GT(Middle.Z, 0.3);
  }
}

// The node's data as text. Comparing two of these strings checks settings, topology and geometry
// together without listing the fields.
std::string SlfBlock(TCNSurfaceLoftFit& Node) {
  std::ostringstream Out;
  Node.WriteDataToFile(Out);
  return Out.str();
}

TEST(SurfaceLoftFitBlock, WrittenAndReadBackTheSame) {
  SlfPatch P({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
  P.Node->SurfaceReference().SetName("Surface1");
  P.Node->LoftingReference().SetName("Loft1");
  P.Node->SetEdgeControlPoints(6);
  P.Node->SetApplySmoothing(false);
  P.Node->SetSmoothingLevel(0.25);
  TPolyline Samples;
  for (int I = 1; I <= 19; ++I) Samples.Add(2, 3.0 * I / 20, SlfDome(2, 3.0 * I / 20));
  P.Face->AddPoints(Samples);
  P.Face->AddSamples(3, 20);
  P.Refit();
  const std::string Block = SlfBlock(*P.Node);
  // rfind with start position 0 can match only at the beginning, so this tests a prefix. It fixes
  // the order of the header lines and the formats: False for a bool and three decimals for the
  // level.
  EXPECT_EQ(Block.rfind("Name=Fit1\nSurfaceTopology=Surface1\nSurfaceLofting=Loft1\nEdgeControlPoints=6\n"
                        "ApplySmoothing=False\nSmoothingLevel=0.250\nVertexCount=4\n",
                        0),
            0u)
      << Block;

  CrossnetFakeManager Manager;
  TCNSurfaceLoftFit* Back = Manager.Add<TCNSurfaceLoftFit>("Other");
  std::istringstream In(Block);
  Back->ReadDataFromFile(In);
  EXPECT_EQ(Back->Name(), "Fit1");
  // Identical text after a round trip means that the values survive being written, read and
  // written again without drifting.
  EXPECT_EQ(SlfBlock(*Back), Block);
  EXPECT_EQ(Back->Manifold().Faces().Count(), 2);
  EXPECT_TRUE(Back->Manifold().Faces().GetFace(1)->Boundary());
  // Two faces but one patch: the boundary face has no surface to offer.
  EXPECT_EQ(Back->Patches().Count(), 1);
  EXPECT_EQ(Back->Manifold().Faces().GetFace(0)->Count(), 4);

  // A block without the name line (as older files have) keeps the node's name.
  std::istringstream NoName(Block.substr(Block.find('\n') + 1));
  Back->ReadDataFromFile(NoName);
  EXPECT_EQ(Back->Name(), "Fit1");
  // The node already held a complete model, so equality also shows that reading replaces the old
  // vertices, edges and faces instead of adding to them.
  EXPECT_EQ(SlfBlock(*Back), Block);

  // The file form and a file of another kind.
  const auto Path = std::filesystem::temp_directory_path() / "hulvane_slf_block.txt";
  P.Node->SaveToFile(Path.string());
  TCNSurfaceLoftFit Loaded;
  Loaded.LoadFromFile(Path.string());
  EXPECT_EQ(SlfBlock(Loaded), Block);
  {
    std::ofstream Other(Path);
    Other << "[TCNSurface]\nName=S\n";
  }
  try {
    Loaded.LoadFromFile(Path.string());
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "File does not contain a TCNSurfaceLoftFit");
  }
  std::filesystem::remove(Path);
}

TEST(SurfaceLoftFitBlock, CountsAndIndicesAreChecked) {
  // Uses a lower-case bool and a decimal comma on purpose: the reader has to accept both, although
  // the writer produces True or False and a point.
  const std::string Head = "Name=F\nSurfaceTopology=S\nSurfaceLofting=L\nEdgeControlPoints=8\nApplySmoothing=true\n"
                           "SmoothingLevel=0,5\n";
  {
    CrossnetFakeManager Manager;
    TCNSurfaceLoftFit* Node = Manager.Add<TCNSurfaceLoftFit>("N");
    // Zero elements are a valid block, not an error.
    std::istringstream In(Head + "VertexCount=0\nEdgeCount=0\nFaceCount=0\n");
    Node->ReadDataFromFile(In);
    EXPECT_TRUE(Node->ApplySmoothing());
    EXPECT_DOUBLE_EQ(Node->SmoothingLevel(), 0.5);
  }
  struct Case {
    std::string Text;
    std::string Expected; // part of the message
  };
  const std::string TwoVertices = "VertexCount=2\n0 0 0\n1 0 0\n";
  // Each text is damaged in one place and paired with a part of the message it must cause: a
  // missing vertex line, a count that is no number, two coordinates instead of three, an index
  // beyond the vertices, an edge from a vertex to itself, and a face side for which no edge
  // exists.
  const std::vector<Case> Cases{
      {"VertexCount=3\n0 0 0\n1 0 0\n", "vertex 3 of 3"},
      {"VertexCount=x\n", "VertexCount="},
      {"VertexCount=1\n0 0\n", "three numbers"},
      {TwoVertices + "EdgeCount=1\nVertices: 0 5\nEdgeCurve: none\nFaceCount=0\n", "Vertex index 5 names no vertex (line \"Vertices: 0 5\")"},
      {TwoVertices + "EdgeCount=2\nVertices: 0 1\nEdgeCurve: none\n", "edge 2 of 2"},
      {TwoVertices + "EdgeCount=1\nVertices: 0 1\nEdgeCurve: none\nFaceCount=1\nVertices: 0 1 7\n", "names no vertex"},
      {TwoVertices + "EdgeCount=1\nVertices: 0 0\nEdgeCurve: none\n", "joins a vertex to itself"},
      {TwoVertices + "EdgeCount=0\nFaceCount=1\nVertices: 0 1\nBoundary=False\nFaceSurface: none\n", "no free edge"},
      {"EdgeControlPoints=8\n", "SurfaceTopology= expected"},
  };
  for (const Case& C : Cases) {
    CrossnetFakeManager Manager;
    TCNSurfaceLoftFit* Node = Manager.Add<TCNSurfaceLoftFit>("N");
    // The last case tests a missing header line, so it gets the name line alone; the others follow
    // the complete header and fail in the part they damage.
    std::istringstream In(C.Text.rfind("EdgeControlPoints", 0) == 0 ? "Name=F\n" + C.Text : Head + C.Text);
    try {
      Node->ReadDataFromFile(In);
      // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the test at
      // once.
      ADD_FAILURE() << "no error for " << C.Text;
    } catch (const EReadError& E) {
      EXPECT_NE(std::string(E.what()).find(C.Expected), std::string::npos) << E.what();
    }
  }
}

} // namespace

namespace {

// Redirects the console's output into Lines while it exists, both to keep test output short and to
// let tests read the messages.
struct SlfQuietConsole {
  TConsoleProcedure Previous;
  std::vector<std::string> Lines;
  SlfQuietConsole() : Previous(GlobalConsole->WritelnProc()) {
    // The callback holds this object's address, so the object must stay where it is until the
    // destructor has put the previous procedure back.
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Lines.push_back(S); });
  }
  ~SlfQuietConsole() { GlobalConsole->SetWritelnProc(Previous); }
};

// A rectangular network surface of four straight curves and a lofting of the same curves.
struct SlfNetwork {
  // First member, hence destroyed last: anything the manager or its nodes write while they are
  // torn down still goes to Lines.
  SlfQuietConsole Console;
  CrossnetFakeManager Manager;
  TCNSurface* Surface;
  TCNLofting* Lofting;
  TCNSurfaceLoftFit* Fit;

  SlfNetwork() {
    const TMVector Corners[4] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
    for (int I = 0; I < 4; ++I) {
      // C1 is the bottom, C2 the right, C3 the top and C4 the left side. Each ends where the next
      // begins, which closes the outline the surface needs.
      auto* Curve = Manager.Add<TCNCurve>("C" + std::to_string(I + 1));
      Curve->Add(Corners[I]);
      Curve->Add(Corners[(I + 1) % 4]);
    }
    Surface = Manager.Add<TCNSurface>("S");
    Lofting = Manager.Add<TCNLofting>("L");
    for (int I = 1; I <= 4; ++I) {
      // Curves are listed by name and looked up through the manager, so these strings must match
      // the names given above.
      Surface->Curves().Add("C" + std::to_string(I));
      Lofting->Curves().Add("C" + std::to_string(I));
    }
    Fit = Manager.Add<TCNSurfaceLoftFit>("Fit1");
    Fit->SetSurfaceDefinition(Surface);
    Fit->SetLoftingDefinition(Lofting);
  }
};

// The lofting has no section stations, only the four curves that already bound the surface, so no
// crossing arises and no face gets samples.
TEST(SurfaceLoftFitGenerate, LoftingThatCrossesNoEdgeKeepsTheOriginalSurfaces) {
  SlfNetwork N;
  N.Fit->Generate();
  ASSERT_GE(N.Console.Lines.size(), 3u);
  // The last three lines belong to this run; earlier ones may come from updating the nodes it
  // depends on, which is why the size is checked with at least 3.
  const std::string& Begin = N.Console.Lines[N.Console.Lines.size() - 3];
  EXPECT_EQ(Begin.substr(0, 1), "[");
  // Skips the opening bracket and the eight characters after it, which vary from run to run.
  EXPECT_EQ(Begin.substr(9), "] Begin Generating Surface/Loft: Fit1");
  EXPECT_EQ(N.Console.Lines[N.Console.Lines.size() - 2].substr(9), "] End Generating Surface/Loft: Fit1");
  EXPECT_EQ(N.Console.Lines.back().rfind("Surface/Loft Fit1 generated in ", 0), 0u);
  EXPECT_NE(N.Console.Lines.back().find(" msec"), std::string::npos);
  int Inner = 0;
  for (TFace* F : N.Fit->Manifold().Faces())
    if (!F->Boundary()) ++Inner;
  ASSERT_GT(Inner, 0);
  int Messages = 0;
  for (const auto& I : N.Manager.Infos)
    if (I.Message.Caption == "Face using original surface due to lack of fit data") ++Messages;
  // One message per inner face, and as many patches: a face that cannot be fitted still delivers
  // its original surface.
  EXPECT_EQ(Messages, Inner);
  EXPECT_EQ(N.Fit->Patches().Count(), Inner);
  EXPECT_EQ(N.Fit->Curves().Count(), 4);
}

TEST(SurfaceLoftFitGenerate, NonBSplinePatchesAreNotFitted) {
  SlfNetwork N;
  TCNSurfaceGenerationOptions Options;
  Options.PatchType = sptCoonsGregory;
  // Gregory patches are not B-spline surfaces and have no control grid to refit, so the run must
  // end with a message and deliver no patches, not a partial set.
  N.Surface->SetSurfaceType(Options);
  N.Fit->Generate();
  ASSERT_FALSE(N.Manager.Infos.empty());
  EXPECT_EQ(N.Manager.Infos.back().Message.Caption, "Not all Surface Patches are BSpline Surfaces, cannot fit");
  EXPECT_EQ(N.Fit->Patches().Count(), 0);
}

TEST(SurfaceLoftFitGenerate, GeneratedNodeWrittenReadAndCopiedStaysTheSame) {
  SlfNetwork N;
  N.Fit->SetEdgeControlPoints(5);
  N.Fit->Generate();
  std::ostringstream Out;
  N.Fit->WriteDataToFile(Out);
  const std::string Block = Out.str();
  EXPECT_NE(Block.find("SurfaceTopology=S\nSurfaceLofting=L\nEdgeControlPoints=5\n"), std::string::npos);
  EXPECT_NE(Block.find("FaceSurface: BSpline"), std::string::npos);
  TCNSurfaceLoftFit* Back = N.Manager.Add<TCNSurfaceLoftFit>("Back");
  std::istringstream In(Block);
  Back->ReadDataFromFile(In);
  std::ostringstream Again;
  Back->WriteDataToFile(Again);
  // The name line is part of the block, so the node created as Back has also taken over the name
  // Fit1.
  EXPECT_EQ(Again.str(), Block);
  EXPECT_EQ(Back->Patches().Count(), N.Fit->Patches().Count());
  // The block holds the surface's name; the pointer shows that the node found the object again
  // through the manager.
  EXPECT_EQ(Back->SurfaceDefinition(), N.Surface);

  TCNSurfaceLoftFit* Copy = N.Manager.Add<TCNSurfaceLoftFit>("Copy");
  Copy->Assign(*N.Fit);
  std::ostringstream Copied;
  Copy->WriteDataToFile(Copied);
  EXPECT_EQ(Copied.str(), Block);
  EXPECT_EQ(Copy->Patches().Count(), N.Fit->Patches().Count());
  EXPECT_EQ(Copy->EdgeControlPoints(), 5);
}

TEST(SurfaceLoftFitGenerate, EachCrossingPairGivesNineteenSamplesToItsFace) {
  SlfNetwork N;
  // The station X = 2 cuts C1 and C3 at their middles and misses C2 and C4, which lie at X = 4 and
  // X = 0.
  N.Lofting->SectionIntersects().Add(2.0);
  N.Fit->Generate();
  TSLFFace* Inner = nullptr;
  for (TFace* F : N.Fit->Manifold().Faces())
    if (!F->Boundary()) Inner = static_cast<TSLFFace*>(F);
  ASSERT_NE(Inner, nullptr);
  // The section at X = 2 runs from the bottom curve to the top one: one pair of crossings.
  EXPECT_EQ(N.Fit->Intersections().Count(), 2);
  ASSERT_NE(Inner->Points(), nullptr);
  EXPECT_EQ(Inner->Points()->Count(), 19);
  // The stretch between two crossings is cut into 20 intervals: 19 inner points are stored, while
  // the count is 20. The length is that of the stretch, here from y = 0 to y = 3.
  EXPECT_EQ(Inner->SampleCount(), 20);
  EXPECT_NEAR(Inner->SampleLength(), 3, 1e-6);
  for (int I = 0; I < Inner->Points()->Count(); ++I) EXPECT_NEAR(Inner->Points()->GetPoint(I)->X, 2, 1e-6);
  // The face is flat: it keeps the plain Coons surface of its refitted edges.
  EXPECT_TRUE(Inner->IsPlanar());
  EXPECT_EQ(N.Fit->Patches().Count(), 1);
}

} // namespace

namespace {

using hulvane::testing::CrossnetAddCurve;

// Two faces side by side over [0, 4] x [0, 3] in z = 0, split by a middle edge from (2, 0, 0) to
// (2, 3, 0) whose curve the cases choose; the boundary face runs round the outside.
struct SlfSplitSquare {
  CrossnetFakeManager Manager;
  TCNSurfaceLoftFit* Node = Manager.Add<TCNSurfaceLoftFit>("Fit1");
  TSLFVertex* Bottom = nullptr; // (2, 0, 0)
  TSLFVertex* Top = nullptr;    // (2, 3, 0)
  TSLFEdge* Middle = nullptr;

  explicit SlfSplitSquare(const std::vector<TMVector>& AMiddleControlPoints) {
    TManifold& M = Node->Manifold();
    // Indices 1 and 4 are the middles of the bottom and top sides, the ends of the splitting edge.
    const std::vector<TMVector> Ring{{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 3, 0}, {2, 3, 0}, {0, 3, 0}};
    std::vector<TVertex*> V;
    for (const TMVector& P : Ring) V.push_back(M.AddVertex(P));
    for (size_t I = 0; I < V.size(); ++I) {
      auto* E = static_cast<TSLFEdge*>(M.AddEdge(V[I], V[(I + 1) % V.size()]));
      auto Curve = SlfTestLine(Ring[I], Ring[(I + 1) % V.size()]);
      E->SetCurve(Curve.get());
    }
    Middle = static_cast<TSLFEdge*>(M.AddEdge(V[1], V[4]));
    TBSpline Curve(4);
    for (const TMVector& P : AMiddleControlPoints) Curve.Add(P);
    Curve.CalcKnot();
    Middle->SetCurve(&Curve);
    Middle->SetEdgeType(etIrregularSubdivisionEdge);
    // The two inner faces pass the middle edge in opposite directions, V[1] to V[4] here and V[4]
    // to V[1] in the next one; the boundary face runs round the ring backwards.
    M.AddFace(std::vector<TVertex*>{V[0], V[1], V[4], V[5]});
    M.AddFace(std::vector<TVertex*>{V[1], V[2], V[3], V[4]});
    M.AddFace(std::vector<TVertex*>{V[5], V[4], V[3], V[2], V[1], V[0]})->SetBoundary(true);
    Bottom = static_cast<TSLFVertex*>(V[1]);
    Top = static_cast<TSLFVertex*>(V[4]);
    // Upright normals as a starting point; the cases overwrite those of Bottom and Top where the
    // direction matters.
    for (TVertex* X : V) X->SetNormal({0, 0, 1});
  }
};

const std::vector<TMVector> SlfStraightMiddle{{2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}};
// Bulges upward but stays in the plane x = 2, so it is curved and still flat.
const std::vector<TMVector> SlfArchedMiddle{{2, 0, 0}, {2, 1, 0.3}, {2, 2, 0.3}, {2, 3, 0}};
// Swings to x = 2.4 and then to x = 1.6 while it rises, so no plane contains it.
const std::vector<TMVector> SlfTwistedMiddle{{2, 0, 0}, {2.4, 1, 0.3}, {1.6, 2, 0.3}, {2, 3, 0}};

TEST(SurfaceLoftFitCrossings, CuttingPlanesOfSubdivisionEdges) {
  struct Case {
    const char* Name;
    const std::vector<TMVector>* Curve;
    TSLFEdgeType Type;
    bool BottomIsCentre;
    bool TopIsCentre;
    TMVector EndNormal; // of both ends
    bool HasPlane;
  };
  // Upright means that the end normal lies in the plane. For the arch the plane's normal is along
  // X: an end normal (0, 0, 1) gives a dot product of 0 and is accepted, (0.97, 0, 0.243) gives
  // 0.97 and is refused. The straight edges ignore the end normals, as the second case shows with
  // (1, 0, 0).
  const std::vector<Case> Cases{
      // A straight edge: upright on the two faces beside it.
      {"straight irregular", &SlfStraightMiddle, etIrregularSubdivisionEdge, false, false, {0, 0, 1}, true},
      {"straight regular", &SlfStraightMiddle, etRegularSubdivisionEdge, true, false, {1, 0, 0}, true},
      // A curved edge: its own least-squares plane; a regular-subdivision edge only when that is
      // flat and upright at the end that is not the centre.
      {"arched irregular", &SlfArchedMiddle, etIrregularSubdivisionEdge, false, false, {0, 0, 1}, true},
      {"arched regular upright", &SlfArchedMiddle, etRegularSubdivisionEdge, true, false, {0, 0, 1}, true},
      {"arched regular leaning", &SlfArchedMiddle, etRegularSubdivisionEdge, true, false, {0.97, 0, 0.243}, false},
      {"arched regular between centres", &SlfArchedMiddle, etRegularSubdivisionEdge, true, true, {0, 0, 1}, false},
      {"twisted regular", &SlfTwistedMiddle, etRegularSubdivisionEdge, true, false, {0, 0, 1}, false},
      {"twisted irregular", &SlfTwistedMiddle, etIrregularSubdivisionEdge, false, false, {0, 0, 1}, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    SlfSplitSquare Q(*C.Curve);
    Q.Middle->SetEdgeType(C.Type);
    if (C.BottomIsCentre) Q.Bottom->SetVertexType(vtCentreRegularSubdivision);
    if (C.TopIsCentre) Q.Top->SetVertexType(vtCentreRegularSubdivision);
    Q.Bottom->SetNormal(C.EndNormal);
    Q.Top->SetNormal(C.EndNormal);
    EXPECT_EQ(Q.Middle->IsStraight(), C.Curve == &SlfStraightMiddle);
    TMPlane Plane{};
    ASSERT_EQ(Q.Middle->CuttingPlane(Plane), C.HasPlane);
    // For the twisted edge the plane is a least-squares compromise, so its existence is checked
    // but not its position.
    if (!C.HasPlane || C.Curve == &SlfTwistedMiddle) continue;
    // The plane x = 2, either way round.
    EXPECT_NEAR(std::fabs(Plane.Normal.X), 1, 1e-9);
    // A plane facing the other way has both normal and offset negated; the product is 2 for (1, 0,
    // 0) with 2 and for (-1, 0, 0) with -2.
    EXPECT_NEAR(Plane.Offset * Plane.Normal.X, 2, 1e-9);
  }
  // A curve edge has no cutting plane.
  SlfSplitSquare Q(SlfStraightMiddle);
  Q.Middle->SetEdgeType(etCurveEdge);
  TMPlane Plane{};
  EXPECT_FALSE(Q.Middle->CuttingPlane(Plane));
}

TEST(SurfaceLoftFitCrossings, PlanarLoftLineIsTakenWhereTheCuttingPlaneMeetsIt) {
  // A buttock at Y = 1.5 rising along X: it meets the plane x = 2 at height 0.6.
  TCNLoftCurve Buttock(TCNLoftPlane{lpY, 1.5});
  // Height grows by 1.2 over 4 in X, that is z = 0.3 x, which gives 0.6 at x = 2.
  Buttock.Add(*SlfTestLine({0, 1.5, 0}, {4, 1.5, 1.2}));
  {
    SlfSplitSquare Q(SlfStraightMiddle);
    EXPECT_TRUE(Q.Middle->MayCross(Buttock));
    TCNIntersectionPoints Found;
    Q.Middle->Intersect(Buttock, &Found);
    ASSERT_EQ(Found.Count(), 1);
    EXPECT_NEAR(Found[0]->FPosition.X, 2, 1e-6);
    EXPECT_NEAR(Found[0]->FPosition.Y, 1.5, 1e-6);
    EXPECT_NEAR(Found[0]->FPosition.Z, 0.6, 1e-6);
    EXPECT_EQ(Found[0]->FEdge, Q.Middle);
    EXPECT_EQ(Found[0]->FCurve, &Buttock);
    ASSERT_EQ(Q.Middle->IntersectionPoints().Count(), 1);
    EXPECT_NEAR(Q.Middle->IntersectionPoints().GetPoint(0)->Z, 0.6, 1e-6);
    // Without a list only the fit points receive it.
    Q.Middle->Intersect(Buttock, nullptr);
    // The second call appends the same crossing again: fit points accumulate over calls and
    // duplicates are not filtered out.
    EXPECT_EQ(Q.Middle->IntersectionPoints().Count(), 2);
  }
  {
    // A regular-subdivision edge that has no cutting plane takes the loft line's point nearest
    // the edge's own crossing of the buttock plane instead.
    SlfSplitSquare Q(SlfArchedMiddle);
    Q.Middle->SetEdgeType(etRegularSubdivisionEdge);
    Q.Bottom->SetVertexType(vtCentreRegularSubdivision);
    // A top normal along X is not upright on the arch's plane x = 2, and that leaves the edge
    // without a cutting plane.
    Q.Top->SetNormal({1, 0, 0});
    TCNIntersectionPoints Found;
    Q.Middle->Intersect(Buttock, &Found);
    ASSERT_EQ(Found.Count(), 1);
    // The edge meets y = 1.5 at about (2, 1.5, 0.225). The nearest point of z = 0.3 x has x = (2 +
    // 0.3 * 0.225) / 1.09, about 1.90, clearly less than the 2 a cutting plane would give. The
    // next check confirms that the point lies on the loft line.
    EXPECT_LT(Found[0]->FPosition.X, 1.95);
    EXPECT_NEAR(Found[0]->FPosition.Z, 0.3 * Found[0]->FPosition.X, 1e-6);
  }
  // The quick reject by station value, bounds included.
  SlfSplitSquare Q(SlfStraightMiddle);
  struct Station {
    TCNLoftPlane Plane;
    bool May;
  };
  // The edge spans X = 2 to 2, Y = 0 to 3 and Z = 0 to 0. A station equal to a bound, such as Y =
  // 3, may cross; Y = -0.1 or Z = 0.2 lies outside and is rejected.
  for (const Station& S : {Station{{lpX, 2}, true}, Station{{lpX, 2.5}, false}, Station{{lpY, 3}, true},
                           Station{{lpY, -0.1}, false}, Station{{lpZ, 0}, true}, Station{{lpZ, 0.2}, false}}) {
    TCNLoftCurve Line(S.Plane);
    Line.Add(*SlfTestLine({-1, -1, -1}, {5, 5, 5}));
    EXPECT_EQ(Q.Middle->MayCross(Line), S.May) << S.Plane.Normal << " " << S.Plane.Offset;
  }
}

TEST(SurfaceLoftFitCrossings, NonPlanarLoftLineCrossesASubdivisionEdgeCloseToIt) {
  CrossnetFakeManager Manager;
  // Three lines out of any plane crossing x = 2: close to the edge, too high above it, and
  // beyond its end.
  TCNCurve* Close = CrossnetAddCurve(Manager, "Close", {{0, 1, -0.2}, {2, 1, 0.1}, {3, 2, 0.4}, {4, 1, 0.9}});
  TCNCurve* High = CrossnetAddCurve(Manager, "High", {{0, 1, -0.2}, {2, 1, 0.6}, {3, 2, 0.4}, {4, 1, 0.9}});
  TCNCurve* Beyond = CrossnetAddCurve(Manager, "Beyond", {{0, 3.5, -0.2}, {2, 3.6, 0}, {3, 3.8, 0.4}, {4, 3.5, 0.9}});
  for (TCNCurve* C : {Close, High, Beyond}) C->Update();
  TCNLoftCurve CloseLine(*Close), HighLine(*High), BeyondLine(*Beyond);
  // A planar line would take the other route through Intersect, so the lines have to be recognised
  // as three-dimensional for this test to mean anything.
  for (TCNLoftCurve* L : {&CloseLine, &HighLine, &BeyondLine}) ASSERT_EQ(L->CurveType(), lt3DCurve);
  SlfSplitSquare Q(SlfStraightMiddle);
  TCNIntersectionPoints Found;
  // The three lines share one list, so the count of 1 below shows that the high line and the one
  // beyond the end added nothing.
  for (TCNLoftCurve* L : {&CloseLine, &HighLine, &BeyondLine}) Q.Middle->Intersect(*L, &Found);
  ASSERT_EQ(Found.Count(), 1);
  // The cut on the line answers with the line's network curve.
  EXPECT_EQ(Found[0]->FCurve, Close);
  EXPECT_NEAR(Found[0]->FPosition.X, 2, 1e-6);
  EXPECT_LT(std::fabs(Found[0]->FPosition.Z), 0.3);
  EXPECT_EQ(Found[0]->FEdge, Q.Middle);
  EXPECT_EQ(Q.Middle->IntersectionPoints().Count(), 1);
  // A line whose box misses the edge's is not even cut.
  TCNCurve* Above = CrossnetAddCurve(Manager, "Above", {{0, 1, 0.2}, {2, 1, 0.25}, {3, 2, 0.4}, {4, 1, 0.9}});
  TCNLoftCurve AboveLine(*Above);
  EXPECT_FALSE(Q.Middle->MayCross(AboveLine));
}

TEST(SurfaceLoftFitCrossings, NonPlanarLoftLineCrossesACurveEdgeWhereTheNetworkTiesThem) {
  CrossnetFakeManager Manager;
  TCNCurve* Keel = CrossnetAddCurve(Manager, "Keel", {{0, 0, 0}, {4, 0, 0}});
  Keel->Update();
  // A line out of any plane whose second point is a bead on the keel at X = 1.
  TCNCurve* Line = CrossnetAddCurve(Manager, "Line", {{1, -1, 0.5}, {1.2, 1, 0.3}, {0.8, 2, 0.8}});
  auto Bead = std::make_unique<TCNBead>(Line);
  Bead->SetReferencedCurve(Keel);
  Bead->SetPosition({1, 0, 0});
  // Insert takes ownership, so the returned pointer is the one to use afterwards; the crossing
  // found later is compared with it.
  auto* OnKeel = static_cast<TCNBead*>(Line->Insert(1, std::move(Bead)));
  Line->Update();
  TCNLoftCurve Loft(*Line);
  ASSERT_EQ(Loft.CurveType(), lt3DCurve);

  struct Case {
    TMVector From, To; // the edge's part of the keel
    int Crossings;
  };
  // The bead sits at X = 1. It is inside the edge from 0 to 4, outside the one from 2 to 4, and
  // exactly at the start of the one from 1 to 4. The last does not count: a tie at an end vertex
  // is no crossing of the edge's interior.
  for (const Case& C : {Case{{0, 0, 0}, {4, 0, 0}, 1}, Case{{2, 0, 0}, {4, 0, 0}, 0}, Case{{1, 0, 0}, {4, 0, 0}, 0}}) {
    SCOPED_TRACE(C.From.X);
    TCNSurfaceLoftFit Node;
    TManifold& M = Node.Manifold();
    auto* Edge = static_cast<TSLFEdge*>(M.AddEdge(M.AddVertex(C.From), M.AddVertex(C.To)));
    Edge->SetCurve(SlfTestLine(C.From, C.To).get());
    Edge->SetCNCurve(Keel);
    // Converts the end points to addresses on the keel; these limit the part of the keel that the
    // edge covers.
    Edge->SetBeads(Keel->F(C.From), Keel->F(C.To));
    Edge->SetEdgeType(etCurveEdge);
    TCNIntersectionPoints Found;
    Edge->Intersect(Loft, &Found);
    ASSERT_EQ(Found.Count(), C.Crossings);
    EXPECT_EQ(Edge->IntersectionPoints().Count(), C.Crossings);
    if (C.Crossings == 0) continue;
    EXPECT_NEAR(Found[0]->FPosition.X, 1, 1e-6);
    EXPECT_NEAR(Found[0]->FPosition.Y, 0, 1e-6);
    EXPECT_EQ(Found[0]->FPoint, OnKeel);
    EXPECT_EQ(Found[0]->FCurve, Line);
    EXPECT_EQ(Found[0]->FEdge, Edge);
    // Its address is that of the bead on the line, so that it sorts along the line.
    const TCNBeadAddress OnLine = Line->F(1);
    EXPECT_EQ(Found[0]->FBeadAddress.SegmentIndex, OnLine.SegmentIndex);
    EXPECT_NEAR(Found[0]->FBeadAddress.T, OnLine.T, 1e-9);
  }
}

// An edge outlives the network curve it was built on. A curve made after that curve is deleted
// (in a release build it often takes the freed curve's address) is another curve: a loft line
// tied to it does not cross the edge there.
TEST(SurfaceLoftFitCrossings, ACurveMadeAfterTheEdgesCurveIsDeletedIsNotTakenForIt) {
  CrossnetFakeManager Manager;
  TCNCurve* Keel = CrossnetAddCurve(Manager, "Keel", {{0, 0, 0}, {4, 0, 0}});
  Keel->Update();
  TCNSurfaceLoftFit Node;
  TManifold& M = Node.Manifold();
  auto* Edge = static_cast<TSLFEdge*>(M.AddEdge(M.AddVertex({0, 0, 0}), M.AddVertex({4, 0, 0})));
  Edge->SetCurve(SlfTestLine({0, 0, 0}, {4, 0, 0}).get());
  Edge->SetCNCurve(Keel);
  Edge->SetBeads(Keel->F(TMVector{0, 0, 0}), Keel->F(TMVector{4, 0, 0}));
  Edge->SetEdgeType(etCurveEdge);
  // Kept as a plain address for comparison; the curve behind it is gone after the next statement
  // and must not be accessed.
  const void* OldAddress = Keel;
  Manager.DeleteNode(Keel);

  // The same keel again; tried a few times so that one lands on the freed address when the
  // allocator gives it back.
  TCNCurve* NewKeel = nullptr;
  // Earlier attempts stay alive in the manager, so later ones have to be placed elsewhere. The
  // test holds whether or not the address is reused, and the trace below tells which case a run
  // had.
  for (int Try = 0; Try < 8 && NewKeel != OldAddress; ++Try) {
    NewKeel = CrossnetAddCurve(Manager, "Keel" + std::to_string(Try), {{0, 0, 0}, {4, 0, 0}});
    NewKeel->Update();
  }
  SCOPED_TRACE(NewKeel == OldAddress ? "the new keel took the old one's address" : "a new address");
  // Comparing raw addresses would answer true when the memory is reused; the edge must know that
  // its own curve no longer exists.
  EXPECT_FALSE(Edge->OnCNCurve(NewKeel));

  TCNCurve* Line = CrossnetAddCurve(Manager, "Line", {{1, -1, 0.5}, {1.2, 1, 0.3}, {0.8, 2, 0.8}});
  auto Bead = std::make_unique<TCNBead>(Line);
  Bead->SetReferencedCurve(NewKeel);
  Bead->SetPosition({1, 0, 0});
  Line->Insert(1, std::move(Bead));
  Line->Update();
  TCNLoftCurve Loft(*Line);
  ASSERT_EQ(Loft.CurveType(), lt3DCurve);
  TCNIntersectionPoints Found;
  Edge->Intersect(Loft, &Found);
  EXPECT_EQ(Found.Count(), 0);
  EXPECT_EQ(Edge->IntersectionPoints().Count(), 0);

  // Set on the new keel, the edge is crossed where the line is tied to it.
  Edge->SetCNCurve(NewKeel);
  Edge->SetBeads(NewKeel->F(TMVector{0, 0, 0}), NewKeel->F(TMVector{4, 0, 0}));
  Edge->Intersect(Loft, &Found);
  ASSERT_EQ(Found.Count(), 1);
  EXPECT_NEAR(Found[0]->FPosition.X, 1, 1e-6);
}

} // namespace

namespace {

TEST(SurfaceLoftFitGenerate, NonPlanarControlCurveOfTheLoftingShapesTheFaceItCrosses) {
  SlfNetwork N;
  // An arch over the middle of the rectangle, tied to the bottom and top curves by beads and out
  // of any plane; it is one of the lofting's curves but not the surface's.
  TCNCurve* Arch = CrossnetAddCurve(N.Manager, "Arch", {{2.2, 1, 0.6}, {1.8, 2, 0.6}});
  for (auto [Index, Host, Position] :
       {std::tuple{0, "C1", TMVector{2, 0, 0}}, std::tuple{2, "C3", TMVector{2, 3, 0}}}) {
    auto Bead = std::make_unique<TCNBead>(Arch);
    Bead->SetReferencedCurve(static_cast<TCNCurve*>(N.Manager.FindNode(Host)));
    Bead->SetPosition(Position);
    Arch->Insert(Index, std::move(Bead));
  }
  // Added to the lofting alone, so the arch shapes the face without dividing the surface.
  N.Lofting->Curves().Add("Arch");
  N.Fit->Generate();
  // Crossed where the beads tie it to the surface's curves.
  ASSERT_EQ(N.Fit->Intersections().Count(), 2);
  for (int I = 0; I < 2; ++I) {
    EXPECT_NEAR(N.Fit->Intersections().GetPoint(I)->X, 2, 1e-6);
    EXPECT_NEAR(N.Fit->Intersections().GetPoint(I)->Z, 0, 1e-6);
  }
  TSLFFace* Inner = nullptr;
  for (TFace* F : N.Fit->Manifold().Faces())
    if (!F->Boundary()) Inner = static_cast<TSLFFace*>(F);
  ASSERT_NE(Inner, nullptr);
  ASSERT_NE(Inner->Points(), nullptr);
  EXPECT_EQ(Inner->Points()->Count(), 19);
  EXPECT_EQ(Inner->SampleCount(), 20);
  EXPECT_FALSE(Inner->IsPlanar());
  // The refitted face rises under the arch and keeps its flat border.
  auto* S = dynamic_cast<TBSplineSurface*>(Inner->Surface());
  ASSERT_NE(S, nullptr);
  double Highest = 0, Worst = 0;
  for (int I = 0; I < Inner->Points()->Count(); ++I) Highest = std::max(Highest, Inner->Points()->GetPoint(I)->Z);
  EXPECT_GT(Highest, 0.2);
  for (int K = 0; K < Inner->SurfacePoints().Count(); ++K) {
    const TSurfaceParameterisationPoint& Q = *Inner->SurfacePoints().GetPoint(K);
    const TMVector On = S->Fuv(Q.FU, Q.FV);
    // Full distance in space, unlike the height error used for the dome, because the arch also
    // bends sideways in X.
    Worst = std::max(Worst, std::hypot(On.X - Q.FPosition.X, On.Y - Q.FPosition.Y, On.Z - Q.FPosition.Z));
  }
  EXPECT_LT(Worst, 0.05);
  // The first and last V rows of control points must stay at z = 0, as the outline curves do.
  for (int I = 0; I < S->NumU(); ++I) {
    EXPECT_NEAR(S->GetPoint(I, 0)->Z, 0, 1e-9);
    EXPECT_NEAR(S->GetPoint(I, S->NumV() - 1)->Z, 0, 1e-9);
  }
  EXPECT_EQ(N.Fit->Curves().Count(), 5);
}

TEST(SurfaceLoftFitGenerate, FacesSplitInsideTheSurfaceAreFittedPieceByPiece) {
  SlfQuietConsole Console;
  CrossnetFakeManager Manager;
  auto* Surface = Manager.Add<TCNSurface>("S");
  auto* Lofting = Manager.Add<TCNLofting>("L");
  for (int I = 0; I < 6; ++I) {
    // Corners of a regular hexagon of radius 3, 60 degrees apart: I = 0 runs from (3, 0) to about
    // (1.5, 2.6). Six sides cannot be covered by one four-sided patch, which forces the
    // subdivision.
    const double A0 = I * M_PI / 3, A1 = (I + 1) * M_PI / 3;
    const std::string Name = "C" + std::to_string(I + 1);
    CrossnetAddCurve(Manager, Name, {{3 * std::cos(A0), 3 * std::sin(A0), 0}, {3 * std::cos(A1), 3 * std::sin(A1), 0}});
    Surface->Curves().Add(Name);
    Lofting->Curves().Add(Name);
  }
  TCNSurfaceGenerationOptions Options = Surface->SurfaceType();
  Options.PatchType = sptCoons;
  Options.PerformRegularSubdivision = true;
  Surface->SetSurfaceType(Options);
  // Updated here so that the split can be confirmed before the fit uses it; without a split the
  // test would prove nothing.
  Surface->Update();
  bool Split = false;
  for (TFace* F : Surface->Manifold().Faces())
    if (auto* C = dynamic_cast<TCNPatchComplex*>(F); C && C->InternalManifold()) Split = true;
  ASSERT_TRUE(Split);
  auto* Fit = Manager.Add<TCNSurfaceLoftFit>("Fit1");
  Fit->SetSurfaceDefinition(Surface);
  Fit->SetLoftingDefinition(Lofting);
  // The hexagon reaches from x = -3 to x = 3, so both stations cut across it and through the
  // subdivided faces.
  Lofting->SectionIntersects().Add(-1.0);
  Lofting->SectionIntersects().Add(1.0);
  Fit->Generate();
  // The merged copy: the subdivision's faces around a centre vertex, each with its own patch.
  int Inner = 0, Centres = 0;
  for (TFace* F : Fit->Manifold().Faces())
    if (!F->Boundary()) ++Inner;
  for (TVertex* V : Fit->Manifold().Vertices())
    if (static_cast<TSLFVertex*>(V)->VertexType() == vtCentreRegularSubdivision) ++Centres;
  EXPECT_GT(Inner, 1);
  EXPECT_EQ(Centres, 1);
  EXPECT_EQ(Fit->Patches().Count(), Inner);
  EXPECT_GT(Fit->Intersections().Count(), 0);
  // The surface itself keeps its split face.
  bool StillSplit = false;
  for (TFace* F : Surface->Manifold().Faces())
    if (auto* C = dynamic_cast<TCNPatchComplex*>(F); C && C->InternalManifold()) StillSplit = true;
  EXPECT_TRUE(StillSplit);
}

} // namespace

namespace {

using hulvane::testing::RecordingGraphics;

TEST(SurfaceLoftFitGenerate, DrawsWhatTheOptionsAsk) {
  SlfNetwork N;
  N.Lofting->SectionIntersects().Add(2.0);
  N.Fit->Generate();
  {
    RecordingGraphics View;
    // With no option set nothing may be drawn, even though the node holds points, patches and
    // crossings.
    N.Fit->DrawWithOptions(View, {}, 0.5);
    EXPECT_TRUE(View.Items.empty());
  }
  {
    RecordingGraphics View;
    // One handle for each of the 19 stored points on the line at X = 2; a fresh recorder in each
    // block keeps the counts separate.
    N.Fit->DrawWithOptions(View, {sfdoFitPoints}, 0.5);
    EXPECT_EQ(View.Count(RecordingGraphics::kHandle), 19);
    EXPECT_EQ(View.Count(RecordingGraphics::kLine), 0);
  }
  {
    // Normals of the indicator length along the four borders of the flat patch.
    RecordingGraphics View;
    N.Fit->DrawWithOptions(View, {sfdoSurfaceNormals}, 0.5);
    ASSERT_GT(View.Count(RecordingGraphics::kLine), 4);
    for (const auto& Item : View.Items) {
      ASSERT_EQ(Item.What, RecordingGraphics::kLine);
      EXPECT_NEAR(Item.Points[0].X, Item.Points[1].X, 1e-9);
      // The patch is flat, so a normal runs straight up or down: X stays the same and Z changes by
      // the indicator length of 0.5. The sign is left open.
      EXPECT_NEAR(std::fabs(Item.Points[1].Z - Item.Points[0].Z), 0.5, 1e-9);
    }
  }
  {
    RecordingGraphics View;
    N.Fit->DrawIntersections(View);
    // One square for each place where the section meets the outline, at the bottom and at the top.
    ASSERT_EQ(View.Count(RecordingGraphics::kHandle), 2);
    for (const auto& Item : View.Items) EXPECT_EQ(Item.Icon, eiSquare);
  }
}

} // namespace
