/*
 * Checks how bead addresses are ordered, how the state of a point governs its two tangents, and
 * what a point list does with the elements it loses. The address and tangent tests work on bare
 * values and on points without a curve. Where a change has to reach the curve that holds the
 * point, a fake manager supplies the curve.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crossnet/network/CrossnetCurveFixture.h"
#include "crossnet/network/CrossnetPoints.h"
#include "foundation/TestSupport.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddRowCurve;
using hulvane::testing::CrossnetFakeManager;

TEST(CrossnetBeadAddressTest, OrderAndEquality) {
  struct Case {
    TCNBeadAddress A, B;
    bool Less, LessOrEqual, Same;
  };
  // The segment index decides first and T breaks ties: 1:0.9 comes before 2:0.1 although its T is
  // larger, while 2:0.6 comes after 2:0.5.
  const std::vector<Case> Cases = {
      {MakeBeadAddress(1, 0.9), MakeBeadAddress(2, 0.1), true, true, false},
      {MakeBeadAddress(2, 0.5), MakeBeadAddress(2, 0.5), false, true, true},
      {MakeBeadAddress(2, 0.6), MakeBeadAddress(2, 0.5), false, false, false},
      {MakeBeadAddress(3, 0.0), MakeBeadAddress(2, 0.9), false, false, false},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(C.Less, BeadAddressLess(C.A, C.B)) << C.A.SegmentIndex << ":" << C.A.T;
    EXPECT_EQ(C.LessOrEqual, BeadAddressLessOrEqual(C.A, C.B)) << C.A.SegmentIndex << ":" << C.A.T;
    EXPECT_EQ(C.Same, SameBeadAddress(C.A, C.B)) << C.A.SegmentIndex << ":" << C.A.T;
  }
  EXPECT_FALSE(IsValidBeadAddress(NullBeadAddress));
  // Address 0:0 is a real place on a curve, so a zero segment or a zero T must not be taken to
  // mean unset.
  EXPECT_TRUE(IsValidBeadAddress(MakeBeadAddress(0, 0)));
}

TEST(CrossnetTangentTest, SmoothPointsMirrorTheirHandlesKnucklesDoNot) {
  TCNPoint Smooth;
  Smooth.SetState(psTangent);
  Smooth.NextTangent().SetVector({1, 0, 0});
  ExpectVector({-1, 0, 0}, Smooth.LastTangent().Vector());

  TCNPoint Knuckle;
  Knuckle.SetState(psKnuckle);
  // The last tangent is written first, so that mirroring by the next assignment would overwrite it
  // with (-1, 0, 0) and fail the check.
  Knuckle.LastTangent().SetVector({0, 2, 0});
  Knuckle.NextTangent().SetVector({1, 0, 0});
  ExpectVector({0, 2, 0}, Knuckle.LastTangent().Vector());

  TCNPoint End;
  End.SetState(psEnd);
  End.NextTangent().SetVector({1, 0, 0});
  ExpectVector({0, 0, 0}, End.LastTangent().Vector());
}

TEST(CrossnetTangentTest, FixingOneSideMakesTheOtherFollowAndBothMakeAKnuckle) {
  TCNPoint P;
  P.SetState(psInterpolated);
  P.LastTangent().SetState(tsFixed);
  EXPECT_EQ(tsDirection, P.NextTangent().State());
  EXPECT_EQ(psInterpolated, P.State());
  // With one side fixed the other still followed it as a direction; with both fixed neither
  // follows, and the point state itself changes.
  P.NextTangent().SetState(tsFixed);
  EXPECT_EQ(psKnuckle, P.State());
}

TEST(CrossnetPointTest, APointWithoutCurveMovesQuietlyAndItsCloneKeepsTangentsNotSelection) {
  TCNPoint P(1, 2, 3);
  P.SetX(4);
  P.SetPosition({5, 6, 7});
  ExpectVector({5, 6, 7}, P.Position());
  P.SetSelected(true);
  P.SetState(psTangent);
  P.NextTangent().SetState(tsVector);
  P.NextTangent().SetVector({0, 0, 2});
  const std::unique_ptr<TCNPoint> Copy = P.Clone(nullptr);
  EXPECT_FALSE(Copy->Selected());
  EXPECT_EQ(psTangent, Copy->State());
  EXPECT_EQ(tsVector, Copy->NextTangent().State());
  ExpectVector({0, 0, 2}, Copy->NextTangent().Vector());
  // The vector was set on the next side alone, so this shows that the clone has the mirrored side
  // as well.
  ExpectVector({0, 0, -2}, Copy->LastTangent().Vector());
  ExpectVector({5, 6, 7}, Copy->Position());
}

TEST(CrossnetPointTest, MovingAPointOfACurveMarksTheCurveChanged) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddRowCurve(Manager, "C1", 3);
  Curve->Update();
  // The curve has to be settled first, or the later status could not be put down to the move.
  ASSERT_EQ(csUpdated, Curve->Status());
  Curve->GetPoint(1)->SetY(3);
  EXPECT_EQ(csUpdateCurve, Curve->Status());
}

TEST(CrossnetPointTest, ResetTangentsMakesEndsAndFreePoints) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddRowCurve(Manager, "C1", 3);
  for (int I = 0; I < 3; ++I) Curve->GetPoint(I)->SetState(psKnuckle);
  Curve->GetPoint(1)->LastTangent().SetState(tsVector);
  Curve->Points().ResetTangents();
  EXPECT_EQ(psEnd, Curve->GetPoint(0)->State());
  EXPECT_EQ(psFree, Curve->GetPoint(1)->State());
  EXPECT_EQ(psEnd, Curve->GetPoint(2)->State());
  EXPECT_EQ(tsFree, Curve->GetPoint(1)->LastTangent().State());
}

// Counts the elements told of their removal.
class PointsRemovalCounter : public TCNPoints {
public:
  using TCNPoints::TCNPoints;
  void ElementRemoved(int, TCNCurveElement*) override { ++Removed; }
  int Removed = 0;
};

TEST(CrossnetCurveElementsTest, ReplaceHandsBackTheOldElementAndClearTellsNobody) {
  PointsRemovalCounter List(nullptr);
  List.Add(std::make_unique<TCNPoint>(1, 0, 0));
  TCNPoint* Old = List.GetPoint(0);
  std::unique_ptr<TCNCurveElement> Back = List.Replace(Old, std::make_unique<TCNPoint>(2, 0, 0));
  // Replace hands ownership to the caller, which keeps Old pointing at a live object.
  EXPECT_EQ(Old, Back.get());
  EXPECT_EQ(1, List.Removed);
  EXPECT_EQ(0, List.GetPoint(0)->Index());
  EXPECT_EQ(&List, List.GetPoint(0)->Owner());
  List.Clear();
  // Still one, from the replacement: Clear empties the list without calling ElementRemoved, so
  // cleanup placed in that method does not run for cleared elements.
  EXPECT_EQ(1, List.Removed);
  EXPECT_EQ(0, List.Count());
  ExpectMessage("List index out of bounds (0)", [&] { List.GetItem(0); });
}

} // namespace
