#pragma once
// Context actions: the small commands (caption, image, handler) that a control, an entity being
// edited or an interactive operation offers beside the cursor, the owning lists they are
// collected into, the options that tell a context popup how to behave, the abstract popup, and
// the copy, paste and delete actions of the main window's action list. Display-free: entity
// editors fill these lists headless; the Qt half wraps QActions and shows the popup.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ObjectBase.h"

namespace hulvane {

class TZtAction;
class TZtActions;
class TZtActionLink;
class TZtContextActions;
class TZtContextPopupOptions;

using TZtNotifyEvent = std::function<void(TObject* Sender)>;

// How a context popup behaves; a set of them is stored in one byte, bit n for value n.
enum TZtContextPopupRule : uint8_t {
  poPositionWithPopupMenu, // beside the popup menu opened at the same time
  poFadePopup,             // opacity follows the cursor's distance
  poCloseWhenOutside,      // with fading: closes once the cursor is far away
  poPersistWhenInside,     // starts faded until the cursor first reaches it
  poCloseOnTimer,          // closes after TimerDelay ms with the cursor away
  poCloseOnGuesture        // closes when the cursor shakes (distance changes direction)
};

struct TZtContextPopupRules {
  uint8_t Bits = 0;
  constexpr TZtContextPopupRules() = default;
  constexpr TZtContextPopupRules(std::initializer_list<TZtContextPopupRule> Rules) {
    for (auto R : Rules) Bits |= uint8_t(1u << R);
  }
  constexpr bool Contains(TZtContextPopupRule R) const { return (Bits >> R) & 1u; }
  constexpr void Include(TZtContextPopupRule R) { Bits |= uint8_t(1u << R); }
  constexpr void Exclude(TZtContextPopupRule R) { Bits &= uint8_t(~(1u << R)); }
  constexpr bool Empty() const { return Bits == 0; }
  friend constexpr bool operator==(TZtContextPopupRules, TZtContextPopupRules) = default;
};

// Distances in pixels, the delay in milliseconds.
struct TZtContextPopupStyle {
  TZtContextPopupRules Rules;
  int32_t InsideDistance = 20;
  int32_t OutsideDistance = 40;
  int32_t TimerDelay = 5000;
  int32_t GestureRepeats = 5;
  bool AllowMultiLine = false; // the popup may wrap its buttons into two rows
  friend constexpr bool operator==(const TZtContextPopupStyle&,
                                   const TZtContextPopupStyle&) = default;
};

// The control base's context-menu road (Popup with only a position).
inline constexpr TZtContextPopupStyle DefaultContextPopupStyle{
    {poPositionWithPopupMenu}, 20, 40, 5000, 5, true};
// The 3D view, which shows the popup by itself after a mouse action.
inline constexpr TZtContextPopupStyle FadingContextPopupStyle{
    {poFadePopup, poCloseWhenOutside, poPersistWhenInside, poCloseOnTimer, poCloseOnGuesture},
    20, 40, 5000, 5, true};
// Interactive creators, which set it on the options while they add their actions.
inline constexpr TZtContextPopupStyle TimedContextPopupStyle{
    {poCloseOnTimer, poCloseOnGuesture}, 20, 40, 5000, 5, true};

// The style a collecting control may change before the popup shows its actions.
class TZtContextPopupOptions {
public:
  void Assign(const TZtContextPopupStyle& AOption) { FStyle = AOption; }
  void AssignTo(TZtContextPopupOptions& Dest) const { Dest.FStyle = FStyle; }
  const TZtContextPopupStyle& Style() const { return FStyle; }
  void SetStyle(const TZtContextPopupStyle& Value) { Assign(Value); }

  TZtContextPopupRules Rules() const { return FStyle.Rules; }
  void SetRules(TZtContextPopupRules Value) { FStyle.Rules = Value; }
  int32_t InsideDistance() const { return FStyle.InsideDistance; }
  void SetInsideDistance(int32_t Value) { FStyle.InsideDistance = Value; }
  int32_t OutsideDistance() const { return FStyle.OutsideDistance; }
  void SetOutsideDistance(int32_t Value) { FStyle.OutsideDistance = Value; }
  int32_t TimerDelay() const { return FStyle.TimerDelay; }
  void SetTimerDelay(int32_t Value) { FStyle.TimerDelay = Value; }
  int32_t GestureRepeats() const { return FStyle.GestureRepeats; }
  void SetGestureRepeats(int32_t Value) { FStyle.GestureRepeats = Value; }
  bool AllowMultiLine() const { return FStyle.AllowMultiLine; }
  void SetAllowMultiLine(bool Value) { FStyle.AllowMultiLine = Value; }

private:
  TZtContextPopupStyle FStyle; // a new one: no rules, 20, 40, 5000, 5, no multi-line
};

// An action of one of the program's action lists as a context action wraps it. The Qt half
// implements it over QAction; TZtCustomAction is the display-free one. An implementation tells
// its links when its checked or enabled state changes and when it goes (TZtActionLinks).
class IZtPlatformAction {
public:
  virtual std::string Caption() const = 0;
  virtual int32_t ImageIndex() const = 0;
  virtual std::string Hint() const = 0;
  virtual bool Checked() const = 0;
  virtual bool Enabled() const = 0;
  // Runs the action; false when it had nothing to run.
  virtual bool Execute() = 0;
  virtual void AddLink(TZtActionLink* Link) = 0;
  virtual void RemoveLink(TZtActionLink* Link) = 0;

protected:
  ~IZtPlatformAction() = default;
};

// The links of one platform action, for its implementations: state changes are passed on, and
// the action's end leaves every item that wrapped it reading its own fields again.
class TZtActionLinks {
public:
  TZtActionLinks() = default;
  TZtActionLinks(const TZtActionLinks&) = delete;
  TZtActionLinks& operator=(const TZtActionLinks&) = delete;
  ~TZtActionLinks();
  void Add(TZtActionLink* Link);
  void Remove(TZtActionLink* Link);
  // The checked or enabled state changed.
  void StateChanged();

private:
  std::vector<TZtActionLink*> FLinks;
};

// The link through which a platform action notifies the TZtAction that wraps it (others, such as
// a QAction that shows the action, derive their own).
class TZtActionLink {
public:
  explicit TZtActionLink(IZtPlatformAction* AAction);
  virtual ~TZtActionLink();
  TZtActionLink(const TZtActionLink&) = delete;
  TZtActionLink& operator=(const TZtActionLink&) = delete;

  IZtPlatformAction* Action() const { return FAction; }
  void SetZtAction(TZtAction* Value) { FZtAction = Value; }
  bool IsCheckedLinked() const { return true; }
  bool IsEnabledLinked() const { return true; }
  // Called by the platform action.
  virtual void StateChanged();
  // The action is going; the link must not touch it any more.
  virtual void ActionDestroyed();

protected:
  void ForgetAction() { FAction = nullptr; }

private:
  IZtPlatformAction* FAction;
  TZtAction* FZtAction = nullptr;
};

enum TZtActionSequenceBreak : uint8_t {
  sbNone,       // an ordinary action
  sbGroupBreak, // a separator between groups of buttons
  sbWrapAround  // a forced break into a second row
};

// One context action: stands alone, or wraps a platform action whose caption, image, hint,
// states and handler it then reports.
class TZtAction : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TZtAction", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TZtAction();
  ~TZtAction() override;
  TZtAction(const TZtAction&) = delete;
  TZtAction& operator=(const TZtAction&) = delete;

  // Reads from the wrapped action when there is one; writing always writes the own field.
  std::string Caption() const;
  void SetCaption(const std::string& Value) { FCaption = Value; }
  int32_t ImageIndex() const;
  void SetImageIndex(int32_t Value) { FImageIndex = Value; }
  std::string Hint() const;
  void SetHint(const std::string& Value) { FHint = Value; }
  bool Checked() const;
  void SetChecked(bool Value) { FChecked = Value; }
  bool Enabled() const;
  void SetEnabled(bool Value) { FEnabled = Value; }
  // With a wrapped action: a handler that runs it.
  TZtNotifyEvent OnExecute() const;
  void SetOnExecute(TZtNotifyEvent Value) { FOnExecute = std::move(Value); }

  IZtPlatformAction* Action() const { return FAction; }
  void SetAction(IZtPlatformAction* Value);
  TZtActionSequenceBreak SequenceBreak() const { return FSequenceBreak; }
  TZtActions* Owner() const { return FOwner; }
  TZtActionLink* ActionLink() const { return FActionLink.get(); }

  // Runs the wrapped action, else OnExecute with the item, else nothing.
  void Execute();
  // Copies the stored fields (not those read through a wrapped action), wraps the source's
  // action with a link of its own and copies the sequence break; the owner stays.
  virtual void Assign(const TZtAction& Source);
  // The wrapped action's checked or enabled state changed.
  virtual void Changed() {}

private:
  friend class TZtActions;
  friend class TZtContextActions;
  friend class TZtActionLink;
  void ActionGone();

  TZtActions* FOwner = nullptr;
  std::unique_ptr<TZtActionLink> FActionLink;
  std::string FCaption;
  int32_t FImageIndex = 0;
  std::string FHint;
  bool FChecked = false;
  bool FEnabled = true;
  TZtNotifyEvent FOnExecute;
  IZtPlatformAction* FAction = nullptr;
  TZtActionSequenceBreak FSequenceBreak = sbNone;
};

// A list of context actions. It owns exactly the items whose owner it is: an ownerless item
// (allocated with new) is adopted when added, an item owned by another list is only referenced.
class TZtActions {
public:
  TZtActions() = default;
  virtual ~TZtActions();
  TZtActions(const TZtActions&) = delete;
  TZtActions& operator=(const TZtActions&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // Raise EListError "List index out of bounds (Index)" outside 0..Count - 1.
  TZtAction* GetAction(int Index) const;
  TZtAction* First() const { return GetAction(0); }
  TZtAction* Last() const { return GetAction(Count() - 1); }

  // A null item is not added.
  void Add(TZtAction* Action);
  // A new item of the list's item class wrapping the platform action, owned by the list.
  TZtAction* Add(IZtPlatformAction* Action);
  // Index 0..Count; EListError otherwise.
  void Insert(int Index, TZtAction* Action);
  TZtAction* Insert(int Index, IZtPlatformAction* Action);
  // Out of range does nothing; an owned item is freed.
  virtual void Delete(int Index);
  void Delete(TZtAction* AAction);
  // Frees the owned items, forgets the others.
  virtual void Clear();
  int IndexOf(const TZtAction* AAction) const;
  // The first item wrapping the platform action.
  int IndexOf(const IZtPlatformAction* AAction) const;
  bool Contains(const TZtAction* AAction) const { return IndexOf(AAction) >= 0; }
  bool Contains(const IZtPlatformAction* AAction) const { return IndexOf(AAction) >= 0; }

protected:
  // A new item of the list's item class (descendants make their own kind).
  virtual std::unique_ptr<TZtAction> CreateItem();
  // A new item owned by the list, not yet in it.
  TZtAction* NewOwnedItem();
  void InsertItem(int Index, TZtAction* Action);
  // Both indices valid.
  void MoveItem(int CurrentIndex, int NewIndex);

private:
  std::vector<TZtAction*> FList;
};

// The list a context popup collects: builders of owned items.
class TZtContextActions : public TZtActions {
public:
  TZtAction* Add(const std::string& ACaption, int32_t AImageIndex, TZtNotifyEvent AEvent,
                 bool AChecked = false);
  TZtAction* Add(const std::string& ACaption, TZtNotifyEvent AEvent, bool AChecked = false);
  // A button that shows only its image.
  TZtAction* Add(int32_t AImageIndex, TZtNotifyEvent AEvent, bool AChecked = false);
  // Copies of every item, in order.
  void Add(const TZtActions& AActions);
  using TZtActions::Add;
  TZtAction* AddGroupBreak();
  TZtAction* AddWraparound();
  void Insert(int Index, const TZtActions& AActions);
  using TZtActions::Insert;
  TZtAction* InsertGroupBreak(int Index);
  TZtAction* InsertWraparound(int Index);
  // Both indices 0..Count - 1; EListError otherwise.
  void Move(int CurrentIndex, int NewIndex);

private:
  TZtAction* NewItem(const std::string& ACaption, int32_t AImageIndex, TZtNotifyEvent AEvent,
                     bool AChecked);
  TZtAction* NewBreak(TZtActionSequenceBreak Kind);
};

// A control that a context popup asks for its actions.
class IZtContextControl {
public:
  // Fills the list, may change the options' style; AExclusiveActions true keeps the form's own
  // actions out.
  virtual void CollectContextActions(TZtContextActions& AContextActions,
                                     TZtContextPopupOptions& AOptions,
                                     bool& AExclusiveActions) = 0;

protected:
  ~IZtContextControl() = default;
};

// The platform popup menu shown together with a context popup (the Qt half wraps a QMenu).
class IZtPopupMenu {
public:
  virtual ~IZtPopupMenu() = default;
};

class TZtContextPopup;

// Told when a context popup it refers to goes away.
class IZtContextPopupClient {
public:
  virtual void ContextPopupRemoved(TZtContextPopup* APopup) = 0;

protected:
  ~IZtContextPopupClient() = default;
};

// The popup that shows context actions beside the cursor (the minibar is the concrete one).
class TZtContextPopup : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TZtContextPopup", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TZtContextPopup() = default;
  // Tells its clients, so that no control keeps a reference to it.
  ~TZtContextPopup() override;
  TZtContextPopup(const TZtContextPopup&) = delete;
  TZtContextPopup& operator=(const TZtContextPopup&) = delete;

  IZtContextControl* ContextControl() const { return FContextControl; }
  void SetContextControl(IZtContextControl* Value) { FContextControl = Value; }
  IZtPopupMenu* ActivePopup() const { return FActivePopup; }
  void SetActivePopup(IZtPopupMenu* Value) { FActivePopup = Value; }

  // Screen coordinates; the default style.
  void Popup(int32_t X, int32_t Y) { Popup(X, Y, DefaultContextPopupStyle); }
  // Collects the context actions and shows them.
  virtual void Popup(int32_t X, int32_t Y, const TZtContextPopupStyle& APopupStyle) = 0;
  // After a popup menu shown together with it has closed.
  virtual void Hide() = 0;

  void AddClient(IZtContextPopupClient* Client);
  void RemoveClient(IZtContextPopupClient* Client);

private:
  IZtContextControl* FContextControl = nullptr;
  IZtPopupMenu* FActivePopup = nullptr;
  std::vector<IZtContextPopupClient*> FClients;
};

using TZtCollectContextActions = std::function<void(TObject* Sender, TZtContextActions&)>;
using TZtCollectContextActionsEvent =
    std::function<void(IZtContextControl* Sender, TZtContextActions& AContextActions,
                       TZtContextPopupOptions& AOptions, bool& AExclusiveActions)>;

// What the window messages copy, paste and clear ask of a window control.
enum TZtEditMessage : uint8_t { emCopy, emPaste, emClear };

// The window control an action runs on (the Qt half adapts the focus widget).
class IZtActionTarget {
public:
  virtual ~IZtActionTarget() = default;
  virtual void Perform(TZtEditMessage Message) = 0;
};

// The target the platform offers actions to: the control with the focus, or none.
using TZtActionTargetFinder = std::function<std::unique_ptr<IZtActionTarget>()>;
void SetActionTargetFinder(TZtActionTargetFinder Finder);
std::unique_ptr<IZtActionTarget> FindActionTarget();

// An action of an action list without a toolkit: caption, shortcut (as text, "Ctrl+C"), hint
// ("short|long"), image, states and an execute handler. Without a handler, running it offers it
// to the target the platform finds (HandlesTarget, ExecuteTarget).
class TZtCustomAction : public TObject, public IZtPlatformAction {
public:
  static constexpr TClassDescriptor ClassInfo{"TZtCustomAction", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TZtCustomAction() = default;
  TZtCustomAction(const TZtCustomAction&) = delete;
  TZtCustomAction& operator=(const TZtCustomAction&) = delete;

  std::string Caption() const override { return FCaption; }
  void SetCaption(const std::string& Value) { FCaption = Value; }
  int32_t ImageIndex() const override { return FImageIndex; }
  void SetImageIndex(int32_t Value) { FImageIndex = Value; }
  std::string Hint() const override { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  bool Checked() const override { return FChecked; }
  void SetChecked(bool Value);
  bool Enabled() const override { return FEnabled; }
  void SetEnabled(bool Value);
  const std::string& ShortCut() const { return FShortCut; }
  void SetShortCut(const std::string& Value) { FShortCut = Value; }
  const TZtNotifyEvent& OnExecute() const { return FOnExecute; }
  void SetOnExecute(TZtNotifyEvent Value) { FOnExecute = std::move(Value); }
  // Asked before the action is shown or run, to update its states.
  const TZtNotifyEvent& OnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(TZtNotifyEvent Value) { FOnUpdate = std::move(Value); }
  void Update();

  bool Execute() override;
  virtual bool HandlesTarget(IZtActionTarget* /*Target*/) { return false; }
  virtual void ExecuteTarget(IZtActionTarget* /*Target*/) {}

  void AddLink(TZtActionLink* Link) override { FLinks.Add(Link); }
  void RemoveLink(TZtActionLink* Link) override { FLinks.Remove(Link); }

private:
  std::string FCaption;
  int32_t FImageIndex = -1;
  std::string FHint;
  bool FChecked = false;
  bool FEnabled = true;
  std::string FShortCut;
  TZtNotifyEvent FOnExecute;
  TZtNotifyEvent FOnUpdate;
  TZtActionLinks FLinks; // last member: links are told before the fields go
};

// Handled set by the handler keeps the message from the target.
using TZtExecuteActionEvent =
    std::function<void(TObject* Sender, IZtActionTarget* Target, bool& Handled)>;

// Copy, paste and delete for whatever control has the focus: a handler may take over; else the
// control gets the copy, paste or clear message.
class TZtEditAction : public TZtCustomAction {
public:
  static constexpr TClassDescriptor ClassInfo{"TZtEditAction", &TZtCustomAction::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TZtEditAction(TZtEditMessage AMessage, const std::string& ACaption,
                const std::string& AShortCut, const std::string& AHint);
  TZtEditMessage Message() const { return FMessage; }
  const TZtExecuteActionEvent& OnExecute() const { return FOnExecute; }
  void SetOnExecute(TZtExecuteActionEvent Value) { FOnExecute = std::move(Value); }

  bool HandlesTarget(IZtActionTarget*) override { return true; }
  void ExecuteTarget(IZtActionTarget* Target) override;

private:
  TZtEditMessage FMessage;
  TZtExecuteActionEvent FOnExecute;
};

class TZtCopyAction : public TZtEditAction {
public:
  static constexpr TClassDescriptor ClassInfo{"TZtCopyAction", &TZtEditAction::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  TZtCopyAction();
};

class TZtPasteAction : public TZtEditAction {
public:
  static constexpr TClassDescriptor ClassInfo{"TZtPasteAction", &TZtEditAction::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  TZtPasteAction();
};

class TZtDeleteAction : public TZtEditAction {
public:
  static constexpr TClassDescriptor ClassInfo{"TZtDeleteAction", &TZtEditAction::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  TZtDeleteAction();
};

} // namespace hulvane
