#pragma once
// The component on the main window that ties docking to the application: the automatic layout
// file loaded when the window is created and saved when it closes, named desktops saved beside it
// and loaded at the next idle moment, and the desktop menu.
#include <QObject>
#include <QPointer>

#include <functional>
#include <string>

#include "controls/ZtDockingDesktops.h"
#include "controls/ui/ZtDockPanel.h"

class QMenu;

namespace hulvane {

class TZtDockingInterface : public QObject {
public:
  // Reads the desktops of the per-user folder.
  explicit TZtDockingInterface(QMainWindow* AOwner);
  ~TZtDockingInterface() override;

  // Reading gives the docking manager's event; writing sets this component's and the manager's.
  TZtReloadDockedControl OnReloadDockedControl() const;
  void SetOnReloadDockedControl(TZtReloadDockedControl Value);
  std::function<void()> OnChangeDesktop;
  std::function<void()> OnNoSavedLayout;
  bool AutoLoadSave() const { return FAutoLoadSave; }
  void SetAutoLoadSave(bool Value) { FAutoLoadSave = Value; }
  // The manager's desktop name, or "<none>".
  std::string DesktopName() const;
  TZtDockingDesktops& Desktops() { return FDesktops; }
  // The folder of the desktop files (the per-user folder); setting it reads its desktops again.
  const std::string& Folder() const { return FFolder; }
  void SetFolder(const std::string& Value);
  std::string AutomaticLayoutFile() const { return AutomaticLayoutFileName(FFolder); }

  // With AutoLoadSave: the layout is loaded when the owner is first shown (its creation is
  // complete) and saved when it closes.
  void Loaded();
  bool AutoLoaded() const { return FAutoLoaded; }

  void SaveDockedControls();
  // Raises "Unable to create path to save desktop file" when the folder cannot be made.
  void SaveDockedControls(const std::string& FileName);
  void LoadDockedControls();
  // A file that fails to load is set aside (renamed) and reported on the console; the layout
  // read up to the failure stays and no desktop change is reported.
  void LoadDockedControls(const std::string& FileName);
  void SaveDesktop(const std::string& AName);
  // Remembers the desktop and loads it at the next idle moment (a later call replaces it).
  void LoadDesktop(const std::string& AName);
  int DesktopLoadIndex() const { return FDesktopLoadIndex; }

  QMenu* DesktopMenu() const { return FDesktopMenu; }
  void SetDesktopMenu(QMenu* Value);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void IdleLoad();

  TZtReloadDockedControl FOnReloadDockedControl;
  QMainWindow* FMyOwner;
  bool FAutoLoadSave = false;
  bool FAutoLoaded = false;
  bool FFiltering = false;
  TZtDockingDesktops FDesktops;
  std::string FFolder;
  int FDesktopLoadIndex = -1;
  QPointer<QMenu> FDesktopMenu;
};

} // namespace hulvane
