#pragma once
// The side panel of a loft generation: name and colour, the design curves, the station lists of
// the three families, what is displayed and the generator's diagnostic drawing, the section area
// targets, the generation stations and the loft sequences of the forward and the aft end.
#include <QWidget>

#include "crossnet/entities/ui/CNLoftFrameParts.h"
#include "hullgen/monohull/GCNLoftGeneration.h"
#include "hullgen/monohull/ui/LoftSequenceControls.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace hulvane {

class TZtColorPanel;
class TZtEdit;
class TZtGroupBox;
class TZtParameterGrid;

class TCNLoftGenerationFrame : public QWidget, public IGeometryEditFrame, public TCNLoftViewBoxes,
                               public TLoftGenerationControls {
public:
  explicit TCNLoftGenerationFrame(TGeoCNLoftGeneration* AEntity, QWidget* AParent = nullptr);
  ~TCNLoftGenerationFrame() override;

  // Fills the controls from the entity without firing their handlers.
  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }

  // The stations of one family: sections, waterlines or buttocks.
  struct TStationGroup : TCNLoftStationControls {
    TZtGroupBox* Group = nullptr;
  };
  // The stage settings of one end.
  using TSequenceGroup = TLoftSequenceControls;

  QLabel* Header = nullptr;
  TZtGroupBox* NameGroup = nullptr;
  TZtEdit* NameEdit = nullptr;
  TZtColorPanel* ColorPanel = nullptr;
  TZtGroupBox* CurvesGroup = nullptr;
  QListWidget* CurveList = nullptr;
  QPushButton* RemoveButton = nullptr;
  TStationGroup Stations[3]; // sections, waterlines, buttocks
  TZtGroupBox* ViewGroup = nullptr; // the display boxes
  TZtGroupBox* ExtendedGroup = nullptr;
  // Vertices, Edges, Faces, Edge Tangents, Waterline Refinement Sections, Edge Tangent
  // Refinement Sections, Tangent Ribbons, Loft Generation Sections.
  QCheckBox* Extended[8] = {};
  TZtGroupBox* TargetsGroup = nullptr;
  TZtParameterGrid* TargetGrid = nullptr;
  TSequenceGroup Sequences[2]; // forward (or the whole loft), aft

private:
  void BuildStationGroup(int AIndex, const char* ACaption, const char* AName);
  void UpdateTargets();
  TCNMonoHullGeneratorLoftSequence& Sequence(int AIndex) const;
  TCNLoftIntersections& Intersects(int AIndex) const;
  // One undo step: the change, then the hull regenerates and the views redraw.
  template <typename F>
  void Edit(F&& AChange);
  TGeoCNLoftSurface* EditedEntity() const;

  TGeoCNLoftGeneration* FEntity;
  bool FUpdating = false;
};

void RegisterCNLoftGenerationFrame();

} // namespace hulvane
