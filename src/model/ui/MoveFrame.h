#pragma once
// The side panel of the move operation: the translation, its origin and destination as typed
// coordinates, the array settings, and the buttons that apply or cancel.
#include "controls/ui/ZtFrame.h"
#include "model/Geometry.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace hulvane {

class TGeoMoveGeometry;
class TZtGroupBox;
class TZtSpinEdit;

class TMoveFrame : public TZtFrame, public IGeometryEditFrame {
public:
  TMoveFrame(TGeoMoveGeometry* AModifier, QWidget* AParent = nullptr);
  ~TMoveFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FModifier = nullptr; }
  TGeoMoveGeometry* Modifier() const { return FModifier; }

  QLabel* EntityClass = nullptr;
  TZtGroupBox *TranslationGroup = nullptr, *OriginGroup = nullptr, *ArrayGroup = nullptr,
              *DestinationGroup = nullptr;
  // Translation, with their "Zero" buttons, and the applying buttons.
  TZtSpinEdit *ZtSpinEdit3 = nullptr, *ZtSpinEdit4 = nullptr, *ZtSpinEdit5 = nullptr;
  QPushButton *SpeedButton10 = nullptr, *SpeedButton11 = nullptr, *SpeedButton12 = nullptr;
  QPushButton *SpeedButton7 = nullptr, *SpeedButton8 = nullptr, *SpeedButton2 = nullptr;
  // Origin.
  TZtSpinEdit *ZtSpinEdit1 = nullptr, *ZtSpinEdit2 = nullptr, *ZtSpinEdit6 = nullptr;
  QPushButton *SpeedButton16 = nullptr, *SpeedButton4 = nullptr, *SpeedButton5 = nullptr;
  QPushButton *SpeedButton13 = nullptr, *SpeedButton14 = nullptr;
  // Array.
  QCheckBox* CheckBox1 = nullptr;
  TZtSpinEdit* ZtSpinEdit7 = nullptr;
  QPushButton* SpeedButton1 = nullptr;
  // Destination.
  TZtSpinEdit *ZtSpinEdit8 = nullptr, *ZtSpinEdit9 = nullptr, *ZtSpinEdit10 = nullptr;
  QPushButton *SpeedButton3 = nullptr, *SpeedButton6 = nullptr, *SpeedButton9 = nullptr;

  // The shared change handlers of the three coordinate groups; each reads all three edits.
  void ZtSpinEdit3Change();
  void ZtSpinEdit1Change();
  void ZtSpinEdit8Change();

private:
  // Runs the action on the operation, then shows its values.
  template <class TAction> void Act(TAction Action);

  TGeoMoveGeometry* FModifier;
  bool FUpdating = false;
};

// Installs the side panels of the transform operations with the core's frame registry.
void RegisterTransformFrames();

} // namespace hulvane
