/*
 * Builds the dialog that edits the units, author and organisation of an IGES global section. The
 * constructor makes one radio button per unit and stores the pairs in FUnits, through which units
 * are later looked up, read and set. ShowIGESProperties fills the form from the section, runs it
 * and copies the values back. RegisterIGESForm installs that function as the hook, so it has to
 * run before properties are asked for.
 */
#include "exchange/cad/ui/IGESForm.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace hulvane {

TIGESForm::TIGESForm(QWidget* AParent) : QDialog(AParent) {
  setWindowTitle("IGES Properties");
  setObjectName("IGESForm");
  auto* Layout = new QVBoxLayout(this);

  auto* UnitsBox = new QGroupBox(" Units ", this);
  auto* UnitsLayout = new QGridLayout(UnitsBox);
  auto* Group = new QButtonGroup(this);
  static constexpr struct {
    const char* Caption;
    TIGESUnits Units;
  } Buttons[] = {{"Kilometres", iuKilometres}, {"Metres", iuMetres},   {"Centimetres", iuCentimetre},
                 {"Millimetres", iuMillimetres}, {"Miles", iuMiles},  {"Feet", iuFeet},
                 {"Inches", iuInches},           {"Mils (0.001 Inch)", iuMils}};
  int Row = 0;
  for (const auto& B : Buttons) {
    auto* Button = new QRadioButton(B.Caption, UnitsBox);
    Group->addButton(Button);
    // Fills columns of four: the fifth button, Row 4, lands in grid row 0 of column 1.
    UnitsLayout->addWidget(Button, Row % 4, Row / 4);
    FUnits.push_back({B.Units, Button});
    ++Row;
  }
  UnitButton(iuMetres)->setChecked(true);
  Layout->addWidget(UnitsBox);

  auto* UserBox = new QGroupBox(" User Details ", this);
  auto* UserLayout = new QGridLayout(UserBox);
  FAuthor = new QLineEdit(UserBox);
  FOrganisation = new QLineEdit(UserBox);
  UserLayout->addWidget(new QLabel("Author:", UserBox), 0, 0);
  UserLayout->addWidget(FAuthor, 0, 1);
  UserLayout->addWidget(new QLabel("Organisation:", UserBox), 1, 0);
  UserLayout->addWidget(FOrganisation, 1, 1);
  Layout->addWidget(UserBox);

  auto* Buttons2 = new QHBoxLayout;
  Buttons2->addStretch();
  auto* Close = new QPushButton("Close", this);
  // Qt makes push buttons in a dialog auto-default, and Enter in a text field would then press
  // Close.
  Close->setAutoDefault(false);
  connect(Close, &QPushButton::clicked, this, &QDialog::reject);
  Buttons2->addWidget(Close);
  Layout->addLayout(Buttons2);
}

QString TIGESForm::Author() const { return FAuthor->text(); }
void TIGESForm::SetAuthor(const QString& AText) { FAuthor->setText(AText); }
QString TIGESForm::Organisation() const { return FOrganisation->text(); }
void TIGESForm::SetOrganisation(const QString& AText) { FOrganisation->setText(AText); }

// Returns nullptr for a unit without a button, and SetUnits relies on that.
QRadioButton* TIGESForm::UnitButton(TIGESUnits AUnits) const {
  for (const TUnitButton& U : FUnits)
    if (U.Units == AUnits) return U.Button;
  return nullptr;
}

TIGESUnits TIGESForm::Units() const {
  for (const TUnitButton& U : FUnits)
    if (U.Button->isChecked()) return U.Units;
  return iuCustom;
}

void TIGESForm::SetUnits(TIGESUnits AUnits) {
  QRadioButton* Button = UnitButton(AUnits);
  // An exclusive group keeps one button checked: uncheck through a non-exclusive moment.
  QButtonGroup* Group = FUnits.front().Button->group();
  Group->setExclusive(false);
  // A null Button equals none of the stored ones, so every button ends up unchecked and Units()
  // then gives iuCustom.
  for (const TUnitButton& U : FUnits) U.Button->setChecked(U.Button == Button);
  Group->setExclusive(true);
}

void ShowIGESProperties(TIGESGlobalSection& AGlobal) {
  TIGESForm Form;
  Form.SetAuthor(QString::fromStdString(AGlobal.Author));
  Form.SetOrganisation(QString::fromStdString(AGlobal.Organisation));
  Form.SetUnits(AGlobal.UnitsFlag);
  // Blocks until the form closes; the result is ignored because closing always goes through
  // reject.
  Form.exec();
  AGlobal.Author = Form.Author().toStdString();
  AGlobal.Organisation = Form.Organisation().toStdString();
  AGlobal.UnitsFlag = Form.Units();
  // Derived from the flag stored just above, so it must come after it.
  AGlobal.UnitsString = IGESUnitsName(AGlobal.UnitsFlag);
}

void RegisterIGESForm() { SetIGESPropertiesHook(ShowIGESProperties); }

} // namespace hulvane
