#pragma once
// Shared fixtures of the curve network's tests: a node manager that owns its nodes as a node
// store does (names without regard to letter case, every listing a new copy, an information
// log), and nodes that count their updates and invalidations.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "crossnet/network/CrossnetNode.h"
#include "foundation/Geom.h"
#include "foundation/ZtWinTools.h"

namespace hulvane::testing {

// Owns the nodes it is given; destroys them last first, each taken out of the store before it
// goes, as a store deleting a node does.
class CrossnetFakeManager : public ICNManager {
public:
  struct LoggedInfo {
    TInfoMessage Message;
    std::unique_ptr<TObject> Graphic;
  };

  std::vector<std::unique_ptr<TCNNode>> Nodes;
  std::vector<LoggedInfo> Infos;
  std::vector<const TObject*> Cleared;
  int AllNodesCalls = 0;

  CrossnetFakeManager() = default;
  CrossnetFakeManager(const CrossnetFakeManager&) = delete;
  CrossnetFakeManager& operator=(const CrossnetFakeManager&) = delete;
  ~CrossnetFakeManager() {
    while (!Nodes.empty()) DeleteNode(Nodes.back().get());
  }

  // Names the node, makes this its manager and keeps it.
  template <typename T>
  T* Add(std::unique_ptr<T> ANode, const std::string& AName) {
    T* Raw = ANode.get();
    Raw->SetName(AName);
    Raw->SetManager(this);
    Nodes.push_back(std::move(ANode));
    return Raw;
  }
  template <typename T>
  T* Add(const std::string& AName) {
    return Add(std::make_unique<T>(), AName);
  }

  void DeleteNode(TCNNode* ANode) {
    auto It = std::find_if(Nodes.begin(), Nodes.end(), [&](const auto& N) { return N.get() == ANode; });
    if (It == Nodes.end()) return;
    std::unique_ptr<TCNNode> Doomed = std::move(*It);
    Nodes.erase(It);
    Doomed.reset();
  }

  TCNNode* FindNode(const std::string& Name) override {
    for (const auto& N : Nodes)
      if (SameText(N->Name(), Name)) return N.get();
    return nullptr;
  }

  std::unique_ptr<TCNNodes> GetAllNodes() override {
    ++AllNodesCalls;
    auto List = std::make_unique<TCNNodeList>();
    for (const auto& N : Nodes) List->Add(N.get());
    return List;
  }

  void TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) override {
    Infos.push_back({AInfoMessage, std::move(AGraphic)});
  }

  void ClearInfo(const TObject* AObjectReference) override {
    Cleared.push_back(AObjectReference);
    std::erase_if(Infos, [&](const LoggedInfo& I) { return I.Message.FReference == AObjectReference; });
  }
};

// A node that depends on the nodes of its reference list, counts its invalidations and updates,
// and logs its name in Log (when set) on every DoUpdate.
class CrossnetTestNode : public TCNNode {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNTestNode", &TCNNode::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  CrossnetTestNode() : Refs(std::make_unique<TCNNodeReferences>(this)) { UpToDate = true; }
  ~CrossnetTestNode() override { Refs.reset(); }

  void DoUpdate() override {
    ++DoUpdates;
    UpToDate = true;
    if (Log != nullptr) Log->push_back(Name());
  }
  void Invalidate() override {
    ++Invalidations;
    UpToDate = false;
  }
  bool Updated() override { return UpToDate; }

  std::unique_ptr<TCNNodeReferences> Refs;
  bool UpToDate = true;
  int DoUpdates = 0;
  int Invalidations = 0;
  std::vector<std::string>* Log = nullptr;
};

// Stands in for the network's curve where only the class name matters.
class CrossnetCurveLikeNode : public CrossnetTestNode {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCurve", &CrossnetTestNode::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

} // namespace hulvane::testing
