/*
 * Lets the user tick which entity kinds a lines export writes and hands the ticks on as an option
 * set. Registering puts a function into the export's hook; a call to it builds a new form, runs it
 * modally and reads Options after OK. Cancel, or closing the window, gives an empty set instead.
 */
#include "exchange/ship/ui/ExportSeasafeForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

namespace hulvane {

TExportSeasafeForm::TExportSeasafeForm(QWidget* AParent) : QDialog(AParent) {
  setWindowTitle("Export Seasafe Lines");
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  GroupBox1 = new QGroupBox(" Export Options ", this);
  GroupBox1->setGeometry(8, 8, 209, 117);
  CheckBox1 = new QCheckBox("Polylines", GroupBox1);
  CheckBox1->setGeometry(20, 20, 180, 17);
  CheckBox2 = new QCheckBox("Polyline Groups", GroupBox1);
  CheckBox2->setGeometry(20, 43, 180, 17);
  CheckBox3 = new QCheckBox("Crossnet Curves", GroupBox1);
  CheckBox3->setGeometry(20, 66, 180, 17);
  CheckBox4 = new QCheckBox("Crossnet Surfaces", GroupBox1);
  CheckBox4->setGeometry(20, 89, 180, 17);
  CheckBox4->setEnabled(false);
  // setChecked does not emit clicked, so code that sets CheckBox3 itself must also call
  // CheckBox3Click.
  connect(CheckBox3, &QCheckBox::clicked, this, [this] { CheckBox3Click(); });
  Button1 = new QPushButton("OK", this);
  Button1->setGeometry(223, 12, 75, 25);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  Button2 = new QPushButton("Cancel", this);
  Button2->setGeometry(223, 43, 75, 25);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(306, 135);
}

void TExportSeasafeForm::CheckBox3Click() { CheckBox4->setEnabled(CheckBox3->isChecked()); }

TExportSeasafeOptions TExportSeasafeForm::Options() const {
  TExportSeasafeOptions Result;
  if (CheckBox1->isChecked()) Result.Include(esoPolyline);
  if (CheckBox2->isChecked()) Result.Include(esoPolylineList);
  if (CheckBox3->isChecked()) Result.Include(esoCNCurve);
  // CheckBox4 keeps its tick when it is disabled, so its own state is not enough and CheckBox3 is
  // tested too.
  if (CheckBox3->isChecked() && CheckBox4->isChecked()) Result.Include(esoCNSurface);
  return Result;
}

void RegisterExportSeasafeForm() {
  ExportSeasafeFormHook() = [] {
    TExportSeasafeForm Form;
    return Form.exec() == QDialog::Accepted ? Form.Options() : TExportSeasafeOptions{};
  };
}

} // namespace hulvane
