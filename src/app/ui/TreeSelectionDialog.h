#pragma once
// A small modal dialog in which the user ticks entities of a document: the caller presets each
// item's check, runs Execute and applies the checks when it returns true.
#include <QDialog>

#include <memory>
#include <string>

#include "app/GeoSelectionTree.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace hulvane {

// Fills a tree control from the selection tree and toggles the checks it shows.
class TGeoSelectionTreeView {
public:
  TGeoSelectionTreeView(TGeoSelectionTree& ATree, QTreeWidget* AView);
  void Enumerate();
  // The item a node carries; nullptr for a group node.
  TGeoSelectionItem* ItemOf(const QTreeWidgetItem* ANode) const;
  // Whether a point of the viewport lies on the icon of its node.
  bool OnIcon(const QPoint& AViewportPos) const;
  // Inverts the check of the node's item (when it has one) and shows the glyph.
  void ShowCheck(QTreeWidgetItem* ANode);

private:
  TGeoSelectionTree& FTree;
  QTreeWidget* FView;
};

class TTreeSelectionForm : public QDialog {
public:
  TTreeSelectionForm(TGeoSelectionTree& ATree, QWidget* AParent = nullptr);
  QTreeWidget* TreeView1() const { return FTreeView; }
  QPushButton* OkButton() const { return FOk; }
  QPushButton* CancelButton() const { return FCancel; }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  TGeoSelectionTree& FTree;
  QTreeWidget* FTreeView;
  QPushButton* FOk;
  QPushButton* FCancel;
  std::unique_ptr<TGeoSelectionTreeView> FFiller;
};

class TTreeSelectionDialog {
public:
  TTreeSelectionDialog(TGeometryList* AGeometryList, TGeometryClassSetArray ValidClasses,
                       TGeometryEnumerationFilter AFilter);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { FCaption = Value; }
  TGeoSelectionItemList& Items() { return FSelectionList->Items(); }
  const TGeoSelectionItems& Selected() { return FSelectionList->Selected(); }
  // Shows the form modally; true exactly when it closed with "Ok". The checks stay in the items
  // whatever the result. AShown (tests) sees the form before it runs.
  bool Execute(const std::function<void(TTreeSelectionForm&)>& AShown = {});

private:
  std::string FCaption = "Selection";
  std::unique_ptr<TGeoSelectionTree> FSelectionList;
};

} // namespace hulvane
