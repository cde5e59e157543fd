/*
 * Moves lists of curves by a matrix or a function and checks where their points end up, through
 * both the reusable TCNIterativeTransformation and the one-shot routines. The reusable object
 * records positions when it is built and starts from them on each call, so edits made to a curve
 * in between decide what is still written. While it lives it is registered with its curve as a
 * descendant. Beads make the order of moves matter, because their place is derived from the host
 * curve.
 */
#include <gtest/gtest.h>

#include <vector>

#include "crossnet/entities/CNTransformation.h"
#include "crossnet/network/CrossnetCurveFixture.h"
#include "crossnet/network/CrossnetReferencePoints.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

void CNTransformExpectNear(const TMVector& AExpected, const TMVector& AActual, double ATolerance = 1e-6) {
  EXPECT_NEAR(AExpected.X, AActual.X, ATolerance);
  EXPECT_NEAR(AExpected.Y, AActual.Y, ATolerance);
  EXPECT_NEAR(AExpected.Z, AActual.Z, ATolerance);
}

TMVector CNTransformScaled(const TMVector& V, double S) { return {V.X * S, V.Y * S, V.Z * S}; }

std::vector<TMVector> CNTransformPositions(TCNCurve& ACurve) {
  std::vector<TMVector> Result;
  for (int I = 0; I < ACurve.Count(); ++I) Result.push_back(ACurve.GetPoint(I)->Position());
  return Result;
}

// A bent host and a curve whose first point is a bead on it, updated once.
struct CNTransformNetwork {
  CrossnetFakeManager Manager;
  TCNCurve* Host = nullptr;
  TCNCurve* Hanging = nullptr;

  CNTransformNetwork() {
    Host = CrossnetAddCurve(Manager, "Host", {{0, 0, 0}, {5, 3, 0}, {10, 0, 0}});
    Hanging = Manager.Add<TCNCurve>("Hanging");
    auto Bead = std::make_unique<TCNBead>(Hanging);
    // The bead is tied to its host by the curve name inside this text, so renaming the host above
    // means changing the string too.
    Bead->SetAsString("Bead at Address 0:0.300000 on Curve Host");
    Hanging->Add(std::move(Bead));
    Hanging->Add(3, 6, 2);
    Hanging->Update();
  }
};

TEST(CNTransformationTest, RepeatedTransformsStartFromTheRecordedPositions) {
  CrossnetFakeManager Manager;
  TCNCurve* A = CrossnetAddCurve(Manager, "A", {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}});
  A->Update();
  const std::vector<TMVector> Recorded = CNTransformPositions(*A);
  TCNNodeList Nodes{A};
  TCNIterativeTransformation Transformation(Nodes);
  ASSERT_EQ(1, Transformation.Count());
  EXPECT_EQ(3, Transformation.GetCurve(0)->Count());
  EXPECT_EQ(nullptr, Transformation.GetCurve(1));
  Transformation.Transform(ScaleMatrix(2));
  // The factors do not build up: (1, 2, 3) ends at (3, 6, 9), where chained scaling would give (6,
  // 12, 18).
  Transformation.Transform(ScaleMatrix(3));
  for (size_t I = 0; I < Recorded.size(); ++I)
    CNTransformExpectNear(CNTransformScaled(Recorded[I], 3), A->GetPoint(static_cast<int>(I))->Position());
  EXPECT_TRUE(A->Updated());
  Transformation.Transform([](const TMVector& P) { return TMVector{P.X, P.Y, -P.Z}; });
  CNTransformExpectNear({7, 8, -10}, A->GetPoint(2)->Position());
}

TEST(CNTransformationTest, AHostMovesBeforeTheCurvesHangingOnItWhateverTheListOrder) {
  // Scaling keeps a bead at its address only when the host has moved first: the bead's new place
  // is then the scaled old one.
  for (bool Iterative : {false, true}) {
    CNTransformNetwork Net;
    const TMVector Bead = Net.Hanging->GetPoint(0)->Position();
    const TMVector Free = Net.Hanging->GetPoint(1)->Position();
    // The hanging curve comes first here, so keeping the list order would move the bead before its
    // host. The iterative object must therefore return the host as entry 0.
    TCNNodeList Nodes{Net.Hanging, Net.Host};
    if (Iterative) {
      TCNIterativeTransformation Transformation(Nodes);
      EXPECT_EQ(Net.Host, Transformation.GetCurve(0)->Curve());
      Transformation.Transform(ScaleMatrix(2));
    } else {
      TransformNodesByMatrix(Nodes, ScaleMatrix(2));
    }
    // The bead is compared at 1e-4, the free point at the default 1e-6: (3, 6, 2) must land on (6,
    // 12, 4).
    CNTransformExpectNear(CNTransformScaled(Bead, 2), Net.Hanging->GetPoint(0)->Position(), 1e-4);
    CNTransformExpectNear(CNTransformScaled(Free, 2), Net.Hanging->GetPoint(1)->Position());
    CNTransformExpectNear({20, 0, 0}, Net.Host->GetPoint(2)->Position());
  }
}

TEST(CNTransformationTest, OneShotRoutinesAndNodesThatAreNoCurves) {
  CrossnetFakeManager Manager;
  auto* Other = Manager.Add<CrossnetTestNode>("Other");
  TCNNodeList OnlyOther{Other};
  TransformNodesByMatrix(OnlyOther, ScaleMatrix(2));
  TCNIterativeTransformation Empty(OnlyOther);
  EXPECT_EQ(0, Empty.Count());
  Empty.Transform(ScaleMatrix(2));

  // The identity leaves every point but brings every curve up to date.
  TCNCurve* A = CrossnetAddCurve(Manager, "A", {{0, 0, 0}, {5, 1, 0}});
  // Without this the check after the identity would prove nothing, as the curve might have been up
  // to date already.
  ASSERT_FALSE(A->Updated());
  TCNNodeList Nodes{Other, A};
  TransformNodesByMatrix(Nodes, IdentityMatrix);
  EXPECT_TRUE(A->Updated());
  CNTransformExpectNear({5, 1, 0}, A->GetPoint(1)->Position());
  TransformNodesByFunction(Nodes, [](const TMVector& P) { return TMVector{P.X + 1, P.Y, P.Z}; });
  CNTransformExpectNear({6, 1, 0}, A->GetPoint(1)->Position());
  // An empty function is accepted and leaves the points as they were.
  TransformNodesByFunction(Nodes, {});
  CNTransformExpectNear({6, 1, 0}, A->GetPoint(1)->Position());
}

TEST(CNTransformationTest, OnlyPointsTheirCurvesStillHoldAreWritten) {
  CrossnetFakeManager Manager;
  TCNCurve* A = CrossnetAddCurve(Manager, "A", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  TCNCurve* B = CrossnetAddCurve(Manager, "B", {{0, 5, 0}, {1, 5, 0}});
  TCNNodeList Nodes{A, B};
  TCNIterativeTransformation Transformation(Nodes);

  // A point deleted after recording is not written; one added after recording is not moved.
  A->Delete(1);
  A->Add(9, 9, 9);
  Transformation.Transform(TranslationMatrix(0, 0, 1));
  // One deletion and one addition bring the count back to 4, but (2, 0, 0) now sits at index 1.
  // Expecting (2, 0, 1) there shows that a recorded position follows its point and not its index.
  ASSERT_EQ(4, A->Count());
  CNTransformExpectNear({0, 0, 1}, A->GetPoint(0)->Position());
  CNTransformExpectNear({2, 0, 1}, A->GetPoint(1)->Position());
  CNTransformExpectNear({9, 9, 9}, A->GetPoint(3)->Position());

  // A curve destroyed after recording is skipped; the others still move.
  Manager.DeleteNode(A);
  EXPECT_EQ(nullptr, Transformation.GetCurve(0)->Curve());
  Transformation.Transform(TranslationMatrix(0, 0, 2));
  // B was already moved by 1, yet its Z is 2 and not 3, because the recorded Z of 0 is the
  // starting point again.
  CNTransformExpectNear({1, 5, 2}, B->GetPoint(1)->Position());
}

TEST(CNTransformationTest, ATransformationThatEndsFirstLeavesTheCurvesAlone) {
  CrossnetFakeManager Manager;
  TCNCurve* A = CrossnetAddCurve(Manager, "A", {{0, 0, 0}, {1, 0, 0}});
  {
    TCNNodeList Nodes{A};
    TCNIterativeTransformation Transformation(Nodes);
    EXPECT_EQ(1, A->Descendants().Count());
  }
  // The destructor has to leave the curve's descendants; otherwise the curve edited below would
  // still be tied to a destroyed object.
  EXPECT_EQ(0, A->Descendants().Count());
  A->Update();
  A->GetPoint(1)->SetPosition({2, 0, 0});
  EXPECT_FALSE(A->Updated());
}

} // namespace
