/*
 * Exercises a curve's point bookkeeping: the selection summary, ribbon tangent type texts,
 * inserting and deleting points, plane crossings, segment breaks and iteration. The tests that
 * need a real curve build one in a fake manager, change its points or constraints, and read back
 * what the curve derived from them. Edits must keep the live points, the snapshot from the last
 * update and the constraints' point indices in step, and two tests compare these directly after an
 * insert and a delete.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crossnet/network/CrossnetCurveFixture.h"
#include "crossnet/network/CrossnetCurveRepresentation.h"
#include "foundation/TestSupport.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddCurve;
using hulvane::testing::CrossnetAddRowCurve;
using hulvane::testing::CrossnetFakeManager;
using hulvane::testing::CrossnetSelect;

TEST(CrossnetCurveRepresentationTest, SelectionQuerySummarisesTheFirstRun) {
  struct Case {
    std::vector<int> Selected;
    TCNSelectionState Status;
    int Index, LastIndex;
  };
  // For {2, 3, 6} the first run is 2 to 3; point 6 outside it turns the status into pssMulti,
  // while LastIndex stays at 3.
  const std::vector<Case> Cases = {
      {{2, 3, 4}, pssContiguous, 2, 4},
      {{2, 5}, pssSingle, 2, 2},
      {{2, 3, 6}, pssMulti, 2, 3},
      {{}, pssNone, -1, -1},
  };
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddRowCurve(Manager, "C1", 8);
  for (const Case& C : Cases) {
    // One curve serves all the cases, so flags left by the previous case have to go first.
    for (int I = 0; I < Curve->Count(); ++I) Curve->GetPoint(I)->SetSelected(false);
    for (int I : C.Selected) Curve->GetPoint(I)->SetSelected(true);
    const TCNSelectionQuery Q = Curve->SelectionQuery();
    EXPECT_EQ(C.Status, Q.Status) << C.Selected.size();
    EXPECT_EQ(C.Index, Q.Index) << C.Selected.size();
    EXPECT_EQ(C.LastIndex, Q.LastIndex) << C.Selected.size();
  }
}

TEST(CrossnetCurveRepresentationTest, RibbonTangentTypeTexts) {
  // The name is accepted bare here and with the "TangentRibbon=" prefix below.
  EXPECT_EQ(rtcRelaxedZOut, StringToRibbonTangentType("RelaxedZout"));
  EXPECT_EQ("", RibbonTangentTypeToString(rtcTangentialToJunction));
  EXPECT_EQ(rtcNone, StringToRibbonTangentType(RibbonTangentTypeToString(rtcTangentialToJunction)));
  EXPECT_EQ(rtcTangentialToCurve, StringToRibbonTangentType("TangentRibbon=TangentialToCurve"));
  // The junction type is skipped because its text is empty and reads back as rtcNone, so it cannot
  // survive the round trip.
  for (int T = rtcNone; T <= rtcRelaxedZOut; ++T) {
    if (T == rtcTangentialToJunction) continue;
    const auto Type = static_cast<TCNRibbonTangentType>(T);
    EXPECT_EQ(Type, StringToRibbonTangentType("TangentRibbon=" + RibbonTangentTypeToString(Type))) << T;
  }
}

TEST(CrossnetCurveRepresentationTest, InsertingKeepsSnapshotAndConstraintsInStep) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddRowCurve(Manager, "C1", 6);
  TCNInterpolateConstraint::Class().AddConstraint(*Curve, 3);
  Curve->Update();
  // A point in front shifts the others up by one, so the constraint on point 3 must now name point
  // 4.
  Curve->Insert(0, -1, 0, 0);
  ASSERT_EQ(1, Curve->Constraints().Count());
  EXPECT_EQ(4, static_cast<TCNPointConstraint*>(Curve->Constraints().GetConstraint(0))->PointIndex());
  EXPECT_EQ(Curve->Count(), Curve->UpdatePoints().Count());
  // The snapshot gains an entry at the same index; without it each old point would be compared
  // with its neighbour's position and count as moved.
  for (int I = 0; I < Curve->Count(); ++I) EXPECT_FALSE(Curve->PointMovedSinceUpdate(I)) << I;
  EXPECT_EQ(csUpdateSegments, Curve->Status());
  Curve->GetPoint(2)->SetZ(1);
  EXPECT_TRUE(Curve->PointMovedSinceUpdate(2));
}

TEST(CrossnetCurveRepresentationTest, DeletingSendsTheMessageWhileThePointIsStillThere) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddRowCurve(Manager, "C1", 4);
  int SeenCount = -1, SeenIndex = -1;
  TCNReference Watcher(Manager.Add<hulvane::testing::CrossnetTestNode>("W"));
  Watcher.SetNode(Curve);
  Watcher.OnMessage = [&](TCNMessage& M) {
    if (!M.InheritsFrom(TCNRemovePointMessage::ClassInfo)) return;
    SeenCount = Curve->Count();
    SeenIndex = static_cast<TCNRemovePointMessage&>(M).Index;
  };
  // Dependents are told before the point goes, so a handler can still read point 2 of the four.
  Curve->Delete(2);
  EXPECT_EQ(4, SeenCount);
  EXPECT_EQ(2, SeenIndex);
  EXPECT_EQ(3, Curve->Count());
  EXPECT_EQ(3, Curve->UpdatePoints().Count());
}

TEST(CrossnetCurveRepresentationTest, PlaneCrossings) {
  CrossnetFakeManager Manager;
  // The polyline zigzags between Y = 0 and Y = 1, so it crosses Y = 0.5 at X = 0.5, 1.5 and 2.5.
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
  TCNPolylineConstraint::Class().AddConstraint(*Curve);
  const TMPlane Miss{{1, 0, 0}, 10};
  EXPECT_FALSE(IsValidBeadAddress(Curve->F(Miss)));
  EXPECT_FALSE(IsValidBeadAddress(Curve->F(Miss, TMVector{0, 0, 0})));
  const TMPlane Half{{1, 0, 0}, 1.5};
  const TCNBeadAddress A = Curve->F(Half);
  ASSERT_TRUE(IsValidBeadAddress(A));
  EXPECT_NEAR(1.5, Curve->F(A).X, 1e-3);
  // The nearest of the crossings with Y = 0.5 to a point near the end.
  const TMPlane Level{{0, 1, 0}, 0.5};
  const TCNBeadAddress Near = Curve->F(Level, TMVector{3, 0.5, 0});
  ASSERT_TRUE(IsValidBeadAddress(Near));
  EXPECT_NEAR(2.5, Curve->F(Near).X, 1e-9);
  // Without a reference point the first crossing along the curve is the answer.
  const TCNBeadAddress First = Curve->F(Level);
  EXPECT_NEAR(0.5, Curve->F(First).X, 1e-9);
}

TEST(CrossnetCurveRepresentationTest, SegmentBreaksByVersion) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddRowCurve(Manager, "C1", 4);
  Curve->GetPoint(1)->SetState(psInterpolated);
  EXPECT_FALSE(Curve->GetSegmentBreak(1));
  // Indices on either side of the valid 0 to 3 answer false instead of raising.
  EXPECT_FALSE(Curve->GetSegmentBreak(-1));
  EXPECT_FALSE(Curve->GetSegmentBreak(4));
  // The same interpolated point that breaks nothing in a new curve breaks the segment under
  // version 1.
  Curve->SetVersion(1);
  EXPECT_TRUE(Curve->GetSegmentBreak(1));
  Curve->GetPoint(2)->SetState(psTangent);
  EXPECT_TRUE(Curve->GetSegmentBreak(2));
}

TEST(CrossnetCurveRepresentationTest, TheIteratorVisitsEveryPointInOrder) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddRowCurve(Manager, "C1", 3);
  std::vector<double> Xs;
  // The iterator starts before the first point, so MoveNext comes ahead of each Current.
  for (auto It = Curve->GetEnumerator(); It->MoveNext();) Xs.push_back(It->Current()->X());
  EXPECT_EQ((std::vector<double>{0, 1, 2}), Xs);
}

TEST(CrossnetCurveRepresentationTest, BaseNearestPointRaises) {
  class BareRepresentation : public TCNCurveRepresentation {
  public:
    void RangeBeadAddress(TCNBeadAddress&) override {}
  };
  BareRepresentation Bare;
  ExpectMessage("TCNCurveRepresentation.F(APoint : TMVector) : TCNBeadAddress - This should not execute",
                [&] { Bare.F(TMVector{0, 0, 0}); });
  EXPECT_FALSE(IsValidBeadAddress(Bare.F(0)));
}

} // namespace
