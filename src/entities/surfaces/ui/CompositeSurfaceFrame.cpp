#include "entities/surfaces/ui/CompositeSurfaceFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "entities/surfaces/ui/ReferencedSurfaceFrames.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

TCompositeSurfaceGroupFrame::TCompositeSurfaceGroupFrame(TGeoCompositeSurface* AEntity, QWidget* AParent)
    : QWidget(AParent), FEntity(AEntity) {
  setObjectName("CompositeSurfaceGroupFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  AddEntityCaptionRow(this, Layout)->setText("Composite Surface");
  NameGroup = new TSurfaceNameGroup(this, true);
  NameGroup->Bind(FEntity);
  Layout->addWidget(NameGroup);
  ViewGroup = new TSurfaceViewGroup(this);
  ViewGroup->Bind(FEntity);
  Layout->addWidget(ViewGroup);

  CurvesGroup = new QGroupBox("Curves", this);
  auto* CurvesLayout = new QVBoxLayout(CurvesGroup);
  auto* Buttons = new QHBoxLayout();
  DeleteEntities = new QToolButton(CurvesGroup);
  DeleteEntities->setObjectName("DeleteEntities");
  DeleteEntities->setText(QString::fromUtf8("\u2715"));
  DeleteEntities->setToolTip("Remove the selected members from the composite");
  AddButton = new QPushButton("Add Selected", CurvesGroup);
  AddButton->setObjectName("AddButton");
  Buttons->addWidget(DeleteEntities);
  Buttons->addWidget(AddButton);
  Buttons->addStretch();
  ListBox1 = new QListWidget(CurvesGroup);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListBox1->setMinimumHeight(80);
  CurvesLayout->addLayout(Buttons);
  CurvesLayout->addWidget(ListBox1, 1);
  Layout->addWidget(CurvesGroup, 1);

  connect(ListBox1, &QListWidget::itemSelectionChanged, this,
          [this] { DeleteEntities->setEnabled(!ListBox1->selectedItems().isEmpty()); });
  connect(DeleteEntities, &QToolButton::clicked, this, [this] {
    if (FEntity == nullptr) return;
    std::vector<int> Rows;
    for (QListWidgetItem* Item : ListBox1->selectedItems()) Rows.push_back(ListBox1->row(Item));
    FEntity->RemoveMembers(Rows);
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
  NameGroup->Bind(nullptr);
  ViewGroup->Bind(nullptr);
}

void TCompositeSurfaceGroupFrame::UpdateFrame() {
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  NameGroup->UpdateGroup();
  ViewGroup->UpdateGroup();
  ListBox1->clear();
  for (int I = 0; I < FEntity->Surfaces().Count(); ++I)
    ListBox1->addItem(QString::fromStdString(FEntity->Surfaces().GetReference(I)->Name()));
  DeleteEntities->setEnabled(false);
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
