/*
 * Builds three creator panels and registers a factory for each under its class name. Control runs
 * in a circle: a widget handler writes to the creator, and UpdateFrame reads the creator back into
 * the widgets, so the creator holds the real values and the panel only mirrors them. In the two
 * density panels FUpdating marks the time when UpdateFrame itself is writing, so that spin
 * handlers do not treat those writes as user edits. FCreator becomes null after ReleaseObject, and
 * handlers test it before use.
 */
#include "entities/surfaces/ui/SurfaceCreatorFrames.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "controls/ui/ZtSpin.h"
#include "model/GeometryMenu.h"
#include "model/ui/EntityCaption.h"
#include "model/ui/GeometryEnumerationControls.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// Whole-number spin for a net count, limited to 2 to 1000. The B-spline panel later moves the
// lower limit between 2 and 4 in UpdateFrame; the mesh panel keeps it at 2. The parent widget owns
// the result.
TZtSpinEdit* CreatorCountSpin(QWidget* AParent, const char* AName) {
  auto* Spin = new TZtSpinEdit(AParent);
  Spin->setObjectName(AName);
  Spin->SetSpinType(spInteger);
  Spin->SetMinValue(2);
  Spin->SetMaxValue(1000);
  Spin->SetIncrement(1);
  Spin->SetEnableButtons(true);
  return Spin;
}

// Spin for a template dimension, from 0 up to the creator's own MaximumDimension, so the widget
// and the creator share one limit. It steps by 0.01.
TZtSpinEdit* CreatorDimensionSpin(QWidget* AParent, const char* AName) {
  auto* Spin = new TZtSpinEdit(AParent);
  Spin->setObjectName(AName);
  Spin->SetSpinType(spFloat);
  Spin->SetMinValue(0);
  Spin->SetMaxValue(TGeoBSurfaceCreator::MaximumDimension);
  Spin->SetIncrement(0.01);
  Spin->SetPrecision(3);
  Spin->SetEnableButtons(true);
  return Spin;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCreateBSurfaceFrame

TCreateBSurfaceFrame::TCreateBSurfaceFrame(TGeoBSurfaceCreator* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  setObjectName("CreateBSurfaceFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Create BSpline Surface");

  DensityGroup = new QGroupBox("Mesh Density", this);
  auto* DensityLayout = new QGridLayout(DensityGroup);
  // The object names repeat the member names, which lets findChild locate a widget inside the
  // panel.
  ZtSpinEdit1 = CreatorCountSpin(DensityGroup, "ZtSpinEdit1");
  ZtSpinEdit2 = CreatorCountSpin(DensityGroup, "ZtSpinEdit2");
  ComboBox1 = new QComboBox(DensityGroup);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox2 = new QComboBox(DensityGroup);
  ComboBox2->setObjectName("ComboBox2");
  DensityLayout->addWidget(new QLabel("U Density:", DensityGroup), 0, 0);
  DensityLayout->addWidget(ZtSpinEdit1, 0, 1);
  DensityLayout->addWidget(new QLabel("Order:", DensityGroup), 0, 2);
  DensityLayout->addWidget(ComboBox1, 0, 3);
  DensityLayout->addWidget(new QLabel("V Density:", DensityGroup), 1, 0);
  DensityLayout->addWidget(ZtSpinEdit2, 1, 1);
  DensityLayout->addWidget(new QLabel("Order:", DensityGroup), 1, 2);
  DensityLayout->addWidget(ComboBox2, 1, 3);
  LinearSurfaceButton = new QPushButton("Set 2x2 Linear", DensityGroup);
  LinearSurfaceButton->setObjectName("LinearSurfaceButton");
  CubicSurfaceButton = new QPushButton("4x4 Cubic", DensityGroup);
  CubicSurfaceButton->setObjectName("CubicSurfaceButton");
  DensityLayout->addWidget(LinearSurfaceButton, 2, 0, 1, 2);
  DensityLayout->addWidget(CubicSurfaceButton, 2, 2, 1, 2);
  DensityLayout->setColumnStretch(1, 1);
  DensityLayout->setColumnStretch(3, 1);
  Layout->addWidget(DensityGroup);

  TemplateGroup = new QGroupBox("Template Surfaces", this);
  auto* TemplateLayout = new QGridLayout(TemplateGroup);
  const char* const Captions[5] = {"None", "2D XY Plane", "3D Diagonal Plane", "Semi Circular Channel",
                                   "Simple Yacht Hull Form"};
  // The group makes the radio buttons exclusive and gives a click a number to report.
  auto* Templates = new QButtonGroup(this);
  for (int I = 0; I < 5; ++I) {
    RadioButtons[I] = new QRadioButton(Captions[I], TemplateGroup);
    RadioButtons[I]->setObjectName(QString("RadioButton%1").arg(I + 1));
    Templates->addButton(RadioButtons[I], I);
    TemplateLayout->addWidget(RadioButtons[I], I, 0, 1, 2);
  }
  ZtSpinEdit3 = CreatorDimensionSpin(TemplateGroup, "ZtSpinEdit3");
  ZtSpinEdit4 = CreatorDimensionSpin(TemplateGroup, "ZtSpinEdit4");
  ZtSpinEdit5 = CreatorDimensionSpin(TemplateGroup, "ZtSpinEdit5");
  const char* const Labels[3] = {"Length:", "Breadth:", "Depth:"};
  TZtSpinEdit* const Dimensions[3] = {ZtSpinEdit3, ZtSpinEdit4, ZtSpinEdit5};
  // The five radio buttons fill rows 0 to 4, so the dimensions take rows 5 to 7 and the Generate
  // button row 8. Another template means shifting these rows.
  for (int I = 0; I < 3; ++I) {
    TemplateLayout->addWidget(new QLabel(Labels[I], TemplateGroup), 5 + I, 0);
    TemplateLayout->addWidget(Dimensions[I], 5 + I, 1);
  }
  GenerateSurfaceButton = new QPushButton("Generate Surface", TemplateGroup);
  GenerateSurfaceButton->setObjectName("GenerateSurfaceButton");
  TemplateLayout->addWidget(GenerateSurfaceButton, 8, 0, 1, 2);
  TemplateLayout->setColumnStretch(1, 1);
  Layout->addWidget(TemplateGroup);
  Layout->addStretch();

  // Both tests matter in these spin handlers: FUpdating stops a value just read from the creator
  // from being written back, and the null test covers a panel whose creator has been released.
  ZtSpinEdit1->OnChange = [this](QObject*) {
    if (!FUpdating && FCreator != nullptr) FCreator->SetUMeshCount(static_cast<int>(ZtSpinEdit1->Value()));
  };
  ZtSpinEdit2->OnChange = [this](QObject*) {
    if (!FUpdating && FCreator != nullptr) FCreator->SetVMeshCount(static_cast<int>(ZtSpinEdit2->Value()));
  };
  ZtSpinEdit3->OnChange = [this](QObject*) {
    if (!FUpdating && FCreator != nullptr) FCreator->SetLength(ZtSpinEdit3->Value());
  };
  ZtSpinEdit4->OnChange = [this](QObject*) {
    if (!FUpdating && FCreator != nullptr) FCreator->SetBreadth(ZtSpinEdit4->Value());
  };
  ZtSpinEdit5->OnChange = [this](QObject*) {
    if (!FUpdating && FCreator != nullptr) FCreator->SetDepth(ZtSpinEdit5->Value());
  };
  // The list starts at order 2, hence the offset: picking "4 (Cubic)" at index 2 sends order 4.
  // The activated signal comes from a user's choice, not from setCurrentIndex, and UpdateFrame
  // applies the reverse offset.
  connect(ComboBox1, &QComboBox::activated, this, [this](int Index) {
    if (!FUpdating && FCreator != nullptr && Index >= 0) FCreator->SetUOrder(Index + 2);
  });
  connect(ComboBox2, &QComboBox::activated, this, [this](int Index) {
    if (!FUpdating && FCreator != nullptr && Index >= 0) FCreator->SetVOrder(Index + 2);
  });
  connect(LinearSurfaceButton, &QPushButton::clicked, this, [this] { Preset(2, 2); });
  connect(CubicSurfaceButton, &QPushButton::clicked, this, [this] { Preset(4, 4); });
  // Reacts to clicks only; the setChecked in UpdateFrame does not emit idClicked. Choosing None
  // also puts the viewer, if there is one, into imUser mode. The closing UpdateFrame is needed
  // because the template decides the lowest density and which controls are enabled.
  connect(Templates, &QButtonGroup::idClicked, this, [this](int Id) {
    if (FUpdating || FCreator == nullptr) return;
    FCreator->SetSurfaceTemplate(static_cast<TGeoBSurfaceTemplate>(Id));
    if (Id == stNone && FCreator->Viewer() != nullptr) FCreator->Viewer()->SetInteractionMode(imUser);
    UpdateFrame();
  });
  connect(GenerateSurfaceButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->CreateFromTemplate();
  });
  // First fill, placed last because UpdateFrame touches widgets created throughout the
  // constructor. With a null creator it returns at once and the widgets keep their initial state.
  UpdateFrame();
}

// Tells the creator that this panel is going away. After ReleaseObject the pointer is null and the
// call is skipped, so a released creator is not touched.
TCreateBSurfaceFrame::~TCreateBSurfaceFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

// Writes straight to the creator, bypassing the widgets, then reads everything back so the panel
// shows what the creator now holds. Preset(4, 4) asks for a 4x4 net of order 4, the fewest points
// per direction that a B-spline of that order can have.
void TCreateBSurfaceFrame::Preset(int ACount, int AOrder) {
  if (FCreator == nullptr) return;
  FCreator->SetUMeshCount(ACount);
  FCreator->SetVMeshCount(ACount);
  FCreator->SetUOrder(AOrder);
  FCreator->SetVOrder(AOrder);
  UpdateFrame();
}

// Copies the creator's state into the widgets and derives from the template which of them can be
// used. FUpdating stays set from the first write to the last, so a new exit in between would have
// to clear it or later edits would be ignored.
void TCreateBSurfaceFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  FUpdating = true;
  const TGeoBSurfaceTemplate Template = FCreator->SurfaceTemplate();
  const bool None = Template == stNone;
  // Only these two templates let the user edit the depth; the others leave that spin disabled.
  const bool WithDepth = Template == stDiagonalPlane || Template == stYacht;
  // While a template is chosen the density cannot fall below 4.
  for (TZtSpinEdit* Spin : {ZtSpinEdit1, ZtSpinEdit2}) Spin->SetMinValue(None ? 2 : 4);
  // Written after the lower limit was set above: on a return to None, a count of 2 or 3 is then
  // already within the spin's range.
  ZtSpinEdit1->SetValue(FCreator->UMeshCount());
  ZtSpinEdit2->SetValue(FCreator->VMeshCount());
  ZtSpinEdit3->SetValue(FCreator->Length());
  ZtSpinEdit4->SetValue(FCreator->Breadth());
  ZtSpinEdit5->SetValue(FCreator->Depth());
  const int Orders[2] = {FCreator->UOrder(), FCreator->VOrder()};
  QComboBox* const Boxes[2] = {ComboBox1, ComboBox2};
  for (int I = 0; I < 2; ++I) {
    // Clearing and refilling moves the current index several times; the blocker hides those
    // changes from listeners until the right entry is set.
    const QSignalBlocker Block(Boxes[I]);
    Boxes[I]->clear();
    Boxes[I]->addItems({"2 (Linear)", "3 (Quadratic)", "4 (Cubic)", "5", "6"});
    // Reverse of the offset in the handlers: order 2 selects index 0 and order 6 index 4. An order
    // outside 2 to 6 has no entry and leaves the box without a selection.
    Boxes[I]->setCurrentIndex(Orders[I] - 2);
    // Orders can be chosen by hand only while no template is active, and the same goes for the
    // presets below.
    Boxes[I]->setEnabled(None);
  }
  {
    // The enum value is used directly as array index, so the templates must be numbered 0 to 4.
    // The button group unchecks the previous button.
    const QSignalBlocker Block(RadioButtons[Template]);
    RadioButtons[Template]->setChecked(true);
  }
  ZtSpinEdit3->setEnabled(!None);
  ZtSpinEdit4->setEnabled(!None);
  ZtSpinEdit5->setEnabled(WithDepth);
  GenerateSurfaceButton->setEnabled(!None);
  LinearSurfaceButton->setEnabled(None);
  CubicSurfaceButton->setEnabled(None);
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// TCreateMeshFrame

TCreateMeshFrame::TCreateMeshFrame(TGeoMeshCreator* ACreator, QWidget* AParent) : QWidget(AParent), FCreator(ACreator) {
  setObjectName("CreateMeshFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Create Mesh");
  DensityGroup = new QGroupBox("Mesh Density", this);
  auto* DensityLayout = new QGridLayout(DensityGroup);
  // Same count range as in the B-spline panel, but here the lower limit is never raised.
  ZtSpinEdit1 = CreatorCountSpin(DensityGroup, "ZtSpinEdit1");
  ZtSpinEdit2 = CreatorCountSpin(DensityGroup, "ZtSpinEdit2");
  DensityLayout->addWidget(new QLabel("U Density:", DensityGroup), 0, 0);
  DensityLayout->addWidget(ZtSpinEdit1, 0, 1);
  DensityLayout->addWidget(new QLabel("V Density:", DensityGroup), 1, 0);
  DensityLayout->addWidget(ZtSpinEdit2, 1, 1);
  DensityLayout->setColumnStretch(1, 1);
  Layout->addWidget(DensityGroup);
  Layout->addStretch();
  // The same guard as in the B-spline panel: no write-back during UpdateFrame and no call without
  // a creator.
  ZtSpinEdit1->OnChange = [this](QObject*) {
    if (!FUpdating && FCreator != nullptr) FCreator->SetUMeshCount(static_cast<int>(ZtSpinEdit1->Value()));
  };
  ZtSpinEdit2->OnChange = [this](QObject*) {
    if (!FUpdating && FCreator != nullptr) FCreator->SetVMeshCount(static_cast<int>(ZtSpinEdit2->Value()));
  };
  UpdateFrame();
}

// Skipped once ReleaseObject has cleared the pointer.
TCreateMeshFrame::~TCreateMeshFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

void TCreateMeshFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  FUpdating = true;
  ZtSpinEdit1->SetValue(FCreator->UMeshCount());
  ZtSpinEdit2->SetValue(FCreator->VMeshCount());
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// TPolylineSelectFrame

TPolylineSelectFrame::TPolylineSelectFrame(TGeoCreateLoftedMesh* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  setObjectName("PolylineSelectFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Loft Mesh from Polylines");
  SelectGroup = new QGroupBox("Select Polylines", this);
  auto* SelectLayout = new QGridLayout(SelectGroup);
  ListBox1 = new QListWidget(SelectGroup);
  ListBox1->setObjectName("ListBox1");
  // Several rows can be marked at once, which RemoveSelected handles in one pass.
  ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListBox1->setMinimumHeight(90);
  SelectLayout->addWidget(ListBox1, 0, 0, 3, 1);
  AddButton = new QPushButton("Add", SelectGroup);
  AddButton->setObjectName("AddButton");
  RemoveButton = new QToolButton(SelectGroup);
  RemoveButton->setObjectName("RemoveButton");
  RemoveButton->setArrowType(Qt::LeftArrow);
  RemoveButton->setToolTip("Remove");
  RemoveButton->setEnabled(false);
  SelectLayout->addWidget(AddButton, 0, 1);
  SelectLayout->addWidget(RemoveButton, 1, 1, Qt::AlignLeft);
  SelectLayout->setRowStretch(2, 1);
  auto* Buttons = new QHBoxLayout();
  CreateButton = new QPushButton("Create Mesh", SelectGroup);
  CreateButton->setObjectName("CreateButton");
  CancelButton = new QPushButton("Cancel", SelectGroup);
  CancelButton->setObjectName("CancelButton");
  Buttons->addWidget(CreateButton);
  Buttons->addWidget(CancelButton);
  SelectLayout->addLayout(Buttons, 3, 0, 1, 2);
  NoteLabel = new QLabel("Note:", SelectGroup);
  NoteLabel->setObjectName("NoteLabel");
  NoteLabel->setWordWrap(true);
  SelectLayout->addWidget(NoteLabel, 4, 0, 1, 2);
  Layout->addWidget(SelectGroup);
  Layout->addStretch();
  AddMenu = new QMenu(this);

  // Remove is usable only while something is selected; it starts disabled because the list has no
  // selection yet.
  connect(ListBox1, &QListWidget::itemSelectionChanged, this,
          [this] { RemoveButton->setEnabled(!ListBox1->selectedItems().isEmpty()); });
  connect(RemoveButton, &QToolButton::clicked, this, [this] { RemoveSelected(); });
  // The menu is rebuilt on each click, so it follows the current picks. It opens beside the
  // button's lower right corner: for a button 80 wide and 24 high, at (82, 22) from its top left,
  // converted to screen coordinates.
  connect(AddButton, &QPushButton::clicked, this, [this] {
    FillAddMenu();
    AddMenu->popup(AddButton->mapToGlobal(QPoint(AddButton->width() + 2, AddButton->height() - 2)));
  });
  // CanCreate is asked again at the click, as the button's enabled state dates from the last
  // UpdateFrame.
  connect(CreateButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr && FCreator->CanCreate()) FCreator->CreateEntity();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->Cancel();
  });
  UpdateFrame();
}

TPolylineSelectFrame::~TPolylineSelectFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

// Rebuilds the list from the creator's picks and takes the note as the verdict: an empty note
// enables Create, while any text is shown as the reason and disables it.
void TPolylineSelectFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  TGeometryEnumerationItems Items;
  FCreator->EnumerateSelection(Items);
  ListBox1->clear();
  for (const auto& Item : Items) ListBox1->addItem(QString::fromStdString(Item.Text));
  // The refilled list has no selection, so Remove is switched off here without relying on a
  // selection signal.
  RemoveButton->setEnabled(false);
  const std::string Note = FCreator->Note();
  NoteLabel->setText(QString::fromStdString(Note));
  CreateButton->setEnabled(Note.empty());
}

// Picks are identified by the row's text, so the list must show names exactly as
// EnumerateSelection gave them. The redraw and the refill come once, after the whole selection has
// been removed.
void TPolylineSelectFrame::RemoveSelected() {
  if (FCreator == nullptr) return;
  for (QListWidgetItem* Item : ListBox1->selectedItems()) FCreator->RemoveGeometry(Item->text().toStdString());
  FCreator->RedrawList();
  UpdateFrame();
}

// The menu is emptied before the null test, so a panel whose creator was released shows no stale
// entries.
void TPolylineSelectFrame::FillAddMenu() {
  AddMenu->clear();
  if (FCreator == nullptr) return;
  FillAvailableMenu(*AddMenu, this, [this](TGMenuItem& AMenu) { FCreator->EnumerateAvailable(AMenu); });
}

// Each factory casts the generic object to the creator type its panel needs. If the object is of
// another type, dynamic_cast yields null and the panel is built without a creator, which its
// constructor and handlers accept. The owner arrives as void* and is cast unchecked, so callers
// must pass a pointer that was converted from QWidget*.
void RegisterSurfaceCreatorFrames() {
  RegisterEditFrameFactory("TCreateBSurfaceFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TCreateBSurfaceFrame(dynamic_cast<TGeoBSurfaceCreator*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  RegisterEditFrameFactory("TCreateMeshFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TCreateMeshFrame(dynamic_cast<TGeoMeshCreator*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  RegisterEditFrameFactory("TPolylineSelectFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TPolylineSelectFrame(dynamic_cast<TGeoCreateLoftedMesh*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
