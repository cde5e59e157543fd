/*
 * Keeps lists of context actions and connects each item to the platform action it may wrap. An
 * item without a wrapped action reads its own fields; with one it reads through to the action and
 * holds a link registered there, over which state changes and the action's end come back.
 * Ownership hangs on the item's owner pointer: a list deletes just the items that name it as
 * owner. An enabled custom action runs its handler, or else offers itself to the target that one
 * shared finder supplies.
 */
#include "controls/ZtActions.h"

#include <algorithm>

#include "foundation/InOutError.h"

namespace hulvane {

namespace {

[[noreturn]] void ActionListIndexError(int Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

// The function-local static is built on first use, so the finder can be installed or asked for
// during static initialization too.
TZtActionTargetFinder& InstalledTargetFinder() {
  static TZtActionTargetFinder Finder;
  return Finder;
}

} // namespace

// ---- links ------------------------------------------------------------------------------------

TZtActionLinks::~TZtActionLinks() {
  // A link may free itself while being told; work on a copy.
  const std::vector<TZtActionLink*> Links = FLinks;
  FLinks.clear();
  for (TZtActionLink* Link : Links) Link->ActionDestroyed();
}

void TZtActionLinks::Add(TZtActionLink* Link) {
  // A link is held once however often it is added, so one state change tells it once.
  if (std::find(FLinks.begin(), FLinks.end(), Link) == FLinks.end()) FLinks.push_back(Link);
}

void TZtActionLinks::Remove(TZtActionLink* Link) { std::erase(FLinks, Link); }

void TZtActionLinks::StateChanged() {
  // A callback may add or remove links, which would invalidate an iteration over FLinks itself. A
  // link added meanwhile is first told at the next change.
  const std::vector<TZtActionLink*> Links = FLinks;
  for (TZtActionLink* Link : Links) Link->StateChanged();
}

TZtActionLink::TZtActionLink(IZtPlatformAction* AAction) : FAction(AAction) {
  if (FAction) FAction->AddLink(this);
}

TZtActionLink::~TZtActionLink() {
  // FAction is null once ActionDestroyed has run, so a link freed by the action's end does not
  // call back into it.
  if (FAction) FAction->RemoveLink(this);
}

void TZtActionLink::StateChanged() {
  if (FZtAction) FZtAction->Changed();
}

void TZtActionLink::ActionDestroyed() {
  FAction = nullptr;
  // FAction must be cleared before this call, because the link's destructor reads it. No member
  // may be touched afterwards.
  if (FZtAction) FZtAction->ActionGone(); // frees this link
}

// ---- TZtAction --------------------------------------------------------------------------------

TZtAction::TZtAction() = default;

TZtAction::~TZtAction() = default;

std::string TZtAction::Caption() const { return FAction ? FAction->Caption() : FCaption; }
int32_t TZtAction::ImageIndex() const { return FAction ? FAction->ImageIndex() : FImageIndex; }
std::string TZtAction::Hint() const { return FAction ? FAction->Hint() : FHint; }
bool TZtAction::Checked() const { return FAction ? FAction->Checked() : FChecked; }
bool TZtAction::Enabled() const { return FAction ? FAction->Enabled() : FEnabled; }

TZtNotifyEvent TZtAction::OnExecute() const {
  if (!FAction) return FOnExecute;
  IZtPlatformAction* Wrapped = FAction;
  // The handler captures the action, not this item: it outlives the item but must not be called
  // after the action is gone. The sender and the result of Execute are dropped.
  return [Wrapped](TObject*) { Wrapped->Execute(); };
}

void TZtAction::SetAction(IZtPlatformAction* Value) {
  if (Value == FAction) return;
  // Destroying the old link unregisters it from the old action before the new one is registered.
  // With a null Value the item ends up unlinked and reads its own fields again.
  FActionLink.reset();
  FAction = Value;
  if (FAction) {
    FActionLink = std::make_unique<TZtActionLink>(FAction);
    FActionLink->SetZtAction(this);
  }
}

void TZtAction::ActionGone() {
  // The wrapped action is being destroyed: from now on the item reports its own fields.
  FAction = nullptr;
  FActionLink.reset();
}

void TZtAction::Execute() {
  if (FAction)
    FAction->Execute();
  else if (FOnExecute)
    FOnExecute(this);
}

// If the source stores an empty caption but wraps an action captioned "Copy", the copy also stores
// an empty caption and reads "Copy" through its own link.
void TZtAction::Assign(const TZtAction& Source) {
  if (&Source == this) return;
  FCaption = Source.FCaption;
  FImageIndex = Source.FImageIndex;
  FHint = Source.FHint;
  FChecked = Source.FChecked;
  FEnabled = Source.FEnabled;
  FOnExecute = Source.FOnExecute;
  SetAction(Source.FAction);
  FSequenceBreak = Source.FSequenceBreak;
}

// ---- TZtActions -------------------------------------------------------------------------------

TZtActions::~TZtActions() {
  // Not the virtual Clear: descendants are already gone.
  for (TZtAction* Item : FList)
    if (Item->FOwner == this) delete Item;
}

TZtAction* TZtActions::GetAction(int Index) const {
  // On an empty list First fails with index 0 and Last with index -1.
  if (Index < 0 || Index >= Count()) ActionListIndexError(Index);
  return FList[static_cast<size_t>(Index)];
}

std::unique_ptr<TZtAction> TZtActions::CreateItem() { return std::make_unique<TZtAction>(); }

TZtAction* TZtActions::NewOwnedItem() {
  TZtAction* Item = CreateItem().release();
  Item->FOwner = this;
  return Item;
}

void TZtActions::InsertItem(int Index, TZtAction* Action) {
  if (Index < 0 || Index > Count()) {
    // A newly built item is in no list yet, so it is freed here before the throw; an item with
    // another owner is left alone.
    if (Action->FOwner == this) delete Action;
    ActionListIndexError(Index);
  }
  FList.insert(FList.begin() + Index, Action);
}

void TZtActions::Add(TZtAction* Action) { Insert(Count(), Action); }

TZtAction* TZtActions::Add(IZtPlatformAction* Action) { return Insert(Count(), Action); }

void TZtActions::Insert(int Index, TZtAction* Action) {
  // Checked before adoption, so after a failed call an ownerless item still belongs to the caller.
  if (Index < 0 || Index > Count()) ActionListIndexError(Index);
  if (!Action) return; // a list holds items, not holes
  if (!Action->FOwner) Action->FOwner = this;
  InsertItem(Index, Action);
}

TZtAction* TZtActions::Insert(int Index, IZtPlatformAction* Action) {
  if (Index < 0 || Index > Count()) ActionListIndexError(Index);
  TZtAction* Item = NewOwnedItem();
  Item->SetAction(Action);
  InsertItem(Index, Item);
  return Item;
}

void TZtActions::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  TZtAction* Item = FList[static_cast<size_t>(Index)];
  // The item leaves the list before it is freed, so its destructor cannot meet it there.
  FList.erase(FList.begin() + Index);
  if (Item->FOwner == this) delete Item;
}

void TZtActions::Delete(TZtAction* AAction) {
  const int Index = IndexOf(AAction);
  // Goes through the virtual Delete by index, so an override sees this removal as well. An item
  // that is not in the list gives -1 and nothing happens.
  if (Index >= 0) Delete(Index);
}

void TZtActions::Clear() {
  std::vector<TZtAction*> Items;
  // The list is already empty while the items are being destroyed.
  Items.swap(FList);
  for (TZtAction* Item : Items)
    if (Item->FOwner == this) delete Item;
}

void TZtActions::MoveItem(int CurrentIndex, int NewIndex) {
  TZtAction* Item = FList[static_cast<size_t>(CurrentIndex)];
  FList.erase(FList.begin() + CurrentIndex);
  // NewIndex is the final position, counted after the removal: moving 0 to 2 in A, B, C, D leaves
  // B, C, D and then gives B, C, A, D.
  FList.insert(FList.begin() + NewIndex, Item);
}

int TZtActions::IndexOf(const TZtAction* AAction) const {
  const auto It = std::find(FList.begin(), FList.end(), AAction);
  return It == FList.end() ? -1 : static_cast<int>(It - FList.begin());
}

// A null argument matches the first item that wraps nothing.
int TZtActions::IndexOf(const IZtPlatformAction* AAction) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i]->FAction == AAction) return static_cast<int>(i);
  return -1;
}

// ---- TZtContextActions ------------------------------------------------------------------------

TZtAction* TZtContextActions::NewItem(const std::string& ACaption, int32_t AImageIndex,
                                      TZtNotifyEvent AEvent, bool AChecked) {
  TZtAction* Item = NewOwnedItem();
  Item->FCaption = ACaption;
  Item->FImageIndex = AImageIndex;
  Item->FOnExecute = std::move(AEvent);
  Item->FChecked = AChecked;
  return Item;
}

TZtAction* TZtContextActions::NewBreak(TZtActionSequenceBreak Kind) {
  // A break has no handler and wraps nothing, so executing it does nothing.
  TZtAction* Item = NewItem("", -1, nullptr, false);
  Item->FSequenceBreak = Kind;
  return Item;
}

TZtAction* TZtContextActions::Add(const std::string& ACaption, int32_t AImageIndex,
                                  TZtNotifyEvent AEvent, bool AChecked) {
  TZtAction* Item = NewItem(ACaption, AImageIndex, std::move(AEvent), AChecked);
  InsertItem(Count(), Item);
  return Item;
}

TZtAction* TZtContextActions::Add(const std::string& ACaption, TZtNotifyEvent AEvent,
                                  bool AChecked) {
  return Add(ACaption, -1, std::move(AEvent), AChecked);
}

TZtAction* TZtContextActions::Add(int32_t AImageIndex, TZtNotifyEvent AEvent, bool AChecked) {
  return Add("", AImageIndex, std::move(AEvent), AChecked);
}

void TZtContextActions::Add(const TZtActions& AActions) {
  // Copies first: adding a list to itself copies each item once.
  const int N = AActions.Count();
  std::vector<TZtAction*> Copies;
  for (int i = 0; i < N; ++i) {
    // The copies are made by this list's CreateItem and owned by this list, whoever owns the
    // originals.
    TZtAction* Item = NewOwnedItem();
    Item->Assign(*AActions.GetAction(i));
    Copies.push_back(Item);
  }
  for (TZtAction* Item : Copies) InsertItem(Count(), Item);
}

TZtAction* TZtContextActions::AddGroupBreak() {
  TZtAction* Item = NewBreak(sbGroupBreak);
  InsertItem(Count(), Item);
  return Item;
}

TZtAction* TZtContextActions::AddWraparound() {
  TZtAction* Item = NewBreak(sbWrapAround);
  InsertItem(Count(), Item);
  return Item;
}

void TZtContextActions::Insert(int Index, const TZtActions& AActions) {
  if (Index < 0 || Index > Count()) ActionListIndexError(Index);
  std::vector<TZtAction*> Copies;
  for (int i = 0; i < AActions.Count(); ++i) {
    TZtAction* Item = NewOwnedItem();
    Item->Assign(*AActions.GetAction(i));
    Copies.push_back(Item);
  }
  // Inserting backwards at one fixed index keeps the order: X, Y put at 1 into A, B gives A, Y, B
  // and then A, X, Y, B.
  for (auto It = Copies.rbegin(); It != Copies.rend(); ++It) InsertItem(Index, *It);
}

TZtAction* TZtContextActions::InsertGroupBreak(int Index) {
  if (Index < 0 || Index > Count()) ActionListIndexError(Index);
  TZtAction* Item = NewBreak(sbGroupBreak);
  InsertItem(Index, Item);
  return Item;
}

TZtAction* TZtContextActions::InsertWraparound(int Index) {
  if (Index < 0 || Index > Count()) ActionListIndexError(Index);
  TZtAction* Item = NewBreak(sbWrapAround);
  InsertItem(Index, Item);
  return Item;
}

void TZtContextActions::Move(int CurrentIndex, int NewIndex) {
  if (CurrentIndex == NewIndex) return;
  if (CurrentIndex < 0 || CurrentIndex >= Count()) ActionListIndexError(CurrentIndex);
  // Count itself is refused here, unlike in Insert, because the list is one shorter when the item
  // goes back in.
  if (NewIndex < 0 || NewIndex >= Count()) ActionListIndexError(NewIndex);
  MoveItem(CurrentIndex, NewIndex);
}

// ---- TZtContextPopup --------------------------------------------------------------------------

TZtContextPopup::~TZtContextPopup() {
  const std::vector<IZtContextPopupClient*> Clients = FClients;
  // A client may call RemoveClient while being told; it then finds nothing to erase, and the loop
  // runs on the copy. The derived popup is already destroyed at this point, so clients should only
  // drop their pointer.
  FClients.clear();
  for (IZtContextPopupClient* Client : Clients) Client->ContextPopupRemoved(this);
}

void TZtContextPopup::AddClient(IZtContextPopupClient* Client) {
  if (std::find(FClients.begin(), FClients.end(), Client) == FClients.end())
    FClients.push_back(Client);
}

void TZtContextPopup::RemoveClient(IZtContextPopupClient* Client) { std::erase(FClients, Client); }

// ---- actions of action lists ------------------------------------------------------------------

void SetActionTargetFinder(TZtActionTargetFinder Finder) {
  InstalledTargetFinder() = std::move(Finder);
}

std::unique_ptr<IZtActionTarget> FindActionTarget() {
  const TZtActionTargetFinder& Finder = InstalledTargetFinder();
  // Without an installed finder the result is null, the same as when the finder has no target to
  // give. The caller owns the target.
  return Finder ? Finder() : nullptr;
}

void TZtCustomAction::SetChecked(bool Value) {
  if (Value == FChecked) return;
  // Stored before the links are told, so a link that reads Checked gets the new value. Setting the
  // same value again tells nobody.
  FChecked = Value;
  FLinks.StateChanged();
}

void TZtCustomAction::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  FLinks.StateChanged();
}

void TZtCustomAction::Update() {
  if (FOnUpdate) FOnUpdate(this);
}

bool TZtCustomAction::Execute() {
  // A disabled action runs neither its handler nor a target. A handler takes precedence, and the
  // target is then not looked up at all.
  if (!FEnabled) return false;
  if (FOnExecute) {
    FOnExecute(this);
    return true;
  }
  std::unique_ptr<IZtActionTarget> Target = FindActionTarget();
  // Target may be null here, so overrides of HandlesTarget and ExecuteTarget must allow for that.
  if (!HandlesTarget(Target.get())) return false;
  ExecuteTarget(Target.get());
  return true;
}

TZtEditAction::TZtEditAction(TZtEditMessage AMessage, const std::string& ACaption,
                             const std::string& AShortCut, const std::string& AHint)
    : FMessage(AMessage) {
  SetCaption(ACaption);
  SetShortCut(AShortCut);
  SetHint(AHint);
}

void TZtEditAction::ExecuteTarget(IZtActionTarget* Target) {
  bool Handled = false;
  // This is the class's own three-argument handler, separate from the base class's. A handler set
  // through the base class runs in Execute instead, and this method is then not reached.
  if (FOnExecute) FOnExecute(this, Target, Handled);
  // Handled starts false, so a handler that leaves it alone still lets the message through to the
  // target.
  if (!Handled && Target) Target->Perform(FMessage);
}

TZtCopyAction::TZtCopyAction()
    : TZtEditAction(emCopy, "&Copy", "Ctrl+C",
                    "Copy|Copies the selection and puts it on the Clipboard") {}

TZtPasteAction::TZtPasteAction()
    : TZtEditAction(emPaste, "&Paste", "Ctrl+V", "Paste|Inserts Clipboard contents") {}

TZtDeleteAction::TZtDeleteAction()
    : TZtEditAction(emClear, "&Delete", "Del", "Delete|Deletes the selection") {}

} // namespace hulvane
