/*
 * Drives the B-spline entity through its menu, edit modes, context actions, script, creator,
 * breaking, welding and ".geo" text. Two states decide most results: the type of the knot vector,
 * which limits the order, deletion and subdivision, and the edit mode, which switches picking and
 * the menu between points and knots. The menu is built by ObjectMenu, which also sets the item
 * fields, and UpdateObjectMenu refreshes the state of its items, so both are called again after a
 * change of mode. Questions to the user go to shared headless services, which record the message
 * and answer from a queue.
 */
#include "entities/curves/GeoBSpline.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "controls/ZtActions.h"
#include "entities/curves/CurveFixtures.h"
#include "foundation/PlatformServices.h"
#include "foundation/TestSupport.h"
#include "model/GeometryClasses.h"
#include "model/operations/GeoOperation.h"
#include "script/Parser.h"
#include "script/Scripter.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// A B-spline entity whose control points run along a gentle zigzag.
std::unique_ptr<TGeoBSpline> MakeBSplineEntity(int APoints, int AOrder = 4) {
  auto B = std::make_unique<TGeoBSpline>();
  B->BSpline().SetOrder(AOrder);
  // X equals the point's index, so the tests can tell from a coordinate which control point they
  // have.
  for (int I = 0; I < APoints; ++I) B->BSpline().Add(I, (I % 2) * 0.5, 0);
  return B;
}

class BSplineEntity : public ::testing::Test, public CurveDocument {
protected:
  // The curve is selected because welding works on the selection. The document owns it, and the
  // pointer is good only until the curve is replaced or cleared.
  TGeoBSpline* AddCurve(int APoints, int AOrder = 4) {
    auto* B = static_cast<TGeoBSpline*>(Doc.Add(MakeBSplineEntity(APoints, AOrder)));
    B->SetSelected(true);
    return B;
  }
  void SelectAll(TGeoBSpline& B) {
    for (int I = 0; I < B.BSpline().Count(); ++I) B.BSpline().GetPoint(I)->Selected = true;
  }
  // The services are shared between tests, and an answer left in the queue would go to the next
  // question asked.
  void TearDown() override { HeadlessPlatformServices().QueuedAnswers.clear(); }
};

std::vector<TGeoBSpline*> BSplinesOf(TGeometryInterface& Doc) {
  std::vector<TGeoBSpline*> Result;
  for (int I = 0; I < Doc.Count(); ++I)
    if (auto* B = dynamic_cast<TGeoBSpline*>(Doc.GetObject(I))) Result.push_back(B);
  return Result;
}

TEST_F(BSplineEntity, OrderItemsFollowThePointCount) {
  // A curve of order n needs at least n points, so with three points orders 4 to 6 are disabled.
  TGeoBSpline* B = AddCurve(3, 3);
  TGMenuItem* Menu = B->ObjectMenu();
  ASSERT_NE(Menu, nullptr);
  B->UpdateObjectMenu(*Menu);
  ASSERT_NE(B->FMO3, nullptr);
  EXPECT_TRUE(B->FMO3->Enabled);
  EXPECT_TRUE(B->FMO3->Checked);
  EXPECT_TRUE(B->FMOBezier->Enabled);
  EXPECT_FALSE(B->FMO4->Enabled);
  EXPECT_FALSE(B->FMO5->Enabled);
  EXPECT_FALSE(B->FMO6->Enabled);
  // A disabled item does nothing when clicked.
  B->FMO4->Click();
  EXPECT_EQ(B->BSpline().Order(), 3);
  B->FMOBezier->Click();
  EXPECT_EQ(B->BSpline().KnotType(), ktBezier);
}

TEST_F(BSplineEntity, AnyOrderOnANonUniformCurveMakesItOpen) {
  // Order 0 stands for the Bezier form. Seven points are enough for each of the other orders up to
  // 6.
  for (int Order : {0, 3, 4, 5, 6}) {
    Doc.Clear();
    TGeoBSpline* B = AddCurve(7);
    // Setting a new range is what makes the knot vector non-uniform.
    B->BSpline().ReparameteriseKnotVector(0, 2);
    ASSERT_EQ(B->BSpline().KnotType(), ktNonUniform);
    B->SetCurveOrder(Order);
    if (Order == 0)
      EXPECT_EQ(B->BSpline().KnotType(), ktBezier);
    else {
      EXPECT_EQ(B->BSpline().KnotType(), ktOpen) << Order;
      EXPECT_EQ(B->BSpline().Order(), Order);
    }
  }
}

TEST_F(BSplineEntity, DeletingEveryPointKeepsTheOrder) {
  TGeoBSpline* B = AddCurve(7);
  Doc.SetEditObject(B);
  SelectAll(*B);
  B->DeleteSelection();
  // Deletion stops at four points, the fewest that an order of 4 allows, although all seven are
  // selected.
  EXPECT_EQ(B->BSpline().Count(), 4);
}

TEST_F(BSplineEntity, NonUniformCurveAsksBeforeDeleting) {
  struct Case {
    TModalResult Answer;
    int Points;
    TKnotType Type;
  };
  // Cancel leaves points and knots alone. OK converts the vector to an open one first and then
  // deletes the point, 6 to 5.
  const Case Cases[] = {{mrCancel, 6, ktNonUniform}, {mrOk, 5, ktOpen}};
  for (const Case& C : Cases) {
    Doc.Clear();
    TGeoBSpline* B = AddCurve(6);
    B->BSpline().ReparameteriseKnotVector(0, 3);
    Doc.SetEditObject(B);
    B->BSpline().GetPoint(2)->Selected = true;
    HeadlessPlatformServices().Messages.clear();
    // Queued beforehand, because the question is asked and answered inside DeleteSelection.
    HeadlessPlatformServices().QueuedAnswers = {C.Answer};
    B->DeleteSelection();
    ASSERT_EQ(HeadlessPlatformServices().Messages.size(), 1u);
    EXPECT_EQ(HeadlessPlatformServices().Messages[0],
              "This operation can only be performed on a BSpline Curve \r\nwith an Open Uniform Knot Vector, "
              "Convert the Curve?");
    EXPECT_EQ(B->BSpline().Count(), C.Points);
    EXPECT_EQ(B->BSpline().KnotType(), C.Type);
  }
}

TEST_F(BSplineEntity, CollectingContextActionsAsksNothing) {
  TGeoBSpline* B = AddCurve(6);
  B->BSpline().ReparameteriseKnotVector(0, 3);
  Doc.SetEditObject(B);
  B->BSpline().GetPoint(2)->Selected = true;
  HeadlessPlatformServices().Messages.clear();
  TZtContextActions Actions;
  TZtContextPopupOptions Options;
  bool Exclusive = false;
  // Deleting on this curve would ask for a conversion first. Building the list of actions must
  // not, since the user has chosen nothing yet.
  B->CollectContextActions(Actions, Options, Exclusive);
  EXPECT_TRUE(HeadlessPlatformServices().Messages.empty());
  std::vector<int> Images;
  for (int I = 0; I < Actions.Count(); ++I) Images.push_back(Actions.GetAction(I)->ImageIndex());
  // Delete and the point break; the knuckle needs an open curve.
  EXPECT_EQ(Images, (std::vector<int>{101, 102}));
}

TEST_F(BSplineEntity, EditKnotsStartsEditingWhereNothingPicksTheCurve) {
  TGeoBSpline* B = AddCurve(5);
  ASSERT_FALSE(B->Editing());
  TGMenuItem* Menu = B->ObjectMenu();
  ASSERT_NE(B->MKnotEdit, nullptr);
  // One click does two things here: it starts editing and switches to the knots.
  B->MKnotEdit->Click();
  EXPECT_TRUE(B->Editing());
  EXPECT_EQ(B->EditMode(), emKnots);
  EXPECT_FALSE(B->CanScreenSelect(gsCanScreenSelectPoint));
  EXPECT_FALSE(B->CanScreenSelect(gsCanScreenSelectRect));
  // While knots are edited the control points must not react, so mouse, keys and snapping are off
  // along with picking.
  for (TGeomStyle S : {gsMouseEvents, gsKeyEvents, gsGridSnap, gsObjectSnap}) EXPECT_FALSE(B->Style().Contains(S));
  // The menu was rebuilt for the knots mode.
  Menu = B->ObjectMenu();
  B->UpdateObjectMenu(*Menu);
  ASSERT_NE(B->MKnotEdit, nullptr);
  EXPECT_TRUE(B->MKnotEdit->Checked);
  // The knots menu has no order items, and their fields are reset to null instead of pointing into
  // the old menu.
  EXPECT_EQ(B->FMO3, nullptr);
  // A second click goes back to the points while editing continues.
  B->MKnotEdit->Click();
  EXPECT_TRUE(B->Editing());
  EXPECT_EQ(B->EditMode(), emPoints);
  EXPECT_TRUE(B->CanScreenSelect(gsCanScreenSelectPoint));
}

TEST_F(BSplineEntity, FinishEditingInTheKnotsModeRestoresPicking) {
  TGeoBSpline* B = AddCurve(5);
  B->ToggleKnotEdit();
  ASSERT_EQ(B->EditMode(), emKnots);
  TGMenuItem* Menu = B->ObjectMenu();
  ASSERT_EQ(Menu->Items(0)->Caption, "Finish Editing");
  Menu->Items(0)->Click();
  EXPECT_FALSE(B->Editing());
  EXPECT_EQ(B->EditMode(), emPoints);
  // Each style that the knots mode took away has to come back, or the curve could no longer be
  // picked after editing.
  for (TGeomStyle S : {gsSelectPoint, gsSelectRect, gsMouseEvents, gsKeyEvents, gsGridSnap, gsObjectSnap})
    EXPECT_TRUE(B->Style().Contains(S)) << int(S);
  // The next edit begins with the points again; the knots mode is not remembered.
  B->SetEditing(true);
  EXPECT_TRUE(B->Editing());
  EXPECT_EQ(B->EditMode(), emPoints);
}

TEST_F(BSplineEntity, SubdivideGloballyNeedsOpenKnotsOnlyInThePointsMode) {
  TGeoBSpline* B = AddCurve(6);
  B->BSpline().ReparameteriseKnotVector(0, 3);
  TGMenuItem* Menu = B->ObjectMenu();
  B->UpdateObjectMenu(*Menu);
  ASSERT_NE(B->SubdivideMenu, nullptr);
  // In the points mode the item is disabled for a non-uniform vector. The knots mode below enables
  // it for the same curve.
  EXPECT_FALSE(B->SubdivideMenu->Enabled);
  B->ToggleKnotEdit();
  // Fetched again after the toggle, as the menu and its item fields belong to the mode they were
  // built for.
  Menu = B->ObjectMenu();
  B->UpdateObjectMenu(*Menu);
  ASSERT_NE(B->SubdivideMenu, nullptr);
  EXPECT_TRUE(B->SubdivideMenu->Enabled);
  ASSERT_NE(B->MUniform, nullptr);
  EXPECT_TRUE(B->MUniform->Enabled);
}

TEST_F(BSplineEntity, TwoCreatorClicksMakeAStraightCurve) {
  auto* Creator = CreateOperation<TGeoBSplineCreator>(&Doc);
  Creator->Polyline().Add(0, 0, 0);
  Creator->Polyline().Add(3, 4, 0);
  TGeoDraggableCreateStatus Status = csFailedReset;
  Creator->PerformAction({}, Status);
  EXPECT_EQ(Status, csSuccess);
  const std::vector<TGeoBSpline*> Curves = BSplinesOf(Doc);
  ASSERT_EQ(Curves.size(), 1u);
  // Two points cannot carry a higher order, so the curve is made with order 2, a straight line.
  EXPECT_EQ(Curves[0]->BSpline().Order(), 2);
  // Taken from the curve's own range, so the test does not rely on where the parameter starts or
  // ends. Halfway between (0, 0) and (3, 4) is (1.5, 2).
  std::unique_ptr<TRPoint> Mid = Curves[0]->BSpline().Ft(0.5 * (Curves[0]->BSpline().MinT() + Curves[0]->BSpline().MaxT()));
  EXPECT_NEAR(Mid->X, 1.5, Tol);
  EXPECT_NEAR(Mid->Y, 2, Tol);
  Creator->ResetOperation(dfrFinish);
  Doc.FreeEditors();
}

TEST_F(BSplineEntity, SimplePointBreakGivesTwoUnnamedCurves) {
  TGeoBSpline* B = AddCurve(5);
  B->SetName("Sheer");
  Doc.SetEditObject(B);
  B->BSpline().GetPoint(2)->Selected = true;
  const std::vector<TGeometry*> New = B->SimplePointBreak();
  ASSERT_EQ(New.size(), 2u);
  const std::vector<TGeoBSpline*> Curves = BSplinesOf(Doc);
  ASSERT_EQ(Curves.size(), 2u);
  for (TGeoBSpline* C : Curves) {
    // Point 2 goes to both halves, so five points become 3 + 3, and both halves have X = 2 at the
    // break.
    EXPECT_EQ(C->BSpline().Count(), 3);
    EXPECT_NE(C->GetName(), "Sheer");
  }
  EXPECT_DOUBLE_EQ(Curves[0]->BSpline().GetPoint(2)->X, 2);
  EXPECT_DOUBLE_EQ(Curves[1]->BSpline().GetPoint(0)->X, 2);
}

TEST_F(BSplineEntity, BreakNeedsOneInnerSelectedPoint) {
  TGeoBSpline* B = AddCurve(5);
  Doc.SetEditObject(B);
  // Indexes 0 and 4 are the ends, where a break would leave one side without a curve.
  for (int Index : {0, 4}) {
    for (int I = 0; I < 5; ++I) B->BSpline().GetPoint(I)->Selected = I == Index;
    EXPECT_TRUE(B->SimplePointBreak().empty());
    EXPECT_TRUE(B->SubdivideAtSelectedPoint().empty());
  }
  EXPECT_EQ(Doc.Count(), 1);
}

TEST_F(BSplineEntity, RaiseOrderScriptRefusesALowerOrder) {
  TGeoBSpline* B = AddCurve(5);
  TScriptParser Parser;
  TCommandInstance Command("B.RaiseOrder(3)", &Parser);
  Command.Evaluate();
  B->Evaluate(Command);
  // The refusal is stored in the command and not thrown, so the script side can report it.
  ASSERT_TRUE(Command.HasError());
  EXPECT_EQ(Command.ErrorMessage(), "BSpline.RaiseDegree() - New order must greater than current order");
  EXPECT_EQ(B->BSpline().Order(), 4);
}

TEST_F(BSplineEntity, SubdivideOutsideTheRangeReplacesNothing) {
  TGeoBSpline* B = AddCurve(5);
  // The range is checked before the document is touched, so the curve is still there after the
  // exception.
  EXPECT_THROW(B->SubdivideAt(B->BSpline().MaxT() + 1), Exception);
  EXPECT_EQ(Doc.Count(), 1);
}

TEST_F(BSplineEntity, WeldJoinsTheNearestEndsIntoOneNonUniformCurve) {
  // The second curve starts beside the first one's end, or beside its start (then the first is
  // reversed so that the joined curve runs through both).
  struct Case {
    double Shift, Step, First, Last;
  };
  // The first curve runs from X = 0 to 3. In the first case the second runs from 3 to 6, giving 0
  // to 6. In the second it runs from -1 to -4, so the first is turned round to 3 to 0 and the
  // result goes from 3 to -4.
  const Case Cases[] = {{3, 1, 0, 6}, {-1, -1, 3, -4}};
  for (const Case& C : Cases) {
    Doc.Clear();
    AddCurve(4);
    auto* Second = static_cast<TGeoBSpline*>(Doc.Add(MakeBSplineEntity(4)));
    for (int I = 0; I < 4; ++I) Second->BSpline().GetPoint(I)->X = C.Shift + C.Step * I;
    // AddCurve selects its curve, but this one was added directly and would otherwise be left out
    // of the weld.
    Second->SetSelected(true);
    TGeometry* Welded = WeldSelectedBSplines(Doc);
    ASSERT_NE(Welded, nullptr);
    ASSERT_EQ(Doc.Count(), 1);
    const TBSpline& Joined = static_cast<TGeoBSpline*>(Welded)->BSpline();
    EXPECT_EQ(Joined.KnotType(), ktNonUniform);
    EXPECT_DOUBLE_EQ(Joined.GetPoint(0)->X, C.First);
    EXPECT_DOUBLE_EQ(Joined.GetPoint(Joined.Count() - 1)->X, C.Last);
  }
}

TEST(BSplineKnots, EachDistinctKnotIsMarkedAndLabelled) {
  // Open cubic of 6 points: knots 0 0 0 0 1 2 3 3 3 3, i.e. four distinct values on the curve.
  auto B = MakeBSplineEntity(6);
  RecordingGraphics View;
  DrawCurveKnots(B->BSpline(), View);
  std::vector<std::string> Labels;
  for (const auto& Item : View.Items)
    if (Item.What == RecordingGraphics::kText) Labels.push_back(Item.Text);
  // The end knots are repeated four times, as the order is 4, and each run gets one label and one
  // mark.
  EXPECT_EQ(Labels, (std::vector<std::string>{"0(x4)", "1", "2", "3(x4)"}));
  EXPECT_EQ(View.Count(RecordingGraphics::kHandle), 4);
  // The end knots sit on the end points.
  EXPECT_NEAR(View.Items[0].Points[0].X, 0, Tol);
  // Too few points for the order: nothing is drawn.
  TBSpline Short;
  Short.Add(0, 0, 0);
  Short.Add(1, 0, 0);
  RecordingGraphics Empty;
  DrawCurveKnots(Short, Empty);
  EXPECT_TRUE(Empty.Items.empty());
}

// --- the ".geo" block

std::unique_ptr<TGeoBSpline> LoadBSplineBlock(const std::string& Text) {
  std::istringstream F(Text);
  std::string Header;
  // Load expects the stream to be past the header, so that line is taken off first.
  std::getline(F, Header);
  auto B = std::make_unique<TGeoBSpline>();
  B->Load(F);
  return B;
}

TEST(GeoBSplineBlock, RoundTripsKnotsOrderAndKeys) {
  auto B = MakeBSplineEntity(6);
  B->BSpline().ReparameteriseKnotVector(0, 2);
  B->SetName("Keel");
  std::ostringstream Out;
  B->Save(Out);
  const std::string Text = Out.str();
  // Searching backwards from position 0 can match only at the start, so this tests that the text
  // begins with the header and the knot type.
  EXPECT_EQ(Text.rfind("[TBSpline]\r\nKnotType=", 0), 0u) << Text;
  EXPECT_NE(Text.find("Order=4\r\nNumPoints=6\r\n"), std::string::npos) << Text;
  auto Back = LoadBSplineBlock(Text);
  EXPECT_EQ(Back->GetName(), "Keel");
  EXPECT_EQ(Back->BSpline().KnotType(), ktNonUniform);
  EXPECT_EQ(Back->BSpline().Count(), 6);
  // A wider tolerance than for values in memory, since the knots have been through text.
  EXPECT_NEAR(Back->BSpline().MaxT(), 2, 1e-6);
  // The edit mode is not stored.
  EXPECT_EQ(Back->EditMode(), emPoints);
}

TEST(GeoBSplineBlock, OldForcedBezierLineLoadsABezierCurve) {
  // The ForcedBezier line takes the place of KnotType. The order of 4 is higher than the three
  // points would allow, yet the block loads with all of them.
  auto B = LoadBSplineBlock("[TBSpline]\r\nForcedBezier\r\nOrder=4\r\nNumPoints=3\r\n0 0 0\r\n1 1 0\r\n2 0 0\r\n"
                            "Name=Old\r\n\r\n");
  EXPECT_EQ(B->BSpline().KnotType(), ktBezier);
  EXPECT_EQ(B->BSpline().Count(), 3);
  EXPECT_EQ(B->GetName(), "Old");
}

} // namespace
