/*
 * Declares three panels that are both Qt widgets and edit frames, so the model can refresh or
 * release them through IGeometryEditFrame without knowing the widgets. Each holds a plain pointer
 * to the object it edits, which it does not own, and a flag that marks a refresh in progress. The
 * constructors create the controls, and UpdateFrame fills them from the object.
 */
#pragma once
// The side panels of a cloud section, of its creator and of several selected sections.
#include <QWidget>

#include "model/Geometry.h"

namespace hulvane {
class TZtColorPanel;
}

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace hulvane {

class TGeoCloudSection;
class TGeoCloudSectionCreator;
class TGeoMultiCloudSection;

class TCloudSectionFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCloudSectionFrame(TGeoCloudSection* AEntity, QWidget* AParent = nullptr);
  ~TCloudSectionFrame() override;
  void UpdateFrame() override;
  // Afterwards the panel may stay open: its handlers and UpdateFrame do nothing to the entity, and
  // the destructor no longer reports to it.
  void ReleaseObject() override { FEntity = nullptr; }

  // The controls are children in the Qt widget tree and are deleted with the panel, so outside
  // code must not delete or keep them.
  QComboBox* DatasetList = nullptr;
  QComboBox* PlaneList = nullptr;
  QDoubleSpinBox* OffsetEdit = nullptr;
  // XY, YZ and XZ; all three are unchecked while the section lies on a plane entity.
  QRadioButton* PlaneButtons[3] = {};
  QDoubleSpinBox* ThicknessEdit = nullptr;
  QDoubleSpinBox* CellSizeEdit = nullptr;
  QComboBox* ClipList = nullptr;
  QToolButton* ApplyButton = nullptr;
  QToolButton* PolylineButton = nullptr;
  QLineEdit* NameEdit = nullptr;
  TZtColorPanel* ColorPanel = nullptr;
  QCheckBox* GridCheck = nullptr;

private:
  TGeoCloudSection* FEntity;
  // Set only inside UpdateFrame; while it is true, control signals do not reach the entity.
  bool FUpdating = false;
};

class TCloudSectionCreatorFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCloudSectionCreatorFrame(TGeoCloudSectionCreator* ACreator, QWidget* AParent = nullptr);
  ~TCloudSectionCreatorFrame() override;
  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }

  QComboBox* DatasetList = nullptr;
  QComboBox* PlaneList = nullptr;
  QToolButton* PickPlaneButton = nullptr;
  QToolButton* PickPositionButton = nullptr;
  QDoubleSpinBox* OffsetEdit = nullptr;
  QRadioButton* PlaneButtons[3] = {};
  QDoubleSpinBox* ThicknessEdit = nullptr;
  QDoubleSpinBox* CellSizeEdit = nullptr;
  QComboBox* ClipList = nullptr;
  QToolButton* GenerateButton = nullptr;
  QToolButton* CancelButton = nullptr;

private:
  TGeoCloudSectionCreator* FCreator;
  bool FUpdating = false;
};

class TMultiCloudSectionFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TMultiCloudSectionFrame(TGeoMultiCloudSection* AOperation, QWidget* AParent = nullptr);
  ~TMultiCloudSectionFrame() override;
  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }

  QCheckBox* ThicknessCheck = nullptr;
  QDoubleSpinBox* ThicknessEdit = nullptr;
  QCheckBox* CellSizeCheck = nullptr;
  QDoubleSpinBox* CellSizeEdit = nullptr;
  QComboBox* ClipList = nullptr;
  QToolButton* UpdateButton = nullptr;
  QCheckBox* GridCheck = nullptr;
  // Stations, buttocks, waterlines, other planes.
  QCheckBox* PlaneTypeChecks[4] = {};

private:
  TGeoMultiCloudSection* FEntity;
  bool FUpdating = false;
};

// Ties each panel to its class name as the key for the edit frame factory.
void RegisterCloudSectionFrames();

} // namespace hulvane
