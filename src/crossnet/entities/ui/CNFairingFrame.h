#pragma once
// The side panel of the curve fairing: what is displayed (unfaired and faired curve, control
// polygons, points, curvature tufts and their length), the fairing model and bias, and the
// Apply and Cancel buttons.
#include <QWidget>

#include "crossnet/entities/GCNCurveFairing.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace hulvane {

class TZtGroupBox;

class TCNFairingFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCNFairingFrame(TGeoCNCurveFairing* AFairing, QWidget* AParent = nullptr);
  ~TCNFairingFrame() override;

  // Shows the operation's model, bias, tuft length and draw flags without firing the handlers.
  void UpdateFrame() override;
  void ReleaseObject() override { FFairing = nullptr; }

  // --- the handlers, also reached from the controls
  void ComboBox2Change();
  void TrackBar1Change();
  void TrackBar2Change();

  QLabel* Header = nullptr;
  TZtGroupBox* VisualisationGroup = nullptr;
  QSlider* TrackBar1 = nullptr;
  QLabel* Label7 = nullptr;
  QCheckBox* CheckBox10 = nullptr;
  QCheckBox* CheckBox6 = nullptr;
  QCheckBox* CheckBox5 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QCheckBox* CheckBox11 = nullptr;
  QCheckBox* CheckBox7 = nullptr;
  QCheckBox* CheckBox8 = nullptr;
  QCheckBox* CheckBox3 = nullptr;
  TZtGroupBox* FairingGroup = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QSlider* TrackBar2 = nullptr;
  QPushButton* SpeedButton5 = nullptr;
  QPushButton* SpeedButton2 = nullptr;

private:
  TGeoCNCurveFairing* FFairing;
  bool FUpdating = false;
};

void RegisterCNFairingFrame();

} // namespace hulvane
