/*
 * Brings a tree view and a list box in line with collected messages, bracketing the changes in
 * BeginUpdate and EndUpdate. The tree is reconciled by data reference, so nodes that still have an
 * entry are refilled in place, while the list box is simply emptied and refilled.
 */
#include "controls/InfoViews.h"

#include <algorithm>

namespace hulvane {

void PopulateTreeNode(IInfoTreeView& ATreeView, int ANode, const TInfoTreeEntry& AEntry) {
  ATreeView.SetNode(ANode, AEntry.Caption, AEntry.Data);
  const int Wanted = static_cast<int>(AEntry.Items.size());
  while (ATreeView.ChildCount(ANode) < Wanted) ATreeView.AddChild(ANode);
  while (ATreeView.ChildCount(ANode) > Wanted) ATreeView.DeleteChild(ANode, ATreeView.ChildCount(ANode) - 1);
  for (int I = 0; I < Wanted; ++I) ATreeView.SetChild(ANode, I, AEntry.Items[I].Caption, AEntry.Items[I].Data);
}

void PopulateTreeView(IInfoTreeView& ATreeView, const std::vector<TInfoTreeEntry>& AEntries) {
  ATreeView.BeginUpdate();
  std::vector<bool> Shown(AEntries.size(), false);
  // Deleting a node shifts the indexes after it, so walking backwards keeps the indexes still to
  // be visited valid.
  for (int Node = ATreeView.Count() - 1; Node >= 0; --Node) {
    const void* Data = ATreeView.Data(Node);
    // A node with null data matches no entry, not even one whose data is also null, and is
    // deleted.
    const auto It = std::find_if(AEntries.begin(), AEntries.end(),
                                 [&](const TInfoTreeEntry& E) { return Data != nullptr && E.Data == Data; });
    if (It == AEntries.end()) {
      ATreeView.Delete(Node);
    } else {
      Shown[It - AEntries.begin()] = true;
      PopulateTreeNode(ATreeView, Node, *It);
    }
  }
  for (size_t I = 0; I < AEntries.size(); ++I)
    if (!Shown[I]) PopulateTreeNode(ATreeView, ATreeView.Add(AEntries[I].Caption, AEntries[I].Data), AEntries[I]);
  ATreeView.FullExpand();
  ATreeView.EndUpdate();
}

void PopulateListBox(IInfoListBox& AListBox, const std::vector<std::string>& ALines) {
  AListBox.BeginUpdate();
  AListBox.Clear();
  for (const auto& Line : ALines) AListBox.Add(Line);
  AListBox.EndUpdate();
}

} // namespace hulvane
