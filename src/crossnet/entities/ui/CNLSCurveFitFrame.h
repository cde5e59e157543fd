#pragma once
// The side panel of the least-squares network curve fit. A fit of one segment shows its count,
// smoothing and deviation directly; a fit of several segments lists them, each with its kind,
// count and smoothing. Below: the preview switches and the source entity.
#include <QWidget>

#include "crossnet/entities/CNLeastSquaresCurveFit.h"
#include "crossnet/entities/ui/CNFitFrameParts.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace hulvane {

class TZtSpinEdit;

class TCNLSCurveFitFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCNLSCurveFitFrame(TGeoCNLeastSquaresCurveFit* ACreator, QWidget* AParent = nullptr);
  ~TCNLSCurveFitFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }
  // The kind buttons and the selected segment's controls.
  void UpdateSegmentControls();

  QLabel* EntityClass = nullptr;
  // "Fit Parameters": the one segment of a single-segment fit.
  QGroupBox* FitGroup = nullptr;
  TZtSpinEdit* ZtSpinEdit2 = nullptr;
  TZtSpinEdit* ZtSpinEdit3 = nullptr;
  QToolButton* SpeedButton11 = nullptr;
  QLabel* Label3 = nullptr;
  QCheckBox* CheckBox9 = nullptr;
  QPushButton* CreateButton1 = nullptr;
  QPushButton* CancelButton1 = nullptr;
  // "Customise Fit Segments".
  QGroupBox* SegmentsGroup = nullptr;
  QListWidget* ListBox1 = nullptr;
  QButtonGroup* KindButtons = nullptr;
  QToolButton* SpeedButton20 = nullptr; // Fit
  QToolButton* SpeedButton21 = nullptr; // None
  QToolButton* SpeedButton22 = nullptr; // Blend
  QToolButton* SpeedButton23 = nullptr; // Straight
  QToolButton* SpeedButton15 = nullptr; // Remove
  TZtSpinEdit* ZtSpinEdit5 = nullptr;
  TZtSpinEdit* ZtSpinEdit6 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label13 = nullptr;
  QToolButton* SpeedButton19 = nullptr;
  QLabel* Label14 = nullptr;
  QCheckBox* CheckBox21 = nullptr;
  QPushButton* CreateButton2 = nullptr;
  QPushButton* CancelButton2 = nullptr;
  // "Visualisation".
  QGroupBox* VisualisationGroup = nullptr;
  TZtSpinEdit* ZtSpinEdit4 = nullptr;
  TZtSpinEdit* ZtSpinEdit1 = nullptr;
  QCheckBox* CheckBox8 = nullptr;
  QCheckBox* CheckBox13 = nullptr;
  QCheckBox* CheckBox14 = nullptr;
  QCheckBox* CheckBox15 = nullptr;
  QCheckBox* CheckBox11 = nullptr;
  // "Source Data".
  QGroupBox* SourceGroup = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QToolButton* SelectButton = nullptr;

private:
  // The segment of the selected list line; nullptr without a fit or a selection.
  TCNCurveFitSegment* SelectedSegment() const;
  void SetKind(TCNCurveFitSegmentType AType);
  // Places the group right under the caption (index 1) or under another group.
  void PlaceAt(QWidget* AGroup, int AIndex);

  TGeoCNLeastSquaresCurveFit* FCreator;
  QVBoxLayout* FLayout = nullptr;
  bool FUpdating = false;
  TCNFitSegmentsParts FSegmentParts; // the segments group's shared rows
  TCNFitVisualisationParts FVisualisationParts; // the "Visualisation" group
};

void RegisterCNLSCurveFitFrame();

} // namespace hulvane
