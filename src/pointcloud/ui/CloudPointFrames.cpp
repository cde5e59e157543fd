#include "pointcloud/ui/CloudPointFrames.h"

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtProgressPopup.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "model/GeometryList.h"
#include "pointcloud/entities/GeoCloudPoints.h"
#include "pointcloud/ui/CloudPointsForm.h"
#include "pointcloud/ui/CloudSectionFrames.h"
#include "pointcloud/ui/SurfaceSamplingForm.h"
#include "pointcloud/ui/TextImportWizard.h"

namespace hulvane {

namespace {

constexpr const char* NoFileSelected = "- no file selected -";
const char* const BoundCaptions[6] = {"Min X:", "Max X:", "Min Y:", "Max Y:", "Min Z:", "Max Z:"};

QToolButton* NewButton(QWidget* AParent, const char* AName, const char* ACaption) {
  auto* B = new QToolButton(AParent);
  B->setObjectName(AName);
  B->setText(ACaption);
  B->setAutoRaise(true);
  return B;
}

QLabel* AddValueRow(QGridLayout* AGrid, int ARow, const char* ACaption, const char* AValue, const char* AName) {
  AGrid->addWidget(new QLabel(ACaption), ARow, 0);
  auto* Value = new QLabel(AValue);
  Value->setObjectName(AName);
  // The values give way in a narrow panel, never the captions.
  Value->setMinimumWidth(1);
  AGrid->setColumnStretch(1, 1);
  AGrid->addWidget(Value, ARow, 1);
  return Value;
}

QGroupBox* NewGroup(QWidget* AParent, QVBoxLayout* ALayout, const char* ACaption, const char* AName) {
  auto* Group = new QGroupBox(ACaption, AParent);
  Group->setObjectName(AName);
  ALayout->addWidget(Group);
  return Group;
}

// The file name shortened in its middle to the label's width.
void ShowFileName(QLabel* ALabel, const std::string& AName) {
  const QString Text = QString::fromStdString(AName);
  ALabel->setToolTip(Text);
  ALabel->setText(QFontMetrics(ALabel->font()).elidedText(Text, Qt::ElideMiddle, 120));
}

// The frame's column with its bold header label.
QVBoxLayout* NewFrameLayout(QWidget* AFrame, const char* AHeader) {
  auto* Layout = new QVBoxLayout(AFrame);
  Layout->setContentsMargins(4, 4, 4, 4);
  auto* Header = new QLabel(AHeader, AFrame);
  QFont Bold = Header->font();
  Bold.setBold(true);
  Header->setFont(Bold);
  Layout->addWidget(Header);
  return Layout;
}

QString YesNo(bool AValue) { return AValue ? "Yes" : "No"; }

double Bound(const TMaxMin& ABox, int AIndex) {
  const double Values[6] = {ABox.MinX, ABox.MaxX, ABox.MinY, ABox.MaxY, ABox.MinZ, ABox.MaxZ};
  return Values[AIndex];
}

// A typed bound (0..5: Min X, Max X, Min Y, Max Y, Min Z, Max Z) enables the clip volume.
void SetClipBound(TCloudPointClipVolume& AClip, int AIndex, double AValue) {
  switch (AIndex) {
  case 0: AClip.SetMinX(AValue); break;
  case 1: AClip.SetMaxX(AValue); break;
  case 2: AClip.SetMinY(AValue); break;
  case 3: AClip.SetMaxY(AValue); break;
  case 4: AClip.SetMinZ(AValue); break;
  default: AClip.SetMaxZ(AValue); break;
  }
  AClip.SetEnabled(true);
}

// The six bound edits of a clip box, each with its "Reset" button, in the layout's first rows.
void AddBoundRows(QGroupBox* AGroup, QGridLayout* ALayout, QDoubleSpinBox* AEdits[6], QToolButton* AResets[6]) {
  for (int I = 0; I < 6; ++I) {
    ALayout->addWidget(new QLabel(BoundCaptions[I]), I, 0);
    AEdits[I] = new QDoubleSpinBox(AGroup);
    AEdits[I]->setObjectName(QString("BoundEdit%1").arg(I));
    AEdits[I]->setDecimals(3);
    AEdits[I]->setSingleStep(0.001);
    AEdits[I]->setRange(-1e9, 1e9);
    AEdits[I]->setKeyboardTracking(false);
    ALayout->addWidget(AEdits[I], I, 1);
    AResets[I] = NewButton(AGroup, "", "Reset");
    AResets[I]->setObjectName(QString("ResetButton%1").arg(I));
    ALayout->addWidget(AResets[I], I, 2);
  }
}

// The shading and intensity boxes and the brightness and contrast edits of a sample's colours.
void AddColourControls(QGroupBox* AGroup, QCheckBox*& AShade, QCheckBox*& AEnhance, QDoubleSpinBox*& ABrightness,
                       QDoubleSpinBox*& AContrast) {
  auto* ColourLayout = new QGridLayout(AGroup);
  AShade = new QCheckBox("Shade Point Data (if color data available)", AGroup);
  AShade->setObjectName("ShadeCheck");
  AEnhance = new QCheckBox("Enhance Colour Intensity", AGroup);
  AEnhance->setObjectName("EnhanceCheck");
  ColourLayout->addWidget(AShade, 0, 0, 1, 2);
  ColourLayout->addWidget(AEnhance, 1, 0, 1, 2);
  ABrightness = new QDoubleSpinBox(AGroup);
  AContrast = new QDoubleSpinBox(AGroup);
  ABrightness->setObjectName("BrightnessEdit");
  AContrast->setObjectName("ContrastEdit");
  for (QDoubleSpinBox* E : {ABrightness, AContrast}) {
    E->setRange(-100, 100);
    E->setSingleStep(0.1);
    E->setDecimals(1);
    E->setKeyboardTracking(false);
  }
  ColourLayout->addWidget(new QLabel("Brightness:"), 2, 0);
  ColourLayout->addWidget(ABrightness, 2, 1);
  ColourLayout->addWidget(new QLabel("Contrast:"), 3, 0);
  ColourLayout->addWidget(AContrast, 3, 1);
}

// The shading controls both cloud frames share: each reaches the entity only while the frame is
// live, and switching either check box refreshes which colour controls can be used.
template <class TEntity>
void ConnectShadingControls(QWidget* AFrame, TEntity* const& AEntity, const std::function<bool()>& Live,
                            const std::function<void()>& UpdateColourEnabling, QCheckBox* Shade,
                            QCheckBox* Enhance, QDoubleSpinBox* Brightness, QDoubleSpinBox* Contrast,
                            void (TEntity::*SetEnhance)(bool)) {
  QObject::connect(Shade, &QCheckBox::toggled, AFrame, [&AEntity, Live, UpdateColourEnabling](bool On) {
    if (!Live()) return;
    AEntity->SetEnableColor(On);
    UpdateColourEnabling();
  });
  QObject::connect(Enhance, &QCheckBox::toggled, AFrame, [&AEntity, Live, UpdateColourEnabling, SetEnhance](bool On) {
    if (!Live()) return;
    (AEntity->*SetEnhance)(On);
    UpdateColourEnabling();
  });
  QObject::connect(Brightness, &QDoubleSpinBox::valueChanged, AFrame, [&AEntity, Live](double V) {
    if (Live()) AEntity->SetBrightness(static_cast<float>(V / 100));
  });
  QObject::connect(Contrast, &QDoubleSpinBox::valueChanged, AFrame, [&AEntity, Live](double V) {
    if (Live()) AEntity->SetContrast(static_cast<float>(V / 100));
  });
}

} // namespace

std::string ChooseCloudPointDataset() {
  TFileDialogOptions Options;
  Options.Title = "Import Cloud Point Dataset";
  Options.DefaultExtension = "pcdb";
  Options.Filters = {{"Cloud Point Dataset (*.pcdb)", "*.pcdb"}};
  const std::vector<std::string> Names = PlatformServices().OpenFileDialog(Options);
  return Names.empty() ? std::string() : Names.front();
}

// ---------------------------------------------------------------------------------------------
// The dataset's frame

TCloudPointFrame::TCloudPointFrame(TGeoCloudPoints* AEntity, QWidget* AParent) : QWidget(AParent), FEntity(AEntity) {
  setObjectName("CloudPointFrame");
  auto* Layout = NewFrameLayout(this, "Cloud Point Dataset");

  NameGroup = NewGroup(this, Layout, "Name and Color", "NameGroup");
  auto* NameLayout = new QHBoxLayout(NameGroup);
  NameEdit = new QLineEdit(NameGroup);
  NameEdit->setObjectName("NameEdit");
  NameLayout->addWidget(NameEdit);

  DatasetGroup = NewGroup(this, Layout, "Cloud Point Dataset", "DatasetGroup");
  auto* DatasetLayout = new QGridLayout(DatasetGroup);
  SelectFileButton = NewButton(DatasetGroup, "SelectFileButton", "Select Dataset File");
  DatasetLayout->addWidget(SelectFileButton, 0, 0, 1, 2);
  FileLabel = AddValueRow(DatasetLayout, 1, "Dataset (PCDB): ", NoFileSelected, "FileLabel");
  PointCountLabel = AddValueRow(DatasetLayout, 2, "Cloud Point Count:", "", "PointCountLabel");
  CellCountLabel = AddValueRow(DatasetLayout, 3, "Map Cell Count:", "", "CellCountLabel");
  SampleCountLabel = AddValueRow(DatasetLayout, 4, "Visualisation Point Count:", "", "SampleCountLabel");
  ColorLabel = AddValueRow(DatasetLayout, 5, "Contains Colour/Intensity:", "", "ColorLabel");
  TransformationLabel = AddValueRow(DatasetLayout, 6, "Transformation active:", "", "TransformationLabel");

  SamplingGroup = NewGroup(this, Layout, "Visualisation Sampling", "SamplingGroup");
  auto* SamplingLayout = new QHBoxLayout(SamplingGroup);
  SamplingLayout->addWidget(new QLabel("Sample Count:"));
  SampleCountEdit = new QSpinBox(SamplingGroup);
  SampleCountEdit->setObjectName("SampleCountEdit");
  SampleCountEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
  SampleCountEdit->setKeyboardTracking(true);
  SamplingLayout->addWidget(SampleCountEdit);
  SampleButton = NewButton(SamplingGroup, "SampleButton", "Sample Visualisation Points");
  SamplingLayout->addWidget(SampleButton);

  ClipGroup = NewGroup(this, Layout, "Clip Volume", "ClipGroup");
  auto* ClipLayout = new QGridLayout(ClipGroup);
  AddBoundRows(ClipGroup, ClipLayout, BoundEdits, ResetButtons);
  EnableClipping = new QCheckBox("Enable Clipping (F2 for Graphical Edit)", ClipGroup);
  EnableClipping->setObjectName("EnableClipping");
  ClipLayout->addWidget(EnableClipping, 6, 0, 1, 3);
  DigitiseButton = NewButton(ClipGroup, "DigitiseButton", "[ ]");
  DigitiseButton->setToolTip("Digitise a clip box in the view");
  UpdateButton = NewButton(ClipGroup, "UpdateButton", "Update Visualisation");
  ClipLayout->addWidget(DigitiseButton, 7, 0);
  ClipLayout->addWidget(UpdateButton, 7, 1, 1, 2);

  MapGroup = NewGroup(this, Layout, "Dataset Optimisation Map", "MapGroup");
  auto* MapLayout = new QVBoxLayout(MapGroup);
  MapButton = NewButton(MapGroup, "MapButton", "Generate Map...");
  MapLayout->addWidget(MapButton);
  auto* MapNote =
      new QLabel("Warning: Generating a map can take some time. But Point Cloud performance is significantly improved");
  MapNote->setWordWrap(true);
  MapLayout->addWidget(MapNote);

  ColourGroup = NewGroup(this, Layout, "Visualisation Colour Adjustment", "ColourGroup");
  AddColourControls(ColourGroup, ShadeCheck, EnhanceCheck, BrightnessEdit, ContrastEdit);

  TransformationGroup = NewGroup(this, Layout, "Transformation", "TransformationGroup");
  auto* TransformationLayout = new QVBoxLayout(TransformationGroup);
  auto* Note = new QLabel("Point cloud contains a transformation from its original position.  Reset the transformation to "
                          "return the point cloud to zero the transformation and return it to the original location "
                          "held by the point data.");
  Note->setWordWrap(true);
  TransformationLayout->addWidget(Note);
  ResetTransformationButton = NewButton(TransformationGroup, "ResetTransformationButton", "Reset Transformation");
  TransformationLayout->addWidget(ResetTransformationButton);

  ViewGroup = NewGroup(this, Layout, "View Options", "ViewGroup");
  auto* ViewLayout = new QVBoxLayout(ViewGroup);
  PointCloudCheck = new QCheckBox("Point Cloud", ViewGroup);
  PointCloudCheck->setObjectName("PointCloudCheck");
  GridCheck = new QCheckBox("Populated Map Grid Cells", ViewGroup);
  GridCheck->setObjectName("GridCheck");
  ViewLayout->addWidget(PointCloudCheck);
  ViewLayout->addWidget(GridCheck);
  Layout->addStretch(1);

  // Handlers: each reaches the entity only while it exists and the frame is not filling itself.
  auto Live = [this] { return !FUpdating && FEntity != nullptr; };
  connect(NameEdit, &QLineEdit::textEdited, this, [this, Live](const QString& Text) {
    if (Live()) FEntity->SetName(Text.toStdString());
  });
  connect(SelectFileButton, &QToolButton::clicked, this, [this, Live] {
    if (!Live()) return;
    const std::string Name = ChooseCloudPointDataset();
    if (Name.empty()) return;
    FEntity->LoadDataset(Name);
    if (FEntity->Owner() != nullptr) FEntity->Owner()->ResizeAndRedraw();
    UpdateFrame();
  });
  connect(ResetTransformationButton, &QToolButton::clicked, this, [this, Live] {
    if (Live()) FEntity->ResetTransformation();
  });
  connect(PointCloudCheck, &QCheckBox::toggled, this, [this, Live](bool On) {
    if (Live()) FEntity->SetDrawPointCloud(On);
  });
  connect(GridCheck, &QCheckBox::toggled, this, [this, Live](bool On) {
    if (Live()) FEntity->SetDrawGrid(On);
  });
  connect(EnableClipping, &QCheckBox::toggled, this, [this, Live](bool On) {
    if (!Live()) return;
    FEntity->Dataset().ClipVolume().SetEnabled(On);
    UpdateButton->setEnabled(true);
  });
  ConnectShadingControls<TGeoCloudPoints>(this, FEntity, Live, [this] { UpdateColourEnabling(); }, ShadeCheck,
                                          EnhanceCheck, BrightnessEdit, ContrastEdit,
                                          &TGeoCloudPoints::SetColorisePoints);
  connect(SampleCountEdit, &QSpinBox::valueChanged, this, [this, Live](int V) {
    if (!Live()) return;
    FEntity->SetVisualisationCount(static_cast<uint64_t>(V));
    SampleButton->setEnabled(FEntity->CanSampleVisualisation());
  });
  for (int I = 0; I < 6; ++I) {
    connect(BoundEdits[I], &QDoubleSpinBox::valueChanged, this, [this, I, Live](double V) {
      if (Live()) SetBound(I, V);
    });
    connect(ResetButtons[I], &QToolButton::clicked, this, [this, I, Live] {
      if (Live()) ResetBound(I);
    });
  }
  for (QToolButton* B : {UpdateButton, SampleButton})
    connect(B, &QToolButton::clicked, this, [this, Live] {
      if (!Live()) return;
      FEntity->GenerateVisualisation();
      UpdateFrame();
    });
  connect(MapButton, &QToolButton::clicked, this, [this, Live] {
    if (!Live()) return;
    FEntity->GenerateMap();
    UpdateFrame();
  });
  connect(DigitiseButton, &QToolButton::clicked, this, [this, Live] {
    if (Live()) FEntity->StartDigitiseBox();
  });
  UpdateFrame();
}

TCloudPointFrame::~TCloudPointFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TCloudPointFrame::SetBound(int AIndex, double AValue) {
  SetClipBound(FEntity->Dataset().ClipVolume(), AIndex, AValue);
  UpdateButton->setEnabled(FEntity->ClipBoxChanged());
}

void TCloudPointFrame::ResetBound(int AIndex) {
  const double Value = Bound(FEntity->Dataset().Size(), AIndex);
  SetBound(AIndex, Value);
  FUpdating = true;
  BoundEdits[AIndex]->setValue(Value);
  EnableClipping->setChecked(FEntity->Dataset().ClipVolume().Enabled());
  FUpdating = false;
  UpdateButton->setEnabled(FEntity->ClipBoxChanged());
}

void TCloudPointFrame::UpdateColourEnabling() {
  ShadeCheck->setEnabled(FEntity->Dataset().HasColor() && !FEntity->DigitisingBox());
  EnhanceCheck->setEnabled(ShadeCheck->isChecked() && ShadeCheck->isEnabled());
  const bool Adjust = ShadeCheck->isChecked() && ShadeCheck->isEnabled() && !EnhanceCheck->isChecked();
  BrightnessEdit->setEnabled(Adjust);
  ContrastEdit->setEnabled(Adjust);
}

void TCloudPointFrame::UpdateClipDimension() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  const TMaxMin& Box = FEntity->Dataset().ClipVolume().Size();
  for (int I = 0; I < 6; ++I) BoundEdits[I]->setValue(Bound(Box, I));
  FUpdating = false;
  UpdateButton->setEnabled(FEntity->CanUpdateVisualisation());
}

void TCloudPointFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  TCloudPointManager& Dataset = FEntity->Dataset();
  const bool Free = !FEntity->DigitisingBox();
  for (QGroupBox* G : {NameGroup, DatasetGroup, SamplingGroup, ClipGroup, MapGroup, ColourGroup, TransformationGroup,
                       ViewGroup})
    G->setEnabled(Free);
  TransformationGroup->setVisible(Dataset.HasTransformation());
  NameEdit->setText(QString::fromStdString(FEntity->GetName()));
  PointCountLabel->setText(QString::number(Dataset.Count()));
  CellCountLabel->setText(Dataset.Map() != nullptr ? QString::number(Dataset.Map()->LeafCount()) : "** no map **");
  TCloudPointVisualisation* Sample = Dataset.Visualisation();
  SampleCountEdit->setMaximum(static_cast<int>(TCloudPointManager::MaxVisualisationCount()));
  if (Sample != nullptr && Sample->Count() > 0) {
    const double Percent = Dataset.Count() > 0 ? 100.0 * Sample->Count() / Dataset.Count() : 0;
    SampleCountLabel->setText(QString::fromStdString(
        Format("%d (%0.1f%%)", static_cast<int>(Sample->Count()), Percent)));
    SampleCountEdit->setValue(static_cast<int>(FEntity->VisualisationCount()));
  } else {
    SampleCountLabel->setText("** no points **");
    SampleCountEdit->setValue(0);
  }
  ColorLabel->setText(YesNo(Dataset.HasColor()));
  TransformationLabel->setText(YesNo(Dataset.HasTransformation()));
  PointCloudCheck->setChecked(FEntity->DrawPointCloud());
  GridCheck->setChecked(FEntity->DrawGrid());
  GridCheck->setEnabled(Dataset.HasMap() && Free);
  ShowFileName(FileLabel, FEntity->Filename());
  SampleButton->setEnabled(FEntity->CanSampleVisualisation());
  EnableClipping->setChecked(Dataset.ClipVolume().Enabled());
  ShadeCheck->setChecked(FEntity->EnableColor());
  EnhanceCheck->setChecked(FEntity->ColorisePoints());
  BrightnessEdit->setValue(FEntity->Brightness() * 100);
  ContrastEdit->setValue(FEntity->Contrast() * 100);
  FUpdating = false;
  UpdateClipDimension();
  UpdateColourEnabling();
}

// ---------------------------------------------------------------------------------------------
// The import creator's frame

TCreateCloudPointsFrame::TCreateCloudPointsFrame(TGeoCloudPointsCreator* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  setObjectName("CreateCloudPointsFrame");
  auto* Layout = NewFrameLayout(this, "Import Cloud Point Dataset");
  auto* Group = NewGroup(this, Layout, "Cloud Point Dataset", "DatasetGroup");
  auto* Grid = new QGridLayout(Group);
  SelectFileButton = NewButton(Group, "SelectFileButton", "Select Dataset File");
  CreateButton = NewButton(Group, "CreateButton", "Create Cloud Point Dataset");
  CancelButton = NewButton(Group, "CancelButton", "Cancel");
  CreateButton->setEnabled(false);
  Grid->addWidget(SelectFileButton, 0, 0, 1, 2);
  Grid->addWidget(CreateButton, 1, 0, 1, 2);
  Grid->addWidget(CancelButton, 2, 0, 1, 2);
  FileLabel = AddValueRow(Grid, 3, "Dataset (PCDB): ", NoFileSelected, "FileLabel");
  PointCountLabel = AddValueRow(Grid, 4, "Cloud Point Count:", "** no points **", "PointCountLabel");
  CellCountLabel = AddValueRow(Grid, 5, "Map Cell Count:", "** no map **", "CellCountLabel");
  SampleCountLabel = AddValueRow(Grid, 6, "Visualisation Point Count:", "** no points **", "SampleCountLabel");
  ColorLabel = AddValueRow(Grid, 7, "Contains Colour/Intensity:", "** unknown **", "ColorLabel");
  TransformationLabel = AddValueRow(Grid, 8, "Transformation active:", "** unknown **", "TransformationLabel");
  Layout->addStretch(1);

  connect(SelectFileButton, &QToolButton::clicked, this, [this] {
    const std::string Name = ChooseCloudPointDataset();
    if (!Name.empty()) ShowFile(Name);
  });
  connect(CreateButton, &QToolButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->CreateDataset();
  });
  connect(CancelButton, &QToolButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->Cancel();
  });
}

TCreateCloudPointsFrame::~TCreateCloudPointsFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

void TCreateCloudPointsFrame::ShowFile(const std::string& AFileName) {
  if (FCreator == nullptr) return;
  const bool Exists = FCreator->SetFilename(AFileName);
  ShowFileName(FileLabel, AFileName);
  CreateButton->setEnabled(Exists);
  if (!Exists) return;
  TCursorShape Before = PlatformServices().ScreenCursor();
  PlatformServices().SetScreenCursor(TCursorShape::crHourGlass);
  TCloudPointInformation Info;
  try {
    Info = FCreator->FileInformation();
  } catch (...) {
    PlatformServices().SetScreenCursor(Before);
    throw;
  }
  PlatformServices().SetScreenCursor(TCursorShape::crDefault);
  PointCountLabel->setText(QString::number(Info.PointCount));
  CellCountLabel->setText(Info.CellCount > 0 ? QString::number(Info.CellCount) : "** no map **");
  SampleCountLabel->setText(Info.VisualisationPoints > 0 ? QString::number(Info.VisualisationPoints) : "** no points **");
  ColorLabel->setText(YesNo(Info.HasColor));
  TransformationLabel->setText(YesNo(Info.HasTransformation));
}

// ---------------------------------------------------------------------------------------------
// The visualisation's frame

TCloudVisualisationFrame::TCloudVisualisationFrame(TGeoCloudVisualisation* AEntity, QWidget* AParent)
    : QWidget(AParent), FEntity(AEntity) {
  setObjectName("CloudVisualisationFrame");
  auto* Layout = NewFrameLayout(this, "Cloud Point Visualisation");

  NameGroup = NewGroup(this, Layout, "Name and Color", "NameGroup");
  auto* NameLayout = new QHBoxLayout(NameGroup);
  NameEdit = new QLineEdit(NameGroup);
  NameEdit->setObjectName("NameEdit");
  NameLayout->addWidget(NameEdit);

  SamplingGroup = NewGroup(this, Layout, "Visualisation Sampling", "SamplingGroup");
  auto* SamplingLayout = new QHBoxLayout(SamplingGroup);
  SamplingLayout->addWidget(new QLabel("Sample Count:"));
  SampleCountEdit = new QSpinBox(SamplingGroup);
  SampleCountEdit->setObjectName("SampleCountEdit");
  SampleCountEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
  SampleCountEdit->setRange(0, static_cast<int>(TCloudPointVisualisation::GetMaxVisualisationCount()));
  SamplingLayout->addWidget(SampleCountEdit);
  SampleButton = NewButton(SamplingGroup, "SampleButton", "Sample Visualisation Points");
  SamplingLayout->addWidget(SampleButton);

  ClipGroup = NewGroup(this, Layout, "Clip Volume", "ClipGroup");
  auto* ClipLayout = new QGridLayout(ClipGroup);
  AddBoundRows(ClipGroup, ClipLayout, BoundEdits, ResetButtons);
  UpdateButton = NewButton(ClipGroup, "UpdateButton", "Update Visualisation");
  DigitiseButton = NewButton(ClipGroup, "DigitiseButton", "[ ]");
  DigitiseButton->setToolTip("Digitise a clip box in the view");
  ClipLayout->addWidget(UpdateButton, 6, 0, 1, 3);
  ClipLayout->addWidget(DigitiseButton, 7, 0);
  ClipLayout->addWidget(new QLabel("(F2 for Graphical Edit)"), 7, 1, 1, 2);

  ColourGroup = NewGroup(this, Layout, "Visualisation Color Adjustment", "ColourGroup");
  AddColourControls(ColourGroup, ShadeCheck, EnhanceCheck, BrightnessEdit, ContrastEdit);

  DatasetGroup = NewGroup(this, Layout, "Cloud Dataset", "DatasetGroup");
  auto* DatasetLayout = new QHBoxLayout(DatasetGroup);
  DatasetLayout->addWidget(new QLabel("Dataset:"));
  DatasetList = new QComboBox(DatasetGroup);
  DatasetList->setObjectName("DatasetList");
  DatasetLayout->addWidget(DatasetList, 1);
  Layout->addStretch(1);

  auto Live = [this] { return !FUpdating && FEntity != nullptr; };
  connect(NameEdit, &QLineEdit::textEdited, this, [this, Live](const QString& Text) {
    if (Live()) FEntity->SetName(Text.toStdString());
  });
  connect(SampleCountEdit, &QSpinBox::valueChanged, this, [this, Live](int V) {
    if (!Live()) return;
    FEntity->SetVisualisationCount(static_cast<uint64_t>(V));
    SampleButton->setEnabled(FEntity->CanSampleVisualisation());
  });
  for (int I = 0; I < 6; ++I) {
    connect(BoundEdits[I], &QDoubleSpinBox::valueChanged, this, [this, I, Live](double V) {
      if (Live()) SetBound(I, V);
    });
    connect(ResetButtons[I], &QToolButton::clicked, this, [this, I, Live] {
      if (!Live() || !FEntity->ResetClipBound(I)) return;
      FUpdating = true;
      BoundEdits[I]->setValue(Bound(FEntity->ClipVolume().Size(), I));
      FUpdating = false;
      UpdateButton->setEnabled(FEntity->CanUpdateVisualisation());
    });
  }
  for (QToolButton* B : {UpdateButton, SampleButton})
    connect(B, &QToolButton::clicked, this, [this, Live] {
      if (!Live()) return;
      FEntity->GenerateVisualisation();
      UpdateFrame();
    });
  connect(DigitiseButton, &QToolButton::clicked, this, [this, Live] {
    if (Live()) FEntity->StartDigitiseBox();
  });
  ConnectShadingControls<TGeoCloudVisualisation>(this, FEntity, Live, [this] { UpdateColourEnabling(); }, ShadeCheck,
                                                 EnhanceCheck, BrightnessEdit, ContrastEdit,
                                                 &TGeoCloudVisualisation::SetColorizePoints);
  // Choosing a dataset links it: a visualisation made beside several datasets gets one here.
  connect(DatasetList, &QComboBox::activated, this, [this, Live](int Index) {
    if (!Live() || FEntity->Owner() == nullptr) return;
    const uint64_t Id = DatasetList->itemData(Index).toULongLong();
    FEntity->SetDatasetReference(dynamic_cast<TGeoCloudPoints*>(FEntity->Owner()->FindBySerialId(Id)));
    UpdateFrame();
  });
  UpdateFrame();
}

TCloudVisualisationFrame::~TCloudVisualisationFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TCloudVisualisationFrame::ReleaseObject() { FEntity = nullptr; }

void TCloudVisualisationFrame::SetBound(int AIndex, double AValue) {
  SetClipBound(FEntity->ClipVolume(), AIndex, AValue);
  UpdateButton->setEnabled(FEntity->CanUpdateVisualisation());
}

void TCloudVisualisationFrame::UpdateColourEnabling() {
  ShadeCheck->setEnabled(FEntity->Visualisation().HasColor());
  EnhanceCheck->setEnabled(ShadeCheck->isChecked());
  const bool Adjust = ShadeCheck->isChecked() && !EnhanceCheck->isChecked();
  BrightnessEdit->setEnabled(Adjust);
  ContrastEdit->setEnabled(Adjust);
}

void TCloudVisualisationFrame::UpdateClipDimension() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  const TMaxMin& Box = FEntity->ClipVolume().Size();
  for (int I = 0; I < 6; ++I) BoundEdits[I]->setValue(Bound(Box, I));
  FUpdating = false;
  UpdateButton->setEnabled(FEntity->Dataset() != nullptr && FEntity->Changes().Contains(mvClipping));
  UpdateColourEnabling();
}

void TCloudVisualisationFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  const bool Free = !FEntity->DigitisingBox();
  for (QGroupBox* G : {NameGroup, SamplingGroup, ClipGroup, ColourGroup, DatasetGroup}) G->setEnabled(Free);
  NameEdit->setText(QString::fromStdString(FEntity->GetName()));
  DatasetList->clear();
  if (TGeometryList* List = FEntity->Owner())
    for (int I = 0; I < List->Count(); ++I)
      if (auto* Cloud = dynamic_cast<TGeoCloudPoints*>(List->GetObject(I))) {
        DatasetList->addItem(QString::fromStdString(Cloud->GetName()), QVariant::fromValue<qulonglong>(Cloud->SerialId()));
        if (Cloud == FEntity->DatasetReference()) DatasetList->setCurrentIndex(DatasetList->count() - 1);
      }
  if (FEntity->DatasetReference() == nullptr) DatasetList->setCurrentIndex(-1);
  SampleCountEdit->setValue(static_cast<int>(FEntity->VisualisationCount()));
  SampleButton->setEnabled(FEntity->CanSampleVisualisation());
  const TMaxMin& Box = FEntity->ClipVolume().Size();
  for (int I = 0; I < 6; ++I) {
    BoundEdits[I]->setValue(Bound(Box, I));
    ResetButtons[I]->setEnabled(FEntity->Dataset() != nullptr);
  }
  UpdateButton->setEnabled(FEntity->CanUpdateVisualisation());
  ShadeCheck->setChecked(FEntity->EnableColor());
  EnhanceCheck->setChecked(FEntity->ColorizePoints());
  BrightnessEdit->setValue(FEntity->Brightness() * 100);
  ContrastEdit->setValue(FEntity->Contrast() * 100);
  UpdateColourEnabling();
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------

void RegisterCloudPointFrames() {
  RegisterEditFrameFactory("TCloudVisualisationFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TCloudVisualisationFrame(dynamic_cast<TGeoCloudVisualisation*>(&AObject),
                                                                 static_cast<QWidget*>(AOwner));
                           });
  RegisterEditFrameFactory("TCloudPointFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TCloudPointFrame(dynamic_cast<TGeoCloudPoints*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  RegisterEditFrameFactory("TCreateCloudPointsFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TCreateCloudPointsFrame(dynamic_cast<TGeoCloudPointsCreator*>(&AObject),
                                                                static_cast<QWidget*>(AOwner));
                           });
  RegisterCloudSectionFrames();
  TCloudPointHooks& Hooks = CloudPointHooks();
  Hooks.Progress = [](const std::string& ACaption) -> std::unique_ptr<IProgress> {
    auto Progress = std::make_unique<TZtPopupProgress>();
    Progress->SetCaption(ACaption);
    return Progress;
  };
  Hooks.SpatialMap = [](TCloudPointManager& ADataset) { return ShowSpatialMapForm(ADataset); };
  Hooks.SurfaceSampling = [](TObject& APolySurface, std::string& AFileName) {
    return ShowSurfaceSamplingForm(APolySurface, AFileName);
  };
  Hooks.TextImportWizard = [](std::string& AFileName) { return ShowTextImportWizard(AFileName); };
}

} // namespace hulvane
