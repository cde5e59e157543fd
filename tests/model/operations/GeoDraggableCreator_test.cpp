/*
 * Drives polyline and rectangle creators through mouse, key and side-panel input and checks the
 * points, frames, cursors and hints that result. TCreatorLine and TCreatorBox stand at the end of
 * that path: they record what the creator hands to its action, and TCreatorLine answers a status
 * that the test picks beforehand. The fixture installs a creator as the editor of the view, and
 * its helpers turn world positions into pixels before calling the mouse handlers. Most polyline
 * tests compare two counts, the clicked points and the polyline's vertices, which differ by one
 * while a rubber-band point follows the mouse.
 */
#include "model/operations/GeoDraggableCreator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/Curve.h"
#include "model/GeometryClasses.h"
#include "model/operations/OperationFixtures.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Copies the coordinates out of the point objects, so a recorded action stays readable after the
// creator has cleared or changed its polyline.
std::vector<TMVector> CreatorPointsOf(const TRPoints& Points) {
  std::vector<TMVector> R;
  for (const TRPoint* P : Points) R.push_back(vecmath::Vec(*P));
  return R;
}

// A polyline creator whose action records the curve and answers a chosen status.
class TCreatorLine : public TGeoDraggablePolylineCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TCreatorLine", &TGeoDraggablePolylineCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  TCreatorLine(TGeometryList* AList, TGeoDraggableClickStyle AClicks, TGeoDraggableActionStyle AAction)
      : TGeoDraggablePolylineCreator(AList), FClicks(AClicks), FAction(AAction) {}
  // FClicks and FAction keep the constructor's choices until this hook copies them into the base's
  // fields. They are set after the base constructor has run, so a call made from there could not
  // use them and would not reach this override.
  void InitialiseOptions() override {
    FClickStyle = FClicks;
    FActionStyle = FAction;
  }
  // The points are recorded before the status is answered, so a refused attempt leaves an entry in
  // Actions as well. Tests therefore count attempts, not successes.
  void PerformAction(TShiftState, TGeoDraggableCreateStatus& AStatus) override {
    Actions.push_back(CreatorPointsOf(*FPolyline));
    AStatus = Answer;
  }
  std::vector<std::vector<TMVector>> Actions;
  // Read at the moment of the action, so a test may change it between two clicks of the same
  // creator.
  TGeoDraggableCreateStatus Answer = csSuccess;

private:
  TGeoDraggableClickStyle FClicks;
  TGeoDraggableActionStyle FAction;
};

class TCreatorBox : public TGeoDraggableRectCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TCreatorBox", &TGeoDraggableRectCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TGeoDraggableRectCreator::TGeoDraggableRectCreator;
  // The status argument is left untouched, so whatever value the caller put in it stands.
  void CreateFromRectangle(const TMVectorRectangle& Rectangle, TShiftState, TGeoDraggableCreateStatus&) override {
    Rectangles.push_back(Rectangle);
  }
  std::vector<TMVectorRectangle> Rectangles;
};

// An entity at a set screen distance from the mouse.
class TCreatorTarget : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TCreatorTarget", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  // Defined further down, because it returns an object whose class is a template over this type
  // and so can only follow it.
  const TGeometryClassDescriptor& GeometryClass() const override;
  TCreatorTarget() {
    for (TGeomStyle S : {gsSelectPoint, gsDoNotPurge}) FStyle.Include(S);
  }
  // The mouse position is ignored: the distance is whatever the test has set. The default of 100
  // lies outside the selection limit of 30 pixels, so a target has to be brought near on purpose.
  double SelectByPoint(const TPoint&, IGraphics&) override { return Distance; }
  double Distance = 100;
};
class TCreatorTargetClass : public TGeometryClassOf<TCreatorTarget> {
public:
  std::string DataClassName() const override { return "TCreatorTarget"; }
};
// One shared descriptor: tests pass its address as the selection filter, and GeometryClass returns
// a reference to the same object.
const TCreatorTargetClass CreatorTargetClass;
const TGeometryClassDescriptor& TCreatorTarget::GeometryClass() const { return CreatorTargetClass; }

// Starts with all project options off and the view in user mode, so a test switches on just the
// snapping or 3D editing it is about.
class GeoDraggableCreatorTest : public ::testing::Test, public OperationDocument {
protected:
  void SetUp() override {
    Doc.SetProjectOptions({});
    View.SetInteractionMode(imUser);
  }
  // The view lets go of its editor before the document frees the editors, otherwise it would be
  // left pointing at a freed one. The check for null is there because a creator that finished has
  // already been taken out of the view.
  void TearDown() override {
    if (View.EditorInterface() != nullptr) View.SetEditorInterface(nullptr);
    Doc.FreeEditors();
  }
  // Makes the operation for the document and then installs it in the view. The caller gets a plain
  // pointer and must not delete it, since TearDown has the document free its editors.
  template <class T, class... A>
  T* Start(A&&... Args) {
    T* Creator = CreateOperation<T>(&Doc, std::forward<A>(Args)...);
    View.SetEditorInterface(Creator);
    return Creator;
  }
  TCreatorLine* StartLine(TGeoDraggableClickStyle Clicks, TGeoDraggableActionStyle Action = asActThenReset) {
    return Start<TCreatorLine>(Clicks, Action);
  }
  // Passing through whole pixels loses a little precision, which is why points entered this way
  // are compared with a tolerance of Pixel() unless the grid snaps them.
  void Move(TGeoDraggableCreator* C, double X, double Y) {
    const TPoint P = At(X, Y);
    C->MouseMove(View, {}, P.X, P.Y);
  }
  // A move to the point, then a press there.
  void Click(TGeoDraggableCreator* C, double X, double Y, TMouseButton Button = mbLeft) {
    Move(C, X, Y);
    const TPoint P = At(X, Y);
    C->MouseDown(View, Button, {}, P.X, P.Y);
  }
  // Presses at a fixed pixel without a move before it. The tests look at what the right button
  // does to the points already clicked, so the place is of no account.
  void RightClick(TGeoDraggableCreator* C) { C->MouseDown(View, mbRight, {}, 200, 150); }
};

TEST_F(GeoDraggableCreatorTest, SecondClickActsAndLeavesTheCreatorReadyForTheNextEntity) {
  TCreatorLine* C = StartLine(csSecondClick);
  // A style with a fixed number of clicks reports that number, while -1 marks a style that goes on
  // until the user ends it.
  EXPECT_EQ(ClickCount(csSecondClick), 2);
  EXPECT_EQ(ClickCount(csMultiClick), -1);
  Click(C, 1, 1);
  EXPECT_TRUE(C->Actions.empty());
  EXPECT_EQ(C->ClickedCount(), 1);
  Click(C, 4, 2);
  ASSERT_EQ(C->Actions.size(), 1u);
  // Two vertices, not three: the rubber-band point has become the second clicked point and no
  // extra one trails behind it.
  ASSERT_EQ(C->Actions[0].size(), 2u);
  EXPECT_TRUE(NearVector(C->Actions[0][0], {1, 1, 0}, Pixel()));
  EXPECT_TRUE(NearVector(C->Actions[0][1], {4, 2, 0}, Pixel()));
  // Reset: no points, nothing being built, still the view's editor.
  EXPECT_EQ(C->ClickedCount(), 0);
  EXPECT_EQ(C->Polyline().Count(), 0);
  EXPECT_FALSE(C->FinishedWithMe());
  EXPECT_EQ(View.EditorInterface(), C);
  // The third and fourth clicks form a pair of their own. Had the reset left a point behind, the
  // action would have come one click early and with the wrong points.
  Click(C, 2, 2);
  Click(C, 3, 3);
  EXPECT_EQ(C->Actions.size(), 2u);
}

TEST_F(GeoDraggableCreatorTest, MultiClickActsOnlyOnARightClickWithEnoughPoints) {
  TCreatorLine* C = StartLine(csMultiClick);
  // The points run from (0, 0) to (3, 3) and differ on purpose, since a click on the last clicked
  // point is not counted.
  for (int I = 0; I < 4; ++I) Click(C, I, I);
  EXPECT_TRUE(C->Actions.empty());
  EXPECT_EQ(C->ClickedCount(), 4);
  RightClick(C);
  ASSERT_EQ(C->Actions.size(), 1u);
  EXPECT_EQ(C->Actions[0].size(), 4u); // the rubber-band point is gone before the action

  // One point is too few: the first right click clears it, the next finishes.
  Click(C, 1, 1);
  RightClick(C);
  EXPECT_EQ(C->Actions.size(), 1u);
  EXPECT_EQ(C->ClickedCount(), 0);
  EXPECT_FALSE(C->FinishedWithMe());
  RightClick(C);
  EXPECT_TRUE(C->FinishedWithMe());
  // Finishing also takes the creator out of the view. The object itself still exists here, as the
  // check of FinishedWithMe just above depends on it.
  EXPECT_EQ(View.EditorInterface(), nullptr);
}

TEST_F(GeoDraggableCreatorTest, EscClearsClickedPointsFirstAndFinishesWithoutThem) {
  TCreatorLine* C = StartLine(csMultiClick);
  Click(C, 1, 1);
  uint16_t Key = KeyEscape;
  // With a point clicked, Esc just drops the points. It takes a second Esc, with nothing left to
  // clear, to finish the creator.
  C->KeyDown(Key, {});
  EXPECT_EQ(C->ClickedCount(), 0);
  EXPECT_FALSE(C->FinishedWithMe());
  C->KeyDown(Key, {});
  EXPECT_TRUE(C->FinishedWithMe());
}

TEST_F(GeoDraggableCreatorTest, FailedTryAgainTakesBackOnlyTheLastPoint) {
  // The action style would finish after the action, so the checks below also show that a
  // csFailedTryAgain answer takes precedence over it.
  TCreatorLine* C = StartLine(csThirdClick, asActThenFinish);
  C->Answer = csFailedTryAgain;
  Click(C, 1, 1);
  Click(C, 2, 1);
  Click(C, 3, 1);
  ASSERT_EQ(C->Actions.size(), 1u);
  // Three clicks led to the action and one was taken back, leaving two. The polyline has two
  // vertices as well, so no rubber band is present until the mouse moves.
  EXPECT_EQ(C->ClickedCount(), 2);
  EXPECT_EQ(C->Polyline().Count(), 2);
  EXPECT_FALSE(C->FinishedWithMe());
  // The rubber band comes back with the next move and the next click acts again.
  Move(C, 5, 5);
  EXPECT_TRUE(C->DraggingPoint());
  EXPECT_EQ(C->Polyline().Count(), 3);
  C->Answer = csSuccess;
  Click(C, 5, 5);
  ASSERT_EQ(C->Actions.size(), 2u);
  // The second attempt holds (1, 1), (2, 1) and (5, 5): the refused point (3, 1) was replaced, and
  // the earlier two were kept.
  EXPECT_TRUE(NearVector(C->Actions[1][1], {2, 1, 0}, Pixel()));
  EXPECT_TRUE(NearVector(C->Actions[1][2], {5, 5, 0}, Pixel()));
  EXPECT_TRUE(C->FinishedWithMe()); // asActThenFinish
}

TEST_F(GeoDraggableCreatorTest, StatusesResetOrFinish) {
  // Left is the number of clicked points remaining after two clicks and is compared only for
  // creators that go on. Success follows the action style, so asActThenContinue keeps both points,
  // whereas csFailedReset clears them despite asActThenFinish and csFailedFinish ends the creator
  // despite asActThenReset.
  const struct {
    TGeoDraggableCreateStatus Status;
    TGeoDraggableActionStyle Action;
    bool Finished;
    int Left;
  } Cases[] = {
      {csSuccess, asActThenContinue, false, 2}, {csFailedReset, asActThenFinish, false, 0},
      {csFailedFinish, asActThenReset, true, 0}, {csSuccess, asActThenFinish, true, 0},
  };
  for (const auto& Case : Cases) {
    TCreatorLine* C = StartLine(csSecondClick, Case.Action);
    C->Answer = Case.Status;
    Click(C, 1, 1);
    Click(C, 2, 2);
    EXPECT_EQ(C->FinishedWithMe(), Case.Finished) << int(Case.Status) << " " << int(Case.Action);
    if (!Case.Finished) {
      EXPECT_EQ(C->ClickedCount(), Case.Left) << int(Case.Status);
    }
    View.SetEditorInterface(nullptr);
  }
}

TEST_F(GeoDraggableCreatorTest, AClickOnTheLastClickedPointIsIgnored) {
  // The multi-click style has no click limit, so the count of one can only come from the second
  // press being ignored, not from an action that reset the points.
  TCreatorLine* C = StartLine(csMultiClick);
  Click(C, 1, 1);
  Click(C, 1, 1);
  EXPECT_EQ(C->ClickedCount(), 1);
}

TEST_F(GeoDraggableCreatorTest, SidePanelPointsCountLikeClicks) {
  TCreatorLine* C = StartLine(csSecondClick);
  // AddPoint takes world coordinates directly. No pixel rounding is involved, so the comparisons
  // below use the default tolerance and can include a height other than zero.
  C->AddPoint({1, 2, 3}, {});
  EXPECT_EQ(C->ClickedCount(), 1);
  EXPECT_TRUE(C->Actions.empty());
  C->AddPoint({4, 5, 6}, {});
  ASSERT_EQ(C->Actions.size(), 1u);
  ASSERT_EQ(C->Actions[0].size(), 2u);
  EXPECT_TRUE(NearVector(C->Actions[0][0], {1, 2, 3}));
  EXPECT_TRUE(NearVector(C->Actions[0][1], {4, 5, 6}));
  EXPECT_EQ(C->ClickedCount(), 0);
  EXPECT_FALSE(View.InState(vsUpdating)); // the action's update of the view is closed again
}

TEST_F(GeoDraggableCreatorTest, LeavingTheViewTakesTheRubberBandOutOfThePolylineAndEnteringPutsItBack) {
  TCreatorLine* C = StartLine(csMultiClick);
  Click(C, 1, 1);
  Move(C, 3, 2);
  // One clicked point plus the rubber-band point at the mouse.
  ASSERT_EQ(C->Polyline().Count(), 2);
  C->MouseLeave();
  EXPECT_FALSE(C->DraggingPoint());
  ASSERT_EQ(C->Polyline().Count(), 1);
  EXPECT_TRUE(NearVector(vecmath::Vec(*C->Polyline().Last()), {1, 1, 0}, Pixel()));
  // No move follows, so the returning point must come from the position remembered at (3, 2).
  C->MouseEnter();
  EXPECT_TRUE(C->DraggingPoint());
  ASSERT_EQ(C->Polyline().Count(), 2);
  EXPECT_TRUE(NearVector(vecmath::Vec(*C->Polyline().Last()), {3, 2, 0}, Pixel()));
  EXPECT_EQ(C->ClickedCount(), 1);
}

TEST_F(GeoDraggableCreatorTest, SingleSelectHighlightsOnlyVisibleEntitiesStrictlyWithinThirtyPixels) {
  // The document takes ownership of the target and returns the stored pointer. The downcast holds
  // because the object was made as a TCreatorTarget just before.
  auto Add = [&](const std::string& Name, double Distance) {
    auto T = std::make_unique<TCreatorTarget>();
    T->SetName(Name);
    T->Distance = Distance;
    return static_cast<TCreatorTarget*>(Doc.Add(std::move(T)));
  };
  // Far sits exactly on the limit, where it must be refused. Hidden is much nearer, so it would
  // win if visibility were not considered.
  TCreatorTarget* Far = Add("Far", 30);
  TCreatorTarget* Hidden = Add("Hidden", 5);
  Hidden->SetVisible(vmHide);
  TCreatorLine* C = StartLine(csMultiClick);
  // The inner handler checks the message and throws again, so that EXPECT_THROW still sees the
  // exception type. The click style is checked afterwards because a refused call must not leave
  // the creator in selection mode.
  EXPECT_THROW(
      {
        try {
          C->StartSelection({&CreatorTargetClass}, nullptr, nullptr);
        } catch (const Exception& E) {
          EXPECT_STREQ(E.what(), "TGeoDraggableCreator.StartSelection - OnSelect not assigned");
          throw;
        }
      },
      Exception);
  EXPECT_EQ(C->ClickStyle(), csMultiClick);

  std::vector<TGeometry*> Picked;
  C->StartSelection({&CreatorTargetClass}, nullptr, [&](TGeometry* G) { Picked.push_back(G); });
  EXPECT_EQ(C->ClickStyle(), csSingleSelect);
  Move(C, 0, 0);
  EXPECT_EQ(C->HighlightObject(), nullptr);
  // With nothing highlighted a press picks nothing and the selection stays open, which the next
  // move and press rely on.
  C->MouseDown(View, mbLeft, {}, 200, 150);
  EXPECT_TRUE(Picked.empty());

  // Just under the limit of 30, so the same move now highlights the entity.
  Far->Distance = 29.5;
  Move(C, 0, 0);
  EXPECT_EQ(C->HighlightObject(), Far);
  C->MouseDown(View, mbLeft, {}, 200, 150);
  EXPECT_EQ(Picked, (std::vector<TGeometry*>{Far}));
  // A pick ends the selection: the click style from before StartSelection returns and the
  // highlight is dropped.
  EXPECT_EQ(C->ClickStyle(), csMultiClick);
  EXPECT_EQ(C->HighlightObject(), nullptr);

  // A highlighted entity deleted while selecting is forgotten, never drawn or picked.
  C->StartSelection({&CreatorTargetClass}, nullptr, [&](TGeometry* G) { Picked.push_back(G); });
  Move(C, 0, 0);
  ASSERT_EQ(C->HighlightObject(), Far);
  Doc.Delete(Far);
  EXPECT_EQ(C->HighlightObject(), nullptr);
  C->MouseDown(View, mbLeft, {}, 200, 150);
  // Picked still holds the address from the first pick, and that entity is now deleted, so its
  // size is compared and the pointer is not followed.
  EXPECT_EQ(Picked.size(), 1u);
}

TEST_F(GeoDraggableCreatorTest, RectangleFromTwoCornersAndANarrowOneIsRefused) {
  TCreatorBox* C = Start<TCreatorBox>();
  EXPECT_EQ(C->ClickStyle(), csSecondClick);
  C->AddPoint({0, 0, 0}, {});
  // The two corners span 5 by 0.00005, which is too narrow, so CreateFromRectangle is not reached.
  C->AddPoint({5, 0.00005, 0}, {});
  EXPECT_TRUE(C->Rectangles.empty());
  EXPECT_EQ(C->ClickedCount(), 1); // the second corner is taken back
  // Together with the first corner, which was kept, this makes a rectangle of 5 by 3.
  C->AddPoint({5, 3, 0}, {});
  ASSERT_EQ(C->Rectangles.size(), 1u);
  const TMVectorRectangle& R = C->Rectangles[0];
  // Every corner lies in the plane of the clicks and the four span the two clicks.
  double MinX = 1e9, MaxX = -1e9, MinY = 1e9, MaxY = -1e9;
  // Taking the extremes leaves open which named corner falls where. The starting values of 1e9 and
  // -1e9 lie far outside the rectangle, so the corners replace them.
  for (const TMVector& P : {R.LeftBottom, R.LeftTop, R.RightTop, R.RightBottom}) {
    EXPECT_NEAR(P.Z, 0, 1e-9);
    MinX = std::min(MinX, P.X);
    MaxX = std::max(MaxX, P.X);
    MinY = std::min(MinY, P.Y);
    MaxY = std::max(MaxY, P.Y);
  }
  EXPECT_NEAR(MinX, 0, 1e-9);
  EXPECT_NEAR(MaxX, 5, 1e-9);
  EXPECT_NEAR(MinY, 0, 1e-9);
  EXPECT_NEAR(MaxY, 3, 1e-9);
}

TEST_F(GeoDraggableCreatorTest, DrawingPlaneFollowsTheFrameAndAlongALineRaises) {
  Doc.SetProjectOptions({po3DEditing});
  TCreatorLine* C = StartLine(csMultiClick);
  C->AddPoint({1, 2, 3}, {});
  TMPlane Plane;
  C->GetDrawingPlane(Plane);
  EXPECT_EQ(C->InitialEditFrame().Direction, edXY); // looking down Z
  EXPECT_TRUE(NearVector(Plane.Normal, {0, 0, 1}));
  // The offset is the clicked point measured along the normal: (1, 2, 3) against (0, 0, 1) gives
  // 3.
  EXPECT_NEAR(Plane.Offset, 3, 1e-12);

  // A creator whose only allowed direction is along X.
  class TAlongX : public TCreatorLine {
  public:
    using TCreatorLine::TCreatorLine;
    // With a single direction left the frame is a line instead of a plane, so there is no unique
    // plane to return.
    void AdjustEditDirections(TGeoEditDirections& D) override { D.Directions = TEditDirections{edX}; }
  };
  View.SetEditorInterface(nullptr);
  TAlongX* Along = Start<TAlongX>(csMultiClick, asActThenReset);
  EXPECT_EQ(Along->InitialEditFrame().Direction, edX);
  try {
    Along->GetDrawingPlane(Plane);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "TGeoDraggableCreator.GetDrawingPlane - Cannot create a drawing plane, editing along a line");
  }
}

TEST_F(GeoDraggableCreatorTest, GridSnapsClickedPointsWithout3DEditingAndMarksTheFirst) {
  Doc.SetProjectOptions({poGridSnap});
  View.Grid().SetGridSize(1);
  TCreatorLine* C = StartLine(csMultiClick);
  // With a grid size of 1, 2.3 goes down to 2 and 3.8 up to 4. The tolerance can be far below a
  // pixel because snapping removes the rounding of the mouse position.
  Move(C, 2.3, 3.8);
  EXPECT_TRUE(NearVector(C->WorldPoint(), {2, 4, 0}, 1e-9));
  // Before the first click a circle marks the grid point the click would take.
  View.Recorded.Items.clear();
  C->MouseEnter();
  ASSERT_EQ(View.Recorded.Count(RecordingGraphics::kHandle), 1);
  for (const auto& Item : View.Recorded.Items)
    if (Item.What == RecordingGraphics::kHandle) {
      EXPECT_EQ(Item.Icon, eiCircle);
      EXPECT_TRUE(NearVector(Item.Points[0], {2, 4, 0}, 1e-9));
    }
  Click(C, 2.3, 3.8);
  Click(C, 4.6, 1.2);
  RightClick(C);
  // The second click at (4.6, 1.2) snaps to (5, 1), so the action receives grid points and not the
  // mouse positions.
  ASSERT_EQ(C->Actions.size(), 1u);
  EXPECT_TRUE(NearVector(C->Actions[0][0], {2, 4, 0}, 1e-9));
  EXPECT_TRUE(NearVector(C->Actions[0][1], {5, 1, 0}, 1e-9));
}

TEST_F(GeoDraggableCreatorTest, CtrlLocksTheNextPointToAnAxisThroughTheLastClickAndTabCyclesThePlane) {
  Doc.SetProjectOptions({po3DEditing});
  // An oblique view keeps the X and Y axes apart on the screen. The camera is set up and rendered
  // before At turns world points into pixels.
  LookFrom(View.Camera(), {60, -80, 50}, {0, 0, 0}, {0, 0, 1});
  View.Camera().SetMode(cmPerspective);
  View.Render();
  TCreatorLine* C = StartLine(csMultiClick);
  C->AddPoint({1, 2, 3}, {});
  // Without a click nothing locks; with one the point runs along X or Y through it.
  const TPoint P = At(4, 2.2, 3);
  C->MouseMove(View, TShiftState{ssCtrl}, P.X, P.Y);
  const TEditDirection Locked = C->CurrentEditFrame().Direction;
  ASSERT_TRUE(Locked == edX || Locked == edY) << int(Locked);
  const TMVector W = C->WorldPoint();
  if (Locked == edX) EXPECT_TRUE(std::fabs(W.Y - 2) < 1e-9 && std::fabs(W.Z - 3) < 1e-9);
  else EXPECT_TRUE(std::fabs(W.X - 1) < 1e-9 && std::fabs(W.Z - 3) < 1e-9);
  EXPECT_EQ(View.CursorValue, Locked == edX ? crCrossX : crCrossY);
  // Released: the initial plane again.
  uint16_t Key = KeyControl;
  C->KeyUp(Key, {});
  EXPECT_EQ(C->CurrentEditFrame().Direction, C->InitialEditFrame().Direction);
  const TEditDirection Before = C->InitialEditFrame().Direction;
  Key = KeyTab;
  C->KeyDown(Key, {});
  // Tab changes the initial frame itself, unlike Ctrl, whose lock affected the current frame and
  // ended with the key's release.
  EXPECT_NE(C->InitialEditFrame().Direction, Before);
  EXPECT_NE(View.HelpTexts.back().find(", Available Edit Planes  "), std::string::npos);
}

TEST_F(GeoDraggableCreatorTest, HintAndCursorFollowTheStyleAndTheView) {
  TCreatorLine* C = StartLine(csMultiClick);
  ASSERT_FALSE(View.HelpTexts.empty());
  EXPECT_EQ(View.HelpTexts.back(), "Left Click to add Points, Right Click or Esc to Finish");
  Move(C, 1, 1);
  EXPECT_EQ(View.CursorValue, crCross); // looking along an axis
  TMVector World;
  // The location reported has to agree with the creator's own WorldPoint, which is where a click
  // would count.
  C->MouseLocation(View, {0, 0}, World);
  EXPECT_TRUE(NearVector(World, C->WorldPoint()));
  // A creator that takes no clicks gives the mouse back to the view: the next move shows the
  // default cursor and the view leaves user mode for the configured rotation mode.
  C->SetClickStyle(csNoClicks);
  Move(C, 1, 1);
  EXPECT_EQ(View.CursorValue, crDefault);
  EXPECT_EQ(View.InteractionMode(), GeometrySettings().RotationMode); // the mouse navigates again
}

} // namespace
