#pragma once
// The side panels of the box: the entity's frame (name, colour, centre and size) and the
// creator's frame (where the world origin lies on the box, the typed size, create and cancel).
#include <QWidget>

#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoBoxCreators.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace hulvane {

class TZtColorPanel;
class TZtEdit;
class TZtSpinEdit;

class TBoxFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TBoxFrame(TGeoBox* AEntity, QWidget* AParent = nullptr);
  ~TBoxFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  TGeoBox* Entity() const { return FEntity; }

  QLabel* EntityClass = nullptr;
  QGroupBox* NameGroup = nullptr;
  TZtEdit* ZtEdit1 = nullptr;
  TZtColorPanel* ZtColorPanel1 = nullptr;
  QGroupBox* CentreGroup = nullptr;
  QGroupBox* SizeGroup = nullptr;
  // X, Y, Z of the centre, then length, width, height (tags 1 to 6).
  TZtSpinEdit* SpinEdits[6] = {};

private:
  TGeoBox* FEntity;
  bool FUpdating = false;
};

class TBoxCreatorFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TBoxCreatorFrame(TGeoBoxCreator* ACreator, QWidget* AParent = nullptr);
  ~TBoxCreatorFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }

  QLabel* EntityClass = nullptr;
  QGroupBox* OriginGroup = nullptr;
  QGroupBox* SizeGroup = nullptr;
  QGroupBox* OptionsGroup = nullptr;
  // X, Y, Z of the centre (only for "Given:"), then length, width, height.
  TZtSpinEdit* SpinEdits[6] = {};
  QLabel* CentreLabels[3] = {};
  QRadioButton* OriginButtons[6] = {};
  QPushButton* CreateButton = nullptr;
  QPushButton* CancelButton = nullptr;

private:
  TGeoBoxCreator* FCreator;
  bool FUpdating = false;
};

void RegisterBoxFrames();

} // namespace hulvane
