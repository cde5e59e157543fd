#pragma once
// The side panel of the principal dimensions entity: name and colour, the twelve dimensions in a
// parameter grid by category, the view switches (contours, outline, points) and the two scaling
// rules. A value typed into the grid goes through the dimensions' coupling rules; the grid then
// shows every value again, as the rules may have moved others.
#include <QWidget>

#include "controls/ui/ZtFrame.h"
#include "model/Geometry.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace hulvane {

class TGeoOutlineDimensions;
class TZtColorPanel;
class TZtEdit;
class TZtParameterGrid;

class TOutlineFrame : public TZtFrame, public IGeometryEditFrame {
public:
  explicit TOutlineFrame(TGeoOutlineDimensions* AEntity, QWidget* AParent = nullptr);
  ~TOutlineFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  TGeoOutlineDimensions* Entity() const { return FEntity; }

  QLabel* EntityClass = nullptr;
  QGroupBox* NameGroup = nullptr;
  TZtEdit* Edit1 = nullptr;
  TZtColorPanel* ZtColorPanel1 = nullptr;
  QGroupBox* DimensionsGroup = nullptr;
  TZtParameterGrid* ZtParameterGrid1 = nullptr;
  QGroupBox* ViewGroup = nullptr;
  QPushButton* ContoursButton = nullptr;
  QCheckBox* CheckBox2 = nullptr; // "Contours"
  QCheckBox* CheckBox5 = nullptr; // "Outline"
  QCheckBox* CheckBox1 = nullptr; // "Points"
  QGroupBox* ScalingGroup = nullptr;
  QCheckBox* CheckBox3 = nullptr; // "Scale Breadth with Length"
  QCheckBox* CheckBox4 = nullptr; // "Scale Depth with Breadth"

private:
  void ContoursClick(bool AChecked);
  void SetupContoursClick();

  TGeoOutlineDimensions* FEntity;
  // Set while the frame writes its own controls, so that their signals do not write back.
  bool FUpdating = false;
};

// Installs the panel with the core's frame registry.
void RegisterOutlineFrame();

} // namespace hulvane
