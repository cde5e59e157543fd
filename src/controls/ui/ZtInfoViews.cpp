/*
 * Lets a collector fill a Qt tree and a Qt list by position, without handling Qt items. Text and
 * data pointer enter a tree item together through SetInfoItem, and InfoTreeItemData reads the
 * pointer back from the same role. Node and child positions must exist when read or set, because
 * the item found is dereferenced at once.
 */
#include "controls/ui/ZtInfoViews.h"

#include <QListWidget>
#include <QString>
#include <QTreeWidget>
#include <QVariant>

namespace hulvane {

namespace {

void SetInfoItem(QTreeWidgetItem& AItem, const std::string& Text, const void* Data) {
  AItem.setText(0, QString::fromStdString(Text));
  AItem.setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(Data)));
}

} // namespace

const void* InfoTreeItemData(const QTreeWidgetItem& AItem) {
  return reinterpret_cast<const void*>(AItem.data(0, Qt::UserRole).value<quintptr>());
}

void TQtInfoTreeView::BeginUpdate() {
  // Updates nest: after two BeginUpdate calls the tree paints again only at the second EndUpdate.
  if (FUpdating++ == 0) FTree.setUpdatesEnabled(false);
}

void TQtInfoTreeView::EndUpdate() {
  // An EndUpdate with no open BeginUpdate leaves the counter at 0.
  if (FUpdating > 0 && --FUpdating == 0) FTree.setUpdatesEnabled(true);
}

void TQtInfoTreeView::FullExpand() { FTree.expandAll(); }
int TQtInfoTreeView::Count() const { return FTree.topLevelItemCount(); }
const void* TQtInfoTreeView::Data(int Node) const { return InfoTreeItemData(*FTree.topLevelItem(Node)); }

void TQtInfoTreeView::SetNode(int Node, const std::string& Text, const void* Data) {
  SetInfoItem(*FTree.topLevelItem(Node), Text, Data);
}

int TQtInfoTreeView::Add(const std::string& Text, const void* Data) {
  // Giving the tree as parent appends the item at top level and makes the tree its owner.
  auto* Item = new QTreeWidgetItem(&FTree);
  SetInfoItem(*Item, Text, Data);
  return FTree.indexOfTopLevelItem(Item);
}

// Taking the item passes ownership to this call, so the delete frees it with its children, and
// later nodes move down by one.
void TQtInfoTreeView::Delete(int Node) { delete FTree.takeTopLevelItem(Node); }
int TQtInfoTreeView::ChildCount(int Node) const { return FTree.topLevelItem(Node)->childCount(); }
void TQtInfoTreeView::AddChild(int Node) { new QTreeWidgetItem(FTree.topLevelItem(Node)); }
void TQtInfoTreeView::DeleteChild(int Node, int Child) { delete FTree.topLevelItem(Node)->takeChild(Child); }

void TQtInfoTreeView::SetChild(int Node, int Child, const std::string& Text, const void* Data) {
  SetInfoItem(*FTree.topLevelItem(Node)->child(Child), Text, Data);
}

void TQtInfoListBox::BeginUpdate() {
  if (FUpdating++ == 0) FList.setUpdatesEnabled(false);
}

void TQtInfoListBox::EndUpdate() {
  if (FUpdating > 0 && --FUpdating == 0) FList.setUpdatesEnabled(true);
}

void TQtInfoListBox::Clear() { FList.clear(); }
void TQtInfoListBox::Add(const std::string& Line) { FList.addItem(QString::fromStdString(Line)); }

} // namespace hulvane
