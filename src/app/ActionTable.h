#pragma once
// Every user command of the main window as data: name, caption, category, shortcut, what it does
// (a command text, a document-window operation, a tool window, a setting) and what it needs from
// a subsystem that registers it at start-up. The idle update (UpdateActions) is a plain function
// from the active document's state and the settings to each action's enabled, checked and
// visible state, so that it holds with or without windows.
//
// An action whose subsystem has not registered what it needs (a command handler, a tool window,
// a document routine) stays disabled; its command typed at the console meets the document's
// usual "No match for ..." error.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "crossnet/network/CrossnetOptions.h"
#include "model/GeometryTypes.h"
#include "view3d/contracts/ViewTypes.h"

namespace hulvane {

class THulvaneSettings;

enum TActionKind : uint8_t {
  akCommand,      // sends Command to the active document window (then zooms to all when ZoomAll)
  akImport,       // the same, from the import menu; enabled when the menu opens
  akExport,       // the same, from the export menu; enabled when the menu opens
  akDocument,     // calls the active document window's operation Target
  akMode,         // sets the interaction mode Target on every view, then the window's operation
  akToolWindow,   // shows the tool window named Target
  akSnap,         // toggles the snap kind named Target in the settings and saves them
  akHighlight,    // toggles the highlight group named Target in the settings and saves them
  akElastic,      // sets the network's elastic mode named Target
  akShell         // file, window and help actions of the main window itself (Target names it)
};

struct TActionInfo {
  std::string_view Name;
  std::string_view Caption;
  std::string_view Category;
  std::string_view Shortcut;
  // The command text (command, import and export actions); empty for the others.
  std::string_view Command;
  bool ZoomAll = false;
  TActionKind Kind = akShell;
  // What the action acts on: the operation, tool window, snap kind, group, elastic mode.
  std::string_view Target;
  // The name a subsystem registers (ProvideActionNeed) before the action can work; empty when
  // the shell itself provides it.
  std::string_view Needs;
  // The document's named enabling test that the action's rule asks (empty when none).
  std::string_view Test;
  // The caption of its menu item when it differs from the action's caption.
  std::string_view MenuCaption;
};

// Every action, in the order of the main window's action list.
const std::vector<TActionInfo>& ActionTable();
// Index into ActionTable by name; -1 when there is none.
int ActionIndex(std::string_view AName);
const TActionInfo* FindAction(std::string_view AName);
// The import and export menus' actions in menu order; an empty name stands for a separator.
const std::vector<std::string_view>& ImportMenuItems();
const std::vector<std::string_view>& ExportMenuItems();
// The nine actions that never show.
const std::vector<std::string_view>& HiddenActions();
// The eleven snapping and nine highlighting actions.
std::vector<std::string_view> ActionsOfKind(TActionKind AKind);

// What subsystems registered at start-up for the actions (command handlers, tool windows,
// routines), by the names the table's Needs give.
void ProvideActionNeed(const std::string& AName);
bool ActionNeedProvided(std::string_view AName);
// Forgets every registration (tests).
void ClearActionNeeds();
// Moves on at every registration the actions' states read (needs provided or forgotten, tool
// windows, document tests): the idle update evaluates the rules again only when something it reads
// has changed, and this is what it reads of the registrations.
uint64_t ActionRegistrations();
void NoteActionRegistrations();
// The action's Needs is empty or provided.
bool ActionAvailable(const TActionInfo& AAction);

// What the idle update reads of the active document window.
struct TActionDocument {
  bool Modified = false;
  bool CanPrintToScale = false;
  bool CanUndo = false;
  bool CanRedo = false;
  bool CanTransform = false;
  bool Perspective = false;
  int Selected = 0;
  TInteractionMode Mode = imNone;
  // The document's named enabling tests (nullptr: every test answers false).
  std::function<bool(std::string_view)> Test;
};

struct TActionState {
  bool Enabled = true;
  bool Checked = false;
  bool Visible = true;
};
// Parallel to ActionTable().
using TActionStates = std::vector<TActionState>;

struct TActionEnvironment {
  // nullptr: no document window.
  const TActionDocument* Document = nullptr;
  const THulvaneSettings* Settings = nullptr;
  bool StatusBarVisible = true;
  TCNElasticMode Elastic = emOff;
  // Whether what the action needs is there; nullptr: ActionAvailable.
  std::function<bool(const TActionInfo&)> Available;
};

// A fresh state for every action (enabled, unchecked, visible).
TActionStates InitialActionStates();
// The idle update. States the rules do not touch keep their value; an action whose need is not
// provided is disabled. Returns the text of the status bar's "modified" panel.
std::string UpdateActions(const TActionEnvironment& AEnvironment, TActionStates& AStates);
// The enabled state of an import or export action when its menu opens.
bool MenuActionEnabled(const TActionInfo& AAction, const TActionEnvironment& AEnvironment);

// The snap kind an action tests (stPoint for points, stCurve for curves) and, for the two pairs,
// the other kind it adds and removes with it.
TGeometrySnapType SnapKindOfAction(const TActionInfo& AAction);
// Toggles the action's snap kind (both of a pair) and saves the settings.
void ToggleSnapAction(THulvaneSettings& ASettings, const TActionInfo& AAction);
TGeometryHighlightGroup HighlightGroupOfAction(const TActionInfo& AAction);
// Toggles the action's highlight group and saves the settings.
void ToggleHighlightAction(THulvaneSettings& ASettings, const TActionInfo& AAction);
TCNElasticMode ElasticModeOfAction(const TActionInfo& AAction);
TInteractionMode InteractionModeOfAction(const TActionInfo& AAction, TInteractionMode ARotationMode);

} // namespace hulvane
