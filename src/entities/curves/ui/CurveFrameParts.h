#pragma once
// Controls that the curve entities' side panels build alike.

class QGroupBox;
class QVBoxLayout;
class QWidget;

namespace hulvane {

class TZtColorPanel;
class TZtEdit;
class TZtGrid;

// The "Name and Color" group added to the frame's layout: the name edit (empty allowed) beside
// the colour panel.
QGroupBox* AddNameColorGroup(QWidget* AFrame, QVBoxLayout* ALayout, TZtEdit*& AEdit, TZtColorPanel*& APanel,
                             const char* AEditName = "ZtEdit1");

// A point grid: a fixed name column and header row over X, Y and Z columns of fixed-point
// numbers, with range selection, editing and multi-cell paste and entry.
TZtGrid* NewCoordinateGrid(QWidget* AParent, const char* AName, int ARows);

} // namespace hulvane
