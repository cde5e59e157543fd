#include "crossnet/entities/GCNCurveCreator.h"

#include <gtest/gtest.h>

#include <memory>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/CNPlaneSections.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "model/operations/OperationFixtures.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The view looks down Z at 10 pixels a unit; object snapping is on, the grid off.
class CNCurveCreatorTest : public ::testing::Test, public OperationDocument {
protected:
  CNCurveCreatorTest() {
    RegisterGeometryClass(GeoCNCurveClass());
    Doc.SetProjectOptions({poObjectSnap});
  }
  ~CNCurveCreatorTest() override {
    if (auto* Op = dynamic_cast<TGeoOperation*>(Doc.OperationEditor()); Op && !Op->FinishedWithMe())
      Op->ResetOperation(dfrFinish);
    Doc.FreeEditors();
  }

  TGeoCNCurveCreator* Start() {
    auto* C = CreateOperation<TGeoCNCurveCreator>(&Doc);
    View.SetEditorInterface(C);
    return C;
  }
  void Move(TGeoCNCurveCreator* C, double X, double Y) {
    const TPoint P = At(X, Y);
    C->MouseMove(View, {}, P.X, P.Y);
  }
  void Click(TGeoCNCurveCreator* C, double X, double Y) {
    Move(C, X, Y);
    const TPoint P = At(X, Y);
    C->MouseDown(View, mbLeft, {}, P.X, P.Y);
  }
  void Finish(TGeoCNCurveCreator* C) { C->MouseDown(View, mbRight, {}, 0, 0); }
  // A network curve whose end points (0, 0) and (5, 5) are nodes that can be linked to.
  TGeoCNCurve* AddHost() {
    TGeoCNCurve* Host = CNEntityAddCurve(Doc, "Host", {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}});
    Host->CNCurve().Update();
    return Host;
  }
  static bool Linked(TCNPoint* P) { return P->InheritsFrom(TCNReferencePoint::ClassInfo); }
};

TEST_F(CNCurveCreatorTest, SectionChosenFirstHoldsTheCurveAtTheFirstPointsX) {
  TGeoCNCurveCreator* C = Start();
  EXPECT_EQ(C->CNCurve().Name(), "CNCurveIntersection1");
  EXPECT_TRUE(C->CNCurve().OverrideElastic());
  EXPECT_EQ(C->IntersectionPlane(), ipNone);
  // With one point (the one following the mouse) the choice is only stored.
  Move(C, 1, 1);
  ASSERT_EQ(C->CNCurve().Count(), 1);
  C->SetIntersectionPlane(ipX);
  EXPECT_EQ(C->IntersectionPlane(), ipX);
  EXPECT_EQ(C->CNCurve().Constraints().Plane(), nullptr);

  Click(C, 1, 1);
  Click(C, 3, 2);
  TCNPlaneConstraint* Plane = C->CNCurve().Constraints().Plane();
  ASSERT_NE(Plane, nullptr);
  EXPECT_EQ(Plane->PlaneType(), ptX);
  C->CNCurve().Update();
  for (int I = 0; I < C->CNCurve().Count(); ++I) EXPECT_NEAR(C->CNCurve().GetPoint(I)->X(), 1, 1e-6) << I;
  // The points after the first are placed in the section's plane.
  EXPECT_TRUE(C->EditDirections().Directions.Contains(edYZ));
  EXPECT_FALSE(C->EditDirections().Directions.Contains(edXY));

  // Waterline turns the constraint; free definition with three points takes it away.
  Click(C, 4, 4);
  C->SetIntersectionPlane(ipZ);
  ASSERT_NE(C->CNCurve().Constraints().Plane(), nullptr);
  EXPECT_EQ(C->CNCurve().Constraints().Plane()->PlaneType(), ptZ);
  C->SetIntersectionPlane(ipNone);
  EXPECT_EQ(C->CNCurve().Constraints().Plane(), nullptr);
  EXPECT_EQ(C->IntersectionPlane(), ipNone);
}

TEST_F(CNCurveCreatorTest, AClickOverAnotherCurvesPointLinksItAndTheEntityIsNamedFromCNCurve1) {
  AddHost();
  TGeoCNCurveCreator* C = Start();
  Move(C, -8, 10);
  Click(C, 5, 5);
  ASSERT_GE(C->CNCurve().Count(), 2);
  EXPECT_TRUE(Linked(C->CNCurve().GetPoint(0)));
  Click(C, -8, 10);
  EXPECT_FALSE(Linked(C->CNCurve().GetPoint(1)));
  Finish(C);
  ASSERT_EQ(Doc.Count(), 2);
  auto* Made = dynamic_cast<TGeoCNCurve*>(Doc.GetObject(1));
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(Made->GetName(), "CNCurve1");
  ASSERT_EQ(Made->CNCurve().Count(), 2);
  EXPECT_TRUE(Linked(Made->CNCurve().GetPoint(0)));
  Made->CNCurve().Update();
  EXPECT_NEAR(Made->CNCurve().GetPoint(0)->Y(), 5, 1e-9);
  // The creator starts the next curve; the second entity takes the next free name.
  EXPECT_EQ(C->CNCurve().Count(), 0);
  Click(C, -8, 7);
  Click(C, -6, 7);
  Finish(C);
  ASSERT_EQ(Doc.Count(), 3);
  EXPECT_EQ(Doc.GetObject(2)->GetName(), "CNCurve2");
}

TEST_F(CNCurveCreatorTest, EscapeAndLeavingTheViewDropThePendingLink) {
  AddHost();
  TGeoCNCurveCreator* C = Start();
  Click(C, -8, 10);
  // Over the host's point a link is pending; Escape resets and the next click is plain.
  Move(C, 5, 5);
  EXPECT_EQ(C->PendingQuery().RelationshipType, rtqPoint);
  uint16_t Key = KeyEscape;
  C->KeyDown(Key, {});
  EXPECT_EQ(C->CNCurve().Count(), 0);
  EXPECT_EQ(C->PendingQuery().RelationshipType, rtqNone);
  const TPoint P = At(5, 5);
  C->MouseDown(View, mbLeft, {}, P.X, P.Y);
  ASSERT_GE(C->CNCurve().Count(), 1);
  EXPECT_FALSE(Linked(C->CNCurve().GetPoint(0)));

  // Leaving the view with a link pending: coming back links nothing.
  C->ResetOperation(dfrReset);
  Click(C, -8, 10);
  Move(C, 0, 0);
  EXPECT_NE(C->PendingQuery().RelationshipType, rtqNone);
  C->MouseLeave();
  EXPECT_EQ(C->PendingQuery().RelationshipType, rtqNone);
  C->MouseEnter();
  for (int I = 0; I < C->CNCurve().Count(); ++I) EXPECT_FALSE(Linked(C->CNCurve().GetPoint(I))) << I;
}

TEST_F(CNCurveCreatorTest, HiddenCurvesOfferNoLinkAndTheManagerResolvesTheDocument) {
  TGeoCNCurve* Host = AddHost();
  Host->SetVisible(vmHide);
  TGeoCNCurveCreator* C = Start();
  Move(C, -8, 10);
  Move(C, 5, 5);
  EXPECT_EQ(C->PendingQuery().RelationshipType, rtqNone);
  EXPECT_EQ(C->FindNode("host"), &Host->CNCurve());
  EXPECT_EQ(C->FindNode("None"), nullptr);
  EXPECT_EQ(C->GetAllNodes()->Count(), 1);
}

TEST_F(CNCurveCreatorTest, TheClassCommandStartsTheCreator) {
  InstallCNCurveCreator();
  InstallCNSplineIntersection();
  Doc.Command("cmdCreateTGeoCNCurve");
  auto* C = dynamic_cast<TGeoCNCurveCreator*>(Doc.OperationEditor());
  ASSERT_NE(C, nullptr);
  // The panel's intersection buttons run the document command, which ends this creator.
  C->RunDocumentCommand("cmdCreateCNCurveIntersectionSplineFit");
  EXPECT_TRUE(C->FinishedWithMe());
  EXPECT_NE(dynamic_cast<TGeoCNSplineIntersection*>(Doc.OperationEditor()), nullptr);
  CNCurveCreatorHooks().Creator = nullptr;
  CNCurveCreatorHooks().IntersectionSplineFit = nullptr;
}

} // namespace
