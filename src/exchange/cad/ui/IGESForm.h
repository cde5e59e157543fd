#pragma once
// "IGES Properties": the units, author and organisation an exported IGES file states. One
// "Close" button, which Escape presses too; however the form closes, what it shows is kept.
#include <QDialog>

#include "exchange/cad/IGESFile.h"

class QLineEdit;
class QRadioButton;

namespace hulvane {

class TIGESForm : public QDialog {
public:
  explicit TIGESForm(QWidget* AParent = nullptr);

  QString Author() const;
  void SetAuthor(const QString& AText);
  QString Organisation() const;
  void SetOrganisation(const QString& AText);
  // The unit of the checked button; iuCustom when none is checked.
  TIGESUnits Units() const;
  // Checks the unit's button; the units without one leave every button unchecked.
  void SetUnits(TIGESUnits AUnits);

  QRadioButton* UnitButton(TIGESUnits AUnits) const;
  QLineEdit* AuthorEdit() const { return FAuthor; }
  QLineEdit* OrganisationEdit() const { return FOrganisation; }

private:
  struct TUnitButton {
    TIGESUnits Units;
    QRadioButton* Button;
  };
  std::vector<TUnitButton> FUnits;
  QLineEdit* FAuthor;
  QLineEdit* FOrganisation;
};

// Shows the form modally for the section's author, organisation and units, and takes them back
// however it was closed (the units' name follows the units).
void ShowIGESProperties(TIGESGlobalSection& AGlobal);
// Makes the IGES export's properties ask through the form.
void RegisterIGESForm();

} // namespace hulvane
