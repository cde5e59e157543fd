/*
 * Builds two Qt side panels, one editing a damage case and one driving the creator that picks
 * spaces for it. In both, the widgets forward user actions to the model object, and UpdateFrame
 * reads that object's state back into the widgets. The object pointer is raw and becomes null
 * through ReleaseObject, so the handlers test it before use. A panel destroyed while still
 * attached reports this with FrameDestroyed. RegisterDamageCaseFrames ties both panels to the
 * names by which they are created.
 */
#include "spaces/ui/DamageCaseFrames.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGrid.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/ui/GeometryEnumerationControls.h"
#include "spaces/GeoDamageCase.h"
#include "spaces/SpaceContentsGrids.h"

namespace hulvane {

namespace {

// The font is copied, changed and set again because font() gives only a const reference. The label
// belongs to AParent, so callers never delete it.
QLabel* BoldHeading(const char* AText, QWidget* AParent) {
  auto* Label = new QLabel(AText, AParent);
  QFont Bold = Label->font();
  Bold.setBold(true);
  Label->setFont(Bold);
  return Label;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The damage case

TDamageCaseFrame::TDamageCaseFrame(TGeoDamageCase* ACase, QWidget* AParent) : QWidget(AParent), FCase(ACase) {
  setObjectName("DamageCaseFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  Heading = BoldHeading("Damage Case", this);
  Layout->addWidget(Heading);
  auto* NameGroup = new QGroupBox("Name and Color", this);
  auto* NameLayout = new QHBoxLayout(NameGroup);
  NameEdit = new QLineEdit(NameGroup);
  NameEdit->setObjectName("NameEdit");
  ColorPanel = new TZtColorPanel(NameGroup);
  ColorPanel->setObjectName("ColorPanel");
  ColorPanel->setFixedSize(40, 22);
  NameLayout->addWidget(NameEdit, 1);
  NameLayout->addWidget(ColorPanel);
  Layout->addWidget(NameGroup);
  auto* SpacesGroup = new QGroupBox("Spaces / Permeability", this);
  auto* SpacesLayout = new QVBoxLayout(SpacesGroup);
  auto* Buttons = new QHBoxLayout;
  AddSelectedButton = new QPushButton("Add Selected", SpacesGroup);
  AddSelectedButton->setObjectName("AddSelectedButton");
  DeleteButton = new QToolButton(SpacesGroup);
  DeleteButton->setObjectName("DeleteButton");
  DeleteButton->setText("Delete");
  DeleteButton->setToolTip("Delete");
  DeleteButton->setEnabled(false);
  Buttons->addWidget(AddSelectedButton);
  Buttons->addWidget(DeleteButton);
  Buttons->addStretch();
  SpacesLayout->addLayout(Buttons);
  Grid = new TZtGrid(SpacesGroup);
  Grid->setObjectName("SpacesGrid");
  Grid->setMinimumHeight(160);
  Grid->SetOptions(Grid->Options() | GridOptionBit(loEditing));
  SpacesLayout->addWidget(Grid, 1);
  Layout->addWidget(SpacesGroup, 1);

  // editingFinished comes on Enter or when focus leaves the box, so the case is not renamed at
  // every keystroke.
  connect(NameEdit, &QLineEdit::editingFinished, this, [this] {
    if (!FUpdating && FCase != nullptr) FCase->SetUIName(NameEdit->text().toStdString());
  });
  // UpdateFrame sets the panel colour with FUpdating on, so a change reported during that load is
  // not written back to the case.
  ColorPanel->OnChange = [this](TZtColorPanel*) {
    if (!FUpdating && FCase != nullptr) FCase->SetColor(ColorPanel->Color());
  };
  connect(AddSelectedButton, &QPushButton::clicked, this, [this] {
    if (FCase != nullptr) FCase->AddSelected();
  });
  connect(DeleteButton, &QToolButton::clicked, this, [this] {
    if (FCase == nullptr) return;
    const int32_t Row = Grid->FocusedPosition().Row;
    // Row 0 holds the headings, so grid row 3 is space 2. A focus on the headings or on nothing
    // deletes nothing.
    if (Row >= 1) FCase->Delete(Row - 1);
  });
  // Only the permeability column is typed in; a space row enables the delete button.
  Grid->OnSelectCell = [this](TZtGridBase& G, int32_t ACol, int32_t ARow, bool&) {
    // With three spaces, rows 1 to 3 count as space rows; the heading row and anything below row 3
    // switch the delete button off.
    const bool SpaceRow = FCase != nullptr && ARow >= 1 && ARow <= FCase->Spaces().Count();
    DeleteButton->setEnabled(SpaceRow);
    // Only the loEditing bit changes here, set for column 1 of a space row and cleared elsewhere;
    // the other grid options stay as they were.
    G.SetOptions(ACol == 1 && SpaceRow ? (G.Options() | GridOptionBit(loEditing)) : (G.Options() & ~GridOptionBit(loEditing)));
  };
  Grid->OnEditCell = [this](TZtGridBase& G, int32_t ACol, int32_t ARow, TZtGridValue& AValue) {
    if (FCase == nullptr || ACol != 1) return;
    EditDamageCasePermeability(*FCase, G, ARow, GridValueText(AValue));
    // The value is read back from the cell after the edit, so the grid ends up with what the cell
    // now holds and not with the raw typed text.
    AValue = G.GetCell(ACol, ARow).Value();
  };
  // The first fill comes last because it touches the widgets created above.
  UpdateFrame();
}

// After ReleaseObject the pointer is null and no call is made, so an object that has already let
// go of the panel is not reached again.
TDamageCaseFrame::~TDamageCaseFrame() {
  if (FCase != nullptr) FCase->FrameDestroyed(this);
}

void TDamageCaseFrame::UpdateFrame() {
  if (FCase == nullptr) return;
  FUpdating = true;
  NameEdit->setText(QString::fromStdString(FCase->GetName()));
  ColorPanel->SetColor(FCase->Color());
  FillDamageCaseGrid(*FCase, *Grid);
  // This follows the grid fill, so a selection event during the fill cannot leave the button on. A
  // space row must be selected again before the next deletion.
  DeleteButton->setEnabled(false);
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// The creator

TDamageSpaceSelectFrame::TDamageSpaceSelectFrame(TGeoDamageCaseCreator* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  setObjectName("DamageSpaceSelectFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  Heading = BoldHeading("Select Damage Case Spaces", this);
  Layout->addWidget(Heading);
  SelectGroup = new QGroupBox("Select Damaged Spaces", this);
  auto* SelectLayout = new QGridLayout(SelectGroup);
  AddButton = new QPushButton("Add", SelectGroup);
  AddButton->setObjectName("AddButton");
  SelectLayout->addWidget(AddButton, 0, 0, Qt::AlignLeft);
  SpaceList = new QListWidget(SelectGroup);
  SpaceList->setObjectName("SpaceList");
  // Several entries can be selected together; RemoveSelected takes them out in one pass.
  SpaceList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  SpaceList->setMinimumHeight(110);
  SelectLayout->addWidget(SpaceList, 1, 0);
  RemoveButton = new QToolButton(SelectGroup);
  RemoveButton->setObjectName("RemoveButton");
  RemoveButton->setArrowType(Qt::LeftArrow);
  RemoveButton->setToolTip("Remove");
  RemoveButton->setEnabled(false);
  SelectLayout->addWidget(RemoveButton, 1, 1, Qt::AlignTop);
  auto* Buttons = new QHBoxLayout;
  CreateButton = new QPushButton("Create Damage Case", SelectGroup);
  CreateButton->setObjectName("CreateButton");
  CancelButton = new QPushButton("Cancel", SelectGroup);
  CancelButton->setObjectName("CancelButton");
  Buttons->addWidget(CreateButton);
  Buttons->addWidget(CancelButton);
  SelectLayout->addLayout(Buttons, 2, 0, 1, 2);
  Layout->addWidget(SelectGroup);
  Layout->addStretch();
  AddMenu = new QMenu(this);
  AddMenu->setObjectName("AddMenu");

  connect(SpaceList, &QListWidget::itemSelectionChanged, this,
          [this] { RemoveButton->setEnabled(!SpaceList->selectedItems().isEmpty()); });
  connect(RemoveButton, &QToolButton::clicked, this, [this] { RemoveSelected(); });
  // The menu is refilled at each click, just before it opens, so it offers what is available at
  // that moment. It opens at the button's lower left corner.
  connect(AddButton, &QPushButton::clicked, this, [this] {
    FillAddMenu();
    AddMenu->popup(AddButton->mapToGlobal(QPoint(0, AddButton->height())));
  });
  connect(CreateButton, &QPushButton::clicked, this, [this] {
    // CanCreate is asked again here because the button's enabled state dates from the last
    // UpdateFrame and the picks may have changed since.
    if (FCreator != nullptr && FCreator->CanCreate()) FCreator->CreateEntity();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->Cancel();
  });
  UpdateFrame();
}

TDamageSpaceSelectFrame::~TDamageSpaceSelectFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

void TDamageSpaceSelectFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  CreateButton->setEnabled(FCreator->CanCreate());
  TGeometryEnumerationItems Items;
  // RemoveSelected uses an entry's list position as its index in SelectedObjects, so the items
  // must arrive in the same order as the picks.
  FCreator->EnumerateSelection(Items);
  SpaceList->clear();
  for (const auto& Item : Items) SpaceList->addItem(QString::fromStdString(Item.Text));
  RemoveButton->setEnabled(false);
}

void TDamageSpaceSelectFrame::RemoveSelected() {
  if (FCreator == nullptr) return;
  // The entities by position in the picked set, from the last selected entry to the first.
  std::vector<TGeometry*> Leaving;
  // With entries 1 and 3 of four selected, Leaving becomes object 3, then object 1. An entry
  // without a matching pick is skipped.
  for (int I = SpaceList->count() - 1; I >= 0; --I)
    if (SpaceList->item(I)->isSelected() && I < FCreator->SelectedObjects().Count())
      Leaving.push_back(FCreator->SelectedObjects().GetObject(I));
  // Removal starts only once the whole list has been read, since each removal can shift the
  // positions of the remaining picks.
  for (TGeometry* G : Leaving) FCreator->RemoveGeometry(G);
  FCreator->RedrawList();
  UpdateFrame();
}

void TDamageSpaceSelectFrame::FillAddMenu() {
  // Clearing comes before the null test, so a released creator leaves an empty menu instead of old
  // entries.
  AddMenu->clear();
  if (FCreator == nullptr) return;
  FillAvailableMenu(*AddMenu, this, [this](TGMenuItem& AMenu) { FCreator->EnumerateAvailable(AMenu); });
}

void RegisterDamageCaseFrames() {
  RegisterEditFrameFactory("TDamageCaseFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    // The pointer cast gives null for an object of another type; the panel is then still built,
    // but stays unattached and its UpdateFrame returns at once. AOwner must have been a QWidget
    // pointer before it became void.
    return new TDamageCaseFrame(dynamic_cast<TGeoDamageCase*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  RegisterEditFrameFactory("TDamageSpaceSelectFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TDamageSpaceSelectFrame(dynamic_cast<TGeoDamageCaseCreator*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
