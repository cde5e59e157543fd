#pragma once
// Controls that the curve entities' side panels build alike.

#include <functional>
#include <initializer_list>
#include <string>

#include "controls/ui/FillDlg.h"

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
class TZtGridDataGrid;
class TZtSpinEdit;
struct TZtGridRect;

// A float spin edit with buttons, stepping by 0.01, showing three decimals.
TZtSpinEdit* NewFloatSpin(QWidget* AParent, const char* AName);

// The "Name and Color" group added to the frame's layout: the name edit (empty allowed) beside
// the colour panel.
QGroupBox* AddNameColorGroup(QWidget* AFrame, QVBoxLayout* ALayout, TZtEdit*& AEdit, TZtColorPanel*& APanel,
                             const char* AEditName = "ZtEdit1");

// Fills a "Name and Color" group the caller made (a group box or a collapsible group): the name
// edit (empty allowed) beside the colour panel.
void FillNameColorGroup(QWidget* AGroup, TZtEdit*& AEdit, TZtColorPanel*& APanel, const char* AEditName = "ZtEdit1",
                        const char* APanelName = "ZtColorPanel1");

// Shows the entity's name (left alone while it already stands in the edit) and colour.
void ShowNameColorGroup(TZtEdit* AEdit, TZtColorPanel* APanel, const TGeometry& AEntity);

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

// A row of tool buttons ending in a stretch, added to ALayout.
void AddToolButtonRow(QVBoxLayout* ALayout, std::initializer_list<QToolButton*> AButtons);

// Where a frame keeps the controls of a point grid whose rows the user inserts and deletes: the
// buttons above the grid and the grid's context menu.
struct TPointRowControls {
  QToolButton*& InsAbove;
  QToolButton*& InsBelow;
  QToolButton*& FloodValue;
  QToolButton*& DelRow;
  QToolButton*& Copy;
  QMenu*& Menu;
  QAction*& InsertAbove;
  QAction*& InsertBelow;
  QAction*& Delete;
  QAction*& CopySelected;
  QAction*& Paste;
  QAction*& CopyValue;
};

// What the buttons and the menu items do ("Copy" copies the whole grid by itself).
struct TPointRowHandlers {
  std::function<void()> InsertAbove;
  std::function<void()> InsertBelow;
  std::function<void()> Delete;
  std::function<void()> Fill;
  std::function<void()> CopyValue;
};

// Makes the "Above", "Below", "Fill", "Delete" and "Copy" buttons in AGroup; the caller lays
// them out.
void NewPointRowButtons(QWidget* AGroup, const TPointRowControls& AControls);

// Makes the grid's context menu ("PopupMenu1": insert above and below, delete, copy selected,
// paste, copy a value throughout a coordinate) and sends the menu's and the buttons' clicks to
// AHandlers.
void ConnectPointRowControls(QWidget* AFrame, TZtGrid* AGrid, const TPointRowControls& AControls,
                             const TPointRowHandlers& AHandlers);

// Enables the actions for the grid's selected range: inserting (when ACanInsert) and filling
// want one row, deleting and copying any, copying a value throughout a coordinate one cell.
void EnablePointRowActions(const TPointRowControls& AControls, const TZtGridRect& ARange, bool ACanInsert = true);

// The header and size of a point grid: X, Y and Z over the coordinate columns, a row for each of
// APoints points, the index column AIndexWidth wide.
void SetPointGridRows(TZtGrid* AGrid, int APoints, int AIndexWidth);

// Writes point AIndex into row AIndex + 1: its index, then its coordinates.
void WritePointGridRow(TZtGrid* AGrid, int AIndex, double AX, double AY, double AZ);

// The focused data row, 0 on the header or with no focus.
int FocusedPointRow(const TZtGrid* AGrid);

// Whether the row of point AIndex (row AIndex + 1) lies in the selected range.
bool PointRowInRange(int AIndex, const TZtGridRect& ARange);

// Calls AValue with every number pasted or entered in the coordinate columns (1 to 3) of AData;
// cells that hold no number are passed over.
void ForEachPointGridNumber(TZtGridDataGrid& AData, const std::function<void(int ARow, int ACol, double AValue)>& AValue);

// After closing the cell editor: the focused cell's coordinate column (1 to 3) and its number;
// false when the focus is off the coordinates or the cell holds no number.
bool FocusedPointGridNumber(TZtGrid* AGrid, int& ACol, double& AValue);

// After closing the cell editor: the fill dialog for the entity AClassName, offering the focused
// cell's coordinate and number (AOffGrid when the focus is off the coordinate columns).
TFillInfo AskPointGridFill(TZtGrid* AGrid, const std::string& AClassName, TCoordComponent AOffGrid = ccZ);

} // namespace hulvane
