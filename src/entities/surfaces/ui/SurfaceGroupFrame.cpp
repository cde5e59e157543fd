#include "entities/surfaces/ui/SurfaceGroupFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "entities/surfaces/ui/ReferencedSurfaceFrames.h"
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
  DeleteEntities->setToolTip("Remove the selected members from the group");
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

TSurfaceGroupFrame::~TSurfaceGroupFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TSurfaceGroupFrame::ReleaseObject() {
  FEntity = nullptr;
  NameGroup->Bind(nullptr);
  ViewGroup->Bind(nullptr);
}

void TSurfaceGroupFrame::UpdateFrame() {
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

TCreateSurfaceGroupFrame::TCreateSurfaceGroupFrame(TGeoCreateSurfaceGroup* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  setObjectName("CreateSurfaceGroupFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  AddEntityCaptionRow(this, Layout)->setText("Create Surface Group");
  SelectGroup = new QGroupBox("Select Surfaces", this);
  auto* SelectLayout = new QVBoxLayout(SelectGroup);
  auto* Buttons = new QHBoxLayout();
  AddButton = new QPushButton("Add", SelectGroup);
  AddButton->setObjectName("AddButton");
  RemoveButton = new QToolButton(SelectGroup);
  RemoveButton->setObjectName("RemoveButton");
  RemoveButton->setText(QString::fromUtf8("\u2715"));
  RemoveButton->setToolTip("Remove the selected entities");
  Buttons->addWidget(AddButton);
  Buttons->addWidget(RemoveButton);
  Buttons->addStretch();
  ListBox1 = new QListWidget(SelectGroup);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListBox1->setMinimumHeight(90);
  SelectLayout->addLayout(Buttons);
  SelectLayout->addWidget(ListBox1, 1);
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
    std::vector<TGeometry*> Gone;
    for (QListWidgetItem* Item : ListBox1->selectedItems()) {
      const int Row = ListBox1->row(Item);
      if (Row >= 0 && Row < FCreator->SelectedObjects().Count())
        Gone.push_back(FCreator->SelectedObjects().GetObject(Row));
    }
    for (TGeometry* G : Gone) FCreator->RemoveGeometry(G);
    FCreator->RedrawList();
    UpdateFrame();
  });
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
  TGMenuItem Available("", FCreator->Owner(), {});
  FCreator->EnumerateAvailable(Available);
  QMenu Menu(this);
  for (int I = 0; I < Available.Count(); ++I) {
    TGMenuItem* Item = Available.Items(I);
    if (Item->Caption == "-")
      Menu.addSeparator();
    else
      Menu.addAction(QString::fromStdString(Item->Caption), [Item] { Item->Click(); });
  }
  // Just right of and below the button.
  if (!Menu.isEmpty()) Menu.exec(AddButton->mapToGlobal(QPoint(AddButton->width(), AddButton->height())));
  UpdateFrame();
}

void TCreateSurfaceGroupFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  TGeometryEnumerationItems Items;
  FCreator->EnumerateSelection(Items);
  ListBox1->clear();
  for (const auto& Item : Items) ListBox1->addItem(QString::fromStdString(Item.Text));
  RemoveButton->setEnabled(false);
  ReferenceButton->setEnabled(FCreator->CanCreateReference());
  ListButton->setEnabled(FCreator->CanCreateList());
}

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
