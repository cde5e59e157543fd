#pragma once
// The side panel of the hull transformation: the history of hull states with the writing-back
// buttons, the GeoSim fields of the main dimensions, the parent's reference positions, the
// targets of a change of the volume distribution, what is drawn of the parent and the derived
// hull, and the length of the parallel middle body. Its arithmetic and enable rules are the
// panel state's; this frame only shows them and passes the user's edits on.
#include <array>

#include "controls/ui/ZtFrame.h"
#include "model/Geometry.h"
#include "transform/HullTransformPanel.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace hulvane {

class TGeoHullTransformation;
class TZtGroupBox;
class TZtSpinEdit;

class THullTransformFrame : public TZtFrame, public IGeometryEditFrame {
public:
  THullTransformFrame(TGeoHullTransformation* ATransformation, QWidget* AParent = nullptr);
  ~THullTransformFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FTransformation = nullptr; }
  TGeoHullTransformation* Transformation() const { return FTransformation; }
  const THullTransformPanelState& Panel() const { return FPanel; }

  TZtGroupBox *HistoryGroup = nullptr, *GeoSimGroup = nullptr, *VolumeGroup = nullptr,
              *VisualisationGroup = nullptr, *LengthenGroup = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPushButton *ApplyOriginalButton = nullptr, *NewHullButton = nullptr, *CancelButton = nullptr;
  // LBP, LOA, DWL, BMax, BWL, Depth, Draught.
  std::array<TZtSpinEdit*, 7> GeoSimEdits{};
  // XAft, XPMBAft, XPMBFwd, XFwd and their pick buttons.
  std::array<TZtSpinEdit*, 4> ReferenceEdits{};
  std::array<QPushButton*, 4> PickButtons{};
  QRadioButton *LackenbyRadio = nullptr, *McNaullRadio = nullptr;
  QCheckBox *DisplacementBox = nullptr, *LCBBox = nullptr, *ExtentsBox = nullptr, *PositionBox = nullptr;
  QLabel *DisplacementLabel = nullptr, *LCBLabel = nullptr, *ExtentsLabel = nullptr, *PositionLabel = nullptr;
  TZtSpinEdit *DisplacementEdit = nullptr, *CbEdit = nullptr, *CpEdit = nullptr, *LCBEdit = nullptr,
              *PMBLengthEdit = nullptr, *PMBCentreEdit = nullptr, *PMBAftEdit = nullptr, *PMBFwdEdit = nullptr;
  QPushButton* ApplyChangeButton = nullptr;
  QLabel* ParametersRowLabel = nullptr;
  // Rows outline .. waterplane; column 0 the original, 1 the transformed.
  std::array<std::array<QCheckBox*, 2>, 6> DrawBoxes{};
  TZtSpinEdit* LengthenEdit = nullptr;

private:
  // Runs the action on the operation, then refreshes.
  template <class TAction> void Act(TAction Action);
  // A change field's edit, then the fields shown again.
  template <class TEdit> void EditField(TEdit Edit);
  void ShowChangeFields();

  TGeoHullTransformation* FTransformation;
  THullTransformPanelState FPanel;
  bool FUpdating = false;
};

// Installs the panel with the core's frame registry.
void RegisterHullTransformFrame();

} // namespace hulvane
