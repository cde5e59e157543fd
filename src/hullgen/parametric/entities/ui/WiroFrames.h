#pragma once
// The side panels of the constraint-driven curve (name and colour, its control points, its
// constraints with the plane and offset settings, and its part in a surface) and of the surface
// through such curves (name and colour, definition curves, view options).
#include <QWidget>

#include "hullgen/parametric/entities/GeoWiroCreators.h"
#include "hullgen/parametric/entities/GeoWiroCurve.h"
#include "hullgen/parametric/entities/GeoWiroHull.h"
#include "hullgen/parametric/entities/GeoWiroSurface.h"
#include "hullgen/parametric/entities/ui/WiroFrameRegistration.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QMenu;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace hulvane {

class TSurfaceNameGroup;
class TZtGroupBox;
class TZtParameterGrid;
class TZtSpinEdit;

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
  QPushButton* ContoursButton = nullptr;
  QCheckBox* SurfaceBox = nullptr;
  QCheckBox* ContoursBox = nullptr;
  QCheckBox* BlendsBox = nullptr;
  QCheckBox* CurvesBox = nullptr;
  QCheckBox* OutlineBox = nullptr;
  QCheckBox* MirroredBox = nullptr;

private:
  TGeoWiroSurface* FEntity;
  bool FUpdating = false;
};

// The hull's panel: name and colour, definition curves, view options, the bulb's dimensions (a
// change shows on the bulb at once; "Update Surface" regenerates the hull with it) and the form
// parameters as the grid's dataset "Design".
class TWiroHullFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TWiroHullFrame(TGeoWiroHull* AEntity, QWidget* AParent = nullptr);
  ~TWiroHullFrame() override;
  void UpdateFrame() override;
  void ReleaseObject() override;

  TSurfaceNameGroup* NameGroup = nullptr;
  QListWidget* CurveList = nullptr;
  QPushButton* AddSelected = nullptr;
  QToolButton* DeleteCurve = nullptr;
  QToolButton* AvailableCurves = nullptr;
  QPushButton* ContoursButton = nullptr;
  QCheckBox* SurfaceBox = nullptr;
  QCheckBox* ContoursBox = nullptr;
  QCheckBox* BlendsBox = nullptr;
  QCheckBox* CurvesBox = nullptr;
  QCheckBox* BulbBox = nullptr;
  QCheckBox* MirroredBox = nullptr;
  QCheckBox* OutlineBox = nullptr;
  TZtGroupBox* BulbGroup = nullptr;
  QCheckBox* ApplyBulb = nullptr;
  // Tags 1001 to 1009: length, tail length, tail beam, beam, point height, tail height, bar
  // width, separation, soft nose.
  TZtSpinEdit* BulbEdits[9] = {};
  QLabel* BulbLabels[9] = {};
  QPushButton* UpdateSurface = nullptr;
  TZtParameterGrid* ParameterGrid = nullptr;

private:
  void EditParameter(const std::string& ARow, double AValue);
  TGeoWiroHull* FEntity;
  bool FUpdating = false;
};

// The creator's panel: the picked curves, "Add" (a popup of the curves that may still be picked),
// a remove button for the names selected in the list, the create button and "Cancel".
class TCreateWiroHullFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCreateWiroHullFrame(TGeoWiroSurfCreator* ACreator, QWidget* AParent = nullptr);
  ~TCreateWiroHullFrame() override;
  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }

  QLabel* Title = nullptr;
  QGroupBox* SelectGroup = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPushButton* AddButton = nullptr;
  QToolButton* RemoveButton = nullptr;
  QPushButton* CreateButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QMenu* AddMenu = nullptr;

private:
  void RemoveSelected();
  TGeoWiroSurfCreator* FCreator;
};

} // namespace hulvane
