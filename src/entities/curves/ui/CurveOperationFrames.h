#pragma once
// The side panels of the curve operations: TProjectFrame (projection onto a plane),
// TProjectCurvesFrame (two views combined) and TSurfaceIntersectionFrame (intersection of two
// shapes). Each list shows the candidates by name; picking buttons start a pick in the view.
#include <QWidget>

#include <vector>

#include "entities/curves/CurveProjection.h"
#include "entities/curves/SurfaceIntersection.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace hulvane {

class TZtSpinEdit;

class TProjectFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TProjectFrame(TGeoProjectCurveOnPlane* ASelector, QWidget* AParent = nullptr);
  ~TProjectFrame() override;
  void UpdateFrame() override;
  void ReleaseObject() override { FSelector = nullptr; }

  QLabel* EntityClass = nullptr;
  QGroupBox* CurveGroup = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QGroupBox* PlaneGroup = nullptr;
  // "XY", "YZ", "XZ", "Plane".
  QRadioButton* PlaneRadios[4] = {};
  QToolButton* SpeedButton2 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QLabel* LocationLabel = nullptr;
  TZtSpinEdit* ZtSpinEdit1 = nullptr;
  QGroupBox* ProjectionGroup = nullptr;
  // Along X, Y, Z, normal to the plane.
  QRadioButton* DirectionRadios[4] = {};
  QGroupBox* GenerationGroup = nullptr;
  QPushButton* CreateButton = nullptr;
  QPushButton* ModifyButton = nullptr;
  QPushButton* CancelButton = nullptr;

private:
  TGeoProjectCurveOnPlane* FSelector;
  std::vector<TGeometry*> FCurves, FPlanes;
  bool FUpdating = false;
};

class TProjectCurvesFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TProjectCurvesFrame(TGeoProjectTwoCurves* ASelector, QWidget* AParent = nullptr);
  ~TProjectCurvesFrame() override;
  void UpdateFrame() override;
  void ReleaseObject() override { FSelector = nullptr; }

  QLabel* EntityClass = nullptr;
  QGroupBox* CurveGroups[2] = {};
  QToolButton* PickButtons[2] = {};
  QComboBox* CurveCombos[2] = {};
  // "in X", "in Y", "in Z" of each curve.
  QRadioButton* ProjectionRadios[2][3] = {};
  QGroupBox* GenerationGroup = nullptr;
  QPushButton* CreateButton = nullptr;
  QPushButton* CancelButton = nullptr;

private:
  TGeoProjectTwoCurves* FSelector;
  bool FUpdating = false;
};

class TSurfaceIntersectionFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TSurfaceIntersectionFrame(TGeoIntersectSurfaces* ASelector, QWidget* AParent = nullptr);
  ~TSurfaceIntersectionFrame() override;
  void UpdateFrame() override;
  void ReleaseObject() override { FSelector = nullptr; }

  QLabel* EntityClass = nullptr;
  QGroupBox* SurfacesGroup = nullptr;
  QToolButton* PickButtons[2] = {};
  QComboBox* SurfaceCombos[2] = {};
  QGroupBox* GenerationGroup = nullptr;
  QPushButton* CreateButton = nullptr;
  QPushButton* CancelButton = nullptr;

private:
  TGeoIntersectSurfaces* FSelector;
  std::vector<TGeometry*> FCandidates[2];
  bool FUpdating = false;
};

void RegisterCurveOperationFrames();

} // namespace hulvane
