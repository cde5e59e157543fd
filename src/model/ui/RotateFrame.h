#pragma once
// The side panel of the rotate operation: the axis and angle of the last rotation, the rotation
// history, preset angles and the handle alignment buttons, the centre of rotation and the array
// settings.
#include "controls/ui/ZtFrame.h"
#include "model/Geometry.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace hulvane {

class TGeoRotateGeometry;
class TZtGroupBox;
class TZtSpinEdit;

class TRotateFrame : public TZtFrame, public IGeometryEditFrame {
public:
  TRotateFrame(TGeoRotateGeometry* AModifier, QWidget* AParent = nullptr);
  ~TRotateFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FModifier = nullptr; }
  TGeoRotateGeometry* Modifier() const { return FModifier; }

  QLabel* EntityClass = nullptr;
  TZtGroupBox *RotationsGroup = nullptr, *OriginGroup = nullptr, *ArrayGroup = nullptr;
  QComboBox* ComboBox1 = nullptr; // "Rotate Axis:"
  TZtSpinEdit* ZtSpinEdit8 = nullptr; // "Rotate Angle:" in degrees
  QPushButton* SpeedButton9 = nullptr; // "Negate"
  QListWidget* ListBox1 = nullptr;     // the rotation history
  QWidget* GridPanel1 = nullptr;
  // Preset angles 0, 30, 45, 60, 90 and 180 degrees.
  QPushButton *SpeedButton6 = nullptr, *SpeedButton10 = nullptr, *SpeedButton11 = nullptr, *SpeedButton12 = nullptr,
              *SpeedButton13 = nullptr, *SpeedButton14 = nullptr;
  QPushButton *SpeedButton19 = nullptr, *SpeedButton18 = nullptr, *SpeedButton20 = nullptr;
  QPushButton *SpeedButton21 = nullptr, *SpeedButton3 = nullptr;
  QPushButton *SpeedButton7 = nullptr, *SpeedButton8 = nullptr, *SpeedButton2 = nullptr;
  TZtSpinEdit *ZtSpinEdit4 = nullptr, *ZtSpinEdit5 = nullptr, *ZtSpinEdit6 = nullptr;
  QPushButton *SpeedButton16 = nullptr, *SpeedButton15 = nullptr, *SpeedButton17 = nullptr;
  QPushButton *SpeedButton4 = nullptr, *SpeedButton5 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  TZtSpinEdit* ZtSpinEdit7 = nullptr;
  QPushButton* SpeedButton1 = nullptr;

private:
  template <class TAction> void Act(TAction Action);

  TGeoRotateGeometry* FModifier;
  bool FUpdating = false;
};

} // namespace hulvane
