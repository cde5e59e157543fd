/*
 * Gathers the vertex resampling options in a modal dialog and returns them as a TVertexMod; the
 * polylines themselves are only read, for their point counts. A Load method presets the count, the
 * toggle handlers switch off options that exclude one another, and UpdateControls derives from the
 * boxes what is enabled. OkClick turns the widgets into ModType. Callers look at SpacingOption
 * first: 1 is by count, 2 by spacing and 0 cancelled.
 */
#include "entities/curves/ui/VertexForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "controls/ui/ZtSpin.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"

namespace hulvane {

namespace {

TZtEdit* VertexFormEdit(QWidget* Parent, const char* Name, const char* Text) {
  auto* Edit = new TZtEdit(Parent);
  Edit->setObjectName(Name);
  Edit->setText(Text);
  Edit->setMaximumWidth(80);
  return Edit;
}

// A number typed with "," or "." as the decimal separator; raises for anything else.
double VertexFormNumber(TZtEdit* Edit) {
  std::string Text = Edit->text().trimmed().toStdString();
  // A comma becomes a point, so "1,5" reads as 1.5. There are no thousands separators: "1,234.5"
  // becomes "1.234.5", of which std::stod uses 5 of 7 characters, and the text is refused.
  std::replace(Text.begin(), Text.end(), ',', '.');
  try {
    size_t Used = 0;
    const double Value = std::stod(Text, &Used);
    // Text left over after the number counts as an error. Empty or out-of-range text makes
    // std::stod throw, and the empty handler leads to the same focus and message below.
    if (Used == Text.size()) return Value;
  } catch (const std::exception&) {
  }
  Edit->setFocus();
  throw std::runtime_error("Unable to convert text to number");
}

// Accepts whole numbers only: for "30.5" std::stoi stops after 2 of 4 characters, so the entry is
// refused. A number too large for int throws and ends the same way.
int VertexFormInteger(TZtEdit* Edit) {
  const std::string Text = Edit->text().trimmed().toStdString();
  try {
    size_t Used = 0;
    const int Value = std::stoi(Text, &Used);
    if (Used == Text.size()) return Value;
  } catch (const std::exception&) {
  }
  Edit->setFocus();
  throw std::runtime_error("Unable to convert text to number");
}

} // namespace

TVertexForm::TVertexForm(QWidget* AParent) : QDialog(AParent) {
  setObjectName("VertexForm");
  setWindowTitle("Modify Polylist Vertices");
  auto* Layout = new QVBoxLayout(this);

  NumberGroup = new QGroupBox(" Number of Vertices ", this);
  auto* NumberLayout = new QGridLayout(NumberGroup);
  MaxPointsRadio = new QRadioButton("Maximum Number of Points", NumberGroup);
  // Checked before the signals are connected, so no handler runs on a half-built form. The two
  // radio buttons share a parent, which makes them exclude each other.
  MaxPointsRadio->setChecked(true);
  MaxPointsEdit = VertexFormEdit(NumberGroup, "MaxPointsEdit", "0");
  SpacingRadio = new QRadioButton("Maximum Point Spacing", NumberGroup);
  SpacingEdit = VertexFormEdit(NumberGroup, "SpacingEdit", "1.00");
  ColinearCheck = new QCheckBox("Remove Colinear Points", NumberGroup);
  MaintainShapeCheck = new QCheckBox("Maintain Shape", NumberGroup);
  NumberLayout->addWidget(MaxPointsRadio, 0, 0);
  NumberLayout->addWidget(MaxPointsEdit, 0, 1);
  NumberLayout->addWidget(SpacingRadio, 1, 0);
  NumberLayout->addWidget(SpacingEdit, 1, 1);
  NumberLayout->addWidget(ColinearCheck, 2, 0);
  NumberLayout->addWidget(MaintainShapeCheck, 3, 0);
  Layout->addWidget(NumberGroup);

  KnuckleGroup = new QGroupBox(" Knuckle Points ", this);
  auto* KnuckleLayout = new QGridLayout(KnuckleGroup);
  KnuckleCheck = new QCheckBox("Detect Knuckle Points", KnuckleGroup);
  KnuckleLabel = new QLabel("Knuckle Angle Threshold:", KnuckleGroup);
  KnuckleEdit = VertexFormEdit(KnuckleGroup, "KnuckleEdit", "25");
  KnuckleUnit = new QLabel("deg", KnuckleGroup);
  KnuckleLayout->addWidget(KnuckleCheck, 0, 0, 1, 3);
  KnuckleLayout->addWidget(KnuckleLabel, 1, 0);
  KnuckleLayout->addWidget(KnuckleEdit, 1, 1);
  KnuckleLayout->addWidget(KnuckleUnit, 1, 2);
  Layout->addWidget(KnuckleGroup);

  WaterplaneGroup = new QGroupBox(" Modify Points to Waterplane ", this);
  auto* WaterLayout = new QGridLayout(WaterplaneGroup);
  EnableCheck = new QCheckBox("Enable", WaterplaneGroup);
  DraughtLabel = new QLabel("Draught =", WaterplaneGroup);
  DraughtEdit = VertexFormEdit(WaterplaneGroup, "DraughtEdit", "100");
  BelowLabel = new QLabel("Number of points below waterplane:", WaterplaneGroup);
  BelowEdit = VertexFormEdit(WaterplaneGroup, "BelowEdit", "10");
  TrimLabel = new QLabel("Trim Angle (Bow down +ve) = ", WaterplaneGroup);
  TrimEdit = VertexFormEdit(WaterplaneGroup, "TrimEdit", "0");
  ExactCheck = new QCheckBox("Maintain \"Maximum Number of Points\" on polylines", WaterplaneGroup);
  WaterLayout->addWidget(EnableCheck, 0, 0, 1, 2);
  WaterLayout->addWidget(DraughtLabel, 1, 0);
  WaterLayout->addWidget(DraughtEdit, 1, 1);
  WaterLayout->addWidget(BelowLabel, 2, 0);
  WaterLayout->addWidget(BelowEdit, 2, 1);
  WaterLayout->addWidget(TrimLabel, 3, 0);
  WaterLayout->addWidget(TrimEdit, 3, 1);
  WaterLayout->addWidget(ExactCheck, 4, 0, 1, 2);
  Layout->addWidget(WaterplaneGroup);

  auto* Buttons = new QHBoxLayout();
  Buttons->addStretch(1);
  OkButton = new QPushButton("OK", this);
  OkButton->setDefault(true);
  CancelButton = new QPushButton("Cancel", this);
  Buttons->addWidget(OkButton);
  Buttons->addWidget(CancelButton);
  Layout->addLayout(Buttons);

  connect(MaxPointsRadio, &QRadioButton::toggled, this, [this](bool) { UpdateControls(); });
  // The waterplane option works only with a point count, so choosing spacing clears it. Switching
  // back to a count does not restore it.
  connect(SpacingRadio, &QRadioButton::toggled, this, [this](bool On) {
    if (On) EnableCheck->setChecked(false);
    UpdateControls();
  });
  connect(MaintainShapeCheck, &QCheckBox::toggled, this, [this](bool On) { MaintainShapeToggled(On); });
  connect(KnuckleCheck, &QCheckBox::toggled, this, [this](bool) { UpdateControls(); });
  connect(EnableCheck, &QCheckBox::toggled, this, [this](bool On) { EnableToggled(On); });
  // Keeps the colinear option opposite to the exact count. The user cannot undo this while the
  // waterplane option is on, because UpdateControls then disables ColinearCheck.
  connect(ExactCheck, &QCheckBox::toggled, this, [this](bool On) { ColinearCheck->setChecked(!On); });
  // The error from OkClick stops here, since it must not pass through Qt's event loop.
  connect(OkButton, &QPushButton::clicked, this, [this] {
    try {
      OkClick();
    } catch (const std::exception&) {
      // The box is focused; the dialog stays open.
    }
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelClick(); });
  // Brings the enabled states in line with the presets, as no toggle has fired yet.
  UpdateControls();
}

// Presets the polyline's own point count. The waterplane group's height is taken off the dialog so
// that hiding it leaves no gap; the result is kept at 0 or more.
void TVertexForm::LoadSection(const TPolyline& ASection) {
  setWindowTitle("Modify Polyline Vertices");
  MaxPointsEdit->setText(QString::number(ASection.Count()));
  const int Height = WaterplaneGroup->sizeHint().height();
  WaterplaneGroup->hide();
  resize(width(), std::max(0, height() - Height));
}

// Presets the largest count in the list: polylines of 12, 20 and 7 points give 20, and an empty
// list gives 0.
void TVertexForm::LoadSections(const TPolylineList& ASections) {
  setWindowTitle("Modify Polyline List Vertices");
  int Most = 0;
  for (int I = 0; I < ASections.Count(); ++I) Most = std::max(Most, ASections.GetPolyline(I)->Count());
  MaxPointsEdit->setText(QString::number(Most));
}

// Maintaining the shape goes with a point count alone, so the other options are cleared as well as
// disabled; otherwise OkClick would still read them as checked. Turning it off again only
// re-enables them.
void TVertexForm::MaintainShapeToggled(bool Checked) {
  if (Checked) {
    MaxPointsRadio->setChecked(true);
    ColinearCheck->setChecked(false);
    KnuckleCheck->setChecked(false);
    EnableCheck->setChecked(false);
  }
  UpdateControls();
}

// Switching the waterplane option on replaces the point count with 30, even one preset by a Load
// method, and switching it off does not bring the old count back.
void TVertexForm::EnableToggled(bool Checked) {
  if (Checked) {
    ColinearCheck->setChecked(!ExactCheck->isChecked());
    MaxPointsEdit->setText("30");
  }
  UpdateControls();
}

// Changes enabled states only, never a checked state or a text, so handlers can call it after any
// change. FUpdating keeps it from running inside itself.
void TVertexForm::UpdateControls() {
  if (FUpdating) return;
  FUpdating = true;
  const bool Maintain = MaintainShapeCheck->isChecked();
  const bool ByCount = MaxPointsRadio->isChecked();
  const bool Enable = EnableCheck->isChecked();
  MaxPointsEdit->setEnabled(ByCount);
  SpacingRadio->setEnabled(!Maintain);
  SpacingEdit->setEnabled(!ByCount && !Maintain);
  ColinearCheck->setEnabled(!Maintain && !Enable);
  // A disabled group disables its children whatever their own state. The states set below for the
  // threshold controls show again once the group is enabled.
  KnuckleGroup->setEnabled(!Maintain);
  const bool Knuckle = KnuckleCheck->isChecked();
  KnuckleLabel->setEnabled(Knuckle);
  KnuckleEdit->setEnabled(Knuckle);
  KnuckleUnit->setEnabled(Knuckle);
  EnableCheck->setEnabled(ByCount && !Maintain);
  // The waterplane details need all three conditions. With a count chosen, Enable checked and
  // Maintain Shape off, these seven are enabled while ColinearCheck is not.
  for (QWidget* W : std::initializer_list<QWidget*>{DraughtLabel, DraughtEdit, BelowLabel, BelowEdit, TrimLabel,
                                                    TrimEdit, ExactCheck})
    W->setEnabled(Enable && ByCount && !Maintain);
  FUpdating = false;
}

void TVertexForm::OkClick() {
  // The values are collected in a local and copied to ModType only after every box has been read,
  // so an unreadable box leaves ModType unchanged.
  TVertexMod Mod;
  Mod.SpacingOption = SpacingRadio->isChecked() ? 2 : 1;
  Mod.Numpoint = VertexFormInteger(MaxPointsEdit);
  Mod.ZPoints = VertexFormInteger(BelowEdit);
  // This threshold and the trim angle are passed on as typed, without conversion to radians: the
  // preset 25 stays 25.
  Mod.KnuckleT = VertexFormNumber(KnuckleEdit);
  Mod.ZPlane = VertexFormNumber(DraughtEdit);
  Mod.TrimAngle = VertexFormNumber(TrimEdit);
  Mod.Spacing = VertexFormNumber(SpacingEdit);
  Mod.MaintainShape = MaintainShapeCheck->isChecked();
  Mod.Colinear = ColinearCheck->isChecked();
  Mod.Knuckle = KnuckleCheck->isChecked();
  Mod.DoZPlane = EnableCheck->isChecked();
  Mod.ExactNumberOfPoints = ExactCheck->isChecked();
  ModType = Mod;
  accept();
}

void TVertexForm::CancelClick() {
  ModType.SpacingOption = 0;
  reject();
}

TVertexMod ExecuteVertexFormDialog(const TPolyline& ASection) {
  TVertexForm Form;
  Form.LoadSection(ASection);
  // Escape and the window's close button reject the dialog without passing through CancelClick, so
  // the cancelled mark is set here as well.
  if (Form.exec() != QDialog::Accepted) Form.ModType.SpacingOption = 0;
  return Form.ModType;
}

// Differs from the single-polyline version in its preset count and in leaving the waterplane group
// visible.
TVertexMod ExecuteVertexFormDialogForList(const TPolylineList& ASections) {
  TVertexForm Form;
  Form.LoadSections(ASections);
  if (Form.exec() != QDialog::Accepted) Form.ModType.SpacingOption = 0;
  return Form.ModType;
}

} // namespace hulvane
