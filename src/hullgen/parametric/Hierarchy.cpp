/*
 * Keeps a graph of nodes up to date through reference objects, each joining an owner node to the
 * node it depends on. A link is recorded in four places: the reference's node field, that node's
 * FPointedBy, its Descendants and the owner's Ancestors; SetNodeField, Link and LeaveLists keep
 * them in step. Update pulls along Ancestors, while Invalidate and messages push along
 * Descendants. User handlers may free objects in the middle of a call, so code that goes on
 * afterwards checks a TLifeGuard or walks lists by serial number.
 */
#include "hullgen/parametric/Hierarchy.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <unordered_set>

#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

std::atomic<uint64_t> NextListedSerial{1};

// Takes the first occurrence of Item out of a plain vector.
template <typename T>
void EraseFirst(std::vector<T*>& List, const T* Item) {
  auto It = std::find(List.begin(), List.end(), Item);
  if (It != List.end()) List.erase(It);
}

// Runs a user handler on a copy, so that a handler that frees the object holding it does not
// free the function while it runs.
template <typename Event, typename... Args>
void Fire(const Event& AEvent, Args&&... AArgs) {
  if (!AEvent) return;
  Event Copy = AEvent;
  Copy(std::forward<Args>(AArgs)...);
}

// Tests by inheritance, so a message class derived from TDeleteNodeMessage counts as a deletion
// too.
bool IsDeleteMessage(const TNodeMessage& AMessage) {
  return AMessage.InheritsFrom(TDeleteNodeMessage::ClassInfo);
}

} // namespace

void NodeListIndexError(int Index) {
  char Text[64];
  std::snprintf(Text, sizeof Text, "List index out of bounds (%d)", Index);
  throw EListError(Text);
}

// ---------------------------------------------------------------------------------------------
// Listed objects and their lists

TListedObject::TListedObject() : FSerial(NextListedSerial++), FLife(std::make_shared<const int>(0)) {}

TListedObject::~TListedObject() {
  // Each list forgets every occurrence at once, so a list met twice here is already clean.
  while (!FInLists.empty()) FInLists.back()->Forget(this);
}

TTrackingList::~TTrackingList() { ClearItems(); }

TListedObject* TTrackingList::ItemAt(int Index) const {
  if (Index < 0 || Index >= Count()) NodeListIndexError(Index);
  return FItems[static_cast<size_t>(Index)];
}

void TTrackingList::AddItem(TListedObject* AItem) { InsertItem(Count(), AItem); }

// Index may equal Count(), which appends. AItem must not be null, because its own record of lists
// is written as well.
void TTrackingList::InsertItem(int Index, TListedObject* AItem) {
  if (Index < 0 || Index > Count()) NodeListIndexError(Index);
  FItems.insert(FItems.begin() + Index, AItem);
  AItem->FInLists.push_back(this);
}

bool TTrackingList::RemoveItem(TListedObject* AItem) {
  auto It = std::find(FItems.begin(), FItems.end(), AItem);
  if (It == FItems.end()) return false;
  FItems.erase(It);
  EraseFirst(AItem->FInLists, static_cast<const TTrackingList*>(this));
  return true;
}

void TTrackingList::ClearItems() { TakeItems(); }

std::vector<TListedObject*> TTrackingList::TakeItems() {
  std::vector<TListedObject*> Taken;
  Taken.swap(FItems);
  // FInLists holds one entry per occurrence, so erasing one entry per item met balances exactly:
  // an item listed twice is met twice here and loses both entries.
  for (TListedObject* Item : Taken) EraseFirst(Item->FInLists, static_cast<const TTrackingList*>(this));
  return Taken;
}

int TTrackingList::IndexOfItem(const TListedObject* AItem) const {
  auto It = std::find(FItems.begin(), FItems.end(), AItem);
  return It == FItems.end() ? -1 : static_cast<int>(It - FItems.begin());
}

// The snapshot holds serials because an address may be reused by a new object after a free, while
// a serial is not. With serials 5, 7, 9 walked from the last, a call for 9 that frees 7 makes the
// search for 7 fail, and 5 comes next. Items added during the walk are not visited. Each step
// searches the list again, so the cost grows with the square of its length.
void TTrackingList::ForEachPresent(bool FromLast, const std::function<void(TListedObject*)>& Fn) {
  std::vector<uint64_t> Serials;
  Serials.reserve(FItems.size());
  for (const TListedObject* Item : FItems) Serials.push_back(Item->Serial());
  if (FromLast) std::reverse(Serials.begin(), Serials.end());
  for (uint64_t Serial : Serials) {
    // Only items still in the list are looked at: those are alive, so their serials can be read.
    auto It = std::find_if(FItems.begin(), FItems.end(),
                           [Serial](const TListedObject* Item) { return Item->Serial() == Serial; });
    // The iterator is not used after the call, since Fn may change FItems and invalidate it.
    if (It != FItems.end()) Fn(*It);
  }
}

void TTrackingList::Forget(TListedObject* AItem) {
  FItems.erase(std::remove(FItems.begin(), FItems.end(), AItem), FItems.end());
  AItem->FInLists.erase(std::remove(AItem->FInLists.begin(), AItem->FInLists.end(), this), AItem->FInLists.end());
}

// ---------------------------------------------------------------------------------------------
// TNodeReferences

TNodeReference* TNodeReferences::GetReference(int Index) const {
  // The cast adjusts the address, as TListedObject is not the first base of TNodeReference; a
  // reinterpret_cast would give a wrong pointer. It relies on Add letting in nothing but
  // references.
  return static_cast<TNodeReference*>(ItemAt(Index));
}

TNode* TNodeReferences::GetOwner(int Index) const { return GetReference(Index)->Owner(); }

TNode* TNodeReferences::GetNode(int Index) const { return GetReference(Index)->Node(); }

void TNodeReferences::Add(TNodeReference* AReference) { AddItem(AReference); }

void TNodeReferences::Remove(TNodeReference* AReference) { RemoveItem(AReference); }

bool TNodeReferences::ContainsReference(const TNodeReference* AReference) const {
  return IndexOfItem(AReference) >= 0;
}

// Reads through Node(), so a search may resolve a pending name, link that reference and fire its
// OnChange on the way.
int TNodeReferences::IndexOf(const TNode* ANode) const {
  for (int I = 0; I < Count(); ++I)
    if (GetReference(I)->Node() == ANode) return I;
  return -1;
}

void TNodeReferences::Sort(const std::function<bool(TNodeReference*, TNodeReference*)>& Less) {
  // Only the order changes, not the membership, so the items' FInLists need no update.
  std::stable_sort(Items().begin(), Items().end(), [&Less](TListedObject* A, TListedObject* B) {
    return Less(static_cast<TNodeReference*>(A), static_cast<TNodeReference*>(B));
  });
}

void TNodeReferences::HandleMessage(TNodeMessage& AMessage) {
  if (IsDeleteMessage(AMessage)) {
    for (int I = 0; I < Count(); ++I) {
      TNodeReference* Reference = GetReference(I);
      // NodeField is compared rather than Node(), so that looking for the sender does not resolve
      // names and create links during a deletion.
      if (Reference->NodeField() == AMessage.Sender) {
        // Its handler may free the reference, which takes it out of this list before the walk.
        Fire(Reference->OnMessage(), AMessage);
        // The handler may have changed the list, so the index is not used again. If the reference
        // survives, the walk below fires its OnMessage a second time.
        break;
      }
    }
  }
  ForEach(true, [&AMessage](TNodeReference* Reference) { Reference->HandleMessage(AMessage); });
}

void TNodeReferences::ForEach(bool FromLast, const std::function<void(TNodeReference*)>& Fn) {
  ForEachPresent(FromLast, [&Fn](TListedObject* Item) { Fn(static_cast<TNodeReference*>(Item)); });
}

// ---------------------------------------------------------------------------------------------
// TNode

TNode::TNode() : FAncestors(std::make_unique<TNodeReferences>()), FDescendants(std::make_unique<TNodeReferences>()) {}

TNode::~TNode() {
  AnnounceDeletion();
  // SetNodeField(nullptr) takes the reference out of FPointedBy, so each pass shortens the vector.
  // LeaveLists has to come first, as it reaches this node's Descendants through the node field.
  // The name is copied beforehand so that the reference can look for a node of that name later.
  // Change comes last because its handler may free the reference; a reference that was only
  // assigned gets no event.
  while (!FPointedBy.empty()) {
    TNodeReference* Reference = FPointedBy.back();
    Reference->FName = FName;
    const bool WasLinked = Reference->LeaveLists();
    Reference->SetNodeField(nullptr);
    if (WasLinked) {
      try {
        Reference->Change(nullptr);
      } catch (...) {
      }
    }
  }
  // The owner is cleared last: LeaveLists needs it to reach Ancestors. With a null owner, the
  // reference's destructor later leaves this node's FHeld alone.
  while (!FHeld.empty()) {
    TNodeReference* Reference = FHeld.back();
    FHeld.pop_back();
    Reference->LeaveLists();
    Reference->SetNodeField(nullptr);
    Reference->FOwner = nullptr;
  }
}

void TNode::AnnounceDeletion() {
  if (FDeletionAnnounced) return;
  // Set before dispatching, so a second call, from a handler or from the base destructor, sends
  // nothing.
  FDeletionAnnounced = true;
  try {
    DispatchMessage(std::make_unique<TDeleteNodeMessage>());
  } catch (...) {
    // A destructor does not throw; what the handlers did not release is cleared afterwards.
  }
}

// The nsUpdating state makes a nested Update of the same node return at once, and an unforced
// Invalidate during the update does nothing. OnUpdate fires after the state is nsUpdated, so its
// handler sees a finished node.
void TNode::Update() {
  if (FState != nsInvalidated) return;
  FState = nsUpdating;
  try {
    FAncestors->ForEach(false, [](TNodeReference* Reference) {
      TNode* Ancestor = Reference->Node();
      if (Ancestor && !Ancestor->Updated()) Ancestor->Update();
    });
    UpdateNode();
  } catch (...) {
    FState = nsInvalidated;
    throw;
  }
  FState = nsUpdated;
  DoUpdated();
}

// The state changes before the cascade, so a node reached by two paths is handled on the first and
// stops the second. Force applies to this node alone: its dependants are called with false, and
// one that is already invalid passes nothing on.
void TNode::Invalidate(bool ForceInvalidate) {
  if (!ForceInvalidate && !Updated()) return;
  FState = nsInvalidated;
  DoInvalidated();
  FDescendants->ForEach(false, [](TNodeReference* Reference) {
    if (Reference->Owner()) Reference->Owner()->Invalidate(false);
  });
}

void TNode::DispatchMessage(std::unique_ptr<TNodeMessage> AMessage) {
  AMessage->Sender = this;
  // The node's own handler may free it, and FDescendants with it. The message itself lives until
  // this method returns, so handlers must not keep its address.
  const TLifeGuard Life = Guard();
  HandleMessage(*AMessage);
  if (Life.Alive()) FDescendants->HandleMessage(*AMessage);
}

namespace {

// Whether Target is Start or is reached from it along the graph's links, one way: each node is
// visited once, so a graph of many shared paths costs its size, not its number of paths.
template <typename Next>
bool Reaches(const TNode* Start, const TNode* Target, Next&& Neighbours) {
  std::vector<const TNode*> Stack{Start};
  // Nodes are marked when pushed, not when popped, so none is stacked twice. Null neighbours are
  // skipped, so a null Target is never found.
  std::unordered_set<const TNode*> Seen{Start};
  while (!Stack.empty()) {
    const TNode* Node = Stack.back();
    Stack.pop_back();
    if (Node == Target) return true;
    for (const TNode* N : Neighbours(Node))
      if (N && Seen.insert(N).second) Stack.push_back(N);
  }
  return false;
}

} // namespace

bool TNode::IsDescendant(const TNode* ANode) const {
  return Reaches(this, ANode, [](const TNode* Node) {
    std::vector<const TNode*> Owners;
    for (int I = 0; I < Node->Descendants().Count(); ++I) Owners.push_back(Node->Descendants().GetReference(I)->Owner());
    return Owners;
  });
}

bool TNode::IsAncestor(const TNode* ANode) const {
  return Reaches(this, ANode, [](const TNode* Node) {
    std::vector<const TNode*> Targets;
    // Uses NodeField so that this const query does not resolve names or add links to the graph it
    // is walking.
    for (int I = 0; I < Node->Ancestors().Count(); ++I) Targets.push_back(Node->Ancestors().GetReference(I)->NodeField());
    return Targets;
  });
}

bool TNode::IsDirectDescendant(const TNode* ANode) const {
  for (int I = 0; I < FDescendants->Count(); ++I)
    if (FDescendants->GetReference(I)->Owner() == ANode) return true;
  return false;
}

bool TNode::IsDirectAncestor(const TNode* ANode) const {
  for (int I = 0; I < FAncestors->Count(); ++I)
    if (FAncestors->GetReference(I)->NodeField() == ANode) return true;
  return false;
}

TNode* TNode::FindNode(const std::string& AName) const { return FManager ? FManager->FindNode(AName) : nullptr; }

void TNode::Draw(IGraphics&) {}
void TNode::ReadDataFromFile(std::istream&) {}
void TNode::WriteDataToFile(std::ostream&) const {}
void TNode::DoUpdated() { Fire(FOnUpdate, this); }
void TNode::DoInvalidated() { Fire(FOnInvalidate, this); }
void TNode::DoMessage(TNodeMessage& AMessage) { Fire(FOnMessage, AMessage); }

// ---------------------------------------------------------------------------------------------
// TNodeReference

TNodeReference::TNodeReference(TNode* AOwner) : FOwner(AOwner) {
  // Lets the owner's destructor find and detach this reference even when it is not linked.
  if (FOwner) FOwner->FHeld.push_back(this);
}

TNodeReference::~TNodeReference() {
  try {
    // Unlinking here still fires OnChange and invalidates the owner; exceptions from that must not
    // leave a destructor.
    SetNode(nullptr);
  } catch (...) {
  }
  // A node set by Assign is not linked and is not unlinked above; it must still forget this one.
  LeaveLists();
  SetNodeField(nullptr);
  if (FOwner) EraseFirst(FOwner->FHeld, this);
}

bool TNodeReference::Linked() const { return FOwner && FOwner->FAncestors->ContainsReference(this); }

std::string TNodeReference::Name() {
  if (FNode) FName = FNode->Name();
  return FName;
}

void TNodeReference::SetName(const std::string& Value) {
  if (Value == FName) return;
  FName = Value;
  if (FName.empty()) {
    SetNode(nullptr);
    return;
  }
  TNode* Found = FOwner ? FOwner->FindNode(Name()) : nullptr;
  if (Found) SetNode(Found);
}

// More than a getter: resolving a name can link the reference, update the found node, fire
// OnChange and invalidate the owner. The result comes from a local, so it stays usable if a
// handler frees this reference. After a refused link FNode stays null, and the next call looks the
// name up again.
TNode* TNodeReference::Node() {
  if (FNode) {
    FName = FNode->Name();
    return FNode;
  }
  if (FName.empty() || !FOwner) return nullptr;
  TNode* Found = FOwner->FindNode(FName);
  if (Found) SetNode(Found);
  return Found;
}

// Moving a linked reference from one node to another fires OnChange twice, once from Unlink and
// once from Link. The first handler may free the reference, hence the guard. If Link refuses the
// new node, the old link is already gone.
void TNodeReference::SetNode(TNode* Value) {
  if (Value == FNode) return;
  const TLifeGuard Life = Guard();
  Unlink();
  if (Life.Alive()) Link(Value);
}

void TNodeReference::Assign(TNodeReference& AReference) {
  TNode* Source = AReference.Node();
  FName = AReference.Name();
  // Although not linked, the reference is entered in Source's FPointedBy, so Source's destructor
  // can clear it.
  SetNodeField(Source);
}

void TNodeReference::Change(TNode* Sender) {
  const TLifeGuard Life = Guard();
  Fire(FOnChange, Sender);
  // The owner is read again after the handler, which may have destroyed it and so set FOwner to
  // null.
  if (Life.Alive() && FOwner) FOwner->Invalidate(false);
}

void TNodeReference::HandleMessage(TNodeMessage& AMessage) {
  const TLifeGuard Life = Guard();
  Fire(FOnMessage, AMessage);
  // The handler may have freed this reference (a holder dropping its entry).
  if (!Life.Alive()) return;
  if (IsDeleteMessage(AMessage) && FNode && AMessage.Sender == FNode) {
    // The name stays, so that a node of that name can be found again later.
    FName = FNode->Name();
    SetNode(nullptr);
  }
}

void TNodeReference::Link(TNode* ANode) {
  // Example: if B already depends on A, a reference owned by A cannot link to B, since B is found
  // among A's descendants. A node counts as its own descendant, so linking to itself is refused
  // too.
  if (!ANode || !FOwner || FOwner->IsDescendant(ANode)) return;
  SetNodeField(ANode);
  FOwner->FAncestors->Add(this);
  ANode->FDescendants->Add(this);
  // Both lists are complete before any handler can run. Update may run handlers that free this
  // reference, so the guard is taken first. If Update throws, the link stays and Change is not
  // run.
  const TLifeGuard Life = Guard();
  ANode->Update();
  if (Life.Alive()) Change(nullptr);
}

void TNodeReference::Unlink() {
  // LeaveLists runs while FNode is still set, because it needs it to find the Descendants list. An
  // unlinked reference keeps its node field and fires nothing.
  if (!FNode || !LeaveLists()) return;
  SetNodeField(nullptr);
  Change(nullptr);
}

// Every change of FNode goes through here, so a reference appears in its node's FPointedBy exactly
// once, and in no other node's.
void TNodeReference::SetNodeField(TNode* ANode) {
  if (FNode == ANode) return;
  if (FNode) EraseFirst(FNode->FPointedBy, this);
  FNode = ANode;
  if (FNode) FNode->FPointedBy.push_back(this);
}

bool TNodeReference::LeaveLists() {
  // Read before the removals, which would make it false. Removing an absent reference does
  // nothing, so calling this again is harmless and returns false.
  const bool WasLinked = Linked();
  if (FOwner) FOwner->FAncestors->Remove(this);
  if (FNode) FNode->FDescendants->Remove(this);
  return WasLinked;
}

// ---------------------------------------------------------------------------------------------
// TNodes

TNode* TNodes::GetNode(int Index) const { return static_cast<TNode*>(ItemAt(Index)); }

TNode* TNodes::GetNodeByName(const std::string& AName) const {
  const int Index = IndexOf(AName);
  return Index < 0 ? nullptr : GetNode(Index);
}

const std::string& TNodes::GetName(int Index) const { return GetNode(Index)->Name(); }

void TNodes::Add(TNode* ANode) {
  // Skipping nodes already present is what keeps each node in the list once.
  if (ANode && !Contains(ANode)) AddItem(ANode);
}

void TNodes::Insert(int AIndex, TNode* ANode) {
  // AIndex is checked only when the node goes in: a null or already listed node is ignored even
  // with an index out of range.
  if (ANode && !Contains(ANode)) InsertItem(AIndex, ANode);
}

void TNodes::Remove(TNode* ANode) { RemoveItem(ANode); }

// Names differing only in case match, and the lowest index wins.
int TNodes::IndexOf(const std::string& AName) const {
  const std::string Upper = UpperCase(AName);
  for (int I = 0; I < Count(); ++I)
    if (UpperCase(GetNode(I)->Name()) == Upper) return I;
  return -1;
}

int TNodes::IndexOf(const TNode* ANode) const { return IndexOfItem(ANode); }

void TNodes::Sort(const std::function<bool(TNode*, TNode*)>& Less) {
  std::stable_sort(Items().begin(), Items().end(), [&Less](TListedObject* A, TListedObject* B) {
    return Less(static_cast<TNode*>(A), static_cast<TNode*>(B));
  });
}

void TNodes::Invalidate(bool ForceInvalidate) {
  ForEach(false, [ForceInvalidate](TNode* Node) { Node->Invalidate(ForceInvalidate); });
}

void TNodes::Update() {
  ForEach(false, [](TNode* Node) {
    // A node already updated as an ancestor of an earlier one is skipped, so the list need not be
    // in dependency order.
    if (!Node->Updated()) Node->Update();
  });
}

// A node still in nsUpdating counts as not updated.
bool TNodes::Updated() const {
  for (int I = 0; I < Count(); ++I)
    if (!GetNode(I)->Updated()) return false;
  return true;
}

void TNodes::HandleMessage(TNodeMessage& AMessage) {
  ForEach(true, [&AMessage](TNode* Node) { Node->HandleMessage(AMessage); });
}

void TNodes::Draw(IGraphics& View) {
  ForEach(false, [&View](TNode* Node) { Node->Draw(View); });
}

void TNodes::ForEach(bool FromLast, const std::function<void(TNode*)>& Fn) {
  ForEachPresent(FromLast, [&Fn](TListedObject* Item) { Fn(static_cast<TNode*>(Item)); });
}

} // namespace hulvane
