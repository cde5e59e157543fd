#pragma once
// The two small dialogs of the polyline list's menu: the web frame dimensions and the meshing
// options.
#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QPushButton;

namespace hulvane {

class TZtEdit;

struct TWebFrameParameters {
  double Depth = 0;
  double Thickness = 0;
};

class TWebFramesForm : public QDialog {
public:
  explicit TWebFramesForm(QWidget* AParent = nullptr);
  void OkClick();

  TWebFrameParameters Parameters;
  QGroupBox* GroupBox1 = nullptr;
  QDoubleSpinBox* SpinEdit1 = nullptr;
  QDoubleSpinBox* SpinEdit2 = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
};

// Zeros unless confirmed.
TWebFrameParameters ExecuteWebFramesDialog();

struct TPolyMeshOptions {
  double SegmentLength = 0;
  double KnuckleThreshold = 0; // radians
  bool Cancel = true;
  bool CapStart = false;
  bool CapEnd = false;
};

class TPolyMeshForm : public QDialog {
public:
  explicit TPolyMeshForm(QWidget* AParent = nullptr);
  // Reads the edits (an unreadable one is focused and raises) and accepts.
  void OkClick();

  TPolyMeshOptions Options;
  QGroupBox* GenerationGroup = nullptr;
  TZtEdit* KnuckleEdit = nullptr;
  TZtEdit* SegmentEdit = nullptr;
  QGroupBox* CapGroup = nullptr;
  QCheckBox* CapStartCheck = nullptr;
  QCheckBox* CapEndCheck = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
};

// Cancel set unless confirmed.
TPolyMeshOptions ExecutePolyMeshDialog();

} // namespace hulvane
