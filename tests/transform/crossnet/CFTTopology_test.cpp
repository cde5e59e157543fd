/*
 * Checks how a transformation topology moves its vertices, edges and faces, first on tiny
 * hand-built manifolds and then on generated hulls. A vertex holds one pending translation; an
 * edge turns the translations of its two ends into one for each of its points, so both vertices
 * are translated before TransformEdge runs. Those point translations stay pending until
 * ApplyTransformation carries them over to the network points. The last test compares the edge
 * types set by Initialise with a second, independent derivation from the curve segments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetSegments.h"
#include "crossnet/network/ManifoldFixture.h"
#include "foundation/Exception.h"
#include "foundation/ZtMaths.h"
#include "kernel/BSpline.h"
#include "transform/crossnet/CFTTopology.h"
#include "transform/crossnet/CFTTransformation.h"
#include "transform/crossnet/CrossnetTransformFixtures.h"

namespace {
using namespace hulvane;
using namespace hulvane::testing;

// A point that refuses every move, as a network point whose constraint rejects a position does.
class CFTRefusingPoint : public TCNPoint {
public:
  using TCNPoint::TCNPoint;
  // Throws whatever the position, so the point keeps the coordinates it was constructed with.
  void SetPosition(const TMVector&) override { throw Exception("The point cannot move there"); }
};

// One edge from (0,0,0) to (2,0,0) whose geometry is the straight line between its vertices,
// with points of a network curve along it.
struct CFTOneEdge {
  CFTConsoleLines Console;
  TCFTManifold M;
  TCFTVertex* V1;
  TCFTVertex* V2;
  TCFTEdge* E;
  TCNCurve Curve;
  CFTOneEdge() {
    V1 = static_cast<TCFTVertex*>(M.AddVertex(0, 0, 0));
    V2 = static_cast<TCFTVertex*>(M.AddVertex(2, 0, 0));
    E = static_cast<TCFTEdge*>(M.AddEdge(V1, V2));
    // Order 2 with two control points gives a linear curve, so the parameter grows evenly with X
    // and the expected shares can be worked out by hand.
    E->Position().BSpline().SetOrder(2);
    E->Position().Add(TMVector{0, 0, 0});
    E->Position().Add(TMVector{2, 0, 0});
    Curve.SetName("Line");
    E->SetCNCurve(&Curve);
  }
  // Puts a network point on the curve and the edge, then returns the edge's last point, which
  // relies on the edge appending what it is given.
  TCFTPoint* PointAt(const TMVector& APosition) {
    TCNPoint* P = Curve.Add(APosition);
    E->Add(P, NullBeadAddress);
    return E->Points().GetPoint(E->Points().Count() - 1);
  }
};

TEST(CFTVertex, ASecondTranslationBeforeAnUndoIsRefused) {
  CFTOneEdge S;
  S.V1->Translate({1, 0, 0});
  try {
    S.V1->Translate({2, 0, 0});
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ("TCFTVertex.Translate - Reentrant transformation encounted", E.Message());
  }
  // The refused call must leave the first translation in place, not overwrite it or add to it.
  EXPECT_DOUBLE_EQ(1, S.V1->Translation().X);
  S.V1->UndoTransformation();
  EXPECT_NO_THROW(S.V1->Translate({2, 0, 0}));
}

TEST(CFTEdge, InnerPointsBlendFromTheStartTranslationToTheEnd) {
  const TMVector T1{0, 0, 1}, T2{0, 2, -1};
  struct Case {
    double X;
    double S;
  };
  // On the straight edge the parameter share is X / 2.
  const Case Cases[] = {{0, 0}, {0.5, 0.25}, {1, 0.5}, {1.5, 0.75}, {2, 1}};
  CFTOneEdge S;
  std::vector<TCFTPoint*> Points;
  // The points lie 0.1 beside the edge in Y; this offset must not alter their parameter share.
  for (const Case& C : Cases) Points.push_back(S.PointAt({C.X, 0.1, 0}));
  S.V1->Translate(T1);
  S.V2->Translate(T2);
  S.E->TransformEdge();
  for (size_t I = 0; I < Points.size(); ++I) {
    const double s = Cases[I].S;
    // Cubic weight of the start translation, falling from 1 to 0. For X = 0.5, s = 0.25 and h =
    // 0.03125 - 0.1875 + 1 = 0.84375, so Y moves by 0.15625 * 2 = 0.3125 and Z by 0.84375 -
    // 0.15625 = 0.6875.
    const double h = 2 * s * s * s - 3 * s * s + 1;
    const TMVector T = Points[I]->Translation();
    EXPECT_NEAR(h * T1.Y + (1 - h) * T2.Y, T.Y, 1e-9) << "at X = " << Cases[I].X;
    EXPECT_NEAR(h * T1.Z + (1 - h) * T2.Z, T.Z, 1e-9) << "at X = " << Cases[I].X;
  }
  // At the start vertex the start's translation in full, at the end the end's.
  EXPECT_NEAR(T1.Z, Points.front()->Translation().Z, 1e-12);
  EXPECT_NEAR(T2.Z, Points.back()->Translation().Z, 1e-12);
}

TEST(CFTEdge, AnEdgeWithoutParameterRangeBlendsFromItsStart) {
  CFTOneEdge S;
  // Both knots of the range coincide: the geometry has no parameter range.
  TBSpline& B = S.E->Position().BSpline();
  B.SetKnotType(ktNonUniform);
  B.SetKnots({0, 0, 0, 0});
  ASSERT_EQ(B.MinT(), B.MaxT());
  TCFTPoint* P = S.PointAt({1, 0, 0});
  S.V1->Translate({0, 0, 1});
  S.V2->Translate({0, 0, 3});
  S.E->TransformEdge();
  const TMVector T = P->Translation();
  EXPECT_TRUE(std::isfinite(T.X) && std::isfinite(T.Y) && std::isfinite(T.Z));
  // The point lies halfway along, yet it takes the start's 1, neither the mean 2 nor the end's 3:
  // without a range the share counts as 0.
  EXPECT_DOUBLE_EQ(1, T.Z);
}

TEST(CFTEdge, APointThatCannotMoveIsReportedAndTheOthersStillMove) {
  CFTOneEdge S;
  TCFTPoint* Before = S.PointAt({0.5, 0, 0});
  auto Refusing = std::make_unique<CFTRefusingPoint>(1.0, 0.0, 0.0);
  // The curve takes over the point, so the raw pointer R is kept for the checks below. It is added
  // between the other two, so After moves only if the loop goes on past the exception.
  TCNPoint* R = S.Curve.Add(std::move(Refusing));
  S.E->Add(R, NullBeadAddress);
  TCFTPoint* After = S.PointAt({1.5, 0, 0});
  // Translations are assigned directly, so the test depends on neither the vertices nor the
  // blending.
  for (TCFTPoint* P : {Before, S.E->Points().GetPoint(1), After}) P->AssignTranslation({0, 0, 1});
  EXPECT_NO_THROW(S.E->ApplyTransformation());
  EXPECT_DOUBLE_EQ(1, Before->Point()->Position().Z);
  EXPECT_DOUBLE_EQ(0, R->Position().Z);
  EXPECT_DOUBLE_EQ(1, After->Point()->Position().Z);
  // The report joins the curve's name, "Line", to the exception's own message.
  EXPECT_EQ("TCFTEdge.ApplyTransformation - Line: The point cannot move there",
            CFTLineStartingWith(S.Console.Lines, "TCFTEdge.ApplyTransformation"));
}

TEST(CFTEdge, CrossingAPlaneIsFoundOnTheSampledGeometry) {
  // A parabola-like edge over X 0..2 whose Z runs 1 -> about 0 -> 1 (order 3).
  CFTOneEdge S;
  // The middle control point only pulls the curve down: if the curve starts and ends at the outer
  // points, its lowest Z is 0.25 * 1 + 0.5 * (-0.5) + 0.25 * 1 = 0.25.
  TCNBSpline& B = S.E->Position();
  B.Clear();
  B.BSpline().SetOrder(3);
  B.Add(TMVector{0, 0, 1});
  B.Add(TMVector{1, 0, -0.5});
  B.Add(TMVector{2, 0, 1});
  struct Case {
    const char* Name;
    TMPlane Plane;
    bool Crosses;
  };
  // Each plane is a normal and an offset. For "cut twice" both ends have Z = 1, on the same side
  // of Z = 0.5, so comparing the ends alone would miss the crossing; samples between them are
  // needed.
  const Case Cases[] = {
      {"across the middle", {{1, 0, 0}, 1}, true},
      {"beyond the box", {{1, 0, 0}, 3}, false},
      {"below the curve", {{0, 0, 1}, -1}, false},
      {"cut twice", {{0, 0, 1}, 0.5}, true},
      // Through the end point only: the last sample lies on the plane, which is no crossing.
      {"through the end", {{1, 0, 0}, 2}, false},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.Crosses, S.E->IntersectsPlane(C.Plane)) << C.Name;
}

TEST(CFTFace, FacesWithoutPointsOrOnTheBoundaryHaveNoPatch) {
  TCFTManifold M;
  TManifoldPolygon P = AddManifoldPolygonWithBoundary(M, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  auto* Inner = static_cast<TCFTFace*>(P.Face);
  auto* Outside = static_cast<TCFTFace*>(P.Outside);
  EXPECT_FALSE(Inner->Transformable());
  EXPECT_EQ(nullptr, Inner->BuildPatch());
  TCNCurve C;
  // With a point of its own, this face can be refused only for being the boundary, whereas Inner
  // is refused for having no points.
  Outside->Points().Add(std::make_unique<TCFTPoint>(C.Add(TMVector{0.2, 0.2, 0}), Outside));
  EXPECT_FALSE(Outside->Transformable());
  EXPECT_EQ(nullptr, Outside->BuildPatch());
  // With no patch and no magnitude, its points get no translation.
  Outside->TransformFace();
  EXPECT_DOUBLE_EQ(0, Outside->Points().GetPoint(0)->Translation().Z);
}

TEST(CFTSortedVertices, KeepsEachVertexOnceInOrderOfIdentity) {
  TManifold M;
  std::vector<TVertex*> V;
  for (int I = 0; I < 6; ++I) V.push_back(M.AddVertex(I, 0, 0));
  TSortedVertices Set;
  for (int I : {3, 1, 4, 1, 5, 0, 3}) Set.Add(V[size_t(I)]);
  EXPECT_EQ(5, Set.Count());
  // The order is that of the vertex addresses, which vary from run to run, so neighbours are
  // compared instead of a fixed sequence.
  for (int I = 1; I < Set.Count(); ++I) EXPECT_LT(Set.GetVertex(I - 1), Set.GetVertex(I));
  EXPECT_TRUE(Set.Has(V[4]));
  EXPECT_FALSE(Set.Has(V[2]));
}

// The edge type as its curve's segment says, worked out here from the control points.
TCFTEdgeType CFTExpectedEdgeType(TCFTEdge& E) {
  TCNCurve* C = E.CNCurve();
  if (!C) return etFreeform;
  // An edge may run against its curve, so the two bead addresses are put in curve order first.
  const bool Forward = BeadAddressLessOrEqual(E.Bead1(), E.Bead2());
  TCNBeadAddress Lo = Forward ? E.Bead1() : E.Bead2();
  TCNBeadAddress Hi = Forward ? E.Bead2() : E.Bead1();
  const int N = C->Segments().Count();
  int HiSegment = Hi.SegmentIndex >= N ? N - 1 : Hi.SegmentIndex;
  // An upper end lying on the start of a segment belongs to the one before. From inside segment 2
  // to the very start of segment 3, HiSegment becomes 2 and the edge still counts as lying in one
  // segment.
  if (Hi.SegmentIndex > Lo.SegmentIndex && Hi.SegmentIndex < N && Hi.T <= C->Segments().GetSegment(Hi.SegmentIndex)->MinT())
    HiSegment = Hi.SegmentIndex - 1;
  if (Lo.SegmentIndex != HiSegment) return etFreeform;
  TCNSegment* S = C->Segments().GetSegment(Lo.SegmentIndex);
  if (S->Count() != 2) return etFreeform;
  TCNBSpline& B = S->BSpline();
  if (B.Count() == 2) return etStraight;
  if (B.Count() > 4) return etFreeform;
  const TMVector A = B.First(), Z = B.Last();
  const TMVector D{Z.X - A.X, Z.Y - A.Y, Z.Z - A.Z};
  // Distance of P from the line through A and Z, found by removing the part of Q along D. With A
  // (0,0,0), Z (2,0,0) and P (1,0.5,0), t = 2 / 4 = 0.5 and the distance is 0.5.
  auto Off = [&](const TMVector& P) {
    const TMVector Q{P.X - A.X, P.Y - A.Y, P.Z - A.Z};
    const double L2 = D.X * D.X + D.Y * D.Y + D.Z * D.Z;
    const double t = (Q.X * D.X + Q.Y * D.Y + Q.Z * D.Z) / L2;
    const TMVector R{Q.X - t * D.X, Q.Y - t * D.Y, Q.Z - t * D.Z};
    return std::sqrt(R.X * R.X + R.Y * R.Y + R.Z * R.Z);
  };
  // Three or four control points remain here; with three, both calls test the same middle point.
  if (Off(B.GetPoint(1)) < 1e-4 && Off(B.GetPoint(B.Count() - 2)) < 1e-4) return etStraight;
  // A knuckle at either end makes the edge free-form, but only if the point belongs to this curve;
  // knuckles of other curves meeting at the vertex do not count.
  for (TCFTVertex* V : {E.Vertex1(), E.Vertex2()})
    for (const auto& P : V->Points())
      if (P->Point() && P->Curve() == C && P->Point()->State() == psKnuckle) return etFreeform;
  return etBlend;
}

TEST(CFTEdge, EdgeTypesFollowTheirSegmentsOnEveryHull) {
  int Straight = 0, Blend = 0;
  auto Check = [&](TManifold& AManifold, TCNFormTopology* ATopology, const char* AName) {
    TCFTTransformation T;
    // A failed assertion leaves only the lambda, so the other hull is still checked.
    ASSERT_TRUE(T.Initialise(AManifold, ATopology)) << AName;
    for (TEdge* Edge : T.Manifold().Edges()) {
      auto* E = static_cast<TCFTEdge*>(Edge);
      const TCFTEdgeType Expected = CFTExpectedEdgeType(*E);
      EXPECT_EQ(Expected, E->EdgeType()) << AName << " " << (E->CNCurve() ? E->CNCurve()->Name() : "");
      // The totals run over both hulls and show at the end that the comparison met both types.
      Straight += Expected == etStraight;
      Blend += Expected == etBlend;
    }
  };
  {
    CFTFormCurvesHull Hull;
    Check(Hull.Manifold(), Hull.Topology.get(), "form curves");
  }
  {
    CFTFormCurvesHull Hull(false);
    Check(Hull.Manifold(), Hull.Topology.get(), "form curves without middle body");
  }
  // The hulls hold both kinds besides free-form edges.
  EXPECT_GT(Straight, 0);
  EXPECT_GT(Blend, 0);
}

} // namespace
