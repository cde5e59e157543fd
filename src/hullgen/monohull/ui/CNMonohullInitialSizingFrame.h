#pragma once
// The side panel of a monohull initial sizing: name and colour, the output level with the curve
// and end switches, the sizing's parameter list, the generator's diagnostic and display views,
// the generation sections, the lofting stations of the three families and the loft sequences of
// the forward and the aft end. The hull-form groups are collapsed and disabled below that level.
#include <QWidget>

#include "controls/ui/ZtFrame.h"
#include "crossnet/entities/ui/CNLoftFrameParts.h"
#include "hullgen/monohull/GCNMonohullInitialSizing.h"
#include "hullgen/monohull/ui/LoftSequenceControls.h"
#include "model/Geometry.h"

class QCheckBox;
class QLabel;
class QRadioButton;

namespace hulvane {

class TZtColorPanel;
class TZtEdit;
class TZtGroupBox;
class TZtParameterGrid;

class TCNMonohullInitialSizingFrame : public TZtFrame, public IGeometryEditFrame, public TLoftGenerationControls {
public:
  explicit TCNMonohullInitialSizingFrame(TGeoCNMonohullInitialSizing* AEntity, QWidget* AParent = nullptr);
  ~TCNMonohullInitialSizingFrame() override;

  // Fills every control from the entity without firing their handlers.
  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  // The grid's values from the node's parameters, without rebuilding the grid.
  void UpdateParameters();

  struct TStationGroup : TCNLoftStationControls {
    TZtGroupBox* Group = nullptr;
  };
  using TSequenceGroup = TLoftSequenceControls;

  QLabel* Header = nullptr;
  TZtGroupBox* NameGroup = nullptr;
  TZtEdit* NameEdit = nullptr;
  TZtColorPanel* ColorPanel = nullptr;
  TZtGroupBox* OptionsGroup = nullptr;
  QRadioButton* Levels[3] = {}; // Basic Dimensions, Feature Geometry, Generate Hull Form
  QCheckBox* GenerateCurves = nullptr;
  QCheckBox* ForeEnd = nullptr;
  QCheckBox* AftEnd = nullptr;
  TZtGroupBox* ParametersGroup = nullptr;
  TZtParameterGrid* ParameterGrid = nullptr;
  TZtGroupBox* ExtendedGroup = nullptr;
  // Vertices, Edges, Faces, Edge Tangents, Waterline Refinement Sections, Edge Tangent
  // Refinement Sections, Loft Generation Sections, Tangent Ribbons.
  QCheckBox* Extended[8] = {};
  TZtGroupBox* ViewGroup = nullptr;
  QCheckBox* ViewMirrored = nullptr;
  TStationGroup Stations[3]; // sections, waterlines, buttocks
  TSequenceGroup Sequences[2]; // forward (or the whole hull), aft

private:
  void BuildStationGroup(int AIndex, const char* ACaption, const char* AName);
  // The groups of the hull form: collapsed and disabled below that level.
  void ShowHullFormGroups(bool AHullForm);
  TGeometry* EditedEntity() const;

  TGeoCNMonohullInitialSizing* FEntity;
  bool FUpdating = false;
};

void RegisterCNMonohullInitialSizingFrame();

} // namespace hulvane
