#pragma once
// Controls that the surface entities' side panels build alike.

class QGroupBox;
class QListWidget;
class QPoint;
class QPushButton;
class QString;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace hulvane {

class TGMenuItem;

// The "Curves" group of a frame whose entity holds members, added to the frame's layout with
// stretch: a delete button (hint ADeleteHint) and "Add Selected" above the member list.
QGroupBox* AddMemberListGroup(QWidget* AFrame, QVBoxLayout* ALayout, const QString& ADeleteHint, QToolButton*& ADelete,
                              QPushButton*& AAdd, QListWidget*& AList);

// A creator's selection controls added to its group's layout: "Add" and a remove button (hint
// ARemoveHint) above the list of chosen entities.
void AddSelectionList(QWidget* AGroup, QVBoxLayout* ALayout, const QString& ARemoveHint, int AMinHeight,
                      QPushButton*& AAdd, QToolButton*& ARemove, QListWidget*& AList);

// Pops up the entities a creator can still take (separators where the caption is "-") at the
// global point AAt and waits until one is chosen or the menu is closed.
void ExecAvailableMenu(QWidget* AParent, TGMenuItem& AAvailable, const QPoint& AAt);

} // namespace hulvane
