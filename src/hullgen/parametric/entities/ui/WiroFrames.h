#pragma once
// The side panels of the constraint-driven curve (name and colour, its control points, its
// constraints with the plane and offset settings, and its part in a surface) and of the surface
// through such curves (name and colour, definition curves, view options).
#include <QWidget>

#include "hullgen/parametric/entities/GeoWiroCurve.h"
#include "hullgen/parametric/entities/GeoWiroSurface.h"
#include "hullgen/parametric/entities/ui/WiroFrameRegistration.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace hulvane {

class TSurfaceNameGroup;
class TSurfaceViewGroup;

class TWiroCurveFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TWiroCurveFrame(TGeoWiroCurve* AEntity, QWidget* AParent = nullptr);
  ~TWiroCurveFrame() override;
  void UpdateFrame() override;
  void ReleaseObject() override;

  TSurfaceNameGroup* NameGroup = nullptr;
  QTableWidget* PointGrid = nullptr;
  // Straight, blend ("Curve"), knuckle, plane and offset, in that order.
  QPushButton* ConstraintButtons[5] = {};
  QPushButton* DeleteModifier = nullptr;
  QPushButton* ClearModifiers = nullptr;
  QListWidget* ConstraintList = nullptr;
  QGroupBox* PlaneGroup = nullptr;
  // X, Y, Z, Roll, Pitch, Yaw (the plane types 1 to 6).
  QRadioButton* PlaneButtons[6] = {};
  QLabel* ParameterLabel = nullptr;
  QDoubleSpinBox* ParameterEdit = nullptr;
  QGroupBox* OffsetGroup = nullptr;
  QComboBox* OffsetCurve = nullptr;
  // "X-Axis", "Y-Axis", "Z-Axis", "by Vector".
  QRadioButton* OffsetButtons[4] = {};
  // "Control Curve", "Tangent Curve", "Panel Break".
  QRadioButton* OperationButtons[3] = {};

private:
  void UpdatePoints();
  TGeoWiroCurve* FEntity;
  bool FUpdating = false;
};

class TWiroSurfaceFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TWiroSurfaceFrame(TGeoWiroSurface* AEntity, QWidget* AParent = nullptr);
  ~TWiroSurfaceFrame() override;
  void UpdateFrame() override;
  void ReleaseObject() override;

  TSurfaceNameGroup* NameGroup = nullptr;
  QListWidget* CurveList = nullptr;
  QPushButton* AddSelected = nullptr;
  QToolButton* DeleteCurve = nullptr;
  QToolButton* AvailableCurves = nullptr;
  TSurfaceViewGroup* ViewGroup = nullptr;
  QCheckBox* BlendsBox = nullptr;
  QCheckBox* CurvesBox = nullptr;

private:
  TGeoWiroSurface* FEntity;
  bool FUpdating = false;
};


} // namespace hulvane
