/*
 * Fills the panel of one TGeoGroup and writes the user's edits back to it. UpdateFrame carries the
 * group's state into the controls; the signal handlers connected in the constructor carry edits
 * the other way. FUpdating is true while UpdateFrame fills the controls, so the change signals
 * this raises are not taken for edits. FGroup turns null once ReleaseObject is called, so the
 * handlers test it before use. Member removal and parameter edits call ModifyUndo while the old
 * state still stands, and only then make the change.
 */
#include "spaces/ui/GroupFrame.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/ui/ZtColorPanel.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/ui/EntityCaption.h"
#include "spaces/GeoGroups.h"
#include "spaces/GeoOpening.h"

namespace hulvane {

namespace {

// A member row remembers its entity by serial id: the entity may be gone by the time it is used.
constexpr int MemberIdRole = Qt::UserRole + 1;

} // namespace

// The widgets created here have the frame or one of its group boxes as parent, so Qt deletes them
// with the frame. The handlers are connected before the closing UpdateFrame, which relies on
// FUpdating to keep this first fill from writing to the group.
TGroupFrame::TGroupFrame(TGeoGroup* AGroup, QWidget* AParent) : QWidget(AParent), FGroup(AGroup) {
  setObjectName("GroupFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  Heading = AddEntityCaptionRow(this, Layout);

  auto* NameGroup = new QGroupBox("Name and Color", this);
  auto* NameLayout = new QHBoxLayout(NameGroup);
  NameEdit = new QLineEdit(NameGroup);
  NameEdit->setObjectName("NameEdit");
  ColorPanel = new TZtColorPanel(NameGroup);
  ColorPanel->setFixedSize(40, 22);
  NameLayout->addWidget(NameEdit, 1);
  NameLayout->addWidget(ColorPanel);
  Layout->addWidget(NameGroup);

  auto* Contents = new QGroupBox("Contents", this);
  auto* ContentsLayout = new QVBoxLayout(Contents);
  auto* ContentButtons = new QHBoxLayout;
  AddSelectedButton = new QPushButton("Add Selected", Contents);
  AddSelectedButton->setObjectName("AddSelectedButton");
  DeleteMemberButton = new QPushButton("Delete", Contents);
  DeleteMemberButton->setObjectName("DeleteMemberButton");
  DeleteMemberButton->setToolTip("Take the selected members out of the group");
  ContentButtons->addWidget(AddSelectedButton);
  ContentButtons->addWidget(DeleteMemberButton);
  ContentButtons->addStretch(1);
  ContentsLayout->addLayout(ContentButtons);
  Members = new QTreeWidget(Contents);
  Members->setObjectName("Members");
  Members->setColumnCount(2);
  Members->setHeaderLabels({"Name", "Entity"});
  Members->setRootIsDecorated(false);
  Members->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Members->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  Members->setMinimumHeight(120);
  ContentsLayout->addWidget(Members);
  Layout->addWidget(Contents, 1);

  auto* ParametersGroup = new QGroupBox("Parameters", this);
  auto* ParametersLayout = new QVBoxLayout(ParametersGroup);
  auto* ParameterButtons = new QHBoxLayout;
  AddParameterButton = new QPushButton("+", ParametersGroup);
  AddParameterButton->setObjectName("AddParameterButton");
  AddParameterButton->setToolTip("Add a parameter");
  DeleteParameterButton = new QPushButton("-", ParametersGroup);
  DeleteParameterButton->setObjectName("DeleteParameterButton");
  DeleteParameterButton->setToolTip("Delete the parameter");
  ParameterButtons->addWidget(AddParameterButton);
  ParameterButtons->addWidget(DeleteParameterButton);
  ParameterButtons->addStretch(1);
  ParametersLayout->addLayout(ParameterButtons);
  ParameterGrid = new QTableWidget(0, 2, ParametersGroup);
  ParameterGrid->setObjectName("ParameterGrid");
  ParameterGrid->setHorizontalHeaderLabels({"Name", "Value"});
  ParameterGrid->horizontalHeader()->setStretchLastSection(true);
  ParameterGrid->verticalHeader()->setVisible(false);
  ParameterGrid->setMinimumHeight(100);
  ParametersLayout->addWidget(ParameterGrid);
  Layout->addWidget(ParametersGroup, 1);

  auto* OpeningsGroup = new QGroupBox("Connected Openings", this);
  auto* OpeningsLayout = new QVBoxLayout(OpeningsGroup);
  Openings = new QListWidget(OpeningsGroup);
  Openings->setObjectName("Openings");
  Openings->setMinimumHeight(60);
  OpeningsLayout->addWidget(Openings);
  Layout->addWidget(OpeningsGroup);

  // editingFinished comes on Return or when the field loses the focus, so the name is not written
  // at each key.
  connect(NameEdit, &QLineEdit::editingFinished, this, [this] {
    if (!FUpdating && FGroup != nullptr) FGroup->SetUIName(NameEdit->text().toStdString());
  });
  ColorPanel->OnChange = [this](TZtColorPanel*) {
    if (!FUpdating && FGroup != nullptr) FGroup->SetColor(ColorPanel->Color());
  };
  connect(AddSelectedButton, &QPushButton::clicked, this, [this] {
    if (FGroup == nullptr) return;
    FGroup->AddSelected();
    // The membership may have changed, so the list is built anew from the group.
    UpdateFrame();
  });
  connect(DeleteMemberButton, &QPushButton::clicked, this, [this] { DeleteSelectedMembers(); });
  // A row knows its member only by serial id, so the group is searched for the entity that carries
  // it. If the member has left the group meanwhile, no id matches and nothing is renamed.
  connect(Members, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Item, int Column) {
    // Only column 0 holds a name; column 1 shows the class and is not written back.
    if (FUpdating || FGroup == nullptr || Column != 0) return;
    for (int I = 0; I < FGroup->Count(); ++I) {
      TGeometry* M = FGroup->GetObjects(I);
      if (M == nullptr || M->SerialId() != Item->data(0, MemberIdRole).toULongLong()) continue;
      const std::string Text = Item->text(0).toStdString();
      if (Text != M->GetName()) M->SetUIName(Text);
    }
    UpdateFrame();
  });
  connect(AddParameterButton, &QPushButton::clicked, this, [this] { AddParameter(); });
  connect(DeleteParameterButton, &QPushButton::clicked, this, [this] { DeleteParameter(); });
  // The column is dropped because EditParameter rebuilds the whole line from both cells of the
  // row.
  connect(ParameterGrid, &QTableWidget::cellChanged, this, [this](int Row, int) { EditParameter(Row); });
  UpdateFrame();
}

// The child widgets live on until the QWidget base destructor runs, when this class's own part is
// already gone. Cutting their connections first keeps a late signal, such as a field losing the
// focus, from reaching a handler that uses FGroup.
TGroupFrame::~TGroupFrame() {
  QObject::disconnect(NameEdit, nullptr, this, nullptr);
  QObject::disconnect(Members, nullptr, this, nullptr);
  QObject::disconnect(ParameterGrid, nullptr, this, nullptr);
  // A group that was already released must not be called any more, so only a live one is told that
  // its frame is gone.
  if (FGroup != nullptr) FGroup->FrameDestroyed(this);
}

// Rebuilds the whole panel from the group rather than patching single rows, so it can be called
// after any change. It does nothing once the group is released.
void TGroupFrame::UpdateFrame() {
  if (FGroup == nullptr) return;
  FUpdating = true;
  // Drops the first character of the class name, so a name like "TThing" shows as "Thing". The
  // name must not be empty, as substr(1) would then throw.
  Heading->setText(QString::fromStdString(FGroup->GeometryClass().DataClassName().substr(1)));
  // While the user types in the field, a refresh must not overwrite the unfinished text.
  if (!NameEdit->hasFocus()) NameEdit->setText(QString::fromStdString(FGroup->GetName()));
  ColorPanel->SetColor(FGroup->Colors().LineColor());

  Members->clear();
  for (int I = 0; I < FGroup->Count(); ++I) {
    TGeometry* M = FGroup->GetObjects(I);
    if (M == nullptr) continue;
    auto* Item = new QTreeWidgetItem(Members);
    Item->setText(0, QString::fromStdString(M->HasName() ? M->GetName() : "unnamed"));
    Item->setText(1, QString::fromStdString(M->GeometryClass().DataClassName()));
    Item->setData(0, MemberIdRole, QVariant::fromValue<qulonglong>(M->SerialId()));
    // The flag counts for the whole row, so the class column opens an editor too; the itemChanged
    // handler ignores what is typed there.
    Item->setFlags(Item->flags() | Qt::ItemIsEditable);
  }
  Members->resizeColumnToContents(0);

  const std::vector<std::string>& P = FGroup->Parameters();
  // Surplus rows go together with their items. In the rows that stay, setItem replaces the old
  // item and the grid deletes it.
  ParameterGrid->setRowCount(static_cast<int>(P.size()));
  for (int R = 0; R < static_cast<int>(P.size()); ++R) {
    ParameterGrid->setItem(R, 0, new QTableWidgetItem(QString::fromStdString(TGeoGroup::ParameterName(P[R]))));
    ParameterGrid->setItem(R, 1, new QTableWidgetItem(QString::fromStdString(TGeoGroup::ParameterValue(P[R]))));
  }
  DeleteParameterButton->setEnabled(!P.empty());

  Openings->clear();
  for (const std::string& N : ConnectedOpeningNames(*FGroup)) Openings->addItem(QString::fromStdString(N));
  FUpdating = false;
}

// Takes the selected members out of the group as one document update. A group without an owner has
// no document to update, so nothing happens then.
void TGroupFrame::DeleteSelectedMembers() {
  if (FGroup == nullptr || FGroup->Owner() == nullptr) return;
  std::vector<uint64_t> Ids;
  // The ids are copied out first, because the tree items do not survive a refresh of the list
  // while members are being removed.
  for (QTreeWidgetItem* Item : Members->selectedItems()) Ids.push_back(Item->data(0, MemberIdRole).toULongLong());
  if (Ids.empty()) return;
  // Kept in a local, since FGroup may be null by the time EndUpdate is due.
  TGeometryList* Document = FGroup->Owner();
  Document->BeginUpdate(TGeometryUpdateOptions{uoFinishEditing});
  try {
    FGroup->ModifyUndo();
    // Each id is looked up afresh from index 0, as every removal can shift the positions of the
    // remaining members.
    for (uint64_t Id : Ids)
      for (int I = 0; I < FGroup->Count(); ++I)
        if (TGeometry* M = FGroup->GetObjects(I); M != nullptr && M->SerialId() == Id) {
          M->SetSelected(false);
          FGroup->Delete(M);
          // The list has just changed under the index, so the inner loop must stop here.
          break;
        }
  } catch (...) {
    // BeginUpdate needs its EndUpdate on the failing path too; the exception then goes on to the
    // caller.
    Document->EndUpdate(false);
    throw;
  }
  Document->EndUpdate(false);
  // The group may have been purged as empty at the end of the update.
  if (FGroup != nullptr) UpdateFrame();
}

void TGroupFrame::AddParameter() {
  if (FGroup == nullptr) return;
  FGroup->ModifyUndo();
  auto& P = FGroup->Parameters();
  // The number is the list's length before the push plus one: with two parameters present the new
  // line is "NewParameter3=", a name with an empty value.
  P.push_back("NewParameter" + std::to_string(P.size() + 1) + "=");
  FGroup->GeometryChange(false);
  UpdateFrame();
}

void TGroupFrame::DeleteParameter() {
  if (FGroup == nullptr) return;
  const int Row = ParameterGrid->currentRow();
  auto& P = FGroup->Parameters();
  // Without a current row there is no parameter to remove.
  if (Row < 0 || Row >= static_cast<int>(P.size())) return;
  // Called after the row check, so a click that removes nothing does not reach the undo.
  FGroup->ModifyUndo();
  P.erase(P.begin() + Row);
  FGroup->GeometryChange(false);
  UpdateFrame();
}

// Grid row and parameter index are the same number, as UpdateFrame fills the rows in list order.
// The range check covers a row that has no parameter behind it.
void TGroupFrame::EditParameter(int ARow) {
  if (FUpdating || FGroup == nullptr) return;
  auto& P = FGroup->Parameters();
  if (ARow < 0 || ARow >= static_cast<int>(P.size())) return;
  const QTableWidgetItem* Name = ParameterGrid->item(ARow, 0);
  const QTableWidgetItem* Value = ParameterGrid->item(ARow, 1);
  // Joins both cells into the stored form: "Length" and "12" give "Length=12". A cell without an
  // item counts as empty text.
  const std::string Line = (Name ? Name->text().toStdString() : "") + "=" + (Value ? Value->text().toStdString() : "");
  // An edit that leaves the line as it was makes neither an undo call nor a geometry change.
  if (Line == P[static_cast<size_t>(ARow)]) return;
  FGroup->ModifyUndo();
  P[static_cast<size_t>(ARow)] = Line;
  FGroup->GeometryChange(false);
}

void RegisterGroupFrame() {
  RegisterEditFrameFactory("TGroupFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    // AOwner must have been a QWidget pointer when it became void*, since static_cast cannot check
    // it. An object of another class gives a null group, which the frame accepts and then stays
    // unfilled.
    return new TGroupFrame(dynamic_cast<TGeoGroup*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
