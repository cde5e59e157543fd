/*
 * Checks mode changes, editor hand-over, scene bounds, camera history and coordinate conversion on
 * a fake view that needs no window. The fake gathers help texts and tells whether the snap marker
 * shows. Editors write their calls to a list that two of them can share, so the order across a
 * hand-over can be compared as a whole.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/TestSupport.h"
#include "kernel/CurveAnalysis.h"
#include "support/FakeOpenGLView.h"
#include "support/RecordingGraphics.h"
#include "view3d/OpenGLView.h"
#include "view3d/ViewCursors.h"

namespace hulvane {
namespace {

using testing::FakeOpenGLView;

// An editor that logs its hand-over calls and may refuse to be disposed of.
class TLoggingEditor : public TEditorInterface {
public:
  // Not owned, and used without a null check, so it has to be set before the editor is installed.
  std::vector<std::string>* Log = nullptr;
  bool Dispose = true;
  int Cursor = crDefault;
  FakeOpenGLView* View = nullptr;
  void InitialiseEditor(TOpenGLView*) override { Log->push_back("init"); }
  bool DisposeEditor(TOpenGLView*) override {
    Log->push_back("dispose");
    return Dispose;
  }
  // Logs each call, but changes the cursor only when a view is set and Cursor is not crDefault;
  // otherwise the view's own choice stands.
  void SetCursor() override {
    Log->push_back("cursor");
    if (View && Cursor != crDefault) View->SetCursor(Cursor);
  }
};

TEST(OpenGLView, RotateModeIsRefusedAndTheModeStays) {
  FakeOpenGLView View;
  EXPECT_EQ(View.InteractionMode(), imRotateWorld);
  ExpectMessage("TOpenGLView.InteractionMode - imRotate no longer supported",
                [&] { View.SetInteractionMode(imRotate); });
  EXPECT_EQ(View.InteractionMode(), imRotateWorld);
}

TEST(OpenGLView, SelectingAModeSetsItsCursorAndHelpText) {
  FakeOpenGLView View;
  View.SetInteractionMode(imPan);
  EXPECT_EQ(View.Cursor(), crPanCursor);
  ASSERT_EQ(View.HelpTexts.size(), 1u);
  EXPECT_EQ(View.HelpTexts.back(), "Left Click to Pan, Middle Click to Pan, MouseWheel Up/Down to Zoom In/Out");
  View.SetInteractionMode(imZoom);
  EXPECT_EQ(View.HelpTexts.back(), "Left Click to Zoom, Ctrl+Left Click to change FOV, Middle Click to Pan, "
                                   "MouseWheel Up/Down to Zoom In/Out");
  View.Camera().SetMode(cmParallel);
  // Selecting the mode that is already set builds its text anew, and in parallel projection the
  // hint about Ctrl and the field of view is left out.
  View.SetInteractionMode(imZoom);
  EXPECT_EQ(View.HelpTexts.back(), "Left Click to Zoom, Middle Click to Pan, MouseWheel Up/Down to Zoom In/Out");
  // The count is compared, since the last text alone would not show that nothing was sent.
  const size_t Texts = View.HelpTexts.size();
  View.SetInteractionMode(imEdit); // no text of its own
  EXPECT_EQ(View.HelpTexts.size(), Texts);
  View.SetInteractionMode(imDragBox);
  EXPECT_EQ(View.Cursor(), crCross);
}

TEST(OpenGLView, SelectingAModeDuringAGestureIsIgnored) {
  FakeOpenGLView View;
  // The flag is set directly with no mouse event, which shows that it alone makes the view ignore
  // the mode, without an exception or a help text.
  View.IncludeState(vsMouseDown);
  View.SetInteractionMode(imPan);
  EXPECT_EQ(View.InteractionMode(), imRotateWorld);
  EXPECT_TRUE(View.HelpTexts.empty());
}

TEST(OpenGLView, InstallingEditorsHandsOverAndHidesTheSnapMarker) {
  FakeOpenGLView View;
  std::vector<std::string> Log;
  TLoggingEditor First, Second;
  First.Log = Second.Log = &Log;
  Second.View = &View;
  Second.Cursor = crPointEditor;
  View.SetInteractionMode(imUser);
  View.SetSnapIcon({1, 1, 1}, {1, 1, 1}, eiSnapCircle);
  View.SetEditorInterface(&First);
  EXPECT_FALSE(View.SnapShowing);
  View.SetEditorInterface(&Second);
  EXPECT_EQ(View.EditorInterface(), &Second);
  EXPECT_EQ(View.Cursor(), crPointEditor);
  // The first two entries come from installing First. For Second the old editor is disposed of
  // before the new one is initialised, and the cursor is set last.
  const std::vector<std::string> Expected{"init", "cursor", "dispose", "init", "cursor"};
  EXPECT_EQ(Log, Expected);
  View.SetEditorInterface(&Second); // the hosted one again: nothing
  EXPECT_EQ(Log.size(), Expected.size());
  // Emptied so that the single text counted below can only come from removing the editor.
  View.HelpTexts.clear();
  View.SetEditorInterface(nullptr);
  EXPECT_EQ(View.EditorInterface(), nullptr);
  ASSERT_EQ(View.HelpTexts.size(), 1u);
  EXPECT_EQ(View.HelpTexts[0], "Left Click to Select, Shift to Select by region, Ctrl to add to add to previous selection");
  EXPECT_EQ(View.Cursor(), crArrow);
}

TEST(OpenGLView, DefaultHelpTextOutsideUserModeInvitesManipulation) {
  EXPECT_EQ(DefaultHelpText(imRotateWorld), "Left Click to manipulate, Middle Click to Pan, MouseWheel Up/Down to Zoom In/Out");
}

// Falls back to -10 to 10 on each axis when the scene has no size.
TEST(OpenGLView, BoundBoxWithoutExtentsIsTwentyUnitsAcross) {
  FakeOpenGLView View;
  const TMaxMin Box = View.BoundBox();
  EXPECT_EQ(Box.MinX, -10);
  EXPECT_EQ(Box.MaxZ, 10);
  View.SetSceneBox(MakeMaxMin(1, 1, 1, 1, 1, 1)); // a point has no extent either
  EXPECT_EQ(View.BoundBox().MaxY, 10);
  // One axis with an extent is enough for the box to be used as it is: MaxX is 4 and not 10.
  View.SetSceneBox(MakeMaxMin(0, 0, 0, 4, 0, 0));
  EXPECT_EQ(View.BoundBox().MaxX, 4);
}

TEST(OpenGLView, ZoomAllKeepsThePreviousCameraInTheHistory) {
  FakeOpenGLView View;
  View.SetSceneBox(MakeMaxMin(10, 10, 0, 14, 12, 1));
  View.ZoomAll();
  // The eye goes to the middle of the box: (10 + 14) / 2 = 12, (10 + 12) / 2 = 11 and (0 + 1) / 2
  // = 0.5.
  ExpectVector({12, 11, 0.5}, View.Camera().Eye(), 1e-9);
  EXPECT_EQ(View.CameraHistory().Count(), 1);
  View.PopCamera();
  // A tolerance of 0 asks for exactly the eye position stored before the zoom.
  ExpectVector({0, 0, 0}, View.Camera().Eye(), 0);
}

TEST(OpenGLView, HistoryNeedsAContext) {
  // The false argument gives a view without a context, and PushCamera then stores nothing.
  FakeOpenGLView View(false);
  View.PushCamera();
  EXPECT_EQ(View.CameraHistory().Count(), 0);
}

TEST(OpenGLView, ConversionsAreTheCamerasAndKernelDrawingKnowsTheViewIsNoCanvas) {
  FakeOpenGLView View;
  View.Render();
  EXPECT_EQ(View.WorldToScreen(0, 0, 0), (TPoint{200, 150}));
  // The origin falls on pixel (200, 150), and the ray through that same pixel must run along the
  // camera's direction.
  ExpectVector(View.Camera().Direction(), View.MouseRay(200, 150).Direction, 1e-9);
  testing::RecordingGraphics Canvas;
  EXPECT_FALSE(IsCanvasView(View));
  EXPECT_TRUE(IsCanvasView(Canvas));
}

} // namespace
} // namespace hulvane
