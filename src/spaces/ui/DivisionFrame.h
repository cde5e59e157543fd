#pragma once
// The side panel of a deck or bulkhead: name and colour; its position (a flat division) or the
// grid of its shape points (a shaped one); the five limits with their pick buttons; and the
// modelling debug window. What the rows mean and what the buttons do is decided beside the
// entity, without a display; this frame only shows and forwards.
#include <QWidget>

#include <string>

#include "model/Geometry.h"
#include "spaces/ui/LimitRows.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace hulvane {

class TGeoSpaceDivision;
class TZtColorPanel;
class TZtGrid;

class TDivisionFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TDivisionFrame(TGeoSpaceDivision* AEntity, QWidget* AParent = nullptr);
  ~TDivisionFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }

  QLabel* Heading = nullptr;
  QGroupBox* NameGroup = nullptr;
  QLineEdit* NameEdit = nullptr;
  TZtColorPanel* ColorPanel = nullptr;
  QGroupBox* PlaneGroup = nullptr;
  QLabel* PositionLabel = nullptr;
  QLineEdit* PositionEdit = nullptr;
  QPushButton* AddShapeButton = nullptr;
  QGroupBox* ShapeGroup = nullptr;
  QToolButton* AddAboveButton = nullptr;
  QToolButton* AddBelowButton = nullptr;
  QToolButton* DeleteRowButton = nullptr;
  QToolButton* PrimaryPlaneButton = nullptr;
  QToolButton* SecondaryPlaneButton = nullptr;
  QToolButton* SymmetryButton = nullptr;
  TZtGrid* ShapeGrid = nullptr;
  QPushButton* ShapeApplyButton = nullptr;
  QPushButton* RemoveShapeButton = nullptr;
  QGroupBox* LimitsGroup = nullptr;
  QLabel* LimitLabels[LimitRowCount] = {};
  QComboBox* LimitBoxes[LimitRowCount] = {};
  QToolButton* PickButtons[LimitRowCount] = {};
  QPushButton* LimitsApplyButton = nullptr;
  QPushButton* DebugButton = nullptr;

private:
  void CommitLimit(int ARow, const std::string& AText);
  void ApplyShape();
  void ApplyLimits();
  void InsertShapeRow(bool ABelow);
  void DeleteShapeRow();
  void EditShapeCell(int ACol, int ARow, std::string& AText);
  void UpdateRowButtons();
  int SelectedDataRow() const;
  void ShowDebug();

  TGeoSpaceDivision* FEntity;
  bool FUpdating = false;
};

// Installs the frame's factory ("TDivisionFrame").
void RegisterDivisionFrame();

} // namespace hulvane
