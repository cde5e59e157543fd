/*
 * Builds three side panels that edit a cloud section, set up a new one, or change several selected
 * sections at once. Each constructor lays out its controls with the shared helpers, connects them
 * and ends with UpdateFrame, which copies the object's values into the controls. User input runs
 * the other way: a handler passes the value to the object's setter and, where other controls
 * depend on it, calls UpdateFrame again. FUpdating is set during such a refresh so that the
 * signals it raises are not taken for user input. Lists refer to entities by serial id, and the
 * object pointer may become null while the panel lives on.
 */
#include "pointcloud/ui/CloudSectionFrames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtColorPanel.h"
#include "entities/curves/GeoPlane.h"
#include "model/GeometryList.h"
#include "pointcloud/entities/GeoCloudSection.h"
#include "pointcloud/entities/GeoCloudVisualisation.h"

namespace hulvane {

namespace {

// Entries without an entity behind them: they carry no item data, so the handlers recognise them
// by this text or by the missing id.
constexpr const char* NoneEntry = "<none>";
constexpr const char* CurrentClipping = "Current Clipping";
const TGeoCloudSectionPlane AxisKinds[3] = {cspXY, cspYZ, cspXZ};

QVBoxLayout* NewSectionFrameLayout(QWidget* AFrame, const char* AHeader) {
  auto* Layout = new QVBoxLayout(AFrame);
  Layout->setContentsMargins(4, 4, 4, 4);
  auto* Header = new QLabel(AHeader, AFrame);
  QFont Bold = Header->font();
  Bold.setBold(true);
  Header->setFont(Bold);
  Layout->addWidget(Header);
  return Layout;
}

// The grid belongs to the new group box, so a widget added to it becomes a child of that box, even
// if it was created with the frame as parent.
QGridLayout* NewSectionGroup(QWidget* AFrame, QVBoxLayout* ALayout, const char* ACaption) {
  auto* Group = new QGroupBox(ACaption, AFrame);
  ALayout->addWidget(Group);
  return new QGridLayout(Group);
}

QToolButton* NewSectionButton(QWidget* AParent, const char* AName, const char* ACaption) {
  auto* B = new QToolButton(AParent);
  B->setObjectName(AName);
  B->setText(ACaption);
  return B;
}

QDoubleSpinBox* NewValueEdit(QWidget* AParent, const char* AName, double AStep) {
  auto* E = new QDoubleSpinBox(AParent);
  E->setObjectName(AName);
  // Values are rounded to three decimals: an entity value of 0.0124 shows as 0.012.
  E->setDecimals(3);
  E->setSingleStep(AStep);
  // Qt's default range of 0 to 99.99 would clamp negative offsets and larger cell sizes.
  E->setRange(-1e6, 1e6);
  // The value is taken when typing ends: taken at every key, the panel's refresh wrote the first
  // digit back into the edit and the rest of "0.011" was lost.
  E->setKeyboardTracking(false);
  // Sized by the column, not by the text of the range's limits, which alone would make the
  // panels wider than the side panel.
  E->setSizePolicy(QSizePolicy::Ignored, E->sizePolicy().verticalPolicy());
  // With the Ignored policy the size hint no longer counts, so this minimum alone keeps the edit
  // from being squeezed to nothing.
  E->setMinimumWidth(72);
  return E;
}

QComboBox* NewList(QWidget* AParent, const char* AName) {
  auto* L = new QComboBox(AParent);
  L->setObjectName(AName);
  return L;
}

// The entity of a list entry (its serial id), nullptr for the other entries.
TGeometry* EntryEntity(TGeometryList* AList, QComboBox* ABox, int AIndex) {
  // An index of -1 means that nothing is selected in the box.
  if (AList == nullptr || AIndex < 0) return nullptr;
  const QVariant Id = ABox->itemData(AIndex);
  return Id.isValid() ? AList->FindBySerialId(Id.toULongLong()) : nullptr;
}

// Keeps the serial id, not the pointer, so a later choice is looked up afresh in the list. The new
// entry is the last one: as the third of three it has index 2, which becomes current if it is the
// selected entity.
void AddEntry(QComboBox* ABox, TGeometry* AEntity, TGeometry* ASelected) {
  ABox->addItem(QString::fromStdString(AEntity->GetName()), QVariant::fromValue<qulonglong>(AEntity->SerialId()));
  if (AEntity == ASelected) ABox->setCurrentIndex(ABox->count() - 1);
}

// Named datasets (hidden ones too when asked), the chosen one selected.
void FillDatasets(QComboBox* ABox, TGeometryList* AList, TGeometry* AChosen, bool AHidden) {
  ABox->clear();
  if (AList != nullptr)
    for (int I = 0; I < AList->Count(); ++I)
      if (auto* Cloud = dynamic_cast<TGeoCloudPoints*>(AList->GetObject(I));
          Cloud != nullptr && !Cloud->GetName().empty() && (AHidden || Cloud->Visible() != vmHide))
        AddEntry(ABox, Cloud, AChosen);
  // Qt makes the first entry added to an empty box current by itself, so without a chosen dataset
  // the selection must be taken away, or the box would show one that is not in use.
  if (AChosen == nullptr) ABox->setCurrentIndex(-1);
}

// Named visible planes (the chosen one always), with "<none>" last unless left out.
void FillPlanes(QComboBox* ABox, TGeometryList* AList, TGeometry* AChosen, bool ANone) {
  // The chosen plane is let through even when hidden or unnamed, because the box would otherwise
  // show its first entry as if that were the plane in use.
  ABox->clear();
  if (AList != nullptr)
    for (int I = 0; I < AList->Count(); ++I)
      if (auto* Plane = dynamic_cast<TGeoPlane*>(AList->GetObject(I));
          Plane != nullptr && (Plane == AChosen || (!Plane->GetName().empty() && Plane->Visible() != vmHide)))
        AddEntry(ABox, Plane, AChosen);
  if (ANone) {
    ABox->addItem(NoneEntry);
    if (AChosen == nullptr) ABox->setCurrentIndex(ABox->count() - 1);
  }
}

// Named datasets and visualisations, hidden ones too, "<none>" last; the chosen one selected.
void FillClipSources(QComboBox* ABox, TGeometryList* AList, TGeometry* AChosen) {
  ABox->clear();
  if (AList != nullptr)
    for (int I = 0; I < AList->Count(); ++I) {
      TGeometry* G = AList->GetObject(I);
      if ((dynamic_cast<TGeoCloudPoints*>(G) != nullptr || dynamic_cast<TGeoCloudVisualisation*>(G) != nullptr) &&
          !G->GetName().empty())
        AddEntry(ABox, G, AChosen);
    }
  ABox->addItem(NoneEntry);
  if (AChosen == nullptr) ABox->setCurrentIndex(ABox->count() - 1);
}

// The plane list under its caption, the offset, then one radio button a row: side by side, the
// captions were cut off in the narrow side panel.
void AddPlaneRows(QWidget* AParent, QGridLayout* AGrid, const char* AListCaption, QComboBox*& APlanes,
                  QDoubleSpinBox*& AOffset, QRadioButton* AButtons[3]) {
  // Takes rows 0 to 5 of the grid: caption, list, offset and three buttons. A caller that adds
  // more must start at row 6.
  AGrid->addWidget(new QLabel(AListCaption), 0, 0, 1, 2);
  APlanes = NewList(AParent, "PlaneList");
  AGrid->addWidget(APlanes, 1, 0, 1, 2);
  AGrid->addWidget(new QLabel("Plane ="), 2, 0);
  AOffset = NewValueEdit(AParent, "OffsetEdit", 0.01);
  AGrid->addWidget(AOffset, 2, 1);
  const char* Captions[3] = {"XY Plane", "YZ Plane", "XZ Plane"};
  for (int I = 0; I < 3; ++I) {
    // The buttons exclude each other because they share a parent, the group box that the grid
    // moves them to.
    AButtons[I] = new QRadioButton(Captions[I], AParent);
    AButtons[I]->setObjectName(QString("PlaneButton%1").arg(I));
    AGrid->addWidget(AButtons[I], 3 + I, 0, 1, 2, Qt::AlignLeft);
  }
}

// Takes rows 0 to 2, so the callers place their own buttons from row 3 on.
void AddParameterRows(QWidget* AParent, QGridLayout* AGrid, QDoubleSpinBox*& AThickness, QDoubleSpinBox*& ACell,
                      QComboBox*& AClip) {
  AGrid->addWidget(new QLabel("Thickness:"), 0, 0);
  AThickness = NewValueEdit(AParent, "ThicknessEdit", 0.001);
  AGrid->addWidget(AThickness, 0, 1);
  AGrid->addWidget(new QLabel("Map Cell Size:"), 1, 0);
  ACell = NewValueEdit(AParent, "CellSizeEdit", 1);
  AGrid->addWidget(ACell, 1, 1);
  AGrid->addWidget(new QLabel("Clipped to:"), 2, 0);
  AClip = NewList(AParent, "ClipList");
  AGrid->addWidget(AClip, 2, 1);
}

void ShowKind(QRadioButton* AButtons[3], TGeoCloudSectionPlane AKind) {
  for (int I = 0; I < 3; ++I) {
    // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is off
    // during the change. That matters for cspPlane, which equals none of the AxisKinds and must
    // leave all three buttons unchecked.
    AButtons[I]->setAutoExclusive(false);
    AButtons[I]->setChecked(AxisKinds[I] == AKind);
    AButtons[I]->setAutoExclusive(true);
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The section

TCloudSectionFrame::TCloudSectionFrame(TGeoCloudSection* AEntity, QWidget* AParent)
    : QWidget(AParent), FEntity(AEntity) {
  setObjectName("CloudSectionFrame");
  auto* Layout = NewSectionFrameLayout(this, "Cloud Section");
  auto* DatasetGrid = NewSectionGroup(this, Layout, "Cloud Point Dataset");
  DatasetGrid->addWidget(new QLabel("Dataset:"), 0, 0);
  DatasetList = NewList(this, "DatasetList");
  DatasetGrid->addWidget(DatasetList, 0, 1);
  auto* PlaneGrid = NewSectionGroup(this, Layout, "Intersection Plane");
  // The helper fills the member pointers through its reference parameters. The connects below and
  // UpdateFrame use them unchecked, so all controls have to exist before either.
  AddPlaneRows(this, PlaneGrid, "Plane Geometry: ", PlaneList, OffsetEdit, PlaneButtons);
  auto* ParameterGrid = NewSectionGroup(this, Layout, "Cloud Section Parameters");
  AddParameterRows(this, ParameterGrid, ThicknessEdit, CellSizeEdit, ClipList);
  ApplyButton = NewSectionButton(this, "ApplyButton", "Apply Plane and Parameters");
  ParameterGrid->addWidget(ApplyButton, 3, 0, 1, 2);
  auto* PolylineGrid = NewSectionGroup(this, Layout, "Generate Polyline");
  PolylineButton = NewSectionButton(this, "PolylineButton", "Generate Polyline");
  PolylineGrid->addWidget(PolylineButton, 0, 0);
  auto* NameGrid = NewSectionGroup(this, Layout, "Name and Color");
  NameEdit = new QLineEdit(this);
  NameEdit->setObjectName("NameEdit");
  NameGrid->addWidget(NameEdit, 0, 0);
  ColorPanel = new TZtColorPanel(this);
  ColorPanel->setObjectName("ColorPanel");
  NameGrid->addWidget(ColorPanel, 0, 1);
  auto* ViewGrid = NewSectionGroup(this, Layout, "View Options");
  GridCheck = new QCheckBox("Populated Grid Cells", this);
  ViewGrid->addWidget(GridCheck, 0, 0);
  Layout->addStretch(1);

  // False while UpdateFrame fills the controls and after ReleaseObject has cleared the entity.
  // Each handler holds a copy, but the copy reads the members through this and so sees their
  // present state.
  auto Live = [this] { return !FUpdating && FEntity != nullptr; };
  // Qt emits activated only for a choice by the user, not for the setCurrentIndex calls of a
  // refresh.
  connect(DatasetList, &QComboBox::activated, this, [this, Live](int I) {
    if (!Live()) return;
    FEntity->SetDatasetReference(dynamic_cast<TGeoCloudPoints*>(EntryEntity(FEntity->Owner(), DatasetList, I)));
    UpdateFrame();
  });
  connect(PlaneList, &QComboBox::activated, this, [this, Live](int I) {
    if (!Live()) return;
    if (auto* Plane = dynamic_cast<TGeoPlane*>(EntryEntity(FEntity->Owner(), PlaneList, I)))
      FEntity->SetPlaneReference(Plane);
    UpdateFrame();
  });
  connect(ClipList, &QComboBox::activated, this, [this, Live](int I) {
    if (!Live()) return;
    const QString Text = ClipList->itemText(I);
    // Tested before the entity lookup, since this entry has no id and would reach SetClipObject as
    // nullptr. It brings back the last clip volume along with the last clipping state.
    if (Text == CurrentClipping) {
      FEntity->SetClipVolume(FEntity->LastClipVolume());
      FEntity->SetClipping(FEntity->LastClipping());
    } else if (Text == NoneEntry && !ClipList->itemData(I).isValid()) {
      FEntity->SetClipping(false);
    } else {
      FEntity->SetClipObject(EntryEntity(FEntity->Owner(), ClipList, I));
    }
    UpdateFrame();
  });
  for (int I = 0; I < 3; ++I)
    connect(PlaneButtons[I], &QRadioButton::clicked, this, [this, I, Live] {
      // Picking an axis plane also changes the plane list and perhaps the Apply button, hence the
      // full refresh.
      if (Live()) FEntity->SetPlaneType(AxisKinds[I]);
      UpdateFrame();
    });
  // Unlike activated, valueChanged also fires for setValue in UpdateFrame. Live keeps the rounded
  // display value from going back to the entity then, such as 0.012 in place of 0.0124. The Apply
  // button is brought up to date in either case.
  connect(OffsetEdit, &QDoubleSpinBox::valueChanged, this, [this, Live](double V) {
    if (Live()) FEntity->SetPlaneOffset(V);
    ApplyButton->setEnabled(FEntity != nullptr && FEntity->Changed());
  });
  connect(ThicknessEdit, &QDoubleSpinBox::valueChanged, this, [this, Live](double V) {
    if (Live()) FEntity->SetThickness(V);
    ApplyButton->setEnabled(FEntity != nullptr && FEntity->Changed());
  });
  connect(CellSizeEdit, &QDoubleSpinBox::valueChanged, this, [this, Live](double V) {
    if (Live()) FEntity->SetCellSize(V);
    ApplyButton->setEnabled(FEntity != nullptr && FEntity->Changed());
  });
  // The refresh after generating reads Changed and the sequences anew, which decide whether the
  // Apply and polyline buttons are enabled.
  connect(ApplyButton, &QToolButton::clicked, this, [this, Live] {
    if (Live()) FEntity->GenerateSection();
    UpdateFrame();
  });
  connect(PolylineButton, &QToolButton::clicked, this, [this, Live] {
    if (Live()) FEntity->GeneratePolylines();
  });
  // textEdited comes from typing only, so the setText in UpdateFrame does not rename the entity.
  connect(NameEdit, &QLineEdit::textEdited, this, [this, Live](const QString& Text) {
    if (Live()) FEntity->SetName(Text.toStdString());
  });
  connect(GridCheck, &QCheckBox::clicked, this, [this, Live](bool On) {
    if (Live()) FEntity->SetDrawGridCells(On);
  });
  // A plain callback instead of a Qt signal; it goes through the same Live test, so a colour set
  // by UpdateFrame is not written back.
  ColorPanel->OnChange = [this, Live](TZtColorPanel*) {
    if (Live()) FEntity->SetColor(ColorPanel->Color());
  };
  UpdateFrame();
}

TCloudSectionFrame::~TCloudSectionFrame() {
  // Tells the entity that its panel is gone. After ReleaseObject the pointer is null and no call
  // is made to an object that has let go of the panel.
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TCloudSectionFrame::UpdateFrame() {
  // The second test ends a nested call that a setter or signal may cause during a refresh.
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  TGeometryList* List = FEntity->Owner();
  NameEdit->setText(QString::fromStdString(FEntity->GetName()));
  ColorPanel->SetColor(FEntity->Color());
  FillDatasets(DatasetList, List, FEntity->DatasetReference(), true);
  const bool OnPlane = FEntity->PlaneType() == cspPlane;
  FillPlanes(PlaneList, List, OnPlane ? FEntity->PlaneReference() : nullptr, !OnPlane);
  TGeometry* Clip = FEntity->ClipObject();
  FillClipSources(ClipList, List, Clip);
  if (FEntity->Clipping() && Clip == nullptr) {
    ClipList->insertItem(0, CurrentClipping);
    ClipList->setCurrentIndex(0);
  }
  ShowKind(PlaneButtons, FEntity->PlaneType());
  OffsetEdit->setValue(FEntity->PlaneOffset());
  ThicknessEdit->setValue(FEntity->Thickness());
  CellSizeEdit->setValue(FEntity->CellSize());
  ApplyButton->setEnabled(FEntity->Changed());
  // Polylines need a section in editing state with at least one sequence; the null test has to
  // come before Count.
  PolylineButton->setEnabled(FEntity->State().Contains(gsEditing) && FEntity->Sequences() != nullptr &&
                             FEntity->Sequences()->Count() > 0);
  GridCheck->setChecked(FEntity->DrawGridCells());
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// The creator

TCloudSectionCreatorFrame::TCloudSectionCreatorFrame(TGeoCloudSectionCreator* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  setObjectName("CloudSectionCreatorFrame");
  auto* Layout = NewSectionFrameLayout(this, "Create Cloud Section");
  auto* DatasetGrid = NewSectionGroup(this, Layout, "Cloud Point Dataset");
  DatasetGrid->addWidget(new QLabel("Dataset:"), 0, 0);
  DatasetList = NewList(this, "DatasetList");
  DatasetGrid->addWidget(DatasetList, 0, 1);
  auto* PlaneGrid = NewSectionGroup(this, Layout, "Intersection Plane");
  // Has no parent until PlaneGrid takes it over below. That happens after AddPlaneRows has filled
  // rows 0 to 5, so rowCount gives 6 and the picks land under the buttons.
  auto* Picks = new QHBoxLayout;
  PickPlaneButton = NewSectionButton(this, "PickPlaneButton", "Pick Plane");
  PickPlaneButton->setToolTip("Pick a plane in the view");
  PickPositionButton = NewSectionButton(this, "PickPositionButton", "Pick Position");
  PickPositionButton->setToolTip("Pick the plane's position in the view");
  Picks->addWidget(PickPlaneButton);
  Picks->addWidget(PickPositionButton);
  AddPlaneRows(this, PlaneGrid, "Plane Geometry:", PlaneList, OffsetEdit, PlaneButtons);
  // The picks and the generation take rows of their own: beside other controls they were cut off
  // in the narrow side panel.
  PlaneGrid->addLayout(Picks, PlaneGrid->rowCount(), 0, 1, 2);
  auto* ParameterGrid = NewSectionGroup(this, Layout, "Cloud Section Parameters");
  AddParameterRows(this, ParameterGrid, ThicknessEdit, CellSizeEdit, ClipList);
  GenerateButton = NewSectionButton(this, "GenerateButton", "Generate Cloud Section");
  CancelButton = NewSectionButton(this, "CancelButton", "Cancel");
  ParameterGrid->addWidget(GenerateButton, 3, 0, 1, 2);
  ParameterGrid->addWidget(CancelButton, 4, 0, 1, 2);
  Layout->addStretch(1);

  // The same guard as in the section panel, here on the creator.
  auto Live = [this] { return !FUpdating && FCreator != nullptr; };
  connect(DatasetList, &QComboBox::activated, this, [this, Live](int I) {
    if (!Live()) return;
    // An entry that resolves to no dataset clears the creator's dataset and the selection with it.
    // The Generate button is checked again at once, as there is no full refresh here.
    auto* Cloud = dynamic_cast<TGeoCloudPoints*>(EntryEntity(FCreator->Owner(), DatasetList, I));
    FCreator->SetDataset(Cloud);
    if (Cloud == nullptr) DatasetList->setCurrentIndex(-1);
    GenerateButton->setEnabled(FCreator->CanCreateSection());
  });
  connect(PlaneList, &QComboBox::activated, this, [this, Live](int I) {
    if (!Live() || I < 0) return;
    if (auto* Plane = dynamic_cast<TGeoPlane*>(EntryEntity(FCreator->Owner(), PlaneList, I)))
      FCreator->SetGeometryPlane(Plane);
    else
      FCreator->SetPlaneType(cspXY);
    UpdateFrame();
  });
  connect(ClipList, &QComboBox::activated, this, [this, Live](int I) {
    if (Live()) FCreator->SetClipObject(EntryEntity(FCreator->Owner(), ClipList, I));
  });
  for (int I = 0; I < 3; ++I)
    connect(PlaneButtons[I], &QRadioButton::clicked, this, [this, I, Live] {
      if (Live()) FCreator->SetPlaneType(AxisKinds[I]);
      UpdateFrame();
    });
  connect(OffsetEdit, &QDoubleSpinBox::valueChanged, this, [this, Live](double V) {
    if (Live()) FCreator->SetPlaneOffset(V);
  });
  connect(ThicknessEdit, &QDoubleSpinBox::valueChanged, this, [this, Live](double V) {
    if (Live()) FCreator->SetSectionThickness(V);
  });
  connect(CellSizeEdit, &QDoubleSpinBox::valueChanged, this, [this, Live](double V) {
    if (Live()) FCreator->SetGridCellSize(V);
  });
  connect(PickPlaneButton, &QToolButton::clicked, this, [this, Live] {
    if (Live()) FCreator->PickPlane();
  });
  connect(PickPositionButton, &QToolButton::clicked, this, [this, Live] {
    if (Live()) FCreator->PickPosition();
  });
  connect(GenerateButton, &QToolButton::clicked, this, [this, Live] {
    if (Live()) FCreator->CreateSection();
  });
  connect(CancelButton, &QToolButton::clicked, this, [this, Live] {
    if (Live()) FCreator->Cancel();
  });
  UpdateFrame();
}

TCloudSectionCreatorFrame::~TCloudSectionCreatorFrame() {
  // As in the section panel, a creator that has released the frame is not called any more.
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

void TCloudSectionCreatorFrame::UpdateFrame() {
  if (FCreator == nullptr || FUpdating) return;
  FUpdating = true;
  TGeometryList* List = FCreator->Owner();
  // Hidden datasets are left out here, while the section panel lists them too.
  FillDatasets(DatasetList, List, FCreator->Dataset(), false);
  FillPlanes(PlaneList, List, FCreator->GeometryPlane(), true);
  FillClipSources(ClipList, List, FCreator->ClipObject());
  const bool OnPlane = FCreator->PlaneType() == cspPlane;
  ShowKind(PlaneButtons, FCreator->PlaneType());
  // The offset and the position pick apply to axis planes only; on a plane entity both are
  // disabled.
  OffsetEdit->setEnabled(!OnPlane);
  OffsetEdit->setValue(FCreator->PlaneOffset());
  ThicknessEdit->setValue(FCreator->SectionThickness());
  CellSizeEdit->setValue(FCreator->GridCellSize());
  GenerateButton->setEnabled(FCreator->CanCreateSection());
  PickPositionButton->setEnabled(!OnPlane);
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// Several sections

TMultiCloudSectionFrame::TMultiCloudSectionFrame(TGeoMultiCloudSection* AOperation, QWidget* AParent)
    : QWidget(AParent), FEntity(AOperation) {
  setObjectName("MultiCloudSectionFrame");
  auto* Layout = NewSectionFrameLayout(this, "Multiple Cloud Sections");
  auto* ParameterGrid = NewSectionGroup(this, Layout, "Cloud Section Parameters");
  ThicknessCheck = new QCheckBox("Thickness:", this);
  ThicknessEdit = NewValueEdit(this, "ThicknessEdit", 0.001);
  CellSizeCheck = new QCheckBox("Map Cell Size:", this);
  CellSizeEdit = NewValueEdit(this, "CellSizeEdit", 1);
  ClipList = NewList(this, "ClipList");
  UpdateButton = NewSectionButton(this, "UpdateButton", "Update Selected Cloud Sections");
  ParameterGrid->addWidget(ThicknessCheck, 0, 0);
  ParameterGrid->addWidget(ThicknessEdit, 0, 1);
  ParameterGrid->addWidget(CellSizeCheck, 1, 0);
  ParameterGrid->addWidget(CellSizeEdit, 1, 1);
  ParameterGrid->addWidget(new QLabel("Clipped to:"), 2, 0);
  ParameterGrid->addWidget(ClipList, 2, 1);
  ParameterGrid->addWidget(UpdateButton, 3, 0, 1, 2);
  auto* SelectedGrid = NewSectionGroup(this, Layout, "View Options");
  GridCheck = new QCheckBox("Populated Grid Cells", this);
  // The third state shows any value other than 0 and 1 that the entity reports.
  GridCheck->setTristate(true);
  SelectedGrid->addWidget(GridCheck, 0, 0);
  auto* AllGrid = NewSectionGroup(this, Layout, "View Options (All Sections)");
  // Each caption takes two lines: on one line they are wider than the side panel, which would cut
  // the frame's right edge off.
  const char* Captions[4] = {"Draw All X Plane Sections\n(Stations)", "Draw All Y Plane Sections\n(Buttocks)",
                             "Draw All Z Plane Sections\n(Waterlines)", "Draw All Other\nPlane Sections"};
  for (int I = 0; I < 4; ++I) {
    PlaneTypeChecks[I] = new QCheckBox(Captions[I], this);
    PlaneTypeChecks[I]->setTristate(true);
    AllGrid->addWidget(PlaneTypeChecks[I], I, 0);
  }
  Layout->addStretch(1);

  auto Live = [this] { return !FUpdating && FEntity != nullptr; };
  // The check box decides whether the parameter is an option of the operation, and its edit can be
  // used only while it is on. UpdateFrame derives the same enabled state from the options.
  connect(ThicknessCheck, &QCheckBox::clicked, this, [this, Live](bool On) {
    if (Live()) FEntity->SetOption(csoThickness, On);
    ThicknessEdit->setEnabled(On);
  });
  connect(CellSizeCheck, &QCheckBox::clicked, this, [this, Live](bool On) {
    if (Live()) FEntity->SetOption(csoGridCellSize, On);
    CellSizeEdit->setEnabled(On);
  });
  connect(ThicknessEdit, &QDoubleSpinBox::valueChanged, this, [this, Live](double V) {
    if (Live()) FEntity->SetThickness(V);
  });
  connect(CellSizeEdit, &QDoubleSpinBox::valueChanged, this, [this, Live](double V) {
    if (Live()) FEntity->SetGridCellSize(V);
  });
  connect(ClipList, &QComboBox::activated, this, [this, Live](int I) {
    if (!Live()) return;
    if (I == 0 && ClipList->itemText(0) == CurrentClipping)
      FEntity->SetOption(csoClipping, false);
    else
      FEntity->SetClipObject(EntryEntity(FEntity->Owner(), ClipList, I));
  });
  connect(UpdateButton, &QToolButton::clicked, this, [this, Live] {
    if (Live()) FEntity->UpdateSections();
  });
  // A user click cycles the box through its three states; the mixed state is never chosen.
  connect(GridCheck, &QCheckBox::clicked, this, [this, Live] {
    if (!Live()) return;
    const int State = GridCheck->checkState() == Qt::Checked ? 1 : 0;
    FEntity->SetDrawGridCells(State);
    UpdateFrame();
  });
  // In the order of the captions: a section at constant X lies in a YZ plane, at constant Y in XZ,
  // at constant Z in XY. The handlers capture the array by value, as this local is gone once the
  // constructor returns. UpdateFrame repeats the order and must match it.
  const TGeoCloudSectionPlane Kinds[4] = {cspYZ, cspXZ, cspXY, cspPlane};
  for (int I = 0; I < 4; ++I)
    connect(PlaneTypeChecks[I], &QCheckBox::clicked, this, [this, I, Kinds, Live] {
      if (!Live()) return;
      FEntity->SetPlaneTypeVisible(Kinds[I], PlaneTypeChecks[I]->checkState() == Qt::Checked ? 1 : 0);
      UpdateFrame();
    });
  UpdateFrame();
}

TMultiCloudSectionFrame::~TMultiCloudSectionFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TMultiCloudSectionFrame::UpdateFrame() {
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  TGeometryList* List = FEntity->Owner();
  TGeometry* Clip = FEntity->ClipObject();
  FillClipSources(ClipList, List, Clip);
  // "<none>" heads the list here.
  ClipList->removeItem(ClipList->count() - 1);
  ClipList->insertItem(0, NoneEntry);
  if (Clip == nullptr) ClipList->setCurrentIndex(0);
  if (FEntity->SomeSectionsClipped() && (Clip == nullptr && !FEntity->SectionOptions().Contains(csoClipping))) {
    ClipList->insertItem(0, CurrentClipping);
    ClipList->setCurrentIndex(0);
  }
  // 1 is checked, 0 is unchecked and any other number is shown as mixed.
  auto StateOf = [](int S) { return S == 1 ? Qt::Checked : S == 0 ? Qt::Unchecked : Qt::PartiallyChecked; };
  GridCheck->setCheckState(StateOf(FEntity->DrawGridCells()));
  const TGeoCloudSectionPlane Kinds[4] = {cspYZ, cspXZ, cspXY, cspPlane};
  for (int I = 0; I < 4; ++I) {
    PlaneTypeChecks[I]->setEnabled(FEntity->HasPlaneType(Kinds[I]));
    PlaneTypeChecks[I]->setCheckState(StateOf(FEntity->PlaneTypeState(Kinds[I])));
  }
  ThicknessCheck->setChecked(FEntity->SectionOptions().Contains(csoThickness));
  CellSizeCheck->setChecked(FEntity->SectionOptions().Contains(csoGridCellSize));
  // Read from the boxes just set above, so these lines must follow them. setChecked does not emit
  // clicked, so the handlers do not do this during a refresh.
  ThicknessEdit->setEnabled(ThicknessCheck->isChecked());
  CellSizeEdit->setEnabled(CellSizeCheck->isChecked());
  ThicknessEdit->setValue(FEntity->Thickness());
  CellSizeEdit->setValue(FEntity->GridCellSize());
  FUpdating = false;
}

// Must run before a panel is requested by one of these names. AOwner has to be a QWidget pointer
// when it is turned into void*, because the cast back makes no adjustment. An object of another
// type gives a null entity, and the panel then stays unfilled and inert.
void RegisterCloudSectionFrames() {
  RegisterEditFrameFactory("TCloudSectionFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TCloudSectionFrame(dynamic_cast<TGeoCloudSection*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  RegisterEditFrameFactory("TCloudSectionCreatorFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TCloudSectionCreatorFrame(dynamic_cast<TGeoCloudSectionCreator*>(&AObject),
                                                                  static_cast<QWidget*>(AOwner));
                           });
  RegisterEditFrameFactory("TMultiCloudSectionFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TMultiCloudSectionFrame(dynamic_cast<TGeoMultiCloudSection*>(&AObject),
                                                                static_cast<QWidget*>(AOwner));
                           });
}

} // namespace hulvane
