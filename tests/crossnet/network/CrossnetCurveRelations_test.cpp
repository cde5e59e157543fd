#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurveFixture.h"
#include "crossnet/network/CrossnetCurveRelations.h"
#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "foundation/TestSupport.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddCurve;
using hulvane::testing::CrossnetFakeManager;

TCNPointIndexReference* RelAddVertexRef(TCNCurve& ACurve, int AIndex, TCNCurve& AHost, int AVertex) {
  auto Vertex = std::make_unique<TCNPointIndexReference>(&ACurve);
  Vertex->SetReferencedCurve(&AHost);
  Vertex->SetPointIndex(AVertex);
  Vertex->SetPosition(AHost.GetPoint(AVertex)->Position());
  auto* Raw = static_cast<TCNPointIndexReference*>(ACurve.Insert(AIndex, std::move(Vertex)));
  ACurve.Delete(AIndex + 1);
  return Raw;
}

double RelDeg(double A) { return A * Pi / 180; }

std::vector<TCNNode*> RelMembers(TCNCurves& ACurves) {
  std::vector<TCNNode*> List;
  for (int I = 0; I < ACurves.Count(); ++I) List.push_back(ACurves.GetNode(I));
  return List;
}

// A's vertex 1 is followed by B's point 0, which C's point 1 follows in turn; D and E both follow
// A's vertex 2 without depending on each other; F stands alone.
struct RelNetwork {
  CrossnetFakeManager Manager;
  TCNCurve *A, *B, *C, *D, *E, *F;
  RelNetwork() {
    A = CrossnetAddCurve(Manager, "A", {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}});
    B = CrossnetAddCurve(Manager, "B", {{9, 9, 9}, {1, 2, 0}});
    RelAddVertexRef(*B, 0, *A, 1);
    C = CrossnetAddCurve(Manager, "C", {{1, 0, 5}, {9, 9, 9}});
    RelAddVertexRef(*C, 1, *B, 0);
    D = CrossnetAddCurve(Manager, "D", {{9, 9, 9}, {2, 3, 1}});
    RelAddVertexRef(*D, 0, *A, 2);
    E = CrossnetAddCurve(Manager, "E", {{2, -3, 1}, {9, 9, 9}});
    RelAddVertexRef(*E, 1, *A, 2);
    F = CrossnetAddCurve(Manager, "F", {{5, 5, 5}, {6, 5, 5}});
  }
};

// A vertex reference that names itself (as a damaged file can have it) answers its tangent
// questions at once, as a point without a chain, instead of asking itself for ever.
TEST(CrossnetCurveRelationsTest, AVertexReferenceNamingItselfAnswersAtOnce) {
  CrossnetFakeManager Manager;
  TCNCurve* C = CrossnetAddCurve(Manager, "C", {{5, 0, 0}, {1, 1, 0}});
  RelAddVertexRef(*C, 0, *C, 0);
  auto* Self = dynamic_cast<TCNPointIndexReference*>(C->GetPoint(0));
  ASSERT_NE(nullptr, Self);
  EXPECT_FALSE(Self->HasRibbonTangent());
  EXPECT_EQ(rtcNone, Self->RibbonTangentType());
  EXPECT_FALSE(Self->CrossingRibbonTangent().ReferencePointKnuckled);
}

TEST(CrossnetCurveRelationsTest, CurvesMeetingAtAPointAndPassingThroughIt) {
  RelNetwork N;
  TCNCurves Curves;
  CollectCurvesAtPoint(N.A->GetPoint(1), Curves);
  EXPECT_EQ((std::vector<TCNNode*>{N.A, N.B, N.C}), RelMembers(Curves));
  // From the end of the chain: two steps up to A's vertex, then the same curves.
  CollectCurvesAtPoint(N.C->GetPoint(1), Curves);
  EXPECT_EQ((std::vector<TCNNode*>{N.A, N.B, N.C}), RelMembers(Curves));
  CollectCurvesAtPoint(N.F->GetPoint(0), Curves);
  EXPECT_EQ((std::vector<TCNNode*>{N.F}), RelMembers(Curves));

  EXPECT_TRUE(CurvePassesThroughPoint(N.A, N.A->GetPoint(0)));
  EXPECT_TRUE(CurvePassesThroughPoint(N.A, N.B->GetPoint(0)));
  EXPECT_TRUE(CurvePassesThroughPoint(N.A, N.C->GetPoint(1)));
  EXPECT_TRUE(CurvePassesThroughPoint(N.C, N.A->GetPoint(1)));
  EXPECT_FALSE(CurvePassesThroughPoint(N.C, N.A->GetPoint(2)));
  EXPECT_FALSE(CurvePassesThroughPoint(N.F, N.A->GetPoint(1)));
}

TEST(CrossnetCurveRelationsTest, ConnectedCurves) {
  RelNetwork N;
  struct Case {
    TCNCurve* First;
    TCNCurve* Second;
    bool Connected;
  };
  const std::vector<Case> Cases = {
      {N.A, N.B, true},  {N.B, N.A, true},  {N.A, N.C, true}, {N.C, N.B, true},
      {N.D, N.E, true},  {N.B, N.D, false}, {N.A, N.F, false}, {N.F, N.F, false},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(C.Connected, CurvesAreConnected(C.First, C.Second)) << C.First->Name() << " " << C.Second->Name();
}

TEST(CrossnetCurveRelationsTest, StraightCurvesAndTheirTangents) {
  TCNCurve Curve;
  Curve.Add(0, 0, 0);
  Curve.Add(10, 0, 0);
  TMVectorLine Line;
  ASSERT_TRUE(StraightCurveLine(&Curve, Line));
  ExpectVector({1, 0, 0}, Line.Direction, 1e-15);
  // A defined end tangent 1 degree off the chord bends it.
  Curve.Last()->LastTangent().SetVector({-std::cos(RelDeg(1)), std::sin(RelDeg(1)), 0});
  Curve.Last()->LastTangent().SetState(tsDirection);
  EXPECT_FALSE(IsStraightCurve(&Curve));
  Curve.Last()->LastTangent().SetVector({-2, 0, 0});
  EXPECT_TRUE(IsStraightCurve(&Curve));
  // A free tangent does not count, whatever its direction.
  Curve.Last()->LastTangent().SetVector({0, 1, 0});
  Curve.Last()->LastTangent().SetState(tsFree);
  EXPECT_TRUE(IsStraightCurve(&Curve));
  Curve.Insert(1, 5, 0.0002, 0);
  EXPECT_FALSE(IsStraightCurve(&Curve));
  Curve.GetPoint(1)->SetPosition({5, 0.00009, 0});
  EXPECT_TRUE(IsStraightCurve(&Curve));
  TCNCurve Single;
  Single.Add(1, 1, 1);
  EXPECT_FALSE(IsStraightCurve(&Single));
}

TEST(CrossnetCurveRelationsTest, CurvePlanes) {
  CrossnetFakeManager Manager;
  TMPlane Plane;
  TCNCurve* Straight = CrossnetAddCurve(Manager, "S", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  EXPECT_FALSE(GetCurvePlane(Straight, Plane));
  TCNPlaneConstraint::AddConstraint(*Straight);
  Straight->Constraints().Plane()->SetPlaneType(ptY);
  ASSERT_TRUE(GetCurvePlane(Straight, Plane));
  ExpectVector({0, 1, 0}, {std::fabs(Plane.Normal.X), std::fabs(Plane.Normal.Y), std::fabs(Plane.Normal.Z)}, 1e-12);

  // The fitted plane of a square with one corner lifted by h passes h / 4 from every corner: a lift
  // of 0.024 leaves each corner 0.006 out of the fitted plane, one of 0.016 leaves 0.004.
  TCNCurve* Four = CrossnetAddCurve(Manager, "P", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.024}});
  EXPECT_FALSE(GetCurvePlane(Four, Plane));
  EXPECT_NEAR(0.006, std::fabs(DistanceFromPointToPlane(Plane, Four->Last()->Position())), 1e-5);
  Four->Last()->SetPosition({0, 1, 0.016});
  ASSERT_TRUE(GetCurvePlane(Four, Plane));
  EXPECT_NEAR(1, std::fabs(Plane.Normal.Z), 1e-3);

  // Two points: the defined tangents decide.
  TCNCurve* Two = CrossnetAddCurve(Manager, "T", {{0, 0, 0}, {1, 0, 0}});
  EXPECT_FALSE(GetCurvePlane(Two, Plane));
  Two->First()->NextTangent().SetVector({1, 1, 0});
  Two->First()->NextTangent().SetState(tsVector);
  ASSERT_TRUE(GetCurvePlane(Two, Plane));
  EXPECT_NEAR(1, std::fabs(Plane.Normal.Z), 1e-12);
  Two->Last()->LastTangent().SetVector({-1, 0, 1});
  Two->Last()->LastTangent().SetState(tsDirection);
  EXPECT_FALSE(GetCurvePlane(Two, Plane));
  Two->Last()->LastTangent().SetVector({-1, -3, 0});
  EXPECT_TRUE(GetCurvePlane(Two, Plane));
}

TEST(CrossnetCurveRelationsTest, AStraightCurvePlaneAvoidsTheAttachedCurves) {
  CrossnetFakeManager Manager;
  TCNCurve* Host = CrossnetAddCurve(Manager, "H", {{-5, 0, 0}, {5, 0, 0}});
  Host->Update();
  TCNCurve* Vertical = CrossnetAddCurve(Manager, "V", {{0, 0, 0}, {0, 0, 10}});
  TMPlane Plane;
  // Nothing attached: no direction to avoid, no plane.
  EXPECT_FALSE(GetStraightCurvePlane(Vertical, Plane));
  auto Bead = std::make_unique<TCNBead>(Vertical);
  Bead->SetReferencedCurve(Host);
  Bead->SetPosition({0, 0, 0});
  Vertical->Insert(0, std::move(Bead));
  Vertical->Delete(1);
  ASSERT_TRUE(GetStraightCurvePlane(Vertical, Plane));
  // X is taken by the host, so the plane holds Y (and the curve): its normal is X.
  ExpectVector({1, 0, 0}, Plane.Normal, 1e-9);
  EXPECT_NEAR(0, Plane.Offset, 1e-12);
}

TEST(CrossnetCurveRelationsTest, AngleExclusions) {
  TAngleExclusions Wrapping(RelDeg(10), ar180);
  Wrapping.Add(RelDeg(175));
  ASSERT_EQ(1, Wrapping.Count());
  EXPECT_NEAR(RelDeg(165), Wrapping.GetExclusion(0).MinAngle, 1e-12);
  EXPECT_NEAR(RelDeg(5), Wrapping.GetExclusion(0).MaxAngle, 1e-12);
  EXPECT_TRUE(Wrapping.Contains(RelDeg(170)));
  EXPECT_TRUE(Wrapping.Contains(RelDeg(3)));
  EXPECT_FALSE(Wrapping.Contains(RelDeg(90)));
  EXPECT_TRUE(Wrapping.ContainsWithTolerance(RelDeg(14)));
  EXPECT_FALSE(Wrapping.ContainsWithTolerance(RelDeg(16)));

  TAngleExclusions Merging(RelDeg(10), ar360);
  Merging.Add(0);
  Merging.Add(RelDeg(15));
  ASSERT_EQ(1, Merging.Count());
  EXPECT_NEAR(RelDeg(-10), Merging.GetExclusion(0).MinAngle, 1e-12);
  EXPECT_NEAR(RelDeg(25), Merging.GetExclusion(0).MaxAngle, 1e-12);
  Merging.Add(RelDeg(7));
  ASSERT_EQ(1, Merging.Count());
  EXPECT_NEAR(RelDeg(-10), Merging.GetExclusion(0).MinAngle, 1e-12);
  EXPECT_NEAR(RelDeg(25), Merging.GetExclusion(0).MaxAngle, 1e-12);
  // A separate one sorts by position; a bridging one merges all three.
  Merging.Add(RelDeg(-90));
  ASSERT_EQ(2, Merging.Count());
  EXPECT_NEAR(RelDeg(-100), Merging.GetExclusion(0).MinAngle, 1e-12);
  Merging.Add(RelDeg(-45));
  Merging.Add(RelDeg(-60));
  ASSERT_EQ(3, Merging.Count());
  EXPECT_NEAR(RelDeg(-70), Merging.GetExclusion(1).MinAngle, 1e-12);
  EXPECT_NEAR(RelDeg(-35), Merging.GetExclusion(1).MaxAngle, 1e-12);
  Merging.Add(RelDeg(-75));
  ASSERT_EQ(2, Merging.Count());
  EXPECT_NEAR(RelDeg(-100), Merging.GetExclusion(0).MinAngle, 1e-12);
  EXPECT_NEAR(RelDeg(-35), Merging.GetExclusion(0).MaxAngle, 1e-12);

  TAngleExclusions Gap(RelDeg(10), ar180);
  EXPECT_EQ(0, Gap.OptimalAngle());
  Gap.Add(RelDeg(90));
  EXPECT_NEAR(Pi, Gap.OptimalAngle(), 1e-12);
  ExpectMessage("List index out of bounds (1)", [&] { Gap.GetExclusion(1); });
  // Angles that are not numbers neither hang nor count.
  Gap.Add(NaN);
  EXPECT_FALSE(Gap.Contains(NaN));
  (void)Gap.OptimalAngle();
}

} // namespace
