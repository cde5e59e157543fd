#pragma once
// The "Modelling Errors" tool window: the information messages of the active document in a tree,
// one branch per entity with its messages below. Clicking a message selects the entity it is
// about; "Zoom to Error" (or a double click) zooms the document's view to a message's place, and
// the selected message's marker is drawn in the views.
#include <QDockWidget>

#include <functional>
#include <memory>

class QAction;
class QIcon;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace hulvane {

class IGraphics;
class TGeoMessage;
class TGeometryClient;
class TGeometryList;
class TGeometryServer;
class TObjectInfo;
class TObjectInfoItem;

class TErrorsForm : public QDockWidget {
public:
  // AServer gives the active document and its messages (nullptr: there is none).
  explicit TErrorsForm(TGeometryServer* AServer, QWidget* AParent = nullptr);
  ~TErrorsForm() override;

  void UpdateInfo() { RefreshTree(); }
  // Rebuilds the tree from the active document's messages; nothing while an entity is dragged.
  void RefreshTree();
  void GeometryMessage(TGeoMessage& AMessage);
  // The selected message's marker, in red and wide.
  void DrawSelected(IGraphics& View);
  // The view of the active document zooms to the selected message's extents, when it has some.
  void ZoomToError();

  QTreeWidget* TreeView1() const { return FTree; }
  QMenu* PopupMenu1() const { return FMenu; }
  QAction* ZoomAction() const { return FZoomAction; }
  bool Updating() const { return FUpdating; }
  // The message of the selected node, nullptr for an entity node or none.
  const TObjectInfoItem* SelectedItem() const;

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  TGeometryList* ActiveList() const;
  void TreeView1Change();
  void PopupMenu1Popup();

  bool FUpdating = false;
  std::unique_ptr<TGeometryClient> FGeometryClient;
  QTreeWidget* FTree = nullptr;
  QMenu* FMenu = nullptr;
  QAction* FZoomAction = nullptr;
};

// The window, made on first use (and again after it was closed).
TErrorsForm* GetErrorsForm();
// The window while it exists, else nullptr.
TErrorsForm* ErrorsFormInstance();
// Where the window finds the geometry server (the main window installs it).
void SetErrorsFormServer(std::function<TGeometryServer*()> AServer);
// The glyphs of the entity classes' icon indices (the shell installs its glyph list).
void SetErrorsFormGlyphs(std::function<QIcon(int)> AGlyphs);

} // namespace hulvane
