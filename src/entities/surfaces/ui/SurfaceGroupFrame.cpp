/*
 * Shows a surface group, or the operation that creates one, in a side panel. Each panel holds a
 * plain pointer to its object: a button calls the object, and after a change to the members or
 * picks UpdateFrame reads the list back from it. Panel and object may go in either order. A panel
 * destroyed first reports itself through FrameDestroyed; once ReleaseObject has cleared the
 * pointer, UpdateFrame and the handlers that need the object do nothing.
 */
#include "entities/surfaces/ui/SurfaceGroupFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "entities/surfaces/ui/ReferencedSurfaceFrames.h"
#include "entities/surfaces/ui/SurfaceFrameParts.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

TSurfaceGroupFrame::TSurfaceGroupFrame(TGeoSurfaceGroup* AEntity, QWidget* AParent)
    : QWidget(AParent), FEntity(AEntity) {
  setObjectName("SurfaceGroupFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  AddEntityCaptionRow(this, Layout)->setText("Surface Group");
  AddNameAndViewGroups(this, Layout, FEntity, NameGroup, ViewGroup);

  CurvesGroup = AddMemberListGroup(this, Layout, "DeleteEntities", "Remove the selected members from the group",
                                   DeleteEntities, &AddButton, ListBox1);

  connect(ListBox1, &QListWidget::itemSelectionChanged, this,
          [this] { DeleteEntities->setEnabled(!ListBox1->selectedItems().isEmpty()); });
  connect(DeleteEntities, &QToolButton::clicked, this, [this] {
    if (FEntity == nullptr) return;
    // The rows are member indexes because FillMemberNames lists the members in order. The removal
    // makes them stale, so the list is refilled right after it.
    FEntity->RemoveMembers(SelectedListRows(ListBox1));
    UpdateFrame();
  });
  connect(AddButton, &QPushButton::clicked, this, [this] {
    if (FEntity == nullptr) return;
    FEntity->AddSelectedMembers();
    UpdateFrame();
  });
  UpdateFrame();
}

TSurfaceGroupFrame::~TSurfaceGroupFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

// The name and view groups have bindings of their own, so clearing FEntity alone would leave them
// on the released entity.
void TSurfaceGroupFrame::ReleaseObject() {
  FEntity = nullptr;
  NameGroup->Bind(nullptr);
  ViewGroup->Bind(nullptr);
}

void TSurfaceGroupFrame::UpdateFrame() {
  // FUpdating stops a call that comes back here while the groups are refreshing.
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  NameGroup->UpdateGroup();
  ViewGroup->UpdateGroup();
  FillMemberNames(ListBox1, FEntity->Surfaces(), DeleteEntities);
  FUpdating = false;
}

TCreateSurfaceGroupFrame::TCreateSurfaceGroupFrame(TGeoCreateSurfaceGroup* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  setObjectName("CreateSurfaceGroupFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  AddEntityCaptionRow(this, Layout)->setText("Create Surface Group");
  SelectGroup = new QGroupBox("Select Surfaces", this);
  auto* SelectLayout = new QVBoxLayout(SelectGroup);
  AddSelectionList(SelectGroup, SelectLayout, "Remove the selected entities", 90, AddButton, RemoveButton, ListBox1);
  ReferenceButton = new QPushButton("Generate Reference Surface", SelectGroup);
  ListButton = new QPushButton("Generate BSpline Surface List", SelectGroup);
  CancelButton = new QPushButton("Cancel", SelectGroup);
  for (QPushButton* B : {ReferenceButton, ListButton, CancelButton}) SelectLayout->addWidget(B);
  Layout->addWidget(SelectGroup, 1);

  connect(AddButton, &QPushButton::clicked, this, [this] { ShowAddMenu(); });
  connect(ListBox1, &QListWidget::itemSelectionChanged, this,
          [this] { RemoveButton->setEnabled(!ListBox1->selectedItems().isEmpty()); });
  connect(RemoveButton, &QToolButton::clicked, this, [this] {
    if (FCreator == nullptr) return;
    RemoveSelectedPicks(*FCreator, ListBox1);
    FCreator->RedrawList();
    UpdateFrame();
  });
  // The creating and cancelling calls are the last act of their handlers: the panel is not touched
  // afterwards, unlike after a removal, which refreshes it.
  connect(ReferenceButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->CreateReferenceEntity();
  });
  connect(ListButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->CreateSurfaceList();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->Cancel();
  });
  UpdateFrame();
}

TCreateSurfaceGroupFrame::~TCreateSurfaceGroupFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

void TCreateSurfaceGroupFrame::ShowAddMenu() {
  if (FCreator == nullptr) return;
  // Built anew on each click, so that it offers what the creator can take now. It has to outlive
  // ExecAvailableMenu, because the menu's actions point into it.
  TGMenuItem Available("", FCreator->Owner(), {});
  FCreator->EnumerateAvailable(Available);
  // Just right of and below the button.
  ExecAvailableMenu(this, Available, AddButton->mapToGlobal(QPoint(AddButton->width(), AddButton->height())));
  // Runs also when the menu was closed without a choice, and checks FCreator again.
  UpdateFrame();
}

// RemoveSelectedPicks takes a row as an index into SelectedObjects, so this list needs one row for
// each pick, in the same order.
void TCreateSurfaceGroupFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  TGeometryEnumerationItems Items;
  FCreator->EnumerateSelection(Items);
  ListBox1->clear();
  for (const auto& Item : Items) ListBox1->addItem(QString::fromStdString(Item.Text));
  RemoveButton->setEnabled(false);
  // The two results have separate conditions, so one button may be enabled without the other.
  ReferenceButton->setEnabled(FCreator->CanCreateReference());
  ListButton->setEnabled(FCreator->CanCreateList());
}

// Frames are registered under text keys, so renaming a class does not change its key. An object of
// another kind becomes null in the dynamic_cast, and UpdateFrame then returns at once. AOwner must
// have been a QWidget* when it was turned into void*, because the static_cast back cannot adjust
// the address.
void RegisterSurfaceGroupFrame() {
  RegisterEditFrameFactory("TCreateSurfaceGroupFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TCreateSurfaceGroupFrame(dynamic_cast<TGeoCreateSurfaceGroup*>(&AObject),
                                                                 static_cast<QWidget*>(AOwner));
                           });
  RegisterEditFrameFactory("TSurfaceGroupFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TSurfaceGroupFrame(dynamic_cast<TGeoSurfaceGroup*>(&AObject),
                                                                    static_cast<QWidget*>(AOwner));
                           });
}

} // namespace hulvane
