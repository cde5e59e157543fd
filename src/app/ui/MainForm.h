#pragma once
// The program's main window: the frame of the document windows (a QMdiArea), the menus, the
// status bar of ten panels that follows the active document, and the geometry server through
// which tool windows reach the active document.
#include <QDockWidget>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/document/GeometryServer.h"
#include "app/ShellRules.h"

class QMdiArea;
class QMdiSubWindow;

namespace hulvane {

class TApplicationSettings;
class TConnextion3D;
class TFileManager;
class TFormSave;
class TMainActions;
class TViewform;
class TZtDockingInterface;
class TZtDockPanel;
class TZtStatusBar;
class TZtToolbar;

class TMainForm : public QMainWindow {
public:
  explicit TMainForm(QWidget* AParent = nullptr);
  ~TMainForm() override;

  TGeometryServer& GeometryServer() { return FGeometryServer; }
  QMdiArea* MdiArea() const { return FMdiArea; }
  TZtStatusBar* StatusBar() const { return FStatusBar; }
  // The ribbon along the top, its buttons bound to the actions.
  TZtToolbar* Toolbar() const { return FToolbar; }

  // The active document window, or nullptr.
  TViewform* EditWindow() const;
  int DocumentWindowCount() const;
  std::vector<TViewform*> DocumentWindows() const;

  // The command on the active document (and a zoom to everything); nothing without one.
  void RunCommand(const std::string& ACommand, bool AZoomAll);
  // Asks for a file and opens it by the reuse rule; the views' modes stay.
  void Open();
  // Opens the file by the reuse rule; the view takes the mode of the mode action that is on.
  TViewform* Load(const std::string& AFileName);
  // A new document window; its view takes the mode of the mode action that is on.
  TViewform* New();
  // The window a file opens in: the untouched only window, else a new one.
  TViewform* TargetWindow();
  // Loads, by the reuse rule, each dropped ".geo" file in order; the others are ignored.
  void DropFiles(const std::vector<std::string>& AFileNames);

  // Keeps the recent-file list in the "&File" menu; choosing an entry loads it.
  TFileManager* FileManager() const { return FFileManager; }

  // Keeps the window's place, size and state in the settings file between runs.
  TFormSave* MainFormPosition() const { return FPosition; }

  // The 3D mouse; its motion goes to the view that is current.
  TConnextion3D& Connextion3D1() const { return *FConnextion3D; }

  // The sizing sites of the tool windows: 0 left, 1 right, 2 bottom.
  TZtDockPanel* DockPanel(int AIndex) const { return FDockPanels[AIndex]; }
  // Loads the dock layout when the window is first shown, saves it when it closes.
  TZtDockingInterface* DockingInterface() const { return FDockingInterface; }
  // The layout without a saved one: selection and attributes windows on the right.
  void DefaultDockLayout();

  // The status bar, the tool windows and every document window follow the settings.
  void UpdateSettings();
  // A new message of the kind AMake makes goes through every document window's document.
  void GlobalMessage(const std::function<std::unique_ptr<TGeoMessage>()>& AMake);
  void MousePosition(TViewform* AActiveForm);
  void UpdateStatusBar();
  void UpdateStatusBar(TViewform* AActiveForm);
  void ClearStatusBar();
  void HintMessage(const std::string& S);
  // The geometry server's question for the active document.
  void ActiveDocumentRequest(TGeometryList*& AList);

  // The double clicks of the mode panels, by panel index.
  void StatusPanelDoubleClick(int AIndex);
  void ToggleSnapping();
  void ToggleHighlighting();
  void ElasticCurvesStatus(TCNElasticMode AStatus);

  // Every action of the program (the action table's) with its menus and idle update.
  TMainActions* Actions() const { return FActions; }
  // The mode actions (Zoom Window, Zoom, Pan, Rotate, Select) that are on.
  TModeActions& ModeActions() { return FModeActions; }
  // Shows the tool window of that name when a subsystem registered it.
  void ShowToolWindow(const std::string& AName);
  // The dock layout names a window: the registry gives it (unknown names leave AControl).
  void ReloadDockedControl(const std::string& AControlName, QWidget*& AControl);
  void About();

  // A document window tells the frame it goes.
  void DocumentWindowGone(TViewform* AForm);

protected:
  void closeEvent(QCloseEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  void timerEvent(QTimerEvent* Event) override;

private:
  void CreateMenus();
  void CreateStatusBar();
  void CreateRecentFiles();
  void CreateDocking();
  void SaveRecentFiles() const;
  void SettingsChanged();
  TViewform* AddDocumentWindow();
  // The target window opens the file; a window made for it goes again when the file cannot be read.
  TViewform* OpenInTargetWindow(const std::string& AFileName);
  // A tool window made without a parent becomes this window's dock window.
  void AdoptToolWindow(QDockWidget* ADockable);

  TGeometryServer FGeometryServer;
  QMdiArea* FMdiArea;
  TZtStatusBar* FStatusBar;
  TModeActions FModeActions;
  TMainActions* FActions = nullptr;
  TZtToolbar* FToolbar = nullptr;
  TFileManager* FFileManager = nullptr;
  TFormSave* FPosition = nullptr;
  TZtDockPanel* FDockPanels[3] = {nullptr, nullptr, nullptr};
  TZtDockingInterface* FDockingInterface = nullptr;
  // The docking manager was made for this window (no program start-up made one).
  bool FOwnsDockingManager = false;
  std::unique_ptr<TConnextion3D> FConnextion3D;
  // The store every file manager keeps its recent files in, while no other store is the files'.
  std::unique_ptr<TApplicationSettings> FRecentStore;
  // The document windows in the order of their creation; a window leaves when it is destroyed.
  std::vector<TViewform*> FForms;
  std::vector<QPointer<QDockWidget>> FAdopted;
  int FIdleTimer = 0;
  bool FClosing = false;
};

} // namespace hulvane
