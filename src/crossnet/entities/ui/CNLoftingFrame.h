#pragma once
// The side panel of a Crossnet lofting: name and colour, the control curves and the split curve,
// the station lists of the three families, the stage sequences of the forward and the aft end,
// and what is displayed.
#include <QWidget>

#include "crossnet/entities/GCNLofting.h"
#include "crossnet/entities/ui/CNLoftFrameParts.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace hulvane {

class TZtColorPanel;
class TZtEdit;

class TCNLoftingFrame : public QWidget, public IGeometryEditFrame, public TCNLoftViewBoxes {
public:
  explicit TCNLoftingFrame(TGeoCNLofting* AEntity, QWidget* AParent = nullptr);
  ~TCNLoftingFrame() override;

  // Fills the controls from the entity without firing their handlers.
  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }

  // The stations of one family: sections, waterlines or buttocks.
  struct TStationGroup : TCNLoftStationControls {
    QGroupBox* Group = nullptr;
  };
  // The stage settings of one end.
  struct TSequenceGroup {
    QGroupBox* Group = nullptr;
    QCheckBox* Stage1 = nullptr;
    QRadioButton* Stage1Planes[3] = {}; // Sections, Waterlines, Buttocks
    QCheckBox* Stage2 = nullptr;
    QRadioButton* Stage2Planes[2] = {}; // the two planes other than stage 1's, tagged
    QCheckBox* Stage2Control = nullptr;
    QCheckBox* Stage2Stage1 = nullptr;
    QCheckBox* Stage3 = nullptr;
    QCheckBox* Stage3Control = nullptr;
    QCheckBox* Stage3Stage1 = nullptr;
    QCheckBox* Stage3Stage2 = nullptr;
  };

  QLabel* Header = nullptr;
  QGroupBox* NameGroup = nullptr;
  TZtEdit* NameEdit = nullptr;
  TZtColorPanel* ColorPanel = nullptr;
  QGroupBox* CurvesGroup = nullptr;
  QListWidget* CurveList = nullptr;
  QPushButton* RemoveButton = nullptr;
  QComboBox* SplitCurveBox = nullptr;
  TStationGroup Stations[3]; // sections, waterlines, buttocks
  TSequenceGroup Sequences[2]; // forward (or the whole loft), aft
  QGroupBox* DisplayGroup = nullptr; // the display boxes

private:
  void BuildStationGroup(int AIndex, const char* ACaption);
  void BuildSequenceGroup(int AIndex, const char* ACaption);
  void UpdateSequence(int AIndex);
  TCNLoftSequence& Sequence(int AIndex) const;
  // One undo step: the change, then the loft regenerates and the views redraw.
  template <typename F>
  void Edit(F&& AChange);
  TGeoCNLoftSurface* EditedEntity() const;

  TGeoCNLofting* FEntity;
  bool FUpdating = false;
};

void RegisterCNLoftingFrame();

} // namespace hulvane
