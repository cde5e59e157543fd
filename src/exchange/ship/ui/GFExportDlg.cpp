/*
 * Asks for the units, orientation, texts and dimensions of a geometry file export. CalcDimensions
 * measures the model once, and UpdateUnits shows that length and beam again after a change of
 * units. OK parses the two edits into FHullLength and FHullBeam, in the units chosen for the file,
 * and Options then converts them to feet, so it carries the typed dimensions only after
 * Button1Click has accepted them. The hook function runs these steps in that order.
 */
#include "exchange/ship/ui/GFExportDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryList.h"

namespace hulvane {

namespace {

// Adding the buttons to the box's layout makes the box their parent. Radio buttons exclude one
// another within one parent, so each group built here keeps its own choice.
QGroupBox* RadioGroup(const char* ATitle, std::initializer_list<QRadioButton*> AButtons, QWidget* AParent) {
  auto* Box = new QGroupBox(ATitle, AParent);
  auto* Layout = new QVBoxLayout(Box);
  for (QRadioButton* B : AButtons) Layout->addWidget(B);
  return Box;
}

// The number shown with the user's decimal separator.
QString Shown(double AValue) {
  // Three decimals, so 12.5 becomes 12.500, or 12,500 where the locale uses a comma; Button1Click
  // reads with the same separator.
  std::string Text = Format("%0.3f", AValue);
  const QChar Separator = QLocale().decimalPoint().at(0);
  for (char& C : Text)
    if (C == '.') C = static_cast<char>(Separator.toLatin1());
  return QString::fromStdString(Text);
}

} // namespace

TGFExportDlg::TGFExportDlg(QWidget* AParent) : QDialog(AParent) {
  setWindowTitle("Geometry File (GF) Export Options");
  RadioButton1 = new QRadioButton("Metres");
  RadioButton2 = new QRadioButton("Millimetres");
  RadioButton3 = new QRadioButton("Feet");
  RadioButton4 = new QRadioButton("Metres");
  RadioButton5 = new QRadioButton("Feet");
  RadioButton6 = new QRadioButton("Stern to Bow in positive X direction");
  RadioButton7 = new QRadioButton("Stern to Bow in negative X direction");
  // Set before the signals are connected, so UpdateUnits does not run while Edit3 and Edit4 do not
  // yet exist.
  RadioButton1->setChecked(true);
  RadioButton4->setChecked(true);
  RadioButton6->setChecked(true);
  auto* Units = new QHBoxLayout;
  Units->addWidget(RadioGroup(" Source Model Units ", {RadioButton1, RadioButton2, RadioButton3}, this));
  Units->addWidget(RadioGroup(" Geometry File Units ", {RadioButton4, RadioButton5}, this));
  QGroupBox* Orientation = RadioGroup(" Source Model Orientation ", {RadioButton6, RadioButton7}, this);

  auto* Description = new QGroupBox(" Description ", this);
  auto* DescriptionLayout = new QGridLayout(Description);
  Edit1 = new QLineEdit;
  Edit1->setMaxLength(58);
  Edit2 = new QLineEdit("Reference");
  Edit2->setMaxLength(12);
  DescriptionLayout->addWidget(new QLabel("Title:"), 0, 0);
  DescriptionLayout->addWidget(Edit1, 0, 1);
  DescriptionLayout->addWidget(new QLabel("Reference Number:"), 1, 0);
  DescriptionLayout->addWidget(Edit2, 1, 1);

  auto* Dimensions = new QGroupBox(" Dimensions ", this);
  auto* DimensionsLayout = new QGridLayout(Dimensions);
  CheckBox1 = new QCheckBox("Include Length");
  CheckBox2 = new QCheckBox("Include Beam");
  Edit3 = new QLineEdit;
  Edit4 = new QLineEdit;
  Edit3->setEnabled(false);
  Edit4->setEnabled(false);
  DimensionsLayout->addWidget(CheckBox1, 0, 0);
  DimensionsLayout->addWidget(Edit3, 0, 1);
  DimensionsLayout->addWidget(CheckBox2, 1, 0);
  DimensionsLayout->addWidget(Edit4, 1, 1);

  Button1 = new QPushButton("OK");
  Button1->setDefault(true);
  Button2 = new QPushButton("Cancel");
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  Buttons->addWidget(Button1);
  Buttons->addWidget(Button2);

  auto* Layout = new QVBoxLayout(this);
  Layout->addLayout(Units);
  Layout->addWidget(Orientation);
  Layout->addWidget(Description);
  Layout->addWidget(Dimensions);
  Layout->addLayout(Buttons);

  for (QCheckBox* Box : {CheckBox1, CheckBox2}) connect(Box, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
  for (QRadioButton* B : {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5})
    connect(B, &QRadioButton::toggled, this, [this](bool AOn) {
      // Changing a choice toggles one button off and another on; acting on the second alone
      // refreshes once.
      if (AOn) RadioButton1Click();
    });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  UpdateUnits();
}

TGFSourceUnits TGFExportDlg::SourceUnits() const {
  if (RadioButton2->isChecked()) return gsuMillimetres;
  if (RadioButton3->isChecked()) return gsuFeet;
  return gsuMetres;
}

TGFUnit TGFExportDlg::FileUnits() const { return RadioButton4->isChecked() ? gfuMetres : gfuFeet; }

void TGFExportDlg::CalcDimensions(TGeometryList& AGeometryList) {
  GFModelDimensions(AGeometryList, FHullLengthInModelUnits, FHullBeamInModelUnits);
  UpdateUnits();
}

// Starts from the stored model dimensions and not from the edits, so repeated unit changes add no
// rounding error, but a length typed by hand is replaced.
void TGFExportDlg::UpdateUnits() {
  const double Factor = GFDisplayFactor(SourceUnits(), FileUnits());
  Edit3->setText(Shown(FHullLengthInModelUnits * Factor));
  Edit4->setText(Shown(FHullBeamInModelUnits * Factor));
}

void TGFExportDlg::CheckBox1Click() {
  Edit3->setEnabled(CheckBox1->isChecked());
  Edit4->setEnabled(CheckBox2->isChecked());
}

void TGFExportDlg::Button1Click() {
  // Both edits are read even when disabled; they then hold the text UpdateUnits wrote. The first
  // bad one ends the loop without accept, so a valid length may already be stored while the beam
  // is still being corrected.
  for (QLineEdit* Edit : {Edit3, Edit4}) {
    double Value = 0;
    if (!TryTypedNumber(Trim(Edit->text().toStdString()), QLocale().decimalPoint().at(0).toLatin1(), Value)) {
      Edit->setFocus();
      Edit->selectAll();
      ShowMessage("'" + Edit->text().toStdString() + "' is not a valid number");
      return;
    }
    (Edit == Edit3 ? FHullLength : FHullBeam) = Value;
  }
  accept();
}

double TGFExportDlg::HullLength() const { return GFTypedToFeet(FHullLength, FileUnits()); }
double TGFExportDlg::HullBeam() const { return GFTypedToFeet(FHullBeam, FileUnits()); }

// HullLength and HullBeam are filled in whether or not their boxes are ticked; IncludeLength and
// IncludeBeam carry that choice.
TGFExportOptions TGFExportDlg::Options() const {
  TGFExportOptions Options;
  Options.Title = Edit1->text().toStdString();
  Options.Reference = Edit2->text().toStdString();
  Options.SourceUnits = SourceUnits();
  Options.FileUnits = FileUnits();
  Options.SternToBowPositiveX = RadioButton6->isChecked();
  Options.IncludeLength = CheckBox1->isChecked();
  Options.IncludeBeam = CheckBox2->isChecked();
  Options.HullLength = HullLength();
  Options.HullBeam = HullBeam();
  return Options;
}

void RegisterGFExportDlg() {
  GFExportDialogHook() = [](const std::string& AFileName, TGeometryList& ADocument, TGFExportOptions& AOptions) {
    TGFExportDlg Dialog;
    Dialog.CalcDimensions(ADocument);
    // The title edit takes 58 characters, so a file name of 70 is cut to its first 58.
    Dialog.Edit1->setText(QString::fromStdString(AFileName));
    Dialog.Edit2->setText("Reference");
    if (Dialog.exec() != QDialog::Accepted) return false;
    // Written only after OK, so a cancelled dialog leaves the caller's options as they were.
    AOptions = Dialog.Options();
    return true;
  };
}

} // namespace hulvane
