#pragma once
// The side panel of the Crossnet hull transformation: the states with the writing-back buttons,
// the parameter grid of the parent and derived hull, the volumetric change with its memo, the
// variation's rules and tolerances, adding or removing a parallel middle body, GeoSim scaling
// and a translation. Its rules are the panel state's; this frame shows them and passes the
// user's edits on.
#include <array>
#include <memory>

#include "controls/ui/ZtFrame.h"
#include "model/Geometry.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace hulvane {

class TCFTTransformationPanelState;
class TGeoCFTTransformation;
class TMemoConsole;
class TZtGroupBox;
class TZtParameterGrid;
class TZtSpinEdit;

class TCFTTransformationFrame : public TZtFrame, public IGeometryEditFrame {
public:
  TCFTTransformationFrame(TGeoCFTTransformation* ATransformation, QWidget* AParent = nullptr);
  ~TCFTTransformationFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override;
  const TCFTTransformationPanelState& Panel() const { return *FPanelState; }

  TZtGroupBox *StatesGroup = nullptr, *ParametersGroup = nullptr, *VolumeGroup = nullptr, *EndsGroup = nullptr,
              *TolerancesGroup = nullptr, *VisualisationGroup = nullptr, *BodyGroup = nullptr, *GeoSimGroup = nullptr, *TranslateGroup = nullptr;
  QListWidget* StateList = nullptr;
  QPushButton *ApplyOriginalButton = nullptr, *NewHullButton = nullptr, *CancelButton = nullptr;
  TZtParameterGrid* ParameterGrid = nullptr;
  TZtSpinEdit *DisplacementEdit = nullptr, *CbEdit = nullptr, *CpEdit = nullptr;
  QCheckBox *LCBBox = nullptr, *PMBBox = nullptr, *XMidBox = nullptr;
  TZtSpinEdit *LCBEdit = nullptr, *PMBEdit = nullptr, *XMidEdit = nullptr;
  QPushButton* ApplyVolumeButton = nullptr;
  // Receives the variation's messages.
  TMemoConsole* Memo = nullptr;
  QRadioButton *RegionsRadio = nullptr, *LackenbyRadio = nullptr;
  std::array<QRadioButton*, 3> DeckRadios{};
  QRadioButton *DisplacementToleranceRadio = nullptr, *CbToleranceRadio = nullptr;
  TZtSpinEdit *DisplacementToleranceEdit = nullptr, *CbToleranceEdit = nullptr, *LCBToleranceEdit = nullptr;
  // "Visualisation": rows Curves … Waterplane (in draw-state order), columns Original and Transformed.
  std::array<QCheckBox*, 7> OriginalBoxes{}, TransformedBoxes{};
  QLabel* BodyLengthLabel = nullptr;
  TZtSpinEdit* BodyLengthEdit = nullptr;
  QPushButton* BodyButton = nullptr;
  // LBP, LOA, DWL, BMax, Bwl, Depth, Draught.
  std::array<TZtSpinEdit*, 7> GeoSimEdits{};
  TZtSpinEdit* ScaleFactorEdit = nullptr;
  QPushButton* ApplyGeoSimButton = nullptr;
  std::array<TZtSpinEdit*, 3> TranslateEdits{};
  QPushButton* ApplyTranslateButton = nullptr;

private:
  template <class TAction> void Act(TAction Action);
  void ShowVolumetric();
  void ShowGeoSim();
  void UpdateGrid();
  void ShowDrawStates();

  TGeoCFTTransformation* FTransformation;
  // Behind a pointer: the panel's declarations stay out of the shell that includes this.
  std::unique_ptr<TCFTTransformationPanelState> FPanelState;
  TCFTTransformationPanelState& FPanel;
  bool FUpdating = false;
};

// Installs the panel with the core's frame registry.
void RegisterCFTTransformationFrame();

} // namespace hulvane
