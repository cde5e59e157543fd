#pragma once
// The side panel of the least-squares B-spline fit: sampling of a curve source, the number of
// control points and order of the fit, the source entity and the generate buttons.
#include <QWidget>

#include "entities/curves/LeastSquaresFit.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace hulvane {

class TZtSpinEdit;

class TLeastSquaresFitFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TLeastSquaresFitFrame(TGeoLeastSquaresBSplineCreator* ACreator, QWidget* AParent = nullptr);
  ~TLeastSquaresFitFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }

  QLabel* EntityClass = nullptr;
  QGroupBox* SampledGroup = nullptr;
  TZtSpinEdit* ZtSpinEdit1 = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QGroupBox* FittedGroup = nullptr;
  TZtSpinEdit* ZtSpinEdit2 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QLabel* Label4 = nullptr;
  QGroupBox* SourceGroup = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QGroupBox* GenerationGroup = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button2 = nullptr;

private:
  TGeoLeastSquaresBSplineCreator* FCreator;
  bool FUpdating = false;
};

void RegisterLeastSquaresFitFrame();

} // namespace hulvane
