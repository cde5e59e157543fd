#pragma once
// Controls both monohull side panels share: their collapsible groups, the stage settings of one
// end's loft sequence and the grid of generation sections with its insert and delete buttons.
#include <QPalette>

#include <functional>
#include <vector>

#include "controls/ui/ZtGroupBox.h"
#include "hullgen/monohull/MonohullGenerator.h"

class QCheckBox;
class QGridLayout;
class QRadioButton;
class QTableWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace hulvane {

class TZtParameterGrid;

// A group box added to the panel's column; it keeps its content's height.
TZtGroupBox* AddLoftPanelGroup(QWidget* AFrame, QVBoxLayout* ALayout, const char* ACaption, const char* AName,
                               TZtGroupBoxState AState);
// The grid the controls of a group are laid out in.
QGridLayout* LoftPanelGrid(QWidget* AGroup);
// An editable parameter grid filling a group: no column headers, categories shown, columns sized
// to their values.
TZtParameterGrid* AddLoftParameterGrid(QWidget* AGroup, const char* AName, int AFirstColumnWidth, int AMinimumHeight);

// One box of the extended view options: the generator's diagnostic drawing it switches.
struct TLoftExtendedViewBox {
  TCNMonohullGeneratorDebugDrawOption Option;
  const char* Caption;
};
using TLoftExtendedViewBoxes = TLoftExtendedViewBox[8];

// The eight boxes of the extended view options, two to a row, named "Extended<i>". A click, while
// AEditable answers true, includes or excludes its option in what AOptions gives and passes the
// result to ASetOptions.
void BuildLoftExtendedViewBoxes(QWidget* AFrame, QWidget* AGroup, QCheckBox* (&ABoxes)[8],
                                const TLoftExtendedViewBoxes& AItems, const std::function<bool()>& AEditable,
                                const std::function<TCNMonohullGeneratorDebugDrawOptions()>& AOptions,
                                const std::function<void(TCNMonohullGeneratorDebugDrawOptions)>& ASetOptions);
// Each box shows whether its option is among AOptions.
void UpdateLoftExtendedViewBoxes(QCheckBox* (&ABoxes)[8], const TLoftExtendedViewBoxes& AItems,
                                 TCNMonohullGeneratorDebugDrawOptions AOptions);

// The stage settings of one end.
struct TLoftSequenceControls {
  TZtGroupBox* Group = nullptr;
  QCheckBox* Stage1 = nullptr;
  QRadioButton* Stage1Planes[2] = {}; // Waterlines, Buttocks
  QCheckBox* Stage2 = nullptr;
  QRadioButton* Stage2Planes[2] = {}; // Stations, then the family stage 1 leaves
  QCheckBox* Stage3 = nullptr;
  QCheckBox* Separate = nullptr; // the forward group only; its handler is the panel's own
};

// Runs one change of the generator as the panel's edit step (and refreshes the panel).
using TLoftGeneratorEdit = std::function<void(const std::function<void(TCNMonohullGenerator&)>&)>;

// The group of end AIndex (0 forward or the whole hull, 1 aft) with its stage boxes and plane
// buttons; every click goes through AEdit on that end's sequence.
void BuildLoftSequenceControls(QWidget* AFrame, QVBoxLayout* ALayout, TLoftSequenceControls& AControls, int AIndex,
                               const char* ACaption, TZtGroupBoxState AState, const TLoftGeneratorEdit& AEdit);
// Fills the group from ASequence; without one every box is cleared and every control disabled.
// The first stage box is enabled only with AStage1Enabled, the rest follow the stages above them.
void UpdateLoftSequenceControls(TLoftSequenceControls& AControls, const TCNMonoHullGeneratorLoftSequence* ASequence,
                                bool AStage1Enabled);

// What the generation grid does with the user's edits. Each handler refreshes the panel itself.
struct TLoftGenerationHandlers {
  // False while the panel fills its controls or has lost its entity: the edit is ignored.
  std::function<bool()> Editable;
  // The cell of ARow edited: AValue when the text was a number (AOk), and the panel refreshed.
  std::function<void(int ARow, bool AOk, double AValue)> Set;
  std::function<void(int ARow, bool AAfter)> Insert;
  std::function<void(int ARow)> Delete;
};

// The generation sections: a two-column grid of index and position, and the buttons that insert
// before or after and delete the selected row.
struct TLoftGenerationControls {
  TZtGroupBox* GenerationGroup = nullptr;
  QTableWidget* GenerationGrid = nullptr;
  QToolButton* InsertBefore = nullptr;
  QToolButton* InsertAfter = nullptr;
  QToolButton* DeleteGeneration = nullptr;

  // The data row of the grid that is selected, -1 when none.
  int GenerationRow() const;
};

// AItem names a row in the buttons' tool tips ("section" or "station").
void BuildLoftGenerationControls(QWidget* AFrame, QVBoxLayout* ALayout, TLoftGenerationControls& AControls,
                                 const char* AItem, const TLoftGenerationHandlers& AHandlers);
// One row per value, the selection kept where it still exists; the index cells use APalette's
// button colour.
void UpdateLoftGenerationControls(TLoftGenerationControls& AControls, const std::vector<double>& AValues,
                                  const QPalette& APalette);

} // namespace hulvane
