#pragma once
// Controls that the surface entities' side panels build alike.

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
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
class TGeoCreateTwoCurveSurface;
class TGeoMultiSelector;
class TSurfaceNameGroup;
class TSurfaceViewGroup;
class TGeometry;
class TGeometryReferencesList;

// One check box of a "View Options" group: its caption and where the frame keeps it.
struct TViewOptionBox {
  const char* Caption;
  QCheckBox** Box;
};

// Fills a "View Options" group: the check boxes in a column, "Setup Contours" at the top right.
QPushButton* FillViewOptionsGroup(QGroupBox* AGroup, std::initializer_list<TViewOptionBox> ABoxes);

// A "View Options" group (see above) added to the frame's layout.
QGroupBox* AddViewOptionsGroup(QWidget* AFrame, QVBoxLayout* ALayout, std::initializer_list<TViewOptionBox> ABoxes,
                               QPushButton*& AContoursButton);

// "Setup Contours": runs the contour setup for the entity AEntity gives and then shows the
// contours when AContoursBox asks for them. The entity is asked again after the setup, which may
// have released it. False when there is no entity or it belongs to no list.
bool RunContourSetup(const std::function<TGeometry*()>& AEntity, const QCheckBox* AContoursBox);

// The contours check box: contours need stations, so without them the setup is offered first.
void SwitchContours(TGeometry* AEntity, bool AOn);

// The button that picks a curve in the view for the box beside it.
QToolButton* NewPickButton(QWidget* AParent, const char* AName, const QString& AHint);

// The "Curves" group of a surface made from two curves, added to the frame's layout: a
// "Curve1:" and a "Curve2:" row, each with its box of curves and, when APick1 and APick2 are
// given, a pick button before the box.
QGroupBox* AddTwoCurvesGroup(QWidget* AFrame, QVBoxLayout* ALayout, QComboBox*& ABox1, QComboBox*& ABox2,
                             QToolButton** APick1 = nullptr, QToolButton** APick2 = nullptr);

// The "Curves" group of a frame whose entity holds members, added to the frame's layout with
// stretch: a delete button (named ADeleteName, hint ADeleteHint) and, unless AAdd is null,
// "Add Selected" above the member list.
QGroupBox* AddMemberListGroup(QWidget* AFrame, QVBoxLayout* ALayout, const char* ADeleteName,
                              const QString& ADeleteHint, QToolButton*& ADelete, QPushButton** AAdd,
                              QListWidget*& AList);

// A creator's selection controls added to its group's layout: "Add" and a remove button (hint
// ARemoveHint) above the list of chosen entities.
void AddSelectionList(QWidget* AGroup, QVBoxLayout* ALayout, const QString& ARemoveHint, int AMinHeight,
                      QPushButton*& AAdd, QToolButton*& ARemove, QListWidget*& AList);

// Pops up the entities a creator can still take (separators where the caption is "-") at the
// global point AAt and waits until one is chosen or the menu is closed.
void ExecAvailableMenu(QWidget* AParent, TGMenuItem& AAvailable, const QPoint& AAt);

// The "Create Options" group of a creator added to the frame's layout: "Create Referenced
// Surface", "Create Surface" and "Cancel", one below the other.
QGroupBox* AddCreateOptionsGroup(QWidget* AFrame, QVBoxLayout* ALayout, QPushButton*& ADynamic, QPushButton*& AStatic,
                                 QPushButton*& ACancel);

// Refills a creator's box of curves with the candidates' names, AChosen's current (no current
// item when nothing is chosen).
void FillCandidateBox(QComboBox* ABox, const std::vector<std::pair<std::string, TGeometry*>>& ACandidates,
                      const TGeometry* AChosen);

// Gives a two-curve creator, as its curve AIndex (1 or 2), the candidate in row ARow of the box
// FillCandidateBox filled; rows outside the candidates change nothing.
void ChooseCandidateCurve(TGeoCreateTwoCurveSurface& ACreator, int AIndex, int ARow);

// The name group (plain name) and the view group of an entity's panel, bound to AEntity and
// added to the frame's layout one below the other.
void AddNameAndViewGroups(QWidget* AFrame, QVBoxLayout* ALayout, TGeometry* AEntity, TSurfaceNameGroup*& ANameGroup,
                          TSurfaceViewGroup*& AViewGroup);

// The rows of a list's selected items, for removing the members they show.
std::vector<int> SelectedListRows(const QListWidget* AList);

// Refills a list with the names of the members AMembers refers to; nothing is selected then, so
// its remove button ARemove is disabled.
void FillMemberNames(QListWidget* AList, const TGeometryReferencesList& AMembers, QToolButton* ARemove);

// Drops from a creator's picked entities those whose rows are selected in the list showing them.
void RemoveSelectedPicks(TGeoMultiSelector& ACreator, const QListWidget* AList);

} // namespace hulvane
