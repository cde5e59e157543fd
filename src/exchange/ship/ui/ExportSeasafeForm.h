#pragma once
// "Export Seasafe Lines": which kinds of entity a lines file export writes.
#include <QDialog>

#include "exchange/ship/IoSeasafe.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace hulvane {

class TExportSeasafeForm : public QDialog {
public:
  explicit TExportSeasafeForm(QWidget* AParent = nullptr);
  // The design size: the controls are placed, not laid out.
  QSize sizeHint() const override { return {306, 135}; }

  // Network surfaces can be chosen only with network curves.
  void CheckBox3Click();
  // "Crossnet Surfaces" counts only while "Crossnet Curves" is ticked.
  TExportSeasafeOptions Options() const;

  QGroupBox* GroupBox1;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox2;
  QCheckBox* CheckBox3;
  QCheckBox* CheckBox4;
  QPushButton* Button1;
  QPushButton* Button2;
};

// Makes the export ask with the form whenever there are windows.
void RegisterExportSeasafeForm();

} // namespace hulvane
