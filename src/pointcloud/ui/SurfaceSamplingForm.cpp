/*
 * Collects a file name, a point count and a noise setting in a fixed-size dialog, then samples the
 * surface after the dialog has closed. Browse supplies the file name and thereby unlocks Ok, which
 * merely accepts. ShowSurfaceSamplingForm ties the steps together: it checks the object, hands it
 * over with LoadObject, runs the dialog and calls Generate, which reads the settings straight from
 * the controls. The form must therefore outlive exec, and the surface must outlive the form's use
 * of it.
 */
#include "pointcloud/ui/SurfaceSamplingForm.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "controls/ui/ZtProgressPopup.h"
#include "foundation/PlatformServices.h"
#include "kernel/SurfaceList.h"
#include "pointcloud/import/SurfaceSampling.h"

namespace hulvane {

TPointCloudfromSurfaceForm::TPointCloudfromSurfaceForm(QWidget* AParent) : QDialog(AParent) {
  setWindowTitle("Generate Cloud Point Database from Surface");
  setFixedSize(336, 251);
  auto* Left = new QVBoxLayout;

  auto* FileGroup = new QGroupBox(" Database Filename ");
  auto* FileLayout = new QGridLayout(FileGroup);
  FileLayout->addWidget(new QLabel("Filename:"), 0, 0);
  FFileNameLabel = new QLabel("- no file name specified -");
  FFileNameLabel->setObjectName("FileNameLabel");
  // Lets the label become narrower than its text, so a long path cannot claim more width than the
  // fixed window has.
  FFileNameLabel->setMinimumWidth(1);
  FileLayout->addWidget(FFileNameLabel, 0, 1);
  FBrowse = new QPushButton("Browse...");
  FBrowse->setObjectName("BrowseButton");
  FileLayout->addWidget(FBrowse, 1, 1, Qt::AlignRight);
  Left->addWidget(FileGroup);

  auto* Parameters = new QGroupBox(" Cloud Points Generation Parameters ");
  auto* Grid = new QGridLayout(Parameters);
  Grid->addWidget(new QLabel("Point Count:"), 0, 0);
  FPointCount = new QSpinBox;
  FPointCount->setObjectName("PointCountEdit");
  // The lower bound of 0 keeps the value non-negative, which the cast to an unsigned count in
  // Generate relies on.
  FPointCount->setRange(0, 100000000);
  FPointCount->setValue(1000000);
  Grid->addWidget(FPointCount, 0, 1);
  FNoise = new QCheckBox("Noise");
  FNoise->setObjectName("NoiseCheck");
  FNoise->setChecked(true);
  Grid->addWidget(FNoise, 1, 0, 1, 2);
  FNormal = new QRadioButton("Normal Distribution");
  FNormal->setObjectName("NormalButton");
  // The two radio buttons share the group box as parent and so exclude each other; checking one
  // here means that exactly one is checked from the start.
  FNormal->setChecked(true);
  // The kinds of noise under the box that switches them on, as wide as the group.
  FNormal->setContentsMargins(20, 0, 0, 0);
  Grid->addWidget(FNormal, 2, 0, 1, 2);
  FUniform = new QRadioButton("Uniform Distribution");
  FUniform->setObjectName("UniformButton");
  FUniform->setContentsMargins(20, 0, 0, 0);
  Grid->addWidget(FUniform, 3, 0, 1, 2);
  FNoiseLabel = new QLabel("Noise:");
  Grid->addWidget(FNoiseLabel, 4, 0);
  FNoiseEdit = new QDoubleSpinBox;
  FNoiseEdit->setObjectName("NoiseEdit");
  FNoiseEdit->setRange(0, 1000);
  FNoiseEdit->setSingleStep(0.001);
  // The default of two decimals could not show a step of 0.001. The amplitude starts at the spin
  // box's default of 0, so noise is ticked at first but has zero amplitude until the user enters
  // one.
  FNoiseEdit->setDecimals(3);
  Grid->addWidget(FNoiseEdit, 4, 1);
  Grid->setVerticalSpacing(2);
  Left->addWidget(Parameters);

  auto* Right = new QVBoxLayout;
  FOk = new QPushButton("Ok");
  FOk->setObjectName("OkButton");
  FOk->setDefault(true);
  // Stays disabled until Browse has stored a name, so an accepted dialog has a file to write to.
  FOk->setEnabled(false);
  auto* Cancel = new QPushButton("Cancel");
  Cancel->setObjectName("CancelButton");
  Right->addWidget(FOk);
  Right->addWidget(Cancel);
  Right->addStretch();
  auto* Main = new QHBoxLayout(this);
  Main->addLayout(Left, 1);
  Main->addLayout(Right);

  connect(FBrowse, &QPushButton::clicked, this, [this] { Browse(); });
  connect(FNoise, &QCheckBox::toggled, this, [this] { UpdateActions(); });
  connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  // No toggled signal has come yet, so the noise controls are matched to the box once by hand.
  UpdateActions();
}

void TPointCloudfromSurfaceForm::UpdateActions() {
  const bool Noise = FNoise->isChecked();
  FNormal->setEnabled(Noise);
  FUniform->setEnabled(Noise);
  FNoiseLabel->setEnabled(Noise);
  FNoiseEdit->setEnabled(Noise);
}

void TPointCloudfromSurfaceForm::Browse() {
  TFileDialogOptions Options;
  Options.Title = "Select Surface Point Cloud Database Filename";
  Options.DefaultExtension = "pcdb";
  Options.Filters = {{"Point Cloud Database", "*.pcdb"}};
  Options.ConfirmOverwrite = true;
  std::string Name = FFileName;
  // A cancelled dialog keeps the name chosen earlier, and with it the state of Ok.
  if (!PlatformServices().SaveFileDialog(Options, Name) || Name.empty()) return;
  FFileName = Name;
  // A long path is shown shortened in its middle; the full name is the one used.
  const QString Full = QString::fromStdString(Name);
  FFileNameLabel->setToolTip(Full);
  // Shortened to the label's width at this moment. The window cannot be resized, so the text is
  // not fitted again later; the tooltip gives the whole path.
  FFileNameLabel->setText(FFileNameLabel->fontMetrics().elidedText(Full, Qt::ElideMiddle, FFileNameLabel->width()));
  FOk->setEnabled(true);
}

// Chooses one of six sampling routines from the object's run-time type and the noise setting. If
// LoadObject was not called, both casts of the null pointer fail and the result is false.
bool TPointCloudfromSurfaceForm::Generate() {
  const uint64_t Count = static_cast<uint64_t>(FPointCount->value());
  const double Amplitude = FNoiseEdit->value();
  // A disabled radio button keeps its check mark, so the noise box has to be tested as well. With
  // noise off and Uniform still checked, both flags are false and the sampling without noise runs,
  // ignoring the amplitude.
  const bool Uniform = FNoise->isChecked() && FUniform->isChecked();
  const bool Normal = FNoise->isChecked() && FNormal->isChecked();
  TZtPopupProgress Progress;
  if (auto* List = dynamic_cast<TSurfaces*>(FSurface)) {
    if (Uniform) SampleSurfacesCloudUniform(*List, FFileName, &Progress, Count, Amplitude);
    else if (Normal) SampleSurfacesCloudNormal(*List, FFileName, &Progress, Count, Amplitude);
    else SampleSurfacesCloud(*List, FFileName, &Progress, Count);
  } else if (auto* Surface = dynamic_cast<TSurface*>(FSurface)) {
    if (Uniform) SampleSurfaceCloudUniform(*Surface, FFileName, &Progress, Count, Amplitude);
    else if (Normal) SampleSurfaceCloudNormal(*Surface, FFileName, &Progress, Count, Amplitude);
    else SampleSurfaceCloud(*Surface, FFileName, &Progress, Count);
  } else {
    return false;
  }
  // The progress object is asked after the routine has returned, so a cancelled run ends normally
  // and is told apart only by this result.
  return !Progress.GetCancel();
}

bool ShowSurfaceSamplingForm(TObject& ASurface, std::string& AFileName) {
  AFileName.clear();
  // Checked before the window is built, so the user is not asked for settings that Generate could
  // not use.
  if (dynamic_cast<TSurfaces*>(&ASurface) == nullptr && dynamic_cast<TSurface*>(&ASurface) == nullptr) return false;
  TPointCloudfromSurfaceForm Form;
  Form.LoadObject(ASurface);
  if (Form.exec() != QDialog::Accepted) return false;
  // Set before the sampling starts, so a non-empty name does not by itself mean success; callers
  // have to look at the result.
  AFileName = Form.FileName();
  return Form.Generate();
}

} // namespace hulvane
