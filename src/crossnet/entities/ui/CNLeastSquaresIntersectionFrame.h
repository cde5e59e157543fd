#pragma once
// The side panel of the least-squares intersection creator: while the plane is placed, its mode
// and the kinds of geometry cut; once the plane is fixed, the fit of one segment or the list of
// several with their kinds, counts and smoothing, the preview switches and, when the document
// holds a point cloud, the cloud section's settings.
#include <QWidget>

#include "crossnet/entities/CNLeastSquaresIntersection.h"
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

class TCNLeastSquaresIntersectionFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCNLeastSquaresIntersectionFrame(TGeoCNLeastSquaresIntersection* ACreator, QWidget* AParent = nullptr);
  ~TCNLeastSquaresIntersectionFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }
  void UpdateSegmentControls();

  QLabel* EntityClass = nullptr;
  // "Select Intersection Plane"
  QGroupBox* PlaneGroup = nullptr;
  QToolButton* SpeedButton4 = nullptr;  // Section
  QToolButton* SpeedButton5 = nullptr;  // Waterline
  QToolButton* SpeedButton6 = nullptr;  // Buttock
  QToolButton* SpeedButton8 = nullptr;  // along X
  QToolButton* SpeedButton9 = nullptr;  // along Y
  QToolButton* SpeedButton10 = nullptr; // along Z
  QToolButton* PlaneButton1 = nullptr;  // Select Plane
  // "Intersecting Curves"
  QGroupBox* CurvesGroup = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QCheckBox* CheckBox3 = nullptr;
  QCheckBox* CheckBox4 = nullptr;
  QCheckBox* CheckBox5 = nullptr;
  QCheckBox* CheckBox6 = nullptr;
  QCheckBox* CheckBox7 = nullptr;
  QCheckBox* CheckBox16 = nullptr;
  QCheckBox* CheckBox17 = nullptr;
  QCheckBox* CheckBox18 = nullptr;
  QCheckBox* CheckBox19 = nullptr;
  // "Fit Parameters"
  QGroupBox* FitGroup = nullptr;
  TZtSpinEdit* ZtSpinEdit2 = nullptr;
  TZtSpinEdit* ZtSpinEdit3 = nullptr;
  QToolButton* SpeedButton11 = nullptr;
  QLabel* Label3 = nullptr; // max deviation
  QLabel* Label4 = nullptr; // mean deviation
  QCheckBox* CheckBox9 = nullptr;
  QCheckBox* CheckBox10 = nullptr;
  QPushButton* ReselectButton1 = nullptr;
  QPushButton* CreateButton1 = nullptr;
  QPushButton* CancelButton1 = nullptr;
  // "Customise Fit Segments"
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
  QToolButton* SpeedButton19 = nullptr;
  QLabel* Label14 = nullptr; // max deviation
  QLabel* Label15 = nullptr; // mean deviation
  QCheckBox* CheckBox21 = nullptr;
  QCheckBox* CheckBox22 = nullptr;
  QPushButton* ReselectButton2 = nullptr;
  QPushButton* CreateButton2 = nullptr;
  QPushButton* CancelButton2 = nullptr;
  // "Visualisation"
  QGroupBox* VisualisationGroup = nullptr;
  TZtSpinEdit* ZtSpinEdit4 = nullptr;
  TZtSpinEdit* ZtSpinEdit1 = nullptr;
  QCheckBox* CheckBox8 = nullptr;
  QCheckBox* CheckBox13 = nullptr;
  QCheckBox* CheckBox14 = nullptr;
  QCheckBox* CheckBox15 = nullptr;
  QCheckBox* CheckBox11 = nullptr;
  // "Intersect Point Cloud"
  QGroupBox* CloudGroup = nullptr;
  QComboBox* ComboBox1 = nullptr;
  TZtSpinEdit* ZtSpinEdit7 = nullptr;
  TZtSpinEdit* ZtSpinEdit8 = nullptr;
  QComboBox* ComboBox3 = nullptr;
  QToolButton* SpeedButton7 = nullptr;

private:
  TCNCurveFitSegment* SelectedSegment() const;
  void SetKind(TCNCurveFitSegmentType AType);
  void ShowDeviation(const TCNCurveFitSegment* ASegment, QLabel* AMax, QLabel* AMean);
  void EnableCloudControls();
  void PlaceAt(QWidget* AGroup, int AIndex);

  TGeoCNLeastSquaresIntersection* FCreator;
  QVBoxLayout* FLayout = nullptr;
  QList<QWidget*> FCloudDependents;
  TGeometryEnumerationItems FClipItems;
  bool FUpdating = false;
  TCNFitSegmentsParts FSegmentParts; // the segments group's shared rows
  TCNFitVisualisationParts FVisualisationParts; // the "Visualisation" group
};

void RegisterCNLeastSquaresIntersectionFrame();

} // namespace hulvane
