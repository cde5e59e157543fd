/*
 * Builds the two blended surface panels in code and keeps each in step with the object it shows.
 * User input runs from a widget's signal to the entity or creator, and UpdateFrame brings the
 * state back into the widgets, with FUpdating raised so that setting a radio button isn't taken
 * for the user's choice. Either side may go first: ReleaseObject drops the pointer to the object,
 * while the destructor reports only to an object still held. RegisterBlendedSurfaceFrames ties
 * both panels to the names under which they are created.
 */
#include "entities/surfaces/ui/BlendedSurfaceFrames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "entities/surfaces/ui/ReferencedSurfaceFrames.h"
#include "entities/surfaces/ui/SurfaceFrameParts.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

// "Interpolation Method" with its two buttons.
QGroupBox* BlendMethodGroup(QWidget* AParent, QRadioButton*& ALinear, QRadioButton*& ACubic) {
  // Both buttons have Group as parent, which makes Qt treat them as exclusive: checking one
  // unchecks the other. The reference parameters put the new buttons straight into the calling
  // frame's fields.
  auto* Group = new QGroupBox("Interpolation Method", AParent);
  auto* Layout = new QHBoxLayout(Group);
  ALinear = new QRadioButton("Bi Linear", Group);
  ALinear->setObjectName("BiLinearButton");
  ACubic = new QRadioButton("Bi Cubic", Group);
  ACubic->setObjectName("BiCubicButton");
  Layout->addWidget(ALinear);
  Layout->addWidget(ACubic);
  Layout->addStretch();
  return Group;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TBlendedSurfaceFrame

TBlendedSurfaceFrame::TBlendedSurfaceFrame(TGeoBlendedSurface* AEntity, QWidget* AParent)
    : QWidget(AParent), FEntity(AEntity) {
  setObjectName("BlendedSurfaceFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  AddEntityCaptionRow(this, Layout)->setText("Blended Surface");
  NameGroup = new TSurfaceNameGroup(this, false);
  NameGroup->Bind(FEntity);
  Layout->addWidget(NameGroup);
  MethodGroup = BlendMethodGroup(this, BiLinearButton, BiCubicButton);
  Layout->addWidget(MethodGroup);
  ViewGroup = new TSurfaceViewGroup(this);
  ViewGroup->Bind(FEntity);
  Layout->addWidget(ViewGroup);
  Layout->addStretch();
  auto Chosen = [this](TCoonsPatchType AType) {
    return [this, AType](bool On) {
      // A switch from linear to cubic emits toggled twice: false from BiLinearButton and true from
      // BiCubicButton. Dropping the false one leaves a single ChangePatchType(cpBiCubic), and
      // FUpdating drops the signals that UpdateFrame causes itself.
      if (!On || FUpdating || FEntity == nullptr) return;
      FEntity->ChangePatchType(AType);
    };
  };
  connect(BiLinearButton, &QRadioButton::toggled, this, Chosen(cpBiLinear));
  connect(BiCubicButton, &QRadioButton::toggled, this, Chosen(cpBiCubic));
  UpdateFrame();
}

TBlendedSurfaceFrame::~TBlendedSurfaceFrame() {
  // Skipped after ReleaseObject, when the entity may no longer exist.
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TBlendedSurfaceFrame::ReleaseObject() {
  FEntity = nullptr;
  // Both groups were bound to the entity separately in the constructor, so clearing FEntity alone
  // would leave them attached to it.
  NameGroup->Bind(nullptr);
  ViewGroup->Bind(nullptr);
}

void TBlendedSurfaceFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  // QRadioButton emits toggled for setChecked as well, so without the flag a mere refresh would
  // write the patch type back to the entity.
  FUpdating = true;
  NameGroup->UpdateGroup();
  (FEntity->PatchType() == cpBiCubic ? BiCubicButton : BiLinearButton)->setChecked(true);
  ViewGroup->UpdateGroup();
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// TCreateBlendedSurfaceFrame

TCreateBlendedSurfaceFrame::TCreateBlendedSurfaceFrame(TGeoCreateBlendedSurface* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  setObjectName("CreateBlendedSurfaceFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  AddEntityCaptionRow(this, Layout)->setText("Create Blended Surface");
  SelectGroup = new QGroupBox("Select BSpline Curves", this);
  auto* SelectLayout = new QVBoxLayout(SelectGroup);
  AddSelectionList(SelectGroup, SelectLayout, "Remove the selected curves", 90, AddButton, RemoveButton, ListBox1);
  Layout->addWidget(SelectGroup, 1);

  CreateGroup = new QGroupBox("Create Options", this);
  auto* CreateLayout = new QVBoxLayout(CreateGroup);
  StaticButton = new QPushButton("Create Surface", CreateGroup);
  DynamicButton = new QPushButton("Create Referenced Surface", CreateGroup);
  CancelButton = new QPushButton("Cancel", CreateGroup);
  for (QPushButton* B : {StaticButton, DynamicButton, CancelButton}) CreateLayout->addWidget(B);
  Layout->addWidget(CreateGroup);
  MethodGroup = BlendMethodGroup(this, BiLinearButton, BiCubicButton);
  Layout->addWidget(MethodGroup);

  connect(AddButton, &QPushButton::clicked, this, [this] { ShowAddMenu(); });
  connect(ListBox1, &QListWidget::itemSelectionChanged, this,
          [this] { RemoveButton->setEnabled(!ListBox1->selectedItems().isEmpty()); });
  connect(RemoveButton, &QToolButton::clicked, this, [this] {
    if (FCreator == nullptr) return;
    // The picks to remove are taken from the selection in ListBox1, so this has to run before
    // UpdateFrame, which clears the list.
    RemoveSelectedPicks(*FCreator, ListBox1);
    FCreator->RedrawList();
    UpdateFrame();
  });
  connect(StaticButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->CreateStaticSurface();
  });
  connect(DynamicButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->CreateDynamicSurface();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->Cancel();
  });
  auto Chosen = [this](TCoonsPatchType AType) {
    return [this, AType](bool On) {
      if (On && !FUpdating && FCreator != nullptr) FCreator->SetPatchType(AType);
    };
  };
  connect(BiLinearButton, &QRadioButton::toggled, this, Chosen(cpBiLinear));
  connect(BiCubicButton, &QRadioButton::toggled, this, Chosen(cpBiCubic));
  UpdateFrame();
}

TCreateBlendedSurfaceFrame::~TCreateBlendedSurfaceFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

void TCreateBlendedSurfaceFrame::ShowAddMenu() {
  if (FCreator == nullptr) return;
  TGMenuItem Available("", FCreator->Owner(), {});
  // The root item without a caption only gathers the candidates. It is filled anew for each click,
  // so the menu follows the creator's current state.
  FCreator->EnumerateAvailable(Available);
  // The menu opens at the button's lower left corner: for a button 24 pixels high, the local point
  // (0, 24) is turned into screen coordinates.
  ExecAvailableMenu(this, Available, AddButton->mapToGlobal(QPoint(0, AddButton->height())));
  UpdateFrame();
}

void TCreateBlendedSurfaceFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  FUpdating = true;
  TGeometryEnumerationItems Items;
  FCreator->EnumerateSelection(Items);
  // Rows follow the order of EnumerateSelection. Rebuilding them loses the selection, so
  // RemoveButton goes off until the user selects again.
  ListBox1->clear();
  for (const auto& Item : Items) ListBox1->addItem(QString::fromStdString(Item.Text));
  RemoveButton->setEnabled(false);
  StaticButton->setEnabled(FCreator->CanCreate());
  DynamicButton->setEnabled(FCreator->CanCreate());
  (FCreator->PatchType() == cpBiCubic ? BiCubicButton : BiLinearButton)->setChecked(true);
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------

void RegisterBlendedSurfaceFrames() {
  // dynamic_cast gives null for an object of another type, and the frame then stays unfilled
  // because UpdateFrame returns on null. AOwner must have been a QWidget pointer before it became
  // void*, since static_cast can't check this; as the parent widget it also deletes the frame.
  RegisterEditFrameFactory("TBlendedSurfaceFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TBlendedSurfaceFrame(dynamic_cast<TGeoBlendedSurface*>(&AObject),
                                                             static_cast<QWidget*>(AOwner));
                           });
  RegisterEditFrameFactory("TCreateBlendedSurfaceFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TCreateBlendedSurfaceFrame(dynamic_cast<TGeoCreateBlendedSurface*>(&AObject),
                                                                   static_cast<QWidget*>(AOwner));
                           });
}

} // namespace hulvane
