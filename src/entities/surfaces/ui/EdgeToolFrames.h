#pragma once
// The side panels of the surface edge tools: TExtractEdgeFrame (curve kind, welding, finish and
// cancel) and TExtendEdgeFrame (extension direction, magnitude with its distance, plane offset
// and named plane, grouping, finish and cancel).
#include <QWidget>

#include "entities/surfaces/GeoExtendEdge.h"
#include "entities/surfaces/GeoExtractEdge.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace hulvane {

class TZtSpinEdit;

class TExtractEdgeFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TExtractEdgeFrame(TGeoExtractEdge* ACreator, QWidget* AParent = nullptr);
  ~TExtractEdgeFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }

  QLabel* EntityClass = nullptr;
  QGroupBox* GeometryGroup = nullptr;
  QRadioButton* BSplineRadio = nullptr;
  QRadioButton* PolylineRadio = nullptr;
  QCheckBox* WeldCheck = nullptr;
  QPushButton* ExtractButton = nullptr;
  QPushButton* CancelButton = nullptr;

private:
  TGeoExtractEdge* FCreator;
  bool FUpdating = false;
};

class TExtendEdgeFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TExtendEdgeFrame(TGeoExtendEdge* ACreator, QWidget* AParent = nullptr);
  ~TExtendEdgeFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }

  QLabel* EntityClass = nullptr;
  QGroupBox* DirectionGroup = nullptr;
  // edTangential, the three axes, edMirrorCL.
  QRadioButton* DirectionRadios[5] = {};
  QGroupBox* MagnitudeGroup = nullptr;
  // emConstant, the three planes, emNamedPlane.
  QRadioButton* MagnitudeRadios[5] = {};
  QLabel* ExtensionLabel = nullptr;
  TZtSpinEdit* ExtensionSpin = nullptr;
  QLabel* OffsetLabel = nullptr;
  TZtSpinEdit* OffsetSpin = nullptr;
  QToolButton* OffsetPointButton = nullptr;
  QComboBox* PlaneCombo = nullptr;
  QToolButton* PlanePickButton = nullptr;
  QGroupBox* GenerateGroup = nullptr;
  QCheckBox* GroupCheck = nullptr;
  QPushButton* ExtendButton = nullptr;
  QPushButton* CancelButton = nullptr;

private:
  TGeoExtendEdge* FCreator;
  bool FUpdating = false;
};

// Installs both panels with the core's frame registry.
void RegisterEdgeToolFrames();

} // namespace hulvane
