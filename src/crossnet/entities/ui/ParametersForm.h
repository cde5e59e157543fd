#pragma once
// The "Crossnet Parameters" tool window: every parameter of the active document in a grid of
// name and value, with buttons to add and delete one. A typed value is one undo step and moves
// the points whose formulas name the parameter; a typed name is a user's rename.
#include <QDockWidget>

#include <functional>
#include <memory>
#include <string>

class QToolBar;
class QToolButton;

namespace hulvane {

class TGeoCNParameter;
class TGeoMessage;
class TGeometryClient;
class TGeometryList;
class TGeometryServer;
class TZtGrid;

class TParametersForm : public QDockWidget {
public:
  // AServer gives the active document (nullptr: there is none).
  explicit TParametersForm(TGeometryServer* AServer, QWidget* AParent = nullptr);
  ~TParametersForm() override;

  // One row per parameter of the active document, in document order, below the header.
  void RefreshGrid();
  void GeometryMessage(TGeoMessage& AMessage);
  // Handlers, callable by tests.
  void SelectCell(int ACol, int ARow);
  void EditCell(int ACol, int ARow, const std::string& AText);
  void AddClick();
  void DeleteClick();

  TGeoCNParameter* SelectedParameter() const { return FSelectedParameter; }
  TZtGrid* ZtGrid1 = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolButton* ToolButton1 = nullptr;
  QToolButton* ToolButton2 = nullptr;

private:
  TGeometryList* ActiveList() const;

  TGeoCNParameter* FSelectedParameter = nullptr;
  bool FUpdating = false;
  std::unique_ptr<TGeometryClient> FGeometryClient;
};

// The one window, made on first use.
TParametersForm* GetParametersForm();
// Where the window finds the geometry server (the shell installs it).
void SetParametersFormServer(std::function<TGeometryServer*()> AServer);

} // namespace hulvane
