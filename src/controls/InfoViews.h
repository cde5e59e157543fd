#pragma once
// How collected information messages fill a tree view (one node per object, one child per
// message) and a list box, written against small interfaces that the widgets implement, so that
// the collector needs no widget and the filling rules are tested without a display.
#include <string>
#include <vector>

namespace hulvane {

// A tree view of two levels. Each node has a text and an opaque data reference.
class IInfoTreeView {
public:
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual void FullExpand() = 0;
  virtual int Count() const = 0; // top-level nodes
  virtual const void* Data(int Node) const = 0;
  virtual void SetNode(int Node, const std::string& Text, const void* Data) = 0;
  // Appends a top-level node and answers its index.
  virtual int Add(const std::string& Text, const void* Data) = 0;
  virtual void Delete(int Node) = 0;
  virtual int ChildCount(int Node) const = 0;
  virtual void AddChild(int Node) = 0; // appended, empty
  virtual void DeleteChild(int Node, int Child) = 0;
  virtual void SetChild(int Node, int Child, const std::string& Text, const void* Data) = 0;

protected:
  ~IInfoTreeView() = default;
};

// The string list of a list box.
class IInfoListBox {
public:
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual void Clear() = 0;
  virtual void Add(const std::string& Line) = 0;

protected:
  ~IInfoListBox() = default;
};

// What a collector shows of one object: its caption and its messages, each with the data
// reference its node carries.
struct TInfoTreeItem {
  std::string Caption;
  const void* Data = nullptr;
};
struct TInfoTreeEntry {
  std::string Caption;
  const void* Data = nullptr;
  std::vector<TInfoTreeItem> Items;
};

// Refreshes the nodes whose data is still an entry (from the last node to the first), deletes
// the others, then appends a node for each entry that had none, in entry order; children are
// added or removed at the end to match the messages. Ends with the whole tree expanded.
void PopulateTreeView(IInfoTreeView& ATreeView, const std::vector<TInfoTreeEntry>& AEntries);
// Fills one node from an entry.
void PopulateTreeNode(IInfoTreeView& ATreeView, int ANode, const TInfoTreeEntry& AEntry);
// Replaces the list box's lines.
void PopulateListBox(IInfoListBox& AListBox, const std::vector<std::string>& ALines);

} // namespace hulvane
