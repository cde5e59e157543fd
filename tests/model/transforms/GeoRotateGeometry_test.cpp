/*
 * Drives the rotate operation as a user would, with typed angles, menu clicks and mouse events, on
 * a document holding one two-point entity. Typed angles and arc drags both end up as entries in
 * the rotate manager's history, and the tests read axis, angle and matrix back from there.
 * Applying the operation then moves or copies the entity and adds a single undo step. A drag
 * follows a fixed order: SelectPoint picks the arc, MouseDown starts, MouseMove turns, and MouseUp
 * leaves the entry.
 */
#include "model/transforms/GeoRotateGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/TestSupport.h"
#include "model/GeometryMenu.h"
#include "model/transforms/TransformFixtures.h"

namespace hulvane {
namespace {

using testing::NearVector;
using testing::TPointEntity;

class GeoRotateGeometryTest : public ::testing::Test, public testing::TransformDocument {
protected:
  // The midpoint of these two points is (2, 0, 0), so a test that keeps the default origin rotates
  // about that point and not about the world origin.
  void SetUp() override { A = AddTransformable("A", {{1, 0, 0}, {3, 0, 0}}); }
  int Entries(TGeoRotateGeometry* Op) { return Op->RotateManager().States().Count(); }
  TPointEntity* A = nullptr;
};

TEST_F(GeoRotateGeometryTest, StartsAtTheSelectionsCentreWithTheRotateMenu) {
  auto* Op = Start<TGeoRotateGeometry>();
  EXPECT_EQ(Op->OperationName(), "Rotate Geometry");
  EXPECT_TRUE(NearVector(Op->Origin(), {2, 0, 0}));
  EXPECT_EQ(Op->RotateAxis(), raNone);
  EXPECT_TRUE(Op->Style().Contains(gsMouseEvents));
  Op->CreateObjectMenu();
  TGMenuItem* Menu = Op->CurrentObjectMenu();
  ASSERT_EQ(Menu->Count(), 8);
  const char* Captions[] = {"Rotate", "Copy and Rotate", "Cancel Transformation", "-", "Align Handle to World Frame",
                            "Align Handle to Object Frame", "-", "Align Rotation Handle"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Menu->Items(i)->Caption, Captions[i]);
  // The click switches the manager's mode; the test calls UpdateObjectMenu before it reads the
  // check mark.
  Menu->Items(7)->Click();
  EXPECT_TRUE(Op->RotateManager().AlignIcon());
  Op->UpdateObjectMenu(*Menu);
  EXPECT_TRUE(Menu->Items(7)->Checked);
}

TEST_F(GeoRotateGeometryTest, TypedAnglesChangeTheLastEntryOfTheirAxisOrAddOne) {
  auto* Op = Start<TGeoRotateGeometry>();
  Op->SetRotateAxis(raX);
  Op->SetRotateAngle(30 * Deg);
  // The last entry is already about X, so 45 replaces 30 instead of adding to it: one entry of 45
  // degrees, not 75.
  Op->SetRotateAngle(45 * Deg);
  ASSERT_EQ(Entries(Op), 1);
  EXPECT_NEAR(Op->RotateAngle(), 45 * Deg, 1e-12);
  Op->SetRotateAngle(-Op->RotateAngle()); // "Negate"
  EXPECT_NEAR(Op->RotateManager().States().Last().Angle, -45 * Deg, 1e-12);
  Op->SetRotateAxis(raY);
  // The last entry is about X, so the newly chosen Y has no angle to show yet. The next typed
  // angle therefore adds a second entry.
  EXPECT_DOUBLE_EQ(Op->RotateAngle(), 0);
  Op->SetRotateAngle(90 * Deg);
  EXPECT_EQ(Entries(Op), 2);
  EXPECT_NEAR(Op->RotateAngle(), 90 * Deg, 1e-12);
  // Removing the last brings back the first entry's axis.
  Op->PopRotation();
  EXPECT_EQ(Op->RotateAxis(), raX);
  EXPECT_NEAR(Op->RotateAngle(), -45 * Deg, 1e-12);
}

TEST_F(GeoRotateGeometryTest, NoAxisChosenRotatesAboutTheHandlesXAndShowsNoAngle) {
  auto* Op = Start<TGeoRotateGeometry>();
  Op->SetRotateAngle(90 * Deg);
  // The operation keeps raNone and so reports 0, although the manager has recorded a rotation
  // about X.
  EXPECT_EQ(Op->RotateAxis(), raNone);
  EXPECT_DOUBLE_EQ(Op->RotateAngle(), 0);
  EXPECT_EQ(Op->RotateManager().RotationAxis(), raX);
  // About X through (2, 0, 0): (2, 1, 0) goes to (2, 0, 1).
  EXPECT_TRUE(NearVector(TransformPoint(Op->RotateManager().Transformation(), {2, 1, 0}), {2, 0, 1}, 1e-12));
}

TEST_F(GeoRotateGeometryTest, SwitchingAlignHandleOnDiscardsTheHistory) {
  auto* Op = Start<TGeoRotateGeometry>();
  Op->SetRotateAxis(raZ);
  Op->SetRotateAngle(30 * Deg);
  Op->ToggleAlignHandle();
  EXPECT_EQ(Entries(Op), 0);
  EXPECT_EQ(Op->RotateManager().Transformation(), IdentityMatrix);
}

TEST_F(GeoRotateGeometryTest, TypingAfterRemovingBackToAnAlignmentStepRaisesNothing) {
  auto* Op = Start<TGeoRotateGeometry>();
  // Alignment is an entry in the history too. The count goes from 1 to 2 with the typed angle,
  // back to 1 with PopRotation, and to 2 again when an angle is typed with no axis chosen.
  Op->AlignHandleToWorld();
  Op->SetRotateAxis(raX);
  Op->SetRotateAngle(30 * Deg);
  Op->PopRotation(); // the alignment step is last again
  EXPECT_EQ(Op->RotateAxis(), raNone);
  EXPECT_NO_THROW(Op->SetRotateAngle(10 * Deg));
  EXPECT_EQ(Entries(Op), 2);
}

TEST_F(GeoRotateGeometryTest, ArrayOfFourAtNinetyDegreesAddsCopiesAllRoundInOneUndoStep) {
  auto* Op = Start<TGeoRotateGeometry>();
  Op->SetOrigin({0, 0, 0});
  Op->SetRotateAxis(raZ);
  Op->SetRotateAngle(90 * Deg);
  Op->SetArraying(true);
  // The count is the number of copies added, not the total: four copies beside the original make
  // five objects. They stand at 90, 180, 270 and 360 degrees, so the last one lands on the
  // original at (1, 0, 0).
  Op->SetArrayCount(4);
  const int Before = UndoSteps();
  Op->ApplyTransformAndArray();
  EXPECT_EQ(UndoSteps(), Before + 1);
  ASSERT_EQ(Doc.Count(), 5);
  const TMVector Expected[] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(NearVector(PointOf(Doc.GetObject(i), 0), Expected[i], 1e-12)) << i;
  EXPECT_EQ(Doc.NumSelected(), 0);
  EXPECT_TRUE(Op->FinishedWithMe());
}

TEST_F(GeoRotateGeometryTest, RotateAndCopyAreOneUndoStepEach) {
  auto* Op = Start<TGeoRotateGeometry>();
  Op->SetRotateAxis(raZ);
  Op->SetRotateAngle(180 * Deg);
  int Before = UndoSteps();
  Op->ApplyTransform();
  EXPECT_EQ(UndoSteps(), Before + 1);
  // Half a turn about Z through (2, 0, 0) swaps the two ends, so the point from (1, 0, 0) arrives
  // at (3, 0, 0).
  EXPECT_TRUE(NearVector(PointOf(A, 0), {3, 0, 0}, 1e-12));
  // The second operation works on the selection, so the entity is selected again before Start.
  A->SetSelected(true);
  auto* Copy = Start<TGeoRotateGeometry>();
  Copy->SetRotateAxis(raY);
  Copy->SetRotateAngle(90 * Deg);
  Before = UndoSteps();
  Copy->ApplyTransformAndCopy();
  EXPECT_EQ(UndoSteps(), Before + 1);
  EXPECT_EQ(Doc.Count(), 2);
}

TEST_F(GeoRotateGeometryTest, ArcDragInTheViewRotatesWithoutGridSnappingAndTheFrameAxisFollows) {
  // Grid snap is switched on first so that the test can see the drag suspend it and the release
  // bring it back.
  Doc.SetProjectOptions({poGridSnap});
  auto* Op = Start<TGeoRotateGeometry>();
  Op->SetOrigin({0, 0, 0});
  // The arc is 140 pixels in radius; Pixel() turns that into world units, so the grab point at 45
  // degrees lies on the arc.
  const double R = 140 * Pixel();
  const TPoint Grab = At(R * std::cos(45 * Deg), R * std::sin(45 * Deg));
  TSelectAction Action = saDoNothing;
  Op->SelectPoint(View, Grab.X, Grab.Y, {}, Action);
  ASSERT_EQ(Action, saMouseDrag);
  Op->MouseDown(View, mbLeft, {}, Grab.X, Grab.Y);
  ASSERT_TRUE(Op->IsMouseDown());
  EXPECT_EQ(Op->RotateAxis(), raZ);
  EXPECT_FALSE(Op->Style().Contains(gsGridSnap));
  EXPECT_TRUE(Op->Style().Contains(gsHide3DIcon));
  EXPECT_EQ(View.CursorValue, crRotateWorldZ);
  const TPoint To = At(R * std::cos(75 * Deg), R * std::sin(75 * Deg));
  Op->MouseMove(View, {}, To.X, To.Y);
  // The reported location stays at the centre while turning.
  TMVector Location;
  Op->MouseLocation(View, To, Location);
  EXPECT_TRUE(NearVector(Location, {0, 0, 0}));
  const int RedrawsBefore = Redraws;
  Op->MouseUp(View, mbLeft, {}, To.X, To.Y);
  EXPECT_GT(Redraws, RedrawsBefore);
  ASSERT_EQ(Entries(Op), 1);
  // From 45 to 75 degrees is a turn of 30. One pixel at this radius is about 0.4 degrees, hence
  // the wide tolerance.
  EXPECT_NEAR(Op->RotateAngle(), 30 * Deg, 1 * Deg);
  EXPECT_TRUE(Op->Style().Contains(gsGridSnap));
  EXPECT_FALSE(Op->Style().Contains(gsHide3DIcon));
  // A click away from the handle starts nothing.
  Op->MouseDown(View, mbLeft, {}, Grab.X + 80, Grab.Y + 80);
  EXPECT_FALSE(Op->IsMouseDown());
}

TEST_F(GeoRotateGeometryTest, HoverHighlightsAnArcAndSetsItsCursor) {
  auto* Op = Start<TGeoRotateGeometry>();
  Op->SetOrigin({0, 0, 0});
  const double R = 140 * Pixel();
  const TPoint Over = At(R * std::cos(30 * Deg), R * std::sin(30 * Deg));
  // No SelectPoint or MouseDown comes first, so this move is a hover: it highlights the arc
  // without starting a rotation.
  Op->MouseMove(View, {}, Over.X, Over.Y);
  EXPECT_EQ(Op->RotateManager().Style(), riHighlightZ);
  EXPECT_EQ(View.CursorValue, crRotateWorldZ);
  EXPECT_FALSE(View.InState(vsUpdating));
}

} // namespace
} // namespace hulvane
