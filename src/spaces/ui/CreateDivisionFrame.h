#pragma once
// The side panel of the deck and bulkhead creators: a typed position creates a flat division at
// once; the limit boxes and pick buttons preset the limits every new division receives.
#include <QWidget>

#include "model/Geometry.h"
#include "spaces/ui/LimitRows.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace hulvane {

class TGeoSpaceDivisionCreator;

class TCreateDivisionFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCreateDivisionFrame(TGeoSpaceDivisionCreator* ACreator, QWidget* AParent = nullptr);
  ~TCreateDivisionFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }

  QLabel* Heading = nullptr;
  QLabel* PositionLabel = nullptr;
  QLineEdit* PositionEdit = nullptr;
  QPushButton* CancelButton = nullptr;
  QLabel* LimitLabels[LimitRowCount] = {};
  QComboBox* LimitBoxes[LimitRowCount] = {};
  QToolButton* PickButtons[LimitRowCount] = {};

private:
  void CommitLimit(int ARow, const std::string& AText);

  TGeoSpaceDivisionCreator* FCreator;
  bool FUpdating = false;
};

// Installs the frame's factory ("TCreateDivisionFrame").
void RegisterCreateDivisionFrame();

} // namespace hulvane
