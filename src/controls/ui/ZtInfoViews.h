#pragma once
// The tree widget and list widget behind the information views: a collector fills them through
// the display-free interfaces of controls/InfoViews.h. Node data is kept in the item's user role.
#include "controls/InfoViews.h"

class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace hulvane {

class TQtInfoTreeView : public IInfoTreeView {
public:
  explicit TQtInfoTreeView(QTreeWidget& ATree) : FTree(ATree) {}
  void BeginUpdate() override;
  void EndUpdate() override;
  void FullExpand() override;
  int Count() const override;
  const void* Data(int Node) const override;
  void SetNode(int Node, const std::string& Text, const void* Data) override;
  int Add(const std::string& Text, const void* Data) override;
  void Delete(int Node) override;
  int ChildCount(int Node) const override;
  void AddChild(int Node) override;
  void DeleteChild(int Node, int Child) override;
  void SetChild(int Node, int Child, const std::string& Text, const void* Data) override;

private:
  QTreeWidget& FTree;
  int FUpdating = 0;
};

class TQtInfoListBox : public IInfoListBox {
public:
  explicit TQtInfoListBox(QListWidget& AList) : FList(AList) {}
  void BeginUpdate() override;
  void EndUpdate() override;
  void Clear() override;
  void Add(const std::string& Line) override;

private:
  QListWidget& FList;
  int FUpdating = 0;
};

// The data reference a node of an information tree carries (nullptr for none).
const void* InfoTreeItemData(const QTreeWidgetItem& AItem);

} // namespace hulvane
