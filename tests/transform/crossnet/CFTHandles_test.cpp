#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "crossnet/network/ManifoldFixture.h"
#include "foundation/Exception.h"
#include "foundation/ZtMaths.h"
#include "kernel/BSplineClosestPoint.h"
#include "transform/crossnet/CFTTransformation.h"
#include "transform/crossnet/CrossnetTransformFixtures.h"

namespace {
using namespace hulvane;
using namespace hulvane::testing;

// The 2 x 2 grid of unit quads; only its rim stays in the topology (the inner edges have no
// curve and no boundary on either side), so the topology has the 8 rim vertices.
struct CFTGrid {
  CFTConsoleLines Console;
  TManifold Source;
  TCFTTransformation T;
  CFTGrid() {
    AddManifoldGrid(Source, 2);
    T.Initialise(Source, nullptr);
  }
};

TMaxMin CFTBox(double X0, double Y0, double X1, double Y1) {
  TMaxMin B;
  B.MinX = X0;
  B.MinY = Y0;
  B.MinZ = -1;
  B.MaxX = X1;
  B.MaxY = Y1;
  B.MaxZ = 1;
  return B;
}

TEST(CFTSelection, BoxesAddAndRemoveEachPointOnce) {
  CFTGrid G;
  ASSERT_EQ(8, G.T.Points().Count());
  TCFTTransformationPointsSelection S(&G.T);
  // Bounds included: X from 0 to 1 holds the rim's five points with X 0 or 1.
  S.AddPointsWithinBox(CFTBox(0, 0, 1, 2));
  EXPECT_EQ(5, S.Count());
  S.AddPointsWithinBox(CFTBox(0, 0, 1, 2));
  EXPECT_EQ(5, S.Count());
  for (int I = 0; I < S.Count(); ++I) EXPECT_LE(S.GetPoint(I)->OriginalPosition().X, 1);
  // In the transformation's point order.
  for (int I = 1; I < S.Count(); ++I) EXPECT_LT(S.GetPoint(I - 1)->Vertex()->Index(), S.GetPoint(I)->Vertex()->Index());
  S.RemovePointsInsideBox(CFTBox(0.5, -1, 1.5, 3));
  EXPECT_EQ(3, S.Count());
  S.RemovePointsOutsideBox(CFTBox(-1, -1, 1, 1));
  EXPECT_EQ(2, S.Count());
  S.Clear();
  EXPECT_EQ(0, S.Count());
}

TEST(CFTSelection, TranslateAndTransformMarkEveryPoint) {
  CFTGrid G;
  TCFTTransformationPointsSelection S(&G.T);
  S.AddPointsWithinBox(CFTBox(-1, -1, 3, 0));
  ASSERT_EQ(3, S.Count());
  S.Transform(IdentityMatrix);
  for (int I = 0; I < S.Count(); ++I) {
    EXPECT_TRUE(S.GetPoint(I)->Transformed());
    const TMVector T = S.GetPoint(I)->Transformation();
    EXPECT_EQ(0, T.X);
    EXPECT_EQ(0, T.Y);
    EXPECT_EQ(0, T.Z);
  }
  EXPECT_FALSE(G.T.Points().GetPoint(4)->Transformed() && !S.Contains(G.T.Points().GetPoint(4)));
  S.Translate({0, 0, 0.25});
  for (int I = 0; I < S.Count(); ++I) EXPECT_DOUBLE_EQ(0.25, S.GetPoint(I)->Z());
  G.T.Points().Reset();
  EXPECT_FALSE(G.T.Points().HasTransformation());
}

TEST(CFTSelection, PointsOnACurveAreTheEndsOfItsEdges) {
  CFTFormCurvesHull Hull;
  TCFTTransformation T;
  ASSERT_TRUE(T.Initialise(Hull.Manifold(), Hull.Topology.get()));
  for (TCNCurve* C : Hull.FormCurves) {
    TCFTTransformationPointsSelection S(&T);
    S.AddPointsOnCurve(C);
    // Every selected point lies on the curve.
    TBSpline& B = C->BSpline().BSpline();
    for (int I = 0; I < S.Count(); ++I) {
      const TMVector P = S.GetPoint(I)->OriginalPosition();
      const TMVector Q = BSplineClosestPoint(B, P);
      EXPECT_LT(std::hypot(P.X - Q.X, P.Y - Q.Y, P.Z - Q.Z), 1e-4) << C->Name();
    }
  }
}

TEST(CFTRegions, AMagnitudeEqualToTheCurrentOneChangesNothing) {
  TCFTManifold M;
  TManifoldPolygon P = AddManifoldPolygonWithBoundary(M, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  TCFTTransformationRegions Regions;
  TCFTTransformationRegion* R = Regions.Add(static_cast<TCFTFace*>(P.Face));
  R->SetTransformation(0);
  EXPECT_FALSE(R->Transformed());
  EXPECT_FALSE(Regions.HasTransformation());
  R->SetTransformation(0.3);
  EXPECT_TRUE(Regions.HasTransformation());
  Regions.ApplyTransformation();
  EXPECT_DOUBLE_EQ(0.3, static_cast<TCFTFace*>(P.Face)->Transformation());
  R->SetTransformation(0.3);
  EXPECT_TRUE(R->Transformed());
  Regions.AcceptTransformation();
  EXPECT_EQ(0, R->Transformation());
  EXPECT_FALSE(R->Transformed());
  const TMVector C = R->Centre();
  EXPECT_NEAR(2.0 / 3, C.X, 1e-12);
  EXPECT_NEAR(1.0 / 3, C.Y, 1e-12);
}

TEST(CFTControl, QueriesFindCurvesAndTheVertexWhereTwoIdentsMeet) {
  for (bool MiddleBody : {true, false}) {
    CFTFormCurvesHull Hull(MiddleBody);
    TCFTTransformation T;
    ASSERT_TRUE(T.Initialise(Hull.Manifold(), Hull.Topology.get()));
    CFTTestControl Control(T, Hull.Topology.get());
    EXPECT_EQ(&T.Points(), &Control.Points());
    EXPECT_EQ(&T.Regions(), &Control.Regions());
    TCNCurves Stems;
    Control.FindCurves(tiStem, Stems);
    ASSERT_EQ(1, Stems.Count());
    EXPECT_EQ(Stems.GetCurve(0), Control.FindCurve(tiStem));
    // The stem meets the deck once, at its top: the vertex there, measured on the stem's end.
    TCFTVertex* Top = Control.FindTransformationVertex(tiStem, tiDeck);
    ASSERT_NE(nullptr, Top) << MiddleBody;
    TCNCurve* Stem = Stems.GetCurve(0);
    const TMVector A = Stem->GetPoint(0)->Position(), Z = Stem->GetPoint(Stem->Count() - 1)->Position();
    const TMVector End = A.Z > Z.Z ? A : Z;
    EXPECT_NEAR(End.X, Top->Position().X, 1e-6);
    EXPECT_NEAR(End.Z, Top->Position().Z, 1e-6);
    TCFTTransformationPoint* Point = Control.FindTransformationPoint(tiStem, tiDeck);
    ASSERT_NE(nullptr, Point);
    EXPECT_EQ(Top, Point->Vertex());
    // Several deck curves: no single curve.
    TCNCurves Decks;
    Control.FindCurves(tiDeck, Decks);
    if (Decks.Count() > 1) {
      EXPECT_EQ(nullptr, Control.FindCurve(tiDeck));
    }
  }
}

TEST(CFTControl, AVertexIsFoundOnlyWhereTwoIdentsMeetOnce) {
  for (bool MiddleBody : {true, false}) {
    CFTFormCurvesHull Hull(MiddleBody);
    TCFTTransformation T;
    ASSERT_TRUE(T.Initialise(Hull.Manifold(), Hull.Topology.get()));
    CFTTestControl Control(T, Hull.Topology.get());
    // Which vertices lie on an ident's curves that run through them, measured on the curves'
    // geometry.
    auto OnIdent = [&](TCNFormTopologyIdent AIdent, TVertex* AVertex) {
      TCNCurves Curves;
      Control.FindCurves(AIdent, Curves);
      for (int I = 0; I < Curves.Count(); ++I) {
        // The curve must run along an edge at the vertex, and the vertex must lie on it.
        bool AlongEdge = false;
        for (TEdge* E : AVertex->Edges()) AlongEdge = AlongEdge || static_cast<TCFTEdge*>(E)->CNCurve() == Curves.GetCurve(I);
        if (!AlongEdge) continue;
        TBSpline& B = Curves.GetCurve(I)->BSpline().BSpline();
        const TMVector P = AVertex->Position();
        const TMVector Q = BSplineClosestPoint(B, P);
        if (std::hypot(P.X - Q.X, P.Y - Q.Y, P.Z - Q.Z) < 1e-4) return true;
      }
      return false;
    };
    // Idents whose every curve runs along edges of the topology (pruned curves have no ends).
    auto AllOnEdges = [&](TCNFormTopologyIdent AIdent) {
      TCNCurves Curves;
      Control.FindCurves(AIdent, Curves);
      for (int I = 0; I < Curves.Count(); ++I) {
        bool Found = false;
        for (TEdge* E : T.Manifold().Edges()) Found = Found || static_cast<TCFTEdge*>(E)->CNCurve() == Curves.GetCurve(I);
        if (!Found) return false;
      }
      return Curves.Count() > 0;
    };
    int Once = 0, Twice = 0;
    for (int A = tiCentreline; A <= tiButtockAft; ++A)
      for (int B = A + 1; B <= tiButtockAft; ++B) {
        const auto IA = TCNFormTopologyIdent(A), IB = TCNFormTopologyIdent(B);
        if (!AllOnEdges(IA) || !AllOnEdges(IB)) continue;
        TVertex* Shared = nullptr;
        int Count = 0;
        for (TVertex* V : T.Manifold().Vertices())
          if (OnIdent(IA, V) && OnIdent(IB, V)) {
            Shared = V;
            ++Count;
          }
        TCFTVertex* Found = Control.FindTransformationVertex(IA, IB);
        EXPECT_EQ(Count == 1 ? Shared : nullptr, Found) << A << " and " << B << " meet at " << Count;
        Once += Count == 1;
        Twice += Count == 2;
      }
    // The hull has both kinds of pairs.
    EXPECT_GT(Once, 0);
    EXPECT_GT(Twice, 0);
  }
  // Without a form topology there is nothing to find.
  CFTFormCurvesHull Hull;
  TCFTTransformation T;
  ASSERT_TRUE(T.Initialise(Hull.Manifold(), Hull.Topology.get()));
  CFTTestControl Bare(T, nullptr);
  EXPECT_EQ(nullptr, Bare.FindCurve(tiStem));
  EXPECT_EQ(nullptr, Bare.FindTransformationVertex(tiStem, tiDeck));
  TCNCurves None;
  None.Add(Hull.RunSection);
  Bare.FindCurves(tiStem, None);
  EXPECT_EQ(0, None.Count());
}

} // namespace
