// The Crossnet surface measured on curved probe networks: every face kept or named, borders on
// their curves, closed networks without cracks, and smooth joins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/CrossnetOptions.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/surface/CNPatchComplex.h"
#include "crossnet/surface/CNSurface.h"
#include "crossnet/surface/NPatch.h"
#include "kernel/BSplineSurface.h"
#include "ProbeNetworks.h"

namespace {

using namespace hulvane;
using namespace hulvane::probe;

enum class Net { Hypar, Rectangle, BodyGrid, HarderGrid, Diagonal, CornerCut, DomeHexagon, Sphere, Box };

const char* NetName(Net N) {
  switch (N) {
    case Net::Hypar: return "hypar";
    case Net::Rectangle: return "rectangle";
    case Net::BodyGrid: return "body grid 4x2";
    case Net::HarderGrid: return "harder grid 4x3";
    case Net::Diagonal: return "diagonal";
    case Net::CornerCut: return "corner cut";
    case Net::DomeHexagon: return "dome hexagon";
    case Net::Sphere: return "sphere";
    case Net::Box: return "box";
  }
  return "";
}

void Build(ProbeNetwork& N, Net Which) {
  switch (Which) {
    case Net::Hypar:
      N.Curve("C1", {{0, 0, 0}, {1, 0, 0}});
      N.Curve("C2", {{1, 0, 0}, {1, 1, 1}});
      N.Curve("C3", {{1, 1, 1}, {0, 1, 0}});
      N.Curve("C4", {{0, 1, 0}, {0, 0, 0}});
      break;
    case Net::Rectangle:
      N.Curve("C1", {{0, 0, 0}, {2, 0, 0}});
      N.Curve("C2", {{2, 0, 0}, {2, 1, 0}});
      N.Curve("C3", {{2, 1, 0}, {0, 1, 0}});
      N.Curve("C4", {{0, 1, 0}, {0, 0, 0}});
      break;
    case Net::BodyGrid: MakeBodyGrid(N, 4, 2); break;
    case Net::HarderGrid: MakeBodyGrid(N, 4, 3, true); break;
    case Net::Diagonal: MakeDiagonal(N); break;
    case Net::CornerCut: MakeCornerCut(N); break;
    case Net::DomeHexagon: MakeDomeHexagon(N); break;
    case Net::Sphere: MakeSphere(N); break;
    case Net::Box: MakeBox(N); break;
  }
}

const TCNSurfacePatchType AllTypes[] = {sptLinearCoonsBezier, sptCubicCoonsBezier, sptCoons,          sptGregory,
                                        sptCoonsBrown,        sptCoonsGregory,     sptSubdivision,     sptLSqrsNPatch_C0,
                                        sptLSqrsNPatch_C1,    sptGregoryNPatch};
// Every type whose patches are made to run along their boundary curves (sptCoons and sptGregory
// use only corner data and the first control points, so they only approach them).
const TCNSurfacePatchType InterpolatingTypes[] = {sptLinearCoonsBezier, sptCubicCoonsBezier, sptCoonsBrown,
                                                  sptCoonsGregory,      sptSubdivision,      sptLSqrsNPatch_C0,
                                                  sptLSqrsNPatch_C1,    sptGregoryNPatch};

bool Interpolating(TCNSurfacePatchType T) { return T != sptCoons && T != sptGregory; }

std::string Label(Net N, TCNSurfacePatchType T) { return std::string(NetName(N)) + ", type " + std::to_string(int(T)); }

// The network's generation: every face that is not the boundary has a patch, and it is up to date.
void ExpectEveryFacePatched(ProbeNetwork& N, const std::string& What) {
  std::vector<TCNPatchComplex*> Faces = N.InnerFaces();
  EXPECT_TRUE(N.Surface->SurfaceGenerated()) << What;
  EXPECT_TRUE(N.Surface->Updated()) << What;
  ASSERT_FALSE(Faces.empty()) << What;
  for (TCNPatchComplex* F : Faces) {
    TPolygonList List;
    F->Polygons(List, sdoMedium);
    EXPECT_GT(List.Count(), 0) << What << ": a face of " << F->Count() << " sides has no tessellation";
  }
}

// Borders on their curves: the tessellation's border points of every face, for every
// interpolating type, on the four curved networks the collapsed-side, n-sided and parallel-side
// constructions meet.
TEST(ProbeNetworksTest, InterpolatingPatchesRunAlongTheirCurves) {
  for (Net Which : {Net::BodyGrid, Net::Diagonal, Net::CornerCut, Net::Sphere, Net::Hypar, Net::Rectangle})
    for (TCNSurfacePatchType Type : InterpolatingTypes) {
      ProbeNetwork N;
      Build(N, Which);
      N.Options(Type);
      const std::string What = Label(Which, Type);
      ExpectEveryFacePatched(N, What);
      double Worst = 0;
      for (TCNPatchComplex* F : N.InnerFaces()) Worst = std::max(Worst, BorderMiss(*F));
      EXPECT_LE(Worst, 1e-9) << What;
    }
}

// The corner-data types still meet their curves at the corners and come near them elsewhere.
TEST(ProbeNetworksTest, CornerDataPatchesStayNearTheirCurves) {
  for (TCNSurfacePatchType Type : {sptCoons, sptGregory}) {
    ProbeNetwork N;
    Build(N, Net::BodyGrid);
    N.Options(Type);
    ExpectEveryFacePatched(N, Label(Net::BodyGrid, Type));
    double Worst = 0;
    for (TCNPatchComplex* F : N.InnerFaces()) Worst = std::max(Worst, BorderMiss(*F));
    EXPECT_LE(Worst, 0.02) << Label(Net::BodyGrid, Type);
  }
}

// The volume ratio of the bilinearly blended Coons triangle over one octant of the unit sphere,
// computed here from its definition with exact quarter arcs: the octant's side from X to Y at
// v = 0, from X to Z at v = 1, from Y to Z at u = 1, and the side u = 0 collapsed at X (the
// linear Bezier-Coons patch's triangle). Its ruled blends run straight between the arcs, so it
// sinks to radius 0.958 in the octant's middle and holds 0.935 of the octant.
double BilinearCoonsOctantRatio() {
  const TMVector X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
  auto Arc = [](const TMVector& A, const TMVector& B, double T) {
    return PAdd(PMul(std::cos(ProbePi / 2 * T), A), PMul(std::sin(ProbePi / 2 * T), B));
  };
  auto S = [&](double U, double V) {
    const TMVector Ruled = PAdd(PMul(1 - V, Arc(X, Y, U)), PMul(V, Arc(X, Z, U)));
    const TMVector Across = PAdd(PMul(1 - U, X), PMul(U, Arc(Y, Z, V)));
    const TMVector Corners = PAdd(PAdd(PMul((1 - U) * (1 - V) + (1 - U) * V, X), PMul(U * (1 - V), Y)), PMul(U * V, Z));
    return PSub(PAdd(Ruled, Across), Corners);
  };
  constexpr int Cells = 200;
  double Volume = 0;
  for (int I = 0; I < Cells; ++I)
    for (int J = 0; J < Cells; ++J) {
      const TMVector A = S(double(I) / Cells, double(J) / Cells), B = S(double(I + 1) / Cells, double(J) / Cells);
      const TMVector C = S(double(I + 1) / Cells, double(J + 1) / Cells), D = S(double(I) / Cells, double(J + 1) / Cells);
      Volume += (std::fabs(PDot(A, PCross(B, C))) + std::fabs(PDot(A, PCross(C, D)))) / 6;
    }
  return Volume / (ProbePi / 6);
}

// Closed networks: no crack and no open tessellation edge, the box's volume exactly, and the
// sphere's within 5 % for every type that interpolates its curves. The G0 least-squares patch
// once blended bare borders (0.711, a mean of border points) and subdivision bulged at the
// centres of the octants (1.050) under valence-4 weights at valence 3. The linear Bezier-Coons
// blend is held to its own construction's figure, computed above: bilinear blending between
// circular arcs cannot reach the sphere.
TEST(ProbeNetworksTest, ClosedNetworksAreWatertight) {
  const double BilinearCoons = BilinearCoonsOctantRatio();
  EXPECT_NEAR(0.935, BilinearCoons, 0.002);
  for (Net Which : {Net::Box, Net::Sphere})
    for (TCNSurfacePatchType Type : AllTypes) {
      if (Which == Net::Sphere && !Interpolating(Type)) continue; // corner data only: not closed by design
      ProbeNetwork N;
      Build(N, Which);
      N.Options(Type);
      const std::string What = Label(Which, Type);
      ExpectEveryFacePatched(N, What);
      EXPECT_EQ(Which == Net::Box ? 6u : 8u, N.InnerFaces().size()) << What;
      const WeldedMesh Mesh = SurfaceMesh(N);
      // Patches sample their shared arcs at the same points: the collapsed-corner triangles and
      // the n-sided patches, whose sectors once opened along their seams and whose corners once
      // missed the arcs, included.
      EXPECT_EQ(0, Mesh.OpenEdges()) << What;
      EXPECT_LE(Mesh.WidestCrack(), 1e-9) << What;
      const double Volume = EnclosedVolume(Mesh, Which == Net::Box ? TMVector{1.5, 1, 0.5} : TMVector{});
      if (Which == Net::Box)
        EXPECT_NEAR(6.0, Volume, 1e-9) << What;
      else if (Type == sptLinearCoonsBezier)
        EXPECT_NEAR(BilinearCoons, Volume / (4 * ProbePi / 3), 0.005) << What;
      else
        EXPECT_NEAR(1.0, Volume / (4 * ProbePi / 3), 0.05) << What;
    }
  // Matching the twists inserts knots near the corners of a side, at places that depend on the
  // face: the face across the side has others, or none, and the tessellations still meet point for
  // point, also when every corner's twists are averaged.
  for (Net Which : {Net::Box, Net::Sphere})
    for (bool Average : {false, true}) {
      ProbeNetwork N;
      Build(N, Which);
      TCNSurfaceGenerationOptions O = N.Surface->SurfaceType();
      O.PatchType = sptCubicCoonsBezier;
      O.ForceAverageTwist = Average;
      N.Surface->SetSurfaceType(O);
      const std::string What = Label(Which, sptCubicCoonsBezier) + (Average ? ", averaged twists" : "");
      ExpectEveryFacePatched(N, What);
      const WeldedMesh Mesh = SurfaceMesh(N);
      EXPECT_EQ(0, Mesh.OpenEdges()) << What;
      EXPECT_LE(Mesh.WidestCrack(), 1e-9) << What;
    }
}

// The cuts a generation makes inside the faces the user drew (decomposition, subdivision):
// edges of the faces' own manifolds that lie on no curve.
std::vector<TCNEdge*> InternalCuts(ProbeNetwork& N) {
  std::vector<TCNEdge*> Result;
  for (TCNPatchComplex* F : N.InnerFaces())
    if (TManifold* M = F->InternalManifold())
      for (TEdge* E : M->Edges())
        if (auto* CE = dynamic_cast<TCNEdge*>(E); CE && CE->CNCurve() == nullptr) Result.push_back(CE);
  return Result;
}

// Normal jumps where patches meet, with the default settings (bicubic Bezier-Coons, no twist
// averaging): across the shared edges of the body grid, and across every cut inside a face the
// user drew as one (the corner cut's two pentagons, the dome's hexagon), measured by finite
// differences of each patch's points at 19 points of the cut. The blend takes the twist at a
// corner as the mean of its two sides', and its cross derivative follows its sides' only where
// those agree: inside a decomposed face they did not, and the pentagons creased by 8.2 degrees,
// the hexagon by 20.7. Averaging every corner's twists (the option) keeps the body grid as smooth.
TEST(ProbeNetworksTest, DefaultPatchesJoinSmoothly) {
  struct Case {
    Net Which;
    double Degrees;
    size_t Cuts; // cuts inside faces
    bool AverageTwists = false;
  };
  for (const Case& C : {Case{Net::BodyGrid, 0.1, 0}, Case{Net::BodyGrid, 0.1, 0, true}, Case{Net::CornerCut, 1.0, 2},
                        Case{Net::DomeHexagon, 1.0, 1}}) {
    ProbeNetwork N;
    Build(N, C.Which);
    if (C.AverageTwists) {
      TCNSurfaceGenerationOptions O = N.Surface->SurfaceType();
      O.ForceAverageTwist = true;
      N.Surface->SetSurfaceType(O);
    }
    ExpectEveryFacePatched(N, NetName(C.Which));
    std::vector<TSurface*> Patches;
    for (int I = 0; I < N.Surface->Patches().Count(); ++I) Patches.push_back(N.Surface->Patches().GetSurface(I));
    const std::vector<TCNEdge*> Cuts = InternalCuts(N);
    EXPECT_EQ(C.Cuts, Cuts.size()) << NetName(C.Which);
    if (Cuts.empty()) {
      EXPECT_LE(LargestNormalJump(Patches), C.Degrees) << NetName(C.Which);
    }
    for (TCNEdge* Cut : Cuts) {
      const std::vector<double> Jumps = NormalJumpsAlong(Patches, Cut->Position());
      EXPECT_GT(*std::max_element(Jumps.begin(), Jumps.end()), 0) << NetName(C.Which) << ": the cut joins no two patches";
      EXPECT_LE(*std::max_element(Jumps.begin(), Jumps.end()), C.Degrees) << NetName(C.Which);
    }
  }
}

// The corner cut with the types whose cross derivatives are exact along their sides: the patches
// meet every network curve with one tangent plane, also along T3 at the vertex where D ends on it.
// There the pentagon beyond is cut from a straight corner, and the cut's start blended the run's
// cross tangents at both ends of T3, one of them taken from the face across T3: they cancelled, the
// cut left the vertex 3 degrees out of the tangent plane, and T3 creased by 2.6 degrees.
TEST(ProbeNetworksTest, ExactCrossDerivativesJoinSmoothlyAlongEveryCurve) {
  ProbeNetwork N;
  Build(N, Net::CornerCut);
  N.Options(sptCoonsBrown);
  ExpectEveryFacePatched(N, Label(Net::CornerCut, sptCoonsBrown));
  std::vector<TSurface*> Patches;
  for (int I = 0; I < N.Surface->Patches().Count(); ++I) Patches.push_back(N.Surface->Patches().GetSurface(I));
  // The shared curve pieces that border a split face (the pentagons'), at nine points each.
  int Measured = 0;
  for (TEdge* E : N.Surface->Manifold().Edges()) {
    auto* CE = dynamic_cast<TCNEdge*>(E);
    auto Split = [](TFin* F) {
      auto* C = F != nullptr ? dynamic_cast<TCNPatchComplex*>(F->Face()) : nullptr;
      return C != nullptr && !C->TFace::Boundary() && C->InternalManifold() != nullptr;
    };
    auto Inner = [](TFin* F) { return F != nullptr && F->Face() != nullptr && !F->Face()->TFace::Boundary(); };
    if (CE == nullptr || !Inner(E->Fin1()) || !Inner(E->Fin2()) || !(Split(E->Fin1()) || Split(E->Fin2()))) continue;
    ++Measured;
    const std::vector<double> Jumps = NormalJumpsAlong(Patches, CE->Position(), 9);
    EXPECT_LE(*std::max_element(Jumps.begin(), Jumps.end()), 0.1) << CE->CNCurve()->Name();
  }
  EXPECT_EQ(6, Measured); // T2, T3 twice, D, L1 twice
}

// Topologies that lost faces or curves without a word: each gives its faces, or a message names
// every piece left out, and the surface is never "generated" with a face missing.
TEST(ProbeNetworksTest, NoFaceOrCurveIsLostInSilence) {
  struct Case {
    const char* Name;
    std::function<void(ProbeNetwork&)> Make;
    int Faces; // the faces expected when all is patched
  };
  const std::vector<Case> Cases{
      {"lens",
       [](ProbeNetwork& N) {
         N.Curve("C1", {{0, 0, 0}, {4, 0, 0}});
         N.Curve("C2", {{4, 0, 0}, {4, 3, 0}});
         N.Curve("C3", {{4, 3, 0}, {0, 3, 0}});
         N.Curve("C4", {{0, 3, 0}, {0, 0, 0}});
         N.Curve("Arc", {{0, 0, 0}, {2, -1, 0.3}, {4, 0, 0}});
       },
       2},
      {"theta",
       [](ProbeNetwork& N) {
         std::vector<TMVector> P;
         for (int K = 0; K <= 8; ++K) {
           const double A = ProbePi / 4 * K;
           P.push_back({std::cos(A), std::sin(A), 0.2 * std::cos(2 * A)});
         }
         TCNCurve* Ring = N.Curve("Ring", P);
         TCNCurve* Diameter = N.Curve("Diameter", {P[0], P[4]});
         ProbeNetwork::VertexReference(*Diameter, 0, *Ring, 0);
         ProbeNetwork::VertexReference(*Diameter, 1, *Ring, 4);
       },
       2},
      {"three flaps",
       [](ProbeNetwork& N) {
         N.Curve("E", {{0, 0, 0}, {1, 0, 0}});
         const TMVector Out[3] = {{0, 1, 0}, {0, 0, 1}, {0, -1, 0.2}};
         for (int K = 0; K < 3; ++K) {
           const std::string F = "F" + std::to_string(K + 1);
           N.Curve(F + "a", {{1, 0, 0}, PAdd({1, 0, 0}, Out[K])});
           N.Curve(F + "b", {PAdd({1, 0, 0}, Out[K]), Out[K]});
           N.Curve(F + "c", {Out[K], {0, 0, 0}});
         }
       },
       3},
      {"two bridges",
       [](ProbeNetwork& N) {
         const TMVector O[4] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
         const TMVector I[4] = {{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
         for (int K = 0; K < 4; ++K) {
           N.Curve("O" + std::to_string(K + 1), {O[K], O[(K + 1) % 4]});
           N.Curve("I" + std::to_string(K + 1), {I[K], I[(K + 1) % 4]});
         }
         N.Curve("B1", {O[0], I[0]});
         N.Curve("B2", {O[2], I[2]});
       },
       3},
  };
  for (const Case& C : Cases) {
    ProbeNetwork N;
    C.Make(N);
    std::vector<TCNPatchComplex*> Faces;
    ASSERT_NO_THROW(Faces = N.InnerFaces()) << C.Name;
    EXPECT_TRUE(N.Surface->Updated()) << C.Name;
    const std::vector<std::string> Captions = N.Captions();
    // Every curve bounds a patched face or is named in a message.
    std::set<std::string> Bounding;
    for (TCNPatchComplex* F : Faces) {
      TFin* Fin = F->First();
      for (int K = 0; K < F->Count() && Fin; ++K, Fin = Fin->Next())
        if (auto* E = dynamic_cast<TCNEdge*>(Fin->Edge()); E && E->CNCurve()) Bounding.insert(E->CNCurve()->Name());
    }
    for (int I = 0; I < N.Surface->Curves().Count(); ++I) {
      const std::string Name = N.Surface->Curves().GetCurve(I)->Name();
      bool Named = false;
      for (const std::string& S : Captions) Named = Named || S.rfind(Name + " ", 0) == 0;
      EXPECT_TRUE(Bounding.count(Name) || Named) << C.Name << ": " << Name << " was lost in silence";
    }
    if (static_cast<int>(Faces.size()) == C.Faces) {
      ExpectEveryFacePatched(N, C.Name);
    } else {
      EXPECT_FALSE(Captions.empty()) << C.Name << ": " << Faces.size() << " faces and no message";
    }
  }
}

// The lens and the theta graph give all their faces, with the outer loop as the boundary.
TEST(ProbeNetworksTest, ALoopBesideAnOutsideChordIsAFace) {
  {
    ProbeNetwork N;
    Build(N, Net::Rectangle);
    N.Curve("Arc", {{0, 0, 0}, {1, -0.5, 0.2}, {2, 0, 0}});
    ASSERT_EQ(2u, N.InnerFaces().size());
    EXPECT_TRUE(N.Captions().empty()) << N.Captions().front();
    std::vector<int> Sides;
    for (TCNPatchComplex* F : N.InnerFaces()) Sides.push_back(F->Count());
    std::sort(Sides.begin(), Sides.end());
    EXPECT_EQ((std::vector<int>{2, 4}), Sides);
    for (TCNPatchComplex* F : N.InnerFaces()) EXPECT_LE(BorderMiss(*F), 1e-9);
  }
  {
    // A closed theta: three meridians of the unit sphere from pole to pole bound three lunes.
    ProbeNetwork N;
    for (int M = 0; M < 3; ++M) {
      std::vector<TMVector> P;
      const double Longitude = 2 * ProbePi * M / 3;
      for (int K = 0; K <= 6; ++K) {
        const double Latitude = ProbePi / 2 - ProbePi * K / 6;
        P.push_back({std::cos(Latitude) * std::cos(Longitude), std::cos(Latitude) * std::sin(Longitude), std::sin(Latitude)});
      }
      N.Curve("M" + std::to_string(M + 1), P);
    }
    N.Options(sptCoonsBrown);
    ASSERT_EQ(3u, N.InnerFaces().size());
    EXPECT_TRUE(N.Captions().empty()) << N.Captions().front();
    const WeldedMesh Mesh = SurfaceMesh(N);
    EXPECT_LE(Mesh.WidestCrack(), 1e-3);
  }
  {
    // A 2 x 1 grid keeps its outer loop as the boundary: the middle curve is a chord inside it.
    ProbeNetwork N;
    N.Curve("C1", {{0, 0, 0}, {1, 0, 0}});
    N.Curve("C2", {{1, 0, 0}, {2, 0, 0}});
    N.Curve("C3", {{2, 0, 0}, {2, 1, 0}});
    N.Curve("C4", {{2, 1, 0}, {1, 1, 0}});
    N.Curve("C5", {{1, 1, 0}, {0, 1, 0}});
    N.Curve("C6", {{0, 1, 0}, {0, 0, 0}});
    N.Curve("M", {{1, 0, 0}, {1, 1, 0}});
    ASSERT_EQ(2u, N.InnerFaces().size());
    for (TCNPatchComplex* F : N.InnerFaces()) EXPECT_EQ(4, F->Count());
  }
}

// A face bounded by one smooth closed curve cut into five or more pieces (by beads of stubs that
// are trimmed) gives a surface or a message, and leaves the surface up to date.
TEST(ProbeNetworksTest, AFaceOfOneSmoothCurveInManyPiecesIsPatchedOrReported) {
  for (int Pieces : {4, 5, 6, 7}) {
    ProbeNetwork N;
    std::vector<TMVector> P;
    for (int K = 0; K <= 12; ++K) {
      const double A = 2 * ProbePi * K / 12;
      P.push_back({3 * std::cos(A), std::sin(A), 0});
    }
    TCNCurve* Ring = N.Curve("Ring", P);
    for (int K = 0; K < Pieces; ++K) {
      const double A = 2 * ProbePi * (K + 0.3) / Pieces;
      const TMVector On{3 * std::cos(A), std::sin(A), 0};
      TCNCurve* Stub = N.Curve("Stub" + std::to_string(K + 1), {On, PAdd(On, {0, 0, 1})});
      ProbeNetwork::Bead(*Stub, 0, *Ring);
    }
    std::vector<TCNPatchComplex*> Faces;
    ASSERT_NO_THROW(Faces = N.InnerFaces()) << Pieces;
    EXPECT_TRUE(N.Surface->Updated()) << Pieces;
    bool Patched = !Faces.empty();
    for (TCNPatchComplex* F : Faces) {
      TPolygonList List;
      F->Polygons(List, sdoMedium);
      Patched = Patched && List.Count() > 0;
    }
    EXPECT_TRUE(Patched || !N.Captions().empty()) << Pieces;
    // The stubs are named as ignored, whatever else is said.
    int Ignored = 0;
    for (const std::string& S : N.Captions()) Ignored += S.find(" ignored between ") != std::string::npos;
    EXPECT_EQ(Pieces, Ignored);
  }
}

// The two triangles a curve cuts from a quad share their tangent plane along it: normals by
// differences of each patch's points, at 19 points of the cut. The cut ends on curves that run on
// smoothly, so its two sides take one tangent plane at each end (the sides' ribbons are mirror
// images); each once took the plane of its own neighbouring curve, and the patches met at up to
// 22.3 degrees (Coons-Brown and Coons-Gregory 26.9). The bicubic Bezier-Coons blend, whose twists
// at a triangle's corners did not agree, kept 6.5 degrees a third of the way along the cut.
TEST(ProbeNetworksTest, TrianglesOfASplitQuadJoinSmoothlyAcrossTheCut) {
  struct Case {
    TCNSurfacePatchType Type;
    double Degrees;
  };
  for (const Case& C : {Case{sptCoonsBrown, 2.0}, Case{sptCoonsGregory, 2.0}, Case{sptCubicCoonsBezier, 2.0}}) {
    ProbeNetwork N;
    Build(N, Net::Diagonal);
    N.Options(C.Type);
    ExpectEveryFacePatched(N, Label(Net::Diagonal, C.Type));
    std::vector<TSurface*> Patches;
    for (int I = 0; I < N.Surface->Patches().Count(); ++I) Patches.push_back(N.Surface->Patches().GetSurface(I));
    TCNEdge* Cut = nullptr;
    for (TEdge* E : N.Surface->Manifold().Edges())
      if (auto* CE = dynamic_cast<TCNEdge*>(E); CE && CE->CNCurve() && CE->CNCurve()->Name() == "D") Cut = CE;
    ASSERT_NE(nullptr, Cut);
    // The ribbons on the two sides point opposite ways all along.
    TCNBSpline& R1 = static_cast<TCNFin*>(Cut->Fin1())->TangentCurve();
    TCNBSpline& R2 = static_cast<TCNFin*>(Cut->Fin2())->TangentCurve();
    for (double T : {0.0, 0.5, 1.0}) {
      const TMVector A = R1.Ft(R1.MinT() + T * (R1.MaxT() - R1.MinT()));
      const TMVector B = R2.Ft(R2.MinT() + T * (R2.MaxT() - R2.MinT()));
      EXPECT_LE(PLen(PAdd(A, B)), 1e-12) << Label(Net::Diagonal, C.Type) << " at " << T;
    }
    const std::vector<double> Jumps = NormalJumpsAlong(Patches, Cut->Position());
    EXPECT_LE(*std::max_element(Jumps.begin(), Jumps.end()), C.Degrees) << Label(Net::Diagonal, C.Type);
  }
}

// A face whose patch is a surface of its own lets its patch edges go once the patch is built and
// builds them again when they are asked for (to draw them, or to copy the face). Those must be the
// edges the patch was built from: each runs along a border of the patch, and opposite sides share
// the one knot vector the Bezier-Coons builder gave them (which edges built afresh from the network
// pieces do not have). Copying a generated face keeps its patch and those edges.
bool SameKnots(const std::vector<double>& A, const std::vector<double>& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (std::fabs(A[I] - B[I]) > 1e-9) return false;
  return true;
}

TEST(ProbeNetworksTest, PatchEdgesAskedForAfterGenerationAreThoseThePatchWasBuiltFrom) {
  for (Net Which : {Net::HarderGrid, Net::Diagonal, Net::CornerCut})
    for (TCNSurfacePatchType Type : {sptLinearCoonsBezier, sptCubicCoonsBezier}) {
      ProbeNetwork N;
      Build(N, Which);
      // The Bezier-Coons builder on every face: without smooth joins, which give triangles and
      // split faces (and the quads beside them) Coons-Gregory patches over their edges.
      TCNSurfaceGenerationOptions O = N.Surface->SurfaceType();
      O.PatchType = Type;
      O.SmoothSplitFaces = false;
      N.Surface->SetSurfaceType(O);
      const std::string What = Label(Which, Type);
      ExpectEveryFacePatched(N, What);
      std::vector<TCNPatchFace*> Faces;
      for (TCNPatchComplex* F : N.InnerFaces()) {
        if (F->InternalManifold() == nullptr) {
          Faces.push_back(F);
          continue;
        }
        for (TFace* G : F->InternalManifold()->Faces())
          if (auto* PF = dynamic_cast<TCNPatchFace*>(G); PF && !G->TFace::Boundary()) Faces.push_back(PF);
      }
      int Checked = 0;
      for (TCNPatchFace* F : Faces) {
        TSurface* S = F->Surface();
        ASSERT_NE(nullptr, S) << What;
        TCNPatchEdges& Edges = F->PatchEdges();
        for (int Side = 0; Side < 2; ++Side)
          EXPECT_TRUE(SameKnots(Edges.GetEdgeGeometry(Side).Position().Knots(), Edges.GetEdgeGeometry(Side + 2).Position().Knots()))
              << What << ", sides " << Side << " and " << Side + 2;
        EXPECT_LE(PatchEdgesOffPatch(*F), 1e-9) << What;
        ++Checked;
        // A copy of the face has the patch and the same edges.
        const double U0 = S->MinU(), U1 = S->MaxU(), V0 = S->MinV(), V1 = S->MaxV();
        TManifold Other;
        TCNPatchFace Copy(&Other);
        Copy.Assign(*F);
        ASSERT_NE(nullptr, Copy.Surface()) << What;
        EXPECT_LE(PLen(PSub(Copy.Surface()->Fuv(0.5 * (U0 + U1), 0.3 * V0 + 0.7 * V1), S->Fuv(0.5 * (U0 + U1), 0.3 * V0 + 0.7 * V1))), 1e-12)
            << What;
        for (int Side = 0; Side < 4; ++Side)
          EXPECT_TRUE(SameKnots(Copy.PatchEdges().GetEdgeGeometry(Side).Position().Knots(), Edges.GetEdgeGeometry(Side).Position().Knots()))
              << What << ", side " << Side;
      }
      EXPECT_GT(Checked, 0) << What;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Smooth joins with the default settings, and the seams of every patch type, over the probe
// networks.

namespace {

// The pieces a face's tessellation is made of: the face itself, or the faces of its own manifold.
std::vector<TCNPatchFace*> LeafPieces(ProbeNetwork& N) {
  std::vector<TCNPatchFace*> Result;
  for (TCNPatchComplex* F : N.InnerFaces()) {
    if (TManifold* M = F->InternalManifold()) {
      for (TFace* G : M->Faces())
        if (auto* PF = dynamic_cast<TCNPatchFace*>(G); PF && !G->TFace::Boundary()) Result.push_back(PF);
    } else {
      Result.push_back(F);
    }
  }
  return Result;
}

// The open edges of one piece's welded tessellation, as segments.
std::vector<std::pair<TMVector, TMVector>> OpenSegments(TCNPatchFace& APiece, TDigitisationQuality AQuality = sdoMedium) {
  TPolygonList List;
  APiece.TCNPatchFace::Polygons(List, AQuality);
  const WeldedMesh Mesh(Triangles(List), 1e-12);
  std::vector<std::pair<TMVector, TMVector>> Result;
  for (const auto& [E, Uses] : Mesh.EdgeUses)
    if (Uses == 1) Result.push_back({Mesh.Points[static_cast<size_t>(E.first)], Mesh.Points[static_cast<size_t>(E.second)]});
  return Result;
}

double DistanceToSegments(const TMVector& P, const std::vector<std::pair<TMVector, TMVector>>& ASegments) {
  double Nearest = 1e300;
  for (const auto& [A, B] : ASegments) {
    const TMVector D = PSub(B, A);
    const double L2 = PDot(D, D);
    const double T = L2 > 0 ? std::clamp(PDot(PSub(P, A), D) / L2, 0.0, 1.0) : 0;
    Nearest = std::min(Nearest, PLen(PSub(P, PAdd(A, PMul(T, D)))));
  }
  return Nearest;
}

// A network curve (or a cut inside a face) sampled densely once, so that the points far from it
// are told cheaply from the few the exact distance is needed for.
struct SampledCurve {
  TCNBSpline* Curve;
  std::vector<TMVector> Points;

  explicit SampledCurve(TCNBSpline& C) : Curve(&C) {
    for (int K = 0; K <= 200; ++K) Points.push_back(C.Ft(C.MinT() + (C.MaxT() - C.MinT()) * K / 200));
  }
  // Within ATolerance of the curve; AFraction receives how far along the curve (0 to 1) it is.
  bool Near(const TMVector& P, double* AFraction = nullptr, double ATolerance = 1e-7) const {
    double Chords = 1e300;
    for (size_t K = 0; K + 1 < Points.size(); ++K) {
      const TMVector D = PSub(Points[K + 1], Points[K]);
      const double L2 = PDot(D, D);
      const double T = L2 > 0 ? std::clamp(PDot(PSub(P, Points[K]), D) / L2, 0.0, 1.0) : 0;
      const double Distance = PLen(PSub(P, PAdd(Points[K], PMul(T, D))));
      if (Distance < Chords) {
        Chords = Distance;
        if (AFraction != nullptr) *AFraction = (K + T) / (Points.size() - 1);
      }
    }
    // The chords of 200 steps lie within a thousandth of the curve.
    return Chords <= 1e-3 && DistanceToCurve(*Curve, P) <= ATolerance;
  }
};

// Every curve two pieces of the surface may share: the network's curve pieces and the cuts made
// inside faces.
std::vector<SampledCurve> SharedCurves(ProbeNetwork& N) {
  std::vector<SampledCurve> Result;
  for (TEdge* E : N.Surface->Manifold().Edges())
    if (auto* CE = dynamic_cast<TCNEdge*>(E)) Result.emplace_back(CE->Position());
  for (TCNEdge* Cut : InternalCuts(N)) Result.emplace_back(Cut->Position());
  return Result;
}

// The widest gap between neighbouring tessellations: for every curve two pieces border (a network
// curve piece or a cut inside a face), the distance from each border point one piece has on the
// curve to the other piece's border.
double WidestSeamGap(ProbeNetwork& N, const std::vector<SampledCurve>& ACurves, TDigitisationQuality AQuality = sdoMedium) {
  std::vector<TCNPatchFace*> Pieces = LeafPieces(N);
  std::vector<std::vector<std::pair<TMVector, TMVector>>> Borders;
  for (TCNPatchFace* P : Pieces) Borders.push_back(OpenSegments(*P, AQuality));
  double Worst = 0;
  for (const SampledCurve& C : ACurves) {
    // Each piece's border points on the curve.
    std::vector<std::vector<TMVector>> On(Pieces.size());
    for (size_t I = 0; I < Pieces.size(); ++I)
      for (const auto& [A, B] : Borders[I])
        for (const TMVector& P : {A, B})
          if (C.Near(P)) On[I].push_back(P);
    for (size_t I = 0; I < Pieces.size(); ++I)
      for (size_t J = 0; J < Pieces.size(); ++J) {
        if (I == J || On[I].size() < 3 || On[J].size() < 3) continue;
        // A piece may border another part of the same curve: only the points of one piece that
        // lie between the ends of the other's run along the curve (its two points furthest apart)
        // count.
        TMVector End1 = On[J][0], End2 = On[J][0];
        double Span = -1;
        for (const TMVector& A : On[J])
          for (const TMVector& B : On[J])
            if (PLen(PSub(A, B)) > Span) Span = PLen(PSub(A, B)), End1 = A, End2 = B;
        for (const TMVector& P : On[I]) {
          const double ToEnds = std::max(PLen(PSub(P, End1)), PLen(PSub(P, End2)));
          if (ToEnds > Span) continue; // beyond an end of the other's run
          Worst = std::max(Worst, DistanceToSegments(P, Borders[J]));
        }
      }
  }
  return Worst;
}

// Whether a face of the surface's manifold is a plain quad (neither cut nor collapsed).
bool PlainQuad(TFin* AFin) {
  auto* F = AFin != nullptr ? dynamic_cast<TCNPatchComplex*>(AFin->Face()) : nullptr;
  return F != nullptr && F->Count() == 4 && F->InternalManifold() == nullptr;
}

void MakeProbe(ProbeNetwork& N, const std::string& AName) {
  if (AName == "body grid") MakeBodyGrid(N, 4, 2);
  if (AName == "diagonal") MakeDiagonal(N);
  if (AName == "corner cut") MakeCornerCut(N);
  if (AName == "dome hexagon") MakeDomeHexagon(N);
  if (AName == "four-sided sphere") MakeCubeSphere(N);
  if (AName == "three-sided sphere") MakeSphere(N);
}

struct JoinFigures {
  double QuadJump = 0;  // across curves between two plain quads
  double OtherJump = 0; // across curves beside a triangle or a split face, and across cuts
  double Gap = 0;
  int Compared = 0;     // border points whose normal was compared with a neighbour's
  double VertexMisfit = 0; // see LargestVertexMisfit
  // The "others" split by where they lie: in the quarter of a curve nearest a vertex whose misfit
  // exceeds ACornerBound (see MeasureJoins), how far the jump exceeds that misfit; elsewhere the
  // jump.
  double AwayFromCorners = 0;
  double BeyondCornerMisfit = -1e300;
  int NearCorners = 0; // samples compared near such a vertex
};

// The largest angle (degrees) between the tangent planes two faces must take where a curve they
// share ends: on each side, the plane of the curve's tangent and the tangent of the next curve
// round the face, from the curves alone. No surface through the curves can join smoothly at a
// vertex where these differ; it can only keep the crease from growing along the curve.
// The misfit at each end of a curve piece two faces share (0 for a piece beside the boundary).
struct EndMisfits {
  TMVector Start, End;
  double AtStart = 0, AtEnd = 0;
};

double LargestVertexMisfit(ProbeNetwork& N, std::vector<EndMisfits>* AEach = nullptr) {
  double Worst = 0;
  auto Inner = [](TFin* F) { return F != nullptr && F->Face() != nullptr && !F->Face()->TFace::Boundary(); };
  for (TEdge* E : N.Surface->Manifold().Edges()) {
    if (dynamic_cast<TCNEdge*>(E) == nullptr) continue;
    if (AEach != nullptr) AEach->push_back({E->Fin1()->Vertex()->Position(), E->Fin2()->Vertex()->Position()});
    if (!Inner(E->Fin1()) || !Inner(E->Fin2())) continue;
    for (TVertex* V : {E->Fin1()->Vertex(), E->Fin2()->Vertex()}) {
      // The tangent, leaving V, of the other curve of a face that ends at V.
      auto Beside = [&](TFace* AFace) {
        for (TFin* F : AFace->Fins()) {
          TEdge* G = F->Edge();
          if (G == nullptr || G == E || (G->Fin1()->Vertex() != V && G->Fin2()->Vertex() != V)) continue;
          if (PLen(PSub(G->Fin1()->Vertex()->Position(), G->Fin2()->Vertex()->Position())) == 0) continue;
          return G->GetFin(V)->Tangent();
        }
        return TMVector{};
      };
      const TMVector Along = E->GetFin(V)->Tangent();
      const TMVector NA = PCross(Along, Beside(E->Fin1()->Face())), NB = PCross(Along, Beside(E->Fin2()->Face()));
      if (PLen(NA) == 0 || PLen(NB) == 0) continue;
      const double Misfit = std::acos(std::min(1.0, std::fabs(PDot(NA, NB)) / (PLen(NA) * PLen(NB)))) * 180 / ProbePi;
      Worst = std::max(Worst, Misfit);
      if (AEach != nullptr) (V == E->Fin1()->Vertex() ? AEach->back().AtStart : AEach->back().AtEnd) = Misfit;
    }
  }
  return Worst;
}

// A point of a piece's border and the piece's unit normal there.
struct BorderSample {
  TMVector Point, Normal;
};

// One sector of an n-sided patch as a surface over the unit square: the patch's own points, so that
// its normals are had by differences as a surface's are.
class SectorSurface : public TSurface {
public:
  explicit SectorSurface(TFootprintNPatchEdge& ASector) : FSector(ASector) {}
  TMVector Fuv(double U, double V) override { return FSector.SurfacePoint(U, V); }

private:
  TFootprintNPatchEdge& FSector;
};

// One border of a piece: samples in order along it, and for a piece with a surface the surface
// and which of its borders it is (so that its normal can be had anywhere along it).
struct BorderRun {
  std::vector<BorderSample> Samples;
  TSurface* Surface = nullptr;
  int Border = -1;
};

// The borders of a piece. A piece with a surface is sampled at nine inner points of each border,
// its normal by differences of the surface's points; so is every sector of an n-sided patch, whose
// points the patch gives anywhere (its meshes are too coarse for a normal within a degree: 0.9 of
// one on a surface that has none). A subdivision patch gives the borders of its point meshes, its
// normal at each inner border point of a mesh from the mesh alone: the tangent along the border by
// central differences, the one across by one-sided differences of second order.
std::vector<BorderRun> PieceBorders(TCNPatchFace& APiece, std::vector<std::unique_ptr<TSurface>>& ASectors) {
  std::vector<BorderRun> Result;
  std::vector<TSurface*> Surfaces;
  if (TSurface* S = APiece.Surface()) Surfaces.push_back(S);
  if (auto* NPatch = dynamic_cast<TFootprintNPatch*>(APiece.NPatch()))
    for (int K = 0; K < NPatch->Edges().Count(); ++K) {
      ASectors.push_back(std::make_unique<SectorSurface>(*NPatch->FootprintEdge(K)));
      Surfaces.push_back(ASectors.back().get());
    }
  for (TSurface* S : Surfaces) {
    for (int B = 0; B < 4; ++B) {
      BorderRun Run{{}, S, B};
      for (int K = 1; K < 10; ++K) {
        const auto [U, V] = PatchBorderParameters(*S, B, K / 10.0);
        Run.Samples.push_back({S->Fuv(U, V), DifferenceNormal(*S, U, V)});
      }
      Result.push_back(Run);
    }
  }
  if (!Surfaces.empty()) return Result;
  auto Unit = [](const TMVector& A) {
    const double L = PLen(A);
    return L > 0 ? PMul(1 / L, A) : TMVector{};
  };
  for (const std::unique_ptr<TMesh>& M : APiece.PatchMeshes()) {
    const int NU = M->NumU(), NV = M->NumV();
    if (NU < 3 || NV < 3) continue;
    auto P = [&](int I, int J) { return PointToVector(M->PointAt(I, J)); };
    // Border B: 0 at J = 0, 1 at I = 0, 2 at J = NV - 1, 3 at I = NU - 1.
    for (int B = 0; B < 4; ++B) {
      const int Count = B % 2 == 0 ? NU : NV;
      BorderRun Run;
      for (int K = 1; K + 1 < Count; ++K) {
        auto At = [&](int Along, int In) {
          switch (B) {
            case 0: return P(Along, In);
            case 1: return P(In, Along);
            case 2: return P(Along, NV - 1 - In);
            default: return P(NU - 1 - In, Along);
          }
        };
        const TMVector Along = PSub(At(K + 1, 0), At(K - 1, 0));
        const TMVector Across = PAdd(PAdd(PMul(-3, At(K, 0)), PMul(4, At(K, 1))), PMul(-1, At(K, 2)));
        Run.Samples.push_back({At(K, 0), Unit(PCross(Along, Across))});
      }
      Result.push_back(Run);
    }
  }
  return Result;
}

// The normal of a border run at P (which lies along it): a surface's where its border comes
// closest to P (within 1e-7, else none), a mesh's interpolated between the two samples on either
// side of P (none beyond its ends).
bool RunNormalAt(const BorderRun& ARun, const TMVector& P, TMVector& ANormal) {
  if (ARun.Surface != nullptr) {
    TSurface& S = *ARun.Surface;
    auto Point = [&](double T) {
      const auto [U, V] = PatchBorderParameters(S, ARun.Border, T);
      return S.Fuv(U, V);
    };
    int Best = 0;
    double BestD = 1e300;
    for (int M = 0; M <= 32; ++M) {
      const double D = PLen(PSub(Point(M / 32.0), P));
      if (D < BestD) BestD = D, Best = M;
    }
    double Lo = std::max(0, Best - 1) / 32.0, Hi = std::min(32, Best + 1) / 32.0;
    const double Phi = (std::sqrt(5.0) - 1) / 2;
    for (int K = 0; K < 60; ++K) {
      const double C = Hi - Phi * (Hi - Lo), D = Lo + Phi * (Hi - Lo);
      if (PLen(PSub(Point(C), P)) < PLen(PSub(Point(D), P)))
        Hi = D;
      else
        Lo = C;
    }
    const double T = 0.5 * (Lo + Hi);
    if (PLen(PSub(Point(T), P)) > 1e-7) return false;
    const auto [U, V] = PatchBorderParameters(S, ARun.Border, T);
    ANormal = DifferenceNormal(S, U, V);
    return PLen(ANormal) > 0;
  }
  const std::vector<BorderSample>& Q = ARun.Samples;
  for (size_t K = 0; K + 1 < Q.size(); ++K) {
    const TMVector D = PSub(Q[K + 1].Point, Q[K].Point);
    const double L2 = PDot(D, D);
    if (!(L2 > 0)) continue;
    const double T = PDot(PSub(P, Q[K].Point), D) / L2;
    if (T < 0 || T > 1 || PLen(PSub(P, PAdd(Q[K].Point, PMul(T, D)))) > 0.05 * std::sqrt(L2)) continue;
    const TMVector NB = PDot(Q[K].Normal, Q[K + 1].Normal) < 0 ? PMul(-1, Q[K + 1].Normal) : Q[K + 1].Normal;
    ANormal = PAdd(PMul(1 - T, Q[K].Normal), PMul(T, NB));
    return PLen(ANormal) > 0;
  }
  return false;
}

// Normal jumps and the widest seam gap of one network with one patch type, measured on the
// pieces' own patches and tessellations: at every border sample a piece has on a curve two
// pieces share, against the other piece's normal there, away from the curve's ends (the tenth of
// it nearest each, where a triangle's collapsed corner has no normal to speak of). A vertex whose
// misfit exceeds ACornerBound forces a crease no surface through the curves can avoid; the
// samples of a curve's quarter nearest such a vertex are measured against its misfit there.
JoinFigures MeasureJoins(ProbeNetwork& N, double ACornerBound = 1e300) {
  JoinFigures Result;
  std::vector<EndMisfits> Ends;
  Result.VertexMisfit = LargestVertexMisfit(N, &Ends);
  const std::vector<SampledCurve> Curves = SharedCurves(N);
  std::vector<TCNPatchFace*> Pieces = LeafPieces(N);
  std::vector<std::vector<BorderRun>> Borders;
  std::vector<std::unique_ptr<TSurface>> Sectors;
  for (TCNPatchFace* P : Pieces) Borders.push_back(PieceBorders(*P, Sectors));
  // Which curves lie between two plain quads.
  std::vector<bool> BetweenQuads(Curves.size(), false);
  {
    size_t I = 0;
    for (TEdge* E : N.Surface->Manifold().Edges())
      if (dynamic_cast<TCNEdge*>(E) != nullptr) BetweenQuads[I++] = PlainQuad(E->Fin1()) && PlainQuad(E->Fin2());
  }
  for (size_t C = 0; C < Curves.size(); ++C) {
    // Each piece's border runs along the curve, and its samples away from the curve's ends.
    std::vector<std::vector<const BorderRun*>> Along(Pieces.size());
    struct Placed {
      BorderSample Sample;
      double Fraction; // along the curve from its first point
    };
    std::vector<std::vector<Placed>> Inner(Pieces.size());
    // The misfit at the curve's end a sample lies in the quarter of, when it exceeds the bound.
    auto CornerMisfit = [&](double AFraction) {
      if (C >= Ends.size() || (AFraction > 0.25 && AFraction < 0.75)) return 0.0;
      const TMVector& Near = AFraction <= 0.25 ? Curves[C].Points.front() : Curves[C].Points.back();
      const double Misfit = PLen(PSub(Near, Ends[C].Start)) < PLen(PSub(Near, Ends[C].End)) ? Ends[C].AtStart : Ends[C].AtEnd;
      return Misfit > ACornerBound ? Misfit : 0.0;
    };
    for (size_t I = 0; I < Pieces.size(); ++I)
      for (const BorderRun& Run : Borders[I]) {
        int On = 0;
        for (const BorderSample& S : Run.Samples) {
          double F = 0;
          if (!Curves[C].Near(S.Point, &F)) continue;
          ++On;
          if (F >= 0.1 - 1e-9 && F <= 0.9 + 1e-9) Inner[I].push_back({S, F});
        }
        if (On >= 2) Along[I].push_back(&Run);
      }
    double Worst = 0;
    for (size_t I = 0; I < Pieces.size(); ++I)
      for (const auto& [S, Fraction] : Inner[I])
        for (size_t J = 0; J < Pieces.size(); ++J) {
          if (I == J) continue;
          for (const BorderRun* Run : Along[J]) {
            TMVector Other;
            if (!RunNormalAt(*Run, S.Point, Other) || PLen(S.Normal) == 0) continue;
            const double Cos = std::min(1.0, std::fabs(PDot(S.Normal, Other)) / (PLen(Other) * PLen(S.Normal)));
            const double Angle = std::acos(Cos) * 180 / ProbePi;
            Worst = std::max(Worst, Angle);
            ++Result.Compared;
            if (!BetweenQuads[C]) {
              if (const double Misfit = CornerMisfit(Fraction); Misfit > 0) {
                Result.BeyondCornerMisfit = std::max(Result.BeyondCornerMisfit, Angle - Misfit);
                ++Result.NearCorners;
              } else {
                Result.AwayFromCorners = std::max(Result.AwayFromCorners, Angle);
              }
            }
            break;
          }
        }
    double& Jump = BetweenQuads[C] ? Result.QuadJump : Result.OtherJump;
    Jump = std::max(Jump, Worst);
  }
  Result.Gap = WidestSeamGap(N, Curves);
  return Result;
}

const char* const JoinNets[] = {"four-sided sphere", "three-sided sphere", "body grid", "diagonal", "corner cut", "dome hexagon"};

// A new surface, with the default patch type and settings, joins smoothly across every curve two
// of its patches share and every cut inside a face: the bicubic blend's triangles and split-face
// pieces once creased against their neighbours (a quad's diagonal 3.3 degrees, the corner cut
// 1.1 to 2.0). Quads keep their 0.1 degree, and the tessellations meet point for point: on the
// corner cut the pieces of the split faces once sampled the curves they share with the quads
// across at other points, 2.1e-5 off the others' chords.
TEST(ProbeNetworksTest, NewSurfacesJoinSmoothlyWithTheDefaultSettings) {
  for (const char* Name : {"body grid", "diagonal", "corner cut", "dome hexagon"}) {
    ProbeNetwork N;
    MakeProbe(N, Name);
    EXPECT_TRUE(N.Surface->SurfaceType().SmoothSplitFaces) << Name;
    ExpectEveryFacePatched(N, Name);
    const JoinFigures F = MeasureJoins(N);
    EXPECT_LE(F.QuadJump, 0.1) << Name;
    EXPECT_LE(F.OtherJump, 1.0) << Name;
    EXPECT_LE(F.Gap, 1e-9) << Name;
  }
}

// An n-sided patch is tessellated at the density asked for, as the surfaces beside it are: it
// was made at the medium density whatever was asked, so that a coarse view drew it as finely as
// a medium one, the hydrostatics' fine meshes took it coarser than its neighbours, and each side
// of a seam missed half of the other's samples (gaps of the curves' sag between them). The
// diagonal's triangles with the Gregory n-patch beside quads made Coons-Gregory patches.
TEST(ProbeNetworksTest, NSidedPatchesFollowTheDensityAskedFor) {
  ProbeNetwork N;
  MakeProbe(N, "diagonal");
  N.Options(sptGregoryNPatch);
  ExpectEveryFacePatched(N, "diagonal");
  const std::vector<SampledCurve> Curves = SharedCurves(N);
  std::vector<TCNPatchFace*> NSided;
  for (TCNPatchFace* P : LeafPieces(N))
    if (P->NPatch() != nullptr) NSided.push_back(P);
  ASSERT_EQ(2u, NSided.size());
  std::vector<size_t> Points;
  for (TDigitisationQuality Quality : {sdoLow, sdoMedium, sdoHigh}) {
    // The points of the n-sided patches' tessellations.
    size_t Count = 0;
    for (TCNPatchFace* P : NSided) {
      TPolygonList List;
      P->Polygons(List, Quality);
      Count += WeldedMesh(Triangles(List), 1e-12).Points.size();
    }
    Points.push_back(Count);
    EXPECT_LE(WidestSeamGap(N, Curves, Quality), 1e-9) << "quality " << int(Quality);
  }
  // Each side twice as finely sampled as at the quality below: near four times the points.
  EXPECT_GT(Points[1], 3 * Points[0]) << Points[0] << ", " << Points[1];
  EXPECT_GT(Points[2], 3 * Points[1]) << Points[1] << ", " << Points[2];
  // A surface stored without smooth joins keeps the medium density it was drawn and measured at.
  TCNSurfaceGenerationOptions O = N.Surface->SurfaceType();
  O.SmoothSplitFaces = false;
  N.Surface->SetSurfaceType(O);
  ExpectEveryFacePatched(N, "diagonal, stored");
  size_t Stored = 0;
  for (TCNPatchFace* P : LeafPieces(N))
    if (P->NPatch() != nullptr) {
      TPolygonList List;
      P->Polygons(List, sdoHigh);
      Stored += WeldedMesh(Triangles(List), 1e-12).Points.size();
    }
  EXPECT_EQ(Points[1], Stored);
}

// A subdivision patch of a new surface is tessellated no finer than the quality asks: its five
// steps gave 32 segments a side at every quality, four times the polygons of a medium surface
// beside it and sixteen times those of a coarse one. Its coarser tessellations still meet their
// neighbours' point for point and lie on the curves; a stored surface keeps every step.
TEST(ProbeNetworksTest, SubdivisionPatchesFollowALowerQuality) {
  ProbeNetwork N;
  MakeProbe(N, "body grid");
  N.Options(sptSubdivision);
  ExpectEveryFacePatched(N, "body grid");
  const std::vector<SampledCurve> Curves = SharedCurves(N);
  auto Points = [&N](TDigitisationQuality AQuality) {
    size_t Count = 0;
    for (TCNPatchFace* P : LeafPieces(N)) {
      TPolygonList List;
      P->Polygons(List, AQuality);
      Count += WeldedMesh(Triangles(List), 1e-12).Points.size();
    }
    return Count;
  };
  const size_t Low = Points(sdoLow), Medium = Points(sdoMedium), High = Points(sdoHydrostatics);
  // Each step doubles the segments along each side: near four times the points.
  EXPECT_GT(Medium, 3 * Low) << Low << ", " << Medium;
  EXPECT_GT(High, 3 * Medium) << Medium << ", " << High;
  EXPECT_EQ(High, Points(sdoMeshing)); // the patch's own steps, no more
  for (TDigitisationQuality Quality : {sdoLow, sdoMedium}) {
    EXPECT_LE(WidestSeamGap(N, Curves, Quality), 1e-9) << "quality " << int(Quality);
    double Worst = 0;
    for (TCNPatchFace* P : LeafPieces(N)) {
      TPolygonList List;
      P->Polygons(List, Quality);
      const WeldedMesh Mesh(Triangles(List), 1e-12);
      std::vector<TCNBSpline*> Sides;
      for (TFin* Fin : P->Fins())
        if (auto* E = dynamic_cast<TCNEdge*>(Fin->Edge())) Sides.push_back(&E->Position());
      for (const TMVector& Q : Mesh.BorderPoints()) {
        double Nearest = 1e300;
        for (TCNBSpline* G : Sides) Nearest = std::min(Nearest, DistanceToCurve(*G, Q));
        Worst = std::max(Worst, Nearest);
      }
    }
    EXPECT_LE(Worst, 1e-9) << "quality " << int(Quality);
  }
  TCNSurfaceGenerationOptions O = N.Surface->SurfaceType();
  O.SmoothSplitFaces = false;
  N.Surface->SetSurfaceType(O);
  ExpectEveryFacePatched(N, "body grid, stored");
  EXPECT_EQ(High, Points(sdoLow));
}

// Every patch type on every probe network, the two spheres included, measured on each piece's own
// tessellation (the n-sided patches are no surfaces: their meshes are measured). The figures are
// printed; the types whose patches run along the curves and sample them evenly meet their
// neighbours point for point (the n-sided patches once sampled a side at other points than the
// patch beside it, 3.4e-4 apart on the diagonal, 8e-5 on the corner cut), and the types made
// tangent-continuous are held to smooth joins on the open networks, and on the spheres (whose
// curves meet at no one tangent plane) to the crease their vertices force. One test per network,
// so that the test binary's shards share the networks out.
class EveryPatchTypeOnTheProbeNetworks : public ::testing::TestWithParam<const char*> {};

// Whether a type's tessellations are held to meet their neighbours' point for point.
bool MeetsPointForPoint(TCNSurfacePatchType T) {
  return T == sptCubicCoonsBezier || T == sptCoonsBrown || T == sptCoonsGregory || T == sptLSqrsNPatch_C0 ||
         T == sptLSqrsNPatch_C1 || T == sptGregoryNPatch;
}

// The normal jumps (degrees) a tangent-continuous type is held to on a network, across the curves
// between two plain quads and across the others; none for a type that is not. The n-sided patches
// cannot meet their neighbours smoothly at a corner whose curves do not share one tangent plane:
// the diagonal leaves the grid corner at its upper end out of the plane of the other two curves
// there (its end tangents are its spline's; 10.1 degrees out), each patch interpolates its two
// sides' tangents at its corners, so the two triangles take different tangent planes at that
// corner. The crease is held to that corner: in the quarter of the diagonal and of the strake
// beside it nearest the corner it may reach the corner's own misfit, and elsewhere it meets the
// bound. It once faded along the whole side (7.5 degrees a tenth of the way from the corner, 2.3
// two fifths of it), and before that not at all (26.5: the derivative fell back to a straight line
// between the corners'). The four-sided types collapse a side of each triangle at such a corner
// and take no tangent plane there.
std::pair<double, double> JumpLimits(TCNSurfacePatchType T) {
  switch (T) {
    case sptCubicCoonsBezier:
    case sptCoonsBrown:
    case sptCoonsGregory: return {0.1, 1.0};
    case sptLSqrsNPatch_C1:
    case sptGregoryNPatch: return {0.1, 2.0};
    default: return {-1, -1};
  }
}

TEST_P(EveryPatchTypeOnTheProbeNetworks, JoinsAndSeams) {
  const char* Name = GetParam();
  for (TCNSurfacePatchType Type : AllTypes) {
    ProbeNetwork N;
    MakeProbe(N, Name);
    N.Options(Type);
    const std::string What = std::string(Name) + ", type " + std::to_string(int(Type));
    ExpectEveryFacePatched(N, What);
    const auto [QuadLimit, OtherLimit] = JumpLimits(Type);
    const JoinFigures F = MeasureJoins(N, OtherLimit < 0 ? 2.0 : OtherLimit);
    std::cout << What << ": quads " << F.QuadJump << ", others " << F.OtherJump << " degrees (" << F.Compared
              << " points; away from forced corners " << F.AwayFromCorners << ", " << F.NearCorners
              << " points near them), gap " << F.Gap << ", vertex misfit " << F.VertexMisfit << std::endl;
    if (Interpolating(Type)) {
      EXPECT_GT(F.Compared, 0) << What << ": no two pieces were compared";
    }
    if (MeetsPointForPoint(Type)) {
      EXPECT_LE(F.Gap, 1e-9) << What;
    }
    if (QuadLimit < 0) continue;
    if (std::string(Name).find("sphere") != std::string::npos) {
      // The spheres' arcs are cubic splines through points of a circle, whose ends turn 3.4
      // degrees in from the sphere: their tangents at a vertex span no one plane, and the faces
      // on either side of a curve must meet there at the angle of the planes their curves span.
      // The crease is held to that: it once grew along the curves of the four-sided sphere to
      // 42.6 degrees (47 with the default type), the directions across each curve blended as
      // straight lines in space between its ends while the curve turned 70 degrees.
      // The bicubic blend's quads (the default type's on the four-sided sphere) took one twist
      // per corner for both sides, the mean of the two, and creased by 21.1 degrees in the
      // middle of the arcs.
      EXPECT_GT(F.VertexMisfit, 5) << What;
      EXPECT_LE(std::max(F.QuadJump, F.OtherJump), F.VertexMisfit + 0.6) << What;
      continue;
    }
    EXPECT_LE(F.QuadJump, QuadLimit) << What;
    EXPECT_LE(F.AwayFromCorners, OtherLimit) << What;
    EXPECT_LE(F.BeyondCornerMisfit, 0) << What << ": beyond the crease its corner forces";
    // Only the diagonal has a corner whose curves force a crease.
    EXPECT_EQ(std::string(Name) == "diagonal", F.NearCorners > 0) << What;
  }
}

INSTANTIATE_TEST_SUITE_P(ProbeNetworksTest, EveryPatchTypeOnTheProbeNetworks, ::testing::ValuesIn(JoinNets),
                         [](const ::testing::TestParamInfo<const char*>& I) {
                           std::string Name = I.param;
                           for (char& C : Name)
                             if (!std::isalnum(static_cast<unsigned char>(C))) C = '_';
                           return Name;
                         });

} // namespace

namespace {

// The points of every patch on a 5 x 5 grid of its parameters, summed in patch order (any change
// in a patch changes the sum in its last bits); or their distances from the origin, for a network
// whose points cancel.
double PatchSum(ProbeNetwork& N, bool ARadii = false) {
  double Sum = 0;
  for (int I = 0; I < N.Surface->Patches().Count(); ++I) {
    TSurface* S = N.Surface->Patches().GetSurface(I);
    for (int A = 0; A <= 4; ++A)
      for (int B = 0; B <= 4; ++B) {
        const TMVector P = S->Fuv(S->MinU() + (S->MaxU() - S->MinU()) * A / 4, S->MinV() + (S->MaxV() - S->MinV()) * B / 4);
        Sum += ARadii ? PLen(P) : P.X + 2 * P.Y + 3 * P.Z;
      }
  }
  return Sum;
}

// A stored surface's options name no smooth joins: read, it keeps the bicubic blend for its
// triangles and split faces (every patch a spline patch, the same to the last bit: the sums below
// are the bicubic blend's; the corner cut's moved by 7e-4 when a cut ending inside a run of one
// curve took the length of the run's derivative from both its edges there), and written, its
// options read as they were. A new surface asks for smooth joins and writes so.
TEST(ProbeNetworksTest, AStoredSurfaceRegeneratesAsItWasMade) {
  const std::string Stored = "sptCubicCoonsBezier,False,False,True,True,True,False,0,False,0.0174532925199433";
  TCNSurfaceGenerationOptions O;
  O.SmoothSplitFaces = true;
  StringToSurfaceGenerationOptions(Stored, O);
  EXPECT_FALSE(O.SmoothSplitFaces);
  EXPECT_EQ(Stored, SurfaceGenerationOptionsToString(O));
  struct Case {
    const char* Name;
    double Sum;
    bool Radii = false;
  };
  for (const Case& C : {Case{"diagonal", 0x1.715c4659fa47dp+8}, Case{"corner cut", 0x1.15691d1e3d0b4p+9},
                        Case{"dome hexagon", 0x1.81f9626edb105p+5}, Case{"four-sided sphere", 0x1.20e917ec3241ep+7, true}}) {
    ProbeNetwork N;
    MakeProbe(N, C.Name);
    EXPECT_EQ(Stored + ",True", SurfaceGenerationOptionsToString(N.Surface->SurfaceType())) << C.Name;
    N.Surface->SetSurfaceType(O);
    ExpectEveryFacePatched(N, C.Name);
    for (int I = 0; I < N.Surface->Patches().Count(); ++I)
      EXPECT_NE(nullptr, dynamic_cast<TBSplineSurface*>(N.Surface->Patches().GetSurface(I))) << C.Name;
    const double Sum = PatchSum(N, C.Radii);
    EXPECT_EQ(C.Sum, Sum) << C.Name << std::hexfloat << ": " << Sum;
  }
  // The Gregory n-patch of a stored surface fades the crease the diagonal's upper corner forces
  // along the whole of its triangles' sides, as it was made.
  ProbeNetwork N;
  MakeProbe(N, "diagonal");
  TCNSurfaceGenerationOptions NSided = O;
  NSided.PatchType = sptGregoryNPatch;
  N.Surface->SetSurfaceType(NSided);
  ExpectEveryFacePatched(N, "diagonal, Gregory n-patch");
  double Sum = 0;
  int Patches = 0;
  for (TCNPatchFace* P : LeafPieces(N))
    if (auto* Patch = dynamic_cast<TFootprintNPatch*>(P->NPatch())) {
      ++Patches;
      for (int K = 0; K < Patch->Edges().Count(); ++K)
        for (int A = 0; A <= 4; ++A)
          for (int B = 0; B <= 4; ++B) {
            const TMVector Q = Patch->FootprintEdge(K)->SurfacePoint(A / 4.0, B / 4.0);
            Sum += Q.X + 2 * Q.Y + 3 * Q.Z;
          }
    }
  EXPECT_EQ(2, Patches);
  EXPECT_EQ(0x1.3b04db7902f87p+9, Sum) << std::hexfloat << Sum;
}

} // namespace
