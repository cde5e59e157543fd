#pragma once
// The "Entities" tool window: the active document's entities as a flat list (name and kind) or as
// a tree of entity classes, kept in step with the document's selection. From it the user selects,
// renames, reorders, deletes, shows and hides entities. A tool window of the docking framework:
// it floats, or docks into the main window's sites.
#include <QDockWidget>

#include <map>
#include <memory>
#include <string>

#include "model/document/GeometryServer.h"
#include "app/SelectionModels.h"

class QMenu;
class QStackedWidget;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace hulvane {

class TSelectionListModel;

enum TSelectionView { svListView, svTreeView };

// A small glyph of the shared glyph numbers the windows use (visibility, checks, classes).
QIcon SelectionGlyph(int AIndex);

class TSelectionForm : public QDockWidget {
public:
  // The presentation is read from (and at destruction written to) the settings store
  // ASettingsFile, group "SelectionForm", key "Mode"; an empty name takes the settings file.
  TSelectionForm(TGeometryServer* AServer, const std::string& ASettingsFile = {}, QWidget* AParent = nullptr);
  ~TSelectionForm() override;

  void UpdateInfo();
  TSelectionView SelectionView() const { return FSelectionView; }
  void SetSelectionView(TSelectionView Value);
  TListViewOperation State() const { return FGesture.State; }

  QTableView* ListView() const { return FListView; }
  QTreeWidget* TreeView() const { return FTreeView; }
  QToolButton* Button(const std::string& AName) const;
  const TGeoList& GeoList() const { return FGeoList; }
  const TGeoTree& GeoTree() const { return FGeoTree; }
  // The popup as it would show now (the object menu first when the document has one).
  // The entity of the row under APoint (the view's viewport coordinates) becomes the selection.
  void SelectEntityAt(QWidget* AView, const QPoint& APoint);
  QMenu* PreparePopup();

  // Visibility button: a visibility and whether children follow.
  void VisibilityCommand(TGeometryVisibility AVisibility, bool WithChildren);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  TGeometryList* Document() const { return FGeometryClient->Objects(); }
  void HandleMessage(TGeoMessage& AMessage);
  void RebuildRows();
  void RepaintSelection();
  void RebuildTree();
  void RefreshTreeSelection();
  void PopulateNode(QTreeWidgetItem* ANode, TGeometry* AGeometry, int ALevel);
  void TreeCurrentChanged();
  void TreeDoubleClicked(QTreeWidgetItem* AItem);
  void TreeItemEdited(QTreeWidgetItem* AItem);
  void ListDoubleClicked(int ARow);
  void DeleteSelection();
  bool EditorHasFocus() const;
  void RemoveObjectMenu();
  void SaveView() const;

  std::unique_ptr<TGeometryClient> FGeometryClient;
  std::string FSettingsFile;
  TGeoList FGeoList;
  TGeoTree FGeoTree;
  TListSelectionGesture FGesture;
  bool FUpdating = false;
  TSelectionView FSelectionView = svListView;
  TSelectionListModel* FListModel = nullptr;
  QTableView* FListView = nullptr;
  QTreeWidget* FTreeView = nullptr;
  QStackedWidget* FPages = nullptr;
  QMenu* FPopup = nullptr;
  std::map<std::string, QToolButton*> FButtons;
};

// The single window, made on first call with the server given then; the accessor forgets it when
// it closes. RegisterSelectionForm makes the window known by the name "SelectionForm".
TSelectionForm* GetSelectionForm(TGeometryServer* AServer = nullptr);
void RegisterSelectionForm(TGeometryServer* AServer);

} // namespace hulvane
