#pragma once
// The side panel when several decks and bulkheads are selected: one colour swatch for all of
// them, the limits every selected kind shares, and a button that rebuilds them all.
#include <QWidget>

#include <string>

#include "model/Geometry.h"
#include "spaces/ui/LimitRows.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace hulvane {

class TGeoMultiSpaceDivision;
class TZtColorPanel;

class TMultiSpaceSelectFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TMultiSpaceSelectFrame(TGeoMultiSpaceDivision* AOperation, QWidget* AParent = nullptr);
  ~TMultiSpaceSelectFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FOperation = nullptr; }

  QLabel* Heading = nullptr;
  QGroupBox* ColorGroup = nullptr;
  TZtColorPanel* ColorPanel = nullptr;
  QLabel* ColorText = nullptr; // "(different colors)" over the swatch
  QGroupBox* LimitsGroup = nullptr;
  QLabel* LimitLabels[LimitRowCount] = {};
  QComboBox* LimitBoxes[LimitRowCount] = {};
  QToolButton* PickButtons[LimitRowCount] = {};
  QGroupBox* UpdateGroup = nullptr;
  QPushButton* RegenerateButton = nullptr;

private:
  void CommitLimit(int ARow, const std::string& AText);

  TGeoMultiSpaceDivision* FOperation;
  bool FUpdating = false;
};

// Installs the frame's factory ("TMultiSpaceSelectFrame").
void RegisterMultiSpaceSelectFrame();

} // namespace hulvane
