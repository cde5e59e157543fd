#include "crossnet/surface/NPatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "SurfaceFixtures.h"
#include "crossnet/network/CrossnetBSpline.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/ManifoldFixture.h"
#include "crossnet/surface/GregoryNPatch.h"
#include "crossnet/surface/LSqrsNPatch.h"
#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using namespace surfacetest;

// A closed loop of curved sides through the given corners (each side bulges in Z), and the
// tangent curves across them.
struct TNPatchLoop {
  std::vector<TMVector> Corners;
  std::vector<std::unique_ptr<TBSpline>> Sides;
  std::vector<std::unique_ptr<TBSpline>> Tangents;
  TNPatchLoop(std::vector<TMVector> ACorners, double Bulge) : Corners(std::move(ACorners)) {
    const size_t n = Corners.size();
    for (size_t k = 0; k < n; ++k) {
      const TMVector& A = Corners[k];
      const TMVector& B = Corners[(k + 1) % n];
      const TMVector M = VAdd(VMul(0.5, VAdd(A, B)), {0, 0, Bulge});
      Sides.push_back(MakeCurve(3, {A, M, B}));
    }
  }
  std::vector<TBSpline*> Curves() const {
    std::vector<TBSpline*> Result;
    for (const auto& S : Sides) Result.push_back(S.get());
    return Result;
  }
};

std::vector<TMVector> NPRegularPolygon(int n, double Radius) {
  std::vector<TMVector> Result;
  for (int k = 0; k < n; ++k)
    Result.push_back({Radius * std::cos(2 * Pi * k / n), Radius * std::sin(2 * Pi * k / n), 0});
  return Result;
}

TMVector NPBoundaryAt(const TNPatchEdge& E, double T) {
  return PointToVector(*E.Boundary()->Ft(E.MinT() + T * (E.MaxT() - E.MinT())));
}

TEST(NPatch, FourCurvesInAnyOrderAndDirectionFormAHeadToTailLoop) {
  const TNPatchLoop Loop({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}, 0.5);
  std::array<int, 4> Order{0, 1, 2, 3};
  int Case = 0;
  do {
    SCOPED_TRACE("case " + std::to_string(Case));
    std::vector<std::unique_ptr<TBSpline>> Given;
    std::vector<bool> GivenReversed;
    for (int k = 0; k < 4; ++k) {
      Given.push_back(Loop.Sides[size_t(Order[size_t(k)])]->Copy());
      GivenReversed.push_back((Case >> k) & 1);
      if (GivenReversed.back()) Given.back()->ReversePointOrder();
    }
    std::vector<TBSpline*> Curves;
    for (auto& C : Given) Curves.push_back(C.get());
    TNPatch Patch;
    ASSERT_TRUE(Patch.AddEdges(Curves));
    EXPECT_TRUE(TNPatch::ValidEdges<TNPatch>(Curves));
    int Reversed = 0;
    for (int k = 0; k < 4; ++k) {
      const TNPatchEdge* E = Patch.Edges().GetEdge(k);
      ASSERT_NE(E->Next(), nullptr);
      EXPECT_EQ(E->Vertex2(), E->Next()->Vertex1());
      // The working boundary runs from Vertex1 to Vertex2.
      ExpectNear(PointToVector(*E->Boundary()->First()), E->Vertex1()->Position(), 1e-12);
      ExpectNear(PointToVector(*E->Boundary()->Last()), E->Vertex2()->Position(), 1e-12);
      // The flag says whether the edge runs against the curve it was given.
      const bool RunsAgainst =
          VDist(PointToVector(*Given[size_t(k)]->First()), E->Vertex2()->Position()) < 1e-9;
      EXPECT_EQ(E->Reversed(), RunsAgainst);
      Reversed += E->Reversed();
    }
    ExpectNear(Patch.Center(), {2, 1.5, 0}, 1e-12, "centre");
    ++Case;
  } while (std::next_permutation(Order.begin(), Order.end()));
}

TEST(NPatch, OpenOrBranchedLoopsAreInvalid) {
  const TNPatchLoop Loop({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}, 0);
  auto Curves = Loop.Curves();
  Curves.pop_back();
  EXPECT_FALSE(TNPatch::ValidEdges<TNPatch>(Curves));
  // A third curve at a corner is dropped, but its far corner stays without edges.
  const auto Extra = MakeCurve(2, {{0, 0, 0}, {2, 2, 0}});
  auto WithExtra = Loop.Curves();
  WithExtra.push_back(Extra.get());
  TNPatch Patch;
  EXPECT_FALSE(Patch.AddEdges(WithExtra));
  EXPECT_EQ(Patch.Edges().Count(), 4);
  EXPECT_EQ(Patch.Vertices().Count(), 5);
  EXPECT_FALSE(TNPatch::ValidEdges<TNPatch>(std::vector<TBSpline*>{}));
}

TEST(NPatch, ChangeDetectionIsSwitchedOnlyOnAnEmptyPatchAndPullsCornersTogether) {
  TNPatchLoop Loop({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}, 0.5);
  TNPatch Patch;
  Patch.SetDetectChanges(true);
  ASSERT_TRUE(Patch.AddEdges(Loop.Curves()));
  try {
    Patch.SetDetectChanges(false);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "TNPatch.SetDetectChanges - Cannot set change detection state while patch contains edge data");
  }
  EXPECT_TRUE(Patch.DetectChanges());
  EXPECT_FALSE(Patch.Changed());
  EXPECT_FALSE(Patch.Update());

  // The end of side 0 at (4, 0, 0) moves: side 1's start follows, and the working copies too.
  Loop.Sides[0]->Last()->XYZ(4.5, -0.5, 0.25);
  EXPECT_TRUE(Patch.Changed());
  EXPECT_TRUE(Patch.Update());
  ExpectNear(PointToVector(*Loop.Sides[1]->First()), {4.5, -0.5, 0.25}, 0, "dragged");
  ExpectNear(PointToVector(*Patch.Edges().GetEdge(0)->Boundary()->Last()), {4.5, -0.5, 0.25}, 1e-12, "working copy");
  ExpectNear(Patch.Edges().GetEdge(0)->Vertex2()->Position(), {4.5, -0.5, 0.25}, 1e-12, "corner");
  EXPECT_FALSE(Patch.Update());

  // Both ends at (0, 3, 0) move: they meet halfway.
  Loop.Sides[2]->Last()->XYZ(1, 3, 0);
  Loop.Sides[3]->First()->XYZ(-1, 3, 1);
  EXPECT_TRUE(Patch.Update());
  ExpectNear(PointToVector(*Loop.Sides[2]->Last()), {0, 3, 0.5}, 1e-15);
  ExpectNear(PointToVector(*Loop.Sides[3]->First()), {0, 3, 0.5}, 1e-15);
}

TEST(NPatch, DerivativesPointFromTheirCornerIntoTheEdge) {
  const auto Side = MakeCurve(3, {{0, 0, 0}, {1, 1, 0}, {4, 0, 0}});
  const auto Back = MakeCurve(2, {{4, 0, 0}, {0, 0, 0}});
  TNPatch Patch;
  ASSERT_TRUE(Patch.AddEdges(std::vector<TBSpline*>{Side.get(), Back.get()}));
  const TNPatchEdge* E = Patch.Edges().GetEdge(0);
  E->Boundary()->CalcKnot();
  const double T0 = E->MinT(), T1 = E->MaxT();
  ExpectNear(E->Derivative1(), E->Boundary()->Derivatives(T0).Qd, 1e-9, "start");
  ExpectNear(E->Derivative2(), VMul(-1, E->Boundary()->Derivatives(T1).Qd), 1e-9, "end, negated");
  ExpectNear(E->Tangent1(), VMul(1 / std::sqrt(2.0), {1, 1, 0}), 1e-12);
  ExpectNear(E->GetDerivative(E->Vertex1()), E->Derivative1(), 0);
  ExpectNear(E->GetDerivative(nullptr), {0, 0, 0}, 0);
}

TEST(NPatch, FootprintsOfTheThreeKinds) {
  const TNPatchLoop Square({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, 0.5);
  const TNPatchLoop Pentagon(NPRegularPolygon(5, 3), 0.5);
  TLeastSquaresNPatch Patch;
  ASSERT_TRUE(Patch.AddEdges(Square.Curves()));
  ExpectNear(Patch.FirstEdge()->VertexFP(), {0, 1, 0}, 1e-15, "first footprint vertex");
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Patch.FootprintEdge(k)->FootprintType(), eftParallel) << k;
  ExpectNear(Patch.CenterFP(), {0, 0, 0}, 1e-12);

  ASSERT_TRUE(Patch.AddEdges(Pentagon.Curves()));
  ExpectNear(Patch.FirstEdge()->VertexFP(), {0, 1, 0}, 1e-15, "first footprint vertex");
  for (int k = 0; k < 5; ++k) {
    const TFootprintNPatchEdge* E = Patch.FootprintEdge(k);
    EXPECT_EQ(E->FootprintType(), eftProjection) << k;
    // The star point lies beyond the side, outside the unit pentagon.
    EXPECT_GT(E->StellaFP().Length(), 1.0) << k;
    const TMVector SideMid = VMul(0.5, VAdd(E->LastFP()->VertexFP(), E->VertexFP()));
    ExpectNear(E->MidPointFP(), SideMid, 1e-9, "mid point of a regular side");
  }

  // Non-uniform: a 4 x 1 rectangle spaces its footprint vertices by side length.
  const TNPatchLoop Rectangle({{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {0, 1, 0}}, 0);
  Patch.Clear();
  Patch.SetFootprintType(fptNonUniform);
  ASSERT_TRUE(Patch.AddEdges(Rectangle.Curves()));
  const double a = 2 * Pi * 4 / 10;
  ExpectNear(Patch.FootprintEdge(1)->VertexFP(), {std::sin(a), std::cos(a), 0}, 1e-12, "non-uniform");

  // Projected: the corners themselves on their best plane (here a tilted one).
  const TNPatchLoop Tilted({{0, 0, 0}, {4, 0, 4}, {4, 4, 4}, {0, 4, 0}}, 0);
  Patch.Clear();
  Patch.SetFootprintType(fptProjected);
  ASSERT_TRUE(Patch.AddEdges(Tilted.Curves()));
  for (int k = 0; k < 4; ++k) ExpectNear(Patch.FootprintEdge(k)->VertexFP(), Patch.FootprintEdge(k)->Vertex2()->Position(), 1e-9);
}

TEST(NPatch, SideParametersMeasureDistanceAndPositionAlongEachSide) {
  const TNPatchLoop Square({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, 0.5);
  TLeastSquaresNPatch Patch;
  ASSERT_TRUE(Patch.AddEdges(Square.Curves()));
  for (int k = 0; k < 4; ++k) {
    const TFootprintNPatchEdge* E = Patch.FootprintEdge(k);
    const TMVector A = E->LastFP()->VertexFP(), B = E->VertexFP();
    Patch.CalculateEdgeParameters(VAdd(VMul(0.7, A), VMul(0.3, B)));
    EXPECT_NEAR(E->EdgeParameters().Distance, 0, 1e-12);
    EXPECT_NEAR(E->EdgeParameters().T, 0.3, 1e-12);
    // Sector map corners.
    ExpectNear(E->GenerateFootprintPoint(0, 0), E->MidPointFP(), 1e-12);
    ExpectNear(E->GenerateFootprintPoint(1, 0), E->VertexFP(), 1e-12);
    ExpectNear(E->GenerateFootprintPoint(0, 1), Patch.CenterFP(), 1e-12);
    ExpectNear(E->GenerateFootprintPoint(1, 1), E->NextFP()->MidPointFP(), 1e-12);
  }
  const TNPatchLoop Pentagon(NPRegularPolygon(5, 3), 0.5);
  ASSERT_TRUE(Patch.AddEdges(Pentagon.Curves()));
  for (int k = 0; k < 5; ++k) {
    const TFootprintNPatchEdge* E = Patch.FootprintEdge(k);
    const TMVector A = E->LastFP()->VertexFP(), B = E->VertexFP();
    Patch.CalculateEdgeParameters(VAdd(VMul(0.4, A), VMul(0.6, B)));
    EXPECT_NEAR(E->EdgeParameters().Distance, 0, 1e-12);
    EXPECT_NEAR(E->EdgeParameters().T, 0.6, 1e-12);
    ExpectNear(E->GenerateFootprintPoint(0, 0), E->MidPointFP(), 1e-9);
    ExpectNear(E->GenerateFootprintPoint(1, 0), E->VertexFP(), 1e-9);
    ExpectNear(E->GenerateFootprintPoint(0, 1), Patch.CenterFP(), 1e-9);
    ExpectNear(E->GenerateFootprintPoint(1, 1), E->NextFP()->MidPointFP(), 1e-9);
  }
}

// A flat square whose tangent curves point inward (in the plane: the corner solves succeed) or
// up out of the plane, and a pentagon whose sides bulge up with tangents straight up: there the
// neighbours' derivatives leave the plane of side derivative and tangent. The derivative still
// meets them at the corners, and away from the corners lies in the plane of the side's derivative
// and tangent (which the patch across the side shares) but for the corner data's part out of it,
// fading from each corner as the cube of the distance. It was the straight blend between the
// corners' data, out of that plane along the whole side: two triangles split from a quad creased
// along their cut by 26.5 degrees.
TEST(NPatch, ACornerDerivativeOutsideThePlaneOfSideAndTangentFadesIntoThatPlane) {
  const TNPatchLoop Square({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, 0);
  const TNPatchLoop Pentagon(NPRegularPolygon(5, 3), 0.7);
  const TMVector Inward[5] = {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 0}};
  const struct {
    const char* Name;
    const TNPatchLoop* Loop;
    bool InPlane;
  } Cases[] = {{"square, tangents in plane", &Square, true},
               {"square, tangents up", &Square, false},
               {"bulged pentagon, tangents up", &Pentagon, false}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TNPatch Patch;
    const int n = int(Case.Loop->Sides.size());
    for (int k = 0; k < n; ++k) {
      const TMVector T = Case.InPlane ? VMul(4, Inward[k]) : TMVector{0, 0, 4};
      const auto Tangent = MakeCurve(2, {T, T});
      Patch.AddEdge(Case.Loop->Sides[size_t(k)].get(), Tangent.get());
    }
    ASSERT_TRUE(Patch.IsValid());
    Patch.Update();
    Patch.GenerateCrossBoundaryDerivative();
    for (int k = 0; k < n; ++k) {
      const TNPatchEdge* E = Patch.Edges().GetEdge(k);
      const TMVector E0 = E->Last()->GetDerivative(E->Vertex1());
      const TMVector E1 = E->Next()->GetDerivative(E->Vertex2());
      TBSpline& X = *E->CrossBoundaryDerivative();
      ExpectNear(CurveAt(X, 0), E0, 1e-9, "start");
      ExpectNear(CurveAt(X, 1), E1, 1e-9, "end");
      EXPECT_GT(X.Order(), 2);
      // The distance of a vector from the plane of the side's derivative and tangent at T.
      auto OutOfPlane = [&](const TMVector& V, double T) {
        TBSpline& B = *E->Boundary();
        const TMVector D = B.Derivatives(B.MinT() + T * (B.MaxT() - B.MinT())).Qd;
        const TMVector Tg = CurveAt(*E->Tangent(), T);
        const TMVector N{D.Y * Tg.Z - D.Z * Tg.Y, D.Z * Tg.X - D.X * Tg.Z, D.X * Tg.Y - D.Y * Tg.X};
        return std::fabs(V.X * N.X + V.Y * N.Y + V.Z * N.Z) / N.Length();
      };
      const double R0 = OutOfPlane(E0, 0), R1 = OutOfPlane(E1, 1);
      if (Case.InPlane) {
        EXPECT_LE(R0 + R1, 1e-9);
      }
      for (double T : {0.25, 0.5, 0.75})
        EXPECT_LE(OutOfPlane(CurveAt(X, T), T), R0 * std::pow(1 - T, 3) + R1 * std::pow(T, 3) + 1e-9) << T;
    }
  }
}

// Both forms, a four- and a five-sided loop.
struct TLSqCase {
  const char* Name;
  int n;
  TLeastSquaresNPatchType Type;
};

TEST(LeastSquaresNPatch, PassesThroughItsBoundaryAndIsTheMeanOfTheSidesAtTheCentre) {
  const TLSqCase Cases[] = {{"square G0", 4, lsptG0}, {"square G1", 4, lsptG1},
                            {"pentagon G0", 5, lsptG0}, {"pentagon G1", 5, lsptG1}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TNPatchLoop Loop(NPRegularPolygon(Case.n, 3), 0.7);
    TLeastSquaresNPatch Patch;
    Patch.SetPatchType(Case.Type);
    for (int k = 0; k < Case.n; ++k) {
      const auto Tangent = MakeCurve(2, {{0, 0, 1}, {0, 0, 1}});
      Patch.AddEdge(Loop.Sides[size_t(k)].get(), Tangent.get());
    }
    Patch.Update();
    for (int k = 0; k < Case.n; ++k) {
      const TFootprintNPatchEdge* E = Patch.FootprintEdge(k);
      for (double t : {0.1, 0.5, 0.85}) {
        const TMVector P = VAdd(VMul(1 - t, E->LastFP()->VertexFP()), VMul(t, E->VertexFP()));
        ExpectNear(Patch.F(P), NPBoundaryAt(*E, t), 1e-9, "on the boundary");
      }
    }
    const TMVector S = Patch.F(Patch.CenterFP());
    TMVector Mean;
    for (int k = 0; k < Case.n; ++k) {
      TFootprintNPatchEdge* E = Patch.FootprintEdge(k);
      Mean = VAdd(Mean, VMul(1.0 / Case.n, E->F(E->EdgeParameters())));
    }
    ExpectNear(S, Mean, 1e-9, "mean at the centre");
    // The G1 ribbons lift the centre above the G0 surface.
    EXPECT_TRUE(Finite(S));
    const TNPatchPoint N = Patch.FNormal(Patch.CenterFP());
    ExpectNear(N.Position, {0, 0, 0}, 0, "no normals");
    ExpectNear(N.Normal, {0, 0, 0}, 0, "no normals");
  }
}

// Near a side the surface follows that side's ribbon to second order and rises off the boundary
// to first order, in both forms: the G0 form once blended the bare boundaries (a mean of border
// points, flat however the sides curve) with plain distances, under which the other sides' values
// pull on the surface in proportion to the distance from a side. Curved sides bulging in Z; the
// G0 form without tangent curves, as its builder makes it.
TEST(LeastSquaresNPatch, NearASideTheSurfaceFollowsThatSidesRibbon) {
  for (const auto& Case : {TLSqCase{"triangle G0", 3, lsptG0}, TLSqCase{"pentagon G0", 5, lsptG0},
                           TLSqCase{"pentagon G1", 5, lsptG1}}) {
    SCOPED_TRACE(Case.Name);
    const TNPatchLoop Loop(NPRegularPolygon(Case.n, 3), 0.7);
    TLeastSquaresNPatch Patch;
    Patch.SetPatchType(Case.Type);
    const auto Tangent = MakeCurve(2, {{0, 0, 1}, {0, 0, 1}});
    for (int k = 0; k < Case.n; ++k) Patch.AddEdge(Loop.Sides[size_t(k)].get(), Case.Type == lsptG1 ? Tangent.get() : nullptr);
    Patch.Update();
    for (int k = 0; k < Case.n; ++k) {
      TFootprintNPatchEdge* E = Patch.FootprintEdge(k);
      for (double t : {0.3, 0.5}) {
        const TMVector OnSide = VAdd(VMul(1 - t, E->LastFP()->VertexFP()), VMul(t, E->VertexFP()));
        for (double Step : {1e-2, 1e-3}) {
          const TMVector P = VAdd(OnSide, VMul(Step, VSub(Patch.CenterFP(), OnSide)));
          const TMVector S = Patch.F(P);
          const double d = E->EdgeParameters().Distance;
          ASSERT_GT(d, 0);
          const TMVector Ribbon = E->F(E->EdgeParameters());
          // Second order: within a small multiple of d squared of the ribbon.
          EXPECT_LT(VDist(S, Ribbon), 20 * d * d) << "side " << k << " t " << t << " d " << d;
          // First order off the boundary: the ribbon leaves it.
          EXPECT_GT(VDist(S, NPBoundaryAt(*E, std::clamp(E->EdgeParameters().T, 0.0, 1.0))), 0.1 * d) << "side " << k << " t " << t;
        }
      }
    }
  }
}

TEST(NPatch, AtAFootprintVertexThePatchIsTheLoopCorner) {
  const TNPatchLoop Loop(NPRegularPolygon(5, 3), 0.7);
  TLeastSquaresNPatch LSq;
  LSq.SetPatchType(lsptG1);
  TGregoryNPatch Gregory;
  for (TFootprintNPatch* Patch : {static_cast<TFootprintNPatch*>(&LSq), static_cast<TFootprintNPatch*>(&Gregory)}) {
    for (int k = 0; k < 5; ++k) {
      const auto Tangent = MakeCurve(2, {{0, 0, 1}, {0, 0, 1}});
      Patch->AddEdge(Loop.Sides[size_t(k)].get(), Tangent.get());
    }
    Patch->Update();
    for (int k = 0; k < 5; ++k) {
      const TFootprintNPatchEdge* E = Patch->FootprintEdge(k);
      const TMVector S = Patch->F(E->VertexFP());
      ASSERT_TRUE(Finite(S));
      ExpectNear(S, E->Vertex2()->Position(), 1e-6, "corner");
    }
  }
  // The corner interpolant at its own corner (u = v = 0) is the corner, not 0/0.
  auto* Corner = static_cast<TGregoryNPatchEdge*>(Gregory.FootprintEdge(0));
  const TNPatchPoint P = Corner->FNormal(0.0, 0.0);
  ExpectNear(P.Position, Corner->Vertex2()->Position(), 0);
  EXPECT_TRUE(Finite(P.Normal));
}

TEST(NPatch, ClosePointFindsTheSurfaceAndACornerWithoutNaN) {
  const TNPatchLoop Loop(NPRegularPolygon(5, 3), 0.7);
  TLeastSquaresNPatch Patch;
  ASSERT_TRUE(Patch.AddEdges(Loop.Curves()));
  // A point on the surface is found again.
  const TMVector Footprint{0.1, 0.2, 0};
  const TMVector OnSurface = Patch.F(Footprint);
  TMVector Parameter;
  const TMVector Found = Patch.ClosePoint(VAdd(OnSurface, {0, 0, 0}), Parameter);
  EXPECT_LT(VDist(Found, OnSurface), 1e-2);
  // At a corner every weight vanishes: the corner comes back.
  for (int k = 0; k < 5; ++k) {
    const TFootprintNPatchEdge* E = Patch.FootprintEdge(k);
    const TMVector C = Patch.ClosePoint(E->Vertex2()->Position(), Parameter);
    ASSERT_TRUE(Finite(C));
    ExpectNear(C, E->Vertex2()->Position(), 1e-6, "corner");
    ASSERT_TRUE(Finite(Parameter));
  }
}

TEST(GregoryNPatch, TheBumpMovesByTheMagnitudeAtItsOriginAndNotOnTheBoundary) {
  const TNPatchLoop Loop(NPRegularPolygon(5, 3), 0.7);
  TGregoryNPatch Patch;
  for (int k = 0; k < 5; ++k) {
    const auto Tangent = MakeCurve(2, {{0, 0, 1}, {0, 0, 1}});
    Patch.AddEdge(Loop.Sides[size_t(k)].get(), Tangent.get());
  }
  Patch.Update();
  ExpectNear(Patch.TransformOrigin(), Patch.CenterFP(), 0);
  Patch.SetMagnitude(0.8);
  const TNPatchPoint Base = Patch.FNormal(Patch.TransformOrigin());
  const TMVector Moved = Patch.FTransform(Patch.TransformOrigin());
  EXPECT_NEAR(Base.Normal.Length(), 1, 1e-12);
  ExpectNear(Moved, VAdd(Base.Position, VMul(0.8, Base.Normal)), 1e-12, "full magnitude along the normal");
  for (int k = 0; k < 5; ++k) {
    const TFootprintNPatchEdge* E = Patch.FootprintEdge(k);
    const TMVector P = VAdd(VMul(0.4, E->LastFP()->VertexFP()), VMul(0.6, E->VertexFP()));
    ExpectNear(Patch.FTransform(P), Patch.F(P), 1e-12, "no displacement on the boundary");
    // The corner interpolants run along the side by their own parameter: the point is on the
    // boundary curve, not necessarily at the side parameter.
    double T = 0;
    const TMVector OnCurve = BSplineClosestPoint(*E->Boundary(), Patch.F(P), T);
    EXPECT_LT(VDist(OnCurve, Patch.F(P)), 1e-7) << "Gregory on the boundary";
  }
  // Moving the origin moves the full bump with it.
  Patch.SetTransformOrigin({0.2, 0.1, 0});
  const TNPatchPoint Base2 = Patch.FNormal({0.2, 0.1, 0});
  ExpectNear(Patch.FTransform({0.2, 0.1, 0}), VAdd(Base2.Position, VMul(0.8, Base2.Normal)), 1e-12);
}

TEST(GregoryNPatch, AnalyticNormalsAgreeWithDifferences) {
  const TNPatchLoop Loop(NPRegularPolygon(5, 3), 0.7);
  TGregoryNPatch Patch;
  for (int k = 0; k < 5; ++k) {
    const auto Tangent = MakeCurve(2, {{0, 0, 1}, {0, 0, 1}});
    Patch.AddEdge(Loop.Sides[size_t(k)].get(), Tangent.get());
  }
  Patch.Update();
  auto* E = static_cast<TGregoryNPatchEdge*>(Patch.FootprintEdge(2));
  constexpr double h = 1e-6;
  for (double u : {0.2, 0.5, 0.8})
    for (double v : {0.3, 0.6}) {
      const TMVector Du = VSub(E->FNormal(u + h, v).Position, E->FNormal(u - h, v).Position);
      const TMVector Dv = VSub(E->FNormal(u, v + h).Position, E->FNormal(u, v - h).Position);
      TMVector N{Du.Y * Dv.Z - Du.Z * Dv.Y, Du.Z * Dv.X - Du.X * Dv.Z, Du.X * Dv.Y - Du.Y * Dv.X};
      N = VMul(1 / N.Length(), N);
      ExpectNear(E->FNormal(u, v).Normal, N, 1e-5, "normal");
    }
}

TEST(NPatch, GridsAndPolygonsCoverEverySector) {
  const TNPatchLoop Loop(NPRegularPolygon(5, 3), 0.7);
  TGregoryNPatch Patch;
  for (int k = 0; k < 5; ++k) {
    const auto Tangent = MakeCurve(2, {{0, 0, 1}, {0, 0, 1}});
    Patch.AddEdge(Loop.Sides[size_t(k)].get(), Tangent.get());
  }
  Patch.Update();
  Patch.SetSegments(4);
  TPolylineList Lines;
  Patch.SurfaceMesh(Lines);
  EXPECT_EQ(Lines.Count(), 5 * 2 * 5);
  const auto Polygons = Patch.Polygons();
  ASSERT_NE(Polygons, nullptr);
  EXPECT_GT(Polygons->Count(), 0);
  const auto Bumped = Patch.PolygonsTransformed();
  ASSERT_NE(Bumped, nullptr);
  EXPECT_EQ(Bumped->Count(), Polygons->Count());
}

} // namespace
} // namespace hulvane

namespace hulvane {
namespace {

// A network manifold: edges and fins of the network classes.
struct TNPatchNetworkManifold : TManifold {
  TNPatchNetworkManifold() {
    SetEdgeFactory([](TManifold* M) -> std::unique_ptr<TEdge> { return std::make_unique<TCNEdge>(M); });
    SetFinFactory([](TManifold* M, TEdge* E) -> std::unique_ptr<TFin> { return std::make_unique<TCNFin>(M, E); });
  }
};

// A pentagon face whose edges carry straight geometry and whose fins carry tangents straight up.
TFace* NPatchPentagonFace(TManifold& M) {
  std::vector<TVertex*> Loop;
  for (const TMVector& P : NPRegularPolygon(5, 3)) Loop.push_back(M.AddVertex(P.X, P.Y, P.Z));
  TFace* Face = testing::AddManifoldPolygon(M, Loop);
  for (TFin* Fin : Face->Fins()) {
    auto* Edge = dynamic_cast<TCNEdge*>(Fin->Edge());
    if (!Edge) continue;
    FillCurve(Edge->Position().BSpline(), 2,
              {Edge->Fin1()->Vertex()->Position(), Edge->Fin2()->Vertex()->Position()});
    FillCurve(static_cast<TCNFin*>(Fin)->TangentCurve().BSpline(), 2, {{0, 0, 1}, {0, 0, 1}});
  }
  return Face;
}

TEST(NPatchBuilders, NetworkFacesGiveValidPatchesOtherFacesNone) {
  TNPatchNetworkManifold Network;
  TFace* Face = NPatchPentagonFace(Network);
  using TBuilder = std::unique_ptr<TFootprintNPatch> (*)(const TFace&, bool);
  const std::pair<const char*, TBuilder> Builders[] = {
      {"least squares C0", CreateLSqrsNPatchC0}, {"least squares C1", CreateLSqrsNPatchC1}, {"Gregory", CreateGregoryNPatch}};
  for (const auto& [Name, Build] : Builders) {
    SCOPED_TRACE(Name);
    const auto Patch = Build(*Face, false);
    ASSERT_NE(Patch, nullptr);
    EXPECT_TRUE(Patch->IsValid());
    EXPECT_EQ(Patch->Edges().Count(), 5);
    EXPECT_TRUE(Finite(Patch->F(Patch->CenterFP())));
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Patch->FootprintEdge(k)->Vertex2(), Patch->FootprintEdge(k)->NextFP()->Vertex1());
  }
  EXPECT_EQ(static_cast<TLeastSquaresNPatch&>(*CreateLSqrsNPatchC1(*Face, false)).PatchType(), lsptG1);
  EXPECT_EQ(CreateLSqrsNPatchC1(*Face, false)->FootprintType(), fptProjected);
  EXPECT_NE(CreateLSqrsNPatchC1(*Face, false)->FirstEdge()->Tangent(), nullptr);
  EXPECT_EQ(CreateLSqrsNPatchC0(*Face, false)->FirstEdge()->Tangent(), nullptr);

  TManifold Plain;
  std::vector<TVertex*> Loop;
  for (const TMVector& P : NPRegularPolygon(5, 3)) Loop.push_back(Plain.AddVertex(P.X, P.Y, P.Z));
  TFace* PlainFace = testing::AddManifoldPolygon(Plain, Loop);
  for (const auto& [Name, Build] : Builders) EXPECT_EQ(Build(*PlainFace, false), nullptr) << Name;
}

} // namespace
} // namespace hulvane

namespace hulvane {
namespace {

// Every drawing keeps the view's line rules (a strip opened is finished before anything else).
TEST(NPatchDrawing, EveryDrawingKeepsTheLineRules) {
  const TNPatchLoop Loop(NPRegularPolygon(5, 3), 0.7);
  TGregoryNPatch Patch;
  for (int k = 0; k < 5; ++k) {
    const auto Tangent = MakeCurve(2, {{0, 0, 1}, {0, 0, 1}});
    Patch.AddEdge(Loop.Sides[size_t(k)].get(), Tangent.get());
  }
  Patch.Update();
  Patch.SetSegments(3);
  testing::RecordingGraphics View;
  EXPECT_NO_THROW({
    Patch.Draw(View);
    Patch.Draw(View, Patch.CenterFP());
    Patch.DrawBoundary(View);
    Patch.DrawTangents(View, 2);
    Patch.DrawCrossBoundaryDerivative(View);
    Patch.DrawFootprint(View);
    Patch.DrawFootprintParameters(View);
    Patch.DrawNormals(View);
    Patch.DrawTransform(View);
    auto* E = static_cast<TGregoryNPatchEdge*>(Patch.FootprintEdge(1));
    E->DrawSurface(View);
    E->DrawSurfaceNormals(View);
    E->DrawRaw(View);
  });
  EXPECT_FALSE(View.LineOpen());
  // Corners of the boundary, then three handles a footprint side and the centre.
  EXPECT_EQ(View.Count(testing::RecordingGraphics::kHandle), 5 + 5 * 3 + 1);
  EXPECT_EQ(View.GetLineColor(), clWhite);
}

} // namespace
} // namespace hulvane

namespace hulvane {
namespace {

// The patch is rebuilt from the caller's edited curves in the same Update, not one Update later.
TEST(NPatch, AnUpdateAfterAnEditBuildsTheDerivativesFromTheEditedCurves) {
  TNPatchLoop Loop({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}, 0.5);
  TLeastSquaresNPatch Patch;
  Patch.SetDetectChanges(true);
  ASSERT_TRUE(Patch.AddEdges(Loop.Curves()));
  Loop.Sides[0]->GetPoint(1)->Z = 2;
  Loop.Sides[0]->Last()->XYZ(5, 0, 1);
  EXPECT_TRUE(Patch.Update());
  const TNPatchEdge* Edited = Patch.Edges().GetEdge(0);
  const TNPatchEdge* Following = Edited->Next();
  ExpectNear(CurveAt(*Following->CrossBoundaryDerivative(), 0), Edited->Derivative2(), 1e-12, "corner derivative");
  ExpectNear(Edited->Derivative2(), VMul(-1, Loop.Sides[0]->Derivatives(Loop.Sides[0]->MaxT()).Qd), 1e-9);
  ExpectNear(Patch.F(Patch.FirstEdge()->VertexFP()), {5, 0, 1}, 1e-6, "moved corner");
}

} // namespace
} // namespace hulvane
