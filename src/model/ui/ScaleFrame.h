#pragma once
// The side panel of the scale operation: the factors per axis (optionally locked together), the
// origin they scale about, the applying buttons and the one-click conversions of model units.
#include "controls/ui/ZtFrame.h"
#include "model/Geometry.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace hulvane {

class TGeoScaleGeometry;
class TZtGroupBox;
class TZtSpinEdit;

class TScaleFrame : public TZtFrame, public IGeometryEditFrame {
public:
  TScaleFrame(TGeoScaleGeometry* AModifier, QWidget* AParent = nullptr);
  ~TScaleFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FModifier = nullptr; }
  TGeoScaleGeometry* Modifier() const { return FModifier; }

  QLabel* EntityClass = nullptr;
  TZtGroupBox *FactorsGroup = nullptr, *OriginGroup = nullptr, *UnitsGroup = nullptr;
  TZtSpinEdit *ZtSpinEdit1 = nullptr, *ZtSpinEdit2 = nullptr, *ZtSpinEdit3 = nullptr;
  QPushButton* SpeedButton12 = nullptr; // "Reset"
  QCheckBox* CheckBox1 = nullptr;       // "Lock Scale Factors"
  QPushButton *SpeedButton7 = nullptr, *SpeedButton8 = nullptr, *SpeedButton9 = nullptr;
  TZtSpinEdit *ZtSpinEdit4 = nullptr, *ZtSpinEdit5 = nullptr, *ZtSpinEdit6 = nullptr;
  QPushButton *SpeedButton10 = nullptr, *SpeedButton11 = nullptr;
  // The unit conversions, in the panel's order.
  QPushButton *SpeedButton2 = nullptr, *SpeedButton1 = nullptr, *SpeedButton3 = nullptr,
              *SpeedButton4 = nullptr, *SpeedButton5 = nullptr, *SpeedButton6 = nullptr;

private:
  // A typed factor: all three when locked, else that axis.
  void FactorChanged(int Axis, TZtSpinEdit* Edit);
  template <class TAction> void Act(TAction Action);

  TGeoScaleGeometry* FModifier;
  bool FUpdating = false;
};

} // namespace hulvane
