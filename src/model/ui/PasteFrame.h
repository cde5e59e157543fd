#pragma once
// The side panel of the paste operation: which kind of geometry to make of the pasted numbers,
// the plane that two columns of numbers lie in, and the buttons that paste or cancel.
#include "controls/ui/ZtFrame.h"
#include "model/Geometry.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace hulvane {

class TGeoPaste;

class TPasteFrame : public TZtFrame, public IGeometryEditFrame {
public:
  TPasteFrame(TGeoPaste* ACreator, QWidget* AParent = nullptr);
  ~TPasteFrame() override;

  // The kinds offered, the chosen kind and plane, without running the click handlers.
  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }
  TGeoPaste* Creator() const { return FCreator; }

  void RadioButton1Click();
  void RadioButton2Click();
  void RadioButton3Click();
  void RadioButton4Click();
  void RadioButton5Click();
  void RadioButton6Click();
  void RadioButton7Click();
  void RadioButton8Click();
  void RadioButton9Click();
  void Button1Click();
  void Button2Click();

  QLabel* EntityClass = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QRadioButton* RadioButton3 = nullptr;
  QRadioButton* RadioButton4 = nullptr;
  QRadioButton* RadioButton5 = nullptr;
  QRadioButton* RadioButton6 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QRadioButton* RadioButton7 = nullptr;
  QRadioButton* RadioButton8 = nullptr;
  QRadioButton* RadioButton9 = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

private:
  TGeoPaste* FCreator;
};

// Installs the frame with the core's frame registry.
void RegisterPasteFrame();

} // namespace hulvane
