/*
 * Runs a small button bar shown above a point or next to a popup menu. Component buttons are
 * copied into a run-time list, LayoutButtons trims its breaks and gives the items their
 * rectangles, PrepareShow sets position and blending, and StartTracking hooks the mouse. From then
 * on TrackMouse turns the pointer's position into hot buttons, opacity, the close timer and
 * gesture counts. All bars share one tracking state, so a second bar cannot track until the first
 * has stopped. HideMinibar is the common way out: it hides the window, stops tracking and closes
 * the bar.
 */
#include "controls/ZtMinibar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/Exception.h"
#include "foundation/InOutError.h"

namespace hulvane {

namespace {

// The tracking state shared by all bars: at most one is tracked at a time.
struct TMinibarTrackingState {
  // The bar whose mouse hook is installed; cleared by UnhookMouse or by that bar's destructor.
  TZtMinibarBar* HookHolder = nullptr;
  bool Tracking = false;
  // Set while tracking is being started or stopped; calls that arrive from within those steps then
  // return at once.
  bool Busy = false;
};

TMinibarTrackingState& MinibarTrackingState() {
  static TMinibarTrackingState State;
  return State;
}

// Sets Busy for its lifetime, also when an exception leaves.
class TMinibarBusyScope {
public:
  // The flag is no counter, so scopes must not nest: the inner one would clear it for the outer.
  // StartTracking and StopTracking test Busy before making one.
  TMinibarBusyScope() { MinibarTrackingState().Busy = true; }
  ~TMinibarBusyScope() { MinibarTrackingState().Busy = false; }
  TMinibarBusyScope(const TMinibarBusyScope&) = delete;
  TMinibarBusyScope& operator=(const TMinibarBusyScope&) = delete;
};

bool IsBreakItem(const TZtAction* Item) { return Item->SequenceBreak() != sbNone; }

constexpr int32_t MinibarGroupBreakWidth = 4;
constexpr int32_t MinibarMargin = 3; // left and right of each row
constexpr int32_t MinibarTop = 2;
constexpr int32_t MinibarGestureStep = 5; // a reversal must exceed it

// The short part of a hint ("short|long").
std::string ShortHintOf(const std::string& Hint) {
  // "Open|Opens a file" gives "Open"; a hint that begins with the bar gives an empty text, for
  // which HintAt shows the caption.
  const size_t Bar = Hint.find('|');
  return Bar == std::string::npos ? Hint : Hint.substr(0, Bar);
}

} // namespace

// ---- buttons of the component -----------------------------------------------------------------

// Deletes its button when the platform action goes.
class TZtMinibarButton::TButtonLink : public TZtActionLink {
public:
  TButtonLink(IZtPlatformAction* AAction, TZtMinibarButton* AButton)
      : TZtActionLink(AAction), FButton(AButton) {}
  void StateChanged() override {}
  void ActionDestroyed() override {
    ForgetAction();
    // Copied to a local, because deleting the button or resetting its link destroys this object
    // and FButton with it.
    TZtMinibarButton* Button = FButton;
    Button->FAction = nullptr;
    if (TZtMinibarButtons* Collection = Button->FCollection) {
      // Frees the button and with it this link; nothing of either is touched afterwards.
      for (int i = 0; i < Collection->Count(); ++i)
        if (Collection->Items(i) == Button) {
          Collection->Delete(i);
          return;
        }
    }
    // A button outside a collection stays and loses only its link. This object ends here, so
    // nothing may follow.
    Button->FLink.reset();
  }

private:
  TZtMinibarButton* FButton;
};

TZtMinibarButton::TZtMinibarButton(TZtMinibarButtons* ACollection) : FCollection(ACollection) {}

TZtMinibarButton::~TZtMinibarButton() = default;

void TZtMinibarButton::SetAction(IZtPlatformAction* Value) {
  if (Value == FAction) return;
  // The link is exchanged together with the action, so ActionDestroyed concerns the action held
  // now.
  FLink.reset();
  FAction = Value;
  if (FAction) FLink = std::make_unique<TButtonLink>(FAction, this);
}

void TZtMinibarButton::Assign(const TZtMinibarButton& Source) {
  if (&Source == this) return;
  // SetAction gives this button a link of its own; FCollection is left alone, as the button stays
  // where it is.
  SetAction(Source.FAction);
  FCaption = Source.FCaption;
  FImageIndex = Source.FImageIndex;
  FHint = Source.FHint;
  FChecked = Source.FChecked;
  FEnabled = Source.FEnabled;
  FOnExecute = Source.FOnExecute;
}

TZtMinibarButton* TZtMinibarButtons::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[static_cast<size_t>(Index)].get();
}

TZtMinibarButton* TZtMinibarButtons::Add() {
  FItems.push_back(std::make_unique<TZtMinibarButton>(this));
  return FItems.back().get();
}

void TZtMinibarButtons::Delete(int Index) {
  // An index out of range is ignored here, whereas Items raises for it.
  if (Index < 0 || Index >= Count()) return;
  FItems.erase(FItems.begin() + Index);
}

void TZtMinibarButtons::RemoveAction(IZtPlatformAction* AAction) {
  if (!AAction) return;
  // Several buttons may share the action, and all of them go.
  std::erase_if(FItems, [AAction](const std::unique_ptr<TZtMinibarButton>& Button) {
    return Button->Action() == AAction;
  });
}

void TZtMinibarButtons::Assign(const TZtMinibarButtons& Source) {
  if (&Source == this) return;
  // The old buttons are freed, so pointers obtained from Items before this call are no longer
  // valid.
  FItems.clear();
  for (const auto& Button : Source.FItems) Add()->Assign(*Button);
}

// ---- run-time buttons -------------------------------------------------------------------------

bool TZtMinibarButtonInfo::Enabled() const {
  // An action alone decides. Without one the button needs its own flag and a handler, so a button
  // that has nothing to run counts as disabled.
  if (Action()) return Action()->Enabled();
  return FEnabled && static_cast<bool>(TZtAction::OnExecute());
}

int32_t TZtMinibarButtonInfo::GetState() const {
  // The first match wins: disabled hides pressed, and pressed hides hot and checked.
  if (!Enabled()) return zbsDisabled;
  if (FPressed) return zbsPressed;
  const bool IsChecked = Checked();
  if (FHot && IsChecked) return zbsCheckedHot;
  if (FHot) return zbsHot;
  if (IsChecked) return zbsChecked;
  return zbsNormal;
}

void TZtMinibarButtonInfo::Assign(const TZtAction& Source) {
  if (&Source == this) return;
  TZtAction::Assign(Source);
  // A plain TZtAction has no rectangle, hot or pressed value, so these keep what they held.
  if (const auto* Info = dynamic_cast<const TZtMinibarButtonInfo*>(&Source)) {
    FRect = Info->FRect;
    FHot = Info->FHot;
    FPressed = Info->FPressed;
  }
}

void TZtMinibarButtonInfo::Assign(const TZtMinibarButton& Source) {
  FEnabled = Source.Enabled();
  SetCaption(Source.Caption());
  SetImageIndex(Source.ImageIndex());
  SetHint(Source.Hint());
  SetChecked(Source.Checked());
  SetOnExecute(Source.OnExecute());
  SetAction(Source.Action());
}

void TZtMinibarButtonInfo::Changed() {
  if (FChangeEvent) FChangeEvent(this);
}

TZtMinibarButtonInfo* TZtMinibarButtonInfoList::GetButton(int Index) const {
  // The cast relies on the list holding the type that CreateItem makes; inserting another action
  // type would break it.
  return static_cast<TZtMinibarButtonInfo*>(GetAction(Index));
}

TZtMinibarButtonInfo* TZtMinibarButtonInfoList::Add(const TZtMinibarButton& Button) {
  auto* Item = static_cast<TZtMinibarButtonInfo*>(NewOwnedItem());
  Item->Assign(Button);
  InsertItem(Count(), Item);
  return Item;
}

std::unique_ptr<TZtAction> TZtMinibarButtonInfoList::CreateItem() {
  return std::make_unique<TZtMinibarButtonInfo>();
}

// ---- layout -----------------------------------------------------------------------------------

TZtMinibarLayout LayoutButtons(TZtMinibarButtonInfoList& Buttons, int32_t ButtonWidth,
                               int32_t ButtonHeight, int32_t ButtonWrap, bool AllowMultiLine) {
  while (Buttons.Count() > 0 && IsBreakItem(Buttons.First())) Buttons.Delete(0);
  while (Buttons.Count() > 0 && IsBreakItem(Buttons.Last())) Buttons.Delete(Buttons.Count() - 1);
  // The loops above removed leading and trailing breaks from the caller's own list, since they
  // separate nothing. First and last item are therefore buttons, which the split below relies on.
  TZtMinibarLayout Result;
  if (Buttons.Count() == 0) return Result; // nothing but breaks: no bar

  int32_t Ordinary = 0;
  // The first wrap-around item decides the split and forces two rows even when AllowMultiLine is
  // off.
  int Wrap = -1;
  for (int i = 0; i < Buttons.Count(); ++i) {
    const TZtActionSequenceBreak Kind = Buttons.GetAction(i)->SequenceBreak();
    if (Kind == sbNone) ++Ordinary;
    if (Kind == sbWrapAround && Wrap < 0) Wrap = i;
  }
  // Without a wrap-around item two rows need a split with an item on each side of it.
  bool TwoRows = Wrap >= 0 || (Ordinary > ButtonWrap && AllowMultiLine && Buttons.Count() >= 3);

  // Index of the first item in the second row; the end of the list means a single row.
  int Split = Buttons.Count();
  if (TwoRows) {
    if (Wrap >= 0) {
      Split = Wrap;
    } else {
      const int Count = Buttons.Count();
      // Width of the items from From up to, but without, To for a split at S. Group breaks
      // touching the split are left out, because they are deleted once it is chosen.
      auto Width = [&](int From, int To, int S) {
        int32_t W = 0;
        for (int i = From; i < To; ++i) {
          const TZtActionSequenceBreak Kind = Buttons.GetAction(i)->SequenceBreak();
          if (Kind == sbNone)
            W += ButtonWidth;
          else if (Kind == sbGroupBreak && i != S - 1 && i != S)
            W += MinibarGroupBreakWidth;
        }
        return W;
      };
      int32_t Best = -1;
      // S ends at Count - 2, so the second row keeps a button even when a break at S is deleted.
      // Five buttons 20 wide give differences of 60, 20 and 20 for S = 1, 2 and 3; the strict
      // comparison keeps 2, so the lower row gets the odd button.
      for (int S = 1; S <= Count - 2; ++S) {
        const int32_t Difference = std::abs(Width(0, S, S) - Width(S, Count, S));
        if (Best < 0 || Difference < Best) {
          Best = Difference;
          Split = S;
        }
      }
    }
    // Breaks on both sides of the split go. For button, group break, wrap-around, button, Split is
    // 2: the wrap-around item is deleted, then the group break, and Split becomes 1, the index of
    // the second button.
    if (IsBreakItem(Buttons.GetAction(Split))) Buttons.Delete(Split);
    if (Split > 0 && IsBreakItem(Buttons.GetAction(Split - 1))) {
      Buttons.Delete(Split - 1);
      --Split;
    }
  }

  int32_t Right = 0;
  int32_t X = MinibarMargin;
  int32_t Top = MinibarTop;
  for (int i = 0; i < Buttons.Count(); ++i) {
    if (TwoRows && i == Split) {
      // The first row's width is kept before X starts over, as the bar is as wide as its wider
      // row.
      Right = std::max(Right, X + MinibarMargin);
      X = MinibarMargin;
      Top = MinibarTop + ButtonHeight;
    }
    TZtMinibarButtonInfo* Button = Buttons.GetButton(i);
    switch (Button->SequenceBreak()) {
    case sbNone:
      Button->SetRect({X, Top, X + ButtonWidth, Top + ButtonHeight});
      X += ButtonWidth;
      break;
    case sbGroupBreak:
      Button->SetRect({X, Top, X + MinibarGroupBreakWidth, Top + ButtonHeight});
      X += MinibarGroupBreakWidth;
      break;
    case sbWrapAround:
      Button->SetRect({});
      break;
    }
  }
  Right = std::max(Right, X + MinibarMargin);
  Result.Rows = TwoRows ? 2 : 1;
  Result.Width = Right;
  // MinibarTop above and as much below make the 4: two rows of 22 give 48.
  Result.Height = Result.Rows * ButtonHeight + 4;
  return Result;
}

// ---- fading and gestures ----------------------------------------------------------------------

int32_t DistanceToRect(TPoint P, const TRect& R) {
  // Differences are taken in 64 bits, because two int32 coordinates can lie further apart than
  // int32 reaches. A point on an edge counts as inside, with distance 0.
  const int64_t Dx = P.X < R.Left ? int64_t(R.Left) - P.X : P.X > R.Right ? int64_t(P.X) - R.Right : 0;
  const int64_t Dy = P.Y < R.Top ? int64_t(R.Top) - P.Y : P.Y > R.Bottom ? int64_t(P.Y) - R.Bottom : 0;
  if (Dx == 0 || Dy == 0) return static_cast<int32_t>(std::min<int64_t>(Dx + Dy, INT32_MAX));
  // The default rounding mode rounds halves to even.
  const double D = std::nearbyint(std::sqrt(double(Dx) * double(Dx) + double(Dy) * double(Dy)));
  // Dx = 30 and Dy = 40 give 50; a distance beyond int32 is held at its maximum.
  return D >= double(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(D);
}

TZtFade ComputeFade(int32_t D, int32_t A, int32_t B, int32_t C) {
  // A is the closing distance, B the one from which the bar is invisible and C the one up to which
  // it is opaque. An A not above B turns closing off.
  if (A > B && D > A) return {0, foClose};
  if (D >= B) return {0, foInvisible};
  if (D <= C) return {255, foOpaque};
  // Here C < D < B, so the divisor is positive.
  const int64_t Opacity = 255 - (int64_t(D) - C) * 255 / (int64_t(B) - C);
  // B = 100, C = 20 and D = 60 give 255 - 40 * 255 / 80 = 255 - 127 = 128.
  return {static_cast<uint8_t>(std::clamp<int64_t>(Opacity, 0, 255)), foFading};
}

TZtFadeBounds FadeBounds(const TZtContextPopupStyle& Style, bool InitialPhase) {
  TZtFadeBounds Bounds;
  // With poPersistWhenInside, distance can close the bar only during the initial phase.
  const bool Persisting = Style.Rules.Contains(poPersistWhenInside) && !InitialPhase;
  // Distances of 20 inside and 100 outside put closing at 180, as far beyond the outer distance as
  // that is beyond the inner one.
  if (Style.Rules.Contains(poCloseWhenOutside) && !Persisting)
    Bounds.Close = 2 * Style.OutsideDistance - Style.InsideDistance;
  if (InitialPhase) {
    // At first the bar is fully opaque only when the pointer reaches it; an inside distance of 20
    // gives opacity 128 at D = 10.
    Bounds.Transparent = Style.InsideDistance;
    Bounds.Opaque = 0;
  } else {
    Bounds.Transparent = Style.OutsideDistance;
    Bounds.Opaque = Style.InsideDistance;
  }
  return Bounds;
}

bool TZtGestureCounter::Track(int32_t D, int32_t Repeats) {
  // FPeak follows the furthest point in the current direction, and a reversal starts a new one.
  // From a peak of 30 while moving away, 24 counts the first reversal and 30 again the second;
  // with Repeats = 1 the second answers true.
  if (FDirection > 0) {
    if (D > FPeak) {
      FPeak = D;
    } else if (D < FPeak - MinibarGestureStep) {
      FDirection = -1;
      ++FCount;
      FPeak = D;
    }
  } else if (FDirection < 0) {
    if (D < FPeak) {
      FPeak = D;
    } else if (D > FPeak + MinibarGestureStep) {
      FDirection = 1;
      ++FCount;
      FPeak = D;
    }
  } else {
    // A peak of 0 counts as not set. The first distance other than 0 becomes the starting point,
    // and the next different one gives the direction.
    if (FPeak == 0) FPeak = D;
    FDirection = D > FPeak ? 1 : D < FPeak ? -1 : 0;
  }
  return FCount > Repeats;
}

// ---- beside a popup menu ----------------------------------------------------------------------

TZtMenuPlacement GetPopupMenuRect(TPoint P, int32_t MenuWidth, int32_t MenuHeight,
                                  const TRect& Screen) {
  TZtMenuPlacement M;
  M.R = {P.X, P.Y, P.X + MenuWidth, P.Y + MenuHeight};
  // A menu 200 wide at X = 900 on a screen ending at 1000 would reach 1100, so it opens from 700
  // to 900. Without room on the left either, it starts at the screen's left edge. The vertical
  // case below follows the same rule.
  if (M.R.Right > Screen.Right) {
    if (P.X - MenuWidth < Screen.Left) {
      M.R.Left = Screen.Left;
      M.R.Right = Screen.Left + MenuWidth;
      M.Horizontal = mhAtLeftEdge;
    } else {
      M.R.Left = P.X - MenuWidth;
      M.R.Right = P.X;
      M.Horizontal = mhLeftOfPoint;
    }
  }
  if (M.R.Bottom > Screen.Bottom) {
    if (P.Y - MenuHeight < Screen.Top) {
      M.R.Top = Screen.Top;
      M.R.Bottom = Screen.Top + MenuHeight;
      M.Vertical = mvAtTopEdge;
    } else {
      M.R.Top = P.Y - MenuHeight;
      M.R.Bottom = P.Y;
      M.Vertical = mvUpward;
    }
  }
  return M;
}

TPoint PositionNextToMenu(const TZtMenuPlacement& Menu, int32_t BarWidth, int32_t BarHeight,
                          const TRect& WorkArea) {
  const TRect& R = Menu.R;
  TPoint Result{R.Left, R.Top};
  const bool ToTheLeft = Menu.Horizontal == mhLeftOfPoint || Menu.Horizontal == mhAtLeftEdge;
  const bool ToTheRight = Menu.Horizontal == mhRightOfPoint || Menu.Horizontal == mhAtRightEdge;
  // Right edges are aligned for a menu that opened to the left, which for mhLeftOfPoint keeps the
  // bar at the point itself.
  if (ToTheLeft) Result.X = R.Right - BarWidth;
  if (ToTheRight) Result.X = R.Left;
  switch (Menu.Vertical) {
  case mvDownward:
    // A menu top at 100 and a bar 48 high give 48, leaving 4 pixels between them. A top at 30
    // gives -22, so the bar moves beside the menu, level with its top.
    Result.Y = R.Top - BarHeight - 4;
    if (Result.Y < 0) {
      Result.Y = R.Top;
      Result.X = ToTheRight ? R.Left - BarWidth - 4 : R.Right + 4;
      if (Result.X < 0)
        Result.X = R.Right + 4;
      else if (Result.X + BarWidth > WorkArea.Right)
        Result.X = R.Left - BarWidth - 4;
    }
    break;
  case mvUpward:
    // An upward menu ends at the point, so the bar goes below it.
    Result.Y = R.Bottom + 4;
    break;
  case mvAtTopEdge:
    Result.Y = R.Top;
    break;
  }
  return Result;
}

// ---- the bar window ---------------------------------------------------------------------------

TZtMinibarBar::TZtMinibarBar(TZtMinibarButtonInfoList* AButtons) : FButtons(AButtons) {}

TZtMinibarBar::~TZtMinibarBar() {
  // The platform's half is gone already: only the shared state is put right here.
  TMinibarTrackingState& State = MinibarTrackingState();
  if (State.HookHolder == this) State.HookHolder = nullptr;
  // Only the tracked bar clears the flag; otherwise destroying an idle bar would end the tracking
  // of another.
  if (FTracked) State.Tracking = false;
}

bool TZtMinibarBar::Tracking() { return MinibarTrackingState().Tracking; }
bool TZtMinibarBar::Busy() { return MinibarTrackingState().Busy; }
TZtMinibarBar* TZtMinibarBar::HookHolder() { return MinibarTrackingState().HookHolder; }

TZtMinibarLayout TZtMinibarBar::LayoutButtons(const TZtContextPopupOptions& AOptions,
                                              int32_t ButtonWidth, int32_t ButtonHeight,
                                              int32_t ButtonWrap) {
  // The options are taken over even without a button list, for which the layout is empty.
  AOptions.AssignTo(FOptions);
  if (!FButtons) return {};
  return hulvane::LayoutButtons(*FButtons, ButtonWidth, ButtonHeight, ButtonWrap,
                                FOptions.AllowMultiLine());
}

void TZtMinibarBar::SetAlphaBlendValue(uint8_t Value) {
  // Moves that leave the opacity as it is do not reach ApplyOpacity.
  if (Value == FAlphaBlendValue) return;
  FAlphaBlendValue = Value;
  ApplyOpacity();
}

// Must run before StartTracking, whose StartTimer reads the rules and the initial phase set here.
TPoint TZtMinibarBar::PrepareShow(int32_t X, int32_t Y, const TZtContextPopupOptions& AOptions,
                                  int32_t BarHeight, const TZtMenuPlacement* Menu,
                                  int32_t BarWidth, const TRect& WorkArea) {
  AOptions.AssignTo(FOptions);
  FGesture.Reset();
  const TZtContextPopupRules Rules = FOptions.Rules();
  TPoint Position{X, Y};
  if (Rules.Contains(poPositionWithPopupMenu)) {
    FInitialTransparentSequence = false;
    FDropShadow = true;
    FAlphaBlend = false;
    if (Menu) Position = PositionNextToMenu(*Menu, BarWidth, BarHeight, WorkArea);
  } else {
    // Shadow and blending exclude each other.
    FAlphaBlend = Rules.Contains(poFadePopup);
    FDropShadow = !FAlphaBlend;
    // Y = 300, a height of 48 and an inside distance of 20 put the top at 242, so the bar ends 10
    // pixels above the point.
    Position.Y = Y - BarHeight - FOptions.InsideDistance() / 2;
    // Under poFadePopup the first opaque result in TrackMouse ends this phase; while it lasts,
    // neither the close timer nor gestures start.
    FInitialTransparentSequence = Rules.Contains(poPersistWhenInside);
  }
  ApplyOpacity();
  return Position;
}

void TZtMinibarBar::StartTracking() {
  TMinibarTrackingState& State = MinibarTrackingState();
  if (State.Tracking || State.Busy) return;
  TMinibarBusyScope BusyScope;
  try {
    HookMouse();
    WatchOwner();
    // Set once WatchOwner has returned, so that only a watch that began is undone.
    FWatchingOwner = true;
    StartTimer();
  } catch (...) {
    // Abandoned: whatever was started is undone, so that a later bar can track.
    if (FWatchingOwner) {
      FWatchingOwner = false;
      UnwatchOwner();
    }
    // Does nothing unless this bar holds the hook, so it also fits a failure in HookMouse itself.
    UnhookMouse();
    throw;
  }
  // Both flags are set last, when every step has succeeded: the shared one keeps other bars out,
  // FTracked marks the bar that may stop.
  State.Tracking = true;
  FTracked = true;
}

void TZtMinibarBar::StopTracking() {
  TMinibarTrackingState& State = MinibarTrackingState();
  // Only the bar being tracked stops the tracking that all bars share.
  if (!State.Tracking || State.Busy || !FTracked) return;
  TMinibarBusyScope BusyScope;
  // Undoes StartTracking in reverse order, while Busy turns away an OwnerChanged that these steps
  // may cause.
  StopTimer();
  if (FWatchingOwner) {
    FWatchingOwner = false;
    UnwatchOwner();
  }
  UnhookMouse();
  State.Tracking = false;
  FTracked = false;
}

void TZtMinibarBar::HookMouse() {
  TMinibarTrackingState& State = MinibarTrackingState();
  if (State.HookHolder == this) return;
  if (State.HookHolder)
    throw Exception("TZtMinibarPopup.HookMouse - Mouse already hooked to other MinibarPopup");
  if (!InstallMouseHook()) throw Exception("TZtMinibarPopup.HookMouse - failed to hook to mouse");
  // Recorded after the installation succeeded, so UnhookMouse does not remove a hook that was
  // never installed.
  State.HookHolder = this;
}

void TZtMinibarBar::UnhookMouse() {
  TMinibarTrackingState& State = MinibarTrackingState();
  if (State.HookHolder != this) return;
  RemoveMouseHook();
  State.HookHolder = nullptr;
}

void TZtMinibarBar::StartTimer() {
  // A running timer is not armed again, so further mouse moves outside the bar do not put off its
  // closing.
  if (FTimerEnabled || FInitialTransparentSequence) return;
  if (!FOptions.Rules().Contains(poCloseOnTimer)) return;
  ArmTimer(FOptions.TimerDelay());
  FTimerEnabled = true;
}

void TZtMinibarBar::StopTimer() {
  if (!FTimerEnabled) return;
  DisarmTimer();
  FTimerEnabled = false;
}

void TZtMinibarBar::TimerFired() {
  // Disarmed before hiding, so one arming closes the bar at most once.
  StopTimer();
  HideMinibar();
}

void TZtMinibarBar::TrackMouse(TPoint P) {
  // Hot tracking.
  bool Changed = false;
  if (FButtons) {
    const TRect Screen = ScreenRect();
    // Button rectangles are in client coordinates and the window's in screen coordinates, so each
    // test needs its own point.
    const TPoint C = ScreenToClient(P);
    const bool InClient = PointInRect(P, Screen);
    for (int i = 0; i < FButtons->Count(); ++i) {
      TZtMinibarButtonInfo* Button = FButtons->GetButton(i);
      const bool Hot = InClient && PointInRect(C, Button->Rect());
      if (Button->Hot() != Hot) {
        Button->SetHot(Hot);
        Changed = true;
      }
    }
  }
  if (Changed) Repaint();

  const int32_t D = DistanceToRect(P, ScreenRect());
  const TZtContextPopupRules Rules = FOptions.Rules();
  // Taken before the phase can change below, so the bounds of the later phase apply from the next
  // call.
  const TZtFadeBounds Bounds = FadeBounds(FOptions.Style(), FInitialTransparentSequence);
  const TZtFade Fade = ComputeFade(D, Bounds.Close, Bounds.Transparent, Bounds.Opaque);
  if (Rules.Contains(poFadePopup)) {
    if (Fade.Outcome == foOpaque) FInitialTransparentSequence = false;
    if (Fade.Outcome == foClose) {
      HideMinibar();
      // Going on could arm the timer again for a bar that has just been closed.
      return;
    }
    SetAlphaBlendValue(Fade.Opacity);
  }
  if (Rules.Contains(poCloseOnTimer)) {
    // Coming back to the bar cancels the delay, and leaving it again starts the full delay anew.
    if (D > 0)
      StartTimer();
    else
      StopTimer();
  }
  // Track stands last in the condition, so reversals count only with the rule on and the initial
  // phase over.
  if (Rules.Contains(poCloseOnGuesture) && !FInitialTransparentSequence &&
      FGesture.Track(D, FOptions.GestureRepeats()))
    HideMinibar();
}

TZtMinibarButtonInfo* TZtMinibarBar::ButtonAt(int32_t X, int32_t Y) const {
  if (!FButtons) return nullptr;
  for (int i = 0; i < FButtons->Count(); ++i) {
    TZtMinibarButtonInfo* Button = FButtons->GetButton(i);
    // Group breaks have rectangles too, so the kind is tested as well.
    if (Button->SequenceBreak() == sbNone && PointInRect({X, Y}, Button->Rect())) return Button;
  }
  return nullptr;
}

void TZtMinibarBar::MouseDown(int32_t X, int32_t Y) {
  TZtMinibarButtonInfo* Button = ButtonAt(X, Y);
  if (!Button) return;
  // MouseUp acts on this button, wherever the pointer is by then. A disabled button can be pressed
  // too; MouseUp refuses to run it.
  FPressedButton = Button;
  Button->SetPressed(true);
  Repaint();
}

void TZtMinibarBar::MouseUp(int32_t /*X*/, int32_t /*Y*/) {
  TZtMinibarButtonInfo* Target = FPressedButton;
  if (!Target) return;
  FPressedButton = nullptr;
  Target->SetPressed(false);
  Repaint();
  // TrackMouse keeps Hot current, so leaving the button before releasing cancels the click.
  if (!Target->Hot() || !Target->Enabled()) return;
  // The bar goes before the command runs, so the command does not work under its hook or timer.
  // Target is used afterwards, so the button list must outlive CloseBar.
  HideMinibar();
  Target->Execute();
}

std::string TZtMinibarBar::HintAt(int32_t X, int32_t Y) const {
  const TZtMinibarButtonInfo* Button = ButtonAt(X, Y);
  // A button without a caption shows no hint, even when it has one.
  if (!Button || Button->Caption().empty()) return {};
  const std::string Hint = ShortHintOf(Button->Hint());
  return Hint.empty() ? Button->Caption() : Hint;
}

void TZtMinibarBar::OwnerChanged() {
  if (Busy() || FHidingMinibar) return;
  // Hiding may itself disturb the owner; the flag keeps that from starting a second hide.
  FHidingMinibar = true;
  HideMinibar();
  FHidingMinibar = false;
}

void TZtMinibarBar::HideMinibar() {
  if (WindowVisible()) HideWindow();
  // Comes before CloseBar, so that the mouse hook does not outlast a closed bar; for a bar that is
  // not tracked it does nothing.
  StopTracking();
  CloseBar();
}

} // namespace hulvane
