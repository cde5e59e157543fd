#pragma once
// The compartment windows: the modal "Permeability Plot" of the active document, and the tool
// windows "Hierarchy" (the arrangement as a tree), "Permeabilities" (own and actual permeability of
// every polyline list, the own value editable), "Openings" and "Groups". The tool windows follow
// the active document through the shell's geometry server, exist once each and are freed when
// closed. Tree nodes carry their entity's serial id.
#include <QDialog>
#include <QDockWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "spaces/CompartmentWindows.h"

class QAction;
class QIcon;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTableWidget;
class QToolBar;
class QToolButton;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace hulvane {

class TArrangement;
class TGeoMessage;
class TGeometryClient;
class TGeometryInterface;
class TGeometryList;
class TGeometryServer;
class TPolylineList;
class TViewWinAPI;

class TPermForm : public QDialog {
public:
  explicit TPermForm(QWidget* AParent = nullptr);
  ~TPermForm() override;

  // Finds or makes the document's setup; an entity called Setup of another kind is reported and
  // the plot keeps the default text.
  void LoadObject(TGeometryList& AList);
  // Stores the text in the setup (one undoable change) and draws it again.
  void UpdateDrawing();
  void PrintPlot();

  QToolButton* PrintButton = nullptr;
  QToolButton* UpdateButton = nullptr;
  QLineEdit* SetupEdit = nullptr;
  QStatusBar* StatusBar = nullptr;
  TViewWinAPI* View = nullptr;
  const TPolylineList* Drawing() const { return FDrawing.get(); }

protected:
  void showEvent(QShowEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  void FirstDrawing();
  void BuildDrawing();

  TGeometryList* FGList = nullptr;
  std::unique_ptr<TArrangement> FArrangement;
  std::unique_ptr<TPolylineList> FDrawing;
  uint64_t FSetupId = 0;
  bool FShown = false;
};

// The plot of the document, modal.
void ShowPermeabilityPlot(TGeometryInterface& ADocument);

// A tool window with a tree of entities and the expand and collapse buttons.
class TCompartmentTreeForm : public QDockWidget {
public:
  TCompartmentTreeForm(const char* AName, const char* ACaption, TGeometryServer* AServer, bool AZoomButton,
                       QWidget* AParent);
  ~TCompartmentTreeForm() override;

  void UpdateInfo();
  TTreeMode TreeMode() const { return FTreeMode; }
  void SetTreeMode(TTreeMode Value);
  bool ZoomToSelection() const { return FZoomToSelection; }

  QTreeWidget* Tree = nullptr;
  QToolBar* ToolBar = nullptr;
  QAction* ExpandAction = nullptr;
  QAction* CollapseAction = nullptr;
  QAction* ZoomAction = nullptr;
  // The tree's popup menu, for the windows that have one.
  QMenu* Popup = nullptr;
  // Says in one line what the window lists, shown while its tree is empty (for the windows that
  // have one).
  QLabel* EmptyHint = nullptr;

protected:
  TGeometryList* ActiveList() const;
  virtual std::vector<TEntityTreeNode> BuildNodes(TGeometryList& AList) = 0;
  // A node of an entity was picked by the user.
  virtual void Pick(TGeometryList& AList, TGeometry& AEntity) = 0;
  virtual void Renamed(TGeometryList&, TGeometry&, QTreeWidgetItem&) {}
  void GeometryMessage(TGeoMessage& AMessage);
  void RefreshSelection();
  // Rebuilds once the event that changed the document is over: the tree may be in its own
  // selection or edit signal.
  void ScheduleUpdate();
  void TreeChange();
  void ZoomView(TGeometryList& AList, const TMaxMin& ABox);
  void closeEvent(QCloseEvent* Event) override;
  // The settings group of the window's mode (and zoom).
  std::string FSettingsGroup;
  bool FUpdating = false;
  bool FZoomToSelection = false;
  TTreeMode FTreeMode = tmDefault;
  std::unique_ptr<TGeometryClient> FGeometryClient;
};

class THierarchyForm : public TCompartmentTreeForm {
public:
  explicit THierarchyForm(TGeometryServer* AServer, QWidget* AParent = nullptr);
  ~THierarchyForm() override;

protected:
  std::vector<TEntityTreeNode> BuildNodes(TGeometryList& AList) override;
  void Pick(TGeometryList& AList, TGeometry& AEntity) override;
  void Renamed(TGeometryList& AList, TGeometry& AEntity, QTreeWidgetItem& AItem) override;

private:
  std::unique_ptr<TArrangement> FArrangement;
};

class TOpeningsForm : public TCompartmentTreeForm {
public:
  explicit TOpeningsForm(TGeometryServer* AServer, QWidget* AParent = nullptr);

protected:
  std::vector<TEntityTreeNode> BuildNodes(TGeometryList& AList) override;
  void Pick(TGeometryList& AList, TGeometry& AEntity) override;
};

class TGroupsForm : public TCompartmentTreeForm {
public:
  explicit TGroupsForm(TGeometryServer* AServer, QWidget* AParent = nullptr);

protected:
  std::vector<TEntityTreeNode> BuildNodes(TGeometryList& AList) override;
  void Pick(TGeometryList& AList, TGeometry& AEntity) override;
  void Renamed(TGeometryList& AList, TGeometry& AEntity, QTreeWidgetItem& AItem) override;
};

class TPermeabilityForm : public QDockWidget {
public:
  explicit TPermeabilityForm(TGeometryServer* AServer, QWidget* AParent = nullptr);
  ~TPermeabilityForm() override;

  void UpdateInfo();

  QToolButton* PermBut = nullptr;
  QTableWidget* Grid = nullptr;

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  TGeometryList* ActiveList() const;
  void GeometryMessage(TGeoMessage& AMessage);
  void EditCell(int ARow, int ACol);

  bool FUpdating = false;
  std::unique_ptr<TGeometryClient> FGeometryClient;
  std::unique_ptr<TArrangement> FArrangement;
};

// The windows, made on first use (and again after being closed).
THierarchyForm* GetHierarchyForm();
TPermeabilityForm* GetPermeabilityForm();
TOpeningsForm* GetOpeningsForm();
TGroupsForm* GetGroupsForm();
// Where the windows find the geometry server and the entity glyphs (the shell installs both).
void SetCompartmentFormsServer(std::function<TGeometryServer*()> AServer);
void SetCompartmentFormsGlyphs(std::function<QIcon(int)> AGlyphs);
// The settings file the tree windows keep their modes in; empty: the user's settings file.
void SetCompartmentFormsSettingsFile(const std::string& AFileName);

} // namespace hulvane
