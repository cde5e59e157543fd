// The input of the 3D view: plain mouse, wheel, key, scroll-bar and 3D-mouse events turned into
// camera gestures, rubber-band selections and calls of the hosted editor. The window converts its
// own events into these calls and keeps nothing of the rules.
#include <chrono>
#include <cmath>

#include "view3d/OpenGLViewCore.h"
#include "view3d/ViewCursors.h"

namespace hulvane {
namespace {

constexpr uint16_t ZoomWindowStipple = 0x5555;
constexpr uint16_t SelectionStipple = 0x7777;

// In these two modes mouse input goes to the hosted editor or the On... handlers; in any other
// mode a left press is offered to StartGesture.
bool EditingMode(TInteractionMode Mode) { return Mode == imNone || Mode == imUser; }

// imRotatePoint is not counted here, so Ctrl neither locks it nor starts it with the left button.
bool RotationMode(TInteractionMode Mode) {
  return Mode == imRotateWorld || Mode == imRotateView || Mode == imRotateCamera;
}

bool ButtonHeld(TShiftState Shift) {
  return Shift.Contains(ssLeft) || Shift.Contains(ssRight) || Shift.Contains(ssMiddle);
}

// The steady clock does not jump when the system time is changed, so the difference of two
// readings is a usable duration.
int64_t MillisecondClock() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Scroll values are taken to the nearest integer in single precision, ties to even.
int ScrollRound(double Value) {
  const float F = static_cast<float>(Value);
  // Infinities, NaN and magnitudes above 1e9 become 0, which keeps the cast below inside the range
  // of int.
  if (!std::isfinite(F) || std::abs(F) > 1e9f) return 0;
  // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int>(std::nearbyint(F));
}

TViewScrollBar ScrollBarOf(double WindowExtent, double ViewExtent, double Offset) {
  TViewScrollBar Bar;
  // Written as a negated comparison so that a NaN extent is rejected together with zero and
  // negative ones; the bar then keeps its default values.
  if (!(ViewExtent > 0) || !std::isfinite(ViewExtent) || !std::isfinite(WindowExtent)) return Bar;
  // Page and position are fractions of the view extent scaled to ScrollRange: a window of 50 in a
  // view of 200 at offset 30 gives a page of 25% and a position of 15% of the range.
  Bar.PageSize = ScrollRound(WindowExtent / ViewExtent * ScrollRange);
  Bar.Position = ScrollRound(Offset / ViewExtent * ScrollRange);
  // Integer division: a page below 10 gives a small step of 0.
  Bar.SmallChange = Bar.PageSize / 10;
  Bar.LargeChange = Bar.PageSize;
  return Bar;
}

} // namespace

TViewScrollBar HorizontalScrollBar(TCamera& ACamera) {
  const double W = ACamera.WindowWidth();
  // The offset is the distance from ViewLeft to -W/2: with ViewLeft at -100 and a window 80 wide
  // it is 100 - 40 = 60.
  return ScrollBarOf(W, ACamera.ViewWidth(), -ACamera.ViewLeft() - W / 2);
}

TViewScrollBar VerticalScrollBar(TCamera& ACamera) {
  const double H = ACamera.WindowHeight();
  // Measured downwards from ViewTop to H/2, hence the opposite sign to the horizontal bar: a top
  // of 100 and a height of 80 give 60.
  return ScrollBarOf(H, ACamera.ViewHeight(), ACamera.ViewTop() - H / 2);
}

// ---------------------------------------------------------------------------------------------
// Gestures of the navigation modes

bool TOpenGLViewCore::StartGesture(TInteractionMode Mode, int X, int Y, TShiftState Shift) {
  const bool Ctrl = Shift.Contains(ssCtrl);
  if (Ctrl) {
    // Ctrl+left locks a rotation or, in perspective, turns the zoom into a field-of-view change;
    // elsewhere it starts nothing.
    if (Mode == imZoom && Camera().Mode() == cmPerspective)
      Mode = imFieldOfView;
    else if (!RotationMode(Mode))
      return false;
  }
  // This first switch only sorts the modes. Unknown modes, and a drag box without a handler,
  // return false before the camera is pushed or any state is set, so a refused press leaves
  // nothing to undo.
  switch (Mode) {
  case imZoomWindow:
    // The camera is pushed at the press because the release zooms it; the drag box below leaves
    // the camera alone and pushes nothing.
    PushCamera();
    SetInteractingMode(Mode);
    BeginScreenRectangle(X, Y, ZoomWindowStipple);
    return true;
  case imDragBox:
    if (!OnDragRect) return false;
    SetInteractingMode(Mode);
    BeginScreenRectangle(X, Y, SelectionStipple);
    return true;
  case imPan:
  case imZoom:
  case imRotateWorld:
  case imRotateView:
  case imRotatePoint:
  case imRotateCamera:
  case imFieldOfView:
  case imFly: break;
  default: return false;
  }
  PushCamera();
  IncludeState(vsMouseDown);
  // Mode may have become imFieldOfView above. Later steps and the release follow InteractingMode,
  // so letting go of Ctrl in mid-drag does not turn the gesture back into a zoom.
  SetInteractingMode(Mode);
  FMousePosition = {X, Y};
  switch (Mode) {
  case imPan:
    SetCursor(crPanCursor);
    Camera().BeginPan(X, Y);
    break;
  case imZoom:
    SetCursor(crZoomCursor);
    Camera().BeginZoom(X, Y);
    break;
  case imRotateWorld: Camera().BeginRotateWorld(X, Y); break;
  case imRotateView:
    SetCursor(crRotationCursor);
    Camera().BeginRotateView(X, Y);
    break;
  case imRotatePoint:
    SetCursor(crRotationCursor);
    Camera().BeginRotatePoint(X, Y);
    break;
  case imRotateCamera: Camera().BeginRotateCamera(X, Y); break;
  case imFieldOfView: Camera().BeginFieldOfView(X, Y); break;
  case imFly:
    Camera().BeginFly(X, Y);
    // Set before the timer starts, so that the first FlyTimer call measures from the press and not
    // from an earlier flight.
    FLastFlyTime = MillisecondClock();
    StartFlyTimer();
    break;
  default: break;
  }
  return true;
}

// Carries out one mouse move of the running gesture. Only the rotations receive Shift, since Ctrl
// can lock them while they run; RotationKeyStep calls this with an unchanged position for that
// purpose.
void TOpenGLViewCore::GestureStep(TInteractionMode Mode, int X, int Y, TShiftState Shift) {
  switch (Mode) {
  case imPan: Camera().DoPan(X, Y); break;
  case imZoom: Camera().DoZoom(X, Y); break;
  case imRotateWorld: Camera().DoRotateWorld(X, Y, Shift); break;
  case imRotateView: Camera().DoRotateView(X, Y, Shift); break;
  case imRotatePoint: Camera().DoRotatePoint(X, Y, Shift); break;
  case imRotateCamera: Camera().DoRotateCamera(X, Y, Shift); break;
  case imFieldOfView: Camera().DoFieldOfView(X, Y); break;
  case imFly: Camera().DoFly(X, Y); break;
  case imZoomWindow:
  // A rubber band leaves the camera as it is, so it returns before the render and the scroll-bar
  // update.
  case imDragBox: DoScreenRectangle(X, Y); return;
  default: return;
  }
  Render();
  UpdateScrollBarLocations();
}

// Common end of left and middle gestures. Mode must be the one the gesture was started with,
// because each Begin call on the camera is paired here with its own End call.
void TOpenGLViewCore::FinishGesture(TInteractionMode Mode, int X, int Y) {
  if (Mode == imZoomWindow || Mode == imDragBox) {
    // The band is ended before the zoom or the handler runs, so neither of them works with a drag
    // still open.
    const TRect R = EndScreenRectangle(X, Y);
    if (Mode == imZoomWindow)
      ZoomRectangle(R);
    else if (OnDragRect)
      OnDragRect(*this, R);
    return;
  }
  // MouseUp has already cleared this for the left button; the middle-button path relies on it
  // being done here.
  ExcludeState(vsMouseDown);
  switch (Mode) {
  case imPan: Camera().EndPan(X, Y); break;
  case imZoom: Camera().EndZoom(X, Y); break;
  case imRotateWorld: Camera().EndRotateWorld(X, Y); break;
  case imRotateView: Camera().EndRotateView(X, Y); break;
  case imRotatePoint: Camera().EndRotatePoint(X, Y); break;
  case imRotateCamera: Camera().EndRotateCamera(X, Y); break;
  case imFieldOfView: Camera().EndFieldOfView(X, Y); break;
  case imFly:
    // The timer is stopped first so that no further step is asked for once the flight has ended.
    StopFlyTimer();
    Camera().EndFly(X, Y);
    break;
  default: return;
  }
  Render();
  UpdateScrollBarLocations();
  if (Mode == imPan) UpdateCursor();
}

void TOpenGLViewCore::FinishMiddleGesture(int X, int Y) {
  ExcludeState(vsMiddleButtonDown);
  FinishGesture(InteractingMode(), X, Y);
  // Done last, because the end of a pan calls UpdateCursor, which would otherwise decide the
  // cursor instead of the one saved at the press.
  SetCursor(FSavedCursor);
}

void TOpenGLViewCore::FlyTimer() {
  // A tick that arrives after the release, or during another gesture, must not move the camera.
  if (!InState(vsMouseDown) || InteractingMode() != imFly) return;
  const int64_t Now = MillisecondClock();
  // The step is given the time really elapsed since the previous one, so uneven ticks are evened
  // out: 40 ms passes 0.04.
  const double Seconds = double(Now - FLastFlyTime) / 1000;
  FLastFlyTime = Now;
  Camera().FlyStep(Seconds);
  Render();
}

// ---------------------------------------------------------------------------------------------
// Mouse

void TOpenGLViewCore::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A button press takes the camera over from the 3D mouse. The interaction is closed with a
  // default transformation, and its later events are then ignored because vs3DMouseDown is
  // cleared.
  if (InState(vs3DMouseDown)) End3DMouse(T3DMouseTransformation());
  Current();
  SetCurrentOpenGLView(this);
  if (!HasFocus()) TakeFocus();
  HideContextPopup();
  FMousePosition = {X, Y};
  IEditorInterface* Editor = EditorInterface();
  // Only a right press can be refused a popup, and only by a hosted editor; other buttons and a
  // view without an editor allow it.
  const bool AllowPopup = Button != mbRight || !Editor || Editor->EnablePopupMenu();
  if (AllowPopup)
    IncludeState(vsAllowPopup);
  else
    ExcludeState(vsAllowPopup);
  FEnableContextPopup = AllowPopup;
  // A right press during a rubber band cancels it: the returned rectangle is dropped and no
  // selection is reported.
  if (Button == mbRight && InState(vsDraggingRect) && InState(vsMouseDown)) EndScreenRectangle(X, Y);

  if (Button == mbMiddle) {
    // A middle press during another gesture is ignored.
    if (InState(vsMouseDown)) return;
    // Saved before StartGesture, which may set a cursor of its own; FinishMiddleGesture restores
    // it.
    FSavedCursor = Cursor();
    // Any action other than zoom and rotate pans.
    const TInteractionMode Mode = FMiddleMouseAction == mbaZoom   ? imZoom
                                  : FMiddleMouseAction == mbaRotate ? imRotateView
                                                                    : imPan;
    // The empty shift state keeps Ctrl from locking or refusing a middle gesture. The flag is set
    // only if the gesture really started, so a refused one has no release to handle.
    if (StartGesture(Mode, X, Y, TShiftState())) IncludeState(vsMiddleButtonDown);
    return;
  }
  // While the middle button runs a gesture, presses of the other buttons are dropped.
  if (InState(vsMiddleButtonDown)) return;

  const TInteractionMode Mode = InteractionMode();
  if (EditingMode(Mode)) {
    // Recorded so that MouseUp treats the release by the mode of the press, even if the selected
    // mode changes in between.
    SetInteractingMode(Mode);
    if (Editor) {
      // A hosted editor takes the press alone; the view's own selection and mouse handlers below
      // serve only a view without one.
      EditorMouseDown(Button, Shift, X, Y);
    } else if (OnSelectPoint && Button == mbLeft) {
      TSelectAction Action = saDoNothing;
      // Shift with a rectangle handler goes straight to the band without asking OnSelectPoint.
      // Otherwise the point handler decides through Action whether a band, a drag or nothing
      // follows.
      if (Shift.Contains(ssShift) && OnSelectRect) {
        Action = saDragRectangle;
      } else {
        OnSelectPoint(*this, X, Y, Shift, Action);
        // Only noted here; the popup is shown by MouseUp once the button is released.
        if (Action == saShowContextMenu) IncludeState(vsShowContextBar);
      }
      if (Action == saDragRectangle && OnSelectRect) {
        SetCursor(crCross);
        BeginScreenRectangle(X, Y, SelectionStipple);
      } else if (Action == saMouseDrag && OnMouseDown) {
        OnMouseDown(*this, Button, Shift, X, Y);
      }
    } else if (OnSelectRect && Button == mbLeft) {
      // Without a point handler a plain left press starts the band at once.
      SetCursor(crCross);
      BeginScreenRectangle(X, Y, SelectionStipple);
    } else if (OnMouseDown) {
      OnMouseDown(*this, Button, Shift, X, Y);
    }
    return;
  }
  if (Button == mbLeft) StartGesture(Mode, X, Y, Shift);
}

void TOpenGLViewCore::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  Current();
  if (Button == mbMiddle) {
    if (InState(vsMiddleButtonDown)) FinishMiddleGesture(X, Y);
    return;
  }
  if (EditingMode(InteractingMode()) && !InState(vsMiddleButtonDown)) {
    // A popup asked for at the press is dropped once a rectangle was dragged; the rectangle
    // selection below may ask for it anew. This must come before the band is ended, as that is the
    // state being tested.
    if (InState(vsDraggingRect)) ExcludeState(vsShowContextBar);
    if (EditorInterface()) {
      EditorMouseUp(Button, Shift, X, Y);
    } else if (InState(vsDraggingRect) && Button == mbLeft) {
      const TRect R = EndScreenRectangle(X, Y);
      // With Shift still held the cursor stays on the selection shape, which KeyUp looks for when
      // Shift is released.
      SetCursor(Shift.Contains(ssShift) ? crUserDragRect : crDefault);
      if (OnSelectRect) {
        TSelectAction Action = saDoNothing;
        OnSelectRect(*this, R, Shift, Action);
        if (Action == saShowContextMenu) IncludeState(vsShowContextBar);
      }
    } else if (OnMouseUp) {
      OnMouseUp(*this, Button, Shift, X, Y);
    }
    ExcludeState(vsMouseDown);
    if (InState(vsShowContextBar)) {
      // Cleared before the handler is called, so that a release arriving from within it does not
      // show the popup a second time.
      ExcludeState(vsShowContextBar);
      if (OnShowContextPopup) OnShowContextPopup(*this);
    }
    return;
  }
  // Camera gestures of the selected mode start with the left button only, so only its release ends
  // them.
  if (Button == mbLeft && InState(vsMouseDown) && !InState(vsMiddleButtonDown)) {
    ExcludeState(vsMouseDown);
    FinishGesture(InteractingMode(), X, Y);
  }
}

// The first matching case takes the move: a middle gesture, then a rubber band, then editing, and
// last a left-button gesture.
void TOpenGLViewCore::MouseMove(TShiftState Shift, int X, int Y) {
  SetCurrentOpenGLView(this);
  Current();
  FMousePosition = {X, Y};
  if (InState(vsMiddleButtonDown)) {
    // Without the button the release happened outside the window: the gesture ends here.
    if (Shift.Contains(ssMiddle))
      GestureStep(InteractingMode(), X, Y, Shift);
    else
      FinishMiddleGesture(X, Y);
    return;
  }
  if (InState(vsDraggingRect)) {
    DoScreenRectangle(X, Y);
    return;
  }
  if (EditingMode(InteractionMode())) {
    if (EditorInterface())
      EditorMouseMove(Shift, X, Y);
    else if (OnMouseMove)
      OnMouseMove(*this, Shift, X, Y);
    if (OnMouseLocation) {
      TMVector World = ScreenToWorld(X, Y);
      // The editor is fetched again, since the move handling above may have changed it, and it
      // gets the location before the handler does.
      if (IEditorInterface* Editor = EditorInterface()) Editor->MouseLocation(*this, TPoint{X, Y}, World);
      OnMouseLocation(*this, World.X, World.Y, World.Z);
    }
    return;
  }
  if (InState(vsMouseDown)) GestureStep(InteractingMode(), X, Y, Shift);
}

bool TOpenGLViewCore::DoMouseWheel(TShiftState, int WheelDelta, int X, int Y) {
  // Even an ignored wheel event reports true, so the window treats it as handled. During a gesture
  // the wheel must not change the camera under it.
  if (!InputEnabled() || InState(vsMouseDown)) return true;
  PushCamera();
  // With the pointer outside the client area there is no point to zoom about, so the calls without
  // a position are used.
  const bool Inside = X >= 0 && Y >= 0 && X < ClientWidth() && Y < ClientHeight();
  if (Inside)
    WheelDelta > 0 ? Camera().ZoomIn(X, Y) : Camera().ZoomOut(X, Y);
  else
    WheelDelta > 0 ? Camera().ZoomIn() : Camera().ZoomOut();
  Render();
  UpdateScrollBarLocations();
  return true;
}

void TOpenGLViewCore::MouseEnter() {
  IEditorInterface* Editor = EditorInterface();
  if (Editor && Editor->EditOptions().Contains(ioCaptureMouse)) {
    // An editor with ioRedraw is followed by a whole frame; for one without it the call runs
    // inside an update, which is ended on an exception too before that is passed on.
    if (Editor->EditOptions().Contains(ioRedraw)) {
      Editor->MouseEnter();
      Render();
    } else {
      BeginUpdate();
      try {
        Editor->MouseEnter();
      } catch (...) {
        EndUpdate();
        throw;
      }
      EndUpdate();
    }
  }
  if (OnMouseEnter) OnMouseEnter(*this);
}

void TOpenGLViewCore::MouseLeave() {
  // Leaving the window counts as the release of the middle button. MouseUp clears
  // vsMiddleButtonDown, so the real release that may follow does nothing.
  if (InState(vsMiddleButtonDown)) MouseUp(mbMiddle, TShiftState(), -1, -1);
  IEditorInterface* Editor = EditorInterface();
  if (Editor && Editor->EditOptions().Contains(ioCaptureMouse)) {
    if (Editor->EditOptions().Contains(ioRedraw)) {
      Editor->MouseLeave();
      Render();
    } else {
      BeginUpdate();
      try {
        Editor->MouseLeave();
      } catch (...) {
        EndUpdate();
        throw;
      }
      EndUpdate();
    }
  }
  if (OnMouseLeave) OnMouseLeave(*this);
}

// ---------------------------------------------------------------------------------------------
// The hosted editor

// The update begun for an editor call is always ended, also when the editor switched itself to
// whole frames during the call: an update left open would keep the view in its feedback mode.
template <class TCall> void TOpenGLViewCore::WrappedEditorCall(TCall Call, bool RenderAfter) {
  IEditorInterface* Editor = EditorInterface();
  if (!Editor) return;
  const bool Update = !Editor->EditOptions().Contains(ioRedraw);
  // Taken before BeginUpdate, so it describes the state on entry: EndUpdate is called only if
  // neither an update nor a frame was already running.
  const bool Began = Update && !InState(vsUpdating) && !InState(vsRendering);
  if (Update) BeginUpdate();
  try {
    Call(*Editor);
  } catch (...) {
    if (Began) EndUpdate();
    throw;
  }
  if (Began) EndUpdate();
  // Asked for again because the call may have removed the editor or changed its options; the old
  // pointer must not be used here.
  IEditorInterface* Hosted = EditorInterface();
  if (RenderAfter && Hosted && Hosted->EditOptions().Contains(ioRedraw)) Render();
}

void TOpenGLViewCore::EditorMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  IEditorInterface* Editor = EditorInterface();
  // The press is kept from the editor when the automatic popup menu is going to use it.
  if (Button == mbRight && HasAutoPopupMenu() && Editor->EnablePopupMenu()) return;
  const TInterfaceOptions Options = Editor->EditOptions();
  if (Options.Contains(ioSelect) && Button == mbLeft) {
    TSelectAction Action = saDoNothing;
    // Shift selects by rectangle without a point selection first; otherwise SelectPoint fills in
    // Action, and the cases below follow it.
    if (Shift.Contains(ssShift))
      Action = saDragRectangle;
    else
      WrappedEditorCall([&](IEditorInterface& E) { E.SelectPoint(*this, X, Y, Shift, Action); }, false);
    const bool Band = Action == saDragRectangle;
    if (Band) {
      SetCursor(crCross);
      BeginScreenRectangle(X, Y, SelectionStipple);
    } else if (EditorInterface() && (Action == saMouseDrag || EditorInterface()->EditOptions().Contains(ioCaptureMouse))) {
      // Set before the call, so the editor already sees the button as down while it handles the
      // press.
      IncludeState(vsMouseDown);
      WrappedEditorCall([&](IEditorInterface& E) { E.MouseDown(*this, Button, Shift, X, Y); }, true);
    }
    IEditorInterface* Hosted = EditorInterface();
    // SelectPoint ran without a render, so a whole-frame editor is redrawn here; a band that has
    // just begun is left undisturbed.
    if (!Band && Hosted && Hosted->EditOptions().Contains(ioRedraw)) Render();
    return;
  }
  IncludeState(vsMouseDown);
  CheckError();
  WrappedEditorCall([&](IEditorInterface& E) { E.MouseDown(*this, Button, Shift, X, Y); }, true);
}

void TOpenGLViewCore::EditorMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A band ends in SelectRect and the editor gets no MouseUp for it.
  if (InState(vsDraggingRect)) {
    const TRect R = EndScreenRectangle(X, Y);
    if (Shift.Contains(ssShift))
      SetCursor(crUserDragRect);
    else if (IEditorInterface* Editor = EditorInterface())
      Editor->SetCursor();
    TSelectAction Action = saDoNothing;
    // Follows the rule of WrappedEditorCall for ending the update, but opens one whatever the
    // options say; a whole-frame editor gets its render afterwards in addition.
    const bool Began = !InState(vsUpdating) && !InState(vsRendering);
    BeginUpdate();
    try {
      if (IEditorInterface* Editor = EditorInterface()) Editor->SelectRect(*this, R, Shift, Action);
    } catch (...) {
      if (Began) EndUpdate();
      throw;
    }
    if (Began) EndUpdate();
    // MouseUp tests this flag after the call returns and shows the popup.
    if (Action == saShowContextMenu) IncludeState(vsShowContextBar);
    IEditorInterface* Hosted = EditorInterface();
    if (Hosted && Hosted->EditOptions().Contains(ioRedraw)) Render();
    return;
  }
  WrappedEditorCall([&](IEditorInterface& E) { E.MouseUp(*this, Button, Shift, X, Y); }, true);
  // Cleared only after the editor has handled the release, so it can still see the drag as
  // running.
  ExcludeState(vsMouseDown);
}

void TOpenGLViewCore::EditorMouseMove(TShiftState Shift, int X, int Y) {
  // The caller must have checked that an editor is hosted. With ioCaptureMouse it gets every move
  // that reaches here, with ioMouseDrag alone only those with a button held.
  const TInterfaceOptions Options = EditorInterface()->EditOptions();
  if (!Options.Contains(ioCaptureMouse) && !(Options.Contains(ioMouseDrag) && ButtonHeld(Shift))) return;
  WrappedEditorCall([&](IEditorInterface& E) { E.MouseMove(*this, Shift, X, Y); }, true);
}

// ---------------------------------------------------------------------------------------------
// Keys, focus, hints, context actions

void TOpenGLViewCore::RotationKeyStep(TShiftState Shift) {
  // Only a rotation of the selected mode is locked or unlocked; a middle-button gesture is not
  // that mode's and has no rotation state to step from.
  if (!InState(vsMouseDown) || !RotationMode(InteractionMode()) || InteractingMode() != InteractionMode()) return;
  // Repeats the step at the last mouse position, so that the lock takes effect or ends at once
  // instead of at the next move.
  GestureStep(InteractionMode(), FMousePosition.X, FMousePosition.Y, Shift);
}

// Needs a hosted editor, which the callers check. If an update is already open and flushing is
// asked for, the call joins it and its drawing is flushed; otherwise it gets an update of its own,
// ended on an exception too.
template <class TCall> void TOpenGLViewCore::EditorKeyCall(TCall Call, bool FlushWhenUpdating) {
  IEditorInterface* Editor = EditorInterface();
  const bool WasUpdating = InState(vsUpdating);
  if (FlushWhenUpdating && WasUpdating) {
    Call(*Editor);
    FlushDrawing();
    return;
  }
  BeginUpdate();
  try {
    Call(*Editor);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TOpenGLViewCore::KeyDown(uint16_t& Key, TShiftState Shift) {
  HideContextPopup();
  if (Key == VK_SHIFT && EditingMode(InteractionMode()) && !InState(vsMouseDown)) SetCursor(crUserDragRect);
  // Passes Ctrl alone, and KeyUp passes an empty set, so the step follows the key that changed and
  // not the other modifiers.
  if (Key == VK_CONTROL) RotationKeyStep(TShiftState{ssCtrl});
  IEditorInterface* Editor = EditorInterface();
  // During a rubber band keys bypass the editor and go to the view's own handler, so the editor
  // cannot act in the middle of a selection.
  if (Editor && Editor->EditOptions().Contains(ioCaptureKeyboard) && !InState(vsDraggingRect)) {
    EditorKeyCall([&](IEditorInterface& E) { E.KeyDown(Key, Shift); }, true);
    return;
  }
  if (OnKeyDown) OnKeyDown(*this, Key, Shift);
}

void TOpenGLViewCore::KeyUp(uint16_t& Key, TShiftState Shift) {
  // The cursor is reset only if it is still the Shift one, so a cursor set by something else in
  // the meantime is kept.
  if (Key == VK_SHIFT && Cursor() == crUserDragRect) UpdateCursor();
  if (Key == VK_CONTROL) RotationKeyStep(TShiftState());
  IEditorInterface* Editor = EditorInterface();
  if (Editor && Editor->EditOptions().Contains(ioCaptureKeyboard) && !InState(vsDraggingRect)) {
    EditorKeyCall([&](IEditorInterface& E) { E.KeyUp(Key, Shift); }, false);
    return;
  }
  if (OnKeyUp) OnKeyUp(*this, Key, Shift);
}

void TOpenGLViewCore::KeyPress(char32_t& Key) {
  HideContextPopup();
  IEditorInterface* Editor = EditorInterface();
  if (Editor && Editor->EditOptions().Contains(ioCaptureKeyboard) && !InState(vsDraggingRect)) {
    EditorKeyCall([&](IEditorInterface& E) { E.KeyPress(Key); }, false);
    return;
  }
  if (OnKeyPress) OnKeyPress(*this, Key);
}

void TOpenGLViewCore::FocusGained() {
  SetCurrentOpenGLView(this);
  HideContextPopup();
}

void TOpenGLViewCore::HideContextPopup() {
  if (OnHideContextPopup) OnHideContextPopup(*this);
}

void TOpenGLViewCore::DoCollectContextActions(TZtContextActions& AContextActions,
                                              TZtContextPopupOptions& AContextOptions) {
  bool Exclusive = false;
  if (IEditorInterface* Editor = EditorInterface())
    Editor->CollectContextActions(AContextActions, AContextOptions, Exclusive);
  // An editor that sets Exclusive keeps the view's handler from adding its own actions; without an
  // editor the handler is asked.
  if (!Exclusive && OnCollectContextActions) OnCollectContextActions(*this, AContextActions, AContextOptions);
}

bool TOpenGLViewCore::SelectionHint(int X, int Y, std::string& Hint) {
  // False means the view has no say in the hint. True is returned even if the handler leaves the
  // text empty.
  if (!EditingMode(InteractionMode()) || EditorInterface() || !OnSelectionHint) return false;
  Hint.clear();
  OnSelectionHint(*this, X, Y, Hint);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Scroll bars and the 3D mouse

void TOpenGLViewCore::Scrolling(TScrollBarKind Kind, int Position) {
  // The first event only begins the scroll at its position; movement starts with the second. From
  // then until Scrolled the camera belongs to this bar.
  if (!FScrolling) {
    if (InState(vsMouseDown)) return; // another gesture owns the camera
    PushCamera();
    // Marks the camera as taken, which turns away the wheel and the 3D mouse while the bar is
    // dragged.
    IncludeState(vsMouseDown);
    FScrolling = true;
    FScrollKind = Kind;
    Kind == sbHorizontal ? Camera().BeginHScroll(Position) : Camera().BeginVScroll(Position);
    return;
  }
  // Events of the other bar are ignored until this one is finished.
  if (Kind != FScrollKind) return;
  Kind == sbHorizontal ? Camera().DoHScroll(Position) : Camera().DoVScroll(Position);
  Render();
}

void TOpenGLViewCore::Scrolled(TScrollBarKind Kind, int Position) {
  // An end without a begin is ignored, such as after a start refused because of a running gesture.
  if (!FScrolling || Kind != FScrollKind) return;
  FScrolling = false;
  ExcludeState(vsMouseDown);
  Kind == sbHorizontal ? Camera().EndHScroll(Position) : Camera().EndVScroll(Position);
}

void TOpenGLViewCore::Begin3DMouse(const T3DMouseTransformation& MouseTransformation) {
  // A refused start leaves vs3DMouseDown unset, so the following Do and End events of that
  // interaction are ignored as well.
  if (InState(vsMouseDown)) return;
  PushCamera();
  IncludeState(vs3DMouseDown);
  SetInteractingMode(im3DMouse);
  Camera().Begin3DMouse(MouseTransformation);
  Render();
  UpdateScrollBarLocations();
}

void TOpenGLViewCore::Do3DMouse(const T3DMouseTransformation& MouseTransformation) {
  if (!InState(vs3DMouseDown)) return;
  HideHint();
  Camera().Do3DMouse(MouseTransformation);
  Render();
  UpdateScrollBarLocations();
}

void TOpenGLViewCore::End3DMouse(const T3DMouseTransformation& MouseTransformation) {
  if (!InState(vs3DMouseDown)) return;
  // Cleared first, so an end event that arrives after MouseDown has closed the interaction finds
  // nothing to do.
  ExcludeState(vs3DMouseDown);
  Camera().End3DMouse(MouseTransformation);
  Render();
  UpdateScrollBarLocations();
}

void TOpenGLViewCore::Dispatch3DMouseTransformation(const T3DMouseTransformation& MouseTransformation,
                                                    T3DMouseEvent State) {
  // The device's events go to the view last made current by a press, a move or gaining focus; with
  // no such view they are dropped.
  TOpenGLViewCore* View = CurrentOpenGLView();
  if (!View) return;
  switch (State) {
  case c3DBeginInteraction: View->Begin3DMouse(MouseTransformation); break;
  case c3dDoInteraction: View->Do3DMouse(MouseTransformation); break;
  case c3dEndInteration: View->End3DMouse(MouseTransformation); break;
  }
}

} // namespace hulvane
