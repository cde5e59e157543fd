/*
 * Drives the core of the 3D view with hand-made mouse, key, wheel, scroll bar and 3D mouse events
 * and checks the camera, state flags, cursor, help texts and editor calls that result. A subclass
 * of the core stands in for the window, and a recording editor notes which calls arrive and
 * whether the view was inside an update at that moment. Gestures are sent as a press, then moves,
 * then a release, because the state left by the press decides how later events are taken. Camera
 * changes are judged by snapshots taken before and after, or against a second view moved directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "foundation/VectorArithmetic.h"
#include "support/FakeOpenGLView.h"
#include "view3d/OpenGLViewCore.h"
#include "view3d/ViewCursors.h"

namespace hulvane {
namespace {

using testing::LookFrom;
using vecmath::Len;
using vecmath::Sub;

// The view's core without a window, fed with plain events; frames, help texts and popups counted.
class TInputViewCore : public TOpenGLViewCore {
public:
  // FlyTimers is a balance and not a count of starts: StartFlyTimer adds one and StopFlyTimer
  // takes one away, so 1 means a timer is running and 0 that each start was matched by a stop.
  int Renders = 0, FlyTimers = 0, Focus = 0;
  int CursorValue = crDefault;
  // With 400 by 300 pixels the centre is (200, 150), and y = 300 is the first row below the client
  // area.
  int Width = 400, Height = 300;
  std::vector<std::string> Help;
  // Marks the view initialised by hand, as no window is there to do it, and gives each instance
  // the same camera, so that two fresh views can be compared. The help hook is set last, so Help
  // holds only texts sent after construction.
  TInputViewCore() {
    IncludeState(vsInitialised);
    SetAdaptiveDegradation(adNever);
    LookFrom(Camera(), {0, 0, 100}, {0, 0, 0}, {0, 1, 0});
    OnHintInformation = [this](TOpenGLViewCore&, const std::string& Text) { Help.push_back(Text); };
  }
  int ClientWidth() const override { return Width; }
  int ClientHeight() const override { return Height; }
  // Counts first and then runs the core's own frame, so a frame is counted even if the core leaves
  // it early for want of a context.
  void Render() override {
    ++Renders;
    TOpenGLViewCore::Render();
  }
  void Invalidate() override {}
  void UpdateScrollBarLocations() override {}
  int Cursor() const override { return CursorValue; }
  void SetCursor(int Value) override { CursorValue = Value; }
  // Takes the model centre from the box so that the two agree: (-10, -10, -1) to (10, 10, 1) gives
  // the origin.
  void SceneBox(const TMaxMin& ABox) {
    SetBoundBox(ABox);
    SetModelCentre(ABox.Centre());
  }

protected:
  // Reports that no context could be made current, so everything checked here has to work without
  // one.
  bool MakeGLContextCurrent() override { return false; }
  void ShowImage() override {}
  void SaveImage() override {}
  void RestoreImage() override {}
  void StartFlyTimer() override { ++FlyTimers; }
  void StopFlyTimer() override { --FlyTimers; }
  void TakeFocus() override { ++Focus; }
};

// An editor that records what reaches it and whether the view was inside an update then.
class TInputEditor : public TEditorInterface {
public:
  // Handed out anew at each EditOptions call, so a test may change the set while the editor is
  // hosted, or even from inside one of its calls.
  TInterfaceOptions Options;
  TSelectAction Answer = saDoNothing;
  // Has to be set for UpdatingAt to mean anything: while it is null, Note records false.
  TOpenGLView* View = nullptr;
  std::vector<std::string> Calls;
  // Runs parallel to Calls: entry i tells whether the view was updating when Calls[i] arrived.
  // Note is the one place that fills both.
  std::vector<bool> UpdatingAt;
  int Initialised = 0, Disposed = 0;
  bool SwitchToRedraw = false;
  bool Throw = false;

  TInterfaceOptions EditOptions() override { return Options; }
  void InitialiseEditor(TOpenGLView*) override { ++Initialised; }
  bool DisposeEditor(TOpenGLView*) override {
    ++Disposed;
    return true;
  }
  void Note(const std::string& What) {
    Calls.push_back(What);
    UpdatingAt.push_back(View && View->InState(vsUpdating));
  }
  // Hands back the prepared answer, which tells the view whether to pass the press on, begin a
  // selection rectangle or do nothing more.
  void SelectPoint(IGraphics&, int, int, TShiftState, TSelectAction& Action) override {
    Note("SelectPoint");
    Action = Answer;
  }
  void SelectRect(IGraphics&, const TRect&, TShiftState, TSelectAction&) override { Note("SelectRect"); }
  // Compares addresses to make sure the editor is given the view itself to draw on. Any other
  // object is noted under a different name, so Count("MouseDown") would miss it. The note is made
  // before the switch or the exception, so the call stays on record even when it fails.
  void MouseDown(IGraphics& G, TMouseButton, TShiftState, int, int) override {
    Note(&G == static_cast<IGraphics*>(static_cast<TOpenGLViewCore*>(View)) ? "MouseDown" : "MouseDown elsewhere");
    if (SwitchToRedraw) Options.Include(ioRedraw);
    if (Throw) throw Exception("editor failed");
  }
  void MouseUp(IGraphics&, TMouseButton, TShiftState, int, int) override { Note("MouseUp"); }
  void MouseMove(IGraphics&, TShiftState, int, int) override { Note("MouseMove"); }
  void KeyDown(uint16_t&, TShiftState) override { Note("KeyDown"); }
  int Count(const std::string& What) const {
    int N = 0;
    // The comparison binds tighter than +=, so each equal entry adds 1 and each other entry 0.
    for (const auto& C : Calls) N += C == What;
    return N;
  }
};

// Holds copies of the values, so a snapshot stays as it was while the camera moves on.
struct TCameraSnapshot {
  TMVector Camera, Eye;
  double WindowHeight, FieldOfView;
};

TCameraSnapshot SnapshotOf(TCamera& C) {
  const auto Info = C.CameraInfo();
  return {Info->Camera, Info->Eye, Info->WindowHeight, Info->FieldOfView};
}

// Uses EXPECT throughout, so one failing run shows every component that differs, with What naming
// the case. The tolerance leaves room for rounding where two cameras reached the same place by
// different calls.
void ExpectSameCamera(const TCameraSnapshot& A, const TCameraSnapshot& B, const char* What) {
  EXPECT_NEAR(A.Camera.X, B.Camera.X, 1e-9) << What;
  EXPECT_NEAR(A.Camera.Y, B.Camera.Y, 1e-9) << What;
  EXPECT_NEAR(A.Camera.Z, B.Camera.Z, 1e-9) << What;
  EXPECT_NEAR(A.Eye.X, B.Eye.X, 1e-9) << What;
  EXPECT_NEAR(A.Eye.Y, B.Eye.Y, 1e-9) << What;
  EXPECT_NEAR(A.Eye.Z, B.Eye.Z, 1e-9) << What;
  EXPECT_NEAR(A.WindowHeight, B.WindowHeight, 1e-9) << What;
  EXPECT_NEAR(A.FieldOfView, B.FieldOfView, 1e-9) << What;
}

// Two ways of refusing a mode: during a gesture the call is ignored silently, while imRotate
// raises an exception. In both cases imPan stays selected.
TEST(OpenGLViewInput, ModeSelectionDuringAGestureIsIgnoredAndImRotateRaises) {
  TInputViewCore V;
  V.SetInteractionMode(imPan);
  ASSERT_EQ(V.Help.back(), "Left Click to Pan, Middle Click to Pan, MouseWheel Up/Down to Zoom In/Out");
  EXPECT_EQ(V.Cursor(), crPanCursor);
  V.MouseDown(mbLeft, {ssLeft}, 100, 100);
  ASSERT_TRUE(V.InState(vsMouseDown));
  const size_t Texts = V.Help.size();
  V.SetInteractionMode(imZoom);
  EXPECT_EQ(V.InteractionMode(), imPan);
  EXPECT_EQ(V.Help.size(), Texts) << "no help text during a gesture";
  // Ends the gesture, so that the imRotate call below is judged by its mode and not by a button
  // being down.
  V.MouseUp(mbLeft, {}, 120, 100);
  EXPECT_FALSE(V.InState(vsMouseDown));

  EXPECT_EQ(MessageOf([&] { V.SetInteractionMode(imRotate); }),
            "TOpenGLView.InteractionMode - imRotate no longer supported");
  EXPECT_EQ(V.InteractionMode(), imPan);
}

// Sends the same drag, 100 pixels straight down, in both projections. Perspective widens the field
// of view from an unmoved camera and stores one history entry; parallel projection changes neither
// the camera nor the history.
TEST(OpenGLViewInput, CtrlLeftInZoomChangesTheFieldOfViewOnlyInPerspective) {
  for (TCameraMode Mode : {cmPerspective, cmParallel}) {
    TInputViewCore V;
    V.Camera().SetMode(Mode);
    V.SetInteractionMode(imZoom);
    const TCameraSnapshot Before = SnapshotOf(V.Camera());
    V.MouseDown(mbLeft, {ssLeft, ssCtrl}, 200, 150);
    V.MouseMove({ssLeft, ssCtrl}, 200, 250);
    V.MouseUp(mbLeft, {ssCtrl}, 200, 250);
    const TCameraSnapshot After = SnapshotOf(V.Camera());
    if (Mode == cmPerspective) {
      EXPECT_GT(After.FieldOfView, Before.FieldOfView) << "dragging down widens the field of view";
      EXPECT_NEAR(Len(Sub(After.Camera, Before.Camera)), 0, 1e-9) << "no zoom";
      EXPECT_EQ(V.CameraHistory().Count(), 1);
    } else {
      ExpectSameCamera(After, Before, "Ctrl+left does nothing in parallel projection");
      EXPECT_EQ(V.CameraHistory().Count(), 0);
    }
  }
}

TEST(OpenGLViewInput, CtrlLeftStartsOnlyRotationsAndCtrlKeyLocksARunningRotation) {
  struct Case {
    TInteractionMode Mode;
    bool Starts;
  };
  // With Ctrl held, a left press starts a gesture in the three rotation modes alone. For imFly the
  // FlyTimers check below also makes sure that no timer was started.
  for (const Case& C : {Case{imRotateWorld, true}, Case{imRotateView, true}, Case{imRotateCamera, true},
                        Case{imPan, false}, Case{imFly, false}, Case{imZoomWindow, false}, Case{imFieldOfView, false}}) {
    TInputViewCore V;
    V.OnDragRect = [](TOpenGLViewCore&, const TRect&) {};
    V.SetInteractionMode(C.Mode);
    V.MouseDown(mbLeft, {ssLeft, ssCtrl}, 100, 100);
    EXPECT_EQ(V.InState(vsMouseDown), C.Starts) << int(C.Mode);
    EXPECT_EQ(V.FlyTimers, 0);
    if (!C.Starts) continue;
    // The drag goes 100 pixels across and 10 down, so the larger part is horizontal and the
    // direction becomes 1. Vertical is -1, and 0 leaves the rotation free.
    V.MouseMove({ssLeft, ssCtrl}, 200, 110);
    EXPECT_EQ(V.Camera().RotateDirection(), 1) << "locked horizontally";
    V.MouseUp(mbLeft, {}, 200, 110);
  }

  // The Ctrl key during a plain rotation locks it at the current mouse position.
  TInputViewCore V;
  V.SetInteractionMode(imRotateView);
  V.MouseDown(mbLeft, {ssLeft}, 100, 100);
  // The mouse is now 10 pixels across and 60 down from the press. Without Ctrl the direction stays
  // 0; when the key arrives, the larger, vertical part decides and gives -1, and letting the key
  // go returns it to 0.
  V.MouseMove({ssLeft}, 110, 160);
  EXPECT_EQ(V.Camera().RotateDirection(), 0);
  uint16_t Key = VK_CONTROL;
  V.KeyDown(Key, {ssCtrl});
  EXPECT_EQ(V.Camera().RotateDirection(), -1) << "mostly vertical: locked vertically";
  V.KeyUp(Key, {});
  EXPECT_EQ(V.Camera().RotateDirection(), 0);
}

TEST(OpenGLViewInput, FlyGestureRunsTheTimerOnlyWhileTheButtonIsDown) {
  TInputViewCore V;
  V.SetInteractionMode(imFly);
  V.MouseDown(mbLeft, {ssLeft}, 200, 150);
  EXPECT_EQ(V.FlyTimers, 1);
  // The tick is called by hand, since StartFlyTimer only counts. One frame after press and tick
  // together shows that the tick draws and the press does not.
  V.FlyTimer();
  EXPECT_EQ(V.Renders, 1);
  V.MouseUp(mbLeft, {}, 200, 150);
  EXPECT_EQ(V.FlyTimers, 0);
  const int Renders = V.Renders;
  V.FlyTimer();
  EXPECT_EQ(V.Renders, Renders) << "a late tick after the gesture does nothing";
}

TEST(OpenGLViewInput, MiddleButtonDrivesTheCameraInEveryModeButNotDuringALeftGesture) {
  TInputViewCore V;
  V.SetInteractionMode(imRotateWorld);
  V.MouseDown(mbLeft, {ssLeft}, 100, 100);
  V.CursorValue = 77;
  V.MouseDown(mbMiddle, {ssLeft, ssMiddle}, 100, 100);
  EXPECT_FALSE(V.InState(vsMiddleButtonDown)) << "a middle press during a left gesture is ignored";
  // The single entry comes from the left press; the ignored middle press must not add a second
  // one.
  EXPECT_EQ(V.CameraHistory().Count(), 1);
  EXPECT_EQ(V.InteractingMode(), imRotateWorld);
  V.MouseUp(mbLeft, {}, 100, 100);

  // In imUser the middle button pans; released outside the window, the next move ends it.
  V.SetInteractionMode(imUser);
  // A cursor value of the test's own, set before the press, tells a restored cursor from one that
  // a mode would choose.
  V.CursorValue = 55;
  V.MouseDown(mbMiddle, {ssMiddle}, 200, 150);
  ASSERT_TRUE(V.InState(vsMiddleButtonDown));
  EXPECT_EQ(V.Cursor(), crPanCursor);
  const TCameraSnapshot Start = SnapshotOf(V.Camera());
  V.MouseMove({ssMiddle}, 220, 150);
  EXPECT_GT(Len(Sub(SnapshotOf(V.Camera()).Eye, Start.Eye)), 0) << "the move pans";
  // The empty shift state says that no button is held any more, which is how the view learns of a
  // release it never received.
  V.MouseMove({}, 230, 150);
  EXPECT_FALSE(V.InState(vsMiddleButtonDown));
  EXPECT_FALSE(V.InState(vsMouseDown));
  EXPECT_EQ(V.Cursor(), 55) << "the saved cursor is back";

  // Leaving the window with the middle button down ends the gesture too.
  V.MouseDown(mbMiddle, {ssMiddle}, 200, 150);
  V.MouseLeave();
  EXPECT_FALSE(V.InState(vsMiddleButtonDown));
}

// Without ioSelect each press goes straight to the editor, even with Shift. With ioSelect,
// Shift+left begins the band unasked; otherwise SelectPoint is asked and its answer decides.
// ioCaptureMouse passes the press on even when the answer is to do nothing.
TEST(OpenGLViewInput, EditorReceivesPressesByItsSelectOptions) {
  struct Case {
    const char* Name;
    TInterfaceOptions Options;
    TSelectAction Answer;
    TShiftState Shift;
    // The expected outcome: whether SelectPoint was called, whether the press was passed on as
    // MouseDown, and whether a selection rectangle began.
    bool AskedSelectPoint, GotMouseDown, Band;
  };
  const Case Cases[] = {
      {"no ioSelect", {}, saDoNothing, {ssLeft}, false, true, false},
      {"no ioSelect, Shift", {}, saDoNothing, {ssLeft, ssShift}, false, true, false},
      {"ioSelect, answer nothing", {ioSelect}, saDoNothing, {ssLeft}, true, false, false},
      {"ioSelect, answer drag", {ioSelect}, saMouseDrag, {ssLeft}, true, true, false},
      {"ioSelect, answer rectangle", {ioSelect}, saDragRectangle, {ssLeft}, true, false, true},
      {"ioSelect with capture", {ioSelect, ioCaptureMouse}, saDoNothing, {ssLeft}, true, true, false},
      {"ioSelect, Shift", {ioSelect}, saMouseDrag, {ssLeft, ssShift}, false, false, true},
  };
  for (const Case& C : Cases) {
    TInputViewCore V;
    TInputEditor E;
    E.View = &V;
    E.Options = C.Options;
    E.Answer = C.Answer;
    V.SetInteractionMode(imUser);
    V.SetEditorInterface(&E);
    V.MouseDown(mbLeft, C.Shift, 50, 60);
    EXPECT_EQ(E.Count("SelectPoint") == 1, C.AskedSelectPoint) << C.Name;
    EXPECT_EQ(E.Count("MouseDown") == 1, C.GotMouseDown) << C.Name;
    EXPECT_EQ(V.InState(vsDraggingRect), C.Band) << C.Name;
    if (C.Band) {
      EXPECT_EQ(V.Cursor(), crCross) << C.Name;
    }
    // Releases at another point with no move in between. A band must still end in exactly one
    // SelectRect, and the other cases in none.
    V.MouseUp(mbLeft, {}, 70, 90);
    EXPECT_EQ(E.Count("SelectRect"), C.Band ? 1 : 0) << C.Name;
    EXPECT_FALSE(V.InState(vsMouseDown)) << C.Name;
  }
  // Every press, whatever the button, reaches an editor without ioSelect.
  TInputViewCore V;
  TInputEditor E;
  E.View = &V;
  V.SetInteractionMode(imNone);
  V.SetEditorInterface(&E);
  for (TMouseButton B : {mbLeft, mbRight}) {
    V.MouseDown(B, {}, 10, 10);
    V.MouseUp(B, {}, 10, 10);
  }
  EXPECT_EQ(E.Count("MouseDown"), 2);
  EXPECT_EQ(E.Count("MouseUp"), 2);
}

// An editor without ioRedraw is called inside an update and no frame follows. With ioRedraw it is
// called outside an update, and the frame count must rise after the press, the move and the
// release alike.
TEST(OpenGLViewInput, RedrawEditorsGetAFrameAfterEachCallOthersDrawInsideAnUpdate) {
  for (bool Redraw : {false, true}) {
    TInputViewCore V;
    TInputEditor E;
    E.View = &V;
    E.Options = {ioMouseDrag};
    if (Redraw) E.Options.Include(ioRedraw);
    V.SetInteractionMode(imUser);
    V.SetEditorInterface(&E);
    // Selecting the mode and installing the editor may draw frames of their own, so counting
    // starts only here.
    const int Before = V.Renders;
    V.MouseDown(mbLeft, {ssLeft}, 10, 10);
    const int AfterDown = V.Renders;
    V.MouseMove({ssLeft}, 20, 20);
    const int AfterMove = V.Renders;
    V.MouseUp(mbLeft, {}, 20, 20);
    ASSERT_EQ(E.Calls, (std::vector<std::string>{"MouseDown", "MouseMove", "MouseUp"}));
    if (Redraw) {
      EXPECT_EQ(E.UpdatingAt, (std::vector<bool>{false, false, false}));
      EXPECT_GT(AfterDown, Before);
      EXPECT_GT(AfterMove, AfterDown);
      EXPECT_GT(V.Renders, AfterMove);
    } else {
      EXPECT_EQ(E.UpdatingAt, (std::vector<bool>{true, true, true}));
      EXPECT_EQ(V.Renders, Before) << "no frame is drawn";
    }
    EXPECT_FALSE(V.InState(vsUpdating));
    // A move without a held button does not reach an editor that only wants drags.
    V.MouseMove({}, 30, 30);
    EXPECT_EQ(E.Count("MouseMove"), 1);
  }
}

TEST(OpenGLViewInput, AnUpdateBegunForAnEditorCallIsAlwaysEnded) {
  // The editor switches itself to whole frames during the call, or fails: the update begun for
  // the call must not stay open.
  for (bool Throws : {false, true}) {
    TInputViewCore V;
    TInputEditor E;
    E.View = &V;
    // Each pass sets exactly one of the two flags, so the switch and the failure are tested apart.
    E.SwitchToRedraw = !Throws;
    E.Throw = Throws;
    V.SetInteractionMode(imUser);
    V.SetEditorInterface(&E);
    if (Throws)
      EXPECT_EQ(MessageOf([&] { V.MouseDown(mbLeft, {ssLeft}, 10, 10); }), "editor failed");
    else
      V.MouseDown(mbLeft, {ssLeft}, 10, 10);
    ASSERT_EQ(E.UpdatingAt, std::vector<bool>{true});
    EXPECT_FALSE(V.InState(vsUpdating)) << (Throws ? "after an exception" : "after a switch to whole frames");
    // The call began inside an update in both passes, as ioRedraw was not set then. The one frame
    // after the switch shows that the options are read again once the call returns; after an
    // exception no frame is drawn.
    EXPECT_EQ(V.Renders, Throws ? 0 : 1);
  }
}

// Goes through three stages on one view: with no selection events the press goes to OnMouseDown
// and starts no gesture; then Shift+left draws a band; then a plain left press asks OnSelectPoint.
// Downs must stay at 1 from the first stage to the end.
TEST(OpenGLViewInput, WithoutAnEditorTheSelectionEventsOrTheControlGetThePress) {
  TInputViewCore V;
  V.SetInteractionMode(imUser);
  int Downs = 0, Points = 0, Rects = 0;
  V.OnMouseDown = [&](TOpenGLViewCore&, TMouseButton, TShiftState, int, int) { ++Downs; };
  V.MouseDown(mbLeft, {ssLeft}, 10, 10);
  EXPECT_EQ(Downs, 1);
  EXPECT_FALSE(V.InState(vsMouseDown));
  EXPECT_FALSE(V.InState(vsDraggingRect));
  V.MouseUp(mbLeft, {}, 10, 10);

  V.OnSelectPoint = [&](IGraphics&, int, int, TShiftState, TSelectAction& A) {
    ++Points;
    A = saShowContextMenu;
  };
  TRect Selected;
  V.OnSelectRect = [&](IGraphics&, const TRect& R, TShiftState, TSelectAction&) {
    ++Rects;
    Selected = R;
  };
  V.MouseDown(mbLeft, {ssLeft, ssShift}, 80, 90);
  EXPECT_EQ(Points, 0) << "Shift+left begins the band without asking";
  EXPECT_TRUE(V.InState(vsDraggingRect));
  V.MouseMove({ssLeft, ssShift}, 30, 40);
  V.MouseUp(mbLeft, {ssShift}, 30, 40);
  EXPECT_EQ(Rects, 1);
  // The band ran from (80, 90) up and left to (30, 40), yet it is reported with its smaller
  // coordinates first.
  EXPECT_EQ(Selected, (TRect{30, 40, 80, 90}));
  // The release still reports Shift as held, so the region cursor stays.
  EXPECT_EQ(V.Cursor(), crUserDragRect);

  int Popups = 0;
  V.OnShowContextPopup = [&](TOpenGLViewCore&) { ++Popups; };
  V.MouseDown(mbLeft, {ssLeft}, 10, 10);
  EXPECT_EQ(Points, 1);
  EXPECT_EQ(Popups, 0);
  V.MouseUp(mbLeft, {}, 10, 10);
  EXPECT_EQ(Popups, 1) << "the answer's context popup shows at the release";
  EXPECT_EQ(Downs, 1) << "an answered point selection does not reach the control";
}

TEST(OpenGLViewInput, InstallingEditors) {
  TInputViewCore V;
  V.SetInteractionMode(imUser);
  V.SetSnapIcon({1, 2, 3}, {1, 2, 3}, eiCircle);
  TInputEditor E;
  V.SetEditorInterface(&E);
  EXPECT_EQ(E.Initialised, 1);
  // The marker is switched on by hand so that a needless second hand-over would show: installing
  // an editor anew hides it.
  V.SnapState().SetShowing(true);
  const size_t Texts = V.Help.size();
  V.SetEditorInterface(&E);
  EXPECT_EQ(E.Initialised, 1) << "the hosted editor again does nothing";
  EXPECT_EQ(E.Disposed, 0);
  EXPECT_TRUE(V.SnapState().Showing());
  EXPECT_EQ(V.Help.size(), Texts);

  // Passing null disposes of the hosted editor and puts the view back to plain selection: its help
  // text, the arrow cursor and no snap marker.
  V.SetEditorInterface(nullptr);
  EXPECT_EQ(E.Disposed, 1);
  EXPECT_EQ(V.EditorInterface(), nullptr);
  EXPECT_EQ(V.Help.back(), "Left Click to Select, Shift to Select by region, Ctrl to add to add to previous selection");
  EXPECT_FALSE(V.SnapState().Showing());
  EXPECT_EQ(V.Cursor(), crArrow);
}

TEST(OpenGLViewInput, WheelZoomsAboutTheMouseInsideAndTheCentreOutsideButNotDuringAGesture) {
  struct Case {
    int X, Y, Delta;
    bool Inside;
  };
  // The first two points lie inside the area. In the others x = -5 is left of it and y = 300 just
  // below it, so the zoom goes about the centre.
  for (const Case& C : {Case{100, 80, 120, true}, Case{100, 80, -120, true}, Case{-5, 80, 120, false},
                        Case{100, 300, -120, false}}) {
    // Reference starts with the same camera and is zoomed by direct calls, so the test needs no
    // zoom factor of its own.
    TInputViewCore V, Reference;
    EXPECT_TRUE(V.DoMouseWheel({}, C.Delta, C.X, C.Y));
    if (C.Inside)
      C.Delta > 0 ? Reference.Camera().ZoomIn(C.X, C.Y) : Reference.Camera().ZoomOut(C.X, C.Y);
    else
      C.Delta > 0 ? Reference.Camera().ZoomIn() : Reference.Camera().ZoomOut();
    // The wheel draws one frame, so Reference draws one too before the cameras are compared.
    Reference.Render();
    ExpectSameCamera(SnapshotOf(V.Camera()), SnapshotOf(Reference.Camera()), C.Inside ? "about the mouse" : "about the centre");
    EXPECT_EQ(V.CameraHistory().Count(), 1);
    EXPECT_EQ(V.Renders, 1);
  }
  TInputViewCore V;
  V.SetInteractionMode(imPan);
  V.MouseDown(mbLeft, {ssLeft}, 10, 10);
  const TCameraSnapshot Before = SnapshotOf(V.Camera());
  // The result is true although nothing moves: the view still counts the wheel event as handled.
  EXPECT_TRUE(V.DoMouseWheel({}, 120, 10, 10));
  ExpectSameCamera(SnapshotOf(V.Camera()), Before, "refused during a gesture");
}

TEST(OpenGLViewInput, BoxGesturesAndTheMouseLocation) {
  TInputViewCore V;
  V.SetInteractionMode(imDragBox);
  V.MouseDown(mbLeft, {ssLeft}, 100, 100);
  EXPECT_FALSE(V.InState(vsDraggingRect)) << "no drag box without its event";
  TRect Box;
  V.OnDragRect = [&](TOpenGLViewCore&, const TRect& R) { Box = R; };
  V.MouseDown(mbLeft, {ssLeft}, 100, 100);
  V.MouseMove({ssLeft}, 40, 150);
  V.MouseUp(mbLeft, {}, 40, 150);
  // Pressed at (100, 100) and released at (40, 150): x is swapped so that left is 40 and right
  // 100, while y already runs downwards.
  EXPECT_EQ(Box, (TRect{40, 100, 100, 150}));
  EXPECT_EQ(V.CameraHistory().Count(), 0) << "a drag box leaves the camera alone";
  EXPECT_FALSE(V.InState(vsMouseDown));

  // A zoom window pushes the history at its start and again when it zooms.
  V.SceneBox(MakeMaxMin(-10, -10, -1, 10, 10, 1));
  V.Camera().SetMode(cmParallel);
  V.SetInteractionMode(imZoomWindow);
  V.MouseDown(mbLeft, {ssLeft}, 100, 100);
  EXPECT_EQ(V.CameraHistory().Count(), 1);
  V.MouseMove({ssLeft}, 200, 180);
  V.MouseUp(mbLeft, {}, 200, 180);
  EXPECT_EQ(V.CameraHistory().Count(), 2);
  EXPECT_FALSE(V.InState(vsDraggingRect));

  // In imUser the world point under the mouse is reported; an editor may move it.
  class TShiftingEditor : public TEditorInterface {
  public:
    // Changes the point through the reference, after the view has converted it and before the
    // event reports it, so the reported Z is off by exactly 5.
    void MouseLocation(IGraphics&, const TPoint&, TMVector& World) override { World.Z += 5; }
  } Shifting;
  V.SetInteractionMode(imUser);
  TMVector Reported;
  V.OnMouseLocation = [&](TOpenGLViewCore&, double X, double Y, double Z) { Reported = {X, Y, Z}; };
  V.MouseMove({}, 200, 150);
  // The camera has not moved since the event, so converting the same pixel again must give the
  // very same point.
  const TMVector Plain = V.ScreenToWorld(200, 150);
  EXPECT_DOUBLE_EQ(Reported.X, Plain.X);
  EXPECT_DOUBLE_EQ(Reported.Z, Plain.Z);
  V.SetEditorInterface(&Shifting);
  V.MouseMove({}, 200, 150);
  EXPECT_DOUBLE_EQ(Reported.Z, Plain.Z + 5);
  // Shifting is declared after V and is therefore destroyed before it; taking it out first leaves
  // the view with no pointer to it.
  V.SetEditorInterface(nullptr);
}

TEST(OpenGLViewInput, ShiftKeyShowsTheRegionCursorAndKeysGoToACapturingEditor) {
  TInputViewCore V;
  V.SetInteractionMode(imUser);
  uint16_t Key = VK_SHIFT;
  V.KeyDown(Key, {ssShift});
  EXPECT_EQ(V.Cursor(), crUserDragRect);
  V.KeyUp(Key, {});
  EXPECT_EQ(V.Cursor(), crArrow);

  int ControlKeys = 0;
  // Set only after the Shift key checks, so those keys are not counted.
  V.OnKeyDown = [&](TOpenGLViewCore&, uint16_t&, TShiftState) { ++ControlKeys; };
  TInputEditor E;
  E.View = &V;
  V.SetEditorInterface(&E);
  Key = VK_DELETE;
  V.KeyDown(Key, {});
  EXPECT_EQ(ControlKeys, 1) << "an editor without ioCaptureKeyboard leaves the key to the control";
  // Changed while the editor is hosted, which works because the view asks for the options at each
  // key. The key then reaches the editor alone, inside an update that is closed afterwards.
  E.Options = {ioCaptureKeyboard};
  V.KeyDown(Key, {});
  EXPECT_EQ(ControlKeys, 1);
  ASSERT_EQ(E.Count("KeyDown"), 1);
  EXPECT_TRUE(E.UpdatingAt.back());
  EXPECT_FALSE(V.InState(vsUpdating));
}

TEST(OpenGLViewInput, ScrollBarsFollowTheCameraAndScrollingMovesIt) {
  TInputViewCore V;
  V.Camera().SetMode(cmParallel);
  V.Camera().SetWindowHeight(30);
  V.SceneBox(MakeMaxMin(-10, -10, -1, 10, 10, 1));
  V.Render();
  const TViewScrollBar H = HorizontalScrollBar(V.Camera()), Vt = VerticalScrollBar(V.Camera());
  const double W = V.Camera().WindowWidth();
  // The bar spreads 20000 units over the camera's view width. If the window showed half of that
  // width, the page would be 10000, the small step 1000 and the large step 10000.
  EXPECT_EQ(H.PageSize, int(std::nearbyint(float(W / V.Camera().ViewWidth() * 20000))));
  // The position is the distance from the view's left edge to the window's left edge. With
  // ViewLeft -20, a view width of 40 and W 20 it is (20 - 10) / 40 * 20000 = 5000. The conversion
  // to float comes before the rounding and must stay there to match exactly.
  EXPECT_EQ(H.Position, int(std::nearbyint(float((-V.Camera().ViewLeft() - W / 2) / V.Camera().ViewWidth() * 20000))));
  EXPECT_EQ(H.SmallChange, H.PageSize / 10);
  EXPECT_EQ(H.LargeChange, H.PageSize);
  EXPECT_EQ(Vt.PageSize, int(std::nearbyint(float(30 / V.Camera().ViewHeight() * 20000))));

  const TCameraSnapshot Before = SnapshotOf(V.Camera());
  // The first Scrolling call names the present position: it opens the gesture and stores the
  // camera. The next one moves by 2000 units, a tenth of the range, and Scrolled closes the
  // gesture.
  V.Scrolling(sbHorizontal, H.Position);
  EXPECT_TRUE(V.InState(vsMouseDown));
  EXPECT_EQ(V.CameraHistory().Count(), 1);
  V.Scrolling(sbHorizontal, H.Position + 2000);
  V.Scrolled(sbHorizontal, H.Position + 2000);
  EXPECT_FALSE(V.InState(vsMouseDown));
  const TCameraSnapshot After = SnapshotOf(V.Camera());
  EXPECT_GT(After.Eye.X, Before.Eye.X) << "the bar to the right moves the view right";
  EXPECT_NEAR(After.Eye.Y, Before.Eye.Y, 1e-9);
}

TEST(OpenGLViewInput, TheThreeDMouseGoesToTheCurrentViewOnly) {
  // The current view is shared by all views and outlives a test, so it is cleared here for a known
  // start and again at the end, before V is destroyed.
  SetCurrentOpenGLView(nullptr);
  T3DMouseTransformation T(0.1, 0, 0, 0, 0, 0, 0);
  TOpenGLViewCore::Dispatch3DMouseTransformation(T, c3DBeginInteraction); // nothing, no view
  TInputViewCore V, Other;
  // A plain mouse move is enough to make V the current view; Other gets no event and must stay
  // untouched.
  V.MouseMove({}, 10, 10);
  EXPECT_EQ(CurrentOpenGLView(), &V);
  TOpenGLViewCore::Dispatch3DMouseTransformation(T, c3DBeginInteraction);
  EXPECT_TRUE(V.InState(vs3DMouseDown));
  EXPECT_EQ(V.InteractingMode(), im3DMouse);
  const TCameraSnapshot Before = SnapshotOf(V.Camera());
  TOpenGLViewCore::Dispatch3DMouseTransformation(T, c3dDoInteraction);
  EXPECT_GT(Len(Sub(SnapshotOf(V.Camera()).Camera, Before.Camera)), 0);
  // A press ends the interaction first.
  V.MouseDown(mbLeft, {ssLeft}, 10, 10);
  EXPECT_FALSE(V.InState(vs3DMouseDown));
  EXPECT_FALSE(Other.InState(vs3DMouseDown));
  SetCurrentOpenGLView(nullptr);
}

} // namespace
} // namespace hulvane
