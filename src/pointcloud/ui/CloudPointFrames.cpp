/*
 * Builds the side-panel frames that edit cloud datasets, their visualisations and cloud/surface
 * comparisons, and the two frames that drive their creators. Each constructor lays out the
 * controls, connects the handlers and, where an entity or creator can already fill it, ends in
 * UpdateFrame. Data runs both ways: handlers pass an edit to the entity, and UpdateFrame reads the
 * entity back into the controls. FUpdating separates the two directions, so filling a control is
 * not taken for a user's edit. RegisterCloudPointFrames must run before a frame is requested by
 * name or a cloud window is opened through the hooks.
 */
#include "pointcloud/ui/CloudPointFrames.h"

#include <functional>
#include <initializer_list>
#include <numbers>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtProgressPopup.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "model/GeometryList.h"
#include "model/document/GeometryEnumeration.h"
#include "pointcloud/analysis/SurfaceFitShading.h"
#include "pointcloud/entities/GeoCloudPoints.h"
#include "pointcloud/ui/CloudPointAnalysisForm.h"
#include "pointcloud/ui/CloudPointsForm.h"
#include "pointcloud/ui/CloudSectionFrames.h"
#include "pointcloud/ui/SurfaceSamplingForm.h"
#include "pointcloud/ui/E57ImportWizard.h"
#include "pointcloud/ui/TextImportWizard.h"

namespace hulvane {

namespace {

constexpr const char* NoFileSelected = "- no file selected -";
// The order fixes the meaning of a bound index throughout the frames: Bound and SetClipBound use
// the same 0 to 5, so index 3 is Max Y in all of them. Changing the order here alone would put
// captions beside the wrong edits.
const char* const BoundCaptions[6] = {"Min X:", "Max X:", "Min Y:", "Max Y:", "Min Z:", "Max Z:"};

// Auto-raise draws the button flat until the mouse is over it. The parent owns the button, so the
// pointers the frames keep need no delete.
QToolButton* NewButton(QWidget* AParent, const char* AName, const char* ACaption) {
  auto* B = new QToolButton(AParent);
  B->setObjectName(AName);
  B->setText(ACaption);
  B->setAutoRaise(true);
  return B;
}

// Puts a caption and its value label on one grid row and returns only the value, since that is the
// part UpdateFrame or ShowFile rewrites. Both labels are made without a parent; adding them to a
// grid already installed on a widget hands them to that widget. The stretch on column 1 gives
// spare width to the values, and setting it again for each row changes nothing.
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

// The group comes back without a layout of its own; the caller installs one on it before adding
// controls. Groups appear in the frame in the order of these calls.
QGroupBox* NewGroup(QWidget* AParent, QVBoxLayout* ALayout, const char* ACaption, const char* AName) {
  auto* Group = new QGroupBox(ACaption, AParent);
  Group->setObjectName(AName);
  ALayout->addWidget(Group);
  return Group;
}

// The file name shortened in its middle to the label's width.
void ShowFileName(QLabel* ALabel, const std::string& AName) {
  const QString Text = QString::fromStdString(AName);
  // The tooltip keeps the full name, because the label's text is cut to 120 pixels in the label's
  // own font. The middle is elided, so the start of the path and the file's name and extension
  // stay readable.
  ALabel->setToolTip(Text);
  ALabel->setText(QFontMetrics(ALabel->font()).elidedText(Text, Qt::ElideMiddle, 120));
}

// The frame's column with its bold header label.
QVBoxLayout* NewFrameLayout(QWidget* AFrame, const char* AHeader) {
  // Passing the frame to the layout's constructor installs it there, so widgets added later become
  // the frame's children and are destroyed with it.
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

// Reads one side of a box by the index used in BoundCaptions: even indices are minima, odd ones
// maxima, and AIndex / 2 is the axis. Index 3 gives MaxY. The index must be 0 to 5, as the array
// is read without a check.
double Bound(const TMaxMin& ABox, int AIndex) {
  const double Values[6] = {ABox.MinX, ABox.MaxX, ABox.MinY, ABox.MaxY, ABox.MinZ, ABox.MaxZ};
  return Values[AIndex];
}

// A typed bound (0..5: Min X, Max X, Min Y, Max Y, Min Z, Max Z) enables the clip volume.
void SetClipBound(TCloudPointClipVolume& AClip, int AIndex, double AValue) {
  // Each case matches the entry of the same index in BoundCaptions. Index 5 is handled by the
  // default branch, so callers must stay within 0 to 5: a larger index would silently move Max Z.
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
  // Fills rows 0 to 5 with caption, edit and button in columns 0 to 2, so callers place their own
  // controls from row 6 on. The arrays must hold six entries, and the index in each is the bound
  // index.
  for (int I = 0; I < 6; ++I) {
    ALayout->addWidget(new QLabel(BoundCaptions[I]), I, 0);
    AEdits[I] = new QDoubleSpinBox(AGroup);
    AEdits[I]->setObjectName(QString("BoundEdit%1").arg(I));
    AEdits[I]->setDecimals(3);
    AEdits[I]->setSingleStep(0.001);
    AEdits[I]->setRange(-1e9, 1e9);
    // Without keyboard tracking the edit reports a value when the entry is finished or stepped,
    // not at each key. Typing 12.5 would otherwise move the clip bound to 1, then 12, before
    // reaching 12.5.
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
  // Installs the layout on the group, so the group must not have one yet. The four controls are
  // returned through the reference parameters and stay children of the group.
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
  // Both edits work in percent with one decimal, from -100 to 100. The entities hold the same
  // quantity divided by 100, so the handlers divide and UpdateFrame multiplies.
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
  // AEntity refers to the frame's own pointer member and is captured by reference, so a handler
  // sees the pointer turn null when the entity is released. The member must have exactly the type
  // TEntity*, since any other pointer type would bind to a temporary that is gone when the handler
  // runs. Using AFrame as the context ends the connections with the frame.
  QObject::connect(Shade, &QCheckBox::toggled, AFrame, [&AEntity, Live, UpdateColourEnabling](bool On) {
    if (!Live()) return;
    AEntity->SetEnableColor(On);
    UpdateColourEnabling();
  });
  // The setter comes in as a member pointer because the two entity classes spell its name
  // differently: SetColorisePoints on one and SetColorizePoints on the other.
  QObject::connect(Enhance, &QCheckBox::toggled, AFrame, [&AEntity, Live, UpdateColourEnabling, SetEnhance](bool On) {
    if (!Live()) return;
    (AEntity->*SetEnhance)(On);
    UpdateColourEnabling();
  });
  // Percent becomes a fraction: 12.5 in the edit reaches the entity as 0.125, and the limits of
  // -100 and 100 become -1 and 1.
  QObject::connect(Brightness, &QDoubleSpinBox::valueChanged, AFrame, [&AEntity, Live](double V) {
    if (Live()) AEntity->SetBrightness(static_cast<float>(V / 100));
  });
  QObject::connect(Contrast, &QDoubleSpinBox::valueChanged, AFrame, [&AEntity, Live](double V) {
    if (Live()) AEntity->SetContrast(static_cast<float>(V / 100));
  });
}

} // namespace

// Asks for one dataset file and returns its name, or an empty string when the dialog yields none.
// Callers test for the empty string and then leave everything as it was.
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
  // The controls are built first, then the handlers connected, and only then does UpdateFrame fill
  // the controls. That last step changes values with the handlers already in place, so it depends
  // on the FUpdating guard. AEntity may be null: the controls then stay unfilled and the handlers
  // do nothing.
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
  // Here tracking stays on, unlike in the bound edits, so the sample button follows the count
  // while it is typed. Typing 500 reports 5, 50 and 500 in turn; each only sets the count, and the
  // sampling itself waits for a button.
  SampleCountEdit->setKeyboardTracking(true);
  SamplingLayout->addWidget(SampleCountEdit);
  SampleButton = NewButton(SamplingGroup, "SampleButton", "Sample Visualisation Points");
  SamplingLayout->addWidget(SampleButton);

  ClipGroup = NewGroup(this, Layout, "Clip Volume", "ClipGroup");
  auto* ClipLayout = new QGridLayout(ClipGroup);
  // Takes grid rows 0 to 5, which is why the clipping check goes on row 6 and the buttons on row
  // 7.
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
  // textEdited comes only from the user's typing, not from setText, so filling the name in
  // UpdateFrame would not reach this handler even without the guard.
  connect(NameEdit, &QLineEdit::textEdited, this, [this, Live](const QString& Text) {
    if (Live()) FEntity->SetName(Text.toStdString());
  });
  connect(SelectFileButton, &QToolButton::clicked, this, [this, Live] {
    if (!Live()) return;
    const std::string Name = ChooseCloudPointDataset();
    if (Name.empty()) return;
    // The new dataset changes the extent, the counts and the colour state, so the view is redrawn
    // and the whole frame read again. The entity may stand outside a geometry list, hence the test
    // of its owner before the redraw.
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
  // Switching in either direction offers an update at once without asking the entity. The next
  // UpdateClipDimension or UpdateFrame sets the button again from the entity's own answer.
  connect(EnableClipping, &QCheckBox::toggled, this, [this, Live](bool On) {
    if (!Live()) return;
    FEntity->Dataset().ClipVolume().SetEnabled(On);
    UpdateButton->setEnabled(true);
  });
  ConnectShadingControls<TGeoCloudPoints>(this, FEntity, Live, [this] { UpdateColourEnabling(); }, ShadeCheck,
                                          EnhanceCheck, BrightnessEdit, ContrastEdit,
                                          &TGeoCloudPoints::SetColorisePoints);
  // The cast to an unsigned type relies on the spin box's default minimum of 0, which this frame
  // does not change. The entity then decides whether this count can be sampled.
  connect(SampleCountEdit, &QSpinBox::valueChanged, this, [this, Live](int V) {
    if (!Live()) return;
    FEntity->SetVisualisationCount(static_cast<uint64_t>(V));
    SampleButton->setEnabled(FEntity->CanSampleVisualisation());
  });
  // The index is captured by value, so each handler keeps its own bound after the loop has moved
  // on.
  for (int I = 0; I < 6; ++I) {
    connect(BoundEdits[I], &QDoubleSpinBox::valueChanged, this, [this, I, Live](double V) {
      if (Live()) SetBound(I, V);
    });
    connect(ResetButtons[I], &QToolButton::clicked, this, [this, I, Live] {
      if (Live()) ResetBound(I);
    });
  }
  // Both buttons run the same generation: it works from whatever count and clip volume the entity
  // holds at that moment. The frame is read again because the number of sampled points and the
  // state of both buttons may have changed.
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

// Tells the entity that its frame is going, so it is not left counting on a destroyed frame. A
// null pointer means there is no entity to tell.
TCloudPointFrame::~TCloudPointFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

// Writes one bound to the dataset's clip volume, which also switches clipping on, and offers an
// update only if the entity finds the box changed. FEntity must not be null; the handlers check
// that through Live before calling.
void TCloudPointFrame::SetBound(int AIndex, double AValue) {
  SetClipBound(FEntity->Dataset().ClipVolume(), AIndex, AValue);
  UpdateButton->setEnabled(FEntity->ClipBoxChanged());
}

void TCloudPointFrame::ResetBound(int AIndex) {
  // The reset value is the matching side of the dataset's own extent, so resetting all six bounds
  // makes the clip box enclose the whole cloud.
  const double Value = Bound(FEntity->Dataset().Size(), AIndex);
  // The exact value goes to the clip volume directly rather than through the edit, which rounds to
  // three decimals. A Max X of 12.34567 is stored as such, while the edit shows 12.346.
  SetBound(AIndex, Value);
  // Guarded, because setValue would send the rounded number back through SetBound, and setChecked
  // would run the clipping handler, which enables the update button unconditionally.
  FUpdating = true;
  BoundEdits[AIndex]->setValue(Value);
  EnableClipping->setChecked(FEntity->Dataset().ClipVolume().Enabled());
  FUpdating = false;
  UpdateButton->setEnabled(FEntity->ClipBoxChanged());
}

// The controls form a chain: the colour in the dataset allows shading, shading allows the
// intensity check, and brightness and contrast need shading on with intensity off. With colour
// present, shading on and intensity on, only the two check boxes can be used. The entity must not
// be null, and the check boxes must already hold its values.
void TCloudPointFrame::UpdateColourEnabling() {
  ShadeCheck->setEnabled(FEntity->Dataset().HasColor() && !FEntity->DigitisingBox());
  EnhanceCheck->setEnabled(ShadeCheck->isChecked() && ShadeCheck->isEnabled());
  const bool Adjust = ShadeCheck->isChecked() && ShadeCheck->isEnabled() && !EnhanceCheck->isChecked();
  BrightnessEdit->setEnabled(Adjust);
  ContrastEdit->setEnabled(Adjust);
}

// Refreshes just the six bounds, without the cost of a full UpdateFrame, when the clip box has
// changed elsewhere. It clears FUpdating at its end, so it must not be called from within a
// guarded stretch: the controls filled after it would write back to the entity.
void TCloudPointFrame::UpdateClipDimension() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  const TMaxMin& Box = FEntity->Dataset().ClipVolume().Size();
  for (int I = 0; I < 6; ++I) BoundEdits[I]->setValue(Bound(Box, I));
  FUpdating = false;
  UpdateButton->setEnabled(FEntity->CanUpdateVisualisation());
}

// Reads the entity into the controls; nothing is written back while FUpdating is set. Without the
// guard, an edit that rounds its value would store the rounded number in the entity. A null entity
// leaves the frame as it is.
void TCloudPointFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  TCloudPointManager& Dataset = FEntity->Dataset();
  // While a clip box is being digitised in the view, all groups are disabled, so the panel cannot
  // change the entity in the middle of that operation.
  const bool Free = !FEntity->DigitisingBox();
  for (QGroupBox* G : {NameGroup, DatasetGroup, SamplingGroup, ClipGroup, MapGroup, ColourGroup, TransformationGroup,
                       ViewGroup})
    G->setEnabled(Free);
  TransformationGroup->setVisible(Dataset.HasTransformation());
  NameEdit->setText(QString::fromStdString(FEntity->GetName()));
  PointCountLabel->setText(QString::number(Dataset.Count()));
  // Map() may be null when the dataset has no map, so the pointer is tested before its leaf count
  // is read.
  CellCountLabel->setText(Dataset.Map() != nullptr ? QString::number(Dataset.Map()->LeafCount()) : "** no map **");
  TCloudPointVisualisation* Sample = Dataset.Visualisation();
  // The maximum must be set before the value: a QSpinBox stops at 99 by default, and setValue cuts
  // anything above the maximum down to it.
  SampleCountEdit->setMaximum(static_cast<int>(TCloudPointManager::MaxVisualisationCount()));
  if (Sample != nullptr && Sample->Count() > 0) {
    // The share of the cloud that the sample holds, with a guard against dividing by an empty
    // dataset. A sample of 50000 out of 2000000 points gives 2.5 and is shown as "50000 (2.5%)".
    // The 100.0 comes first so that the division is done in floating point.
    const double Percent = Dataset.Count() > 0 ? 100.0 * Sample->Count() / Dataset.Count() : 0;
    SampleCountLabel->setText(QString::fromStdString(
        Format("%d (%0.1f%%)", static_cast<int>(Sample->Count()), Percent)));
    // The edit shows the count set on the entity, while the label above it shows the points the
    // sample really holds; the two can differ until the next generation.
    SampleCountEdit->setValue(static_cast<int>(FEntity->VisualisationCount()));
  } else {
    SampleCountLabel->setText("** no points **");
    SampleCountEdit->setValue(0);
  }
  ColorLabel->setText(YesNo(Dataset.HasColor()));
  TransformationLabel->setText(YesNo(Dataset.HasTransformation()));
  PointCloudCheck->setChecked(FEntity->DrawPointCloud());
  GridCheck->setChecked(FEntity->DrawGrid());
  // The grid check needs both a map and a frame that is not locked by digitising. The check itself
  // keeps the entity's setting even when it cannot be used.
  GridCheck->setEnabled(Dataset.HasMap() && Free);
  ShowFileName(FileLabel, FEntity->Filename());
  SampleButton->setEnabled(FEntity->CanSampleVisualisation());
  EnableClipping->setChecked(Dataset.ClipVolume().Enabled());
  ShadeCheck->setChecked(FEntity->EnableColor());
  EnhanceCheck->setChecked(FEntity->ColorisePoints());
  // The fraction goes back to percent: 0.125 is shown as 12.5.
  BrightnessEdit->setValue(FEntity->Brightness() * 100);
  ContrastEdit->setValue(FEntity->Contrast() * 100);
  FUpdating = false;
  // These two run after the guard is lifted because UpdateClipDimension sets and clears FUpdating
  // itself. UpdateColourEnabling comes last, as it reads the check boxes and the group states set
  // above.
  UpdateClipDimension();
  UpdateColourEnabling();
}

// ---------------------------------------------------------------------------------------------
// The import creator's frame

TCreateCloudPointsFrame::TCreateCloudPointsFrame(TGeoCloudPointsCreator* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  // The frame starts with placeholder texts and a disabled create button; both change only through
  // ShowFile. There is no UpdateFrame here, because until a file is chosen there is nothing to
  // read.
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
  // The creator is tested at each click rather than once, since it may have been released while
  // the frame is still on screen.
  connect(CreateButton, &QToolButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->CreateDataset();
  });
  connect(CancelButton, &QToolButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->Cancel();
  });
}

// Tells the creator that the frame is gone, if the creator is still there to be told.
TCreateCloudPointsFrame::~TCreateCloudPointsFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

// Passes the name to the creator and, if the file exists, reads its summary into the rows without
// creating the dataset. The name is shown even when the file is missing, but creation stays
// disabled then. Does nothing without a creator.
void TCreateCloudPointsFrame::ShowFile(const std::string& AFileName) {
  if (FCreator == nullptr) return;
  const bool Exists = FCreator->SetFilename(AFileName);
  ShowFileName(FileLabel, AFileName);
  CreateButton->setEnabled(Exists);
  if (!Exists) return;
  // Reading the summary may take a while, so the hourglass is shown for it. The shape in use is
  // kept for the failure path below.
  TCursorShape Before = PlatformServices().ScreenCursor();
  PlatformServices().SetScreenCursor(TCursorShape::crHourGlass);
  TCloudPointInformation Info;
  // A failed read must not leave the hourglass on the screen. The cursor is put back and the
  // exception passed on, before any row of the summary has been rewritten.
  try {
    Info = FCreator->FileInformation();
  } catch (...) {
    PlatformServices().SetScreenCursor(Before);
    throw;
  }
  PlatformServices().SetScreenCursor(TCursorShape::crDefault);
  PointCountLabel->setText(QString::number(Info.PointCount));
  // A count of zero is shown as a missing map or missing points, matching the placeholders set in
  // the constructor.
  CellCountLabel->setText(Info.CellCount > 0 ? QString::number(Info.CellCount) : "** no map **");
  SampleCountLabel->setText(Info.VisualisationPoints > 0 ? QString::number(Info.VisualisationPoints) : "** no points **");
  ColorLabel->setText(YesNo(Info.HasColor));
  TransformationLabel->setText(YesNo(Info.HasTransformation));
}

// ---------------------------------------------------------------------------------------------
// The visualisation's frame

TCloudVisualisationFrame::TCloudVisualisationFrame(TGeoCloudVisualisation* AEntity, QWidget* AParent)
    : QWidget(AParent), FEntity(AEntity) {
  // Built in the same order as the dataset's frame: controls, handlers, then UpdateFrame under the
  // guard. The clip volume edited here belongs to the visualisation, not to the dataset it
  // samples.
  setObjectName("CloudVisualisationFrame");
  auto* Layout = NewFrameLayout(this, "Cloud Point Visualisation");

  NameGroup = NewGroup(this, Layout, "Name and Color", "NameGroup");
  auto* NameLayout = new QHBoxLayout(NameGroup);
  NameEdit = new QLineEdit(NameGroup);
  NameEdit->setObjectName("NameEdit");
  NameLayout->addWidget(NameEdit);

  SamplingGroup = NewGroup(this, Layout, "Visualisation Sampling", "SamplingGroup");
  // The button takes a row of its own: beside the count it was cut off in a narrow side panel.
  auto* SamplingLayout = new QGridLayout(SamplingGroup);
  SamplingLayout->addWidget(new QLabel("Sample Count:"), 0, 0);
  SampleCountEdit = new QSpinBox(SamplingGroup);
  SampleCountEdit->setObjectName("SampleCountEdit");
  SampleCountEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
  // The range is fixed once here, before UpdateFrame puts in a value, since a value above the
  // maximum would be cut down.
  SampleCountEdit->setRange(0, static_cast<int>(TCloudPointVisualisation::GetMaxVisualisationCount()));
  SamplingLayout->addWidget(SampleCountEdit, 0, 1);
  SampleButton = NewButton(SamplingGroup, "SampleButton", "Sample Visualisation Points");
  SamplingLayout->addWidget(SampleButton, 1, 0, 1, 2);

  ClipGroup = NewGroup(this, Layout, "Clip Volume", "ClipGroup");
  auto* ClipLayout = new QGridLayout(ClipGroup);
  // Rows 0 to 5 are taken by the bounds; the buttons and the note follow on rows 6 and 7.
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
    // The entity resets the bound itself and may refuse, in which case the edit and the button
    // stay untouched. After a reset the new value is read back from the clip volume, guarded so
    // that setValue does not run SetBound with the rounded number.
    connect(ResetButtons[I], &QToolButton::clicked, this, [this, I, Live] {
      if (!Live() || !FEntity->ResetClipBound(I)) return;
      FUpdating = true;
      BoundEdits[I]->setValue(Bound(FEntity->ClipVolume().Size(), I));
      FUpdating = false;
      UpdateButton->setEnabled(FEntity->CanUpdateVisualisation());
    });
  }
  // Either button generates from the current count and clip volume, and the frame is then read
  // again to show the result.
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
    // The list entry carries a serial id rather than a pointer, so the dataset is looked up again
    // in the owner's list, and without an owner there is nowhere to look. If the id leads to
    // something other than a cloud dataset, the cast gives null and the reference is cleared.
    if (!Live() || FEntity->Owner() == nullptr) return;
    const uint64_t Id = DatasetList->itemData(Index).toULongLong();
    FEntity->SetDatasetReference(dynamic_cast<TGeoCloudPoints*>(FEntity->Owner()->FindBySerialId(Id)));
    // The linked dataset decides whether the reset buttons, sampling and updating are available,
    // so the whole frame is read again.
    UpdateFrame();
  });
  UpdateFrame();
}

// After ReleaseObject the pointer is null and the entity is no longer called.
TCloudVisualisationFrame::~TCloudVisualisationFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

// Cuts the frame off from its entity: from here on Live is false, the update methods return at
// once and the destructor notifies nobody. An entity that goes before its frame must lead to this
// call, or the next edit would reach a destroyed object.
void TCloudVisualisationFrame::ReleaseObject() { FEntity = nullptr; }

// Moves one bound of the visualisation's clip volume, which also enables clipping, and asks the
// entity whether an update is now possible. The caller must have checked that the entity exists.
void TCloudVisualisationFrame::SetBound(int AIndex, double AValue) {
  SetClipBound(FEntity->ClipVolume(), AIndex, AValue);
  UpdateButton->setEnabled(FEntity->CanUpdateVisualisation());
}

// Shading depends on colour in the sampled points, not in the dataset. The digitising state needs
// no test here, because UpdateFrame disables the whole colour group during it.
void TCloudVisualisationFrame::UpdateColourEnabling() {
  ShadeCheck->setEnabled(FEntity->Visualisation().HasColor());
  EnhanceCheck->setEnabled(ShadeCheck->isChecked());
  const bool Adjust = ShadeCheck->isChecked() && !EnhanceCheck->isChecked();
  BrightnessEdit->setEnabled(Adjust);
  ContrastEdit->setEnabled(Adjust);
}

// Refreshes the bounds after the clip box was changed outside the edits. Like its counterpart in
// the dataset's frame it clears FUpdating at the end, so it must not be called while UpdateFrame
// is filling the controls.
void TCloudVisualisationFrame::UpdateClipDimension() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  const TMaxMin& Box = FEntity->ClipVolume().Size();
  for (int I = 0; I < 6; ++I) BoundEdits[I]->setValue(Bound(Box, I));
  FUpdating = false;
  // An update is offered only if there is a linked dataset to sample from and the clip box is
  // among the recorded changes.
  UpdateButton->setEnabled(FEntity->Dataset() != nullptr && FEntity->Changes().Contains(mvClipping));
  UpdateColourEnabling();
}

// Fills the controls from the entity under the guard. The bounds are set here directly instead of
// through UpdateClipDimension, which would clear FUpdating halfway and let the shading values
// below write back.
void TCloudVisualisationFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  const bool Free = !FEntity->DigitisingBox();
  for (QGroupBox* G : {NameGroup, SamplingGroup, ClipGroup, ColourGroup, DatasetGroup}) G->setEnabled(Free);
  NameEdit->setText(QString::fromStdString(FEntity->GetName()));
  // The list is rebuilt each time from the cloud datasets in the owner's list, so added, renamed
  // or removed datasets show up. Without an owner it stays empty.
  DatasetList->clear();
  if (TGeometryList* List = FEntity->Owner())
    for (int I = 0; I < List->Count(); ++I)
      if (auto* Cloud = dynamic_cast<TGeoCloudPoints*>(List->GetObject(I))) {
        DatasetList->addItem(QString::fromStdString(Cloud->GetName()), QVariant::fromValue<qulonglong>(Cloud->SerialId()));
        if (Cloud == FEntity->DatasetReference()) DatasetList->setCurrentIndex(DatasetList->count() - 1);
      }
  // A combo box selects its first entry by itself when it is filled from empty. Without this line
  // an unlinked visualisation would seem to be linked to the first dataset.
  if (FEntity->DatasetReference() == nullptr) DatasetList->setCurrentIndex(-1);
  SampleCountEdit->setValue(static_cast<int>(FEntity->VisualisationCount()));
  SampleButton->setEnabled(FEntity->CanSampleVisualisation());
  const TMaxMin& Box = FEntity->ClipVolume().Size();
  for (int I = 0; I < 6; ++I) {
    BoundEdits[I]->setValue(Bound(Box, I));
    // Resetting is possible only with a dataset linked.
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

// ---------------------------------------------------------------------------------------------
// The cloud/surface comparison

namespace {

// The items into the list, each entry carrying its entity's serial id; the entry of ASelected
// current, or none.
void FillEntityList(QComboBox* AList, const TGeometryEnumerationItems& AItems, const TGeometry* ASelected) {
  // Clearing and filling a combo box changes its current index several times; the blocker keeps
  // those signals in until the function returns.
  const QSignalBlocker Blocker(AList);
  AList->clear();
  int Current = -1;
  for (const TGeometryEnumerationItem& Item : AItems) {
    if (Item.Object == nullptr) continue;
    // The count before the entry is added is the index it is about to get: with two entries
    // already listed, the selected entity gets index 2. Entries without an object are skipped
    // first, so the index counts only listed ones.
    if (Item.Object == ASelected) Current = AList->count();
    AList->addItem(QString::fromStdString(Item.Text), QVariant::fromValue<qulonglong>(Item.Object->SerialId()));
  }
  // Set last, because filling an empty combo box selects its first entry. If ASelected is null or
  // not among the items, -1 leaves the list without a current entry.
  AList->setCurrentIndex(Current);
}

// Turns a list entry back into its entity through the serial id. Looking it up at the moment of
// choice means that the list holds no pointer that could outlive its entity. No owner or an index
// of -1, which stands for no entry, gives null.
TGeometry* ListedEntity(QComboBox* AList, int AIndex, const TGeometryList* AOwner) {
  if (AOwner == nullptr || AIndex < 0) return nullptr;
  return AOwner->FindBySerialId(AList->itemData(AIndex).toULongLong());
}

// The named entities of the list the filter takes, hidden ones included.
TGeometryEnumerationItems NamedEntities(TGeometryList& AList, const TGeometryEnumerationFilter& AFilter,
                                        TGeometry* ASelected) {
  TGeometryEnumeration Enumeration(AList);
  Enumeration.Options.Include(eoInvisible);
  Enumeration.Filter = AFilter;
  Enumeration.Selected = ASelected;
  TGeometryEnumerationItems Items;
  Enumeration.Enumerate(Items);
  return Items;
}

// The limits apply to typed and to set values alike: a number outside AMin to AMax is not accepted
// as it stands. With tracking off, the analysis gets a setting once per finished entry and not at
// each key.
QDoubleSpinBox* NewDecimalEdit(QWidget* AParent, const char* AName, double AMin, double AMax, double AStep, int ADecimals) {
  auto* E = new QDoubleSpinBox(AParent);
  E->setObjectName(AName);
  E->setRange(AMin, AMax);
  E->setSingleStep(AStep);
  E->setDecimals(ADecimals);
  E->setKeyboardTracking(false);
  return E;
}

QCheckBox* NewCheck(QWidget* AParent, const char* AName, const char* ACaption) {
  auto* C = new QCheckBox(ACaption, AParent);
  C->setObjectName(AName);
  return C;
}

} // namespace

TCloudSurfaceAnalysisFrame::TCloudSurfaceAnalysisFrame(TGeoCloudSurfaceAnalysis* AEntity, QWidget* AParent)
    : QWidget(AParent), FEntity(AEntity) {
  // The frame lets the user choose the two compared entities, set up the sampling, start the
  // analysis and adjust how the result is shaded. The shading controls stay disabled until there
  // is an analysis, which UpdateFrame checks each time.
  setObjectName("CloudSurfaceAnalysisFrame");
  auto* Layout = NewFrameLayout(this, "Cloud/Surface Comparison");

  auto* NameGroup = NewGroup(this, Layout, "Name", "NameGroup");
  auto* NameLayout = new QHBoxLayout(NameGroup);
  NameEdit = new QLineEdit(NameGroup);
  NameEdit->setObjectName("NameEdit");
  NameLayout->addWidget(NameEdit);

  auto* ReferenceGroup = NewGroup(this, Layout, "Cloud Point Dataset / Surface", "ReferenceGroup");
  auto* ReferenceLayout = new QGridLayout(ReferenceGroup);
  ReferenceLayout->addWidget(new QLabel("Dataset:"), 0, 0);
  DatasetList = new QComboBox(ReferenceGroup);
  DatasetList->setObjectName("DatasetList");
  ReferenceLayout->addWidget(DatasetList, 0, 1);
  ReferenceLayout->addWidget(new QLabel("Surface:"), 1, 0);
  SurfaceList = new QComboBox(ReferenceGroup);
  SurfaceList->setObjectName("SurfaceList");
  ReferenceLayout->addWidget(SurfaceList, 1, 1);
  ReferenceLayout->setColumnStretch(1, 1);

  auto* AnalyseGroup = NewGroup(this, Layout, "Analyse", "AnalyseGroup");
  auto* AnalyseLayout = new QGridLayout(AnalyseGroup);
  AnalyseLayout->addWidget(new QLabel("Sample Window Length:"), 0, 0);
  // The lower limit of 0.001 keeps the sample window from having no extent; the same holds for the
  // width below.
  WindowLengthEdit = NewDecimalEdit(AnalyseGroup, "WindowLengthEdit", 0.001, 1000, 0.001, 3);
  AnalyseLayout->addWidget(WindowLengthEdit, 0, 1);
  AnalyseLayout->addWidget(new QLabel("Sample Window Width:"), 1, 0);
  WindowWidthEdit = NewDecimalEdit(AnalyseGroup, "WindowWidthEdit", 0.001, 50, 0.001, 3);
  AnalyseLayout->addWidget(WindowWidthEdit, 1, 1);
  ExcludeAcrossCLCheck = NewCheck(AnalyseGroup, "ExcludeAcrossCLCheck", "Exclude sampling across centre plane");
  AnalyseLayout->addWidget(ExcludeAcrossCLCheck, 2, 0, 1, 2);
  AngleNote = new QLabel("For points with angle between surface normal and centre plane greater than:");
  AngleNote->setWordWrap(true);
  AnalyseLayout->addWidget(AngleNote, 3, 0, 1, 2);
  AngleCaption = new QLabel("Angle (Degrees):");
  AnalyseLayout->addWidget(AngleCaption, 4, 0);
  AngleEdit = NewDecimalEdit(AnalyseGroup, "AngleEdit", 0, 90, 1, 1);
  AnalyseLayout->addWidget(AngleEdit, 4, 1);
  AnalyseButton = NewButton(AnalyseGroup, "AnalyseButton", "Analyse");
  AnalyseLayout->addWidget(AnalyseButton, 5, 0, 1, 2);

  auto* ShadingGroup = NewGroup(this, Layout, " Analysis Shading", "ShadingGroup");
  auto* ShadingLayout = new QGridLayout(ShadingGroup);
  MeasureCaption = new QLabel("Analysis:");
  ShadingLayout->addWidget(MeasureCaption, 0, 0);
  MeasureList = new QComboBox(ShadingGroup);
  MeasureList->setObjectName("MeasureList");
  ShadingLayout->addWidget(MeasureList, 0, 1);
  ToleranceCaption = new QLabel("Tolerance / Band Width:");
  ShadingLayout->addWidget(ToleranceCaption, 1, 0);
  ToleranceEdit = NewDecimalEdit(ShadingGroup, "ToleranceEdit", 0.001, 100, 0.001, 3);
  ShadingLayout->addWidget(ToleranceEdit, 1, 1);
  BandedCheck = NewCheck(ShadingGroup, "BandedCheck", "Banded");
  ShadingLayout->addWidget(BandedCheck, 2, 0, 1, 2);
  BandsCaption = new QLabel("Bands:");
  ShadingLayout->addWidget(BandsCaption, 3, 0);
  BandsEdit = new QSpinBox(ShadingGroup);
  BandsEdit->setObjectName("BandsEdit");
  BandsEdit->setRange(3, 100);
  BandsEdit->setKeyboardTracking(false);
  ShadingLayout->addWidget(BandsEdit, 3, 1);
  ColorModelCaption = new QLabel("Shading:");
  ShadingLayout->addWidget(ColorModelCaption, 4, 0);
  ColorModelList = new QComboBox(ShadingGroup);
  ColorModelList->setObjectName("ColorModelList");
  ShadingLayout->addWidget(ColorModelList, 4, 1);
  Colour1Caption = new QLabel("Colour 1:");
  ShadingLayout->addWidget(Colour1Caption, 5, 0);
  Colour1Panel = new TZtColorPanel(ShadingGroup);
  Colour1Panel->setObjectName("Colour1Panel");
  ShadingLayout->addWidget(Colour1Panel, 5, 1);
  Colour2Caption = new QLabel("Colour 2:");
  ShadingLayout->addWidget(Colour2Caption, 6, 0);
  Colour2Panel = new TZtColorPanel(ShadingGroup);
  Colour2Panel->setObjectName("Colour2Panel");
  ShadingLayout->addWidget(Colour2Panel, 6, 1);
  ShadingLayout->setColumnStretch(1, 1);

  auto* ViewGroup = NewGroup(this, Layout, " View ", "ViewGroup");
  auto* ViewLayout = new QVBoxLayout(ViewGroup);
  MeshCheck = NewCheck(ViewGroup, "MeshCheck", "Mesh");
  ShadingCheck = NewCheck(ViewGroup, "ShadingCheck", "Analysis Shading");
  MeanSurfaceCheck = NewCheck(ViewGroup, "MeanSurfaceCheck", "Mean Patch Surface");
  SamplesCheck = NewCheck(ViewGroup, "SamplesCheck", "Min/Max/Mean");
  for (QCheckBox* C : {MeshCheck, ShadingCheck, MeanSurfaceCheck, SamplesCheck}) ViewLayout->addWidget(C);

  // Collapsed at first: the check of its title opens it.
  StatisticsGroup = NewGroup(this, Layout, "Global Statistics", "StatisticsGroup");
  StatisticsGroup->setCheckable(true);
  StatisticsGroup->setChecked(false);
  auto* StatisticsLayout = new QVBoxLayout(StatisticsGroup);
  ReviewButton = NewButton(StatisticsGroup, "ReviewButton", "Analyse Surface");
  StatisticsLayout->addWidget(ReviewButton);
  StatisticsMemo = new QPlainTextEdit(StatisticsGroup);
  StatisticsMemo->setObjectName("StatisticsMemo");
  StatisticsMemo->setReadOnly(true);
  StatisticsMemo->setMinimumHeight(220);
  StatisticsLayout->addWidget(StatisticsMemo);
  // The group was unchecked before the toggled handler is connected, so that handler has not run
  // and the contents must be hidden by hand once.
  ReviewButton->setVisible(false);
  StatisticsMemo->setVisible(false);
  connect(StatisticsGroup, &QGroupBox::toggled, this, [this](bool AOpen) {
    ReviewButton->setVisible(AOpen);
    StatisticsMemo->setVisible(AOpen);
  });
  Layout->addStretch(1);

  auto Live = [this] { return !FUpdating && FEntity != nullptr; };
  connect(NameEdit, &QLineEdit::textEdited, this, [this, Live](const QString& Text) {
    if (Live()) FEntity->SetUIName(Text.toStdString());
  });
  // The list holds only cloud datasets, but the entity comes back as the general type, so it is
  // cast again. No match clears the reference. The update then shows how the change affects the
  // analyse and review buttons.
  connect(DatasetList, &QComboBox::activated, this, [this, Live](int Index) {
    if (!Live()) return;
    FEntity->SetCloudDatasetReference(dynamic_cast<TGeoCloudPoints*>(ListedEntity(DatasetList, Index, FEntity->Owner())));
    UpdateFrame();
  });
  connect(SurfaceList, &QComboBox::activated, this, [this, Live](int Index) {
    if (!Live()) return;
    TGeometry* Surface = ListedEntity(SurfaceList, Index, FEntity->Owner());
    // Null is let through and clears the reference; any other entity must be of a kind that can be
    // compared. If the choice is refused, the UpdateFrame below puts the list back to the surface
    // the analysis still has.
    if (Surface == nullptr || TGeoCloudSurfaceAnalysis::IsComparedSurface(Surface)) FEntity->SetSurfaceReference(Surface);
    UpdateFrame();
  });
  connect(WindowLengthEdit, &QDoubleSpinBox::valueChanged, this, [this, Live](double V) {
    if (Live()) FEntity->SetSampleWindowLength(V);
  });
  connect(WindowWidthEdit, &QDoubleSpinBox::valueChanged, this, [this, Live](double V) {
    if (Live()) FEntity->SetSampleWindowWidth(V);
  });
  connect(ExcludeAcrossCLCheck, &QCheckBox::toggled, this, [this, Live](bool V) {
    if (!Live()) return;
    FEntity->SetSampleAcrossCL(V);
    UpdateAngleEnabling();
  });
  connect(AngleEdit, &QDoubleSpinBox::valueChanged, this, [this, Live](double V) {
    // The edit works in degrees and the entity in radians: 45 becomes about 0.785. UpdateFrame
    // converts the other way.
    if (Live()) FEntity->SetSampleAcrossCLNormalAngle(V * std::numbers::pi / 180);
  });
  // The index is used directly as the measure, which holds because UpdateFrame lists all measure
  // names in their order, without leaving any out.
  connect(MeasureList, &QComboBox::activated, this, [this, Live](int Index) {
    if (Live() && Index >= 0) FEntity->SetMeasurement(static_cast<TSurfaceFitAnalysisMeasure>(Index));
  });
  connect(BandedCheck, &QCheckBox::toggled, this, [this, Live](bool V) {
    if (Live()) FEntity->SetDisplay(V ? asMultiBand : asSingleTolerance);
  });
  // Unlike the measure list, this one leaves out models that are not allowed, so an entry's
  // position is not its model. The model number is read from the entry's data instead.
  connect(ColorModelList, &QComboBox::activated, this, [this, Live](int Index) {
    if (Live() && Index >= 0)
      FEntity->SetColorModel(static_cast<TSurfaceFitAnalysisColor>(ColorModelList->itemData(Index).toInt()));
  });
  connect(ToleranceEdit, &QDoubleSpinBox::valueChanged, this, [this, Live](double V) {
    if (Live()) FEntity->SetTolerance(static_cast<float>(V));
  });
  connect(BandsEdit, &QSpinBox::valueChanged, this, [this, Live](int V) {
    if (Live()) FEntity->SetBandCount(V);
  });
  // The colour panels report through a callback instead of a signal, so no connection ends it when
  // the frame goes. The panels are children of the frame and go with it, which keeps the captured
  // pointer valid as long as the callback exists.
  Colour1Panel->OnChange = [this, Live](TZtColorPanel* P) {
    if (Live()) FEntity->SetColor1(P->Color());
  };
  Colour2Panel->OnChange = [this, Live](TZtColorPanel* P) {
    if (Live()) FEntity->SetColor2(P->Color());
  };
  // Pairs each view check with its setter, so that one loop connects all four. UpdateFrame reads
  // the matching values back one by one; a new check needs an entry here and a line there.
  const std::pair<QCheckBox*, void (TGeoCloudSurfaceAnalysis::*)(bool)> Views[] = {
      {MeshCheck, &TGeoCloudSurfaceAnalysis::SetDrawMesh},
      {ShadingCheck, &TGeoCloudSurfaceAnalysis::SetDrawAnalysisTexture},
      {MeanSurfaceCheck, &TGeoCloudSurfaceAnalysis::SetDrawMeanSurface},
      {SamplesCheck, &TGeoCloudSurfaceAnalysis::SetDrawSamples}};
  // Each handler takes its own copy of the member pointer, because the table is local and is gone
  // once the constructor returns.
  for (const auto& [Check, Setter] : Views)
    connect(Check, &QCheckBox::toggled, this, [this, Live, Setter = Setter](bool V) {
      if (Live()) (FEntity->*Setter)(V);
    });
  connect(AnalyseButton, &QToolButton::clicked, this, [this, Live] {
    if (!Live()) return;
    // The update afterwards is what fills the measure and shading lists, as they stay empty until
    // there is an analysis. It also refreshes the statistics and the analyse and review buttons.
    FEntity->Analyse();
    UpdateFrame();
  });
  connect(ReviewButton, &QToolButton::clicked, this, [this, Live] {
    if (!Live()) return;
    // The frame is read again afterwards, so that whatever the review changed in the entity is
    // shown here.
    FEntity->ReviewAnalysis();
    UpdateFrame();
  });
  UpdateFrame();
}

TCloudSurfaceAnalysisFrame::~TCloudSurfaceAnalysisFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

// The note, the caption and the edit for the angle matter only while the exclusion is checked. It
// is called from the check's handler and from UpdateFrame, as the handler does nothing during
// filling.
void TCloudSurfaceAnalysisFrame::UpdateAngleEnabling() {
  const bool On = ExcludeAcrossCLCheck->isChecked();
  for (QWidget* W : std::initializer_list<QWidget*>{AngleNote, AngleCaption, AngleEdit}) W->setEnabled(On);
}

// Returns at once when it is already running, so an entity that asks for an update while the frame
// is being filled cannot restart the filling.
void TCloudSurfaceAnalysisFrame::UpdateFrame() {
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  TGeoCloudSurfaceAnalysis& E = *FEntity;
  // The name is written only if it differs. setText moves the cursor to the end, so rewriting the
  // same text would disturb a user typing in the middle of the name.
  if (NameEdit->text().toStdString() != E.GetName()) NameEdit->setText(QString::fromStdString(E.GetName()));
  if (TGeometryList* Owner = E.Owner()) {
    FillEntityList(DatasetList,
                   NamedEntities(*Owner, [](TGeometry& G) { return dynamic_cast<TGeoCloudPoints*>(&G) != nullptr; },
                                 E.CloudDatasetReference()),
                   E.CloudDatasetReference());
    FillEntityList(SurfaceList,
                   NamedEntities(*Owner, [](TGeometry& G) { return TGeoCloudSurfaceAnalysis::IsComparedSurface(&G); },
                                 E.SurfaceReference()),
                   E.SurfaceReference());
  }
  WindowLengthEdit->setValue(E.SampleWindowLength());
  WindowWidthEdit->setValue(E.SampleWindowWidth());
  AngleEdit->setValue(E.SampleAcrossCLNormalAngle() * 180 / std::numbers::pi);
  ExcludeAcrossCLCheck->setChecked(E.SampleAcrossCL());
  // setChecked above does trigger the toggled handler, but Live is false during filling, so the
  // angle controls have to be brought in line here.
  UpdateAngleEnabling();

  ToleranceEdit->setValue(E.Tolerance());
  BandsEdit->setValue(E.BandCount());
  Colour1Panel->SetColor(E.Color1());
  Colour2Panel->SetColor(E.Color2());
  const bool Analysed = E.HasAnalysis();
  // Both lists depend on the state of the analysis and are rebuilt each time. Without an analysis
  // they stay empty and, further down, disabled.
  MeasureList->clear();
  ColorModelList->clear();
  if (Analysed) {
    for (const std::string& Name : SurfaceFitMeasureNames()) MeasureList->addItem(QString::fromStdString(Name));
    MeasureList->setCurrentIndex(E.Measurement());
    // A bit set of the colour models that go with the present measure and display, where bit M
    // stands for model M. A value of 5, binary 101, lists models 0 and 2; the entry at position 1
    // then carries 2 as its data.
    const uint32_t Allowed = AllowedColorModels(E.Measurement(), E.Display());
    for (int M = 0; M < static_cast<int>(SurfaceFitColorModelNames().size()); ++M) {
      if ((Allowed & (1u << M)) == 0) continue;
      ColorModelList->addItem(QString::fromStdString(SurfaceFitColorModelNames()[M]), M);
      if (M == E.ColorModel()) ColorModelList->setCurrentIndex(ColorModelList->count() - 1);
    }
  }
  BandedCheck->setChecked(E.Display() == asMultiBand);
  // The tolerance and the banded check apply only to measures that are not taken within the cloud,
  // and only once there is an analysis.
  const bool Distances = Analysed && !IsWithinCloudMeasure(E.Measurement());
  for (QWidget* W : std::initializer_list<QWidget*>{MeasureCaption, MeasureList, ColorModelCaption, ColorModelList,
                                                    Colour1Caption, Colour1Panel, Colour2Caption, Colour2Panel})
    W->setEnabled(Analysed);
  for (QWidget* W : std::initializer_list<QWidget*>{ToleranceCaption, ToleranceEdit, BandedCheck}) W->setEnabled(Distances);
  // The band count needs one condition more: the banded display must be on. The check box already
  // has the entity's value at this point, so it must be set before this line.
  const bool Bands = Distances && BandedCheck->isChecked();
  BandsCaption->setEnabled(Bands);
  BandsEdit->setEnabled(Bands);

  for (QCheckBox* C : {ShadingCheck, MeanSurfaceCheck, SamplesCheck}) C->setEnabled(Analysed);
  MeshCheck->setChecked(E.DrawMesh());
  ShadingCheck->setChecked(E.DrawAnalysisTexture());
  MeanSurfaceCheck->setChecked(E.DrawMeanSurface());
  SamplesCheck->setChecked(E.DrawSamples());

  // The two buttons exclude each other: a changed definition calls for an analysis, and a review
  // is offered only when the result exists and still matches the definition.
  AnalyseButton->setEnabled(E.IsAnalysisChanged());
  ReviewButton->setEnabled(!E.IsAnalysisChanged() && Analysed);
  QStringList Lines;
  for (const std::string& Line : E.Statistics()) Lines << QString::fromStdString(Line);
  StatisticsMemo->setPlainText(Lines.join('\n'));
  FUpdating = false;
}

TCreateCloudSurfaceAnalysisFrame::TCreateCloudSurfaceAnalysisFrame(TGeoCloudSurfaceAnalysisCreator* ACreator,
                                                                   QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  // Collects a dataset and a surface for the creator. The surface can come from the list or be
  // picked in the view; creation is enabled as soon as the creator finds its choice complete.
  setObjectName("CreateCloudSurfaceAnalysisFrame");
  auto* Layout = NewFrameLayout(this, "Create Cloud/Surface Analysis");
  DefinitionGroup = NewGroup(this, Layout, "Analysis Definition", "DefinitionGroup");
  auto* Grid = new QGridLayout(DefinitionGroup);
  Grid->addWidget(new QLabel("Dataset:"), 0, 0);
  DatasetList = new QComboBox(DefinitionGroup);
  DatasetList->setObjectName("DatasetList");
  Grid->addWidget(DatasetList, 0, 1, 1, 2);
  Grid->addWidget(new QLabel("Surface:"), 1, 0);
  SurfaceList = new QComboBox(DefinitionGroup);
  SurfaceList->setObjectName("SurfaceList");
  Grid->addWidget(SurfaceList, 1, 1);
  PickButton = NewButton(DefinitionGroup, "PickButton", "...");
  PickButton->setToolTip("Pick the surface in the view");
  Grid->addWidget(PickButton, 1, 2);
  CreateButton = NewButton(DefinitionGroup, "CreateButton", "Create and Analyse");
  CancelButton = NewButton(DefinitionGroup, "CancelButton", "Cancel");
  Grid->addWidget(CreateButton, 2, 0, 1, 2);
  Grid->addWidget(CancelButton, 2, 2);
  Grid->setColumnStretch(1, 1);
  Layout->addStretch(1);

  // False without a creator and while the lists are being filled. The handlers below hold a copy,
  // but it reads both members through the frame at each call.
  auto Live = [this] { return !FUpdating && FCreator != nullptr; };
  connect(DatasetList, &QComboBox::activated, this, [this, Live](int Index) {
    if (!Live()) return;
    // The creator keeps the choice, and the frame only asks it whether creation is now possible,
    // so the rule for a valid pair stays in one place.
    FCreator->SetCloudDataset(ListedEntity(DatasetList, Index, FCreator->Owner()));
    CreateButton->setEnabled(FCreator->CanCreate());
  });
  connect(SurfaceList, &QComboBox::activated, this, [this, Live](int Index) {
    if (!Live()) return;
    FCreator->SetSurface(ListedEntity(SurfaceList, Index, FCreator->Owner()));
    CreateButton->setEnabled(FCreator->CanCreate());
  });
  connect(PickButton, &QToolButton::clicked, this, [this, Live] {
    if (Live()) FCreator->StartSurfaceSelection();
  });
  connect(CreateButton, &QToolButton::clicked, this, [this, Live] {
    if (Live()) FCreator->CreateAnalysis();
  });
  connect(CancelButton, &QToolButton::clicked, this, [this, Live] {
    if (Live()) FCreator->Cancel();
  });
  UpdateFrame();
}

// Tells the creator that its frame is gone, unless there is no creator any more.
TCreateCloudSurfaceAnalysisFrame::~TCreateCloudSurfaceAnalysisFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

// Fills both lists from the creator, which decides what may be compared. Calls made during filling
// return at once.
void TCreateCloudSurfaceAnalysisFrame::UpdateFrame() {
  if (FCreator == nullptr || FUpdating) return;
  FUpdating = true;
  // While the surface is being picked in the view the whole group is locked, and the lists are not
  // rebuilt. The update after the picking unlocks the group and shows the picked surface as the
  // current entry.
  DefinitionGroup->setEnabled(!FCreator->SelectActive());
  if (!FCreator->SelectActive()) {
    FillEntityList(DatasetList, FCreator->EnumerateDatasets(), FCreator->CloudDataset());
    FillEntityList(SurfaceList, FCreator->EnumerateSurfaces(), FCreator->Surface());
    CreateButton->setEnabled(FCreator->CanCreate());
  }
  FUpdating = false;
}

// Connects this user interface to code that knows it only by frame names and hooks. It has to run
// at start-up, before the first frame is requested or a cloud entity wants to open a window.
void RegisterCloudPointFrames() {
  // Each factory receives its owner as a void pointer, so the caller must have passed a QWidget
  // pointer and not that of another base, as static_cast cannot check it. The object is checked:
  // one of the wrong type becomes null, and the frame is then built without an entity.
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
  RegisterEditFrameFactory("TCloudSurfaceAnalysisFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TCloudSurfaceAnalysisFrame(dynamic_cast<TGeoCloudSurfaceAnalysis*>(&AObject),
                                                                   static_cast<QWidget*>(AOwner));
                           });
  RegisterEditFrameFactory("TCreateCloudSurfaceAnalysisFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TCreateCloudSurfaceAnalysisFrame(
                                 dynamic_cast<TGeoCloudSurfaceAnalysisCreator*>(&AObject), static_cast<QWidget*>(AOwner));
                           });
  // The section frames are registered from here too, so a single call at start-up covers them.
  RegisterCloudSectionFrames();
  // The hooks are taken by reference: the functions assigned below are stored in the shared object
  // and replace what was there.
  TCloudPointHooks& Hooks = CloudPointHooks();
  // The popup is handed over to the caller and is destroyed when the caller lets go of it, even if
  // the work in between ends in an exception.
  Hooks.Progress = [](const std::string& ACaption) -> std::unique_ptr<IProgress> {
    auto Progress = std::make_unique<TZtPopupProgress>();
    Progress->SetCaption(ACaption);
    return Progress;
  };
  Hooks.SpatialMap = [](TCloudPointManager& ADataset) { return ShowSpatialMapForm(ADataset); };
  // The file name goes through by reference, here and in the import wizards below, so the window
  // can give a name back to the caller besides its return value.
  Hooks.SurfaceSampling = [](TObject& APolySurface, std::string& AFileName) {
    return ShowSurfaceSamplingForm(APolySurface, AFileName);
  };
  Hooks.TextImportWizard = [](std::string& AFileName) { return ShowTextImportWizard(AFileName); };
  // The window works on the caller's dataset and analysis directly. Both must stay alive until the
  // modal window closes, which is when this call returns.
  Hooks.AnalysisWindow = [](TCloudPointManager& ADataset, TSurfaceFitAnalysis& AAnalysis) {
    ShowCloudPointAnalysis(ADataset, AAnalysis);
  };
  Hooks.E57ImportWizard = [](std::string& AFileName) { return ShowE57ImportWizard(AFileName); };
}

} // namespace hulvane
