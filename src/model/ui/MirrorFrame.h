#pragma once
// The side panel of the mirror operation: the plane's centre, the three world planes with their
// offsets, the named plane entities of the document, and the applying buttons.
#include <string>

#include "controls/ui/ZtFrame.h"
#include "model/Geometry.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace hulvane {

class TGeoMirrorGeometry;
class TZtGroupBox;
class TZtSpinEdit;

class TMirrorFrame : public TZtFrame, public IGeometryEditFrame {
public:
  TMirrorFrame(TGeoMirrorGeometry* AModifier, QWidget* AParent = nullptr);
  ~TMirrorFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FModifier = nullptr; }
  TGeoMirrorGeometry* Modifier() const { return FModifier; }
  // The plane entity chosen, empty for none.
  const std::string& ChosenPlane() const { return FChosenPlane; }
  // What choosing a name in the list does.
  void ComboBox1Change();

  QLabel* EntityClass = nullptr;
  TZtGroupBox *OriginGroup = nullptr, *PlanesGroup = nullptr;
  TZtSpinEdit *ZtSpinEdit4 = nullptr, *ZtSpinEdit5 = nullptr, *ZtSpinEdit6 = nullptr;
  QPushButton *SpeedButton10 = nullptr, *SpeedButton11 = nullptr;
  QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr;
  TZtSpinEdit *ZtSpinEdit7 = nullptr, *ZtSpinEdit8 = nullptr, *ZtSpinEdit9 = nullptr;
  QPushButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton *SpeedButton7 = nullptr, *SpeedButton8 = nullptr, *SpeedButton9 = nullptr;

private:
  template <class TAction> void Act(TAction Action);
  // One component (0 X, 1 Y, 2 Z) of the centre.
  void SetOriginComponent(int Axis, double Value);

  TGeoMirrorGeometry* FModifier;
  std::string FChosenPlane;
  bool FUpdating = false;
};

} // namespace hulvane
