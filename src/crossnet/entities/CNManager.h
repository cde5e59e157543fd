#pragma once
// The stand-alone store of network nodes, for work on a network outside any document (working
// copies of a hull's nodes, importers building a network). It owns its nodes and is their
// manager, so the nodes resolve their references among themselves by name. It copies from
// another store or from a set of nodes, gives the nodes' box, draws them, and keeps them in a
// text file of blocks each headed by the node's class name in square brackets.
//
// The store knows its node kinds through a table (class, factory, copy, box) in the order in
// which they are tested; libraries above this one add theirs at start-up. Nodes of other classes
// can be added and are drawn and saved, but loading, copying and the box skip them.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetNode.h"
#include "foundation/InterfacedObject.h"

namespace hulvane {

class TTrackInfo;

enum TCNManagerAssignUpdate : uint8_t { auUpdateAll, auUpdateCurvesOnly, auNoUpdate };

// One node kind the store can load, copy and measure.
struct TCNManagerNodeKind {
  const TClassDescriptor* NodeClass = nullptr;
  std::function<std::unique_ptr<TCNNode>()> Create;
  // Copies ASource (of this kind) into ADestination (a fresh node of this kind).
  std::function<void(TCNNode& ADestination, TCNNode& ASource)> Assign;
  // The node's box.
  std::function<TMaxMin(TCNNode& ANode)> Size;
};

class TCNManager : public TDummyInterfacedObject, public ICNManager {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNManager", &TDummyInterfacedObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNManager();
  // Clears the messages and frees every node.
  ~TCNManager() override;
  TCNManager(const TCNManager&) = delete;
  TCNManager& operator=(const TCNManager&) = delete;

  // The known kinds in test order: curve, surface, lofting, surface loft fit, surface group,
  // surface combination, then those added (the monohull generator).
  static const std::vector<TCNManagerNodeKind>& NodeKinds();
  // Appends a kind; a class already known is replaced in its place.
  static void RegisterNodeKind(TCNManagerNodeKind AKind);
  // The kind whose class name is exactly AClassName, nullptr when none.
  static const TCNManagerNodeKind* FindNodeKind(const std::string& AClassName);
  // The kind of the node's exact class, nullptr when none.
  static const TCNManagerNodeKind* NodeKindOf(const TCNNode& ANode);

  // The stored nodes; the store keeps ownership.
  TCNNodeList& Nodes() { return FNodes; }
  // The union of the known nodes' boxes; the cleared box for an empty store.
  TMaxMin Size();
  // Takes the node over; its manager is left as it is.
  void Add(std::unique_ptr<TCNNode> ANode);
  // Frees the node at Index (raises "List index out of bounds (Index)" outside the list).
  void Delete(int Index);
  // Frees the node when the store holds it.
  void Delete(TCNNode* ANode);
  // Frees every node (the messages stay).
  void Clear();
  // Replaces the content by copies of the other store's nodes: curves always, the other known
  // kinds unless ACurvesOnly.
  void Assign(TCNManager& AManager, TCNManagerAssignUpdate AUpdateOption, bool ACurvesOnly);
  // Appends copies of the nodes and of everything they depend on, in dependency order.
  void Assign(TCNNodes& ANodes, TCNManagerAssignUpdate AUpdateOption);
  // Replaces the content by the known nodes of the file; other lines are skipped. Line ends may
  // be LF or CR LF.
  void LoadFromFile(const std::string& FileName);
  void LoadFromStream(std::istream& F);
  // Every node as "[class name]", its block and an empty line.
  void SaveToFile(const std::string& FileName);
  void SaveToStream(std::ostream& F);
  void Draw(IGraphics& View);
  // Dependency order, every node after the nodes it depends on. References still unresolved
  // (as after loading) are resolved first, so that the order does not depend on the file's.
  void SortHierachy();
  void Update() { FNodes.Update(); }

  // ICNManager
  // The first node whose name equals Name, letter case ignored; nullptr when none.
  TCNNode* FindNode(const std::string& Name) override;
  std::unique_ptr<TCNNodes> GetAllNodes() override;
  void TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) override;
  void ClearInfo(const TObject* AObjectReference) override;
  TTrackInfo& Info() { return *FInfo; }

private:
  // A copy of ASource through its kind, managed by and appended to this store.
  void AddCopy(const TCNManagerNodeKind& AKind, TCNNode& ASource);
  void ApplyUpdate(TCNManagerAssignUpdate AUpdateOption);

  TCNNodeList FNodes;
  std::unique_ptr<TTrackInfo> FInfo;
};

} // namespace hulvane
