#pragma once
// The side panel of the monohull form curves: name and colour, which ends are built ("Create Aft
// End", "Create Fore End", each an undoable change) and every form parameter in a grid by
// category. A value typed into the grid rebuilds the curves and shows every value again, as the
// clamping setters may have moved others; the styles are chosen from drop-down lists.
#include <QWidget>

#include "controls/ui/ZtFrame.h"
#include "hullgen/monohull/GCNMonohullFormCurves.h"
#include "model/Geometry.h"

class QCheckBox;
class QGroupBox;
class QLabel;

namespace hulvane {

class TZtColorPanel;
class TZtEdit;
class TZtParameterGrid;

class TCNMonohullFormCurvesFrame : public TZtFrame, public IGeometryEditFrame, public IMonohullFormCurvesParametersView {
public:
  explicit TCNMonohullFormCurvesFrame(TGeoCNMonohullFormCurves* AEntity, QWidget* AParent = nullptr);
  ~TCNMonohullFormCurvesFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  // The grid's values from the node's parameters.
  void UpdateParameters() override;
  TGeoCNMonohullFormCurves* Entity() const { return FEntity; }

  QLabel* EntityClass = nullptr;
  QGroupBox* NameGroup = nullptr;
  TZtEdit* ZtEdit1 = nullptr;
  TZtColorPanel* ZtColorPanel1 = nullptr;
  QGroupBox* OptionsGroup = nullptr;
  QCheckBox* CheckBox1 = nullptr; // "Create Aft End"
  QCheckBox* CheckBox2 = nullptr; // "Create Fore End"
  QGroupBox* ParametersGroup = nullptr;
  TZtParameterGrid* ZtParameterGrid1 = nullptr;

private:
  void EndClick(TCNMonoHullFormCurvesEndOption AOption, bool AChecked);

  TGeoCNMonohullFormCurves* FEntity;
  // Set while the frame writes its own controls, so that their signals do not write back.
  bool FUpdating = false;
};

// Installs the panel with the core's frame registry.
void RegisterCNMonohullFormCurvesFrame();

} // namespace hulvane
