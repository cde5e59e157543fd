/*
 * Drives the mouse and keyboard editing of a draggable entity in a 3D view: picking, dragging,
 * nudging, adding points, snapping and locking to a direction. A test adds points, calls Edit with
 * project options, then sends events at pixels that At works out from world coordinates. Results
 * are read back from the entity's state, from the help texts and markers the view records, and
 * from the shared OperationLog, which is cleared just before the events whose callbacks are
 * compared. A drag is one press, moves and a release, and much of what is tested is which state
 * lives from press to release and which outlasts it.
 */
#include "model/operations/GeoDraggable.h"

#include <gtest/gtest.h>

#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "model/operations/DraggableFixtures.h"
#include "view3d/ViewCursors.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// No snapping here, so a dragged point ends exactly where the cursor puts it.
const TProjectOptions Edit3DOnly{po3DEditing};
// Both kinds of snapping are on, so that the grid and the objects compete for the same point.
const TProjectOptions GridAndObjects{po3DEditing, poGridSnap, poObjectSnap};

// Click calls SelectPoint directly and sends no press, so it can select a point ahead of a drag
// without starting one. Drag sends the whole cycle of press, move and release.
class GeoDraggableTest : public ::testing::Test, public DraggableDocument {
protected:
  TPoint Offset(const TPoint& P, int DX, int DY) { return {P.X + DX, P.Y + DY}; }
  TSelectAction Click(const TPoint& P, TShiftState Shift = {}) {
    // Starts as saDoNothing, so another value in the result was written by SelectPoint.
    TSelectAction Action = saDoNothing;
    Points->SelectPoint(View, P.X, P.Y, Shift, Action);
    return Action;
  }
  void Drag(const TPoint& From, const TPoint& To, TShiftState Shift = {}) {
    Points->MouseDown(View, mbLeft, Shift, From.X, From.Y);
    // A single move goes straight to the target, and the release comes at the same pixel, so the
    // release adds no movement of its own.
    Points->MouseMove(View, Shift, To.X, To.Y);
    Points->MouseUp(View, mbLeft, Shift, To.X, To.Y);
  }
};

// Edit is not called, so the styles have to be there before editing starts.
TEST_F(GeoDraggableTest, ConstructorAddsTheEditingStyles) {
  for (TGeomStyle S : {gsEdit, gsKeyEvents, gs3DEdit, gsGridSnap, gsObjectSnap})
    EXPECT_TRUE(Points->Style().Contains(S)) << int(S);
}

TEST_F(GeoDraggableTest, InitialisedEditorShowsTheEditMessage) {
  Edit(Edit3DOnly);
  EXPECT_EQ(Points->Viewer(), &View);
  EXPECT_EQ(View.HelpTexts.back(),
            "Left Click to Select, Shift to Select by region, Ctrl to add to add to previous selection");
}

// Screen positions are whole pixels, so the nearest distances below 5 are sqrt(20) and 4.
TEST_F(GeoDraggableTest, APointIsPickedStrictlyWithinFivePixels) {
  Points->AddPointAt(0, 0, 0);
  Edit(Edit3DOnly);
  const TPoint P = At(0, 0);
  struct Case {
    int DX, DY;
    bool Picked;
  };
  // (5, 0), (0, -5) and (3, 4) are exactly 5 pixels away, since 9 + 16 = 25, and must miss. (4, 2)
  // is sqrt(20), about 4.47 pixels away, and must hit.
  for (const Case& C : {Case{5, 0, false}, Case{3, 4, false}, Case{0, -5, false}, Case{4, 2, true}, Case{4, 0, true},
                        Case{0, 0, true}}) {
    SCOPED_TRACE(std::to_string(C.DX) + "," + std::to_string(C.DY));
    // Clears the hit of the case before, so Selected shows the result of this click alone.
    Points->SelectNone();
    const TSelectAction Action = Click(Offset(P, C.DX, C.DY));
    EXPECT_EQ(Points->GetPointObject(0)->Selected, C.Picked);
    // The action tells the caller how to go on: a hit can become a drag of the point, a miss
    // starts a selection rectangle.
    EXPECT_EQ(Action, C.Picked ? saMouseDrag : saDragRectangle);
  }
}

TEST_F(GeoDraggableTest, CtrlClickKeepsOtherPointsAndAPlainClickOnNothingClearsThem) {
  Points->AddPointAt(0, 0, 0);
  Points->AddPointAt(5, 0, 0);
  Edit(Edit3DOnly);
  Click(At(0, 0));
  Click(At(5, 0), {ssCtrl});
  EXPECT_TRUE(Points->GetPointObject(0)->Selected);
  EXPECT_TRUE(Points->GetPointObject(1)->Selected);
  // A plain click on a point that is already selected keeps it and drops the other one.
  Click(At(5, 0));
  EXPECT_FALSE(Points->GetPointObject(0)->Selected);
  EXPECT_TRUE(Points->GetPointObject(1)->Selected);
  EXPECT_EQ(Click(At(-5, -5)), saDragRectangle);
  EXPECT_FALSE(Points->GetPointObject(1)->Selected);
}

TEST_F(GeoDraggableTest, RectangleSelectsInsidePointsAndAnEmptyOneLeavesTheActionAlone) {
  Points->AddPointAt(0, 0, 0);
  Points->AddPointAt(5, 0, 0);
  Edit(Edit3DOnly);
  // Selects the second point first, so that the Ctrl rectangle around the first one has a
  // selection to keep.
  Click(At(5, 0));
  const TPoint P = At(0, 0);
  TSelectAction Action = saDoNothing;
  // A square reaching 2 pixels to each side of the first point, far from the second.
  Points->SelectRect(View, TRect{P.X - 2, P.Y - 2, P.X + 2, P.Y + 2}, {ssCtrl}, Action);
  EXPECT_EQ(Action, saShowContextMenu);
  EXPECT_TRUE(Points->GetPointObject(0)->Selected);
  EXPECT_TRUE(Points->GetPointObject(1)->Selected);
  Action = saDoNothing;
  // This rectangle holds no point. Without Ctrl the old selection is still cleared, but Action
  // keeps the value it came in with, which is why it is reset just before.
  Points->SelectRect(View, TRect{0, 0, 3, 3}, {}, Action);
  EXPECT_EQ(Action, saDoNothing);
  EXPECT_FALSE(Points->GetPointObject(0)->Selected);
  EXPECT_FALSE(Points->GetPointObject(1)->Selected);
}

TEST_F(GeoDraggableTest, DraggingTheGrabbedPointRunsTheCycleAndMovesIt) {
  Points->AddPointAt(1, 1, 0);
  Points->AddPointAt(4, 0, 0);
  Edit(Edit3DOnly);
  // The point has to be selected first, because the drag takes its starting point from the
  // selection.
  Click(At(1, 1));
  OperationLog().clear();
  // Press and release are both 2 pixels right and 1 pixel down from the point positions, so the
  // offset cancels out and the point lands on (3, -1).
  Drag(Offset(At(1, 1), 2, 1), Offset(At(3, -1), 2, 1));
  EXPECT_EQ(OperationLog(), (std::vector<std::string>{"begin", "do", "end"}));
  EXPECT_EQ(Points->InitialPointIndex(), 0);
  // The grabbed point keeps its offset from the cursor, so it lands where the cursor points.
  EXPECT_TRUE(NearVector(Points->PointAt(0), TMVector{3, -1, 0}, 1e-9)) << VectorToString(Points->PointAt(0));
  EXPECT_TRUE(NearVector(Points->PointAt(1), TMVector{4, 0, 0}));
  EXPECT_FALSE(Points->State().Contains(gsMouseDown));
  EXPECT_FALSE(View.EditShowing);
}

TEST_F(GeoDraggableTest, WithoutASelectedPointTheDragStartsAtTheOriginOrTheCustomPoint) {
  Edit(Edit3DOnly);
  // The press is at (2, 2), yet BeginWorld is the origin: with no point selected, the pressed
  // position does not become the start.
  Drag(At(2, 2), At(3, 3));
  EXPECT_EQ(Points->InitialPointIndex(), -1);
  EXPECT_TRUE(NearVector(Points->BeginWorld, TMVector{0, 0, 0}));
  Points->SetCustomInitialWorldPoint(TMVector{1, 2, 0});
  Drag(At(2, 2), At(3, 3));
  EXPECT_TRUE(NearVector(Points->BeginWorld, TMVector{1, 2, 0}));
  // The custom point serves one drag only.
  Drag(At(2, 2), At(3, 3));
  EXPECT_TRUE(NearVector(Points->BeginWorld, TMVector{0, 0, 0}));
}

TEST_F(GeoDraggableTest, EveryArrowPressMovesByExactlyOneStep) {
  Points->AddPointAt(1, 1, 0);
  Edit(Edit3DOnly);
  Click(At(1, 1));
  Points->MouseMove(View, {}, At(1, 1).X, At(1, 1).Y);
  // Held: auto-repeat and a second key while the first is down, one release at the end.
  for (uint16_t K : {KeyArrowRight, KeyArrowRight, KeyArrowRight, KeyArrowLeft}) Key(K);
  const TMVector Vx = Points->NudgeX();
  EXPECT_TRUE(NearVector(Vx, TMVector{GeometrySettings().KeyNudge, 0, 0}));
  // Releasing the last key pressed ends the key edit, though the right arrow went down first.
  KeyRelease(KeyArrowLeft);
  EXPECT_TRUE(NearVector(Points->PointAt(0), TMVector{1 + 2 * Vx.X, 1, 0})) << VectorToString(Points->PointAt(0));
  EXPECT_FALSE(Points->State().Contains(gsKeyDown));
  // Separate presses, each released.
  for (uint16_t K : {KeyArrowUp, KeyArrowUp, KeyArrowUp, KeyArrowDown}) {
    Key(K);
    KeyRelease(K);
  }
  // Three steps up and one down add two steps to Y, while X keeps the result of the held keys
  // above.
  EXPECT_TRUE(NearVector(Points->PointAt(0), TMVector{1 + 2 * Vx.X, 1 + 2 * GeometrySettings().KeyNudge, 0}, 1e-12));
}

TEST_F(GeoDraggableTest, ASecondStartEditKeyRaises) {
  Edit(Edit3DOnly);
  Points->StartEditKey(KeyArrowLeft, {});
  // The exception is caught by hand because its text is compared as well as its type.
  try {
    Points->StartEditKey(KeyArrowLeft, {});
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "TGeoDraggable.StartEditKey - Key already pressed");
  }
  // The failed second call leaves the first key edit running, so it still has to be ended below.
  EXPECT_TRUE(Points->State().Contains(gsKeyDown));
  Points->EndEditKey(KeyArrowLeft, {});
}

TEST_F(GeoDraggableTest, AEntersAddPointModeOnlyWithoutModifiers) {
  Edit(Edit3DOnly);
  // The mode must stay off for Shift and for Ctrl before the plain key is tried, since a mode
  // already on would hide a wrong start.
  for (TShiftState S : {TShiftState{ssShift}, TShiftState{ssCtrl}}) {
    Key(KeyA, S);
    EXPECT_FALSE(Points->State().Contains(gsAddingPoint));
  }
  Key(KeyA);
  EXPECT_TRUE(Points->State().Contains(gsAddingPoint));
  EXPECT_EQ(View.Cursor(), crArrowAdd);
  EXPECT_EQ(Points->AddDraws, 1);
  OperationLog().clear();
  const TPoint P = At(2, 3);
  Points->MouseDown(View, mbLeft, {}, P.X, P.Y);
  // A second press at the same pixel adds a second point; equal positions are not merged.
  Points->MouseDown(View, mbLeft, {}, P.X, P.Y);
  EXPECT_EQ(Points->GetNumPoints(), 2);
  EXPECT_TRUE(NearVector(Points->PointAt(0), TMVector{2, 3, 0}, 1e-9));
  KeyRelease(KeyA);
  EXPECT_FALSE(Points->State().Contains(gsAddingPoint));
  // The presses are logged as added points and not as a begin, do, end cycle, and releasing the
  // key closes the mode.
  EXPECT_EQ(OperationLog(), (std::vector<std::string>{"add 0", "add 1", "end add"}));
}

TEST_F(GeoDraggableTest, AddPointModeNeedsTheStyleAndTheUserMode) {
  Edit(Edit3DOnly);
  // Only the interaction mode differs from the plain key press in the test above, so it is what
  // keeps the add mode off.
  View.SetInteractionMode(imRotateWorld);
  Key(KeyA);
  EXPECT_FALSE(Points->State().Contains(gsAddingPoint));
}

// A grid point and an object point the same number of pixels from the unsnapped point: the
// object wins; one pixel further, the grid does.
TEST_F(GeoDraggableTest, ObjectSnapWinsATieWithTheGrid) {
  GeometrySettings().SnapOptions.Include(stProjectSnapPoints);
  View.Grid().SetGridSize(1);
  const double Px = Pixel();
  // The mouse will be 4 pixels right of the origin. The grid point at the origin and the target at
  // 8 pixels are then both 4 pixels away.
  TSnapTarget* Target = AddSnapTarget(TMVector{8 * Px, 0, 0});
  Edit(GridAndObjects);
  const TPoint Mouse = Offset(At(0, 0), 4, 0);
  Points->MouseDown(View, mbLeft, {}, At(0, 0).X, At(0, 0).Y);
  Points->MouseMove(View, {}, Mouse.X, Mouse.Y);
  EXPECT_TRUE(Points->Snapping());
  EXPECT_EQ(Points->SnapEntity(), Target);
  EXPECT_TRUE(NearVector(Points->WorldPoint(), Target->Point, 1e-9));
  // A match at position 0 means that the text begins with these words; what follows them is left
  // open.
  EXPECT_EQ(View.HelpTexts.back().rfind("Snapping to ", 0), 0u) << View.HelpTexts.back();
  EXPECT_TRUE(View.SnapShowing);
  // The target is now 9 - 4 = 5 pixels from the mouse and the grid point still 4, so the grid
  // wins.
  Target->Point = TMVector{9 * Px, 0, 0};
  Points->MouseMove(View, {}, Mouse.X, Mouse.Y);
  // Snapping reports object snaps only: it is false here although the point sits on the grid.
  EXPECT_FALSE(Points->Snapping());
  EXPECT_TRUE(NearVector(Points->WorldPoint(), TMVector{0, 0, 0}, 1e-9));
  EXPECT_FALSE(View.SnapShowing);
  Points->MouseUp(View, mbLeft, {}, Mouse.X, Mouse.Y);
}

// The entity snapped to is deleted during the drag and a new one made (in a release build at the
// same address): the draggable no longer snaps to the old one, takes the new one for nothing, and
// the next move neither draws the deleted one nor fails.
TEST_F(GeoDraggableTest, ADeletedSnapEntityIsNotTakenForANewOne) {
  GeometrySettings().SnapOptions.Include(stProjectSnapPoints);
  const double Px = Pixel();
  TSnapTarget* Target = AddSnapTarget(TMVector{2 * Px, 0, 0});
  Edit({po3DEditing, poObjectSnap});
  const TPoint Mouse = Offset(At(0, 0), 1, 0);
  Points->MouseDown(View, mbLeft, {}, At(0, 0).X, At(0, 0).Y);
  Points->MouseMove(View, {}, Mouse.X, Mouse.Y);
  ASSERT_EQ(Points->SnapEntity(), Target);
  Doc.Delete(Target);
  // No event is sent between the deletion and this check, so the entity must be let go by the
  // deletion itself and not by the next move.
  EXPECT_EQ(Points->SnapEntity(), nullptr);
  TSnapTarget* Fresh = AddSnapTarget(TMVector{2 * Px, 0, 0});
  // The new target has the same position and perhaps the same address, so comparing addresses
  // alone could take it for the old one.
  EXPECT_EQ(Points->SnapEntity(), nullptr);
  Points->MouseMove(View, {}, Mouse.X, Mouse.Y);
  // The new target is found by the search that the move makes.
  EXPECT_EQ(Points->SnapEntity(), Fresh);
  Points->MouseUp(View, mbLeft, {}, Mouse.X, Mouse.Y);
}

TEST_F(GeoDraggableTest, OnlyObjectSnappingAndNothingFoundLeavesThePointAndClearsTheMarker) {
  GeometrySettings().SnapOptions.Include(stProjectSnapPoints);
  TSnapTarget* Target = AddSnapTarget(TMVector{0.1, 0, 0});
  Edit({po3DEditing, poObjectSnap});
  const TPoint Start = At(0, 0);
  Points->MouseDown(View, mbLeft, {}, Start.X, Start.Y);
  Points->MouseMove(View, {}, Start.X + 1, Start.Y);
  // The marker must be showing first, or its absence after the next move would prove nothing.
  ASSERT_TRUE(View.SnapShowing);
  Target->Point = TMVector{100, 100, 0};
  // Far is off the whole-number grid positions, so a point wrongly snapped to the grid would show
  // in the comparison below.
  const TPoint Far = At(-3.3, 2.7);
  Points->MouseMove(View, {}, Far.X, Far.Y);
  EXPECT_FALSE(View.SnapShowing);
  EXPECT_FALSE(Points->Snapping());
  // The expected point is computed from the same pixel, since Far is a whole pixel and need not
  // lie exactly on (-3.3, 2.7).
  EXPECT_TRUE(NearVector(Points->WorldPoint(), View.Camera().ScreenToWorld(TMVector{0, 0, 0}, Far, edXY), 1e-9));
  Points->MouseUp(View, mbLeft, {}, Far.X, Far.Y);
}

TEST_F(GeoDraggableTest, EscSwitchesObjectSnappingOffUntilTheNextDrag) {
  GeometrySettings().SnapOptions.Include(stProjectSnapPoints);
  View.Grid().SetGridSize(1);
  AddSnapTarget(TMVector{0.2, 0, 0});
  Edit(GridAndObjects);
  const TPoint Start = At(0, 0);
  Points->MouseDown(View, mbLeft, {}, Start.X, Start.Y);
  Points->MouseMove(View, {}, Start.X + 1, Start.Y);
  ASSERT_TRUE(Points->Snapping());
  Key(KeyEscape);
  EXPECT_TRUE(Points->SnapCancelled());
  // Esc drops the snap at once, without waiting for a mouse move.
  EXPECT_FALSE(Points->Snapping());
  // The grid size is 1, so (1.1, 0.1) snaps to (1, 0).
  const TPoint Near = At(1.1, 0.1);
  Points->MouseMove(View, {}, Near.X, Near.Y);
  EXPECT_FALSE(Points->Snapping());
  // The grid still snaps.
  EXPECT_TRUE(NearVector(Points->WorldPoint(), TMVector{1, 0, 0}, 1e-9)) << VectorToString(Points->WorldPoint());
  Points->MouseUp(View, mbLeft, {}, Near.X, Near.Y);
  // The release does not lift the cancellation; the next press does.
  EXPECT_TRUE(Points->SnapCancelled());
  Points->MouseDown(View, mbLeft, {}, Start.X, Start.Y);
  EXPECT_FALSE(Points->SnapCancelled());
  Points->MouseMove(View, {}, Start.X + 1, Start.Y);
  EXPECT_TRUE(Points->Snapping());
  Points->MouseUp(View, mbLeft, {}, Start.X + 1, Start.Y);
}

TEST_F(GeoDraggableTest, LookingDownZTheCtrlLockOffersXAndYNeverZ) {
  Edit(Edit3DOnly);
  const TPoint Start = At(0, 0);
  Points->MouseDown(View, mbLeft, {}, Start.X, Start.Y);
  ASSERT_EQ(Points->InitialEditFrame().Direction, edXY);
  struct Case {
    int DX, DY;
    TEditDirection Expected;
  };
  // The axis with the larger pixel movement wins, whatever its sign: (40, 3) gives X and (-2, -40)
  // gives Y. With no movement or an exact diagonal the lock falls to X.
  for (const Case& C : {Case{40, 3, edX}, Case{-40, -3, edX}, Case{3, 40, edY}, Case{-2, -40, edY}, Case{0, 0, edX},
                        Case{20, 20, edX}}) {
    SCOPED_TRACE(std::to_string(C.DX) + "," + std::to_string(C.DY));
    // The offsets count from the pressed pixel and not from the case before, so the cases do not
    // add up.
    Points->MouseMove(View, {ssCtrl}, Start.X + C.DX, Start.Y + C.DY);
    EXPECT_EQ(Points->CurrentEditFrame().Direction, C.Expected);
    EXPECT_TRUE(Points->State().Contains(gsCtrlDown));
  }
  Points->MouseUp(View, mbLeft, {}, Start.X, Start.Y);
}

TEST_F(GeoDraggableTest, CtrlLockOffersCustomVectorsWhenAllowed) {
  Points->CustomVector = std::make_unique<TMVector>(TMVector{1, 1, 0});
  Edit(Edit3DOnly);
  const TPoint Start = At(0, 0);
  Points->MouseDown(View, mbLeft, {}, Start.X, Start.Y);
  // Screen Y runs down: (30, -30) pixels is along the world diagonal (1, 1).
  Points->MouseMove(View, {ssCtrl}, Start.X + 30, Start.Y - 30);
  EXPECT_EQ(Points->CurrentEditFrame().Direction, edVector);
  // Locked to the diagonal (1, 1, 0), the point has equal X and Y.
  EXPECT_NEAR(Points->WorldPoint().X, Points->WorldPoint().Y, 1e-9);
  // A purely horizontal movement lies 45 degrees off the custom vector and exactly along X, so the
  // lock changes within the same drag.
  Points->MouseMove(View, {ssCtrl}, Start.X + 40, Start.Y);
  EXPECT_EQ(Points->CurrentEditFrame().Direction, edX);
  Points->MouseUp(View, mbLeft, {}, Start.X, Start.Y);
}

TEST_F(GeoDraggableTest, CtrlKeyAloneSwitchesTheLockOnAndOff) {
  Edit(Edit3DOnly);
  const TPoint Start = At(0, 0);
  Points->MouseDown(View, mbLeft, {}, Start.X, Start.Y);
  Points->MouseMove(View, {}, Start.X + 30, Start.Y + 4);
  // Keeps the unlocked Y, which must come back once Ctrl is released.
  const double FreeY = Points->WorldPoint().Y;
  EXPECT_NE(FreeY, 0.0);
  // No mouse move follows the key, so the lock is applied to the last mouse position. (30, 4) is
  // mostly horizontal, so X is locked and Y drops to 0.
  Key(KeyControl, {ssCtrl});
  EXPECT_TRUE(Points->State().Contains(gsCtrlDown));
  EXPECT_NEAR(Points->WorldPoint().Y, 0.0, 1e-9);
  KeyRelease(KeyControl, {});
  EXPECT_FALSE(Points->State().Contains(gsCtrlDown));
  EXPECT_NEAR(Points->WorldPoint().Y, FreeY, 1e-9);
  Points->MouseUp(View, mbLeft, {}, Start.X + 30, Start.Y + 4);
}

TEST_F(GeoDraggableTest, TabCyclesTheFrameThroughTheAllowedDirections) {
  Points->ExtraDirections = {edX, edY};
  Edit(Edit3DOnly);
  // No press is sent in this test, so the list of directions is refreshed directly before Tab
  // steps through it.
  Points->UpdateEditDirections();
  EXPECT_EQ(Points->InitialEditFrame().Direction, edXY);
  std::vector<TEditDirection> Seen;
  for (int I = 0; I < 3; ++I) {
    Key(KeyTab);
    Seen.push_back(Points->InitialEditFrame().Direction);
    EXPECT_EQ(Points->CurrentEditFrame().Direction, Seen.back());
  }
  // The frame starts at edXY, so Tab goes to the two extra directions and the third press wraps
  // round to the start.
  EXPECT_EQ(Seen, (std::vector<TEditDirection>{edX, edY, edXY}));
}

TEST_F(GeoDraggableTest, DragHintNamesTheLockTheSnapAndThePlanes) {
  Edit({po3DEditing, poObjectSnap});
  const TPoint Start = At(0, 0);
  Points->MouseDown(View, mbLeft, {}, Start.X, Start.Y);
  // The list of planes holds only edXY, as this test adds no extra directions.
  EXPECT_EQ(View.HelpTexts.back(), "Ctrl to lock manipulation in X/Y/Z, ESC to cancel Snap, Available Edit Planes  " +
                                       EditDirectionsToString(TEditDirections{edXY}) + ", Tab to change");
  Points->MouseUp(View, mbLeft, {}, Start.X, Start.Y);
  EXPECT_EQ(View.HelpTexts.back(), Points->EditMessage());
}

TEST_F(GeoDraggableTest, CursorFollowsTheFrameInAnObliqueView) {
  Edit(Edit3DOnly);
  Points->SetCursor();
  EXPECT_EQ(View.Cursor(), crDefault); // a principal parallel view
  // From here no principal plane is seen face on, so the cursor can show the edit plane.
  LookFrom(View.Camera(), {30, -40, 50}, {0, 0, 0}, {0, 0, 1});
  View.Camera().SetMode(cmPerspective);
  View.Render();
  Points->SetCursor();
  EXPECT_EQ(View.Cursor(), crArrowXY);
}

TEST_F(GeoDraggableTest, DisposingTheEditorEndsEditingAndClearsMarkersOfADrag) {
  Edit(Edit3DOnly);
  const TPoint Start = At(0, 0);
  Points->MouseDown(View, mbLeft, {}, Start.X, Start.Y);
  ASSERT_TRUE(View.EditShowing);
  // The editor is taken away in mid-drag, with no mouse release sent.
  View.SetEditorInterface(nullptr);
  EXPECT_FALSE(Points->Editing());
  EXPECT_FALSE(View.EditShowing);
  EXPECT_EQ(Doc.EditObject(), nullptr);
  // No release will come: the drag state goes with the editor, so the entity updates again.
  EXPECT_FALSE(Points->State().Contains(gsMouseDown));
  Points->GeometryChange(true);
  EXPECT_FALSE(Points->Invalidated());
}

TEST_F(GeoDraggableTest, EditingStartsAndEndsWithNoPointSelected) {
  TRPoint* P = Points->AddPointAt(0, 0, 0);
  // Set directly and before editing, so it must be Edit that clears it.
  P->Selected = true;
  Edit(Edit3DOnly);
  EXPECT_FALSE(P->Selected);
  Click(At(0, 0));
  EXPECT_TRUE(P->Selected);
  Points->SetEditing(false);
  EXPECT_FALSE(P->Selected);
}

TEST_F(GeoDraggableTest, MouseLocationReportsTheDraggedPoint) {
  Edit(Edit3DOnly);
  const TPoint Start = At(0, 0);
  // The nines are a marker: without a drag MouseLocation must leave them alone.
  TMVector W{9, 9, 9};
  Points->MouseLocation(View, Start, W);
  EXPECT_TRUE(NearVector(W, TMVector{9, 9, 9}));
  Points->MouseDown(View, mbLeft, {}, Start.X, Start.Y);
  Points->MouseMove(View, {}, At(2, 1).X, At(2, 1).Y);
  // Start is passed in, but the answer is the dragged point (2, 1), so the result does not follow
  // the position given.
  Points->MouseLocation(View, Start, W);
  EXPECT_TRUE(NearVector(W, TMVector{2, 1, 0}, 1e-9));
  Points->MouseUp(View, mbLeft, {}, At(2, 1).X, At(2, 1).Y);
}

TEST_F(GeoDraggableTest, DeleteKeyDeletesTheSelectionOutsideKeyEdits) {
  Edit(Edit3DOnly);
  OperationLog().clear();
  // This test adds and selects no point, so it checks only that the key reaches the delete call.
  Key(KeyDelete);
  EXPECT_EQ(OperationLog(), (std::vector<std::string>{"delete"}));
}

TEST_F(GeoDraggableTest, KeyPressOnlyWritesTheCharacterToTheConsole) {
  Edit(Edit3DOnly);
  TConsoleLines Console;
  for (char32_t C : {U'q', U'\u00e9'}) {
    // C is const, so KeyPress gets a writable copy.
    char32_t Key = C;
    Points->KeyPress(Key);
  }
  // The second character is outside ASCII and is written as its two UTF-8 bytes.
  EXPECT_EQ(Console.Lines, (std::vector<std::string>{"Keypress - q", "Keypress - \xc3\xa9"}));
}

} // namespace
