/*
 * Lets the user rename a composite surface, set its view options and edit its member list. Each
 * edit goes to the entity first, and UpdateFrame then refills the list from FEntity->Surfaces().
 * The entity pointer isn't owned and is tested before each use, because ReleaseObject can clear it
 * while the panel is still open.
 */
#include "entities/surfaces/ui/CompositeSurfaceFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "entities/surfaces/ui/ReferencedSurfaceFrames.h"
#include "entities/surfaces/ui/SurfaceFrameParts.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

TCompositeSurfaceGroupFrame::TCompositeSurfaceGroupFrame(TGeoCompositeSurface* AEntity, QWidget* AParent)
    : QWidget(AParent), FEntity(AEntity) {
  setObjectName("CompositeSurfaceGroupFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  AddEntityCaptionRow(this, Layout)->setText("Composite Surface");
  AddNameAndViewGroups(this, Layout, FEntity, NameGroup, ViewGroup);

  CurvesGroup = AddMemberListGroup(this, Layout, "DeleteEntities", "Remove the selected members from the composite",
                                   DeleteEntities, &AddButton, ListBox1);

  connect(ListBox1, &QListWidget::itemSelectionChanged, this,
          [this] { DeleteEntities->setEnabled(!ListBox1->selectedItems().isEmpty()); });
  connect(DeleteEntities, &QToolButton::clicked, this, [this] {
    if (FEntity == nullptr) return;
    // Members are removed by row number, so the list must keep the order of Surfaces(). Removing
    // row 0 turns row 1 into row 0, hence the refill straight afterwards.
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

TCompositeSurfaceGroupFrame::~TCompositeSurfaceGroupFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TCompositeSurfaceGroupFrame::ReleaseObject() {
  FEntity = nullptr;
  // The groups keep their own binding to the entity, so they are released along with FEntity.
  NameGroup->Bind(nullptr);
  ViewGroup->Bind(nullptr);
}

void TCompositeSurfaceGroupFrame::UpdateFrame() {
  // Here FUpdating stops nesting: a second call made while the groups or the list are being filled
  // returns at once.
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  NameGroup->UpdateGroup();
  ViewGroup->UpdateGroup();
  FillMemberNames(ListBox1, FEntity->Surfaces(), DeleteEntities);
  FUpdating = false;
}

void RegisterCompositeSurfaceFrame() {
  RegisterEditFrameFactory("TCompositeSurfaceGroupFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TCompositeSurfaceGroupFrame(dynamic_cast<TGeoCompositeSurface*>(&AObject),
                                                                    static_cast<QWidget*>(AOwner));
                           });
}

} // namespace hulvane
