/*
 * Builds the Qt controls that several side panels share and carries out the actions behind them.
 * New controls go into the caller's layout and back to the caller through reference parameters or
 * the return value; their signals are left for the panel to connect. Widgets get a parent when
 * they are made, so Qt frees them with the panel. The list and combo box helpers rest on one rule:
 * a row number is the index of the member, pick or candidate shown there.
 */
#include "entities/surfaces/ui/SurfaceFrameParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "entities/surfaces/ReferencedCurveSurface.h"
#include "entities/surfaces/ui/ReferencedSurfaceFrames.h"
#include "model/Geometry.h"
#include "model/GeometryList.h"
#include "model/GeometryReferences.h"
#include "model/operations/GeoSelectors.h"
#include "model/GeometryMenu.h"

namespace hulvane {

namespace {

QToolButton* SurfacePartsRemoveButton(QWidget* AParent, const char* AName, const QString& AHint) {
  auto* Button = new QToolButton(AParent);
  Button->setObjectName(AName);
  Button->setText(QString::fromUtf8("\u2715"));
  Button->setToolTip(AHint);
  return Button;
}

QListWidget* SurfacePartsList(QWidget* AParent, int AMinHeight) {
  auto* List = new QListWidget(AParent);
  List->setObjectName("ListBox1");
  List->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List->setMinimumHeight(AMinHeight);
  return List;
}

} // namespace

QToolButton* NewPickButton(QWidget* AParent, const char* AName, const QString& AHint) {
  auto* Button = new QToolButton(AParent);
  Button->setObjectName(AName);
  // The pick glyph: an arrow pointing into the view.
  Button->setText(QString::fromUtf8("\u2196"));
  Button->setToolTip(AHint);
  return Button;
}

QGroupBox* AddTwoCurvesGroup(QWidget* AFrame, QVBoxLayout* ALayout, QComboBox*& ABox1, QComboBox*& ABox2,
                             QToolButton** APick1, QToolButton** APick2) {
  // One pointer alone counts as none: the pick buttons come as a pair or not at all.
  const bool Picks = APick1 != nullptr && APick2 != nullptr;
  auto* Group = new QGroupBox("Curves", AFrame);
  auto* GroupLayout = new QGridLayout(Group);
  if (Picks) {
    *APick1 = NewPickButton(Group, "PickButton1", "Pick Curve1 in the view");
    *APick2 = NewPickButton(Group, "PickButton2", "Pick Curve2 in the view");
  }
  ABox1 = new QComboBox(Group);
  ABox1->setObjectName("ComboBox1");
  ABox2 = new QComboBox(Group);
  ABox2->setObjectName("ComboBox2");
  // The label stands in column 0. With pick buttons these take column 1 and the boxes column 2;
  // without them the boxes move up to column 1, so no empty column is left.
  const int BoxColumn = Picks ? 2 : 1;
  GroupLayout->addWidget(new QLabel("Curve1:", Group), 0, 0);
  if (Picks) GroupLayout->addWidget(*APick1, 0, 1);
  GroupLayout->addWidget(ABox1, 0, BoxColumn);
  GroupLayout->addWidget(new QLabel("Curve2:", Group), 1, 0);
  if (Picks) GroupLayout->addWidget(*APick2, 1, 1);
  GroupLayout->addWidget(ABox2, 1, BoxColumn);
  GroupLayout->setColumnStretch(BoxColumn, 1);
  ALayout->addWidget(Group);
  return Group;
}

QGroupBox* AddMemberListGroup(QWidget* AFrame, QVBoxLayout* ALayout, const char* ADeleteName,
                              const QString& ADeleteHint, QToolButton*& ADelete, QPushButton** AAdd,
                              QListWidget*& AList) {
  auto* Group = new QGroupBox("Curves", AFrame);
  auto* GroupLayout = new QVBoxLayout(Group);
  auto* Buttons = new QHBoxLayout();
  ADelete = SurfacePartsRemoveButton(Group, ADeleteName, ADeleteHint);
  Buttons->addWidget(ADelete);
  if (AAdd != nullptr) {
    *AAdd = new QPushButton("Add Selected", Group);
    (*AAdd)->setObjectName("AddButton");
    Buttons->addWidget(*AAdd);
  }
  Buttons->addStretch();
  AList = SurfacePartsList(Group, 80);
  GroupLayout->addLayout(Buttons);
  // The list has the stretch within the group and the group has it within the frame, so spare
  // height goes to the list.
  GroupLayout->addWidget(AList, 1);
  ALayout->addWidget(Group, 1);
  return Group;
}

void AddSelectionList(QWidget* AGroup, QVBoxLayout* ALayout, const QString& ARemoveHint, int AMinHeight,
                      QPushButton*& AAdd, QToolButton*& ARemove, QListWidget*& AList) {
  auto* Buttons = new QHBoxLayout();
  AAdd = new QPushButton("Add", AGroup);
  AAdd->setObjectName("AddButton");
  ARemove = SurfacePartsRemoveButton(AGroup, "RemoveButton", ARemoveHint);
  Buttons->addWidget(AAdd);
  Buttons->addWidget(ARemove);
  Buttons->addStretch();
  AList = SurfacePartsList(AGroup, AMinHeight);
  ALayout->addLayout(Buttons);
  ALayout->addWidget(AList, 1);
}

void ExecAvailableMenu(QWidget* AParent, TGMenuItem& AAvailable, const QPoint& AAt) {
  // The actions keep raw pointers into AAvailable. That holds because exec blocks: the Click of a
  // chosen item has run by the time it returns, so callers can refresh straight afterwards.
  QMenu Menu(AParent);
  for (int I = 0; I < AAvailable.Count(); ++I) {
    TGMenuItem* Item = AAvailable.Items(I);
    if (Item->Caption == "-")
      Menu.addSeparator();
    else
      Menu.addAction(QString::fromStdString(Item->Caption), [Item] { Item->Click(); });
  }
  if (!Menu.isEmpty()) Menu.exec(AAt);
}

QPushButton* FillViewOptionsGroup(QGroupBox* AGroup, std::initializer_list<TViewOptionBox> ABoxes) {
  auto* GroupLayout = new QHBoxLayout(AGroup);
  auto* Checks = new QVBoxLayout();
  for (const TViewOptionBox& Option : ABoxes) *Option.Box = new QCheckBox(Option.Caption, AGroup);
  for (const TViewOptionBox& Option : ABoxes) Checks->addWidget(*Option.Box);
  GroupLayout->addLayout(Checks, 1);
  auto* Button = new QPushButton("Setup Contours", AGroup);
  Button->setObjectName("ContoursButton");
  GroupLayout->addWidget(Button, 0, Qt::AlignTop);
  return Button;
}

QGroupBox* AddViewOptionsGroup(QWidget* AFrame, QVBoxLayout* ALayout, std::initializer_list<TViewOptionBox> ABoxes,
                               QPushButton*& AContoursButton) {
  auto* Group = new QGroupBox("View Options", AFrame);
  AContoursButton = FillViewOptionsGroup(Group, ABoxes);
  ALayout->addWidget(Group);
  return Group;
}

// Takes a function instead of a pointer so that no entity pointer is held across the command. True
// means that the setup was run, even if the entity is gone afterwards or its contours stay off.
bool RunContourSetup(const std::function<TGeometry*()>& AEntity, const QCheckBox* AContoursBox) {
  TGeometry* Entity = AEntity();
  if (Entity == nullptr || Entity->Owner() == nullptr) return false;
  Entity->Owner()->Command("Contours.EditContours");
  Entity = AEntity();
  // Contours are only switched on here; an unchecked box leaves the entity as it is.
  if (Entity != nullptr && AContoursBox->isChecked() && !Entity->DrawContours()) Entity->SetDrawContours(true);
  return true;
}

void SwitchContours(TGeometry* AEntity, bool AOn) {
  if (AOn && !AEntity->ContoursAvailable() && AEntity->Owner() != nullptr)
    AEntity->Owner()->Command("Contours.EditContours");
  AEntity->SetDrawContours(AOn);
}

QGroupBox* AddCreateOptionsGroup(QWidget* AFrame, QVBoxLayout* ALayout, QPushButton*& ADynamic, QPushButton*& AStatic,
                                 QPushButton*& ACancel) {
  auto* Group = new QGroupBox("Create Options", AFrame);
  auto* GroupLayout = new QVBoxLayout(Group);
  ADynamic = new QPushButton("Create Referenced Surface", Group);
  AStatic = new QPushButton("Create Surface", Group);
  ACancel = new QPushButton("Cancel", Group);
  for (QPushButton* B : {ADynamic, AStatic, ACancel}) GroupLayout->addWidget(B);
  ALayout->addWidget(Group);
  return Group;
}

// Curves are compared by pointer, so candidates with equal names stay apart. Rows follow the order
// of ACandidates, on which ChooseCandidateCurve relies. Clearing, filling and choosing can emit
// currentIndexChanged, so a panel that listens to it has to tell a refill from a user's choice.
void FillCandidateBox(QComboBox* ABox, const std::vector<std::pair<std::string, TGeometry*>>& ACandidates,
                      const TGeometry* AChosen) {
  ABox->clear();
  for (const auto& [Name, Curve] : ACandidates) {
    ABox->addItem(QString::fromStdString(Name));
    if (Curve == AChosen) ABox->setCurrentIndex(ABox->count() - 1);
  }
  // Qt makes the first item added to an empty box current by itself; this takes that choice back.
  if (AChosen == nullptr) ABox->setCurrentIndex(-1);
}

void ChooseCandidateCurve(TGeoCreateTwoCurveSurface& ACreator, int AIndex, int ARow) {
  // A combo box without a current item reports row -1.
  if (ARow < 0) return;
  // The candidates are listed afresh, so ARow is right only while they are still the ones the box
  // was filled with.
  const auto Items = TwoCurveCandidates(ACreator, AIndex);
  if (ARow >= static_cast<int>(Items.size())) return;
  if (AIndex == 1)
    ACreator.SetCurve1(Items[ARow].second);
  else
    ACreator.SetCurve2(Items[ARow].second);
}

void AddNameAndViewGroups(QWidget* AFrame, QVBoxLayout* ALayout, TGeometry* AEntity, TSurfaceNameGroup*& ANameGroup,
                          TSurfaceViewGroup*& AViewGroup) {
  // Both groups are bound to AEntity and handed back, so that the panel can bind them to null when
  // the entity is released.
  ANameGroup = new TSurfaceNameGroup(AFrame, true);
  ANameGroup->Bind(AEntity);
  ALayout->addWidget(ANameGroup);
  AViewGroup = new TSurfaceViewGroup(AFrame);
  AViewGroup->Bind(AEntity);
  ALayout->addWidget(AViewGroup);
}

// The rows come in the order in which Qt lists the selected items, which need not be ascending.
std::vector<int> SelectedListRows(const QListWidget* AList) {
  std::vector<int> Rows;
  for (QListWidgetItem* Item : AList->selectedItems()) Rows.push_back(AList->row(Item));
  return Rows;
}

void FillMemberNames(QListWidget* AList, const TGeometryReferencesList& AMembers, QToolButton* ARemove) {
  AList->clear();
  for (int I = 0; I < AMembers.Count(); ++I) AList->addItem(QString::fromStdString(AMembers.GetReference(I)->Name()));
  // Set by hand, since clearing the list need not signal a change of selection.
  ARemove->setEnabled(false);
}

// Collects the pointers first and removes afterwards, because a removal moves the later picks up.
// With picks A, B, C and rows 0 and 2 selected, removing A at once would put C in row 1 and leave
// row 2 outside the picks. Rows beyond the picks are passed over.
void RemoveSelectedPicks(TGeoMultiSelector& ACreator, const QListWidget* AList) {
  std::vector<TGeometry*> Gone;
  for (QListWidgetItem* Item : AList->selectedItems()) {
    const int Row = AList->row(Item);
    if (Row >= 0 && Row < ACreator.SelectedObjects().Count()) Gone.push_back(ACreator.SelectedObjects().GetObject(Row));
  }
  for (TGeometry* G : Gone) ACreator.RemoveGeometry(G);
}

} // namespace hulvane
