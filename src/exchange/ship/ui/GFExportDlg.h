#pragma once
// "Geometry File (GF) Export Options": the units of the model and of the file, the orientation,
// the title and reference, and the length and beam the file may carry (typed in file units).
#include <QDialog>

#include "exchange/ship/IoGF.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace hulvane {

class TGeometryList;

class TGFExportDlg : public QDialog {
public:
  explicit TGFExportDlg(QWidget* AParent = nullptr);

  // The extents of the document's last polyline list, then the shown dimensions.
  void CalcDimensions(TGeometryList& AGeometryList);
  // Shows the model's length and beam in the file's units.
  void UpdateUnits();
  // The typed dimensions in feet.
  double HullLength() const;
  double HullBeam() const;
  void CheckBox1Click();
  void RadioButton1Click() { UpdateUnits(); }
  // Reads the dimensions; a bad number is reported at its edit and the dialog stays open.
  void Button1Click();
  // The choices as the export takes them.
  TGFExportOptions Options() const;

  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QRadioButton* RadioButton3;
  QRadioButton* RadioButton4;
  QRadioButton* RadioButton5;
  QRadioButton* RadioButton6;
  QRadioButton* RadioButton7;
  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QCheckBox* CheckBox1;
  QLineEdit* Edit3;
  QCheckBox* CheckBox2;
  QLineEdit* Edit4;
  QPushButton* Button1;
  QPushButton* Button2;

private:
  TGFSourceUnits SourceUnits() const;
  TGFUnit FileUnits() const;
  double FHullLengthInModelUnits = 0;
  double FHullBeamInModelUnits = 0;
  double FHullLength = 0;
  double FHullBeam = 0;
};

// Makes the export ask with the dialog whenever there are windows.
void RegisterGFExportDlg();

} // namespace hulvane
