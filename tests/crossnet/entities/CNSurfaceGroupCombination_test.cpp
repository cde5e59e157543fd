#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/CNManager.h"
#include "crossnet/entities/CNSurfaceCombination.h"
#include "crossnet/entities/CNSurfaceGroup.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/surface/CNPatchComplex.h"
#include "crossnet/surface/CNSurface.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Curves and surfaces held by a node store, with curves that start on other curves.
struct CombinationNetwork : CNEntityNodeStore {
  // A curve that starts on another curve (splitting it there) and runs on through the points.
  TCNCurve* CurveFrom(const std::string& AName, TCNCurve* AOn, const TMVector& AAt, std::initializer_list<TMVector> APoints) {
    TCNCurve* C = Curve(AName, APoints);
    auto Bead = std::make_unique<TCNBead>(C);
    Bead->SetReferencedCurve(AOn);
    Bead->SetPosition(AAt);
    C->Insert(0, std::move(Bead));
    return C;
  }
  // A surface group or union over the surfaces, in their order.
  template <typename T>
  T* SurfaceSet(const std::string& AName, std::initializer_list<TCNSurface*> ASurfaces) {
    T* Set = Node<T>(AName);
    for (TCNSurface* S : ASurfaces) Set->Surfaces().Add(S);
    return Set;
  }
  TCNSurfaceGroup* Group(const std::string& AName, std::initializer_list<TCNSurface*> ASurfaces) {
    return SurfaceSet<TCNSurfaceGroup>(AName, ASurfaces);
  }
  TCNSurfaceCombination* Union(const std::string& AName, std::initializer_list<TCNSurface*> ASurfaces) {
    return SurfaceSet<TCNSurfaceCombination>(AName, ASurfaces);
  }
};

// The non-boundary faces of a manifold.
int CombinationInnerFaces(TManifold& AManifold) {
  int Result = 0;
  for (TFace* F : AManifold.Faces()) Result += !F->Boundary();
  return Result;
}

// The make-up of a manifold: its vertices, edges, inner faces and boundary faces.
struct CombinationMakeUp {
  int Vertices = 0;
  int Edges = 0;
  int InnerFaces = 0;
  int BoundaryFaces = 0;
  bool operator==(const CombinationMakeUp&) const = default;
};

std::ostream& operator<<(std::ostream& S, const CombinationMakeUp& A) {
  return S << A.Vertices << " vertices, " << A.Edges << " edges, " << A.InnerFaces << " inner and "
           << A.BoundaryFaces << " boundary faces";
}

CombinationMakeUp CombinationMakeUpOf(TManifold& AManifold) {
  const int Inner = CombinationInnerFaces(AManifold);
  return {AManifold.Vertices().Count(), AManifold.Edges().Count(), Inner, AManifold.Faces().Count() - Inner};
}

// The edges of a manifold on the curve.
std::vector<TCNEdge*> CombinationEdgesOn(TManifold& AManifold, const TCNCurve* ACurve) {
  std::vector<TCNEdge*> Result;
  for (TEdge* E : AManifold.Edges())
    if (auto* CE = dynamic_cast<TCNEdge*>(E); CE && CE->CNCurve() == ACurve) Result.push_back(CE);
  return Result;
}

bool CombinationInteriorOnBothSides(const TEdge* AEdge) {
  return AEdge->Fin1()->Face() && AEdge->Fin2()->Face() && !AEdge->Fin1()->Face()->Boundary() &&
         !AEdge->Fin2()->Face()->Boundary();
}

// True when the surface's inner face runs forward along the curve (on Fin2 of its edge there).
bool CombinationRunsForward(TCNSurface& ASurface, const TCNCurve* ACurve) {
  ASurface.Update();
  std::vector<TCNEdge*> Edges = CombinationEdgesOn(ASurface.Manifold(), ACurve);
  return !Edges.empty() && !Edges.front()->Fin2()->Face()->Boundary();
}

// Two rectangles side by side: S1 over [0, 4] x [0, 3], S2 over [4, 8] x [0, 3], sharing V.
struct AdjacentSquares : CombinationNetwork {
  TCNCurve* V = nullptr;
  TCNSurface* S1 = nullptr;
  TCNSurface* S2 = nullptr;
  AdjacentSquares() {
    V = Curve("V", {{4, 0, 0}, {4, 1.5, 0}, {4, 3, 0}});
    S1 = Surface("S1", {Curve("A1", {{0, 0, 0}, {4, 0, 0}}), V, Curve("A3", {{4, 3, 0}, {0, 3, 0}}),
                        Curve("A4", {{0, 3, 0}, {0, 0, 0}})});
    S2 = Surface("S2", {Curve("B1", {{4, 0, 0}, {8, 0, 0}}), Curve("B2", {{8, 0, 0}, {8, 3, 0}}),
                        Curve("B3", {{8, 3, 0}, {4, 3, 0}}), V});
  }
};

// A flat strip over [0, 4] x [0, 1]: its sides A and B, its ends R and L.
struct FlatStrip : CombinationNetwork {
  TCNCurve* R = Curve("R", {{4, 0, 0}, {4, 1, 0}});
  TCNCurve* L = Curve("L", {{0, 0, 0}, {0, 1, 0}});
  TCNCurve* A = Curve("A", {{0, 0, 0}, {4, 0, 0}});
  TCNCurve* B = Curve("B", {{4, 1, 0}, {0, 1, 0}});
  TCNSurface* Strip = Surface("Strip", {A, R, B, L});
};

// The two squares' surfaces in a curve map, their boundary curves identified.
struct MappedSquares : AdjacentSquares {
  TCNSurfaceCurveMap Map;
  TCNSurfaceMapNode* First = nullptr;
  TCNSurfaceMapNode* Second = nullptr;
  MappedSquares() {
    S1->Update();
    S2->Update();
    First = Map.CreateSurfaceMap(S1);
    Second = Map.CreateSurfaceMap(S2);
    First->IdentifyBoundaryCurves();
    Second->IdentifyBoundaryCurves();
  }
};

// ---------------------------------------------------------------------------------------------
// Surface group

TEST(CNSurfaceGroupTest, TheGroupOffersItsSurfacesAsOneSetOfPatches) {
  AdjacentSquares N;
  auto* Group = N.Group("G", {N.S1, N.S2});
  int Updates = 0;
  Group->OnUpdate = [&](TCNSurfaceGroup*) { ++Updates; };

  // The shared curve is listed once, in surface and curve order.
  ASSERT_EQ(7, Group->CurveList().Count());
  EXPECT_EQ("A1", Group->CurveList().GetNode(0)->Name());
  EXPECT_EQ("V", Group->CurveList().GetNode(1)->Name());
  EXPECT_EQ("B3", Group->CurveList().GetNode(6)->Name());
  ASSERT_EQ(7, Group->Curves().Count());
  EXPECT_EQ(N.V, Group->Curves().GetCurve(1));
  EXPECT_EQ(2, Group->Patches().Count());
  EXPECT_EQ(N.S1->Patches().First(), Group->Patches().GetSurface(0));
  EXPECT_EQ(N.S2->Patches().First(), Group->Patches().GetSurface(1));
  // One polyline per edge of every surface: the shared edge once per surface.
  TPolylineList Outline;
  Group->Outline(Outline);
  EXPECT_EQ(8, Outline.Count());
  EXPECT_EQ(1, Updates);
  EXPECT_TRUE(Group->Updated());

  // The group changes nothing in its surfaces; a change of one reaches the group.
  EXPECT_EQ(4, N.S1->Manifold().Edges().Count());
  N.V->GetPoint(1)->SetPosition({4, 1.5, 1});
  EXPECT_FALSE(Group->Updated());
  EXPECT_EQ(2, Group->Patches().Count());
  EXPECT_EQ(2, Updates);

  TMaxMin Box = Group->Size();
  EXPECT_DOUBLE_EQ(0, Box.MinX);
  EXPECT_DOUBLE_EQ(8, Box.MaxX);
  EXPECT_DOUBLE_EQ(1, Box.MaxZ);
}

TEST(CNSurfaceGroupTest, SubdividedFacesGiveTheirSubFacesPatches) {
  CombinationNetwork N;
  const std::vector<TMVector> Pentagon{{0, 0, 0}, {4, 0, 0}, {5, 3, 0}, {2, 5, 0}, {-1, 3, 0}};
  std::vector<TCNCurve*> Curves;
  for (size_t I = 0; I < Pentagon.size(); ++I)
    Curves.push_back(N.Curve("P" + std::to_string(I), {Pentagon[I], Pentagon[(I + 1) % Pentagon.size()]}));
  TCNSurface* S = N.Surface("S", {});
  for (TCNCurve* C : Curves) S->Curves().Add(C);
  auto* Group = N.Group("G", {S});

  TCNPatchComplex* Complex = nullptr;
  S->Update();
  for (TFace* F : S->Manifold().Faces())
    if (!F->Boundary()) Complex = dynamic_cast<TCNPatchComplex*>(F);
  ASSERT_NE(nullptr, Complex);
  ASSERT_NE(nullptr, Complex->InternalManifold());
  const int SubFaces = CombinationInnerFaces(*Complex->InternalManifold());
  ASSERT_GT(SubFaces, 1);
  ASSERT_EQ(SubFaces, Group->Patches().Count());
  for (int I = 0; I < Group->Patches().Count(); ++I) EXPECT_NE(Complex->Surface(), Group->Patches().GetSurface(I));
}

TEST(CNSurfaceGroupTest, TheTextBlockAndTheEmptyGroup) {
  CombinationNetwork N;
  auto* Empty = N.Node<TCNSurfaceGroup>("Empty");
  std::ostringstream Out;
  Empty->WriteDataToFile(Out);
  EXPECT_EQ("Name=Empty\nSurfaceCount=0\n", Out.str());
  EXPECT_EQ(0, Empty->Patches().Count());
  EXPECT_EQ(0, Empty->CurveList().Count());
  EXPECT_TRUE(Empty->Size().Unassigned());

  // Read back in the order written, with either line end; the names resolve later.
  std::istringstream In("Name=Hull group\r\nSurfaceCount=2\r\nS1\r\nS2\r\n");
  auto* Read = N.Node<TCNSurfaceGroup>("");
  Read->ReadDataFromFile(In);
  EXPECT_EQ("Hull group", Read->Name());
  ASSERT_EQ(2, Read->Surfaces().Count());
  EXPECT_EQ("S2", Read->Surfaces().GetReference(1)->Name());
  std::ostringstream Again;
  Read->WriteDataToFile(Again);
  EXPECT_EQ("Name=Hull group\nSurfaceCount=2\nS1\nS2\n", Again.str());

  // Assign copies the names and marks the copy changed.
  TCNSurfaceGroup Copy;
  Copy.Assign(*Read);
  EXPECT_EQ("Hull group", Copy.Name());
  EXPECT_EQ(2, Copy.Surfaces().Count());
  EXPECT_FALSE(Copy.Updated());

  struct Case {
    const char* Text;
    const char* Message;
  };
  for (const Case& C : {Case{"Name=X\nSurfaceCount=two\n", "two"},
                        Case{"Name=X\nSurfaceCount=3\nS1\n", "TCNSurfaceGroup.ReadDataFromFile - Unexpected end of file"}}) {
    std::istringstream Bad(C.Text);
    TCNSurfaceGroup G;
    try {
      G.ReadDataFromFile(Bad);
      ADD_FAILURE() << C.Text;
    } catch (const Exception& E) {
      EXPECT_NE(std::string::npos, std::string(E.what()).find(C.Message)) << E.what();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Surface combination

TEST(CNSurfaceCombinationTest, SurfacesSharingABoundaryCurveAreSewnIntoOneManifold) {
  for (bool SameDirection : {false, true}) {
    SCOPED_TRACE(SameDirection ? "second surface running the same way" : "surfaces as generated");
    AdjacentSquares N;
    // Turning S2 over makes it run along V the same way as S1 or the other way, whichever its
    // generation did not give.
    if (SameDirection != (CombinationRunsForward(*N.S1, N.V) == CombinationRunsForward(*N.S2, N.V)))
      N.S2->Manifold().ReverseFaceOrientation();
    ASSERT_EQ(SameDirection, CombinationRunsForward(*N.S1, N.V) == CombinationRunsForward(*N.S2, N.V));

    auto* Union = N.Union("U", {N.S1, N.S2});
    ASSERT_EQ(2, Union->Patches().Count());
    TManifold& M = Union->Manifold();
    EXPECT_EQ((CombinationMakeUp{6, 7, 2, 1}), CombinationMakeUpOf(M));
    std::vector<TCNEdge*> Shared = CombinationEdgesOn(M, N.V);
    ASSERT_EQ(1u, Shared.size());
    EXPECT_TRUE(CombinationInteriorOnBothSides(Shared[0]));
    for (TEdge* E : M.Edges()) {
      if (E != Shared[0]) {
        EXPECT_TRUE(E->Boundary());
      }
    }
    TPolylineList Outline;
    Union->Outline(Outline);
    EXPECT_EQ(7, Outline.Count());
    EXPECT_EQ(7, Union->CurveList().Count());
    // The surfaces themselves are untouched.
    EXPECT_EQ(4, N.S2->Manifold().Edges().Count());
    EXPECT_EQ(SameDirection, CombinationRunsForward(*N.S1, N.V) == CombinationRunsForward(*N.S2, N.V));
  }
}

TEST(CNSurfaceCombinationTest, APartialOverlapIsTrimmedAndSplitSoThatSewnEdgesEndAlike) {
  CombinationNetwork N;
  // V runs from y = -3 to y = 3 at x = 4. S1 ([0, 4] x [0, 3]) holds V from y = 0 on; S2
  // ([4, 8] x [-3, 1.5]) up to y = 1.5. They share V between 0 and 1.5.
  TCNCurve* V = N.Curve("V", {{4, -3, 0}, {4, 3, 0}});
  TCNSurface* S1 = N.Surface("S1", {N.CurveFrom("A1", V, {4, 0, 0}, {{0, 0, 0}}), V,
                                    N.Curve("A3", {{4, 3, 0}, {0, 3, 0}}), N.Curve("A4", {{0, 3, 0}, {0, 0, 0}})});
  TCNSurface* S2 = N.Surface("S2", {N.CurveFrom("B3", V, {4, 1.5, 0}, {{8, 1.5, 0}}), V,
                                    N.Curve("B1", {{4, -3, 0}, {8, -3, 0}}), N.Curve("B2", {{8, -3, 0}, {8, 1.5, 0}})});
  ASSERT_EQ(1, S1->Patches().Count());
  ASSERT_EQ(1, S2->Patches().Count());
  ASSERT_EQ(1u, CombinationEdgesOn(S1->Manifold(), V).size());
  ASSERT_EQ(1u, CombinationEdgesOn(S2->Manifold(), V).size());

  auto* Union = N.Union("U", {S1, S2});
  ASSERT_EQ(2, Union->Patches().Count());
  TManifold& M = Union->Manifold();
  // V in three pieces: [-3, 0] of S2 alone, [0, 1.5] shared, [1.5, 3] of S1 alone.
  std::vector<TCNEdge*> OnV = CombinationEdgesOn(M, V);
  ASSERT_EQ(3u, OnV.size());
  int Shared = 0;
  for (TCNEdge* E : OnV) {
    const double Y1 = E->Fin1()->Vertex()->Position().Y;
    const double Y2 = E->Fin2()->Vertex()->Position().Y;
    if (CombinationInteriorOnBothSides(E)) {
      ++Shared;
      EXPECT_NEAR(0, std::min(Y1, Y2), 1e-9);
      EXPECT_NEAR(1.5, std::max(Y1, Y2), 1e-9);
    } else {
      EXPECT_TRUE(E->Boundary());
    }
  }
  EXPECT_EQ(1, Shared);
  EXPECT_EQ(9, M.Edges().Count());
  TPolylineList Outline;
  Union->Outline(Outline);
  EXPECT_EQ(9, Outline.Count());
}

TEST(CNSurfaceCombinationTest, SurfacesThatDoNotShareARangeStayOut) {
  struct Case {
    const char* Name;
    bool Touching; // sharing V but meeting S1's range at one bead only
  };
  for (const Case& C : {Case{"touching at one bead", true}, Case{"sharing no curve", false}}) {
    SCOPED_TRACE(C.Name);
    CombinationNetwork N;
    TCNCurve* V = N.Curve("V", {{4, -3, 0}, {4, 3, 0}});
    TCNSurface* S1 = N.Surface("S1", {N.CurveFrom("A1", V, {4, 0, 0}, {{0, 0, 0}}), V,
                                      N.Curve("A3", {{4, 3, 0}, {0, 3, 0}}), N.Curve("A4", {{0, 3, 0}, {0, 0, 0}})});
    TCNSurface* S2 = nullptr;
    if (C.Touching)
      S2 = N.Surface("S2", {N.CurveFrom("B3", V, {4, 0, 0}, {{8, 0, 0}}), V, N.Curve("B1", {{4, -3, 0}, {8, -3, 0}}),
                            N.Curve("B2", {{8, -3, 0}, {8, 0, 0}})});
    else
      S2 = N.Surface("S2", {N.Curve("B1", {{10, 0, 0}, {12, 0, 0}}), N.Curve("B2", {{12, 0, 0}, {12, 2, 0}}),
                            N.Curve("B3", {{12, 2, 0}, {10, 0, 0}})});
    ASSERT_EQ(1, S2->Patches().Count());

    auto* Union = N.Union("U", {S1, S2});
    EXPECT_EQ(1, Union->Patches().Count());
    EXPECT_EQ(S1->Manifold().Edges().Count(), Union->Manifold().Edges().Count());
    EXPECT_EQ(1, CombinationInnerFaces(Union->Manifold()));
    // Its curves are still listed: the curve list is the surfaces'.
    EXPECT_EQ(C.Touching ? 7 : 7, Union->CurveList().Count());
  }
}

TEST(CNSurfaceCombinationTest, ContradictingJunctionsRaiseAndLeaveTheNodeNotUpdated) {
  FlatStrip N;
  // S2 joins the strip's two ends with a half twist, which no orientation can serve.
  TCNSurface* S2 = N.Surface("S2", {N.R, N.Curve("E1", {{4, 0, 0}, {2, 0.5, 3}, {0, 1, 0}}), N.L,
                                    N.Curve("E2", {{4, 1, 0}, {2, 0.5, -3}, {0, 0, 0}})});
  ASSERT_EQ(1, N.Strip->Patches().Count());
  ASSERT_EQ(1, S2->Patches().Count());

  auto* Union = N.Union("U", {N.Strip, S2});
  for (int Attempt = 0; Attempt < 2; ++Attempt) {
    try {
      Union->Update();
      ADD_FAILURE() << "no orientation problem reported";
    } catch (const Exception& E) {
      EXPECT_STREQ("TCNSurfaceMapNode.SewToSurface - Cannot Join, orientation problem", E.what());
    }
    EXPECT_FALSE(Union->Updated());
    EXPECT_EQ(0, Union->Manifold().Edges().Count());
  }
  // Without the twisted surface the union generates.
  Union->Surfaces().Remove(S2);
  EXPECT_EQ(1, Union->Patches().Count());
  EXPECT_TRUE(Union->Updated());
}

TEST(CNSurfaceCombinationTest, SurfacesSharingTwoCurvesAreSewnAlongBoth) {
  CombinationNetwork N;
  // A flat rectangle and a triangle folded over its corner (4, 3) share the sides Q and T.
  TCNCurve* Q = N.Curve("Q", {{4, 0, 0}, {4, 3, 0}});
  TCNCurve* T = N.Curve("T", {{4, 3, 0}, {0, 3, 0}});
  TCNSurface* Flat = N.Surface("Flat", {N.Curve("B", {{0, 0, 0}, {4, 0, 0}}), Q, T, N.Curve("P", {{0, 3, 0}, {0, 0, 0}})});
  TCNSurface* Fold = N.Surface("Fold", {Q, T, N.Curve("R", {{0, 3, 0}, {5, 5, 3}, {4, 0, 0}})});
  ASSERT_EQ(1, Fold->Patches().Count());
  auto* Union = N.Union("U", {Flat, Fold});
  ASSERT_EQ(2, Union->Patches().Count());
  TManifold& M = Union->Manifold();
  EXPECT_EQ((CombinationMakeUp{4, 5, 2, 1}), CombinationMakeUpOf(M));
  for (const TCNCurve* Side : {Q, T}) {
    std::vector<TCNEdge*> Edges = CombinationEdgesOn(M, Side);
    ASSERT_EQ(1u, Edges.size());
    EXPECT_TRUE(CombinationInteriorOnBothSides(Edges[0]));
  }
}

TEST(CNSurfaceCombinationTest, SurfacesSharingTwoSeparateCurvesGiveAnOpenBand) {
  FlatStrip N;
  // The strip and an arch over it share the strip's ends L and R: the union is a band, open
  // where the strip's sides A and B and the arch's feet E1 and E2 bound a hole of two edges.
  TCNCurve* E1 = N.Curve("E1", {{4, 1, 0}, {2, 1, 3}, {0, 1, 0}});
  TCNCurve* E2 = N.Curve("E2", {{0, 0, 0}, {2, 0, 3}, {4, 0, 0}});
  TCNSurface* Arch = N.Surface("Arch", {N.R, E1, N.L, E2});
  ASSERT_EQ(1, N.Strip->Patches().Count());
  ASSERT_EQ(1, Arch->Patches().Count());

  auto* Union = N.Union("U", {N.Strip, Arch});
  ASSERT_EQ(2, Union->Patches().Count());
  TManifold& M = Union->Manifold();
  EXPECT_EQ((CombinationMakeUp{4, 6, 2, 2}), CombinationMakeUpOf(M));
  for (const TCNCurve* Shared : {N.L, N.R}) {
    std::vector<TCNEdge*> Edges = CombinationEdgesOn(M, Shared);
    ASSERT_EQ(1u, Edges.size());
    EXPECT_TRUE(CombinationInteriorOnBothSides(Edges[0]));
  }
  for (const TCNCurve* Free : {N.A, N.B, E1, E2}) {
    SCOPED_TRACE(Free->Name());
    std::vector<TCNEdge*> Edges = CombinationEdgesOn(M, Free);
    ASSERT_EQ(1u, Edges.size());
    EXPECT_TRUE(Edges[0]->Boundary());
  }
  for (TFace* F : M.Faces()) {
    if (F->Boundary()) {
      EXPECT_EQ(2, F->Count());
    }
  }
  // The outline draws both the strip's sides and the arch's feet: two of its lines rise to the
  // arch's crown.
  TPolylineList Outline;
  Union->Outline(Outline);
  ASSERT_EQ(6, Outline.Count());
  int Raised = 0;
  for (int I = 0; I < Outline.Count(); ++I) {
    double Top = 0;
    for (const TRPoint* P : *Outline[I]) Top = std::max(Top, P->Z);
    Raised += Top > 1;
  }
  EXPECT_EQ(2, Raised);
}

TEST(CNSurfaceCombinationTest, EachSurfaceTakesPartOnceAndTheUnionNeverItself) {
  AdjacentSquares N;
  auto* Union = N.Node<TCNSurfaceCombination>("U");
  for (const char* Name : {"S1", "S2", "s1", "U"}) Union->Surfaces().Add(std::string(Name));
  ASSERT_EQ(4, Union->Surfaces().Count());
  EXPECT_EQ(2, Union->Patches().Count());
  EXPECT_EQ(7, Union->Manifold().Edges().Count());
  EXPECT_EQ(7, Union->CurveList().Count());

  auto* Group = N.Node<TCNSurfaceGroup>("G");
  for (const char* Name : {"S1", "G", "S1", "S2"}) Group->Surfaces().Add(std::string(Name));
  EXPECT_EQ(2, Group->Patches().Count());
  TPolylineList Outline;
  Group->Outline(Outline);
  EXPECT_EQ(8, Outline.Count());
}

TEST(CNSurfaceCombinationTest, TheMapKeepsItsRangesConsistent) {
  MappedSquares N;
  ASSERT_NE(N.First->Manifold(), N.Second->Manifold());
  // Four boundary curves each, V's node holding a range of both.
  EXPECT_EQ(4, N.First->Curves().Count());
  EXPECT_EQ(4, N.Second->Curves().Count());
  EXPECT_EQ(7, N.Map.Curves().Count());
  EXPECT_EQ(8, N.Map.Ranges().Count());
  TCNCurveMapNode* VNode = N.Map.CreateCurveMap(N.V);
  ASSERT_EQ(2, VNode->Surfaces().Count());
  TCNCurveRange* R1 = VNode->Surfaces().Get(0);
  EXPECT_TRUE(R1->Overlaps(*VNode->Surfaces().Get(1)));
  EXPECT_EQ(N.Second, VNode->ChooseSurface(R1));
  EXPECT_EQ(N.First, VNode->ChooseSurface(VNode->Surfaces().Get(1)));
  // Deleting a surface node takes its ranges out of the curve nodes and the map.
  N.Map.Delete(N.Second);
  EXPECT_EQ(1, N.Map.Surfaces().Count());
  EXPECT_EQ(4, N.Map.Ranges().Count());
  EXPECT_EQ(1, VNode->Surfaces().Count());
  EXPECT_EQ(nullptr, VNode->ChooseSurface(R1));
  N.Map.Delete(VNode);
  EXPECT_EQ(3, N.First->Curves().Count());
  EXPECT_EQ(6, N.Map.Curves().Count());
}

TEST(CNSurfaceCombinationTest, AJunctionAnswersForTheSideOfItsBoundaryFaces) {
  MappedSquares N;
  TCNCurveMapNode* VNode = N.Map.CreateCurveMap(N.V);
  ASSERT_EQ(2, VNode->Surfaces().Count());
  TCNCurveJunction Junction(VNode, VNode->Surfaces().Get(0), VNode->Surfaces().Get(1));
  // Both boundaries running the same way along V: the second surface must turn over, and its
  // fins cannot be sewn as they are.
  if (Junction.OrientationQuery() == coLeaveAlone) N.Second->Manifold()->ReverseFaceOrientation();
  ASSERT_EQ(coChangeOrientation, Junction.OrientationQuery());
  try {
    Junction.SewEdges();
    ADD_FAILURE() << "sewn with both boundaries running the same way";
  } catch (const Exception& E) {
    EXPECT_STREQ("Manifold have opposite orientations", E.what());
  }
  N.Second->Manifold()->ReverseFaceOrientation();
  ASSERT_EQ(coLeaveAlone, Junction.OrientationQuery());
  const TSewEdges Seam = Junction.SewEdges();
  for (const TFin* F : {Seam.Sequence1.FirstFin, Seam.Sequence1.LastFin, Seam.Sequence2.FirstFin, Seam.Sequence2.LastFin}) {
    ASSERT_NE(nullptr, F);
    EXPECT_TRUE(F->Face()->Boundary());
  }

  // The neighbour map answers as its junction does; without any it leaves the surface alone.
  TCNSurfaceNeighbourMap Neighbours(N.Second);
  EXPECT_EQ(coLeaveAlone, Neighbours.OrientationQuery());
  Neighbours.AddJunction(VNode, VNode->Surfaces().Get(0), VNode->Surfaces().Get(1));
  EXPECT_EQ(coLeaveAlone, Neighbours.OrientationQuery());
  N.Second->Manifold()->ReverseFaceOrientation();
  EXPECT_EQ(coChangeOrientation, Neighbours.OrientationQuery());
}

TEST(CNSurfaceCombinationTest, TheTextBlockReadsBackAndAssignCopiesTheDefinition) {
  AdjacentSquares N;
  auto* Union = N.Union("Union", {N.S1, N.S2});
  std::ostringstream Out;
  Union->WriteDataToFile(Out);
  EXPECT_EQ("Name=Union\nSurfaceCount=2\nS1\nS2\n", Out.str());
  std::istringstream In(Out.str());
  auto* Read = N.Node<TCNSurfaceCombination>("");
  Read->ReadDataFromFile(In);
  EXPECT_EQ("Union", Read->Name());
  EXPECT_EQ(2, Read->Patches().Count());
  EXPECT_EQ(7, Read->Manifold().Edges().Count());

  auto* Copy = N.Node<TCNSurfaceCombination>("Copy");
  Copy->Assign(*Union);
  EXPECT_EQ("Union", Copy->Name());
  EXPECT_FALSE(Copy->Updated());
  EXPECT_EQ(2, Copy->Surfaces().Count());
  Copy->Clear();
  EXPECT_EQ(0, Copy->Surfaces().Count());
  EXPECT_EQ(0, Copy->Manifold().Edges().Count());

  std::istringstream Bad("Name=X\nSurfaceCount=\n");
  TCNSurfaceCombination C;
  EXPECT_THROW(C.ReadDataFromFile(Bad), Exception);
}

} // namespace
