#pragma once
// "Export IMS Offsets": the file to write, the yacht's identification, the units and the main
// dimensions of an offsets file, and a tool that turns the stations about the length overall.
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace hulvane {

class TOFFFile;

class TOFFFileForm : public QDialog {
public:
  explicit TOFFFileForm(QWidget* AParent = nullptr);
  QSize sizeHint() const override { return {464, 432}; }

  // Binds the model and fills the controls from it.
  void LoadFile(TOFFFile& AOFFFile);
  // The name in the file name edit.
  std::string FileName() const;

  // "Browse": the save dialog's choice goes into the file name edit.
  void BrowseClick();
  // Every station's x becomes LOA - x (LOA as typed).
  void FlipClick();
  // Stores the fields into the model and closes; a missing name or a number that does not
  // convert is reported and the form stays open on that edit.
  void SaveClick();

  QGroupBox* GroupBox1;
  QLineEdit* EditFileName;
  QPushButton* ButtonBrowse;
  QLineEdit* EditYachtName;
  QLineEdit* EditMeasurer;
  QGroupBox* GroupBox2;
  QRadioButton* RadioImperial;
  QRadioButton* RadioMetric;
  QGroupBox* GroupBox3;
  QLineEdit* EditLOA;
  QLineEdit* EditSFJ;
  QLineEdit* EditSFBI;
  QGroupBox* GroupBox4;
  QLabel* LabelFlip;
  QPushButton* ButtonFlip;
  QPushButton* Button1;
  QPushButton* Button2;

private:
  TOFFFile* FFile = nullptr;
};

// Makes the offsets export ask with the form whenever there are windows.
void RegisterOFFFileForm();

} // namespace hulvane
