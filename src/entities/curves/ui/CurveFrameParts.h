#pragma once
// Controls that the curve entities' side panels build alike.

#include <functional>

class QAction;
class QGroupBox;
class QMenu;
class QString;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace hulvane {

class TGeometry;
class TZtColorPanel;
class TZtEdit;
class TZtGrid;

// The "Name and Color" group added to the frame's layout: the name edit (empty allowed) beside
// the colour panel.
QGroupBox* AddNameColorGroup(QWidget* AFrame, QVBoxLayout* ALayout, TZtEdit*& AEdit, TZtColorPanel*& APanel,
                             const char* AEditName = "ZtEdit1");

// Fills a "Name and Color" group the caller made (a group box or a collapsible group): the name
// edit (empty allowed) beside the colour panel.
void FillNameColorGroup(QWidget* AGroup, TZtEdit*& AEdit, TZtColorPanel*& APanel, const char* AEditName = "ZtEdit1",
                        const char* APanelName = "ZtColorPanel1");

// Sends the name edit's and the colour panel's changes to the entity AEntity gives; it gives
// nullptr while the frame fills the controls itself or has no entity.
void ConnectNameColorGroup(TZtEdit* AEdit, TZtColorPanel* APanel, std::function<TGeometry*()> AEntity);

// A flat tool button (raised only under the mouse) with its caption and hint.
QToolButton* NewFlatToolButton(QWidget* AParent, const char* AName, const QString& AText, const QString& AHint);

// The point grid's context menu: "Copy Selected Points" and "Paste" (enabled only when the grid
// takes the clipboard).
QMenu* NewPointGridPopup(QWidget* AFrame, TZtGrid* AGrid, QAction*& ACopy, QAction*& APaste);

// A point grid: a fixed name column and header row over X, Y and Z columns of fixed-point
// numbers, with range selection, editing and multi-cell paste and entry.
TZtGrid* NewCoordinateGrid(QWidget* AParent, const char* AName, int ARows);

} // namespace hulvane
