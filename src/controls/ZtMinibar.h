#pragma once
// The display-free half of the minibar, the small floating bar of image buttons that shows the
// context actions beside the cursor: its buttons (those defined on the component and the
// run-time ones of one popup), the layout of the buttons in one or two rows, the fading by the
// cursor's distance, the shaking gesture that closes it, its place beside a popup menu, and the
// behaviour of the bar window (tracking the mouse, the close timer, pressing and releasing
// buttons) over a small set of window operations that the Qt half implements.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/ZtActions.h"
#include "controls/ZtControls.h"
#include "foundation/ScreenGeometry.h"

namespace hulvane {

class TZtMinibarButtons;

// A button defined on the minibar component; it precedes the collected actions of every popup.
class TZtMinibarButton {
public:
  explicit TZtMinibarButton(TZtMinibarButtons* ACollection = nullptr);
  ~TZtMinibarButton();
  TZtMinibarButton(const TZtMinibarButton&) = delete;
  TZtMinibarButton& operator=(const TZtMinibarButton&) = delete;

  IZtPlatformAction* Action() const { return FAction; }
  // Bound to a platform action, the button is deleted from its collection when that action goes.
  void SetAction(IZtPlatformAction* Value);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { FCaption = Value; }
  int32_t ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t Value) { FImageIndex = Value; }
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value) { FChecked = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  const TZtNotifyEvent& OnExecute() const { return FOnExecute; }
  void SetOnExecute(TZtNotifyEvent Value) { FOnExecute = std::move(Value); }
  TZtMinibarButtons* Collection() const { return FCollection; }

  // Copies all seven values.
  void Assign(const TZtMinibarButton& Source);

private:
  class TButtonLink;
  TZtMinibarButtons* FCollection;
  IZtPlatformAction* FAction = nullptr;
  std::unique_ptr<TButtonLink> FLink;
  std::string FCaption;
  int32_t FImageIndex = -1;
  std::string FHint;
  bool FChecked = false;
  bool FEnabled = true;
  TZtNotifyEvent FOnExecute;
};

// The buttons defined on a minibar component.
class TZtMinibarButtons {
public:
  explicit TZtMinibarButtons(TObject* AMinibar = nullptr) : FMinibar(AMinibar) {}
  TZtMinibarButtons(const TZtMinibarButtons&) = delete;
  TZtMinibarButtons& operator=(const TZtMinibarButtons&) = delete;

  TObject* Minibar() const { return FMinibar; }
  int Count() const { return static_cast<int>(FItems.size()); }
  // EListError outside 0..Count - 1.
  TZtMinibarButton* Items(int Index) const;
  TZtMinibarButton* Add();
  // Out of range does nothing.
  void Delete(int Index);
  void Clear() { FItems.clear(); }
  // Deletes every button bound to the action.
  void RemoveAction(IZtPlatformAction* AAction);
  // Copies of the other collection's buttons replace these.
  void Assign(const TZtMinibarButtons& Source);

private:
  TObject* FMinibar;
  std::vector<std::unique_ptr<TZtMinibarButton>> FItems;
};

// A run-time button of one popup: a context action with its place in the bar and its hot and
// pressed states.
class TZtMinibarButtonInfo : public TZtAction {
public:
  static constexpr TClassDescriptor ClassInfo{"TZtMinibarButtonInfo", &TZtAction::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The wrapped action's enabled state; without one, the own flag with a handler assigned (the
  // inherited enabled flag does not count).
  bool Enabled() const;
  void SetEnabled(bool Value) { FEnabled = Value; }
  // The drawing state (TZtButtonState).
  int32_t GetState() const;

  const TRect& Rect() const { return FRect; }
  void SetRect(const TRect& Value) { FRect = Value; }
  bool Hot() const { return FHot; }
  void SetHot(bool Value) { FHot = Value; }
  bool Pressed() const { return FPressed; }
  void SetPressed(bool Value) { FPressed = Value; }
  const TZtNotifyEvent& ChangeEvent() const { return FChangeEvent; }
  void SetChangeEvent(TZtNotifyEvent Value) { FChangeEvent = std::move(Value); }

  // From a run-time button: the context action's values, the rectangle, hot and pressed. From
  // any other context action: its values.
  void Assign(const TZtAction& Source) override;
  // From a button of the component: its enabled state (into the own flag), caption, image,
  // hint, checked state, handler and action.
  void Assign(const TZtMinibarButton& Source);
  void Changed() override;

private:
  TRect FRect;
  bool FHot = false;
  bool FPressed = false;
  bool FEnabled = true;
  TZtNotifyEvent FChangeEvent;
};

// The run-time buttons of one popup.
class TZtMinibarButtonInfoList : public TZtContextActions {
public:
  // A run-time button made from a button of the component, appended; the list owns it.
  TZtMinibarButtonInfo* Add(const TZtMinibarButton& Button);
  using TZtContextActions::Add;
  // EListError outside 0..Count - 1.
  TZtMinibarButtonInfo* GetButton(int Index) const;

protected:
  std::unique_ptr<TZtAction> CreateItem() override;
};

// ---- layout ------------------------------------------------------------------------------------

struct TZtMinibarLayout {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Rows = 0; // 0 when no ordinary button is left
};

// Places the buttons of the list in one or two rows and gives the bar's size. Break items at
// either end are deleted, and so is a break item at the split of two rows. A list left empty
// gives Rows 0 (no bar). Two rows need a split: a wrap-around item, or at least three items.
TZtMinibarLayout LayoutButtons(TZtMinibarButtonInfoList& Buttons, int32_t ButtonWidth,
                               int32_t ButtonHeight, int32_t ButtonWrap, bool AllowMultiLine);

// ---- fading and gestures -----------------------------------------------------------------------

// 0 inside the rectangle (its edges included); the gap when the point lies beside, above or
// below it; else the distance to the nearest corner, rounded.
int32_t DistanceToRect(TPoint P, const TRect& R);

enum TZtFadeOutcome : uint8_t { foClose, foInvisible, foOpaque, foFading };

struct TZtFade {
  uint8_t Opacity = 255;
  TZtFadeOutcome Outcome = foOpaque;
};

// The opacity at distance D with the closing distance A (0: never closes), the transparent
// bound B and the opaque bound C.
TZtFade ComputeFade(int32_t D, int32_t A, int32_t B, int32_t C);

struct TZtFadeBounds {
  int32_t Close = 0;       // a
  int32_t Transparent = 0; // b
  int32_t Opaque = 0;      // c
};

// The bounds of the style; InitialPhase: the cursor has not yet reached the bar.
TZtFadeBounds FadeBounds(const TZtContextPopupStyle& Style, bool InitialPhase);

// Counts how often the cursor's distance from the bar changes direction by more than 5 pixels.
class TZtGestureCounter {
public:
  void Reset() { *this = TZtGestureCounter(); }
  // Takes the next distance; true once the reversals exceed Repeats.
  bool Track(int32_t D, int32_t Repeats);
  int32_t Direction() const { return FDirection; }
  int32_t Count() const { return FCount; }
  int32_t Peak() const { return FPeak; }

private:
  int32_t FDirection = 0; // -1 approaching, 0 not yet set, +1 receding
  int32_t FCount = 0;
  int32_t FPeak = 0;
};

// ---- beside a popup menu -----------------------------------------------------------------------

enum TZtMenuHorizontal : uint8_t { mhRightOfPoint, mhLeftOfPoint, mhAtLeftEdge, mhAtRightEdge };
enum TZtMenuVertical : uint8_t { mvDownward, mvUpward, mvAtTopEdge };

struct TZtMenuPlacement {
  TRect R;
  TZtMenuHorizontal Horizontal = mhRightOfPoint;
  TZtMenuVertical Vertical = mvDownward;
};

// Where a popup menu of the size opens at P on a screen area: right of and below P, to the left
// of P when it would pass the right edge (against the left edge when that fails too), upward
// when it would pass the bottom (against the top edge when that fails too).
TZtMenuPlacement GetPopupMenuRect(TPoint P, int32_t MenuWidth, int32_t MenuHeight,
                                  const TRect& Screen);

// The bar's top-left corner beside the menu: above it with a 4-pixel gap when the menu opens
// downward (beside it when there is no room above), below it when it opens upward.
TPoint PositionNextToMenu(const TZtMenuPlacement& Menu, int32_t BarWidth, int32_t BarHeight,
                          const TRect& WorkArea);

// ---- the bar window ----------------------------------------------------------------------------

// The behaviour of the bar window; the Qt half gives the window operations. One bar at a time
// is tracked (mouse hook, owner watch, close timer): the tracking flags and the hook's holder
// are shared by all bars.
class TZtMinibarBar {
public:
  explicit TZtMinibarBar(TZtMinibarButtonInfoList* AButtons);
  // Undoes the tracking if it is still on.
  virtual ~TZtMinibarBar();
  TZtMinibarBar(const TZtMinibarBar&) = delete;
  TZtMinibarBar& operator=(const TZtMinibarBar&) = delete;

  TZtMinibarButtonInfoList* Buttons() const { return FButtons; }
  const TZtContextPopupOptions& Options() const { return FOptions; }
  bool DropShadow() const { return FDropShadow; }
  bool AlphaBlend() const { return FAlphaBlend; }
  uint8_t AlphaBlendValue() const { return FAlphaBlendValue; }
  bool InitialTransparentSequence() const { return FInitialTransparentSequence; }
  bool TimerEnabled() const { return FTimerEnabled; }
  const TZtGestureCounter& Gesture() const { return FGesture; }
  TZtMinibarButtonInfo* PressedButton() const { return FPressedButton; }
  bool HidingMinibar() const { return FHidingMinibar; }

  // The bar's size from the buttons (the bar takes its own copy of the options).
  TZtMinibarLayout LayoutButtons(const TZtContextPopupOptions& AOptions, int32_t ButtonWidth,
                                 int32_t ButtonHeight, int32_t ButtonWrap);
  // Copies the options, resets the gesture, chooses shadow, blending and the first phase, and
  // gives the bar's top-left corner for the screen point X, Y: beside the menu when the style
  // places it with a popup menu and Menu is given, else just above the point.
  TPoint PrepareShow(int32_t X, int32_t Y, const TZtContextPopupOptions& AOptions,
                     int32_t BarHeight, const TZtMenuPlacement* Menu, int32_t BarWidth,
                     const TRect& WorkArea);

  // Tracking starts and stops the hook, the owner watch and the timer together; only the bar
  // that started the tracking stops it.
  void StartTracking();
  void StopTracking();
  static bool Tracking();
  static bool Busy();
  static TZtMinibarBar* HookHolder();
  // Raises "TZtMinibarPopup.HookMouse - Mouse already hooked to other MinibarPopup" while
  // another bar holds the hook, "TZtMinibarPopup.HookMouse - failed to hook to mouse" when the
  // platform refuses it.
  void HookMouse();
  void UnhookMouse();
  void StartTimer();
  void StopTimer();
  // The close timer fired.
  void TimerFired();

  // Every mouse event while the bar holds the hook, with the cursor's screen point.
  void TrackMouse(TPoint P);
  // Left button press and release in the bar's client coordinates.
  void MouseDown(int32_t X, int32_t Y);
  void MouseUp(int32_t X, int32_t Y);
  // The button at a client point (a break item does not count), or none.
  TZtMinibarButtonInfo* ButtonAt(int32_t X, int32_t Y) const;
  // The hint of the button at a client point: its hint's short part, else its caption; empty
  // where a button has no caption or there is none.
  std::string HintAt(int32_t X, int32_t Y) const;
  // The owner window was resized or lost the focus.
  void OwnerChanged();
  // Hides the window, stops tracking and lets the minibar close it.
  void HideMinibar();

protected:
  // ---- window operations of the platform ----
  // The bar's rectangle on the screen.
  virtual TRect ScreenRect() const = 0;
  // The screen point in client coordinates.
  virtual TPoint ScreenToClient(TPoint P) const = 0;
  virtual void Repaint() = 0;
  // Applies AlphaBlend and AlphaBlendValue.
  virtual void ApplyOpacity() = 0;
  virtual bool WindowVisible() const = 0;
  // Hides without moving, sizing or activating.
  virtual void HideWindow() = 0;
  // The minibar closes the bar (after the current event).
  virtual void CloseBar() = 0;
  // False when the platform refuses.
  virtual bool InstallMouseHook() = 0;
  virtual void RemoveMouseHook() = 0;
  virtual void WatchOwner() = 0;
  virtual void UnwatchOwner() = 0;
  virtual void ArmTimer(int32_t Milliseconds) = 0;
  virtual void DisarmTimer() = 0;

  void SetAlphaBlendValue(uint8_t Value);

private:
  TZtMinibarButtonInfoList* FButtons;
  TZtContextPopupOptions FOptions;
  bool FHidingMinibar = false;
  bool FDropShadow = false;
  bool FAlphaBlend = false;
  uint8_t FAlphaBlendValue = 255;
  TZtMinibarButtonInfo* FPressedButton = nullptr;
  bool FInitialTransparentSequence = false;
  bool FTimerEnabled = false;
  TZtGestureCounter FGesture;
  bool FWatchingOwner = false;
  bool FTracked = false; // this bar's StartTracking set the shared Tracking flag
};

} // namespace hulvane
