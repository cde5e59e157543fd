#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/ManifoldFixture.h"
#include "foundation/Exception.h"
#include "foundation/ZtMaths.h"
#include "kernel/BSplineClosestPoint.h"
#include "transform/crossnet/CFTTransformation.h"
#include "transform/crossnet/CrossnetTransformFixtures.h"

namespace {
using namespace hulvane;
using namespace hulvane::testing;

double CFTDistance(const TMVector& A, const TMVector& B) {
  return std::sqrt((A.X - B.X) * (A.X - B.X) + (A.Y - B.Y) * (A.Y - B.Y) + (A.Z - B.Z) * (A.Z - B.Z));
}

// Every point of every curve, to compare before and after a step bit for bit.
std::vector<TMVector> CFTCurvePoints(const std::vector<TCNCurve*>& ACurves) {
  std::vector<TMVector> Result;
  for (TCNCurve* C : ACurves)
    for (int I = 0; I < C->Count(); ++I) Result.push_back(C->GetPoint(I)->Position());
  return Result;
}

// A hull of the tests with its topology.
struct CFTHullCase {
  std::string Name;
  std::function<TManifold&()> Manifold;
  std::function<std::vector<TCNCurve*>()> Curves;
  TCNFormTopology* Topology = nullptr;
};

// The three hulls, built one at a time for the body.
void ForEachHull(const std::function<void(const CFTHullCase&, CFTConsoleLines&)>& ABody) {
  {
    CFTFormCurvesHull Hull;
    ABody({"form curves", [&]() -> TManifold& { return Hull.Manifold(); }, [&] { return Hull.AllCurves(); },
           Hull.Topology.get()},
          Hull);
  }
  {
    CFTFormCurvesHull Hull(false);
    ABody({"form curves without middle body", [&]() -> TManifold& { return Hull.Manifold(); },
           [&] { return Hull.AllCurves(); }, Hull.Topology.get()},
          Hull);
  }
  {
    CFTBulbousShip Ship;
    TCNNodeList Nodes;
    for (TCNCurve* C : Ship.AllCurves()) Nodes.Add(C);
    TCNMonohullTopology Topology(&Nodes);
    ABody({"bulbous ship", [&]() -> TManifold& { return Ship.Manifold(); }, [&] { return Ship.AllCurves(); }, &Topology},
          Ship.Console);
  }
}

TEST(CFTHulls, TheTopologyIsBuiltAndReported) {
  ForEachHull([](const CFTHullCase& H, CFTConsoleLines& Console) {
    TCFTTransformation T;
    Console.Lines.clear();
    ASSERT_TRUE(T.Initialise(H.Manifold(), H.Topology)) << H.Name;
    EXPECT_EQ("Generating Transformation Topology...", Console.Lines.front()) << H.Name;
    EXPECT_NE("", CFTLineStartingWith(Console.Lines, "Transformation topology generation completed in ")) << H.Name;
    TCFTManifold& M = T.Manifold();
    ExpectManifoldConventions(M);
    // A point for every vertex, in vertex order; a region for every inner face with points.
    ASSERT_EQ(M.Vertices().Count(), T.Points().Count()) << H.Name;
    for (int I = 0; I < M.Vertices().Count(); ++I) EXPECT_EQ(M.Vertices().GetVertex(I), T.Points().GetPoint(I)->Vertex());
    int Transformable = 0;
    for (TFace* F : M.Faces()) Transformable += !F->Boundary() && static_cast<TCFTFace*>(F)->Points().Count() > 0;
    EXPECT_EQ(Transformable, T.Regions().Count()) << H.Name;
    for (int I = 0; I < T.Regions().Count(); ++I) {
      EXPECT_FALSE(T.Regions().GetRegion(I)->Face()->Boundary());
      EXPECT_NE(nullptr, T.Regions().GetRegion(I)->Face()->Patch()) << H.Name;
    }
    // Coarser than the hull's manifold: the non-topology curves' edges are gone.
    EXPECT_LT(M.Edges().Count(), H.Manifold().Edges().Count()) << H.Name;
    // Every curve point the hull's edges carry is held once by the topology.
    std::map<const TCNPoint*, int> Held;
    for (TVertex* V : M.Vertices())
      for (const auto& P : static_cast<TCFTVertex*>(V)->Points()) ++Held[P->Point()];
    for (TEdge* E : M.Edges())
      for (const auto& P : static_cast<TCFTEdge*>(E)->Points()) ++Held[P->Point()];
    for (TFace* F : M.Faces())
      for (const auto& P : static_cast<TCFTFace*>(F)->Points()) ++Held[P->Point()];
    for (const auto& [Point, Count] : Held) EXPECT_EQ(1, Count) << H.Name;
    // Neighbouring faces in one plane share one plane object.
    for (TEdge* E : M.Edges()) {
      auto* A = static_cast<TCFTFace*>(E->Fin1()->Face());
      auto* B = static_cast<TCFTFace*>(E->Fin2()->Face());
      if (A && B && A->Plane() && B->Plane() && PlanesEqual(A->Plane()->Plane(), B->Plane()->Plane(), 0.005)) {
        EXPECT_EQ(A->Plane(), B->Plane()) << H.Name;
      }
    }
    // The vertex-plane invariant.
    for (TCFTPlane* P : T.Planes())
      for (TVertex* V : P->Vertices()) EXPECT_TRUE(static_cast<TCFTVertex*>(V)->Planes().Contains(P)) << H.Name;
    EXPECT_NO_THROW(T.Planes().CheckForDuplicates());
  });
}

TEST(CFTHulls, SectionEdgesArePrunedAndTheirFacesHoldTheSectionPoints) {
  for (bool MiddleBody : {true, false}) {
    CFTFormCurvesHull Hull(MiddleBody);
    TCFTTransformation T;
    ASSERT_TRUE(T.Initialise(Hull.Manifold(), Hull.Topology.get()));
    for (TCNCurve* Section : {Hull.RunSection, Hull.EntranceSection}) {
      // No section edge is left between two inner faces.
      for (TEdge* E : T.Manifold().Edges()) {
        auto* CE = static_cast<TCFTEdge*>(E);
        if (CE->CNCurve() != Section) continue;
        EXPECT_TRUE(CE->TopologyEdge()) << Section->Name();
      }
      // The free point between the two lowest crossings lies inside a face now, and the face
      // counts the section among its inner curves.
      TCNPoint* Free = Section->GetPoint(1);
      TCFTFace* Holder = nullptr;
      for (TFace* F : T.Manifold().Faces())
        if (static_cast<TCFTFace*>(F)->Points().Contains(Free)) Holder = static_cast<TCFTFace*>(F);
      ASSERT_NE(nullptr, Holder) << Section->Name();
      EXPECT_TRUE(Holder->Curves().Contains(Section));
      EXPECT_FALSE(Holder->Boundary());
    }
  }
}

TEST(CFTHulls, AStepThatMovesNothingLeavesEveryPointBitIdentical) {
  ForEachHull([](const CFTHullCase& H, CFTConsoleLines&) {
    TCFTTransformation T;
    ASSERT_TRUE(T.Initialise(H.Manifold(), H.Topology));
    const std::vector<TMVector> Before = CFTCurvePoints(H.Curves());
    // Nothing asked for, then every point asked to move by nothing, then every region set to 0.
    T.Preview();
    for (int I = 0; I < T.Points().Count(); ++I) T.Points().GetPoint(I)->SetTransformation({0, 0, 0});
    T.Preview();
    T.Apply();
    const std::vector<TMVector> After = CFTCurvePoints(H.Curves());
    ASSERT_EQ(Before.size(), After.size());
    for (size_t I = 0; I < Before.size(); ++I) {
      EXPECT_EQ(Before[I].X, After[I].X) << H.Name << " point " << I;
      EXPECT_EQ(Before[I].Y, After[I].Y) << H.Name << " point " << I;
      EXPECT_EQ(Before[I].Z, After[I].Z) << H.Name << " point " << I;
    }
  });
}

// The deck's forward end (the highest point furthest forward) and its transformation point.
TCFTTransformationPoint* CFTForwardTop(TCFTTransformation& T) {
  TCFTTransformationPoint* Best = nullptr;
  for (int I = 0; I < T.Points().Count(); ++I) {
    TCFTTransformationPoint* P = T.Points().GetPoint(I);
    const TMVector& Q = P->OriginalPosition();
    if (!Best || Q.X + Q.Z > Best->OriginalPosition().X + Best->OriginalPosition().Z) Best = P;
  }
  return Best;
}

TEST(CFTHulls, MovedVerticesSpreadAlongTheirEdgesAndTheCurvesStillMeet) {
  ForEachHull([](const CFTHullCase& H, CFTConsoleLines&) {
    TCFTTransformation T;
    ASSERT_TRUE(T.Initialise(H.Manifold(), H.Topology));
    TCFTTransformationPoint* Top = CFTForwardTop(T);
    ASSERT_NE(nullptr, Top);
    // Each edge's geometry and its points' places before the step.
    struct EdgeRecord {
      std::unique_ptr<TCNBSpline> Geometry;
      std::vector<std::pair<TCFTPoint*, TMVector>> Points;
    };
    std::map<TCFTEdge*, EdgeRecord> Records;
    for (TEdge* E : T.Manifold().Edges()) {
      auto* CE = static_cast<TCFTEdge*>(E);
      EdgeRecord R{CE->Position().Copy(), {}};
      for (const auto& P : CE->Points()) R.Points.push_back({P.get(), P->Point()->Position()});
      Records[CE] = std::move(R);
    }
    const TMVector Move{1.5, 0, 0.5};
    Top->SetTransformation(Move);
    T.Preview();
    TCFTVertex* V = Top->Vertex();
    EXPECT_DOUBLE_EQ(Move.X, V->Translation().X) << H.Name;
    // The vertex's own movable points went exactly where it went.
    for (const auto& P : V->Points())
      if (P->CanTranslate() && &P->Point()->ClassType() == &TCNPoint::ClassInfo) {
        EXPECT_NEAR(P->Position().X + Move.X, P->Point()->Position().X, 1e-9) << H.Name;
        EXPECT_NEAR(P->Position().Z + Move.Z, P->Point()->Position().Z, 1e-9) << H.Name;
      }
    // Plain points inside edges of free curves blend between their ends' translations,
    // h = 2s^3 - 3s^2 + 1 of their parameter share on the edge's old geometry.
    int Blended = 0;
    for (auto& [E, R] : Records) {
      if (E->CNCurve() && E->CNCurve()->Constraints().IsPlane()) continue;
      const TMVector T1 = E->Vertex1()->Translation(), T2 = E->Vertex2()->Translation();
      TBSpline& B = R.Geometry->BSpline();
      B.CalcKnot();
      for (auto& [P, Old] : R.Points) {
        if (!P->CanTranslate() || &P->Point()->ClassType() != &TCNPoint::ClassInfo) continue;
        double t = 0;
        BSplineClosestPoint(B, Old, t);
        const double s = (t - B.MinT()) / (B.MaxT() - B.MinT());
        const double h = 2 * s * s * s - 3 * s * s + 1;
        const TMVector Now = P->Point()->Position();
        EXPECT_NEAR(Old.X + h * T1.X + (1 - h) * T2.X, Now.X, 1e-6) << H.Name;
        EXPECT_NEAR(Old.Y + h * T1.Y + (1 - h) * T2.Y, Now.Y, 1e-6) << H.Name;
        EXPECT_NEAR(Old.Z + h * T1.Z + (1 - h) * T2.Z, Now.Z, 1e-6) << H.Name;
        ++Blended;
      }
    }
    // The curves of each vertex still meet there: the ends of their new pieces lie as close
    // together as the ends of the old ones did (on the ship, curves tied to control points of
    // the stem meet it only nearly).
    auto Spread = [](const std::vector<TMVector>& AEnds) {
      double Result = 0;
      for (size_t I = 1; I < AEnds.size(); ++I) Result = std::max(Result, CFTDistance(AEnds[0], AEnds[I]));
      return Result;
    };
    auto NearEnd = [](TCNBSpline& APiece, const TMVector& ATarget) {
      const TMVector A = APiece.First(), Z = APiece.Last();
      return CFTDistance(A, ATarget) < CFTDistance(Z, ATarget) ? A : Z;
    };
    int Checked = 0;
    for (TVertex* W : T.Manifold().Vertices()) {
      auto* CW = static_cast<TCFTVertex*>(W);
      const TMVector Target{CW->Position().X + CW->Translation().X, CW->Position().Y + CW->Translation().Y,
                            CW->Position().Z + CW->Translation().Z};
      std::vector<TMVector> Old, New;
      for (TEdge* E : CW->Edges()) {
        auto* CE = static_cast<TCFTEdge*>(E);
        TCNBSpline* Piece = CE->TransformedPosition();
        if (!Piece || Piece->Count() < 2 || Records[CE].Geometry->Count() < 2) continue;
        New.push_back(NearEnd(*Piece, Target));
        Old.push_back(NearEnd(*Records[CE].Geometry, CW->Position()));
      }
      EXPECT_LE(Spread(New), Spread(Old) + 1e-3) << H.Name << " at vertex " << W->Index();
      Checked += New.size() > 1;
    }
    EXPECT_GT(Checked, 0) << H.Name;
    (void)Blended;
  });
}

TEST(CFTHulls, ARegionMagnitudeAloneMovesOnlyFacePoints) {
  for (bool MiddleBody : {true, false}) {
    CFTFormCurvesHull Hull(MiddleBody);
    TCFTTransformation T;
    ASSERT_TRUE(T.Initialise(Hull.Manifold(), Hull.Topology.get()));
    ASSERT_GT(T.Regions().Count(), 0);
    TCFTTransformationRegion* Region = T.Regions().GetRegion(0);
    // The current magnitude changes nothing.
    Region->SetTransformation(0);
    EXPECT_FALSE(Region->Transformed());
    EXPECT_FALSE(T.Regions().HasTransformation());
    std::map<const TCNPoint*, TMVector> Before;
    for (TCNCurve* C : Hull.AllCurves())
      for (int I = 0; I < C->Count(); ++I) Before[C->GetPoint(I)] = C->GetPoint(I)->Position();
    Region->SetTransformation(0.8);
    T.Preview();
    int Moved = 0;
    for (const auto& P : Region->Face()->Points()) {
      if (!P->CanTranslate()) continue;
      const double D = CFTDistance(Before[P->Point()], P->Point()->Position());
      Moved += D > 1e-3;
    }
    EXPECT_GT(Moved, 0);
    // Every point that is not one of the region's own stays where it was.
    for (const auto& [Point, Was] : Before) {
      if (Region->Face()->Points().Contains(Point)) continue;
      EXPECT_EQ(Was.X, Point->Position().X);
      EXPECT_EQ(Was.Y, Point->Position().Y);
      EXPECT_EQ(Was.Z, Point->Position().Z);
    }
    T.Accept();
    EXPECT_EQ(0, Region->Transformation());
    EXPECT_FALSE(Region->Transformed());
  }
}

} // namespace
