#pragma once
// The document file manager of a window: the display-free manager (controls/Fileman.h) with a
// Qt timer for the autosave, the recent files in a menu and a popup menu, and, while an autosave
// waits for the user to pause, an application event filter that passes mouse presses, releases,
// wheel turns and key presses on to the waiting managers.
#include <QObject>
#include <QPointer>

#include "controls/Fileman.h"

class QAction;
class QMenu;

namespace hulvane {

class TFileManager : public QObject, public TCustomFileManager {
public:
  explicit TFileManager(QObject* AOwner = nullptr);
  ~TFileManager() override;

  // The menus that receive the recent files; forgotten when they are freed.
  QMenu* MRUMenu() const { return FMRUMenu; }
  void SetMRUMenu(QMenu* Value) { FMRUMenu = Value; }
  QMenu* PopUpMRUMenu() const { return FPopUpMRUMenu; }
  void SetPopUpMRUMenu(QMenu* Value) { FPopUpMRUMenu = Value; }

  void UpdateMRUMenus() override;

protected:
  std::unique_ptr<IAutosaveTimer> CreateAutosaveTimer() override;

private:
  void UpdateMenu(QMenu& AMenu);
  QPointer<QMenu> FMRUMenu;
  QPointer<QMenu> FPopUpMRUMenu;
};

// Gives a display-free manager (a document window's) the Qt timer and the watch over the user's
// input that its autosave needs; its autosave state is taken up again with the timer.
void UseQtAutosaveTimer(TCustomFileManager& AManager);

// The menu adapter of the recent files over a QMenu (tags in the actions' data); new items call
// OnCreated.
class TQtRecentFilesMenu : public IRecentFilesMenu {
public:
  explicit TQtRecentFilesMenu(QMenu& AMenu) : FMenu(AMenu) {}
  int Count() const override;
  std::string Caption(int Index) const override;
  int Tag(int Index) const override;
  void SetVisible(int Index, bool Visible) override;
  void Insert(int Index, const std::string& Caption, int Tag) override;
  void SetItem(int Index, const std::string& Caption, int Tag) override;
  std::function<void(QAction* AItem)> OnCreated;

private:
  QMenu& FMenu;
};

} // namespace hulvane
