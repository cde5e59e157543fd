#pragma once
// The side panel of the interpolating cubic B-spline: the point grid of the polyline panel plus
// the continuity, the chord-length option and the natural or Bessel end conditions.
#include <QWidget>

#include "entities/curves/GeoCSpline.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace hulvane {

class TPlineFrame;

class TCBSplineFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCBSplineFrame(TGeoCBSpline* AEntity, QWidget* AParent = nullptr);
  ~TCBSplineFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override;
  // During a drag: the rows of the selected points.
  void UpdatePoints();
  TGeoCBSpline* Entity() const { return FEntity; }

  // The name, colour and point grid, shared with the polyline panel.
  TPlineFrame* Points = nullptr;
  QGroupBox* ContinuityGroup = nullptr;
  QRadioButton* RadioButton5 = nullptr;
  QRadioButton* RadioButton6 = nullptr;
  QRadioButton* RadioButton7 = nullptr;
  QRadioButton* RadioButton8 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QGroupBox* StartGroup = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QGroupBox* EndGroup = nullptr;
  QRadioButton* RadioButton3 = nullptr;
  QRadioButton* RadioButton4 = nullptr;

private:
  TGeoCBSpline* FEntity;
  bool FUpdating = false;
};

void RegisterCBSplineFrame();

} // namespace hulvane
