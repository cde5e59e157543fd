/*
 * Checks how a modifier turns a press, moves and a release into one edit cycle, and how grid, edit
 * directions and keys affect it. TModifierProbe supplies the handle and logs each hook with the
 * world point it received, so tests compare the order of calls and the positions together. The
 * press fixes the starting point and the offset between mouse and handle, and the later moves are
 * measured from there. Without a press, moves just update the point under the mouse.
 */
#include "model/operations/GeoDraggableModifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "model/operations/OperationFixtures.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// A modifier with handle points; the first one is the handle the drags start from. The hooks
// report every call.
class TModifierProbe : public TGeoDraggableModifier {
public:
  static constexpr TClassDescriptor ClassInfo{"TModifierProbe", &TGeoDraggableModifier::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TGeoDraggableModifier::TGeoDraggableModifier;

  int GetNumPoints() const override { return static_cast<int>(Handles.size()); }
  // An index outside the list gives null, so the caller can ask for any index without reading past
  // the end.
  TRPoint* GetHandlePoint(int Index) override {
    return Index >= 0 && Index < GetNumPoints() ? Handles[static_cast<size_t>(Index)].get() : nullptr;
  }
  bool HasHandle() override { return WithHandle; }
  void GetHandleOrigin(TMVector& Origin) override {
    Origin = Handles.empty() ? TMVector{0, 0, 0} : vecmath::Vec(*Handles.front());
  }
  // The flag is read when the directions are asked for, so a test may set it after the modifier
  // has been started and see it take effect at the next press.
  void SelectEditDirections(TGeoEditDirections& D) override {
    if (OnlyAlongX) D.Directions = TEditDirections{edX};
  }
  // The three hooks add one entry each to Calls and Worlds, so the same index in both lists
  // belongs to the same call.
  void BeginEdit(const TPoint&, const TMVector& World, const TMVector&, TShiftState, IGraphics&) override {
    Calls.push_back("begin");
    Worlds.push_back(World);
  }
  void DoEdit(const TPoint&, const TMVector& World, const TMVector&, TShiftState, IGraphics&) override {
    Calls.push_back("do");
    Worlds.push_back(World);
  }
  void EndEdit(const TPoint&, const TMVector& World, const TMVector&, TShiftState, IGraphics&) override {
    Calls.push_back("end");
    Worlds.push_back(World);
  }

  // The points are held through pointers, so adding another handle does not move those already
  // handed out by GetHandlePoint.
  std::vector<std::unique_ptr<TRPoint>> Handles;
  bool WithHandle = true;
  bool OnlyAlongX = false;
  std::vector<std::string> Calls;
  std::vector<TMVector> Worlds;
};

class GeoDraggableModifierTest : public ::testing::Test, public OperationDocument {
protected:
  void SetUp() override {
    Doc.SetProjectOptions({});
    // The grid size alone snaps nothing: that also takes poGridSnap, which just one test switches
    // on.
    View.Grid().SetGridSize(1);
  }
  void TearDown() override {
    if (View.EditorInterface() != nullptr) View.SetEditorInterface(nullptr);
    Doc.FreeEditors();
  }
  // The handle is added before the modifier becomes the view's editor, so its origin is already
  // defined when the view first uses it.
  TModifierProbe* Start(const TMVector& Handle = {1, 1, 0}) {
    TModifierProbe* M = CreateOperation<TModifierProbe>(&Doc);
    M->Handles.push_back(std::make_unique<TRPoint>(Handle));
    View.SetEditorInterface(M);
    return M;
  }
  void Down(TModifierProbe* M, const TPoint& P, TMouseButton Button = mbLeft) {
    M->MouseDown(View, Button, {}, P.X, P.Y);
  }
  void Move(TModifierProbe* M, const TPoint& P, TShiftState Shift = {}) { M->MouseMove(View, Shift, P.X, P.Y); }
  void Up(TModifierProbe* M, const TPoint& P) { M->MouseUp(View, mbLeft, {}, P.X, P.Y); }
};

TEST_F(GeoDraggableModifierTest, HandlesArePickedStrictlyWithinFivePixels) {
  TModifierProbe* M = Start();
  const TPoint H = At(1, 1);
  TSelectAction Action = saDoNothing;
  // Five pixels is exactly the limit and counts as a miss, which asks for a selection rectangle.
  // Four pixels is a hit and starts a drag.
  M->SelectPoint(View, H.X + 5, H.Y, {}, Action);
  EXPECT_EQ(Action, saDragRectangle);
  EXPECT_FALSE(M->Handles[0]->Selected);
  M->SelectPoint(View, H.X + 4, H.Y, {}, Action);
  EXPECT_EQ(Action, saMouseDrag);
  EXPECT_TRUE(M->Handles[0]->Selected);
  EXPECT_EQ(M->GetPointInfo(0, &View).Screen().X, H.X);
  M->SelectNone();
  EXPECT_FALSE(M->Handles[0]->Selected);
}

TEST_F(GeoDraggableModifierTest, DragRunsTheCycleFromTheHandleOrigin) {
  TModifierProbe* M = Start({1, 1, 0});
  // The press is 0.5 to the right of the handle, and that offset is kept: a move to 3.5 puts the
  // handle at 3, and the release at 4.5 puts it at 4. The tolerance is two pixels because the
  // press and the later position are both rounded.
  const TPoint Grab = At(1.5, 1); // the grab point lies off the handle
  Down(M, Grab);
  EXPECT_TRUE(M->IsMouseDown());
  ASSERT_EQ(M->Calls, (std::vector<std::string>{"begin"}));
  EXPECT_TRUE(NearVector(M->Worlds[0], {1, 1, 0}));
  // The handle keeps its offset from the mouse.
  Move(M, At(3.5, 2));
  EXPECT_TRUE(NearVector(M->Worlds.back(), {3, 2, 0}, 2 * Pixel()));
  Up(M, At(4.5, 2));
  // The release passes its own position to EndEdit, without a further DoEdit before it.
  EXPECT_EQ(M->Calls, (std::vector<std::string>{"begin", "do", "end"}));
  EXPECT_TRUE(NearVector(M->Worlds.back(), {4, 2, 0}, 2 * Pixel()));
  EXPECT_FALSE(M->IsMouseDown());
  EXPECT_FALSE(View.EditShowing);
}

TEST_F(GeoDraggableModifierTest, GridSnapsTheHandleWithout3DEditing) {
  Doc.SetProjectOptions({poGridSnap});
  TModifierProbe* M = Start({1, 1, 0});
  ASSERT_FALSE(M->Edit3D());
  ASSERT_TRUE(M->SnapToGrid());
  Down(M, At(1, 1));
  Move(M, At(2.3, 3.8));
  // The mouse goes to (2.3, 3.8), and the handle lands on the nearest grid point, (2, 4).
  EXPECT_TRUE(NearVector(M->Worlds.back(), {2, 4, 0}, 1e-9));
}

TEST_F(GeoDraggableModifierTest, AMoveToTheLastMousePositionCallsNoDoEdit) {
  TModifierProbe* M = Start();
  Down(M, At(1, 1));
  Move(M, At(2, 2));
  // The second move has the same pixel as the first, so it adds no entry to Calls.
  Move(M, At(2, 2));
  EXPECT_EQ(M->Calls, (std::vector<std::string>{"begin", "do"}));
  // Only the point under the mouse is refreshed.
  EXPECT_TRUE(NearVector(M->WorldPoint(), View.ScreenToWorld(At(2, 2).X, At(2, 2).Y)));
}

TEST_F(GeoDraggableModifierTest, TabDuringADragActsFromTheNextMove) {
  Doc.SetProjectOptions({po3DEditing});
  LookFrom(View.Camera(), {60, -80, 50}, {0, 0, 0}, {0, 0, 1});
  View.Camera().SetMode(cmPerspective);
  View.Render();
  View.SetInteractionMode(imUser);
  TModifierProbe* M = Start({0, 0, 0});
  Down(M, At(0, 0));
  const TEditDirection Before = M->InitialEditFrame().Direction;
  const int Cursor = View.CursorValue;
  uint16_t Key = KeyTab;
  // In the middle of a drag Tab changes the initial frame at once but leaves the cursor and the
  // edit alone. The next move brings the current frame into line and produces the second call.
  M->KeyDown(Key, {});
  EXPECT_NE(M->InitialEditFrame().Direction, Before);
  EXPECT_EQ(M->Calls, (std::vector<std::string>{"begin"}));
  EXPECT_EQ(View.CursorValue, Cursor);
  Move(M, At(1, 1, 1));
  EXPECT_EQ(M->Calls.size(), 2u);
  EXPECT_EQ(M->CurrentEditFrame().Direction, M->InitialEditFrame().Direction);
}

TEST_F(GeoDraggableModifierTest, TheRightButtonDoesNothing) {
  TModifierProbe* M = Start();
  Down(M, At(1, 1), mbRight);
  EXPECT_FALSE(M->IsMouseDown());
  EXPECT_FALSE(M->FinishedWithMe());
  EXPECT_TRUE(M->Calls.empty());
}

TEST_F(GeoDraggableModifierTest, EscCancelsSnappingWhileDraggingAndFinishesWhenIdle) {
  Doc.SetProjectOptions({poObjectSnap});
  TModifierProbe* M = Start();
  Down(M, At(1, 1));
  EXPECT_TRUE(M->SnapToObject());
  uint16_t Key = KeyEscape;
  // During a drag Esc gives up snapping and keeps the modifier alive. After the release there is
  // no drag left to act on, so the same key finishes it.
  M->KeyDown(Key, {});
  EXPECT_TRUE(M->SnapCancelled());
  EXPECT_FALSE(M->FinishedWithMe());
  Up(M, At(1, 1));
  M->KeyDown(Key, {});
  EXPECT_TRUE(M->FinishedWithMe());
}

TEST_F(GeoDraggableModifierTest, WithoutAHandleTheDragStartsAtTheOriginAndCtrlLocksNothing) {
  Doc.SetProjectOptions({po3DEditing});
  TModifierProbe* M = Start({5, 5, 0});
  M->WithHandle = false;
  Down(M, At(2, 2));
  // The handle point at (5, 5) still exists, and the press was at (2, 2), yet neither is used:
  // with HasHandle false the drag starts at the world origin.
  EXPECT_TRUE(NearVector(M->InitialWorldPoint(), {0, 0, 0}));
  Move(M, At(3, 1), TShiftState{ssCtrl});
  EXPECT_EQ(M->CurrentEditFrame().Direction, M->InitialEditFrame().Direction);
}

TEST_F(GeoDraggableModifierTest, DrawingPlaneAlongALineRaises) {
  Doc.SetProjectOptions({po3DEditing});
  TModifierProbe* M = Start({1, 2, 3});
  TMPlane Plane;
  // Before a press the plane already passes through the handle at (1, 2, 3), giving an offset of 3
  // along Z.
  M->GetDrawingPlane(Plane);
  EXPECT_TRUE(NearVector(Plane.Normal, {0, 0, 1}));
  EXPECT_NEAR(Plane.Offset, 3, 1e-12);
  M->OnlyAlongX = true;
  // The press makes the modifier choose its edit frame again, now with X as the single direction
  // allowed, and a line does not determine a plane.
  Down(M, At(1, 2));
  ASSERT_EQ(M->InitialEditFrame().Direction, edX);
  try {
    M->GetDrawingPlane(Plane);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "TGeoDraggableCreator.GetDrawingPlane - Cannot create a drawing plane, editing along a line");
  }
}

TEST_F(GeoDraggableModifierTest, IdleMovesReportThePointUnderTheMouse) {
  TModifierProbe* M = Start();
  const TPoint P = At(3, -2);
  Move(M, P);
  TMVector World;
  M->MouseLocation(View, P, World);
  EXPECT_TRUE(NearVector(World, View.ScreenToWorld(P.X, P.Y)));
  EXPECT_TRUE(M->Calls.empty());
}

} // namespace
