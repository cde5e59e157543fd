/*
 * Builds two small modal dialogs and turns what is typed into plain result structs. The
 * constructors lay out the widgets and connect the confirm button to OkClick, which copies the
 * widgets into the form's public struct and then accepts. The Execute functions run a form on the
 * stack and return a copy of that struct after acceptance, or a default-constructed one otherwise.
 * Callers therefore tell a cancelled dialog from the returned values alone.
 */
#include "entities/curves/ui/PlistMeshForms.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <numbers>
#include <stdexcept>
#include <string>

#include "controls/ui/ZtSpin.h"
#include "foundation/Formatting.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

namespace {

// Moves the focus to the edit before throwing, so the user lands on the entry that stopped the
// dialog.
double MeshFormNumber(TZtEdit* Edit) {
  double Value = 0;
  if (TryTextToFloat(Edit->text().toStdString(), Value)) return Value;
  Edit->setFocus();
  throw std::runtime_error("Unable to convert text to number");
}

// Decimals and range are set before the value because the spin box rounds and clamps whatever it
// is given to the settings in force. The lower bound of 0 rules out negative dimensions.
QDoubleSpinBox* WebFrameSpin(QWidget* Parent, const char* Name, double Value) {
  auto* Spin = new QDoubleSpinBox(Parent);
  Spin->setObjectName(Name);
  Spin->setDecimals(3);
  Spin->setRange(0, 1e6);
  Spin->setSingleStep(0.01);
  Spin->setValue(Value);
  return Spin;
}

// Cancel is connected here, but Ok is handed back unconnected because its action differs per form.
// The returned layout has no parent until the caller adds it to its own.
QHBoxLayout* MeshFormButtons(QDialog* Form, QPushButton*& Ok, QPushButton*& Cancel, const char* OkText) {
  auto* Buttons = new QHBoxLayout();
  Buttons->addStretch(1);
  Ok = new QPushButton(OkText, Form);
  Ok->setDefault(true);
  Cancel = new QPushButton("Cancel", Form);
  Buttons->addWidget(Ok);
  Buttons->addWidget(Cancel);
  QObject::connect(Cancel, &QPushButton::clicked, Form, &QDialog::reject);
  return Buttons;
}

} // namespace

TWebFramesForm::TWebFramesForm(QWidget* AParent) : QDialog(AParent) {
  setObjectName("WebFramesForm");
  setWindowTitle("Generate Web Frames from Sections");
  auto* Layout = new QVBoxLayout(this);
  GroupBox1 = new QGroupBox(" Web Frame Dimension ", this);
  auto* Grid = new QGridLayout(GroupBox1);
  SpinEdit1 = WebFrameSpin(GroupBox1, "SpinEdit1", 0.3);
  SpinEdit2 = WebFrameSpin(GroupBox1, "SpinEdit2", 0.01);
  Grid->addWidget(new QLabel("Web Depth:", GroupBox1), 0, 0);
  Grid->addWidget(SpinEdit1, 0, 1);
  Grid->addWidget(new QLabel("Web Thickness:", GroupBox1), 1, 0);
  Grid->addWidget(SpinEdit2, 1, 1);
  Layout->addWidget(GroupBox1);
  Layout->addLayout(MeshFormButtons(this, OkButton, CancelButton, "Ok"));
  connect(OkButton, &QPushButton::clicked, this, [this] { OkClick(); });
}

// Nothing can fail here: the spin boxes hold numbers within their range, so no error path is
// needed.
void TWebFramesForm::OkClick() {
  Parameters.Depth = SpinEdit1->value();
  Parameters.Thickness = SpinEdit2->value();
  accept();
}

TWebFrameParameters ExecuteWebFramesDialog() {
  TWebFramesForm Form;
  if (Form.exec() != QDialog::Accepted) return {};
  return Form.Parameters;
}

TPolyMeshForm::TPolyMeshForm(QWidget* AParent) : QDialog(AParent) {
  setObjectName("PolyMeshForm");
  setWindowTitle("Mesh Polylines");
  auto* Layout = new QVBoxLayout(this);
  GenerationGroup = new QGroupBox(" Generation ", this);
  auto* Grid = new QGridLayout(GenerationGroup);
  KnuckleEdit = new TZtEdit(GenerationGroup);
  KnuckleEdit->setObjectName("KnuckleEdit");
  KnuckleEdit->setText("120.0");
  SegmentEdit = new TZtEdit(GenerationGroup);
  SegmentEdit->setObjectName("SegmentEdit");
  SegmentEdit->setText("0.5");
  Grid->addWidget(new QLabel("Knuckle Threshold:", GenerationGroup), 0, 0);
  Grid->addWidget(KnuckleEdit, 0, 1);
  Grid->addWidget(new QLabel("Degrees", GenerationGroup), 0, 2);
  Grid->addWidget(new QLabel("Segment Length:", GenerationGroup), 1, 0);
  Grid->addWidget(SegmentEdit, 1, 1);
  Grid->addWidget(new QLabel("Units", GenerationGroup), 1, 2);
  Layout->addWidget(GenerationGroup);
  CapGroup = new QGroupBox(" Cap Ends ", this);
  auto* Caps = new QHBoxLayout(CapGroup);
  CapStartCheck = new QCheckBox("Cap Start", CapGroup);
  CapEndCheck = new QCheckBox("Cap End", CapGroup);
  Caps->addWidget(CapStartCheck);
  Caps->addWidget(CapEndCheck);
  Layout->addWidget(CapGroup);
  Layout->addLayout(MeshFormButtons(this, OkButton, CancelButton, "OK"));
  // An exception must not escape into Qt's event loop, so the one thrown by OkClick ends here.
  connect(OkButton, &QPushButton::clicked, this, [this] {
    try {
      OkClick();
    } catch (const std::exception&) {
      // The unreadable edit is focused; the dialog stays open.
    }
  });
}

void TPolyMeshForm::OkClick() {
  // Both edits are read before Options is touched, so a failure in either leaves Options as it
  // was, with Cancel still set.
  const double Degrees = MeshFormNumber(KnuckleEdit);
  const double Length = MeshFormNumber(SegmentEdit);
  // The edit is in degrees and the struct in radians: the preset 120 becomes 120 * pi / 180, about
  // 2.094.
  Options.KnuckleThreshold = Degrees * std::numbers::pi / 180;
  Options.SegmentLength = Length;
  Options.CapStart = CapStartCheck->isChecked();
  Options.CapEnd = CapEndCheck->isChecked();
  Options.Cancel = false;
  accept();
}

TPolyMeshOptions ExecutePolyMeshDialog() {
  TPolyMeshForm Form;
  // Returns fresh options rather than the form's, so nothing entered before cancelling reaches the
  // caller.
  if (Form.exec() != QDialog::Accepted) return {};
  return Form.Options;
}

} // namespace hulvane
