#pragma once
// The node of the curve network's dependency graph and its collections. A node refers to the
// nodes it depends on (its ancestors) through named references that resolve lazily through the
// node's manager. A change is pushed down at once to every dependant, which marks itself out of
// date; an update is pulled up, each node first bringing its out-of-date ancestors up to date.
// Messages (a node's deletion, the point messages of curves) go one level: from a node to the
// references that point at it.
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ObjectBase.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TCNNode;
class TCNNodes;
class TCNMessage;
class TCNReference;

using TCNNotifyEvent = std::function<void(TCNNode* Sender)>;
using TCNMessageEvent = std::function<void(TCNMessage& AMessage)>;
// A node class, for the collections' class filters.
using TCNNodeClass = const TClassDescriptor*;

// A message from a node to the references that point at it; SendMessage fills in the sender.
class TCNMessage : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNMessage", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNNode* Sender = nullptr;
};

// Announces the destruction of its sender: every reference to the sender unlinks itself.
class TCNDeleteNodeMessage : public TCNMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNDeleteNodeMessage", &TCNMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Whoever holds the nodes: it resolves names (without regard to letter case), lists all its
// nodes and collects the nodes' information messages.
class ICNManager : public ITrackInfo {
public:
  // The node of that name, or nullptr.
  virtual TCNNode* FindNode(const std::string& Name) = 0;
  // A new collection of all nodes in the manager's order; the caller owns it.
  virtual std::unique_ptr<TCNNodes> GetAllNodes() = 0;

protected:
  ~ICNManager() = default;
};

// A plain list of references; it never frees them.
class TCNReferences {
public:
  TCNReferences() = default;
  ~TCNReferences() { Clear(); }
  TCNReferences(const TCNReferences&) = delete;
  TCNReferences& operator=(const TCNReferences&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside 0..Count - 1.
  TCNReference* GetReference(int Index) const;
  TCNNode* GetOwner(int Index) const;
  // The reference's Node, resolving it.
  TCNNode* GetNode(int Index) const;
  void Add(TCNReference* AReference) { FList.push_back(AReference); }
  // Takes out the first occurrence; nothing when absent.
  void Remove(const TCNReference* AReference);
  void Clear() { FList.clear(); }
  TCNReference* First() const;
  TCNReference* Last() const;
  // Passes the message to every reference, in order.
  void HandleMessage(TCNMessage& AMessage);

private:
  std::vector<TCNReference*> FList;
};

// A named link from an owner node (the dependant) to a target node. It is linked exactly when it
// stands in its owner's ancestors and in its target's descendants; a link that would make the
// owner depend on itself is refused and the reference stays unresolved.
class TCNReference : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNReference", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TCNReference(TCNNode* AOwner);
  // Unlinks.
  ~TCNReference() override;
  TCNReference(const TCNReference&) = delete;
  TCNReference& operator=(const TCNReference&) = delete;

  // The target; an unresolved reference with a name asks the owner's manager for it and links it.
  // A node found whose link was refused is returned all the same.
  TCNNode* Node();
  // Unlinks the old target, then links the new one (nothing for nullptr, the owner or a node that
  // depends on the owner: the reference then stays unresolved naming that node).
  void SetNode(TCNNode* Value);
  // Follows the target's name while linked.
  std::string Name();
  // An empty name unlinks; a linked reference keeps its target (and its target's name).
  void SetName(const std::string& Value);
  // Copies the other reference's name only; the target is found on the next resolution.
  void Assign(TCNReference& AReference);
  // The target changed (Sender) or the reference was linked or unlinked (nullptr).
  void Change(TCNNode* Sender);
  void HandleMessage(TCNMessage& AMessage);
  bool IsReferenced() const { return FNode != nullptr; }
  void Validate() { Node(); }
  TCNNode* Owner() const { return FOwner; }
  // The target without resolving.
  TCNNode* Target() const { return FNode; }

  TCNNotifyEvent OnChange;
  TCNMessageEvent OnMessage;

private:
  friend class TCNNode;
  void Unlink();
  void Link(TCNNode* Value);
  // Forgets the target without telling anyone: its owner or its target is being destroyed.
  void Detach();

  std::string FName;
  TCNNode* FNode = nullptr;
  TCNNode* const FOwner;
  // Cleared by the destructor: a message handler may free the reference that called it.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// A named node of the dependency graph. Subclasses that hold references free them in their
// destructor's body, while the node is still whole.
class TCNNode : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNNode", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNNode();
  // Sends a TCNDeleteNodeMessage first, so that every reference to this node lets go of it.
  ~TCNNode() override;
  TCNNode(const TCNNode&) = delete;
  TCNNode& operator=(const TCNNode&) = delete;

  // The node's own update work.
  virtual void DoUpdate() {}
  // The node's own reaction to a change: mark derived data out of date.
  virtual void Invalidate() {}
  virtual void HandleMessage(TCNMessage& AMessage);
  // A plain node is always up to date.
  virtual bool Updated() { return true; }
  virtual void ReadDataFromFile(std::istream& F);
  virtual void WriteDataToFile(std::ostream& F);
  virtual void Draw(IGraphics& View);
  // Without a manager the graphic is freed and the caption raised with the node's name; with one
  // the message is given this node as reference and "class name without T: name" as object
  // caption and passed on.
  virtual void TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic);
  // The manager forgets the messages of the object (this node for nullptr).
  virtual void ClearInfo(const TObject* AObjectReference);
  virtual void ResolveReferencesPostCopy() {}
  virtual void ResolveReferencesPostPaste() {}
  // The node's own resolution of its named references, run before its ancestors are updated.
  virtual void ValidateReferences() {}

  const std::string& Name() const { return FName; }
  // Only the name changes: no change, no message; OnRenamed hears of a new name.
  void SetName(const std::string& Value);
  ICNManager* Manager() const { return FManager; }
  void SetManager(ICNManager* Value) { FManager = Value; }
  bool Editing() const { return FEditing; }
  TCNReferences& Ancestors() { return FAncestors; }
  TCNReferences& Descendants() { return FDescendants; }

  // ANode is this node or depends on it, directly or not.
  bool IsDescendant(const TCNNode* ANode) const;
  // ANode is this node or one of the nodes it depends on, directly or not.
  bool IsAncestor(const TCNNode* ANode) const;
  bool IsDirectDescendant(const TCNNode* ANode) const;
  bool IsDirectAncestor(const TCNNode* ANode) const;
  // Fill ANodes, in the manager's order, with the nodes (other than this one, of the class when
  // one is given) that stand in that relation; nothing without a manager.
  void CollectAncestors(TCNNodes& ANodes, TCNNodeClass ANodeClass = nullptr);
  void CollectDescendants(TCNNodes& ANodes, TCNNodeClass ANodeClass = nullptr);
  void CollectDirectAncestors(TCNNodes& ANodes, TCNNodeClass ANodeClass = nullptr);
  void CollectDirectDescendants(TCNNodes& ANodes, TCNNodeClass ANodeClass = nullptr);

  // The manager's node of that name; nullptr without a manager.
  TCNNode* FindNode(const std::string& NodeName);
  // Goes to this node and then to the references that point at it.
  void SendMessage(std::unique_ptr<TCNMessage> AMessage);
  // Bracket a group of edits so that one Change results. Raise "TCNNode.BeginUpdate(name) -
  // Already Editing" and "TCNNode.EndUpdate(name) - Not Updating".
  void BeginEdit();
  void EndEdit();
  // Marks this node and every dependant out of date.
  void Change();
  void UpdateAncestors();
  // Ancestors first, then the node's own DoUpdate.
  void Update();
  // One "[class name]" block in a new text file.
  void SaveToFile(const std::string& FileName);
  // A message with this caption and nothing else.
  void TrackInfo(const std::string& AMessage);

  TCNNotifyEvent OnChanged;
  TCNNotifyEvent OnUpdated;
  // The name became another (every rename of a node passes here): the entity that shows the
  // node under the node's name has its list file it again.
  TCNNotifyEvent OnRenamed;

private:
  friend class TCNReference;
  enum TCollectRelation { crAncestor, crDescendant, crDirectAncestor, crDirectDescendant };
  void Collect(TCNNodes& ANodes, TCNNodeClass ANodeClass, TCollectRelation ARelation);

  TCNReferences FAncestors;
  TCNReferences FDescendants;
  bool FEditing = false;
  bool FUpdating = false;
  bool FChanging = false;
  std::string FName;
  ICNManager* FManager = nullptr;
};

// A collection of nodes.
class TCNNodes : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNNodes", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  virtual int Count() const = 0;
  virtual TCNNode* GetNode(int Index) = 0;
  virtual void Add(TCNNode* ANode) = 0;
  virtual void Clear() = 0;
  // Each node that is not up to date is updated, in order.
  virtual void Update();
  virtual void Draw(IGraphics& View);

  // The first identical entry; -1 when none. A collection asked often may answer from an index.
  virtual int IndexOf(const TCNNode* ANode);
  // The first entry whose node has the name, letter case ignored; entries without a node never
  // match; -1 when none.
  int IndexOf(const std::string& Name);
  TCNNode* GetNodeByName(const std::string& Name);
  // Every node of the other collection, in order.
  void Add(TCNNodes& ANodes);
  bool Contains(const TCNNode* ANode) { return IndexOf(ANode) >= 0; }
  bool Contains(const std::string& Name) { return IndexOf(Name) >= 0; }
  // Each node's name with the node, in order.
  void Enumerate(std::vector<std::pair<std::string, TCNNode*>>& AStrings);
  // Each node once for every class of the array that it belongs to, the classes in order; the
  // strings are cleared first.
  void Enumerate(std::vector<std::pair<std::string, TCNNode*>>& AStrings, const std::vector<TCNNodeClass>& AClasses);
  // As Enumerate, appending to ANodes.
  void Extract(TCNNodes& ANodes, const std::vector<TCNNodeClass>& AClasses);
  TCNNode* ExtractFirst(TCNNodeClass AClass);
};

// A plain list of nodes; it never frees them.
class TCNNodeList : public TCNNodes {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNNodeList", &TCNNodes::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNNodeList() = default;
  TCNNodeList(std::initializer_list<TCNNode*> ANodes) : FList(ANodes) {}

  std::unique_ptr<TCNNodeList> Copy() const;
  int Count() const override { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside 0..Count - 1.
  TCNNode* GetNode(int Index) override;
  using TCNNodes::Add;
  void Add(TCNNode* ANode) override { FList.push_back(ANode); }
  void Clear() override { FList.clear(); }
  virtual void Delete(int Index);
  // The first occurrence; nothing when absent.
  virtual void Remove(TCNNode* ANode);
  TCNNode* First();
  TCNNode* Last();
  // Sorts by the compare function (negative: A before B).
  void Sort(const std::function<int(TCNNode* A, TCNNode* B)>& ACompare);
  // Dependency order, ancestors first; unrelated nodes keep their order.
  void SortHierachy();
  // Keeps, in order, the entries that ANodes also holds.
  void SetIntersection(TCNNodes& ANodes);
  const std::vector<TCNNode*>& Items() const { return FList; }

private:
  std::vector<TCNNode*> FList;
};

// A node's owning list of references to the nodes it depends on. A reference to a node that is
// destroyed leaves the list, and the owner is marked changed.
class TCNNodeReferences : public TCNNodes {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNNodeReferences", &TCNNodes::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TCNNodeReferences(TCNNode* AOwner);
  ~TCNNodeReferences() override;
  TCNNodeReferences(const TCNNodeReferences&) = delete;
  TCNNodeReferences& operator=(const TCNNodeReferences&) = delete;

  // Clears, then adds by name every named reference of the other list.
  void Assign(TCNNodeReferences& AReferenceNodes);
  // False for the owner, a node that depends on it, and a direct ancestor of it.
  bool CanAdd(TCNNode* ANode) const;
  using TCNNodes::Add;
  // A refused link leaves an unresolved reference in the list.
  void Add(TCNNode* ANode) override;
  void Add(const std::string& Name);
  void Remove(int Index);
  void Remove(const std::string& Name);
  void Remove(TCNNode* ANode);
  void Clear() override;
  TCNNode* First();
  TCNNode* Last();
  // References, resolved or not.
  int Count() const override { return static_cast<int>(FReferences.size()); }
  // The resolved target, or nullptr.
  TCNNode* GetNode(int Index) override;
  TCNReference* GetReference(int Index) const;
  void Update() override;
  void Draw(IGraphics& View) override;
  // Drop the references that do not resolve.
  void ResolveReferencesPostCopy();
  void ResolveReferencesPostPaste();
  void ValidateReferences();
  // Every reference's message handler: a deleted target leaves the list.
  virtual void ReferenceMessage(TCNMessage& AMessage);

private:
  void AddReference(std::unique_ptr<TCNReference> AReference);
  TCNNode* const FOwner;
  std::vector<std::unique_ptr<TCNReference>> FReferences;
};

} // namespace hulvane
