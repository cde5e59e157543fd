/*
 * Follows a curve's status through edits and updates, and the messages it sends to nodes that
 * depend on it. Moving a point asks for csUpdateCurve, while changes to structure or options ask
 * for the stronger csUpdateSegments; Update brings both back to csUpdated. A log attached through
 * a reference records message class names, so the tests can tell which edits were announced and
 * which were silent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurveFixture.h"
#include "foundation/TestSupport.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddRowCurve;
using hulvane::testing::CrossnetFakeManager;
using hulvane::testing::CrossnetTestNode;

// The class names of the messages a curve sends to a node that depends on it.
struct CurveMessageLog {
  CurveMessageLog(CrossnetFakeManager& AManager, TCNCurve* ACurve)
      : Reference(AManager.Add<CrossnetTestNode>("Watcher")) {
    Reference.SetNode(ACurve);
    // The handler captures this, so a log must stay where it was constructed: a copy's handler
    // would still write to the first one.
    Reference.OnMessage = [this](TCNMessage& M) { Names.push_back(M.ClassName()); };
  }
  bool Has(const std::string& AName) const {
    for (const std::string& N : Names)
      if (N == AName) return true;
    return false;
  }
  TCNReference Reference;
  std::vector<std::string> Names;
};

TEST(CrossnetCurveTest, ANewCurve) {
  TCNCurve Curve;
  EXPECT_EQ(2, Curve.Version());
  EXPECT_EQ(csUpdated, Curve.Status());
  EXPECT_EQ(rtcNone, Curve.RibbonTangentType());
  EXPECT_EQ(TCNCurveOptions{coFitChordLength}, Curve.CurveOptions());
  EXPECT_FALSE(Curve.OverrideElastic());
  EXPECT_EQ(0, Curve.Count());
}

TEST(CrossnetCurveTest, StructuralEditsAskForNewSegmentsAndMovesOnlyForANewCurve) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddRowCurve(Manager, "C1", 4);
  CurveMessageLog Log(Manager, Curve);
  // The log is attached before this first update, because the reparameterisation message goes out
  // during it.
  Curve->Update();
  EXPECT_TRUE(Log.Has("TCNCurveReparameterisationMessage"));

  Log.Names.clear();
  Curve->GetPoint(1)->SetY(2);
  EXPECT_EQ(csUpdateCurve, Curve->Status());
  Curve->Update();
  EXPECT_FALSE(Log.Has("TCNCurveReparameterisationMessage"));
  EXPECT_EQ(csUpdated, Curve->Status());

  Curve->SetRibbonTangentType(rtcZ);
  EXPECT_EQ(csUpdateSegments, Curve->Status());
  EXPECT_TRUE(Log.Has("TCNRibbonTangentChangeMessage"));
  Curve->Update();
  Log.Names.clear();
  // Setting the value it already has is no edit: the status stays and nothing is sent.
  Curve->SetRibbonTangentType(rtcZ);
  EXPECT_EQ(csUpdated, Curve->Status());
  EXPECT_TRUE(Log.Names.empty());

  Curve->SetCurveOptions({coSurfaceBoundary});
  EXPECT_EQ(csUpdateSegments, Curve->Status());
  Curve->Update();
  Curve->ReversePoints();
  EXPECT_EQ(csUpdateSegments, Curve->Status());
  EXPECT_TRUE(Log.Has("TCNReversePointsMessage"));
  // The row runs from X = 0 to 3, so the former last point now leads.
  EXPECT_DOUBLE_EQ(3, Curve->First()->X());
  Curve->Update();
  Curve->ResetPoint(1);
  EXPECT_EQ(csUpdateSegments, Curve->Status());
  // The status never falls before an update.
  Curve->SetStatus(csUpdateCurve);
  EXPECT_EQ(csUpdateSegments, Curve->Status());
}

TEST(CrossnetCurveTest, AssignCopiesConstraintsAndOptionsButNotTheElasticOverride) {
  CrossnetFakeManager Manager;
  TCNCurve* Source = CrossnetAddRowCurve(Manager, "C1", 5);
  TCNKnuckleConstraint::Class().AddConstraint(*Source, 2);
  Source->SetCurveOptions({coAbsoluteSurfaceTangent});
  Source->SetRibbonTangentType(rtcNormalToCurve);
  Source->SetOverrideElastic(true);
  Source->Update();
  TCNCurve* Copy = Manager.Add<TCNCurve>("C2");
  Copy->Assign(*Source);
  EXPECT_EQ("C1", Copy->Name());
  EXPECT_EQ(5, Copy->Count());
  ASSERT_EQ(1, Copy->Constraints().Count());
  // The copy holds constraint objects of its own, and they point back to the copy; sharing them
  // would tie it to the source.
  EXPECT_NE(Source->Constraints().GetConstraint(0), Copy->Constraints().GetConstraint(0));
  EXPECT_EQ(Copy, Copy->Constraints().GetConstraint(0)->Curve());
  EXPECT_EQ(TCNCurveOptions{coAbsoluteSurfaceTangent}, Copy->CurveOptions());
  EXPECT_EQ(rtcNormalToCurve, Copy->RibbonTangentType());
  EXPECT_FALSE(Copy->OverrideElastic());
  EXPECT_EQ(emOff, Source->ElasticMode());
  EXPECT_EQ(csUpdateSegments, Copy->Status());
  Copy->Update();
  // The copied knuckle at point 2, inside the five points, cuts the curve into two segments.
  EXPECT_EQ(2, Copy->Segments().Count());
}

TEST(CrossnetCurveTest, ClearEmptiesEverythingWithoutAStatusChange) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddRowCurve(Manager, "C1", 4);
  TCNKnuckleConstraint::Class().AddConstraint(*Curve, 1);
  Curve->Update();
  Curve->Clear();
  EXPECT_EQ(0, Curve->Count());
  EXPECT_EQ(0, Curve->Constraints().Count());
  EXPECT_EQ(0, Curve->Segments().Count());
  EXPECT_EQ(0, Curve->UpdatePoints().Count());
  // Points, snapshot, constraints and segments are emptied together, so no rebuild is pending.
  EXPECT_EQ(csUpdated, Curve->Status());
}

} // namespace
