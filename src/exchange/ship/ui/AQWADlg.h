#pragma once
// "AQWA DAT": the window in which a panel model built by the deck export is completed and saved.
// One structure at a time is shown in a 3D view, where panels are picked to flip their normals or
// their diffraction flag; the side panel edits symmetry, displacement, draught, centre of gravity
// and inertias. The window does not own the model.
#include <QDialog>

#include "exchange/ship/AQWA.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolBar;

namespace hulvane {

class TOpenGLViewWidget;
class TZtSpinEdit;

class TAQWAForm : public QDialog {
public:
  explicit TAQWAForm(QWidget* AParent = nullptr);
  ~TAQWAForm() override;

  void LoadModel(TAQWAModel& AModel);
  void LoadStructure(TAQWAStructure& AStructure);
  TAQWAModel* Model() const { return FModel; }
  TAQWAStructure* Structure() const { return FStructure; }
  void SetStructure(TAQWAStructure* Value);
  int StructureIndex() const { return FStructureIndex; }
  void SetStructureIndex(int Value);
  TAQWADrawOptions DrawOptions() const { return FDrawOptions; }
  bool DrawOption(TAQWADrawOption AOption) const { return FDrawOptions.Contains(AOption); }
  // Writing a changed value redraws.
  void SetDrawOption(TAQWADrawOption AOption, bool Value);
  bool DrawAllStructures() const { return FDrawAllStructures; }
  void SetDrawAllStructures(bool Value);
  bool AllowOpen() const;
  void SetAllowOpen(bool Value);

  // The actions of the buttons, callable without clicks.
  void DisplacementFromDraught();
  void DraughtFromDisplacement();
  void EstimateInertia();
  void DiffractionFromDraught();
  void FlipAllNormals();
  void FlipSelectedNormals();
  void ToggleElementDiffraction();
  void ZoomSelection();
  void Open();
  void Save();
  void Redraw();
  // Enables and checks the controls from the state (what the window does when idle).
  void UpdateControls();

  QToolBar* ToolBar;
  QAction *OpenAction, *SaveAction, *CloseAction;
  QAction *ZoomAction, *PanAction, *RotateAction, *ZoomInAction, *ZoomOutAction, *ZoomAllAction,
      *ZoomSelectionAction, *ZoomWindowAction, *ZoomPreviousAction, *ProjectionAction, *StationsAction,
      *WaterlinesAction, *ButtocksAction, *SelectAction, *AllStructuresAction;
  QAction *DiffractionFromDraughtAction, *FlipAllNormalsAction;
  QMenu* ContextMenu;
  QAction *FlipSelectedAction, *ToggleDiffractionAction, *ContextAllStructuresAction;
  QAction *DisplayNodesAction, *DisplayElementsAction, *DisplayNormalsAction, *DisplayDiffractionAction,
      *DisplaySymmetryAction, *DisplayWaterlineAction, *DisplayCentreOfGravityAction;
  TOpenGLViewWidget* View;
  QComboBox* StructureList;
  QGroupBox *SymmetryGroup, *DisplacementGroup, *GravityGroup, *InertiaGroup, *EstimateGroup;
  QCheckBox *SymmetricalXBox, *SymmetricalYBox;
  TZtSpinEdit *DisplacementEdit, *DraughtEdit, *XEdit, *YEdit, *ZEdit, *IxxEdit, *IyyEdit, *IzzEdit;
  TZtSpinEdit *CxxEdit, *CyyEdit, *CzzEdit, *LengthEdit, *BreadthEdit;
  QPushButton *DisplacementButton, *DraughtButton, *EstimateButton;
  QStatusBar* StatusBar;

private:
  void BuildControls();
  void ConnectView();
  void PositionChanged();
  void FillStructureList();
  TZtSpinEdit* AddEdit(QWidget* AParent, int APrecision);

  TAQWAModel* FModel = nullptr;
  TAQWAStructure* FStructure = nullptr;
  int FStructureIndex = 0;
  TAQWADrawOptions FDrawOptions{aqElements, aqNormals, aqDiffraction, aqSymmetry};
  bool FDrawAllStructures = false;
  bool FLoading = false;
};

// Makes the deck export show the window whenever there are windows.
void RegisterAQWAForm();

} // namespace hulvane
