/*
 * Maintains a dependency graph of nodes in which a reference ties its owner to the node it depends
 * on. A linked reference stands in two lists, the owner's ancestors and the target's descendants,
 * and both must change together. Changes travel down through the descendants and mark nodes as out
 * of date, while an update first goes up and brings the ancestors up to date. Deletion is
 * announced by a message so that holders can let go of a node before it disappears. Links that
 * would close a loop are refused. The node lists hold plain pointers, whereas the reference
 * collection owns its references.
 */
#include "crossnet/network/CrossnetNode.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <unordered_set>

#include "foundation/Exception.h"
#include "foundation/ZtWinTools.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

[[noreturn]] void CrossnetIndexError(int Index) {
  throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
}

// Clears a re-entry flag on every way out of the bracket.
class TCNFlagGuard {
public:
  // The flag is cleared at the end and not restored to an earlier value, so callers must test it
  // before they create the guard.
  explicit TCNFlagGuard(bool& AFlag) : FFlag(AFlag) { FFlag = true; }
  ~TCNFlagGuard() { FFlag = false; }
  TCNFlagGuard(const TCNFlagGuard&) = delete;
  TCNFlagGuard& operator=(const TCNFlagGuard&) = delete;

private:
  bool& FFlag;
};

// Depth first through the owners of the descendants (or the targets of the ancestors); a node
// met twice along a diamond is not searched again.
bool CrossnetReaches(const TCNNode* AFrom, const TCNNode* ATo, bool ADownwards,
                     std::unordered_set<const TCNNode*>& AVisited) {
  // A node reaches itself, so IsDescendant and IsAncestor are true for the node they are called
  // on.
  if (AFrom == ATo) return true;
  if (!AVisited.insert(AFrom).second) return false;
  // The casts serve the accessors alone; the search changes nothing in the graph.
  auto& Refs = ADownwards ? const_cast<TCNNode*>(AFrom)->Descendants() : const_cast<TCNNode*>(AFrom)->Ancestors();
  for (int I = 0; I < Refs.Count(); ++I) {
    const TCNReference* R = Refs.GetReference(I);
    // Target is used instead of Node because Node may resolve a name and link, which would alter
    // the lists during the walk.
    const TCNNode* Next = ADownwards ? R->Owner() : R->Target();
    if (Next != nullptr && CrossnetReaches(Next, ATo, ADownwards, AVisited)) return true;
  }
  return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCNReferences

TCNReference* TCNReferences::GetReference(int Index) const {
  if (Index < 0 || Index >= Count()) CrossnetIndexError(Index);
  return FList[static_cast<size_t>(Index)];
}

TCNNode* TCNReferences::GetOwner(int Index) const { return GetReference(Index)->Owner(); }

TCNNode* TCNReferences::GetNode(int Index) const { return GetReference(Index)->Node(); }

// The order of the remaining entries is kept, and a reference that is not in the list is ignored.
void TCNReferences::Remove(const TCNReference* AReference) {
  auto It = std::find(FList.begin(), FList.end(), AReference);
  if (It != FList.end()) FList.erase(It);
}

TCNReference* TCNReferences::First() const { return FList.empty() ? nullptr : FList.front(); }

TCNReference* TCNReferences::Last() const { return FList.empty() ? nullptr : FList.back(); }

void TCNReferences::HandleMessage(TCNMessage& AMessage) {
  for (int I = 0; I < Count(); ++I) GetReference(I)->HandleMessage(AMessage);
}

// ---------------------------------------------------------------------------------------------
// TCNReference

TCNReference::TCNReference(TCNNode* AOwner) : FOwner(AOwner) {}

// Clearing the shared flag first tells a HandleMessage that is still running on this reference
// that it is gone. Unlink then leaves both lists and reports the change to the owner.
TCNReference::~TCNReference() {
  *FAlive = false;
  try {
    Unlink();
  } catch (...) {
    // A change handler failed while the reference let go; the links are already undone.
  }
}

// Resolves lazily: an unlinked reference with a name looks for its node at each call, so it can be
// named before the node exists. While linked, the stored name is refreshed and follows a renaming.
TCNNode* TCNReference::Node() {
  if (FNode != nullptr) {
    FName = FNode->Name();
    return FNode;
  }
  if (FName.empty() || FOwner == nullptr) return nullptr;
  TCNNode* Found = FOwner->FindNode(FName);
  // The node found is returned even if Link refuses it, so a result that is not null does not
  // prove a link.
  if (Found != nullptr) Link(Found);
  return Found;
}

// Setting the same node again reports nothing, while replacing one node by another reports two
// changes, one from Unlink and one from Link.
void TCNReference::SetNode(TCNNode* Value) {
  if (Value == FNode) return;
  Unlink();
  Link(Value);
}

std::string TCNReference::Name() {
  if (FNode != nullptr) FName = FNode->Name();
  return FName;
}

void TCNReference::SetName(const std::string& Value) {
  if (Value == FName) return;
  FName = Value;
  if (Value.empty()) {
    SetNode(nullptr);
    return;
  }
  Name();
  if (FNode == nullptr && FOwner != nullptr) {
    // If nothing is found the name is kept, and Node tries again later.
    TCNNode* Found = FOwner->FindNode(FName);
    if (Found != nullptr) Link(Found);
  }
}

// Goes by name, so the node is looked up through this reference's own owner and not taken from the
// other reference's link.
void TCNReference::Assign(TCNReference& AReference) { SetName(AReference.Name()); }

// Sender is the target when the target has changed, and null when the link itself was made or
// undone. The handler runs from a copy because it may replace OnChange, and it runs before the
// change is passed on to the owner.
void TCNReference::Change(TCNNode* Sender) {
  if (OnChange) {
    const TCNNotifyEvent Handler = OnChange;
    Handler(Sender);
  }
  if (FOwner != nullptr) FOwner->Change();
}

void TCNReference::HandleMessage(TCNMessage& AMessage) {
  // This local share keeps the flag readable after the reference itself has been freed.
  const std::shared_ptr<bool> Alive = FAlive;
  if (OnMessage) {
    // The handler may free this reference (a list dropping a deleted node): it runs from a copy
    // and nothing of the reference is touched afterwards unless it is still alive.
    const TCNMessageEvent Handler = OnMessage;
    Handler(AMessage);
    if (!*Alive) return;
  }
  // The sender is being destroyed, so the link must go. If the handler has already let go, FNode
  // is null and does not match.
  if (AMessage.InheritsFrom(TCNDeleteNodeMessage::ClassInfo) && AMessage.Sender != nullptr &&
      AMessage.Sender == FNode)
    Unlink();
}

// Both lists and the fields are settled before Change runs, so handlers see the finished state and
// an exception from one leaves no half-undone link. Clearing the name stops Node from finding the
// old target again.
void TCNReference::Unlink() {
  if (FNode == nullptr) return;
  TCNNode* Old = FNode;
  if (FOwner != nullptr) FOwner->FAncestors.Remove(this);
  Old->FDescendants.Remove(this);
  FNode = nullptr;
  FName.clear();
  Change(nullptr);
}

void TCNReference::Link(TCNNode* Value) {
  // Does not release an earlier target; callers make sure that FNode is null first.
  if (Value == nullptr) return;
  // A refused link keeps the reference unresolved but naming the node, so that it is still known
  // what it was meant to point at.
  if (FOwner == nullptr || Value == FOwner || FOwner->IsDescendant(Value)) {
    // If B depends on A, a reference owned by A may not link to B. That keeps the graph free of
    // loops, which would make nodes wait for each other in Update.
    FName = Value->Name();
    return;
  }
  FNode = Value;
  FName = Value->Name();
  FOwner->FAncestors.Add(this);
  Value->FDescendants.Add(this);
  Change(nullptr);
}

// The silent counterpart of Unlink: no handler runs and the last known name stays, so Node may
// later find a node of that name.
void TCNReference::Detach() {
  if (FNode == nullptr) return;
  if (FOwner != nullptr) FOwner->FAncestors.Remove(this);
  FNode->FDescendants.Remove(this);
  FNode = nullptr;
}

// ---------------------------------------------------------------------------------------------
// TCNNode

TCNNode::TCNNode() = default;

// Holders hear of the deletion first and may drop or free their references. What remains in either
// list is detached without notice; each Detach takes its entry out of the list, which is what ends
// the loops.
TCNNode::~TCNNode() {
  try {
    SendMessage(std::make_unique<TCNDeleteNodeMessage>());
  } catch (...) {
    // Destructors never throw; the links below are undone whatever a handler did.
  }
  // References whose holders did not let go, and references of this node whose owners freed
  // nothing, must not point at a destroyed node.
  while (FDescendants.Count() > 0) FDescendants.Last()->Detach();
  while (FAncestors.Count() > 0) FAncestors.Last()->Detach();
}

void TCNNode::HandleMessage(TCNMessage&) {}

// Raises no Change. Linked references pick up the new name when they are next asked for it,
// whereas unresolved ones go on looking for the name they hold.
void TCNNode::SetName(const std::string& Value) {
  if (Value == FName) return;
  FName = Value;
  if (OnRenamed) {
    // The handler may replace itself.
    const TCNNotifyEvent Handler = OnRenamed;
    Handler(this);
  }
}

void TCNNode::ReadDataFromFile(std::istream&) {}

void TCNNode::WriteDataToFile(std::ostream&) {}

void TCNNode::Draw(IGraphics&) {}

// Without a manager to collect it, the information is raised as an exception with the text
// "Caption (name)". Callers must therefore expect this to throw for a node on its own.
void TCNNode::TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) {
  if (FManager == nullptr) {
    AGraphic.reset();
    throw Exception(AInfoMessage.Caption + " (" + FName + ")");
  }
  TInfoMessage Message = AInfoMessage;
  Message.SetReference(this);
  // Drops the first letter of the class name: class name TCNNode and node name A give "CNNode: A".
  Message.ObjectCaption = ClassName().substr(1) + ": " + FName;
  FManager->TrackInfo(Message, std::move(AGraphic));
}

// Null stands for this node, which is also the reference that TrackInfo records.
void TCNNode::ClearInfo(const TObject* AObjectReference) {
  if (FManager == nullptr) return;
  FManager->ClearInfo(AObjectReference != nullptr ? AObjectReference : this);
}

bool TCNNode::IsDescendant(const TCNNode* ANode) const {
  std::unordered_set<const TCNNode*> Visited;
  return ANode != nullptr && CrossnetReaches(this, ANode, true, Visited);
}

bool TCNNode::IsAncestor(const TCNNode* ANode) const {
  std::unordered_set<const TCNNode*> Visited;
  return ANode != nullptr && CrossnetReaches(this, ANode, false, Visited);
}

// Looks one link down only. Unlike IsDescendant it is false for the node itself, because Link
// refuses a reference to its own owner.
bool TCNNode::IsDirectDescendant(const TCNNode* ANode) const {
  for (int I = 0; I < FDescendants.Count(); ++I)
    if (FDescendants.GetReference(I)->Owner() == ANode) return true;
  return false;
}

// Unresolved references are not in the ancestor list and so do not count.
bool TCNNode::IsDirectAncestor(const TCNNode* ANode) const {
  for (int I = 0; I < FAncestors.Count(); ++I)
    if (FAncestors.GetReference(I)->Target() == ANode) return true;
  return false;
}

// Without a manager ANodes is left untouched; otherwise its old content is replaced. Every managed
// node is tested against the relation, so the result comes in the manager's order and holds a node
// once even if several paths lead to it, provided the manager lists it once.
void TCNNode::Collect(TCNNodes& ANodes, TCNNodeClass ANodeClass, TCollectRelation ARelation) {
  if (FManager == nullptr) return;
  const std::unique_ptr<TCNNodes> All = FManager->GetAllNodes();
  ANodes.Clear();
  if (!All) return;
  for (int I = 0; I < All->Count(); ++I) {
    TCNNode* N = All->GetNode(I);
    // This node must be left out by hand, since it would pass as its own ancestor and descendant.
    if (N == nullptr || N == this) continue;
    // A null class admits nodes of every class.
    if (ANodeClass != nullptr && !N->InheritsFrom(*ANodeClass)) continue;
    bool Related = false;
    switch (ARelation) {
    case crAncestor: Related = IsAncestor(N); break;
    case crDescendant: Related = IsDescendant(N); break;
    case crDirectAncestor: Related = IsDirectAncestor(N); break;
    case crDirectDescendant: Related = IsDirectDescendant(N); break;
    }
    if (Related) ANodes.Add(N);
  }
}

void TCNNode::CollectAncestors(TCNNodes& ANodes, TCNNodeClass ANodeClass) { Collect(ANodes, ANodeClass, crAncestor); }

void TCNNode::CollectDescendants(TCNNodes& ANodes, TCNNodeClass ANodeClass) {
  Collect(ANodes, ANodeClass, crDescendant);
}

void TCNNode::CollectDirectAncestors(TCNNodes& ANodes, TCNNodeClass ANodeClass) {
  Collect(ANodes, ANodeClass, crDirectAncestor);
}

void TCNNode::CollectDirectDescendants(TCNNodes& ANodes, TCNNodeClass ANodeClass) {
  Collect(ANodes, ANodeClass, crDirectDescendant);
}

// A node without a manager finds nothing, so references named on it stay unresolved until it has
// one.
TCNNode* TCNNode::FindNode(const std::string& NodeName) {
  return FManager != nullptr ? FManager->FindNode(NodeName) : nullptr;
}

// The node handles the message first, then the references that point at it. Nothing is passed
// further down from here; that is left to the handlers. All receivers share one message object,
// which is destroyed on return.
void TCNNode::SendMessage(std::unique_ptr<TCNMessage> AMessage) {
  if (!AMessage) return;
  AMessage->Sender = this;
  HandleMessage(*AMessage);
  // From the end: references may leave the list while it runs.
  for (int I = FDescendants.Count() - 1; I >= 0; --I) {
    if (I >= FDescendants.Count()) continue;
    TCNReference* R = FDescendants.GetReference(I);
    if (R != nullptr) R->HandleMessage(*AMessage);
  }
}

// Edits do not nest. Until EndEdit, calls of Change return without effect, so a group of changes
// is reported once.
void TCNNode::BeginEdit() {
  if (FEditing) throw Exception("TCNNode.BeginUpdate(" + FName + ") - Already Editing");
  FEditing = true;
}

void TCNNode::EndEdit() {
  if (!FEditing) throw Exception("TCNNode.EndUpdate(" + FName + ") - Not Updating");
  // Must be cleared before Change, which would otherwise return at once. The change is reported
  // even if nothing was altered between the two calls.
  FEditing = false;
  Change();
}

// Descendants are told before this node invalidates itself. FChanging stops a handler from
// starting the same round again; in a diamond the lowest node is still told once through each
// path.
void TCNNode::Change() {
  if (FEditing || FChanging) return;
  TCNFlagGuard Guard(FChanging);
  for (int I = 0; I < FDescendants.Count(); ++I) FDescendants.GetReference(I)->Change(this);
  Invalidate();
  // The handler is called only if the node really is out of date after Invalidate.
  if (OnChanged && !Updated()) {
    const TCNNotifyEvent Handler = OnChanged;
    Handler(this);
  }
}

void TCNNode::UpdateAncestors() {
  // Comes first so that the loop runs over the references that are left.
  ValidateReferences();
  for (int I = 0; I < FAncestors.Count(); ++I) {
    TCNNode* N = FAncestors.GetReference(I)->Target();
    if (N != nullptr && !N->Updated()) N->Update();
  }
}

// Ancestors are brought up to date before DoUpdate, which may read from them. FUpdating turns a
// call back into this node into a no-op, and the guard clears it after an exception so that a
// later call can try again. OnUpdated is called only if DoUpdate has left the node up to date.
void TCNNode::Update() {
  if (FUpdating || Updated()) return;
  TCNFlagGuard Guard(FUpdating);
  UpdateAncestors();
  DoUpdate();
  if (OnUpdated && Updated()) {
    const TCNNotifyEvent Handler = OnUpdated;
    Handler(this);
  }
}

void TCNNode::SaveToFile(const std::string& FileName) {
  std::ofstream F = CreateBlockFile(FileName);
  F << '[' << ClassName() << "]\n";
  WriteDataToFile(F);
  FinishBlockFile(F, FileName);
}

void TCNNode::TrackInfo(const std::string& AMessage) {
  TInfoMessage Message;
  Message.Initialise();
  // Set after Initialise, so that initialising cannot overwrite it.
  Message.Caption = AMessage;
  TrackInfo(Message, nullptr);
}

// ---------------------------------------------------------------------------------------------
// TCNNodes

void TCNNodes::Update() {
  for (int I = 0; I < Count(); ++I) {
    TCNNode* N = GetNode(I);
    if (N != nullptr && !N->Updated()) N->Update();
  }
}

void TCNNodes::Draw(IGraphics& View) {
  for (int I = 0; I < Count(); ++I)
    if (TCNNode* N = GetNode(I)) N->Draw(View);
}

int TCNNodes::IndexOf(const TCNNode* ANode) {
  for (int I = 0; I < Count(); ++I)
    if (GetNode(I) == ANode) return I;
  return -1;
}

// Null entries are passed over and the first match wins, so a later node of the same name is not
// found this way.
int TCNNodes::IndexOf(const std::string& Name) {
  for (int I = 0; I < Count(); ++I) {
    const TCNNode* N = GetNode(I);
    if (N != nullptr && SameText(N->Name(), Name)) return I;
  }
  return -1;
}

TCNNode* TCNNodes::GetNodeByName(const std::string& Name) {
  const int Index = IndexOf(Name);
  return Index >= 0 ? GetNode(Index) : nullptr;
}

void TCNNodes::Add(TCNNodes& ANodes) {
  // The count is taken first: adding a collection to itself doubles it once.
  const int N = ANodes.Count();
  for (int I = 0; I < N; ++I) Add(ANodes.GetNode(I));
}

// Null entries are kept with an empty name, so positions in AStrings match the indices of the
// collection.
void TCNNodes::Enumerate(std::vector<std::pair<std::string, TCNNode*>>& AStrings) {
  AStrings.clear();
  for (int I = 0; I < Count(); ++I) {
    TCNNode* N = GetNode(I);
    AStrings.emplace_back(N != nullptr ? N->Name() : std::string(), N);
  }
}

// Null nodes are left out here, so positions need not match the collection. A node is listed once
// for each class it matches: naming a class and its base lists it twice.
void TCNNodes::Enumerate(std::vector<std::pair<std::string, TCNNode*>>& AStrings,
                         const std::vector<TCNNodeClass>& AClasses) {
  AStrings.clear();
  for (int I = 0; I < Count(); ++I) {
    TCNNode* N = GetNode(I);
    if (N == nullptr) continue;
    for (TCNNodeClass C : AClasses)
      if (C != nullptr && N->InheritsFrom(*C)) AStrings.emplace_back(N->Name(), N);
  }
}

void TCNNodes::Extract(TCNNodes& ANodes, const std::vector<TCNNodeClass>& AClasses) {
  // Taken first so that the loop ends even if ANodes is this same collection. Matches are
  // appended; ANodes is not cleared.
  const int N = Count();
  for (int I = 0; I < N; ++I) {
    TCNNode* Node = GetNode(I);
    if (Node == nullptr) continue;
    for (TCNNodeClass C : AClasses)
      if (C != nullptr && Node->InheritsFrom(*C)) ANodes.Add(Node);
  }
}

// A null class finds nothing, unlike in Collect, where it admits every class.
TCNNode* TCNNodes::ExtractFirst(TCNNodeClass AClass) {
  for (int I = 0; I < Count(); ++I) {
    TCNNode* N = GetNode(I);
    if (N != nullptr && AClass != nullptr && N->InheritsFrom(*AClass)) return N;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// TCNNodeList

std::unique_ptr<TCNNodeList> TCNNodeList::Copy() const {
  // The copy has its own list but points at the same nodes.
  auto Result = std::make_unique<TCNNodeList>();
  Result->FList = FList;
  return Result;
}

TCNNode* TCNNodeList::GetNode(int Index) {
  if (Index < 0 || Index >= Count()) CrossnetIndexError(Index);
  return FList[static_cast<size_t>(Index)];
}

void TCNNodeList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) CrossnetIndexError(Index);
  FList.erase(FList.begin() + Index);
}

// Takes out the first occurrence only, and does not free the node.
void TCNNodeList::Remove(TCNNode* ANode) {
  auto It = std::find(FList.begin(), FList.end(), ANode);
  if (It != FList.end()) FList.erase(It);
}

TCNNode* TCNNodeList::First() { return FList.empty() ? nullptr : FList.front(); }

TCNNode* TCNNodeList::Last() { return FList.empty() ? nullptr : FList.back(); }

// A negative result puts A before B. Nodes that compare equal keep their order, and ACompare must
// be consistent, as the standard sort requires.
void TCNNodeList::Sort(const std::function<int(TCNNode* A, TCNNode* B)>& ACompare) {
  std::stable_sort(FList.begin(), FList.end(), [&](TCNNode* A, TCNNode* B) { return ACompare(A, B) < 0; });
}

// Puts nodes behind those they depend on. If C depends on B and B on A, the list C, B, A is taken
// from the back: A is placed, B goes after A, and C after B. Because it works from the back and
// places free nodes at the front, unrelated nodes keep their order.
void TCNNodeList::SortHierachy() {
  if (Count() < 2) return;
  std::vector<TCNNode*> Work = FList;
  std::vector<TCNNode*> Result;
  Result.reserve(Work.size());
  while (!Work.empty()) {
    TCNNode* N = Work.back();
    Work.pop_back();
    // Directly after the last entry placed that N depends on (or is); at the front when none.
    size_t Position = 0;
    // The place after the last such entry is enough: a node that depends on N also depends on all
    // that N depends on, so if it is already placed it stands farther back.
    for (size_t I = Result.size(); I-- > 0;)
      if (Result[I] != nullptr && N != nullptr && Result[I]->IsDescendant(N)) {
        Position = I + 1;
        break;
      }
    Result.insert(Result.begin() + static_cast<std::ptrdiff_t>(Position), N);
  }
  FList = std::move(Result);
}

// Keeps the order of the nodes that remain.
void TCNNodeList::SetIntersection(TCNNodes& ANodes) {
  std::erase_if(FList, [&](TCNNode* N) { return !ANodes.Contains(N); });
}

// ---------------------------------------------------------------------------------------------
// TCNNodeReferences

TCNNodeReferences::TCNNodeReferences(TCNNode* AOwner) : FOwner(AOwner) {}

TCNNodeReferences::~TCNNodeReferences() {
  try {
    Clear();
  } catch (...) {
    // A change handler of the owner failed; the references are freed all the same.
  }
}

// New references are made from the names, with this collection's owner, so they resolve through
// that owner. Entries without a name are dropped.
void TCNNodeReferences::Assign(TCNNodeReferences& AReferenceNodes) {
  if (&AReferenceNodes == this) return;
  Clear();
  for (const auto& R : AReferenceNodes.FReferences) {
    const std::string Name = R->Name();
    if (!Name.empty()) Add(Name);
  }
}

// Refuses what would close a loop and what the owner already refers to directly. Add does not ask
// this itself, so callers must do so first; a node that Link refuses would otherwise become an
// unlinked entry that just holds its name.
bool TCNNodeReferences::CanAdd(TCNNode* ANode) const {
  if (ANode == nullptr || ANode == FOwner) return false;
  if (FOwner == nullptr) return true;
  return !FOwner->IsDescendant(ANode) && !FOwner->IsDirectAncestor(ANode);
}

void TCNNodeReferences::AddReference(std::unique_ptr<TCNReference> AReference) {
  // The handler captures this collection's address, so the collection must stay in place as long
  // as it holds references.
  AReference->OnMessage = [this](TCNMessage& AMessage) { ReferenceMessage(AMessage); };
  FReferences.push_back(std::move(AReference));
  if (FOwner != nullptr) FOwner->Change();
}

void TCNNodeReferences::Add(TCNNode* ANode) {
  auto Reference = std::make_unique<TCNReference>(FOwner);
  Reference->SetNode(ANode);
  AddReference(std::move(Reference));
}

void TCNNodeReferences::Add(const std::string& Name) {
  auto Reference = std::make_unique<TCNReference>(FOwner);
  Reference->SetName(Name);
  AddReference(std::move(Reference));
}

void TCNNodeReferences::Remove(int Index) {
  if (Index < 0 || Index >= Count()) CrossnetIndexError(Index);
  // Taken out of the list before it lets go, so that handlers run by SetNode see the list without
  // it and the index is not used again afterwards.
  std::unique_ptr<TCNReference> Reference = std::move(FReferences[static_cast<size_t>(Index)]);
  FReferences.erase(FReferences.begin() + Index);
  Reference->SetNode(nullptr);
  Reference.reset();
  if (FOwner != nullptr) FOwner->Change();
}

void TCNNodeReferences::Remove(const std::string& Name) {
  const int Index = IndexOf(Name);
  if (Index >= 0) Remove(Index);
}

void TCNNodeReferences::Remove(TCNNode* ANode) {
  const int Index = IndexOf(ANode);
  if (Index >= 0) Remove(Index);
}

void TCNNodeReferences::Clear() {
  // Moved to a local list first, so handlers that run while the links are undone find the
  // collection empty. If one throws, the local list still frees the rest.
  std::vector<std::unique_ptr<TCNReference>> Old = std::move(FReferences);
  FReferences.clear();
  for (auto& Reference : Old) {
    Reference->SetNode(nullptr);
    Reference.reset();
  }
  // Reported even if the collection was empty.
  if (FOwner != nullptr) FOwner->Change();
}

TCNNode* TCNNodeReferences::First() { return FReferences.empty() ? nullptr : GetNode(0); }

TCNNode* TCNNodeReferences::Last() { return FReferences.empty() ? nullptr : GetNode(Count() - 1); }

// Can link an entry whose name has become resolvable, and so can report a change; loops that use
// it should expect that.
TCNNode* TCNNodeReferences::GetNode(int Index) { return GetReference(Index)->Node(); }

TCNReference* TCNNodeReferences::GetReference(int Index) const {
  if (Index < 0 || Index >= Count()) CrossnetIndexError(Index);
  return FReferences[static_cast<size_t>(Index)].get();
}

void TCNNodeReferences::Update() {
  for (int I = 0; I < Count(); ++I)
    if (TCNNode* N = GetNode(I)) N->Update();
}

void TCNNodeReferences::Draw(IGraphics& View) {
  for (int I = 0; I < Count(); ++I)
    if (TCNNode* N = GetNode(I)) N->Draw(View);
}

// An entry is dropped only after its name has been looked up once more. Going from the end keeps
// the lower indices valid when Remove shortens the list, and the test against Count covers
// handlers that remove further entries.
void TCNNodeReferences::ValidateReferences() {
  for (int I = Count() - 1; I >= 0; --I)
    if (I < Count() && GetNode(I) == nullptr) Remove(I);
}

void TCNNodeReferences::ResolveReferencesPostCopy() { ValidateReferences(); }

void TCNNodeReferences::ResolveReferencesPostPaste() { ValidateReferences(); }

void TCNNodeReferences::ReferenceMessage(TCNMessage& AMessage) {
  if (!AMessage.InheritsFrom(TCNDeleteNodeMessage::ClassInfo) || AMessage.Sender == nullptr) return;
  if (!Contains(AMessage.Sender)) return;
  // Frees the very reference that is delivering the message, which is why
  // TCNReference::HandleMessage checks its flag after the handler returns. One entry goes per
  // message; another reference to the same node receives its own call.
  Remove(AMessage.Sender);
  if (FOwner != nullptr) FOwner->Change();
}

} // namespace hulvane
