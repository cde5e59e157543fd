/*
 * Provides two floating tool windows for the surface analysis display: one edits the isophote
 * light, shading model, bands and colours, the other the curvature tuft lengths. User edits go
 * straight into the shared HulvaneSettings() object, after which the apply callback runs.
 * UpdateInfo carries values the other way, from settings to controls, with FUpdating set so that
 * loading is not taken for an edit. Each window copies its callback from AnalysisApply() when it
 * is made, so SetAnalysisFormsApply has to come before the first Get call.
 */
#include "app/ui/IsophotesForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/HulvaneSettings.h"
#include "app/ToolWindowRules.h"
#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtDockPanel.h"
#include "controls/ui/ZtVectorPanel.h"
#include "kernel/CurveAnalysis.h"

namespace hulvane {

namespace {

// The pointer empties itself when the window is destroyed on closing, which tells GetIsophotesForm
// to build a new one.
QPointer<TIsophotesForm>& IsophotesPointer() {
  static QPointer<TIsophotesForm> Form;
  return Form;
}

QPointer<TPorcupineForm>& PorcupinePointer() {
  static QPointer<TPorcupineForm> Form;
  return Form;
}

TApplySettings& AnalysisApply() {
  static TApplySettings Apply;
  return Apply;
}

// A button's position in its row is the index into these tables, both when a click is stored and
// when UpdateInfo checks the matching button. Reordering a table changes what its buttons mean;
// the snap and model captions are separate lists that must keep the same order.
const int BandCounts[5] = {16, 32, 64, 128, 256};
const int SnapAngles[3] = {1, 5, 10};
const TSurfaceAnalysisIsophoteColorModel ShadingModels[3] = {acmTwoColor, acmFourColor, acmRainbow};

// Translates the settings' model into the preview panel's own enumeration. Four colours is also
// the fallback for a value outside the two named cases.
TZtVectorColorModel PanelModelOf(TSurfaceAnalysisIsophoteColorModel AModel) {
  switch (AModel) {
  case acmTwoColor:
    return TZtVectorColorModel::vcmTwoColor;
  case acmRainbow:
    return TZtVectorColorModel::vcmRainbow;
  default:
    return TZtVectorColorModel::vcmFourColor;
  }
}

// The four tuft scales in column order.
double* TuftScale(THulvaneSettings& ASettings, int AIndex) {
  // The result points into the settings, so UpdateInfo reads and TrackChanged writes through it in
  // place. AIndex must be 0 to 3, in the same order as the slider titles; it is not checked here.
  TCurvatureDrawOptions& O = ASettings.CurvatureOptions;
  double* Scales[4] = {&O.GeneralTuftScale, &O.SectionTuftScale, &O.WaterlineTuftScale, &O.ButtockTuftScale};
  return Scales[AIndex];
}

void MakeToolWindow(QDockWidget& AForm, const char* AName, const char* ACaption) {
  AForm.setObjectName(AName);
  AForm.setWindowTitle(ACaption);
  AForm.setAttribute(Qt::WA_DeleteOnClose);
  AForm.setFloating(true);
}

} // namespace

TIsophotesForm::TIsophotesForm(TApplySettings AApply, QWidget* AParent)
    : QDockWidget(AParent), FApply(std::move(AApply)) {
  MakeToolWindow(*this, "IsophotesForm", "Isophotes");
  auto* Dock = new TZtDockPanel(this);
  auto* Layout = new QVBoxLayout(Dock);
  Layout->setContentsMargins(4, 4, 4, 4);

  auto* Light = new QGroupBox("Light Direction (looking from above)", Dock);
  auto* LightLayout = new QHBoxLayout(Light);
  FVectorPanel = new TZtVectorPanel(Light);
  FVectorPanel->setObjectName("ZtVectorPanel1");
  FVectorPanel->setMinimumSize(150, 150);
  // These starting values stay in force when there are no settings, since UpdateInfo then returns
  // early. The snap angle of 1 agrees with the first snap button, which starts checked.
  FVectorPanel->SetEnableAngleSnapping(true);
  FVectorPanel->SetSnapAngle(1);
  FVectorPanel->SetColorModel(TZtVectorColorModel::vcmFourColor);
  FVectorPanel->SetBand1Color(clZtWhite);
  FVectorPanel->SetBand2Color(clZtBlack);
  LightLayout->addWidget(FVectorPanel, 1);
  auto* SnapColumn = new QVBoxLayout;
  const char* SnapCaptions[3] = {"1\u00B0", "5\u00B0", "10\u00B0"};
  for (int I = 0; I < 3; ++I) {
    auto* B = new QToolButton(Light);
    B->setObjectName(QString("SpeedButton%1").arg(I + 3));
    B->setText(QString::fromUtf8(SnapCaptions[I]));
    B->setCheckable(true);
    B->setChecked(I == 0);
    B->setFixedWidth(48);
    FSnaps[static_cast<size_t>(I)] = B;
    SnapColumn->addWidget(B);
    // Down is the state after the click, so pressing the 5 degree button gives true and sets a
    // snap of 5. Letting the others up with setChecked emits no clicked signal, so this handler
    // does not run again for them.
    connect(B, &QToolButton::clicked, this, [this, I](bool Down) {
      // One group, all may be up: pressing one lets the others up.
      for (int J = 0; J < 3; ++J)
        if (J != I) FSnaps[static_cast<size_t>(J)]->setChecked(false);
      if (Down) FVectorPanel->SetSnapAngle(SnapAngles[I]);
    });
  }
  FReset = new QToolButton(Light);
  FReset->setObjectName("SpeedButton6");
  FReset->setText("Reset");
  FReset->setFixedWidth(48);
  SnapColumn->addWidget(FReset);
  SnapColumn->addStretch();
  LightLayout->addLayout(SnapColumn);
  Layout->addWidget(Light, 1);

  auto* Model = new QGroupBox("Shading Model", Dock);
  auto* ModelLayout = new QHBoxLayout(Model);
  const char* ModelCaptions[3] = {"Two Colour", "Four Colour", "Rainbow"};
  for (int I = 0; I < 3; ++I) {
    auto* R = new QRadioButton(ModelCaptions[I], Model);
    R->setObjectName(QString("RadioButton%1").arg(22 + I));
    FModels[static_cast<size_t>(I)] = R;
    ModelLayout->addWidget(R);
    // clicked reports user action and not setChecked, so loading the settings does not come
    // through here. The setting and the preview panel are both updated before Changed runs the
    // callback.
    connect(R, &QRadioButton::clicked, this, [this, I] {
      if (FUpdating || HulvaneSettings() == nullptr) return;
      HulvaneSettings()->SurfaceAnalysisOptions.IsophoteColorModel = ShadingModels[I];
      FVectorPanel->SetColorModel(PanelModelOf(ShadingModels[I]));
      Changed(true);
    });
  }
  Layout->addWidget(Model);

  auto* Bands = new QGroupBox("Shading Bands", Dock);
  auto* BandLayout = new QHBoxLayout(Bands);
  for (int I = 0; I < 5; ++I) {
    auto* R = new QRadioButton(QString::number(BandCounts[I]), Bands);
    R->setObjectName(QString("RadioButton%1").arg(31 + I));
    FBands[static_cast<size_t>(I)] = R;
    BandLayout->addWidget(R);
    connect(R, &QRadioButton::clicked, this, [this, I] {
      if (FUpdating || HulvaneSettings() == nullptr) return;
      // The largest count offered is 256, so the cast to 16 bits loses nothing.
      HulvaneSettings()->SurfaceAnalysisOptions.IsophoteBands = static_cast<uint16_t>(BandCounts[I]);
      FVectorPanel->SetPanelBands(static_cast<uint16_t>(BandCounts[I]));
      Changed(true);
    });
  }
  Layout->addWidget(Bands);

  auto* Colours = new QGroupBox("Isophote Two Band Colours", Dock);
  auto* ColourLayout = new QHBoxLayout(Colours);
  FBand1 = new TZtColorPanel(Colours);
  FBand1->setObjectName("ZtColorPanel1");
  FBand2 = new TZtColorPanel(Colours);
  FBand2->setObjectName("ZtColorPanel2");
  ColourLayout->addWidget(new QLabel("Band 1", Colours));
  ColourLayout->addWidget(FBand1);
  ColourLayout->addSpacing(12);
  ColourLayout->addWidget(new QLabel("Band 2", Colours));
  ColourLayout->addWidget(FBand2);
  ColourLayout->addStretch();
  Layout->addWidget(Colours);
  // The FUpdating test keeps a colour set by UpdateInfo from being written back and saved as if
  // the user had picked it.
  FBand1->OnChange = [this](TZtColorPanel*) {
    if (FUpdating || HulvaneSettings() == nullptr) return;
    HulvaneSettings()->SurfaceAnalysisOptions.IsophoteBand1Color = FBand1->Color();
    FVectorPanel->SetBand1Color(FBand1->Color());
    Changed(true);
  };
  FBand2->OnChange = [this](TZtColorPanel*) {
    if (FUpdating || HulvaneSettings() == nullptr) return;
    HulvaneSettings()->SurfaceAnalysisOptions.IsophoteBand2Color = FBand2->Color();
    FVectorPanel->SetBand2Color(FBand2->Color());
    Changed(true);
  };
  // The two events differ in the save: OnChange applies the new light without writing the settings
  // file, OnChanged applies it and saves.
  FVectorPanel->OnChange = [this] { LightChanged(false); };
  FVectorPanel->OnChanged = [this] { LightChanged(true); };
  connect(FReset, &QToolButton::clicked, this, [this] {
    if (HulvaneSettings() == nullptr) return;
    // The vector is read back from the panel, so the settings hold the same light direction the
    // panel shows.
    FVectorPanel->SetLightVector(TMVector{0, 0, 1});
    HulvaneSettings()->SurfaceAnalysisOptions.IsophoteLightVector = FVectorPanel->LightVector();
    Changed(true);
  });
  resize(268, 386);
  // Comes last because UpdateInfo touches the controls created above, and they must exist by then.
  UpdateInfo();
}

// Loads the window from the settings and leaves it unchanged when there are none. Call it after
// the settings were changed elsewhere; it neither applies nor saves.
void TIsophotesForm::UpdateInfo() {
  const THulvaneSettings* Settings = HulvaneSettings();
  if (Settings == nullptr) return;
  FUpdating = true;
  const TSurfaceAnalysisOptions& O = Settings->SurfaceAnalysisOptions;
  FVectorPanel->SetLightVector(O.IsophoteLightVector);
  FVectorPanel->SetColorModel(PanelModelOf(O.IsophoteColorModel));
  // The preview accepts more counts than there are buttons: 8 bands are shown in the panel
  // although no button stands for them. A count outside this list, such as 100, leaves the panel's
  // bands as they were.
  for (int Count : {8, 16, 32, 64, 128, 256, 512})
    if (O.IsophoteBands == Count) FVectorPanel->SetPanelBands(O.IsophoteBands);
  for (int I = 0; I < 3; ++I) {
    const QSignalBlocker Block(FModels[static_cast<size_t>(I)]);
    FModels[static_cast<size_t>(I)]->setChecked(ShadingModels[I] == O.IsophoteColorModel);
  }
  // A band count without a button checks none.
  for (QRadioButton* R : FBands) R->setAutoExclusive(false);
  // Qt refuses to uncheck the checked button of an exclusive group. Without the switch-off above,
  // going from 64 bands to 8 would leave the 64 button checked.
  for (int I = 0; I < 5; ++I) {
    const QSignalBlocker Block(FBands[static_cast<size_t>(I)]);
    FBands[static_cast<size_t>(I)]->setChecked(BandCounts[I] == O.IsophoteBands);
  }
  // Exclusivity has to return before the user clicks again, or several band counts could be
  // checked together.
  for (QRadioButton* R : FBands) R->setAutoExclusive(true);
  FVectorPanel->SetBand1Color(O.IsophoteBand1Color);
  FVectorPanel->SetBand2Color(O.IsophoteBand2Color);
  FBand1->SetColor(O.IsophoteBand1Color);
  FBand2->SetColor(O.IsophoteBand2Color);
  FUpdating = false;
}

// Stores the panel's light direction and passes AFinished on as the save flag, so an unfinished
// change reaches the views but not the file.
void TIsophotesForm::LightChanged(bool AFinished) {
  if (FUpdating || HulvaneSettings() == nullptr) return;
  HulvaneSettings()->SurfaceAnalysisOptions.IsophoteLightVector = FVectorPanel->LightVector();
  Changed(AFinished);
}

// The callback runs before the save, and an empty callback is skipped, so the window also works
// without one.
void TIsophotesForm::Changed(bool ASave) {
  if (FApply) FApply();
  if (ASave && HulvaneSettings() != nullptr) HulvaneSettings()->Save();
}

TPorcupineForm::TPorcupineForm(TApplySettings AApply, QWidget* AParent)
    : QDockWidget(AParent), FApply(std::move(AApply)) {
  MakeToolWindow(*this, "PorcupineForm", "Curvature Scaling");
  auto* Dock = new TZtDockPanel(this);
  auto* Layout = new QVBoxLayout(Dock);
  Layout->setContentsMargins(4, 4, 4, 4);
  auto* Grid = new QGridLayout;
  const char* Titles[4] = {"General Tuft Length", "Section Tuft Length", "Waterline Tuft Length",
                           "Buttock Tuft Length"};
  for (int I = 0; I < 4; ++I) {
    auto* Title = new QLabel(Titles[I], Dock);
    Title->setWordWrap(true);
    Title->setAlignment(Qt::AlignCenter);
    auto* Value = new QLabel(Dock);
    Value->setObjectName(QString("ValueLabel%1").arg(I + 1));
    Value->setAlignment(Qt::AlignCenter);
    auto* Track = new QSlider(Qt::Vertical, Dock);
    Track->setObjectName(QString("TrackBar%1").arg(I + 1));
    // Positions are whole numbers from 0 to 100; the two Descending functions convert between them
    // and the tuft scales.
    Track->setRange(0, 100);
    Track->setTickInterval(10);
    Track->setTickPosition(QSlider::TicksBothSides);
    // Position 0 at the top, as the largest scale.
    Track->setInvertedAppearance(true);
    // Keys and wheel are reversed along with the drawing, so that "up" still moves the handle up,
    // towards position 0.
    Track->setInvertedControls(true);
    FTracks[static_cast<size_t>(I)] = Track;
    FValues[static_cast<size_t>(I)] = Value;
    Grid->addWidget(Title, 0, I);
    Grid->addWidget(Value, 1, I);
    Grid->addWidget(Track, 2, I, Qt::AlignHCenter);
    // valueChanged also fires when code moves the slider, which is why UpdateInfo blocks the
    // signal while loading.
    connect(Track, &QSlider::valueChanged, this, [this, I](int) { TrackChanged(I); });
  }
  Grid->setRowStretch(2, 1);
  Layout->addLayout(Grid, 1);
  FConnect = new QCheckBox("Connect tuft ends with line", Dock);
  FConnect->setObjectName("CheckBox13");
  Layout->addWidget(FConnect);
  // Unlike clicked, toggled also fires on setChecked, so the FUpdating test matters here. This
  // switch is saved at once, whereas moving a slider saves nothing.
  connect(FConnect, &QCheckBox::toggled, this, [this](bool Checked) {
    if (FUpdating || HulvaneSettings() == nullptr) return;
    HulvaneSettings()->CurvatureOptions.ConnectingLine = Checked;
    if (FApply) FApply();
    HulvaneSettings()->Save();
  });
  resize(253, 296);
  UpdateInfo();
}

// Loads sliders, labels and the check box from the settings, and does nothing when there are none.
void TPorcupineForm::UpdateInfo() {
  THulvaneSettings* Settings = HulvaneSettings();
  if (Settings == nullptr) return;
  FUpdating = true;
  for (int I = 0; I < 4; ++I) {
    const double Scale = *TuftScale(*Settings, I);
    // Without the block and FUpdating, setValue would lead to TrackChanged, which would replace
    // the stored scale with the one recomputed from the whole-number position.
    const QSignalBlocker Block(FTracks[static_cast<size_t>(I)]);
    FTracks[static_cast<size_t>(I)]->setValue(FactorToSliderDescending(Scale));
    // The text comes from the stored scale, so it is not affected by rounding to a slider
    // position.
    FValues[static_cast<size_t>(I)]->setText(QString::fromStdString(TuftScaleText(Scale)));
  }
  const QSignalBlocker Block(FConnect);
  FConnect->setChecked(Settings->CurvatureOptions.ConnectingLine);
  FUpdating = false;
}

void TPorcupineForm::TrackChanged(int AIndex) {
  THulvaneSettings* Settings = HulvaneSettings();
  if (FUpdating || Settings == nullptr) return;
  // The position is turned into a scale once, and that same value goes to the settings and the
  // label, so the two agree before the callback runs.
  const double Scale = SliderToFactorDescending(FTracks[static_cast<size_t>(AIndex)]->value());
  *TuftScale(*Settings, AIndex) = Scale;
  FValues[static_cast<size_t>(AIndex)]->setText(QString::fromStdString(TuftScaleText(Scale)));
  // The tuft scales live for one run: nothing is saved.
  if (FApply) FApply();
}

// Builds the window on the first call, or on the first one after it was closed, and otherwise
// returns the existing one. It is made without a parent.
TIsophotesForm* GetIsophotesForm() {
  QPointer<TIsophotesForm>& Form = IsophotesPointer();
  if (Form.isNull()) Form = new TIsophotesForm(AnalysisApply());
  return Form.data();
}

TPorcupineForm* GetPorcupineForm() {
  QPointer<TPorcupineForm>& Form = PorcupinePointer();
  if (Form.isNull()) Form = new TPorcupineForm(AnalysisApply());
  return Form.data();
}

// Both return null while their window does not exist, which lets the update functions below skip
// it instead of creating it.
TIsophotesForm* IsophotesFormInstance() { return IsophotesPointer().data(); }
TPorcupineForm* PorcupineFormInstance() { return PorcupinePointer().data(); }

// Reaches windows made after this call; one that is already open keeps the callback it was built
// with.
void SetAnalysisFormsApply(TApplySettings AApply) { AnalysisApply() = std::move(AApply); }

// Lets code that changed the settings refresh an open window; with none open it does nothing, as a
// new window loads the settings in its constructor.
void UpdateIsophotesForm() {
  if (TIsophotesForm* Form = IsophotesFormInstance()) Form->UpdateInfo();
}

void UpdatePorcupineForm() {
  if (TPorcupineForm* Form = PorcupineFormInstance()) Form->UpdateInfo();
}

} // namespace hulvane
