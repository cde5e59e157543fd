#pragma once
// The main window's actions as QActions made from the action table, their menus, what each does
// when triggered, and the idle update that enables, checks and hides them.
#include <QObject>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ActionTable.h"
#include "controls/ZtActionSets.h"

class QAction;
class QMenu;
class QPixmap;
class QPrinter;

namespace hulvane {

class TMainForm;
class TQtListedAction;
class TViewform;
class TZtImageList;

class TMainActions : public QObject {
public:
  // Makes every action and adds the actions' menus to the main window's menu bar.
  explicit TMainActions(TMainForm* AMainForm);
  ~TMainActions() override;

  // The action of that name (the table's), or nullptr.
  QAction* Action(std::string_view AName) const;
  QMenu* ImportMenu() const { return FImportMenu; }
  QMenu* ExportMenu() const { return FExportMenu; }
  // The drop-down of the ribbon's paste button.
  QMenu* PasteMenu() const { return FPasteMenu; }
  // The drop-down of the ribbon's open button: the recent files.
  QMenu* OpenMenu() const { return FOpenMenu; }

  // The main window's images (16 by 16 pixels), drawn for the actions that have one.
  TZtImageList& Images() const { return *FImages; }
  // The image of the action in Images, or -1.
  int ImageIndex(std::string_view AName) const;
  // Every action as the control library's listed action (name, category, caption, image, states;
  // running it triggers the QAction), in the order of the action list: the source the minibar's
  // command sets collect from.
  const TZtActionListSource& ListedActions() const { return FListedSource; }

  // What the idle update reads now.
  TActionEnvironment Environment(TActionDocument& ADocument) const;
  // The idle update: every action's enabled, checked and visible state, and the status bar's
  // "modified" panel.
  void UpdateActions();
  // The idle tick: the update above once something it reads has changed (the active document
  // window, its document's entities, selection, history and modified flag, the view's mode, the
  // settings, the status bar, the elastic mode, the registrations); nothing while nothing
  // happens, so that idle time does not grow with the document.
  void IdleUpdate();
  // Times the idle tick evaluated the rules (tests and the idle benchmark).
  int IdleEvaluations() const { return FIdleEvaluations; }
  // Enables the import or export menu's actions as the menu opens.
  void MenuOpening(QMenu* AMenu);
  // Enables pasting geometry from the system clipboard as the paste drop-down opens, exactly
  // when the clipboard holds rows of coordinates.
  void PasteMenuOpening();
  // What the action does (the handler of its QAction).
  void Execute(const TActionInfo& AAction);

private:
  // What the idle tick compares; every part is read without visiting the entities.
  struct TIdleKey {
    uint64_t Window = 0; // the active document window's serial id, 0 with none
    uint64_t DocumentStamp = 0;
    int Count = 0;
    bool Modified = false, CanUndo = false, CanRedo = false, Perspective = false;
    TInteractionMode Mode = imNone;
    bool HasSettings = false;
    TGeometrySnapOptions SnapOptions;
    TGeometryHighlightGroups HighlightGroups;
    TProjectOptions ProjectOptions;
    TInteractionMode RotationMode = imNone;
    bool StatusBarVisible = false;
    TCNElasticMode Elastic = emOff;
    uint64_t Registrations = 0;
    bool operator==(const TIdleKey&) const = default;
  };
  TIdleKey IdleKey() const;
  void CreateMenus();
  void ExecuteDocument(const TActionInfo& AAction, TViewform& AForm);
  void ExecuteShell(const TActionInfo& AAction);
  void SetMode(const TActionInfo& AAction);

  TMainForm* FMainForm;
  std::map<std::string, QAction*, std::less<>> FActions;
  TActionStates FStates;
  // The key of the last evaluation; none before the first.
  std::optional<TIdleKey> FIdleKey;
  int FIdleEvaluations = 0;
  QMenu* FImportMenu = nullptr;
  QMenu* FExportMenu = nullptr;
  QMenu* FPasteMenu = nullptr;
  QMenu* FOpenMenu = nullptr;
  std::unique_ptr<TZtImageList> FImages;
  std::map<std::string, int, std::less<>> FImageIndices;
  std::vector<std::unique_ptr<TQtListedAction>> FListedActions;
  TZtActionListSource FListedSource;
  // The printer that "Printer Settings..." sets up.
  std::unique_ptr<QPrinter> FPrinter;
};

// The picture of the action at ASize by ASize pixels, or a null pixmap when it has none.
QPixmap MainActionImage(std::string_view AName, int ASize);

// The document window's state as the idle update reads it.
TActionDocument ActionDocumentOf(TViewform& AForm);

} // namespace hulvane
