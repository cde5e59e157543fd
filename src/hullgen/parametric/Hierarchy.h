#pragma once
// The dependency graph of the constraint-driven curves, surfaces and hulls: nodes that update
// lazily (ancestors first) and invalidate everything depending on them, references from a node
// to the nodes it depends on (by node, or by a name still to be resolved through the node
// manager), the messages a node sends to itself and to the references held by its dependants,
// and the plain node list.
//
// Lists here never own what they hold. Every listed object (node or reference) knows the lists it
// sits in and leaves them when it is destroyed; a destroyed node first tells the references that
// point at it, then lets go of the references it holds. So no list, and no reference, is ever left
// with the address of a freed object, and iterations that run user handlers find their items
// again by serial number rather than by address.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ObjectBase.h"

namespace hulvane {

class IGraphics;
class TNode;
class TNodeMessage;
class TNodeReference;
class TNodes;
class TTrackingList;

enum TNodeState : uint8_t { nsInvalidated, nsUpdating, nsUpdated };

// Raises the lists' EListError "List index out of bounds (Index)".
[[noreturn]] void NodeListIndexError(int Index);

using TNodeNotifyEvent = std::function<void(TNode* Sender)>;
using TNodeMessageEvent = std::function<void(TNodeMessage& Message)>;

// Tells whether an object still lives after a call that may have freed it.
class TLifeGuard {
public:
  explicit TLifeGuard(std::weak_ptr<const int> ALife) : FLife(std::move(ALife)) {}
  bool Alive() const { return !FLife.expired(); }

private:
  std::weak_ptr<const int> FLife;
};

// Something a non-owning list may hold. It carries a serial number never given twice in a run,
// and takes itself out of every list it is in when it is destroyed.
class TListedObject {
public:
  TListedObject(const TListedObject&) = delete;
  TListedObject& operator=(const TListedObject&) = delete;

  uint64_t Serial() const { return FSerial; }
  TLifeGuard Guard() const { return TLifeGuard(FLife); }

protected:
  TListedObject();
  ~TListedObject();

private:
  friend class TTrackingList;
  uint64_t FSerial;
  std::shared_ptr<const int> FLife;
  std::vector<TTrackingList*> FInLists; // one entry per occurrence
};

// The common part of the non-owning lists: the items, kept in step with the items' own record of
// the lists they are in.
class TTrackingList {
public:
  TTrackingList(const TTrackingList&) = delete;
  TTrackingList& operator=(const TTrackingList&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }

protected:
  TTrackingList() = default;
  ~TTrackingList();

  // Raises "List index out of bounds (Index)".
  TListedObject* ItemAt(int Index) const;
  void AddItem(TListedObject* AItem);
  void InsertItem(int Index, TListedObject* AItem);
  // The first occurrence; false when absent.
  bool RemoveItem(TListedObject* AItem);
  void ClearItems();
  // Takes every item out without telling anyone (the caller frees them).
  std::vector<TListedObject*> TakeItems();
  int IndexOfItem(const TListedObject* AItem) const;
  // Calls Fn for each item present when the walk starts (from the first or from the last), skipping
  // the ones that have left the list or been freed by an earlier call.
  void ForEachPresent(bool FromLast, const std::function<void(TListedObject*)>& Fn);
  std::vector<TListedObject*>& Items() { return FItems; }

private:
  friend class TListedObject;
  void Forget(TListedObject* AItem);
  std::vector<TListedObject*> FItems;
};

class TNodeMessage : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TNodeMessage", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TNode* Sender = nullptr; // set by TNode::DispatchMessage
};

// Its class alone says that the sender is being destroyed.
class TDeleteNodeMessage : public TNodeMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TDeleteNodeMessage", &TNodeMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// How nodes find one another by name. The implementing object outlives the nodes it manages.
class INodeManager {
public:
  virtual ~INodeManager() = default;
  virtual TNode* FindNode(const std::string& Name) = 0;
  // A new list of every managed node in the manager's order (the caller frees the list, not the
  // nodes); nullptr when the manager has no document.
  virtual std::unique_ptr<TNodes> AllNodes() = 0;
};

// A non-owning list of references (a node's ancestors or descendants, or any holder's list).
class TNodeReferences : public TTrackingList {
public:
  TNodeReferences() = default;
  ~TNodeReferences() = default;

  TNodeReference* GetReference(int Index) const;
  TNode* GetOwner(int Index) const;
  // The reference's node through its reader (which may resolve a name).
  TNode* GetNode(int Index) const;
  void Add(TNodeReference* AReference); // duplicates allowed
  void Remove(TNodeReference* AReference); // the first occurrence
  bool ContainsReference(const TNodeReference* AReference) const;
  void Clear() { ClearItems(); }
  bool Contains(const TNode* ANode) const { return IndexOf(ANode) >= 0; }
  int IndexOf(const TNode* ANode) const; // -1 when none
  // Stable: references that compare equal keep their order.
  void Sort(const std::function<bool(TNodeReference*, TNodeReference*)>& Less);
  // A delete message first reaches the OnMessage of the first reference to the sender, then every
  // reference (from the last to the first) handles it.
  void HandleMessage(TNodeMessage& AMessage);
  // Each reference present at the start, skipping those freed on the way.
  void ForEach(bool FromLast, const std::function<void(TNodeReference*)>& Fn);
};

// A node of the graph. Concrete nodes override UpdateNode; they override HandleMessage to react
// to messages of the nodes they reference, Draw when drawn and the file operations when stored.
class TNode : public TObject, public TListedObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TNode", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TNode();
  // Sends a TDeleteNodeMessage, so that every reference to this node lets go of it; references
  // that still point here afterwards (set by Assign, or whose handler failed) are cleared, and the
  // references this node holds are detached from it. Derived nodes free their own references
  // before this runs.
  ~TNode() override;

  TNodeState State() const { return FState; }
  TNodeReferences& Ancestors() const { return *FAncestors; }
  TNodeReferences& Descendants() const { return *FDescendants; }
  INodeManager* Manager() const { return FManager; }
  virtual void SetManager(INodeManager* Value) { FManager = Value; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }

  const TNodeNotifyEvent& OnInvalidate() const { return FOnInvalidate; }
  void SetOnInvalidate(TNodeNotifyEvent Value) { FOnInvalidate = std::move(Value); }
  const TNodeNotifyEvent& OnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(TNodeNotifyEvent Value) { FOnUpdate = std::move(Value); }
  const TNodeMessageEvent& OnMessage() const { return FOnMessage; }
  void SetOnMessage(TNodeMessageEvent Value) { FOnMessage = std::move(Value); }

  // Ancestors first, then UpdateNode; nothing unless the node is invalid. A failure returns the
  // node to nsInvalidated before it propagates, so that the next Update tries again.
  void Update();
  // Without force only an updated node is invalidated (and the cascade stops at invalid ones).
  void Invalidate(bool ForceInvalidate);
  bool Updated() const { return FState == nsUpdated; }

  // To this node's HandleMessage, then to the references of its descendants.
  void DispatchMessage(std::unique_ptr<TNodeMessage> AMessage);
  // ANode is this node or depends on it.
  bool IsDescendant(const TNode* ANode) const;
  // ANode is this node or this node depends on it.
  bool IsAncestor(const TNode* ANode) const;
  bool IsDirectDescendant(const TNode* ANode) const;
  bool IsDirectAncestor(const TNode* ANode) const;
  bool HasManager() const { return FManager != nullptr; }
  TNode* FindNode(const std::string& AName) const;

  virtual void HandleMessage(TNodeMessage& AMessage) { DoMessage(AMessage); }
  virtual void Draw(IGraphics& View);
  virtual void ReadDataFromFile(std::istream& F);
  virtual void WriteDataToFile(std::ostream& F) const;

protected:
  virtual void UpdateNode() = 0;
  // Sends the delete message now, while the derived node is still whole (its handlers then see
  // what it is); the base destructor sends none after that.
  void AnnounceDeletion();
  virtual void DoUpdated();
  virtual void DoInvalidated();
  virtual void DoMessage(TNodeMessage& AMessage);

private:
  friend class TNodeReference;
  TNodeState FState = nsInvalidated;
  bool FDeletionAnnounced = false;
  std::unique_ptr<TNodeReferences> FAncestors;
  std::unique_ptr<TNodeReferences> FDescendants;
  INodeManager* FManager = nullptr;
  TNodeNotifyEvent FOnInvalidate;
  TNodeNotifyEvent FOnUpdate;
  TNodeMessageEvent FOnMessage;
  std::string FName;
  std::vector<TNodeReference*> FHeld;      // references created with this node as their owner
  std::vector<TNodeReference*> FPointedBy; // references whose node is this one, linked or assigned
};

// A reference from its owner node to a node the owner depends on. Its creator owns and frees it.
// Linked: the node is set and the reference sits in the owner's Ancestors and the node's
// Descendants; a link that would close a cycle is refused.
class TNodeReference : public TObject, public TListedObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TNodeReference", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TNodeReference(TNode* AOwner);
  ~TNodeReference() override;

  // The node's own name when one is set.
  std::string Name();
  // An empty name unlinks; another name links the node of that name when the manager knows one.
  void SetName(const std::string& Value);
  // When unset, resolves the name through the owner's manager and links what it finds (also
  // answering a node whose link was refused).
  TNode* Node();
  void SetNode(TNode* Value);
  // The node field as it is, without resolving anything.
  TNode* NodeField() const { return FNode; }
  // The owner node; nullptr once the owner was destroyed before this reference.
  TNode* Owner() const { return FOwner; }
  // Whether the reference sits in its owner's Ancestors.
  bool Linked() const;

  const TNodeNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNodeNotifyEvent Value) { FOnChange = std::move(Value); }
  const TNodeMessageEvent& OnMessage() const { return FOnMessage; }
  void SetOnMessage(TNodeMessageEvent Value) { FOnMessage = std::move(Value); }

  // Copies the other's node and name without linking.
  void Assign(TNodeReference& AReference);
  // OnChange, then invalidates the owner.
  void Change(TNode* Sender);
  void HandleMessage(TNodeMessage& AMessage);
  bool IsReferenced() { return Node() != nullptr; }

private:
  friend class TNode;
  void Link(TNode* ANode);
  void Unlink();
  void SetNodeField(TNode* ANode);
  // Out of both lists, without events; true when it was linked.
  bool LeaveLists();
  TNode* FOwner;
  TNode* FNode = nullptr;
  std::string FName;
  TNodeNotifyEvent FOnChange;
  TNodeMessageEvent FOnMessage;
};

// A non-owning list of nodes; a node appears once.
class TNodes : public TTrackingList {
public:
  TNodes() = default;
  // Empties the list. A derived list that frees its nodes calls its own Clear in its destructor.
  virtual ~TNodes() = default;

  TNode* GetNode(int Index) const;
  TNode* GetNodeByName(const std::string& AName) const; // nullptr when absent
  const std::string& GetName(int Index) const;
  void Add(TNode* ANode);
  void Insert(int AIndex, TNode* ANode);
  void Remove(TNode* ANode);
  virtual void Clear() { ClearItems(); }
  TNode* First() const { return GetNode(0); }
  TNode* Last() const { return GetNode(Count() - 1); }
  int IndexOf(const std::string& AName) const; // case ignored; -1 when absent
  int IndexOf(const TNode* ANode) const;
  bool Contains(const std::string& AName) const { return IndexOf(AName) >= 0; }
  bool Contains(const TNode* ANode) const { return IndexOf(ANode) >= 0; }
  // Stable: nodes that compare equal keep their order.
  void Sort(const std::function<bool(TNode*, TNode*)>& Less);
  void Invalidate(bool ForceInvalidate);
  void Update();
  bool Updated() const; // true for an empty list
  // Each node, from the last to the first.
  void HandleMessage(TNodeMessage& AMessage);
  void Draw(IGraphics& View);
  // Each node present at the start, skipping those freed on the way.
  void ForEach(bool FromLast, const std::function<void(TNode*)>& Fn);
};

} // namespace hulvane
