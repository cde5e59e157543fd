#include "crossnet/entities/CNSurfaceLoftFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crossnet/entities/CNLofting.h"
#include "crossnet/network/CrossnetCurveFixture.h"
#include "crossnet/network/CrossnetFixtures.h"
#include "crossnet/surface/CNIntersection.h"
#include "crossnet/surface/CNLoftCurves.h"
#include "crossnet/surface/CoonsPatch.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetFakeManager;

std::unique_ptr<TBSpline> SlfTestLine(const TMVector& A, const TMVector& B) {
  auto C = std::make_unique<TBSpline>(4);
  for (int I = 0; I < 4; ++I) {
    const double T = I / 3.0;
    C->Add(A.X + (B.X - A.X) * T, A.Y + (B.Y - A.Y) * T, A.Z + (B.Z - A.Z) * T);
  }
  C->CalcKnot();
  return C;
}

double SlfDome(double X, double Y) { return 0.5 * std::sin(M_PI * X / 4) * std::sin(M_PI * Y / 3); }

// A node whose own manifold holds one face over the given corners (straight edges in z = 0) and
// the boundary face around it.
struct SlfPatch {
  CrossnetFakeManager Manager;
  TCNSurfaceLoftFit* Node = Manager.Add<TCNSurfaceLoftFit>("Fit1");
  std::vector<TVertex*> Corners;
  std::vector<TSLFEdge*> Edges;
  TSLFFace* Face = nullptr;

  explicit SlfPatch(const std::vector<TMVector>& APoints) {
    TManifold& M = Node->Manifold();
    for (const TMVector& P : APoints) Corners.push_back(M.AddVertex(P));
    const size_t N = Corners.size();
    for (size_t I = 0; I < N; ++I) {
      auto* E = static_cast<TSLFEdge*>(M.AddEdge(Corners[I], Corners[(I + 1) % N]));
      auto Curve = SlfTestLine(APoints[I], APoints[(I + 1) % N]);
      E->SetCurve(Curve.get());
      E->SetEdgeType(etIrregularSubdivisionEdge);
      Edges.push_back(E);
    }
    Face = static_cast<TSLFFace*>(M.AddFace(Corners));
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
  EXPECT_EQ(E1->Size().MaxX, 2);
  // End tangents follow the control polygon.
  EXPECT_NEAR(E1->EndTangent(0).X, 1, 1e-12);
  EXPECT_NEAR(E1->EndTangent(1).X, -1, 1e-12);

  std::vector<TVertex*> Loop{A, B, C};
  M.AddEdge(C, A);
  M.AddFace(Loop);
  try {
    E1->JoinToNext(E1->GetFin(B));
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "TSLFEdge.JoinToNext - Can only join to an edge on the same curve");
  }
  EXPECT_EQ(M.Edges().Count(), 3);
}

TEST(SurfaceLoftFitElements, FourSidedFaceKeepsTheCoonsBorderAndFollowsTheLines) {
  SlfPatch P({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
  // Two sections and two waterline-like lines across the dome, 19 samples each.
  TPolyline Samples;
  for (double X : {4.0 / 3, 8.0 / 3})
    for (int I = 1; I <= 19; ++I) Samples.Add(X, 3.0 * I / 20, SlfDome(X, 3.0 * I / 20));
  for (double Y : {1.0, 2.0})
    for (int I = 1; I <= 19; ++I) Samples.Add(4.0 * I / 20, Y, SlfDome(4.0 * I / 20, Y));
  P.Face->AddPoints(Samples);
  P.Face->AddSamples(4 * 3.2, 80);
  EXPECT_EQ(P.Face->SampleCount(), 80);
  P.Refit();
  EXPECT_FALSE(P.Face->IsPlanar());
  auto* S = dynamic_cast<TBSplineSurface*>(P.Face->Surface());
  ASSERT_NE(S, nullptr);
  ASSERT_NE(P.Face->Blend(), nullptr);
  const TBSplineSurface& Blend = *P.Face->Blend();
  ASSERT_EQ(S->NumU(), Blend.NumU());
  ASSERT_EQ(S->NumV(), Blend.NumV());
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
    const TMVector On = S->Fuv(Q.FU, Q.FV);
    Worst = std::max(Worst, std::fabs(On.Z - Q.FPosition.Z));
  }
  EXPECT_LT(Worst, 0.05);
  EXPECT_GT(S->Fuv(S->MinU() + S->dU() / 2, S->MinV() + S->dV() / 2).Z, 0.4);
  for (TSLFEdge* E : P.Edges) {
    EXPECT_TRUE(E->Refitted());
    EXPECT_EQ(E->Position()->Count(), 8);
  }
}

TEST(SurfaceLoftFitElements, ThreeSidedFaceCollapsesAtItsSharpestCorner) {
  SlfPatch P({{0, 0, 0}, {4, 0, 0}, {0, 3, 0}});
  TPolyline Samples;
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
      EXPECT_EQ(S->GetPoint(I, J)->X, Blend.GetPoint(I, J)->X);
      EXPECT_EQ(S->GetPoint(I, J)->Y, Blend.GetPoint(I, J)->Y);
      EXPECT_EQ(S->GetPoint(I, J)->Z, Blend.GetPoint(I, J)->Z);
    }
  EXPECT_EQ(P.Face->ParameterisationSurface(), nullptr);
}

TEST(SurfaceLoftFitElements, FaceWithoutFitDataKeepsItsSurfaceAndSaysSo) {
  SlfPatch P({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
  auto Original = BiLinearCoonsPatch(*P.Edges[0]->Position(), *P.Edges[3]->Position(), *P.Edges[2]->Position(),
                                     *P.Edges[1]->Position());
  P.Face->SetSurface(Original.get());
  P.Refit();
  ASSERT_NE(P.Face->Surface(), nullptr);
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
  Section.Add(*SlfTestLine({1.5, -1, 0.2}, {1.5, 0.5, 0.2}));
  std::vector<TCNLoftCurve*> Lines{&Section};
  TCNIntersectionPoints Found;
  E->Intersect(Section, &Found);
  ASSERT_EQ(Found.Count(), 1);
  EXPECT_NEAR(Found.GetPoint(0)->FPosition.X, 1.5, 1e-6);
  EXPECT_NEAR(Found.GetPoint(0)->FPosition.Z, 0.2, 1e-6);
  EXPECT_EQ(Found.GetPoint(0)->FEdge, E);
  E->ResampleEdge(&Lines);
  // One crossing (fewer than 8 - 2) became 18 interpolated points between the two ends.
  EXPECT_EQ(E->IntersectionPoints().Count(), 20);
  double Highest = 0;
  for (int I = 0; I < E->Position()->Count(); ++I) Highest = std::max(Highest, E->Position()->GetPoint(I)->Z);
  EXPECT_GT(Highest, 0.15);
  EXPECT_EQ(E->Position()->First()->X, 0);
  EXPECT_EQ(E->Position()->Last()->X, 4);
  // The opposite edge crosses the plane too, but far from the section (more than half its own
  // length): no crossing, so it is refitted through its own curve and stays straight.
  TSLFEdge* Other = P.Edges[2];
  Other->ResampleEdge(&Lines);
  EXPECT_EQ(Other->IntersectionPoints().Count(), 20);
  for (int I = 0; I < Other->Position()->Count(); ++I) EXPECT_NEAR(Other->Position()->GetPoint(I)->Y, 3, 1e-9);
}

TEST(SurfaceLoftFitElements, VertexTypes) {
  // Four faces around a centre vertex without network curves.
  TCNSurfaceLoftFit Node;
  TManifold& M = Node.Manifold();
  TVertex* C = M.AddVertex(1, 1, 0);
  std::vector<TVertex*> Ring;
  for (TMVector P : {TMVector{0, 0, 0}, TMVector{1, 0, 0}, TMVector{2, 0, 0}, TMVector{2, 1, 0}, TMVector{2, 2, 0},
                     TMVector{1, 2, 0}, TMVector{0, 2, 0}, TMVector{0, 1, 0}})
    Ring.push_back(M.AddVertex(P));
  for (size_t I = 0; I < 8; ++I) M.AddEdge(Ring[I], Ring[(I + 1) % 8]);
  for (size_t I = 1; I < 8; I += 2) M.AddEdge(C, Ring[I]);
  for (size_t I = 1; I < 8; I += 2) {
    std::vector<TVertex*> Quad{C, Ring[I], Ring[(I + 1) % 8], Ring[(I + 2) % 8]};
    M.AddFace(Quad);
  }
  std::vector<TVertex*> Outside(Ring.rbegin(), Ring.rend());
  M.AddFace(Outside)->SetBoundary(true);
  auto* Centre = static_cast<TSLFVertex*>(C);
  Centre->IdentifyVertexType();
  EXPECT_EQ(Centre->VertexType(), vtCentreRegularSubdivision);
  auto* Spoke = static_cast<TSLFEdge*>(M.FindEdge(C, Ring[1]));
  Spoke->IdentifyEdgeType();
  EXPECT_EQ(Spoke->EdgeType(), etRegularSubdivisionEdge);

  // A centre moves onto the fit of the points around it; its normal turns with them.
  Centre->UpdateNormal();
  for (TFace* F : M.Faces()) {
    if (F->Boundary()) continue;
    TPolyline Points;
    for (int I = 0; I <= 4; ++I)
      for (int J = 0; J <= 4; ++J) Points.Add(0.5 * I, 0.5 * J, 0.3 + 0.1 * (0.5 * I - 1));
    if (F->Boundary()) continue;
    static_cast<TSLFFace*>(F)->AddPoints(Points);
    static_cast<TSLFFace*>(F)->AddSamples(20, 20);
  }
  const TMVector OldNormal = Centre->Normal();
  Centre->ResampleVertex();
  EXPECT_NEAR(Centre->Position().X, 1, 1e-6);
  EXPECT_NEAR(Centre->Position().Y, 1, 1e-6);
  EXPECT_NEAR(Centre->Position().Z, 0.3, 1e-6);
  // The plane z = 0.3 + 0.1 (x - 1) tilts the normal about Y, on the side of the old normal.
  const TMVector N = Centre->Normal();
  EXPECT_GT(N.X * OldNormal.X + N.Y * OldNormal.Y + N.Z * OldNormal.Z, 0);
  EXPECT_NEAR(std::fabs(N.X / N.Z), 0.1, 1e-6);

  // An added-edge vertex keeps its position and only turns its normal.
  auto* Ringed = static_cast<TSLFVertex*>(Ring[1]);
  Ringed->SetVertexType(vtAddEdge);
  Ringed->UpdateNormal();
  const TMVector Before = Ringed->Position();
  Ringed->ResampleVertex();
  EXPECT_EQ(Ringed->Position().Z, Before.Z);
  EXPECT_EQ(Ringed->Position().X, Before.X);
  EXPECT_NEAR(std::fabs(Ringed->Normal().X / Ringed->Normal().Z), 0.1, 1e-6);
}

TEST(SurfaceLoftFitElements, AddEdgeVertexSitsBetweenTwoEdgesOfOneCurve) {
  TCNCurve Keel;
  TCNSurfaceLoftFit Node;
  TManifold& M = Node.Manifold();
  TVertex* A = M.AddVertex(0, 0, 0);
  TVertex* C = M.AddVertex(1, 0, 0);
  TVertex* B = M.AddVertex(2, 0, 0);
  TVertex* D = M.AddVertex(1, 1, 0);
  static_cast<TSLFEdge*>(M.AddEdge(A, C))->SetCNCurve(&Keel);
  static_cast<TSLFEdge*>(M.AddEdge(C, B))->SetCNCurve(&Keel);
  auto* Strut = static_cast<TSLFEdge*>(M.AddEdge(C, D));
  M.AddEdge(D, A);
  M.AddEdge(B, D);
  M.AddFace(std::vector<TVertex*>{A, C, D});
  M.AddFace(std::vector<TVertex*>{C, B, D});
  M.AddFace(std::vector<TVertex*>{A, D, B, C})->SetBoundary(true);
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
  static_cast<TSLFVertex*>(D)->SetVertexType(vtAddEdge);
  Side->IdentifyEdgeType();
  EXPECT_EQ(Side->EdgeType(), etIrregularSubdivisionEdge);
}

TEST(SurfaceLoftFitElements, FiveSidedFaceIsReducedByJoiningEdgesOfOneCurve) {
  SlfPatch P({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
  TCNCurve* Bottom = hulvane::testing::CrossnetAddCurve(P.Manager, "Bottom", {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
  Bottom->Update();
  P.Edges[0]->SetCNCurve(Bottom);
  P.Edges[0]->SetBeads(MakeBeadAddress(0, 0), MakeBeadAddress(0, 0.5));
  P.Edges[1]->SetCNCurve(Bottom);
  P.Edges[1]->SetBeads(MakeBeadAddress(0, 0.5), MakeBeadAddress(0, 1));
  for (int I = 0; I < 2; ++I) P.Edges[static_cast<size_t>(I)]->SetEdgeType(etCurveEdge);
  TPolyline Samples;
  for (int I = 1; I <= 9; ++I)
    for (int J = 1; J <= 9; ++J) Samples.Add(0.4 * I, 0.3 * J, SlfDome(0.4 * I, 0.3 * J));
  P.Face->AddPoints(Samples);
  P.Face->AddSamples(10, 60);
  P.Refit();
  auto* S = dynamic_cast<TBSplineSurface*>(P.Face->Surface());
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(P.Face->Count(), 5); // the face itself keeps its five sides
  // The surface has the four corners of the joined boundary.
  int CornersFound = 0;
  for (TMVector Corner : {TMVector{0, 0, 0}, TMVector{4, 0, 0}, TMVector{4, 3, 0}, TMVector{0, 3, 0}})
    for (auto [U, V] : {std::pair{S->MinU(), S->MinV()}, std::pair{S->MaxU(), S->MinV()}, std::pair{S->MinU(), S->MaxV()},
                        std::pair{S->MaxU(), S->MaxV()}}) {
      const TMVector Q = S->Fuv(U, V);
      if (std::fabs(Q.X - Corner.X) < 1e-6 && std::fabs(Q.Y - Corner.Y) < 1e-6) ++CornersFound;
    }
  EXPECT_EQ(CornersFound, 4);
  EXPECT_GT(S->Fuv(S->MinU() + S->dU() / 2, S->MinV() + S->dV() / 2).Z, 0.3);
}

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
  EXPECT_EQ(SlfBlock(*Back), Block);
  EXPECT_EQ(Back->Manifold().Faces().Count(), 2);
  EXPECT_TRUE(Back->Manifold().Faces().GetFace(1)->Boundary());
  EXPECT_EQ(Back->Patches().Count(), 1);
  EXPECT_EQ(Back->Manifold().Faces().GetFace(0)->Count(), 4);

  // A block without the name line (as older files have) keeps the node's name.
  std::istringstream NoName(Block.substr(Block.find('\n') + 1));
  Back->ReadDataFromFile(NoName);
  EXPECT_EQ(Back->Name(), "Fit1");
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
  const std::string Head = "Name=F\nSurfaceTopology=S\nSurfaceLofting=L\nEdgeControlPoints=8\nApplySmoothing=true\n"
                           "SmoothingLevel=0,5\n";
  {
    CrossnetFakeManager Manager;
    TCNSurfaceLoftFit* Node = Manager.Add<TCNSurfaceLoftFit>("N");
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
    std::istringstream In(C.Text.rfind("EdgeControlPoints", 0) == 0 ? "Name=F\n" + C.Text : Head + C.Text);
    try {
      Node->ReadDataFromFile(In);
      ADD_FAILURE() << "no error for " << C.Text;
    } catch (const EReadError& E) {
      EXPECT_NE(std::string(E.what()).find(C.Expected), std::string::npos) << E.what();
    }
  }
}

} // namespace

namespace {

struct SlfQuietConsole {
  TConsoleProcedure Previous;
  std::vector<std::string> Lines;
  SlfQuietConsole() : Previous(GlobalConsole->WritelnProc()) {
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Lines.push_back(S); });
  }
  ~SlfQuietConsole() { GlobalConsole->SetWritelnProc(Previous); }
};

// A rectangular network surface of four straight curves and a lofting of the same curves.
struct SlfNetwork {
  SlfQuietConsole Console;
  CrossnetFakeManager Manager;
  TCNSurface* Surface;
  TCNLofting* Lofting;
  TCNSurfaceLoftFit* Fit;

  SlfNetwork() {
    const TMVector Corners[4] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
    for (int I = 0; I < 4; ++I) {
      auto* Curve = Manager.Add<TCNCurve>("C" + std::to_string(I + 1));
      Curve->Add(Corners[I]);
      Curve->Add(Corners[(I + 1) % 4]);
    }
    Surface = Manager.Add<TCNSurface>("S");
    Lofting = Manager.Add<TCNLofting>("L");
    for (int I = 1; I <= 4; ++I) {
      Surface->Curves().Add("C" + std::to_string(I));
      Lofting->Curves().Add("C" + std::to_string(I));
    }
    Fit = Manager.Add<TCNSurfaceLoftFit>("Fit1");
    Fit->SetSurfaceDefinition(Surface);
    Fit->SetLoftingDefinition(Lofting);
  }
};

TEST(SurfaceLoftFitGenerate, LoftingThatCrossesNoEdgeKeepsTheOriginalSurfaces) {
  SlfNetwork N;
  N.Fit->Generate();
  ASSERT_GE(N.Console.Lines.size(), 3u);
  const std::string& Begin = N.Console.Lines[N.Console.Lines.size() - 3];
  EXPECT_EQ(Begin.substr(0, 1), "[");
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
  EXPECT_EQ(Messages, Inner);
  EXPECT_EQ(N.Fit->Patches().Count(), Inner);
  EXPECT_EQ(N.Fit->Curves().Count(), 4);
}

TEST(SurfaceLoftFitGenerate, NonBSplinePatchesAreNotFitted) {
  SlfNetwork N;
  TCNSurfaceGenerationOptions Options;
  Options.PatchType = sptCoonsGregory;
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
  EXPECT_EQ(Again.str(), Block);
  EXPECT_EQ(Back->Patches().Count(), N.Fit->Patches().Count());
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
  EXPECT_EQ(Inner->SampleCount(), 20);
  EXPECT_NEAR(Inner->SampleLength(), 3, 1e-6);
  for (int I = 0; I < Inner->Points()->Count(); ++I) EXPECT_NEAR(Inner->Points()->GetPoint(I)->X, 2, 1e-6);
  // The face is flat: it keeps the plain Coons surface of its refitted edges.
  EXPECT_TRUE(Inner->IsPlanar());
  EXPECT_EQ(N.Fit->Patches().Count(), 1);
}

} // namespace
