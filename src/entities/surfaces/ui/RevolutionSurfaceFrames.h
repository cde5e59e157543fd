/*
 * Declares two Qt panels that show a geometry object through the IGeometryEditFrame calls and hold
 * it by plain pointer. Both embed the same sweep widget, which knows neither object: its owner
 * pushes values in with SetValues and receives edits through the three callbacks. A panel may
 * outlive its object, since ReleaseObject exists to cut the link, so code behind a panel has to
 * expect a null pointer.
 */
#pragma once
// The side panels of the surface of revolution (TRevolutionSurfaceFrame) and of its creator
// (TCreateRevolutionSurfaceFrame).
#include <QGroupBox>
#include <QWidget>

#include "entities/surfaces/GeoRevolutionSurface.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace hulvane {

class TSurfaceNameGroup;
class TSurfaceViewGroup;
class TZtSpinEdit;

// "Revolution Sweep Angle" and "Segmentation", shared by both panels.
class TRevolutionSweepGroups : public QWidget {
public:
  explicit TRevolutionSweepGroups(QWidget* AParent);
  void SetValues(const TRevolutionSettings& ASettings, bool AHasSegments);

  QGroupBox* SweepGroup = nullptr;
  QCheckBox* SweepBox = nullptr;
  TZtSpinEdit* AngleEdit = nullptr;
  QGroupBox* SegmentGroup = nullptr;
  TZtSpinEdit* SegmentsEdit = nullptr;
  // An unassigned std::function throws std::bad_function_call when invoked, so these three need a
  // target or a test before the call.
  std::function<void(bool)> OnFullRevolution;
  std::function<void(double)> OnAngle; // radians
  std::function<void(int)> OnSegments;

private:
  bool FUpdating = false;
};

class TRevolutionSurfaceFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TRevolutionSurfaceFrame(TGeoRevolutionSurface* AEntity, QWidget* AParent = nullptr);
  ~TRevolutionSurfaceFrame() override;
  void UpdateFrame() override;
  void ReleaseObject() override;
  // An axis point is being dragged: "Two Points:" ticked (its handler not run), the grid refilled.
  void UpdatePoints();

  TSurfaceNameGroup* NameGroup = nullptr;
  QGroupBox* CurveGroup = nullptr;
  QComboBox* CurveBox = nullptr;
  QGroupBox* AxisGroup = nullptr;
  QRadioButton* AxisButtons[5] = {}; // in TGeoRevolutionOptions order
  QTableWidget* PointGrid = nullptr;
  TRevolutionSweepGroups* Sweep = nullptr;
  TSurfaceViewGroup* ViewGroup = nullptr;

private:
  void FillPoints();

  // Unlike the widget pointers this has no default value, so the constructor must set it.
  TGeoRevolutionSurface* FEntity;
  bool FUpdating = false;
};

class TCreateRevolutionSurfaceFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCreateRevolutionSurfaceFrame(TGeoCreateRevolutionSurface* ACreator, QWidget* AParent = nullptr);
  ~TCreateRevolutionSurfaceFrame() override;
  void UpdateFrame() override;
  // Only the link is cut here; the widgets stay alive and must tolerate a null FCreator.
  void ReleaseObject() override { FCreator = nullptr; }

  QGroupBox* CurvesGroup = nullptr;
  QToolButton* PickButton = nullptr;
  QComboBox* CurveBox = nullptr;
  QGroupBox* AxisGroup = nullptr;
  // One button fewer than in the edit panel, so a loop over five options would overrun this array.
  QRadioButton* AxisButtons[4] = {}; // soZAxis .. soEndPoints
  TRevolutionSweepGroups* Sweep = nullptr;
  QGroupBox* CreateGroup = nullptr;
  QPushButton* DynamicButton = nullptr;
  QPushButton* StaticButton = nullptr;
  QPushButton* CancelButton = nullptr;

private:
  TGeoCreateRevolutionSurface* FCreator;
  bool FUpdating = false;
};

void RegisterRevolutionSurfaceFrames();

} // namespace hulvane
