#pragma once
// "SUS File properties": the section file's name, dimensions, ship definition and the reader it
// is written for, edited in place on the file.
#include <string>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace hulvane {

class TSusFile;

class TSusPropForm : public QDialog {
public:
  explicit TSusPropForm(QWidget* AParent = nullptr);
  // The design size: the controls are placed, not laid out.
  QSize sizeHint() const override { return {401, 414}; }

  // Fills the controls from the file, which every change then edits.
  void SetSusFile(TSusFile& AFile);
  void SetIsReadOnly(bool AReadOnly);
  // The ship-definition error pending, empty when the definition is consistent.
  const std::string& ShipError() const { return FShipError; }

  // Stores the dimensions and closes; with an inconsistent ship definition or a dimension that
  // is no number it says why and stays open.
  void CloseClick();

  QGroupBox* GroupBox1;
  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QLineEdit* Edit3;
  QLineEdit* Edit4;
  QLabel* Label4;
  QGroupBox* GroupBox2;
  QLabel* Label9;
  QLabel* Label10;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label7;
  QComboBox* ComboBox1;
  QComboBox* ComboBox2;
  QComboBox* ComboBox3;
  QCheckBox* CheckBox2;
  QGroupBox* GroupBox3;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QLabel* Label8;
  QCheckBox* CheckBox1;
  QPushButton* Button1;

protected:
  void reject() override;

private:
  void CompatibilityChanged();
  void ShipInfoClicked();
  void ShipChosen(int AShip);
  void RecomputeShips();
  void UpdateShipLists();
  void ShowShipLine();

  TSusFile* FFile = nullptr;
  std::string FShipError;
  bool FFilling = false;
};

// Makes the section file's properties show the form whenever there are windows.
void RegisterSusPropForm();

} // namespace hulvane
