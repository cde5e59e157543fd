#pragma once
// The side panels of the interactive network curve creators: the point-by-point creator's plane
// choice (with the two plane-intersection tools), and the spline intersection creator's kinds of
// geometry, plane modes and cut at a typed position.
#include <QWidget>

#include "crossnet/entities/CNPlaneSections.h"
#include "crossnet/entities/GCNCurveCreator.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace hulvane {

class TZtSpinEdit;

class TCNCreateCurveFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCNCreateCurveFrame(TGeoCNCurveCreator* ACreator, QWidget* AParent = nullptr);
  ~TCNCreateCurveFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }

  QLabel* EntityClass = nullptr;
  QGroupBox* PlaneGroup = nullptr;
  QToolButton* SpeedButton5 = nullptr; // Waterline
  QToolButton* SpeedButton6 = nullptr; // Buttock
  QToolButton* SpeedButton4 = nullptr; // Section
  QToolButton* SpeedButton1 = nullptr; // Free Definition
  QToolButton* SpeedButton2 = nullptr; // Spline Intersection
  QToolButton* SpeedButton3 = nullptr; // Least Squares Intersection

private:
  void ChoosePlane(TCNCurveIntersectionPlane APlane);

  TGeoCNCurveCreator* FCreator;
};

class TCNSplineIntersectionFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCNSplineIntersectionFrame(TGeoCNSplineIntersection* ACreator, QWidget* AParent = nullptr);
  ~TCNSplineIntersectionFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }

  QLabel* EntityClass = nullptr;
  QGroupBox* CurvesGroup = nullptr;
  QCheckBox* CheckBox1 = nullptr; // Polylines
  QCheckBox* CheckBox2 = nullptr; // BSplines
  QCheckBox* CheckBox3 = nullptr; // Other Curves
  QCheckBox* CheckBox4 = nullptr; // Polyline Groups
  QCheckBox* CheckBox5 = nullptr; // Crossnet Curves
  QCheckBox* CheckBox6 = nullptr; // Limit between major Crossnet curves
  QCheckBox* CheckBox7 = nullptr; // Attach to Crossnet Curves
  QCheckBox* CheckBox8 = nullptr; // Add new curve to Crossnet Surface
  QGroupBox* PlaneGroup = nullptr;
  QToolButton* SpeedButton5 = nullptr;  // Waterline
  QToolButton* SpeedButton6 = nullptr;  // Buttock
  QToolButton* SpeedButton4 = nullptr;  // Section
  QToolButton* SpeedButton8 = nullptr;  // along X
  QToolButton* SpeedButton9 = nullptr;  // along Y
  QToolButton* SpeedButton10 = nullptr; // along Z
  QGroupBox* LocationGroup = nullptr;
  QLabel* LocationLabel = nullptr;
  TZtSpinEdit* ZtSpinEdit1 = nullptr;
  QToolButton* GenerateButton = nullptr;

private:
  TGeoCNSplineIntersection* FCreator;
  bool FUpdating = false;
};

void RegisterCNCurveCreatorFrames();

} // namespace hulvane
