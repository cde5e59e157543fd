#pragma once
// The main window's and the document window's decisions as plain functions, so that they hold
// with or without windows: the status bar's panels, the toggles of its double clicks, which
// window a file opens in, which dropped files open, the entity items of the view's "&Select"
// menu and the print title.
#include <array>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetOptions.h"
#include "foundation/ZtMaths.h"
#include "model/GeometryTypes.h"
#include "view3d/contracts/ViewTypes.h"

namespace hulvane {

class TGeometryList;

// The status bar's panels in order; the texts of panels 3 to 8 are fixed.
enum TStatusPanel : int {
  spMessage = 0, spModified, spMouse, spGrid, spGridSnap, spObjectSnap, sp3DEdit, spHighlight, spElastic, spHint
};
inline constexpr int StatusPanelCount = 10;

struct TStatusPanelState {
  std::string Text;
  bool Greyed = false;
};
using TStatusPanels = std::array<TStatusPanelState, StatusPanelCount>;

// Pixel widths of the ten panels.
const std::array<int, StatusPanelCount>& StatusPanelWidths();

// The active document window's view of the status bar; nullptr when there is none.
struct TStatusDocument {
  bool Modified = false;
  TMVector MouseLocation{};
};

// The panels for the active document (nullptr: no document window: panels 1, 2 and 9 empty and
// the six mode panels greyed). The hint panel is left empty; the view writes it on its own.
TStatusPanels StatusPanelStates(const TStatusDocument* ADocument, bool AGridEnabled,
                                TProjectOptions AOptions, TCNElasticMode AElastic);

// " X: %7.3f, Y: %7.3f, Z: %7.3f "
std::string MousePositionText(const TMVector& ALocation);

// Double clicks on the mode panels. Grid snapping and object snapping switch 3D editing on with
// themselves, and only themselves off.
void ToggleGridSnap(TProjectOptions& AOptions);
void ToggleObjectSnap(TProjectOptions& AOptions);
void ToggleHighlight(TProjectOptions& AOptions);
void Toggle3DEditing(TProjectOptions& AOptions);
// "CN-ELASTIC": off becomes on-curves, any other mode off.
TCNElasticMode NextElasticMode(TCNElasticMode AMode);

// A file opens in the only document window when that window is a document window whose
// document holds no entities and is not modified; otherwise in a new window.
bool ReuseDocumentWindow(int AChildCount, bool AOnlyChildIsDocument, int AEntityCount, bool AModified);

// The dropped file names, in order, whose extension is ".geo" in any case.
std::vector<std::string> DroppedDocuments(const std::vector<std::string>& AFileNames);

// The interaction mode that a new or loaded document's view takes from the mode action that is
// on, tested in this order; imNone when none is on (the view keeps its own).
struct TModeActions {
  bool ZoomWindow = false, Zoom = false, Pan = false, RotateView = false, SelectEdit = false;
};
TInteractionMode ModeOfCheckedAction(const TModeActions& AActions, TInteractionMode ARotationMode);

// The "&Select" menu holds its five fixed items; the names of the entities that follow them
// (after one separator) when the menu opens: named entities that are not hidden, in list order,
// until the menu's item count reaches a multiple of the screen height divided by 21. A screen
// too small for one block lists none.
inline constexpr int SelectMenuFixedItems = 5;
std::vector<std::string> SelectMenuEntityNames(const TGeometryList& AList, bool AHasEditObject,
                                               int AScreenHeight);
// A menu item's caption without its first "&" (the accelerator mark menus add).
std::string EntityNameOfMenuCaption(const std::string& ACaption);

// "Hulvane - " and the document's file name without its folder.
std::string PrintTitle(const std::string& AFileName);

// The names by which the dock layout recreates tool windows, in the order of the main window.
const std::vector<std::string>& ToolWindowNames();

} // namespace hulvane
